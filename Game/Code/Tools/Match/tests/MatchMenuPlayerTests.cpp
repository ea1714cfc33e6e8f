// The menus' player against a small front end of its own: screens that change after a number of
// passes, a top that takes keys only after a while, and a focus that moves over a grid of items
// by the arrow keys (with the links a case gives it). What each statement pressed is read back.

#include "Match/MatchMenuPlayer.h"
#include "Match/MatchScriptReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Answers the player's questions from a few settings and turns the keyboard it is handed into the
// counts and lists the cases compare. Time is m_uPass alone: the const queries judge the current
// pass, then Pass reads one keyboard state and moves the clock on. A query made in a step
// therefore sees what earlier passes did, not the keys of that same step. The keys act on focus,
// while the player is told ShownFocus, which may trail it.
class PlayedFrontEnd : public IMatchFrontEnd
{
public:
    // Settings of a case: the screens on top from a pass on, the passes before the top takes
    // keys, and the focus's links: (item, key) to the item it moves to.
    std::vector<std::pair<uint32_t, std::string>> screens = {{0, "ScreenMain"}};
    // Counted from pass 0: with 120, IsSettled turns true once 120 passes have run. Zero means
    // settled at the first step.
    uint32_t unsettledPasses = 0;
    // A pair that is missing is a key that does nothing there; the press still counts in moves.
    std::map<std::pair<std::string, MatchKey>, std::string> links;
    std::string focus = "LocalPlayButton";  // where the keys act
    std::set<std::string> shown;             // the text keys the top shows
    // Passes the shown focus follows the keys by (the game's keys reach its GUI a pass after
    // they are fed, and its focus follows the lists' selection in the pump after that).
    uint32_t focusLag = 0;
    // Empty, the default, stands for a layout without a fault. A text here ends the walk at the
    // expect that meets the screen, and the misfit quotes it.
    std::string layoutFault;  // what the top's layout check answers

    // What the keys did.
    std::vector<std::string> selected;  // the focus at each press of Return
    uint32_t escapes = 0;
    std::string typed;
    // Counts every new press of an arrow key, linked or not, so that it can be held against the
    // player's own limit on presses.
    uint32_t moves = 0;
    uint32_t closes = 0;  // the steps that asked for the window's close

    std::string GetTopName() const override
    {
        // The last entry whose pass has come wins, so the entries must stand in ascending order.
        // With {0, "ScreenTitle"} and {100, "ScreenMain"}, pass 99 gives ScreenTitle and pass 100
        // gives ScreenMain. An empty list gives an empty name, which the player reports as no
        // screen standing.
        std::string top;
        for (const auto& [uFrom, name] : screens)
            if (m_uPass >= uFrom) top = name;
        return top;
    }
    bool IsSettled() const override { return m_uPass >= unsettledPasses; }
    bool DoesTopShow(const std::string& key) const override { return shown.count(key) != 0; }
    // Judged on the delayed focus. Return acts on the real one, so a player that does not wait out
    // the lag can select another item than the one it was told of.
    bool IsFocusOn(const std::string& item) const override { return ShownFocus() == item; }
    std::string DescribeFocus() const override { return ShownFocus(); }
    std::string CheckTopLayout() const override { return layoutFault; }

