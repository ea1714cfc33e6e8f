/*
 * Runs the texture customising action and checks its size rules, format conversion, mip chains,
 * filter remapping and the pixel and palette changes for targets 3 and 9. The tests set options on
 * a new action, then query it or call Apply with an image or a graph holding a texture map. Apply
 * edits images, palettes and maps in place, so results are read from the objects passed in.
 * NumberedPalette stores each entry's index in the entry itself, which lets the bytes from
 * PaletteBytes show where an entry went. Repeated applications check that flags kept on the image
 * stop the same change from being made twice.
 */
#include "ImageActionTestSupport.h"

#include "XS/XCalculateMipMapsAction.h"
#include "XS/XCustomizeTexturesAction.h"
#include "XS/XPalette.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace XSTest;

QelPtr<XCustomizeTexturesAction> NewCustomizer()
{
    QelPtr<XCustomizeTexturesAction> action = NewAction<XCustomizeTexturesAction>();
    // Not an ASSERT, which only works in functions returning void: a failed creation is recorded
    // and null still reaches the caller.
    EXPECT_NE(action, nullptr);
    return action;
}

// A palette of nEntries R8G8B8A8 entries, entry i = (i, 100, 200, 255 - i).
QelPtr<XPalette> NumberedPalette(uint32_t nEntries, uint8_t uIndexBits)
{
    QelPtr<XPalette> palette = New<XPalette>();
    palette->SetIndexSize(uIndexBits);
    // The size is in bytes, four for each entry.
    uint8_t* p = palette->EditData(nEntries * 4);
    for (uint32_t i = 0; i < nEntries; ++i) {
        // The index fits a byte up to 255, so entries are distinct for palettes of at most 256.
        p[i * 4] = static_cast<uint8_t>(i);
        p[i * 4 + 1] = 100;
        p[i * 4 + 2] = 200;
        p[i * 4 + 3] = static_cast<uint8_t>(255 - i);
    }
    return palette;
}

std::vector<uint8_t> PaletteBytes(const XPalette* pPalette)
{
    uint32_t nBytes = 0;
    const uint8_t* p = pPalette->GetData(&nBytes);
    // Returns a copy, so bytes taken before a second application can be compared with those after
    // it.
    return {p, p + nBytes};
}

// Rules 2 takes each side to a power of two, rules 1 makes the sides equal, rules 3 does both and
// rules 0 leaves only the limits. Rounding 1 goes down (300 to 256), 3 goes up (300 to 512) and 2
// to the nearest. A tie goes down: 3 is 1 above 2, which is not more than half of 2, so it becomes
// 2. Going up, 5000 would pass the limit and ends at 4096, while 64 is already a power of two and
// stays. The minimum width lifts 8 to 64 without touching the height.
TEST(CustomizeTextures, SizesFollowTheRulesThenTheLimits)
{
    const struct
    {
        uint32_t uRules, uRounding, nMinWidth;
        uint32_t w, h, nWidth, nHeight;
    } cases[] = {
        // Nearest: 300 keeps 256 (44 is not more than 128), 200 doubles 128 (72 is more than 64).
        {2, 2, 1, 300, 200, 256, 256},
        {2, 2, 1, 5000, 3, 4096, 2},
        {2, 1, 1, 300, 200, 256, 128},
        {2, 3, 1, 300, 200, 512, 256},
        {2, 3, 1, 5000, 64, 4096, 64},
        {2, 4, 1, 300, 200, 4096, 4096},
        {2, 0, 1, 300, 200, 1, 1},
        {3, 2, 1, 100, 20, 128, 128},
        {1, 2, 1, 100, 20, 100, 100},
        {0, 2, 1, 5000, 20, 4096, 20},
        {2, 2, 64, 8, 8, 64, 8},
    };
    for (const auto& c : cases) {
        // A new action for each row, so no setting carries over from the row before.
        QelPtr<XCustomizeTexturesAction> action = NewCustomizer();
        action->SetSizeRules(c.uRules);
        action->SetRoundingMode(c.uRounding);
        action->SetMinWidth(c.nMinWidth);
        // No expected size is 0, so an output that is not written fails the check.
        uint32_t w = 0, h = 0;
        action->AllowedSize(c.w, c.h, &w, &h);
        EXPECT_EQ(w, c.nWidth) << c.w << " x " << c.h << ", rules " << c.uRules << ", rounding " << c.uRounding;
        EXPECT_EQ(h, c.nHeight) << c.w << " x " << c.h << ", rules " << c.uRules << ", rounding " << c.uRounding;
    }
}

