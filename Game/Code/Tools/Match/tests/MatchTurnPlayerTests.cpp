// The turn player against a small game of its own: a hot seat, an optional creature selection, a
// panel that opens a pass after its key and whose row 2 hot-key takes the next item of the row, an
// aim that moves 2 degrees a pass up to 80, a charge that
// grows 0.05 a pass and fires on release. What each statement pressed is read back from the game.

#include "Match/MatchScriptReader.h"
#include "Match/MatchTurnPlayer.h"

#include "Grubs/Match/EquipTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs scripted turns through MatchTurnPlayer against a simulated game and compares what the game
// recorded with what the statements asked for. The tests read a script text and build the player
// from its first turn. In the looped tests, Step then looks at the game through its getters and
// chooses keys, Feed moves the keyboard on, and Pass applies the keys to the game. That order
// matters, because each Step must see the effect of the previous Pass. PlayedGame holds the
// settings, the state behind the getters and the counters that the checks read, so each case needs
// a fresh one.
class PlayedGame : public IMatchGame
{
public:
    // Settings of a case.
    int32_t turnGrub = 0;
    bool selecting = false;
    // When false, GetCharge gives no value, but Pass still adds up the charge while Fire is down;
    // the setting changes only what the player can see. The aims flag works the same way for the
    // angle.
    bool charged = true;
    bool aims = true;
    std::string refusal;
    // The panel's row 2; each press of its hot-key takes the item after the held one.
    std::vector<int32_t> row = {kEquip_Shotgun, kEquip_Bazooka, kEquip_Grenade};
    // Counted from pass 0, so with 3 the passes 0, 1 and 2 are in the hot seat, and the fourth
    // Step is the first to see another phase.
    uint32_t hotSeatPasses = 3;

    // What the keys did.
    int32_t held = 0;
    float angle = 0.0f;
    // Goes back to 0 with each shot, so an entry in shots is about 0.05 times the passes Fire was
    // held for that shot alone.
    float charge = 0.0f;
    std::vector<float> shots;  // the charge of each shot
    uint32_t rightPasses = 0;
    uint32_t jumps = 0;
    std::vector<int32_t> fuses;
    int32_t candidate = 0;
    // A target cursor that the arrow keys move at a speed that grows while one is held, as the
    // target helper's does, and the points Space selected.
    bool targeting = false;
    std::pair<float, float> cursor = {0.0f, 0.0f};
    // One speed serves both axes. It goes back to 0 on a pass with no arrow down, so single taps
    // move the cursor 0.3 at a time.
    float cursorSpeed = 0.0f;
    std::vector<std::pair<float, float>> selected;
    uint32_t returns = 0;
    uint32_t tabs = 0;
    uint32_t upPasses = 0;
    uint32_t downPasses = 0;
    uint32_t rowPresses = 0;
    // The pause menu: Escape opens it in the creature's control, Return on it closes it (not
    // when it is stuck); the turn takes no keys meanwhile.
    bool menuOpen = false;
    bool menuStuck = false;
    uint32_t escapes = 0;
    uint32_t menuReturns = 0;
    uint32_t pausedPasses = 0;
    uint32_t panelPresses = 0;
    // The panel's buttons of items on no row, a row of them whose focus the arrows move (none:
    // the screen takes no focus), the focus's column, and the buttons' presses. As in the game,
    // the GUI sees an arrow a pass late and moves the focus the pass after that.
    std::vector<int32_t> buttons = {kEquip_UFO, kEquip_Telekinesis, kEquip_JetPack};
    int32_t focus = 0;
    uint32_t focusLag = 2;
    uint32_t clicks = 0;

