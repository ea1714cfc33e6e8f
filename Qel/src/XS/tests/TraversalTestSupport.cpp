/*
 * Implements the recording action: Record binds Recorder to a class on the action's own table, and
 * during a walk Recorder notes the container and returns the answer set for it. As it does not
 * walk further, nothing below a recorded object is visited through it.
 */
#include "TraversalTestSupport.h"

#include "XBase/ComponentRegistry.h"

namespace XSTest {

XACTION_IMPLEMENT_CLASS(RecordingTraversal, XAction, &CLSID_RecordingTraversal);
XACTION_IMPLEMENT_CLASS(ResetTraversal, RecordingTraversal, &CLSID_ResetTraversal);

RecordingTraversal::RecordingTraversal(XActionClass& cls) : QelActionImpl(cls)
{
    cls.EnsureInitialised();
}

void RecordingTraversal::Record(XContainerClass& cls, uint16_t uKind)
{
    cls.EnsureInitialised();
    GetDispatchTable()->AddMethod(&cls, &Recorder, uKind);
}

HRESULT RecordingTraversal::Recorder(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<RecordingTraversal*>(pAction);
    pThis->m_visits.push_back(pContainer);
    const auto it = pThis->m_results.find(pContainer);
    // Without a set answer a visit succeeds.
    return it == pThis->m_results.end() ? S_OK : it->second;
}

// Passes its own class, so the methods listed below for ResetTraversal apply.
ResetTraversal::ResetTraversal() : RecordingTraversal(c_class) {}

namespace {

const XActionMethodBinding kResetTraversalRows[] = {
    {&CLSID_XContainer, &QelActionDefaultMethod, kActionBindIndex_Own, 0},
    {nullptr, nullptr, 0, 0},
};

XActionMethodList g_resetTraversalMethods(&CLSID_ResetTraversal, "ResetTraversal_Methods", kResetTraversalRows);

}  // namespace

void RegisterTraversalTestMethods()
{
    // The registry is given an address; the list has static storage.
    ComponentRegistry::AddPending(&g_resetTraversalMethods);
}

}  // namespace XSTest
