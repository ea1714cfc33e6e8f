/*
 * Shows the briefing of one mission with its photo, text pages, best time, lock and the player's
 * team, and passes a start back to the button that led here. The chosen names and that button sit
 * in one static selection, which SetCampaign has to fill before Initialise reads it. Initialise
 * finds the mission's index, locks the player's team and puts a copy in match slot 0;
 * UpdateMissionDisplay then reads the mission record that the other display methods work from.
 * Page turns, team edits and Start come in through OnGuiEvent. The three update methods finish by
 * applying the navigation table again, because they change which items can be reached.
 */
#include "Grubs/Menus/ScreenCampaignHandler.h"

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/FrontEnd/FeSoundCues.h"
#include "Grubs/FrontEnd/FeTeamButton.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiFlowItemImpl.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiIconItemImpl.h"
#include "Grubs/Gui/GuiItemRefs.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiRenderAccess.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Menus/ScreenCampaignSelectionHandler.h"
#include "Grubs/Match/UserMatchParameters.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/Users/ProgressTracking.h"
#include "Grubs/Users/SaveGameHelper.h"
#include "Grubs/Users/UserMan.h"

#include "QelScript/QelScript.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

constexpr uint32_t kBriefingStartId = Gui::Hash::Of("Start");
constexpr uint32_t kBriefingArrowUpId = Gui::Hash::Of("ArrowUp");
constexpr uint32_t kBriefingArrowDownId = Gui::Hash::Of("ArrowDown");
constexpr const char* kBriefingNarrationGroup = "Fracas/Narrator/Barrage/Briefs";
// ShowBestTime indexes this with values below kMedals, so the two must agree in length.
constexpr const char* kBriefingMedals[] = {"MedalEmpty0", "MedalEmpty1", "MedalEmpty2"};
constexpr uint32_t kBriefingMaxGrubs = 8;
// The users whose selection the screen looks after.
constexpr int32_t kBriefingUsers = 5;

// The map's choice, read by the next briefing.
struct BriefingSelection
{
    // Room for kMaxNameLength characters and the terminator; CopySelectionName cuts anything
    // longer.
    char szMission[ScreenCampaignHandler::kMaxNameLength + 1] = {};
    char szCampaign[ScreenCampaignHandler::kMaxNameLength + 1] = {};
    Gui::Ref<Gui::BaseItemImpl> MissionButton;
};

// One selection for the whole program, built on the first call. It outlives the screen, which is
// how the map can leave its choice before the briefing exists.
BriefingSelection& BriefingChoice()
{
    static BriefingSelection s_Selection;
    return s_Selection;
}

void CopySelectionName(char (&szField)[ScreenCampaignHandler::kMaxNameLength + 1], const char* pszName)
{
    // A name that is too long is reported and then cut by snprintf, which still terminates it. The
    // cut name no longer equals the full mission name that Initialise compares it with, so the
    // mission would not be found.
    if (std::strlen(pszName) > ScreenCampaignHandler::kMaxNameLength)
        QelAssertFailed(__FILE__, __LINE__, "strlen(pszName) < 32");
    std::snprintf(szField, sizeof szField, "%s", pszName);
}

// The user's selected child of the screen, or none.
Gui::Ref<Gui::BaseItemImpl> BriefingSelectedChild(const Gui::Ref<Gui::GridItemImpl>& Screen, int32_t nUser)
{
    // No screen and no selection both end as -1 and give an empty reference, so callers need one
    // test only.
    const int32_t nIndex = Screen ? Screen->GetUserIndex(nUser) : -1;
    return nIndex >= 0 ? Screen.GetChildAt(nIndex) : Gui::Ref<Gui::BaseItemImpl>();
}

void ShowBriefingItem(const Gui::Ref<Gui::BaseItemImpl>& Item, bool bShow)
{
    // SetFlags takes the flags to set first and the flags to clear second. Visibility alone
    // changes here; whether the item is enabled stays as it was.
    if (!Item) return;
    if (bShow) Item->SetFlags(Gui::kBaseFlag_Shown, 0);
    else Item->SetFlags(0, Gui::kBaseFlag_Shown);
}

