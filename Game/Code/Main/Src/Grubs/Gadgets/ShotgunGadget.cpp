/*
 * Fires one instant shot for a press of fire, then waits before the next. The press stamps the
 * earliest time of the next shot and moves to launching, whose update finds the hit, counts the
 * deployment and resolves the blast. Reloading holds until the stamped time has passed, and
 * Advance then picks another round or the finish by the deployments left.
 */
#include "Grubs/Gadgets/ShotgunGadget.h"

#include "Grubs/AI/GadgetWatcher.h"
#include "Grubs/Gadgets/GadgetTime.h"
#include "Grubs/Game/TaskMan.h"

GRUBS_IMPLEMENT_TASK_CLASS(ShotgunGadget, DirectFireGadget, XEntityClass, &CLSID_ShotgunGadget);

void ShotgunGadget::ReleaseControls()
{
    // Zero means no wait: the test in UpdateReloading passes as soon as the clock is above it.
    m_live.m_NextShotTime = 0;
    LiveLevel::ReleaseControls();
}

void ShotgunGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

void ShotgunGadget::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    if (IsRestoredDeadline(m_live.m_NextShotTime, "NextShotTime within a day")) return;
    // The base is already restored here, so a rejected deadline is cleared and the whole gadget is
    // reset with it.
    m_live.m_NextShotTime = 0;
    Reset();
}

void ShotgunGadget::Advance()
{
    switch (GetState()) {
    case kSelected: SetState(kLaunching); break;
    case kLaunching: SetState(kReloading); break;
    // The shot was already counted in UpdateLaunching: with two allowed, the first returns to
    // selected and the second goes to finishing.
    case kReloading: SetState(HasDeploymentsLeft() ? kSelected : kFinishing); break;
    case kFinishing: SetState(kDead); break;
    default: break;
    }
}

void ShotgunGadget::UpdateSelected(GadgetUpdateRecord& record)
{
    LiveLevel::UpdateSelected(record);
    if (IsDeploymentAvailable(record) && record.m_bTouching && (GetFireInput() & kInputPressed) != 0) {
        ClearMovement(record);
        // The turn's replay shows its first shot.
        if (!IsSimulating() && GetDeploymentCount() == 0) StartReplay();
        Advance();
        if (GadgetWatcher* pListener = GetWatcher().GetListener()) pListener->OnResponded();
        PlayFirstFirePose();
        float fDelay = 0.0f;
        ReadTweak("BetweenShotDelay", fDelay);
        // The wait runs from the press, not from the shot: pressed at 10000 ms with a delay of 1.5
        // seconds, the reload holds through 11500 ms.
        m_live.m_NextShotTime = MsAfter(GameClock(), SecondsToMs(fDelay));
    }
    UpdateAim(record);
}

void ShotgunGadget::UpdateLaunching(GadgetUpdateRecord& record)
{
    ShowLookOnHolder();
    bool bAimBetweenShots = false;
    ReadTweak("AllowAimBetweenShots", bAimBetweenShots);
    if (bAimBetweenShots) UpdateAim(record);
    ClearMovement(record);
    const XVector2f holder = GetHolderPosition();

    DirectFireHit hit;
    const bool bHit = FindHit(record, hit);
    // Counted before the reload sound is considered, so the last shot plays none.
    OnDeployment();
    ResolveShot(bHit, hit, "Payload ShotgunRound", true, kWaterSplash);
    PlayOneShot(kFireSound, holder);
    if (HasDeploymentsLeft()) PlayOneShot(kReloadSound, holder);
    StartResetDelay();
    if (GadgetWatcher* pListener = GetWatcher().GetListener()) pListener->OnFinished();
}

void ShotgunGadget::UpdateReloading(GadgetUpdateRecord& record)
{
    if (GameClock() <= m_live.m_NextShotTime) return;
    if (!record.m_bWalking) {
        ClearLookOnHolder();
        ShowLookOnHolder();
    }
    LiveLevel::UpdateReloading(record);
}

void ShotgunGadget::GetMuzzleOffset(const GadgetUpdateRecord& record, float& x, float& y) const
{
    // A facing other than 0 or 1 gets no sideways offset.
    x = record.m_Facing == 0 ? -1.8f : record.m_Facing == 1 ? 1.8f : 0.0f;
    y = 2.8f;
}
