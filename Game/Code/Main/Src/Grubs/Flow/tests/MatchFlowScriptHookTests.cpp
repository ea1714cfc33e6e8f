// The match flow's script natives: the team logic's hooks (team index, equipment names, the
// stored values they read and write) and their entry into the script store at start-up.

#include "FlowTestSupport.h"

#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/MatchFlowScriptHooks.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Game/GameScriptRegistration.h"
#include "Grubs/Match/EquipTable.h"

#include "QelScript/QelScript.h"
#include "QelScript/Runtime.h"
#include "QelScript/Stack.h"

#include <memory>
#include <vector>

namespace FlowTest {
namespace {

using QelScript::Value;

// Fixture that calls the thunks directly on a hand-built script stack, so no script has to be
// compiled or run. TearDown and the tests rely on the smart pointers being the references that
// keep the flow objects alive.
class MatchFlowScriptHookTest : public FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        // Two teams of two grubs and one round, so 0 and 1 are the valid team indices and 2 is the
        // first invalid one.
        BuildConsistentSpec(2, 2, 1);
        for (uint32_t t = 0; t < 2; ++t) MatchSpec::SetNumRoundTeamGrubs(0, t, 2);
        MatchSpec::OpenRound();
        MatchSpec::LockRound();
        turn = new BaseTurnStats();
        round = new BaseRoundStats();
        teams = new TeamLogic();
        teams->Start();
        // Clearing last means that a failure found by a test comes from its own calls, not from
        // the set-up above.
        QelScript::ClearFailures();
    }

    void TearDown() override
    {
        // The objects are released in the reverse order of their making, and before the base
        // fixture takes down what they live in.
        teams = nullptr;
        round = nullptr;
        turn = nullptr;
        FlowTest::TearDown();
    }

    // Lays out the call frame as arguments first, then one empty value per result, and counts both
    // in BeginCall. ScriptGetAmmoHook, for example, gets team, equipment name and one empty slot,
    // a frame of 3. The thunk's HRESULT is handed back unchecked so that tests can expect failures
    // too.
    HRESULT Call(QelScript::NativeThunk pfnThunk, const std::vector<Value>& arguments, uint32_t nResults = 0)
    {
        // Each call gets a fresh stack. It stays in the member afterwards because Result reads it
        // once the call has ended.
        stack = std::make_unique<QelScript::Stack>();
        for (const Value& value : arguments) stack->Push(value);
        for (uint32_t i = 0; i < nResults; ++i) stack->Push(Value());
        stack->BeginCall(static_cast<uint32_t>(arguments.size()) + nResults);
        const HRESULT hr = pfnThunk(*stack);
        stack->EndCall();
        return hr;
    }
    // Reads the top slot, which is the result only if the last Call asked for one; with nResults 0
    // the last argument would be read instead.
    uint32_t Result() const
    {
        uint32_t u = 0;
        EXPECT_EQ(stack->GetSlots()[stack->GetTop() - 1].GetUint(u), S_OK);
        return u;
    }

    // Copies the texts out before clearing the list, so each check sees only the failures raised
    // since the previous one.
    static std::vector<std::string> ScriptFailures()
    {
        std::vector<std::string> texts;
        for (uint32_t i = 0; i < QelScript::GetFailureCount(); ++i) texts.push_back(QelScript::GetFailure(i).CStr());
        QelScript::ClearFailures();
        return texts;
    }

    // Scripts name equipment by text, so the index is turned into its table name for the thunk to
    // look up again.
    static Value Equip(int32_t nEquip) { return Value::FromText(EquipTable::GetName(nEquip)); }

    std::unique_ptr<QelScript::Stack> stack;
    QelPtr<BaseTurnStats> turn;
    QelPtr<BaseRoundStats> round;
    QelPtr<TeamLogic> teams;
};

// Every hook with its arguments after the team index and its result slots.
struct HookCall
{
    const char* pszHook;
    QelScript::NativeThunk pfnThunk;
    bool bEquipment;
    uint32_t nValues;   // numbers after the equipment
    uint32_t nResults;
};

