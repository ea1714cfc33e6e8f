/*
 * Drives one animated mesh from two flags: m_bShown is what was asked for, m_bOnScreen is what the
 * animation has been told. Per-frame Show and Hide calls change only the first, and
 * GraphicalUpdate starts a clip when the two differ. Direct calls set both and pose the mesh
 * themselves, so no clip follows. After the "up" clip starts, a countdown decides when the mesh is
 * hidden.
 */
#include "Grubs/Hud/HudEfmvBars.h"

#include "Grubs/Hud/HudMetrics.h"
#include "Grubs/Hud/HudRender.h"

#include "XBase/QelAssert.h"

#include <cmath>

void HudEfmvBars::Initialise()
{
    m_pBars = nullptr;
    // -1 marks a clip that is missing; Play and the callers of PoseDown skip it.
    m_nDownClip = -1;
    m_nUpClip = -1;
    m_fUpSeconds = 0.0f;
    if (!HudRender::MakeMesh(kMesh, kPass, m_pBars, "((HRESULT)(hRes) >= 0) && \"Failed to create mesh instance\""))
        return;
    m_pBars->SetVisible(true);
    m_pBars->SetPosition(0.0f, 0.0f, 0.0f);
    m_pBars->SetRotation(0.0f, 0.0f, 0.0f);
    m_pBars->SetScale(1.0f, 1.0f, 1.0f);
    if (XFAILED(m_pBars->GetAnimIndex("down", &m_nDownClip))) {
        m_nDownClip = -1;
        QelAssertFailed(__FILE__, __LINE__, "((HRESULT)(hRes) >= 0)");
    }
    if (XFAILED(m_pBars->GetAnimIndex("up", &m_nUpClip))) {
        m_nUpClip = -1;
        QelAssertFailed(__FILE__, __LINE__, "((HRESULT)(hRes) >= 0)");
    } else {
        // Read once here; without the clip it stays 0, and a switch-off hides the bars without a
        // wait.
        m_fUpSeconds = m_pBars->GetAnimDuration(m_nUpClip);
    }
}

void HudEfmvBars::Shutdown()
{
    m_pBars = nullptr;
}

// The bars stand at the HUD's centre, in front, their frame one HUD height tall at scale 1.
void HudEfmvBars::LoadSettings(const QelScript::Datum& settings)
{
    HudRender::ReadSetting(settings, "EfmvBarScale", m_fScale);
    const HudMetrics hud = GetAppHudMetrics();
    // The scale setting is kept even if there is no mesh or HUD size; the size test also guards
    // the division by the width below.
    if (!m_pBars || !hud.HasSize()) return;
    m_pBars->SetPosition(hud.fWidth * 0.5f, hud.fHeight * 0.5f, 1.0f);
    // A HUD of 1280 by 720 with scale 1 puts the bars at (640, 360) with scale 0.5625.
    const float fScale = m_fScale * hud.fHeight / hud.fWidth;
    m_pBars->SetScale(fScale, fScale, fScale);
}

void HudEfmvBars::Show(int32_t nPerFrame)
{
    m_bShown = true;
    if (nPerFrame != 0) return;
    m_bOnScreen = true;
    SetBarsVisible(true);
    // The end of "down" is the closed pose, reached here without playing the clip.
    if (m_pBars && m_nDownClip >= 0) PoseDown(m_pBars->GetAnimDuration(m_nDownClip));
}

void HudEfmvBars::Hide(int32_t nPerFrame)
{
    m_bShown = false;
    if (nPerFrame != 0) return;
    m_bOnScreen = false;
    SetBarsVisible(false);
    // Back to the start of "down", so the mesh is not left in the closed pose while hidden.
    if (m_pBars && m_nDownClip >= 0) PoseDown(0.0f);
}

void HudEfmvBars::GraphicalUpdate(uint32_t /*uClock*/)
{
    if (m_bShown && !m_bOnScreen) {
        m_bOnScreen = true;
        SetBarsVisible(true);
        Play(m_nDownClip);
    } else if (!m_bShown && m_bOnScreen) {
        m_bOnScreen = false;
        Play(m_nUpClip);
        // Truncated as the clip's length in ms; a clip of no length, or none, hides at once.
        const float fMs = m_fUpSeconds * 1000.0f;
        // The upper bound keeps the cast within int32_t. The value is set anew at each switch-off,
        // so a rest left by bars switched on again midway does no harm.
        m_nRemainingMs = std::isfinite(fMs) && fMs > 0.0f && fMs < 2.0e9f ? static_cast<int32_t>(fMs) : 0;
    } else if (!m_bShown && !m_bOnScreen) {
        // A clip of 125 ms counts 125, 92, 59, 26 over three updates, and the fourth hides the
        // bars.
        if (m_nRemainingMs < kFrameMs + 1) SetBarsVisible(false);
        else m_nRemainingMs -= kFrameMs;
    }
}

void HudEfmvBars::SetBarsVisible(bool bVisible)
{
    if (m_pBars) m_pBars->SetVisible(bVisible);
}

// The other clip lets go of the bars: a pose set by hand stays weighted until it is taken off.
void HudEfmvBars::Play(int32_t nClip)
{
    if (!m_pBars || nClip < 0) return;
    // If only one clip was found, the other index is -1 and there is no weight to take off.
    const int32_t nOther = nClip == m_nDownClip ? m_nUpClip : m_nDownClip;
    if (nOther >= 0) m_pBars->SetAnimWeight(nOther, 0.0f);
    m_pBars->SetAnimIndex(nClip, 0.0f, 1.0f);
    m_pBars->PlayAnimIndex(nClip, 1.0f, false, nullptr);
}

void HudEfmvBars::PoseDown(float fTime)
{
    // Both the mesh and the "down" clip must exist, which Show and Hide check before calling.
    if (m_nUpClip >= 0) m_pBars->SetAnimWeight(m_nUpClip, 0.0f);
    m_pBars->SetAnimIndex(m_nDownClip, fTime, 1.0f);
}