// The eight links' lists of the screen, first candidate first.
struct BriefingNavRow
{
    const char* pszItem;
    // Six is the length of the longest list, the one down from PlayerSlot. Shorter lists end in
    // null pointers, which BuildNavTable skips. A seventh candidate needs a larger array in all
    // four directions.
    std::array<const char*, 6> up, down, left, right;
};
// The order within a list is the order of preference: going up from Back names ArrowDown first and
// Introduction last.
constexpr BriefingNavRow kBriefingNavRows[] = {
    {"Back", {"ArrowDown", "ArrowUp", "ArrowLeft", "PlayerSlot", "Introduction"}, {}, {"ArrowLeft"},
     {"Start", "Introduction", "ArrowRight"}},
    {"Start", {"Introduction", "ArrowRight", "ArrowDown", "ArrowUp", "PlayerSlot"}, {},
     {"Back", "ArrowDown", "ArrowUp", "ArrowLeft", "PlayerSlot"}, {"ArrowRight"}},
    {"ArrowDown", {"ArrowUp", "ArrowLeft", "PlayerSlot", "Introduction"}, {"Back", "Start"}, {"Back"},
     {"Start", "Introduction", "ArrowRight"}},
    {"ArrowUp", {"ArrowLeft", "PlayerSlot"}, {"ArrowDown", "Back", "Start"}, {"ArrowLeft"}, {"Introduction", "ArrowRight", "Start"}},
    {"ArrowLeft", {"PlayerSlot"}, {"ArrowUp", "ArrowDown", "Back", "Introduction", "Start"}, {}, {"ArrowRight", "ArrowUp", "Introduction"}},
    {"ArrowRight", {"PlayerSlot"}, {"Introduction", "Start", "ArrowUp", "ArrowDown", "Back"}, {"ArrowLeft", "PlayerSlot", "ArrowUp"}, {}},
    {"PlayerSlot", {}, {"ArrowLeft", "ArrowUp", "Introduction", "ArrowDown", "Back", "Start"}, {}, {"ArrowRight", "Introduction", "Start"}},
    {"Introduction", {"ArrowRight", "ArrowUp", "ArrowLeft", "PlayerSlot"}, {"Start", "ArrowDown", "Back"},
     {"ArrowUp", "ArrowLeft", "PlayerSlot", "ArrowDown", "Back"}, {"ArrowRight"}},
};

// Campaigns are looked up by the hash of their name. uIndex may be used only when this returns
// true.
bool FindBriefingCampaign(const char* pszCampaign, uint32_t& uIndex)
{
    return *pszCampaign &&
           XSUCCEEDED(ResourceGroupMan::FindEntry(kResourceType_Campaign, QelScript::HashName(pszCampaign), &uIndex));
}

}  // namespace

ScreenCampaignHandler::ScreenCampaignHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, int32_t nBriefingKind)
    : FeBaseScreenHandler(Parent, uName), m_BriefingKind(nBriefingKind)
{
    if (m_Screen) m_Screen->SetHandler(&EventFunction);
    // A briefing leads to a mission, never to the versus set-up's fort game.
    UserMatchParameters::SetGameType(0);
}

ScreenCampaignHandler::~ScreenCampaignHandler()
{
    // m_LoadedPhoto names a photo only if ShowPhoto loaded it itself, so one that was already
    // present stays with whoever brought it in.
    if (!m_LoadedPhoto.IsEmpty())
        if (const QelPtr<IXGraphicalResourceManager> pManager = Gui::RenderAccess::FindManager())
            if (XFAILED(pManager->UnloadResource(m_LoadedPhoto.CStr()))) QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(hr)");
    // The flag is set in Initialise, so a screen that goes before that unlocks nothing. The token
    // is built from m_Peep again, which must still be the value used for the lock.
    if (m_bTeamLocked) UserDataCache::UnlockUser(UserDataCache::MakePersonToken(m_Peep));
    if (SoundMan* pSound = SoundMan::GetInstance()) pSound->StopNarration();
    // The selection is static and would go on referring to the map's button after the screen is
    // gone. The two names stay.
    BriefingChoice().MissionButton.Release();
}

