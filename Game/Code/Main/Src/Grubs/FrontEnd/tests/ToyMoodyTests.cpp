// Mood scripts: entering moods, drawing actions, the command words, parameters, pauses, the
// compares, targets and the variables.

#include "Grubs/FrontEnd/tests/ToyTestFixture.h"

#include "Grubs/FrontEnd/ToyMoody.h"

#include "QelScript/QelScript.h"

#include <cstdio>
#include <string>
#include <vector>

namespace ToyTest {
namespace {

using Strings = std::vector<std::string>;

// A test writes a mood called "Start" whose lines are the script under test, runs frames, and
// reads the outcome from variables the script created. A variable that was not created shows that
// its line did not run.
class ToyMoodyTest : public ToyFixture
{
protected:
    // One active moody toy "Ann" (and "Bob" when asked) in the moods given.
    void MakeMoods(const std::string& moods, const std::string& extraToys = "")
    {
        // Background "ALL" makes Ann active whichever group is selected. Make builds a fresh
        // manager each time, so variables from an earlier case in a loop are gone.
        Make(ToyEntry({.name = "Ann", .background = "ALL", .mood = "Start"}) + extraToys, moods);
        Toys().SelectToyGroup("Menu");
    }
    ToyMoody& Ann() const { return *Find<ToyMoody>("Ann"); }
    // "(none)" keeps a variable that does not exist apart from one that exists with an empty
    // value; the test of long parameters relies on that difference.
    std::string Variable(const char* pszName) const
    {
        const char* pszValue = Toys().FindVariable(pszName);
        return pszValue ? pszValue : "(none)";
    }
};

TEST_F(ToyMoodyTest, CommandWordsAreHashedInAnyCaseAndAnUnknownWordIsReportedAndSkipped)
{
    EXPECT_EQ(QelScript::HashName("PlayAnim"), 0x6278BD2Au);
    EXPECT_EQ(QelScript::HashName("PLAYANIM"), 0x6278BD2Au);
    // The unknown word stands between two good commands, so the variable Done shows that the
    // script went on past it in the same run.
    MakeMoods(MoodEntry({.name = "Start", .start = {"Do = \"PLAYANIM Wave\"", "Do = \"Dance now\"", "Do = \"createvar Done yes\""}}));
    Frame();
    EXPECT_STREQ(Dictionary::GetText(Ann().GetMoodyLive().m_LastAnim), "Wave");
    EXPECT_EQ(Variable("Done"), "yes");
    EXPECT_EQ(Conditions(), Strings{"Unknown Action"});
    // 0 differs from the 1 left by a mood's start: it means that the script waits until the toy is
    // ready and not until a time.
    EXPECT_EQ(Ann().GetMoodyLive().m_PauseUntil, 0u) << "an animation without a pause waits for the toy";
}

TEST_F(ToyMoodyTest, ParametersResolveToVariablesOrTheLinkedToyAndLongOnesAreCut)
{
    // One character over the longest parameter that is kept, 70.
    const std::string seventyOne(71, 'a');
    MakeMoods(MoodEntry({.name = "Start",
                         .start = {"Do = \"CreateVar Cut " + seventyOne + " more\"", "Do = \"CreateVar Copy Big\"",
                                   "Do = \"CreateVar Link LinkedGID\"", "Do = \"CreateVar Five 1 2 3 4\""}}),
              "");
    // Created after MakeMoods, which replaces the manager, and before Frame, which runs the script
    // that reads it.
    Toys().CreateVariable("Big", std::string(80, 'b').c_str());
    Frame();
    EXPECT_EQ(Variable("Cut"), "") << "the splitting ends at the long parameter";
    // The limit also applies to a value put in for a variable's name: 80 characters go in and 70
    // come out.
    EXPECT_EQ(Variable("Copy"), std::string(70, 'b'));
    EXPECT_EQ(Variable("Link"), "LinkedGID") << "Ann has no linked toy";
    // Of the four values after the name, CreateVar stores only the first.
    EXPECT_EQ(Variable("Five"), "1");
    EXPECT_EQ(Conditions(), Strings(2, "Too long, must be smaller"));
}

TEST_F(ToyMoodyTest, PausesHoldTheScriptForTheirTimeOnTheGameClock)
{
    const struct
    {
        const char* pszPause;
        // With two numbers the upper one is excluded, so "Pause 100 400" lasts at most 399. Equal
        // numbers give exactly that length, and a reversed pair is reported and uses the first
        // number. 0 in uTo marks the case that sets no pause.
        uint32_t uFrom, uTo;  // the pause's length lies in [uFrom, uTo]
        const char* pszReport;
    } cases[] = {
        {"Pause 500", 500, 500, nullptr},
        {"Pause 200 200", 200, 200, nullptr},
        {"Pause 100 400", 100, 399, nullptr},
        {"Pause 300 100", 300, 300, "Min number must be less than or equal to max number"},
        {"Pause", 0, 0, "NO Pause value given"},
    };
    for (const auto& c : cases) {
        MakeMoods(MoodEntry({.name = "Start", .start = {std::string("Do = \"") + c.pszPause + "\"", "Do = \"CreateVar Ran yes\""}}));
        Frame();
        // Frame moves the clock before it updates the toys, so the clock read afterwards is still
        // the time at which the script ran.
        const uint32_t uRanAt = taskMan->GetGameClock();
        ToyMoody& ann = Ann();
        const uint32_t uUntil = ann.GetMoodyLive().m_PauseUntil;
        if (c.uTo == 0) {
            EXPECT_EQ(uUntil, 1u) << c.pszPause << ": no pause, the start's time stays";
        } else {
            EXPECT_GE(uUntil, uRanAt + c.uFrom) << c.pszPause;
            EXPECT_LE(uUntil, uRanAt + c.uTo) << c.pszPause;
        }
        EXPECT_EQ(Conditions(), c.pszReport ? Strings{c.pszReport} : Strings{}) << c.pszPause;
        // Cleared for each case, because the reports live in the fixture and would otherwise add
        // up over the loop.
        reports.Clear();
    }

    // A pause of 500 at 10,000 runs nothing before 10,500.
    MakeMoods(MoodEntry({.name = "Start", .start = {"Do = \"Pause 500\""}, .actions = {{1, {"Do = \"CreateVar Next yes\""}}}}));
    // Frame adds 33 before the update, so starting 33 early makes the script run at exactly 10,000
    // and the pause end at 10,500.
    taskMan->SetTime(10000 - 33);
    Frame();
    EXPECT_EQ(Ann().GetMoodyLive().m_PauseUntil, 10500u);
    // The frames fall on 10,033, 10,066 and so on up to 10,495, all of them inside the pause. The
    // Frame after the loop lands on 10,528, the first one past its end, and there the only action
    // is drawn.
    while (taskMan->GetGameClock() + 33 < 10500) {
        Frame();
        EXPECT_EQ(Variable("Next"), "(none)") << taskMan->GetGameClock();
    }
    Frame();
    EXPECT_EQ(Variable("Next"), "yes");
}

TEST_F(ToyMoodyTest, AMoodWithoutStartLinesDrawsAnActionAtOnceByTheRunningWeights)
{
    // The weights 1, 0 and 3 add up to 4. A draw of 0 takes the first action and 1 to 3 take the
    // last; the middle one has no share and cannot be drawn.
    MakeMoods(MoodEntry({.name = "Start",
                         .start = {},
                         .actions = {{1, {"Do = \"CreateVar Drew first\""}},
                                     {0, {"Do = \"CreateVar Drew never\""}},
                                     {3, {"Do = \"CreateVar Drew second\""}}}}));
    for (int i = 0; i < 8; ++i) {
        // A copy of the stream taken before the frame lets the test repeat the draw. This works
        // only while choosing the action is the first use of the logical stream in that frame, so
        // another random draw ahead of it would break the test.
        const RandomGenerator before = taskManager->GetLogicalRandomState();
        Frame();
        RandomGenerator stream = before;
        const uint32_t r = stream.Next() % 4;
        EXPECT_EQ(Variable("Drew"), r < 1 ? "first" : "second") << i;
    }
    EXPECT_TRUE(Conditions().empty());
}

TEST_F(ToyMoodyTest, ComparesAreNumericUnlessASideIsTextAndExitEndsTheRun)
{
    const struct
    {
        const char* pszLine;
        bool bExits;
    } cases[] = {
        {"ExitIfTrue 3 < 10", true},     {"ExitIfTrue 3 > 10", false},     {"ExitIfFalse 3 > 10", true},
        {"ExitIfTrue abc < abd", true},  {"ExitIfTrue 10 < 9", false},     {"ExitIfTrue 0 < word", true},
        {"ExitIfTrue 0 == 0.0", true},   {"ExitIfTrue 2 != 2", false},     {"ExitIfTrue 5 >= 5", true},
        {"ExitIfTrue Score <= 7", true},  // a variable's value
        {"ExitIfTrue 1 ~ 2", false},     {"Exit", true},
    };
    for (const auto& c : cases) {
        MakeMoods(MoodEntry({.name = "Start",
                             .start = {"Do = \"CreateVar Score 7\"", std::string("Do = \"") + c.pszLine + "\"",
                                       "Do = \"CreateVar After yes\""}}));
        Frame();
        // The variable After is created on the line behind the compare, so it is missing exactly
        // when the compare ended the run.
        EXPECT_EQ(Variable("After"), c.bExits ? "(none)" : "yes") << c.pszLine;
    }
    // The reports are not cleared between cases, so this covers the whole table: only "~" is
    // reported, and its case goes on without exiting.
    EXPECT_EQ(Conditions(), Strings{"Unknown test condition"});
}

TEST_F(ToyMoodyTest, AFailedMoodCheckSkipsTheDoLinesAndRunsTheElseLinesUntilContinue)
{
    // Bob is in Calm, so the check for Happy fails. Do1 is skipped and Else1 runs; "Else =
    // Continue" then returns to normal running, where Else2 is skipped and Do2 runs.
    MakeMoods(MoodEntry({.name = "Start",
                         .start = {"Do = \"SetTarget Bob\"", "Do = \"TargetInMoodCheck Happy\"", "Do = \"CreateVar Do1 yes\"",
                                   "Else = \"CreateVar Else1 yes\"", "Else = Continue", "Else = \"CreateVar Else2 yes\"",
                                   "Do = \"CreateVar Do2 yes\""}}) +
                  MoodEntry({.name = "Calm", .start = {"Do = Exit"}}),
              ToyEntry({.name = "Bob", .background = "ALL", .mood = "Calm"}));
    Frame();
    EXPECT_EQ((Strings{Variable("Do1"), Variable("Else1"), Variable("Else2"), Variable("Do2")}),
              (Strings{"(none)", "yes", "(none)", "yes"}));
}

TEST_F(ToyMoodyTest, MoodsSetOnATargetNameTheSetterAsActivatorAndDefaultIsTheCurrentDefault)
{
    // Ann puts Bob into Wave and so becomes his activator. Bob targets her through ACTIVATOR, puts
    // her into Thanks, and goes to Rest. SetDefaultMood has to come before "SetMood DEFAULT",
    // which would otherwise lead back to Calm.
    MakeMoods(MoodEntry({.name = "Start", .start = {"Do = \"SetTarget Bob\"", "Do = \"SetTargetMood Wave\"", "Do = Exit"}}) +
                  MoodEntry({.name = "Wave", .start = {"Do = \"SetTarget ACTIVATOR\"", "Do = \"SetTargetMood Thanks\"",
                                                        "Do = \"SetDefaultMood Rest\"", "Do = \"SetMood DEFAULT\""}}) +
                  MoodEntry({.name = "Thanks", .start = {"Do = \"CreateVar Thanked yes\""}}) +
                  MoodEntry({.name = "Rest", .start = {"Do = \"CreateVar Rested yes\""}}) +
                  MoodEntry({.name = "Calm", .start = {"Do = Exit"}}),
              ToyEntry({.name = "Bob", .background = "ALL", .mood = "Calm"}));
    // Each toy's mood change has to be picked up by an update of that toy, so the chain is given
    // several frames.
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_STREQ(Find<ToyMoody>("Bob")->GetCurrentMood(), "Rest");
    EXPECT_STREQ(Find<ToyMoody>("Bob")->GetDefaultMood(), "Rest");
    EXPECT_EQ(Variable("Thanked"), "yes");
    EXPECT_EQ(Variable("Rested"), "yes");

    // A reactivation starts the definition's default mood again.
    Find<ToyMoody>("Bob")->Activate(true);
    Frame();
    EXPECT_STREQ(Find<ToyMoody>("Bob")->GetCurrentMood(), "Calm");
}

TEST_F(ToyMoodyTest, AnActivatorNameLongerThanAParameterIsCut)
{
    MakeMoods(MoodEntry({.name = "Start", .start = {"Do = Exit"}}) +
              MoodEntry({.name = "Greet", .start = {"Do = \"SetTarget ACTIVATOR\"", "Do = \"SetTargetMood Start\""}}));
    // This first frame lets Ann finish Start, so the next one runs only the mood set from outside.
    Frame();
    const std::string longName(90, 'n');
    EXPECT_EQ(Toys().SetToyMood("Ann", "Greet", longName.c_str()), S_OK);
    Frame();
    // This is the only report: setting a target that names no toy, and then a mood on it, adds
    // none.
    EXPECT_EQ(Conditions(), Strings{"Too long, must be smaller"}) << "the cut name names no toy";
}

TEST_F(ToyMoodyTest, TheRandomStreamIsReseededFromTheGameClock)
{
    MakeMoods(MoodEntry({.name = "Start", .start = {"Do = ResetRandomNumber", "Do = \"SetVar Roll 0 100\""}}));
    Frame();
    RandomGenerator stream;
    // The clock has not moved since the script ran, so this seed equals the one ResetRandomNumber
    // used. Roll must be the first number drawn after it.
    stream.Seed(taskMan->GetGameClock());
    char szExpected[32];
    // The text is compared exactly, so the expression and the "%f" format have to match those of
    // the command.
    std::snprintf(szExpected, sizeof szExpected, "%f", 0.0 + 100.0 * stream.NextFloat());
    EXPECT_EQ(Variable("Roll"), szExpected);
}

TEST_F(ToyMoodyTest, VariableCommandsWorkInTheFrontEndAndAreSkippedInAMatch)
{
    // Kept as a definition because the same script is read twice, first for the front end and then
    // for a match.
    const MoodDef mood{.name = "Start",
                       .start = {"Do = \"CreateVar Count 2\"", "Do = \"Calc Count *= 3.5\"", "Do = \"Calc Count -= 1\"",
                                 "Do = \"SetVar Name Ann\"", "Do = \"CreateVar 9lives\"", "Do = CreateVar",
                                 "Do = \"SetVar Range 5 1\"", "Do = \"Calc Missing += 1\"", "Do = \"ExitIfTrue Count > 5\"",
                                 "Do = \"CreateVar Reached yes\""}};
    MakeMoods(MoodEntry(mood));
    Frame();
    // 2 * 3.5 - 1 = 6. Calc writes its result with six decimals, while CreateVar keeps the text it
    // was given.
    EXPECT_EQ(Variable("Count"), "6.000000");
    EXPECT_EQ(Variable("Name"), "Ann");
    // Count is 6, which is over 5, so ExitIfTrue ends the run before the last line.
    EXPECT_EQ(Variable("Reached"), "(none)");
    // The reports follow the order of the script lines: 9lives, the bare CreateVar, the range from
    // 5 to 1, and Calc on Missing.
    EXPECT_EQ(Conditions(), (Strings{"Can't create vars that start with a dash or a number",
                                     "No Var has been created because no var name was supplied",
                                     "The first value param must be lower than the second", "No such variable"}));

    reports.Clear();
    // A match needs its own kind of toy: table GameToy, with the background that is given to the
    // manager and selected below.
    Make(ToyEntry({.name = "Ann", .background = "Orchard", .table = "GameToy", .mood = "Start"}), MoodEntry(mood),
         GrubsTest::ToyScope::kMatch, "Orchard");
    Toys().SelectToyGroup("Orchard");
    Frame();
    // The same lines gave four reports in the front end, so their absence shows that the variable
    // commands were passed over before their parameters were checked.
    EXPECT_TRUE(Conditions().empty()) << "nothing reported, nothing done";
    EXPECT_STREQ(Find<ToyMoody>("Ann")->GetCurrentMood(), "Start");
}

TEST_F(ToyMoodyTest, TargetCommandsWalkTheTargetsToys)
{
    // "Pair" is a tag carried by Bob and Cy, so a target command acts on both. The later
    // "SetTarget Ann" makes Ann her own target, which lets ExitIfTargetNotMe pass.
    MakeMoods(MoodEntry({.name = "Start",
                         .start = {"Do = \"SetTarget Pair\"", "Do = DeactivateTarget", "Do = \"CreateVar Step1 yes\"",
                                   "Do = ActivateTarget", "Do = \"SetTarget Ann\"", "Do = ExitIfTargetNotMe",
                                   "Do = \"SetTarget Bob\"", "Do = ContinueIfTargetMoved", "Do = \"CreateVar Step2 yes\""}}) +
                  MoodEntry({.name = "Calm", .start = {"Do = Exit"}}),
              ToyEntry({.name = "Bob", .background = "ALL", .tag = "Pair", .mood = "Calm"}) +
                  ToyEntry({.name = "Cy", .background = "Away", .tag = "Pair", .mood = "Calm"}));
    // Cy's background is "Away", so selecting "Menu" left it inactive, and its activation below
    // can only come from the script.
    EXPECT_FALSE(Find("Cy")->IsToyActive());
    Frame();
    EXPECT_TRUE(Find("Bob")->IsToyActive());
    EXPECT_TRUE(Find("Cy")->IsToyActive()) << "activation reaches inactive toys";
    EXPECT_EQ(Variable("Step1"), "yes");
    // ContinueIfTargetMoved ends the run when the target has not moved.
    EXPECT_EQ(Variable("Step2"), "(none)") << "Bob has not moved";
}

}  // namespace
}  // namespace ToyTest
