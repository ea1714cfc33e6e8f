#pragma once
// A walk over a graph that hands each visited container of one class (and of the classes derived
// from it) to a caller's function, with the container's first multi-valued field; the walk goes
// on below a handed container, and goes through every other class, as the root action's methods
// (XAction) take it. A caller makes the action by its class record, names the class and the
// function, and applies the action to a graph's root:
//
//     QelPtr<IXUnknown> pObject(XNodeCallbackAction::c_class.CreateInstance());
//     ... its IXNodeCallbackAction (IID_IXNodeCallbackAction) ...
//     pWalk->SetNodeCallback(&XFoo::c_class, &OnFoo, pContext);
//     pWalk->Apply(pRoot);
//
// The function is the action's method for that class in its own dispatch table, so it runs
// through the action dispatch like any method. The library's class list leaves the record out (it
// keeps the engine's own records in their order); the record sets itself up with its first object.

#include "XCtr/XAction.h"

class IXNodeCallbackAction;
class XMFDescriptor;

inline constexpr GUID CLSID_XNodeCallbackAction = QelMakeGuid("{1FA78179-1772-4A31-ABA4-C7D3FD3BE341}");
inline constexpr GUID IID_IXNodeCallbackAction = QelMakeGuid("{6F63B14B-3AAA-49E3-9B58-A4598E8B2A48}");

// pField is the first multi-valued field of the container's class (its complete field list, the
// base classes' fields first), null when the class has none. A negative answer ends the walk and
// is the action's answer; the walk does not go below that container.
using XNodeCallbackFn = HRESULT (*)(IXNodeCallbackAction* pAction, XContainer* pNode, XMFDescriptor* pField,
                                    void* pContext);

class IXNodeCallbackAction : public IXAction
{
public:
    // Hands each visited container of pClass or of a class derived from it to pfnCallback (with
    // pContext) before the walk goes on below it. A second call replaces the first; a null class
    // or function hands nothing. Answers 0.
    virtual HRESULT SetNodeCallback(XContainerClass* pClass, XNodeCallbackFn pfnCallback, void* pContext) = 0;
};

class XNodeCallbackAction : public QelActionImpl<IXNodeCallbackAction>
{
    XACTION_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XNodeCallbackAction)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXAction)
        QEL_INTERFACE_ENTRY(IXNodeCallbackAction)
    QEL_END_INTERFACE_MAP()

    XNodeCallbackAction() : QelActionImpl(c_class) {}

    HRESULT SetNodeCallback(XContainerClass* pClass, XNodeCallbackFn pfnCallback, void* pContext) override;

    // The first multi-valued field of the class's complete field list; null when it has none.
    static XMFDescriptor* FirstMultiValuedField(XContainerClass* pClass);

protected:
    ~XNodeCallbackAction() override = default;

private:
    // The method bound for the callback's class: the callback, then what the action's class does
    // with the container (the root action's walk).
    static HRESULT CallbackMethod(XActionBase* pAction, XContainer* pContainer);

    XContainerClass* m_pClass = nullptr;
    XNodeCallbackFn m_pfnCallback = nullptr;
    void* m_pContext = nullptr;
};
