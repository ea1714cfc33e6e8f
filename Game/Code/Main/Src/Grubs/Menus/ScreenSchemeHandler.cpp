/*
 * Runs the scheme editor from opening to leaving. Openers put a scheme into module-level state
 * first, since the handler reads it in Initialise and keeps no copy of its own. Events come in
 * through a static function and are routed to buttons, Back or the base handler. Anything that
 * must wait (keyboard, dialog, save) is a single member-function step, run on a pump event, which
 * queues the next pump itself while its answer is outstanding. Leaving goes through Finish, which
 * needs the save state to be done, reports to the observers and only then clears the scheme.
 */
#include "Grubs/Menus/ScreenSchemeHandler.h"

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiText.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Match/SchemeMan.h"
#include "Grubs/Online/Platform.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/SaveGameMan.h"
#include "Grubs/Users/UserMan.h"

#include "QelScript/Datum.h"
#include "QelScript/Utils.h"

#include "app/IXOnlineManagers.h"
#include "app/QelTaskAppBase.h"

#include "XBase/QelAssert.h"
#include "XBase/Result.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Callback and context together identify an observer: one function may be registered several times
// with different contexts.
struct ObserverEntry
{
    ScreenSchemeHandler::Observer m_Callback;
    void* m_Context;
};

// The editor's module state, shared by the screen and its openers.
Scheme g_EditScheme;
// Set by the openers before the screen exists. Initialise reads it to hide the delete button and
// to test the user's scheme limit.
bool g_EditSchemeIsNew = false;
// True once this editor has accepted a new name. SaveAndExit then skips its question about a name
// from the scheme list.
bool g_SchemeRenamed = false;
std::vector<ObserverEntry> g_SchemeObservers;

// The ids are compile-time hashes because OnButton uses them as case labels.
constexpr uint32_t kEditNameId = Gui::Hash::Of("EditName");
constexpr uint32_t kObjectOptionsId = Gui::Hash::Of("ObjectOptions");
constexpr uint32_t kGameOptionsId = Gui::Hash::Of("GameOptions");
constexpr uint32_t kWeaponOptionsId = Gui::Hash::Of("WeaponOptions");
constexpr uint32_t kDeleteSchemeId = Gui::Hash::Of("DeleteScheme");
constexpr const char* kNameLabel = "TextSchemeName";
constexpr const char* kCreatedNameText = "Gui.Scheme.UserCreatedName";
// More names than there can be schemes: the search always ends.
constexpr uint32_t kMaxNameNumber = 1000;

// A dialog's text: the key, which the dialog looks up.
Gui::Text EditorText(const char* pszKey)
{
    Gui::Text text;
    if (pszKey) text.FromString(pszKey);
    return text;
}

// A scheme's name as the player reads it: a text key shows its translation, free text itself.
const char* Localised(const XString& name)
{
    return Gui::TextLibImpl::Lookup(name.CStr());
}

// The working scheme takes the scheme whole, its edit level too (assignment keeps the level).
void SetWorkingScheme(const Scheme& scheme)
{
    // The old object is destroyed before the new one is built from the argument, so the argument
    // must not be g_EditScheme itself.
    std::destroy_at(&g_EditScheme);
    std::construct_at(&g_EditScheme, scheme);
}

}  // namespace

// ---- The working scheme ---------------------------------------------------------------------------

void ScreenSchemeHandler::AddObserver(Observer pfnCallback, void* pContext)
{
    for (const ObserverEntry& entry : g_SchemeObservers)
        if (entry.m_Callback == pfnCallback && entry.m_Context == pContext) {
            QelAssertFailed(__FILE__, __LINE__, "Same observer function added twice");
            return;
        }
    g_SchemeObservers.push_back({pfnCallback, pContext});
}

void ScreenSchemeHandler::RemoveObserver(Observer pfnCallback, void* pContext)
{
    std::erase_if(g_SchemeObservers, [&](const ObserverEntry& entry) {
        return entry.m_Callback == pfnCallback && entry.m_Context == pContext;
    });
}

