// The pneumatic drill over the melee kinds' world: the pace of its cuts and where they fall, the
// ways drilling ends, the shove and the recoil of a body at the bit, the holder's body given back
// when a use is cut short, and the restored block.

#include "MeleeTestSupport.h"

#include "Grubs/Flow/BaseFlowEnder.h"
#include "Grubs/Gadgets/DrillGadget.h"
#include "Grubs/Hud/HudComponents.h"
#include "Grubs/Hud/HudMan.h"

#include "Landscape/BaseLandscape.h"
#include "XMath/QelMath.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace GadgetTest;

// The fixture gives the holder a cap, a bounce and a mass of its own that differ from the drill's,
// so a test can tell whose value is in force.
class DrillTest : public MeleeTestBase
{
protected:
    // The duration is scaled by the holder's multiplier of 1.5, set in SetUp, which makes 1500 ms
    // of drilling. BlastAngle sets the direction of the shove, and 0.7 replaces the holder's
    // bounce of 0.2.
    static constexpr const char* kDrillTweaks =
        "PneumaticDrillDuration = 1000; PneumaticDrillHoleScale = 0.5; BlastAngle = 30; "
        "ElasticityWhenDrilling = 0.7; StaticAspects = \"<Drill>\"; CanDeployWhileJumping = true;";
    // The bit's reach is 3; the shove hands on the drill's own direction.
    static constexpr const char* kDrillRule =
        "Rule { When = \"Payload PneumaticDrill\"; Exp-Range = 3; Exp-Push = 10; "
        "Push-Delta-x = \"story(Push-Delta-x)\"; Push-Delta-y = \"story(Push-Delta-y)\"; }\n";
    // The distance from the holder's position down to the feet, where the bit sits.
    static constexpr float kHalfHeight = 4.0f;

    void SetUp() override
    {
        MeleeTestBase::SetUp();
        SetUpCarver(kDrillRule, DrillGadget::kLoopSound, 2.0f, kHalfHeight);
        SetStat(kGrubStat_DrillDurationMultiplier, 0, 1.5f);
        SetStat(kGrubStat_Elasticity, 0, 0.2f);
        // Drilling sets this cap to 0, so 0.8 shows up clearly when it is given back.
        holder.SetMaxDrag(0.8f);
        holder.SetMass(2.0f);
    }

    // The default speed of 0 cuts on every frame, so a test that isn't about the pace need not
    // wait for a cut.
    DrillGadget& MakeDrill(const std::string& tweaks = "PneumaticDrillSpeed = 0;")
    {
        return MakeAngled<DrillGadget>(Item(kEquip_PneumaticDrill, tweaks + " " + kDrillTweaks), kEquip_PneumaticDrill);
    }

    // Fire on the ground: the deployment frame.
    void Deploy(DrillGadget& gadget)
    {
        PressFire(gadget);
        Frame(gadget);
        ReleaseFire(gadget);
        ASSERT_EQ(gadget.GetState(), DrillGadget::kDrill_Drilling);
    }
};

TEST_F(DrillTest, TheBlockIs253BytesAndASavedDrillRestoresToTheSameBytes)
{
    auto& gadget = MakeDrill();
    EXPECT_EQ(gadget.GetDataSize(), 253u);
    Deploy(gadget);
    Frame(gadget);
    // Saved in the middle of drilling, so the block carries a running state and not the values of
    // an idle gadget.
    const std::vector<uint8_t> block = SaveGadget(gadget);
    ExpectRoundTrip(gadget, block, asserts);
    EXPECT_EQ(gadget.GetState(), DrillGadget::kDrill_Drilling);
}

