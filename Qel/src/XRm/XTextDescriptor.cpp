/*
 * Stores, restores and measures a text resource, and changes the render states of its font. Read
 * or BuildUnicodeMap fills the character map, which must ascend by code point because MapCodePoint
 * searches it by halves. A measured character goes through MapCodePoint to a glyph code, from
 * which GetGlyphMetrics and GetKerning give its widths; the fitting functions share the loop in
 * Fit, which leaves kerning out. SetGraph or Read supplies the group, CopyFrom or Load marks the
 * descriptor loaded, and Unload drops the graph again. The instance functions hand their work to
 * the class's pool.
 */
#include "XRm/XTextDescriptor.h"

#include "XRm/XRmObjects.h"
#include "XRm/XRmUtf8.h"
#include "XRm/XResourceInstancePool.h"
#include "XRm/XTextInstance.h"

#include "XS/XAttribute.h"
#include "XS/XInteriorNode.h"
#include "XS/XPsShape.h"
#include "XS/XPsTexFont.h"
#include "XS/XRenderAttributes.h"

#include "XBase/IXObjectInputStream.h"
#include "XBase/IXObjectOutputStream.h"
#include "XBase/QelAssert.h"

#include <algorithm>

QEL_IMPLEMENT_CLASS(XTextDescriptor, XBaseResourceDescriptor, &CLSID_XTextDescriptor);

XRmSharedStates XTextDescriptor::c_States(XRmSharedStates::kTextStates);

namespace {

using TextPool = XResourceInstancePool<XTextInstance>;

// Red goes into the highest byte and alpha into the lowest, whatever the byte order of the
// machine: {255, 128, 0, 255} becomes 0xFF8000FF. UnpackColour must stay the exact inverse, since
// Write and Read use the pair for the stored colours.
uint32_t PackColour(const XColor4ub& c)
{
    return (uint32_t{c.r} << 24) | (uint32_t{c.g} << 16) | (uint32_t{c.b} << 8) | c.a;
}

XColor4ub UnpackColour(uint32_t u)
{
    return {static_cast<uint8_t>(u >> 24), static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 8),
            static_cast<uint8_t>(u)};
}

IXSerializable* AsSerializable(XContainer* p)
{
    return p;
}

// Looks at the code point alone, so a search key may leave the other two fields 0, and a stable
// sort keeps entries with the same code point in their earlier order.
bool ByUnicode(const XTextDescriptor::UnicodeMapEntry& a, const XTextDescriptor::UnicodeMapEntry& b)
{
    return a.Unicode < b.Unicode;
}

}  // namespace

XTextDescriptor::XTextDescriptor()
{
    // Each descriptor holds the shared states from here until its destructor, so every Acquire is
    // matched by one Release.
    c_States.Acquire();
}

XTextDescriptor::~XTextDescriptor()
{
    // Members would otherwise be destroyed after this body, so the graph is dropped by hand to let
    // go of it before the shared states are released.
    m_pShape = nullptr;
    m_pMultiTexFont = nullptr;
    m_pTextGroup = nullptr;
    c_States.Release();
}

void XTextDescriptor::RegisterInstancePool()
{
    // Static because the manager is given its address, which has to stay valid after this function
    // returns.
    static const XGraphicalResourceManager::DescriptorPool s_pool = {
        &TextPool::InitialiseInstancePool, &TextPool::GetInstanceListSize, &TextPool::GetNumAllocatedInstances,
        &TextPool::CountSectionInstances};
    XGraphicalResourceManager::RegisterDescriptorPool(kRDT_Text, &s_pool);
}

// ---- Stored form ---------------------------------------------------------------------------------