    void Pass(const MatchKeyboard& keys)
    {
        // Only a change from up to down counts: a key held over many passes is one press, and a
        // second press needs a pass in between that saw the key released.
        const auto pressed = [&](MatchKey key) { return keys.IsHeld(key) && !m_last.IsHeld(key); };
        // Read before the arrows: if Return and an arrow go down in one pass, the item selected is
        // the one the focus stood on before the move.
        if (pressed(MatchKey::Return)) selected.push_back(focus);
        escapes += pressed(MatchKey::Escape);
        for (const MatchKey key : {MatchKey::Up, MatchKey::Down, MatchKey::Left, MatchKey::Right}) {
            if (!pressed(key)) continue;
            ++moves;
            const auto link = links.find({focus, key});
            if (link != links.end()) focus = link->second;
        }
        // Letters that go down in the same pass are appended in alphabetical order, and a space
        // after them, so the text keeps its order only if each character goes down in a pass of
        // its own.
        for (char c = 'a'; c <= 'z'; ++c) {
            const char name[2] = {c, '\0'};
            const uint8_t uCode = MatchKeyboard::ScanCodeOf(name);
            // Shift is judged in the pass the letter goes down: 'm' with Lshift held gives 'm' -
            // 'a' + 'A', which is 'M'.
            if (keys.IsScanCodeHeld(uCode) && !m_last.IsScanCodeHeld(uCode))
                typed += keys.IsScanCodeHeld(MatchKeyboard::ScanCodeOf("Lshift")) ? static_cast<char>(c - 'a' + 'A') : c;
        }
        const uint8_t uSpace = MatchKeyboard::ScanCodeOf("Space");
        if (keys.IsScanCodeHeld(uSpace) && !m_last.IsScanCodeHeld(uSpace)) typed += ' ';
        // Has to follow all the comparisons above, which need the keyboard of the pass before.
        m_last = keys;
        ++m_uPass;
        // Recorded after the arrows have acted, so that without a lag the newest entry equals
        // focus.
        m_focusAfter.push_back(focus);
    }

private:
    std::string ShownFocus() const
    {
        // With a lag of 2 and five entries this is index 5 - 1 - 2 = 2, the focus as it was two
        // passes before the latest. Comparing the size first keeps the unsigned subtraction from
        // wrapping round.
        if (m_focusAfter.size() > focusLag) return m_focusAfter[m_focusAfter.size() - 1 - focusLag];
        // Too few passes for the whole lag: the oldest entry is shown until there are focusLag + 1
        // of them, and the starting focus before the first pass.
        return m_focusAfter.empty() ? focus : m_focusAfter.front();
    }

    std::vector<std::string> m_focusAfter;  // the focus after each pass
    uint32_t m_uPass = 0;
    MatchKeyboard m_last;
};

// A column that wraps (LocalPlay, Customise, Help) and, right of Help, a row of two.
void LinkTheMenu(PlayedFrontEnd& frontEnd)
{
    // Pairs left out are dead keys, such as Left on LocalPlayButton. From the starting focus the
    // links lead to four items, itself included, which is the number the misfit of "choose Quit"
    // names. Start can be entered only from HelpButton, so a sweep must try the sideways keys as
    // well as the column.
    frontEnd.links = {{{"LocalPlayButton", MatchKey::Down}, "CustomisationButton"},
                      {{"CustomisationButton", MatchKey::Down}, "HelpButton"},
                      {{"HelpButton", MatchKey::Down}, "LocalPlayButton"},
                      {{"CustomisationButton", MatchKey::Up}, "LocalPlayButton"},
                      {{"HelpButton", MatchKey::Up}, "CustomisationButton"},
                      {{"LocalPlayButton", MatchKey::Up}, "HelpButton"},
                      {{"HelpButton", MatchKey::Right}, "Start"},
                      {{"Start", MatchKey::Left}, "HelpButton"}};
}

