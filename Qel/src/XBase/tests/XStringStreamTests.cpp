/*
 * Checks a stream that reads and writes an XString through the IXStream interface. The fixture
 * ties one stream to one string, so tests can set the string directly and see the effect through
 * the stream, or the reverse. The position is state kept between calls, and many steps rely on
 * where the previous call left it. The last test uses a stream that has no string at all.
 */
#include "XBase/QelAssertCapture.h"
#include "XBase/QelPtr.h"
#include "XBase/XString.h"
#include "XBase/XStringStream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class XStringStreamTest : public ::testing::Test
{
protected:
    XString text;
    // Refers to text, which is declared first so that it is built before the stream and destroyed
    // after it.
    QelPtr<IXStream> stream{new XStringStream(&text)};

    std::string ReadAll(uint32_t nBytes)
    {
        std::string out(nBytes, '\0');
        uint32_t nRead = 0;
        // A short read still answers S_OK, so only nRead tells how much arrived; at the end it is
        // 0.
        EXPECT_EQ(stream->Read(out.data(), nBytes, &nRead), S_OK);
        out.resize(nRead);
        return out;
    }
};

TEST_F(XStringStreamTest, WriteCutsTheStringAtThePosition)
{
    uint32_t nWritten = 0;
    ASSERT_EQ(stream->Write("abc", 3, &nWritten), S_OK);
    EXPECT_EQ(nWritten, 3u);
    uint32_t nOld = 0;
    // The old position comes back through the last argument: 3, left by the write.
    ASSERT_EQ(stream->Seek(1, kSeekSet, &nOld), S_OK);
    EXPECT_EQ(nOld, 3u);
    // A write in the middle drops what followed: "Z" at position 1 replaces "bc", not just "b".
    ASSERT_EQ(stream->Write("Z", 1, nullptr), S_OK);
    EXPECT_STREQ(text.CStr(), "aZ");
}

TEST_F(XStringStreamTest, ReadStopsAtTheEnd)
{
    text = "abcd";
    ASSERT_EQ(stream->Seek(2, kSeekSet, nullptr), S_OK);
    EXPECT_EQ(ReadAll(10), "cd");
    EXPECT_EQ(ReadAll(10), "");
}

TEST_F(XStringStreamTest, SeekStaysWithinTheString)
{
    text = "abcd";
    struct Case
    {
        int32_t nOffset;
        uint32_t nMode;
        HRESULT hrExpected;
        uint32_t nPositionAfter;
    };
    // The cases run on one stream, so each starts from the position in the row above. From 4, -1
    // leads to 3; then +2 would be 5, past the end, and is refused with the position kept. The end
    // itself, 4, is allowed.
    const Case cases[] = {
        {5, kSeekSet, kStreamError_SeekOutOfRange, 0},
        {4, kSeekSet, S_OK, 4},
        {-1, kSeekCurrent, S_OK, 3},
        {2, kSeekCurrent, kStreamError_SeekOutOfRange, 3},
        {-4, kSeekEnd, S_OK, 0},
        {-1, kSeekSet, kStreamError_SeekOutOfRange, 0},
        {1, kSeekEnd, kStreamError_SeekOutOfRange, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stream->Seek(c.nOffset, c.nMode, nullptr), c.hrExpected) << c.nOffset << " from " << c.nMode;
        uint32_t nPosition = 99;
        // Moving by zero reads the position through the old-position argument. The preset 99 would
        // show that nothing was written.
        stream->Seek(0, kSeekCurrent, &nPosition);
        EXPECT_EQ(nPosition, c.nPositionAfter) << c.nOffset << " from " << c.nMode;
    }

    QelAssertCapture capture;
    EXPECT_EQ(stream->Seek(1, 7, nullptr), kStreamError_BadSeekOrigin);
    const auto reports = capture.Entries();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].condition, "Internal error");
    EXPECT_EQ(reports[0].file, "XStringStream");
}

TEST_F(XStringStreamTest, SetSizeOnlyShortensAndPullsThePositionBack)
{
    text = "abcd";
    // Asking for more than the length succeeds but adds nothing.
    ASSERT_EQ(stream->SetSize(10), S_OK);
    EXPECT_STREQ(text.CStr(), "abcd");
    ASSERT_EQ(stream->Seek(4, kSeekSet, nullptr), S_OK);
    // The position was 4 and must come back to 2, or the write below would start beyond the text.
    ASSERT_EQ(stream->SetSize(2), S_OK);
    EXPECT_STREQ(text.CStr(), "ab");
    // Nothing is left to read after the cut end, and a write continues the shortened string.
    EXPECT_EQ(ReadAll(10), "");
    ASSERT_EQ(stream->Write("X", 1, nullptr), S_OK);
    EXPECT_STREQ(text.CStr(), "abX");

    XStreamStats stats{};
    ASSERT_EQ(stream->Stat(&stats), S_OK);
    EXPECT_EQ(stats.nSize, 3u);
    EXPECT_STREQ(stats.pszName, "XStringStream");
}

TEST(XStringStreamWithoutTarget, ReportsAndRefusesEveryOperation)
{
    QelPtr<IXStream> stream(new XStringStream());
    QelAssertCapture capture;
    char c = 0;
    EXPECT_EQ(stream->Read(&c, 1, nullptr), E_POINTER);
    EXPECT_EQ(stream->Write("a", 1, nullptr), E_POINTER);
    EXPECT_EQ(stream->Seek(0, kSeekSet, nullptr), E_POINTER);
    EXPECT_EQ(stream->SetSize(0), E_POINTER);
    const auto reports = capture.Entries();
    // One report for each of the four calls, so every operation checks the target itself.
    ASSERT_EQ(reports.size(), 4u);
    for (const auto& report : reports) {
        EXPECT_EQ(report.condition,
                  "((m_pTargetString) != 0) && QelIsValidAddress((m_pTargetString), sizeof(XString), false)");
        EXPECT_EQ(report.file, "XStringStream");
    }
}

}  // namespace
