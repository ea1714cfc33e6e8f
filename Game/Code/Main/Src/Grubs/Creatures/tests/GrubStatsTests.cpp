/*
 * Checks the statistics block of a round's creatures from filling to restoring, and the
 * bounds-checked array type on its own. A match specification supplies classes and words, Setup
 * copies them into fixed records, and BindStoryKeywords evaluates a story against a grammar to
 * fill one creature's numbers. The fixture replaces the global match specification, dictionary,
 * property mode and story helper, and resets them afterwards so that tests do not affect one
 * another. Bad input shows up as captured assertion texts, which the tests compare along with the
 * returned values.
 */
#include "Grubs/tests/EquipDataTestSupport.h"
#include "Grubs/tests/ResourceGroupTestSupport.h"

#include "Grubs/Game/Dictionary.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Game/PropertyArray.h"

#include "QelScript/StoryHelper.h"
#include "QelScript/tests/StoryTestSupport.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace GrubsTest;

// Compared character by character with the condition text of a captured assertion, so this and the
// next string must follow any change to the asserting expression, spelling included.
constexpr const char* kBound = "(0 <= nIndex) && (nIndex < size)";
constexpr const char* kMissingKeyword = "Result == S_OK && \"Keyword missing from story grammer\"";
// Byte position of the statistics in the live block: 64 bytes for 16 cache indices, 512 for 16
// class records of 32 bytes, and 256 for 16 times 4 word ids, 832 in all.
constexpr size_t kStatsOffset = 64 + 512 + 256;

// A grammar that gives every statistic k the value k + 1 by default, a heavier class, and a
// walk speed that only a turn's start knows.
std::string StatGrammar(const char* pszLeftOut = nullptr)
{
    std::string rules = "Rule {";
    for (uint32_t k = 0; k < kGrubStatCount; ++k) {
        // Drops the keyword from the default rule alone; Mass and WalkSpeed would still have their
        // conditional rules below.
        if (pszLeftOut && std::strcmp(GrubStatKeywords[k], pszLeftOut) == 0) continue;
        rules += std::string(" ") + GrubStatKeywords[k] + " = " + std::to_string(k + 1) + ";";
    }
    // With "Heavy" in the story Mass becomes 200 instead of its default 3, so a test can tell
    // which rule answered.
    rules += " }\nRule { When = \"Heavy\"; Mass = 200; }\nRule { When = \"Turn-Start\"; WalkSpeed = 9; }";
    return rules;
}

// A fresh match specification and dictionary, the round's story objects installed in the story
// context once a grammar is built, the logical pass running, and a statistics singleton.
class GrubStatsTest : public QelScriptTest::StoryTestOn<ResourceGroupTest>
{
protected:
    void SetUp() override
    {
        StoryTestOn<ResourceGroupTest>::SetUp();
        // Swapping parks the outside specification in the fixture's image; the same call in
        // TearDown swaps it back.
        MatchSpec::Swap(*m_pOutsideSpec);
        m_savedDictionary = DictionaryState();
        // The explicit length is needed because the literal contains zero bytes, and a plain
        // conversion would stop at the first one. The previous state has to be saved before this
        // call replaces it.
        ASSERT_EQ(RestoreDictionary(std::string("\xFF\x00\x00\x00\x00\x00", 6)), S_OK);
        Property::SetMode(Property::kMode_Logical);
        stats = new GrubStats();
    }

    void TearDown() override
    {
        stats = nullptr;
        // UseGrammar handed the helper addresses of the round's objects, so they are cleared
        // before the round is destroyed.
        StoryHelper::GetInstance().Set(nullptr, nullptr);
        m_round.reset();
        Property::SetMode(Property::kMode_Outside);
        EXPECT_EQ(RestoreDictionary(m_savedDictionary), S_OK);
        MatchSpec::Swap(*m_pOutsideSpec);
        StoryTestOn<ResourceGroupTest>::TearDown();
    }

