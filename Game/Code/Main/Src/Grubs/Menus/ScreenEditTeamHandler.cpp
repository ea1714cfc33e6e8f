/*
 * Turns presses on the team rows, the create button and the options menu into short chains of
 * steps, run one per pump event. OpenKeyboard starts a naming chain: OnKeyboardText polls for the
 * text and checks it, then the stored apply step changes the save data and rebuilds the rows
 * through RefreshList. Deleting and leaving poll in the same way, the first for the dialog's
 * answer and the second for an idle save manager. m_Selected carries the team from OpenOptions
 * through a chain, and m_Name carries the typed text. While m_Wait or m_Action is filled, row and
 * option presses start nothing new.
 */
#include "Grubs/Menus/ScreenEditTeamHandler.h"

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Match/TeamReferences.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Users/SaveGameHelper.h"
#include "Grubs/Users/SaveGameMan.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/QelAssert.h"

#include <cstdio>
#include <cstring>
#include <iterator>

// Named: the unity build joins this file with the other screens.
namespace EditTeams {

// A dialog text: the dialog looks the key up.
Gui::Text TextOf(const char* pszKey)
{
    Gui::Text text;
    text.FromString(pszKey);
    return text;
}

// The id of the item an activation names; 0 for any other event.
uint32_t ActivatedId(const Gui::BaseEventImpl* pEvent)
{
    if (!pEvent->IsKindOf(Gui::ItemEventImpl::g_TypeId)) return 0;
    const Gui::BaseItemImpl* pItem = static_cast<const Gui::ItemEventImpl*>(pEvent)->GetItem();
    return pItem ? pItem->GetId() : 0;
}

// Without a save manager there is nothing to wait for, so that counts as idle and leaving can go
// on.
bool IsSaveIdle()
{
    const SaveGameMan* pSaves = SaveGameMan::GetInstance();
    return !pSaves || pSaves->IsIdle();
}

}  // namespace EditTeams

ScreenEditTeamHandler::ScreenEditTeamHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName)
    : FeBaseScreenHandler(Parent, uName),
      FeListControl(Gui::Ref<Gui::ListItemImpl>(m_Screen), kVisibleRows, Gui::Hash::Of("ArrowUp"),
                    Gui::Hash::Of("ArrowDown"), Gui::Hash::Of(kCreateButton), Gui::Hash::Of(""))
{
    if (m_Screen) m_Screen->SetHandler(&EventFunctionOf<ScreenEditTeamHandler>);
    // Five visible rows take six buttons, because the loop runs up to and including kVisibleRows.
    // The names count from one, so index 0 is TeamNameButton1 and index 5 is TeamNameButton6. A
    // missing button is reported, but its id is still handed to BuildButtons.
    uint32_t aButtons[kVisibleRows + 1] = {};
    for (int32_t i = 0; i <= kVisibleRows; ++i) {
        char szName[32];
        std::snprintf(szName, sizeof szName, kRowButtonFormat, i + 1);
        aButtons[i] = Gui::Hash::Of(szName);
        if (m_Screen && !m_Screen->FindById(aButtons[i])) QelAssertFailed(__FILE__, __LINE__, "Button.IsValid()");
    }
    BuildButtons(aButtons);

    // The options wrap round; a hidden option is skipped for the next one shown.
    for (size_t i = 0; i < std::size(kOptions); ++i) {
        const uint32_t uItem = Gui::Hash::Of(kOptions[i]);
        // Each option lists the other three as targets, nearest first. For SelectProfile (i = 0)
        // down gives 1, 2, 3 and up gives 3, 2, 1. Adding the option count before subtracting k
        // keeps the up index from going below zero: (0 + 4 - 1) % 4 = 3.
        for (size_t k = 1; k < std::size(kOptions); ++k) {
            m_OptionsNav.AddDown(uItem, Gui::Hash::Of(kOptions[(i + k) % std::size(kOptions)]));
            m_OptionsNav.AddUp(uItem, Gui::Hash::Of(kOptions[(i + std::size(kOptions) - k) % std::size(kOptions)]));
        }
    }
}

