/*
 * Checks output streams that keep no data of their own: one measures what is written, one discards
 * it, and one passes it on to a list of other streams. The tests write a few bytes and then look
 * at the result codes, the out values and the reported size. Memory streams stand behind the
 * fan-out so that the bytes it passes on can be seen.
 */
#include "XBase/XFakeStream.h"
#include "XBase/XMultiStream.h"
#include "XBase/XNullStream.h"
#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using QelTest::MemoryStream;

// Fails every write, counting the attempts.
class FailingStream : public MemoryStream
{
public:
    // Leaves the out value alone and stores nothing, so Bytes would stay empty.
    HRESULT Write(const void*, uint32_t, uint32_t*) override
    {
        ++attempts;
        return E_FAIL;
    }
    int attempts = 0;
};

TEST(XFakeStream, MeasuresWithoutStoring)
{
    QelPtr<XFakeStream> fake(new XFakeStream);
    ASSERT_EQ(fake->Write("12345", 5, nullptr), S_OK);
    // Writing one byte at 2 moves the position to 3, but the size stays 5 because the write ends
    // inside what was already measured.
    ASSERT_EQ(fake->Seek(2, kSeekSet, nullptr), S_OK);
    uint32_t written = 0;
    ASSERT_EQ(fake->Write("x", 1, &written), S_OK);
    EXPECT_EQ(written, 1u);

    uint32_t position = 0;
    fake->Seek(0, kSeekCurrent, &position);
    EXPECT_EQ(position, 3u);
    XStreamStats stats{};
    ASSERT_EQ(fake->Stat(&stats), S_OK);
    EXPECT_EQ(stats.nSize, 5u);
    EXPECT_STREQ(stats.pszName, "fake");

    // Not 0 to begin with, so the check shows that the refused read still clears it.
    uint32_t read = 7;
    char c;
    EXPECT_EQ(fake->Read(&c, 1, &read), E_NOTIMPL);
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(fake->Seek(0, 3, nullptr), kStreamError_BadSeekOrigin);
}

TEST(NullStreams, DiscardEverything)
{
    QelPtr<XNullStream> null(new XNullStream);
    uint32_t written = 0;
    EXPECT_EQ(null->Write("abc", 3, &written), S_OK);
    EXPECT_EQ(written, 3u);
    XStreamStats stats{};
    ASSERT_EQ(null->Stat(&stats), S_OK);
    EXPECT_EQ(stats.nSize, 0u);
    EXPECT_STREQ(stats.pszName, "null");

    StaticNullStream& shared = StaticNullStream::Get();
    EXPECT_EQ(&shared, &StaticNullStream::Get());
    // The shared instance is not counted: both calls answer 1.
    EXPECT_EQ(shared.AddRef(), 1u);
    EXPECT_EQ(shared.Release(), 1u);
    written = 7;
    EXPECT_EQ(shared.Write("abc", 3, &written), S_OK);
    EXPECT_EQ(written, 7u) << "the static sink touches no out value";
    EXPECT_TRUE(StaticNullStream::c_class.IsKindOf(&XNullStream::c_class));
    EXPECT_EQ(StaticNullStream::c_class.GetGuid(), nullptr);
}

TEST(XMultiStream, WritesToEachStreamUntilOneFails)
{
    QelPtr<XMultiStream> fanOut(new XMultiStream);
    QelPtr<MemoryStream> first(new MemoryStream);
    QelPtr<MemoryStream> second(new MemoryStream);
    EXPECT_EQ(fanOut->AddStream(first), S_OK);
    EXPECT_EQ(fanOut->AddStream(second), S_OK);
    EXPECT_EQ(fanOut->AddStream(nullptr), E_FAIL);
    // A stream that held itself would call its own Write without end.
    EXPECT_EQ(fanOut->AddStream(fanOut), E_FAIL);
    ASSERT_EQ(fanOut->Write("ab", 2, nullptr), S_OK);
    EXPECT_EQ(first->Bytes(), "ab");
    EXPECT_EQ(second->Bytes(), "ab");

    EXPECT_EQ(fanOut->RemoveStream(first), S_OK);
    EXPECT_EQ(fanOut->RemoveStream(first), E_FAIL);
    QelPtr<FailingStream> refusing(new FailingStream);
    // Empties the list so that the refusing stream comes first; writes follow the order of adding.
    fanOut->RemoveAll();
    ASSERT_EQ(fanOut->AddStream(refusing), S_OK);
    ASSERT_EQ(fanOut->AddStream(second), S_OK);
    EXPECT_EQ(fanOut->Write("cd", 2, nullptr), E_FAIL);
    EXPECT_EQ(refusing->attempts, 1);
    EXPECT_EQ(second->Bytes(), "ab") << "the stream behind the failure got nothing";
    EXPECT_EQ(fanOut->Read(nullptr, 0, nullptr), E_NOTIMPL);
}

}  // namespace
