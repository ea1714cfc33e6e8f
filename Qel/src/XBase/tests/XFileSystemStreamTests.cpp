/*
 * Opens real files in a working folder through a file-system storage and checks the streams it
 * hands out. The storage turns the mode bits into host access and looks for a name ignoring case
 * when it is not found as written. A stream keeps its own position in step with the C file handle
 * through reads, writes and seeks, and releasing it closes a file it opened, which is why tests
 * drop the stream before they read the file back. Refusals come back as error codes, and some
 * raise an assertion too. The last tests cover sub-folders as storages and the shared default
 * storage.
 */
#include "XBase/EntropyPool.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XFileSystemStream.h"
#include "StorageTestSupport.h"
#include "port/win32/HostFiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace {

using namespace QelTest;

class XFileSystemStreamTest : public WorkingFolderTest
{
protected:
    HRESULT Open(const char* name, uint32_t mode, QelPtr<IXStream>& stream)
    {
        IXStream* p = reinterpret_cast<IXStream*>(uintptr_t{1});  // must come back null on failure
        const HRESULT hr = host->OpenStream(name, mode, &p);
        // OpenStream returns a reference that belongs to the caller, so Attach takes it over
        // without adding another.
        stream.Attach(p);
        return hr;
    }

    // Made without a root, so names are resolved against the working folder.
    QelPtr<XFileSystemStorage> host = new XFileSystemStorage;
};

TEST_F(XFileSystemStreamTest, ModesChooseTheAccessAndRefuseWhatHasNone)
{
    struct Case
    {
        const char* before;  // null: no file
        uint32_t mode;
        HRESULT hr;
        const char* after;   // the file after writing "XY"; null: read it instead
    };
    // Write alone empties the file, while Read with Write needs an existing file and overwrites in
    // place: "old" becomes "XYd". Append wins over Write, giving "oldXY". Read with Append is
    // invalid, and so is a mode with no access bit, such as Quiet alone.
    const Case cases[] = {
        {nullptr, kStorageMode_Read, kStreamError_OpenFailed, nullptr},
        {"old", kStorageMode_Read, S_OK, nullptr},
        {"old", kStorageMode_Read | kStorageMode_Quiet, S_OK, nullptr},
        {nullptr, kStorageMode_Write, S_OK, "XY"},
        {"old", kStorageMode_Write, S_OK, "XY"},
        {"old", kStorageMode_Write | kStorageMode_Flag4, S_OK, "XY"},
        {"old", kStorageMode_Append, S_OK, "oldXY"},
        {"old", kStorageMode_Append | kStorageMode_Write, S_OK, "oldXY"},
        {nullptr, kStorageMode_Append, S_OK, "XY"},
        {"old", kStorageMode_Read | kStorageMode_Write, S_OK, "XYd"},
        {nullptr, kStorageMode_Read | kStorageMode_Write, kStreamError_OpenFailed, nullptr},
        {"old", kStorageMode_Read | kStorageMode_Append, E_INVALIDARG, nullptr},
        {"old", 0, E_INVALIDARG, nullptr},
        {"old", kStorageMode_Quiet, E_INVALIDARG, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.before ? " on a file" : " on nothing"));
        std::filesystem::remove("f.bin");
        if (c.before) WriteHostFile("f.bin", c.before);

        QelPtr<IXStream> stream;
        // Joins the pool's write position and its loose bits into one number, so a change in
        // either shows.
        const uint32_t entropyBefore = EntropyPool::GetWritePosition() * 8 + EntropyPool::GetBitCount();
        ASSERT_EQ(Open("f.bin", c.mode, stream), c.hr);
        EXPECT_NE(EntropyPool::GetWritePosition() * 8 + EntropyPool::GetBitCount(), entropyBefore)
            << "every open feeds the entropy pool, refused ones too";
        EXPECT_EQ(stream == nullptr, XFAILED(c.hr));
        if (!stream) {
            // A refused open neither creates the file nor removes it.
            EXPECT_EQ(std::filesystem::exists("f.bin"), c.before != nullptr);
            continue;
        }
        if (c.after) {
            uint32_t n = 0;
            EXPECT_EQ(stream->Write("XY", 2, &n), S_OK);
            EXPECT_EQ(n, 2u);
            // Releasing the stream closes the file, so bytes still buffered are on disk before it
            // is read back.
            stream = nullptr;
            EXPECT_EQ(ReadHostFile("f.bin"), c.after);
        } else {
            EXPECT_EQ(ReadAll(stream), c.before);
        }
    }
}