TEST(CustomizeTextures, ImagesAreResizedThenConverted)
{
    QelPtr<XImage> image = NewFilledImage(kImageFormat_A8R8G8B8, 300, 200, ByteRamp(300 * 200 * 4));
    QelPtr<XImage> wide = NewFilledImage(kImageFormat_A8, 5000, 1, ByteRamp(5000));
    QelPtr<XCustomizeTexturesAction> action = NewCustomizer();
    action->SetConvertFormats(true);
    // Maps one source format only; the mapping takes effect because conversion was switched on
    // before.
    EXPECT_EQ(action->SetImageFormatMap(kImageFormat_A8R8G8B8, kImageFormat_R8G8B8), S_OK);
    ASSERT_EQ(action->Apply(GraphWithMap(MapOf(image))), S_OK);
    // No size rule was set here, so this also pins the defaults: they round to the nearest power
    // of two, 300 down to 256 and 200 up to 256.
    EXPECT_EQ(image->GetWidth(), 256);
    EXPECT_EQ(image->GetHeight(), 256);
    EXPECT_EQ(image->GetFormat(), kImageFormat_R8G8B8);
    EXPECT_EQ(ImageBytes(image).size(), 256u * 256 * 3);
    ASSERT_EQ(action->Apply(wide), S_OK);
    // 5000 comes down to 4096, while a height of 1 is already a power of two.
    EXPECT_EQ(wide->GetWidth(), 4096);
    EXPECT_EQ(wide->GetHeight(), 1);

    // DXT images are left alone, whatever the settings say.
    QelPtr<XImage> dxt = NewFilledImage(kImageFormat_DXT1, 300, 200, {});
    // A format mapping and target 3 are both set, so each would have something to do if DXT images
    // were not exempt. Size, format and flags must all stay as they were.
    action->SetImageFormatMap(kImageFormat_DXT1, kImageFormat_NgcCMPR);
    action->SetTarget(3);
    QelAssertCapture capture;
    ASSERT_EQ(action->Apply(dxt), S_OK);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(dxt->GetWidth(), 300);
    EXPECT_EQ(dxt->GetFormat(), kImageFormat_DXT1);
    EXPECT_EQ(dxt->GetImageFlags(), 0);
}

