/*
 * Exercises the helpers that read and write typed values in one gamer's MainData tree. The fixture
 * registers a gamer, hands SaveData a parsed tree and marks it saved, so a dirty flag seen later
 * comes from the test's own writes. Writes are checked in three places: the tree SaveGame returns,
 * the dirty flag, and the serialised text. Reads are fed missing, out-of-range and malformed
 * values to pin down which ones succeed, which are clamped and which leave the caller's variable
 * alone. The scheme test also swaps the process-wide default storage and has to put it back.
 */
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Match/SchemeMan.h"
#include "Grubs/Users/SaveData.h"
#include "Grubs/Users/SaveGame.h"
#include "Grubs/Users/SaveGameHelper.h"

#include "QelScript/Utils.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/tests/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using QelScript::Datum;

// A gamer whose MainData holds the required keys, as the initial save gives them.
class SaveGameHelperTest : public testing::Test
{
protected:
    // The pool reference is taken in the constructor and dropped in the destructor, so it spans
    // SetUp and TearDown. The trees that SaveData lets go of in Shutdown are thus released while
    // the pool is still referenced.
    SaveGameHelperTest() { Datum::AddPoolRef(); }
    ~SaveGameHelperTest() override { Datum::ReleasePoolRef(); }
    void SetUp() override
    {
        SaveData::Initialise();
        SaveData::AddGamer(gamer);
        const char kMain[] = "MainData { SoundVolume = 1.000000; MusicVolume = 0.800000; NarrationVolume = 0.700000; "
                             "MicMode = 0; MouseSensitivity = 1.000000; IntroCompleted = 0; ProgressLocks; }";
        // sizeof counts the terminating zero of the array, so one is taken off to pass the length
        // of the text alone.
        const QelPtr<Datum> pMain = Datum::Parse(kMain, sizeof kMain - 1, "SaveGameHelperTest");
        SaveData::SetMainData(gamer, pMain);
        // Clears whatever dirty state the setup left; without this the first dirty check of a test
        // would prove nothing.
        SaveData::MarkMainDataSaved(gamer, true);
    }
    void TearDown() override { SaveData::Shutdown(); }

    // Takes a plain key or a dotted path such as "Achievements.TenFoes". An absent value comes
    // back as "<missing>", since building a std::string from a null pointer is undefined, and the
    // failed comparison then says what happened.
    std::string Value(const char* pszPath) const
    {
        const char* pszText = QelScript::AsText(pszPath, SaveGame::GetMainData(gamer));
        return pszText ? pszText : "<missing>";
    }

    QelPlatform::Gamer gamer = QelPlatform::MakeTestGamer(0x77, "Ash");
};

// Calls each setter twice. The first call must store the text and make the save dirty; after the
// save is marked clean, the second call with the same value must leave it clean, so that unchanged
// settings cause no write.
TEST_F(SaveGameHelperTest, SettersStoreTheirTextsAndOnlyAChangeMakesTheSaveDirty)
{
    // The texts pin both format and range. Floats are stored with six decimals, a volume of 2.0 is
    // cut to 1.000000 and one of -1.0 raised to 0.000000, while a mouse sensitivity of 2.5 passes
    // through. NumReconfigControls and CrewId are not in the fixture's tree, so those rows also
    // show a setter adding a key.
    const struct
    {
        const char* pszKey;
        // The lambdas capture nothing and so convert to a plain function pointer, which lets
        // setters with different argument types share one table.
        void (*pfnSet)(const QelPlatform::Gamer&);
        const char* pszStored;
    } cases[] = {
        {"SoundVolume", [](const QelPlatform::Gamer& g) { SaveGameHelper::SetSoundVolume(g, 0.5f); }, "0.500000"},
        {"MusicVolume", [](const QelPlatform::Gamer& g) { SaveGameHelper::SetMusicVolume(g, 2.0f); }, "1.000000"},
        {"NarrationVolume", [](const QelPlatform::Gamer& g) { SaveGameHelper::SetNarrationVolume(g, -1.0f); }, "0.000000"},
        {"MouseSensitivity", [](const QelPlatform::Gamer& g) { SaveGameHelper::SetMouseSensitivity(g, 2.5f); }, "2.500000"},
        {"MicMode", [](const QelPlatform::Gamer& g) { SaveGameHelper::SetMicMode(g, 2); }, "2"},
        {"NumReconfigControls", [](const QelPlatform::Gamer& g) { SaveGameHelper::SetNumReconfigControls(g, 4); }, "4"},
        {"IntroCompleted", [](const QelPlatform::Gamer& g) { SaveGameHelper::SetIntroCompleted(g); }, "1"},
        {"CrewId", [](const QelPlatform::Gamer& g) { SaveGameHelper::WriteCrewId(g, 1234); }, "1234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszKey);
        // Holding the old tree keeps its memory in use. If it were freed, the new tree could be
        // placed at the same address and the pointer comparison below would fail by chance.
        const QelPtr<Datum> pHeld = SaveGame::GetMainData(gamer);
        c.pfnSet(gamer);
        EXPECT_EQ(Value(c.pszKey), c.pszStored);
        EXPECT_NE(SaveGame::GetMainData(gamer), static_cast<Datum*>(pHeld)) << "MainData is replaced, not changed in place";
        EXPECT_TRUE(SaveData::IsMainDataDirty(gamer));
        SaveData::MarkMainDataSaved(gamer, true);
        c.pfnSet(gamer);
        EXPECT_FALSE(SaveData::IsMainDataDirty(gamer)) << "the same value again";
    }
    std::vector<uint8_t> bytes;
    // The expected lines fix the indent of eight spaces and the CRLF line ends, and show that a
    // key added by a setter reaches the file text as well.
    SaveData::SerialiseMainFile(gamer, bytes);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("        SoundVolume = 0.500000;\r\n"), std::string::npos) << "numbers stay bare";
    EXPECT_NE(text.find("        CrewId = 1234;\r\n"), std::string::npos);
}

