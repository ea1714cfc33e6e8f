/*
 * Gives each placed use of a sprite set its own shape, sprite arrays and frame table, and lets
 * callers size, fill and read them. Initialise builds the graph from a loaded descriptor: a group
 * with a transform as core and the copied shape as child, carrying a new sprite set and a copied
 * font. The accessors find the set and font again through m_pSpriteShape, so they answer null,
 * zero or E_FAIL before Initialise and after Recycle. SetSpriteCount has to come before the
 * per-sprite arrays are filled, since a changed count resets them.
 */
#include "XRm/XSpriteSetInstance.h"

#include "XRm/XRmObjects.h"
#include "XRm/XSpriteSetDescriptor.h"

#include "XS/XGroup.h"
#include "XS/XPsTexFont.h"
#include "XS/XPsTextureReference.h"
#include "XS/XShape.h"
#include "XS/XSpriteSets.h"
#include "XS/XTextureMap.h"
#include "XS/XTransform.h"

#include "XBase/QelAssert.h"

#include <algorithm>

QEL_IMPLEMENT_CLASS_EX(XSpriteSetInstance, "XSpriteSetInstance", XGraphBasedInstance, nullptr, 0, nullptr, nullptr);

XSpriteSetInstance::XSpriteSetInstance() = default;

XSpriteSetInstance::~XSpriteSetInstance()
{
    QELASSERT(!IsUsed());
    m_pSpriteShape = nullptr;
}

HRESULT XSpriteSetInstance::QueryInterface(const GUID& iid, void** ppv)
{
    return XRmPlacement::QueryFace(*this, &m_Face, IID_IXSpriteSetInstance, iid, ppv);
}

// Without a descriptor the answer is 0, which a caller cannot tell from a real section 0.
uint8_t XSpriteSetInstance::GetSectionId()
{
    QELASSERT(m_pDescriptor != nullptr);
    return m_pDescriptor ? m_pDescriptor->GetSectionId() : 0;
}

// The cast also accepts the billboard and plane-aligned kinds, so the accessors work alike for all
// three.
XSpriteSet* XSpriteSetInstance::GetSpriteSet() const
{
    return m_pSpriteShape ? QelDynamicCast<XSpriteSet>(static_cast<XContainer*>(m_pSpriteShape->GetGeometry())) : nullptr;
}

XPsTexFont* XSpriteSetInstance::GetFont() const
{
    return m_pSpriteShape ? QelDynamicCast<XPsTexFont>(static_cast<XContainer*>(m_pSpriteShape->GetShader())) : nullptr;
}

