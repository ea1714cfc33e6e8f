/*
 * Checks how Scheme turns the option words of a parsed QelScript tree into typed values and back.
 * A test parses a short text, wraps the root datum in a Scheme with an owner, source, name key and
 * ID, then compares getters with expected numbers or setters with the word left in the tree. Words
 * are looked up in the global SchemeValueMapping tables, so these have to be initialised before a
 * scheme is read or edited. Errors show up in two places: asserts, compared as pairs of condition
 * and channel through Reports(), and script failures, compared as text through Failures().
 */
#include "Grubs/tests/MatchSetupDoubles.h"

#include "Grubs/Match/Scheme.h"
#include "Grubs/Match/SchemeValueMapping.h"

#include "QelScript/QelScript.h"

#include <functional>
#include <string>

namespace {

using namespace GrubsTest;
using QelScript::Datum;

using Reported = std::vector<std::pair<std::string, std::string>>;

// Every option in a word of mixed case, as scheme files may write them.
const char* const kFullScheme = R"(Scheme
{
    Name = "Scheme.Test.Full";
    GameType = Vuzoz;
    MineFuse = Random;
    AvailableInCrewGames = on;
    Replays = ON;
    ArtilleryMode = off;
    ShowRoundTime = On;
    NumRopeSwings = Infinite;
    NumTeleportGunSwings = 3;
    WaterRiseRate = Fast;
    SuddenDeathType = Water;
    HealthInCrate = "Very High";
    Mines = Lots;
    Barrels = Some;
    Magnets = Few;
    SentryGuns = Lots;
    DynamicWater = on;
    PhysicsObjects = some;
    GrubHealth = 150;
    RetreatTime = 3;
    CratesPerTurn = 2;
    HealthCrateChance = 25;
    WeaponCrateChance = 90;
    UtilityCrateChance = 5;
    CoinChance = 10;
    RoundsToWin = 3;
    RoundTime = 20;
    TurnTime = 45;
    SelectGrub = on;
    TeleportIn = On;
    DudMines = on;
    FallDamage = Off;
    IndestructibleTerrain = on;
    RestrictedGirders = off;
    HotSeatTime = 7;
    JetpackFuel = 30;
    Default = 1;
    Hidden = 0;
    Bazooka { ammo = 3; delay = 1; }
    GrappleRope { ammo = 255; delay = 0; retreat = 5; }
}
)";

// Keeps the value tables up for the length of one test. They are global, so a test that shuts them
// down itself has to bring them back before TearDown.
class SchemeTest : public MatchSetupTest
{
protected:
    void SetUp() override { SchemeValueMapping::Initialise(); }
    void TearDown() override
    {
        SchemeValueMapping::Shutdown();
        // This override hides the base version, so the base clean-up runs only because it is
        // called here.
        MatchSetupTest::TearDown();
    }

    // A failed parse is recorded with EXPECT_TRUE, which does not stop the test, and the null
    // pointer is still returned. The text is printed to show which scheme failed.
    static QelPtr<Datum> Parse(const std::string& text)
    {
        QelPtr<Datum> pRoot = Datum::Parse(text.data(), static_cast<uint32_t>(text.size()), "scheme");
        EXPECT_TRUE(pRoot) << text;
        return pRoot;
    }

    // Reads the stored word itself, without the value tables, so a test can tell what a setter
    // wrote from what a getter makes of it. Paths use dots, as in "GrappleRope.retreat". A missing
    // key gives "(none)", which keeps it apart from an empty value.
    static std::string ValueOf(const Scheme& scheme, const char* pszPath)
    {
        const Datum* pNode = scheme.FindDatum(pszPath);
        return pNode ? pNode->GetValue().CStr() : "(none)";
    }
};

