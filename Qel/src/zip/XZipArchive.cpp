/*
 * Reads a zip's central directory from a stream into a table of entries and opens single entries
 * as streams. ReadDirectory locates the end record and loads the directory; ParseDirectory then
 * builds the table, has the entries' byte ranges checked for overlap and sorts an index of names.
 * OpenStream looks a name up through that index, reads the entry's local header and checks the
 * data against the limit found during parsing. Lookups find nothing until the directory has been
 * read. All reads share one stream and its position, so each seeks first.
 */
#include "zip/XZipArchive.h"

#include "zip/XZipLibrary.h"
#include "zip/XZipManager.h"
#include "zip/XZipStorageEnum.h"
#include "zip/XZipStream.h"

#include "XBase/EntropyPool.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

QEL_IMPLEMENT_CLASS(XZipArchive, XZipArchive, &CLSID_XZipArchive);

namespace {

// Signatures as they read in little-endian order: 0x06054B50 is stored as the bytes 50 4B 05 06.
constexpr uint32_t kZipEndSignature = 0x06054B50;
constexpr uint32_t kZipDirectorySignature = 0x02014B50;
constexpr uint32_t kZipLocalSignature = 0x04034B50;
// This size and the two after it cover the fixed part of a record only; names, extra fields and
// comments follow it.
constexpr uint32_t kZipEndRecordSize = 22;
constexpr uint32_t kZipDirectoryHeaderSize = 46;
constexpr uint32_t kZipLocalHeaderSize = 30;
// The end record's comment is at most 65,535 bytes, so the record lies within this many bytes
// of the end.
constexpr uint32_t kZipEndSearchSpan = 0xFFFF + kZipEndRecordSize;
constexpr uint32_t kZipLookupNameLength = 255;
// Marks an extent that has no table entry: the directory itself, or a record whose name is too
// long.
constexpr uint32_t kZipNoEntry = ~0u;

// Assembled byte by byte, so neither host byte order nor alignment matters: 34 12 gives 0x1234.
uint16_t ZipReadLe16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t ZipReadLe32(const uint8_t* p)
{
    // Each byte is widened to unsigned before the shift; as an int, a top byte of 0x80 or more
    // would not fit when shifted by 24.
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

void ZipMakeSlashes(char* psz)
{
    for (; *psz; ++psz)
        if (*psz == '\\') *psz = '/';
}

}  // namespace

XZipArchive::XZipArchive() : m_pManager(XZipManager::Get())
{
    if (m_pManager) m_pManager->AddArchive(this);
}

XZipArchive::~XZipArchive()
{
    if (m_pManager) m_pManager->RemoveArchive(this);
    // The table comes from calloc, so it is released with free; for an archive that never got a
    // table this is a null pointer and does nothing.
    std::free(m_pFiles);
}

// ---- Directory ----------------------------------------------------------------------------------

HRESULT XZipArchive::StreamSize(uint32_t* pnSize)
{
    // The size is the position reported at the end of the stream. The position stays there, so
    // whoever reads next must seek first, as ReadAt does.
    if (XFAILED(m_pStream->Seek(0, kSeekSet, nullptr))) return E_FAIL;
    if (XFAILED(m_pStream->Seek(0, kSeekEnd, nullptr))) return E_FAIL;
    uint32_t nSize = 0;
    if (XFAILED(m_pStream->Seek(0, kSeekCurrent, &nSize))) return E_FAIL;
    *pnSize = nSize;
    return S_OK;
}

// The whole range or E_FAIL: streams differ in how they answer a short read, so the count
// delivered decides.
HRESULT XZipArchive::ReadAt(uint32_t nOffset, void* pDest, uint32_t nBytes)
{
    // Seek takes a signed offset, and a larger value would turn negative in the cast.
    if (nOffset > INT32_MAX) return E_FAIL;
    if (XFAILED(m_pStream->Seek(static_cast<int32_t>(nOffset), kSeekSet, nullptr))) return E_FAIL;
    uint8_t* pOut = static_cast<uint8_t*>(pDest);
    while (nBytes) {
        uint32_t nRead = 0;
        const HRESULT hr = m_pStream->Read(pOut, nBytes, &nRead);
        // A count of zero would keep the loop running for ever, and one above nBytes would wrap
        // the remainder, so both count as failure.
        if (XFAILED(hr) || nRead == 0 || nRead > nBytes) return E_FAIL;
        pOut += nRead;
        nBytes -= nRead;
    }
    return S_OK;
}

// Reads the tail of the stream once and looks for the signature nearest the end that still has
// a whole record behind it.
HRESULT XZipArchive::FindEndRecord(uint32_t nStreamSize, uint8_t (&record)[22])
{
    if (nStreamSize < kZipEndRecordSize) return E_FAIL;
    // A 100-byte stream is read whole; a longer one gives up its last 65,557 bytes at most.
    const uint32_t nSpan = std::min(nStreamSize, kZipEndSearchSpan);
    std::unique_ptr<uint8_t[]> pTail(new uint8_t[nSpan]);
    if (XFAILED(ReadAt(nStreamSize - nSpan, pTail.get(), nSpan))) return E_FAIL;
    // Starts at nSpan - 22, the last place where a whole record fits, and counts down to 0. The
    // test comes before the decrement, so the unsigned index is never used after wrapping; a span
    // of 22 tries index 0 only.
    for (uint32_t i = nSpan - kZipEndRecordSize + 1; i-- > 0;) {
        if (ZipReadLe32(pTail.get() + i) == kZipEndSignature) {
            std::memcpy(record, pTail.get() + i, kZipEndRecordSize);
            return S_OK;
        }
    }
    return E_FAIL;
}

HRESULT XZipArchive::ReadDirectory()
{
    // The directory is tried once. The flag is set before the work, so later calls repeat the
    // first outcome, failures included. A non-null table means success even when it has no
    // entries.
    if (m_bDirectoryRead) return m_pFiles ? S_OK : E_FAIL;
    m_bDirectoryRead = true;
    if (!m_pStream) return E_FAIL;

    uint32_t nStreamSize = 0;
    if (XFAILED(StreamSize(&nStreamSize))) return E_FAIL;
    uint8_t end[kZipEndRecordSize];
    if (XFAILED(FindEndRecord(nStreamSize, end))) return E_FAIL;

    ZipDirectory directory;
    directory.nRecords = ZipReadLe16(end + 10);
    directory.nSize = ZipReadLe32(end + 12);
    directory.nOffset = ZipReadLe32(end + 16);
    directory.nStreamSize = nStreamSize;
    // Summed in 64 bits, because two 32-bit values could wrap and pass. It also bounds the
    // allocation below by the size of the stream.
    if (uint64_t{directory.nOffset} + directory.nSize > nStreamSize) return E_FAIL;
    // Refuses a count the directory cannot hold before a table is allocated for it: 3 records need
    // at least 138 bytes.
    if (uint64_t{directory.nRecords} * kZipDirectoryHeaderSize > directory.nSize) return E_FAIL;

    // The table exists (possibly empty) once the directory holds together.
    std::unique_ptr<uint8_t[]> pDirectory(new uint8_t[std::max(directory.nSize, 1u)]);
    if (directory.nSize && XFAILED(ReadAt(directory.nOffset, pDirectory.get(), directory.nSize))) return E_FAIL;
    return ParseDirectory(pDirectory.get(), directory);
}

HRESULT XZipArchive::ParseDirectory(const uint8_t* pDirectory, const ZipDirectory& directory)
{
    const uint32_t nSize = directory.nSize;
    const uint32_t nRecords = directory.nRecords;
    // At least one element, so that an empty directory still gives a non-null table, which
    // ReadDirectory takes as success. It stays in a local until all checks pass, so each failure
    // exit has to free it.
    XZipFileEntry* pFiles =
        static_cast<XZipFileEntry*>(std::calloc(std::max(nRecords, 1u), sizeof(XZipFileEntry)));
    if (!pFiles) return E_FAIL;

    // What each record's local header and data take at least (the local extra field is only
    // known when the entry opens), and the directory itself.
    std::vector<ZipExtent> extents;
    extents.reserve(nRecords + 1u);
    if (nSize) extents.push_back({directory.nOffset, uint64_t{directory.nOffset} + nSize, kZipNoEntry});

    uint32_t nKept = 0;
    uint32_t nAt = 0;
    for (uint32_t i = 0; i < nRecords; ++i) {
        // nAt never exceeds nSize, because each record is checked to fit before nAt moves on; the
        // subtraction therefore cannot wrap.
        if (nSize - nAt < kZipDirectoryHeaderSize || ZipReadLe32(pDirectory + nAt) != kZipDirectorySignature) {
            std::free(pFiles);
            return E_FAIL;
        }
        const uint8_t* pHeader = pDirectory + nAt;
        const uint32_t nNameLength = ZipReadLe16(pHeader + 28);
        // Three 16-bit lengths and 46 make at most 196,651, so the sum fits in 32 bits.
        const uint32_t nRecordSize =
            kZipDirectoryHeaderSize + nNameLength + ZipReadLe16(pHeader + 30) + ZipReadLe16(pHeader + 32);
        if (nSize - nAt < nRecordSize) {
            std::free(pFiles);
            return E_FAIL;
        }
        nAt += nRecordSize;

        const uint32_t nLocalHeaderOffset = ZipReadLe32(pHeader + 42);
        // For a header at offset 0 with a 5-byte name and 100 compressed bytes this is 0 + 30 + 5
        // + 100 = 135. In 64 bits, since the sizes come from the archive and could wrap.
        const uint64_t nLeastEnd =
            uint64_t{nLocalHeaderOffset} + kZipLocalHeaderSize + nNameLength + ZipReadLe32(pHeader + 20);
        // A longer name does not fit the table; the entry cannot be opened and is left out.
        QELASSERT(nNameLength + 1 < XZipFileEntry::kNameSize);
        const bool bKept = nNameLength <= XZipFileEntry::kMaxNameLength;
        // An entry left out of the table still occupies its bytes, so its extent takes part in the
        // overlap check. A kept one carries the table index it is about to get.
        extents.push_back({nLocalHeaderOffset, nLeastEnd, bKept ? nKept : kZipNoEntry});
        if (!bKept) continue;

        XZipFileEntry& entry = pFiles[nKept++];
        // At most 114 bytes are copied here, so the terminator fits inside the 116-byte field.
        std::memcpy(entry.Name, pHeader + kZipDirectoryHeaderSize, nNameLength);
        entry.Name[nNameLength] = '\0';
        ZipMakeSlashes(entry.Name);
        entry.m_nFlags = ZipReadLe16(pHeader + 8);
        entry.m_nMethod = ZipReadLe16(pHeader + 10);
        entry.m_nCompressedSize = ZipReadLe32(pHeader + 20);
        entry.m_nUncompressedSize = ZipReadLe32(pHeader + 24);
        entry.m_nLocalHeaderOffset = nLocalHeaderOffset;
    }
    // One limit for each kept entry, under the same index as the table; LayOutEntries fills them
    // in.
    m_dataLimits.assign(nKept, 0);
    if (!LayOutEntries(extents, directory.nStreamSize)) {
        QelAssertFailed(__FILE__, __LINE__, "zip entries may not share bytes with one another or the directory");
        std::free(pFiles);
        m_dataLimits.clear();
        return E_FAIL;
    }
    // Published only after the layout has passed, and before IndexNames, which reads both members.
    m_pFiles = pFiles;
    m_nEntries = nKept;
    IndexNames();
    return S_OK;
}

bool XZipArchive::LayOutEntries(std::vector<ZipExtent>& extents, uint32_t nStreamSize)
{
    // Every entry's bytes end before the next entry or the directory starts, so no two entries
    // can deliver the same stream (many entries over one deflated block would each inflate it).
    std::sort(extents.begin(), extents.end(),
              [](const ZipExtent& a, const ZipExtent& b) { return a.nStart < b.nStart; });
    for (size_t i = 0; i < extents.size(); ++i) {
        // With one entry taking at least bytes 0 to 135 and the next starting at 140, the first
        // gets the limit 140, which leaves 5 bytes for a local extra field. The last extent is
        // limited by the stream size.
        const uint64_t nNext = i + 1 < extents.size() ? extents[i + 1].nStart : nStreamSize;
        // Comparing neighbours is enough because the extents are sorted by start. Two with the
        // same start fail as well, since no extent is empty.
        if (extents[i].nEnd > nNext) return false;
        // Opening checks the entry's whole extent, local extra field included, against the room.
        if (extents[i].nEntry != kZipNoEntry) m_dataLimits[extents[i].nEntry] = static_cast<uint32_t>(nNext);
    }
    return true;
}

// Sorts indices and leaves the table in directory order, which GetNextEntry walks and m_dataLimits
// is matched to.
void XZipArchive::IndexNames()
{
    // Names in case-folded order; among equal names the first in the directory comes first.
    m_nameOrder.resize(m_nEntries);
    for (uint32_t i = 0; i < m_nEntries; ++i) m_nameOrder[i] = i;
    std::stable_sort(m_nameOrder.begin(), m_nameOrder.end(),
                     [this](uint32_t a, uint32_t b) { return QelStricmp(m_pFiles[a].Name, m_pFiles[b].Name) < 0; });
}

// ---- Entries ------------------------------------------------------------------------------------

const XZipFileEntry* XZipArchive::FindEntry(const char* pszName)
{
    QELASSERT(pszName != 0);
    if (!pszName) return nullptr;
    // Uses the same comparison as the sort, as a binary search requires. It lands on the first of
    // several equal names, which the stable sort has kept in directory order.
    const auto it = std::lower_bound(m_nameOrder.begin(), m_nameOrder.end(), pszName,
                                     [this](uint32_t n, const char* psz) { return QelStricmp(m_pFiles[n].Name, psz) < 0; });
    if (it == m_nameOrder.end() || QelStricmp(m_pFiles[*it].Name, pszName) != 0) return nullptr;
    return &m_pFiles[*it];
}

const XZipFileEntry* XZipArchive::GetFirstEntry()
{
    return m_nEntries ? m_pFiles : nullptr;
}

const XZipFileEntry* XZipArchive::GetNextEntry(const XZipFileEntry* pEntry)
{
    // A null pointer or one from outside this archive's table ends the walk.
    if (!pEntry || pEntry < m_pFiles || pEntry >= m_pFiles + m_nEntries) return nullptr;
    return pEntry + 1 < m_pFiles + m_nEntries ? pEntry + 1 : nullptr;
}

// The data offset depends on the local header, whose extra field may differ in length from the one
// in the directory. The entry must be an element of m_pFiles, because its address gives the index
// of its limit.
HRESULT XZipArchive::FindEntryData(const XZipFileEntry& entry, uint32_t* pnDataOffset)
{
    uint8_t header[kZipLocalHeaderSize];
    if (XFAILED(ReadAt(entry.m_nLocalHeaderOffset, header, sizeof header))) return E_FAIL;
    if (ZipReadLe32(header) != kZipLocalSignature) return E_FAIL;
    // A header at 1000 with an 8-byte name and a 20-byte extra field puts the data at 1000 + 30 +
    // 8 + 20 = 1058.
    const uint64_t nDataOffset =
        uint64_t{entry.m_nLocalHeaderOffset} + kZipLocalHeaderSize + ZipReadLe16(header + 26) + ZipReadLe16(header + 28);
    // Keeps the start and end of the data within the signed offsets that Seek takes.
    if (nDataOffset + entry.m_nCompressedSize > INT32_MAX) return E_FAIL;
    // The local header's own lengths may not carry the data into the next entry.
    if (nDataOffset + entry.m_nCompressedSize > m_dataLimits[static_cast<size_t>(&entry - m_pFiles)]) return E_FAIL;
    *pnDataOffset = static_cast<uint32_t>(nDataOffset);
    return S_OK;
}

HRESULT XZipArchive::OpenStream(const char* pszName, uint32_t nMode, IXStream** ppStream)
{
    if (!ppStream) return E_POINTER;
    *ppStream = nullptr;
    // The quiet flag is masked out first, so it makes no difference here; any mode other than
    // plain reading is refused.
    if ((nMode & ~kStorageMode_Quiet) != kStorageMode_Read) return E_NOTIMPL;
    QELASSERT(pszName != 0);
    if (!pszName || !m_pStream) return E_FAIL;

    char szName[kZipLookupNameLength + 1];
    // A longer name is cut to 255 characters. It cannot match a wrong entry, since names in the
    // table have at most 114.
    const size_t nLength = strnlen(pszName, kZipLookupNameLength);
    std::memcpy(szName, pszName, nLength);
    szName[nLength] = '\0';
    // Names in the table had their backslashes replaced too, so both spellings of a path find the
    // entry.
    ZipMakeSlashes(szName);

    const XZipFileEntry* pEntry = FindEntry(szName);
    if (!pEntry) return E_FAIL;
    // Stored data is its own output, so the two sizes must agree. A method 0 entry where they
    // differ is not counted as stored and fails the next check.
    const bool bStored = pEntry->m_nMethod == 0 && pEntry->m_nCompressedSize == pEntry->m_nUncompressedSize;
    if ((!bStored && pEntry->m_nMethod != 8) || (pEntry->m_nFlags & 1)) return E_FAIL;
    // The size the directory claims is checked before a stream is made for it.
    if (pEntry->m_nUncompressedSize > XZipMaxEntrySize()) return E_FAIL;
    uint32_t nDataOffset = 0;
    if (XFAILED(FindEntryData(*pEntry, &nDataOffset))) return E_FAIL;
    if (XFAILED(m_pStream->Seek(static_cast<int32_t>(nDataOffset), kSeekSet, nullptr))) return E_FAIL;

    EntropyPool::AddTimerSamples();
    // The smart pointer owns the new stream, so a failed Init releases it on return and the
    // caller's pointer stays null. On success Detach hands the reference to the caller.
    QelPtr<XZipStream> pStream = new XZipStream;
    const HRESULT hr = pStream->Init(this, nDataOffset, pEntry->m_nCompressedSize, pEntry->m_nUncompressedSize,
                                     bStored);
    if (XFAILED(hr)) return hr;
    *ppStream = pStream.Detach();
    return S_OK;
}

HRESULT XZipArchive::EnumElements(IXStorageEnum** ppEnum)
{
    if (!ppEnum) return E_POINTER;
    XZipStorageEnum* pEnum = new XZipStorageEnum(this);
    // This reference belongs to the caller, who has to release the enumerator.
    pEnum->AddRef();
    *ppEnum = pEnum;
    return S_OK;
}

// ---- Operations an archive does not have --------------------------------------------------------

HRESULT XZipArchive::OpenStreamDirect(const char*, uint32_t, IXStream** ppStream)
{
    // Cleared even though the call is refused, so the caller is not left with an old pointer.
    if (ppStream) *ppStream = nullptr;
    return E_NOTIMPL;
}

HRESULT XZipArchive::OpenStorageDirect(const char*, uint32_t, IXStorage** ppStorage)
{
    if (ppStorage) *ppStorage = nullptr;
    return E_NOTIMPL;
}

HRESULT XZipArchive::OpenStorage(const char*, uint32_t, IXStorage** ppStorage)
{
    if (ppStorage) *ppStorage = nullptr;
    return E_NOTIMPL;
}

HRESULT XZipArchive::Reserved9(uintptr_t)
{
    return S_OK;
}

// Answers success with a null stream, so a caller has to test the pointer and not just the result.
HRESULT XZipArchive::OpenStreamSecondary(const char*, uint32_t, IXStream** ppStream)
{
    if (ppStream) *ppStream = nullptr;
    return S_OK;
}

HRESULT XZipArchive::EnableLoadAhead(bool)
{
    return E_NOTIMPL;
}

HRESULT XZipArchive::SetLoadAheadFile(const char*)
{
    return E_NOTIMPL;
}

bool XZipArchive::Reserved13()
{
    return false;
}

HRESULT XZipArchive::MountDrive(const char*, const char*, IXStorage*)
{
    return E_NOTIMPL;
}

HRESULT XZipArchive::UnmountDrive(const char*)
{
    return E_NOTIMPL;
}

// Unlike the refused open calls, this leaves the caller's outputs untouched.
HRESULT XZipArchive::ResolvePath(const char*, XString*, IXStorage**)
{
    return E_NOTIMPL;
}

HRESULT XZipArchive::SetMissingFileListener(IXMissingFileListener*)
{
    return E_NOTIMPL;
}
