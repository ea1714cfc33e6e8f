/*
 * Checks the text form of a gamer's save and the rules for changing the data behind it. SaveData
 * keeps its gamers in static state, so the fixture initialises it and registers one gamer before
 * each test, and shuts it down afterwards. Many tests compare the serialised text before and after
 * an operation, which covers main data and slots in one go, while Load feeds text back in. The
 * tests on profiles, upgrades and the initial save work on the same trees, the last of them
 * through SaveGame, which supplies the starting data.
 */
#include "Grubs/tests/EquipDataTestSupport.h"

#include "Grubs/Users/SaveData.h"
#include "Grubs/Users/SaveGame.h"

#include "QelScript/Utils.h"
#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using QelScript::Datum;

std::string TextOf(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

QelPtr<Datum> ParseText(const std::string& text)
{
    return Datum::Parse(text.data(), static_cast<uint32_t>(text.size()), "SaveDataTests");
}

class SaveDataTest : public testing::Test
{
protected:
    // The pool reference is held from before SetUp until after TearDown, so Shutdown lets go of
    // its trees while the pool is still referenced.
    SaveDataTest() { Datum::AddPoolRef(); }
    ~SaveDataTest() override { Datum::ReleasePoolRef(); }
    void SetUp() override
    {
        SaveData::Initialise();
        SaveData::AddGamer(gamer);
    }
    void TearDown() override { SaveData::Shutdown(); }

    std::string Serialise(const QelPlatform::Gamer& who) const
    {
        std::vector<uint8_t> bytes;
        // EXPECT and not ASSERT, since a fatal check cannot be used in a function that returns a
        // value.
        EXPECT_EQ(SaveData::SerialiseMainFile(who, bytes), S_OK);
        return TextOf(bytes);
    }
    HRESULT Load(const std::string& text, const QelPlatform::Gamer& who) const
    {
        // The length is passed along, so a text with a zero byte in it arrives whole.
        return SaveData::LoadMainFile(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()),
                                      who);
    }
    // Gives the gamer a MainData with a word, a string and a float value, as the save keys write them.
    void GiveSmallMainData() const
    {
        // The root gets no name here; SetMainData stores its copy under the name MainData.
        const QelPtr<Datum> pMain = Datum::AllocNode();
        pMain->InsertNumber("DefaultSibling", 1);
        // The quotes inside the value are there to make the writer escape them.
        pMain->InsertChild("Name", "Team \"One\"");
        pMain->MakePath("SoundVolume");
        QelScript::SetNumber("SoundVolume", pMain, 0.5f);
        SaveData::SetMainData(gamer, pMain);
    }

    QelPlatform::Gamer gamer = QelPlatform::MakeTestGamer(0x0102030405060708ull, "Ash");
};

// The exact layout: CRLF line ends, four spaces a level, escaped quotes inside strings, six
// decimals for a float, and an empty node as a bare name with a semicolon. It is an array and not
// a pointer because sizeof is applied to it below.
const char kSmallFile[] =
    "MainFile =\r\n"
    "{\r\n"
    "    VersionName = \"virelanquoise\";\r\n"
    "    MainData =\r\n"
    "    {\r\n"
    "        DefaultSibling = 1;\r\n"
    "        Name = \"Team \\\"One\\\"\";\r\n"
    "        SoundVolume = 0.500000;\r\n"
    "    }\r\n"
    "    SlotList;\r\n"
    "}\r\n";

TEST_F(SaveDataTest, MainFileTextIsWrittenByteForByteAndReadsBackToTheSameTree)
{
    // A gamer who was just added already writes both sections, though empty, since a file that
    // lacks either one is refused on loading.
    EXPECT_EQ(Serialise(gamer),
              "MainFile =\r\n{\r\n    VersionName = \"virelanquoise\";\r\n    MainData;\r\n    SlotList;\r\n}\r\n");

    GiveSmallMainData();
    EXPECT_EQ(Serialise(gamer), kSmallFile);

    SaveData::AddSlot(gamer, "first");
    const std::string withSlot = Serialise(gamer);
    // Loading into a second gamer and writing again shows that nothing is lost and that the text
    // is not tied to its first owner. The second gamer has to be registered first, or the load
    // fails.
    const QelPlatform::Gamer other = QelPlatform::MakeTestGamer(99);
    SaveData::AddGamer(other);
    ASSERT_EQ(Load(withSlot, other), S_OK);
    EXPECT_EQ(Serialise(other), withSlot);
    EXPECT_NE(withSlot.find("    SlotList =\r\n    {\r\n        Slot = \"first\";\r\n    }\r\n}\r\n"), std::string::npos);
}

