#include "Match/MatchDriver.h"

#include "Match/MatchRequest.h"
#include "Match/MatchStoredSpec.h"

#include "Grubs/Flow/ReplayMan.h"
#include "Grubs/Game/FadeMan.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Game/TaskObject.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/UserMan.h"

#include "port/win32/QuitSignals.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The frames' land probes (MatchFrameWriter.h). Air lies far from land: the drawn land's edges
// reach well past the landscape's own edge.
constexpr float kProbeSpacing = 32.0f;
constexpr float kProbeLandHalfSize = 8.0f;
constexpr float kProbeAirHalfSize = 64.0f;

std::string DriverHash(uint32_t uHash)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", uHash);
    return text;
}

std::string DriverDecimal(double fValue)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", fValue);
    return text;
}

}  // namespace

MatchDriver::Turn::Turn() = default;

MatchDriver::MatchDriver(const MatchScript& script, const MatchOptions& options, std::FILE* pOut)
    : m_script(script), m_options(options), m_pOut(pOut), m_frames(options)
{
    m_bootWait.Start(StartLimit(kFrontEndLimit));
}

void MatchDriver::Fail(int nExitCode, const std::string& message)
{
    if (m_stage == Stage::Failed) return;
    m_stage = Stage::Failed;
    m_nExitCode = nExitCode;
    std::fprintf(stderr, "salvo_match: %s\n", message.c_str());
    std::fflush(stderr);
    if (GameState* pState = GameState::Get()) pState->Set(GameState::kGameState_Exit);
    m_bQuit = true;
}

void MatchDriver::Print(const std::string& text) const
{
    std::fputs(text.c_str(), m_pOut);
    std::fflush(m_pOut);
}

// ---- Before a pass -------------------------------------------------------------------------------

void MatchDriver::BeforePass()
{
    if (m_stage == Stage::Menus) StepMenus();
    if (m_stage == Stage::Match && m_between) StepBetweenRounds();
    if (m_stage == Stage::Match && m_turn && m_turn->player) {
        const MatchTurnPlayer::Result result = m_turn->player->Step(m_reader, m_keys);
        if (result == MatchTurnPlayer::Result::Misfit) Fail(kMatchExit_ScriptMisfit, m_turn->player->GetMisfit());
    }
    if (m_stage == Stage::PlayingBack && m_options.corruptReplay && !m_bCorrupted) CorruptReplayOnce();
    m_keys.Feed();
    m_passStart = std::chrono::steady_clock::now();
}

// Releases the recorded "Fire" that the playback holds after its first pass (a charge cut
// short): the playback must then end elsewhere, and the check must see it.
void MatchDriver::CorruptReplayOnce()
{
    ReplayMan* pReplay = ReplayMan::GetInstance();
    if (!pReplay || !pReplay->IsPlayingBack() || m_uPlaybackPasses < 2) return;
    ReplayLocalSource* pSource = pReplay->GetSource();
    const uint32_t uFire = InputSystem::FindChannel("Fire");
    if (!pSource || uFire >= pSource->GetValueCount() || pSource->GetValue(uFire) == 0.0f) return;
    pSource->SetValue(uFire, 0.0f);
    m_bCorrupted = true;
}

// ---- After a pass --------------------------------------------------------------------------------

