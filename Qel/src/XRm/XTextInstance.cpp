/*
 * Turns strings into positioned sprites for one text on screen. SetText and SetTextW map
 * characters to glyph codes in m_Glyphs, and LayoutGlyphs rebuilds the sprite arrays from them;
 * settings that change the arrangement go through LayoutGlyphs again. With a shadow the set holds
 * two sprites for each laid-out glyph, the shadow's in the first half and the text's in the
 * second, and the colour functions depend on that split. Initialise has to succeed before text can
 * be laid out, and Recycle undoes it. Scroll moves the finished layout inside a window, starting
 * each time from the positions LayoutGlyphs kept.
 */
#include "XRm/XTextInstance.h"

#include "XRm/XGraphicalResourceManager.h"
#include "XRm/XRmObjects.h"
#include "XRm/XTextDescriptor.h"

#include "XS/XGroup.h"
#include "XS/XPsProg.h"
#include "XS/XPsShape.h"
#include "XS/XPsTexFont.h"
#include "XS/XRenderAttributes.h"
#include "XS/XSpriteSets.h"
#include "XS/XTransform.h"
#include "XS/XUniform.h"

#include "XBase/QelAssert.h"
#include "XBase/XString.h"

#include <cmath>
#include <cstring>
#include <string>

QEL_IMPLEMENT_CLASS_EX(XTextInstance, "XTextInstance", XGraphBasedInstance, nullptr, 0, nullptr, nullptr);

namespace {

constexpr float kTextTwoPi = 6.2831855f;

// Copies the bytes as they lie in memory, so which channel a byte becomes depends on the machine's
// byte order. This is not the packing that PackColour uses for stored colours.
XColor4ub TextColourOf(uint32_t u)
{
    XColor4ub c;
    std::memcpy(&c, &u, sizeof c);
    return c;
}

}  // namespace

XTextInstance::XTextInstance()
{
    // Counts objects that exist, in use or not; c_uLiveCount separately counts those that
    // Initialise has set up.
    ++c_uObjectCount;
}

XTextInstance::~XTextInstance()
{
    QELASSERT(!IsUsed());
    --c_uObjectCount;
    ReleaseDrawing();
}

// The type is compared before the cast, so a missing descriptor or one of another kind gives null.
// Callers rely on this and test the result instead of checking the type themselves.
XTextDescriptor* XTextInstance::GetTextDescriptor() const
{
    return m_pDescriptor && m_pDescriptor->GetType() == kRDT_Text
               ? static_cast<XTextDescriptor*>(static_cast<XBaseResourceDescriptor*>(m_pDescriptor))
               : nullptr;
}

HRESULT XTextInstance::QueryInterface(const GUID& iid, void** ppv)
{
    return XRmPlacement::QueryFace(*this, &m_Face, IID_IXTextInstance, iid, ppv);
}

uint8_t XTextInstance::GetSectionId()
{
    return m_pDescriptor ? m_pDescriptor->GetSectionId() : 0;
}

// ---- Set-up --------------------------------------------------------------------------------------

HRESULT XTextInstance::Initialise(IXBaseResourceDescriptor* pDescriptor, const XString& layers, bool bUserFlag)
{
    // The base class goes first because GetTextDescriptor below reads m_pDescriptor, which this
    // function does not set itself.
    const HRESULT hr = XGraphBasedInstance::Initialise(pDescriptor, layers, bUserFlag);
    if (XFAILED(hr)) return hr;
    QELASSERT(pDescriptor != nullptr);
    QELASSERT(pDescriptor && pDescriptor->GetType() == kRDT_Text);
    QELASSERT(pDescriptor && pDescriptor->IsLoaded());
    XTextDescriptor* pDesc = GetTextDescriptor();
    if (!pDesc || !pDesc->IsLoaded() || !pDesc->GetShape()) return E_FAIL;
    m_Glyphs.clear();

    m_pGraphRoot = XRmObjects::Create<XGroup>();
    m_pMultiPageSpriteSet = XRmObjects::Create<XMultiPageSpriteSet>();
    QelPtr<XTransform> pTransform = XRmObjects::Create<XTransform>();
    // The instance needs a shape of its own because it hangs its own sprite set on it further
    // down. The font behind the copied shape is still the resource's until TakeFontCopy replaces
    // it.
    m_pShape = XRmObjects::Copy<XPsShape>(pDesc->GetShape());
    if (!m_pGraphRoot || !m_pMultiPageSpriteSet || !pTransform || !m_pShape) {
        // ReleaseDrawing leaves the root alone, so it is cleared separately. With m_pShape null
        // again, a later Recycle does not lower the live count for an instance that was not
        // counted.
        ReleaseDrawing();
        m_pGraphRoot = nullptr;
        return E_FAIL;
    }
    if (pDesc->GetFlags() & XTextDescriptor::kFlagRenderHint) m_pMultiPageSpriteSet->SetRenderHints(1);
    m_pGraphRoot->SetCore(pTransform);

    // Cleared before the optional cloning, so a value from an earlier use of this object cannot
    // let SetUniformColours write into the resource's font.
    m_bHasTwoColourUniforms = false;
    m_pFont = QelDynamicCast<XPsMultiTexFont>(static_cast<XContainer*>(m_pShape->GetShader()));
    if (pDesc->GetCloneShaders()) CloneFontForUniforms();

    m_pShape->SetGeometry(m_pMultiPageSpriteSet);
    m_pGraphRoot->AppendChild(m_pShape);
    m_uAlignment = 0;
    // Assigned, not merged, so all text flags of an earlier use are gone and only the descriptor's
    // shadow choice is taken over.
    m_uTextFlags = (pDesc->GetFlags() & XTextDescriptor::kFlagShadow) ? kTextFlagShadow : 0;
    PlaceGraph();
    // Raised as the last step, once nothing can fail any more; Recycle lowers it again.
    ++c_uLiveCount;
    return S_OK;
}

