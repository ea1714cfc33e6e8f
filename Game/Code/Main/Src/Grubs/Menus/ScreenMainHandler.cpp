/*
 * Handles the menu's events and runs at most one waiting step at a time, held in m_Pump. A
 * selected entry or a back press comes in through OnGuiEvent, which sends a request or opens
 * m_Dialog and installs a Poll method; that method queues the next pump itself for as long as it
 * has to wait. The battleground chains two steps, the access request and then the server login,
 * before GoToTargetScreen uses the name kept in m_TargetScreen. Install overwrites the current
 * step, so an outstanding m_PendingRequest has to block new ones: otherwise its poll would be
 * replaced and the request never released.
 */
#include "Grubs/Menus/ScreenMainHandler.h"

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeNewsTicker.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/FrontEnd/FeSoundCues.h"
#include "Grubs/Game/BuildInfo.h"
#include "Grubs/Game/GameHooks.h"
#include "Grubs/Game/GameRenderAccess.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Menus/MenuRequests.h"
#include "Grubs/Online/Platform.h"
#include "Grubs/Users/UserMan.h"

#include "QelPlatform/Portal.h"

#include "XRm/SceneScript.h"

#include "XBase/QelAssert.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <utility>

namespace {

constexpr float kChangeSeconds = 0.3f;
// The dialog stands under the root grid for every user: whoever is at the pad may answer it.
constexpr uint32_t kAnyUser = 0xFF;

constexpr uint32_t kOnlineId = Gui::Hash::Of("OnlineMultiplayerButton");
constexpr uint32_t kCustomiseId = Gui::Hash::Of("CustomisationButton");
constexpr uint32_t kBattlegroundId = Gui::Hash::Of("BattlegroundButton");

// The online entries and the screens they open.
struct OnlineEntry
{
    const char* pszItem;
    const char* pszScreen;
};
constexpr OnlineEntry kOnlineEntries[] = {{"OnlineMultiplayerButton", "ScreenXboxLive"},
                                          {"BattlegroundButton", "ScreenBattlegroundMain"}};

// The game server's login states.
constexpr uint32_t kLoginLoggedIn = 4;
constexpr uint32_t kLoginFailed = 5;
// The server data cache's answers.
constexpr int32_t kDataFailed = -1;
// Any answer other than these two means the record is still on its way, and PollServerAccess keeps
// waiting.
constexpr int32_t kDataReady = 1;

// A null key gives an empty text, as the dialogs pass for buttons they do not use.
Gui::Text TextOf(const char* pszKey)
{
    Gui::Text text;
    if (pszKey) text.FromString(pszKey);
    return text;
}

// The kind of the event object is checked before the cast, since the event number alone does not
// prove that it carries a channel.
bool IsCancelInput(const Gui::BaseEventImpl* pEvent)
{
    return pEvent->GetKind() == Gui::kEvent_InputPressReleased && pEvent->IsKindOf(Gui::InputEventImpl::g_TypeId) &&
           static_cast<const Gui::InputEventImpl*>(pEvent)->GetChannel() == FeGetNavigationChannel(kFeChannel_Cancel);
}

}  // namespace

ScreenMainHandler::ScreenMainHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName)
    : FeBaseScreenHandler(Parent, uName)
{
    if (m_Screen) m_Screen->SetHandler(&EventFunction);
    // An accepted invitation is followed only once the player has reached the menus.
    Platform::SetMainMenuReached();
    const uint32_t uCount = static_cast<uint32_t>(std::size(kColumn));
    for (uint32_t i = 0; i < uCount; ++i) {
        const uint32_t uItem = Gui::Hash::Of(kColumn[i]);
        // Each item gets all the others as targets, nearest first, so that a disabled neighbour
        // can be passed over. With five items, i = 3 gives down 4, 0, 1, 2 and up 2, 1, 0, 4.
        for (uint32_t k = 1; k < uCount; ++k) {
            m_Navigation.AddDown(uItem, Gui::Hash::Of(kColumn[(i + k) % uCount]));
            // uCount is added before k is taken off, because the indices are unsigned: for i = 0
            // and k = 1 this gives (0 + 5 - 1) % 5 = 4, the last item.
            m_Navigation.AddUp(uItem, Gui::Hash::Of(kColumn[(i + uCount - k) % uCount]));
        }
    }
}

// The dialog takes its item with it.
ScreenMainHandler::~ScreenMainHandler() = default;

FeBaseScreenHandler* ScreenMainHandler::Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName,
                                               const FeScreenArgs&)
{
    return new ScreenMainHandler(Parent, uName);
}

