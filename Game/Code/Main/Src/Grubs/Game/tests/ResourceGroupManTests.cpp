/*
 * Loads small script texts into a ResourceGroupMan and checks which groups end up in its per-type
 * tables, how lookups answer, and which checks are reported along the way; the last tests pin the
 * values of the GUI name hash. The manager is a singleton queried through static methods, while
 * the fixture's groups pointer keeps it alive, so a test that wants empty tables releases that
 * pointer before building another manager. Dated groups depend on a server-time hook that these
 * tests point at a fixed time. The hook must be set before Load, because the date windows decide
 * what gets filed during loading.
 */
#include "Grubs/tests/ResourceGroupTestSupport.h"

#include "Grubs/Gui/GuiHash.h"

#include "QelScript/QelScript.h"
#include "QelScript/Utils.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace {

using namespace GrubsTest;
using QelScript::Datum;

// Compared with the recorded check text as a whole, so it has to match the manager's message
// character for character.
const char* const kTypeNotDefined = "Type Not Defined how am I supposed to know what resource group it should be part of";

// The group's "Marker" text, to tell which file supplied it.
std::string MarkerOf(const Datum* pGroup)
{
    // A null group and a group without a Marker both come out as "", so a failed lookup shows up
    // as a text mismatch instead of a crash.
    const char* pszMarker = pGroup ? QelScript::AsText("?Marker", pGroup) : nullptr;
    return pszMarker ? pszMarker : "";
}

// Noon UTC of a calendar day, as the server-time hook gives it.
int64_t NoonOf(int nYear, unsigned uMonth, unsigned uDay)
{
    using namespace std::chrono;
    // The qualified std::chrono::day is needed because the variable day is already in scope inside
    // its own initialiser and hides the type.
    const sys_days day{year{nYear} / month{uMonth} / std::chrono::day{uDay}};
    // Whole days since 1970 become seconds, plus 43200 for noon: 2 January 1970 gives 86400 +
    // 43200 = 129600. Noon lies twelve hours from either midnight, so the value falls well inside
    // the intended day.
    return duration_cast<seconds>(day.time_since_epoch()).count() + 12 * 3600;
}

// The hook is a plain function pointer and cannot capture anything, so its answer and its call
// counter live at namespace scope. Both outlast a single test, so a test that relies on one sets
// it first.
int64_t g_nInjectedTime = 0;
int g_nServerTimeCalls = 0;

bool InjectedServerTime(int64_t* pnSeconds)
{
    ++g_nServerTimeCalls;
    *pnSeconds = g_nInjectedTime;
    return true;
}

using ResourceGroupLoadTest = ResourceGroupTest;

TEST_F(ResourceGroupLoadTest, FilesEachGroupByItsTypeAndSkipsUnknownTypes)
{
    // Type names match in any case here (fort, THEME). The unknown type Sausage costs only its own
    // group: the load still answers S_OK and the Grub group after it is filed.
    ASSERT_EQ(Load(R"(Groups {
        Header { Version = 3; }
        Castle { Type = fort; Fort { GameName = Castle; } }
        Beach { Type = THEME; }
        Cheese { Type = Sausage; }
        Grub { Type = GrubClass; }
    })"),
              S_OK);

    EXPECT_EQ(ResourceGroupMan::GetGroupCount(kResourceType_Fort), 1u);
    EXPECT_EQ(ResourceGroupMan::GetGroupCount(kResourceType_Theme), 1u);
    EXPECT_EQ(ResourceGroupMan::GetGroupCount(kResourceType_GrubClass), 1u);
    // Summing over all the types proves that the Cheese group was not filed under some other type,
    // which the three single counts alone would not show.
    uint32_t uFiled = 0;
    for (uint32_t uType = 0; uType < kResourceType_Count; ++uType) uFiled += ResourceGroupMan::GetGroupCount(uType);
    EXPECT_EQ(uFiled, 3u) << "the group of an unknown type is filed nowhere";
    EXPECT_EQ(Checks(), std::vector<std::string>{kTypeNotDefined});
    EXPECT_STREQ(ResourceGroupMan::GetGroup(kResourceType_Fort, 0)->GetName().CStr(), "Castle");
    EXPECT_EQ(ResourceGroupMan::GetGroupCount(kResourceType_Count), 0u);
}

