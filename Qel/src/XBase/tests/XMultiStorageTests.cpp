/*
 * Tests XMultiStorage, which turns a drive name such as "data:/x" into a folder path and offers it
 * to a list of storages. SearchPathTest puts it in front of the host file system as the default
 * storage, MountedFolderTest adds a drive on an absolute folder full of links and special files,
 * and SearchListTest creates the object by class identifier and uses memory storages only. Reads
 * go down the list in order, while writes start with the primary. Failed opens are followed
 * through two channels: the missing-file listener and captured assertions.
 */
#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XFile.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"
#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace {

using namespace QelTest;

// The application base's start-up: the search path lists the host file system as its primary
// storage and becomes the default storage; then the game mounts its drives.
class SearchPathTest : public WorkingFolderTest
{
protected:
    void SetUp() override
    {
        WorkingFolderTest::SetUp();
        // Has to be fetched before SetDefaultStorage below, after which the same call returns the
        // search path instead of the host storage.
        host = GetDefaultFileSystemStorage();
        // Listing comes first, since a storage that is not in the list is refused as primary.
        ASSERT_EQ(search->AddStorage(host), S_OK);
        ASSERT_EQ(search->SetPrimaryStorage(host), S_OK);
        SetDefaultStorage(search);
        MountGameDrives(search);
        search->SetMissingFileListener(missing);
    }

    // Opens through the default storage, as game code would. A successful open for writing yields
    // an empty string, which keeps it distinct from "<failed>".
    std::string ReadByName(const char* name, uint32_t mode = kStorageMode_Read)
    {
        XFile file;
        if (XFAILED(file.Open(name, mode))) return "<failed>";
        return ReadAll(&file);
    }

    // A plain pointer that this fixture does not release.
    IXStorage* host = nullptr;
    QelPtr<XMultiStorage> search = new XMultiStorage;
    QelPtr<MissingFileLog> missing = new MissingFileLog;
};

TEST_F(SearchPathTest, DriveNamesOpenHostFilesThroughTheDefaultStorage)
{
    EXPECT_EQ(GetDefaultFileSystemStorage(), static_cast<IXStorage*>(search));
    WriteHostFile("DataPC/FrontEnd.gui", "gui");
    WriteHostFile("DataPC/sub/file", "sub");
    WriteHostFile("Default.cfg", "cfg");

    EXPECT_EQ(ReadByName("data:/FrontEnd.gui"), "gui");
    // The name spelled out is data:\sub\\file: backslashes separate folders, and a doubled one
    // counts once.
    EXPECT_EQ(ReadByName("data:\\sub\\\\file"), "sub");
    EXPECT_EQ(ReadByName("root:/Default.cfg"), "cfg");
    EXPECT_EQ(ReadByName("root:/default.CFG"), "cfg") << "host names ignore letter case";
    EXPECT_TRUE(missing->names.empty());
}

TEST_F(SearchPathTest, ALargeFileRoundTripsByteForByte)
{
    std::string bytes(70 * 1024, '\0');
    // The shifted term differs between neighbouring 256-byte blocks. Without it the low byte would
    // repeat every 256 bytes, and a lost or swapped block could go unnoticed.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131) ^ (i >> 8));
    {
        // The scope closes the file before it is read back, because buffered bytes may not have
        // reached the host until then.
        XFile file;
        ASSERT_EQ(file.Open("root:/x.bin", kStorageMode_Write), S_OK);
        uint32_t n = 0;
        ASSERT_EQ(file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()), &n), S_OK);
        EXPECT_EQ(n, bytes.size());
    }
    EXPECT_EQ(ReadHostFile("x.bin"), bytes);
    EXPECT_EQ(ReadByName("root:/x.bin"), bytes);
}

