/*
 * Checks that mip chains are built inside the image objects themselves, whether the walk starts at
 * the image or at a group above it, and that the texture optimiser leaves such an image untouched.
 * Each test fills an image with known bytes, applies an action, and reads the level count and
 * bytes back from the same image. Skipped images still answer S_OK, so those cases are judged by
 * the unchanged bytes and by captured assert reports, with each capture opened only after its
 * image is ready.
 */
#include "ImageActionTestSupport.h"

#include "XS/XCalculateMipMapsAction.h"
#include "XS/XOptimizeTexturesAction.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

using namespace XSTest;

std::atomic<int> g_nMipGeometryVisits{0};

// Answers S_OK so that an unwanted visit shows in the counter and not as a failed Apply.
HRESULT CountMipGeometryVisit(XActionBase*, XContainer*)
{
    ++g_nMipGeometryVisits;
    return S_OK;
}

// Makes a new action for each call, so a force setting never carries over to the next application.
// The root may be a group or the image itself.
HRESULT ApplyMipAction(XContainer* pRoot, bool bForce = false)
{
    QelPtr<XCalculateMipMapsAction> action = NewAction<XCalculateMipMapsAction>();
    EXPECT_EQ(action->SetForce(bForce), S_OK);
    return action->Apply(pRoot);
}

TEST(MipMapAction, FullChainLevelsCountHalvingsOfTheLongerSide)
{
    const struct
    {
        // One level more than the halvings of the longer side, rounding down: 256 takes eight
        // halvings to reach 1, so nine levels; 3 goes straight to 1, so two. The shorter side adds
        // nothing.
        uint32_t w, h, nLevels;
    } cases[] = {{256, 64, 9}, {1, 1, 1}, {3, 1, 2}, {1, 1024, 11}, {4096, 4095, 13}};
    for (const auto& c : cases) EXPECT_EQ(XCalculateMipMapsAction::FullChainLevels(c.w, c.h), c.nLevels) << c.w;
}

// A 256 x 64 image reached through shader and texture map gets nine levels, the last 1 x 1, each
// the one before halved; the shape's geometry is not visited.
TEST(MipMapAction, ImagesBelowShadersGetAFullChainAndGeometryIsNotVisited)
{
    std::vector<uint8_t> pixels(256 * 64 * 4);
    // Rows are alike and only byte 1 changes, from 20 to 220 at column 128, so a correct level 1
    // has the step at column 64.
    for (size_t i = 0; i < 256 * 64; ++i) {
        pixels[i * 4] = 90;
        pixels[i * 4 + 1] = static_cast<uint8_t>(i % 256 < 128 ? 20 : 220);
        pixels[i * 4 + 2] = 7;
        pixels[i * 4 + 3] = 255;
    }
    QelPtr<XImage> image = NewFilledImage(kImageFormat_A8R8G8B8, 256, 64, pixels);
    QelPtr<XGroup> root = GraphWithMap(MapOf(image));

    QelPtr<XCalculateMipMapsAction> action = NewAction<XCalculateMipMapsAction>();
    // The method must be in the table before Apply, or the zero expected below would prove
    // nothing.
    action->GetDispatchTable()->AddMethod(&XGeometry::c_class, &CountMipGeometryVisit, kActionBind_Inherit);
    g_nMipGeometryVisits = 0;
    ASSERT_EQ(action->Apply(root), S_OK);
    EXPECT_EQ(g_nMipGeometryVisits, 0);

    EXPECT_EQ(image->GetMipLevels(), 9);
    // Width times four bytes. The height reaches 1 at level 6 (4 x 1), and from there only the
    // width goes on halving.
    EXPECT_EQ(ImageStrides(image), (std::vector<uint32_t>{1024, 512, 256, 128, 64, 32, 16, 8, 4}));
    const std::vector<uint8_t> data = ImageBytes(image);
    ASSERT_EQ(data.size(), 65536u + 16384 + 4096 + 1024 + 256 + 64 + 16 + 8 + 4);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), data.begin())) << "level 0 is kept";
    // Level 1 (128 x 32): the left half stays dark green and the right bright, far from the edge.
    const uint8_t* pLevel1 = data.data() + ImageOffsets(image)[1];
    // Row 10, column 10 of level 1 comes from columns near 20 of level 0, and column 100 from
    // columns near 200, so neither blends across the step. The tolerance of 2 leaves room for
    // filter rounding.
    EXPECT_NEAR(pLevel1[(10 * 128 + 10) * 4 + 1], 20, 2);
    EXPECT_NEAR(pLevel1[(10 * 128 + 100) * 4 + 1], 220, 2);
    EXPECT_NEAR(pLevel1[(10 * 128 + 100) * 4 + 0], 90, 2);
    EXPECT_EQ(ImageOffsets(image)[8], data.size() - 4) << "the last level is one pixel";
}

