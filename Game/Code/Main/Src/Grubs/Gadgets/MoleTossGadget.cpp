#include "Grubs/Gadgets/MoleTossGadget.h"

#include "Grubs/Flow/UISettings.h"
#include "Grubs/Hud/HudComponents.h"
#include "Grubs/Hud/HudMan.h"

GRUBS_IMPLEMENT_TASK_CLASS(MoleTossGadget, TossGadget, XEntityClass, &CLSID_MoleTossGadget);

// ---- Life cycle -----------------------------------------------------------------------------------

void MoleTossGadget::Start()
{
    LiveLevel::Start();
    m_live.m_Input.Reset();
    m_live.m_InputNodeId = GetLive().m_InputNodeId;
    m_InputLink.Register(m_live.m_InputNodeId, &GadgetOwnInputHandler<MoleTossGadget>, reinterpret_cast<uintptr_t>(this));
}

void MoleTossGadget::Reset()
{
    LiveLevel::Reset();
    ShowArrow(false);
    m_InputLink.Unlink();
}

void MoleTossGadget::LoadTweaks(int32_t nEquipId, const QelScript::Datum* pEquipData, int32_t nTeamIndex,
                                int32_t nCreatureIndex, const AvatarHandle& holder, TrackableHandle holderTracking,
                                uint32_t uHolderStoryId)
{
    LiveLevel::LoadTweaks(nEquipId, pEquipData, nTeamIndex, nCreatureIndex, holder, holderTracking, uHolderStoryId);
    LoadTossModePosers(pEquipData, m_live);
}

uint32_t MoleTossGadget::GetPoserHash() const
{
    return GetMode() ? m_live.m_PoserHashMode1 : m_live.m_PoserHashMode0;
}

void MoleTossGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    m_InputLink.Link();
    m_live.m_Input.SetMaskBit(0, true);
    ToggleMode();
}

void MoleTossGadget::GetAnims(GadgetAnims& out)
{
    BaseGadget::GetAnims(out);
    const bool bLeapUp = GetMode();
    out.m_Draw = "";
    out.m_Hold = "";
    ReadTweak(bLeapUp ? "UpMoleDrawAnim" : "DownMoleDrawAnim", out.m_Draw);
    ReadTweak(bLeapUp ? "UpMoleHoldAnim" : "DownMoleHoldAnim", out.m_Hold);
}

void MoleTossGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

void MoleTossGadget::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    if (IsSoundTossModeRun(m_live)) return;
    m_live.m_PoserHashMode1 = 0;
    m_live.m_PoserHashMode0 = 0;
    Reset();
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
    if (CanToss() && IsTossModeReleased(m_live)) {
        m_live.m_Input.ClearStateBits(0, kLatch_ReleasedEither);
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