TEST_F(SaveDataTest, TopNameAndVersionAreComparedWithoutCase)
{
    for (const char* pszText : {
             "mainfile { VersionName = \"virelanquoise\"; MainData { A = 1; } SlotList; }",
             "MAINFILE { VersionName = \"VireLanQuoise\"; MainData { A = 1; } SlotList; }",
         }) {
        SCOPED_TRACE(pszText);
        // The compact form is read as well, with no line ends and no equals sign before a brace. A
        // load leaves the data clean, as memory and text then agree.
        ASSERT_EQ(Load(pszText, gamer), S_OK);
        EXPECT_NE(Serialise(gamer).find("        A = 1;\r\n"), std::string::npos);
        EXPECT_FALSE(SaveData::IsMainDataDirty(gamer));
    }
}

TEST_F(SaveDataTest, RefusedTextsLeaveTheGamerAsItWas)
{
    GiveSmallMainData();
    SaveData::AddSlot(gamer, "kept");
    const std::string before = Serialise(gamer);
    // Passing false leaves the data due for writing, so a refused load that marked it saved would
    // be noticed.
    SaveData::MarkMainDataSaved(gamer, false);

    const struct
    {
        const char* pszWhy;
        // A std::string built with an explicit length, because one of the texts begins with a zero
        // byte and would otherwise come out empty.
        std::string text;
    } refused[] = {
        {"another top name", "SaveFile { VersionName = \"virelanquoise\"; MainData { A = 1; } SlotList; }"},
        {"another version", "MainFile { VersionName = \"older\"; MainData { A = 1; } SlotList; }"},
        {"no version", "MainFile { MainData { A = 1; } SlotList; }"},
        {"no main data", "MainFile { VersionName = \"virelanquoise\"; SlotList; }"},
        {"no slot list", "MainFile { VersionName = \"virelanquoise\"; MainData { A = 1; } }"},
        {"truncated", std::string(kSmallFile, sizeof kSmallFile / 2)},
        {"not a text", std::string("\x00\xff{{", 4)},
        {"empty", ""},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.pszWhy);
        // Keeps assertions that a damaged text may raise from getting in the way of the result.
        QelAssertCapture quiet;
        EXPECT_EQ(Load(c.text, gamer), E_FAIL);
        // A load takes effect whole or not at all. Several of the texts carry A = 1, which would
        // show up here if their main data were kept before the refusal.
        EXPECT_EQ(Serialise(gamer), before);
        EXPECT_TRUE(SaveData::IsMainDataDirty(gamer)) << "a refused load does not mark the data saved";
    }
}

TEST_F(SaveDataTest, LoadingReplacesTheSlots)
{
    // Three old slots against one in the text: if loading merged them, four would be written and
    // the next index would be 4.
    for (const char* pszValue : {"a", "b", "c"}) SaveData::AddSlot(gamer, pszValue);
    ASSERT_EQ(Load("MainFile { VersionName = \"virelanquoise\"; MainData; SlotList { Slot = \"x\" { Turn = 3; } } }",
                   gamer),
              S_OK);
    EXPECT_EQ(Serialise(gamer), "MainFile =\r\n{\r\n    VersionName = \"virelanquoise\";\r\n    MainData;\r\n"
                                "    SlotList =\r\n    {\r\n        Slot = \"x\"\r\n        {\r\n"
                                "            Turn = 3;\r\n        }\r\n    }\r\n}\r\n");
    // Slots count from 0, so after the one that was loaded the next is 1.
    EXPECT_EQ(SaveData::AddSlot(gamer, "next"), 1);
}

