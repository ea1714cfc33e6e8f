/*
 * Shows one floating number per creature for the health it lost or gained. ShowDamage arms the
 * creature's record, GraphicalUpdate draws the armed records each frame, and DrawRecord grows the
 * number in, drifts it out and frees the record again. A non-zero nAmount is the mark of a record
 * in use, so code that clears it elsewhere has to switch the texts off as well, as OnRestore does.
 * Settings have to be loaded after Initialise, which resets the records with their frame counts.
 */
#include "Grubs/Hud/HudGrubHealth.h"

#include "Grubs/Hud/HudGrubPositions.h"
#include "Grubs/Hud/HudRender.h"
#include "Grubs/Match/TeamColours.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kTilt = 3.14159265f / 6.0f;
constexpr uint32_t kDarkLayer = 0xFF000000;

uint32_t WithAlpha(uint32_t uColour, uint8_t uAlpha)
{
    // The cast comes before the shift because a uint8_t would be promoted to int, where 0xFF << 24
    // does not fit. 0x80112233 with alpha 255 gives 0xFF112233.
    return (uColour & 0x00FFFFFF) | static_cast<uint32_t>(uAlpha) << 24;
}

}  // namespace

bool HudGrubHealth::CheckGrubIndex(int32_t nGrubIndex, uint32_t uLimit, const char* pszCondition)
{
    if (nGrubIndex >= 0 && static_cast<uint32_t>(nGrubIndex) < uLimit) return true;
    QelAssertFailed(__FILE__, __LINE__, pszCondition);
    return false;
}

void HudGrubHealth::Initialise()
{
    m_Slide.m_Target = 0;
    m_Slide.m_Position = 0;
    for (auto& layer : m_apTexts)
        for (QelPtr<IXTextInstance>& pText : layer)
            if (HudRender::MakeText(HudRender::kFont, HudRender::kHudPass, pText)) pText->SetActive(false);
    for (Record& record : m_Records) record = Record{};
    m_HasReachedExitPoint = 0;
}

void HudGrubHealth::Shutdown()
{
    for (auto& layer : m_apTexts)
        for (QelPtr<IXTextInstance>& pText : layer) pText = nullptr;
}

void HudGrubHealth::LoadSettings(const QelScript::Datum& settings)
{
    HudRender::ReadSetting(settings, "GrubDamageSlideFrames", m_Slide.m_Frames);
    HudRender::ReadSetting(settings, "GrubDamageShowPos", m_ShowPos);
    HudRender::ReadSetting(settings, "GrubDamageHidePos", m_HidePos);
    HudRender::ReadSetting(settings, "GrubDamageInitSize", m_InitSize);
    HudRender::ReadSetting(settings, "GrubDamageShowSize", m_ShowSize);
    uint8_t uShowFrames = m_Records[0].show.m_Frames;
    uint8_t uHideFrames = m_Records[0].hide.m_Frames;
    HudRender::ReadSetting(settings, "GrubDamageShowFrames", uShowFrames);
    HudRender::ReadSetting(settings, "GrubDamageHideFrames", uHideFrames);
    for (Record& record : m_Records) {
        record.show = {uShowFrames, 0, 0};
        record.hide = {uHideFrames, 0, 0};
    }
    HudRender::HudMatchGrub grubs[kMaxGrubs];
    const uint32_t uGrubs = HudRender::CollectMatchGrubs(grubs);
    for (uint32_t i = 0; i < uGrubs; ++i) {
        m_auColours[0][i] = kDarkLayer;
        m_auColours[1][i] = TeamColours::GetColour(HudRender::TeamColourIndex(static_cast<int32_t>(grubs[i].uTeam)));
    }
    // Neighbours lean opposite ways: index 0 by -30 degrees, index 1 by +30.
    for (uint32_t i = 0; i < kMaxGrubs; ++i) m_afAngles[i] = i % 2 != 0 ? kTilt : -kTilt;
    ResetTexts();
}

void HudGrubHealth::ResetTexts()
{
    HudRender::HudMatchGrub grubs[kMaxGrubs];
    const uint32_t uGrubs = HudRender::CollectMatchGrubs(grubs);
    for (uint32_t i = 0; i < uGrubs; ++i) HideTexts(i);
}

