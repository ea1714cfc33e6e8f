/*
 * Adapts the textures of a graph to a target: filters and anisotropy on stages, then colour key,
 * size, pixel format and byte layout on images, and mip chains on maps. The setters change only
 * the action's own state, which the node methods registered at the end read during the walk, so
 * settings belong before Apply. For a map, the stage values are adjusted first, then its texture
 * is dispatched, then the mip action runs on the map, each step meeting the results of the one
 * before. Flags on the image keep the target-specific layout steps from being repeated.
 */
#include "XS/XCustomizeTexturesAction.h"

#include "XS/ImageFormatConverter.h"
#include "XS/XCalculateMipMapsAction.h"
#include "XS/XPalette.h"
#include "XS/XTextureMap.h"

#include "XBase/ComponentRegistry.h"
#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <vector>

XACTION_IMPLEMENT_CLASS(XCustomizeTexturesAction, XAction, &CLSID_XCustomizeTexturesAction);

namespace {

// One row of the table from which SetSupportedFormats derives the image format map.
struct FormatPreferences
{
    // Also the index of the map entry that the row fills.
    uint32_t eSource;
    // Best choice first. The list does not own its elements; they last because the rows are
    // initialised in place in a namespace-scope array, so do not assign a temporary list to it.
    std::initializer_list<uint32_t> preferences;
};

// The order inside a row decides the result, the order of the rows does not, since each source has
// one row. Sources without a row keep their map entry. An empty list means the format stands for
// itself or has no target.
const FormatPreferences kFormatPreferences[] = {
    {kImageFormat_R8G8B8,
     {kImageFormat_NgcRGBA8, kImageFormat_X8R8G8B8, kImageFormat_A8R8G8B8, kImageFormat_R5G6B5, kImageFormat_NgcR5G6B5,
      kImageFormat_A1R5G5B5, kImageFormat_NgcCI12A4, kImageFormat_NgcCI8, kImageFormat_NgcCI4, kImageFormat_P8,
      kImageFormat_P4}},
    {kImageFormat_A8R8G8B8,
     {kImageFormat_NgcRGBA8, kImageFormat_NgcRGB5A3, kImageFormat_A1R5G5B5, kImageFormat_NgcCI12A4, kImageFormat_NgcCI8,
      kImageFormat_NgcCI4, kImageFormat_P8, kImageFormat_P4}},
    {kImageFormat_X8R8G8B8,
     {kImageFormat_R8G8B8, kImageFormat_A8R8G8B8, kImageFormat_NgcRGBA8, kImageFormat_NgcR5G6B5, kImageFormat_R5G6B5,
      kImageFormat_NgcRGB5A3, kImageFormat_A1R5G5B5, kImageFormat_NgcCI12A4, kImageFormat_NgcCI8, kImageFormat_NgcCI4,
      kImageFormat_P8, kImageFormat_P4}},
    {kImageFormat_X1R5G5B5,
     {kImageFormat_NgcR5G6B5, kImageFormat_R5G6B5, kImageFormat_NgcRGB5A3, kImageFormat_A1R5G5B5, kImageFormat_NgcRGBA8,
      kImageFormat_X8R8G8B8, kImageFormat_NgcCI12A4, kImageFormat_NgcCI8, kImageFormat_NgcCI4, kImageFormat_P8,
      kImageFormat_P4}},
    {kImageFormat_A1R5G5B5,
     {kImageFormat_NgcRGB5A3, kImageFormat_NgcRGBA8, kImageFormat_A8R8G8B8, kImageFormat_NgcCI12A4, kImageFormat_NgcCI8,
      kImageFormat_NgcCI4, kImageFormat_P8, kImageFormat_P4}},
    {kImageFormat_R5G6B5,
     {kImageFormat_NgcR5G6B5, kImageFormat_NgcRGBA8, kImageFormat_NgcRGB5A3, kImageFormat_A1R5G5B5,
      kImageFormat_X8R8G8B8, kImageFormat_NgcCI12A4, kImageFormat_NgcCI8, kImageFormat_NgcCI4, kImageFormat_P8,
      kImageFormat_P4}},
    {kImageFormat_A8, {kImageFormat_P2P8}},
    {kImageFormat_P8,
     {kImageFormat_P2P8, kImageFormat_NgcIndirect, kImageFormat_NgcCI8, kImageFormat_NgcCI12A4, kImageFormat_NgcCI4,
      kImageFormat_P4, kImageFormat_NgcRGBA8, kImageFormat_A8R8G8B8, kImageFormat_NgcR5G6B5, kImageFormat_NgcRGB5A3,
      kImageFormat_A1R5G5B5}},
    {kImageFormat_P4,
     {kImageFormat_NgcCI8, kImageFormat_NgcCI12A4, kImageFormat_NgcCI4, kImageFormat_P8, kImageFormat_NgcRGBA8,
      kImageFormat_A8R8G8B8, kImageFormat_NgcR5G6B5, kImageFormat_NgcRGB5A3, kImageFormat_A1R5G5B5}},
    {kImageFormat_DXT1, {kImageFormat_NgcCMPR}},
    {kImageFormat_DXT3, {}},
    {kImageFormat_DXT5, {}},
};

// AdjustImage leaves images of these formats entirely alone.
bool IsCustomizeDxt(uint32_t eFormat)
{
    return eFormat == kImageFormat_DXT1 || eFormat == kImageFormat_DXT3 || eFormat == kImageFormat_DXT5;
}

// floor(a x 128 / 255).
uint8_t HalveAlpha(uint8_t uAlpha)
{
    // 255 becomes 128, 128 becomes 64 and 1 becomes 0. A second pass would halve again, so callers
    // must run it once per image.
    return static_cast<uint8_t>(uint32_t{uAlpha} * 128 / 255);
}

// Stores eTo at eFrom of a map of nSize entries; a source beyond it is reported with pszCheck.
HRESULT SetMapEntry(uint32_t* pMap, uint32_t nSize, uint32_t eFrom, uint32_t eTo, const char* pszCheck, int nLine)
{
    // Only the source is checked, as it is the index; eTo is stored as given. nLine comes from the
    // calling setter, so the report points there.
    if (eFrom >= nSize) {
        QelAssertFailed(__FILE__, nLine, pszCheck);
        return E_INVALIDARG;
    }
    pMap[eFrom] = eTo;
    return S_OK;
}

uint32_t GetMapEntry(const uint32_t* pMap, uint32_t nSize, uint32_t eFrom)
{
    // A source out of range reads as nSize, the same answer as for an entry that holds nSize, such
    // as a format without a target.
    return eFrom < nSize ? pMap[eFrom] : nSize;
}

uint32_t RemapFilter(const uint32_t* pMap, uint32_t eFilter)
{
    // A filter outside the map passes through unchanged, unlike in GetMapEntry, because the result
    // goes straight back into the stage.
    return eFilter < kFilterMode_Count ? pMap[eFilter] : eFilter;
}

// Target 3: the alpha of every pixel of every level halved.
void HalveImageAlpha(XImage* pImage)
{
    // This first call is made only for the size in bytes, which bounds the loop.
    uint32_t nBytes = 0;
    pImage->GetData(&nBytes);
    uint8_t* pData = pImage->GetWritableData();
    // Four bytes per pixel with alpha in the last one: 16 bytes give offsets 3, 7, 11 and 15. The
    // caller has to make sure of the format.
    for (uint32_t n = 3; n < nBytes; n += 4) pData[n] = HalveAlpha(pData[n]);
}

// Target 3: entry bytes (b0, b1, b2, a) become (b2, b1, b0, a halved); in a palette of 256
// entries, entry i moves to the index with bits 3 and 4 of i exchanged.
void RearrangeTarget3Palette(XPalette* pPalette)
{
    uint32_t nBytes = 0;
    const uint8_t* pEntries = pPalette->GetData(&nBytes);
    const uint32_t nEntries = nBytes / 4;
    // A copy is needed because entries trade places: writing entry 8 to index 16 would destroy
    // entry 16 before it is read.
    const std::vector<uint8_t> old(pEntries, pEntries + nBytes);
    uint8_t* pOut = pPalette->EditData(nBytes);
    for (uint32_t i = 0; i < nEntries; ++i) {
        const uint32_t nBit3 = (i >> 3) & 1, nBit4 = (i >> 4) & 1;
        // Index 8 goes to 16, 9 to 17 and 16 to 8, while 0 to 7 and 24 to 31 stay, and the same
        // holds in each further group of 32. A palette of another size, say 16 entries, keeps its
        // order and changes only its bytes.
        const uint32_t j = nEntries == 256 ? (i & ~0x18u) | (nBit3 << 4) | (nBit4 << 3) : i;
        const uint8_t* pIn = old.data() + i * 4;
        uint8_t* pTo = pOut + j * 4;
        pTo[0] = pIn[2];
        pTo[1] = pIn[1];
        pTo[2] = pIn[0];
        pTo[3] = HalveAlpha(pIn[3]);
    }
}

// Target 9: entry bytes (b0, b1, b2, b3) become (b2, b1, b0, b3).
void SwapTarget9Palette(XPalette* pPalette)
{
    // The check only reports; the exchange below does not depend on its outcome.
    if (pPalette->GetFormat() != kPaletteFormat_R8G8B8A8)
        QelAssertFailed(__FILE__, __LINE__, "pPalette->GetFormat() == kPaletteFormat_R8G8B8A8");
    uint32_t nBytes = 0;
    pPalette->GetData(&nBytes);
    uint8_t* pEntries = pPalette->EditData(nBytes);
    // (10, 20, 30, 40) becomes (30, 20, 10, 40). A second run would restore the old order, hence
    // the flag in AdjustImage. The bound n + 3 leaves out an incomplete last entry.
    for (uint32_t n = 0; n + 3 < nBytes; n += 4) std::swap(pEntries[n], pEntries[n + 2]);
}

// Target 9: level 0, as rows of Width bytes, cut per band of 8 rows into tiles of 16 bytes x 8
// rows written one after another from the left (a last, narrower tile keeps its width).
bool TileTarget9(XImage* pImage)
{
    const uint32_t nWidth = pImage->GetWidth(), nHeight = pImage->GetHeight();
    uint32_t nBytes = 0;
    pImage->GetData(&nBytes);
    // Multiplied in 64 bits, since 65536 x 65536 would wrap to 0 in 32 bits and pass the test.
    // False tells the caller not to mark the image as tiled.
    if (uint64_t{nWidth} * nHeight > nBytes) {
        QelAssertFailed(__FILE__, __LINE__, "nWidth * nHeight <= nBytes && \"level 0 is shorter than its rows\"");
        return false;
    }
    // No whole band: nothing moves.
    if (nWidth == 0 || nHeight < 8) return true;
    uint8_t* pData = pImage->GetWritableData();
    // Holds the untouched source of one band. With a width of 32, row 1 of the first tile lands on
    // bytes 16 to 31, which the second tile still has to read.
    std::vector<uint8_t> band(size_t{nWidth} * 8);
    // Rows after the last whole band stay in place: a height of 20 gives two bands and leaves 4
    // rows as they are.
    for (uint32_t nBand = 0; nBand < nHeight / 8; ++nBand) {
        uint8_t* pBand = pData + size_t{nBand} * band.size();
        std::memcpy(band.data(), pBand, band.size());
        uint8_t* pOut = pBand;
        // A width of 40 gives tiles of 16, 16 and 8 bytes, starting at 0, 128 and 256 and ending
        // at 320, the size of the band. With a width of 32, the byte at x 18 in row 3 moves from
        // offset 114 to 178. Up to a width of 16 there is one tile and the band comes out
        // unchanged.
        for (uint32_t x = 0; x < nWidth; x += 16) {
            const uint32_t nTileWidth = std::min(16u, nWidth - x);
            for (uint32_t r = 0; r < 8; ++r, pOut += nTileWidth)
                std::memcpy(pOut, band.data() + size_t{r} * nWidth + x, nTileWidth);
        }
    }
    return true;
}

}  // namespace

