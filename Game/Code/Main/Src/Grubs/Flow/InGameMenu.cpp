/*
 * Runs the pause menu as a small state machine whose state is the handler installed on the pause
 * screen. OnEvent serves the open menu, OnDialogResult waits for a confirmation, and OnExitWait
 * holds an exit back until the save manager is idle. The waiting handlers poll: each pump arrives
 * as an event of kind 0, and they queue the next one while there is still something to wait for.
 * Init has to build the screens before Open can show them, and Destroy releases them. Close takes
 * the menu off the screen at once but leaves it marked active until the next pump.
 */
#include "Grubs/Flow/InGameMenu.h"

#include "Grubs/Flow/BaseRoundEnder.h"
#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Flow/CheckpointStore.h"
#include "Grubs/Flow/InGameHelper.h"
#include "Grubs/Flow/TallyMan.h"
#include "Grubs/Flow/TallyReports.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/FrontEnd/FeStandardDialog.h"
#include "Grubs/Game/FadeMan.h"
#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiChatImpl.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Users/SaveGameMan.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/World/EffectsMan.h"

#include "XBase/QelAssert.h"

#include <memory>

bool g_bRestartAllowed = false;

namespace {

constexpr uint32_t kPlayMode_MenuCheckpoints = 2;
constexpr uint32_t kMenuShownFlag = Gui::kBaseFlag_Shown;
constexpr uint32_t kMenuEnabledFlag = Gui::kBaseFlag_Active;
constexpr uint32_t kBlankScreenFlag = 0x80;

constexpr uint32_t kBlankScreenName = Gui::Hash::Of("BlankScreen");
constexpr uint32_t kNoButton = Gui::Hash::Of("");
constexpr uint32_t kResumeGame = Gui::Hash::Of("ResumeGame");
constexpr uint32_t kCheckpoint = Gui::Hash::Of("Checkpoint");
constexpr uint32_t kMutePlayer = Gui::Hash::Of("MutePlayer");
constexpr uint32_t kRestartGame = Gui::Hash::Of("RestartGame");
constexpr uint32_t kHelpAndOptions = Gui::Hash::Of("HelpAndOptionsButton");
constexpr uint32_t kExitGame = Gui::Hash::Of("ExitGame");

struct InGameMenuState
{
    // Set by Open once nothing can refuse any more; cleared by the pump after Close, or directly
    // by Init and Destroy.
    bool m_bActive = false;
    std::unique_ptr<FeStandardDialog> m_pDialog;
    Gui::Ref<Gui::BaseItemImpl> m_BlankScreen;
    Gui::Ref<Gui::BaseItemImpl> m_PauseScreen;
    // The button whose confirmation is up, kNoButton otherwise. ActOnConfirmation reads it to know
    // what was agreed to.
    uint32_t m_Pending = kNoButton;
    // Good for one closing: Open sets it, Close takes it out and runs it, Destroy drops it without
    // a call.
    void (*m_pfnClose)() = nullptr;
    // Set by Close and run by OnEvent on the next pump, which is what finally marks the menu
    // inactive.
    void (*m_pfnDeactivate)() = nullptr;
    std::vector<uint32_t> m_Ring;
    // Outlives Destroy, so a missing front end is reported once in the process and not once a
    // round.
    bool m_bFrontEndReported = false;
};

// Never destroyed: GUI items may still be released while the program shuts down.
InGameMenuState& MenuState()
{
    static InGameMenuState* const s_pState = new InGameMenuState;
    return *s_pState;
}

// One confirmation: texts by their string-table keys, two buttons.
struct MenuConfirmation
{
    const char* pszTitle;
    const char* pszBody;
    const char* pszButtonA;
    const char* pszButtonB;
    int32_t nHighlight;
};

Gui::Text MenuText(const char* pszKey)
{
    Gui::Text text;
    text.FromString(pszKey);
    return text;
}

bool IsMenuOnline()
{
    return MatchSpec::GetIsNetworkGame();
}

void SetMenuEnderSignals(int32_t nSignal)
{
    // Neither ender gives up a stop it holds (BaseFlowEnder::Signal).
    if (BaseTurnEnder* pTurnEnder = BaseTurnEnder::GetInstance()) pTurnEnder->Signal(nSignal);
    if (BaseRoundEnder* pRoundEnder = BaseRoundEnder::GetInstance()) pRoundEnder->Signal(nSignal);
}

void ClearMenuActive()
{
    // The function clears its own pointer too, so later pumps find nothing to run.
    MenuState().m_bActive = false;
    MenuState().m_pfnDeactivate = nullptr;
}

Gui::BaseItemImpl* FindMenuButton(uint32_t uId)
{
    Gui::BaseItemImpl* pScreen = MenuState().m_PauseScreen.Get();
    // The cast below is valid only for a list item, so a pause screen of another type counts as
    // having no buttons.
    if (!pScreen || !pScreen->IsKindOf(Gui::ListItemImpl::g_TypeId)) return nullptr;
    return Gui::FormItemImpl::FindDescendantById(static_cast<Gui::ListItemImpl*>(pScreen), uId);
}

void SetMenuButtonEnabled(uint32_t uId, bool bEnabled)
{
    // A button that the current screen lacks is passed over. SetFlags takes the flags to set first
    // and the flags to clear second.
    if (Gui::BaseItemImpl* pButton = FindMenuButton(uId))
        pButton->SetFlags(bEnabled ? kMenuEnabledFlag : 0, bEnabled ? 0 : kMenuEnabledFlag);
}

// Links the buttons into a closed ring, each pair in both directions. With resume, help and exit,
// the last step has i = 2 and (2 + 1) % 3 = 0, so Down from exit leads to resume and Up from
// resume leads to exit. Buttons that Open left out of the ring get no link here and are not
// reached through it.
void LinkMenuRing(const std::vector<uint32_t>& ring)
{
    Gui::BaseItemImpl* pScreen = MenuState().m_PauseScreen.Get();
    if (!pScreen || !pScreen->IsKindOf(Gui::FormItemImpl::g_TypeId) || ring.empty()) return;
    Gui::FormNavMap& nav = static_cast<Gui::FormItemImpl*>(pScreen)->GetNavMap();
    for (size_t i = 0; i < ring.size(); ++i) {
        const uint32_t uNext = ring[(i + 1) % ring.size()];
        nav.SetLink(Gui::kNavLink_Down, ring[i], uNext);
        nav.SetLink(Gui::kNavLink_Up, uNext, ring[i]);
    }
}

void SendScreenManagement(int32_t nKind)
{
    Gui::ItemEventImpl event(nKind, MenuState().m_PauseScreen.Get());
    Gui::ChatImpl::Send(Gui::Hash::Of("ScreenManagement"), &event);
}

void QueueMenuPump()
{
    MenuState().m_PauseScreen.QueuePump();
}

// The pause screen leaves the screen stack with whatever stands above it.
void TakePauseScreenOffTheStack()
{
    const uint32_t uPause = MenuState().m_PauseScreen.GetId();
    // What stands above goes first, so that the pause screen is the top one when it is popped.
    FeKillScreensAbove(uPause);
    FePopTopScreen(uPause);
}

bool IsPauseScreenStacked()
{
    const Gui::BaseItemImpl* pPause = MenuState().m_PauseScreen.Get();
    // Stack entries are numbered from 1 up to the depth, hence the inclusive bound.
    for (int32_t k = 1; pPause && k <= FeGetScreenDepth(); ++k)
        if (FeGetScreenEntry(k).m_Screen.Get() == pPause) return true;
    return false;
}

// The dialog goes with its item, at once and without its fly-out.
void DestroyDialog()
{
    InGameMenuState& state = MenuState();
    if (!state.m_pDialog) return;
    state.m_pDialog->Close(true);
    state.m_pDialog.reset();
}

// Puts the question on the screen and returns at once. The answer is picked up later by
// OnDialogResult, which takes over the pause screen's events until the dialog is finished.
void ShowConfirmation(uint32_t uButton)
{
    // The checkpoint texts are the starting value, and exit and restart replace them.
    MenuConfirmation dialog{"Gui.GameMenu.CheckPoint", "Gui.GameMenu.CheckPoint.Text", "Gui.Common.Continue",
                            "Gui.Common.Cancel", FeStandardDialog::kHighlight_Default};
    if (uButton == kExitGame) {
        // Exit starts with the highlight on button B, which is Cancel here, while the other two
        // leave it at the dialog's default.
        dialog = {"Gui.GameMenu.ExitGame", "Gui.GameMenu.ExitGame.Text", "Gui.GameMenu.ExitGameButton",
                  "Gui.Common.Cancel", FeStandardDialog::kHighlight_ButtonB};
    } else if (uButton == kRestartGame) {
        dialog = {"Gui.GameMenu.Restart", "Gui.GameMenu.Restart.Text", "Gui.Common.Continue", "Gui.Common.Cancel",
                  FeStandardDialog::kHighlight_Default};
    }
    InGameMenuState& state = MenuState();
    // Without a dialog the steps below still run; OnDialogResult then takes the answer as Back and
    // clears the pending button.
    if (state.m_pDialog)
        state.m_pDialog->Show(Gui::Ref<Gui::GridItemImpl>(state.m_BlankScreen), state.m_BlankScreen.GetUserMask(),
                              MenuText(dialog.pszTitle), MenuText(dialog.pszBody), MenuText(dialog.pszButtonA),
                              MenuText(dialog.pszButtonB), Gui::Text(), true, dialog.nHighlight);
    state.m_Pending = uButton;
    state.m_PauseScreen.SetHandler(&InGameMenu::OnDialogResult);
    QueueMenuPump();
}

// Carries out the button that was confirmed. Restart and checkpoint close the menu here, but exit
// only hides it and leaves the rest to OnExitWait.
void ActOnConfirmation()
{
    InGameMenuState& state = MenuState();
    const uint32_t uPending = state.m_Pending;
    state.m_Pending = kNoButton;
    TallyMan* pTallies = TallyMan::GetInstance();
    if (uPending == kRestartGame) {
        if (pTallies) {
            TallyReports::ReportRetry(*pTallies);
            TallyReports::ReportRestart(*pTallies);
        }
        CheckpointStore::Clear();
        // The signal has to be given before Close, which looks at the turn ender and leaves the
        // fade overlay off when it finds kSignal_Stop.
        SetMenuEnderSignals(kSignal_Stop);
        InGameMenu::Close();
    } else if (uPending == kExitGame) {
        if (pTallies) TallyReports::ReportRageQuit(*pTallies);
        // The sync may still be running when this returns, so the handler set below waits for the
        // manager to be idle.
        if (SaveGameMan* pSaves = SaveGameMan::GetInstance()) pSaves->SyncGamerList();
        // Only the display goes: the menu stays active until OnExitWait closes it.
        state.m_BlankScreen.Get()->SetFlags(0, kMenuShownFlag);
        state.m_PauseScreen.SetHandler(&InGameMenu::OnExitWait);
        QueueMenuPump();
    } else if (uPending == kCheckpoint) {
        // Unlike a restart, this branch gives the enders no signal of its own.
        CheckpointStore::RestoreCurrent();
        state.m_BlankScreen.Get()->SetFlags(0, kMenuShownFlag);
        InGameMenu::Close();
    }
}

}  // namespace

