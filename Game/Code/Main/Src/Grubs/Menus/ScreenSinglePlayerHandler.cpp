/*
 * Fills a scrolling menu with campaign rows and carries the player on to a campaign, versus or
 * leaderboards screen. Screen events enter through EventFunction and pass in OnGuiEvent through a
 * fixed order: the pending step, the block on a running request, the list control, the buttons,
 * the team input and finally the base. Work that can't finish inside one event is parked in
 * m_Pump, with m_RequestUser remembering whom it is for. Callbacks from the team chooser and the
 * pick list may come late, so they compare their context with c_pTheInstance before they touch the
 * menu.
 */
#include "Grubs/Menus/ScreenSinglePlayerHandler.h"

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeNewsTicker.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Match/SchemeMan.h"
#include "Grubs/Match/SchemeTypes.h"
#include "Grubs/Match/TeamReferences.h"
#include "Grubs/Match/UserMatchParameters.h"
#include "Grubs/Menus/MenuModes.h"
#include "Grubs/Menus/MenuRequests.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/SaveGameHelper.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/QelAssert.h"

#include <cstring>
#include <iterator>

namespace {

constexpr const char* kProfileText = "ButtonProfile.TextDescriptive";
// These ids are hashed at compile time and compared with the ids of activated items in OnGuiEvent,
// so the strings must match the item names exactly.
constexpr uint32_t kLeaderboardsId = Gui::Hash::Of("Leaderboards");
constexpr uint32_t kVersusId = Gui::Hash::Of("Versus");
constexpr uint32_t kProfileId = Gui::Hash::Of("ButtonProfile");

// The game modes the pick list offers, by round type, when the current scheme list has schemes of it.
struct GameMode
{
    uint32_t uRoundType;
    const char* pszText;
};
// The table order is the order of the pick list. The round type is also the value the list hands
// back, and OnGameModeChosen accepts just these two, so a new mode has to be added there as well.
constexpr GameMode kGameModes[] = {{kRoundType_Deathmatch, "Gui.GameMode.DeathMatch"},
                                   {kRoundType_Vuzoz, "Gui.GameMode.Vuzoz"}};

// The campaigns whose selection screens are their own; any other campaign opens "ScreenCampaign".
struct CampaignScreen
{
    const char* pszGroup;
    const char* pszScreen;
};
constexpr CampaignScreen kCampaignScreens[] = {{"GrubOps", "ScreenLocalPlayGrubOps"},
                                               {"BarrageCampaign", "ScreenLocalPlayCampaign"}};
constexpr const char* kPlainCampaignScreen = "ScreenCampaign";

// A user without a gamer counts as having no choice, and the save is not asked in that case. One
// team gives false, two give true.
bool HasSeveralTeams(int32_t nUser)
{
    const QelPlatform::Gamer gamer = UserMan::GuiUserToGamerAndSlot(nUser).GetGamer();
    return gamer && SaveGameHelper::GetNumSiblings(gamer) > 1;
}

}  // namespace

// The list control is built from m_Screen, which belongs to the first base. FeBaseScreenHandler
// therefore has to stay ahead of FeListControl in the class's base list, as bases are constructed
// in that order.
ScreenSinglePlayerHandler::ScreenSinglePlayerHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName)
    : FeBaseScreenHandler(Parent, uName),
      FeListControl(Gui::Ref<Gui::ListItemImpl>(m_Screen), kVisibleRows, Gui::Hash::Of("ArrowUp"),
                    Gui::Hash::Of("ArrowDown"), kVersusId, kLeaderboardsId)
{
    if (c_pTheInstance) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    c_pTheInstance = this;
    if (m_Screen) m_Screen->SetHandler(&EventFunction);
    uint32_t aButtons[std::size(kRowButtons)] = {};
    for (size_t i = 0; i < std::size(kRowButtons); ++i) aButtons[i] = Gui::Hash::Of(kRowButtons[i]);
    BuildButtons(aButtons);
    m_ChangeTeamChannel = InputSystem::FindChannel("ChangeTeam");
}

ScreenSinglePlayerHandler::~ScreenSinglePlayerHandler()
{
    // Clears the pointer only if it is this menu's own, so a menu that has registered itself since
    // then stays registered.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

FeBaseScreenHandler* ScreenSinglePlayerHandler::Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName,
                                                       const FeScreenArgs&)
{
    return new ScreenSinglePlayerHandler(Parent, uName);
}

