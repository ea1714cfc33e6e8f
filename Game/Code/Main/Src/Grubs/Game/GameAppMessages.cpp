/*
 * Turns window messages into exit requests and into the bookkeeping for a full-screen window that
 * is minimised and brought back. Minimising sets m_bRestorePending, and the next activate or
 * restore message uses it up and shows the window maximised. Messages then go on to the base
 * class, except a close or quit while a game flow exists.
 */
#include "Grubs/Game/GameApp.h"

#include "Grubs/Game/GameFlow.h"
#include "Grubs/Game/GameState.h"

#include "Grubs/Game/GameServices.h"

#include "app/Message.h"
#include "port/window/Win32Window.h"
#include "xsogl/IXOglRenderTarget.h"

namespace {

constexpr uint16_t kMsgClose = 256;
constexpr uint16_t kMsgQuit = 512;
constexpr uint16_t kMsgActivate = 257;
constexpr uint16_t kMsgMinimise = 259;
constexpr uint16_t kMsgRestore = 260;
// Bit 3, value 8, of m_uDisplayFlags, which also holds the full-screen and mode-pending bits
// tested below.
constexpr uint8_t kDisplayMinimised = 1 << 3;

// Without a game state the answer is false, so minimising is handled as in a running game.
bool IsExiting()
{
    const GameState* pState = GameState::Get();
    return pState && pState->IsState(GameState::kGameState_Exit);
}

}  // namespace

void GameApp::ShowMainWindowMaximised()
{
    IXRenderManager* pRender = GetRenderManager();
    const QelPtr<IXWindowSurface> pWindow =
        QueryGameObject<IXWindowSurface>(pRender ? pRender->GetWindow() : nullptr, IID_IXWindowSurface);
    // Without a window surface nothing is shown, and the caller isn't told.
    if (pWindow) port::ShowWindow(pWindow->GetHwnd(), port::SW_SHOWMAXIMIZED);
}

HRESULT GameApp::HandleMessage(Message* pMsg)
{
    // A null message counts as kind 0, matches no case and is still passed to the base class.
    switch (pMsg ? pMsg->GetKind() : 0) {
    case kMsgClose:
    case kMsgQuit:
        RequestExit();
        // With a game flow the loop ends when the flow's shutdown steps are done, not now.
        if (GameFlow::GetInstance()) return 0;
        break;
    case kMsgActivate:
    case kMsgRestore:
        // Activate and restore share this step, so when both arrive after one minimise, only the
        // first shows the window.
        if (m_bRestorePending) {
            m_uDisplayFlags |= kDisplayMinimised;
            // Cleared before the window is shown, so an activate or restore message handled during
            // that call finds nothing pending.
            m_bRestorePending = 0;
            ShowMainWindowMaximised();
        }
        break;
    case kMsgMinimise:
        // A windowed game, a pending mode change, a window already marked minimised and a game in
        // its exit state all skip this and leave the message to the base class.
        if ((m_uDisplayFlags & kDisplayFullScreen) && !(m_uDisplayFlags & (kDisplayMinimised | kDisplayModePending)) &&
            !IsExiting()) {
            m_bRestorePending = 1;
            m_uDisplayFlags |= kDisplayMinimised;
        }
        break;
    default:
        break;
    }
    return QelTaskAppBase::HandleMessage(pMsg);
}
