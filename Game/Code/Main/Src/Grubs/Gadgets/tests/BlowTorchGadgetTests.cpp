// The blow torch: the dig angle that follows the aim, what stops the burn, the bodies in the flame
// pushed at most once every 10 updates, the tunnel and the rounds that keep the land whole, the
// sieve that caps a rule's total per victim, and the restored block.

#include "MeleeTestSupport.h"

#include "Grubs/Gadgets/BlowTorchGadget.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/tests/SoundTestSupport.h"

#include "Landscape/BaseLandscape.h"
#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace GadgetTest;

// Each test makes a torch with MakeTorch, spends its launch delay with Light, and then drives it a
// frame at a time with TorchFrame or BurnUntilItStops. What the burn did is read from
// GetTorchLive, from the stories the probes received, from the landscape's gouge count and from
// the captured reports.
class BlowTorchTest : public MeleeTestBase
{
protected:
    // Appended behind the tweaks a test passes. MaxTorchDistance is not among them, so a test that
    // replaces MakeTorch's default argument has to give it itself.
    static constexpr const char* kTorchTweaks =
        "MeleeAvatarOffset = 5; ScaleFactorAheadOfGrub = 1.5; SteepAngleGougeScale = 1.2; ShallowAngleGougeScale = 1.1; "
        "HorizontalGougeScale = 1; MeltFX = \"MeltFX\";";
    // A cap of 30 a victim, 12 a blow; the victim is the story's "Push-Delta-x".
    static constexpr const char* kFilterRule =
        "Rule { When = \"Payload BlowTorchRound\"; Exp-Shock = \"BlowTorchFilter(story(Push-Delta-x), 2, 30, 12, 0)\"; }\n";

    void SetUp() override
    {
        MeleeTestBase::SetUp();
        turn->SetWaterLevel(-100.0f);
    }

    // The stats are filed under the holder's creature id, which is read from the gadget, so they
    // can be set only once the gadget exists. The aim of 90 is level, along +x.
    BlowTorchGadget& MakeTorch(const std::string& tweaks = "MaxTorchDistance = 1000;")
    {
        auto& gadget = MakeMelee<BlowTorchGadget>(kEquip_BlowTorch, tweaks + " " + kTorchTweaks);
        const int32_t nGrub = gadget.GetHolderCreatureId();
        for (const auto& [uKind, fValue] : std::vector<std::pair<uint32_t, float>>{{kGrubStat_GrubScale, 1.0f},
                                                                                 {kGrubStat_CollisionBoxWidth, 6.0f},
                                                                                 {kGrubStat_CollisionBoxHeight, 9.0f},
                                                                                 {kGrubStat_WalkSpeed, 45.0f},
                                                                                 {kGrubStat_BlowtorchDurationMultiplier, 1.0f}})
            SetStat(uKind, nGrub, fValue);
        AimAt(90.0f);
        return gadget;
    }

    // A logical pass: the holder's update, then the gadget's own task update.
    GadgetUpdateRecord TorchFrame(BlowTorchGadget& gadget)
    {
        // The record returned is the one the holder's update filled, before the gadget's own
        // update ran.
        const GadgetUpdateRecord record = Frame(gadget);
        gadget.LogicalUpdate(taskMan->GetGameClock());
        return record;
    }

    // Fire, then the frames until the launch delay has run out (its last frame is the first burn).
    void Light(BlowTorchGadget& gadget)
    {
        // Fire is held for one frame and let go before the wait, so that a later PressFire counts
        // as a new press; the second-Fire case depends on that.
        PressFire(gadget);
        TorchFrame(gadget);
        ReleaseFire(gadget);
        while (gadget.GetState() == MeleeGadget::kMelee_Swing && gadget.GetTimer() != 0) TorchFrame(gadget);
    }

    // Burn frames until the swing ends (at most n), each after the step; answers the burn frames.
    uint32_t BurnUntilItStops(BlowTorchGadget& gadget, const std::function<void(uint32_t)>& step, uint32_t n = 400)
    {
        // The step runs before its frame, so what it does at u is seen by the frame counted as u +
        // 1. The limit n ends the loop for a burn that would never stop; the default of 400 lies
        // well above the longest burn expected, 213.
        uint32_t u = 0;
        while (gadget.GetState() == MeleeGadget::kMelee_Swing && u < n) {
            step(u);
            TorchFrame(gadget);
            ++u;
        }
        return u;
    }

    // Moves along x only. Tests that need a long burn call it every frame, since a holder who
    // stands still ends the burn by the stall timer.
    void MoveHolder(float dx)
    {
        const XVector2f at = holder.GetPosition();
        holder.SetPosition({at.x + dx, at.y});
    }

