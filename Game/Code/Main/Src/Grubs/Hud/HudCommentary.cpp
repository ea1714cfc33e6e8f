/*
 * Turns queued text keys into a sliding box of up to three lines. Queue and QueueEx only store
 * entries; GraphicalUpdate alone takes them out, and only while the box is shown and its slide
 * stands at position 0. ShowText then looks the text up, fills in its values, lays it out and sets
 * the end time, and Place moves lines and box to the slide's current point. Show, Hide and Clear
 * steer this through the slide's target and position and the shown flag.
 */
#include "Grubs/Hud/HudCommentary.h"

#include "Grubs/Gui/GuiText.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Hud/HudRender.h"

#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"

#include <algorithm>

namespace {

constexpr const char* kCommentaryBox = "HUDSpeechBubble";
constexpr float kCommentaryTextScale = 12.0f;
constexpr float kCommentaryBoxScale = 0.5f;
constexpr float kCommentaryBoxMargin = 8.0f;
constexpr float kCommentaryBoxPadding = 5.0f;
constexpr float kCommentaryClipScale = 0.01f;
constexpr uint8_t kCommentarySlideFrames = 100;
constexpr uint32_t kCommentaryDisplayMs = 3000;
constexpr XColor4ub kCommentaryShadow = {0, 0, 0, 127};

// The next piece of the text: up to and including the next space, or up to a line break (a line
// feed, or a backslash and an n), whichever comes first. bBreak tells that a break ends it; *pNext
// is where the text goes on.
XString NextCommentaryPiece(const char* p, const char** pNext, bool& bBreak)
{
    const char* q = p;
    bBreak = false;
    while (*q) {
        // The space stays with its piece, so joined pieces give the text back unchanged: "Go on"
        // yields "Go " and then "on".
        if (*q == ' ') {
            *pNext = q + 1;
            return XString(p, static_cast<uint32_t>(q + 1 - p));
        }
        // The break itself is left out of the piece. Looking at q[1] stays within the string,
        // since after a backslash it is at worst the terminator.
        if (*q == '\n' || (q[0] == '\\' && q[1] == 'n')) {
            bBreak = true;
            *pNext = q + (*q == '\n' ? 1 : 2);
            return XString(p, static_cast<uint32_t>(q - p));
        }
        ++q;
    }
    *pNext = q;
    return XString(p, static_cast<uint32_t>(q - p));
}

}  // namespace

HudCommentary::~HudCommentary()
{
    // Shutdown only clears pointers, so a second run after the manager's own call finds nothing
    // left to release.
    Shutdown();
}

void HudCommentary::Initialise()
{
    if (HudRender::MakeMesh(kCommentaryBox, HudRender::kHudPass, m_pBox, "XSUCCEEDED(hRes)")) {
        m_pBox->SetVisible(false);
        m_pBox->SetScale(kCommentaryBoxScale, kCommentaryBoxScale, kCommentaryBoxScale);
        HudRender::PoseClip(m_pBox, "ArrowOnOff", 0.0f);
    }
    for (QelPtr<IXTextInstance>& pLine : m_apLines) {
        if (!HudRender::MakeText(HudRender::kFont, HudRender::kHudPass, pLine)) continue;
        pLine->SetAlignment(0);
        pLine->SetColour(m_Colour);
        if (pLine->HasShadow()) pLine->SetShadowColour(kCommentaryShadow);
        HudRender::PlaceText(pLine, {0.0f, 0.0f, 0.0f}, {kCommentaryTextScale, kCommentaryTextScale, 0.0f});
        pLine->SetActive(false);
    }
    m_Slide = HudSlide{kCommentarySlideFrames, 0, 0};
    m_fOffset = 0.0f;
    m_uEndTime = 0;
    m_uDisplayTimeMs = kCommentaryDisplayMs;
    m_bShown = true;
    m_bAppearAtOnce = false;
    m_Queue.Clear();
    m_Layout = Layout();
}

void HudCommentary::Shutdown()
{
    for (QelPtr<IXTextInstance>& pLine : m_apLines) pLine = nullptr;
    m_pBox = nullptr;
}