    // Derived from the pass count and the confirmation on each call, so a Right that confirms the
    // selection changes the answer at once, even within the same pass.
    MatchTurnPhase GetTurnPhase() const override
    {
        if (m_uPass < hotSeatPasses) return MatchTurnPhase::HotSeat;
        return selecting && !m_bConfirmed ? MatchTurnPhase::Selecting : MatchTurnPhase::Control;
    }
    int32_t GetTurnGrub() const override { return turnGrub; }
    int32_t GetSelectCandidate() const override { return candidate; }
    int32_t GetHeldEquip() const override { return held; }
    bool IsEquipPanelOpen() const override { return m_bPanelOpen; }
    // Gives the same answer for whatever item is asked about; an empty refusal means the item may
    // be taken.
    MatchEquipAnswer CheckEquip(int32_t) const override
    {
        return refusal.empty() ? MatchEquipAnswer{true, {}} : MatchEquipAnswer{false, refusal};
    }
    // Rows count from 0 here: row 2 is the one Pass turns with the Row3 key. An item outside the
    // list gets -1, which sends the player to the panel's buttons instead.
    int32_t GetEquipRow(int32_t nEquip) const override
    {
        return std::find(row.begin(), row.end(), nEquip) != row.end() ? 2 : -1;
    }
    // None covers three cases: a shut panel, an item without a button, and a screen without focus.
    // Otherwise the columns are compared: with the focus at 0, JetPack in column 2 lies to the
    // Right; with the focus at 2, Telekinesis in column 1 lies to the Left.
    MatchPanelWay GetPanelWay(int32_t nEquip) const override
    {
        const auto at = std::find(buttons.begin(), buttons.end(), nEquip);
        if (!m_bPanelOpen || at == buttons.end() || focus < 0) return MatchPanelWay::None;
        const auto column = static_cast<int32_t>(at - buttons.begin());
        return column == focus ? MatchPanelWay::There : column < focus ? MatchPanelWay::Left : MatchPanelWay::Right;
    }
    // Counts from 1 so that 0 can mean no focus: column 0 is reported as 1, and a shut panel or a
    // focus of -1 as 0.
    uint32_t GetPanelFocus() const override { return m_bPanelOpen && focus >= 0 ? static_cast<uint32_t>(focus) + 1 : 0; }
    std::optional<float> GetAimDegrees() const override { return aims ? std::optional<float>(angle) : std::nullopt; }
    std::optional<float> GetCharge() const override { return charged ? std::optional<float>(charge) : std::nullopt; }
    std::optional<std::pair<float, float>> GetTargetCursor() const override
    {
        return targeting ? std::optional<std::pair<float, float>>(cursor) : std::nullopt;
    }
    bool IsMatchPaused() const override { return menuOpen; }

