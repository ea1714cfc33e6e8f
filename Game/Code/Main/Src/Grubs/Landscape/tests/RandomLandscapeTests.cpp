#include "RandomLandscapeTestSupport.h"

#include "Grubs/Cameras/CameraMan.h"
#include "Grubs/Flow/InGameTime.h"
#include "Grubs/Landscape/Landscape3D.h"
#include "Grubs/tests/SceneEngine.h"
#include "Grubs/tests/WaterTestSupport.h"

#include "Landscape/tests/LandscapeTestSupport.h"
#include "QelScript/Datum.h"
#include "XBase/QelAssertCapture.h"
#include "app/Message.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace RandomLandscapeTest;
using LandscapeTest::FakeLandscape3D;
using LandscapeTest::SpanRun;

class RandomLandscapeTest : public ::testing::Test
{
protected:
    RandomLandscape& generator() { return *world.generator; }
    const BaseLandscape& landscape() { return world.man->GetLandscape(); }

    GeneratorScope world;
    QelAssertCapture asserts;
};

// A run goes one stage per logical update: the mask inside Generate, then spans, height maps,
// edge layers, four blur passes, the smoothing 98 columns at a time, the edge dents and the
// hand-over.
TEST_F(RandomLandscapeTest, ARunAdvancesOneStagePerUpdateAndSmoothsNinetyEightColumnsAtATime)
{
    world.WithoutRenderer();
    const struct
    {
        uint32_t width, height, bufferSize, smoothingUpdates;
        float scale;
    } cases[] = {
        {1536, 768, 73728, 16, 1.5f},
        {2048, 1024, 131072, 21, 2.0f},
    };
    for (const auto& c : cases) {
        world.SetSize(c.width, c.height);
        world.scope.tasks->SeedLogicalRandom(world.land.GetSeed());
        testing::internal::CaptureStdout();
        generator().Generate(true, &world.land, false);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nSeed = 1234");
        EXPECT_EQ(generator().GetStage(), RandomLandscape::CreateSpanArray);
        EXPECT_EQ(generator().GetWorkspaceBufferSize(), c.bufferSize);

        const RandomLandscape::eStage stages[] = {RandomLandscape::CreateHeightMaps,
                                                  RandomLandscape::SetHeightMapEdgeTexture,
                                                  RandomLandscape::FilterLandscapeMap};
        for (const RandomLandscape::eStage stage : stages) {
            EXPECT_EQ(generator().LogicalUpdate(0), 33u);
            EXPECT_EQ(generator().GetStage(), stage);
        }
        EXPECT_EQ(generator().GetScaleX(), c.scale);
        EXPECT_EQ(generator().GetScaleY(), c.scale);
        uint32_t uFilterUpdates = 0;
        for (; generator().GetStage() == RandomLandscape::FilterLandscapeMap; ++uFilterUpdates) generator().LogicalUpdate(0);
        EXPECT_EQ(uFilterUpdates, 4u);
        uint32_t uSmoothingUpdates = 0;
        for (; generator().GetStage() == RandomLandscape::SmoothHeightMap; ++uSmoothingUpdates) generator().LogicalUpdate(0);
        EXPECT_EQ(uSmoothingUpdates, c.smoothingUpdates);
        EXPECT_EQ(generator().GetStage(), RandomLandscape::EdgeLayerHeightAdjust);
        generator().LogicalUpdate(0);
        EXPECT_EQ(generator().GetStage(), RandomLandscape::Finalise);
        EXPECT_NE(generator().GetFlags() & RandomLandscape::kFlag_FinaliseDue, 0u);
        generator().LogicalUpdate(0);
        EXPECT_EQ(generator().GetStage(), RandomLandscape::Finished);
        EXPECT_TRUE(g_bLandscapeChanged);
        EXPECT_EQ(generator().LogicalUpdate(0), 33u);
        EXPECT_EQ(generator().GetStage(), RandomLandscape::Finished);
        EXPECT_GT(landscape().GetSpanArray().GetNumNodes(), 0u);
        EXPECT_EQ(generator().GetExtentX(), float(c.width) * 0.5f);
        EXPECT_EQ(generator().GetExtentY(), float(c.height) * 0.5f);
    }
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(RandomLandscapeTest, WhileInGameTimeStandsStillTheStageStays)
{
    world.WithoutRenderer();
    world.SetSize(1536, 768);
    testing::internal::CaptureStdout();
    generator().Generate(true, &world.land, false);
    testing::internal::GetCapturedStdout();
    InGameTime::Pause();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(generator().LogicalUpdate(0), 33u);
    EXPECT_EQ(generator().GetStage(), RandomLandscape::CreateSpanArray);
    InGameTime::Resume();
    generator().LogicalUpdate(0);
    EXPECT_EQ(generator().GetStage(), RandomLandscape::CreateHeightMaps);
}

// The maps handed to the renderer, with the packed spans, are the same on every run of one seed
// and differ for another seed: the network's peers rely on it.
TEST_F(RandomLandscapeTest, OneSeedGivesOneLandscape)
{
    const struct
    {
        uint32_t width, height;
        const char* hash;
    } cases[] = {
        {1536, 768, "37F28A8A9E8CA85E679D8C60E12771C75596B5A18D2634CF"},
        {2048, 1024, "31CFDB867E6052DD4610D3E0572936C48A1A3A66B292ED9E"},
    };
    for (const auto& c : cases) {
        world.SetSize(c.width, c.height);
        world.land.m_Seed = 1234;
        world.Run();
        ASSERT_EQ(FakeLandscape3D::Last()->handedFront.size(), size_t(c.width) * c.height);
        const std::string first = world.LandHash();
        EXPECT_EQ(first, c.hash) << c.width;
        world.Run();
        EXPECT_EQ(world.LandHash(), first) << "a second run in one process";
        world.land.m_Seed = 1235;
        world.Run();
        EXPECT_NE(world.LandHash(), first);
    }
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(RandomLandscapeTest, TheHeightsRiseFromTheSkirtToTheCrust)
{
    world.SetSize(1536, 768);
    world.Run();
    const FakeLandscape3D& renderer = *FakeLandscape3D::Last();
    const auto front = [&](uint32_t x, uint32_t r) { return renderer.handedFront[r * 1536 + x]; };
    const uint16_t hF = generator().GetFrontLevel(), hB = generator().GetBackLevel(), lo = generator().GetSkirtLevel();
    EXPECT_EQ(hF, 31673);
    EXPECT_EQ(hB, 26212);
    EXPECT_EQ(lo, 26212 - 6375);
    // Deep in the island: the crust, between hF - 2500 and hF - 2500 + 3125.
    EXPECT_GE(front(400, 300), hF - 2500);
    EXPECT_LE(front(400, 300), hF - 2500 + 3125);
    // Far from land: nothing; every back sample: the skirt level.
    EXPECT_EQ(front(10, 760), 0);
    for (const uint16_t b : renderer.handedBack) ASSERT_EQ(b, lo);
    const auto& calls = renderer.calls;
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().name, "SetHeightMaps");
    EXPECT_EQ(calls.back().args, (std::vector<double>{1536, 768, 0})) << "a preview is not smoothed";
}

// The generator's maps reach the 3-D landscape itself: the samples, and the mesh built from them.
TEST_F(RandomLandscapeTest, TheRendererTakesTheGeneratedMaps)
{
    GrubsTest::UseSceneEngine();
    SetLandscape3DFactory(&Landscape3D::Create);  // the scope puts its own back
    world.SetSize(1536, 768);
    world.Run();
    Landscape3D* pRenderer = Landscape3D::GetInstance();
    ASSERT_NE(pRenderer, nullptr);
    ASSERT_EQ(static_cast<ILandscape3D*>(pRenderer), g_pLodLand);
    const uint16_t* pFront = pRenderer->GetFrontHeightMap();
    EXPECT_EQ(pFront[760 * 1536 + 10], 0);
    EXPECT_EQ(pRenderer->GetBackHeightMap()[5], generator().GetSkirtLevel());
    EXPECT_GE(pFront[300 * 1536 + 400], generator().GetFrontLevel() - 2500);
    // Vertex (200, 150) samples column 400 and row 302: its depth is that sample's, smoothed.
    EXPECT_GT(pRenderer->ReadVertex(200, 150)[2], 100.0f);
    EXPECT_EQ(pRenderer->ReadVertex(5, 380)[2], 0.0f);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(RandomLandscapeTest, AQuickRunSkipsTheCrustAndSmoothingAndUsesOnePlainSkirtHeight)
{
    world.SetSize(1536, 768);
    const uint32_t uUpdates = world.Run(true);
    EXPECT_EQ(uUpdates, 1u + 3u + 1u) << "mask, spans, maps, edges, hand-over";
    EXPECT_EQ(generator().GetCrustSpanArray()->GetNumNodes(), 0);
    EXPECT_FALSE(generator().GetCrustSpanArray()->HasHeights());
    const uint16_t lo = generator().GetSkirtLevel();
    const uint16_t skirt = static_cast<uint16_t>(lo + static_cast<int>(0.87f * 6375.0f));
    uint32_t uSkirt = 0, uOther = 0;
    for (const uint16_t h : FakeLandscape3D::Last()->handedFront) {
        if (h == 0 || h == generator().GetFrontLevel()) continue;
        (h == skirt ? uSkirt : uOther)++;
    }
    EXPECT_GT(uSkirt, 0u);
    EXPECT_EQ(uOther, 0u);
}

TEST_F(RandomLandscapeTest, ACavernStartsAsLandWithTheOutsideSolidAndAMaskWithoutWaterIsDropped)
{
    world.WithoutRenderer();
    world.AddMask("Cave", "Cave { Cavern = 1; }");
    world.land.m_LandType = LandData::kLandType_WideCavern;
    world.Run();
    EXPECT_TRUE(landscape().IsOutsideSolid());
    // Every column is land from its top row to its bottom row.
    for (uint32_t x : {0u, 700u, 1535u})
        EXPECT_EQ(LandscapeTest::SpansOf(landscape().GetSpanArray(), x), (LandscapeTest::Column{{0, 767}})) << x;
    EXPECT_FALSE(generator().HasWaterToPour());
    EXPECT_EQ(generator().GetMask().GetWidth(), 0u) << "cleared";

    // The island's water waits with its mask, the land data's water or not.
    world.land.m_LandType = LandData::kLandType_SingleIsland;
    world.land.m_bHasWater = false;
    world.Run();
    EXPECT_FALSE(landscape().IsOutsideSolid());
    EXPECT_TRUE(generator().HasWaterToPour());
    EXPECT_EQ(generator().GetMask().GetNumShapes(), 3u);
}

// A level's run takes its spans from the span file and its size from the landscape; it reads
// no mask.
TEST_F(RandomLandscapeTest, ALevelRunReadsTheSpanFileAndNoMask)
{
    std::string sam;
    LandscapeTest::PutU16(sam, 256);
    LandscapeTest::PutU16(sam, 128);
    LandscapeTest::PutU16(sam, 256);
    LandscapeTest::PutU16(sam, 256);
    for (uint32_t x = 0; x < 256; ++x) {
        LandscapeTest::PutU16(sam, x);
        LandscapeTest::PutU16(sam, 1);
    }
    for (uint32_t x = 0; x < 256; ++x) {
        LandscapeTest::PutU16(sam, 64);
        LandscapeTest::PutU16(sam, 127);
        LandscapeTest::PutU8(sam, 1);
    }
    world.storage->files["level:/SpanArray.sam"] = sam;
    world.storage->files.erase("scripts:/scripts/masks/Masks.txt");
    world.storage->opened.clear();
    generator().m_bIsLoadingLevel = true;
    generator().SetSpanFilePath("level:/SpanArray.sam");
    world.Run();
    EXPECT_EQ(generator().GetStage(), RandomLandscape::Finished);
    EXPECT_EQ(generator().GetLandWidth(), 256u);
    EXPECT_EQ(generator().GetLandHeight(), 128u);
    for (const std::string& name : world.storage->opened) EXPECT_EQ(name.find("masks"), std::string::npos) << name;
    const auto& front = FakeLandscape3D::Last()->handedFront;
    ASSERT_EQ(front.size(), 256u * 128u);
    EXPECT_GT(front[10 * 256 + 100], generator().GetBackLevel()) << "span rows 64 to 127 are map rows 0 to 63";
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(RandomLandscapeTest, AnEdgeSpanPastTheLowResolutionMapIsReportedAndSkipped)
{
    // One element per column, from file row 0 down past the file's height.
    EdgeSpanImage image;
    image.width = 16;
    image.height = 8;
    for (uint16_t x = 0; x < 16; ++x) {
        image.lines.push_back({static_cast<uint16_t>(image.nodes.size()), 2});
        image.nodes.push_back({0, 0});
        image.nodes.push_back({40, 0});
    }
    image.elements = {{1, 0, 15, 0, 7}};
    std::string bytes, error;
    ASSERT_TRUE(EdgeSpanWriter::WriteSpanFile(image, bytes, error)) << error;
    world.storage->files["common:/Crusts/Test/TestSpan.spn"] = bytes;
    world.WithoutRenderer();
    world.SetSize(1536, 768);
    world.Run();
    EXPECT_TRUE(asserts.Saw("(x < kLowResMapWidth) && (y < kLowResMapHeight) && \"Invalid coordinate\""));
    EXPECT_EQ(generator().GetStage(), RandomLandscape::Finished);
}

TEST_F(RandomLandscapeTest, TheRunHoldsOneCameraRequestUntilItsServiceDies)
{
    world.WithoutRenderer();
    const QelPtr<CameraMan> cameras = new CameraMan();
    world.Run();
    const int32_t nRequest = generator().GetCameraRequestId();
    ASSERT_NE(nRequest, RandomLandscape::kInvalidCameraRequestId);
    EXPECT_TRUE(cameras->GetRequest(nRequest).IsActive());
    TaskDeathMessage death;
    generator().HandleMessage(&death);
    EXPECT_EQ(generator().GetCameraRequestId(), RandomLandscape::kInvalidCameraRequestId);
    EXPECT_FALSE(cameras->GetRequest(nRequest).IsActive());
}

// The mask water over a floor (rows 700 down) with two cups 100 pixels wide and 100 deep (inside
// x 600..699 and 1000..1099) and a narrow one (x 1310..1315, 20 deep). A basin reaches the water as
// a fill-area request from left to right and bottom to top, and fills with droplets; a point in
// land rises out of it ten rows at a time; the narrow cup measures 400 or less and pours nothing;
// each point is tried once, from the drawn one on.
TEST_F(RandomLandscapeTest, MaskWaterFillsTheBasinsAroundItsPoints)
{
    const auto wall = [](int x, int left, int width) { return x >= left && x < left + width; };
    LandscapeTest::BuildPixels(world.man->GetLandscape().GetSpanArray(), 1536, 768, [&](int x, int y) {
        if (y >= 700) return true;
        if (y >= 600 && (wall(x, 580, 20) || wall(x, 700, 20) || wall(x, 980, 20) || wall(x, 1100, 20))) return true;
        return y >= 680 && (wall(x, 1300, 10) || wall(x, 1316, 10));
    });
    WaterTest::WaterScope<> scope;
    DynamicWaterMan& water = *scope.water;
    const auto pour = [&](const std::string& text) {
        const std::string mask = "W { Water { " + text + " } }";
        QelScript::Datum::AddPoolRef();
        {
            const QelPtr<QelScript::Datum> pTree =
                QelScript::Datum::Parse(mask.data(), static_cast<uint32_t>(mask.size()), "mask");
            generator().GetMask().Read(pTree);
        }
        QelScript::Datum::ReleasePoolRef();
        water.Reset();
        generator().PourMaskWater(water);
        const DynamicWaterLive& live = water.GetLiveData();
        return std::vector<FillAreaRequest>(live.m_FillArea, live.m_FillArea + live.m_nNumFillAreaRequests);
    };
    // In the first cup, in the floor under the second, in the narrow cup (y grows upwards).
    const char* const kPoints = "Points { A { CoordX = 650; CoordY = 118; } B { CoordX = 1050; CoordY = 48; }"
                                " C { CoordX = 1313; CoordY = 78; } }";

    const std::vector<FillAreaRequest> all = pour(std::string("MinWater = 100000; MaxWater = 100000; ") + kPoints);
    ASSERT_EQ(all.size(), 2u);
    for (const FillAreaRequest& b : all) {
        EXPECT_LT(b.fLeft, b.fRight);
        EXPECT_LT(b.fBottom, b.fTop);
        EXPECT_EQ(b.fBottom, 34.0f) << "the floor's face";
        EXPECT_EQ(b.vx, 0.0f);
        EXPECT_EQ(b.vy, 0.0f);
    }
    std::vector<float> lefts = {all[0].fLeft, all[1].fLeft};
    std::sort(lefts.begin(), lefts.end());
    EXPECT_EQ(lefts, (std::vector<float>{300.0f, 500.0f})) << "each cup's inner wall";

    // Both cups fill; every droplet lies in one of them (simulation units are world units here).
    water.PrepareStep(33);
    EXPECT_EQ(water.GetLiveData().m_nNumFillAreaRequests, 0);
    ASSERT_GT(water.GetDropletCount(), 0u);
    uint32_t uInCup[2] = {0, 0};
    for (uint32_t i = 0; i < water.GetDropletCount(); ++i) {
        const Droplet& d = water.GetDroplet(i);
        const bool bFirst = d.x >= 300.0f && d.x < 350.0f;
        ASSERT_TRUE(bFirst || (d.x >= 500.0f && d.x < 550.0f)) << d.x;
        ASSERT_GE(d.y, 34.0f);
        ++uInCup[bFirst ? 0 : 1];
    }
    EXPECT_GT(uInCup[0], 0u);
    EXPECT_GT(uInCup[1], 0u);

    // With the first basin enough, only the drawn point pours.
    for (uint32_t uSeed : {1u, 2u, 3u, 4u}) {
        world.scope.tasks->SeedLogicalRandom(uSeed);
        const RandomGenerator before = world.scope.tasks->GetLogicalRandomState();
        const uint32_t uFirst = world.scope.tasks->LogicalRandomBelow(3);
        world.scope.tasks->SetLogicalRandomState(before);
        const std::vector<FillAreaRequest> first = pour(std::string("MinWater = 1; MaxWater = 1; ") + kPoints);
        ASSERT_EQ(first.size(), 1u) << uSeed;
        EXPECT_EQ(first[0].fLeft, uFirst == 1 ? 500.0f : 300.0f) << "the narrow cup passes on to the next point";
    }
    EXPECT_EQ(asserts.Count(), 0u);
}

// With a water manager, a run resets the water after its height stages and pours the mask's water
// at the hand-over when the land data has water; the poured mask is dropped.
TEST_F(RandomLandscapeTest, ARunResetsTheWaterAndPoursOnlyWhenTheLandHasWater)
{
    world.WithoutRenderer();
    WaterTest::WaterScope<> scope;
    DynamicWaterMan& water = *scope.water;
    water.QueueAddWater(100.0f, 300.0f, 5, 0.0f, 0.0f, 0.0f, 0.0f);
    water.PrepareStep(33);
    ASSERT_EQ(water.GetDropletCount(), 5u);

    world.land.m_bHasWater = false;
    world.Run();
    EXPECT_EQ(water.GetDropletCount(), 0u);
    EXPECT_FALSE(water.HasPendingRequests());
    EXPECT_TRUE(generator().HasWaterToPour()) << "the mask waits";
    EXPECT_EQ(generator().GetMask().GetNumShapes(), 3u);

    world.land.m_bHasWater = true;
    world.Run();
    EXPECT_FALSE(generator().HasWaterToPour());
    EXPECT_EQ(generator().GetMask().GetWidth(), 0u) << "cleared";
    EXPECT_EQ(asserts.Count(), 0u);
}

}  // namespace
