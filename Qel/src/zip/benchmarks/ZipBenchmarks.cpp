// Reading a 1 MiB raw-deflated entry in 64 KiB pieces, in MB/s of uncompressed data; and opening
// and reading every entry of an archive of 65,535 small stored entries by name, which stays
// linear in the entries when each lookup is.

#include "../tests/ZipTestArchive.h"

#include "zip/IXZipArchive.h"
#include "zip/XZipManager.h"

#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t kZipBenchBytes = 1u << 20;

void BM_ReadDeflatedEntry(benchmark::State& state)
{
    std::string text;
    text.reserve(kZipBenchBytes);
    // The seed is fixed and unsigned arithmetic wraps at 32 bits, so every run reads the same
    // text. Bits 16 and up, taken modulo 20, pick letters from a to t.
    uint32_t x = 1;
    while (text.size() < kZipBenchBytes) {
        x = x * 1103515245u + 12345u;
        text += static_cast<char>('a' + ((x >> 16) % 20));
    }
    const std::string bytes = ZipTest::Build({{"data.bin", text, 8}});
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    pStream->SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    IXStorage* pRaw = nullptr;
    XZipManager::Get()->OpenArchiveFromStream(pStream, &pRaw);
    QelPtr<IXStorage> pArchive;
    pArchive.Attach(pRaw);
    std::vector<uint8_t> buffer(64u << 10);
    for (auto _ : state) {
        IXStream* pEntry = nullptr;
        pArchive->OpenStream("data.bin", kStorageMode_Read, &pEntry);
        uint32_t nRead = 0;
        // The read after the last byte answers something other than S_OK, which ends the loop. 1
        // MiB in 64 KiB pieces takes at least 16 reads before that.
        while (pEntry->Read(buffer.data(), static_cast<uint32_t>(buffer.size()), &nRead) == S_OK) {
        }
        pEntry->Release();
    }
    // The product is taken in 64 bits: at 4,096 iterations of 1 MiB it already reaches 2^32.
    state.SetBytesProcessed(int64_t{state.iterations()} * kZipBenchBytes);
    // The archive is let go before the manager's instance is removed; in the benchmark below, the
    // scope of the loop body does the same.
    pArchive = nullptr;
    Qelmo::Get()->RemoveInstance(CLSID_XZipManager);
}
BENCHMARK(BM_ReadDeflatedEntry)->Unit(benchmark::kMillisecond);

void BM_ReadEveryEntryByName(benchmark::State& state)
{
    // The end record counts entries in 16 bits, so this is the largest number it can state.
    constexpr uint32_t kEntries = 65535;
    std::vector<ZipTest::Entry> entries;
    entries.reserve(kEntries);
    for (uint32_t i = 0; i < kEntries; ++i) entries.emplace_back("folder/entry" + std::to_string(i) + ".txt", "e" + std::to_string(i));
    const std::string bytes = ZipTest::Build(entries);
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    pStream->SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Unlike the benchmark above, the archive is opened inside the timed loop, so the cost of
    // reading its directory is part of the result.
    for (auto _ : state) {
        IXStorage* pRaw = nullptr;
        XZipManager::Get()->OpenArchiveFromStream(pStream, &pRaw);
        QelPtr<IXStorage> pArchive;
        pArchive.Attach(pRaw);
        // The longest content is "e65534", 6 bytes, so one read takes a whole entry.
        char buffer[16];
        for (const ZipTest::Entry& entry : entries) {
            IXStream* pEntry = nullptr;
            if (pArchive->OpenStream(entry.name.c_str(), kStorageMode_Read, &pEntry) != S_OK) {
                state.SkipWithError("an entry did not open");
                break;
            }
            uint32_t nRead = 0;
            pEntry->Read(buffer, sizeof buffer, &nRead);
            pEntry->Release();
        }
    }
    state.counters["entries"] = kEntries;
    Qelmo::Get()->RemoveInstance(CLSID_XZipManager);
}
BENCHMARK(BM_ReadEveryEntryByName)->Unit(benchmark::kMillisecond);

}  // namespace
