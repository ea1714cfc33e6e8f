// "special.dat" as a user may leave it: the leaderboards' pending-score records load whole, from
// the first board on, never reading past the bytes nor writing past the boards; every loaded text
// ends within its field, and what is loaded writes back to the bytes it came from save for what
// follows a text's end. Seeds: files written by the record writer.

#include "QelPlatform/Targ/Mswin/Steam/PendingScoreRecord.h"

#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using QelPlatform::PendingScoreRecord;

// The boards a configuration lists: fewer than some inputs hold, more than others.
constexpr size_t kBoards = 4;

std::string SeedOf(const std::vector<PendingScoreRecord>& records)
{
    const std::vector<uint8_t> bytes = QelPlatform::WritePendingScoreRecords(records);
    return std::string(bytes.begin(), bytes.end());
}

bool EndsWithin(const std::string& text, size_t nField)
{
    return text.size() < nField && text.find('\0') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    if (!QelFuzzSeedsWanted()) return 0;
    PendingScoreRecord waiting;
    waiting.bPending = true;
    waiting.name = "Total";
    waiting.displayType = "Numeric";
    waiting.resetType = "Weekly";
    waiting.nScore = 1200;
    waiting.anDetails[2] = 5;
    waiting.nSort = -1;
    QelFuzzWriteSeed("fresh", SeedOf(std::vector<PendingScoreRecord>(kBoards)));
    QelFuzzWriteSeed("waiting", SeedOf({waiting, PendingScoreRecord(), waiting}));
    QelFuzzWriteSeed("more", SeedOf(std::vector<PendingScoreRecord>(kBoards + 2, waiting)));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    std::vector<PendingScoreRecord> records(kBoards);
    const size_t nLoaded = QelPlatform::LoadPendingScoreRecords({pData, nSize}, records);
    QelFuzzRequire(nLoaded == std::min(nSize / PendingScoreRecord::kSize, kBoards), "whole records only, boards only");
    for (size_t i = 0; i < nLoaded; ++i) {
        const PendingScoreRecord& record = records[i];
        QelFuzzRequire(EndsWithin(record.name, PendingScoreRecord::kNameSize), "a name ends within its field");
        QelFuzzRequire(EndsWithin(record.displayType, PendingScoreRecord::kTypeSize), "a display type ends within its field");
        QelFuzzRequire(EndsWithin(record.resetType, PendingScoreRecord::kTypeSize), "a reset type ends within its field");
        // Written again, the numbers come back as they were stored.
        uint8_t again[PendingScoreRecord::kSize];
        record.WriteTo(again);
        const uint8_t* pStored = pData + i * PendingScoreRecord::kSize;
        for (size_t n = 68; n < PendingScoreRecord::kSize; ++n) QelFuzzRequire(again[n] == pStored[n], "the numbers round-trip");
        QelFuzzRequire(PendingScoreRecord::ReadFrom(again).name == record.name, "a name round-trips");
    }
    for (size_t i = nLoaded; i < kBoards; ++i) QelFuzzRequire(records[i].name == "EMPTY", "boards past the bytes stay fresh");
    return 0;
}
