#include "Match/MatchApp.h"

#include "Match/MatchDriver.h"

#include "port/input/VirtualInputBackend.h"

MatchApp::MatchApp(MatchDriver& driver) : m_driver(driver)
{
    SetFixedStep(kStepMs);
    port::input::VirtualInputBackend::Get().SetClock([this] { return GetApplicationTime(); });
}

MatchApp::~MatchApp()
{
    port::input::VirtualInputBackend::Get().SetClock(nullptr);
}

void MatchApp::Tick(uint32_t uElapsedMs)
{
    m_driver.BeforePass();
    GameApp::Tick(uElapsedMs);
    m_driver.AfterPass(GetApplicationTime());
    if (m_driver.WantsQuit()) Quit();
}
