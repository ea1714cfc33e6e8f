/*
 * Carries what gadgets share: the holder, input routing, deployment counting, payload watching,
 * completion and chaining to another gadget. Start registers the input node, ReleaseControls puts
 * the gadget in use, OnDeployment counts a use and stops the turn clock, and Complete starts the
 * clock again and applies the completion tweak. Update runs alongside, limiting the holder's
 * controls and reacting to the turn ender. State that must survive a restore sits in m_live, while
 * pointers and the registered node id stay outside it. Much of the sound, look, HUD and turn
 * bookkeeping is skipped while simulating.
 */
#include "Grubs/Gadgets/BaseGadget.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"

#include "Grubs/Cameras/BaseCamera.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Creatures/GrubPoser.h"
#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Flow/ReplayMan.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Flow/UISettings.h"
#include "Grubs/Gadgets/AimAngleHelper.h"
#include "Grubs/Gadgets/FuseTimeHelper.h"
#include "Grubs/Gadgets/GadgetMath.h"
#include "Grubs/Gadgets/GadgetTime.h"
#include "Grubs/Gadgets/GrubSelectHelper.h"
#include "Grubs/Gadgets/TargetHelper.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Users/LogicalGuiInput.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Payloads/PayloadMan.h"
#include "Grubs/Payloads/PayloadWatcherCache.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/World/ActivityMan.h"

#include "QelScript/Runtime.h"
#include "QelScript/QelScript.h"
#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/Store.h"
#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(BaseGadget, BaseEntity, XEntityClass, &CLSID_BaseGadget);

namespace {

// The turn ender's verdict; undecided without an ender.
int32_t GadgetTurnVerdict()
{
    const BaseTurnEnder* pEnder = BaseTurnEnder::GetInstance();
    return pEnder ? pEnder->GetSignal() : kSignal_None;
}

// Redo, Done and Abort end a gadget's use and forbid deploying; Stop only clears its look.
bool IsGadgetTurnEnding(int32_t nVerdict)
{
    return nVerdict == kSignal_Redo || nVerdict == kSignal_Done || nVerdict == kSignal_Abort;
}

// Raises a script event while the script library runs.
void RaiseGadgetScriptEvent(const char* pszEvent)
{
    if (QelScript::IsInitialised()) QelScript::RunFibres(QelScript::HashName(pszEvent));
}

}  // namespace

// ---- Life cycle -----------------------------------------------------------------------------------

BaseGadget::BaseGadget() : m_Watcher(*this)
{
    // The one-past-the-end values kEquip_Max and kGadget_Max stand for none here, as -1 does for
    // the team and creature indices.
    m_live.m_EquipId = kEquip_Max;
    m_live.m_LoadedEquipId = kEquip_Max;
    m_live.m_TeamIndex = -1;
    m_live.m_CreatureIndex = -1;
    m_live.m_HolderTracking = g_NullTrackable;
    m_live.m_StoryId = StoryArchive::kNone;
    m_live.m_HolderStoryId = StoryArchive::kNone;
    m_live.m_ChainedGadgetID = kGadget_Max;
    m_live.m_WatchedIds.Fill(0xFFFFFFFFu);
    // The watcher is registered at construction because Start later asks the cache for its
    // identifier.
    PayloadWatcherCache::Register(&m_Watcher);
    if (PhysicsMan* pMan = PhysicsMan::GetInstance()) m_nEntityIndex = pMan->RegisterEntity(this);
}

BaseGadget::~BaseGadget()
{
    m_pDeploymentSound = nullptr;
    ReleaseHolder();
    PayloadWatcherCache::Remove(&m_Watcher);
    // A gadget that goes while linked must not leave the linker its address.
    if (m_bInputRegistered) {
        // The id used is the one given at registration, not m_live.m_InputNodeId, which a restore
        // may have changed since.
        Linker::UnlinkByName(kInputName, kNode_Gadget, m_uRegisteredNodeId);
        Linker::Unregister(kInputName, m_uRegisteredNodeId);
    }
    if (PhysicsMan* pMan = PhysicsMan::GetInstance()) pMan->UnregisterEntity(m_nEntityIndex, this);
}

void BaseGadget::Start()
{
    LiveLevel::Start();
    m_pDeploymentSound = BaseSound::Create("");
    m_Watcher.SetListener(nullptr);

    // The node id is live state and keys the handler in the routing, so it must be the same on
    // every peer: the watcher's identifier, numbered per round in the manager's creation order.
    if (m_bInputRegistered) Linker::Unregister(kInputName, m_uRegisteredNodeId);
    m_live.m_InputNodeId = PayloadWatcherCache::GetIdentifier(&m_Watcher);
    // The handler gets this object's address as a plain integer, so the registration must not
    // outlive the gadget; the destructor withdraws it.
    Linker::Register(kInputName, m_live.m_InputNodeId, &InputHandler, reinterpret_cast<uintptr_t>(this));
    m_uRegisteredNodeId = m_live.m_InputNodeId;
    m_bInputRegistered = true;
}

