/*
 * Runs LandGen against a fake world and checks how the settings of the current round decide the
 * landscape: where it comes from, how wide it is, whether its outside is solid and what is written
 * to the round record. The fixture fills the global MatchSpec with two teams and one round and
 * supplies tiny span files through a fake storage. A test then changes some settings, runs the
 * generator, and reads the outcome from the opened file names, the captured output, the
 * generator's stage, the fake 3-D landscape's recorded calls and g_LandData. Because MatchSpec and
 * g_LandData are shared by the whole process, the fixture has to put them back after each test.
 */
#include "RandomLandscapeTestSupport.h"

#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/GameApp.h"
#include "Grubs/Landscape/LandGen.h"
#include "Grubs/Landscape/LandGenData.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Match/SchemeValueMapping.h"
#include "Grubs/tests/WaterTestSupport.h"

#include "Landscape/tests/LandscapeTestSupport.h"
#include "XBase/QelAssertCapture.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace RandomLandscapeTest;
using LandscapeTest::FakeLandscape3D;

// A match of two teams (forts "Castle" and "Tower") and one round being played, and the world of
// the generator tests.
class LandGenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // MatchSpec is global, so its contents are exchanged for a fresh image here and exchanged
        // back in TearDown. What a test writes therefore never reaches the tests that run after
        // it.
        MatchSpec::Swap(*m_pOutside);
        MatchSpec::SetNumTeams(2);
        MatchSpec::SetFortGID(0, "Castle");
        MatchSpec::SetFortGID(1, "Tower");
        SetAlliances({{0}, {1}});
        MatchSpec::SetNumRounds(1);
        g_Ms.CurrentRound = 0;
        MatchSpec::SetLandSeed(0, 1234);
        MatchSpec::SetThemeHash(0, QelScript::HashName("Test"));
        // The fort identifiers set above are the group names, while file names are built from
        // GameName: team 0 has "Castle", which leads to "CastleGame" and so to
        // "common:/Vuzoz/CastleGame_L.bin" in the fort tests.
        std::string groups = "Groups { Header { Version = 1; }"
                             " Other { Type = Theme; Theme { CrustMappedPath = \"common:/Crusts/Test\"; } }"
                             " Castle { Type = Fort; Fort { GameName = CastleGame; } }"
                             " Tower { Type = Fort; Fort { GameName = TowerGame; } } }";
        const QelPtr<XStaticStream> pStream = XStaticStream::Create(groups.data(), static_cast<uint32_t>(groups.size()));
        world.groups->LoadScriptLibrary(pStream, "scripts:/Scripts/More.txt");
        app.Switches().m_FastLandscapeShader = 1;
        SchemeValueMapping::Initialise();
        // An empty landscape of 2048 x 1024 as the intro's and the level's span file.
        std::string emptySpans;
        // The first two values are the size that the landscape takes from the file. The level case
        // below depends on this: it expects a width of 2048 although the small landscape option is
        // set.
        for (const uint32_t value : {2048u, 1024u, 0u, 0u}) LandscapeTest::PutU16(emptySpans, value);
        world.storage->files[LandGen::kPlayableIntroSpans] = emptySpans;
        world.storage->files[LandGen::kPlayableIntroBin] = "";
        world.storage->files["level:/SpanArray.sam"] = emptySpans;
        // The set-up itself may have opened files or raised assertions, so both records start
        // empty for the test body.
        world.storage->opened.clear();
        asserts.Clear();
    }

    void TearDown() override
    {
        // g_LandData may still point at world.land, which dies with the fixture, or at a local of
        // the finished test. Clearing it keeps a dangling pointer from reaching the next test.
        g_LandData = nullptr;
        SchemeValueMapping::Shutdown();
        MatchSpec::Swap(*m_pOutside);
    }

    // Each inner list is one alliance and its numbers are team indices, so {{1}, {0}} puts team 1
    // in the first alliance. An empty inner list gives an alliance with no teams.
    static void SetAlliances(const std::vector<std::vector<uint32_t>>& alliances)
    {
        MatchSpec::SetNumAlliances(static_cast<uint32_t>(alliances.size()));
        for (uint32_t a = 0; a < alliances.size(); ++a) {
            MatchSpec::SetNumAllianceTeams(a, static_cast<uint32_t>(alliances[a].size()));
            for (uint32_t slot = 0; slot < alliances[a].size(); ++slot) MatchSpec::SetAllianceTeam(a, slot, alliances[a][slot]);
        }
    }

    // LandGen::Generate, with what it prints kept.
    void Generate(LandData* pLandData, bool bCreate = true)
    {
        // Starting from Finished makes the stage meaningful afterwards: any other stage shows that
        // this call set the generator going.
        world.generator->SetStage(RandomLandscape::Finished);
        // Google Test allows one capture of standard output at a time, so the capture is opened
        // and closed around the single call.
        testing::internal::CaptureStdout();
        LandGen::Generate(pLandData, bCreate);
        printed = testing::internal::GetCapturedStdout();
    }

    // Looks for the exact name among the files opened since the list was last cleared; a test with
    // several runs must clear it between them.
    bool Opened(const std::string& name) const
    {
        const auto& opened = world.storage->opened;
        return std::find(opened.begin(), opened.end(), name) != opened.end();
    }

    // Takes the last SetColourScale call, since a later call overrides an earlier one. A result of
    // -1 means that the scale was not set at all.
    float LastColourScale() const
    {
        float fScale = -1.0f;
        for (const auto& call : FakeLandscape3D::Last()->calls)
            if (call.name == "SetColourScale") fScale = static_cast<float>(call.args[0]);
        return fScale;
    }

    // The switches the landscape reads live in the application.
    GameApp app;
    // Declared after app, so it is built later and destroyed earlier, and the application's
    // switches exist for its whole life.
    GeneratorScope world;
    QelAssertCapture asserts;
    std::string printed;