// The getters report through the return code and fill an argument, so each variable starts with a
// value the read could not produce itself. That tells "written" from "left alone".
TEST_F(SaveGameHelperTest, ReadsAnswerDefaultsAndDistrustTheSave)
{
    float fValue = -7.0f;
    EXPECT_EQ(SaveGameHelper::GetSoundVolume(gamer, fValue), S_OK);
    EXPECT_EQ(fValue, 1.0f);
    EXPECT_FALSE(SaveGameHelper::GetIntroCompleted(gamer));
    SaveGameHelper::SetIntroCompleted(gamer);
    EXPECT_TRUE(SaveGameHelper::GetIntroCompleted(gamer));

    uint32_t uCrew = 99;
    // A missing CrewId counts as a successful read of 0, replacing the 99. A missing statistic is
    // a failure that leaves the caller's 5 in place, so callers must set their default before the
    // call.
    EXPECT_EQ(SaveGameHelper::ReadCrewId(gamer, &uCrew), S_OK);
    EXPECT_EQ(uCrew, 0u) << "no CrewId yet";
    uint32_t uStat = 5;
    EXPECT_EQ(SaveGameHelper::ReadStatistic(gamer, "ShotsFired", uStat), E_FAIL);
    EXPECT_EQ(uStat, 5u) << "the caller keeps its default";
    EXPECT_EQ(SaveGameHelper::WriteStatistic(gamer, "ShotsFired", 12), S_OK);
    EXPECT_EQ(SaveGameHelper::ReadStatistic(gamer, "ShotsFired", uStat), S_OK);
    EXPECT_EQ(uStat, 12u);

    // Hand-edited values.
    const char kEdited[] = "MainData { SoundVolume = 9; MusicVolume = nan; MouseSensitivity = -3; NarrationVolume = loud; "
                           "CrewId = \"x\"; }";
    // A number out of range is still usable: 9 is read as volume 1.0, and -3 as the minimum
    // sensitivity. A value that is no usable number, such as nan, loud or a quoted x, fails.
    SaveData::SetMainData(gamer, Datum::Parse(kEdited, sizeof kEdited - 1, "edited"));
    QelAssertCapture quiet;
    EXPECT_EQ(SaveGameHelper::GetSoundVolume(gamer, fValue), S_OK);
    EXPECT_EQ(fValue, 1.0f);
    // The read above left 1.0 here, which is a valid volume. Going back to -7 lets one comparison
    // after both failing reads show that neither of them wrote.
    fValue = -7.0f;
    EXPECT_EQ(SaveGameHelper::GetMusicVolume(gamer, fValue), E_FAIL);
    EXPECT_EQ(SaveGameHelper::GetNarrationVolume(gamer, fValue), E_FAIL);
    EXPECT_EQ(fValue, -7.0f);
    EXPECT_EQ(SaveGameHelper::GetMouseSensitivity(gamer, fValue), S_OK);
    EXPECT_EQ(fValue, SaveGameHelper::kMinMouseSensitivity);
    EXPECT_EQ(SaveGameHelper::ReadCrewId(gamer, &uCrew), E_FAIL);
}

