/*
 * Drives XFile against host files in a working folder and against memory storages, checking the
 * result codes of open, close, flush and forwarded calls. Each test opens by name through whatever
 * storage is the default, so a test that wants another backend calls SetDefaultStorage before it
 * opens. Buffered writes are made visible by reading the same file back from the host side.
 */
#include "XBase/QelAssertCapture.h"
#include "XBase/XFile.h"
#include "XBase/XFileSystemStorage.h"
#include "StorageTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace QelTest;

using XFileTest = WorkingFolderTest;

TEST_F(XFileTest, OpensThroughTheDefaultStorageAndClosesOnce)
{
    WriteHostFile("a.txt", "alpha");
    XFile file;
    EXPECT_FALSE(file.IsOpen());
    ASSERT_EQ(file.Open("a.txt", kStorageMode_Read), S_OK);
    EXPECT_EQ(ReadAll(&file), "alpha");
    XStreamStats stats{};
    ASSERT_EQ(file.Stat(&stats), S_OK);
    EXPECT_EQ(stats.nSize, 5u);

    // The first close gives up the stream, so the second finds nothing to close and fails.
    EXPECT_EQ(file.Close(), S_OK);
    EXPECT_EQ(file.Close(), E_FAIL);
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(XFileTest, AFailedOpenHasAlreadyClosedThePreviousFile)
{
    XFile file;
    ASSERT_EQ(file.Open("a.txt", kStorageMode_Write), S_OK);
    ASSERT_EQ(file.Write("buffered", 8, nullptr), S_OK);
    // An empty host file here proves that the later text can only have come from closing, not from
    // Write.
    ASSERT_EQ(ReadHostFile("a.txt"), "") << "still in the C library's buffer";

    EXPECT_EQ(file.Open("missing.txt", kStorageMode_Read), kStreamError_OpenFailed);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(ReadHostFile("a.txt"), "buffered") << "the first file was released, which closed it";
}

TEST_F(XFileTest, FlushReachesTheStreamsThatHaveOne)
{
    XFile file;
    EXPECT_EQ(file.Flush(), E_NOTIMPL) << "closed";

    ASSERT_EQ(file.Open("a.txt", kStorageMode_Write), S_OK);
    ASSERT_EQ(file.Write("abc", 3, nullptr), S_OK);
    EXPECT_EQ(file.Flush(), S_OK);
    EXPECT_EQ(ReadHostFile("a.txt"), "abc");

    // The file is still open on a.txt when the default changes; the next Open replaces that stream
    // with one from memory.
    QelPtr<MemoryStorage> memory(new MemoryStorage);
    SetDefaultStorage(memory);
    ASSERT_EQ(file.Open("m", kStorageMode_Write), S_OK);
    EXPECT_EQ(file.Flush(), E_NOTIMPL) << "a memory stream has no flush";
}

TEST_F(XFileTest, AnswersTheStreamInterfacesButNotTheExtendedOne)
{
    XFile* pFile = new XFile;
    // Keeps one reference throughout, so the Release in the loop cannot destroy the object between
    // cases.
    QelPtr<XFile> hold(pFile);
    struct Case
    {
        const GUID* iid;
        HRESULT hr;
    };
    const Case cases[] = {
        {&IID_IXStream, S_OK},
        {&IID_IXSequentialStream, S_OK},
        {&IID_IXUnknown, S_OK},
        {&IID_IXExtendedStream, E_NOINTERFACE},
    };
    for (const Case& c : cases) {
        IXUnknown* p = nullptr;
        EXPECT_EQ(pFile->QueryInterface(*c.iid, reinterpret_cast<void**>(&p)), c.hr);
        if (p) p->Release();
    }
}

TEST_F(XFileTest, AClosedFileReportsForwardedCalls)
{
    QelAssertCapture capture;
    XFile file;
    char buffer[4];
    // Starts non-zero so that the zero below proves Read wrote it despite failing.
    uint32_t n = 9;
    EXPECT_EQ(file.Read(buffer, 4, &n), E_FAIL);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(file.Seek(0, kSeekSet, nullptr), E_FAIL);
    EXPECT_EQ(capture.Count(), 2u);
    EXPECT_TRUE(capture.Saw("m_pStream"));
    EXPECT_EQ(capture.Entries()[0].file, "XFile");
}

TEST_F(XFileTest, SecondaryOpenLeavesTheFileAsItWas)
{
    QelPtr<MemoryStorage> memory(new MemoryStorage);
    SetDefaultStorage(memory);
    XFile file;
    EXPECT_EQ(file.OpenSecondary("s", kStorageMode_Read), S_OK);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(memory->opened, std::vector<std::string>{"secondary s"});
}

}  // namespace
