// The Steam target's persistence over the stand-in's remote storage and its local title fetch:
// storage requests handed to the target as the worker hands them, its answers taken from the
// game's pipe, the files looked at on disk.

#include "SteamTargetTestSupport.h"

#include "QelPlatform/Impl/StorageImpl.h"
#include "QelPlatform/Targ/Mswin/Steam/PersistSteam.h"

#include "port/steam/LocalRemoteStorage.h"
#include "port/steam/RemoteFile.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace QelPlatform;
using Bytes = std::vector<uint8_t>;

Bytes BytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// A file that cannot be opened gives empty bytes rather than an error, so a missing file and an
// empty one look the same to a comparison. Binary mode keeps line-end bytes as they are.
Bytes DiskFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteDiskFile(const std::filesystem::path& path, const Bytes& bytes)
{
    // The write goes straight to the folder and not through the target, so no previous copy is
    // made of what it replaces. Truncating matters for the shortened files: no tail of the longer
    // save may remain behind them.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Runs the Steam target over a temporary data home and a temporary title folder. A test builds
// requests with Request, which delivers one page and returns the answer posted at once, or calls
// Pump and TakeAnswer itself when the answer comes later. Restart swaps client and target while
// the data home stays, so files are what carries over between runs.
class PersistSteamTest : public PlatformTest::SteamTargetFixture
{
protected:
    PersistSteamTest()
    {
        m_ExtraSettings = " StorageMap { Cloud = \"Remote\"; Title = \"TMS_Title\"; } URLs { URL_External = \"file://" +
                          m_Titles.Path() + "/\"; }";
        Make();
    }

    std::filesystem::path Remote() const
    {
        return std::filesystem::path(m_DataHome.Path()) / std::to_string(PlatformTest::kPlayerId) / "remote";
    }

    // One record of a request. The area may carry a leading mark, as in "?Cloud" or "+Title", and
    // data stays empty for enumerate and load requests. The two pointers are borrowed, so they
    // must outlive the Request call; the tests pass literals.
    struct File
    {
        const char* pszName;
        const char* pszArea;
        std::string data;
    };

    // Hands the target a request of the files; answers the one answer it posted (null when it
    // posted none).
    Handle<DataPageImpl> Request(const char* pszKind, const std::vector<File>& files, uint32_t uGophid = 7)
    {
        FileRecords records;
        for (const File& file : files) {
            const Handle<FileDataImpl> record = FileDataImpl::Create(m_Dict->GetForm(CodeOf("StorageFileData")));
            record->Set("Name", file.pszName);
            record->Set("Area", file.pszArea);
            DataBuffer data;
            // Copied byte by byte over the string's full length, so a zero byte inside the data
            // would not end it early.
            for (const char c : file.data) data.PushBack(static_cast<uint8_t>(c));
            record->Set("Data", data);
            records.push_back(record);
        }
        // The target sees the page once this callback has filled it. Gophid is the caller's number
        // for the request and comes back in the answer, which is how answers to several requests
        // are told apart.
        EXPECT_TRUE(Deliver(pszKind, [&](DataPageImpl& page) {
            page.Set("Gophid", uGophid);
            WriteFileRecords(Handle<DataPageImpl>(&page), "StorageFileDataList", records);
        }));
        return TakeAnswer();
    }

    Handle<DataPageImpl> TakeAnswer()
    {
        const std::vector<Handle<DataPageImpl>> answers = Answers();
        // More than one answer fails the test but does not stop it; the first is still returned.
        // Tests that expect several answers call Answers directly.
        EXPECT_LE(answers.size(), 1u);
        return answers.empty() ? Handle<DataPageImpl>() : answers[0];
    }

    // The answer's records.
    static FileRecords Records(const Handle<DataPageImpl>& answer)
    {
        FileRecords records;
        EXPECT_TRUE(ReadFileRecords(answer, "StorageFileDataList", records));
        return records;
    }

    static QelResult ResultOf(const Handle<FileDataImpl>& record)
    {
        // Starts as all ones, so a Get that wrote nothing could not pass for a zero result.
        uint32_t Result = 0xFFFFFFFF;
        record->Get("Result", Result);
        return Result;
    }

    static std::string DataOf(const Handle<FileDataImpl>& record)
    {
        DataBuffer data;
        record->Get("Data", data);
        // Built from the buffer's range and not as a C string, so zero bytes count towards the
        // length. The title test relies on this to see its closing zero.
        return std::string(data.Begin(), data.End());
    }

    // A new run of the program over the same data home: a new client and target.
    void Restart()
    {
        // The order matters: the target goes before the client it runs on is shut down, and the
        // new backend is installed before Make builds a target over it. The same player and data
        // home path lead the new run to the files of the last one.
        m_Target.Release();
        SteamAPI_Shutdown();
        m_pNextRun = std::make_unique<port::steam::LocalBackend>(port::steam::LocalIdentity{PlatformTest::kPlayerId, "Sandy"},
                                                                 m_DataHome.Path());
        port::steam::SetBackendForTests(m_pNextRun.get());
        Make();
    }

    PlatformTest::TempFolder m_Titles;
    // Owns the backend that Restart installs; SetBackendForTests gets only the raw pointer, so
    // this object must live as long as that backend is in use. Empty until the first Restart.
    std::unique_ptr<port::steam::LocalBackend> m_pNextRun;
};

TEST_F(PersistSteamTest, ASaveIsEnumeratedAndLoadedInTheNextRun)
{
    EXPECT_TRUE(Deliver("StorageOpenReq"));
    const Handle<DataPageImpl> opened = TakeAnswer();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->GetFormCode(), CodeOf("StorageOpenAck"));
    EXPECT_EQ(Field<uint32_t>(opened, "Result"), kResult_Running);

    const Handle<DataPageImpl> saved =
        Request("StorageSaveReq", {{"MainData", "Cloud", "the main save"}, {"Slot1", "?Cloud", "a slot"}});
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->GetFormCode(), CodeOf("StorageSaveAck"));
    EXPECT_EQ(Field<uint32_t>(saved, "Gophid"), 7u);
    EXPECT_EQ(Field<uint32_t>(saved, "Result"), kResult_Success);
    for (const Handle<FileDataImpl>& record : Records(saved)) {
        EXPECT_EQ(ResultOf(record), kResult_Success);
        EXPECT_EQ(DataOf(record), "") << "the bytes do not travel back";
    }
    // Read through a second storage object over the same folder, because the files hold an
    // encoding around the payload and not the bare bytes. The version payload is 10 in four bytes,
    // low byte first. The "?Cloud" slot lands beside the main save.
    port::steam::LocalRemoteStorage disk(Remote().string());
    EXPECT_EQ(disk.Read("version.dat").payload, (Bytes{0x0A, 0, 0, 0}));
    EXPECT_EQ(disk.Read("MainData.dat").payload, BytesOf("the main save"));
    EXPECT_EQ(disk.Read("Slot1.dat").payload, BytesOf("a slot"));
    EXPECT_EQ(disk.Read("special.dat").eState, port::steam::LocalRemoteStorage::State::kGood) << "no pending scores";

    Restart();
    // Slot2 was never saved; only Slot1 was. A missing cloud file is reported through Exists,
    // while its record and the whole answer still succeed.
    const Handle<DataPageImpl> listed = Request("StorageEnumReq", {{"MainData", "Cloud", ""}, {"Slot2", "Cloud", ""}});
    ASSERT_TRUE(listed);
    EXPECT_EQ(Field<uint32_t>(listed, "Result"), kResult_Success);
    const FileRecords records = Records(listed);
    ASSERT_EQ(records.size(), 2u);
    const bool abExists[] = {true, false};
    for (size_t i = 0; i < 2; ++i) {
        // Each variable starts with a value other than the expected one, here the opposite flag,
        // then 99 and "x", so a Get that leaves it untouched fails the check.
        bool bExists = !abExists[i];
        records[i]->Get("Exists", bExists);
        EXPECT_EQ(bExists, abExists[i]) << i;
        uint64_t uFileCode = 99;
        records[i]->Get("FileCode", uFileCode);
        EXPECT_EQ(uFileCode, 0u);
        XString date("x");
        records[i]->Get("Date", date);
        EXPECT_STREQ(date.CStr(), "");
        EXPECT_EQ(ResultOf(records[i]), kResult_Success);
    }

    const Handle<DataPageImpl> loaded = Request("StorageLoadReq", {{"MainData", "Cloud", ""}});
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Field<uint32_t>(loaded, "Result"), kResult_Success);
    EXPECT_EQ(DataOf(Records(loaded)[0]), "the main save");
}