void BaseGadget::OnKill()
{
    ReleaseStories();
    // The sound is stopped before the pointer is dropped, since afterwards there is nothing left
    // to stop it through.
    if (m_pDeploymentSound) m_pDeploymentSound->Stop(BaseSound::kStop_Now);
    m_pDeploymentSound = nullptr;
}

// Registers the bytes from pRun up to, but not including, pRun + uBytes: a 20-byte run at 0x1000
// gives 0x1000 to 0x1014. The address itself is registered, so the run must stay where it is.
void BaseGadget::RegisterRun(const void* pRun, size_t uBytes)
{
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(pRun);
    Property::Register(uHead, uHead + uBytes);
}

void BaseGadget::RegisterLiveData()
{
    RegisterRun(&m_live, sizeof m_live);
    for (TaskObject* pChild = GetFirstChild(); pChild; pChild = pChild->GetNextSibling()) pChild->RegisterLiveData();
}

// ---- Idle and controls ----------------------------------------------------------------------------

void BaseGadget::Reset()
{
    ClearFlag(kFlag_InUse | kFlag_Finished);
    // The look has to go before the indices below become -1, because GetHolderPoser finds the
    // creature through them.
    if (!HasFlag(kFlag_Chained)) ClearLookOnHolder();
    m_live.m_TeamIndex = -1;
    m_live.m_CreatureIndex = -1;
    ReleaseHolder();
    m_live.m_HolderTracking = g_NullTrackable;
    ReleaseStories();

    // The chain is cut before the chained gadget is reset, so a chain that leads back here ends.
    const int32_t nChained = m_live.m_ChainedGadgetID;
    m_live.m_ChainedGadgetID = kGadget_Max;
    // A gadget that has handed over leaves its successor running: UpdateChained resets it after
    // taking over the link, and the successor must survive that reset.
    if (nChained != kGadget_Max && !HasFlag(kFlag_HandedOver)) {
        BaseGadget* pChained = GadgetOfKind(nChained);
        if (pChained && pChained != this) pChained->Reset();
    }
    ClearFlag(kFlag_HandedOver);

    // The sound stops unless the tweak says otherwise; a gadget without data keeps this default.
    bool bStopSound = true;
    if (m_pGadgetData) ReadTweak("StopDeploymentSoundOnReset", bStopSound);
    if (bStopSound) StopDeploymentSound();

    SetHelperNodesActive(false);
    Linker::Unlink(kNode_Gadget, m_live.m_InputNodeId, Linker::HashName(kInputName));
}

void BaseGadget::ReleaseControls()
{
    SetInputNodeActive(kNode_Gadget, true);
    SetHelperNodesActive(false);

    // Bit 2 is set by OnDeployment, so taking the controls again lifts what the last deployment
    // masked.
    m_live.m_Input.SetMaskBit(2, false);
    if (HudMan* pHud = FindHud()) pHud->ShowComponent(kHudComponent_GadgetIcon, false, false);

    SetFlag(kFlag_InUse);
    const bool bChained = HasFlag(kFlag_Chained);
    if (!bChained) StartHolderEffects();
    // Bits 0 and 1 are opposites: a gadget in the holder's hands sets bit 0, a chained one sets
    // bit 1. The chained flag must therefore be set before this method runs, as EquipChained does.
    m_live.m_Input.SetMaskBit(0, !bChained);
    m_live.m_Input.SetMaskBit(1, bChained);
    // Update acts on a turn ending only while this is set, and clears it then, so OnTurnEnding
    // runs once for each taking of the controls.
    m_live.m_Active = 1;
}

// Switches the four helper nodes together; the gadget's own node, kNode_Gadget, is left as it is.
void BaseGadget::SetHelperNodesActive(bool bActive)
{
    for (uint32_t uNode : {kNode_AimAngle, kNode_FuseTime, kNode_Target, kNode_GrubSelect}) SetInputNodeActive(uNode, bActive);
}

// Goes further than ResetHelperInputs for the target, aim and fuse: it also stops the target
// helper and closes the aim and fuse nodes. Creature selection is not touched here.
void BaseGadget::ResetHelpers()
{
    if (m_TargetHelper) {
        m_TargetHelper->MarkReset();
        m_TargetHelper->Stop();
    }
    if (m_AimAngleHelper) m_AimAngleHelper->ResetInput();
    SetInputNodeActive(kNode_AimAngle, false);
    if (m_FuseTimeHelper) m_FuseTimeHelper->ResetInput();
    SetInputNodeActive(kNode_FuseTime, false);
}

