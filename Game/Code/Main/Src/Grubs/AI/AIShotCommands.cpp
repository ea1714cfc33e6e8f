// The turn processor's Shot commands and the shot plan: the chosen shot carried out as a person
// would, through the AI's input device (equip, fuse, turn, aim, charge, fire) and the gadget
// manager's helpers, then a retreat or another round of thinking. PlanShot turns the chosen shot
// into the script of its equipment.

#include "Grubs/AI/AIProcessor.h"

#include "Grubs/AI/AICommands.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Flow/UISettings.h"
#include "Grubs/Gadgets/FuseTimeHelper.h"
#include "Grubs/Gadgets/GadgetMan.h"
#include "Grubs/Gadgets/GrubSelectHelper.h"
#include "Grubs/Gadgets/TargetHelper.h"
#include "Grubs/Gadgets/TossGadget.h"
#include "Grubs/Match/EquipTable.h"

#include "XBase/Logging.h"
#include "XBase/QelAssert.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

namespace {

// Each equipment's script, in the order it runs.
struct ShotScript
{
    // Both lists only refer to their arrays. The table that holds them is a constant at namespace
    // scope, so the arrays last as long as the program and a pointer to a script stays valid.
    std::initializer_list<uint32_t> equipment;
    std::initializer_list<uint32_t> commands;
};

// Named apart from AIProcessor::kOneSecond (a duration): inside the processor's own functions a
// plan's one-second wait would otherwise push that duration, a code of no category that nothing
// runs, and the turn would stall until its time ran out.
constexpr uint32_t kWaitOneUpdate = kAICommand_Wait_OneUpdate;
constexpr uint32_t kWaitOneSecond = kAICommand_Wait_OneSecond;

// The first row that lists an equipment wins. A press writes its control once and the value stands
// until the matching release, so the waits between the two set how long it is held. The gadget
// watcher is attached ahead of a script's first wait for a response, since that wait ends only on
// the response flag and has no ceiling. The equipment that PlanShot handles in its own switch has
// no row here.
const ShotScript kShotScripts[] = {
    {{kEquip_Bazooka, kEquip_Grenade, kEquip_ClusterBomb, kEquip_PodBomb, kEquip_BellCharge, kEquip_PetrolBomb,
      kEquip_WaterBomb},
     {kAICommand_Move_ShotWalk, kAICommand_Shot_SelectEquip, kAICommand_Shot_SetFuseTime,
      kAICommand_Shot_FaceShotDirection, kAICommand_Shot_Aim, kAICommand_Shot_PowerUp, kAICommand_Wait_EquipDeployed,
      kWaitOneUpdate, kWaitOneUpdate, kAICommand_Think_RetreatQuick}},
    {{kEquip_HomingMissile, kEquip_Monolith},
     {kAICommand_Move_ShotWalk, kAICommand_Shot_FaceShotDirection, kAICommand_Shot_SelectEquip, kAICommand_Shot_Target,
      kWaitOneSecond, kWaitOneSecond, kAICommand_Wait_AttachGadgetWatcher, kAICommand_Pad_PressTargetSelect,
      kAICommand_Wait_GadgetResponded, kAICommand_Pad_ReleaseTargetSelect, kAICommand_Shot_Aim, kAICommand_Shot_PowerUp,
      kAICommand_Wait_EquipDeployed, kAICommand_Think_RetreatQuick}},
    {{kEquip_Uzi},
     {kAICommand_Move_ShotWalk, kAICommand_Shot_SelectEquip, kAICommand_Shot_FaceShotDirection, kAICommand_Shot_Aim,
      kAICommand_Wait_AttachGadgetWatcher, kAICommand_Pad_PressFire, kAICommand_Wait_GadgetResponded,
      kAICommand_Pad_ReleaseFire, kAICommand_Shot_AdjustAim, kAICommand_Think_RetreatFull}},
    {{kEquip_RisingPunch, kEquip_FlameOrb, kEquip_BaseballBat, kEquip_Prod, kEquip_HealthSplitter, kEquip_GraveDigger},
     {kAICommand_Move_ShotWalk, kAICommand_Shot_SelectEquip, kAICommand_Shot_FaceShotDirection, kAICommand_Shot_Aim,
      kAICommand_Pad_PressFire, kWaitOneUpdate, kAICommand_Pad_ReleaseFire, kAICommand_Wait_EquipDeployed,
      kAICommand_Wait_GrubIdle, kAICommand_Think_RetreatFull}},
    {{kEquip_BlowTorch},
     {kAICommand_Move_ShotWalk, kAICommand_Shot_SelectEquip, kAICommand_Shot_FaceShotDirection, kAICommand_Shot_Aim,
      kAICommand_Wait_AttachGadgetWatcher, kAICommand_Pad_PressFire, kAICommand_Wait_GadgetResponded,
      kAICommand_Pad_ReleaseFire, kAICommand_Move_Dig}},
    {{kEquip_Goat},
     {kAICommand_Move_ShotWalk, kAICommand_Shot_SelectEquip, kAICommand_Shot_FaceShotDirection, kAICommand_Pad_PressFire,
      kAICommand_Pad_ReleaseFire, kAICommand_Wait_DetonationTime, kAICommand_Pad_PressFire, kAICommand_Pad_ReleaseFire,
      kAICommand_Think_RetreatFull}},
    {{kEquip_Kamikaze},
     {kAICommand_Move_ShotWalk, kAICommand_Shot_SelectEquip, kAICommand_Shot_FaceShotDirection, kAICommand_Shot_Aim,
      kAICommand_Pad_PressFire, kAICommand_Pad_ReleaseFire}},
    {{kEquip_Albatross},
     {kAICommand_Move_ShotWalk, kAICommand_Shot_SelectEquip, kAICommand_Shot_FaceShotDirection, kAICommand_Shot_Target,
      kAICommand_Pad_PressFire, kAICommand_Pad_ReleaseFire}},
    {{kEquip_NapalmStrike, kEquip_AirStrike, kEquip_WaterStrike},
     {kAICommand_Move_ShotWalk, kAICommand_Shot_SelectEquip, kAICommand_Shot_SetAirRaidDirection, kAICommand_Shot_Target,
      kWaitOneSecond, kWaitOneSecond, kAICommand_Pad_PressTargetSelect, kWaitOneUpdate, kWaitOneUpdate, kWaitOneUpdate,
      kAICommand_Pad_ReleaseTargetSelect, kAICommand_Wait_EquipDeployed, kAICommand_Think_RetreatQuick}},
    {{kEquip_Armageddon, kEquip_PassTurn},
     {kAICommand_Move_ShotWalk, kAICommand_Shot_SelectEquip, kWaitOneSecond, kAICommand_Pad_PressFire, kWaitOneUpdate, kWaitOneUpdate,
      kWaitOneUpdate, kAICommand_Pad_ReleaseFire}},
    {{kEquip_ChargingBison, kEquip_SentryGun, kEquip_Wanderer},
     {kAICommand_Move_ShotWalk, kAICommand_Shot_SelectEquip, kAICommand_Shot_FaceShotDirection, kAICommand_Pad_PressFire,
      kAICommand_Pad_ReleaseFire, kAICommand_Wait_EquipDeployed, kAICommand_Think_RetreatFull}},
    {{kEquip_BunkerBuster, kEquip_LightningStrike},
     {kAICommand_Move_ShotWalk, kAICommand_Shot_SelectEquip, kAICommand_Shot_Target, kWaitOneSecond, kWaitOneSecond,
      kAICommand_Pad_PressTargetSelect, kWaitOneUpdate, kWaitOneUpdate, kWaitOneUpdate, kAICommand_Pad_ReleaseTargetSelect,
      kAICommand_Wait_EquipDeployed, kAICommand_Think_RetreatQuick}},
    {{kEquip_Mine, kEquip_Dynamite},
     {kAICommand_Move_ShotWalk, kAICommand_Shot_SelectEquip, kAICommand_Shot_FaceShotDirection, kAICommand_Think_Dynamite,
      kAICommand_Pad_PressFire, kWaitOneUpdate, kWaitOneUpdate, kWaitOneUpdate, kAICommand_Pad_ReleaseFire,
      kAICommand_Wait_EquipDeployed, kAICommand_Think_ScoreDynamiteWalk, kAICommand_Move_RetreatWalk}},
    {{kEquip_Electromagnet},
     {kAICommand_Move_ShotWalk, kAICommand_Shot_SelectEquip, kAICommand_Shot_FaceShotDirection,
      kAICommand_Shot_SetElectromagnetMode, kAICommand_Pad_PressFire, kAICommand_Pad_ReleaseFire,
      kAICommand_Wait_EquipDeployed, kAICommand_Think_RetreatFull}},
    {{kEquip_Girder},
     {kAICommand_Move_ShotWalk, kAICommand_Shot_SelectEquip, kAICommand_Shot_Target, kAICommand_Pad_PressFire,
      kAICommand_Pad_ReleaseFire}},
    {{kEquip_Teleport},
     {kAICommand_Shot_SelectEquip, kAICommand_Shot_Target, kWaitOneSecond, kWaitOneSecond, kAICommand_Wait_AttachGadgetWatcher,
      kAICommand_Pad_PressTargetSelect, kAICommand_Wait_GadgetResponded, kAICommand_Pad_ReleaseTargetSelect}},
    {{kEquip_PneumaticDrill},
     {kAICommand_Move_ShotWalk, kAICommand_Shot_SelectEquip, kAICommand_Pad_PressFire, kAICommand_Pad_ReleaseFire}},
    {{kEquip_Marshy},
     {kAICommand_Move_ShotWalk, kAICommand_Shot_SelectEquip, kAICommand_Pad_PressFire, kWaitOneUpdate,
      kAICommand_Pad_ReleaseFire, kAICommand_Wait_AttachGadgetWatcher, kAICommand_Wait_GadgetResponded,
      kAICommand_Shot_Target, kWaitOneSecond, kWaitOneSecond, kAICommand_Pad_PressTargetSelect, kAICommand_Wait_GadgetResponded,
      kAICommand_Pad_ReleaseTargetSelect, kAICommand_Wait_EquipDeployed, kAICommand_Think_RetreatQuick}},
    {{kEquip_PlugHole},
     {kAICommand_Move_ShotWalk, kAICommand_Shot_SelectEquip, kAICommand_Shot_FaceShotDirection,
      kAICommand_Wait_AttachGadgetWatcher, kAICommand_Pad_PressFire, kAICommand_Wait_GadgetResponded,
      kAICommand_Pad_ReleaseFire, kAICommand_Think_RetreatFull}},
};

// The thinking that follows a utility which moved the creature: search from where it now is.
constexpr uint32_t kThinkAgain[] = {kAICommand_Think_Start,      kAICommand_Think_Reset,          kAICommand_Think_NoSearch,
                                    kAICommand_Think_ForbidUtilities, kAICommand_Think_PickEquip, kAICommand_Think_TestGrubSelect,
                                    kAICommand_Think_TestPassTurn,    kAICommand_Think_ChooseShot, kAICommand_Shot_TakeShot};

// Answers null for an equipment that no row lists, which PlanShot turns into a plain retreat.
const ShotScript* FindShotScript(uint32_t uEquip)
{
    // The loop variable must stay a reference: the address returned is that of the table's row,
    // and a copy would be gone on return.
    for (const ShotScript& script : kShotScripts)
        if (std::find(script.equipment.begin(), script.equipment.end(), uEquip) != script.equipment.end()) return &script;
    return nullptr;
}

// The angle of the held gadget's aim from up, whatever the facing; 0 without an aim helper.
float HeldAimAngle()
{
    const GadgetMan* pGadgets = GadgetMan::GetInstance();
    // ShotAim copes with this constant 0: an angle that does not change counts as stalled, so the
    // aim control is let go on the second update instead of being held for good.
    if (!pGadgets || !pGadgets->GetAimAngleHelper()) return 0.0f;
    return AIShotMan::HelperAngleToAim(pGadgets->GetAimAngle(1));
}

// The charge is not kept in the processor. ShotPowerUp polls this value while Fire is held and
// compares it with the power the shot asks for.
float ShownShotPower()
{
    const UISettings* pSettings = UISettings::GetInstance();
    return pSettings ? pSettings->GetShotPower() : 0.0f;
}

void ShowShotPower(float fPower)
{
    if (UISettings* pSettings = UISettings::GetInstance()) pSettings->SetShotPower(fPower);
}

}  // namespace