FeBaseScreenHandler* ScreenCampaignHandler::Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs& Args)
{
    // The first screen argument is the briefing kind; ShowBestTime sets the medals for kind 1
    // only.
    return new ScreenCampaignHandler(Parent, uName, Args.nFirst);
}

// ---- The selection --------------------------------------------------------------------------------

void ScreenCampaignHandler::SetCampaign(const Gui::Ref<Gui::BaseItemImpl>& MissionButton, const char* pszMission,
                                        const char* pszCampaign)
{
    // A null name leaves the earlier selection whole, names and button alike.
    if (!pszMission || !pszCampaign) {
        QelAssertFailed(__FILE__, __LINE__, "pszMission && pszCampaign");
        return;
    }
    // The mission name is turned into an index in Initialise and nowhere else, so a choice made
    // after that does not move an open briefing to another mission.
    BriefingSelection& selection = BriefingChoice();
    CopySelectionName(selection.szMission, pszMission);
    CopySelectionName(selection.szCampaign, pszCampaign);
    selection.MissionButton = MissionButton;
}

// The pointer leads into the shared selection: the text changes with the next SetCampaign or
// ClearCampaign, so copy it if it has to last.
const char* ScreenCampaignHandler::GetSelectedMission()
{
    return BriefingChoice().szMission;
}

const char* ScreenCampaignHandler::GetSelectedCampaign()
{
    return BriefingChoice().szCampaign;
}

void ScreenCampaignHandler::ClearCampaign()
{
    // Assigning a fresh selection empties both names and lets go of the button in one step.
    BriefingChoice() = BriefingSelection();
}

// ---- Set-up -----------------------------------------------------------------------------------------

void ScreenCampaignHandler::Initialise()
{
    // User 2 gives 1 << 2 = 4, that user alone. An index of 8 or more has no bit in the mask and
    // opens the screen to all eight.
    m_Screen.SetUserMask(m_GuiUser < 8 ? 1u << m_GuiUser : 0xFFu);
    // Has to come before the display updates below, which apply the table.
    BuildNavTable();
    m_Peep = UserMan::GuiUserToPeepIndex(static_cast<int32_t>(m_GuiUser));
    // Stays 0, the campaign's first mission, when the chosen name matches none.
    m_MissionIndex = 0;
    const BriefingSelection& selection = BriefingChoice();
    uint32_t uGroup = 0;
    if (FindBriefingCampaign(selection.szCampaign, uGroup)) {
        for (uint32_t i = 0; i < ResourceGroupMan::GetMissionCount(uGroup); ++i) {
            CampaignInfo info;
            // Records that cannot be read or have no name are passed over, and the search goes on.
            if (XSUCCEEDED(ResourceGroupMan::ReadCampaignInfo(uGroup, i, info)) && info.MissionName &&
                std::strcmp(info.MissionName, selection.szMission) == 0) {
                m_MissionIndex = static_cast<int32_t>(i);
                break;
            }
        }
    } else {
        // Reported but not fatal: UpdateMissionDisplay repeats the lookup, fails the same way and
        // shows the screen without a mission.
        QelAssertFailed(__FILE__, __LINE__, "the chosen campaign exists");
    }

    // The player's team, as the cache holds it, is the mission's first team.
    const TeamToken token = UserDataCache::MakePersonToken(m_Peep);
    // Taken before the team is looked up and held for the life of the screen; the destructor gives
    // it back.
    UserDataCache::LockUser(token);
    m_bTeamLocked = true;
    // With the slots emptied, the team added below becomes team 0, the index that the rest of this
    // class reads and writes.
    UserMatchParameters::ClearSlots();
    if (const UserTeamData* pTeam = UserDataCache::FindTeam(token)) {
        // The creature count is changed on a copy, so the team in the cache keeps its own.
        UserTeamData team;
        team.CopyFrom(*pTeam);
        team.SetNumGrubs(kDefaultGrubs);
        UserMatchParameters::AddPersonTeam(UserMan::GetPeep(m_Peep), team);
    }
    // This order matters: the first call fills m_Mission, and the second picks its branch by the
    // creature classes found there.
    UpdateMissionDisplay();
    UpdatePlayerSlot();
}

