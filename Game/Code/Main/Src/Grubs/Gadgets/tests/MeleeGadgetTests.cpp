// The melee base and its simple kinds: the swing's timing, which bodies a blow strikes, the hit
// list of a use, the push directions, the blow's story and its sounds, and the restored block.

#include "MeleeTestSupport.h"

#include "Grubs/AI/GadgetWatcher.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Gadgets/BaseballBatGadget.h"
#include "Grubs/Gadgets/HammerGadget.h"
#include "Grubs/Gadgets/KnockoutGadget.h"
#include "Grubs/Gadgets/ProdGadget.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace GadgetTest;

// Fixture of all the tests below: each test makes a gadget with MakeMelee and bodies with Target,
// presses Fire, runs a frame that starts the swing, puts contacts on the sensor with Touch and
// runs the frame of the blow. What was struck is read from each probe's stories. The contacts must
// be there before the blow's frame, as that frame judges them. Tests that go through several cases
// clear gadgets and probes first, so no hit list or body carries over from one case to the next.
class MeleeTest : public MeleeTestBase
{
protected:
    // The base sets up the turn, so it has to run first. The level lies far below the bodies,
    // which stand at heights 19 to 21, so water plays no part in a blow.
    void SetUp() override
    {
        MeleeTestBase::SetUp();
        turn->SetWaterLevel(-100.0f);
    }

    // One frame with the record changed first.
    template <class F>
    GadgetUpdateRecord FrameWith(BaseGadget& gadget, F change)
    {
        GadgetUpdateRecord record = Ready();
        change(record);
        gadget.Update(record);
        gadget.HandleInput(-1, 0, 0.0f);
        taskMan->SetTime(taskMan->GetGameClock() + 33);
        return record;
    }
};

// A bat that notes its reaction to each blow.
class ReactionProbe : public BaseballBatGadget
{
public:
    void OnStrikeHit() override
    {
        reactions.push_back("hit");
        BaseballBatGadget::OnStrikeHit();
    }
    void OnStrikeMiss() override
    {
        reactions.push_back("miss");
        BaseballBatGadget::OnStrikeMiss();
    }
    std::vector<std::string> reactions;
};

// The computer player's notices, counted.
class MeleeListener final : public GadgetWatcher
{
public:
    void OnResponded() override { ++responded; }
    void OnFinished() override { ++finished; }
    void OnThirdNotice() override {}
    int responded = 0, finished = 0;
};

// The frame that takes Fire loads the timer with 500 and subtracts nothing. Fifteen frames of 33
// ms take off 495 and leave 5; the sixteenth would go below zero, so the timer stops at 0 and the
// blow falls in that same update.
TEST_F(MeleeTest, TheBlowLandsInTheSixteenthUpdateAfterFireWithHalfASecondsDelay)
{
    auto& gadget = MakeMelee<ProdGadget>(kEquip_Prod, "LaunchDelay = 0.5;");
    StoryProbe& victim = Target({46.0f, 20.0f});
    PressFire(gadget);
    Frame(gadget);
    ReleaseFire(gadget);
    EXPECT_EQ(gadget.GetState(), MeleeGadget::kMelee_Swing);
    EXPECT_EQ(gadget.GetTimer(), 500u);
    for (int i = 0; i < 15; ++i) Frame(gadget);
    EXPECT_EQ(gadget.GetTimer(), 5u);
    EXPECT_EQ(gadget.GetState(), MeleeGadget::kMelee_Swing);
    // The contact is added only now, just before the timer runs out, so the story can come from no
    // earlier frame.
    Touch(gadget, victim);
    const GadgetUpdateRecord record = Frame(gadget);
    EXPECT_EQ(gadget.GetTimer(), 0u);
    ASSERT_EQ(victim.stories.size(), 1u);
    EXPECT_NE(gadget.GetState(), MeleeGadget::kMelee_Swing);
    // The swing's frames hold the holder still.
    EXPECT_EQ(record.m_bControllable, 0);
    EXPECT_EQ(record.m_bCanDrown, 0);
    EXPECT_EQ(record.m_ActivityMode, 1);
}

