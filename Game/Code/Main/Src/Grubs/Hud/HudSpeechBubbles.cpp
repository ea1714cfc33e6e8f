/*
 * Runs the speech bubbles of the HUD from a fixed pool of slots, where a bubble's id is its slot
 * index. Open takes a free slot, wraps and colours the text, poses the mesh to the text's size and
 * starts the opening clip; GraphicalUpdate then moves each used slot through opening, open,
 * closing and back to free by the game clock. PlaceBubble recomputes position and stem on every
 * visible update, through ToHud for the point and the static Place for the geometry. Clip indices,
 * text size, borders, stem and colours are shared by all the bubbles. Initialise must run before
 * the first Open, because it creates the meshes and text lines and looks up the clips.
 */
#include "Grubs/Hud/HudSpeechBubbles.h"

#include "Grubs/Game/TaskMan.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Hud/HudMetrics.h"
#include "Grubs/Hud/HudRender.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/Users/UserMan.h"

#include "QelScript/Datum.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

constexpr const char* kBubbleResource = "HUDSpeechBubble";
constexpr const char* kOpenSound = "Fracas/HUD/WP_Open";
constexpr const char* kCloseSound = "Fracas/HUD/WP_Close";
// Indexed by eClip, so the order here must follow that enum.
constexpr const char* kClipNames[HudSpeechBubbles::kClipCount] = {"Width",     "Height",           "ArrowRotate",
                                                                   "ArrowScale", "ArrowSidePosition", "ArrowOnOff"};
// Indexed by eColour, like m_aColours: normal, control, highlight.
constexpr const char* kColourKeys[3] = {"SpeechBubbleNormalColour", "SpeechBubbleControlColour",
                                        "SpeechBubbleHighlightColour"};
// The bubble mesh is drawn at half its size; its lines are in its frame.
constexpr float kBubbleScale = 0.5f;
// The stem's width and height at a stem scale of 1; a scale of 1.5 gives a stem of 30 by 30.
constexpr float kStemUnit = 20.0f;
constexpr float kScreenLayoutHeight = 272.0f;
// The share of the HUD's width and height kept clear at each edge by kFlag_KeepOnScreen: an area
// 272 high has margins of 27.2.
constexpr float kMarginShare = 0.1f;
constexpr uint8_t kSlideFrames = 100;
constexpr float kDefaultMaximumWidth = 250.0f;
// The text instance's alignment codes of one centred line and of lines from the top left.
constexpr uint32_t kAlignOneLine = 0;
constexpr uint32_t kAlignFromTopLeft = 5;

bool IsFree(const HudSpeechBubbles::Bubble& bubble)
{
    return bubble.uState == HudSpeechBubbles::kState_Free;
}

bool IsOpeningOrOpen(const HudSpeechBubbles::Bubble& bubble)
{
    return bubble.uState == HudSpeechBubbles::kState_Opening || bubble.uState == HudSpeechBubbles::kState_Open;
}

// A negative team means that nobody's setting applies, and the tutorial bubbles are then on.
bool TutorialBoxesOnForTurn()
{
    const int32_t nTeam = HudRender::CurrentTeam();
    return nTeam < 0 || UserMan::IsTutorialBoxesOn(static_cast<uint32_t>(nTeam));
}

void PlayAt(const char* pszSound, const XVector2f& point)
{
    if (SoundMan* pSounds = SoundMan::GetInstance()) pSounds->PlaySound(pszSound, {point.x, point.y, 0.0f}, 0, nullptr, nullptr);
}

void PlayClip(IXMeshInstance* pMesh, const char* pszClip, bool bLoop)
{
    if (pMesh) pMesh->PlayAnim(pszClip, 1.0f, bLoop, nullptr);
}

// The extent's offset from the point for the side (the other axis stays as it is).
void OffsetForSide(HudSpeechBubbles::Placement& out, int32_t nSide, const XVector2f& point, const XVector2f& size,
                   const XVector2f& stem)
{
    // Y grows upwards and the corner is the lower left one. With the point at y 100, a body 17
    // high and a stem of 20, above gives a corner at 100 and below one at 63; both extents are 37
    // high and touch the point with the stem's end.
    switch (nSide) {
    case HudSpeechBubbles::kSide_Above:
        out.corner.y = point.y;
        out.extent.y = size.y + stem.y;
        break;
    case HudSpeechBubbles::kSide_Below:
        out.corner.y = point.y - size.y - stem.y;
        out.extent.y = size.y + stem.y;
        break;
    case HudSpeechBubbles::kSide_Left:
        out.corner.x = point.x - size.x - stem.x;
        out.extent.x = size.x + stem.x;
        break;
    default:
        out.corner.x = point.x;
        out.extent.x = size.x + stem.x;
        break;
    }
}

