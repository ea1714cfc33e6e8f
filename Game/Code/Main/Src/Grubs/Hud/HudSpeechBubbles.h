#pragma once
// Speech bubbles: up to five at once, mostly opened by scripts (tutorials and scripted scenes). A
// bubble is the mesh "HUDSpeechBubble" whose frame is stretched ("Width", "Height") around up to
// fifteen lines of wrapped text, with a stem ("ArrowRotate", "ArrowScale", "ArrowSidePosition",
// "ArrowOnOff") that points at a world point or a point of the 272-high screen layout. A bubble
// opens with its clip "On" and the sound "Fracas/HUD/WP_Open", idles ("Idle"), may follow its
// point and keep itself on screen, and closes with "Off" and "Fracas/HUD/WP_Close". Times are the
// game clock's.
//
// Text markup: "<" ">" mark control names (drawn in the control colour; spaces inside never
// break a line), "{" "}" highlighted words (the highlight colour); the markers are not drawn and
// one without its opener is dropped. A backslash and an n end a line. A word wider than a whole
// line stands on a line of its own, cut off by the text instance.
//
// The lines are placed in the bubble's frame rather than attached to the mesh: one line at the
// centre of the body (the mesh's locator "group2"), more from its top-left corner ("TopLeft"),
// everything in the bubble's half scale.
//
// Script values are checked here: ids outside 0..4 are reported ("Invalid speech bubble ID") and
// change nothing, an unknown side is "above", a width outside 0..the HUD's width is 250 or the
// HUD's width, and a point that is not finite refuses the call.

#include "Grubs/Hud/HudBase.h"
#include "Grubs/Hud/HudSlide.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"
#include "XMath/XColor.h"
#include "XMath/XVector2.h"

#include <cstdint>

class HudSpeechBubbles : public HudBase
{
public:
    static constexpr uint32_t kMaxNumBubbles = 5;
    static constexpr uint32_t kMaxLines = 15;
    // The characters a line holds; the rest of a longer line is not drawn.
    static constexpr uint32_t kLineChars = 160;
    // The depth of the bubble opened last, in front of the others (their depth is their id).
    static constexpr int32_t kFrontDepth = 6;
    static constexpr uint32_t kClipTimeMs = 250;
    static constexpr uint32_t kRestoreCloseMs = 10000;

    enum eFlag : uint32_t
    {
        kFlag_ScreenCoords = 2,
        kFlag_KeepOnScreen = 4,
        kFlag_ShowStem = 8,
        kFlag_Tutorial = 16,
    };
    enum eSide : int32_t
    {
        kSide_Above = 0,
        kSide_Below = 1,
        kSide_Left = 2,
        kSide_Right = 3,
    };
    enum eState : uint32_t
    {
        kState_Free = 0,
        kState_Opening,
        kState_Open,
        kState_Closing,
    };
    enum eColour : uint8_t
    {
        kColour_Normal = 0,
        kColour_Control,
        kColour_Highlight,
    };
    enum eClip : uint32_t
    {
        kClip_Width = 0,
        kClip_Height,
        kClip_ArrowRotate,
        kClip_ArrowScale,
        kClip_ArrowSidePosition,
        kClip_ArrowOnOff,
        kClipCount,
    };

    // One laid-out line: its characters and the colour class of each.
    struct Line
    {
        char acText[kLineChars + 1] = {};
        uint8_t auColour[kLineChars] = {};
        uint32_t uLength = 0;
    };
    struct Layout
    {
        Line lines[kMaxLines];
        uint32_t uCount = 0;
    };

    // Where a bubble goes: the corner and size of its extent (body and stem), its side, and the
    // stem's clip values.
    struct Placement
    {
        XVector2f corner{};
        XVector2f extent{};
        XVector2f centre{};
        int32_t nSide = kSide_Above;
        float fArrowRotate = 0.0f;
        float fArrowScale = 0.0f;
        float fArrowSidePosition = 0.0f;
    };
    // What placement reads of the element.
    struct Frame
    {
        XVector2f area{};   // the HUD's size
        XVector2f stem{};   // stem width and height
    };

    struct Bubble
    {
        QelPtr<IXMeshInstance> pMesh;
        QelPtr<IXTextInstance> apLines[kMaxLines];
        uint8_t uLineCount = 0;
        int32_t nSide = kSide_Above;
        XVector2f point{};
        float fWidth = 0.0f;
        float fHeight = 0.0f;
        uint32_t uFlags = 0;
        uint32_t uStateTime = 0;
        uint32_t uState = kState_Free;
        int32_t nDepth = 0;
        uint32_t uAutoCloseTime = 0;
        Layout layout;
        Placement placement;
    };

    HudSpeechBubbles() = default;
    ~HudSpeechBubbles() override;

    void Initialise() override;
    void Shutdown() override;
    void LoadSettings(const QelScript::Datum& settings) override;
    // The slide's target is shown (its position too with 0), then every bubble is shown.
    void Show(int32_t nPerFrame) override;
    void Hide(int32_t nPerFrame) override;
    // Every bubble still in use closes by itself 10 s after the restore.
    void OnRestore() override;
    void GraphicalUpdate(uint32_t uClock) override;

