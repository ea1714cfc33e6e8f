/*
 * Exercises profile handling on a gamer's MainData: codes, names, optional keys, team records,
 * campaign times and the insignia. The fixture swaps the default file storage for one in memory,
 * starts SaveData on it and adds a single gamer. A test then installs its own profiles with
 * UseProfiles, acts through SaveGameHelper, and reads the result back through the getters or
 * straight from the Datum tree, so the stored shape is checked as well as the answers. Calls
 * expected to assert run under a QelAssertCapture, scoped so that each capture sees only its own
 * step.
 */
#include "Grubs/Match/UserTeamData.h"
#include "Grubs/Users/SaveData.h"
#include "Grubs/Users/SaveGame.h"
#include "Grubs/Users/SaveGameHelper.h"

#include "QelScript/Utils.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/tests/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using QelScript::Datum;

// A profile entry of the code and name with creatures of the given names ("Grub" entries).
std::string Profile(uint32_t uCode, const char* pszName, std::vector<std::string> grubs = {"A", "B"})
{
    // Writes 13 entries under Sibling, CampaignList last. The switch test counts on from that
    // number, so an entry added here shifts its expected counts. Names go between quotes
    // unescaped, so they must hold no quote themselves.
    std::string text = "Sibling { SiblingCode = " + std::to_string(uCode) + "; Name = \"" + pszName + "\"; GrubList { ";
    for (const std::string& grub : grubs) text += "Grub { Name = \"" + grub + "\"; Class = Scout; } ";
    text += "} FortGID = \"Keep\"; SpeechBankGID = \"Classic\"; GravestoneGID = \"\"; HealthBarGID = \"\"; "
            "HeadAttachmentGID = \"\"; EyesAttachmentGID = \"\"; MouthAttachmentGID = \"\"; TrinketAttachmentGID = \"\"; "
            "VictoryDanceAnimGID = \"\"; CampaignList; } ";
    return text;
}

// A gamer whose MainData holds the given profiles, the first of them the default. The initial
// save lives in a memory storage, so new profiles come from its template.
class SaveGameProfileTest : public testing::Test
{
protected:
    // Taken in the constructor and given back in the destructor, the pool reference spans SetUp,
    // the test body and TearDown, all of which make or drop Datum trees.
    SaveGameProfileTest() { Datum::AddPoolRef(); }
    ~SaveGameProfileTest() override { Datum::ReleasePoolRef(); }
    void SetUp() override
    {
        // The default storage is shared by the whole process, so the one found here is kept and
        // put back in TearDown; later tests would otherwise run on this test's files.
        previous = GetDefaultFileSystemStorage();
        storage = new QelTest::MemoryStorage;
        storage->files[SaveGame::kInitialSave] =
            "InitSave { ClipData; MainData { ProgressLocks; SiblingList { " + Profile(0, "", {"T1", "T2"}) + "} } }";
        // The file is in the storage, and the storage is the default, before SaveData starts, so
        // nothing SaveData does here touches the previous storage.
        SetDefaultStorage(storage);
        SaveData::Initialise();
        SaveData::AddGamer(gamer);
    }
    void TearDown() override
    {
        // SaveData stops while the memory storage is still the default; in the other order,
        // anything it wrote on the way out would go to the real one.
        SaveData::Shutdown();
        SetDefaultStorage(previous);
    }

    // Replaces the whole MainData rather than adding to it, so a test may call this several times
    // and start afresh. The default code isn't checked against the list: a test passes 9 with only
    // profile 0 present to leave the default naming nobody.
    void UseProfiles(const std::string& profiles, uint32_t uDefault = 0)
    {
        const std::string text = "MainData { DefaultSibling = " + std::to_string(uDefault) + "; SiblingList { " + profiles + "} }";
        SaveData::SetMainData(gamer, Datum::Parse(text.data(), static_cast<uint32_t>(text.size()), "profiles"));
        // Marked as saved, so that IsMainDataDirty afterwards tells only of changes the test
        // itself caused.
        SaveData::MarkMainDataSaved(gamer, true);
    }

    // Lists the names by position, not by code. Reading isn't free of effects: GetSiblingName
    // stores the gamer's name in a profile whose name is empty, so calling this can change the
    // save.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < SaveGameHelper::GetNumSiblings(gamer); ++i)
            names.push_back(SaveGameHelper::GetSiblingName(SaveGameHelper::GetSibling(gamer, i)).CStr());
        return names;
    }

    // Builds a reference only; no profile of that code need exist, which the tests of missing
    // profiles rely on.
    Sibling Code(int32_t nCode) const { return Sibling(gamer, nCode); }

    QelPtr<IXStorage> previous;
    QelPtr<QelTest::MemoryStorage> storage;
    QelPlatform::Gamer gamer = QelPlatform::MakeTestGamer(0x51, "Rowan");
};

