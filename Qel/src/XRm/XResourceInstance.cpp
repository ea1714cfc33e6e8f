/*
 * Keeps what placed instances have in common: a reference count, flags, a descriptor, a list of
 * layers, and a position, rotation and scale within a tree of parents and children. A changed
 * component goes through SetComponent, which stores it and either applies it alone or builds a
 * world matrix and hands one down to the children. Each child is then made to set its own
 * component again, which carries the change down the tree. Tree links are uncounted pointers, so
 * AttachChild and DetachChild have to keep both ends in step. When the count falls to zero the
 * instance is recycled, not deleted.
 */
#include "XRm/XResourceInstance.h"

#include "XRm/SceneScript.h"
#include "XRm/XGraphicalResourceManager.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cstring>

QEL_IMPLEMENT_CLASS_EX(XResourceInstance, "XResourceInstance", QelClass, nullptr, 0, nullptr, nullptr);

XResourceInstance::XResourceInstance()
{
    // The list of layers ends at the first -1, so a new instance counts as being in no layer even
    // before Initialise.
    std::fill(std::begin(m_aLayers), std::end(m_aLayers), -1);
}

XResourceInstance::~XResourceInstance()
{
    ReleaseDescriptor();
}

HRESULT XResourceInstance::QueryInterface(const GUID&, void** ppv)
{
    // The base answers no interface, not even IXUnknown; a class that offers any must override
    // this.
    if (ppv) *ppv = nullptr;
    return E_NOINTERFACE;
}

uint32_t XResourceInstance::AddRef()
{
    const uint16_t uCount = m_uRefs & kCountMask;
    QELASSERT(uCount != kCountMask);
    // A full count stays where it is, since one more would carry out of the bits that kCountMask
    // covers.
    if (uCount == kCountMask) return uCount;
    m_uRefs = static_cast<uint16_t>((m_uRefs & ~kCountMask) | (uCount + 1));
    return uCount + 1u;
}

uint32_t XResourceInstance::Release()
{
    const uint16_t uCount = m_uRefs & kCountMask;
    QELASSERT(uCount > 0);
    if (uCount == 0) return 0;
    m_uRefs = static_cast<uint16_t>((m_uRefs & ~kCountMask) | (uCount - 1));
    // The count is already stored as 0 when Recycle runs. The result comes from the local uCount,
    // so no member is read after the recycling.
    if (uCount == 1) Recycle();
    return uCount - 1u;
}

HRESULT XResourceInstance::SetParent(IXResourceInstance* pParent)
{
    m_pParent = pParent;
    return S_OK;
}

SceneLayer* XResourceInstance::LayerAt(int32_t iLayer)
{
    XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr();
    SceneScript* pScript = pManager ? pManager->GetSceneScript() : nullptr;
    return pScript && iLayer >= 0 ? pScript->GetLayer(static_cast<uint32_t>(iLayer)) : nullptr;
}

uint32_t XResourceInstance::GetLayerCount() const
{
    uint32_t n = 0;
    while (n < kMaxLayers && m_aLayers[n] != -1) ++n;
    return n;
}

HRESULT XResourceInstance::AppendLayerIndex(int32_t iLayer)
{
    const uint32_t n = GetLayerCount();
    if (n >= kMaxLayers) {
        QELASSERT(false && "Maximum number of layers exceeded");
        return E_FAIL;
    }
    m_aLayers[n] = iLayer;
    // The end mark moves along with the list: {4, -1} becomes {4, 7, -1} when 7 is added. The
    // array therefore needs one slot more than kMaxLayers.
    m_aLayers[n + 1] = -1;
    return S_OK;
}

HRESULT XResourceInstance::Initialise(IXBaseResourceDescriptor* pDescriptor, const XString& layers, bool bUserFlag)
{
    // Counted before the old descriptor is released, so that initialising again with the same
    // descriptor cannot drop its last reference in between.
    if (pDescriptor) pDescriptor->AddRef();
    ReleaseDescriptor();
    m_pDescriptor = pDescriptor;
    m_aLayers[0] = -1;
    // The user flag is set even when the list overflows, so that the list stays usable.
    m_uFlags = static_cast<uint8_t>((m_uFlags & ~kFlagUser) | (bUserFlag ? kFlagUser : 0));

    XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr();
    SceneScript* pScript = pManager ? pManager->GetSceneScript() : nullptr;
    bool bUnknown = false;
    const char* psz = layers.CStr();
    // Names are cut at commas and not trimmed, so a space after a comma belongs to the next name.
    // An unknown name does not stop the loop: for "A,X,B" with X unknown, A and B are both listed
    // and the result is E_FAIL. A full list ends it at once.
    for (;;) {
        const char* pszComma = std::strchr(psz, ',');
        const std::string name = pszComma ? std::string(psz, pszComma) : std::string(psz);
        const int32_t iLayer = pScript ? pScript->FindLayerIndex(name.c_str()) : -1;
        if (iLayer < 0) {
            bUnknown = true;
        } else if (XFAILED(AppendLayerIndex(iLayer))) {
            return E_FAIL;
        }
        if (!pszComma) break;
        psz = pszComma + 1;
    }
    return bUnknown ? E_FAIL : S_OK;
}