// Struck and touched are separate results. A creature behind the sensor at its own height is
// touched but gets no story, while the holder, the landscape and a flame are not even touched. The
// two facings differ at the edge: level with the sensor is in front when facing right (45 against
// 45) but behind when facing left (35 against 35).
TEST_F(MeleeTest, ABlowStrikesTheBodiesInFrontAndThoseAboveTheSensor)
{
    // The sensor stands at (45, 20) facing right and at (35, 20) facing left.
    const struct
    {
        const char* what;
        int32_t facing;
        XVector2f at;
        const char* tags;
        bool struck, touched;
    } cases[] = {
        {"in front, facing right", 1, {46, 20}, "<Grub>", true, true},
        {"level with the sensor counts as in front", 1, {45, 20}, "<Grub>", true, true},
        {"behind at the sensor's height", 1, {44, 20}, "<Grub>", false, true},
        {"behind but above the sensor", 1, {44, 21}, "<Grub>", true, true},
        {"below and behind", 1, {44, 19}, "<Grub>", false, true},
        {"in front, facing left", 0, {34, 20}, "<Grub>", true, true},
        {"level facing left is behind", 0, {35, 20}, "<Grub>", false, true},
        {"a mine", 1, {46, 20}, "<Mine>", true, true},
        {"the holder itself", 1, {46, 20}, "<ActiveGrub> <Grub>", false, false},
        {"the landscape", 1, {46, 20}, "<Landscape>", false, false},
        {"a flame", 1, {46, 20}, "<Flame>", false, false},
    };
    for (const auto& c : cases) {
        gadgets.clear();
        probes.clear();
        auto& gadget = MakeMelee<ProdGadget>(kEquip_Prod);
        StoryProbe& body = Target(c.at, c.tags);
        PressFire(gadget);
        // Both frames carry the case's facing, because the sensor's place and the side that counts
        // as in front depend on it.
        FrameWith(gadget, [&](GadgetUpdateRecord& r) { r.m_Facing = c.facing; });
        ReleaseFire(gadget);
        Touch(gadget, body);
        FrameWith(gadget, [&](GadgetUpdateRecord& r) { r.m_Facing = c.facing; });
        EXPECT_EQ(body.stories.size(), c.struck ? 1u : 0u) << c.what;
        EXPECT_EQ(gadget.IsTouched(), c.touched) << c.what;
    }
}

// The choice follows what was touched and not what was struck: a creature at 44, behind the sensor
// at 45, still makes the blow a hit. Comparing the whole list also proves that one blow gives
// exactly one reaction.
TEST_F(MeleeTest, EachBlowIsAHitOrAMissByWhatItTouched)
{
    // The bat's sounds name no event of the project's description; what it reports is the choice.
    const struct
    {
        const char* what;
        XVector2f at;
        const char* tags;
        const char* reaction;
    } cases[] = {
        {"a creature in front", {46, 20}, "<Grub>", "hit"},
        {"a creature behind is touched", {44, 20}, "<Grub>", "hit"},
        {"an object", {46, 20}, "<Object>", "hit"},
        {"only the holder", {46, 20}, "<ActiveGrub> <Grub>", "miss"},
        {"only the landscape", {46, 20}, "<Landscape>", "miss"},
    };
    for (const auto& c : cases) {
        gadgets.clear();
        probes.clear();
        auto& gadget = MakeMelee<ReactionProbe>(kEquip_BaseballBat);
        StoryProbe& body = Target(c.at, c.tags);
        PressFire(gadget);
        Frame(gadget);
        Touch(gadget, body);
        Frame(gadget);
        EXPECT_EQ(gadget.reactions, std::vector<std::string>{c.reaction}) << c.what;
    }
}