TEST_F(SaveGameProfileTest, FreeCodesAreTheSmallestNotInUse)
{
    // The cases are a gap in the middle, a gap at the start, no gap with the codes in falling
    // order, and an empty list. For {0, 1, 3} the answer is 2, not 4: the search looks for a hole
    // before going past the largest code.
    const struct
    {
        std::vector<uint32_t> codes;
        uint32_t uFree;
    } cases[] = {{{0, 1, 3}, 2}, {{1, 2}, 0}, {{3, 2, 1, 0}, 4}, {{}, 0}};
    for (const auto& c : cases) {
        std::string profiles;
        for (uint32_t uCode : c.codes) profiles += Profile(uCode, "x");
        UseProfiles(profiles);
        EXPECT_EQ(SaveGameHelper::FindFreeSiblingCode(gamer), c.uFree) << profiles;
    }
}

TEST_F(SaveGameProfileTest, NewProfilesTakeTheTemplateAFreeNumberAndAFreeCode)
{
    // No text table: the key stands as the text, which carries no token, so the number is appended.
    UseProfiles(Profile(0, "Gui.Stables.NewStableName 1") + Profile(2, "Gui.Stables.NewStableName 2"));
    // Code and name number are chosen apart from each other: codes 0 and 2 are in use, so the code
    // is 1, while names 1 and 2 are in use, so the number is 3.
    const Sibling created = SaveGameHelper::CreateSibling(gamer);
    EXPECT_EQ(created, Code(1));
    EXPECT_STREQ(SaveGameHelper::GetSiblingName(created).CStr(), "Gui.Stables.NewStableName 3");
    // Profile gives its creatures the names A and B unless told otherwise, and only the initial
    // save has T1 and T2, so T2 in second place shows where the new profile came from.
    EXPECT_STREQ(SaveGameHelper::GetSiblingData(created)->FindPath("GrubList")->GetAt(1)->FindNext("Name")->GetValue().CStr(),
                 "T2")
        << "made from the initial save's template";
    EXPECT_TRUE(SaveData::IsMainDataDirty(gamer));

    // Codes 0, 1 and 2 are taken by now, so the copy gets 3. It also takes the next free number,
    // 4, in place of its source's name, which would be a duplicate.
    const Sibling copied = SaveGameHelper::CopySibling(Code(2));
    EXPECT_EQ(copied, Code(3));
    EXPECT_STREQ(SaveGameHelper::GetSiblingName(copied).CStr(), "Gui.Stables.NewStableName 4");
    EXPECT_STREQ(SaveGameHelper::GetFortGID(copied).CStr(), "Keep");
    EXPECT_EQ(SaveGameHelper::GetNumSiblings(gamer), 4u);
}

TEST_F(SaveGameProfileTest, TheDefaultAndTheLastProfileAreNeverDeleted)
{
    // Default 9 matches no profile, so a refusal here can come only from the rule about the last
    // profile.
    UseProfiles(Profile(0, "Only"), 9);
    {
        QelAssertCapture capture;
        SaveGameHelper::DeleteSibling(Code(0));
        EXPECT_EQ(capture.Count(), 1u);
    }
    // With two profiles the last-profile rule doesn't apply, which leaves the default, 7, as the
    // reason to refuse.
    UseProfiles(Profile(4, "Spare") + Profile(7, "Main"), 7);
    {
        QelAssertCapture capture;
        SaveGameHelper::DeleteSibling(Code(7));
        EXPECT_EQ(capture.Count(), 1u);
    }
    // UseProfiles left the data marked as saved, so this shows that a refused delete changes
    // nothing.
    EXPECT_FALSE(SaveData::IsMainDataDirty(gamer));
    SaveGameHelper::DeleteSibling(Code(4));
    EXPECT_EQ(Names(), std::vector<std::string>{"Main"});
}

TEST_F(SaveGameProfileTest, NamesAreExactAndAnEmptyNameBecomesTheGamersName)
{
    UseProfiles(Profile(0, "Moles") + Profile(1, ""));
    EXPECT_TRUE(SaveGameHelper::IsSiblingNameUsed(gamer, "Moles"));
    EXPECT_FALSE(SaveGameHelper::IsSiblingNameUsed(gamer, "moles"));
    // This call also writes "Rowan" into profile 1, which the next check depends on: before it,
    // the stored name was still empty.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Moles", "Rowan"}));
    EXPECT_TRUE(SaveGameHelper::IsSiblingNameUsed(gamer, "Rowan")) << "the display name is stored";
    SaveGameHelper::SetTeamName(Code(0), "Voles");
    EXPECT_STREQ(SaveGameHelper::ReadTeamName(Code(0)).CStr(), "Voles");

    QelAssertCapture capture;
    // A code without a profile yields an empty name and an assert, not a null or a crash.
    EXPECT_STREQ(SaveGameHelper::GetSiblingName(Code(9)).CStr(), "");
    EXPECT_TRUE(capture.Saw("false && \"SaveGameHelper::GetSiblingData() : sibling not found\""));
}

