/*
 * Checks image rescaling from the bottom layer up: which source samples feed a destination sample,
 * how sums become bytes, how raw pixel buffers are scaled, and how an image resizes itself.
 * Expected values for halving are worked out by hand, while the filtered paths are checked by
 * properties such as range, flatness and repeatability. Requests that cannot be met must be
 * reported and leave the image's data as it was, so those tests take a copy of the bytes first.
 */
#include "SceneTestSupport.h"

#include "XS/ImageRescaler.h"
#include "XS/XImage.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace XSTest;

QelPtr<XImage> NewRescalerImage(ImageFormat eFormat, uint16_t uWidth, uint16_t uHeight, std::vector<uint8_t> bytes,
                                uint16_t uLevels = 1)
{
    QelPtr<XImage> image = New<XImage>();
    image->SetFormat(eFormat);
    image->SetWidth(uWidth);
    image->SetHeight(uHeight);
    image->SetMipLevels(uLevels);
    // Format, size and level count must be set first, because the allocation is sized from them.
    EXPECT_EQ(image->Allocate(), S_OK);
    uint32_t nBytes = 0;
    image->GetData(&nBytes);
    EXPECT_EQ(nBytes, bytes.size());
    // The size check above does not stop the test, so the copy is limited to the smaller of the
    // two sizes.
    std::memcpy(image->GetWritableData(), bytes.data(), std::min<size_t>(nBytes, bytes.size()));
    return image;
}

std::vector<uint8_t> RescalerDataOf(const XImage* pImage)
{
    uint32_t nBytes = 0;
    const uint8_t* p = pImage->GetData(&nBytes);
    return {p, p + nBytes};
}

// Drops the weights but keeps order and repeats, so a sample reached both directly and by
// reflection appears twice.
std::vector<int> IndicesOf(const std::vector<RasterContribution>& list)
{
    std::vector<int> indices;
    for (const RasterContribution& c : list) indices.push_back(c.nIndex);
    return indices;
}

TEST(ImageRescaler, EdgeSamplesReflectOnceAndNeverLeaveTheRow)
{
    double dSupport = 0;
    RasterFilter pfnTriangle = GetRasterFilter(kRasterFilterTriangle, &dSupport);
    const auto grown = RasterContributions(4, 2, pfnTriangle, dSupport);
    ASSERT_EQ(grown.size(), 4u);
    EXPECT_EQ(IndicesOf(grown[0]), (std::vector<int>{1, 0, 1})) << "j = -1 reads sample 1";
    // Destination 3 lies at 3 / 2 = 1.5 in the source and reaches one sample either way, to 1 and
    // 2. The edges differ: on the left -1 mirrors to 1 without repeating sample 0, on the right 2
    // mirrors to 1 and repeats the last sample.
    EXPECT_EQ(IndicesOf(grown[3]), (std::vector<int>{1, 1})) << "j = 2 reads sample 2 x 2 - 2 - 1";

    // Lanczos3 reaches three samples (six when halving) past a source of one or two.
    RasterFilter pfnLanczos = GetRasterFilter(kRasterFilterLanczos3, &dSupport);
    // One reflection is not enough for these sizes: -3 mirrors to 3, still outside a row of one or
    // two. Such indices must not appear, yet a list may not end up empty either.
    const struct
    {
        int nDest, nSource;
    } cases[] = {{4, 1}, {1, 1}, {1, 2}, {3, 2}};
    for (const auto& c : cases) {
        for (const auto& list : RasterContributions(c.nDest, c.nSource, pfnLanczos, dSupport)) {
            EXPECT_FALSE(list.empty());
            for (int n : IndicesOf(list)) EXPECT_TRUE(n >= 0 && n < c.nSource) << c.nDest << " from " << c.nSource;
        }
    }
    // A single sample, grown: every destination sample is made of that sample alone.
    uint8_t uSource = 200;
    Raster source{1, 1, &uSource, 1, 1};
    // Starts at zero, so a destination sample that was skipped or lost its weight fails the check
    // below.
    uint8_t dest[9] = {};
    Raster grownRaster{3, 3, dest, 3, 1};
    ZoomRaster(&grownRaster, &source, pfnLanczos, dSupport);
    for (uint8_t v : dest) EXPECT_GT(v, 0);
}

