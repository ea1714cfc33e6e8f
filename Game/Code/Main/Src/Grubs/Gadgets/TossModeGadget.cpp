/*
 * Adds a two-way mode to a toss. TossModeGadget keeps the handler for the switch input linked from
 * ReleaseControls to Reset, and picks the pose hash by the current mode. ColourModeTossGadget
 * polls the release latch in its ready step and turns each consumed release into one ToggleMode,
 * which updates the UI settings, the mode and then the HUD.
 */
#include "Grubs/Gadgets/TossModeGadget.h"

#include "Grubs/Flow/UISettings.h"
#include "Grubs/Hud/HudMan.h"

// ---- The two-mode kinds ---------------------------------------------------------------------------

void TossModeGadget::Start()
{
    LiveLevel::Start();
    m_live.m_Input.Reset();
    // The run carries its own copy of the node id, and the handler below is registered under that
    // copy.
    m_live.m_InputNodeId = GetLive().m_InputNodeId;
    m_InputLink.Register(m_live.m_InputNodeId, &GadgetOwnInputHandler<TossModeGadget>, reinterpret_cast<uintptr_t>(this));
}

void TossModeGadget::Reset()
{
    LiveLevel::Reset();
    m_InputLink.Unlink();
}

void TossModeGadget::LoadTweaks(int32_t nEquipId, const QelScript::Datum* pEquipData, int32_t nTeamIndex,
                                int32_t nCreatureIndex, const AvatarHandle& holder, TrackableHandle holderTracking,
                                uint32_t uHolderStoryId)
{
    LiveLevel::LoadTweaks(nEquipId, pEquipData, nTeamIndex, nCreatureIndex, holder, holderTracking, uHolderStoryId);
    LoadTossModePosers(pEquipData, m_live);
}

uint32_t TossModeGadget::GetPoserHash() const
{
    return GetMode() ? m_live.m_PoserHashMode1 : m_live.m_PoserHashMode0;
}

void TossModeGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    m_InputLink.Link();
    m_live.m_Input.SetMaskBit(0, true);
    // The toss's own release leaves mode 1, so this one switch lands in mode 0. It is virtual, so
    // a colour kind also records mode A as 1 and refreshes its caption here.
    ToggleMode();
}

void TossModeGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

void TossModeGadget::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    if (IsSoundTossModeRun(m_live)) return;
    // Both hashes are dropped before Reset, so GetPoserHash answers 0 in either mode and an
    // unknown hash is not looked up again.
    m_live.m_PoserHashMode1 = 0;
    m_live.m_PoserHashMode0 = 0;
    Reset();
}

bool TossModeGadget::TakeModeRelease()
{
    // While no toss may be made the latch is left standing, not consumed here.
    if (!CanToss() || !IsTossModeReleased(m_live)) return false;
    m_live.m_Input.ClearStateBits(0, kLatch_ReleasedEither);
    return true;
}

// ---- The magnet and the charm ---------------------------------------------------------------------

void ColourModeTossGadget::GetShaderParams(GadgetShaderParams& out)
{
    ReadTweak("ShaderName", out.m_Shader);
    ReadTweak("ParameterName", out.m_Parameter);
    uint8_t rgba[4] = {0, 0, 0, 0};
    ReadTweak(GetMode() ? "AttractMagnetColour" : "RepellMagnetColour", rgba);
    // Bytes become fractions of one: 255 gives 1.0 and 51 gives 0.2.
    for (uint32_t i = 0; i < 4; ++i) out.m_afColour[i] = static_cast<float>(rgba[i]) / 255.0f;
}

void ColourModeTossGadget::BeginToss()
{
    MarkUseStarted();
    SetState(kTossing);
}

void ColourModeTossGadget::UpdateReady(GadgetUpdateRecord& record)
{
    TossGadget::UpdateReady(record);
    if (!TakeModeRelease()) return;
    MarkActed();
    if (!HasFlag(kFlag_Chained) && !record.m_bWalking) ClearLookOnHolder();
    ToggleMode();
}

void ColourModeTossGadget::ToggleMode()
{
    // The creature's mode bytes (all 1 at first) keep the mode before the switch.
    if (UISettings* pSettings = UISettings::GetInstance()) pSettings->SetModeA(GetMode() ? 1 : 0);
    SetMode(!GetMode());
    if (HudMan* pHud = FindHud()) {
        // The mode has already changed here, so icon and caption show the new mode, while the UI
        // settings hold the old one.
        pHud->SetGadgetIconSecondary(static_cast<uint8_t>(GetMode() ? kMode1Icon : 0));
        pHud->QueueCommentary(GetMode() ? m_pszCaptionMode1 : m_pszCaptionMode0, true, false);
    }
}
