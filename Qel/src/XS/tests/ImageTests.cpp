/*
 * Tests how an image lays out its levels, classifies its alpha, crops, applies a colour key and
 * goes through archives, using images small enough to work out the expected bytes by hand. The
 * pixel tests set format, size and level count, call Allocate, overwrite the data with known
 * bytes, run one operation and compare copies of the result. The order matters because the setters
 * do not lay the data out again: a field changed after Allocate describes data the image does not
 * hold yet, and some tests rely on that. Expected refusals run under an assertion capture, so the
 * report is checked as well as the HRESULT.
 */
#include "SceneTestSupport.h"

#include "XS/XImage.h"
#include "XS/XPalette.h"

#include "XCtr/XSFDescriptor.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/tests/RecordingObjectStreams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace XSTest;

// Allocate comes last because the layout is computed from the four fields set before it. Its
// result is checked with EXPECT_EQ because gtest's ASSERT macros need a function that returns
// void; after a failure the image is still returned and the test goes on.
QelPtr<XImage> NewLaidOutImage(ImageFormat eFormat, uint16_t uWidth, uint16_t uHeight, uint16_t uLevels = 1)
{
    QelPtr<XImage> image = New<XImage>();
    image->SetFormat(eFormat);
    image->SetWidth(uWidth);
    image->SetHeight(uHeight);
    image->SetMipLevels(uLevels);
    EXPECT_EQ(image->Allocate(), S_OK);
    return image;
}

std::vector<uint32_t> StridesOf(const XImage* pImage)
{
    uint32_t nCount = 0;
    const uint32_t* p = pImage->GetStrides(&nCount);
    // The braces pick the vector's range constructor, as pointers do not convert to uint32_t. A
    // count of 0 gives an empty vector, which is how a test sees that nothing has been laid out.
    return {p, p + nCount};
}

std::vector<uint32_t> OffsetsOf(const XImage* pImage)
{
    uint32_t nCount = 0;
    const uint32_t* p = pImage->GetOffsets(&nCount);
    return {p, p + nCount};
}

std::vector<uint8_t> DataOf(const XImage* pImage)
{
    // The bytes of all levels are copied, so a vector taken before an operation still shows the
    // old pixels afterwards.
    uint32_t nBytes = 0;
    const uint8_t* p = pImage->GetData(&nBytes);
    return {p, p + nBytes};
}

void FillData(XImage* pImage, const std::vector<uint8_t>& bytes)
{
    // The bytes must cover the whole level chain, not just the first level, or the copy below
    // would run past one of the buffers. A mismatch leaves this helper and marks the test as
    // failed, but the calling test carries on.
    ASSERT_EQ(DataOf(pImage).size(), bytes.size());
    std::memcpy(pImage->GetWritableData(), bytes.data(), bytes.size());
}

// An R8G8B8A8 palette of 1 << uIndexBits entries, all opaque grey but for the given alphas.
QelPtr<XPalette> NewPalette(uint8_t uIndexBits, std::vector<std::pair<uint32_t, uint8_t>> alphas = {})
{
    QelPtr<XPalette> palette = New<XPalette>();
    palette->SetIndexSize(uIndexBits);
    // Four bytes per entry: 8 index bits give 256 entries in 1024 bytes, 4 bits give 16 entries in
    // 64 bytes.
    const uint32_t nEntries = 1u << uIndexBits;
    uint8_t* p = palette->EditData(nEntries * 4);
    for (uint32_t n = 0; n < nEntries; ++n) {
        p[n * 4] = p[n * 4 + 1] = p[n * 4 + 2] = 128;
        p[n * 4 + 3] = 255;
    }
    // Overrides run after the grey fill, which would otherwise set their alphas back to 255. An
    // entry number must be below nEntries, as nothing here checks it.
    for (auto [nEntry, uAlpha] : alphas) p[nEntry * 4 + 3] = uAlpha;
    return palette;
}

// ---- Layout ----------------------------------------------------------------------------------------

