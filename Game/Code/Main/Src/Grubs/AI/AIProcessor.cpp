/*
 * Plays a computer team's turn as a stack of command codes, where the top entry is what runs next.
 * StartTurn lays down the opening plan; after that Update and RealtimeUpdate each look at the top
 * and run it only if its category is theirs, so control passes between them as commands pop and
 * push. Both record the code they ran as the previous one, and both drop the whole plan once the
 * current creature is dying or dead. Replan discards the plan and pushes a shorter one chosen by
 * the turn phase.
 */
#include "Grubs/AI/AIProcessor.h"
#include "Grubs/Flow/ReplayMan.h"

#include "Grubs/AI/AICommands.h"
#include "Grubs/AI/AIMan.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Gadgets/BaseGadget.h"
#include "Grubs/Gadgets/GadgetClassIds.h"
#include "Grubs/Gadgets/GadgetMan.h"
#include "Grubs/Gadgets/GrubSelectHelper.h"
#include "Grubs/Gadgets/HelperSupport.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Match/MatchSpec.h"

#include "XBase/QelAssert.h"

#include <algorithm>

AIProcessor::AIProcessor(AIMan& owner) : m_Owner(owner)
{
    m_GrubMan.Init();
    m_pGrubSelector = CreateGameObjectOfKind<GrubSelectHelper>(CLSID_GrubSelectHelper);
    if (m_pGrubSelector) {
        m_pGrubSelector->Start();
        m_pGrubSelector->SetFlags(GrubSelectHelper::kFlag_ShowAtOnce);
    }
    ReadCpuCharacters();
}

AIProcessor::~AIProcessor()
{
    GadgetMan* pGadgets = GadgetMan::GetInstance();
    for (int32_t nKind = 0; pGadgets && nKind < static_cast<int32_t>(kGadget_Max); ++nKind) {
        BaseGadget* pGadget = pGadgets->GetGadget(nKind);
        // The watcher is a member and dies with the processor, so a gadget still holding it would
        // be left with a dangling pointer. A listener set by someone else is left alone.
        if (pGadget && pGadget->GetWatcher().GetListener() == &m_Watcher) pGadget->GetWatcher().SetListener(nullptr);
    }
}

void AIProcessor::ReadCpuCharacters()
{
    CpuCharacterFile characters;
    // If the load fails the time-outs stay 0, and the think budget is then the whole turn time.
    if (characters.Load()) characters.ReadLevels("TimeOut", m_afTimeOut);
}

// ---- The current creature and team --------------------------------------------------------------

Grub* AIProcessor::CurrentGrub()
{
    const GrubMan* pGrubs = GrubMan::GetInstance();
    return pGrubs ? pGrubs->GetCurrentGrub() : nullptr;
}

bool AIProcessor::CurrentGrubEndsTurn()
{
    const Grub* pGrub = CurrentGrub();
    // Having no current creature does not count as the turn's end.
    return pGrub && pGrub->IsInState(kGrubState_Dying | kGrubState_Dead);
}

void AIProcessor::SetThinking(bool bThinking)
{
    if (Grub* pGrub = CurrentGrub()) pGrub->SetThinking(bThinking);
}

void AIProcessor::ReleaseControls()
{
    m_GrubMan.ReleaseAll();
}

void AIProcessor::ReleaseAndFlushControls()
{
    m_GrubMan.ReleaseAll();
    m_GrubMan.Flush();
}

// ---- The turn -----------------------------------------------------------------------------------

void AIProcessor::StartTurn()
{
    m_bGadgetResponded = 0;
    m_bGadgetFinished = 0;
    m_bGadgetThirdNotice = 0;
    m_TurnClock = 0;
    SetThinking(true);

    m_TurnPhase = 0;
    m_bGrubSwitched = 0;
    m_bCrateWalkFailed = 0;
    m_bSearchedAgain = 0;
    m_uMoveUpdates = 0;
    m_uIdleUpdates = 0;
    m_OverheadObject.Invalidate();
    m_uEscapeAttempts = 0;
    m_bMemoryToAge = 1;
    m_ShotMan.ResetShotTables();
    m_ShotMan.EndTest();
    ReleaseControls();
    m_PathSearch.ResetAll();
    m_RopeMan.Reset();
    if (Grub* pGrub = CurrentGrub()) pGrub->SetEquip(0);

    const float fTurnTime = static_cast<float>(MatchSpec::GetCurrentRoundTurnTime());
    const int32_t nLevel = m_Owner.GetSkillLevel();
    // The level indexes the table directly, so it must be below kAILOD_NumDifficultyLevels. With a
    // time-out of 15, a 60 second turn leaves 45 to think; a 20 second turn would leave 5 and is
    // raised to 10.
    m_fThinkBudget = std::max(fTurnTime - m_afTimeOut[nLevel], kMinThinkBudget);

    // Left-over commands would press and shoot in this turn: they go, and the controls they may
    // hold were released above.
    if (!m_Stack.IsEmpty()) {
        QelAssertFailed(__FILE__, __LINE__, "!\"AIProcessor::StartTurn() - Stack not empty!\"");
        m_Stack.Clear();
    }
    // Pushed in reverse: the last one in, the assessment, runs first and the shot comes last.
    m_Stack.Push(kAICommand_Shot_TakeShot);
    m_Stack.Push(kAICommand_Pad_CancelHotseat);
    m_Stack.Push(kAICommand_Think_FindBestShot);
    m_Stack.Push(kAICommand_Think_CrateSearch);
    m_Stack.Push(kAICommand_Think_AssessSituation);
}