TEST_F(XFileSystemStreamTest, SwitchingBetweenWritingAndReadingKeepsThePosition)
{
    WriteHostFile("f.bin", "0123456789");
    QelPtr<IXStream> stream;
    ASSERT_EQ(Open("f.bin", kStorageMode_Read | kStorageMode_Write, stream), S_OK);

    char buffer[3] = {};
    uint32_t n = 0;
    EXPECT_EQ(stream->Read(buffer, 2, &n), S_OK);
    EXPECT_EQ(std::string(buffer, n), "01");
    // A C file handle open for both directions needs a positioning call between a read and a
    // write. The test makes none, so the stream has to. The write covers bytes 2 and 3, the next
    // read takes 4 and 5, and the position ends at 6.
    EXPECT_EQ(stream->Write("ab", 2, &n), S_OK);
    EXPECT_EQ(stream->Read(buffer, 2, &n), S_OK);
    EXPECT_EQ(std::string(buffer, n), "45") << "the read starts where the write ended";
    uint32_t position = 0;
    EXPECT_EQ(stream->Seek(0, kSeekCurrent, &position), S_OK);
    EXPECT_EQ(position, 6u);
    stream = nullptr;
    EXPECT_EQ(ReadHostFile("f.bin"), "01ab456789");
}

TEST_F(XFileSystemStreamTest, ReadsStopAtTheEndWithoutFailing)
{
    WriteHostFile("f.bin", std::string(100, 'x'));
    QelPtr<IXStream> stream;
    ASSERT_EQ(Open("f.bin", kStorageMode_Read, stream), S_OK);
    char buffer[100];
    uint32_t n = 0;

    // 10 of the 100 bytes remain, so a read of 100 succeeds with a count of 10 and the next one
    // succeeds with 0. Callers see the end in the count, not in the result.
    ASSERT_EQ(stream->Seek(90, kSeekSet, nullptr), S_OK);
    EXPECT_EQ(stream->Read(buffer, 100, &n), S_OK);
    EXPECT_EQ(n, 10u);
    EXPECT_EQ(stream->Read(buffer, 100, &n), S_OK);
    EXPECT_EQ(n, 0u);

    // Beyond the end there is nothing left to read, not four billion bytes.
    ASSERT_EQ(stream->Seek(150, kSeekSet, nullptr), S_OK);
    // Set to 7 so that the 0 proves that Read stored a count. Taking 150 from 100 in unsigned
    // 32-bit arithmetic would give 4294967246 bytes left.
    n = 7;
    EXPECT_EQ(stream->Read(buffer, 100, &n), S_OK);
    EXPECT_EQ(n, 0u);
}

TEST_F(XFileSystemStreamTest, ShortTransfersAreFailures)
{
    WriteHostFile("f.bin", "abc");
    char buffer[3];
    uint32_t n = 9;
    {
        QelPtr<IXStream> writer;
        ASSERT_EQ(Open("w.bin", kStorageMode_Write, writer), S_OK);
        ASSERT_EQ(writer->Write("abc", 3, nullptr), S_OK);
        // Going back to the start matters: at position 3 nothing would be left to read, and the
        // call would count as a normal end of file. From 0 three bytes are due, so the missing
        // read access shows as a failure.
        ASSERT_EQ(writer->Seek(0, kSeekSet, nullptr), S_OK);
        EXPECT_EQ(writer->Read(buffer, 3, &n), kStreamError_ReadFailed);
        EXPECT_EQ(n, 0u);
    }
    QelPtr<IXStream> reader;
    ASSERT_EQ(Open("f.bin", kStorageMode_Read, reader), S_OK);
    n = 9;
    EXPECT_EQ(reader->Write("xyz", 3, &n), E_FAIL) << "a short write is a failure";
    // The count is stored on failure too, replacing the 9.
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(ReadAll(reader), "abc");
}

