#include "Grubs/Online/Platform.h"

#include "Grubs/Flow/InGameTime.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Game/LoadingScreen.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Online/PlatformState.h"
#include "Grubs/Users/SaveGameMan.h"

#include "QelPlatform/DataPage.h"
#include "QelPlatform/Matron.h"

#include "XBase/XString.h"

#include <vector>

namespace Platform {

namespace {

using Detail::State;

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

// The notice of new content is shown, and the packs mounted, by the platform's dialogs; until
// then only the arrival is kept.
void OnContentInstalled(const QelPlatform::DataPage&)
{
    State().bContentInstalled = true;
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
    // Save requests wait while the save manager works.
    if (const SaveGameMan* pSaves = SaveGameMan::GetInstance(); !pSaves || pSaves->IsIdle())
        TakeEvery("QelPlatformSaveReq", OnSaveReq);
    TakeEvery("DLC_DownloadedReq", OnContentInstalled);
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
