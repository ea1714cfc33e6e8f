// The teleport over the melee kinds' world: which destinations the holder's body fits, the
// timing of the move and the completion, the ways targeting ends without a deployment, and the
// restored block.

#include "MeleeTestSupport.h"

#include "Grubs/Flow/BaseFlowEnder.h"
#include "Grubs/Gadgets/TeleportGadget.h"
#include "Grubs/Physics/SensorCatalogue.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace GadgetTest;

// Runs a teleport from targeting through the move to the completed use, and through the ways it
// can stop before that. Confirm carries a new gadget from its first frame into Teleporting and
// returns the time from which the deadlines count. The gadget then waits on the game clock, moves
// the holder, waits again and is Done. Targeting that is cut short also goes to Done, but leaves
// the use open and counts no deployment.
class TeleportTest : public MeleeTestBase
{
protected:
    static constexpr XVector2f kDestination = {80.0f, 40.0f};

    void SetUp() override
    {
        MeleeTestBase::SetUp();
        // Half a minute, set after the base has made the turn. It keeps the tests clear of the
        // turn's last second, which ends targeting by itself.
        turn->SetTurnTime(30000);
    }

    TeleportGadget& MakeTeleport()
    {
        return MakeAngled<TeleportGadget>(Item(kEquip_Teleport, "OnCompletion = \"Nothing\";"), kEquip_Teleport);
    }

    // Targeting begun, then the point chosen: answers the time of the confirming frame.
    uint32_t Confirm(TeleportGadget& gadget, const XVector2f& point = kDestination)
    {
        // The first frame only opens the targeting. The point and the finished state are set
        // afterwards, so that the next frame is the one that takes the choice.
        Frame(gadget);
        EXPECT_EQ(gadget.GetState(), TeleportGadget::kTeleport_Targeting);
        target->SetTargetAndCursor(point);
        target->SetState(TargetHelper::kState_Finished);
        // Read before the frame runs; the gadget's deadline must come out as exactly this time
        // plus 1800.
        const uint32_t uTime = taskMan->GetGameClock();
        Frame(gadget);
        return uTime;
    }
};

TEST_F(TeleportTest, TheBlockIs237BytesAndASavedTeleportRestoresToTheSameBytes)
{
    auto& gadget = MakeTeleport();
    EXPECT_EQ(gadget.GetDataSize(), 237u);
    Confirm(gadget);
    // Saved in mid-teleport, with the deadline pending, and the state must still be Teleporting
    // after the round trip.
    const std::vector<uint8_t> block = SaveGadget(gadget);
    ExpectRoundTrip(gadget, block, asserts);
    EXPECT_EQ(gadget.GetState(), TeleportGadget::kTeleport_Teleporting);
}

TEST_F(TeleportTest, ADestinationIsTakenWhenTheBodyFitsThreeUnitsBelowItWhereACrateMayBe)
{
    auto& gadget = MakeTeleport();
    // A half size of 1 makes the numbers easy to follow: for a point at y = 16 the body is centred
    // on 13 and reaches from 12 to 14.
    holder.SetHalfSize(1.0f, 1.0f);
    constexpr int32_t kNone = -1;
    const struct
    {
        const char* what;
        int32_t code;  // the explorer's answer of a box at the body's place, or none
        XVector2f point;
        bool valid;
    } cases[] = {
        {"free air", kNone, {80.0f, 40.0f}, true},
        {"the body would be in the land (its top is at 14)", kNone, {80.0f, 16.0f}, false},
        {"a crate", kLocationExplorer_Crate, {80.0f, 40.0f}, true},
        {"a mine", kLocationExplorer_Mine, {80.0f, 40.0f}, true},
        {"a gravestone", kLocationExplorer_Gravestone, {80.0f, 40.0f}, true},
        {"a barrel", kLocationExplorer_Barrel, {80.0f, 40.0f}, false},
        {"an object", kLocationExplorer_Object, {80.0f, 40.0f}, false},
        {"a creature", kLocationExplorer_Grub, {80.0f, 40.0f}, false},
        {"no number", kNone, {std::nanf(""), 40.0f}, false},
    };
    for (const auto& c : cases) {
        AvatarHandle box;
        if (c.code != kNone) {
            // The box goes where the body would be, three units under the point: for (80, 40) that
            // is (80, 37). Put at the point itself, it would not test the place that counts.
            const XVector2f at = {c.point.x, c.point.y - 3.0f};
            box.Create(kAS_Box, -1);
            box.SetHalfSize(1.0f, 1.0f);
            box.SetFlags(kAF_Active);
            box.SetPosition(at);
            box.SetNewPosition(at);
            man->GetBody(box.GetIdent())->m_Responses[g_uLocationExplorer] = c.code;
            man->RefreshAvatarBounds(box.GetIdent());
        }
        EXPECT_EQ(gadget.GetTargetCallback().IsValidTarget(c.point), c.valid) << c.what;
        // Asking about a point leaves the holder's new position at the place tried, whether the
        // answer was yes or no. The row without a number is left out, as there is no finite place
        // to compare.
        if (std::isfinite(c.point.x)) {
            EXPECT_FLOAT_EQ(holder.GetNewPosition().y, c.point.y - 3.0f) << c.what;
        }
        box.Release();
    }
}

