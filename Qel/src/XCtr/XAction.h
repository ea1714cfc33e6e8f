#pragma once
// Actions: operations applied to containers whose behaviour depends on the container's class
// (drawing, culling, bounding, searching ...). Applying an action to a container is one lookup
// in the action's method array, by the container's class index, and one call.
//
// Every action object is an IXAction (or an interface derived from it) with an XActionBase part,
// which is what methods receive. The base part owns the action's instance dispatch table; the
// array it caches, with its length, is refreshed by every Apply. A concrete action derives from
// QelActionImpl over its own interface and keeps XAction as the base of its class record:
//
//     class XFooAction : public QelActionImpl<IXFooAction>
//     {
//         XACTION_DECLARE_CLASS()
//     public:
//         QEL_BEGIN_INTERFACE_MAP(XFooAction)
//             QEL_INTERFACE_ENTRY(IXTypedObject)
//             QEL_INTERFACE_ENTRY(IXAction)
//             QEL_INTERFACE_ENTRY(IXFooAction)
//         QEL_END_INTERFACE_MAP()
//         XFooAction() : QelActionImpl(c_class) {}
//         ...
//     };
//     XACTION_IMPLEMENT_CLASS(XFooAction, XAction, &CLSID_XFooAction);
//
// Methods visit the containers a container refers to with Dispatch, and a method that adds a
// step before its base class's behaviour ends with CallBaseClassMethod, naming its own class.

#include "XCtr/XActionClass.h"
#include "XCtr/XActionDispatchTable.h"
#include "XCtr/XActionMethods.h"
#include "XCtr/XContainer.h"

#include "XBase/QEL.h"
#include "XBase/QelObject.h"

#include <cstdint>
#include <type_traits>

inline constexpr GUID IID_IXAction = QelMakeGuid("{CE3BCE89-EC73-4016-AB94-82818C2AE60D}");
inline constexpr GUID CLSID_XAction = QelMakeGuid("{CFD71DBE-ACAC-4502-BB0E-FDBB9E43E663}");

class IXAction : public IXTypedObject
{
public:
    // BeginApply, the method of the container's class, EndApply; answers the method's result,
    // or BeginApply's when that is negative (nothing else runs then).
    virtual HRESULT Apply(XContainer* pContainer) = 0;
    virtual HRESULT BeginApply(XContainer* pContainer) = 0;
    virtual HRESULT EndApply(XContainer* pContainer) = 0;
    // Sets or clears option bit (nBit mod 32); answers 0. Traversals test the options against
    // the masks of XTraversalMask cores.
    virtual HRESULT SetOption(uint32_t nBit, bool bOn) = 0;
    virtual bool GetOption(uint32_t nBit) = 0;
    // The action's instance table (no reference added).
    virtual IXActionDispatchTable* GetDispatchTable() = 0;
};

class XActionBase
{
public:
    XActionBase(const XActionBase&) = delete;
    XActionBase& operator=(const XActionBase&) = delete;

    XActionClass* GetActionClass() const { return m_pClass; }
    // The array cached by the last Apply (null before the first) and its number of entries.
    QelActionMethod_t* GetMethods() const { return m_pMethods; }
    uint32_t GetMethodCount() const { return m_nMethodCount; }
    uint32_t GetOptions() const { return m_uOptions; }
    // Takes the array of the instance table again.
    void RefreshMethods();

    // The group whose core is being visited; null outside such a visit. A method that visits the
    // group's children reads it into a local first, because the groups below overwrite it.
    XContainer* GetCurrentGroup() const { return m_pCurrentGroup; }
    void SetCurrentGroup(XContainer* pGroup) { m_pCurrentGroup = pGroup; }

protected:
    // Makes the instance table through its class record, owned by this action.
    explicit XActionBase(XActionClass& cls);
    ~XActionBase();

    // The operations every action shares; self is this action's interface.
    HRESULT ApplyAction(IXAction& self, XContainer* pContainer);
    HRESULT SetOptionBit(uint32_t nBit, bool bOn);
    bool GetOptionBit(uint32_t nBit) const;

    XActionClass* m_pClass;
    XContainer* m_pCurrentGroup;
    QelActionMethod_t* m_pMethods;
    XActionDispatchTable* m_pDispatchTable;
    uint32_t m_uOptions;
    uint32_t m_nMethodCount;
};

// The base of every concrete action: the object over the action's own interface I (which
// derives from IXAction) and the part that methods receive. Apply, the options and the
// dispatch table are the same in every action; BeginApply and EndApply answer 0 unless the
// action overrides them. An action family whose methods are inherited by actions over other
// interfaces keeps its state in a part derived from XActionBase (Base), so that those methods
// reach it from the XActionBase they receive, whatever the interface.
template <class I, class Base = XActionBase>
class QelActionImpl : public QelObject<I, QEL::OnHeapWithID>, public Base
{
    static_assert(std::is_base_of_v<IXAction, I>, "an action implements an action interface");
    static_assert(std::is_base_of_v<XActionBase, Base>, "the methods' part is an XActionBase");

public:
    HRESULT Apply(XContainer* pContainer) override { return this->ApplyAction(*this, pContainer); }
    HRESULT BeginApply(XContainer*) override { return S_OK; }
    HRESULT EndApply(XContainer*) override { return S_OK; }
    HRESULT SetOption(uint32_t nBit, bool bOn) override { return this->SetOptionBit(nBit, bOn); }
    bool GetOption(uint32_t nBit) override { return this->GetOptionBit(nBit); }
    IXActionDispatchTable* GetDispatchTable() override { return this->m_pDispatchTable; }

protected:
    // cls is the record of the most-derived class, which keeps the action in its live list.
    explicit QelActionImpl(XActionClass& cls) : Base(cls) { cls.LinkLive(*this); }
    ~QelActionImpl() override = default;

    void FinalRelease() override { this->GetClass()->UnlinkLive(*this); }
};

// The root action: its method array holds the standard methods that the libraries bind to it,
// which every other action class starts from.
class XAction : public QelActionImpl<IXAction>
{
    XACTION_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XAction)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXAction)
    QEL_END_INTERFACE_MAP()

    static IXUnknown* Create();

protected:
    explicit XAction(XActionClass& cls = c_class) : QelActionImpl(cls) {}
    ~XAction() override = default;
};

// A class index beyond the action's array: reported as "nCtrId < m_MethodTable.size()"; E_FAIL.
HRESULT QelActionUnknownClass();

// Calls the action's method for the container's class. A container whose class index lies beyond
// the cached array (a class first set up after the array was taken) is reported and answers
// E_FAIL; nothing reads past the array.
inline HRESULT Dispatch(XActionBase* pAction, XContainer* pContainer)
{
    const uint32_t nCtrId = pContainer->GetClassIndex();
    if (nCtrId < pAction->GetMethodCount()) return pAction->GetMethods()[nCtrId](pAction, pContainer);
    return QelActionUnknownClass();
}

// Calls the action's method for the base class of pClass on the container. Methods that add a
// step before their base class's behaviour pass their own class, never the container's: for a
// container of a subclass that would find the same method again. A null class is reported
// ("pClass != 0") and answers E_FAIL.
HRESULT CallBaseClassMethod(XContainerClass* pClass, XActionBase* pAction, XContainer* pContainer);

// The method of classes that an action must handle itself: reports
// "false && \"This action has not been implemented!\"" and answers E_FAIL.
HRESULT NotImplementedMethod(XActionBase* pAction, XContainer* pContainer);
