/*
 * Runs the fuse-time pop-up from two slides that must both be away from 0. Show and Hide drive
 * m_SlideA, while Start and the display counter drive m_SlideB. Start sets the text, counter and
 * pulse but leaves m_bActive alone, so Show has to be called as well before GraphicalUpdate does
 * anything. Each update then steps the slides, takes the lower fraction for fade and drop, and
 * places text and plate beside the current creature.
 */
#include "Grubs/Hud/HudFuseTime.h"

#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubTracker.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Hud/HudGrubPositions.h"
#include "Grubs/Hud/HudMetrics.h"
#include "Grubs/Hud/HudRender.h"
#include "Grubs/Match/TeamColours.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void HudFuseTime::Initialise()
{
    m_pPlate = nullptr;
    m_pText = nullptr;
    if (HudRender::MakeMesh("HUD_GrubNamePlate", HudRender::kHudPass, m_pPlate, "XSUCCEEDED(hRes)"))
        m_pPlate->SetVisible(false);
    if (HudRender::MakeText(HudRender::kFont, HudRender::kHudPass, m_pText)) {
        m_pText->SetShadow(true);
        m_pText->SetColour({255, 255, 255, 255});
        m_pText->SetActive(false);
    }
    m_bActive = false;
}

void HudFuseTime::Shutdown()
{
    m_pText = nullptr;
    m_pPlate = nullptr;
}

void HudFuseTime::LoadSettings(const QelScript::Datum& settings)
{
    HudRender::ReadSetting(settings, "FuseTimeOffset", m_Offset);
    HudRender::ReadSetting(settings, "FuseTimeSize", m_fSize);
    HudRender::ReadSetting(settings, "FuseTimerPulseSize", m_fPulseSize);
    HudRender::ReadSetting(settings, "FuseTimerPulseLength", m_nPulseLength);
    HudRender::ReadSetting(settings, "FuseTimerAnimDistance", m_fAnimDistance);
    // The pulse length sets how many frames both slides take; the pulser gets its own length in
    // Start. The slides hold it as a byte, so the setting must lie within 0 to 255. Resetting both
    // to 0 also ends a pop-up in progress.
    const auto uFrames = static_cast<uint8_t>(m_nPulseLength);
    m_SlideA = {uFrames, 0, 0};
    m_SlideB = {uFrames, 0, 0};
    HudRender::PoseClip(m_pPlate, "Width", 0.05f);
    HudRender::PoseClip(m_pPlate, "Height", 0.07f);
}

void HudFuseTime::Show(int32_t nPerFrame)
{
    m_bActive = true;
    m_SlideA.SlideIn(nPerFrame);
}

void HudFuseTime::Hide(int32_t nPerFrame)
{
    m_SlideA.SlideOut(nPerFrame);
}

void HudFuseTime::Start(uint32_t uFuseMs)
{
    m_nDisplayCounter = kDisplayFrames;
    // Only the target changes, so a restart during the fade climbs back from the position reached
    // instead of jumping.
    m_SlideB.m_Target = m_SlideB.m_Frames;
    if (m_pText) {
        char szText[16];
        // Whole seconds, rounded down: 3999 ms shows "3" and 999 ms shows "0".
        std::snprintf(szText, sizeof szText, "%u", uFuseMs / 1000u);
        m_pText->SetText(szText);
    }
    m_Pulser.Start(4, HudPulser::kPulse_Once, 0.0f);
}

int32_t HudFuseTime::FacingOf(int32_t nGrubFacing)
{
    switch (nGrubFacing) {
    case 0: return kFacing_Left;
    case 1: return kFacing_Right;
    default: return kFacing_None;
    }
}

int32_t HudFuseTime::CurrentFacing()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const GrubTracker* pTracker = GrubTracker::GetInstance();
    if (!pTurn || !pTracker) return kFacing_None;
    const uint32_t uGrub = pTurn->GetCurrentGrub();
    // The index is checked as unsigned before the cast, so GetGrub gets neither a negative index
    // nor one past the count.
    if (uGrub >= pTracker->GetCount()) return kFacing_None;
    const Grub* pGrub = pTracker->GetGrub(static_cast<int32_t>(uGrub));
    return pGrub ? FacingOf(pGrub->GetFacing()) : kFacing_None;
}