// WriteSystemSpec keeps a text that is already there: "second" is dropped for Cpu, while the new
// key Gpu is still added beside it.
TEST_F(SaveGameHelperTest, SystemSpecsAreOnlyEverAdded)
{
    EXPECT_STREQ(SaveGameHelper::ReadSystemSpec(gamer, "Cpu").CStr(), "");
    SaveGameHelper::WriteSystemSpec(gamer, "Cpu", "first");
    SaveGameHelper::WriteSystemSpec(gamer, "Cpu", "second");
    SaveGameHelper::WriteSystemSpec(gamer, "Gpu", "card");
    EXPECT_STREQ(SaveGameHelper::ReadSystemSpec(gamer, "Cpu").CStr(), "first");
    EXPECT_STREQ(SaveGameHelper::ReadSystemSpec(gamer, "Gpu").CStr(), "card");
}

// ReplaceSystemSpec is the overwriting counterpart: the first call creates the entry and the
// second takes its place.
TEST_F(SaveGameHelperTest, ASystemSpecReplacedKeepsTheLastText)
{
    SaveGameHelper::ReplaceSystemSpec(gamer, "Cpu", "first");
    SaveGameHelper::ReplaceSystemSpec(gamer, "Cpu", "second");
    EXPECT_STREQ(SaveGameHelper::ReadSystemSpec(gamer, "Cpu").CStr(), "second");
}

// The count has to be set before entries are stored, because SetScheme fills an existing slot and
// does not grow the list.
TEST_F(SaveGameHelperTest, SchemeListCountFirstThenEntries)
{
    EXPECT_EQ(SaveGameHelper::GetSchemeCount(gamer), 0u);
    SaveGameHelper::SetSchemeCount(gamer, 3);
    ASSERT_EQ(SaveGameHelper::GetSchemeCount(gamer), 3u);
    // This is a raw pointer into the current tree. It is fetched after the count is set and not
    // used past the next write, since a write can replace MainData.
    const Datum* pList = SaveGame::GetMainData(gamer)->FindNext("SchemeList");
    // Growing the list from nothing fills it with placeholder entries, so a slot can be present
    // without holding a real scheme.
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(pList->GetAt(i)->GetName().CStr(), "Scheme");
        EXPECT_STREQ(pList->GetAt(i)->GetValue().CStr(), "asdf");
    }

    const char kScheme[] = "Mine { TurnTime = 30; }";
    const QelPtr<Datum> pScheme = Datum::Parse(kScheme, sizeof kScheme - 1, "scheme");
    SaveData::MarkMainDataSaved(gamer, true);
    SaveGameHelper::SetScheme(gamer, 5, pScheme);
    EXPECT_FALSE(SaveData::IsMainDataDirty(gamer)) << "no entry 5: nothing changes";
    // The tree passed in is named "Mine" but is read back as "Scheme": the slot's name wins and
    // only the content is taken over.
    SaveGameHelper::SetScheme(gamer, 1, pScheme);
    const QelPtr<Datum> pRead = SaveGameHelper::GetScheme(gamer, 1);
    ASSERT_NE(pRead, nullptr);
    EXPECT_STREQ(pRead->GetName().CStr(), "Scheme");
    EXPECT_EQ(QelScript::AsText("TurnTime", pRead), std::string("30"));
    {
        QelAssertCapture capture;
        // With three entries the last valid index is 2, so 3 is the first one past the end.
        // Reading there raises the assert and gives null.
        EXPECT_EQ(SaveGameHelper::GetScheme(gamer, 3), nullptr);
        EXPECT_TRUE(capture.Saw("uIndex < List->GetCount()"));
    }
    // Shrinking from 3 to 2 cuts from the end, so the scheme stored at index 1 is still there.
    SaveGameHelper::SetSchemeCount(gamer, 2);
    EXPECT_EQ(SaveGameHelper::GetSchemeCount(gamer), 2u);
    EXPECT_NE(SaveGameHelper::GetScheme(gamer, 1), nullptr) << "entries before the count stay";
}