    void UseGrammar(const std::string& body)
    {
        // Must run before a test creates a story, and the helper is set again after each build so
        // that it points at the objects of the current round.
        Build(body);
        StoryHelper::GetInstance().Set(&Archive(), &Reader());
    }

    // Team t gets one creature per class text, each with the given extra words.
    static void AddTeam(const std::vector<std::string>& classes, const std::vector<std::string>& words = {})
    {
        // The old team count is the index of the new team, so successive calls number the teams 0,
        // 1 and so on. The counts are raised before the entries they cover are written.
        const uint32_t uTeam = MatchSpec::GetNumTeams();
        MatchSpec::SetNumTeams(uTeam + 1);
        MatchSpec::SetNumGrubs(uTeam, static_cast<uint32_t>(classes.size()));
        for (uint32_t u = 0; u < classes.size(); ++u) {
            MatchSpec::SetGrubClass(uTeam, u, classes[u].c_str());
            MatchSpec::SetNumGrubExtraStrings(uTeam, u, static_cast<uint32_t>(words.size()));
            for (uint32_t i = 0; i < words.size(); ++i) MatchSpec::SetGrubExtraString(uTeam, u, i, words[i].c_str());
        }
    }

    std::string LiveBlock() const
    {
        // The buffer takes its size from the block itself, and the byte count returned by the save
        // must agree. Comparing two such strings compares the whole saved state at once.
        std::string block(stats->GetDataSize(), '\0');
        EXPECT_EQ(stats->SaveLiveData(reinterpret_cast<uint8_t*>(block.data())), block.size());
        return block;
    }

    static std::string DictionaryState()
    {
        const QelPtr<QelTest::MemoryStream> pStream(new QelTest::MemoryStream);
        StreamWriter writer;
        EXPECT_TRUE(XSUCCEEDED(writer.Attach(pStream, false)));
        EXPECT_TRUE(XSUCCEEDED(Dictionary::WriteState(writer)));
        return pStream->Bytes();
    }

    static HRESULT RestoreDictionary(const std::string& bytes)
    {
        const QelPtr<QelTest::MemoryStream> pStream(new QelTest::MemoryStream(bytes));
        StreamReader reader;
        const HRESULT hr = reader.Attach(pStream);
        // A failed attach is returned as it is, and the dictionary is then not read.
        return XSUCCEEDED(hr) ? Dictionary::ReadState(reader) : hr;
    }

    // The conditions reported so far (the story fixture's capture is the one in force).
    std::vector<std::string> Reported() const
    {
        std::vector<std::string> conditions;
        for (const QelAssertCapture::Entry& entry : asserts.Entries()) conditions.push_back(entry.condition);
        return conditions;
    }

    QelPtr<GrubStats> stats;

private:
    std::unique_ptr<MatchSpecImage> m_pOutsideSpec = std::make_unique<MatchSpecImage>();
    std::string m_savedDictionary;
};

