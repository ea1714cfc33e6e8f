#pragma once
// The turn state machine: plays the turns of one round, creature after creature. The round
// logic makes it (with its turn ender) from the round record's identifiers and drives it through
// Prepare and Play; from then on it selects the next creature, gives its team the hot seat, hands
// over control, counts the turn, retreat and round clocks down, waits for the world to settle,
// applies damage, raises the water in sudden death and raises the script events that levels hook.
// It leaves play by itself (kSignal_Dead) once the round ender has a verdict or the turn ender
// holds Stop or Abort.
//
// TurnLogic.cpp holds the machine (the update, the states, the clocks and the settle test);
// TurnProcedures.cpp the procedures the states run.
//
// Live state: the seven words of the run (28 bytes), then the base turn logic's block (42 in all).

#include "Grubs/Flow/BaseTurnLogic.h"

#include "XBase/QelLiveLevel.h"

#include <cstdint>

namespace Gui {
class BaseItemImpl;
class BaseEventImpl;
}  // namespace Gui

struct TurnLogicLive
{
    int32_t m_MainState;
    int32_t m_SubState;         // the damage procedure's step, or 0 / 1 as the states set it
    uint32_t m_TurnFlags;       // kTurnFlag_*
    int32_t m_DamageGrub;       // the creature the damage procedure works on; -1 none
    int32_t m_Reserved;         // 0
    int32_t m_CameraRequest;    // the water rise's shake request; -1 none
    uint32_t m_SettleWaitStart; // game time the wait for the water began; 0 none
};

class TurnLogic : public QelLiveLevel<BaseTurnLogic, TurnLogicLive, 28>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eMainState : int32_t
    {
        kMainState_Born = 0,
        kMainState_Prepare = 1,
        kMainState_WaitPlay = 2,
        kMainState_EnterMatch = 3,
        kMainState_BeginTurn = 4,
        kMainState_DropCrates = 5,
        kMainState_StartKnockOut = 6,
        kMainState_KnockOut = 7,
        kMainState_HotSeat = 8,
        kMainState_StartPerks = 9,
        kMainState_ReadyGrub = 10,
        kMainState_Turn = 11,
        kMainState_TurnSettle = 12,
        kMainState_TurnDamage = 13,
        kMainState_Retreat = 14,
        kMainState_LeaveTurn = 15,
        kMainState_EndDamage = 16,
        kMainState_EndSettle = 17,
        kMainState_ReplayPopup = 18,
        kMainState_WaterRise = 19,
        kMainState_WaterSettle = 20,
        kMainState_EndPerks = 21,
        kMainState_DelayedEnd = 22,
        kMainState_DelayNextTurn = 23,
        kMainState_GracePeriod = 24,
        kMainState_Idle = 25,
    };

    enum eTurnFlag : uint32_t
    {
        kTurnFlag_Warned5s = 1u << 0,
        kTurnFlag_WarnedIdle = 1u << 1,
        kTurnFlag_NoTurnTimer = 1u << 2,
        kTurnFlag_SuddenDeath = 1u << 4,
        kTurnFlag_Warned15s = 1u << 6,
        kTurnFlag_HotSeatPopup = 1u << 9,
    };

    static constexpr uint32_t kStep = 33;
    // A player's standing for the platform's presence: 0 winning, 1 drawing, 2 losing.
    static constexpr uint32_t kMultiplayerStatusMax = 3;
    // The round's PlayMode of a time-attack round.
    static constexpr uint32_t kPlayMode_TimeAttack = 3;

    TurnLogic();
    ~TurnLogic() override;

    // Makes the turn statistics, resets the clocks and the script's "DelayNextTurn", and
    // registers the turn's input handlers.
    void Start() override;
    // The AI's step, the leave check, then the state's work. Answers 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    void OnKill() override {}
    // After a restore: the music, the turn's input routing and the computer player's view of
    // the hot seat, the turn and the retreat follow the restored turn.
    void OnPostRestore() override;

    // Every transition: the HUD and the computer player learn whether the hot seat, the turn or
    // the retreat is active, even when the state does not change.
    void SetMainState(int32_t nState);

    int32_t GetMainState() const { return m_live.m_MainState; }
    int32_t GetSubState() const { return m_live.m_SubState; }
    uint32_t GetTurnFlags() const { return m_live.m_TurnFlags; }
    bool HasTurnFlag(uint32_t uFlag) const { return (m_live.m_TurnFlags & uFlag) != 0; }
    int32_t GetDamageGrub() const { return m_live.m_DamageGrub; }
    int32_t GetCameraRequest() const { return m_live.m_CameraRequest; }
    uint32_t GetSettleWaitStart() const { return m_live.m_SettleWaitStart; }

    // Whether the world is quiet enough for a waiting state to go on: no busy activity, the
    // water calm (or waited for at most "WaterTimeout" seconds) and the physics calm.
    bool IsWorldSettled();
    // Counts the turn (and outside the hot seat and the grace period the round) down by one
    // frame; in a time-attack round only the hot seat and the grace period.
    void TickClocks();
    // The turn time left; the round time left drops to whole seconds.
    static void SetTurnTime(uint32_t uMilliseconds);

    // The procedures the states run, each ending in the state it names.
    void StartPlay();
    void BeginTurn();
    void CheckSuddenDeath();
    void DropCrates();
    void EnterHotSeat();
    void LeaveHotSeat();
    void StartTurn();
    void ReadyGrub();
    void BeginGrubControl();
    void EnterRetreat();
    void LeaveTurn();
    void EndOfAction();
    bool CheckLastGrubs();
    void RiseWater();
    void ApplyEndPerks();
    void DelayedEndOfTurn();
    void EnterGracePeriod();
    void UpdatePresence();
    void LeavePlay();
    void SetupMusic();
    // Only the turn team's GUI users reach the turn (and, for a human team, the camera); a human
    // team's players get their own bindings the first time the team plays.
    void RouteTurnInput();

    // The standing UpdatePresence last gave the team (its largest or smallest team health, alone
    // or shared), and its name ("StatusWinning", "StatusDrawing", "StatusLosing").
    uint32_t GetPresenceStatus(uint32_t uTeam) const { return uTeam < 4 ? m_PresenceStatus[uTeam] : 1; }
    static const char* GetPresenceStatusName(uint32_t uStatus);

    // The script value "DelayNextTurn"; false (reported once a process) while it is not in the
    // store.
    static bool ReadDelayNextTurn();
    // The in-game menu for the active peep of the GUI user a "UserMenu" action came from.
    static void OpenMenuForGuiUser(int32_t nGuiUser);

    // Runs the script fibres waiting on the event, at once.
    static void RaiseScriptEvent(const char* pszEvent);