XString ScreenMainHandler::FormatVersion(int32_t nBuild)
{
    char szVersion[32];
    // Four is a minimum width, not a limit: 57 gives "Ver#0057" and 12345 gives "Ver#12345". The
    // longest 32-bit number still fits the buffer.
    std::snprintf(szVersion, sizeof szVersion, "Ver#%04d", static_cast<int>(nBuild));
    return XString(szVersion);
}

void ScreenMainHandler::Initialise()
{
    if (SceneScript* pScript = GameRender::GetSceneScript())
        for (const char* pszPass : kClearPasses)
            if (ScenePass* pPass = pScript->FindPass(pszPass)) pPass->SetEnabled(true);
    const Gui::Ref<Gui::TextItemImpl> version(m_Screen.FindPath("Version"));
    version.SetTextString(FormatVersion(GetStoreBuildNumber()).CStr());
    ApplyEntryStates();
}

bool ScreenMainHandler::EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    auto* pBase = pItem ? reinterpret_cast<FeBaseScreenHandler*>(pItem->GetHandlerData()) : nullptr;
    // Without handler data there is no object to call, so the base gets the event with a null
    // handler.
    if (!pBase) return FeBaseScreenHandler::OnGuiEvent(nullptr, pItem, pEvent);
    return static_cast<ScreenMainHandler*>(pBase)->OnGuiEvent(pItem, pEvent);
}

// Cases that break go on to the base handler as well; cases that return true end the event here.
bool ScreenMainHandler::OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    switch (pEvent->GetKind()) {
    case Gui::kEvent_Pump:
        // A pump that was queued before its step ended finds m_Pump null and does nothing here.
        if (m_Pump) (this->*m_Pump)();
        break;
    case kGuiEvent_InStart:
        OnScreenReady();
        break;
    case kGuiEvent_OutStart:
        // The dialog hangs under the root grid and not under this screen, so it has to be closed
        // by hand when the screen leaves.
        if (m_Dialog.GetResult() == FeStandardDialog::kResult_Open) m_Dialog.Close(true);
        break;
    case kGuiEvent_Activated: {
        const Gui::BaseItemImpl* pSelected =
            pEvent->IsKindOf(Gui::ItemEventImpl::g_TypeId) ? static_cast<const Gui::ItemEventImpl*>(pEvent)->GetItem() : nullptr;
        if (pSelected && OnEntrySelected(pSelected->GetId(), FeUserOf(pEvent))) return true;
        break;
    }
    case kGuiEvent_BackActivated:
        if (!IsRequestPending()) {
            m_RequestUser = FeUserOf(pEvent);
            ShowExitPrompt();
        }
        // Back is consumed even when a pending request keeps the prompt from opening, so the base
        // never sees it.
        return true;
    default:
        if (IsCancelInput(pEvent)) {
            if (!IsRequestPending()) {
                m_RequestUser = FeUserOf(pEvent);
                ShowExitPrompt();
            }
            return true;
        }
        break;
    }
    return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
}

bool ScreenMainHandler::OnEntrySelected(uint32_t uItem, int32_t nUser)
{
    // False lets the caller pass the event on to the base, which the entries without special
    // handling rely on.
    if (uItem != kOnlineId && uItem != kCustomiseId && uItem != kBattlegroundId) return false;
    if (IsRequestPending()) return true;
    m_RequestUser = nUser;
    if (uItem == kOnlineId) {
        m_AccessRequest = kAccessRequest;
        m_TargetScreen = "ScreenXboxLive";
        // No done step is given, so a successful answer goes straight to m_TargetScreen.
        SendAccessRequest(m_RequestUser, m_AccessRequest.CStr(), nullptr);
    } else if (uItem == kCustomiseId) {
        m_TargetScreen = "ScreenCustomise";
        GoToTargetScreen();
    } else {
        m_AccessRequest = kAccessRequest;
        m_TargetScreen = "ScreenBattlegroundMain";
        // With a done step, success does not change the screen yet: ShowAccessingServer opens the
        // please-wait dialog and PollServerAccess makes the change later.
        SendAccessRequest(m_RequestUser, m_AccessRequest.CStr(), &ScreenMainHandler::ShowAccessingServer);
    }
    return true;
}

void ScreenMainHandler::OnScreenReady()
{
    // The ticker shows the main menu's news (zones 1 and 2) and slides in again.
    if (FeNewsTicker* pTicker = FeNewsTicker::GetInstance()) pTicker->Show(kMenuNewsZones);
    LinkColumn();
    if (!m_EnumerateContentPacks) return;
    // Cleared before the request goes out, so later returns to this screen do not ask again, even
    // if the request fails.
    m_EnumerateContentPacks = false;
    m_PendingRequest = Platform::GetPortal().Request(kContentPackRequest);
    Install(&ScreenMainHandler::PollContentPackList);
}

