// The HUD's script hooks: their thunks without a manager, the speech bubble's checked arguments
// and the failure codes of the reads.

#include "Grubs/tests/GameScriptTestSupport.h"
#include "Grubs/tests/GrubsTestSupport.h"
#include "Grubs/tests/HudTestSupport.h"

#include "QelScript/QelScript.h"
#include "QelScript/Stack.h"
#include "QelScript/Text.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using QelScript::Value;

// Builds script call frames by hand and passes them to the hooks' thunks. The failure list lives
// outside the fixture, so it is emptied before and after each test to keep one test's reports out
// of the next.
class HudScriptHookTest : public GrubsTest::TaskTreeTest
{
protected:
    void SetUp() override
    {
        GrubsTest::TaskTreeTest::SetUp();
        QelScript::ClearFailures();
    }
    void TearDown() override
    {
        QelScript::ClearFailures();
        GrubsTest::TaskTreeTest::TearDown();
    }

    // The frame of a call: the arguments, then one slot for each result.
    QelScript::Stack& Frame(const std::vector<Value>& arguments, uint32_t nResults = 0)
    {
        // Each frame starts on a new stack, which then stays alive until the next call to Frame.
        // That lets a test read the result slots after Call has returned.
        stack = std::make_unique<QelScript::Stack>();
        for (const Value& value : arguments) stack->Push(value);
        for (uint32_t i = 0; i < nResults; ++i) stack->Push(Value());
        // The count covers arguments and results together: a speech bubble call with 9 arguments
        // and 1 result opens a frame of 10 slots.
        stack->BeginCall(static_cast<uint32_t>(arguments.size()) + nResults);
        return *stack;
    }
    // Ends the call whatever the thunk answered, so a failing hook leaves the stack in the same
    // state as one that succeeds.
    HRESULT Call(QelScript::NativeThunk pfnThunk, const std::vector<Value>& arguments, uint32_t nResults = 0)
    {
        const HRESULT hr = pfnThunk(Frame(arguments, nResults));
        stack->EndCall();
        return hr;
    }

    // The speech bubble's frame with the side and the width given, the flags left uninitialised.
    static std::vector<Value> Bubble(Value side, Value width)
    {
        // The order is x, y, text id, side, four flags and the width, nine values in all. Tests
        // that spoil one argument do it by index: 0 is x, and 4 to 7 are the flags.
        return {Value::FromFloat(10.0f), Value::FromFloat(20.0f), Value::FromText("Tutorial.Jump"), side,
                Value(),                 Value(),                 Value(),                          Value(),
                width};
    }

    // Reading the list also empties it, so each call returns just the reports made since the last
    // one. Some tests call it only to drop reports they expect.
    static std::vector<std::string> Failures()
    {
        std::vector<std::string> texts;
        for (uint32_t i = 0; i < QelScript::GetFailureCount(); ++i) texts.push_back(QelScript::GetFailure(i).CStr());
        QelScript::ClearFailures();
        return texts;
    }

    std::unique_ptr<QelScript::Stack> stack;
};

// Every thunk gets the same single text, although the hooks take different arguments. The missing
// manager must therefore be reported before any argument is read, or another failure would join
// the one expected.
TEST_F(HudScriptHookTest, WithoutAManagerEveryThunkReportsItAndFails)
{
    ASSERT_EQ(HudMan::GetInstance(), nullptr);
    const struct
    {
        const char* name;
        QelScript::NativeThunk pfnThunk;
    } thunks[] = {
        {"ScriptCommentaryHookThunk", &HudMan::ScriptCommentaryHookThunk},
        {"ScriptCommentaryExHookThunk", &HudMan::ScriptCommentaryExHookThunk},
        {"ScriptSubtitleHookThunk", &HudMan::ScriptSubtitleHookThunk},
        {"ScriptShowSpeechBubbleHookThunk", &HudMan::ScriptShowSpeechBubbleHookThunk},
        {"ScriptHideSpeechBubbleHookThunk", &HudMan::ScriptHideSpeechBubbleHookThunk},
        {"ScriptSetSpeechBubblePosHookThunk", &HudMan::ScriptSetSpeechBubblePosHookThunk},
    };
    for (const auto& thunk : thunks) {
        EXPECT_EQ(Call(thunk.pfnThunk, {Value::FromText("Commentary.Hello")}), E_FAIL) << thunk.name;
        EXPECT_EQ(Failures(), std::vector<std::string>{std::string(thunk.name) +
                                                       " : *** FAILURE ***\n...there is no HudMan instance\n"});
    }
}

