/*
 * Drives a GameState of its own through state requests, rounds of observers, the lock count and
 * the state names. Requests only mark a change; Update compares the state with the one last told
 * and then calls the observers. The callbacks append to one shared log, so the order of its
 * entries is the order of the calls. The fixture swaps the instance that Get answers, which is why
 * each test starts from a Reset.
 */
#include "Grubs/Game/GameState.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Observers are plain function pointers and cannot capture the fixture, so they log here. SetUp
// empties it, or entries of an earlier test would count in the next.
std::vector<std::string> g_notified;

void NotifyA(void* pContext)
{
    // The context is read as a C string, so NotifyA must be registered with one: the context "2"
    // logs "A2".
    g_notified.push_back(std::string("A") + static_cast<const char*>(pContext));
}

void NotifyB(void*)
{
    g_notified.push_back("B");
}

void NotifyC(void*)
{
    g_notified.push_back("C");
}

// A state of its own, made the instance for the test; the process's state is made the instance
// again afterwards.
class GameStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Read before the Reset below, after which Get answers the test's own state.
        m_pProcessState = GameState::Get();
        state.Reset();
        g_notified.clear();
    }
    void TearDown() override
    {
        if (m_pProcessState) m_pProcessState->Reset();
    }

    GameState state;

private:
    GameState* m_pProcessState = nullptr;
};

TEST_F(GameStateTest, TheGameStartsInAttractWithTheFlagSetAndTheFirstUpdateTellsOfIt)
{
    EXPECT_EQ(GameState::Get(), &state);
    EXPECT_TRUE(state.IsState(GameState::kGameState_Attract));
    // Attract is current while Boot is still the last state told, and that difference is what
    // makes the first Update call the observers.
    EXPECT_TRUE(state.IsNotifiedState(GameState::kGameState_Boot));
    EXPECT_TRUE(state.IsChanged());
    state.AddObserver(&NotifyB, nullptr);
    state.Update();
    EXPECT_FALSE(state.IsChanged());
    EXPECT_TRUE(state.IsNotifiedState(GameState::kGameState_Attract));
    EXPECT_EQ(g_notified, (std::vector<std::string>{"B"}));
}

TEST_F(GameStateTest, RequestsChangeTheStateUntilExitAndSetTheFlag)
{
    const struct
    {
        int32_t request;
        int32_t expected;
        bool bChanged;
    } steps[] = {
        {GameState::kGameState_InMatch, GameState::kGameState_InMatch, true},
        {GameState::kGameState_InMatch, GameState::kGameState_InMatch, false},  // the current state
        {GameState::kGameState_Exit, GameState::kGameState_Exit, true},
        {GameState::kGameState_FrontEnd, GameState::kGameState_Exit, true},  // exit is terminal
    };
    // The rows share one state, so their order matters. The Update clears the flag left by the row
    // before. In the last row the state stays Exit, yet the refused request still sets the flag.
    for (const auto& step : steps) {
        state.Update();
        state.Set(step.request);
        EXPECT_EQ(state.GetState(), step.expected);
        EXPECT_EQ(state.IsChanged(), step.bChanged);
    }
}

TEST_F(GameStateTest, ARequestBackToTheNotifiedStateBeforeAnUpdateIsNotSeen)
{
    // Gets the start in Attract told before NotifyB is added, so the log stays empty unless the
    // round trip itself is told.
    state.Update();
    state.AddObserver(&NotifyB, nullptr);
    state.Set(GameState::kGameState_FrontEnd);
    state.Set(GameState::kGameState_Attract);
    state.Update();
    EXPECT_FALSE(state.IsChanged());
    EXPECT_TRUE(g_notified.empty());
}