// Replaces the instance's font by a copy of itself, in m_pFont and as the shape's shader together,
// since layout reads the one and drawing uses the other. If the copy fails, both stay unchanged
// and the answer is null. The returned pointer is not owned by the caller; m_pFont keeps the copy
// alive.
XPsMultiTexFont* XTextInstance::TakeFontCopy()
{
    QelPtr<XPsMultiTexFont> pCopy = XRmObjects::Copy<XPsMultiTexFont>(m_pFont);
    if (!pCopy) return nullptr;
    m_pFont = pCopy;
    m_pShape->SetShader(pCopy);
    return pCopy;
}

void XTextInstance::CloneFontForUniforms()
{
    XPsMultiTexFont* pFont = TakeFontCopy();
    if (!pFont) return;
    // Holds the copies made from page 0. All pages are given these same objects, so one value
    // serves the whole text whichever page a glyph comes from.
    std::vector<QelPtr<XUniformInstance>> uniforms;
    for (uint32_t uPage = 0; uPage < pFont->GetPageCount(); ++uPage) {
        QelPtr<XPsMultiTexFontPage> pPage = XRmObjects::Copy<XPsMultiTexFontPage>(pFont->GetPage(uPage));
        if (!pPage) continue;
        if (uPage == 0) {
            for (uint32_t i = 0; i < pPage->GetUniformCount(); ++i) {
                QelPtr<XUniformInstance> pUniform = XRmObjects::Copy<XUniformInstance>(pPage->GetUniform(i));
                // The instance only refers to its value, so the value is copied as well; otherwise
                // setting a colour would reach the resource's uniform.
                if (pUniform && pUniform->GetContents())
                    pUniform->SetContents(XRmObjects::Copy<XUniform>(pUniform->GetContents()));
                // Pushed even when the copy is null, so that position i keeps standing for uniform
                // i of the page.
                uniforms.push_back(pUniform);
            }
        }
        // Uniforms are matched by position, so only the range both sides have is replaced: with 2
        // copies and a page of 3 uniforms, the third keeps what it had.
        const uint32_t uCount = std::min<uint32_t>(pPage->GetUniformCount(), static_cast<uint32_t>(uniforms.size()));
        for (uint32_t i = 0; i < uCount; ++i) pPage->SetUniform(i, uniforms[i]);
        pFont->SetPage(uPage, pPage);
    }
    m_bHasTwoColourUniforms = true;
}

void XTextInstance::ReleaseDrawing()
{
    m_pShape = nullptr;
    m_pFont = nullptr;
    m_pMultiPageSpriteSet = nullptr;
    // Swapping with an empty temporary frees the storage, whereas clear() would keep the capacity
    // for as long as the pooled object exists.
    std::vector<uint16_t>().swap(m_Glyphs);
    std::vector<XVector2f>().swap(m_GlyphPositions);
    std::vector<XVector2f>().swap(m_GlyphSizes);
}

void XTextInstance::Recycle()
{
    RecycleGraph();
    if (m_pDescriptor) m_pDescriptor->ReleaseInstance(this);
    // An instance on the update list has to leave it, or the manager would go on holding it. The
    // manager may be absent, and the flag is cleared in that case too.
    if (m_uTextFlags & kTextFlagUpdateList) {
        if (XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr())
            pManager->RemoveFromUpdateList(this);
        m_uTextFlags &= ~kTextFlagUpdateList;
    }
    // A shape is present only after a successful Initialise, so it marks the instances that were
    // counted. This has to come before ReleaseDrawing, which clears it.
    if (m_pShape && c_uLiveCount > 0) --c_uLiveCount;
    ReleaseDrawing();
}

// ---- Text ----------------------------------------------------------------------------------------

