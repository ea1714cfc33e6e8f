/*
 * Runs a projectile weapon that needs no charging: a press in the selected state sets a fire time,
 * and reaching it starts the launch. The one field m_FireTime serves two waits in turn, the launch
 * delay and then the hold that UpdateLaunched sits out, with 0 meaning that nothing is pending.
 * Fire gives each bullet a random power before the base launches it.
 */
#include "Grubs/Gadgets/UnpoweredProjectileGadget.h"

#include "Grubs/Gadgets/GadgetTime.h"
#include "Grubs/Game/TaskMan.h"

#include "app/TaskManager.h"

GRUBS_IMPLEMENT_TASK_CLASS(UnpoweredProjectileGadget, ProjectileGadget, XEntityClass, &CLSID_UnpoweredProjectileGadget);

namespace {

// How long after its fire time the launch state holds the holder still.
constexpr uint32_t kUnpoweredHoldMs = 1500;

}  // namespace

void UnpoweredProjectileGadget::Reset()
{
    m_live.m_FireTime = 0;
    LiveLevel::Reset();
}

void UnpoweredProjectileGadget::ReleaseControls()
{
    m_live.m_FireTime = 0;
    LiveLevel::ReleaseControls();
}

void UnpoweredProjectileGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

void UnpoweredProjectileGadget::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    if (IsRestoredDeadline(m_live.m_FireTime, "FireTime within a day")) return;
    m_live.m_FireTime = 0;
    Reset();
}

void UnpoweredProjectileGadget::Advance()
{
    switch (GetState()) {
    case kSelected: SetState(kLaunching); break;
    case kLaunching: SetState(kLaunched); break;
    case kLaunched: SetState(HasDeploymentsLeft() ? kReloading : kFinishing); break;
    case kReloading: SetState(kSelected); break;
    case kFinishing: SetState(kDead); break;
    default: break;
    }
}

void UnpoweredProjectileGadget::UpdateSelected(GadgetUpdateRecord& record)
{
    UpdateAim(record);
    const bool bAllowed = !record.m_bFalling && HasDeploymentsLeft() && CanDeployInState(record);
    // The test for 0 ignores further presses while a launch is pending, so waiting out the delay
    // cannot count a second deployment.
    if (bAllowed && (GetFireInput() & kInputPressed) != 0 && m_live.m_FireTime == 0) {
        OnDeployment();
        if (!record.m_bJumping) {
            float fLaunchDelay = 0.0f;
            ReadTweak("LaunchDelay", fLaunchDelay);
            m_live.m_FireTime = MsAfter(record.m_Time, SecondsToMs(fLaunchDelay));
            PlayFirstFirePose();
        } else {
            // A jumping holder gets neither delay nor pose: the time is already reached when it is
            // tested below.
            m_live.m_FireTime = record.m_Time;
        }
    }
    if (GetDeploymentCount() == 0) return;
    ClearMovement(record);
    if (m_live.m_FireTime != 0 && m_live.m_FireTime <= record.m_Time) {
        // The field is reused for the hold. With a delay of 0.5 s, a press at 5000 sets 5500; an
        // update at 5510 then launches and sets 7010.
        m_live.m_FireTime = MsAfter(record.m_Time, kUnpoweredHoldMs);
        Advance();
    }
}

void UnpoweredProjectileGadget::UpdateLaunching(GadgetUpdateRecord& record)
{
    ClearMovement(record);
    UpdateAim(record);
    if (IsTurnDamaged()) {
        StartResetDelay();
        Complete();
        return;
    }
    LiveLevel::UpdateLaunching(record);
}

void UnpoweredProjectileGadget::UpdateLaunched(GadgetUpdateRecord& record)
{
    if (m_live.m_FireTime == 0 || m_live.m_FireTime > record.m_Time) return;
    ShowHudComponent(kHudComponent_Reticle, false);
    Advance();
}

void UnpoweredProjectileGadget::Fire(GadgetUpdateRecord& record)
{
    // Returning before the draw keeps other updates from advancing the logical random stream.
    if (!IsLogicalUpdate()) return;
    SetPower(TaskManager::GetInstance()->LogicalRandomFloat());
    ShowPower(GetPower());
    LiveLevel::Fire(record);
}
