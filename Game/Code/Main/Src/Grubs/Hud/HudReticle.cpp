/*
 * Draws the target from two inputs that arrive separately: Show and Hide drive the slide, and
 * SetAim stores the aim. GraphicalUpdate joins them, turning the slide's position into one eased
 * fraction that sets distance, spin and size together, so all three finish at the same moment.
 * LoadSettings has to come after Initialise, which puts length, scale and slide back to their
 * defaults.
 */
#include "Grubs/Hud/HudReticle.h"

#include "Grubs/Hud/HudRender.h"
#include "Grubs/Match/TeamColours.h"

#include "XBase/QelAssert.h"

#include <cmath>

void HudReticle::Initialise()
{
    m_fScale = 1.0f;
    m_fLength = 69.0f;
    // Both pointers are cleared first, so if no mesh is made the later calls find null and skip
    // the drawing.
    m_pColour = nullptr;
    m_pReticle = nullptr;
    if (HudRender::MakeMesh("AimingTarget", HudRender::kHudPass2, m_pReticle)) {
        m_pReticle->SetVisible(true);
        m_pReticle->SetPosition(0.0f, 0.0f, 0.0f);
        m_pReticle->SetRotation(0.0f, 0.0f, 0.0f);
        m_pReticle->SetScale(1.0f, 1.0f, 1.0f);
        m_pColour = HudRender::FindParameter(m_pReticle, "TeamColour5", "TeamcolourNum");
    }
    m_Slide = {5, 0, 0};
}

void HudReticle::Shutdown()
{
    m_pColour = nullptr;
    m_pReticle = nullptr;
}

uint8_t HudReticle::FramesOf(float fSeconds)
{
    // In double: 0.099 s is 2.99999 frames, which a float product would round up to 3.
    const double fFrames = static_cast<double>(fSeconds) * static_cast<double>(kFramesPerSecond);
    // The range is tested before the cast, since converting a double that does not fit a byte is
    // undefined. Half a second is 15.15 frames and gives 15; not a number fails both tests and
    // ends as 1.
    if (fFrames >= 1.0 && fFrames < 256.0) return static_cast<uint8_t>(fFrames);
    QelAssertFailed(__FILE__, __LINE__, "ReticleAnimTime * 30.30303 >= 1 && ReticleAnimTime * 30.30303 < 256");
    return fFrames >= 256.0 ? 255 : 1;
}

void HudReticle::LoadSettings(const QelScript::Datum& settings)
{
    HudRender::ReadSetting(settings, "ReticleScale", m_fScale);
    HudRender::ReadSetting(settings, "ReticleLength", m_fLength);
    float fSeconds = static_cast<float>(m_Slide.Frames()) / kFramesPerSecond;
    HudRender::ReadSetting(settings, "ReticleAnimTime", fSeconds);
    m_Slide.SetFrames(FramesOf(fSeconds));
    // Set after the length is read, because GraphicalUpdate divides the interpolated x by that
    // length to get its fraction.
    m_ShownOffset = {m_fLength, 0.0f};
    m_HiddenOffset = {0.0f, 0.0f};
}

void HudReticle::Show(int32_t nPerFrame)
{
    m_Slide.SlideIn(nPerFrame);
    if (m_pReticle) m_pReticle->SetVisible(true);
}

void HudReticle::Hide(int32_t /*nPerFrame*/)
{
    m_Slide.m_Target = 0;
    m_Slide.m_Position = 0;
    if (m_pReticle) m_pReticle->SetVisible(false);
}

void HudReticle::SetAim(const XVector3f& point, const XVector3f& direction)
{
    m_AimPoint = point;
    m_AimDirection = direction;
}

void HudReticle::GraphicalUpdate(uint32_t /*uClock*/)
{
    // The slide steps before the mesh is checked, so it keeps its timing without one. With a
    // length of 0 the division below is impossible, and the fraction comes from the slide
    // directly: halfway gives 1 - 0.5 x 0.5 = 0.75.
    m_Slide.Step();
    if (m_Slide.m_Position == 0 || !m_pReticle) return;
    // The eased fraction of the fly-out: the shown offset's share of the way out.
    const float f = m_fLength != 0.0f ? m_Slide.Interpolate(m_ShownOffset, m_HiddenOffset).x / m_fLength
                                      : 1.0f - (1.0f - m_Slide.Fraction()) * (1.0f - m_Slide.Fraction());
    XVector2f screen{};
    // Without a finite aim or a projected point the mesh keeps its last placement, though the
    // slide has already moved on.
    if (!QelFinite(m_AimPoint) || !QelFinite(m_AimDirection) ||
        !HudRender::ProjectToHud({m_AimPoint.x, m_AimPoint.y, 0.0f}, screen))
        return;
    // At f = 0.75 and length 69 the target stands 51.75 units out, with a quarter turn still to go
    // and at three quarters of its scale.
    const float d = m_fLength * f;
    m_pReticle->SetPosition(screen.x + m_AimDirection.x * d, screen.y + m_AimDirection.y * d, 0.0f);
    m_pReticle->SetVisible(true);
    // The extra turn shrinks to 0 as f reaches 1, leaving the mesh lined up with the aim.
    m_pReticle->SetRotation(0.0f, 0.0f, -(std::atan2(m_AimDirection.y, m_AimDirection.x) + (1.0f - f) * 6.2831855f));
    m_pReticle->SetScale(m_fScale * f, m_fScale * f, 1.0f);
    // With no current team the material keeps the colour it was last given.
    const int32_t nTeam = HudRender::CurrentTeam();
    if (nTeam >= 0)
        HudRender::SetParameter(m_pColour, static_cast<float>(TeamColours::GetTeamNumber(HudRender::TeamColourIndex(nTeam))));
}
