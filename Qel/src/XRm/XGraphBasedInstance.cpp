/*
 * Keeps a resource instance's placement and its scene graph in step: the stored position, rotation
 * and scale end up in the transform at the graph root, and the layers hold that root as a child.
 * With no parent and no children a setter changes one component of the transform; otherwise the
 * whole world matrix is computed, written to the node and passed down to the children. Children
 * may hang on a named node through a proxy and a scene of their own, held in lists that share one
 * index with the child list. SetWorldMatrix bypasses the stored vectors and marks them as out of
 * step. The action that fills those scenes is shared by the instances and goes with the last of
 * them.
 */
#include "XRm/XResourceInstance.h"

#include "XRm/SceneScript.h"
#include "XRm/XGraphicalResourceManager.h"

#include "XS/IXSearchAction.h"
#include "XS/XGatherSceneAction.h"
#include "XS/XGroup.h"
#include "XS/XInteriorNode.h"
#include "XS/XProxy.h"
#include "XS/XScene.h"
#include "XS/XSceneCamera.h"
#include "XS/XTransform.h"

#include "XBase/QelmoImpl.h"

#include "XBase/QelAssert.h"

#include <cmath>
#include <cstring>
#include <set>
#include <string>

QEL_IMPLEMENT_CLASS_EX(XGraphBasedInstance, "XGraphBasedInstance", XResourceInstance, nullptr, 0, nullptr, nullptr);

namespace {

// The graph root's archived flag with which traversals skip a node.
constexpr uint8_t kNodeHidden = 4;

// Yields null when the manager or its script is absent, so callers need only one test.
SceneLayer* FindSceneLayer(const char* pszName)
{
    XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr();
    SceneScript* pScript = pManager ? pManager->GetSceneScript() : nullptr;
    return pScript ? pScript->FindLayer(pszName) : nullptr;
}

// Gives the first match, so a node that stands twice under the parent is found at its lower index;
// -1 means it is not a child.
int32_t FindNodeChild(XInteriorNode* pParent, XNode* pNode)
{
    for (uint32_t i = 0; i < pParent->GetChildCount(); ++i)
        if (pParent->GetChild(i) == pNode) return static_cast<int32_t>(i);
    return -1;
}

// Moves the child at uFrom to uTo, the children between shifting by one place.
void MoveNodeChild(XInteriorNode* pParent, uint32_t uFrom, uint32_t uTo)
{
    // The reference keeps the node alive while the shift overwrites its old slot.
    const QelPtr<XNode> pMoved = pParent->GetChild(uFrom);
    // At most one of the two loops runs. With children A B C D, moving 3 to 1 copies C to slot 3
    // and B to slot 2, then D goes into slot 1: A D B C.
    for (uint32_t j = uFrom; j > uTo; --j) pParent->SetChild(j, pParent->GetChild(j - 1));
    for (uint32_t j = uFrom; j < uTo; ++j) pParent->SetChild(j, pParent->GetChild(j + 1));
    pParent->SetChild(uTo, pMoved);
}

// An object of the class by id through the object manager, as interface I; a class that is not
// registered is reported once.
template <class I>
QelPtr<I> CreateByClassId(const GUID& clsid, const GUID& iid, const char* pszClass)
{
    I* pObject = nullptr;
    if (XFAILED(Qelmo::Get()->CreateInstance(clsid, iid, reinterpret_cast<void**>(&pObject))) || !pObject) {
        static std::set<std::string> s_reported;
        const std::string report = std::string("Instance class ") + pszClass + " is not registered";
        // insert().second is true only the first time a name goes in, which limits the report to
        // one per class name. The set is a static of the template, so there is one for each
        // interface type.
        if (s_reported.insert(pszClass).second) QelAssertFailed(__FILE__, __LINE__, report.c_str());
        return nullptr;
    }
    QelPtr<I> p(pObject);
    // p holds its own reference by now, so the one that CreateInstance handed out is given back
    // here.
    pObject->Release();
    return p;
}

QelPtr<XProxy> NewProxy()
{
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(CLSID_XProxy));
    // The casts step down base by base because QelDynamicCast starts from an XContainer. They are
    // unchecked and rely on the class id producing an object of that family; only the last cast
    // tests the type.
    XContainer* pContainer = pUnknown ? static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown))) : nullptr;
    return QelDynamicCast<XProxy>(pContainer);
}