int32_t OppositeSide(int32_t nSide)
{
    // Flips the lowest bit, which pairs above with below (0 and 1) and left with right (2 and 3);
    // the values of eSide must keep these pairs.
    return nSide ^ 1;
}

}  // namespace

HudSpeechBubbles::~HudSpeechBubbles()
{
    Shutdown();
}

// Leaves every slot free and the element hidden, with the settings at their defaults; LoadSettings
// then overrides those it finds.
void HudSpeechBubbles::Initialise()
{
    for (XColor4ub& colour : m_aColours) colour = {255, 255, 255, 255};
    m_bVisible = false;
    for (uint32_t uId = 0; uId < kMaxNumBubbles; ++uId) {
        Bubble& bubble = m_aBubbles[uId];
        if (HudRender::MakeMesh(kBubbleResource, HudRender::kHudPass, bubble.pMesh)) {
            bubble.pMesh->SetVisible(false);
            bubble.pMesh->SetScale(kBubbleScale, kBubbleScale, kBubbleScale);
        }
        for (QelPtr<IXTextInstance>& pLine : bubble.apLines) {
            if (!HudRender::MakeText(HudRender::kFont, HudRender::kHudPass, pLine)) continue;
            pLine->SetAlignment(kAlignOneLine);
            HudRender::PlaceText(pLine, {0.0f, 0.0f, 0.0f}, {m_fTextSize, m_fTextSize, m_fTextSize});
            pLine->SetActive(false);
        }
        // The resting depth of a slot is its id; Open lends kFrontDepth to the newest bubble and
        // gives the id back to the one before.
        bubble.nDepth = static_cast<int32_t>(uId);
        bubble.uState = kState_Free;
        bubble.uLineCount = 0;
    }
    m_Slide = HudSlide{kSlideFrames, 0, 0};
    // The indices are looked up once, on the first bubble's mesh, and used for all five, since
    // every mesh comes from the same resource. A clip that isn't found stays at -1 and PoseClip
    // skips it.
    for (uint32_t i = 0; i < kClipCount; ++i) {
        m_aClips[i] = -1;
        if (IXMeshInstance* pMesh = m_aBubbles[0].pMesh)
            if (XFAILED(pMesh->GetAnimIndex(kClipNames[i], &m_aClips[i]))) m_aClips[i] = -1;
    }
    m_Area = {GetAppHudMetrics().fWidth, GetAppHudMetrics().fHeight};
    m_nLastOpened = -1;
    m_fTextSize = 12.0f;
    m_fBorderWidth = 15.0f;
    m_fBorderHeight = 5.0f;
    m_fStemScale = 1.0f;
    m_Stem = {kStemUnit, kStemUnit};
}

// Drops the references only; states and ids stay as they are. Running it twice does no harm, which
// matters because the destructor calls it again.
void HudSpeechBubbles::Shutdown()
{
    for (Bubble& bubble : m_aBubbles) {
        bubble.pMesh = nullptr;
        for (QelPtr<IXTextInstance>& pLine : bubble.apLines) pLine = nullptr;
    }
}

void HudSpeechBubbles::LoadSettings(const QelScript::Datum& settings)
{
    for (uint32_t i = 0; i < std::size(kColourKeys); ++i) {
        // A missing group leaves its colour as it was, alpha included; a group that is present is
        // made fully opaque.
        if (!settings.FindPath(kColourKeys[i])) continue;
        const XString group(kColourKeys[i]);
        HudRender::ReadSetting(settings, (group + ".r").CStr(), m_aColours[i].r);
        HudRender::ReadSetting(settings, (group + ".g").CStr(), m_aColours[i].g);
        HudRender::ReadSetting(settings, (group + ".b").CStr(), m_aColours[i].b);
        m_aColours[i].a = 255;
    }
    HudRender::ReadSetting(settings, "SpeechBubbleTextSize", m_fTextSize);
    HudRender::ReadSetting(settings, "SpeechBubbleBorderWidth", m_fBorderWidth);
    HudRender::ReadSetting(settings, "SpeechBubbleBorderHeight", m_fBorderHeight);
    HudRender::ReadSetting(settings, "SpeechBubbleStemScale", m_fStemScale);
    // Derived from the scale just read, so it has to follow that line.
    m_Stem = {m_fStemScale * kStemUnit, m_fStemScale * kStemUnit};
    m_Area = {GetAppHudMetrics().fWidth, GetAppHudMetrics().fHeight};
    // This moves the lines of bubbles in use to the origin as well; the next PlaceBubble puts them
    // back at their place and shown size.
    for (Bubble& bubble : m_aBubbles)
        for (IXTextInstance* pLine : bubble.apLines)
            HudRender::PlaceText(pLine, {0.0f, 0.0f, 0.0f}, {m_fTextSize, m_fTextSize, m_fTextSize});
}