// Two deployments allow two blows within one use. The hit list lasts across both, so the second
// blow reaches only the body that is new to it.
TEST_F(MeleeTest, EachBodyIsStruckOnceAUseAndAResetStartsAFreshList)
{
    auto& gadget = MakeMelee<ProdGadget>(kEquip_Prod, "DeploymentLimit = 2;");
    StoryProbe& first = Target({46.0f, 20.0f});
    StoryProbe& second = Target({47.0f, 20.0f});
    Swing(gadget, {&first});
    // The gadget has to pass through its recovery and be ready again before Fire can start the
    // second blow.
    FramesIn(gadget, MeleeGadget::kMelee_Recover);
    ASSERT_EQ(gadget.GetState(), MeleeGadget::kMelee_Ready);
    Swing(gadget, {&first, &second});
    EXPECT_EQ(first.stories.size(), 1u);
    EXPECT_EQ(second.stories.size(), 1u);

    // A use cut short by a reset never finishes: the next use strikes its bodies again.
    gadget.Reset();
    AvatarHandle copy;
    copy.Copy(holder);
    gadget.LoadTweaks(kEquip_Prod, gadget.GetEquipData(), 0, 0, copy, g_NullTrackable, StoryArchive::kNone);
    gadget.ReleaseControls();
    Swing(gadget, {&first});
    EXPECT_EQ(first.stories.size(), 2u);
}

// A use's hit list has room for fifteen bodies. The sixteen mines stand from 46.0 to 47.5, all in
// front of the sensor at 45, so the last one is left out for want of room and not for its place.
TEST_F(MeleeTest, TheSixteenthStrikableBodyOfAUseIsIgnored)
{
    auto& gadget = MakeMelee<ProdGadget>(kEquip_Prod);
    std::vector<StoryProbe*> bodies;
    for (int i = 0; i < 16; ++i) bodies.push_back(&Target({46.0f + 0.1f * i, 20.0f}, "<Mine>"));
    PressFire(gadget);
    Frame(gadget);
    for (StoryProbe* pBody : bodies) Touch(gadget, *pBody);
    Frame(gadget);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(bodies[i]->stories.size(), 1u) << i;
    EXPECT_TRUE(bodies[15]->stories.empty());
}

TEST_F(MeleeTest, ObjectsArePushedOnlyByAUseThatStrikesNoCreature)
{
    // Alone, a mine and an object are both pushed.
    {
        auto& gadget = MakeMelee<ProdGadget>(kEquip_Prod);
        StoryProbe& mine = Target({46.0f, 20.0f}, "<Mine>");
        StoryProbe& crate = Target({46.5f, 20.0f}, "<Object>");
        Swing(gadget, {&mine, &crate});
        EXPECT_EQ(mine.stories.size(), 1u);
        EXPECT_EQ(crate.stories.size(), 1u);
    }
    gadgets.clear();
    probes.clear();
    // With a creature the object is left, in this blow and in the next one of the use.
    auto& gadget = MakeMelee<ProdGadget>(kEquip_Prod, "DeploymentLimit = 2;");
    StoryProbe& creature = Target({46.0f, 20.0f}, "<Grub>");
    StoryProbe& crate = Target({46.5f, 20.0f}, "<Object>");
    // The crate is named ahead of the creature and is still left alone, so a creature anywhere
    // among the contacts is enough to spare the objects.
    Swing(gadget, {&crate, &creature});
    EXPECT_EQ(creature.stories.size(), 1u);
    EXPECT_TRUE(crate.stories.empty());
    FramesIn(gadget, MeleeGadget::kMelee_Recover);
    // A new object is used for the second blow, so it cannot be skipped as already struck. What
    // spares it is the creature struck earlier in the same use.
    StoryProbe& other = Target({46.0f, 20.0f}, "<Object>");
    Swing(gadget, {&other});
    EXPECT_TRUE(other.stories.empty());
}