// Scales a matrix row to length 1: (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). A zero row
// stays as it is, which avoids a division by zero.
void NormaliseRow(float* pRow)
{
    const float fLength = std::sqrt(pRow[0] * pRow[0] + pRow[1] * pRow[1] + pRow[2] * pRow[2]);
    if (fLength == 0.0f) return;
    for (int j = 0; j < 3; ++j) pRow[j] /= fLength;
}

}  // namespace

XGraphBasedInstance::XGraphBasedInstance()
{
    ++c_uLiveCount;
}

XGraphBasedInstance::~XGraphBasedInstance()
{
    // The pointer is cleared as well as released, so that an instance made later can create the
    // action anew in AttachChild.
    if (--c_uLiveCount == 0 && c_pGatherAction) {
        c_pGatherAction->Release();
        c_pGatherAction = nullptr;
    }
}

HRESULT XGraphBasedInstance::Initialise(IXBaseResourceDescriptor* pDescriptor, const XString& layers, bool bUserFlag)
{
    XResourceInstance::Initialise(pDescriptor, layers, bUserFlag);
    m_bLocalValid = true;
    return S_OK;
}

// Null both without a graph and when the root's core is some other class. The Apply methods then
// do nothing and still report S_OK.
XTransform* XGraphBasedInstance::GetTransformNode() const
{
    return m_pGraphRoot ? QelDynamicCast<XTransform>(static_cast<XContainer*>(m_pGraphRoot->GetCore())) : nullptr;
}

uint32_t XGraphBasedInstance::GetRotateOrder() const
{
    const XTransform* pTransform = GetTransformNode();
    return pTransform ? static_cast<uint32_t>(pTransform->GetRotateOrder()) : 0u;
}

HRESULT XGraphBasedInstance::PlaceGraph()
{
    // The layer list has kMaxLayers slots and ends early at the first -1.
    for (uint32_t i = 0; i < kMaxLayers && m_aLayers[i] != -1; ++i) AddToLayerById(m_aLayers[i]);
    m_uFlags |= kFlagVisible;
    m_Position = {0.0f, 0.0f, 0.0f};
    m_Rotation = {0.0f, 0.0f, 0.0f};
    m_Scale = {1.0f, 1.0f, 1.0f};
    m_pParent = nullptr;
    // Applied directly, since SetGraphComponent returns without touching the node when
    // StoreComponent reports nothing to do.
    ApplyPosition(m_Position);
    ApplyRotation(m_Rotation);
    ApplyScale(m_Scale);
    return S_OK;
}

HRESULT XGraphBasedInstance::SetGraphComponent(Component eComponent, const XVector3f& value, bool bForce)
{
    // After SetWorldMatrix the transform node no longer shows the stored vectors.
    if (!StoreComponent(eComponent, value, bForce || !m_bLocalValid)) return S_OK;
    // A lone instance's node holds just its own components, so one can be replaced. With a parent
    // the node holds the combined matrix, and with children they must be told, so both cases need
    // the full pass.
    if (!m_pParent && m_children.empty()) return ApplyComponent(eComponent);
    return ApplyTransform();
}

HRESULT XGraphBasedInstance::SetPosition(const XVector3f& position, bool bForce)
{
    return SetGraphComponent(Component::Position, position, bForce);
}

HRESULT XGraphBasedInstance::SetRotation(const XVector3f& rotation, bool bForce)
{
    return SetGraphComponent(Component::Rotation, rotation, bForce);
}

HRESULT XGraphBasedInstance::SetScale(const XVector3f& scale, bool bForce)
{
    return SetGraphComponent(Component::Scale, scale, bForce);
}