ScreenEditTeamHandler::~ScreenEditTeamHandler()
{
    m_Osk.Kill();
    m_Osk.Release();
    // The options menu is a child of the root grid, not of this screen, and its handler data
    // points at this object. It has to go too, or its events would reach a deleted handler.
    m_SubMenu.Kill();
}

FeBaseScreenHandler* ScreenEditTeamHandler::Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName,
                                                   const FeScreenArgs&)
{
    return new ScreenEditTeamHandler(Parent, uName);
}

void ScreenEditTeamHandler::Initialise()
{
    // The gamer must be known before the list is built, since RefreshList reads the teams through
    // m_Gamer.
    m_Gamer = UserMan::GuiUserToGamerAndSlot(static_cast<int32_t>(m_GuiUser)).GetGamer();
    RefreshList();
}

void ScreenEditTeamHandler::Update()
{
    // Zero is a valid head row, so -1 stands for no jump. The value is used once; if it stayed,
    // each update would pull the list back to the old place.
    if (m_PendingHead >= 0) {
        JumpTo(m_PendingHead);
        m_PendingHead = -1;
    }
    FeListControl::Update();
}

// ---- Events -------------------------------------------------------------------------------------

bool ScreenEditTeamHandler::OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    const int32_t nKind = pEvent->GetKind();
    // One pump runs at most one step. The action is held back until the wait step has emptied its
    // own slot, and a step that needs another turn queues the next pump itself. The event is not
    // consumed here and goes on to the checks below.
    if (nKind == Gui::kEvent_Pump) {
        if (m_Wait) (this->*m_Wait)();
        else if (m_Action) (this->*m_Action)();
    }
    // The item's own life events always reach the base, which deletes the handler with its item.
    if (m_Leaving && nKind != Gui::kEvent_Kill && nKind != Gui::kEvent_KillFinal) return true;
    if (IsInitialised() && HandleEvent(pEvent)) return true;
    if (nKind == kGuiEvent_Activated && EditTeams::ActivatedId(pEvent) == Gui::Hash::Of(kCreateButton)) {
        StartCreate();
        return true;
    }
    if (nKind == kGuiEvent_BackActivated) {
        // Leaving is spread over pumps so that the save can end before the screen changes;
        // m_Leaving turns other input away in the meantime.
        m_Action = &ScreenEditTeamHandler::BeginLeave;
        m_Leaving = true;
        m_Screen.QueuePump();
        return true;
    }
    return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
}

bool ScreenEditTeamHandler::OptionsEventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    // The handler data is the object that OpenOptions passed to CreateChild.
    auto* pHandler = pItem ? reinterpret_cast<ScreenEditTeamHandler*>(pItem->GetHandlerData()) : nullptr;
    if (!pHandler) return FeBaseScreenHandler::OnGuiEvent(nullptr, pItem, pEvent);
    return pHandler->OnOptionsEvent(pItem, pEvent);
}

bool ScreenEditTeamHandler::OnOptionsEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    const int32_t nKind = pEvent->GetKind();
    if (nKind == kGuiEvent_Activated && !m_Leaving && !IsStepPending()) {
        const uint32_t uId = EditTeams::ActivatedId(pEvent);
        // Runs parallel to kOptions, so entry i here must be the step for option name i:
        // SelectProfile runs SelectTeam, DeleteProfile runs ConfirmDelete. A new option needs an
        // entry in both, and in abShown in OpenOptions.
        const Step aSteps[] = {&ScreenEditTeamHandler::SelectTeam, &ScreenEditTeamHandler::StartRename,
                               &ScreenEditTeamHandler::StartCopy, &ScreenEditTeamHandler::ConfirmDelete};
        for (size_t i = 0; i < std::size(kOptions); ++i)
            if (uId == Gui::Hash::Of(kOptions[i])) {
                (this->*aSteps[i])();
                return true;
            }
    }
    // The item test leaves out final kills of other items. Until the reference is dropped here,
    // OpenOptions refuses to build another menu.
    if (nKind == Gui::kEvent_KillFinal && pItem == m_SubMenu.Get()) m_SubMenu.Release();
    if (nKind == kGuiEvent_BackActivated) {
        // A keyboard, a dialog or the leaving owns the screen until it ends.
        if (!m_Leaving && !IsStepPending()) CloseOptions();
        return true;
    }
    // The menu is no screen of its own: the base behaviour without a handler.
    return FeBaseScreenHandler::OnGuiEvent(nullptr, pItem, pEvent);
}

