// The turn gadgets over a round of real creatures (team 0: creatures 0, the holder, and 1; team
// 1: creatures 2 and 3): when passing ends the turn and when it does nothing, the surrender's
// course from Fire to the turn's end, its automatic mode, an unused surrender at the turn's end,
// a team outside the match, and the surrender's restored block.

#include "MeleeCreatureTestSupport.h"

#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Flow/StatsMan.h"
#include "Grubs/Gadgets/TurnGadgets.h"
#include "Grubs/Match/MatchSpec.h"

#include <cstring>
#include <vector>

namespace {

// Runs the pass and surrender gadgets against real creatures, teams, a turn ender and turn
// statistics, and judges them by what they leave there. The fixture is a template over the gadget
// type, and SetUp picks the matching item. A test presses Fire, then calls Step, which builds a
// record, updates the gadget and moves the clock on by one 33 ms frame. The outcome is read from
// the ender's signal, the pass counter, the surrender's state and the creatures' states. Cases in
// a loop share one world, so each must undo what the last one left behind.
template <class T>
class TurnGadgetTest : public GadgetTest::MeleeCreatureTest<T>
{
protected:
    using Base = GadgetTest::MeleeCreatureTest<T>;

    void SetUp() override
    {
        // Comparing with a std::string compares the text of the class name, not addresses. A
        // gadget type other than PassTurnGadget gets the surrender item.
        Base::SetUpWorld(T::c_class.GetName() == std::string("PassTurnGadget") ? kEquip_PassTurn : kEquip_Surrender,
                         "Item", {});
        ender = new BaseTurnEnder();
        stats = new StatsMan();
        // The holder is the creature manager's current creature.
        this->grubMan->SelectTurnGrub();
    }

    void TearDown() override
    {
        // The network flag is static and outlives the fixture, and a failed ASSERT leaves a test
        // early, so it is cleared here and not in the test that sets it. The statistics and the
        // ender are let go before the world they were made in.
        MatchSpec::SetIsNetworkGame(false);
        stats = nullptr;
        ender = nullptr;
        Base::TearDown();
    }

    // One frame of a creature on the ground (touching false: in the air).
    void Step(bool bTouching = true, bool bMayMove = true)
    {
        GadgetUpdateRecord record;
        record.m_Time = this->taskMan->GetGameClock();
        record.m_Facing = 1;
        record.m_bTouching = bTouching ? 1 : 0;
        record.m_bMayMove = bMayMove ? 1 : 0;
        this->gadget->Update(record);
        this->gadget->HandleInput(-1, 0, 0.0f);
        // The clock moves last: after an update at time t it reads t + 33. A check on when an
        // update ran must take one frame off.
        this->taskMan->SetTime(this->taskMan->GetGameClock() + 33);
    }

