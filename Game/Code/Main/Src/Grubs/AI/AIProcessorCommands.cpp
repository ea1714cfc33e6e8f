// The turn processor's Wait and Pad commands: the waits hold the plan until the creature, the
// gadget or the turn logic is ready, or until their ceiling has passed; the presses write one
// control each.

#include "Grubs/AI/AIProcessor.h"

#include "Grubs/AI/AICommands.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Gadgets/GadgetMan.h"

namespace {

// The creature's facing: 0 left, 1 right.
constexpr int32_t kAIFacingLeft = 0;
constexpr int32_t kAIFacingRight = 1;

struct AIPadPress
{
    uint32_t uCode;
    uint32_t uAction;
    float fValue;
};

constexpr AIPadPress kAIPadPresses[] = {
    {kAICommand_Pad_PressLeft, kAIAction_WalkLeftRight, -1.0f},
    {kAICommand_Pad_ReleaseLeft, kAIAction_WalkLeftRight, 0.0f},
    {kAICommand_Pad_PressRight, kAIAction_WalkLeftRight, 1.0f},
    {kAICommand_Pad_PressJump, kAIAction_Jump, 1.0f},
    {kAICommand_Pad_ReleaseJump, kAIAction_Jump, 0.0f},
    {kAICommand_Pad_PressFire, kAIAction_Fire, 1.0f},
    {kAICommand_Pad_ReleaseFire, kAIAction_Fire, 0.0f},
    {kAICommand_Pad_PressTargetSelect, kAIAction_TargetSelect, 1.0f},
    {kAICommand_Pad_ReleaseTargetSelect, kAIAction_TargetSelect, 0.0f},
    // The creature selector confirms on Fire and moves on with FuseNext.
    {kAICommand_Pad_PressGrubSelectSelect, kAIAction_Fire, 1.0f},
    {kAICommand_Pad_ReleaseGrubSelectSelect, kAIAction_Fire, 0.0f},
    {kAICommand_Pad_PressGrubSelectCycle, kAIAction_FuseNext, 1.0f},
    {kAICommand_Pad_ReleaseGrubSelectCycle, kAIAction_FuseNext, 0.0f},
    {kAICommand_Pad_PressFuseNext, kAIAction_FuseNext, 1.0f},
    {kAICommand_Pad_ReleaseFuseNext, kAIAction_FuseNext, 0.0f},
};

}  // namespace

// ---- Wait -----------------------------------------------------------------------------------------

void AIProcessor::Wait(bool bOver)
{
    if (bOver) {
        m_Stack.Pop(1);
    } else {
        m_WaitTimer += kStep;
    }
}

bool AIProcessor::GrubWaitOver(bool bReady, bool bReleaseWhenReady)
{
    if (bReady) {
        if (bReleaseWhenReady) ReleaseAndFlushControls();
        return true;
    }
    const Grub* pGrub = CurrentGrub();
    const bool bRecovering = pGrub && pGrub->IsInState(kGrubState_Recovering);
    return m_WaitTimer > kWaitCeiling && !bRecovering;
}

void AIProcessor::RunWaitCommand(uint32_t uCode)
{
    // The timer is compared before it grows: a wait's first update sees 0.
    if (m_CurrentCommand != m_PreviousCommand) m_WaitTimer = 0;
    // Without a creature there is nothing to wait for.
    const Grub* pGrub = CurrentGrub();
    const bool bIdle = !pGrub || pGrub->IsInState(kGrubState_Stable);
    // On the ground is on its feet, touching anything, as the movement graph's jump tests take it.
    const bool bOnGround = !pGrub || pGrub->HasFlag(kGF_Touching);
    switch (uCode) {
        case kAICommand_Wait_GrubIdle: Wait(GrubWaitOver(bIdle, false)); break;
        case kAICommand_Wait_GrubIdle_ReleaseInputs: Wait(GrubWaitOver(bIdle, true)); break;
        case kAICommand_Wait_EquipDeployed:
        case kAICommand_Wait_OneUpdate: m_Stack.Pop(1); break;
        case kAICommand_Wait_OneSecond: Wait(m_WaitTimer >= kOneSecond); break;
        case kAICommand_Wait_GadgetResponded: {
            const bool bResponded = m_bGadgetResponded != 0;
            if (bResponded) m_bGadgetResponded = 0;
            Wait(bResponded);
            break;
        }
        case kAICommand_Wait_AttachGadgetWatcher:
            if (GadgetMan* pGadgets = GadgetMan::GetInstance()) pGadgets->SetWatcherListener(&m_Watcher);
            m_Stack.Pop(1);
            break;
        case kAICommand_Wait_GrubNotOnGround: Wait(!bOnGround || m_WaitTimer > kLeaveGroundCeiling); break;
        case kAICommand_Wait_GrubOnGround_ReleaseInputs:
            if (bOnGround) ReleaseAndFlushControls();
            Wait(bOnGround || m_WaitTimer > kWaitCeiling);
            break;
        case kAICommand_Wait_FacingRight:
        case kAICommand_Wait_FacingLeft: {
            const int32_t nFacing = uCode == kAICommand_Wait_FacingRight ? kAIFacingRight : kAIFacingLeft;
            Wait(GrubWaitOver(!pGrub || pGrub->GetFacing() == nFacing, true));
            break;
        }
        case kAICommand_Wait_GrubSelectReady: Wait(!m_bGrubSelectPending); break;
        case kAICommand_Wait_InTurn: Wait(m_bInTurn != 0); break;
        case kAICommand_Wait_DetonationTime: {
            // Two updates early: the press that sets it off takes them.
            const ShotRecord* pShot = m_ShotMan.GetSelectedShot();
            const uint32_t uDetonation = pShot ? pShot->uExtraC : 0;
            Wait(uDetonation <= kDetonationLead || m_WaitTimer >= uDetonation - kDetonationLead);
            break;
        }
        default: break;
    }
}

// ---- Pad ------------------------------------------------------------------------------------------

void AIProcessor::Press(uint32_t uAction, float fValue)
{
    m_GrubMan.SetActionValue(uAction, fValue);
}

void AIProcessor::RunPadCommand(uint32_t uCode)
{
    if (uCode == kAICommand_Pad_CancelHotseat) {
        // A left press and release end the hot seat.
        m_Stack.Pop(1);
        if (m_bHotSeat) {
            m_Stack.Push(kAICommand_Pad_ReleaseLeft);
            m_Stack.Push(kAICommand_Pad_PressLeft);
        }
        return;
    }
    for (const AIPadPress& press : kAIPadPresses) {
        if (press.uCode != uCode) continue;
        Press(press.uAction, press.fValue);
        if (uCode == kAICommand_Pad_PressGrubSelectCycle) SetThinking(false);
        m_Stack.Pop(1);
        return;
    }
}
