/*
 * Builds zip archives in memory, some with damaged or contradictory fields, and checks what the
 * archive reader makes of them. Bytes from Build go through OpenBytes, which asks the manager for
 * an archive; OpenEntry then gives a stream and ReadAll drains it in pieces of a chosen size.
 * Results are often preset to a wrong value, so that a check passes only if the call really wrote
 * its answer. The tests share the manager, whose list of archives is itself checked, so an archive
 * or entry held too long shows up there. Where the reader is expected to report a problem, a
 * QelAssertCapture in scope collects the report.
 */
#include "ZipTestSupport.h"

#include "zip/XZipArchive.h"
#include "zip/XZipLibrary.h"

#include "XBase/QelAssertCapture.h"

#include <cctype>
#include <string>
#include <vector>

namespace {

using ZipTest::Build;
using ZipTest::Entry;

// The generator starts from a fixed seed, so the result depends on nBytes alone and a shorter
// pattern is a prefix of a longer one. Bits 16 to 18 of x choose one of eight letters, and the
// comparison adds 1 to bytes 0, 97, 194 and so on, which turns an "h" there into an "i".
std::string Pattern(size_t nBytes)
{
    std::string s;
    s.reserve(nBytes);
    uint32_t x = 12345;
    for (size_t i = 0; i < nBytes; ++i) {
        x = x * 1103515245u + 12345u;
        // Compressible but not trivially so.
        s += static_cast<char>("abcdefgh"[(x >> 16) & 7] + (i % 97 == 0));
    }
    return s;
}

class ZipArchiveTest : public ZipTest::ZipTestBase
{
};

TEST_F(ZipArchiveTest, EndRecordIsFoundBehindAComment)
{
    for (const std::string& bytes : {Build({{"a.txt", "hello"}}), Build({{"a.txt", "hello"}}, "a comment")}) {
        QelPtr<IXZipArchive> pArchive = OpenBytes(bytes);
        ASSERT_TRUE(pArchive);
        ASSERT_NE(pArchive->GetFirstEntry(), nullptr);
        EXPECT_STREQ(pArchive->GetFirstEntry()->Name, "a.txt");
        QelPtr<IXStream> pEntry = OpenEntry(pArchive, "a.txt");
        ASSERT_TRUE(pEntry);
        EXPECT_EQ(ReadAll(pEntry, 64), "hello");
    }
    // Of two records the one nearest the end wins: here one in the comment, of an empty archive.
    const std::string decoy = std::string("PK\x05\x06", 4) + std::string(18, '\0');
    // The decoy is a full 22-byte end record with zero entries and a comment length of 0, although
    // the 4 bytes of "tail" follow it. It is still accepted, so the bytes behind a record need not
    // match its stated comment length.
    QelPtr<IXZipArchive> pDecoyed = OpenBytes(Build({{"a.txt", "hello"}}, decoy + "tail"));
    ASSERT_TRUE(pDecoyed);
    EXPECT_EQ(pDecoyed->GetFirstEntry(), nullptr);
}

TEST_F(ZipArchiveTest, StreamsWithoutADirectoryFail)
{
    const std::string good = Build({{"a.txt", "hello"}, {"b.txt", "world"}});
    std::string badSignature = good;
    // This hits the first directory record, as the signature searched for is that of a directory
    // record and not of a local header.
    badSignature[badSignature.find("PK\x01\x02")] = 'X';
    std::string shortDirectory = good;
    // The end record is the last 22 bytes, so this is its byte 12, the low byte of the directory
    // size. The directory holds two records of 46 + 5 bytes, 102 in all, from offset 80 of 204
    // bytes; a size of 127 would end at 207.
    shortDirectory[good.size() - 10] = 0x7F;  // directory size beyond the stream
    std::string tooManyEntries = good;
    tooManyEntries[good.size() - 12] = 9;  // nine records in a directory of two

    // "PK" is shorter than an end record. The 70,000 zeros are longer than the 65,557 bytes from
    // the end within which a record with the longest comment must start, so the search has to give
    // up before the front.
    const std::vector<std::string> cases = {"", "PK", std::string(100, 'x'), std::string(70000, '\0'),
                                            badSignature, shortDirectory, tooManyEntries};
    for (const std::string& bytes : cases) {
        HRESULT hr = S_OK;
        EXPECT_FALSE(OpenBytes(bytes, &hr));
        EXPECT_EQ(hr, E_FAIL) << bytes.size();
    }
    // A refused archive leaves nothing in the manager's list.
    EXPECT_TRUE(XZipManager::Get()->GetArchives().empty());
}

TEST_F(ZipArchiveTest, EmptyArchiveOpensWithNothingInIt)
{
    QelPtr<IXZipArchive> pArchive = OpenBytes(Build({}));
    ASSERT_TRUE(pArchive);
    EXPECT_EQ(pArchive->GetFirstEntry(), nullptr);
    HRESULT hr = S_OK;
    EXPECT_FALSE(OpenEntry(pArchive, "a.txt", &hr));
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_FALSE(OpenEntry(pArchive, "", &hr));
    EXPECT_EQ(hr, E_FAIL);
}

TEST_F(ZipArchiveTest, LookupIgnoresCaseAndSlashDirection)
{
    // The first two names are equal once case and slashes are ignored. The lookup answers the
    // earlier one in directory order, while the names handed out keep their case and have
    // backslashes turned into slashes.
    QelPtr<IXZipArchive> pArchive =
        OpenBytes(Build({{"dir\\file.txt", "first"}, {"DIR/FILE.txt", "second"}, {"other", "x"}}));
    ASSERT_TRUE(pArchive);
    EXPECT_STREQ(pArchive->GetFirstEntry()->Name, "dir/file.txt");
    EXPECT_EQ(pArchive->FindEntry("Dir/File.TXT"), pArchive->GetFirstEntry());
    EXPECT_EQ(pArchive->FindEntry("missing"), nullptr);

    QelPtr<IXStream> pEntry = OpenEntry(pArchive, "Dir\\File.TXT");
    ASSERT_TRUE(pEntry);
    EXPECT_EQ(ReadAll(pEntry, 100), "first");

    // The second of two equal names can't be reached by lookup, but walking the directory still
    // shows it.
    const XZipFileEntry* pSecond = pArchive->GetNextEntry(pArchive->GetFirstEntry());
    ASSERT_NE(pSecond, nullptr);
    EXPECT_STREQ(pSecond->Name, "DIR/FILE.txt");
    const XZipFileEntry* pThird = pArchive->GetNextEntry(pSecond);
    ASSERT_NE(pThird, nullptr);
    EXPECT_EQ(pArchive->GetNextEntry(pThird), nullptr);

    // Every entry of a larger directory is found, whatever the order of its names.
    std::vector<Entry> many;
    // 7919 has no factor in common with 500, so the names are 500 different ones in scattered
    // order: Entry0, Entry419, Entry338 and so on.
    for (uint32_t i = 0; i < 500; ++i) many.emplace_back("Entry" + std::to_string((i * 7919) % 500), "x");
    QelPtr<IXZipArchive> pMany = OpenBytes(Build(many));
    ASSERT_TRUE(pMany);
    // This pointer walks the directory in step with the list of names, so each lookup must answer
    // the very record at that place and not just one that matches.
    const XZipFileEntry* pEntryOfMany = pMany->GetFirstEntry();
    for (const Entry& entry : many) {
        std::string upper = entry.name;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(pMany->FindEntry(upper.c_str()), pEntryOfMany) << entry.name;
        pEntryOfMany = pMany->GetNextEntry(pEntryOfMany);
    }
    EXPECT_EQ(pMany->FindEntry("Entry500"), nullptr);
}

TEST_F(ZipArchiveTest, OnlyReadingOpensAnEntry)
{
    QelPtr<IXZipArchive> pArchive = OpenBytes(Build({{"a.txt", "hello"}}));
    ASSERT_TRUE(pArchive);
    // The preset pointer shows that a refused open sets the result to null rather than leaving it
    // alone.
    IXStream* pStream = reinterpret_cast<IXStream*>(1);
    EXPECT_EQ(pArchive->OpenStream("a.txt", kStorageMode_Write, &pStream), E_NOTIMPL);
    EXPECT_EQ(pStream, nullptr);
    EXPECT_EQ(pArchive->OpenStreamDirect("a.txt", kStorageMode_Read, &pStream), E_NOTIMPL);
    IXStorage* pStorage = nullptr;
    EXPECT_EQ(pArchive->OpenStorage("a", kStorageMode_Read, &pStorage), E_NOTIMPL);
    EXPECT_EQ(pArchive->Reserved9(0), S_OK);
    // S_OK comes with a null stream here, so a caller of this method has to look at the pointer
    // and not just at the result.
    EXPECT_EQ(pArchive->OpenStreamSecondary("a.txt", kStorageMode_Read, &pStream), S_OK);
    EXPECT_EQ(pStream, nullptr);
    EXPECT_FALSE(pArchive->Reserved13());
    EXPECT_EQ(pArchive->MountDrive("x", "y", nullptr), E_NOTIMPL);
    // The search path may pass its quiet bit along.
    EXPECT_TRUE(OpenEntry(pArchive, "a.txt"));
    EXPECT_EQ(pArchive->OpenStream("a.txt", kStorageMode_Read | kStorageMode_Quiet, &pStream), S_OK);
    // The raw pointer owns a reference. Without this call the open entry would keep its archive,
    // and with it a place in the manager's list.
    pStream->Release();
}

TEST_F(ZipArchiveTest, EntriesReadTheSameInAnyPieceSize)
{
    const std::string big = Pattern(100000);  // several 32 KiB input chunks once deflated
    const std::string bytes = Build({{"stored.bin", big, 0}, {"deflated.bin", big, 8}, {"empty", "", 0},
                                     {"empty.z", "", 8}, {"extra.txt", "local extra", 0, "EXTRAFIELD"}});
    QelPtr<IXZipArchive> pArchive = OpenBytes(bytes);
    ASSERT_TRUE(pArchive);

    for (const char* pszName : {"stored.bin", "deflated.bin"}) {
        // The sizes run from single bytes to 200,000, which is more than the whole entry, so the
        // last one asks for data beyond the end in its first read.
        for (uint32_t nChunk : {1u, 7u, 4096u, 200000u}) {
            if (nChunk == 1 && std::string(pszName) == "stored.bin") continue;  // slow, and no different
            QelPtr<IXStream> pEntry = OpenEntry(pArchive, pszName);
            ASSERT_TRUE(pEntry);
            HRESULT hrLast = S_OK;
            EXPECT_EQ(ReadAll(pEntry, nChunk, &hrLast), big) << pszName << " " << nChunk;
            // The end of an entry is told by this code and not by S_OK with zero bytes. Damaged
            // data answers E_FAIL instead, so a caller can tell the two apart.
            EXPECT_EQ(hrLast, kStreamError_ReadFailed);
        }
    }
    for (const char* pszName : {"empty", "empty.z"}) {
        QelPtr<IXStream> pEntry = OpenEntry(pArchive, pszName);
        ASSERT_TRUE(pEntry);
        char c;
        // The count is preset to 1 to show that a read at the end sets it to zero. Even an empty
        // text deflates to a few bytes, so "empty.z" has compressed data but no content.
        uint32_t nRead = 1;
        EXPECT_EQ(pEntry->Read(&c, 1, &nRead), kStreamError_ReadFailed) << pszName;
        EXPECT_EQ(nRead, 0u);
    }
    // The data starts after the local header's own extra field.
    QelPtr<IXStream> pExtra = OpenEntry(pArchive, "extra.txt");
    ASSERT_TRUE(pExtra);
    EXPECT_EQ(ReadAll(pExtra, 3), "local extra");
}

TEST_F(ZipArchiveTest, EntriesOfOneArchiveReadInTurn)
{
    const std::string a = Pattern(70000), b = Pattern(50000) + "b";
    QelPtr<IXZipArchive> pArchive = OpenBytes(Build({{"a", a, 8}, {"b", b, 8}, {"c", "stored", 0}}));
    ASSERT_TRUE(pArchive);
    QelPtr<IXStream> pA = OpenEntry(pArchive, "a"), pB = OpenEntry(pArchive, "b"), pC = OpenEntry(pArchive, "c");
    ASSERT_TRUE(pA && pB && pC);
    std::string gotA, gotB, gotC;
    std::string buffer(5000, '\0');
    // Each pass asks every stream for 3 and then up to 5,000 bytes, so the streams over one source
    // alternate at uneven positions. With full reads "a" needs 14 passes, "b" 10 and "c" one;
    // those that have ended are read again until a pass brings nothing, and must add nothing.
    for (bool bMore = true; bMore;) {
        bMore = false;
        // The pairs hold addresses, so the list copies no smart pointers and the appends reach the
        // three strings above.
        for (auto [pStream, pOut] : {std::pair{&pA, &gotA}, {&pB, &gotB}, {&pC, &gotC}}) {
            uint32_t nRead = 0;
            if ((*pStream)->Read(buffer.data(), 3, &nRead) == S_OK) {
                pOut->append(buffer, 0, nRead);
                bMore = true;
            }
            if ((*pStream)->Read(buffer.data(), 5000, &nRead) == S_OK) {
                pOut->append(buffer, 0, nRead);
                bMore = true;
            }
        }
    }
    EXPECT_EQ(gotA, a);
    EXPECT_EQ(gotB, b);
    EXPECT_EQ(gotC, "stored");
}

TEST_F(ZipArchiveTest, EntryStreamsOnlyStayWhereTheyAre)
{
    QelPtr<IXZipArchive> pArchive = OpenBytes(Build({{"a", "0123456789", 8}}));
    ASSERT_TRUE(pArchive);
    QelPtr<IXStream> pEntry = OpenEntry(pArchive, "a");
    ASSERT_TRUE(pEntry);
    char buffer[4];
    ASSERT_EQ(pEntry->Read(buffer, 4, nullptr), S_OK);

    struct SeekCase
    {
        int32_t nOffset;
        uint32_t nOrigin;
        HRESULT hr;
    };
    // The position is 4 after the read above. A seek succeeds if it lands there, as 4 from the
    // start or 0 from the current place do; the others fail, with a code that depends on the
    // origin. The old position is reported as 4 even on failure, and the read below shows that
    // nothing moved.
    const SeekCase cases[] = {{4, kSeekSet, S_OK},       {0, kSeekSet, E_NOTIMPL},
                              {0, kSeekCurrent, S_OK},   {1, kSeekCurrent, kStreamError_BadSeekOrigin},
                              {0, kSeekEnd, E_NOTIMPL},  {0, 7, kStreamError_BadSeekOrigin}};
    for (const SeekCase& c : cases) {
        uint32_t nOld = 0;
        EXPECT_EQ(pEntry->Seek(c.nOffset, c.nOrigin, &nOld), c.hr) << c.nOffset << " " << c.nOrigin;
        EXPECT_EQ(nOld, 4u);
    }
    EXPECT_EQ(ReadAll(pEntry, 100), "456789");

    // The fields are preset so that the name must be cleared: an entry's stream doesn't tell its
    // name. Its size is the uncompressed one, unlike that given by the archive's enumerator.
    XStreamStats stats{0, "x", 0};
    EXPECT_EQ(pEntry->Stat(&stats), S_OK);
    EXPECT_EQ(stats.nSize, 10u);
    EXPECT_EQ(stats.pszName, nullptr);
    EXPECT_EQ(stats.nKind, kStreamKind);
    EXPECT_EQ(pEntry->Write("x", 1, nullptr), E_NOTIMPL);
    EXPECT_EQ(pEntry->SetSize(0), E_NOTIMPL);
    // Declared just before the call it watches, so that the count of one covers the null pointer
    // alone. The call reports it and still returns E_POINTER.
    QelAssertCapture capture;
    EXPECT_EQ(pEntry->Stat(nullptr), E_POINTER);
    EXPECT_EQ(capture.Entries().size(), 1u);
}

TEST_F(ZipArchiveTest, HostileEntriesAreRefusedOrFailCleanly)
{
    const std::string text = Pattern(3000);
    const std::string deflated = ZipTest::Deflate(text);
    Entry truncated{"truncated", text, 8};
    // The stated sizes disagree with the data in three ways: input that ends halfway, 5,000 bytes
    // promised where 3,000 exist, and 1,000 promised where 3,000 exist. The first two fail while
    // reading; the last is cut at the stated size.
    truncated.compressedSize = static_cast<uint32_t>(deflated.size() / 2);
    Entry overstated{"overstated", text, 8};
    overstated.uncompressedSize = 5000;
    Entry understated{"understated", text, 8};
    understated.uncompressedSize = 1000;
    Entry huge{"huge", "abc", 8};
    // One byte above the limit, though the real data is three bytes: the refusal goes by the
    // stated size, before anything is inflated.
    huge.uncompressedSize = kZipDefaultMaxEntrySize + 1;
    // A deflated entry whose compressed size happens to equal its size is still inflated.
    std::string sameText;
    // Very short texts grow when deflated and longer ones shrink, so some length in between may
    // come out equal. Which one depends on the deflater, hence the search, and the assertion after
    // it stops the test if there is none.
    for (size_t n = 1; n < 400 && sameText.empty(); ++n) {
        const std::string candidate = Pattern(n);
        if (ZipTest::Deflate(candidate).size() == n) sameText = candidate;
    }
    ASSERT_FALSE(sameText.empty());
    Entry sameSizes{"same", sameText, 8};
    Entry enciphered{"enciphered", "abc", 0};
    // Bit 0 of the flags marks an encrypted entry.
    enciphered.flags = 1;
    const std::string bytes = Build({truncated, overstated, understated, huge, sameSizes, enciphered,
                                     {"bzip2", "abc", 12}, {"corrupt", std::string(40, '\xFF'), 0}});
    QelPtr<IXZipArchive> pArchive = OpenBytes(bytes);
    ASSERT_TRUE(pArchive);

    // Refused when opened.
    for (const char* pszName : {"huge", "enciphered", "bzip2"}) {
        HRESULT hr = S_OK;
        EXPECT_FALSE(OpenEntry(pArchive, pszName, &hr)) << pszName;
        EXPECT_EQ(hr, E_FAIL) << pszName;
    }
    // Fail while read, and keep failing.
    for (const char* pszName : {"truncated", "overstated"}) {
        QelPtr<IXStream> pEntry = OpenEntry(pArchive, pszName);
        ASSERT_TRUE(pEntry) << pszName;
        HRESULT hrLast = S_OK;
        ReadAll(pEntry, 512, &hrLast);
        EXPECT_EQ(hrLast, E_FAIL) << pszName;
        char c;
        EXPECT_EQ(pEntry->Read(&c, 1, nullptr), E_FAIL) << pszName;
    }
    // Never more than the stated size.
    QelPtr<IXStream> pShort = OpenEntry(pArchive, "understated");
    ASSERT_TRUE(pShort);
    // Pieces of 300 don't divide 1,000, so the last read has to stop after 100 bytes, in the
    // middle of what was asked for.
    EXPECT_EQ(ReadAll(pShort, 300), text.substr(0, 1000));

    QelPtr<IXStream> pSame = OpenEntry(pArchive, "same");
    ASSERT_TRUE(pSame);
    EXPECT_EQ(ReadAll(pSame, 100), sameText);
}

// Writes the low byte first: 0x01020304 becomes 04 03 02 01. The indexing isn't checked, so nAt +
// 4 must not exceed the size of the string.
void PutLe32At(std::string& bytes, size_t nAt, uint32_t nValue)
{
    for (int i = 0; i < 4; ++i) bytes[nAt + i] = static_cast<char>(nValue >> (8 * i));
}

// No two entries, and no entry and the directory, may share bytes: many entries over one deflated
// stream would each inflate it (4,000 names over 1 MB of zeros read as 4 GB).
TEST_F(ZipArchiveTest, EntriesThatShareBytesAreRefusedWhenTheArchiveOpens)
{
    Entry runsOn{"a", "first", 0};
    // The 5 bytes of data are followed by the next entry's 30-byte local header, which this size
    // takes in whole. Both sizes are set alike, as a stored entry needs, so that the overlap is
    // what is wrong. The entry below runs over by a single byte.
    runsOn.compressedSize = runsOn.uncompressedSize = 5 + 30;
    Entry intoDirectory{"b", "second", 0};
    intoDirectory.compressedSize = intoDirectory.uncompressedSize = 6 + 1;
    std::string insideDirectory = Build({{"a", "first"}, {"b", "second"}});
    const size_t nDirectory = insideDirectory.find("PK\x01\x02");
    // 46 + 1 skips the directory record of "a" with its name, and 42 is where a record keeps the
    // offset of its local header. With the directory at 73, the field at 162 is set to 77.
    PutLe32At(insideDirectory, nDirectory + 46 + 1 + 42, static_cast<uint32_t>(nDirectory + 4));
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"4,000 names over one stream", ZipTest::ShareOneStream(std::string(1 << 20, '\0'), 4000)},
        {"two names over one stream", ZipTest::ShareOneStream("data", 2)},
        {"data running into the next entry", Build({runsOn, {"b", "second"}})},
        {"data running into the directory", Build({{"a", "first"}, intoDirectory})},
        {"a local header inside the directory", insideDirectory},
    };
    for (const auto& c : cases) {
        QelAssertCapture capture;
        HRESULT hr = S_OK;
        EXPECT_FALSE(OpenBytes(c.bytes, &hr)) << c.what;
        EXPECT_EQ(hr, E_FAIL) << c.what;
        // E_FAIL alone could come from another check, so the wording of the report is compared as
        // well; changing it in the reader means changing it here.
        EXPECT_TRUE(capture.Saw("zip entries may not share bytes with one another or the directory")) << c.what;
    }

    // A local extra field is only read when its entry opens: one that carries the data into the
    // next entry refuses that entry alone.
    std::string stretched = Build({{"a", "first"}, {"b", "second"}});
    // Byte 28 is the low byte of the first local header's extra field length. The data of "a"
    // would then start at 30 + 1 + 40 = 71 instead of 31, while the entry "b" begins at 36.
    stretched[28] = 40;
    QelPtr<IXZipArchive> pArchive = OpenBytes(stretched);
    ASSERT_TRUE(pArchive);
    HRESULT hr = S_OK;
    EXPECT_FALSE(OpenEntry(pArchive, "a", &hr));
    EXPECT_EQ(hr, E_FAIL);
    QelPtr<IXStream> pSecond = OpenEntry(pArchive, "b");
    ASSERT_TRUE(pSecond);
    EXPECT_EQ(ReadAll(pSecond, 16), "second");
}