void BaseGadget::ResetHelperInputs()
{
    if (m_TargetHelper) m_TargetHelper->ResetInput();
    if (m_FuseTimeHelper) m_FuseTimeHelper->ResetInput();
    if (m_AimAngleHelper) m_AimAngleHelper->ResetInput();
    if (m_pGrubSelectHelper) m_pGrubSelectHelper->ResetInput();
}

// The handle is replaced by an empty one after the release, so Reset followed by the destructor
// does not release the same holder twice.
void BaseGadget::ReleaseHolder()
{
    m_live.m_Holder.Release();
    m_live.m_Holder = AvatarHandle();
}

void BaseGadget::ReleaseStories()
{
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    for (uint32_t* pId : {&m_live.m_StoryId, &m_live.m_HolderStoryId}) {
        if (*pId != StoryArchive::kNone && pArchive) pArchive->Release(*pId);
        *pId = StoryArchive::kNone;
    }
}

// Gives -1 when there is no team logic or no holder. Callers must test for a negative result
// before using it as an index.
int32_t BaseGadget::GetHolderCreatureId() const
{
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    if (!pTeams || m_live.m_TeamIndex < 0 || m_live.m_CreatureIndex < 0) return -1;
    // Team indices 0 to 3 are accepted; 4 and above are reported and answered like a missing
    // holder.
    if (m_live.m_TeamIndex >= 4) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= nIndex) && (nIndex < size)");
        return -1;
    }
    return pTeams->GetGrubId(m_live.m_TeamIndex, m_live.m_CreatureIndex);
}

BaseEntity* BaseGadget::GetHolderEntity() const
{
    return m_live.m_Holder.IsValid() ? m_live.m_Holder.GetEntity() : nullptr;
}

// ---- Services ---------------------------------------------------------------------------------------

bool BaseGadget::IsSimulating()
{
    return g_SimulationMode != 0;
}

bool BaseGadget::IsTurnEnding()
{
    return IsGadgetTurnEnding(GadgetTurnVerdict());
}

// Zeroes are final for the update when this runs before ApplyControlledPayload, which only masks
// these fields with AND and cannot turn them back on.
void BaseGadget::ClearMovement(GadgetUpdateRecord& record)
{
    record.m_bControllable = 0;
    record.m_bCanJump = 0;
    record.m_ValueB = 0;
}

// Checks that a restored time is not too far ahead of the game clock. Past times and 0 pass, since
// they simply mean the wait is over. If the clock read 10000 and the limit were 1000, 11000 would
// pass and 11001 would be reported.
bool BaseGadget::IsRestoredDeadline(uint32_t uTime, const char* pszCondition)
{
    if (uTime <= MsAfter(GameClock(), kMaxRestoredDelay)) return true;
    QelAssertFailed(__FILE__, __LINE__, pszCondition);
    return false;
}

// Answers null while simulating, so callers need just the one null test to keep the AI's trial
// runs off the screen.
HudMan* BaseGadget::FindHud()
{
    return IsSimulating() ? nullptr : HudMan::GetInstance();
}

void BaseGadget::SetInputNodeActive(uint32_t uNode, bool bActive)
{
    // The hook is optional; without one the request is dropped.
    if (auto pfn = GetGameHooks().pfnSetInputNodeActive) pfn(uNode, bActive);
}

void BaseGadget::PlayOneShot(const char* pszEvent, const XVector2f& at)
{
    if (IsSimulating()) return;
    if (SoundMan* pSounds = SoundMan::GetInstance()) pSounds->PlaySound(pszEvent, {at.x, at.y, 0.0f}, 0, nullptr, nullptr);
}

// Opens an activity only when nActivity is -1, so calling it again during the same use keeps the
// existing entry. The caller stores the id and gives it back through RemoveGadgetActivity.
void BaseGadget::AddGadgetActivity(int32_t& nActivity, int32_t nType) const
{
    ActivityMan* pActivities = ActivityMan::GetInstance();
    if (!pActivities || nActivity != -1) return;
    nActivity = pActivities->AddActivity(GetHandle());
    // A refused activity leaves the id at -1, which must not reach the two setters below.
    if (nActivity == -1) return;
    pActivities->SetActivityFlag(nActivity, 1);
    pActivities->SetActivityType(nActivity, nType);
}