TEST_F(SchemeTest, ASchemeWithoutRulesGivesFixedAnswers)
{
    // With no tree behind it, each getter answers with a fixed value and reports nothing. These
    // answers differ from those for a tree that lacks the key: rounds to win is 1 here, but 0 with
    // a report when only the key is missing.
    const Scheme scheme;
    // The source is kSource_Copy, which is an editable one, yet the scheme cannot be edited,
    // because it has no tree to write to.
    EXPECT_FALSE(scheme.IsValid());
    EXPECT_FALSE(scheme.IsEditable());
    EXPECT_EQ(scheme.GetSource(), Scheme::kSource_Copy);
    EXPECT_EQ(scheme.GetID(), Scheme::kInvalidID);
    EXPECT_EQ(scheme.GetNameKey(), 0u);
    EXPECT_EQ(scheme.FindDatum(""), nullptr);

    EXPECT_EQ(scheme.GetTurnTime(), 60);
    EXPECT_EQ(scheme.GetRoundsToWin(), 1);
    EXPECT_EQ(scheme.GetGrubHealth(), 100u);
    EXPECT_EQ(scheme.GetSuddenDeathType(), kSuddenDeath_None);
    EXPECT_EQ(scheme.GetGameType(), kRoundTypeMax);
    EXPECT_TRUE(scheme.IsHidden());
    EXPECT_FALSE(scheme.IsDefault());
    // The factor is 1.0 although GetFallDamage() is false just below; in a scheme with rules,
    // "Off" gives a factor of 0.0.
    EXPECT_EQ(scheme.GetFallDamageFactor(), 1.0f);
    EXPECT_EQ(scheme.GetNumRopeSwings(), 1);
    EXPECT_EQ(scheme.GetNumTeleportGunSwings(), 1);
    EXPECT_EQ(scheme.GetJetpackFuel(), 1);
    EXPECT_EQ(scheme.GetHotSeatTime(), 0);
    EXPECT_EQ(scheme.GetWaterRiseRate(), 0.0f);
    EXPECT_EQ(scheme.GetMines(), 0);
    EXPECT_FALSE(scheme.GetFallDamage());
    EXPECT_EQ(scheme.GetRopeRetreatTime(), 0);
    EXPECT_STREQ(scheme.GetName().CStr(), "");
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_TRUE(Failures().empty());
}

TEST_F(SchemeTest, EveryOptionReadsThroughItsTable)
{
    const QelPtr<Datum> pRoot = Parse(kFullScheme);
    const Scheme scheme(nullptr, pRoot, Scheme::kSource_List, 7, Scheme::kDefaultID);

    EXPECT_EQ(scheme.GetGameType(), kRoundType_Vuzoz);
    // "Random" here and "Infinite" for the rope swings are both stored as 255, so code that uses
    // these values has to test for 255 before it treats them as plain amounts.
    EXPECT_EQ(scheme.GetMineFuse(), 255);
    EXPECT_TRUE(scheme.GetAvailableInCrewGames());
    // "on", "ON" and "On" all read as true: the case of a word does not matter.
    EXPECT_TRUE(scheme.GetReplays());
    EXPECT_FALSE(scheme.GetArtilleryMode());
    EXPECT_TRUE(scheme.GetShowRoundTime());
    EXPECT_EQ(scheme.GetNumRopeSwings(), 255);
    EXPECT_EQ(scheme.GetNumTeleportGunSwings(), 3);
    EXPECT_EQ(scheme.GetWaterRiseRate(), 30.0f);
    EXPECT_EQ(scheme.GetSuddenDeathType(), kSuddenDeath_Water);
    EXPECT_EQ(scheme.GetHealthInCrate(), 100);
    // The same word means different numbers in different options: "Lots" is 6 mines but 3 sentry
    // guns. A table can't be shared between options just because the words match.
    EXPECT_EQ(scheme.GetMines(), 6);
    EXPECT_EQ(scheme.GetBarrels(), 2);
    EXPECT_EQ(scheme.GetMagnets(), 1);
    EXPECT_EQ(scheme.GetSentryGuns(), 3);
    EXPECT_TRUE(scheme.GetDynamicWater());
    EXPECT_EQ(scheme.GetPhysicsObjects(), 2);
    EXPECT_EQ(scheme.GetGrubHealth(), 150u);
    EXPECT_EQ(scheme.GetRetreatTime(), 3);
    EXPECT_EQ(scheme.GetCratesPerTurn(), 2);
    EXPECT_EQ(scheme.GetHealthCrateChance(), 25);
    EXPECT_EQ(scheme.GetWeaponCrateChance(), 90);
    EXPECT_EQ(scheme.GetUtilityCrateChance(), 5);
    EXPECT_EQ(scheme.GetCoinChance(), 10);
    EXPECT_EQ(scheme.GetRoundsToWin(), 3);
    EXPECT_EQ(scheme.GetRoundTime(), 20);
    EXPECT_EQ(scheme.GetTurnTime(), 45);
    EXPECT_TRUE(scheme.GetSelectGrub());
    EXPECT_TRUE(scheme.GetTeleportIn());
    EXPECT_TRUE(scheme.GetDudMines());
    EXPECT_FALSE(scheme.GetFallDamage());
    EXPECT_EQ(scheme.GetFallDamageFactor(), 0.0f);
    EXPECT_TRUE(scheme.GetIndestructibleTerrain());
    EXPECT_FALSE(scheme.GetRestrictedGirders());
    EXPECT_STREQ(scheme.GetName().CStr(), "Scheme.Test.Full");
    EXPECT_EQ(scheme.GetHotSeatTime(), 7);
    EXPECT_EQ(scheme.GetJetpackFuel(), 30);
    EXPECT_TRUE(scheme.IsDefault());
    EXPECT_FALSE(scheme.IsHidden());
    // Comes from the rope's own "retreat = 5", not from the scheme's "RetreatTime = 3".
    EXPECT_EQ(scheme.GetRopeRetreatTime(), 5);
    EXPECT_EQ(ValueOf(scheme, "Bazooka.ammo"), "3");
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_TRUE(Failures().empty());
}