uint8_t ScreenCampaignHandler::PlayerGrubs() const
{
    // Mended: "not given" reads as 6, and a count never leaves the creature slots.
    const int32_t nGiven = static_cast<int32_t>(m_Mission.GrubsFromUserTeam);
    const int32_t nGrubs = nGiven < 0 ? kDefaultGrubs : nGiven;
    // A given 4 stays 4, a given 0 becomes 1 and a given 12 becomes 8.
    return static_cast<uint8_t>(std::clamp<int32_t>(nGrubs, 1, kBriefingMaxGrubs));
}

// Returns a changed copy; slot 0 itself changes only when the caller passes the result to SetTeam.
// If slot 0 has no team, the result is a default team with the count set.
UserTeamData ScreenCampaignHandler::SlotTeamWith(uint8_t uGrubs) const
{
    UserTeamData team;
    if (const UserTeamData* pSlot = UserMatchParameters::GetTeam(0)) team.CopyFrom(*pSlot);
    team.SetNumGrubs(uGrubs);
    return team;
}

// ---- The mission's display ------------------------------------------------------------------------

void ScreenCampaignHandler::UpdateMissionDisplay()
{
    const BriefingSelection& selection = BriefingChoice();
    uint32_t uGroup = 0;
    // The order of the tests carries weight: uGroup is valid only after the lookup succeeds, and a
    // campaign with no missions stops before index 0 is read from it.
    m_bHasMission = FindBriefingCampaign(selection.szCampaign, uGroup) && ResourceGroupMan::GetMissionCount(uGroup) > 0 &&
                    XSUCCEEDED(ResourceGroupMan::ReadCampaignInfo(uGroup, static_cast<uint32_t>(m_MissionIndex), m_Mission));
    if (!m_bHasMission) {
        // Mended: a campaign that is not there shows no mission and cannot be started.
        m_Mission = CampaignInfo();
        for (const char* pszItem : {"LB", "RB", "MissionInfo", "BoxPadlock", "ImagePhoto"}) ShowBriefingItem(m_Screen.FindPath(pszItem), false);
        m_Screen.FindPath("Start").SetEnabled(false);
        ApplyNavTable();
        return;
    }
    const bool bSeveral = m_Mission.MissionCount >= 2;
    ShowBriefingItem(m_Screen.FindPath("LB"), bSeveral);
    ShowBriefingItem(m_Screen.FindPath("RB"), bSeveral);
    // Keeps the team in the slot, with any edits by the player, and changes just its count to what
    // this mission asks for.
    if (UserMatchParameters::GetNumTeams() > 0) UserMatchParameters::SetTeam(0, SlotTeamWith(PlayerGrubs()));
    ShowPhoto();
    // The index counts from 0 and the display from 1: index 2 of 10 missions reads "3/10".
    Gui::Ref<Gui::TextItemImpl>(m_Screen.FindPath("PageNumber")).SetTextF("%d/%u", m_MissionIndex + 1, m_Mission.MissionCount);
    // The record itself names the control that receives its title, so no fixed item can be relied
    // on here.
    if (m_Mission.GuiControl && m_Mission.Title)
        Gui::Ref<Gui::TextItemImpl>(m_Screen.FindPath(m_Mission.GuiControl)).SetTextId(Gui::Hash::Of(m_Mission.Title));

    const QelPlatform::Gamer gamer = UserMan::GetPeepGamer(m_Peep);
    // A mission without a criterion is open to everyone. With one, it opens only for a gamer who
    // meets it, so a player without a gamer finds it locked.
    const bool bLocked = m_Mission.MissionProgressRequired && *m_Mission.MissionProgressRequired &&
                         !(gamer && ProgressTracking::IsCriteriaMet(gamer, ProgressTracking::ResolveCriteriaIndex(m_Mission.MissionProgressRequired)));
    // Goes before UpdateArrows, because it puts the briefing text in and the arrows depend on the
    // page count of that text.
    ShowLock(bLocked);
    UpdateArrows();

    const Gui::Ref<Gui::BaseItemImpl> start = m_Screen.FindPath("Start");
    // Items hidden above may still be some user's selection, and such a user is moved to Start.
    // This has to follow UpdateArrows: with a single page both arrows go, and its own move from
    // one arrow to the other can leave a user on a hidden one.
    for (int32_t nUser = 0; nUser < kBriefingUsers; ++nUser) {
        const Gui::Ref<Gui::BaseItemImpl> selected = BriefingSelectedChild(m_Screen, nUser);
        if (selected && !selected.IsShown()) m_Screen.SelectChild(nUser, start);
    }
    ShowBestTime();
    ApplyNavTable();
}