// The flags and counts must match what each thunk reads from its frame. ScriptSubtractAmmoHook,
// for instance, takes team, equipment and one number, and answers in one slot. A new hook of this
// shape is covered by the failure test once it has a row here.
const HookCall c_calls[] = {
    {"ScriptSetDelayHook", &TeamLogic::ScriptSetDelayHookThunk, true, 1, 0},
    {"ScriptGetDelayHook", &TeamLogic::ScriptGetDelayHookThunk, true, 0, 1},
    {"ScriptSurrenderTeamHook", &TeamLogic::ScriptSurrenderTeamHookThunk, false, 0, 0},
    {"ScriptGetAmmoHook", &TeamLogic::ScriptGetAmmoHookThunk, true, 0, 1},
    {"ScriptSetAmmoHook", &TeamLogic::ScriptSetAmmoHookThunk, true, 1, 0},
    {"ScriptSetCoinsHook", &TeamLogic::ScriptSetCoinsHookThunk, false, 1, 0},
    {"ScriptSubtractAmmoHook", &TeamLogic::ScriptSubtractAmmoHookThunk, true, 1, 1},
    {"ScriptAddAmmoHook", &TeamLogic::ScriptAddAmmoHookThunk, true, 1, 1},
};

TEST_F(MatchFlowScriptHookTest, ATeamOutsideTheMatchOrAnUnknownEquipmentFailsAndChangesNothing)
{
    // A byte copy of the whole live block, so a stray write to any field shows up in the
    // comparison at the end.
    const std::string before(reinterpret_cast<const char*>(&teams->GetLive()), sizeof(TeamLogicLive));
    for (const HookCall& c : c_calls) {
        // 2 is just past the last team; 0xFFFFFFFF would be -1 if the index were ever compared as
        // signed, and would then slip under an upper limit.
        for (const uint32_t uTeam : {2u, 0xFFFFFFFFu}) {
            std::vector<Value> args{Value::FromUint(uTeam)};
            if (c.bEquipment) args.push_back(Equip(1));
            for (uint32_t i = 0; i < c.nValues; ++i) args.push_back(Value::FromUint(3));
            EXPECT_EQ(Call(c.pfnThunk, args, c.nResults), E_FAIL) << c.pszHook;
            // Comparing with a one-element list also proves that the failure is reported exactly
            // once.
            EXPECT_EQ(ScriptFailures(), std::vector<std::string>{std::string("TeamLogic::") + c.pszHook +
                                                                 " : *** FAILURE ***\n\t...invalid team index\n"});
        }
        if (!c.bEquipment) continue;
        // Team 1 is valid, so only the name can make the call fail. The expected text has no
        // "TeamLogic::" in front, unlike the one for a bad team.
        std::vector<Value> args{Value::FromUint(1), Value::FromText("Nonsense")};
        for (uint32_t i = 0; i < c.nValues; ++i) args.push_back(Value::FromUint(3));
        EXPECT_EQ(Call(c.pfnThunk, args, c.nResults), E_FAIL) << c.pszHook;
        EXPECT_EQ(ScriptFailures(),
                  std::vector<std::string>{std::string(c.pszHook) +
                                           " : *** FAILURE ***\n\t...the identifier 'Nonsense' is not a valid equipment name\n"});
    }
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&teams->GetLive()), sizeof(TeamLogicLive)), before);
}

TEST_F(MatchFlowScriptHookTest, HooksStoreAndAnswerTheTeamLogicsValues)
{
    // 12 is stored as 9, and taking 4 away then leaves the 5 that both the subtract and the get
    // hook answer.
    EXPECT_EQ(Call(&TeamLogic::ScriptSetAmmoHookThunk, {Value::FromUint(1), Equip(2), Value::FromUint(12)}), S_OK);
    EXPECT_EQ(teams->GetAmmo(1, 2), 9);
    EXPECT_EQ(Call(&TeamLogic::ScriptSubtractAmmoHookThunk, {Value::FromUint(1), Equip(2), Value::FromUint(4)}, 1), S_OK);
    EXPECT_EQ(Result(), 5u);
    EXPECT_EQ(Call(&TeamLogic::ScriptGetAmmoHookThunk, {Value::FromUint(1), Equip(2)}, 1), S_OK);
    EXPECT_EQ(Result(), 5u);

    // 255 is kept as it is, not cut to 9 like the 12 above, and adding 2 neither changes it nor
    // wraps it round to 1.
    EXPECT_EQ(Call(&TeamLogic::ScriptSetAmmoHookThunk, {Value::FromUint(0), Equip(3), Value::FromUint(255)}), S_OK);
    EXPECT_EQ(Call(&TeamLogic::ScriptAddAmmoHookThunk, {Value::FromUint(0), Equip(3), Value::FromUint(2)}, 1), S_OK);
    EXPECT_EQ(Result(), 255u);

    // Only the low byte of a delay is kept: 300 - 256 = 44.
    EXPECT_EQ(Call(&TeamLogic::ScriptSetDelayHookThunk, {Value::FromUint(0), Equip(4), Value::FromUint(300)}), S_OK);
    EXPECT_EQ(teams->GetDelay(0, 4), 44);
    EXPECT_EQ(Call(&TeamLogic::ScriptGetDelayHookThunk, {Value::FromUint(0), Equip(4)}, 1), S_OK);
    EXPECT_EQ(Result(), 44u);

    EXPECT_EQ(Call(&TeamLogic::ScriptSetCoinsHookThunk, {Value::FromUint(1), Value::FromUint(7)}), S_OK);
    EXPECT_EQ(teams->GetCoins(1), 7);
    EXPECT_EQ(Call(&TeamLogic::ScriptSurrenderTeamHookThunk, {Value::FromUint(1)}), S_OK);
    EXPECT_TRUE(teams->HasTeamSurrendered(1));
    EXPECT_TRUE(ScriptFailures().empty());
}

