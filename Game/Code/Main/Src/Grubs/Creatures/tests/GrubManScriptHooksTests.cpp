// The creature hooks of level scripts, called through their thunks with frames as a script
// would build them.

#include "GrubTestSupport.h"

#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/tests/EffectsTestSupport.h"
#include "Grubs/Flow/BaseRoundStats.h"

#include "QelScript/Stack.h"
#include "QelScript/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using QelScript::Value;

// Two teams of two creatures, numbered by the team logic, under a started creature manager.
class GrubHookTest : public GrubTest::GrubWorldTest
{
protected:
    void SetUp() override
    {
        GrubWorldTest::SetUp();
        roundStats = new BaseRoundStats();
        // The counts and healths must be in place before the team logic starts, since it numbers
        // the creatures from them: two teams of two give four.
        MatchSpec::SetNumTeams(2);
        for (uint32_t t = 0; t < 2; ++t) {
            MatchSpec::SetNumGrubs(t, 2);
            MatchSpec::SetNumRoundTeamGrubs(0, t, 2);
            for (uint32_t u = 0; u < 2; ++u) MatchSpec::SetHealth(0, t, u, 100);
        }
        // Releasing the old team logic first keeps the two from overlapping; a direct assignment
        // would construct the new one while the old still lived.
        teams = nullptr;
        teams = new TeamLogic();
        teams->Start();
        for (int32_t n = 0; n < 16; ++n) SetClass(n, "Grub");
        GameOptions::GetTree()->MakePath("ClassPerkTurnTiming")->SetValue("start-turn");
        man = GrubMan::Create();
        man->Start();
        // Starting the manager without its data file reports a failed check; clearing it leaves
        // each test only its own reports.
        asserts.Clear();
        QelScript::ClearFailures();
    }

    void TearDown() override
    {
        // The manager is released before the statistics and the world it was started with.
        man = nullptr;
        roundStats = nullptr;
        QelScript::ClearFailures();
        GrubWorldTest::TearDown();
    }

    // Runs a thunk as a script call: the frame's values are pushed in order and become the
    // arguments. The whole frame is copied back afterwards, because a hook writes its result into
    // the last slot, such as frame[2] for the health hook.
    static HRESULT Call(QelScript::NativeThunk pfnThunk, std::vector<Value>& frame)
    {
        QelScript::Stack stack;
        for (const Value& value : frame) stack.Push(value);
        stack.BeginCall(static_cast<uint32_t>(frame.size()));
        const HRESULT hr = pfnThunk(stack);
        // Read back before EndCall, while the call's slots can still be addressed.
        for (uint32_t i = 0; i < frame.size(); ++i) frame[i] = stack.At(i);
        stack.EndCall();
        return hr;
    }

    // Returns the recorded failures and empties the list, so each check sees only those since the
    // last call. Some tests call it just to discard them.
    static std::vector<std::string> Failures()
    {
        std::vector<std::string> texts;
        for (uint32_t i = 0; i < QelScript::GetFailureCount(); ++i) texts.push_back(QelScript::GetFailure(i).CStr());
        QelScript::ClearFailures();
        return texts;
    }

    // Turns team and unit into the creature's number and looks that up in the manager. It needs a
    // live man and a pair inside the round, as the result is dereferenced unchecked.
    Grub& GrubAt(uint32_t uTeam, uint32_t uUnit)
    {
        return *man->GetGrubByIndex(static_cast<uint32_t>(teams->GetGrubId(static_cast<int32_t>(uTeam), static_cast<int32_t>(uUnit))));
    }

    QelPtr<GrubMan> man;
    QelPtr<BaseRoundStats> roundStats;
};

TEST_F(GrubHookTest, ACreatureIsNamedByTeamAndUnitInsideTheRound)
{
    // 42 differs from the starting 100, so reading it back shows that the right creature was
    // asked.
    GrubAt(1, 1).SetHealth(42);
    const struct
    {
        uint32_t uTeam, uUnit;
        // With two teams of two, 2 is the first index out of range for either.
        HRESULT hr;
    } cases[] = {{1, 1, S_OK}, {2, 1, E_FAIL}, {1, 2, E_FAIL}};
    for (const auto& c : cases) {
        std::vector<Value> frame = {Value::FromUint(c.uTeam), Value::FromUint(c.uUnit), Value::FromUint(0)};
        EXPECT_EQ(Call(&GrubMan::ScriptGetGrubHealthHookThunk, frame), c.hr) << c.uTeam << " " << c.uUnit;
        if (c.hr == S_OK) {
            uint32_t uHealth = 0;
            EXPECT_EQ(frame[2].GetUint(uHealth), S_OK);
            EXPECT_EQ(uHealth, 42u);
            EXPECT_TRUE(Failures().empty());
        } else {
            EXPECT_EQ(Failures(), std::vector<std::string>{"GrubMan::GetGrub : *** FAILURE ***\n\t...invalid team or unit index\n"});
        }
    }

    // The thunk is static and can still be called without a manager; it must then report a failure
    // of its own.
    man = nullptr;
    std::vector<Value> frame = {Value::FromUint(0), Value::FromUint(0), Value::FromUint(0)};
    EXPECT_EQ(Call(&GrubMan::ScriptSetGrubHealthHookThunk, frame), E_FAIL);
    EXPECT_EQ(Failures(), std::vector<std::string>{"ScriptSetGrubHealthHookThunk : *** FAILURE ***\n...there is no GrubMan instance\n"});
}

