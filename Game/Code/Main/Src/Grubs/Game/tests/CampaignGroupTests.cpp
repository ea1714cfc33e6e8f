/*
 * Loads a small resource text with two campaigns and reads it back through the static functions of
 * the resource group manager, by index and by name. A read fills one flat record from the
 * campaign's sections and from one mission in its display data. When a read fails, the record goes
 * back to its reset values and a check is reported, so the tests compare both. Campaigns are
 * numbered in the order they are loaded, and missions in the order they stand in the text.
 */
#include "Grubs/tests/ResourceGroupTestSupport.h"

#include "Grubs/Gui/GuiHash.h"

#include <functional>
#include <string>

namespace {

using namespace GrubsTest;

// Island is the full case: its first mission lists eight grub classes, more than a record takes,
// and sets its own photo. Its second mission has nothing but medals, which shows the values used
// for absent entries. Volcano differs in the script, camera and toy settings.
const char* const kCampaigns = R"(Campaigns {
    Island {
        Type = Campaign;
        CampaignData { MappedPath = "campaign:/Island"; MappedScriptPath = "scripts:/Island"; MappedSceneLibraryPath = S;
                       GlobalCampaignSetNumber = 3; TeamSetByScript = false; Type = Story; Category = Tropical; }
        CampaignGuiData { GuiControl = IslandButtons; OverrideCamera = false; CameraAngle = 90;
                          CameraPosition { x = 1; y = 2; z = 3; } Button = "Island Button"; SetTitle = "The Island";
                          PhotoName = GuiPhoto; PreStartHelpGIDs = HowToPlay; }
        CampaignGroupDisplayData {
            Arrival {
                GrubClasses { a = Soldier; b = Scout; c = Heavy; d = Scientist; e = Soldier; f = Scout; g = Heavy; h = Extra; }
                Title = "Arrival"; PhotoName = MissionPhoto; GrubsFromUserTeam = 2;
                Medals { Bronze { Time = 300; } Silver { Time = 200; } Gold { Time = 100; } }
                LevelBin = "level:/Arrival.bin"; LandscapeTextures = "bundles:/ArrivalLand.bdl";
            }
            Departure { Medals { Bronze { Time = 1; } Silver { Time = 2; } Gold { Time = 3; } } }
        }
        CampaignToyData { ToyGID = ""; }
    }
    Volcano {
        Type = Campaign;
        CampaignData { MappedPath = M; MappedScriptPath = S; MappedSceneLibraryPath = L; GlobalCampaignSetNumber = 1;
                       TeamSetByScript = true; Type = Challenge; }
        CampaignGuiData { GuiControl = G; OverrideCamera = true; CameraAngle = 0; CameraPosition { x = 0; y = 0; z = 0; }
                          Button = B; SetTitle = T; PhotoName = P; }
        CampaignGroupDisplayData { Eruption { Medals { Bronze { Time = 3; } Silver { Time = 2; } Gold { Time = 1; } } } }
        CampaignToyData { ToyGID = VolcanoToy; }
    }
})";

class CampaignGroupTest : public ResourceGroupTest
{
protected:
    void SetUp() override
    {
        ResourceGroupTest::SetUp();
        // A fatal failure here makes the test framework skip the test body, so no test runs on a
        // text that did not load.
        ASSERT_EQ(Load(kCampaigns), S_OK);
    }
};