TEST_F(DrillTest, TheDrillCutsUnderTheFeetAtItsPace)
{
    const struct
    {
        const char* speed;
        // A speed of n cuts once in n + 1 frames: speed 3 gives 12 / 4 = 3 cuts.
        uint32_t cuts;  // in 12 drilling frames
    } cases[] = {
        {"PneumaticDrillSpeed = 0;", 12},  // every frame
        {"PneumaticDrillSpeed = 1;", 6},   // every second frame
        {"PneumaticDrillSpeed = 3;", 3},   // every fourth
        // The count compares unsigned: a negative pace never cuts.
        {"PneumaticDrillSpeed = -1;", 0},
    };
    for (const auto& c : cases) {
        auto& gadget = MakeDrill(c.speed);
        Deploy(gadget);
        // Taken after the deployment frame, so that a cut made there is not counted.
        const uint32_t uBefore = Gouges();
        for (int i = 0; i < 12; ++i) {
            const GadgetUpdateRecord record = Frame(gadget);
            // Twelve frames of 33 ms are 396 ms, well inside the 1500 ms, so the drill must still
            // be running at each of them.
            ASSERT_EQ(gadget.GetState(), DrillGadget::kDrill_Drilling) << c.speed;
            // While drilling, the frame's record marks the holder as active and keeps it from
            // falling, yet still lets it drown.
            EXPECT_EQ(record.m_ActivityMode, 1) << c.speed;
            EXPECT_EQ(record.m_bCanFall, 0) << c.speed;
            EXPECT_EQ(record.m_bCanDrown, 1) << c.speed;
            // The bit sits under the feet, at most a quarter unit to either side.
            const XVector2f bit = gadget.GetBitHandle().GetPosition();
            const XVector2f at = holder.GetPosition();
            // The bit may move sideways from frame to frame, so x is given a range while y must
            // match the feet.
            EXPECT_LE(std::fabs(bit.x - at.x), 0.25f) << c.speed;
            EXPECT_FLOAT_EQ(bit.y, at.y - kHalfHeight) << c.speed;
        }
        EXPECT_EQ(Gouges() - uBefore, c.cuts) << c.speed;
        gadget.Reset();
    }
    // The holes went into the land under the holder (the ground's top is at 14).
    EXPECT_EQ(BaseLandscape::GetInstance()->IsPointInLand(kHolderAt.x, kHolderAt.y - kHalfHeight), 0);
}

TEST_F(DrillTest, DrillingEndsByTimeOnFireBelowTheWaterOrWhenTheTurnStopsGadgets)
{
    const struct
    {
        const char* what;
        std::function<void(DrillGadget&)> after;  // run after the deployment frame
        uint32_t frames;  // drilling frames before Done
    } cases[] = {
        // 1.5 x 1000 ms from the deployment: the 46th frame after it is at 1518 ms.
        {"the holder's time runs out", [](DrillGadget&) {}, 46},
        {"Fire again", [](DrillGadget& g) { PressFire(g); }, 1},
        {"the holder is below the water", [this](DrillGadget&) { turn->SetWaterLevel(25.0f); }, 1},
        {"the turn stops gadgets", [this](DrillGadget&) { turn->SetDamaged(0, 1); }, 1},
    };
    for (const auto& c : cases) {
        // The turn and the holder outlive a case, so what the case before left behind is undone
        // before the next drill is made.
        turn->SetWaterLevel(-100.0f);
        turn->SetDamaged(0, 0);
        holder.SetMaxDrag(0.8f);
        auto& gadget = MakeDrill();
        Deploy(gadget);
        EXPECT_EQ(gadget.GetDeploymentCount(), 1u) << c.what;
        // The holder's own 0.8 is put aside at the deployment.
        EXPECT_EQ(holder.GetMaxDrag(), 0.0f) << c.what;
        c.after(gadget);
        uint32_t uFrames = 0;
        // The limit of 100 turns a drill that never ends into a failed count and not an endless
        // loop.
        while (gadget.GetState() == DrillGadget::kDrill_Drilling && uFrames < 100) {
            Frame(gadget);
            ++uFrames;
        }
        // For the first case, 45 frames make 1485 ms, still short of 1500, and the 46th passes it.
        EXPECT_EQ(uFrames, c.frames) << c.what;
        EXPECT_EQ(gadget.GetState(), DrillGadget::kDrill_Done) << c.what;
        EXPECT_EQ(holder.GetMaxDrag(), 0.8f) << c.what << ": the cap comes back";
        // The bit stops being updated as soon as the drilling is done, without waiting for the
        // reset.
        EXPECT_FALSE(gadget.GetBitHandle().IsUpdated()) << c.what;
        // The bounce stays the drill's until the reset.
        EXPECT_FLOAT_EQ(holder.GetElasticity(), 0.7f) << c.what;
        gadget.Reset();
        EXPECT_FLOAT_EQ(holder.GetElasticity(), 0.2f) << c.what;
    }
}

