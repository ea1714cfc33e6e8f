// The match script's reader and writer: what it accepts, what it refuses (with the line and the
// reason), and that the writer's text reads back as the same script.

#include "Match/MatchScriptReader.h"
#include "Match/MatchScriptWriter.h"

#include "Grubs/Match/EquipTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::string c_scriptHeader =
    "scheme DeathmatchBeginner\n"
    "seed 1234\n"
    "teams RustBuckets MudLarks\n"
    "grubs 4\n";

std::string ScriptWithTurns(size_t nTurns)
{
    std::string text = c_scriptHeader;
    for (size_t i = 0; i < nTurns; ++i) text += "turn MudLarks 2\n  skip\n";
    return text;
}

std::string ScriptWithStatements(size_t nStatements)
{
    std::string text = c_scriptHeader + "turn MudLarks 2\n";
    for (size_t i = 0; i < nStatements; ++i) text += "  jump\n";
    return text;
}

// One row of the refusal table: a text with a fault in it and the error the reader must report for
// it.
struct RefusedScript
{
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest demands of parameter names.
    const char* name;
    // A std::string rather than a C string, so that a row can carry a NUL byte in the middle of
    // its text by giving the length explicitly.
    std::string text;
    uint32_t line;
    // Compared as a whole, so rewording a message in the reader means changing its rows here too.
    std::string reason;
};

// Carries no fixture state; it only ties the row type to the test below and to the table that
// supplies the rows.
class MatchScriptRefusals : public testing::TestWithParam<RefusedScript>
{
};

// Runs once for each row. The checks are EXPECT rather than ASSERT, so a row with a wrong line
// still shows whether its reason and the caller's script came out right.
TEST_P(MatchScriptRefusals, GiveTheLineAndTheReason)
{
    MatchScript script;
    // A marker put in before the read. A refused text must leave the caller's script as it was,
    // even when the fault comes late, after a valid 'scheme' line has already been read.
    script.scheme = "Untouched";
    MatchScriptError error;
    EXPECT_FALSE(MatchScriptReader::Read(GetParam().text, script, error));
    EXPECT_EQ(error.line, GetParam().line);
    EXPECT_EQ(error.reason, GetParam().reason);
    EXPECT_EQ(script.scheme, "Untouched");
}

const std::string c_turn = c_scriptHeader + "turn RustBuckets 1\n";
const std::string c_menus = "menus\nseed 7\n";
const std::string c_menusMatch = c_menus + "teams Me Friend\ngrubs 2\nexpect ScreenMain\nturn Me 1\n  skip\n";
// The refusal of 'press' depends on where it stands. In the menus, and in a turn between 'pause'
// and 'resume', it takes these channels, so 'press return' is refused with this text. In a running
// turn it takes only return or tab, so 'press Select' is refused with the other text.
const std::string c_menuPresses =
    "'press' takes a channel of the front end: Select Cancel NavigateUp NavigateDown NavigateLeft NavigateRight "
    "NavigatePageUp NavigatePageDown ChangeTeam Ready Prior Next";

