// The manager's render-pass script: layer look-up and the hand-over to a new script.

#include "XRm/XGraphicalResourceManager.h"

#include "XRm/SceneScript.h"

#include "XS/XGroup.h"
#include "XS/XInteriorNode.h"

#include "app/IXCamera.h"

#include <vector>

namespace {

// Puts the nodes in front of the parent's own children; each node gains the parent's reference.
void InsertSceneChildrenInFront(XInteriorNode* pParent, const std::vector<QelPtr<XNode>>& nodes)
{
    if (!pParent || nodes.empty()) return;
    std::vector<QelPtr<XNode>> own;
    // Held here because RemoveChild drops the parent's reference, which may be a child's last one.
    for (uint32_t n = 0; n < pParent->GetChildCount(); ++n) own.emplace_back(pParent->GetChild(n));
    while (pParent->GetChildCount() > 0) pParent->RemoveChild(pParent->GetChildCount() - 1);
    // With nodes a, b and own children c, d the parent ends as a, b, c, d.
    for (const QelPtr<XNode>& pNode : nodes) pParent->AppendChild(pNode);
    for (const QelPtr<XNode>& pNode : own) pParent->AppendChild(pNode);
}

// Returns held references and leaves the parent as it is, so the old layer keeps its nodes. A null
// parent gives an empty list.
std::vector<QelPtr<XNode>> SceneChildrenBut(const XInteriorNode* pParent, const XNode* pSkipped)
{
    std::vector<QelPtr<XNode>> children;
    for (uint32_t n = 0; pParent && n < pParent->GetChildCount(); ++n)
        if (pParent->GetChild(n) != pSkipped) children.emplace_back(pParent->GetChild(n));
    return children;
}

}  // namespace

// A layer whose name is in both scripts hands its camera and nodes on to the new one; a null
// script carries nothing over and drops the current one.
HRESULT XGraphicalResourceManager::SetSceneScript(SceneScript* pScript)
{
    if (m_pSceneScript && pScript && pScript != m_pSceneScript) {
        for (uint32_t i = 0; i < m_pSceneScript->GetLayerCount(); ++i) {
            const SceneLayer* pOld = m_pSceneScript->GetLayer(i);
            SceneLayer* pNew = pScript->FindLayer(pOld->GetName().CStr());
            if (!pNew) continue;
            if (pOld->GetCamera()) pNew->SetCamera(pOld->GetCamera());
            // The old group node is skipped because the new layer has its own; the next line
            // carries the group's children across.
            InsertSceneChildrenInFront(pNew->GetRoot(), SceneChildrenBut(pOld->GetRoot(), pOld->GetGroup()));
            InsertSceneChildrenInFront(pNew->GetGroup(), SceneChildrenBut(pOld->GetGroup(), nullptr));
        }
    }
    // AddRef comes before Release so that setting the current script again cannot destroy it in
    // between.
    if (pScript) pScript->AddRef();
    if (m_pSceneScript) m_pSceneScript->Release();
    m_pSceneScript = pScript;
    return S_OK;
}

XInteriorNode* XGraphicalResourceManager::GetLayerRoot(const char* pszLayer) const
{
    const SceneLayer* pLayer = m_pSceneScript && pszLayer ? m_pSceneScript->FindLayer(pszLayer) : nullptr;
    return pLayer ? pLayer->GetRoot() : nullptr;
}