// The list's row callback gets both values as plain integers: the handler, and the team's index in
// save order, which is not its row number.
void ScreenEditTeamHandler::OnRowSelected(uintptr_t pHandler, uintptr_t uIndex)
{
    auto* pThis = reinterpret_cast<ScreenEditTeamHandler*>(pHandler);
    if (pThis && !pThis->m_Leaving && !pThis->IsStepPending()) pThis->OpenOptions(static_cast<uint32_t>(uIndex));
}

// ---- The list -----------------------------------------------------------------------------------

void ScreenEditTeamHandler::RefreshList()
{
    const uint32_t uCount = SaveGameHelper::GetNumSiblings(m_Gamer);
    // Shown again when a deletion brings the count under the limit.
    if (const Gui::Ref<Gui::BaseItemImpl> create = m_Screen.FindPath(kCreateButton)) {
        // At ten teams the button loses both flags, so it is neither drawn nor active.
        if (uCount >= kMaxProfiles) create->SetFlags(0, Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active);
        else create->SetFlags(Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active, 0);
    }
    Clear();
    const Sibling current = SaveGameHelper::GetDefaultSibling(m_Gamer);
    // Stores the save index i with the row, so a row still names the right team after the
    // reordering below.
    const auto addRow = [&](uint32_t i) {
        Gui::Text text;
        text.FromString(SaveGameHelper::ReadTeamName(SaveGameHelper::GetSibling(m_Gamer, i)).CStr());
        AddItem(text, &OnRowSelected, reinterpret_cast<uintptr_t>(this), i);
    };
    // Two passes put the default team first and keep the others in save order. With teams A, B, C
    // and B as default, the rows are B, A, C and carry the indices 1, 0, 2.
    for (uint32_t i = 0; i < uCount; ++i)
        if (SaveGameHelper::GetSibling(m_Gamer, i) == current) addRow(i);
    for (uint32_t i = 0; i < uCount; ++i)
        if (!(SaveGameHelper::GetSibling(m_Gamer, i) == current)) addRow(i);
    Lock();
    // This is the override above, so a pending jump is applied to the rebuilt rows as well.
    Update();
}

void ScreenEditTeamHandler::OpenOptions(uint32_t uIndex)
{
    m_Selected = SaveGameHelper::GetSibling(m_Gamer, uIndex);
    if (m_SubMenu) {
        QelAssertFailed(__FILE__, __LINE__, "!m_SubMenu.IsValid()");
        return;
    }
    Gui::Ref<Gui::BaseItemImpl> item;
    FeGetGuiRootGrid().CreateChild(item, Gui::Hash::Of(kOptionsMenu), &OptionsEventFunction,
                                   reinterpret_cast<uintptr_t>(this));
    m_SubMenu = Gui::Ref<Gui::GridItemImpl>(item);
    // The menu is created as a plain item and must turn out to be a grid. If it is some other
    // kind, it is killed here, because no member would refer to it afterwards.
    if (item && !m_SubMenu) item.Kill();
    if (!m_SubMenu) return;
    // One bit for each GUI user: user 2 gives mask 4. A number of 8 or more leaves the menu's mask
    // as it was created.
    if (m_GuiUser < 8) m_SubMenu.SetUserMask(1u << m_GuiUser);
    // Remembers the scroll position so that a later Update can bring the list back to it.
    m_PendingHead = GetTargetHead();

    Gui::Ref<Gui::TextItemImpl>(m_SubMenu.FindPath("Title")).SetTextString(SaveGameHelper::ReadTeamName(m_Selected).CStr());
    const uint32_t uCount = SaveGameHelper::GetNumSiblings(m_Gamer);
    // In the order of kOptions. With ten teams Copy is hidden, since there is no room for another;
    // with one team Delete is hidden, since the last team has to stay.
    const bool abShown[] = {true, true, uCount < kMaxProfiles, uCount != 1};
    for (size_t i = 0; i < std::size(kOptions); ++i) {
        const Gui::Ref<Gui::BaseItemImpl> option = m_SubMenu.FindPath(kOptions[i]);
        if (!option) continue;
        const uint32_t uFlags = Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active;
        if (abShown[i]) option->SetFlags(uFlags, 0);
        else option->SetFlags(0, uFlags);
    }
    FeSetupNavigation(m_OptionsNav, Gui::Ref<Gui::FormItemImpl>(m_SubMenu));
    FeGoToScreenItem(m_SubMenu, nullptr, kChangeSeconds, m_GuiUser);
}

