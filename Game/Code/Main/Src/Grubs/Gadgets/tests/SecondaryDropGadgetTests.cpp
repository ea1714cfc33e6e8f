// The secondary drop: the press of AltFire and what stops it, the launch record (the holder's
// velocity in units per second, the launch point or the holder's own position), a refused
// placement, drops while deployments are left, and the saved block.

#include "LaunchProbeTestSupport.h"

#include "Grubs/Gadgets/SecondaryDropGadget.h"
#include "Grubs/Hud/HudComponents.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace GadgetTest;

// A drop takes two frames: the Update after a press enters the dropping state, and the next one
// launches the payload and returns to ready or goes on to completing. The probe payload records
// each launch, which the tests read through Launches().
class SecondaryDropTest : public LaunchProbeTestBase
{
protected:
    static constexpr const char* kDropTweaks = "SecondaryDropVelocityScale = 1;";

    // The ground below 14 and a ledge from 39 to 44 above it.
    void StartWorld() override
    {
        // Rows count down from the top at half a unit each, so 128 rows are 64 units. Row 100 lies
        // at (128 - 100) / 2 = 14, and rows 40 to 49 span the heights 44 down to 39.
        Start(256, 128, [](int, int row) { return row >= 100 || (row >= 40 && row < 50); });
    }

    SecondaryDropGadget& MakeDrop(const std::string& tweaks, const std::string& payload = "")
    {
        // The test's tweaks must stay in front of the common ones: the velocity test names the
        // same key again, and its half speed case expects the first value to count, not the 1 that
        // follows.
        return MakeAngled<SecondaryDropGadget>(
            Item(kEquip_Dynamite, tweaks + " " + kDropTweaks, std::string(kProbePayload) + " " + payload), kEquip_Dynamite);
    }

    static void PressDrop(SecondaryDropGadget& gadget)
    {
        // This only hands over the press. Nothing changes state until the next Update, so a
        // DropFrame has to follow.
        gadget.HandleOwnInput(HelperEvent{15, Channel("AltFire"), 1.0f});
    }

    // One logical frame with the record's changes; the latches go as the linker's tick strips them.
    void DropFrame(SecondaryDropGadget& gadget, const std::function<void(GadgetUpdateRecord&)>& change = {})
    {
        GadgetUpdateRecord record = Ready();
        // The change is applied after Ready() has filled the record, so a case overrides the
        // defaults of a standing holder.
        if (change) change(record);
        gadget.Update(record);
        // The latches are stripped after Update, so a press is there for exactly one Update, even
        // if that one refuses it.
        gadget.HandleOwnInput(HelperEvent{-1, 0, 0.0f});
        taskMan->SetTime(taskMan->GetGameClock() + 33);
    }
};

TEST_F(SecondaryDropTest, APressOfAltFireDropsUnlessTheHolderIsBusyOrWalking)
{
    const struct
    {
        const char* name;
        std::function<void(GadgetUpdateRecord&)> change;
        bool drops;
    } cases[] = {
        {"standing", {}, true},
        {"walking", [](GadgetUpdateRecord& r) { r.m_bWalking = 1; }, false},
        {"falling", [](GadgetUpdateRecord& r) { r.m_bFalling = 1; }, false},
        {"jumping", [](GadgetUpdateRecord& r) { r.m_bJumping = 1; }, true},
    };
    for (const auto& c : cases) {
        // The launch records are shared by all gadgets, so each case has to start from an empty
        // list.
        LaunchProbePayload::Records().clear();
        // With two deployments the gadget returns to ready after one drop; with a single one it
        // would go on to completing.
        auto& gadget = MakeDrop("DeploymentLimit = 2;");
        ASSERT_EQ(gadget.GetState(), SecondaryDropGadget::kReady) << c.name;
        EXPECT_EQ(gadget.GetOwnInput().GetMask() & 2, 0) << "the panel input is off while ready";
        PressDrop(gadget);
        DropFrame(gadget, c.change);
        EXPECT_EQ(gadget.GetState(), c.drops ? SecondaryDropGadget::kDropping : SecondaryDropGadget::kReady) << c.name;
        // The second frame launches what the first accepted. For a walking or falling holder the
        // press has already been stripped, so it has nothing to act on.
        DropFrame(gadget, c.change);
        EXPECT_EQ(Launches().size(), c.drops ? 1u : 0u) << c.name;
        EXPECT_EQ(gadget.GetState(), SecondaryDropGadget::kReady) << c.name << ": ready again, or still";
        DropFrame(gadget);
        EXPECT_EQ(Launches().size(), c.drops ? 1u : 0u) << c.name << ": a press is used once, or lost";
    }
}

