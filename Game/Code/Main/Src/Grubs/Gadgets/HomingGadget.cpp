/*
 * Puts a target choice in front of the projectile's aiming and charging. Advance holds the order
 * of states, UpdateTargetStart activates the target helper, and UpdateTargeting steps it until it
 * has left its begin and track states. AdjustLaunch reads the point from the helper at launch and
 * no copy is kept here, so the helper must hold the point until then.
 */
#include "Grubs/Gadgets/HomingGadget.h"

#include "Grubs/AI/GadgetWatcher.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Gadgets/TargetHelper.h"
#include "Grubs/Payloads/PayloadParams.h"
#include "Grubs/World/GrubGroupMan.h"

GRUBS_IMPLEMENT_TASK_CLASS(HomingGadget, ProjectileGadget, XEntityClass, &CLSID_HomingGadget);

void HomingGadget::ReleaseControls()
{
    const int32_t nGrub = GetHolderCreatureId();
    // Simulation or a negative creature id leaves the pointer null, which skips the speech but not
    // the base's release.
    if (GrubGroupMan* pSpeech = IsSimulating() || nGrub < 0 ? nullptr : GrubGroupMan::GetInstance())
        pSpeech->PlaySpeech(nGrub, "HomingWeapon");
    ProjectileGadget::ReleaseControls();
}

void HomingGadget::Reset()
{
    ProjectileGadget::Reset();
    if (TargetHelper* pTarget = GetTargetHelper()) pTarget->Stop();
    // Set last, so kDead stands whatever state the base's reset leaves.
    SetState(kDead);
}

void HomingGadget::Advance()
{
    switch (GetState()) {
    case kSelected: SetState(kTargetStart); break;
    case kTargetStart: SetState(kTargeting); break;
    case kTargeting: SetState(kTargetRelease); break;
    case kTargetRelease:
        // The chained path passes over kAiming and kPowering, so the deployment and the power are
        // settled here before kLaunching.
        if (HasFlag(kFlag_Chained)) {
            OnDeployment();
            SetPower(0.0f);
            SetState(kLaunching);
            break;
        }
        ShowHudComponent(kHudComponent_Reticle, true);
        ShowHudComponent(kHudComponent_Power, true);
        SetState(kAiming);
        break;
    case kAiming: SetState(kPowering); break;
    case kPowering: SetState(kLaunching); break;
    // Another deployment leads through kReloading back to kSelected, and so to a fresh target
    // choice; the helper is stopped just on the way to kDead.
    case kLaunching: SetState(HasDeploymentsLeft() ? kReloading : kFinishing); break;
    case kReloading: SetState(kSelected); break;
    case kFinishing:
        if (TargetHelper* pTarget = GetTargetHelper()) pTarget->Stop();
        SetState(kDead);
        break;
    default: break;
    }
}

void HomingGadget::UpdateTargetStart(GadgetUpdateRecord& record)
{
    if (TargetHelper* pTarget = GetTargetHelper()) pTarget->Activate(&m_TargetCallback, HasFlag(kFlag_Chained));
    ShowLookOnHolder();
    Advance();
    ClearMovement(record);
}

void HomingGadget::UpdateTargeting(GadgetUpdateRecord& record)
{
    ShowLookOnHolder();
    TargetHelper* pTarget = GetTargetHelper();
    if (pTarget && CanDeployInState(record) && HasDeploymentsLeft()) {
        switch (pTarget->GetState()) {
        case TargetHelper::kState_Begin: pTarget->Begin(); break;
        case TargetHelper::kState_Track: pTarget->Track(); break;
        default: {
            // Outside the begin and track states the choice is over. A cancel is handled first and
            // returns, because Advance after Reset would act on the state Reset has just set.
            if (pTarget->IsCancelled()) {
                Reset();
                return;
            }
            if (GadgetWatcher* pListener = GetWatcher().GetListener()) pListener->OnResponded();
            if (BaseTurnStats* pTurn = IsSimulating() ? nullptr : BaseTurnStats::GetInstance())
                pTurn->SetTurnFlag(kTurnMark_TargetChosen, 1);
            Advance();
            PlayOneShot(kTargetSound, pTarget->GetTarget());
            break;
        }
        }
    }
    ClearMovement(record);
}

void HomingGadget::AdjustLaunch(PayloadParams& params, GadgetUpdateRecord& /*record*/)
{
    // Without a helper the first two floats keep the values they came with.
    if (const TargetHelper* pTarget = GetTargetHelper()) {
        params.m_KindFloats[0] = pTarget->GetTarget().x;
        params.m_KindFloats[1] = pTarget->GetTarget().y;
    }
    params.m_KindFloats[2] = 0.0f;
}
