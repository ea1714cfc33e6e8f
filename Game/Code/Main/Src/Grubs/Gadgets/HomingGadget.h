#pragma once
// The homing missile: before aiming, the player picks a target point with the shared target
// helper, and the launch record carries that point (z 0) to the payload. Run as a chained gadget
// it skips aiming and charging and launches with power 0 once the target is chosen and Fire is
// released. Every point the helper offers is a valid target.
//
// Live state: the projectile gadget's (241 bytes).

#include "Grubs/Gadgets/ProjectileGadget.h"
#include "Grubs/Gadgets/TargetHelperCallback.h"

class HomingGadget : public ProjectileGadget
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr const char* kTargetSound = "Fracas/Weapons/HomingTarget";

    HomingGadget() : m_TargetCallback(*this) {}

    // The holder says "HomingWeapon", then the projectile's controls.
    void ReleaseControls() override;
    // The angled reset, then the target helper stopped.
    void Reset() override;
    // 1, 2, 3, 4, 5, 6, 7, then 9 and back to 1 while deployments are left, else 10 and 0; a
    // chained gadget goes from 4 straight to 7.
    void Advance() override;
    // Starts the target helper.
    void UpdateTargetStart(GadgetUpdateRecord& record) override;
    // The helper's choice, one step a frame; a cancel resets the gadget.
    void UpdateTargeting(GadgetUpdateRecord& record) override;
    // The chosen point, z 0, as the payload's target.
    void AdjustLaunch(PayloadParams& params, GadgetUpdateRecord& record) override;

    // ---- Added operation.

    virtual bool IsValidTarget(const XVector2f& /*position*/) { return true; }
    // The helper's callback, answering for its gadget.
    using TargetCallback = OwnerTargetCallback<HomingGadget, &HomingGadget::IsValidTarget>;

    TargetHelperCallback& GetTargetCallback() { return m_TargetCallback; }

private:
    TargetCallback m_TargetCallback;
};
