#include "Grubs/Gadgets/GrubCharmTossGadget.h"

#include "Grubs/Flow/UISettings.h"
#include "Grubs/Hud/HudMan.h"

GRUBS_IMPLEMENT_TASK_CLASS(GrubCharmTossGadget, TossGadget, XEntityClass, &CLSID_GrubCharmTossGadget);

// ---- Life cycle -----------------------------------------------------------------------------------

void GrubCharmTossGadget::Start()
{
    LiveLevel::Start();
    m_live.m_Input.Reset();
    m_live.m_InputNodeId = GetLive().m_InputNodeId;
    m_InputLink.Register(m_live.m_InputNodeId, &GadgetOwnInputHandler<GrubCharmTossGadget>, reinterpret_cast<uintptr_t>(this));
}

void GrubCharmTossGadget::Reset()
{
    LiveLevel::Reset();
    m_InputLink.Unlink();
}

void GrubCharmTossGadget::LoadTweaks(int32_t nEquipId, const QelScript::Datum* pEquipData, int32_t nTeamIndex,
                                  int32_t nCreatureIndex, const AvatarHandle& holder, TrackableHandle holderTracking,
                                  uint32_t uHolderStoryId)
{
    LiveLevel::LoadTweaks(nEquipId, pEquipData, nTeamIndex, nCreatureIndex, holder, holderTracking, uHolderStoryId);
    LoadTossModePosers(pEquipData, m_live);
}

uint32_t GrubCharmTossGadget::GetPoserHash() const
{
    return GetMode() ? m_live.m_PoserHashMode1 : m_live.m_PoserHashMode0;
}

void GrubCharmTossGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    m_InputLink.Link();
    m_live.m_Input.SetMaskBit(0, true);
    ToggleMode();
}

void GrubCharmTossGadget::GetShaderParams(GadgetShaderParams& out)
{
    ReadTweak("ShaderName", out.m_Shader);
    ReadTweak("ParameterName", out.m_Parameter);
    uint8_t rgba[4] = {0, 0, 0, 0};
    // The keys are the magnet's, spelt as the item's tuning spells them.
    ReadTweak(GetMode() ? "AttractMagnetColour" : "RepellMagnetColour", rgba);
    for (uint32_t i = 0; i < 4; ++i) out.m_afColour[i] = static_cast<float>(rgba[i]) / 255.0f;
}

void GrubCharmTossGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

void GrubCharmTossGadget::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    if (IsSoundTossModeRun(m_live)) return;
    m_live.m_PoserHashMode1 = 0;
    m_live.m_PoserHashMode0 = 0;
    Reset();
}

// ---- The toss -------------------------------------------------------------------------------------

void GrubCharmTossGadget::BeginToss()
{
    MarkUseStarted();
    SetState(kTossing);
}

void GrubCharmTossGadget::UpdateReady(GadgetUpdateRecord& record)
{
    TossGadget::UpdateReady(record);
    if (!CanToss() || !IsTossModeReleased(m_live)) return;
    m_live.m_Input.ClearStateBits(0, kLatch_ReleasedEither);
    MarkActed();
    if (!HasFlag(kFlag_Chained) && !record.m_bWalking) ClearLookOnHolder();
    ToggleMode();
}

void GrubCharmTossGadget::ToggleMode()
{
    // The creature's mode bytes (all 1 at first) keep the mode before the switch.
    if (UISettings* pSettings = UISettings::GetInstance()) pSettings->SetModeA(GetMode() ? 1 : 0);
    SetMode(!GetMode());
    if (HudMan* pHud = FindHud()) {
        pHud->SetGadgetIconSecondary(static_cast<uint8_t>(GetMode() ? kUnluckyIcon : 0));
        pHud->QueueCommentary(GetMode() ? kCaptionUnlucky : kCaptionLucky, true, false);
    }
}
