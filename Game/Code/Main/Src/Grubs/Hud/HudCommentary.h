#pragma once
// The commentary box: short texts of the turn logic and the weapons (a chosen weapon's prompt, a
// turn's news) shown as up to three white lines in a speech-bubble box that slides in from its
// hidden place, stays for the text's display time and slides out; the next queued text follows.
// Four texts wait at most: a fifth drops the oldest. An interrupting text empties the queue first
// (with "at once" it replaces the shown text in the same frame, without a slide).
//
// Texts are keys of the game's string table, the key itself when it has no entry; a text may carry
// up to two named values, each "#name#" (or "%name%") of the shown text becoming its value (a
// theft's line names the two creatures). Lines wrap at
// 375 units; a "\n" (a line feed, or a backslash and an n) ends a line; a piece that fits no line
// of the three ends the layout. The box ("HUDSpeechBubble", stem off, half size) takes the
// widest line and the number of lines through its "Width" and "Height" clips.
//
// Settings: CommentaryShowOffset, CommentaryHideOffset (from the HUD's origin),
// CommentarySlideFrames, CommentaryDisplayTimeMilliseconds, CommentaryColour. Times are
// milliseconds of the graphical clock; nothing here is simulation state.

#include "Grubs/Hud/HudBase.h"
#include "Grubs/Hud/HudSlide.h"
#include "Grubs/Hud/HudTextQueue.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"
#include "XBase/XString.h"
#include "XMath/XColor.h"
#include "XMath/XVector2.h"

#include <cstdint>
#include <functional>

// A named value of a commentary text.
struct HudCommentaryValue
{
    XString name;
    XString value;
};

class HudCommentary : public HudBase
{
public:
    static constexpr uint32_t kQueueSize = 4;
    static constexpr uint32_t kMaxCommentaryLines = 3;
    static constexpr float kMaxLineWidth = 375.0f;
    static constexpr float kLineSpacing = 12.0f;

    static constexpr uint32_t kMaxValues = 2;
    using Value = HudCommentaryValue;

    struct Entry
    {
        XString key;
        uint32_t uDisplayTimeMs = 0;
        Value values[kMaxValues];
        uint32_t uNumValues = 0;
    };

    // What a layout gives: the lines, how many hold text and the widest width.
    struct Layout
    {
        XString lines[kMaxCommentaryLines];
        uint32_t uLinesUsed = 0;
        float fWidest = 0.0f;
    };

    HudCommentary() = default;
    ~HudCommentary() override;

    void Initialise() override;
    void Shutdown() override;
    void LoadSettings(const QelScript::Datum& settings) override;
    // With 0 the box is fully in (Show) or out (Hide) at once.
    void Show(int32_t nPerFrame) override;
    void Hide(int32_t nPerFrame) override;
    void GraphicalUpdate(uint32_t uClock) override;

    // The default display time. Values past the second are reported ("uNumValues <= kMaxValues")
    // and left out.
    void Queue(const char* pszKey, bool bInterrupt, bool bAtOnce, const Value* pValues = nullptr, uint32_t uNumValues = 0);
    void QueueEx(const char* pszKey, uint32_t uDisplayTimeMs, bool bInterrupt, bool bAtOnce,
                 const Value* pValues = nullptr, uint32_t uNumValues = 0);
    // Hide with the argument, the queue emptied, end time 0.
    void Clear(int32_t nPerFrame);

    void SetSlideFrames(uint8_t uFrames) { m_Slide.SetFrames(uFrames); }
    uint8_t GetSlideFrames() const { return m_Slide.Frames(); }
    void SetVerticalOffset(float fOffset) { m_fOffset = fOffset; }
    void SetDisplayTime(uint32_t uMs) { m_uDisplayTimeMs = uMs; }
    uint32_t GetDisplayTime() const { return m_uDisplayTimeMs; }

    uint32_t GetQueueCount() const { return m_Queue.GetCount(); }
    const Entry& GetQueued(uint32_t uIndex) const { return m_Queue.Get(uIndex); }
    const HudSlide& GetSlide() const { return m_Slide; }
    const Layout& GetLayout() const { return m_Layout; }
    uint32_t GetEndTime() const { return m_uEndTime; }
    // The box's size parameters as posed for the current text.
    float GetBoxWidth() const { return m_fBoxWidth; }
    float GetBoxHeight() const { return m_fBoxHeight; }
    XVector2f GetLinePosition(uint32_t uLine) const { return m_aLinePositions[uLine]; }

    // The layout of a text: fnWidth answers a line's width in units.
    static Layout LayOut(const char* pszText, const std::function<float(const char*)>& fnWidth);

private:
    void ShowText(const Entry& entry, uint32_t uClock);
    void ShowLines(bool bShow);
    void Place();

    bool m_bShown = true;
    bool m_bAppearAtOnce = false;
    HudSlide m_Slide;
    XVector2f m_ShownPosition{};
    XVector2f m_HiddenPosition{};
    float m_fOffset = 0.0f;
    uint32_t m_uDisplayTimeMs = 3000;
    uint32_t m_uEndTime = 0;
    HudTextQueue<Entry, kQueueSize> m_Queue;
    XColor4ub m_Colour = {255, 255, 255, 255};
    QelPtr<IXTextInstance> m_apLines[kMaxCommentaryLines];
    QelPtr<IXMeshInstance> m_pBox;
    Layout m_Layout;
    float m_fBoxWidth = 0.0f;
    float m_fBoxHeight = 0.0f;
    XVector2f m_aLinePositions[kMaxCommentaryLines] = {};
};
