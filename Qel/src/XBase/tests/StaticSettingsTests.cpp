#include "XBase/QelAssertCapture.h"
#include "XBase/StaticSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(StaticSettingsTest, KnownNamesAnswerTheirValueWhateverTheCase)
{
    struct Case
    {
        const char* name;
        HRESULT hr;
        int32_t value;
    } cases[] = {
        {"QEL.FileBuffering", S_OK, 1},
        {"qel.filebuffering", S_OK, 1},
        {"QEL.EventLog.Enable", E_FAIL, -7},
        {"QEL.EventLog.BufferSize", E_FAIL, -7},
        {"QEL.EventLog.UseHighMemory", E_FAIL, -7},
    };
    for (const Case& c : cases) {
        int32_t value = -7;
        EXPECT_EQ(GetStaticSetting(c.name, &value), c.hr) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
}

TEST(StaticSettingsTest, NullArgumentsAreReported)
{
    QelAssertCapture capture;
    int32_t value = 0;
    EXPECT_EQ(GetStaticSetting(nullptr, &value), E_FAIL);
    EXPECT_EQ(GetStaticSetting("QEL.FileBuffering", nullptr), E_FAIL);
    EXPECT_EQ(capture.Count(), 2u);
}

}  // namespace
