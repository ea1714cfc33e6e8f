#pragma once
// Actions: operations applied to containers whose behaviour depends on the container's class
// (drawing, culling, bounding, searching ...). Applying an action to a container is one lookup
// in the action's method array, by the container's class index, and one call.
//
// Every action object is an IXAction with an XActionBase part, which is what methods receive.
// The base part owns the action's instance dispatch table; the array it caches is refreshed by
// every Apply.

#include "XCtr/XActionClass.h"
#include "XCtr/XActionDispatchTable.h"
#include "XCtr/XActionMethods.h"

#include "XBase/QEL.h"
#include "XBase/QelObject.h"

#include <cstdint>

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
    // Sets or clears option bit (nBit mod 32); answers 0.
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
    // The array cached by the last Apply (null before the first).
    QelActionMethod_t* GetMethods() const { return m_pMethods; }
    uint32_t GetOptions() const { return m_uOptions; }
    // Takes the array of the instance table again.
    void RefreshMethods();

protected:
    // Makes the instance table through its class record, owned by this action.
    explicit XActionBase(XActionClass& cls);
    ~XActionBase();

    XActionClass* m_pClass;
    // The group whose contents a derived traversal is visiting; null outside such a visit.
    XContainer* m_pCurrentGroup;
    QelActionMethod_t* m_pMethods;
    XActionDispatchTable* m_pDispatchTable;
    uint32_t m_uOptions;
};

class XAction : public QelObject<IXAction, QEL::OnHeapWithID>, public XActionBase
{
    XACTION_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XAction)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXAction)
    QEL_END_INTERFACE_MAP()

    static IXUnknown* Create();

    HRESULT Apply(XContainer* pContainer) override;
    HRESULT BeginApply(XContainer*) override { return S_OK; }
    HRESULT EndApply(XContainer*) override { return S_OK; }
    HRESULT SetOption(uint32_t nBit, bool bOn) override;
    bool GetOption(uint32_t nBit) override;
    IXActionDispatchTable* GetDispatchTable() override;

protected:
    explicit XAction(XActionClass& cls = c_class);
    ~XAction() override = default;

    void FinalRelease() override;
};
