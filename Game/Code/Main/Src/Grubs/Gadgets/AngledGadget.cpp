/*
 * Runs the state machine shared by gadgets that aim by an angle: each Update calls the handler for
 * m_State and then the base gadget's update. The default handlers keep the holder's look, pass
 * input to the shared AimAngleHelper, feed the HUD and call Advance when their state is done.
 * Advance does nothing at this level, so a derived kind must choose the next state or the gadget
 * stays where it is. ReleaseControls makes the gadget selected, StartResetDelay sets the deadline
 * that UpdateReloading waits for, and UpdateFinishing ends the use.
 */
#include "Grubs/Gadgets/AngledGadget.h"

#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/StatsMan.h"
#include "Grubs/Gadgets/AimAngleHelper.h"
#include "Grubs/Gadgets/GadgetTime.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Hud/HudMan.h"

#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(AngledGadget, BaseGadget, XEntityClass, &CLSID_AngledGadget);

// ---- Life cycle -----------------------------------------------------------------------------------

void AngledGadget::Start()
{
    m_live.m_State = kDead;
    LiveLevel::Start();
}

void AngledGadget::Reset()
{
    m_live.m_State = kDead;
    HideAimDisplay();
    LiveLevel::Reset();
}

void AngledGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    if (m_live.m_State != kDead) QelAssertFailed(__FILE__, __LINE__, "GetState() == kDead");
    m_live.m_State = kSelected;
    // A deadline equal to the clock already counts as passed, since UpdateReloading waits only
    // while it is greater.
    m_live.m_ResetTime = GameClock();
    m_live.m_LaunchTime = 0;
    SetInputNodeActive(kNode_AimAngle, true);
}

void AngledGadget::OnTurnEnding()
{
    // Targeting, target release and the states from powering onwards are kept, so a use that has
    // got that far is not cut off here.
    if (m_live.m_State == kSelected || m_live.m_State == kAiming || m_live.m_State == kTargetStart) m_live.m_State = kDead;
}

void AngledGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

void AngledGadget::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    if (IsSoundAngledRun()) return;
    // Cleared before Reset, which at this level sets only the state and would leave the two
    // restored times to the base.
    m_live = AngledGadgetLive{};
    Reset();
}

bool AngledGadget::IsSoundAngledRun() const
{
    bool bSound = true;
    if (m_live.m_State >= kState_Max) {
        QelAssertFailed(__FILE__, __LINE__, "GetState() < kState_Max");
        bSound = false;
    }
    // &= evaluates its right side even when bSound is already false, so both deadlines are checked
    // whatever failed before.
    bSound &= IsRestoredDeadline(m_live.m_LaunchTime, "LaunchTime within a day");
    bSound &= IsRestoredDeadline(m_live.m_ResetTime, "ResetTime within a day");
    return bSound;
}

// ---- The update -----------------------------------------------------------------------------------

void AngledGadget::Update(GadgetUpdateRecord& record)
{
    switch (m_live.m_State) {
    case kDead: break;
    case kSelected:
        // Also called by the default UpdateSelected; calling it here keeps the look for a kind
        // that replaces that handler.
        ShowLookOnHolder();
        UpdateSelected(record);
        break;
    case kTargetStart: UpdateTargetStart(record); break;
    case kTargeting: UpdateTargeting(record); break;
    case kTargetRelease: UpdateTargetRelease(record); break;
    case kAiming: UpdateAiming(record); break;
    case kPowering: UpdatePowering(record); break;
    case kLaunching: UpdateLaunching(record); break;
    case kLaunched: UpdateLaunched(record); break;
    case kReloading: UpdateReloading(record); break;
    case kFinishing: UpdateFinishing(record); break;
    default: QelAssertFailed(__FILE__, __LINE__, "0 && \"Invalid Angle Gadget State.\""); break;
    }
    // Runs after the handler, so the base may already see a state that Advance has just set. The
    // new state's own handler waits for the next update.
    BaseGadget::Update(record);
}

void AngledGadget::UpdateSelected(GadgetUpdateRecord& /*record*/)
{
    ShowLookOnHolder();
}

void AngledGadget::UpdateTargetStart(GadgetUpdateRecord& /*record*/)
{
    ShowLookOnHolder();
}

void AngledGadget::UpdateTargeting(GadgetUpdateRecord& /*record*/)
{
    ShowLookOnHolder();
}

void AngledGadget::UpdateTargetRelease(GadgetUpdateRecord& /*record*/)
{
    ShowLookOnHolder();
    // Stays in this state until neither held bit is set, so the next one begins with fire let go.
    if ((GetFireInput() & kInputHeld) == 0) Advance();
}

void AngledGadget::UpdateAiming(GadgetUpdateRecord& record)
{
    ShowLookOnHolder();
    UpdateAim(record);
}

void AngledGadget::UpdatePowering(GadgetUpdateRecord& record)
{
    ClearMovement(record);
    ShowLookOnHolder();
    UpdateAim(record);
}

