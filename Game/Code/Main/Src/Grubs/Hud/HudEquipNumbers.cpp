/*
 * Keeps a value, a world point and an offset, and shows them as a text with a box behind it.
 * SetNumber stores all three and rebuilds text, colours and box size through FormatValue if the
 * value differs. GraphicalUpdate projects the stored point each frame and moves both parts there,
 * whether they are shown or not. SetShown is the one place that switches their visibility after
 * Initialise.
 */
#include "Grubs/Hud/HudEquipNumbers.h"

#include "Grubs/Hud/HudGrubPositions.h"
#include "Grubs/Hud/HudRender.h"
#include "Grubs/Match/TeamColours.h"

#include <cstdio>

void HudEquipNumbers::Initialise()
{
    m_pBox = nullptr;
    m_pText = nullptr;
    if (HudRender::MakeMesh("HUD_GrubNamePlate", HudRender::kHudPass, m_pBox)) m_pBox->SetVisible(false);
    if (HudRender::MakeText(HudRender::kFont, HudRender::kHudPass, m_pText)) {
        if (m_pText->GetAlignment() != 0) {
            m_pText->SetAlignment(0);
            m_pText->LayoutGlyphs();
        }
        m_pText->SetShadow(true);
        m_pText->SetColour({255, 255, 255, 255});
        HudRender::PlaceText(m_pText, {0.0f, 0.0f, 0.0f}, {kTextScale, kTextScale, kTextScale});
        m_pText->SetActive(false);
    }
    // Set directly, since both parts were just created hidden; SetShown relies on the flag
    // matching them.
    m_bShown = false;
    m_Position = {0.0f, 0.0f};
    m_Offset = {0.0f, 0.0f};
    m_uValue = 0;
    // Formatted here because a first SetNumber with 0 finds the value unchanged and would leave
    // the text unset.
    FormatValue();
}

void HudEquipNumbers::Shutdown()
{
    m_pText = nullptr;
    m_pBox = nullptr;
}

void HudEquipNumbers::SetShown(bool bShown)
{
    // Repeated calls with the same state end here, so the text and box are touched only on a
    // change.
    if (bShown == m_bShown) return;
    m_bShown = bShown;
    if (m_pText) m_pText->SetActive(bShown);
    if (m_pBox) m_pBox->SetVisible(bShown);
}

void HudEquipNumbers::Show(int32_t /*nPerFrame*/)
{
    SetShown(true);
}

void HudEquipNumbers::Hide(int32_t /*nPerFrame*/)
{
    SetShown(false);
}

void HudEquipNumbers::SetNumber(uint32_t uValue, const XVector2f& position, const XVector2f& offset)
{
    if (uValue != m_uValue) {
        m_uValue = uValue;
        FormatValue();
    }
    m_Position = position;
    m_Offset = offset;
}

// The text, the current team's colours (none without a team: white stays) and the box around the
// text.
void HudEquipNumbers::FormatValue()
{
    if (!m_pText) return;
    char szText[16];
    // The largest value, 4294967295, takes 10 characters and the terminator, so 16 are enough.
    std::snprintf(szText, sizeof szText, "%u", m_uValue);
    m_pText->SetText(szText);
    if (const int32_t nTeam = HudRender::CurrentTeam(); nTeam >= 0) {
        const uint32_t uColour = HudRender::TeamColourIndex(nTeam);
        const XColor4ub strong = HudRender::ColourBytes(TeamColours::GetDarkColour(uColour));
        m_pText->SetColours(strong, strong);
        if (m_pText->HasShadow()) m_pText->SetShadowColour(HudRender::ColourBytes(TeamColours::GetLightColour(uColour)));
    }
    // The text width is measured before scaling, hence the factor. A measured width of 2 gives w =
    // 20, and the "Width" clip is posed at (10 + 3) x 0.009 = 0.117. The height is fixed, as the
    // text is a single line of digits.
    const float w = m_pText->GetTextWidth() * kTextScale;
    HudRender::PoseClip(m_pBox, "Width", (w * 0.5f + 3.0f) * 0.009f);
    HudRender::PoseClip(m_pBox, "Height", 0.063f);
}

void HudEquipNumbers::GraphicalUpdate(uint32_t /*uClock*/)
{
    XVector2f hud{};
    // With no usable projection the text and box stay where they were last placed.
    if (!QelFinite(m_Position) || !HudRender::ProjectToHud({m_Position.x, m_Position.y, 0.0f}, hud)) return;
    const XVector2f unit = m_Positions.GetUnitSize();
    // The offset is scaled from world units to HUD units: a HUD point of (300, 200), offset (0,
    // 20) and unit size 0.5 give (300, 210).
    const XVector2f at = {hud.x + m_Offset.x * unit.x, hud.y + m_Offset.y * unit.y};
    // Tested again because the offset and unit size can make the sum non-finite even when the
    // point was fine.
    if (!QelFinite(at)) return;
    HudRender::PlaceText(m_pText, {at.x, at.y, 0.0f}, {kTextScale, kTextScale, kTextScale});
    if (m_pBox) m_pBox->SetPosition(at.x, at.y, 0.0f);
}
