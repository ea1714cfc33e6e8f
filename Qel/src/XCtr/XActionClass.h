#pragma once
// The class record of action classes. Besides what every class record holds, an action class
// keeps a method array indexed by container class index with a binding byte per entry (the
// encoding of XActionBinder.h: states inherited, bound here, strong), built from the base action
// class's array and the method-binding lists registered for the class, and its class dispatch
// table (XActionDispatchTable), which actions use. Both are built by the same rules; with
// verification on, every build compares them.
//
// Action classes have a 10-bit class index of their own, from their own index table.
//
//     class XFooAction : public QelActionImpl<IXFooAction>   (XAction.h)
//     {
//         XACTION_DECLARE_CLASS()
//         ...
//     };
//     XACTION_IMPLEMENT_CLASS(XFooAction, XAction, &CLSID_XFooAction);
//
// Main thread only.

#include "XCtr/XActionMethods.h"

#include "XBase/QelClass.h"

#include <cstdint>
#include <vector>

class XActionDispatchTable;

class XActionClass : public QelClass
{
public:
    // Category 1; the set-up is AssignIndex.
    XActionClass(const XBase::TypeDescription& info, QelClass* pBaseClass, QelCreateInstanceFn pfnCreateInstance);
    // Leaves the action-class index table, lets go of the class table and leaves the class
    // registry.
    ~XActionClass() override;

    // Null for a root action class.
    XActionClass* GetActionBase() const;
    uint32_t GetIndex() const { return GetClassIndex(); }

    // The set-up of every action class: takes the first free entry of the action-class index
    // table (or appends one) and, with verification on, builds and checks the class's tables.
    static HRESULT AssignIndex(QelClass* pClass);

    // Builds the method array: a root starts from the default method everywhere, a derived class
    // from its base's array; then the class's binding lists apply. Live actions of the class
    // take the new array of their dispatch tables.
    void BuildMethodTable();
    // Binds one method (kind: XActionMethods.h) as the binding lists do.
    void SetMethod(uint32_t nCtrId, QelActionMethod_t pfnMethod, uint8_t uKind);
    // Makes the class table when there is none, builds the method array, then does the same for
    // every set-up action class derived from this one; reports a class table whose array differs.
    void BuildDispatchTable();
    // Receiver of container class changes: every dispatch table builds again; with
    // verification on, every action class's tables are built and checked at once.
    static void OnContainerClassesChanged();

    const std::vector<QelActionMethod_t>& GetMethods() const { return m_DispatchTable; }
    const std::vector<uint8_t>& GetBindingStates() const { return m_BindingStates; }

    // The class table, made (with its base action class's) on first demand.
    XActionDispatchTable* GetClassTable();
    // Lets go of the class table, which builds anew when next made.
    void ReleaseClassTable();

    // On at program start. The application turns it off while it sets up all classes.
    static void SetVerification(bool bOn);
    static bool IsVerificationOn();
    // The processor features that binding rows may require (kActionFeature_*), read from the
    // processor feature flags when asked, so a table built after detection sees them.
    static uint8_t GetFeatureMask();

    // The shut-down of the module "XAction": frees the action-class index table and has every
    // dispatch table build again on its next use, over the next start's indices and lists.
    static HRESULT Shutdown();

private:
    XActionDispatchTable* m_pClassTable;
    std::vector<QelActionMethod_t> m_DispatchTable;
    std::vector<uint8_t> m_BindingStates;
};

#define XACTION_DECLARE_CLASS()                  \
public:                                          \
    static const XBase::TypeDescription c_info;  \
    static XActionClass c_class;                 \
    QelClass* GetClass() override { return &c_class; }

#define XACTION_IMPLEMENT_CLASS(Class, Base, pGuid)                                                      \
    const XBase::TypeDescription Class::c_info = XBase::MakeClassDescription(#Class, sizeof(Class), pGuid); \
    XActionClass Class::c_class(Class::c_info, &Base::c_class, &QelFactory<Class>)
