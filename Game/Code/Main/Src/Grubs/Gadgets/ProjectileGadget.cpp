/*
 * Carries a shot from selection through aiming, charging and a timed burst to the launch of each
 * payload. The Update handlers do a state's work and Advance picks the next state, except that
 * Fire itself steps back to kSelected when a payload has no room. Power starts at zero in
 * UpdateAiming, grows in UpdatePowering and is turned into a launch speed in Fire. The burst's
 * size and delay are kept outside the live run, so ReleaseControls and OnPostRestore read them
 * again from the item.
 */
#include "Grubs/Gadgets/ProjectileGadget.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/StatsMan.h"
#include "Grubs/Flow/UISettings.h"
#include "Grubs/Gadgets/AimAngleHelper.h"
#include "Grubs/Gadgets/FuseTimeHelper.h"
#include "Grubs/Gadgets/GadgetLaunch.h"
#include "Grubs/Gadgets/GadgetMath.h"
#include "Grubs/Gadgets/GadgetTime.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Payloads/PayloadMan.h"
#include "Grubs/Payloads/PayloadParams.h"
#include "Grubs/Physics/DropChecker.h"

#include "app/TaskManager.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <algorithm>

GRUBS_IMPLEMENT_TASK_CLASS(ProjectileGadget, AngledGadget, XEntityClass, &CLSID_ProjectileGadget);

// ---- Life cycle -----------------------------------------------------------------------------------

void ProjectileGadget::Start()
{
    LiveLevel::Start();
    m_pPowerUpSound = BaseSound::Create("");
    SetPowerUpSound(kPowerUpSound);
}

// Changes the cue of the sound made in Start; called before that, it does nothing.
void ProjectileGadget::SetPowerUpSound(const char* pszCue)
{
    if (m_pPowerUpSound) m_pPowerUpSound->SetSoundId(pszCue);
}

void ProjectileGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

void ProjectileGadget::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    // The shown power is the creature's saved setting, which the snapshot puts back itself: a
    // write here would land on whichever creature the turn statistics name before their own
    // restore, and a replayed turn would end with another setting than the one it recorded.
    // The burst's tweak copies are not live state: a loaded item gives them again.
    if (GetGadgetData()) ReadBurst(m_uBulletsPerShot, m_fDelayBetweenBullets);
    // The burst is read before this check because BulletsFired is compared with m_uBulletsPerShot.
    // One failed check discards the whole run, not just the bad field.
    if (IsSoundProjectileRun()) return;
    m_live = ProjectileGadgetLive{};
    Reset();
}

bool ProjectileGadget::IsSoundProjectileRun() const
{
    bool bSound = true;
    // A failure is noted without returning, so every bad field gets its own report. A power that
    // is not a number fails both comparisons and is refused too.
    const auto check = [&bSound](bool bHolds, const char* pszCondition) {
        if (!bHolds) QelAssertFailed(__FILE__, __LINE__, pszCondition);
        bSound &= bHolds;
    };
    check(m_live.m_Power >= 0.0f && m_live.m_Power <= 1.0f, "(0.0f <= Power) && (Power <= 1.0f)");
    check(m_live.m_PowerStep >= 0.0f && m_live.m_PowerStep <= 1.0f, "(0.0f <= PowerStep) && (PowerStep <= 1.0f)");
    // Equality is a normal state: after the last bullet the count stays at the burst's size until
    // UpdateLaunching has waited out the final delay.
    check(m_live.m_BulletsFired <= m_uBulletsPerShot, "BulletsFired <= NumBulletsPerShot");
    bSound &= IsRestoredDeadline(m_live.m_NextBulletTime, "NextBulletTime within a day");
    return bSound;
}

void ProjectileGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    m_live = ProjectileGadgetLive{};
    ReadBurst(m_uBulletsPerShot, m_fDelayBetweenBullets);
    SetInputNodeActive(kNode_AimAngle, true);
    SetInputNodeActive(kNode_FuseTime, true);
}

// ---- The state machine ----------------------------------------------------------------------------

