// The Steam target's system part over the local stand-in: requests handed to the target as the
// worker hands them, answers taken from the switch's pipe to the game.

#include "SteamTargetTestSupport.h"

#include "QelPlatform/DataCode.h"
#include "QelPlatform/Docket.h"
#include "QelPlatform/Targ/Mswin/Steam/SystemSteam.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace QelPlatform;

class SystemSteamTest : public PlatformTest::SteamTargetFixture
{
protected:
    SystemSteam& System() const { return static_cast<SystemSteam&>(*m_Target->GetSystem()); }

    // The answer's items, after checking that it is the one answer, to that request, a success.
    PageVector TakeListAnswer(uint32_t uGophid)
    {
        const std::vector<Handle<DataPageImpl>> answers = Answers();
        PageVector items;
        EXPECT_EQ(answers.size(), 1u);
        if (answers.size() != 1) return items;
        EXPECT_EQ(answers[0]->GetFormCode(), CodeOf("GopherAnswer"));
        EXPECT_EQ(Field<uint32_t>(answers[0], "Gophid"), uGophid);
        EXPECT_EQ(Field<uint32_t>(answers[0], "Result"), kResult_Success);
        EXPECT_TRUE(Docket::Read(answers[0], "Answer", items));
        return items;
    }

    static void WriteFile(const std::filesystem::path& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
};

TEST_F(SystemSteamTest, ContentPacksAreTheDotlessFoldersSortedAndValidOnlyWithTheirManifest)
{
    Make();
    const std::filesystem::path dlc = std::filesystem::path(m_DataHome.Path()) / "DLC";
    struct Folder
    {
        const char* pszName;
        const char* pszManifest;  // null: none
    };
    const Folder aFolders[] = {
        {"Pack1", "QelContentPack 1\nName = Extra;\n"},
        {"Pack0", "QelContentPack 1"},
        {"PackCrlf", "QelContentPack 1\r\n"},
        {"Pack.2", "QelContentPack 1\n"},
        {"NoManifest", nullptr},
        {"WrongVersion", "QelContentPack 10\n"},
        {"Truncated", "QelContent"},
    };
    for (const Folder& folder : aFolders) {
        std::filesystem::create_directories(dlc / folder.pszName);
        if (folder.pszManifest) WriteFile(dlc / folder.pszName / "PackManifest.txt", folder.pszManifest);
    }
    // A plain file, and a folder whose manifest is itself a folder.
    WriteFile(dlc / "Pack3", "QelContentPack 1\n");
    std::filesystem::create_directories(dlc / "Hollow" / "PackManifest.txt");
    std::filesystem::create_directory_symlink(dlc / "Pack0", dlc / "Linked");
    System().SetContentFolder(dlc.string() + "/");

    const QelAssertCapture capture;
    EXPECT_TRUE(Deliver("ListDLCEnumReq", [](DataPageImpl& page) { page.Set("Gophid", uint32_t{41}); }));
    const PageVector items = TakeListAnswer(41);

    struct Expected
    {
        const char* pszName;
        bool bValid;
    };
    const Expected aExpected[] = {{"Hollow", false},   {"NoManifest", false}, {"Pack0", true},   {"Pack1", true},
                                  {"PackCrlf", true}, {"Truncated", false},  {"WrongVersion", false}};
    ASSERT_EQ(items.GetTailSize(), std::size(aExpected));
    for (uint32_t i = 0; i < items.GetTailSize(); ++i) {
        SCOPED_TRACE(aExpected[i].pszName);
        const std::string path = dlc.string() + "/" + aExpected[i].pszName;
        EXPECT_EQ(items.At(i)->GetFormCode(), CodeOf("ListDLCEnumData"));
        EXPECT_EQ(Text(items.At(i), "Path"), path);
        EXPECT_EQ(Text(items.At(i), "DisplayName"), path);
        EXPECT_EQ(Field<bool>(items.At(i), "Valid"), aExpected[i].bValid);
    }
    // Each folder that is no pack is said once.
    EXPECT_EQ(capture.Count(), 4u);
}

TEST_F(SystemSteamTest, NoContentFolderAnswersAnEmptyListAsASuccess)
{
    Make();
    EXPECT_TRUE(System().GetContentFolder().empty()) << "no root drive in the tests";
    for (const std::string& folder : {std::string(), m_DataHome.Path() + "/Missing/"}) {
        SCOPED_TRACE(folder);
        System().SetContentFolder(folder);
        EXPECT_TRUE(Deliver("ListDLCEnumReq", [](DataPageImpl& page) { page.Set("Gophid", uint32_t{7}); }));
        EXPECT_EQ(TakeListAnswer(7).GetTailSize(), 0u);
    }
}

}  // namespace
