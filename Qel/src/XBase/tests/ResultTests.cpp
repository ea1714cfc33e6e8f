/*
 * Checks the registry that pairs result names with codes. A code carries its group in the top byte
 * and its slot number below it, so 0x07000030 is group 7, slot 48. The registry outlives a single
 * test: names registered in one stay for the next, and the checks hold with or without them.
 */
#include "XBase/QelAssertCapture.h"
#include "XBase/Result.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ResultRegistry, FixedNamesHaveTheirSlotCodes)
{
    const struct
    {
        QelResult code;
        QelResult value;
        const char* name;
        uint8_t group;
    } cases[] = {
        {kResult_Success, 0, "kResult_Success", 0},
        {kResult_Failure, 4, "kResult_Failure", 0},
        {kResult_Expired, 0x01000005, "kResult_Expired", 1},
        {kResult_CouldntCreateSignal, 0x0600000A, "kResult_CouldntCreateSignal", 6},
        {kResult_Steam_Shutdown, 0x07000030, "kResult_Steam_Shutdown", 7},
        {kResult_ResyncFailure, 0x02000032, "kResult_ResyncFailure", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.code, c.value) << c.name;
        // Registering a fixed name again answers its code and takes no slot.
        EXPECT_EQ(RegisterResult(c.name, c.group), c.value) << c.name;
        // 0xFF is no group in the table, so a ResultName that left the output unwritten would
        // show.
        uint8_t uGroup = 0xFF;
        EXPECT_STREQ(ResultName(c.value, &uGroup), c.name);
        EXPECT_EQ(uGroup, c.group) << c.name;
    }
}

TEST(ResultRegistry, NewNamesFillTheFreeSlotsThenFailure)
{
    const QelResult first = RegisterResult("kResult_TestFirst", 3);
    // 0x33 is slot 51, the one after kResult_ResyncFailure in slot 50 (0x32).
    EXPECT_EQ(first, 0x03000033u);
    EXPECT_EQ(RegisterResult("kResult_TestFirst", 5), first);  // the first group stays

    // Slots 52 to 99 take 48 more names.
    for (int i = 1; i <= 48; ++i) {
        const std::string name = "kResult_Test" + std::to_string(i);
        EXPECT_EQ(RegisterResult(name.c_str(), 1), QelMakeResult(1, 51 + i)) << name;
    }
    EXPECT_STREQ(ResultName(QelMakeResult(1, 99)), "kResult_Test48");

    QelAssertCapture capture;
    EXPECT_EQ(RegisterResult("kResult_OneTooMany", 2), kResult_Failure);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].condition, "false");
    EXPECT_EQ(capture.Entries()[0].file, "Result");
    // Known names still answer.
    EXPECT_EQ(RegisterResult("kResult_Test7", 1), QelMakeResult(1, 58));
}

TEST(ResultRegistry, UnknownCodesHaveNoName)
{
    // Slot 5 belongs to kResult_Expired in group 1, so asking with group 2 must miss; slot 100
    // lies past the last slot, 99.
    const QelResult unknown[] = {QelMakeResult(0, 60), QelMakeResult(2, 5), QelMakeResult(0, 100), 0xFFFFFFFF};
    for (QelResult code : unknown) {
        uint8_t uGroup = 0xFF;
        EXPECT_STREQ(ResultName(code, &uGroup), "[Invalid Result]") << std::hex << code;
        EXPECT_EQ(uGroup, 0) << std::hex << code;
    }
}

}  // namespace