HRESULT XSpriteSetInstance::Initialise(IXBaseResourceDescriptor* pDescriptor, const XString& layers, bool bUserFlag)
{
    const HRESULT hr = XGraphBasedInstance::Initialise(pDescriptor, layers, bUserFlag);
    if (XFAILED(hr)) return hr;
    QELASSERT(pDescriptor != nullptr);
    QELASSERT(pDescriptor && pDescriptor->GetType() == kRDT_SpriteSet);
    QELASSERT(pDescriptor && pDescriptor->IsLoaded());
    // An unloaded descriptor is refused because its shape, needed for the copy below, is dropped
    // by Unload.
    if (!pDescriptor || pDescriptor->GetType() != kRDT_SpriteSet || !pDescriptor->IsLoaded()) return E_FAIL;
    auto* pDesc = static_cast<XSpriteSetDescriptor*>(static_cast<XBaseResourceDescriptor*>(pDescriptor));

    m_pGraphRoot = XRmObjects::Create<XGroup>();
    QelPtr<XTransform> pTransform = XRmObjects::Create<XTransform>();
    QELASSERT(pDesc->GetShape() != nullptr);
    m_pSpriteShape = XRmObjects::Copy<XShape>(pDesc->GetShape());
    QelPtr<XSpriteSet> pGeometry;
    if (m_pSpriteShape) {
        // Only the class of the geometry found on the copied shape is used: a new set of the same
        // kind replaces it below, and its sprites are not taken over. Geometry of neither special
        // kind leads to a plain XSpriteSet.
        XContainer* pShared = m_pSpriteShape->GetGeometry();
        if (QelDynamicCast<XBillboardSpriteSet>(pShared)) pGeometry = XRmObjects::Create<XBillboardSpriteSet>();
        else if (QelDynamicCast<XPlaneAlignedSpriteSet>(pShared)) pGeometry = XRmObjects::Create<XPlaneAlignedSpriteSet>();
        else pGeometry = XRmObjects::Create<XSpriteSet>();
    }
    auto* pSharedFont = m_pSpriteShape ? QelDynamicCast<XPsTexFont>(static_cast<XContainer*>(m_pSpriteShape->GetShader())) : nullptr;
    QelPtr<XPsTexFont> pFont = XRmObjects::Copy<XPsTexFont>(pSharedFont);
    // The parts are checked together before they are joined, and a failure clears both members, so
    // neither a root nor a shape is left behind.
    if (!m_pGraphRoot || !pTransform || !m_pSpriteShape || !pGeometry || !pFont) {
        m_pSpriteShape = nullptr;
        m_pGraphRoot = nullptr;
        return E_FAIL;
    }
    // The frame table becomes the instance's own.
    const uint32_t uFrames = std::min(pSharedFont->GetCharCoordCount(), pSharedFont->GetCharSizeCount());
    XCoord2f* pCoords = pFont->EditCharCoords(uFrames);
    XVector2f* pSizes = pFont->EditCharSizes(uFrames);
    std::copy_n(pSharedFont->GetCharCoords(), uFrames, pCoords);
    std::copy_n(pSharedFont->GetCharSizes(), uFrames, pSizes);

    m_pGraphRoot->SetCore(pTransform);
    m_pSpriteShape->SetGeometry(pGeometry);
    m_pSpriteShape->SetShader(pFont);
    m_pGraphRoot->AppendChild(m_pSpriteShape);
    // Placing comes last, when the root already has its transform and the finished shape.
    return PlaceGraph();
}

// The graph is recycled while the descriptor is still at hand; the descriptor then passes the
// instance back to its pool.
void XSpriteSetInstance::Recycle()
{
    RecycleGraph();
    if (m_pDescriptor) m_pDescriptor->ReleaseInstance(this);
    m_pSpriteShape = nullptr;
}

// ---- Sizes ---------------------------------------------------------------------------------------

HRESULT XSpriteSetInstance::SetSpriteCount(uint32_t uCount)
{
    XSpriteSet* pSet = GetSpriteSet();
    if (!pSet) return E_FAIL;
    if (uCount == pSet->GetSpriteCount()) return S_OK;
    // Frames, positions and enables always get one entry per sprite and are filled below. The
    // three arrays emptied after them are optional and come back through their Get or Read
    // accessors.
    uint8_t* pFrames = pSet->EditFrameNumbers(uCount);
    XCoord3f* pPositions = pSet->EditPositions(uCount);
    uint8_t* pEnables = pSet->EditEnables(uCount);
    pSet->EditRotations(0);
    pSet->EditSizes(0);
    pSet->EditColors(0);
    for (uint32_t i = 0; i < uCount; ++i) {
        pFrames[i] = 0;
        pPositions[i] = {0.0f, 0.0f, 0.0f};
        pEnables[i] = 1;
    }
    // Only the skip bit changes: flags 0x03 become 0x07 at count 0, and return to 0x03 once there
    // are sprites. Without this, a set emptied once would stay hidden after being filled again.
    const uint8_t uFlags = pSet->GetFlags();
    pSet->SetFlags(static_cast<uint8_t>(uCount ? uFlags & ~kSkipFlag : uFlags | kSkipFlag));
    return S_OK;
}

// Offsets and sizes are resized together so that one frame number serves both. Numbers already
// given to sprites are not adjusted: after shrinking from 10 frames to 4, a sprite on frame 7
// still says 7, and the caller has to change it. Frame numbers are bytes, so sprites can reach
// only frames 0 to 255.
HRESULT XSpriteSetInstance::SetFrameCount(uint32_t uCount)
{
    XPsTexFont* pFont = GetFont();
    if (!pFont) return E_FAIL;
    pFont->EditCharCoords(uCount);
    pFont->EditCharSizes(uCount);
    return S_OK;
}