TEST_F(CampaignGroupTest, AMissionReadsWithItsCampaign)
{
    CampaignInfo info;
    ASSERT_EQ(ResourceGroupMan::ReadCampaignInfo(0, 0, info), S_OK);
    EXPECT_TRUE(info.Valid);
    EXPECT_STREQ(info.GroupName, "Island");
    EXPECT_EQ(info.GroupIndex, 0u);
    EXPECT_EQ(info.MissionIndex, 0u);
    EXPECT_EQ(info.MissionCount, 2u);
    EXPECT_STREQ(info.MissionName, "Arrival");
    // Both are plain character pointers, so this compares addresses: the copy must point at the
    // same text, not merely an equal one.
    EXPECT_EQ(info.MappedPathCopy, info.MappedPath);
    EXPECT_STREQ(info.MappedPath, "campaign:/Island");
    EXPECT_EQ(info.GlobalCampaignSetNumber, 3u);
    EXPECT_FALSE(info.TeamSetByScript);
    EXPECT_STREQ(info.Category, "Tropical");
    EXPECT_FALSE(info.OverrideCamera);

    // Six of the eight listed classes are kept, in their order; the last two are dropped without a
    // report.
    EXPECT_EQ(info.GrubClassCount, 6u);
    const char* const expected[] = {"Soldier", "Scout", "Heavy", "Scientist", "Soldier", "Scout"};
    for (uint32_t i = 0; i < 6; ++i) EXPECT_STREQ(info.GrubClasses[i], expected[i]);

    EXPECT_EQ(info.CameraAngle.x, 0.0f);
    // The text gives one angle in degrees. It becomes the rotation about y in radians, 90 degrees
    // being 1.5707964, and the other two axes stay 0.
    EXPECT_FLOAT_EQ(info.CameraAngle.y, 1.5707964f);
    EXPECT_EQ(info.CameraAngle.z, 0.0f);
    EXPECT_EQ(info.CameraPosition.z, 3.0f);
    EXPECT_EQ(info.ButtonHash, Gui::Hash::Of("Island Button"));
    EXPECT_STREQ(info.PhotoName, "MissionPhoto") << "the mission's photo overrides the campaign's";
    EXPECT_EQ(info.GrubsFromUserTeam, 2u);
    EXPECT_EQ(info.BronzeTime, 300u);
    EXPECT_EQ(info.GoldTime, 100u);
    EXPECT_STREQ(info.LandscapeTextures, "bundles:/ArrivalLand.bdl");
    EXPECT_STREQ(info.ToyGID, "");
    EXPECT_FALSE(info.HasToy);
    EXPECT_TRUE(Checks().empty());

    // The same record is used again on purpose. Departure names no classes, level or photo, so
    // anything left over from Arrival would show up here.
    ASSERT_EQ(ResourceGroupMan::ReadCampaignInfoByName("island", 1, info), S_OK);
    EXPECT_EQ(info.GrubClassCount, 0u);
    EXPECT_EQ(info.GrubClasses[0], nullptr);
    // Without a photo of its own the mission keeps the one from the campaign's GUI data.
    EXPECT_STREQ(info.PhotoName, "GuiPhoto");
    // All bits set stands for a count the mission does not give, which keeps it apart from a real
    // 0.
    EXPECT_EQ(info.GrubsFromUserTeam, 0xFFFFFFFFu);
    EXPECT_EQ(info.LevelBin, nullptr);
    EXPECT_EQ(info.SilverTime, 2u);

    ASSERT_EQ(ResourceGroupMan::ReadCampaignInfo(1, 0, info), S_OK);
    EXPECT_TRUE(info.HasToy);
    EXPECT_STREQ(info.ToyGID, "VolcanoToy");
}

TEST_F(CampaignGroupTest, MissionsAreCountedAndFoundByNameInAnyCase)
{
    EXPECT_EQ(ResourceGroupMan::GetCampaignCount(), 2u);
    EXPECT_EQ(ResourceGroupMan::GetMissionCount(0), 2u);
    EXPECT_EQ(ResourceGroupMan::GetMissionCountByName("VOLCANO"), 1u);

    CampaignInfo info;
    ASSERT_EQ(ResourceGroupMan::GetCampaignInfoByMission(info, "Island", "DEPARTURE"), S_OK);
    EXPECT_EQ(info.MissionIndex, 1u);
    EXPECT_STREQ(info.MissionName, "Departure");
    EXPECT_TRUE(Checks().empty());
}

