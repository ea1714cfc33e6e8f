/*
 * Shows debug dots and labels by recycling sprites and texts that the constructor makes once and
 * hides. AddDot and AddLabel fill the slot their counter points at and move the counter on,
 * wrapping at the end; the Clear methods hide the slots and start again at 0. Each drawing step
 * tests its resource first, so a partly loaded overlay still works.
 */
#include "Grubs/AI/AIDebug.h"

#include "Grubs/Gui/GuiRenderAccess.h"

#include "XBase/QelAssert.h"
#include "XMath/XColor.h"
#include "XMath/XMatrix43.h"
#include "XMath/XVector3.h"

namespace {

QelPtr<IXSpriteSetInstance> MakeSprites(uint32_t uCount)
{
    QelPtr<IXSpriteSetInstance> pSprites;
    if (Gui::RenderAccess::CreateInstance(AIDebug::kSpriteResource, IID_IXSpriteSetInstance, pSprites) !=
        Gui::RenderResult::kMade)
        return nullptr;
    pSprites->SetSpriteCount(uCount);
    // Slots start hidden, so unused ones never show.
    for (uint32_t i = 0; i < uCount; ++i) pSprites->SetSpriteEnable(i, false);
    pSprites->Refresh();
    return pSprites;
}

void PlaceLabel(IXTextInstance& text, float x, float y)
{
    // Starting from identity keeps the scale from building up when a slot is reused.
    XMatrix43f matrix = XMatrix43f::Identity;
    matrix.PreScale(AIDebug::kLabelScale, AIDebug::kLabelScale, AIDebug::kLabelScale);
    matrix.SetTranslation(x, y, 0.0f);
    text.SetMatrix(matrix);
}

}  // namespace

AIDebug::AIDebug()
{
    if (c_pTheInstance != nullptr) {
        // Here the first overlay keeps the pointer, and a second one is never returned by
        // GetInstance.
        QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    } else {
        c_pTheInstance = this;
    }
    m_pLabelSprites = MakeSprites(kMaxLabels);
    if (!m_pLabelSprites) QelAssertFailed(__FILE__, __LINE__, "No debug sprite resource!");
    m_Labels.resize(kMaxLabels);
    for (QelPtr<IXTextInstance>& pText : m_Labels) {
        // The vector already has its full size, so the entries after a failure stay null and the
        // later methods skip them.
        if (Gui::RenderAccess::CreateInstance(kFontResource, IID_IXTextInstance, pText) != Gui::RenderResult::kMade) break;
        PlaceLabel(*pText, 0.0f, 0.0f);
        pText->SetActive(false);
    }
    m_pDotSprites = MakeSprites(kMaxDots);
}

AIDebug::~AIDebug()
{
    if (c_pTheInstance == nullptr) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance != 0");
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

void AIDebug::AddDot(float x, float y, uint8_t red, uint8_t green, uint8_t blue, float fSize)
{
    const uint32_t uSlot = m_uDotCount;
    // The counter is the next slot, not a total: after the 1000th dot it is back at 0 with all the
    // dots still showing.
    m_uDotCount = (m_uDotCount + 1) % kMaxDots;
    if (!m_pDotSprites) return;
    m_pDotSprites->SetSpritePlacement(uSlot, XVector3f{x, y, 0.0f}, 0.0f, fSize, fSize);
    m_pDotSprites->SetSpriteEnable(uSlot, true);
    m_pDotSprites->SetSpriteColour(uSlot, XColor4ub{red, green, blue, 255});
    m_pDotSprites->Refresh();
}

void AIDebug::AddLabel(const char* pszText, float x, float y, float fWidth, float fHeight)
{
    const uint32_t uSlot = m_uLabelCount;
    m_uLabelCount = (m_uLabelCount + 1) % kMaxLabels;
    if (m_pLabelSprites) {
        m_pLabelSprites->SetSpritePlacement(uSlot, XVector3f{x, y, 0.0f}, 0.0f, fWidth, fHeight);
        m_pLabelSprites->SetSpriteEnable(uSlot, true);
        m_pLabelSprites->SetSpriteColour(uSlot, XColor4ub{255, 128, 0, 255});
        m_pLabelSprites->Refresh();
    }
    if (IXTextInstance* pText = m_Labels[uSlot]) {
        pText->SetText(pszText ? pszText : "");
        // A marker 10 wide and 10 high at (100, 50) gets its text at (92, 58).
        PlaceLabel(*pText, x - fWidth * kLabelOffset, y + fHeight * kLabelOffset);
        pText->SetActive(true);
        pText->SetColour(XColor4ub{255, 255, 255, 255});
    }
}

void AIDebug::ClearLabels()
{
    // All slots are visited because, after a wrap, the counter no longer tells how many are in
    // use.
    for (uint32_t i = 0; i < kMaxLabels; ++i) {
        if (m_pLabelSprites) m_pLabelSprites->SetSpriteEnable(i, false);
        if (m_Labels[i]) m_Labels[i]->SetActive(false);
    }
    if (m_pLabelSprites) m_pLabelSprites->Refresh();
    m_uLabelCount = 0;
}

void AIDebug::ClearDots()
{
    for (uint32_t i = 0; m_pDotSprites && i < kMaxDots; ++i) m_pDotSprites->SetSpriteEnable(i, false);
    if (m_pDotSprites) m_pDotSprites->Refresh();
    m_uDotCount = 0;
}