HRESULT XTextDescriptor::Write(IXObjectOutputStream* pStream)
{
    // Fields go out in the order in which Read takes them in, so a change here needs the same
    // change there. After the first failure every later write is skipped and that first error is
    // returned.
    HRESULT hr = XBaseResourceDescriptor::Write(pStream);
    if (XSUCCEEDED(hr)) hr = pStream->WriteObject(AsSerializable(m_pTextGroup), "TextGroup");
    if (XSUCCEEDED(hr)) hr = pStream->WriteObject(AsSerializable(m_pShape), "TextShape");
    if (XSUCCEEDED(hr)) hr = pStream->WriteObject(AsSerializable(m_pMultiTexFont), "TextFont");
    if (XSUCCEEDED(hr)) hr = pStream->WriteUint32(static_cast<uint32_t>(m_UnicodeMap.size()), "NumChars", false);
    // Written as a constant to keep the field's place in the stream; Read takes it into a local
    // and drops it.
    if (XSUCCEEDED(hr)) hr = pStream->WriteInt8(-1, "SceneIndex", false);
    if (XSUCCEEDED(hr)) hr = pStream->WriteUint16(m_Flags, "Flags", false);
    if (XSUCCEEDED(hr)) hr = pStream->WriteFloat32(m_ShadowX, "ShadowX", false);
    if (XSUCCEEDED(hr)) hr = pStream->WriteFloat32(m_ShadowY, "ShadowY", false);
    if (XSUCCEEDED(hr)) hr = pStream->WriteBool(m_CloneShaders, "CloneShaders", false);
    if (XSUCCEEDED(hr)) hr = pStream->WriteUint32(PackColour(m_ForegroundColour), "ForegroundColour", false);
    if (XSUCCEEDED(hr)) hr = pStream->WriteUint32(PackColour(m_BackgroundColour), "BackgroundColour", false);
    for (const UnicodeMapEntry& entry : m_UnicodeMap) {
        // The stored order of an entry is Index, MappedVal, Unicode, the reverse of the order in
        // the struct, so an entry cannot be written as one block.
        if (XSUCCEEDED(hr)) hr = pStream->WriteUint16(entry.Index, "Index", false);
        if (XSUCCEEDED(hr)) hr = pStream->WriteUint16(entry.MappedVal, "MappedVal", false);
        if (XSUCCEEDED(hr)) hr = pStream->WriteUint16(entry.Unicode, "Unicode", false);
    }
    return hr;
}

HRESULT XTextDescriptor::Read(IXObjectInputStream* pStream)
{
    HRESULT hr = XBaseResourceDescriptor::Read(pStream);
    if (XSUCCEEDED(hr)) hr = XRmObjects::ReadReference(pStream, "TextGroup", m_pTextGroup);
    if (XSUCCEEDED(hr)) hr = XRmObjects::ReadReference(pStream, "TextShape", m_pShape);
    if (XSUCCEEDED(hr)) hr = XRmObjects::ReadReference(pStream, "TextFont", m_pMultiTexFont);
    // The colours are packed in the stream and are read into locals first; they reach the members
    // only once all fields before the map have been read. Flags, shadow offset and CloneShaders
    // are read straight into the members and may already have changed when a later field fails.
    uint32_t uNumChars = 0;
    int8_t iSceneIndex = 0;
    uint32_t uForeground = 0;
    uint32_t uBackground = 0;
    if (XSUCCEEDED(hr)) hr = pStream->ReadUint32(&uNumChars, "NumChars");
    if (XSUCCEEDED(hr)) hr = pStream->ReadInt8(&iSceneIndex, "SceneIndex");
    if (XSUCCEEDED(hr)) hr = pStream->ReadUint16(&m_Flags, "Flags");
    if (XSUCCEEDED(hr)) hr = pStream->ReadFloat32(&m_ShadowX, "ShadowX");
    if (XSUCCEEDED(hr)) hr = pStream->ReadFloat32(&m_ShadowY, "ShadowY");
    if (XSUCCEEDED(hr)) hr = pStream->ReadBool(&m_CloneShaders, "CloneShaders");
    if (XSUCCEEDED(hr)) hr = pStream->ReadUint32(&uForeground, "ForegroundColour");
    if (XSUCCEEDED(hr)) hr = pStream->ReadUint32(&uBackground, "BackgroundColour");
    if (XFAILED(hr)) return hr;
    m_ForegroundColour = UnpackColour(uForeground);
    m_BackgroundColour = UnpackColour(uBackground);

    m_UnicodeMap.clear();
    // Every 16-bit code point once is the largest map; text archives read absent entries as
    // zeros, so a larger count would only spin.
    QELASSERT(uNumChars <= kMaxMapEntries);
    if (uNumChars > kMaxMapEntries) return E_FAIL;
    for (uint32_t i = 0; i < uNumChars; ++i) {
        UnicodeMapEntry entry{};
        hr = pStream->ReadUint16(&entry.Index, "Index");
        if (XSUCCEEDED(hr)) hr = pStream->ReadUint16(&entry.MappedVal, "MappedVal");
        if (XSUCCEEDED(hr)) hr = pStream->ReadUint16(&entry.Unicode, "Unicode");
        if (XFAILED(hr)) return hr;
        m_UnicodeMap.push_back(entry);
    }
    if (!std::is_sorted(m_UnicodeMap.begin(), m_UnicodeMap.end(), ByUnicode)) {
        QelAssertFailed(__FILE__, __LINE__, "The text resource's unicode map is not sorted");
        // MapCodePoint's binary search needs ascending order. The stable sort keeps duplicates in
        // file order, so the first one in the file is the one that is found.
        std::stable_sort(m_UnicodeMap.begin(), m_UnicodeMap.end(), ByUnicode);
    }
    return hr;
}