    // One pass of the game with the keys the player chose.
    void Pass(const MatchKeyboard& keys)
    {
        const auto down = [&](MatchKey key) { return keys.IsHeld(key); };
        // True only on the first pass a key is down. Two presses of one key therefore need a pass
        // with the key up between them, or the game counts one.
        const auto pressed = [&](MatchKey key) { return down(key) && !m_last.IsHeld(key); };
        // An item chosen in one pass is held from the start of the next, so the Step straight
        // after the key still reads the old item. This stands before the menu branch, so a pause
        // does not delay it.
        if (m_nPending >= 0) held = m_nPending, m_nPending = -1;
        if (menuOpen) {
            ++pausedPasses;
            // A stuck menu counts the Return but stays open, because menuOpen takes the value of
            // menuStuck.
            if (pressed(MatchKey::Return)) ++menuReturns, menuOpen = menuStuck;
            // The keys must be remembered on this early way out too. Otherwise the Return that
            // closes the menu, if still down on the next pass, would look like a new press and be
            // counted in returns.
            m_last = keys;
            ++m_uPass;
            return;
        }
        // The rest of this pass still runs as part of the turn; the menu takes the keys from the
        // next pass on, which is also where pausedPasses starts counting.
        if (GetTurnPhase() == MatchTurnPhase::Control && pressed(MatchKey::Escape)) {
            ++escapes;
            menuOpen = true;
        }
        if (pressed(MatchKey::EquipPanel)) m_bPanelOpen = !m_bPanelOpen, ++panelPresses;
        if (pressed(MatchKey::Row3)) {
            const auto at = std::find(row.begin(), row.end(), held);
            // An item that is not in the row leads to the first one, and the last wraps round.
            // From the Shotgun at 0 the next is (0 + 1) % 3 = 1, the Bazooka; from the Grenade it
            // is 3 % 3 = 0. The row must not be empty when the key is pressed.
            m_nPending = row[at == row.end() ? 0 : static_cast<size_t>(at - row.begin() + 1) % row.size()];
            m_bPanelOpen = false;
            ++rowPresses;
        }
        // Runs before the arrow keys are read, so the countdown starts a pass after the press:
        // with a lag of 2, an arrow in pass 10 leaves 1 in pass 11 and moves the focus in pass 12.
        // The lag must be at least 1, since 0 would wrap round to a huge count.
        if (m_nFocusStep != 0 && --m_uFocusLagLeft == 0) {
            // Arrows past either end leave the focus on the outermost button. The list needs at
            // least one button for the clamp's range to be valid.
            focus = std::clamp(focus + m_nFocusStep, 0, static_cast<int32_t>(buttons.size()) - 1);
            m_nFocusStep = 0;
        }
        if (m_bPanelOpen && focus >= 0) {
            if (pressed(MatchKey::Left) || pressed(MatchKey::Right)) {
                // A second arrow before the first arrives replaces it and starts the lag again, so
                // steps do not queue up. Left wins when both are pressed in one pass.
                m_nFocusStep = pressed(MatchKey::Left) ? -1 : 1;
                m_uFocusLagLeft = focusLag;
            }
            // The button acts when Return is released, not when it goes down, and only if the
            // panel is still open and has a focus on that pass.
            if (!down(MatchKey::Return) && m_last.IsHeld(MatchKey::Return)) {
                m_nPending = buttons[static_cast<size_t>(focus)];
                m_bPanelOpen = false;
                ++clicks;
            }
        }
        if (GetTurnPhase() == MatchTurnPhase::Selecting) {
            // The four candidates match the 'grubs 4' of the scripts that use the selection; after
            // 3 comes 0.
            if (pressed(MatchKey::FuseNext)) candidate = (candidate + 1) % 4;
            if (pressed(MatchKey::Right)) m_bConfirmed = true;
        } else if (GetTurnPhase() == MatchTurnPhase::Control && targeting) {
            const bool bMoving = down(MatchKey::Left) || down(MatchKey::Right) || down(MatchKey::Up) || down(MatchKey::Down);
            // Any arrow raises the speed, even two opposite ones that cancel out. The passes add
            // 0.3, 0.6, 0.9 and so on, so three passes move the cursor 1.8, and the limit of 6 is
            // reached after 20.
            cursorSpeed = bMoving ? std::min(cursorSpeed + 0.3f, 6.0f) : 0.0f;
            cursor.first += (down(MatchKey::Right) ? cursorSpeed : 0.0f) - (down(MatchKey::Left) ? cursorSpeed : 0.0f);
            cursor.second += (down(MatchKey::Up) ? cursorSpeed : 0.0f) - (down(MatchKey::Down) ? cursorSpeed : 0.0f);
            // The press itself selects, at the point the cursor has after this pass's movement.
            // Clearing targeting then hides the cursor and gives the following passes to the
            // ordinary control branch.
            if (pressed(MatchKey::Fire)) selected.push_back(cursor), targeting = false;
        } else if (GetTurnPhase() == MatchTurnPhase::Control) {
            returns += pressed(MatchKey::Return);
            tabs += pressed(MatchKey::FuseNext);
            upPasses += down(MatchKey::Up);
            downPasses += down(MatchKey::Down);
            // Counted whether or not the panel is open, so arrows that move the panel's focus show
            // up here as well as those that walk.
            rightPasses += down(MatchKey::Right);
            jumps += pressed(MatchKey::Jump);
            if (down(MatchKey::Up)) angle = std::min(angle + 2.0f, 80.0f);
            if (down(MatchKey::Down)) angle = std::max(angle - 2.0f, -80.0f);
            if (down(MatchKey::Fire)) charge += 0.05f;
            // On the release pass Fire is no longer down, so nothing more is added before the
            // charge is stored. The shot has to be recorded before the charge is cleared.
            if (!down(MatchKey::Fire) && m_last.IsHeld(MatchKey::Fire)) shots.push_back(charge), charge = 0.0f;
            // Relies on the five fuse keys having consecutive values from FuseTime1: k = 2 is the
            // key for a fuse of 3, and 3 is what gets recorded.
            for (int32_t k = 0; k < 5; ++k)
                if (pressed(static_cast<MatchKey>(static_cast<int32_t>(MatchKey::FuseTime1) + k))) fuses.push_back(k + 1);
        }
        m_last = keys;
        ++m_uPass;
    }

private:
    // Counts paused passes as well, since both ways out of Pass raise it.
    uint32_t m_uPass = 0;
    bool m_bPanelOpen = false;
    bool m_bConfirmed = false;
    // The item waiting to be held, or -1 for none, so item numbers must not be negative.
    int32_t m_nPending = -1;
    // An arrow on its way to the focus: the step and the passes until it arrives.
    int32_t m_nFocusStep = 0;
    uint32_t m_uFocusLagLeft = 0;
    MatchKeyboard m_last;
};