TEST_F(MatchFlowScriptHookTest, WithoutATeamLogicTheThunkFails)
{
    // The thunk receives nothing but the stack and must find the team logic itself. The arguments
    // are valid, so the missing instance is the sole cause of the failure.
    teams = nullptr;
    EXPECT_EQ(Call(&TeamLogic::ScriptSetCoinsHookThunk, {Value::FromUint(0), Value::FromUint(7)}), E_FAIL);
    EXPECT_EQ(ScriptFailures(),
              std::vector<std::string>{"ScriptSetCoinsHookThunk : *** FAILURE ***\n...there is no TeamLogic instance\n"});
}

TEST_F(MatchFlowScriptHookTest, TheRuntimesStartEntersEveryHookAndTheDelayGlobal)
{
    // The registration has to be set before Initialise, which enters the hooks into the store.
    QelScript::SetGameScriptRegistration(&GetGameScriptRegistration());
    ASSERT_EQ(QelScript::Initialise(), S_OK);
    uint32_t uCount = 0;
    const MatchFlowScriptHook* pHooks = GetMatchFlowScriptHooks(uCount);
    // The count is pinned, so adding or removing a hook means changing it here.
    ASSERT_EQ(uCount, 22u);
    for (uint32_t i = 0; i < uCount; ++i) {
        // An entry may carry a hash without a name; such a hook can only be looked up by its hash.
        if (pHooks[i].pszScriptName) {
            EXPECT_EQ(pHooks[i].uHash, QelScript::HashName(pHooks[i].pszScriptName));
        }
        const QelScript::Value* pValue = QelScript::GetStore()->Find(pHooks[i].uHash);
        ASSERT_NE(pValue, nullptr) << i;
        EXPECT_EQ(pValue->GetKind(), QelScript::ValueKind::Method);
        EXPECT_EQ(pValue->AsMethod(), pHooks[i].pfnThunk);
    }
    // The specification's fixed hashes, and the names that share them.
    EXPECT_NE(QelScript::GetStore()->Find(0xD96BD49Eu), nullptr);
    EXPECT_EQ(QelScript::HashName("MatchSpecLoad"), 0xED58ACB5u);
    EXPECT_EQ(QelScript::HashName("MatchSpecExport"), 0x966A40B7u);
    EXPECT_EQ(QelScript::HashName("MatchSpecSave"), 0xED46E3F2u);
    EXPECT_EQ(QelScript::HashName("FileName"), 0xBE4654E4u);
    // Starts as true, so the false expected below must have been read from the store.
    bool bDelay = true;
    EXPECT_EQ(QelScript::FindInStore(QelScript::HashName("DelayNextTurn")).GetBool(bDelay), S_OK);
    EXPECT_FALSE(bDelay);

    QelScript::Shutdown();
    QelScript::SetGameScriptRegistration(nullptr);
    // A second start enters them again.
    QelScript::SetGameScriptRegistration(&GetGameScriptRegistration());
    EXPECT_EQ(QelScript::Initialise(), S_OK);
    QelScript::Shutdown();
    QelScript::SetGameScriptRegistration(nullptr);
    EXPECT_TRUE(ScriptFailures().empty());
}

}  // namespace
}  // namespace FlowTest
