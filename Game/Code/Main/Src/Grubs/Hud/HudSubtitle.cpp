/*
 * Shows queued texts one after another as lines that slide in, stay for their time and slide out.
 * Queue and ShowText only store entries; GraphicalUpdate, run for each frame, steps the slide,
 * takes the next entry once the slide is fully out, wraps its text and places the lines. The slide
 * position carries the state: 0 is hidden, the frame count is fully shown. Initialise has to run
 * before a text can appear, as it makes the text instances, which the other methods skip when
 * null.
 */
#include "Grubs/Hud/HudSubtitle.h"

#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Hud/HudMetrics.h"
#include "Grubs/Hud/HudRender.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/QelAssert.h"

namespace {

constexpr float kSubtitleScale = 13.0f;
// The height of the screen the placement is laid out on.
constexpr float kSubtitleDesignHeight = 272.0f;
constexpr float kSubtitleLineSpacing = 11.0f;
constexpr float kSubtitleWidthShare = 0.9f;
constexpr uint8_t kSubtitleInitialFrames = 100;
constexpr XColor4ub kSubtitleWhite = {255, 255, 255, 255};

constexpr const char* kSubtitlePass = "PostProcess:ReplayHUD";

// Subtitles are queued unless the player of the turn's team has switched them off.
bool AreSubtitlesOnForTurn()
{
    // Without a team on turn the index is negative. That counts as on, and the test keeps it out
    // of the unsigned cast.
    const int32_t nTeam = HudRender::CurrentTeam();
    return nTeam < 0 || UserMan::IsSubtitlesOn(static_cast<uint32_t>(nTeam));
}

}  // namespace

HudSubtitle::~HudSubtitle()
{
    Shutdown();
}

void HudSubtitle::Initialise()
{
    for (QelPtr<IXTextInstance>& pLine : m_apLines) {
        if (!HudRender::MakeText(HudRender::kFont, kSubtitlePass, pLine)) continue;
        pLine->SetColour(kSubtitleWhite);
        pLine->SetAlignment(IXTextInstance::kAlign_Centre);
        HudRender::PlaceText(pLine, {0.0f, 0.0f, 0.0f}, {kSubtitleScale, kSubtitleScale, 0.0f});
        pLine->SetActive(false);
    }
    m_Slide = HudSlide{kSubtitleInitialFrames, 0, 0};
    m_fYOffset = 0.0f;
    m_uHideAt = 1;
    m_uDefaultTimeMs = 0;
    m_bActive = true;
    m_Queue.Clear();
}

void HudSubtitle::Shutdown()
{
    for (QelPtr<IXTextInstance>& pLine : m_apLines) pLine = nullptr;
}

void HudSubtitle::LoadSettings(const QelScript::Datum& settings)
{
    // Offsets from the HUD's reference point, its origin.
    HudRender::ReadSetting(settings, "SubtitleShowOffset", m_ShownPosition);
    HudRender::ReadSetting(settings, "SubtitleHideOffset", m_HiddenPosition);
    uint8_t uFrames = m_Slide.Frames();
    HudRender::ReadSetting(settings, "SubtitleSlideFrames", uFrames);
    m_Slide.SetFrames(uFrames);
    // Read signed: a negative time is no time.
    int32_t nDefaultMs = static_cast<int32_t>(m_uDefaultTimeMs);
    HudRender::ReadSetting(settings, "SubtitleDefaultTimeOnScreenMs", nDefaultMs);
    m_uDefaultTimeMs = nDefaultMs > 0 ? static_cast<uint32_t>(nDefaultMs) : 0;
}

void HudSubtitle::Show(int32_t nPerFrame)
{
    // Entries are taken only while active, so what is queued after Hide or Clear waits for this
    // call.
    m_bActive = true;
    if (nPerFrame == 0) m_Slide.m_Target = m_Slide.m_Position = m_Slide.Frames();
}

void HudSubtitle::Hide(int32_t nPerFrame)
{
    m_bActive = false;
    if (nPerFrame == 0) m_Slide.m_Target = m_Slide.m_Position = 0;
}