    QelPtr<BaseTurnEnder> ender;
    QelPtr<StatsMan> stats;
};

using PassTurnTest = TurnGadgetTest<PassTurnGadget>;
using SurrenderTest = TurnGadgetTest<SurrenderGadget>;

TEST_F(PassTurnTest, FireOnTheGroundPassesTheTurnAndNothingElseDoes)
{
    const struct
    {
        // The first row is the one that passes the turn; the others each change one condition of
        // it, so a failure names the condition that broke.
        const char* what;
        bool fire, touching, mayMove, used;
        int32_t signal;
        bool passes;
    } cases[] = {
        {"Fire on the ground", true, true, true, false, kSignal_None, true},
        {"no Fire", false, true, true, false, kSignal_None, false},
        {"in the air", true, false, true, false, kSignal_None, false},
        {"movement locked", true, true, false, false, kSignal_None, false},
        {"no deployment left", true, true, true, true, kSignal_None, false},
        {"the turn already redone", true, true, true, false, kSignal_Redo, false},
        {"the turn already done", true, true, true, false, kSignal_Done, false},
        {"the match being left", true, true, true, false, kSignal_Abort, false},
    };
    for (const auto& c : cases) {
        ender->Signal(kSignal_None);
        stats->SetTurnCounter(PassTurnGadget::kPassCounter, 0);
        this->Reequip(kEquip_PassTurn);
        // This first pass leaves kSignal_Done and a raised counter. Both are cleared again, so
        // that the second press is judged by the spent deployment alone.
        if (c.used) {
            // The one deployment of the item goes on a first pass.
            this->PressFire();
            Step();
            ender->Signal(kSignal_None);
            stats->SetTurnCounter(PassTurnGadget::kPassCounter, 0);
        }
        ender->Signal(c.signal);
        if (c.fire) this->PressFire();
        Step(c.touching, c.mayMove);
        EXPECT_EQ(ender->GetSignal(), c.passes ? kSignal_Done : (c.used ? kSignal_None : c.signal)) << c.what;
        // In the row where the turn is already done, the signal reads kSignal_Done with or without
        // a pass; the counter staying at 0 is what shows that the press did nothing.
        EXPECT_EQ(stats->GetTurnRecord().m_Counters[PassTurnGadget::kPassCounter], c.passes ? 7u : 0u) << c.what;
        // A refused press leaves the item in use, so the player may try again. The flag is off
        // after a pass and when the deployment is already spent.
        EXPECT_EQ(this->gadget->HasFlag(BaseGadget::kFlag_InUse), !c.passes && !c.used) << c.what;
    }
}

TEST_F(PassTurnTest, ThePassCountsNothingWhileTheAISimulates)
{
    this->PressFire();
    // A global, set for this one update and put back before the checks, so that it cannot leak
    // into later tests.
    g_SimulationMode = 1;
    Step();
    g_SimulationMode = 0;
    EXPECT_EQ(this->gadget->GetDeploymentCount(), 1u) << "the simulated pass deploys";
    EXPECT_EQ(ender->GetSignal(), kSignal_None) << "but the real turn goes on";
    EXPECT_EQ(stats->GetTurnRecord().m_Counters[PassTurnGadget::kPassCounter], 0u);
}

TEST_F(SurrenderTest, FromFireTheTeamGivesUpAndTheTurnEndsFourAndAHalfSecondsLater)
{
    const struct
    {
        const char* what;
        bool mateInPlay;
    } cases[] = {
        {"the team-mate in play surrenders with the first", true},
        {"a team-mate out of play is left alone", false},
    };
    for (const auto& c : cases) {
        ender->Signal(kSignal_None);
        // The first case ends with team 0 given up and both its creatures surrendering. Without a
        // fresh start and the return to kGrubState_Stable, creature 1 would still be surrendering
        // in the second case, where it must be left alone.
        this->teams->Start();
        this->teams->SetGrubAlive(0, 1, c.mateInPlay);
        for (uint32_t n = 0; n < 2; ++n) this->Creature(n).ChangeState(kGrubState_Stable);
        this->Reequip(kEquip_Surrender);
        this->PressFire();
        const uint32_t uFire = this->taskMan->GetGameClock();
        Step();
        ASSERT_EQ(this->gadget->GetSurrenderLive().m_State, SurrenderGadget::kSurrender_Surrendering) << c.what;
        EXPECT_EQ(this->gadget->GetDeploymentCount(), 1u) << c.what;
        // The team-mate gives up in the very update that takes the Fire press; the holder does so
        // at the change to kSurrender_Surrendered.
        EXPECT_EQ(this->Creature(1).IsInState(kGrubState_Surrendering), c.mateInPlay) << c.what;
        EXPECT_FALSE(this->Creature(0).IsInState(kGrubState_Surrendering)) << c.what << ": the holder follows later";
        EXPECT_FALSE(this->Creature(2).IsInState(kGrubState_Surrendering)) << c.what << ": the other team plays on";

        while (this->taskMan->GetGameClock() < uFire + SurrenderGadget::kSurrenderingTime) Step(false);
        // The loop stops once the clock has reached the deadline, but no update has run at that
        // time yet, so the state is still the old one. The next Step makes the change.
        EXPECT_EQ(this->gadget->GetSurrenderLive().m_State, SurrenderGadget::kSurrender_Surrendering) << c.what;
        // This is the time of the coming update, and the second wait counts from it. The overshoot
        // past the deadline must be less than one frame of 33.
        const uint32_t uSurrendered = this->taskMan->GetGameClock();
        EXPECT_LT(uSurrendered - uFire - SurrenderGadget::kSurrenderingTime, 33u) << c.what;
        Step(false);
        EXPECT_EQ(this->gadget->GetSurrenderLive().m_State, SurrenderGadget::kSurrender_Surrendered) << c.what;
        EXPECT_TRUE(this->Creature(0).IsInState(kGrubState_Surrendering)) << c.what;
        EXPECT_TRUE(this->teams->HasTeamSurrendered(0)) << c.what;
        EXPECT_FALSE(this->teams->HasTeamSurrendered(1)) << c.what;

        while (this->taskMan->GetGameClock() < uSurrendered + SurrenderGadget::kSurrenderedTime) Step(false);
        EXPECT_EQ(ender->GetSignal(), kSignal_None) << c.what;
        // The wait again ends just before the deciding update: the signal is still kSignal_None
        // above, and this Step turns it into kSignal_Done. Steps in the air do not hold the
        // surrender up.
        Step(false);
        EXPECT_EQ(ender->GetSignal(), kSignal_Done) << c.what;
        EXPECT_EQ(this->gadget->GetSurrenderLive().m_State, SurrenderGadget::kSurrender_Done) << c.what;
    }
}

TEST_F(SurrenderTest, AnAutomaticSurrenderComesASecondAfterTheFirstUpdateOrAtAnEarlierFire)
{
    // Must come before Reequip, because the automatic mode is already settled when the item is
    // equipped, before the first update.
    MatchSpec::SetIsNetworkGame(true);
    const struct
    {
        const char* what;
        // Counted from 0, so 3 is the fourth frame, 99 ms after the first; -1 matches no frame and
        // leaves Fire unpressed.
        int32_t fireAtFrame;
        uint32_t surrenderAfter;
    } cases[] = {
        {"no input: a second after the first update", -1, SurrenderGadget::kAutomaticDelay},
        {"Fire on the fourth frame", 3, 3 * 33},
    };
    for (const auto& c : cases) {
        this->Reequip(kEquip_Surrender);
        // The team's player has gone: no gamer plays it.
        ASSERT_EQ(this->gadget->GetSurrenderLive().m_Automatic, 1u) << c.what;
        // Neither the ground nor a free deployment is needed, nor a turn that goes on.
        ender->Signal(kSignal_Redo);
        const uint32_t uFirst = this->taskMan->GetGameClock();
        // The bound of 100 frames, 3.3 seconds, makes a surrender that never comes fail the check
        // below instead of looping for ever.
        for (int32_t n = 0; this->gadget->GetSurrenderLive().m_State == SurrenderGadget::kSurrender_Ready && n < 100; ++n) {
            if (n == c.fireAtFrame) this->PressFire();
            Step(false, false);
        }
        EXPECT_EQ(this->gadget->GetSurrenderLive().m_State, SurrenderGadget::kSurrender_Surrendering) << c.what;
        // Taking 33 off gives the time of the update that surrendered. The expected delay is
        // rounded up to a whole frame: 99 stays 99, while 1000 becomes 1032 / 33 * 33 = 1023.
        EXPECT_EQ(this->taskMan->GetGameClock() - 33 - uFirst, (c.surrenderAfter + 32) / 33 * 33) << c.what;
        ender->Signal(kSignal_None);
    }
}

TEST_F(SurrenderTest, AnUnusedSurrenderIsDoneAtTheTurnsEndWithoutGivingUp)
{
    Step();
    ender->Signal(kSignal_Done);
    // Fire and the turn's end meet in the same update, and the end wins. An automatic surrender
    // differs: it goes ahead although the turn has been signalled.
    this->PressFire();
    Step();
    EXPECT_EQ(this->gadget->GetSurrenderLive().m_State, SurrenderGadget::kSurrender_Done);
    EXPECT_EQ(this->gadget->GetDeploymentCount(), 0u);
    EXPECT_FALSE(this->teams->HasTeamSurrendered(0));
    EXPECT_FALSE(this->Creature(1).IsInState(kGrubState_Surrendering));
}

TEST_F(SurrenderTest, ATeamOutsideTheMatchIsRefusedAndNothingIsMarked)
{
    this->gadget->Reset();
    AvatarHandle holder;
    holder.Copy(this->Creature(0).GetAvatar());
    // The third argument puts the holder in team 3, while the match has teams 0 and 1. The holder
    // itself is still creature 0, so a surrender that looked at the avatar instead of the team
    // would show up below.
    this->gadget->LoadTweaks(kEquip_Surrender, this->tree, 3, 0, holder, g_NullTrackable, StoryArchive::kNone);
    this->gadget->ReleaseControls();
    this->PressFire();
    Step();
    EXPECT_TRUE(this->asserts.Saw("Index < m_Count"));
    for (uint32_t n = 0; n < 4; ++n) EXPECT_FALSE(this->Creature(n).IsInState(kGrubState_Surrendering)) << n;
    for (int32_t n = 0; n < 60; ++n) Step();
    // Team 3 is asked about as well: a refused team must not count as surrendered.
    for (int32_t nTeam = 0; nTeam < 4; ++nTeam) EXPECT_FALSE(this->teams->HasTeamSurrendered(nTeam)) << nTeam;
}

TEST_F(SurrenderTest, TheRestoredBlockIsCheckedAndSavesAgainAsItCame)
{
    EXPECT_EQ(this->gadget->GetDataSize(), 225u);
    this->PressFire();
    Step();
    const std::vector<uint8_t> block = SavedBlock(*this->gadget);
    ExpectRoundTrip(*this->gadget, block, this->asserts);
    EXPECT_EQ(this->gadget->GetSurrenderLive().m_State, SurrenderGadget::kSurrender_Surrendering);

    // The live block starts with three four-byte values: the state, the timer and the automatic
    // deadline. Each row spoils one of them; two days is 172800000 ms, twice the allowed distance.
    const struct
    {
        const char* what;
        size_t offset;
        uint32_t value;
        const char* report;
    } cases[] = {
        {"a state of 4", 0, 4, "m_State < kSurrender_Max"},
        {"a timer two days away", 4, 2u * 86400000u, "the surrender's timer lies within a day"},
        {"an automatic deadline two days away", 8, 2u * 86400000u, "the automatic surrender lies within a day"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bad = block;
        std::memcpy(bad.data() + c.offset, &c.value, 4);
        this->gadget->RestoreLiveData(bad.data());
        // Cleared between the two calls, so the report must come from OnPostRestore and not from
        // reading the bytes.
        this->asserts.Clear();
        this->gadget->OnPostRestore();
        EXPECT_TRUE(this->asserts.Saw(c.report)) << c.what;
        // The good block holds kSurrender_Surrendering, so kSurrender_Ready shows that a bad timer
        // also throws away a state that was valid in itself.
        EXPECT_EQ(this->gadget->GetSurrenderLive().m_State, SurrenderGadget::kSurrender_Ready) << c.what;
        EXPECT_EQ(this->gadget->GetSurrenderLive().m_Automatic, 0u) << c.what;
    }
}

}  // namespace