XCustomizeTexturesAction::XCustomizeTexturesAction() : QelGraphFilterActionImpl(c_class)
{
    // All maps start as the identity, so switching on conversion or remapping without setting
    // entries asks for no other format or filter.
    for (uint32_t n = 0; n < kImageFormat_Count; ++n) m_ImageFormatMap[n] = n;
    for (uint32_t n = 0; n < kPaletteFormat_Count; ++n) m_PaletteFormatMap[n] = n;
    for (uint32_t n = 0; n < kFilterMode_Count; ++n) m_MinFilterMap[n] = m_MagFilterMap[n] = m_MipFilterMap[n] = n;
}

HRESULT XCustomizeTexturesAction::BeginApply(XContainer*)
{
    // Made on the first run that needs it and then kept. An action given to SetMipAction takes
    // precedence, and returning to mode 0 later does not drop one that already exists.
    if (!m_pMipAction && m_uMipMapMode != 0)
        m_pMipAction = QelCreateInstance<IXAction>(CLSID_XCalculateMipMapsAction, IID_IXAction);
    return S_OK;
}

// ---- Settings ------------------------------------------------------------------------------------

HRESULT XCustomizeTexturesAction::SetTarget(uint32_t uTarget)
{
    // AdjustImage reacts to 3 and 9; other values add no target step.
    m_uTarget = uTarget;
    return S_OK;
}