    // A running count kept by the landscape, so a test compares it before and after a frame
    // instead of expecting a fixed number.
    static uint32_t Gouges() { return BaseLandscape::GetInstance()->m_GougeCount; }
};

TEST_F(BlowTorchTest, TheDigAngleFollowsTheAimFiveDegreesAFrame)
{
    auto& gadget = MakeTorch();
    Light(gadget);
    TorchFrame(gadget);
    EXPECT_EQ(gadget.GetTorchLive().m_fDigAngle, 90.0f) << "the first burn frame takes the aim";
    // From 90 the steps of 5 give 95 and 100; only 2 are then left, so the third frame lands on
    // 102 and does not overshoot to 105, and the fourth stays there.
    AimAt(102.0f);
    std::vector<float> angles;
    for (int i = 0; i < 4; ++i) {
        MoveHolder(0.5f);
        TorchFrame(gadget);
        angles.push_back(gadget.GetTorchLive().m_fDigAngle);
    }
    EXPECT_EQ(angles, (std::vector<float>{95.0f, 100.0f, 102.0f, 102.0f}));
    const XVector2f direction = gadget.GetTorchLive().m_DigDirection;
    // The angle is measured from straight up, so x is its sine and y its cosine: 90 gives (1, 0),
    // and 102 gives about (0.978, -0.208), slightly downwards.
    EXPECT_NEAR(direction.x, std::sin(102.0f * 3.1415927f / 180.0f), 1e-3f);
    EXPECT_NEAR(direction.y, std::cos(102.0f * 3.1415927f / 180.0f), 1e-3f);
}

TEST_F(BlowTorchTest, TheBurnStopsAtItsTimeItsStallItsReachASecondFireOrAHurtCreature)
{
    UseSound({{BlowTorchGadget::kReleaseSound}});
    const struct
    {
        const char* what;
        const char* tweaks;
        std::function<void(BlowTorchGadget&, uint32_t)> step;
        // Counts the frames after Light, including the one that ends the swing: a press in the
        // step for u = 10 gives 11, and damage at u = 5 gives 6.
        uint32_t uBurnFrames;
    } cases[] = {
        // 7000 ms at 33 a frame: the 213th burn frame leaves nothing, the next one stops.
        {"seven seconds", "MaxTorchDistance = 1000;", [this](BlowTorchGadget&, uint32_t) { MoveHolder(0.3f); }, 213},
        // Standing still: 5000 ms, then 33 a frame until less than 34 is left, which becomes 0.
        {"five seconds standing still", "MaxTorchDistance = 1000;", [](BlowTorchGadget&, uint32_t) {}, 153},
        {"the reach", "MaxTorchDistance = 3;", [this](BlowTorchGadget&, uint32_t) { MoveHolder(1.0f); }, 4},
        {"a second Fire", "MaxTorchDistance = 1000;",
         [this](BlowTorchGadget& g, uint32_t u) {
             MoveHolder(1.0f);
             if (u == 10) PressFire(g);
         },
         11},
        {"a hurt creature", "MaxTorchDistance = 1000;",
         [this](BlowTorchGadget&, uint32_t u) {
             MoveHolder(1.0f);
             if (u == 5) turn->SetDamaged(0, 1);
         },
         6},
    };
    for (const auto& c : cases) {
        // The last case's torch goes before the next is made, and the damage is taken back so that
        // it cannot end the next burn at once.
        gadgets.clear();
        turn->SetDamaged(0, 0);
        auto& gadget = MakeTorch(c.tweaks);
        // Light already spends the first burn frame. In the seven-second case 212 frames of 33 ms
        // leave 4 of the 7000, the 213th burn frame leaves 0 and one more stops: less the frame in
        // Light, that makes 213 counted.
        Light(gadget);
        // Drops the sounds played while lighting, so that the list taken after the burn holds only
        // what the burn and its end played.
        sound->TakeOneShots();
        const uint32_t uFrames = BurnUntilItStops(gadget, [&](uint32_t u) { c.step(gadget, u); });
        EXPECT_EQ(uFrames, c.uBurnFrames) << c.what;
        EXPECT_EQ(gadget.GetState(), MeleeGadget::kMelee_Finish) << c.what;
        const std::vector<std::string> shots = sound->TakeOneShots();
        ASSERT_EQ(shots.size(), 1u) << c.what;
        // rfind from position 0 tests for a prefix: the entry has to begin with the release sound,
        // whatever follows the name.
        EXPECT_EQ(shots[0].rfind(std::string("once ") + BlowTorchGadget::kReleaseSound, 0), 0u) << shots[0];
    }
    turn->SetDamaged(0, 0);
}