// ---- Life cycle ----------------------------------------------------------------------------------

void XTextDescriptor::SetGraph(XInteriorNode* pGroup, XPsShape* pShape, XPsMultiTexFont* pFont)
{
    m_pTextGroup = pGroup;
    m_pShape = pShape;
    m_pMultiTexFont = pFont;
}

HRESULT XTextDescriptor::CopyFrom(IXBaseResourceDescriptor* pSource)
{
    // Only the flags come from the source. Shape and font are looked up in this descriptor's own
    // group, which therefore has to be set before the call; colours, shadow offset and map stay as
    // they are here.
    QELASSERT(pSource && pSource->GetType() == GetStaticType());
    auto* pRegistered = static_cast<XTextDescriptor*>(pSource);
    if (!pSource || pSource->GetType() != GetStaticType()) return E_FAIL;
    QELASSERT(m_pTextGroup && m_pTextGroup->GetChildCount() == 1);
    // A damaged section file can hold a group without its shape.
    if (!m_pTextGroup || m_pTextGroup->GetChildCount() == 0) return E_FAIL;
    SetLoaded(true);
    m_Flags = pRegistered->m_Flags;
    m_pShape = XRmObjects::CheckedCast<XPsShape>(m_pTextGroup->GetChild(0));
    // The font is the shader of the shape, so without a shape there is no font either.
    // XTextInstance::Initialise refuses a descriptor whose shape is null.
    m_pMultiTexFont = m_pShape ? XRmObjects::CheckedCast<XPsMultiTexFont>(m_pShape->GetShader()) : nullptr;
    return S_OK;
}

HRESULT XTextDescriptor::Load()
{
    // Loading only sets the mark, as the graph is supplied by Read or SetGraph. A second Load
    // without an Unload between them answers E_FAIL.
    QELASSERT(!IsLoaded());
    if (IsLoaded()) return E_FAIL;
    SetLoaded(true);
    return S_OK;
}

HRESULT XTextDescriptor::PostLoad()
{
    QELASSERT(IsLoaded());
    return IsLoaded() ? S_OK : E_FAIL;
}

HRESULT XTextDescriptor::Unload()
{
    QELASSERT(IsLoaded());
    SetLoaded(false);
    // The descriptor's references to the graph end here, but flags, colours, shadow offset and
    // character map are kept.
    m_pShape = nullptr;
    m_pMultiTexFont = nullptr;
    m_pTextGroup = nullptr;
    return S_OK;
}

HRESULT XTextDescriptor::CreateInstance(QelPtr<IXResourceInstance>& rpInstance, const XString& layers, bool bUserFlag)
{
    return TextPool::CreateInstance(this, rpInstance, layers, bUserFlag);
}

HRESULT XTextDescriptor::ReleaseInstance(IXResourceInstance* pInstance)
{
    return TextPool::ReleaseInstance(this, pInstance);
}

int32_t XTextDescriptor::FindFirstInstance()
{
    return TextPool::FindFirstInstance(this);
}

IXResourceInstance* XTextDescriptor::GetNextInstance(int32_t& rnPosition)
{
    return TextPool::GetNextInstance(this, rnPosition);
}

// ---- Render states -------------------------------------------------------------------------------

void XTextDescriptor::PutIntoPages(XAttribute* pAttribute)
{
    // A missing font or attribute makes this a no-op, which matters because the shared states hand
    // out null while none are acquired.
    if (m_pMultiTexFont && pAttribute) m_pMultiTexFont->SetPageAttribute(pAttribute);
}