TEST_F(GrubStatsTest, IsASingletonWithA5313ByteLiveBlockThatRestores)
{
    EXPECT_EQ(GrubStats::GetInstance(), static_cast<GrubStats*>(stats));
    // The statistics start at 832 and take 16 creatures times 70 kinds times 4 bytes, 4480, which
    // ends at 5312; one more byte completes the block.
    EXPECT_EQ(stats->GetDataSize(), 5313u);
    for (int32_t n : {0, 15}) {
        // Before Setup, -1 marks an empty word slot and a class without a cache entry.
        EXPECT_EQ(stats->GetWord(n, 3), -1);
        EXPECT_EQ(stats->GetClassCacheIndex(n), -1);
    }

    UseGrammar(StatGrammar());
    AddTeam({"Soldier", "Heavy"}, {"Brave"});
    stats->Setup();
    stats->BindStoryKeywords(1, Story("Heavy"));
    const std::string saved = LiveBlock();

    // Both sources of the block are changed, the bound numbers and the class text, and the
    // ASSERT_NE below proves that the restore has something to undo.
    stats->BindStoryKeywords(1, Story("Light"));
    MatchSpec::SetGrubClass(0, 0, "Scout");
    stats->Setup();
    ASSERT_NE(LiveBlock(), saved);
    EXPECT_EQ(stats->RestoreLiveData(reinterpret_cast<const uint8_t*>(saved.data())), 5313u);
    EXPECT_EQ(LiveBlock(), saved);
    // The second binding had no "Heavy" and so replaced this value; 200 can only have come back
    // with the saved bytes.
    EXPECT_EQ(stats->GetStat(1, kGrubStat_Mass), 200.0f);

    Property::SetMode(Property::kMode_Outside);
    Property::SetMode(Property::kMode_Simulation);
    stats->RegisterLiveData();
    // The whole block registers as a single property item, not one per array.
    EXPECT_EQ(Property::GetItemCount(), 1u);
    Property::SetMode(Property::kMode_Outside);
    Property::SetMode(Property::kMode_Logical);

    // Dropping the fixture's pointer destroys the singleton, after which GetInstance reports and
    // returns null.
    stats = nullptr;
    asserts.Clear();
    EXPECT_EQ(GrubStats::GetInstance(), nullptr);
    EXPECT_EQ(Reported(), std::vector<std::string>{"c_pTheInstance != 0 && \"not instanced yet - these are not real "
                                                 "singletons, and must be instanced explicitly\""});
}

TEST_F(GrubStatsTest, SetupStoresWordsAndClassesOfEveryCreatureInTeamOrder)
{
    AddTeam({"Soldier", "Heavy"}, {"Brave", "Old"});
    AddTeam({"Scout"}, {"Quick", "Old", "Shy", "Tall"});
    stats->Setup();

    const int32_t nBrave = Dictionary::Intern("Brave"), nOld = Dictionary::Intern("Old");
    // Four slots per creature, with -1 in those left unused. Entry 9, for example, is creature 2,
    // slot 1: the "Old" of the Scout, which shares its id with the "Old" of the first team.
    const std::vector<int32_t> expected = {nBrave, nOld, -1, -1, nBrave, nOld, -1, -1,
                                           Dictionary::Intern("Quick"), nOld, Dictionary::Intern("Shy"),
                                           Dictionary::Intern("Tall")};
    for (uint32_t w = 0; w < expected.size(); ++w) EXPECT_EQ(stats->GetWord(w / 4, w % 4), expected[w]) << w;
    EXPECT_STREQ(stats->GetClassRecord(0).m_Text, "Soldier");
    EXPECT_STREQ(stats->GetClassRecord(1).m_Text, "Heavy");
    EXPECT_STREQ(stats->GetClassRecord(2).m_Text, "Scout");
    EXPECT_STREQ(stats->GetClassRecord(3).m_Text, "");
    EXPECT_TRUE(Reported().empty());
}

TEST_F(GrubStatsTest, SetupKeepsEveryRecordInsideItsBoundsForLongNamesAndCrowdedRounds)
{
    // Nine creatures in each of two teams: the 17th and 18th do not fit a round.
    const std::string longName(40, 'x');
    std::vector<std::string> first(9, "Soldier");
    first[0] = longName;
    AddTeam(first, {"a"});
    AddTeam(std::vector<std::string>(9, "Heavy"), {"b"});
    stats->Setup();

    // The long name gives the first report. The bound check is expected once, although two
    // creatures are too many.
    EXPECT_EQ(Reported(), (std::vector<std::string>{"strGrubClass.GetLength() < sizeof(Temp.m_Text)", kBound}));
    // A record holds 32 bytes, so the name of 40 characters is cut to 31 and a terminator.
    EXPECT_EQ(stats->GetClassRecord(0).m_Text, longName.substr(0, 31));
    EXPECT_STREQ(stats->GetClassRecord(1).m_Text, "Soldier");
    // The first team takes creatures 0 to 8, so 15 is the seventh of the second team and the last
    // one that fits.
    EXPECT_STREQ(stats->GetClassRecord(15).m_Text, "Heavy");
    EXPECT_EQ(stats->GetWord(15, 0), Dictionary::Intern("b"));
    EXPECT_EQ(stats->GetWord(15, 1), -1);
    // The statistics and cache indices behind the records are untouched.
    const std::string block = LiveBlock();
    // Sixteen indices of -1 are 64 bytes of 0xFF; a write running past its own array could show up
    // here or in the zeroed statistics.
    EXPECT_EQ(block.substr(0, 64), std::string(64, '\xFF'));
    EXPECT_EQ(block.substr(kStatsOffset, 1120 * 4), std::string(1120 * 4, '\0'));
}

