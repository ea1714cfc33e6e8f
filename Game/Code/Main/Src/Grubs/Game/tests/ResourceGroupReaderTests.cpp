/*
 * Reads typed records and single texts back out of loaded resource groups, by index and by name,
 * and checks the defaults, the failure results and the reported checks. The reader tests share one
 * script text that the fixture loads before each of them, so the expected indexes and counts
 * follow from the order of groups in that text. The fort-picking tests start without forts and add
 * a seeded TaskManager, since the picks draw from its logical random state. Throughout, records
 * and strings are filled with stale values first, to show that a failed read resets them.
 */
#include "Grubs/tests/ResourceGroupTestSupport.h"

#include "app/TaskManager.h"

#include <cstring>
#include <functional>
#include <set>
#include <string>

namespace {

using namespace GrubsTest;

// Indexes run per type in the order written here, so Plain is grub class 0 and Tuned is 1. Adding
// or moving a group changes the indexes the tests use, above all the one-past-the-end cases. The
// values sit in a block inside the group, except for UGC, whose keys stand directly in the group.
// Star also has an empty CrewBadges block, which must not be mistaken for its CrewBadge block.
const char* const kContent = R"(Content {
    Header { Version = 1; }
    Plain { Type = GrubClass; GrubClass { Name = "Plain"; Desc = "D"; MeshResource = Grub; ElectrocutedMeshResource = Zap;
                                          ShortName = P; } }
    Tuned { Type = GrubClass; GrubClass { DefaultCoyness = 0.5; EyeLevel = 12; SpeechPitch = 1.25; } }
    Disco { Type = VictoryDance; VictoryDance { Name = Disco; Desc = D; AnimName = Boogie; MappedPath = P;
                                                FrontendResource = F; } }
    Robot { Type = VictoryDance; VictoryDance { FEScaleMultiplier = 2.5; FEOffset { x = 1; y = 2; z = 3; }
                                                ProgressRequired = Win3; } }
    Posh { Type = Speech; Speech { Name = Posh; Desc = D; SpeechBankName = PoshBank; FileName = "posh.fsb"; } }
    Red { Type = HealthBar; HealthBar { Name = Red; Desc = D; GameFile = RedGame; FrontendResource = RedFe;
                                        GameResource = RedResource; } }
    Cross { Type = GraveStone; Gravestone { Name = Cross; Desc = D; Resource = CrossMesh; MappedPath = "graves:/";
                                            ProgressRequired = Die10; } }
    Tomb { Type = GraveStone; Gravestone { FEScaleMultiplier = 0.5; } }
    Castle { Type = Fort; Fort { Name = Castle; Desc = D; GameName = CastleFort; FrontendResource = F; MappedPath = M; } }
    Shed { Type = Fort; Fort { GameName = ShedFort; } }
    Upload { Type = UGC; Title = "My map"; Description = "Hills"; Author = Me; UGCHandle_t = "12345678901234";
             PFileID_t = "42"; UGCVerion_t = 1.5; }
    Sarge { Type = CrewTitle; CrewTitle { TitleString = "Sergeant"; } }
    Star { Type = CrewBadge; CrewBadges { } CrewBadge { Resource = StarMesh; MappedPath = "badges:/"; } }
})";

class ResourceGroupReaderTest : public ResourceGroupTest
{
protected:
    void SetUp() override
    {
        ResourceGroupTest::SetUp();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on
        // half-loaded content.
        ASSERT_EQ(Load(kContent), S_OK);
        // Loading may have left failures in the script library's counter; from here on it reflects
        // only what the test itself reads.
        QelScript::ClearFailures();
    }
};

