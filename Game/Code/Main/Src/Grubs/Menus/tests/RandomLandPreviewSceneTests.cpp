// The random landscape screen's preview scene: the cavern water and the backdrop made in the
// landscape's layers, placed by the screen's size, the backdrop's look following the cavern flag;
// nothing made or reported headless, a missing resource reported once.

#include "Grubs/Menus/RandomLandPreviewScene.h"
#include "Grubs/tests/MeshDoubles.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"

#include <gtest/gtest.h>

#include <vector>

// Named: the unity build joins this file with other tests.
namespace RandomLandPreviewSceneTests {

class RandomLandPreviewSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        grm = new GrubsTest::FakeGraphicalResourceManager;
        grm->resources[RandomLandPreviewScene::kCavernWater] = {};
        grm->resources[RandomLandPreviewScene::kBackground] = {};
        Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, static_cast<IXGraphicalResourceManager*>(grm));
    }
    void TearDown() override
    {
        if (grm) Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, static_cast<IXGraphicalResourceManager*>(grm));
    }
    QelPtr<GrubsTest::FakeGraphicalResourceManager> grm;
};

// On the screen of 1024 x 576 units the water is centred on the width and scaled by 1024 / 768;
// the backdrop stands at (512, 345.6, -400), as modelled for open land and darkened for a cavern,
// made once however often the settings change.
TEST_F(RandomLandPreviewSceneTest, TheWaterAndBackdropArePlacedByTheScreenAndFollowTheCavernFlag)
{
    QelAssertCapture reports;
    RandomLandPreviewScene scene;
    scene.LoadCavernWater();
    ASSERT_NE(scene.GetCavernWater(), nullptr);
    auto* pWater = static_cast<GrubsTest::FakeMeshInstance*>(scene.GetCavernWater());
    EXPECT_EQ(pWater->layers, RandomLandPreviewScene::kLayers);
    EXPECT_TRUE(pWater->placement.active);
    EXPECT_FLOAT_EQ(pWater->placement.matrix.m[0][0], 1024.0f / 768.0f);
    EXPECT_FLOAT_EQ(pWater->placement.matrix.m[1][1], 1024.0f / 768.0f);
    EXPECT_FLOAT_EQ(pWater->placement.matrix.m[3][0], 512.0f);
    EXPECT_FLOAT_EQ(pWater->placement.matrix.m[3][1], 0.0f);

    const struct
    {
        bool bCavern;
        std::vector<float> tint;
    } cases[] = {
        {false, {1.0f, 1.0f, 1.0f, 1.0f}},
        {true, {0.22f, 0.18f, 0.16f, 1.0f}},
        {false, {1.0f, 1.0f, 1.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bCavern);
        scene.ShowBackground(c.bCavern);
        ASSERT_NE(scene.GetBackground(), nullptr);
        auto* pBackdrop = static_cast<GrubsTest::FakeMeshInstance*>(scene.GetBackground());
        EXPECT_EQ(pBackdrop->layers, RandomLandPreviewScene::kLayers);
        EXPECT_FLOAT_EQ(pBackdrop->placement.matrix.m[3][0], 512.0f);
        EXPECT_FLOAT_EQ(pBackdrop->placement.matrix.m[3][1], 345.6f);
        EXPECT_FLOAT_EQ(pBackdrop->placement.matrix.m[3][2], -400.0f);
        EXPECT_EQ(pBackdrop->colour, c.tint);
    }
    EXPECT_EQ(grm->requests[RandomLandPreviewScene::kBackground], 1);
    EXPECT_EQ(grm->made.size(), 2u);

    scene.Release();
    EXPECT_FALSE(pWater->placement.active) << "taken out of the scene";
    EXPECT_EQ(scene.GetCavernWater(), nullptr);
    EXPECT_TRUE(reports.Entries().empty());
}

// Headless nothing is made and nothing said; a manager without the resources says so once each.
TEST_F(RandomLandPreviewSceneTest, WithoutTheResourcesNothingIsMadeAndAMissingOneIsReportedOnce)
{
    {
        Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, static_cast<IXGraphicalResourceManager*>(grm));
        QelAssertCapture reports;
        RandomLandPreviewScene scene;
        scene.LoadCavernWater();
        scene.ShowBackground(true);
        EXPECT_EQ(scene.GetCavernWater(), nullptr);
        EXPECT_EQ(scene.GetBackground(), nullptr);
        EXPECT_TRUE(reports.Entries().empty()) << "headless";
        Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, static_cast<IXGraphicalResourceManager*>(grm));
    }
    grm->resources.clear();
    QelAssertCapture reports;
    RandomLandPreviewScene scene;
    for (int i = 0; i < 2; ++i) {
        scene.LoadCavernWater();
        scene.ShowBackground(false);
    }
    EXPECT_EQ(scene.GetCavernWater(), nullptr);
    EXPECT_EQ(reports.Entries().size(), 2u) << "one report for each object";
}

}  // namespace RandomLandPreviewSceneTests