TEST_F(SecondaryDropTest, ThePayloadTakesTheHoldersVelocityPerSecondFromTheLaunchPointOrTheHolder)
{
    // Velocities are per frame of 0.033 s and become per second: 2 / 0.033 = 60.606, and at scale
    // 0.5 a fall of 1 gives -1 / 0.033 * 0.5 = -15.15. The launch point is 3 units ahead of the
    // holder and 1 above, so (40, 36) gives (43, 37), just under the ledge at 39. A scale of 3e38
    // overflows a float, so the drop is reported and starts with no velocity.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* name;
        float scale;
        XVector2f holderAt, perFrame;
        XVector2f position, velocity;
        bool reported;
    } cases[] = {
        // The ledge just above the launch point: the payload starts there.
        {"swinging right", 1.0f, {40.0f, 36.0f}, {2.0f, 0.0f}, {43.0f, 37.0f}, {60.60606f, 0.0f}, false},
        {"half speed", 0.5f, {40.0f, 36.0f}, {2.0f, -1.0f}, {43.0f, 37.0f}, {30.30303f, -15.151515f}, false},
        // No land above it: the holder's own position.
        {"in the air", 1.0f, {40.0f, 20.0f}, {0.0f, 3.0f}, {40.0f, 20.0f}, {0.0f, 90.90909f}, false},
        {"no number counts as 1", kNaN, {40.0f, 20.0f}, {2.0f, 0.0f}, {40.0f, 20.0f}, {60.60606f, 0.0f}, false},
        {"too large is none", 3e38f, {40.0f, 20.0f}, {2.0f, 0.0f}, {40.0f, 20.0f}, {0.0f, 0.0f}, true},
    };
    for (const auto& c : cases) {
        LaunchProbePayload::Records().clear();
        holder.SetPosition(c.holderAt);
        holder.SetVelocity(c.perFrame);
        // The word is written out because the text std::to_string gives for a NaN depends on the
        // platform.
        auto& gadget = MakeDrop("SecondaryDropVelocityScale = " + (std::isnan(c.scale) ? std::string("nan") : std::to_string(c.scale)) + ";");
        // Reports from loading the odd scales are dropped, so the check below concerns the drop
        // itself.
        asserts.Clear();
        PressDrop(gadget);
        DropFrame(gadget);
        // Read between the two frames, this is the clock the launching Update sees, because
        // DropFrame moves the time on only at its end.
        const uint32_t uDropTime = taskMan->GetGameClock();
        DropFrame(gadget);
        ASSERT_EQ(Launches().size(), 1u) << c.name;
        const PayloadParams& p = Launches()[0];
        EXPECT_NEAR(p.m_Position.x, c.position.x, 1e-4f) << c.name;
        EXPECT_NEAR(p.m_Position.y, c.position.y, 1e-4f) << c.name;
        EXPECT_NEAR(p.m_Velocity.x, c.velocity.x, 1e-3f) << c.name;
        EXPECT_NEAR(p.m_Velocity.y, c.velocity.y, 1e-3f) << c.name;
        EXPECT_EQ(asserts.Saw("QelFinite(SecondaryDropVelocity)"), c.reported) << c.name;
        EXPECT_EQ(p.m_LaunchTime, uDropTime) << c.name;
        EXPECT_EQ(p.m_Facing, 1) << c.name;
        EXPECT_EQ(p.m_Fuse, 3000) << c.name;
        EXPECT_EQ(p.m_OwnerTeam, 0) << c.name;
        EXPECT_EQ(p.m_OwnerGrub, 0) << c.name;
        EXPECT_EQ(p.m_StoryID, gadget.GetLive().m_StoryId) << c.name;
        EXPECT_EQ(p.m_pWatcher, &gadget.GetWatcher()) << c.name;
        EXPECT_EQ(gadget.GetDeploymentCount(), 1u) << c.name;
    }
}

TEST_F(SecondaryDropTest, ARefusedPlacementRejectsAndReturnsToReadyWithoutADeployment)
{
    UseSound({{SecondaryDropGadget::kRejectSound}});
    // A height of 4 is well inside the ground, which reaches up to 14.
    holder.SetPosition({40.0f, 4.0f});  // in the ground
    auto& gadget = MakeDrop("", "CheckForPlacementInLandscape = true;");
    PressDrop(gadget);
    DropFrame(gadget);
    EXPECT_NE(gadget.GetOwnInput().GetMask() & 2, 0) << "the press turns the panel input on";
    // The press was accepted in the frame before; the placement is tested here, when the payload
    // would start.
    DropFrame(gadget);
    EXPECT_TRUE(Launches().empty());
    EXPECT_EQ(gadget.GetState(), SecondaryDropGadget::kReady);
    // A refusal costs nothing, so the player can move and try again with the same number of drops.
    EXPECT_EQ(gadget.GetDeploymentCount(), 0u);
    EXPECT_EQ(gadget.GetOwnInput().GetMask() & 2, 0) << "and the refusal off";
    EXPECT_NE(sound->Newest(SecondaryDropGadget::kRejectSound), nullptr);
}