// A write that fails of any of the three files of "MainData" fails the record and the answer.
TEST_F(PersistSteamTest, AFailedWriteOfAnyFileFailsTheSave)
{
    for (const char* pszBlocked : {"version.dat", "MainData.dat", "special.dat"}) {
        SCOPED_TRACE(pszBlocked);
        // Each pass starts from an empty folder, so only the file named in this pass is blocked
        // and the other two can be written.
        std::filesystem::remove_all(Remote());
        // A folder in the file's place: the rename over it fails.
        std::filesystem::create_directories(Remote() / pszBlocked / "in-the-way");
        QelAssertCapture capture;
        const Handle<DataPageImpl> saved = Request("StorageSaveReq", {{"MainData", "Cloud", "bytes"}});
        ASSERT_TRUE(saved);
        EXPECT_EQ(Field<uint32_t>(saved, "Result"), kResult_Failure);
        EXPECT_EQ(ResultOf(Records(saved)[0]), kResult_Failure);
        EXPECT_FALSE(capture.Entries().empty()) << "the stand-in reports the write";
    }
}

// Damaged saves are refused, the previous save loaded; nothing is ever deleted.
TEST_F(PersistSteamTest, ADamagedSaveLoadsThePreviousOneOrIsRefusedAsCorrupt)
{
    // The intact encoding of the second save, from which the damaged variants are cut or altered.
    const Bytes mainFile = port::steam::EncodeRemoteFile(BytesOf("second save"));
    // Each row gives the bytes put in place of the main file, and what a load must then answer. An
    // empty version leaves the saved version file alone. "cut short" keeps 6 bytes of the
    // encoding, so the load falls back to "first save". "version 9" has a good main file and a
    // previous copy, yet is refused without falling back.
    const struct
    {
        const char* pszWhat;
        bool bKeepPrevious;
        Bytes mainData;
        Bytes version;
        QelResult Want;
        std::string wantData;
    } cases[] = {
        {"cut short", true, Bytes(mainFile.begin(), mainFile.begin() + 6), {}, kResult_Success, "first save"},
        {"a byte flipped", true, [&] { Bytes b = mainFile; b[2] ^= 0x20; return b; }(), {}, kResult_Success, "first save"},
        {"no good copy", false, Bytes(mainFile.begin(), mainFile.end() - 3), {}, kResult_FileCorrupt, ""},
        {"version 9", true, mainFile, port::steam::EncodeRemoteFile(Bytes{9, 0, 0, 0}), kResult_FileCorrupt, ""},
        {"no version file", true, mainFile, Bytes(), kResult_Success, "second save"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.pszWhat);
        std::filesystem::remove_all(Remote());
        // Two saves are needed: the second one moves the first into MainData.dat.prev, the copy a
        // damaged main file falls back to.
        Request("StorageSaveReq", {{"MainData", "Cloud", "first save"}});
        Request("StorageSaveReq", {{"MainData", "Cloud", "second save"}});
        if (!each.bKeepPrevious) std::filesystem::remove(Remote() / "MainData.dat.prev");
        WriteDiskFile(Remote() / "MainData.dat", each.mainData);
        // Chosen by the row's name because its empty version bytes would otherwise mean that the
        // saved version file stays.
        if (std::string(each.pszWhat) == "no version file")
            std::filesystem::remove(Remote() / "version.dat");
        else if (!each.version.empty())
            WriteDiskFile(Remote() / "version.dat", each.version);

        QelAssertCapture capture;
        const Handle<DataPageImpl> loaded = Request("StorageLoadReq", {{"MainData", "Cloud", ""}});
        ASSERT_TRUE(loaded);
        EXPECT_EQ(Field<uint32_t>(loaded, "Result"), each.Want);
        EXPECT_EQ(ResultOf(Records(loaded)[0]), each.Want);
        EXPECT_EQ(DataOf(Records(loaded)[0]), each.wantData);
        // Compared with the raw bytes written above: loading the previous save must not repair or
        // replace the damaged main file.
        EXPECT_EQ(DiskFile(Remote() / "MainData.dat"), each.mainData) << "left on disk as it was";
    }
}