void ScreenSinglePlayerHandler::Initialise()
{
    BuildNavTable();
    // Stored before any row exists because SelectRow uses the count to tell campaign rows from the
    // team row.
    m_CampaignCount = ResourceGroupMan::GetCampaignCount();
    for (uint32_t i = 0; i < m_CampaignCount; ++i) {
        CampaignInfo campaign;
        // A campaign that can't be read or has no title gets no row, but the others keep their own
        // index. With three campaigns and the middle one untitled, the rows carry 0 and 2, not 0
        // and 1.
        if (XFAILED(ResourceGroupMan::ReadCampaignGroup(i, campaign)) || !campaign.SetTitle || !*campaign.SetTitle)
            continue;
        Gui::Text text;
        text.SetFromId(Gui::Hash::Of(campaign.SetTitle));
        // The row carries this object's address as an integer of exactly this class. OnRowSelected
        // must cast it back to the same class, since with two bases a pointer to one of them can
        // be a different address.
        AddItem(text, &OnRowSelected, reinterpret_cast<uintptr_t>(this), i);
    }
    const int32_t nUser = static_cast<int32_t>(m_GuiUser);
    if (HasSeveralTeams(nUser)) {
        Gui::Text text;
        text.SetFromId(Gui::Hash::Of(kSelectTeamText));
        // The team row's value is one past the last campaign index: with three campaigns (0 to 2)
        // it is 3.
        AddItem(text, &OnRowSelected, reinterpret_cast<uintptr_t>(this), m_CampaignCount);
    }
    Lock();
    SetProfileText(UserMan::GuiUserToGamerAndSlot(nUser));
    ApplyNavTable();
}

void ScreenSinglePlayerHandler::Update()
{
    FeListControl::Update();
    ApplyNavTable();
}

// The handler data is read as the first base's pointer and then cast down, so it has to be stored
// as that type. A null item or an item without handler data goes to the base with no handler.
bool ScreenSinglePlayerHandler::EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    auto* pBase = pItem ? reinterpret_cast<FeBaseScreenHandler*>(pItem->GetHandlerData()) : nullptr;
    if (!pBase) return FeBaseScreenHandler::OnGuiEvent(nullptr, pItem, pEvent);
    return static_cast<ScreenSinglePlayerHandler*>(pBase)->OnGuiEvent(pItem, pEvent);
}

bool ScreenSinglePlayerHandler::OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    const int32_t nKind = pEvent->GetKind();
    // The step runs ahead of the block on pending requests below. WaitForAccess is what releases
    // the request, so if pump events were blocked first, the menu would stay deaf for good.
    if (nKind == Gui::kEvent_Pump && m_Pump) (this->*m_Pump)();
    if (nKind == kGuiEvent_ScreenActivated)
        if (FeNewsTicker* pTicker = FeNewsTicker::GetInstance()) pTicker->Hide();
    // While the access request is out nothing reacts; the item's kill still reaches the base, which
    // deletes the handler with it.
    if (IsRequestPending() && nKind != Gui::kEvent_Kill && nKind != Gui::kEvent_KillFinal) return true;
    m_EventUser = FeUserOf(pEvent);
    // m_EventUser has to be set by now, since a row's callback ends in SelectRow, which reads it.
    // An event the list control uses goes no further.
    if (HandleEvent(pEvent)) return true;
    if (nKind == kGuiEvent_Activated && pEvent->IsKindOf(Gui::ItemEventImpl::g_TypeId)) {
        const Gui::BaseItemImpl* pSelected = static_cast<const Gui::ItemEventImpl*>(pEvent)->GetItem();
        const uint32_t uId = pSelected ? pSelected->GetId() : 0;
        if (uId == kLeaderboardsId) {
            // The answer arrives on a later pump event, so the user and the target screen are kept
            // in members for WaitForAccess.
            m_RequestUser = m_EventUser;
            m_PendingRequest = MenuRequests::SendForGamer(kAccessRequest, m_RequestUser);
            m_TargetScreen = kLeaderboardsScreen;
            Install(&ScreenSinglePlayerHandler::WaitForAccess);
            return true;
        }
        if (uId == kVersusId) {
            ShowGameModes(m_EventUser);
            return true;
        }
    }
    if (nKind == Gui::kEvent_InputPressReleased && pEvent->IsKindOf(Gui::InputEventImpl::g_TypeId) &&
        static_cast<uint32_t>(static_cast<const Gui::InputEventImpl*>(pEvent)->GetChannel()) == m_ChangeTeamChannel) {
        // With one team there is nothing to pick; the input is used up either way.
        if (HasSeveralTeams(m_EventUser)) ChooseTeam(m_EventUser);
        return true;
    }
    return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
}

// ---- Rows and teams ------------------------------------------------------------------------

void ScreenSinglePlayerHandler::OnRowSelected(uintptr_t pHandler, uintptr_t uRow)
{
    if (auto* pMenu = reinterpret_cast<ScreenSinglePlayerHandler*>(pHandler)) pMenu->SelectRow(static_cast<uint32_t>(uRow));
}

