/*
 * Routes four fatal signals to one process-wide handler: InstallCrashSignals stores the handler
 * and registers OnCrashSignal, which translates the signal through CrashCodeForSignal, calls the
 * handler and then lets the default action end the process.
 */
#include "port/crash/CrashSignals.h"

#include <csignal>
#include <cstdlib>

namespace port {

namespace {

CrashHandler g_pfnCrashHandler = nullptr;
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};

void OnCrashSignal(int nSignal, siginfo_t* pInfo, void*)
{
    if (g_pfnCrashHandler) g_pfnCrashHandler(CrashCodeForSignal(nSignal, pInfo ? pInfo->si_code : 0), pInfo);
    // Without this reset the raised signal would enter this function again. The signal stays
    // blocked until the function returns, and the default action takes it then.
    signal(nSignal, SIG_DFL);
    raise(nSignal);
}

}  // namespace

uint32_t CrashCodeForSignal(int nSignal, int nSignalCode)
{
    switch (nSignal) {
    case SIGSEGV:
        return kExceptionAccessViolation;
    case SIGBUS:
        return kExceptionInPageError;
    case SIGFPE:
        return nSignalCode == FPE_INTDIV ? kExceptionIntegerDivideByZero : kExceptionFloatInvalidOperation;
    case SIGILL:
        return kExceptionIllegalInstruction;
    default:
        return 0;
    }
}

void InstallCrashSignals(CrashHandler pfnHandler)
{
    g_pfnCrashHandler = pfnHandler;
    static bool s_bInstalled = false;
    if (s_bInstalled) return;
    s_bInstalled = true;

    // A stack overflow leaves no stack to run the handler on.
    static constexpr size_t kStackSize = 64 * 1024;
    static char* s_pStack = static_cast<char*>(std::malloc(kStackSize));
    stack_t stack = {};
    stack.ss_sp = s_pStack;
    stack.ss_size = kStackSize;
    // An alternate stack belongs to the calling thread alone. Its memory is never freed, as a
    // crash may need it at any moment.
    if (s_pStack) sigaltstack(&stack, nullptr);

    struct sigaction action = {};
    action.sa_sigaction = &OnCrashSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int nSignal : kCrashSignals) sigaction(nSignal, &action, nullptr);
}

}  // namespace port