// Only starts the way back. m_SubMenu stays set until the menu's final kill event reaches
// OnOptionsEvent.
void ScreenEditTeamHandler::CloseOptions()
{
    if (m_SubMenu) FeGoBack(kChangeSeconds, m_GuiUser);
}

// ---- Names --------------------------------------------------------------------------------------

void ScreenEditTeamHandler::OpenKeyboard(const char* pszTitle, const XString& defaultText, Step pfnApply, Step pfnRetry,
                                         bool bRename)
{
    QelPlatform::Osk::Texts texts;
    texts.Title = Gui::TextLibImpl::Lookup(pszTitle);
    texts.Default = defaultText;
    texts.Instructions = Gui::TextLibImpl::Lookup("Gui.Stables.NameStablePrompt");
    texts.Description = Gui::TextLibImpl::Lookup("Gui.Stables.NewProfileHint");
    texts.MaxLen = kNameMaxLength;
    texts.Obfuscate = false;
    texts.ForceFocus = true;
    m_Osk = QelPlatform::Osk::Open(m_Gamer, texts);
    // The apply step is stored now but cannot run while OnKeyboardText fills the wait slot. The
    // queued pump starts the polling.
    m_Wait = &ScreenEditTeamHandler::OnKeyboardText;
    m_Action = pfnApply;
    m_Retry = pfnRetry;
    m_RenameMode = bRename;
    m_Screen.QueuePump();
}

void ScreenEditTeamHandler::StartCreate()
{
    if (m_Leaving || IsStepPending()) return;
    // With no team selected, the duplicate check in OnKeyboardText cannot take the typed name for
    // the team's own.
    m_Selected.Reset();
    OpenKeyboard("Gui.Stables.CreateStable", XString(), &ScreenEditTeamHandler::ApplyCreate,
                 &ScreenEditTeamHandler::StartCreate, false);
}

// The keyboard opens with the present name. Rename mode lets that name through unchanged, and
// ApplyRename then still selects the team.
void ScreenEditTeamHandler::StartRename()
{
    OpenKeyboard("Gui.Stables.RenameStable", SaveGameHelper::ReadTeamName(m_Selected), &ScreenEditTeamHandler::ApplyRename,
                 &ScreenEditTeamHandler::StartRename, true);
}

// Also starts from the selected team's name, but without rename mode, so confirming that name
// unchanged gets no exemption from the duplicate check.
void ScreenEditTeamHandler::StartCopy()
{
    OpenKeyboard("Gui.Stables.RenameStable", SaveGameHelper::ReadTeamName(m_Selected), &ScreenEditTeamHandler::ApplyCopy,
                 &ScreenEditTeamHandler::StartCopy, false);
}

void ScreenEditTeamHandler::ShowNameError(const char* pszBody)
{
    // The dialog answers to the screen's user alone, or to all eight mask bits when the user
    // number has no bit of its own.
    m_Dialog.Show(FeGetGuiRootGrid(), m_GuiUser < 8 ? 1u << m_GuiUser : 0xFFu, EditTeams::TextOf("Gui.Stables.RenameStable"),
                  EditTeams::TextOf(pszBody), EditTeams::TextOf("Gui.Common.Okay"), Gui::Text(), Gui::Text(), true,
                  FeStandardDialog::kHighlight_Default);
    m_Wait = &ScreenEditTeamHandler::RetryAfterError;
}