TEST_F(SchemeTest, AnEditableCopyStoresTheWordOfTheValue)
{
    const QelPtr<Datum> pRoot = Parse("Scheme { TurnTime = 45; FallDamage = Off; HealthInCrate = low; Name = Old;"
                                      " HotSeatTime = 1; JetpackFuel = 2; GrappleRope { retreat = 0; } }");
    // A null owner and an invalid ID do not stop editing; the source and the presence of a tree
    // decide.
    Scheme scheme(nullptr, pRoot, Scheme::kSource_Copy, 0, Scheme::kInvalidID);
    ASSERT_TRUE(scheme.IsEditable());
    EXPECT_EQ(scheme.GetTurnTime(), 45);
    EXPECT_FALSE(scheme.GetFallDamage());

    // The setters with a table look up the word for the value: true becomes "on", and 100 health
    // becomes "very high", in the table's lower case and not as a scheme file may have spelled it.
    // The name, hot seat time and jetpack fuel are stored as given.
    scheme.SetTurnTime(90);
    scheme.SetFallDamage(true);
    scheme.SetHealthInCrate(100);
    scheme.SetName("New Rules");
    scheme.SetHotSeatTime(12);
    scheme.SetJetpackFuel(200);
    scheme.SetRopeRetreatTime(3);
    EXPECT_EQ(ValueOf(scheme, "TurnTime"), "90");
    EXPECT_EQ(ValueOf(scheme, "FallDamage"), "on");
    EXPECT_EQ(ValueOf(scheme, "HealthInCrate"), "very high");
    EXPECT_EQ(ValueOf(scheme, "Name"), "New Rules");
    EXPECT_EQ(ValueOf(scheme, "HotSeatTime"), "12");
    EXPECT_EQ(ValueOf(scheme, "JetpackFuel"), "200");
    EXPECT_EQ(ValueOf(scheme, "GrappleRope.retreat"), "3");
    // Reading back goes from the new word through the table again, so 90 has to survive both
    // directions.
    EXPECT_EQ(scheme.GetTurnTime(), 90);
    EXPECT_EQ(scheme.GetHealthInCrate(), 100);
    EXPECT_EQ(asserts.Count(), 0u);
}

// The source decides whether a scheme with rules can be edited: user schemes and copies can,
// listed and invalid ones can't. A refused setter reports once and leaves the tree alone.
TEST_F(SchemeTest, OnlyUserSchemesAndCopiesCanBeEdited)
{
    const QelPtr<Datum> pRoot = Parse("Scheme { TurnTime = 45; Name = Listed; GrappleRope { retreat = 0; } }");
    const std::pair<int32_t, bool> sources[] = {
        {Scheme::kSource_Invalid, false},
        {Scheme::kSource_List, false},
        {Scheme::kSource_User, true},
        {Scheme::kSource_Copy, true},
    };
    // The temporaries all wrap the same tree and differ only in their source.
    for (const auto& [source, editable] : sources)
        EXPECT_EQ(Scheme(nullptr, pRoot, source, 0, 0).IsEditable(), editable) << source;

    Scheme listed(nullptr, pRoot, Scheme::kSource_List, 0, Scheme::kDefaultID);
    listed.SetTurnTime(90);
    listed.SetName("Changed");
    // This tree has no JetpackFuel, yet the report is the same as for the other setters: the check
    // for editing comes before the key is looked up.
    listed.SetJetpackFuel(5);
    listed.SetRopeRetreatTime(5);
    EXPECT_EQ(ValueOf(listed, "TurnTime"), "45");
    EXPECT_EQ(ValueOf(listed, "Name"), "Listed");
    EXPECT_EQ(ValueOf(listed, "GrappleRope.retreat"), "0");
    // This is the vector's fill constructor: four equal pairs, one for each refused setter.
    EXPECT_EQ(Reports(), Reported(4, {"IsEditable() && \"Attempt to edit non-editable scheme\"", "Scheme"}));

    asserts.Clear();
    // Refused for the lack of a tree, since a default scheme already has the editable source
    // kSource_Copy.
    Scheme empty;
    empty.SetTurnTime(90);
    EXPECT_EQ(Reports(), Reported(1, {"IsEditable() && \"Attempt to edit non-editable scheme\"", "Scheme"}));
}