// Call this before the screen opens: Initialise reads the scheme and the flag once, for the name
// label, the delete button and the limit check.
void ScreenSchemeHandler::SetSchemeToEdit(const Scheme& scheme, bool bIsNew)
{
    SetWorkingScheme(scheme);
    g_EditSchemeIsNew = bIsNew;
}

void ScreenSchemeHandler::ApplyRoundRules(Scheme& scheme, uint32_t uRoundType)
{
    // The round types that use this set differ only in the water; swings and girders are the same
    // for each of them.
    const auto apply = [&scheme](bool bDynamicWater) {
        scheme.SetNumRopeSwings(2);
        scheme.SetNumTeleportGunSwings(2);
        scheme.SetRestrictedGirders(true);
        scheme.SetDynamicWater(bDynamicWater);
    };
    // A scheme that is not editable leaves here untouched, without even the game type set further
    // down.
    if (!scheme.IsEditable()) return;
    // Read before any setter runs. A shipped default in a deathmatch round, for example, skips the
    // rules but still gets its game type below, while in a classic round it takes the rules with
    // still water.
    const bool bShipped = scheme.IsDefault();
    switch (uRoundType) {
    case kRoundType_Deathmatch:
        if (!bShipped) apply(true);
        break;
    case kRoundType_Vuzoz:
        if (!bShipped) apply(false);
        break;
    case kRoundType_Classic:
        apply(false);
        break;
    default:
        break;
    }
    // A new scheme of a fort round belongs to the fort schemes, not to the default's list.
    if (uRoundType == kRoundType_Deathmatch || uRoundType == kRoundType_Vuzoz)
        scheme.SetGameType(static_cast<eRoundType>(uRoundType));
}

// The order matters: the clone replaces the whole working scheme, so the rules and the name can
// only be put on afterwards.
void ScreenSchemeHandler::CreateNewScheme(uint32_t uRoundType)
{
    g_EditSchemeIsNew = true;
    SetWorkingScheme(SchemeMan::CloneDefaultScheme());
    ApplyRoundRules(g_EditScheme, uRoundType);
    Gui::Text name;
    // Counts up to the first name not in use: if the names with 1 and 2 exist, the loop stops at 3
    // and that text is still in name after the loop.
    for (uint32_t n = 1; n <= kMaxNameNumber; ++n) {
        char szNumber[16];
        std::snprintf(szNumber, sizeof szNumber, "%u", n);
        name.SetFromIdReplace(Gui::Hash::Of(kCreatedNameText), "Value", szNumber);
        if (!SchemeMan::SchemeNameExists(name.GetChars())) break;
    }
    // A clone that gave no valid scheme is left without a name.
    if (g_EditScheme.IsValid()) g_EditScheme.SetName(name.GetChars());
}

const Scheme& ScreenSchemeHandler::GetEditScheme()
{
    return g_EditScheme;
}

// The writable counterpart of GetEditScheme, private so that openers and observers can only read
// through the class.
Scheme& ScreenSchemeHandler::WorkingScheme()
{
    return g_EditScheme;
}

bool ScreenSchemeHandler::IsEditSchemeNew()
{
    return g_EditSchemeIsNew;
}

uint32_t ScreenSchemeHandler::GetObserverCount()
{
    return static_cast<uint32_t>(g_SchemeObservers.size());
}

// ---- Life -------------------------------------------------------------------------------------------

ScreenSchemeHandler::ScreenSchemeHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName)
    : FeBaseScreenHandler(Parent, uName),
      FeListControl(Gui::Hash::Of("ArrowUp"), Gui::Hash::Of("ArrowDown"), 0, 0)
{
    if (m_Screen) m_Screen->SetHandler(&EventFunction);
    // Cleared for each new editor; a rename left over from the last one would otherwise suppress
    // the question in SaveAndExit.
    g_SchemeRenamed = false;
    m_IncreaseAmmoChannel = InputSystem::FindChannel("IncreaseAmmo");
    m_IncreaseDelayChannel = InputSystem::FindChannel("IncreaseDelay");
}