void MatchDriver::AfterPass(uint32_t uRunClock, bool bDrawn)
{
    m_bPassDrawn = bDrawn;
    const uint32_t uStep = uRunClock - m_uLastClock;
    m_uLastClock = uRunClock;
    ++m_uAllPasses;
    switch (m_stage) {
    case Stage::Boot:
    case Stage::FrontEnd: AfterBoot(); break;
    case Stage::Menus:
    case Stage::Quitting: AfterMenusPass(); break;
    case Stage::Match:
    case Stage::PlayingBack:
        if (!m_bInPlay && !StartPlay()) break;
        // The match's passes are those of its rounds in play; the flow's loading and fades
        // between and after them run on wall time and are not counted.
        if (m_stage == Stage::PlayingBack || m_reader.IsTurnLogicPlaying()) {
            ++m_uPasses;
            m_uGameMs += uStep;
            m_fPassSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - m_passStart).count();
            if (m_uPasses == m_options.passLimit) {
                Fail(kMatchExit_ScriptMisfit, "stopped after " + std::to_string(m_uPasses) + " passes, as the program asked");
                break;
            }
        }
        if (m_stage == Stage::Match) {
            AfterMatchPass();
            WriteFrame();
        } else
            AfterPlaybackPass();
        if ((m_stage == Stage::Match || m_stage == Stage::PlayingBack) && m_uGameMs > m_options.maxGameMinutes * 60000ull)
            Fail(kMatchExit_ScriptMisfit, "the match outlasted " + std::to_string(m_options.maxGameMinutes) + " game minutes");
        break;
    case Stage::Exiting:
        // Mended: a game that does not stop is a failed run, whatever it reached before.
        if (m_exitWait.HasRunOut()) Fail(kMatchExit_NoGame, "the game did not stop within " + m_exitWait.Describe() + " of the exit request");
        break;
    case Stage::Failed: m_bQuit = true; break;
    }
}

// The specification the match plays: at the first pass of its first round in play, when the
// round's set-up (a walk's landscape screen among it) has made its choices.
void MatchDriver::WriteSpecOnce()
{
    if (m_options.writeSpec.empty() || m_bSpecWritten) return;
    std::string error;
    if (!MatchStoredSpec::Write(m_options.writeSpec, error)) {
        Fail(kMatchExit_FrameFailed, "--write-spec: " + error);
        return;
    }
    m_bSpecWritten = true;
}

void MatchDriver::AfterBoot()
{
    if (m_stage == Stage::Boot) {
        if (m_reader.IsIdleInFrontEnd()) {
            m_stage = Stage::FrontEnd;
        } else if (m_bootWait.HasRunOut()) {
            Fail(kMatchExit_NoGame, "the game did not reach the front end within " + m_bootWait.Describe());
            return;
        }
    }
    if (m_stage != Stage::FrontEnd) return;
    if (m_script.menus) {
        StartMenus(m_script.menusBefore);
        return;
    }
    if (m_uIdlePasses < m_options.idlePasses) {
        ++m_uIdlePasses;
        return;
    }
    StartMatch();
}

// ---- The menus ------------------------------------------------------------------------------------

void MatchDriver::StartMenus(const std::vector<MatchStatement>& statements)
{
    m_menus = std::make_unique<MatchMenuPlayer>(statements, kMenuMinWait);
    m_stage = Stage::Menus;
}

void MatchDriver::StepMenus()
{
    // The walk waits while the frame of its last 'expect' waits for the screen to come clear.
    if (m_expectFrame) return;
    const MatchMenuPlayer::Result result = m_menus->Step(m_frontEnd, m_keys);
    if (std::optional<std::string> met = m_menus->TakeMetExpect()) {
        m_expectFrame = std::move(met);
        if (m_uFirstScreenPasses == 0) {
            m_uFirstScreenPasses = m_uAllPasses;
            m_fFirstScreenSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        }
    }
    if (m_menus->TakeClose()) port::RequestQuit();
    if (result == MatchMenuPlayer::Result::Misfit) {
        Fail(kMatchExit_ScriptMisfit, m_menus->GetMisfit());
        return;
    }
    if (result != MatchMenuPlayer::Result::Finished) return;
    if (m_bMenusAfterMatch || m_script.turns.empty()) {
        m_stage = Stage::Quitting;
        m_uQuitPasses = 0;
        return;
    }
    // The walk's last statements started the match from the versus set-up.
    m_stage = Stage::Match;
    m_startWait.Start(StartLimit(kMatchStartLimit));
    std::fputs("salvo_match: the match is requested\n", stderr);
}

