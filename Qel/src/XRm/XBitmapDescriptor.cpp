/*
 * Manages a bitmap resource: one shader for all its sprites, a frame grid cut from its image, and
 * a small node tree for each scene layer it is used on. AcquireLayer builds such a tree on first
 * use and DropLayers takes the trees out again when the resource is unloaded. Instances come from
 * a pool, and creating one makes its layer visible. Render states pass through PutIntoShader,
 * which records each choice in m_Flags so that Load and CopyFrom can apply them again to the
 * shader.
 */
#include "XRm/XBitmapDescriptor.h"

#include "XRm/SceneScript.h"
#include "XRm/XBitmapInstance.h"
#include "XRm/XGraphicalResourceManager.h"
#include "XRm/XRmObjects.h"
#include "XRm/XResourceInstancePool.h"

#include "XS/IXResourceManager.h"
#include "XS/XAttribute.h"
#include "XS/XGroup.h"
#include "XS/XImage.h"
#include "XS/XPsTexFont.h"
#include "XS/XPsTextureReference.h"
#include "XS/XShape.h"
#include "XS/XSpriteSets.h"
#include "XS/XTextureMap.h"
#include "XS/XTransform.h"

#include "XBase/IXObjectInputStream.h"
#include "XBase/IXObjectOutputStream.h"
#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"

QEL_IMPLEMENT_CLASS(XBitmapDescriptor, XBaseResourceDescriptor, &CLSID_XBitmapDescriptor);

// One set serves all bitmap descriptors; each constructor acquires it and each destructor releases
// it.
XRmSharedStates XBitmapDescriptor::c_States(XRmSharedStates::kBitmapStates);

namespace {

using BitmapPool = XResourceInstancePool<XBitmapInstance>;

// The node flag with which traversals skip a node.
constexpr uint8_t kBitmapNodeHidden = 4;

// Null when there is no manager, no script or a negative index. The sign test precedes the cast,
// which would turn -1 into 4294967295.
SceneLayer* BitmapSceneLayer(int32_t iLayer)
{
    XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr();
    SceneScript* pScript = pManager ? pManager->GetSceneScript() : nullptr;
    return pScript && iLayer >= 0 ? pScript->GetLayer(static_cast<uint32_t>(iLayer)) : nullptr;
}

}  // namespace

XBitmapDescriptor::XBitmapDescriptor()
{
    c_States.Acquire();
}

XBitmapDescriptor::~XBitmapDescriptor()
{
    // The shader may carry attributes taken from c_States, so the layers and the shader are let go
    // before the shared states are released.
    m_Layers.clear();
    m_pShader = nullptr;
    c_States.Release();
}

void XBitmapDescriptor::RegisterInstancePool()
{
    // Static because its address is handed to the manager; a local table would be gone after the
    // return.
    static const XGraphicalResourceManager::DescriptorPool s_pool = {
        &BitmapPool::InitialiseInstancePool, &BitmapPool::GetInstanceListSize, &BitmapPool::GetNumAllocatedInstances,
        &BitmapPool::CountSectionInstances};
    XGraphicalResourceManager::RegisterDescriptorPool(kRDT_Bitmap, &s_pool);
}

void XBitmapDescriptor::SetShader(XPsTexFont* pShader)
{
    m_pShader = pShader;
}

// Stores the values as given. CopyFrom later works out frame size or frame counts from the image
// size, depending on kFlagGridGiven.
void XBitmapDescriptor::SetFrameGrid(uint16_t uAcross, uint16_t uUp, uint16_t uWidth, uint16_t uHeight, uint16_t uFrames)
{
    m_FramesAcross = uAcross;
    m_FramesUp = uUp;
    m_FrameWidth = uWidth;
    m_FrameHeight = uHeight;
    m_NumFrames = uFrames;
}

// ---- Stored form ---------------------------------------------------------------------------------