private:
    // Between SetUp and TearDown this holds the specification that was in place before the test.
    std::unique_ptr<MatchSpecImage> m_pOutside = std::make_unique<MatchSpecImage>();
};

// The cases show the order of precedence. Game type 4 takes the intro files, the fort flag takes
// two halves, and a level name counts from four letters on; what is left is generated at random.
// The small option narrows a random landscape from 2048 to 1536 but leaves a level at its file's
// width. A level still prints a seed, so it passes through the generator, while the intro and
// forts do not.
TEST_F(LandGenTest, TheRoundChoosesItsSourceAndItsSize)
{
    const struct
    {
        const char* what;
        uint32_t gameType;
        bool preview;
        bool fort;
        const char* levelName;
        bool small;
        uint32_t width;
        std::vector<std::string> opened;
        bool generated;
    } cases[] = {
        {"the playable intro", 4, false, false, "", false, 2048,
         {LandGen::kPlayableIntroBin, LandGen::kPlayableIntroSpans}, false},
        {"the playable intro for a preview", 4, true, false, "", false, 2048,
         {LandGen::kPlayableIntroBin, LandGen::kPlayableIntroSpans}, false},
        {"a three-letter level name is none", 0, false, false, "abc", false, 2048, {}, true},
        {"a small landscape", 0, false, false, "abc", true, 1536, {}, true},
        {"a level", 0, false, false, "abcd", true, 2048, {"level:/SpanArray.sam"}, true},
        {"forts", 0, false, true, "", false, 1536, {"common:/Vuzoz/CastleGame_L.bin", "common:/Vuzoz/TowerGame_R.bin"}, false},
    };
    world.WithoutRenderer();
    for (const auto& c : cases) {
        MatchSpec::SetGameType(0, c.gameType);
        MatchSpec::SetRoundFlag24(0, c.fort);
        MatchSpec::SetRoundText1(0, c.levelName);
        // The options are created and released for every case, so that "UseSmallLandscape" from
        // one case cannot narrow the next.
        GameOptions::Create();
        if (c.small) GameOptions::SetTrue("UseSmallLandscape");
        world.storage->opened.clear();
        Generate(c.preview ? &world.land : nullptr);
        GameOptions::Release();
        EXPECT_EQ(world.man->GetLandscape().GetWidth(), int32_t(c.width)) << c.what;
        for (const std::string& name : c.opened) EXPECT_TRUE(Opened(name)) << c.what << ": " << name;
        EXPECT_EQ(printed.find("\nSeed = 1234") != std::string::npos, c.generated) << c.what;
        // Land data passed in becomes the current land data; with null, the match's own
        // g_LandGenData does.
        EXPECT_EQ(g_LandData, c.preview ? static_cast<LandData*>(&world.land) : &g_LandGenData) << c.what;
    }
}

