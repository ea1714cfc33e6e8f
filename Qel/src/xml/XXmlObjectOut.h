#pragma once
// The XML archive writer. The document it writes:
//
//     <?xml version='1.0' ?>
//     <qelArchive>
//       <qelObjects>
//         <ClassName id='id-0'>
//           <field>value</field>                    a scalar (& < > escaped)
//           <field encoding='base64'>Yg==</field>   text XML cannot carry
//           <group x='1' y='2' />                    BeginAttributes ... EndAttributes
//           <link href='id-1'/>                      a reference ("Null" for none)
//           <data><![CDATA[                          a byte block: Base64 of the count and the
//     AAAAAA==...]]>                                 bytes, 80 characters a line
//           </data>
//         </ClassName>
//         ...
//       </qelObjects>
//     </qelArchive>
//
// Every object is an element named after its class, every field an element or attribute named
// after the field, in the order the object's Write writes them. Ids and attribute values escape
// all five markup characters and TAB, LF and CR (as character references, which a parser does not
// turn into spaces); value elements escape & < > and CR. Text that XML 1.0 cannot carry at all
// (control characters other than TAB, LF and CR, bytes that are not UTF-8) is written as the
// Base64 text of its bytes, marked (xml/XmlBase64.h), so every string reads back byte for byte;
// an id from the generator that XML cannot carry is replaced by one of the writer's own. Numbers are the C formats' text in the C locale: "%d", "%u", the
// 64-bit forms, and "%g" for floats, which therefore keep six significant digits (the binary
// archive is the lossless one). GUIDs are written in their braced upper-case form, enumerations
// by name without the prefix that all names of their table share.
//
// WriteObject on an idle writer writes the whole archive in two passes over every object's Write:
// collecting (depth first, pre-order from the root: an object comes before the objects its fields
// reach first; on a work stack, so a graph of any depth writes) and writing. A Write must therefore be repeatable: a reference first met in the
// writing pass fails the archive (E_FAIL). The writer serves one archive; afterwards a
// WriteObject prints one more reference line.
//
// Text is kept in memory and handed to the stream in large pieces; the first failure of the
// stream or of an object's Write is the archive's result, so a full disc never reads as saved.

#include "xml/IXXmlObjectOutputStream.h"
#include "xml/XXmlObjectIdGenerator.h"

#include "XBase/IXStream.h"
#include "XBase/QelClass.h"
#include "XBase/QelPtr.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

inline constexpr GUID CLSID_XXmlObjectOut = QelMakeGuid("{40A0EB04-ED00-49B3-B998-7242BE6DD65A}");