void ScreenSinglePlayerHandler::SelectRow(uint32_t uRow)
{
    // Values at or above the campaign count mean the team row; below it, the value is the index to
    // read the campaign by.
    if (uRow >= m_CampaignCount) {
        ChooseTeam(m_EventUser);
        return;
    }
    CampaignInfo campaign;
    // The campaign is read afresh instead of being kept from Initialise. If the read fails, the
    // selection has no effect and the menu stays.
    if (XFAILED(ResourceGroupMan::ReadCampaignGroup(uRow, campaign))) return;
    // The plain screen is the default and a matching table entry replaces it: group "GrubOps"
    // opens "ScreenLocalPlayGrubOps", while an unlisted or null group name keeps "ScreenCampaign".
    const char* pszScreen = kPlainCampaignScreen;
    for (const CampaignScreen& entry : kCampaignScreens)
        if (campaign.GroupName && std::strcmp(campaign.GroupName, entry.pszGroup) == 0) pszScreen = entry.pszScreen;
    FeGoToScreen(Gui::Hash::Of(pszScreen), kChangeSeconds, static_cast<uint32_t>(m_EventUser));
}

void ScreenSinglePlayerHandler::ChooseTeam(int32_t nUser)
{
    ChooseSibling(static_cast<uint32_t>(nUser), &OnTeamChosen, this);
}

// The choice may end after the menu went: only the menu that asked, still standing, shows it.
void ScreenSinglePlayerHandler::OnTeamChosen(const Sibling& chosen, void* pContext)
{
    // The context is compared as an address and not read through, because the menu it names may be
    // gone by now.
    if (pContext && pContext == c_pTheInstance) c_pTheInstance->SetProfileText(chosen);
}

void ScreenSinglePlayerHandler::SetProfileText(const Sibling& sibling)
{
    // Without a gamer or a valid index there is no team name to read, and the button keeps its
    // present text.
    if (!sibling.GetGamer() || sibling.GetIndex() == -1) return;
    // The player's own name for the team, shown as text.
    Gui::Ref<Gui::TextItemImpl>(m_Screen.FindPath(kProfileText)).SetTextString(SaveGameHelper::ReadTeamName(sibling).CStr());
}

// ---- Versus ---------------------------------------------------------------------------------

void ScreenSinglePlayerHandler::ShowGameModes(int32_t nUser)
{
    // A set pointer means a list is still open. A second request is turned down, so the first
    // list's answer still finds its own user in m_RequestUser.
    if (m_pPicklist) {
        QelAssertFailed(__FILE__, __LINE__, "m_pPicklist == 0");
        return;
    }
    // Later events overwrite m_EventUser while the list is open, so the user who asked is kept
    // separately for the answer and the screen change.
    m_RequestUser = nUser;
    m_pPicklist = new FePickList(Gui::Hash::Of(kPickListScreen), kPickListRows, static_cast<uint32_t>(nUser));
    if (!m_pPicklist->GetImpl()) {
        // Without the list's screen there is nothing to choose from: the menu stays as it is.
        QelAssertFailed(__FILE__, __LINE__, "m_Impl");
        m_pPicklist = nullptr;
        return;
    }
    for (const GameMode& mode : kGameModes) {
        // A mode without schemes is left out of the list.
        if (SchemeMan::GetNumSchemes(mode.uRoundType) == 0) continue;
        Gui::Text label;
        label.SetFromId(Gui::Hash::Of(mode.pszText));
        m_pPicklist->AddItem(label, Gui::Text(), static_cast<int32_t>(mode.uRoundType), 0);
    }
    m_pPicklist->AddObserver(&OnGameModeChosen, this);
    m_pPicklist->Show();
}

void ScreenSinglePlayerHandler::OnGameModeChosen(int32_t nValue, int32_t, int32_t nResult, void* pContext)
{
    auto* pMenu = static_cast<ScreenSinglePlayerHandler*>(pContext);
    if (!pMenu || pMenu != c_pTheInstance) return;
    // The list holds itself while it answers.
    pMenu->m_pPicklist = nullptr;
    // Any other result ends here, with the match parameters untouched.
    if (nResult != FePickList::kButtonLeft) return;
    if (nValue != kRoundType_Deathmatch && nValue != kRoundType_Vuzoz) {
        QelAssertFailed(__FILE__, __LINE__, "(Id == 0) || (Id == 1)");
        return;
    }
    // The versus set-up reads the mode as the match's game type.
    const uint32_t uMode = static_cast<uint32_t>(nValue);
    UserMatchParameters::SetGameType(uMode);
    const QelPlatform::Gamer gamer = UserMan::GuiUserToGamerAndSlot(pMenu->m_RequestUser).GetGamer();
    // Without a gamer the current scheme stays: the versus set-up then starts from its own.
    if (gamer) {
        // The player's last scheme for this mode replaces the current one only if it is valid.
        if (const Scheme last = SaveGameHelper::ReadLastScheme(uMode, gamer); last.IsValid())
            UserMatchParameters::SetScheme(last);
    }
    // There is a single slot for a waiting step, and Install overwrites it without asking, so the
    // check has to be made here.
    if (pMenu->m_Pump) {
        QelAssertFailed(__FILE__, __LINE__, "m_Pump == 0");
        return;
    }
    pMenu->Install(&ScreenSinglePlayerHandler::WaitForPickListClosed);
}