// The two lists differ in how they come to exist. The fixture has no Achievements list, and the
// first unlock creates it; ProgressLocks must already be in MainData, or reads and writes of
// progress states fail.
TEST_F(SaveGameHelperTest, AchievementsAndProgressStatesAreChildrenOfTheirLists)
{
    EXPECT_FALSE(SaveGameHelper::IsAchievementUnlocked(gamer, "TenFoes"));
    SaveGameHelper::SetAchievementUnlocked(gamer, "TenFoes");
    EXPECT_TRUE(SaveGameHelper::IsAchievementUnlocked(gamer, "TenFoes"));
    EXPECT_EQ(Value("Achievements.TenFoes"), "Unlocked");

    // The 9 shows that a criterion without an entry is a success which sets 0, unlike a missing
    // statistic, which leaves the variable untouched.
    uint32_t uState = 9;
    EXPECT_EQ(SaveGameHelper::ReadProgressState(gamer, "GrubOps01", uState), S_OK);
    EXPECT_EQ(uState, 0u) << "never written";
    EXPECT_EQ(SaveGameHelper::WriteProgressState(gamer, "GrubOps01", 3), S_OK);
    // Differs from the first name in case alone, so it becomes a second child with its own state.
    // GrubOps01 therefore still reads 3 and the list holds two entries.
    EXPECT_EQ(SaveGameHelper::WriteProgressState(gamer, "grubops01", 1), S_OK);
    EXPECT_EQ(SaveGameHelper::ReadProgressState(gamer, "GrubOps01", uState), S_OK);
    EXPECT_EQ(uState, 3u) << "criterion names keep their case";
    EXPECT_EQ(SaveGame::GetMainData(gamer)->FindNext("ProgressLocks")->GetCount(), 2u);
    EXPECT_EQ(SaveGameHelper::WriteProgressState(gamer, "", 3), E_FAIL) << "an empty name writes nothing";

    SaveGameHelper::SetDefaultSibling(Sibling(gamer, 4));
    EXPECT_EQ(SaveGameHelper::GetDefaultSibling(gamer), Sibling(gamer, 4));

    const char kNoLocks[] = "MainData { }";
    // Takes the list away. Both calls must fail with the report, and the tree must still have no
    // children afterwards, which shows that the failed write did not create the list on its own.
    SaveData::SetMainData(gamer, Datum::Parse(kNoLocks, sizeof kNoLocks - 1, "nolocks"));
    QelAssertCapture capture;
    EXPECT_EQ(SaveGameHelper::ReadProgressState(gamer, "GrubOps01", uState), E_FAIL);
    EXPECT_EQ(SaveGameHelper::WriteProgressState(gamer, "GrubOps01", 3), E_FAIL);
    EXPECT_TRUE(capture.Saw("pLockList && \"ProgressLocks not found in save main data\""));
    EXPECT_EQ(SaveGame::GetMainData(gamer)->GetCount(), 0u);
}