TEST(ImageRescaler, WeightedSumsAreClampedAndTruncated)
{
    // The fraction is cut off, not rounded. Clamping has to come before the conversion, since
    // converting a double outside the byte range is undefined.
    const struct
    {
        double dSum;
        uint8_t uStored;
    } cases[] = {{-3.7, 0}, {255.9, 255}, {127.9, 127}, {0.99, 0}, {300.0, 255}};
    for (const auto& c : cases) EXPECT_EQ(RasterClampSample(c.dSum), c.uStored) << c.dSum;
}

TEST(ImageRescaler, HalvingA8AveragesFourBytesAndCutOutStaysCutOut)
{
    // Rows bottom first; each 2 x 2 block sums to a value that does not divide by four.
    const uint8_t source[16] = {10, 11, 200, 201, 12, 14, 202, 255, 0, 0, 127, 128, 1, 2, 128, 128};
    uint8_t dest[4] = {};
    EXPECT_EQ(QelScaleImage(kImageFormat_A8, source, 4, 4, 4, dest, 2, 2, 2, kAlphaClassBlended), S_OK);
    // The block sums are 47, 858, 3 and 511; divided by four and truncated they give 11, 214, 0
    // and 127.
    EXPECT_EQ(std::vector<uint8_t>(dest, dest + 4), (std::vector<uint8_t>{11, 214, 0, 127}));
    EXPECT_EQ(QelScaleImage(kImageFormat_A8, source, 4, 4, 4, dest, 2, 2, 2, kAlphaClassCutOut), S_OK);
    // The same averages forced to the two extremes: 214 becomes 255, while 127 still counts as cut
    // out.
    EXPECT_EQ(std::vector<uint8_t>(dest, dest + 4), (std::vector<uint8_t>{0, 255, 0, 0}));

    // Other ratios go through the cubic filter, thresholded the same way.
    std::vector<uint8_t> ramp(36);
    // The largest value is 35 x 7 = 245, so the ramp never wraps.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint8_t>(i * 7);
    uint8_t dest3[12] = {};
    EXPECT_EQ(QelScaleImage(kImageFormat_A8, ramp.data(), 6, 6, 6, dest3, 4, 3, 4, kAlphaClassCutOut), S_OK);
    for (uint8_t v : dest3) EXPECT_TRUE(v == 0 || v == 255) << int{v};
}

TEST(ImageRescaler, Halving1555KeepsTheAlphaBitWhenThreeOfFourHaveIt)
{
    // The first two rows share their colour bits and differ only in how many pixels have the top
    // bit: three keep it, two lose it. This holds even though the call passes the opaque class.
    const struct
    {
        uint16_t pixels[4];
        uint16_t uExpected;
    } cases[] = {
        {{0xFFFF, 0xFFFF, 0xFFFF, 0x7FFF}, 0xFFFF},
        {{0xFFFF, 0xFFFF, 0x7FFF, 0x7FFF}, 0x7FFF},
        // Each channel averaged at 8 bits: red 31, 0, 0, 0 gives 248 / 4 = 62, stored as 7.
        {{0x801F, 0x8000, 0x8000, 0x8000}, 0x8007},
    };
    for (const auto& c : cases) {
        uint8_t source[8];
        for (int n = 0; n < 4; ++n) {
            // Pixels are stored low byte first, written byte by byte so that the test does not
            // depend on the host's byte order.
            source[n * 2] = static_cast<uint8_t>(c.pixels[n]);
            source[n * 2 + 1] = static_cast<uint8_t>(c.pixels[n] >> 8);
        }
        uint8_t dest[2] = {};
        // The source gives its stride before width and height, the destination after: 4 bytes for
        // 2 x 2, then 1 x 1 with 2 bytes.
        EXPECT_EQ(QelScaleImage(kImageFormat_A1R5G5B5, source, 4, 2, 2, dest, 1, 1, 2, kAlphaClassOpaque), S_OK);
        EXPECT_EQ(dest[0] | (dest[1] << 8), c.uExpected);
    }
    // R5G6B5: green has six bits.
    const uint8_t source565[8] = {0xE0, 0x07, 0xE0, 0x07, 0x00, 0x00, 0x20, 0x00};
    // The source words are 0x07E0, 0x07E0, 0x0000 and 0x0020, so red and blue are 0 throughout and
    // must stay 0 in the result.
    uint8_t dest565[2] = {};
    EXPECT_EQ(QelScaleImage(kImageFormat_R5G6B5, source565, 4, 2, 2, dest565, 1, 1, 2, kAlphaClassOpaque), S_OK);
    // Green 63, 63, 0, 1 at 8 bits: (252 + 252 + 0 + 4) / 4 = 127, stored as 31.
    EXPECT_EQ(dest565[0] | (dest565[1] << 8), 31 << 5);
}