// The slow walk of 2 holds from the frame of the press, during the launch delay, although the
// holder's walk speed stat is 45.
TEST_F(BlowTorchTest, WhileItBurnsTheHolderWalksSlowlyAndMayNotMoveOtherwise)
{
    auto& gadget = MakeTorch();
    PressFire(gadget);
    const GadgetUpdateRecord start = TorchFrame(gadget);
    ReleaseFire(gadget);
    EXPECT_EQ(start.m_bWalkSpeed, 1);
    EXPECT_EQ(start.m_fWalkSpeed, 2.0f);
    while (gadget.GetTimer() != 0) TorchFrame(gadget);
    const GadgetUpdateRecord burning = TorchFrame(gadget);
    EXPECT_EQ(burning.m_bWalk, 1);
    EXPECT_EQ(burning.m_bWalkSpeed, 1);
    EXPECT_EQ(burning.m_fWalkSpeed, 2.0f);
    EXPECT_EQ(burning.m_ActivityMode, 1);
    // The OR is 0 only if all four fields are 0, so one check covers them; the AND below needs
    // both of its flags set.
    EXPECT_EQ(burning.m_bControllable | burning.m_bCanJump | burning.m_ValueB | burning.m_bKnockable, 0);
    EXPECT_EQ(burning.m_bCanFall & burning.m_bCanDrown, 1) << "falling and drowning stay allowed";
}

TEST_F(BlowTorchTest, ABodyInTheFlameIsPushedAtMostOnceEveryTenUpdates)
{
    auto& gadget = MakeTorch();
    StoryProbe& body = Target({46.0f, 20.0f});
    Light(gadget);
    for (int i = 0; i < 25; ++i) {
        // The contact is given anew before every frame, so the gaps between pushes come from the
        // torch's countdown and not from a missing contact. The next push would fall on frame 31,
        // past the 25 run here.
        Touch(gadget, body);
        MoveHolder(0.5f);
        TorchFrame(gadget);
    }
    ASSERT_EQ(body.stories.size(), 3u) << "frames 1, 11 and 21";
    EXPECT_NE(body.stories[0].words.find("Payload BlowTorchRound"), std::string::npos) << body.stories[0].words;
    // The aim is still 90, so the push has the unit direction (1, 0).
    EXPECT_NEAR(body.stories[0].x, 1.0f, 1e-4f) << "pushed along the aim";
    EXPECT_TRUE(gadget.GetTorchLive().m_bBlocked);
}

TEST_F(BlowTorchTest, TheTorchCarvesAheadOfTheHolderUnlessTheRoundKeepsTheLandWhole)
{
    for (const bool bNoDig : {false, true}) {
        gadgets.clear();
        probes.clear();
        MatchSpec::SetIndestructibleTerrain(0, bNoDig);
        auto& gadget = MakeTorch();
        StoryProbe& body = Target({46.0f, 20.0f});
        Light(gadget);
        // Counted after Light, whose last frame is already a burn, so that only the single frame
        // below is measured.
        const uint32_t uBefore = Gouges();
        Touch(gadget, body);
        TorchFrame(gadget);
        // One comparison serves both passes: the count has to rise when digging is allowed and
        // stay put when it is not.
        EXPECT_EQ(Gouges() > uBefore, !bNoDig) << bNoDig;
        EXPECT_EQ(body.stories.size(), 1u) << bNoDig << ": bodies burn all the same";
    }
    // The setting is static and outlives the fixture, so it is put back for the tests that follow.
    MatchSpec::SetIndestructibleTerrain(0, false);
}

