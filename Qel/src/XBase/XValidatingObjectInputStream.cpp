/*
 * Reads a compact archive form that identifies classes by their position in a list the caller
 * supplies, instead of storing names, versions and class ids. SetMapping has to come first: the
 * header is refused without a list, and the type table is rebuilt from it. The stored instance
 * counts are expanded over the list, then turned into sorted type entries, an object total and a
 * root id. Lengths and offsets taken from the stream are checked before they are used.
 */
#include "XBase/XValidatingObjectInputStream.h"

#include "XBase/XBinaryArchiveFormat.h"

#include <algorithm>
#include <cstring>
#include <string>

QEL_IMPLEMENT_CLASS(XValidatingObjectInputStream, XBinaryObjectIn, &CLSID_XValidatingObjectInputStream);

using namespace XBinaryArchive;

namespace {

constexpr uint8_t kCompactMagic = 0xD1;

}  // namespace

HRESULT XValidatingObjectInputStream::SetMapping(const GUID* const* ppClassIds)
{
    IXTypeResolver* pResolver = GetTypeResolver();
    if (!pResolver) return E_FAIL;
    // The pointer is kept, not the ids, so the array and its GUIDs must outlive the reading. A
    // null entry ends the list.
    m_ppClassIds = ppClassIds;
    m_classes.clear();
    // A class that is not found keeps its place as null so that later positions still match; it
    // only fails the read if the archive holds instances of it.
    for (uint32_t i = 0; ppClassIds && ppClassIds[i]; ++i) m_classes.push_back(pResolver->FindClass(*ppClassIds[i]));
    return S_OK;
}

HRESULT XValidatingObjectInputStream::ReadHeader()
{
    if (!m_ppClassIds) return E_FAIL;
    // Both bytes are consumed, which leaves the stream at the length byte of the counts.
    uint8_t bytes[2];
    const HRESULT hr = ReadExact(bytes, sizeof(bytes));
    if (XFAILED(hr)) return hr;
    if (bytes[0] != kCompactMagic) return E_FAIL;
    SetHeaderWord(kHeaderTypeCount, static_cast<uint32_t>(m_classes.size()));
    return S_OK;
}

HRESULT XValidatingObjectInputStream::DecodeCounts(std::vector<uint8_t>* pCounts)
{
    uint8_t nLength = 0;
    HRESULT hr = ReadExact(&nLength, 1);
    if (XFAILED(hr)) return hr;
    std::vector<uint8_t> runs(nLength);
    if (nLength != 0) hr = ReadExact(runs.data(), nLength);
    if (XFAILED(hr)) return hr;

    // The bytes are runs of skip, length and counts; skipped classes stay at zero. With six
    // classes, 1 2 3 1 2 1 5 skips one, stores 3 and 1, skips two and stores 5, giving 0 3 1 0 0
    // 5.
    pCounts->assign(m_classes.size(), 0);
    size_t nPos = 0;
    size_t nIndex = 0;
    while (nPos < runs.size()) {
        if (runs.size() - nPos < 2) return E_FAIL;
        nIndex += runs[nPos];
        const size_t nRun = runs[nPos + 1];
        nPos += 2;
        // Tests both the bytes left and the room in the list, so neither side of the copy can run
        // over.
        if (runs.size() - nPos < nRun || pCounts->size() < nIndex + nRun) return E_FAIL;
        std::copy_n(runs.begin() + static_cast<ptrdiff_t>(nPos), nRun, pCounts->begin() + static_cast<ptrdiff_t>(nIndex));
        nIndex += nRun;
        nPos += nRun;
    }
    return S_OK;
}

