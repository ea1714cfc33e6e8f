/*
 * Runs a toss as a state machine: a press starts a launch delay, the payload is created when it
 * ends, and the gadget then either waits out a reset delay for another toss or completes. Update
 * ticks the launch timer, calls the handler of the current state and finishes in the base update,
 * so a state entered by a handler is first handled in the following update. Timers, flags and the
 * toss facing live in the registered run, which is checked after a restore. A launch record must
 * pass the placement test before a payload is created; a refusal leads back to kReady.
 */
#include "Grubs/Gadgets/TossGadget.h"

#include "Grubs/AI/GadgetWatcher.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Gadgets/AimAngleHelper.h"
#include "Grubs/Gadgets/FuseTimeHelper.h"
#include "Grubs/Gadgets/GadgetLaunch.h"
#include "Grubs/Gadgets/GadgetTime.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Hud/HudComponents.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Payloads/PayloadMan.h"
#include "Grubs/Payloads/PayloadParams.h"
#include "Grubs/Physics/DropChecker.h"
#include "Grubs/Sound/SoundMan.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

GRUBS_IMPLEMENT_TASK_CLASS(TossGadget, BaseGadget, XEntityClass, &CLSID_TossGadget);

// ---- Life cycle -----------------------------------------------------------------------------------

void TossGadget::Start()
{
    LiveLevel::Start();
    m_live.m_State = kReady;
    m_live.m_RePose = 1;
}

void TossGadget::Reset()
{
    LiveLevel::Reset();
    m_live.m_State = kReady;
}

void TossGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    // Stays 0 until UpdateReady works it out again, which it does on each update spent in kReady.
    m_live.m_CanToss = 0;
    m_live.m_Mode = 1;
}

void TossGadget::OnTurnEnding()
{
    // Only a gadget still waiting for a press is ended here; a toss already begun keeps its state.
    if (m_live.m_State == kReady) m_live.m_State = kDone;
}

void TossGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

void TossGadget::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    if (IsSoundTossRun()) return;
    // The re-pose flag is carried over the wipe because Reset does not set it; a value other than
    // 0 or 1 becomes 1, as in Start.
    const uint8_t uRePose = m_live.m_RePose <= 1 ? m_live.m_RePose : 1;
    m_live = TossGadgetLive{};
    m_live.m_RePose = uRePose;
    Reset();
}

bool TossGadget::IsSoundTossRun() const
{
    bool bSound = true;
    // Both checks run even when the first fails, so each broken condition gets its own report.
    const auto check = [&bSound](bool bHolds, const char* pszCondition) {
        if (!bHolds) QelAssertFailed(__FILE__, __LINE__, pszCondition);
        bSound &= bHolds;
    };
    check(m_live.m_State < kState_Max, "TossState < kState_Max");
    check(m_live.m_CanToss <= 1 && m_live.m_Mode <= 1 && m_live.m_RePose <= 1, "the toss flags are 0 or 1");
    return bSound;
}

// ---- The update -----------------------------------------------------------------------------------

void TossGadget::Update(GadgetUpdateRecord& record)
{
    // Ticking before the switch means a delay set by this update's press loses nothing until the
    // next one.
    TickLaunchDelay();
    switch (m_live.m_State) {
    case kReady: UpdateReady(record); break;
    case kTossing: UpdateTossing(record); break;
    case kTossed: UpdateTossed(record); break;
    case kResetting:
        UpdateResetting(record);
        ShowLookOnHolder();
        break;
    case kCompleting: UpdateCompleting(record); break;
    case kDone: break;
    default: QelAssertFailed(__FILE__, __LINE__, "!\"Unknown TossGadget State!\""); break;
    }
    BaseGadget::Update(record);
}

void TossGadget::TickLaunchDelay()
{
    // The comparison keeps the unsigned timer from wrapping below zero. A delay of 100 ms goes 67,
    // 34, 1, 0, so the launch comes on the fourth update after the press.
    m_live.m_LaunchTimer = m_live.m_LaunchTimer > 33 ? m_live.m_LaunchTimer - 33 : 0;
}

void TossGadget::AdvanceState()
{
    // kDone has no successor, so advancing from it is reported like an unknown state and changes
    // nothing.
    switch (m_live.m_State) {
    case kReady: BeginToss(); break;
    case kTossing: m_live.m_State = kTossed; break;
    case kTossed: CheckAnotherToss(); break;
    case kResetting: m_live.m_State = kReady; break;
    case kCompleting: m_live.m_State = kDone; break;
    default: QelAssertFailed(__FILE__, __LINE__, "!\"Unknown TossGadget State!\""); break;
    }
}

