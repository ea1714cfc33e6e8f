#include "QelStartup/RegisterAllClasses.h"
#include "StartupTestSupport.h"

#include "QelPlatform/Realm.h"

#include "XBase/StandardWrappers.h"

#include <gtest/gtest.h>

namespace {

// The platform layer takes part in the program's registration with its realms.
TEST(PlatformStartupTest, TheRegistrationOrderRegistersThePlatformRealms)
{
    RegisterAllUnits();
    RegisterAllClasses();
    bool bFound = false;
    for (uint32_t u = 0; u < QelPlatform::kRealm_Limit; ++u) {
        const char* pszName = QelPlatform::Realm::GetName(u);
        bFound = bFound || (pszName && QelStrcmp(pszName, "QelPlatform::OnlineSteam") == 0);
    }
    EXPECT_TRUE(bFound);
    StopEngineAndUnregisterAllUnits();
}

}  // namespace