HRESULT XGraphBasedInstance::ApplyTransform()
{
    const uint32_t uOrder = GetRotateOrder();
    XMatrix43f local;
    BuildLocalMatrix(local, uOrder);
    XMatrix43f world = local;
    // Translation lies in row 3, so points multiply from the left and the local matrix comes
    // before the parent's.
    if (m_pParent) XMatrix43f::Multiply(local, m_ParentMatrix, world);
    const HRESULT hr = ApplyMatrix(world);

    XMatrix43f forChildren = world;
    // A separate matrix is needed only if children inherit less than everything; otherwise they
    // get the world matrix as it is.
    if (!m_children.empty() && m_uInheritFlags != kInheritAll) {
        BuildInheritedMatrix(forChildren, uOrder);
        // Input and output are the same matrix here, so Multiply has to work in place.
        if (m_pParent) XMatrix43f::Multiply(forChildren, m_ParentMatrix, forChildren);
    }
    for (uint32_t i = 0; i < m_children.size(); ++i) {
        XMatrix43f attached;
        IXResourceInstance* pChild = m_children[i];
        pChild->SetParentMatrix(GetAttachMatrix(i, attached) ? attached : forChildren);
        // Setting the child's own scale again changes no value, but the force makes it recompute
        // from the parent matrix stored just before. A child of this class then runs its own
        // ApplyTransform, which carries the change down the tree.
        pChild->SetScale(*pChild->GetScale(), true);
    }
    return hr;
}

// False means that the child hangs on no node and the caller must supply the matrix; true means
// that out has been filled, with the identity if the proxy's matrix can't be had.
bool XGraphBasedInstance::GetAttachMatrix(uint32_t uChildIndex, XMatrix43f& out)
{
    if (!m_AttachNodes[uChildIndex]) return false;
    const XMatrix43f* pMatrix = nullptr;
    XContainer* pProxy = m_Proxies[uChildIndex];
    if (XFAILED(m_Scenes[uChildIndex]->GetProxyMatrix(pProxy, reinterpret_cast<uintptr_t>(static_cast<XContainer*>(m_pGraphRoot)), &pMatrix)) ||
        !pMatrix) {
        out = XMatrix43f::Identity;
        return true;
    }
    out = *pMatrix;
    if (!(m_uInheritFlags & 1)) out.m[3][0] = out.m[3][1] = out.m[3][2] = 0.0f;
    // Bit 1 keeps the translation, bit 2 the upper 3x3 and bit 4 the scale within it. With flags 3
    // a row (0, 2, 0) becomes (0, 1, 0), so rotation stays and scale goes. With flags 5 the 3x3 is
    // already the identity, so bit 4 has nothing left to keep.
    if (!(m_uInheritFlags & 2)) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) out.m[i][j] = XMatrix43f::Identity.m[i][j];
    }
    if (!(m_uInheritFlags & 4))
        for (int i = 0; i < 3; ++i) NormaliseRow(out.m[i]);
    return true;
}

void XGraphBasedInstance::UpdateChildMatrix(uint32_t uChildIndex)
{
    QELASSERT(uChildIndex < m_children.size());
    if (uChildIndex >= m_children.size()) return;
    XMatrix43f matrix;
    if (!GetAttachMatrix(uChildIndex, matrix)) {
        // With a parent the node's matrix already includes m_ParentMatrix, and reading it would
        // apply the parent twice, so the local matrix is built from the stored vectors. Without
        // one the node's matrix is the placement itself, even after SetWorldMatrix.
        if (m_pParent) {
            BuildLocalMatrix(matrix, GetRotateOrder());
        } else {
            GetLocalMatrix(matrix);
        }
        if (m_uInheritFlags != kInheritAll) BuildInheritedMatrix(matrix, GetRotateOrder());
        if (m_pParent) XMatrix43f::Multiply(matrix, m_ParentMatrix, matrix);
    }
    IXResourceInstance* pChild = m_children[uChildIndex];
    pChild->SetParentMatrix(matrix);
    // As in ApplyTransform, the forced set of an unchanged value makes the child take up the new
    // parent matrix.
    pChild->SetPosition(*pChild->GetPosition(), true);
}

HRESULT XGraphBasedInstance::GetLocalMatrix(XMatrix43f& out)
{
    XTransform* pTransform = GetTransformNode();
    if (!pTransform) {
        BuildLocalMatrix(out, 0);
        return S_OK;
    }
    // The component setters leave the node's matrix stale until it is rebuilt, so it is brought up
    // to date before it is copied.
    if (pTransform->IsChanged()) {
        pTransform->RebuildMatrix();
        pTransform->ClearChanged();
    }
    out = pTransform->GetMatrix();
    return S_OK;
}

HRESULT XGraphBasedInstance::SetWorldMatrix(const XMatrix43f& matrix)
{
    // From here on GetWorldMatrix reads the node, and the next component setter is forced through
    // even if its value equals the stored one.
    m_bLocalValid = false;
    const HRESULT hr = ApplyMatrix(matrix);
    for (uint32_t i = 0; i < m_children.size(); ++i) UpdateChildMatrix(i);
    return hr;
}