void HudSpeechBubbles::Show(int32_t nPerFrame)
{
    m_Slide.m_Target = m_Slide.Frames();
    if (nPerFrame == 0) m_Slide.m_Position = m_Slide.Frames();
    ShowAll(true);
}

void HudSpeechBubbles::Hide(int32_t nPerFrame)
{
    m_Slide.m_Target = 0;
    if (nPerFrame == 0) m_Slide.m_Position = 0;
    ShowAll(false);
}

void HudSpeechBubbles::OnRestore()
{
    // Bubbles that are already closing get a deadline too, without effect, since Close ignores
    // them.
    const uint32_t uNow = GameClock();
    for (Bubble& bubble : m_aBubbles)
        if (!IsFree(bubble)) bubble.uAutoCloseTime = uNow + kRestoreCloseMs;
}

// The early return keeps a repeated Show from restarting the idle clip and cutting opening clips
// short. Closing bubbles aren't shown again: they stay invisible until Advance frees them.
void HudSpeechBubbles::ShowAll(bool bVisible)
{
    if (m_bVisible == bVisible) return;
    m_bVisible = bVisible;
    for (Bubble& bubble : m_aBubbles) {
        if (!bVisible) {
            ShowBubble(bubble, false);
        } else if (IsOpeningOrOpen(bubble)) {
            // Bubbles that opened while hidden are open at once.
            bubble.uStateTime = 0;
            bubble.uState = kState_Open;
            PlayClip(bubble.pMesh, "Idle", true);
            ShowBubble(bubble, true);
        }
    }
}

// Lines past the bubble's count are switched off even when it is shown, as they may hold text from
// an earlier, longer use of the slot.
void HudSpeechBubbles::ShowBubble(Bubble& bubble, bool bShow)
{
    if (bubble.pMesh) bubble.pMesh->SetVisible(bShow);
    for (uint32_t i = 0; i < kMaxLines; ++i)
        if (bubble.apLines[i]) bubble.apLines[i]->SetActive(bShow && i < bubble.uLineCount);
}

void HudSpeechBubbles::GraphicalUpdate(uint32_t /*uClock*/)
{
    if (!m_bVisible) return;
    // Stepping comes before the test for 0: after a Show with frames to slide, the position is
    // still 0 and the test would hide the element again at once.
    m_Slide.Step();
    if (m_Slide.m_Position == 0) {
        ShowAll(false);
        return;
    }
    const uint32_t uNow = GameClock();
    for (uint32_t uId = 0; uId < kMaxNumBubbles; ++uId) {
        Bubble& bubble = m_aBubbles[uId];
        if (IsFree(bubble)) continue;
        // Nothing here runs while the element is hidden, so states and automatic closing wait for
        // the next visible update.
        Advance(bubble, uNow);
        PlaceBubble(bubble);
        // A deadline of 0 means none. The deadline isn't cleared here, so the call repeats while
        // the bubble closes, and Close returns early each time.
        if (bubble.uAutoCloseTime != 0 && bubble.uAutoCloseTime < uNow) Close(static_cast<int32_t>(uId));
    }
}

// Ends the opening or closing phase once its time is reached; an open bubble has no timed
// successor and stays as it is. Only here does a slot become free again.
void HudSpeechBubbles::Advance(Bubble& bubble, uint32_t uNow)
{
    if (uNow < bubble.uStateTime) return;
    if (bubble.uState == kState_Opening) {
        bubble.uState = kState_Open;
        PlayClip(bubble.pMesh, "Idle", true);
    } else if (bubble.uState == kState_Closing) {
        bubble.uState = kState_Free;
        ShowBubble(bubble, false);
    }
}

