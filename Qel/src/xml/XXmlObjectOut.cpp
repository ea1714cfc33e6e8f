/*
 * Writes a graph of objects as one XML archive by running each object's Write twice. WriteObject
 * on an idle writer starts the archive; called from inside a Write, it notes the reference in the
 * collecting pass and emits an href element in the writing pass. Ids are given out between the
 * passes, so an element can refer to an object that comes later in the document. The scalar
 * writers end in WriteValue, which emits nothing while collecting. Text gathers in m_text and
 * reaches the stream through Commit and Flush, which keep a stream failure until SetStream. Write
 * must name the same objects in both passes.
 */
#include "xml/XXmlObjectOut.h"

#include "xml/XmlBase64.h"
#include "xml/XmlEnumNames.h"

#include "XBase/IXSerializable.h"
#include "XBase/StandardWrappers.h"
#include "XBase/XString.h"

#include <charconv>
#include <type_traits>

QEL_IMPLEMENT_CLASS(XXmlObjectOut, XXmlObjectOut, &CLSID_XXmlObjectOut);

namespace {

// Text is handed to the stream in pieces of about this size.
constexpr size_t kXmlOutFlushBytes = 0x10000;
// Byte blocks are written in lines of this many characters.
constexpr size_t kXmlOutBlockLine = 80;

// A value's text, formatted on the stack.
class XmlValueText
{
public:
    // The view points into this object, so it must not outlive it. A temporary passed straight
    // into WriteValue is fine, because it lives until that call returns.
    std::string_view View() const { return std::string_view(m_sz, m_nLength); }

    // The digits of "%d", "%u" and their 64-bit forms: to_chars knows no locale and writes the same.
    static XmlValueText Integer(auto value)
    {
        XmlValueText text;
        // The 8-bit types go through as numbers, not characters: a uint8_t of 65 gives the two
        // digits "65". The longest 64-bit value takes 20 characters, well inside the buffer.
        text.m_nLength = static_cast<size_t>(std::to_chars(text.m_sz, text.m_sz + sizeof text.m_sz, value).ptr - text.m_sz);
        return text;
    }

    // "%g" of the value: six significant digits, exactly as printf in the C locale writes them.
    static XmlValueText Float(double value)
    {
        XmlValueText text;
        // Six digits bound what survives a round trip: 0.5 stays "0.5", but 1234567 becomes
        // "1.23457e+06".
        const auto result = std::to_chars(text.m_sz, text.m_sz + sizeof text.m_sz, value, std::chars_format::general, 6);
        text.m_nLength = static_cast<size_t>(result.ptr - text.m_sz);
        return text;
    }

