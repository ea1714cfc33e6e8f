#include "XBase/QelGuid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

TEST(QelGuid, ParsesTheBracedTextForm)
{
    GUID g{};
    ASSERT_TRUE(QelParseGuid("{41278E55-9d21-4E74-BEF8-02DA954A772F}", &g));
    EXPECT_EQ(g.Data1, 0x41278E55u);
    EXPECT_EQ(g.Data2, 0x9D21u);
    EXPECT_EQ(g.Data3, 0x4E74u);
    const uint8_t data4[8] = {0xBE, 0xF8, 0x02, 0xDA, 0x95, 0x4A, 0x77, 0x2F};
    EXPECT_EQ(std::memcmp(g.Data4, data4, 8), 0);

    constexpr GUID unknown = QelMakeGuid("{00000000-0000-0000-C000-000000000046}");
    static_assert(unknown.Data4[0] == 0xC0 && unknown.Data4[7] == 0x46);
}

TEST(QelGuid, RejectsMalformedTextAndKeepsTheTarget)
{
    const char* const bad[] = {
        nullptr,
        "",
        "41278E55-9D21-4E74-BEF8-02DA954A772F",     // no braces
        "{41278E55-9D21-4E74-BEF8-02DA954A772F",    // cut short
        "{41278E55-9D21-4E74-BEF8-02DA954A772F}x",  // trailing text
        "{41278E55-9D21-4E74-BEF802DA954A772F0}",   // dash missing
        "{41278E5G-9D21-4E74-BEF8-02DA954A772F}",   // not a digit
        "{41278E55-9D21-4E74-BEF8-02DA954A77 F}",
    };
    for (const char* text : bad) {
        GUID g{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
        const GUID before = g;
        EXPECT_FALSE(QelParseGuid(text, &g)) << (text ? text : "(null)");
        EXPECT_TRUE(QelIsEqualGUID(g, before));
    }
}

TEST(QelGuid, OrdersByMemoryBytesNotByText)
{
    // Data1 is little-endian: 0x00000001 is stored 01 00 00 00, 0x00000100 is 00 01 00 00.
    constexpr GUID low = QelMakeGuid("{00000001-0000-0000-0000-000000000000}");
    constexpr GUID high = QelMakeGuid("{00000100-0000-0000-0000-000000000000}");
    constexpr GUID top = QelMakeGuid("{00000000-0000-0000-0000-0000000000FF}");
    EXPECT_EQ(QelCompareGuid(low, high), 1);
    EXPECT_EQ(QelCompareGuid(high, low), -1);
    EXPECT_EQ(QelCompareGuid(low, low), 0);
    EXPECT_EQ(QelCompareGuid(top, low), -1) << "the last byte weighs least";
    EXPECT_FALSE(QelIsEqualGUID(low, high));

    std::map<GUID, int, QelGuidLess> byId{{low, 1}, {high, 2}, {top, 3}};
    std::vector<int> order;
    for (const auto& [id, v] : byId) order.push_back(v);
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
}