// Reports a bad id and answers false, so that callers return before they index the array. The
// comparison is signed, which catches negative ids too.
bool HudSpeechBubbles::CheckId(int32_t nId)
{
    if (nId >= 0 && nId < static_cast<int32_t>(kMaxNumBubbles)) return true;
    QelAssertFailed(__FILE__, __LINE__, "uID < kMaxNumBubbles && \"Invalid speech bubble ID\"");
    return false;
}

// Fills the slot in dependent steps: the layout gives the line count that ShowBubble needs and the
// size that the clips and PlaceBubble need. A refused call returns before any slot is changed.
int32_t HudSpeechBubbles::Open(const char* pszTextKey, float x, float y, int32_t nSide, uint32_t uFlags,
                               float fMaximumWidth)
{
    if (!std::isfinite(x) || !std::isfinite(y)) return -1;
    if ((uFlags & kFlag_Tutorial) && !TutorialBoxesOnForTurn()) return -1;
    // The lowest free slot is taken. Ids are reused, so an id kept after its bubble was freed may
    // name a later bubble.
    const auto it = std::find_if(std::begin(m_aBubbles), std::end(m_aBubbles), IsFree);
    if (it == std::end(m_aBubbles)) return -1;
    Bubble& bubble = *it;
    const int32_t nId = static_cast<int32_t>(it - std::begin(m_aBubbles));

    bubble.uFlags = uFlags;
    bubble.point = {x, y};
    // Place uses the side as an index into its table of four rotations, so a value outside 0..3
    // must not get through.
    bubble.nSide = nSide >= kSide_Above && nSide <= kSide_Right ? nSide : kSide_Above;
    bubble.uState = kState_Opening;
    bubble.uAutoCloseTime = 0;
    // Written as a negated comparison so that NaN takes the default as well as negative widths. A
    // width of 0 is kept and puts each word on its own line, as long as the words measure wider
    // than 0.
    if (!(fMaximumWidth >= 0.0f)) fMaximumWidth = kDefaultMaximumWidth;
    // The area's width limits the text only once it is known to be above 0.
    if (m_Area.x > 0.0f && fMaximumWidth > m_Area.x) fMaximumWidth = m_Area.x;
    const char* pszText = Gui::TextLibImpl::Lookup(pszTextKey ? pszTextKey : "");
    LayOut(bubble, pszText ? pszText : "", fMaximumWidth);
    // While the element is hidden the bubble opens unseen, and ShowAll shows it later, already
    // open.
    ShowBubble(bubble, m_bVisible);

    // The size clips take a hundredth of the size as their time: a body 150 wide poses "Width" at
    // 1.5.
    PoseClip(bubble, kClip_Width, bubble.fWidth * 0.01f);
    PoseClip(bubble, kClip_Height, bubble.fHeight * 0.01f);
    PoseClip(bubble, kClip_ArrowOnOff, (uFlags & kFlag_ShowStem) ? m_fStemScale : 0.0f);
    PlayClip(bubble.pMesh, "On", false);
    bubble.uStateTime = GameClock() + kClipTimeMs;

    // The previous front bubble goes back to its own depth before the new one is raised. In the
    // other order, reopening the same slot would undo its front depth.
    if (m_nLastOpened >= 0) m_aBubbles[m_nLastOpened].nDepth = m_nLastOpened;
    bubble.nDepth = kFrontDepth;
    m_nLastOpened = nId;

    PlaceBubble(bubble);
    PlayAt(kOpenSound, bubble.point);
    return nId;
}

// Ignored for free and closing bubbles and for points that aren't finite. The point keeps the
// coordinate kind chosen by the flags at Open, and the bubble is placed at once instead of at the
// next update.
void HudSpeechBubbles::SetPosition(int32_t nId, float x, float y)
{
    if (!CheckId(nId)) return;
    Bubble& bubble = m_aBubbles[nId];
    if (!IsOpeningOrOpen(bubble) || !std::isfinite(x) || !std::isfinite(y)) return;
    bubble.point = {x, y};
    PlaceBubble(bubble);
}

void HudSpeechBubbles::Close(int32_t nId)
{
    if (!CheckId(nId)) return;
    Bubble& bubble = m_aBubbles[nId];
    // A second call while closing changes nothing: it neither restarts the clip nor puts off the
    // time at which the slot is freed.
    if (!IsOpeningOrOpen(bubble)) return;
    bubble.uState = kState_Closing;
    PlayClip(bubble.pMesh, "Off", false);
    bubble.uStateTime = GameClock() + kClipTimeMs;
    PlayAt(kCloseSound, bubble.point);
}