// Group names are compared without case, so "worms" in the second file meets "Worms" from the
// first. Version 2 and the equal version 1 replace it, while version 0 and a missing header lose
// against 1.
TEST_F(ResourceGroupLoadTest, ALaterGroupOfTheSameNameReplacesTheEntryUnlessItsFileIsOlder)
{
    struct Case
    {
        const char* pszSecondHeader;
        const char* pszExpected;
    };
    const Case cases[] = {
        {"Header { Version = 2; }", "second"},
        {"Header { Version = 1; }", "second"},
        {"Header { Version = 0; }", "first"},
        {"", "first"},  // no header: version 0
    };
    for (const Case& c : cases) {
        // Releasing first matters: assigning the new manager directly would construct it while the
        // old one still holds the singleton slot.
        groups = nullptr;
        groups = new ResourceGroupMan();
        Load("File { Header { Version = 1; } Worms { Type = Speech; Marker = first; } Other { Type = Speech; } }");
        Load(std::string("File { ") + c.pszSecondHeader + " worms { Type = Speech; Marker = second; } }");
        // Two entries, Worms and Other, mean the second file added no third one. Index 0 then
        // shows that a replacement takes over the old entry's place, so the indexes of other
        // groups do not shift.
        ASSERT_EQ(ResourceGroupMan::GetSpeechBankCount(), 2u) << c.pszSecondHeader;
        EXPECT_EQ(MarkerOf(ResourceGroupMan::GetGroup(kResourceType_Speech, 0)), c.pszExpected) << c.pszSecondHeader;
    }
}

// A window covers NumDays days counting the first, so its end is exclusive: 25 October plus 14
// days runs to 7 November, and 8 November is out. A window begun last year can reach into this
// one: 20 December plus 20 days ends with 8 January, so 3 January is in and 20 January is out.
TEST_F(ResourceGroupLoadTest, ADatedGroupIsKeptOnlyWithinItsWindowOfThisYearOrLast)
{
    struct Case
    {
        int nYear;
        unsigned uMonth, uDay;
        const char* pszDates;
        bool bKept;
    };
    const Case cases[] = {
        {2024, 10, 31, "Month = 10; Day = 25; NumDays = 14;", true},
        {2024, 10, 25, "Month = 10; Day = 25; NumDays = 14;", true},   // the first day
        {2024, 11, 8, "Month = 10; Day = 25; NumDays = 14;", false},   // day 14 is past the window
        {2024, 10, 24, "Month = 10; Day = 25; NumDays = 14;", false},  // not begun
        {2025, 1, 3, "Month = 12; Day = 20; NumDays = 20;", true},     // last year's window
        {2025, 1, 20, "Month = 12; Day = 20; NumDays = 20;", false},
        {2024, 3, 1, "Month = 2; Day = 28; NumDays = 2;", false},      // the leap day counts
        {2023, 3, 1, "Month = 2; Day = 28; NumDays = 2;", true},
        {2024, 10, 25, "Month = 10; Day = 25; NumDays = 0;", false},
    };
    for (const Case& c : cases) {
        groups = nullptr;
        groups = new ResourceGroupMan();
        g_nInjectedTime = NoonOf(c.nYear, c.uMonth, c.uDay);
        GetGameHooks().pfnGetServerTime = &InjectedServerTime;
        Load(std::string("File { Spooky { Type = GraveStone; AvailableDates { ") + c.pszDates + " } } }");
        EXPECT_EQ(ResourceGroupMan::GetGravestoneCount(), c.bKept ? 1u : 0u)
            << c.nYear << "-" << c.uMonth << "-" << c.uDay << " " << c.pszDates;
    }
    EXPECT_TRUE(Checks().empty());
}