// An edit the option does not allow keeps the stored word, so a saved scheme never loses it.
TEST_F(SchemeTest, AValueOutsideTheListKeepsTheWord)
{
    const QelPtr<Datum> pRoot = Parse("Scheme { RoundTime = 10; WaterRiseRate = slow; GrappleRope { retreat = 3; } }");
    Scheme scheme(nullptr, pRoot, Scheme::kSource_User, 0, 0);
    // 7 is not among the round times of the table, so no word can be written: "10" stays, and the
    // getter still returns 10. The water rate of 15 and the rope retreat of 4 fail in the same
    // way, with one ValueMap report each.
    scheme.SetRoundTime(7);
    scheme.SetWaterRiseRate(15.0f);
    scheme.SetRopeRetreatTime(4);
    EXPECT_EQ(ValueOf(scheme, "RoundTime"), "10");
    EXPECT_EQ(ValueOf(scheme, "WaterRiseRate"), "slow");
    EXPECT_EQ(ValueOf(scheme, "GrappleRope.retreat"), "3");
    EXPECT_EQ(scheme.GetRoundTime(), 10);
    EXPECT_EQ(Reports(), Reported(3, {"false", "ValueMap"}));
}

TEST_F(SchemeTest, KeysTheSchemeLacksAreReportedAndNeverMade)
{
    const QelPtr<Datum> pRoot = Parse("Scheme { TurnTime = 30; Mines = plenty; }");
    Scheme scheme(nullptr, pRoot, Scheme::kSource_Copy, 0, 0);

    // The read of the missing key fails, which is reported, and the result is 0 rather than the 1
    // of a scheme without rules.
    EXPECT_EQ(scheme.GetRoundsToWin(), 0);
    EXPECT_EQ(scheme.GetMines(), 0);  // a word the table lacks
    // Setting text needs an existing datum and does not create one, so the tree keeps its two
    // entries, TurnTime and Mines.
    scheme.SetBarrels(4);
    EXPECT_EQ(scheme.FindDatum("Barrels"), nullptr);
    EXPECT_EQ(pRoot->GetCount(), 2u);

    // In order of the calls: the missing RoundsToWin, the unknown word "plenty", and the failed
    // write of Barrels. Only the first and last also leave a script failure, since "plenty" is
    // read without trouble and fails later, in the table.
    EXPECT_EQ(Reports(), (Reported{{"((HRESULT)(Result) >= 0)", "Scheme"}, {"false", "ValueMap"}, {"false", "ValueMap"}}));
    EXPECT_EQ(Failures(),
              (std::vector<std::string>{
                  "QelScript::ToString : *** FAILURE ***\n\t...the datum 'RoundsToWin' is undefined in 'Scheme'\n",
                  "QelScript::SetText : *** FAILURE ***\n\t...the datum 'Barrels' is undefined in 'Scheme'\n"}));
}

