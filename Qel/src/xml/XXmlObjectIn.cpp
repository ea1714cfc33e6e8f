/*
 * Reads an object graph from an XML archive with expat, in two passes over one stream. The first
 * creates each object and maps its id to an index, so that a reference may name an object standing
 * later in the document. The second gathers an object's attributes and fields and then calls the
 * object's Read, which fetches its values by name through the Read methods here. A state follows
 * the nesting of the tags and decides what the parser callbacks do. The first failure is kept and
 * stops further reading; fixups run last, after an archive without one.
 */
#include "xml/XXmlObjectIn.h"

#include "xml/XmlBase64.h"
#include "xml/XmlEnumNames.h"

#include "XBase/IXSerializable.h"
#include "XBase/QelGuid.h"
#include "XBase/QelSingletonClass.h"
#include "XBase/QelmoImpl.h"
#include "XBase/StandardWrappers.h"
#include "XBase/XString.h"

#include <expat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <type_traits>

QEL_IMPLEMENT_CLASS(XXmlObjectIn, XXmlObjectIn, &CLSID_XXmlObjectIn);

namespace {

// The white space that the C library's number conversions skip.
bool XmlInIsSpace(char c)
{
    // The range from '\t' to '\r' is 9 to 13: tab, line feed, vertical tab, form feed and carriage
    // return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// True when the number text between pBegin and pEnd has an exponent below zero.
bool XmlInHasNegativeExponent(const char* pBegin, const char* pEnd)
{
    // "1e-400" gives true and "1e400" false. Without an exponent the search ends at pEnd and the
    // bound below makes the answer false.
    const char* pExponent = std::find_if(pBegin, pEnd, [](char c) { return c == 'e' || c == 'E'; });
    return pExponent + 1 < pEnd && pExponent[1] == '-';
}

// atof's reading (white space, a sign, the longest number that follows, 0 for none) without the
// C library's locale, so a document reads the same wherever it is loaded.
double XmlInParseFloat(const char* pszText)
{
    while (XmlInIsSpace(*pszText)) ++pszText;
    // from_chars takes a minus but no plus, so the sign is read here and put back at the end.
    const bool bNegative = *pszText == '-';
    if (*pszText == '-' || *pszText == '+') ++pszText;
    // from_chars would take a second sign.
    if (*pszText == '-') return 0.0;
    const char* pEnd = pszText + QelStrlen(pszText);
    double value = 0.0;
    // Reading stops at the first character that does not fit, so "1.5abc" gives 1.5.
    const std::from_chars_result result = std::from_chars(pszText, pEnd, value, std::chars_format::general);
    // from_chars leaves the value untouched when it is out of range and does not say in which
    // direction, so the exponent's sign decides: "1e-400" becomes 0 and "1e400" becomes HUGE_VAL.
    if (result.ec == std::errc::result_out_of_range)
        value = XmlInHasNegativeExponent(pszText, result.ptr) ? 0.0 : HUGE_VAL;
    else if (result.ec != std::errc())
        value = 0.0;
    // Negating, unlike subtracting from 0, keeps the sign of a zero: "-0" comes back as -0.0.
    return bNegative ? -value : value;
}

// Decimal integers as atoi reads them, without the locale, cut to the width; unsigned text is
// read as unsigned, so the whole range of every width comes back.
template <class T>
T XmlInParseInteger(const char* pszText)
{
    // Unsigned text goes through 64 bits for every width: 4294967295 fits a uint32_t whole, while
    // 300 cut to a uint8_t leaves 44.
    if constexpr (std::is_unsigned_v<T>)
        return static_cast<T>(QelAtoui64(pszText));
    else if constexpr (sizeof(T) == sizeof(int64_t))
        return QelAtoi64(pszText);
    else
        return static_cast<T>(QelAtoi(pszText));
}

}  // namespace

// Runs when m_pXmlParser is reset, so the first pass's parser is freed as StartPass puts the
// second one in its place.
void XXmlObjectIn::XmlParserDeleter::operator()(XML_ParserStruct* pParser) const
{
    XML_ParserFree(pParser);
}

// The maps hold indices into the two lists, so all four have to be emptied together.
void XXmlObjectIn::XmlObjectData::Clear()
{
    pObject = nullptr;
    elements.clear();
    elementsByName.clear();
    attributes.clear();
    attributesByName.clear();
}

XXmlObjectIn::~XXmlObjectIn() = default;

// Refused while an archive is being read, because both passes must see the same stream.
HRESULT XXmlObjectIn::SetStream(IXStream* pStream)
{
    if (m_eState != kStateIdle) return E_FAIL;
    m_pStream = pStream;
    m_bMissingAttributes = false;
    return S_OK;
}

HRESULT XXmlObjectIn::SetObjectCallback(QelObjectReadCallback pfnCallback)
{
    m_pfnCallback = pfnCallback;
    return S_OK;
}

HRESULT XXmlObjectIn::SetObjectListener(IXObjectListener* pListener)
{
    m_pListener = pListener;
    return S_OK;
}

HRESULT XXmlObjectIn::SetTypeResolver(IXTypeResolver* pResolver)
{
    m_pTypeResolver = pResolver;
    return S_OK;
}

// The version is that of the class in the program, not one from the document, whose class records
// are skipped. A null class has version 0.
uint8_t XXmlObjectIn::GetClassVersion(QelClass* pClass)
{
    return pClass ? pClass->GetInfo()->uVersion : 0;
}

// Only noted here. ReadArchive runs the fixups after the second pass, when every object has been
// read, and drops them without a call if the archive failed.
HRESULT XXmlObjectIn::AddFixup(void* pUserData, XObjectFixupFn pfnFixup, int32_t nPriority)
{
    m_Fixups.push_back({pUserData, pfnFixup, nPriority});
    return S_OK;
}

// ---- Archive ------------------------------------------------------------------------------------

HRESULT XXmlObjectIn::ReadArchive(IXSerializable** ppRoot)
{
    QELASSERT(m_pStream != 0);
    if (!m_pStream) return E_FAIL;
    // Without a resolver set, class names are looked up in the object manager, which then stays
    // the resolver for later archives too.
    if (!m_pTypeResolver) m_pTypeResolver = static_cast<IXTypeResolver*>(Qelmo::Get());
    // Entry 0 is the null object, so the document's objects begin at 1 and the first of them is
    // the root. The two ids entered below lead to entry 0, which makes a reference to either a
    // null pointer.
    m_Objects.assign(1, QelPtr<IXSerializable>());
    m_ObjectIdMap = {{"obj-0", 0}, {"Null", 0}};
    m_Fixups.clear();
    m_hrFailure = S_OK;
    m_failureReason.clear();

    // Parse returns nothing; its outcome is in m_hrFailure and m_Objects.
    Parse();
    // The root is handed over before the failure is looked at, so a caller may hold it even when
    // the archive failed later on. *ppRoot must come in as null or as a reference the caller owns.
    // The new object gets its reference before the old one is released, since both may be the
    // same.
    if (m_Objects.size() > 1 && ppRoot) {
        IXSerializable* pRoot = m_Objects[1];
        pRoot->AddRef();
        if (*ppRoot) (*ppRoot)->Release();
        *ppRoot = pRoot;
    }
    HRESULT hr = m_hrFailure;
    if (XSUCCEEDED(hr)) {
        // In this state SetStream and ReadObject refuse a call from a fixup, as the reader is
        // neither idle nor inside an object.
        m_eState = kStateDone;
        hr = RunFixups();
    }

    // What belongs to one archive is dropped whatever the outcome, and the state turns idle last,
    // so the reader can be used again. Objects that nothing but m_Objects refers to end here.
    m_pXmlParser.reset();
    m_ObjectData.Clear();
    m_pCurrentElement = nullptr;
    m_bMissingAttributes = false;
    m_Fixups.clear();
    m_ObjectIdMap.clear();
    m_Objects.clear();
    m_eState = kStateIdle;
    return XFAILED(hr) ? hr : S_OK;
}

void XXmlObjectIn::Parse()
{
    // The archive may begin anywhere in the stream, so the second pass returns to this position
    // and not to 0.
    uint32_t nStart = 0;
    HRESULT hr = m_pStream->Seek(0, kSeekCurrent, &nStart);
    if (XFAILED(hr)) return Fail(hr, nullptr);
    if (!StartPass(true)) return;

    for (;;) {
        // The buffer belongs to expat and must be asked for again before each XML_ParseBuffer.
        void* pBuffer = XML_GetBuffer(m_pXmlParser.get(), kChunkSize);
        if (!pBuffer) return Fail(E_OUTOFMEMORY, nullptr);
        uint32_t nRead = 0;
        hr = m_pStream->Read(pBuffer, kChunkSize, &nRead);
        // kStreamError_ReadFailed is taken as the end of the data, not as a failure of the
        // archive; bytes that came with it are still parsed below.
        if (XFAILED(hr) && hr != kStreamError_ReadFailed) return Fail(hr, nullptr);
        if (XSUCCEEDED(hr) && nRead != 0) {
            if (!ParseChunk(nRead, false)) return;
            continue;
        }
        // The end of the data. The first pass never parses it as the end, so a document cut
        // short is found in the second, after the objects before the cut have been read.
        if (m_bFirstPass && m_eState != kStateError) {
            // A last, incomplete read may have brought bytes, whose objects the first pass has to
            // see before the stream goes back.
            if (nRead != 0 && !ParseChunk(nRead, false)) return;
            hr = m_pStream->Seek(static_cast<int32_t>(nStart), kSeekSet, nullptr);
            if (XFAILED(hr)) return Fail(hr, nullptr);
            if (!StartPass(false)) return;
            continue;
        }
        // Comes at the end of the second pass, or of a first pass that failed, in which case no
        // object's Read is called. The final flag makes expat report a document that ends inside
        // an element.
        ParseChunk(nRead, true);
        return;
    }
}

// An expat parser handles one document from start to end, so each pass gets a fresh one and
// everything counted per pass starts over.
bool XXmlObjectIn::StartPass(bool bFirstPass)
{
    XML_Parser pParser = XML_ParserCreate(nullptr);
    m_pXmlParser.reset(pParser);
    if (!pParser) {
        Fail(E_OUTOFMEMORY, nullptr);
        return false;
    }
    // The handlers are plain functions; this pointer is how they get back to the reader.
    XML_SetUserData(pParser, this);
    XML_SetElementHandler(pParser, &OnStartElement, &OnEndElement);
    XML_SetCharacterDataHandler(pParser, &OnCharacterData);
    XML_SetCdataSectionHandler(pParser, &OnCdataStart, &OnCdataEnd);
    XML_SetStartDoctypeDeclHandler(pParser, &OnDoctypeStart);
    m_bFirstPass = bFirstPass;
    m_bInCdata = false;
    // Counts through m_Objects in the second pass, in the order in which the first filled it;
    // entry 0 is the null object.
    m_nNextObject = 1;
    m_ObjectData.Clear();
    if (m_eState != kStateError) m_eState = kStateStart;
    return true;
}

// True says that expat accepted the bytes, not that the archive is in order: what a callback found
// wrong shows only in m_eState.
bool XXmlObjectIn::ParseChunk(uint32_t nBytes, bool bFinal)
{
    XML_Parser pParser = m_pXmlParser.get();
    if (XML_ParseBuffer(pParser, static_cast<int>(nBytes), bFinal) != XML_STATUS_ERROR) return true;
    const XML_LChar* pszError = XML_ErrorString(XML_GetErrorCode(pParser));
    char szReason[256];
    QelSnprintf(szReason, sizeof szReason, "%s (line %lu, column %lu)", pszError ? pszError : "XML error",
                static_cast<unsigned long>(XML_GetCurrentLineNumber(pParser)),
                static_cast<unsigned long>(XML_GetCurrentColumnNumber(pParser)));
    // When OnDoctypeStart has stopped the parser, expat reports an abort here, but Fail keeps the
    // reason that was given first.
    Fail(E_FAIL, szReason);
    return false;
}

// Keeps the first failure and ignores later ones, which may be mere consequences of it. In the
// error state the element and text callbacks pass over the rest of the document.
void XXmlObjectIn::Fail(HRESULT hr, const char* pszReason)
{
    if (XFAILED(m_hrFailure)) return;
    m_hrFailure = hr;
    if (pszReason) m_failureReason = pszReason;
    m_eState = kStateError;
}

// The position is that of the event expat is handling, so this is meant for calls made from within
// a parser callback, while m_pXmlParser is set.
void XXmlObjectIn::FailHere(HRESULT hr, const std::string& reason)
{
    XML_Parser pParser = m_pXmlParser.get();
    char szWhere[64];
    QelSnprintf(szWhere, sizeof szWhere, " (line %lu, column %lu)",
                static_cast<unsigned long>(XML_GetCurrentLineNumber(pParser)),
                static_cast<unsigned long>(XML_GetCurrentColumnNumber(pParser)));
    Fail(hr, (reason + szWhere).c_str());
}

HRESULT XXmlObjectIn::RunFixups()
{
    // Highest priority first; equal priorities keep their order of registration.
    std::stable_sort(m_Fixups.begin(), m_Fixups.end(),
                     [](const FixupRecord& a, const FixupRecord& b) { return a.nPriority > b.nPriority; });
    // A fixup may call AddFixup. Its record then goes to the emptied member and not into the list
    // being walked, and ReadArchive clears it without a call.
    std::vector<FixupRecord> fixups;
    fixups.swap(m_Fixups);
    for (const FixupRecord& fixup : fixups) {
        const HRESULT hr = fixup.pfnFixup(fixup.pUserData, this);
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

// ---- The document's structure -------------------------------------------------------------------

void XXmlObjectIn::OnDoctypeStart(void* pUserData, const char*, const char*, const char*, int)
{
    // Our documents have none, and one could define entities: nothing of it is read.
    auto* pReader = static_cast<XXmlObjectIn*>(pUserData);
    // Fail comes before the stop so that its reason is the one kept; XML_FALSE makes the stop
    // final, not a pause.
    pReader->Fail(E_FAIL, "Document type declarations are not accepted");
    XML_StopParser(pReader->m_pXmlParser.get(), XML_FALSE);
}

// Goes one level down, along archive, header and unit or along archive, objects, object and field.
// Names are checked on the fixed levels; an object element's name is its class, and field names
// are left for the object's Read to ask for.
void XXmlObjectIn::OnStartElement(void* pUserData, const char* pszName, const char** ppszAttributes)
{
    auto* pReader = static_cast<XXmlObjectIn*>(pUserData);
    const std::string_view name(pszName);
    switch (pReader->m_eState) {
    case kStateStart:
        if (name == "qelArchive")
            pReader->m_eState = kStateArchive;
        else
            pReader->Fail(E_FAIL, "Not a QEL archive");
        break;
    case kStateArchive:
        if (name == "qelArchiveHeader")
            pReader->m_eState = kStateHeader;
        else if (name == "qelObjects")
            pReader->m_eState = kStateObjects;
        else
            pReader->Fail(E_FAIL, "Unknown qelArchive element!");
        break;
    case kStateHeader:
        // The header's unit and class records describe the archive; nothing reads them.
        if (name == "unit")
            pReader->m_eState = kStateUnit;
        else
            pReader->Fail(E_FAIL, "Unknown header element");
        break;
    case kStateUnit:
        // A class record does not change the state, so its end tag comes to OnEndElement as one
        // that does not close the unit.
        if (name != "class") pReader->Fail(E_FAIL, "Unknown unit element");
        break;
    case kStateObjects:
        pReader->StartObject(pszName, ppszAttributes);
        break;
    case kStateObject:
        pReader->StartField(pszName, ppszAttributes);
        break;
    case kStateError:
        break;
    default:
        pReader->FailHere(E_FAIL, "An element inside a field element");
        break;
    }
}

// Goes one level back up. In the unit state a closing "class" fails the name test and changes
// nothing; objects and fields need no such test, since each end tag seen in their state is their
// own.
void XXmlObjectIn::OnEndElement(void* pUserData, const char* pszName)
{
    auto* pReader = static_cast<XXmlObjectIn*>(pUserData);
    const std::string_view name(pszName);
    switch (pReader->m_eState) {
    case kStateArchive:
        if (name == "qelArchive") pReader->m_eState = kStateDone;
        break;
    case kStateHeader:
        if (name == "qelArchiveHeader") pReader->m_eState = kStateArchive;
        break;
    case kStateUnit:
        if (name == "unit") pReader->m_eState = kStateHeader;
        break;
    case kStateObjects:
        if (name == "qelObjects") pReader->m_eState = kStateArchive;
        break;
    case kStateObject:
        pReader->EndObject();
        break;
    case kStateField:
        pReader->m_eState = kStateObject;
        break;
    default:
        break;
    }
}

void XXmlObjectIn::OnCharacterData(void* pUserData, const char* pText, int nLength)
{
    auto* pReader = static_cast<XXmlObjectIn*>(pUserData);
    // The first pass needs only classes and ids, and text outside a field is just the space
    // between elements.
    if (pReader->m_bFirstPass || pReader->m_eState != kStateField) return;
    // StartField adds the record before it sets the field state, so the last one belongs to the
    // open field.
    XmlElementRecord& element = pReader->m_ObjectData.elements.back();
    // A finished block is closed to more text, such as the line break between its section and the
    // field's end tag.
    if (element.bBlock) return;
    std::string_view piece(pText, static_cast<size_t>(nLength));
    if (pReader->m_bInCdata) {
        // Block text comes in lines; their ends are no part of it.
        if (!piece.empty() && piece.back() == '\n') piece.remove_suffix(1);
        // Done after the line feed so that a pair goes whole: "ABC\r\n" leaves "ABC".
        if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    }
    // expat may hand over one field's text in several pieces, hence the append.
    element.text.append(piece);
}

void XXmlObjectIn::OnCdataStart(void* pUserData)
{
    static_cast<XXmlObjectIn*>(pUserData)->m_bInCdata = true;
}

void XXmlObjectIn::OnCdataEnd(void* pUserData)
{
    auto* pReader = static_cast<XXmlObjectIn*>(pUserData);
    pReader->m_bInCdata = false;
    if (pReader->m_bFirstPass || pReader->m_eState != kStateField) return;
    XmlElementRecord& element = pReader->m_ObjectData.elements.back();
    // The first CDATA section of a field is its block; later ones are passed over.
    if (element.bBlock) return;
    // Only the count is checked here; the bytes are decoded when a Read asks for them.
    if (XFAILED(XmlMeasureBlock(element.text.data(), element.text.size(), &element.nBlockCount)))
        return pReader->FailHere(E_FAIL, "Byte block claiming more bytes than its text holds");
    element.bBlock = true;
}

// Makes an object of the named class with one reference, held by *ppObj. Failures are recorded
// through Fail, so the caller has only to return.
HRESULT XXmlObjectIn::CreateObject(const char* pszClassName, QelPtr<IXSerializable>* ppObj)
{
    QelClass* pClass = m_pTypeResolver->FindClassByName(pszClassName);
    if (!pClass) {
        Fail(E_FAIL, ("Unable to resolve type '" + std::string(pszClassName) + "'").c_str());
        return E_FAIL;
    }
    const std::string refusal = "Type '" + std::string(pszClassName) + "' cannot be read from an archive";
    // A data file may only make plain data objects: a singleton's factory has side effects.
    IXUnknown* pUnknown = dynamic_cast<QelSingletonClass*>(pClass) ? nullptr : pClass->CreateInstance();
    void* pv = nullptr;
    if (!pUnknown || XFAILED(pUnknown->QueryInterface(IID_IXSerializable, &pv))) {
        if (pUnknown) {
            // Nobody holds the new object: one reference and its release end it.
            pUnknown->AddRef();
            pUnknown->Release();
        }
        Fail(E_FAIL, refusal.c_str());
        return E_FAIL;
    }
    // QueryInterface has added the one reference that is taken over here.
    ppObj->Attach(static_cast<IXSerializable*>(pv));
    return S_OK;
}

// Opens an object: the first pass creates it from the element's name, the second finds it again by
// its position. If creation fails, the error state stays and the element's content is passed over.
void XXmlObjectIn::StartObject(const char* pszName, const char** ppszAttributes)
{
    m_ObjectData.Clear();
    if (m_bFirstPass) {
        if (XFAILED(CreateObject(pszName, &m_ObjectData.pObject))) return;
    } else if (m_nNextObject < m_Objects.size()) {
        // The objects stand in document order: the element's own, whatever its id.
        m_ObjectData.pObject = m_Objects[m_nNextObject++];
    }
    // expat gives names and values in turn up to a null pointer, and they are valid only during
    // the callback, so both are copied.
    for (const char** pp = ppszAttributes; *pp; pp += 2) m_ObjectData.attributes.push_back({pp[0], pp[1]});
    for (uint32_t i = 0; i < m_ObjectData.attributes.size(); ++i)
        m_ObjectData.attributesByName.emplace(m_ObjectData.attributes[i].name, i);
    m_eState = kStateObject;
}

void XXmlObjectIn::EndObject()
{
    // The parser has matched the tags: a closing tag of another name is not well-formed XML.
    if (m_bFirstPass) {
        // The id is looked for after the whole element has gone by, so an object without one fails
        // the archive at its end tag.
        const auto itAttr = m_ObjectData.attributesByName.find(std::string_view("id"));
        if (itAttr == m_ObjectData.attributesByName.end()) return Fail(E_FAIL, "Object element without an id");
        // The list's size before the push_back is the index the object is about to get: 1 for the
        // first. An id used again leads to the later object.
        m_ObjectIdMap.insert_or_assign(m_ObjectData.attributes[itAttr->second].value,
                                       static_cast<uint32_t>(m_Objects.size()));
        m_Objects.push_back(m_ObjectData.pObject);
    } else if (m_ObjectData.pObject) {
        // All of the element's fields are in by now, so the object may ask for differently named
        // values in any order.
        const HRESULT hr = m_ObjectData.pObject->Read(this);
        if (XFAILED(hr)) {
            const auto itId = m_ObjectData.attributesByName.find(std::string_view("id"));
            const std::string id = itId != m_ObjectData.attributesByName.end() ? m_ObjectData.attributes[itId->second].value : "";
            return FailHere(hr, "Reading object '" + id + "' failed");
        }
        // A reference the document cannot resolve fails the archive even when Read goes on.
        if (m_eState == kStateError) return;
        // Has to come before Clear, which drops the records it goes through.
        ReportUnread();
        if (m_pfnCallback) m_pfnCallback();
    }
    m_ObjectData.Clear();
    // Points into the list just cleared if Read left an attribute group open, and must not reach
    // the next object.
    m_pCurrentElement = nullptr;
    m_bMissingAttributes = false;
    m_eState = kStateObjects;
}

// Adds a record for the field and puts its index at the end of its name's queue, so elements of
// one name are handed out in document order. In the first pass only the state changes.
void XXmlObjectIn::StartField(const char* pszName, const char** ppszAttributes)
{
    if (!m_bFirstPass) {
        // The queues keep an index and not a pointer, as it stays right while the list grows.
        const auto nIndex = static_cast<uint32_t>(m_ObjectData.elements.size());
        XmlElementRecord& element = m_ObjectData.elements.emplace_back();
        element.name = pszName;
        for (const char** pp = ppszAttributes; *pp; pp += 2) element.attributes.push_back({pp[0], pp[1]});
        auto it = m_ObjectData.elementsByName.find(element.name);
        if (it == m_ObjectData.elementsByName.end()) it = m_ObjectData.elementsByName.emplace(element.name, XmlNameQueue()).first;
        it->second.elements.push_back(nIndex);
    }
    m_eState = kStateField;
}

// Tells the listener what the document held and the object did not ask for. The object's own "id"
// is among it unless Read took a value of that name. Attributes left over in a group are not
// reported one by one.
void XXmlObjectIn::ReportUnread()
{
    if (!m_pListener) return;
    IXSerializable* pObj = m_ObjectData.pObject;
    for (const XmlElementRecord& element : m_ObjectData.elements)
        if (!element.bTaken) m_pListener->OnUnreadValue(pObj, element.name.c_str(), element.text.c_str());
    for (const XmlAttribute& attribute : m_ObjectData.attributes)
        if (!attribute.bTaken) m_pListener->OnUnreadValue(pObj, attribute.name.c_str(), attribute.value.c_str());
}

// ---- Value lookup -------------------------------------------------------------------------------

XXmlObjectIn::XmlElementRecord* XXmlObjectIn::PeekElement(std::string_view name)
{
    // Finds the next unread element of the name without taking it, so looking twice gives the same
    // one. Null means that none is left.
    const auto it = m_ObjectData.elementsByName.find(name);
    if (it == m_ObjectData.elementsByName.end()) return nullptr;
    XmlNameQueue& queue = it->second;
    // The head moves past taken records for good, so a long array is not searched from its start
    // for every entry.
    while (queue.nHead < queue.elements.size() && m_ObjectData.elements[queue.elements[queue.nHead]].bTaken)
        ++queue.nHead;
    return queue.nHead < queue.elements.size() ? &m_ObjectData.elements[queue.elements[queue.nHead]] : nullptr;
}

// Sets the mark and leaves the record in place: the caller still uses its text, and the queue
// moves on at the next PeekElement.
void XXmlObjectIn::TakeElement(XmlElementRecord& element)
{
    element.bTaken = true;
}

// Replaces the text by its decoded bytes, so it may run only once for an element. Both callers see
// to that: they get it from PeekElement, which does not hand out a taken one.
void XXmlObjectIn::DecodeTakenText(XmlElementRecord& element)
{
    std::string bytes;
    if (element.bBlock) {
        // Measured when its section ended: the decoding cannot fail.
        XmlDecodeBlock(bytes, element.text.data(), element.text.size());
    } else if (std::any_of(element.attributes.begin(), element.attributes.end(), [](const XmlAttribute& a) {
                   return a.name == kXmlEncodingAttribute && a.value == kXmlBase64Encoding;
               })) {
        XmlBase64Decode(bytes, element.text.data(), element.text.size());
    } else {
        return;
    }
    element.text.swap(bytes);
}

// Finds the text for a name and marks it as taken. With an element open as a group, only that
// element's attributes are searched; otherwise the object's attributes come first and then its
// fields. The pointer leads into the records and ends with the object's element. Null means no
// value, which the listener hears of only outside a group.
const std::string* XXmlObjectIn::TakeValue(const char* pszName, bool bEmptyIsValue)
{
    QELASSERT(pszName != 0);
    if (!pszName) return nullptr;
    if (m_pCurrentElement) {
        std::vector<XmlAttribute>& attributes = m_pCurrentElement->attributes;
        for (XmlAttribute& attribute : attributes) {
            if (!attribute.bTaken && attribute.name == pszName) {
                attribute.bTaken = true;
                return &attribute.value;
            }
        }
        // A value written in base64 has the suffix on its attribute's name, so this is tried once
        // the plain name has not been found.
        const std::string encodedName = std::string(pszName) + kXmlBase64AttributeSuffix;
        for (XmlAttribute& attribute : attributes) {
            if (!attribute.bTaken && attribute.name == encodedName) {
                attribute.bTaken = true;
                std::string bytes;
                XmlBase64Decode(bytes, attribute.value.data(), attribute.value.size());
                // The bytes go back into the record so that the returned pointer outlives this
                // call.
                attribute.value.swap(bytes);
                return &attribute.value;
            }
        }
        return nullptr;
    }
    const std::string_view name(pszName);
    const auto itAttr = m_ObjectData.attributesByName.find(name);
    if (itAttr != m_ObjectData.attributesByName.end()) {
        XmlAttribute& attribute = m_ObjectData.attributes[itAttr->second];
        // An attribute serves one read; the next read of the same name goes on to the elements.
        if (!attribute.bTaken) {
            attribute.bTaken = true;
            return &attribute.value;
        }
    }
    XmlElementRecord* pElement = PeekElement(name);
    // An empty element is a value for a string alone. For the other types it counts as missing,
    // which leaves the caller's variable as it was, and it stays untaken.
    if (pElement && (bEmptyIsValue || !pElement->text.empty())) {
        TakeElement(*pElement);
        DecodeTakenText(*pElement);
        return &pElement->text;
    }
    if (m_pListener && m_ObjectData.pObject) m_pListener->OnMissingValue(m_ObjectData.pObject, pszName);
    return nullptr;
}

HRESULT XXmlObjectIn::BeginAttributes(const char* pszName, uintptr_t)
{
    QELASSERT(pszName != 0);
    m_pCurrentElement = pszName ? PeekElement(pszName) : nullptr;
    // An element that is not there is no failure. The flag lets EndAttributes tell this case from
    // a call without a BeginAttributes.
    m_bMissingAttributes = m_pCurrentElement == nullptr;
    return S_OK;
}

HRESULT XXmlObjectIn::EndAttributes(uintptr_t)
{
    if (!m_pCurrentElement) {
        // A group that BeginAttributes did not open.
        if (!m_bMissingAttributes) {
            QelAssertFailed(__FILE__, __LINE__, "m_pCurrentElement != 0");
            return E_FAIL;
        }
        m_bMissingAttributes = false;
        return S_OK;
    }
    // Taking the element lets the next BeginAttributes of this name open the one after it, so a
    // list of groups can be read in a loop.
    TakeElement(*m_pCurrentElement);
    m_pCurrentElement = nullptr;
    return S_OK;
}

// ---- Objects ------------------------------------------------------------------------------------

HRESULT XXmlObjectIn::ReadObject(IXSerializable** ppObj, const char* pszName, uintptr_t)
{
    // The method has two uses: on an idle reader it reads the whole archive and hands out the
    // root; inside an object's Read it resolves one reference, from the field's href through the
    // id map to the object.
    if (m_eState == kStateIdle) return ReadArchive(ppObj);
    // References are read by an object's Read, in the second pass.
    if (m_eState != kStateObject || m_bFirstPass) return E_FAIL;
    QELASSERT(pszName != 0);

    XmlElementRecord* pElement = pszName ? PeekElement(pszName) : nullptr;
    // Stays null when the field is missing, and *ppObj is then set to null, unlike the value
    // reads, which leave the caller's variable alone.
    IXSerializable* pObj = nullptr;
    if (pElement) {
        TakeElement(*pElement);
        const auto itHref = std::find_if(pElement->attributes.begin(), pElement->attributes.end(),
                                         [](const XmlAttribute& a) { return a.name == "href"; });
        if (itHref == pElement->attributes.end()) {
            Fail(E_FAIL, ("Reference '" + pElement->name + "' without an href").c_str());
            return E_FAIL;
        }
        const auto itMapEntry = m_ObjectIdMap.find(itHref->value);
        if (itMapEntry == m_ObjectIdMap.end()) {
            Fail(E_FAIL, ("Unable to resolve reference '" + itHref->value + "'").c_str());
            return E_FAIL;
        }
        // The object exists since the first pass, but one that stands later in the document has
        // not been read yet. Work that needs its content belongs in a fixup.
        pObj = m_Objects[itMapEntry->second];
    }
    if (!ppObj) return S_OK;
    // The new reference comes before the old one's release, since both may be the same object.
    if (pObj) pObj->AddRef();
    if (*ppObj) (*ppObj)->Release();
    *ppObj = pObj;
    return S_OK;
}

// A missing or null reference gives S_OK with a null *ppv, so callers have to check both.
// QueryInterface adds a reference of its own, which is why the one from ReadObject is released.
HRESULT XXmlObjectIn::ReadObjectAs(void** ppv, const GUID& riid, const char* pszName)
{
    *ppv = nullptr;
    IXSerializable* pObj = nullptr;
    HRESULT hRes = ReadObject(&pObj, pszName, 0);
    if (XFAILED(hRes) || !pObj) return hRes;
    hRes = pObj->QueryInterface(riid, ppv);
    QELASSERT(((HRESULT)(hRes) >= 0) && "Interface not supported");
    pObj->Release();
    return hRes;
}

// An array is a run of elements with the same name, one taken by each call; entries beyond the
// last element become null. With a null ppObjs the elements are taken all the same.
HRESULT XXmlObjectIn::ReadObjectArray(IXSerializable** ppObjs, uint32_t nCount, const char* pszName)
{
    for (uint32_t i = 0; i < nCount; ++i) {
        const HRESULT hr = ReadObject(ppObjs ? ppObjs + i : nullptr, pszName, 0);
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

// ---- Values -------------------------------------------------------------------------------------

template <class T, class Convert>
HRESULT XXmlObjectIn::ReadValue(T* pValue, const char* pszName, Convert convert)
{
    const std::string* pText = TakeValue(pszName, std::is_same_v<T, XString>);
    // A missing value leaves *pValue as it was, so a default set beforehand stands, and that is a
    // success. With a null pValue the text has still been taken and is not reported as unread.
    if (!pText || !pValue) return S_OK;
    return convert(*pText, pValue);
}

// Asks for the same name once per entry and stops at the first failure. For numbers held in
// elements, a count of 4 with two elements present fills the first two and leaves the others as
// they were.
template <class T, class EachFn>
HRESULT XXmlObjectIn::ReadEach(T* pValues, uint32_t nCount, EachFn read)
{
    for (uint32_t i = 0; i < nCount; ++i) {
        const HRESULT hr = read(pValues ? pValues + i : nullptr);
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

template <class T>
HRESULT XXmlObjectIn::ReadNumber(T* pValue, const char* pszName)
{
    // No text is refused here: one that holds no number is read as 0.
    return ReadValue(pValue, pszName, [](const std::string& text, T* p) {
        if constexpr (std::is_floating_point_v<T>)
            *p = static_cast<T>(XmlInParseFloat(text.c_str()));
        else
            *p = XmlInParseInteger<T>(text.c_str());
        return S_OK;
    });
}

template <class T>
HRESULT XXmlObjectIn::ReadNumbers(T* pValues, uint32_t nCount, const char* pszName)
{
    return ReadEach(pValues, nCount, [&](T* p) { return ReadNumber(p, pszName); });
}

// The pointer's type selects the conversion, so a uint8_t or int8_t is read as a number and not as
// a character.
HRESULT XXmlObjectIn::ReadFloat64(double* p, const char* s) { return ReadNumber(p, s); }
HRESULT XXmlObjectIn::ReadFloat32(float* p, const char* s) { return ReadNumber(p, s); }
HRESULT XXmlObjectIn::ReadUint64(uint64_t* p, const char* s) { return ReadNumber(p, s); }
HRESULT XXmlObjectIn::ReadInt64(int64_t* p, const char* s) { return ReadNumber(p, s); }
HRESULT XXmlObjectIn::ReadUint32(uint32_t* p, const char* s) { return ReadNumber(p, s); }
HRESULT XXmlObjectIn::ReadInt32(int32_t* p, const char* s) { return ReadNumber(p, s); }
HRESULT XXmlObjectIn::ReadUint16(uint16_t* p, const char* s) { return ReadNumber(p, s); }
HRESULT XXmlObjectIn::ReadInt16(int16_t* p, const char* s) { return ReadNumber(p, s); }
HRESULT XXmlObjectIn::ReadUint8(uint8_t* p, const char* s) { return ReadNumber(p, s); }
HRESULT XXmlObjectIn::ReadInt8(int8_t* p, const char* s) { return ReadNumber(p, s); }

// Each entry is a value of its own under the shared name, not one item of a list inside a single
// text.
HRESULT XXmlObjectIn::ReadFloat64Array(double* p, uint32_t n, const char* s) { return ReadNumbers(p, n, s); }
HRESULT XXmlObjectIn::ReadFloat32Array(float* p, uint32_t n, const char* s) { return ReadNumbers(p, n, s); }
HRESULT XXmlObjectIn::ReadUint64Array(uint64_t* p, uint32_t n, const char* s) { return ReadNumbers(p, n, s); }
HRESULT XXmlObjectIn::ReadInt64Array(int64_t* p, uint32_t n, const char* s) { return ReadNumbers(p, n, s); }
HRESULT XXmlObjectIn::ReadUint32Array(uint32_t* p, uint32_t n, const char* s) { return ReadNumbers(p, n, s); }
HRESULT XXmlObjectIn::ReadInt32Array(int32_t* p, uint32_t n, const char* s) { return ReadNumbers(p, n, s); }
HRESULT XXmlObjectIn::ReadUint16Array(uint16_t* p, uint32_t n, const char* s) { return ReadNumbers(p, n, s); }
HRESULT XXmlObjectIn::ReadInt16Array(int16_t* p, uint32_t n, const char* s) { return ReadNumbers(p, n, s); }
HRESULT XXmlObjectIn::ReadUint8Array(uint8_t* p, uint32_t n, const char* s) { return ReadNumbers(p, n, s); }
HRESULT XXmlObjectIn::ReadInt8Array(int8_t* p, uint32_t n, const char* s) { return ReadNumbers(p, n, s); }

// Text that is not a GUID is a failure, unlike a number or a bool that cannot be read.
HRESULT XXmlObjectIn::ReadGuid(GUID* pValue, const char* pszName)
{
    return ReadValue(pValue, pszName,
                     [](const std::string& text, GUID* p) { return QelParseGuid(text.c_str(), p) ? S_OK : E_FAIL; });
}

HRESULT XXmlObjectIn::ReadGuidArray(GUID* pValues, uint32_t nCount, const char* pszName)
{
    return ReadEach(pValues, nCount, [&](GUID* p) { return ReadGuid(p, pszName); });
}

HRESULT XXmlObjectIn::ReadString(XString* pValue, const char* pszName)
{
    // The length goes along because decoded base64 text may hold zero bytes.
    return ReadValue(pValue, pszName, [](const std::string& text, XString* p) {
        *p = XString(text.data(), static_cast<uint32_t>(text.size()));
        return S_OK;
    });
}

HRESULT XXmlObjectIn::ReadStringArray(XString* pValues, uint32_t nCount, const char* pszName)
{
    return ReadEach(pValues, nCount, [&](XString* p) { return ReadString(p, pszName); });
}

HRESULT XXmlObjectIn::ReadBool(bool* pValue, const char* pszName)
{
    // Only these two spellings count; "1" or "True" leaves *p as it was and still answers S_OK.
    return ReadValue(pValue, pszName, [](const std::string& text, bool* p) {
        if (text == "true") *p = true;
        if (text == "false") *p = false;
        return S_OK;
    });
}

HRESULT XXmlObjectIn::ReadBoolArray(bool* pValues, uint32_t nCount, const char* pszName)
{
    return ReadEach(pValues, nCount, [&](bool* p) { return ReadBool(p, pszName); });
}

HRESULT XXmlObjectIn::ReadEnum(uint32_t* pValue, const char* const* ppszNames, const char* pszName)
{
    const XmlEnumTable table = XmlMeasureEnumTable(ppszNames);
    if (table.nCount == 0) QelAssertFailed(__FILE__, __LINE__, "ppIt[0]");
    // The value is the name's index in the table. A name matches whole or without its first
    // nPrefix characters: with kModeA and kModeB and a prefix of 5, both "kModeB" and "B" give 1.
    // An unknown name leaves *p alone and is no failure.
    return ReadValue(pValue, pszName, [&](const std::string& text, uint32_t* p) {
        for (uint32_t i = 0; i < table.nCount; ++i) {
            if (text == ppszNames[i] || text == ppszNames[i] + table.nPrefix) {
                *p = i;
                break;
            }
        }
        return S_OK;
    });
}

HRESULT XXmlObjectIn::ReadEnumArray(uint32_t* pValues, uint32_t nCount, const char* const* ppszNames,
                                    const char* pszName)
{
    return ReadEach(pValues, nCount, [&](uint32_t* p) { return ReadEnum(p, ppszNames, pszName); });
}

// ---- Byte blocks and counts ---------------------------------------------------------------------

HRESULT XXmlObjectIn::ReadBytes(void* pData, uint32_t nBytes, const char* pszName)
{
    QELASSERT(pszName != 0);
    // A block is looked for among the fields only, never among attributes, even while a group is
    // open.
    XmlElementRecord* pElement = pszName ? PeekElement(pszName) : nullptr;
    if (!pElement) {
        if (m_pListener && m_ObjectData.pObject && pszName) m_pListener->OnMissingValue(m_ObjectData.pObject, pszName);
        return S_OK;
    }
    // Taken before pData is checked, so a caller can skip a block by passing null.
    TakeElement(*pElement);
    if (!pData) return S_OK;
    DecodeTakenText(*pElement);
    const std::string& block = pElement->text;
    // All nBytes of the target are written: a block of 3 bytes read into 8 is followed by 5 zeros,
    // and one of 10 is cut to 8. Both cases answer E_FAIL, which is not recorded through Fail, so
    // the object's Read decides whether it ends the archive.
    const size_t nCopied = std::min<size_t>(nBytes, block.size());
    auto* pBytes = static_cast<uint8_t*>(pData);
    QelMemcpy(pBytes, block.data(), nCopied);
    QelMemset(pBytes + nCopied, 0, nBytes - nCopied);
    return block.size() == nBytes ? S_OK : E_FAIL;
}

// Accepts any tag without looking at the document, where values are found by name and not by
// position.
HRESULT XXmlObjectIn::ExpectTag(const void*, uint32_t, const char*)
{
    return S_OK;
}

HRESULT XXmlObjectIn::ReadCount(uint32_t* pnCount, const char* pszName)
{
    QELASSERT(pnCount != 0);
    if (!pnCount) return E_POINTER;
    // Summed in 64 bits, as several blocks together may pass the 32-bit range; the result is held
    // at UINT32_MAX.
    uint64_t nCount = 0;
    const auto it = pszName ? m_ObjectData.elementsByName.find(std::string_view(pszName)) : m_ObjectData.elementsByName.end();
    if (it != m_ObjectData.elementsByName.end()) {
        // Counts what is still unread under the name: a block counts as its bytes and any other
        // element as one, so two plain elements and a block of 16 bytes give 18. Nothing is taken,
        // so the caller can size its array first and then read. Entries before the head are taken
        // already.
        for (size_t i = it->second.nHead; i < it->second.elements.size(); ++i) {
            const XmlElementRecord& element = m_ObjectData.elements[it->second.elements[i]];
            if (!element.bTaken) nCount += element.bBlock ? element.nBlockCount : 1;
        }
    }
    *pnCount = static_cast<uint32_t>(std::min<uint64_t>(nCount, UINT32_MAX));
    return S_OK;
}