    static XmlValueText Guid(const GUID& value)
    {
        XmlValueText text;
        // The braced form takes 38 characters and a terminating zero, 39 in all, which sets the
        // lower limit for the size of m_sz.
        const int n = QelSnprintf(text.m_sz, sizeof text.m_sz, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                                  value.Data1, value.Data2, value.Data3, value.Data4[0], value.Data4[1],
                                  value.Data4[2], value.Data4[3], value.Data4[4], value.Data4[5], value.Data4[6],
                                  value.Data4[7]);
        text.m_nLength = n > 0 ? static_cast<size_t>(n) : 0;
        return text;
    }

private:
    char m_sz[40] = {};
    size_t m_nLength = 0;
};

// True when XML 1.0 can carry the text: well-formed UTF-8 of the characters XML allows (TAB, LF,
// CR, and everything from U+0020 but the surrogates, U+FFFE and U+FFFF).
bool XmlOutCanCarry(std::string_view text)
{
    // Indexed by the number of trail bytes: the lowest code that needs a sequence of that length.
    // A smaller code is an overlong form and is refused, such as E0 80 80, which decodes to 0
    // where two trail bytes require at least 0x800.
    static constexpr uint32_t kLowest[] = {0, 0x80, 0x800, 0x10000};
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<uint8_t>(text[i]);
        if (lead < 0x80) {
            if (lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r') return false;
            ++i;
            continue;
        }
        size_t nTrail = 0;
        uint32_t code = 0;
        // Leads start at C2 because C0 and C1 could only begin overlong forms, and end at F4
        // because anything higher lies beyond U+10FFFF. A stray trail byte (80 to BF) matches no
        // range and is refused as well.
        if (lead >= 0xC2 && lead <= 0xDF) {
            nTrail = 1;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            nTrail = 2;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            nTrail = 3;
            code = lead & 0x07;
        } else {
            return false;
        }
        // The lead and all its trail bytes must still be in the text, or the loop below would read
        // past the end. E2 82 alone fails here: 2 bytes left, 2 trail bytes wanted.
        if (text.size() - i <= nTrail) return false;
        for (size_t k = 1; k <= nTrail; ++k) {
            const auto trail = static_cast<uint8_t>(text[i + k]);
            if ((trail & 0xC0) != 0x80) return false;
            // Each trail byte adds six bits. E2 82 AC starts with 0x2, becomes 0x82 and then
            // 0x20AC, the euro sign.
            code = (code << 6) | (trail & 0x3F);
        }
        const bool bSurrogate = code >= 0xD800 && code <= 0xDFFF;
        // These can only be tested on the whole code: F4 90 80 80 has a permitted lead but decodes
        // to 0x110000.
        if (code < kLowest[nTrail] || bSurrogate || code > 0x10FFFF || code == 0xFFFE || code == 0xFFFF) return false;
        i += nTrail + 1;
    }
    return true;
}

// Markup characters as entities: & < > always, the quotes only inside attribute values. CR is a
// character reference everywhere (a parser reads a bare one as LF), TAB and LF inside attribute
// values too (a parser reads them there as spaces).
void XmlOutAppendEscaped(std::string& out, std::string_view text, bool bAttribute)
{
    // Start of the run not yet copied. Plain characters are appended in runs, not singly: for a<b
    // the run "a" goes out with the entity, nPlain moves to 2, and the last append adds "b".
    size_t nPlain = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char* pszEntity = nullptr;
        switch (text[i]) {
        case '&': pszEntity = "&amp;"; break;
        case '<': pszEntity = "&lt;"; break;
        case '>': pszEntity = "&gt;"; break;
        case '\r': pszEntity = "&#13;"; break;
        case '"': pszEntity = bAttribute ? "&quot;" : nullptr; break;
        case '\'': pszEntity = bAttribute ? "&apos;" : nullptr; break;
        case '\t': pszEntity = bAttribute ? "&#9;" : nullptr; break;
        case '\n': pszEntity = bAttribute ? "&#10;" : nullptr; break;
        default: break;
        }
        if (!pszEntity) continue;
        out.append(text.substr(nPlain, i - nPlain));
        out.append(pszEntity);
        nPlain = i + 1;
    }
    out.append(text.substr(nPlain));
}

// Null when the object has no class or the class has an empty name. CollectObjects refuses such
// objects, so WriteObjects can use the result unchecked.
const char* XmlOutClassName(IXSerializable* pObj)
{
    QelClass* pClass = pObj->GetClass();
    const char* pszName = pClass ? pClass->GetName() : nullptr;
    return pszName && *pszName ? pszName : nullptr;
}

}  // namespace

HRESULT XXmlObjectOut::SetStream(IXStream* pStream)
{
    // Changing the stream in mid-archive would split the document over two streams. Outside an
    // archive, setting a stream also clears the failure that Commit and Flush would otherwise go
    // on returning.
    if (m_bArchiveOpen) return E_FAIL;
    m_pStream = pStream;
    m_hrStream = S_OK;
    return S_OK;
}

HRESULT XXmlObjectOut::SetSkipDefaults(bool bSkip)
{
    m_bSkipDefaults = bSkip;
    return S_OK;
}

// ---- Archive ------------------------------------------------------------------------------------

