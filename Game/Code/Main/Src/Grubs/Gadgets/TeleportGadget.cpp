/*
 * Carries the gadget's holder to a point the player picks, as a state machine stepped by Update.
 * The first update opens the target helper with IsValidTarget behind its callback; a confirmed
 * point makes AdvanceState call BeginTeleport, which fixes target and deadlines before the state
 * changes. Later updates compare the game clock with those deadlines, set the body at the stored
 * target and then complete the use. Cancel is the shared early way out.
 */
#include "Grubs/Gadgets/TeleportGadget.h"

#include "Grubs/AI/GadgetWatcher.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/StatsMan.h"
#include "Grubs/Gadgets/GadgetTime.h"
#include "Grubs/Gadgets/TargetHelper.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/EffectsMan.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

GRUBS_IMPLEMENT_TASK_CLASS(TeleportGadget, BaseGadget, XEntityClass, &CLSID_TeleportGadget);

namespace {

TeleportLive ResetTeleportLive()
{
    TeleportLive live{};
    live.m_State = TeleportGadget::kTeleport_Ready;
    live.m_Activity = -1;
    return live;
}

}  // namespace

// ---- Life cycle -----------------------------------------------------------------------------------

TeleportGadget::TeleportGadget() : m_TargetCallback(*this)
{
    m_live = ResetTeleportLive();
}

void TeleportGadget::Start()
{
    LiveLevel::Start();
    m_live.m_State = kTeleport_Ready;
    m_live.m_Activity = -1;
}

void TeleportGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

void TeleportGadget::OnPostRestore()
{
    // The run is judged, and replaced if bad, before the base's restore step, so that step and
    // Reset meet a known state. Replacing it also drops a doubtful activity id: the RemoveActivity
    // reached through Reset then sees -1.
    const bool bSound = IsSoundTeleportRun();
    if (!bSound) m_live = ResetTeleportLive();
    LiveLevel::OnPostRestore();
    if (!bSound) Reset();
}

bool TeleportGadget::IsSoundTeleportRun() const
{
    bool bSound = true;
    const auto require = [&bSound](bool bHolds, const char* pszCondition) {
        if (bHolds) return;
        QelAssertFailed(__FILE__, __LINE__, pszCondition);
        bSound = false;
    };
    require(m_live.m_State < kTeleport_Max, "!\"Unknown Teleport State!\"");
    require(QelFinite(m_live.m_Target.x) && QelFinite(m_live.m_Target.y), "the teleport's target is finite");
    require(m_live.m_Activity >= -1, "the teleport's activity is -1 or an id");
    // The times count in these two states alone: Targeting has not set them yet, and a completed
    // use leaves 0xFFFFFFFF in the deadline, which is no real time.
    if (m_live.m_State == kTeleport_Teleporting || m_live.m_State == kTeleport_Arriving) {
        const char* pszCondition = "the teleport's deadlines are within a day";
        if (!IsRestoredDeadline(m_live.m_Deadline, pszCondition) || !IsRestoredDeadline(m_live.m_DismissTime, pszCondition))
            bSound = false;
    }
    return bSound;
}

// ---- Controls -------------------------------------------------------------------------------------

void TeleportGadget::Reset()
{
    LiveLevel::Reset();
    Cancel();
}

void TeleportGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    m_live.m_State = kTeleport_Ready;
}

void TeleportGadget::ResetHelpers()
{
    LiveLevel::ResetHelpers();
    Cancel();
}

void TeleportGadget::OnTurnEnding()
{
    // A use still running is cancelled even between confirmation and move; the holder then stays
    // where it was.
    if (m_live.m_State != kTeleport_Done) Cancel();
}

bool TeleportGadget::IsValidTarget(const XVector2f& position)
{
    // A point from a peer or a restored block that is no number never reaches the physics.
    if (!QelFinite(position.x) || !QelFinite(position.y)) return false;
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    AvatarHandle body = GetHolderAvatar();
    if (!pPhysics || !body.IsValid()) return false;
    // A cursor at y 100 is tested at y 97. BeginTeleport applies the same drop, so the place
    // tested and the place used agree.
    body.SetNewPosition({position.x, position.y - kBelowCursor});
    return !pPhysics->QueryExplorer(body.GetIdent(), g_uLocationExplorer, kDestinationMask);
}

void TeleportGadget::AdvanceState()
{
    switch (m_live.m_State) {
    case kTeleport_Ready: m_live.m_State = kTeleport_Targeting; break;
    case kTeleport_Targeting:
        BeginTeleport();
        m_live.m_State = kTeleport_Teleporting;
        break;
    case kTeleport_Teleporting: m_live.m_State = kTeleport_Arriving; break;
    case kTeleport_Arriving: m_live.m_State = kTeleport_Done; break;
    default: QelAssertFailed(__FILE__, __LINE__, "!\"Unknown Teleport State!\""); break;
    }
}

// ---- The update -----------------------------------------------------------------------------------

