#pragma once
// Stands in for the run-time library's structured-exception translator: SIGSEGV, SIGBUS, SIGFPE
// and SIGILL are caught on an alternate stack, mapped to the matching Windows exception code and
// handed to the installed handler; then the default action is restored and the signal raised
// again, so the process ends as it would have. The handler runs inside the signal handler: it may
// only use async-signal-safe calls (open, write, close).

#include <cstdint>

namespace port {

inline constexpr uint32_t kExceptionAccessViolation = 0xC0000005;
inline constexpr uint32_t kExceptionIntegerDivideByZero = 0xC0000094;
inline constexpr uint32_t kExceptionFloatInvalidOperation = 0xC0000090;
inline constexpr uint32_t kExceptionIllegalInstruction = 0xC000001D;
inline constexpr uint32_t kExceptionInPageError = 0xC0000006;

// The exception code and the signal's information record (a siginfo_t).
using CrashHandler = void (*)(uint32_t uCode, const void* pRecord);

// Installs the handler for the four signals (once per process; a second call replaces the handler).
void InstallCrashSignals(CrashHandler pfnHandler);
// The Windows code of a signal and its si_code; 0 for a signal that is not a crash.
uint32_t CrashCodeForSignal(int nSignal, int nSignalCode);

}  // namespace port
