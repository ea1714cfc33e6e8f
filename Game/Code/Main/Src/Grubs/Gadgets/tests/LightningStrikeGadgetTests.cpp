// The lightning strike: the build-up and the waits to the turn's end, the completion at the
// strike, who may strike where, what the bolt does to each kind of body it touches (and to none
// when it ends on an object), a cancel, the turn's end while aiming, and the saved block.

#include "MeleeTestSupport.h"

#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Gadgets/LightningStrikeGadget.h"
#include "Grubs/Match/MatchSpec.h"

#include <string>
#include <vector>

namespace {

using namespace GadgetTest;

// The tests drive the gadget a frame at a time: MakeLightning builds it, ChooseTarget brings it to
// the build-up and FramesTo runs it on to a later state. Both of the last two answer clock times,
// so a wait can be checked as a whole number of 33 ms frames.
class LightningStrikeGadgetTest : public MeleeTestBase
{
protected:
    // The expected results below rest on these numbers: a body 10 units from the strike is exactly
    // at the radius, and an object of health 100 is left with 75.
    static constexpr const char* kLightningTweaks =
        "StaticAspects = \"<StrikeAvatar>\"; StrikeRadius = 10; DamageToPhysicsObjects = 25;";
    // Bodies are placed relative to this point, so their distances from the strike can be read off
    // the offsets.
    static constexpr XVector2f kTarget = {60.0f, 20.0f};

    LightningStrikeGadget& MakeLightning(const std::string& tweaks = "")
    {
        return MakeAngled<LightningStrikeGadget>(Item(kEquip_LightningStrike, tweaks + " " + kLightningTweaks),
                                                 kEquip_LightningStrike);
    }

    // Targeting begun, then the point chosen: the strike begins in the second frame. Answers the
    // time of that frame.
    uint32_t ChooseTarget(LightningStrikeGadget& gadget, const XVector2f& point = kTarget)
    {
        // The first frame only takes the gadget from ready to targeting; a point set before it
        // would come before targeting has begun.
        Frame(gadget);
        // The choice is written straight into the target helper, with no cursor input, and the
        // gadget finds it finished in the next frame.
        target->SetTargetAndCursor(point);
        target->SetState(TargetHelper::kState_Finished);
        // Read before the frame runs, because the frame moves the clock on and the gadget's timer
        // counts from the time it saw.
        const uint32_t uTime = taskMan->GetGameClock();
        Frame(gadget);
        return uTime;
    }