void ScreenMainHandler::ShowExitPrompt()
{
    // "Yes" is button A and "No" is button B; the highlight starts on "No", so a hasty confirm
    // does not quit the game.
    m_Dialog.Show(FeGetGuiRootGrid(), kAnyUser, TextOf("Gui.Common.Exit"), TextOf("Gui.Exit.Prompt"),
                  TextOf("Gui.Common.Yes"), TextOf("Gui.Common.No"), Gui::Text(), true, FeStandardDialog::kHighlight_ButtonB);
    Install(&ScreenMainHandler::PollExitPrompt);
    FePlaySoundCue(kFeCue_ScreenIn);
}

void ScreenMainHandler::SendAccessRequest(int32_t nUser, const char* pszKind, DoneStep pfnDone)
{
    // If no request comes back, RequestState reports a failure and the first poll ends the step.
    m_PendingRequest = MenuRequests::SendForGamer(pszKind, nUser);
    m_OnRequestDone = pfnDone;
    Install(&ScreenMainHandler::PollAccessRequest);
}

void ScreenMainHandler::GoToTargetScreen()
{
    FeGoToScreen(Gui::Hash::Of(m_TargetScreen.CStr()), kChangeSeconds, static_cast<uint32_t>(m_RequestUser));
    // Cleared once used, because the polls take an empty name to mean that there is nowhere to go.
    m_TargetScreen = "";
}

void ScreenMainHandler::ShowAccessingServer(bool bSucceeded)
{
    if (!bSucceeded) return;
    m_Dialog.Show(FeGetGuiRootGrid(), kAnyUser, TextOf("Gui.Battleground.AccessingServer"), TextOf("Gui.Common.PleaseWait"),
                  TextOf("Gui.Common.Cancel"), Gui::Text(), Gui::Text(), true, FeStandardDialog::kHighlight_Default);
    // Both counts start afresh with each attempt, so failures of an earlier visit to the server do
    // not use up the restarts of this one.
    m_LoginRetries = 0;
    m_DataRetries = 0;
    Install(&ScreenMainHandler::PollServerAccess);
}

// ---- Steps ---------------------------------------------------------------------------------

void ScreenMainHandler::Install(Step pfnStep)
{
    m_Pump = pfnStep;
    // The step runs only on pump events, so the first one is queued here; after that each step
    // queues its own.
    m_Screen.QueuePump();
}

QelResult ScreenMainHandler::RequestState() const
{
    return MenuRequests::StateOf(m_PendingRequest);
}

void ScreenMainHandler::PollExitPrompt()
{
    if (m_Dialog.GetResult() == FeStandardDialog::kResult_Open) {
        m_Screen.QueuePump();
        return;
    }
    // The step ends before the answer is looked at, so each of the ways out below leaves no step
    // behind.
    RemoveStep();
    // A Yes given while a change runs is dropped, not kept for later.
    if (FeIsTransitioning()) return;
    if (m_Dialog.GetResult() == FeStandardDialog::kResult_ButtonA) {
        if (GameState* pState = GameState::Get()) pState->Set(GameState::kGameState_Exit);
        return;
    }
    FePlaySoundCue(kFeCue_ScreenOut);
}

void ScreenMainHandler::PollAccessRequest()
{
    const QelResult Result = RequestState();
    if (Result == kResult_Pending || Result == kResult_Running) {
        m_Screen.QueuePump();
        return;
    }
    m_PendingRequest.Release();
    // The step and the done callback are cleared before the callback runs: ShowAccessingServer
    // installs PollServerAccess, and clearing afterwards would remove that new step.
    RemoveStep();
    const DoneStep pfnDone = std::exchange(m_OnRequestDone, nullptr);
    if (Result == kResult_Success) {
        if (pfnDone) (this->*pfnDone)(true);
        else if (!m_TargetScreen.IsEmpty()) GoToTargetScreen();
        return;
    }
    // On failure the callback is told, and without one nothing more happens: the player stays on
    // the menu.
    if (pfnDone) (this->*pfnDone)(false);
}

void ScreenMainHandler::PollContentPackList()
{
    const QelResult Result = RequestState();
    if (Result == kResult_Pending || Result == kResult_Running) {
        m_Screen.QueuePump();
        return;
    }
    // The packs are taken from the request itself, so it is released only afterwards. It is handed
    // over in any final state, success or not.
    ResourceGroupMan::MountContentPacks(m_PendingRequest);
    m_PendingRequest.Release();
    RemoveStep();
}