// Unlike drilling that runs to its end, a use cut short gives the bounce back at once together
// with the cap, which is why both are checked before the final Reset.
TEST_F(DrillTest, AUseCutShortGivesTheHolderItsCapAndBounceBack)
{
    const struct
    {
        const char* what;
        std::function<void(DrillGadget&)> cut;
    } cases[] = {
        {"a reset", [](DrillGadget& g) { g.Reset(); }},
        {"the turn's end", [this](DrillGadget& g) {
             // The signal by itself changes nothing in the drill; the frame that follows lets it
             // notice the turn's end.
             ender->Signal(kSignal_Done);
             Frame(g);
         }},
    };
    for (const auto& c : cases) {
        // The ender is shared by the cases, and a Done signal still standing would end the next
        // drill too.
        ender->Signal(kSignal_None);
        holder.SetMaxDrag(0.8f);
        auto& gadget = MakeDrill();
        Deploy(gadget);
        Frame(gadget);
        // Makes sure that the drill's bounce is in force; otherwise finding 0.2 later would prove
        // nothing.
        ASSERT_FLOAT_EQ(holder.GetElasticity(), 0.7f);
        c.cut(gadget);
        EXPECT_NE(gadget.GetState(), DrillGadget::kDrill_Drilling) << c.what;
        EXPECT_EQ(holder.GetMaxDrag(), 0.8f) << c.what;
        EXPECT_FLOAT_EQ(holder.GetElasticity(), 0.2f) << c.what;
        EXPECT_FALSE(gadget.GetBitHandle().IsUpdated()) << c.what;
        gadget.Reset();
    }
}

TEST_F(DrillTest, ABodyAtTheBitIsShovedAwayFromItAndTheHolderRecoils)
{
    auto& gadget = MakeDrill();
    EXPECT_FLOAT_EQ(gadget.GetBitHandle().GetRadius(), 3.0f) << "the bit's reach is the story's";
    Deploy(gadget);
    float fSin = 0.0f;
    float fCos = 0.0f;
    // BlastAngle is 30 degrees, so the push is about (0.866, 0.5). Its x takes the sign of the
    // side the body is on, while its y stays as it is.
    QelSinCos(30.0f * 3.1415927f / 180.0f, fSin, fCos);
    const struct
    {
        const char* what;
        const char* tags;
        float dx;  // the contact's x from the bit's
        float dy;
        bool shoved;
        float pushX;
    } cases[] = {
        {"to the right is pushed right", "<Object>", 2.0f, 0.0f, true, fCos},
        {"to the left is pushed left", "<Object>", -2.0f, 1.0f, true, -fCos},
        {"at the bit's own x keeps the push", "<Object>", 0.0f, 2.0f, true, fCos},
        {"a body the bit does not damage", "<Payload>", 2.0f, 0.0f, false, 0.0f},
    };
    for (const auto& c : cases) {
        // Each case has a probe of its own, so its list of stories starts empty.
        StoryProbe& body = Target({0.0f, 0.0f}, c.tags);
        // Twice: a body that stays at the bit is shoved at every cut.
        for (int nCut = 0; nCut < 2; ++nCut) {
            // Cleared before each cut so that the checks below see the recoil of that cut alone.
            holder.SetImpulse({0.0f, 0.0f});
            // Read again for each cut because the bit may have shifted in the last frame, and the
            // contact is placed relative to where it is now.
            const XVector2f now = gadget.GetBitHandle().GetPosition();
            const XVector2f at = {now.x + c.dx, now.y + c.dy};
            body.GetAvatar().SetPosition(at);
            // The touch is reported by hand, and the frame after it, which cuts at speed 0, acts
            // on it.
            TouchSensor(gadget.GetBitHandle(), body.GetAvatar());
            Frame(gadget);
            // One more story for each cut when the body is shoved, and none at all for a body that
            // the rule leaves alone.
            ASSERT_EQ(body.stories.size(), c.shoved ? size_t(nCut + 1) : 0u) << c.what;
            if (!c.shoved) {
                EXPECT_EQ(holder.GetImpulse().x, 0.0f) << c.what;
                continue;
            }
            const StoryTaken& taken = body.stories.back();
            EXPECT_NE(taken.words.find("Payload PneumaticDrill"), std::string::npos) << c.what;
            // The story carries its numbers to six places.
            EXPECT_NEAR(taken.x, c.pushX, 1e-5f) << c.what;
            EXPECT_NEAR(taken.y, fSin, 1e-5f) << c.what;
            // The recoil: 10 x 1.5 x mass 2 x 0.033 along the contact towards the bit.
            const float rx = now.x - at.x;
            const float ry = now.y - at.y;
            // Not zero here, since the cases that get this far have an offset. For the contact at
            // (-2, 1) the vector back to the bit is (2, -1) with length 2.236, so the recoil is
            // about (0.885, -0.443).
            const float fLength = std::sqrt(rx * rx + ry * ry);
            EXPECT_NEAR(holder.GetImpulse().x, 0.99f * rx / fLength, 1e-4f) << c.what;
            EXPECT_NEAR(holder.GetImpulse().y, 0.99f * ry / fLength, 1e-4f) << c.what;
        }
    }
}