TEST(SceneImages, NewImageHoldsTheDefaultsAndLaysOutOneEmptyLevel)
{
    QelPtr<XImage> image = New<XImage>();
    EXPECT_EQ(image->GetFormat(), kImageFormat_R8G8B8);
    EXPECT_EQ(image->GetWidth(), 0);
    EXPECT_EQ(image->GetHeight(), 0);
    EXPECT_EQ(image->GetMipLevels(), 1);
    EXPECT_EQ(image->GetCompression(), kCompressionOpUseBest);
    EXPECT_EQ(image->GetPalette(), nullptr);
    EXPECT_TRUE(image->IsChanged()) << "a new image is to be uploaded";
    EXPECT_TRUE(StridesOf(image).empty());
    EXPECT_TRUE(DataOf(image).empty());

    // Before this call there are no strides at all; after it a 0 x 0 image has one level with
    // stride 0 at offset 0 and still no bytes.
    ASSERT_EQ(image->Allocate(), S_OK);
    // In braces the 0 is a list of one element, not a length, so exactly one stride is expected.
    EXPECT_EQ(StridesOf(image), std::vector<uint32_t>{0});
    EXPECT_EQ(OffsetsOf(image), std::vector<uint32_t>{0});
    EXPECT_TRUE(DataOf(image).empty());

    QelPtr<XPalette> palette = New<XPalette>();
    EXPECT_EQ(palette->GetFormat(), kPaletteFormat_R8G8B8A8);
    EXPECT_EQ(palette->GetApiHandle(), 0u);
    EXPECT_EQ(palette->GetIndexSize(), 0);
}

TEST(SceneImages, AllocateLaysOutEachLevelByItsFormatsRule)
{
    struct Case
    {
        const char* pszCase;
        ImageFormat eFormat;
        uint16_t uWidth, uHeight, uLevels;
        // One stride and one offset per level. An offset is the sum of the sizes of the levels
        // before it, and nTotal is where the last level ends.
        std::vector<uint32_t> strides, offsets;
        uint32_t nTotal;
    };
    // Both sides halve per level and stop at 1. In the 32-bit chain the heights run 64, 32, 16, 8,
    // 4, 2, 1, 1, 1, so level 1 starts at 1024 x 64 = 65536 and level 2 at 65536 + 512 x 32 =
    // 81920. A DXT stride is the size of the whole level: 5 x 5 pixels need 2 x 2 blocks of 8
    // bytes, which is 32, and the 2 x 2 and 1 x 1 levels still take one full block each.
    const Case cases[] = {
        {"32-bit chain", kImageFormat_A8R8G8B8, 256, 64, 9,
         {1024, 512, 256, 128, 64, 32, 16, 8, 4},
         {0, 65536, 81920, 86016, 87040, 87296, 87360, 87376, 87384},
         87388},
        {"DXT1 blocks, each level one row", kImageFormat_DXT1, 5, 5, 3, {32, 8, 8}, {0, 32, 40}, 48},
        {"DXT5 blocks", kImageFormat_DXT5, 8, 4, 2, {32, 16}, {0, 32}, 48},
        {"rows are not aligned", kImageFormat_R8G8B8, 10, 3, 1, {30}, {0}, 90},
        {"odd 4-bit rows keep their last pixel", kImageFormat_P4, 3, 2, 2, {2, 1}, {0, 4}, 5},
        {"tiles of 4 x 4", kImageFormat_NgcRGB5A3, 5, 3, 1, {16}, {0}, 64},
        {"tiles of 8 x 4", kImageFormat_NgcI8, 5, 5, 1, {8}, {0}, 64},
        {"depth and stencil", kImageFormat_D24S8, 2, 2, 1, {8}, {0}, 16},
    };
    // Tiled formats round both sides up to whole tiles: 5 x 3 in 4 x 4 tiles of 16-bit pixels
    // becomes 8 x 4, so the stride is 16 and the total 64. In 8 x 4 tiles of 8-bit pixels 5 x 5
    // becomes 8 x 8, again 64 bytes. A 4-bit row of 3 pixels takes 2 bytes, the last one half
    // used.
    for (const Case& c : cases) {
        QelPtr<XImage> image = NewLaidOutImage(c.eFormat, c.uWidth, c.uHeight, c.uLevels);
        EXPECT_EQ(StridesOf(image), c.strides) << c.pszCase;
        EXPECT_EQ(OffsetsOf(image), c.offsets) << c.pszCase;
        EXPECT_EQ(DataOf(image).size(), c.nTotal) << c.pszCase;
    }
}

