#include "XBase/XEventLog.h"

#include <gtest/gtest.h>

namespace {

// The event log's names are registered for good, in the order they first come. The program entry
// configures the log before anything else logs, so the built-in names take the first tokens; tests
// run in any order and several start the engine, whose logging registers a name of its own, so the
// log is configured here, as the entry does, before any test runs. Its own clock keeps the engine
// clock's first use for the clock's tests.
class EventLogConfiguredFirst : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (GetEventLogHeader()) return;
        static XEventLogHeader s_header;
        const EventLogClock pfnOld = SetEventLogClock([] { return 0u; });
        ConfigureEventLog(s_header);
        SetEventLogClock(pfnOld);
    }
};

[[maybe_unused]] const ::testing::Environment* const g_pEventLogConfiguredFirst =
    ::testing::AddGlobalTestEnvironment(new EventLogConfiguredFirst);

}  // namespace