ScreenSchemeHandler::~ScreenSchemeHandler()
{
    RecordVisit("EditGameSettings");
    // Lowers the invite-coda count if changes are still unsaved. After a normal finish the state
    // is already done and this lowers nothing.
    LeaveSaveState(kSaveState_Done);
    g_EditScheme.Reset();
    m_Osk.Kill();
    m_Osk.Release();
    // An open page must never call back into a handler that is gone.
    m_SubMenu.Kill();
}

FeBaseScreenHandler* ScreenSchemeHandler::Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName,
                                                 const FeScreenArgs&)
{
    return new ScreenSchemeHandler(Parent, uName);
}

void ScreenSchemeHandler::Initialise()
{
    // The mask has one bit per user in eight bits: user 3 gives 1 << 3 = 8. A user of 8 or more is
    // reported and the mask is left as it was.
    if (m_GuiUser < 8) m_Screen.SetUserMask(1u << m_GuiUser);
    else QelAssertFailed(__FILE__, __LINE__, "UserMask < 256");
    m_CanSave = true;
    if (g_EditScheme.IsValid() && g_EditScheme.GetSource() > Scheme::kSource_List) ShowSchemeName();
    if (g_EditSchemeIsNew) {
        if (Gui::BaseItemImpl* button = m_Screen ? m_Screen->FindById(kDeleteSchemeId) : nullptr)
            button->SetFlags(0, Gui::kBaseFlag_Shown);
        // The pad wraps round the menu without the hidden button.
        if (m_Screen && m_Screen->IsKindOf(Gui::FormItemImpl::g_TypeId)) {
            const Gui::Ref<Gui::FormItemImpl> form(m_Screen);
            form.SetLink(Gui::kNavLink_Down, kObjectOptionsId, kEditNameId);
            form.SetLink(Gui::kNavLink_Up, kEditNameId, kObjectOptionsId);
        }
        // Only a new scheme is tested against the limit. One already in the user's list takes no
        // further place, so it can be saved even when the list is full.
        if (SchemeMan::CountUserSchemes(Peep()) >= SchemeMan::kMaxUserSchemesPerGamer) m_CanSave = false;
    }
    // The warning is only noted here; OnGuiEvent shows it when kGuiEvent_InEnd arrives.
    m_ShowCreateError = !m_CanSave;
    m_PageType = kPage_None;
    ReadToolTipDelays();
    if (IXAnalyticsManager* pAnalytics = QelHelp::QelTaskAppBase::GetAnalyticsManager())
        pAnalytics->Metric(UserMan::GuiUserToGamer(static_cast<int32_t>(m_GuiUser)).GetGamerCode(), "EditGameSettings",
                           "CustomiseScreens", 1, IXAnalyticsManager::kStorage_Increment);
}

void ScreenSchemeHandler::ShowSchemeName()
{
    Gui::Text text;
    text.FromString(Localised(g_EditScheme.GetName()));
    Gui::Ref<Gui::TextItemImpl>(m_Screen.FindPath(kNameLabel)).SetText(text);
}

