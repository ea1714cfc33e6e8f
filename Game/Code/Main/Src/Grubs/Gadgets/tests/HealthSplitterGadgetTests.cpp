// The health splitter over a round of real creatures: the share of health between the holder and
// its target, the target it picks, the use without one, the push, and the restored block.

#include "MeleeCreatureTestSupport.h"

#include "Grubs/Gadgets/HealthSplitterGadget.h"

#include <vector>

namespace {

// Creature 0 holds the splitter and the others are possible targets. Split plays one whole use:
// the punch with its contacts, then the frame in which the health is shared.
class HealthSplitterTest : public GadgetTest::MeleeCreatureTest<HealthSplitterGadget>
{
protected:
    void SetUp() override
    {
        SetUpWorld(kEquip_HealthSplitter, "HealthSplitter", {});
        // The game's rule for the amount the creatures read.
        Build("Rule { Damage-Health = \"if(has(Damage-Health), story(Damage-Health), 0)\"; }\n");
        // Follows Build, so that the stories of a split find the rule just built. The rule's has()
        // gives 0 for a story that carries no "Damage-Health".
        StoryHelper::GetInstance().Set(&Archive(), &Reader());
    }

    // Fire, the contacts, the search and the frame of the split.
    void Split(const std::vector<uint32_t>& touched)
    {
        std::vector<AvatarHandle> bodies;
        for (uint32_t n : touched) bodies.push_back(Creature(n).GetAvatar());
        Punch(bodies);
        Frame();
    }
};

// The amount is half of holder minus target: (100 - 40) / 2 = 30, which the holder loses and the
// target gains, so both end at 70. For 35 and 50 it is -7.5, and the signs turn round: a negative
// amount heals.
TEST_F(HealthSplitterTest, TheHealthierLosesHalfTheDifferenceAndTheOtherGainsIt)
{
    const struct
    {
        int32_t holder, target;
        float told;  // "Damage-Health" the holder is told; the target is told the opposite
        // -1 leaves the health unchecked, for the row whose share of 7.5 is not a whole number of
        // points.
        int32_t holderAfter, targetAfter;
    } cases[] = {{100, 40, 30.0f, 70, 70}, {35, 50, -7.5f, -1, -1}, {60, 60, 0.0f, 60, 60}};
    for (const auto& c : cases) {
        // A fresh use for each row, which is why the deployment count is 1 every time.
        Reequip(kEquip_HealthSplitter);
        Creature(0).SetHealth(c.holder);
        Creature(2).SetHealth(c.target);
        // The damage totals run on from row to row, so a row compares the difference and not the
        // total.
        const float fHolderBefore = Creature(0).GetDamageTotal(5);
        const float fTargetBefore = Creature(2).GetDamageTotal(5);
        Split({2});
        EXPECT_EQ(gadget->GetDeploymentCount(), 1u) << c.holder << "/" << c.target;
        EXPECT_FLOAT_EQ(Creature(0).GetDamageTotal(5) - fHolderBefore, c.told) << c.holder << "/" << c.target;
        EXPECT_FLOAT_EQ(Creature(2).GetDamageTotal(5) - fTargetBefore, -c.told) << c.holder << "/" << c.target;
        if (c.holderAfter >= 0) {
            EXPECT_EQ(Creature(0).GetHealth(), c.holderAfter) << c.holder << "/" << c.target;
            EXPECT_EQ(Creature(2).GetHealth(), c.targetAfter) << c.holder << "/" << c.target;
        }
    }
}

// The healths are 50, 60, 70 and 80 for creatures 0 to 3. Sharing with creature 2 leaves the
// holder (50 + 70) / 2 = 60, with creature 3 (50 + 80) / 2 = 65, and without a target it keeps 50.
TEST_F(HealthSplitterTest, TheNearerCreatureInFrontIsTheTargetAndWithoutOneTheUseDeploysAndEnds)
{
    Creature(1).SetPosition(false, 15.0f, 60.0f);
    const struct
    {
        const char* what;
        // In the order of contact. The first row names the farther creature first, so being
        // touched first cannot be what decides.
        std::vector<uint32_t> touched;
        int32_t target;  // creature, -1 none
        int32_t holderAfter;
    } cases[] = {
        {"the nearer of two in front", {3, 2}, 2, 60},
        {"one in front", {3}, 3, 65},
        {"one behind", {1}, -1, 50},
        {"nobody", {}, -1, 50},
    };
    for (const auto& c : cases) {
        Reequip(kEquip_HealthSplitter);
        // Set anew for each row, because the split before it changed them.
        for (uint32_t n : {0u, 1u, 2u, 3u}) Creature(n).SetHealth(50 + 10 * static_cast<int32_t>(n));
        Split(c.touched);
        EXPECT_EQ(gadget->GetSplitterLive().m_Found, c.target >= 0 ? 1u : 0u) << c.what;
        if (c.target >= 0) {
            EXPECT_EQ(gadget->GetSplitterLive().m_Target.GetIdent(), Creature(static_cast<uint32_t>(c.target)).GetAvatar().GetIdent())
                << c.what;
        }
        EXPECT_EQ(gadget->GetDeploymentCount(), 1u) << c.what << ": the use counts either way";
        EXPECT_EQ(gadget->GetSplitterLive().m_Phase, HealthSplitterGadget::kPhase_Done) << c.what;
        EXPECT_EQ(Creature(0).GetHealth(), c.holderAfter) << c.what << ": shared with the target only";
    }
}

TEST_F(HealthSplitterTest, ThePushFollowsTheFacing)
{
    const struct
    {
        int32_t facing;
        float x;
    } cases[] = {{0, -0.85f}, {1, 0.85f}, {2, 0.0f}};
    for (const auto& c : cases) {
        GadgetUpdateRecord record;
        record.m_Facing = c.facing;
        // Starts with values no row expects, which shows that both parts are overwritten. A facing
        // of 2 gives no sideways push but keeps the small upward one.
        XVector2f push = {9.0f, 9.0f};
        gadget->GetPushDelta(record, push);
        EXPECT_FLOAT_EQ(push.x, c.x) << c.facing;
        EXPECT_FLOAT_EQ(push.y, 0.025f) << c.facing;
    }
}

TEST_F(HealthSplitterTest, TheBlockIs369BytesAndARestoredRunThatDoesNotHoldIsReported)
{
    EXPECT_EQ(gadget->GetDataSize(), 369u);
    PressFire();
    Frame();
    Touch(Creature(2).GetAvatar());
    Frame();
    // The run is stopped between finding the target and sharing the health, so the saved block
    // holds a found word of 1 and a real target.
    ASSERT_EQ(gadget->GetSplitterLive().m_Phase, HealthSplitterGadget::kPhase_Found);
    std::vector<uint8_t> block = SavedBlock(*gadget);
    ExpectRoundTrip(*gadget, block, asserts);
    const struct
    {
        const char* what;
        size_t offset;
        uint8_t value;
        const char* report;
    } cases[] = {
        {"a phase of 3", 0, 3, "(0 <= Phase) && (Phase < kPhase_Max)"},
        {"a found word of 2", 4, 2, "m_Ld.m_bFound is 0 or 1"},
        {"a target beyond the avatar table", 9, 0x30, "m_TargetAvatar.m_uIdent < AVATARS_MAX"},
    };
    for (const auto& c : cases) {
        // Starts from the good block again, so each report answers to a single changed byte.
        std::vector<uint8_t> changed = block;
        changed[c.offset] = c.value;
        asserts.Clear();
        gadget->RestoreLiveData(changed.data());
        gadget->OnPostRestore();
        EXPECT_TRUE(asserts.Saw(c.report)) << c.what;
        // A rejected block does not carry on with its split: the phase goes back to the start and
        // the melee state to done.
        EXPECT_EQ(gadget->GetSplitterLive().m_Phase, HealthSplitterGadget::kPhase_Wait) << c.what;
        EXPECT_EQ(gadget->GetState(), MeleeGadget::kMelee_Done) << c.what;
    }
}

}  // namespace
