/*
 * Keeps the front end's stack of screens and dialogs and starts the changes between them. The
 * stack lives in one shared state, with entries counted from 1 at the bottom to nDepth at the top.
 * A change takes the UI and input locks, notes the acting user, fills the old and new screen and
 * dialog references, sends the events and then starts a recipe. While it runs, pfnUpdate is set
 * and FeScreenManagerUpdate calls it once per frame; FeEndChange gives the locks back and clears
 * it. The stack edits further down alter entries at once, without a recipe.
 */
#include "Grubs/FrontEnd/FeScreenManager.h"

#include "Grubs/FrontEnd/FeBackground.h"
#include "Grubs/FrontEnd/FeBaseScreen.h"
#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeGlobalAnimImpl.h"
#include "Grubs/FrontEnd/FeRandom.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/FrontEnd/FeScreenStackState.h"
#include "Grubs/FrontEnd/FeSoundCues.h"
#include "Grubs/FrontEnd/FeTextEditDialog.h"
#include "Grubs/FrontEnd/FeTransition.h"
#include "Grubs/FrontEnd/FeTransitionSequencer.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Match/ButtonValueMapping.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Menus/ScreenTitleHandler.h"
#include "Grubs/Online/Platform.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/QelAssert.h"

#include <algorithm>

namespace {

// Screens are looked up by the hash of their name, which is compared with GetId of the stacked
// items.
constexpr uint32_t kScreenTitle = Gui::Hash::Of("ScreenTitle");
// In this match mode LockInput shuts out every user, whatever the per-user input flag says.
constexpr uint32_t kMatchMode_LockAllUsers = 1;

// The index is not checked. Callers keep it within 1 to kMaxScreenDepth; ItemAt is the variant
// that answers null outside the live part of the stack.
FeScreenEntry& Entry(int32_t k)
{
    return FeGetScreenStackState().Entries[k];
}

// Null on an empty stack, and also when the top entry holds no item, so callers test the result
// and not only the depth.
Gui::GridItemImpl* TopItem()
{
    const FeScreenStackState& state = FeGetScreenStackState();
    return state.nDepth > 0 ? state.Entries[state.nDepth].m_Screen.Get() : nullptr;
}

// The item of entry k, null outside 1 to the depth.
Gui::GridItemImpl* ItemAt(int32_t k)
{
    const FeScreenStackState& state = FeGetScreenStackState();
    return k >= 1 && k <= state.nDepth ? state.Entries[k].m_Screen.Get() : nullptr;
}

// The type id test comes before the static_cast, because a stacked item need not be an
// FeBaseScreen. Null goes in and comes out as null.
const FeBaseScreen* AsScreen(const Gui::BaseItemImpl* pItem)
{
    return pItem && pItem->IsKindOf(FeBaseScreen::g_TypeId) ? static_cast<const FeBaseScreen*>(pItem) : nullptr;
}

// Only reports. The caller carries on, and TakeChangeLock then leaves the running change's locks
// alone.
void ReportChangeRunning()
{
    if (FeGetScreenStackState().pfnUpdate)
        QelAssertFailed(__FILE__, __LINE__,
                        "(m_Update == 0) && \"starting a new transition before the last one is complete is problematic\"");
}

// The acting user's input goes, or (with per-user input) the user leaves every stacked item's
// mask. A user who is no GUI user could not be masked out: every user is locked then.
void LockInput(uint32_t uGuiUser)
{
    FeScreenStackState& state = FeGetScreenStackState();
    const bool bPerUser = MatchSpec::GetMatchMode() != kMatchMode_LockAllUsers && MatchSpec::GetPerUserInputFlag() != 0;
    // The range test also guards the shift below, and it catches callers that pass kNoGuiUser.
    if (!bPerUser || uGuiUser >= static_cast<uint32_t>(Gui::kMaxUsers)) {
        Gui::CoreImpl::LockAllInput(true);
        state.eInputLock = FeInputLock::kAllUsers;
        return;
    }
    for (int32_t k = 1; k <= state.nDepth; ++k) {
        Gui::GridItemImpl* pItem = Entry(k).m_Screen.Get();
        if (!pItem) continue;
        state.uSavedUserMask = pItem->GetUserMask();
        // Clears the user's bit in an eight-bit mask: for user 2, 1 << 2 is 0x04 and the mask
        // becomes 0xFB, so every other user is let through.
        pItem->SetUserMask(~(1u << uGuiUser) & 0xFFu);
    }
    state.eInputLock = FeInputLock::kMaskedOut;
}

// Undoes whichever lock eInputLock records, so it is harmless when none was taken. The masked case
// walks the stack as it stands now, so entries pushed since the lock get the saved mask as well.
void UnlockInput()
{
    FeScreenStackState& state = FeGetScreenStackState();
    if (state.eInputLock == FeInputLock::kAllUsers) {
        Gui::CoreImpl::LockAllInput(false);
    } else if (state.eInputLock == FeInputLock::kMaskedOut) {
        for (int32_t k = 1; k <= state.nDepth; ++k)
            if (Gui::GridItemImpl* pItem = Entry(k).m_Screen.Get()) pItem->SetUserMask(state.uSavedUserMask);
    }
    state.eInputLock = FeInputLock::kNone;
}

// The start of a change: the UI lock and the input lock, unless a change runs already (which
// keeps its own). Answers whether this call took them.
bool TakeChangeLock(uint32_t uGuiUser)
{
    // pfnUpdate is the sign of a running change. Locking again here would overwrite the saved
    // input state that the running change still needs for its unlock.
    if (FeGetScreenStackState().pfnUpdate) return false;
    Platform::LockUi();
    LockInput(uGuiUser);
    return true;
}

// Has to run before any event is sent, since FeSendUserEvent reads the user from the state. The
// time is kept in milliseconds: 0.5 seconds becomes 500, and zero or a negative value becomes 0.
void SetActingUser(uint32_t uGuiUser, float fSeconds)
{
    FeScreenStackState& state = FeGetScreenStackState();
    state.uGuiUser = uGuiUser;
    if (uGuiUser == kNoGuiUser) QelAssertFailed(__FILE__, __LINE__, "GuiUser != ~0u");
    state.fTransitionTime = fSeconds > 0.0f ? fSeconds * 1000.0f : 0.0f;
}

// A change that took the lock and then started no recipe gives it back at once, or the front
// end would stay locked for good.
void EndChangeWithoutRecipe(bool bTookLock)
{
    // A pfnUpdate that is still null means nothing will call FeEndChange later, as when
    // FePushScreen finds the stack full. A caller that did not take the lock must not release it,
    // because it belongs to another change.
    if (bTookLock && !FeGetScreenStackState().pfnUpdate) FeEndChange();
}

// What goes is told before what comes. References left empty are skipped by FeSendUserEvent, so
// all four can be sent in any kind of change.
void SendChangeEvents()
{
    const FeScreenStackState& state = FeGetScreenStackState();
    FeSendUserEvent(state.OldScreen.Get(), kGuiEvent_ScreenDeactivated);
    FeSendUserEvent(state.OldDialog.Get(), kGuiEvent_ScreenDeactivated);
    FeSendUserEvent(state.NewScreen.Get(), kGuiEvent_ScreenActivated);
    FeSendUserEvent(state.NewDialog.Get(), kGuiEvent_ScreenActivated);
}

// The change after an entry was added on top.
void StartPushChange()
{
    FeScreenStackState& state = FeGetScreenStackState();
    // A push removes nothing, so a count left by an earlier return must not reach the recipe.
    state.nScreensToKill = 0;
    state.NewScreen.Assign(ItemAt(state.nDepth));
    state.OldScreen.Assign(ItemAt(state.nDepth - 1));
    const bool bOldIsDialog = FeIsDialogItem(state.OldScreen.Get());
    if (bOldIsDialog) {
        // The dialog is copied out before OldScreen is pointed at the entry beneath it.
        state.OldDialog = state.OldScreen;
        state.OldScreen.Assign(ItemAt(state.nDepth - 2));
    } else {
        state.OldDialog.Release();
    }
    const bool bNewIsDialog = FeIsDialogItem(state.NewScreen.Get());
    if (bNewIsDialog) {
        state.NewDialog = state.NewScreen;
        state.NewScreen.Release();
    } else {
        state.NewDialog.Release();
    }
    SendChangeEvents();

    if (bNewIsDialog && bOldIsDialog) {
        // Released only after the events, so the screen under the two dialogs has still been told.
        // It stays in place while one dialog takes over from the other.
        state.OldScreen.Release();
        state.bDialogToDialog = true;
        FeStartRecipe(FeRecipe::kDialogReplacesDialog);
    } else if (bNewIsDialog) {
        FeStartRecipe(FeRecipe::kDialogOpens);
    } else {
        // Indexed by the result of FeClassifyScreenChange, as is kReturnRecipes in
        // FeReturnToScreen. The order of both tables has to follow that function's values.
        static constexpr FeRecipe kPushRecipes[] = {FeRecipe::kPushFade, FeRecipe::kPushFromTitle,
                                                    FeRecipe::kPushNewBackground, FeRecipe::kPushSameBackground};
        FeStartRecipe(kPushRecipes[FeClassifyScreenChange(state.OldScreen.Get(), state.NewScreen.Get())]);
    }
}

// Answers false for a null item or one without a parent, so callers may use the item without a
// further test once it says true.
bool HasParentNamed(const Gui::BaseItemImpl* pItem, uint32_t uParentName)
{
    const Gui::TreeItemImpl* pParent = pItem ? pItem->GetParent() : nullptr;
    return pParent && pParent->GetId() == uParentName;
}

// An item that is no FeBaseScreen, or a null one, gives an empty name with zero position and
// rotation.
void SetBackgroundOf(const Gui::BaseItemImpl* pItem, uint32_t uGuiUser)
{
    if (const FeBaseScreen* pScreen = AsScreen(pItem))
        FeBackground::Set(pScreen->GetBackgroundName(), pScreen->GetBackgroundPosition(),
                          pScreen->GetBackgroundRotation(), uGuiUser);
    else
        FeBackground::Set(Gui::Text(), {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, uGuiUser);
}

// The mapping answers a negative number when the principal user has no GUI user, and that becomes
// kNoGuiUser.
uint32_t PrimaryGuiUser()
{
    const int32_t nGuiUser = UserMan::MapUserToGui(UserMan::GetPrincipal());
    return nGuiUser < 0 ? kNoGuiUser : static_cast<uint32_t>(nGuiUser);
}

}  // namespace

// ---- Shared with the sequencer --------------------------------------------------------------

FeScreenStackState& FeGetScreenStackState()
{
    // Built on the first call and shared by everything that touches the stack. FeScreenManagerDone
    // assigns a fresh value to it, so references to it stay valid.
    static FeScreenStackState s_State;
    return s_State;
}

// Empties one entry but leaves nDepth alone; FeKillScreens lowers it afterwards. The handler
// pointer is only cleared here, not deleted.
void FeKillEntry(int32_t k)
{
    FeScreenEntry& entry = Entry(k);
    if (Gui::GridItemImpl* pItem = entry.m_Screen.Get()) {
        // The transition code drops the item before its kill is queued, so no running transition
        // goes on working with it.
        FeTransitionForget(pItem);
        entry.m_Screen.QueueKill();
    }
    entry.m_Screen.Release();
    entry.m_Handler = nullptr;
}

// Adds an entry without starting a change. The depth is not checked here: FePushScreen tests for a
// full stack first, and FeOpenFirstScreen expects an empty one.
bool FeOpenScreenOnTop(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName)
{
    FeScreenStackState& state = FeGetScreenStackState();
    FeBaseScreenHandler* pHandler = FeScreenFactory::Create(Parent, uName);
    if (!pHandler) return false;
    FeScreenEntry& entry = Entry(state.nDepth + 1);
    // Create answers only the handler, so the item it made under the parent is fetched by its
    // name.
    entry.m_Screen.Assign(Parent.GetChildById(uName).Get());
    entry.m_Handler = pHandler;
    FeSendUserEvent(entry.m_Screen.Get(), kGuiEvent_ScreenOpened);
    // The screen starts hidden. Showing it is left to the recipe, or to FeOpenFirstScreen, which
    // uses none. The depth goes up only after this, so a handler reacting to ScreenOpened still
    // sees the old depth.
    if (Gui::GridItemImpl* pItem = entry.m_Screen.Get()) pItem->SetFlags(0, Gui::kBaseFlag_Shown);
    ++state.nDepth;
    return true;
}

// The counterpart of TakeChangeLock, and the one place here that unlocks the UI.
void FeEndChange()
{
    FeScreenStackState& state = FeGetScreenStackState();
    state.NewScreen.Release();
    state.OldScreen.Release();
    state.NewDialog.Release();
    state.OldDialog.Release();
    state.uGuiUser = kNoGuiUser;
    UnlockInput();
    Platform::UnlockUi();
    // Cleared last, so FeIsTransitioning stays true until the locks are back.
    state.pfnUpdate = nullptr;
}

bool FeIsDialogItem(const Gui::BaseItemImpl* pItem)
{
    const FeBaseScreen* pScreen = AsScreen(pItem);
    return pScreen && pScreen->IsDialog();
}

void FeSendUserEvent(Gui::BaseItemImpl* pItem, int32_t nKind)
{
    if (!pItem) return;
    Gui::UserEventImpl event(nKind, pItem, static_cast<int32_t>(FeGetScreenStackState().uGuiUser));
    pItem->HandleEvent(&event);
}

// ---- Changes ----------------------------------------------------------------------------------

FeBaseScreenHandler* FeGoToScreen(uint32_t uName, float fSeconds, uint32_t uGuiUser)
{
    ReportChangeRunning();
    const Gui::GridItemImpl* pTop = TopItem();
    if (pTop && pTop->GetId() == uName) return nullptr;
    const bool bTookLock = TakeChangeLock(uGuiUser);
    SetActingUser(uGuiUser, fSeconds);

    FeScreenStackState& state = FeGetScreenStackState();
    FeBaseScreenHandler* pHandler = nullptr;
    int32_t k = 1;
    while (k <= state.nDepth && !(ItemAt(k) && ItemAt(k)->GetId() == uName)) ++k;
    // With four entries and the name found at 2, the call is FeReturnToScreen(2). The top was
    // ruled out above, so the count is at least 1.
    if (k <= state.nDepth) {
        pHandler = FeReturnToScreen(state.nDepth - k);
    } else {
        // The new screen goes beside the top one; on an empty stack under the GUI root grid.
        Gui::Ref<Gui::GridItemImpl> parent;
        if (pTop) parent.Assign(pTop->GetParent());
        else parent = FeGetGuiRootGrid();
        pHandler = FePushScreen(parent, uName);
    }
    EndChangeWithoutRecipe(bTookLock);
    return pHandler;
}

void FeGoBack(float fSeconds, uint32_t uGuiUser)
{
    ReportChangeRunning();
    // The bottom screen has nothing to return to, so the call ends before any lock is taken.
    if (FeGetScreenStackState().nDepth <= 1) return;
    const bool bTookLock = TakeChangeLock(uGuiUser);
    SetActingUser(uGuiUser, fSeconds);
    FeReturnToScreen(1);
    EndChangeWithoutRecipe(bTookLock);
}

// Pushes an item the caller has already made, with its handler. Unlike FeOpenScreenOnTop it sends
// no ScreenOpened event.
void FeGoToScreenItem(const Gui::Ref<Gui::GridItemImpl>& Item, FeBaseScreenHandler* pHandler, float fSeconds,
                      uint32_t uGuiUser)
{
    ReportChangeRunning();
    FeScreenStackState& state = FeGetScreenStackState();
    // Tested before anything is taken: a full stack changes nothing and the item stays the caller's.
    if (state.nDepth >= kMaxScreenDepth) {
        QelAssertFailed(__FILE__, __LINE__,
                        "(g_nScreenDepth < kMaxScreenDepth) && \"Screen stack is full - cannot add any more screens\"");
        return;
    }
    // The answer is not needed, as StartPushChange goes to FeStartRecipe on every path.
    TakeChangeLock(uGuiUser);
    SetActingUser(uGuiUser, fSeconds);
    FeScreenEntry& entry = Entry(state.nDepth + 1);
    entry.m_Screen = Item;
    entry.m_Handler = pHandler;
    if (Gui::GridItemImpl* pItem = entry.m_Screen.Get()) pItem->SetFlags(0, Gui::kBaseFlag_Shown);
    ++state.nDepth;
    StartPushChange();
}

// Starts the return over n entries. Nothing is popped here: the depth stays as it is and
// nScreensToKill tells the recipe how many go. It takes no lock and sets no user, which
// FeGoToScreen and FeGoBack do beforehand.
FeBaseScreenHandler* FeReturnToScreen(int32_t n)
{
    FeScreenStackState& state = FeGetScreenStackState();
    if (!(n > 0 && n < state.nDepth)) {
        QelAssertFailed(__FILE__, __LINE__, "(nDepth > 0) && (nDepth < g_nScreenDepth)");
        // At depth 3 the valid range is 1 to 2, so 5 becomes 2. At depth 1 the result is 1, the
        // target is entry 0, and both NewScreen and the answer are null.
        n = std::clamp(n, 1, std::max(state.nDepth - 1, 1));
    }
    state.nScreensToKill = n;
    const int32_t nTarget = state.nDepth - n;
    FeBaseScreenHandler* pResult = nTarget >= 1 ? Entry(nTarget).m_Handler : nullptr;
    state.NewScreen.Assign(ItemAt(nTarget));
    state.OldScreen.Assign(TopItem());

    if (FeIsDialogItem(state.OldScreen.Get())) {
        state.OldDialog = state.OldScreen;
        state.OldScreen.Assign(ItemAt(state.nDepth - 1));
        // Closing a dialog uncovers its own screen.
        if (state.nDepth - 1 == nTarget) state.OldScreen.Release();
    } else {
        state.OldDialog.Release();
    }
    if (FeIsDialogItem(state.NewScreen.Get())) {
        state.NewDialog = state.NewScreen;
        // A dialog needs a screen beneath it, so a dialog at entry 1 is no valid target. This exit
        // comes before the events and the recipe, and the callers' EndChangeWithoutRecipe then
        // frees the lock.
        if (nTarget - 1 < 1) {
            QelAssertFailed(__FILE__, __LINE__,
                            "(g_nScreenDepth - g_nScreensToKill - 2 >= 0) && \"trying to return to a non-existent screen\"");
            return nullptr;
        }
        state.NewScreen.Assign(ItemAt(nTarget - 1));
        // When the target is a dialog, the answer is the handler of the screen below it, not the
        // dialog's.
        pResult = Entry(nTarget - 1).m_Handler;
    } else {
        state.NewDialog.Release();
    }
    SendChangeEvents();

    // OldScreen is empty when only a dialog closes, so no screen change has to be classified.
    if (!state.OldScreen) {
        FeStartRecipe(FeRecipe::kDialogCloses);
    } else {
        static constexpr FeRecipe kReturnRecipes[] = {FeRecipe::kReturnFade, FeRecipe::kReturnFromTitle,
                                                      FeRecipe::kReturnNewBackground, FeRecipe::kReturnSameBackground};
        FeStartRecipe(kReturnRecipes[FeClassifyScreenChange(state.OldScreen.Get(), state.NewScreen.Get())]);
    }
    return pResult;
}

// Like FeReturnToScreen it relies on the caller for the lock and the acting user. Null means the
// stack was full or the screen could not be made, and no recipe has started.
FeBaseScreenHandler* FePushScreen(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName)
{
    FeScreenStackState& state = FeGetScreenStackState();
    if (state.nDepth >= kMaxScreenDepth) {
        QelAssertFailed(__FILE__, __LINE__,
                        "(g_nScreenDepth < kMaxScreenDepth) && \"Screen stack is full - cannot add any more screens\"");
        return nullptr;
    }
    if (!FeOpenScreenOnTop(Parent, uName)) return nullptr;
    StartPushChange();
    return Entry(state.nDepth).m_Handler;
}

bool FeIsTransitioning()
{
    return FeGetScreenStackState().pfnUpdate != nullptr;
}

// ---- Jumps ------------------------------------------------------------------------------------

void FeBeginExternalChange(uint32_t uGuiUser)
{
    FeScreenStackState& state = FeGetScreenStackState();
    state.uGuiUser = uGuiUser;
    state.nScreensToKill = 0;
    if (state.pfnUpdate) {
        QelAssertFailed(__FILE__, __LINE__, "false && \"Make sure FeIsTransitioning() == false before calling this function\"");
        return;
    }
    TakeChangeLock(uGuiUser);
    state.OldScreen.Assign(TopItem());
    if (FeIsDialogItem(state.OldScreen.Get())) {
        state.OldDialog = state.OldScreen;
        state.OldScreen.Assign(ItemAt(state.nDepth - 1));
    } else {
        state.OldDialog.Release();
    }
}

// Starts the recipe only; the lock, the acting user and the old screen are the business of
// FeBeginExternalChange.
void FeJumpToLobbyViaBattleground()
{
    FeStartRecipe(FeRecipe::kLobbyViaBattleground);
}

void FeJumpToLobbyViaPlatformScreen()
{
    FeStartRecipe(FeRecipe::kLobbyViaPlatformScreen);
}

// ---- Stack edits ------------------------------------------------------------------------------

void FeOpenFirstScreen(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName)
{
    // A name without a record in the GUI data ends here quietly, before the factory would report
    // it.
    if (!Gui::DataLibImpl::Find(uName).Record) return;
    FeScreenStackState& state = FeGetScreenStackState();
    if (state.nDepth != 0) QelAssertFailed(__FILE__, __LINE__, "(g_nScreenDepth == 0) && \"Transition base screen already set\"");
    if (!FeOpenScreenOnTop(Parent, uName)) return;
    Gui::GridItemImpl* pBottom = ItemAt(1);
    if (!pBottom) return;
    // No recipe runs for the first screen, so it is shown and its background set directly.
    pBottom->SetFlags(Gui::kBaseFlag_Shown, 0);
    SetBackgroundOf(pBottom, state.uGuiUser);
}

void FeResetToTitle()
{
    if (FeGetScreenStackState().pfnUpdate) {
        QelAssertFailed(__FILE__, __LINE__, "(m_Update == 0) && \"Please don't reset Gui while screens are transitioning\"");
        return;
    }
    // A title that still stands at the bottom starts its sequence again under nothing; otherwise
    // the stack goes and a new title opens (it starts its sequence as it is made).
    Gui::GridItemImpl* pBottom = ItemAt(1);
    if (ScreenTitleHandler* pTitle = ScreenTitleHandler::c_pTheInstance; pTitle && pBottom && pTitle->GetScreen().Get() == pBottom) {
        FeKillScreens(FeGetScreenStackState().nDepth - 1);
        SetBackgroundOf(pBottom, FeGetScreenStackState().uGuiUser);
        pTitle->Reset();
        return;
    }
    Gui::Ref<Gui::GridItemImpl> parent;
    // The parent is read before the stack is killed, since the bottom item is let go there.
    if (pBottom) parent.Assign(pBottom->GetParent());
    if (!parent) parent = FeGetGuiRootGrid();
    FeKillScreens(FeGetScreenStackState().nDepth);
    FeOpenFirstScreen(parent, kScreenTitle);
}

// Only records an item that already stands under the parent: no event, no hiding, no recipe and no
// lock.
void FePushScreenItem(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, FeBaseScreenHandler* pHandler)
{
    FeScreenStackState& state = FeGetScreenStackState();
    if (state.nDepth >= kMaxScreenDepth) {
        QelAssertFailed(__FILE__, __LINE__, "(g_nScreenDepth < kMaxScreenDepth) && \"out of space in the screen stack\"");
        return;
    }
    FeScreenEntry& entry = Entry(state.nDepth + 1);
    entry.m_Screen.Assign(Parent.GetChildById(uName).Get());
    entry.m_Handler = pHandler;
    ++state.nDepth;
}

// Takes the top entry off only if it has the given name. The item is released but not queued for a
// kill, in contrast to FeKillEntry, so it can live on in the GUI tree.
void FePopTopScreen(uint32_t uName)
{
    FeScreenStackState& state = FeGetScreenStackState();
    if (state.nDepth <= 0) {
        QelAssertFailed(__FILE__, __LINE__, "(g_nScreenDepth > 0) && \"Something bad has happened\"");
        return;
    }
    FeScreenEntry& top = Entry(state.nDepth);
    if (!top.m_Screen || top.m_Screen.GetId() != uName) return;
    FeTransitionForget(top.m_Screen.Get());
    top.m_Screen.Release();
    --state.nDepth;
}

// Kills the top n entries at once. At depth 5 with n of 2, entries 4 and 5 go and the depth
// becomes 3. Zero is allowed and only drops the change references.
void FeKillScreens(int32_t n)
{
    FeScreenStackState& state = FeGetScreenStackState();
    if (!(n >= 0 && n <= state.nDepth)) {
        QelAssertFailed(__FILE__, __LINE__, "(nScreensToKill >= 0) && (nScreensToKill <= g_nScreenDepth)");
        n = std::clamp(n, 0, state.nDepth);
    }
    for (int32_t k = state.nDepth - n + 1; k <= state.nDepth; ++k) FeKillEntry(k);
    state.nDepth -= n;
    // These four may still refer to items just killed, so they are let go as well.
    for (Gui::Ref<Gui::GridItemImpl>* pScreen : {&state.NewScreen, &state.OldScreen, &state.NewDialog, &state.OldDialog}) {
        FeTransitionForget(pScreen->Get());
        pScreen->Release();
    }
}

// The named screen itself stays: found at 2 of 4, two entries go. The search runs from the bottom,
// and an unknown name changes nothing.
void FeKillScreensAbove(uint32_t uName)
{
    const FeScreenStackState& state = FeGetScreenStackState();
    if (state.nDepth <= 0) {
        QelAssertFailed(__FILE__, __LINE__, "(g_nScreenDepth > 0) && \"Something bad has happened\"");
        return;
    }
    for (int32_t k = 1; k <= state.nDepth; ++k) {
        if (ItemAt(k) && ItemAt(k)->GetId() == uName) {
            FeKillScreens(state.nDepth - k);
            return;
        }
    }
}

// Answers 0 when there is no top item.
uint32_t FeGetTopScreenId()
{
    const Gui::GridItemImpl* pTop = TopItem();
    return pTop ? pTop->GetId() : 0;
}

// Remembers which screens were shown and hides them, for FeShowScreensUnder to bring back. The
// flags are kept by stack position, so the entries must not move between the two calls.
void FeHideScreensUnder(const Gui::Ref<Gui::GridItemImpl>& Parent)
{
    FeScreenStackState& state = FeGetScreenStackState();
    const uint32_t uParentName = Parent.GetId();
    for (int32_t k = 1; k <= state.nDepth; ++k) {
        Gui::GridItemImpl* pItem = ItemAt(k);
        if (!HasParentNamed(pItem, uParentName)) continue;
        // Entries count from 1 and SavedVisibility from 0, hence k - 1.
        state.SavedVisibility[k - 1] = pItem->AreAnyFlags(Gui::kBaseFlag_Shown);
        pItem->SetFlags(0, Gui::kBaseFlag_Shown);
    }
    if (HasParentNamed(ItemAt(1), uParentName)) FeBackground::ClearScene();
}

void FeShowScreensUnder(const Gui::Ref<Gui::GridItemImpl>& Parent)
{
    FeScreenStackState& state = FeGetScreenStackState();
    const uint32_t uParentName = Parent.GetId();
    for (int32_t k = 1; k <= state.nDepth; ++k) {
        Gui::GridItemImpl* pItem = ItemAt(k);
        if (!HasParentNamed(pItem, uParentName) || !state.SavedVisibility[k - 1]) continue;
        pItem->SetFlags(Gui::kBaseFlag_Shown, 0);
        const FeBaseScreen* pScreen = AsScreen(pItem);
        // Runs from the bottom up, so the highest restored screen with a background name decides.
        // One without a name is passed over, or it would replace the background set for a screen
        // below it.
        if (pScreen && !pScreen->GetBackgroundName().IsEmpty()) SetBackgroundOf(pItem, PrimaryGuiUser());
        FeSendUserEvent(pItem, kGuiEvent_ScreenRestored);
    }
    if (HasParentNamed(ItemAt(1), uParentName)) FeBackground::LoadScene();
}

int32_t FeGetScreenDepth()
{
    return FeGetScreenStackState().nDepth;
}

const FeScreenEntry& FeGetScreenEntry(int32_t k)
{
    static const FeScreenEntry c_empty;
    // Entry 0 is a valid index though the stack starts at 1, so the array holds kMaxScreenDepth +
    // 1 entries. Any other index gets one shared empty entry.
    return k >= 0 && k <= kMaxScreenDepth ? FeGetScreenStackState().Entries[k] : c_empty;
}

// ---- Frame and life -----------------------------------------------------------------------

void FeScreenManagerUpdate()
{
    const FeScreenStackState& state = FeGetScreenStackState();
    if (!state.bRunning) return;
    // Every call advances by the same fixed step, not by measured time. The recipe goes first, so
    // transitions it starts already move in this frame.
    if (state.pfnUpdate) state.pfnUpdate(kFeFrameMilliseconds);
    FeTransitionUpdate(kFeFrameMilliseconds);
    FeEffectUpdate(kFeFrameMilliseconds);
}

void FeStartup()
{
    FeSeedRandomAtStart();
    ButtonValueMapping::Initialise();
    FeLoadSoundGroups();
    FeBackground::Init();
    FeTransitionReset();
    if (!g_FeTextEditDialog) g_FeTextEditDialog = new FeTextEditDialog;
    FeOpenFirstScreen(FeGetGuiRootGrid(), kScreenTitle);
    // Set last, so FeScreenManagerUpdate does nothing until the title has been opened.
    FeGetScreenStackState().bRunning = true;
}

void FeShutdown()
{
    FeScreenStackState& state = FeGetScreenStackState();
    if (!state.bRunning) return;
    // Cleared first, so a second call returns at once and no further update runs.
    state.bRunning = false;
    // Its pop-up goes with the screens, through the kill list.
    delete g_FeTextEditDialog;
    g_FeTextEditDialog = nullptr;
    FeBackground::Shutdown();
    FeUnloadSoundGroups();
    // This empties the run-time screen table too, so from here on no screen finds its own handler
    // row.
    FeScreenFactory::UnregisterItemTypes();
    FeKillScreens(state.nDepth);
    // FeKillScreens clears only entries up to the depth. Resetting all slots also drops a handler
    // pointer that FePopTopScreen left above it.
    for (int32_t k = 1; k <= kMaxScreenDepth; ++k) Entry(k) = FeScreenEntry();
    ButtonValueMapping::Shutdown();
}

bool FeIsFrontEndRunning()
{
    return FeGetScreenStackState().bRunning;
}

void FeScreenManagerDone()
{
    // Nothing is given back: the GUI and the platform may be gone by now.
    FeClearTransitionSteps();
    FeTransitionReset();
    // Replaces the whole state in one go. No kill is queued and neither UnlockInput nor
    // Platform::UnlockUi is called, unlike in FeShutdown and FeEndChange.
    FeGetScreenStackState() = FeScreenStackState();
}