    // The id of the bubble opened, or -1: none free, a tutorial bubble the turn's player has
    // switched off ("?TutorialBoxesOn"), or a point that is not finite.
    int32_t Open(const char* pszTextKey, float x, float y, int32_t nSide, uint32_t uFlags, float fMaximumWidth);
    // For an opening or open bubble: the new point, placed again.
    void SetPosition(int32_t nId, float x, float y);
    // An opening or open bubble starts closing; it is free 250 ms later.
    void Close(int32_t nId);

    const Bubble& GetBubble(uint32_t uId) const { return m_aBubbles[uId]; }
    bool IsVisible() const { return m_bVisible; }
    int32_t GetLastOpened() const { return m_nLastOpened; }
    XColor4ub GetColour(eColour eClass) const { return m_aColours[eClass]; }

    // The marked-up text in lines no wider than the width (fnWidth answers a NUL-terminated text's
    // width), at most 15.
    template <class Measure>
    static void LayOutText(const char* pszText, float fMaximumWidth, const Measure& fnWidth, Layout& layout);
    // Where a bubble of the size, its point in HUD units, goes.
    static Placement Place(const XVector2f& point, const XVector2f& size, int32_t nSide, uint32_t uFlags,
                           const Frame& frame);

private:
    static bool CheckId(int32_t nId);
    void ShowAll(bool bVisible);
    void LayOut(Bubble& bubble, const char* pszText, float fMaximumWidth);
    template <class Measure>
    void ApplyLines(Bubble& bubble, uint32_t uOldCount, const Measure& fnWidth, float fShown);
    void PlaceBubble(Bubble& bubble);
    void PlaceLines(Bubble& bubble);
    void Advance(Bubble& bubble, uint32_t uNow);
    void PoseClip(Bubble& bubble, eClip eIndex, float fTime);
    XVector2f ToHud(const Bubble& bubble) const;
    void ShowBubble(Bubble& bubble, bool bShow);
    Frame GetFrame() const;

    bool m_bVisible = false;
    HudSlide m_Slide;
    Bubble m_aBubbles[kMaxNumBubbles];
    int32_t m_aClips[kClipCount] = {-1, -1, -1, -1, -1, -1};
    XVector2f m_Area{};
    int32_t m_nLastOpened = -1;
    float m_fTextSize = 12.0f;
    float m_fBorderWidth = 15.0f;
    float m_fBorderHeight = 5.0f;
    float m_fStemScale = 1.0f;
    XVector2f m_Stem{20.0f, 20.0f};
    XColor4ub m_aColours[3] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
};

template <class Measure>
void HudSpeechBubbles::LayOutText(const char* pszText, float fMaximumWidth, const Measure& fnWidth, Layout& layout)
{
    layout.uCount = 0;
    // The word being read, and the line it goes onto.
    Line word;
    Line candidate;
    Line* pLine = nullptr;
    int32_t nControl = 0;
    int32_t nHighlight = 0;

    const auto newLine = [&]() -> Line* {
        if (layout.uCount == kMaxLines) return nullptr;
        Line& line = layout.lines[layout.uCount++];
        line.uLength = 0;
        line.acText[0] = '\0';
        return &line;
    };
    const auto append = [](Line& to, const Line& from, bool bSpace) {
        if (bSpace && to.uLength < kLineChars) {
            to.auColour[to.uLength] = kColour_Normal;
            to.acText[to.uLength++] = ' ';
        }
        for (uint32_t i = 0; i < from.uLength && to.uLength < kLineChars; ++i) {
            to.auColour[to.uLength] = from.auColour[i];
            to.acText[to.uLength++] = from.acText[i];
        }
        to.acText[to.uLength] = '\0';
    };
    // The word goes onto the line while the line stays within the width, else onto a new one.
    const auto placeWord = [&]() {
        if (word.uLength == 0) return;
        if (!pLine && !(pLine = newLine())) return;
        if (pLine->uLength > 0) {
            candidate = *pLine;
            append(candidate, word, true);
            if (fnWidth(candidate.acText) <= fMaximumWidth) {
                *pLine = candidate;
            } else if ((pLine = newLine())) {
                append(*pLine, word, false);
            }
        } else {
            append(*pLine, word, false);
        }
        word.uLength = 0;
        word.acText[0] = '\0';
    };

    for (const char* p = pszText ? pszText : ""; *p; ++p) {
        const char c = *p;
        if (c == '<' || c == '>' || c == '{' || c == '}') {
            int32_t& nDepth = (c == '<' || c == '>') ? nControl : nHighlight;
            if (c == '<' || c == '{') ++nDepth;
            else if (nDepth > 0) --nDepth;
            continue;
        }
        if (c == '\\' && p[1] == 'n') {
            placeWord();
            if (!pLine) pLine = newLine();
            pLine = nullptr;
            ++p;
            if (layout.uCount == kMaxLines) break;
            continue;
        }
        if ((c == ' ' || c == '\t' || c == '\n') && nControl == 0) {
            placeWord();
            continue;
        }
        if (word.uLength < kLineChars) {
            word.auColour[word.uLength] = nControl > 0 ? kColour_Control : nHighlight > 0 ? kColour_Highlight : kColour_Normal;
            word.acText[word.uLength++] = c;
            word.acText[word.uLength] = '\0';
        }
    }
    placeWord();
}