HRESULT XBitmapDescriptor::Write(IXObjectOutputStream* pStream)
{
    HRESULT hr = XBaseResourceDescriptor::Write(pStream);
    if (XSUCCEEDED(hr)) hr = pStream->WriteObject(static_cast<XContainer*>(m_pShader), "SpriteShader");
    if (XSUCCEEDED(hr)) hr = pStream->WriteUint16(m_ImageWidth, "ImageWidth", false);
    if (XSUCCEEDED(hr)) hr = pStream->WriteUint16(m_ImageHeight, "ImageHeight", false);
    // hr is passed on, so the grid's writer learns whether the earlier fields succeeded.
    return Grid().Write(pStream, hr);
}

// The fields have to be read in the order Write puts them out: base, shader, image size, grid.
HRESULT XBitmapDescriptor::Read(IXObjectInputStream* pStream)
{
    HRESULT hr = XBaseResourceDescriptor::Read(pStream);
    if (XSUCCEEDED(hr)) hr = XRmObjects::ReadReference(pStream, "SpriteShader", m_pShader);
    if (XSUCCEEDED(hr)) hr = pStream->ReadUint16(&m_ImageWidth, "ImageWidth");
    if (XSUCCEEDED(hr)) hr = pStream->ReadUint16(&m_ImageHeight, "ImageHeight");
    return Grid().Read(pStream, hr);
}

// ---- Life cycle ----------------------------------------------------------------------------------

HRESULT XBitmapDescriptor::CopyFrom(IXBaseResourceDescriptor* pSource)
{
    QELASSERT(pSource && pSource->GetType() == GetStaticType());
    // The assertion only reports; this test is what protects the static_cast below from a
    // descriptor of another kind.
    if (!pSource || pSource->GetType() != GetStaticType()) return E_FAIL;
    auto* pRegistered = static_cast<XBitmapDescriptor*>(pSource);
    // Only the grid and the flags come from the registered descriptor. The shader and the image
    // size stay this object's own, and the divisions below use that image size.
    m_FramesAcross = pRegistered->m_FramesAcross;
    m_FramesUp = pRegistered->m_FramesUp;
    m_FrameWidth = pRegistered->m_FrameWidth;
    m_FrameHeight = pRegistered->m_FrameHeight;
    m_NumFrames = pRegistered->m_NumFrames;
    m_Flags = pRegistered->m_Flags;
    SetLoaded(true);

    HRESULT hr = S_OK;
    // With the grid given, the frame size is derived: a 512x256 image with 8 across and 4 up has
    // 64x64 frames. Otherwise the counts are derived from the frame size, 512 / 64 = 8 across.
    // Integer division drops a remainder: 100 pixels over 8 frames gives 12 each and leaves 4
    // unused. A zero divisor zeroes the derived pair and answers E_FAIL.
    if (m_Flags & kFlagGridGiven) {
        QELASSERT(m_FramesAcross != 0 && m_FramesUp != 0);
        if (m_FramesAcross == 0 || m_FramesUp == 0) {
            m_FrameWidth = m_FrameHeight = 0;
            hr = E_FAIL;
        } else {
            m_FrameWidth = static_cast<uint16_t>(m_ImageWidth / m_FramesAcross);
            m_FrameHeight = static_cast<uint16_t>(m_ImageHeight / m_FramesUp);
        }
    } else {
        QELASSERT(m_FrameWidth != 0 && m_FrameHeight != 0);
        if (m_FrameWidth == 0 || m_FrameHeight == 0) {
            m_FramesAcross = m_FramesUp = 0;
            hr = E_FAIL;
        } else {
            m_FramesAcross = static_cast<uint16_t>(m_ImageWidth / m_FrameWidth);
            m_FramesUp = static_cast<uint16_t>(m_ImageHeight / m_FrameHeight);
        }
    }
    ApplyFlagStates();
    return hr;
}

void XBitmapDescriptor::ApplyFlagStates()
{
    // Taken once, because every setter below writes m_Flags again.
    const uint16_t uFlags = m_Flags;
    SetDepthTest((uFlags & kFlagDepthTest) != 0);
    SetDepthWrite((uFlags & kFlagDepthWrite) != 0);
    SetAdditiveBlend((uFlags & kFlagAdditive) != 0);
}

