#pragma once
// The XML archive reader (the document: XXmlObjectOut.h). ReadObject on an idle reader parses the
// whole document twice with Expat: the first pass makes every object by its class name and files
// it under its id (a repeated id names the later object); the second buffers each object's field
// elements and attributes and, at the object's closing tag, runs the object's Read, which takes
// its values out of the buffer by name. Every object exists before any Read runs, so references
// resolve in any direction. Fix-ups run after the second pass, highest priority first.
//
// A value is found by name: inside an attribute group (BeginAttributes) among the group
// element's attributes only; else among the object element's attributes, then as the next field
// element of that name. Each value found is taken out, so repeated elements of one name come back
// in document order. Lookup is per name, so reading an array costs its length, not its square.
//
// Tolerances: fields in any order; a field the object does not ask for, and every object's "id",
// is reported to the listener (OnUnreadValue); a scalar the document lacks keeps the object's
// value and is reported (OnMissingValue); an element with empty text counts as missing, except
// for strings, for which it is the empty string; a missing reference reads as null. Numbers are
// read without the C library's locale, unsigned ones as unsigned; booleans only as "true" and
// "false"; enumerations by whole name or without their table's common prefix; GUIDs only in the
// braced form.
//
// Documents come from outside. The archive fails with E_FAIL, keeping a reason
// (GetFailureReason) where it has one, on a document that is not well-formed, has a document type
// declaration, another outermost element ("Not a QEL archive"), an unknown element where archive
// parts belong, a class name that no class has or whose class cannot come from an archive
// (singletons, classes without IXSerializable), an object element without "id", a reference
// without "href" or to an id no object has, an element inside a field element, or a byte block
// that claims more bytes than its own text holds; a failing Read or fix-up is the archive's
// result. Byte blocks are decoded only when ReadBytes asks for them, so memory stays bounded by
// the document however many blocks it holds.
//
// A value the writer encoded (a value element with encoding='base64', or an attribute named
// "<name>.base64" in an attribute group) is read as the bytes its Base64 text holds.
// The root is handed out whenever its element was complete, also when the archive fails.

#include "XBase/IXObjectInputStream.h"
#include "XBase/IXStream.h"
#include "XBase/IXTypeResolver.h"
#include "XBase/QelClass.h"
#include "XBase/QelPtr.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

inline constexpr GUID CLSID_XXmlObjectIn = QelMakeGuid("{01DEF8F6-037B-4028-8DCD-1525D8E6ABFD}");

struct XML_ParserStruct;