// The sieve over a use: each key's total stays below the rule's cap, a key found again uses its
// entry, a seventeenth key gets nothing, and the sieve leaves the reader with the use.
TEST_F(BlowTorchTest, TheSieveCapsWhatTheRuleHandsEachVictimOverAUse)
{
    Build(kFilterRule);
    // Done before the torch is made, because its sieve is already listed when MakeTorch returns.
    StoryHelper::GetInstance().Set(&Archive(), &Reader());
    auto& gadget = MakeTorch();
    ASSERT_TRUE(gadget.IsSieveListed());
    // Plays one blow: a story with the words the rule waits for and the victim's key as its
    // number, read through the rule and then released, so that no story is left over for the next
    // call.
    const auto damage = [&](float fVictim) {
        StoryArchive& archive = Archive();
        archive.Enter(StoryArchive::kNone);
        archive.AddWords("Payload BlowTorchRound");
        archive.AddNumber("Push-Delta-x", fVictim);
        const uint32_t uStory = archive.Leave();
        const float fValue = ValueOf(uStory, "Exp-Shock");
        archive.Release(uStory);
        return fValue;
    };
    // The elements of a braced list are evaluated from left to right, so these are four blows in
    // order: 12 and 12 make 24, the third gets the 6 left below 30, and the fourth gets nothing.
    EXPECT_EQ((std::vector<float>{damage(1), damage(1), damage(1), damage(1)}), (std::vector<float>{12, 12, 6, 0}));
    EXPECT_EQ(damage(2), 12.0f) << "another victim has a total of its own";
    EXPECT_TRUE(asserts.Entries().empty()) << "a key found again is no fault";
    // Fourteen new keys beside 1 and 2 fill all 16 entries.
    for (float f = 3; f <= 16; ++f) damage(f);
    EXPECT_EQ(gadget.GetTorchLive().m_KeyCount, 16u);
    EXPECT_EQ(damage(17), 0.0f) << "no room for a seventeenth victim";
    EXPECT_TRUE(asserts.Saw("KeyCount < kMaxSieveKeys"));
    EXPECT_EQ(gadget.GetTorchLive().m_KeyCount, 16u);

    gadget.Reset();
    EXPECT_FALSE(gadget.IsSieveListed());
    EXPECT_EQ(damage(1), kUntouched) << "without the sieve the rule's call fails";
    gadget.ReleaseControls();
    EXPECT_TRUE(gadget.IsSieveListed());
    // Victim 1 had used up its 30 before the reset, so a full blow of 12 shows that the old total
    // is gone.
    EXPECT_EQ(damage(1), 12.0f) << "a new use starts its totals afresh";
    gadget.OnKill();
    EXPECT_FALSE(gadget.IsSieveListed());
}

TEST_F(BlowTorchTest, TheBlockSavesAndRestoresWholeAndAValueOutOfRangeResetsIt)
{
    Build(kFilterRule);
    StoryHelper::GetInstance().Set(&Archive(), &Reader());
    auto& gadget = MakeTorch();
    // The offsets in the cases below are byte positions in this block, so a change of its layout
    // has to be carried over to them.
    EXPECT_EQ(gadget.GetDataSize(), 689u);
    StoryProbe& body = Target({46.0f, 20.0f});
    Light(gadget);
    // One burn frame with a body in the flame, so that the block is saved in the middle of a swing
    // with a struck body in it.
    Touch(gadget, body);
    MoveHolder(0.5f);
    TorchFrame(gadget);
    const std::vector<uint8_t> block = SaveGadget(gadget);
    ExpectRoundTrip(gadget, block, asserts);
    EXPECT_TRUE(gadget.IsSieveListed()) << "restored in its swing";

    const float fNaN = std::nanf("");
    const struct
    {
        const char* what;
        size_t offset;
        uint32_t value;
        const char* report;
    } cases[] = {
        {"key count", 32, 17, "KeyCount <= kMaxSieveKeys"},
        {"struck ident", 188 + 8 * 2, 700, "StruckAvatars[i].m_uIdent < AVATARS_MAX"},
        {"struck countdown", 316 + 3, 11, "StruckAvatars[i].m_uIdent < AVATARS_MAX"},
        {"stall timer", 180, 0xFFFFFFFE, "the blow torch's timers are in range"},
        {"burn timer", 184, 7001, "the blow torch's timers are in range"},
        {"dig angle", 4, 0, "the blow torch's numbers are finite"},
    };
    // Several values lie one past their limit: 17 keys for 16 entries, 7001 ms for a burn of 7000,
    // a countdown of 11 for a push every 10 updates.
    for (const auto& c : cases) {
        uint32_t value = c.value;
        // The table holds integers, so the bits of the NaN are copied in here and the 0 in that
        // row is not used.
        if (std::strcmp(c.what, "dig angle") == 0) std::memcpy(&value, &fNaN, 4);
        std::vector<uint8_t> changed = block;
        // The countdown is a single byte, so it is written here directly and not through
        // RestoreChanged, which is given a 32-bit value.
        if (std::strcmp(c.what, "struck countdown") == 0) {
            changed[c.offset] = static_cast<uint8_t>(value);
            ASSERT_EQ(gadget.RestoreLiveData(changed.data()), changed.size());
            asserts.Clear();
            gadget.OnPostRestore();
        } else {
            RestoreChanged(gadget, changed, c.offset, value);
        }
        // An assertion and not an expectation, because the next line reads the first entry.
        ASSERT_FALSE(asserts.Entries().empty()) << c.what;
        EXPECT_EQ(asserts.Entries()[0].condition, c.report) << c.what;
        EXPECT_EQ(gadget.GetState(), MeleeGadget::kMelee_Done) << c.what;
        EXPECT_EQ(gadget.GetTorchLive().m_KeyCount, 0u) << c.what;
        // The sound block left the sieve listed, so the reset has to take it out again as well as
        // clear the keys.
        EXPECT_FALSE(gadget.IsSieveListed()) << c.what;
        asserts.Clear();
    }
}

}  // namespace