TEST_F(CampaignGroupTest, FailedLookupsReportAndLeaveTheResetRecord)
{
    struct Case
    {
        const char* pszCheck;
        std::function<HRESULT(CampaignInfo&)> read;
    };
    // Island has the missions 0 and 1 and there are the campaigns 0 and 1, so index 2 is the first
    // one beyond the end in both cases. The unknown names cover the campaign and the mission
    // separately.
    const Case cases[] = {
        {"Not that many campaigns in this index", [](CampaignInfo& i) { return ResourceGroupMan::ReadCampaignInfo(0, 2, i); }},
        {"Campaign type index it too high", [](CampaignInfo& i) { return ResourceGroupMan::ReadCampaignInfo(2, 0, i); }},
        {"Failed to find the campaign GID",
         [](CampaignInfo& i) { return ResourceGroupMan::ReadCampaignInfoByName("Moon", 0, i); }},
        {"Failed to find the campaign GID",
         [](CampaignInfo& i) { return ResourceGroupMan::GetCampaignInfoByMission(i, "Moon", "Arrival"); }},
        {"GetCampaignInfo() Mission not found",
         [](CampaignInfo& i) { return ResourceGroupMan::GetCampaignInfoByMission(i, "Island", "Landing"); }},
    };
    for (const Case& c : cases) {
        asserts.Clear();
        CampaignInfo info;
        // Fills the record with a good read first; otherwise the reset values checked below could
        // simply be those of a new record.
        ASSERT_EQ(ResourceGroupMan::ReadCampaignInfo(0, 0, info), S_OK);
        EXPECT_EQ(c.read(info), E_FAIL) << c.pszCheck;
        // Compares the whole list, so each failure must give exactly one report and not a chain of
        // them.
        EXPECT_EQ(Checks(), std::vector<std::string>{c.pszCheck});
        EXPECT_FALSE(info.Valid);
        EXPECT_EQ(info.GroupIndex, 0xFFFFFFFFu);
        EXPECT_EQ(info.MissionName, nullptr);
        // True is the reset value here. Island has false, so this too shows that the earlier read
        // was wiped.
        EXPECT_TRUE(info.TeamSetByScript);
        EXPECT_EQ(info.GrubClassCount, 0u);
    }

    asserts.Clear();
    // The counting functions have no result code: a bad index or name gives 0 and a report, and
    // only the report tells it from a campaign without missions.
    EXPECT_EQ(ResourceGroupMan::GetMissionCount(5), 0u);
    EXPECT_EQ(ResourceGroupMan::GetMissionCountByName("Moon"), 0u);
    EXPECT_EQ(Checks(), (std::vector<std::string>{"No such campaign index or sub data exists", "No such campaign GID exists"}));
}

// A campaign's own part reads whatever its missions: one without any still gives its name and title.
TEST_F(CampaignGroupTest, TheCampaignsOwnPartReadsWithoutItsMissions)
{
    // A second load adds to what is there, so Island stays at index 0 and the new campaign comes
    // after Volcano at index 2.
    Load(R"(More { Empty { Type = Campaign; CampaignData { Type = Story; } CampaignGuiData { SetTitle = "Nothing Yet"; }
                           CampaignGroupDisplayData { } CampaignToyData { ToyGID = T; } } })");
    struct Case
    {
        uint32_t uGroup;
        const char* pszName;
        const char* pszTitle;
    };
    for (const Case& c : {Case{0, "Island", "The Island"}, Case{2, "Empty", "Nothing Yet"}}) {
        CampaignInfo info;
        ASSERT_EQ(ResourceGroupMan::ReadCampaignGroup(c.uGroup, info), S_OK) << c.pszName;
        EXPECT_STREQ(info.GroupName, c.pszName);
        EXPECT_EQ(info.GroupIndex, c.uGroup);
        EXPECT_STREQ(info.SetTitle, c.pszTitle);
        EXPECT_EQ(info.MissionName, nullptr) << "no mission is read";
    }
    EXPECT_TRUE(Checks().empty());

    CampaignInfo info;
    // With three campaigns loaded, 3 is the first index that is too high.
    EXPECT_EQ(ResourceGroupMan::ReadCampaignGroup(3, info), E_FAIL);
    EXPECT_EQ(Checks(), std::vector<std::string>{"Campaign type index it too high"});
    EXPECT_EQ(info.GroupName, nullptr);
}

// The medals are required, unlike the title or photo. The report comes from the tree that misses
// the child, and the read then fails.
TEST_F(CampaignGroupTest, AMissionWithoutMedalsFailsAfterTheTreeReport)
{
    Load(R"(More { Broken { Type = Campaign; CampaignData { } CampaignGuiData { }
                            CampaignGroupDisplayData { Lost { Title = "Lost"; } } CampaignToyData { ToyGID = T; } } })");
    CampaignInfo info;
    EXPECT_EQ(ResourceGroupMan::ReadCampaignInfoByName("Broken", 0, info), E_FAIL);
    EXPECT_EQ(Checks(), std::vector<std::string>{"Child != 0"});
    EXPECT_FALSE(info.Valid);
    // The mission does have a title and the campaign was found by name, yet both are null: a read
    // that breaks off halfway hands back nothing it had gathered.
    EXPECT_EQ(info.Title, nullptr);
    EXPECT_EQ(info.GroupName, nullptr);
}

}  // namespace