TEST(CustomizeTextures, TargetThreeHalvesAlphaOnce)
{
    QelPtr<XImage> image = NewFilledImage(kImageFormat_A8R8G8B8, 2, 2, {1, 2, 3, 255, 1, 2, 3, 0, 1, 2, 3, 254, 1, 2, 3, 1});
    QelPtr<XCustomizeTexturesAction> action = NewCustomizer();
    action->SetTarget(3);
    ASSERT_EQ(action->Apply(image), S_OK);
    // Alpha becomes a * 128 / 255 in whole numbers: 255 gives 128, 254 gives 127 (32512 / 255 =
    // 127.5, cut off) and 1 gives 0. The colour bytes of a true-colour image stay in place.
    const std::vector<uint8_t> halved = {1, 2, 3, 128, 1, 2, 3, 0, 1, 2, 3, 127, 1, 2, 3, 0};
    EXPECT_EQ(ImageBytes(image), halved);
    EXPECT_TRUE(image->GetImageFlags() & XCustomizeTexturesAction::kFlagTarget3Done);
    // Without the flag a second pass would halve again, taking 128 to 64.
    ASSERT_EQ(action->Apply(image), S_OK);
    EXPECT_EQ(ImageBytes(image), halved) << "the second application changes nothing";

    // A 256-entry palette: entry 8 (bit 3) moves to 16 (bit 4), bytes reversed and alpha halved.
    QelPtr<XImage> p8 = NewFilledImage(kImageFormat_P8, 2, 2, {0, 8, 16, 24});
    p8->SetPalette(NumberedPalette(256, 8));
    ASSERT_EQ(action->Apply(p8), S_OK);
    std::vector<uint8_t> entries = PaletteBytes(p8->GetPalette());
    // Entry 8 started as (8, 100, 200, 247). Its first and third bytes change places and its alpha
    // becomes 31616 / 255 = 123.
    EXPECT_EQ(std::vector<uint8_t>(entries.begin() + 16 * 4, entries.begin() + 17 * 4),
              (std::vector<uint8_t>{200, 100, 8, 247 * 128 / 255}));
    EXPECT_EQ(std::vector<uint8_t>(entries.begin() + 24 * 4, entries.begin() + 25 * 4),
              (std::vector<uint8_t>{200, 100, 24, 231 * 128 / 255})) << "bits 3 and 4 both set stay";
    // The move is an exchange: place 8 now holds what was entry 16, whose index sits in the third
    // byte after the reversal.
    EXPECT_EQ(entries[8 * 4 + 2], 16);

    // A 16-entry palette keeps its order (moving 8 to 16 would pass its end).
    QelPtr<XImage> p4 = NewFilledImage(kImageFormat_P4, 2, 2, {0x98, 0xFA});
    p4->SetPalette(NumberedPalette(16, 4));
    ASSERT_EQ(action->Apply(p4), S_OK);
    entries = PaletteBytes(p4->GetPalette());
    // Sixteen entries of four bytes; fatal because the ranges below index into the copy.
    ASSERT_EQ(entries.size(), 64u);
    EXPECT_EQ(std::vector<uint8_t>(entries.begin() + 8 * 4, entries.begin() + 9 * 4),
              (std::vector<uint8_t>{200, 100, 8, 247 * 128 / 255}));
}