uint32_t XSpriteSetInstance::GetSpriteCount() const
{
    const XSpriteSet* pSet = GetSpriteSet();
    return pSet ? pSet->GetSpriteCount() : 0;
}

uint32_t XSpriteSetInstance::GetFrameCount() const
{
    const XPsTexFont* pFont = GetFont();
    return pFont ? pFont->GetCharCoordCount() : 0;
}

// ---- Writing access ------------------------------------------------------------------------------

XCoord3f* XSpriteSetInstance::GetPositions()
{
    XSpriteSet* pSet = GetSpriteSet();
    // Editing at the current count asks for write access without changing the length.
    return pSet ? pSet->EditPositions(pSet->GetPositionCount()) : nullptr;
}

uint8_t* XSpriteSetInstance::GetEnables()
{
    XSpriteSet* pSet = GetSpriteSet();
    return pSet ? pSet->EditEnables(pSet->GetEnableCount()) : nullptr;
}

uint8_t* XSpriteSetInstance::GetFrameNumbers()
{
    XSpriteSet* pSet = GetSpriteSet();
    return pSet ? pSet->EditFrameNumbers(pSet->GetSpriteCount()) : nullptr;
}

// An empty array is sized by the enable count, which SetSpriteCount keeps equal to the sprite
// count: 5 sprites without rotations get 5 entries. The caller must then write all of them,
// because ReadRotations fills in defaults only while the array is still empty.
float* XSpriteSetInstance::GetRotations()
{
    XSpriteSet* pSet = GetSpriteSet();
    if (!pSet || pSet->GetSpriteCount() == 0) return nullptr;
    const uint32_t uCount = pSet->GetRotationCount();
    return pSet->EditRotations(uCount ? uCount : pSet->GetEnableCount());
}

XVector2f* XSpriteSetInstance::GetSizes()
{
    XSpriteSet* pSet = GetSpriteSet();
    if (!pSet || pSet->GetSpriteCount() == 0) return nullptr;
    const uint32_t uCount = pSet->GetSizeCount();
    // As with rotations, sizing here without writing rules out the later default of (1, 1).
    return pSet->EditSizes(uCount ? uCount : pSet->GetEnableCount());
}

XColor4ub* XSpriteSetInstance::GetColours()
{
    XSpriteSet* pSet = GetSpriteSet();
    if (!pSet || pSet->GetSpriteCount() == 0) return nullptr;
    const uint32_t uCount = pSet->GetColorCount();
    return pSet->EditColors(uCount ? uCount : pSet->GetEnableCount());
}

// Frame offsets belong to the font and are indexed by frame number, not by sprite.
XCoord2f* XSpriteSetInstance::GetFrameOffsets()
{
    XPsTexFont* pFont = GetFont();
    return pFont ? pFont->EditCharCoords(pFont->GetCharCoordCount()) : nullptr;
}

XVector2f* XSpriteSetInstance::GetFrameSizes()
{
    XPsTexFont* pFont = GetFont();
    return pFont ? pFont->EditCharSizes(pFont->GetCharSizeCount()) : nullptr;
}

// ---- Reading access ------------------------------------------------------------------------------

const XCoord3f* XSpriteSetInstance::ReadPositions() const
{
    const XSpriteSet* pSet = GetSpriteSet();
    return pSet ? pSet->GetPositions() : nullptr;
}

const uint8_t* XSpriteSetInstance::ReadEnables() const
{
    const XSpriteSet* pSet = GetSpriteSet();
    return pSet ? pSet->GetEnables() : nullptr;
}

const uint8_t* XSpriteSetInstance::ReadFrameNumbers() const
{
    const XSpriteSet* pSet = GetSpriteSet();
    return pSet ? pSet->GetFrameNumbers() : nullptr;
}

const XCoord2f* XSpriteSetInstance::ReadFrameOffsets() const
{
    const XPsTexFont* pFont = GetFont();
    return pFont ? pFont->GetCharCoords() : nullptr;
}