void XTextInstance::MapUtf8(const char* pText, const char* pEnd, std::vector<uint16_t>& rGlyphs) const
{
    // Appends to rGlyphs without clearing it, which AppendText needs; SetText clears the list
    // itself. Without a text descriptor each character becomes glyph code 0, so the number of
    // glyphs stays right.
    const XTextDescriptor* pDesc = GetTextDescriptor();
    // One walk both counts and maps, so that no byte pattern can make more characters than it
    // counted.
    for (const char* p = pText; (!pEnd || p < pEnd) && *p;) {
        uint32_t nBytes = 0;
        const uint32_t uCode = XString::DecodeUTF8Char(&nBytes, p);
        rGlyphs.push_back(pDesc ? pDesc->MapCodePoint(static_cast<uint16_t>(uCode)) : 0);
        // A byte that does not decode is stepped over singly, so the loop moves on and ends even
        // on damaged text. Such a byte still produces a glyph.
        p += nBytes ? nBytes : 1;
    }
}

HRESULT XTextInstance::SetText(const char* pszText)
{
    QELASSERT(pszText != nullptr);
    m_Glyphs.clear();
    // A null text is reported and then treated as empty: the glyph list stays cleared, and the
    // layout empties the sprite arrays.
    if (pszText) MapUtf8(pszText, nullptr, m_Glyphs);
    return LayoutGlyphs();
}

HRESULT XTextInstance::SetTextW(const char16_t* pszText)
{
    QELASSERT(pszText != nullptr);
    m_Glyphs.clear();
    const XTextDescriptor* pDesc = GetTextDescriptor();
    for (const char16_t* p = pszText; p && *p; ++p)
        m_Glyphs.push_back(pDesc ? pDesc->MapCodePoint(static_cast<uint16_t>(*p)) : 0);
    return LayoutGlyphs();
}

float XTextInstance::GetLayoutKerning(uint32_t c, uint32_t uPrevious) const
{
    const XTextDescriptor* pDesc = GetTextDescriptor();
    const XPsMultiTexFont* pFont = pDesc ? pDesc->GetFont() : nullptr;
    if (!pFont) return 0.0f;
    const uint16_t* pKerning = pFont->GetKerning();
    // Cuts a trailing partial triple off, as 7 values hold only 2 whole triples. The factor below
    // is 1/256, so a stored 0xFFC0, which is -64, gives -0.25.
    const uint32_t uCount = pFont->GetKerningCount() / 3 * 3;
    for (uint32_t i = 0; i < uCount; i += 3)
        if (pKerning[i] == c && pKerning[i + 1] == uPrevious)
            return static_cast<float>(static_cast<int16_t>(pKerning[i + 2])) * 0.00390625f;
    return 0.0f;
}