TEST_F(ResourceGroupReaderTest, ACreatureClassWithoutNumbersGetsItsDefaults)
{
    GrubClassInfo info;
    // Plain gives texts but no numbers, so every number compared below is the reader's own
    // default.
    ASSERT_EQ(ResourceGroupMan::ReadGrubClass(0, info), S_OK);
    EXPECT_STREQ(info.Name, "Plain");
    EXPECT_STREQ(info.ElectrocutedMeshResource, "Zap");
    EXPECT_EQ(info.DefaultCoyness, 0.0f);
    EXPECT_EQ(info.DefaultEyeZone, 0.0f);
    EXPECT_EQ(info.DefaultBlendRate, 0.03f);
    EXPECT_EQ(info.DefaultNeckInertia, 2.0f);
    EXPECT_EQ(info.DefaultNeckBlend, 6.0f);
    EXPECT_EQ(info.EyeLevel, 9.0f);
    EXPECT_EQ(info.SpeechPitch, 0.0f);
    EXPECT_EQ(QelScript::GetFailureCount(), 0u) << "a number with a default may be left out";

    // The same record is reused on purpose. Tuned has no Name, so Name must go back to null
    // instead of keeping "Plain", and the blend rate it leaves out returns to 0.03.
    ASSERT_EQ(ResourceGroupMan::ReadGrubClassByName("TUNED", info), S_OK);
    EXPECT_EQ(info.Name, nullptr);
    EXPECT_EQ(info.DefaultCoyness, 0.5f);
    EXPECT_EQ(info.EyeLevel, 12.0f);
    EXPECT_EQ(info.SpeechPitch, 1.25f);
    EXPECT_EQ(info.DefaultBlendRate, 0.03f);

    const char* pszText = nullptr;
    EXPECT_EQ(ResourceGroupMan::GetGrubClassShortName("plain", pszText), S_OK);
    EXPECT_STREQ(pszText, "P");
    EXPECT_EQ(ResourceGroupMan::GetGrubClassMeshResource("Plain", pszText), S_OK);
    EXPECT_STREQ(pszText, "Grub");
    // An unknown name is an ordinary failure: it answers E_FAIL and reports no check, unlike an
    // index that is too high.
    EXPECT_EQ(ResourceGroupMan::GetGrubClassMeshResource("Nobody", pszText), E_FAIL);
    EXPECT_TRUE(Checks().empty());
}

TEST_F(ResourceGroupReaderTest, FrontEndScaleAndOffsetDefaultOrComeFromTheBlock)
{
    VictoryDanceInfo dance;
    GravestoneInfo grave;
    FortInfo fort;
    ASSERT_EQ(ResourceGroupMan::ReadVictoryDance(0, dance), S_OK);
    ASSERT_EQ(ResourceGroupMan::ReadGravestone(0, grave), S_OK);
    ASSERT_EQ(ResourceGroupMan::ReadFort(0, fort), S_OK);
    // None of the three groups read above gives FEScaleMultiplier, so all must show 1, the neutral
    // factor, and not 0.
    for (float fScale : {dance.FEScaleMultiplier, grave.FEScaleMultiplier, fort.FEScaleMultiplier})
        EXPECT_EQ(fScale, 1.0f);
    EXPECT_STREQ(dance.GroupName, "Disco");
    EXPECT_STREQ(dance.AnimName, "Boogie");
    // A missing text is null, not "", so users of these records have to test the pointer before
    // reading it.
    EXPECT_EQ(dance.ProgressRequired, nullptr);
    EXPECT_STREQ(grave.MappedPath, "graves:/");
    EXPECT_STREQ(grave.ProgressRequired, "Die10");
    EXPECT_STREQ(fort.GameName, "CastleFort");

    // Robot overrides what Disco left at its default, into the same record.
    ASSERT_EQ(ResourceGroupMan::ReadVictoryDanceByName("robot", dance), S_OK);
    EXPECT_EQ(dance.FEScaleMultiplier, 2.5f);
    EXPECT_EQ(dance.FEOffset.y, 2.0f);
    EXPECT_EQ(dance.FEOffset.z, 3.0f);
    EXPECT_STREQ(dance.ProgressRequired, "Win3");
    ASSERT_EQ(ResourceGroupMan::ReadGravestoneByName("TOMB", grave), S_OK);
    EXPECT_EQ(grave.FEScaleMultiplier, 0.5f);
    // Tomb gives only a scale, so the "Cross" read into this record earlier must be gone.
    EXPECT_EQ(grave.Name, nullptr);
}