// The bat's push fits (sin a, cos a) with x mirrored when facing left: 0 gives (0, 1) and 90 gives
// (1, 0) or (-1, 0). The hammer at 45 pushes forward and down, (0.7071, -0.7071). The prod ignores
// the aim: angles 45 and 170 both give 0.2 upwards, and only the sign of x follows the facing.
TEST_F(MeleeTest, EachKindPushesItsOwnWayWithItsOwnStory)
{
    const struct
    {
        const char* what;
        int32_t equip;
        float aim;  // the helper's angle for a creature facing right
        int32_t facing;
        float x, y;
        const char* words;
    } cases[] = {
        {"bat at 0", kEquip_BaseballBat, 0, 1, 0, 1, "Payload BaseballBatRound"},
        {"bat at 90 facing right", kEquip_BaseballBat, 90, 1, 1, 0, "Payload BaseballBatRound"},
        {"bat at 90 facing left", kEquip_BaseballBat, 90, 0, -1, 0, "Payload BaseballBatRound"},
        {"hammer at 45 facing right", kEquip_Hammer, 45, 1, 0.7071f, -0.7071f, "Payload HammerRound"},
        {"prod facing left", kEquip_Prod, 45, 0, -1, 0.2f, "Payload ProdRound"},
        {"prod facing right", kEquip_Prod, 170, 1, 1, 0.2f, "Payload ProdRound"},
    };
    // The single wedge from 0 to 180 covers every angle in the table, so no case's aim lies
    // outside its limits.
    const char* pszAim =
        "AimAngleHelper { Style = \"Click\"; LoopStyle = \"None\"; Speed = 5; UseFacing = true; ShowReticle = false; "
        "Wedges { Wedge { Dir = \"MinToMax\"; Min = 0; Max = 180; Anim = \"\"; } } }";
    for (const auto& c : cases) {
        gadgets.clear();
        probes.clear();
        MeleeGadget* pGadget = nullptr;
        if (c.equip == kEquip_BaseballBat) pGadget = &MakeMelee<BaseballBatGadget>(c.equip, pszAim);
        if (c.equip == kEquip_Hammer) pGadget = &MakeMelee<HammerGadget>(c.equip, pszAim);
        if (c.equip == kEquip_Prod) pGadget = &MakeMelee<ProdGadget>(c.equip, pszAim);
        // Stops at a row whose kind has no line above, before the null pointer is used.
        ASSERT_NE(pGadget, nullptr);
        AimAt(c.aim);
        // The body stands one unit beyond the sensor on the side faced, 34 against 35 or 46
        // against 45, since a body behind at that height would get no story to check.
        StoryProbe& body = Target({c.facing == 0 ? 34.0f : 46.0f, 20.0f});
        PressFire(*pGadget);
        FrameWith(*pGadget, [&](GadgetUpdateRecord& r) { r.m_Facing = c.facing; });
        Touch(*pGadget, body);
        FrameWith(*pGadget, [&](GadgetUpdateRecord& r) { r.m_Facing = c.facing; });
        ASSERT_EQ(body.stories.size(), 1u) << c.what;
        // The engine's table sine is good to a thousandth.
        EXPECT_NEAR(body.stories[0].x, c.x, 1e-3f) << c.what;
        EXPECT_NEAR(body.stories[0].y, c.y, 1e-3f) << c.what;
        EXPECT_NE(body.stories[0].words.find(c.words), std::string::npos) << c.what << ": " << body.stories[0].words;
    }
}