// Numeric rows mostly sit just outside a bound: 1.001 has the three decimals allowed but exceeds
// 1, 4294967296 is one more than 32 bits hold, and 301 passes is one too many. The 26-digit seed
// checks that a number too long for any integer type is refused instead of wrapping. In the NUL
// row the length 8 counts two spaces, four letters, the NUL and the line end; without it the text
// would stop at the NUL and read as a plain 'jump'. The long 'type' row has 40 + 1 + 30 = 71
// bytes, so the blank between the words counts towards the 64.
INSTANTIATE_TEST_SUITE_P(
    Hostile, MatchScriptRefusals,
    testing::Values(
        RefusedScript{"AimOutOfRange", c_turn + "  aim 400\n", 6, "'aim' takes degrees from -90 to 90"},
        RefusedScript{"PowerOutOfRange", c_turn + "  power 2\n", 6, "'power' takes a charge from 0 to 1 (at most three decimals)"},
        RefusedScript{"PowerTooPrecise", c_turn + "  power 0.1234\n", 6, "'power' takes a charge from 0 to 1 (at most three decimals)"},
        RefusedScript{"PowerJustAboveOne", c_turn + "  power 1.001\n", 6, "'power' takes a charge from 0 to 1 (at most three decimals)"},
        RefusedScript{"TooManyGrubs", "scheme A\nseed 1\nteams A B\ngrubs 9\n", 4, "'grubs' takes 1 to 8 creatures per team"},
        RefusedScript{"UnknownEquipment", c_turn + "  gadget NoSuchThing\n", 6, "unknown equipment 'NoSuchThing'"},
        RefusedScript{"GapInTheEquipmentTable", c_turn + "  gadget PADDING1\n", 6, "unknown equipment 'PADDING1'"},
        RefusedScript{"UnknownWord", c_turn + "  hop\n", 6, "unknown statement 'hop'"},
        RefusedScript{"TargetWithOneCoordinate", c_turn + "  target 40\n", 6, "'target' takes a world point, x and y from 0 to 100000"},
        RefusedScript{"TargetOutOfRange", c_turn + "  target 40 100001\n", 6,
                      "'target' takes a world point, x and y from 0 to 100000"},
        RefusedScript{"PressUnknownKey", c_turn + "  press space\n", 6, "'press' takes return or tab"},
        RefusedScript{"HoldSideways", c_turn + "  hold back 3\n", 6, "'hold' takes left, right, up or down and 1 to 300 passes"},
        RefusedScript{"HoldTooLong", c_turn + "  hold up 301\n", 6, "'hold' takes left, right, up or down and 1 to 300 passes"},
        RefusedScript{"WalkUp", c_turn + "  walk up 3\n", 6, "'walk' takes left or right and 1 to 300 passes"},
        RefusedScript{"LongLine", c_turn + "# " + std::string(298, 'x') + "\n", 6, "the line is longer than 256 bytes"},
        RefusedScript{"NulByte", c_turn + std::string("  jump\0\n", 8), 6, "the line holds a NUL byte"},
        RefusedScript{"NotUtf8", c_turn + "# caf\xE9\n", 6, "the line is not UTF-8"},
        RefusedScript{"OverlongUtf8", c_turn + "# \xC0\xAF\n", 6, "the line is not UTF-8"},
        RefusedScript{"ControlCharacter", c_turn + "  jump\x1B\n", 6, "the line holds a control character"},
        RefusedScript{"TooManyTurns", ScriptWithTurns(10001), 4 + 2 * 10000 + 1, "more than 10000 turns"},
        RefusedScript{"TooManyStatements", ScriptWithStatements(65), 5 + 65, "more than 64 statements in a turn"},
        RefusedScript{"EmptyFile", "", 1, "the script has no 'scheme'"},
        RefusedScript{"NoTurn", c_scriptHeader, 5, "the script has no turn"},
        RefusedScript{"TurnBeforeGrubs", "scheme A\nseed 1\nteams A B\nturn A 1\n", 4, "the script has no 'grubs'"},
        RefusedScript{"SeedOverflow", "scheme A\nseed 4294967296\n", 2, "'seed' takes a number from 0 to 4294967295"},
        RefusedScript{"SeedOfManyDigits", "scheme A\nseed 99999999999999999999999999\n", 2, "'seed' takes a number from 0 to 4294967295"},
        RefusedScript{"NegativeWalk", c_turn + "  walk left -3\n", 6, "'walk' takes left or right and 1 to 300 passes"},
        RefusedScript{"BareMinus", c_turn + "  aim -\n", 6, "'aim' takes degrees from -90 to 90"},
        RefusedScript{"HeaderTwice", "scheme A\nscheme B\n", 2, "'scheme' given twice"},
        RefusedScript{"HeaderAfterTurn", c_turn + "seed 3\n", 6, "'seed' after the first turn"},
        RefusedScript{"StatementOutsideTurn", c_scriptHeader + "fire\n", 5, "'fire' outside a turn"},
        RefusedScript{"TeamNotPlaying", c_scriptHeader + "turn Pirates 1\n", 5, "the team 'Pirates' is not in 'teams'"},
        RefusedScript{"GrubBeyondTeam", c_scriptHeader + "turn MudLarks 5\n", 5, "'turn' takes a creature from 1 to 4"},
        RefusedScript{"NameNotAscii", "scheme Caf\xC3\xA9\n", 1, "the scheme 'Caf\xC3\xA9' is not ASCII letters and digits"},
        RefusedScript{"StatementAfterWait", c_turn + "  wait\n  fire\n", 7, "'fire' after the turn has been left to end"},
        RefusedScript{"SkipAfterAction", c_turn + "  jump\n  skip\n", 7, "'skip' is a turn's only statement"},
        RefusedScript{"OneTeamTwice", "scheme A\nseed 1\nteams A A\n", 3, "'teams' names one team twice"},
        RefusedScript{"ComputerBeforeTeams", "scheme A\nseed 1\ncomputer A Devourer\n", 3, "'computer' before 'teams'"},
        RefusedScript{"ComputerNotPlaying", "scheme A\nseed 1\nteams A B\ncomputer C Devourer\n", 4,
                      "the team 'C' is not in 'teams'"},
        RefusedScript{"ComputerLevelNotAscii", "scheme A\nseed 1\nteams A B\ncomputer A Dev-ourer\n", 4,
                      "the level 'Dev-ourer' is not ASCII letters and digits"},
        RefusedScript{"ComputerTurnPresses", c_scriptHeader + "computer MudLarks Devourer\nturn MudLarks 1\n  jump\n", 7,
                      "a turn of a computer's team takes only 'think'"},
        RefusedScript{"ComputerTurnSkips", c_scriptHeader + "computer MudLarks Devourer\nturn MudLarks 1\n  skip\n", 7,
                      "a turn of a computer's team takes only 'think'"},
        RefusedScript{"ComputerThinksTwice", c_scriptHeader + "computer MudLarks Devourer\nturn MudLarks 1\n  think\n  think\n", 8,
                      "'think' is a turn's only statement"},
        RefusedScript{"ComputerTurnEmpty", c_scriptHeader + "computer MudLarks Devourer\nturn MudLarks 1\nturn RustBuckets 1\n", 6,
                      "a turn of a computer's team takes 'think'"},
        RefusedScript{"PersonThinks", c_turn + "  think\n", 6, "'think' in a turn of a person's team"},
        RefusedScript{"ComputerUnknownLevel", "scheme A\nseed 1\nteams A B\ncomputer A Normal\n", 4,
                      "'computer' takes a level of Hatchling, Crawler, Burrower, Tunneller or Devourer"},
        RefusedScript{"ComputerTeamTwice", "scheme A\nseed 1\nteams A B\ncomputer A Devourer\ncomputer A Crawler\n", 5,
                      "the computer is given the team 'A' twice"},
        RefusedScript{"ComputerWithoutTurns", c_scriptHeader + "computer MudLarks Devourer\nturn RustBuckets 1\n", 0,
                      "the computer's team 'MudLarks' has no turn"},
        RefusedScript{"FileTooLarge", std::string(MatchScriptReader::kMaxFileBytes + 1, '\n'), 0, "the file is larger than 1 MiB"},
        RefusedScript{"MenusNotFirst", "seed 7\nmenus\n", 2, "'menus' is the script's first statement"},
        RefusedScript{"MenusWithWords", "menus now\n", 1, "'menus' takes nothing"},
        RefusedScript{"MenusWithoutSeed", "menus\nexpect ScreenTitle\n", 3, "the script has no 'seed'"},
        RefusedScript{"IntroOutsideMenus", c_scriptHeader + "intro\n", 5, "'intro' outside a menus script"},
        RefusedScript{"IntroTwice", c_menus + "intro\nintro\n", 4, "'intro' given twice"},
        RefusedScript{"IntroAfterTheWalk", c_menus + "expect ScreenTitle\nintro\n", 4, "'intro' after the walk has begun"},
        RefusedScript{"IntroWithWords", c_menus + "intro now\n", 3, "'intro' takes nothing"},
        RefusedScript{"MenusWithScheme", "menus\nscheme DeathmatchBeginner\n", 2,
                      "'scheme' in a menus script: the versus set-up chooses it"},
        RefusedScript{"MenusWithRoundTime", "menus\nround-minutes 3\n", 2,
                      "'round-minutes' in a menus script: the versus set-up chooses it"},
        RefusedScript{"MenusWithCrates", "menus\ncrates-per-turn 1\n", 2,
                      "'crates-per-turn' in a menus script: the versus set-up chooses it"},
        RefusedScript{"TooManyCrates", c_scriptHeader + "crates-per-turn 4\n", 5, "'crates-per-turn' takes 0 to 3 crates"},
        RefusedScript{"CratesTwice", c_scriptHeader + "crates-per-turn 0\ncrates-per-turn 1\n", 6,
                      "'crates-per-turn' given twice"},
        RefusedScript{"ExpectOutsideMenus", c_turn + "  expect ScreenMain\n", 6, "'expect' outside a menus script"},
        RefusedScript{"ExpectWithoutScreen", c_menus + "expect\n", 3, "'expect' takes a screen name and, optionally, a text key it shows"},
        RefusedScript{"ExpectWithTwoTexts", c_menus + "expect StandardDialog1 Gui.Common.Yes Gui.Common.No\n", 3,
                      "'expect' takes a screen name and, optionally, a text key it shows"},
        RefusedScript{"ExpectOddName", c_menus + "expect Screen.Main\n", 3, "the screen 'Screen.Main' is not ASCII letters and digits"},
        RefusedScript{"ExpectLongName", c_menus + "expect " + std::string(65, 'S') + "\n", 3,
                      "the name or text is longer than 64 bytes"},
        RefusedScript{"ChooseOddItem", c_menus + "choose Start/Now\n", 3,
                      "the item 'Start/Now' is not ASCII letters, digits, '.' and '_'"},
        RefusedScript{"ExpectOddText", c_menus + "expect StandardDialog1 Gui/Yes\n", 3,
                      "the item 'Gui/Yes' is not ASCII letters, digits, '.' and '_'"},
        RefusedScript{"ChooseTwoItems", c_menus + "choose Start Back\n", 3, "'choose' takes an item name or a text key"},
        RefusedScript{"TypeNothing", c_menus + "type\n", 3, "'type' takes a text"},
        RefusedScript{"TypePunctuation", c_menus + "type Mud-Larks\n", 3, "the text 'Mud-Larks' is not ASCII letters and digits"},
        RefusedScript{"TypeTooLong", c_menus + "type " + std::string(40, 'a') + " " + std::string(30, 'b') + "\n", 3,
                      "the name or text is longer than 64 bytes"},
        RefusedScript{"PressUnknownChannel", c_menus + "press Fire\n", 3, c_menuPresses},
        RefusedScript{"PressAKeyInTheMenus", c_menus + "press return\n", 3, c_menuPresses},
        RefusedScript{"PressAChannelInATurn", c_menusMatch + "turn Friend 1\n  press Select\n", 9, "'press' takes return or tab"},
        RefusedScript{"MenusWaitForever", c_menus + "wait\n", 3, "'wait' in the menus takes 1 to 3000 passes"},
        RefusedScript{"CloseOutsideMenus", c_turn + "  close\n", 6, "'close' outside a menus script"},
        RefusedScript{"CloseWithWords", c_menus + "close now\n", 3, "'close' takes nothing"},
        RefusedScript{"StatementAfterClose", c_menus + "close\nexpect ScreenMain\n", 4, "'expect' after 'close'"},
        RefusedScript{"TurnAfterClose", c_menus + "teams Me Friend\ngrubs 2\nclose\nturn Me 1\n", 6, "'turn' after 'close'"},
        RefusedScript{"TurnStatementInTheMenus", c_menus + "jump\n", 3, "'jump' outside a turn"},
        RefusedScript{"TurnStatementAfterTheMenusResumed", c_menusMatch + "choose Back\n  fire\n", 9, "'fire' in the menus"},
        // A turn walks the match's pause menu between 'pause' and 'resume', in a walk from the menus.
        RefusedScript{"PauseOutsideMenus", c_turn + "  pause\n", 6, "'pause' outside a menus script"},
        RefusedScript{"PauseWithWords", c_menusMatch + "turn Friend 1\n  pause now\n", 9, "'pause' takes nothing"},
        RefusedScript{"PauseInAComputersTurn", c_menus + "teams Me Friend\ncomputer Friend Burrower\ngrubs 2\nturn Friend 1\n  pause\n",
                      7, "a turn of a computer's team takes only 'think'"},
        RefusedScript{"ResumeWithoutPause", c_menusMatch + "turn Friend 1\n  resume\n", 9, "'resume' without 'pause'"},
        RefusedScript{"TurnStatementWhilePaused", c_menusMatch + "turn Friend 1\n  pause\n  fire\n", 10,
                      "'fire' while the match is paused: 'resume' first"},
        RefusedScript{"KeyWhilePaused", c_menusMatch + "turn Friend 1\n  pause\n  press return\n", 10, c_menuPresses},
        RefusedScript{"CloseWhilePaused", c_menusMatch + "turn Friend 1\n  pause\n  close\n", 10,
                      "'close' while the match is paused: 'resume' first"},
        RefusedScript{"TurnWhilePaused", c_menusMatch + "turn Friend 1\n  pause\nturn Me 1\n", 10,
                      "'turn' while the match is paused: 'resume' first"},
        RefusedScript{"EndWhilePaused", c_menusMatch + "turn Friend 1\n  pause\n  expect ScreenPause\n", 11,
                      "the script ends while the match is paused: 'resume' first"},
        RefusedScript{"MenusTurnWithoutTeams", c_menus + "expect ScreenMain\nturn Me 1\n", 4, "the script has no 'teams'"},
        RefusedScript{"MenusComputerWithoutTurn", c_menus + "teams Me Friend\ncomputer Friend Burrower\n", 0,
                      "the computer's team 'Friend' has no turn"},
        RefusedScript{"TooManyMenuStatements", c_menus + [] {
                          std::string text;
                          for (size_t i = 0; i <= MatchScriptReader::kMaxMenuStatements; ++i) text += "wait 1\n";
                          return text;
                      }(),
                      3 + static_cast<uint32_t>(MatchScriptReader::kMaxMenuStatements), "more than 1000 statements in the menus"}),
    [](const testing::TestParamInfo<RefusedScript>& info) { return std::string(info.param.name); });

