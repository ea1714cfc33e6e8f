/*
 * Turns an object graph into one binary archive by running each object's Write twice against the
 * same writer, with m_eState deciding what a call does. In the collecting pass references are
 * queued, strings are gathered and plain values vanish; in the writing pass the same calls emit
 * ids, string indices and raw bytes. Between the passes come the steps that need the complete
 * picture: ids are assigned, then the sections are written, and the string table gives the strings
 * their final numbers. A stream has to be set before WriteObject starts an archive.
 */
#include "XBase/XBinaryObjectOut.h"

#include "XBase/XBinaryArchiveFormat.h"
#include "XBase/XString.h"

#include <algorithm>
#include <bit>
#include <cstring>

// WriteBlock hands multi-byte values to the stream without swapping, so a big-endian machine would
// store them with their bytes reversed.
static_assert(std::endian::native == std::endian::little, "arrays are written as they lie in memory");

QEL_IMPLEMENT_CLASS(XBinaryObjectOut, XBinaryObjectOut, &CLSID_XBinaryObjectOut);

using namespace XBinaryArchive;

namespace {

std::string Key(const XString& s)
{
    return std::string(s.CStr(), s.GetLength());
}

const char* ClassName(QelClass* pClass)
{
    // A std::string must not be built from a null pointer, so a class without a name is filed
    // under the empty one.
    const char* pszName = pClass->GetInfo()->pszName;
    return pszName ? pszName : "";
}

}  // namespace

XBinaryObjectOut::XBinaryObjectOut()
{
    // Takes index 0, which is why m_nNextString starts at 1. These numbers are provisional, as
    // WriteStringTable renumbers the map.
    m_strings.emplace(std::string(), 0);
}

HRESULT XBinaryObjectOut::SetStream(IXStream* pStream)
{
    // A change of stream in mid-archive would also drop the strings that the writing pass has to
    // look up.
    if (m_eState != kStateIdle) return E_FAIL;
    m_pStream = pStream;
    m_strings.clear();
    return S_OK;
}

// Has two kinds of caller. On an idle writer it starts an archive; called back from an object's
// Write during a pass, it handles one reference and never recurses into the object.
HRESULT XBinaryObjectOut::WriteObject(IXSerializable* pObj, const char*)
{
    switch (m_eState) {
    case kStateIdle:
        return WriteArchive(pObj);
    case kStateCollecting:
        return RegisterObject(pObj);
    case kStateWriting: {
        // Id 0 is free for the null reference because AssignIds starts at 1.
        if (!pObj) return WriteVarUint(0);
        const auto it = m_objectIds.find(pObj);
        QELASSERT(it != m_objectIds.end());
        // A reference the collecting pass did not see has no id: the archive would be corrupt.
        if (it == m_objectIds.end()) return E_FAIL;
        return WriteVarUint(it->second);
    }
    }
    QelAssertFailed(__FILE__, __LINE__, "Internal error");
    return E_FAIL;
}

