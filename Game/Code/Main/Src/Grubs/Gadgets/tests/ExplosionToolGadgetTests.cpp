// The explosion tool: the choice "FuseNext" cycles with its caption and panel, the explosions at
// confirmed targets with a completion each, the cancel that ends the cycle, the handler under key
// 0 beside the secondary drop's, and the saved block.

#include "LaunchProbeTestSupport.h"

#include "Grubs/Gadgets/ExplosionToolGadget.h"
#include "Grubs/Gadgets/SecondaryDropGadget.h"
#include "Grubs/Hud/HudCommentary.h"
#include "Grubs/Hud/HudComponents.h"

#include <string>
#include <vector>

namespace {

using namespace GadgetTest;

// The tests drive two state machines in step, the tool's own and that of its target helper, and
// read the resulting explosions from the recorded launches.
class ExplosionToolTest : public LaunchProbeTestBase
{
protected:
    ExplosionToolGadget& MakeTool(const std::string& tweaks = "")
    {
        auto& tool = MakeAngled<ExplosionToolGadget>(Item(kEquip_Dynamite, tweaks, kProbePayload), kEquip_Dynamite);
        asserts.Clear();  // no reticle resource here
        return tool;
    }

    // From the start state to tracking: the selection begins, the choice shows, the helper tracks.
    void BeginTargeting(ExplosionToolGadget& tool)
    {
        for (uint32_t u = 0; u < 3 && target->GetState() != TargetHelper::kState_Track; ++u) Frame(tool);
        ASSERT_EQ(tool.GetState(), ExplosionToolGadget::kTargeting);
        ASSERT_EQ(target->GetState(), TargetHelper::kState_Track);
    }

    // The target at the point and selected; the next frame sets it off.
    void Confirm(ExplosionToolGadget& tool, const XVector2f& at)
    {
        // The cursor is put straight on the point, so no steering has to be played out. Two frames
        // follow: the first takes the selection, the second makes the explosion.
        target->SetTargetAndCursor(at);
        target->HandleInput(13, Channel("TargetSelect"), 1.0f);
        Frame(tool);
        target->HandleInput(-1, 0, 0.0f);
        Frame(tool);
    }

    // Goes to the tool's own input handler and not to the target helper. The value of 0 is a
    // release, and the choice moves on when the next frame runs.
    static void ReleaseCycle(ExplosionToolGadget& tool) { tool.HandleOwnInput(HelperEvent{16, Channel("FuseNext"), 0.0f}); }