// Puts the accepted forms and the ends of their ranges into one script, the counterpart of the
// rows that step just outside them.
TEST(MatchScriptReader, ReadsEveryStatementAndItsBounds)
{
    // The layout is uneven on purpose: carriage returns before some line ends, a comment on its
    // own line and one behind a statement, a tab indent, a blank line, and no line end after the
    // last word. None of it may reach the values, yet comment and blank lines still count in the
    // line numbers.
    const std::string text = "# a comment line\r\n"
                             "scheme DeathmatchBeginner   # trailing comment\r\n"
                             "seed 4294967295\n"
                             "\tteams RustBuckets MudLarks\n"
                             "computer MudLarks Devourer\n"
                             "grubs 8\n"
                             "round-minutes 0\n"
                             "crates-per-turn 3\n"
                             "\n"
                             "turn RustBuckets 8\n"
                             "  gadget Bazooka\n"
                             "  walk right 300\n"
                             "  walk left 1\n"
                             "  aim -90\n"
                             "  aim 90\n"
                             "  power 0.6\n"
                             "  power 1\n"
                             "  power 0.001\n"
                             "  face left\n"
                             "  jump\n"
                             "  fuse 5\n"
                             "  fire\n"
                             "  target 0 100000\n"
                             "  press return\n"
                             "  press tab\n"
                             "  hold up 300\n"
                             "  hold down 1\n"
                             "  wait 3000\n"
                             "  wait\n"
                             "turn MudLarks 1\n"
                             "  think\n"
                             "turn MudLarks 2\n"
                             "  think";  // no line end
    MatchScript script;
    MatchScriptError error;
    // ASSERT, because the comparisons below mean nothing if the read failed; the message then
    // gives the reader's own line and reason.
    ASSERT_TRUE(MatchScriptReader::Read(text, script, error)) << error.line << ": " << error.reason;

    MatchScript expected;
    expected.scheme = "DeathmatchBeginner";
    expected.seed = 4294967295u;
    expected.teams = {"RustBuckets", "MudLarks"};
    expected.computers = {MatchComputer{"MudLarks", "Devourer"}};
    expected.grubs = 8;
    expected.roundMinutes = 0;
    expected.cratesPerTurn = 3;
    using A = MatchAction;
    using S = MatchSide;
    // A power is held as whole thousandths, so 0.6 becomes 600, 1 becomes 1000 and 0.001 becomes
    // 1, and the comparison is exact with no rounding. A target puts x in the first number and y
    // in the second. A bare 'wait' is held as 0, distinct from the counted 'wait 3000'. Statements
    // that take no side carry S::Left as a filler, so the side has meaning only for 'walk', 'hold'
    // and 'face'.
    expected.turns = {
        {"RustBuckets", 8, 0,
         {{A::Gadget, S::Left, kEquip_Bazooka}, {A::Walk, S::Right, 300}, {A::Walk, S::Left, 1}, {A::Aim, S::Left, -90},
          {A::Aim, S::Left, 90}, {A::Power, S::Left, 600}, {A::Power, S::Left, 1000}, {A::Power, S::Left, 1},
          {A::Face, S::Left, 0}, {A::Jump, S::Left, 0}, {A::Fuse, S::Left, 5}, {A::Fire, S::Left, 0},
          {A::Target, S::Left, 0, 100000}, {A::Press, S::Left, 0}, {A::Press, S::Left, 1}, {A::Hold, S::Up, 300},
          {A::Hold, S::Down, 1}, {A::Wait, S::Left, 3000}, {A::Wait, S::Left, 0}},
         {}},
        {"MudLarks", 1, 0, {{A::Think, S::Left, 0}}, {}},
        {"MudLarks", 2, 0, {{A::Think, S::Left, 0}}, {}},
    };
    // Equality has to leave line numbers out: the expected statements carry none, while the ones
    // read do. That is why lines are checked separately below.
    EXPECT_EQ(script, expected);
    EXPECT_EQ(script.turns[0].line, 10u);
    EXPECT_EQ(script.turns[0].statements[3].line, 14u);

    // The text is not compared with the writer's output, since comments and layout are not kept in
    // the script. Reading that output again and comparing the values shows that nothing the script
    // does hold was lost, for instance a power of 1 thousandth.
    MatchScript reread;
    ASSERT_TRUE(MatchScriptReader::Read(MatchScriptWriter::Write(script), reread, error)) << error.reason;
    EXPECT_EQ(reread, script);
}

