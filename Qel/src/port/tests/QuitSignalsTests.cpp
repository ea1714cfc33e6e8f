#include "port/win32/QuitSignals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

struct QuitSignalCase
{
    const char* pszWhat;
    std::vector<int> signals;
    unsigned uGraceSeconds;
    bool bTakesTheRequest;
    std::function<bool(int)> ends;
    const char* pszSaid;
};

// The child's whole life: it asks to be ended, then either takes the request and ends as a main
// loop would, or never reacts.
[[noreturn]] void SignalAndCarryOn(const QuitSignalCase& test)
{
    port::InstallQuitSignals(test.uGraceSeconds);
    for (const int nSignal : test.signals) raise(nSignal);
    if (test.bTakesTheRequest) std::_Exit(port::TakeQuitRequest() && !port::TakeQuitRequest() ? 0 : 1);
    for (;;) pause();
}

// Each case runs in a child of its own: the signals and the grace period's alarm are the process's.
TEST(QuitSignalsDeathTest, ASignalAsksAndTheGracePeriodEndsAProcessThatDoesNotReact)
{
    const QuitSignalCase cases[] = {
        {"taken between frames", {SIGTERM}, 30, true, ::testing::ExitedWithCode(0), ""},
        {"never taken", {SIGTERM}, 1, false, ::testing::KilledBySignal(SIGTERM), "did not end after the quit signal"},
        {"sent twice", {SIGINT, SIGINT}, 30, false, ::testing::KilledBySignal(SIGINT), ""},
    };
    for (const QuitSignalCase& test : cases) {
        SCOPED_TRACE(test.pszWhat);
        EXPECT_EXIT(SignalAndCarryOn(test), test.ends, test.pszSaid);
    }
}

}  // namespace
