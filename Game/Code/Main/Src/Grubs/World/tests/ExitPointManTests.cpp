// Exit points: crossing states and counts, leaving the match, the exit activity, the layout of
// the lines, sprites and arrow, and the saved run.

#include "Grubs/Creatures/tests/GrubTestSupport.h"
#include "Grubs/tests/EffectsTestSupport.h"
#include "Grubs/tests/HudTestSupport.h"
#include "Grubs/Hud/HudGrubHealth.h"
#include "Grubs/tests/MeshDoubles.h"

#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/ExitPointMan.h"

#include <gtest/gtest.h>

#include <optional>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Creatures 0, 1 of team 0 and 2, 3 of team 1, all far away at first; an exit towards +x at
// (100, 50); the graphics, the HUD (with its health numbers, which mark the creatures that left)
// and the activity list.
class ExitPointTest : public GrubTest::GrubWorldTest
{
protected:
    // The world comes first and the exit manager last, because the graphics, HUD, tracker and
    // activity list it works with have to stand before it starts.
    void SetUp() override
    {
        GrubWorldTest::SetUp();
        grm = new GrubsTest::FakeGraphicalResourceManager;
        grm->resources["checkedLine"] = {{"Spin", 1.0f}};
        grm->resources["Arrow"] = {{"Bob", 1.0f}};
        grm->spriteSets.insert("FinishLine");
        grm->fonts.insert("Font");
        Provide(CLSID_XGraphicalResourceManager, grm.operator->());
        hud.emplace(1u << kHudComponent_GrubHealth);
        tracker = GrubTracker::Create();
        tracker->Start();
        for (int32_t n = 0; n < 4; ++n) {
            Grub& grub = MakeGrub(n);
            // The creatures stand at x 200, 220, 240 and 260, so the nearest is 100 units from an
            // exit at x 100, well outside the 32 units at which a crossing begins.
            grub.SetPosition(false, 200.0f + 20.0f * static_cast<float>(n), 50.0f);
            grub.SetInPlay(true, true);
            tracker->AddGrub(&grub);
        }
        activities = new ActivityMan();
        activities->Start();
        exits = new ExitPointMan();
        exits->Start();
        // Drops what was captured during set-up, so a test that looks at the checks sees only its
        // own.
        asserts.Clear();
    }
    // Lets the managers go in the reverse order of their making, before the world under them is
    // torn down.
    void TearDown() override
    {
        exits = nullptr;
        activities = nullptr;
        hud.reset();
        GrubWorldTest::TearDown();
    }
    // Moves the creature to x on y 50 and runs one update at the time.
    void WalkTo(int32_t n, float x, uint32_t uNow = 1000)
    {
        // The creature jumps to x, it does not travel there. One call is one update, so a crossing
        // that passes through several states needs several calls, even at an unchanged x.
        grubs[static_cast<size_t>(n)]->SetPosition(false, x, 50.0f);
        exits->LogicalUpdate(uNow);
    }
    // Reads exit point 0 only, like Count below; a test with more exits sees just the first
    // through these two.
    uint8_t State(int32_t n) const { return exits->GetLive().m_States[0][n]; }
    uint8_t Count(uint32_t uTeam) const { return exits->GetLive().m_PassCounts[0][uTeam]; }

    QelPtr<GrubsTest::FakeGraphicalResourceManager> grm;
    QelPtr<ActivityMan> activities;
    QelPtr<ExitPointMan> exits;
    std::optional<GrubsTest::HudScope> hud;
};

// The rows of the table are one continuous walk: each starts from the state the row before left,
// so they can't be reordered or dropped one by one.
TEST_F(ExitPointTest, ACreatureWalkingThroughCountsAndSteppingBackUncounts)
{
    // Two crossings are required, so the single one counted here leaves the creature in play,
    // which the last check relies on.
    exits->AddExitPoint({100.0f, 50.0f, 0.0f}, 0, 2);
    const struct
    {
        // Coming within 32 units gives only Near; the next update decides the side. At x 75 that
        // makes Approach, and passing 100 from there counts. At x 120 it makes Through straight
        // away, with no Approach before it, so the count stays 0.
        float x;
        uint8_t state, count;
    } walk[] = {
        {60.0f, kExitPoint_Away, 0},      // 40 units off
        {75.0f, kExitPoint_Near, 0},      // inside 32
        {75.0f, kExitPoint_Approach, 0},
        {101.0f, kExitPoint_Through, 1},
        {99.0f, kExitPoint_Approach, 0},  // back over the line
        {100.0f, kExitPoint_Approach, 0}, // on the line: nothing changes
        {68.0f, kExitPoint_Approach, 0},  // exactly 32 away keeps the state
        {140.0f, kExitPoint_Away, 0},
        // In from the exit side: through without a count, and back again never below 0.
        {120.0f, kExitPoint_Near, 0},
        {120.0f, kExitPoint_Through, 0},
        {90.0f, kExitPoint_Approach, 0},
    };
    for (const auto& step : walk) {
        WalkTo(0, step.x);
        EXPECT_EQ(State(0), step.state) << step.x;
        EXPECT_EQ(Count(0), step.count) << step.x;
    }
    // The team-mate far away kept its own state and never reset the walker's.
    EXPECT_EQ(State(1), kExitPoint_Away);
    EXPECT_TRUE(grubs[0]->IsInPlay());
}