HRESULT XValidatingObjectInputStream::BuildTypeEntries(const std::vector<uint8_t>& counts)
{
    struct Named
    {
        std::string name;
        uint32_t nMappingIndex;
    };
    std::vector<Named> classes;
    for (uint32_t i = 0; i < counts.size(); ++i) {
        if (counts[i] == 0) continue;
        if (!m_classes[i]) return E_FAIL;
        const char* pszName = m_classes[i]->GetInfo()->pszName;
        classes.push_back({pszName ? pszName : "", i});
    }
    // The writer gives ids class by class in ascending byte order of the names.
    std::stable_sort(classes.begin(), classes.end(), [](const Named& a, const Named& b) { return a.name < b.name; });

    std::vector<TypeEntry>& entries = GetTypeEntries();
    entries.assign(classes.size(), TypeEntry{});
    uint32_t nObjects = 0;
    uint32_t nRootId = 0;
    // Starts above any valid position, so the first class always replaces it; with no instances
    // the root id stays 0.
    uint32_t nRootIndex = static_cast<uint32_t>(counts.size());
    for (size_t i = 0; i < classes.size(); ++i) {
        const uint32_t nIndex = classes[i].nMappingIndex;
        TypeEntry& entry = entries[i];
        entry.uVersion = m_classes[nIndex]->GetInfo()->uVersion;
        entry.nInstanceCount = counts[nIndex];
        entry.clsid = *m_ppClassIds[nIndex];
        // No terminator is copied; the entry was zeroed beforehand, which pads shorter names.
        std::memcpy(entry.szName, classes[i].name.data(), std::min<size_t>(classes[i].name.size(), kMaxNameLength));
        // The root is the first object of the present class that stands earliest in the mapping.
        // If Arc, Mesh and Node have 1, 5 and 3 objects and Node stands earliest, its ids start
        // after six others and the root id is 7.
        if (nIndex < nRootIndex) {
            nRootIndex = nIndex;
            nRootId = nObjects + 1;
        }
        nObjects += entry.nInstanceCount;
    }
    SetHeaderWord(kHeaderObjectCount, nObjects);
    SetHeaderWord(kHeaderRootId, nRootId);
    return S_OK;
}

HRESULT XValidatingObjectInputStream::ReadTypeTable()
{
    std::vector<uint8_t> counts;
    const HRESULT hr = DecodeCounts(&counts);
    return XFAILED(hr) ? hr : BuildTypeEntries(counts);
}

HRESULT XValidatingObjectInputStream::ReadStringTable()
{
    uint8_t header[4];
    HRESULT hr = ReadExact(header, sizeof(header));
    if (XFAILED(hr)) return hr;
    const uint32_t nCount = GetUint16(header);
    const uint32_t nTextSize = GetUint16(header + 2);
    uint64_t nLeft = 0;
    hr = GetBytesLeft(&nLeft);
    if (XFAILED(hr)) return hr;
    // Checked before allocating: 3 strings with 20 bytes of text need 26 bytes. The sum is made in
    // 64 bits.
    if (uint64_t{nCount} * 2 + nTextSize > nLeft) return E_FAIL;

    std::vector<uint8_t> offsets(size_t{nCount} * 2);
    std::vector<char> text(nTextSize);
    if (!offsets.empty()) hr = ReadExact(offsets.data(), static_cast<uint32_t>(offsets.size()));
    if (XSUCCEEDED(hr) && nTextSize != 0) hr = ReadExact(text.data(), nTextSize);
    if (XFAILED(hr)) return hr;

    std::vector<XString>& strings = GetStrings();
    strings.assign(nCount, XString());
    for (uint32_t i = 0; i < nCount; ++i) {
        const uint32_t nOffset = GetUint16(offsets.data() + size_t{i} * 2);
        // Every string ends with a zero byte inside the block.
        if (nOffset >= nTextSize) return E_FAIL;
        const char* pStart = text.data() + nOffset;
        // The search stops at the end of the block. In the five bytes a, b, 0, c, 0 the offsets 0
        // and 3 give "ab" and "c"; offsets may also share text.
        const void* pEnd = std::memchr(pStart, 0, nTextSize - nOffset);
        if (!pEnd) return E_FAIL;
        strings[i] = XString(pStart, static_cast<uint32_t>(static_cast<const char*>(pEnd) - pStart));
    }
    return S_OK;
}