TEST_F(LandGenTest, FortsKeepTheirColourScaleAndOtherLandscapesTakeTheThemes)
{
    MatchSpec::SetRoundFlag24(0, true);
    Generate(nullptr);
    EXPECT_EQ(LastColourScale(), LandGen::kFortColourScale);
    // The fort round runs first on purpose: the second run must replace the fort's scale with the
    // theme's 1.5, not inherit it.
    MatchSpec::SetRoundFlag24(0, false);
    Generate(nullptr);
    EXPECT_EQ(LastColourScale(), 1.5f);
}

// Kinds 2 and 3 give a cavern on random rounds. Kind 3 with the level name "abcd" does not,
// because a level is loaded instead of a mask. In the last case the stored flag is true but kind 0
// still yields false, so the flag is worked out afresh from the kind and not trusted as stored.
TEST_F(LandGenTest, TheCavernMaskTypesMakeTheOutsideSolid)
{
    const struct
    {
        uint32_t landKind;
        const char* levelName;
        bool storedCavern;
        bool cavern;
    } cases[] = {
        {0, "", false, false}, {1, "", false, false},      {2, "", false, true},
        {3, "", false, true},  {3, "abcd", false, false},  {0, "abc", true, false},
    };
    for (const auto& c : cases) {
        MatchSpec::SetLandKind(0, c.landKind);
        MatchSpec::SetRoundText1(0, c.levelName);
        MatchSpec::SetRoundFlag28(0, c.storedCavern);
        Generate(nullptr);
        // The same answer is held in four places, the landscape, its 3-D counterpart, the round
        // record and the land data, and they have to agree.
        EXPECT_EQ(world.man->GetLandscape().IsOutsideSolid(), c.cavern) << c.landKind << c.levelName;
        EXPECT_EQ(FakeLandscape3D::Last()->isCavern, c.cavern ? 1.0f : 0.0f);
        EXPECT_EQ(MatchSpec::GetLandFlag5(), c.cavern);
        EXPECT_EQ(g_LandData->IsCavern(), c.cavern);
    }
    // A preview is never a cavern landscape by the flags: the mask decides.
    world.land.m_LandType = 2;
    Generate(&world.land, false);
    EXPECT_FALSE(world.man->GetLandscape().IsOutsideSolid());
}

TEST_F(LandGenTest, TheFortOfTheAllianceHoldingTeamZeroIsTheLeftHalf)
{
    MatchSpec::SetRoundFlag24(0, true);
    SetAlliances({{1}, {0}});
    Generate(nullptr);
    ASSERT_EQ(world.storage->opened.size(), 2u);
    // The files are opened in alliance order, but the side follows team 0: the first alliance
    // holds team 1 and gets the right half, the second holds team 0 and gets the left.
    EXPECT_EQ(world.storage->opened[0], "common:/Vuzoz/TowerGame_R.bin");
    EXPECT_EQ(world.storage->opened[1], "common:/Vuzoz/CastleGame_L.bin");
    EXPECT_FALSE(asserts.Saw("MatchSpec::GetNumAlliances() == 2"));

    // An alliance without a team gets no half; alliances past the second get none either.
    SetAlliances({{}, {1}, {0}});
    world.storage->opened.clear();
    asserts.Clear();
    Generate(nullptr);
    EXPECT_TRUE(asserts.Saw("MatchSpec::GetNumAlliances() == 2"));
    EXPECT_TRUE(asserts.Saw("Something is wrong with the vuzoz teams alliance setup"));
    // Team 0 sits in the third alliance and is left out, so its left half is not loaded. Team 1
    // still gets the right half.
    EXPECT_EQ(world.storage->opened, (std::vector<std::string>{"common:/Vuzoz/TowerGame_R.bin"}));
}

