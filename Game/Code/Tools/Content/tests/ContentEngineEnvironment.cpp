// The engine for the whole test program, started once: units and classes register once in a
// process, and the engine does not start a second time after a stop.

#include "QelStartup/RegisterAllClasses.h"
#include "XBase/QelEngine.h"

#include <gtest/gtest.h>

namespace {

class ContentEngineEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RegisterAllUnits();
        RegisterAllClasses();
        QelEngineStart();
    }
    void TearDown() override { QelEngineStop(); }
};

[[maybe_unused]] const ::testing::Environment* const g_pContentEngine =
    ::testing::AddGlobalTestEnvironment(new ContentEngineEnvironment);

}  // namespace