TEST(SceneImages, AllocateKeepsTheBytesItHoldsAndRefusesFormatsWithoutASize)
{
    QelPtr<XImage> image = NewLaidOutImage(kImageFormat_A8, 4, 2);
    FillData(image, {1, 2, 3, 4, 5, 6, 7, 8});
    // The third row grows the data from 8 to 12 bytes. The old bytes must stay in front and the
    // new tail must be zero.
    image->SetHeight(3);
    ASSERT_EQ(image->Allocate(), S_OK);
    EXPECT_EQ(DataOf(image), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0}));

    for (ImageFormat eFormat : {kImageFormat_NgcI4, kImageFormat_NgcCI4, kImageFormat_F16RGBA, kImageFormat_Count}) {
        QelAssertCapture capture;
        // The format and level count are stored even though Allocate then refuses them. The loop
        // keeps using one image, so a refusal that touched the arrays would also upset the passes
        // after it.
        image->SetFormat(eFormat);
        image->SetMipLevels(4);
        EXPECT_EQ(image->Allocate(), E_FAIL) << eFormat;
        EXPECT_TRUE(capture.Saw("false")) << eFormat;
        // Four levels were asked for, yet the single stride of 4 from the last good layout
        // remains, along with its 4 x 3 bytes.
        EXPECT_EQ(StridesOf(image), std::vector<uint32_t>{4}) << "the arrays are as they were";
        EXPECT_EQ(DataOf(image).size(), 12u);
    }
}

// ---- Alpha classes ---------------------------------------------------------------------------------

TEST(SceneImages, ClassifyAlpha32ReadsTheFourthByteOfEveryPixel)
{
    struct Case
    {
        std::vector<uint8_t> alphas;
        AlphaClass eClass;
    };
    const Case cases[] = {
        {{255, 255, 255, 255}, kAlphaClassOpaque},  {{255, 0, 255, 0}, kAlphaClassCutOut},
        {{0, 255, 1, 255}, kAlphaClassBlended},     {{255, 254, 0, 0}, kAlphaClassBlended},
        {{0, 0, 0, 0}, kAlphaClassCutOut},
    };
    for (const Case& c : cases) {
        // The colour bytes are 7, a value that is neither 0 nor 255. If the wrong byte of a pixel
        // were read, the opaque and cut-out cases would come out as blended.
        std::vector<uint8_t> pixels(c.alphas.size() * 4, 7);
        // The classes follow from the values found: 255 alone is opaque, 0 with or without 255 is
        // cut-out, and one value in between is enough for blended, even 1 or 254.
        for (size_t n = 0; n < c.alphas.size(); ++n) pixels[n * 4 + 3] = c.alphas[n];
        EXPECT_EQ(ClassifyAlpha32(2, 2, pixels.data()), c.eClass);
    }
    // With no width or no height there is no pixel to read, so a null pointer is accepted and the
    // result is opaque.
    EXPECT_EQ(ClassifyAlpha32(0, 5, nullptr), kAlphaClassOpaque);
    EXPECT_EQ(ClassifyAlpha32(5, 0, nullptr), kAlphaClassOpaque);
}

TEST(SceneImages, UpdateAlphaClassStoresTheClassInFlagsBitsOneAndTwo)
{
    QelPtr<XImage> image = NewLaidOutImage(kImageFormat_A8R8G8B8, 2, 2);
    // 0x49 has bits 0, 3 and 6 set and the two class bits clear, so it shows both that the class
    // is written and that its neighbours survive.
    image->SetImageFlags(0x49);
    FillData(image, {1, 1, 1, 255, 1, 1, 1, 0, 1, 1, 1, 255, 1, 1, 1, 0});
    image->UpdateAlphaClass();
    EXPECT_EQ(image->GetAlphaClass(), kAlphaClassCutOut);
    EXPECT_EQ(image->GetImageFlags(), 0x49 | 4) << "class x 2, the other bits kept";
    // Byte 7 is the alpha of the second pixel. At 128 it turns the cut-out image into a blended
    // one, so the old class has to be replaced and not merged: 2 | 1 would leave 3 in the field.
    image->GetWritableData()[7] = 128;
    image->UpdateAlphaClass();
    EXPECT_EQ(image->GetAlphaClass(), kAlphaClassBlended);
    // Opaque is class 0, so both class bits must be cleared and the flags return to 0x49 exactly.
    FillData(image, std::vector<uint8_t>(16, 255));
    image->UpdateAlphaClass();
    EXPECT_EQ(image->GetImageFlags(), 0x49);

    // Formats classified without their pixels.
    const std::pair<ImageFormat, AlphaClass> byFormat[] = {
        {kImageFormat_A8, kAlphaClassBlended},         {kImageFormat_DXT3, kAlphaClassBlended},
        {kImageFormat_DXT5, kAlphaClassBlended},       {kImageFormat_A1R5G5B5, kAlphaClassOpaque},
        {kImageFormat_DXT1, kAlphaClassOpaque},        {kImageFormat_X8R8G8B8, kAlphaClassOpaque},
    };
    for (auto [eFormat, eClass] : byFormat) {
        QelPtr<XImage> other = NewLaidOutImage(eFormat, 4, 4);
        // Cut-out is a result none of these formats gives, so a call that stored nothing would be
        // noticed. The data is still zero as well: the A8 image would be cut-out if its pixels
        // were read.
        other->SetAlphaClass(kAlphaClassCutOut);
        other->UpdateAlphaClass();
        EXPECT_EQ(other->GetAlphaClass(), eClass) << eFormat;
    }
}