HRESULT XTextInstance::LayoutGlyphs()
{
    XTextDescriptor* pDesc = GetTextDescriptor();
    if (!m_pMultiPageSpriteSet || !pDesc || !m_pFont) return E_FAIL;
    XMultiPageSpriteSet* pSet = m_pMultiPageSpriteSet;
    const uint32_t n = GetGlyphCount();
    const bool bShadow = HasShadow();
    // With 5 glyphs and a shadow there are 10 sprites: 0 to 4 are the shadow, 5 to 9 the text.
    const uint32_t s = bShadow ? 2 * n : n;

    pSet->SetGeometryChanged(true);
    // Drops the marks an earlier Scroll may have left, which would otherwise keep glyphs of the
    // new layout hidden.
    pSet->EditEnables(0);
    uint16_t* pFrames = pSet->EditFrameNumbers(s);
    XCoord3f* pPositions = pSet->EditPositions(s);
    XVector2f* pSizes = pSet->EditSizes(s);
    m_GlyphPositions.resize(n);
    m_GlyphSizes.resize(n);
    // Returns only after the arrays were resized to 0, so setting an empty text removes the
    // previous one.
    if (s == 0) return S_OK;

    if (bShadow) {
        // A shadowed layout puts the descriptor's colours back each time. Colours given through
        // SetColour or SetShadowColour therefore last until the next layout and have to be set
        // again after it.
        XColor4ub* pColours = pSet->EditColors(2 * n);
        for (uint32_t j = 0; j < n; ++j) {
            pColours[j] = pDesc->GetBackgroundColour();
            pColours[n + j] = pDesc->GetForegroundColour();
        }
    } else {
        const uint32_t uColours = pSet->GetColorCount();
        // No colour, one for the whole text, or one per glyph still suit the new text and are
        // kept. Any other count belongs to an earlier layout, such as 10 left from a shadowed text
        // of 5, and is replaced by the single foreground colour.
        if (uColours != 0 && uColours != 1 && uColours != n) SetColour(pDesc->GetForegroundColour());
    }

    // The two low bits choose the vertical place within a box from -0.5 to 0.5: 1 puts the ascent
    // at the top, 2 the descent at the bottom, anything else centres the two. With ascent 0.5 and
    // descent -0.25 the baseline is 0, -0.25 or -0.125.
    const uint32_t uVertical = m_uAlignment & 3;
    const float fBaseline = uVertical == 1   ? 0.5f - m_pFont->GetAscent()
                            : uVertical == 2 ? -0.5f - m_pFont->GetDescent()
                                             : -(m_pFont->GetAscent() + m_pFont->GetDescent()) * 0.5f;
    const XVector2f designScale = m_pFont->GetDesignScale();
    const XVector2f shadow = pDesc->GetShadowOffset();
    float fPen = 0.0f;
    uint32_t uPrevious = 0;
    for (uint32_t j = 0; j < n; ++j) {
        const uint16_t uGlyph = m_Glyphs[j];
        const uint32_t c = uGlyph & 0xFF;
        fPen += GetLayoutKerning(c, uPrevious);
        const XTextDescriptor::GlyphMetrics metrics = pDesc->GetGlyphMetrics(uGlyph);
        const float x = fPen + metrics.bearing.x;
        const float y = fBaseline + metrics.bearing.y;
        // The design scale applies to sizes only; bearings and advances are used as the font gives
        // them, so the pen moves in the same units as GetGlyphRunWidth.
        const XVector2f size{metrics.size.x * designScale.x, metrics.size.y * designScale.y};
        pFrames[j] = uGlyph;
        pSizes[j] = size;
        if (bShadow) {
            pPositions[j] = {x + shadow.x, y + shadow.y, 0.0f};
            pFrames[n + j] = uGlyph;
            pPositions[n + j] = {x, y, 0.0f};
            pSizes[n + j] = size;
        } else {
            pPositions[j] = {x, y, 0.0f};
        }
        // Kept without the shadow offset, because Scroll and GetGlyphRect need the place of the
        // text itself, even after Scroll has overwritten the set's positions.
        m_GlyphPositions[j] = {x, y};
        m_GlyphSizes[j] = size;
        uPrevious = c;
        fPen += metrics.advance;
    }

    // The pen now holds the full width, so alignment can only be applied here. A width of 6 starts
    // at -3 when centred, at -6 when right-aligned, and at 0 otherwise.
    const uint32_t uHorizontal = m_uAlignment & 12;
    if (uHorizontal == kAlignCentre) ShiftGlyphs(-fPen * 0.5f);
    else if (uHorizontal == kAlignRight) ShiftGlyphs(-fPen);

    // Starts the gradient at the first text sprite, so the shadow half keeps its plain colour.
    pSet->SetFirstGradientCharacter(bShadow ? n : 0);
    pSet->SetGeometryChanged(true);
    return S_OK;
}

void XTextInstance::ShiftGlyphs(float dx)
{
    // The count covers the shadow half too, so text and shadow move together. The kept positions
    // get the same shift to stay in step with the sprites.
    const uint32_t uCount = m_pMultiPageSpriteSet->GetPositionCount();
    XCoord3f* pPositions = m_pMultiPageSpriteSet->EditPositions(uCount);
    for (uint32_t i = 0; i < uCount; ++i) pPositions[i].x += dx;
    for (XVector2f& position : m_GlyphPositions) position.x += dx;
}

void XTextInstance::AppendText(const char* pBegin, const char* pEnd, XVector3f& pen, const XVector2f& scale,
                               uint32_t uColour)
{
    XTextDescriptor* pDesc = GetTextDescriptor();
    // Nothing has changed up to here, so a refused call leaves the pen and the glyphs as they
    // were.
    if (!pDesc || !m_pMultiPageSpriteSet || !m_pFont || !pBegin) return;
    const uint32_t uFirst = GetGlyphCount();
    MapUtf8(pBegin, pEnd, m_Glyphs);
    const uint32_t uCount = GetGlyphCount();
    XMultiPageSpriteSet* pSet = m_pMultiPageSpriteSet;
    // The arrays grow to the new total and only the entries from uFirst on are written, so text
    // appended earlier keeps its place and colour. No shadow sprites are made, and
    // m_GlyphPositions is not extended, so Scroll answers -1 after glyphs were appended until the
    // text is laid out again.
    uint16_t* pFrames = pSet->EditFrameNumbers(uCount);
    XCoord3f* pPositions = pSet->EditPositions(uCount);
    XVector2f* pSizes = pSet->EditSizes(uCount);
    XColor4ub* pColours = pSet->EditColors(uCount);
    const XVector2f designScale = m_pFont->GetDesignScale();
    // Kerning starts afresh with each call, so the last glyph of the previous piece has no effect
    // on the first of this one.
    uint16_t uPrevious = 0;
    for (uint32_t j = uFirst; j < uCount; ++j) {
        const uint16_t uGlyph = m_Glyphs[j];
        const XTextDescriptor::GlyphMetrics metrics = pDesc->GetGlyphMetrics(uGlyph);
        pen.x += pDesc->GetKerning(uPrevious, uGlyph) * scale.x;
        pFrames[j] = uGlyph;
        pPositions[j] = {pen.x + metrics.bearing.x * scale.x, pen.y + metrics.bearing.y * scale.y, pen.z};
        pSizes[j] = {metrics.size.x * designScale.x * scale.x, metrics.size.y * designScale.y * scale.y};
        pColours[j] = TextColourOf(uColour);
        // The pen belongs to the caller and ends behind the last glyph, so the next call continues
        // there. With a scale of 2 an advance of 0.5 moves it from 10 to 11.
        pen.x += metrics.advance * scale.x;
        uPrevious = uGlyph;
    }
}

