/*
 * Gives the detail switches below a root their centres, taken from the shapes under them.
 * BeginApply first runs the bound action over the same root and resets m_World; the traversal then
 * multiplies matrices into m_World, records a shape's world centre in m_LastCenter, and stores
 * that centre in a switch once its children are done. m_LastCenter is a single shared slot, so the
 * shape visited last decides.
 */
#include "XS/XUpdateDetailCentersAction.h"

#include "XS/StdActionMethods.h"
#include "XS/XBoundAction.h"
#include "XS/XDetail.h"
#include "XS/XMatrix.h"
#include "XS/XShape.h"

#include "XBase/ComponentRegistry.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XMath/XBound.h"

XACTION_IMPLEMENT_CLASS(XUpdateDetailCentersAction, XAction, &CLSID_XUpdateDetailCentersAction);

HRESULT XUpdateDetailCentersAction::BeginApply(XContainer* pRoot)
{
    QelPtr<IXAction> pBound = QelCreateInstance<IXAction>(CLSID_XBoundAction, IID_IXAction);
    if (!pBound) return E_FAIL;
    const HRESULT hr = pBound->Apply(pRoot);
    if (XFAILED(hr)) return hr;
    m_World = XMatrix43f::Identity;
    return S_OK;
}

HRESULT XUpdateDetailCentersAction::MatrixMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XUpdateDetailCentersAction*>(pAction);
    const XMatrix43f saved = pThis->m_World;
    // Multiply writes m_World, so the parent's matrix is read from the copy. The same copy is put
    // back below, even after a failure, so that siblings do not inherit this node's matrix.
    XMatrix43f::Multiply(static_cast<XMatrix*>(pContainer)->GetMatrix(), saved, pThis->m_World);
    const HRESULT hr = TraverseCurrentGroup(pAction);
    pThis->m_World = saved;
    return XFAILED(hr) ? hr : S_OK;
}

HRESULT XUpdateDetailCentersAction::ShapeMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XUpdateDetailCentersAction*>(pAction);
    XBoundSphere world;
    XBoundSphere::Transform(world, static_cast<XShape*>(pContainer)->GetBounds(), pThis->m_World);
    pThis->m_LastCenter = world.center;
    return S_OK;
}

HRESULT XUpdateDetailCentersAction::DetailSwitchMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XUpdateDetailCentersAction*>(pAction);
    // A failure below (a graph that leads back into itself) is answered; the centre is stored
    // from what was visited, as for any switch.
    const HRESULT hr = TraverseCurrentGroup(pAction);
    // Read after the children, when the matrix nodes below have restored m_World. Only the
    // translation row is taken off: a last centre of (12, 0, 5) under a translation of (10, 0, 0)
    // is stored as (2, 0, 5).
    const float (&translation)[3] = pThis->m_World.m[3];
    static_cast<XDetailSwitch*>(pContainer)
        ->SetCenter({pThis->m_LastCenter.x - translation[0], pThis->m_LastCenter.y - translation[1],
                     pThis->m_LastCenter.z - translation[2]});
    return XFAILED(hr) ? hr : S_OK;
}

void RegisterUpdateDetailCentersMethods()
{
    // Static, like the list below, because AddPending receives an address that must outlast this
    // call.
    static const XActionMethodBinding s_rows[] = {
        {&CLSID_XMatrix, &XUpdateDetailCentersAction::MatrixMethod, kActionBindIndex_Inherit, 0},
        {&CLSID_XShape, &XUpdateDetailCentersAction::ShapeMethod, kActionBindIndex_Inherit, 0},
        {&CLSID_XDetailSwitch, &XUpdateDetailCentersAction::DetailSwitchMethod, kActionBindIndex_Inherit, 0},
        {nullptr, nullptr, 0, 0},
    };
    static XActionMethodList s_methods(&CLSID_XUpdateDetailCentersAction, "XUpdateDetailCentersAction_Methods", s_rows);
    ComponentRegistry::AddPending(&s_methods);
}