void ScreenCampaignHandler::ShowLock(bool bLocked)
{
    const Gui::Ref<Gui::FlowItemImpl> info(m_Screen.FindPath("MissionInfo"));
    const Gui::Ref<Gui::BaseItemImpl> padlock = m_Screen.FindPath("BoxPadlock");
    ShowBriefingItem(info, !bLocked);
    // A padlock that goes also loses its active and focusable flags, so it cannot be picked while
    // hidden.
    if (bLocked) ShowBriefingItem(padlock, true);
    else if (padlock) padlock->SetFlags(0, Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active | Gui::kBaseFlag_Focusable);
    if (!bLocked && m_Mission.Briefing) info.SetTextId(Gui::Hash::Of(m_Mission.Briefing));
    m_Screen.FindPath("Start").SetEnabled(!bLocked);
}

void ScreenCampaignHandler::ShowPhoto()
{
    const char* pszName = m_Mission.PhotoName;
    const QelPtr<IXGraphicalResourceManager> pManager = Gui::RenderAccess::FindManager();
    // Loads only a photo that is named, is not the one this screen loaded before, and is unknown
    // to the manager. The name is remembered after a successful load alone, since it obliges the
    // destructor to unload.
    if (pManager && pszName && *pszName && m_LoadedPhoto.Compare(pszName) != 0 && !pManager->GetDescriptor(pszName)) {
        if (!m_Mission.PhotoPath || XFAILED(pManager->LoadResource(m_Mission.PhotoPath, pszName)))
            QelAssertFailed(__FILE__, __LINE__, "the mission's photo loads");
        else
            m_LoadedPhoto = pszName;
    }
    const Gui::Ref<Gui::IconItemImpl> photo(m_Screen.FindPath("ImagePhoto"));
    // Hides the icon for a mission without a photo, so that no other picture stands in for it.
    if (!pszName || !*pszName) {
        ShowBriefingItem(photo, false);
        return;
    }
    Gui::Text name;
    name.FromString(pszName);
    if (photo) photo->SetIconName(name);
    ShowBriefingItem(photo, true);
}

std::string ScreenCampaignHandler::FormatBestTime(uint32_t uMilliseconds)
{
    // 0 stands for no recorded time and gets dashes instead of zeros.
    if (uMilliseconds == 0) return "--:--.--";
    char szTime[32];
    // 83456 ms gives 1 minute, 83 % 60 = 23 seconds and 8345 % 100 = 45 hundredths: "01:23.45".
    // The last digit is cut, not rounded. Minutes do not roll over into hours, so one hour reads
    // "60:00.00"; the largest 32-bit value needs 11 characters and fits the buffer.
    std::snprintf(szTime, sizeof szTime, "%02u:%02u.%02u", uMilliseconds / 60000, uMilliseconds / 1000 % 60, uMilliseconds / 10 % 100);
    return szTime;
}

uint32_t ScreenCampaignHandler::MedalsWon(uint32_t uBestTime, const CampaignInfo& Mission)
{
    // Must be tested first: as a number, 0 would beat the gold time and earn all three medals.
    if (uBestTime == 0) return 0;
    // The limits themselves still count: with gold at 60000 and silver at 90000, a time of 60000
    // wins 3 and 60001 wins 2. Testing from the best down relies on gold being the shortest time
    // and bronze the longest.
    if (uBestTime <= Mission.GoldTime) return 3;
    if (uBestTime <= Mission.SilverTime) return 2;
    return uBestTime <= Mission.BronzeTime ? 1 : 0;
}

