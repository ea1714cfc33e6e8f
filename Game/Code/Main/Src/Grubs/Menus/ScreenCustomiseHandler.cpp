/*
 * Drives the customisation hub, where two of the buttons open pick lists instead of going straight
 * to a screen. A list answers through a static observer, which checks that the hub still stands,
 * drops the list and may install a step. The screen's pump runs that step and repeats it until the
 * list's screen is no longer on top; only then does the next list, screen or landscape editor
 * open. The scheme route passes through this twice, first for the game mode and then for the
 * scheme, with m_GameMode carrying the first choice to the second list. m_pPickList and m_Step
 * each hold one thing at a time.
 */
#include "Grubs/Menus/ScreenCustomiseHandler.h"

#include "Grubs/Editor/ILandscapeEditor.h"
#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeNewsTicker.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiText.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Match/SchemeMan.h"
#include "Grubs/Match/SchemeTypes.h"
#include "Grubs/Match/TeamReferences.h"
#include "Grubs/Menus/ScreenSchemeHandler.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/SaveGameHelper.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/QelAssert.h"

#include <iterator>

namespace {

constexpr uint32_t kEditSchemeId = Gui::Hash::Of("EditSchemeButton");
constexpr uint32_t kLandscapeId = Gui::Hash::Of("LandscapeEditorButton");
constexpr uint32_t kBackButtonId = Gui::Hash::Of("Back");
constexpr const char* kTeamNameText = "TextTeamName";
// The hub's column from top to bottom; the pad runs round it.
constexpr uint32_t kColumn[] = {Gui::Hash::Of("TeamProfilesButton"), Gui::Hash::Of("GrubNamesButton"),
                                Gui::Hash::Of("TeamUniformButton"), kLandscapeId, kEditSchemeId, kBackButtonId};

// One row of the game mode list. nMode comes back as the picked value, is kept in m_GameMode and
// then selects the mode in the SchemeMan calls, so it has to be a value that OnGameModeChosen
// accepts.
struct GameModeEntry
{
    int32_t nMode;
    const char* pszText;
};
constexpr GameModeEntry kHubGameModes[] = {{kRoundType_Deathmatch, "Gui.GameMode.DeathMatch"},
                                        {kRoundType_Vuzoz, "Gui.GameMode.Vuzoz"}};

// A key: the pick lists and the dialog look their texts up.
Gui::Text HubText(const char* pszKey)
{
    Gui::Text text;
    text.FromString(pszKey);
    return text;
}

// Looked up anew at each use and not kept by the hub, so callers must handle null each time.
QelPtr<ILandscapeEditor> FindLandscapeEditor()
{
    return FindGameService<ILandscapeEditor>(CLSID_LandscapeEditor, IID_ILandscapeEditor);
}

// The hub the list answers for, still standing; null when it has gone meanwhile.
ScreenCustomiseHandler* HubOf(void* pContext)
{
    auto* pHub = static_cast<ScreenCustomiseHandler*>(pContext);
    // The context may point to a hub already destroyed, so it is only compared with the live
    // instance and not dereferenced before it matches.
    return pHub && pHub == ScreenCustomiseHandler::c_pTheInstance ? pHub : nullptr;
}

}  // namespace

ScreenCustomiseHandler::ScreenCustomiseHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName)
    : FeBaseScreenHandler(Parent, uName)
{
    // A second hub is reported but still takes over the pointer. From then on HubOf turns away
    // list answers meant for the older one.
    if (c_pTheInstance) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    c_pTheInstance = this;
    if (m_Screen) m_Screen->SetHandler(&EventFunction);
    m_ChangeTeamChannel = InputSystem::FindChannel("ChangeTeam");
    for (size_t i = 0; i < std::size(kColumn); ++i) {
        const size_t uCount = std::size(kColumn);
        // Adds the other five buttons for each button, nearest first, and stops before k reaches
        // uCount so that no button leads to itself. For the top button (i = 0), k = 1 gives up (0
        // + 6 - 1) % 6 = 5, the Back button, and down 1, the button below. Adding uCount first
        // keeps the unsigned subtraction from wrapping below zero.
        for (size_t k = 1; k < uCount; ++k) {
            m_NavTable.AddUp(kColumn[i], kColumn[(i + uCount - k) % uCount]);
            m_NavTable.AddDown(kColumn[i], kColumn[(i + k) % uCount]);
        }
    }
}

