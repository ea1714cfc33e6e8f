#pragma once
// The binary archive writer (XBinaryArchiveFormat.h). WriteObject on an idle writer writes the
// whole graph reachable from the root in two passes over every object's Write: the collecting
// pass finds the objects (depth first, on a work stack rather than the call stack, so a graph of
// any depth writes), their classes and their strings; the writing pass emits the bytes,
// references as ids and strings as indices into the sorted string table.
//
// A Write must therefore be repeatable: the same references and strings in both passes. A
// reference or string first met in the writing pass fails the archive (E_FAIL).
//
// Every write failure of the stream, in the sections or in an object's fields, is the archive's
// result: a full disc never reads as a saved file.

#include "XBase/IXObjectOutputStream.h"
#include "XBase/IXStream.h"
#include "XBase/QelClass.h"
#include "XBase/QelPtr.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

inline constexpr GUID CLSID_XBinaryObjectOut = QelMakeGuid("{94CF4788-297E-4A14-8672-83CEE7075A92}");

class XBinaryObjectOut : public QelObject<IXObjectOutputStream, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    enum State : uint32_t { kStateIdle = 0, kStateCollecting = 1, kStateWriting = 2 };

    // The classes of the archive: objects of exactly this class, and their id range.
    struct TypeEntry
    {
        QelClass* pClass = nullptr;
        uint32_t nInstanceCount = 0;
        uint32_t nIdentifierBase = 0;
        uint32_t nIdentifierCounter = 0;
    };

    XBinaryObjectOut();

    QEL_BEGIN_INTERFACE_MAP(XBinaryObjectOut)
        QEL_INTERFACE_ENTRY(IXObjectOutputStream)
    QEL_END_INTERFACE_MAP()

    // E_FAIL unless idle. Forgets the strings of earlier archives.
    HRESULT SetStream(IXStream* pStream) override;
    HRESULT BeginAttributes(const char*, uintptr_t) override { return S_OK; }
    HRESULT EndAttributes(uintptr_t) override { return S_OK; }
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
    HRESULT WriteEnum(uint32_t value, const char* const* ppszNames, const char* pszName, bool bDefault) override;
    HRESULT WriteEnumArray(const uint32_t* pValues, uint32_t nCount, const char* const* ppszNames,
                           const char* pszName) override;
    HRESULT WriteBytes(const void* pData, uint32_t nBytes, const char* pszName) override;
    HRESULT WriteTag(const void* pData, uint32_t nBytes, const char* pszName) override;
    HRESULT WriteCount(uint32_t nCount, const char* pszName) override;

    // The sections; a compact archive replaces them.
    virtual HRESULT WriteHeader();
    virtual HRESULT WriteTypeTable();
    virtual HRESULT WriteGuidSection();
    virtual HRESULT WriteSchema();
    virtual HRESULT WriteStringTable();

protected:
    ~XBinaryObjectOut() override = default;

    // Object data: dropped while collecting, written while writing, E_FAIL when idle.
    HRESULT WriteBytesToStream(const void* pData, uint32_t nBytes);
    // Section bytes, straight to the stream; a short write is E_FAIL.
    HRESULT WriteSectionBytes(const void* pData, uint32_t nBytes);
    HRESULT WriteVarUint(uint32_t nValue);
    // Null when the class is not in the archive and no entry can be added any more.
    TypeEntry* GetTypeEntry(QelClass* pClass);

    State GetState() const { return m_eState; }
    IXSerializable* GetRoot() const { return m_pRoot; }
    uint32_t GetObjectCount() const { return static_cast<uint32_t>(m_objects.size()); }
    uint32_t GetObjectId(IXSerializable* pObj) const;
    // The entries in archive order (ascending byte order of the class names).
    const std::map<std::string, TypeEntry>& GetTypeMap() const { return m_types; }
    // The archive's strings in table order; a string table writer numbers them.
    std::map<std::string, uint32_t>& GetStringMap() { return m_strings; }

private:
    HRESULT WriteArchive(IXSerializable* pRoot);
    HRESULT RegisterObject(IXSerializable* pObj);
    HRESULT CollectObjects(IXSerializable* pRoot);
    void AssignIds();
    HRESULT WriteSections();
    HRESULT WriteObjects();
    void Reset();
    template <class T>
    HRESULT WriteBlock(const T* pValues, uint32_t nCount);

    QelPtr<IXStream> m_pStream;
    State m_eState = kStateIdle;
    IXSerializable* m_pRoot = nullptr;
    std::map<std::string, TypeEntry> m_types;
    std::unordered_map<IXSerializable*, uint32_t> m_objectIds;
    std::vector<IXSerializable*> m_objects;
    std::vector<IXSerializable*> m_reached;  // the references of the Write being collected
    std::map<std::string, uint32_t> m_strings;
    uint32_t m_nNextString = 1;
};