void MatchDriver::StartBetweenRounds(bool bPlaying)
{
    if (!m_script.menus || m_turn || m_between || bPlaying || !m_bRoundVerdict || m_matchWinner) return;
    if (m_uNextTurn >= m_script.turns.size() || m_uBetweenStarted > m_uNextTurn) return;
    m_uBetweenStarted = m_uNextTurn + 1;
    const std::vector<MatchStatement>& statements = m_script.turns[m_uNextTurn].menusBefore;
    if (statements.empty()) return;
    m_between = std::make_unique<MatchMenuPlayer>(statements, kMenuMinWait);
    m_nextRoundWait.Stop();
}

void MatchDriver::StepBetweenRounds()
{
    const MatchMenuPlayer::Result result = m_between->Step(m_frontEnd, m_keys);
    m_between->TakeMetExpect();
    if (result == MatchMenuPlayer::Result::Misfit) {
        Fail(kMatchExit_ScriptMisfit, m_between->GetMisfit());
        return;
    }
    if (result != MatchMenuPlayer::Result::Finished) return;
    m_between.reset();
    m_nextRoundWait.Start(StartLimit(kMatchStartLimit));
}

void MatchDriver::WatchNextRound()
{
    if (m_turn || m_between || !m_bRoundVerdict || m_matchWinner) {
        if (m_turn) m_nextRoundWait.Stop();
        return;
    }
    if (!m_nextRoundWait.IsStarted()) m_nextRoundWait.Start(StartLimit(kMatchStartLimit));
    if (!m_nextRoundWait.HasRunOut()) return;
    // A menus walk's next round (a drawn round's replay among them) waits for the player on its
    // screens: the script says what the player does between the rounds, before the next turn.
    const std::string top = m_script.menus ? " (the screen on top is " + m_frontEnd.GetTopName() + ")" : std::string();
    const std::string limit = m_nextRoundWait.Describe() + " of the last round's verdict" + top;
    if (m_uNextTurn >= m_script.turns.size()) {
        Fail(kMatchExit_ScriptMisfit, "turn " + std::to_string(m_uNextTurn + 1) +
                                          ": the match outlasted the script, and no round was in play within " + limit);
        return;
    }
    Fail(kMatchExit_ScriptMisfit, "turn " + std::to_string(m_uNextTurn + 1) + " (line " +
                                      std::to_string(m_script.turns[m_uNextTurn].line) + "): its round was not in play within " + limit);
}

// A screen comes in under a fade from black: its frame shows it as a player sees it only once the
// fade has cleared, so the frame (and the walk with it) waits for that, at most kMaxFadePasses.
bool MatchDriver::ExpectFrameWaits()
{
    if (!m_expectFrame || m_options.framesFolder.empty()) return false;
    const FadeMan* pFade = FadeMan::GetInstance();
    const bool bCovered = pFade && pFade->IsOverlayEnabled() && pFade->GetCurrentColour().a > kClearFadeAlpha;
    if (bCovered && ++m_uFadePasses <= kMaxFadePasses) return true;
    m_uFadePasses = 0;
    return false;
}

// The frame of an 'expect' met, and the game's quitting: a success once every statement ran.
void MatchDriver::AfterMenusPass()
{
    if (!ExpectFrameWaits()) {
        if (m_expectFrame && !m_options.framesFolder.empty()) {
            std::string error;
            char number[16];
            std::snprintf(number, sizeof number, "expect%03u-", ++m_uExpectsMet);
            if (!m_frames.WriteScreen(number + *m_expectFrame, error)) {
                Fail(kMatchExit_FrameFailed, error);
                return;
            }
        }
        m_expectFrame.reset();
    }
    const GameState* pState = GameState::Get();
    if (!pState || !pState->IsState(GameState::kGameState_Exit)) {
        if (m_stage == Stage::Quitting && ++m_uQuitPasses > kMaxQuitPasses)
            Fail(kMatchExit_ScriptMisfit, "the game did not quit within " + std::to_string(kMaxQuitPasses) +
                                              " passes of the script's last statement");
        return;
    }
    if (m_stage == Stage::Menus && m_menus->HasStatementsLeft()) {
        Fail(kMatchExit_ScriptMisfit, "line " + std::to_string(m_menus->GetLine()) + ": the game quit before the statement ran");
        return;
    }
    m_nExitCode = kMatchExit_Verdict;
    m_stage = Stage::Exiting;
    m_exitWait.Start(kExitLimit);
}

