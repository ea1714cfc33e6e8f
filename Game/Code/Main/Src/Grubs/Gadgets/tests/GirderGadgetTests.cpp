// The girder gadget over the angled kinds' world with the girder pool: where the preview starts,
// its turns, the placement and the counters it adds, the ways a placement ends unplaced, and the
// restored block.

#include "UtilityTestSupport.h"

#include "Grubs/Gadgets/GirderGadget.h"
#include "Grubs/World/Girder.h"
#include "Grubs/World/GirderMan.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace GadgetTest;

// Adds a started girder pool to the utility tests' world. The tests steer the target helper
// directly and read the outcome from the gadget's live data, the pool, the remembered settings and
// the turn record.
class GirderGadgetTest : public UtilityTestBase
{
protected:
    // Free air well above the land (its top is at 14).
    static constexpr XVector2f kFreeAir = {60.0f, 45.0f};

    void SetUp() override
    {
        UtilityTestBase::SetUp();
        girders = new GirderMan();
        girders->Start();
    }

    void TearDown() override
    {
        // The gadgets go while the pool still exists, because one may still hold a girder from it.
        // The base class would clear them only after the pool is gone.
        gadgets.clear();
        girders = nullptr;
        UtilityTestBase::TearDown();
    }

    GirderGadget& MakeGirder()
    {
        // These tweaks stand in front of the defaults, and the first key of a name is the one
        // read, so the limit is 2 and not the default 1. The second use lets a test place another
        // girder with the same gadget.
        return MakeAngled<GirderGadget>(Item(kEquip_Girder, "OnCompletion = \"Nothing\"; DeploymentLimit = 2; MaxGirderDistance = 40;"), kEquip_Girder);
    }

    // One frame with the held girder's own update first, as the task tree runs it.
    void GirderFrame(GirderGadget& gadget)
    {
        // A negative index means that no girder is held. The girder updates before the gadget, so
        // it judges the point that the gadget gave it in the frame before.
        const int32_t nGirder = gadget.GetGirderLive().m_Girder;
        if (nGirder >= 0) girders->GetGirder(static_cast<uint32_t>(nGirder))->LogicalUpdate(taskMan->GetGameClock());
        Step(gadget);
    }

    // The preview shown, moved to the point and confirmed.
    void ConfirmAt(GirderGadget& gadget, const XVector2f& point)
    {
        // The first step brings up the preview, the tracking frame moves the girder to the point,
        // and the last frame updates the girder there before the gadget sees the finished helper.
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        Step(gadget);
        ASSERT_EQ(gadget.GetState(), GirderGadget::kGirder_Placing);
        target->SetTargetAndCursor(point);
        target->SetState(TargetHelper::kState_Track);
        GirderFrame(gadget);
        target->SetState(TargetHelper::kState_Finished);
        GirderFrame(gadget);
    }

    Girder& GirderAt(uint32_t n) { return *girders->GetGirder(n); }

    QelPtr<GirderMan> girders;
};

TEST_F(GirderGadgetTest, TheBlockIs257BytesAndASavedPlacementRestoresToTheSameBytes)
{
    auto& gadget = MakeGirder();
    EXPECT_EQ(gadget.GetDataSize(), 257u);
    // A preview that has been turned once gives the block a held girder and a step of 1, so the
    // round trip is not just that of a fresh gadget.
    Step(gadget);
    PressRotate(gadget);
    Step(gadget);
    ExpectRestoresToItsOwnBytes(gadget);
    EXPECT_EQ(gadget.GetState(), GirderGadget::kGirder_Placing);
    EXPECT_EQ(gadget.GetGirderLive().m_RotationStep, 1u);
}

TEST_F(GirderGadgetTest, ThePreviewStartsFifteenAboveTheHolderOrItsRememberedPlaceWithoutAnyInput)
{
    const struct
    {
        const char* what;
        bool remembered;
        XVector2f start;
    } cases[] = {
        {"above the holder", false, {kHolderAt.x, kHolderAt.y + 15.0f}},
        {"above where the creature last put one", true, {90.0f, 50.0f}},
    };
    for (const auto& c : cases) {
        // The settings outlive each gadget, so a place left by one row must not reach the next.
        settings->ClearTargetPosition();
        if (c.remembered) settings->SetTargetPosition(90.0f, 35.0f);
        auto& gadget = MakeGirder();
        Step(gadget);
        EXPECT_EQ(gadget.GetState(), GirderGadget::kGirder_Placing) << c.what;
        EXPECT_EQ(gadget.GetGirderLive().m_Girder, 0) << c.what;
        EXPECT_FLOAT_EQ(gadget.GetGirderLive().m_Position.x, c.start.x) << c.what;
        EXPECT_FLOAT_EQ(gadget.GetGirderLive().m_Position.y, c.start.y) << c.what;
        EXPECT_FALSE(settings->IsTargetPositionSet()) << c.what << ": the placement forgets it";
        EXPECT_TRUE(GirderAt(0).GetFlags() & Girder::kIsBeingPlaced) << c.what;
        // The reset gives girder 0 back, which is why both rows can expect index 0.
        gadget.Reset();
        EXPECT_TRUE(GirderAt(0).IsFree()) << c.what;
    }
}