TEST_F(SaveDataTest, DirtyUntilMarkedSavedAndAgainAfterAChange)
{
    EXPECT_TRUE(SaveData::IsMainDataDirty(gamer)) << "a new gamer was never saved";
    SaveData::MarkMainDataSaved(gamer, true);
    EXPECT_FALSE(SaveData::IsMainDataDirty(gamer));

    // Writing back what is there keeps the data clean; a changed value does not.
    SaveData::SetMainData(gamer, SaveGame::CloneMainData(gamer));
    // The clone is a separate tree with equal content, so the check goes by content and not by
    // pointer.
    EXPECT_FALSE(SaveData::IsMainDataDirty(gamer));
    GiveSmallMainData();
    EXPECT_TRUE(SaveData::IsMainDataDirty(gamer));

    SaveData::MarkMainDataSaved(gamer, true);
    // Passing false makes the data due again although nothing in it has changed.
    SaveData::MarkMainDataSaved(gamer, false);
    EXPECT_TRUE(SaveData::IsMainDataDirty(gamer)) << "a forced write stays due";
    SaveData::MarkMainDataSaved(gamer, true);
    EXPECT_FALSE(SaveData::IsMainDataDirty(gamer));

    SaveData::AddSlot(gamer, "slot");
    EXPECT_TRUE(SaveData::IsMainDataDirty(gamer)) << "the slots are part of what is saved";
}

TEST_F(SaveDataTest, MainDataIsReplacedNotChangedInPlace)
{
    GiveSmallMainData();
    // If SetMainData wrote into the existing tree, this pointer would see 4 in place of 1.
    const QelPtr<Datum> pHeld = SaveData::GetMainData(gamer);
    const QelPtr<Datum> pSource = ParseText("Other { DefaultSibling = 4; }");
    SaveData::SetMainData(gamer, pSource);

    uint32_t uHeld = 0, uNow = 0;
    EXPECT_EQ(QelScript::ToNumber("DefaultSibling", pHeld, uHeld), S_OK);
    EXPECT_EQ(uHeld, 1u);
    EXPECT_EQ(QelScript::ToNumber("DefaultSibling", SaveData::GetMainData(gamer), uNow), S_OK);
    EXPECT_EQ(uNow, 4u);
    // The root of the copy takes the section's name whatever the source was called, which keeps
    // the written file loadable.
    EXPECT_STREQ(SaveData::GetMainData(gamer)->GetName().CStr(), "MainData");
    EXPECT_STREQ(pSource->GetName().CStr(), "Other") << "the caller's tree is copied, not taken";
}

TEST_F(SaveDataTest, GamersComeAndGoAndUnregisteredOnesAnswerNothing)
{
    GiveSmallMainData();
    const std::string before = Serialise(gamer);
    {
        QelAssertCapture capture;
        // Gamers are told apart by their code, so the same code under another name is the same
        // gamer: the addition asserts and the data already there stays.
        SaveData::AddGamer(QelPlatform::MakeTestGamer(gamer.GetGamerCode(), "Again"));
        EXPECT_TRUE(capture.Saw(
            "g_Tree.Search(GamerCode, 0) == GamerTree::kResult_KeyNotFound && \"Gamer already in SaveData tree\""));
    }
    EXPECT_EQ(Serialise(gamer), before);

    const QelPlatform::Gamer stranger = QelPlatform::MakeTestGamer(42);
    // Removing a gamer who is not there does nothing, and the calls below answer with E_FAIL,
    // null, -1 or false.
    SaveData::RemoveGamer(stranger);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(SaveData::SerialiseMainFile(stranger, bytes), E_FAIL);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(Load(kSmallFile, stranger), E_FAIL);
    EXPECT_EQ(SaveData::GetMainData(stranger), nullptr);
    EXPECT_EQ(SaveData::GetClipData(stranger), nullptr);
    EXPECT_EQ(SaveData::AddSlot(stranger, "x"), -1);
    EXPECT_FALSE(SaveData::IsMainDataDirty(stranger));
    EXPECT_EQ(SaveGame::CloneMainData(stranger), nullptr);

    SaveData::RemoveGamer(gamer);
    EXPECT_EQ(SaveData::GetMainData(gamer), nullptr);
    // Removal drops the data, so the same gamer comes back empty.
    SaveData::AddGamer(gamer);
    EXPECT_EQ(Serialise(gamer), "MainFile =\r\n{\r\n    VersionName = \"virelanquoise\";\r\n    MainData;\r\n    SlotList;\r\n}\r\n");
}

