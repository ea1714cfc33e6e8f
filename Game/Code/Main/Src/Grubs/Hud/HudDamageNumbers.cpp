/*
 * Runs the pop-up amounts as a fixed pool of text instances and matching slots, where a slot index
 * names the same number in the active flags, the slots and the texts. AddNumber claims a slot,
 * resets its motion and writes the text. GraphicalUpdate then steps the active slots: the first
 * step draws the launch speed, and later ones move, age and fade the number until its slot is
 * freed. LoadSettings turns the fade settings into the two coefficients that Step evaluates.
 */
#include "Grubs/Hud/HudDamageNumbers.h"

#include "Grubs/Hud/HudRender.h"

#include "app/TaskManager.h"

#include <algorithm>
#include <iterator>
#include <cstdio>

namespace {

// An opacity as the alpha byte: 0 below 0 (and for not a number), 255 above 1.
uint32_t AlphaByte(float fOpacity)
{
    // The negated test also catches not a number, which must not reach the cast. The cast cuts off
    // the fraction, so 0.5 gives 127.
    if (!(fOpacity > 0.0f)) return 0;
    return fOpacity >= 1.0f ? 255u : static_cast<uint32_t>(fOpacity * 255.0f);
}

}  // namespace

void HudDamageNumbers::Initialise()
{
    for (QelPtr<IXTextInstance>& pText : m_apTexts) {
        pText = nullptr;
        // A text that could not be made leaves a null entry; its slot still takes part in the ring
        // and ages, but draws nothing.
        if (!HudRender::MakeText(HudRender::kFont, HudRender::kHudPass, pText)) continue;
        pText->SetActive(false);
        // The glyphs are laid out again only if the alignment bit was set and has just been
        // cleared.
        if (const uint32_t uAlignment = pText->GetAlignment(); uAlignment & 2u) {
            pText->SetAlignment(uAlignment & ~2u);
            pText->LayoutGlyphs();
        }
    }
    std::fill(std::begin(m_abActive), std::end(m_abActive), uint8_t{0});
    m_uNextSlot = 0;
}

void HudDamageNumbers::LoadSettings(const QelScript::Datum& settings)
{
    XVector2f size = {m_Size.x, m_Size.y};
    HudRender::ReadSetting(settings, "DamageNumbersSize", size);
    m_Size = {size.x, size.y, 0.0f};
    HudRender::ReadSetting(settings, "DamageNumbersMinHeight", m_fMinHeight);
    HudRender::ReadSetting(settings, "DamageNumbersHeightVar", m_fHeightVariation);
    HudRender::ReadSetting(settings, "DamageNumbersSpread", m_fSpread);
    HudRender::ReadSetting(settings, "DamageNumbersGravity", m_fGravity);
    HudRender::ReadSetting(settings, "DamageNumbersAlpha", m_fAlpha);
    HudRender::ReadSetting(settings, "DamageNumbersFramesToFade", m_fFramesToFade);
    float fRate = 0.5f;
    HudRender::ReadSetting(settings, "DamageNumbersFadeRate", fRate);
    // Not a number fails both comparisons and is taken as the bound too.
    if (!(m_fAlpha >= 0.0f)) m_fAlpha = 0.0f;
    // At least one frame, as both coefficients below divide by this value.
    if (!(m_fFramesToFade >= 1.0f)) m_fFramesToFade = 1.0f;
    // With alpha 1, 10 frames and rate 1 this gives a = 0.01 and b = -0.2, so at age 5 the opacity
    // is 0.25 - 1 + 1 = 0.25, alpha byte 63. A rate above 1 takes the curve below zero before the
    // end, which AlphaByte turns into 0.
    m_fFadeA = m_fAlpha * (2.0f * fRate - 1.0f) / (m_fFramesToFade * m_fFramesToFade);
    m_fFadeB = -2.0f * m_fAlpha * fRate / m_fFramesToFade;
}

void HudDamageNumbers::FormatAmount(int32_t nAmount, char (&szText)[16])
{
    // Widened before the sign is turned, since the lowest int32_t has no positive counterpart in
    // 32 bits. It comes out as "+2147483648", which fits the 16 characters.
    const int64_t nValue = nAmount;
    if (nValue > 0) std::snprintf(szText, sizeof szText, "%lld", static_cast<long long>(nValue));
    else std::snprintf(szText, sizeof szText, "+%lld", static_cast<long long>(-nValue));
}