TEST_F(GirderGadgetTest, TheGirderFollowsTheTargetAndTurnsIn28StepsThatWrap)
{
    auto& gadget = MakeGirder();
    Step(gadget);
    target->SetTargetAndCursor(kFreeAir);
    target->SetState(TargetHelper::kState_Track);
    // Step 27 is the last, so press 28 gives 0 and press 29 gives 1. The extra press shows that
    // turning goes on after the wrap.
    for (uint32_t uPress = 1; uPress <= 29; ++uPress) {
        PressRotate(gadget);
        Step(gadget);
        EXPECT_EQ(gadget.GetGirderLive().m_RotationStep, uPress % 28) << uPress;
    }
    // The girder shows the step of the frame before the press, at minus the angle (its own rule).
    Step(gadget);
    // A full turn of 2 pi over 28 steps is 0.22439948 a step, and the 29 presses have left the
    // gadget on step 1.
    EXPECT_FLOAT_EQ(GirderAt(0).GetAvatar().GetAngle(), -1.0f * 0.22439948f);
    EXPECT_FLOAT_EQ(GirderAt(0).GetAvatar().GetPosition().x, kFreeAir.x);
    EXPECT_FLOAT_EQ(GirderAt(0).GetAvatar().GetPosition().y, kFreeAir.y);
}

TEST_F(GirderGadgetTest, ACallbackAcceptsOnlyAHeldGirderInAValidPlace)
{
    auto& gadget = MakeGirder();
    EXPECT_FALSE(gadget.GetTargetCallback().IsValidTarget(kFreeAir)) << "no girder held";
    Step(gadget);
    const struct
    {
        const char* what;
        XVector2f point;
        bool valid;
    } cases[] = {
        {"free air", kFreeAir, true},
        {"in the land", {60.0f, 5.0f}, false},
        {"no number", {std::nanf(""), 45.0f}, false},
    };
    target->SetState(TargetHelper::kState_Track);
    // Two frames are needed for each point: in the first the girder updates before the gadget
    // moves it, so only the second update judges the new place. The land's top is at 14, which
    // puts a height of 5 inside it.
    for (const auto& c : cases) {
        target->SetTargetAndCursor(c.point);
        GirderFrame(gadget);
        GirderFrame(gadget);
        EXPECT_EQ(gadget.GetTargetCallback().IsValidTarget(c.point), c.valid) << c.what;
    }
    // The row that is no number has to stay last, since a later point would overwrite the position
    // checked here.
    EXPECT_TRUE(std::isfinite(GirderAt(0).GetAvatar().GetPosition().x)) << "a point that is no number is never written";
}

TEST_F(GirderGadgetTest, AConfirmedPlaceFixesTheGirderCountsTheUseAndIsRemembered)
{
    auto& gadget = MakeGirder();
    ConfirmAt(gadget, kFreeAir);
    EXPECT_EQ(gadget.GetState(), GirderGadget::kGirder_Done);
    EXPECT_TRUE(GirderAt(0).GetFlags() & Girder::kIsPlaced);
    EXPECT_EQ(gadget.GetDeploymentCount(), 1u);
    EXPECT_FALSE(gadget.HasFlag(BaseGadget::kFlag_InUse)) << "the use completed";
    // The turn record's counter 5 rises by 10 and counter 6 by 3 for one placement; the unplaced
    // endings below leave counter 5 at 0.
    EXPECT_EQ(statsMan->GetTurnRecord().m_Counters[5], 10u);
    EXPECT_EQ(statsMan->GetTurnRecord().m_Counters[6], 3u);
    ASSERT_TRUE(settings->IsTargetPositionSet());
    EXPECT_FLOAT_EQ(settings->GetTargetPosition().x, kFreeAir.x);
    // The next placement takes the next free girder, above the remembered place.
    gadget.ReleaseControls();
    Step(gadget);
    EXPECT_EQ(gadget.GetGirderLive().m_Girder, 1);
    EXPECT_FLOAT_EQ(gadget.GetGirderLive().m_Position.y, kFreeAir.y + 15.0f);
}