// One case of the table. The statements follow a fixed five-line header, the misfit is the exact
// text expected (empty when the turn finishes), and setUp and check may be null.
struct PlayedTurn
{
    const char* name;
    const char* statements;
    std::function<void(PlayedGame&)> setUp;
    MatchTurnPlayer::Result result;
    std::string misfit;
    std::function<void(const PlayedGame&)> check;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PlayedTurn. A failure then shows the case's name instead of the raw bytes of the struct.
void PrintTo(const PlayedTurn& turn, std::ostream* os)
{
    *os << turn.name;
}

class MatchTurnPlayerCases : public testing::TestWithParam<PlayedTurn>
{
};

// Plays the turn until the player is done or 2000 passes have gone.
TEST_P(MatchTurnPlayerCases, PressWhatTheStatementsSay)
{
    const std::string text = std::string("scheme A\nseed 1\nteams RustBuckets MudLarks\ngrubs 4\nturn MudLarks 2\n") +
                             GetParam().statements;
    MatchScript script;
    MatchScriptError error;
    // Stops the case here if the text does not parse, because the turn at index 0 is used below.
    ASSERT_TRUE(MatchScriptReader::Read(text, script, error)) << error.line << ": " << error.reason;
    PlayedGame game;
    // The script counts creatures from 1 and the game from 0, so 'MudLarks 2' is 1 here. It is set
    // before setUp so that a case can override it, as OtherCreature does with 3, reported as
    // 'MudLarks 4'.
    game.turnGrub = 1;
    if (GetParam().setUp) GetParam().setUp(game);

    // The 7 is the turn's number as it appears in the misfits, which begin 'turn 7:'.
    MatchTurnPlayer player(script.turns[0], 7);
    MatchKeyboard keys;
    MatchTurnPlayer::Result result = MatchTurnPlayer::Result::Playing;
    // The limit leaves room for the waits that give up after 600 passes. A player that is still
    // going at the end leaves the result at Playing, and the comparison below fails.
    for (int i = 0; i < 2000 && result == MatchTurnPlayer::Result::Playing; ++i) {
        result = player.Step(game, keys);
        keys.Feed();
        // Also runs after the Step that ends the loop, so the game still gets the keys as they
        // stand after that last Step.
        game.Pass(keys);
    }
    for (int i = 0; i < 3; ++i) keys.Feed();  // nothing stays held
    EXPECT_EQ(result, GetParam().result);
    EXPECT_EQ(player.GetMisfit(), GetParam().misfit);
    if (GetParam().check) GetParam().check(game);
}

// The case names become part of the test names, so they have to be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(
    Statements, MatchTurnPlayerCases,
    testing::Values(
        PlayedTurn{"WholeShot", "gadget Bazooka\nwalk right 3\naim 35\npower 0.6\nwait\n", nullptr,
                   MatchTurnPlayer::Result::Finished, "",
                   [](const PlayedGame& game) {
                       EXPECT_EQ(game.held, kEquip_Bazooka);
                       EXPECT_EQ(game.rowPresses, 2u) << "the shotgun comes first in the row";
                       EXPECT_EQ(game.rightPasses, 3u);
                       // The angle moves in steps of 2 from 0 and can only stop at 34 or 36, hence
                       // the tolerance of 1.
                       EXPECT_NEAR(game.angle, 35.0f, 1.0f);
                       ASSERT_EQ(game.shots.size(), 1u);
                       EXPECT_GE(game.shots[0], 0.6f);
                       // The window is as wide as one pass of charging, so holding Fire a whole
                       // pass too long fails.
                       EXPECT_LT(game.shots[0], 0.65f);
                   }},
        PlayedTurn{"AimDownThenUp", "aim -30\naim 10\n", nullptr, MatchTurnPlayer::Result::Finished, "",
                   [](const PlayedGame& game) { EXPECT_NEAR(game.angle, 10.0f, 1.0f); }},
        PlayedTurn{"TwoPressesOfOneKey", "fire\nfire\njump\njump\nfuse 3\nfuse 5\n", nullptr,
                   MatchTurnPlayer::Result::Finished, "",
                   [](const PlayedGame& game) {
                       EXPECT_EQ(game.shots.size(), 2u);
                       EXPECT_EQ(game.jumps, 2u);
                       EXPECT_EQ(game.fuses, (std::vector<int32_t>{3, 5}));
                   }},
        PlayedTurn{"SelectsTheCreature", "jump\n", [](PlayedGame& game) { game.selecting = true; },
                   MatchTurnPlayer::Result::Finished, "",
                   [](const PlayedGame& game) {
                       // The turn's creature is 1 and the selection starts at 0, so exactly one
                       // Tab is right before Right confirms.
                       EXPECT_EQ(game.candidate, 1);
                       EXPECT_EQ(game.jumps, 1u);
                   }},
        PlayedTurn{"TargetBringsTheCursorToThePointAndSelects", "target 160 45\n", [](PlayedGame& game) { game.targeting = true; },
                   MatchTurnPlayer::Result::Finished, "",
                   [](const PlayedGame& game) {
                       ASSERT_EQ(game.selected.size(), 1u);
                       EXPECT_NEAR(game.selected[0].first, 160.0f, 2.0f);
                       EXPECT_NEAR(game.selected[0].second, 45.0f, 2.0f);
                   }},
        PlayedTurn{"PressAndHold", "press return\npress tab\nhold up 4\nhold down 2\nhold right 3\n", nullptr,
                   MatchTurnPlayer::Result::Finished, "",
                   [](const PlayedGame& game) {
                       EXPECT_EQ(game.returns, 1u);
                       EXPECT_EQ(game.tabs, 1u);
                       // The count is exact: a hold of 4 must be down for 4 passes, neither one
                       // more nor one less.
                       EXPECT_EQ(game.upPasses, 4u);
                       EXPECT_EQ(game.downPasses, 2u);
                       EXPECT_EQ(game.rightPasses, 3u);
                   }},
        PlayedTurn{"TargetWithoutACursor", "target 10 10\n", nullptr, MatchTurnPlayer::Result::Misfit,
                   "turn 7: the target cursor did not reach 10 10 in 600 passes", nullptr},
        PlayedTurn{"AimOutOfReach", "aim 90\n", nullptr, MatchTurnPlayer::Result::Misfit,
                   "turn 7: the aim did not reach 90 degrees in 600 passes (at 80.0)", nullptr},
        PlayedTurn{"AimWithoutAimingGadget", "aim 20\n", [](PlayedGame& game) { game.aims = false; },
                   MatchTurnPlayer::Result::Misfit, "turn 7: 'aim' while the creature holds nothing that aims", nullptr},
        PlayedTurn{"PowerOnUnchargedGadget", "gadget Shotgun\npower 0.5\n", [](PlayedGame& game) { game.charged = false; },
                   MatchTurnPlayer::Result::Misfit, "turn 7: 'power' on Shotgun, which is not charged", nullptr},
        PlayedTurn{"RefusedEquipment", "gadget Bazooka\n", [](PlayedGame& game) { game.refusal = "delayed 2 turns"; },
                   MatchTurnPlayer::Result::Misfit, "turn 7: Bazooka refused: delayed 2 turns", nullptr},
        PlayedTurn{"AnItemOnNoRowIsChosenOnThePanelByItsButton", "gadget JetPack\n", nullptr, MatchTurnPlayer::Result::Finished, "",
                   [](const PlayedGame& game) {
                       EXPECT_EQ(game.held, kEquip_JetPack);
                       EXPECT_EQ(game.clicks, 1u);
                       EXPECT_EQ(game.rightPasses, 2u) << "two columns, a pass each";
                       EXPECT_EQ(game.rowPresses, 0u);
                   }},
        // The arrow's focus arrives late: a button between two others is pressed, not the next
        // one the arrow would reach if pressed again.
        PlayedTurn{"AButtonBetweenOthersIsReachedWithoutPassingIt", "gadget Telekinesis\n",
                   [](PlayedGame& game) { game.focus = 2; }, MatchTurnPlayer::Result::Finished, "",
                   [](const PlayedGame& game) {
                       EXPECT_EQ(game.held, kEquip_Telekinesis);
                       EXPECT_EQ(game.clicks, 1u);
                   }},
        PlayedTurn{"AFocusThatNeverMoves", "gadget Telekinesis\n", [](PlayedGame& game) { game.focusLag = 1000; },
                   MatchTurnPlayer::Result::Misfit, "turn 7: the panel's focus did not move towards the button of Telekinesis",
                   [](const PlayedGame& game) { EXPECT_EQ(game.clicks, 0u); }},
        PlayedTurn{"AnItemHeldAlreadyLeavesThePanelShut", "gadget Bazooka\nfire\n", [](PlayedGame& game) { game.held = kEquip_Bazooka; },
                   MatchTurnPlayer::Result::Finished, "",
                   [](const PlayedGame& game) {
                       EXPECT_EQ(game.panelPresses, 0u);
                       EXPECT_EQ(game.shots.size(), 1u);
                   }},
        PlayedTurn{"NoButtonOnThePanel", "gadget Bazooka\n", [](PlayedGame& game) { game.row = {kEquip_Shotgun}; },
                   MatchTurnPlayer::Result::Misfit, "turn 7: Bazooka cannot be reached on the equipment panel's screen", nullptr},
        PlayedTurn{"APanelWithoutFocus", "gadget JetPack\n", [](PlayedGame& game) { game.focus = -1; },
                   MatchTurnPlayer::Result::Misfit, "turn 7: JetPack cannot be reached on the equipment panel's screen",
                   [](const PlayedGame& game) { EXPECT_EQ(game.clicks, 0u); }},
        PlayedTurn{"OtherCreature", "jump\n", [](PlayedGame& game) { game.turnGrub = 3; },
                   MatchTurnPlayer::Result::Misfit, "turn 7: the game plays MudLarks 4, the script MudLarks 2",
                   [](const PlayedGame& game) { EXPECT_EQ(game.jumps, 0u); }}),
    [](const testing::TestParamInfo<PlayedTurn>& info) { return std::string(info.param.name); });

