#pragma once
// The computer player's turn processor: it plays a computer team's turn from a stack of commands
// (AICommands.h, AIStack.h). The top command runs; a command finishes by popping itself, usually
// after pushing the commands that carry out its decision. Two callers drive it:
// - the think step (Update), from the AI service's logical update, runs Think and Debug commands
//   under the service's per-update work budget (AIMan::ConsumeStep): one unit of think work an
//   update, and as many cheap commands around it as the stack holds;
// - the real-time step (RealtimeUpdate), from the turn logic at the start of each of its updates,
//   runs one Wait, Move, Pad or Shot command an update. Pad commands write the controls of the
//   computer creature through the AI's input device (AIGrubMan), so it acts through the same
//   input road as a player.
// The commands of each category are in their own file: Wait and Pad (AIProcessorCommands.cpp),
// Think (AIThinkCommands.cpp), Move (AIMoveCommands.cpp), Shot (AIShotCommands.cpp). A command
// without a handler (the developer's Debug category) stays on the stack untouched.
//
// The turn logic starts a computer turn (StartTurn, in the hot seat), tells the processor whether
// the hot seat, the turn or the retreat is on and whether a creature choice is pending, and ends
// the turn (AbortTurn) on every road out of it, so no command outlives its turn.
//
// Simulation: everything here counts game updates (33 ms each), never the wall clock. The
// processor is no part of any live block: it refers to creatures by the game's current index and
// changes the world only through the game's own operations.

#include "Grubs/AI/AIAStarMan.h"
#include "Grubs/AI/AIEquipPriorityList.h"
#include "Grubs/AI/AIGrubMan.h"
#include "Grubs/AI/AINodeMan.h"
#include "Grubs/AI/AIRopeMan.h"
#include "Grubs/AI/AIShotMan.h"
#include "Grubs/AI/AISimulationManager.h"
#include "Grubs/AI/AIStack.h"
#include "Grubs/AI/CpuCharacterFile.h"
#include "Grubs/AI/GadgetWatcher.h"

#include "XBase/QelPtr.h"

#include <cstdint>
#include <initializer_list>

class AIMan;
class Grub;
class GrubSelectHelper;

class AIProcessor
{
public:
    static constexpr uint32_t kStep = 33;
    // The world waits give up after this long, unless the creature is recovering (state bit 7).
    static constexpr uint32_t kWaitCeiling = 15000;
    // Wait_GrubNotOnGround gives up after this long.
    static constexpr uint32_t kLeaveGroundCeiling = 500;
    static constexpr uint32_t kOneSecond = 1000;
    // Wait_DetonationTime ends this long before the chosen shot's detonation time.
    static constexpr uint32_t kDetonationLead = 66;
    // The think budget is at least this many seconds.
    static constexpr float kMinThinkBudget = 10.0f;
    // A creature under an object tries to get out from under it this many times a turn.
    static constexpr uint8_t kMaxEscapeAttempts = 7;
    // What the processor reads of "scripts:/Scripts/AI/CpuCharacter.txt".
    static constexpr const char* kCpuCharacterKeys[] = {"TimeOut"};

    // The gadget watcher: the first notice (the gadget responded) is what Wait_GadgetResponded
    // waits for; the other two are kept and nothing reads them.
    class RealtimeAIWatcher final : public GadgetWatcher
    {
    public:
        explicit RealtimeAIWatcher(AIProcessor& owner) : m_Owner(owner) {}
        void OnResponded() override { m_Owner.m_bGadgetResponded = 1; }
        void OnFinished() override { m_Owner.m_bGadgetFinished = 1; }
        void OnThirdNotice() override { m_Owner.m_bGadgetThirdNotice = 1; }

    private:
        AIProcessor& m_Owner;
    };

    // The input device is built and bound; the creature selector is made by class, started and
    // marked to show its first candidate at once; the levels' time-outs are read from the CPU
    // characters.
    explicit AIProcessor(AIMan& owner);
    // A gadget that still reports to the watcher lets go of it.
    ~AIProcessor();
    AIProcessor(const AIProcessor&) = delete;
    AIProcessor& operator=(const AIProcessor&) = delete;