void TeleportGadget::Update(GadgetUpdateRecord& record)
{
    TargetHelper* pTarget = GetTargetHelper();
    // The state at entry decides the whole update: PlaceMarkers below is skipped in the frame that
    // opened the helper, although the state is Targeting by then.
    const uint32_t uState = m_live.m_State;
    switch (uState) {
    case kTeleport_Ready:
        ShowLookOnHolder();
        if (pTarget) pTarget->Activate(&m_TargetCallback, HasFlag(kFlag_Chained));
        AdvanceState();
        ClearMovement(record);
        break;
    case kTeleport_Targeting: {
        const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
        // The turn's time is up (its whole seconds plus one are not above one), or gadgets stop.
        if (pTurn && (pTurn->GetTurnTime() / 1000 + 1 <= 1 || pTurn->GetDamaged(0) != 0)) {
            // With 999 ms left, 999 / 1000 + 1 is 1 and the use is cancelled; with 1000 ms it is 2
            // and targeting goes on. The return leaves out the base's update for this frame.
            Cancel();
            return;
        }
        UpdateTargeting(record);
        break;
    }
    case kTeleport_Teleporting:
        // Confirmed at 10000, the helper goes after 10400 and the body moves at the first update
        // after 11800. If that is 11816, the completion waits until after 12316, as the second
        // wait counts from the actual move.
        if (pTarget && IsPast(m_live.m_DismissTime)) pTarget->Stop();
        if (IsPast(m_live.m_Deadline)) {
            AvatarHandle body = GetHolderAvatar();
            if (body.IsValid()) body.SetPosition(m_live.m_Target);
            m_live.m_Deadline = MsAfter(GameClock(), kArriveMs);
            AdvanceState();
        }
        break;
    case kTeleport_Arriving:
        if (IsPast(m_live.m_Deadline)) {
            if (pTarget) pTarget->Stop();
            RemoveActivity();
            Complete();
            AdvanceState();
            m_live.m_Deadline = 0xFFFFFFFFu;
        }
        break;
    case kTeleport_Done:
        ClearLookOnHolder();
        LiveLevel::Update(record);
        return;
    default:
        QelAssertFailed(__FILE__, __LINE__, "!\"Unknown Teleport State!\"");
        LiveLevel::Update(record);
        return;
    }
    if (pTarget && uState != kTeleport_Ready) pTarget->PlaceMarkers();
    ClearMovement(record);
    LiveLevel::Update(record);
}

void TeleportGadget::UpdateTargeting(GadgetUpdateRecord& record)
{
    ShowLookOnHolder();
    TargetHelper* pTarget = GetTargetHelper();
    // Unless all three conditions hold the helper is not ticked, so no point can be confirmed in
    // this frame and the state stays Targeting.
    if (!pTarget || !record.m_bTouching || !IsDeploymentAvailable(record)) return;
    if (pTarget->Tick()) {
        if (pTarget->IsCancelled()) {
            Cancel();
            return;
        }
        if (GadgetWatcher* pListener = GetWatcher().GetListener()) pListener->OnResponded();
        OnDeployment();
        AdvanceState();
    } else {
        PlayTargetRejectSound();
    }
}

void TeleportGadget::BeginTeleport()
{
    StopHolderLoopEffect();
    const uint32_t uNow = GameClock();
    m_live.m_DismissTime = MsAfter(uNow, kDismissMs);
    m_live.m_Deadline = MsAfter(uNow, kMoveMs);
    const TargetHelper* pTarget = GetTargetHelper();
    const XVector2f at = pTarget ? pTarget->GetTarget() : GetHolderPosition();
    m_live.m_Target = {at.x, at.y - kBelowCursor};
    if (StatsMan* pStats = IsSimulating() ? nullptr : StatsMan::GetInstance()) pStats->AddToTurn(5, 1);
    StartReplay();
    // This moves the gadget, not the holder, whose body stays put until Update passes m_Deadline;
    // the start place read below is therefore still the old one.
    SetPosition(m_live.m_Target.x, m_live.m_Target.y);
    RemoveActivity();
    AddGadgetActivity(m_live.m_Activity, kActivityType);
    if (IsSimulating()) return;
    const XVector2f from = GetHolderPosition();
    if (EffectsMan* pEffects = EffectsMan::GetInstance()) {
        pEffects->PlayEffect(kEffect, {from.x, from.y, 0.0f});
        pEffects->PlayEffect(kEffect, {m_live.m_Target.x, m_live.m_Target.y, 0.0f});
    }
    if (SoundMan* pSounds = SoundMan::GetInstance()) {
        pSounds->PlaySound(kOutSound, {from.x, from.y, 0.0f});
        pSounds->PlaySound(kInSound, {m_live.m_Target.x, m_live.m_Target.y, 0.0f});
    }
}

void TeleportGadget::Cancel()
{
    // May run again after Done, as it does through Reset. Simulation leaves the look and the
    // turn's busy mark alone.
    if (TargetHelper* pTarget = GetTargetHelper()) pTarget->Stop();
    if (!IsSimulating()) {
        if (GetHolderAvatar().IsValid()) ClearLookOnHolder();
        if (BaseTurnStats* pTurn = BaseTurnStats::GetInstance(); pTurn && pTurn->GetBusy()) pTurn->SetBusy(0);
    }
    m_live.m_State = kTeleport_Done;
    RemoveActivity();
}

void TeleportGadget::RemoveActivity()
{
    RemoveGadgetActivity(m_live.m_Activity);
}

bool TeleportGadget::IsPast(uint32_t uTime)
{
    // A deadline of 5000 is not yet past at 5000 but is at 5001; 0xFFFFFFFF can't be passed at
    // all.
    return GameClock() > uTime;
}