TEST_F(GameStateTest, ObserversArePairsOfCallbackAndContextAndRemovalMovesTheLast)
{
    QelAssertCapture capture;
    char first[] = "1", second[] = "2", third[] = "3";
    state.AddObserver(&NotifyA, first);
    // The same callback with the same context is held once, while another context makes a new
    // pair: three adds give two observers. Removal names the callback alone.
    state.AddObserver(&NotifyA, first);
    state.AddObserver(&NotifyA, second);
    EXPECT_EQ(state.GetObserverCount(), 2u);
    state.RemoveObserver(&NotifyA);
    state.RemoveObserver(&NotifyA);
    EXPECT_EQ(state.GetObserverCount(), 0u);

    state.AddObserver(&NotifyA, first);
    state.AddObserver(&NotifyB, nullptr);
    state.AddObserver(&NotifyC, nullptr);
    // The last observer fills the gap: A, B, C becomes C, B, and the round follows that new order.
    state.RemoveObserver(&NotifyA);
    state.Update();
    EXPECT_EQ(g_notified, (std::vector<std::string>{"C", "B"}));

    state.AddObserver(&NotifyA, first);
    state.AddObserver(&NotifyA, second);
    state.AddObserver(&NotifyA, third);
    EXPECT_EQ(capture.Count(), 0u);
    // C, B and the three A pairs fill all five places. NotifyB with another context is a new pair,
    // so it needs a sixth place, and it is reported and dropped.
    state.AddObserver(&NotifyB, first);
    EXPECT_EQ(state.GetObserverCount(), 5u);
    EXPECT_TRUE(capture.Saw("m_ObserverCount != sizeof(m_ObserverArray) / sizeof(m_ObserverArray[0])"));
}

// An observer that, when told, removes the observers named in its context (by callback).
struct Remover
{
    GameState* pState;
    std::vector<GameState::ObserverCallback> remove;
};

void RemovingFirst(void* pContext)
{
    g_notified.push_back("first");
    // Runs inside the Update that is calling this observer, so the list changes in the middle of a
    // round.
    for (GameState::ObserverCallback pfn : static_cast<Remover*>(pContext)->remove)
        static_cast<Remover*>(pContext)->pState->RemoveObserver(pfn);
}

void Second(void*)
{
    g_notified.push_back("second");
}

void Third(void*)
{
    g_notified.push_back("third");
}

TEST_F(GameStateTest, ObserversRemovedDuringARoundDoNotMakeItSkipOthers)
{
    const struct
    {
        const char* name;
        std::vector<GameState::ObserverCallback> remove;
        std::vector<std::string> told;
        uint32_t remaining;
    } cases[] = {
        // The last observer moves into the first one's place: it is still told this round.
        {"itself", {&RemovingFirst}, {"first", "second", "third"}, 2},
        // One not yet reached is told once more this round, and never again.
        {"a later one", {&Third}, {"first", "second", "third"}, 2},
        {"itself and a later one", {&RemovingFirst, &Second}, {"first", "second", "third"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the observers the case before left behind. They would spoil the count, and their
        // Remover context died with its loop pass.
        state.Reset();
        g_notified.clear();
        Remover remover{&state, c.remove};
        state.AddObserver(&RemovingFirst, &remover);
        state.AddObserver(&Second, nullptr);
        state.AddObserver(&Third, nullptr);
        state.Set(GameState::kGameState_FrontEnd);
        state.Update();
        EXPECT_EQ(g_notified, c.told);
        EXPECT_EQ(state.GetObserverCount(), c.remaining);
    }
}

TEST_F(GameStateTest, TheFiringRangeObserverIsSeenOnlyOnceTheEditorNamesItsCallback)
{
    state.AddObserver(&NotifyB, nullptr);
    state.AddObserver(&NotifyC, nullptr);
    EXPECT_FALSE(state.HasFiringRangeObserver());
    GameState::SetFiringRangeCallback(&NotifyC);
    EXPECT_TRUE(state.HasFiringRangeObserver());
    state.RemoveObserver(&NotifyC);
    EXPECT_FALSE(state.HasFiringRangeObserver());
    // The callback is set for the whole class, not for one state, so it is cleared for the tests
    // that follow.
    GameState::SetFiringRangeCallback(nullptr);
}

TEST_F(GameStateTest, LocksAndNamesReportTheirMisuse)
{
    QelAssertCapture capture;
    state.Lock();
    state.Update();
    EXPECT_TRUE(capture.Saw("m_StateLocks == 0"));
    state.Unlock();
    state.Unlock();
    EXPECT_TRUE(capture.Saw("m_StateLocks >= 0"));
    // Evens out the unlock too many: two locks and two unlocks in all.
    state.Lock();

    EXPECT_STREQ(GameState::GetName(GameState::kGameState_TrcCheck), "kGameState_TrcCheck");
    // Forgets the lock reports, so that what is seen next comes from the unknown number 7.
    capture.Clear();
    EXPECT_STREQ(GameState::GetName(7), "[INVALID GAMESTATE]");
    EXPECT_TRUE(capture.Saw("false"));
}

}  // namespace
