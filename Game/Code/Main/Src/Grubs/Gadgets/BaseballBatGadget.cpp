/*
 * Lets the holder aim while ready and strike on Fire: the ready update shows or hides the aim
 * marker with the right to act, the swing start clears the holder's permissions and the reticle,
 * and the aim direction becomes the push.
 */
#include "Grubs/Gadgets/BaseballBatGadget.h"

#include "Grubs/Hud/HudMan.h"

GRUBS_IMPLEMENT_TASK_CLASS(BaseballBatGadget, MeleeGadget, XEntityClass, &CLSID_BaseballBatGadget);

void BaseballBatGadget::Reset()
{
    MeleeGadget::Reset();
    ShowAimMarker(false, false);
}

void BaseballBatGadget::ReleaseControls()
{
    MeleeGadget::ReleaseControls();
    SetInputNodeActive(kNode_AimAngle, true);
}

void BaseballBatGadget::UpdateReady(GadgetUpdateRecord& record)
{
    // Leaving here also skips the Fire test below, so a press without a deployment or without
    // touching starts no swing.
    if (!IsDeploymentAvailable(record) || !record.m_bTouching) {
        ShowAimMarker(false, false);
        return;
    }
    ShowAimMarker(true, false);
    AimAndShowMarker(record);
    if (!IsFirePressed()) return;
    Advance(record);
    NotifyResponded();
}

void BaseballBatGadget::BeginSwing(GadgetUpdateRecord& record)
{
    MeleeGadget::BeginSwing(record);
    ClearPermissions(record);
    if (HudMan* pHud = FindHud()) pHud->ShowComponent(kHudComponent_Reticle, false, false);
}

void BaseballBatGadget::GetPushDelta(const GadgetUpdateRecord& record, XVector2f& out)
{
    out = AimDirection(record.m_Facing);
}

void BaseballBatGadget::OnGrubHit(float x, float y, AvatarHandle /*grub*/)
{
    PlayEffectAt(ReadText("BlastEffect").CStr(), x, y);
}