void BaseGadget::RemoveGadgetActivity(int32_t& nActivity)
{
    if (nActivity == -1) return;
    if (ActivityMan* pActivities = ActivityMan::GetInstance()) pActivities->RemoveActivity(nActivity);
    // Clearing the caller's id makes a repeated removal harmless, with or without a manager.
    nActivity = -1;
}

void BaseGadget::PlayTargetRejectSound() const
{
    const TargetHelper* pTarget = GetTargetHelper();
    if (pTarget && pTarget->IsSelectRejected() && !IsSimulating()) SoundMan::PlayAtTurnPosition(kTargetRejectSound);
}

// ---- The holder's look ------------------------------------------------------------------------------

GrubPoser* BaseGadget::GetHolderPoser() const
{
    const int32_t nGrub = GetHolderCreatureId();
    const GrubMan* pGrubs = GrubMan::GetInstance();
    // The negative test comes before the cast, because -1 as an unsigned number would be a huge
    // index.
    if (nGrub < 0 || !pGrubs || static_cast<uint32_t>(nGrub) >= pGrubs->GetNumGrubs()) return nullptr;
    const Grub* pGrub = pGrubs->GetGrubByIndex(static_cast<uint32_t>(nGrub));
    return pGrub ? pGrub->GetPoser() : nullptr;
}

// Without a valid holder the answer is the origin, which a caller cannot tell from a real position
// at (0, 0).
XVector2f BaseGadget::GetHolderPosition() const
{
    return m_live.m_Holder.IsValid() ? m_live.m_Holder.GetPosition() : XVector2f{0.0f, 0.0f};
}

void BaseGadget::ShowLookOnHolder()
{
    GrubPoser* pPoser = IsSimulating() ? nullptr : GetHolderPoser();
    if (!pPoser) return;
    pPoser->LoadGadgetPoser(m_live.m_EquipId, m_pEquipData ? m_pEquipData->FindPath("Poser") : nullptr);
    float fNormalised = 0.0f;
    if (m_AimAngleHelper) {
        const char* pszAnim = nullptr;
        m_AimAngleHelper->GetAimPose(pszAnim, fNormalised);
    }
    // The poser's scale runs opposite to the helper's: a normalised aim of 0.25 is passed as 0.75.
    // Without an aim helper the value is 1.
    pPoser->SetAimValue(1.0f - fNormalised);
}

void BaseGadget::ClearLookOnHolder()
{
    if (GrubPoser* pPoser = IsSimulating() ? nullptr : GetHolderPoser()) pPoser->ClearGadget();
}

void BaseGadget::StartHolderEffects()
{
    GrubPoser* pPoser = IsSimulating() ? nullptr : GetHolderPoser();
    if (!pPoser) return;
    GadgetFXInfo fx;
    GetFXInfo(fx);
    // The poser's slots: the draw and pre-fire, the fire, the hold and the loop.
    const char* const apszNames[4] = {fx.m_PreFireFX.CStr(), fx.m_FireFX.CStr(), fx.m_HoldFX.CStr(), fx.m_LoopFX.CStr()};
    // Names and locators are matched by position, so both arrays must keep the same order. They
    // hold pointers into fx, which has to stay alive until SetGadgetEffects returns.
    const char* const apszLocators[4] = {fx.m_PreFireFXLocator.CStr(), fx.m_FireFXLocator.CStr(), fx.m_HoldFXLocator.CStr(),
                                         fx.m_LoopFXLocator.CStr()};
    pPoser->SetGadgetEffects(apszNames, apszLocators, DegreesToRadians(fx.m_fParticleRotation), fx.m_Extra.CStr(),
                             m_live.m_Holder);
}

void BaseGadget::StartHolderLoopEffect()
{
    if (GrubPoser* pPoser = IsSimulating() ? nullptr : GetHolderPoser()) pPoser->StartGadgetLoopEffect(m_live.m_Holder);
}

void BaseGadget::StopHolderLoopEffect()
{
    if (GrubPoser* pPoser = IsSimulating() ? nullptr : GetHolderPoser()) pPoser->StopGadgetLoopEffect();
}

void BaseGadget::PlayFirstFirePose()
{
    if (GrubPoser* pPoser = IsSimulating() ? nullptr : GetHolderPoser()) pPoser->StartPreFire();
}

void BaseGadget::PlaySecondFirePose()
{
    if (GrubPoser* pPoser = IsSimulating() ? nullptr : GetHolderPoser()) pPoser->StartFire(m_live.m_Holder);
}

