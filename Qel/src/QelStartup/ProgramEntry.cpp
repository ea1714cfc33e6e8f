#include "QelStartup/ProgramEntry.h"

#include "QelStartup/RegisterAllClasses.h"
#include "XBase/QelEngine.h"
#include "XBase/XEventLog.h"
#include "app/XCmdLine.h"

namespace {

// Publishes the command line for its lifetime, so that no way out leaves the pointer behind.
class CurrentCmdLineScope
{
public:
    explicit CurrentCmdLineScope(XCmdLine& cmdLine) { SetCurrentCmdLine(&cmdLine); }
    ~CurrentCmdLineScope() { SetCurrentCmdLine(nullptr); }
    CurrentCmdLineScope(const CurrentCmdLineScope&) = delete;
    CurrentCmdLineScope& operator=(const CurrentCmdLineScope&) = delete;
};

void RunEngine(int argc, const char* const* argv, GameMainFunction pfnGameMain)
{
    RegisterAllUnits();
    RegisterAllClasses();
    // The log keeps the header's address while it runs, also past an exception.
    static XEventLogHeader s_header;
    ConfigureEventLog(s_header);
    QelEngineStart();
    {
        XCmdLine cmdLine;
        CurrentCmdLineScope published(cmdLine);
        cmdLine.SetArgs(argc > 1 ? static_cast<uint32_t>(argc - 1) : 0, argc > 1 ? argv + 1 : nullptr);
        if (pfnGameMain) pfnGameMain();
    }
    QelEngineStop();
    ShutdownEventLog();
}

}  // namespace

int QelProgramEntry(int argc, const char* const* argv, GameMainFunction pfnGameMain,
                    port::AccessibilityShortcuts& shortcuts)
{
    port::AccessibilityShortcutsGuard accessibility(shortcuts);
    try {
        RunEngine(argc, argv, pfnGameMain);
    } catch (...) {
        // Ends the run quietly; the guard restores the user's settings.
    }
    return 0;
}