TEST_F(XFileSystemStreamTest, StatGivesSizeAndNameAndKeepsThePosition)
{
    WriteHostFile("f.bin", "0123456789");
    QelPtr<IXStream> stream;
    ASSERT_EQ(Open("f.bin", kStorageMode_Read | kStorageMode_Write, stream), S_OK);
    ASSERT_EQ(stream->Seek(4, kSeekSet, nullptr), S_OK);
    // Twelve bytes from position 4 end at 16, past the original 10. Stat has to report the grown
    // size while the stream is still open, and finding it must not move the position.
    ASSERT_EQ(stream->Write("abcdefghijkl", 12, nullptr), S_OK);

    XStreamStats stats{};
    ASSERT_EQ(stream->Stat(&stats), S_OK);
    EXPECT_EQ(stats.nSize, 16u);
    EXPECT_STREQ(stats.pszName, "f.bin");
    EXPECT_EQ(stats.nKind, 2u);
    uint32_t position = 0;
    stream->Seek(0, kSeekCurrent, &position);
    EXPECT_EQ(position, 16u);
}

TEST_F(XFileSystemStreamTest, SeekStoresTheOldPositionAndChecksTheOrigin)
{
    WriteHostFile("f.bin", "0123456789");
    QelPtr<IXStream> stream;
    ASSERT_EQ(Open("f.bin", kStorageMode_Read, stream), S_OK);
    ASSERT_EQ(stream->Seek(4, kSeekSet, nullptr), S_OK);

    struct Case
    {
        int32_t offset;
        uint32_t origin;
        HRESULT hr;
        uint32_t after;
    };
    // From position 4 the moves lead to 10, then 10 - 3 = 7, then 10 - 2 = 8 counted from the end.
    // The three refused seeks leave 8 as it is, whether the origin is unknown or the target would
    // be negative.
    const Case cases[] = {
        {10, kSeekSet, S_OK, 10},
        {-3, kSeekCurrent, S_OK, 7},
        {-2, kSeekEnd, S_OK, 8},
        {5, 3, kStreamError_BadSeekOrigin, 8},
        {-1, kSeekSet, kStreamError_SeekOutOfRange, 8},
        {-20, kSeekCurrent, kStreamError_SeekOutOfRange, 8},
        {4, kSeekSet, S_OK, 4},
    };
    // The position left by the seek before the table.
    uint32_t expectedOld = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << " from " << c.origin);
        uint32_t old = 0xDEAD;
        EXPECT_EQ(stream->Seek(c.offset, c.origin, &old), c.hr);
        // The old position is stored even when the seek is refused.
        EXPECT_EQ(old, expectedOld);
        uint32_t now = 0;
        // A move of 0 from the current place is the way to ask for the position.
        stream->Seek(0, kSeekCurrent, &now);
        EXPECT_EQ(now, c.after);
        char next = 0;
        // At 10 the file has ended and there is no digit to compare.
        if (now < 10) {
            stream->Read(&next, 1, nullptr);
            EXPECT_EQ(next, static_cast<char>('0' + now)) << "the handle agrees with the position";
            // Undoes the one-byte advance of the check, so the next case starts where the table
            // expects.
            stream->Seek(static_cast<int32_t>(now), kSeekSet, nullptr);
        }
        expectedOld = c.after;
    }
}

// A handle whose seeks are counted: the C library calls the cookie's seek for every seek and
// position query on the handle.
struct CountingCookie
{
    int seeks = 0;
    int closes = 0;
    off64_t position = 0;

    // Returning 0 tells the C library that the file has ended.
    static ssize_t Read(void*, char*, size_t) { return 0; }
    static ssize_t Write(void*, const char*, size_t n) { return static_cast<ssize_t>(n); }
    // Takes the offset as absolute whatever the origin; the test needs only the number of calls
    // and a result of success.
    static int Seek(void* self, off64_t* offset, int)
    {
        auto* cookie = static_cast<CountingCookie*>(self);
        ++cookie->seeks;
        cookie->position = *offset;
        return 0;
    }
    static int Close(void* self)
    {
        ++static_cast<CountingCookie*>(self)->closes;
        return 0;
    }
};

