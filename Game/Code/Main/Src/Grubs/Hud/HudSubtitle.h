#pragma once
// The subtitles: spoken lines shown as up to three lines of white text. Up to four wait in a
// queue, each with its own display time; the element slides one in, keeps it for its time,
// slides it out and takes the next. Queuing is skipped when the player of the team whose turn it
// is has switched subtitles off ("?SubtitlesOn" of the team's profile; on when it does not say).
//
// Placement works as on a screen 272 high with y down from its top, scaled to the HUD's height
// (e = HUD height / 272): the first line at (x, (y offset + y) x e), each further line 11 x e
// lower; a flipped subtitle has every y replaced by the HUD's height minus y, which places it from
// the bottom. The HUD's own y grows upwards, so an instance stands at the HUD height minus that y.
// Lines wrap at nine tenths of the HUD's width; "\n" (a backslash and an n) breaks a line.
//
// Settings: SubtitleShowOffset and SubtitleHideOffset (x and y, from the HUD's reference point at
// its origin), SubtitleSlideFrames, SubtitleDefaultTimeOnScreenMs. The lines are instances of
// "Font" in "PostProcess:ReplayHUD". Times are milliseconds of the graphical clock.

#include "Grubs/Hud/HudBase.h"
#include "Grubs/Hud/HudSlide.h"
#include "Grubs/Hud/HudTextQueue.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"
#include "XBase/XString.h"
#include "XMath/XVector2.h"

#include <cstdint>

class HudSubtitle : public HudBase
{
public:
    static constexpr uint32_t kQueueSize = 4;
    static constexpr uint32_t kLines = 3;

    struct Entry
    {
        XString key;
        uint32_t uDisplayTimeMs = 0;
        bool bFlip = false;
    };

    HudSubtitle() = default;
    ~HudSubtitle() override;

    // Three hidden white lines, slide of 100 frames hidden, hide-at time 1, active.
    void Initialise() override;
    void Shutdown() override;
    void LoadSettings(const QelScript::Datum& settings) override;
    // Active; with 0 the slide is fully in at once.
    void Show(int32_t nPerFrame) override;
    // Not active; with 0 the slide is fully out at once.
    void Hide(int32_t nPerFrame) override;
    void GraphicalUpdate(uint32_t uClock) override;

    // With interrupt the queue is cleared first (at once, the next one snapping in, when also
    // instant); then the entry is queued.
    void ShowText(const char* pszKey, uint32_t uDisplayTimeMs, bool bFlip, bool bInterrupt, bool bInstant);
    // Unless the turn's player has subtitles off: a fifth entry drops the oldest.
    void Queue(const char* pszKey, uint32_t uDisplayTimeMs, bool bFlip);
    // Hide with the argument, the queue emptied, hide-at time 0.
    void Clear(int32_t nPerFrame);
    // The oldest entry, taken out; an empty queue reports "m_uCommQueueSize>0 && "Nothing to
    // pop"" and answers an empty entry.
    Entry Pop();
    void SetYOffset(float fOffset) { m_fYOffset = fOffset; }

    uint32_t GetDefaultTimeMs() const { return m_uDefaultTimeMs; }
    uint32_t GetQueueCount() const { return m_Queue.GetCount(); }
    const Entry& GetQueued(uint32_t uIndex) const { return m_Queue.Get(uIndex); }
    const HudSlide& GetSlide() const { return m_Slide; }
    bool IsActive() const { return m_bActive; }
    uint32_t GetHideAt() const { return m_uHideAt; }
    // The text of each line as laid out last.
    const XString& GetLine(uint32_t uLine) const { return m_aLineText[uLine]; }
    IXTextInstance* GetLineInstance(uint32_t uLine) const { return m_apLines[uLine]; }

    // Greedy wrap into the three lines: a piece runs up to and including the next space, or up to
    // a "\n", which ends its line; a piece that would make a line wider than the width starts the
    // next one, and a piece wider than a whole line stands on a line of its own. fnWidth answers a
    // text's width.
    template <class Measure>
    static void WrapLines(const char* pszText, float fMaxWidth, const Measure& fnWidth, XString (&lines)[kLines]);

private:
    void LayOut(const char* pszKey);
    void Place();
    void ShowLines(bool bShow);

    bool m_bActive = true;
    bool m_bSnap = false;
    bool m_bFlip = false;
    HudSlide m_Slide;
    XVector2f m_ShownPosition{};
    XVector2f m_HiddenPosition{};
    float m_fYOffset = 0.0f;
    uint32_t m_uDefaultTimeMs = 0;
    uint32_t m_uHideAt = 1;
    HudTextQueue<Entry, kQueueSize> m_Queue;
    QelPtr<IXTextInstance> m_apLines[kLines];
    XString m_aLineText[kLines];
};

template <class Measure>
void HudSubtitle::WrapLines(const char* pszText, float fMaxWidth, const Measure& fnWidth, XString (&lines)[kLines])
{
    for (XString& line : lines) line = "";
    uint32_t uLine = 0;
    XString current;
    const char* p = pszText;
    while (*p && uLine < kLines) {
        const char* pSpace = p;
        while (*pSpace && *pSpace != ' ' && !(pSpace[0] == '\\' && pSpace[1] == 'n')) ++pSpace;
        const bool bBreak = pSpace[0] == '\\' && pSpace[1] == 'n';
        const char* pEnd = *pSpace == ' ' ? pSpace + 1 : pSpace;
        const XString piece(p, static_cast<uint32_t>(pEnd - p));
        p = bBreak ? pSpace + 2 : pEnd;
        const XString joined = current + piece;
        if (!current.IsEmpty() && fnWidth(joined.CStr()) > fMaxWidth) {
            lines[uLine++] = current;
            current = piece;
        } else {
            current = joined;
        }
        if (bBreak && uLine < kLines) {
            lines[uLine++] = current;
            current = "";
        }
    }
    if (uLine < kLines) lines[uLine] = current;
}