private:
    // The states with work of their own.
    void UpdateKnockOut();
    void UpdateReadyGrub();
    void UpdateTurn();
    void UpdateTurnSettle();
    void UpdateTurnDamage();
    void UpdateRetreat();
    void UpdateEndDamage();
    void UpdateEndPerks();
    void UpdateDelayNextTurn();
    void UpdateGracePeriod();

    // States 11 and 14: the round ender's verdict, or the turn time run out while nothing is
    // busy, ends the turn (never over an Abort).
    void CheckRoundEnder();
    // The damage procedure of states 13, 16 and 21; true when done.
    bool ApplyPendingDamage();
    // The start-turn perk check: perks then state 9, or ReadyGrub at once.
    void ApplyStartPerks();
    // The current creature's class perks: the Scientist's healing, then the Scout's crates.
    static void ApplyClassPerks();
    // Whether "ClassPerkTurnTiming" reads the timing (letter case ignored).
    static bool IsPerkTiming(const char* pszTiming);
    // The director plays the scene, unless the AI simulates.
    static void PlayDirectorScene(const char* pszScene);
    void SignalTurnEnder(int32_t nSignal);
    bool TurnEnderHolds(int32_t nSignal) const;
    bool TurnEnderIsDone() const;
    static bool RoundEnderHasVerdict();
    static bool IsCurrentTeamAI();
    // The computer player's flags of the hot seat, the turn and the retreat, for the state.
    static void TellComputerPlayerState(int32_t nState);
    // The computer player's plan ends with the turn: every road out of a computer turn (leaving
    // the turn, leaving play) calls it, so no command runs into the next turn.
    static void EndComputerTurn();
    // The computer player's creature choice is over (the selection helper starts, or control
    // begins).
    static void SetComputerGrubSelectPending(bool bPending);

    void RegisterInput();
    void UnregisterInput();
    static bool GameNodeHandler(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    static bool TurnNodeHandler(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);

    void SetFlag(uint32_t uFlag, bool bOn)
    {
        m_live.m_TurnFlags = bOn ? (m_live.m_TurnFlags | uFlag) : (m_live.m_TurnFlags & ~uFlag);
    }

    bool m_bInputRegistered = false;
    uint8_t m_PresenceStatus[4] = {1, 1, 1, 1};
    // The teams whose players' own bindings have been imported, a bit each; bindings are no part
    // of the saved state.
    uint32_t m_uBoundTeams = 0;
};