TEST_F(ResourceGroupLoadTest, TheDateIsTakenOnceAndABadWindowIsRefused)
{
    // The counter may still hold calls from an earlier test, so it restarts here. On 1 June, A is
    // in its single day and B is on the third of its five days.
    g_nServerTimeCalls = 0;
    g_nInjectedTime = NoonOf(2024, 6, 1);
    GetGameHooks().pfnGetServerTime = &InjectedServerTime;
    Load(R"(File {
        A { Type = Mood; AvailableDates { Month = 6; Day = 1; NumDays = 1; } }
        B { Type = Mood; AvailableDates { Month = 5; Day = 30; NumDays = 5; } }
        C { Type = Mood; AvailableDates { Month = 13; Day = 1; NumDays = 400; } }
    })");
    // Three dated groups cause a single call of the hook, so one load judges all its windows by
    // the same date. Month 13 is reported and its group dropped, even though a 400-day window
    // might otherwise cover the day.
    EXPECT_EQ(g_nServerTimeCalls, 1);
    EXPECT_EQ(ResourceGroupMan::GetMoodCount(), 2u);
    EXPECT_EQ(Checks(), std::vector<std::string>{"uMonth >= 1 && uMonth <= 12 && uDay >= 1 && uDay <= 31"});
}

TEST_F(ResourceGroupLoadTest, AFileThatDoesNotReadFailsAndKeepsTheTables)
{
    Load("File { Worms { Type = Speech; } }");
    // The text ends inside an open block. Its Speech group must not be filed, so the count below
    // stays at the one group loaded before.
    EXPECT_EQ(Load("File { Broken { Type = Speech; "), E_FAIL);
    EXPECT_EQ(groups->LoadScriptLibrary("scripts:/Scripts/", "NoSuchFile.txt"), E_FAIL);
    EXPECT_EQ(ResourceGroupMan::GetSpeechBankCount(), 1u);
}

using ResourceGroupCoreTest = ResourceGroupTest;

TEST_F(ResourceGroupCoreTest, LookupsByHashAnswerTheFirstMatchOrReportAMiss)
{
    Load(R"(File {
        Castle { Type = Fort; Marker = first; }
        Keep { Type = Fort; }
        HowTo { Type = Help; }
        Café { Type = Help; }
    })");
    // 77 is a marker no real index here can equal. A miss has to leave the caller's index
    // untouched, which the later comparison with 77 proves.
    uint32_t uIndex = 77;
    EXPECT_EQ(ResourceGroupMan::FindEntry(kResourceType_Fort, QelScript::HashName("KEEP"), &uIndex), S_OK);
    EXPECT_EQ(uIndex, 1u);
    uIndex = 77;
    EXPECT_EQ(ResourceGroupMan::FindEntry(kResourceType_Fort, QelScript::HashName("Moat"), &uIndex), E_FAIL);
    // Castle exists, but as a Fort: a lookup searches the table of the given type only.
    EXPECT_EQ(ResourceGroupMan::FindEntry(kResourceType_Theme, QelScript::HashName("Castle"), &uIndex), E_FAIL);
    EXPECT_EQ(uIndex, 77u);
    EXPECT_TRUE(Checks().empty());

    // FindEntry misses silently, whereas a miss in FindGroup or GetGroup also reports a check, so
    // code that merely probes for a name should use FindEntry.
    EXPECT_EQ(MarkerOf(ResourceGroupMan::FindGroup(kResourceType_Fort, QelScript::HashName("castle"))), "first");
    EXPECT_EQ(ResourceGroupMan::FindGroup(kResourceType_Fort, QelScript::HashName("Moat")), nullptr);
    EXPECT_EQ(ResourceGroupMan::GetGroup(kResourceType_Fort, 2), nullptr);
    EXPECT_EQ(ResourceGroupMan::GetGroup(kResourceType_Count, 0), nullptr);
    EXPECT_EQ(Checks(), (std::vector<std::string>{
                            "hash parameter doesn't match name hash of any entry in specified resource group",
                            "uResourceGroupIndex < rGroups.size()", "uResourceGroupIndex < rGroups.size()"}));

    // The help lookup keeps the case, and hashes bytes as the GUI does (signed).
    EXPECT_EQ(ResourceGroupMan::FindEntryCaseSensitive(kResourceType_Help, Gui::Hash::Of("HowTo"), &uIndex), S_OK);
    EXPECT_EQ(uIndex, 0u);
    EXPECT_EQ(ResourceGroupMan::FindEntryCaseSensitive(kResourceType_Help, Gui::Hash::Of("howto"), &uIndex), E_FAIL);
    // The number is the GUI hash of "Café", pinned again in the hash test below. The index counts
    // within the Help table, so Café is 1 although it is the fourth group of the file.
    EXPECT_EQ(ResourceGroupMan::FindEntryCaseSensitive(kResourceType_Help, 212451275u, &uIndex), S_OK);
    EXPECT_EQ(uIndex, 1u);
}