// The top of the stack runs first, so the list is pushed from back to front: {A, B, C} goes on as
// C, B, A and runs as A, B, C. Whatever was on the stack before runs after the list. An empty list
// pushes nothing.
void AIProcessor::PushInOrder(std::initializer_list<uint32_t> commands)
{
    // The iterator steps back before it is read, because end() is one past the last command.
    for (auto it = commands.end(); it != commands.begin();) m_Stack.Push(*--it);
}

// ---- The plan ------------------------------------------------------------------------------------

void AIProcessor::PlanShot(bool bSecondShot)
{
    // A charge left from an earlier shot must not count for this one. With 0.8 still shown and 0.5
    // wanted, ShotPowerUp would release Fire on its second update without charging.
    ShowShotPower(0.0f);
    SetThinking(false);
    m_bShotPlanned = 1;
    ShotRecord* pShot = m_ShotMan.GetSelectedShot();
    // Without a chosen shot the plan is the quick retreat alone, and the shot still counts as
    // planned.
    if (!pShot) {
        QelAssertFailed(__FILE__, __LINE__, "pBestShot != 0");
        m_Stack.Push(kAICommand_Think_RetreatQuick);
        return;
    }
    const uint32_t uEquip = pShot->EquipID;
    // An equipment number past the table is logged as "?" rather than used to look up a name. It
    // matches no case or script below either and ends in the unhandled branch.
    const std::string line = std::string("AIWeapons: ") + (uEquip < kEquip_Max ? EquipTable::GetName(static_cast<int32_t>(uEquip)) : "?");
    WriteLogLine(XLogChannel::kUnit, XLogSeverity::kInfo, line.c_str());

    // The cases here need more than a fixed script: they change the processor's state, or they
    // lead to another round of planning. Everything else goes to the table.
    switch (uEquip) {
        case kEquip_Shotgun:
            if (!bSecondShot) {
                // The gun fires twice in a turn. This first plan has no retreat; it ends in
                // TakeSecondShot, which calls PlanShot again with bSecondShot set. The waits
                // before it let the first shot play out, the creature come to rest and the turn
                // logic be ready.
                PushInOrder({kAICommand_Move_ShotWalk, kAICommand_Shot_SelectEquip, kAICommand_Shot_FaceShotDirection,
                             kAICommand_Shot_Aim, kWaitOneSecond, kAICommand_Pad_PressFire, kWaitOneUpdate, kAICommand_Pad_ReleaseFire,
                             kAICommand_Wait_EquipDeployed, kWaitOneSecond, kAICommand_Wait_GrubIdle, kAICommand_Wait_InTurn,
                             kAICommand_Shot_TakeSecondShot});
                m_fThinkBudget = 0.0f;
            } else {
                m_TurnPhase = 1;
                // The equipment is not selected again, as the first plan has done that. The next
                // shot is looked for before the walk and the aim, which both depend on it, and
                // only this plan ends in a retreat.
                PushInOrder({kAICommand_Think_FindNextShot, kAICommand_Move_ShotWalk, kAICommand_Shot_FaceShotDirection,
                             kAICommand_Shot_Aim, kWaitOneSecond, kAICommand_Pad_PressFire, kWaitOneUpdate, kAICommand_Pad_ReleaseFire,
                             kAICommand_Wait_EquipDeployed, kAICommand_Think_RetreatFull});
            }
            return;
        case kEquip_GrappleRope:
            m_fThinkBudget = kMinThinkBudget;
            // The thinking goes on the stack first so that it lies under the move pushed next and
            // runs after it. It ends in TakeShot, so PlanShot runs again for the shot chosen from
            // the new position.
            for (auto it = std::end(kThinkAgain); it != std::begin(kThinkAgain);) m_Stack.Push(*--it);
            PushInOrder({kAICommand_Shot_FaceShotDirection, kAICommand_Move_Rope, kAICommand_Wait_GrubIdle});
            return;
        case kEquip_JetPack:
            m_fThinkBudget = kMinThinkBudget;
            for (auto it = std::end(kThinkAgain); it != std::begin(kThinkAgain);) m_Stack.Push(*--it);
            // Fire is pressed and released on both sides of the flight. The thinking underneath
            // starts once the creature is idle, or once that wait's ceiling has passed.
            PushInOrder({kAICommand_Shot_SelectEquip, kAICommand_Pad_PressFire, kAICommand_Pad_ReleaseFire,
                         kAICommand_Move_JetPack, kAICommand_Pad_PressFire, kAICommand_Pad_ReleaseFire, kAICommand_Wait_GrubIdle});
            return;
        case kEquip_GrubSelect:
            m_bGrubSwitched = 1;
            // This is done while planning, when CurrentGrub is still the creature that gives up
            // its place. Once the selection below has run, it would be too late to mark the right
            // one.
            if (const Grub* pGrub = CurrentGrub()) m_NodeMan.MarkGrubMemory(pGrub->GetGrubIndex());
            m_bCrateWalkFailed = 0;
            // The selection is confirmed with Fire only after the helper has stepped on to the
            // target creature. The rest assesses the situation anew for the creature now in
            // control and ends in TakeShot, which plans its shot.
            PushInOrder({kAICommand_Shot_SelectEquip, kAICommand_Wait_AttachGadgetWatcher, kWaitOneSecond,
                         kAICommand_Shot_GrubSelectTarget, kWaitOneSecond, kAICommand_Pad_PressGrubSelectSelect,
                         kAICommand_Wait_GadgetResponded, kAICommand_Pad_ReleaseGrubSelectSelect, kWaitOneSecond,
                         kAICommand_Think_AssessSituation, kAICommand_Think_CrateSearch, kAICommand_Think_FindBestShot,
                         kAICommand_Pad_CancelHotseat, kAICommand_Shot_TakeShot});
            return;
        case kEquip_GrubCharm:
            // After the toss the plan waits for the equipment, the creature and the turn, then
            // thinks again. The list is that of kThinkAgain with the shot walk in the place of
            // NoSearch, so it is written out here.
            PushInOrder({kAICommand_Move_ShotWalk, kAICommand_Shot_SelectEquip, kAICommand_Shot_FaceShotDirection,
                         kAICommand_Shot_SetElectromagnetMode, kAICommand_Pad_PressFire, kAICommand_Pad_ReleaseFire,
                         kAICommand_Wait_EquipDeployed, kWaitOneSecond, kAICommand_Wait_GrubIdle, kAICommand_Wait_InTurn,
                         kAICommand_Think_Start, kAICommand_Think_Reset, kAICommand_Move_ShotWalk,
                         kAICommand_Think_ForbidUtilities, kAICommand_Think_PickEquip, kAICommand_Think_TestGrubSelect,
                         kAICommand_Think_TestPassTurn, kAICommand_Think_ChooseShot, kAICommand_Shot_TakeShot});
            return;
        default: break;
    }
    const ShotScript* pScript = FindShotScript(uEquip);
    if (!pScript) {
        // Nothing to carry out: the turn ends by its timer, with the creature out of harm's way.
        QelAssertFailed(__FILE__, __LINE__, "false && \"Unhandled take shot\"");
        // The retreat keeps the stack from being left without a plan for this shot.
        m_Stack.Push(kAICommand_Think_RetreatQuick);
        return;
    }
    PushInOrder(pScript->commands);
}