TEST_F(SaveGameProfileTest, SwitchesAndOptionalKeysAreAddedWhenMissing)
{
    UseProfiles(Profile(0, "Moles"));
    const Sibling profile = Code(0);
    const struct
    {
        const char* pszKey;
        bool (*pfnGet)(const Sibling&);
        void (*pfnSet)(const Sibling&, bool);
    } switches[] = {
        {"SubtitlesOn", &SaveGameHelper::GetSubtitlesOn, &SaveGameHelper::SetSubtitlesOn},
        {"TutorialBoxesOn", &SaveGameHelper::GetTutorialBoxesOn, &SaveGameHelper::SetTutorialBoxesOn},
        {"SteamDownloadOn", &SaveGameHelper::GetSteamDownloadOn, &SaveGameHelper::SetSteamDownloadOn},
    };
    for (const auto& s : switches) {
        SCOPED_TRACE(s.pszKey);
        // A missing key reads as on, so a profile that never stored the switch behaves as if it
        // were set.
        EXPECT_TRUE(s.pfnGet(profile)) << "on when the profile does not say";
        s.pfnSet(profile, false);
        EXPECT_STREQ(QelScript::AsText(s.pszKey, SaveGameHelper::GetSiblingData(profile)), "false");
        EXPECT_FALSE(s.pfnGet(profile));
        s.pfnSet(profile, true);
        EXPECT_TRUE(s.pfnGet(profile));
        // The 13 entries of Profile plus one for each switch so far: 14, 15, then 16. The second
        // set call must find the key the first one added, or the count would be one higher.
        EXPECT_EQ(SaveGameHelper::GetSiblingData(profile)->GetCount(), 14u + static_cast<uint32_t>(&s - switches)) << "set again, not added again";
    }
    EXPECT_EQ(SaveGameHelper::GetEquipPanelType(profile), 0u);
    SaveGameHelper::SetEquipPanelType(profile, 2);
    EXPECT_EQ(SaveGameHelper::GetEquipPanelType(profile), 2u);

    EXPECT_STREQ(SaveGameHelper::GetCrewName(profile).CStr(), "");
    SaveGameHelper::SetCrewName(profile, "Diggers");
    EXPECT_STREQ(SaveGameHelper::GetCrewName(profile).CStr(), "Diggers");

    EXPECT_EQ(SaveGameHelper::GetBinder(profile), nullptr);
    // The root is called Controls on purpose: storing must rename it to Binder, as the name check
    // further down shows. The size leaves out the closing zero.
    const char kBinder[] = "Controls { Fire { Get { Source = Keyboard; Action = Space; } } }";
    SaveGameHelper::SetBinderData(profile, Datum::Parse(kBinder, sizeof kBinder - 1, "binder"));
    SaveGameHelper::SetBinderData(profile, Datum::Parse(kBinder, sizeof kBinder - 1, "binder"));
    const QelPtr<Datum> pBinder = SaveGameHelper::GetBinderData(profile);
    ASSERT_NE(pBinder, nullptr);
    EXPECT_STREQ(pBinder->GetName().CStr(), "Binder");
    EXPECT_NE(pBinder->FindPath("Fire.Get"), nullptr);
    uint32_t uBinders = 0;
    // Counts over the direct children, since a lookup by name would find one Binder and hide a
    // second.
    for (uint32_t i = 0; i < SaveGameHelper::GetSiblingData(profile)->GetCount(); ++i)
        uBinders += std::strcmp(SaveGameHelper::GetSiblingData(profile)->GetAt(i)->GetName().CStr(), "Binder") == 0;
    EXPECT_EQ(uBinders, 1u) << "replaced, not appended twice";
}