// ---- Queries -------------------------------------------------------------------------------------

float XTextInstance::GetTextWidth()
{
    // Measured from advances and kerning of the stored glyphs, not from the sprites, so alignment
    // and scrolling do not affect it. The instance's scale is left out here.
    XTextDescriptor* pDesc = GetTextDescriptor();
    if (m_Glyphs.empty() || !pDesc) return 0.0f;
    return pDesc->GetGlyphRunWidth(m_Glyphs.data(), m_Glyphs.data() + m_Glyphs.size());
}

float XTextInstance::GetScaledTextWidth()
{
    return GetTextWidth() * m_Scale.x;
}

float XTextInstance::GetSubstringWidth(uint32_t uStart, uint32_t uCount)
{
    XTextDescriptor* pDesc = GetTextDescriptor();
    if (!pDesc || uStart >= GetGlyphCount() || uCount == 0) return 0.0f;
    // Compares with what remains instead of adding first, so a huge count cannot overflow: start 2
    // of 5 glyphs with count 0xFFFFFFFF ends at 5. The check of uStart above keeps the subtraction
    // from wrapping.
    const uint32_t uEnd = uCount > GetGlyphCount() - uStart ? GetGlyphCount() : uStart + uCount;
    return pDesc->GetGlyphRunWidth(m_Glyphs.data() + uStart, m_Glyphs.data() + uEnd) * m_Scale.x;
}

HRESULT XTextInstance::GetGlyphRect(uint32_t uIndex, XVector2f& position, XVector2f& size) const
{
    // Answers from the kept layout, in unscaled units, without shadow offset or scrolling. Glyphs
    // added by AppendText have no entry there and give E_FAIL until the next layout.
    if (uIndex >= m_GlyphPositions.size() || uIndex >= m_GlyphSizes.size()) return E_FAIL;
    position = m_GlyphPositions[uIndex];
    size = m_GlyphSizes[uIndex];
    return S_OK;
}

uint32_t XTextInstance::GetCharIndexAt(float x)
{
    if (!m_pMultiPageSpriteSet || m_pMultiPageSpriteSet->GetSizeCount() == 0) return 0;
    const XMultiPageSpriteSet* pSet = m_pMultiPageSpriteSet;
    // Brings x into the unscaled units of the layout; it is measured from the first glyph.
    const float xs = x / m_Scale.x;
    const float s0 = pSet->GetSizes()[0].x;
    const uint32_t uCount = std::min(pSet->GetSizeCount(), pSet->GetPositionCount());
    const XCoord3f* pPositions = pSet->GetPositions();
    for (uint32_t i = 0; i < uCount; ++i)
        if (pPositions[i].x - pPositions[0].x + 2.0f * s0 > xs) return i;
    return pSet->GetSizeCount();
}

float XTextInstance::GetLineHeight()
{
    const uint32_t uPages = m_pFont ? m_pFont->GetPageCount() : 0;
    QELASSERT(uPages > 0);
    QELASSERT(uPages > 0 && m_pFont->GetPage(0) && m_pFont->GetPage(0)->GetCharacterMapCount() > 0);
    // The layout box is one unit high, so the vertical scale is already the height of a line. The
    // assertions above do not change the result.
    return m_Scale.y;
}

// ---- Settings ------------------------------------------------------------------------------------

HRESULT XTextInstance::SetAlignment(uint32_t uAlignment)
{
    // An unchanged value skips the layout, which would also reset colours and the marks of a
    // running Scroll.
    if (uAlignment == m_uAlignment) return S_OK;
    m_uAlignment = uAlignment;
    return LayoutGlyphs();
}

HRESULT XTextInstance::SetShadow(bool bOn)
{
    if (bOn == HasShadow()) return S_OK;
    // The flag has to change before the layout runs, because LayoutGlyphs reads it to decide
    // between n and 2n sprites.
    m_uTextFlags = bOn ? (m_uTextFlags | kTextFlagShadow) : (m_uTextFlags & ~kTextFlagShadow);
    return LayoutGlyphs();
}