// The script's names for the match's teams, in the match's order (a match the versus set-up
// started, or a stored specification's); who plays each must be who the script says.
bool MatchDriver::LabelTeamsInOrder()
{
    const uint32_t uTeams = MatchSpec::GetNumTeams();
    if (uTeams != m_script.teams.size()) {
        Fail(kMatchExit_ScriptMisfit, "the match has " + std::to_string(uTeams) + " teams; the script's 'teams' names " +
                                          std::to_string(m_script.teams.size()));
        return false;
    }
    for (uint32_t t = 0; t < uTeams; ++t) {
        const MatchComputer* pComputer = m_script.FindComputer(m_script.teams[t]);
        const std::string level = MatchSpec::GetAIName(t).CStr();
        const std::string wanted = pComputer ? pComputer->level : std::string();
        if (level != wanted) {
            const auto who = [](const std::string& name) { return name.empty() ? std::string("a person") : "the computer at " + name; };
            Fail(kMatchExit_ScriptMisfit, "the match's team " + std::to_string(t + 1) + " (" + m_script.teams[t] + ") is played by " +
                                              who(level) + ", the script gives it to " + who(wanted));
            return false;
        }
    }
    m_reader.SetTeamRecords({m_script.teams.begin(), m_script.teams.end()});
    return true;
}

// ---- The match -----------------------------------------------------------------------------------

void MatchDriver::StartMatch()
{
    std::string error;
    if (!MatchRequest::Request(m_script, m_options.spec, m_uPeep, error)) {
        Fail(kMatchExit_ScriptMisfit, error);
        return;
    }
    for (const std::string& channel : m_options.unbind) {
        if (InputSystem::FindChannel(channel.c_str()) == InputSystem::kNoChannel) {
            Fail(kMatchExit_Usage, "--unbind: no channel is named " + channel);
            return;
        }
    }
    if (!m_options.spec.empty()) {
        // A stored specification's teams need not be the stable's: the script names them in order.
        if (!LabelTeamsInOrder()) return;
    } else {
        std::vector<std::string> records(MatchSpec::GetNumTeams(), "?");
        for (const std::string& record : m_script.teams) {
            const int32_t nTeam = MatchRequest::FindMatchTeam(record);
            if (nTeam < 0) {
                Fail(kMatchExit_ScriptMisfit, "the match has no team of " + record);
                return;
            }
            records[static_cast<size_t>(nTeam)] = record;
        }
        m_reader.SetTeamRecords(std::move(records));
    }
    m_stage = Stage::Match;
    m_startWait.Start(StartLimit(kMatchStartLimit));
    // The reports between the two marks are the match's (the demo's test keeps their list).
    std::fputs("salvo_match: the match is requested\n", stderr);
}

// Drawn in full, the boot, the front end and the loading took a sixth of a sanitized drawn run
// with frames, and the passes in play that no frame shows most of the rest: the software
// rasteriser is nine tenths of a drawn pass. A plain script's frames are drawn as they are asked
// for (WriteFrame).
uint32_t MatchDriver::GetDrawInterval() const
{
    if (m_bInPlay && m_options.drawAllInPlay) return 1;
    return DrawsFramesOnDemand() ? kUnseenDrawEvery : m_options.drawEvery;
}

std::chrono::seconds MatchDriver::StartLimit(std::chrono::seconds headless) const
{
    return m_options.render ? kDrawnStartLimit : headless;
}

