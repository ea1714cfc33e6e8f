/*
 * Supplies what sets this melee weapon apart from the base swing: an active aim input, a fire test
 * and a push direction.
 */
#include "Grubs/Gadgets/HammerGadget.h"

GRUBS_IMPLEMENT_TASK_CLASS(HammerGadget, MeleeGadget, XEntityClass, &CLSID_HammerGadget);

void HammerGadget::Reset()
{
    MeleeGadget::Reset();
    SetInputNodeActive(kNode_AimAngle, true);
}

void HammerGadget::UpdateReady(GadgetUpdateRecord& record)
{
    if (HasDeploymentsLeft() && CanDeployInState(record) && IsFirePressed()) Advance(record);
}

void HammerGadget::GetPushDelta(const GadgetUpdateRecord& record, XVector2f& out)
{
    const XVector2f aim = AimDirection(record.m_Facing);
    // An aim of (0.6, 0.8) pushes along (0.6, -0.8).
    out = {aim.x, -aim.y};
}