TEST(MipMapAction, ACompleteChainIsRebuiltOnlyWithForce)
{
    QelPtr<XImage> image = NewFilledImage(kImageFormat_A8, 8, 8, ByteRamp(64, 0, 4));
    QelPtr<XGroup> root = GraphWithMap(MapOf(image));
    ASSERT_EQ(ApplyMipAction(root), S_OK);
    ASSERT_EQ(image->GetMipLevels(), 4);
    const std::vector<uint8_t> built = ImageBytes(image);

    // Level 1 spoilt by hand: a second application leaves it, a forced one builds it again.
    image->GetWritableData()[ImageOffsets(image)[1]] ^= 0xFF;
    const std::vector<uint8_t> spoilt = ImageBytes(image);
    // Four levels are already there for an 8 x 8 image (8, 4, 2, 1), so the chain counts as
    // complete whatever its bytes hold.
    ASSERT_EQ(ApplyMipAction(root), S_OK);
    EXPECT_EQ(ImageBytes(image), spoilt);
    ASSERT_EQ(ApplyMipAction(root, true), S_OK);
    EXPECT_EQ(ImageBytes(image), built);
}

// What the chain is not built for: left exactly as it was; DXT without a report.
TEST(MipMapAction, ImagesTheRescalerCannotChainAreSkipped)
{
    const struct
    {
        ImageFormat eFormat;
        uint16_t w, h;
        // Whether an assert report must accompany the skip; only its presence is compared, not how
        // many there are.
        bool bReported;
    } cases[] = {
        {kImageFormat_DXT5, 8, 8, false},
        {kImageFormat_DXT1, 16, 4, false},
        // Halving only: 4 x 1 cannot become 2 x 1.
        {kImageFormat_P8, 256, 64, true},
        {kImageFormat_R5G6B5, 4, 2, true},
        {kImageFormat_P4, 8, 8, true},
        {kImageFormat_NgcRGBA8, 8, 8, true},
        {kImageFormat_A8R8G8B8, 0, 8, true},
    };
    for (const auto& c : cases) {
        QelPtr<XImage> image = NewFilledImage(c.eFormat, c.w, c.h, ByteRamp(64));
        const std::vector<uint8_t> before = ImageBytes(image);
        QelAssertCapture capture;
        EXPECT_EQ(ApplyMipAction(image), S_OK) << c.eFormat;
        EXPECT_EQ(capture.Count() != 0, c.bReported) << c.eFormat;
        EXPECT_EQ(image->GetMipLevels(), 1) << c.eFormat;
        EXPECT_EQ(ImageBytes(image), before) << c.eFormat;
    }
    // Square P8 and 16-bit images halve exactly down to 1 x 1.
    for (ImageFormat eFormat : {kImageFormat_P8, kImageFormat_A1R5G5B5}) {
        // 512 bytes is 16 x 16 at two bytes a pixel, the larger need of the two formats.
        QelPtr<XImage> image = NewFilledImage(eFormat, 16, 16, ByteRamp(512));
        QelPtr<XPalette> palette = New<XPalette>();
        palette->SetFormat(kPaletteFormat_R8G8B8X8);
        image->SetPalette(palette);
        QelAssertCapture capture;
        EXPECT_EQ(ApplyMipAction(image), S_OK);
        EXPECT_EQ(image->GetMipLevels(), 5) << eFormat;
        EXPECT_EQ(capture.Count(), 0u) << eFormat;
    }
}

// The texture optimiser is the standard walk and nothing else.
TEST(OptimizeTexturesAction, AppliesTheStandardMethodsAndChangesNothing)
{
    QelPtr<XImage> image = NewFilledImage(kImageFormat_A8R8G8B8, 8, 8, ByteRamp(256));
    QelPtr<XGroup> root = GraphWithMap(MapOf(image));
    QelPtr<XOptimizeTexturesAction> action = NewAction<XOptimizeTexturesAction>();
    ASSERT_NE(action, nullptr);
    QelPtr<XShape> shape(static_cast<XShape*>(root->GetChild(0)));
    QelPtr<XAction> standard = NewAction<XAction>();
    // The two answers are compared with each other, so the test holds whatever the standard action
    // returns when started at a shape.
    EXPECT_EQ(action->Apply(shape), standard->Apply(shape));
    EXPECT_EQ(action->Apply(root), S_OK);
    EXPECT_EQ(image->GetMipLevels(), 1);
    EXPECT_EQ(ImageBytes(image), ByteRamp(256));
    for (uint32_t uValue : {0u, 1u, 0xFFFFFFFFu}) EXPECT_EQ(action->SetOptimization(uValue), E_NOTIMPL);
}

}  // namespace