void ScreenMainHandler::PollServerAccess()
{
    if (m_Dialog.GetResult() != FeStandardDialog::kResult_Open) {
        // Cancelled (its one button) or closed: no screen change, whatever the login does later.
        RemoveStep();
        return;
    }
    // Queued ahead of the checks so that every return below that merely waits is polled again.
    // Where the step is removed instead, this extra pump finds nothing to run.
    m_Screen.QueuePump();
    const GameHooks& hooks = GetGameHooks();
    if (!hooks.pfnGetServerLoginState) {
        // Said once per attempt: the error dialog ends the step.
        QelAssertFailed(__FILE__, __LINE__, "ScreenMainHandler: the game server login is not part of this build");
        ShowServerError("Gui.Server.LoginError.Body");
        return;
    }
    const QelPlatform::Gamer gamer = UserMan::GuiUserToGamerAndSlot(m_RequestUser).GetGamer();
    const uint64_t uGamerCode = gamer.GetGamerCode();
    const uint32_t uState = hooks.pfnGetServerLoginState(uGamerCode);
    if (uState == kLoginFailed) {
        RetryOrFail(m_LoginRetries, uGamerCode, gamer.GetName(), "Gui.Server.LoginError.Body");
        return;
    }
    // Every state other than failed and logged in counts as still under way.
    if (uState != kLoginLoggedIn) return;
    const int64_t nPlayerId = hooks.pfnGetServerPlayerId ? hooks.pfnGetServerPlayerId(uGamerCode) : 0;
    // Without a data hook the answer is a failure, so it runs through the same restarts and ends
    // in the access error.
    const int32_t nData =
        hooks.pfnGetServerData ? hooks.pfnGetServerData("PlayerInfo", std::to_string(nPlayerId).c_str()) : kDataFailed;
    if (nData == kDataFailed) {
        // A failed record restarts the login and not just the fetch, but it is counted apart from
        // failed logins.
        RetryOrFail(m_DataRetries, uGamerCode, gamer.GetName(), "Gui.Server.AccessError.Body");
    } else if (nData == kDataReady && m_Dialog.Close(false)) {
        // The please-wait stays up for its minimum time; then it goes at once.
        RemoveStep();
        if (!m_TargetScreen.IsEmpty()) GoToTargetScreen();
    }
}

void ScreenMainHandler::StartLogin(uint64_t uGamerCode, const XString& name) const
{
    if (const auto pfnLogin = GetGameHooks().pfnStartServerLogin) pfnLogin(uGamerCode, name.CStr());
}

void ScreenMainHandler::RetryOrFail(uint32_t& uRetries, uint64_t uGamerCode, const XString& name, const char* pszBody)
{
    // The old count is compared, then raised: counts 0, 1 and 2 start a new login, and 3 shows the
    // error.
    if (uRetries++ < kRetries) {
        StartLogin(uGamerCode, name);
        return;
    }
    ShowServerError(pszBody);
}

void ScreenMainHandler::ShowServerError(const char* pszBody)
{
    // The please-wait is closed by force, without its minimum time, because the same dialog object
    // shows the error next.
    m_Dialog.Close(true);
    m_Dialog.Show(FeGetGuiRootGrid(), kAnyUser, TextOf("Gui.Server.Error.Title"), TextOf(pszBody),
                  TextOf("Gui.Common.Continue"), Gui::Text(), Gui::Text(), false, FeStandardDialog::kHighlight_Default);
    // With the step gone, nothing polls the error dialog, and its "Continue" leads to no screen
    // change.
    RemoveStep();
}

// ---- The column ----------------------------------------------------------------------------

void ScreenMainHandler::ApplyEntryStates()
{
    for (const OnlineEntry& entry : kOnlineEntries) {
        const Gui::Ref<Gui::BaseItemImpl> item = m_Screen.FindPath(entry.pszItem);
        if (!item) continue;
        constexpr uint32_t kUsable = Gui::kBaseFlag_Active | Gui::kBaseFlag_Focusable;
        // The first argument holds the flags to set and the second those to clear, so an entry is
        // either both active and focusable or neither.
        if (FeScreenFactory::HasHandler(Gui::Hash::Of(entry.pszScreen))) item->SetFlags(kUsable, 0);
        else item->SetFlags(0, kUsable);
    }
}

void ScreenMainHandler::LinkColumn()
{
    // The kind is checked because the navigation links need a form item; any other screen item is
    // left unlinked.
    if (!m_Screen || !m_Screen->IsKindOf(Gui::FormItemImpl::g_TypeId)) return;
    FeSetupNavigation(m_Navigation, Gui::Ref<Gui::FormItemImpl>(m_Screen));
}
