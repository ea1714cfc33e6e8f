#include "XBase/StandardWrappers.h"
#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

TEST(StandardWrappers, StrcmpOrdersUnsignedBytesAndAnswersOnlyMinusOneZeroOne)
{
    struct Case { const char* a; const char* b; int expected; };
    const Case cases[] = {
        {"abc", "abd", -1}, {"abd", "abc", 1}, {"", "", 0}, {"ab", "abc", -1}, {"abc", "ab", 1},
        {"\xE9", "z", 1},   {"B", "a", -1},    {"a", "z", -1},  // never the byte difference
    };
    for (const Case& c : cases) EXPECT_EQ(QelStrcmp(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(StandardWrappers, MemcmpFollowsFirstDifferingByteNotWordValue)
{
    struct Case { std::string a; std::string b; int expected; };
    const Case cases[] = {
        {{"\x01\x00\x00\x02", 4}, {"\x02\x00\x00\x01", 4}, -1},
        {{"\x00\x00\x00\xFF", 4}, {"\x00\x00\x00\x01", 4}, 1},
        {{"abcdefgX", 8}, {"abcdefgY", 8}, -1},  // difference behind a matching word
        {{"abcdefg", 7}, {"abcdefg", 7}, 0},
        {{"\x80", 1}, {"\x7F", 1}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(QelMemcmp(c.a.data(), c.b.data(), c.a.size()), c.expected);
    EXPECT_EQ(QelMemcmp("a", "b", 0), 0);
}

TEST(StandardWrappers, StrnicmpLowerCasesAsciiOnly)
{
    struct Case { const char* a; const char* b; size_t n; int expected; };
    const Case cases[] = {
        {"Hello", "hELLO", 5, 0},
        {"Hello", "Help", 3, 0},
        {"Hello", "Help", 4, 'l' - 'p'},
        {"ABC", "abd", 2, 0},
        {"ABC", "abd", 3, -1},
        {"ab", "abc", 5, -'c'},
        {"abc", "ab", 5, 'c'},
        {"\xC9", "\xE9", 1, 0xC9 - 0xE9},  // accented letters keep their case
        {"x", "y", 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(QelStrnicmp(c.a, c.b, c.n), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(QelStricmp("MiXeD", "mixed"), 0);
    EXPECT_LT(QelStricmp("Apple", "banana"), 0);
}

TEST(StandardWrappers, CaseConversionChangesAsciiLettersOnly)
{
    char narrow[] = "Ab1[Z]@`{\xC9";
    EXPECT_EQ(QelStrlwr(narrow), narrow);
    EXPECT_STREQ(narrow, "ab1[z]@`{\xC9");
    EXPECT_STREQ(QelStrupr(narrow), "AB1[Z]@`{\xC9");

    char16_t wide[] = u"Ab\u00C9z\u0430";
    EXPECT_EQ(std::u16string(QelStrlwr(wide)), u"ab\u00C9z\u0430");
    EXPECT_EQ(std::u16string(QelStrupr(wide)), u"AB\u00C9Z\u0430");
}

TEST(StandardWrappers, ItoaWritesBaseTenText)
{
    struct Case { int32_t value; const char* text; };
    const Case cases[] = {{0, "0"}, {7, "7"}, {-42, "-42"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    for (const Case& c : cases) {
        char buffer[13];
        QelMemset(buffer, 0x7F, sizeof buffer);
        EXPECT_STREQ(QelItoa(c.value, buffer), c.text);
        if (c.value == INT_MIN) {
            EXPECT_EQ(buffer[12], 0x7F);  // 11 characters and a terminator, no more
        }
    }
}

TEST(StandardWrappers, AtoiParsesSignAndDigitsAndSaturates)
{
    struct Case { const char* text; int64_t as64; int32_t as32; };
    const Case cases[] = {
        {"42", 42, 42},
        {"  \t\n-17xyz", -17, -17},
        {"+8", 8, 8},
        {"", 0, 0},
        {"abc", 0, 0},
        {"- 5", 0, 0},
        {"2147483648", 2147483648LL, INT32_MAX},
        {"-2147483649", -2147483649LL, INT32_MIN},
        {"9223372036854775807", INT64_MAX, INT32_MAX},
        {"-9223372036854775808", INT64_MIN, INT32_MIN},
        {"99999999999999999999", INT64_MAX, INT32_MAX},
        {"-99999999999999999999", INT64_MIN, INT32_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QelAtoi64(c.text), c.as64) << c.text;
        EXPECT_EQ(QelAtoi(c.text), c.as32) << c.text;
    }
}

TEST(StandardWrappers, StrncpyPadsShortSourcesAndLeavesLongOnesUnterminated)
{
    const std::string longName(70, 'n');
    char name[64];
    QelMemset(name, 'x', sizeof name);
    QelStrncpy(name, longName.c_str(), 63);
    EXPECT_EQ(std::string(name, 63), longName.substr(0, 63));
    EXPECT_EQ(name[63], 'x');

    char padded[6];
    QelMemset(padded, 'x', sizeof padded);
    QelStrncpy(padded, "ab", 5);
    EXPECT_EQ(std::string(padded, 6), std::string("ab\0\0\0x", 6));
}

TEST(StandardWrappers, CopiesSearchesAndLengths)
{
    char buffer[16];
    EXPECT_STREQ(QelStrcat(QelStrcpy(buffer, "ab"), "cd"), "abcd");
    EXPECT_EQ(QelStrlen(buffer), 4u);
    EXPECT_EQ(QelStrchr(buffer, 'c'), buffer + 2);
    EXPECT_EQ(QelStrchr(buffer, '\0'), buffer + 4);
    EXPECT_EQ(QelStrchr(buffer, 'z'), nullptr);
    EXPECT_STREQ(QelStrcpy(buffer, "abcabc"), "abcabc");
    EXPECT_EQ(QelStrRchr(buffer, 'b'), buffer + 4);
    EXPECT_EQ(QelStrstr(buffer, "ca"), buffer + 2);
    EXPECT_EQ(QelStrstr(buffer, "cb"), nullptr);
    EXPECT_EQ(QelStrncmp("abcX", "abcY", 3), 0);
    EXPECT_LT(QelStrncmp("abcX", "abcY", 4), 0);

    char overlap[] = "123456";
    QelMemmove(overlap + 1, overlap, 4);
    EXPECT_STREQ(overlap, "112346");
}

TEST(StandardWrappers, FiniteRejectsInfinityAndNaN)
{
    EXPECT_TRUE(QelFinite(0.0f));
    EXPECT_TRUE(QelFinite(std::numeric_limits<float>::max()));
    EXPECT_TRUE(QelFinite(std::numeric_limits<float>::denorm_min()));
    EXPECT_FALSE(QelFinite(std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(QelFinite(-std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(QelFinite(std::numeric_limits<float>::quiet_NaN()));
}

TEST(StandardWrappers, NullPointersAreReportedByNameAndNothingIsTouched)
{
    QelAssertCapture capture;
    char buffer[4] = "abc";

    // Empty copies and compares of null buffers are fine.
    EXPECT_EQ(QelMemcpy(nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(QelMemmove(nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(QelMemcmp(nullptr, nullptr, 0), 0);
    EXPECT_EQ(capture.Count(), 0u);

    struct Case { void (*call)(char* buffer); const char* condition; };
    const Case cases[] = {
        {[](char*) { QelMemset(nullptr, 0, 0); }, "pDest && \"QelMemset does not handle NULL buffers\""},
        {[](char* b) { QelMemcpy(b, nullptr, 1); },
         "((pDest && pSrc) || nBytes==0) && \"QelMemcpy does not handle NULL buffers\""},
        {[](char* b) { QelMemmove(nullptr, b, 1); },
         "((pDest && pSrc) || nBytes==0) && \"QelMemmove does not handle NULL buffers\""},
        {[](char* b) { EXPECT_EQ(QelMemcmp(b, nullptr, 2), 0); },
         "((pBuff1 && pBuff2) || (nBytes==0)) && \"QelMemcmp does not handle NULL buffers\""},
        {[](char*) { EXPECT_EQ(QelStrlen(nullptr), 0u); }, "pszText && \"QelStrlen does not handle NULL strings\""},
        {[](char* b) { QelStrcpy(b, nullptr); }, "pszDest && pszSource && \"QelStrcpy does not handle NULL strings\""},
        {[](char* b) { QelStrncpy(b, nullptr, 2); },
         "pszDest && pszSource && \"QelStrncpy does not handle NULL strings\""},
        {[](char* b) { QelStrcat(b, nullptr); }, "pszDest && pszSource && \"QelStrcat does not handle NULL strings\""},
        {[](char* b) { EXPECT_EQ(QelStrcmp(b, nullptr), 0); },
         "pszStr1 && pszStr2 && \"QelStrcmp does not handle NULL strings\""},
        {[](char* b) { QelStrncmp(nullptr, b, 1); }, "pszStr1 && pszStr2 && \"QelStrncmp does not handle NULL strings\""},
        {[](char* b) { QelStricmp(b, nullptr); }, "pszStr1 && pszStr2 && \"QelStricmp does not handle NULL strings\""},
        {[](char* b) { EXPECT_EQ(QelStrstr(b, nullptr), nullptr); },
         "pszSearchIn && pszSearchFor && \"QelStrstr does not handle NULL strings\""},
        {[](char*) { EXPECT_EQ(QelStrchr(static_cast<char*>(nullptr), 'a'), nullptr); },
         "pszSearchIn && \"QelStrchr does not handle NULL strings\""},
        {[](char*) { EXPECT_EQ(QelStrRchr(static_cast<char*>(nullptr), 'a'), nullptr); },
         "pszSearchIn && \"QelStrRchr does not handle NULL strings\""},
        {[](char*) { EXPECT_EQ(QelAtoi(nullptr), 0); }, "pszSource && \"QelAtoi does not handle NULL strings\""},
        {[](char* b) { QelStrnicmp(b, nullptr, 3); },
         "pszStr1 != NULL && pszStr2 != NULL && \"QelStrnicmp does not accept NULL parameters\""},
        {[](char*) { QelStrlwr(static_cast<char*>(nullptr)); },
         "pszStr != NULL && \"QelStrlwr does not accept a NULL string\""},
        {[](char*) { QelStrlwr(static_cast<char16_t*>(nullptr)); },
         "pszStr != NULL && \"QelStrlwr does not accept a NULL string\""},
        {[](char*) { QelStrupr(static_cast<char16_t*>(nullptr)); },
         "pszStr != NULL && \"QelStrupr does not accept a NULL string\""},
        {[](char*) { QelItoa(5, nullptr); }, "pszDest != NULL && \"QelItoa does not accept a NULL string\""},
        {[](char*) { EXPECT_EQ(QelAtoi64(nullptr), 0); },
         "pszSource != NULL && \"QelAtoi64 does not accept a NULL string\""},
    };
    for (const Case& c : cases) {
        capture.Clear();
        c.call(buffer);
        ASSERT_EQ(capture.Count(), 1u) << c.condition;
        EXPECT_EQ(capture.Entries()[0].condition, c.condition);
        EXPECT_EQ(capture.Entries()[0].file, "StandardWrappers");
    }
    EXPECT_STREQ(buffer, "abc");
}