class XXmlObjectIn : public QelObject<IXObjectInputStream, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    // kStateIdle outside an archive; the others while a document is parsed.
    enum State : uint32_t {
        kStateIdle = 0,
        kStateStart = 3,
        kStateArchive = 4,
        kStateHeader = 5,
        kStateUnit = 6,
        kStateObjects = 7,
        kStateObject = 8,
        kStateField = 9,
        kStateDone = 10,
        kStateError = 11,
    };

    // The document is read in pieces of this size, straight into the parser's buffer.
    static constexpr uint32_t kChunkSize = 16384;

    QEL_BEGIN_INTERFACE_MAP(XXmlObjectIn)
        QEL_INTERFACE_ENTRY(IXObjectInputStream)
    QEL_END_INTERFACE_MAP()

    // The stream must be able to seek back to where the archive starts. E_FAIL while reading.
    HRESULT SetStream(IXStream* pStream) override;
    HRESULT BeginAttributes(const char* pszName, uintptr_t uWord) override;
    HRESULT EndAttributes(uintptr_t uWord) override;
    HRESULT SetObjectCallback(QelObjectReadCallback pfnCallback) override;
    HRESULT ReadObjectAs(void** ppv, const GUID& riid, const char* pszName) override;
    HRESULT ReadObject(IXSerializable** ppObj, const char* pszName, uintptr_t uWord) override;
    HRESULT ReadObjectArray(IXSerializable** ppObjs, uint32_t nCount, const char* pszName) override;
    HRESULT AddFixup(void* pUserData, XObjectFixupFn pfnFixup, int32_t nPriority) override;

    HRESULT ReadGuid(GUID* pValue, const char* pszName) override;
    HRESULT ReadString(XString* pValue, const char* pszName) override;
    HRESULT ReadFloat64(double* pValue, const char* pszName) override;
    HRESULT ReadFloat32(float* pValue, const char* pszName) override;
    HRESULT ReadUint64(uint64_t* pValue, const char* pszName) override;
    HRESULT ReadInt64(int64_t* pValue, const char* pszName) override;
    HRESULT ReadUint32(uint32_t* pValue, const char* pszName) override;
    HRESULT ReadInt32(int32_t* pValue, const char* pszName) override;
    HRESULT ReadUint16(uint16_t* pValue, const char* pszName) override;
    HRESULT ReadInt16(int16_t* pValue, const char* pszName) override;
    HRESULT ReadUint8(uint8_t* pValue, const char* pszName) override;
    HRESULT ReadInt8(int8_t* pValue, const char* pszName) override;

    HRESULT ReadGuidArray(GUID* pValues, uint32_t nCount, const char* pszName) override;
    HRESULT ReadStringArray(XString* pValues, uint32_t nCount, const char* pszName) override;
    HRESULT ReadFloat64Array(double* pValues, uint32_t nCount, const char* pszName) override;
    HRESULT ReadFloat32Array(float* pValues, uint32_t nCount, const char* pszName) override;
    HRESULT ReadUint64Array(uint64_t* pValues, uint32_t nCount, const char* pszName) override;
    HRESULT ReadInt64Array(int64_t* pValues, uint32_t nCount, const char* pszName) override;
    HRESULT ReadUint32Array(uint32_t* pValues, uint32_t nCount, const char* pszName) override;
    HRESULT ReadInt32Array(int32_t* pValues, uint32_t nCount, const char* pszName) override;
    HRESULT ReadUint16Array(uint16_t* pValues, uint32_t nCount, const char* pszName) override;
    HRESULT ReadInt16Array(int16_t* pValues, uint32_t nCount, const char* pszName) override;
    HRESULT ReadUint8Array(uint8_t* pValues, uint32_t nCount, const char* pszName) override;
    HRESULT ReadInt8Array(int8_t* pValues, uint32_t nCount, const char* pszName) override;
    HRESULT ReadBoolArray(bool* pValues, uint32_t nCount, const char* pszName) override;
    // Only "true" and "false"; other text leaves the value.
    HRESULT ReadBool(bool* pValue, const char* pszName) override;

    HRESULT ReadEnum(uint32_t* pValue, const char* const* ppszNames, const char* pszName) override;
    HRESULT ReadEnumArray(uint32_t* pValues, uint32_t nCount, const char* const* ppszNames,
                          const char* pszName) override;

    // Takes the next byte block of the name out. One of another size copies what fits, zeroes
    // the rest of the destination and answers E_FAIL; a missing one leaves the destination.
    HRESULT ReadBytes(void* pData, uint32_t nBytes, const char* pszName) override;
    // Text archives hold no tags.
    HRESULT ExpectTag(const void* pExpected, uint32_t nBytes, const char* pszName) override;
    // The number of elements of the name still buffered; a byte block counts its bytes.
    HRESULT ReadCount(uint32_t* pnCount, const char* pszName) override;

    HRESULT SetObjectListener(IXObjectListener* pListener) override;
    HRESULT SetTypeResolver(IXTypeResolver* pResolver) override;
    bool IsTextArchive() override { return true; }
    // The class's own version: the document records none.
    uint8_t GetClassVersion(QelClass* pClass) override;

    // Why the last archive failed, when the document told (empty otherwise).
    const std::string& GetFailureReason() const { return m_failureReason; }

protected:
    ~XXmlObjectIn() override;