void BaseGadget::StartReplay()
{
    XString camera;
    ReadTweak("SuggestedReplayCam", camera);
    const int32_t nTeam = m_live.m_TeamIndex;
    // The sign test comes first so that a missing team, -1, is never cast to an unsigned index.
    const bool bTeamText =
        nTeam >= 0 && static_cast<uint32_t>(nTeam) < MatchSpec::GetNumTeams() && MatchSpec::HasTeamString(static_cast<uint32_t>(nTeam));
    ReplayMan* pReplay = ReplayMan::GetInstance();
    if (pReplay && !pReplay->IsPlayingBack() && !bTeamText) {
        const XVector2f at = GetHolderPosition();
        pReplay->AddEvent(ReplaySeg::kType_Deployed, 0, BaseCamera::ReplayCameraFromName(camera.CStr()), at.x, at.y);
    }
    // The start flag is the turn's replay mark: nothing else sets it, and every turn clears it.
    if (BaseTurnStats* pTurn = BaseTurnStats::GetInstance()) pTurn->SetStartFlag(1);
}

// ---- The update tail ------------------------------------------------------------------------------

void BaseGadget::Update(GadgetUpdateRecord& record)
{
    // This comes first so that the payload's restrictions are in the record before the turn's
    // verdict is handled.
    ApplyControlledPayload(record);
    // The creature's fuse and aim come back the next time it holds a gadget.
    if (m_live.m_Active && m_live.m_EquipId != kEquip_Max) {
        if (UISettings* pSettings = UISettings::GetInstance()) {
            if (m_FuseTimeHelper) pSettings->SetFuseSetting(m_FuseTimeHelper->GetIndex());
            if (m_AimAngleHelper) pSettings->SetAimAngle(m_AimAngleHelper->GetPosition());
        }
    }
    // Unless the gadget is flagged to stay selected, the record asks for empty hands as the next
    // equipment.
    if (!HasFlag(kFlag_AutoSelectNextTurn)) {
        record.m_bSetNextEquip = 1;
        record.m_NextEquip = kEquip_Nothing;
    }
    // The verdict is read once, so both branches below judge the same signal.
    const int32_t nVerdict = GadgetTurnVerdict();
    if (IsGadgetTurnEnding(nVerdict) && m_live.m_Active) {
        m_live.m_Active = 0;
        ClearLookOnHolder();
        OnTurnEnding();
    } else if (nVerdict == kSignal_Stop) {
        ClearLookOnHolder();
    }
}

void BaseGadget::ApplyControlledPayload(GadgetUpdateRecord& record)
{
    // The payload under the player's control withdraws what it needs of the holder's controls.
    PayloadControlRecord controls;
    controls.m_ControlWord = record.m_Time;
    // Without a payload manager the record keeps its initial permissions, and those are what get
    // applied below.
    if (PayloadMan* pMan = PayloadMan::GetInstance()) pMan->ForwardControls(controls);
    const uint8_t* auPermissions = controls.m_Permissions;
    // AND can only take a control away: 1 & 0 gives 0, and a 0 set earlier by ClearMovement stays
    // 0 whatever the payload permits. The operation is bitwise, so flags are expected to be 0 or
    // 1.
    record.m_bControllable &= auPermissions[0];
    record.m_bCanJump &= auPermissions[1];
    record.m_ValueB &= auPermissions[2];
    record.m_bPoisonable &= auPermissions[3];
}

// ---- Deployment and completion --------------------------------------------------------------------

bool BaseGadget::IsDeploymentAvailable(const GadgetUpdateRecord& record) const
{
    return HasDeploymentsLeft() && CanDeployInState(record);
}

// The count is of deployments already made: with a limit of 2, used counts of 0 and 1 pass and 2
// does not. An ending turn refuses whatever the count.
bool BaseGadget::HasDeploymentsLeft() const
{
    return !IsGadgetTurnEnding(GadgetTurnVerdict()) && m_live.m_DeploymentsUsed < m_live.m_DeploymentLimit;
}

bool BaseGadget::CanDeployInState(const GadgetUpdateRecord& record) const
{
    // The three permissions start as false, so jumping, walking or a harmful fall blocks
    // deployment unless a tweak allows it.
    bool bWhileJumping = false;
    bool bWhileWalking = false;
    bool bWhileFallingFast = false;
    ReadTweak("CanDeployWhileJumping", bWhileJumping);
    ReadTweak("CanDeployWhileWalking", bWhileWalking);
    ReadTweak("CanDeployWhileFallingFast", bWhileFallingFast);
    if (!bWhileJumping && record.m_bJumping) return false;
    if (!bWhileWalking && record.m_bWalking) return false;
    if (!bWhileFallingFast && record.m_bFallWouldHurt) return false;
    // A simulated deployment does not depend on the record's permission to move.
    return IsSimulating() || record.m_bMayMove != 0;
}