XVector2f HudFuseTime::KeepInside(const XVector2f& point, float fWidth, float fHeight)
{
    const float fHalfX = fWidth * 0.5f - kEdgeInset;
    const float fHalfY = fHeight * 0.5f - kEdgeInset;
    // A HUD of 50 units or less in either direction has no inset rectangle, so its centre is
    // returned.
    if (fHalfX <= 0.0f || fHalfY <= 0.0f) return {fWidth * 0.5f, fHeight * 0.5f};
    const XVector2f d = {point.x - fWidth * 0.5f, point.y - fHeight * 0.5f};
    float t = 1.0f;
    if (std::fabs(d.x) > fHalfX) t = std::min(t, fHalfX / std::fabs(d.x));
    if (std::fabs(d.y) > fHalfY) t = std::min(t, fHalfY / std::fabs(d.y));
    return {fWidth * 0.5f + d.x * t, fHeight * 0.5f + d.y * t};
}

void HudFuseTime::HideInstances()
{
    if (m_pText) m_pText->SetActive(false);
    if (m_pPlate) m_pPlate->SetVisible(false);
}

void HudFuseTime::GraphicalUpdate(uint32_t /*uClock*/)
{
    if (!m_bActive) return;
    m_Pulser.Update();
    const float s = m_Pulser.Value() * m_fPulseSize + m_fSize;
    m_SlideA.Step();
    m_SlideB.Step();
    // Tested after the steps, so that a slide starting at 0 can leave it first. Show without Start
    // ends here, because m_SlideB still has target 0.
    if (m_SlideA.m_Position == 0 || m_SlideB.m_Position == 0) {
        m_bActive = false;
        HideInstances();
        return;
    }
    // The first test keeps a spent counter at 0. The update that takes it from 1 to 0 only sets
    // the target; the fade starts with the next Step.
    if (m_nDisplayCounter >= 1 && --m_nDisplayCounter == 0) m_SlideB.m_Target = 0;
    const float a = std::min(m_SlideA.Fraction(), m_SlideB.Fraction());
    const auto uAlpha = static_cast<uint8_t>(a * 255.0f);
    if (const int32_t nTeam = HudRender::CurrentTeam(); nTeam >= 0 && m_pText) {
        const uint32_t uIndex = HudRender::TeamColourIndex(nTeam);
        XColor4ub top = HudRender::ColourBytes(TeamColours::GetDarkColour(uIndex));
        XColor4ub bottom = HudRender::ColourBytes(TeamColours::GetLightColour(uIndex));
        top.a = uAlpha;
        bottom.a = uAlpha;
        m_pText->SetColours(top, bottom);
    }
    if (m_pText) {
        m_pText->SetActive(true);
        if (m_pText->HasShadow()) m_pText->SetShadowColour({0, 0, 0, uAlpha});
    }
    if (m_pPlate) m_pPlate->SetVisible(true);
    const auto isLeaving = [](const HudSlide& slide) { return slide.m_Target == 0 && slide.m_Position != 0; };
    if (!isLeaving(m_SlideA) && !isLeaving(m_SlideB)) m_nFacing = CurrentFacing();

    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const uint32_t uGrub = pTurn ? pTurn->GetCurrentGrub() : ~0u;
    // Without a valid creature, slot 0 is read just to keep the lookup in range.
    const XVector2f c = m_Positions.GetPosition(uGrub < HudGrubPositions::kMaxGrubs ? uGrub : 0);
    const XVector2f u = m_Positions.GetUnitSize();
    float x = 0.0f;
    switch (m_nFacing) {
    case kFacing_Right: x = c.x + m_Offset.x * u.x; break;
    case kFacing_Left: x = c.x - m_Offset.x * u.x; break;
    // Hidden for this frame only: m_bActive stays set and the slides and counter run on, so a
    // later facing brings the pop-up back.
    case kFacing_None: HideInstances(); return;
    default:
        QelAssertFailed(__FILE__, __LINE__, "false && \"unhandled grub facing in  HudFuseTime::LogicUpdate(). Non-fatal error\"");
        HideInstances();
        return;
    }
    XVector2f at = {x, c.y + m_Offset.y * u.y};
    if (const HudMetrics hud = GetAppHudMetrics(); hud.HasSize()) at = KeepInside(at, hud.fWidth, hud.fHeight);
    // Added after KeepInside, so the drop may enter the edge inset. At a fraction of 0.5 it is
    // half of m_fAnimDistance.
    at.y += (1.0f - a) * m_fAnimDistance;
    if (!QelFinite(at)) return;
    HudRender::PlaceText(m_pText, {at.x, at.y, 0.0f}, {s, s, 0.0f});
    if (m_pPlate) m_pPlate->SetPosition(at.x, at.y, 0.0f);
}