void AngledGadget::UpdateLaunching(GadgetUpdateRecord& record)
{
    ShowLookOnHolder();
    // The aim is locked during the launch unless the tweak allows it. It is read on every update,
    // not remembered.
    bool bAimBetweenShots = false;
    ReadTweak("AllowAimBetweenShots", bAimBetweenShots);
    if (bAimBetweenShots) UpdateAim(record);
}

void AngledGadget::UpdateLaunched(GadgetUpdateRecord& /*record*/)
{
    ShowHudComponent(kHudComponent_Reticle, false);
    Advance();
}

void AngledGadget::UpdateReloading(GadgetUpdateRecord& record)
{
    // Aiming goes on throughout the delay, including the update in which it ends.
    UpdateAim(record);
    if (m_live.m_ResetTime > GameClock()) return;
    // Zeroed before the hook and Advance, so a new deadline set by either of them is not wiped.
    m_live.m_ResetTime = 0;
    OnResetDelayOver();
    Advance();
}

void AngledGadget::UpdateFinishing(GadgetUpdateRecord& /*record*/)
{
    HideAimDisplay();
    ClearLookOnHolder();
    // Advance comes first, so Complete runs with the state the kind has chosen rather than with
    // kFinishing.
    Advance();
    Complete();
}

// ---- Shots and the aim ----------------------------------------------------------------------------

void AngledGadget::StartResetDelay()
{
    const bool bSimulating = IsSimulating();
    // A simulated use leaves the statistics and the turn untouched, but the delay and Advance
    // below still take place.
    if (StatsMan* pStats = bSimulating ? nullptr : StatsMan::GetInstance()) pStats->AddToTurn(GrubStatRecord::kShots, 1);
    float fDelay = 0.0f;
    ReadTweak("WeaponResetDelay", fDelay);
    m_live.m_ResetTime = MsAfter(GameClock(), SecondsToMs(fDelay));
    if (BaseTurnStats* pTurn = bSimulating ? nullptr : BaseTurnStats::GetInstance()) {
        // The two marks change only once no deployment is left; the clock is set running after
        // every one.
        if (!HasDeploymentsLeft()) {
            pTurn->SetTurnFlag(kTurnMark_GadgetUsed, 1);
            pTurn->SetTurnFlag(kTurnMark_TargetChosen, 0);
        }
        pTurn->SetClockRunning(1);
    }
    Advance();
}

void AngledGadget::UpdateAim(GadgetUpdateRecord& record)
{
    // Without contact the whole step is skipped, HUD included, so neither the angle nor the
    // reticle's aim is updated here.
    if (!record.m_bTouching) return;
    // The helper moves first, so the launch data below already uses this update's angle, read back
    // through GetNormalisedAim.
    if (AimAngleHelper* pAim = GetAimAngleHelper()) pAim->Update(record);
    const GadgetLaunchData launch = GetLaunchData(record);
    if (HudMan* pHud = FindHud()) {
        // The launch offset is relative to the holder, so its position is added; the direction
        // needs no such shift.
        const XVector2f origin = GetHolderPosition();
        pHud->SetAim({origin.x + launch.m_vOffset.x, origin.y + launch.m_vOffset.y, 0.0f},
                     {launch.m_vDirection.x, launch.m_vDirection.y, 0.0f});
    }
}

void AngledGadget::ReadBurst(uint32_t& uBullets, float& fDelay) const
{
    int32_t nBullets = 0;
    ReadTweak("NumBulletsPerShot", nBullets);
    uBullets = nBullets > 0 ? static_cast<uint32_t>(nBullets) : 0;
    fDelay = 0.0f;
    ReadTweak("DelayBetweenBullets", fDelay);
}

float AngledGadget::GetNormalisedAim() const
{
    float fNormalised = 0.0f;
    if (const AimAngleHelper* pAim = GetAimAngleHelper()) {
        const char* pszAnim = nullptr;
        // Only the number is used here, and the animation name is dropped. The value is not
        // mirrored, which is why GetLaunchData passes the facing separately.
        pAim->GetAimPose(pszAnim, fNormalised);
    }
    return fNormalised;
}

GadgetLaunchData AngledGadget::GetLaunchData(const GadgetUpdateRecord& record) const
{
    GadgetLaunchData launch;
    // The statistics report their absence themselves.
    const GrubStats* pStats = GrubStats::GetInstance();
    if (!pStats) return launch;
    // The loaded item's id is not part of this class's 12-byte run; GetLive reaches the base
    // gadget's block for it.
    pStats->GetLaunchOffset(GetHolderCreatureId(), static_cast<uint32_t>(GetLive().m_LoadedEquipId),
                            static_cast<uint32_t>(record.m_Facing), GetNormalisedAim(), launch.m_vOffset, &launch.m_vDirection);
    return launch;
}

void AngledGadget::HideAimDisplay()
{
    ShowHudComponent(kHudComponent_Reticle, false);
    ShowHudComponent(kHudComponent_Power, false);
}

void AngledGadget::ShowHudComponent(kHudComponent eComponent, bool bOn)
{
    if (HudMan* pHud = FindHud()) pHud->ShowComponent(eComponent, bOn, false);
}