HRESULT XTextDescriptor::SetDepthWrite(bool bOn)
{
    QELASSERT(m_pShape != nullptr);
    PutIntoPages(c_States.GetAttribute(bOn ? XRmSharedStates::kDepthWriteOn : XRmSharedStates::kDepthWriteOff));
    // The choice is recorded next to the attribute, so GetFlags and Write see it. Only the one bit
    // changes: flags 0x0013 become 0x0012 when depth writing is turned off.
    m_Flags = bOn ? (m_Flags | kFlagDepthWrite) : (m_Flags & ~kFlagDepthWrite);
    return S_OK;
}

HRESULT XTextDescriptor::SetDepthTest(bool bOn)
{
    QELASSERT(m_pShape != nullptr);
    // Turning the test off selects the state that compares as "always" instead of taking an
    // attribute away, so the pages get a depth state either way.
    PutIntoPages(c_States.GetAttribute(bOn ? XRmSharedStates::kDepthLessEqual : XRmSharedStates::kDepthAlways));
    m_Flags = bOn ? (m_Flags | kFlagDepthTest) : (m_Flags & ~kFlagDepthTest);
    return S_OK;
}

HRESULT XTextDescriptor::SetAdditiveBlend(bool bOn)
{
    QELASSERT(m_pMultiTexFont != nullptr);
    PutIntoPages(c_States.GetAttribute(bOn ? XRmSharedStates::kBlendAdditive : XRmSharedStates::kBlendAlpha));
    m_Flags = bOn ? (m_Flags | kFlagAdditive) : (m_Flags & ~kFlagAdditive);
    return S_OK;
}

HRESULT XTextDescriptor::SetPolygonOffset(float fZOffset, float fSlopeScale)
{
    // The offset has free values, so each call makes its own attribute rather than using a shared
    // one. No flag records it, unlike the three settings above.
    QelPtr<XPolygonOffset> pOffset = XRmObjects::Create<XPolygonOffset>();
    if (!pOffset) return E_FAIL;
    pOffset->SetZOffset(fZOffset);
    pOffset->SetZSlopeScale(fSlopeScale);
    PutIntoPages(pOffset);
    return S_OK;
}

// ---- Character map -------------------------------------------------------------------------------

HRESULT XTextDescriptor::BuildUnicodeMap()
{
    QELASSERT(IsLoaded());
    QELASSERT(m_pMultiTexFont != nullptr);
    m_UnicodeMap.clear();
    if (!m_pMultiTexFont) return E_FAIL;
    const uint32_t uCount = m_pMultiTexFont->GetCharacterMapCount();
    const uint16_t* pCharacters = m_pMultiTexFont->GetCharacterMap();
    // Entry 0 of the font's character map is passed over, so Index starts at 1. A map with no
    // entries or just one leaves the result empty and still answers S_OK.
    for (uint32_t i = 1; i < uCount; ++i) {
        const uint16_t uGlyph = pCharacters[i];
        // Splits the glyph code: 0x0205 is glyph 5 of page 2. Page and glyph are both checked
        // before the page's own table is read for the code point.
        const uint32_t uPage = uGlyph >> 8;
        QELASSERT(uPage < m_pMultiTexFont->GetPageCount());
        XPsMultiTexFontPage* pPage = uPage < m_pMultiTexFont->GetPageCount() ? m_pMultiTexFont->GetPage(uPage) : nullptr;
        const uint32_t uImage = uGlyph & 0xFF;
        const bool bKnown = pPage && uImage < pPage->GetCharacterMapCount();
        QELASSERT(bKnown);
        // A character outside the font keeps its index but no code point of its own.
        const uint16_t uCode = bKnown ? pPage->GetCharacterMap()[uImage] : 0;
        m_UnicodeMap.push_back({uCode, uGlyph, static_cast<uint16_t>(i)});
    }
    // The loop ran in character-map order, so the entries still have to be put in code point order
    // for MapCodePoint. Entries that got code 0 move to the front.
    std::stable_sort(m_UnicodeMap.begin(), m_UnicodeMap.end(), ByUnicode);
    return S_OK;
}