void AIProcessor::Update()
{
    if (m_Stack.IsEmpty()) return;
    if (CurrentGrubEndsTurn()) {
        AbortTurn();
        return;
    }
    for (;;) {
        const uint32_t uCode = m_Stack.Peek(0);
        const uint32_t uCategory = AICommandCategory(uCode);
        // The real-time step takes every other category.
        if (uCategory != kAICategory_Think && uCategory != kAICategory_Debug) return;
        m_CurrentCommand = uCode;
        const bool bRan = uCategory == kAICategory_Think ? RunSimulatedThinkCommand(uCode) : RunThinkCommand(uCode);
        // Updated only after the command ran, so while it runs the previous code still tells a
        // fresh start from a continued command.
        m_PreviousCommand = m_CurrentCommand;
        // A command without a handler is still on top, and looping again would meet it forever.
        if (!bRan) return;
        // The step is consumed before the stack is tested, so it counts even when the command
        // emptied the stack.
        if (m_Owner.ConsumeStep() || m_Stack.IsEmpty()) return;
    }
}

bool AIProcessor::RunSimulatedThinkCommand(uint32_t uCode)
{
    m_Simulation.BeginSimulation();
    m_Simulation.CommitSnapshot();
    const bool bRan = RunThinkCommand(uCode);
    // Runs before the result is returned, so the simulation is closed even for a command without a
    // handler.
    m_Simulation.EndSimulation();
    return bRan;
}

void AIProcessor::RealtimeUpdate()
{
    // The clock advances even with an empty stack.
    m_TurnClock += kStep;
    if (m_Stack.IsEmpty()) return;
    if (CurrentGrubEndsTurn()) {
        AbortTurn();
        return;
    }
    const uint32_t uTop = m_Stack.Peek(0);
    const uint32_t uCategory = AICommandCategory(uTop);
    // The range test relies on the four acting categories being numbered from Wait to Shot without
    // a thinking one between them.
    if (uCategory < kAICategory_Wait || uCategory > kAICategory_Shot) {
        // The think step's command: its first update is the think step's, so the codes are left
        // to it (seen here, a search would never start afresh).
        SetThinking(!m_bShotPlanned);
        return;
    }
    m_CurrentCommand = uTop;
    RunActingCommand(m_CurrentCommand);
    m_PreviousCommand = m_CurrentCommand;
}

void AIProcessor::RunActingCommand(uint32_t uCode)
{
    switch (AICommandCategory(uCode)) {
        case kAICategory_Wait: RunWaitCommand(uCode); break;
        case kAICategory_Pad: RunPadCommand(uCode); break;
        case kAICategory_Move: RunMoveCommand(uCode); break;
        case kAICategory_Shot: RunShotCommand(uCode); break;
        default: break;
    }
}

void AIProcessor::EndTurn()
{
    // A replay's playback plays the turn again: its memory aged when the turn was played.
    if (m_bMemoryToAge && !m_bGrubSwitched && !ReplayMan::IsAnyPlayingBack()) m_NodeMan.DecayGrubMemory();
    // Cleared so that a second EndTurn ages nothing. AbortTurn leaves the flag alone, so a turn
    // cut short by a dying creature still ages the memory when EndTurn comes.
    m_bMemoryToAge = 0;
    AbortTurn();
}

void AIProcessor::AbortTurn()
{
    m_Stack.Clear();
    m_ShotMan.EndTest();
    if (IsCurrentTeamAI()) ReleaseAndFlushControls();
    SetThinking(false);
}

void AIProcessor::OnRestore()
{
    m_Stack.Clear();
    m_ShotMan.EndTest();
    // Matches no command just run, so the next one counts as newly started.
    m_CurrentCommand = m_PreviousCommand = 0xFFFFFFFFu;
    m_bGrubSelectPending = 0;
    ReleaseControls();
}

void AIProcessor::Replan()
{
    // Done even outside a turn, where the old plan goes and nothing replaces it. The phase and the
    // searched-again mark survive it, and the choice below depends on both.
    AbortTurn();
    if (!m_bInTurn) return;
    m_fThinkBudget = 0.0f;
    switch (m_TurnPhase) {
        case 0:
            m_Stack.Push(kAICommand_Shot_TakeShot);
            // The later replans of a turn shoot from where the creature stands: walks to the shots
            // of one new search after another kept failing, and the turn ran out with nothing fired.
            m_Stack.Push(m_bSearchedAgain ? kAICommand_Think_RedoFindBestShot : kAICommand_Think_FindBestShot);
            m_bSearchedAgain = 1;
            m_Stack.Push(kAICommand_Wait_GrubIdle);
            break;
        // Between two shots there is no full search: the creature settles, the next shot is found,
        // then taken.
        case 1:
            m_Stack.Push(kAICommand_Shot_TakeShot);
            m_Stack.Push(kAICommand_Think_FindNextShot);
            m_Stack.Push(kAICommand_Wait_GrubIdle);
            break;
        case 2: m_Stack.Push(kAICommand_Think_RetreatQuick); break;
        // Any other phase leaves the stack empty, so nothing more runs until commands are pushed
        // again.
        default: break;
    }
}