// ---- Steps ------------------------------------------------------------------------------------

void ScreenSinglePlayerHandler::Install(Step pfnStep)
{
    // The step runs on the screen's next pump event. A step that has to go on waiting must queue
    // another pump itself, as both waiting steps do, and clear m_Pump once it is done.
    m_Pump = pfnStep;
    m_Screen.QueuePump();
}

void ScreenSinglePlayerHandler::WaitForPickListClosed()
{
    // While the pick list is still the top screen, the step asks for another pump and tries again.
    if (FeGetTopScreenId() == Gui::Hash::Of(kPickListScreen)) {
        m_Screen.QueuePump();
        return;
    }
    // Cleared before the screen change, so a further pump event doesn't request the same change
    // again.
    m_Pump = nullptr;
    m_pPicklist = nullptr;
    FeGoToScreen(Gui::Hash::Of(kVersusScreen), kChangeSeconds, static_cast<uint32_t>(m_RequestUser));
}

void ScreenSinglePlayerHandler::WaitForAccess()
{
    const QelResult Result = MenuRequests::StateOf(m_PendingRequest);
    if (Result == kResult_Pending || Result == kResult_Running) {
        m_Screen.QueuePump();
        return;
    }
    // Releasing the request ends IsRequestPending, and with it the blocking of events, whether
    // access was granted or not.
    m_PendingRequest.Release();
    m_Pump = nullptr;
    // A refusal leaves the player on the menu, without a message.
    if (Result != kResult_Success || m_TargetScreen.IsEmpty()) return;
    g_LeaderboardCategory = 0;
    FeGoToScreen(Gui::Hash::Of(m_TargetScreen.CStr()), kChangeSeconds, static_cast<uint32_t>(m_RequestUser));
    m_TargetScreen = "";
}

// ---- Navigation -------------------------------------------------------------------------------

void ScreenSinglePlayerHandler::BuildNavTable()
{
    // Each item gets several targets per direction, in order of preference, so a hidden neighbour
    // can be passed over. "Button1", at index 3, gets "Button0", "ArrowUp", "Versus" upwards and
    // "Button2", "ArrowDown", "Leaderboards" downwards. "Button3" isn't in the column and gets no
    // links.
    m_NavTable.Clear();
    const uint32_t uCount = static_cast<uint32_t>(std::size(kColumn));
    for (uint32_t i = 0; i < uCount; ++i) {
        const uint32_t uItem = Gui::Hash::Of(kColumn[i]);
        // Up: the items above, nearest first; from the top, the bottom. Down likewise, wrapping to the top.
        for (uint32_t k = i; k-- > 0;) m_NavTable.AddUp(uItem, Gui::Hash::Of(kColumn[k]));
        // The top item has nothing above it, so the loop before added no link and the wrap to
        // "Leaderboards" is its one upward target.
        if (i == 0) m_NavTable.AddUp(uItem, Gui::Hash::Of(kColumn[uCount - 1]));
        for (uint32_t k = i + 1; k < uCount; ++k) m_NavTable.AddDown(uItem, Gui::Hash::Of(kColumn[k]));
        if (i == uCount - 1) m_NavTable.AddDown(uItem, Gui::Hash::Of(kColumn[0]));
        m_NavTable.AddLeft(uItem, kProfileId);
        // The profile button collects the whole column as its targets to the right, in column
        // order, with "Versus" first.
        m_NavTable.AddRight(kProfileId, uItem);
    }
}

void ScreenSinglePlayerHandler::ApplyNavTable()
{
    // The links can be set only on a form item, so a missing screen or one of another type is left
    // alone.
    if (!m_Screen || !m_Screen->IsKindOf(Gui::FormItemImpl::g_TypeId)) return;
    FeSetupNavigation(m_NavTable, Gui::Ref<Gui::FormItemImpl>(m_Screen));
}
