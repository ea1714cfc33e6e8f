#include "XBase/QelAssertCapture.h"
#include "XBase/QelFormat.h"
#include "XBase/XString.h"
#include "XBase/XtsVector.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>

namespace {

using TextBlock = XtsVector<char>;

std::string TextOf(const TextBlock& block)
{
    return block.Begin() ? std::string(block.Begin()) : std::string("<empty>");
}

TEST(TextBlockTest, MadeFromTextHoldsTheCharactersAndTheirNul)
{
    struct Case
    {
        TextBlock block;
        uint32_t uSize;
        const char* text;
    } cases[] = {
        {TextBlock(static_cast<const char*>(nullptr)), 0, "<empty>"},
        {TextBlock(""), 1, ""},
        {TextBlock("abc"), 4, "abc"},
        {TextBlock(XString()), 0, "<empty>"},
        {TextBlock(XString("abc")), 4, "abc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.block.GetTailSize(), c.uSize) << c.text;
        EXPECT_EQ(c.block.GetStopSize(), c.uSize) << c.text;
        EXPECT_EQ(TextOf(c.block), c.text);
    }
}

TEST(TextBlockTest, BlocksCompareBySizeAndText)
{
    const TextBlock abc("abc");
    const TextBlock shared = abc;
    struct Case
    {
        TextBlock a, b;
        bool bEqual;
    } cases[] = {
        {abc, shared, true},
        {abc, TextBlock("abc"), true},
        {abc, TextBlock("abd"), false},
        {abc, TextBlock("abcd"), false},
        {TextBlock(), TextBlock(), true},
        {TextBlock(), TextBlock(""), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.bEqual) << TextOf(c.a) << " / " << TextOf(c.b);
        EXPECT_EQ(c.a != c.b, !c.bEqual) << TextOf(c.a) << " / " << TextOf(c.b);
    }
}

TEST(TextBlockTest, BlocksCompareWithCText)
{
    const TextBlock abc("abc");
    EXPECT_TRUE(abc == "abc");
    EXPECT_TRUE(abc != "abd");
    EXPECT_TRUE(abc != "ab");
    EXPECT_TRUE(abc != "abcd");
    EXPECT_TRUE(TextBlock("") == "");
}

// A char array filled without its NUL is read up to its end and no further.
TEST(TextBlockTest, ABlockWithoutItsNulIsNeverReadPastItsEnd)
{
    TextBlock raw;
    char* p = raw.SetSize(3);
    p[0] = 'a', p[1] = 'b', p[2] = 'c';
    TextBlock other;
    p = other.SetSize(3);
    p[0] = 'a', p[1] = 'b', p[2] = 'd';
    EXPECT_TRUE(raw == "abc");
    EXPECT_TRUE(raw != "abcd");
    EXPECT_TRUE(raw != other);
}

TEST(TextBlockTest, AnEmptyHolderOrANullTextIsReportedAndUnequal)
{
    QelAssertCapture capture;
    EXPECT_FALSE(TextBlock() == "abc");
    EXPECT_FALSE(TextBlock("abc") == nullptr);
    const auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].condition, "pszStr1 && pszStr2 && \"QelStrcmp does not handle NULL strings\"");
    EXPECT_EQ(entries[0].file, "StandardWrappers");
}

TEST(QelFormatTest, FormatsIntoTheBlock)
{
    TextBlock block("old");
    QelFormat(block, "%d-%s", 42, "x");
    EXPECT_EQ(block.GetTailSize(), 5u);
    EXPECT_EQ(block.GetStopSize(), 5u);
    EXPECT_TRUE(block == "42-x");
    QelFormat(block, "%s", "");
    EXPECT_EQ(block.GetTailSize(), 1u);
}

TEST(QelFormatTest, LongTextsGoThroughADoublingHeapBuffer)
{
    struct Case
    {
        size_t nLength;
        size_t nHeapBytes;
    } cases[] = {{4095, 0}, {4096, 8192}, {8191, 8192}, {8192, 16384}, {10000, 16384}};
    for (const Case& c : cases) {
        EXPECT_EQ(QelFormatHeapBytes(c.nLength), c.nHeapBytes) << c.nLength;
        const std::string text(c.nLength, 'x');
        TextBlock block;
        QelFormat(block, "%s", text.c_str());
        EXPECT_EQ(block.GetTailSize(), c.nLength + 1);
        EXPECT_TRUE(block == text.c_str()) << c.nLength;
    }
}

void FormatTwice(TextBlock& first, TextBlock& second, const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    QelFormatV(first, pszFormat, args);
    QelFormatV(second, pszFormat, args);
    va_end(args);
}

TEST(QelFormatTest, EveryPassReadsTheArgumentsAfresh)
{
    const std::string text(5000, 'y');
    TextBlock first, second;
    FormatTwice(first, second, "%s|%d", text.c_str(), 7);
    const std::string expected = text + "|7";
    EXPECT_TRUE(first == expected.c_str());
    EXPECT_TRUE(second == expected.c_str());
}

// A wide character that the C locale cannot encode fails every attempt.
TEST(QelFormatTest, AFormatErrorIsReportedAndLeavesTheBlock)
{
    QelAssertCapture capture;
    TextBlock block("kept");
    QelFormat(block, "%ls", L"\x100");
    EXPECT_TRUE(capture.Saw("n >= 0 && \"QelFormatV could not format the text\""));
    EXPECT_TRUE(block == "kept");
}

TEST(FormatThousandsTest, GroupsTheDigitsInThreesAndAnswersTheEnd)
{
    const struct
    {
        uint64_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1000007, "1,000,007"},
        {UINT64_MAX, "18,446,744,073,709,551,615"},
    };
    for (const auto& c : cases) {
        char buffer[27];
        const char* pEnd = FormatThousands(buffer, sizeof buffer, c.value);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(pEnd - buffer, static_cast<std::ptrdiff_t>(std::strlen(c.text))) << c.text;
    }
}

// The caller gives the buffer's size: a short one holds the text's start, never more.
TEST(FormatThousandsTest, AShortBufferIsNeverOverrun)
{
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(FormatThousands(buffer, 6, 1234567), buffer + 5);
    EXPECT_STREQ(buffer, "1,234");
    EXPECT_EQ(buffer[6], '#');

    QelAssertCapture capture;
    EXPECT_EQ(FormatThousands(buffer, 0, 7), buffer);
    EXPECT_EQ(buffer[0], '1');
    EXPECT_TRUE(capture.Saw("pBuffer && nSize > 0 && \"FormatThousands needs a buffer\""));
}

}  // namespace
