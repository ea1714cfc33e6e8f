// The wrench: the one target it picks along the aim, the creature's blow, the repair strikes of
// an object while it stays in touch, and the restored block.

#include "MeleeTestSupport.h"

#include "Grubs/Gadgets/WrenchGadget.h"
#include "Grubs/tests/SoundTestSupport.h"

#include <string>
#include <vector>

namespace {

using namespace GadgetTest;

// Gives each test a wrench that strikes three times by default, and a way to run it up to the
// frame in which it has chosen its target.
class WrenchTest : public MeleeTestBase
{
protected:
    static constexpr const char* kRepairSound = "Fracas/Utilities/WrenchRepair";

    void SetUp() override
    {
        MeleeTestBase::SetUp();
        // The bodies in these tests stand near y = 20, so a level of -100 keeps the water far
        // below them.
        turn->SetWaterLevel(-100.0f);
        UseSound({{kRepairSound, 0, true}});
    }

    WrenchGadget& MakeWrench(const std::string& tweaks = "")
    {
        // The tweaks come first in the text: the strike-count test passes its own NumWrenchStrikes
        // there and expects that value, not the later 3, to take effect.
        auto& gadget = MakeMelee<WrenchGadget>(
            kEquip_Wrench, tweaks + " NumWrenchStrikes = 3; RepairSound = \"" + kRepairSound +
                               "\"; RepairEffect = \"RepairFX\"; LoopAnim = \"Loop\";");
        // Level along the facing: the search looks straight ahead.
        AimAt(90.0f);
        return gadget;
    }

    // Fire, the contacts, and the frame of the search.
    void Search(WrenchGadget& gadget, std::initializer_list<StoryProbe*> touched)
    {
        PressFire(gadget);
        Frame(gadget);
        ReleaseFire(gadget);
        // The contacts must be made before the second frame, because that frame chooses among the
        // bodies touched so far.
        for (StoryProbe* pBody : touched) Touch(gadget, *pBody);
        Frame(gadget);
    }