// ---- The commands -------------------------------------------------------------------------------

void AIProcessor::RunShotCommand(uint32_t uCode)
{
    Grub* pGrub = CurrentGrub();
    ShotRecord* pShot = m_ShotMan.GetSelectedShot();
    GadgetMan* pGadgets = GadgetMan::GetInstance();
    // True only on the update in which a command starts. ShotAim and ShotPowerUp, which last
    // several updates, use it to press their control once.
    const bool bFirst = m_CurrentCommand != m_PreviousCommand;
    switch (uCode) {
        case kAICommand_Shot_TakeShot:
        case kAICommand_Shot_TakeSecondShot:
            // The pop must come before PlanShot. Afterwards it would take the first command of the
            // new plan and leave TakeShot buried under the rest.
            m_Stack.Pop(1);
            PlanShot(uCode == kAICommand_Shot_TakeSecondShot);
            return;
        case kAICommand_Shot_SelectParachute:
            m_Stack.Pop(1);
            // Handled ahead of the check for a chosen shot, because the parachute is needed
            // whether or not there is one.
            if (pGrub) pGrub->QueueEquip(kEquip_Parachute);
            return;
        case kAICommand_Shot_AdjustAim: m_Stack.Pop(1); return;
        // These commands read the chosen shot or act on the creature, so they go on to the common
        // check below.
        case kAICommand_Shot_SelectEquip:
        case kAICommand_Shot_SetFuseTime:
        case kAICommand_Shot_FaceShotDirection:
        case kAICommand_Shot_Aim:
        case kAICommand_Shot_PowerUp:
        case kAICommand_Shot_Target:
        case kAICommand_Shot_SetAirRaidDirection:
        case kAICommand_Shot_SetElectromagnetMode:
        case kAICommand_Shot_GrubSelectTarget: break;
        // A gap of the numbering is no command.
        default: return;
    }
    // The command is dropped here, otherwise it would stay on top and report again on every
    // update. The same message stands for a missing creature.
    if (!pShot || !pGrub) {
        QelAssertFailed(__FILE__, __LINE__, "pBestShot != 0");
        m_Stack.Pop(1);
        return;
    }
    ShotRecord& shot = *pShot;
    switch (uCode) {
        case kAICommand_Shot_SelectEquip:
            m_Stack.Pop(1);
            pGrub->QueueEquip(static_cast<int32_t>(shot.EquipID));
            break;
        case kAICommand_Shot_SetFuseTime:
            m_Stack.Pop(1);
            // Without a fuse helper the step does nothing, so equipment with and without a fuse
            // can share one script.
            if (FuseTimeHelper* pFuse = pGadgets ? pGadgets->GetFuseTimeHelper() : nullptr) pFuse->SelectNearest(shot.uFuseTime);
            break;
        case kAICommand_Shot_FaceShotDirection: {
            m_Stack.Pop(1);
            // Any value but 0 means right, which matches the 0 and 1 that GetFacing is compared
            // with.
            const int32_t nFacing = shot.uFacing == 0 ? 0 : 1;
            if (pGrub->GetFacing() != nFacing) {
                // Pushed in reverse, these run as press, wait for the facing, wait for idle. No
                // release is pushed, because the facing wait lets go of the controls itself when
                // the creature has turned. A creature that already faces the right way gets none
                // of the three.
                m_Stack.Push(kAICommand_Wait_GrubIdle);
                m_Stack.Push(nFacing == 1 ? kAICommand_Wait_FacingRight : kAICommand_Wait_FacingLeft);
                m_Stack.Push(nFacing == 1 ? kAICommand_Pad_PressRight : kAICommand_Pad_PressLeft);
            }
            // The facing now carries the side, so the aim keeps only its size from up: -0.6
            // becomes 0.6.
            shot.fAimAngle = std::fabs(shot.fAimAngle);
            break;
        }
        // Aim and PowerUp stay on the stack over several updates and pop themselves when done, so
        // nothing is popped here.
        case kAICommand_Shot_Aim: ShotAim(shot, bFirst); break;
        case kAICommand_Shot_PowerUp: ShotPowerUp(shot, bFirst); break;
        case kAICommand_Shot_Target:
            m_Stack.Pop(1);
            // The position is written in one go, without steering a cursor; the press later in the
            // script acts on it.
            if (pGadgets) pGadgets->SetTargetPosition(shot.vTarget.x, shot.vTarget.y);
            break;
        case kAICommand_Shot_SetAirRaidDirection:
            m_Stack.Pop(1);
            if (TargetHelper* pTarget = pGadgets ? pGadgets->GetTargetHelper() : nullptr) pTarget->SetStrikeDirection(shot.uExtraB);
            break;
        case kAICommand_Shot_SetElectromagnetMode: {
            // One press of FuseNext switches a two-mode toss (the magnet, the charm) over; a held
            // gadget of no mode is left alone.
            m_Stack.Pop(1);
            // The cast gives null for another kind of gadget and for no gadget at all, so one test
            // covers both.
            const auto* pToss = pGadgets ? dynamic_cast<const TossGadget*>(pGadgets->GetCurrentGadget()) : nullptr;
            // The mode is turned into 0 or 1 to compare with the shot's value. With the mode on, a
            // wanted 1 ends here and a wanted 0 goes on to the press.
            if (!pToss || (pToss->GetMode() ? 1u : 0u) == shot.uExtraB) break;
            // Runs as press, one update, release, and all of it before the script's own Fire
            // press, so the toss leaves in the wanted mode.
            m_Stack.Push(kAICommand_Pad_ReleaseFuseNext);
            m_Stack.Push(kAICommand_Wait_OneUpdate);
            m_Stack.Push(kAICommand_Pad_PressFuseNext);
            break;
        }
        case kAICommand_Shot_GrubSelectTarget: {
            // The selection helper's choice steps on to the shot's creature, for the press that
            // follows to take.
            m_Stack.Pop(1);
            GrubSelectHelper* pHelper = pGadgets ? pGadgets->GetGrubSelectHelper() : nullptr;
            const GrubMan* pGrubs = GrubMan::GetInstance();
            // The sign is tested before the cast, as -1 would turn into the index 4294967295.
            const Grub* pChosen =
                pGrubs && shot.nTargetGrub >= 0 ? pGrubs->GetGrubByIndex(static_cast<uint32_t>(shot.nTargetGrub)) : nullptr;
            // The helper counts within the team, so the creature's index in its team is passed and
            // not the index it was looked up by.
            if (pHelper && pChosen) pHelper->CountStepsTo(pChosen->GetIndexInTeam());
            break;
        }
        default: break;
    }
}