TEST_F(PersistSteamTest, TitleFilesComeFromTheLocalFolderInTheOrderAsked)
{
    // Enumerated while missing: answered once the fetch completes, in the pump.
    const Handle<DataPageImpl> none = Request("StorageEnumReq", {{"Info", "Title", ""}, {"MainData", "Cloud", ""}}, 1);
    EXPECT_FALSE(none) << "waits for the fetch";
    // One pump completes the fetch. The cloud record in the same request had to wait with the
    // title record, since a request gets one answer for all its records.
    m_Target->Pump();
    const Handle<DataPageImpl> missing = TakeAnswer();
    ASSERT_TRUE(missing);
    // Unlike a missing cloud file, a missing title file fails the whole answer.
    EXPECT_EQ(Field<uint32_t>(missing, "Result"), kResult_Failure);
    bool bExists = true;
    Records(missing)[0]->Get("Exists", bExists);
    EXPECT_FALSE(bExists);

    // Two requests waiting at once: each gets its own answer, in order.
    std::ofstream(std::filesystem::path(m_Titles.Path()) / "dlcInfo.txt") << "packs";
    EXPECT_FALSE(Request("StorageLoadReq", {{"Info", "Title", ""}}, 2));
    EXPECT_FALSE(Request("StorageEnumReq", {{"Info", "+Title", ""}}, 3));
    // Counted before any pump, while both requests are still waiting. The cast holds because the
    // fixture runs the Steam target.
    EXPECT_EQ(static_cast<PersistSteam&>(*m_Target->GetPersist()).GetWaitingFetchCount(), 2u);
    // Answers are collected after both pumps, so the test fixes their order but not which pump
    // produced each.
    m_Target->Pump();
    m_Target->Pump();
    const std::vector<Handle<DataPageImpl>> answers = Answers();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(Field<uint32_t>(answers[0], "Gophid"), 2u);
    EXPECT_EQ(answers[0]->GetFormCode(), CodeOf("StorageLoadAck"));
    EXPECT_EQ(Field<uint32_t>(answers[0], "Result"), kResult_Success);
    // The explicit length 6 takes in the literal's own terminator: five letters and the zero byte
    // added to the fetched body.
    EXPECT_EQ(DataOf(Records(answers[0])[0]), std::string("packs", 6)) << "the body and a zero byte";
    EXPECT_EQ(Field<uint32_t>(answers[1], "Gophid"), 3u);
    EXPECT_EQ(answers[1]->GetFormCode(), CodeOf("StorageEnumAck"));
    EXPECT_EQ(Field<uint32_t>(answers[1], "Result"), kResult_Success);
    EXPECT_EQ(port::steam::GetBackend().GetHttp().GetRequestCount(), 0u) << "every request released";
}

}  // namespace
