/*
 * Writes archives to a temporary folder with the zip maker and checks both the exact bytes and
 * what the archive reader finds in them. CreateMaker gives the storage, StartEntry opens an entry
 * for writing, and FileBytes loads the finished file for OpenBytes. A maker has one open entry at
 * a time, which its streams share, so the order of opening and writing decides where data ends up.
 * The file is complete once the maker is closed or released, so the tests end the maker's scope
 * before they read it.
 */
#include "ZipTestSupport.h"

#include "zip/XZipMaker.h"

#include "XBase/XFileSystemStorage.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class ZipMakerTest : public ZipTest::ZipTestBase
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side out of one another's folder.
        m_folder = std::filesystem::temp_directory_path() / ("zip-maker-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder);
        m_path = (m_folder / "made.zip").string();
    }

    void TearDown() override
    {
        std::filesystem::remove_all(m_folder);
        // The default storage is shared by the whole process, so it is cleared here rather than
        // left for the next test.
        SetDefaultStorage(nullptr);
        ZipTestBase::TearDown();
    }

    QelPtr<IXStorage> CreateMaker(const std::string& path, HRESULT* pResult = nullptr)
    {
        // Attach takes over whatever the call leaves here, so a failed call must write null; the
        // preset 1 would otherwise be released as an object.
        IXStorage* pMaker = reinterpret_cast<IXStorage*>(1);
        const HRESULT hr = XZipManager::Get()->CreateMaker(path.c_str(), &pMaker);
        if (pResult) *pResult = hr;
        QelPtr<IXStorage> pHeld;
        pHeld.Attach(pMaker);
        return pHeld;
    }

    static QelPtr<IXStream> StartEntry(IXStorage* pMaker, const char* pszName)
    {
        IXStream* pStream = nullptr;
        // A failed expectation doesn't stop the test, so callers assert on the returned pointer
        // before they use it.
        EXPECT_EQ(pMaker->OpenStream(pszName, kStorageMode_Write, &pStream), S_OK);
        QelPtr<IXStream> pHeld;
        pHeld.Attach(pStream);
        return pHeld;
    }

    std::string FileBytes() const
    {
        std::ifstream in(m_path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path m_folder;
    std::string m_path;
};

// Starts at the highest byte and shifts the lower ones in: 66 00 00 00 gives 0x66, which is 102.
// It takes up to 4 bytes, and at + nBytes must lie within the string.
uint32_t MakerLe(const std::string& s, size_t at, int nBytes)
{
    uint32_t v = 0;
    for (int i = nBytes; i-- > 0;) v = (v << 8) | static_cast<uint8_t>(s[at + i]);
    return v;
}

TEST_F(ZipMakerTest, MadeArchiveReadsBackStoredWithTheFixedLayout)
{
    {
        QelPtr<IXStorage> pMaker = CreateMaker(m_path);
        ASSERT_TRUE(pMaker);
        QelPtr<IXStream> pA = StartEntry(pMaker, "a.txt");
        ASSERT_TRUE(pA);
        uint32_t nWritten = 99;
        EXPECT_EQ(pA->Write("hel", 3, &nWritten), S_OK);
        EXPECT_EQ(nWritten, 3u);
        EXPECT_EQ(pA->Write("lo", 2, &nWritten), S_OK);
        EXPECT_EQ(pA->Write("", 0, &nWritten), S_OK);
        EXPECT_EQ(nWritten, 0u);
        QelPtr<IXStream> pB = StartEntry(pMaker, "b.bin");
        ASSERT_TRUE(pB);
        EXPECT_EQ(pA->Read(nullptr, 0, nullptr), E_NOTIMPL);
        EXPECT_EQ(pA->Seek(0, kSeekSet, nullptr), E_NOTIMPL);
        // Close isn't part of IXStorage, hence the cast to the class. The maker is released later,
        // at the end of the block, after it was closed.
        EXPECT_EQ(static_cast<XZipMaker*>(static_cast<IXStorage*>(pMaker))->Close(), S_OK);
        // The file is closed: a stream that outlived it writes nothing.
        EXPECT_EQ(pB->Write("x", 1, &nWritten), E_FAIL);
        EXPECT_EQ(nWritten, 0u);
    }
    const std::string bytes = FileBytes();
    // Two local headers with names and data take 30 + 5 + 5 and 30 + 5 + 0 bytes, 75 in all; two
    // directory records of 46 + 5 add 102, and the end record 22.
    ASSERT_EQ(bytes.size(), 199u);
    EXPECT_EQ(MakerLe(bytes, 199 - 22 + 12, 4), 102u);  // directory size
    EXPECT_EQ(MakerLe(bytes, 199 - 22 + 16, 4), 75u);   // directory offset
    // First directory record: made by 0, needed 20, flags 0, method 0, no time, no extras.
    EXPECT_EQ(MakerLe(bytes, 75, 4), 0x02014B50u);
    EXPECT_EQ(MakerLe(bytes, 75 + 4, 2), 0u);
    EXPECT_EQ(MakerLe(bytes, 75 + 6, 2), 20u);
    // Reads of four bytes cover two neighbouring fields at once: flags and method here, then time
    // and date, then the lengths of the extra field and the comment.
    EXPECT_EQ(MakerLe(bytes, 75 + 8, 4), 0u);
    EXPECT_EQ(MakerLe(bytes, 75 + 12, 4), 0u);
    EXPECT_EQ(MakerLe(bytes, 75 + 30, 4), 0u);
    EXPECT_EQ(MakerLe(bytes, 28, 2), 0u);  // no local extra field

    QelPtr<IXZipArchive> pArchive = OpenBytes(bytes);
    ASSERT_TRUE(pArchive);
    const XZipFileEntry* pA = pArchive->FindEntry("a.txt");
    const XZipFileEntry* pB = pArchive->FindEntry("b.bin");
    ASSERT_TRUE(pA && pB);
    EXPECT_EQ(pA->m_nMethod, 0);
    EXPECT_EQ(pA->m_nCompressedSize, 5u);
    EXPECT_EQ(pA->m_nUncompressedSize, 5u);
    EXPECT_EQ(pB->m_nUncompressedSize, 0u);
    QelPtr<IXStream> pEntry = OpenEntry(pArchive, "a.txt");
    ASSERT_TRUE(pEntry);
    EXPECT_EQ(ReadAll(pEntry, 2), "hello");

    // The same file opened by path through the default storage; a missing one answers the
    // storage's error.
    IXStorage* pByPath = nullptr;
    ASSERT_EQ(XZipManager::Get()->OpenArchive(m_path.c_str(), &pByPath), S_OK);
    QelPtr<IXStorage> pHeld;
    pHeld.Attach(pByPath);
    EXPECT_EQ(ReadAll(OpenEntry(pHeld, "A.TXT"), 100), "hello");
    // The exact error belongs to the storage, so any negative result will do. The pointer still
    // held the archive opened above, which pHeld owns, and must be overwritten with null.
    EXPECT_LT(XZipManager::Get()->OpenArchive((m_folder / "missing.zip").string().c_str(), &pByPath), 0);
    EXPECT_EQ(pByPath, nullptr);
}

TEST_F(ZipMakerTest, OnlyWritingStartsAnEntryAndARefusalClosesTheOpenOne)
{
    {
        QelPtr<IXStorage> pMaker = CreateMaker(m_path);
        ASSERT_TRUE(pMaker);
        // An entry without a name is stored under "-", as the lookup below shows.
        QelPtr<IXStream> pFirst = StartEntry(pMaker, nullptr);
        ASSERT_TRUE(pFirst);
        EXPECT_EQ(pFirst->Write("12", 2, nullptr), S_OK);
        IXStream* pStream = reinterpret_cast<IXStream*>(1);
        EXPECT_EQ(pMaker->OpenStream("r", kStorageMode_Read, &pStream), E_NOTIMPL);
        EXPECT_EQ(pStream, nullptr);
        // The refused open has ended the first entry, so its stream has nowhere to write and the
        // entry stays at the 2 bytes of "12".
        EXPECT_EQ(pFirst->Write("34", 2, nullptr), E_FAIL);
        // Writers of the engine open with the create bit as well.
        EXPECT_EQ(pMaker->OpenStream("w", kStorageMode_Write | kStorageMode_Flag4, &pStream), S_OK);
        // A stream isn't tied to the entry it was opened for: with "w" open, writing through the
        // first stream succeeds again and the data goes into "w".
        EXPECT_EQ(pFirst->Write("into w", 6, nullptr), S_OK);
        pStream->Release();
        EXPECT_EQ(pMaker->OpenStreamDirect("c", kStorageMode_Write, &pStream), E_NOTIMPL);
        IXStorageEnum* pEnum = reinterpret_cast<IXStorageEnum*>(1);
        EXPECT_EQ(pMaker->EnumElements(&pEnum), E_NOTIMPL);
        EXPECT_EQ(pEnum, nullptr);
        // The archive reader answers S_OK to the same call.
        EXPECT_EQ(pMaker->Reserved9(0), E_NOTIMPL);
    }
    // Close wasn't called here, so releasing the maker alone must have written the directory.
    QelPtr<IXZipArchive> pArchive = OpenBytes(FileBytes());
    ASSERT_TRUE(pArchive);
    ASSERT_NE(pArchive->FindEntry("-"), nullptr);
    EXPECT_EQ(pArchive->FindEntry("-")->m_nUncompressedSize, 2u);
    QelPtr<IXStream> pW = OpenEntry(pArchive, "w");
    ASSERT_TRUE(pW);
    EXPECT_EQ(ReadAll(pW, 100), "into w");
}

TEST_F(ZipMakerTest, PathThatCannotBeCreatedGivesNoMaker)
{
    HRESULT hr = S_OK;
    // The maker doesn't create the missing folder on the way to its file.
    EXPECT_FALSE(CreateMaker((m_folder / "missing" / "x.zip").string(), &hr));
    EXPECT_EQ(hr, E_FAIL);
}

}  // namespace