// What is saved is the scheme's name and a few settings. Reading looks the name up among the
// loaded schemes and lays the settings over that scheme; if either part is unusable, the first
// scheme of the round type is returned.
TEST_F(SaveGameHelperTest, TheLastSchemeIsABuiltInSchemeWithTheSavedSettings)
{
    const QelPtr<IXStorage> previous = GetDefaultFileSystemStorage();
    const QelPtr<QelTest::MemoryStorage> storage(new QelTest::MemoryStorage);
    // The shared tail of the three scheme texts; it also supplies their closing brace.
    const std::string times = "Hidden = 0; Default = 0; TurnTime = 60; RoundTime = 20; RoundsToWin = 1; TeleportIn = off; }";
    const std::pair<std::string, std::string> files[] = {
        {"DmOne", "Scheme { Name = \"DmOne\"; GameType = deathmatch; " + times},
        {"DmTwo", "Scheme { Name = \"DmTwo\"; GameType = deathmatch; " + times},
        {"VzOne", "Scheme { Name = \"VzOne\"; GameType = vuzoz; " + times},
    };
    std::string list = "SchemeList { Header { Version = 1; }\n";
    for (const auto& [name, text] : files) {
        storage->files["scripts:/Scripts/Schemes/" + name + ".txt"] = text;
        list += "List" + name + " { Type = Scheme; SchemeFile = \"scripts:/Scripts/Schemes/" + name + ".txt\"; }\n";
    }
    storage->files["scripts:/Scripts/Schemes/SchemeList.txt"] = list + "}\n";
    // The storage must be switched before LoadSchemeList, so that the list and its three schemes
    // come from the in-memory files.
    SetDefaultStorage(storage);
    const QelPtr<ResourceGroupMan> groups(new ResourceGroupMan());
    SchemeMan::LoadSchemeList();

    EXPECT_STREQ(SaveGameHelper::ReadLastScheme(0, gamer).GetName().CStr(), "DmOne") << "nothing saved yet";
    // Round type 0 selects the deathmatch schemes, and index 1 is the second of them, DmTwo. Its
    // turn time goes from 60 to 30 and its rounds from 1 to 3, so reading those back proves that
    // the saved settings override the file's.
    Scheme two = SchemeMan::CloneScheme(0, 1);
    two.SetTurnTime(30);
    two.SetRoundsToWin(3);
    SaveGameHelper::StoreLastScheme(0, gamer, two);
    const Scheme read = SaveGameHelper::ReadLastScheme(0, gamer);
    EXPECT_STREQ(read.GetName().CStr(), "DmTwo");
    EXPECT_EQ(read.GetTurnTime(), 30);
    EXPECT_EQ(read.GetRoundsToWin(), 3);

    const char kGone[] = "MainData { LastVuzozScheme { Name = \"Gone\"; RoundTime = 1; TurnTime = 2; RoundsToWin = 3; "
                         "TeleportIn = 0; } LastDeathMatchScheme { Name = \"DmTwo\"; RoundTime = 1; TurnTime = 999; "
                         "RoundsToWin = 3; TeleportIn = 0; } }";
    // Covers both ways to fall back. "Gone" names no loaded scheme, so VzOne is returned with its
    // own turn time and not the saved 2. DmTwo exists, but a turn time of 999 rejects the whole
    // entry, giving DmOne instead of a DmTwo with default settings.
    SaveData::SetMainData(gamer, Datum::Parse(kGone, sizeof kGone - 1, "gone"));
    EXPECT_STREQ(SaveGameHelper::ReadLastScheme(1, gamer).GetName().CStr(), "VzOne") << "a vanished scheme";
    EXPECT_EQ(SaveGameHelper::ReadLastScheme(1, gamer).GetTurnTime(), SchemeMan::CloneScheme(1, 0).GetTurnTime());
    EXPECT_STREQ(SaveGameHelper::ReadLastScheme(0, gamer).GetName().CStr(), "DmOne") << "a turn time no scheme holds";
    {
        QelAssertCapture capture;
        EXPECT_FALSE(SaveGameHelper::ReadLastScheme(2, gamer).IsValid());
        EXPECT_TRUE(capture.Saw("false && \"shouldn't get here with any other round type\""));
    }
    // The scheme list and the default storage are shared by the whole process, so both are undone
    // here for the tests that follow.
    SchemeMan::Shutdown();
    SetDefaultStorage(previous);
}

// The stranger is never added to SaveData. Writes must not register it or create a tree for it,
// which the null MainData confirms.
TEST_F(SaveGameHelperTest, AnUnregisteredGamerReadsAsMissingAndIsNeverWritten)
{
    const QelPlatform::Gamer stranger = QelPlatform::MakeTestGamer(5);
    SaveGameHelper::SetSoundVolume(stranger, 0.5f);
    SaveGameHelper::SetSchemeCount(stranger, 2);
    EXPECT_EQ(SaveGameHelper::WriteStatistic(stranger, "Wins", 1), E_FAIL);
    EXPECT_EQ(SaveData::GetMainData(stranger), nullptr);
    float fValue = 0.25f;
    EXPECT_EQ(SaveGameHelper::GetSoundVolume(stranger, fValue), E_FAIL);
    EXPECT_EQ(SaveGameHelper::GetSchemeCount(stranger), 0u);
    uint32_t uCrew = 3;
    // For a registered gamer without a CrewId this read succeeds with 0; here there is no MainData
    // at all, so it fails. The return code tells the two cases apart.
    EXPECT_EQ(SaveGameHelper::ReadCrewId(stranger, &uCrew), E_FAIL);
}

}  // namespace
