/*
 * Slides the wind panel in and out and feeds its material parameters. Each update steps the slide,
 * reads the turn's wind into a displayed value, and copies that to the material only while the
 * slide's position is 0. Strength and arrow are written when the displayed wind differs from the
 * applied one, the team colour on each hidden frame with a current team, and the time of day
 * whether hidden or not.
 */
#include "Grubs/Hud/HudWind.h"

#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Hud/HudRender.h"
#include "Grubs/Match/TeamColours.h"

#include <cmath>

namespace {

constexpr const char* kMaterial = "WindDirection";

}  // namespace

void HudWind::Initialise()
{
    m_uTextAlpha = 255;
    m_uIndicatorAlpha = 255;
    m_Slide = {30, 0, 0};
    // Both values start equal, so nothing is written to the strength and arrow until a turn has
    // supplied a wind.
    m_fAppliedWind = kNoWind;
    m_fDisplayedWind = kNoWind;
    m_fTiltTop = 0.0f;
    m_fTiltBottom = 0.0f;
    m_pPanel = nullptr;
    if (!HudRender::MakeMesh("WindDirectionPanel", HudRender::kHudPass2, m_pPanel,
                             "((HRESULT)(hRes) >= 0) && \"Failed to mesh instance\""))
        return;
    m_pPanel->SetPosition(0.0f, 0.0f, 0.0f);
    m_pPanel->SetRotation(0.0f, 0.0f, m_fTiltTop);
    m_pPanel->SetScale(kScale, kScale, kScale);
    m_pStrength = HudRender::FindParameter(m_pPanel, kMaterial, "WindstrengthNum");
    m_pTeamColour = HudRender::FindParameter(m_pPanel, kMaterial, "TeamcolourNum");
    m_pArrowFlip = HudRender::FindParameter(m_pPanel, kMaterial, "ArrowflipNum");
    m_pDaytime = HudRender::FindParameter(m_pPanel, kMaterial, "DaytimeNum");
}

void HudWind::Shutdown()
{
    m_pStrength = nullptr;
    m_pTeamColour = nullptr;
    m_pArrowFlip = nullptr;
    m_pDaytime = nullptr;
    m_pPanel = nullptr;
}

void HudWind::LoadSettings(const QelScript::Datum& settings)
{
    // The panel's corner is the HUD's lower left, the origin.
    HudRender::ReadSetting(settings, "WindShowOffset", m_ShownPosition);
    HudRender::ReadSetting(settings, "WindHideOffset", m_HiddenPosition);
    HudRender::ReadSetting(settings, "WindSlideFrames", m_Slide.m_Frames);
    HudRender::ReadAngleSetting(settings, "WindTiltTop", m_fTiltTop);
    HudRender::ReadAngleSetting(settings, "WindTiltBottom", m_fTiltBottom);
    HudRender::ReadSetting(settings, "WindTextAlpha", m_uTextAlpha);
    HudRender::ReadSetting(settings, "WindIndicatorAlpha", m_uIndicatorAlpha);
    if (!m_pPanel) return;
    // Stays hidden until the next GraphicalUpdate sets the visibility from the slide.
    m_pPanel->SetVisible(false);
    m_pPanel->SetRotation(0.0f, 0.0f, m_fTiltTop);
}

void HudWind::Show(int32_t nPerFrame)
{
    m_Slide.SlideIn(nPerFrame);
}

void HudWind::Hide(int32_t nPerFrame)
{
    m_Slide.SlideOut(nPerFrame);
}

void HudWind::GraphicalUpdate(uint32_t /*uClock*/)
{
    m_Slide.Step();
    const bool bHidden = m_Slide.m_Position == 0;
    if (m_pPanel) m_pPanel->SetVisible(!bHidden);
    const XVector2f at = m_Slide.Interpolate(m_ShownPosition, m_HiddenPosition);
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // While the target is 0 and the panel is still on its way out, the displayed wind is held;
    // once hidden it follows the turn again.
    if (pTurn && (m_Slide.m_Target != 0 || bHidden)) m_fDisplayedWind = pTurn->GetWind();
    if (bHidden && m_fDisplayedWind != m_fAppliedWind) {
        // Not a number has no bars and no direction; it is applied once like any other value.
        const float fBars = std::fabs(4.0f * m_fDisplayedWind);
        // A wind of -0.6 gives 2.4, so 2 bars and a flipped arrow. The limit also sends infinity
        // to 0 bars.
        HudRender::SetParameter(m_pStrength, fBars < 1.0e9f ? std::trunc(fBars) : 0.0f);
        HudRender::SetParameter(m_pArrowFlip, m_fDisplayedWind < 0.0f ? 1.0f : 0.0f);
        m_fAppliedWind = m_fDisplayedWind;
    }
    if (m_pPanel) m_pPanel->SetPosition(at.x, at.y, 0.0f);
    const int32_t nTeam = HudRender::CurrentTeam();
    if (bHidden && nTeam >= 0) {
        const float fRow = m_fDisplayedWind < 0.0f ? 0.0f : m_fDisplayedWind > 0.0f ? 4.0f : 8.0f;
        // Depends on the sign taken above: team number 2 gives 2 for a wind to the left, 6 to the
        // right and 10 for none. It is written even when the wind is unchanged, since the team may
        // have changed.
        HudRender::SetParameter(m_pTeamColour,
                                static_cast<float>(TeamColours::GetTeamNumber(HudRender::TeamColourIndex(nTeam))) + fRow);
    }
    // A time of 0.25 gives 1, 0.5 gives 0.75 and 0 gives 1.25, so the result is not confined to 0
    // to 1.
    if (const BaseRoundStats* pRound = BaseRoundStats::GetInstance())
        HudRender::SetParameter(m_pDaytime, 1.0f - (pRound->GetTimeOfDay() - 0.25f));
}
