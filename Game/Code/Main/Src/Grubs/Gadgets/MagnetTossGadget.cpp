#include "Grubs/Gadgets/MagnetTossGadget.h"

#include "Grubs/Flow/UISettings.h"
#include "Grubs/Hud/HudMan.h"

GRUBS_IMPLEMENT_TASK_CLASS(MagnetTossGadget, TossGadget, XEntityClass, &CLSID_MagnetTossGadget);

// ---- Life cycle -----------------------------------------------------------------------------------

void MagnetTossGadget::Start()
{
    LiveLevel::Start();
    m_live.m_Input.Reset();
    m_live.m_InputNodeId = GetLive().m_InputNodeId;
    m_InputLink.Register(m_live.m_InputNodeId, &GadgetOwnInputHandler<MagnetTossGadget>, reinterpret_cast<uintptr_t>(this));
}

void MagnetTossGadget::Reset()
{
    LiveLevel::Reset();
    m_InputLink.Unlink();
}

void MagnetTossGadget::LoadTweaks(int32_t nEquipId, const QelScript::Datum* pEquipData, int32_t nTeamIndex,
                                  int32_t nCreatureIndex, const AvatarHandle& holder, TrackableHandle holderTracking,
                                  uint32_t uHolderStoryId)
{
    LiveLevel::LoadTweaks(nEquipId, pEquipData, nTeamIndex, nCreatureIndex, holder, holderTracking, uHolderStoryId);
    LoadTossModePosers(pEquipData, m_live);
}

uint32_t MagnetTossGadget::GetPoserHash() const
{
    return GetMode() ? m_live.m_PoserHashMode1 : m_live.m_PoserHashMode0;
}

void MagnetTossGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    m_InputLink.Link();
    m_live.m_Input.SetMaskBit(0, true);
    ToggleMode();
}

void MagnetTossGadget::GetShaderParams(GadgetShaderParams& out)
{
    ReadTweak("ShaderName", out.m_Shader);
    ReadTweak("ParameterName", out.m_Parameter);
    uint8_t rgba[4] = {0, 0, 0, 0};
    ReadTweak(GetMode() ? "AttractMagnetColour" : "RepellMagnetColour", rgba);
    for (uint32_t i = 0; i < 4; ++i) out.m_afColour[i] = static_cast<float>(rgba[i]) / 255.0f;
}

void MagnetTossGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

void MagnetTossGadget::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    if (IsSoundTossModeRun(m_live)) return;
    m_live.m_PoserHashMode1 = 0;
    m_live.m_PoserHashMode0 = 0;
    Reset();
}

// ---- The toss -------------------------------------------------------------------------------------

void MagnetTossGadget::BeginToss()
{
    MarkUseStarted();
    SetState(kTossing);
}

void MagnetTossGadget::UpdateReady(GadgetUpdateRecord& record)
{
    TossGadget::UpdateReady(record);
    if (!CanToss() || !IsTossModeReleased(m_live)) return;
    m_live.m_Input.ClearStateBits(0, kLatch_ReleasedEither);
    MarkActed();
    if (!HasFlag(kFlag_Chained) && !record.m_bWalking) ClearLookOnHolder();
    ToggleMode();
}

void MagnetTossGadget::ToggleMode()
{
    if (UISettings* pSettings = UISettings::GetInstance()) pSettings->SetModeA(GetMode() ? 1 : 0);
    SetMode(!GetMode());
    if (HudMan* pHud = FindHud()) {
        pHud->SetGadgetIconSecondary(static_cast<uint8_t>(GetMode() ? kAttractIcon : 0));
        pHud->QueueCommentary(GetMode() ? kCaptionAttract : kCaptionRepel, true, false);
    }
}