    // Gives an empty text when there is no commentary or nothing is queued, so a missing caption
    // fails the comparison and doesn't crash the test.
    static std::string LastCaption(const HudMan& hud)
    {
        const auto* pCommentary = static_cast<const HudCommentary*>(hud.GetElement(kHudComponent_Commentary));
        const uint32_t uCount = pCommentary ? pCommentary->GetQueueCount() : 0;
        return uCount ? pCommentary->GetQueued(uCount - 1).key.CStr() : "";
    }
};

TEST_F(ExplosionToolTest, FuseNextCyclesTheFourItemsAndEachExplosionCarriesTheChoice)
{
    HudMan& hud = UseHud((1u << kHudComponent_Commentary) | (1u << kHudComponent_EquipPanel));
    // With this tweak a completed use asks the turn for the retreat, which lets the test count
    // completions.
    auto& tool = MakeTool("OnCompletion = \"RetreatTime\";");
    EXPECT_EQ(tool.GetState(), ExplosionToolGadget::kStart);
    BeginTargeting(tool);
    EXPECT_EQ(hud.GetPanelEquip(), kEquip_Grenade) << "the panel shows the first choice";
    EXPECT_TRUE(hud.IsComponentEnabled(kHudComponent_GadgetIcon));

    const struct
    {
        int32_t equip;
        const char* caption;
        XVector2f at;
    } steps[] = {
        {kEquip_Dynamite, "Dynamite", {10.0f, 50.0f}},  // in the air: every point is a target
        {kEquip_Mine, "Mine", {60.0f, 5.0f}},           // in the ground
        {kEquip_Bazooka, "Bazooka", {100.0f, 14.0f}},
        {kEquip_Grenade, "Grenade", {40.0f, 20.0f}},  // the fourth release is back at the first
    };
    // The choice starts at the grenade, so the four releases give dynamite, mine, bazooka and the
    // grenade again. The choice lasts from one explosion to the next.
    for (size_t i = 0; i < std::size(steps); ++i) {
        const auto& s = steps[i];
        ReleaseCycle(tool);
        Frame(tool);
        EXPECT_EQ(tool.GetChosenEquip(), s.equip) << s.caption;
        EXPECT_EQ(LastCaption(hud), s.caption);
        EXPECT_EQ(hud.GetPanelEquip(), s.equip) << s.caption;
        // A second frame without a new release shows that the release was used up by the first.
        Frame(tool);
        EXPECT_EQ(tool.GetChosenEquip(), s.equip) << s.caption << ": one step a release";

        // Cleared for each step, so that the 1 read later belongs to this explosion.
        turn->SetRetreatAsked(0);
        Confirm(tool, s.at);
        ASSERT_EQ(Launches().size(), i + 1) << s.caption;
        const PayloadParams& p = Launches().back();
        EXPECT_EQ(p.m_ExplosionEquip, s.equip) << s.caption;
        // Compared exactly: the confirmed point must reach the launch without being moved or
        // rounded, even when it lies in the ground.
        EXPECT_EQ(p.m_Position.x, s.at.x) << s.caption;
        EXPECT_EQ(p.m_Position.y, s.at.y) << s.caption;
        EXPECT_EQ(p.m_OwnerTeam, 0) << s.caption;
        EXPECT_EQ(p.m_pWatcher, &tool.GetWatcher()) << s.caption;
        EXPECT_EQ(tool.GetState(), ExplosionToolGadget::kExploded) << s.caption;
        // The exploded state lasts a single frame: this one completes the use and starts the next
        // selection.
        const GadgetUpdateRecord record = Frame(tool);
        EXPECT_EQ(turn->GetRetreatAsked(), 1u) << s.caption << ": each explosion completes the use";
        EXPECT_EQ(record.m_bControllable, 0) << s.caption << ": the holder stays put";
        EXPECT_EQ(tool.GetState(), ExplosionToolGadget::kTargeting) << s.caption << ": and a new selection starts";
        EXPECT_EQ(target->GetState(), TargetHelper::kState_Begin) << s.caption;
        // The helper is only at its beginning here and must be tracking again before the next step
        // can confirm a target.
        BeginTargeting(tool);
    }
    EXPECT_EQ(tool.GetDeploymentCount(), 4u);
}

TEST_F(ExplosionToolTest, CancellingTheSelectionResetsTheToolToIdle)
{
    HudMan& hud = UseHud();
    auto& tool = MakeTool();
    BeginTargeting(tool);
    // Stored beforehand so that there is something for the cancel to forget.
    settings->SetTargetPosition(1.0f, 2.0f);
    // The cancel goes on its release; the frame after it ends the selection.
    target->HandleInput(13, Channel("TargetCancel"), 1.0f);
    Frame(tool);
    target->HandleInput(16, Channel("TargetCancel"), 0.0f);
    Frame(tool);
    // The helper has taken the cancel by now, but the tool finds out in its next frame and is
    // still targeting.
    EXPECT_EQ(tool.GetState(), ExplosionToolGadget::kTargeting);
    Frame(tool);
    EXPECT_EQ(tool.GetState(), ExplosionToolGadget::kIdle);
    EXPECT_TRUE(Launches().empty());
    EXPECT_EQ(tool.GetDeploymentCount(), 0u);
    EXPECT_FALSE(settings->IsTargetPositionSet()) << "the remembered target is forgotten";
    EXPECT_FALSE(hud.IsComponentEnabled(kHudComponent_GadgetIcon));
    // The tool may have no reticle at all; if there is one, its mesh must no longer be in the
    // scene.
    if (const BaseMesh* pReticle = tool.GetReticle()) { EXPECT_EQ(pReticle->GetMeshInstance(), nullptr); }
    // One more frame tells a cancel from an explosion, after which a new selection would have
    // started.
    Frame(tool);
    EXPECT_EQ(tool.GetState(), ExplosionToolGadget::kIdle) << "the cycle has ended";
}

TEST_F(ExplosionToolTest, TheToolAndTheSecondaryDropListenUnderKeyZeroByTheirOwnNames)
{
    auto& tool = MakeTool();
    auto& drop = Make<SecondaryDropGadget>();
    // Both use key 0, so the name is what keeps the two handlers apart.
    EXPECT_TRUE(Linker::IsRegistered(ExplosionToolGadget::kInputName, 0));
    EXPECT_TRUE(Linker::IsRegistered(SecondaryDropGadget::kInputName, 0));
    tool.Reset();
    drop.Reset();
    // A reset ends the use but not the registration.
    EXPECT_TRUE(Linker::IsRegistered(ExplosionToolGadget::kInputName, 0));
}

TEST_F(ExplosionToolTest, ASavedBlockRestoresToTheSameBytesAndABadOneIsReset)
{
    auto& tool = MakeTool();
    ASSERT_EQ(tool.GetDataSize(), 257u);
    BeginTargeting(tool);
    ReleaseCycle(tool);
    // Moves the choice on to 1 before saving, so the block holds something other than the starting
    // values.
    Frame(tool);
    const std::vector<uint8_t> block = SaveGadget(tool);
    // Sets the tool back first, so that the choice and state checked below can have come only from
    // the block.
    tool.Reset();
    ExpectRoundTrip(tool, block, asserts);
    EXPECT_EQ(tool.GetChoice(), 1u);
    EXPECT_EQ(tool.GetState(), ExplosionToolGadget::kTargeting);

    const struct
    {
        size_t offset;
        // Choices run from 0 to 3, so 4 is the first that doesn't fit.
        uint32_t value;
        const char* report;
    } cases[] = {
        {0, 5, "ExplosionToolState < kState_Max"},
        {40, 4, "ExplosionToolChoice < kChoices"},
    };
    for (const auto& c : cases) {
        RestoreChanged(tool, block, c.offset, c.value);
        EXPECT_TRUE(asserts.Saw(c.report)) << c.report;
        EXPECT_EQ(tool.GetState(), ExplosionToolGadget::kIdle) << c.report;
        // The block holds choice 1, so 0 after a bad state shows that one bad field resets the
        // whole tool and not just that field.
        EXPECT_EQ(tool.GetChoice(), 0u) << c.report;
    }
}

}  // namespace