TEST_F(GrubStatsTest, BindStoryKeywordsEvaluatesEveryKindAtItsElementAndReleasesTheStories)
{
    UseGrammar(StatGrammar());
    stats->BindStoryKeywords(15, Story("Team 3 Heavy"));
    stats->BindStoryKeywords(0, Story("Team 0"));

    EXPECT_TRUE(Reported().empty());
    // BindStoryKeywords takes over the story it is given and releases it, so callers must not
    // release it again.
    EXPECT_EQ(Archive().GetStoryCount(), 0u);
    EXPECT_EQ(stats->GetStat(15, kGrubStat_Mass), 200.0f);
    EXPECT_EQ(stats->GetStat(0, kGrubStat_Mass), 3.0f);
    EXPECT_EQ(stats->GetStat(0, kGrubStat_WalkSpeed), 9.0f) << "the story holds Turn-Start";
    EXPECT_EQ(stats->GetStat(15, kGrubStat_CrushDamageCap), 70.0f);

    // Kind 69 of creature 15 is the last element of the block's statistics.
    const std::string block = LiveBlock();
    float fLast = 0;
    // Creature n, kind k sits at element n * 70 + k, here 15 * 70 + 69 = 1119. The bytes are
    // copied out because a character buffer promises no alignment for a float.
    std::memcpy(&fLast, block.data() + kStatsOffset + 1119 * 4, 4);
    EXPECT_EQ(fLast, 70.0f);

    struct BadIndex
    {
        int32_t n;
        uint32_t k;
    };
    // Creature and kind are checked separately. Kind 70 of creature 0 would be element 70 in a
    // flat array, which is inside the block but belongs to creature 1. A bad index yields zero and
    // exactly one report.
    for (const BadIndex& bad : {BadIndex{15, 70}, BadIndex{0, 70}, BadIndex{16, 0}, BadIndex{-1, 0}}) {
        asserts.Clear();
        EXPECT_EQ(stats->GetStat(bad.n, bad.k), 0.0f) << bad.n << " " << bad.k;
        EXPECT_EQ(Reported(), std::vector<std::string>{kBound}) << bad.n << " " << bad.k;
    }
    // A creature index out of range evaluates nothing and still gives the story back.
    asserts.Clear();
    stats->BindStoryKeywords(16, Story("Heavy"));
    EXPECT_EQ(Reported(), std::vector<std::string>{kBound});
    EXPECT_EQ(Archive().GetStoryCount(), 0u);
    EXPECT_EQ(LiveBlock(), block);
}

TEST_F(GrubStatsTest, AKeywordWithoutARuleIsReportedAndKeepsItsValue)
{
    UseGrammar(StatGrammar());
    stats->BindStoryKeywords(4, Story("Heavy"));
    // The second grammar lacks the keyword at index 68, whose value from the first binding was 68
    // + 1 = 69. Mass falling from 200 to 3 below shows that the second binding did take effect.
    UseGrammar(StatGrammar("CrushScale"));
    stats->BindStoryKeywords(4, Story("Light"));

    EXPECT_EQ(Reported(), std::vector<std::string>{kMissingKeyword});
    EXPECT_EQ(stats->GetStat(4, 68), 69.0f) << "left as the earlier evaluation set it";
    EXPECT_EQ(stats->GetStat(4, kGrubStat_Mass), 3.0f);
}