// The round's landscape block and its creature starts reach the round record that the match's
// land data answers from.
TEST_F(LandGenTest, TheRoundsLandscapeAndStartsAreCopiedIntoTheRoundRecord)
{
    MatchSpec::SetLandKind(0, 1);
    MatchSpec::SetMines(0, 4);
    MatchSpec::SetDynamicWater(0, true);
    MatchSpec::SetLandMask(0, 2);
    MatchSpec::SetIndestructibleTerrain(0, true);
    MatchSpec::SetRoundFlag27(0, true);
    MatchSpec::SetRoundText1(0, "abc");
    MatchSpec::SetNumGrubs(0, 4);
    MatchSpec::SetNumRoundTeamGrubs(0, 0, 4);
    // Each of the four creatures gets a different placement mode, 0 to 3, so one run covers them
    // all: mode 0 takes the position set below, mode 1 ends without one, mode 2 is carried over
    // and mode 3 raises an assertion.
    for (uint32_t u = 0; u < 4; ++u) MatchSpec::SetPlacementMode(0, 0, u, u);
    MatchSpec::SetGrubPosition(0, 0, 0, XVector2f{12.0f, 34.0f});
    MatchSpec::SetNumPlacedTeams(1);
    MatchSpec::SetNumPlacedGrubs(0, 4);
    // Creature 3 has a position in the record beforehand. Without it the test could not tell an
    // entry that was left alone from one that was never filled.
    MatchSpec::SetPlacedGrubPosition(0, 3, XVector2f{5.0f, 6.0f});
    Generate(nullptr);

    EXPECT_EQ(g_LandGenData.GetSeed(), 1234u);
    EXPECT_EQ(g_LandGenData.GetLandType(), 1u);
    EXPECT_EQ(g_LandGenData.GetMineQuantity(), LandData::kQuantity_Some);
    EXPECT_TRUE(g_LandGenData.HasWater());
    EXPECT_TRUE(g_LandGenData.GetOptionFlag1());
    EXPECT_EQ(MatchSpec::GetLandMask(), 2u);
    EXPECT_STREQ(MatchSpec::GetLandText().CStr(), "abc");
    EXPECT_TRUE(world.man->GetLandscape().IsIndestructible());
    // The record held one team before the run; the count is replaced by the match's two.
    ASSERT_EQ(MatchSpec::GetNumPlacedTeams(), 2u);
    ASSERT_EQ(MatchSpec::GetNumPlacedGrubs(0), 4u);
    EXPECT_TRUE(MatchSpec::GetPlacedGrubHasPosition(0, 0));
    EXPECT_EQ(MatchSpec::GetPlacedGrubPosition(0, 0).x, 12.0f);
    EXPECT_FALSE(MatchSpec::GetPlacedGrubHasPosition(0, 1));
    EXPECT_EQ(MatchSpec::GetGrubPlacementMode(0, 2), 2u);
    EXPECT_TRUE(asserts.Saw("false")) << "placement kind 3";
    EXPECT_TRUE(MatchSpec::GetPlacedGrubHasPosition(0, 3)) << "left as it was";
    EXPECT_EQ(LandGen::GetThemeHash(), QelScript::HashName("Test"));
}

// Only a level round loads the level's span file: a random round after it draws its mask.
TEST_F(LandGenTest, TheSpanFilePathIsTheLevelsOrNone)
{
    MatchSpec::SetRoundText1(0, "abcd");
    Generate(nullptr);
    EXPECT_STREQ(world.generator->GetSpanFilePath().CStr(), "level:/SpanArray.sam");
    EXPECT_TRUE(world.generator->m_bIsLoadingLevel);

    // The level round must come first, since the point is that its path and loading flag do not
    // survive into the random round.
    MatchSpec::SetRoundText1(0, "");
    world.storage->opened.clear();
    Generate(nullptr);
    EXPECT_STREQ(world.generator->GetSpanFilePath().CStr(), "");
    EXPECT_FALSE(world.generator->m_bIsLoadingLevel);
    EXPECT_FALSE(Opened("level:/SpanArray.sam"));
    EXPECT_EQ(world.generator->GetStage(), RandomLandscape::CreateSpanArray) << "the mask was drawn";
}