// Follows a creature from its last required crossing to the end of the activity that its leaving
// starts, with a second creature leaving in between.
TEST_F(ExitPointTest, TheRequiredCrossingTakesTheCreatureOutUnderOneTwoSecondActivity)
{
    // Has to exist before the first AddExitPoint, since that call makes the effect that is counted
    // here.
    GrubsTest::EffectsScope fx({"TeleSwapperFireFX"});
    exits->AddExitPoint({100.0f, 50.0f, 0.0f}, 0, 1);
    exits->AddExitPoint({300.0f, 50.0f, 0.0f}, 0, 1);
    EXPECT_EQ(fx.Made("TeleSwapperFireFX"), 1) << "one teleport effect, made with the first exit point";
    // The three updates at time 1000 give Near, Approach and Through. With one crossing required,
    // the third takes the creature out.
    for (float x : {80.0f, 80.0f, 110.0f}) WalkTo(0, x, 1000);
    EXPECT_FALSE(grubs[0]->IsInPlay());
    // The pointer cast yields null when the element is of another type, and the assertion below
    // then stops the test before it is used.
    const auto* pNumbers = dynamic_cast<const HudGrubHealth*>((*hud)->GetElement(kHudComponent_GrubHealth));
    ASSERT_NE(pNumbers, nullptr);
    EXPECT_TRUE(pNumbers->HasReachedExitPoint(0)) << "the HUD knows the creature left";
    EXPECT_FALSE(pNumbers->HasReachedExitPoint(1));
    ASSERT_EQ(activities->GetActivityCount(), 1u);
    EXPECT_EQ(activities->GetActivity(0).m_Interest, kInterest_High);
    EXPECT_EQ(activities->GetActivity(0).m_Flag, 1);
    // The end is the time of leaving plus two seconds: 1000 + 2000.
    EXPECT_EQ(exits->GetLive().m_ActivityEnd, 3000u);
    ASSERT_NE(fx.LastInstance("TeleSwapperFireFX"), nullptr);
    EXPECT_TRUE(fx.LastInstance("TeleSwapperFireFX")->visible) << "played where the creature left";

    // The other team within the two seconds: out, but no second activity.
    for (float x : {80.0f, 80.0f, 110.0f}) WalkTo(2, x, 2500);
    EXPECT_FALSE(grubs[2]->IsInPlay());
    // The running activity is not extended either: counted from 2500 it would last until 4500, yet
    // it is gone at 3001.
    EXPECT_EQ(activities->GetActivityCount(), 1u);
    exits->LogicalUpdate(3000);
    EXPECT_EQ(activities->GetActivityCount(), 1u) << "the end is not earlier than now";
    exits->LogicalUpdate(3001);
    EXPECT_EQ(activities->GetActivityCount(), 0u);
    // An id of -1 stands for no activity, so a later leaving can start a new one.
    EXPECT_EQ(exits->GetLive().m_ActivityId, -1);
}