TEST_F(SaveDataTest, ASlotOutOfRangeIsReportedAndChangesNothing)
{
    SaveData::AddSlot(gamer, "only");
    const std::string before = Serialise(gamer);
    const QelPtr<Datum> pSlot = ParseText("Slot = \"new\";");
    QelAssertCapture capture;
    // Valid positions run from 0 up to but not including the count: with one slot, 1 asserts and 0
    // is replaced.
    SaveData::SetSlot(gamer, 1, pSlot);
    EXPECT_TRUE(capture.Saw("(Pos >= m_Head) && (Pos < m_Tail)"));
    EXPECT_EQ(Serialise(gamer), before);
    SaveData::SetSlot(gamer, 0, pSlot);
    EXPECT_NE(Serialise(gamer).find("Slot = \"new\";"), std::string::npos);
}

TEST_F(SaveDataTest, ProfilesAreReadFromTheSiblingList)
{
    {
        QelAssertCapture capture;
        // Without a SiblingList the count is 0 and an assertion is raised, and the default profile
        // has index -1.
        EXPECT_EQ(SaveData::GetSiblingCount(gamer), 0u);
        EXPECT_TRUE(capture.Saw("false && \"trying to get sibling count from save with no siblings\""));
        EXPECT_EQ(SaveData::GetDefaultSibling(gamer).GetIndex(), -1);
    }
    // Three entries: a good one, one without a code, and one whose code is 2^32 - 1, too large for
    // a signed index.
    const QelPtr<Datum> pMain = ParseText(
        "MainData { DefaultSibling = 3; SiblingList { Sibling { SiblingCode = 3; } Sibling { Name = \"x\"; } "
        "Sibling { SiblingCode = 4294967295; } } }");
    SaveData::SetMainData(gamer, pMain);
    EXPECT_EQ(SaveData::GetSiblingCount(gamer), 3u);
    EXPECT_TRUE(SaveData::GetDefaultSibling(gamer) == Sibling(gamer, 3));
    // The argument is a place in the list while the result carries the entry's SiblingCode, so
    // place 0 gives profile 3. An entry without a usable code still counts towards the three but
    // gives an invalid profile.
    EXPECT_TRUE(SaveData::GetSibling(gamer, 0) == Sibling(gamer, 3));
    EXPECT_FALSE(SaveData::GetSibling(gamer, 1).IsValid()) << "no code";
    EXPECT_FALSE(SaveData::GetSibling(gamer, 2).IsValid()) << "a code no profile index can hold";
    QelAssertCapture capture;
    // Places end at 2, so 3 is the first one past the list.
    EXPECT_FALSE(SaveData::GetSibling(gamer, 3).IsValid());
    EXPECT_TRUE(capture.Saw("Index < GetCount()"));
}

// Leaves a mark that holds the section number it was called with, so the written text shows which
// sections an upgrade step visited.
HRESULT RenameTo2(uint32_t uSection, Datum* pDatum)
{
    pDatum->InsertNumber("UpgradedSection", uSection);
    return S_OK;
}

// Accepts the main data and fails on a slot, so a file without slots passes through it.
HRESULT RefuseSlots(uint32_t uSection, Datum*)
{
    return uSection == SaveData::kSection_Slot ? E_FAIL : S_OK;
}