    // ---- The turn.

    // The hot seat of a computer team: the per-turn state cleared, the current creature thinking
    // with nothing equipped and every control released, the think budget worked out, then the
    // opening plan pushed: assess the situation, look for a crate, find the best shot, leave the
    // hot seat, take the shot. Commands left over from an earlier turn are reported
    // ("!\"AIProcessor::StartTurn() - Stack not empty!\"") and dropped first.
    void StartTurn();
    // The think step: Think and Debug commands, one unit of work per update.
    void Update();
    // The real-time step: turn clock + 33, then one acting command; for a thinking command only
    // the thinking pose (on until a shot is planned).
    void RealtimeUpdate();
    // The computer turn is over (the turn logic's every road out of it): the creatures' memory
    // ages once for a turn that was started and switched no creature, then AbortTurn.
    void EndTurn();
    // This turn planned a change of creature.
    void SetGrubSwitched(bool bOn) { m_bGrubSwitched = bOn ? 1 : 0; }
    bool IsGrubSwitched() const { return m_bGrubSwitched != 0; }
    // The plan goes: the stack empties, a computer team's controls are released and flushed, and
    // the current creature stops thinking.
    void AbortTurn();
    // Throws the rest of the plan away and, while the turn is on, thinks again from the turn
    // phase. Before the shot, the first replan of a turn searches the graph again; every later
    // one tests the shots from where the creature stands, so a turn whose walks keep failing
    // still ends in a shot.
    void Replan();
    // The Move commands that walk the graph's path from the root to the node, first step on top;
    // a parachute is put on before the move into a node that needs it. The movement counters
    // restart.
    void PushPath(int32_t nNode);
    // The chosen shot's script (AIShotCommands.cpp); without a chosen shot, or for equipment
    // without a script, reported and only the retreat.
    void PlanShot(bool bSecondShot);
    // The number of node tests a full search may make now: the creature's walk speed / 6 x the
    // seconds of the turn left (less one, at most 9); 0 once none are left.
    int32_t GetNodeSearchAllowance() const;
    // The full retreat's test limit: 20 a second of the round's retreat time for the equipment
    // in hand, 75 from 4 seconds on.
    int32_t GetFullRetreatTests() const;
    bool IsCrateWalkFailed() const { return m_bCrateWalkFailed != 0; }
    void SetCrateWalkFailed(bool bFailed) { m_bCrateWalkFailed = bFailed ? 1 : 0; }
    uint32_t GetMoveUpdates() const { return m_uMoveUpdates; }
    uint32_t GetIdleUpdates() const { return m_uIdleUpdates; }
    const AvatarHandle& GetOverheadObject() const { return m_OverheadObject; }
    uint32_t GetEscapeAttempts() const { return m_uEscapeAttempts; }
    // The world was restored to another moment (a replay's playback, a checkpoint): the plan
    // made for the moment before goes, with its registers and the pending creature choice, and
    // every control is released. The restored world itself is left as it came back.
    void OnRestore();

    // ---- What the turn logic tells the processor.

    void SetHotSeat(bool bOn) { m_bHotSeat = bOn ? 1 : 0; }
    void SetInTurn(bool bOn) { m_bInTurn = bOn ? 1 : 0; }
    void SetRetreat(bool bOn) { m_bRetreat = bOn ? 1 : 0; }
    void SetGrubSelectPending(bool bOn) { m_bGrubSelectPending = bOn ? 1 : 0; }
    bool IsHotSeat() const { return m_bHotSeat != 0; }
    bool IsInTurn() const { return m_bInTurn != 0; }
    bool IsRetreat() const { return m_bRetreat != 0; }
    bool IsGrubSelectPending() const { return m_bGrubSelectPending != 0; }

    // ---- State.