TEST_F(SaveGameProfileTest, TeamRecordsHoldAtMostEightCreaturesAndNeverGrowTheList)
{
    UseProfiles(Profile(0, "Many", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}) + Profile(1, "Few", {"x", "y"}));
    UserTeamData team;
    {
        QelAssertCapture capture;
        // Ten creatures are more than a record holds, yet the read succeeds and keeps the first
        // eight, so index 7 is the creature named "8".
        EXPECT_EQ(SaveGameHelper::ReadTeamData(&team, Code(0)), S_OK);
    }
    EXPECT_EQ(team.GetNumGrubs(), kMaxVersusGameGrubs);
    EXPECT_STREQ(team.GetGrub(7).Name.CStr(), "8");
    EXPECT_STREQ(team.GetName().CStr(), "Many");
    EXPECT_STREQ(team.GetAppearance().FortGID.CStr(), "Keep");
    EXPECT_EQ(team.GetSibling(), Code(0));

    team.SetName("Renamed");
    UserTeamNames names = team.GetAppearance();
    names.CrewTitleGID = "Boss";
    team.SetAppearance(names);
    // Eight creatures go to a profile whose list has two: the first two overwrite x and y, the
    // other six are dropped, and the list keeps its length.
    EXPECT_EQ(SaveGameHelper::WriteTeamData(&team, Code(1)), S_OK);
    const Datum* pFew = SaveGameHelper::GetSiblingData(Code(1));
    EXPECT_EQ(pFew->FindNext("GrubList")->GetCount(), 2u) << "creatures past the list are not written";
    EXPECT_STREQ(pFew->FindPath("GrubList")->GetAt(1)->FindNext("Name")->GetValue().CStr(), "2");
    EXPECT_STREQ(SaveGameHelper::GetSiblingName(Code(1)).CStr(), "Renamed");
    EXPECT_STREQ(SaveGameHelper::GetCrewTitleGID(Code(1)).CStr(), "Boss");

    UserTeamData missing;
    QelAssertCapture capture;
    EXPECT_EQ(SaveGameHelper::ReadTeamData(&missing, Code(5)), E_FAIL);
}

// A profile without a name (a new gamer's) takes the gamer's name, which replaces MainData while
// the record is read: the creatures still come from the save in place.
TEST_F(SaveGameProfileTest, AnUnnamedProfileReadsWithTheGamersName)
{
    UseProfiles(Profile(0, "", {"Pip", "Nib", "Tuft"}));
    UserTeamData team;
    EXPECT_EQ(SaveGameHelper::ReadTeamData(&team, Code(0)), S_OK);
    EXPECT_STREQ(team.GetName().CStr(), "Rowan");
    // Stops the test when creatures are missing, before index 2 is read.
    ASSERT_EQ(team.GetNumGrubs(), 3u);
    EXPECT_STREQ(team.GetGrub(2).Name.CStr(), "Tuft");
    EXPECT_STREQ(SaveGameHelper::GetSiblingName(Code(0)).CStr(), "Rowan");
}

TEST_F(SaveGameProfileTest, CampaignTimesKeepOneEntryPerMission)
{
    UseProfiles(Profile(0, "Moles"));
    EXPECT_EQ(SaveGameHelper::GetCampaignTime("Mission1", Code(0)), 0u);
    SaveGameHelper::RecordCampaignTime(5000, "Mission1", Code(0));
    // The later time replaces the earlier one even though it is longer: 7000 stands, not the
    // smaller 5000.
    SaveGameHelper::RecordCampaignTime(7000, "Mission1", Code(0));
    SaveGameHelper::RecordCampaignTime(100, "mission1", Code(0));
    EXPECT_EQ(SaveGameHelper::GetCampaignTime("Mission1", Code(0)), 7000u);
    EXPECT_EQ(SaveGameHelper::GetCampaignTime("mission1", Code(0)), 100u) << "names keep their case";
    // Three recordings leave two entries, because the second one for "Mission1" reused its entry
    // and "mission1" counts as another mission.
    EXPECT_EQ(SaveGameHelper::GetSiblingData(Code(0))->FindNext("CampaignList")->GetCount(), 2u);
}

TEST_F(SaveGameProfileTest, AnOverlongInsigniaReadsAsTheResetInsignia)
{
    UseProfiles(Profile(0, "Moles"));
    SaveGameHelper::SetCrewInsigniaGID(Code(0), "S0:1 S1:2 S2:3 C0:4 C1:5 C2:6");
    EXPECT_STREQ(SaveGameHelper::GetCrewInsigniaGID(Code(0)).CStr(), "S0:1 S1:2 S2:3 C0:4 C1:5 C2:6");
    // The check shows on reading: the 29 characters above come back whole, while these 128 give an
    // empty text and one assert. The exact limit isn't pinned down by this test.
    SaveGameHelper::SetCrewInsigniaGID(Code(0), std::string(128, '7').c_str());
    QelAssertCapture capture;
    EXPECT_STREQ(SaveGameHelper::GetCrewInsigniaGID(Code(0)).CStr(), "");
    EXPECT_EQ(capture.Count(), 1u);
}

}  // namespace