uint16_t XTextDescriptor::MapCodePoint(uint16_t uCode) const
{
    // Finds the first entry not below u and accepts it only if it matches exactly. This relies on
    // ascending entries, and SetUnicodeMap does not sort, so its caller has to pass them in order.
    auto find = [this](uint16_t u) -> const UnicodeMapEntry* {
        const auto it = std::lower_bound(m_UnicodeMap.begin(), m_UnicodeMap.end(), UnicodeMapEntry{u, 0, 0}, ByUnicode);
        return it != m_UnicodeMap.end() && it->Unicode == u ? &*it : nullptr;
    };
    if (const UnicodeMapEntry* pEntry = find(uCode)) return pEntry->MappedVal;
    // The font may lack the question mark too; glyph code 0, the first glyph of the first page, is
    // the last resort.
    if (const UnicodeMapEntry* pEntry = find(u'?')) return pEntry->MappedVal;
    return 0;
}

// ---- Metrics -------------------------------------------------------------------------------------

XTextDescriptor::GlyphMetrics XTextDescriptor::GetGlyphMetrics(uint16_t uGlyph)
{
    GlyphMetrics metrics{{0.0f, 0.0f}, {0.0f, 0.0f}, 0.0f};
    const uint32_t uPage = uGlyph >> 8;
    const uint32_t uIndex = uGlyph & 0xFF;
    XPsMultiTexFontPage* pPage =
        m_pMultiTexFont && uPage < m_pMultiTexFont->GetPageCount() ? m_pMultiTexFont->GetPage(uPage) : nullptr;
    // The three tables have separate counts, so the index is checked against each of them before
    // any is read.
    const bool bValid = pPage && uIndex < pPage->GetAdvanceCount() && uIndex < pPage->GetGlyphSizeCount() &&
                        uIndex < pPage->GetBearingCount();
    if (!bValid) {
        // A string with a bad glyph is measured again and again, so the flag keeps the report to
        // one. Setting it is also why this function is not const.
        if (!m_bReportedBadGlyph) {
            m_bReportedBadGlyph = true;
            QelAssertFailed(__FILE__, __LINE__, "Invalid page index or invalid character index");
        }
        return metrics;
    }
    metrics.size = pPage->GetGlyphSizes()[uIndex];
    metrics.bearing = pPage->GetBearings()[uIndex];
    metrics.advance = pPage->GetAdvances()[uIndex];
    return metrics;
}

float XTextDescriptor::GetKerning(uint16_t uFirst, uint16_t uSecond) const
{
    // The table is a flat run of triples: first glyph, second glyph, amount. It is searched from
    // the front and the first matching pair wins; a pair that is not listed has no kerning.
    if (!m_pMultiTexFont) return 0.0f;
    const uint16_t* pKerning = m_pMultiTexFont->GetKerning();
    // Rounds down to whole triples, so a count of 8 reads 6 values and the loop cannot run past
    // the end on a partial triple. The amount is signed with 8 fraction bits: 0xFF80 is -128,
    // which gives -0.5.
    const uint32_t uCount = m_pMultiTexFont->GetKerningCount() / 3 * 3;
    for (uint32_t i = 0; i < uCount; i += 3)
        if (pKerning[i] == uFirst && pKerning[i + 1] == uSecond)
            return static_cast<float>(static_cast<int16_t>(pKerning[i + 2])) / 256.0f;
    return 0.0f;
}

float XTextDescriptor::GetGlyphRunWidth(const uint16_t* pFrom, const uint16_t* pTo)
{
    float fWidth = 0.0f;
    // The first glyph has no predecessor and is looked up with 0 in its place. An empty run gives
    // a width of 0.
    uint16_t uPrevious = 0;
    for (const uint16_t* p = pFrom; p < pTo; ++p) {
        fWidth += GetKerning(uPrevious, *p) + GetGlyphMetrics(*p).advance;
        uPrevious = *p;
    }
    return fWidth;
}

float XTextDescriptor::GetTextWidth(const char16_t* pText, const char16_t* pEnd)
{
    float fWidth = 0.0f;
    uint16_t uPrevious = 0;
    // With an end pointer a 0 inside the text does not stop the loop; without one the 0 is the
    // end.
    for (const char16_t* p = pText; pEnd ? p < pEnd : *p != 0; ++p) {
        const uint16_t uGlyph = MapCodePoint(static_cast<uint16_t>(*p));
        fWidth += GetKerning(uPrevious, uGlyph) + GetGlyphMetrics(uGlyph).advance;
        uPrevious = uGlyph;
    }
    return fWidth;
}