private:
    struct XmlAttribute
    {
        std::string name;
        std::string value;
        bool bTaken = false;
    };

    struct XmlElementRecord
    {
        std::string name;
        // The element's text: for a byte block, its Base64 text, decoded only when it is read.
        std::string text;
        std::vector<XmlAttribute> attributes;
        uint32_t nBlockCount = 0;  // the bytes a byte block holds
        bool bBlock = false;       // a byte block: its CDATA section has ended, later text is no part of it
        bool bTaken = false;
    };

    struct XmlNameHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };

    // The buffered elements of one name, in document order; those before the head are taken.
    struct XmlNameQueue
    {
        std::vector<uint32_t> elements;
        size_t nHead = 0;
    };

    using XmlNameMap = std::unordered_map<std::string, XmlNameQueue, XmlNameHash, std::equal_to<>>;
    using XmlAttributeIndex = std::unordered_map<std::string, uint32_t, XmlNameHash, std::equal_to<>>;

    // The object element being read.
    struct XmlObjectData
    {
        QelPtr<IXSerializable> pObject;
        std::vector<XmlElementRecord> elements;
        XmlNameMap elementsByName;
        std::vector<XmlAttribute> attributes;
        XmlAttributeIndex attributesByName;

        void Clear();
    };

    struct FixupRecord
    {
        void* pUserData;
        XObjectFixupFn pfnFixup;
        int32_t nPriority;
    };

    struct XmlParserDeleter
    {
        void operator()(XML_ParserStruct* pParser) const;
    };
    using XmlParserPtr = std::unique_ptr<XML_ParserStruct, XmlParserDeleter>;

    HRESULT ReadArchive(IXSerializable** ppRoot);
    // Both passes over the document; failures are kept with Fail.
    void Parse();
    bool StartPass(bool bFirstPass);
    bool ParseChunk(uint32_t nBytes, bool bFinal);
    HRESULT RunFixups();
    // The first failure of an archive is kept: its result and, when there is one, its reason.
    void Fail(HRESULT hr, const char* pszReason);
    // Fails with the reason and where the parser stands in the document.
    void FailHere(HRESULT hr, const std::string& reason);

    // The parser's callbacks.
    static void OnStartElement(void* pUserData, const char* pszName, const char** ppszAttributes);
    static void OnEndElement(void* pUserData, const char* pszName);
    static void OnCharacterData(void* pUserData, const char* pText, int nLength);
    static void OnCdataStart(void* pUserData);
    static void OnCdataEnd(void* pUserData);
    static void OnDoctypeStart(void* pUserData, const char* pszName, const char* pszSystemId,
                               const char* pszPublicId, int bHasInternalSubset);

    void StartObject(const char* pszName, const char** ppszAttributes);
    void EndObject();
    void StartField(const char* pszName, const char** ppszAttributes);
    void EndField();
    HRESULT CreateObject(const char* pszClassName, QelPtr<IXSerializable>* ppObj);
    void ReportUnread();

    // The text of the named value, taken out of the buffer; null when there is none. An element
    // with empty text is there only for bEmptyIsValue.
    const std::string* TakeValue(const char* pszName, bool bEmptyIsValue);
    // The next untaken field element of the name, or null.
    XmlElementRecord* PeekElement(std::string_view name);
    void TakeElement(XmlElementRecord& element);
    // A taken element's text as its value: a byte block's bytes, an encoded value's bytes.
    static void DecodeTakenText(XmlElementRecord& element);
    template <class T, class Convert>
    HRESULT ReadValue(T* pValue, const char* pszName, Convert convert);
    template <class T, class EachFn>
    HRESULT ReadEach(T* pValues, uint32_t nCount, EachFn read);
    template <class T>
    HRESULT ReadNumber(T* pValue, const char* pszName);
    template <class T>
    HRESULT ReadNumbers(T* pValues, uint32_t nCount, const char* pszName);

    QelPtr<IXStream> m_pStream;
    QelPtr<IXTypeResolver> m_pTypeResolver;
    IXObjectListener* m_pListener = nullptr;
    QelObjectReadCallback m_pfnCallback = nullptr;
    std::vector<FixupRecord> m_Fixups;
    bool m_bMissingAttributes = false;
    XmlObjectData m_ObjectData;
    XmlElementRecord* m_pCurrentElement = nullptr;
    std::unordered_map<std::string, uint32_t, XmlNameHash, std::equal_to<>> m_ObjectIdMap;
    // Entry 0 is the null object; entries 1 to n the objects in document order, each held once
    // until the archive ends.
    std::vector<QelPtr<IXSerializable>> m_Objects;
    State m_eState = kStateIdle;
    bool m_bFirstPass = false;
    bool m_bInCdata = false;
    XmlParserPtr m_pXmlParser;
    uint32_t m_nStartPosition = 0;
    uint32_t m_nNextObject = 0;
    HRESULT m_hrFailure = S_OK;
    std::string m_failureReason;
};
