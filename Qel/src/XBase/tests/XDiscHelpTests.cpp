/*
 * XDiscHelp maps drive names to folders or storages and can also hand out streams from one
 * load-ahead file in record order. The first tests mount drives and check the resolved path, the
 * storage returned, the refusals and the order of the drive table. The LoadAheadTest fixture
 * builds a file of records, sets it as the source, enables load-ahead and takes one stream after
 * another. Streams depend on the shared position in that file, so a record should be read to its
 * end before the next is taken.
 */
#include "XBase/QelAssertCapture.h"
#include "XBase/XDiscHelp.h"
#include "StorageTestSupport.h"
#include "port/win32/HostFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace QelTest;

// Reports carry the text of the failed condition, so this must match the condition in the resolver
// character for character.
const char* const kEscapeReport = "bInside && \"a drive name may not leave its drive's folder\"";

std::vector<std::string> DriveNames(const XDiscHelp& disc)
{
    std::vector<std::string> names;
    for (const XDiscHelp::Drive& drive : disc.GetDrives()) names.push_back(drive.name.CStr());
    return names;
}

TEST(XDiscHelp, ResolvesDrivesToNormalisedPaths)
{
    QelPtr<MemoryStorage> pack(new MemoryStorage);
    XDiscHelp disc;
    disc.MountDrive("root", "./", nullptr);
    // The names data and dat share a prefix, so a lookup that compared only the beginning of a
    // name would pick the wrong folder.
    disc.MountDrive("data", "DataPC/", nullptr);
    disc.MountDrive("dat", "Short/", nullptr);
    disc.MountDrive("glue", "Glue", nullptr);
    disc.MountDrive("dot", "DataPC/.", nullptr);
    disc.MountDrive("common", "./commondata", pack);
    disc.MountDrive("zipped", "zips:/data.zip", pack);
    disc.MountDrive("both", "x:./inner", pack);
    disc.MountDrive("shared", "../Shared", nullptr);
    disc.MountDrive("abs", "/srv/game//data/", nullptr);
    disc.MountDrive("absPack", "\\pack\\", pack);

    struct Case
    {
        // Passing a storage pointer changes the path as well: with it common gives commondata/...,
        // relative to the storage, without it the mounted folder ./commondata/... is kept.
        const char* name;
        bool askStorage;
        HRESULT hr;
        const char* path;
        bool inPack;
    };
    // Runs of either kind of slash become one forward slash, and drive names are matched with
    // case. Single dots are kept, so DataPC/./ joined with ./x gives DataPC/././x, while a..b and
    // ... count as ordinary names. For a drive in a storage, a prefix up to a colon and a leading
    // ./ or slash are dropped from the folder: x:./inner becomes inner.
    const Case cases[] = {
        {"data:/FrontEnd.gui", true, S_OK, "DataPC/FrontEnd.gui", false},
        {"data:\\sub\\\\file", true, S_OK, "DataPC/sub/file", false},
        {"root:", true, S_OK, "./", false},
        {"root://a//b/", true, S_OK, "./a/b/", false},
        {"dat:/x", true, S_OK, "Short/x", false},
        {"glue:file", true, S_OK, "Glue/file", false},  // never onto the folder's last component
        {"glue:X/secret", true, S_OK, "Glue/X/secret", false},
        {"dot:./x", true, S_OK, "DataPC/././x", false},
        {"zipped:a.txt", true, S_OK, "data.zip/a.txt", true},
        {"common:/StoryGrammar.lef", true, S_OK, "commondata/StoryGrammar.lef", true},
        {"common:/StoryGrammar.lef", false, S_OK, "./commondata/StoryGrammar.lef", false},
        {"zipped:/a.txt", true, S_OK, "data.zip/a.txt", true},
        {"both:/y", true, S_OK, "inner/y", true},
        {"shared:/x", true, S_OK, "../Shared/x", false},
        {"data:/a..b/.../x", true, S_OK, "DataPC/a..b/.../x", false},
        {"abs:/x", true, S_OK, "/srv/game/data/x", false},
        {"abs:\\\\x", true, S_OK, "/srv/game/data/x", false},
        {"absPack:/x", true, S_OK, "pack/x", true},  // inside a storage the old rule holds
        {"absPack:/x", false, S_OK, "/pack/x", false},
        {"root:/etc/passwd", true, S_OK, "./etc/passwd", false},
        {"nocolon", true, E_FAIL, nullptr, false},
        {"DATA:/x", true, E_FAIL, nullptr, false},
        {"missing:/x", true, E_FAIL, nullptr, false},
        {":/x", true, E_FAIL, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XString path("untouched");
        // The made-up pointer is only compared, never followed. It shows that a successful call
        // for a plain drive writes null instead of leaving the variable alone.
        IXStorage* pStorage = reinterpret_cast<IXStorage*>(uintptr_t{1});
        EXPECT_EQ(disc.ResolvePath(c.name, &path, c.askStorage ? &pStorage : nullptr), c.hr);
        EXPECT_STREQ(path.CStr(), c.path ? c.path : "untouched");
        if (c.hr == S_OK && c.askStorage) {
            EXPECT_EQ(pStorage, c.inPack ? static_cast<IXStorage*>(pack) : nullptr);
        }
    }
}

TEST(XDiscHelp, NamesThatWouldLeaveTheirDriveAreRefused)
{
    XDiscHelp disc;
    disc.MountDrive("data", "DataPC/", nullptr);
    disc.MountDrive("dot", "DataPC/.", nullptr);
    // A .. component is refused wherever it stands, even in data:/a/.., which would end in the
    // drive's own folder. A colon in the rest of the name is refused too, as it could name another
    // drive.
    const char* const names[] = {
        "data:/../x", "data:/a/../../x", "data:..\\x", "data:/a/..", "data:..",
        "data:C:/Windows/x", "data:/c:\\x", "dot:../x",
    };
    for (const char* name : names) {
        // A fresh capture for each name keeps an earlier report from passing for this one's.
        QelAssertCapture capture;
        XString path;
        EXPECT_EQ(disc.ResolvePath(name, &path, nullptr), E_FAIL) << name;
        EXPECT_TRUE(path.IsEmpty()) << name;
        EXPECT_TRUE(capture.Saw(kEscapeReport)) << name;
    }
}

TEST(XDiscHelp, TheDrivesOwnFolderEndsWhereItsPathDoes)
{
    XDiscHelp disc;
    disc.MountDrive("data", "DataPC/", nullptr);
    disc.MountDrive("video", "DataPC/Movies", nullptr);
    disc.MountDrive("glue", "Sub/Glue", nullptr);
    disc.MountDrive("root", "./", nullptr);
    disc.MountDrive("abs", "/srv/data", nullptr);
    disc.MountDrive("top", "/", nullptr);
    // An empty folder stays empty and the leading slash of the name is dropped, so none:/a/b gives
    // a/b and not an absolute path.
    disc.MountDrive("none", "", nullptr);
    struct Case
    {
        const char* name;
        const char* folder;  // the path's text before the inner name
        const char* inner;
    };
    const Case cases[] = {
        {"data:/FrontEnd.gui", "DataPC/", "FrontEnd.gui"},
        {"data:", "DataPC/", ""},
        {"video:/x.wmv", "DataPC/Movies/", "x.wmv"},
        {"video:", "DataPC/Movies/", ""},
        {"video:x.wmv", "DataPC/Movies/", "x.wmv"},
        {"glue:file", "Sub/Glue/", "file"},  // the rest never runs on into the path's last component
        {"root:a/b", "./", "a/b"},
        {"abs:\\x", "/srv/data/", "x"},
        {"top:/etc/x", "/", "etc/x"},
        {"none:/a/b", "", "a/b"},
    };
    for (const Case& c : cases) {
        XString path;
        // The start value is longer than these paths, so the length check below fails if the call
        // never writes the offset. That check also guards the pointer arithmetic.
        uint32_t nInnerStart = 0xFFFF;
        ASSERT_EQ(disc.ResolvePath(c.name, &path, nullptr, &nInnerStart), S_OK) << c.name;
        ASSERT_LE(nInnerStart, path.GetLength()) << c.name;
        // For video:x.wmv the path is DataPC/Movies/x.wmv and the offset 14, just behind the
        // separator that mounting added.
        EXPECT_STREQ(path.Left(nInnerStart).CStr(), c.folder) << c.name;
        EXPECT_STREQ(path.CStr() + nInnerStart, c.inner) << c.name;
    }
}

TEST(XDiscHelp, NamesLongerThanTheHostAllowsAreRefusedBeforeTheyAreJoined)
{
    XDiscHelp disc;
    disc.MountDrive("data", "DataPC/", nullptr);  // 7 characters
    // The limit applies to the joined path and is inclusive: folder and rest together may reach
    // exactly kMaxHostPath characters.
    const size_t nFits = port::kMaxHostPath - 7;
    XString path;
    EXPECT_EQ(disc.ResolvePath(("data:" + std::string(nFits, 'a')).c_str(), &path, nullptr), S_OK);
    EXPECT_EQ(path.GetLength(), port::kMaxHostPath);

    // Created after the accepted name, so the count of 2 stands for the two refusals alone.
    QelAssertCapture capture;
    for (size_t nRest : {nFits + 1, size_t{1} << 20}) {
        path = "untouched";
        EXPECT_EQ(disc.ResolvePath(("data:" + std::string(nRest, 'a')).c_str(), &path, nullptr), E_FAIL) << nRest;
        EXPECT_STREQ(path.CStr(), "untouched");
    }
    EXPECT_EQ(capture.Count(), 2u);
    EXPECT_TRUE(capture.Saw("bShort && \"a drive name may not be longer than the host allows\""));
}

TEST(XDiscHelp, MountingReplacesAndUnmountingMovesTheLastEntry)
{
    QelPtr<MemoryStorage> first(new MemoryStorage);
    QelPtr<MemoryStorage> second(new MemoryStorage);
    XDiscHelp disc;
    disc.MountDrive("a", "A/", nullptr);
    disc.MountDrive("data", "Old/", first);
    disc.MountDrive("c", "C/", nullptr);
    // Mounting a known name overwrites the entry in place, path and storage both, so data keeps
    // its index 1.
    disc.MountDrive("data", "New/", second);
    ASSERT_EQ(DriveNames(disc), (std::vector<std::string>{"a", "data", "c"}));
    EXPECT_STREQ(disc.GetDrives()[1].path.CStr(), "New/");
    // Kept with exactly one trailing separator; an empty path stays empty.
    for (const auto& [pszGiven, pszKept] : {std::pair{"Folder", "Folder/"}, std::pair{"Folder\\//", "Folder/"},
                                            std::pair{"/", "/"}, std::pair{"", ""}}) {
        disc.MountDrive("c", pszGiven, nullptr);
        EXPECT_STREQ(disc.GetDrives()[2].path.CStr(), pszKept) << pszGiven;
    }
    EXPECT_EQ(disc.GetDrives()[1].storage, static_cast<IXStorage*>(second));

    disc.UnmountDrive("unknown");
    // The last entry, c, moves into the freed slot 0. Indices into GetDrives are therefore not
    // stable across an unmount.
    disc.UnmountDrive("a");
    EXPECT_EQ(DriveNames(disc), (std::vector<std::string>{"c", "data"}));
    disc.UnmountDrive("data");
    EXPECT_EQ(DriveNames(disc), (std::vector<std::string>{"c"}));
    XString path;
    EXPECT_EQ(disc.ResolvePath("data:/x", &path, nullptr), E_FAIL);
}

// A load-ahead file: each record is its data's end offset (u32, little-endian) and the data.
std::string MakeLoadAheadFile(const std::vector<std::string>& records)
{
    std::string file;
    for (const std::string& record : records) {
        // The end is an absolute file offset that counts the header. For one, an empty record and
        // three, the ends are 7, 11 and 20.
        const uint32_t end = static_cast<uint32_t>(file.size() + 4 + record.size());
        for (int shift = 0; shift < 32; shift += 8) file.push_back(static_cast<char>(end >> shift));
        file += record;
    }
    return file;
}

class LoadAheadTest : public ::testing::Test
{
protected:
    QelPtr<IXStream> Take(HRESULT expected = S_OK)
    {
        // Starts as null so that a call which hands out nothing yields an empty QelPtr.
        IXStream* p = nullptr;
        EXPECT_EQ(disc.TakeLoadAheadStream(&p), expected);
        QelPtr<IXStream> stream;
        // Attach takes over the reference that came with the stream, so Take's callers release it
        // just by letting the QelPtr go.
        stream.Attach(p);
        return stream;
    }

    void Start(const std::string& bytes)
    {
        QelPtr<MemoryStream> file(new MemoryStream(bytes));
        // The local pointer ends with this function, so later reads rely on the disc holding the
        // source itself.
        disc.SetLoadAheadSource(file);
        disc.EnableLoadAhead(true);
    }

    XDiscHelp disc;
};

TEST_F(LoadAheadTest, RecordsAreHandedOutInFileOrder)
{
    Start(MakeLoadAheadFile({"one", "", "three"}));
    // The empty record must come out as a valid stream of size 0; it doesn't mean the end of the
    // file.
    for (const char* expected : {"one", "", "three"}) {
        QelPtr<IXStream> stream = Take();
        ASSERT_TRUE(stream != nullptr);
        XStreamStats stats{};
        ASSERT_EQ(stream->Stat(&stats), S_OK);
        EXPECT_EQ(stats.nSize, QelStrlen(expected));
        EXPECT_EQ(stats.pszName, nullptr);
        EXPECT_EQ(ReadAll(stream), expected);
    }
}

TEST_F(LoadAheadTest, EnablingNests)
{
    Start(MakeLoadAheadFile({"a", "b", "c"}));
    struct Step
    {
        int enable;  // +1 enable, -1 disable
        bool active;
    };
    // Start has enabled once, so the depth goes 1, 0, -1, 0, 1. It may fall below zero, and each
    // extra disable needs an enable of its own before streams are handed out again.
    const Step steps[] = {{-1, false}, {-1, false}, {+1, false}, {+1, true}};
    for (const Step& step : steps) {
        disc.EnableLoadAhead(step.enable > 0);
        IXStream* p = nullptr;
        const HRESULT hr = disc.TakeLoadAheadStream(&p);
        EXPECT_EQ(hr, step.active ? S_OK : S_FALSE);
        if (p) {
            // Reading to the end keeps the disc from reporting an unread record.
            ReadAll(p);
            p->Release();
        }
    }
}

TEST_F(LoadAheadTest, SeeksThatWouldMoveAreReportedAndIgnored)
{
    Start(MakeLoadAheadFile({"abcdef", "next"}));
    QelPtr<IXStream> stream = Take();
    QelAssertCapture capture;

    struct Case
    {
        int32_t offset;
        uint32_t origin;
        const char* report;  // null: none
    };
    // The data lies at offsets 4 to 10 and the position is 4. Six back from the end is 10 - 6 = 4,
    // so nothing would move and nothing is reported, whereas 2 from the start would be 6. Origin 7
    // matches none of the three conditions and passes silently.
    const Case cases[] = {
        {0, kSeekSet, nullptr},
        {6, kSeekEnd, nullptr},
        {0, kSeekCurrent, nullptr},
        {0, 7, nullptr},
        {2, kSeekSet, "(nMode != kSeekSet) || (m_nCurr == m_nTail + nPosition)"},
        {0, kSeekEnd, "(nMode != kSeekEnd) || (m_nCurr == m_nHead - nPosition)"},
        {1, kSeekCurrent, "(nMode != kSeekCurrent) || (nPosition == 0)"},
    };
    for (const Case& c : cases) {
        capture.Clear();
        uint32_t old = 0;
        EXPECT_EQ(stream->Seek(c.offset, c.origin, &old), S_OK);
        EXPECT_EQ(old, 4u) << "the record's data starts behind its header";
        EXPECT_EQ(capture.Count(), c.report ? 1u : 0u) << c.offset << " from " << c.origin;
        if (c.report) {
            EXPECT_TRUE(capture.Saw(c.report));
        }
    }
    capture.Clear();
    // The stream is read-only: both calls fail and each leaves a report.
    EXPECT_EQ(stream->Write("x", 1, nullptr), E_NOTIMPL);
    EXPECT_EQ(stream->SetSize(0), E_NOTIMPL);
    EXPECT_EQ(capture.Count(), 2u);
    EXPECT_TRUE(capture.Saw("false"));
    EXPECT_EQ(ReadAll(stream), "abcdef") << "nothing moved";
}

TEST_F(LoadAheadTest, ARecordLeftUnreadIsReportedAndSkipped)
{
    Start(MakeLoadAheadFile({"abcdef", "next"}));
    char c = 0;
    // The temporary stream is gone after this line with one of its six bytes read. The next Take
    // finds the position at 5 instead of 10, reports it and still starts at the next record.
    Take()->Read(&c, 1, nullptr);
    QelAssertCapture capture;
    EXPECT_EQ(ReadAll(Take()), "next");
    EXPECT_TRUE(capture.Saw("m_nCurr == m_nHead"));
}

TEST_F(LoadAheadTest, BrokenRecordsFailTheOpenAndEndLoadAhead)
{
    const std::string good = MakeLoadAheadFile({"ok"});
    struct Case
    {
        const char* what;
        std::string file;
        const char* report;
    };
    // The good part is 6 bytes, so the second header is at 6 and its data would start at 10. An
    // end of 0x40 lies beyond the 10-byte file, and 7 lies before the data. The explicit lengths
    // are needed because the literals contain zero bytes, at which a plain conversion to
    // std::string would stop.
    const Case cases[] = {
        {"end beyond the file", good + std::string("\x40\0\0\0", 4), "m_nTail <= m_nHead && m_nHead <= m_nSourceSize"},
        {"end inside the header", good + std::string("\x07\0\0\0", 4), "m_nTail <= m_nHead && m_nHead <= m_nSourceSize"},
        {"header cut short", good + std::string("\x0a\0", 2), "XSUCCEEDED(hResult)"},
        {"no further record", good, "XSUCCEEDED(hResult)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each case, since the failure at the end of the previous one has
        // switched load-ahead off.
        disc = XDiscHelp();
        Start(c.file);
        // Held across the failing open to show that a stream already handed out follows the shared
        // record state: its size drops to 0.
        QelPtr<IXStream> held = Take();
        EXPECT_EQ(ReadAll(held), "ok");
        QelAssertCapture capture;
        EXPECT_TRUE(Take(E_FAIL) == nullptr);
        EXPECT_TRUE(capture.Saw(c.report));
        XStreamStats stats{};
        held->Stat(&stats);
        EXPECT_EQ(stats.nSize, 0u) << "an earlier holder sees an empty record";
        // S_FALSE differs from the E_FAIL above: load-ahead is now off, so this is no longer an
        // error, and the caller opens the file in the ordinary way.
        EXPECT_TRUE(Take(S_FALSE) == nullptr) << "later opens go by name";
    }
}

}  // namespace
