/*
 * Bounces an arrow above the current creature and slides it between a shown and a hidden offset.
 * Show and Hide only set the slide going and, for a new team, pick the colour number;
 * GraphicalUpdate steps the slide and the bounce, then writes position, visibility and colour to
 * the mesh. The bounce is counted in updates, not in clock time.
 */
#include "Grubs/Hud/HudGrubArrow.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Hud/HudGrubPositions.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Hud/HudRender.h"
#include "Grubs/Match/TeamColours.h"

#include "XBase/QelAssert.h"

void HudGrubArrow::Initialise()
{
    m_pColour = nullptr;
    m_pArrow = nullptr;
    if (HudRender::MakeMesh("GrubSelectArrow", HudRender::kHudPass, m_pArrow)) {
        m_pArrow->SetVisible(true);
        if (XFAILED(m_pArrow->PlayAnim("go", 1.0f, true, nullptr))) QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(hRes)");
        m_pColour = HudRender::FindParameter(m_pArrow, "TeamColour", "TeamcolourNum");
    }
    m_Slide = {30, 0, 0};
}

void HudGrubArrow::Shutdown()
{
    m_pColour = nullptr;
    m_pArrow = nullptr;
}

void HudGrubArrow::LoadSettings(const QelScript::Datum& settings)
{
    HudRender::ReadSetting(settings, "GrubArrowShow", m_ShownOffset);
    HudRender::ReadSetting(settings, "GrubArrowHide", m_HiddenOffset);
    // Only the frame count is replaced, so the slide keeps its current position and target.
    HudRender::ReadSetting(settings, "GrubArrowSlideFrames", m_Slide.m_Frames);
    HudRender::ReadSetting(settings, "GrubArrowSize", m_Size);
    HudRender::ReadSetting(settings, "GrubArrowBounce", m_fBounce);
    if (m_pArrow) m_pArrow->SetScale(m_Size.x, m_Size.y, 1.0f);
}

void HudGrubArrow::Show(int32_t nPerFrame)
{
    m_Slide.SlideIn(nPerFrame);
    const int32_t nTeam = HudRender::CurrentTeam();
    // Repeated calls for the same team while the arrow is out stop here, leaving colour and
    // gravity as they are.
    if (nTeam == m_nAppliedTeam && m_Slide.m_Position != 0) return;
    m_nAppliedTeam = nTeam;
    if (nTeam >= 0) m_nColourNumber = static_cast<int32_t>(TeamColours::GetTeamNumber(HudRender::TeamColourIndex(nTeam)));
    m_fGravity = kStartGravity;
}

void HudGrubArrow::Hide(int32_t nPerFrame)
{
    m_Slide.SlideOut(nPerFrame);
}

void HudGrubArrow::GraphicalUpdate(uint32_t /*uClock*/)
{
    // Stepped before the creature check, so the slide moves on even while there is no creature to
    // point at.
    m_Slide.Step();
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const uint32_t uGrub = pTurn ? pTurn->GetCurrentGrub() : ~0u;
    if (uGrub >= HudGrubPositions::kMaxGrubs) {
        if (m_pArrow) m_pArrow->SetVisible(false);
        return;
    }
    // Gravity grows with each update and falls back to its start value past the maximum, so
    // successive bounces differ in height.
    m_fGravity += kGravityGrowth;
    if (m_fGravity > kMaxGravity) m_fGravity = kStartGravity;
    m_fSpeed -= m_fGravity;
    m_fHeight += m_fSpeed;
    // Landing sets the speed afresh, so no energy is lost. With m_fBounce 2 and gravity held at
    // 0.5, the heights after a landing run 1.5, 2.5, 3, 3, 2.5, 1.5, 0, and the next update lands
    // again.
    if (m_fHeight < 0.0f) {
        m_fHeight = 0.0f;
        m_fSpeed = m_fBounce;
    }
    const XVector2f offset = m_Slide.Interpolate(m_ShownOffset, m_HiddenOffset);
    const HudMan* pHud = HudMan::GetInstance();
    const float fBase = pHud ? pHud->GetArrowBaseHeight() : 0.0f;
    // Only x comes from the creature; the height starts from the HUD manager's base, or 0 without
    // a manager.
    const XVector2f position = {m_Positions.GetPosition(uGrub).x + offset.x, fBase + offset.y + m_fHeight};
    if (!m_pArrow || !QelFinite(position)) return;
    m_pArrow->SetPosition(position.x, position.y, kDepth);
    // Hidden only once the slide is fully back at 0, so the way out remains visible.
    m_pArrow->SetVisible(m_Slide.m_Position != 0);
    HudRender::SetParameter(m_pColour, static_cast<float>(m_nColourNumber));
}
