#pragma once
// What the zip fuzz target does with one input, shared with the test that replays the seeds and
// every finding in the normal build.
//
// Input: two bytes choosing the piece size of the reads (little-endian, 1 + value), then the
// archive. Every entry is opened and read to its end (at most kZipFuzzReadLimit bytes each),
// then the enumerator walks the whole directory. Nothing may crash, hang or allocate by a number
// in the file.

#include "zip/IXZipArchive.h"
#include "zip/XZipManager.h"

#include "XBase/QelPtr.h"
#include "XBase/XMemStorage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr uint32_t kZipFuzzReadLimit = 1u << 20;

inline void ReadZipFuzzEntry(IXStorage* pArchive, const char* pszName, uint32_t nPiece, std::vector<uint8_t>& buffer)
{
    IXStream* pRaw = nullptr;
    if (pArchive->OpenStream(pszName, kStorageMode_Read, &pRaw) != S_OK) return;
    QelPtr<IXStream> pEntry;
    pEntry.Attach(pRaw);
    XStreamStats stats{};
    pEntry->Stat(&stats);
    uint32_t nTotal = 0;
    while (nTotal < kZipFuzzReadLimit) {
        uint32_t nRead = 0;
        if (pEntry->Read(buffer.data(), nPiece, &nRead) != S_OK || nRead == 0 || nRead > nPiece) break;
        nTotal += nRead;
    }
    pEntry->Seek(0, kSeekCurrent, nullptr);
}

inline int ReadZipArchiveFuzzInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 2 || nSize > 0x7FFFFFFF) return 0;
    const uint32_t nPiece = 1 + ((pData[0] | (pData[1] << 8)) % 70000);
    std::vector<uint8_t> archive(pData + 2, pData + nSize);
    std::vector<uint8_t> buffer(nPiece);

    QelPtr<IXStream> pStream = XStaticStream::Create(archive.data(), static_cast<uint32_t>(archive.size()));
    IXStorage* pRaw = nullptr;
    if (XZipManager::Get()->OpenArchiveFromStream(pStream, &pRaw) != S_OK) return 0;
    QelPtr<IXStorage> pStorage;
    pStorage.Attach(pRaw);
    void* pv = nullptr;
    if (pStorage->QueryInterface(IID_IXZipArchive, &pv) != S_OK) return 0;
    QelPtr<IXZipArchive> pArchive;
    pArchive.Attach(static_cast<IXZipArchive*>(pv));

    for (const XZipFileEntry* pEntry = pArchive->GetFirstEntry(); pEntry; pEntry = pArchive->GetNextEntry(pEntry))
        ReadZipFuzzEntry(pArchive, pEntry->Name, nPiece, buffer);

    IXStorageEnum* pRawEnum = nullptr;
    if (pArchive->EnumElements(&pRawEnum) == S_OK) {
        QelPtr<IXStorageEnum> pEnum;
        pEnum.Attach(pRawEnum);
        XStreamStats stats[8];
        uint32_t nFetched = 0;
        while (pEnum->Next(stats, 8, &nFetched) == S_OK) {
        }
        pEnum->Skip(nPiece);
        pEnum->Reset();
    }
    return 0;
}