// With m_bTouching at 0 the hammer starts its swing and the prod stays ready. The same listener
// serves both: its count is still 0 after the hammer, so the final 1 belongs to the prod's
// accepted press alone, and the refused press added nothing.
TEST_F(MeleeTest, TheHammerSwingsWithoutTheActFlagAndTellsNoListener)
{
    MeleeListener watcher;
    auto& hammer = MakeMelee<HammerGadget>(kEquip_Hammer);
    hammer.GetWatcher().SetListener(&watcher);
    PressFire(hammer);
    FrameWith(hammer, [](GadgetUpdateRecord& r) { r.m_bTouching = 0; });
    EXPECT_EQ(hammer.GetState(), MeleeGadget::kMelee_Swing);
    EXPECT_EQ(watcher.responded, 0);

    gadgets.clear();
    auto& prod = MakeMelee<ProdGadget>(kEquip_Prod);
    prod.GetWatcher().SetListener(&watcher);
    PressFire(prod);
    FrameWith(prod, [](GadgetUpdateRecord& r) { r.m_bTouching = 0; });
    EXPECT_EQ(prod.GetState(), MeleeGadget::kMelee_Ready);
    PressFire(prod);
    Frame(prod);
    EXPECT_EQ(prod.GetState(), MeleeGadget::kMelee_Swing);
    EXPECT_EQ(watcher.responded, 1);
    // The listener is a local and the prod outlives it in the fixture, so the pointer is taken
    // back here.
    prod.GetWatcher().SetListener(nullptr);
}

TEST_F(MeleeTest, AUseEndsAfterItsLastBlowAndTheResetDelay)
{
    MeleeListener watcher;
    auto& gadget = MakeMelee<ProdGadget>(kEquip_Prod, "ResetDelay = 0.1;");
    gadget.GetWatcher().SetListener(&watcher);
    Swing(gadget);
    EXPECT_EQ(gadget.GetState(), MeleeGadget::kMelee_Finish);
    EXPECT_EQ(gadget.GetTimer(), 100u);
    EXPECT_EQ(gadget.GetDeploymentCount(), 1u);
    EXPECT_EQ(FramesIn(gadget, MeleeGadget::kMelee_Finish), 4u);
    EXPECT_EQ(gadget.GetState(), MeleeGadget::kMelee_Done);
    EXPECT_FALSE(gadget.HasFlag(BaseGadget::kFlag_InUse));
    Frame(gadget);
    // At least one notice is required and not exactly one, so a repeated notice does not fail the
    // test.
    EXPECT_GE(watcher.finished, 1);
    gadget.GetWatcher().SetListener(nullptr);
}

TEST_F(MeleeTest, NoSwingStartsWithoutADeploymentLeft)
{
    auto& gadget = MakeMelee<ProdGadget>(kEquip_Prod);
    // The signal takes the deployments away before any blow, so the refusal does not come from a
    // limit used up by swinging.
    ender->Signal(kSignal_Done);
    PressFire(gadget);
    Frame(gadget);
    EXPECT_NE(gadget.GetState(), MeleeGadget::kMelee_Swing);
}

// A computer player's simulated blow senses with the gadget's own sensor: the sensor steps with
// the simulation (once, however often the gadget registers) and is put back when it ends.
TEST_F(MeleeTest, TheSensorTakesPartInTheComputersSimulatedStepsAndComesBackUnchanged)
{
    auto& gadget = MakeMelee<BaseballBatGadget>(kEquip_BaseballBat);
    const AvatarHandle sensor = gadget.GetSensorHandle();
    ASSERT_TRUE(sensor.IsValid());
    EXPECT_FALSE(sensor.HasFlag(kAF_Update_Sim));
    PhysicsMan& physics = *PhysicsMan::GetInstance();
    physics.BeginSimulation();
    // The registration is made in simulation mode, and the mode is put back at once so that the
    // later steps run outside it.
    Property::SetMode(Property::kMode_Simulation);
    gadget.RegisterLiveData();
    gadget.RegisterLiveData();
    Property::SetMode(Property::kMode_Outside);
    EXPECT_TRUE(sensor.HasFlag(kAF_Update_Sim));
    // The temporary copy of the handle names the same body, so this moves the gadget's real
    // sensor. Ending the simulation must undo the move as well as the flag.
    AvatarHandle(sensor).SetPosition({80.0f, 30.0f});
    physics.EndSimulation();
    EXPECT_FALSE(sensor.HasFlag(kAF_Update_Sim));
    EXPECT_NE(sensor.GetPosition().x, 80.0f);
    EXPECT_EQ(asserts.Count(), 0u);
}