// Directions 0 and 1 move the arrow 10 units along x, 2 and 3 along y, with the odd one pointing
// the negative way. Lines and sprites run across that axis: the second line lies 8 units further
// (50 + 8 = 58) and the first sprite 32 units off (50 + 32 = 82).
TEST_F(ExitPointTest, EachDirectionLaysItsLinesSpritesAndArrowOut)
{
    const struct
    {
        uint8_t uDirection;
        XVector3f arrow, firstSprite;
        float fFirstRotation, fLineAngle;
        XVector3f secondLine;
    } cases[] = {
        {0, {110.0f, 50.0f, 0.0f}, {100.0f, 82.0f, 0.0f}, 0.0f, 0.0f, {100.0f, 58.0f, 0.0f}},
        {1, {90.0f, 50.0f, 0.0f}, {100.0f, 82.0f, 0.0f}, 0.0f, 0.0f, {100.0f, 58.0f, 0.0f}},
        {2, {100.0f, 60.0f, 0.0f}, {132.0f, 50.0f, 0.0f}, 1.5707964f, 1.5707964f, {108.0f, 50.0f, 0.0f}},
        {3, {100.0f, 40.0f, 0.0f}, {132.0f, 50.0f, 0.0f}, 1.5707964f, 1.5707964f, {108.0f, 50.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        // Each direction gets a fresh manager, and the fixture's hold on the old one is dropped
        // before the next is constructed.
        exits = nullptr;
        exits = new ExitPointMan();
        exits->Start();
        // Emptied after Start and before AddExitPoint, so indices 1 and 7 below count only what
        // this exit point made.
        grm->made.clear();
        grm->sprites.clear();
        exits->AddExitPoint({100.0f, 50.0f, 0.0f}, c.uDirection, 1);
        ASSERT_EQ(grm->made.size(), 8u);
        const XMatrix43f& line = grm->made[1]->placement.matrix;
        // The cast prints the direction as a number; a uint8_t would be streamed as a character.
        EXPECT_NEAR(line.m[3][0], c.secondLine.x, 1e-4f) << int(c.uDirection);
        EXPECT_NEAR(line.m[3][1], c.secondLine.y, 1e-4f);
        // Row 0 of the matrix is the turned and scaled x axis: its angle is the line's rotation
        // and its length the scale. Row 3 holds the position.
        EXPECT_NEAR(std::atan2(line.m[0][1], line.m[0][0]), c.fLineAngle, 1e-5f);
        EXPECT_NEAR(std::hypot(line.m[0][0], line.m[0][1]), 3.88f, 1e-5f);
        const XMatrix43f& arrow = grm->made[7]->placement.matrix;
        EXPECT_NEAR(arrow.m[3][0], c.arrow.x, 1e-4f);
        EXPECT_NEAR(arrow.m[3][1], c.arrow.y, 1e-4f);
        EXPECT_NEAR(std::hypot(arrow.m[0][0], arrow.m[0][1]), 6.0f, 1e-4f);
        ASSERT_EQ(grm->sprites.size(), 1u);
        const GrubsTest::FakeSpriteSetInstance& sprites = *grm->sprites[0];
        ASSERT_EQ(sprites.sprites.size(), 2u);
        EXPECT_EQ(sprites.frames, 1u);
        EXPECT_EQ(sprites.frameSize.y, -1.0f);
        EXPECT_EQ(sprites.sprites[0].placement.position.x, c.firstSprite.x);
        EXPECT_EQ(sprites.sprites[0].placement.position.y, c.firstSprite.y);
        EXPECT_EQ(sprites.sprites[0].placement.rotation, c.fFirstRotation);
        EXPECT_EQ(sprites.sprites[1].placement.width, 7.0f);
        EXPECT_EQ(sprites.sprites[1].placement.height, 4.0f);
    }
    EXPECT_TRUE(Checks().empty());
}

TEST_F(ExitPointTest, TheRunSavesAndRestoresAndAHostileOneIsRefused)
{
    // Fills all four places, one with each direction, so the saved block holds no unused exit
    // point.
    for (int i = 0; i < 4; ++i) exits->AddExitPoint({10.0f * static_cast<float>(i), 50.0f, 0.0f}, static_cast<uint8_t>(i), 2);
    // The fifth is reported and dropped, and the count stays at 4.
    exits->AddExitPoint({0.0f, 0.0f, 0.0f}, 0, 1);
    EXPECT_EQ(Checks(), (std::vector<std::string>{"m_Ld.NumExitPoints < kMaxExitPoints"}));
    EXPECT_EQ(exits->GetLive().m_NumExitPoints, 4u);

    std::vector<uint8_t> good(exits->GetDataSize());
    // The offsets below are plain byte positions in this block, so a change to the saved layout
    // has to be carried over to them.
    ASSERT_EQ(good.size(), 149u);
    exits->SaveLiveData(good.data());
    const struct
    {
        size_t at;
        uint8_t value;
    } hostile[] = {{48, 5}, {136 + 2, 4}, {72 + 17, 4}};
    for (const auto& h : hostile) {
        // A new copy for each row, so only one byte is wrong at a time and a refusal can be put
        // down to it.
        std::vector<uint8_t> bad = good;
        bad[h.at] = h.value;
        // A refused block returns 0, an accepted one the number of bytes read, as with the 149
        // below.
        EXPECT_EQ(exits->RestoreLiveData(bad.data()), 0u) << h.at;
    }
    std::vector<uint8_t> changed = good;
    // This value is within its range, so the block is taken and the change shows in Count. It
    // proves that restoring really writes the state, before the good block is put back and must
    // save to identical bytes.
    changed[52] = 1;  // a pass count
    ASSERT_EQ(exits->RestoreLiveData(changed.data()), 149u);
    EXPECT_EQ(Count(0), 1);
    ASSERT_EQ(exits->RestoreLiveData(good.data()), 149u);
    std::vector<uint8_t> again(exits->GetDataSize());
    exits->SaveLiveData(again.data());
    EXPECT_EQ(again, good);
}

}  // namespace