ScreenCustomiseHandler::~ScreenCustomiseHandler()
{
    // An older hub that dies after a newer one has registered must not clear the newer one's
    // pointer.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

FeBaseScreenHandler* ScreenCustomiseHandler::Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName,
                                                    const FeScreenArgs&)
{
    return new ScreenCustomiseHandler(Parent, uName);
}

bool ScreenCustomiseHandler::HasLandscapeEditor()
{
    return static_cast<bool>(FindLandscapeEditor());
}

bool ScreenCustomiseHandler::HasWorkshop()
{
    return FeScreenFactory::HasHandler(Gui::Hash::Of(kWorkshopScreen));
}

void ScreenCustomiseHandler::Initialise()
{
    // One bit per GUI user, so user 2 gives the mask 4. An index of 8 or more leaves the screen's
    // mask as it was.
    if (m_GuiUser < 8) m_Screen.SetUserMask(1u << m_GuiUser);
    const bool bLandscapes = HasLandscapeEditor() || HasWorkshop();
    // The button serves both the editor and the workshop, so either one is enough to keep it
    // active. SetFlags takes the flags to set first and those to clear second.
    if (Gui::BaseItemImpl* button = m_Screen ? m_Screen->FindById(kLandscapeId) : nullptr) {
        if (bLandscapes) button->SetFlags(Gui::kBaseFlag_Active, 0);
        else button->SetFlags(0, Gui::kBaseFlag_Active);
    }
    ApplyNavigation();
    ShowTeamName(UserMan::GuiUserToGamerAndSlot(static_cast<int32_t>(m_GuiUser)));
}

void ScreenCustomiseHandler::ApplyNavigation()
{
    // The navigation needs a form, so a screen of any other kind keeps what it has.
    if (!m_Screen || !m_Screen->IsKindOf(Gui::FormItemImpl::g_TypeId)) return;
    FeSetupNavigation(m_NavTable, Gui::Ref<Gui::FormItemImpl>(m_Screen));
}

void ScreenCustomiseHandler::ShowTeamName(const Sibling& sibling)
{
    // Without a gamer or a team slot (index -1) the text already on the screen stays.
    if (!sibling.GetGamer() || sibling.GetIndex() == -1) return;
    XString name = SaveGameHelper::ReadTeamName(sibling);
    // A slot whose saved team name is empty shows the gamer's name instead.
    if (name.IsEmpty()) name = sibling.GetGamer().GetName();
    // The player's own name, shown as text.
    Gui::Ref<Gui::TextItemImpl>(m_Screen.FindPath(kTeamNameText)).SetTextString(name.CStr());
}

void ScreenCustomiseHandler::OnTeamChosen(const Sibling& chosen, void* pContext)
{
    // An index of -1 means no team was picked and leaves the shown name alone. This callback only
    // refreshes the text.
    if (ScreenCustomiseHandler* pHub = HubOf(pContext); pHub && chosen.GetIndex() != -1) pHub->ShowTeamName(chosen);
}

// ---- Events -------------------------------------------------------------------------------------

bool ScreenCustomiseHandler::EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    // The handler data is read as a base pointer and then cast down, so that the compiler can
    // adjust the address if the two differ. An item without a handler still gets the base
    // behaviour.
    auto* pBase = pItem ? reinterpret_cast<FeBaseScreenHandler*>(pItem->GetHandlerData()) : nullptr;
    if (!pBase) return FeBaseScreenHandler::OnGuiEvent(nullptr, pItem, pEvent);
    return static_cast<ScreenCustomiseHandler*>(pBase)->OnGuiEvent(pItem, pEvent);
}