TEST_F(SearchPathTest, UnopenedNamesAreToldToTheListenerUnlessQuietOrSuppressed)
{
    struct Case
    {
        const char* name;
        uint32_t mode;
        bool suppressed;
        HRESULT hr;
        bool told;
    };
    // A name with no drive or an unknown drive fails with E_FAIL, while a mounted drive whose file
    // is absent passes on the storage's open error. Quiet mode and suppression silence the report
    // but leave the result code as it was.
    const Case cases[] = {
        {"nocolon", kStorageMode_Read, false, E_FAIL, true},
        {"nodrive:/x", kStorageMode_Read, false, E_FAIL, true},
        {"data:/missing.gui", kStorageMode_Read, false, kStreamError_OpenFailed, true},
        {"data:/missing.gui", kStorageMode_Read | kStorageMode_Quiet, false, kStreamError_OpenFailed, false},
        {"nocolon", kStorageMode_Read | kStorageMode_Quiet, false, E_FAIL, false},
        {"data:/missing.gui", kStorageMode_Read, true, kStreamError_OpenFailed, false},
        {"nodrive:/x", kStorageMode_Read, true, E_FAIL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " mode " << c.mode << (c.suppressed ? " suppressed" : ""));
        missing->names.clear();
        if (c.suppressed) SuppressMissingFileReports(true);
        // A non-null start value, so the null check below proves that a failed open clears the
        // pointer.
        IXStream* pStream = reinterpret_cast<IXStream*>(uintptr_t{1});
        EXPECT_EQ(search->OpenStream(c.name, c.mode, &pStream), c.hr);
        EXPECT_EQ(pStream, nullptr);
        // Undoes the call above in the same pass; a suppression left on would silence the cases
        // that follow.
        if (c.suppressed) SuppressMissingFileReports(false);
        EXPECT_EQ(missing->names, c.told ? std::vector<std::string>{c.name} : std::vector<std::string>{});
        EXPECT_EQ(GetMissingFileReportSuppression(), 0);
    }

    QelAssertCapture capture;
    // Climbing out of the drive's folder raises an assertion and is also reported as a missing
    // file.
    EXPECT_EQ(ReadByName("userContent:/../../secret"), "<failed>");
    EXPECT_TRUE(capture.Saw("bInside && \"a drive name may not leave its drive's folder\""));
    EXPECT_EQ(missing->names.back(), "userContent:/../../secret");
}

TEST_F(SearchPathTest, StorageListRefusesDuplicatesAndUnlistedPrimaries)
{
    QelPtr<MemoryStorage> other(new MemoryStorage);
    // SetUp has already listed the host storage, so adding it again is a duplicate.
    EXPECT_EQ(search->AddStorage(host), E_FAIL);
    EXPECT_EQ(search->SetPrimaryStorage(other), E_FAIL);
    EXPECT_EQ(search->AddStorage(other), S_OK);
    EXPECT_EQ(search->AddStorage(other), E_FAIL);
    EXPECT_EQ(search->SetPrimaryStorage(other), S_OK);
    // Null is accepted even though it is not in the list.
    EXPECT_EQ(search->SetPrimaryStorage(nullptr), S_OK);
}

TEST_F(SearchPathTest, WritesAskThePrimaryFirstAndReadsFollowTheList)
{
    QelPtr<XMultiStorage> own(new XMultiStorage);
    QelPtr<MemoryStorage> first(new MemoryStorage);
    QelPtr<MemoryStorage> second(new MemoryStorage);
    own->MountDrive("m", "Folder/", nullptr);
    own->AddStorage(first);
    own->AddStorage(second);
    // The primary is deliberately the second in the list, so that list order and primary order
    // give different answers.
    own->SetPrimaryStorage(second);
    second->files["Folder/f"] = "second";

    IXStream* pStream = nullptr;
    ASSERT_EQ(own->OpenStream("m:/f", kStorageMode_Read, &pStream), S_OK);
    EXPECT_EQ(ReadAll(pStream), "second");
    pStream->Release();
    // The first storage was asked and lacked the file; being primary did not move the second one
    // ahead for reading.
    EXPECT_EQ(first->opened, std::vector<std::string>{"Folder/f"});

    first->opened.clear();
    for (uint32_t mode : {kStorageMode_Write, kStorageMode_Append}) {
        ASSERT_EQ(own->OpenStream("m:/g", mode, &pStream), S_OK);
        pStream->Release();
    }
    EXPECT_TRUE(first->opened.empty()) << "the primary took the writes";
    // Both modes write Folder/g, so a single entry remains.
    EXPECT_EQ(second->written.size(), 1u);
}

