#include "port/steam/DataHome.h"
#include "port/steam/LocalBackend.h"
#include "port/steam/LocalRemoteStorage.h"
#include "port/steam/RemoteFile.h"
#include "port/steam/SteamApi.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using port::steam::LocalRemoteStorage;
using Fault = LocalRemoteStorage::Fault;
using State = LocalRemoteStorage::State;
using Bytes = std::vector<uint8_t>;

Bytes BytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes ReadDiskFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteDiskFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A fresh folder for each test, removed afterwards.
class RemoteStorageTest : public ::testing::Test
{
protected:
    RemoteStorageTest()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qel-remoteXXXXXX").string();
        if (::mkdtemp(pattern.data())) home = pattern;
    }
    ~RemoteStorageTest() override
    {
        std::error_code error;
        if (!home.empty()) std::filesystem::remove_all(home, error);
    }

    std::filesystem::path Folder() const { return home / "remote"; }

    std::filesystem::path home;
};

std::vector<std::string> ReportTexts(const QelAssertCapture& capture)
{
    std::vector<std::string> texts;
    for (const auto& entry : capture.Entries()) texts.push_back(entry.condition);
    return texts;
}

TEST_F(RemoteStorageTest, ASaveKeepsThePreviousCopyAndReadsBackWhole)
{
    LocalRemoteStorage storage(Folder().string());
    EXPECT_EQ(storage.Read("MainData.dat").eState, State::kMissing);
    EXPECT_FALSE(storage.Exists("MainData.dat"));

    ASSERT_TRUE(storage.Write("MainData.dat", BytesOf("first")));
    ASSERT_TRUE(storage.Write("MainData.dat", BytesOf("second")));
    const auto contents = storage.Read("MainData.dat");
    EXPECT_EQ(contents.eState, State::kGood);
    EXPECT_EQ(contents.payload, BytesOf("second"));
    EXPECT_TRUE(storage.Exists("MainData.dat"));
    EXPECT_EQ(ReadDiskFile(Folder() / "MainData.dat"), port::steam::EncodeRemoteFile(BytesOf("second")));
    EXPECT_EQ(ReadDiskFile(Folder() / "MainData.dat.prev"), port::steam::EncodeRemoteFile(BytesOf("first")));
    EXPECT_FALSE(std::filesystem::exists(Folder() / "MainData.dat.tmp"));

    // An empty payload is a file too.
    ASSERT_TRUE(storage.Write(".dat", {}));
    EXPECT_EQ(storage.Read(".dat").eState, State::kGood);

    EXPECT_TRUE(storage.Delete("MainData.dat"));
    EXPECT_FALSE(storage.Exists("MainData.dat"));
    EXPECT_FALSE(storage.Delete("MainData.dat"));
}

// Damage a user or a crash may leave; each is refused, the previous copy answered, nothing on disk
// touched, and the report names the file and the reason once.
TEST_F(RemoteStorageTest, ADamagedFileIsRefusedAndThePreviousCopyIsUsed)
{
    const Bytes good = port::steam::EncodeRemoteFile(BytesOf("the new save, some bytes long"));
    const struct
    {
        const char* pszWhat;
        std::function<Bytes()> damage;
        const char* pszReason;
    } cases[] = {
        {"cut short", [&] { return Bytes(good.begin(), good.begin() + 10); }, "(length 10, no trailer)"},
        {"cut in the trailer", [&] { return Bytes(good.begin(), good.end() - 1); }, "no trailer"},
        {"empty", [] { return Bytes(); }, "(length 0, no trailer)"},
        {"a payload byte flipped", [&] { Bytes b = good; b[3] ^= 0x01; return b; }, "(check does not match)"},
        {"a check byte flipped", [&] { Bytes b = good; b.back() ^= 0x80; return b; }, "(check does not match)"},
        {"the length changed", [&] { Bytes b = good; b[b.size() - 12] += 1; return b; }, "(length 29 of 30)"},
        {"a byte added in front", [&] { Bytes b = good; b.insert(b.begin(), 'x'); return b; }, "(length 30 of 29)"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.pszWhat);
        std::filesystem::remove_all(Folder());
        LocalRemoteStorage storage(Folder().string());
        ASSERT_TRUE(storage.Write("MainData.dat", BytesOf("the old save")));
        ASSERT_TRUE(storage.Write("MainData.dat", BytesOf("the new save, some bytes long")));
        const Bytes damaged = each.damage();
        WriteDiskFile(Folder() / "MainData.dat", damaged);

        QelAssertCapture capture;
        for (int i = 0; i < 2; ++i) {
            const auto contents = storage.Read("MainData.dat");
            EXPECT_EQ(contents.eState, State::kGood);
            EXPECT_EQ(contents.payload, BytesOf("the old save"));
        }
        const auto reports = ReportTexts(capture);
        ASSERT_EQ(reports.size(), 1u) << "one report for the file";
        EXPECT_NE(reports[0].find("'MainData.dat' is damaged"), std::string::npos) << reports[0];
        EXPECT_NE(reports[0].find(each.pszReason), std::string::npos) << reports[0];
        EXPECT_NE(reports[0].find("the previous copy is used"), std::string::npos) << reports[0];
        EXPECT_EQ(ReadDiskFile(Folder() / "MainData.dat"), damaged) << "left as it was";
        EXPECT_TRUE(std::filesystem::exists(Folder() / "MainData.dat.prev"));

        // The next whole save replaces the damaged file; the good previous copy stays.
        ASSERT_TRUE(storage.Write("MainData.dat", BytesOf("the next save")));
        EXPECT_EQ(storage.Read("MainData.dat").payload, BytesOf("the next save"));
        EXPECT_EQ(ReadDiskFile(Folder() / "MainData.dat.prev"), port::steam::EncodeRemoteFile(BytesOf("the old save")));
    }
}