// A launch-offset cache file whose class "soldier" launches equipment 1 from (3, i) at aim step
// i, in direction (0.5, -1); another class comes first.
void WriteLaunchCache()
{
    GadgetLaunchPointCache cache;
    cache.SetMaxEquips(GrubStats::kLaunchEquipmentCount);
    // "Other" goes in first so that "soldier" gets index 1; a lookup that wrongly settled on the
    // first entry would then be noticed.
    for (const char* pszClass : {"Other", "soldier"}) {
        LaunchClassRecord& record = cache.FindOrAddClass(QelScript::HashName(pszClass));
        // Gives each equipment a list of one sample; the list for equipment 1 is then enlarged to
        // the full aim range.
        record.m_Lists.assign(GrubStats::kLaunchEquipmentCount, LaunchSampleList(1));
    }
    LaunchSampleList& list = cache.FindOrAddClass(QelScript::HashName("soldier")).m_Lists[1];
    list.resize(GadgetLaunchPointCache::kAimSamples);
    // The direction comes first and the offset second. Using the step number as the y offset lets
    // a test read from the result which samples were used.
    for (size_t i = 0; i < list.size(); ++i) list[i] = {{0.5f, -1.0f}, {3.0f, static_cast<float>(i)}};
    EXPECT_EQ(cache.Write(), S_OK);
}

TEST_F(GrubStatsTest, LaunchOffsetsFollowTheFacingAndAreZeroForAnUnknownClass)
{
    // The scope has to exist before the cache is written, and it is also what removes the file
    // again further down.
    ScriptsDriveScope common("common");
    WriteLaunchCache();
    AddTeam({"Soldier", "SOLDIER", "Heavy"});
    stats->Setup();
    EXPECT_EQ(stats->GetLaunchCache().GetMaxEquips(), 71u);
    EXPECT_EQ(stats->GetClassCacheIndex(0), 1);
    EXPECT_EQ(stats->GetClassCacheIndex(1), 1) << "names that differ in case hash alike";
    EXPECT_EQ(stats->GetClassCacheIndex(2), -1);
    EXPECT_EQ(stats->GetClassCacheIndex(3), -1);

    struct Case
    {
        int32_t n;
        uint32_t uFacing;
        XVector2f offset, direction;
    };
    const Case cases[] = {
        {0, 0, {-3.0f, 22.5f}, {-0.5f, -1.0f}},  // facing left mirrors x only
        {1, 1, {3.0f, 22.5f}, {0.5f, -1.0f}},
        {0, 2, {0.0f, 0.0f}, {0.0f, 0.0f}},
        {2, 1, {0.0f, 0.0f}, {0.0f, 0.0f}},  // class not in the cache
    };
    for (const Case& c : cases) {
        // Starting from 9 proves that both outputs are written even when the answer is zero.
        XVector2f offset{9, 9}, direction{9, 9};
        stats->GetLaunchOffset(c.n, 1, c.uFacing, 0.25f, offset, &direction);
        EXPECT_EQ(offset.x, c.offset.x) << c.n << " " << c.uFacing;
        EXPECT_EQ(offset.y, c.offset.y) << c.n << " " << c.uFacing;
        EXPECT_EQ(direction.x, c.direction.x) << c.n << " " << c.uFacing;
        EXPECT_EQ(direction.y, c.direction.y) << c.n << " " << c.uFacing;
    }
    XVector2f offset{};
    stats->GetLaunchOffset(0, 1, 0, 0.25f, offset);
    EXPECT_EQ(offset.x, -3.0f) << "the direction is optional";
    EXPECT_TRUE(Reported().empty());

    // Without the file no class is known and every launch point is zero.
    common.Remove("WeaponCache.aim");
    // The old instance is released first because assignment alone would construct the new one
    // while the old still existed, and the class allows for one instance at a time.
    stats = nullptr;
    stats = new GrubStats();
    stats->Setup();
    EXPECT_EQ(stats->GetClassCacheIndex(0), -1);
    stats->GetLaunchOffset(0, 1, 1, 0.25f, offset);
    EXPECT_EQ(offset.x, 0.0f);
}