// Bad sides and widths are replaced, not refused: the read still answers S_OK and reports nothing.
// An unknown, out of range or missing side becomes above, and a width that is missing, negative or
// not finite becomes 250.
TEST_F(HudScriptHookTest, TheSpeechBubblesSideWidthAndFlagsAreCheckedBeforeTheyReachTheElement)
{
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        Value side;
        Value width;
        int32_t nSide;
        float fWidth;
    } const cases[] = {
        {"Left", Value::FromText("Left"), Value::FromFloat(120.0f), HudSpeechBubbleRequest::kSide_Left, 120.0f},
        {"any case", Value::FromText("rIGHT"), Value::FromUint(300), HudSpeechBubbleRequest::kSide_Right, 300.0f},
        {"a number", Value::FromUint(1), Value(), HudSpeechBubbleRequest::kSide_Below, 250.0f},
        {"unknown side", Value::FromText("Behind"), Value::FromFloat(-5.0f), HudSpeechBubbleRequest::kSide_Above, 250.0f},
        {"side 7", Value::FromUint(7), Value::FromFloat(fNaN), HudSpeechBubbleRequest::kSide_Above, 250.0f},
        {"no side", Value(), Value::FromFloat(std::numeric_limits<float>::infinity()), HudSpeechBubbleRequest::kSide_Above,
         250.0f},
    };
    // For example "rIGHT" with the whole number 300 gives the right side and 300.0, as case is
    // ignored and integers are accepted. Side 7 with a NaN width gives above and 250.
    for (const Case& c : cases) {
        QelScript::Stack& frame = Frame(Bubble(c.side, c.width), 1);
        uint32_t uNames = 0;
        const uint32_t* pNames = HudMan::GetSpeechBubbleFrame(uNames);
        // The read is called here without its thunk, so the test has to attach the frame's
        // argument names itself. They are detached again before the call ends.
        frame.AttachNames(pNames, uNames);
        QelScript::Text textId;
        HudSpeechBubbleRequest request;
        EXPECT_EQ(HudMan::ReadSpeechBubbleRequest(frame, textId, request), S_OK) << c.what;
        frame.DetachNames();
        stack->EndCall();
        EXPECT_EQ(request.m_nSide, c.nSide) << c.what;
        EXPECT_EQ(request.m_fMaximumWidth, c.fWidth) << c.what;
        EXPECT_STREQ(textId.CStr(), "Tutorial.Jump");
        EXPECT_EQ(request.m_Position.x, 10.0f);
        EXPECT_EQ(request.m_Position.y, 20.0f);
        // The four flags were pushed without a value, so these are the request's own defaults:
        // keep on screen and stem are on, screen coordinates and tutorial are off.
        EXPECT_TRUE(request.m_bKeepOnScreen && request.m_bShowStem) << "the defaults";
        EXPECT_FALSE(request.m_bScreenCoords || request.m_bTutorial) << "the defaults";
        EXPECT_TRUE(Failures().empty()) << c.what;
    }
}

