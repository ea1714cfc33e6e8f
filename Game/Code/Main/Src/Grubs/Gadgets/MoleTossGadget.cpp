/*
 * Lets the holder switch a toss between two modes and shows the chosen one on the HUD. GetAnims
 * picks the pose from the mode, UpdateReady turns a release into ToggleMode before the toss's own
 * ready step, and BeginToss moves on to the tossing state. The HUD arrow is judged again on each
 * ready update and switched off by the toss, the completion and the reset.
 */
#include "Grubs/Gadgets/MoleTossGadget.h"

#include "Grubs/Flow/UISettings.h"
#include "Grubs/Hud/HudComponents.h"
#include "Grubs/Hud/HudMan.h"

GRUBS_IMPLEMENT_TASK_CLASS(MoleTossGadget, TossGadget, XEntityClass, &CLSID_MoleTossGadget);

// ---- Life cycle -----------------------------------------------------------------------------------

void MoleTossGadget::Reset()
{
    TossModeGadget::Reset();
    ShowArrow(false);
}

void MoleTossGadget::GetAnims(GadgetAnims& out)
{
    BaseGadget::GetAnims(out);
    const bool bLeapUp = GetMode();
    // Emptied first, so the base's names do not linger when a tweak gives no value.
    out.m_Draw = "";
    out.m_Hold = "";
    ReadTweak(bLeapUp ? "UpMoleDrawAnim" : "DownMoleDrawAnim", out.m_Draw);
    ReadTweak(bLeapUp ? "UpMoleHoldAnim" : "DownMoleHoldAnim", out.m_Hold);
}

// ---- The toss -------------------------------------------------------------------------------------

void MoleTossGadget::BeginToss()
{
    ShowArrow(false);
    MarkUseStarted();
    SetState(kTossing);
}

void MoleTossGadget::UpdateReady(GadgetUpdateRecord& record)
{
    if (UISettings* pSettings = UISettings::GetInstance()) pSettings->SetStrikeValue(static_cast<uint32_t>(record.m_Facing));
    ShowArrow(!record.m_bFalling && !record.m_bJumping && !record.m_bWalking && record.m_bMayMove && record.m_bTouching);
    if (HudMan* pHud = FindHud()) pHud->SetGeneralArrowOffset(kArrowOffsetX, kArrowOffsetY);
    if (TakeModeRelease()) {
        ClearLookOnHolder();
        ToggleMode();
    }
    TossGadget::UpdateReady(record);
}

void MoleTossGadget::UpdateCompleting(GadgetUpdateRecord& /*record*/)
{
    AdvanceState();
    Complete();
    ShowGadgetIcon(false);
    ShowArrow(false);
}

void MoleTossGadget::ToggleMode()
{
    // Stored before the flip, so the settings get the mode being left: from digging down they
    // receive 0, then the mode becomes 1 with the turned arrow and the leap-up caption.
    if (UISettings* pSettings = UISettings::GetInstance()) pSettings->SetModeB(GetMode() ? 1 : 0);
    SetMode(!GetMode());
    if (HudMan* pHud = FindHud()) {
        pHud->SetGeneralArrowAngle(GetMode() ? kArrowLeapUpAngle : 0.0f);
        pHud->QueueCommentary(GetMode() ? kCaptionLeapUp : kCaptionDigDown, true, false);
    }
}

void MoleTossGadget::ShowArrow(bool bOn)
{
    if (HudMan* pHud = FindHud()) pHud->ShowComponent(kHudComponent_GeneralArrow, bOn, false);
}