TEST(CustomizeTextures, TargetNineSwapsPaletteBytesAndTilesLevelZeroOnce)
{
    // 32 x 8 indices: pixel (x, y) = 32 y + x; two tiles of 16 x 8.
    QelPtr<XImage> image = NewFilledImage(kImageFormat_P8, 32, 8, ByteRamp(256));
    image->SetPalette(NumberedPalette(256, 8));
    QelPtr<XCustomizeTexturesAction> action = NewCustomizer();
    action->SetTarget(9);
    // Target 9 alone does nothing to an image; this switch has to be on as well, as the last part
    // of the test shows.
    action->SetTarget9Conversion(true);
    ASSERT_EQ(action->Apply(image), S_OK);
    std::vector<uint8_t> expected;
    // Tiles come out one after another, each row by row. Byte 16 of the result is pixel (0, 1)
    // with value 32, and byte 128 opens the second tile with pixel (16, 0), value 16.
    for (uint32_t x0 : {0u, 16u})
        for (uint32_t r = 0; r < 8; ++r)
            for (uint32_t x = 0; x < 16; ++x) expected.push_back(static_cast<uint8_t>(r * 32 + x0 + x));
    EXPECT_EQ(ImageBytes(image), expected);
    const std::vector<uint8_t> entries = PaletteBytes(image->GetPalette());
    // Entry 1 was (1, 100, 200, 254): the first and third bytes are exchanged, but unlike target 3
    // the alpha keeps its full value.
    EXPECT_EQ(std::vector<uint8_t>(entries.begin() + 4, entries.begin() + 8), (std::vector<uint8_t>{200, 100, 1, 254}));
    // Compared with the whole mask, since a plain truth test would pass with only one of the two
    // bits set.
    EXPECT_EQ(image->GetImageFlags() & 0x50, 0x50);
    ASSERT_EQ(action->Apply(image), S_OK);
    EXPECT_EQ(ImageBytes(image), expected);
    // Exchanging the same two bytes twice would restore the old palette, so equality here proves
    // the second pass skipped it.
    EXPECT_EQ(PaletteBytes(image->GetPalette()), entries);

    // Another palette format is reported and swapped all the same; without the enable flag nothing
    // happens.
    QelPtr<XImage> other = NewFilledImage(kImageFormat_P8, 16, 8, ByteRamp(128));
    other->SetPalette(NumberedPalette(256, 8));
    other->GetPalette()->SetFormat(kPaletteFormat_R8G8B8X8);
    {
        QelAssertCapture capture;
        ASSERT_EQ(action->Apply(other), S_OK);
        EXPECT_TRUE(capture.Saw("pPalette->GetFormat() == kPaletteFormat_R8G8B8A8"));
    }
    // Entry 0 began with 0 and had 200 as its third byte, so 200 in front shows the exchange took
    // place despite the report.
    EXPECT_EQ(PaletteBytes(other->GetPalette())[0], 200);
    // An image without pixels (as an archive may give one) has no band to tile.
    QelPtr<XImage> empty = NewFilledImage(kImageFormat_A8, 0, 8, {});
    {
        QelAssertCapture capture;
        ASSERT_EQ(action->Apply(empty), S_OK);
    }
    // The image is marked as done even though there was nothing to move.
    EXPECT_TRUE(empty->GetImageFlags() & XCustomizeTexturesAction::kFlagTarget9TilingDone);
    EXPECT_TRUE(ImageBytes(empty).empty());

    QelPtr<XImage> untouched = NewFilledImage(kImageFormat_P8, 16, 8, ByteRamp(128));
    // The action still has target 9, so only the switch accounts for the image staying as it is.
    action->SetTarget9Conversion(false);
    ASSERT_EQ(action->Apply(untouched), S_OK);
    EXPECT_EQ(ImageBytes(untouched), ByteRamp(128));
    EXPECT_EQ(untouched->GetImageFlags(), 0);
}

TEST(CustomizeTextures, SupportedFormatsMapEachSourceToItsFirstListedPreference)
{
    QelPtr<XCustomizeTexturesAction> action = NewCustomizer();
    const uint32_t onlyP8[] = {kImageFormat_P8};
    ASSERT_EQ(action->SetSupportedFormats(onlyP8, 1), S_OK);
    const struct
    {
        // kImageFormat_Count as a result means that none of the supported formats suits the
        // source. The Ngc format maps to itself though it is not in the supported list.
        uint32_t eFrom, eTo;
    } cases[] = {
        {kImageFormat_R8G8B8, kImageFormat_P8},      {kImageFormat_A8R8G8B8, kImageFormat_P8},
        {kImageFormat_P8, kImageFormat_P8},          {kImageFormat_P4, kImageFormat_P8},
        {kImageFormat_DXT3, kImageFormat_Count},     {kImageFormat_A8, kImageFormat_Count},
        {kImageFormat_DXT1, kImageFormat_Count},     {kImageFormat_NgcRGBA8, kImageFormat_NgcRGBA8},
    };
    for (const auto& c : cases) EXPECT_EQ(action->GetImageFormatMap(c.eFrom), c.eTo) << c.eFrom;

    const uint32_t pc[] = {kImageFormat_A1R5G5B5, kImageFormat_A8R8G8B8};
    // A second call replaces the earlier maps. The order of the caller's array does not decide:
    // A1R5G5B5 stands first, yet R8G8B8 goes to A8R8G8B8, because each source has its own order of
    // preference.
    ASSERT_EQ(action->SetSupportedFormats(pc, 2), S_OK);
    EXPECT_EQ(action->GetImageFormatMap(kImageFormat_R8G8B8), kImageFormat_A8R8G8B8);
    EXPECT_EQ(action->GetImageFormatMap(kImageFormat_R5G6B5), kImageFormat_A1R5G5B5);

    // Sources beyond the maps: refused and reported; the getters answer the neutral value.
    QelAssertCapture capture;
    // The setters run while this array is being filled, so the capture has to exist before it.
    const struct
    {
        HRESULT hr;
        const char* pszCheck;
    } refusals[] = {
        {action->SetImageFormatMap(kImageFormat_Count, 0), "eFrom < kImageFormat_Count"},
        {action->SetPaletteFormatMap(kPaletteFormat_Count, 0), "eFrom < kPaletteFormat_Count"},
        {action->SetMipFilterMap(kFilterMode_Count, 0), "eFrom < kFilterMode_Count"},
    };
    for (const auto& r : refusals) {
        EXPECT_EQ(r.hr, E_INVALIDARG) << r.pszCheck;
        EXPECT_TRUE(capture.Saw(r.pszCheck));
    }
    EXPECT_EQ(action->GetImageFormatMap(kImageFormat_Count + 5), kImageFormat_Count);
    EXPECT_EQ(action->GetPaletteFormatMap(kPaletteFormat_Count), kPaletteFormat_Count);
    EXPECT_EQ(action->GetMinFilterMap(kFilterMode_Count), kFilterMode_Count);
}