    AIStack& GetStack() { return m_Stack; }
    const AIStack& GetStack() const { return m_Stack; }
    // The code read from the top in this update, and the one of the update before; -1 at first.
    uint32_t GetCurrentCommand() const { return m_CurrentCommand; }
    uint32_t GetPreviousCommand() const { return m_PreviousCommand; }
    // Milliseconds since StartTurn, 33 a real-time update.
    uint32_t GetTurnClock() const { return m_TurnClock; }
    // Milliseconds the current Wait command has waited.
    uint32_t GetWaitTimer() const { return m_WaitTimer; }
    // Seconds the Think commands may spend choosing a shot.
    float GetThinkBudget() const { return m_fThinkBudget; }
    // The turn phase: 0 before the shot, 1 after the first of a two-shot weapon, 2 retreating.
    uint32_t GetTurnPhase() const { return m_TurnPhase; }
    void SetTurnPhase(uint32_t uPhase) { m_TurnPhase = uPhase; }
    bool IsShotPlanned() const { return m_bShotPlanned != 0; }
    void SetShotPlanned(bool bPlanned) { m_bShotPlanned = bPlanned ? 1 : 0; }
    bool HasGadgetResponded() const { return m_bGadgetResponded != 0; }
    GadgetWatcher& GetGadgetWatcher() { return m_Watcher; }
    GrubSelectHelper* GetGrubSelector() const { return m_pGrubSelector; }
    // The input device the Pad commands write.
    AIGrubMan& GetGrubMan() { return m_GrubMan; }
    // The world simulation around each simulating think step.
    AISimulationManager& GetSimulation() { return m_Simulation; }
    // The movement graph and its position scores.
    AINodeMan& GetNodeMan() { return m_NodeMan; }
    // The route search over the landscape and the rope planner; both start each turn cleared.
    AIAStarMan& GetPathSearch() { return m_PathSearch; }
    AIRopeMan& GetRopeMan() { return m_RopeMan; }
    // The equipment the turn considers, and how likely each is tried first.
    AIEquipPriorityList& GetPriorityList() { return m_PriorityList; }
    // The shot search: targets, candidates, their scores and the choice.
    AIShotMan& GetShotMan() { return m_ShotMan; }

private:
    // The current creature, or null.
    static Grub* CurrentGrub();
    // The creature carries a state that ends its turn (dying or dead).
    static bool CurrentGrubEndsTurn();
    // The thinking pose of the current creature, when there is one.
    static void SetThinking(bool bThinking);
    void ReleaseControls();
    void ReleaseAndFlushControls();
    void ReadCpuCharacters();

    // The command's handler runs it; a command without one stays on the stack (RunThinkCommand
    // then answers false).
    bool RunThinkCommand(uint32_t uCode);
    // A Think command runs on the live world inside the world simulation's bracket (begin,
    // commit, the command, end), so nothing it tries is left behind.
    bool RunSimulatedThinkCommand(uint32_t uCode);
    void RunActingCommand(uint32_t uCode);
    void RunWaitCommand(uint32_t uCode);
    void RunPadCommand(uint32_t uCode);
    void RunMoveCommand(uint32_t uCode);
    void RunShotCommand(uint32_t uCode);

    // ---- Think commands (AIThinkCommands.cpp).
    static bool CanCurrentGrubMove();
    // One update of a movement-graph search from the creature (begun on the command's first
    // update, the creature's state carried between updates); true once it is complete.
    bool RunNodeSearch(int32_t nTests, int32_t nNodes);
    void ThinkReset();
    void ThinkPickEquip();
    void ThinkTestEquip();
    void ThinkChooseShot();
    void ThinkAssessSituation();
    // The first movable object within 40 above the creature, over its middle or either side
    // (its half width away), looking from a unit above its head; none for a creature that lies
    // under one already (its pinned bit).
    AvatarHandle FindOverheadObject() const;
    void ThinkCheckUnderObject();
    void ThinkFindEscapeRoute();

