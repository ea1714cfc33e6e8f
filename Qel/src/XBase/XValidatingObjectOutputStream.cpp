/*
 * Writes the shortened sections of a compact archive from the type and string maps of the base
 * class. SetMapping has to come first, since classes are looked up in its array. WriteTypeTable
 * has CollectCounts make one byte per mapping entry, checks that the root can be found again and
 * packs the bytes with EncodeCounts. WriteStringTable lays out the texts and numbers the string
 * map's entries as it goes.
 */
#include "XBase/XValidatingObjectOutputStream.h"

#include "XBase/XBinaryArchiveFormat.h"
#include "XBase/XErrorHook.h"

#include <string>

QEL_IMPLEMENT_CLASS(XValidatingObjectOutputStream, XBinaryObjectOut, &CLSID_XValidatingObjectOutputStream);

using namespace XBinaryArchive;

namespace {

constexpr uint8_t kCompactHeader[2] = {0xD1, 0x00};

// Groups of {zeros to skip, n, n counts}; trailing zeros are left out. Skips and runs longer than
// a byte are split into more groups. False when the encoding is longer than its length byte allows.
bool EncodeCounts(const std::vector<uint8_t>& counts, std::vector<uint8_t>* pRuns)
{
    // For counts {0, 0, 3, 1, 0, 2, 0} nEnd becomes 6 and the groups are {2, 2, 3, 1} and {1, 1,
    // 2}. All zeros give no group.
    size_t nEnd = counts.size();
    while (nEnd > 0 && counts[nEnd - 1] == 0) --nEnd;
    size_t i = 0;
    while (i < nEnd) {
        // The scan needs no check against nEnd, because the entry before nEnd is not zero and
        // stops it. 300 zeros before a 5 become {255, 0} and {45, 1, 5}.
        size_t nSkip = 0;
        while (counts[i + nSkip] == 0 && nSkip < 255) ++nSkip;
        size_t nRun = 0;
        while (i + nSkip + nRun < nEnd && counts[i + nSkip + nRun] != 0 && nRun < 255) ++nRun;
        pRuns->push_back(static_cast<uint8_t>(nSkip));
        pRuns->push_back(static_cast<uint8_t>(nRun));
        pRuns->insert(pRuns->end(), counts.begin() + static_cast<ptrdiff_t>(i + nSkip),
                      counts.begin() + static_cast<ptrdiff_t>(i + nSkip + nRun));
        i += nSkip + nRun;
    }
    // The caller's length byte is already in pRuns, so at most 254 bytes of groups pass.
    return pRuns->size() <= 255;
}

}  // namespace

HRESULT XValidatingObjectOutputStream::SetMapping(const GUID* const* ppClassIds)
{
    if (GetState() != kStateIdle) return E_FAIL;
    // The array is kept, not copied, and must outlive the writing; a null entry ends it.
    m_ppClassIds = ppClassIds;
    m_nMappingLength = 0;
    while (ppClassIds && ppClassIds[m_nMappingLength]) ++m_nMappingLength;
    return S_OK;
}

uint32_t XValidatingObjectOutputStream::FindMappingIndex(QelClass* pClass) const
{
    const GUID* pGuid = pClass->GetInfo()->pGuid;
    if (!pGuid) return m_nMappingLength;
    for (uint32_t i = 0; i < m_nMappingLength; ++i)
        if (QelIsEqualGUID(*m_ppClassIds[i], *pGuid)) return i;
    return m_nMappingLength;
}

HRESULT XValidatingObjectOutputStream::WriteHeader()
{
    return WriteSectionBytes(kCompactHeader, sizeof(kCompactHeader));
}

HRESULT XValidatingObjectOutputStream::CollectCounts(std::vector<uint8_t>* pCounts)
{
    pCounts->assign(m_nMappingLength, 0);
    for (const auto& [name, entry] : GetTypeMap()) {
        if (entry.nInstanceCount == 0) continue;
        const uint32_t nIndex = FindMappingIndex(entry.pClass);
        if (nIndex == m_nMappingLength) {
            const std::string message = "Class '" + name + "' not in mapping table";
            XErrorHook::Raise(message.c_str());
            return E_FAIL;
        }
        if (entry.nInstanceCount > 255) return E_FAIL;
        (*pCounts)[nIndex] = static_cast<uint8_t>(entry.nInstanceCount);
    }
    return S_OK;
}

HRESULT XValidatingObjectOutputStream::WriteTypeTable()
{
    std::vector<uint8_t> counts;
    HRESULT hr = CollectCounts(&counts);
    if (XFAILED(hr)) return hr;

    // The reader takes the first object of the first mapped class as the root.
    const uint32_t nRootIndex = GetRoot() ? FindMappingIndex(GetRoot()->GetClass()) : 0;
    // With a mapping of A, B, C and a root of class B, a single A object fails here, as the reader
    // would take it for the root.
    for (uint32_t i = 0; i < nRootIndex; ++i)
        if (counts[i] != 0) return E_FAIL;

    std::vector<uint8_t> bytes(1, 0);
    if (!EncodeCounts(counts, &bytes)) return E_FAIL;
    bytes[0] = static_cast<uint8_t>(bytes.size() - 1);
    return WriteSectionBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

HRESULT XValidatingObjectOutputStream::WriteStringTable()
{
    std::vector<uint8_t> offsets;
    std::string text;
    uint32_t nIndex = 0;
    for (auto& [key, index] : GetStringMap()) {
        // Checked before the cast, so that no offset is cut to 16 bits. Keys "ab" and then "c" get
        // offsets 0 and 3 in a 5-byte text.
        if (text.size() > UINT16_MAX) return E_FAIL;
        uint8_t offset[2];
        PutUint16(offset, static_cast<uint16_t>(text.size()));
        offsets.insert(offsets.end(), offset, offset + 2);
        text.append(key.c_str());
        text.push_back('\0');
        index = nIndex++;
    }
    // The last text can start in range and end beyond it.
    if (nIndex > UINT16_MAX || text.size() > UINT16_MAX) return E_FAIL;
    uint8_t header[4];
    PutUint16(header, static_cast<uint16_t>(nIndex));
    PutUint16(header + 2, static_cast<uint16_t>(text.size()));
    HRESULT hr = WriteSectionBytes(header, sizeof(header));
    if (XSUCCEEDED(hr) && !offsets.empty()) hr = WriteSectionBytes(offsets.data(), static_cast<uint32_t>(offsets.size()));
    if (XSUCCEEDED(hr) && !text.empty()) hr = WriteSectionBytes(text.data(), static_cast<uint32_t>(text.size()));
    return hr;
}