HRESULT XResourceInstance::ReleaseDescriptor()
{
    if (m_pDescriptor) m_pDescriptor->Release();
    m_pDescriptor = nullptr;
    return S_OK;
}

// Scaling row i by the scale's component i makes the scale act before the rotation, and row 3
// holds the translation. With scale 2, no rotation and position x 5, a point at x 1 lands at 7.
void XResourceInstance::BuildLocalMatrix(XMatrix43f& out, uint32_t uRotateOrder) const
{
    XMatrix43f::FromEuler(out, m_Rotation, uRotateOrder);
    const float aScale[3] = {m_Scale.x, m_Scale.y, m_Scale.z};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out.m[i][j] *= aScale[i];
    out.m[3][0] = m_Position.x;
    out.m[3][1] = m_Position.y;
    out.m[3][2] = m_Position.z;
}

// Builds the part of the placement that children take over: bit 1 is the translation, 2 the
// rotation and 4 the scale. Flags of 5 pass on position and scale but leave the rotation out.
void XResourceInstance::BuildInheritedMatrix(XMatrix43f& out, uint32_t uRotateOrder) const
{
    out = XMatrix43f::Identity;
    if (m_uInheritFlags & 2) XMatrix43f::FromEuler(out, m_Rotation, uRotateOrder);
    if (m_uInheritFlags & 4) {
        const float aScale[3] = {m_Scale.x, m_Scale.y, m_Scale.z};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) out.m[i][j] *= aScale[i];
    }
    const bool bTranslate = (m_uInheritFlags & 1) != 0;
    out.m[3][0] = bTranslate ? m_Position.x : 0.0f;
    out.m[3][1] = bTranslate ? m_Position.y : 0.0f;
    out.m[3][2] = bTranslate ? m_Position.z : 0.0f;
}

bool XResourceInstance::StoreComponent(Component eComponent, const XVector3f& value, bool bForce)
{
    XVector3f& stored = eComponent == Component::Position ? m_Position
                        : eComponent == Component::Rotation ? m_Rotation
                                                            : m_Scale;
    // A NaN compares unequal, so it is always stored.
    if (!bForce && stored.x == value.x && stored.y == value.y && stored.z == value.z) return false;
    stored = value;
    return true;
}

HRESULT XResourceInstance::ApplyComponent(Component eComponent)
{
    switch (eComponent) {
    case Component::Position: return ApplyPosition(m_Position);
    case Component::Rotation: return ApplyRotation(m_Rotation);
    case Component::Scale: return ApplyScale(m_Scale);
    }
    return E_FAIL;
}

// The child is given its own value again. Force is needed because that value is unchanged, and
// without it StoreComponent would end the call before the new parent matrix was used.
HRESULT XResourceInstance::SetChildComponent(IXResourceInstance* pChild, Component eComponent)
{
    switch (eComponent) {
    case Component::Position: return pChild->SetPosition(*pChild->GetPosition(), true);
    case Component::Rotation: return pChild->SetRotation(*pChild->GetRotation(), true);
    case Component::Scale: return pChild->SetScale(*pChild->GetScale(), true);
    }
    return E_FAIL;
}

HRESULT XResourceInstance::SetComponent(Component eComponent, const XVector3f& value, bool bForce)
{
    if (!StoreComponent(eComponent, value, bForce)) return S_OK;
    // An instance standing alone needs no matrix, so only the changed component is applied.
    if (!m_pParent && m_children.empty()) return ApplyComponent(eComponent);

    XMatrix43f local;
    BuildLocalMatrix(local, 0);
    XMatrix43f world = local;
    if (m_pParent) XMatrix43f::Multiply(local, m_ParentMatrix, world);
    const HRESULT hr = ApplyMatrix(world);

    XMatrix43f forChildren = world;
    // The inherit flags affect only what the children receive; the instance itself was placed
    // above with its full matrix.
    if (m_uInheritFlags != kInheritAll) {
        BuildInheritedMatrix(forChildren, 0);
        if (m_pParent) XMatrix43f::Multiply(forChildren, m_ParentMatrix, forChildren);
    }
    for (IXResourceInstance* pChild : m_children) {
        // The matrix has to arrive first, because the child's own SetComponent multiplies by the
        // one it has stored.
        pChild->SetParentMatrix(forChildren);
        SetChildComponent(pChild, eComponent);
    }
    return hr;
}

HRESULT XResourceInstance::SetPosition(const XVector3f& position, bool bForce)
{
    return SetComponent(Component::Position, position, bForce);
}

HRESULT XResourceInstance::SetRotation(const XVector3f& rotation, bool bForce)
{
    return SetComponent(Component::Rotation, rotation, bForce);
}