HRESULT XCustomizeTexturesAction::SetConvertFormats(bool bConvert)
{
    // Without this switch the image format map is kept but not applied.
    m_bConvertFormats = bConvert;
    return S_OK;
}

HRESULT XCustomizeTexturesAction::SetImageFormatMap(uint32_t eFrom, uint32_t eTo)
{
    return SetMapEntry(m_ImageFormatMap, kImageFormat_Count, eFrom, eTo, "eFrom < kImageFormat_Count", __LINE__);
}

uint32_t XCustomizeTexturesAction::GetImageFormatMap(uint32_t eFrom)
{
    return GetMapEntry(m_ImageFormatMap, kImageFormat_Count, eFrom);
}

HRESULT XCustomizeTexturesAction::SetSupportedFormats(const uint32_t* pFormats, uint32_t nCount)
{
    // A null list is accepted with a count of 0. Nothing is then supported, and every source in
    // the table gets kImageFormat_Count.
    if (!pFormats && nCount != 0) {
        QelAssertFailed(__FILE__, __LINE__, "pFormats != 0 || nCount == 0");
        return E_INVALIDARG;
    }
    const auto isListed = [&](uint32_t eFormat) { return std::find(pFormats, pFormats + nCount, eFormat) != pFormats + nCount; };
    // With A8R8G8B8 and R5G6B5 supported, both map to themselves, X8R8G8B8 skips R8G8B8 and takes
    // A8R8G8B8, and DXT1 gets kImageFormat_Count. Rows overwrite earlier SetImageFormatMap
    // entries, so make manual changes after this call.
    for (const FormatPreferences& row : kFormatPreferences) {
        uint32_t eTarget = kImageFormat_Count;
        if (isListed(row.eSource)) {
            eTarget = row.eSource;
        } else {
            const auto it = std::find_if(row.preferences.begin(), row.preferences.end(), isListed);
            if (it != row.preferences.end()) eTarget = *it;
        }
        m_ImageFormatMap[row.eSource] = eTarget;
    }
    return S_OK;
}