void HudGrubHealth::HideTexts(uint32_t uGrub)
{
    for (auto& layer : m_apTexts) {
        IXTextInstance* pText = layer[uGrub];
        HudRender::PlaceText(pText, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
        if (pText) pText->SetActive(false);
    }
}

void HudGrubHealth::OnRestore()
{
    for (Record& record : m_Records) {
        record.nAmount = 0;
        record.nExtra = 0;
    }
    // GraphicalUpdate passes over records with amount 0, so the texts have to be switched off
    // here.
    ResetTexts();
}

void HudGrubHealth::Show(int32_t nPerFrame)
{
    m_Slide.SlideIn(nPerFrame);
}

void HudGrubHealth::Hide(int32_t nPerFrame)
{
    m_Slide.SlideOut(nPerFrame);
}

void HudGrubHealth::ShowDamage(int32_t nGrubIndex, int32_t nAmount, int32_t nExtra)
{
    if (!CheckGrubIndex(nGrubIndex, kMaxGrubs, "uGrubIndex < kMaxGrubsPerRound")) return;
    HideItem(nGrubIndex);
    Record& record = m_Records[nGrubIndex];
    if (nAmount == 0 || record.nAmount != 0) return;
    record.nAmount = nAmount;
    record.nExtra = nExtra;
    // Both slides are armed together; DrawRecord leaves the second one alone until the first is
    // full.
    record.show.m_Target = record.show.m_Frames;
    record.show.m_Position = 0;
    record.hide.m_Target = record.hide.m_Frames;
    record.hide.m_Position = 0;
}

void HudGrubHealth::MarkReachedExitPoint(int32_t nGrubIndex)
{
    if (!CheckGrubIndex(nGrubIndex, 8 * sizeof(m_HasReachedExitPoint), "uGrubIndex < 8 * sizeof(m_HasReachedExitPoint)"))
        return;
    m_HasReachedExitPoint |= 1u << nGrubIndex;
}

void HudGrubHealth::FormatAmount(int32_t nAmount, char (&szText)[16])
{
    // Widened first, because the negation of -2147483648 does not fit 32 bits. 25 gives "-25" and
    // -10 gives "+10"; the longest text, "+2147483648", takes 12 of the 16 bytes.
    const int64_t nValue = nAmount;
    std::snprintf(szText, sizeof szText, nValue > 0 ? "-%lld" : "+%lld", static_cast<long long>(nValue > 0 ? nValue : -nValue));
}

void HudGrubHealth::GraphicalUpdate(uint32_t /*uClock*/)
{
    m_Slide.Step();
    for (uint32_t c = kMaxGrubs; c-- > 0;)
        if (m_Records[c].nAmount != 0) DrawRecord(c);
}

void HudGrubHealth::DrawRecord(uint32_t uGrub)
{
    Record& record = m_Records[uGrub];
    char szText[16];
    FormatAmount(record.nAmount, szText);
    const XVector2f base = m_Positions.GetPosition(uGrub);
    const float fElement = m_Slide.Fraction();
    XVector2f scale;
    XVector2f position;
    float fAlpha;
    if (record.show.m_Position < record.show.m_Frames) {
        record.show.Step();
        // Squaring makes the growth start slowly: half way through the slide t is 0.25, which
        // means a quarter of the size change and at most a quarter of full alpha.
        const float t = record.show.Fraction() * record.show.Fraction();
        scale = {m_InitSize.x + (m_ShowSize.x - m_InitSize.x) * t, m_InitSize.y + (m_ShowSize.y - m_InitSize.y) * t};
        position = {base.x + m_ShowPos.x, base.y + m_ShowPos.y};
        fAlpha = std::min(t, fElement);
    } else {
        record.hide.Step();
        const float t = record.hide.Fraction() * record.hide.Fraction();
        scale = m_ShowSize;
        position = {base.x + m_ShowPos.x + (m_HidePos.x - m_ShowPos.x) * t,
                    base.y + m_ShowPos.y + (m_HidePos.y - m_ShowPos.y) * t};
        fAlpha = std::min(1.0f - t, fElement);
        // Freed before the drawing below, which still runs for this frame: with t at 1 the alpha
        // is 0 and the texts go inactive, as the record will not be drawn again until ShowDamage
        // arms it.
        if (record.hide.m_Position >= record.hide.m_Frames) {
            record.nAmount = 0;
            record.nExtra = 0;
        }
    }
    // Comes after the slides have stepped, so the record of a creature that has left still runs to
    // its end and is freed.
    if (m_HasReachedExitPoint >> uGrub & 1u) fAlpha = 0.0f;
    if (!QelFinite(position)) return;
    const auto uAlpha = static_cast<uint8_t>(std::clamp(fAlpha, 0.0f, 1.0f) * 255.0f);
    const float fAngle = m_afAngles[uGrub];
    for (uint32_t uLayer = 0; uLayer < kLayers; ++uLayer) {
        IXTextInstance* pText = m_apTexts[uLayer][uGrub];
        if (!pText) continue;
        pText->SetColour(HudRender::ColourBytes(WithAlpha(m_auColours[uLayer][uGrub], uAlpha)));
        // The face is moved 2 units off the dark layer along a direction turned by the tilt: at
        // +30 degrees x +1 and z +1.73, at -30 degrees x -1 and the same z.
        const float fShift = uLayer == 1 ? 2.0f : 0.0f;
        pText->SetText(szText);
        HudRender::PlaceText(pText, {position.x + fShift * std::sin(fAngle), position.y, fShift * std::cos(fAngle)},
                             {scale.x, scale.y, 0.0f}, fAngle);
        pText->SetActive(uAlpha != 0);
    }
}