TEST(SceneImages, PalettisedImagesAreClassifiedByTheirEntriesAlphas)
{
    // Every index used, every entry opaque.
    QelPtr<XImage> p8 = NewLaidOutImage(kImageFormat_P8, 16, 16);
    // The 16 x 16 image has 256 pixels, one for each index, so a change to any palette entry can
    // affect the class.
    std::vector<uint8_t> indices(256);
    for (uint32_t n = 0; n < 256; ++n) indices[n] = static_cast<uint8_t>(n);
    FillData(p8, indices);
    p8->SetPalette(NewPalette(8));
    p8->UpdateAlphaClass();
    EXPECT_EQ(p8->GetAlphaClass(), kAlphaClassOpaque);

    // One transparent entry, 200, is enough for cut-out. Adding entry 3 with alpha 17 below makes
    // the image blended, since a partial alpha outweighs a zero one.
    p8->SetPalette(NewPalette(8, {{200, 0}}));
    p8->UpdateAlphaClass();
    EXPECT_EQ(p8->GetAlphaClass(), kAlphaClassCutOut);
    p8->SetPalette(NewPalette(8, {{200, 0}, {3, 17}}));
    p8->UpdateAlphaClass();
    EXPECT_EQ(p8->GetAlphaClass(), kAlphaClassBlended);

    QelPtr<XPalette> ignored = NewPalette(8, {{3, 17}});
    // The entries still hold the alpha 17 that would mean blended. The palette's format alone
    // makes the classification pass over it.
    ignored->SetFormat(kPaletteFormat_R8G8B8X8);
    p8->SetPalette(ignored);
    p8->UpdateAlphaClass();
    EXPECT_EQ(p8->GetAlphaClass(), kAlphaClassOpaque) << "an X8 palette has no alpha";

    // A 4-bit image reads the left pixel from the low nibble: only index 1 of 0x21 is drawn
    // in a one-pixel-wide image.
    QelPtr<XImage> p4 = NewLaidOutImage(kImageFormat_P4, 1, 1);
    FillData(p4, {0x21});
    p4->SetPalette(NewPalette(4, {{2, 0}}));
    // Entry 2 is transparent, but it belongs to the high nibble, which is padding in a row of one
    // pixel. Counting it would wrongly give cut-out.
    p4->UpdateAlphaClass();
    EXPECT_EQ(p4->GetAlphaClass(), kAlphaClassOpaque);
    p4->SetPalette(NewPalette(4, {{1, 0}}));
    p4->UpdateAlphaClass();
    EXPECT_EQ(p4->GetAlphaClass(), kAlphaClassCutOut);
}

TEST(SceneImages, PalettisedClassificationSurvivesMissingAndShortPalettes)
{
    QelPtr<XImage> p8 = NewLaidOutImage(kImageFormat_P8, 2, 1);
    FillData(p8, {3, 200});
    {
        QelAssertCapture capture;
        // Blended is set first so that the opaque result below must come from the call and not
        // from the value the image started with.
        p8->SetAlphaClass(kAlphaClassBlended);
        p8->UpdateAlphaClass();
        EXPECT_TRUE(capture.Saw("pPalette != 0"));
        EXPECT_EQ(p8->GetAlphaClass(), kAlphaClassOpaque);
    }
    {
        // A 16-entry palette under 8-bit indices: index 200 lies beyond it and counts as opaque.
        QelAssertCapture capture;
        QelPtr<XPalette> shortPalette = NewPalette(4, {{3, 0}});
        // The index size now promises 256 entries, or 1024 bytes, while the palette holds 16
        // entries in 64 bytes. This is the mismatch that the report below names.
        shortPalette->SetIndexSize(8);
        p8->SetPalette(shortPalette);
        p8->UpdateAlphaClass();
        EXPECT_TRUE(capture.Saw("uCount == uPaletteEntryCount * 4"));
        // Index 3 is inside the short palette and has alpha 0, which gives cut-out. Index 200
        // would lie at byte 800 of a 64-byte buffer and must not be read.
        EXPECT_EQ(p8->GetAlphaClass(), kAlphaClassCutOut);
    }
}

