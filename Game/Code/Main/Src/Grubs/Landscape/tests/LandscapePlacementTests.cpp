#include "LandscapeManTestSupport.h"
#include "Grubs/tests/PhysicsTestSupport.h"
#include "Grubs/tests/SensorTestCatalogue.h"
#include "Grubs/tests/WaterTestSupport.h"

#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubTracker.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Physics/PairTests.h"

#include <cmath>

namespace {

using namespace LandscapeManTest;
using SensorTest::g_uTestLocationExplorer;

// A 256 x 128 pixel landscape (128 x 64 world units) with its physics, the tests' sensors
// registered and a 2 x 2 box avatar to place.
class LandscapePlacementTest : public ::testing::Test
{
protected:
    template <typename IsLand>
    void Make(const IsLand& isLand)
    {
        man->Start();
        man->CreateLandscape(256, 128);
        LandscapeTest::BuildPixels(man->GetLandscape().GetSpanArray(), 256, 128, isLand);
        postmaster = PhysicsTest::MakePostmaster();
        postmaster->Start();
        physics = PhysicsTest::MakePhysicsMan();
        // The start registers the game's catalogue; the tests' goes over it.
        physics->Start();
        Postmaster::RegisterSensors(postmaster.operator->(), SensorTest::kPlacementCatalogue);
        PhysicsMan::SetShapeShifter(0, 0, &ShapeShifter::SelectPairTest);
        avatar = MakeBox({40.0f, 40.0f}, {1.0f, 1.0f});
        slot = avatar.GetIdent();
        asserts.Clear();
    }

    void TearDown() override
    {
        // Other tests' bodies know the tests' catalogue only.
        if (postmaster) Postmaster::RegisterSensors(postmaster.operator->(), SensorTest::kTestCatalogue);
        physics = nullptr;
        postmaster = nullptr;
        man = nullptr;
        turnStats = nullptr;
    }

    // The turn statistics' water level.
    void UseWaterLevel(float fLevel)
    {
        if (!turnStats) turnStats = new BaseTurnStats();
        turnStats->SetWaterLevel(fLevel);
    }

    AvatarHandle MakeBox(XVector2f pos, XVector2f half)
    {
        AvatarHandle handle;
        handle.Create(kAS_Box, -1);
        handle.SetHalfSize(half.x, half.y);
        handle.SetFlags(kAF_Active);
        handle.SetUpdateFlag();
        handle.SetPosition(pos);
        return handle;
    }

    // A box over the whole world that the location explorer sees as a ball.
    void FillWorldWithABall()
    {
        AvatarHandle ball = MakeBox({64.0f, 32.0f}, {70.0f, 40.0f});
        physics->GetBody(ball.GetIdent())->m_Responses[g_uTestLocationExplorer] = kTestLocation_Ball;
    }

    // The generator as it will be after n more draws.
    RandomGenerator After(uint32_t n) const
    {
        RandomGenerator generator = scope.tasks->GetLogicalRandomState();
        for (uint32_t i = 0; i < n; ++i) generator.Next();
        return generator;
    }

    static bool SameState(RandomGenerator a, RandomGenerator b) { return a.Next() == b.Next() && a.Next() == b.Next(); }