TEST_F(XFileSystemStreamTest, AskingForThePositionLeavesTheHandleAloneAndABorrowedHandleOpen)
{
    CountingCookie cookie;
    FILE* pFile = fopencookie(&cookie, "r+", {&CountingCookie::Read, &CountingCookie::Write, &CountingCookie::Seek,
                                              &CountingCookie::Close});
    ASSERT_NE(pFile, nullptr);
    {
        QelPtr<XFileSystemStream> stream(new XFileSystemStream(pFile));
        // Seeks made while the stream was being constructed are not part of the check.
        cookie.seeks = 0;
        uint32_t old = 0xDEAD;
        // The stream already stands at 0, so neither this call nor the position query needs the
        // handle.
        EXPECT_EQ(stream->Seek(0, kSeekSet, &old), S_OK);
        EXPECT_EQ(stream->Seek(0, kSeekCurrent, &old), S_OK);
        EXPECT_EQ(old, 0u);
        EXPECT_EQ(cookie.seeks, 0);

        EXPECT_EQ(stream->Seek(5, kSeekSet, &old), S_OK);
        EXPECT_GT(cookie.seeks, 0) << "a real move reaches the handle";
        cookie.seeks = 0;
        // The target equals the current position, so the stream answers from its own record
        // without a seek.
        EXPECT_EQ(stream->Seek(5, kSeekSet, &old), S_OK);
        EXPECT_EQ(old, 5u);
        EXPECT_EQ(cookie.seeks, 0);
    }
    EXPECT_EQ(cookie.closes, 0) << "the handle is its owner's to close";
    std::fclose(pFile);
    EXPECT_EQ(cookie.closes, 1);
}

TEST_F(XFileSystemStreamTest, FilesOfTwoGigabytesAreRefused)
{
    // Sparse files: no disc space is taken.
    WriteHostFile("big.bin", "");
    // 2^31 is 2147483648, one byte more than INT32_MAX, which is the largest length that still
    // opens.
    std::filesystem::resize_file("big.bin", uintmax_t{1} << 31);
    WriteHostFile("edge.bin", "");
    std::filesystem::resize_file("edge.bin", INT32_MAX);
    QelAssertCapture capture;

    QelPtr<IXStream> stream;
    EXPECT_EQ(Open("big.bin", kStorageMode_Read, stream), kStreamError_OpenFailed);
    EXPECT_TRUE(stream == nullptr);
    EXPECT_TRUE(capture.Saw("nLength >= 0 && nLength <= INT32_MAX"));

    capture.Clear();
    // Appending starts at the end, position 2147483647, so a single byte more crosses the limit.
    // The sum in the assertion is made in 64 bits because it would overflow a signed 32-bit
    // number.
    ASSERT_EQ(Open("edge.bin", kStorageMode_Append, stream), S_OK);
    uint32_t n = 9;
    EXPECT_EQ(stream->Write("x", 1, &n), E_FAIL) << "the write would make the file 2 GB";
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(capture.Saw("int64_t{m_nPosition} + nBytes <= INT32_MAX"));
    stream = nullptr;
    EXPECT_EQ(std::filesystem::file_size("edge.bin"), uintmax_t{INT32_MAX});
}

TEST_F(XFileSystemStreamTest, NamesNotFoundAsWrittenAreFoundIgnoringCase)
{
    WriteHostFile("DataPC/FrontEnd.gui", "gui");

    QelPtr<IXStream> stream;
    ASSERT_EQ(Open("datapc/FRONTEND.gui", kStorageMode_Read, stream), S_OK);
    EXPECT_EQ(ReadAll(stream), "gui");
    XStreamStats stats{};
    stream->Stat(&stats);
    EXPECT_STREQ(stats.pszName, "datapc/FRONTEND.gui") << "the stream keeps the name it was given";

    // Opening for writing also looks for the name ignoring case, so this empties the existing file
    // instead of making a second one beside it.
    ASSERT_EQ(Open("DATAPC/frontend.GUI", kStorageMode_Write, stream), S_OK);
    ASSERT_EQ(Open("DATAPC/New.bin", kStorageMode_Write, stream), S_OK);
    stream = nullptr;
    EXPECT_EQ(ReadHostFile("DataPC/FrontEnd.gui"), "") << "the existing file was rewritten";
    EXPECT_TRUE(std::filesystem::exists("DataPC/New.bin")) << "a new file goes into the folder found";
    // A single entry in the working folder shows that no second folder spelled "DATAPC" was made.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);
}