HRESULT XGraphBasedInstance::GetWorldMatrix(XMatrix43f& out)
{
    // The transform node is the graph's root: its matrix is the instance's whole placement.
    if (!m_bLocalValid && GetTransformNode()) return GetLocalMatrix(out);
    return XResourceInstance::GetWorldMatrix(out);
}

XContainer* XGraphBasedInstance::FindByName(const char* pszName)
{
    if (!m_pGraphRoot || !pszName) return nullptr;
    QelPtr<IXSearchAction> pSearch = CreateByClassId<IXSearchAction>(CLSID_XSearchAction, IID_IXSearchAction, "XSearchAction");
    if (!pSearch || XFAILED(pSearch->SetSearchString(pszName)) || XFAILED(pSearch->Apply(m_pGraphRoot))) return nullptr;
    return pSearch->GetFoundNode();
}

// An object that has the name but is of another class counts as not found; the search does not go
// on to a later match.
XSceneCamera* XGraphBasedInstance::FindCamera(const char* pszName)
{
    return QelDynamicCast<XSceneCamera>(FindByName(pszName));
}

XNode* XGraphBasedInstance::FindNode(const char* pszName)
{
    return QelDynamicCast<XNode>(FindByName(pszName));
}

HRESULT XGraphBasedInstance::AttachChild(IXResourceInstance* pChild, const char* pszNodeName)
{
    QelPtr<IXScene> pScene;
    QelPtr<XProxy> pProxy;
    QelPtr<XInteriorNode> pAttachNode;
    if (pszNodeName && *pszNodeName) {
        // A proxy can hang only under a node with children.
        pAttachNode = QelDynamicCast<XInteriorNode>(FindByName(pszNodeName));
        if (!pAttachNode) return E_FAIL;
        // Created on first use and shared from then on. Detach leaves the reference in the static
        // pointer, and the last destructor releases it.
        if (!c_pGatherAction)
            c_pGatherAction = CreateByClassId<IXGatherSceneAction>(CLSID_XGatherSceneAction, IID_IXGatherSceneAction,
                                                                   "XGatherSceneAction")
                                  .Detach();
        pScene = CreateByClassId<IXScene>(CLSID_XScene, IID_IXScene, "XScene");
        pProxy = NewProxy();
        if (!c_pGatherAction || !pScene || !pProxy) return E_FAIL;
    }
    // What can fail comes before the first change to the graph or the lists, so a failed attach
    // leaves no proxy behind.
    if (XFAILED(PrepareAttach(pChild))) return E_FAIL;
    if (pAttachNode) {
        // The proxy must be in the graph before the action walks it. The scene is taken off the
        // action afterwards, so the shared action does not stay tied to this child.
        pAttachNode->AppendChild(pProxy);
        c_pGatherAction->SetScene(pScene);
        c_pGatherAction->Apply(m_pGraphRoot);
        c_pGatherAction->SetScene(nullptr);
    }
    // A child attached without a node name gets null entries here, which keeps the four lists
    // aligned by index.
    m_Scenes.push_back(pScene);
    m_Proxies.push_back(pProxy);
    m_AttachNodes.push_back(pAttachNode);
    m_children.push_back(pChild);
    // The parent is set before the matrix is passed on, because a child of this class uses its
    // parent matrix only while it has a parent.
    pChild->SetParent(this);
    UpdateChildMatrix(static_cast<uint32_t>(m_children.size() - 1));
    return S_OK;
}

HRESULT XGraphBasedInstance::DetachChild(IXResourceInstance* pChild)
{
    const int32_t i = FindChild(pChild);
    if (i < 0) {
        QELASSERT(false);
        return E_FAIL;
    }
    EraseChild(static_cast<uint32_t>(i));
    pChild->SetParent(nullptr);
    // The node may still hold a whole matrix from ApplyTransform. Later setters will write one
    // component at a time, so all three are restored now.
    if (!m_pParent && m_children.empty()) {
        ApplyPosition(m_Position);
        ApplyRotation(m_Rotation);
        ApplyScale(m_Scale);
    }
    return S_OK;
}

