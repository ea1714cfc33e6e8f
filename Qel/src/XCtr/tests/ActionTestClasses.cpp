/*
 * Defines the class records of the action tests and puts container classes, binding lists and
 * action classes into a known state. SetUpActionTest keeps to that order because action methods
 * are looked up by container class index. TearDownActionTest drops the bindings and tables and
 * turns verification back on.
 */
#include "ActionTestClasses.h"

#include "XBase/ComponentRegistry.h"

#include <iterator>

namespace XActionTest {

XCTR_IMPLEMENT_CLASS(CtrA, XContainer, &CLSID_CtrA, &CtrA::Setup);
XCTR_IMPLEMENT_CLASS(CtrB, CtrA, &CLSID_CtrB, &CtrB::Setup);
XCTR_IMPLEMENT_CLASS(CtrC, CtrB, &CLSID_CtrC, &CtrC::Setup);
XCTR_IMPLEMENT_CLASS(CtrD, CtrA, &CLSID_CtrD, &CtrD::Setup);
XCTR_IMPLEMENT_CLASS(CtrE, CtrA, &CLSID_CtrE, &CtrE::Setup);

XACTION_IMPLEMENT_CLASS(TestAction, XAction, &CLSID_TestAction);
XACTION_IMPLEMENT_CLASS(TestSubAction, TestAction, &CLSID_TestSubAction);
XACTION_IMPLEMENT_CLASS(OwnInterfaceAction, XAction, &CLSID_OwnInterfaceAction);

namespace {

void SetUpContainerClass(XContainerClass& cls, QelClassInitFn pfnSetup)
{
    // EnsureInitialised serves the first set-up; a record that already counts as initialised has
    // its set-up function called directly.
    if (!cls.IsInitialised())
        cls.EnsureInitialised();
    else
        pfnSetup(&cls);
}

void SetUpActionClass(XActionClass& cls)
{
    if (!cls.IsInitialised())
        cls.EnsureInitialised();
    else
        XActionClass::AssignIndex(&cls);
}

}  // namespace

void SetUpActionTest(std::initializer_list<XActionMethodList*> lists, bool bVerify)
{
    // Verification stays off while classes and lists are being rebuilt; the caller's choice
    // applies once the lists are registered.
    XActionClass::SetVerification(false);
    XContainerClass::ShutdownAll();
    SetUpContainerClass(XContainer::c_class, &XContainer::SetupClass);
    SetUpContainerClass(CtrA::c_class, &CtrA::Setup);
    SetUpContainerClass(CtrB::c_class, &CtrB::Setup);
    SetUpContainerClass(CtrC::c_class, &CtrC::Setup);
    SetUpContainerClass(CtrD::c_class, &CtrD::Setup);

    ComponentRegistry::Clear();
    // The latest entry heads the pending list: add the last first, so the tables keep the given order.
    for (auto it = std::rbegin(lists); it != std::rend(lists); ++it) {
        (*it)->m_pNext = nullptr;
        ComponentRegistry::AddPending(*it);
    }
    ComponentRegistry::Finish();

    XActionClass::SetVerification(bVerify);
    // Tables built from earlier bindings are dropped before the action classes are set up again.
    XActionDispatchTable::InvalidateAll();
    SetUpActionClass(XAction::c_class);
    SetUpActionClass(TestAction::c_class);
    SetUpActionClass(TestSubAction::c_class);
    SetUpActionClass(OwnInterfaceAction::c_class);
}

void TearDownActionTest()
{
    ComponentRegistry::Clear();
    XActionDispatchTable::InvalidateAll();
    XActionClass::SetVerification(true);
}

}  // namespace XActionTest
