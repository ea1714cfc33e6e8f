/*
 * Keeps three text instances whose visibility follows from three things: the component's state,
 * the holds, and whether the save line is wanted. Show, Hide, HideSave and SetHold each change
 * their part and then call ApplyVisibility, which works out all the lines afresh, so the order of
 * these calls does not matter to the holds. Initialise makes the instances inactive and without
 * text; LayOut fills them in.
 */
#include "Grubs/Hud/HudReplay.h"

#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Hud/HudRender.h"

namespace {

constexpr const char* kLineKeys[HudReplay::kNumLines] = {"Text.ReplaySkipPad", "Text.ReplayRestartPad",
                                                          "Text.ReplaySave"};
constexpr uint32_t kLineAlignment = 4;

}  // namespace

XVector2f HudReplay::LinePosition(uint32_t uLine)
{
    // The lines run downwards from y 60 to 40 and 20, all at x 16; an index of 3 wraps round to
    // the first.
    return {16.0f, 60.0f - kLineSpacing * static_cast<float>(uLine % kNumLines)};
}

void HudReplay::Initialise()
{
    m_nState = kState_New;
    for (QelPtr<IXTextInstance>& pLine : m_apLines) {
        pLine = nullptr;
        if (!HudRender::MakeText(HudRender::kFont, kPass, pLine)) continue;
        pLine->SetActive(false);
        // The glyphs are laid out again only when the alignment really changes.
        if (pLine->GetAlignment() != kLineAlignment) {
            pLine->SetAlignment(kLineAlignment);
            pLine->LayoutGlyphs();
        }
    }
    m_bSaveVisible = true;
}

void HudReplay::Shutdown()
{
    for (QelPtr<IXTextInstance>& pLine : m_apLines) pLine = nullptr;
}

void HudReplay::LoadSettings(const QelScript::Datum& settings)
{
    HudRender::ReadSetting(settings, "ReplayBtnSize", m_fButtonSize);
    HudRender::ReadSetting(settings, "ReplayLButton", m_LeftButton);
    HudRender::ReadSetting(settings, "ReplayRButton", m_RightButton);
    HudRender::ReadSetting(settings, "ReplayDotSize", m_DotSize);
    HudRender::ReadSetting(settings, "ReplayDotGaps", m_fDotGap);
    LayOut();
}

// The texts are the language's now: a key without a text shows the key.
void HudReplay::LayOut()
{
    // Counts the calls, even when there are no instances to lay out.
    ++m_uLayouts;
    for (uint32_t i = 0; i < kNumLines; ++i) {
        IXTextInstance* pLine = m_apLines[i];
        if (!pLine) continue;
        pLine->SetText(Gui::TextLibImpl::Lookup(kLineKeys[i]));
        const XVector2f at = LinePosition(i);
        HudRender::PlaceText(pLine, {at.x, at.y, 0.0f}, {kLineScale, kLineScale, 0.0f});
        pLine->SetColour({255, 255, 255, 255});
    }
}

void HudReplay::ApplyVisibility()
{
    const bool bShown = m_nState == kState_Shown && m_uHolds == 0;
    for (uint32_t i = 0; i < kNumLines; ++i)
        if (m_apLines[i]) m_apLines[i]->SetActive(bShown && (i != kLine_Save || m_bSaveVisible));
}

void HudReplay::Show(int32_t /*nPerFrame*/)
{
    // A repeated Show while already shown skips this block, so a save line taken away by HideSave
    // stays away.
    if (m_nState != kState_Shown) {
        m_bSaveVisible = true;
        LayOut();
        m_nState = kState_Shown;
    }
    ApplyVisibility();
}

void HudReplay::Hide(int32_t /*nPerFrame*/)
{
    m_nState = kState_Hidden;
    ApplyVisibility();
}

void HudReplay::HideSave()
{
    m_bSaveVisible = false;
    ApplyVisibility();
}

void HudReplay::SetHold(eHold hold, bool bHold)
{
    // Each holder owns one bit. With both set (3), releasing kHold_PopUp leaves 2, and the lines
    // stay hidden until kHold_Overlay is released too.
    m_uHolds = bHold ? static_cast<uint8_t>(m_uHolds | hold) : static_cast<uint8_t>(m_uHolds & ~hold);
    ApplyVisibility();
}
