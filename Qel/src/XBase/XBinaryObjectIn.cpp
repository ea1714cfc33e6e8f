/*
 * Loads object graphs by passing one stream through a chain of sections, where each step relies on
 * what the previous ones left in the members. The header words size the type table, the type
 * table's counts decide which objects exist and under which ids, and the string table serves the
 * string indices in the object data. The objects' own Read methods then call back into the field
 * readers here, so m_eState tells a nested ReadObject from a request for a new archive. Primitive
 * reads end in ReadExact or Skip, both moving the same stream position.
 */
#include "XBase/XBinaryObjectIn.h"

#include "XBase/QelGuid.h"
#include "XBase/QelSingletonClass.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XBinaryArchiveFormat.h"

#include <algorithm>
#include <bit>
#include <cstring>

// ReadBlock copies stream bytes straight into numbers and arrays without swapping. The archive
// stores little-endian values, so a big-endian build would read them wrongly.
static_assert(std::endian::native == std::endian::little, "arrays are read as they lie in memory");

QEL_IMPLEMENT_CLASS(XBinaryObjectIn, XBinaryObjectIn, &CLSID_XBinaryObjectIn);

using namespace XBinaryArchive;

XBinaryObjectIn::~XBinaryObjectIn()
{
    FinishArchive();
}

HRESULT XBinaryObjectIn::SetStream(IXStream* pStream)
{
    // The position and the recorded size belong to the archive being read, so the stream can only
    // be changed between archives.
    if (m_eState != kStateIdle) return E_FAIL;
    m_pStream = pStream;
    return S_OK;
}

HRESULT XBinaryObjectIn::SetObjectCallback(QelObjectReadCallback pfnCallback)
{
    m_pfnCallback = pfnCallback;
    return S_OK;
}

HRESULT XBinaryObjectIn::SetObjectListener(IXObjectListener* pListener)
{
    // The listener is kept as a plain pointer without a reference: the caller must keep it alive
    // while archives are read, or set null first.
    m_pListener = pListener;
    return S_OK;
}

HRESULT XBinaryObjectIn::SetTypeResolver(IXTypeResolver* pResolver)
{
    m_pResolver = pResolver;
    return S_OK;
}

HRESULT XBinaryObjectIn::ReadObjectAs(void** ppv, const GUID& riid, const char* pszName)
{
    *ppv = nullptr;
    // Must start as null, because ReadObject releases whatever the target pointer already holds
    // when it resolves a reference.
    IXSerializable* pObj = nullptr;
    HRESULT hRes = ReadObject(&pObj, pszName, 0);
    // A null reference is a success with no object: the caller gets S_OK and a null *ppv.
    if (XFAILED(hRes) || !pObj) return hRes;
    hRes = pObj->QueryInterface(riid, ppv);
    QELASSERT(((HRESULT)(hRes) >= 0) && "Interface not supported");
    // Gives back the reference ReadObject added; the interface handed out in *ppv carries its own
    // from QueryInterface.
    pObj->Release();
    return hRes;
}

HRESULT XBinaryObjectIn::ReadObject(IXSerializable** ppObj, const char*, uintptr_t)
{
    // From an idle reader this starts a whole archive. Inside an object's Read the state is
    // already kStateReading, and the same call takes one id from the data instead.
    if (m_eState == kStateIdle) return ReadArchive(ppObj);
    // Fix-ups run after the object table is gone.
    if (m_eState != kStateReading) return E_FAIL;

    uint32_t nId = 0;
    const HRESULT hr = ReadVarUint(&nId);
    if (XFAILED(hr)) return hr;
    // The table holds the null entry plus one entry per object, so with 5 objects its size is 6
    // and ids 0 to 5 are accepted.
    if (nId >= m_objects.size()) return E_FAIL;
    // The id has been consumed by now, so a caller that passes null drops the reference and the
    // stream still stands at the next field.
    if (!ppObj) return S_OK;
    IXSerializable* pObj = m_objects[nId];
    // The new object gains its reference before the old one loses its own, so a field that already
    // points to the same object never lets it go in between.
    if (pObj) pObj->AddRef();
    if (*ppObj) (*ppObj)->Release();
    *ppObj = pObj;
    return S_OK;
}

