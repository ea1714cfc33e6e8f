/*
 * Checks how the game's drive names turn into folders, once with real files below a temporary run
 * folder and once as bare paths without one. The fixture installs a search path over the host's
 * storage, and MountGameDrives then adds the drives to it. Names are followed either by opening
 * them through the default storage, which shows that the whole chain works, or by asking the
 * search path for the resolved text. The default storage is shared by the process, so the earlier
 * one has to be put back after a test.
 */
#include "Grubs/Game/GameDrives.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/XFile.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"
#include "XBase/tests/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>

namespace {

// A search path over the host file system, as the application base makes it, installed as the
// default storage; the drives are mounted by each test.
class GameDrivesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous = GetDefaultFileSystemStorage();
        IXStorage* host = previous;
        ASSERT_EQ(search->AddStorage(host), S_OK);
        ASSERT_EQ(search->SetPrimaryStorage(host), S_OK);
        SetDefaultStorage(search);
    }
    void TearDown() override
    {
        SetDefaultStorage(previous);
        // run stays empty in a test that never called MakeRunFolder, and then there is nothing to
        // remove.
        if (!run.empty()) std::filesystem::remove_all(run);
    }

    // A run folder of its own, by absolute path, elsewhere than the working folder.
    void MakeRunFolder()
    {
        std::string pattern = (std::filesystem::path(testing::TempDir()) / "gamedrivesXXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        run = std::filesystem::absolute(pattern);
        // Were the run folder also the working folder, a drive mounted by a relative path would
        // find the same files and the test could not tell the two apart.
        ASSERT_NE(std::filesystem::current_path(), run);
    }

    void WriteRunFile(const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path path = run / name;
        // An ofstream creates no folders, so those in a name such as
        // "commondata/Scripts/masks/Masks.txt" have to be made first.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::string ReadByName(const char* pszName)
    {
        XFile file;
        // A failed open answers a text that no file here contains, so callers compare one string
        // for both outcomes.
        if (XFAILED(file.Open(pszName, kStorageMode_Read))) return "<failed>";
        return QelTest::ReadAll(&file);
    }

    QelPtr<IXStorage> previous;
    QelPtr<XMultiStorage> search = new XMultiStorage;
    std::filesystem::path run;
};

TEST_F(GameDrivesTest, DrivesUnderAnAbsoluteRunFolderReadItsFolders)
{
    MakeRunFolder();
    WriteRunFile("commondata/Scripts/GameOptions.txt", "options");
    WriteRunFile("commondata/Scripts/masks/Masks.txt", "masks");
    WriteRunFile("commondata/StoryGrammar.lef", "grammar");
    WriteRunFile("DataPC/Bundles/Core.bdl", "bundle");
    WriteRunFile("DataPC/FrontEnd.gui", "gui");
    WriteRunFile("Default.cfg", "cfg");
    MountGameDrives(search, (run.string() + "/").c_str());

    const struct
    {
        const char* name;
        const char* bytes;
    } cases[] = {
        {"scripts:/Scripts/GameOptions.txt", "options"},
        {"scripts:/scripts/masks/Masks.txt", "masks"},  // the folder's letter case differs
        {"argot:/masks/Masks.txt", "masks"},             // a view into the scripts folder
        {"common:/StoryGrammar.lef", "grammar"},
        {"bundles:/Core.bdl", "bundle"},
        {"data:/FrontEnd.gui", "gui"},
        {"root:/Default.cfg", "cfg"},
        {"QelPlatformscripts:/Default.cfg", "cfg"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadByName(c.name), c.bytes) << c.name;
}

TEST_F(GameDrivesTest, ANameThatLeavesItsDriveIsRefused)
{
    MakeRunFolder();
    // The scripts drive is the commondata folder, so "scripts:/../x" would lead to this file, one
    // level above it.
    WriteRunFile("x", "outside");
    MountGameDrives(search, run.string().c_str());

    QelAssertCapture capture;
    XString path;
    // The refusal is checked at both levels: resolving answers E_FAIL, and opening by name fails
    // too. The assertion text shows that the name was turned down for leaving the folder, not for
    // a missing file.
    EXPECT_EQ(search->ResolvePath("scripts:/../x", &path, nullptr), E_FAIL);
    EXPECT_EQ(ReadByName("scripts:/../x"), "<failed>");
    EXPECT_TRUE(capture.Saw("bInside && \"a drive name may not leave its drive's folder\""));
}

TEST_F(GameDrivesTest, WithoutARunFolderTheDrivesAreTheProgramsOwnFolders)
{
    // An empty run folder leaves the drives relative to the working folder. The table compares
    // resolved text and opens nothing, so none of these files has to exist. Some folders begin
    // with "./" and others do not, and the comparison is exact.
    MountGameDrives(search, "");
    const struct
    {
        const char* name;
        const char* path;
    } cases[] = {
        {"root:/Default.cfg", "./Default.cfg"},
        {"zips:/data.zip", "DataPC/data.zip"},
        {"data:/language/AllTextEng.bin", "DataPC/language/AllTextEng.bin"},
        {"video:/Intro.wmv", "DataPC/Movies/Intro.wmv"},
        {"audio:/Music.fev", "./Audio/Music.fev"},
        {"audioPack1:/Bank.fsb", "./AudioExtra/Pack1/Bank.fsb"},
        {"audioPack4:/Bank.fsb", "./AudioExtra/Pack4/Bank.fsb"},
        {"userContent:/a.gul", "./WorkshopContent/a.gul"},
        {"userSpeechBank:/b", "./UserSB/b"},
        {"onlineUserContent:/c", "./OnlineContent/c"},
        {"bundles:/Core.bdl", "DataPC/Bundles/Core.bdl"},
        {"objects:/Crate.pob", "DataPC/Objects/Crate.pob"},
        {"argot:/x.txt", "./commondata/scripts/x.txt"},
        {"common:/StoryGrammar.lef", "./commondata/StoryGrammar.lef"},
        {"scripts:/Scripts/GameOptions.txt", "./commondata/Scripts/GameOptions.txt"},
        {"QelPlatformscripts:/Platform.txt", "./Platform.txt"},
    };
    for (const auto& c : cases) {
        XString path;
        EXPECT_EQ(search->ResolvePath(c.name, &path, nullptr), S_OK) << c.name;
        EXPECT_STREQ(path.CStr(), c.path) << c.name;
    }
    // The folder comes back without a closing slash, and an unknown name gives null.
    EXPECT_STREQ(FindGameDriveFolder("common"), "./commondata");
    EXPECT_EQ(FindGameDriveFolder("Common"), nullptr) << "drive names compare exactly";
}

}  // namespace