    // Frames until the gadget is in the state; answers the time of the frame that got it there.
    uint32_t FramesTo(LightningStrikeGadget& gadget, uint32_t uState)
    {
        // Stays 0 when the gadget is in the state already, since no frame is then run.
        uint32_t uTime = 0;
        // The limit of 400 frames is about 13 seconds, far above the longest wait of 3000 ms, so a
        // gadget that never gets there fails the caller's check and does not hang the test.
        for (int i = 0; i < 400 && gadget.GetState() != uState; ++i) {
            uTime = taskMan->GetGameClock();
            Frame(gadget);
        }
        return uTime;
    }
};

TEST_F(LightningStrikeGadgetTest, TheBoltStrikesAfterTheBuildUpAndTheTurnEndsAfterTheWaitsThatFollow)
{
    // The signal before is raised during the build-up. With none, the gadget's end raises Done;
    // with an abort already there, it must not be overwritten by Done.
    const struct
    {
        int32_t signalBefore;
        int32_t signalAfter;
    } cases[] = {{kSignal_None, kSignal_Done}, {kSignal_Abort, kSignal_Abort}};
    for (const auto& c : cases) {
        // Both cases share one turn ender, so the Done left by the first has to be cleared before
        // the second starts.
        ender->Signal(kSignal_None);
        auto& gadget = MakeLightning();
        const uint32_t uConfirmed = ChooseTarget(gadget);
        ASSERT_EQ(gadget.GetState(), LightningStrikeGadget::kBuildUp);
        EXPECT_EQ(gadget.GetDeploymentCount(), 1u);
        // The timer holds the moment the wait ends, not the time left.
        EXPECT_EQ(gadget.GetTimer(), uConfirmed + 2000);
        EXPECT_EQ(turn->GetClockRunning(), 0u) << "no completion before the strike";
        ender->Signal(c.signalBefore);
        // Frames come every 33 ms: the first at least 2000 ms on is 61 frames later.
        EXPECT_EQ(FramesTo(gadget, LightningStrikeGadget::kStruck), uConfirmed + 61 * 33);
        EXPECT_EQ(turn->GetClockRunning(), 1u) << "the strike completes the use";
        // Each wait starts at the frame that ended the last: 10 ms (a frame), 2000 ms, 3000 ms.
        EXPECT_EQ(FramesTo(gadget, LightningStrikeGadget::kAfterStrike), uConfirmed + 62 * 33);
        // Counted from frame 62, where the wait before ended: 60 frames give 1980 ms, too few, and
        // 61 give 2013 ms, hence frame 123.
        EXPECT_EQ(FramesTo(gadget, LightningStrikeGadget::kEnding), uConfirmed + 123 * 33);
        EXPECT_EQ(ender->GetSignal(), c.signalBefore) << "not before the last wait";
        // 90 frames give 2970 ms and 91 give 3003 ms, so the last wait ends at frame 123 + 91 =
        // 214.
        EXPECT_EQ(FramesTo(gadget, LightningStrikeGadget::kDone), uConfirmed + 214 * 33);
        EXPECT_EQ(ender->GetSignal(), c.signalAfter) << "an abort stays an abort";
    }
}

TEST_F(LightningStrikeGadgetTest, AComputerTeamStrikesAnywhereAPersonOnlyNearLand)
{
    // The first two points differ only in height, on either side of the limit for a person. The
    // third is far above the land and is valid only because team 0 has a computer player's name.
    const struct
    {
        const char* ai;
        XVector2f point;
        bool valid;
    } cases[] = {
        {"", {40.0f, 14.2f}, true},    // land within a unit below
        {"", {40.0f, 16.0f}, false},   // two units above the land
        {"Devourer", {40.0f, 40.0f}, true},
    };
    for (const auto& c : cases) {
        MatchSpec::SetAIName(0, c.ai);
        // A new gadget is made for each case, after the name is set, so its answer cannot depend
        // on an earlier case.
        auto& gadget = MakeLightning();
        EXPECT_EQ(gadget.GetTargetCallback().IsValidTarget(c.point), c.valid) << c.ai << " " << c.point.y;
    }
    // The name is static and outlives the fixture; left set, it would turn team 0 into a computer
    // team for later tests.
    MatchSpec::SetAIName(0, "");
}

TEST_F(LightningStrikeGadgetTest, TheBoltStrikesEachBodyItTouchesByItsKind)
{
    auto& gadget = MakeLightning();
    ChooseTarget(gadget);
    ASSERT_EQ(gadget.GetState(), LightningStrikeGadget::kBuildUp);
    // The strike point is fixed when the target is confirmed, so the bodies added below play no
    // part in finding it.
    EXPECT_EQ(gadget.GetStrikePoint().x, kTarget.x) << "nothing above the target";
    EXPECT_FALSE(gadget.IsObjectHit());
    // Offset (3, 4) is 5 units away, half the radius. The push is the unit vector of that offset:
    // 3 / 5 = 0.6 and 4 / 5 = 0.8.
    StoryProbe& near = Target({kTarget.x + 3.0f, kTarget.y + 4.0f}, "<Grub>");
    // 10 units to the left equals StrikeRadius, which pins the comparison as strictly less than.
    StoryProbe& atRadius = Target({kTarget.x - 10.0f, kTarget.y}, "<Grub>");
    StoryProbe& object = Target({kTarget.x + 2.0f, kTarget.y}, "<Object>");
    StoryProbe& mine = Target({kTarget.x - 2.0f, kTarget.y}, "<Mine>");
    object.SetHealth(100);
    mine.SetHealth(40);
    // The contacts are handed to the strike's sensor during the build-up; their effects are looked
    // at only once the gadget has struck.
    for (StoryProbe* pBody : {&near, &atRadius, &object, &mine}) TouchSensor(gadget.GetStrikeAvatar(), pBody->GetAvatar());
    FramesTo(gadget, LightningStrikeGadget::kStruck);

    // An assertion that stops the test, because the lines after it read the first story.
    ASSERT_EQ(near.stories.size(), 1u) << "a creature inside the radius";
    EXPECT_NE(near.stories[0].words.find("LightningStrikeRound"), std::string::npos) << near.stories[0].words;
    EXPECT_NEAR(near.stories[0].x, 0.6f, 1e-5f) << "pushed away from the strike";
    EXPECT_NEAR(near.stories[0].y, 0.8f, 1e-5f);
    EXPECT_TRUE(atRadius.stories.empty()) << "exactly at the radius is not pushed";
    EXPECT_EQ(object.GetHealth(), 75) << "an object loses DamageToPhysicsObjects";
    // The mine had 40, so DamageToPhysicsObjects alone would have left 15; a mine loses all its
    // health whatever that value is.
    EXPECT_EQ(mine.GetHealth(), 0) << "a mine is destroyed";
}

TEST_F(LightningStrikeGadgetTest, ABoltThatEndsOnAnObjectShocksNoCreature)
{
    // The object has to stand above the target before the point is chosen, because the search for
    // the bolt's end is made at the confirmation.
    StoryProbe& roof = Target({kTarget.x, kTarget.y + 30.0f}, "<Object>");
    roof.SetHealth(100);
    auto& gadget = MakeLightning();
    ChooseTarget(gadget);
    EXPECT_TRUE(gadget.IsObjectHit());
    EXPECT_EQ(gadget.GetStrikePoint().y, kTarget.y + 30.0f) << "the bolt ends on the object";
    // Three units below the bolt's end and so well inside the radius of 10: only the object hit
    // can be what spares this creature.
    StoryProbe& creature = Target({kTarget.x, kTarget.y + 27.0f}, "<Grub>");
    TouchSensor(gadget.GetStrikeAvatar(), creature.GetAvatar());
    // The creature is touched before the object, so it is not spared merely for being the later
    // contact.
    TouchSensor(gadget.GetStrikeAvatar(), roof.GetAvatar());
    FramesTo(gadget, LightningStrikeGadget::kStruck);
    EXPECT_TRUE(creature.stories.empty());
    EXPECT_EQ(roof.GetHealth(), 75) << "objects are still struck";
}

TEST_F(LightningStrikeGadgetTest, ACancelGoesBackToReadyAndTheTurnsEndWhileAimingIsDone)
{
    auto& gadget = MakeLightning();
    Frame(gadget);
    ASSERT_EQ(gadget.GetState(), LightningStrikeGadget::kTargeting);
    // No further frame is run: the turn's end has to finish an aiming gadget within the call
    // itself.
    gadget.OnTurnEnding();
    EXPECT_EQ(gadget.GetState(), LightningStrikeGadget::kDone);

    auto& other = MakeLightning();
    Frame(other);
    Frame(other);
    // The cancel goes through the target helper's own input, as a press followed by releases, and
    // not to the gadget, which learns of it from the helper in a later frame.
    target->HandleInput(13, Channel("TargetCancel"), 1.0f);
    target->HandleInput(14, Channel("TargetCancel"), 0.0f);
    target->HandleInput(16, Channel("TargetCancel"), 0.0f);
    for (int i = 0; i < 2 && other.GetState() == LightningStrikeGadget::kTargeting; ++i) Frame(other);
    // A use is counted at the confirmation, so a cancelled aim costs none.
    EXPECT_EQ(other.GetDeploymentCount(), 0u);
    EXPECT_NE(other.GetState(), LightningStrikeGadget::kBuildUp);
}

TEST_F(LightningStrikeGadgetTest, ASavedBlockRestoresToTheSameBytesAndABadOneIsReset)
{
    auto& gadget = MakeLightning();
    // The size of the saved block is pinned: a field added, removed or resized changes what
    // earlier saves mean and shows up here first.
    ASSERT_EQ(gadget.GetDataSize(), 245u);
    // Saved in the build-up, so the block carries a strike point, a timer and a raised count
    // rather than the values of a fresh gadget.
    ChooseTarget(gadget);
    const std::vector<uint8_t> block = SaveGadget(gadget);
    ExpectRoundTrip(gadget, block, asserts);
    EXPECT_EQ(gadget.GetState(), LightningStrikeGadget::kBuildUp);

    // Each case puts one 32-bit value at a byte offset of a good block. 0x7F800000 is the bit
    // pattern of a float infinity, which the check for finite values must refuse.
    const struct
    {
        size_t offset;
        uint32_t value;
        const char* report;
    } cases[] = {
        {8, 7, "LightningState < kState_Max"},
        {28, 2, "the lightning's flags are 0 or 1"},
        {16, static_cast<uint32_t>(-3), "ActivityHandle is -1 or an activity"},
        {20, 0x7F800000u, "QelFinite(StrikePoint)"},
        {0, 0x00070007u, "the strike avatar is the gadget's own body"},
    };
    for (const auto& c : cases) {
        // Every case starts from the same good block, so only the one changed value can be what is
        // reported.
        RestoreChanged(gadget, block, c.offset, c.value);
        EXPECT_TRUE(asserts.Saw(c.report)) << c.report;
        EXPECT_EQ(gadget.GetState(), LightningStrikeGadget::kReady) << c.report;
        // The body's ident is the block's first two bytes, low byte first. It must come back even
        // when another field was the bad one.
        EXPECT_EQ(gadget.GetStrikeAvatar().GetIdent(), block[0] | (block[1] << 8)) << "its own body again";
    }
}

}  // namespace