void ProjectileGadget::Advance()
{
    // With deployments left the chain loops from kLaunched through kReloading to kSelected;
    // otherwise it ends through kFinishing in kDead. A state not listed stays as it is.
    switch (GetState()) {
    case kSelected: {
        float fPowerUpTime = 0.0f;
        ReadTweak("PowerUpTime", fPowerUpTime);
        ShowHudComponent(kHudComponent_Reticle, true);
        if (fPowerUpTime > 0.0f) ShowHudComponent(kHudComponent_Power, true);
        SetState(kAiming);
        break;
    }
    case kAiming: SetState(kPowering); break;
    case kPowering: SetState(kLaunching); break;
    case kLaunching: SetState(kLaunched); break;
    // OnDeployment already ran when the fire input was pressed, so this asks about uses beyond the
    // one just launched.
    case kLaunched: SetState(HasDeploymentsLeft() ? kReloading : kFinishing); break;
    case kReloading:
        ClearLookOnHolder();
        SetState(kSelected);
        break;
    case kFinishing:
        ClearLookOnHolder();
        SetState(kDead);
        break;
    default: break;
    }
}

void ProjectileGadget::UpdateSelected(GadgetUpdateRecord& /*record*/)
{
    ShowLookOnHolder();
    Advance();
}

void ProjectileGadget::UpdateAiming(GadgetUpdateRecord& record)
{
    ShowLookOnHolder();
    UpdateAim(record);

    float fPowerUpTime = 0.0f;
    ReadTweak("PowerUpTime", fPowerUpTime);
    // Repeated every aiming frame, so a charge begins at zero both in the run and in the setting
    // that UpdatePowering reads back.
    ShowPower(0.0f);
    m_live.m_Power = 0.0f;
    m_live.m_PowerStep = PowerStepOf(fPowerUpTime);

    const bool bSimulating = IsSimulating();
    if (CanDeployInState(record) && record.m_bTouching && HasDeploymentsLeft()) {
        // The fuse is updated ahead of the fire test, so a change made in the same frame as the
        // press still counts.
        if (FuseTimeHelper* pFuse = GetFuseTimeHelper()) pFuse->Update(record);
        if ((GetFireInput() & kInputPressed) == 0) return;
        ClearMovement(record);
        if (m_pPowerUpSound && !bSimulating) {
            const XVector2f at = GetHolderPosition();
            m_pPowerUpSound->PlayAt({at.x, at.y, 0.0f}, false);
        }
        if (fPowerUpTime > 0.0f) ShowHudComponent(kHudComponent_Power, true);
        PlayFirstFirePose();
        Advance();
        OnDeployment();
    } else if (fPowerUpTime > 0.0f) {
        // The power bar offers itself while the holder stands ready.
        ShowHudComponent(kHudComponent_Power, !record.m_bFalling && !record.m_bJumping && !record.m_bWalking &&
                                                  record.m_bMayMove && record.m_bOnWalkable);
    }
}

void ProjectileGadget::UpdatePowering(GadgetUpdateRecord& record)
{
    ClearMovement(record);
    ShowLookOnHolder();
    UpdateAim(record);

    const bool bHeld = (GetFireInput() & kInputHeld) != 0;
    if (bHeld) {
        record.m_ActivityMode = 1;
        record.m_ActivityInterest = 5;
        m_live.m_Power += m_live.m_PowerStep;
        ShowPower(m_live.m_Power);
    }
    // Letting go or reaching full power ends the charge. If the input is no longer held on the
    // first powering frame, nothing has been added and the shot goes out with power 0.
    if (bHeld && m_live.m_Power < 1.0f) return;

    const UISettings* pSettings = UISettings::GetInstance();
    // The shot uses the setting ShowPower wrote, and the run's own sum only when there are no
    // settings. The cap removes the last step's overshoot: steps of 0.4 give 0.4, 0.8, 1.2, which
    // becomes 1. It also keeps Power in the range a restore accepts.
    m_live.m_Power = std::min(pSettings ? pSettings->GetShotPower() : m_live.m_Power, 1.0f);
    ShowPower(m_live.m_Power);
    float fLaunchDelay = 0.0f;
    ReadTweak("LaunchDelay", fLaunchDelay);
    SetLaunchTime(MsAfter(GameClock(), SecondsToMs(fLaunchDelay)));
    Advance();
}