void HudDamageNumbers::AddNumber(int32_t nAmount, const XVector2f& position, uint32_t uColour)
{
    if (nAmount == 0) return;
    const uint32_t uSlot = m_uNextSlot;
    m_uNextSlot = (m_uNextSlot + 1) % kMaxNumbers;
    m_abActive[uSlot] = 1;
    // The whole slot is overwritten, so a number still alive here ends at once, and the cleared
    // launch flag makes the next Step draw a new speed.
    m_Slots[uSlot] = {position, {0.0f, 0.0f}, 0.0f, uColour, false};
    IXTextInstance* pText = m_apTexts[uSlot];
    if (!pText) return;
    char szText[16];
    FormatAmount(nAmount, szText);
    const uint32_t uAlpha = AlphaByte(m_fAlpha);
    // The caller's alpha byte is masked off: 0xFF0000FF at opacity 0.5 becomes 0x7F0000FF.
    pText->SetColour(HudRender::ColourBytes((uColour & 0x00FFFFFFu) | uAlpha << 24));
    pText->SetText(szText);
    HudRender::PlaceText(pText, {0.0f, 0.0f, 0.0f}, m_Size);
    pText->SetActive(true);
}

// The ring position and slot contents stay as they are, because AddNumber rewrites a slot before
// it becomes active again.
void HudDamageNumbers::ClearAll()
{
    for (uint32_t i = 0; i < kMaxNumbers; ++i) {
        m_abActive[i] = 0;
        if (m_apTexts[i]) m_apTexts[i]->SetActive(false);
    }
}

void HudDamageNumbers::Launch(Slot& slot)
{
    TaskManager* pTasks = TaskManager::GetInstance();
    // Both draws are made for every launch, height first and then sideways. Without a task manager
    // both count as 0, which gives the minimum height and half the spread to the negative side.
    const float r1 = pTasks ? pTasks->GraphicalRandomFloatUnchecked() : 0.0f;
    const float r2 = pTasks ? pTasks->GraphicalRandomFloatUnchecked() : 0.0f;
    slot.velocity = {(r2 - 0.5f) * m_fSpread, m_fMinHeight + m_fHeightVariation * r1};
    slot.bLaunched = true;
}

void HudDamageNumbers::GraphicalUpdate(uint32_t /*uClock*/)
{
    for (uint32_t i = 0; i < kMaxNumbers; ++i)
        if (m_abActive[i]) Step(i);
}

void HudDamageNumbers::Step(uint32_t uSlot)
{
    Slot& slot = m_Slots[uSlot];
    IXTextInstance* pText = m_apTexts[uSlot];
    // Tested before moving, so with 3 frames to fade the number moves at ages 0, 1 and 2 and the
    // fourth call frees the slot.
    if (m_fFramesToFade <= slot.fAge) {
        m_abActive[uSlot] = 0;
        if (pText) pText->SetActive(false);
        return;
    }
    if (!slot.bLaunched) Launch(slot);
    // Moves by the speed held before this frame's gravity: an upward speed of 3 with gravity 1
    // gives heights 3, 5, 6, 6, 5.
    slot.position = {slot.position.x + slot.velocity.x, slot.position.y + slot.velocity.y};
    slot.velocity.y -= m_fGravity;
    slot.fAge += 1.0f;
    const uint32_t uAlpha = AlphaByte(m_fFadeA * slot.fAge * slot.fAge + m_fFadeB * slot.fAge + m_fAlpha);
    XVector2f hud{};
    // The slot has already moved and aged, so a number that can't be placed still ends on time;
    // its text keeps its last place and colour.
    if (!pText || !QelFinite(slot.position) ||
        !HudRender::ProjectToHud({slot.position.x, slot.position.y, 0.0f}, hud))
        return;
    HudRender::PlaceText(pText, {hud.x, hud.y, 0.0f}, m_Size);
    pText->SetColour(HudRender::ColourBytes((slot.uColour & 0x00FFFFFFu) | uAlpha << 24));
}