void TossGadget::BeginToss()
{
    MarkUseStarted();
    m_live.m_State = kTossing;
}

void TossGadget::CheckAnotherToss()
{
    // Runs one update after the launch, when OnDeployment has already been called for this toss.
    if (!HasDeploymentsLeft()) {
        m_live.m_State = kCompleting;
        return;
    }
    float fResetDelay = 0.0f;
    ReadTweak("ResetDelay", fResetDelay);
    m_live.m_State = kResetting;
    m_live.m_ResetTimer = SecondsToMs(fResetDelay);
}

void TossGadget::UpdateReady(GadgetUpdateRecord& record)
{
    m_live.m_CanToss = IsDeploymentAvailable(record) ? 1 : 0;
    const bool bChained = HasFlag(kFlag_Chained);
    if (bChained) {
        ShowGadgetIcon(true);
    } else if (m_live.m_CanToss) {
        ShowLookOnHolder();
    }
    if (!m_live.m_CanToss) return;
    const uint8_t uInput = GetInput().GetState(bChained ? kInput_AltFire : kInput_Fire);
    if ((uInput & PropertyInput<3>::kState_Pressed) == 0) return;

    // Clears the mark that a refused toss sets in MarkTossRefused; a simulated use leaves the turn
    // statistics alone.
    if (BaseTurnStats* pTurn = IsSimulating() ? nullptr : BaseTurnStats::GetInstance())
        pTurn->SetTurnFlag(kTurnMark_TargetChosen, 0);
    // Kept for the whole toss: UpdateTossing compares against it to notice a turn, and
    // FillTossParams launches along it.
    m_live.m_TossFacing = record.m_Facing;
    float fLaunchDelay = 0.0f;
    ReadTweak("LaunchDelay", fLaunchDelay);
    m_live.m_LaunchTimer = SecondsToMs(fLaunchDelay);
    ShowGadgetIcon(false);
    AdvanceState();
}

void TossGadget::UpdateTossing(GadgetUpdateRecord& record)
{
    const bool bChained = HasFlag(kFlag_Chained);
    if (!bChained) ShowLookOnHolder();
    // Turning round cuts the delay short, yet the payload still leaves along the facing stored at
    // the press.
    if (m_live.m_LaunchTimer != 0 && record.m_Facing == m_live.m_TossFacing) return;

    PayloadParams params;
    FillTossParams(params);
    if (CheckPlacement(params)) {
        OnDeployment();
        if (PayloadMan* pPayloads = PayloadMan::GetInstance()) pPayloads->CreatePayload(params);
        if (GadgetWatcher* pListener = GetWatcher().GetListener()) pListener->OnResponded();
        AdvanceState();
        return;
    }
    if (!IsSimulating()) SoundMan::PlayAtTurnPosition(kRejectSound);
    MarkTossRefused();
    if (!bChained) {
        if (m_live.m_RePose) PlaySecondFirePose();
        ShowLookOnHolder();
    }
    // Set directly, since AdvanceState would lead from kTossing to kTossed and count the refused
    // toss as made.
    m_live.m_State = kReady;
}

void TossGadget::UpdateTossed(GadgetUpdateRecord& /*record*/)
{
    AdvanceState();
}

void TossGadget::UpdateResetting(GadgetUpdateRecord& /*record*/)
{
    // A reset delay of 0 still spends one update in kResetting; 100 ms takes four, through 67, 34
    // and 1.
    if (m_live.m_ResetTimer > 33) {
        m_live.m_ResetTimer -= 33;
        return;
    }
    m_live.m_ResetTimer = 0;
    AdvanceState();
}

void TossGadget::UpdateCompleting(GadgetUpdateRecord& /*record*/)
{
    // The state is already kDone when Complete runs.
    AdvanceState();
    Complete();
    ShowGadgetIcon(false);
}

// ---- The launch -----------------------------------------------------------------------------------