TEST_F(SearchPathTest, DataPackDrivesLookIntoThePackFirstAndFallBackToTheirFolders)
{
    QelPtr<MemoryStorage> pack(new MemoryStorage);
    MountDataPack(search, pack);
    // The same file exists in the pack and in the host folder with different text, so the content
    // read tells which one was used.
    pack->files["commondata/StoryGrammar.lef"] = "packed";
    WriteHostFile("commondata/StoryGrammar.lef", "loose");
    WriteHostFile("commondata/Other.txt", "other");

    EXPECT_EQ(ReadByName("common:/StoryGrammar.lef"), "packed");
    EXPECT_EQ(ReadByName("common:/Other.txt"), "other");
    EXPECT_EQ(ReadByName("common:/None.txt"), "<failed>");
    // The pack is asked for all three names, under their folder paths, including the two it does
    // not hold.
    EXPECT_EQ(pack->opened, (std::vector<std::string>{"commondata/StoryGrammar.lef", "commondata/Other.txt",
                                                      "commondata/None.txt"}));
    EXPECT_EQ(missing->names, std::vector<std::string>{"common:/None.txt"}) << "told once, for the whole search";
}

TEST_F(SearchPathTest, ANestedSearchPathLeavesReportsToTheOuterOne)
{
    QelPtr<XMultiStorage> inner(new XMultiStorage);
    QelPtr<MissingFileLog> innerMissing(new MissingFileLog);
    inner->SetMissingFileListener(innerMissing);
    inner->MountDrive("x", "", nullptr);
    // Listed behind the host storage, so the outer search path turns to it once the host has
    // failed. Its own listener has to stay silent during that search.
    ASSERT_EQ(search->AddStorage(inner), S_OK);

    EXPECT_EQ(ReadByName("data:/absent.bin"), "<failed>");
    EXPECT_EQ(missing->names, std::vector<std::string>{"data:/absent.bin"});
    EXPECT_TRUE(innerMissing->names.empty());
    EXPECT_EQ(GetMissingFileReportSuppression(), 0);

    // Opened directly, no outer search is running, so the inner path tells its own listener.
    IXStream* pStream = nullptr;
    EXPECT_EQ(inner->OpenStream("x:/inner-only", kStorageMode_Read, &pStream), E_FAIL) << "it lists no storage";
    EXPECT_EQ(innerMissing->names, std::vector<std::string>{"x:/inner-only"}) << "opened on its own, it reports";
}

TEST_F(SearchPathTest, SecondaryOpensGoToTheFirstListedStorageAndRefusedNamesNowhere)
{
    QelPtr<XMultiStorage> own(new XMultiStorage);
    QelPtr<MemoryStorage> first(new MemoryStorage);
    QelPtr<MemoryStorage> second(new MemoryStorage);
    own->MountDrive("data", "DataPC/", nullptr);
    own->AddStorage(first);
    own->AddStorage(second);

    IXStream* pStream = nullptr;
    // Succeeds without producing a stream, and only the first listed storage hears of it.
    EXPECT_EQ(own->OpenStreamSecondary("data:/a", kStorageMode_Read, &pStream), S_OK);
    EXPECT_EQ(pStream, nullptr);
    QelAssertCapture capture;
    // In turn: no drive at all, a path that climbs out of the drive's folder, and a drive that is
    // not mounted.
    for (const char* refused : {"unresolved", "data:/../a", "other:/a"}) {
        EXPECT_EQ(own->OpenStreamSecondary(refused, kStorageMode_Read, &pStream), E_FAIL) << refused;
        EXPECT_EQ(pStream, nullptr);
    }
    EXPECT_EQ(first->opened, (std::vector<std::string>{"secondary DataPC/a"})) << "refused names reach no storage";
    EXPECT_TRUE(second->opened.empty());
}

