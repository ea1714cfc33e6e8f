/*
 * Pins down the behaviour of the Qel wrappers around the C library: return values, saturation,
 * truncation, untouched bytes and the exact assertion text for bad arguments. Most tests run a
 * table of cases through one wrapper. Buffers are often filled with a marker byte first, so that a
 * write past the promised end shows. Where a wrapper is expected to assert, a QelAssertCapture in
 * scope collects the entries, and the test compares their count, condition text and file name. The
 * small variadic helpers at the top exist because the va_list wrappers cannot be called with plain
 * arguments.
 */
#include "XBase/StandardWrappers.h"
#include "XBase/EntropyPool.h"
#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Formats the same argument list twice, as a caller that measures and then writes would.
int TwoAttempts(char* first, char* second, size_t size, const char* format, ...) QEL_PRINTF_FORMAT(4, 5);
// One va_start serves both calls, which works only if QelVsprintf formats from a copy of the list;
// a va_list that has been read through cannot be read again. The first buffer gets no size, so it
// must hold the whole text. The answer is that of the second, sized call.
int TwoAttempts(char* first, char* second, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    QelVsprintf(first, format, args);
    const int n = QelVsnprintf(second, size, format, args);
    va_end(args);
    return n;
}

// Turns plain arguments into the va_list that QelVsprintf takes, so that the table of null
// arguments can reach it. It reads neither pointer itself; null goes straight through to the
// wrapper.
int VsprintfInto(char* buffer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = QelVsprintf(buffer, format, args);
    va_end(args);
    return n;
}

// The sized counterpart of VsprintfInto; the size is handed on unchanged.
int VsnprintfInto(char* buffer, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = QelVsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

// Every bit mixed into the entropy pool moves this count on (modulo the pool's size in bits).
uint32_t EntropyBitsMixed()
{
    // Whole bytes count as eight bits each and the remaining bits are added: position 3 with 5
    // bits gives 29. Callers compare two readings for being different, not for which is larger,
    // because the position wraps.
    return EntropyPool::GetWritePosition() * 8 + EntropyPool::GetBitCount();
}

// Named after the process: CTest runs this program's tests in several processes at once.
std::string TempPath(const char* name)
{
    return (std::filesystem::path(testing::TempDir()) / (std::to_string(getpid()) + "_" + name)).string();
}

}  // namespace

// The result is exactly -1, 0 or 1, so callers may compare it with those values. Bytes count as
// unsigned: 0xE9 is 233 and sorts after 'z' (122), whereas as a signed char it would be -23 and
// sort before it. A string that is a prefix of the other sorts first, as its terminator is the
// lowest byte.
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
    // The strings are built with explicit lengths because the data holds zero bytes, at which a
    // plain literal would end.
    struct Case { std::string a; std::string b; int expected; };
    // Comparing whole words is only good for finding a difference, not for ordering it. On a
    // little-endian host 01 00 00 02 loads as 0x02000001 and 02 00 00 01 as 0x01000002, so the
    // words order the wrong way round, while the first byte says -1.
    const Case cases[] = {
        {{"\x01\x00\x00\x02", 4}, {"\x02\x00\x00\x01", 4}, -1},
        {{"\x00\x00\x00\xFF", 4}, {"\x00\x00\x00\x01", 4}, 1},
        {{"abcdefgX", 8}, {"abcdefgY", 8}, -1},  // difference behind a matching word
        {{"abcdefg", 7}, {"abcdefg", 7}, 0},
        {{"\x80", 1}, {"\x7F", 1}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(QelMemcmp(c.a.data(), c.b.data(), c.a.size()), c.expected);
    // With a count of zero nothing is compared, so even different bytes are equal.
    EXPECT_EQ(QelMemcmp("a", "b", 0), 0);
}

// Unlike QelStrcmp, this one answers the difference of the first two lower-cased bytes that
// differ: "Hello" and "Help" at a count of 4 give 'l' - 'p', which is -4. Where one string ends
// first its terminator takes part as 0, hence -'c' for "ab" against "abc". Bytes outside A to Z
// are not folded, so 0xC9 against 0xE9 gives -32 and not 0.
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
    // The characters @ and [ stand directly before A and after Z, and ` and { do the same for the
    // lower-case letters. A range check that is off by one would change one of them, for example @
    // (0x40) into ` (0x60).
    char narrow[] = "Ab1[Z]@`{\xC9";
    EXPECT_EQ(QelStrlwr(narrow), narrow);
    EXPECT_STREQ(narrow, "ab1[z]@`{\xC9");
    EXPECT_STREQ(QelStrupr(narrow), "AB1[Z]@`{\xC9");

    // The 16-bit overloads follow the same rule: the accented and the Cyrillic letter stay as they
    // are, although both have another case in Unicode.
    char16_t wide[] = u"Ab\u00C9z\u0430";
    EXPECT_EQ(std::u16string(QelStrlwr(wide)), u"ab\u00C9z\u0430");
    EXPECT_EQ(std::u16string(QelStrupr(wide)), u"AB\u00C9Z\u0430");
}