TEST(CustomizeTextures, StagesAreRemappedAndMapsGetMipChainsUnlessNever)
{
    QelPtr<XCustomizeTexturesAction> action = NewCustomizer();
    {
        QelAssertCapture capture;
        // A value below 1 is reported but still accepted and stored; the end of this part reads it
        // back from a map.
        EXPECT_EQ(action->SetMaxAnisotropy(0.5f), S_OK);
        EXPECT_TRUE(capture.Saw("fMaxAnisotropy >= 1.0f"));
    }
    action->SetAnisotropyOverride(true);
    action->SetFilterRemap(true);
    action->SetMagFilterMap(kFilterModeLinear, kFilterModeNearest);
    action->SetCalculateMipMaps(true);

    QelPtr<XImage> chained = NewFilledImage(kImageFormat_A8R8G8B8, 8, 8, ByteRamp(256));
    QelPtr<XImage> single = NewFilledImage(kImageFormat_A8R8G8B8, 8, 8, ByteRamp(256));
    // The two maps differ in their mip filter: None still allows a chain to be made, Never forbids
    // it.
    QelPtr<XTextureMap> none = MapOf(chained);
    none->SetMipFilter(kFilterModeNone);
    none->SetMagFilter(kFilterModeLinear);
    QelPtr<XTextureMap> never = MapOf(single);
    never->SetMipFilter(kFilterModeNever);
    // A stored filter value beyond the maps is kept.
    never->SetMinFilter(static_cast<FilterMode>(77));

    ASSERT_EQ(action->Apply(GraphWithMap(none)), S_OK);
    ASSERT_EQ(action->Apply(GraphWithMap(never)), S_OK);
    ASSERT_NE(action->GetMipAction(), nullptr) << "made by the first application";
    // A full chain for 8 x 8 goes 8, 4, 2, 1, which is four levels.
    EXPECT_EQ(chained->GetMipLevels(), 4);
    EXPECT_EQ(single->GetMipLevels(), 1);
    EXPECT_EQ(none->GetMagFilter(), kFilterModeNearest);
    EXPECT_EQ(never->GetMinFilter(), 77u);
    EXPECT_EQ(none->GetMaxAnisotropy(), 0.5f) << "stored as given";

    // Mode 0 makes no mip action: without one nothing gets a chain.
    QelPtr<XCustomizeTexturesAction> plain = NewCustomizer();
    plain->SetCalculateMipMaps(true);
    // Mip calculation stays switched on, so the mode alone is what keeps the chain from being
    // made.
    plain->SetMipMapMode(0);
    QelPtr<XImage> image = NewFilledImage(kImageFormat_A8R8G8B8, 8, 8, ByteRamp(256));
    ASSERT_EQ(plain->Apply(GraphWithMap(MapOf(image))), S_OK);
    EXPECT_EQ(plain->GetMipAction(), nullptr);
    EXPECT_EQ(image->GetMipLevels(), 1);
}

}  // namespace