HRESULT XXmlObjectOut::WriteObject(IXSerializable* pObj, const char* pszName)
{
    QELASSERT(pszName != 0);
    switch (m_eState) {
    case kStateIdle:
        return WriteArchive(pObj);
    case kStateCollecting:
        return Collect(pObj);
    case kStateWriting:
        return WriteReference(pObj, pszName);
    }
    QelAssertFailed(__FILE__, __LINE__, "false");
    return E_FAIL;
}

HRESULT XXmlObjectOut::WriteArchive(IXSerializable* pRoot)
{
    QELASSERT(m_pStream);
    if (!m_pStream) return E_FAIL;
    m_bArchiveOpen = true;
    m_eState = kStateCollecting;
    m_ObjectMap.clear();
    // Entry 0 stands for null, so a null reference is written as href='Null' and real objects are
    // numbered from 1. A null root collects nothing and gives an archive without objects.
    m_ObjectList.assign(1, XmlObjectEntry{nullptr, "Null"});
    m_UsedIds.clear();

    HRESULT hr = CollectObjects(pRoot);
    m_Reached.clear();
    if (XSUCCEEDED(hr)) {
        // Must wait until collecting is complete: WriteReference needs the ids of objects whose
        // own elements may come much later.
        AssignIds();
        m_eState = kStateWriting;
        hr = WriteObjects();
        // Commit holds back anything below the flush size, so the tail of the document, closing
        // tags included, only leaves here.
        if (XSUCCEEDED(hr)) hr = Flush();
    } else {
        m_eState = kStateIdle;
    }
    m_bArchiveOpen = false;
    if (XFAILED(hr)) {
        // What a failed archive left unwritten never reaches the stream.
        m_text.clear();
        // A Write that failed between BeginAttributes and EndAttributes leaves the group open; the
        // flag must not carry over into the next archive.
        m_bEmitAttributes = false;
    }
    // Other success codes, such as S_FALSE from the stream, are reported as S_OK.
    return XFAILED(hr) ? hr : S_OK;
}

HRESULT XXmlObjectOut::Collect(IXSerializable* pObj)
{
    // Only noted: CollectObjects takes the object's references once its Write has returned.
    if (pObj && !m_ObjectMap.count(pObj)) m_Reached.push_back(pObj);
    return S_OK;
}

HRESULT XXmlObjectOut::CollectObjects(IXSerializable* pRoot)
{
    // Depth first, pre-order, in the order each Write names its references: what a recursive walk
    // gives, kept on a stack of our own so that a graph of any depth writes.
    std::vector<IXSerializable*> stack{pRoot};
    // If A names B and C, and B names D, the stack runs A; C, B; C, D; C, and the objects are
    // listed as A, B, D, C. The stack holds plain pointers, so an object named in a Write must
    // still exist when its turn comes.
    while (!stack.empty()) {
        IXSerializable* pObj = stack.back();
        stack.pop_back();
        // Collect filters only objects already in the map, so one object can be on the stack
        // several times. Its first visit counts and later ones are dropped here, which also ends
        // cycles.
        if (!pObj || m_ObjectMap.count(pObj)) continue;
        // Its element is named after its class.
        if (!XmlOutClassName(pObj)) return E_FAIL;
        // Entered before its Write runs, so that Collect ignores a reference to itself. The number
        // is taken before the push_back and therefore equals the object's position in
        // m_ObjectList.
        m_ObjectMap.emplace(pObj, static_cast<uint32_t>(m_ObjectList.size()));
        m_ObjectList.push_back(XmlObjectEntry{pObj, std::string()});
        m_Reached.clear();
        const HRESULT hr = pObj->Write(this);
        if (XFAILED(hr)) return hr;
        // Pushed in reverse so that the reference named first is popped first.
        stack.insert(stack.end(), m_Reached.rbegin(), m_Reached.rend());
    }
    return S_OK;
}

