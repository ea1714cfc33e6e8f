// The team uniform hub and its choosers on the shipped records and texts, over a small set of
// resource groups: the hub's snapshot, save, revert and invite coda, the content prompt once a
// run, the choosers' dense lists, the helmet's rules, the objectives on leaving and the fort
// chooser's own save.

#include "Grubs/Menus/tests/TeamScreenTestSupport.h"

#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/FrontEnd/FeScrollUniformItem.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Menus/ScreenTeamUniformChooserHandler.h"
#include "Grubs/Menus/ScreenTeamUniformHandler.h"
#include "Grubs/Menus/UniformStrings.h"
#include "Grubs/Online/IUserContentPrompt.h"
#include "Grubs/Users/ProgressTracking.h"

#include "XBase/QelObject.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"

#include <cstdio>
#include <string>
#include <vector>

namespace FeTest {
// Named: the unity build joins this file with other screens' tests.
namespace TeamUniformTest {

using Names = std::vector<std::string>;

// The content prompt: shown until the test finishes it.
class FakeContentPrompt : public QelObject<IUserContentPrompt, QEL::OnHeap>
{
public:
    // The map names the one interface the fake answers for, so code that asks the registered
    // instance for IUserContentPrompt gets this object.
    QEL_BEGIN_INTERFACE_MAP(FakeContentPrompt)
        QEL_INTERFACE_ENTRY(IUserContentPrompt)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }

    // State 1 stands until Close or the test changes it, since the fake has no timer or user to
    // answer it. That keeps the hub's step pending for as long as a test needs.
    void ShowCheckPrompt(uint32_t) override
    {
        ++shown;
        state = 1;
    }
    int32_t GetState() const override { return state; }
    void Close() override
    {
        ++closed;
        state = 0;
    }

    // Both counts run for the prompt's whole life and Close does not reset them, so a later check
    // compares a total: shown still at 1 after a second opening means no new offer.
    int32_t shown = 0;
    int32_t closed = 0;
    int32_t state = 0;
};

// Three dances (the second locked by an objective not met), a head-and-eyes hat, glasses, the
// vital creature's crown (which no chooser lists), a moustache, a charm, a gravestone and two forts.
const char* const kGroups =
    "Groups { Header { Version = 1; }"
    " Locks { Type = ProgressLocks; Objective { Name = DanceLock; } }"
    " Wave { Type = VictoryDance; VictoryDance { Name = N; Desc = D; AnimName = WaveAnim; MappedPath = M; FrontendResource = F; } }"
    " Locked { Type = VictoryDance; VictoryDance { Name = N; Desc = D; AnimName = LockedAnim; MappedPath = M; FrontendResource = F;"
    " ProgressRequired = DanceLock; } }"
    " Spin { Type = VictoryDance; VictoryDance { Name = N; Desc = D; AnimName = SpinAnim; MappedPath = M; FrontendResource = F; } }"
    " Hat { Type = GrubAttachment; Attachment { Name = N; Desc = D; Resource = R; Locator = L; FEToyLocator = T;"
    " CoversHead = true; CoversEyes = true; CoversMouth = false; } }"
    " Glasses { Type = GrubAttachment; Attachment { Name = N; Desc = D; Resource = R; Locator = L; FEToyLocator = T;"
    " CoversHead = false; CoversEyes = true; CoversMouth = false; } }"
    " Vital01 { Type = GrubAttachment; Attachment { Name = N; Desc = D; Resource = R; Locator = L; FEToyLocator = T;"
    " CoversHead = true; CoversEyes = false; CoversMouth = false; } }"
    " Tash { Type = GrubAttachment; Attachment { Name = N; Desc = D; Resource = R; Locator = L; FEToyLocator = T;"
    " CoversHead = false; CoversEyes = false; CoversMouth = true; } }"
    " Charm { Type = GrubAttachment; Attachment { Name = N; Desc = D; Resource = R; Locator = L; FEToyLocator = T;"
    " CoversHead = false; CoversEyes = false; CoversMouth = false; } }"
    " Stone { Type = GraveStone; Gravestone { Name = N; Desc = D; Resource = R; MappedPath = M; } }"
    " Keep { Type = Fort; Fort { Name = N; Desc = D; GameName = Keep; FrontendResource = F; MappedPath = M; } }"
    " Tower { Type = Fort; Fort { Name = N; Desc = D; GameName = Tower; FrontendResource = F; MappedPath = M; } }"
    " }";

// Adds the groups, the optional prompt and the hub to the team screen fixture. Tests change the
// cached team through Set or Choose, then compare Get (memory) with Saved (the save's data) to
// tell a pending change from a stored one.
class ScreenTeamUniformTest : public TeamScreenTest
{
protected:
    void SetUp() override
    {
        // One team, so the peep has a team for Team() to find. This comes first because the Set
        // calls below write into it.
        StartWithTeams({"Alpha"}, 0);
        groups = new ResourceGroupMan();
        std::string text = kGroups;
        const QelPtr<XStaticStream> pStream = XStaticStream::Create(text.data(), static_cast<uint32_t>(text.size()));
        ASSERT_EQ(groups->LoadScriptLibrary(pStream, "groups"), S_OK);
        // The gamer's tracker over the groups' lock: the dance's objective is still to be met.
        ProgressTracking::ReloadGamer(gamer);
        // These two give the choosers a choice to mark from the start: the dance list opens with
        // Spin marked and the helmet list with Tash. The other slots are not set here.
        Set(UniformStrings::kVictoryDance, "Spin");
        Set(UniformStrings::kMouth, "Tash");
        // The once-a-run mark is static and outlives a handler, so without this reset an earlier
        // test could use up the offer that the prompt test counts.
        ScreenTeamUniformHandler::ResetContentCheck();
        reports->Clear();
    }
    void TearDown() override
    {
        // The registration sits in the shared Qelmo, not in the fixture, so it has to be revoked
        // or later tests would find this prompt. Tests that registered none leave the pointer null
        // and skip this.
        if (prompt) Qelmo::Get()->RevokeInstance(CLSID_UserContentPrompt, prompt);
        hub = nullptr;
        TeamScreenTest::TearDown();
        // Released after the base teardown, so whatever is taken down there can still reach the
        // groups.
        groups = nullptr;
    }

