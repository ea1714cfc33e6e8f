#include "Grubs/tests/PhysicsTestSupport.h"
#include "Grubs/tests/SensorTestCatalogue.h"

#include <gtest/gtest.h>

namespace {

// New token names belong to the one writing phase of a run, which the first Postmaster opens.
// The tests run in any order, so the phase is held here before any test runs: the game's
// sensors and every name of the tests' catalogue get their tokens, and writing is closed. The
// tests' catalogue is registered here too, so that the default responses every body is reset
// to (and with them every saved block) do not depend on which tests ran before.
class TokensWrittenFirst : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!StaticToken::IsWriteEmpty()) return;
        QelPtr<Postmaster> pm = PhysicsTest::MakePostmaster();
        StaticToken::BeginWriting();
        Postmaster::RegisterSensors(pm.operator->());
        for (const char* pszName : SensorTest::kTestNames) StaticToken::Get(pszName);
        Postmaster::RegisterSensors(pm.operator->(), SensorTest::kTestCatalogue);
        StaticToken::EndWriting();
    }
};

[[maybe_unused]] const ::testing::Environment* const g_pTokensWrittenFirst =
    ::testing::AddGlobalTestEnvironment(new TokensWrittenFirst);

}  // namespace