bool ScreenCustomiseHandler::OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    const int32_t nKind = pEvent->GetKind();
    // Pumps are handled before the editor check below, so an installed step still runs while the
    // editor is active. A step may clear or replace m_Step during the call. The pump is used up
    // even when no step waits.
    if (nKind == Gui::kEvent_Pump) {
        if (m_Step) (this->*m_Step)();
        return true;
    }
    if (nKind == kGuiEvent_ScreenActivated)
        if (FeNewsTicker* pTicker = FeNewsTicker::GetInstance()) pTicker->Hide();
    // While the landscape editor is active the hub must not react underneath it: activations are
    // swallowed, and the team change further down is not reached. Everything else goes to the base
    // handler.
    if (const QelPtr<ILandscapeEditor> pEditor = FindLandscapeEditor(); pEditor && pEditor->IsActive()) {
        if (nKind == kGuiEvent_Activated) return true;
        return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
    }
    // Only the two buttons that open lists are taken here; the other items fall through to the
    // base handler.
    if (nKind == kGuiEvent_Activated && pEvent->IsKindOf(Gui::ItemEventImpl::g_TypeId)) {
        const Gui::BaseItemImpl* pSelected = static_cast<const Gui::ItemEventImpl*>(pEvent)->GetItem();
        const uint32_t uId = pSelected ? pSelected->GetId() : 0;
        if (uId == kEditSchemeId) {
            OpenGameModeList();
            return true;
        }
        if (uId == kLandscapeId) {
            OpenLandscapeList();
            return true;
        }
    }
    if (nKind == Gui::kEvent_InputPressReleased && pEvent->IsKindOf(Gui::InputEventImpl::g_TypeId) &&
        static_cast<uint32_t>(static_cast<const Gui::InputEventImpl*>(pEvent)->GetChannel()) == m_ChangeTeamChannel) {
        // With one team there is nothing to pick; the input is used up either way.
        const QelPlatform::Gamer gamer = UserMan::GuiUserToGamer(static_cast<int32_t>(m_GuiUser));
        if (gamer && SaveGameHelper::GetNumSiblings(gamer) > 1) ChooseSibling(m_GuiUser, &OnTeamChosen, this);
        return true;
    }
    // Read again at every change onto the hub, because the team's name may have changed while
    // another screen was shown.
    if (nKind == kGuiEvent_InStart) ShowTeamName(UserMan::GuiUserToGamerAndSlot(static_cast<int32_t>(m_GuiUser)));
    return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
}

// ---- Pick lists and steps --------------------------------------------------------------------------

bool ScreenCustomiseHandler::NewPickList()
{
    // One list at a time: the observers clear m_pPickList when a list answers, and until then a
    // new one is refused. Callers must stop on false.
    if (m_pPickList) {
        QelAssertFailed(__FILE__, __LINE__, "m_pPickList == 0");
        return false;
    }
    m_pPickList = new FePickList(Gui::Hash::Of(kPickListScreen), kPickListRows, m_GuiUser < 8 ? m_GuiUser : 0);
    if (m_pPickList->GetImpl()) return true;
    // Without the list's screen there is nothing to choose from: the hub stays as it is.
    QelAssertFailed(__FILE__, __LINE__, "m_Impl");
    // Dropped at once, as a list left here would make the check above refuse every later attempt.
    m_pPickList = nullptr;
    return false;
}

void ScreenCustomiseHandler::Install(Step pfnStep)
{
    // A new step replaces one still waiting. The pump has to be requested because steps run from
    // nowhere else.
    m_Step = pfnStep;
    m_Screen.QueuePump();
}

bool ScreenCustomiseHandler::PickListGone()
{
    // Called first by every step. While the list's screen is on top it asks for another pump and
    // returns false, so the step must return and will be tried again.
    if (FeGetTopScreenId() == Gui::Hash::Of(kPickListScreen)) {
        m_Screen.QueuePump();
        return false;
    }
    // Cleared before the step does its own work, so that work runs once and a further step it
    // installs is not wiped.
    m_Step = nullptr;
    return true;
}

