/*
 * Checks the static settings table through its number lookup, its text lookup and the raw row
 * array. The expected results are literal values and row positions, so adding, removing or moving
 * a row means updating them here. Failures are tested too: a name that doesn't match in full, a
 * row the number lookup refuses, and null arguments.
 */
#include "XBase/QelAssertCapture.h"
#include "XBase/StaticSettings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StaticSettingsTest, NamesAnswerTheirRowWhateverTheCaseAndOnlyWhole)
{
    struct Case
    {
        const char* name;
        HRESULT hr;
        int32_t value;
    } cases[] = {
        {"Core.MaxTasks", S_OK, 128},
        {"core.maxtasks", S_OK, 128},
        {"CORE.MAXTASKS", S_OK, 128},
        {"GRM.MaxParticleSet", S_OK, 0},  // a zero row is still set
        {"DRM.MaxInstances", S_OK, 6050},
        {"QEL.FileBuffering", S_OK, 1},
        {"Core.MaxTask", E_FAIL, -7},
        {"Core.MaxTasks ", E_FAIL, -7},
        {"", E_FAIL, -7},
        {"QEL.EventLog.Enable", E_FAIL, -7},
        {"QEL.EventLog.BufferSize", E_FAIL, -7},
        {"XXml.TaggingEnabled", E_FAIL, -7},
    };
    for (const Case& c : cases) {
        // Preset to -7 so the E_FAIL cases also show that a failed lookup leaves the output
        // untouched.
        int32_t value = -7;
        EXPECT_EQ(GetStaticSetting(c.name, &value), c.hr) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
}

TEST(StaticSettingsTest, TableHoldsItsRowsInOrder)
{
    const StaticSetting* pRows = GetStaticSettings();
    // A row with a null name ends the table and is not counted, so 22 rows put the last at index
    // 21.
    int nRows = 0;
    while (pRows[nRows].pszName) ++nRows;
    EXPECT_EQ(nRows, 22);
    EXPECT_EQ(std::string(pRows[0].pszName), "DRM.MaxInstances");
    EXPECT_EQ(std::string(pRows[12].pszName), "Core.MaxTasks");
    EXPECT_EQ(std::string(pRows[18].pszName), "QEL.FileBuffering");
    EXPECT_EQ(std::string(pRows[21].pszName), "Game.ScriptPackagePassPhrase");
}

TEST(StaticSettingsTest, TextRowsAnswerTheirTextWhateverTheCase)
{
    EXPECT_STREQ(GetStaticSettingText("qel.httpport"), "18080");
    EXPECT_STREQ(GetStaticSettingText("QEL.HttpServer"), "0");
    EXPECT_EQ(GetStaticSettingText("QEL.HttpPor"), nullptr);
    EXPECT_EQ(GetStaticSettingText(nullptr), nullptr);
}

TEST(StaticSettingsTest, NullArgumentsAreReported)
{
    // Catches the asserts, so that the two null calls below can be counted as one report apiece.
    QelAssertCapture capture;
    int32_t value = 0;
    EXPECT_EQ(GetStaticSetting(nullptr, &value), E_FAIL);
    EXPECT_EQ(GetStaticSetting("QEL.FileBuffering", nullptr), E_FAIL);
    EXPECT_EQ(capture.Count(), 2u);
}

}  // namespace