// The match starts to count once its first round is in play.
bool MatchDriver::StartPlay()
{
    if (m_reader.IsTurnLogicPlaying()) {
        m_bInPlay = !m_script.menus || LabelTeamsInOrder();
        if (m_bInPlay) WriteSpecOnce();
        return m_bInPlay && m_stage != Stage::Failed;
    }
    if (m_startWait.HasRunOut()) {
        // From the menus, the screen left on top says what the set-up did instead.
        const std::string top = m_script.menus ? " (the screen on top is " + m_frontEnd.GetTopName() + ")" : std::string();
        Fail(kMatchExit_NoGame, "the match was not in play within " + m_startWait.Describe() + " of its request" + top);
    }
    return false;
}

void MatchDriver::AfterMatchPass()
{
    const bool bPlaying = m_reader.IsTurnLogicPlaying();
    if (bPlaying && !m_bRoundOpen) m_bRoundVerdict = false;
    m_bRoundOpen = bPlaying;

    const std::vector<MatchGrubState> grubs = m_reader.ReadGrubs();
    std::vector<MatchTeamStore> stores = m_reader.ReadTeamStores();
    if (m_turn) {
        WatchTurn(grubs);
        WatchExplosions(grubs);
        MatchTurnLog::AddGains(m_lastStores, stores, m_lastGrubs, grubs, m_turn->record);
    }
    m_lastGrubs = grubs;
    m_lastStores = std::move(stores);
    m_lastExplosions = m_reader.ReadExplosionCentres();

    const bool bNewTurn = IsNewTurn();
    if (m_turn && (bNewTurn || !bPlaying)) EndTurn(grubs, bPlaying && !TaskObject::IsCreationEnabled());
    if (m_stage != Stage::Match) return;
    if (bNewTurn) BeginTurn(grubs);
    if (m_stage != Stage::Match) return;

    WatchVerdicts();
    StartBetweenRounds(bPlaying);
    WatchNextRound();
    if (m_stage != Stage::Match) return;
    // Walked from the menus, the match ends on its results screen, which waits for the player.
    const bool bOver = m_reader.IsIdleInFrontEnd() || (m_script.menus && m_matchWinner && !m_turn);
    if (m_uRounds > 0 && !bPlaying && bOver) FinishMatch();
}

bool MatchDriver::IsNewTurn() const
{
    return m_reader.IsInHotSeat() && (!m_turn || m_reader.GetTurnNumber() != m_turn->roundTurn);
}

void MatchDriver::BeginTurn(const std::vector<MatchGrubState>& grubs)
{
    const uint32_t uNumber = m_uNextTurn + 1;
    if (m_uNextTurn == m_script.turns.size()) {
        Fail(kMatchExit_ScriptMisfit, "turn " + std::to_string(uNumber) + ": the match outlasted the script");
        return;
    }
    if (!m_script.turns[m_uNextTurn].menusBefore.empty() && (m_between || m_uBetweenStarted <= m_uNextTurn)) {
        Fail(kMatchExit_ScriptMisfit, "turn " + std::to_string(uNumber) + ": its round came into play before the statements before it ran (line " +
                                          std::to_string(m_script.turns[m_uNextTurn].menusBefore.front().line) + ")");
        return;
    }
    const MatchTurn& scripted = m_script.turns[m_uNextTurn++];
    const uint32_t uTeam = m_reader.GetTurnTeam();
    if (m_reader.GetTeamRecord(uTeam) != scripted.team) {
        Fail(kMatchExit_ScriptMisfit, "turn " + std::to_string(uNumber) + ": the game plays " + m_reader.GetTeamRecord(uTeam) +
                                          ", the script " + scripted.team + " (line " + std::to_string(scripted.line) + ")");
        return;
    }
    UnbindChannels();
    Turn& turn = m_turn.emplace();
    turn.record.number = uNumber;
    turn.record.team = scripted.team;
    turn.record.grub = scripted.grub;
    turn.record.grubName = m_reader.GetGrubName(uTeam, scripted.grub - 1);
    turn.start = grubs;
    turn.player = std::make_unique<MatchTurnPlayer>(scripted, uNumber, &m_frontEnd, kMenuMinWait);
    turn.roundTurn = m_reader.GetTurnNumber();
    turn.startPass = m_uPasses;
}

