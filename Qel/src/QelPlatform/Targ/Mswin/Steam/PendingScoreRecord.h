#pragma once
// The local record of one leaderboard: the score that waits for upload, kept in "special.dat"
// beside the main save (one record a configured board, no header). 100 bytes, little-endian,
// written and read field by field:
//
//   0 pending (1: waits for upload)   1 zero   2 force update (0 or 1)
//   3 board name (31 characters and a zero)  35 display type (15 and a zero)
//   51 reset type (15 and a zero)     67 padding (0)
//   68 board id s32   72 score s32   76 five details s32   96 sort s32 (-1, 0 or 1)
//
// A fresh record is not pending, named "EMPTY", with the score 666.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace QelPlatform {

struct PendingScoreRecord
{
    static constexpr size_t kSize = 100;
    static constexpr size_t kNameSize = 32;
    static constexpr size_t kTypeSize = 16;
    static constexpr int kDetailCount = 5;

    bool bPending = false;
    bool bForceUpdate = false;
    // At most kNameSize - 1 and kTypeSize - 1 characters: longer texts are cut when stored.
    std::string name = "EMPTY";
    std::string displayType;
    std::string resetType;
    int32_t nBoardId = 0;
    int32_t nScore = 666;
    int32_t anDetails[kDetailCount] = {};
    int32_t nSort = 0;

    // The record's 100 bytes.
    void WriteTo(std::span<uint8_t, kSize> bytes) const;
    // From 100 bytes: each text ends at its first zero, or at its field's last byte (which is
    // taken as the zero).
    static PendingScoreRecord ReadFrom(std::span<const uint8_t, kSize> bytes);
};

// The records one after another.
std::vector<uint8_t> WritePendingScoreRecords(std::span<const PendingScoreRecord> records);
// Whole stored records over the records from the first on: never past either, a partial record
// at the end of the bytes is ignored. Answers how many were loaded.
size_t LoadPendingScoreRecords(std::span<const uint8_t> bytes, std::span<PendingScoreRecord> records);

}  // namespace QelPlatform