TEST_F(GrubStatsTest, ClassNameAndPitchComeFromTheCreatureClassGroups)
{
    ASSERT_EQ(Load("File {"
                   " Soldier { Type = GrubClass; GrubClass { Name = n; Desc = d; MeshResource = m;"
                   " ElectrocutedMeshResource = e; ShortName = Sol; SpeechPitch = 1.25; } }"
                   " Mute { Type = GrubClass; GrubClass { Name = n; Desc = d; MeshResource = m;"
                   " ElectrocutedMeshResource = e; ShortName = \"\"; } } }"),
              S_OK);
    // "soldier" differs in case from its group and must still match, "Mute" has an empty short
    // name and no pitch, and "Ghost" has no group at all.
    AddTeam({"soldier", "Mute", "Ghost"});
    stats->Setup();
    // Discards anything Setup reported, so that the lists below hold what the queries themselves
    // report.
    asserts.Clear();

    struct Case
    {
        int32_t n;
        const char* pszShortName;
        float fPitch;
        std::vector<std::string> checks;
    };
    const Case cases[] = {
        {0, "Sol", 1.25f, {}},
        {1, "", 0.0f, {}},
        {2, "SD", 0.0f, {"false && \"No match to grub class name\""}},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(stats->GetClassName(c.n).CStr(), c.pszShortName) << c.n;
        // Read before GetClassValue is called, so the list covers GetClassName alone.
        EXPECT_EQ(Reported(), c.checks) << c.n;
        EXPECT_EQ(stats->GetClassValue(c.n), c.fPitch) << c.n;
        asserts.Clear();
    }
}

TEST_F(GrubStatsTest, LogClassWordAppendsTheClassOfTheTeamsUnit)
{
    UseGrammar("Rule { Mass = 1; }");
    AddTeam({"Soldier", "Heavy"});
    AddTeam({"Scout", "Medic"});
    stats->Setup();
    // The team logic numbers the round's creatures team by team: team 1's are 2 and 3. A mission
    // needs no draws to choose the first alliance.
    MatchSpec::SetMissionName("Mission");
    MatchSpec::SetNumRounds(1);
    g_Ms.CurrentRound = 0;
    // These counts and the round number are in place before Start, which builds the team logic's
    // numbering from them.
    for (uint32_t t = 0; t < 2; ++t) MatchSpec::SetNumRoundTeamGrubs(0, t, 2);
    QelPtr<TeamLogic> teams = new TeamLogic();
    teams->Start();

    struct Case
    {
        int32_t nTeam, nUnit;
        bool bTeamLogic;
        const char* pszWords;  // null: nothing appended, a bound report
    };
    const Case cases[] = {
        {1, 1, true, "Medic"},
        {1, 0, true, "Scout"},
        {-1, 0, true, nullptr},
        {1, -1, true, nullptr},
        {1, 5, true, nullptr},  // the team logic knows no such unit
        {1, 0, false, nullptr},
    };
    for (const Case& c : cases) {
        // The team logic is not created again, so the case without it has to stay last in the
        // table.
        if (!c.bTeamLogic) teams = nullptr;
        asserts.Clear();
        // Enter and Leave bracket a new story. LogClassWord appends to the open one, and joining
        // the texts of its chain shows exactly what was added.
        Archive().Enter();
        stats->LogClassWord(c.nTeam, c.nUnit, Archive());
        const uint32_t uStory = Archive().Leave();
        std::vector<const StoryAtom*> chain;
        Archive().GetChain(uStory, chain);
        std::string words;
        for (const StoryAtom* pAtom : chain) words += pAtom->GetText();
        EXPECT_EQ(words, c.pszWords ? c.pszWords : "") << c.nTeam << " " << c.nUnit;
        // A failed lookup leaves the story empty and reports the bound once, whether the team, the
        // unit or the team logic is what is lacking.
        EXPECT_EQ(Reported(), c.pszWords ? std::vector<std::string>{} : std::vector<std::string>{kBound})
            << c.nTeam << " " << c.nUnit;
        Archive().Release(uStory);
    }
}

