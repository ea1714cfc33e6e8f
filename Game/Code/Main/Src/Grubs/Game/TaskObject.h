#pragma once
// The base of every game object: every manager and entity of the game is a task object, and all
// live task objects hang in one tree that TaskMan owns and walks (TaskMan.h).
//
// A task object holds its first child and its next sibling by counted references, so a parent
// keeps its subtree alive; there is no parent link. Its one byte of live state is the disabled
// flag, which takes the object and its whole subtree out of both update walks (never out of the
// state walks).
//
// Game classes declare their record with QEL_DECLARE_TASK_CLASS(XEntityClass) (entities and
// managers) and define it with GRUBS_IMPLEMENT_TASK_CLASS(Class, Base, XEntityClass, &CLSID_Class):
// the record's factory makes the object and files it in its class's live list, which it leaves
// at its last release.

#include "app/TaskClassRecords.h"

#include "XBase/IXSerializable.h"
#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"

#include <cstdint>
#include <type_traits>

inline constexpr GUID CLSID_TaskObject = QelMakeGuid("{846B3F4F-A13B-4F77-9D8C-7394D6BFE1F0}");

class TaskObject : public QelObject<IXSerializable, QEL::OnHeapWithID>
{
    QEL_DECLARE_CLASS()

    TaskObject();
    ~TaskObject() override;

    QEL_BEGIN_INTERFACE_MAP(TaskObject)
        QEL_INTERFACE_ENTRY(IXSerializable)
        QEL_INTERFACE_ENTRY(IXTypedObject)
    QEL_END_INTERFACE_MAP()

    // Called by whoever creates the object, before it joins the tree, and by TaskMan::SetRoot.
    virtual void Start() {}
    // The passes the class takes part in (bit 0 logical, bit 1 graphical). The walks do not
    // consult it: every enabled object receives both updates.
    virtual uint32_t GetUpdateMask() { return 1; }
    // Results are ignored by the walks.
    virtual uint32_t LogicalUpdate(uint32_t uGameClock);
    // This one does nothing: the graphical walk calls only the objects whose class overrides it
    // (HasGraphicalUpdate).
    virtual uint32_t GraphicalUpdate(uint32_t uGraphicalClock);
    // Called once, when TaskMan::Kill or TaskMan::KillChildren removes the object.
    virtual void OnKill() {}
    virtual void Disable() { SetDisabled(1); }
    virtual void Enable() { SetDisabled(0); }

    // Live state: a class that adds some derives through QelLiveLevel (XBase/QelLiveLevel.h).
    // Here: the disabled flag, one byte.
    virtual uint32_t GetDataSize() const { return 1; }
    virtual void OnPreSave() {}
    virtual void OnPreRestore() {}
    virtual uint32_t SaveLiveData(uint8_t* pOut) const;
    virtual uint32_t RestoreLiveData(const uint8_t* pIn);
    virtual void OnPostRestore() {}
    // Announces the memory ranges of the class's live state to the property registry.
    virtual void RegisterLiveData() {}

    bool IsDisabled() const { return m_bDisabled != 0; }
    // False only for an object made by its class record's factory whose class keeps the base's
    // GraphicalUpdate (an object made otherwise, a test's, answers true).
    bool HasGraphicalUpdate() const { return m_bGraphicalUpdate != 0; }
    TaskObject* GetFirstChild() const { return m_pFirstChild; }
    TaskObject* GetNextSibling() const { return m_pNextSibling; }

    // While creation is disabled, constructing a task object is reported (the match flow freezes
    // the tree's shape around its snapshots).
    static void SetCreationEnabled(bool bEnabled) { g_CreationEnabled = bEnabled; }
    static bool IsCreationEnabled() { return g_CreationEnabled; }

    // Counts every change to the shape of the tree the walks see: a link made or dropped by
    // TaskMan, a disabled flag that changed. Equal counts mean the same enabled tree.
    static uint32_t GetShapeGeneration() { return g_ShapeGeneration; }

    // The factory of the class records: a new object, filed in its class's live list.
    template <class T>
    static IXUnknown* Create()
    {
        T* pObject = new T();
        // Named through T, the member is the base's own exactly when no class between overrides it.
        if constexpr (std::is_base_of_v<TaskObject, T>)
            pObject->m_bGraphicalUpdate =
                !std::is_same_v<decltype(&T::GraphicalUpdate), decltype(&TaskObject::GraphicalUpdate)>;
        pObject->LinkToClassList();
        return QelPrimaryUnknown(pObject);
    }

    // Files the object in its class's live list (once); the object leaves it at its last release.
    void LinkToClassList();

protected:
    void FinalRelease() override;

private:
    friend class TaskMan;

    static void NoteShapeChange() { ++g_ShapeGeneration; }
    void SetDisabled(uint8_t bDisabled);

    static inline bool g_CreationEnabled = true;
    static inline uint32_t g_ShapeGeneration = 0;

    uint8_t m_bDisabled = 0;
    uint8_t m_bGraphicalUpdate = 1;
    QelPtr<TaskObject> m_pFirstChild;
    QelPtr<TaskObject> m_pNextSibling;
    QelClass* m_pLiveClass = nullptr;
};

#define GRUBS_IMPLEMENT_TASK_CLASS(Class, Base, Record, pGuid)                                               \
    const XBase::TypeDescription Class::c_info = XBase::MakeClassDescription(#Class, sizeof(Class), pGuid); \
    Record Class::c_class(Class::c_info, &Base::c_class, &TaskObject::Create<Class>)