void XXmlObjectOut::AssignIds()
{
    m_UsedIds.insert(m_ObjectList[0].id);
    for (size_t i = 1; i < m_ObjectList.size(); ++i) {
        XmlObjectEntry& entry = m_ObjectList[i];
        XString generated;
        // An id XML cannot carry is replaced: ids only tie references to their objects.
        if (m_pIdGenerator && XSUCCEEDED(m_pIdGenerator->GenerateId(generated, entry.pObject)) &&
            XmlOutCanCarry(std::string_view(generated.CStr(), generated.GetLength())))
            entry.id.assign(generated.CStr(), generated.GetLength());
        else
            entry.id = MakeUniqueId();
        // Recorded so that ids made later by MakeUniqueId steer clear of it.
        m_UsedIds.insert(entry.id);
    }
}

std::string XXmlObjectOut::MakeUniqueId()
{
    std::string id;
    // Skips numbers already used: if the generator has handed out "id-7" and the counter stands at
    // 7, the result is "id-8". The counter runs on from one archive to the next.
    do {
        id = "id-";
        id.append(XmlValueText::Integer(m_uNextId++).View());
    } while (m_UsedIds.count(id));
    return id;
}

HRESULT XXmlObjectOut::WriteObjects()
{
    m_text.append("<?xml version='1.0' ?>\n<qelArchive>\n");
    m_text.append("  <qelObjects>\n");
    // Starts at 1 because the null entry has no element. The class name goes out unescaped and so
    // must be a valid XML name.
    for (size_t i = 1; i < m_ObjectList.size(); ++i) {
        IXSerializable* pObj = m_ObjectList[i].pObject;
        const char* pszClass = XmlOutClassName(pObj);
        m_text.append("    <").append(pszClass).append(" id='");
        XmlOutAppendEscaped(m_text, m_ObjectList[i].id, true);
        m_text.append("'>\n");
        // The second run of Write: the same calls that only noted references before now append
        // this object's fields between its tags.
        HRESULT hr = pObj->Write(this);
        if (XSUCCEEDED(hr)) {
            m_text.append("    </").append(pszClass).append(">\n");
            hr = Commit();
        }
        if (XFAILED(hr)) return hr;
    }
    m_text.append("  </qelObjects>\n");
    m_text.append("</qelArchive>\n");
    return S_OK;
}

HRESULT XXmlObjectOut::WriteReference(IXSerializable* pObj, const char* pszName)
{
    // Stays 0 for a null object, which selects the "Null" entry.
    uint32_t nIndex = 0;
    if (pObj) {
        const auto it = m_ObjectMap.find(pObj);
        QELASSERT(it != m_ObjectMap.end() && "Write is not repeatable");
        // The collecting pass did not meet it: it has no element to refer to.
        if (it == m_ObjectMap.end()) return E_FAIL;
        nIndex = it->second;
    }
    if (!pszName) return E_INVALIDARG;
    m_text.append("      <").append(pszName).append(" href='");
    XmlOutAppendEscaped(m_text, m_ObjectList[nIndex].id, true);
    m_text.append("'/>\n");
    return Commit();
}

HRESULT XXmlObjectOut::WriteObjectArray(IXSerializable* const* ppObjs, uint32_t nCount, const char* pszName)
{
    // Goes through WriteObject, so the elements are noted or written according to the pass. Null
    // entries are written too and keep their place in the sequence.
    return WriteEach(ppObjs, nCount, [&](IXSerializable* pObj) { return WriteObject(pObj, pszName); });
}

// ---- Text output --------------------------------------------------------------------------------

HRESULT XXmlObjectOut::Commit()
{
    if (XFAILED(m_hrStream)) return m_hrStream;
    // Within an archive, small pieces wait until about 64 KB have gathered; outside one, each call
    // is flushed at once.
    if (m_bArchiveOpen && m_text.size() < kXmlOutFlushBytes) return S_OK;
    return Flush();
}