// Every creature class the content ships gets all its statistics from the shipped grammar.
TEST_F(GrubStatsTest, TheShippedGrammarAnswersEveryStatisticForEveryShippedClass)
{
    // A file that cannot be opened gives an empty string rather than an error, so the assertions
    // that follow have to catch it.
    const auto readFile = [](const char* pszPath) {
        std::ifstream file(pszPath, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    };
    ASSERT_EQ(Load(readFile(QEL_CONTENT_DIR "/scripts/Scripts/GrubClasses.txt")), S_OK);
    // Does by hand what UseGrammar does for a test grammar: the compiled rules must be in the
    // round before its reader is made, and the helper is set last.
    m_round = std::make_unique<QelScriptTest::StoryRound>();
    const QelPtr<QelScript::Datum> pGrammar = Parse(readFile(QEL_CONTENT_DIR "/common/StoryGrammar.txt"));
    ASSERT_TRUE(pGrammar);
    StoryCompiler compiler;
    ASSERT_EQ(compiler.Compile(pGrammar, m_round->grammar), S_OK) << compiler.GetError().CStr();
    m_round->MakeReader();
    StoryHelper::GetInstance().Set(&Archive(), &Reader());

    const uint32_t uClasses = ResourceGroupMan::GetGroupCount(kResourceType_GrubClass);
    // Without this check an empty class list would let the loop pass without testing anything.
    ASSERT_GT(uClasses, 0u);
    for (uint32_t u = 0; u < uClasses; ++u) {
        GrubClassInfo info;
        ASSERT_EQ(ResourceGroupMan::ReadGrubClass(u, info), S_OK);
        stats->BindStoryKeywords(0, Story((std::string("Team 0 Grub 0 ") + info.ShortName).c_str()));
        // This is the decisive check. Creature 0 is reused for each class and a missing keyword
        // keeps the earlier value, so the Mass test alone could pass on a number left by the class
        // before.
        EXPECT_TRUE(Reported().empty()) << info.ShortName;
        EXPECT_GT(stats->GetStat(0, kGrubStat_Mass), 0.0f) << info.ShortName;
    }
}

struct GuardedArrays
{
    // Guards on both sides of the array: a stray write at index -1 or 3 would be likely to change
    // one of the neighbouring sevens.
    int32_t before[2];
    PropertyArray<int32_t, 3> array;
    int32_t after[2];
};

TEST(PropertyArrayTest, AnIndexOutsideIsReportedAndTouchesNothingOutside)
{
    QelAssertCapture capture;
    GuardedArrays arrays{{7, 7}, {}, {7, 7}};
    arrays.array.Fill(1);
    for (int64_t nIndex : {-1, 3, 1000}) {
        arrays.array[nIndex] = 99;
        EXPECT_EQ(arrays.array[nIndex], 0) << nIndex;
    }
    arrays.array[2] = 5;
    EXPECT_EQ(arrays.array[2], 5);
    // Three bad indices, each used for one write and one read, make six reports; the valid
    // accesses to element 2 add none.
    EXPECT_EQ(capture.Count(), 6u);
    for (const QelAssertCapture::Entry& entry : capture.Entries()) {
        EXPECT_EQ(entry.condition, kBound);
        EXPECT_EQ(entry.file, "PropertyArray");
    }
    // Four untouched guards of 7 add up to 28, and the two elements still holding the fill value 1
    // add up to 2.
    EXPECT_EQ(arrays.before[0] + arrays.before[1] + arrays.after[0] + arrays.after[1], 28);
    EXPECT_EQ(arrays.array[0] + arrays.array[1], 2);
}

}  // namespace