TEST(StandardWrappers, ItoaWritesBaseTenText)
{
    struct Case { int32_t value; const char* text; };
    // INT_MIN is the hard case, because its positive counterpart does not fit an int32_t and so
    // cannot be had by plain negation.
    const Case cases[] = {{0, "0"}, {7, "7"}, {-42, "-42"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    for (const Case& c : cases) {
        // One byte more than the longest text needs: "-2147483648" with its terminator fills
        // indexes 0 to 11, and index 12 must keep the marker.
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
    // Leading white space is skipped, one sign is accepted and the digits must follow it directly,
    // so "- 5" gives 0. Text after the digits is ignored. Each width saturates at its own limits:
    // 2147483648 is exact in 64 bits but becomes INT32_MAX in 32, and twenty nines reach the limit
    // of both.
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

TEST(StandardWrappers, Atoui64ReadsTheWholeUnsignedRangeAndSaturates)
{
    struct Case { const char* text; uint64_t value; };
    // 18446744073709551615 is the largest value itself and the next number saturates to it. "-1"
    // gives the same answer, so a caller cannot tell a negative one from an overflow by the
    // result.
    const Case cases[] = {
        {" +42x", 42},
        {"4000000000", 4000000000u},
        {"18446744073709551615", UINT64_MAX},
        {"18446744073709551616", UINT64_MAX},
        {"-1", UINT64_MAX},
        {"-99999999999999999999", UINT64_MAX},
        {"abc", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(QelAtoui64(c.text), c.value) << c.text;
}

TEST(StandardWrappers, StrncpyPadsShortSourcesAndLeavesLongOnesUnterminated)
{
    const std::string longName(70, 'n');
    char name[64];
    QelMemset(name, 'x', sizeof name);
    // The source has 70 characters and the count is 63, so all 63 bytes are text and no terminator
    // is written. A caller who needs a string must set the last byte itself; here it still holds
    // the marker. The checks therefore build their strings with an explicit length.
    QelStrncpy(name, longName.c_str(), 63);
    EXPECT_EQ(std::string(name, 63), longName.substr(0, 63));
    EXPECT_EQ(name[63], 'x');

    char padded[6];
    QelMemset(padded, 'x', sizeof padded);
    // A short source is padded with zeros up to the count: a, b and three zeros make 5 bytes, and
    // the sixth is left alone.
    QelStrncpy(padded, "ab", 5);
    EXPECT_EQ(std::string(padded, 6), std::string("ab\0\0\0x", 6));
}

TEST(StandardWrappers, CopiesSearchesAndLengths)
{
    char buffer[16];
    EXPECT_STREQ(QelStrcat(QelStrcpy(buffer, "ab"), "cd"), "abcd");
    EXPECT_EQ(QelStrlen(buffer), 4u);
    EXPECT_EQ(QelStrchr(buffer, 'c'), buffer + 2);
    // The terminator counts as part of the string, so searching for it finds the end at offset 4
    // instead of failing.
    EXPECT_EQ(QelStrchr(buffer, '\0'), buffer + 4);
    EXPECT_EQ(QelStrchr(buffer, 'z'), nullptr);
    EXPECT_STREQ(QelStrcpy(buffer, "abcabc"), "abcabc");
    // The text now has b at offsets 1 and 4, so this tells a search from the end from one from the
    // start.
    EXPECT_EQ(QelStrRchr(buffer, 'b'), buffer + 4);
    EXPECT_EQ(QelStrstr(buffer, "ca"), buffer + 2);
    EXPECT_EQ(QelStrstr(buffer, "cb"), nullptr);
    EXPECT_EQ(QelStrncmp("abcX", "abcY", 3), 0);
    EXPECT_LT(QelStrncmp("abcX", "abcY", 4), 0);

    char overlap[] = "123456";
    // Source and target overlap by three bytes. A plain copy from front to back would read bytes
    // it had just written and end up with "111116".
    QelMemmove(overlap + 1, overlap, 4);
    EXPECT_STREQ(overlap, "112346");
}

// The largest float and the smallest denormal are the extremes of finite magnitude and must pass.
// Infinities and NaNs share the exponent with all bits set and must fail.
TEST(StandardWrappers, FiniteRejectsInfinityAndNaN)
{
    EXPECT_TRUE(QelFinite(0.0f));
    EXPECT_TRUE(QelFinite(std::numeric_limits<float>::max()));
    EXPECT_TRUE(QelFinite(std::numeric_limits<float>::denorm_min()));
    EXPECT_FALSE(QelFinite(std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(QelFinite(-std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(QelFinite(std::numeric_limits<float>::quiet_NaN()));
}

// On every host QelTruncToInt32 answers what its portable form answers: the truncation in the
// 32-bit range, INT32_MIN for NaN and everything outside. The table holds the edges (the ends of
// the range and their neighbours, halves, negative zero, denormals, infinities, NaNs of both
// signs); the sweep walks the bit patterns.
TEST(StandardWrappers, TruncToInt32IsThePortableCheckedTruncationForEveryFloat)
{
    // The range test has to come before the cast, because converting a float outside the int32_t
    // range is undefined behaviour. NaN fails both comparisons and so takes the INT32_MIN branch.
    // The upper bound is exclusive as INT32_MAX has no exact float: the largest float below
    // 2147483648 is 2147483520.
    const auto portable = [](float f) {
        return (f >= -2147483648.0f && f < 2147483648.0f) ? static_cast<int32_t>(f) : INT32_MIN;
    };
    const float edges[] = {0.0f, -0.0f, 0.5f, -0.5f, 1.5f, -1.5f, 0.99999994f, -0.99999994f, 2147483520.0f,
                           2147483648.0f, -2147483648.0f, -2147483520.0f, -2147483904.0f, 4294967296.0f,
                           std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::min(), std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::lowest(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                           -std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::signaling_NaN()};
    for (float f : edges)
        EXPECT_EQ(QelTruncToInt32(f), portable(f)) << f;

    // The counter has 64 bits because a 32-bit one could never exceed UINT32_MAX and the loop
    // would not end. The step of 4099 visits about 1.05 million patterns, and being odd it keeps
    // the lowest mantissa bits changing as well.
    for (uint64_t bits = 0; bits <= UINT32_MAX; bits += 4099)
    {
        const uint32_t pattern = static_cast<uint32_t>(bits);
        float f;
        // Copying the bytes reinterprets the pattern as a float; a cast would convert the number
        // instead.
        memcpy(&f, &pattern, sizeof f);
        ASSERT_EQ(QelTruncToInt32(f), portable(f)) << std::hex << pattern;
    }
}

// The pixel conversions of every peer go through QelFloorToInt32: it must give what the library's
// floor followed by the checked truncation gives, bit for bit, for every float. The table holds the
// edges (halves, the ends of the 32-bit range, whole floats, NaN); the sweep walks the bit patterns.
TEST(StandardWrappers, FloorToInt32IsTheCheckedTruncationOfTheLibraryFloorForEveryFloat)
{
    // Floor and truncation part ways for negative fractions: -0.5 truncates to 0 but floors to -1.
    // From 8388608 (2 to the 23rd) on every float is whole, so 8388607.5 is the last half, and
    // nothing may be subtracted from -8388609 or -2147483648.
    const float edges[] = {0.0f, -0.0f, 0.5f, -0.5f, 0.49999997f, -0.49999997f, 1.0f, -1.0f, 2.5f, -2.5f,
                           8388607.5f, -8388607.5f, 8388608.0f, -8388609.0f, 2147483520.0f, 2147483648.0f,
                           -2147483648.0f, -2147483904.0f, std::numeric_limits<float>::denorm_min(),
                           -std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::lowest(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                           -std::numeric_limits<float>::quiet_NaN()};
    for (float f : edges)
        EXPECT_EQ(QelFloorToInt32(f), QelTruncToInt32(std::floor(f))) << f;

    for (uint64_t bits = 0; bits <= UINT32_MAX; bits += 4099)
    {
        const uint32_t pattern = static_cast<uint32_t>(bits);
        float f;
        memcpy(&f, &pattern, sizeof f);
        // An assertion rather than an expectation, so that a broken conversion stops at its first
        // pattern instead of reporting up to a million.
        ASSERT_EQ(QelFloorToInt32(f), QelTruncToInt32(std::floor(f))) << std::hex << pattern;
    }
}

TEST(StandardWrappers, NullPointersAreReportedByNameAndNothingIsTouched)
{
    QelAssertCapture capture;
    char buffer[4] = "abc";

    // Empty copies and compares of null buffers are fine.
    EXPECT_EQ(QelMemcpy(nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(QelMemmove(nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(QelMemcmp(nullptr, nullptr, 0), 0);
    // Confirms that the three empty calls above raised no assertion, before the table starts
    // clearing the capture.
    EXPECT_EQ(capture.Count(), 0u);

    // Lambdas convert to a plain function pointer only when they capture nothing, which is why the
    // buffer comes in as an argument.
    struct Case { void (*call)(char* buffer); const char* condition; };
    // The conditions are the asserted expressions as source text, so renaming a parameter or
    // changing the spacing inside an assertion in the wrappers breaks these rows. QelMemset
    // reports a null buffer even for zero bytes, unlike the copies and compares. The casts on
    // nullptr choose between overloads.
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
        {[](char*) { EXPECT_EQ(QelAtoui64(nullptr), 0u); },
         "pszSource != NULL && \"QelAtoui64 does not accept a NULL string\""},
    };
    for (const Case& c : cases) {
        // Starts each row from an empty capture, so that the count of one below belongs to this
        // call alone.
        capture.Clear();
        c.call(buffer);
        // Has to stop the test on a mismatch, since the next lines index the first entry.
        ASSERT_EQ(capture.Count(), 1u) << c.condition;
        EXPECT_EQ(capture.Entries()[0].condition, c.condition);
        EXPECT_EQ(capture.Entries()[0].file, "StandardWrappers");
    }
    // One check after the loop covers all rows: any refused call that had written to the buffer
    // would have changed the text.
    EXPECT_STREQ(buffer, "abc");
}

TEST(StandardWrappers, SnprintfAlwaysTerminatesAndAnswersMinusOneForACutText)
{
    struct Case { const char* text; int expected; const char* kept; };
    // A size of 8 leaves room for seven characters and the terminator. "1234567" just fits and
    // answers 7; one character more is cut and answers -1, where the standard snprintf would
    // answer the full length of 8.
    const Case cases[] = {
        {"abc", 3, "abc"},
        {"", 0, ""},
        {"1234567", 7, "1234567"},
        {"12345678", -1, "1234567"},
        {"12345678901234567890", -1, "1234567"},
    };
    for (const Case& c : cases) {
        char buffer[9];
        QelMemset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(QelSnprintf(buffer, 8, "%s", c.text), c.expected) << c.text;
        EXPECT_STREQ(buffer, c.kept);
        EXPECT_EQ(buffer[8], 'x');  // nothing beyond the size
    }
    char one[1] = {'x'};
    // With a size of 1 there is room for the terminator only, so the digit is dropped and the
    // result is an empty string.
    EXPECT_EQ(QelSnprintf(one, 1, "%d", 5), -1);
    EXPECT_EQ(one[0], '\0');
}

TEST(StandardWrappers, ArgumentListsSurviveEveryFormattingAttempt)
{
    char first[64];
    char second[64];
    // The arguments mix an int, a pointer, a double and a long long, so a second pass over a
    // used-up list would most likely print something else. The text counts 1 + 1 + 5 + 1 + 3 + 1 +
    // 2 = 14 characters.
    EXPECT_EQ(TwoAttempts(first, second, sizeof second, "%d %s %.1f %lld", 7, "seven", 7.5, 77LL), 14);
    EXPECT_STREQ(first, "7 seven 7.5 77");
    EXPECT_STREQ(second, "7 seven 7.5 77");

    char buffer[16];
    EXPECT_EQ(QelSprintf(buffer, "%03d|%s", 4, "ab"), 6);
    EXPECT_STREQ(buffer, "004|ab");
}

// The close happens in a forked child, because closing standard output here would silence the rest
// of the test program. The child reports through its exit status and the parent collects what it
// printed through the pipe.
TEST(StandardWrappers, ClosingStandardOutputAnnouncesItOnce)
{
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    std::fflush(stdout);  // the child must not repeat the parent's pending output
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // From here on the child's standard output is the pipe; both original ends can then be
        // closed, as the duplicate stays open.
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        const int closed = QelFclose(stdout);
        const int again = std::printf("after close\n");  // must go nowhere
        // _exit leaves without running exit handlers or flushing inherited buffers, so the child
        // neither carries on with the test program nor repeats its output.
        _exit(closed == 0 && again < 0 ? 0 : 1);
    }
    // The parent must give up its own write end first; while that is open, read would never report
    // the end of the data and the loop below would hang.
    close(pipeEnds[1]);
    std::string output;
    char chunk[64];
    for (ssize_t n; (n = read(pipeEnds[0], chunk, sizeof chunk)) > 0;) output.append(chunk, static_cast<size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The exact comparison shows both that the announcement came once and that "after close" did
    // not arrive.
    EXPECT_EQ(output, "Qel closing stdout\n");
}

TEST(StandardWrappers, FilesRoundTripThroughByteCountsAndPositions)
{
    const std::string path = TempPath("wrappers_round_trip.bin");
    FILE* out = QelFopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    // The wrapper takes and answers bytes, with no separate element size. Ten bytes here and the
    // four of "<42>" put the position at 14.
    EXPECT_EQ(QelFwrite("0123456789", 10, out), 10u);
    EXPECT_EQ(QelFprintf(out, "<%d>", 42), 4);
    EXPECT_EQ(QelFtell(out), 14);
    EXPECT_EQ(QelFclose(out), 0);

    FILE* in = QelFopen(path.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    // Zeroed because the read brings in four bytes without a terminator; the remaining zeros make
    // it a string.
    char buffer[8] = {};
    EXPECT_EQ(QelFseek(in, -4, SEEK_END), 0);
    EXPECT_EQ(QelFread(buffer, sizeof buffer, in), 4u);  // short at the end of the file
    EXPECT_STREQ(buffer, "<42>");
    // An absolute seek to 3 and a relative one by 2 must end at 5. The seek to -1 after that has
    // to fail, as a position cannot be negative.
    EXPECT_EQ(QelFseek(in, 3, SEEK_SET), 0);
    EXPECT_EQ(QelFseek(in, 2, SEEK_CUR), 0);
    EXPECT_EQ(QelFtell(in), 5);
    EXPECT_NE(QelFseek(in, -1, SEEK_SET), 0);
    EXPECT_EQ(QelFclose(in), 0);
    std::filesystem::remove(path);

    // The process number is put before the folder part, so the path leads into a folder that does
    // not exist, and opening for reading creates none.
    EXPECT_EQ(QelFopen(TempPath("no_such_folder/no_such_file").c_str(), "rb"), nullptr);
}

TEST(StandardWrappers, OpeningAndClosingFeedTheEntropyPoolEvenOnFailure)
{
    uint32_t before = EntropyBitsMixed();
    EXPECT_EQ(QelFopen(TempPath("no_such_folder/no_such_file").c_str(), "rb"), nullptr);
    EXPECT_NE(EntropyBitsMixed(), before);

    // Comes from the C library directly, and the count is read again after it, so the difference
    // below can only stem from QelFclose.
    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    before = EntropyBitsMixed();
    EXPECT_EQ(QelFclose(file), 0);
    EXPECT_NE(EntropyBitsMixed(), before);
}

TEST(StandardWrappers, PositionsBeyondSignedThirtyTwoBitsAreRefused)
{
    QelAssertCapture capture;
    const std::string path = TempPath("wrappers_positions.bin");
    FILE* file = QelFopen(path.c_str(), "wb+");
    ASSERT_NE(file, nullptr);

    // The sum is formed in 64 bits; in 32 bits it would overflow before the wrapper saw it.
    EXPECT_NE(QelFseek(file, int64_t{INT32_MAX} + 1, SEEK_SET), 0);
    EXPECT_NE(QelFseek(file, int64_t{INT32_MIN} - 1, SEEK_CUR), 0);
    EXPECT_EQ(QelFtell(file), 0);  // refused seeks do not move
    // Seeking past the end of a file does not make it larger, so no 2 GB are written for this.
    EXPECT_EQ(QelFseek(file, INT32_MAX, SEEK_SET), 0);
    EXPECT_EQ(QelFtell(file), INT32_MAX);
    EXPECT_EQ(capture.Count(), 2u);

    // QelFseek checks the offset it is given and not where the seek ends, so a step of 1 from
    // 2147483647 is accepted. Only QelFtell then refuses, as 2147483648 does not fit its answer.
    EXPECT_EQ(QelFseek(file, 1, SEEK_CUR), 0);  // lands on 2 GB, beyond what a position can say
    EXPECT_EQ(QelFtell(file), -1);
    const auto entries = capture.Entries();
    // Two refused seeks and one refused position; the accepted seeks and the valid positions add
    // nothing.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].condition, entries[1].condition);
    EXPECT_EQ(entries[0].condition, "nOffset >= INT32_MIN && nOffset <= INT32_MAX && \"QelFseek takes signed 32-bit offsets\"");
    EXPECT_EQ(entries[2].condition, "nPosition <= INT32_MAX && \"QelFtell answers signed 32-bit positions\"");
    EXPECT_EQ(QelFclose(file), 0);
    std::filesystem::remove(path);
}

TEST(StandardWrappers, TimesBreakDownInUtc)
{
    const int64_t epoch = 0;
    const std::tm* t = QelGmtime(&epoch);
    ASSERT_NE(t, nullptr);
    // Years count from 1900, months from 0 and weekdays from Sunday as 0, so the first of January
    // 1970, a Thursday, reads 70, 0 and 4.
    EXPECT_EQ(t->tm_year, 70);
    EXPECT_EQ(t->tm_mon, 0);
    EXPECT_EQ(t->tm_mday, 1);
    // None of the three is negative, so a sum of zero means that each is zero.
    EXPECT_EQ(t->tm_hour + t->tm_min + t->tm_sec, 0);
    EXPECT_EQ(t->tm_wday, 4);
    EXPECT_STREQ(QelAsctime(t), "Thu Jan  1 00:00:00 1970\n");

    const int64_t leapDay = 951782400;  // 2000-02-29 00:00:00 UTC
    EXPECT_STREQ(QelAsctime(QelGmtime(&leapDay)), "Tue Feb 29 00:00:00 2000\n");
    // The local time depends on the zone of the machine, so only its presence can be checked.
    EXPECT_NE(QelLocaltime(&leapDay), nullptr);

    // So many seconds are some 292 billion years, which is more than the int in tm_year can count.
    const int64_t farAway = INT64_MAX;
    EXPECT_EQ(QelGmtime(&farAway), nullptr);
    std::tm tooLate{};
    tooLate.tm_year = 100000;  // a five-digit year does not fit the 26-byte text
    EXPECT_EQ(QelAsctime(&tooLate), nullptr);
}

TEST(StandardWrappers, EnvironmentLookups)
{
    ASSERT_EQ(setenv("QEL_WRAPPER_TEST", "value", 1), 0);
    EXPECT_STREQ(QelGetenv("QEL_WRAPPER_TEST"), "value");
    // Takes the variable out again, so the lookup below must answer null rather than an empty
    // string.
    unsetenv("QEL_WRAPPER_TEST");
    EXPECT_EQ(QelGetenv("QEL_WRAPPER_TEST"), nullptr);
}

TEST(StandardWrappers, NullArgumentsOfPrintsFilesAndTimesAreReportedByName)
{
    QelAssertCapture capture;
    char buffer[4] = "abc";
    const char* const noFormat = nullptr;  // a variable, so the compiler's format check lets it through
    // As in the other null test the lambdas capture nothing, so the buffer and the null format are
    // passed in.
    struct Case { void (*call)(char* buffer, const char* noFormat); const char* condition; };
    // Each row gets exactly one argument wrong, so the single entry names that one. The rows with
    // stderr and stdin pass real streams for this reason, and the row with size 0 passes a valid
    // buffer. Return values are checked where a caller relies on them to notice the refusal, such
    // as -1, EOF, 0 bytes or null.
    const Case cases[] = {
        {[](char*, const char* f) { EXPECT_LT(QelPrintf(f), 0); }, "pszFormat != NULL && \"QelPrintf does not accept a NULL string\""},
        {[](char*, const char*) { QelSprintf(nullptr, "x"); }, "pBuffer != NULL && \"QelSprintf does not accept a NULL buffer\""},
        {[](char* b, const char* f) { QelSprintf(b, f); }, "pszFormat != NULL && \"QelSprintf does not accept a NULL format string\""},
        {[](char*, const char*) { EXPECT_EQ(QelSnprintf(nullptr, 4, "x"), -1); }, "pBuffer != NULL && \"QelSnprintf does not accept a NULL buffer\""},
        {[](char* b, const char* f) { EXPECT_EQ(QelSnprintf(b, 4, f), -1); }, "pszFormat != NULL && \"QelSnprintf does not accept a NULL format string\""},
        {[](char* b, const char*) { EXPECT_EQ(QelSnprintf(b, 0, "x"), -1); }, "iMaxSize > 0"},
        {[](char*, const char*) { EXPECT_EQ(VsprintfInto(nullptr, "x"), -1); }, "pszBuffer != NULL && \"QelVsprintf does not accept a NULL buffer\""},
        {[](char* b, const char* f) { EXPECT_EQ(VsprintfInto(b, f), -1); }, "pszFormat != NULL && \"QelVsprintf does not accept a NULL format string\""},
        {[](char*, const char*) { EXPECT_EQ(VsnprintfInto(nullptr, 4, "x"), -1); }, "pBuffer != NULL && \"QelVsnprintf does not accept a NULL buffer\""},
        {[](char* b, const char* f) { EXPECT_EQ(VsnprintfInto(b, 4, f), -1); }, "pszFormat != NULL && \"QelVsnprintf does not accept a NULL format string\""},
        {[](char*, const char*) { EXPECT_EQ(QelFopen(nullptr, "rb"), nullptr); }, "pszFilename != NULL && \"QelFopen does not accept a NULL filename\""},
        {[](char*, const char*) { EXPECT_EQ(QelFopen("x", nullptr), nullptr); }, "pszOptions != NULL && \"QelFopen does not accept a NULL option string\""},
        {[](char*, const char*) { EXPECT_NE(QelFseek(nullptr, 0, SEEK_SET), 0); }, "pFile != NULL && \"QelFseek does not accept a NULL file handle\""},
        {[](char*, const char*) { EXPECT_EQ(QelFtell(nullptr), -1); }, "pFile != NULL && \"QelFtell does not accept a NULL file handle\""},
        {[](char*, const char*) { EXPECT_EQ(QelFclose(nullptr), EOF); }, "pFile != NULL && \"QelFclose does not accept a NULL file handle\""},
        {[](char*, const char*) { EXPECT_LT(QelFprintf(nullptr, "x"), 0); }, "pFile != NULL && \"QelFprintf does not accept a NULL file handle\""},
        {[](char*, const char* f) { EXPECT_LT(QelFprintf(stderr, f), 0); }, "pszFormat != NULL && \"QelFprintf does not accept a NULL format string\""},
        {[](char* b, const char*) { EXPECT_EQ(QelFwrite(b, 3, nullptr), 0u); }, "pBuffer && pStream && \"QelFwrite does not handle NULL buffers or streams\""},
        {[](char*, const char*) { EXPECT_EQ(QelFread(nullptr, 3, stdin), 0u); }, "pBuffer && pStream && \"QelFread does not handle NULL buffers or streams\""},
        {[](char*, const char*) { EXPECT_EQ(QelGmtime(nullptr), nullptr); }, "pTime != NULL && \"QelGmtime does not accept a NULL time pointer\""},
        {[](char*, const char*) { EXPECT_EQ(QelLocaltime(nullptr), nullptr); }, "pTime != NULL && \"QelLocaltime does not accept a NULL time pointer\""},
        {[](char*, const char*) { EXPECT_EQ(QelAsctime(nullptr), nullptr); }, "pTime != NULL && \"QelAsctime does not accept a NULL time pointer\""},
        {[](char*, const char*) { EXPECT_EQ(QelGetenv(nullptr), nullptr); }, "pszName != NULL && \"QelGetenv does not accept a NULL variable name\""},
    };
    for (const Case& c : cases) {
        capture.Clear();
        c.call(buffer, noFormat);
        ASSERT_EQ(capture.Count(), 1u) << c.condition;
        EXPECT_EQ(capture.Entries()[0].condition, c.condition);
        EXPECT_EQ(capture.Entries()[0].file, "StandardWrappers");
    }
    // A refused print does not even write a terminator, so the text is still whole after all the
    // rows.
    EXPECT_STREQ(buffer, "abc");
}
