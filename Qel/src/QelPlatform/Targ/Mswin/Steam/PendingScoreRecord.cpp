/*
 * Converts leaderboard score records to fixed 100-byte blocks and back, one field at a time, so
 * neither struct padding nor the machine's byte order reaches the stored bytes. Both directions
 * share one table of offsets and the same integer and text helpers, which keeps them mirror
 * images. The array functions lay blocks end to end with no count, so the number of records
 * follows from the byte length alone.
 */
#include "QelPlatform/Targ/Mswin/Steam/PendingScoreRecord.h"

#include <algorithm>
#include <cstring>

namespace QelPlatform {

namespace {

// The offsets follow from the field sizes: the name at 3 plus 32 bytes gives 35, and two 16-byte
// texts lead to 67. One spare byte moves the integers to 68; five details from 76 end at 96, and
// the last integer ends at 100, which is kSize.
constexpr size_t kPendingAt = 0;
constexpr size_t kForceAt = 2;
constexpr size_t kNameAt = 3;
constexpr size_t kDisplayAt = 35;
constexpr size_t kResetAt = 51;
constexpr size_t kBoardIdAt = 68;
constexpr size_t kScoreAt = 72;
constexpr size_t kDetailsAt = 76;
constexpr size_t kSortAt = 96;

void WriteS32(uint8_t* p, int32_t nValue)
{
    // Shifting the unsigned value keeps negative numbers exact: -1 is stored as four bytes of
    // 0xFF.
    const uint32_t u = static_cast<uint32_t>(nValue);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

int32_t ReadS32(const uint8_t* p)
{
    uint32_t u = 0;
    // The byte is widened to unsigned first; as a plain int, a high byte of 0x80 or more shifted
    // by 24 would run into the sign bit.
    for (int i = 0; i < 4; ++i) u |= uint32_t{p[i]} << (8 * i);
    return static_cast<int32_t>(u);
}

// The text cut to the field, zero-padded: the field's last byte is always 0.
void WriteText(uint8_t* p, size_t nField, const std::string& text)
{
    std::memset(p, 0, nField);
    std::memcpy(p, text.data(), std::min(text.size(), nField - 1));
}

std::string ReadText(const uint8_t* p, size_t nField)
{
    const size_t nLength = std::find(p, p + nField - 1, uint8_t{0}) - p;
    return std::string(reinterpret_cast<const char*>(p), nLength);
}

}  // namespace

void PendingScoreRecord::WriteTo(std::span<uint8_t, kSize> bytes) const
{
    uint8_t* const p = bytes.data();
    // Clears the bytes at 1 and 67 too, which no field below writes.
    std::memset(p, 0, kSize);
    p[kPendingAt] = bPending ? 1 : 0;
    p[kForceAt] = bForceUpdate ? 1 : 0;
    WriteText(p + kNameAt, kNameSize, name);
    WriteText(p + kDisplayAt, kTypeSize, displayType);
    WriteText(p + kResetAt, kTypeSize, resetType);
    WriteS32(p + kBoardIdAt, nBoardId);
    WriteS32(p + kScoreAt, nScore);
    for (int i = 0; i < kDetailCount; ++i) WriteS32(p + kDetailsAt + 4 * i, anDetails[i]);
    WriteS32(p + kSortAt, nSort);
}

PendingScoreRecord PendingScoreRecord::ReadFrom(std::span<const uint8_t, kSize> bytes)
{
    const uint8_t* const p = bytes.data();
    PendingScoreRecord record;
    record.bPending = p[kPendingAt] != 0;
    record.bForceUpdate = p[kForceAt] != 0;
    record.name = ReadText(p + kNameAt, kNameSize);
    record.displayType = ReadText(p + kDisplayAt, kTypeSize);
    record.resetType = ReadText(p + kResetAt, kTypeSize);
    record.nBoardId = ReadS32(p + kBoardIdAt);
    record.nScore = ReadS32(p + kScoreAt);
    for (int i = 0; i < kDetailCount; ++i) record.anDetails[i] = ReadS32(p + kDetailsAt + 4 * i);
    record.nSort = ReadS32(p + kSortAt);
    return record;
}

size_t LoadPendingScoreRecords(std::span<const uint8_t> bytes, std::span<PendingScoreRecord> records)
{
    // With 250 bytes and room for eight records this gives 2, and records 2 to 7 keep what they
    // held.
    const size_t nLoaded = std::min(bytes.size() / PendingScoreRecord::kSize, records.size());
    for (size_t i = 0; i < nLoaded; ++i)
        records[i] = PendingScoreRecord::ReadFrom(bytes.subspan(i * PendingScoreRecord::kSize).first<PendingScoreRecord::kSize>());
    return nLoaded;
}

std::vector<uint8_t> WritePendingScoreRecords(std::span<const PendingScoreRecord> records)
{
    std::vector<uint8_t> bytes(records.size() * PendingScoreRecord::kSize);
    for (size_t i = 0; i < records.size(); ++i)
        records[i].WriteTo(std::span<uint8_t, PendingScoreRecord::kSize>(bytes.data() + i * PendingScoreRecord::kSize,
                                                                         PendingScoreRecord::kSize));
    return bytes;
}

}  // namespace QelPlatform