HRESULT XBinaryObjectIn::ReadObjectArray(IXSerializable** ppObjs, uint32_t nCount, const char* pszName)
{
    for (uint32_t i = 0; i < nCount; ++i) {
        // Each element must be null or hold a valid reference on entry, as ReadObject releases the
        // old value.
        const HRESULT hr = ReadObject(ppObjs ? ppObjs + i : nullptr, pszName, 0);
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT XBinaryObjectIn::AddFixup(void* pUserData, XObjectFixupFn pfnFixup, int32_t nPriority)
{
    // Only recorded here: pUserData has to stay valid until RunFixups. When the archive fails
    // before that, the record is discarded and its callback is not called.
    m_fixups.push_back({pUserData, pfnFixup, nPriority});
    return S_OK;
}

HRESULT XBinaryObjectIn::ReadExact(void* pDest, uint32_t nBytes)
{
    if (!m_pStream) return E_FAIL;
    uint32_t nRead = 0;
    const HRESULT hr = m_pStream->Read(pDest, nBytes, &nRead);
    if (XFAILED(hr)) return hr;
    // A stream may report success with fewer bytes than asked for, at its end for instance, so the
    // count is compared as well.
    return nRead == nBytes ? S_OK : E_FAIL;
}

HRESULT XBinaryObjectIn::GetBytesLeft(uint64_t* pnLeft)
{
    *pnLeft = 0;
    uint32_t nPosition = 0;
    const HRESULT hr = m_pStream->Seek(0, kSeekCurrent, &nPosition);
    if (XFAILED(hr)) return hr;
    // A position at or past the recorded size leaves the answer at 0, where a plain subtraction
    // would wrap to a huge number.
    if (m_nStreamSize > nPosition) *pnLeft = m_nStreamSize - nPosition;
    return S_OK;
}

HRESULT XBinaryObjectIn::Skip(uint64_t nBytes)
{
    uint64_t nLeft = 0;
    HRESULT hr = GetBytesLeft(&nLeft);
    if (XFAILED(hr)) return hr;
    // Checked up front because seeking, unlike reading, need not fail at the end of the stream.
    if (nBytes > nLeft) return E_FAIL;
    while (nBytes != 0 && XSUCCEEDED(hr)) {
        // The seek offset is a signed 32-bit number, so longer distances go in steps:
        // 3,000,000,000 bytes become 2,147,483,647 and then 852,516,353.
        const uint64_t nStep = std::min<uint64_t>(nBytes, INT32_MAX);
        hr = m_pStream->Seek(static_cast<int32_t>(nStep), kSeekCurrent, nullptr);
        nBytes -= nStep;
    }
    return XFAILED(hr) ? hr : S_OK;
}

HRESULT XBinaryObjectIn::ReadVarUint(uint32_t* pnValue)
{
    *pnValue = 0;
    uint32_t nValue = 0;
    for (uint32_t i = 0; i < kMaxVarUintSize; ++i) {
        uint8_t b = 0;
        const HRESULT hr = ReadExact(&b, 1);
        if (XFAILED(hr)) return hr;
        // Each byte adds seven bits, lowest group first. The bytes AC 02 give 0x2C = 44, then 2 <<
        // 7 = 256, together 300; the clear top bit of 02 ends the number.
        nValue |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0) {
            *pnValue = nValue;
            return S_OK;
        }
    }
    return E_FAIL;
}

// The common path for fixed-size values. A null pValues skips the bytes, so a caller can pass over
// a field without storing it. The size is computed in 64 bits, since a count of 0x20000000 doubles
// would wrap to 0 in 32 bits and read nothing.
template <class T>
HRESULT XBinaryObjectIn::ReadBlock(T* pValues, uint32_t nCount)
{
    const uint64_t nBytes = uint64_t{nCount} * sizeof(T);
    if (!pValues) return Skip(nBytes);
    if (nBytes > UINT32_MAX) return E_FAIL;
    return ReadExact(pValues, static_cast<uint32_t>(nBytes));
}

HRESULT XBinaryObjectIn::ReadGuid(GUID* pValue, const char*)
{
    // Goes through a byte buffer and GetGuid, which puts the GUID together field by field in the
    // archive's byte order. The caller's value is left alone when the read fails.
    uint8_t bytes[kGuidSize];
    const HRESULT hr = ReadExact(bytes, kGuidSize);
    if (XSUCCEEDED(hr) && pValue) *pValue = GetGuid(bytes);
    return hr;
}

HRESULT XBinaryObjectIn::ReadString(XString* pValue, const char*)
{
    uint32_t nIndex = 0;
    const HRESULT hr = ReadVarUint(&nIndex);
    if (XFAILED(hr)) return hr;
    // String indices start at 0 and have no reserved null entry, unlike object ids, so an archive
    // with an empty table cannot supply a string.
    if (nIndex >= m_strings.size()) return E_FAIL;
    if (pValue) *pValue = m_strings[nIndex];
    return S_OK;
}

// The name argument is unused in these readers: binary fields carry no names and are found by
// order alone. An object's Read must therefore ask for the same types in the same order as they
// were written.
HRESULT XBinaryObjectIn::ReadFloat64(double* p, const char*) { return ReadBlock(p, 1); }
HRESULT XBinaryObjectIn::ReadFloat32(float* p, const char*) { return ReadBlock(p, 1); }
HRESULT XBinaryObjectIn::ReadUint64(uint64_t* p, const char*) { return ReadBlock(p, 1); }
HRESULT XBinaryObjectIn::ReadInt64(int64_t* p, const char*) { return ReadBlock(p, 1); }
HRESULT XBinaryObjectIn::ReadUint32(uint32_t* p, const char*) { return ReadBlock(p, 1); }
HRESULT XBinaryObjectIn::ReadInt32(int32_t* p, const char*) { return ReadBlock(p, 1); }
HRESULT XBinaryObjectIn::ReadUint16(uint16_t* p, const char*) { return ReadBlock(p, 1); }
HRESULT XBinaryObjectIn::ReadInt16(int16_t* p, const char*) { return ReadBlock(p, 1); }
HRESULT XBinaryObjectIn::ReadUint8(uint8_t* p, const char*) { return ReadBlock(p, 1); }
HRESULT XBinaryObjectIn::ReadInt8(int8_t* p, const char*) { return ReadBlock(p, 1); }

HRESULT XBinaryObjectIn::ReadGuidArray(GUID* pValues, uint32_t nCount, const char* pszName)
{
    for (uint32_t i = 0; i < nCount; ++i) {
        const HRESULT hr = ReadGuid(pValues ? pValues + i : nullptr, pszName);
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT XBinaryObjectIn::ReadStringArray(XString* pValues, uint32_t nCount, const char* pszName)
{
    // Indices vary in length: they are read even when nothing is stored.
    for (uint32_t i = 0; i < nCount; ++i) {
        const HRESULT hr = ReadString(pValues ? pValues + i : nullptr, pszName);
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

// The arrays hold no count of their own. The caller supplies n, usually from ReadCount, and a null
// p moves past n elements.
HRESULT XBinaryObjectIn::ReadFloat64Array(double* p, uint32_t n, const char*) { return ReadBlock(p, n); }
HRESULT XBinaryObjectIn::ReadFloat32Array(float* p, uint32_t n, const char*) { return ReadBlock(p, n); }
HRESULT XBinaryObjectIn::ReadUint64Array(uint64_t* p, uint32_t n, const char*) { return ReadBlock(p, n); }
HRESULT XBinaryObjectIn::ReadInt64Array(int64_t* p, uint32_t n, const char*) { return ReadBlock(p, n); }
HRESULT XBinaryObjectIn::ReadUint32Array(uint32_t* p, uint32_t n, const char*) { return ReadBlock(p, n); }
HRESULT XBinaryObjectIn::ReadInt32Array(int32_t* p, uint32_t n, const char*) { return ReadBlock(p, n); }
HRESULT XBinaryObjectIn::ReadUint16Array(uint16_t* p, uint32_t n, const char*) { return ReadBlock(p, n); }
HRESULT XBinaryObjectIn::ReadInt16Array(int16_t* p, uint32_t n, const char*) { return ReadBlock(p, n); }
HRESULT XBinaryObjectIn::ReadUint8Array(uint8_t* p, uint32_t n, const char*) { return ReadBlock(p, n); }
HRESULT XBinaryObjectIn::ReadInt8Array(int8_t* p, uint32_t n, const char*) { return ReadBlock(p, n); }

HRESULT XBinaryObjectIn::ReadBoolArray(bool* pValues, uint32_t nCount, const char* pszName)
{
    // One stored byte per bool, so the count is also the byte count. The others go through
    // ReadBool one at a time, because a block copy could put bytes other than 0 and 1 into a bool.
    if (!pValues) return Skip(nCount);
    for (uint32_t i = 0; i < nCount; ++i) {
        const HRESULT hr = ReadBool(pValues + i, pszName);
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT XBinaryObjectIn::ReadBool(bool* pValue, const char*)
{
    // A bool's only valid bytes are 0 and 1; any other stored byte is read as true.
    uint8_t b = 0;
    const HRESULT hr = ReadExact(&b, 1);
    if (XSUCCEEDED(hr) && pValue) *pValue = b != 0;
    return hr;
}

HRESULT XBinaryObjectIn::ReadEnum(uint32_t* pValue, const char* const*, const char*)
{
    // An enum is stored as a four-byte number; the table of names is not consulted.
    return ReadBlock(pValue, 1);
}

HRESULT XBinaryObjectIn::ReadEnumArray(uint32_t* pValues, uint32_t nCount, const char* const*, const char*)
{
    return ReadBlock(pValues, nCount);
}

HRESULT XBinaryObjectIn::ReadBytes(void* pData, uint32_t nBytes, const char*)
{
    return ReadBlock(static_cast<uint8_t*>(pData), nBytes);
}

HRESULT XBinaryObjectIn::ExpectTag(const void* pExpected, uint32_t nBytes, const char*)
{
    // The tag is consumed whether it matches or not. A mismatch answers E_FAIL and does not move
    // the stream back.
    std::vector<uint8_t> bytes(nBytes);
    const HRESULT hr = ReadExact(bytes.data(), nBytes);
    if (XFAILED(hr)) return hr;
    return std::memcmp(bytes.data(), pExpected, nBytes) == 0 ? S_OK : E_FAIL;
}

HRESULT XBinaryObjectIn::ReadCount(uint32_t* pnCount, const char*)
{
    HRESULT hr = ReadVarUint(pnCount);
    uint64_t nLeft = 0;
    if (XSUCCEEDED(hr)) hr = GetBytesLeft(&nLeft);
    if (XFAILED(hr)) return hr;
    // Every counted element takes at least one byte of what follows, and callers size their
    // storage by the count: a larger count is refused before anything is allocated for it. It
    // fails the archive even where the caller goes on (an unreadable count leaves a
    // multi-valued field as it was and answers success).
    const bool bHeld = *pnCount <= nLeft;
    QELASSERT(bHeld && "an archive's count may not exceed the bytes that follow it");
    if (bHeld) return S_OK;
    *pnCount = 0;
    // Kept apart from the return value so that ReadObjects still sees the refusal after the
    // object's Read has answered success. For example, a count of 200 with 150 bytes left is set
    // to 0 and recorded here.
    m_hrRefused = E_FAIL;
    return E_FAIL;
}

// Answers the version the archive recorded for the class, which may differ from the running
// program's. A class without a GUID, or one not in the type table, gets its current version.
uint8_t XBinaryObjectIn::GetClassVersion(QelClass* pClass)
{
    const XBase::TypeDescription* pInfo = pClass->GetInfo();
    if (pInfo->pGuid) {
        for (const TypeEntry& entry : m_types)
            if (QelIsEqualGUID(entry.clsid, *pInfo->pGuid)) return entry.uVersion;
    }
    return pInfo->uVersion;
}

uint32_t XBinaryObjectIn::GetHeaderWord(uint32_t nOffset) const
{
    return GetUint32(m_header + nOffset);
}

// A replacement ReadHeader must leave the version, type count, object count and root id in place
// with this, as the later steps take them from m_header.
void XBinaryObjectIn::SetHeaderWord(uint32_t nOffset, uint32_t nValue)
{
    PutUint32(m_header + nOffset, nValue);
}

HRESULT XBinaryObjectIn::ReadHeader()
{
    // Cleared first so that a short read cannot leave words of the previous archive behind.
    std::memset(m_header, 0, sizeof(m_header));
    const HRESULT hr = ReadExact(m_header, kHeaderSize);
    if (XFAILED(hr)) return hr;
    // Older versions are accepted and newer ones refused.
    if (GetHeaderWord(kHeaderMagic) != kMagic || GetHeaderWord(kHeaderVersion) > kVersion) return E_FAIL;
    return S_OK;
}

HRESULT XBinaryObjectIn::ReadTypeTable()
{
    const uint32_t nCount = GetHeaderWord(kHeaderTypeCount);
    uint64_t nLeft = 0;
    HRESULT hr = GetBytesLeft(&nLeft);
    if (XFAILED(hr)) return hr;
    // Multiplied in 64 bits and checked before the buffer is allocated, so a false count cannot
    // cause a large allocation.
    if (uint64_t{nCount} * kTypeEntrySize > nLeft) return E_FAIL;

    std::vector<uint8_t> bytes(size_t{nCount} * kTypeEntrySize);
    hr = ReadExact(bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (XFAILED(hr)) return hr;
    m_types.assign(nCount, TypeEntry{});
    uint64_t nInstances = 0;
    for (uint32_t i = 0; i < nCount; ++i) {
        const uint8_t* p = bytes.data() + size_t{i} * kTypeEntrySize;
        TypeEntry& entry = m_types[i];
        entry.uVersion = p[kEntryVersion];
        entry.nInstanceCount = GetUint32(p + kEntryInstanceCount);
        entry.clsid = GetGuid(p + kEntryClassId);
        // Copies 31 of the 32 bytes. The last one stays zero from TypeEntry{}, so the name is
        // always terminated.
        std::memcpy(entry.szName, p + kEntryName, kMaxNameLength);
        nInstances += entry.nInstanceCount;
    }
    // The ids are derived from the counts: any other sum would put objects outside the table.
    return nInstances == GetHeaderWord(kHeaderObjectCount) ? S_OK : E_FAIL;
}

HRESULT XBinaryObjectIn::ReadGuidSection()
{
    // Archives older than kVersion have no such section; reading one here would consume the
    // schema's header.
    if (GetHeaderWord(kHeaderVersion) < kVersion) return S_OK;
    uint8_t bytes[kGuidHeaderSize];
    const HRESULT hr = ReadExact(bytes, kGuidHeaderSize);
    if (XFAILED(hr)) return hr;
    QELASSERT(GetUint32(bytes) == kGuidMagic);
    // The GUIDs themselves are not used: the word at offset 4 counts them, and a count of 3 skips
    // 48 bytes.
    return Skip(uint64_t{GetUint32(bytes + 4)} * kGuidSize);
}

HRESULT XBinaryObjectIn::ReadSchema()
{
    uint8_t bytes[kSchemaHeaderSize];
    const HRESULT hr = ReadExact(bytes, kSchemaHeaderSize);
    if (XFAILED(hr)) return hr;
    QELASSERT(GetUint32(bytes) == kSchemaMagic);
    // The schema's content is passed over unread; the word at offset 8 is its size in bytes.
    return Skip(GetUint32(bytes + 8));
}

HRESULT XBinaryObjectIn::ReadStringTable()
{
    uint8_t header[kStringHeaderSize];
    HRESULT hr = ReadExact(header, kStringHeaderSize);
    if (XFAILED(hr)) return hr;
    QELASSERT(GetUint32(header) == kStringMagic);
    const uint32_t nCount = GetUint32(header + 4);
    const uint32_t nTextSize = GetUint32(header + 8);
    uint64_t nLeft = 0;
    hr = GetBytesLeft(&nLeft);
    if (XFAILED(hr)) return hr;
    // The section is a header, one four-byte offset per string, then the text block. Both sizes
    // are checked together: 10 strings with 200 bytes of text need 240 bytes.
    if (uint64_t{nCount} * 4 + nTextSize > nLeft) return E_FAIL;

    std::vector<uint8_t> offsets(size_t{nCount} * 4);
    std::vector<char> text(nTextSize);
    hr = ReadExact(offsets.data(), static_cast<uint32_t>(offsets.size()));
    if (XSUCCEEDED(hr)) hr = ReadExact(text.data(), nTextSize);
    if (XFAILED(hr)) return hr;

    m_strings.assign(nCount, XString());
    for (uint32_t i = 0; i < nCount; ++i) {
        const uint32_t nOffset = GetUint32(offsets.data() + size_t{i} * 4);
        // Every string ends with a zero byte inside the block.
        if (nOffset >= nTextSize) return E_FAIL;
        const char* pStart = text.data() + nOffset;
        // The search is limited to the rest of the block, so an unterminated last string cannot be
        // read past its end.
        const void* pEnd = std::memchr(pStart, 0, nTextSize - nOffset);
        if (!pEnd) return E_FAIL;
        m_strings[i] = XString(pStart, static_cast<uint32_t>(static_cast<const char*>(pEnd) - pStart));
    }
    return S_OK;
}

HRESULT XBinaryObjectIn::CreateObjectsOf(const TypeEntry& entry)
{
    // A resolver of the caller's may refuse classes a file has no business making.
    QelClass* pClass = m_pResolver ? m_pResolver->FindClass(entry.clsid) : Qelmo::Get()->FindClass(entry.clsid);
    // A data file may only make plain data objects: a singleton's factory has side effects.
    if (!pClass || dynamic_cast<QelSingletonClass*>(pClass)) return E_FAIL;
    // The checks above also apply to an entry with count 0, so an archive that merely lists an
    // unknown class as a base is refused.
    for (uint32_t i = 0; i < entry.nInstanceCount; ++i) {
        IXUnknown* pUnk = i == 0 ? Qelmo::Get()->CreateObject(entry.clsid) : pClass->CreateInstance();
        if (!pUnk) return E_FAIL;
        void* pv = nullptr;
        if (XFAILED(pUnk->QueryInterface(IID_IXSerializable, &pv))) {
            // Nobody holds the new object: one reference and its release end it.
            pUnk->AddRef();
            pUnk->Release();
            return E_FAIL;
        }
        auto* pObj = static_cast<IXSerializable*>(pv);
        // The reference from QueryInterface passes to the table. Storing the object before the
        // next check lets FinishArchive release it if that check fails.
        m_objects.push_back(pObj);
        if (!pObj->GetClass()) return E_FAIL;
    }
    return S_OK;
}

HRESULT XBinaryObjectIn::CheckObjectCount(uint64_t nObjects)
{
    uint64_t nLeft = 0;
    const HRESULT hr = GetBytesLeft(&nLeft);
    if (XFAILED(hr)) return hr;
    // Every object but the root is reached through a reference in the object data, and a
    // reference takes at least one byte: an archive cannot hold more objects than the bytes
    // left after its tables, plus one.
    const bool bHeld = nObjects <= kMaxObjectCount && nObjects <= nLeft + 1;
    QELASSERT(bHeld && "an archive may not declare more objects than its bytes can hold");
    return bHeld ? S_OK : E_FAIL;
}

HRESULT XBinaryObjectIn::CreateObjects()
{
    uint64_t nObjects = 0;
    for (const TypeEntry& entry : m_types) nObjects += entry.nInstanceCount;
    const HRESULT hrCount = CheckObjectCount(nObjects);
    if (XFAILED(hrCount)) return hrCount;

    m_objects.reserve(static_cast<size_t>(nObjects) + 1);
    // Entry 0 has to be in place before objects are appended, so that an object's index equals its
    // id. Counts of 2, 0 and 3 give ids 1 and 2 to the first class and 3 to 5 to the third.
    m_objects.assign(1, nullptr);
    for (const TypeEntry& entry : m_types) {
        const HRESULT hr = CreateObjectsOf(entry);
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT XBinaryObjectIn::ReadObjects()
{
    for (uint32_t nId = 1; nId < m_objects.size(); ++nId) {
        IXSerializable* pObj = m_objects[nId];
        HRESULT hr = pObj->Read(this);
        // A refused count fails the archive even if the object's Read hid it; the listener and
        // callback are then not told of this object.
        if (XSUCCEEDED(hr)) hr = m_hrRefused;
        if (XFAILED(hr)) return hr;
        if (m_pListener) m_pListener->OnObjectRead(nId, pObj);
        if (m_pfnCallback) m_pfnCallback();
    }
    return S_OK;
}

HRESULT XBinaryObjectIn::RunFixups()
{
    // Highest priority first; equal priorities keep their order of registration.
    std::stable_sort(m_fixups.begin(), m_fixups.end(),
                     [](const FixupRecord& a, const FixupRecord& b) { return a.nPriority > b.nPriority; });
    std::vector<FixupRecord> fixups;
    // The callbacks run from a local list, so one that calls AddFixup cannot disturb the loop.
    fixups.swap(m_fixups);
    for (const FixupRecord& fixup : fixups) {
        const HRESULT hr = fixup.pfnFixup(fixup.pUserData, this);
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

void XBinaryObjectIn::FinishArchive()
{
    std::vector<IXSerializable*> objects;
    // The table is emptied before anything is released, because a release may destroy an object
    // and run its code while this loop is still going.
    objects.swap(m_objects);
    for (IXSerializable* pObj : objects)
        if (pObj) pObj->Release();
    m_fixups.clear();
    m_hrRefused = S_OK;
    // The stream stays set and is not moved back, so a later ReadObject starts another archive at
    // the current position.
    m_eState = kStateIdle;
}

HRESULT XBinaryObjectIn::ReadArchive(IXSerializable** ppRoot)
{
    if (ppRoot) *ppRoot = nullptr;
    QELASSERT(m_pStream != 0);
    if (!m_pStream) return E_FAIL;
    // Set before any section is read, so that SetStream is refused and nested ReadObject calls
    // resolve ids.
    m_eState = kStateReading;
    QelPtr<Qelmo> pQelmo = Qelmo::Get();

    XStreamStats stats{};
    HRESULT hr = m_pStream->Stat(&stats);
    m_nStreamSize = stats.nSize;
    if (XSUCCEEDED(hr)) hr = ReadHeader();
    if (XSUCCEEDED(hr)) hr = ReadTypeTable();
    if (XSUCCEEDED(hr)) hr = ReadGuidSection();
    if (XSUCCEEDED(hr)) hr = ReadSchema();
    if (XSUCCEEDED(hr)) hr = ReadStringTable();
    if (XSUCCEEDED(hr)) hr = CreateObjects();
    // Checked only now, because the table has its final size once the objects exist. A root id of
    // 0 passes and gives a null root.
    if (XSUCCEEDED(hr) && GetHeaderWord(kHeaderRootId) >= m_objects.size()) hr = E_FAIL;
    if (XSUCCEEDED(hr) && ppRoot) {
        *ppRoot = m_objects[GetHeaderWord(kHeaderRootId)];
        if (*ppRoot) (*ppRoot)->AddRef();
    }
    if (XSUCCEEDED(hr)) hr = ReadObjects();
    if (XSUCCEEDED(hr)) {
        // From here ReadObject answers E_FAIL, while the table still holds its references, so the
        // objects stay alive for the fix-ups.
        m_eState = kStateFixups;
        hr = RunFixups();
    }
    // Runs after failures too, so the references are released and the reader is idle again either
    // way.
    FinishArchive();
    return XFAILED(hr) ? hr : S_OK;
}