// Each index equals the number of groups of its kind in the shared content: 2 for grub classes,
// dances, gravestones and forts, 1 for the others.
TEST_F(ResourceGroupReaderTest, ReadingOnePastTheEndReportsTheKindAndLeavesTheDefaults)
{
    struct Case
    {
        const char* pszText;
        std::function<HRESULT()> read;
    };
    // These two records are captured by reference so that they can be examined after the loop. 99
    // and "stale" are values that neither the content nor the defaults contain.
    GrubClassInfo grub;
    grub.EyeLevel = 99.0f;
    FortInfo fort;
    fort.Name = "stale";
    const Case cases[] = {
        {"Grub class index it too high", [&] { return ResourceGroupMan::ReadGrubClass(2, grub); }},
        {"Victory dance index it too high", [] { VictoryDanceInfo i; return ResourceGroupMan::ReadVictoryDance(2, i); }},
        {"Speechbank index it too high", [] { SpeechBankInfo i; return ResourceGroupMan::ReadSpeechBank(1, i); }},
        {"Health bar index it too high", [] { HealthBarInfo i; return ResourceGroupMan::ReadHealthBar(1, i); }},
        {"gravestone index it too high", [] { GravestoneInfo i; return ResourceGroupMan::ReadGravestone(2, i); }},
        {"Fort index it too high", [&] { return ResourceGroupMan::ReadFort(2, fort); }},
        {"UGC index is too high", [] { UgcInfo i; return ResourceGroupMan::ReadUgc(1, i); }},
        {"Crew Title index is too high", [] { CrewTitleInfo i; return ResourceGroupMan::ReadCrewTitle(1, i); }},
        {"CrewBadge index it too high", [] { CrewBadgeInfo i; return ResourceGroupMan::ReadCrewBadge(1, i); }},
    };
    for (const Case& c : cases) {
        // Without clearing, messages of earlier cases would pile up and the comparison with a
        // single text would fail from the second case on.
        asserts.Clear();
        EXPECT_EQ(c.read(), E_FAIL) << c.pszText;
        EXPECT_EQ(Checks(), std::vector<std::string>{c.pszText});
    }
    // The failed reads still reset the records, so a caller that ignores the result sees defaults
    // and not the data of an earlier read.
    EXPECT_EQ(grub.EyeLevel, 9.0f);
    EXPECT_EQ(fort.Name, nullptr);
}

