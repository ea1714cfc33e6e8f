// The computer-player service: skill levels by name and their cache, the work budget of an
// update, the pause, and the two script hooks through the game's script registration.

#include "AITestSupport.h"

#include "Grubs/AI/AICommands.h"
#include "Grubs/Flow/InGameTime.h"
#include "Grubs/Game/GameScriptRegistration.h"

#include "QelScript/QelScript.h"
#include "QelScript/Runtime.h"
#include "QelScript/Stack.h"
#include "QelScript/Store.h"
#include "QelScript/Value.h"

namespace AITest {
namespace {

using QelScript::Value;

TEST_F(AIWorldTest, SkillLevelsAreTheFiveNamesExactlyAndAreReadOncePerTeamAfterEachStart)
{
    const struct
    {
        const char* pszName;
        int32_t nLevel;
    } names[] = {{"Hatchling", 0}, {"Crawler", 1}, {"Burrower", 2}, {"Tunneller", 3}, {"Devourer", 4},
                 {"devourer", 2},  {"Devourer ", 2}, {"", 2},        {"Computer", 2}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.pszName);
        MatchSpec::SetAIName(0, n.pszName);
        ai->Start();
        EXPECT_EQ(ai->GetSkillLevel(), n.nLevel);
    }

    // Team 0 is "Computer" in the cache now, team 1 is read at its first question.
    MatchSpec::SetAIName(0, "Devourer");
    MatchSpec::SetAIName(1, "Hatchling");
    EXPECT_EQ(ai->GetSkillLevel(), 2) << "the cached level";
    turn->SetCurrentTeam(1);
    EXPECT_EQ(ai->GetSkillLevel(), 0);
    MatchSpec::SetAIName(1, "Tunneller");
    EXPECT_EQ(ai->GetSkillLevel(), 0);

    // Between turns, past the four slots or past the match's teams: the default, and the cache
    // is left as it was.
    for (const uint32_t uTeam : {~0u, 4u, 7u, 2u}) {
        turn->SetCurrentTeam(uTeam);
        EXPECT_EQ(ai->GetSkillLevel(), 2) << uTeam;
    }
    turn->SetCurrentTeam(1);
    EXPECT_EQ(ai->GetSkillLevel(), 0);
    turn = nullptr;
    EXPECT_EQ(ai->GetSkillLevel(), 2) << "no turn statistics";
    asserts.Clear();

    ai->Start();
    SetTurnGrub(0);
    turn->SetCurrentTeam(1);
    EXPECT_EQ(ai->GetSkillLevel(), 3) << "read again after a start";
}

// The think step is a simulation pass: the task manager's logical pass it runs in is left for it
// and taken up again, with no report of a pass inside another.
TEST_F(AIWorldTest, OneUnitOfWorkAnUpdateAndTheCounterIsClearBeforeAndAfterIt)
{
    for (const uint32_t uPass : {Property::kMode_Outside, Property::kMode_Logical}) {
        SCOPED_TRACE(uPass);
        Property::SetMode(uPass);
        EXPECT_FALSE(ai->ConsumeStep());
        EXPECT_TRUE(ai->ConsumeStep());
        EXPECT_TRUE(ai->ConsumeStep());
        EXPECT_EQ(ai->LogicalUpdate(0), 33u);
        EXPECT_EQ(ai->GetStepCount(), 0u);
        EXPECT_EQ(Property::g_Mode, uPass);
        EXPECT_FALSE(ai->ConsumeStep());
        EXPECT_TRUE(ai->ConsumeStep());
        ai->LogicalUpdate(0);
        Property::SetMode(Property::kMode_Outside);
    }
    EXPECT_TRUE(Checks().empty());
}

// While in-game time stands the service does nothing at all, not even end a plan whose creature
// is dying; the first update after the pause goes on from there.
TEST_F(AIWorldTest, WhileInGameTimeStandsTheUpdateDoesNothingAndGoesOnAfterwards)
{
    Processor().StartTurn();
    const uint32_t uClock = Processor().GetTurnClock();
    Current().ChangeState(kGrubState_Dying);
    EXPECT_FALSE(ai->ConsumeStep());
    InGameTime::Pause();
    for (int n = 0; n < 3; ++n) EXPECT_EQ(ai->LogicalUpdate(0), 33u);
    EXPECT_EQ(Stack().GetCount(), 5);
    EXPECT_EQ(Processor().GetTurnClock(), uClock);
    EXPECT_EQ(ai->GetStepCount(), 1u);
    InGameTime::Resume();
    ai->LogicalUpdate(0);
    EXPECT_TRUE(Stack().IsEmpty());
    EXPECT_EQ(ai->GetStepCount(), 0u);
    InGameTime::Reset();
}

class AIScriptHookTest : public AIWorldTest
{
protected:
    void SetUp() override
    {
        AIWorldTest::SetUp();
        QelScript::SetGameScriptRegistration(&GetGameScriptRegistration());
        ASSERT_EQ(QelScript::Initialise(), S_OK);
        QelScript::ClearFailures();
    }
    void TearDown() override
    {
        QelScript::Shutdown();
        QelScript::SetGameScriptRegistration(nullptr);
        QelScript::ClearFailures();
        AIWorldTest::TearDown();
    }

