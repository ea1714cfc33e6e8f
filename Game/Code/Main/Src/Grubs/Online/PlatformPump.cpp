#include "Grubs/Online/Platform.h"

#include "Grubs/Flow/InGameHelper.h"
#include "Grubs/Flow/InGameTime.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/FrontEnd/FeStandardDialog.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Game/LoadingScreen.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiText.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Menus/ScreenRandomLandscapeHandler.h"
#include "Grubs/Online/PlatformState.h"
#include "Grubs/Users/SaveGameMan.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/QelAssert.h"

#include "QelPlatform/DataPage.h"
#include "QelPlatform/Gopher.h"
#include "QelPlatform/Matron.h"
#include "QelPlatform/Portal.h"

#include "XBase/XString.h"

#include <vector>

namespace Platform {

namespace {

using Detail::State;

constexpr float kMenuChangeSeconds = 0.3f;
constexpr uint32_t kNoticeUsers = 0xFF;

// Calls the handler with every waiting game message of the kind, oldest first.
template <class Handler>
void TakeEvery(const char* pszKind, Handler handler)
{
    for (QelPlatform::DataPage page; QelPlatform::Matron::TakeAppletPage(pszKind, page); page.Release()) handler(page);
}

void Post(QelPlatform::DataPage& page)
{
    if (page) QelPlatform::Matron::Post(page);
}

void OnTranslationReq(const QelPlatform::DataPage& request)
{
    QelPlatform::DataPage answer = QelPlatform::Matron::CreateRootPage("TranslationAck");
    std::vector<QelPlatform::DataPage> items;
    request.ReadDocket("Items", items);
    uint32_t uCode = 0;
    request.Get("TranslationCode", uCode);
    for (QelPlatform::DataPage& item : items) {
        XString ident;
        item.Get("Ident", ident);
        // The tables answer the identifier itself when they have no entry.
        item.Set("Value", Gui::TextLibImpl::Lookup(ident.CStr()));
    }
    answer.WriteDocket("Items", items);
    answer.Set("TranslationCode", uCode);
    Post(answer);
}

void OnVkInputKillReq(const QelPlatform::DataPage&)
{
    QelPlatform::DataPage answer = QelPlatform::Matron::CreateRootPage("VkInputKillAck");
    answer.Set("Result", uint32_t{kResult_Success});
    Post(answer);
}

// A pause only in a match of this machine (no session), once however many requests come.
void PauseGame(const QelPlatform::DataPage&)
{
    bool& g_Paused = State().bPaused;
    const GameState* pGame = GameState::Get();
    if (g_Paused || !pGame || !pGame->IsNotifiedState(GameState::kGameState_InMatch)) return;
    g_Paused = true;
    InGameTime::Pause();
}

void ResumeGame(const QelPlatform::DataPage&)
{
    bool& g_Paused = State().bPaused;
    if (!g_Paused) return;
    g_Paused = false;
    InGameTime::Resume();
}

// The platform asks for a gamer's data to be written: it is written even when unchanged. A
// gamer the save manager does not hold has nothing to write.
void OnSaveReq(const QelPlatform::DataPage& request)
{
    uint64_t uGamerCode = 0;
    request.Get("GamerCode", uGamerCode);
    SaveGameMan* pSaves = SaveGameMan::GetInstance();
    const QelPlatform::Gamer gamer = pSaves ? pSaves->FindGamer(uGamerCode) : QelPlatform::Gamer();
    if (gamer) pSaves->SaveGamerData(gamer);
}

// Only the arrival is kept: the notice waits for the front end (ShowContentInstalled).
void OnContentInstalled(const QelPlatform::DataPage&)
{
    State().bContentInstalled = true;
}

// A text of the string tables, by its key.
Gui::Text TextOfKey(const char* pszKey)
{
    Gui::Text text;
    text.FromString(pszKey);
    return text;
}

// New content is announced in the front end, over no other platform dialog and with no lobby to
// join waiting; the packs are listed again and mounted once the list is answered. The answer is
// awaited over later pumps (the game is never held in a loop waiting for the platform).
void ShowContentInstalled()
{
    Detail::PlatformState& state = State();
    if (state.contentPacks) {
        const QelResult Result = state.contentPacks.GetResult();
        if (Result == kResult_Pending || Result == kResult_Running) return;
        ResourceGroupMan::MountContentPacks(state.contentPacks);
        state.contentPacks.Release();
        return;
    }
    const GameState* pGame = GameState::Get();
    if (!state.bContentInstalled || GetPlatformDialog().IsActive() || !pGame ||
        !pGame->IsNotifiedState(GameState::kGameState_FrontEnd) || state.uPendingLobbyId != 0)
        return;
    state.bContentInstalled = false;
    GetPlatformDialog().Show(FeGetGuiRootGrid(), kNoticeUsers, TextOfKey("Gui.DLC.Installed.Title"),
                             TextOfKey("Gui.DLC.Installed.Message"), TextOfKey("Gui.Common.Okay"), Gui::Text(),
                             Gui::Text(), true, FeStandardDialog::kHighlight_Default);
    state.contentPacks = Platform::GetPortal().Request("ListDLCEnumReq");
}

// The in-game menu, opened for this machine's principal player, in a match only.
void OnInGameMenuReq(const QelPlatform::DataPage&)
{
    const GameState* pGame = GameState::Get();
    if (!pGame || !pGame->IsNotifiedState(GameState::kGameState_InMatch)) return;
    InGameHelper::OpenForPeep(UserMan::GetPrincipal());
}

void FinishMainMenu()
{
    State().menuPage.Release();
    State().pfnSubs = nullptr;
}

// Back to the main menu: in the front end once no change runs and no match is being started (a
// landscape preview is aborted meanwhile); in a local match the in-game menu stands in for it; a
// network match is left for the front end first.
void SubMainMenu()
{
    GameState* pGame = GameState::Get();
    if (!pGame) return;
    if (pGame->IsNotifiedState(GameState::kGameState_FrontEnd)) {
        if (FeIsTransitioning()) return;
        // A match being started waits; a landscape preview holding it up is told to leave.
        if (pGame->IsState(GameState::kGameState_InMatch)) {
            ScreenRandomLandscapeHandler::s_AbortPreview = true;
            return;
        }
        const int32_t nUser = UserMan::MapUserToGui(UserMan::GetPrincipal());
        FeGoToScreen(Gui::Hash::Of("ScreenMain"), kMenuChangeSeconds, static_cast<uint32_t>(nUser < 0 ? 0 : nUser));
        FinishMainMenu();
        return;
    }
    if (!pGame->IsNotifiedState(GameState::kGameState_InMatch) || pGame->IsState(GameState::kGameState_FrontEnd)) return;
    if (MatchSpec::GetIsNetworkGame()) {
        if (!pGame->IsState(GameState::kGameState_Exit)) pGame->Set(GameState::kGameState_FrontEnd);
        return;
    }
    OnInGameMenuReq(State().menuPage);
    FinishMainMenu();
}

// Taken only while no other sub-step runs; a second in the same pump replaces the first.
void OnMainMenuReq(const QelPlatform::DataPage& request)
{
    if (State().pfnSubs) QelAssertFailed(__FILE__, __LINE__, "g_Subs == 0");
    State().menuPage = request;
    State().pfnSubs = &SubMainMenu;
}

void HandleGameMessages()
{
    TakeEvery("TranslationReq", OnTranslationReq);
    TakeEvery("VkInputOpenReq", OnVkInputOpenReq);
    TakeEvery("VkInputDataDen", OnVkInputDataDen);
    TakeEvery("VkInputKillReq", OnVkInputKillReq);
    const LoadingScreen* pLoading = LoadingScreen::GetInstance();
    if (pLoading && !pLoading->IsShown()) {
        TakeEvery("PauseReq", PauseGame);
        TakeEvery("UnPauseReq", ResumeGame);
    }
    if (!State().pfnSubs && !State().pfnPopup) TakeEvery("MainMenuReq", OnMainMenuReq);
    TakeEvery("InGameMenuReq", OnInGameMenuReq);
    // Save requests wait while the save manager works.
    if (const SaveGameMan* pSaves = SaveGameMan::GetInstance(); !pSaves || pSaves->IsIdle())
        TakeEvery("QelPlatformSaveReq", OnSaveReq);
    TakeEvery("DLC_DownloadedReq", OnContentInstalled);
    ShowContentInstalled();
}

}  // namespace

void Pump()
{
    Detail::PlatformState& state = State();
    // A running portal reads pending again only as it stops: that is its loss already.
    const QelResult PortalResult = QelPlatform::Portal::GetCurrent().GetResult();
    if (state.bOnline && PortalResult != kResult_Running) Detail::CloseDialogsOfLostPortal();
    state.bOnline = PortalResult == kResult_Running;
    if (state.pfnPopup)
        state.pfnPopup();
    else if (state.pfnSubs)
        state.pfnSubs();
    else if (state.pfnPump)
        state.pfnPump();
    QelPlatform::Matron::UpdateRoot();
    if (Detail::ScanForFailure()) return;
    if (Detail::TakeDialogRequest()) return;
    HandleGameMessages();
}

}  // namespace Platform