TEST_F(ZipArchiveTest, OverlongNamesAreReportedAndLeftOut)
{
    // The limit itself still fits and one more character doesn't. The longer name is dropped whole
    // rather than cut, with one report, and the entries after it stay usable.
    const std::string longest(XZipFileEntry::kMaxNameLength, 'n');
    const std::string tooLong(XZipFileEntry::kMaxNameLength + 1, 'o');
    QelAssertCapture capture;
    QelPtr<IXZipArchive> pArchive = OpenBytes(Build({{tooLong, "x"}, {longest, "fits"}, {"after", "y"}}));
    ASSERT_TRUE(pArchive);
    EXPECT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(pArchive->GetFirstEntry()->Name, longest);
    EXPECT_EQ(pArchive->FindEntry(tooLong.c_str()), nullptr);
    QelPtr<IXStream> pEntry = OpenEntry(pArchive, longest.c_str());
    ASSERT_TRUE(pEntry);
    EXPECT_EQ(ReadAll(pEntry, 10), "fits");
    EXPECT_TRUE(OpenEntry(pArchive, "after"));
}

TEST_F(ZipArchiveTest, EnumeratorListsNamesAndCompressedSizesAndWraps)
{
    const std::string text = Pattern(2000);
    QelPtr<IXZipArchive> pArchive = OpenBytes(Build({{"a", "hello"}, {"b", text, 8}, {"c", ""}}));
    ASSERT_TRUE(pArchive);
    IXStorageEnum* pRaw = nullptr;
    ASSERT_EQ(pArchive->EnumElements(&pRaw), S_OK);
    QelPtr<IXStorageEnum> pEnum;
    pEnum.Attach(pRaw);

    XStreamStats stats[4] = {};
    uint32_t nFetched = 99;
    EXPECT_EQ(pEnum->Next(stats, 2, &nFetched), S_OK);
    EXPECT_EQ(nFetched, 2u);
    EXPECT_STREQ(stats[0].pszName, "a");
    EXPECT_EQ(stats[0].nSize, 5u);
    EXPECT_STREQ(stats[1].pszName, "b");
    EXPECT_EQ(stats[1].nSize, ZipTest::Deflate(text).size());
    EXPECT_EQ(stats[1].nKind, kStreamKind);
    // Four were asked for and one was left: S_FALSE goes with a partial result, so the count has
    // to be used even when the answer isn't S_OK.
    EXPECT_EQ(pEnum->Next(stats, 4, &nFetched), S_FALSE);
    EXPECT_EQ(nFetched, 1u);
    EXPECT_STREQ(stats[0].pszName, "c");

    // Past the last entry the cursor stands before the first again.
    EXPECT_EQ(pEnum->Skip(2), S_OK);
    EXPECT_EQ(pEnum->Next(stats, 1, &nFetched), S_OK);
    EXPECT_STREQ(stats[0].pszName, "c");
    // After "c" was handed out the cursor is still at the last entry. This one step takes it past
    // the end and before the first, which is why "a" follows and not "b".
    EXPECT_EQ(pEnum->Skip(1), S_OK);
    EXPECT_EQ(pEnum->Next(stats, 1, &nFetched), S_OK);
    EXPECT_STREQ(stats[0].pszName, "a");
    // The largest count is answered as well. Where it lands isn't checked, because Reset puts the
    // cursor before the first entry anyway.
    EXPECT_EQ(pEnum->Skip(0xFFFFFFFFu), S_OK);
    EXPECT_EQ(pEnum->Reset(), S_OK);
    EXPECT_EQ(pEnum->Next(stats, 1, &nFetched), S_OK);
    EXPECT_STREQ(stats[0].pszName, "a");
}

TEST_F(ZipArchiveTest, ArchivesShareTheManagerAndLeaveItsListWhenReleased)
{
    const std::string bytes = Build({{"a", "x"}});
    QelPtr<IXZipArchive> pFirst = OpenBytes(bytes);
    XZipManager* pManager = XZipManager::Get();
    QelPtr<IXZipArchive> pSecond = OpenBytes(bytes);
    ASSERT_TRUE(pFirst && pSecond);
    EXPECT_EQ(XZipManager::Get(), pManager);
    EXPECT_EQ(Qelmo::Get()->GetInstance(CLSID_XZipManager), static_cast<IXUnknown*>(pManager));
    EXPECT_EQ(pManager->GetArchives().size(), 2u);

    // An open entry keeps its archive.
    QelPtr<IXStream> pEntry = OpenEntry(pFirst, "a");
    pFirst = nullptr;
    EXPECT_EQ(pManager->GetArchives().size(), 2u);
    EXPECT_EQ(ReadAll(pEntry, 1), "x");
    pEntry = nullptr;
    EXPECT_EQ(pManager->GetArchives().size(), 1u);
    pSecond = nullptr;
    EXPECT_TRUE(pManager->GetArchives().empty());
}

}  // namespace