void ProjectileGadget::UpdateLaunching(GadgetUpdateRecord& record)
{
    ShowLookOnHolder();
    bool bAimBetweenShots = false;
    ReadTweak("AllowAimBetweenShots", bAimBetweenShots);
    if (bAimBetweenShots) UpdateAim(record);
    ShowLookOnHolder();
    if (GetLaunchTime() > GameClock()) return;

    ShowHudComponent(kHudComponent_Power, false);
    record.m_ActivityMode = 1;
    record.m_ActivityInterest = 5;
    bool bMoveBetweenShots = false;
    ReadTweak("CanGrubMoveBetweenShots", bMoveBetweenShots);
    // The holder is held still only once a bullet is out; before the first one movement is left
    // alone.
    if (!bMoveBetweenShots && m_live.m_BulletsFired > 0) ClearMovement(record);
    // The wait also follows the last bullet. Three bullets 0.1 s apart leave at 0, 100 and 200 ms,
    // and the use completes no earlier than 300 ms.
    if (m_live.m_NextBulletTime > record.m_Time) return;

    OnResetDelayOver();
    // Damage in the turn cuts the burst short: the remaining bullets are skipped and the use
    // completes, even if none was fired yet.
    if (m_live.m_BulletsFired < m_uBulletsPerShot && !IsTurnDamaged()) {
        FireBullet(record);
        // A payload that did not fit sent the gadget back to state 1: nothing was fired.
        if (GetState() != kLaunching) return;
        ++m_live.m_BulletsFired;
        m_live.m_NextBulletTime = MsAfter(record.m_Time, SecondsToMs(m_fDelayBetweenBullets));
        return;
    }
    StartResetDelay();
    // Cleared before Complete, so the next deployment starts a full burst with no wait left over
    // from this one.
    m_live.m_BulletsFired = 0;
    m_live.m_NextBulletTime = 0;
    Complete();
}

// ---- Launching ------------------------------------------------------------------------------------

void ProjectileGadget::FireBullet(GadgetUpdateRecord& record)
{
    // A simulated shot touches neither the sound nor the turn's bullet count.
    const bool bSimulating = IsSimulating();
    if (m_pPowerUpSound && !bSimulating) m_pPowerUpSound->Stop(BaseSound::kStop_Fade);
    Fire(record);
    if (StatsMan* pStats = bSimulating ? nullptr : StatsMan::GetInstance()) pStats->AddToTurn(GrubStatRecord::kBullets, 1);
}

