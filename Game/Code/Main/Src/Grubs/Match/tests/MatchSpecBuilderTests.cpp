/*
 * Builds match specifications from hand-made teams, schemes and resource groups, then reads the
 * global MatchSpec back to check what the builder wrote. The fixture sets up the global state the
 * builder draws on: a task manager, resource groups, a fake platform, a landscape generator and
 * the user match parameters. A test adds teams through Ump, may replace the scheme, calls Build
 * with a fixed seed and compares rounds, teams, creatures and equipment. Because this state is
 * shared by the whole process, SetUp swaps the outside specification away and TearDown swaps it
 * back. Expected failures are read back as recorded checks and asserts.
 */
#include "Grubs/tests/EquipDataTestSupport.h"
#include "Grubs/tests/GuiTextTestSupport.h"
#include "Grubs/Creatures/GrubNameGenerator.h"
#include "Grubs/tests/MatchSetupDoubles.h"
#include "Grubs/tests/UsersTestSupport.h"
#include "Grubs/tests/MatchSpecTestSupport.h"

#include "Grubs/Match/EquipTable.h"
#include "Grubs/Landscape/PreviewLandData.h"
#include "Grubs/Flow/InGameTime.h"
#include "Grubs/Landscape/RandomLandscape.h"
#include "Grubs/Flow/MatchFlowClassIds.h"
#include "Grubs/Match/MatchSpecBuilder.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Match/SchemeValueMapping.h"
#include "Grubs/Match/UserMatchParameters.h"

#include "Landscape/BaseLandscape.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMemStorage.h"
#include "XBase/tests/StorageTestSupport.h"
#include "app/TaskManager.h"

#include <set>
#include <string>
#include <vector>

namespace {

using namespace GrubsTest;
using QelScript::Datum;
namespace Ump = UserMatchParameters;

// Every option the builder reads, with words of the value tables; overrides go in front, where
// they are found first.
const char* const kBuilderScheme =
    " Name = Test; GameType = deathmatch; Default = 0; Hidden = 0; Replays = on; TurnTime = 45;"
    " RoundTime = 10; ShowRoundTime = on; RoundsToWin = 2; HotSeatTime = 10; RetreatTime = 3;"
    " GrubHealth = 150; SelectGrub = on; TeleportIn = off; ArtilleryMode = off; FallDamage = on;"
    " IndestructibleTerrain = off; RestrictedGirders = off; NumRopeSwings = 3; NumTeleportGunSwings = infinite;"
    " JetpackFuel = 255; WaterRiseRate = slow; SuddenDeathType = both; DynamicWater = on; Mines = few;"
    " MineFuse = 3; DudMines = off; Barrels = some; Magnets = none; SentryGuns = none; PhysicsObjects = some;"
    " CratesPerTurn = 2; HealthCrateChance = 30; WeaponCrateChance = 30; UtilityCrateChance = 20;"
    " CoinChance = 10; HealthInCrate = \"very high\";";

// Three masks of single islands, four of double islands.
const char* const kBuilderMasks = "Masks { SingleIsland { A = a; B = b; C = c; } DoubleIsland { A = a; B = b; C = c; D = d; }"
                                  " WideCavern { A = a; } ThreeBarCavern { A = a; } }";

// Shared ground for the tests: after SetUp a build needs only teams, since groups, generator and a
// default scheme are in place. Members that tests replace, such as groups and generator, are
// protected; what must be put back afterwards is private.
class MatchSpecBuilderTest : public MatchSetupTest
{
protected:
    // The order matters: the value tables come up before a scheme is set, and the group manager
    // exists before LoadGroups uses it. Friction and gravity differ between the two themes, so a
    // test can tell from a round's values which theme was drawn.
    void SetUp() override
    {
        // Swapping exchanges the two images, so from here m_pOutside holds whatever specification
        // was current before the test, and the test works on the fixture's own image.
        MatchSpec::Swap(*m_pOutside);
        Ump::Reset();
        SchemeValueMapping::Initialise();
        taskManager = new TaskManager();
        groups = new ResourceGroupMan();
        LoadGroups("Groups { Header { Version = 1; }"
                   " Sunny { Type = Theme; Theme { Physics { Friction = 0.5; GravityFactor = 1.5; Restitution = 0.25; } } }"
                   " Dark { Type = Theme; Theme { Physics { Friction = 0.75; GravityFactor = 2; Restitution = 0.5; } } }"
                   " Wave { Type = VictoryDance; VictoryDance { AnimName = WaveAnim; } }"
                   " Boss { Type = CrewTitle; CrewTitle { TitleString = \"The Boss\"; } }"
                   " }");
        platform = Provide(CLSID_GamePlatform, new FakeGamePlatform);
        StartGenerator();
        // A second library goes into the same manager and adds the equipment groups to the themes,
        // dances and titles loaded above.
        LoadGroups(EquipEnabledGroups());
        SetScheme("");
    }