    LandscapeManScope scope;
    PhysicsTest::ShapeShifterScope shapeShifters;
    QelPtr<LandscapeMan> man = MakeLandscapeMan();
    QelPtr<Postmaster> postmaster;
    QelPtr<PhysicsMan> physics;
    QelPtr<BaseTurnStats> turnStats;
    AvatarHandle avatar;
    uint16_t slot = 0;
    QelAssertCapture asserts;
};

// Ground from row 96 down: its top lies at y 16.
bool GroundAt16(int, int row)
{
    return row >= 96;
}

// ---- FindRestingPlace ------------------------------------------------------------------------

TEST_F(LandscapePlacementTest, NoTriesFailsYetDrawsOneTry)
{
    Make(GroundAt16);
    const RandomGenerator expected = After(2);
    XVector2f out = {5.0f, 5.0f};
    EXPECT_FALSE(man->FindRestingPlace(slot, 0, out, 0, 0, 0, 0.0f));
    EXPECT_EQ(out.x, 5.0f);
    EXPECT_TRUE(SameState(scope.tasks->GetLogicalRandomState(), expected));
}

TEST_F(LandscapePlacementTest, PlacesLieInTheColumnsOnTheGroundAboveTheWater)
{
    Make(GroundAt16);
    const struct
    {
        float water;
        int32_t minColumn, maxColumn;
        float low, high;
        bool found;
    } cases[] = {
        {-1000.0f, 0, 0, 16.0f, 112.0f, true},  // the whole width less 16 units each side
        {10.0f, 40, 80, 20.0f, 40.0f, true},
        {16.0f, 0, 0, 0.0f, 0.0f, false},  // the ground is under water
    };
    for (const auto& c : cases) {
        UseWaterLevel(c.water);
        for (int i = 0; i < 20; ++i) {
            XVector2f out = {-5.0f, -5.0f};
            ASSERT_EQ(man->FindRestingPlace(slot, 0, out, c.minColumn, c.maxColumn, 50, 0.0f), c.found) << c.water;
            if (!c.found) continue;
            EXPECT_GE(out.x, c.low);
            EXPECT_LT(out.x, c.high);
            EXPECT_FLOAT_EQ(out.y, 16.0f);
            EXPECT_TRUE(man->GetLandscape().IsRectClear(out.x, out.y + 1.0f, 0.5f, 0.5f));
        }
    }
}

TEST_F(LandscapePlacementTest, NoPlaceWithinAUnitOfTheTopOfTheWorld)
{
    Make([](int, int row) { return row >= 1; });
    XVector2f out;
    EXPECT_FALSE(man->FindRestingPlace(slot, 0, out, 0, 0, 1000, 0.0f));
}

// A pool over the whole ground: the water test refuses every place for the first 500 tries and
// is not asked after them.
TEST_F(LandscapePlacementTest, TheWaterAndPhysicsTestsStopAfter500Tries)
{
    Make(GroundAt16);
    WaterTest::WaterScope<> water;
    water.water->QueueFillArea(0.0f, 16.5f, 128.0f, 22.0f, 0.0f, 0.0f);
    water.water->PrepareStep(33);
    ASSERT_GT(water.water->GetDropletCount(), 100u);
    XVector2f out;
    EXPECT_FALSE(man->FindRestingPlace(slot, 0, out, 0, 0, 500, 0.0f));
    EXPECT_TRUE(man->FindRestingPlace(slot, 0, out, 0, 0, 501, 0.0f));
    water.water->Reset();
    water.water->PrepareStep(66);
    EXPECT_TRUE(man->FindRestingPlace(slot, 0, out, 0, 0, 1, 0.0f)) << "without water the first try does";

    // The explorer with the caller's mask: a ball everywhere blocks the first 500 tries.
    FillWorldWithABall();
    const uint32_t uBall = AvatarBody::ResponseBit(kTestLocation_Ball);
    EXPECT_FALSE(man->FindRestingPlace(slot, uBall, out, 0, 0, 500, 0.0f));
    EXPECT_TRUE(man->FindRestingPlace(slot, uBall, out, 0, 0, 501, 0.0f));
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(LandscapePlacementTest, TheClearanceTestWidensTheAvatarAndRestoresIt)
{
    Make(GroundAt16);
    FillWorldWithABall();
    XVector2f out;
    EXPECT_TRUE(man->FindRestingPlace(slot, 0, out, 0, 0, 1, 0.0f)) << "mask 0 sees no ball";
    EXPECT_FALSE(man->FindRestingPlace(slot, 0, out, 0, 0, 500, 3.0f)) << "the clearance query's mask 1 does";
    EXPECT_EQ(avatar.GetHalfSize().x, 1.0f);
    EXPECT_EQ(avatar.GetHalfSize().y, 1.0f);
}

TEST_F(LandscapePlacementTest, TheBodyBoxTestStopsAfter750Tries)
{
    // A ceiling from y 43.5 up: a body 40 units tall never fits under it.
    Make([](int, int row) { return row >= 96 || row <= 40; });
    avatar.SetHalfSize(1.0f, 20.0f);
    XVector2f out;
    EXPECT_FALSE(man->FindRestingPlace(slot, 0, out, 0, 0, 750, 0.0f));
    EXPECT_TRUE(man->FindRestingPlace(slot, 0, out, 0, 0, 2000, 0.0f));
    EXPECT_FLOAT_EQ(out.y, 16.0f);
}

// ---- FindDropPosition ------------------------------------------------------------------------

TEST_F(LandscapePlacementTest, ADropDiscardsOneDrawAndTestsSevenUnitsAboveTheGround)
{
    Make(GroundAt16);
    RandomGenerator generator = scope.tasks->GetLogicalRandomState();
    generator.Next();
    const float x = generator.NextFloat() * 96.0f + 16.0f;

    XVector3f out;
    man->FindDropPosition(out, slot);
    EXPECT_FLOAT_EQ(out.x, x);
    // Half a pixel below the ground's top: looking down from the air finds 15.5, up from the
    // ground 16.
    EXPECT_TRUE(out.y == 15.0f || out.y == 15.5f) << out.y;
    EXPECT_FLOAT_EQ(out.z, out.y + 7.2f);
    EXPECT_FLOAT_EQ(avatar.GetPosition().y, out.z);

    // Water over everything: 32 failed tries, 65 draws.
    UseWaterLevel(30.0f);
    const RandomGenerator expected = After(65);
    man->FindDropPosition(out, slot);
    EXPECT_EQ(out.x, -1.0f);
    EXPECT_EQ(out.y, -1.0f);
    EXPECT_EQ(out.z, -1.0f);
    EXPECT_TRUE(SameState(scope.tasks->GetLogicalRandomState(), expected));
}

// ---- FindLandingHeight -----------------------------------------------------------------------

TEST_F(LandscapePlacementTest, LandingHeightsArePixelsAndFlatGroundCanBeRequired)
{
    // Flat ground on the left half, a 45-degree slope on the right.
    Make([](int column, int row) { return column < 128 ? row >= 96 : row >= 255 - column; });
    // Column 140: the slope's top lies at y 6.
    for (int i = 0; i < 10; ++i) {
        const float height = man->FindLandingHeight(60.0f, true);
        EXPECT_TRUE(height == 32.0f || height == 33.0f) << height;
        EXPECT_GT(man->FindLandingHeight(140.0f, false), 0.0f);
        EXPECT_LT(man->FindLandingHeight(140.0f, true), 0.0f) << "the slope is too steep";
    }
}

TEST_F(LandscapePlacementTest, ALandingHeightIsNegativeWithoutGround)
{
    Make([](int, int) { return false; });
    EXPECT_EQ(man->FindLandingHeight(60.0f, false), -2.0f);
}

// ---- Small queries ---------------------------------------------------------------------------

TEST_F(LandscapePlacementTest, TheSmallQueriesReadTheLandscapeAndTheTracker)
{
    Make(GroundAt16);
    EXPECT_FLOAT_EQ(man->GetLandFraction(), 16.0f / 64.0f);
    EXPECT_TRUE(man->IsInsideWorldX(1.0f));
    EXPECT_FALSE(man->IsInsideWorldX(128.0f));
    EXPECT_FALSE(man->IsInsideWorldY(0.0f));

    EXPECT_TRUE(man->IsDropColumnClear(100, 60));
    EXPECT_FALSE(man->IsDropColumnClear(100, 10)) << "in the ground";

    XVector2f out;
    EXPECT_TRUE(man->FindRandomSolidPoint(2.0f, out));
    EXPECT_LT(out.y, 14.0f);

    EXPECT_FALSE(man->IsNearGrub(50.0f, 5.0f)) << "no tracker";
    // Creatures at x = 30, 40, 50, 60; only the one at 60 is in play.
    const QelPtr<GrubTracker> tracker = GrubTracker::Create();
    std::vector<QelPtr<Grub>> grubs;
    for (int32_t n = 0; n < 4; ++n) {
        grubs.push_back(Grub::Create());
        grubs.back()->CreateAvatar(kAS_Box);
        grubs.back()->GetAvatar().SetPosition({30.0f + 10.0f * static_cast<float>(n), 20.0f});
        tracker->AddGrub(grubs.back());
    }
    grubs[3]->SetInPlay(true, false);
    EXPECT_TRUE(man->IsNearGrub(65.0f, 5.0f));
    EXPECT_FALSE(man->IsNearGrub(50.0f, 5.0f)) << "the creature there is not in play";
}

}  // namespace