TEST_F(SearchPathTest, LoadAheadRecordsStandInForReadOpens)
{
    std::string laf;
    for (const char* record : {"one", "two", "three"}) {
        // Each record is a four-byte end offset followed by its bytes, the offset counted from the
        // start of the file. Here the ends are 0 + 4 + 3 = 7, 7 + 4 + 3 = 14 and 14 + 4 + 5 = 23.
        const uint32_t end = static_cast<uint32_t>(laf.size() + 4 + QelStrlen(record));
        // Stores the offset lowest byte first, whatever the byte order of the host.
        for (int shift = 0; shift < 32; shift += 8) laf.push_back(static_cast<char>(end >> shift));
        laf += record;
    }
    WriteHostFile("run.laf", laf);
    WriteHostFile("DataPC/real.txt", "real");
    ASSERT_EQ(search->SetLoadAheadFile("root:/run.laf"), S_OK);
    EXPECT_EQ(ReadByName("data:/real.txt"), "real") << "load-ahead starts disabled";

    ASSERT_EQ(search->EnableLoadAhead(true), S_OK);
    // Records are handed out in file order and the requested name is not matched against them, so
    // real.txt yields the first record.
    EXPECT_EQ(ReadByName("data:/real.txt"), "one");
    EXPECT_EQ(ReadByName("root:/w.bin", kStorageMode_Write), "") << "writes go by name";
    EXPECT_TRUE(std::filesystem::exists("w.bin"));
    EXPECT_EQ(ReadByName("anything at all"), "two");
    // A quiet read goes by name and uses up no record, which is why the next ordinary read still
    // gets "three".
    EXPECT_EQ(ReadByName("data:/real.txt", kStorageMode_Read | kStorageMode_Quiet), "real");
    EXPECT_EQ(ReadByName("nodrive:/x"), "three");

    // Taking the file away is enough to return to reading by name; load-ahead itself was not
    // switched off.
    ASSERT_EQ(search->SetLoadAheadFile(nullptr), S_OK);
    EXPECT_EQ(ReadByName("data:/real.txt"), "real");
}

namespace fs = std::filesystem;

// The drive "game" on an absolute folder that holds files, links that stay inside and links that
// lead out, a link loop, a FIFO and a folder; beside it a folder outside the mount; below the
// working folder a decoy at the mount path's relative spelling.
class MountedFolderTest : public SearchPathTest
{
protected:
    void SetUp() override
    {
        SearchPathTest::SetUp();
        mount = fs::current_path() / "mount";
        outside = fs::current_path() / "outside";
        WriteHostFile("mount/file.txt", "file");
        WriteHostFile("mount/nested/deeper/file.txt", "deep");
        WriteHostFile("mount/Mixed/Case.txt", "case");
        WriteHostFile("outside/secret.txt", "secret");
        fs::create_directory("mount/folder");
        fs::create_symlink("nested/deeper/file.txt", "mount/inside-link");
        fs::create_directory_symlink("nested", "mount/inside-dir");
        // A relative link is resolved from the folder that holds it, so this one leads from
        // mount/nested back to mount/file.txt.
        fs::create_symlink("../file.txt", "mount/nested/up");
        fs::create_symlink(outside / "secret.txt", "mount/outside-file");
        fs::create_symlink("../outside/secret.txt", "mount/outside-relative");
        fs::create_directory_symlink(outside, "mount/outside-dir");
        // The target does not exist. An open for writing that followed the link would create it
        // outside the mount.
        fs::create_symlink(outside / "created.txt", "mount/dangling");
        fs::create_symlink("loop", "mount/loop");
        // Opening a FIFO for reading normally waits for a writer, so a careless open would hang
        // the test rather than fail it.
        ASSERT_EQ(::mkfifo("mount/pipe", 0600), 0);
        // Drops the leading root: a mount at /w/mount gives w/mount/file.txt below the working
        // folder. Reading "decoy" would show that the absolute path had been treated as relative.
        decoy = mount.relative_path() / "file.txt";
        WriteHostFile(decoy.string(), "decoy");
        search->MountDrive("game", (mount.string() + "/").c_str(), nullptr);
        // Taken last, once everything in the mount exists, because later tests compare against it
        // to detect new entries.
        entries = Entries(mount);
    }