void ScreenCampaignHandler::ShowBestTime()
{
    const Sibling sibling = UserMan::GetPeep(m_Peep);
    // Without a gamer or a mission name the time is 0, which shows as dashes and wins no medal.
    const uint32_t uBest = sibling.GetGamer() && m_Mission.MissionName ? SaveGameHelper::GetCampaignTime(m_Mission.MissionName, sibling) : 0;
    Gui::Ref<Gui::TextItemImpl>(m_Screen.FindPath("BestTime")).SetTextString(FormatBestTime(uBest).c_str());
    // The campaign briefing's medal items stay as its data has them.
    if (m_BriefingKind != 1) return;
    const uint32_t uWon = MedalsWon(uBest, m_Mission);
    // Medals fill from the first item: with two won, items 0 and 1 turn gold and item 2 dark. An
    // item the screen lacks is skipped.
    for (uint32_t i = 0; i < kMedals; ++i) {
        const Gui::Ref<Gui::MeshItemImpl> medal(m_Screen.FindPath(kBriefingMedals[i]));
        if (!medal) continue;
        Gui::Text mesh;
        mesh.FromString(i < uWon ? "FeCampaignMedalGold" : "FeCampaignMedalDark");
        medal->SetMeshName(mesh);
    }
}

void ScreenCampaignHandler::UpdateArrows()
{
    const Gui::Ref<Gui::FlowItemImpl> info(m_Screen.FindPath("MissionInfo"));
    // With no text item both numbers are 0, and the tests below then hide both arrows.
    const int32_t nPage = info ? info->GetPage() : 0;
    const int32_t nPages = info ? info->GetPageCount() : 0;
    const Gui::Ref<Gui::BaseItemImpl> up = m_Screen.GetChildById(kBriefingArrowUpId);
    const Gui::Ref<Gui::BaseItemImpl> down = m_Screen.GetChildById(kBriefingArrowDownId);
    // A user on an arrow that goes moves to the other one.
    const auto moveOff = [this](const Gui::Ref<Gui::BaseItemImpl>& from, const Gui::Ref<Gui::BaseItemImpl>& to) {
        for (int32_t nUser = 0; nUser < kBriefingUsers; ++nUser)
            if (from && BriefingSelectedChild(m_Screen, nUser).GetId() == from.GetId()) m_Screen.SelectChild(nUser, to);
    };
    ShowBriefingItem(up, nPage >= 1);
    if (nPage < 1) moveOff(up, down);
    // Pages count from 0. Of three pages, page 0 shows just the down arrow, page 1 both and page 2
    // just the up arrow.
    ShowBriefingItem(down, nPage < nPages - 1);
    if (nPage >= nPages - 1) moveOff(down, up);
    ShowBriefingItem(m_Screen.FindPath("BoxXBOXRS"), nPages > 1);
    ApplyNavTable();
}

void ScreenCampaignHandler::NextPage()
{
    const Gui::Ref<Gui::FlowItemImpl> info(m_Screen.FindPath("MissionInfo"));
    // Covers a missing text item as well as the last page, index 2 of 3; the page stays and the
    // reject cue answers the press.
    if (!info || info->GetPage() >= info->GetPageCount() - 1) {
        FePlaySoundCue(kFeCue_Reject);
        return;
    }
    info.SetPage(info->GetPage() + 1);
    // Must follow SetPage, as it reads the page back from the item to choose the arrows.
    UpdateArrows();
}

void ScreenCampaignHandler::PreviousPage()
{
    const Gui::Ref<Gui::FlowItemImpl> info(m_Screen.FindPath("MissionInfo"));
    // The mirror of NextPage: page 0 is the end here, so the index cannot go negative.
    if (!info || info->GetPage() <= 0) {
        FePlaySoundCue(kFeCue_Reject);
        return;
    }
    info.SetPage(info->GetPage() - 1);
    UpdateArrows();
}

