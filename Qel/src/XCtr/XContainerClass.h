#pragma once
// The class record of container classes: besides what every class record holds, the class's
// own field descriptors (in declaration order), its complete field list (root class first),
// a name index over that list, and its 10-bit class index.
//
// Class indices: every container class gets one slot of one table (c_ContainerClassArray), the
// first free one when its set-up assigns it; actions dispatch on the index. Tables of fixed
// indices (index bindings) may be registered at any time, before or after the classes exist:
// each registration renumbers the table so that bound classes sit at their fixed indices and
// their live objects carry the new ones.
//
// Everything here runs on the main thread.

#include "XBase/QelClass.h"

#include <cstdint>
#include <vector>

class XContainer;
class XFieldDescriptor;
class XNameIdDictionary;
struct XFieldRecord;

inline constexpr GUID CLSID_XContainerClass = QelMakeGuid("{28E07C48-0C85-41EA-A663-089D59436874}");

// One row of an index-binding table; a table ends with a row whose class id is null.
struct XCtrIndexBinding
{
    const GUID* pClassId;
    uint32_t uIndex;
};

struct XCtrIndexBindings
{
    const char* pszName;
    const XCtrIndexBinding* pRows;
};

using XCtrClassAddedFn = void (*)(void* pReceiver, uint32_t uClassIndex);
using XCtrIndicesChangedFn = void (*)(void* pReceiver);

class XContainerClass : public QelClass
{
public:
    // The category of plain container classes; render attributes use 3.
    static constexpr uint32_t kCategory = 2;

    // Linked into the list of all container class records.
    XContainerClass(const XBase::TypeDescription& info, QelClass* pBaseClass, QelCreateInstanceFn pfnCreateInstance,
                    QelClassInitFn pfnInitialise, uint32_t uCategory = kCategory);
    // Leaves the list of container classes and the class-index table, frees its descriptors and
    // leaves the class registry.
    ~XContainerClass() override;

    // The record of container class records, "XContainerClass" (category 4).
    static const XBase::TypeDescription c_info;
    static QelClass c_class;
    QelClass* GetClass() override { return &c_class; }

    // The container class this one derives from; null for the root.
    XContainerClass* GetContainerBase() const;

    // Own descriptors, in the order the set-up created them.
    uint32_t GetDescriptorCount() const { return static_cast<uint32_t>(m_own.size()); }
    XFieldDescriptor* GetDescriptor(uint32_t n) const { return m_own[n]; }
    // Takes ownership; descriptor factories call it.
    void AddDescriptor(XFieldDescriptor* pDescriptor) { m_own.push_back(pDescriptor); }

    // The complete field list; a field's position is its field number.
    uint32_t GetFieldCount() const { return static_cast<uint32_t>(m_all.size()); }
    // Null, with a report, beyond the list.
    XFieldDescriptor* GetField(uint32_t n) const;

    uint32_t GetIndex() const { return GetClassIndex(); }

    // The last steps of every container class's set-up: connects the event helper, assigns the
    // class index and builds the complete field list.
    static void CompleteSetup(XContainerClass* pClass);

    static uint32_t AssignIndex(XContainerClass* pClass);
    static void SetIndex(XContainerClass* pClass, uint32_t nID);
    static void Renumber();
    // Appends the table (which must outlive its registration) and renumbers; answers 0.
    static HRESULT AddIndexBindings(const XCtrIndexBindings* pBindings);
    static HRESULT FindIndexByClassId(const GUID* pClassId, uint32_t* pnIndex);
    static XContainerClass* GetByIndex(uint32_t nCtrId);
    // The table's size minus one.
    static uint32_t GetMaxIndex();

    static void BuildFieldList(XContainerClass* pClass);
    // The class (from pClass up to, not including, XContainer) that declares the field with this
    // field index, and its record in *ppRecord when asked; null when none does.
    static XContainerClass* FindOwnField(XContainerClass* pClass, uint32_t nFieldIndex, const XFieldRecord** ppRecord);
    // Exact (case-sensitive) name; null when no field of the complete list has it.
    static XFieldDescriptor* FindFieldByName(XContainerClass* pClass, const char* pszName);

    // The container-class-added signal (argument: the new class's index) and the
    // class-indices-changed signal. Receivers are called in the order they connected.
    static void ConnectClassAdded(void* pReceiver, XCtrClassAddedFn pfn);
    static void ConnectIndicesChanged(void* pReceiver, XCtrIndicesChangedFn pfn);
    // Both signals, called before every receiver connected so far: for the action library, whose
    // tables must follow a change before any other receiver applies an action.
    static void ConnectFirst(void* pReceiver, XCtrClassAddedFn pfnAdded, XCtrIndicesChangedFn pfnChanged);
    static void Disconnect(void* pReceiver);

    // The list of every container class record.
    static XContainerClass* GetFirstContainerClass();
    XContainerClass* GetNextContainerClass() const { return m_pNextContainerClass; }

    // The shut-down of the module "XContainer": frees every class's descriptors and name index,
    // empties the class-index table, disconnects the receivers of both signals and lets the event
    // helper connect again at the next set-up.
    static HRESULT ShutdownAll();

    // Listens to the class registry's class-initialised signal; a class whose base chain reaches
    // the XContainer record is announced through the container-class-added signal.
    struct EventHelper
    {
        static void Connect();
        static void OnClassInitialised(void* pReceiver, QelClass* pClass);
    };

private:
    void FreeFields();

    std::vector<XFieldDescriptor*> m_own;
    std::vector<XFieldDescriptor*> m_all;
    XNameIdDictionary* m_pNameIndex;
    XContainerClass* m_pNextContainerClass;
};

// Declares and defines a container class's record, as QEL_DECLARE_CLASS / QEL_IMPLEMENT_CLASS do
// for other classes; pfnSetup creates the descriptors and ends with XContainerClass::CompleteSetup.
// The _EX form also gives the class's archive layout version (which binary archives store per
// class and GetClassVersion answers; by rule the highest "FromVersion" among the class's own
// fields, else 0) and its category.
#define XCTR_DECLARE_CLASS()                     \
public:                                          \
    static const XBase::TypeDescription c_info;  \
    static XContainerClass c_class;              \
    QelClass* GetClass() override { return &c_class; }

#define XCTR_IMPLEMENT_CLASS_EX(Class, Base, pGuid, pfnSetup, uVersion, uCategory)                              \
    const XBase::TypeDescription Class::c_info = XBase::MakeClassDescription(#Class, sizeof(Class), pGuid, uVersion); \
    XContainerClass Class::c_class(Class::c_info, &Base::c_class, &QelFactory<Class>, pfnSetup, uCategory)

#define XCTR_IMPLEMENT_CLASS(Class, Base, pGuid, pfnSetup) \
    XCTR_IMPLEMENT_CLASS_EX(Class, Base, pGuid, pfnSetup, 0, XContainerClass::kCategory)