TEST_F(TeleportTest, TheHolderMoves1800MsAfterTheConfirmationAndTheUseCompletes500MsLater)
{
    auto& gadget = MakeTeleport();
    // A velocity that is neither zero nor the default shows later that the move changes the place
    // and keeps the motion.
    holder.SetVelocity({1.0f, 2.0f});
    const uint32_t uConfirmed = Confirm(gadget);
    ASSERT_EQ(gadget.GetState(), TeleportGadget::kTeleport_Teleporting);
    EXPECT_EQ(gadget.GetDeploymentCount(), 1u);
    EXPECT_EQ(gadget.GetTeleportLive().m_Deadline, uConfirmed + 1800);
    // The turn's counter rises with the confirmation, not with the move. A cancelled teleport
    // leaves it at 0.
    EXPECT_EQ(statsMan->GetTurnRecord().m_Counters[5], 1u);
    // The helper goes once 400 ms have passed, strictly.
    target->SetState(TargetHelper::kState_Track);
    uint32_t uMoved = 0;
    uint32_t uPutAway = 0;
    const XVector2f start = holder.GetPosition();
    while (gadget.GetState() == TeleportGadget::kTeleport_Teleporting && taskMan->GetGameClock() < uConfirmed + 3000) {
        const uint32_t uNow = taskMan->GetGameClock();
        Frame(gadget);
        // The helper was set back to Track above, so Finished can only mean that the gadget has
        // put it away. The first such frame is kept.
        if (!uPutAway && target->GetState() == TargetHelper::kState_Finished) uPutAway = uNow;
        // This is written again in each frame after the move, so the exact time below also proves
        // that the gadget leaves Teleporting in the very frame that moves the holder.
        if (holder.GetPosition().x != start.x) uMoved = uNow;
        if (!uMoved) {
            EXPECT_EQ(holder.GetPosition().y, start.y);
        }
    }
    // Twelve frames make 396 ms and thirteen 429, so the thirteenth is the first past 400. In the
    // same way 54 frames make 1782 ms and 55 make 1815, the first past 1800.
    EXPECT_EQ(uPutAway, uConfirmed + 13 * 33);  // the first frame after 400 ms
    EXPECT_EQ(uMoved, uConfirmed + 55 * 33);    // the first frame after 1800 ms
    EXPECT_FLOAT_EQ(holder.GetPosition().x, kDestination.x);
    EXPECT_FLOAT_EQ(holder.GetPosition().y, kDestination.y - 3.0f);
    EXPECT_FLOAT_EQ(holder.GetVelocity().x, 1.0f);
    EXPECT_EQ(turn->GetClockRunning(), 0u) << "nothing completes yet";
    uint32_t uDone = 0;
    while (gadget.GetState() != TeleportGadget::kTeleport_Done && taskMan->GetGameClock() < uMoved + 2000) {
        uDone = taskMan->GetGameClock();
        Frame(gadget);
    }
    // Fifteen frames are 495 ms, just short, and sixteen are 528. Completing the use is also what
    // sets the turn's clock running, which was still 0 after the move.
    EXPECT_EQ(uDone, uMoved + 16 * 33);  // the first frame after 500 ms
    EXPECT_EQ(turn->GetClockRunning(), 1u);
    EXPECT_EQ(gadget.GetTeleportLive().m_Activity, -1);
}