// Every local player reads the one keyboard (the match makes a guest for each team beyond the
// first), and a team's first turn imports its bindings: the channels go from every active peep's
// binder at each turn's start.
void MatchDriver::UnbindChannels() const
{
    for (const std::string& channel : m_options.unbind)
        for (uint32_t uPeep = 0; uPeep < kMaxPeeps; ++uPeep)
            if (UserMan::IsPeepActive(uPeep)) UserMan::UnbindChannel(uPeep, channel.c_str());
}

// The clocks of the hot seat and the retreat, the replay's recording, and the first shot: the
// held gadget as it stood before the pass that counted a deployment.
void MatchDriver::WatchTurn(const std::vector<MatchGrubState>&)
{
    Turn& turn = *m_turn;
    turn.record.hotSeatPasses += m_reader.IsInHotSeat();
    turn.record.retreatPasses += m_reader.IsInRetreat();
    if (const ReplayMan* pReplay = ReplayMan::GetInstance(); pReplay && pReplay->IsRecording()) {
        turn.recorded = true;
        ++turn.recordedPasses;
    }
    const int32_t nEquip = m_reader.GetHeldEquip();
    const uint32_t uDeployments = m_reader.GetDeploymentCount();
    const float fCharge = m_reader.GetCharge().value_or(0.0f);
    if (nEquip == turn.shotEquip && uDeployments > turn.deployments && turn.record.shot.empty()) {
        turn.record.shot = turn.aimed;
        turn.charging = true;
    }
    // A charged shot counts its deployment when the charge starts: the shot is the gadget as it
    // stands when the charge stops growing.
    if (turn.charging && nEquip == turn.shotEquip && fCharge > turn.charge) turn.record.shot = m_reader.DescribeHeldGadget();
    if (fCharge < turn.charge || nEquip != turn.shotEquip) turn.charging = false;
    turn.shotEquip = nEquip;
    turn.deployments = uDeployments;
    turn.charge = fCharge;
    turn.aimed = m_reader.DescribeHeldGadget();
}

// New explosion records of the pass; each creature's pending damage that grew in the pass is
// given to the nearest of them.
void MatchDriver::WatchExplosions(const std::vector<MatchGrubState>& grubs)
{
    std::vector<std::pair<float, float>> old = m_lastExplosions;
    std::vector<MatchExplosionRecord> fresh;
    for (const auto& centre : m_reader.ReadExplosionCentres()) {
        const auto seen = std::find(old.begin(), old.end(), centre);
        if (seen != old.end()) {
            old.erase(seen);
            continue;
        }
        fresh.push_back({centre.first, centre.second, {}, m_uPasses, m_reader.ReadSoundSeconds()});
    }
    if (fresh.empty()) return;
    for (size_t i = 0; i < grubs.size() && i < m_lastGrubs.size(); ++i) {
        const int32_t nAdded = grubs[i].pendingDamage - m_lastGrubs[i].pendingDamage;
        if (nAdded <= 0 || grubs[i].label != m_lastGrubs[i].label) continue;
        MatchExplosionRecord* pNearest = nullptr;
        float fNearest = std::numeric_limits<float>::max();
        for (MatchExplosionRecord& explosion : fresh) {
            const float fDistance = std::hypot(grubs[i].x - explosion.x, grubs[i].y - explosion.y);
            if (fDistance < fNearest) fNearest = fDistance, pNearest = &explosion;
        }
        pNearest->hits.push_back({grubs[i].label, fNearest, nAdded});
    }
    for (MatchExplosionRecord& explosion : fresh) m_turn->record.explosions.push_back(std::move(explosion));
}