// Loaded data may not hold the level its fields describe: every pixel operation checks first.
TEST(SceneImages, PixelOperationsRefuseALevelThatDataDoesNotHold)
{
    QelPtr<XImage> image = NewLaidOutImage(kImageFormat_A8R8G8B8, 4, 4);
    FillData(image, std::vector<uint8_t>(64, 0));
    // The fields now describe 4 x 40 pixels, or 640 bytes, while the data still holds 64, because
    // Allocate is not called again.
    image->SetHeight(40);
    {
        QelAssertCapture capture;
        image->SetAlphaClass(kAlphaClassBlended);
        image->UpdateAlphaClass();
        EXPECT_EQ(capture.Count(), 1u);
        // The 64 bytes present are all zero and would classify as cut-out, so opaque shows that
        // the refusal reset the class without looking at them.
        EXPECT_EQ(image->GetAlphaClass(), kAlphaClassOpaque);
    }
    {
        QelAssertCapture capture;
        // The rectangle fits the 4 x 40 size the fields claim, so the argument checks pass.
        // E_FAIL, rather than E_INVALIDARG, comes from the check against the data.
        EXPECT_EQ(image->Crop(0, 4, 2, 2), E_FAIL);
        EXPECT_EQ(image->GetWidth(), 4);
        EXPECT_EQ(DataOf(image).size(), 64u);
    }
    QelPtr<XImage> rgb = NewLaidOutImage(kImageFormat_R8G8B8, 2, 2);
    // Two rows of 300 pixels would need 1800 bytes, and the image holds 12. The format must stay
    // R8G8B8, as a half-done conversion would leave fields and data at odds.
    rgb->SetWidth(300);
    {
        QelAssertCapture capture;
        EXPECT_EQ(rgb->ApplyColorKey({0, 0, 0, 1}), E_FAIL);
        EXPECT_EQ(rgb->GetFormat(), kImageFormat_R8G8B8);
    }
}

// ---- Crop and colour key ---------------------------------------------------------------------------

TEST(SceneImages, CropKeepsTheRowsBelowTopAndTheColumnsFromLeft)
{
    // Each pixel of an 8 x 8 A8 image holds row x 16 + column.
    QelPtr<XImage> image = NewLaidOutImage(kImageFormat_A8, 8, 8, 4);
    // Starting from the existing data gives the vector the full chain size FillData insists on: 64
    // + 16 + 4 + 1 = 85 bytes. Just the first 64 are given values.
    std::vector<uint8_t> bytes = DataOf(image);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x) bytes[y * 8 + x] = static_cast<uint8_t>(y * 16 + x);
    FillData(image, bytes);

    // The second argument is one past the last row kept, and the height counts back from it. Top 6
    // with height 4 keeps rows 2 to 5, and left 2 with width 3 keeps columns 2 to 4, so the first
    // byte is 2 x 16 + 2 = 0x22. The smaller levels are dropped.
    ASSERT_EQ(image->Crop(2, 6, 3, 4), S_OK);
    EXPECT_EQ(image->GetWidth(), 3);
    EXPECT_EQ(image->GetHeight(), 4);
    EXPECT_EQ(image->GetMipLevels(), 1);
    EXPECT_EQ(StridesOf(image), std::vector<uint32_t>{3});
    EXPECT_EQ(DataOf(image), (std::vector<uint8_t>{0x22, 0x23, 0x24, 0x32, 0x33, 0x34, 0x42, 0x43, 0x44, 0x52,
                                                   0x53, 0x54}));

    QelPtr<XImage> rgb = NewLaidOutImage(kImageFormat_R8G8B8, 2, 2);
    FillData(rgb, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // Row 1, column 1 of a 6-byte stride starts at byte 1 x 6 + 1 x 3 = 9, which holds 10, 11, 12.
    // This checks that columns are scaled by the pixel size.
    ASSERT_EQ(rgb->Crop(1, 2, 1, 1), S_OK);
    EXPECT_EQ(DataOf(rgb), (std::vector<uint8_t>{10, 11, 12}));
}