// Runs over at least three updates: the first pushes the control towards the target, later ones
// hold it until the angle arrives or stalls and then let go, and the last sets the exact angle and
// pops the command.
void AIProcessor::ShotAim(ShotRecord& shot, bool bFirst)
{
    const float fTarget = std::fabs(shot.fAimAngle);
    const float fCurrent = HeldAimAngle();
    if (bFirst) {
        m_fAimLast = fCurrent;
        // A positive value brings the angle closer to up. From 1.2 with a target of 0.5 it presses
        // 1; from 0.5 with a target of 1.2 it presses -1. Equal angles press -1 too, and the next
        // update releases it.
        Press(kAIAction_AimUpDown, fTarget < fCurrent ? 1.0f : -1.0f);
        return;
    }
    // The control's own value serves as the state: its sign tells the direction chosen on the
    // first update, and 0 tells that the aim has been released.
    const float fHeld = m_GrubMan.GetActionValue(kAIAction_AimUpDown);
    // An aim that no longer moves towards the target (a wedge's end) stops there too: the exact
    // angle is set once the control is released.
    const bool bStalled = fHeld > 0.0f ? !(fCurrent < m_fAimLast) : !(fCurrent > m_fAimLast);
    // Stored only after the stall test, which needs the angle of the update before.
    m_fAimLast = fCurrent;
    if (fHeld > 0.0f) {
        // With a target of 0.5 and angles of 0.8, 0.6 and 0.45, the control is released at 0.45
        // and the next update sets 0.5.
        if (!(fCurrent > fTarget) || bStalled) Press(kAIAction_AimUpDown, 0.0f);
        return;
    }
    if (fHeld < 0.0f) {
        if (fCurrent >= fTarget || bStalled) Press(kAIAction_AimUpDown, 0.0f);
        return;
    }
    // Removes what the steered aim overshot or fell short by. It writes the same aim, number 1,
    // that HeldAimAngle reads, converted back to the helper's own angle.
    if (GadgetMan* pGadgets = GadgetMan::GetInstance()) pGadgets->SetAimAngle(1, AIShotMan::AimToHelperAngle(fTarget));
    m_Stack.Pop(1);
}

// Has the same shape as ShotAim: press Fire, hold it until the shown power is reached, release,
// then pop on a later update.
void AIProcessor::ShotPowerUp(const ShotRecord& shot, bool bFirst)
{
    // Keeps the hold from waiting for a power above 1. A shot of power 0 or less is released on
    // the second update.
    const float fPower = std::clamp(shot.fPower, 0.0f, 1.0f);
    if (bFirst) {
        Press(kAIAction_Fire, 1.0f);
        return;
    }
    if (m_GrubMan.GetActionValue(kAIAction_Fire) > 0.0f) {
        // Still charging: Fire stays down and the command stays on the stack for the next update.
        if (ShownShotPower() < fPower) return;
        // The gadget takes the power shown when it sees the release, in this update or the next.
        Press(kAIAction_Fire, 0.0f);
        // The charge grows in steps and can pass the mark. If 0.6 is wanted and 0.63 is shown, 0.6
        // is written back.
        ShowShotPower(fPower);
        return;
    }
    // Written once more for a gadget that sees the release only in this update, in case the shown
    // power has changed since. The pop waits until now for the same reason.
    ShowShotPower(fPower);
    m_Stack.Pop(1);
}