// ---- Landscapes ------------------------------------------------------------------------------------

void ScreenCustomiseHandler::OpenLandscapeList()
{
    const bool bEditor = HasLandscapeEditor();
    const bool bWorkshop = HasWorkshop();
    // NewPickList comes last in the test because it creates the list; with neither choice
    // available no list must be left behind.
    if ((!bEditor && !bWorkshop) || !NewPickList()) return;
    if (bEditor) m_pPickList->AddItem(HubText("Gui.Customisation.LandscapeEditor"), Gui::Text(), kLandscape_Editor, 0);
    if (bWorkshop) m_pPickList->AddItem(HubText("Gui.Customisation.LandscapeWorkshop"), Gui::Text(), kLandscape_Workshop, 0);
    m_pPickList->AddObserver(&OnLandscapeChosen, this);
    m_pPickList->Show();
}

void ScreenCustomiseHandler::OnLandscapeChosen(int32_t nValue, int32_t nExtra, int32_t nResult, void* pContext)
{
    ScreenCustomiseHandler* pHub = HubOf(pContext);
    if (!pHub) return;
    // Released whatever the result, otherwise NewPickList would refuse the next list.
    pHub->m_pPickList = nullptr;
    if (nResult != FePickList::kButtonLeft || nExtra != 0) return;
    if (nValue == kLandscape_Editor) pHub->Install(&ScreenCustomiseHandler::StartLandscapeEditor);
    else if (nValue == kLandscape_Workshop) pHub->Install(&ScreenCustomiseHandler::GoToWorkshop);
}

void ScreenCustomiseHandler::StartLandscapeEditor()
{
    if (!PickListGone()) return;
    const QelPtr<ILandscapeEditor> pEditor = FindLandscapeEditor();
    if (!pEditor) {
        QelAssertFailed(__FILE__, __LINE__, "LandscapeEditor::GetInstance()");
        return;
    }
    // An editor that is already active is left running and not started a second time.
    if (!pEditor->IsActive()) pEditor->StartTestPlay(m_GuiUser);
}

void ScreenCustomiseHandler::GoToWorkshop()
{
    if (!PickListGone()) return;
    FeGoToScreen(Gui::Hash::Of(kWorkshopScreen), kChangeSeconds, m_GuiUser);
}

// ---- Schemes ---------------------------------------------------------------------------------------

void ScreenCustomiseHandler::OpenGameModeList()
{
    if (!NewPickList()) return;
    for (const GameModeEntry& mode : kHubGameModes) m_pPickList->AddItem(HubText(mode.pszText), Gui::Text(), mode.nMode, 0);
    m_pPickList->AddObserver(&OnGameModeChosen, this);
    m_pPickList->Show();
}

void ScreenCustomiseHandler::OnGameModeChosen(int32_t nValue, int32_t, int32_t nResult, void* pContext)
{
    ScreenCustomiseHandler* pHub = HubOf(pContext);
    if (!pHub) return;
    pHub->m_pPickList = nullptr;
    if (nResult != FePickList::kButtonLeft) return;
    // The value goes on to index the schemes by mode, so anything but the two modes offered is
    // reported and the route ends here.
    if (nValue != kRoundType_Deathmatch && nValue != kRoundType_Vuzoz) {
        QelAssertFailed(__FILE__, __LINE__, "(Id == 0) || (Id == 1)");
        return;
    }
    // Set before the step is installed, since OpenSchemeList reads it when the step runs at a
    // later pump.
    pHub->m_GameMode = nValue;
    pHub->Install(&ScreenCustomiseHandler::OpenSchemeListWhenClear);
}

void ScreenCustomiseHandler::OpenSchemeListWhenClear()
{
    if (PickListGone()) OpenSchemeList();
}

