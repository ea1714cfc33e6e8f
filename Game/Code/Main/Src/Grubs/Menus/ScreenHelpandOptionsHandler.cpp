/*
 * Runs the help and options menu: Initialise closes the buttons the user may not reach, and
 * OnGuiEvent handles the achievements and settings buttons itself, leaving the others to the base.
 * Settings take several stages: OpenSettingsList shows a pick list, its observer OnSettingsChosen
 * notes the target screen and sets m_PollStep, and WaitForPickList polls on pumps until the list
 * is off the top before changing screen. The observer holds the menu as a plain pointer, which is
 * checked against c_pTheInstance, so the code expects one menu at a time.
 */
#include "Grubs/Menus/ScreenHelpandOptionsHandler.h"

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeNewsTicker.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiText.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Match/UserMatchParameters.h"
#include "Grubs/Online/Platform.h"
#include "Grubs/Users/UserMan.h"

#include "QelPlatform/Portal.h"

#include "XBase/QelAssert.h"

namespace {

// These ids are hashed at compile time and compared directly with GetId() of the pressed item.
constexpr uint32_t kControlsButtonId = Gui::Hash::Of("ControlsButton");
constexpr uint32_t kSettingsButtonId = Gui::Hash::Of("SettingsButton");
constexpr uint32_t kPlayerStatsButtonId = Gui::Hash::Of("PlayerStatsButton");
constexpr uint32_t kAchievementsButtonId = Gui::Hash::Of("AchievementsButton");
constexpr uint32_t kExtrasButtonId = Gui::Hash::Of("ExtrasButton");
constexpr uint32_t kHowToPlayButtonId = Gui::Hash::Of("HowToPlayButton");

// The menu still standing that the list answers for; null when it has gone meanwhile.
ScreenHelpandOptionsHandler* HelpMenuOf(void* pContext)
{
    // The pointer is only compared, not followed, so a menu that has been deleted meanwhile is
    // recognised without touching its memory.
    auto* pMenu = static_cast<ScreenHelpandOptionsHandler*>(pContext);
    return pMenu && pMenu == ScreenHelpandOptionsHandler::c_pTheInstance ? pMenu : nullptr;
}

}  // namespace

// Rows are added to the list in this order, but a choice is recognised by its two values, not its
// position: 0 and 0 lead to "ScreenVideoSettings" although that is the second row. The pair must
// therefore stay unique in the table.
const ScreenHelpandOptionsHandler::SettingsEntry ScreenHelpandOptionsHandler::kSettingsEntries[3] = {
    {"Gui.EditScheme.GameOptions", 2, 0, "ScreenGameSettings"},
    {"Gui.HelpAndOptions.VideoSettings", 0, 0, "ScreenVideoSettings"},
    {"Gui.HelpAndOptions.AudioSettings", 1, 0, "ScreenAudioSettings"},
};

ScreenHelpandOptionsHandler::ScreenHelpandOptionsHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName)
    : FeBaseScreenHandler(Parent, uName)
{
    if (c_pTheInstance) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    c_pTheInstance = this;
    if (m_Screen) m_Screen->SetHandler(&EventFunction);
}

ScreenHelpandOptionsHandler::~ScreenHelpandOptionsHandler()
{
    // If a newer menu has registered itself by now, its pointer must survive the end of this one.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

FeBaseScreenHandler* ScreenHelpandOptionsHandler::Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName,
                                                         const FeScreenArgs&)
{
    return new ScreenHelpandOptionsHandler(Parent, uName);
}

void ScreenHelpandOptionsHandler::Disable(uint32_t uButton)
{
    if (Gui::BaseItemImpl* pButton = m_Screen ? m_Screen->FindById(uButton) : nullptr) pButton->SetFlags(0, Gui::kBaseFlag_Active);
}

void ScreenHelpandOptionsHandler::Initialise()
{
    m_Gamer = UserMan::GuiUserToGamer(static_cast<int32_t>(m_GuiUser));
    const Gui::Ref<Gui::FormItemImpl> form(m_Screen && m_Screen->IsKindOf(Gui::FormItemImpl::g_TypeId) ? m_Screen
                                                                                                       : Gui::Ref<Gui::GridItemImpl>());
    if (!m_Gamer) {
        for (uint32_t uButton : {kControlsButtonId, kSettingsButtonId, kPlayerStatsButtonId, kAchievementsButtonId})
            Disable(uButton);
        // The pad runs round the two that are left.
        form.LinkUpDown(kHowToPlayButtonId, kExtrasButtonId);
    }
    if (MatchSpec::IsLive() && MatchSpec::GetIsNetworkGame()) {
        Disable(kControlsButtonId);
        // Joins how to play straight to the settings, so the pad passes over the disabled controls
        // button.
        form.LinkUpDown(kHowToPlayButtonId, kSettingsButtonId);
    }
}

// ---- Events -------------------------------------------------------------------------------------

bool ScreenHelpandOptionsHandler::EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    return FeBaseScreenHandler::EventFunctionOf<ScreenHelpandOptionsHandler>(pItem, pEvent);
}