HRESULT XBitmapDescriptor::Load()
{
    QELASSERT(!IsLoaded());
    if (IsLoaded()) return E_FAIL;
    SetLoaded(true);
    // Without a shader there is nothing to set the states on, and PutIntoShader would assert.
    if (m_pShader) ApplyFlagStates();
    return S_OK;
}

HRESULT XBitmapDescriptor::PostLoad()
{
    QELASSERT(IsLoaded());
    return IsLoaded() ? S_OK : E_FAIL;
}

HRESULT XBitmapDescriptor::Unload()
{
    QELASSERT(IsLoaded());
    SetLoaded(false);
    DropLayers();
    m_pShader = nullptr;
    return S_OK;
}

// Takes this descriptor's nodes out of the scene and then forgets them. m_UsedLayers lists the
// filled entries, so the gaps in m_Layers are not visited.
void XBitmapDescriptor::DropLayers()
{
    for (int32_t iLayer : m_UsedLayers) {
        LayerData* pData = GetLayer(iLayer);
        SceneLayer* pLayer = BitmapSceneLayer(iLayer);
        XInteriorNode* pRoot = pLayer ? pLayer->GetRoot() : nullptr;
        // If the scene layer or its root is gone, there is nothing to detach; the entry is still
        // cleared after the loop.
        if (!pData || !pData->pNode || !pRoot) continue;
        uint32_t uChildIndex = 0;
        // The child's position is searched for by pointer, since other nodes under the same root
        // can come and go and shift it. If the node is not found, no child is removed.
        const uint32_t uNumChildren = pRoot->GetChildCount();
        while (uChildIndex < uNumChildren && pRoot->GetChild(uChildIndex) != static_cast<XNode*>(pData->pNode)) ++uChildIndex;
        QELASSERT(uChildIndex < uNumChildren);
        if (uChildIndex < uNumChildren) pRoot->RemoveChild(uChildIndex);
    }
    // Both lists are cleared together, because m_UsedLayers holds indices into m_Layers.
    m_Layers.clear();
    m_UsedLayers.clear();
}

// ---- Instances -----------------------------------------------------------------------------------

HRESULT XBitmapDescriptor::CreateInstance(QelPtr<IXResourceInstance>& rpInstance, const XString& layers, bool bUserFlag)
{
    const HRESULT hr = BitmapPool::CreateInstance(this, rpInstance, layers, bUserFlag);
    auto* pInstance = rpInstance ? static_cast<XBitmapInstance*>(static_cast<IXResourceInstance*>(rpInstance)) : nullptr;
    // Judged by the instance itself rather than by hr: only one that belongs to this descriptor
    // and has a layer makes that layer visible.
    if (pInstance && pInstance->GetDescriptor() == this && pInstance->GetLayerIndex() >= 0)
        SetLayerHidden(pInstance->GetLayerIndex(), false);
    return hr;
}

HRESULT XBitmapDescriptor::ReleaseInstance(IXResourceInstance* pInstance)
{
    // Read before the pool takes the instance back, while its layer index still belongs to this
    // use.
    const int32_t iLayer = static_cast<XBitmapInstance*>(pInstance)->GetLayerIndex();
    LayerData* pData = GetLayer(iLayer);
    // A layer with no slot in use is hidden, not removed, so its tree can be shown again by a
    // later CreateInstance.
    if (pData && pData->slots.IsEmpty()) SetLayerHidden(iLayer, true);
    return BitmapPool::ReleaseInstance(this, pInstance);
}

int32_t XBitmapDescriptor::FindFirstInstance()
{
    return BitmapPool::FindFirstInstance(this);
}

IXResourceInstance* XBitmapDescriptor::GetNextInstance(int32_t& rnPosition)
{
    return BitmapPool::GetNextInstance(this, rnPosition);
}

// ---- Layers --------------------------------------------------------------------------------------