void HudSubtitle::ShowText(const char* pszKey, uint32_t uDisplayTimeMs, bool bFlip, bool bInterrupt, bool bInstant)
{
    if (bInterrupt) {
        Clear(bInstant ? 0 : 1);
        // The flag outlives this call: GraphicalUpdate uses it up when it takes the next entry.
        if (bInstant) m_bSnap = true;
    }
    Queue(pszKey, uDisplayTimeMs, bFlip);
}

void HudSubtitle::Queue(const char* pszKey, uint32_t uDisplayTimeMs, bool bFlip)
{
    if (!AreSubtitlesOnForTurn()) return;
    m_Queue.Push({XString(pszKey ? pszKey : ""), uDisplayTimeMs, bFlip});
}

void HudSubtitle::Clear(int32_t nPerFrame)
{
    Hide(nPerFrame);
    m_Queue.Clear();
    m_uHideAt = 0;
}

HudSubtitle::Entry HudSubtitle::Pop()
{
    return m_Queue.Pop();
}

void HudSubtitle::ShowLines(bool bShow)
{
    for (const QelPtr<IXTextInstance>& pLine : m_apLines)
        if (pLine) pLine->SetActive(bShow);
}

void HudSubtitle::LayOut(const char* pszKey)
{
    const char* pszText = Gui::TextLibImpl::Lookup(pszKey);
    IXTextInstance* pMeasure = m_apLines[0];
    // The first instance measures for all lines. Without it every width is 0, so the text breaks
    // only at "\n".
    const auto width = [pMeasure](const char* pszPiece) { return pMeasure ? pMeasure->MeasureText(pszPiece) : 0.0f; };
    WrapLines(pszText ? pszText : "", GetAppHudMetrics().fWidth * kSubtitleWidthShare, width, m_aLineText);
    for (uint32_t i = 0; i < kLines; ++i)
        if (m_apLines[i]) m_apLines[i]->SetText(m_aLineText[i].CStr());
    ShowLines(true);
}

void HudSubtitle::GraphicalUpdate(uint32_t uClock)
{
    m_Slide.Step();
    if (!m_bActive) {
        m_Slide.m_Target = 0;
    } else {
        // Fully in and past its time: it starts to leave.
        if (m_Slide.m_Position == m_Slide.Frames() && m_uHideAt < uClock) m_Slide.m_Target = 0;
        // Tested after the step, so the frame that ends one subtitle's way out already takes the
        // next.
        if (m_Slide.m_Position == 0) {
            if (m_Queue.GetCount() > 0) {
                const Entry entry = Pop();
                LayOut(entry.key.CStr());
                // The time counts from here and includes the slide in. Taken at 5000 with 3000 ms,
                // an entry may leave once the clock is past 8000, but not before it is fully in.
                m_uHideAt = uClock + entry.uDisplayTimeMs;
                m_bFlip = entry.bFlip;
                m_Slide.m_Target = m_Slide.Frames();
                if (m_bSnap) {
                    m_Slide.m_Position = m_Slide.Frames();
                    m_bSnap = false;
                }
            } else {
                ShowLines(false);
            }
        }
    }
    Place();
}

void HudSubtitle::Place()
{
    const float fHudHeight = GetAppHudMetrics().fHeight;
    const float e = fHudHeight / kSubtitleDesignHeight;
    const XVector2f at = m_Slide.Interpolate(m_ShownPosition, m_HiddenPosition);
    for (uint32_t i = 0; i < kLines; ++i) {
        if (!m_apLines[i]) continue;
        // On a HUD 544 high e is 2: with no offset and an at.y of 20 the first line gets y 40 and
        // the second 62. The call below places 40 at 504; flipped, y becomes 504 and the line
        // stands at 40.
        float y = (m_fYOffset + at.y) * e + kSubtitleLineSpacing * e * static_cast<float>(i);
        if (m_bFlip) y = fHudHeight - y;
        HudRender::PlaceText(m_apLines[i], {at.x, fHudHeight - y, 0.0f}, {kSubtitleScale, kSubtitleScale, 0.0f});
    }
}