// Must run before the new use sets its expected payload count or launches anything, because the
// counters and the watch list are emptied here. A count set earlier would be lost.
void BaseGadget::OnDeployment()
{
    m_live.m_PayloadsExpected = 0;
    m_live.m_PayloadsLaunched = 0;
    m_live.m_PayloadsFinished = 0;
    m_live.m_WatchedCount = 0;

    const bool bSimulating = IsSimulating();
    BaseTurnStats* pTurn = bSimulating ? nullptr : BaseTurnStats::GetInstance();
    if (!bSimulating) {
        if (pTurn) {
            pTurn->SetTurnFlag(kTurnMark_GadgetUsed, 1);
            pTurn->SetTurnFlag(kTurnMark_TargetChosen, 0);
        }
        // The item's ammunition goes with its first deployment after loading.
        const int32_t nEquip = m_live.m_EquipId;
        TeamLogic* pTeams = TeamLogic::GetInstance();
        // The used count is still the old one here, so 0 marks the first deployment. A gadget with
        // a limit of 3 takes one unit of ammunition, not three.
        if (pTeams && IsEquipId(nEquip) && nEquip != kEquip_Nothing && m_live.m_DeploymentsUsed == 0)
            pTeams->UseCurrentAmmo(static_cast<uint32_t>(nEquip));
    }
    ++m_live.m_DeploymentsUsed;
    // The turn becomes busy on the last permitted deployment, and Complete lifts that again.
    if (pTurn && m_live.m_DeploymentsUsed >= m_live.m_DeploymentLimit) pTurn->SetBusy(1);
    m_live.m_Input.SetMaskBit(2, true);
    if (!bSimulating) {
        PlayDeploymentSound();
        bool bReplay = false;
        ReadTweak("StartReplayOnDeployment", bReplay);
        if (bReplay) StartReplay();
        if (pTurn) {
            // The turn clock stands still from here until Complete restarts it, so a gadget that
            // deploys must reach Complete for the clock to go on.
            pTurn->SetClockRunning(0);
            pTurn->SetActionFlag(0, 1);
            pTurn->SetActionFlag(1, 1);
        }
    }
}

// Ends a use and decides what follows from the "OnCompletion" tweak. While simulating, only the
// finished and in-use flags change; the turn, the scripts, the helpers and the sound are left
// alone.
void BaseGadget::Complete()
{
    // The position of a name is its kCompletion_ value, so the table and the enumeration must keep
    // the same order.
    static const char* const s_apszCompletion[kCompletion_Max] = {"RetreatTime", "EndOfTurn", "Deselect", "Nothing",
                                                                  "Reequip"};
    // Retreat time applies unless the tweak names another mode.
    uint32_t uMode = kCompletion_RetreatTime;
    ReadTweak("OnCompletion", s_apszCompletion, kCompletion_Max, uMode);

    const bool bSimulating = IsSimulating();
    if (!bSimulating) {
        RaiseGadgetScriptEvent("OnCompletion");
        if (BaseTurnStats* pTurn = BaseTurnStats::GetInstance()) {
            pTurn->SetClockRunning(1);
            if (uMode == kCompletion_RetreatTime) pTurn->SetRetreatAsked(1);
            pTurn->SetBusy(0);
        }
        // The ender keeps an abort.
        if (BaseTurnEnder* pEnder = BaseTurnEnder::GetInstance(); pEnder && uMode == kCompletion_EndOfTurn)
            pEnder->Signal(kSignal_Done);
        ResetHelperInputs();
        SetHelperNodesActive(false);
    }
    // UpdateChained looks for this flag and then resets the chained gadget and drops the link.
    if (uMode == kCompletion_Deselect || uMode == kCompletion_Reequip) SetFlag(kFlag_Finished);
    // The creature takes the item again in its next update. Its mark lives outside the saved run,
    // so the AI's simulation never sets it.
    if (uMode == kCompletion_Reequip && !bSimulating && IsEquipId(m_live.m_EquipId)) {
        const GrubMan* pGrubs = GrubMan::GetInstance();
        if (Grub* pGrub = pGrubs ? pGrubs->GetCurrentGrub() : nullptr) pGrub->SetReEquip(m_live.m_EquipId);
    }
    if (!bSimulating) {
        // Completion lets the sound play on by default, the opposite of Reset, which stops it by
        // default.
        bool bStopSound = false;
        ReadTweak("StopDeploymentSound", bStopSound);
        if (bStopSound) StopDeploymentSound();
    }
    ClearFlag(kFlag_InUse);
}

void BaseGadget::PlayDeploymentSound()
{
    // Without a sound library there is no sound to play.
    if (m_pDeploymentSound && m_pDeploymentSound->HasCue()) m_pDeploymentSound->PlayAtAvatar(m_live.m_Holder);
}