    // Every entry below the folder, links not followed.
    static std::vector<std::string> Entries(const fs::path& folder)
    {
        std::vector<std::string> names;
        Collect(folder, folder, names);
        // Directory iteration has no defined order, so sorting is what makes two listings
        // comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    static void Collect(const fs::path& folder, const fs::path& base, std::vector<std::string>& names)
    {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            // The base stays the same through the recursion, so a nested file is listed as
            // nested/deeper/file.txt and not by its last part alone.
            names.push_back(entry.path().lexically_relative(base).string());
            // Looks at the link itself instead of its target. Linked folders are listed but not
            // entered, and the looping link raises no error.
            if (fs::is_directory(fs::symlink_status(entry.path()))) Collect(entry.path(), base, names);
        }
    }

    fs::path mount;
    fs::path outside;
    fs::path decoy;
    std::vector<std::string> entries;  // the mount's entries as made
};

TEST_F(MountedFolderTest, LegitimateNamesOpenTheMountedFolderItself)
{
    // The slash after the colon is optional, backslashes work as separators, and letter case is
    // ignored for folders as well as files.
    const std::pair<const char*, const char*> cases[] = {
        {"game:/file.txt", "file"},
        {"game:nested/deeper/file.txt", "deep"},
        {"game:\\nested\\deeper\\file.txt", "deep"},
        {"game:/inside-link", "deep"},
        {"game:/inside-dir/deeper/file.txt", "deep"},
        {"game:/nested/up", "file"},  // a link that climbs, but stays inside
        {"game:/mixed/CASE.txt", "case"},
    };
    for (const auto& [name, content] : cases) EXPECT_EQ(ReadByName(name), content) << name;

    EXPECT_EQ(ReadByName("game:/New.txt", kStorageMode_Write), "");
    EXPECT_TRUE(fs::exists(mount / "New.txt")) << "a new file goes into the absolute folder";
    EXPECT_EQ(ReadHostFile(decoy.string()), "decoy");
    // New.txt would turn up beside the decoy if the mount's leading slash had been lost.
    EXPECT_EQ(Entries(decoy.parent_path()), std::vector<std::string>{"file.txt"});
    EXPECT_TRUE(missing->names.empty());
}