HRESULT XTextInstance::SetColour(const XColor4ub& colour)
{
    QELASSERT(m_pMultiPageSpriteSet != nullptr);
    if (!m_pMultiPageSpriteSet) return E_FAIL;
    const uint32_t n = GetGlyphCount();
    if (HasShadow()) {
        XColor4ub* pColours = m_pMultiPageSpriteSet->EditColors(2 * n);
        // Writes the text half only, leaving the shadow's colours alone.
        for (uint32_t j = n; j < 2 * n; ++j) pColours[j] = colour;
    } else {
        // One entry stands for the whole text, so colours set for single glyphs are given up.
        m_pMultiPageSpriteSet->EditColors(1)[0] = colour;
    }
    return S_OK;
}

HRESULT XTextInstance::SetShadowColour(const XColor4ub& colour)
{
    QELASSERT(m_pMultiPageSpriteSet != nullptr);
    if (!m_pMultiPageSpriteSet || !HasShadow()) return E_FAIL;
    const uint32_t n = GetGlyphCount();
    XColor4ub* pColours = m_pMultiPageSpriteSet->EditColors(2 * n);
    for (uint32_t j = 0; j < n; ++j) pColours[j] = colour;
    return S_OK;
}

// Gives direct access to one colour per text glyph, skipping the shadow half if there is one. The
// memory belongs to the sprite set, so the pointer should be used before the next layout, which
// may resize the array.
XColor4ub* XTextInstance::GetForegroundColours(uint32_t& ruCount)
{
    QELASSERT(m_pMultiPageSpriteSet != nullptr);
    const uint32_t n = GetGlyphCount();
    ruCount = n;
    if (!m_pMultiPageSpriteSet) return nullptr;
    if (HasShadow()) return m_pMultiPageSpriteSet->EditColors(2 * n) + n;
    return m_pMultiPageSpriteSet->EditColors(n);
}

XColor4ub* XTextInstance::GetShadowColours(uint32_t& ruCount)
{
    QELASSERT(m_pMultiPageSpriteSet != nullptr);
    const uint32_t n = GetGlyphCount();
    // Set even when the answer is null, so a caller has to test the pointer and not the count.
    ruCount = n;
    if (!m_pMultiPageSpriteSet || !HasShadow()) return nullptr;
    return m_pMultiPageSpriteSet->EditColors(2 * n);
}

void XTextInstance::SetGradient(const XColor4ub* pTop, const XColor4ub* pBottom)
{
    if (!m_pMultiPageSpriteSet) return;
    // Bit 1 turns the top colour on and bit 2 the bottom one. A null pointer switches its end off,
    // and two nulls switch the gradient off altogether.
    m_pMultiPageSpriteSet->SetGradientSettings(static_cast<GradientFlags>((pTop ? 1 : 0) | (pBottom ? 2 : 0)));
    if (pTop) m_pMultiPageSpriteSet->SetTopColor(*pTop);
    if (pBottom) m_pMultiPageSpriteSet->SetBottomColor(*pBottom);
    m_pMultiPageSpriteSet->SetFirstGradientCharacter(HasShadow() ? GetGlyphCount() : 0);
}

HRESULT XTextInstance::SetUniformColours(const XColor4ub& colour0, const XColor4ub& colour1)
{
    QELASSERT(m_bHasTwoColourUniforms);
    // Without its own copy the font is the resource's: every text of it would change colour.
    if (!m_bHasTwoColourUniforms || !m_pFont) return E_FAIL;
    // Writes the value as four floats from 0 to 1, so a byte of 51 becomes 0.2. A page without a
    // uniform of that name, or with one of another type, is passed over, and the call still
    // answers S_OK.
    auto put = [](XPsMultiTexFontPage* pPage, const char* pszName, const XColor4ub& c) {
        XUniformInstance* pInstance = XPsShaderInstance::FindUniform(pPage, pszName);
        auto* pValue = pInstance ? QelDynamicCast<XUniformVector4f>(static_cast<XContainer*>(pInstance->GetContents())) : nullptr;
        if (pValue) {
            pValue->SetValue({c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f});
            pValue->SetDataModified(true);
        }
    };
    for (uint32_t i = 0; i < m_pFont->GetPageCount(); ++i) {
        XPsMultiTexFontPage* pPage = m_pFont->GetPage(i);
        if (!pPage) continue;
        put(pPage, "colour0", colour0);
        put(pPage, "colour1", colour1);
    }
    return S_OK;
}

HRESULT XTextInstance::SetDepthTest(bool bOn)
{
    if (!m_pFont || !m_pShape) return E_FAIL;
    // The attribute goes into a new copy of the instance's present font, which also becomes the
    // shape's shader, not into the font object the descriptor holds.
    XPsMultiTexFont* pFont = TakeFontCopy();
    XAttribute* pState = XTextDescriptor::GetSharedState(bOn ? XRmSharedStates::kDepthLessEqual : XRmSharedStates::kDepthAlways);
    if (pFont && pState) pFont->SetPageAttribute(pState);
    return S_OK;
}