void ScreenCampaignHandler::UpdatePlayerSlot()
{
    const Gui::Ref<FeTeamButton> slot(m_Screen.FindPath("PlayerSlot"));
    // A mission that lists creature classes fixes the team, and their number replaces the player's
    // count.
    if (m_Mission.GrubClassCount > 0) {
        // The mission brings its own creatures: shown, not the player's to change.
        UserTeamData team = SlotTeamWith(static_cast<uint8_t>(m_Mission.GrubClassCount));
        for (uint32_t i = 0; i < m_Mission.GrubClassCount; ++i) {
            // The entry is a copy, so the new class takes effect only when SetGrub puts it back.
            // The rest of the entry stays the player's.
            UserGrubEntry grub = team.GetGrub(static_cast<uint8_t>(i));
            grub.SetClass(m_Mission.GrubClasses[i]);
            team.SetGrub(static_cast<uint8_t>(i), grub);
        }
        // This team goes to the button alone. Slot 0 is not written here, unlike in the branch
        // below, and keeps the team UpdateMissionDisplay left there.
        if (slot) slot->SetTeam(&team, false, m_Mission.GrubClassCount, false, true, false, false);
        slot.SetEnabled(false);
    } else {
        const UserTeamData team = SlotTeamWith(PlayerGrubs());
        // The same team goes to the match slot and to the button, so what is shown is what the
        // match holds.
        if (UserMatchParameters::GetNumTeams() > 0) UserMatchParameters::SetTeam(0, team);
        if (slot) slot->SetTeam(&team, false, team.GetNumGrubs(), false, true, false, false);
        slot.SetEnabled(true);
    }
    ApplyNavTable();
}

// ---- Events ---------------------------------------------------------------------------------------------

bool ScreenCampaignHandler::EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    // The handler data is read as the base pointer and only then cast down. Going straight to
    // ScreenCampaignHandler would skip any pointer adjustment between the two types.
    auto* pBase = pItem ? reinterpret_cast<FeBaseScreenHandler*>(pItem->GetHandlerData()) : nullptr;
    // An event that comes without a handler still reaches the base, which is given null in its
    // place.
    if (!pBase) return FeBaseScreenHandler::OnGuiEvent(nullptr, pItem, pEvent);
    return static_cast<ScreenCampaignHandler*>(pBase)->OnGuiEvent(pItem, pEvent);
}

bool ScreenCampaignHandler::OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    const int32_t nKind = pEvent->GetKind();
    // The kind number alone does not prove the event's class, so the type is checked before each
    // static_cast in this method.
    if (nKind == kGuiEvent_Activated && pEvent->IsKindOf(Gui::ItemEventImpl::g_TypeId)) {
        const Gui::BaseItemImpl* pSelected = static_cast<const Gui::ItemEventImpl*>(pEvent)->GetItem();
        const uint32_t uId = pSelected ? pSelected->GetId() : 0;
        if (uId == kBriefingArrowUpId) {
            PreviousPage();
            return true;
        }
        if (uId == kBriefingArrowDownId) {
            NextPage();
            return true;
        }
        if (uId == kBriefingStartId) {
            StartMission(FeUserOf(pEvent));
            return true;
        }
    }
    // Brings the team edited in the button into slot 0, where SlotTeamWith picks it up later. The
    // event counts as handled even if it came from some other item.
    if (nKind == kGuiEvent_TeamChanged && pEvent->IsKindOf(Gui::ItemEventImpl::g_TypeId)) {
        const Gui::BaseItemImpl* pSlot = static_cast<const Gui::ItemEventImpl*>(pEvent)->GetItem();
        if (pSlot && pSlot->IsKindOf(FeTeamButton::g_TypeId) && UserMatchParameters::GetNumTeams() > 0)
            UserMatchParameters::SetTeam(0, static_cast<const FeTeamButton*>(pSlot)->GetTeam());
        return true;
    }
    if (nKind == Gui::kEvent_InputPressed && pEvent->IsKindOf(Gui::InputEventImpl::g_TypeId)) {
        const uint32_t uChannel = static_cast<uint32_t>(static_cast<const Gui::InputEventImpl*>(pEvent)->GetChannel());
        const Gui::Ref<Gui::FlowItemImpl> info(m_Screen.FindPath("MissionInfo"));
        // Without any page the scroll channels go on to the base. With exactly one page they are
        // taken here, and the page methods answer with the reject cue.
        const bool bPages = info && info->GetPageCount() >= 1;
        if (bPages && uChannel == static_cast<uint32_t>(FeGetNavigationChannel(kFeChannel_NavigateScrollUp))) {
            PreviousPage();
            return true;
        }
        if (bPages && uChannel == static_cast<uint32_t>(FeGetNavigationChannel(kFeChannel_NavigateScrollDown))) {
            NextPage();
            return true;
        }
    }
    // The narration waits until the screen has finished coming in; the event then goes on to the
    // base as well.
    if (nKind == kGuiEvent_InEnd) PlayNarration();
    return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
}