XBitmapDescriptor::LayerData* XBitmapDescriptor::GetLayer(int32_t iLayer)
{
    // m_Layers is indexed by scene layer and can have gaps, marked by a null pSpriteShape. If
    // layer 5 is the first one used, entries 0 to 4 exist but answer null here.
    return iLayer >= 0 && static_cast<size_t>(iLayer) < m_Layers.size() && m_Layers[iLayer].pSpriteShape ? &m_Layers[iLayer]
                                                                                                         : nullptr;
}

// Returns the existing entry or builds the tree: a group under the layer's root, holding a shape
// whose geometry is the sprite set. The pointer leads into m_Layers, so a later call that grows
// the vector can invalidate it.
XBitmapDescriptor::LayerData* XBitmapDescriptor::AcquireLayer(int32_t iLayer)
{
    if (LayerData* pData = GetLayer(iLayer)) return pData;
    SceneLayer* pLayer = BitmapSceneLayer(iLayer);
    if (!pLayer || !pLayer->GetRoot() || !m_pShader) return nullptr;
    QelPtr<XGroup> pNode = XRmObjects::Create<XGroup>();
    QelPtr<XTransform> pTransform = XRmObjects::Create<XTransform>();
    QelPtr<XShape> pShape = XRmObjects::Create<XShape>();
    QelPtr<XSpriteSet> pSet = XRmObjects::Create<XSpriteSet>();
    // Nothing has been attached to the scene yet, so a failed creation leaves no half-built tree
    // behind.
    if (!pNode || !pTransform || !pShape || !pSet) return nullptr;
    // The transform becomes the group's core, which is where SetLayerMatrix looks for it.
    pNode->SetCore(pTransform);
    pShape->SetShader(m_pShader);
    pShape->SetGeometry(pSet);
    pNode->AppendChild(pShape);
    pLayer->GetRoot()->AppendChild(pNode);

    if (m_Layers.size() <= static_cast<size_t>(iLayer)) m_Layers.resize(static_cast<size_t>(iLayer) + 1);
    LayerData& data = m_Layers[iLayer];
    data.pSpriteShape = pShape;
    data.pNode = pNode;
    data.slots = FlagList();
    // Reached only when a layer is newly built, so an index is listed once.
    m_UsedLayers.push_back(iLayer);
    return &data;
}

// Changes the hidden bit alone: flags 1 become 5 when hidden and 1 again when shown. A layer
// without an entry is ignored.
void XBitmapDescriptor::SetLayerHidden(int32_t iLayer, bool bHidden)
{
    LayerData* pData = GetLayer(iLayer);
    if (!pData || !pData->pNode) return;
    const uint8_t uFlags = pData->pNode->GetFlags();
    pData->pNode->SetFlags(static_cast<uint8_t>(bHidden ? uFlags | kBitmapNodeHidden : uFlags & ~kBitmapNodeHidden));
}

// Moves all sprites of this descriptor on the named layer at once, through the group's transform.
// It builds no layer: an unknown name gives -1, for which GetLayer answers null, and a layer not
// yet acquired ends in E_FAIL as well.
HRESULT XBitmapDescriptor::SetLayerMatrix(const XMatrix43f& matrix, const char* pszLayer)
{
    QELASSERT(IsLoaded());
    XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr();
    SceneScript* pScript = pManager ? pManager->GetSceneScript() : nullptr;
    const int32_t iLayerIndex = pScript && pszLayer ? pScript->FindLayerIndex(pszLayer) : -1;
    QELASSERT(iLayerIndex >= 0);
    LayerData* pData = GetLayer(iLayerIndex);
    XTransform* pTransform = pData ? QelDynamicCast<XTransform>(static_cast<XContainer*>(pData->pNode->GetCore())) : nullptr;
    if (!pTransform) return E_FAIL;
    pTransform->SetMatrix(matrix);
    return S_OK;
}

// ---- Render states and texture -------------------------------------------------------------------

