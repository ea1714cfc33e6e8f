/*
 * Keeps an arrow and its backing plate beside the current creature. The offset is only stored by
 * its setter and takes effect in the next GraphicalUpdate, whereas the angle goes to the mesh at
 * once. Visibility changes only through Show and Hide, so updates go on placing hidden meshes.
 */
#include "Grubs/Hud/HudGeneralArrow.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Hud/HudFuseTime.h"
#include "Grubs/Hud/HudGrubPositions.h"
#include "Grubs/Hud/HudRender.h"
#include "Grubs/Match/TeamColours.h"

#include <cmath>

void HudGeneralArrow::Initialise()
{
    // Releases what an earlier Initialise made, the colour parameter before the arrow it was found
    // on.
    Shutdown();
    if (HudRender::MakeMesh("HUD_GrubNamePlate", HudRender::kHudPass, m_pPlate, "XSUCCEEDED(hRes)")) {
        m_pPlate->SetVisible(false);
        HudRender::PoseClip(m_pPlate, "Width", kPlateSize);
        HudRender::PoseClip(m_pPlate, "Height", kPlateSize);
    }
    if (HudRender::MakeMesh("HUD_MoleArrow", HudRender::kHudPass, m_pArrow, "XSUCCEEDED(hRes)")) {
        m_pArrow->SetVisible(false);
        m_pArrow->SetScale(1.0f, 1.0f, 1.0f);
        m_pColour = HudRender::FindParameter(m_pArrow, "TeamColour3", "TeamcolourNum");
    }
    // Offset and angle start from zero again, so values set before Initialise are lost.
    m_Offset = {0.0f, 0.0f};
    m_fAngle = 0.0f;
}

void HudGeneralArrow::Shutdown()
{
    m_pColour = nullptr;
    m_pArrow = nullptr;
    m_pPlate = nullptr;
}

void HudGeneralArrow::SetVisible(bool bVisible)
{
    if (m_pPlate) m_pPlate->SetVisible(bVisible);
    if (m_pArrow) m_pArrow->SetVisible(bVisible);
}

void HudGeneralArrow::Show(int32_t /*nPerFrame*/)
{
    SetVisible(true);
}

void HudGeneralArrow::Hide(int32_t /*nPerFrame*/)
{
    SetVisible(false);
}

void HudGeneralArrow::SetAngle(float fAngle)
{
    // A NaN or infinite angle is dropped and the last good one stays on the arrow.
    if (!std::isfinite(fAngle)) return;
    m_fAngle = fAngle;
    if (m_pArrow) m_pArrow->SetRotation(0.0f, 0.0f, fAngle);
}

XVector2f HudGeneralArrow::PlaceBeside(const XVector2f& p, const XVector2f& u, const XVector2f& offset, int32_t nFacing)
{
    const float dx = offset.x * u.x;
    // Signs are opposite to the gadget icon's. With p.x 100, offset.x 10 and u.x 2, a left facing
    // gives 120; right and none give 80.
    return {nFacing == HudFuseTime::kFacing_Left ? p.x + dx : p.x - dx, p.y + offset.y * u.y};
}

void HudGeneralArrow::GraphicalUpdate(uint32_t /*uClock*/)
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const uint32_t uGrub = pTurn ? pTurn->GetCurrentGrub() : ~0u;
    if (uGrub >= HudGrubPositions::kMaxGrubs) return;
    const XVector2f at = PlaceBeside(m_Positions.GetPosition(uGrub), m_Positions.GetUnitSize(), m_Offset,
                                     HudFuseTime::CurrentFacing());
    if (!QelFinite(at)) return;
    if (m_pPlate) {
        m_pPlate->SetPosition(at.x, at.y, 0.0f);
        m_pPlate->SetScale(1.0f, 1.0f, 1.0f);
    }
    if (m_pArrow) {
        m_pArrow->SetPosition(at.x, at.y, 0.0f);
        // Replaces the scale of 1 from Initialise, so the arrow has its final size only after the
        // first placed update.
        m_pArrow->SetScale(kArrowScale, kArrowScale, kArrowScale);
    }
    // Written on each placed update so the colour follows a change of turn; with no team the last
    // colour stays.
    if (const int32_t nTeam = HudRender::CurrentTeam(); nTeam >= 0)
        HudRender::SetParameter(m_pColour,
                                static_cast<float>(TeamColours::GetTeamNumber(HudRender::TeamColourIndex(nTeam))));
}