void ProjectileGadget::Fire(GadgetUpdateRecord& record)
{
    // Leaving here keeps a non-logical update from drawing any of the logical random numbers used
    // below.
    if (!IsLogicalUpdate()) return;
    TaskManager& tasks = *TaskManager::GetInstance();
    const GadgetLaunchData launch = GetLaunchData(record);
    const XVector2f holder = GetHolderPosition();

    float fMinPower = 0.0f;
    float fMaxPower = 0.0f;
    float fSpread = 0.0f;
    ReadTweak("MinShotPower", fMinPower);
    ReadTweak("MaxShotPower", fMaxPower);
    ReadTweak("AimAngleRandomVariation", fSpread);
    // Power runs between the two tweaks: with a minimum of 10, a maximum of 50 and power 0.5 the
    // speed is 30.
    const float fShotPower = fMinPower + (fMaxPower - fMinPower) * m_live.m_Power;
    // Subtracting 0.5 centres the spread on the aim: a variation of 10 degrees and a draw of 0.75
    // turn the shot by 2.5 degrees.
    const float fSpreadDegrees = (tasks.LogicalRandomFloat() - 0.5f) * fSpread;
    const XVector2f direction = RotateAboutZ(launch.m_vDirection, DegreesToRadians(fSpreadDegrees));
    const XVector2f velocity = {direction.x * fShotPower, direction.y * fShotPower};

    PayloadParams params;
    PayloadParams::Init(params);
    params.m_StoryID = GetLive().m_StoryId;
    params.m_OwnerGrub = GetHolderCreatureId();
    params.m_OwnerTeam = GetLive().m_TeamIndex;
    params.m_Array = GetEquipData();
    params.m_LaunchTime = GameClock();
    params.m_Facing = record.m_Facing;
    params.m_Position = {holder.x + launch.m_vOffset.x, holder.y + launch.m_vOffset.y};
    params.m_Velocity = velocity;
    params.m_Direction = direction;
    params.m_Seed = tasks.LogicalRandom();
    if (const FuseTimeHelper* pFuse = GetFuseTimeHelper()) params.m_Fuse = static_cast<int32_t>(pFuse->GetFuseTime());
    params.m_pWatcher = &GetWatcher();
    const XVector2f facing = LaunchFacing(launch.m_vOffset, velocity);
    params.m_Orientation[0] = facing.x;
    params.m_Orientation[1] = facing.y;
    // Comes after the parameters are filled in, so it can change them, and before the drop check,
    // so the check tests the adjusted launch.
    AdjustLaunch(params, record);

    AvatarHandle probe;
    if (DropChecker::CheckDropPosition(GetLive().m_LoadedEquipId, probe, params, holder.x, holder.y)) {
        if (PayloadMan* pPayloads = PayloadMan::GetInstance()) pPayloads->CreatePayload(params);
    } else {
        // No room for the payload: the deployment stays counted and the holder aims again.
        PlaySecondFirePose();
        ShowLookOnHolder();
        SetState(kSelected);
        if (BaseTurnStats* pTurn = BaseTurnStats::GetInstance()) pTurn->SetClockRunning(1);
    }
    // Reached whether or not the payload fitted, so the probe handle is let go in both cases.
    probe.Release();

    float fRecoilMin = 0.0f;
    float fRecoilMax = 0.0f;
    ReadTweak("RecoilAngleMin", fRecoilMin);
    ReadTweak("RecoilAngleMax", fRecoilMax);
    // Drawn even when the payload had no room, so the outcome of the check does not change how
    // many random numbers this function itself takes.
    const float fRecoil = fRecoilMin + (fRecoilMax - fRecoilMin) * tasks.LogicalRandomFloat();
    // Recoil is added to the aim angle but never carries it above 0: with a recoil of 0.2, -0.5
    // becomes -0.3 and -0.1 becomes 0.
    if (AimAngleHelper* pAim = GetAimAngleHelper()) pAim->SetAngle(0, std::min(pAim->GetAngle(0) + fRecoil, 0.0f));
}

// ---- Helpers --------------------------------------------------------------------------------------

float ProjectileGadget::PowerStepOf(float fSeconds)
{
    // Written as a negated comparison so that a time that is not a number is caught along with
    // zero and negative ones. A step of 1 fills the power in a single held frame.
    if (!(fSeconds > 0.0f) || !QelFinite(fSeconds)) return 1.0f;
    // Counts 33 held updates to the second: 2 seconds give 1/66, about 0.015 an update, so full
    // power takes about 66 of them.
    return 1.0f / (fSeconds * 33.0f);
}

bool ProjectileGadget::IsLogicalUpdate()
{
    return IsLogicalGadgetUpdate();
}

bool ProjectileGadget::IsTurnDamaged()
{
    // Without turn statistics the turn counts as undamaged and the burst goes on.
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    return pTurn && pTurn->GetDamaged(0) != 0;
}

void ProjectileGadget::ShowPower(float fPower)
{
    // More than display: UpdatePowering takes the launch power from this same setting, so a value
    // written here during a charge can become the shot's.
    if (UISettings* pSettings = UISettings::GetInstance()) pSettings->SetShotPower(fPower);
}