HRESULT XXmlObjectOut::Flush()
{
    if (XFAILED(m_hrStream)) return m_hrStream;
    if (m_text.empty()) return S_OK;
    uint32_t nWritten = 0;
    HRESULT hr = m_pStream ? m_pStream->Write(m_text.data(), static_cast<uint32_t>(m_text.size()), &nWritten) : E_FAIL;
    // A short write counts as a failure, since the document would have a gap.
    if (XSUCCEEDED(hr) && nWritten != m_text.size()) hr = E_FAIL;
    // Cleared on failure too: part of it may already be in the stream and must not be sent twice.
    m_text.clear();
    if (XFAILED(hr)) m_hrStream = hr;
    return hr;
}

HRESULT XXmlObjectOut::WriteValue(const char* pszName, std::string_view text)
{
    // While collecting, only references matter.
    if (m_eState != kStateWriting) return S_OK;
    const char* pszElementName = pszName;
    QELASSERT(pszElementName);
    if (!pszElementName) return E_INVALIDARG;
    // Text XML cannot carry goes as the Base64 text of its bytes, marked so that it reads back.
    const bool bEncoded = !XmlOutCanCarry(text);
    std::string encoded;
    if (bEncoded) {
        XmlBase64Encode(encoded, reinterpret_cast<const uint8_t*>(text.data()), text.size());
        // The view now refers to the local string, which must live until the text is appended.
        // Bytes 01 02 03, for example, become AQID, marked by an encoding attribute on the element
        // or a suffix on the attribute name.
        text = encoded;
    }
    // Inside a group the value becomes an attribute of the element BeginAttributes left open;
    // otherwise it gets an element of its own.
    if (m_bEmitAttributes) {
        m_text.append(pszName);
        if (bEncoded) m_text.append(kXmlBase64AttributeSuffix);
        m_text.append("='");
        XmlOutAppendEscaped(m_text, text, true);
        m_text.append("' ");
    } else {
        m_text.append("      <").append(pszName);
        if (bEncoded) m_text.append(" ").append(kXmlEncodingAttribute).append("='").append(kXmlBase64Encoding).append("'");
        m_text.push_back('>');
        XmlOutAppendEscaped(m_text, text, false);
        m_text.append("</").append(pszName).append(">\n");
    }
    return Commit();
}

HRESULT XXmlObjectOut::BeginAttributes(const char* pszName, uintptr_t)
{
    if (m_eState != kStateWriting) return S_OK;
    QELASSERT(pszName != 0);
    QELASSERT(m_bEmitAttributes == false);
    if (!pszName || m_bEmitAttributes) return E_INVALIDARG;
    // The start tag stays open for the attributes that WriteValue adds, and EndAttributes closes
    // it. Groups cannot be nested.
    m_text.append("      <").append(pszName).push_back(' ');
    m_bEmitAttributes = true;
    return Commit();
}

HRESULT XXmlObjectOut::EndAttributes(uintptr_t)
{
    if (m_eState != kStateWriting) return S_OK;
    QELASSERT(m_bEmitAttributes);
    if (!m_bEmitAttributes) return E_FAIL;
    m_text.append("/>\n");
    m_bEmitAttributes = false;
    return Commit();
}

HRESULT XXmlObjectOut::WriteBytes(const void* pData, uint32_t nBytes, const char* pszName)
{
    if (m_eState != kStateWriting) return S_OK;
    QELASSERT(pszName != 0);
    QELASSERT(m_bEmitAttributes == false);
    // An attribute cannot hold a CDATA section, so byte blocks are refused inside a group.
    if (!pszName || m_bEmitAttributes) return E_INVALIDARG;
    std::string block;
    XmlEncodeBlock(block, static_cast<const uint8_t*>(pData), nBytes);
    m_text.append("      <").append(pszName).append("><![CDATA[");
    for (size_t i = 0; i < block.size(); i += kXmlOutBlockLine) {
        m_text.push_back('\n');
        // Appends at most what is left: a block of 200 characters gives lines of 80, 80 and 40.
        m_text.append(block, i, kXmlOutBlockLine);
    }
    m_text.append("]]>\n      </").append(pszName).append(">\n");
    return Commit();
}