void ScreenEditTeamHandler::OnKeyboardText()
{
    // Queued before any return, because nearly every way out needs another pump: to poll again, to
    // watch the error dialog or to run the apply step. After an empty text the extra pump simply
    // finds no step.
    m_Screen.QueuePump();
    // A keyboard that ended without a text (or never opened) answers as an empty text.
    if (!m_Osk.TakeAnswer(m_Name) && m_Osk.IsBusy()) return;
    // A dialog still flying out counts as closed once it has its answer.
    QELASSERT(m_Dialog.GetResult() != FeStandardDialog::kResult_Open && "!m_Dialog.IsActive()");
    // Must be cleared before the checks: ShowNameError fills the slot again, and clearing it later
    // would lose the wait for the dialog.
    m_Wait = nullptr;
    m_Osk.Kill();
    m_Osk.Release();
    if (m_Name.IsEmpty()) {
        // An empty text cancels the chain, so the stored apply step must not run.
        m_Action = nullptr;
        return;
    }
    if (!UserDataCache::IsValidTeamName(m_Name.CStr())) {
        ShowNameError("Gui.Stables.InvalidStableName");
        return;
    }
    if (SaveGameHelper::IsTeamNameInUse(m_Gamer, m_Name.CStr())) {
        // A team may keep its own name in a rename: "Moles" confirmed for "Moles" passes, while
        // copying "Moles" as "Moles" is refused if the name is reported in use.
        const bool bOwnName = m_Selected.IsValid() && m_RenameMode &&
                              std::strcmp(m_Name.CStr(), SaveGameHelper::ReadTeamName(m_Selected).CStr()) == 0;
        if (!bOwnName) ShowNameError("Gui.Stables.DuplicateStableName");
    }
}

void ScreenEditTeamHandler::RetryAfterError()
{
    m_Screen.QueuePump();
    if (m_Dialog.GetResult() == FeStandardDialog::kResult_Open) return;
    if (!m_Retry) {
        QelAssertFailed(__FILE__, __LINE__, "m_Retry");
        // Emptying both slots ends the chain, so the screen takes presses again.
        m_Wait = m_Action = nullptr;
        return;
    }
    QELASSERT(!m_Osk && "!m_Osk.IsValid()");
    m_Osk.Kill();
    m_Osk.Release();
    (this->*m_Retry)();
}

// ---- Changes ------------------------------------------------------------------------------------

void ScreenEditTeamHandler::ApplyCreate()
{
    m_Action = nullptr;
    QELASSERT(!m_Name.IsEmpty() && "!m_Name.IsEmpty()");
    const Sibling created = SaveGameHelper::CreateSibling(m_Gamer);
    // If no team could be created, nothing is named or selected and the list is just rebuilt.
    if (created.IsValid()) {
        SaveGameHelper::SetTeamName(created, m_Name.CStr());
        SelectSibling(created);
    }
    RefreshList();
}

void ScreenEditTeamHandler::ApplyRename()
{
    m_Action = nullptr;
    if (m_Name.IsEmpty()) return;
    SaveGameHelper::SetTeamName(m_Selected, m_Name.CStr());
    // The renamed team also becomes the one played.
    SelectSibling(m_Selected);
    CloseOptions();
    RefreshList();
}

void ScreenEditTeamHandler::ApplyCopy()
{
    m_Action = nullptr;
    if (m_Name.IsEmpty()) return;
    const Sibling copy = SaveGameHelper::CopySibling(m_Selected);
    if (copy.IsValid()) {
        // From here on the selection means the copy, not the team it was made from. After a failed
        // copy the selection stays, and the menu still closes.
        m_Selected = copy;
        SaveGameHelper::SetTeamName(copy, m_Name.CStr());
        SelectSibling(copy);
    }
    CloseOptions();
    RefreshList();
}

// Two screens have to be left in turn: CloseOptions takes the menu away, and WaitForSave later
// goes back from the team list. WaitForTransition sits between them so that the second change does
// not start during the first.
void ScreenEditTeamHandler::SelectTeam()
{
    SelectSibling(m_Selected);
    CloseOptions();
    m_Wait = &ScreenEditTeamHandler::WaitForTransition;
    m_Action = &ScreenEditTeamHandler::BeginLeave;
    m_Leaving = true;
    m_Screen.QueuePump();
}

