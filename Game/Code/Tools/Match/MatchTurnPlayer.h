#pragma once
// Plays one turn of the script: before each loop pass it looks at the game and says which keys
// are down in that pass. It waits for the hot seat to pass, chooses the creature when the turn
// starts by selection (FuseNext until the candidate is the script's, then a one-pass walk
// press), checks the creature otherwise, then runs the statements in order with a pass of no
// keys between two of them, so that two presses of one key are always two presses. The aim is
// tapped, a pass down and a pass up, which moves both an aim that steps once a press and one
// that moves while held.
//
// Every wait has a bound; running past one is a misfit of the script and the game (exit 3), as
// are a creature that is not the script's, a refused equipment and a charge asked of a gadget
// that has none.
//
// 'pause' presses Escape, which opens the match's pause menu; the front-end statements up to
// 'resume' are played on it as a menus script's are (MatchMenuPlayer, on the front end the
// player was given), and 'resume' waits until the match runs again.

#include "Match/MatchFrontEnd.h"
#include "Match/MatchGame.h"
#include "Match/MatchKeyboard.h"
#include "Match/MatchMenuPlayer.h"
#include "Match/MatchScript.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MatchTurnPlayer
{
public:
    static constexpr uint32_t kMaxAimPasses = 600;
    static constexpr uint32_t kMaxChargePasses = 600;
    static constexpr uint32_t kMaxPanelPasses = 30;
    static constexpr uint32_t kMaxEquipPasses = 30;
    // Navigation presses from the panel's focus to an item's button (a 13-row panel is crossed
    // in 16).
    static constexpr uint32_t kMaxPanelMoves = 40;
    // A row holds 9 items: one press past them all.
    static constexpr uint32_t kMaxRowPresses = 10;
    static constexpr uint32_t kMaxSelectPresses = 32;
    static constexpr uint32_t kMaxTargetPasses = 600;
    // Within this many units of the point the target cursor counts as there.
    static constexpr float kTargetTolerance = 2.0f;
    // Farther than this on an axis the cursor's key is held; nearer it is tapped.
    static constexpr float kTargetHoldDistance = 12.0f;
    // Within this many degrees the aim counts as reached.
    static constexpr float kAimTolerance = 0.5f;
    static constexpr uint32_t kMaxResumePasses = 600;

    enum class Result : uint8_t
    {
        Playing,   // statements remain
        Finished,  // every statement ran; the turn is left to end
        Misfit,    // GetMisfit says why
    };

    // uTurnNumber names the turn in messages. The front end (and the least wall time of its
    // statements' waits) plays the statements between 'pause' and 'resume'; without one they are
    // a misfit.
    MatchTurnPlayer(const MatchTurn& turn, uint32_t uTurnNumber, const IMatchFrontEnd* pFrontEnd = nullptr,
                    std::chrono::milliseconds menuMinWait = {});

    // The keys of the coming pass, from what the game shows after the last one.
    Result Step(IMatchGame& game, MatchKeyboard& keys);

    // The turn ended in the game: statements that still had to press something are a misfit.
    Result OnTurnEnded();

    const std::string& GetMisfit() const { return m_misfit; }
    // The script line of the statement running (the turn's line before the first).
    uint32_t GetLine() const;

private:
    enum class Stage : uint8_t
    {
        WaitControl,
        Statements,
        Finished,
    };

    Result Fail(const std::string& reason);
    Result StepWaitControl(IMatchGame& game, MatchKeyboard& keys);
    Result StepSelect(const IMatchGame& game, MatchKeyboard& keys);
    // A computer's turn: its single statement is `think`.
    bool IsComputerTurn() const;
    Result StepStatement(IMatchGame& game, MatchKeyboard& keys);
    // Each answers true when the statement is done.
    bool StepGadget(const MatchStatement& statement, const IMatchGame& game, MatchKeyboard& keys);
    // Steps 4 to 6 of a gadget statement: its button on the panel, reached by the navigation keys.
    bool StepPanelButton(const MatchStatement& statement, const IMatchGame& game, MatchKeyboard& keys);
    bool StepAim(const MatchStatement& statement, const IMatchGame& game, MatchKeyboard& keys);
    bool StepPower(const MatchStatement& statement, const IMatchGame& game, MatchKeyboard& keys);
    bool StepTarget(const MatchStatement& statement, const IMatchGame& game, MatchKeyboard& keys);
    // The front-end statements after 'pause'; true once they all ran.
    bool StepPaused(MatchKeyboard& keys);
    bool StepResume(const MatchStatement& statement, const IMatchGame& game);
    void NextStatement();
    bool IsFailed() const { return !m_misfit.empty(); }

    const MatchTurn& m_turn;
    uint32_t m_uTurnNumber;
    Stage m_stage = Stage::WaitControl;
    size_t m_uStatement = 0;
    // Passes the running statement has taken; a statement's first pass is 0.
    uint32_t m_uPasses = 0;
    // A pass of no keys before the next statement.
    bool m_bRest = false;
    // Selection: the creature was confirmed, presses so far, and whether the last pass pressed.
    bool m_bSelected = false;
    uint32_t m_uSelectPresses = 0;
    bool m_bSelectPressed = false;
    // Gadget: 0 press the panel key, 1 wait for the panel, 2 press the item's row hot-key, 3 wait
    // for the creature to take up the choice; the row, its presses so far and the item held at
    // the last press. An item on no row: 4 move the panel's focus to its button (an arrow, then
    // passes of no keys until the focus has moved) and press Return on it, 5 release Return, 6
    // wait for the creature to take the item up. Held already: 7 wait for the open panel to shut.
    uint8_t m_uGadgetStep = 0;
    int32_t m_nGadgetRow = -1;
    uint32_t m_uRowPresses = 0;
    int32_t m_nHeldBefore = -1;
    // The navigation presses so far, whether one waits for the focus to move, and the item the
    // focus was on at that press.
    uint32_t m_uPanelMoves = 0;
    bool m_bPanelMoved = false;
    uint32_t m_uFocusBefore = 0;
    // Aim: the key chosen at the start, Up or Down.
    bool m_bAimUp = false;
    // Power: the charge after the last pass that held Fire.
    float m_fLastCharge = 0.0f;
    // Between 'pause' and 'resume': the front end, its statements and their player.
    const IMatchFrontEnd* m_pFrontEnd;
    std::chrono::milliseconds m_menuMinWait;
    bool m_bPaused = false;
    std::vector<MatchStatement> m_pausedStatements;
    std::unique_ptr<MatchMenuPlayer> m_pMenu;
    std::string m_misfit;
};