HRESULT XXmlObjectOut::WriteTag(const void*, uint32_t, const char*)
{
    // Text archives carry no tags, so there is nothing to write in either pass.
    return S_OK;
}

HRESULT XXmlObjectOut::WriteCount(uint32_t, const char*)
{
    // The count is not stored because the reader gets it by counting the elements of the name.
    return S_OK;
}

// ---- Values -------------------------------------------------------------------------------------

template <class T, class EachFn>
HRESULT XXmlObjectOut::WriteEach(const T* pValues, uint32_t nCount, EachFn write)
{
    // Stops at the first failure. An empty array leaves no trace in the document, which the reader
    // counts as zero elements.
    for (uint32_t i = 0; i < nCount; ++i) {
        const HRESULT hr = write(pValues[i]);
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

template <class T>
HRESULT XXmlObjectOut::WriteNumber(T value, const char* pszName, bool bDefault)
{
    // The caller says whether the value is the default. S_FALSE is a success code, so a skipped
    // value does not stop the object's Write, and the reader leaves the object's own value in
    // place.
    if (bDefault && m_bSkipDefaults) return S_FALSE;
    if constexpr (std::is_floating_point_v<T>)
        return WriteValue(pszName, XmlValueText::Float(value).View());
    else
        return WriteValue(pszName, XmlValueText::Integer(value).View());
}

template <class T>
HRESULT XXmlObjectOut::WriteNumbers(const T* pValues, uint32_t nCount, const char* pszName)
{
    // Never marked as default: dropping an element would shorten the array and shift those behind
    // it. {0, 5, 0} is written as three elements.
    return WriteEach(pValues, nCount, [&](T value) { return WriteNumber(value, pszName, false); });
}

HRESULT XXmlObjectOut::WriteFloat64Array(const double* p, uint32_t n, const char* s) { return WriteNumbers(p, n, s); }
HRESULT XXmlObjectOut::WriteFloat64(double v, const char* s, bool d) { return WriteNumber(v, s, d); }
HRESULT XXmlObjectOut::WriteFloat32Array(const float* p, uint32_t n, const char* s) { return WriteNumbers(p, n, s); }
HRESULT XXmlObjectOut::WriteFloat32(float v, const char* s, bool d) { return WriteNumber(v, s, d); }
HRESULT XXmlObjectOut::WriteUint64Array(const uint64_t* p, uint32_t n, const char* s) { return WriteNumbers(p, n, s); }
HRESULT XXmlObjectOut::WriteInt64Array(const int64_t* p, uint32_t n, const char* s) { return WriteNumbers(p, n, s); }
HRESULT XXmlObjectOut::WriteUint64(uint64_t v, const char* s, bool d) { return WriteNumber(v, s, d); }
HRESULT XXmlObjectOut::WriteInt64(int64_t v, const char* s, bool d) { return WriteNumber(v, s, d); }
HRESULT XXmlObjectOut::WriteUint32Array(const uint32_t* p, uint32_t n, const char* s) { return WriteNumbers(p, n, s); }
HRESULT XXmlObjectOut::WriteInt32Array(const int32_t* p, uint32_t n, const char* s) { return WriteNumbers(p, n, s); }
HRESULT XXmlObjectOut::WriteUint32(uint32_t v, const char* s, bool d) { return WriteNumber(v, s, d); }
HRESULT XXmlObjectOut::WriteInt32(int32_t v, const char* s, bool d) { return WriteNumber(v, s, d); }
HRESULT XXmlObjectOut::WriteUint16Array(const uint16_t* p, uint32_t n, const char* s) { return WriteNumbers(p, n, s); }
HRESULT XXmlObjectOut::WriteInt16Array(const int16_t* p, uint32_t n, const char* s) { return WriteNumbers(p, n, s); }
HRESULT XXmlObjectOut::WriteUint16(uint16_t v, const char* s, bool d) { return WriteNumber(v, s, d); }
HRESULT XXmlObjectOut::WriteInt16(int16_t v, const char* s, bool d) { return WriteNumber(v, s, d); }
// Writes one element per number, unlike WriteBytes, which packs its data into a single block.
HRESULT XXmlObjectOut::WriteUint8Array(const uint8_t* p, uint32_t n, const char* s) { return WriteNumbers(p, n, s); }
HRESULT XXmlObjectOut::WriteInt8Array(const int8_t* p, uint32_t n, const char* s) { return WriteNumbers(p, n, s); }
HRESULT XXmlObjectOut::WriteUint8(uint8_t v, const char* s, bool d) { return WriteNumber(v, s, d); }
HRESULT XXmlObjectOut::WriteInt8(int8_t v, const char* s, bool d) { return WriteNumber(v, s, d); }

HRESULT XXmlObjectOut::WriteGuid(const GUID& value, const char* pszName, bool bDefault)
{
    if (bDefault && m_bSkipDefaults) return S_FALSE;
    return WriteValue(pszName, XmlValueText::Guid(value).View());
}

HRESULT XXmlObjectOut::WriteGuidArray(const GUID* pValues, uint32_t nCount, const char* pszName)
{
    return WriteEach(pValues, nCount, [&](const GUID& v) { return WriteGuid(v, pszName, false); });
}

HRESULT XXmlObjectOut::WriteString(const XString& value, const char* pszName, bool bDefault)
{
    if (bDefault && m_bSkipDefaults) return S_FALSE;
    // Passes the length along, so a string with a zero byte inside is kept whole; XML cannot carry
    // that byte, so the string goes out encoded.
    return WriteValue(pszName, std::string_view(value.CStr(), value.GetLength()));
}

HRESULT XXmlObjectOut::WriteStringArray(const XString* pValues, uint32_t nCount, const char* pszName)
{
    return WriteEach(pValues, nCount, [&](const XString& v) { return WriteString(v, pszName, false); });
}

HRESULT XXmlObjectOut::WriteBool(bool value, const char* pszName, bool bDefault)
{
    if (bDefault && m_bSkipDefaults) return S_FALSE;
    return WriteValue(pszName, value ? "true" : "false");
}

HRESULT XXmlObjectOut::WriteBoolArray(const bool* pValues, uint32_t nCount, const char* pszName)
{
    return WriteEach(pValues, nCount, [&](bool v) { return WriteBool(v, pszName, false); });
}

HRESULT XXmlObjectOut::WriteEnum(uint32_t value, const char* const* ppszNames, const char* pszName, bool bDefault)
{
    if (bDefault && m_bSkipDefaults) return S_FALSE;
    // Runs in the collecting pass as well, ahead of the state check in WriteValue, so a bad value
    // can fail the archive before any text is written.
    const XmlEnumTable table = XmlMeasureEnumTable(ppszNames);
    if (table.nCount == 0) {
        QelAssertFailed(__FILE__, __LINE__, "ppIt[0]");
        return E_INVALIDARG;
    }
    const uint32_t uEnumValue = value;
    const uint32_t uEnumCount = table.nCount;
    QELASSERT(uEnumValue < uEnumCount);
    // Tested again after the assertion because the value indexes the name table below.
    if (uEnumValue >= uEnumCount) return E_INVALIDARG;
    // A name that is all prefix (kA beside kAB) is written whole, which the reader also accepts.
    const char* pszWhole = ppszNames[value];
    // With an nPrefix of 5, "Mode_Fast" is written as "Fast".
    const char* pszShort = pszWhole + table.nPrefix;
    return WriteValue(pszName, *pszShort ? pszShort : pszWhole);
}

HRESULT XXmlObjectOut::WriteEnumArray(const uint32_t* pValues, uint32_t nCount, const char* const* ppszNames,
                                      const char* pszName)
{
    // The name table is measured anew for each value, so the cost grows with both the array and
    // the table.
    return WriteEach(pValues, nCount, [&](uint32_t v) { return WriteEnum(v, ppszNames, pszName, false); });
}