TEST_F(ResourceGroupReaderTest, TheOtherKindsReadTheirKeys)
{
    SpeechBankInfo speech;
    ASSERT_EQ(ResourceGroupMan::ReadSpeechBankByName("POSH", speech), S_OK);
    EXPECT_STREQ(speech.GroupName, "Posh");
    EXPECT_STREQ(speech.FileName, "posh.fsb");
    EXPECT_STREQ(speech.SpeechBankName, "PoshBank");

    // The record reads "GameFile", the getter "GameResource": both keys are the format's.
    HealthBarInfo bar;
    ASSERT_EQ(ResourceGroupMan::ReadHealthBarByName("red", bar), S_OK);
    EXPECT_STREQ(bar.GameFile, "RedGame");
    XString text;
    EXPECT_EQ(ResourceGroupMan::GetHealthBarGameResource("Red", text), S_OK);
    EXPECT_STREQ(text.CStr(), "RedResource");

    UgcInfo ugc;
    ASSERT_EQ(ResourceGroupMan::ReadUgcByName("upload", ugc), S_OK);
    EXPECT_STREQ(ugc.Title, "My map");
    // The handle and file id stay text. 12345678901234 does not fit in 32 bits and would lose
    // digits as a float, while the version is read as a number.
    EXPECT_STREQ(ugc.UGCHandle_t, "12345678901234");
    EXPECT_STREQ(ugc.PFileID_t, "42");
    EXPECT_EQ(ugc.UGCVerion_t, 1.5f);

    CrewBadgeInfo badge;
    ASSERT_EQ(ResourceGroupMan::ReadCrewBadgeByName("Star", badge), S_OK);
    EXPECT_STREQ(badge.Resource, "StarMesh");
    EXPECT_EQ(ResourceGroupMan::GetCrewBadgeMappedPath("star", text), S_OK);
    EXPECT_STREQ(text.CStr(), "badges:/");

    // The getters are static members, so a plain function pointer can hold them and one loop can
    // cover them all.
    struct Getter
    {
        HRESULT (*get)(const char*, XString&);
        const char* pszName;
        const char* pszExpected;
    };
    const Getter getters[] = {
        {&ResourceGroupMan::GetVictoryDanceAnimName, "disco", "Boogie"},
        {&ResourceGroupMan::GetSpeechBankName, "Posh", "PoshBank"},
        {&ResourceGroupMan::GetGravestoneMappedPath, "Cross", "graves:/"},
        {&ResourceGroupMan::GetGravestoneResource, "CROSS", "CrossMesh"},
        {&ResourceGroupMan::GetFortGameName, "shed", "ShedFort"},
        {&ResourceGroupMan::GetCrewBadgeResource, "Star", "StarMesh"},
    };
    for (const Getter& g : getters) {
        text = "stale";
        EXPECT_EQ(g.get(g.pszName, text), S_OK) << g.pszName;
        EXPECT_STREQ(text.CStr(), g.pszExpected);
        // The text is made stale again because the hit before it already overwrote it. A miss has
        // to empty the string, not leave it alone.
        text = "stale";
        EXPECT_EQ(g.get("Nobody", text), E_FAIL) << g.pszName;
        EXPECT_STREQ(text.CStr(), "");
    }

    ResourceGroupMan::GetDefaultGravestone(text);
    EXPECT_STREQ(text.CStr(), "Cross");
    // Star's block has no Name key, so the answer here is the group's own name, the one the
    // by-name readers accept.
    ResourceGroupMan::GetDefaultCrewBadge(text);
    EXPECT_STREQ(text.CStr(), "Star");
    EXPECT_TRUE(Checks().empty());
}

// GetCrewTitleString returns nothing, so an empty text is the caller's only sign that the name was
// null or unknown.
TEST_F(ResourceGroupReaderTest, CrewTitleTextsAreEmptyForNullOrUnknownNames)
{
    XString title("stale");
    ResourceGroupMan::GetCrewTitleString(title, "SARGE");
    EXPECT_STREQ(title.CStr(), "Sergeant");
    ResourceGroupMan::GetCrewTitleString(title, nullptr);
    EXPECT_STREQ(title.CStr(), "");
    title = "stale";
    ResourceGroupMan::GetCrewTitleString(title, "Private");
    EXPECT_STREQ(title.CStr(), "");
}

// A group without its block is reported by the tree and read as nothing.
TEST_F(ResourceGroupReaderTest, AGroupWithoutItsBlockFailsWithTheRecordAtItsDefaults)
{
    // This second load adds to the shared content and does not replace it. Bare carries a Name
    // directly in the group, which must not be taken as a substitute for the missing Fort block.
    Load(R"(More { Bare { Type = Fort; Name = "not in a block"; } Nameless { Type = GraveStone; } })");
    FortInfo fort;
    EXPECT_EQ(ResourceGroupMan::ReadFortByName("Bare", fort), E_FAIL);
    // The group itself was found, yet even GroupName stays null: a failed read fills in nothing.
    EXPECT_EQ(fort.GroupName, nullptr);
    EXPECT_EQ(fort.FEScaleMultiplier, 1.0f);
    XString text("stale");
    EXPECT_EQ(ResourceGroupMan::GetFortGameName("Bare", text), E_FAIL);
    EXPECT_STREQ(text.CStr(), "");
    // One report comes from the record read and one from the single-text getter, since each looks
    // for the block itself.
    EXPECT_EQ(Checks(), (std::vector<std::string>{"Child != 0", "Child != 0"}));
}

