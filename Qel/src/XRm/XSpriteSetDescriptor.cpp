/*
 * Keeps a sprite-set resource's graph, frame grid and drawing flags, and turns the flags into
 * render states on the shape's shader. The group and shape arrive through Read or SetGraph;
 * CopyFrom then takes the settings of another descriptor, finds the shape under the group and
 * applies the flags. The three drawing setters go through PutIntoShader, which takes its
 * attributes from the static c_States, held by each descriptor from constructor to destructor.
 * Instances are created, released and walked by the pool template, with this descriptor passed as
 * their owner.
 */
#include "XRm/XSpriteSetDescriptor.h"

#include "XRm/XRmObjects.h"
#include "XRm/XResourceInstancePool.h"
#include "XRm/XSpriteSetInstance.h"

#include "XS/XAttribute.h"
#include "XS/XInteriorNode.h"
#include "XS/XPsTextureReference.h"
#include "XS/XPsTexFont.h"
#include "XS/XShape.h"
#include "XS/XTextureMap.h"

#include "XBase/IXObjectInputStream.h"
#include "XBase/IXObjectOutputStream.h"
#include "XBase/QelAssert.h"

QEL_IMPLEMENT_CLASS(XSpriteSetDescriptor, XBaseResourceDescriptor, &CLSID_XSpriteSetDescriptor);

XRmSharedStates XSpriteSetDescriptor::c_States(XRmSharedStates::kSpriteSetStates);

namespace {

using SpriteSetPool = XResourceInstancePool<XSpriteSetInstance>;

}  // namespace

XSpriteSetDescriptor::XSpriteSetDescriptor()
{
    c_States.Acquire();
}

XSpriteSetDescriptor::~XSpriteSetDescriptor()
{
    // The graph goes first, while this descriptor still holds the shared states that its shader
    // may refer to.
    m_pShape = nullptr;
    m_pSpriteSetGroup = nullptr;
    c_States.Release();
}

void XSpriteSetDescriptor::RegisterInstancePool()
{
    // The manager receives the table's address, and static storage keeps that address valid after
    // this call returns.
    static const XGraphicalResourceManager::DescriptorPool s_pool = {
        &SpriteSetPool::InitialiseInstancePool, &SpriteSetPool::GetInstanceListSize,
        &SpriteSetPool::GetNumAllocatedInstances, &SpriteSetPool::CountSectionInstances};
    XGraphicalResourceManager::RegisterDescriptorPool(kRDT_SpriteSet, &s_pool);
}

HRESULT XSpriteSetDescriptor::Write(IXObjectOutputStream* pStream)
{
    HRESULT hr = XBaseResourceDescriptor::Write(pStream);
    if (XSUCCEEDED(hr)) hr = pStream->WriteObject(static_cast<XContainer*>(m_pSpriteSetGroup), "SpriteSetGroup");
    if (XSUCCEEDED(hr)) hr = pStream->WriteObject(static_cast<XContainer*>(m_pShape), "SpriteSetShape");
    return Grid().Write(pStream, hr);
}

// Takes the items in the order Write puts them out: base fields, group, shape, grid. After a
// failure the remaining references are skipped and the failed result is handed to the grid step.
HRESULT XSpriteSetDescriptor::Read(IXObjectInputStream* pStream)
{
    HRESULT hr = XBaseResourceDescriptor::Read(pStream);
    if (XSUCCEEDED(hr)) hr = XRmObjects::ReadReference(pStream, "SpriteSetGroup", m_pSpriteSetGroup);
    if (XSUCCEEDED(hr)) hr = XRmObjects::ReadReference(pStream, "SpriteSetShape", m_pShape);
    return Grid().Read(pStream, hr);
}

void XSpriteSetDescriptor::SetGraph(XInteriorNode* pGroup, XShape* pShape)
{
    m_pSpriteSetGroup = pGroup;
    m_pShape = pShape;
}

void XSpriteSetDescriptor::SetFrameGrid(uint16_t uAcross, uint16_t uUp, uint16_t uWidth, uint16_t uHeight,
                                        uint16_t uFrames)
{
    m_FramesAcross = uAcross;
    m_FramesUp = uUp;
    m_FrameWidth = uWidth;
    m_FrameHeight = uHeight;
    m_NumFrames = uFrames;
}