TEST_F(RemoteStorageTest, WithNoGoodCopyTheFileReadsAsDamagedAndStaysOnDisk)
{
    LocalRemoteStorage storage(Folder().string());
    ASSERT_TRUE(storage.Write("MainData.dat", BytesOf("only save")));
    Bytes damaged = ReadDiskFile(Folder() / "MainData.dat");
    damaged[0] ^= 0xFF;
    WriteDiskFile(Folder() / "MainData.dat", damaged);

    QelAssertCapture capture;
    const auto contents = storage.Read("MainData.dat");
    EXPECT_EQ(contents.eState, State::kDamaged);
    EXPECT_TRUE(contents.payload.empty());
    EXPECT_TRUE(storage.Exists("MainData.dat"));
    const auto reports = ReportTexts(capture);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("no good copy is left"), std::string::npos) << reports[0];
    EXPECT_EQ(ReadDiskFile(Folder() / "MainData.dat"), damaged);

    // A previous copy that is damaged too, with no current one.
    std::filesystem::rename(Folder() / "MainData.dat", Folder() / "MainData.dat.prev");
    EXPECT_EQ(storage.Read("MainData.dat").eState, State::kDamaged);
}

// A write that fails, or a program that stops at any point of a save, leaves the earlier save
// readable; the save after it goes through.
TEST_F(RemoteStorageTest, AFailedOrStoppedSaveLeavesThePreviousSaveLoadable)
{
    const struct
    {
        Fault eFault;
        const char* pszWhat;
    } cases[] = {
        {Fault::kFailWrite, "the write fails"},
        {Fault::kStopBeforeKeepingPrevious, "stopped before any rename"},
        {Fault::kStopBeforeReplacing, "stopped between the renames"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.pszWhat);
        std::filesystem::remove_all(Folder());
        LocalRemoteStorage storage(Folder().string());
        ASSERT_TRUE(storage.Write("MainData.dat", BytesOf("saved")));
        storage.SetFaultForTests(each.eFault);
        {
            QelAssertCapture capture;
            EXPECT_FALSE(storage.Write("MainData.dat", BytesOf("lost")));
        }
        storage.SetFaultForTests(Fault::kNone);

        QelAssertCapture capture;
        const auto contents = storage.Read("MainData.dat");
        EXPECT_EQ(contents.eState, State::kGood);
        EXPECT_EQ(contents.payload, BytesOf("saved"));
        EXPECT_TRUE(capture.Entries().empty()) << "an interrupted save is no damage";

        ASSERT_TRUE(storage.Write("MainData.dat", BytesOf("saved again")));
        EXPECT_EQ(storage.Read("MainData.dat").payload, BytesOf("saved again"));
        EXPECT_FALSE(std::filesystem::exists(Folder() / "MainData.dat.tmp"));
    }
}

