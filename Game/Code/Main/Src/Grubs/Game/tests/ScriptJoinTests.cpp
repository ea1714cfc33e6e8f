// The game's joins with the script runtime: the game-state hook and the fibre step of the logical
// pass.

#include "Grubs/tests/GrubsTestSupport.h"

#include "Grubs/Flow/ReplayPopUp.h"
#include "Grubs/Game/GameState.h"

#include "QelScript/Stack.h"
#include "QelScript/tests/ScriptTestSupport.h"

namespace GrubsTest {
namespace {

using QelScript::ChunkBuilder;
using QelScript::HashName;
using QelScript::Opcode;
using QelScript::Value;

// Game clock at the script's last call of Woke. A test sets it to 0 before the passes it watches.
uint32_t g_uWokeAt = 0;

// Reads the clock through the TaskMan instance, so the fixture's task manager must be alive when
// the fibre calls this.
HRESULT WokeThunk(QelScript::Stack&)
{
    g_uWokeAt = TaskMan::GetInstance()->GetGameClock();
    return S_OK;
}

class ScriptJoinTest : public QelScriptTest::ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // The hooks are shared by the whole process, so default ones go in before each test.
        GetGameHooks() = GameHooks();
        taskMan = new TaskMan();
        m_pProcessState = GameState::Get();
        state.Reset();
    }
    void TearDown() override
    {
        if (m_pProcessState) m_pProcessState->Reset();
        // The task manager goes before the script fixture's own tear-down, the reverse of the
        // order in SetUp.
        taskMan = nullptr;
        ScriptTest::TearDown();
    }

    // Calls the hook with one text argument, as a script's native call does.
    HRESULT CallGameStateHook(const char* pszText)
    {
        QelScript::Stack stack;
        stack.Push(Value::FromText(pszText));
        // BeginCall(1) takes the one value already on the stack as the call's argument, so the
        // push has to come first.
        stack.BeginCall(1);
        const HRESULT hr = ScriptGameStateHookThunk(stack);
        stack.EndCall();
        return hr;
    }

    QelPtr<TaskMan> taskMan;
    GameState state;

private:
    GameState* m_pProcessState = nullptr;
};

TEST_F(ScriptJoinTest, TheGameStateHookRequestsAStateByItsNameWithoutCase)
{
    EXPECT_EQ(CallGameStateHook("kgamestate_inmatch"), S_OK);
    EXPECT_TRUE(state.IsState(GameState::kGameState_InMatch));
    EXPECT_TRUE(QelScriptTest::Failures().empty());

    EXPECT_EQ(CallGameStateHook("InMatch"), E_FAIL);
    EXPECT_EQ(QelScriptTest::Failures(),
              (std::vector<std::string>{"ScriptGameStateHook : *** FAILURE ***\n\t...'InMatch' is not a valid game state\n"}));

    // The failure list gathers over calls; without clearing it, the next comparison would also
    // find the message about 'InMatch'.
    QelScript::ClearFailures();
    GameState::ClearInstance();
    EXPECT_EQ(CallGameStateHook("kGameState_Exit"), E_FAIL);
    EXPECT_EQ(QelScriptTest::Failures(),
              (std::vector<std::string>{"ScriptGameStateHook : *** FAILURE ***\n\t...there is no game state instance\n"}));
    state.Reset();

    // A call without an argument fails and leaves the state as Reset put it, which is Attract and
    // no longer InMatch.
    QelScript::Stack empty;
    empty.BeginCall(0);
    EXPECT_TRUE(XFAILED(ScriptGameStateHookThunk(empty)));
    EXPECT_TRUE(state.IsState(GameState::kGameState_Attract));
}

// A fibre that sleeps 50 ms wakes in the second unpaused logical pass, never in a paused one.
TEST_F(ScriptJoinTest, TheLogicalPassResumesSleepingFibresWhenNotPaused)
{
    EnterFibreHooks();
    EnterNative("Woke", &WokeThunk);
    ChunkBuilder builder;
    builder.BeginFunction("main", 0, 0);
    builder.PushConstant(Value::FromUint(50));
    builder.Emit(Opcode::CALLN, HashName("Sleep"), 1);
    builder.Emit(Opcode::CALLN, HashName("Woke"), 0);
    builder.Emit(Opcode::END);
    AddAndLoad("sleeper", builder);
    // Exec reports success although the script has not ended: it is asleep in Sleep, and HasFibres
    // shows it waiting.
    ASSERT_EQ(QelScript::Exec("sleeper"), S_OK);
    ASSERT_TRUE(QelScript::HasFibres());

    ReplayPopUpHoldClock();
    g_uWokeAt = 0;
    for (int i = 0; i < 3; ++i) taskMan->LogicalUpdate(0);
    EXPECT_EQ(g_uWokeAt, 0u);
    ReplayPopUpReleaseClock();
    // The held passes left the clock at 0. This pass brings it to 33, short of the 50 ms, and the
    // next one to 66, where the fibre wakes.
    taskMan->LogicalUpdate(0);
    EXPECT_EQ(g_uWokeAt, 0u);
    taskMan->LogicalUpdate(0);
    EXPECT_EQ(g_uWokeAt, 66u);
    EXPECT_FALSE(QelScript::HasFibres());
    GetGameHooks() = GameHooks();
}

}  // namespace
}  // namespace GrubsTest