class XXmlObjectOut : public QelObject<IXXmlObjectOutputStream, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    enum State : uint32_t { kStateIdle = 0, kStateCollecting = 1, kStateWriting = 2 };

    // An object of the archive; entry 0 is the null object, whose id is "Null".
    struct XmlObjectEntry
    {
        IXSerializable* pObject;
        std::string id;
    };

    QEL_BEGIN_INTERFACE_MAP(XXmlObjectOut)
        QEL_INTERFACE_ENTRY(IXXmlObjectOutputStream)
        QEL_INTERFACE_ENTRY_IID(IID_IXObjectOutputStream, IXXmlObjectOutputStream)
    QEL_END_INTERFACE_MAP()

    // E_FAIL while an archive is being written.
    HRESULT SetStream(IXStream* pStream) override;
    HRESULT BeginAttributes(const char* pszName, uintptr_t uWord) override;
    HRESULT EndAttributes(uintptr_t uWord) override;
    HRESULT WriteObject(IXSerializable* pObj, const char* pszName) override;
    HRESULT WriteObjectArray(IXSerializable* const* ppObjs, uint32_t nCount, const char* pszName) override;
    HRESULT WriteGuidArray(const GUID* pValues, uint32_t nCount, const char* pszName) override;
    HRESULT WriteGuid(const GUID& value, const char* pszName, bool bDefault) override;
    HRESULT WriteStringArray(const XString* pValues, uint32_t nCount, const char* pszName) override;
    HRESULT WriteString(const XString& value, const char* pszName, bool bDefault) override;
    HRESULT WriteFloat64Array(const double* pValues, uint32_t nCount, const char* pszName) override;
    HRESULT WriteFloat64(double value, const char* pszName, bool bDefault) override;
    HRESULT WriteFloat32Array(const float* pValues, uint32_t nCount, const char* pszName) override;
    HRESULT WriteFloat32(float value, const char* pszName, bool bDefault) override;
    HRESULT WriteUint64Array(const uint64_t* pValues, uint32_t nCount, const char* pszName) override;
    HRESULT WriteInt64Array(const int64_t* pValues, uint32_t nCount, const char* pszName) override;
    HRESULT WriteUint64(uint64_t value, const char* pszName, bool bDefault) override;
    HRESULT WriteInt64(int64_t value, const char* pszName, bool bDefault) override;
    HRESULT WriteUint32Array(const uint32_t* pValues, uint32_t nCount, const char* pszName) override;
    HRESULT WriteInt32Array(const int32_t* pValues, uint32_t nCount, const char* pszName) override;
    HRESULT WriteUint32(uint32_t value, const char* pszName, bool bDefault) override;
    HRESULT WriteInt32(int32_t value, const char* pszName, bool bDefault) override;
    HRESULT WriteUint16Array(const uint16_t* pValues, uint32_t nCount, const char* pszName) override;
    HRESULT WriteInt16Array(const int16_t* pValues, uint32_t nCount, const char* pszName) override;
    HRESULT WriteUint16(uint16_t value, const char* pszName, bool bDefault) override;
    HRESULT WriteInt16(int16_t value, const char* pszName, bool bDefault) override;
    HRESULT WriteUint8Array(const uint8_t* pValues, uint32_t nCount, const char* pszName) override;
    HRESULT WriteInt8Array(const int8_t* pValues, uint32_t nCount, const char* pszName) override;
    HRESULT WriteUint8(uint8_t value, const char* pszName, bool bDefault) override;
    HRESULT WriteInt8(int8_t value, const char* pszName, bool bDefault) override;
    HRESULT WriteBoolArray(const bool* pValues, uint32_t nCount, const char* pszName) override;
    HRESULT WriteBool(bool value, const char* pszName, bool bDefault) override;
    // A name table without names, or a value outside the table, is reported and answered
    // E_INVALIDARG: the value has no name to be written under.
    HRESULT WriteEnum(uint32_t value, const char* const* ppszNames, const char* pszName, bool bDefault) override;
    HRESULT WriteEnumArray(const uint32_t* pValues, uint32_t nCount, const char* const* ppszNames,
                           const char* pszName) override;
    HRESULT WriteBytes(const void* pData, uint32_t nBytes, const char* pszName) override;
    // Text archives have no use for tags and counts: both print nothing.
    HRESULT WriteTag(const void* pData, uint32_t nBytes, const char* pszName) override;
    HRESULT WriteCount(uint32_t nCount, const char* pszName) override;
    HRESULT SetSkipDefaults(bool bSkip) override;

    State GetState() const { return m_eState; }

    // Asked first for every object's id; not owned. Its user sets it before the archive.
    XXmlObjectIdGenerator* m_pIdGenerator = nullptr;

protected:
    ~XXmlObjectOut() override = default;

private:
    HRESULT WriteArchive(IXSerializable* pRoot);
    HRESULT Collect(IXSerializable* pObj);
    HRESULT CollectObjects(IXSerializable* pRoot);
    void AssignIds();
    std::string MakeUniqueId();
    HRESULT WriteObjects();
    HRESULT WriteReference(IXSerializable* pObj, const char* pszName);
    // The common end of every scalar write: a value element, or an attribute of the open group.
    HRESULT WriteValue(const char* pszName, std::string_view text);
    // Hands the text on to the stream once enough has gathered, and at once outside an archive.
    HRESULT Commit();
    HRESULT Flush();
    template <class T, class EachFn>
    HRESULT WriteEach(const T* pValues, uint32_t nCount, EachFn write);
    template <class T>
    HRESULT WriteNumber(T value, const char* pszName, bool bDefault);
    template <class T>
    HRESULT WriteNumbers(const T* pValues, uint32_t nCount, const char* pszName);

    QelPtr<IXStream> m_pStream;
    State m_eState = kStateIdle;
    bool m_bArchiveOpen = false;
    bool m_bEmitAttributes = false;
    bool m_bSkipDefaults = true;
    std::unordered_map<IXSerializable*, uint32_t> m_ObjectMap;
    std::vector<XmlObjectEntry> m_ObjectList;
    std::vector<IXSerializable*> m_Reached;  // the references of the Write being collected
    std::unordered_set<std::string> m_UsedIds;
    uint32_t m_uNextId = 0;
    std::string m_text;
    HRESULT m_hrStream = S_OK;
};