// A menus script: the front end's statements before the turns, the turns, and the statements from
// the first 'expect' after them; 'press' and 'wait' belong to the part they stand in.
TEST(MatchScriptReader, ReadsAMenusScriptInItsThreeParts)
{
    // The same words appear in different places to show how the reader assigns them. 'wait 5'
    // follows 'resume' and stays in the turn, while the 'expect' after it ends the turn. The
    // 'expect' between 'pause' and 'resume' does not end it, because the turn is then walking the
    // pause menu.
    const std::string text = "menus\n"
                             "intro\n"
                             "seed 4294967295\n"
                             "teams Me Friend\n"
                             "computer Friend Burrower\n"
                             "grubs 2\n"
                             "expect ScreenTitle\n"
                             "press Select\n"
                             "type Mud Larks 2\n"
                             "choose Gui.GameMode.DeathMatch\n"
                             "wait 3000\n"
                             "press NavigatePageDown\n"
                             "turn Me 2\n"
                             "  pause\n"
                             "  expect ScreenPauseOfflineMultiplayer\n"
                             "  press NavigateDown\n"
                             "  choose ResumeGame\n"
                             "  wait 2\n"
                             "  resume\n"
                             "  press return\n"
                             "  wait 5\n"
                             "expect ScreenMissionResults\n"
                             "choose Continue\n"
                             "turn Friend 1\n"
                             "  think\n"
                             "expect ScreenMissionResults Gui.Common.Continue\n"
                             "press Next\n"
                             "wait 1\n"
                             "close\n";
    MatchScript script;
    MatchScriptError error;
    ASSERT_TRUE(MatchScriptReader::Read(text, script, error)) << error.line << ": " << error.reason;

    MatchScript expected;
    expected.menus = true;
    expected.intro = true;
    expected.seed = 4294967295u;
    expected.teams = {"Me", "Friend"};
    expected.computers = {MatchComputer{"Friend", "Burrower"}};
    expected.grubs = 2;
    using A = MatchAction;
    using S = MatchSide;
    // Keys of a turn and channels of the menus share one enum and are stored in the statement's
    // first number, so the cast is the same for both. The previous test writes Return and Tab as
    // plain 0 and 1.
    const auto press = [](MatchPress key) { return static_cast<int32_t>(key); };
    // 'type' keeps the rest of its line as one text, blanks included, so 'Mud Larks 2' is a single
    // value and not three words.
    expected.menusBefore = {{A::Expect, S::Left, 0, 0, 0, "ScreenTitle"},
                            {A::Press, S::Left, press(MatchPress::Select)},
                            {A::Type, S::Left, 0, 0, 0, "Mud Larks 2"},
                            {A::Choose, S::Left, 0, 0, 0, "Gui.GameMode.DeathMatch"},
                            {A::Wait, S::Left, 3000},
                            {A::Press, S::Left, press(MatchPress::NavigatePageDown)}};
    // 'pause', the menu statements it opens and 'resume' stay in the turn's own list, in order
    // with the key press and the wait that follow. The last list of a turn holds the menu
    // statements leading up to it; it is empty for the first turn, whose walk is in the script's
    // menusBefore.
    expected.turns = {{"Me",
                       2,
                       0,
                       {{A::Pause, S::Left, 0},
                        {A::Expect, S::Left, 0, 0, 0, "ScreenPauseOfflineMultiplayer"},
                        {A::Press, S::Left, press(MatchPress::NavigateDown)},
                        {A::Choose, S::Left, 0, 0, 0, "ResumeGame"},
                        {A::Wait, S::Left, 2},
                        {A::Resume, S::Left, 0},
                        {A::Press, S::Left, press(MatchPress::Return)},
                        {A::Wait, S::Left, 5}},
                       {}},
                      // The statements between two turns walk the screens between their rounds.
                      {"Friend",
                       1,
                       0,
                       {{A::Think, S::Left, 0}},
                       {{A::Expect, S::Left, 0, 0, 0, "ScreenMissionResults"}, {A::Choose, S::Left, 0, 0, 0, "Continue"}}}};
    // Statements after the last turn have no later turn to belong to, so they go to the script
    // itself. The second text of an 'expect' is the key the screen must show, and it has its own
    // field after the screen name.
    expected.menusAfter = {{A::Expect, S::Left, 0, 0, 0, "ScreenMissionResults", "Gui.Common.Continue"},
                           {A::Press, S::Left, press(MatchPress::Next)},
                           {A::Wait, S::Left, 1},
                           {A::Close, S::Left, 0}};
    EXPECT_EQ(script, expected);
    EXPECT_EQ(script.turns[1].menusBefore[1].line, 23u);
    EXPECT_EQ(script.menusAfter[1].line, 27u);

    // The writer has to put each group of menu statements back in its place around the turns; a
    // group moved past a turn would read back into another list and fail the comparison.
    MatchScript reread;
    ASSERT_TRUE(MatchScriptReader::Read(MatchScriptWriter::Write(script), reread, error)) << error.reason;
    EXPECT_EQ(reread, script);

    // A walk that starts no match needs no teams, and prints back without them.
    ASSERT_TRUE(MatchScriptReader::Read("menus\nseed 1\nexpect ScreenTitle\n", script, error)) << error.reason;
    // The same script object held two turns from the read above, so this also shows that a
    // successful read replaces the old content instead of adding to it.
    EXPECT_TRUE(script.turns.empty());
    // Here the exact text is compared, because reading it again would not show whether needless
    // lines such as an empty 'teams' had been printed.
    EXPECT_EQ(MatchScriptWriter::Write(script), "menus\nseed 1\nexpect ScreenTitle\n");
}