TEST(SceneImages, AFailedCropLeavesTheImageAsItWas)
{
    struct Case
    {
        uint32_t uLeft, uTop, uWidth, uHeight;
        const char* pszReport;
    };
    // The limits are those of an 8 x 8 image: 5 + 4 = 9 columns is one too many, a top of 1 cannot
    // have 2 rows before it, and 9 is past the height. Some rows break a second rule too, such as
    // height 9 with top 4, so the named report has to be among those captured.
    const Case cases[] = {
        {0, 4, 9, 1, "uWidth <= nCurWidth"},     {0, 4, 1, 9, "uHeight <= nCurHeight"},
        {5, 4, 4, 1, "uLeft+uWidth <= nCurWidth"}, {0, 1, 1, 2, "uTop >= uHeight"},
        {0, 9, 1, 1, "uTop <= nCurHeight"},
    };
    // One image serves all the cases, so a crop that failed but still changed something would also
    // show in the later ones.
    QelPtr<XImage> image = NewLaidOutImage(kImageFormat_P8, 8, 8);
    for (const Case& c : cases) {
        QelAssertCapture capture;
        EXPECT_EQ(image->Crop(c.uLeft, c.uTop, c.uWidth, c.uHeight), E_INVALIDARG) << c.pszReport;
        EXPECT_TRUE(capture.Saw(c.pszReport));
        EXPECT_EQ(image->GetWidth(), 8);
        EXPECT_EQ(DataOf(image).size(), 64u);
    }

    // A format that crop does not copy keeps its size and pixels.
    QelPtr<XImage> dxt = NewLaidOutImage(kImageFormat_DXT1, 8, 8);
    QelAssertCapture capture;
    // The rectangle is valid for 8 x 8, so the refusal is about the format. The 32 bytes are the
    // four DXT1 blocks of 8 bytes it started with.
    EXPECT_EQ(dxt->Crop(0, 4, 4, 4), E_NOTIMPL);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(dxt->GetWidth(), 8);
    EXPECT_EQ(DataOf(dxt).size(), 32u);
}

TEST(SceneImages, ColorKeyMakesTheKeyedPixelsTransparentBlack)
{
    QelPtr<XImage> image = NewLaidOutImage(kImageFormat_R8G8B8, 2, 1);
    FillData(image, {255, 0, 255, 10, 20, 30});
    QelPtr<XImage> unkeyed = NewLaidOutImage(kImageFormat_R8G8B8, 2, 1);
    FillData(unkeyed, {1, 2, 3, 10, 20, 30});
    // The clone is taken before the key is applied. Keying rewrites the pixels, and that must not
    // reach the pixels the clone sees.
    QelPtr<XImage> sharing = static_cast<XImage*>(image->Clone());

    // No pixel is 255, 0, 255, so S_FALSE reports that there was nothing to do and the image is
    // not even converted to a format with alpha.
    EXPECT_EQ(unkeyed->ApplyColorKey({1, 0, 1, 1}), S_FALSE);
    EXPECT_EQ(unkeyed->GetFormat(), kImageFormat_R8G8B8);
    EXPECT_EQ(DataOf(unkeyed), (std::vector<uint8_t>{1, 2, 3, 10, 20, 30}));

    ASSERT_EQ(image->ApplyColorKey({1, 0, 1, 1}), S_OK);
    EXPECT_EQ(image->GetFormat(), kImageFormat_A8R8G8B8);
    EXPECT_EQ(StridesOf(image), std::vector<uint32_t>{8});
    // A match gives 0 in all four bytes. Other pixels keep their three bytes in the same order and
    // gain alpha 255, so the stride grows from 6 to 8.
    EXPECT_EQ(DataOf(image), (std::vector<uint8_t>{0, 0, 0, 0, 10, 20, 30, 255}));
    EXPECT_EQ(image->GetAlphaClass(), kAlphaClassCutOut);
    EXPECT_EQ(DataOf(sharing), (std::vector<uint8_t>{255, 0, 255, 10, 20, 30})) << "a copy keeps its pixels";

    // Key bytes are rounded: 0.5 is 128.
    QelPtr<XImage> grey = NewLaidOutImage(kImageFormat_R8G8B8, 1, 1);
    FillData(grey, {128, 128, 128});
    // 0.5 x 255 is 127.5. Cutting it off to 127 would miss the 128 in the pixel and return S_FALSE
    // instead.
    ASSERT_EQ(grey->ApplyColorKey({0.5f, 0.5f, 0.5f, 1}), S_OK);
    EXPECT_EQ(DataOf(grey), (std::vector<uint8_t>(4, 0)));
}