TEST_F(RemoteStorageTest, AFolderThatCannotBeMadeFailsTheWriteAndNamesThatEscapeItAreRefused)
{
    WriteDiskFile(home / "blocker", BytesOf("a file where the folder should be"));
    LocalRemoteStorage blocked((home / "blocker" / "remote").string());
    {
        QelAssertCapture capture;
        EXPECT_FALSE(blocked.Write("MainData.dat", BytesOf("x")));
        ASSERT_EQ(capture.Entries().size(), 1u);
        EXPECT_NE(capture.Entries()[0].condition.find("cannot open the folder"), std::string::npos);
    }

    LocalRemoteStorage storage(Folder().string());
    for (const char* pszName : {"", ".", "..", "../outside.dat", "a/b.dat", "x.dat.tmp", "x.dat.prev"}) {
        SCOPED_TRACE(pszName);
        QelAssertCapture capture;
        EXPECT_FALSE(storage.Write(pszName, BytesOf("x")));
        EXPECT_EQ(storage.Read(pszName).eState, State::kMissing);
        EXPECT_FALSE(storage.Exists(pszName));
        EXPECT_EQ(capture.Entries().size(), 1u);
    }
    EXPECT_FALSE(std::filesystem::exists(home / "outside.dat"));
}

TEST(DataHomeTest, TheOptionThenTheVariableThenTheXdgFolderThenHome)
{
    using port::steam::DataHomeOf;
    const struct
    {
        const char* pszOption;
        const char* pszSalvo;
        const char* pszXdg;
        const char* pszHome;
        const char* pszWant;
    } cases[] = {
        {"/opt/run", "/tmp/s", "/x", "/home/ann", "/opt/run"},
        {"", "/tmp/s", "/x", "/home/ann", "/tmp/s"},
        {nullptr, nullptr, "/x", "/home/ann", "/x/salvo"},
        {nullptr, "", "relative/x", "/home/ann", "/home/ann/.local/share/salvo"},
        {nullptr, nullptr, nullptr, "/home/ann", "/home/ann/.local/share/salvo"},
    };
    for (const auto& each : cases)
        EXPECT_EQ(DataHomeOf(each.pszOption, each.pszSalvo, each.pszXdg, each.pszHome), each.pszWant) << each.pszWant;
    EXPECT_EQ(port::steam::RemoteStorageFolderOf("/d", 76561198000000001ull), "/d/76561198000000001/remote");
}

// The client's interface over the local backend: the persona's folder in the data home, the
// file's size and bytes without the trailer, and the damaged answer.
TEST_F(RemoteStorageTest, TheClientInterfaceStoresInThePersonasFolder)
{
    port::steam::LocalBackend backend(port::steam::LocalIdentity{0x0110000100000042ull, "Tester"}, home.string());
    port::steam::Backend* pPrevious = port::steam::SetBackendForTests(&backend);
    EXPECT_EQ(SteamRemoteStorage(), nullptr) << "not connected";
    ASSERT_TRUE(SteamAPI_Init());
    ISteamRemoteStorage* pStorage = SteamRemoteStorage();
    ASSERT_NE(pStorage, nullptr);

    const uint8_t version[4] = {0x0A, 0, 0, 0};
    ASSERT_TRUE(pStorage->FileWrite("version.dat", version, 4));
    EXPECT_TRUE(std::filesystem::exists(home / std::to_string(0x0110000100000042ull) / "remote" / "version.dat"));
    EXPECT_TRUE(pStorage->FileExists("version.dat"));
    EXPECT_EQ(pStorage->GetFileSize("version.dat"), 4);
    uint8_t read[8] = {};
    EXPECT_EQ(pStorage->FileRead("version.dat", read, 8), 4);
    EXPECT_EQ(read[0], 0x0A);
    EXPECT_EQ(pStorage->FileRead("version.dat", read, 2), 2);
    EXPECT_EQ(pStorage->GetFileSize("missing.dat"), 0);
    EXPECT_FALSE(pStorage->FileExists("missing.dat"));

    WriteDiskFile(home / std::to_string(0x0110000100000042ull) / "remote" / "version.dat", BytesOf("cut"));
    {
        QelAssertCapture capture;
        EXPECT_EQ(pStorage->GetFileSize("version.dat"), kRemoteFileDamaged);
        EXPECT_EQ(pStorage->FileRead("version.dat", read, 8), 0);
        EXPECT_TRUE(pStorage->FileExists("version.dat"));
        EXPECT_EQ(capture.Entries().size(), 1u);
    }
    EXPECT_TRUE(pStorage->FileDelete("version.dat"));
    EXPECT_FALSE(pStorage->FileExists("version.dat"));

    SteamAPI_Shutdown();
    port::steam::SetBackendForTests(pPrevious);
}

}  // namespace
