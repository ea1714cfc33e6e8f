/*
 * Pins down the two in-memory streams: XMemoryStream, which holds a block that grows with its
 * content, and XStaticStream, which works inside a fixed block of the caller's. The tests follow
 * capacity against size, what a block shows after it shrinks or is replaced, how seeks are
 * checked, and what is reported on misuse. Reads and writes share one position, so a test seeks
 * back before it reads what it wrote.
 */
#include "XBase/QelAssertCapture.h"
#include "XBase/QelPtr.h"
#include "XBase/XMemStorage.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Reads at most 64 bytes from the current position. The string is built from the count, so zero
// bytes are kept and do not end it.
std::string ReadRest(IXStream* pStream)
{
    char buffer[64] = {};
    uint32_t n = 0;
    EXPECT_EQ(pStream->Read(buffer, sizeof(buffer), &n), S_OK);
    return std::string(buffer, n);
}

TEST(XMemoryStream, GrowsInSixteenKilobyteStepsAlwaysBeyondTheSize)
{
    struct Case
    {
        uint32_t bytes;
        uint32_t capacity;
    } cases[] = {{1, 0x4000}, {0x3FFF, 0x4000}, {0x4000, 0x8000}, {0x4001, 0x8000}};
    // A size that exactly fills its steps already gets the next one: 0x3FFF bytes fit in 0x4000,
    // while 0x4000 bytes need 0x8000.
    for (const Case& c : cases) {
        QelPtr<XMemoryStream> stream = XMemoryStream::Create();
        const std::string bytes(c.bytes, 'x');
        uint32_t written = 0;
        EXPECT_EQ(stream->Write(bytes.data(), c.bytes, &written), S_OK);
        EXPECT_EQ(written, c.bytes);
        EXPECT_EQ(stream->GetCapacity(), c.capacity) << c.bytes;
    }
}

// Written piece by piece, a stream grows by half its room at least, so its bytes are copied a
// bounded number of times however large it gets; fixed 16 KB steps made that quadratic.
TEST(XMemoryStream, GrowsByHalfItsRoomAtLeast)
{
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    const std::string piece(0x1000, 'x');
    std::vector<uint32_t> capacities;
    // 1024 pieces of 0x1000 bytes come to 0x400000, and only changes of capacity are recorded.
    for (uint32_t n = 0; n < 1024; ++n) {
        ASSERT_EQ(stream->Write(piece.data(), static_cast<uint32_t>(piece.size()), nullptr), S_OK);
        if (capacities.empty() || capacities.back() != stream->GetCapacity()) capacities.push_back(stream->GetCapacity());
    }
    EXPECT_EQ(capacities.front(), 0x4000u);
    EXPECT_EQ(capacities[1], 0x8000u) << "the step decides while the room is small";
    // From 0x8000 the room goes to 0xC000; half again is 0x12000, rounded up to 0x14000; half
    // again is 0x1E000, rounded up to 0x20000.
    EXPECT_EQ(capacities[4], 0x20000u) << "half again, rounded up to whole steps";
    EXPECT_LE(capacities.size(), 16u) << "4 MB, in 64 steps before";
    XStreamStats stats{};
    ASSERT_EQ(stream->Stat(&stats), S_OK);
    EXPECT_EQ(stats.nSize, 0x400000u);
}

TEST(XMemoryStream, ShrinkingKeepsTheBlockAndGrowingAgainShowsZeroes)
{
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    ASSERT_EQ(stream->Write("abcdefghijklmnopqrst", 20, nullptr), S_OK);
    ASSERT_EQ(stream->SetSize(10), S_OK);
    EXPECT_EQ(stream->GetCapacity(), 0x4000u);
    XStreamStats stats{};
    ASSERT_EQ(stream->Stat(&stats), S_OK);
    EXPECT_EQ(stats.nSize, 10u);
    EXPECT_EQ(stats.pszName, nullptr);

    ASSERT_EQ(stream->Seek(0, kSeekSet, nullptr), S_OK);
    EXPECT_EQ(ReadRest(stream), "abcdefghij");

    // The bytes that were cut off must not come back with the next growth.
    ASSERT_EQ(stream->Seek(0, kSeekEnd, nullptr), S_OK);
    // Bytes 10 to 13 held klmn before the cut and must read as zeroes now.
    ASSERT_EQ(stream->SetSize(14), S_OK);
    ASSERT_EQ(stream->Seek(10, kSeekSet, nullptr), S_OK);
    EXPECT_EQ(ReadRest(stream), std::string(4, '\0'));
}

TEST(XMemoryStream, SetDataCopiesAndMapsTheBlock)
{
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    ASSERT_EQ(stream->Write("old", 3, nullptr), S_OK);
    ASSERT_EQ(stream->SetData("fresh", 5), S_OK);
    // No seek is needed here, since SetData puts the position back to the start.
    EXPECT_EQ(ReadRest(stream), "fresh") << "read from the start";

    XStreamMapping mapping{};
    ASSERT_EQ(stream->GetMapping(&mapping), S_OK);
    EXPECT_EQ(mapping.nCapacity, 0x4000u);
    // The length is given because the mapping covers the whole capacity, not just the five bytes
    // that were set.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(mapping.pData), 5), "fresh");

    ASSERT_EQ(stream->SetData(nullptr, 0), S_OK);
    ASSERT_EQ(stream->GetMapping(&mapping), S_OK);
    // Setting no data leaves the stream without a block, so the mapping is null and has no room.
    EXPECT_EQ(mapping.pData, nullptr);
    EXPECT_EQ(mapping.nCapacity, 0u);
}