void MatchDriver::EndTurn(const std::vector<MatchGrubState>& grubs, bool bRoundInPlay)
{
    Turn& turn = *m_turn;
    MatchTurnLog::CompareGrubs(turn.start, grubs, turn.record);
    turn.record.suddenDeath = m_reader.IsSuddenDeath();
    if (!m_reader.TakeHashes(turn.record.dataHash, turn.record.landHash)) {
        Fail(kMatchExit_ScriptMisfit, "turn " + std::to_string(turn.record.number) + ": the snapshot for its hashes failed");
        return;
    }
    Print(MatchTurnLog::FormatTurn(turn.record, m_options.explosions));
    if (++m_uTurnLines == m_options.turnLimit) {
        Fail(kMatchExit_ScriptMisfit, "stopped after " + std::to_string(m_uTurnLines) + " turns, as the program asked");
        return;
    }
    if (turn.player->OnTurnEnded() == MatchTurnPlayer::Result::Misfit) {
        Fail(kMatchExit_ScriptMisfit, turn.player->GetMisfit());
        return;
    }
    const bool bCheck = m_options.checkReplay && bRoundInPlay && turn.recorded;
    const Turn ended = std::move(turn);
    m_turn.reset();
    if (bCheck) StartPlayback(ended);
}

// The turn plays again from the snapshot its recording began with, with no keys fed.
void MatchDriver::StartPlayback(const Turn& turn)
{
    m_uExpectedDataHash = turn.record.dataHash;
    m_expectedSections = m_reader.ReadSections();
    m_uCheckedTurn = turn.record.number;
    m_uPlaybackTurn = m_reader.GetTurnNumber();
    m_uPlaybackLimit = 2 * (m_uPasses - turn.startPass) + 300;
    m_uPlaybackPasses = 0;
    m_uRecordedPasses = turn.recordedPasses;
    ReplayMan* pReplay = ReplayMan::GetInstance();
    if (!pReplay || XFAILED(pReplay->Begin(ReplayMan::kMode_Playback))) {
        Fail(kMatchExit_ReplayMismatch, "turn " + std::to_string(m_uCheckedTurn) + ": the replay could not be played back");
        return;
    }
    m_stage = Stage::PlayingBack;
}

// The playback ends where the turn ended: at the next turn's hot seat; its data hash must be the
// turn's.
void MatchDriver::AfterPlaybackPass()
{
    ++m_uPlaybackPasses;
    if (m_uPlaybackPasses > 1 && m_reader.IsInHotSeat() && m_reader.GetTurnNumber() == m_uPlaybackTurn) {
        uint32_t uData = 0;
        uint32_t uLand = 0;
        const bool bTaken = m_reader.TakeHashes(uData, uLand);
        if (!bTaken || uData != m_uExpectedDataHash) {
            Fail(kMatchExit_ReplayMismatch,
                 "turn " + std::to_string(m_uCheckedTurn) + ": the replay ends with data hash " + DriverHash(uData) +
                     ", the turn with " + DriverHash(m_uExpectedDataHash) + " (after " + std::to_string(m_uPlaybackPasses) +
                     " passes of playback; the recording held " + std::to_string(m_uRecordedPasses) + "); differing: " +
                     MatchGameReader::DescribeDifferences(m_expectedSections, m_reader.ReadSections(), 8));
            return;
        }
        m_stage = Stage::Match;
        m_lastGrubs = m_reader.ReadGrubs();
        m_lastExplosions = m_reader.ReadExplosionCentres();
        BeginTurn(m_lastGrubs);
        return;
    }
    if (m_uPlaybackPasses > m_uPlaybackLimit)
        Fail(kMatchExit_ReplayMismatch, "turn " + std::to_string(m_uCheckedTurn) + ": the replay did not come back to the turn's end in " +
                                            std::to_string(m_uPlaybackLimit) + " passes");
}