    // Looks the team up on every call instead of keeping a reference. The result is dereferenced
    // unchecked, so the peep's team must be in the cache.
    UserTeamData& Team() const { return *UserDataCache::FindTeam(UserDataCache::MakePersonToken(peep)); }
    void Set(UniformStrings::Index eIndex, const char* pszKey) const { UniformStrings::Set(Team(), eIndex, pszKey); }
    std::string Get(UniformStrings::Index eIndex) const { return UniformStrings::Get(Team(), eIndex).CStr(); }
    // Reads into a fresh UserTeamData from the gamer's default sibling, so a change that exists
    // only in the cached team does not show up here.
    std::string Saved(UniformStrings::Index eIndex) const
    {
        UserTeamData team;
        SaveGameHelper::ReadTeamData(&team, SaveGameHelper::GetDefaultSibling(gamer));
        return UniformStrings::Get(team, eIndex).CStr();
    }
    // The count belongs to the platform, not to one screen, so tests note it after opening the hub
    // and check the difference from that.
    uint32_t Coda() const { return Platform::GetInviteCodaCount(); }
    // A few frames of the GUI without the save manager's work.
    void Frames(int32_t nCount = 3)
    {
        for (int32_t i = 0; i < nCount; ++i) {
            EndClips();
            Update();
            Pumps(1);
        }
    }

    ScreenTeamUniformChooserHandler* OpenChooser(const char* pszScreen)
    {
        return Open<ScreenTeamUniformChooserHandler>(pszScreen);
    }
    // The chooser's entries: id, key and chosen mark, in list order.
    static Names Entries(const ScreenTeamUniformChooserHandler& chooser)
    {
        Names out;
        // A missing ScrollBox gives a null reference; the loop condition tests it, so the result
        // is an empty list and not a crash.
        const Gui::Ref<Gui::GridItemImpl> list(chooser.GetScreen().FindPath("ScrollBox"));
        for (int32_t k = 0; list && k < list->GetCount(); ++k) {
            const auto* pEntry = static_cast<const FeScrollUniformItem*>(list->GetChild(k));
            XString key;
            Dictionary::GetString(pEntry->GetIndex(), key);
            std::string id = std::to_string(pEntry->GetId());
            // An entry's id is a hash and cannot be turned back into text, so the candidate names
            // 0 to 9 of each kind are hashed and compared. The hash of VDance1 on the marked Spin
            // entry becomes "VDance1 Spin *"; an id that matches none stays a decimal number and
            // shows up in the failed comparison.
            for (uint32_t n = 0; n < 10; ++n)
                for (const char* pszFormat : {"VDance%u", "Accessory%u", "Gravestone%u", "Fort%u"}) {
                    char szId[32];
                    std::snprintf(szId, sizeof szId, pszFormat, n);
                    if (Gui::Hash::Of(szId) == pEntry->GetId()) id = szId;
                }
            out.push_back(id + " " + key.CStr() + (pEntry->IsSelected() ? " *" : ""));
        }
        return out;
    }
    // Sends the activation straight to the entry, without focus or key input. False means that no
    // entry has the key or that the entry did not handle the event.
    bool Choose(ScreenTeamUniformChooserHandler& chooser, const char* pszKey) const
    {
        const Gui::Ref<Gui::GridItemImpl> list(chooser.GetScreen().FindPath("ScrollBox"));
        for (int32_t k = 0; list && k < list->GetCount(); ++k) {
            auto* pEntry = static_cast<FeScrollUniformItem*>(list->GetChild(k));
            XString key;
            Dictionary::GetString(pEntry->GetIndex(), key);
            if (std::string(key.CStr()) == pszKey) {
                Gui::UserEventImpl event(kGuiEvent_Activated, pEntry, nGuiUser);
                // Returning at the first match also means the list is not walked again after the
                // handler has run, when its entries may have changed.
                return pEntry->HandleEvent(&event);
            }
        }
        return false;
    }