HRESULT XCustomizeTexturesAction::SetPaletteFormatMap(uint32_t eFrom, uint32_t eTo)
{
    return SetMapEntry(m_PaletteFormatMap, kPaletteFormat_Count, eFrom, eTo, "eFrom < kPaletteFormat_Count", __LINE__);
}

uint32_t XCustomizeTexturesAction::GetPaletteFormatMap(uint32_t eFrom)
{
    return GetMapEntry(m_PaletteFormatMap, kPaletteFormat_Count, eFrom);
}

HRESULT XCustomizeTexturesAction::SetMinWidth(uint32_t nWidth)
{
    // The limits are not compared with each other here; in AllowedSize the minimum wins over a
    // smaller maximum.
    m_nMinWidth = nWidth;
    return S_OK;
}

HRESULT XCustomizeTexturesAction::SetMaxWidth(uint32_t nWidth)
{
    m_nMaxWidth = nWidth;
    return S_OK;
}

HRESULT XCustomizeTexturesAction::SetMinHeight(uint32_t nHeight)
{
    m_nMinHeight = nHeight;
    return S_OK;
}

HRESULT XCustomizeTexturesAction::SetMaxHeight(uint32_t nHeight)
{
    m_nMaxHeight = nHeight;
    return S_OK;
}

HRESULT XCustomizeTexturesAction::SetSizeRules(uint32_t uFlags)
{
    // Bit 1 asks for squares and bit 2 for powers of two. They count only while resizing is
    // switched on.
    m_uSizeRules = uFlags;
    return S_OK;
}