void HudSpeechBubbles::PoseClip(Bubble& bubble, eClip eIndex, float fTime)
{
    if (bubble.pMesh && m_aClips[eIndex] >= 0) bubble.pMesh->SetAnimIndex(m_aClips[eIndex], fTime, 1.0f);
}

void HudSpeechBubbles::LayOut(Bubble& bubble, const char* pszText, float fMaximumWidth)
{
    // Measured on the first line at the size it is shown (the bubble's frame is drawn at half scale).
    IXTextInstance* pMeasure = bubble.apLines[0];
    // With a text size of 12 the lines are shown, measured and stacked at 6.
    const float fShown = m_fTextSize * kBubbleScale;
    // This overwrites the first line's place; Open calls PlaceBubble afterwards, which sets it
    // again.
    HudRender::PlaceText(pMeasure, {0.0f, 0.0f, 0.0f}, {fShown, fShown, fShown});
    const auto width = [pMeasure](const char* pszLine) { return pMeasure ? pMeasure->MeasureText(pszLine) : 0.0f; };

    LayOutText(pszText, fMaximumWidth, width, bubble.layout);
    // The count from the slot's previous use, kept before it is overwritten, tells ApplyLines
    // whether the alignment has to change.
    const uint32_t uOldCount = bubble.uLineCount;
    bubble.uLineCount = static_cast<uint8_t>(bubble.layout.uCount);
    float fWidest = 0.0f;
    for (uint32_t i = 0; i < bubble.layout.uCount; ++i) fWidest = std::max(fWidest, width(bubble.layout.lines[i].acText));
    // The size is that of the body without the stem. Two lines, the wider measuring 100, with the
    // default borders give 100 + 15 = 115 wide and 2 * 6 + 5 = 17 high.
    bubble.fWidth = fWidest + m_fBorderWidth;
    bubble.fHeight = static_cast<float>(bubble.uLineCount) * fShown + m_fBorderHeight;
    // ApplyLines divides by the shown size, so a size of 0 must not reach it.
    if (pMeasure && fShown > 0.0f) ApplyLines(bubble, uOldCount, width, fShown);
}

// The lines' glyphs, one run per stretch of one colour class, in the instances' own units (a
// glyph height of 1): one line centred on its origin, more from their left ends.
template <class Measure>
void HudSpeechBubbles::ApplyLines(Bubble& bubble, uint32_t uOldCount, const Measure& fnWidth, float fShown)
{
    const bool bOneLine = bubble.uLineCount == 1;
    // A run starts before the line's end, and a line holds at most kLineChars characters, so the
    // prefix and its terminator fit.
    char acPrefix[kLineChars + 1];
    for (uint32_t i = 0; i < kMaxLines; ++i) {
        IXTextInstance* pLine = bubble.apLines[i];
        if (!pLine) continue;
        if (i >= bubble.uLineCount) {
            pLine->SetActive(false);
            continue;
        }
        // The alignment stays on the instance between uses of the slot, so it is set only when the
        // count differs from the last one.
        if (uOldCount != bubble.uLineCount) pLine->SetAlignment(bOneLine ? kAlignOneLine : kAlignFromTopLeft);
        const Line& line = bubble.layout.lines[i];
        // Measured widths are divided by the shown size to get the instance's units. A single line
        // measuring 60 at a size of 6 starts at -5, and a run behind a prefix measuring 24 starts
        // at -5 + 4 = -1.
        const float fStart = bOneLine ? -0.5f * fnWidth(line.acText) / fShown : 0.0f;
        pLine->SetText("");
        uint32_t uStart = 0;
        // Each pass emits the longest stretch of one colour: "Press <A>" is laid out as "Press A"
        // and gives "Press " in the normal colour, then "A" in the control colour. Measuring the
        // prefix puts a run where the one before it ended.
        while (uStart < line.uLength) {
            uint32_t uEnd = uStart;
            while (uEnd < line.uLength && line.auColour[uEnd] == line.auColour[uStart]) ++uEnd;
            std::memcpy(acPrefix, line.acText, uStart);
            acPrefix[uStart] = '\0';
            const XColor4ub& colour = m_aColours[line.auColour[uStart]];
            pLine->AppendText(line.acText + uStart, line.acText + uEnd, fStart + fnWidth(acPrefix) / fShown, 0.0f, 1.0f,
                              colour);
            uStart = uEnd;
        }
    }
}