void HudCommentary::LoadSettings(const QelScript::Datum& settings)
{
    HudRender::ReadSetting(settings, "CommentaryShowOffset", m_ShownPosition);
    HudRender::ReadSetting(settings, "CommentaryHideOffset", m_HiddenPosition);
    // The present count goes in first because a missing key leaves the variable as it was;
    // SetFrames then gets the old number back.
    uint8_t uFrames = m_Slide.Frames();
    HudRender::ReadSetting(settings, "CommentarySlideFrames", uFrames);
    m_Slide.SetFrames(uFrames);
    // Read signed: a negative time is no time.
    int32_t nDisplayMs = static_cast<int32_t>(m_uDisplayTimeMs);
    HudRender::ReadSetting(settings, "CommentaryDisplayTimeMilliseconds", nDisplayMs);
    m_uDisplayTimeMs = nDisplayMs > 0 ? static_cast<uint32_t>(nDisplayMs) : 0;
    uint8_t rgba[4] = {m_Colour.r, m_Colour.g, m_Colour.b, m_Colour.a};
    if (XFAILED(QelScript::ToColour("CommentaryColour", &settings, rgba)))
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
    m_Colour = {rgba[0], rgba[1], rgba[2], rgba[3]};
    for (const QelPtr<IXTextInstance>& pLine : m_apLines)
        if (pLine) pLine->SetColour(m_Colour);
}

void HudCommentary::Show(int32_t nPerFrame)
{
    // With 0, target and position jump together, so no slide is left to run. Any other argument
    // changes just the flag, which GraphicalUpdate acts on.
    if (nPerFrame == 0) m_Slide.m_Target = m_Slide.m_Position = m_Slide.Frames();
    m_bShown = true;
}

void HudCommentary::Hide(int32_t nPerFrame)
{
    if (nPerFrame == 0) m_Slide.m_Target = m_Slide.m_Position = 0;
    m_bShown = false;
}

void HudCommentary::Queue(const char* pszKey, bool bInterrupt, bool bAtOnce, const Value* pValues, uint32_t uNumValues)
{
    QueueEx(pszKey, m_uDisplayTimeMs, bInterrupt, bAtOnce, pValues, uNumValues);
}

void HudCommentary::QueueEx(const char* pszKey, uint32_t uDisplayTimeMs, bool bInterrupt, bool bAtOnce,
                            const Value* pValues, uint32_t uNumValues)
{
    // Clear also hides, so the new text waits in the queue until the next Show. At once, the
    // position drops to 0 and the next shown update can take the text; otherwise the old text
    // slides out first. Clear does not touch m_bAppearAtOnce, so the flag lasts until that text is
    // taken out.
    if (bInterrupt) {
        if (bAtOnce) m_bAppearAtOnce = true;
        Clear(bAtOnce ? 0 : 1);
    }
    Entry entry;
    entry.key = XString(pszKey ? pszKey : "");
    entry.uDisplayTimeMs = uDisplayTimeMs;
    if (uNumValues > kMaxValues) {
        QelAssertFailed(__FILE__, __LINE__, "uNumValues <= kMaxValues");
        uNumValues = kMaxValues;
    }
    // A count without an array would read through null, so it becomes no values.
    if (!pValues) uNumValues = 0;
    for (uint32_t i = 0; i < uNumValues; ++i) entry.values[i] = pValues[i];
    entry.uNumValues = uNumValues;
    m_Queue.Push(entry);
}

void HudCommentary::Clear(int32_t nPerFrame)
{
    Hide(nPerFrame);
    m_Queue.Clear();
    // Any clock value has reached 0, so a text that is still fully in starts to leave at the next
    // shown update.
    m_uEndTime = 0;
}

// Fills lines greedily, the trailing space counting towards the width. At 50 units a character,
// "aaa bbb cc" puts "aaa " (200) on the first line; adding "bbb " would make 400, over 375, so the
// second line takes "bbb cc" (300). The result is two lines, widest 300. Text left after the third
// line is dropped.
HudCommentary::Layout HudCommentary::LayOut(const char* pszText, const std::function<float(const char*)>& fnWidth)
{
    Layout layout;
    const char* p = pszText ? pszText : "";
    uint32_t uLine = 0;
    // A piece that fits no line is tried on each of the three once, then the layout ends.
    while (*p && uLine < kMaxCommentaryLines) {
        const char* pNext = p;
        bool bBreak = false;
        const XString piece = NextCommentaryPiece(p, &pNext, bBreak);
        const XString joined = layout.lines[uLine] + piece;
        const float fWidth = fnWidth(joined.CStr());
        if (fWidth <= kMaxLineWidth) {
            layout.lines[uLine] = joined;
            layout.fWidest = std::max(layout.fWidest, fWidth);
            // Taken from the line's index, so an empty line between two breaks counts too: "A",
            // two breaks and "B" use three lines.
            layout.uLinesUsed = uLine + 1;
            p = pNext;
            if (bBreak) ++uLine;
        } else {
            // p stays where it is, so the same piece is tried again on the next line.
            ++uLine;
        }
    }
    return layout;
}