// A turn that ends in the game while statements that press keys remain is a misfit; one that
// only waits is not.
TEST(MatchTurnPlayer, TurnEndingBeforeItsStatements)
{
    const std::string header = "scheme A\nseed 1\nteams A B\ngrubs 2\nturn A 1\n";
    const struct
    {
        const char* statements;
        MatchTurnPlayer::Result result;
        const char* misfit;
    } cases[] = {
        {"walk left 3\nwait 20\n", MatchTurnPlayer::Result::Misfit, "turn 2: the turn ended before 'walk left 3' (line 6) ran"},
        {"wait 20\nwait\n", MatchTurnPlayer::Result::Finished, ""},
        {"skip\n", MatchTurnPlayer::Result::Finished, ""},
    };
    for (const auto& c : cases) {
        MatchScript script;
        MatchScriptError error;
        ASSERT_TRUE(MatchScriptReader::Read(header + c.statements, script, error)) << error.reason;
        MatchTurnPlayer player(script.turns[0], 2);
        PlayedGame game;  // still in the hot seat
        MatchKeyboard keys;
        // No Pass follows, so the game stays at pass 0 in the hot seat and the statements are
        // still waiting when the turn is ended below.
        EXPECT_EQ(player.Step(game, keys), MatchTurnPlayer::Result::Playing);
        EXPECT_EQ(player.OnTurnEnded(), c.result) << c.statements;
        EXPECT_EQ(player.GetMisfit(), c.misfit);
    }
}