TEST_F(XFileSystemStreamTest, OnlyRegularFilesOpenAndNoOpenWaits)
{
    std::filesystem::create_directory("folder");
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);  // no writer: an open that waited would never return
    QelAssertCapture capture;
    for (const char* name : {"folder", "pipe", "/dev/null"}) {
        QelPtr<IXStream> stream;
        EXPECT_EQ(Open(name, kStorageMode_Read, stream), E_FAIL) << name;
        EXPECT_TRUE(stream == nullptr);
    }
    // Each of the three refusals raised one assertion.
    EXPECT_EQ(capture.Count(), 3u);
    EXPECT_TRUE(capture.Saw("eResult != port::HostOpen::kNotAFile && \"only a regular file opens as a stream\""));

    // Writes are refused by the host itself: a folder cannot be opened for writing, nor a FIFO
    // that nobody reads.
    for (const char* name : {"folder", "pipe"}) {
        QelPtr<IXStream> stream;
        // Only the sign is checked: a negative HRESULT is a failure, whichever code it is.
        EXPECT_LT(Open(name, kStorageMode_Write, stream), 0) << name;
    }
    // The refused write did not replace the FIFO with a regular file.
    EXPECT_TRUE(std::filesystem::is_fifo("pipe"));
}

TEST_F(XFileSystemStreamTest, HostNamesLongerThanTheHostAllowsFailWithoutALookup)
{
    std::filesystem::create_directory("a");
    // PATH_MAX includes the terminating null, so a name of that many characters is already one too
    // long.
    for (size_t n : {size_t{PATH_MAX}, size_t{1} << 20}) {
        std::string name = "a/";
        while (name.size() < n) name += "b/";
        QelPtr<IXStream> stream;
        EXPECT_EQ(Open(name.c_str(), kStorageMode_Write, stream), kStreamError_OpenFailed) << n;
        // The folder "a" exists, so a search would have a place to begin. The overlong name comes
        // back just as it was given.
        EXPECT_EQ(port::FindHostPath(name.c_str()), name);
    }
}

TEST_F(XFileSystemStreamTest, SubStoragesStandForExistingFolders)
{
    std::filesystem::create_directories("Sub/Deeper");
    struct Case
    {
        const char* root;
        const char* name;
        HRESULT hr;
        const char* newRoot;
    };
    // The new root takes the spelling found on disk, so "sub" gives "Sub/". It ends in exactly one
    // slash whether or not the name had one, and it is added to the parent's root.
    const Case cases[] = {
        {"", "Sub", S_OK, "Sub/"},
        {"", "Sub/", S_OK, "Sub/"},
        {"", "sub", S_OK, "Sub/"},
        {"Sub/", "Deeper", S_OK, "Sub/Deeper/"},
        {"", "Missing", E_FAIL, nullptr},
    };
    for (const Case& c : cases) {
        QelPtr<XFileSystemStorage> parent(new XFileSystemStorage(c.root));
        IXStorage* pSub = reinterpret_cast<IXStorage*>(uintptr_t{1});
        EXPECT_EQ(parent->OpenStorage(c.name, kStorageMode_Read, &pSub), c.hr) << c.name;
        QelPtr<IXStorage> sub;
        sub.Attach(pSub);
        if (!c.newRoot) {
            EXPECT_TRUE(sub == nullptr);
            continue;
        }
        // The cast relies on a file-system storage opening its sub-storages as its own class;
        // "sub" keeps the object alive meanwhile.
        EXPECT_STREQ(static_cast<XFileSystemStorage*>(pSub)->GetRoot().CStr(), c.newRoot) << c.name;
    }
}

TEST_F(XFileSystemStreamTest, DefaultStorageIsMadeOnceUntilReplaced)
{
    IXStorage* pFirst = GetDefaultFileSystemStorage();
    EXPECT_EQ(GetDefaultFileSystemStorage(), pFirst);
    // The storage made on demand is the single instance of the default class, not a plain
    // file-system storage.
    EXPECT_EQ(pFirst, static_cast<IXStorage*>(XDefaultFileSystemStorage::GetInstance()));

    // From here on the getter answers the storage it was given instead of the one it made.
    SetDefaultStorage(host);
    EXPECT_EQ(GetDefaultFileSystemStorage(), static_cast<IXStorage*>(host));
}

}  // namespace