TEST_F(GrubHookTest, RectanglesAreOpenAndBadValuesFail)
{
    GrubAt(0, 1).GetAvatar().SetPosition({10.0f, 20.0f});
    const struct
    {
        // Left, top, right, bottom, with y growing upwards: the first case holds (10, 20) because
        // 0 < 10 < 20 and 10 < 20 < 30.
        float afRect[4];
        bool bInside;
    } cases[] = {
        {{0.0f, 30.0f, 20.0f, 10.0f}, true},
        {{10.0f, 30.0f, 20.0f, 10.0f}, false},  // on the left edge
        {{0.0f, 20.0f, 20.0f, 10.0f}, false},   // on the top edge
    };
    for (const auto& c : cases) {
        std::vector<Value> frame = {Value::FromUint(0), Value::FromUint(1)};
        for (float f : c.afRect) frame.push_back(Value::FromFloat(f));
        // The result slot starts with the wrong answer, so a hook that never wrote it would fail
        // the check.
        frame.push_back(Value::FromBool(!c.bInside));
        ASSERT_EQ(Call(&GrubMan::IsGrubInRectThunk, frame), S_OK);
        bool bResult = !c.bInside;
        // Slot 6 follows the two indices and the four edges.
        EXPECT_EQ(frame[6].GetBool(bResult), S_OK);
        EXPECT_EQ(bResult, c.bInside) << c.afRect[0] << " " << c.afRect[1];
    }

    // Every comparison with NaN is false, so without a check of its own it would pass for a
    // creature outside the rectangle.
    std::vector<Value> frame = {Value::FromUint(0), Value::FromUint(1), Value::FromFloat(std::nanf("")), Value::FromFloat(1.0f),
                                Value::FromFloat(1.0f), Value::FromFloat(0.0f), Value::FromBool(false)};
    EXPECT_EQ(Call(&GrubMan::IsGrubInRectThunk, frame), E_FAIL);
    EXPECT_EQ(Failures(), std::vector<std::string>{"GrubMan::IsGrubInRect : *** FAILURE ***\n\t...'top_left_x' is not a finite number\n"});
}

TEST_F(GrubHookTest, HealthIsSetOnlyOnLivingCreaturesAndWithinRange)
{
    GrubAt(0, 0).SetHealth(0);
    // The rows run in order on the same creatures: the last expects the 75 set by the first, as
    // 2147483648 does not fit a signed health and must change nothing.
    const struct
    {
        uint32_t uUnit;
        uint32_t uHealth;
        HRESULT hr;
        int32_t nAfter;
    } cases[] = {
        {1, 75, S_OK, 75},
        {0, 75, S_OK, 0},  // dead: left alone
        {1, static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) + 1u, E_FAIL, 75},
    };
    for (const auto& c : cases) {
        std::vector<Value> frame = {Value::FromUint(0), Value::FromUint(c.uUnit), Value::FromUint(c.uHealth)};
        EXPECT_EQ(Call(&GrubMan::ScriptSetGrubHealthHookThunk, frame), c.hr) << c.uHealth;
        EXPECT_EQ(GrubAt(0, c.uUnit).GetHealth(), c.nAfter) << c.uHealth;
    }
    Failures();
}

TEST_F(GrubHookTest, UnknownEquipmentAndFacingsFail)
{
    std::vector<Value> equip = {Value::FromText("NoSuchGadget")};
    EXPECT_EQ(Call(&GrubMan::ScriptForceEquipHookThunk, equip), E_FAIL);
    EXPECT_EQ(Failures(),
              std::vector<std::string>{"ScriptForceEquipHook : *** FAILURE ***\n\t...the identifier 'NoSuchGadget' is not a valid equipment name\n"});
    equip = {Value::FromText("Bazooka")};
    EXPECT_EQ(Call(&GrubMan::ScriptForceEquipHookThunk, equip), S_OK) << "no current creature: nothing to do";

    // Team, unit, facing, x, y, particles and the returned handle. 99 is no creature's number
    // here, so the handle check proves that the slot was written.
    std::vector<Value> show = {Value::FromUint(1),       Value::FromUint(0),         Value::FromText("right"),
                               Value::FromFloat(30.0f), Value::FromFloat(40.0f), Value::FromBool(false),
                               Value::FromUint(99)};
    ASSERT_EQ(Call(&GrubMan::ScriptShowGrubHookThunk, show), S_OK);
    EXPECT_EQ(GrubAt(1, 0).GetFacing(), 1) << "\"right\" is Right";
    uint32_t uHandle = 0;
    EXPECT_EQ(show[6].GetUint(uHandle), S_OK);
    EXPECT_EQ(uHandle, static_cast<uint32_t>(teams->GetGrubId(1, 0)));
    GrubsTest::CallLog().clear();
    {
        // The effect doubles live only in this block; the particle flag is off again before the
        // failing calls below.
        GrubsTest::EffectsScope fx({"TeleSwapperFireFX"});
        show[5] = Value::FromBool(true);
        ASSERT_EQ(Call(&GrubMan::ScriptShowGrubHookThunk, show), S_OK);
        EXPECT_EQ(fx.Made("TeleSwapperFireFX"), 1) << "shown with particles";
        show[5] = Value::FromBool(false);
    }
    show[2] = Value::FromText("up");
    EXPECT_TRUE(XFAILED(Call(&GrubMan::ScriptShowGrubHookThunk, show)));
    // "up" is replaced first, so that the infinite x in slot 3 is what this call is refused for.
    show[2] = Value::FromText("Left");
    show[3] = Value::FromFloat(std::numeric_limits<float>::infinity());
    EXPECT_EQ(Call(&GrubMan::ScriptShowGrubHookThunk, show), E_FAIL);
    Failures();
}

}  // namespace