TEST(ImageRescaler, UnsupportedSizesAndFormatsAreReportedAndChangeNothing)
{
    std::vector<uint8_t> indices(64 * 64);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i * 13);
    QelPtr<XImage> p8 = NewRescalerImage(kImageFormat_P8, 64, 64, indices);
    {
        // The inner scope ends this capture before the cases below open their own, so each one
        // counts only its own reports.
        QelAssertCapture capture;
        EXPECT_EQ(p8->Resize(48, 48), E_NOTIMPL);
        ASSERT_EQ(capture.Count(), 1u);
        EXPECT_EQ(capture.Entries()[0].condition,
                  "QelScaleImageP8 not implemented for this size texture and this size target");
        EXPECT_EQ(capture.Entries()[0].file, "XImageImpl");
    }
    EXPECT_EQ(p8->GetWidth(), 64);
    EXPECT_EQ(p8->GetHeight(), 64);
    EXPECT_EQ(RescalerDataOf(p8), indices);

    // The compressed formats, a 16-bit format off the halving, 0 pixels and a level 0 that Data
    // does not hold: reported, image as it was (levels too).
    const struct
    {
        ImageFormat eFormat;
        uint16_t uWidth, uHeight;
        uint32_t uNewWidth, uNewHeight;
        bool bCutData;
        HRESULT hr;
    } cases[] = {
        {kImageFormat_DXT5, 8, 8, 4, 4, false, E_NOTIMPL},    {kImageFormat_D24, 8, 8, 4, 4, false, E_NOTIMPL},
        {kImageFormat_R5G6B5, 8, 8, 3, 4, false, E_NOTIMPL},  {kImageFormat_A8R8G8B8, 8, 8, 0, 4, false, E_NOTIMPL},
        {kImageFormat_A8R8G8B8, 8, 8, 4, 4, true, E_FAIL},
    };
    for (const auto& c : cases) {
        QelPtr<XImage> image = New<XImage>();
        image->SetFormat(c.eFormat);
        image->SetWidth(c.uWidth);
        image->SetHeight(c.uHeight);
        // With two levels, a refused resize that had already cut the image down to one would be
        // noticed.
        image->SetMipLevels(2);
        ASSERT_EQ(image->Allocate(), S_OK);
        if (c.bCutData) {
            // A loaded image whose stored stride claims more than its data holds.
            uint32_t nCount = 0;
            const uint32_t* pStrides = image->GetStrides(&nCount);
            // Overwrites the image's own stride table. Eight rows of 4096 bytes would need 32,768
            // bytes, where level 0 has 8 x 8 x 4 = 256.
            const_cast<uint32_t*>(pStrides)[0] = 4096;
        }
        // Taken after the stride is altered, so the comparison covers only what Resize does.
        const std::vector<uint8_t> before = RescalerDataOf(image);
        QelAssertCapture capture;
        EXPECT_EQ(image->Resize(c.uNewWidth, c.uNewHeight), c.hr) << c.eFormat;
        EXPECT_EQ(capture.Count(), 1u) << c.eFormat;
        EXPECT_EQ(image->GetWidth(), c.uWidth);
        EXPECT_EQ(image->GetMipLevels(), 2);
        EXPECT_EQ(RescalerDataOf(image), before);
    }
}