TEST(XMemoryStream, ASingleAllocationGrownTwiceIsReportedButKeepsItsContent)
{
    QelAssertCapture capture;
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    stream->SetSingleAllocation(true);
    // The first allocation is allowed, and the four bytes written next fit into it.
    ASSERT_EQ(stream->SetSize(4), S_OK);
    ASSERT_EQ(stream->Write("keep", 4, nullptr), S_OK);
    EXPECT_EQ(capture.Count(), 0u);

    const std::string more(0x5000, 'm');
    // Starting at position 4, these bytes end at 0x5004, past the 0x4000 already there, so a
    // second allocation is needed.
    ASSERT_EQ(stream->Write(more.data(), 0x5000, nullptr), S_OK);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].condition, "!m_bSingleAllocation || m_pBuffer == 0");
    EXPECT_EQ(capture.Entries()[0].file, "XMemStorage");
    ASSERT_EQ(stream->Seek(0, kSeekSet, nullptr), S_OK);
    EXPECT_EQ(ReadRest(stream).substr(0, 6), "keepmm");
}

// Memory streams count kSeekEnd forwards from the end, static streams backwards.
TEST(MemoryStreams, SeekRangesAndOrigins)
{
    std::array<char, 10> block{};
    QelPtr<XStaticStream> fixed = XStaticStream::Create(block.data(), 10);
    QelPtr<XMemoryStream> growable = XMemoryStream::Create();
    ASSERT_EQ(growable->Write(block.data(), 10, nullptr), S_OK);

    // Each case starts at position 3 in a stream of 10 bytes. An offset of 4 from the end means 14
    // for the memory stream, which is out of range, and 6 for the static one; -4 swaps the two
    // results. Position 10, just behind the last byte, is still valid.
    struct Case
    {
        int32_t offset;
        uint32_t origin;
        HRESULT memoryResult;
        uint32_t memoryPosition;
        HRESULT staticResult;
        uint32_t staticPosition;
    } cases[] = {
        {10, kSeekSet, S_OK, 10, S_OK, 10},
        {11, kSeekSet, kStreamError_SeekOutOfRange, 3, kStreamError_SeekOutOfRange, 3},
        {-4, kSeekCurrent, kStreamError_SeekOutOfRange, 3, kStreamError_SeekOutOfRange, 3},
        {4, kSeekEnd, kStreamError_SeekOutOfRange, 3, S_OK, 6},
        {-4, kSeekEnd, S_OK, 6, kStreamError_SeekOutOfRange, 3},
        {0, 3, kStreamError_BadSeekOrigin, 3, kStreamError_BadSeekOrigin, 3},
    };
    for (const Case& c : cases) {
        for (IXStream* stream : {static_cast<IXStream*>(growable), static_cast<IXStream*>(fixed)}) {
            const bool isStatic = stream == static_cast<IXStream*>(fixed);
            ASSERT_EQ(stream->Seek(3, kSeekSet, nullptr), S_OK);
            uint32_t old = 99;
            EXPECT_EQ(stream->Seek(c.offset, c.origin, &old), isStatic ? c.staticResult : c.memoryResult)
                << c.offset << " from " << c.origin << (isStatic ? " static" : " memory");
            // The old position comes back even when the seek is refused.
            EXPECT_EQ(old, 3u);
            uint32_t now = 0;
            stream->Seek(0, kSeekCurrent, &now);
            EXPECT_EQ(now, isStatic ? c.staticPosition : c.memoryPosition);
        }
    }
}

TEST(XStaticStream, WritingPastTheEndIsReportedAndStopsAtTheBlock)
{
    QelAssertCapture capture;
    std::array<char, 8> memory;
    memory.fill('#');
    // The stream covers bytes 2 to 5 of the eight, so the # marks on both sides reveal a write
    // outside it.
    QelPtr<XStaticStream> stream = XStaticStream::Create(memory.data() + 2, 4);

    ASSERT_EQ(stream->Seek(2, kSeekSet, nullptr), S_OK);
    uint32_t written = 99;
    EXPECT_EQ(stream->Write("abcdef", 6, &written), E_FAIL);
    // From position 2 only two of the six bytes fit; they are written and counted although the
    // call fails.
    EXPECT_EQ(written, 2u);
    EXPECT_EQ(std::string(memory.data(), 8), "####ab##") << "nothing beyond the block";
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].condition, "Cannot resize static streams");
    EXPECT_EQ(capture.Entries()[0].file, "XMemStorage");

    // Resizing returns S_OK, yet it raises a second report and changes nothing.
    EXPECT_EQ(stream->SetSize(100), S_OK);
    XStreamStats stats{};
    ASSERT_EQ(stream->Stat(&stats), S_OK);
    EXPECT_EQ(stats.nSize, 4u) << "a static stream never changes its size";
    EXPECT_EQ(capture.Count(), 2u);

    ASSERT_EQ(stream->Seek(0, kSeekSet, nullptr), S_OK);
    EXPECT_EQ(ReadRest(stream), std::string("##ab"));
}

}  // namespace
