// The cinematic bars: "down" played when they are wanted, "up" when they are not, the mesh hidden
// once "up" has run out in 33 ms frames; the direct show and hide; the frame at the HUD's centre.

#include "HudElementTestSupport.h"

#include "Grubs/Hud/HudEfmvBars.h"

#include <gtest/gtest.h>

namespace {

using HudTest::HudElementTest;
using GrubsTest::FakeMeshInstance;

class HudEfmvBarsTest : public HudElementTest
{
protected:
    void SetUp() override
    {
        HudElementTest::SetUp();
        grm->resources[HudEfmvBars::kMesh] = {{"down", 0.4f}, {"up", 0.5f}};
    }

    static constexpr int32_t kDown = 0;
    static constexpr int32_t kUp = 1;
};

TEST_F(HudEfmvBarsTest, WantedBarsPlayDownAndAfterTheHideUpRunsOutBeforeTheMeshIsHidden)
{
    auto pBars = Make<HudEfmvBars>("EfmvBarScale = 480;");
    FakeMeshInstance* pMesh = Fake(pBars->GetBars());
    ASSERT_TRUE(pMesh);
    EXPECT_EQ(pMesh->layers, std::string(HudEfmvBars::kPass));

    Frames(*pBars, 3);
    EXPECT_EQ(pMesh->log, std::vector<std::string>({"play 0 1.000000"})) << "played once, from its start";
    EXPECT_TRUE(pMesh->visible);
    EXPECT_TRUE(pBars->IsOnScreen());

    pMesh->log.clear();
    Frames(*pBars, 1, false);
    EXPECT_EQ(pMesh->log, std::vector<std::string>({"play 1 1.000000"}));
    EXPECT_EQ(pBars->GetRemainingMs(), 500);
    EXPECT_FLOAT_EQ(pMesh->pose[kDown].second, 0.0f) << "the bars follow \"up\" alone";
    // 500 ms less 33 a frame: 5 ms are left on the 16th frame, which is below a frame's step.
    Frames(*pBars, 15, false);
    EXPECT_EQ(pBars->GetRemainingMs(), 5);
    EXPECT_TRUE(pMesh->visible);
    Frames(*pBars, 1, false);
    EXPECT_FALSE(pMesh->visible);
    EXPECT_EQ(pMesh->log.size(), 1u);

    // Wanted again while "up" runs: "down" again from its start.
    Frames(*pBars, 3);
    Frames(*pBars, 2, false);
    pMesh->log.clear();
    Frames(*pBars, 1);
    EXPECT_EQ(pMesh->log, std::vector<std::string>({"play 0 1.000000"}));
    EXPECT_TRUE(pMesh->visible);
}

TEST_F(HudEfmvBarsTest, ADirectShowPutsTheBarsFullyInAndADirectHideTakesThemAwayAtOnce)
{
    auto pBars = Make<HudEfmvBars>("EfmvBarScale = 480;");
    FakeMeshInstance* pMesh = Fake(pBars->GetBars());
    ASSERT_TRUE(pMesh);
    pBars->Show(0);
    EXPECT_TRUE(pMesh->visible);
    EXPECT_EQ(pMesh->pose[kDown], std::make_pair(0.4f, 1.0f)) << "the end of \"down\"";
    Frames(*pBars, 2);
    EXPECT_TRUE(pMesh->log.empty()) << "already in: nothing plays";

    pBars->Hide(0);
    EXPECT_FALSE(pMesh->visible);
    EXPECT_EQ(pMesh->pose[kDown], std::make_pair(0.0f, 1.0f));
    Frames(*pBars, 2, false);
    EXPECT_TRUE(pMesh->log.empty()) << "gone at once: \"up\" is not played";
    EXPECT_FALSE(pMesh->visible);
}

TEST_F(HudEfmvBarsTest, TheFrameStandsAtTheHudsCentreScaledByItsShapeAndMissingClipsAreReported)
{
    // 800 x 400 pixels: a HUD of 480 x 240.
    auto pBars = Make<HudEfmvBars>("EfmvBarScale = 480;");
    FakeMeshInstance* pMesh = Fake(pBars->GetBars());
    ASSERT_TRUE(pMesh);
    const std::vector<float> position = {240.0f, 120.0f, 1.0f};
    ASSERT_EQ(pMesh->position.size(), 3u);
    ASSERT_EQ(pMesh->scale.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(pMesh->position[i], position[i], 1e-3f);
        EXPECT_NEAR(pMesh->scale[i], 240.0f, 1e-3f);
    }

    grm->resources[HudEfmvBars::kMesh] = {{"down", 0.4f}};
    QelAssertCapture asserts;
    auto pNoUp = Make<HudEfmvBars>("EfmvBarScale = 480;");
    EXPECT_TRUE(asserts.Saw("((HRESULT)(hRes) >= 0)"));
    Frames(*pNoUp, 2);
    Frames(*pNoUp, 2, false);
    EXPECT_FALSE(Fake(pNoUp->GetBars())->visible) << "without \"up\" the bars go at once";
}

}  // namespace