    QelPtr<ResourceGroupMan> groups;
    QelPtr<FakeContentPrompt> prompt;
    // A plain pointer that owns nothing: set it again at each opening and clear it once the hub's
    // screen is gone.
    ScreenTeamUniformHandler* hub = nullptr;
};

// ---- The choosers ---------------------------------------------------------------------------------

TEST_F(ScreenTeamUniformTest, EachChooserListsItsUnlockedEntriesDenselyWithTheTeamsChoiceMarked)
{
    struct Case
    {
        const char* pszScreen;
        Names entries;
    };
    // Left-out groups must leave no gap in the ids. Locked stands between Wave and Spin, yet Spin
    // is VDance1; Vital01 covers the head but is absent, and Tash follows Glasses as Accessory2.
    // Charm covers nothing, so it is listed as a trinket.
    const Case cases[] = {
        {"ScreenTeamUniformVictory", {"VDance0 Wave", "VDance1 Spin *"}},
        {"ScreenTeamUniformHelmet", {"Accessory0 Hat", "Accessory1 Glasses", "Accessory2 Tash *"}},
        {"ScreenTeamUniformTrinket", {"Accessory0 Charm"}},
        {"ScreenTeamUniformGravestone", {"Gravestone0 Stone"}},
        {"ScreenTeamUniformFort", {"Fort0 Keep", "Fort1 Tower"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszScreen);
        ScreenTeamUniformChooserHandler* chooser = OpenChooser(c.pszScreen);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(Entries(*chooser), c.entries);
        FeGoBack(0.0f, static_cast<uint32_t>(nGuiUser));
        Settle();
    }
    EXPECT_FALSE(ProgressTracking::IsComplete(gamer, 44)) << "nothing changed, nothing completed";
}

TEST_F(ScreenTeamUniformTest, TheHelmetChooserFollowsWhatEachAttachmentCovers)
{
    // Set before opening, so the chooser starts with eyes and mouth both filled and two entries
    // carry the mark at once.
    Set(UniformStrings::kEyes, "Glasses");
    ScreenTeamUniformChooserHandler* chooser = OpenChooser("ScreenTeamUniformHelmet");
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(Entries(*chooser), (Names{"Accessory0 Hat", "Accessory1 Glasses *", "Accessory2 Tash *"}));
    struct Step
    {
        const char* pszChosen;
        const char* pszHead;
        const char* pszEyes;
        const char* pszMouth;
    };
    // Each row starts from the state the row before it left, so the order matters. Taking the hat
    // off in the fourth row leaves the eyes empty: the glasses it displaced do not return by
    // themselves, and the fifth row has to choose them again.
    const Step steps[] = {
        {"Hat", "Hat", "", "Tash"},    // head and eyes: the glasses come off, the mouth stays
        {"Tash", "Hat", "", ""},       // the mouth's own again: off
        {"Tash", "Hat", "", "Tash"},   // a mouth-only one keeps head and eyes
        {"Hat", "", "", "Tash"},       // the hat again: off
        {"Glasses", "", "Glasses", "Tash"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.pszChosen);
        ASSERT_TRUE(Choose(*chooser, s.pszChosen));
        EXPECT_EQ(Get(UniformStrings::kHead), s.pszHead);
        EXPECT_EQ(Get(UniformStrings::kEyes), s.pszEyes);
        EXPECT_EQ(Get(UniformStrings::kMouth), s.pszMouth);
    }
    EXPECT_EQ(Entries(*chooser), (Names{"Accessory0 Hat", "Accessory1 Glasses *", "Accessory2 Tash *"}));
    // Back to the eyes and mouth it opened with: no objective.
    FeGoBack(0.0f, static_cast<uint32_t>(nGuiUser));
    // The objective is checked after the screen has gone, because a chooser completes it on
    // leaving and not at the moment of a choice.
    Settle();
    EXPECT_FALSE(ProgressTracking::IsComplete(gamer, 41));
}

TEST_F(ScreenTeamUniformTest, LeavingAChooserAfterAChangeCompletesItsObjective)
{
    ScreenTeamUniformChooserHandler* chooser = OpenChooser("ScreenTeamUniformVictory");
    ASSERT_NE(chooser, nullptr);
    // The chooser reports the dance's AnimName, while the team stores the group's key: Spin in the
    // team is SpinAnim here.
    EXPECT_STREQ(chooser->GetCurrentDance(), "SpinAnim");
    ASSERT_TRUE(Choose(*chooser, "Wave"));
    EXPECT_EQ(Get(UniformStrings::kVictoryDance), "Wave");
    EXPECT_STREQ(chooser->GetCurrentDance(), "WaveAnim");
    EXPECT_EQ(Entries(*chooser), (Names{"VDance0 Wave *", "VDance1 Spin"}));
    // Still open after the choice, although the team already holds Wave; the same check turns true
    // once the chooser has been left.
    EXPECT_FALSE(ProgressTracking::IsComplete(gamer, 44));
    FeGoBack(0.0f, static_cast<uint32_t>(nGuiUser));
    Settle();
    EXPECT_TRUE(ProgressTracking::IsComplete(gamer, 44));
}

// ---- The hub --------------------------------------------------------------------------------------

TEST_F(ScreenTeamUniformTest, BackWithAChangeSavesWaitsForTheSaveAndReopensClean)
{
    hub = Open<ScreenTeamUniformHandler>("ScreenTeamUniform");
    ASSERT_NE(hub, nullptr);
    // Taken with the hub already open, so anything the opening itself adds is not counted as part
    // of the change.
    const uint32_t uCoda = Coda();
    ScreenTeamUniformChooserHandler* chooser = OpenChooser("ScreenTeamUniformVictory");
    ASSERT_TRUE(Choose(*chooser, "Wave"));
    FeGoBack(0.0f, static_cast<uint32_t>(nGuiUser));
    Settle();
    // The hub needs passes of its own after the chooser closes to notice the difference. These run
    // without the save manager, so the change is still unsaved when the coda is checked.
    Frames();
    EXPECT_TRUE(hub->IsDirty());
    EXPECT_EQ(Coda(), uCoda + 1);

    EXPECT_TRUE(Back(hub->GetScreen()));
    EXPECT_TRUE(hub->IsSaving());
    // The new dance is in the save's data while the hub still reports saving, so finding it there
    // does not mean that the write has finished.
    EXPECT_EQ(Saved(UniformStrings::kVictoryDance), "Wave");
    EXPECT_TRUE(Back(hub->GetScreen())) << "swallowed while saving";
    ASSERT_TRUE(Until([] { return FeGetTopScreenId() == H("BlankScreen"); }));
    EXPECT_EQ(Coda(), uCoda);
    EXPECT_EQ(Get(UniformStrings::kVictoryDance), "Wave") << "kept";

    hub = Open<ScreenTeamUniformHandler>("ScreenTeamUniform");
    Frames();
    // The reopened hub takes its snapshot from the team as it is now, with Wave in it, so the
    // saved change no longer counts as a difference.
    EXPECT_FALSE(hub->UniformDiffers());
    EXPECT_FALSE(hub->IsDirty());
}

TEST_F(ScreenTeamUniformTest, AChangeUndoneOrLeftUnsavedLowersTheCodaAndIsPutBack)
{
    hub = Open<ScreenTeamUniformHandler>("ScreenTeamUniform");
    const uint32_t uCoda = Coda();
    // Written to the team behind the hub's back, with no chooser involved: the hub finds changes
    // by comparing the team with its snapshot, so putting the old value back also clears them.
    Set(UniformStrings::kGravestone, "Stone");
    Frames();
    EXPECT_EQ(Coda(), uCoda + 1);
    Set(UniformStrings::kGravestone, "");
    Frames();
    EXPECT_EQ(Coda(), uCoda) << "changed back";
    EXPECT_TRUE(Back(hub->GetScreen()));
    EXPECT_FALSE(hub->IsSaving()) << "nothing to save: the screen's own Back";
    ASSERT_TRUE(Until([] { return FeGetTopScreenId() == H("BlankScreen"); }));
    EXPECT_EQ(Saved(UniformStrings::kGravestone), "");

    hub = Open<ScreenTeamUniformHandler>("ScreenTeamUniform");
    Set(UniformStrings::kGravestone, "Stone");
    Frames();
    // Takes the hub down without a Back, so nothing is saved. The hub must then restore Stone to
    // the empty value of its snapshot and give back the coda it raised.
    FeKillScreensAbove(H("BlankScreen"));
    Until([] { return FeGetTopScreenId() == H("BlankScreen"); });
    Frames();
    hub = nullptr;
    EXPECT_EQ(Get(UniformStrings::kGravestone), "") << "put back";
    EXPECT_EQ(Coda(), uCoda);
}

TEST_F(ScreenTeamUniformTest, TheFortChoosersOwnSaveIsWhatTheHubKeeps)
{
    hub = Open<ScreenTeamUniformHandler>("ScreenTeamUniform");
    ScreenTeamUniformChooserHandler* chooser = OpenChooser("ScreenTeamUniformFort");
    ASSERT_TRUE(Choose(*chooser, "Tower"));
    // A busy save machine swallows the Back; the next one saves and leaves.
    SaveGameHelper::WriteStatistic(saveMan->gamer, "Busy", 1);
    SaveGameMan::GetInstance()->SyncGamerList();
    // True means that the Back was handled, not that anything was saved: the chooser stays open
    // and is not saving until the machine is free.
    EXPECT_TRUE(Back(chooser->GetScreen()));
    EXPECT_FALSE(chooser->IsSaving());
    saveMan->Settle();
    EXPECT_TRUE(Back(chooser->GetScreen()));
    EXPECT_TRUE(chooser->IsSaving());
    ASSERT_TRUE(Until([] { return FeGetTopScreenId() == H("ScreenTeamUniform"); }));
    EXPECT_EQ(Saved(UniformStrings::kFort), "Tower");
    Frames();
    // The hub opened before Tower was chosen, so its snapshot must take over the fort that the
    // chooser saved. With the old fort still in it, the kill below would put that back and leave
    // memory and save apart.
    EXPECT_FALSE(hub->UniformDiffers()) << "the hub's snapshot holds the saved fort";

    // Left another way: the memory keeps what the save holds.
    FeKillScreensAbove(H("BlankScreen"));
    Until([] { return FeGetTopScreenId() == H("BlankScreen"); });
    hub = nullptr;
    EXPECT_EQ(Get(UniformStrings::kFort), "Tower");
}

TEST_F(ScreenTeamUniformTest, TheContentPromptIsOfferedOnceARunAndClosesWhenAChooserCoversTheHub)
{
    prompt = new FakeContentPrompt;
    // Registered before the hub opens, so the hub can find it. The fixture holds the pointer for
    // TearDown to revoke.
    Qelmo::Get()->RegisterInstance(CLSID_UserContentPrompt, prompt);
    hub = Open<ScreenTeamUniformHandler>("ScreenTeamUniform");
    Frames();
    EXPECT_EQ(prompt->shown, 1);
    EXPECT_TRUE(hub->IsStepPending());
    OpenChooser("ScreenTeamUniformVictory");
    EXPECT_EQ(prompt->closed, 1);
    EXPECT_FALSE(hub->IsStepPending());
    FeGoBack(0.0f, static_cast<uint32_t>(nGuiUser));
    Settle();
    // The first Back left the chooser and this one leaves the hub, so the next opening makes a new
    // visit and shows that the offer is remembered beyond one.
    FeGoBack(0.0f, static_cast<uint32_t>(nGuiUser));
    Settle();
    hub = Open<ScreenTeamUniformHandler>("ScreenTeamUniform");
    Frames();
    EXPECT_EQ(prompt->shown, 1) << "once a run";

    // The gamer's option off: never offered.
    FeGoBack(0.0f, static_cast<uint32_t>(nGuiUser));
    Settle();
    // Clears the once-a-run mark, so that the option switched off on the next line is what holds
    // the prompt back. Without the reset the count would stay at 1 for the earlier reason and
    // prove nothing.
    ScreenTeamUniformHandler::ResetContentCheck();
    SaveGameHelper::SetSteamDownloadOn(SaveGameHelper::GetDefaultSibling(gamer), false);
    hub = Open<ScreenTeamUniformHandler>("ScreenTeamUniform");
    Frames();
    EXPECT_EQ(prompt->shown, 1);
}

}  // namespace TeamUniformTest
}  // namespace FeTest