TEST_F(SaveDataTest, OlderVersionsLoadOnlyThroughAChainOfUpgrades)
{
    const std::string older =
        "MainFile { VersionName = \"first\"; MainData; SlotList { Slot = \"s\"; } }";
    const std::string before = Serialise(gamer);

    // Two steps that lead to each other and never to the current version. The file tried first has
    // an empty SlotList, so RefuseSlots has nothing to refuse: it is the circle that fails the
    // load, which must end and not go round for ever.
    SaveData::RegisterUpgrade("second", "third", &RefuseSlots);
    SaveData::RegisterUpgrade("third", "second", &RenameTo2);
    EXPECT_EQ(Load("MainFile { VersionName = \"second\"; MainData; SlotList; }", gamer), E_FAIL) << "a circle";
    EXPECT_EQ(Load(older, gamer), E_FAIL) << "no step from the file's version";

    // One step is enough when it leads straight to the current version. The marks then read 2 in
    // the main data and 3 in the slot.
    SaveData::RegisterUpgrade("first", SaveData::kVersionName, &RenameTo2);
    ASSERT_EQ(Load(older, gamer), S_OK);
    const std::string text = Serialise(gamer);
    EXPECT_NE(text.find("    MainData =\r\n    {\r\n        UpgradedSection = 2;"), std::string::npos);
    EXPECT_NE(text.find("        Slot = \"s\"\r\n        {\r\n            UpgradedSection = 3;"), std::string::npos);

    // Starts again with a newly registered gamer, whose text is the one taken at the top, to try a
    // chain of two steps.
    SaveData::Initialise();
    SaveData::AddGamer(gamer);
    SaveData::RegisterUpgrade("first", "third", &RenameTo2);
    SaveData::RegisterUpgrade("third", SaveData::kVersionName, &RefuseSlots);
    EXPECT_EQ(Load(older, gamer), E_FAIL) << "a slot the chain refuses refuses the file";
    // RefuseSlots accepts the main data, yet none of it may be kept once the slot is refused.
    EXPECT_EQ(Serialise(gamer), before);
}

TEST_F(SaveDataTest, ANewGamerStartsFromTheInitialSave)
{
    const QelPlatform::Gamer fresh = QelPlatform::MakeTestGamer(7);
    {
        // The scope ends right after AddGamer, so the checks below read what the save holds for
        // itself and not the script.
        GrubsTest::ScriptsDriveScope scripts;
        scripts.Write("InitSave.txt", "InitSave { ClipData { Clip = 1; } MainData { DefaultSibling = 0; } }");
        SaveGame::AddGamer(fresh);
    }
    // 9 is the value of neither entry, so a read that leaves the variable alone cannot pass for a
    // result.
    uint32_t uClip = 9, uDefault = 9;
    EXPECT_EQ(QelScript::ToNumber("Clip", SaveData::GetClipData(fresh), uClip), S_OK);
    EXPECT_EQ(uClip, 1u);
    EXPECT_EQ(QelScript::ToNumber("DefaultSibling", SaveGame::GetMainData(fresh), uDefault), S_OK);
    EXPECT_EQ(uDefault, 0u);

    const QelPtr<Datum> pCopy = SaveGame::CloneMainData(fresh);
    // A change to the clone must not reach the save until SetMainData hands it over: the saved
    // value reads 0 first and 2 afterwards.
    QelScript::SetNumber("DefaultSibling", pCopy, 2u);
    EXPECT_EQ(QelScript::ToNumber("DefaultSibling", SaveGame::GetMainData(fresh), uDefault), S_OK);
    EXPECT_EQ(uDefault, 0u) << "the copy is deep";
    SaveGame::SetMainData(fresh, pCopy);
    EXPECT_EQ(QelScript::ToNumber("DefaultSibling", SaveGame::GetMainData(fresh), uDefault), S_OK);
    EXPECT_EQ(uDefault, 2u);

    const QelPlatform::Gamer lost = QelPlatform::MakeTestGamer(8);
    // A scripts drive without InitSave.txt: the addition asserts, but the gamer is registered all
    // the same, so later calls have main data to work with.
    GrubsTest::ScriptsDriveScope empty;
    QelAssertCapture capture;
    SaveGame::AddGamer(lost);
    EXPECT_TRUE(capture.Saw("InitSave != 0"));
    EXPECT_NE(SaveData::GetMainData(lost), nullptr) << "registered, with empty data";
}

}  // namespace