TEST_F(SchemeTest, HiddenAndDefault)
{
    struct Case
    {
        std::string hidden;  // "" leaves the key out
        bool isHidden;
        Reported reports;
    };
    // Only 0 shows the scheme. 1 and 2 hide it silently, 3 hides it with an "invalid value"
    // assert, and a missing or non-numeric value hides it with a failed read, so a broken entry
    // stays out of sight.
    const Case cases[] = {
        {"0", false, {}},
        {"1", true, {}},
        {"2", true, {}},
        {"3", true, {{"false && \"invalid value\"", "Scheme"}}},
        {"", true, {{"((HRESULT)(Result) >= 0)", "Scheme"}}},
        {"yes", true, {{"((HRESULT)(Result) >= 0)", "Scheme"}}},
    };
    for (const Case& c : cases) {
        asserts.Clear();
        // For "2" this builds "Scheme { Default = 0; Hidden = 2; }". Default is there in each case
        // so that IsDefault() adds no report to those of Hidden.
        const QelPtr<Datum> pRoot = Parse("Scheme { Default = 0;" + (c.hidden.empty() ? "" : " Hidden = " + c.hidden + ";") + " }");
        const Scheme scheme(nullptr, pRoot, Scheme::kSource_List, 0, 0);
        EXPECT_EQ(scheme.IsHidden(), c.isHidden) << c.hidden;
        EXPECT_FALSE(scheme.IsDefault());
        EXPECT_EQ(Reports(), c.reports) << c.hidden;
    }

    // A scheme without "Default" is not the default one; the read reports nothing of its own.
    asserts.Clear();
    // The failed reads of the cases above are still in the list; without this the count of 1 below
    // would include them.
    QelScript::ClearFailures();
    const QelPtr<Datum> pRoot = Parse("Scheme { Hidden = 1; }");
    EXPECT_FALSE(Scheme(nullptr, pRoot, Scheme::kSource_List, 0, 0).IsDefault());
    EXPECT_EQ(asserts.Count(), 0u);
    // The missing key leaves its trace in the script failures only; no assert is raised, unlike
    // for a missing Hidden.
    EXPECT_EQ(Failures().size(), 1u);
}

TEST_F(SchemeTest, NumbersThatDoNotReadKeepTheirPresets)
{
    // 300 is too large for the hot seat time and -1 is refused for the jetpack fuel. Both getters
    // then return their presets, 0 and 1, the same as for a scheme without rules.
    const QelPtr<Datum> pRoot = Parse("Scheme { HotSeatTime = 300; JetpackFuel = -1; }");
    const Scheme scheme(nullptr, pRoot, Scheme::kSource_List, 0, 0);
    EXPECT_EQ(scheme.GetHotSeatTime(), 0);
    EXPECT_EQ(scheme.GetJetpackFuel(), 1);
    // Each failed read counts twice: as an assert of the Scheme channel and as a script failure.
    EXPECT_EQ(Reports(), Reported(2, {"((HRESULT)(Result) >= 0)", "Scheme"}));
    ASSERT_EQ(Failures().size(), 2u);
    EXPECT_EQ(Failures()[0], "QelScript::Token::ToNumber : *** FAILURE ***\n\t...Invalid signed value in token '300'\n");
}

TEST_F(SchemeTest, TheRopeRetreatFallsBackToTheSchemes)
{
    // The rope's own retreat wins whenever it is present, even when it is 0; without the key, or
    // without the whole rope block, RetreatTime is used. The last case also shows that key names
    // ignore case, as "grapplerope" and "Retreat" are found and give 5, not 0.
    const std::pair<std::string, uint8_t> cases[] = {
        {"RetreatTime = 3; GrappleRope { ammo = 1; }", 3},
        {"RetreatTime = 3; GrappleRope { retreat = 0; }", 0},
        {"RetreatTime = 5;", 5},
        {"RetreatTime = 0; grapplerope { Retreat = FIVE; }", 0},  // a word the table lacks
        {"RetreatTime = 0; grapplerope { Retreat = 5; }", 5},
    };
    for (const auto& [text, retreat] : cases) {
        const QelPtr<Datum> pRoot = Parse("Scheme { " + text + " }");
        EXPECT_EQ(Scheme(nullptr, pRoot, Scheme::kSource_List, 0, 0).GetRopeRetreatTime(), retreat) << text;
    }
    // Asserts are not cleared inside the loop, so this is the total: only the word "FIVE" is
    // reported, and falling back to RetreatTime is silent.
    EXPECT_EQ(Reports(), Reported(1, {"false", "ValueMap"}));

    // Without a rope, nothing is written.
    asserts.Clear();
    const QelPtr<Datum> pRoot = Parse("Scheme { RetreatTime = 3; }");
    Scheme scheme(nullptr, pRoot, Scheme::kSource_Copy, 0, 0);
    // A missing rope is accepted without a report, unlike the missing Barrels key, which
    // SetBarrels reports.
    scheme.SetRopeRetreatTime(5);
    EXPECT_EQ(pRoot->GetCount(), 1u);
    EXPECT_EQ(asserts.Count(), 0u);
}