TEST_F(ResourceGroupCoreTest, TheManagerIsOneInstanceAndTablesGoWithIt)
{
    {
        // A second manager is reported but does not take over, and its destruction at the end of
        // this block must not clear the instance pointer that belongs to the first.
        const QelPtr<ResourceGroupMan> pSecond = new ResourceGroupMan();
        EXPECT_EQ(ResourceGroupMan::GetInstance(), static_cast<ResourceGroupMan*>(groups));
    }
    EXPECT_EQ(Checks(), std::vector<std::string>{"m_pTheInstance == 0"});
    EXPECT_EQ(ResourceGroupMan::GetInstance(), static_cast<ResourceGroupMan*>(groups));

    Load("File { Beach { Type = Theme; } }");
    const uint32_t uGeneration = ResourceGroupMan::GetGeneration();
    // Dropping the manager also changes the generation number, so a holder of an earlier number
    // can tell that the tables have gone. The static queries stay callable without an instance and
    // answer zero or null.
    groups = nullptr;
    EXPECT_EQ(ResourceGroupMan::GetInstance(), nullptr);
    EXPECT_NE(ResourceGroupMan::GetGeneration(), uGeneration);
    EXPECT_EQ(ResourceGroupMan::GetGroupCount(kResourceType_Theme), 0u);
    EXPECT_EQ(ResourceGroupMan::GetThemeGroup(QelScript::HashName("Beach")), nullptr);
    groups = new ResourceGroupMan();
}

// The hash starts at 5381 and for each byte multiplies by 33, then XORs the byte in: for "a", 5381
// * 33 = 177573, and 177573 ^ 97 = 177604. A null text hashes like an empty one.
TEST(GuiHashTest, HashesSignedBytesWithTheCaseKept)
{
    EXPECT_EQ(Gui::Hash::Of(""), 5381u);
    EXPECT_EQ(Gui::Hash::Of(nullptr), 5381u);
    EXPECT_EQ(Gui::Hash::Of("a"), 177604u);
    EXPECT_EQ(Gui::Hash::Of("A"), 177636u);
    EXPECT_EQ(Gui::Hash::Of("Café"), 212451275u);  // 0xC3 0xA9 count as negative bytes
    EXPECT_EQ(Gui::Hash::Of("Café", 3), Gui::Hash::Of("Caf"));
    EXPECT_EQ(Gui::Hash("Item3"), Gui::Hash::HashF("Item%d", 3));
    EXPECT_TRUE(Gui::Hash().IsEmpty());
    // An empty name counts as empty even though its hash is 5381 and not zero.
    EXPECT_TRUE(Gui::Hash("").IsEmpty());
    EXPECT_FALSE(Gui::Hash("a").IsEmpty());
}

TEST(GuiHashTest, AFormattedNameTooLongIsReportedAndHashedAsCut)
{
    QelAssertCapture asserts;
    const std::string longName(300, 'x');
    // The 300 characters do not fit the formatting buffer, so the hash covers the first 255,
    // leaving one byte of 256 for the terminator. Long names that differ only after that point
    // would share a hash.
    const Gui::Hash hash = Gui::Hash::HashF("%s", longName.c_str());
    EXPECT_TRUE(asserts.Saw("(Size >= 0) && (Size < sizeof(Buff))"));
    EXPECT_EQ(hash.GetValue(), Gui::Hash::Of(longName.c_str(), 255));
}

}  // namespace