HRESULT XTextInstance::SetDepthWrite(bool bOn)
{
    if (!m_pFont || !m_pShape) return E_FAIL;
    XPsMultiTexFont* pFont = TakeFontCopy();
    XAttribute* pState = XTextDescriptor::GetSharedState(bOn ? XRmSharedStates::kDepthWriteOn : XRmSharedStates::kDepthWriteOff);
    if (pFont && pState) pFont->SetPageAttribute(pState);
    return S_OK;
}

HRESULT XTextInstance::SetShapeFlags(uint32_t uValue)
{
    if (!m_pShape) return E_FAIL;
    // Replaces bits 1 and 2 with the two low bits of the value and keeps the rest: flags 0x09 with
    // value 2 become 0x0D.
    m_pShape->SetShapeFlags((m_pShape->GetShapeFlags() & ~6u) | ((uValue & 3u) << 1));
    return S_OK;
}

HRESULT XTextInstance::SetProgramNames(const char* pszBase)
{
    if (!m_pFont || !pszBase) return E_FAIL;
    for (uint32_t i = 0; i < m_pFont->GetPageCount(); ++i) {
        XPsMultiTexFontPage* pPage = m_pFont->GetPage(i);
        XPsShaderPrototype* pPrototype = pPage ? pPage->GetPrototype() : nullptr;
        if (!pPrototype) continue;
        for (uint32_t j = 0; j < pPrototype->GetProgramCount(); ++j) {
            auto* pReference = QelDynamicCast<XPsProgReference>(static_cast<XContainer*>(pPrototype->GetProgram(j)));
            if (!pReference) continue;
            // Indexed by the program's type, so the order matters; types 1 and 2 share a suffix. A
            // base of "Text" gives "Text.Frag" for type 0, and the range check keeps other types
            // from reading past the table.
            static const char* const kSuffixes[] = {".Frag", ".Vert", ".Vert", ".Geo", ".Export"};
            const uint32_t uType = pReference->GetType();
            if (uType >= 5) continue;
            pReference->SetName(XString((std::string(pszBase) + kSuffixes[uType]).c_str()));
            // Drops the program held under the old name, so the reference does not keep pointing
            // at it after the renaming.
            pReference->SetProg(nullptr);
        }
    }
    return S_OK;
}

// ---- Marquee -------------------------------------------------------------------------------------

