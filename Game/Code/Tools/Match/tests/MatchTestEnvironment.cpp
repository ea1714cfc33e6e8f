// The engine as the tool's program entry starts it, once for the whole test program: units and
// classes register once per process.

#include "QelStartup/RegisterAllClasses.h"
#include "XBase/QelEngine.h"

#include <gtest/gtest.h>

namespace {

class MatchTestEngine : public ::testing::Environment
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

[[maybe_unused]] const ::testing::Environment* const g_pMatchTestEngine =
    ::testing::AddGlobalTestEnvironment(new MatchTestEngine);

}  // namespace
