#include "port/win32/QuitSignals.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace port {

namespace {

volatile sig_atomic_t g_QuitRequested = 0;
volatile sig_atomic_t g_nQuitSignal = 0;
unsigned g_uGraceSeconds = kQuitGraceSeconds;

// The three below run in signal handlers: only async-signal-safe calls.
void WriteToStderr(const char* pszText)
{
    for (size_t uLeft = std::strlen(pszText); uLeft > 0;) {
        const ssize_t nWritten = write(STDERR_FILENO, pszText, uLeft);
        if (nWritten <= 0) return;
        pszText += nWritten;
        uLeft -= static_cast<size_t>(nWritten);
    }
}

void OnGraceOver(int)
{
    WriteToStderr(program_invocation_short_name);
    WriteToStderr(": the program did not end after the quit signal; it ends now\n");
    const int nSignal = g_nQuitSignal;
    std::signal(nSignal, SIG_DFL);
    // Also when a thread of its own has the signal blocked: raise sends it to this one.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, nSignal);
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    raise(nSignal);
    _exit(128 + nSignal);
}

void OnQuitSignal(int nSignal)
{
    g_QuitRequested = 1;
    g_nQuitSignal = nSignal;
    std::signal(nSignal, SIG_DFL);
    // The grace period's handler only now, so that it always knows the signal it ends by.
    struct sigaction grace = {};
    grace.sa_handler = &OnGraceOver;
    sigemptyset(&grace.sa_mask);
    sigaction(SIGALRM, &grace, nullptr);
    alarm(g_uGraceSeconds);
}

}  // namespace

void InstallQuitSignals(unsigned uGraceSeconds)
{
    g_uGraceSeconds = uGraceSeconds;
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