// A sound that is not playing is left alone. Otherwise it fades out, unless the tweak asks for a
// key-off.
void BaseGadget::StopDeploymentSound()
{
    if (!m_pDeploymentSound || !m_pDeploymentSound->IsPlaying()) return;
    bool bKeyOff = false;
    ReadTweak("StopDeploymentSoundWithKeyOff", bKeyOff);
    m_pDeploymentSound->Stop(bKeyOff ? BaseSound::kStop_KeyOff : BaseSound::kStop_Fade);
}

// ---- Payload watching -----------------------------------------------------------------------------

void BaseGadget::OnPayloadLaunched(uint32_t uPayload)
{
    ++m_live.m_PayloadsLaunched;
    // A launch beyond the list (a strike of many payloads) is reported by the list and still
    // counted, but not watched.
    m_live.m_WatchedIds[m_live.m_WatchedCount] = uPayload;
    if (m_live.m_WatchedCount < BaseGadgetLive::kMaxWatched) ++m_live.m_WatchedCount;
    // The count was raised above, so 1 means the first launch. With one payload expected, both
    // callbacks run on the same launch, the first-launch one before the other.
    if (m_live.m_PayloadsLaunched == 1) OnFirstPayloadLaunched();
    // An expected count of 0 never matches, since at least one launch has been counted by now.
    if (m_live.m_PayloadsLaunched == m_live.m_PayloadsExpected) OnAllPayloadsLaunched();
}

// Counts only payloads on the watch list; an id that is not there changes nothing. An id listed
// twice is removed and counted twice.
void BaseGadget::OnPayloadFinished(uint32_t uPayload)
{
    uint32_t i = 0;
    while (i < m_live.m_WatchedCount) {
        if (m_live.m_WatchedIds[i] != uPayload) {
            ++i;
            continue;
        }
        ++m_live.m_PayloadsFinished;
        --m_live.m_WatchedCount;
        // The last entry fills the gap, so order is not kept: finishing 7 in 7, 8, 9 leaves 9, 8.
        // The index stays put because the entry moved in has not been examined yet.
        m_live.m_WatchedIds[i] = m_live.m_WatchedIds[m_live.m_WatchedCount];
        // The list and counters are already up to date when the callbacks run, and the loop reads
        // the count again afterwards.
        if (m_live.m_PayloadsFinished == 1) OnFirstPayloadFinished();
        if (m_live.m_PayloadsFinished == m_live.m_PayloadsExpected) OnAllPayloadsFinished();
    }
}

// ---- Chained gadgets ------------------------------------------------------------------------------

BaseGadget* BaseGadget::GadgetOfKind(int32_t nKind) const
{
    // A link of kGadget_Max, meaning no chained gadget, also ends here as null, so callers can
    // pass the stored id without a test.
    if (!IsGadgetKind(nKind) || !m_ppGadgets) return nullptr;
    return m_ppGadgets[nKind];
}

// Puts another gadget into action for the same holder while this one stays the owner of the link.
// The previous chained gadget is reset first, then the new one is loaded, flagged as chained and
// given the controls.
void BaseGadget::EquipChained(int32_t EquipID, int32_t GadgetID)
{
    // A kind without a gadget, an equipment beyond the table, or this gadget itself is refused.
    if (!IsGadgetKind(GadgetID)) QelAssertFailed(__FILE__, __LINE__, "(0 <= GadgetID) && (GadgetID < kGadget_Max)");
    if (!IsEquipId(EquipID)) QelAssertFailed(__FILE__, __LINE__, "(0 <= EquipID) && (EquipID < kEquip_Max)");
    BaseGadget* pChained = GadgetOfKind(GadgetID);
    if (IsGadgetKind(GadgetID)) QELASSERT(pChained != nullptr);
    if (!pChained || pChained == this || !IsEquipId(EquipID)) return;

    // This also covers choosing the same kind again: it is reset before being loaded anew.
    if (BaseGadget* pPrevious = GadgetOfKind(m_live.m_ChainedGadgetID); pPrevious && pPrevious != this) pPrevious->Reset();
    if (QelScript::IsInitialised()) {
        // The name is stored before "OnEquipped" is raised, so a script answering the event finds
        // the new item.
        if (QelScript::Value* pValue = QelScript::GetStore()->Find(QelScript::HashName("LastEquip")))
            pValue->SetText(EquipTable::GetName(EquipID));
    }
    RaiseGadgetScriptEvent("OnEquipped");

    m_live.m_ChainedGadgetID = GadgetID;
    AvatarHandle holder;
    // The chained gadget gets a copied handle, because this gadget goes on using its own.
    holder.Copy(m_live.m_Holder);
    pChained->LoadTweaks(EquipID, EquipData::Get(EquipID), m_live.m_TeamIndex, m_live.m_CreatureIndex, holder, m_live.m_HolderTracking,
                         m_live.m_HolderStoryId);
    // ReleaseControls reads this flag to pick the input mask and to skip the holder effects, so it
    // must be set first.
    pChained->SetFlag(kFlag_Chained);
    pChained->ReleaseControls();
}