// The pause menu's top, on it while the game's menu is open; its focus is on "ResumeGame".
class PauseMenuFrontEnd : public IMatchFrontEnd
{
public:
    // Keeps a reference, so the game must outlive this object. The answers follow menuOpen as it
    // is at each call, and change as soon as Pass opens or closes the menu.
    explicit PauseMenuFrontEnd(const PlayedGame& game) : m_game(game) {}
    std::string GetTopName() const override { return m_game.menuOpen ? "ScreenPauseOfflineMultiplayer" : ""; }
    bool IsSettled() const override { return m_game.menuOpen; }
    bool DoesTopShow(const std::string&) const override { return m_game.menuOpen; }
    // Only the item that the scripts choose has the focus, so 'choose ResumeGame' finds it there
    // from the start.
    bool IsFocusOn(const std::string& item) const override { return m_game.menuOpen && item == "ResumeGame"; }
    std::string DescribeFocus() const override { return m_game.menuOpen ? "ResumeGame" : ""; }
    std::string CheckTopLayout() const override { return {}; }

private:
    const PlayedGame& m_game;
};

// 'pause' opens the match's pause menu with Escape, the front end's statements play on it, and
// 'resume' waits for the match to run again before the turn's statements go on.
TEST(MatchTurnPlayer, WalksThePauseMenuBetweenPauseAndResume)
{
    const struct
    {
        const char* statements;
        bool frontEnd;
        bool stuck;
        MatchTurnPlayer::Result result;
        std::string misfit;
    } cases[] = {
        {"pause\nexpect ScreenPauseOfflineMultiplayer\nchoose ResumeGame\nresume\njump\nwait\n", true, false,
         MatchTurnPlayer::Result::Finished, ""},
        {"pause\nchoose ResumeGame\nresume\nwait\n", true, true, MatchTurnPlayer::Result::Misfit,
         "turn 7: line 8: the match was still paused 600 passes after 'resume'"},
        {"pause\nexpect ScreenPauseOfflineMultiplayer\nresume\n", false, false, MatchTurnPlayer::Result::Misfit,
         "turn 7: line 7: the pause menu is played without a front end"},
    };
    for (const auto& c : cases) {
        const std::string text = std::string("menus\nseed 1\nteams RustBuckets MudLarks\ngrubs 4\nturn MudLarks 2\n") + c.statements;
        MatchScript script;
        MatchScriptError error;
        ASSERT_TRUE(MatchScriptReader::Read(text, script, error)) << error.line << ": " << error.reason;
        PlayedGame game;
        game.turnGrub = 1;
        game.menuStuck = c.stuck;
        const PauseMenuFrontEnd frontEnd(game);
        // The null front end is the last case: 'pause' still presses Escape, and the misfit comes
        // at the first statement that needs the menu.
        MatchTurnPlayer player(script.turns[0], 7, c.frontEnd ? &frontEnd : nullptr);
        MatchKeyboard keys;
        MatchTurnPlayer::Result result = MatchTurnPlayer::Result::Playing;
        for (int i = 0; i < 2000 && result == MatchTurnPlayer::Result::Playing; ++i) {
            result = player.Step(game, keys);
            keys.Feed();
            game.Pass(keys);
        }
        EXPECT_EQ(result, c.result) << c.statements;
        EXPECT_EQ(player.GetMisfit(), c.misfit);
        // Holds for the misfits too, as each script pauses once and gets as far as opening the
        // menu.
        EXPECT_EQ(game.escapes, 1u) << c.statements;
        // The checks below describe a completed walk; the two misfit scripts have no 'jump' and do
        // not get past the menu.
        if (c.result != MatchTurnPlayer::Result::Finished) continue;
        EXPECT_EQ(game.menuReturns, 1u) << "the menu's choice, once";
        EXPECT_GT(game.pausedPasses, MatchMenuPlayer::kSettlePasses) << "the walk waited for the menu to settle";
        // Return is pressed in the menu, and the same key would raise this counter if it were seen
        // as a new press after the menu closed.
        EXPECT_EQ(game.returns, 0u) << "no key of the menu reached the turn";
        EXPECT_EQ(game.jumps, 1u) << "the turn went on after 'resume'";
    }
}