// Turns the two delays from seconds in the settings file into milliseconds, and clears the show
// and hide times so that no tooltip is pending.
void ScreenSchemeHandler::ReadToolTipDelays()
{
    m_ToolTipShowAt = 0;
    m_ToolTipHideAt = 0;
    QelScript::Datum::AddPoolRef();
    const QelPtr<QelScript::Datum> pSettings = QelScript::Datum::Load(kHudSettings);
    if (!pSettings) QelAssertFailed(__FILE__, __LINE__, "hud.txt File failed to load");
    // A delay that does not read, or is not a sensible number of seconds, is none.
    const auto read = [&](const char* pszKey, const char* pszReport) -> uint32_t {
        float fSeconds = 0.0f;
        // A missing file was already reported above, so only a missing or unreadable key is
        // reported here. Both cases give a delay of 0.
        if (!pSettings || XFAILED(QelScript::ToNumber(pszKey, pSettings, fSeconds))) {
            if (pSettings) QelAssertFailed(__FILE__, __LINE__, pszReport);
            return 0;
        }
        // The upper bound keeps the product inside 32 bits: 4.0e6 seconds would be 4,000,000,000
        // ms, just below 4,294,967,295. A value of 0.5 gives 500. NaN fails both comparisons and
        // gives 0.
        return fSeconds > 0.0f && fSeconds < 4.0e6f ? static_cast<uint32_t>(fSeconds * 1000.0f) : 0;
    };
    m_ToolTipShowDelay = read("EquipToolTipShowDelay", "ToolTipShowDelay missing in HUD.txt");
    m_ToolTipHideDelay = read("EquipToolTipHideDelay", "ToolTipHideDelay missing in HUD.txt");
    QelScript::Datum::ReleasePoolRef();
}

// The scheme manager's calls take this index, not the GUI user number.
uint32_t ScreenSchemeHandler::Peep() const
{
    return UserMan::GuiUserToPeepIndex(static_cast<int32_t>(m_GuiUser));
}

// Replaces whatever step was pending. The pump queued here brings the first run; a step that has
// to wait longer must queue the next one itself, or it would never be called again.
void ScreenSchemeHandler::Install(Step pfnStep)
{
    m_PollStep = pfnStep;
    m_Screen.QueuePump();
}

// ---- Events ----------------------------------------------------------------------------------------

bool ScreenSchemeHandler::EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    // The stored pointer is read back as the base handler and only then cast down. The class has
    // two bases, so going through the right one keeps the address correct.
    auto* pBase = pItem ? reinterpret_cast<FeBaseScreenHandler*>(pItem->GetHandlerData()) : nullptr;
    if (!pBase) return FeBaseScreenHandler::OnGuiEvent(nullptr, pItem, pEvent);
    return static_cast<ScreenSchemeHandler*>(pBase)->OnGuiEvent(pItem, pEvent);
}

bool ScreenSchemeHandler::OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    const int32_t nKind = pEvent->GetKind();
    // The step runs before the event is examined, so it may already have cleared or replaced
    // m_PollStep when the tests below look at it.
    if (nKind == Gui::kEvent_Pump && m_PollStep) (this->*m_PollStep)();
    // While saving nothing reacts; the item's kill still reaches the base, which deletes the
    // handler with it.
    if (m_PollStep == &ScreenSchemeHandler::PollSave && nKind != Gui::kEvent_Kill && nKind != Gui::kEvent_KillFinal)
        return true;
    if (nKind == kGuiEvent_Activated && pEvent->IsKindOf(Gui::ItemEventImpl::g_TypeId)) {
        const Gui::BaseItemImpl* pSelected = static_cast<const Gui::ItemEventImpl*>(pEvent)->GetItem();
        // An unknown item is not consumed here and goes on to the base handler.
        if (pSelected && OnButton(pSelected->GetId())) return true;
    }
    if (nKind == kGuiEvent_InEnd && m_ShowCreateError) {
        ShowDialog("Gui.Common.Warning", "Gui.CreateScheme.Error", "Gui.Common.Okay", nullptr);
        m_ShowCreateError = false;
        return true;
    }
    if (nKind == kGuiEvent_BackActivated) {
        // A step in progress (a dialog, the keyboard) keeps the editor open.
        if (!m_PollStep) OnBack();
        return true;
    }
    return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
}