TEST_F(SecondaryDropTest, DropsFollowWhileDeploymentsAreLeftAndTheLastCompletes)
{
    // The HUD has to exist before the gadget is made, since the icon is expected to be on as soon
    // as the drop is held.
    HudMan& hud = UseHud();
    auto& gadget = MakeDrop("DeploymentLimit = 3;");
    EXPECT_TRUE(hud.IsComponentEnabled(kHudComponent_GadgetIcon)) << "the icon while the drop is held";
    for (uint32_t u = 1; u <= 3; ++u) {
        PressDrop(gadget);
        DropFrame(gadget);
        DropFrame(gadget);
        EXPECT_EQ(Launches().size(), u);
        // The first two drops leave deployments and return to ready; the third uses up the limit.
        EXPECT_EQ(gadget.GetState(), u < 3 ? SecondaryDropGadget::kReady : SecondaryDropGadget::kCompleting) << u;
    }
    // Completing is a state of its own that lasts until the next Update, so the retreat is not
    // asked for in the frame of the last launch.
    EXPECT_EQ(turn->GetRetreatAsked(), 0u);
    DropFrame(gadget);
    EXPECT_EQ(gadget.GetState(), SecondaryDropGadget::kIdle);
    EXPECT_EQ(turn->GetRetreatAsked(), 1u) << "the use completes";
    EXPECT_FALSE(hud.IsComponentEnabled(kHudComponent_GadgetIcon));
    PressDrop(gadget);
    DropFrame(gadget);
    DropFrame(gadget);
    EXPECT_EQ(Launches().size(), 3u) << "an idle gadget drops nothing";
}

TEST_F(SecondaryDropTest, TheTurnsEndCompletesAfterTheNextDrop)
{
    auto& gadget = MakeDrop("DeploymentLimit = 3;");
    // The signal comes before the press. It does not block that drop, but the gadget then
    // completes with two of its three deployments unused.
    ender->Signal(kSignal_Done);
    PressDrop(gadget);
    DropFrame(gadget);
    DropFrame(gadget);
    EXPECT_EQ(Launches().size(), 1u);
    EXPECT_EQ(gadget.GetState(), SecondaryDropGadget::kCompleting);
}

TEST_F(SecondaryDropTest, TheHandlerListensUnderKeyZeroWhileTheGadgetHoldsTheControls)
{
    auto& gadget = MakeDrop("");
    EXPECT_TRUE(Linker::IsRegistered(SecondaryDropGadget::kInputName, 0));
    EXPECT_EQ(Linker::GetLinkCount(BaseGadget::kNode_Gadget), 2u) << "the base's handler and the drop's";
    gadget.ReleaseControls();
    EXPECT_EQ(Linker::GetLinkCount(BaseGadget::kNode_Gadget), 2u) << "linked once however often";
    // Reset takes both handlers off the node but leaves the input's registration, which belongs to
    // the gadget's lifetime and not to its hold on the controls.
    gadget.Reset();
    EXPECT_EQ(gadget.GetState(), SecondaryDropGadget::kIdle);
    EXPECT_EQ(Linker::GetLinkCount(BaseGadget::kNode_Gadget), 0u);
    EXPECT_TRUE(Linker::IsRegistered(SecondaryDropGadget::kInputName, 0)) << "registered while the gadget lives";
}

TEST_F(SecondaryDropTest, ASavedBlockRestoresToTheSameBytesAndABadStateIsReset)
{
    auto& gadget = MakeDrop("DeploymentLimit = 2;");
    ASSERT_EQ(gadget.GetDataSize(), 233u);
    PressDrop(gadget);
    // One frame after the press the drop is accepted but not launched, so the block has to carry a
    // pending drop.
    DropFrame(gadget);
    const std::vector<uint8_t> block = SaveGadget(gadget);
    // The reset makes sure that the dropping state seen after the round trip comes from the block
    // and not from the live gadget.
    gadget.Reset();
    ExpectRoundTrip(gadget, block, asserts);
    EXPECT_EQ(gadget.GetState(), SecondaryDropGadget::kDropping);

    // The state is the first word of the block, and 4 fails the range check. The reset also
    // discards the pending drop: the frame below launches nothing.
    RestoreChanged(gadget, block, 0, uint32_t{4});
    EXPECT_TRUE(asserts.Saw("SecondaryDropState < kState_Max"));
    EXPECT_EQ(gadget.GetState(), SecondaryDropGadget::kIdle);
    DropFrame(gadget);
    EXPECT_TRUE(Launches().empty());
}

}  // namespace