    // Takes down what SetUp built, largely in reverse: the generator goes before the landscape it
    // measured, and both go before the default storage is put back. The second Swap returns the
    // outside specification, so it must run exactly once for the one in SetUp.
    void TearDown() override
    {
        Ump::Reset();
        generator = nullptr;
        landscape.reset();
        SetDefaultStorage(m_pDefaultStorage);
        groups = nullptr;
        taskManager = nullptr;
        SchemeValueMapping::Shutdown();
        MatchSpec::Swap(*m_pOutside);
        MatchSetupTest::TearDown();
    }

    // A generator over the masks, whose last run was a level of 2000 x 800 pixels at 1.5 units
    // a pixel (in-game time stood still, so only its size was taken).
    void StartGenerator()
    {
        // The current storage has to be kept before SetDefaultStorage replaces it; TearDown has no
        // other way to get it back.
        m_pDefaultStorage = GetDefaultFileSystemStorage();
        const QelPtr<QelTest::MemoryStorage> pStorage = new QelTest::MemoryStorage;
        // The mask script must be in the storage before the generator is made, as the number of
        // masks of each kind limits the variants a build may draw.
        pStorage->files["scripts:/scripts/masks/Masks.txt"] = kBuilderMasks;
        SetDefaultStorage(pStorage);
        landscape = std::make_unique<BaseLandscape>();
        landscape->SetScale(1.5f);
        landscape->CreateLandscape(0, 2000, 800, false, false, false);
        generator = new RandomLandscape();
        PreviewLandData land;
        InGameTime::Pause();
        generator->m_bIsLoadingLevel = true;
        // Keeps what the run prints out of the test log. GoogleTest allows one stdout capture at a
        // time, so the matching GetCapturedStdout has to follow even though its text is dropped.
        testing::internal::CaptureStdout();
        generator->Generate(false, &land, false);
        testing::internal::GetCapturedStdout();
        InGameTime::Resume();
    }

    // Parses group text into the current manager. It can be called repeatedly, and a test may load
    // a further library over those of SetUp, as the equipment test does to disable one kind.
    void LoadGroups(std::string text)
    {
        const QelPtr<XStaticStream> pStream = XStaticStream::Create(text.data(), static_cast<uint32_t>(text.size()));
        groups->LoadScriptLibrary(pStream, "groups");
    }

    // Replaces the scheme of the match parameters. With " RoundsToWin = 3;" the text holds that
    // option twice, 3 first and the default 2 later, and the lookup stops at the 3. An empty
    // string gives the plain defaults.
    void SetScheme(const std::string& overrides)
    {
        const std::string text = "Scheme {" + overrides + kBuilderScheme + " }";
        const QelPtr<Datum> pTree = Datum::Parse(text.data(), static_cast<uint32_t>(text.size()), "scheme");
        Ump::SetScheme(Scheme(nullptr, pTree, Scheme::kSource_Copy, 0, Scheme::kDefaultID));
    }

    // Makes a team with one creature per class, named by team and index: Team("Red", 2, {"Heavy",
    // "Scout"}) holds Red0, a Heavy, and Red1, a Scout. The tests use these names to follow a
    // creature into the specification.
    static UserTeamData Team(const char* pszName, uint8_t uColour, std::vector<const char*> classes = {"Soldier"})
    {
        UserTeamData team;
        team.SetName(pszName);
        team.SetColourIndex(uColour);
        for (size_t i = 0; i < classes.size(); ++i) {
            UserGrubEntry grub;
            grub.Name = (std::string(pszName) + std::to_string(i)).c_str();
            grub.SetClass(classes[i]);
            team.AddGrub(grub);
        }
        return team;
    }

    // The seed is fixed at 7 unless a test passes another, so a failure can be repeated. Teams,
    // game type and scheme are not arguments; they are taken from the match parameters as they
    // stand at the call.
    void Build(bool bNetworked = false, bool bRival = false, uint32_t uSeed = 7)
    {
        MatchSpecBuilder::BuildMatchSpecWithSeed(uSeed, bNetworked, bRival);
    }

    // Reduces the recorded reports to their condition texts, in order and without file names, so
    // that a test can compare the full list with the one check it expects, or ask for none.
    std::vector<std::string> Checks() const
    {
        std::vector<std::string> checks;
        for (const auto& [condition, file] : Reports()) checks.push_back(condition);
        return checks;
    }