TEST_F(TeleportTest, TargetingEndsWithoutADeploymentOrACompletionWhenTheTurnRunsOut)
{
    const struct
    {
        const char* what;
        std::function<void()> cut;
    } cases[] = {
        {"the turn's last second", [this] { turn->SetTurnTime(999); }},
        {"the turn stops gadgets", [this] { turn->SetDamaged(0, 1); }},
    };
    for (const auto& c : cases) {
        // Both conditions are put back first, or the cut of the row before would end this row's
        // targeting too early.
        turn->SetTurnTime(30000);
        turn->SetDamaged(0, 0);
        auto& gadget = MakeTeleport();
        Frame(gadget);
        c.cut();
        GadgetUpdateRecord record;
        // The loop stops as soon as the state changes, so record is that of the frame which ended
        // the targeting. It is allowed two frames.
        for (int i = 0; i < 2 && gadget.GetState() == TeleportGadget::kTeleport_Targeting; ++i) record = Frame(gadget);
        EXPECT_EQ(gadget.GetState(), TeleportGadget::kTeleport_Done) << c.what;
        EXPECT_EQ(gadget.GetDeploymentCount(), 0u) << c.what;
        EXPECT_TRUE(gadget.HasFlag(BaseGadget::kFlag_InUse)) << c.what << ": nothing completes";
        EXPECT_EQ(record.m_bSetNextEquip, 0) << c.what << ": that frame runs no base tail";
        gadget.Reset();
    }
}

TEST_F(TeleportTest, APlayersCancelEndsTargetingWithoutADeploymentAndTheHolderStays)
{
    auto& gadget = MakeTeleport();
    const XVector2f start = holder.GetPosition();
    Frame(gadget);
    ASSERT_EQ(gadget.GetState(), TeleportGadget::kTeleport_Targeting);
    // A destination that would be accepted is under the cursor, so that nothing but the cancel can
    // be the reason for the missing teleport.
    target->SetTargetAndCursor(kDestination);
    target->SetState(TargetHelper::kState_Track);
    // The cancel goes on its release; the frame after it ends the selection.
    target->HandleInput(13, Channel("TargetCancel"), 1.0f);
    Frame(gadget);
    target->HandleInput(16, Channel("TargetCancel"), 0.0f);
    for (int i = 0; i < 3 && gadget.GetState() == TeleportGadget::kTeleport_Targeting; ++i) Frame(gadget);
    EXPECT_EQ(gadget.GetState(), TeleportGadget::kTeleport_Done);
    EXPECT_TRUE(target->IsCancelled());
    EXPECT_EQ(gadget.GetDeploymentCount(), 0u);
    EXPECT_TRUE(gadget.HasFlag(BaseGadget::kFlag_InUse)) << "nothing completes";
    EXPECT_EQ(gadget.GetTeleportLive().m_Activity, -1);
    EXPECT_EQ(statsMan->GetTurnRecord().m_Counters[5], 0u);
    // Nothing moves the holder afterwards.
    for (int i = 0; i < 60; ++i) Frame(gadget);
    // Sixty frames are 1980 ms, longer than the 1800 after which a confirmed teleport moves its
    // holder, so a deadline left running would show here.
    EXPECT_FLOAT_EQ(holder.GetPosition().x, start.x);
    EXPECT_FLOAT_EQ(holder.GetPosition().y, start.y);
}

TEST_F(TeleportTest, ARestoredBlockThatDoesNotHoldIsReportedAndTheTeleportCancelled)
{
    auto& gadget = MakeTeleport();
    Confirm(gadget);
    const std::vector<uint8_t> block = SaveGadget(gadget);
    // The unchanged block restores to Teleporting, as the round trip test shows, so ending in Done
    // is due to the one value replaced. Read as a signed number, 0xFFFFFFF0 is -16.
    const struct
    {
        const char* what;
        size_t offset;
        uint32_t value;
        const char* report;
    } cases[] = {
        {"a state of 5", 16, 5, "!\"Unknown Teleport State!\""},
        {"a target that is no number", 4, 0x7FC00000u, "the teleport's target is finite"},
        {"a deadline two days away", 8, 2u * 86400000u, "the teleport's deadlines are within a day"},
        {"an activity below -1", 20, 0xFFFFFFF0u, "the teleport's activity is -1 or an id"},
    };
    for (const auto& c : cases) {
        RestoreChanged(gadget, block, c.offset, c.value);
        EXPECT_TRUE(asserts.Saw(c.report)) << c.what;
        EXPECT_EQ(gadget.GetState(), TeleportGadget::kTeleport_Done) << c.what;
        // The activity must be cleared as well, even in the row where the block itself held -16.
        EXPECT_EQ(gadget.GetTeleportLive().m_Activity, -1) << c.what;
    }
}

}  // namespace
