// The flow bases, the enders of the turn and the match, the flow objects' live blocks and class
// records, and the helper that makes flow objects by class identifier.

#include "FlowTestSupport.h"

#include "Grubs/Flow/BaseBriefLogic.h"
#include "Grubs/Flow/BaseMatchEnder.h"
#include "Grubs/Flow/BaseMatchLogic.h"
#include "Grubs/Flow/BaseMatchStats.h"
#include "Grubs/Flow/BaseRoundEnder.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Flow/BaseTurnLogic.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/KnockOutHelper.h"
#include "Grubs/Flow/RoundEnderCrates.h"
#include "Grubs/Flow/RoundEnderFastest.h"
#include "Grubs/Flow/StatsMan.h"
#include "Grubs/Flow/TallyMan.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Flow/UISettings.h"

#include "XBase/IXSerializable.h"

#include <initializer_list>

namespace FlowTest {
namespace {

// Steps down through IXSerializable to reach the TaskObject. Neither cast checks anything at run
// time, so the pointer must really belong to a task object.
TaskObject* AsTaskObject(IXUnknown* pUnknown)
{
    return static_cast<TaskObject*>(static_cast<IXSerializable*>(pUnknown));
}

using FlowBaseTest = FlowTest;

TEST_F(FlowBaseTest, LogicSignalsMoveUntilDeadAndEnderVerdictsUntilAbort)
{
    // SetSignal stamps the signal with the clock, so the time is set before the first signal and
    // both Playing and Dead carry 500.
    taskMan->SetTime(500);
    QelPtr<BaseFlowLogic> logic = new BaseFlowLogic();
    logic->SetSignal(kSignal_Playing);
    logic->LogicalUpdate(0);
    EXPECT_EQ(logic->GetSignalTime(), 500u);
    EXPECT_EQ(logic->GetSignalUpdates(), 1u);
    logic->SetSignal(kSignal_Dead);
    taskMan->SetTime(900);
    // Dead is final: this call changes neither the signal nor its time, although the clock now
    // reads 900.
    logic->SetSignal(kSignal_Init);
    EXPECT_TRUE(logic->IsSignalled(kSignal_Dead));
    EXPECT_EQ(logic->GetSignalTime(), 500u) << "a dead logic keeps even its time";

    // Asking for Done is asking whether the phase is over, for whatever reason.
    const struct
    {
        // The signal the ender holds, then what it answers when asked for Done and for Redo. Redo
        // and Abort also count as done; None and Stop do not. Only a held Redo answers to Redo.
        int32_t held;
        bool done, redo;
    } verdicts[] = {{kSignal_None, false, false}, {kSignal_Redo, true, true}, {kSignal_Stop, false, false},
                    {kSignal_Done, true, false}, {kSignal_Abort, true, false}};
    for (const auto& v : verdicts) {
        QelPtr<BaseFlowEnder> ender = new BaseFlowEnder();
        ender->Signal(v.held);
        EXPECT_EQ(ender->IsSignalled(kSignal_Done), v.done) << v.held;
        EXPECT_EQ(ender->IsSignalled(kSignal_Redo), v.redo) << v.held;
        // A later Done replaces None, Redo and Stop, but an Abort stays whatever is signalled
        // after it.
        ender->Signal(kSignal_Done);
        EXPECT_EQ(ender->GetSignal(), v.held == kSignal_Abort ? kSignal_Abort : kSignal_Done) << v.held;
    }
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(FlowBaseTest, PrepareAndPlayOutOfTurnAreReportedAndDoneAllTheSame)
{
    QelPtr<BaseFlowLogic> logic = new BaseFlowLogic();
    QelPtr<BaseFlowEnder> ender = new BaseFlowEnder();
    // The logic is still Born here, so Play reports its check for Init and then sets the signal
    // all the same.
    logic->Play();
    EXPECT_TRUE(logic->IsSignalled(kSignal_Play));
    // The logic is now at Play instead of Born, so Prepare reports its own check, yet it still
    // takes the ender and moves the signal back to Prepare.
    logic->Prepare(ender);
    EXPECT_TRUE(logic->IsSignalled(kSignal_Prepare));
    EXPECT_EQ(logic->GetEnder(), ender.operator->());
    EXPECT_EQ(TakeConditions(), (std::vector<std::string>{"IsSignalled(kSignal_Init)", "IsSignalled(kSignal_Born)"}));
}

TEST_F(FlowBaseTest, ABriefingWithNothingToShowPassesThroughItsSignals)
{
    QelPtr<BaseBriefLogic> brief = new BaseBriefLogic();
    QelPtr<BaseFlowEnder> ender = new BaseFlowEnder();
    // Without an ender the update leaves the signal at Born, however often it runs.
    brief->LogicalUpdate(0);
    EXPECT_TRUE(brief->IsSignalled(kSignal_Born)) << "it waits for its ender";
    brief->Prepare(ender);
    brief->LogicalUpdate(0);
    EXPECT_TRUE(brief->IsSignalled(kSignal_Init));
    brief->LogicalUpdate(0);
    EXPECT_TRUE(brief->IsSignalled(kSignal_Init)) << "it waits for Play";
    brief->Play();
    // One signal for each update after Play. Dead stands twice to show that a further update
    // changes nothing, and that a dead briefing still asks for the usual 33 ms.
    const int32_t expected[] = {kSignal_Playing, kSignal_Leave, kSignal_Dead, kSignal_Dead};
    for (const int32_t nSignal : expected) {
        EXPECT_EQ(brief->LogicalUpdate(0), 33u);
        EXPECT_EQ(brief->GetSignal(), nSignal);
        EXPECT_EQ(brief->GetSignalUpdates(), 0u) << "a briefing does not count its updates";
    }
}

TEST_F(FlowBaseTest, TheTurnEnderAbortsAnUndecidedTurnOnceTheGameLeavesTheMatch)
{
    GameState* pProcessState = GameState::Get();
    // This local state stands in as the game's current state during the test. The Reset of the
    // process's own state at the end puts that one back before the local one is destroyed.
    GameState state;
    state.Reset();
    QelPtr<BaseTurnEnder> ender = new BaseTurnEnder();
    EXPECT_EQ(BaseTurnEnder::GetInstance(), ender.operator->());

    const struct
    {
        // What the ender holds before its update, the state the game is in, and what the ender
        // must hold afterwards. Outside the match None and Stop turn into Abort, while Done and
        // Redo are decisions already made and stand.
        int32_t held;
        int32_t gameState;
        int32_t after;
    } cases[] = {
        {kSignal_None, GameState::kGameState_InMatch, kSignal_None},
        {kSignal_Stop, GameState::kGameState_InMatch, kSignal_Stop},
        {kSignal_None, GameState::kGameState_FrontEnd, kSignal_Abort},
        {kSignal_Stop, GameState::kGameState_Restart, kSignal_Abort},
        {kSignal_Done, GameState::kGameState_FrontEnd, kSignal_Done},
        {kSignal_Redo, GameState::kGameState_Exit, kSignal_Redo},
    };
    for (const auto& c : cases) {
        // Lets go of the old ender first. Assigning the new one directly would construct it while
        // the old one still lived, and the class keeps a single instance.
        ender = nullptr;
        ender = new BaseTurnEnder();
        ender->Signal(c.held);
        state.Set(c.gameState);
        EXPECT_EQ(ender->LogicalUpdate(0), 33u);
        EXPECT_EQ(ender->GetSignal(), c.after) << c.held << " " << c.gameState;
        state.Reset();
    }
    ender = nullptr;
    EXPECT_EQ(BaseTurnEnder::GetInstance(), nullptr);
    if (pProcessState) pProcessState->Reset();
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(FlowBaseTest, TheMatchEnderJudgesTheAlliancesRoundWins)
{
    BuildConsistentSpec(3, 1, 3);  // three alliances, two round wins to win
    const struct
    {
        // The round wins of each alliance, whether the match is marked as won by nobody, the
        // expected verdict, and the expected winner, with -1 for none. With two wins needed, {2,
        // 1, 2} has two alliances at the mark and asks for a Redo; {1, 2, 0} has only alliance 1
        // there, which wins; {1, 1, 0} goes on unless nobody can win any more, and then it is Done
        // without a winner.
        uint32_t wins[3];
        bool nobodyWon;
        int32_t verdict;
        int32_t winner;
    } cases[] = {
        {{2, 1, 2}, false, kSignal_Redo, -1},
        {{1, 2, 0}, false, kSignal_Done, 1},
        {{1, 1, 0}, false, kSignal_None, -1},
        {{1, 1, 0}, true, kSignal_Done, -1},
    };
    for (const auto& c : cases) {
        // Made anew for each case because wins only add up. Both are gone at the end of the pass,
        // which is why the ender after the loop finds no statistics.
        QelPtr<BaseMatchStats> stats = new BaseMatchStats();
        QelPtr<BaseMatchEnder> ender = new BaseMatchEnder();
        for (uint32_t a = 0; a < 3; ++a)
            for (uint32_t w = 0; w < c.wins[a]; ++w) stats->AddAllianceRoundWin(a);
        stats->SetNobodyWon(c.nobodyWon);
        EXPECT_EQ(ender->LogicalUpdate(0), 33u);
        EXPECT_EQ(ender->GetSignal(), c.verdict) << c.wins[0] << c.wins[1] << c.wins[2];
        EXPECT_EQ(stats->GetWinnerTeam(), c.winner);
    }

    // Undecided without statistics; an Abort stays.
    QelPtr<BaseMatchEnder> ender = new BaseMatchEnder();
    ender->LogicalUpdate(0);
    EXPECT_EQ(ender->GetSignal(), kSignal_None);
    ender->Signal(kSignal_Abort);
    // These statistics would give Done, as in the last case of the table, so only the held Abort
    // can explain the result.
    QelPtr<BaseMatchStats> stats = new BaseMatchStats();
    stats->SetNobodyWon(true);
    ender->LogicalUpdate(0);
    EXPECT_EQ(ender->GetSignal(), kSignal_Abort);
    EXPECT_TRUE(TakeConditions().empty());
}

// Each class of the match flow, made by its identifier as a specification names it: its kinds,
// its live block (fresh blocks alike, padding zero, a block restores to the same bytes).
TEST_F(FlowBaseTest, EveryFlowClassIsMadeByItsIdentifierAndItsBlockRestoresWhole)
{
    BuildConsistentSpec(2, 3, 1);
    MatchSpec::OpenRound();
    const struct
    {
        // The class, the classes it must count as a kind of, the size of its saved block in bytes,
        // and the offsets of padding bytes in that block. An offset written as a sum is counted
        // from the start of an inner part: 36 + 121 is byte 157. A changed member layout shows up
        // here first.
        QelClass* pClass;
        std::initializer_list<QelClass*> kinds;
        uint32_t size;
        std::initializer_list<uint32_t> pads;
    } classes[] = {
        {&BaseFlowLogic::c_class, {&BaseEntity::c_class}, 13, {}},
        {&BaseFlowEnder::c_class, {&BaseEntity::c_class}, 5, {}},
        {&BaseBriefLogic::c_class, {&BaseFlowLogic::c_class, &BaseEntity::c_class}, 14, {}},
        {&BaseMatchLogic::c_class, {&BaseFlowLogic::c_class, &BaseEntity::c_class}, 17, {}},
        {&BaseMatchEnder::c_class, {&BaseFlowEnder::c_class, &BaseEntity::c_class}, 6, {}},
        {&BaseTurnEnder::c_class, {&BaseFlowEnder::c_class, &BaseEntity::c_class}, 6, {}},
        {&BaseTurnLogic::c_class, {&BaseFlowLogic::c_class, &BaseEntity::c_class}, 14, {}},
        {&BaseRoundEnder::c_class, {&BaseFlowEnder::c_class, &BaseEntity::c_class}, 6, {}},
        {&RoundEnderFastest::c_class, {&BaseRoundEnder::c_class, &BaseFlowEnder::c_class}, 7, {}},
        {&RoundEnderCrates::c_class, {&BaseRoundEnder::c_class, &BaseFlowEnder::c_class}, 7, {}},
        {&BaseTurnStats::c_class, {&BaseEntity::c_class}, 77, {55, 75}},
        {&BaseRoundStats::c_class, {&BaseEntity::c_class}, 545, {465, 466, 467}},
        {&BaseMatchStats::c_class, {&BaseEntity::c_class}, 33, {31}},
        {&StatsMan::c_class, {&BaseManager::c_class}, 1225, {}},
        {&TallyMan::c_class, {&BaseManager::c_class}, 219293, {218278, 218279, 218417, 218418, 218419}},
        {&KnockOutHelper::c_class, {&BaseEntity::c_class}, 17, {}},
        {&UISettings::c_class, {&BaseEntity::c_class}, 633, {}},
        {&TeamLogic::c_class, {&BaseEntity::c_class}, 1569,
         {36 + 121, 36 + 122, 36 + 123, 36 + 270, 36 + 271, 1236, 1237, 1238, 1239, 1240 + 154, 1240 + 159, 1564, 1567}},
    };
    for (const auto& c : classes) {
        // The object manager can make only registered classes, so this must come before
        // CreateObject. The fixture takes the class out again at the end of the test.
        ProvideClass(c.pClass);
        const char* pszName = c.pClass->GetName();
        QelPtr<IXUnknown> pMade(qelmo->CreateObject(*c.pClass->GetGuid()));
        ASSERT_TRUE(pMade) << pszName;
        TaskObject* pObject = AsTaskObject(pMade);
        EXPECT_EQ(pObject->GetClass(), c.pClass) << pszName;
        for (QelClass* pKind : c.kinds) EXPECT_TRUE(pObject->GetClass()->IsKindOf(pKind)) << pszName;

        ASSERT_EQ(pObject->GetDataSize(), c.size) << pszName;
        // Kept beyond the object's life, to be compared with a second fresh object. A member left
        // uninitialised would be likely to differ between the two.
        const std::string fresh = Block(*pObject);
        for (uint32_t uPad : c.pads) EXPECT_EQ(fresh[uPad], '\0') << pszName << " " << uPad;
        pMade = nullptr;  // one singleton at a time

        pMade = qelmo->CreateObject(*c.pClass->GetGuid());
        pObject = AsTaskObject(pMade);
        EXPECT_EQ(Block(*pObject), fresh) << pszName << ": two fresh objects are alike";
        std::string pattern(c.size, '\0');
        // Neighbouring bytes differ by 7, so a byte that is skipped, swapped or shifted on the way
        // shows up: byte 0 is 1, byte 1 is 8, byte 36 is 253, and byte 37 wraps round to 4.
        // Padding gets such values too and must come back as well.
        for (uint32_t i = 0; i < c.size; ++i) pattern[i] = static_cast<char>(i * 7 + 1);
        EXPECT_EQ(Restore(*pObject, pattern), c.size) << pszName;
        EXPECT_EQ(Block(*pObject), pattern) << pszName;
        EXPECT_TRUE(pObject->IsDisabled()) << pszName << ": the flag comes back too";
        pMade = nullptr;
    }
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(FlowBaseTest, TheHelperMakesStartsAndAttachesOnlyARegisteredObjectOfTheRightKind)
{
    // This registers the fixture's round logic under CLSID_BaseRoundLogic, so the request below
    // yields a TestRoundLogic.
    ProvideClass(&TestRoundLogic::c_class);
    ProvideClass(&TeamLogic::c_class);

    QelPtr<BaseFlowLogic> logic = CreateFlowObject<BaseFlowLogic>(root, CLSID_BaseRoundLogic, kLogicKind);
    ASSERT_TRUE(logic);
    EXPECT_EQ(root->GetFirstChild(), logic.operator->());
    EXPECT_TRUE(TakeConditions().empty());

    // Another registered class: reported with the caller's check, released, not attached.
    EXPECT_FALSE(CreateFlowObject<BaseFlowLogic>(root, CLSID_TeamLogic, kLogicKind));
    EXPECT_EQ(TeamLogic::GetInstance(), nullptr);
    EXPECT_EQ(logic->GetNextSibling(), nullptr);
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{kLogicKind});

    // No class: reported once for each identifier.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(CreateFlowObject<BaseFlowLogic>(root, CLSID_TurnLogic, kLogicKind));
        EXPECT_FALSE(CreateFlowObject<BaseFlowLogic>(root, CLSID_BaseBriefLogic, kLogicKind));
    }
    // In the order of the first request: CLSID_TurnLogic, then CLSID_BaseBriefLogic.
    EXPECT_EQ(TakeConditions(),
              (std::vector<std::string>{
                  "Flow: no class is registered for {2C401AFA-ECEC-47A4-AF5C-6B7B1C8C933A}; going on without it",
                  "Flow: no class is registered for {E6CA6DB0-3975-4072-B8E4-1DEA659E6EB5}; going on without it"}));
    EXPECT_EQ(logic->GetNextSibling(), nullptr);
}

}  // namespace
}  // namespace FlowTest
