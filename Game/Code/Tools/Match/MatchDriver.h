#pragma once
// The harness's side of each loop pass. Before the pass it decides the keys (the turn player) and
// feeds them; after the pass it reads what the pass did: the boot reaching the idle front end,
// the match's request, each turn's start and end (its line with the snapshot's hashes), the
// explosions, the replay check, the verdicts, and at the return to the front end the summary
// and the request to exit.
//
// Every wait has a bound: 60 s of processor time (or five times that of wall time: MatchWaitBound)
// to the front end and from the request to the round's play (the flow's loading and fades run on
// wall time; 300 s each with --render), the turn player's own bounds, the match's game time
// (--max-game-minutes), a playback of twice its turn's passes, and 60 s of processor time for the
// game to stop after the exit request. The match's passes, game time and speed are
// counted from the first pass the round is in play. A bound that runs out ends the run with its
// exit code and a message on stderr; a run that did not reach its verdict never ends with 0.
//
// A menus script requests no match: once the front end is idle its statements walk the screens
// (MatchMenuPlayer), the versus set-up's Start requests the match, the turns play it, and after
// the verdict the statements after the turns walk on. Such a run ends with 0 only when every
// statement ran and the game then quit (by the player's answer or a 'close', at most
// kMaxQuitPasses after the last statement) and stopped.

#include "Match/MatchFrameWriter.h"
#include "Match/MatchFrontEndReader.h"
#include "Match/MatchGameReader.h"
#include "Match/MatchKeyboard.h"
#include "Match/MatchMenuPlayer.h"
#include "Match/MatchOptions.h"
#include "Match/MatchProgram.h"
#include "Match/MatchScript.h"
#include "Match/MatchTurnLog.h"
#include "Match/MatchTurnPlayer.h"
#include "Match/MatchWaitBound.h"