void XGraphBasedInstance::EraseChild(uint32_t uChildIndex)
{
    if (XInteriorNode* pAttachNode = m_AttachNodes[uChildIndex]) {
        // Looked up afresh, since other changes to the node's children may have shifted the proxy.
        // This comes before the erasures, which would make uChildIndex point at the next child.
        const int32_t iProxy = FindNodeChild(pAttachNode, m_Proxies[uChildIndex]);
        const bool bRemoved = iProxy >= 0;
        QELASSERT(bRemoved);
        if (bRemoved) pAttachNode->RemoveChild(static_cast<uint32_t>(iProxy));
    }
    m_children.erase(m_children.begin() + uChildIndex);
    m_Scenes.erase(m_Scenes.begin() + uChildIndex);
    m_Proxies.erase(m_Proxies.begin() + uChildIndex);
    m_AttachNodes.erase(m_AttachNodes.begin() + uChildIndex);
}

HRESULT XGraphBasedInstance::ApplyPosition(const XVector3f& position)
{
    if (XTransform* pTransform = GetTransformNode()) pTransform->SetTranslate(position);
    return S_OK;
}

HRESULT XGraphBasedInstance::ApplyRotation(const XVector3f& rotation)
{
    if (XTransform* pTransform = GetTransformNode()) pTransform->SetRotate(rotation);
    return S_OK;
}

HRESULT XGraphBasedInstance::ApplyScale(const XVector3f& scale)
{
    if (XTransform* pTransform = GetTransformNode()) pTransform->SetScale(scale);
    return S_OK;
}

HRESULT XGraphBasedInstance::ApplyMatrix(const XMatrix43f& matrix)
{
    if (XTransform* pTransform = GetTransformNode()) {
        pTransform->SetMatrix(matrix);
        // Without this, GetLocalMatrix could see the node as changed and rebuild the matrix from
        // its components, losing the one just set.
        pTransform->ClearChanged();
    }
    return S_OK;
}

HRESULT XGraphBasedInstance::ApplyVisible(bool bVisible)
{
    if (!m_pGraphRoot) return S_OK;
    const uint8_t uFlags = m_pGraphRoot->GetFlags();
    // Only the hidden bit changes: flags 1 become 5 when hiding and 1 again when showing.
    m_pGraphRoot->SetFlags(static_cast<uint8_t>(bVisible ? uFlags & ~kNodeHidden : uFlags | kNodeHidden));
    return S_OK;
}

// Leaves m_aLayers alone, as PlaceGraph calls it while walking that list. A layer that can't be
// found is passed over and the result is still S_OK.
HRESULT XGraphBasedInstance::AddToLayerById(int32_t iLayer)
{
    SceneLayer* pLayer = LayerAt(iLayer);
    if (pLayer && pLayer->GetRoot() && m_pGraphRoot) pLayer->GetRoot()->AppendChild(m_pGraphRoot);
    return S_OK;
}

HRESULT XGraphBasedInstance::AddToLayer(const char* pszLayer)
{
    SceneLayer* pLayer = FindSceneLayer(pszLayer);
    if (!pLayer || !pLayer->GetRoot() || !m_pGraphRoot) return E_FAIL;
    // Checked first, so that a full list changes neither the layer nor the list.
    if (GetLayerCount() >= kMaxLayers) return AppendLayerIndex(pLayer->GetIndex());
    pLayer->GetRoot()->AppendChild(m_pGraphRoot);
    return AppendLayerIndex(pLayer->GetIndex());
}

HRESULT XGraphBasedInstance::RemoveFromLayer(const char* pszLayer)
{
    SceneLayer* pLayer = FindSceneLayer(pszLayer);
    if (!pLayer || !pLayer->GetRoot()) return E_FAIL;
    const int32_t i = FindNodeChild(pLayer->GetRoot(), m_pGraphRoot);
    if (i < 0) return E_FAIL;
    pLayer->GetRoot()->RemoveChild(static_cast<uint32_t>(i));
    return S_OK;
}