void ScreenEditTeamHandler::ConfirmDelete()
{
    // A dialog still flying out counts as closed once it has its answer.
    QELASSERT(m_Dialog.GetResult() != FeStandardDialog::kResult_Open && "!m_Dialog.IsActive()");
    m_Dialog.Show(FeGetGuiRootGrid(), m_GuiUser < 8 ? 1u << m_GuiUser : 0xFFu, EditTeams::TextOf("Gui.Common.Warning"),
                  EditTeams::TextOf("Gui.Stable.ConfirmDelete"), EditTeams::TextOf("Gui.Common.Continue"), EditTeams::TextOf("Gui.Common.Cancel"),
                  Gui::Text(), true, FeStandardDialog::kHighlight_Default);
    // No wait step is needed, as ApplyDelete polls the dialog itself. The filled slot also keeps
    // the options menu from reacting meanwhile.
    m_Action = &ScreenEditTeamHandler::ApplyDelete;
    m_Screen.QueuePump();
}

void ScreenEditTeamHandler::ApplyDelete()
{
    if (m_Dialog.GetResult() == FeStandardDialog::kResult_Open) {
        m_Screen.QueuePump();
        return;
    }
    m_Action = nullptr;
    // Any answer other than the first button leaves the team and the open menu as they are.
    if (m_Dialog.GetResult() != FeStandardDialog::kResult_ButtonA) return;
    const uint32_t uCount = SaveGameHelper::GetNumSiblings(m_Gamer);
    if (uCount <= 1) {
        QelAssertFailed(__FILE__, __LINE__, "NumSiblings > 1");
        return;
    }
    // The team in use is never the one deleted: the first other one in save order takes over.
    if (SaveGameHelper::GetDefaultSibling(m_Gamer) == m_Selected) {
        // Finds the first team that is not the one being deleted. With A, B, C in save order,
        // deleting A hands over to B at index 1, and deleting B or C hands over to A at index 0.
        uint32_t uIndex = 0;
        while (uIndex < uCount && SaveGameHelper::GetSibling(m_Gamer, uIndex) == m_Selected) ++uIndex;
        if (uIndex >= uCount) {
            QelAssertFailed(__FILE__, __LINE__, "Index < NumSiblings");
            return;
        }
        SelectSibling(SaveGameHelper::GetSibling(m_Gamer, uIndex));
    }
    // Comes after the handover, so the default has already moved to a team that remains.
    SaveGameHelper::DeleteSibling(m_Selected);
    m_Selected.Reset();
    CloseOptions();
    RefreshList();
}

// ---- Leaving ------------------------------------------------------------------------------------

void ScreenEditTeamHandler::BeginLeave()
{
    // Serves both outcomes: asking a busy manager again, or running WaitForSave next.
    m_Screen.QueuePump();
    SaveGameMan* pSaves = SaveGameMan::GetInstance();
    // A busy manager is asked again at the next pump; the save is never dropped.
    if (pSaves && !pSaves->IsIdle()) return;
    if (pSaves) pSaves->SyncGamerList();
    // With no manager WaitForSave finds the idle state at once and goes back at the next pump.
    m_Action = &ScreenEditTeamHandler::WaitForSave;
}

void ScreenEditTeamHandler::WaitForSave()
{
    if (!EditTeams::IsSaveIdle()) {
        m_Screen.QueuePump();
        return;
    }
    // Both are reset before going back, so a further pump cannot start the same change twice and
    // events are no longer swallowed.
    m_Action = nullptr;
    m_Leaving = false;
    FeGoBack(kChangeSeconds, m_GuiUser);
}

void ScreenEditTeamHandler::WaitForTransition()
{
    // The pump queued here either polls the transition again or, once the slot is empty, runs the
    // stored action.
    m_Screen.QueuePump();
    if (!FeIsTransitioning()) m_Wait = nullptr;
}