HRESULT XBitmapDescriptor::PutIntoShader(XRmSharedStates::State eState, uint16_t uBit, bool bOn)
{
    QELASSERT(m_pShader != nullptr);
    XAttribute* pState = c_States.GetAttribute(eState);
    if (m_pShader && pState) XShader::SetAttribute(m_pShader, pState);
    // The bit is recorded even when no attribute could be set, so ApplyFlagStates can use it
    // later.
    m_Flags = bOn ? (m_Flags | uBit) : (m_Flags & ~uBit);
    return S_OK;
}

HRESULT XBitmapDescriptor::SetDepthWrite(bool bOn)
{
    return PutIntoShader(bOn ? XRmSharedStates::kDepthWriteOn : XRmSharedStates::kDepthWriteOff, kFlagDepthWrite, bOn);
}

HRESULT XBitmapDescriptor::SetDepthTest(bool bOn)
{
    // Switching the test off selects an attribute that lets every depth pass.
    return PutIntoShader(bOn ? XRmSharedStates::kDepthLessEqual : XRmSharedStates::kDepthAlways, kFlagDepthTest, bOn);
}

HRESULT XBitmapDescriptor::SetAdditiveBlend(bool bOn)
{
    return PutIntoShader(bOn ? XRmSharedStates::kBlendAdditive : XRmSharedStates::kBlendAlpha, kFlagAdditive, bOn);
}

// Answers the map of the first texture, or null if the descriptor is not loaded, has no texture or
// holds a map of another type.
XOglTextureMap* XBitmapDescriptor::GetTextureMap()
{
    if (!IsLoaded()) return nullptr;
    QELASSERT(m_pShader != nullptr);
    const uint32_t uNumTextures = m_pShader ? m_pShader->GetTextureCount() : 0;
    QELASSERT(uNumTextures > 0);
    if (uNumTextures == 0) return nullptr;
    XPsTextureReference* pReference = m_pShader->GetTexture(0);
    return pReference ? XRmObjects::CheckedCast<XOglTextureMap>(pReference->GetTextureMap()) : nullptr;
}

HRESULT XBitmapDescriptor::SetTexture(const char* pszName)
{
    if (!IsLoaded() || !m_pShader || !pszName) return E_FAIL;
    QelPtr<IXResourceManager> pCache;
    IXUnknown* pUnknown = Qelmo::Get()->GetInstance(CLSID_XResourceManager);
    void* pv = nullptr;
    if (!pUnknown || XFAILED(pUnknown->QueryInterface(IID_IXResourceManager, &pv))) return E_FAIL;
    // Attach takes over the reference that QueryInterface returned, so the cache is released on
    // every way out.
    pCache.Attach(static_cast<IXResourceManager*>(pv));
    XContainer* pImageObject = nullptr;
    if (XFAILED(pCache->GetImage(pszName, &pImageObject)) || !pImageObject) return E_FAIL;
    // Holds the image from the cache until the return, including the early ones below.
    QelPtr<XContainer> pHeld;
    pHeld.Attach(pImageObject);
    XImage* pImage = XRmObjects::CheckedCast<XImage>(pImageObject);
    QelPtr<XOglTextureMap> pMap = XRmObjects::Create<XOglTextureMap>();
    if (!pImage || !pMap) return E_FAIL;
    pMap->SetTexture(pImage);
    // With kFlagKeepSampling set, the new map keeps the filters it was created with.
    if (!(m_Flags & kFlagKeepSampling)) {
        pMap->SetMinFilter(kFilterModeLinear);
        pMap->SetMagFilter(kFilterModeLinear);
    }
    // Only a shader without textures gets a new reference. Later calls replace the map in slot 0,
    // so the texture count does not grow.
    if (m_pShader->GetTextureCount() == 0) {
        QelPtr<XPsTextureReference> pReference = XRmObjects::Create<XPsTextureReference>();
        if (!pReference) return E_FAIL;
        m_pShader->AppendTexture(pReference);
    }
    // Every failing return lies above this line, so a failed call leaves the previous map in
    // place.
    m_pShader->GetTexture(0)->SetTextureMap(pMap);
    return S_OK;
}