TEST_F(MountedFolderTest, HostileNamesReadAndWriteNothingOutsideTheMount)
{
    std::string deep = "game:";
    for (int i = 0; i < 300; ++i) deep += "/d";
    // The names cover climbing paths, excessive length and depth, links that lead out or nowhere,
    // and things that are not regular files. The one with an embedded zero is cut there by
    // c_str(), so what arrives is "game:/folder", a folder.
    const std::string names[] = {
        "game:/../outside/secret.txt",
        "game:..\\outside\\secret.txt",
        "game:/nested/../../outside/secret.txt",
        "game:/NESTED/deeper/../../../outside/secret.txt",
        "game:" + (outside / "secret.txt").string(),
        "game:C:/outside/secret.txt",
        "game:/" + std::string(5000, 'a'),
        "game:/" + std::string(1 << 20, 'b'),
        deep,
        std::string("game:/folder\0/../../outside/secret.txt", 38),
        "game:/outside-file",
        "game:/outside-relative",
        "game:/outside-dir/secret.txt",
        "game:/outside-dir/created.txt",
        "game:/dangling",
        "game:/loop",
        "game:/pipe",
        "game:/folder",
        "game:",
    };
    QelAssertCapture capture;
    for (const std::string& name : names) {
        for (uint32_t mode : {kStorageMode_Read, kStorageMode_Write, kStorageMode_Append,
                              kStorageMode_Read | kStorageMode_Write}) {
            IXStream* pStream = reinterpret_cast<IXStream*>(uintptr_t{1});
            // Accepts whichever failure code comes back, since the names are refused for different
            // reasons. The message shows 64 characters at most, because one name is over a million
            // long.
            EXPECT_LT(search->OpenStream(name.c_str(), mode, &pStream), 0) << name.substr(0, 64) << ", mode " << mode;
            EXPECT_EQ(pStream, nullptr);
        }
    }
    EXPECT_EQ(ReadHostFile((outside / "secret.txt").string()), "secret");
    EXPECT_EQ(Entries(outside), std::vector<std::string>{"secret.txt"}) << "nothing was made outside";
    // Catches files created in the mount by the write and append modes, which a check of the
    // result codes alone would miss.
    EXPECT_EQ(Entries(mount), entries) << "nor inside";
    // The three texts show that the length, containment and file-type checks were each reached at
    // least once.
    EXPECT_TRUE(capture.Saw("bShort && \"a drive name may not be longer than the host allows\""));
    EXPECT_TRUE(capture.Saw("bInside && \"a drive name may not leave its drive's folder\""));
    EXPECT_TRUE(capture.Saw("eResult != port::HostOpen::kNotAFile && \"only a regular file opens as a stream\""));
}

// A drive mounted on a folder without a trailing separator: names are joined below the folder,
// never onto its last component, so the sibling "mountX" is out of reach for reading and making.
TEST_F(MountedFolderTest, ANameNeverRunsOnIntoTheMountFoldersLastComponent)
{
    WriteHostFile("mountX/secret.txt", "sibling");
    // No trailing slash here. Plain concatenation would turn "bare:X/secret.txt" into
    // mountX/secret.txt, the sibling made above.
    search->MountDrive("bare", mount.string().c_str(), nullptr);
    EXPECT_EQ(ReadByName("bare:/file.txt"), "file");
    EXPECT_EQ(ReadByName("bare:file.txt"), "file");
    for (const char* pszName : {"bare:X/secret.txt", "bare:X/created.txt"}) {
        for (uint32_t mode : {kStorageMode_Read, kStorageMode_Write}) {
            IXStream* pStream = nullptr;
            EXPECT_LT(search->OpenStream(pszName, mode, &pStream), 0) << pszName << ", mode " << mode;
            // Reached with a stream only if the expectation above has failed; it then avoids a
            // leak as well.
            if (pStream) pStream->Release();
        }
    }
    EXPECT_EQ(ReadHostFile("mountX/secret.txt"), "sibling");
    EXPECT_EQ(Entries("mountX"), std::vector<std::string>{"secret.txt"});
    EXPECT_EQ(Entries(mount), entries);
}

}  // namespace