bool ScreenSchemeHandler::OnButton(uint32_t uId)
{
    // While a step is pending the editor's own buttons are swallowed without effect, so a second
    // dialog or keyboard cannot start over the first. Other ids still reach the base.
    if (m_PollStep) return uId == kEditNameId || uId == kObjectOptionsId || uId == kGameOptionsId ||
                           uId == kWeaponOptionsId || uId == kDeleteSchemeId;
    switch (uId) {
    case kEditNameId:
        OpenRename();
        return true;
    case kObjectOptionsId:
        OpenOptionsPage(kPage_Object);
        return true;
    case kGameOptionsId:
        OpenOptionsPage(kPage_Game);
        return true;
    case kWeaponOptionsId:
        OpenWeaponPage();
        return true;
    case kDeleteSchemeId:
        ConfirmDelete();
        return true;
    default:
        return false;
    }
}

// Only opens the dialog. A caller that needs the answer installs a step that polls
// m_Dialog.GetResult(). A null button key gives an empty text, and a user outside 0 to 7 opens it
// for all eight.
void ScreenSchemeHandler::ShowDialog(const char* pszTitle, const char* pszBody, const char* pszButtonA,
                                     const char* pszButtonB)
{
    m_Dialog.Show(FeGetGuiRootGrid(), m_GuiUser < 8 ? 1u << m_GuiUser : 0xFFu, EditorText(pszTitle), EditorText(pszBody),
                  EditorText(pszButtonA), EditorText(pszButtonB), Gui::Text(), true, FeStandardDialog::kHighlight_Default);
}

// ---- Renaming -----------------------------------------------------------------------------------

void ScreenSchemeHandler::OpenRename()
{
    // The keyboard starts with the translated name, not the text key, which is why PollRename has
    // to compare the answer with both.
    QelPlatform::Osk::Texts texts;
    texts.Title = Gui::TextLibImpl::Lookup("Gui.EditScheme.Rename");
    texts.Default = Localised(g_EditScheme.GetName());
    texts.Instructions = Gui::TextLibImpl::Lookup("Gui.EditScheme.Rename.Prompt");
    texts.MaxLen = kNameMaxLength;
    texts.Obfuscate = false;
    texts.ForceFocus = false;
    m_Osk = QelPlatform::Osk::Open(UserMan::GuiUserToGamer(static_cast<int32_t>(m_GuiUser)), texts);
    Install(&ScreenSchemeHandler::PollRename);
}

void ScreenSchemeHandler::PollRename()
{
    XString text;
    // A keyboard that ended without a text (or never opened) answers as a cancel.
    if (!m_Osk.TakeAnswer(text) && m_Osk.IsBusy()) {
        m_Screen.QueuePump();
        return;
    }
    QELASSERT(m_Dialog.GetResult() != FeStandardDialog::kResult_Open && "!m_Dialog.IsActive()");
    // Cleared before the answer is judged, so each plain return below leaves the editor usable
    // again. The two error paths install a new step after their dialog.
    m_PollStep = nullptr;
    m_Osk.Kill();
    m_Osk.Release();
    // An empty answer counts as a cancel and keeps the old name.
    if (text.IsEmpty()) return;
    const XString current = g_EditScheme.GetName();
    // The keyboard offers the name as the player reads it: a shipped scheme's text key comes back
    // as its translation, which is still the scheme's own name.
    const bool bSame = std::strcmp(text.CStr(), current.CStr()) == 0 || std::strcmp(text.CStr(), Localised(current)) == 0;
    // Validity is tested before sameness, so an unchanged name that breaks the naming rules is
    // refused too.
    if (!SchemeMan::IsValidSchemeName(text.CStr())) {
        ShowDialog("Gui.EditScheme.EditName", "Gui.EditScheme.InvalidName", "Gui.Common.Okay", nullptr);
        Install(&ScreenSchemeHandler::ReopenRename);
        return;
    }
    // Without the bSame test a scheme already in the list would collide with its own name.
    if (!bSame && SchemeMan::SchemeNameExists(text.CStr())) {
        ShowDialog("Gui.EditScheme.EditName", "Gui.EditScheme.DuplicateName", "Gui.Common.Okay", nullptr);
        Install(&ScreenSchemeHandler::ReopenRename);
        return;
    }
    // The scheme's own name changes nothing: a copy still named like a shipped scheme is still
    // asked about when it is saved.
    if (bSame) return;
    // Reached only for a valid name that is new and unused, so the invite-coda count does not rise
    // for a cancelled or refused rename.
    MarkChanged();
    g_EditScheme.SetName(text.CStr());
    g_SchemeRenamed = true;
    ShowSchemeName();
}