// Screen points only have their height rescaled, from the 272 high layout to the HUD's: y 136
// becomes 272 on a HUD 544 high, and x is taken as it is. Other points are world points at z 0 and
// are projected anew on each call, so the bubble follows the view.
XVector2f HudSpeechBubbles::ToHud(const Bubble& bubble) const
{
    if (bubble.uFlags & kFlag_ScreenCoords) return {bubble.point.x, bubble.point.y * m_Area.y / kScreenLayoutHeight};
    XVector2f at = bubble.point;
    HudRender::ProjectToHud({bubble.point.x, bubble.point.y, 0.0f}, at);
    return at;
}

HudSpeechBubbles::Frame HudSpeechBubbles::GetFrame() const
{
    return {m_Area, m_Stem};
}

// Works on its arguments alone. It picks the side and the extent, which is the body plus the stem
// on that side, then derives the body's centre and the stem's clip values from them. The side must
// be within 0..3.
HudSpeechBubbles::Placement HudSpeechBubbles::Place(const XVector2f& point, const XVector2f& size, int32_t nSide,
                                                    uint32_t uFlags, const Frame& frame)
{
    Placement out;
    out.nSide = nSide;
    out.extent = size;
    out.corner = {point.x - size.x / 2.0f, point.y - size.y / 2.0f};
    const XVector2f& stem = frame.stem;

    if (uFlags & kFlag_KeepOnScreen) {
        const XVector2f margin{kMarginShare * frame.area.x, kMarginShare * frame.area.y};
        // Set once a point in a margin has dictated the side; the side asked for and the later
        // flip are then both passed over.
        bool bForced = false;
        if (point.x < margin.x) {
            // A point in the left margin gets its bubble on the right, towards the middle of the
            // screen; the other three edges work the same way.
            out.nSide = kSide_Right;
            out.corner.x = margin.x;
            out.extent.x = size.x + stem.x;
            bForced = true;
        } else if (point.x > frame.area.x - margin.x) {
            out.nSide = kSide_Left;
            out.corner.x = frame.area.x - margin.x - size.x - stem.x;
            out.extent.x = size.x + stem.x;
            bForced = true;
        }
        if (point.y < margin.y) {
            out.corner.y = margin.y;
            // In a corner of the screen the horizontal edge has already chosen the side, so the
            // vertical one only moves the body and adds no stem height.
            if (!bForced) {
                out.nSide = kSide_Above;
                out.extent.y = size.y + stem.y;
                bForced = true;
            }
        } else if (point.y > frame.area.y - margin.y) {
            // The stem's height isn't taken off here. When the side becomes below, the clamp
            // further down does it: for an area 272 high, a body of 17 and a stem of 20, the
            // corner goes from 227.8 to 207.8.
            out.corner.y = frame.area.y - margin.y - size.y;
            if (!bForced) {
                out.nSide = kSide_Below;
                out.extent.y = size.y + stem.y;
                bForced = true;
            }
        }
        if (!bForced) OffsetForSide(out, out.nSide, point, size, stem);

        // One edge per axis is corrected, so an extent larger than the space between the margins
        // still crosses one of them.
        if (out.corner.x < margin.x) out.corner.x = margin.x;
        else if (out.corner.x + out.extent.x > frame.area.x - margin.x) out.corner.x = frame.area.x - margin.x - out.extent.x;
        if (out.corner.y < margin.y) out.corner.y = margin.y;
        else if (out.corner.y + out.extent.y > frame.area.y - margin.y) out.corner.y = frame.area.y - margin.y - out.extent.y;

        // The clamp pushed the bubble over its point: it goes to the other side, unclamped.
        const bool bCovered = out.corner.x < point.x && point.x < out.corner.x + out.extent.x && out.corner.y < point.y &&
                              point.y < out.corner.y + out.extent.y;
        // Example with the same sizes: a bubble above a point at y 230 would reach 267, is clamped
        // down to 207.8 and covers the point, so it goes below and spans 193 to 230.
        if (!bForced && bCovered) {
            out.nSide = OppositeSide(out.nSide);
            OffsetForSide(out, out.nSide, point, size, stem);
        }
    } else {
        OffsetForSide(out, out.nSide, point, size, stem);
    }

    const XVector2f& c = out.corner;
    const XVector2f& e = out.extent;
    float d = 0.0f;
    if (out.nSide == kSide_Above || out.nSide == kSide_Below) {
        // The centre is that of the body alone, so the stem's share is left out on the side where
        // it lies: at the bottom for above, at the top for below.
        out.centre = {c.x + e.x / 2.0f, out.nSide == kSide_Above ? c.y + stem.y + (e.y - stem.y) / 2.0f : c.y + (e.y - stem.y) / 2.0f};
        // How far the body's centre lies from the point along the edge that carries the stem; the
        // sign is reversed for below.
        d = out.nSide == kSide_Above ? out.centre.x - point.x : point.x - out.centre.x;
        // The stem stays at least its own width away from the middle of the body's ends. The limit
        // is kept from going negative because std::clamp needs its lower bound not to exceed the
        // upper.
        const float fLimit = std::max(e.x / 2.0f - stem.x, 0.0f);
        d = std::clamp(d, -fLimit, fLimit);
        out.fArrowScale = size.y * 0.01f;
    } else {
        out.centre = {out.nSide == kSide_Left ? c.x + (e.x - stem.x) / 2.0f : c.x + stem.x + (e.x - stem.x) / 2.0f, c.y + e.y / 2.0f};
        d = out.centre.y - point.y;
        const float fLimit = std::max(e.y / 2.0f - stem.y, 0.0f);
        d = std::clamp(d, -fLimit, fLimit);
        out.fArrowScale = size.x * 0.01f;
    }
    // Maps the offset to clip time with the middle at 2: an offset of 30 gives 2.3 and one of -40
    // gives 1.6.
    out.fArrowSidePosition = (d + 200.0f) * 0.01f;
    // In the order of eSide: above, below, left, right.
    constexpr float kRotations[4] = {0.0f, 2.0f, 1.0f, 3.0f};
    out.fArrowRotate = kRotations[out.nSide];
    return out;
}

