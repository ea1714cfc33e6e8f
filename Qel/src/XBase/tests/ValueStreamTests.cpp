/*
 * Checks the value streams' byte order mark, their swapping of values and their failure results,
 * first on memory streams and then on a real file. StreamWriter puts a two-byte mark in front when
 * it attaches, and StreamReader reads it when it attaches to decide whether to swap, so values can
 * only follow a successful Attach or Open.
 */
#include "XBase/QelAssertCapture.h"
#include "XBase/StreamReader.h"
#include "XBase/StreamWriter.h"
#include "XBase/XMemStorage.h"
#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace QelTest;

// Takes at most `room` bytes, then writes short.
class FullDisc : public MemoryStream
{
public:
    // The room is used up across writes, and the mark counts against it.
    explicit FullDisc(uint32_t room) : m_room(room) {}
    HRESULT Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten) override
    {
        // The clamped count reaches the caller through pnWritten, so the shortfall shows there and
        // not as an error from this class.
        const uint32_t n = std::min(nBytes, m_room);
        m_room -= n;
        return MemoryStream::Write(pSource, n, pnWritten);
    }

private:
    uint32_t m_room;
};

// FF 00 marks unswapped data and 00 FF swapped data. 0x11223344 is then stored as 44 33 22 11 or
// as 11 22 33 44.
TEST(ValueStreams, TheMarkTellsTheReaderWhetherToSwap)
{
    struct Case
    {
        bool swap;
        std::string bytes;
    } cases[] = {
        {false, std::string("\xFF\x00\x44\x33\x22\x11\x34\x12", 8)},
        {true, std::string("\x00\xFF\x11\x22\x33\x44\x12\x34", 8)},
    };
    for (const Case& c : cases) {
        QelPtr<MemoryStream> stream(new MemoryStream);
        StreamWriter writer;
        ASSERT_EQ(writer.Attach(stream, c.swap), S_OK);
        ASSERT_EQ(writer.WriteValue(uint32_t{0x11223344}), S_OK);
        ASSERT_EQ(writer.WriteValue(uint16_t{0x1234}), S_OK);
        EXPECT_EQ(stream->Bytes(), c.bytes) << c.swap;

        QelPtr<MemoryStream> input(new MemoryStream(c.bytes));
        StreamReader reader;
        ASSERT_EQ(reader.Attach(input), S_OK);
        EXPECT_EQ(reader.IsSwapping(), c.swap);
        uint32_t word = 0;
        uint16_t half = 0;
        ASSERT_EQ(reader.ReadValue(word), S_OK);
        ASSERT_EQ(reader.ReadValue(half), S_OK);
        EXPECT_EQ(word, 0x11223344u);
        EXPECT_EQ(half, 0x1234u);
        // The 8 bytes are gone after the mark (2), the word (4) and the half (2).
        EXPECT_EQ(reader.ReadValue(half), E_FAIL) << "nothing left";
    }
}

TEST(ValueStreams, AnUnknownOrMissingMarkKeepsTheOldByteOrder)
{
    StreamReader reader;
    // Turns swapping on first, so a failed Attach that reset the flag would be noticed.
    QelPtr<MemoryStream> swapped(new MemoryStream(std::string("\x00\xFF", 2)));
    ASSERT_EQ(reader.Attach(swapped), S_OK);
    for (const std::string& bytes : {std::string("\x12\x34\x00\x00", 4), std::string("\xFF")}) {
        QelPtr<MemoryStream> stream(new MemoryStream(bytes));
        EXPECT_EQ(reader.Attach(stream), E_FAIL);
        EXPECT_TRUE(reader.IsSwapping());
        // The new stream stays attached even though its mark was refused.
        EXPECT_EQ(reader.GetStream(), static_cast<IXStream*>(stream));
    }
}

TEST(ValueStreams, AShortWriteIsAFailure)
{
    // The mark takes 2 of the 4 bytes, so the uint32_t is cut to 2 and fails; the uint8_t then
    // finds no room at all.
    QelPtr<FullDisc> disc(new FullDisc(4));
    StreamWriter writer;
    ASSERT_EQ(writer.Attach(disc, false), S_OK);
    EXPECT_EQ(writer.WriteValue(uint32_t{7}), E_FAIL);
    EXPECT_EQ(writer.WriteValue(uint8_t{7}), E_FAIL);
}

TEST(ValueStreams, OddSizesAreReportedAndStillTransferred)
{
    QelAssertCapture capture;
    QelPtr<MemoryStream> stream(new MemoryStream);
    StreamWriter writer;
    ASSERT_EQ(writer.Attach(stream, true), S_OK);
    ASSERT_EQ(writer.WriteValue(3, "abc"), S_OK);
    ASSERT_EQ(writer.WriteValue(12, "0123456789AB"), S_OK);
    // Swapping reverses the whole value whatever its size: "abc" becomes "cba". substr(2) steps
    // over the mark.
    EXPECT_EQ(stream->Bytes().substr(2), "cbaBA9876543210");

    StreamReader reader;
    QelPtr<MemoryStream> input(new MemoryStream(stream->Bytes()));
    ASSERT_EQ(reader.Attach(input), S_OK);
    char value[12];
    ASSERT_EQ(reader.ReadValue(3, value), S_OK);
    EXPECT_EQ(std::string(value, 3), "abc");
    ASSERT_EQ(reader.ReadValue(12, value), S_OK);
    EXPECT_EQ(std::string(value, 12), "0123456789AB");

    // One report for each of the two odd writes and two odd reads, in that order, so entry 0 is
    // the writer's and entry 2 the reader's.
    ASSERT_EQ(capture.Count(), 4u);
    EXPECT_EQ(capture.Entries()[0].condition, "(nSize == 1) || (nSize == 2) || (nSize == 4) || (nSize == 8)");
    EXPECT_EQ(capture.Entries()[0].file, "StreamWriter");
    EXPECT_EQ(capture.Entries()[2].file, "StreamReader");
}

using ValueFileTest = WorkingFolderTest;

TEST_F(ValueFileTest, OpensNamesThroughTheDefaultStorage)
{
    {
        // The writer lives in its own block so that it is gone before the file is read back.
        StreamWriter writer;
        ASSERT_EQ(writer.Open("values.bin", true), S_OK);
        ASSERT_EQ(writer.WriteValue(int64_t{-2}), S_OK);
    }
    // The mark 00 FF, then -2 with its highest byte first: seven FF and one FE.
    EXPECT_EQ(ReadHostFile("values.bin"), std::string("\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFE", 10));
    StreamReader reader;
    ASSERT_EQ(reader.Open("values.bin"), S_OK);
    int64_t value = 0;
    ASSERT_EQ(reader.ReadValue(value), S_OK);
    EXPECT_EQ(value, -2);
    EXPECT_EQ(reader.Open("missing.bin"), kStreamError_OpenFailed);
}

}  // namespace