void ScreenCampaignHandler::StartMission(int32_t nUser)
{
    // A locked or missing mission's Start is disabled; a press that reaches here anyway starts nothing.
    if (!m_bHasMission || !m_Screen.FindPath("Start").AreAllFlags(Gui::kBaseFlag_Active)) return;
    // Held as a copy, so it stays set even if handling the event changes the shared selection.
    const Gui::Ref<Gui::BaseItemImpl> button = BriefingChoice().MissionButton;
    if (button) {
        // The map starts the mission (its kind-3 data event).
        Gui::DataEventImpl start(ScreenCampaignSelectionHandler::kStartMissionEvent, m_Screen.Get(), 0);
        button->HandleEvent(&start);
    }
    // Runs with or without a button: if none was chosen, the screen closes and no mission is
    // started from here.
    FeGoBack(kBackSeconds, static_cast<uint32_t>(nUser));
}

std::string ScreenCampaignHandler::NarrationLine(const char* pszPath)
{
    if (!pszPath) return {};
    const std::string path(pszPath);
    // Both kinds of slash count, so "Briefs/Camp\Line3" gives "Line3". A path without a slash is
    // returned whole, and one that ends in a slash gives an empty line.
    const size_t uCut = path.find_last_of("/\\");
    return uCut == std::string::npos ? path : path.substr(uCut + 1);
}

void ScreenCampaignHandler::PlayNarration() const
{
    SoundMan* pSound = SoundMan::GetInstance();
    // Silence is a normal case: no sound manager, or a mission without narration, simply plays
    // nothing.
    if (!pSound || !m_Mission.Narration || !*m_Mission.Narration) return;
    // The group is fixed, so only the last part of the path is passed on. The string is a
    // temporary, and its pointer is good for this call only.
    pSound->PlayNarration(kBriefingNarrationGroup, NarrationLine(m_Mission.Narration).c_str());
}

// ---- Navigation -----------------------------------------------------------------------------------------

void ScreenCampaignHandler::BuildNavTable()
{
    // Makes a repeated call rebuild the table instead of adding every link twice.
    m_NavTable.Clear();
    for (const BriefingNavRow& row : kBriefingNavRows) {
        const uint32_t uItem = Gui::Hash::Of(row.pszItem);
        m_NavTable.FindOrAdd(uItem);
        // Candidates go in as listed, which keeps their preference, and the null tail of a shorter
        // list is passed over.
        for (const char* psz : row.up)
            if (psz) m_NavTable.AddUp(uItem, Gui::Hash::Of(psz));
        for (const char* psz : row.down)
            if (psz) m_NavTable.AddDown(uItem, Gui::Hash::Of(psz));
        for (const char* psz : row.left)
            if (psz) m_NavTable.AddLeft(uItem, Gui::Hash::Of(psz));
        for (const char* psz : row.right)
            if (psz) m_NavTable.AddRight(uItem, Gui::Hash::Of(psz));
    }
}

void ScreenCampaignHandler::ApplyNavTable()
{
    // Navigation is set up on form items only, and the type is confirmed before the screen is
    // taken as one. Any other screen item is left as it is.
    if (!m_Screen || !m_Screen->IsKindOf(Gui::FormItemImpl::g_TypeId)) return;
    // The table does not change after BuildNavTable; what changes is the state of the items, so
    // call this again after showing, hiding or enabling one.
    FeSetupNavigation(m_NavTable, Gui::Ref<Gui::FormItemImpl>(m_Screen));
}