    // ---- Move and Shot commands (AIMoveCommands.cpp, AIShotCommands.cpp).
    void AdvanceMoveCounters(const Grub& grub);
    // Within 6 of the node on both axes: the creature is placed on it; otherwise a replan.
    void CheckArrival(Grub& grub, int32_t nNode);
    void RunMove(Grub& grub, uint32_t uCode);
    void MoveWalk(Grub& grub, uint32_t uCode);
    void MoveJump(Grub& grub, uint32_t uCode);
    // The route search from the creature to the chosen shot's destination, its path built when
    // it finds one.
    void PlanFlight(const Grub& grub);
    // Flies the route's waypoints in turn; ends with none left, the creature down, or the bound.
    void MoveJetPack(Grub& grub);
    // Holds the dig until it stalls or breaks through, then puts the tool away.
    void MoveDig(const Grub& grub);
    void ShotAim(ShotRecord& shot, bool bFirst);
    void ShotPowerUp(const ShotRecord& shot, bool bFirst);
    // Pushes the commands so that they run in the order given.
    void PushInOrder(std::initializer_list<uint32_t> commands);
    // One update of a wait: pop when it is over, else count the update.
    void Wait(bool bOver);
    // A wait on the creature: over once it is ready (its controls released first when asked), or
    // once the ceiling has passed while it is not recovering.
    bool GrubWaitOver(bool bReady, bool bReleaseWhenReady);
    void Press(uint32_t uAction, float fValue);

    AIMan& m_Owner;
    AIStack m_Stack;
    uint32_t m_CurrentCommand = 0xFFFFFFFFu;
    uint32_t m_PreviousCommand = 0xFFFFFFFFu;
    AINodeMan m_NodeMan{*this};
    uint32_t m_TurnPhase = 0;
    AIAStarMan m_PathSearch;
    AIRopeMan m_RopeMan;
    AISimulationManager m_Simulation;
    AIGrubMan m_GrubMan;
    AIEquipPriorityList m_PriorityList;
    AIShotMan m_ShotMan;
    uint32_t m_TurnClock = 0;
    uint32_t m_WaitTimer = 0;
    float m_fThinkBudget = 0.0f;
    uint8_t m_bHotSeat = 0;
    uint8_t m_bInTurn = 0;
    uint8_t m_bRetreat = 0;
    uint8_t m_bGrubSelectPending = 0;
    QelPtr<GrubSelectHelper> m_pGrubSelector;
    RealtimeAIWatcher m_Watcher{*this};
    uint8_t m_bGadgetResponded = 0;
    uint8_t m_bGadgetFinished = 0;
    uint8_t m_bGadgetThirdNotice = 0;
    uint8_t m_bShotPlanned = 0;
    uint8_t m_bGrubSwitched = 0;
    uint8_t m_bCrateWalkFailed = 0;
    // A replan before the shot has searched the graph again this turn.
    uint8_t m_bSearchedAgain = 0;
    // The movement counters: the updates of the current move, and the consecutive ones in which
    // the creature stood idle and still; the position at the last update.
    uint32_t m_uMoveUpdates = 0;
    uint32_t m_uIdleUpdates = 0;
    XVector2f m_vMovePosition = {0.0f, 0.0f};
    // The next Move command starts a move, even with the code of the one before.
    uint8_t m_bNewMove = 1;
    // The dig: its distance to the target (-1 before the first update) and the land around the
    // creature at the update before, its updates without getting closer, those in deep land.
    float m_fDigDistance = -1.0f;
    float m_fDigLand = 0.0f;
    uint32_t m_uDigStalls = 0;
    uint32_t m_uDigDeepUpdates = 0;
    // The object found lying over the creature (invalid when none), and the escapes tried.
    AvatarHandle m_OverheadObject;
    uint8_t m_uEscapeAttempts = 0;
    // The aim angle at the last update of Shot_Aim.
    float m_fAimLast = 0.0f;
    // A turn was started and its end has not aged the memory yet.
    uint8_t m_bMemoryToAge = 0;
    // The levels' "TimeOut": the seconds of the turn kept after thinking.
    float m_afTimeOut[CpuCharacterFile::kAILOD_NumDifficultyLevels] = {};
};