TEST(SceneImages, ColorKeyLeavesWhatItCannotConvert)
{
    struct Case
    {
        ImageFormat eFormat;
        uint16_t uLevels;
        HRESULT hr;
        const char* pszReport;
    };
    // A format that already has alpha or uses a palette gives S_FALSE with no report, while the
    // others are refused with one. R8G8B8 can be converted, so its row shows that a second level
    // alone is enough to refuse.
    const Case cases[] = {
        {kImageFormat_X8R8G8B8, 1, E_NOTIMPL, "Not currently supported"},
        {kImageFormat_R5G6B5, 1, E_NOTIMPL, "Not currently supported"},
        {kImageFormat_DXT1, 1, E_FAIL, "Unknown image format"},
        {kImageFormat_A8R8G8B8, 1, S_FALSE, nullptr},
        {kImageFormat_P8, 1, S_FALSE, nullptr},
        {kImageFormat_R8G8B8, 2, E_FAIL, "m_MipLevels == 1"},
    };
    for (const Case& c : cases) {
        QelPtr<XImage> image = NewLaidOutImage(c.eFormat, 4, 4, c.uLevels);
        const std::vector<uint8_t> before = DataOf(image);  // all zero: the key below matches
        // Created after the image, so the count covers the reports of ApplyColorKey and not those
        // of the layout.
        QelAssertCapture capture;
        EXPECT_EQ(image->ApplyColorKey({0, 0, 0, 1}), c.hr) << c.eFormat;
        EXPECT_EQ(capture.Count(), c.pszReport ? 1u : 0u) << c.eFormat;
        if (c.pszReport) {
            EXPECT_TRUE(capture.Saw(c.pszReport)) << c.eFormat;
        }
        EXPECT_EQ(image->GetFormat(), c.eFormat);
        EXPECT_EQ(DataOf(image), before);
    }
}

// ---- Fields ----------------------------------------------------------------------------------------

TEST(SceneImages, SettersOnlyStore)
{
    QelPtr<XImage> image = New<XImage>();
    QelPtr<XPalette> palette = New<XPalette>();
    // A new image starts out changed, so the bit must be cleared first or the checks below could
    // not tell who set it.
    image->ClearChanged();
    palette->ClearChanged();
    image->SetFormat(kImageFormat_P8);
    image->SetImageFlags(6);
    image->SetWidth(3);
    image->SetCompression(kCompressionOpNone);
    image->SetModifiable(true);
    image->SetHintFlagsBitField(9);
    image->SetImageName("Rock");
    palette->SetIndexSize(8);
    palette->SetFormat(kPaletteFormat_R5G6B5);
    palette->SetApiHandle(5);
    for (const char* pszField : {"Height", "MipLevels", "Flags"}) {
        auto* pField = static_cast<XSFUint16Descriptor*>(Field(XImage::c_class, pszField));
        ASSERT_NE(pField, nullptr);
        // Setting a field through its descriptor must be as silent as the setters above, leaving
        // the changed bit clear.
        EXPECT_EQ(pField->SetFromString(image, "2"), S_OK) << pszField;
    }
    EXPECT_FALSE(image->IsChanged());
    EXPECT_FALSE(palette->IsChanged());
    EXPECT_EQ(image->GetHeight(), 2);

    // The palette's only reference is the image's: setting it again keeps it alive.
    image->SetPalette(palette);
    // The raw pointer is taken before the smart pointer is cleared, as it is the test's sole way
    // back to the palette. From then on the image alone keeps it alive.
    XPalette* pPalette = palette;
    palette = nullptr;
    // Releasing the old palette before taking the new one would drop the count from 1 to 0 and
    // destroy the object being set. The count of 1 below also rules out a reference left over.
    image->SetPalette(pPalette);
    EXPECT_EQ(image->GetPalette(), pPalette);
    EXPECT_EQ(RefCount(pPalette), 1u);
    EXPECT_EQ(pPalette->GetIndexSize(), 8);
}

