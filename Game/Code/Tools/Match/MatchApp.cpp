#include "Match/MatchApp.h"

#include "Match/MatchDriver.h"


#include "port/input/VirtualInputBackend.h"

namespace {

const MatchApp* g_pFadeClockApp = nullptr;

uint32_t MatchFadeClock()
{
    return g_pFadeClockApp ? g_pFadeClockApp->GetApplicationTime() : 0;
}

}  // namespace

MatchApp::MatchApp(MatchDriver& driver) : m_driver(driver)
{
    SetFixedStep(kStepMs);
    port::input::VirtualInputBackend::Get().SetClock([this] { return GetApplicationTime(); });
    g_pFadeClockApp = this;
    m_pfnOldFadeClock = FadeMan::SetClock(&MatchFadeClock);
}

MatchApp::~MatchApp()
{
    FadeMan::SetClock(m_pfnOldFadeClock);
    g_pFadeClockApp = nullptr;
    port::input::VirtualInputBackend::Get().SetClock(nullptr);
}

void MatchApp::Tick(uint32_t uElapsedMs)
{
    m_driver.BeforePass();
    GameApp::Tick(uElapsedMs);
    m_driver.AfterPass(GetApplicationTime());
    if (m_driver.WantsQuit()) Quit();
}