void MatchDriver::WatchVerdicts()
{
    if (!m_bRoundVerdict) {
        const int32_t nVerdict = m_reader.GetRoundVerdict();
        if (nVerdict != -2) {
            ++m_uRounds;
            m_bRoundVerdict = true;
            m_pendingVerdict = "round " + std::to_string(m_uRounds) + ": " +
                               (nVerdict == -1 ? std::string("draw") : "winner " + m_reader.NameAlliance(nVerdict)) + "\n";
        }
    }
    if (!m_turn && !m_pendingVerdict.empty()) {
        Print(m_pendingVerdict);
        m_pendingVerdict.clear();
    }
    if (m_reader.IsMatchDecided()) m_matchWinner = m_reader.GetMatchWinner();
}

// The frame of a watched turn's pass, when it is asked for.
void MatchDriver::WriteFrame()
{
    if (m_stage != Stage::Match || !m_turn) return;
    const uint32_t uTurn = m_turn->record.number;
    const uint32_t uPass = m_uPasses - m_turn->startPass;
    if (!m_frames.Wants(uTurn, uPass)) return;
    // An undrawn pass would leave the picture of an earlier one on the frame: it is drawn now, its
    // updates done, before anything of the next pass.
    if (!m_bPassDrawn && m_drawSkipped) m_bPassDrawn = m_drawSkipped();
    if (!m_bPassDrawn) {
        Fail(kMatchExit_FrameFailed, "turn " + std::to_string(uTurn) + ", pass " + std::to_string(uPass) + ": the pass was not drawn");
        return;
    }
    MatchFrameFacts facts{m_lastGrubs, m_turn->record.team + std::to_string(m_turn->record.grub), m_lastExplosions,
                          m_reader.ReadLandProbes(kProbeSpacing, kProbeLandHalfSize, kProbeAirHalfSize),
                          m_reader.ReadPayloads(), {}};
    for (uint32_t t = 0; t < MatchSpec::GetNumTeams(); ++t) facts.teams.push_back(m_reader.GetTeamRecord(t));
    std::string error;
    if (!m_frames.Write(uTurn, uPass, facts, error)) Fail(kMatchExit_FrameFailed, error);
}

void MatchDriver::FinishMatch()
{
    Print(m_pendingVerdict);
    m_pendingVerdict.clear();
    if (!m_matchWinner) {
        Fail(kMatchExit_ScriptMisfit, "the match came back to the front end without a verdict");
        return;
    }
    if (const std::optional<MatchFrameAt> missing = m_frames.FirstMissing()) {
        Fail(kMatchExit_FrameFailed, "--frame-at " + std::to_string(missing->turn) + ":" + std::to_string(missing->pass) +
                                         ": the match never drew that pass of that turn");
        return;
    }
    PrintSummary();
    std::fputs("salvo_match: the match has its verdict\n", stderr);
    if (m_script.menus) {
        m_bMenusAfterMatch = true;
        StartMenus(m_script.menusAfter);
        return;
    }
    m_nExitCode = kMatchExit_Verdict;
    m_stage = Stage::Exiting;
    m_exitWait.Start(kExitLimit);
    if (GameState* pState = GameState::Get()) pState->Set(GameState::kGameState_Exit);
}

void MatchDriver::PrintSummary()
{
    const int32_t nWinner = *m_matchWinner;
    Print(std::string("match: ") +
          (nWinner == -3   ? "nobody won"
           : nWinner == -1 ? "draw"
                           : "winner " + m_reader.GetTeamRecord(static_cast<uint32_t>(nWinner))) +
          "\n");
    const double fGame = static_cast<double>(m_uGameMs) / 1000.0;
    Print("passes " + std::to_string(m_uPasses) + " | game seconds " + DriverDecimal(fGame) + " | wall seconds " +
          DriverDecimal(m_fPassSeconds) + " | game seconds per wall second " +
          DriverDecimal(m_fPassSeconds > 0 ? fGame / m_fPassSeconds : 0.0) + "\n");
}