TEST(SceneImages, ArchivesKeepPixelsAndPaletteButNoHandle)
{
    QelPtr<XImage> image = NewLaidOutImage(kImageFormat_P8, 2, 2, 2);
    // The 2 x 2 level takes 4 bytes and the 1 x 1 level the fifth, so the archive has to carry a
    // second level too.
    FillData(image, {1, 2, 3, 4, 5});
    image->SetImageName("Rock");
    image->SetHintFlagsBitField(0xABCD);
    QelPtr<XPalette> palette = NewPalette(8, {{2, 0}});
    palette->SetApiHandle(77);
    image->SetPalette(palette);

    QelPtr<XImage> read = ReadArchive<XImage>(WriteArchive(image));
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->GetImageName().CStr(), "Rock");
    EXPECT_EQ(read->GetHintFlagsBitField(), 0xABCDu);
    EXPECT_EQ(StridesOf(read), StridesOf(image));
    EXPECT_EQ(OffsetsOf(read), OffsetsOf(image));
    EXPECT_EQ(DataOf(read), DataOf(image));
    EXPECT_TRUE(read->IsChanged()) << "a loaded image is uploaded";
    ASSERT_NE(read->GetPalette(), nullptr);
    // The handle 77 was set before writing, so 0 here shows that it is not stored while the index
    // size next to it is.
    EXPECT_EQ(read->GetPalette()->GetApiHandle(), 0u);
    EXPECT_EQ(read->GetPalette()->GetIndexSize(), 8);
    // Index 2 is used and entry 2 has alpha 0, so cut-out can come out only if both the pixels and
    // the palette's alphas were read back.
    read->UpdateAlphaClass();
    EXPECT_EQ(read->GetAlphaClass(), kAlphaClassCutOut);
}

// Compression came with layout version 5, Modifiable with 6 and the hint bits with 7: older
// archives leave them at their defaults.
TEST(SceneImages, OlderArchivesLackTheNewerFields)
{
    struct Case
    {
        uint8_t uVersion;
        CompressionOp eCompression;
        bool bModifiable;
        uint32_t uHints;
    };
    // Each row adds one field to the row above. The values in the stream differ from the defaults,
    // so a field that is wrongly skipped or wrongly read changes the result.
    const Case cases[] = {
        {4, kCompressionOpUseBest, false, 0},
        {5, kCompressionOpForceDXT5, false, 0},
        {6, kCompressionOpForceDXT5, true, 0},
        {7, kCompressionOpForceDXT5, true, 9},
    };
    for (const Case& c : cases) {
        QelPtr<XImage> image = New<XImage>();
        QelTest::ScriptedInputStream in;
        in.versions[&XImage::c_class] = c.uVersion;
        in.values = {"CTNR", "0", "0", "0", "Rock", "2", "1", "1", "4"};
        // The hint value is the newest field but sits before the arrays, so it must be put in here
        // and not at the end. In the wrong place it would shift all the values after it.
        if (c.uVersion >= 7) in.values.push_back("9");
        for (const char* pszValue : {"1", "6", "1", "0", "1"}) in.values.push_back(pszValue);  // strides, offsets, format
        if (c.uVersion >= 5) in.values.push_back("4");
        if (c.uVersion >= 6) in.values.push_back("1");
        for (const char* pszValue : {"6", "1", "2", "3", "4", "5", "6"}) in.values.push_back(pszValue);  // data
        ASSERT_EQ(image->Read(&in), S_OK) << int(c.uVersion);
        // An emptied list shows that the reader took as many values as its version has. A field
        // skipped by mistake would leave one behind.
        EXPECT_TRUE(in.values.empty()) << int(c.uVersion);
        EXPECT_EQ(image->GetCompression(), c.eCompression) << int(c.uVersion);
        EXPECT_EQ(image->GetModifiable(), c.bModifiable) << int(c.uVersion);
        EXPECT_EQ(image->GetHintFlagsBitField(), c.uHints) << int(c.uVersion);
        EXPECT_EQ(image->GetFormat(), kImageFormat_A8R8G8B8);
        // Six bytes are no whole number of 32-bit pixels, yet they come back as they are: reading
        // neither lays the image out again nor checks its size.
        EXPECT_EQ(DataOf(image), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    }
}

TEST(SceneImages, SerialNumbersCountUpFromImageToImage)
{
    QelPtr<XImage> first = New<XImage>();
    QelPtr<XImage> second = New<XImage>();
    // The subtraction is done in int and cut to 16 bits, so the check also holds when the counter
    // wraps: 0 - 65535 becomes 1.
    EXPECT_EQ(static_cast<uint16_t>(second->GetSerialNumber() - first->GetSerialNumber()), 1);
}

}  // namespace