TEST(ImageRescaler, ResizeGivesOneLevelOfTheNewSize)
{
    // A cut-out A8R8G8B8 image of 3 levels, shrunk to 3 x 2: one level, alpha still 0 or 255.
    std::vector<uint8_t> pixels(8 * 8 * 4);
    for (size_t i = 0; i < 64; ++i) {
        pixels[i * 4] = static_cast<uint8_t>(i * 4);
        pixels[i * 4 + 1] = 100;
        pixels[i * 4 + 2] = 50;
        // Every third pixel, starting with the first, has alpha 0 and the rest 255, which makes
        // the image cut-out.
        pixels[i * 4 + 3] = (i % 3) ? 255 : 0;
    }
    QelPtr<XImage> image = NewRescalerImage(kImageFormat_A8R8G8B8, 8, 8, pixels);
    // Neither side is halved, so filtering yields alpha values in between that must be forced back
    // to 0 or 255.
    EXPECT_EQ(image->Resize(3, 2), S_OK);
    EXPECT_EQ(image->GetWidth(), 3);
    EXPECT_EQ(image->GetHeight(), 2);
    EXPECT_EQ(image->GetMipLevels(), 1);
    EXPECT_EQ(image->GetAlphaClass(), kAlphaClassCutOut);
    const std::vector<uint8_t> data = RescalerDataOf(image);
    ASSERT_EQ(data.size(), 3u * 2 * 4);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_TRUE(data[i * 4 + 3] == 0 || data[i * 4 + 3] == 255);
        // Weighted sums are truncated, so a flat 100 may come back slightly lower; the margin
        // allows for that.
        EXPECT_NEAR(data[i * 4 + 1], 100, 2) << "a flat channel stays flat";
    }
    // The same image rescaled twice gives the same bytes.
    QelPtr<XImage> again = NewRescalerImage(kImageFormat_A8R8G8B8, 8, 8, pixels);
    EXPECT_EQ(again->Resize(3, 2), S_OK);
    EXPECT_EQ(RescalerDataOf(again), data);
}

TEST(ImageRescaler, UnknownFilterNumberIsReportedAndUsesTheCubicFilter)
{
    uint8_t source[16];
    for (int i = 0; i < 16; ++i) source[i] = static_cast<uint8_t>(i * 16);
    Raster from{4, 4, source, 4, 1};
    uint8_t cubic[9] = {}, unknown[9] = {};
    Raster toCubic{3, 3, cubic, 3, 1};
    Raster toUnknown{3, 3, unknown, 3, 1};
    ZoomRasterByFilter(kRasterFilterCubic, &toCubic, &from);
    // Capture starts after the reference run, so the text compared below comes from the unknown
    // filter number alone.
    testing::internal::CaptureStderr();
    ZoomRasterByFilter(9, &toUnknown, &from);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), " Assert failed: x\n");
    // The buffer began as zeros, so equality also shows that the call went on to draw after
    // reporting.
    EXPECT_EQ(std::vector<uint8_t>(unknown, unknown + 9), std::vector<uint8_t>(cubic, cubic + 9));
}

TEST(ImageRescaler, RastersIgnoreSamplesOutsideThem)
{
    Raster* pRaster = RasterCreate(3, 2);
    ASSERT_NE(pRaster, nullptr);
    RasterPutPixel(pRaster, 2, 1, 9);
    // Valid positions are x 0 to 2 and y 0 to 1. In a packed 3 x 2 raster, (3, 1) would fall just
    // past the last byte and (-1, 0) just before the first.
    RasterPutPixel(pRaster, 3, 1, 7);
    RasterPutPixel(pRaster, -1, 0, 7);
    EXPECT_EQ(RasterGetPixel(pRaster, 2, 1), 9);
    EXPECT_EQ(RasterGetPixel(pRaster, 3, 1), 0);
    // Filled with ones so that an untouched row differs from one copied out of a raster of zeros.
    uint8_t row[3] = {1, 1, 1};
    RasterGetRow(pRaster, 2, row);
    EXPECT_EQ(row[0], 1) << "a row outside the raster copies nothing";
    RasterGetRow(pRaster, 1, row);
    // The zeros beside the 9 show that a created raster starts cleared and that the write at x = 3
    // left no trace in this row.
    EXPECT_EQ(std::vector<uint8_t>(row, row + 3), (std::vector<uint8_t>{0, 0, 9}));
    // A raster from RasterCreate is the caller's to free, unlike those above that are set up over
    // local arrays.
    RasterFree(pRaster);
}

}  // namespace