HRESULT XCustomizeTexturesAction::SetResize(bool bResize)
{
    // Also governs the width and height limits, which have no switch of their own.
    m_bResize = bResize;
    return S_OK;
}

HRESULT XCustomizeTexturesAction::SetRoundingMode(uint32_t uMode)
{
    // Read only by PowerOfTwo, so it has no effect unless bit 2 of the size rules is set.
    m_uRoundingMode = uMode;
    return S_OK;
}

HRESULT XCustomizeTexturesAction::SetCalculateMipMaps(bool bCalculate)
{
    m_bCalculateMipMaps = bCalculate;
    return S_OK;
}

HRESULT XCustomizeTexturesAction::SetMipMapMode(uint32_t uMode)
{
    // BeginApply only asks whether this is 0.
    m_uMipMapMode = uMode;
    return S_OK;
}

HRESULT XCustomizeTexturesAction::SetMipAction(IXAction* pAction)
{
    // Replaces the action in use. After null, the next BeginApply makes a new one if the mode is
    // not 0.
    m_pMipAction = pAction;
    return S_OK;
}

HRESULT XCustomizeTexturesAction::SetColorKeyEnabled(bool bEnabled)
{
    m_bColorKey = bEnabled;
    return S_OK;
}

HRESULT XCustomizeTexturesAction::SetColorKey(const XColor4f& key)
{
    m_colorKey = key;
    return S_OK;
}

HRESULT XCustomizeTexturesAction::SetFilterRemap(bool bRemap)
{
    // One switch for the three filter maps together.
    m_bFilterRemap = bRemap;
    return S_OK;
}

HRESULT XCustomizeTexturesAction::SetMinFilterMap(uint32_t eFrom, uint32_t eTo)
{
    return SetMapEntry(m_MinFilterMap, kFilterMode_Count, eFrom, eTo, "eFrom < kFilterMode_Count", __LINE__);
}

uint32_t XCustomizeTexturesAction::GetMinFilterMap(uint32_t eFrom)
{
    return GetMapEntry(m_MinFilterMap, kFilterMode_Count, eFrom);
}

HRESULT XCustomizeTexturesAction::SetMagFilterMap(uint32_t eFrom, uint32_t eTo)
{
    return SetMapEntry(m_MagFilterMap, kFilterMode_Count, eFrom, eTo, "eFrom < kFilterMode_Count", __LINE__);
}

uint32_t XCustomizeTexturesAction::GetMagFilterMap(uint32_t eFrom)
{
    return GetMapEntry(m_MagFilterMap, kFilterMode_Count, eFrom);
}

HRESULT XCustomizeTexturesAction::SetMipFilterMap(uint32_t eFrom, uint32_t eTo)
{
    return SetMapEntry(m_MipFilterMap, kFilterMode_Count, eFrom, eTo, "eFrom < kFilterMode_Count", __LINE__);
}

uint32_t XCustomizeTexturesAction::GetMipFilterMap(uint32_t eFrom)
{
    return GetMapEntry(m_MipFilterMap, kFilterMode_Count, eFrom);
}

HRESULT XCustomizeTexturesAction::SetAnisotropyOverride(bool bOverride)
{
    m_bAnisotropyOverride = bOverride;
    return S_OK;
}

HRESULT XCustomizeTexturesAction::SetMaxAnisotropy(float fMaxAnisotropy)
{
    // Written as a negation so that NaN is reported too. The value is stored in any case.
    if (!(fMaxAnisotropy >= 1.0f)) QelAssertFailed(__FILE__, __LINE__, "fMaxAnisotropy >= 1.0f");
    m_fMaxAnisotropy = fMaxAnisotropy;
    return S_OK;
}