// Waits for the error dialog to close, then offers the keyboard again whatever the answer was. The
// way out of this loop is to cancel the keyboard.
void ScreenSchemeHandler::ReopenRename()
{
    if (m_Dialog.GetResult() == FeStandardDialog::kResult_Open) {
        m_Screen.QueuePump();
        return;
    }
    QELASSERT(!m_Osk && "!m_Osk.IsValid()");
    // A keyboard still standing goes first.
    m_Osk.Kill();
    m_Osk.Release();
    OpenRename();
}

// ---- Deleting ----------------------------------------------------------------------------------

void ScreenSchemeHandler::ConfirmDelete()
{
    QELASSERT(m_Dialog.GetResult() != FeStandardDialog::kResult_Open && "!m_Dialog.IsActive()");
    ShowDialog("Gui.Common.Warning", "Gui.EditScheme.ConfirmDelete", "Gui.Common.Continue", "Gui.Common.Cancel");
    Install(&ScreenSchemeHandler::PollDeleteConfirm);
}

void ScreenSchemeHandler::PollDeleteConfirm()
{
    if (m_Dialog.GetResult() == FeStandardDialog::kResult_Open) {
        m_Screen.QueuePump();
        return;
    }
    m_PollStep = nullptr;
    // Anything but the first button, Back included, leaves the scheme alone and returns to the
    // editor.
    if (m_Dialog.GetResult() != FeStandardDialog::kResult_ButtonA) return;
    // Takes the scheme out of the user's list; the save started below makes that last. The action
    // is set first because Finish may already run inside StartSaving.
    SchemeMan::DeleteUserScheme(Peep(), g_EditScheme);
    m_Action = kAction_Deleted;
    StartSaving();
}

// ---- Leaving -------------------------------------------------------------------------------------

void ScreenSchemeHandler::OnBack()
{
    if (m_CanSave) {
        // Back saves even when nothing was changed; whether there are changes is not asked here.
        m_Action = kAction_Saved;
        SaveAndExit();
        return;
    }
    // Holds because MarkChanged does nothing while saving is not allowed, so the state never left
    // idle.
    QELASSERT(m_SaveState == kSaveState_Idle);
    LeaveSaveState(kSaveState_Done);
    m_Action = kAction_Abandoned;
    Finish();
}

void ScreenSchemeHandler::SaveAndExit()
{
    // Catches a copy that still carries a listed scheme's name. After a rename in this editor the
    // name has already passed the duplicate check, so nothing is asked.
    if (!g_SchemeRenamed && SchemeMan::IsListSchemeName(g_EditScheme.GetName().CStr())) {
        ShowDialog("Gui.EditScheme.EditName", "Gui.EditScheme.DuplicateOfDefaultName", "Gui.EditScheme.RenameButton",
                   "Gui.Scheme.ExitNoSave");
        Install(&ScreenSchemeHandler::WaitConfirmExit);
        return;
    }
    // The list must hold the edited scheme before saving starts, since SaveUserSchemes is given
    // only the user's index.
    SchemeMan::UpdateUserScheme(Peep(), g_EditScheme);
    StartSaving();
}

