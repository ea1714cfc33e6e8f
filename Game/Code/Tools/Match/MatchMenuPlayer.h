#pragma once
// Plays a menus script's front-end statements: before each loop pass it looks at the front end
// and says which keys are down in that pass.
//
// The top is settled when it has taken keys for kSettlePasses passes in a row: a screen whose
// change has ended may still fly in, and a dialog takes no answer for its first 40 pump events.
//
//   expect   waits until the named screen (or dialog) is on top and settled, and shows the text
//            of the key when one is given; then its layout must hold (IMatchFrontEnd's
//            CheckTopLayout), or the walk is a misfit naming the item;
//   press    waits until the top is settled, then one press of the channel's key;
//   type     waits until the top is settled, then one press per character;
//   choose   waits until the top is settled, then moves the focus by the arrow keys until the
//            named item has it, and presses Select: after each key it waits for the focus to
//            follow, and it explores where the keys lead, trying
//            each key (Down, Right, Up, Left) once from each item it reaches and going back
//            over the moves it has seen to the nearest item with a key left to try;
//   wait     passes of no keys;
//   close    closes the window, as a player does (the driver asks the game to quit).
//
// A pass of no keys follows every press, so two presses of one key are two presses. Every wait
// has a bound; running past one is a misfit (exit 3) that names the statement's line and the
// screen on top. The bounds of 'expect' and of the settling count passes but also give the
// statement a least wall time: the platform layer answers the title's sign-in and the save's
// load on its own threads, which a loaded machine slows while the passes run on.

#include "Match/MatchFrontEnd.h"
#include "Match/MatchKeyboard.h"
#include "Match/MatchScript.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class MatchMenuPlayer
{
public:
    static constexpr uint32_t kSettlePasses = 45;
    static constexpr uint32_t kMaxExpectPasses = 600;
    static constexpr uint32_t kMaxSettlePasses = 600;
    static constexpr uint32_t kMaxChoosePresses = 96;
    // choose: passes in a row the focus must read the same before it counts. The game's keys
    // reach its GUI in the pass after they are fed, and the focus follows the move the pump
    // after that: read at once, the focus is the one before the move.
    static constexpr uint32_t kFocusSteadyPasses = 3;

    enum class Result : uint8_t
    {
        Playing,
        Finished,  // every statement ran
        Misfit,    // GetMisfit says why
    };

    // minWait: the least wall time a statement's bounded wait lasts before it is a misfit.
    explicit MatchMenuPlayer(const std::vector<MatchStatement>& statements, std::chrono::milliseconds minWait = {});

    // The keys of the coming pass, from what the front end shows after the last one.
    Result Step(const IMatchFrontEnd& frontEnd, MatchKeyboard& keys);

    const std::string& GetMisfit() const { return m_misfit; }
    // A statement has yet to start or finish its work (a last press's rest pass is no work).
    bool HasStatementsLeft() const { return m_uStatement < m_statements.size(); }
    // The line of the running statement (0 when all ran).
    uint32_t GetLine() const { return HasStatementsLeft() ? m_statements[m_uStatement].line : 0; }
    // The screen of the 'expect' met in the last step, once; none otherwise.
    std::optional<std::string> TakeMetExpect();
    // The last step ran 'close', once.
    bool TakeClose();

private:
    // Each answers true when the statement is done.
    bool StepExpect(const MatchStatement& statement, const IMatchFrontEnd& frontEnd);
    bool StepPress(MatchKey key);
    bool StepType(const MatchStatement& statement, MatchKeyboard& keys);
    bool StepChoose(const MatchStatement& statement, const IMatchFrontEnd& frontEnd, MatchKeyboard& keys);
    // Waits until the top is settled; false while it is not (or the bound ran out).
    bool Settled(const MatchStatement& statement, const IMatchFrontEnd& frontEnd);
    // choose: the key to press next from the focus; none when nothing is left to try.
    std::optional<size_t> NextDirection(const std::string& focus) const;
    // Counts the passes in a row the focus has read the same; true from kFocusSteadyPasses on.
    bool IsFocusSteady(const std::string& focus);
    // Counts a pass of the running statement's wait; true once it is past the bound and the
    // least wall time.
    bool IsOutOfTime(uint32_t uMaxPasses);
    // Counts the passes in a row the top has taken keys; true from kSettlePasses on.
    bool IsSteady(const IMatchFrontEnd& frontEnd);
    void Fail(const MatchStatement& statement, const std::string& reason, const IMatchFrontEnd& frontEnd);
    void Next();

    const std::vector<MatchStatement>& m_statements;
    const std::chrono::milliseconds m_minWait;
    std::chrono::steady_clock::time_point m_waitStart;  // the running statement's start
    size_t m_uStatement = 0;
    uint32_t m_uPasses = 0;     // passes the running statement has waited
    bool m_bSettled = false;    // the running statement's top has settled
    uint32_t m_uSteady = 0;     // passes in a row the top has taken keys
    bool m_bRest = false;       // a pass of no keys comes next
    std::optional<MatchKey> m_press;  // a key to press in the coming pass
    size_t m_uCharacter = 0;    // type: the next character
    // choose: the last key pressed, the presses, the focus before the last press, the moves seen
    // (item and key to the item reached) and each item's keys tried (a bit a key).
    size_t m_uDirection = 0;
    uint32_t m_uChoosePresses = 0;
    std::string m_lastFocus;
    std::string m_steadyFocus;  // the focus read in the last passes, and how many in a row
    uint32_t m_uFocusSteady = 0;
    std::map<std::pair<std::string, size_t>, std::string> m_moves;
    std::map<std::string, uint32_t> m_tried;
    bool m_bSelecting = false;
    std::optional<std::string> m_metExpect;
    bool m_bClose = false;
    std::string m_misfit;
};