HRESULT XCustomizeTexturesAction::SetTarget9Conversion(bool bConvert)
{
    // Target 9 alone is not enough: its palette and tiling steps need this switch as well.
    m_bTarget9Conversion = bConvert;
    return S_OK;
}

// ---- Sizes ---------------------------------------------------------------------------------------

uint32_t XCustomizeTexturesAction::PowerOfTwo(uint32_t n, uint32_t nMaximum) const
{
    const uint32_t nDown = n != 0 ? std::bit_floor(n) : 0;
    switch (m_uRoundingMode) {
    case 1:
        return nDown;
    // Rounds to the nearer power, down on a tie: 96 is exactly half above 64 and gives 64, 97
    // gives 128.
    case 2:
        // Doubled when n exceeds the lower power by more than half of it.
        return uint64_t{n - nDown} * 2 > nDown ? nDown * 2 : nDown;
    case 3:
        // 0x80000000 is the largest power of two in 32 bits; std::bit_ceil is undefined where its
        // result does not fit.
        return n <= 0x80000000u ? std::bit_ceil(n) : 0x80000000u;
    case 4:
        // The size itself is ignored; the result is the maximum of that dimension.
        return nMaximum;
    default:
        // An unknown mode gives 0, which AllowedSize then raises to the minimum.
        return 0;
    }
}

void XCustomizeTexturesAction::AllowedSize(uint32_t nWidth, uint32_t nHeight, uint32_t* pnWidth,
                                           uint32_t* pnHeight) const
{
    uint32_t w = nWidth, h = nHeight;
    // Rounding up with both rules, 100 x 60 becomes 128 x 64 here and 128 x 128 by the square
    // rule. Both sides are then powers of two already, so taking the larger keeps that property.
    if (m_uSizeRules & 2) {
        w = PowerOfTwo(w, m_nMaxWidth);
        h = PowerOfTwo(h, m_nMaxHeight);
    }
    if (m_uSizeRules & 1) w = h = std::max(w, h);
    // Limits come last and overrule the rules: a maximum width of 100 turns 128 into 100, neither
    // a power of two nor square.
    w = std::max(std::min(w, m_nMaxWidth), m_nMinWidth);
    h = std::max(std::min(h, m_nMaxHeight), m_nMinHeight);
    *pnWidth = w;
    *pnHeight = h;
}

// ---- Methods -------------------------------------------------------------------------------------

void XCustomizeTexturesAction::AdjustStage(XTextureStage* pStage) const
{
    // Runs before the mip decision in TextureMapMethod, which therefore sees the remapped mip
    // filter.
    if (m_bFilterRemap) {
        pStage->SetMagFilter(static_cast<FilterMode>(RemapFilter(m_MagFilterMap, pStage->GetMagFilter())));
        pStage->SetMinFilter(static_cast<FilterMode>(RemapFilter(m_MinFilterMap, pStage->GetMinFilter())));
        pStage->SetMipFilter(static_cast<FilterMode>(RemapFilter(m_MipFilterMap, pStage->GetMipFilter())));
    }
    if (m_bAnisotropyOverride) pStage->SetMaxAnisotropy(m_fMaxAnisotropy);
}

