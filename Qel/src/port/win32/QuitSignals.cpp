#include "port/win32/QuitSignals.h"

#include <csignal>

namespace port {

namespace {

volatile sig_atomic_t g_QuitRequested = 0;

void OnQuitSignal(int nSignal)
{
    g_QuitRequested = 1;
    std::signal(nSignal, SIG_DFL);
}

}  // namespace

void InstallQuitSignals()
{
    struct sigaction action = {};
    action.sa_handler = &OnQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool TakeQuitRequest()
{
    if (!g_QuitRequested) return false;
    g_QuitRequested = 0;
    return true;
}

void RequestQuit()
{
    g_QuitRequested = 1;
}

}  // namespace port