#include "XBase/QelPtr.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MatchDriver
{
public:
    static constexpr std::chrono::seconds kFrontEndLimit{60};
    static constexpr std::chrono::seconds kExitLimit{60};

    static constexpr std::chrono::seconds kMatchStartLimit{60};
    // Drawn, the boot and the loading also compile every shader program and upload every texture
    // on the software renderer, which a loaded machine stretches well past the headless bounds.
    static constexpr std::chrono::seconds kDrawnStartLimit{300};
    // The least wall time of a menus statement's bounded wait (the platform's threads answer
    // the sign-in and the save's load at their own pace).
    static constexpr std::chrono::milliseconds kMenuMinWait{30000};
    // Passes the game may take to begin quitting after a menus script's last statement.
    static constexpr uint32_t kMaxQuitPasses = 600;
    // Passes an 'expect' frame waits for the screen's fade, and the fade's alpha that counts as clear.
    static constexpr uint32_t kMaxFadePasses = 600;
    static constexpr float kClearFadeAlpha = 0.05f;

    // The lines go to pOut; the reports to stderr.
    MatchDriver(const MatchScript& script, const MatchOptions& options, std::FILE* pOut);
    MatchDriver(const MatchDriver&) = delete;
    MatchDriver& operator=(const MatchDriver&) = delete;

    void BeforePass();
    // uRunClock: the application's clock after the pass; bDrawn: the pass drew its frame.
    void AfterPass(uint32_t uRunClock, bool bDrawn);

    // The loop should stop now: the run failed, or the game did not stop after the exit request.
    bool WantsQuit() const { return m_bQuit; }
    // What the program answers; kMatchExit_NoGame until the match reached its verdict.
    int GetExitCode() const { return m_nExitCode; }
    // The script walks the front end (the run needs the platform layer), with the seed it gives.
    bool WalksMenus() const { return m_script.menus; }
    bool PlaysIntro() const { return m_script.intro; }
    uint32_t GetSeed() const { return m_script.seed; }
    // One pass in this many is drawn (--draw-every), each in play with drawAllInPlay. A plain
    // script's frames are all of passes in play, each drawn when it is asked for: with them, the
    // loop draws one pass in kUnseenDrawEvery, before play and in it.
    static constexpr uint32_t kUnseenDrawEvery = 1000;
    uint32_t GetDrawInterval() const;
    // Draws the frame of the pass the loop has just skipped; false when it cannot.
    void SetSkippedPassDrawer(std::function<bool()> drawSkipped) { m_drawSkipped = std::move(drawSkipped); }
    // The passes in play that the loop skips and no frame draws are culled all the same: the
    // particle effects step only in a frame's cull, and a frame drawn on demand must show them as
    // a run that draws every pass does.
    bool CullsSkippedPasses() const { return m_bInPlay && DrawsFramesOnDemand(); }
    // --write-spec wrote the match's specification.
    bool WroteSpec() const { return m_bSpecWritten; }
    // The turns printed and the match's passes so far.
    MatchRunFigures GetFigures() const
    {
        return {m_uTurnLines, m_uPasses, m_uGameMs, m_fPassSeconds, m_uFirstScreenPasses, m_fFirstScreenSeconds};
    }

private:
    // A plain script's frames, each drawn when it is asked for (a menus walk's frames are drawn
    // by the loop).
    bool DrawsFramesOnDemand() const { return !m_options.framesFolder.empty() && !m_script.menus; }

    enum class Stage : uint8_t
    {
        Boot,        // waiting for the idle front end
        FrontEnd,    // idle passes before the request
        Menus,       // a menus script's statements walk the front end
        Match,       // turns are played
        PlayingBack, // a turn plays back from its replay
        Quitting,    // a menus script has run: the game must quit by itself
        Exiting,     // the verdict is out; the game shuts down
        Failed,
    };

    // A turn being watched.
    struct Turn
    {
        Turn();  // defined with the driver: every compiler then sees a constructible turn

        MatchTurnRecord record;
        std::vector<MatchGrubState> start;
        std::unique_ptr<MatchTurnPlayer> player;
        uint32_t roundTurn = 0;     // the turn statistics' number
        uint32_t startPass = 0;
        bool recorded = false;      // the replay recorded in this turn
        uint32_t recordedPasses = 0;
        int32_t shotEquip = -1;     // the gadget whose deployments are counted
        uint32_t deployments = 0;
        std::string aimed;          // the held gadget as it stood before the last pass
        float charge = 0.0f;        // the held gadget's charge after the last pass
        bool charging = false;      // the shot's charge is still growing
    };

    void Fail(int nExitCode, const std::string& message);
    void Print(const std::string& text) const;

    void AfterBoot();
    void StartMenus(const std::vector<MatchStatement>& statements);
    void StepMenus();
    // A menus script's statements between two rounds: started once the last round has its
    // verdict and no round plays, stepped before each pass.
    void StartBetweenRounds(bool bPlaying);
    void StepBetweenRounds();
    // The next round must come into play within the start's bound of the last one's verdict
    // (of the statements between them, when there are some).
    void WatchNextRound();
    void AfterMenusPass();
    bool ExpectFrameWaits();
    void StartMatch();
    bool StartPlay();
    void AfterMatchPass();
    void AfterPlaybackPass();
    void WatchTurn(const std::vector<MatchGrubState>& grubs);
    void WatchExplosions(const std::vector<MatchGrubState>& grubs);
    bool IsNewTurn() const;
    void BeginTurn(const std::vector<MatchGrubState>& grubs);
    void UnbindChannels() const;
    void EndTurn(const std::vector<MatchGrubState>& grubs, bool bRoundInPlay);
    void StartPlayback(const Turn& turn);
    void WatchVerdicts();
    void FinishMatch();
    void PrintSummary();
    bool LabelTeamsInOrder();
    void WriteSpecOnce();
    void CorruptReplayOnce();
    void WriteFrame();
    std::chrono::seconds StartLimit(std::chrono::seconds headless) const;

    const MatchScript& m_script;
    const MatchOptions& m_options;
    std::FILE* m_pOut;
    MatchGameReader m_reader;
    MatchFrontEndReader m_frontEnd;
    MatchKeyboard m_keys;
    MatchFrameWriter m_frames;

    Stage m_stage = Stage::Boot;
    int m_nExitCode = kMatchExit_NoGame;
    bool m_bQuit = false;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    MatchWaitBound m_bootWait;   // from the start to the idle front end
    MatchWaitBound m_startWait;  // from the match's request to its first round in play
    bool m_bInPlay = false;  // the round has been in play: the match's passes count
    bool m_bPassDrawn = true;  // the last pass drew its frame
    std::function<bool()> m_drawSkipped;
    MatchWaitBound m_exitWait;  // from the exit request to the game's stop
    uint32_t m_uIdlePasses = 0;
    uint32_t m_uPeep = ~0u;  // the player at the keyboard

    // A menus script: the part being walked, whether it is the one after the match, the
    // 'expect' met before the coming pass (its frame is written after it), and the passes since
    // the last statement.
    std::unique_ptr<MatchMenuPlayer> m_menus;
    bool m_bMenusAfterMatch = false;
    std::optional<std::string> m_expectFrame;
    uint32_t m_uExpectsMet = 0;
    uint32_t m_uFadePasses = 0;  // passes the frame of the 'expect' met has waited for the fade
    uint32_t m_uQuitPasses = 0;
    // Every pass from the start, and when the walk's first 'expect' was met.
    uint32_t m_uAllPasses = 0;
    uint32_t m_uFirstScreenPasses = 0;
    double m_fFirstScreenSeconds = 0.0;

    // The match's passes, the run clock's steps in them and their wall time.
    uint32_t m_uPasses = 0;
    uint32_t m_uLastClock = 0;
    uint64_t m_uGameMs = 0;
    double m_fPassSeconds = 0.0;
    std::chrono::steady_clock::time_point m_passStart;

    uint32_t m_uTurnLines = 0;
    size_t m_uNextTurn = 0;  // the script's next turn
    std::optional<Turn> m_turn;
    std::vector<MatchGrubState> m_lastGrubs;
    std::vector<MatchTeamStore> m_lastStores;
    std::vector<std::pair<float, float>> m_lastExplosions;

    // The replay check: the hashes the playback must end with, and the tree's sections then.
    uint32_t m_uExpectedDataHash = 0;
    std::vector<MatchGameReader::Section> m_expectedSections;
    uint32_t m_uPlaybackPasses = 0;
    uint32_t m_uPlaybackLimit = 0;
    uint32_t m_uPlaybackTurn = 0;
    uint32_t m_uRecordedPasses = 0;  // the passes the checked turn's recording held
    uint32_t m_uCheckedTurn = 0;
    bool m_bCorrupted = false;
    bool m_bSpecWritten = false;

    // Verdicts. A round's verdict is printed once its last turn's line is out.
    uint32_t m_uRounds = 0;
    bool m_bRoundVerdict = false;
    std::string m_pendingVerdict;
    bool m_bRoundOpen = false;
    std::optional<int32_t> m_matchWinner;
    // Between rounds: the statements before the next turn being walked, the turns whose
    // statements were started (index + 1), and when the wait for the next round began.
    std::unique_ptr<MatchMenuPlayer> m_between;
    uint32_t m_uBetweenStarted = 0;
    MatchWaitBound m_nextRoundWait;
};