    QelPtr<TaskManager> taskManager;
    QelPtr<ResourceGroupMan> groups;
    std::unique_ptr<BaseLandscape> landscape;
    QelPtr<RandomLandscape> generator;
    // A plain pointer to the fake given to Provide, kept so that tests can switch its session and
    // transport; it holds no reference of its own.
    FakeGamePlatform* platform = nullptr;

private:
    // Before SetUp and after TearDown this is the fixture's own image; in between it holds the
    // specification that was current outside the test.
    std::unique_ptr<MatchSpecImage> m_pOutside = std::make_unique<MatchSpecImage>();
    QelPtr<IXStorage> m_pDefaultStorage;
};

TEST_F(MatchSpecBuilderTest, RoundCountsFollowAlliancesAndRoundsToWin)
{
    struct Case
    {
        std::vector<uint8_t> colours;
        const char* roundsToWin;
        uint32_t rounds;
    };
    // Rounds are the most that can be played before one alliance has its wins: alliances * (wins -
    // 1) + 1. Four alliances needing 3 wins may each take 2, which is 8 rounds, and the ninth
    // decides. {0, 0, 1} is three teams but two alliances, as equal colours join.
    const Case cases[] = {
        {{0, 1}, "3", 5},
        {{0, 1, 2, 3}, "3", 9},
        {{0, 0, 1}, "1", 1},
        {{0, 1, 2}, "2", 4},
        {{0, 1}, "7", 1},  // a word the table lacks reads as 0, taken as 1
    };
    for (const Case& c : cases) {
        MatchSpec::Kill();
        Ump::ClearSlots();
        for (uint8_t uColour : c.colours) Ump::AddTeam(Team("T", uColour));
        SetScheme(std::string(" RoundsToWin = ") + c.roundsToWin + ";");
        // Cleared after SetScheme and just before the build, so that the assert looked for below
        // can only come from this case's build.
        asserts.Clear();
        Build();
        EXPECT_EQ(MatchSpec::GetNumRounds(), c.rounds) << c.roundsToWin;
        EXPECT_EQ(MatchSpec::GetNumAlliances(), Ump::CountAlliances());
        EXPECT_EQ(MatchSpec::Validate(), S_OK);
        // Both the third and the last case give one round, but the third has three teams. The
        // condition is therefore true for the last case alone, where the unknown word makes the
        // builder assert.
        EXPECT_EQ(asserts.Saw("uRoundsToWin >= 1"), c.rounds == 1 && c.colours.size() == 2) << c.roundsToWin;
    }
    EXPECT_EQ(MatchSpec::GetRoundsToWin(), 1u);
}

TEST_F(MatchSpecBuilderTest, AVersusBuildLocksACompleteSpecification)
{
    // Both teams carry colour 255 and still end up in separate alliances: the three rounds
    // expected below are 2 * (2 - 1) + 1.
    Ump::AddTeam(Team("Red", 255));
    Ump::AddTeam(Team("Blue", 255));
    Ump::SetGameType(1);
    Ump::SetLandGenDisabled(true);
    Ump::SetPlayMode(2);
    g_Ms.m_Match.StringList.SetCount(2);  // a mission's scripts, left from the last read
    Build();

    EXPECT_TRUE(Checks().empty());
    EXPECT_EQ(g_State, kState_Match_Lock);
    EXPECT_EQ(MatchSpec::Validate(), S_OK);
    EXPECT_EQ(MatchSpec::GetNumStringList(), 0u);
    EXPECT_STREQ(MatchSpec::GetStoryLexicon().CStr(), "common:/StoryLexicon.lef");
    EXPECT_STREQ(MatchSpec::GetStoryGrammar().CStr(), "common:/StoryGrammar.lef");
    EXPECT_TRUE(QelIsEqualGUID(MatchSpec::GetFlowLogicClass(), CLSID_BaseMatchLogic));
    EXPECT_TRUE(QelIsEqualGUID(MatchSpec::GetFlowEnderClass(), CLSID_BaseMatchEnder));
    EXPECT_TRUE(MatchSpec::GetIsBuilt());
    EXPECT_TRUE(MatchSpec::GetReplays());
    EXPECT_FALSE(MatchSpec::GetIsNetworkGame());

    ASSERT_EQ(MatchSpec::GetNumRounds(), 3u);
    std::set<uint32_t> themes;
    for (uint32_t r = 0; r < 3; ++r) {
        EXPECT_EQ(MatchSpec::GetRoundBytes(r), (MatchSpecTypes::RoundBytes4{0xFF, 0xFF, 0xFF, 0xFF}));
        EXPECT_EQ(MatchSpec::GetDayNightDuration(r), 300.0f);
        EXPECT_TRUE(MatchSpec::GetRoundFlag33(r));
        EXPECT_TRUE(MatchSpec::GetWindEnabled(r));
        EXPECT_TRUE(MatchSpec::GetRoundFlag24(r));
        EXPECT_FALSE(MatchSpec::GetRoundFlag3(r));
        EXPECT_EQ(MatchSpec::GetPlayMode(r), 2u);
        EXPECT_EQ(MatchSpec::GetRoundValue1(r), 2u);
        EXPECT_EQ(MatchSpec::GetLandKind(r), 0u);
        // Kind 0 has the three single island masks A, B and C, so a drawn variant is 0, 1 or 2.
        EXPECT_LT(MatchSpec::GetLandMask(r), 3u);
        // Half the size in units: 2000 pixels * 1.5 is 3000 wide, so x is 1500, and 800 * 1.5 is
        // 1200 high, so y is 600.
        EXPECT_EQ(MatchSpec::GetLandCentre(r).x, 1500.0f);
        EXPECT_EQ(MatchSpec::GetLandCentre(r).y, 600.0f);
        EXPECT_TRUE(QelIsEqualGUID(MatchSpec::GetRoundLogicClass(r), CLSID_BaseRoundLogic));
        EXPECT_TRUE(QelIsEqualGUID(MatchSpec::GetRoundEnderClass(r), CLSID_BaseRoundEnder));
        EXPECT_TRUE(QelIsEqualGUID(MatchSpec::GetTurnLogicClass(r), CLSID_TurnLogic));
        EXPECT_TRUE(QelIsEqualGUID(MatchSpec::GetTurnEnderClass(r), CLSID_BaseTurnEnder));
        EXPECT_TRUE(QelIsEqualGUID(MatchSpec::GetBriefLogicClass(r), CLSID_BaseBriefLogic));
        EXPECT_TRUE(QelIsEqualGUID(MatchSpec::GetRoundEndScreenClass(r), CLSID_RoundEndScreenWithTally));
        EXPECT_TRUE(QelIsEqualGUID(MatchSpec::GetPlacerLogicClass(r), CLSID_BaseGrubPlacerLogic));
        // The physics values are those of the round's theme.
        const uint32_t uHash = MatchSpec::GetThemeHash(r);
        themes.insert(uHash);
        // The theme is drawn from the seed, so the test accepts either one but insists that
        // friction and gravity come from the same theme as the hash.
        const bool bSunny = uHash == QelScript::HashName("Sunny");
        EXPECT_TRUE(bSunny || uHash == QelScript::HashName("Dark"));
        EXPECT_EQ(MatchSpec::GetFriction(r), bSunny ? 0.5f : 0.75f);
        EXPECT_EQ(MatchSpec::GetGravityFactor(r), bSunny ? 1.5f : 2.0f);
        // The scheme's rules.
        EXPECT_EQ(MatchSpec::GetTurnTime(r), 45);
        // The scheme's word "both" sets the two flags together; the scheme rules test takes them
        // apart.
        EXPECT_TRUE(MatchSpec::GetSuddenDeathFlagA(r));
        EXPECT_TRUE(MatchSpec::GetSuddenDeathFlagB(r));
        EXPECT_FALSE(MatchSpec::GetInfiniteRopeSwings(r));
        EXPECT_EQ(MatchSpec::GetNumRopeSwings(r), 3);
        // The word "infinite" is stored as a flag plus a count of 1, whereas a number such as the
        // 3 rope swings leaves the flag off and is stored as it is.
        EXPECT_TRUE(MatchSpec::GetInfiniteTeleSwings(r));
        EXPECT_EQ(MatchSpec::GetNumTeleSwings(r), 1);
        EXPECT_EQ(MatchSpec::GetFallDamageMultiplier(r), 1.0f);
    }

    // One seed, one specification.
    const std::string first = WriteForm();
    MatchSpec::Kill();
    Build();
    EXPECT_EQ(WriteForm(), first);
    MatchSpec::Kill();
    Build(false, false, 8);
    EXPECT_NE(WriteForm(), first);
}

TEST_F(MatchSpecBuilderTest, TheSeedOfABuildDecidesTheNamesDealtAfterIt)
{
    GrubsTest::ScopedTextTable texts{{"Gui.RandomGrubNames", "Ann,Bea,Cy,Dot,Eve,Fay,Gus"}};
    Ump::AddTeam(Team("T", 0));
    Ump::AddTeam(Team("U", 1));
    std::vector<std::string> runs[2];
    for (std::vector<std::string>& names : runs) {
        // Moves the name generator on, so the two runs enter their builds from different points.
        // Equal names afterwards show that the build set the generator from its seed.
        GrubNameGenerator::GetRandomName();  // whatever was dealt before the build
        Build(false, false, 99);
        for (int i = 0; i < 7; ++i) names.push_back(GrubNameGenerator::GetRandomName().CStr());
    }
    EXPECT_EQ(runs[0], runs[1]);
}

// Mended: a computer team's unnamed creatures are named by the build from its seed, so one seed
// gives one set of names whatever the generator dealt before; a named creature keeps its name.
TEST_F(MatchSpecBuilderTest, AComputerTeamsUnnamedCreaturesAreNamedFromTheBuildsSeed)
{
    GrubsTest::ScopedTextTable texts{{"Gui.RandomGrubNames", "Ann,Bea,Cy,Dot,Eve,Fay,Gus"}};
    UserTeamData bots = Team("Bot", 1, {"Soldier", "Heavy", "Scout"});
    // Creatures 0 and 2 lose their names while creature 1 stays Bot1. GetGrub's result is changed
    // as a local copy and has to be written back with SetGrub.
    for (uint8_t c : {0, 2}) {
        UserGrubEntry grub = bots.GetGrub(c);
        grub.Name = "";
        bots.SetGrub(c, grub);
    }
    Ump::AddTeam(Team("T", 0, {"Soldier", "Heavy", "Scout"}));
    Ump::AddAITeam(bots, "AI.Easy", UserDataCache::MakeAIToken(0));
    std::vector<std::string> runs[3];
    const uint32_t seeds[] = {99, 99, 100};
    for (size_t i = 0; i < 3; ++i) {
        // Deals one name before the first build, two before the second and three before the third,
        // so the equal results of the two builds with seed 99 cannot come from an equal starting
        // point.
        for (int n = 0; n <= static_cast<int>(i); ++n) GrubNameGenerator::GetRandomName();  // dealt before the build
        Build(false, false, seeds[i]);
        for (uint32_t c = 0; c < MatchSpec::GetNumGrubs(1); ++c) runs[i].push_back(MatchSpec::GetGrubName(1, c).CStr());
    }
    ASSERT_EQ(runs[0].size(), 3u);
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(runs[0][1], "Bot1");
    for (size_t c : {0u, 2u}) {
        // The search below would find an empty string at position 0 and pass, so emptiness has to
        // be ruled out first.
        EXPECT_FALSE(runs[0][c].empty()) << c;
        EXPECT_NE(std::string("Ann,Bea,Cy,Dot,Eve,Fay,Gus").find(runs[0][c]), std::string::npos) << runs[0][c];
    }
    EXPECT_NE(runs[0][0], runs[0][2]) << "each name dealt once";
    EXPECT_STREQ(MatchSpec::GetGrubName(0, 0).CStr(), "T0") << "a person's team keeps its names";
}

TEST_F(MatchSpecBuilderTest, OnlineAndRivalBuilds)
{
    Ump::AddTeam(Team("Red", 0));
    Ump::AddTeam(Team("Blue", 1));
    struct Case
    {
        bool session;
        int32_t onlineMatchType;
        bool networked;
        bool rival;
        uint32_t roundValue1;
    };
    // The first case asks for a networked build without a session, and the specification is then
    // not a network game. With a session, match type 1 gives round value 0 and type 2 gives 2,
    // with or without the rival flag.
    const Case cases[] = {
        {false, 1, true, false, 2},
        {true, 1, true, false, 0},
        {true, 2, true, false, 2},
        {true, 2, true, true, 2},
    };
    for (const Case& c : cases) {
        MatchSpec::Kill();
        platform->hasSession = c.session;
        platform->onlineTransport = true;
        Ump::SetOnlineMatchType(c.onlineMatchType);
        Build(c.networked, c.rival);
        EXPECT_EQ(MatchSpec::GetIsNetworkGame(), c.session);
        EXPECT_EQ(MatchSpec::GetIsRivalMatch(), c.rival);
        // Replays are off in all four cases although the scheme turns them on, even in the first,
        // where the network flag stays false.
        EXPECT_FALSE(MatchSpec::GetReplays());
        EXPECT_EQ(MatchSpec::GetRoundValue1(0), c.roundValue1) << c.session << c.onlineMatchType;
    }
    // Ranked and rival matches draw their landscape kinds; a seed where some round is no island.
    bool bOtherKind = false;
    // The session and match type 2 of the last case still apply here. The loop stops at the first
    // seed that yields another kind than 0, since one example is enough.
    for (uint32_t uSeed = 0; uSeed < 8 && !bOtherKind; ++uSeed) {
        MatchSpec::Kill();
        Build(true, true, uSeed);
        for (uint32_t r = 0; r < MatchSpec::GetNumRounds(); ++r) {
            bOtherKind = bOtherKind || MatchSpec::GetLandKind(r) != 0;
            // A variant among the kind's masks: 3, 4, 1 and 1 of them.
            EXPECT_LT(MatchSpec::GetLandMask(r), RandomLandscape::CountMaskVariants(MatchSpec::GetLandKind(r)));
        }
    }
    EXPECT_TRUE(bOtherKind);
    EXPECT_TRUE(Checks().empty());
}

TEST_F(MatchSpecBuilderTest, WithoutAGeneratorNoKindHasMasksAndTheLandscapeCentreIsTheOrigin)
{
    Ump::AddTeam(Team("Red", 0));
    Ump::AddTeam(Team("Blue", 1));
    // Drops the fixture's generator but leaves its landscape alive, so the zero centre below
    // follows from the lack of a generator, not of a landscape.
    generator = nullptr;
    for (uint32_t uSeed = 0; uSeed < 4; ++uSeed) {
        MatchSpec::Kill();
        // A rival build is used because it draws among the landscape kinds; the mask must be 0
        // whichever kind comes up.
        Build(true, true, uSeed);
        for (uint32_t r = 0; r < MatchSpec::GetNumRounds(); ++r) {
            EXPECT_EQ(MatchSpec::GetLandMask(r), 0u);
            EXPECT_EQ(MatchSpec::GetLandCentre(r).x, 0.0f);
            EXPECT_EQ(MatchSpec::GetLandCentre(r).y, 0.0f);
        }
    }
}

TEST_F(MatchSpecBuilderTest, SchemeRulesOfEveryRound)
{
    Ump::AddTeam(Team("Red", 0));
    struct Case
    {
        const char* overrides;
        bool flagA, flagB, infiniteRope;
        uint8_t ropeSwings;
    };
    // "health" sets only flag A, "water" only flag B and "none" neither. The second row leaves the
    // rope swings alone, so it shows the default 3, while "infinite" in the first and the number
    // in the third both store 1 and differ by the flag.
    const Case cases[] = {
        {" SuddenDeathType = health; NumRopeSwings = infinite;", true, false, true, 1},
        {" SuddenDeathType = water;", false, true, false, 3},
        {" SuddenDeathType = none; NumRopeSwings = 1;", false, false, false, 1},
    };
    for (const Case& c : cases) {
        MatchSpec::Kill();
        SetScheme(c.overrides);
        Build();
        EXPECT_EQ(MatchSpec::GetSuddenDeathFlagA(0), c.flagA) << c.overrides;
        EXPECT_EQ(MatchSpec::GetSuddenDeathFlagB(0), c.flagB) << c.overrides;
        EXPECT_EQ(MatchSpec::GetInfiniteRopeSwings(0), c.infiniteRope) << c.overrides;
        EXPECT_EQ(MatchSpec::GetNumRopeSwings(0), c.ropeSwings) << c.overrides;
    }
    EXPECT_TRUE(Checks().empty());
}

TEST_F(MatchSpecBuilderTest, EquipmentOfEveryTeam)
{
    Ump::AddTeam(Team("Red", 0));
    Ump::AddTeam(Team("Blue", 1));
    const std::string bazooka = EquipTable::GetName(1);
    const std::string second = EquipTable::GetName(2);
    const std::string third = EquipTable::GetName(3);
    const std::string fourth = EquipTable::GetName(4);
    // Loaded over the groups of SetUp, this disables the fourth kind. The scheme still gives it
    // ammo and delay, to show that the options of a disabled kind are ignored.
    LoadGroups(EquipEnabledGroups({fourth}));
    SetScheme(" " + bazooka + " { ammo = 7; delay = 2; retreat = 5; } " + second + " { ammo = 300; delay = 1; } " +
              fourth + " { ammo = 9; delay = 9; }");
    Build();

    // One expected flag serves for both flag A and flag B, which are the same for the kinds tested
    // here.
    struct Expect
    {
        uint32_t kind;
        uint8_t ammo, delay, flag, retreat;
    };
    const Expect expects[] = {
        {kEquip_Nothing, 255, 0, 0, 0},
        {1, 7, 2, 1, 5},
        {2, 0, 1, 1, 3},  // 300 is no byte: the value stays 0
        {3, 0, 0, 1, 3},  // no options: the scheme's retreat time
        {4, 0, 0, 0, 3},  // disabled
    };
    for (uint32_t r = 0; r < MatchSpec::GetNumRounds(); ++r) {
        for (const Expect& e : expects) {
            // Ammo and delay are kept per team, so both teams are read; the flags and the retreat
            // time below belong to the round and are read once per kind.
            for (uint32_t t = 0; t < 2; ++t) {
                EXPECT_EQ(MatchSpec::GetEquipAmmo(r, t, e.kind), e.ammo) << e.kind;
                EXPECT_EQ(MatchSpec::GetEquipDelay(r, t, e.kind), e.delay) << e.kind;
            }
            EXPECT_EQ(MatchSpec::GetEquipFlagA(r, e.kind), e.flag) << e.kind;
            EXPECT_EQ(MatchSpec::GetEquipFlagB(r, e.kind), e.flag) << e.kind;
            EXPECT_EQ(MatchSpec::GetRetreatTime(r, e.kind), e.retreat) << e.kind;
        }
    }
    // The ammo of 300 must be reported as well as dropped: a failed result is asserted and the
    // token is named in the failure text. The delay of 1 in the same block is still taken.
    EXPECT_TRUE(asserts.Saw("((HRESULT)(Result) >= 0)"));
    bool bTokenFailure = false;
    for (const std::string& text : Failures())
        bTokenFailure = bTokenFailure || text.find("Invalid signed value in token '300'") != std::string::npos;
    EXPECT_TRUE(bTokenFailure);
}

TEST_F(MatchSpecBuilderTest, TeamsCreaturesAndAlliances)
{
    UserTeamData red = Team("Red", 2, {"Heavy", "Scout"});
    UserTeamNames look;
    // "Wave" and "Boss" name groups loaded in SetUp, and the specification gets their contents,
    // WaveAnim and The Boss. "Castle" has no group here and is passed on as it is.
    look.VictoryDanceAnim = "Wave";
    look.CrewTitleGID = "Boss";
    look.FortGID = "Castle";
    red.SetAppearance(look);
    Ump::AddTeam(red);
    Ump::AddTeam(Team("Blue", 0));
    Ump::AddAITeam(Team("Bot", 2, {"Scientist"}), "AI.Hard", UserDataCache::MakeAIToken(0));
    // Set on the stored team after the add, so that the computer team is sure to share colour 2
    // with Red and join its alliance.
    Ump::GetTeam(2)->SetColourIndex(2);
    SetScheme(" TeleportIn = on; ArtilleryMode = on; GrubHealth = 200;");
    Build();
    EXPECT_TRUE(Checks().empty());

    // Alliances follow the order of their first team, not of their colour: team 0 has colour 2 and
    // opens alliance 0, team 2 joins it, and team 1 with colour 0 forms alliance 1. The name
    // counts from one, so colour 2 gives Gui.Alliance3.
    ASSERT_EQ(MatchSpec::GetNumAlliances(), 2u);
    EXPECT_STREQ(MatchSpec::GetAllianceName(0).CStr(), "Gui.Alliance3");
    EXPECT_EQ(MatchSpec::GetNumAllianceTeams(0), 2u);
    EXPECT_EQ(MatchSpec::GetAllianceTeam(0, 0), 0u);
    EXPECT_EQ(MatchSpec::GetAllianceTeam(0, 1), 2u);
    EXPECT_STREQ(MatchSpec::GetAllianceName(1).CStr(), "Gui.Alliance1");
    EXPECT_EQ(MatchSpec::GetAllianceTeam(1, 0), 1u);

    EXPECT_STREQ(MatchSpec::GetVictoryDanceAnim(0).CStr(), "WaveAnim");
    // Blue has no look of its own, so it gets the default dance.
    EXPECT_STREQ(MatchSpec::GetVictoryDanceAnim(1).CStr(), "Victory1");
    EXPECT_STREQ(MatchSpec::GetCrewTitle(0).CStr(), "The Boss");
    EXPECT_STREQ(MatchSpec::GetFortGID(0).CStr(), "Castle");
    EXPECT_STREQ(MatchSpec::GetAIName(2).CStr(), "AI.Hard");
    EXPECT_TRUE(MatchSpec::GetAIName(0).IsEmpty());
    EXPECT_STREQ(MatchSpec::GetGrubClass(0, 0).CStr(), "Heavy");
    EXPECT_STREQ(MatchSpec::GetGrubName(0, 1).CStr(), "Red1");
    for (uint32_t r = 0; r < MatchSpec::GetNumRounds(); ++r) {
        EXPECT_EQ(MatchSpec::GetNumRoundTeamGrubs(r, 0), 2u);
        EXPECT_EQ(MatchSpec::GetHealth(r, 0, 1), 200u);
        EXPECT_TRUE(MatchSpec::GetGrubFlag1(r, 0, 1));
        EXPECT_TRUE(MatchSpec::GetGrubFlag5(r, 0, 1));
        EXPECT_FALSE(MatchSpec::GetGrubFlag2(r, 0, 1));
        EXPECT_FALSE(MatchSpec::GetGrubFlag4(r, 0, 1));
        EXPECT_EQ(MatchSpec::GetPlacementMode(r, 2, 0), 2u);
        EXPECT_FALSE(MatchSpec::GetHasPosition(r, 2, 0));
    }

    // The classic game plays soldiers only; without teleporting in creatures are placed.
    MatchSpec::Kill();
    // The teams in the match parameters still hold a Heavy and a Scientist; the change to Soldier
    // is made in the specification during the build.
    Ump::SetGameType(3);
    SetScheme("");
    Build();
    EXPECT_STREQ(MatchSpec::GetGrubClass(0, 0).CStr(), "Soldier");
    EXPECT_STREQ(MatchSpec::GetGrubClass(2, 0).CStr(), "Soldier");
    EXPECT_EQ(MatchSpec::GetPlacementMode(0, 0, 0), 1u);
    EXPECT_TRUE(MatchSpec::GetGrubFlag4(0, 0, 0));

    // A loaded specification keeps its positions.
    MatchSpec::SetGrubPosition(0, 0, 0, XVector2f{10.0f, 20.0f});
    MatchSpecBuilder::ApplyTeamsToLoadedSpec();
    EXPECT_EQ(MatchSpec::GetPlacementMode(0, 0, 0), 0u);
    EXPECT_TRUE(MatchSpec::GetHasPosition(0, 0, 0));
}

TEST_F(MatchSpecBuilderTest, TeamsThatBringMoreThanARoundHoldsAreCut)
{
    const std::vector<const char*> eight(8, "Soldier");
    for (int i = 0; i < 3; ++i) Ump::AddAITeam(Team("Bot", 255, eight), "AI.Easy", UserDataCache::MakeAIToken(i));
    Build();
    // Three teams of 8 offer 24 creatures and 15 are kept. The cut is even, 5 a team, rather than
    // two teams in full and a last one with nothing.
    for (uint32_t t = 0; t < 3; ++t) EXPECT_EQ(MatchSpec::GetNumGrubs(t), 5u);
    EXPECT_EQ(Checks(), (std::vector<std::string>{"bFits && \"the teams bring more creatures than a round holds\""}));
    EXPECT_EQ(MatchSpec::Validate(), S_OK);
}

TEST_F(MatchSpecBuilderTest, WithoutThemesTheRoundKeepsItsPhysics)
{
    // The old manager is released before the new one is made; in a single assignment the new one
    // would be constructed while the old still lived. The new manager is left empty, so there is
    // no theme to draw.
    groups = nullptr;
    groups = new ResourceGroupMan();
    Ump::AddTeam(Team("Red", 0));
    SetScheme(" RoundsToWin = 1;");
    MatchSpec::SetNumRounds(1);
    MatchSpec::SetFriction(0, 0.125f);
    // Kill leaves the round's values in memory, and with no theme the build does not write
    // friction either, so the 0.125 set above has to survive both. The build reports the lack of
    // themes but still runs through to the lock.
    MatchSpec::Kill();
    Build();
    EXPECT_EQ(Checks(), (std::vector<std::string>{"uNumThemes > 0"}));
    EXPECT_EQ(MatchSpec::GetThemeHash(0), 0u);
    EXPECT_EQ(MatchSpec::GetFriction(0), 0.125f);
    EXPECT_EQ(g_State, kState_Match_Lock);
}

TEST_F(MatchSpecBuilderTest, MissionsTakeThePlayersCreaturesByClass)
{
    GrubsTest::LocalUsers users;
    GrubsTest::LocalUsers::MakePeep(0, QelPlatform::MakeTestGamer(1));
    // Seed 7 deals Cy first.
    GrubsTest::ScopedTextTable texts{{"Gui.RandomGrubNames", "Ann,Bea,Cy"}};
    GrubNameGenerator::Reseed(7);
    // The player's team is entered both as the user's own data and as a team of the match, with
    // the same name and creatures in each.
    UserDataCache::AddUser(Team("Mine", 0, {"Heavy", "Soldier"}), UserDataCache::MakePersonToken(0));
    Ump::AddTeam(Team("Mine", 0, {"Heavy", "Soldier"}));

    // The mission: four creatures, the last keeps its name.
    MatchSpec::Begin();
    // Counts are set before the entries they cover: teams before creatures, creatures before their
    // classes and names, and the round's creature count before the flag of creature 3.
    MatchSpec::OpenMatch();
    MatchSpec::SetNumTeams(1);
    MatchSpec::SetNumGrubs(0, 4);
    const char* const classes[] = {"Heavy", "Heavy", "Scout", "Heavy"};
    for (uint32_t c = 0; c < 4; ++c) {
        MatchSpec::SetGrubClass(0, c, classes[c]);
        MatchSpec::SetGrubName(0, c, ("Mission" + std::to_string(c)).c_str());
    }
    MatchSpec::SetNumRounds(1);
    MatchSpec::SetNumRoundTeamGrubs(0, 0, 4);
    // Flag 2 marks the creature that keeps the mission's name, here the last one.
    MatchSpec::SetGrubFlag2(0, 0, 3, true);

    MatchSpecBuilder::ApplyPlayerTeamToMissionByClass(0);
    // Mine0, a Heavy, takes the first Heavy. Mine1, a Soldier, matches no class of the mission but
    // still fills the second place. The player has no third creature, so the Scout is dealt Cy,
    // and the marked one stays Mission3. Only names move; the mission's classes stay.
    const char* const names[] = {"Mine0", "Mine1", "Cy", "Mission3"};
    for (uint32_t c = 0; c < 4; ++c) {
        EXPECT_STREQ(MatchSpec::GetGrubName(0, c).CStr(), names[c]) << c;
        EXPECT_STREQ(MatchSpec::GetGrubClass(0, c).CStr(), classes[c]) << c;
    }
    EXPECT_STREQ(MatchSpec::GetName(0).CStr(), "Mine");

    // The plain form copies creature by creature, classes included.
    MatchSpecBuilder::ApplyPlayerTeamToMission();
    // Creature 1 now becomes a Soldier like the player's second creature, where the form by class
    // left it a Heavy. The player has only two creatures, so creature 2 is not touched and keeps
    // the name Cy from the first call.
    EXPECT_STREQ(MatchSpec::GetGrubName(0, 1).CStr(), "Mine1");
    EXPECT_STREQ(MatchSpec::GetGrubClass(0, 1).CStr(), "Soldier");
    EXPECT_STREQ(MatchSpec::GetGrubName(0, 2).CStr(), "Cy");
    EXPECT_TRUE(Checks().empty());
}

}  // namespace