// Needs the size from LayOut and the depth to be set first. The bubble's own point and side aren't
// changed, so a side switched to keep the bubble on screen is chosen afresh the next time.
void HudSpeechBubbles::PlaceBubble(Bubble& bubble)
{
    bubble.placement = Place(ToHud(bubble), {bubble.fWidth, bubble.fHeight}, bubble.nSide, bubble.uFlags, GetFrame());
    PoseClip(bubble, kClip_ArrowSidePosition, bubble.placement.fArrowSidePosition);
    PoseClip(bubble, kClip_ArrowScale, bubble.placement.fArrowScale);
    PoseClip(bubble, kClip_ArrowRotate, bubble.placement.fArrowRotate);
    const float fDepth = static_cast<float>(bubble.nDepth);
    if (bubble.pMesh) bubble.pMesh->SetPosition(bubble.placement.centre.x, bubble.placement.centre.y, fDepth);
    PlaceLines(bubble);
}

// One line at the body's centre; more from its top-left corner, each a text size lower in the
// bubble's half-scale frame.
void HudSpeechBubbles::PlaceLines(Bubble& bubble)
{
    const XVector2f& centre = bubble.placement.centre;
    const float fDepth = static_cast<float>(bubble.nDepth);
    const float fShown = m_fTextSize * kBubbleScale;
    // ApplyLines has centred the glyphs of a single line on its origin, so the body's centre is
    // enough here.
    if (bubble.uLineCount == 1) {
        HudRender::PlaceText(bubble.apLines[0], {centre.x, centre.y, fDepth}, {fShown, fShown, fShown});
        return;
    }
    const XVector2f topLeft{centre.x - bubble.fWidth / 2.0f, centre.y + bubble.fHeight / 2.0f};
    for (uint32_t i = 0; i < bubble.uLineCount; ++i) {
        // With the defaults the first line lies (6 + 5) / 2 = 5.5 below the top and each further
        // one 6 lower, which matches the line height that LayOut used for the body. In a body of
        // two lines, 17 high, they lie 3 above and 3 below the centre.
        const float fDown = m_fTextSize * kBubbleScale + m_fBorderHeight + m_fTextSize * static_cast<float>(i);
        HudRender::PlaceText(bubble.apLines[i],
                             {topLeft.x + m_fBorderWidth * kBubbleScale, topLeft.y - fDown * kBubbleScale, fDepth},
                             {fShown, fShown, fShown});
    }
}