// Emits the references alone. No element count goes in front, so an object whose arrays vary in
// length has to store it itself, for instance with WriteCount.
HRESULT XBinaryObjectOut::WriteObjectArray(IXSerializable* const* ppObjs, uint32_t nCount, const char* pszName)
{
    for (uint32_t i = 0; i < nCount; ++i) {
        const HRESULT hr = WriteObject(ppObjs[i], pszName);
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT XBinaryObjectOut::WriteGuidArray(const GUID* pValues, uint32_t nCount, const char* pszName)
{
    for (uint32_t i = 0; i < nCount; ++i) {
        const HRESULT hr = WriteGuid(pValues[i], pszName, false);
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

// The default flag is ignored here and in the other scalar writers: a value takes its place in the
// stream even when it equals its default.
HRESULT XBinaryObjectOut::WriteGuid(const GUID& value, const char*, bool)
{
    uint8_t bytes[kGuidSize];
    PutGuid(bytes, value);
    return WriteBytesToStream(bytes, kGuidSize);
}

HRESULT XBinaryObjectOut::WriteStringArray(const XString* pValues, uint32_t nCount, const char* pszName)
{
    for (uint32_t i = 0; i < nCount; ++i) {
        const HRESULT hr = WriteString(pValues[i], pszName, false);
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT XBinaryObjectOut::WriteString(const XString& value, const char*, bool)
{
    std::string key = Key(value);
    auto it = m_strings.find(key);
    if (it == m_strings.end()) {
        // After the table is written a new string has no place in it.
        QELASSERT(m_eState != kStateWriting && "Write is not repeatable");
        if (m_eState == kStateWriting) return E_FAIL;
        // The number serves only as a placeholder. The index that reaches the stream is looked up
        // again in the writing pass.
        it = m_strings.emplace(std::move(key), m_nNextString++).first;
    }
    return WriteVarUint(it->second);
}

// Writes the values exactly as they lie in memory, with no count. The size check also runs while
// collecting, so an oversized array fails the archive before its first byte is written.
template <class T>
HRESULT XBinaryObjectOut::WriteBlock(const T* pValues, uint32_t nCount)
{
    // Multiplied in 64 bits: 536870912 doubles make 4294967296 bytes, which would wrap to 0 in 32
    // bits and pass as an empty block.
    const uint64_t nBytes = uint64_t{nCount} * sizeof(T);
    if (nBytes > UINT32_MAX) return E_INVALIDARG;
    return WriteBytesToStream(pValues, static_cast<uint32_t>(nBytes));
}

// Scalars pass through WriteBlock as arrays of one, so a scalar and a one-element array give the
// same bytes.
HRESULT XBinaryObjectOut::WriteFloat64Array(const double* p, uint32_t n, const char*) { return WriteBlock(p, n); }
HRESULT XBinaryObjectOut::WriteFloat64(double v, const char*, bool) { return WriteBlock(&v, 1); }
HRESULT XBinaryObjectOut::WriteFloat32Array(const float* p, uint32_t n, const char*) { return WriteBlock(p, n); }
HRESULT XBinaryObjectOut::WriteFloat32(float v, const char*, bool) { return WriteBlock(&v, 1); }
HRESULT XBinaryObjectOut::WriteUint64Array(const uint64_t* p, uint32_t n, const char*) { return WriteBlock(p, n); }
HRESULT XBinaryObjectOut::WriteInt64Array(const int64_t* p, uint32_t n, const char*) { return WriteBlock(p, n); }
HRESULT XBinaryObjectOut::WriteUint64(uint64_t v, const char*, bool) { return WriteBlock(&v, 1); }
HRESULT XBinaryObjectOut::WriteInt64(int64_t v, const char*, bool) { return WriteBlock(&v, 1); }
HRESULT XBinaryObjectOut::WriteUint32Array(const uint32_t* p, uint32_t n, const char*) { return WriteBlock(p, n); }
HRESULT XBinaryObjectOut::WriteInt32Array(const int32_t* p, uint32_t n, const char*) { return WriteBlock(p, n); }
HRESULT XBinaryObjectOut::WriteUint32(uint32_t v, const char*, bool) { return WriteBlock(&v, 1); }
HRESULT XBinaryObjectOut::WriteInt32(int32_t v, const char*, bool) { return WriteBlock(&v, 1); }
HRESULT XBinaryObjectOut::WriteUint16Array(const uint16_t* p, uint32_t n, const char*) { return WriteBlock(p, n); }
HRESULT XBinaryObjectOut::WriteInt16Array(const int16_t* p, uint32_t n, const char*) { return WriteBlock(p, n); }
HRESULT XBinaryObjectOut::WriteUint16(uint16_t v, const char*, bool) { return WriteBlock(&v, 1); }
HRESULT XBinaryObjectOut::WriteInt16(int16_t v, const char*, bool) { return WriteBlock(&v, 1); }
HRESULT XBinaryObjectOut::WriteUint8Array(const uint8_t* p, uint32_t n, const char*) { return WriteBlock(p, n); }
HRESULT XBinaryObjectOut::WriteInt8Array(const int8_t* p, uint32_t n, const char*) { return WriteBlock(p, n); }
HRESULT XBinaryObjectOut::WriteUint8(uint8_t v, const char*, bool) { return WriteBlock(&v, 1); }
HRESULT XBinaryObjectOut::WriteInt8(int8_t v, const char*, bool) { return WriteBlock(&v, 1); }

HRESULT XBinaryObjectOut::WriteBoolArray(const bool* pValues, uint32_t nCount, const char*)
{
    // Keeps the array format equal to WriteBool's, one byte for each value.
    static_assert(sizeof(bool) == 1);
    return WriteBlock(pValues, nCount);
}

HRESULT XBinaryObjectOut::WriteBool(bool value, const char*, bool)
{
    const uint8_t b = value ? 1 : 0;
    return WriteBytesToStream(&b, 1);
}

// Stores the number in four bytes and ignores the names, so renumbering an enum changes the
// meaning of archives already written.
HRESULT XBinaryObjectOut::WriteEnum(uint32_t value, const char* const*, const char*, bool)
{
    return WriteBlock(&value, 1);
}

HRESULT XBinaryObjectOut::WriteEnumArray(const uint32_t* pValues, uint32_t nCount, const char* const* ppszNames,
                                         const char* pszName)
{
    for (uint32_t i = 0; i < nCount; ++i) {
        const HRESULT hr = WriteEnum(pValues[i], ppszNames, pszName, false);
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT XBinaryObjectOut::WriteBytes(const void* pData, uint32_t nBytes, const char*)
{
    return WriteBytesToStream(pData, nBytes);
}

HRESULT XBinaryObjectOut::WriteTag(const void* pData, uint32_t nBytes, const char*)
{
    return WriteBytesToStream(pData, nBytes);
}

// Uses the variable-length form, unlike WriteUint32 with its fixed four bytes; a reader must not
// mix the two.
HRESULT XBinaryObjectOut::WriteCount(uint32_t nCount, const char*)
{
    return WriteVarUint(nCount);
}

HRESULT XBinaryObjectOut::WriteVarUint(uint32_t nValue)
{
    uint8_t bytes[kMaxVarUintSize];
    return WriteBytesToStream(bytes, EncodeVarUint(nValue, bytes));
}

HRESULT XBinaryObjectOut::WriteBytesToStream(const void* pData, uint32_t nBytes)
{
    QELASSERT(m_pStream);
    switch (m_eState) {
    case kStateCollecting:
        // Success lets the object's Write run on to its end, so that it names all its references
        // and strings.
        return S_OK;
    case kStateWriting:
        return WriteSectionBytes(pData, nBytes);
    case kStateIdle:
        break;
    }
    QelAssertFailed(__FILE__, __LINE__, "Internal error");
    return E_FAIL;
}

HRESULT XBinaryObjectOut::WriteSectionBytes(const void* pData, uint32_t nBytes)
{
    if (!m_pStream) return E_FAIL;
    // Starting from 0 makes a stream that reports success without setting the count fail too,
    // unless nothing was to be written.
    uint32_t nWritten = 0;
    const HRESULT hr = m_pStream->Write(pData, nBytes, &nWritten);
    if (XFAILED(hr)) return hr;
    return nWritten == nBytes ? hr : E_FAIL;
}

// Entries are keyed by class name, not by class pointer. The returned pointer stays good while
// further classes are added, because std::map does not move its nodes.
XBinaryObjectOut::TypeEntry* XBinaryObjectOut::GetTypeEntry(QelClass* pClass)
{
    const std::string name = ClassName(pClass);
    auto it = m_types.find(name);
    if (it != m_types.end()) return &it->second;
    QELASSERT(m_eState == kStateCollecting);
    if (m_eState != kStateCollecting) return nullptr;
    TypeEntry& entry = m_types[name];
    entry.pClass = pClass;
    return &entry;
}

// Gives 0 for null and for an unknown object, the same value as a null reference. Until AssignIds
// has run, collected objects give 0 as well.
uint32_t XBinaryObjectOut::GetObjectId(IXSerializable* pObj) const
{
    const auto it = m_objectIds.find(pObj);
    return it == m_objectIds.end() ? 0 : it->second;
}

// Leaves m_strings alone, which SetStream empties instead: archives written in a row without a new
// SetStream carry the earlier strings in their tables.
void XBinaryObjectOut::Reset()
{
    m_types.clear();
    m_objectIds.clear();
    m_objects.clear();
}

// An object named twice before its turn is listed twice; CollectObjects skips the second one when
// it comes off the stack.
HRESULT XBinaryObjectOut::RegisterObject(IXSerializable* pObj)
{
    // Only noted: CollectObjects takes the object's references once its Write has returned.
    if (pObj && !m_objectIds.count(pObj)) m_reached.push_back(pObj);
    return S_OK;
}

HRESULT XBinaryObjectOut::CollectObjects(IXSerializable* pRoot)
{
    // Depth first, each object before the objects its references reach, in the order its Write
    // names them: the order a recursive walk gives, kept on a stack of our own so that a graph as
    // deep as the reader accepts writes back on any thread's stack.
    std::vector<IXSerializable*> stack{pRoot};
    while (!stack.empty()) {
        IXSerializable* pObj = stack.back();
        stack.pop_back();
        // A null root ends the loop here, which gives a valid run with no objects and root id 0.
        if (!pObj || m_objectIds.count(pObj)) continue;
        QelClass* pClass = pObj->GetClass();
        if (!pClass) return E_FAIL;
        GetTypeEntry(pClass)->nInstanceCount++;
        // Entered before Write is called, so a cycle ends: a reference back to this object finds
        // it known. The 0 is replaced in AssignIds.
        m_objectIds.emplace(pObj, 0);
        m_objects.push_back(pObj);
        // Base classes up to and including the root class get entries too, with an instance count
        // of 0 unless objects of exactly that class turn up.
        for (QelClass* pBase = pClass; !pBase->IsRoot();) {
            pBase = pBase->GetBaseClass();
            GetTypeEntry(pBase);
        }
        m_reached.clear();
        const HRESULT hr = pObj->Write(this);
        if (XFAILED(hr)) return hr;
        // Pushed in reverse so that the first reference is popped first. If A names B and C, and B
        // names D, the stack goes from C, B to C, D, and the order is A, B, D, C.
        stack.insert(stack.end(), m_reached.rbegin(), m_reached.rend());
    }
    return S_OK;
}

void XBinaryObjectOut::AssignIds()
{
    uint32_t nNextId = 1;
    for (auto& [name, entry] : m_types) {
        // Each class gets one unbroken id range, in name order. With instance counts 2, 0 and 3
        // the bases are 1, 3 and 3, and the last class owns ids 3 to 5.
        entry.nIdentifierBase = entry.nIdentifierCounter = nNextId;
        nNextId += entry.nInstanceCount;
    }
    m_objectIds.clear();
    for (IXSerializable* pObj : m_objects) {
        TypeEntry* pEntry = GetTypeEntry(pObj->GetClass());
        // Within a class, ids follow the order of collection.
        m_objectIds[pObj] = pEntry->nIdentifierCounter++;
    }
}

HRESULT XBinaryObjectOut::WriteSections()
{
    HRESULT hr = WriteHeader();
    if (XSUCCEEDED(hr)) hr = WriteTypeTable();
    if (XSUCCEEDED(hr)) hr = WriteGuidSection();
    if (XSUCCEEDED(hr)) hr = WriteSchema();
    // Has to come before WriteObjects, because it settles the indices that WriteString emits
    // there.
    if (XSUCCEEDED(hr)) hr = WriteStringTable();
    return hr;
}

HRESULT XBinaryObjectOut::WriteObjects()
{
    // Ids were given class by class, so the objects are written in id order, not in the order
    // they were reached.
    std::vector<IXSerializable*> byId(m_objects.size() + 1, nullptr);
    // The ranges from AssignIds join without gaps, so every slot from 1 up is filled; slot 0
    // belongs to the null reference.
    for (IXSerializable* pObj : m_objects) byId[m_objectIds[pObj]] = pObj;
    for (size_t nId = 1; nId < byId.size(); ++nId) {
        // No length or marker separates the objects, so the data can be split only by reading each
        // object in full.
        const HRESULT hr = byId[nId]->Write(this);
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

// The graph is held by plain pointers, so its objects must stay alive until this returns. A
// failure while collecting leaves the stream untouched; a later one leaves the bytes already
// written in it.
HRESULT XBinaryObjectOut::WriteArchive(IXSerializable* pRoot)
{
    QELASSERT(m_eState == kStateIdle);
    m_pRoot = pRoot;
    Reset();

    m_eState = kStateCollecting;
    HRESULT hr = CollectObjects(pRoot);
    m_reached.clear();
    if (XSUCCEEDED(hr)) {
        // From here on GetTypeEntry and WriteString refuse new entries, so the counts and tables
        // written next stay true for the object data.
        m_eState = kStateWriting;
        AssignIds();
        hr = WriteSections();
    }
    if (XSUCCEEDED(hr)) hr = WriteObjects();
    // Reached after a failure as well, so the writer can start another archive.
    m_eState = kStateIdle;
    return XFAILED(hr) ? hr : S_OK;
}

HRESULT XBinaryObjectOut::WriteHeader()
{
    uint8_t header[kHeaderSize] = {};
    PutUint32(header + kHeaderMagic, kMagic);
    PutUint32(header + kHeaderVersion, kVersion);
    // Counts base classes without instances too, since each has an entry in the table.
    PutUint32(header + kHeaderTypeCount, static_cast<uint32_t>(m_types.size()));
    PutUint32(header + kHeaderObjectCount, GetObjectCount());
    PutUint32(header + kHeaderRootId, GetObjectId(m_pRoot));
    return WriteSectionBytes(header, kHeaderSize);
}

HRESULT XBinaryObjectOut::WriteTypeTable()
{
    // The id base is not stored. The entries come in the order AssignIds used, so it follows from
    // adding up the instance counts, starting at 1.
    for (const auto& [name, entry] : m_types) {
        QELASSERT((entry.nIdentifierCounter - entry.nIdentifierBase) == entry.nInstanceCount);
        const XBase::TypeDescription* pInfo = entry.pClass->GetInfo();
        uint8_t bytes[kTypeEntrySize] = {};
        PutUint32(bytes + kEntryMagic, kTypeMagic);
        bytes[kEntryVersion] = pInfo->uVersion;
        PutUint32(bytes + kEntryInstanceCount, entry.nInstanceCount);
        // A class without a GUID keeps the zeros of the buffer.
        if (pInfo->pGuid) PutGuid(bytes + kEntryClassId, *pInfo->pGuid);
        // The entry has a fixed size, so a name is cut at kMaxNameLength bytes.
        std::memcpy(bytes + kEntryName, name.data(), std::min<size_t>(name.size(), kMaxNameLength));
        const HRESULT hr = WriteSectionBytes(bytes, kTypeEntrySize);
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT XBinaryObjectOut::WriteGuidSection()
{
    // Nothing fills a GUID table: the section is always empty.
    uint8_t bytes[kGuidHeaderSize] = {};
    PutUint32(bytes, kGuidMagic);
    return WriteSectionBytes(bytes, kGuidHeaderSize);
}

HRESULT XBinaryObjectOut::WriteSchema()
{
    // Nothing records schemas: version 1, no records, no body.
    uint8_t bytes[kSchemaHeaderSize] = {};
    PutUint32(bytes, kSchemaMagic);
    PutUint16(bytes + 4, kSchemaVersion);
    return WriteSectionBytes(bytes, kSchemaHeaderSize);
}

HRESULT XBinaryObjectOut::WriteStringTable()
{
    // std::map keeps its keys in ascending unsigned byte order, a prefix first: the table order.
    std::vector<uint8_t> offsets;
    std::string text;
    uint32_t nIndex = 0;
    for (auto& [key, index] : m_strings) {
        uint8_t offset[4];
        // Offsets count from the start of the text, terminators included: "ab", "b" and "cde" get
        // 0, 3 and 5, and the text is 9 bytes long.
        PutUint32(offset, static_cast<uint32_t>(text.size()));
        offsets.insert(offsets.end(), offset, offset + 4);
        text.append(key.c_str());
        text.push_back('\0');
        // Overwrites the provisional number with the place in the table. If "b" was met first and
        // "a" second, they held 1 and 2 on a fresh writer after SetStream; now "a" is 0 and "b" is
        // 1.
        index = nIndex++;
    }
    uint8_t header[kStringHeaderSize];
    PutUint32(header, kStringMagic);
    PutUint32(header + 4, nIndex);
    PutUint32(header + 8, static_cast<uint32_t>(text.size()));
    HRESULT hr = WriteSectionBytes(header, kStringHeaderSize);
    // With no strings the header, with its two zero sizes, is the whole section.
    if (XSUCCEEDED(hr) && !offsets.empty()) hr = WriteSectionBytes(offsets.data(), static_cast<uint32_t>(offsets.size()));
    if (XSUCCEEDED(hr) && !text.empty()) hr = WriteSectionBytes(text.data(), static_cast<uint32_t>(text.size()));
    return hr;
}
