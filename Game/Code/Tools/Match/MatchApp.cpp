#include "Match/MatchApp.h"

#include "Match/MatchDriver.h"

#include "Grubs/Flow/RoundEndScreenWithTally.h"
#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/Game/GameFlow.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Gui/GuiClock.h"
#include "Grubs/Menus/PlayableIntroHelper.h"
#include "Grubs/Menus/ScreenTitleHandler.h"

#include "app/IXRenderManager.h"
#include "media/XAudioManager.h"
#include "xsogl/IXOpenGLRenderManager.h"
#include "port/input/VirtualInputBackend.h"

namespace {

const MatchApp* g_pClockApp = nullptr;

uint32_t MatchRunClock()
{
    return g_pClockApp ? g_pClockApp->GetApplicationTime() : 0;
}

}  // namespace

MatchApp::MatchApp(MatchDriver& driver) : m_driver(driver)
{
    SetFixedStep(kStepMs);
    port::input::VirtualInputBackend::Get().SetClock([this] { return GetApplicationTime(); });
    g_pClockApp = this;
    m_pfnOldFadeClock = FadeMan::SetClock(&MatchRunClock);
    GameFlow::SetClock(&MatchRunClock);
    m_pfnOldScreenClock = FeBaseScreenHandler::SetClock(&MatchRunClock);
    m_pfnOldGuiClock = Gui::SetEngineClock(&MatchRunClock);
    RoundEndScreenWithTally::SetClock(&MatchRunClock);
    m_driver.SetSkippedPassDrawer([this] { return DrawSkippedPass(); });
}

MatchApp::~MatchApp()
{
    m_driver.SetSkippedPassDrawer(nullptr);
    RoundEndScreenWithTally::SetClock(nullptr);
    Gui::SetEngineClock(m_pfnOldGuiClock);
    FeBaseScreenHandler::SetClock(m_pfnOldScreenClock);
    GameFlow::SetClock(nullptr);
    FadeMan::SetClock(m_pfnOldFadeClock);
    g_pClockApp = nullptr;
    port::input::VirtualInputBackend::Get().SetClock(nullptr);
}

bool MatchApp::UsesPlatform() const
{
    return m_driver.WalksMenus();
}

void MatchApp::OnBeforeRun()
{
    // A drawn run decodes each sound group whole at its load, as a heard run does: the loading
    // screen draws while a group decodes, and the round's first frames show what that drawing
    // made ready. A headless run leaves each sound to its first use.
    if (XAudioManager* pAudio = dynamic_cast<XAudioManager*>(GetAudioManager()))
        pAudio->SetDecodeAtLoad((GetDisplayFlags() & kDisplayRenderingEnabled) != 0);
    if (!m_driver.WalksMenus()) return;
    GameOptions::SetUnsigned("MatchSeed", m_driver.GetSeed());
    // A walk's fresh player meets the playable intro only when the script asks for it.
    ScreenTitleHandler::SetIntroBuilder(m_driver.PlaysIntro() ? &PlayableIntroHelper::Start : nullptr);
}

void MatchApp::Tick(uint32_t uElapsedMs)
{
    m_driver.BeforePass();
    SetDrawInterval(m_driver.GetDrawInterval());
    m_bDrawnLate = false;
    GameApp::Tick(uElapsedMs);
    m_driver.AfterPass(GetApplicationTime(), IsPassDrawn());
    if (!IsPassDrawn() && !m_bDrawnLate && m_driver.CullsSkippedPasses()) CullSkippedPass();
    if (m_driver.WantsQuit()) Quit();
}

// The skip has stepped the render manager's clock and animations through the pass already: drawn
// at no further step, the frame is the picture the pass would have drawn in the loop.
bool MatchApp::DrawSkippedPass()
{
    IXRenderManager* pRenderManager = GetRenderManager();
    if (!(GetDisplayFlags() & kDisplayRenderingEnabled) || !pRenderManager) return false;
    m_bDrawnLate = XSUCCEEDED(pRenderManager->Render(0));
    return m_bDrawnLate;
}

void MatchApp::CullSkippedPass()
{
    if (!(GetDisplayFlags() & kDisplayRenderingEnabled)) return;
    const QelPtr<IXOpenGLRenderManager> pRenderManager =
        QueryGameObject<IXOpenGLRenderManager>(GetRenderManager(), IID_IXOpenGLRenderManager);
    if (pRenderManager) pRenderManager->CullSkippedFrame();
}
