/*
 * Holds a looping arrow mesh over one chosen creature. Show and Hide only steer the slide and the
 * colour; GraphicalUpdate steps the slide, blends the two offsets by it and adds the result to the
 * creature's HUD position. The mesh may be missing after Initialise, so each direct use of it
 * tests the pointer first.
 */
#include "Grubs/Hud/HudGrubSelect.h"

#include "Grubs/Hud/HudGrubPositions.h"
#include "Grubs/Hud/HudRender.h"
#include "Grubs/Match/TeamColours.h"

#include "XBase/QelAssert.h"

void HudGrubSelect::Initialise()
{
    m_pColour = nullptr;
    m_pArrow = nullptr;
    if (HudRender::MakeMesh("GrubSelectRotatingArrow", HudRender::kHudPass, m_pArrow)) {
        m_pArrow->SetVisible(true);
        // The arrow turns for as long as it is up.
        if (XFAILED(m_pArrow->PlayAnim("Go2", 1.0f, true, nullptr))) QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
        m_pColour = HudRender::FindParameter(m_pArrow, "TeamColour1", "TeamcolourNum");
    }
    m_bActive = true;
    m_Slide = {30, 0, 0};
}

void HudGrubSelect::Shutdown()
{
    m_pColour = nullptr;
    m_pArrow = nullptr;
}

void HudGrubSelect::LoadSettings(const QelScript::Datum& settings)
{
    HudRender::ReadSetting(settings, "GrubSelectShow", m_ShownOffset);
    HudRender::ReadSetting(settings, "GrubSelectHide", m_HiddenOffset);
    HudRender::ReadSetting(settings, "GrubSelectSlideFrames", m_Slide.m_Frames);
    HudRender::ReadSetting(settings, "GrubSelectSize", m_Size);
    HudRender::ReadSetting(settings, "GrubSelectYOffset", m_nYOffset);
    // The scale goes straight to the mesh, so settings have to arrive after Initialise has made
    // the arrow, or its size is not applied.
    if (m_pArrow) m_pArrow->SetScale(m_Size.x, m_Size.y, 1.0f);
}

void HudGrubSelect::Show(int32_t nPerFrame)
{
    m_Slide.SlideIn(nPerFrame);
    const int32_t nTeam = HudRender::CurrentTeam();
    // A Show repeated every frame writes the colour again only when the team has changed or the
    // slide stands at 0. With no current team, -1 is remembered and the colour parameter is left
    // alone.
    if (nTeam == m_nAppliedTeam && m_Slide.m_Position != 0) return;
    m_nAppliedTeam = nTeam;
    if (nTeam >= 0)
        HudRender::SetParameter(m_pColour, static_cast<float>(TeamColours::GetTeamNumber(HudRender::TeamColourIndex(nTeam))));
}

void HudGrubSelect::Hide(int32_t nPerFrame)
{
    m_Slide.SlideOut(nPerFrame);
}

void HudGrubSelect::SetSelectedGrub(int32_t nGrubIndex)
{
    if (nGrubIndex >= static_cast<int32_t>(HudGrubPositions::kMaxGrubs)) {
        QelAssertFailed(__FILE__, __LINE__, "GrubIndex < kMaxGrubsPerRound");
        return;
    }
    m_nSelectedGrub = nGrubIndex < 0 ? -1 : nGrubIndex;
}

void HudGrubSelect::GraphicalUpdate(uint32_t /*uClock*/)
{
    m_Slide.Step();
    if (m_nSelectedGrub < 0) {
        if (m_pArrow) m_pArrow->SetVisible(false);
        return;
    }
    const XVector2f offset = m_Slide.Interpolate(m_ShownOffset, m_HiddenOffset);
    const XVector2f grub = m_Positions.GetPosition(static_cast<uint32_t>(m_nSelectedGrub));
    const XVector2f position = {grub.x + offset.x, grub.y + offset.y + static_cast<float>(m_nYOffset)};
    // The slide has already stepped by now, so it runs on even while the arrow is inactive. A
    // position that is not finite never reaches the mesh.
    if (!m_bActive || !m_pArrow || !QelFinite(position)) return;
    m_pArrow->SetPosition(position.x, position.y, 0.0f);
    m_pArrow->SetVisible(m_Slide.m_Position != 0);
}