float XTextInstance::Scroll(float fOffset, float fWidth)
{
    QELASSERT(fOffset >= 0.0f);
    XTextDescriptor* pDesc = GetTextDescriptor();
    const uint32_t n = GetGlyphCount();
    // -1 means that nothing was scrolled and no sprite was touched. It also covers a kept layout
    // that does not match the glyphs, and a scale of 0, which is a divisor next.
    if (n == 0 || !pDesc || !m_pMultiPageSpriteSet || m_GlyphPositions.size() != n || m_Scale.x == 0.0f) return -1.0f;
    const float W = fWidth / m_Scale.x;
    // Positions are glyph centres and sizes half widths, so the outer halves of the first and last
    // glyph are added to the distance between their centres.
    const float TW = m_GlyphPositions[n - 1].x - m_GlyphPositions[0].x + m_GlyphSizes[0].x + m_GlyphSizes[n - 1].x;
    if (W >= TW) return -1.0f;

    const bool bShadow = HasShadow();
    const uint32_t s = bShadow ? 2 * n : n;
    uint8_t* pEnables = m_pMultiPageSpriteSet->EditEnables(s);
    XCoord3f* pPositions = m_pMultiPageSpriteSet->EditPositions(s);
    XVector2f* pSizes = m_pMultiPageSpriteSet->EditSizes(s);

    const uint32_t uHorizontal = m_uAlignment & 12;
    // The window in layout units: -W/2 to W/2 when centred, 0 to W when left-aligned, -W to 0
    // otherwise.
    const float fLeft = uHorizontal == kAlignCentre ? -W * 0.5f : uHorizontal == kAlignLeft ? 0.0f : -W;
    const float fRight = uHorizontal == kAlignCentre ? W * 0.5f : uHorizontal == kAlignLeft ? W : 0.0f;
    const float fBase = uHorizontal == kAlignCentre ? 0.0f : uHorizontal == kAlignLeft ? -W * 0.25f : W * 0.25f;
    // The length of one round: the text plus a gap, so that its end and its returning start do not
    // touch.
    const float E = TW + 2.0f * m_Scale.x;

    float fShift = 0.0f;
    // Text only a little longer than the window swings to and fro. The offset is then an angle
    // that grows by 0.02 a call and wraps at a full turn.
    if (TW < W + 4.0f * m_Scale.x) {
        fShift = fBase + std::cos(fOffset) * (E - W) * 0.5f;
        fOffset += 0.02f;
        if (fOffset >= kTextTwoPi) fOffset -= kTextTwoPi;
    } else {
        fShift = fBase + (E - W) * 0.5f;
        // Longer text stands still until the offset passes 5, which takes about 100 calls from 0,
        // and then moves left by the excess.
        if (fOffset > 5.0f) fShift -= fOffset - 5.0f;
        fOffset += 0.05f;
        // Takes off one round, not the whole offset: with E = 12 an offset of 17 becomes 5. The
        // shift jumps by exactly the distance glyphs are wrapped by, so the jump does not show and
        // the initial wait is not repeated.
        if (fOffset >= E + 5.0f) fOffset -= E;
    }

    for (uint32_t i = 0; i < n; ++i) {
        float L = m_GlyphPositions[i].x + fShift;
        const float h = m_GlyphSizes[i].x;
        float R = L + h;
        float S = L - h;
        // R and S are the right and left edges around the centre L. A glyph wholly outside one
        // side of the window is moved by one round to the other side, where it may come into view.
        if (fLeft > R) R += E, S += E, L += E;
        else if (fRight < S) R -= E, S -= E, L -= E;
        pPositions[i] = {L, m_GlyphPositions[i].y, 0.0f};
        pSizes[i] = m_GlyphSizes[i];
        // Still outside after wrapping, so the sprite is hidden; its position and size were
        // already written and stay valid.
        if (fLeft >= R || fRight < S) {
            pEnables[i] = 0;
            continue;
        }
        pEnables[i] = 1;
        if (fLeft > S) {
            // Narrows the sprite to its visible part. With the window starting at 0 and a glyph
            // from -0.5 to 1.5, u is 0.75, and the sprite spans 0 to 1.5 around its new centre
            // 0.75.
            const float u = (R - fLeft) * 0.5f;
            pSizes[i].x = u;
            pPositions[i].x = fLeft + u;
        } else if (fRight < R) {
            const float u = (fRight - S) * 0.5f;
            pSizes[i].x = u;
            pPositions[i].x = fRight - u;
        } else {
            pSizes[i].x = h;
        }
    }
    if (bShadow) {
        const XVector2f shadow = pDesc->GetShadowOffset();
        for (uint32_t i = 0; i < n; ++i) {
            // The loop above wrote the text into the first half. It is copied to the text half
            // first, and only then is the first half moved by the shadow offset; the other order
            // would shift the text as well.
            pSizes[n + i] = pSizes[i];
            pPositions[n + i] = pPositions[i];
            pEnables[n + i] = pEnables[i];
            pPositions[i] = {pPositions[i].x + shadow.x, pPositions[i].y + shadow.y, 0.0f};
        }
    }
    // The caller passes this back in the next call. The step is fixed for each call, so the speed
    // follows how often Scroll is called.
    return fOffset;
}

// ---- Name lists ----------------------------------------------------------------------------------

XTextInstance::NameGroups XTextInstance::ParseNameLists(const char* pszText, uint32_t uNameCount,
                                                        const std::function<const char*(uint32_t)>& nameAt)
{
    // Splits at semicolons into groups and at commas into names, then looks each name up. With the
    // known names a, b and c, "a,b;c" gives the groups {a 0, b 1} and {c 2}. Null gives no groups,
    // but an empty text gives one group with one empty name, and a trailing separator likewise
    // adds an empty name.
    NameGroups groups;
    if (!pszText) return groups;
    const std::string text(pszText);
    size_t uGroupStart = 0;
    for (;;) {
        const size_t uGroupEnd = text.find(';', uGroupStart);
        const std::string group = text.substr(uGroupStart, uGroupEnd == std::string::npos ? std::string::npos : uGroupEnd - uGroupStart);
        std::vector<std::pair<XString, int32_t>> names;
        size_t uNameStart = 0;
        for (;;) {
            const size_t uNameEnd = group.find(',', uNameStart);
            const std::string name = group.substr(uNameStart, uNameEnd == std::string::npos ? std::string::npos : uNameEnd - uNameStart);
            int32_t iIndex = -1;
            // Stops at the first match, so the lowest index wins among equal names. The comparison
            // is exact: blanks around a comma belong to the name, and letter case counts.
            for (uint32_t i = 0; i < uNameCount && iIndex < 0; ++i) {
                const char* pszName = nameAt(i);
                if (pszName && name == pszName) iIndex = static_cast<int32_t>(i);
            }
            QELASSERT(iIndex >= 0);
            // An unknown name stays in its group with index -1, so positions within the group are
            // kept and callers have to check the index before using it.
            names.emplace_back(XString(name.c_str()), iIndex);
            if (uNameEnd == std::string::npos) break;
            uNameStart = uNameEnd + 1;
        }
        groups.push_back(std::move(names));
        if (uGroupEnd == std::string::npos) break;
        uGroupStart = uGroupEnd + 1;
    }
    return groups;
}
