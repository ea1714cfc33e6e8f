#pragma once
// The binary archive reader (XBinaryArchiveFormat.h). ReadObject on an idle reader reads a whole
// archive: the tables, then one object per instance the type table counts (so ids match the
// writer's), then every object's Read in ascending id, then the fix-ups; references resolve by id,
// forwards or backwards, because every object exists before any Read runs.
//
// Archives are data from outside: every count, id, string index and offset is checked against
// the archive's own tables and the stream's size before it is used, and a short read stops the
// archive with an error. Nothing is allocated by a count the remaining bytes cannot back: the
// declared objects (at most kMaxObjectCount, and no more than one per byte left after the
// tables, plus the root) and every element count (ReadCount: one byte per element at least). Only classes that implement IXSerializable and are not singletons can be
// made from an archive. While reading, the reader holds one reference to every object it made,
// released after the fix-ups, so an object dropped by a field replacement stays valid and a
// failed archive leaks nothing.

#include "XBase/IXObjectInputStream.h"
#include "XBase/IXStream.h"
#include "XBase/IXTypeResolver.h"
#include "XBase/QelClass.h"
#include "XBase/QelPtr.h"
#include "XBase/XString.h"

#include <cstdint>
#include <vector>

class XBinaryObjectIn : public QelObject<IXObjectInputStream, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    enum State : uint32_t { kStateIdle = 0, kStateReading = 1, kStateFixups = 2 };

    // One class of the archive, as its type-table entry gives it.
    struct TypeEntry
    {
        uint8_t uVersion = 0;
        uint32_t nInstanceCount = 0;
        GUID clsid{};
        char szName[32] = {};
    };

    QEL_BEGIN_INTERFACE_MAP(XBinaryObjectIn)
        QEL_INTERFACE_ENTRY(IXObjectInputStream)
    QEL_END_INTERFACE_MAP()

    HRESULT SetStream(IXStream* pStream) override;
    HRESULT BeginAttributes(const char*, uintptr_t) override { return S_OK; }
    HRESULT EndAttributes(uintptr_t) override { return S_OK; }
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
    HRESULT ReadBool(bool* pValue, const char* pszName) override;

    HRESULT ReadEnum(uint32_t* pValue, const char* const* ppszNames, const char* pszName) override;
    HRESULT ReadEnumArray(uint32_t* pValues, uint32_t nCount, const char* const* ppszNames,
                          const char* pszName) override;

    HRESULT ReadBytes(void* pData, uint32_t nBytes, const char* pszName) override;
    HRESULT ExpectTag(const void* pExpected, uint32_t nBytes, const char* pszName) override;
    HRESULT ReadCount(uint32_t* pnCount, const char* pszName) override;

    HRESULT SetObjectListener(IXObjectListener* pListener) override;
    HRESULT SetTypeResolver(IXTypeResolver* pResolver) override;
    bool IsTextArchive() override { return false; }
    uint8_t GetClassVersion(QelClass* pClass) override;

    // The sections; a compact archive replaces them. Each answers the first failure.
    virtual HRESULT ReadHeader();
    virtual HRESULT ReadTypeTable();
    virtual HRESULT ReadGuidSection();
    virtual HRESULT ReadSchema();
    virtual HRESULT ReadStringTable();

protected:
    ~XBinaryObjectIn() override;

    // Exactly nBytes, or the stream's failure, or E_FAIL for a short read.
    HRESULT ReadExact(void* pDest, uint32_t nBytes);
    // Moves forward; E_FAIL when fewer bytes are left.
    HRESULT Skip(uint64_t nBytes);
    // Bytes between the position and the end of the stream, whose size is taken once when the
    // archive starts (asking a file for its size on every count would flush its buffer).
    HRESULT GetBytesLeft(uint64_t* pnLeft);
    // At most five bytes; a longer one is E_FAIL.
    HRESULT ReadVarUint(uint32_t* pnValue);

    uint32_t GetHeaderWord(uint32_t nOffset) const;
    // For header readers whose layout leaves out words the archive reader relies on.
    void SetHeaderWord(uint32_t nOffset, uint32_t nValue);
    std::vector<TypeEntry>& GetTypeEntries() { return m_types; }
    std::vector<XString>& GetStrings() { return m_strings; }
    IXTypeResolver* GetTypeResolver() const { return m_pResolver; }

private:
    struct FixupRecord
    {
        void* pUserData;
        XObjectFixupFn pfnFixup;
        int32_t nPriority;
    };

    HRESULT ReadArchive(IXSerializable** ppRoot);
    // E_FAIL, making nothing, when the archive declares more objects than it can hold.
    HRESULT CheckObjectCount(uint64_t nObjects);
    HRESULT CreateObjects();
    HRESULT CreateObjectsOf(const TypeEntry& entry);
    HRESULT ReadObjects();
    HRESULT RunFixups();
    // Ends an archive: the table's references go, the reader is idle again.
    void FinishArchive();
    template <class T>
    HRESULT ReadBlock(T* pValues, uint32_t nCount);

    QelPtr<IXStream> m_pStream;
    uint64_t m_nStreamSize = 0;
    State m_eState = kStateIdle;
    // A count refused while reading (ReadCount), which fails the archive.
    HRESULT m_hrRefused = S_OK;
    // Entry 0 is the null reference; each other entry holds one reference while reading.
    std::vector<IXSerializable*> m_objects;
    IXObjectListener* m_pListener = nullptr;
    QelPtr<IXTypeResolver> m_pResolver;
    std::vector<FixupRecord> m_fixups;
    uint8_t m_header[64] = {};
    std::vector<TypeEntry> m_types;
    std::vector<XString> m_strings;
    QelObjectReadCallback m_pfnCallback = nullptr;
};