// The limits are inclusive: 10000 turns and 64 statements pass here, while the table refuses 10001
// and 65. Together they pin each limit from both sides.
TEST(MatchScriptReader, TakesTheLargestScriptItsLimitsAllow)
{
    MatchScript script;
    MatchScriptError error;
    EXPECT_TRUE(MatchScriptReader::Read(ScriptWithTurns(MatchScriptReader::kMaxTurns), script, error)) << error.reason;
    // Counts the turns as well, so a reader that stopped early and still reported success would
    // fail.
    EXPECT_EQ(script.turns.size(), MatchScriptReader::kMaxTurns);
    EXPECT_TRUE(MatchScriptReader::Read(ScriptWithStatements(MatchScriptReader::kMaxStatementsPerTurn), script, error));
    // '# ' and 254 letters make exactly 256 bytes, so the line end is not counted in the length.
    // Comment lines are held to the same limit as statements.
    EXPECT_TRUE(MatchScriptReader::Read(c_turn + "# " + std::string(254, 'x') + "\n", script, error)) << error.reason;
}

// Covers the failures that come before any text is read, where no line can be named. The checks
// are EXPECT, so the cleanup at the end is reached even when one of them fails.
TEST(MatchScriptReader, RefusesFilesItCannotRead)
{
    const std::filesystem::path folder = testing::TempDir() + "MatchScriptFiles";
    std::filesystem::create_directories(folder);
    MatchScript script;
    MatchScriptError error;
    EXPECT_FALSE(MatchScriptReader::ReadFile((folder / "missing.match").string(), script, error));
    EXPECT_EQ(error.line, 0u);
    // The part after the colon is the system's wording for a missing file, passed on by the
    // reader.
    EXPECT_EQ(error.reason, "cannot be read: No such file or directory");
    // A folder exists, and some systems even let it be opened, so it needs a refusal of its own
    // instead of one that depends on a failed read.
    EXPECT_FALSE(MatchScriptReader::ReadFile(folder.string(), script, error));
    EXPECT_EQ(error.reason, "is not a regular file");

    // The stream is a temporary, destroyed at the end of this statement; that flushes and closes
    // the file before it is read on the next line.
    std::ofstream(folder / "ok.match") << ScriptWithTurns(1);
    EXPECT_TRUE(MatchScriptReader::ReadFile((folder / "ok.match").string(), script, error)) << error.reason;
    std::filesystem::remove_all(folder);
}

// Every script that ships with the tool and every test fixture reads and prints back.
TEST(MatchScriptReader, ReadsEveryShippedScript)
{
    // Counts the scripts found, because a loop over a folder without any would pass without
    // testing anything.
    size_t nScripts = 0;
    // The folder comes from the build as a macro. The search goes through subfolders, so a new
    // script put anywhere below it is tested without being listed here.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SALVO_MATCH_DIR)) {
        if (entry.path().extension() != ".match") continue;
        ++nScripts;
        MatchScript script;
        MatchScriptError error;
        // Reports path, line and reason together, so a broken script can be found from the test's
        // output. ASSERT ends the test at the first script that fails.
        ASSERT_TRUE(MatchScriptReader::ReadFile(entry.path().string(), script, error))
            << entry.path() << ":" << error.line << ": " << error.reason;
        MatchScript reread;
        ASSERT_TRUE(MatchScriptReader::Read(MatchScriptWriter::Write(script), reread, error)) << error.reason;
        EXPECT_EQ(reread, script) << entry.path();
    }
    EXPECT_GE(nScripts, 1u);
}

}  // namespace