// All four kinds save the same 353 bytes. Saving again after the restore must give an identical
// block, so a field that is written but not read back, or altered by OnPostRestore, shows up here.
TEST_F(MeleeTest, TheBlockSavesAndRestoresWhole)
{
    for (int32_t equip : {kEquip_BaseballBat, kEquip_Hammer, kEquip_Prod, kEquip_Knockout}) {
        gadgets.clear();
        probes.clear();
        MeleeGadget* pGadget = nullptr;
        if (equip == kEquip_BaseballBat) pGadget = &MakeMelee<BaseballBatGadget>(equip);
        if (equip == kEquip_Hammer) pGadget = &MakeMelee<HammerGadget>(equip);
        if (equip == kEquip_Prod) pGadget = &MakeMelee<ProdGadget>(equip);
        if (equip == kEquip_Knockout) pGadget = &MakeMelee<KnockoutGadget>(equip, "LaunchDelay = 1;");
        EXPECT_EQ(pGadget->GetDataSize(), 353u) << equip;
        StoryProbe& body = Target({46.0f, 20.0f});
        PressFire(*pGadget);
        Frame(*pGadget);
        Touch(*pGadget, body);
        Frame(*pGadget);
        const std::vector<uint8_t> block = SaveGadget(*pGadget);
        // The restore returns the number of bytes it read, which must be the whole block;
        // OnPostRestore comes only after that.
        ASSERT_EQ(pGadget->RestoreLiveData(block.data()), block.size());
        pGadget->OnPostRestore();
        EXPECT_EQ(SaveGadget(*pGadget), block) << equip;
        // The padding and the handles' upper halves are written as zeros.
        EXPECT_EQ(block[2] | block[3] | block[138] | block[139], 0) << equip;
    }
}

// The block begins with the sensor's handle, followed by the hit list at 8 with 8 bytes an entry;
// fifteen entries end at 128, where the state lies. Offset 8 + 8 * 3 = 32 is therefore entry 3. As
// a signed state 0xFFFFFFFF is -1 and breaks the lower bound, while 5 breaks the upper one.
TEST_F(MeleeTest, ARestoredBlockOutOfRangeReturnsTheGadgetToItsResetState)
{
    const struct
    {
        const char* what;
        size_t offset;
        uint32_t value;
        const char* report;
    } cases[] = {
        {"state", 128, 5, "(0 <= State) && (State < kMelee_Max)"},
        {"negative state", 128, 0xFFFFFFFF, "(0 <= State) && (State < kMelee_Max)"},
        {"sensor ident", 0, 0x0000FFF0, "m_uIdent < AVATARS_MAX"},
        {"hit list ident", 8 + 8 * 3, 600, "HitList[i].m_uIdent < AVATARS_MAX"},
    };
    for (const auto& c : cases) {
        gadgets.clear();
        // The long delay keeps the gadget in mid-swing when it is saved, so the done state seen
        // afterwards comes from the reset and not from a use that ran out.
        auto& gadget = MakeMelee<ProdGadget>(kEquip_Prod, "LaunchDelay = 1;");
        PressFire(gadget);
        Frame(gadget);
        const AvatarHandle sensor = gadget.GetSensorHandle();
        RestoreChanged(gadget, SaveGadget(gadget), c.offset, c.value);
        ASSERT_FALSE(asserts.Entries().empty()) << c.what;
        // Only the first report is compared, as it names the check that refused the value.
        EXPECT_EQ(asserts.Entries()[0].condition, c.report) << c.what;
        EXPECT_EQ(gadget.GetState(), MeleeGadget::kMelee_Done) << c.what;
        // The gadget must still hold its own sensor, even in the case where the block named
        // another ident for it.
        EXPECT_EQ(gadget.GetSensorHandle().GetIdent(), sensor.GetIdent()) << c.what;
        asserts.Clear();
    }
}

}  // namespace