TEST_F(LandGenTest, APreviewIsRebuiltOnlyAsFarAsItsSettingsChanged)
{
    Generate(&world.land);
    // Declared outside the loop because g_LandData points at it after each update.
    PreviewLandData changed;
    const struct
    {
        const char* what;
        void (*change)(PreviewLandData&);
        bool regenerated;
        // Mines change nothing in the terrain, seed and water need a new one, and a theme needs
        // new textures as well. In the last case the new seed alone would regenerate, but the keep
        // flag overrules it.
        bool textures;
    } cases[] = {
        {"mines", [](PreviewLandData& d) { d.SetMineQuantity(LandData::kQuantity_Lots); }, false, false},
        {"seed", [](PreviewLandData& d) { d.m_Seed = 99; }, true, false},
        {"water", [](PreviewLandData& d) { d.m_bHasWater = !d.m_bHasWater; }, true, false},
        {"theme", [](PreviewLandData& d) { d.m_ThemeHash = QelScript::HashName("Other"); }, true, true},
        {"kept", [](PreviewLandData& d) { d.m_Seed = 5; d.m_bKeepLandscape = true; }, false, false},
    };
    for (const auto& c : cases) {
        changed = world.land;
        // The size is matched to the current land, so that the case's own change is the only
        // difference the update can find.
        changed.m_Width = world.land.m_Width;
        changed.m_Height = world.land.m_Height;
        c.change(changed);
        world.generator->SetStage(RandomLandscape::Finished);
        FakeLandscape3D::Last()->previewTextures.clear();
        testing::internal::CaptureStdout();
        LandGen::UpdatePreview(&changed, &world.land);
        const bool bPrinted = !testing::internal::GetCapturedStdout().empty();
        EXPECT_EQ(g_LandData, &changed) << c.what;
        // Generation prints and moves the stage on, so silence together with an untouched Finished
        // stage proves that nothing was restarted.
        EXPECT_EQ(bPrinted, c.regenerated) << c.what;
        EXPECT_EQ(world.generator->GetStage() != RandomLandscape::Finished, c.regenerated) << c.what;
        EXPECT_EQ(FakeLandscape3D::Last()->previewTextures,
                  c.textures ? std::vector<std::string>{"Other"} : std::vector<std::string>{})
            << c.what;
    }
}

TEST_F(LandGenTest, TheThemeIsTheLandDatasAndReportedWithoutOne)
{
    g_LandData = nullptr;
    // Without land data the theme is 0 and an assertion is raised, rather than a null pointer
    // being followed.
    EXPECT_EQ(LandGen::GetThemeHash(), 0u);
    EXPECT_TRUE(asserts.Saw("g_LandData != 0"));
    world.land.m_ThemeHash = 77;
    LandGen::UsePreviewLandData();
    EXPECT_EQ(g_LandData, &g_PreviewLandData);
    g_LandData = &world.land;
    EXPECT_EQ(LandGen::GetThemeHash(), 77u);
    EXPECT_TRUE(LandGen::IsUsingCustomLandData());
    LandGen::ResetLandData();
    EXPECT_FALSE(LandGen::IsUsingCustomLandData());
    // Any unfinished stage counts as generating, whatever the argument; the argument matters once
    // the stage is Finished.
    world.generator->SetStage(RandomLandscape::SmoothHeightMap);
    EXPECT_TRUE(LandGen::IsGenerating(false));
    world.generator->SetStage(RandomLandscape::Finished);
    EXPECT_FALSE(LandGen::IsGenerating(true));
    // Queued water counts only when asked for.
    WaterTest::WaterScope<> water;
    water.water->QueueFillArea(10.0f, 10.0f, 20.0f, 20.0f, 0.0f, 0.0f);
    EXPECT_TRUE(LandGen::IsGenerating(true));
    EXPECT_FALSE(LandGen::IsGenerating(false));
}

}  // namespace