// While a computer's team chooses its creature, the driver presses nothing (the computer presses
// through its own device); once it has chosen, its creature is checked as a person's is.
TEST(MatchTurnPlayer, AComputersTurnPressesNothingWhileItsCreatureIsChosen)
{
    const std::string text = "scheme A\nseed 1\nteams RustBuckets MudLarks\ncomputer MudLarks Devourer\ngrubs 4\n"
                             "turn MudLarks 2\n  think\n";
    MatchScript script;
    MatchScriptError error;
    ASSERT_TRUE(MatchScriptReader::Read(text, script, error)) << error.line << ": " << error.reason;
    PlayedGame game;
    game.turnGrub = 1;
    // Nothing in this test confirms the selection, so after the three hot-seat passes the other
    // 197 are spent in the Selecting phase.
    game.selecting = true;
    MatchTurnPlayer player(script.turns[0], 3);
    MatchKeyboard keys;
    for (int i = 0; i < 200; ++i) {
        // Checked on each pass, so a misfit stops the test at once and its text is printed.
        ASSERT_EQ(player.Step(game, keys), MatchTurnPlayer::Result::Playing) << player.GetMisfit();
        keys.Feed();
        game.Pass(keys);
    }
    // Creature 1 is to play and the selection starts at 0, so a person's turn would need a Tab
    // here, as in SelectsTheCreature; a value still at 0 shows that none was pressed.
    EXPECT_EQ(game.candidate, 0) << "the selection was not moved";
    EXPECT_EQ(player.GetMisfit(), "");
}

}  // namespace