    bool RepairSoundPlays() const
    {
        for (const std::string& event : sound->Playing())
            if (event == kRepairSound) return true;
        return false;
    }
};

TEST_F(WrenchTest, OfTwoCreaturesInFrontTheOneCloserToTheAimIsStruck)
{
    auto& gadget = MakeWrench();
    StoryProbe& ahead = Target({47.0f, 20.5f});
    StoryProbe& above = Target({46.0f, 23.0f});
    StoryProbe& behind = Target({44.0f, 20.0f});
    // The expected target is touched last, so a wrench that simply took its first contact would
    // fail here.
    Search(gadget, {&above, &behind, &ahead});
    ASSERT_EQ(gadget.GetWrenchLive().m_Phase, WrenchGadget::kPhase_Strike);
    EXPECT_EQ(gadget.GetWrenchLive().m_Target.GetIdent(), ahead.GetAvatar().GetIdent());
    // Choosing and striking are separate frames: the search only sets the phase and the target,
    // and the story arrives in this one.
    Frame(gadget);
    ASSERT_EQ(ahead.stories.size(), 1u);
    EXPECT_TRUE(above.stories.empty());
    EXPECT_TRUE(behind.stories.empty());
    // Struck like the hammer, downward along the aim.
    EXPECT_NEAR(ahead.stories[0].x, 1.0f, 1e-3f);
    EXPECT_NEAR(ahead.stories[0].y, 0.0f, 1e-3f);
    EXPECT_NE(ahead.stories[0].words.find("Payload WrenchRound"), std::string::npos) << ahead.stories[0].words;
    Frame(gadget);
    EXPECT_NE(gadget.GetState(), MeleeGadget::kMelee_Swing);
}

TEST_F(WrenchTest, ARepairGivesItsStrikesOneIntervalApartWhileTheObjectStaysInTouch)
{
    auto& gadget = MakeWrench();
    StoryProbe& crate = Target({46.0f, 20.0f}, "<Object>");
    Search(gadget, {&crate});
    ASSERT_EQ(gadget.GetWrenchLive().m_Phase, WrenchGadget::kPhase_Repair);
    EXPECT_TRUE(RepairSoundPlays());
    std::vector<uint32_t> strikes;
    // The limit of 120 frames lies beyond the last expected strike at 93, so a repair that never
    // ended would fail the test and not hang it.
    for (uint32_t uFrame = 1; uFrame <= 120 && gadget.GetState() == MeleeGadget::kMelee_Swing; ++uFrame) {
        const size_t uBefore = crate.stories.size();
        Frame(gadget);
        if (crate.stories.size() != uBefore) strikes.push_back(uFrame);
    }
    // The interval is a second: 31 frames of 33 ms bring its timer to 0.
    EXPECT_EQ(strikes, (std::vector<uint32_t>{31, 62, 93}));
    EXPECT_FALSE(RepairSoundPlays());
    for (const StoryTaken& taken : crate.stories) EXPECT_NE(taken.words.find("Payload WrenchRound"), std::string::npos);

    // An object pushed out of touch ends the repair at once.
    gadgets.clear();
    probes.clear();
    auto& other = MakeWrench();
    StoryProbe& moved = Target({46.0f, 20.0f}, "<Object>");
    Search(other, {&moved});
    ASSERT_TRUE(RepairSoundPlays());
    moved.GetAvatar().SetPosition({60.0f, 20.0f});
    // One frame is enough, long before the first strike is due at frame 31, so touch is checked
    // between strikes too.
    Frame(other);
    EXPECT_EQ(other.GetWrenchLive().m_Phase, WrenchGadget::kPhase_Done);
    EXPECT_FALSE(RepairSoundPlays());
    EXPECT_TRUE(moved.stories.empty());
}

TEST_F(WrenchTest, AMineChosenAsTargetGetsNothing)
{
    auto& gadget = MakeWrench();
    StoryProbe& mine = Target({46.0f, 20.0f}, "<Mine>");
    Search(gadget, {&mine});
    // The mine is still recorded as the target, but the search goes straight to the done phase
    // without a strike or repair phase.
    EXPECT_EQ(gadget.GetWrenchLive().m_Target.GetIdent(), mine.GetAvatar().GetIdent());
    EXPECT_EQ(gadget.GetWrenchLive().m_Phase, WrenchGadget::kPhase_Done);
    while (gadget.GetState() == MeleeGadget::kMelee_Swing) Frame(gadget);
    EXPECT_TRUE(mine.stories.empty());
    EXPECT_FALSE(RepairSoundPlays());
}

TEST_F(WrenchTest, ARepairGivesAtLeastOneStrike)
{
    // Zero and a negative count are both reported and then raised to one strike. The -2 must not
    // be taken as a huge unsigned count.
    for (const char* pszCount : {"0", "-2"}) {
        gadgets.clear();
        probes.clear();
        auto& gadget = MakeWrench(std::string("NumWrenchStrikes = ") + pszCount + ";");
        StoryProbe& crate = Target({46.0f, 20.0f}, "<Object>");
        PressFire(gadget);
        Frame(gadget);
        bool bReported = false;
        for (const auto& entry : asserts.Entries())
            bReported |= entry.condition == "NumWrenchStrikes > 0 && \"Number of wrench strikes must be greater than 0\"";
        EXPECT_TRUE(bReported) << pszCount;
        // Cleared so that the next count has to raise its own report.
        asserts.Clear();
        EXPECT_EQ(gadget.GetWrenchLive().m_StrikesLeft, 1u) << pszCount;
        Touch(gadget, crate);
        Frame(gadget);
        while (gadget.GetState() == MeleeGadget::kMelee_Swing) Frame(gadget);
        EXPECT_EQ(crate.stories.size(), 1u) << pszCount;
    }
}

TEST_F(WrenchTest, ARestoredBlockOutOfRangeReturnsTheWrenchToItsResetState)
{
    // Each row overwrites one 32-bit word of a good saved block and names the check that must
    // report it.
    const struct
    {
        const char* what;
        size_t offset;
        uint32_t value;
        const char* report;
    } cases[] = {
        {"phase", 0, 4, "(0 <= Phase) && (Phase < kPhase_Max)"},
        {"target response", 4, 5, "(0 <= TargetResponse) && (TargetResponse <= kWrench_InvalidTarget)"},
        {"contact point", 8, 0x7FC00000, "QelFinite(m_ContactPoint.x) && QelFinite(m_ContactPoint.y)"},
        {"target ident", 16, 4000, "m_TargetAvatarHandle.m_uIdent < AVATARS_MAX"},
        {"strikes left", 24, 0xFFFFFFFF, "StrikesLeft <= kMaxStrikes"},
    };
    for (const auto& c : cases) {
        gadgets.clear();
        probes.clear();
        auto& gadget = MakeWrench("LaunchDelay = 1;");
        // Pins the size of the saved block. A change to the saved fields shows up here, and the
        // offsets in the table must then be checked too.
        EXPECT_EQ(gadget.GetDataSize(), 381u);
        PressFire(gadget);
        Frame(gadget);
        const std::vector<uint8_t> block = SaveGadget(gadget);
        // The unchanged block must survive a round trip first, so that the failure below can only
        // come from the changed word.
        ASSERT_EQ(gadget.RestoreLiveData(block.data()), block.size());
        gadget.OnPostRestore();
        EXPECT_EQ(SaveGadget(gadget), block) << c.what;
        RestoreChanged(gadget, block, c.offset, c.value);
        // Stops the test on an empty list, because the next line reads its first entry.
        ASSERT_FALSE(asserts.Entries().empty()) << c.what;
        EXPECT_EQ(asserts.Entries()[0].condition, c.report) << c.what;
        EXPECT_EQ(gadget.GetState(), MeleeGadget::kMelee_Done) << c.what;
        EXPECT_EQ(gadget.GetWrenchLive().m_Phase, WrenchGadget::kPhase_Search) << c.what;
        asserts.Clear();
    }
}

}  // namespace