XVector2f TossGadget::ComputeLaunchPoint(int32_t nFacing, XVector2f& vOffset, XVector2f& vOrientation) const
{
    // Zeroed first so that, without statistics, the launch point is simply the holder's position.
    // Without an aim helper the offset is looked up at aim 0.
    vOffset = {0.0f, 0.0f};
    vOrientation = {0.0f, 0.0f};
    float fAim = 0.0f;
    if (const AimAngleHelper* pAim = GetAimAngleHelper()) {
        const char* pszAnim = nullptr;
        pAim->GetAimPose(pszAnim, fAim);
    }
    // The statistics report their absence themselves.
    if (const GrubStats* pStats = GrubStats::GetInstance()) {
        pStats->GetLaunchOffset(GetHolderCreatureId(), static_cast<uint32_t>(GetLive().m_LoadedEquipId),
                                static_cast<uint32_t>(nFacing), fAim, vOffset, &vOrientation);
    }
    const XVector2f holder = GetHolderPosition();
    return {holder.x + vOffset.x, holder.y + vOffset.y};
}

void TossGadget::FillTossParams(PayloadParams& params)
{
    XVector2f vOffset;
    XVector2f vOrientation;
    const XVector2f launch = ComputeLaunchPoint(m_live.m_TossFacing, vOffset, vOrientation);
    float fSpeed = 0.0f;
    ReadTweak("InitialForwardsSpeed", fSpeed);
    if (!QelFinite(fSpeed)) {
        // The physics takes no velocity that is not a number.
        QelAssertFailed(__FILE__, __LINE__, "QelFinite(InitialForwardsSpeed)");
        fSpeed = 0.0f;
    }
    // Facing 0 mirrors the speed, so 5 becomes a velocity of (-5, 0); any other facing, even none,
    // keeps the sign.
    if (m_live.m_TossFacing == 0) fSpeed = -fSpeed;

    // Comes before the assignments below so that the toss's own values are the ones that stand.
    InitGadgetLaunch(*this, params);
    params.m_LaunchTime = GameClock();
    params.m_Facing = m_live.m_TossFacing;
    params.m_Position = launch;
    params.m_Velocity = {fSpeed, 0.0f};
    params.m_Direction = LaunchFacing(vOffset, params.m_Velocity);
    params.m_Orientation[0] = vOrientation.x;
    params.m_Orientation[1] = vOrientation.y;
    // Drawn each time a record is filled, so a toss then refused for lack of room has used a draw
    // too.
    params.m_Seed = DrawLaunchSeed();
    if (const FuseTimeHelper* pFuse = GetFuseTimeHelper()) params.m_Fuse = static_cast<int32_t>(pFuse->GetFuseTime());
    // Mode 1 gives the three bytes 1, 0, 1 and mode 0 gives 0, 1, 0.
    const uint8_t uMode = m_live.m_Mode != 0 ? 1 : 0;
    params.m_bAttract = uMode;
    params.m_bLucky = static_cast<uint8_t>(uMode ^ 1);
    params.m_KindByte = uMode;
}

bool TossGadget::CheckPlacement(PayloadParams& params) const
{
    const XVector2f holder = GetHolderPosition();
    AvatarHandle probe;
    const bool bFits = DropChecker::CheckDropPosition(GetLive().m_LoadedEquipId, probe, params, holder.x, holder.y);
    // Released whether or not the payload fits, as the probe serves this test alone.
    probe.Release();
    return bFits;
}

// ---- Marks and the HUD ----------------------------------------------------------------------------

void TossGadget::MarkUseStarted()
{
    BaseTurnStats* pTurn = IsSimulating() ? nullptr : BaseTurnStats::GetInstance();
    if (!pTurn) return;
    // Stops the clock for the toss; MarkTossRefused starts it again when nothing was launched.
    pTurn->SetClockRunning(0);
    MarkActed();
}

void TossGadget::MarkActed()
{
    BaseTurnStats* pTurn = IsSimulating() ? nullptr : BaseTurnStats::GetInstance();
    if (!pTurn) return;
    pTurn->SetActionFlag(0, 1);
    pTurn->SetActionFlag(1, 1);
}

void TossGadget::MarkTossRefused()
{
    BaseTurnStats* pTurn = IsSimulating() ? nullptr : BaseTurnStats::GetInstance();
    if (!pTurn) return;
    pTurn->SetTurnFlag(kTurnMark_TargetChosen, 1);
    pTurn->SetClockRunning(1);
}

void TossGadget::ShowGadgetIcon(bool bOn)
{
    if (HudMan* pHud = FindHud()) pHud->ShowComponent(kHudComponent_GadgetIcon, bOn, false);
}