    // Calls the native the store holds under the script name.
    static HRESULT Call(const char* pszName, const std::vector<Value>& arguments)
    {
        const Value* pNative = QelScript::GetStore()->Find(QelScript::HashName(pszName));
        EXPECT_NE(pNative, nullptr) << pszName;
        if (!pNative) return E_FAIL;
        QelScript::Stack stack;
        for (const Value& value : arguments) stack.Push(value);
        stack.BeginCall(static_cast<uint32_t>(arguments.size()));
        const HRESULT hr = pNative->AsMethod()(stack);
        stack.EndCall();
        return hr;
    }

    static std::vector<std::string> TakeFailures()
    {
        std::vector<std::string> texts = Failures();
        QelScript::ClearFailures();
        return texts;
    }
};

TEST_F(AIScriptHookTest, TheWeaponHookKnowsTheEquipmentNamesInAnyCaseAndKeepsNothing)
{
    const Value u0 = Value::FromUint(0);
    EXPECT_EQ(Call("SetAIGrubPreferredWeapon", {u0, u0, Value::FromText("bazooka")}), S_OK);
    EXPECT_EQ(Call("SetAIGrubPreferredWeapon", {Value::FromUint(9), Value::FromUint(77), Value::FromText("BAZOOKA")}),
              S_OK)
        << "the indices are read, not used";
    EXPECT_TRUE(TakeFailures().empty());

    EXPECT_EQ(Call("SetAIGrubPreferredWeapon", {u0, u0, Value::FromText("Catapult")}), E_FAIL);
    EXPECT_EQ(TakeFailures(), std::vector<std::string>{"AIMan::SetGrubPreferredWeapon : *** FAILURE ***\n\t...the "
                                                   "identifier 'Catapult' is not a valid equip name\n"});
    // A text that looks like a format is quoted as it stands.
    EXPECT_EQ(Call("SetAIGrubPreferredWeapon", {u0, u0, Value::FromText("%s%n")}), E_FAIL);
    EXPECT_EQ(TakeFailures(), std::vector<std::string>{"AIMan::SetGrubPreferredWeapon : *** FAILURE ***\n\t...the "
                                                   "identifier '%s%n' is not a valid equip name\n"});

    // A missing or mistyped argument answers the read's own failure.
    QelScript::Text text;
    uint32_t uValue = 0;
    EXPECT_EQ(Call("SetAIGrubPreferredWeapon", {u0, u0}), Value().GetText(text));
    EXPECT_EQ(Call("SetAIGrubPreferredWeapon", {Value::FromText("one"), u0, Value::FromText("Bazooka")}),
              Value::FromText("one").GetUint(uValue));
    EXPECT_EQ(ai->GetPreferredWeapon(), 0);
    TakeFailures();
}

TEST_F(AIScriptHookTest, TheTargetHookReadsItsFourIndicesAndTheThunksNeedTheService)
{
    const Value u1 = Value::FromUint(1);
    EXPECT_EQ(Call("SetAIGrubPreferredTarget", {u1, u1, u1, Value::FromUint(0xFFFFFFFFu)}), S_OK);
    uint32_t uValue = 0;
    const std::vector<Value> badFourth = {u1, u1, u1, Value::FromFloat(1.5f)};
    EXPECT_EQ(Call("SetAIGrubPreferredTarget", badFourth), Value::FromFloat(1.5f).GetUint(uValue));
    EXPECT_EQ(Call("SetAIGrubPreferredTarget", {u1, u1, u1}), Value().GetUint(uValue));
    EXPECT_EQ(ai->GetPreferredWeapon(), 0);
    TakeFailures();

    ai = nullptr;
    EXPECT_EQ(Call("SetAIGrubPreferredWeapon", {u1, u1, Value::FromText("Bazooka")}), E_FAIL);
    EXPECT_EQ(Call("SetAIGrubPreferredTarget", {u1, u1, u1, u1}), E_FAIL);
    EXPECT_EQ(TakeFailures(),
              (std::vector<std::string>{
                  "ScriptSetGrubPreferredWeaponHookThunk : *** FAILURE ***\n...there is no AIMan instance\n",
                  "ScriptSetGrubPreferredTargetHookThunk : *** FAILURE ***\n...there is no AIMan instance\n"}));
}

}  // namespace
}  // namespace AITest