const XVector2f* XSpriteSetInstance::ReadFrameSizes() const
{
    const XPsTexFont* pFont = GetFont();
    return pFont ? pFont->GetCharSizes() : nullptr;
}

// Not const, unlike the readers above, because the first read of an empty array creates and fills
// it. Later reads find a count other than zero and leave the values alone.
const float* XSpriteSetInstance::ReadRotations()
{
    XSpriteSet* pSet = GetSpriteSet();
    if (!pSet || pSet->GetSpriteCount() == 0) return nullptr;
    if (pSet->GetRotationCount() == 0) std::fill_n(pSet->EditRotations(pSet->GetSpriteCount()), pSet->GetSpriteCount(), 0.0f);
    return pSet->GetRotations();
}

const XVector2f* XSpriteSetInstance::ReadSizes()
{
    XSpriteSet* pSet = GetSpriteSet();
    if (!pSet || pSet->GetSpriteCount() == 0) return nullptr;
    // The default covers the whole array at once; sizes that exist already are returned as they
    // are.
    if (pSet->GetSizeCount() == 0)
        std::fill_n(pSet->EditSizes(pSet->GetSpriteCount()), pSet->GetSpriteCount(), XVector2f{1.0f, 1.0f});
    return pSet->GetSizes();
}

const XColor4ub* XSpriteSetInstance::ReadColours()
{
    XSpriteSet* pSet = GetSpriteSet();
    if (!pSet || pSet->GetSpriteCount() == 0) return nullptr;
    if (pSet->GetColorCount() == 0)
        std::fill_n(pSet->EditColors(pSet->GetSpriteCount()), pSet->GetSpriteCount(), XColor4ub{1, 1, 1, 1});
    return pSet->GetColors();
}

// ---- Plane axes and texture ----------------------------------------------------------------------

HRESULT XSpriteSetInstance::SetPlaneAxes(const XVector3f& xAxis, const XVector3f& yAxis)
{
    // Initialise settled the kind of set from the descriptor's geometry, so an instance either
    // accepts axes for its whole placed life or refuses them each time.
    auto* pSet = XRmObjects::CheckedCast<XPlaneAlignedSpriteSet>(GetSpriteSet());
    if (!pSet) return E_FAIL;
    pSet->SetPlaneXAxis(xAxis);
    pSet->SetPlaneYAxis(yAxis);
    return S_OK;
}

// Replaces the X axis alone; the Y axis keeps its last value, so turning the plane in two calls
// passes through a mixed pair.
HRESULT XSpriteSetInstance::SetPlaneXAxis(const XVector3f& xAxis)
{
    auto* pSet = XRmObjects::CheckedCast<XPlaneAlignedSpriteSet>(GetSpriteSet());
    if (!pSet) return E_FAIL;
    pSet->SetPlaneXAxis(xAxis);
    return S_OK;
}

HRESULT XSpriteSetInstance::SetPlaneYAxis(const XVector3f& yAxis)
{
    auto* pSet = XRmObjects::CheckedCast<XPlaneAlignedSpriteSet>(GetSpriteSet());
    if (!pSet) return E_FAIL;
    pSet->SetPlaneYAxis(yAxis);
    return S_OK;
}

XOglTextureMap* XSpriteSetInstance::GetTextureMap() const
{
    QELASSERT(m_pSpriteShape != nullptr);
    const XPsTexFont* pFont = GetFont();
    const uint32_t nNumTextures = pFont ? pFont->GetTextureCount() : 0;
    QELASSERT(nNumTextures > 0);
    // A count of zero stands for a missing font as well as a font without textures, so pFont is
    // not null past this line.
    if (nNumTextures == 0) return nullptr;
    XPsTextureReference* pReference = pFont->GetTexture(0);
    return pReference ? XRmObjects::CheckedCast<XOglTextureMap>(pReference->GetTextureMap()) : nullptr;
}

// Follows the first texture only, and answers null when the font, its reference or a map of the
// OpenGL class is missing.
XImage* XSpriteSetInstance::GetTexture() const
{
    XOglTextureMap* pMap = GetTextureMap();
    return pMap ? pMap->GetTexture() : nullptr;
}