// Takes layer names separated by commas, with spaces counting as part of a name. The result is
// S_OK if the root moved in at least one layer, and E_FAIL if it already stood in place in all of
// them. A layer that fails ends the call at once, while moves made in earlier layers stay.
HRESULT XGraphBasedInstance::MoveInLayers(const char* pszLayers, bool bToFront, uint32_t uOrder)
{
    HRESULT hr = E_FAIL;
    const char* psz = pszLayers ? pszLayers : "";
    for (;;) {
        const char* pszComma = std::strchr(psz, ',');
        const std::string name = pszComma ? std::string(psz, pszComma) : std::string(psz);
        SceneLayer* pLayer = FindSceneLayer(name.c_str());
        XInteriorNode* pRoot = pLayer ? pLayer->GetRoot() : nullptr;
        if (!pRoot) return E_FAIL;
        const uint32_t uCount = pRoot->GetChildCount();
        const uint32_t uTo = bToFront ? uCount - 1 : uOrder;
        if (!bToFront) QELASSERT(uOrder < uCount);
        // In an empty layer uCount - 1 wraps round to the largest value, and this test stops it
        // before GetChild. The front is the last index, so with 3 children the root goes to 2.
        if (uCount == 0 || uTo >= uCount) return E_FAIL;
        if (pRoot->GetChild(uTo) != m_pGraphRoot) {
            const int32_t iFrom = FindNodeChild(pRoot, m_pGraphRoot);
            if (iFrom < 0) return E_FAIL;
            MoveNodeChild(pRoot, static_cast<uint32_t>(iFrom), uTo);
            hr = S_OK;
        }
        if (!pszComma) return hr;
        psz = pszComma + 1;
    }
}

HRESULT XGraphBasedInstance::SetDrawOrder(const char* pszLayers, uint32_t uOrder)
{
    return MoveInLayers(pszLayers, false, uOrder);
}

HRESULT XGraphBasedInstance::BringToFront(const char* pszLayers)
{
    return MoveInLayers(pszLayers, true, 0);
}

HRESULT XGraphBasedInstance::MoveToLayer(const char* pszLayer)
{
    SceneLayer* pLayer = FindSceneLayer(pszLayer);
    if (!pLayer || !pLayer->GetRoot() || !m_pGraphRoot) return E_FAIL;
    // Skipped only if the target is the sole layer, which an end mark in slot 1 shows. With slots
    // {2, 5, -1} and target 2, the root leaves both layers and is appended to 2 again.
    if (m_aLayers[0] != pLayer->GetIndex() || m_aLayers[1] != -1) {
        for (uint32_t i = 0; i < kMaxLayers && m_aLayers[i] != -1; ++i) {
            SceneLayer* pOld = LayerAt(m_aLayers[i]);
            XInteriorNode* pRoot = pOld ? pOld->GetRoot() : nullptr;
            const int32_t iChild = pRoot ? FindNodeChild(pRoot, m_pGraphRoot) : -1;
            if (iChild >= 0) pRoot->RemoveChild(static_cast<uint32_t>(iChild));
        }
        m_aLayers[0] = -1;
        pLayer->GetRoot()->AppendChild(m_pGraphRoot);
        return AppendLayerIndex(pLayer->GetIndex());
    }
    BringToFront(pszLayer);  // E_FAIL when it stands in front already
    return S_OK;
}

// True only for an instance listed in exactly one layer, the named one, with its root at that
// index. The range test must come before GetChild.
bool XGraphBasedInstance::StandsAt(const char* pszLayer, uint32_t uOrder) const
{
    if (!m_pGraphRoot || m_aLayers[0] < 0 || m_aLayers[1] != -1) return false;
    const SceneLayer* pLayer = FindSceneLayer(pszLayer);
    const XInteriorNode* pRoot = pLayer ? pLayer->GetRoot() : nullptr;
    return pRoot && pLayer->GetIndex() == m_aLayers[0] && uOrder < pRoot->GetChildCount() &&
           pRoot->GetChild(uOrder) == m_pGraphRoot;
}

HRESULT XGraphBasedInstance::RecycleGraph()
{
    HRESULT hr = RecycleBase();
    for (uint32_t i = 0; i < kMaxLayers && m_aLayers[i] != -1; ++i) {
        SceneLayer* pLayer = LayerAt(m_aLayers[i]);
        XInteriorNode* pRoot = pLayer ? pLayer->GetRoot() : nullptr;
        const int32_t iChild = pRoot && m_pGraphRoot ? FindNodeChild(pRoot, m_pGraphRoot) : -1;
        if (iChild < 0) {
            // The failure is remembered but the loop goes on, so that the remaining layers still
            // let go of the root.
            hr = E_FAIL;
            continue;
        }
        pRoot->RemoveChild(static_cast<uint32_t>(iChild));
    }
    // Cleared last, because the loop finds the layer entries by this pointer.
    m_pGraphRoot = nullptr;
    return hr;
}
