#include "Grubs/Game/GameState.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_notified;

void NotifyA(void* pContext)
{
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
    for (const auto& step : steps) {
        state.Update();
        state.Set(step.request);
        EXPECT_EQ(state.GetState(), step.expected);
        EXPECT_EQ(state.IsChanged(), step.bChanged);
    }
}

TEST_F(GameStateTest, ARequestBackToTheNotifiedStateBeforeAnUpdateIsNotSeen)
{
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
    state.AddObserver(&NotifyA, first);
    state.AddObserver(&NotifyA, second);
    EXPECT_EQ(state.GetObserverCount(), 2u);
    state.RemoveObserver(&NotifyA);
    state.RemoveObserver(&NotifyA);
    EXPECT_EQ(state.GetObserverCount(), 0u);

    state.AddObserver(&NotifyA, first);
    state.AddObserver(&NotifyB, nullptr);
    state.AddObserver(&NotifyC, nullptr);
    state.RemoveObserver(&NotifyA);
    state.Update();
    EXPECT_EQ(g_notified, (std::vector<std::string>{"C", "B"}));

    state.AddObserver(&NotifyA, first);
    state.AddObserver(&NotifyA, second);
    state.AddObserver(&NotifyA, third);
    EXPECT_EQ(capture.Count(), 0u);
    state.AddObserver(&NotifyB, first);
    EXPECT_EQ(state.GetObserverCount(), 5u);
    EXPECT_TRUE(capture.Saw("m_ObserverCount != sizeof(m_ObserverArray) / sizeof(m_ObserverArray[0])"));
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
    state.Lock();

    EXPECT_STREQ(GameState::GetName(GameState::kGameState_TrcCheck), "kGameState_TrcCheck");
    capture.Clear();
    EXPECT_STREQ(GameState::GetName(7), "[INVALID GAMESTATE]");
    EXPECT_TRUE(capture.Saw("false"));
}

}  // namespace