// Separates two outcomes a script sees differently: an argument of the wrong kind fails the call,
// while a bubble that cannot be shown is a successful call whose id is -1.
TEST_F(HudScriptHookTest, AReadThatFailsIsTheHooksAnswerAndAShownBubbleWithoutItsElementIsMinusOne)
{
    GrubsTest::HudScope hud;
    // "x" is a text: its read's failure is the answer, and nothing is written into "id".
    std::vector<Value> args = Bubble(Value::FromText("Left"), Value());
    args[0] = Value::FromText("left");
    EXPECT_EQ(Call(&HudMan::ScriptShowSpeechBubbleHookThunk, args, 1), E_FAIL);
    // The top slot is the result "id". It still has no value, so a script cannot take a failed
    // call's result for a real id.
    EXPECT_EQ(stack->GetSlots()[stack->GetTop() - 1].GetKind(), QelScript::ValueKind::None);
    Failures();
    // A flag of the wrong kind fails too.
    args = Bubble(Value::FromText("Left"), Value());
    // Index 5 is the second flag. A flag may be left without a value, but a number in its place is
    // not converted to a bool.
    args[5] = Value::FromFloat(1.0f);
    EXPECT_EQ(Call(&HudMan::ScriptShowSpeechBubbleHookThunk, args, 1), E_FAIL);
    Failures();

    EXPECT_EQ(Call(&HudMan::ScriptShowSpeechBubbleHookThunk, Bubble(Value::FromText("Left"), Value()), 1), S_OK);
    // Starts at 0, which would be a valid bubble id, so the -1 below must have been read from the
    // result slot.
    int32_t nId = 0;
    EXPECT_EQ(stack->GetSlots()[stack->GetTop() - 1].GetSint(nId), S_OK);
    EXPECT_EQ(nId, -1);
    // A script may hand the -1 it was given straight back to the hide hook; the call still
    // succeeds.
    EXPECT_EQ(Call(&HudMan::ScriptHideSpeechBubbleHookThunk, {Value::FromSint(-1)}), S_OK);
    EXPECT_EQ(Call(&HudMan::ScriptSetSpeechBubblePosHookThunk, {Value::FromUint(2), Value::FromFloat(1.0f), Value::FromFloat(2.0f)}),
              S_OK);
    EXPECT_EQ(Call(&HudMan::ScriptCommentaryHookThunk, {Value::FromText("Commentary.Hello")}), S_OK);
    EXPECT_EQ(Call(&HudMan::ScriptSubtitleHookThunk, {Value::FromText("Subtitle.Hello")}), S_OK);
    // A display time that is negative or not a number takes the element's default.
    for (const Value& time : {Value::FromUint(1500), Value::FromSint(-20), Value::FromFloat(std::numeric_limits<float>::quiet_NaN()),
                              Value::FromFloat(1e20f)})
        EXPECT_EQ(Call(&HudMan::ScriptCommentaryExHookThunk, {Value::FromText("Commentary.Hello"), time}), S_OK);
    // A number that cannot be used as a time is tolerated, but a bool is the wrong kind of value
    // and fails the call.
    EXPECT_EQ(Call(&HudMan::ScriptCommentaryExHookThunk, {Value::FromText("Commentary.Hello"), Value::FromBool(true)}), E_FAIL);
    Failures();
    EXPECT_EQ(Call(&HudMan::ScriptCommentaryHookThunk, {Value::FromUint(3)}), E_FAIL) << "a message must be a text";
    Failures();
    EXPECT_TRUE(GrubsTest::HudElementLog().empty()) << "no hook touches an element's switches";
}

// Scripts call the hooks by these names, so a changed name or a swapped thunk breaks existing
// scripts without any compile error. Each name is its thunk's without "Script" and "HookThunk".
TEST_F(HudScriptHookTest, TheRuntimesStartEntersTheSixHooksUnderTheirScriptNames)
{
    GrubsTest::ExpectGameScriptNatives({
        {"Commentary", &HudMan::ScriptCommentaryHookThunk},
        {"CommentaryEx", &HudMan::ScriptCommentaryExHookThunk},
        {"Subtitle", &HudMan::ScriptSubtitleHookThunk},
        {"ShowSpeechBubble", &HudMan::ScriptShowSpeechBubbleHookThunk},
        {"HideSpeechBubble", &HudMan::ScriptHideSpeechBubbleHookThunk},
        {"SetSpeechBubblePos", &HudMan::ScriptSetSpeechBubblePosHookThunk},
    });
    EXPECT_TRUE(Failures().empty());
}

}  // namespace