TEST_F(GirderGadgetTest, APlacementEndsUnplacedWithoutAFreeGirderOnTheHelpersResetAndOnItsCancel)
{
    const struct
    {
        const char* what;
        int cut;  // 0 no free girder, 1 the helper's reset byte, 2 the helper cancelled
    } cases[] = {{"no free girder", 0}, {"the helper's reset byte", 1}, {"the helper cancelled", 2}};
    for (const auto& c : cases) {
        // Girders still taken from the row before are freed first. Only the first row then takes
        // the whole pool, so that the gadget's own request finds nothing.
        for (uint32_t n = 0; n < GirderMan::kMaxGirders; ++n) {
            if (!GirderAt(n).IsFree()) GirderAt(n).CancelPlacement();
            if (c.cut == 0) GirderAt(n).BeginPlacement({10.0f * n, 60.0f}, {0.0f, 0.0f}, 0.0f);
        }
        auto& gadget = MakeGirder();
        asserts.Clear();
        // With a full pool the attempt fails in this very step; in the other rows it brings up the
        // preview that is cut short below.
        Step(gadget);
        if (c.cut == 0) {
            EXPECT_TRUE(asserts.Saw("0 && \"No free girders left\"")) << c.what;
        } else {
            target->SetTargetAndCursor(kFreeAir);
            if (c.cut == 1) {
                // The base's helper reset marks the helper and puts it away.
                gadget.ResetHelpers();
            } else {
                // The cancel goes on its release; the frame after it ends the selection.
                target->SetState(TargetHelper::kState_Track);
                target->HandleInput(13, Channel("TargetCancel"), 1.0f);
                GirderFrame(gadget);
                target->HandleInput(16, Channel("TargetCancel"), 0.0f);
                GirderFrame(gadget);
            }
            // The gadget needs one more frame to see that the helper has ended and to give its
            // girder back.
            GirderFrame(gadget);
            EXPECT_TRUE(GirderAt(0).IsFree()) << c.what << ": the girder went back to the pool";
        }
        EXPECT_EQ(gadget.GetDeploymentCount(), 0u) << c.what;
        EXPECT_EQ(gadget.GetGirderLive().m_bPlacing, 0) << c.what;
        EXPECT_EQ(statsMan->GetTurnRecord().m_Counters[5], 0u) << c.what;
        // The gadget is kept until the test ends, so it is reset here before the next row makes
        // another.
        gadget.Reset();
    }
}

TEST_F(GirderGadgetTest, ARestoredBlockThatDoesNotHoldIsReportedAndThePlacementCancelled)
{
    auto& gadget = MakeGirder();
    Step(gadget);
    const std::vector<uint8_t> block = SaveGadget(gadget);
    // The state, girder index and rotation step are each one past their last valid value: 3, 16
    // and 28. The bits 0x7FC00000 are a float that is not a number.
    const struct
    {
        const char* what;
        size_t offset;
        uint32_t value;
        const char* report;
    } cases[] = {
        {"a state of 3", 0, 3, "!\"Unknown girder gadget state!\""},
        {"a girder index of 16", 20, 16, "(uIndex < kMaxGirders) && \"Invalid girder index\""},
        {"a rotation step of 28", 24, 28, "the girder's rotation step is 0..27"},
        {"a position that is no number", 36, 0x7FC00000u, "the girder's position is finite"},
    };
    for (const auto& c : cases) {
        RestoreChanged(gadget, block, c.offset, c.value);
        EXPECT_TRUE(asserts.Saw(c.report)) << c.what;
        EXPECT_EQ(gadget.GetState(), GirderGadget::kGirder_Ready) << c.what;
        EXPECT_EQ(gadget.GetGirderLive().m_Girder, -1) << c.what;
        EXPECT_EQ(gadget.GetGirderLive().m_bPlacing, 0) << c.what;
        // This holds for the index row too, although its block no longer names girder 0.
        EXPECT_TRUE(GirderAt(0).IsFree()) << c.what << ": the held girder went back to the pool";
        // Placing again from the same girder works.
        GirderAt(0).BeginPlacement(kFreeAir, kHolderAt, 40.0f);
    }
}

}  // namespace