class PickRandomFortTest : public ResourceGroupTest
{
protected:
    void SetUp() override
    {
        ResourceGroupTest::SetUp();
        taskManager = new TaskManager();
        taskManager->SetUpdateType(kUpdateTypeLogical);
        // The fixed seed starts every test from the same random state, so a run can be repeated
        // with the same picks.
        taskManager->SeedLogicalRandom(12345);
    }
    void TearDown() override
    {
        // Released before the base fixture is taken down, the reverse of the order in SetUp.
        taskManager = nullptr;
        ResourceGroupTest::TearDown();
    }

    // Shows the number the next draw would give. Calling it must not advance the generator,
    // because a test below compares two results of it to prove that nothing was drawn in between.
    uint32_t NextDraw() const { return taskManager->GetLogicalRandomState().Next(); }

    QelPtr<TaskManager> taskManager;
};

TEST_F(PickRandomFortTest, NeverAnswersTheExcludedGameName)
{
    Load(R"(Forts { A { Type = Fort; Fort { GameName = Alpha; } } B { Type = Fort; Fort { GameName = Beta; } }
                    C { Type = Fort; Fort { GameName = Gamma; } } })");
    std::set<std::string> seen;
    XString name;
    // One pick proves little, so the set collects 60. With even draws between two forts, the
    // chance of missing either is about 2 in 2^60.
    for (int i = 0; i < 60; ++i) {
        ResourceGroupMan::PickRandomFort(name, "Beta");
        seen.insert(name.CStr());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Alpha", "Gamma"}));
    // The set is kept from the first loop, where Beta never appeared, so finding it now shows that
    // a null exclusion rules out no fort.
    for (int i = 0; i < 60; ++i) {
        ResourceGroupMan::PickRandomFort(name, nullptr);
        seen.insert(name.CStr());
    }
    EXPECT_EQ(seen.count("Beta"), 1u);
    EXPECT_TRUE(Checks().empty());
}

// Retrying could never end when no fort has another name: nothing is drawn then.
TEST_F(PickRandomFortTest, AnswersEmptyWithoutDrawingWhenNoOtherFortExists)
{
    XString name("stale");
    // Taken before the first call, so the comparison at the end covers both the case with no forts
    // at all and the case with unsuitable ones.
    const uint32_t uBefore = NextDraw();
    ResourceGroupMan::PickRandomFort(name, "Beta");
    EXPECT_STREQ(name.CStr(), "");

    // Four forts, yet none qualifies when Beta is excluded: two are called Beta, one has an empty
    // GameName and one has no GameName key.
    Load(R"(Forts { B { Type = Fort; Fort { GameName = Beta; } } Twin { Type = Fort; Fort { GameName = Beta; } }
                    Blank { Type = Fort; Fort { GameName = ""; } } Nameless { Type = Fort; Fort { } } })");
    name = "stale";
    ResourceGroupMan::PickRandomFort(name, "Beta");
    EXPECT_STREQ(name.CStr(), "");
    EXPECT_EQ(NextDraw(), uBefore);

    // Excluding "" still finds the named forts; a fort without a name counts as "".
    for (int i = 0; i < 20; ++i) {
        // With "" excluded, Blank and Nameless drop out and both remaining forts are called Beta,
        // so the answer is the same whichever is drawn.
        ResourceGroupMan::PickRandomFort(name, "");
        EXPECT_STREQ(name.CStr(), "Beta");
    }
}

}  // namespace
