#include "QelScript/QelScript.h"
#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HashName, MatchesTheKnownValuesAndIgnoresCase)
{
    const struct {
        const char* name;
        uint32_t hash;
    } cases[] = {
        {"", 0x00001505}, {"x", 0x0002B5DD}, {"Throw", 0x0AEB44B3}, {"FileName", 0xBE4654E4},
        {"FILENAME", 0xBE4654E4}, {"filename", 0xBE4654E4},
    };
    for (const auto& c : cases) EXPECT_EQ(QelScript::HashName(c.name), c.hash) << c.name;
    EXPECT_EQ(QelScript::HashName(nullptr), 5381u);
}

TEST(HashName, FoldsOnlyAsciiLetters)
{
    EXPECT_NE(QelScript::HashName("\xC3\x84"), QelScript::HashName("\xC3\xA4")) << "UTF-8 letters keep their case";
    EXPECT_NE(QelScript::HashName("@"), QelScript::HashName("`")) << "'@' is not 'A' - 1 folded";
}

TEST(ReportFailure, KeepsTheCallersTextVerbatim)
{
    QelScript::ClearFailures();
    QelScript::ReportFailure("ScriptGetGrubHealthHookThunk : *** FAILURE ***\n...there is no %s instance\n", "GrubMan");
    ASSERT_EQ(QelScript::GetFailureCount(), 1u);
    EXPECT_STREQ(QelScript::GetFailure(0).CStr(),
                 "ScriptGetGrubHealthHookThunk : *** FAILURE ***\n...there is no GrubMan instance\n");
}

TEST(ReportFailure, FormatsTextsLongerThanAnyBuffer)
{
    QelScript::ClearFailures();
    const std::string name(5000, 'n');
    QelScript::ReportFailure("%s : *** FAILURE ***\n", name.c_str());
    EXPECT_EQ(std::string(QelScript::GetFailure(0).CStr()), name + " : *** FAILURE ***\n");
}

TEST(ReportFailure, KeepsOnlyTheLatestTexts)
{
    QelScript::ClearFailures();
    for (uint32_t i = 0; i < QelScript::kMaxFailures + 5; ++i) QelScript::ReportFailure("failure %u", i);
    ASSERT_EQ(QelScript::GetFailureCount(), QelScript::kMaxFailures);
    EXPECT_STREQ(QelScript::GetFailure(0).CStr(), "failure 5");
    EXPECT_STREQ(QelScript::GetFailure(QelScript::kMaxFailures - 1).CStr(), "failure 36");

    QelAssertCapture asserts;
    EXPECT_STREQ(QelScript::GetFailure(QelScript::kMaxFailures).CStr(), "");
    EXPECT_EQ(asserts.Count(), 1u);
}

}  // namespace
