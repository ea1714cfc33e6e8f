// The snorkel over a round of real creatures: when it goes on and whom it marks, the uses of a
// turn, and the restored block.

#include "MeleeCreatureTestSupport.h"

#include "Grubs/Gadgets/SnorkelGadget.h"

#include "Grubs/Creatures/GrubPoser.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Physics/PhysicsDefs.h"

#include <string>
#include <vector>

namespace {

// The tests put the tweaks they need into the cache with Load, fire through FramesToPutOn, and
// read the result from the creatures, the turn and the gadget's live data.
class SnorkelTest : public GadgetTest::MeleeCreatureTest<SnorkelGadget>
{
protected:
    void SetUp() override { SetUpWorld(kEquip_Snorkel, "Snorkel", {}); }

    // The item again with half a second's launch delay, the reset delay and the uses of a turn.
    void Load(uint32_t uUses, float fResetDelay)
    {
        std::string keys = kCreatureTweaks;
        // Each search text must appear in kCreatureTweaks letter for letter, and the count is its
        // length. If one is not found, replace gets npos as its position and throws
        // std::out_of_range.
        keys.replace(keys.find("LaunchDelay = 0.033;"), 20, "LaunchDelay = 0.5;");
        keys.replace(keys.find("ResetDelay = 0;"), 15, "ResetDelay = " + std::to_string(fResetDelay) + ";");
        keys.replace(keys.find("DeploymentLimit = 1;"), 20, "DeploymentLimit = " + std::to_string(uUses) + ";");
        // The old tree leaves the cache before the new one enters, and the snorkel is equipped
        // again last, so that the new gadget reads the new values.
        TweakCache::Clear();
        tree = Parse("Snorkel { Gadget { " + keys + " SnorkelTurns = 3; } Poser { } }");
        TweakCache::Add(tree);
        Reequip(kEquip_Snorkel);
    }

    // Frames after the one of Fire until the snorkel is on, at most n.
    uint32_t FramesToPutOn(uint32_t n = 40)
    {
        PressFire();
        // The frame of Fire is not counted. A snorkel that never goes on gives n, so a failure
        // shows as 40 and not as an endless loop.
        Frame();
        uint32_t u = 0;
        while (gadget->GetSnorkelLive().m_Used == 0 && u < n) {
            Frame();
            ++u;
        }
        return u;
    }
};

TEST_F(SnorkelTest, HalfASecondAfterFireTheTurnsCreatureIsMarkedAndTheUseCountsWithOrWithoutOne)
{
    const struct
    {
        const char* what;
        bool current;
    } cases[] = {{"no current creature", false}, {"the turn's creature", true}};
    // The case without a current creature has to run first, because the selection made for the
    // second one is not undone.
    for (const auto& c : cases) {
        if (c.current) grubMan->SelectTurnGrub();
        Load(1, 0.0f);
        // The mark, the clock and the turn's flag are cleared, so what is found below was set by
        // this use and not by the case before.
        Creature(0).SetSnorkelMark(false);
        turn->SetClockRunning(0);
        turn->SetTurnFlag(BaseGadget::kTurnMark_GadgetUsed, 0);
        // 15 frames are 495 ms, just short of the delay; the 16th reaches 528.
        EXPECT_EQ(FramesToPutOn(), 16u) << c.what << ": 500 ms in frames of 33";
        EXPECT_EQ(Creature(0).HasSnorkelMark(), c.current) << c.what;
        EXPECT_FALSE(Creature(2).HasSnorkelMark()) << c.what << ": nothing in front is touched";
        EXPECT_EQ(gadget->GetDeploymentCount(), 1u) << c.what;
        EXPECT_EQ(turn->GetClockRunning(), 1) << c.what;
        EXPECT_EQ(turn->GetTurnFlag(BaseGadget::kTurnMark_GadgetUsed), 1) << c.what;
    }
}

// Put on, the snorkel gives the holder its class look again; the AI's simulation shows nothing.
TEST_F(SnorkelTest, TheHolderTakesItsClassLookAgainWhenTheSnorkelGoesOnOutsideTheSimulation)
{
    const XString look = GrubStats::GetInstance()->GetClassName(0);
    const struct
    {
        const char* what;
        bool simulating;
    } cases[] = {{"in the simulation", true}, {"in the match", false}};
    for (const auto& c : cases) {
        Load(1, 0.0f);
        GrubPoser* pPoser = Creature(0).GetPoser();
        ASSERT_NE(pPoser, nullptr);
        // The failed setup leaves a name that differs from the class look, so a renewed look can
        // be told from one that was left alone.
        ASSERT_EQ(pPoser->Setup("Other"), E_FAIL) << "no such class: the identifier is kept all the same";
        asserts.Clear();
        g_SimulationMode = c.simulating ? 1 : 0;
        FramesToPutOn();
        // The mode is global, so it goes back to 0 before the next ASSERT, which could leave the
        // test early.
        g_SimulationMode = 0;
        ASSERT_EQ(gadget->GetSnorkelLive().m_Used, 1) << c.what;
        EXPECT_STREQ(pPoser->GetClassGID().CStr(), c.simulating ? "Other" : look.CStr()) << c.what;
    }
}

TEST_F(SnorkelTest, WithUsesLeftTheSnorkelIsReadyAgainAfterTheResetDelayElseTheUseEnds)
{
    const struct
    {
        const char* what;
        uint32_t uses;
        int32_t after;
    } cases[] = {{"one use a turn", 1, MeleeGadget::kMelee_Finish}, {"two uses a turn", 2, MeleeGadget::kMelee_Recover}};
    for (const auto& c : cases) {
        // A reset delay of 100 ms passes in four frames of 33, so the six frames below are enough
        // for the second use to be ready again.
        Load(c.uses, 0.1f);
        FramesToPutOn();
        Frame();
        EXPECT_EQ(gadget->GetState(), c.after) << c.what;
        for (int i = 0; i < 6; ++i) Frame();
        EXPECT_EQ(gadget->GetState(), c.uses > 1 ? MeleeGadget::kMelee_Ready : MeleeGadget::kMelee_Done) << c.what;
    }
}

TEST_F(SnorkelTest, TheBlockIs357BytesAndAWaitingSnorkelRestoresToItsBytesWhileABadUsedWordIsReported)
{
    Load(1, 0.0f);
    EXPECT_EQ(gadget->GetDataSize(), 357u);
    PressFire();
    // The frame of Fire and one more are far short of the 500 ms delay, so the snorkel is saved
    // while still waiting, with its used word at 0.
    Frame();
    Frame();
    ASSERT_EQ(gadget->GetState(), MeleeGadget::kMelee_Swing);
    std::vector<uint8_t> block = SavedBlock(*gadget);
    ExpectRoundTrip(*gadget, block, asserts);
    // The used word comes first in the block. Its low byte makes it 2, which is neither of the two
    // values allowed, and the gadget falls back to unused and done.
    block[0] = 2;
    gadget->RestoreLiveData(block.data());
    gadget->OnPostRestore();
    EXPECT_TRUE(asserts.Saw("(m_Ld.m_Used == 0) || (m_Ld.m_Used == 1)"));
    EXPECT_EQ(gadget->GetSnorkelLive().m_Used, 0);
    EXPECT_EQ(gadget->GetState(), MeleeGadget::kMelee_Done);
}

}  // namespace
