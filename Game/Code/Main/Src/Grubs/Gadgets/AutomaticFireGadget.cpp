/*
 * Fires a burst of instant shots from a single press and takes the gadget through select, launch,
 * reload and finish. UpdateSelected sees the press and calls Advance, which opens the burst's
 * activity; UpdateLaunching then fires against a deadline until the count is reached. The count,
 * deadline and activity id live in m_live, which is registered as live state, while the burst
 * length and delay are read again from the tweaks. The activity list is left alone during
 * simulation.
 */
#include "Grubs/Gadgets/AutomaticFireGadget.h"

#include "Grubs/AI/GadgetWatcher.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Gadgets/GadgetTime.h"
#include "Grubs/World/ActivityMan.h"

GRUBS_IMPLEMENT_TASK_CLASS(AutomaticFireGadget, DirectFireGadget, XEntityClass, &CLSID_AutomaticFireGadget);

AutomaticFireGadget::AutomaticFireGadget()
{
    m_live.m_ActivityId = -1;
}

void AutomaticFireGadget::Start()
{
    LiveLevel::Start();
    m_live = AutomaticFireLive{};
    m_live.m_ActivityId = -1;
}

void AutomaticFireGadget::Reset()
{
    // A burst cut short must not leave its activity in the list for good.
    RemoveActivity();
    LiveLevel::Reset();
}

void AutomaticFireGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    m_live.m_BulletsFired = 0;
    m_live.m_NextBulletTime = 0;
    m_live.m_ActivityId = -1;
    ReadBurst(m_uBulletsPerBurst, m_fDelayBetweenBullets);
    SetInputNodeActive(kNode_AimAngle, true);
}

void AutomaticFireGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

void AutomaticFireGadget::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    // The tweak copies are not live state: a loaded item gives them again.
    if (GetGadgetData()) ReadBurst(m_uBulletsPerBurst, m_fDelayBetweenBullets);
    bool bSound = IsRestoredDeadline(m_live.m_NextBulletTime, "NextBulletTime within a day");
    // The count is checked against the burst length, so ReadBurst has to run before this. A count
    // equal to the length is valid: it is a burst whose last shot is out and whose closing step is
    // still due.
    if (m_live.m_BulletsFired > m_uBulletsPerBurst) {
        QelAssertFailed(__FILE__, __LINE__, "BulletsFired <= NumBulletsPerShot");
        bSound = false;
    }
    if (m_live.m_ActivityId < -1) {
        QelAssertFailed(__FILE__, __LINE__, "ActivityID >= -1");
        bSound = false;
    }
    if (bSound) return;
    // The activity such a run names is not the gadget's to remove.
    m_live = AutomaticFireLive{};
    // With the id at -1, the RemoveActivity inside Reset returns at once and leaves the list
    // untouched.
    m_live.m_ActivityId = -1;
    Reset();
}

void AutomaticFireGadget::RemoveActivity()
{
    if (m_live.m_ActivityId == -1) return;
    if (ActivityMan* pActivities = IsSimulating() ? nullptr : ActivityMan::GetInstance()) pActivities->RemoveActivity(m_live.m_ActivityId);
    // The id is forgotten even when simulating or without a manager, so a second call does
    // nothing.
    m_live.m_ActivityId = -1;
}

// ---- The state machine ----------------------------------------------------------------------------

void AutomaticFireGadget::Advance()
{
    switch (GetState()) {
    case kSelected: {
        const XVector2f at = GetHolderPosition();
        SetPosition(at.x, at.y);
        if (ActivityMan* pActivities = IsSimulating() ? nullptr : ActivityMan::GetInstance()) {
            // An id still held is given back first, because AddActivity's result overwrites it and
            // the old entry could no longer be removed.
            RemoveActivity();
            m_live.m_ActivityId = pActivities->AddActivity(GetHandle());
            if (m_live.m_ActivityId != -1) {
                pActivities->SetActivityFlag(m_live.m_ActivityId, 1);
                pActivities->SetActivityType(m_live.m_ActivityId, kActivityType);
            }
        }
        SetState(kLaunching);
        break;
    }
    case kLaunching:
        RemoveActivity();
        // With a limit of two deployments the first burst goes on to kReloading and back to
        // kSelected; the second finds 2 < 2 false and goes to kFinishing. A turn that is ending
        // also leads to kFinishing.
        SetState(HasDeploymentsLeft() ? kReloading : kFinishing);
        break;
    case kReloading:
        ClearLookOnHolder();
        SetState(kSelected);
        break;
    case kFinishing:
        RemoveActivity();
        StopFireEffect();
        SetState(kDead);
        break;
    default: break;
    }
}

void AutomaticFireGadget::UpdateSelected(GadgetUpdateRecord& record)
{
    LiveLevel::UpdateSelected(record);
    if (IsDeploymentAvailable(record) && (GetFireInput() & kInputPressed) != 0) {
        Advance();
        if (GadgetWatcher* pListener = GetWatcher().GetListener()) pListener->OnResponded();
        PlayFirstFirePose();
        StartFireEffect();
        // Availability was tested before this call raises the used count, so the last permitted
        // deployment still passes.
        OnDeployment();
    }
    UpdateAim(record);
}

void AutomaticFireGadget::UpdateLaunching(GadgetUpdateRecord& record)
{
    ClearMovement(record);
    ShowLookOnHolder();
    bool bAimBetweenShots = false;
    ReadTweak("AllowAimBetweenShots", bAimBetweenShots);
    if (bAimBetweenShots) UpdateAim(record);
    UpdateAim(record);
    record.m_bKnockable = 0;
    // The first shot goes at once because the deadline starts at 0. With a delay of 0.5 seconds, a
    // shot at 5000 ms puts the next at 5500 ms.
    if (record.m_Time < m_live.m_NextBulletTime) return;

    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // This test sits behind the deadline, so the burst closes one delay after its last shot, and a
    // nonzero GetDamaged(0) cuts it short only when the next shot would be due.
    if ((pTurn && pTurn->GetDamaged(0) != 0) || m_live.m_BulletsFired >= m_uBulletsPerBurst) {
        StopFireEffect();
        StartResetDelay();
        PlayOneShot(kStopSound, GetHolderPosition());
        m_live.m_BulletsFired = 0;
        m_live.m_NextBulletTime = 0;
        if (GadgetWatcher* pListener = GetWatcher().GetListener()) pListener->OnFinished();
        return;
    }
    DirectFireHit hit;
    const bool bHit = FindHit(record, hit);
    ResolveShot(bHit, hit, "Payload UziRound", false, kWaterSplash);
    ++m_live.m_BulletsFired;
    m_live.m_NextBulletTime = MsAfter(record.m_Time, SecondsToMs(m_fDelayBetweenBullets));
}

void AutomaticFireGadget::GetMuzzleOffset(const GadgetUpdateRecord& record, float& x, float& y) const
{
    // A facing other than 0 or 1 puts the muzzle on the holder's centre line.
    x = record.m_Facing == 0 ? -1.25f : record.m_Facing == 1 ? 1.25f : 0.0f;
    y = 1.87f;
}