void ScreenCustomiseHandler::OpenSchemeList()
{
    m_pPickList = nullptr;
    if (!NewPickList()) return;
    const uint32_t uPeep = UserMan::GuiUserToPeepIndex(static_cast<int32_t>(m_GuiUser));
    // With the player's quota full the create row is still listed, but carries kCreateDisabled as
    // its extra value, which OnSchemeChosen answers with a warning.
    const bool bRoom = SchemeMan::CountUserSchemes(uPeep) < SchemeMan::kMaxUserSchemesPerGamer;
    m_pPickList->AddItem(HubText("Gui.Scheme.CreateScheme"), Gui::Text(), kCreateScheme, bRoom ? 0 : kCreateDisabled, bRoom);
    const auto uMode = static_cast<uint32_t>(m_GameMode);
    // The player's own schemes first, then the shipped ones, each in index order.
    for (const bool bOwn : {true, false}) {
        // Two passes over the same schemes, one for each origin. The row's value is the scheme's
        // index within the mode, not its place in the list: if 0 and 2 are shipped and 1 is the
        // player's, the rows after the create row carry 1, 0, 2.
        for (uint32_t i = 0; i < SchemeMan::GetNumSchemes(uMode); ++i) {
            const Scheme scheme = SchemeMan::GetScheme(uMode, i);
            if (!scheme.IsValid() || (scheme.GetSource() >= Scheme::kSource_User) != bOwn) continue;
            m_pPickList->AddItem(HubText(SchemeMan::GetSchemeName(uMode, i).CStr()), Gui::Text(), static_cast<int32_t>(i), 0);
        }
    }
    m_pPickList->AddObserver(&OnSchemeChosen, this);
    m_pPickList->Show();
}

void ScreenCustomiseHandler::OnSchemeChosen(int32_t nValue, int32_t nExtra, int32_t nResult, void* pContext)
{
    ScreenCustomiseHandler* pHub = HubOf(pContext);
    if (!pHub) return;
    pHub->m_pPickList = nullptr;
    // A list closed without a choice is normal and ends the route quietly; any other button than
    // the left one is reported.
    if (nResult == FePickList::kButtonNone) return;
    if (nResult != FePickList::kButtonLeft) {
        QelAssertFailed(__FILE__, __LINE__, "false && \"unhandled pick list result\"");
        return;
    }
    // Has to come before the kCreateScheme test, because the disabled row carries that value too
    // and would otherwise create a scheme over the limit. The dialog goes to the hub's user alone,
    // for example mask 8 for user 3, or to all eight when the index is out of range.
    if (nExtra == kCreateDisabled) {
        pHub->m_Dialog.Show(FeGetGuiRootGrid(), pHub->m_GuiUser < 8 ? 1u << pHub->m_GuiUser : 0xFFu,
                            HubText("Gui.Common.Warning"), HubText("Gui.CreateScheme.Error"), HubText("Gui.Common.Okay"),
                            Gui::Text(), Gui::Text(), true, FeStandardDialog::kHighlight_Default);
        return;
    }
    const auto uMode = static_cast<uint32_t>(pHub->m_GameMode);
    if (nValue == kCreateScheme) {
        ScreenSchemeHandler::CreateNewScheme(uMode);
    } else {
        // The index dates from when the list was filled, so it is checked against the present
        // count before it is used.
        if (nValue < 0 || static_cast<uint32_t>(nValue) >= SchemeMan::GetNumSchemes(uMode)) return;
        const auto uIndex = static_cast<uint32_t>(nValue);
        // An editable copy: a shipped scheme is never changed, and is saved as a new user scheme.
        ScreenSchemeHandler::SetSchemeToEdit(SchemeMan::CloneScheme(uMode, uIndex), SchemeMan::IsListScheme(uMode, uIndex));
    }
    // The scheme was handed to ScreenSchemeHandler above, before this step, because the screen
    // change itself carries only the screen, the duration and the user.
    pHub->Install(&ScreenCustomiseHandler::GoToSchemeEditor);
}

void ScreenCustomiseHandler::GoToSchemeEditor()
{
    if (PickListGone()) FeGoToScreen(Gui::Hash::Of(kSchemeScreen), kChangeSeconds, m_GuiUser);
}