// One case: the statements to play, the front end they meet, and the outcome. The values below are
// given by position, so the order of the fields matters.
struct PlayedMenus
{
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores, as GoogleTest demands.
    const char* name;
    const char* statements;
    // May be null: the front end then keeps its defaults, with ScreenMain on top, settled from the
    // start, and no links.
    std::function<void(PlayedFrontEnd&)> setUp;
    MatchMenuPlayer::Result result;
    std::string misfit;
    // May be null. The passes include the one after the step that ended the walk; met holds the
    // screens of the met expects in their order.
    std::function<void(const PlayedFrontEnd&, uint32_t uPasses, const std::vector<std::string>& met)> check;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside PlayedMenus;
// without it a failing case is printed as the raw bytes of the struct.
void PrintTo(const PlayedMenus& menus, std::ostream* os)
{
    *os << menus.name;
}

class MatchMenuPlayerCases : public testing::TestWithParam<PlayedMenus>
{
};

// Plays the statements until the player is done or 5000 passes have gone.
TEST_P(MatchMenuPlayerCases, PressWhatTheStatementsSay)
{
    const std::string text = std::string("menus\nseed 1\n") + GetParam().statements;
    MatchScript script;
    MatchScriptError error;
    ASSERT_TRUE(MatchScriptReader::Read(text, script, error)) << error.line << ": " << error.reason;
    PlayedFrontEnd frontEnd;
    if (GetParam().setUp) GetParam().setUp(frontEnd);

    MatchMenuPlayer player(script.menusBefore);
    MatchKeyboard keys;
    MatchMenuPlayer::Result result = MatchMenuPlayer::Result::Playing;
    std::vector<std::string> met;
    uint32_t uPasses = 0;
    // The cap lies well above the 600 passes the player waits for a screen, so a misfit is the
    // player's own verdict. A walk that never ends leaves Playing here and fails the comparison of
    // the results.
    for (; uPasses < 5000 && result == MatchMenuPlayer::Result::Playing; ++uPasses) {
        // Step judges the front end as the last pass left it and works on the keys; they are then
        // fed, and Pass reads them. The pass also runs after the step that ends the walk, so what
        // that step left in the keyboard still arrives.
        result = player.Step(frontEnd, keys);
        if (std::optional<std::string> screen = player.TakeMetExpect()) met.push_back(*screen);
        // Summed over the steps, so a close asked for twice would show as 2.
        frontEnd.closes += player.TakeClose();
        keys.Feed();
        frontEnd.Pass(keys);
    }
    for (int i = 0; i < 3; ++i) keys.Feed();  // nothing stays held
    EXPECT_EQ(result, GetParam().result);
    EXPECT_EQ(player.GetMisfit(), GetParam().misfit);
    if (GetParam().check) GetParam().check(frontEnd, uPasses, met);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, MatchMenuPlayerCases,
    testing::Values(
        PlayedMenus{"ExpectWaitsForTheScreenToSettle", "expect ScreenMain\npress Cancel\n",
                    [](PlayedFrontEnd& frontEnd) {
                        frontEnd.screens = {{0, "ScreenTitle"}, {100, "ScreenMain"}};
                        // The awaited screen is on top from pass 100 but settles only at 120, so
                        // its name alone must not satisfy the expect.
                        frontEnd.unsettledPasses = 120;
                    },
                    MatchMenuPlayer::Result::Finished, "",
                    [](const PlayedFrontEnd& frontEnd, uint32_t uPasses, const std::vector<std::string>& met) {
                        EXPECT_EQ(met, (std::vector<std::string>{"ScreenMain"}));
                        EXPECT_EQ(frontEnd.escapes, 1u);
                        EXPECT_GE(uPasses, 120 + 2 * MatchMenuPlayer::kSettlePasses) << "expect and press each wait";
                    }},
        PlayedMenus{"AMissedExpectNamesTheScreenOnTop", "press Select\nexpect ScreenSinglePlayerGame\n", nullptr,
                    MatchMenuPlayer::Result::Misfit,
                    "line 4: expect ScreenSinglePlayerGame: not met within 600 passes (the screen on top is ScreenMain)",
                    [](const PlayedFrontEnd& frontEnd, uint32_t, const std::vector<std::string>& met) {
                        // The press arrives as Return on the starting focus, which shows that the
                        // first statement was carried out before the second failed.
                        EXPECT_EQ(frontEnd.selected, (std::vector<std::string>{"LocalPlayButton"}));
                        EXPECT_TRUE(met.empty());
                    }},
        // A dialog named with the text it must show: met once the text is there, and a dialog on
        // top with another text is a misfit that says so.
        PlayedMenus{"ExpectWithATextWaitsForTheText", "expect StandardDialog1 Gui.Versus.NoHumans.Title\n",
                    [](PlayedFrontEnd& frontEnd) {
                        frontEnd.screens = {{0, "StandardDialog1"}};
                        frontEnd.shown = {"Gui.Versus.NoHumans.Title"};
                    },
                    MatchMenuPlayer::Result::Finished, "",
                    [](const PlayedFrontEnd&, uint32_t, const std::vector<std::string>& met) {
                        EXPECT_EQ(met, (std::vector<std::string>{"StandardDialog1"}));
                    }},
        PlayedMenus{"ExpectWithATextTheTopDoesNotShow", "expect StandardDialog1 Gui.Versus.NoHumans.Title\n",
                    [](PlayedFrontEnd& frontEnd) {
                        frontEnd.screens = {{0, "StandardDialog1"}};
                        // The name matches and the screen is settled from the start, so only the
                        // missing text holds the expect back.
                        frontEnd.shown = {"Gui.Common.Warning"};
                    },
                    MatchMenuPlayer::Result::Misfit,
                    "line 3: expect StandardDialog1 Gui.Versus.NoHumans.Title: not met within 600 passes: the screen is on "
                    "top without the text of Gui.Versus.NoHumans.Title (the screen on top is StandardDialog1)",
                    nullptr},
        // A screen met whose layout fails its check ends the walk there, naming the item.
        PlayedMenus{"AnExpectedScreenWithABrokenLayout", "expect ScreenMain\n",
                    [](PlayedFrontEnd& frontEnd) { frontEnd.layoutFault = "item 0000ABCD is drawn outside the window"; },
                    MatchMenuPlayer::Result::Misfit,
                    "line 3: expect ScreenMain: the screen's layout: item 0000ABCD is drawn outside the window (the screen "
                    "on top is ScreenMain)",
                    [](const PlayedFrontEnd&, uint32_t, const std::vector<std::string>& met) { EXPECT_TRUE(met.empty()); }},
        PlayedMenus{"NothingOnTop", "expect ScreenTitle\n", [](PlayedFrontEnd& frontEnd) { frontEnd.screens.clear(); },
                    MatchMenuPlayer::Result::Misfit, "line 3: expect ScreenTitle: not met within 600 passes (no screen stands)",
                    nullptr},
        PlayedMenus{"APressWaitsBoundedly", "press Select\n",
                    [](PlayedFrontEnd& frontEnd) { frontEnd.unsettledPasses = 100000; }, MatchMenuPlayer::Result::Misfit,
                    "line 3: press Select: the screen did not settle within 600 passes (the screen on top is ScreenMain)",
                    [](const PlayedFrontEnd& frontEnd, uint32_t, const std::vector<std::string>&) {
                        // The screen would settle at pass 100000, far past the wait of 600; when
                        // the wait runs out, Return must not be sent all the same.
                        EXPECT_TRUE(frontEnd.selected.empty());
                    }},
        PlayedMenus{"TwoPressesOfOneKeyAreTwoPresses", "press Cancel\npress Cancel\nwait 10\n", nullptr,
                    MatchMenuPlayer::Result::Finished, "",
                    [](const PlayedFrontEnd& frontEnd, uint32_t, const std::vector<std::string>&) {
                        // Escape has to come up between the two statements: held through both, it
                        // would count once.
                        EXPECT_EQ(frontEnd.escapes, 2u);
                    }},
        PlayedMenus{"ChooseSweepsToTheItemAndSelectsIt", "choose Start\n", &LinkTheMenu, MatchMenuPlayer::Result::Finished,
                    "",
                    [](const PlayedFrontEnd& frontEnd, uint32_t, const std::vector<std::string>&) {
                        EXPECT_EQ(frontEnd.selected, (std::vector<std::string>{"Start"}));
                        // Down, Down, Right is enough; the rest of the eight leaves room for
                        // presses of keys without a link, which count too.
                        EXPECT_LE(frontEnd.moves, 8u) << "down the column, then right";
                    }},
        PlayedMenus{"ChooseWaitsForTheFocusToFollowTheKeys", "choose HelpButton\n",
                    [](PlayedFrontEnd& frontEnd) {
                        LinkTheMenu(frontEnd);
                        // A move shows two passes late. A player that judged its press sooner
                        // would take the key for a dead one and press on.
                        frontEnd.focusLag = 2;
                    },
                    MatchMenuPlayer::Result::Finished, "",
                    [](const PlayedFrontEnd& frontEnd, uint32_t, const std::vector<std::string>&) {
                        EXPECT_EQ(frontEnd.selected, (std::vector<std::string>{"HelpButton"}));
                        // LocalPlayButton to CustomisationButton to HelpButton. The count catches
                        // a press too many even where the right item is selected in the end.
                        EXPECT_EQ(frontEnd.moves, 2u) << "down the column: the moves it saw are those the keys made";
                    }},
        PlayedMenus{"ChooseTheFocusedItemPressesAtOnce", "choose LocalPlayButton\n", &LinkTheMenu,
                    MatchMenuPlayer::Result::Finished, "",
                    [](const PlayedFrontEnd& frontEnd, uint32_t, const std::vector<std::string>&) {
                        EXPECT_EQ(frontEnd.selected, (std::vector<std::string>{"LocalPlayButton"}));
                        EXPECT_EQ(frontEnd.moves, 0u);
                    }},
        PlayedMenus{"ChooseAnItemTheKeysNeverReach", "choose Quit\n", &LinkTheMenu, MatchMenuPlayer::Result::Misfit,
                    "line 3: choose Quit: the keys never bring the focus to it: they lead to 4 items (it is on HelpButton) "
                    "(the screen on top is ScreenMain)",
                    [](const PlayedFrontEnd& frontEnd, uint32_t, const std::vector<std::string>&) {
                        EXPECT_TRUE(frontEnd.selected.empty()) << "nothing is chosen in its place";
                        // No link leads to Quit, so the search ends by running out of untried keys
                        // on the four items, not by reaching the limit.
                        EXPECT_LT(frontEnd.moves, MatchMenuPlayer::kMaxChoosePresses) << "it stops once all is tried";
                    }},
        PlayedMenus{"ChooseWithinItsBound", "choose Quit\n",
                    [](PlayedFrontEnd& frontEnd) {
                        // An endless row: every Right press reaches a new item.
                        for (int i = 0; i < 200; ++i)
                            frontEnd.links[{i == 0 ? "LocalPlayButton" : "Item" + std::to_string(i), MatchKey::Right}] =
                                "Item" + std::to_string(i + 1);
                    },
                    MatchMenuPlayer::Result::Misfit,
                    "line 3: choose Quit: the focus did not come to it in 96 presses (it is on Item48) (the screen on top is "
                    "ScreenMain)",
                    [](const PlayedFrontEnd& frontEnd, uint32_t, const std::vector<std::string>&) {
                        // The row is longer than the limit of 96, so only the limit ends it. Right
                        // is the one linked key: resting on Item48 means that 48 presses moved the
                        // focus and the other 48 did nothing.
                        EXPECT_EQ(frontEnd.moves, MatchMenuPlayer::kMaxChoosePresses);
                    }},
        PlayedMenus{"CloseIsTheLastStep", "press Cancel\nclose\n", nullptr, MatchMenuPlayer::Result::Finished, "",
                    [](const PlayedFrontEnd& frontEnd, uint32_t, const std::vector<std::string>&) {
                        EXPECT_EQ(frontEnd.escapes, 1u);
                        EXPECT_EQ(frontEnd.closes, 1u);
                    }},
        PlayedMenus{"TypePressesEachCharacter", "type Mud larks\n", nullptr, MatchMenuPlayer::Result::Finished, "",
                    [](const PlayedFrontEnd& frontEnd, uint32_t, const std::vector<std::string>&) {
                        // The capital needs Lshift down together with the m and up again before
                        // the u, and the space is a key of its own.
                        EXPECT_EQ(frontEnd.typed, "Mud larks");
                    }}),
    [](const testing::TestParamInfo<PlayedMenus>& info) { return std::string(info.param.name); });

}  // namespace