HRESULT XResourceInstance::SetScale(const XVector3f& scale, bool bForce)
{
    return SetComponent(Component::Scale, scale, bForce);
}

HRESULT XResourceInstance::SetInheritFlags(uint8_t uFlags)
{
    if (uFlags == m_uInheritFlags) return S_OK;
    m_uInheritFlags = uFlags;
    // Any forced component would do, as the matrix for the children is built from all three.
    SetPosition(m_Position, true);
    return S_OK;
}

HRESULT XResourceInstance::SetVisible(bool bVisible)
{
    if (GetVisible() == bVisible) return S_OK;
    m_uFlags = static_cast<uint8_t>((m_uFlags & ~kFlagVisible) | (bVisible ? kFlagVisible : 0));
    return ApplyVisible(bVisible);
}

// Walks from this instance up to the root, starting with itself. In a chain A, B, C, asking C
// about A gives true, so C cannot take A as a child, nor can an instance take itself.
bool XResourceInstance::IsInSubtreeOf(IXResourceInstance* pChild)
{
    for (IXResourceInstance* p = this; p; p = p->GetParent())
        if (p == pChild) return true;
    return false;
}

HRESULT XResourceInstance::PrepareAttach(IXResourceInstance* pChild)
{
    if (!pChild || IsInSubtreeOf(pChild)) {
        QELASSERT(false && "A child cannot hold its own parent");
        return E_FAIL;
    }
    // A child under two parents would be driven by one that no longer owns it.
    QELASSERT(pChild->GetAttached() == false);
    if (IXResourceInstance* pOld = pChild->GetParent()) pOld->DetachChild(pChild);
    return S_OK;
}

HRESULT XResourceInstance::AttachChild(IXResourceInstance* pChild, const char*)
{
    if (XFAILED(PrepareAttach(pChild))) return E_FAIL;
    m_children.push_back(pChild);
    pChild->SetParent(this);
    // Both links must be in place by now: with a child in the list, the forced set takes the
    // matrix path and gives the new child its parent matrix.
    SetPosition(m_Position, true);
    return S_OK;
}

int32_t XResourceInstance::FindChild(IXResourceInstance* pChild) const
{
    const auto it = std::find(m_children.begin(), m_children.end(), pChild);
    return it == m_children.end() ? -1 : static_cast<int32_t>(it - m_children.begin());
}

HRESULT XResourceInstance::DetachChild(IXResourceInstance* pChild)
{
    const int32_t i = FindChild(pChild);
    if (i < 0) {
        QELASSERT(false);
        return E_FAIL;
    }
    m_children.erase(m_children.begin() + i);
    // The base class keeps its last parent matrix but does not read it while the parent is null.
    // No new placement is applied to the child here.
    pChild->SetParent(nullptr);
    return S_OK;
}

IXResourceInstance* XResourceInstance::GetChild(uint32_t uChildIndex)
{
    QELASSERT(uChildIndex < m_children.size());
    return uChildIndex < m_children.size() ? m_children[uChildIndex] : nullptr;
}

// Worked out afresh from the stored components and the parent matrix last handed down; the parent
// itself is not asked.
HRESULT XResourceInstance::GetWorldMatrix(XMatrix43f& out)
{
    XMatrix43f local;
    BuildLocalMatrix(local, 0);
    out = local;
    if (m_pParent) XMatrix43f::Multiply(local, m_ParentMatrix, out);
    return S_OK;
}

HRESULT XResourceInstance::SetParentMatrix(const XMatrix43f& matrix)
{
    m_ParentMatrix = matrix;
    return S_OK;
}

XString XResourceInstance::GetLayers()
{
    std::string text;
    for (uint32_t i = 0; i <= kMaxLayers && m_aLayers[i] != -1; ++i) {
        SceneLayer* pLayer = LayerAt(m_aLayers[i]);
        if (!text.empty()) text += ",";
        if (pLayer) text += pLayer->GetName().CStr();
    }
    return XString(text.c_str());
}

HRESULT XResourceInstance::RecycleBase()
{
    HRESULT hr = S_OK;
    if (m_pParent && XFAILED(m_pParent->DetachChild(this))) {
        QELASSERT(false);
        hr = E_FAIL;
        // A successful detach clears this through SetParent; after a failed one it has to be done
        // by hand, or the recycled instance would still point at the parent.
        m_pParent = nullptr;
    }
    while (!m_children.empty()) DetachChild(m_children.front());
    // Puts the placement back to neutral for the next use. The descriptor, layers and flags are
    // not touched here; Initialise replaces the first two.
    m_Position = {0.0f, 0.0f, 0.0f};
    m_Rotation = {0.0f, 0.0f, 0.0f};
    m_Scale = {1.0f, 1.0f, 1.0f};
    return hr;
}

void XResourceInstance::Recycle()
{
    RecycleBase();
}