namespace InGameMenu {

void Init()
{
    InGameMenuState& state = MenuState();
    Gui::BaseItem::Create(nullptr, state.m_BlankScreen, kBlankScreenName);
    if (Gui::BaseItemImpl* pBlank = state.m_BlankScreen.Get()) pBlank->SetFlags(kBlankScreenFlag, 0);
    // Only what hangs under the GUI's root is drawn: a blank screen of its own hid the pause
    // screen and the confirmations shown on it.
    if (const Gui::Ref<Gui::GridItemImpl> root = FeGetGuiRootGrid(); root && state.m_BlankScreen)
        root.AddChild(state.m_BlankScreen);
    // Needs the blank screen made above, since the pause screen becomes its child; without one
    // BuildScreen makes nothing.
    BuildScreen();
    if (Gui::BaseItemImpl* pBlank = state.m_BlankScreen.Get()) pBlank->SetFlags(0, kMenuShownFlag);
    if (state.m_pDialog) {
        QelAssertFailed(__FILE__, __LINE__, "g_Dialog == 0 && \"Leaking a FEStandardDialog @ InGameMenu::Init()\"");
        // The old dialog is closed through its own path before it is replaced, because overwriting
        // the pointer would skip its Close.
        DestroyDialog();
    }
    state.m_pDialog = std::make_unique<FeStandardDialog>();
    state.m_bActive = false;
    g_bRestartAllowed = true;
}

void BuildScreen()
{
    InGameMenuState& state = MenuState();
    const Gui::Ref<Gui::GridItemImpl> blank(state.m_BlankScreen.Get());
    if (!blank) return;
    // Online is tested first, so a network match gets the online screen whatever its play mode.
    const char* pszScreen = IsMenuOnline()                                                     ? "ScreenPauseOnline"
                            : MatchSpec::GetCurrentRoundPlayMode() == kPlayMode_MenuCheckpoints ? "ScreenPause"
                                                                                                : "ScreenPauseOfflineMultiplayer";
    Gui::BaseItem::Create(&OnEvent, state.m_PauseScreen, Gui::Hash::Of(pszScreen));
    if (state.m_PauseScreen) blank.AddChild(state.m_PauseScreen);
}

// Shows the menu and rebuilds its button ring from what is allowed at this moment. Each refusal
// comes before the first change of state, so callers can test IsOpen afterwards to learn whether
// it worked.
void Open(int32_t nGuiUser)
{
    InGameMenuState& state = MenuState();
    if (state.m_bActive) {
        QelAssertFailed(__FILE__, __LINE__, "!g_bActive");
        return;
    }
    if (!state.m_PauseScreen || !state.m_BlankScreen) {
        if (!state.m_bFrontEndReported) {
            state.m_bFrontEndReported = true;
            QelAssertFailed(__FILE__, __LINE__, "InGameMenu : there is no front end to show the pause menu on");
        }
        return;
    }
    // A peep without a GUI user would make no mask, or the wrong one.
    if (nGuiUser < 0 || nGuiUser > 7) {
        QelAssertFailed(__FILE__, __LINE__, "UserMask < 256");
        return;
    }
    state.m_bActive = true;
    state.m_Pending = kNoButton;
    FePushScreenItem(Gui::Ref<Gui::GridItemImpl>(state.m_BlankScreen.Get()), state.m_PauseScreen.GetId(), nullptr);
    // One bit per GUI user: user 3 gives 0x08, and user 7 gives 0x80, the highest bit that keeps
    // the mask below 256.
    state.m_BlankScreen.SetUserMask(1u << nGuiUser);
    state.m_BlankScreen.Get()->SetFlags(kMenuShownFlag, 0);
    state.m_pfnClose = &InGameHelper::OnMenuClosed;

    const bool bCheckpoints = MatchSpec::GetCurrentRoundPlayMode() == kPlayMode_MenuCheckpoints;
    // Built anew at each opening, because checkpoints and the restart permission change during a
    // round. Offline in a checkpoint round with both allowed it is resume, checkpoint, restart,
    // help, exit; with neither allowed it is resume, help, exit.
    std::vector<uint32_t>& ring = state.m_Ring;
    ring.clear();
    ring.push_back(kResumeGame);
    if (bCheckpoints) {
        // A valid checkpoint is not enough: reloading is also held back while restarts are not
        // allowed.
        const bool bEnabled = CheckpointStore::AnyValid() && g_bRestartAllowed;
        SetMenuButtonEnabled(kCheckpoint, bEnabled);
        if (bEnabled) ring.push_back(kCheckpoint);
    }
    if (IsMenuOnline()) {
        ring.push_back(kMutePlayer);
    } else {
        SetMenuButtonEnabled(kRestartGame, g_bRestartAllowed);
        if (g_bRestartAllowed) ring.push_back(kRestartGame);
    }
    ring.push_back(kHelpAndOptions);
    ring.push_back(kExitGame);
    LinkMenuRing(ring);
    // Close withdraws this layer again and, except on a restart, turns the overlay back on.
    if (EffectsMan* pEffects = EffectsMan::GetInstance()) pEffects->RequestDOFLayer("Popup", 0);
    if (FadeMan* pFades = FadeMan::GetInstance()) pFades->SetOverlayEnabled(false);
    SendScreenManagement(kEvent_ScreenShown);
}

void Close()
{
    InGameMenuState& state = MenuState();
    if (!state.m_bActive) {
        QelAssertFailed(__FILE__, __LINE__, "g_bActive");
        return;
    }
    TakePauseScreenOffTheStack();
    SendScreenManagement(kEvent_ScreenHidden);
    // The menu reads open until the pause screen's next pump.
    state.m_PauseScreen.SetHandler(&OnEvent);
    // OnEvent is the handler that runs this pointer, and OnExitWait may have been installed until
    // now, hence the change of handler first. Until the pump comes, Open and OpenForPeep still
    // find the menu active and refuse to open it again.
    state.m_pfnDeactivate = &ClearMenuActive;
    QueueMenuPump();
    if (Gui::BaseItemImpl* pBlank = state.m_BlankScreen.Get()) pBlank->SetFlags(0, kMenuShownFlag);
    state.m_Pending = kNoButton;
    // The pointer is emptied before the call, so the callback cannot run twice for one opening.
    if (void (*pfnClose)() = std::exchange(state.m_pfnClose, nullptr)) pfnClose();
    if (EffectsMan* pEffects = EffectsMan::GetInstance()) pEffects->WithdrawDOFLayer("Popup", 15);
    // A restart keeps the overlay off: the restore brings the start of play's screen back.
    const BaseTurnEnder* pTurnEnder = BaseTurnEnder::GetInstance();
    if (FadeMan* pFades = FadeMan::GetInstance(); pFades && !(pTurnEnder && pTurnEnder->GetSignal() == kSignal_Stop))
        pFades->SetOverlayEnabled(true);
}

void Destroy()
{
    InGameMenuState& state = MenuState();
    DestroyDialog();
    // A menu destroyed while open must not leave its screen as the stack's top.
    if (IsPauseScreenStacked()) TakePauseScreenOffTheStack();
    state.m_BlankScreen.Kill();
    state.m_PauseScreen.Kill();
    // Cleared directly, without waiting for a pump as Close does, since the screen that would
    // receive it has just been killed.
    state.m_bActive = false;
    state.m_pfnDeactivate = nullptr;
    // The callback is dropped without being run; InGameHelper::Shutdown calls OnMenuClosed itself
    // beforehand.
    state.m_pfnClose = nullptr;
    state.m_Pending = kNoButton;
    state.m_Ring.clear();
}

bool IsOpen()
{
    return MenuState().m_PauseScreen && MenuState().m_bActive;
}

bool OnEvent(Gui::BaseItemImpl*, Gui::BaseEventImpl* pEvent)
{
    if (!pEvent) return false;
    switch (pEvent->GetKind()) {
        case 0:
            // Null on ordinary pumps; after a Close it marks the menu inactive, once.
            if (void (*pfnDeactivate)() = MenuState().m_pfnDeactivate) pfnDeactivate();
            return false;
        case kEvent_ButtonPressed: {
            if (!pEvent->IsKindOf(Gui::ItemEventImpl::g_TypeId)) return false;
            const Gui::BaseItemImpl* pPressed = static_cast<Gui::ItemEventImpl*>(pEvent)->GetItem();
            // A press without an item gets id 0 and falls through to the unhandled answer.
            const uint32_t uId = pPressed ? pPressed->GetId() : 0;
            if (uId == kResumeGame) Close();
            else if (uId == kExitGame || uId == kRestartGame || uId == kCheckpoint) ShowConfirmation(uId);
            else return false;
            return true;
        }
        case kEvent_Back: Close(); return true;
        case Gui::kEvent_InputPressReleased: {
            if (!pEvent->IsKindOf(Gui::InputEventImpl::g_TypeId)) return false;
            const auto* pInput = static_cast<Gui::InputEventImpl*>(pEvent);
            if (static_cast<uint32_t>(pInput->GetChannel()) != InputSystem::FindChannel("UserMenu")) return false;
            const Gui::BaseItemImpl* pScreen = MenuState().m_PauseScreen.Get();
            // While the pause screen is not showing, the press is still taken but closes nothing.
            if (IsOpen() && pScreen && pScreen->AreAnyFlags(kMenuShownFlag)) Close();
            return true;
        }
        default: return false;
    }
}

// Polls the dialog once per pump until it is no longer active, then acts on its result.
bool OnDialogResult(Gui::BaseItemImpl*, Gui::BaseEventImpl* pEvent)
{
    // Other events are turned away, so a button press cannot start a second confirmation over the
    // first.
    if (!pEvent || pEvent->GetKind() != 0) return false;
    InGameMenuState& state = MenuState();
    const FeStandardDialog* pDialog = state.m_pDialog.get();
    if (pDialog && pDialog->IsActive()) {
        QueueMenuPump();
        return true;
    }
    // Restored before the result is acted on: a confirmed exit installs OnExitWait, which a later
    // restore would overwrite.
    state.m_PauseScreen.SetHandler(&OnEvent);
    // A missing dialog reads as Back, so nothing is carried out without an answer.
    const int32_t nResult = pDialog ? pDialog->GetResult() : FeStandardDialog::kResult_Back;
    switch (nResult) {
        case FeStandardDialog::kResult_ButtonA: ActOnConfirmation(); break;
        case FeStandardDialog::kResult_ButtonB:
        case FeStandardDialog::kResult_Back: state.m_Pending = kNoButton; break;
        default: QelAssertFailed(__FILE__, __LINE__, "false && \"unhandled dialog result\""); return false;
    }
    return true;
}

bool OnExitWait(Gui::BaseItemImpl*, Gui::BaseEventImpl* pEvent)
{
    // Everything but a pump is swallowed, so no input can act on the menu once the exit is
    // confirmed.
    if (!pEvent || pEvent->GetKind() != 0) return true;
    // Without a save manager there is nothing to wait for.
    if (const SaveGameMan* pSaves = SaveGameMan::GetInstance(); pSaves && !pSaves->IsIdle()) {
        QueueMenuPump();
        return true;
    }
    // Given only after the wait, so the match is not told to end while the save manager is still
    // busy.
    if (BaseTurnEnder* pTurnEnder = BaseTurnEnder::GetInstance()) pTurnEnder->Signal(kSignal_Abort);
    Close();
    return true;
}

Gui::BaseItemImpl* GetBlankScreen()
{
    return MenuState().m_BlankScreen.Get();
}

Gui::BaseItemImpl* GetPauseScreen()
{
    return MenuState().m_PauseScreen.Get();
}

// Refers to the live list, which Open refills and Destroy empties; copy it to keep it across
// either.
const std::vector<uint32_t>& GetButtonRing()
{
    return MenuState().m_Ring;
}

// Cleared as soon as a confirmation is acted on, so it already reads kNoButton while an exit waits
// for the saves.
uint32_t GetPendingButton()
{
    return MenuState().m_Pending;
}

// The menu keeps ownership, and the pointer is good until Destroy or the next Init.
FeStandardDialog* GetDialog()
{
    return MenuState().m_pDialog.get();
}

}  // namespace InGameMenu