float XTextDescriptor::GetTextWidthUtf8(const char* pText, const char* pEnd)
{
    float fWidth = 0.0f;
    uint16_t uPrevious = 0;
    const char* p = pText;
    while (pEnd ? p < pEnd : *p != 0) {
        uint32_t nBytes = 0;
        const uint32_t uCode = XRmUtf8::Decode(p, &nBytes);
        // Checked before anything is added, so a sequence that would reach past pEnd contributes
        // no width. Stopping at 0 bytes also keeps the loop from standing still.
        if (nBytes == 0 || (pEnd && p + nBytes > pEnd)) break;
        const uint16_t uGlyph = MapCodePoint(static_cast<uint16_t>(uCode));
        fWidth += GetKerning(uPrevious, uGlyph) + GetGlyphMetrics(uGlyph).advance;
        uPrevious = uGlyph;
        p += nBytes;
    }
    return fWidth;
}

float XTextDescriptor::GetUnitHeight()
{
    // Each step that can be missing is tested in turn: font, pages, page 0, its glyph sizes. Fit
    // relies on the 0 to recognise a font it cannot measure with.
    XPsMultiTexFontPage* pPage = m_pMultiTexFont && m_pMultiTexFont->GetPageCount() ? m_pMultiTexFont->GetPage(0) : nullptr;
    return pPage && pPage->GetGlyphSizeCount() ? pPage->GetGlyphSizes()[0].y : 0.0f;
}

// next(code, bytes) reads one character: false at the end; bytes 0 for one that does not decode.
template <class Next>
uint32_t XTextDescriptor::Fit(Next next, float fWidth, float fScale, bool bBytes, bool bExemptPrivate)
{
    const float fUnit = GetUnitHeight();
    // Written as a negated comparison so that NaN is refused along with 0 and negative heights,
    // since the height is a divisor below.
    if (!(fUnit > 0.0f)) return 0;
    float fSum = 0.0f;
    uint32_t uCount = 0;
    uint32_t uCode = 0;
    uint32_t nBytes = 0;
    while (next(uCode, nBytes)) {
        if (nBytes == 0) return 0;
        const uint16_t uGlyph = MapCodePoint(static_cast<uint16_t>(uCode));
        // With the exemption on, glyph codes from 0xF000 up count as characters but take no width.
        // The test is on the mapped glyph code, not on the character.
        if (!(bExemptPrivate && (uGlyph & 0xF000) == 0xF000)) {
            // Widths are taken relative to the unit height: a glyph 0.25 wide with a unit of 0.5
            // at scale 2 adds 1.0. With fWidth 2.5 two such glyphs fit, as the third brings the
            // sum to 3.0. A sum equal to fWidth still fits.
            fSum += fScale * GetGlyphMetrics(uGlyph).size.x / fUnit;
            if (fSum > fWidth) break;
        }
        // Reached only by characters that fit, so the one that overflowed is left out. In byte
        // mode a two-byte character adds 2, and the result falls on a character boundary where the
        // text can be cut.
        uCount += bBytes ? nBytes : 1;
    }
    return uCount;
}

uint32_t XTextDescriptor::GetFittingCharCount(const char16_t* pText, float fWidth, float fScale)
{
    // The lambda holds p by reference, so the position carries over from one call to the next.
    const char16_t* p = pText;
    return Fit(
        [&p](uint32_t& uCode, uint32_t& nBytes) {
            if (*p == 0) return false;
            uCode = *p++;
            // Any value but 0 would do here; 0 would tell Fit that the character did not decode.
            nBytes = 1;
            return true;
        },
        fWidth, fScale, false, true);
}

uint32_t XTextDescriptor::GetFittingCharCountUtf8(const char* pText, float fWidth, float fScale)
{
    const char* p = pText;
    return Fit(
        [&p](uint32_t& uCode, uint32_t& nBytes) {
            if (*p == 0) return false;
            // A sequence that does not decode leaves p where it is, but Fit returns at once on 0
            // bytes, so the same place is not read again.
            uCode = XRmUtf8::Decode(p, &nBytes);
            p += nBytes;
            return true;
        },
        fWidth, fScale, false, false);
}

uint32_t XTextDescriptor::GetFittingByteCountUtf8(const char* pText, float fWidth, float fScale)
{
    const char* p = pText;
    return Fit(
        [&p](uint32_t& uCode, uint32_t& nBytes) {
            if (*p == 0) return false;
            uCode = XRmUtf8::Decode(p, &nBytes);
            p += nBytes;
            return true;
        },
        fWidth, fScale, true, false);
}