HRESULT XSpriteSetDescriptor::CopyFrom(IXBaseResourceDescriptor* pSource)
{
    QELASSERT(pSource && pSource->GetType() == GetStaticType());
    if (!pSource || pSource->GetType() != GetStaticType()) return E_FAIL;
    QELASSERT(m_pSpriteSetGroup && m_pSpriteSetGroup->GetChildCount() == 1);
    // A damaged section file can hold a group without its shape.
    if (!m_pSpriteSetGroup || m_pSpriteSetGroup->GetChildCount() == 0) return E_FAIL;
    // The type check above is what makes this downcast valid.
    auto* pRegistered = static_cast<XSpriteSetDescriptor*>(pSource);
    m_FrameWidth = pRegistered->m_FrameWidth;
    m_FrameHeight = pRegistered->m_FrameHeight;
    m_NumFrames = pRegistered->m_NumFrames;
    m_Flags = pRegistered->m_Flags;
    SetLoaded(true);
    // The shape must be set before the flags are applied, because PutIntoShader reaches the shader
    // through it.
    m_pShape = XRmObjects::CheckedCast<XShape>(m_pSpriteSetGroup->GetChild(0));

    // Flags 0x0083, for instance, turn depth test and depth write on, choose alpha blending and
    // enter the repeat branch. Each setter writes back the bit it was given, so m_Flags ends as it
    // was copied.
    const uint16_t uFlags = m_Flags;
    SetDepthTest((uFlags & kFlagDepthTest) != 0);
    SetDepthWrite((uFlags & kFlagDepthWrite) != 0);
    SetAdditiveBlend((uFlags & kFlagAdditive) != 0);
    if (uFlags & kFlagRepeat) {
        // Repeat has no shared state: it is set on each texture map of the font, in both
        // directions. A shader that is no XPsTexFont leaves nothing to walk, and textures without
        // a map are skipped.
        auto* pFont = m_pShape ? XRmObjects::CheckedCast<XPsTexFont>(m_pShape->GetShader()) : nullptr;
        for (uint32_t i = 0; pFont && i < pFont->GetTextureCount(); ++i) {
            XPsTextureReference* pReference = pFont->GetTexture(i);
            XTextureMap* pMap = pReference ? pReference->GetTextureMap() : nullptr;
            if (!pMap) continue;
            pMap->SetAddressModeS(kAddressModeRepeat);
            pMap->SetAddressModeT(kAddressModeRepeat);
        }
    }
    return S_OK;
}

// Only marks the descriptor as loaded and builds no graph. After a successful CopyFrom the mark is
// already set, so a further Load answers E_FAIL.
HRESULT XSpriteSetDescriptor::Load()
{
    QELASSERT(!IsLoaded());
    if (IsLoaded()) return E_FAIL;
    SetLoaded(true);
    return S_OK;
}

HRESULT XSpriteSetDescriptor::PostLoad()
{
    QELASSERT(IsLoaded());
    return IsLoaded() ? S_OK : E_FAIL;
}

// Drops the group as well as the shape, so a new graph has to be supplied before CopyFrom can
// succeed again.
HRESULT XSpriteSetDescriptor::Unload()
{
    QELASSERT(IsLoaded());
    SetLoaded(false);
    m_pShape = nullptr;
    m_pSpriteSetGroup = nullptr;
    return S_OK;
}

HRESULT XSpriteSetDescriptor::CreateInstance(QelPtr<IXResourceInstance>& rpInstance, const XString& layers,
                                             bool bUserFlag)
{
    return SpriteSetPool::CreateInstance(this, rpInstance, layers, bUserFlag);
}

HRESULT XSpriteSetDescriptor::ReleaseInstance(IXResourceInstance* pInstance)
{
    return SpriteSetPool::ReleaseInstance(this, pInstance);
}

int32_t XSpriteSetDescriptor::FindFirstInstance()
{
    return SpriteSetPool::FindFirstInstance(this);
}

IXResourceInstance* XSpriteSetDescriptor::GetNextInstance(int32_t& rnPosition)
{
    return SpriteSetPool::GetNextInstance(this, rnPosition);
}

// The flag bit is recorded even when there is no shader or shared state to apply. With m_Flags
// 0x0003, switching kFlagDepthWrite off leaves 0x0002.
HRESULT XSpriteSetDescriptor::PutIntoShader(XRmSharedStates::State eState, uint16_t uBit, bool bOn)
{
    QELASSERT(m_pShape != nullptr);
    const QelPtr<XPsShaderInstance> pInstance =
        m_pShape ? XRmObjects::CheckedCast<XPsShaderInstance>(m_pShape->GetShader()) : nullptr;
    XAttribute* pState = c_States.GetAttribute(eState);
    if (pInstance && pState) XShader::SetAttribute(pInstance, pState);
    m_Flags = bOn ? (m_Flags | uBit) : (m_Flags & ~uBit);
    return S_OK;
}

HRESULT XSpriteSetDescriptor::SetDepthWrite(bool bOn)
{
    return PutIntoShader(bOn ? XRmSharedStates::kDepthWriteOn : XRmSharedStates::kDepthWriteOff, kFlagDepthWrite, bOn);
}

HRESULT XSpriteSetDescriptor::SetDepthTest(bool bOn)
{
    // Off means a comparison that always passes, not a disabled test: OpenGL writes no depth while
    // the test is disabled, so this keeps depth write independent of it.
    return PutIntoShader(bOn ? XRmSharedStates::kDepthLessEqual : XRmSharedStates::kDepthAlways, kFlagDepthTest, bOn);
}

HRESULT XSpriteSetDescriptor::SetAdditiveBlend(bool bOn)
{
    // Off selects ordinary alpha blending; blending itself is not switched off.
    return PutIntoShader(bOn ? XRmSharedStates::kBlendAdditive : XRmSharedStates::kBlendAlpha, kFlagAdditive, bOn);
}