void BaseGadget::UpdateChained(GadgetUpdateRecord& record)
{
    BaseGadget* pChained = GadgetOfKind(m_live.m_ChainedGadgetID);
    if (!pChained || pChained == this) return;
    pChained->Update(record);

    // A chain visits each kind at most once.
    for (uint32_t uStep = 0; uStep < kGadget_Max && pChained->HasFlag(kFlag_HandedOver); ++uStep) {
        // The successor's id is taken before the Reset below, which clears it.
        const int32_t nNext = pChained->m_live.m_ChainedGadgetID;
        BaseGadget* pNext = GadgetOfKind(nNext);
        QELASSERT(pNext != nullptr);
        if (!pNext || pNext == this || pNext == pChained) break;
        // If this gadget holds B and B has handed over to C, B is reset and the link here becomes
        // C. The loop then looks at C in case it has handed over too; C gets its first Update on
        // the next call.
        pChained->Reset();
        m_live.m_ChainedGadgetID = nNext;
        pChained = pNext;
    }
    // Checked after the hand-overs, so it concerns the gadget now linked, which may differ from
    // the one updated above.
    if (pChained->HasFlag(kFlag_Finished)) {
        pChained->Reset();
        m_live.m_ChainedGadgetID = kGadget_Max;
    }
}

// Only marks the wish to step aside. The gadget holding the link makes the switch in
// UpdateChained, once this one's Update has returned. The successor must already be chained.
void BaseGadget::HandOverToChained()
{
    QELASSERT(m_live.m_ChainedGadgetID != kGadget_Max);
    SetFlag(kFlag_HandedOver);
}

// ---- Helpers set by the manager -------------------------------------------------------------------

void BaseGadget::SetTargetHelper(TargetHelper* pHelper)
{
    // Helpers are expected to be set once; replacing one that is already there is reported.
    QELASSERT(m_TargetHelper == 0);
    m_TargetHelper = pHelper;
}

void BaseGadget::SetFuseTimeHelper(FuseTimeHelper* pHelper)
{
    QELASSERT(m_FuseTimeHelper == 0);
    m_FuseTimeHelper = pHelper;
}

void BaseGadget::SetAimAngleHelper(AimAngleHelper* pHelper)
{
    QELASSERT(m_AimAngleHelper == 0);
    m_AimAngleHelper = pHelper;
}

void BaseGadget::SetGrubSelectHelper(GrubSelectHelper* pHelper)
{
    QELASSERT(m_pGrubSelectHelper == 0);
    m_pGrubSelectHelper = pHelper;
}

// ---- Entity hooks ---------------------------------------------------------------------------------

void BaseGadget::Peek(uint32_t uFourCC, PeekPokeData& data, uint8_t /*uSubId*/)
{
    // Answers only a request that is still unset and incomplete, so a value written by someone
    // else is not overwritten.
    if (data.m_eType != PeekPokeData::kt_Unset || data.IsComplete()) return;
    if (uFourCC == MakeFourCC("Pos2")) {
        Trackable::WriteVector2(data, m_live.m_Position);
    } else if (uFourCC == MakeFourCC("Pos3")) {
        Trackable::WriteVector3(data, GetPosition3());
    } else {
        // An unknown code leaves the request incomplete, which tells the caller that it was not
        // answered.
        return;
    }
    Trackable::MarkComplete(data);
}

void BaseGadget::Poke(uint32_t uFourCC, PeekPokeData& data, uint8_t /*uSubId*/)
{
    // The reverse of Peek's test: there must be a value to read, and nobody may have used it yet.
    if (data.m_eType == PeekPokeData::kt_Unset || data.IsComplete()) return;
    if (uFourCC == MakeFourCC("Pos2")) {
        const XVector2f vPos = Trackable::ReadVector2(data);
        // The position goes through the setter instead of straight into m_live, so what
        // SetPosition does also applies to moves from outside.
        SetPosition(vPos.x, vPos.y);
    } else if (uFourCC == MakeFourCC("Pos3")) {
        Trackable::MarkComplete(data);
        SetPosition3(data.m_Vector3);
    }
}