TEST_F(DrillTest, AChainedDrillDeploysOnAltFireAndShowsTheGadgetIcon)
{
    // The flag can't be set from outside the gadget, so a local subclass opens it to the test.
    class ChainedDrill : public DrillGadget
    {
    public:
        void Chain() { SetFlag(kFlag_Chained); }
    };
    HudMan& hud = UseHud();
    auto& gadget = MakeAngled<ChainedDrill>(Item(kEquip_PneumaticDrill, std::string("PneumaticDrillSpeed = 0; ") + kDrillTweaks),
                                            kEquip_PneumaticDrill);
    // Set before the controls are released, so that the drill is already chained when it becomes
    // ready.
    gadget.Chain();
    gadget.ReleaseControls();
    PressFire(gadget);
    Frame(gadget);
    ReleaseFire(gadget);
    EXPECT_EQ(gadget.GetState(), DrillGadget::kDrill_Ready) << "Fire is the host's";
    EXPECT_TRUE(hud.IsComponentEnabled(kHudComponent_GadgetIcon));
    // AltFire takes the place that Fire has on an unchained drill. The icon, shown while the drill
    // waits, goes off with the deployment.
    gadget.HandleInput(15, Channel("AltFire"), 1.0f);
    Frame(gadget);
    EXPECT_EQ(gadget.GetState(), DrillGadget::kDrill_Drilling);
    EXPECT_FALSE(hud.IsComponentEnabled(kHudComponent_GadgetIcon));
}

TEST_F(DrillTest, ARestoredBlockThatDoesNotHoldIsReportedAndTheHolderGivenBack)
{
    // A speed of 2 is saved with the block, which puts the pulse count of 3 used below just
    // outside the pace.
    auto& gadget = MakeDrill("PneumaticDrillSpeed = 2;");
    Deploy(gadget);
    const std::vector<uint8_t> block = SaveGadget(gadget);
    const struct
    {
        const char* what;
        // The byte position in the saved block at which the value is written over.
        size_t offset;
        // Written as raw bits: 0x7FC00000 reads as NaN in a float field, and 2 x 86400000 ms is
        // two days.
        uint32_t value;
        const char* report;
    } cases[] = {
        {"a state of 3", 8, 3, "m_State < kDrill_Max"},
        {"a start byte of 2", 32, 2, "the drill's start byte is 0 or 1"},
        {"another body's handle", 0, 0x0000FFF0u, "the drill's bit is the gadget's own body"},
        {"a push that is no number", 20, 0x7FC00000u, "the drill's push and cap are numbers"},
        {"a deadline two days away", 12, 2u * 86400000u, "the drill's deadline is within a day"},
        {"a pulse count beyond the pace", 16, 3, "the drill's pulse count is within its pace"},
    };
    for (const auto& c : cases) {
        // Puts the holder in the state a running drill leaves it in, with no cap, before the block
        // comes back.
        holder.SetMaxDrag(0.0f);
        // Starts from the good block each time and changes one value, so the report can be tied to
        // that field.
        RestoreChanged(gadget, block, c.offset, c.value);
        EXPECT_TRUE(asserts.Saw(c.report)) << c.what;
        EXPECT_NE(gadget.GetState(), DrillGadget::kDrill_Drilling) << c.what;
        EXPECT_FALSE(gadget.HasFlag(BaseGadget::kFlag_InUse)) << c.what;
    }
    // A block that still says the holder drills gives it its cap back.
    holder.SetMaxDrag(0.0f);
    // The start byte is bad but the state field still says drilling. The holder stands at 0 here,
    // so the 0.8 it gets is the cap kept since the deployment.
    RestoreChanged(gadget, block, 32, uint32_t{2});
    EXPECT_EQ(holder.GetMaxDrag(), 0.8f);
}

}  // namespace