namespace {

using namespace QelTest;

// A search path made by class identifier, with two memory storages that both hold "Folder/f".
class SearchListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Held for the test, so that the object manager goes with it.
        qelmo = Qelmo::Get();
        // The class has to be registered before CreateInstance can find it by identifier.
        qelmo->RegisterClass(&XMultiStorage::c_class);
        void* pv = nullptr;
        ASSERT_EQ(qelmo->CreateInstance(CLSID_XMultiStorage, IID_IXMultiStorage, &pv), S_OK);
        // The cast from void* is valid only because the interface requested above is this same
        // type.
        list.Attach(static_cast<IXMultiStorage*>(pv));
        list->MountDrive("m", "Folder/", nullptr);
        first->files["Folder/f"] = "first";
        second->files["Folder/f"] = "second";
        // Stored under a name without a drive, so a failed read of it shows that the name was
        // refused and not merely absent.
        second->files["nocolon"] = "second";
    }

    void TearDown() override { qelmo->UnregisterClass(&XMultiStorage::c_class); }

    // Opens on the list itself, as this fixture does not install it as the default storage.
    std::string Read(const char* name, uint32_t mode = kStorageMode_Read)
    {
        IXStream* pStream = nullptr;
        if (XFAILED(list->OpenStream(name, mode, &pStream))) return "<failed>";
        std::string text = ReadAll(pStream);
        pStream->Release();
        return text;
    }

    QelPtr<IQelmo> qelmo;
    QelPtr<IXMultiStorage> list;
    QelPtr<MemoryStorage> first = new MemoryStorage;
    QelPtr<MemoryStorage> second = new MemoryStorage;
};

TEST_F(SearchListTest, TheEarliestListedStorageSupplies)
{
    ASSERT_EQ(list->AddStorage(first), S_OK);
    ASSERT_EQ(list->AddStorage(second), S_OK);
    EXPECT_EQ(Read("m:/f"), "first");

    ASSERT_EQ(list->RemoveStorage(second), S_OK);
    // Inserting puts the storage at the front, where adding puts it at the end. It had to be
    // removed first, since a listed storage is refused, as the next line shows.
    ASSERT_EQ(list->InsertStorage(second), S_OK);
    EXPECT_EQ(list->InsertStorage(first), E_FAIL);
    EXPECT_EQ(list->GetStorageCount(), 2u);
    EXPECT_EQ(list->GetStorage(0), static_cast<IXStorage*>(second));
    EXPECT_EQ(list->GetStorage(1), static_cast<IXStorage*>(first));
    EXPECT_EQ(Read("m:/f"), "second");

    // A name without a drive never reaches the list, even where a listed storage holds it.
    EXPECT_EQ(Read("nocolon"), "<failed>");
}

TEST_F(SearchListTest, RemovingThePrimaryLeavesNone)
{
    ASSERT_EQ(list->AddStorage(first), S_OK);
    ASSERT_EQ(list->AddStorage(second), S_OK);
    // The primary is second in the list, so a write that lands there was not placed by list order.
    ASSERT_EQ(list->SetPrimaryStorage(second), S_OK);
    EXPECT_EQ(Read("m:/g", kStorageMode_Write), "");
    EXPECT_EQ(second->written.count("Folder/g"), 1u) << "writes ask the primary first";
    EXPECT_TRUE(first->written.empty());

    ASSERT_EQ(list->RemoveStorage(second), S_OK);
    EXPECT_EQ(list->RemoveStorage(second), E_FAIL);
    EXPECT_EQ(list->GetStorageCount(), 1u);
    // With no primary left, the write goes to the one storage still listed.
    EXPECT_EQ(Read("m:/h", kStorageMode_Write), "");
    EXPECT_EQ(first->written.count("Folder/h"), 1u);
    EXPECT_EQ(list->SetPrimaryStorage(second), E_FAIL) << "an unlisted storage cannot be primary";
}

TEST_F(SearchListTest, AnIndexBeyondTheListIsReported)
{
    ASSERT_EQ(list->AddStorage(first), S_OK);
    QelAssertCapture capture;
    // One storage is listed, so 0 is the only valid index; 1 gives null together with an
    // assertion.
    EXPECT_EQ(list->GetStorage(1), nullptr);
    EXPECT_TRUE(capture.Saw("nIndex < m_StorageArray.size()"));
    EXPECT_EQ(list->GetClass(), &XMultiStorage::c_class);
}

}  // namespace