void ScreenSchemeHandler::StartSaving()
{
    // Lowers the invite-coda count as saving begins, not when it ends.
    LeaveSaveState(kSaveState_Saving);
    m_SaveStarted = false;
    Install(&ScreenSchemeHandler::PollSave);
    // The first poll runs at once instead of on the next pump. With no save manager it goes
    // straight through to Finish, so callers do nothing after StartSaving.
    PollSave();
}

void ScreenSchemeHandler::WaitConfirmExit()
{
    if (m_Dialog.GetResult() == FeStandardDialog::kResult_Open) {
        m_Screen.QueuePump();
        return;
    }
    // Cleared first so that OpenRename can install its own step and Back can return to a working
    // editor.
    m_PollStep = nullptr;
    switch (m_Dialog.GetResult()) {
    case FeStandardDialog::kResult_ButtonA:
        OpenRename();
        break;
    case FeStandardDialog::kResult_ButtonB:
        LeaveSaveState(kSaveState_Done);
        m_Action = kAction_Abandoned;
        Finish();
        break;
    // The player stays in the editor with the changes and the save state as they were.
    case FeStandardDialog::kResult_Back:
        break;
    default:
        QelAssertFailed(__FILE__, __LINE__, "unhandled response in ScreenSchemeHandler::WaitConfirmExit()");
        break;
    }
}

// Runs in two phases. Once the manager is idle, the save is handed over and m_SaveStarted set;
// later pumps return while the manager is busy. The next idle pump fails the second test because
// the save has started, and falls through to Finish.
void ScreenSchemeHandler::PollSave()
{
    QELASSERT(m_SaveState == kSaveState_Saving);
    // Queued before the early returns, so each of them is polled again.
    m_Screen.QueuePump();
    SaveGameMan* pSaves = SaveGameMan::GetInstance();
    if (pSaves && !pSaves->IsIdle()) return;
    // The save is handed over once the manager is idle (it refuses while busy). One that refuses
    // while idle (no gamer for the user) or no manager at all: there is nothing to wait for.
    if (!m_SaveStarted && pSaves && XSUCCEEDED(SchemeMan::SaveUserSchemes(Peep()))) {
        m_SaveStarted = true;
        return;
    }
    if (!m_SaveStarted) QelAssertFailed(__FILE__, __LINE__, "the schemes could not be saved");
    // Set directly: StartSaving has already left the changed state, so there is no count to lower.
    m_SaveState = kSaveState_Done;
    m_PollStep = nullptr;
    Finish();
}

void ScreenSchemeHandler::Finish()
{
    QELASSERT(m_SaveState == kSaveState_Done);
    // A copy taken before the working scheme is reset. After abandoning or deleting, the observers
    // get an empty scheme and must go by the action.
    const Scheme result = m_Action == kAction_Saved ? g_EditScheme : Scheme();
    // Taken first: an observer that registers again is kept for the next editing, not called twice.
    std::vector<ObserverEntry> observers;
    observers.swap(g_SchemeObservers);
    for (const ObserverEntry& entry : observers) entry.m_Callback(result, m_Action, entry.m_Context);
    // Must follow the callbacks, which may still read the working scheme through GetEditScheme.
    g_EditScheme.Reset();
    FeGoBack(kChangeSeconds, m_GuiUser);
}

// ---- The change marking ---------------------------------------------------------------------------

void ScreenSchemeHandler::MarkChanged()
{
    if (!m_CanSave) return;
    // The count rises only on entering the changed state: three edits in a row raise it once,
    // matching the single lowering in LeaveSaveState.
    if (m_SaveState != kSaveState_Changed) Platform::AddInviteCoda();
    m_SaveState = kSaveState_Changed;
}

void ScreenSchemeHandler::LeaveSaveState(eSaveState eNext)
{
    // Safe to call repeatedly: after the first call the state is no longer changed, so the
    // destructor cannot lower the count a second time.
    if (m_SaveState == kSaveState_Changed) Platform::EndInviteCoda();
    m_SaveState = eNext;
}