void XCustomizeTexturesAction::AdjustImage(XImage* pImage)
{
    if (IsCustomizeDxt(pImage->GetFormat())) return;
    // Comes first so that the key is compared with the original pixels, before resizing and
    // conversion change them.
    if (m_bColorKey) pImage->ApplyColorKey(m_colorKey);

    if (m_bResize) {
        // A side of 0 cannot be scaled, so the image keeps its size, but the later steps still
        // run.
        if (pImage->GetWidth() == 0 || pImage->GetHeight() == 0) {
            QelAssertFailed(__FILE__, __LINE__, "nWidth != 0 && nHeight != 0 && \"an image of 0 pixels keeps its size\"");
        } else {
            uint32_t w = 0, h = 0;
            AllowedSize(pImage->GetWidth(), pImage->GetHeight(), &w, &h);
            if (w != pImage->GetWidth() || h != pImage->GetHeight()) pImage->Resize(w, h);
        }
    }

    // The bound protects the map read: a format beyond the map is left as it is.
    if (m_bConvertFormats && pImage->GetFormat() < kImageFormat_Count)
        ConvertImageFormat(pImage, static_cast<ImageFormat>(m_ImageFormatMap[pImage->GetFormat()]));

    // Read after the conversion, because the target steps depend on the format the image now has.
    const uint32_t eFormat = pImage->GetFormat();
    // An image reached again, for instance through a second map, must not have its alpha halved
    // twice.
    if (m_uTarget == 3 && !(pImage->GetImageFlags() & kFlagTarget3Done)) {
        if (eFormat == kImageFormat_A8R8G8B8) {
            HalveImageAlpha(pImage);
        } else if (eFormat == kImageFormat_P8 || eFormat == kImageFormat_P4) {
            if (XPalette* pPalette = pImage->GetPalette()) RearrangeTarget3Palette(pPalette);
        }
        // Set for every format, even where there was nothing to change, so the image is not looked
        // at again for this target.
        pImage->SetImageFlags(pImage->GetImageFlags() | kFlagTarget3Done);
    }
    if (m_uTarget == 9 && m_bTarget9Conversion) {
        // Palette and tiling have separate flags, since one can be done while the other is not.
        if (eFormat == kImageFormat_P8 && !(pImage->GetImageFlags() & kFlagTarget9PaletteDone)) {
            if (XPalette* pPalette = pImage->GetPalette()) SwapTarget9Palette(pPalette);
            pImage->SetImageFlags(pImage->GetImageFlags() | kFlagTarget9PaletteDone);
        }
        // The flag is set only on success, so an image whose data was too short is tried again on
        // the next visit.
        if (!(pImage->GetImageFlags() & kFlagTarget9TilingDone) && TileTarget9(pImage))
            pImage->SetImageFlags(pImage->GetImageFlags() | kFlagTarget9TilingDone);
    }
}

HRESULT XCustomizeTexturesAction::TextureStageMethod(XActionBase* pAction, XContainer* pContainer)
{
    static_cast<XCustomizeTexturesAction*>(pAction)->AdjustStage(static_cast<XTextureStage*>(pContainer));
    return S_OK;
}

HRESULT XCustomizeTexturesAction::TextureMapMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pSelf = static_cast<XCustomizeTexturesAction*>(pAction);
    auto* pMap = static_cast<XTextureMap*>(pContainer);
    // A texture map is handled as a stage too, so it needs no second binding for the stage
    // settings.
    pSelf->AdjustStage(pMap);
    // Before the mip action, so that chains are made for the texture in its adjusted form. A map
    // may have no texture.
    if (XContainer* pTexture = pMap->GetTexture()) Dispatch(pAction, pTexture);
    // kFilterModeNone textures get chains too: only "never" keeps a map without one.
    if (pSelf->m_bCalculateMipMaps && pSelf->m_pMipAction && pMap->GetMipFilter() != kFilterModeNever)
        pSelf->m_pMipAction->Apply(pMap);
    return S_OK;
}

HRESULT XCustomizeTexturesAction::ImageMethod(XActionBase* pAction, XContainer* pContainer)
{
    static_cast<XCustomizeTexturesAction*>(pAction)->AdjustImage(static_cast<XImage*>(pContainer));
    return S_OK;
}

void RegisterCustomizeTexturesMethods()
{
    // Cores and shading-language instances keep their standard walks.
    static const XActionMethodBinding s_rows[] = {
        {&CLSID_XTextureStage, &XCustomizeTexturesAction::TextureStageMethod, kActionBindIndex_Own, 0},
        {&CLSID_XTextureMap, &XCustomizeTexturesAction::TextureMapMethod, kActionBindIndex_Own, 0},
        {&CLSID_XImage, &XCustomizeTexturesAction::ImageMethod, kActionBindIndex_Own, 0},
        {nullptr, nullptr, 0, 0},
    };
    // Static, like the rows, because the registry is given its address and uses it after this
    // function has returned. The row of nulls ends the table.
    static XActionMethodList s_methods(&CLSID_XCustomizeTexturesAction, "XCustomizeTexturesAction_Methods", s_rows);
    ComponentRegistry::AddPending(&s_methods);
}