bool ScreenHelpandOptionsHandler::OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    const int32_t nKind = pEvent->GetKind();
    if (nKind == Gui::kEvent_Pump) {
        // Pumps end here whether or not a step is set; they do not reach the base.
        if (m_PollStep) (this->*m_PollStep)();
        return true;
    }
    // The item's own kill events still reach the base, which deletes the handler with its item.
    if (m_PollStep && nKind != Gui::kEvent_Kill && nKind != Gui::kEvent_KillFinal) return true;
    // The ticker is hidden on the way through: the event is not consumed and still reaches the
    // base.
    if (nKind == kGuiEvent_ScreenActivated)
        if (FeNewsTicker* pTicker = FeNewsTicker::GetInstance()) pTicker->Hide();
    if (nKind == kGuiEvent_Activated && pEvent->IsKindOf(Gui::ItemEventImpl::g_TypeId)) {
        const Gui::BaseItemImpl* pSelected = static_cast<const Gui::ItemEventImpl*>(pEvent)->GetItem();
        // An event without an item gives 0 and is left to the base, like a press on a button not
        // handled here.
        const uint32_t uId = pSelected ? pSelected->GetId() : 0;
        if (uId == kAchievementsButtonId) {
            ShowAchievements(FeUserOf(pEvent));
            return true;
        }
        if (uId == kSettingsButtonId) {
            OpenSettingsList();
            return true;
        }
    }
    return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
}

// ---- Achievements ---------------------------------------------------------------------------------

void ScreenHelpandOptionsHandler::ShowAchievements(int32_t nGuiUser)
{
    const Sibling sibling = UserMan::GuiUserToGamerAndSlot(nGuiUser);
    QelPlatform::Gamer gamer = sibling.GetGamer();
    // Either a missing gamer or a slot index of -1 sends the search on to the match set-up; if
    // that finds no guest, the gamer from above is used as it is.
    if (!gamer || sibling.GetIndex() == -1) {
        // A guest plays in a slot of the match set-up, which records its gamer.
        const int32_t nSlot = UserMan::GuiUserToTeam(nGuiUser);
        // The range is tested before the number is narrowed to eight bits, where 256 would turn
        // into slot 0.
        if (nSlot >= 0 && nSlot < 256 && UserMatchParameters::IsSlotGuest(static_cast<uint8_t>(nSlot)))
            gamer = UserMatchParameters::GetSlotGamer(static_cast<uint8_t>(nSlot));
    }
    QelPlatform::DataPage page = Platform::GetMatron().CreatePage("AchievementsReq");
    page.CheckedSet("GamerCode", gamer.GetGamerCode());
    // The platform opens its view; the request is let go at once.
    QelPlatform::Gopher::Request(Platform::GetPortal(), page);
}

// ---- Settings ---------------------------------------------------------------------------------------

void ScreenHelpandOptionsHandler::OpenSettingsList()
{
    // The pointer is set for as long as a list is open and is cleared in OnSettingsChosen, so it
    // also serves as the guard against a second list.
    if (m_Picklist) {
        QelAssertFailed(__FILE__, __LINE__, "m_Picklist == 0");
        return;
    }
    // A user index of 8 or more falls back to 0, so 9 opens the list for user 0.
    m_Picklist = new FePickList(Gui::Hash::Of(kPickListScreen), kPickListRows, m_GuiUser < 8 ? m_GuiUser : 0);
    if (!m_Picklist->GetImpl()) {
        // Without the list's screen there is nothing to choose from: the menu stays as it is.
        QelAssertFailed(__FILE__, __LINE__, "m_Impl");
        // Dropped again, or the next press would be stopped by the check for an open list above.
        m_Picklist = nullptr;
        return;
    }
    for (const SettingsEntry& entry : kSettingsEntries) {
        Gui::Text label;
        label.FromString(entry.pszText);
        m_Picklist->AddItem(label, Gui::Text(), entry.nValue1, entry.nValue2);
    }
    // The observer is in place before the list is shown, so no choice can come ahead of it.
    m_Picklist->AddObserver(&OnSettingsChosen, this);
    m_Picklist->Show();
}

void ScreenHelpandOptionsHandler::OnSettingsChosen(int32_t nValue1, int32_t nValue2, int32_t nResult, void* pContext)
{
    ScreenHelpandOptionsHandler* pMenu = HelpMenuOf(pContext);
    if (!pMenu) return;
    // The list disposes of itself.
    pMenu->m_Picklist = nullptr;
    // Any other result closes the list without a screen change: no step is set, and the menu takes
    // events again at once.
    if (nResult != FePickList::kButtonLeft) return;
    for (const SettingsEntry& entry : kSettingsEntries)
        if (entry.nValue1 == nValue1 && entry.nValue2 == nValue2) pMenu->m_TargetScreen = Gui::Hash::Of(entry.pszScreen);
    // The screen is not changed from inside the list's own callback, as the list may still be on
    // top of the stack; the step waits for it to go.
    pMenu->m_PollStep = &ScreenHelpandOptionsHandler::WaitForPickList;
    pMenu->m_Screen.QueuePump();
}

void ScreenHelpandOptionsHandler::WaitForPickList()
{
    // Each pump that still finds the list on top queues the next one, otherwise the waiting would
    // stop and the menu would go on swallowing events.
    if (FeGetTopScreenId() == Gui::Hash::Of(kPickListScreen)) {
        m_Screen.QueuePump();
        return;
    }
    // Cleared before the change of screen, so the menu handles events normally from here on.
    m_PollStep = nullptr;
    if (m_TargetScreen != 0) FeGoToScreen(m_TargetScreen, kChangeSeconds, m_GuiUser);
}
