/*
 * Shows short-lived text labels on plates over world positions, from a fixed set of slots.
 * AddLabel takes the first free slot, sizes its plate and lifts it until it overlaps no live
 * label; GraphicalUpdate counts the live slots down, projects their positions anew and hides them
 * at the end. A frame count of 0 marks a slot as free, and both methods rely on it.
 */
#include "Grubs/Hud/HudCrateCollect.h"

#include "Grubs/Hud/HudRender.h"

#include <cmath>

void HudCrateCollect::Initialise()
{
    for (uint32_t i = 0; i < kMaxLabels; ++i) {
        m_apBoxes[i] = nullptr;
        m_apTexts[i] = nullptr;
        if (HudRender::MakeMesh("HUD_GrubNamePlate", HudRender::kHudPass, m_apBoxes[i], "XSUCCEEDED(hRes)")) {
            m_apBoxes[i]->SetVisible(false);
            HudRender::PoseClip(m_apBoxes[i], "Width", 0.01f);
            HudRender::PoseClip(m_apBoxes[i], "Height", 0.01f);
        }
        if (HudRender::MakeText(HudRender::kFont, HudRender::kHudPass, m_apTexts[i])) {
            if (m_apTexts[i]->GetAlignment() != 0) {
                m_apTexts[i]->SetAlignment(0);
                m_apTexts[i]->LayoutGlyphs();
            }
            m_apTexts[i]->SetColour({255, 255, 255, 255});
            m_apTexts[i]->SetActive(false);
        }
        m_auFrames[i] = 0;
        m_afLifts[i] = 0.0f;
        m_afWidths[i] = 0.0f;
    }
    m_bShown = false;
}

void HudCrateCollect::Shutdown()
{
    for (uint32_t i = 0; i < kMaxLabels; ++i) {
        m_apTexts[i] = nullptr;
        m_apBoxes[i] = nullptr;
    }
}

void HudCrateCollect::LoadSettings(const QelScript::Datum& settings)
{
    HudRender::ReadSetting(settings, "CrateContentsOffset", m_Offset);
    HudRender::ReadSetting(settings, "CrateContentsSize", m_fSize);
    for (const QelPtr<IXTextInstance>& pText : m_apTexts)
        HudRender::PlaceText(pText, {0.0f, 0.0f, 0.0f}, {m_fSize, m_fSize, m_fSize});
}

float HudCrateCollect::TextWidth(uint32_t uSlot) const
{
    return m_afWidths[uSlot];
}

XVector2f HudCrateCollect::GetHudPoint(uint32_t uSlot) const
{
    const XVector2f& world = m_aPositions[uSlot % kMaxLabels];
    XVector2f at = world;
    // When the point cannot be projected, the world position stands in, so the overlap test still
    // has something to compare.
    if (!HudRender::ProjectToHud({world.x, world.y, 0.0f}, at)) at = world;
    return {at.x, at.y + m_afLifts[uSlot % kMaxLabels]};
}

bool HudCrateCollect::OverlapsAny(uint32_t uSlot) const
{
    const XVector2f at = GetHudPoint(uSlot);
    for (uint32_t i = 0; i < kMaxLabels; ++i) {
        // This also skips the slot being placed, whose count is still 0, so a label never collides
        // with itself.
        if (m_auFrames[i] == 0) continue;
        const XVector2f other = GetHudPoint(i);
        if (std::fabs(other.y - at.y) <= m_fSize && std::fabs(other.x - at.x) <= TextWidth(uSlot) + TextWidth(i))
            return true;
    }
    return false;
}

bool HudCrateCollect::AddLabel(const XVector2f& position, const char* pszText, uint32_t uFrames)
{
    uint32_t uSlot = 0;
    while (uSlot < kMaxLabels && m_auFrames[uSlot] != 0) ++uSlot;
    // Refused before any slot is written. A count of 0 would leave the slot marked free.
    if (uSlot == kMaxLabels || !QelFinite(position) || uFrames == 0) return false;
    m_aPositions[uSlot] = {position.x + m_Offset.x, position.y + m_Offset.y};
    m_afLifts[uSlot] = 0.0f;
    m_afWidths[uSlot] = 0.0f;
    if (IXTextInstance* pText = m_apTexts[uSlot]) {
        pText->SetText(pszText ? pszText : "");
        m_afWidths[uSlot] = pText->GetTextWidth() * m_fSize;
    }
    // A text 100 wide gives (50 + 10) * 0.009 = 0.54.
    HudRender::PoseClip(m_apBoxes[uSlot], "Width", (m_afWidths[uSlot] * 0.5f + 10.0f) * 0.009f);
    HudRender::PoseClip(m_apBoxes[uSlot], "Height", m_fSize * 0.009f);
    for (uint32_t uPass = 0; uPass < kMaxPasses; ++uPass) {
        if (!OverlapsAny(uSlot)) {
            // Set only once a clear place is found; if all passes fail, the count is still 0 and
            // the slot stays free.
            m_auFrames[uSlot] = uFrames;
            return true;
        }
        m_afLifts[uSlot] += m_fSize * kLiftFactor;
    }
    return false;
}

void HudCrateCollect::SetSlotVisible(uint32_t uSlot, bool bVisible)
{
    if (m_apTexts[uSlot]) m_apTexts[uSlot]->SetActive(bVisible);
    if (m_apBoxes[uSlot]) m_apBoxes[uSlot]->SetVisible(bVisible);
}

void HudCrateCollect::GraphicalUpdate(uint32_t /*uClock*/)
{
    for (uint32_t i = 0; i < kMaxLabels; ++i) {
        if (m_auFrames[i] == 0) continue;
        // The count falls even while hidden, so a label can run out unseen. The update that
        // reaches 0 hides it: a count of 3 gives at most two drawn updates.
        if (--m_auFrames[i] == 0 || !m_bShown) {
            SetSlotVisible(i, false);
            continue;
        }
        XVector2f at{};
        if (!HudRender::ProjectToHud({m_aPositions[i].x, m_aPositions[i].y, 0.0f}, at)) continue;
        // The lift is added after projection, so it is in HUD units and matches the point the
        // overlap test used.
        at.y += m_afLifts[i];
        SetSlotVisible(i, true);
        HudRender::PlaceText(m_apTexts[i], {at.x, at.y, 0.0f}, {m_fSize, m_fSize, m_fSize});
        if (m_apBoxes[i]) m_apBoxes[i]->SetPosition(at.x, at.y, 0.0f);
    }
}
