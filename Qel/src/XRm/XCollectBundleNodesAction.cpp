/*
 * Walks a project tree and gathers the bundle nodes that match one bundle index and one SKU. Apply
 * checks that a SKU was set and leaves the walk to the base class, which reaches CollectNode
 * through the binding table below. The wanted bundle and SKU belong to the action object, while
 * the matches go to the static list.
 */
#include "XRm/XCollectBundleNodesAction.h"

#include "XS/StdActionMethods.h"

#include "XBase/ComponentRegistry.h"
#include "XBase/QelAssert.h"

XACTION_IMPLEMENT_CLASS(XCollectBundleNodesAction, XAction, &CLSID_XCollectBundleNodesAction);

namespace {

// The all-null row ends the table, so new rows go before it.
const XActionMethodBinding kCollectBundleNodesRows[] = {
    {&CLSID_XBundleNode, &XCollectBundleNodesAction::CollectNode, kActionBindIndex_Inherit, 0},
    {nullptr, nullptr, 0, 0},
};

XActionMethodList g_collectBundleNodesMethods(&CLSID_XCollectBundleNodesAction, "XCollectBundleNodesAction_Methods",
                                              kCollectBundleNodesRows);

}  // namespace

XCollectBundleNodesAction::XCollectBundleNodesAction() : QelActionImpl(c_class)
{
    c_class.EnsureInitialised();
}

void XCollectBundleNodesAction::RegisterMethods()
{
    ComponentRegistry::AddPending(&g_collectBundleNodesMethods);
}

HRESULT XCollectBundleNodesAction::Apply(XContainer* pContainer)
{
    if (m_uSkuIndex == kNoSku) {
        QelAssertFailed(__FILE__, __LINE__, "pCollectAction->m_uSkuIndex != -1");
        // This path returns before the base class runs, so without this GetNodes would still give
        // the previous walk's nodes.
        c_Nodes.clear();
        return E_FAIL;
    }
    return QelActionImpl::Apply(pContainer);
}

HRESULT XCollectBundleNodesAction::BeginApply(XContainer*)
{
    c_Nodes.clear();
    return S_OK;
}

HRESULT XCollectBundleNodesAction::CollectNode(XActionBase* pAction, XContainer* pContainer)
{
    auto* pCollect = static_cast<XCollectBundleNodesAction*>(pAction);
    // Unchecked cast that relies on the table binding this method to XBundleNode.
    auto* pNode = static_cast<XBundleNode*>(pContainer);
    if (pNode->GetBundleIndex() == pCollect->m_nBundleIndex && pNode->IsActiveIn(pCollect->m_uSkuIndex))
        c_Nodes.push_back(pNode);
    return TraverseChildren(pNode, pAction);
}