// The copy constructor takes over everything, the source included. Assignment takes the tree, the
// name key and the ID but leaves the target's source, which is how an uneditable listed scheme
// becomes an editable copy.
TEST_F(SchemeTest, CopiesShareTheRulesAndAssignmentKeepsTheSource)
{
    const QelPlatform::Gamer owner(QelPlatform::MakeTestGamer(3));
    const QelPlatform::Gamer other(QelPlatform::MakeTestGamer(4));
    const QelPtr<Datum> pRoot = Parse("Scheme { TurnTime = 20; }");
    const uint32_t uUserKey = QelScript::HashName("UserScheme");
    // The literal pins the hash, so a change in HashName that would alter name keys fails here.
    EXPECT_EQ(uUserKey, 0x396CB881u);

    const Scheme user(owner, pRoot, Scheme::kSource_User, uUserKey, 4);
    const Scheme copy(user);
    EXPECT_EQ(copy.GetSource(), Scheme::kSource_User);
    EXPECT_EQ(copy.GetGamerOwner(), owner);
    EXPECT_EQ(copy.GetNameKey(), uUserKey);
    EXPECT_EQ(copy.GetID(), 4);
    // The empty path names the root. Comparing pointers shows that the copy holds the same tree
    // and not a clone of it.
    EXPECT_EQ(copy.FindDatum(""), pRoot);

    const Scheme listed(nullptr, pRoot, Scheme::kSource_List, 77, Scheme::kDefaultID);
    Scheme target;
    // Assigned in a separate statement on purpose: "Scheme target = listed;" would run the copy
    // constructor and take over kSource_List.
    target = listed;
    EXPECT_EQ(target.GetSource(), Scheme::kSource_Copy);
    EXPECT_EQ(target.GetNameKey(), 77u);
    EXPECT_EQ(target.GetID(), Scheme::kDefaultID);
    EXPECT_TRUE(target.IsEditable());
    // Copies share one tree: an edit through one shows in all.
    target.SetTurnTime(30);
    // listed refuses edits through itself, yet its turn time goes from 20 to 30. Code that needs
    // rules of its own has to be given a separate tree.
    EXPECT_EQ(listed.GetTurnTime(), 30);

    // From a scheme without rules: the tree goes, the owner and the source stay.
    Scheme kept(other, pRoot, Scheme::kSource_User, 5, 6);
    kept = Scheme();
    EXPECT_FALSE(kept.IsValid());
    EXPECT_EQ(kept.GetGamerOwner(), other);
    EXPECT_EQ(kept.GetSource(), Scheme::kSource_User);
    EXPECT_EQ(kept.GetNameKey(), 0u);
    EXPECT_EQ(kept.GetID(), Scheme::kInvalidID);

    Scheme reset(other, pRoot, Scheme::kSource_List, 5, 6);
    // Reset() has the same effect as assigning an empty scheme: the tree and the ID go, the owner
    // and the source stay.
    reset.Reset();
    EXPECT_FALSE(reset.IsValid());
    EXPECT_EQ(reset.GetGamerOwner(), other);
    EXPECT_EQ(reset.GetSource(), Scheme::kSource_List);
    EXPECT_EQ(reset.GetID(), Scheme::kInvalidID);
    EXPECT_EQ(asserts.Count(), 0u);
}

// Schemes outlive the value tables at shut-down; their getters must not.
TEST_F(SchemeTest, GettersAfterTheTablesAreGone)
{
    const QelPtr<Datum> pRoot = Parse("Scheme { TurnTime = 45; }");
    const Scheme scheme(nullptr, pRoot, Scheme::kSource_List, 0, 0);
    SchemeValueMapping::Shutdown();
    // The tree still says 45, but without tables the word can't be translated, so the getter
    // reports and returns 0.
    EXPECT_EQ(scheme.GetTurnTime(), 0);
    EXPECT_EQ(Reports(), (Reported{{"g_bInitialised", "SchemeValueMapping"}, {"false", "ValueMap"}}));
    // TearDown shuts the tables down again, so they are brought back to the state it expects.
    SchemeValueMapping::Initialise();
}

}  // namespace
