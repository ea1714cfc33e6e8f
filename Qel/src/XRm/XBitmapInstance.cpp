/*
 * Ties one placed bitmap to one entry of the sprite set that its descriptor shares among the
 * instances of a layer. Initialise claims a free flag in the layer's flag list and uses its number
 * as the index into the set's parallel arrays. From then on the Apply and Set methods write
 * straight into those arrays at that index, each checking first that its array reaches it. Recycle
 * switches the sprite off, frees the flag for the next instance and forgets the shape. The
 * descriptor must be loaded before Initialise.
 */
#include "XRm/XBitmapInstance.h"

#include "XRm/SceneScript.h"
#include "XRm/XBitmapDescriptor.h"
#include "XRm/XGraphicalResourceManager.h"

#include "XS/XShape.h"
#include "XS/XSpriteSets.h"
#include "XS/XTextureMap.h"

#include "XBase/QelAssert.h"

#include <cmath>
#include <cstring>

QEL_IMPLEMENT_CLASS_EX(XBitmapInstance, "XBitmapInstance", XResourceInstance, nullptr, 0, nullptr, nullptr);

namespace {

constexpr uint8_t kBitmapSetSkipped = 4;
constexpr float kBitmapPi = 3.14159274f;

bool SameColour(const XColor4ub& a, const XColor4ub& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

// Counts live objects together with the destructor. An entry is claimed only in Initialise.
XBitmapInstance::XBitmapInstance()
{
    ++c_uObjectCount;
}

XBitmapInstance::~XBitmapInstance()
{
    // The destructor frees no entry, so an instance still in use here would leave its flag set and
    // its sprite enabled.
    QELASSERT(!IsUsed());
    --c_uObjectCount;
    m_pSpriteShape = nullptr;
}

// The type check guards the downcast, because a static cast would accept any kind of descriptor.
// Callers must handle null.
XBitmapDescriptor* XBitmapInstance::GetBitmapDescriptor() const
{
    return m_pDescriptor && m_pDescriptor->GetType() == kRDT_Bitmap
               ? static_cast<XBitmapDescriptor*>(static_cast<XBaseResourceDescriptor*>(m_pDescriptor))
               : nullptr;
}

uint8_t XBitmapInstance::GetSectionId()
{
    QELASSERT(m_pDescriptor != nullptr);
    return m_pDescriptor ? m_pDescriptor->GetSectionId() : 0;
}

XSpriteSet* XBitmapInstance::GetSpriteSet() const
{
    XContainer* pGeometry = m_pSpriteShape ? m_pSpriteShape->GetGeometry() : nullptr;
    XSpriteSet* pSpriteSet = QelDynamicCast<XSpriteSet>(pGeometry);
    // Geometry of another class is reported and answered with null. A missing shape or geometry
    // gives null without a report.
    if (pGeometry && !pSpriteSet) QelAssertFailed(__FILE__, __LINE__, "pSpriteSet->GetClass()->IsKindOf( (&XSpriteSet::c_class) )");
    return pSpriteSet;
}

XSpriteSet* XBitmapInstance::EntrySet(uint32_t uCount) const
{
    if (!HasEntry()) return nullptr;
    XSpriteSet* pSet = GetSpriteSet();
    // The count must exceed the index: entry 3 needs an array of at least 4.
    QELASSERT(uCount > m_uSpriteIndex);
    return pSet && uCount > m_uSpriteIndex ? pSet : nullptr;
}

// ---- Set-up --------------------------------------------------------------------------------------

HRESULT XBitmapInstance::Initialise(IXBaseResourceDescriptor* pDescriptor, const XString& layers, bool bUserFlag)
{
    XResourceInstance::Initialise(pDescriptor, layers, bUserFlag);
    QELASSERT(pDescriptor != nullptr);
    QELASSERT(pDescriptor && pDescriptor->GetType() == kRDT_Bitmap);
    QELASSERT(pDescriptor && pDescriptor->IsLoaded());
    // Resetting to the entry-less state first means that every early return below leaves an
    // instance whose writes are skipped.
    m_uSpriteIndex = kNoEntry;
    m_iLayerIndex = -1;
    m_pSpriteShape = nullptr;
    XBitmapDescriptor* pDesc = GetBitmapDescriptor();
    if (!pDesc || !pDesc->IsLoaded()) return E_FAIL;

    XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr();
    SceneScript* pScript = pManager ? pManager->GetSceneScript() : nullptr;
    const int32_t iLayer = pScript ? pScript->FindLayerIndex(layers.CStr()) : -1;
    XBitmapDescriptor::LayerData* pData = iLayer >= 0 ? pDesc->AcquireLayer(iLayer) : nullptr;
    if (!pData) return E_FAIL;
    m_iLayerIndex = iLayer;
    m_pSpriteShape = pData->pSpriteShape;
    XSpriteSet* pSet = GetSpriteSet();
    QELASSERT(pSet != nullptr);
    if (!pSet) {
        m_pSpriteShape = nullptr;
        m_iLayerIndex = -1;
        return E_FAIL;
    }

    FlagList& slots = pData->slots;
    uint32_t uIndex = FlagList::kNotFound;
    // The lowest free entry is reused before the list grows. With flags 1,0,1 the index is 1; with
    // 1,1,1 it is 3 and the list grows to 4.
    if (!slots.FindFirst(false, &uIndex) || uIndex == FlagList::kNotFound) {
        uIndex = slots.GetNumFlags();
        slots.Resize(uIndex + 1);
    }
    // 0xFFFF is kNoEntry, so 0xFFFE is the highest index an entry can have.
    QELASSERT(uIndex <= 0xFFFE);
    if (uIndex > 0xFFFE) {
        m_pSpriteShape = nullptr;
        m_iLayerIndex = -1;
        return E_FAIL;
    }
    slots.Set(uIndex, true);

    // Every array of the set keeps one entry per flag; a new entry grows them all.
    const uint32_t uCount = std::max(pSet->GetSpriteCount(), uIndex + 1);
    uint8_t* pFrames = pSet->EditFrameNumbers(uCount);
    XCoord3f* pPositions = pSet->EditPositions(uCount);
    uint8_t* pEnables = pSet->EditEnables(uCount);
    XVector2f* pSizes = pSet->EditSizes(uCount);
    // Rotations and colours are optional arrays that stay empty until an instance first needs
    // them. Once present they must grow with the others, and a reused entry must lose its former
    // owner's values.
    if (pSet->GetRotationCount() != 0) pSet->EditRotations(uCount)[uIndex] = 0.0f;
    if (pSet->GetColorCount() != 0) pSet->EditColors(uCount)[uIndex] = {255, 255, 255, 255};
    pFrames[uIndex] = 0;
    pPositions[uIndex] = {0.0f, 0.0f, 0.0f};
    pEnables[uIndex] = 1;
    // Sizes are half extents: a 64 by 32 frame gives 32 and 16.
    pSizes[uIndex] = {pDesc->GetFrameWidth() * 0.5f, pDesc->GetFrameHeight() * 0.5f};
    // Undoes the flag that Recycle sets when the layer's last entry is freed.
    pSet->SetFlags(static_cast<uint8_t>(pSet->GetFlags() & ~kBitmapSetSkipped));

    m_Scale = {pSizes[uIndex].x, pSizes[uIndex].y, 0.0f};
    m_Position = {0.0f, 0.0f, 0.0f};
    m_Rotation = {0.0f, 0.0f, 0.0f};
    m_uFlags |= kFlagVisible;
    m_uSpriteIndex = static_cast<uint16_t>(uIndex);
    m_Colour = {255, 255, 255, 255};
    m_uFrame = 0;
    m_pParent = nullptr;
    return S_OK;
}

// The layer data and the set are looked up while the layer index and shape are still held, since
// both lookups depend on them. The sprite is disabled before its flag is freed, so a free entry is
// not left enabled.
void XBitmapInstance::Recycle()
{
    RecycleBase();
    XBitmapDescriptor* pDesc = GetBitmapDescriptor();
    XBitmapDescriptor::LayerData* pData = pDesc ? pDesc->GetLayer(m_iLayerIndex) : nullptr;
    if (XSpriteSet* pSet = EntrySet(GetSpriteSet() ? GetSpriteSet()->GetEnableCount() : 0))
        pSet->EditEnables(pSet->GetEnableCount())[m_uSpriteIndex] = 0;
    XSpriteSet* pSet = GetSpriteSet();
    if (pData && HasEntry()) pData->slots.Set(m_uSpriteIndex, false);
    m_pSpriteShape = nullptr;
    m_uSpriteIndex = kNoEntry;
    if (m_pDescriptor) m_pDescriptor->ReleaseInstance(this);
    if (pData && pSet && pData->slots.IsEmpty())
        pSet->SetFlags(static_cast<uint8_t>(pSet->GetFlags() | kBitmapSetSkipped));
    m_iLayerIndex = -1;
}

// ---- Writes into the entry -----------------------------------------------------------------------

HRESULT XBitmapInstance::ApplyPosition(const XVector3f& position)
{
    // Without an entry the call succeeds and does nothing; with an entry that the array does not
    // reach it fails. ApplyScale and ApplyVisible answer the same way.
    XSpriteSet* pSet = HasEntry() ? EntrySet(GetSpriteSet() ? GetSpriteSet()->GetPositionCount() : 0) : nullptr;
    if (!pSet) return HasEntry() ? E_FAIL : S_OK;
    pSet->EditPositions(pSet->GetPositionCount())[m_uSpriteIndex] = {position.x, position.y, position.z};
    return S_OK;
}

HRESULT XBitmapInstance::ApplyRotation(const XVector3f& rotation)
{
    if (!HasEntry()) return S_OK;
    XSpriteSet* pSet = GetSpriteSet();
    if (!pSet) return E_FAIL;
    // The first rotation in a layer creates the array for all sprites of the set. The others get 0
    // so that they keep their unrotated look.
    if (pSet->GetRotationCount() == 0) {
        const uint32_t uCount = pSet->GetPositionCount();
        float* pRotations = pSet->EditRotations(uCount);
        for (uint32_t i = 0; i < uCount; ++i) pRotations[i] = 0.0f;
    }
    if (!EntrySet(pSet->GetRotationCount())) return E_FAIL;
    pSet->EditRotations(pSet->GetRotationCount())[m_uSpriteIndex] = rotation.z;
    return S_OK;
}

HRESULT XBitmapInstance::ApplyScale(const XVector3f& scale)
{
    XSpriteSet* pSet = HasEntry() ? EntrySet(GetSpriteSet() ? GetSpriteSet()->GetSizeCount() : 0) : nullptr;
    if (!pSet) return HasEntry() ? E_FAIL : S_OK;
    pSet->EditSizes(pSet->GetSizeCount())[m_uSpriteIndex] = {scale.x, scale.y};
    return S_OK;
}

HRESULT XBitmapInstance::ApplyVisible(bool)
{
    XSpriteSet* pSet = HasEntry() ? EntrySet(GetSpriteSet() ? GetSpriteSet()->GetEnableCount() : 0) : nullptr;
    if (!pSet) return HasEntry() ? E_FAIL : S_OK;
    // The state comes from m_uFlags and not from the argument, so kFlagVisible must be up to date
    // before this call.
    pSet->EditEnables(pSet->GetEnableCount())[m_uSpriteIndex] = (m_uFlags & kFlagVisible) ? 1 : 0;
    return S_OK;
}

HRESULT XBitmapInstance::ApplyMatrix(const XMatrix43f& matrix)
{
    const float* u = matrix.m[0];
    const float* v = matrix.m[1];
    // The sign of this 2-D cross product tells whether the second row lies counter-clockwise of
    // the first; if not, the height is negated below.
    const float c = u[0] * v[1] - v[0] * u[1];
    float a = 0.0f;
    if (u[0] != 0.0f) {
        // atan covers only the right half plane, so a negative x needs half a turn more: (-1, 0)
        // gives pi. A zero x is handled apart to avoid the division. For rows (0,2,0) and (-3,0,0)
        // the angle is pi/2, the cross product 6 and the scale (2, 3); with (3,0,0) as second row
        // it is -6 and the scale (2, -3).
        a = std::atan(u[1] / u[0]);
        if (u[0] < 0.0f) a += kBitmapPi;
    } else if (u[1] > 0.0f) {
        a = kBitmapPi * 0.5f;
    } else if (u[1] < 0.0f) {
        a = -kBitmapPi * 0.5f;
    } else {
        ApplyScale({0.0f, 0.0f, 0.0f});
        return S_OK;
    }
    HRESULT hr = ApplyRotation({0.0f, 0.0f, -a});
    if (XFAILED(hr)) return hr;
    hr = ApplyPosition({matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]});
    if (XFAILED(hr)) return hr;
    const float fLengthU = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    const float fLengthV = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return ApplyScale({fLengthU, c > 0.0f ? fLengthV : -fLengthV, 0.0f});
}

HRESULT XBitmapInstance::SetColour(const XColor4ub& colour)
{
    // A new instance is white already, so setting white does not create the colour array.
    if (SameColour(colour, m_Colour)) return S_OK;
    m_Colour = colour;
    XSpriteSet* pSet = HasEntry() ? GetSpriteSet() : nullptr;
    if (!pSet) return S_OK;
    // The first other colour creates the array, filled with white so that the neighbouring sprites
    // do not change.
    if (pSet->GetColorCount() == 0) {
        const uint32_t uCount = pSet->GetPositionCount();
        XColor4ub* pColours = pSet->EditColors(uCount);
        for (uint32_t i = 0; i < uCount; ++i) pColours[i] = {255, 255, 255, 255};
    }
    if (EntrySet(pSet->GetColorCount())) pSet->EditColors(pSet->GetColorCount())[m_uSpriteIndex] = colour;
    return S_OK;
}

HRESULT XBitmapInstance::SetFrame(const uint8_t& uFrame)
{
    if (uFrame == m_uFrame) return S_OK;
    // The frame is remembered even when there is no entry to write to. It is not compared with the
    // descriptor's frame count.
    m_uFrame = uFrame;
    XSpriteSet* pSet = HasEntry() ? EntrySet(GetSpriteSet() ? GetSpriteSet()->GetSpriteCount() : 0) : nullptr;
    if (pSet) pSet->EditFrameNumbers(pSet->GetSpriteCount())[m_uSpriteIndex] = uFrame;
    return S_OK;
}

XOglTextureMap* XBitmapInstance::GetTextureMap() const
{
    QELASSERT(m_pSpriteShape != nullptr);
    XBitmapDescriptor* pDesc = GetBitmapDescriptor();
    return pDesc ? pDesc->GetTextureMap() : nullptr;
}

XImage* XBitmapInstance::GetTexture() const
{
    XOglTextureMap* pMap = GetTextureMap();
    return pMap ? pMap->GetTexture() : nullptr;
}