void HudCommentary::ShowLines(bool bShow)
{
    for (const QelPtr<IXTextInstance>& pLine : m_apLines)
        if (pLine) pLine->SetActive(bShow);
    if (m_pBox) m_pBox->SetVisible(bShow);
}

void HudCommentary::ShowText(const Entry& entry, uint32_t uClock)
{
    // The values go in at show time, into the text of the language then loaded.
    Gui::Text text;
    text.FromString(Gui::TextLibImpl::Lookup(entry.key.CStr()));
    for (uint32_t i = 0; i < entry.uNumValues; ++i) text.ReplaceToken(entry.values[i].name.CStr(), entry.values[i].value.CStr());
    IXTextInstance* pMeasure = m_apLines[0];
    // The font's widths are for glyphs one unit high: the lines stand at the text scale.
    m_Layout = LayOut(text.GetChars(), [pMeasure](const char* pszLine) {
        // Without a first line to measure with, every width is 0: lines then end only at breaks
        // and the box is as wide as its margin.
        return pMeasure ? pMeasure->MeasureText(pszLine) * kCommentaryTextScale : 0.0f;
    });
    for (uint32_t i = 0; i < kMaxCommentaryLines; ++i)
        if (m_apLines[i]) m_apLines[i]->SetText(m_Layout.lines[i].CStr());
    // A widest line of 300 gives (300 + 8) * 0.01 = 3.08; below, two lines give (2 * 12 + 5) *
    // 0.01 = 0.29.
    m_fBoxWidth = (m_Layout.fWidest + kCommentaryBoxMargin) * kCommentaryClipScale;
    m_fBoxHeight = (static_cast<float>(m_Layout.uLinesUsed) * kLineSpacing + kCommentaryBoxPadding) * kCommentaryClipScale;
    HudRender::PoseClip(m_pBox, "Width", m_fBoxWidth);
    HudRender::PoseClip(m_pBox, "Height", m_fBoxHeight);
    ShowLines(true);
    // Time runs from the start of the slide, so sliding in uses up part of it; the box leaves only
    // when it is both fully in and past this time.
    m_uEndTime = uClock + entry.uDisplayTimeMs;
}

void HudCommentary::GraphicalUpdate(uint32_t uClock)
{
    m_Slide.Step();
    // While hidden, the box heads out and the queue is left alone, so waiting texts keep their
    // place until the next Show.
    if (!m_bShown) {
        m_Slide.m_Target = 0;
    } else {
        // Fully in and past its time: it starts to leave.
        if (m_Slide.m_Position == m_Slide.Frames() && uClock >= m_uEndTime) m_Slide.m_Target = 0;
        if (m_Slide.m_Position == 0) {
            if (m_Queue.GetCount() > 0) {
                ShowText(m_Queue.Pop(), uClock);
                m_Slide.m_Target = m_Slide.Frames();
                // Jumping the position here lets Place draw the box fully in this same frame. The
                // flag is cleared so that later texts slide again.
                if (m_bAppearAtOnce) {
                    m_Slide.m_Position = m_Slide.Frames();
                    m_bAppearAtOnce = false;
                }
            } else {
                ShowLines(false);
                m_Layout.uLinesUsed = 0;
            }
        }
    }
    Place();
}

void HudCommentary::Place()
{
    const float t = m_Slide.Fraction();
    // Eases the slide: halfway (t = 0.5) the box has covered 0.75 of the way, so it slows down as
    // it nears the shown place.
    const float g = 1.0f - (1.0f - t) * (1.0f - t);
    const float x = m_HiddenPosition.x + (m_ShownPosition.x - m_HiddenPosition.x) * g;
    const float y = m_fOffset + m_HiddenPosition.y + (m_ShownPosition.y - m_HiddenPosition.y) * g;
    for (uint32_t i = 0; i < kMaxCommentaryLines; ++i) {
        m_aLinePositions[i] = {x, y - kLineSpacing * static_cast<float>(i)};
        if (m_apLines[i])
            HudRender::PlaceText(m_apLines[i], {m_aLinePositions[i].x, m_aLinePositions[i].y, 0.0f},
                                 {kCommentaryTextScale, kCommentaryTextScale, 0.0f});
    }
    const uint32_t uLines = m_Layout.uLinesUsed;
    // Half a line spacing down for each further line keeps the box on the middle of the block:
    // three lines at y, y - 12 and y - 24 put it at y - 12. The test for 0 keeps the unsigned
    // uLines - 1 from wrapping.
    const float fBoxY = uLines > 0 ? y - 6.0f * static_cast<float>(uLines - 1) : y;
    if (m_pBox) m_pBox->SetPosition(x, fBoxY, 0.0f);
}
