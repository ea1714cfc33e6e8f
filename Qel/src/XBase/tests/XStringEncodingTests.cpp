/*
 * Checks how XString converts between 16-bit units and its UTF-8 bytes, how it counts and cuts by
 * characters, and how it formats text and numbers. Most tests walk a table of cases placed at the
 * edges where the behaviour changes. Tests that expect a failed check hold a QelAssertCapture,
 * which records the reports so that their text and number can be compared. Block sharing and
 * capacity are checked too, since a conversion must not write into a block that another string
 * uses.
 */
#include "StringTestSupport.h"

#include "XBase/XString.h"
#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

using QelTest::Capacity;
using QelTest::IsSharedEmpty;

std::string Bytes(const char* p, size_t n) { return std::string(p, n); }

std::u16string Wide(const char* pszText)
{
    // Without an output buffer the result is a new[] array that the caller must delete, so it is
    // copied and freed here.
    char16_t* units = XString::UTF8ToWide(pszText);
    std::u16string result(units);
    delete[] units;
    return result;
}

}  // namespace

TEST(XStringEncoding, UnitsEncodeInOneToThreeBytesAndDecodeBack)
{
    struct Case { char16_t unit; std::string bytes; };
    // The values sit on both sides of each change in length: 0x7F and 0x80, 0x7FF and 0x800. For
    // 0x20AC the bits split into 0010, 000010 and 101100, which gives E2 82 AC.
    const Case cases[] = {
        {u'A', "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0xE9, "\xC3\xA9"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x20AC, "\xE2\x82\xAC"},
        {0xD83D, "\xED\xA0\xBD"},  // a surrogate half stands on its own
        {0xFFFF, "\xEF\xBF\xBF"},
    };
    for (const Case& c : cases) {
        char out[5];
        // The fill makes a missing terminator visible: out[nBytes] would still be 'x'.
        QelMemset(out, 'x', sizeof out);
        uint32_t nBytes = 0;
        EXPECT_EQ(XString::EncodeUTF8Char(out, &nBytes, c.unit), out);
        EXPECT_EQ(Bytes(out, nBytes), c.bytes) << std::hex << uint32_t{c.unit};
        EXPECT_EQ(out[nBytes], '\0');

        uint32_t nConsumed = 0;
        EXPECT_EQ(XString::DecodeUTF8Char(&nConsumed, out), c.unit);
        EXPECT_EQ(nConsumed, nBytes);
    }
}

TEST(XStringEncoding, ScratchBufferBelongsToTheCallingThread)
{
    const char* mine = XString::EncodeUTF8Char(nullptr, nullptr, u'a');
    const char* theirs = nullptr;
    // The other thread encodes a longer character, which would overwrite "a" if the buffer were
    // shared. Its pointer is only compared, never read, because the storage may end with the
    // thread.
    std::thread([&theirs] { theirs = XString::EncodeUTF8Char(nullptr, nullptr, 0xFFFF); }).join();
    EXPECT_NE(mine, theirs);
    EXPECT_STREQ(mine, "a");
}

TEST(XStringEncoding, InvalidTextBecomesSpacesAndNeverPassesTheTerminator)
{
    struct Case { std::string text; uint32_t value; uint32_t consumed; };
    // A run of bad bytes gives one space, and decoding stops before a byte that can start a
    // character: "\xE2" "A" consumes 1 and leaves the A. In the case of 0xC1, the low five bits of
    // C3 give 0xC0 and the low six bits of 'A' add 1. The terminator itself counts as one consumed
    // byte, so a loop has to test for 0 before it moves on.
    const Case cases[] = {
        {"\xF0\x9F\x98\x80" "x", ' ', 4},  // four-byte sequences are not supported
        {"\x80" "A", ' ', 1},              // a stray continuation byte
        {"\xFF\xFE\xFD", ' ', 3},
        {"\xC3", ' ', 1},                  // cut short by the terminator
        {"\xE2\x82", ' ', 2},
        {"\xE2" "A", ' ', 1},
        {"\xC3" "A", 0xC1, 2},             // continuation bytes are otherwise taken as they come
        {"", 0, 1},
    };
    for (const Case& c : cases) {
        uint32_t nConsumed = 0;
        EXPECT_EQ(XString::DecodeUTF8Char(&nConsumed, c.text.c_str()), c.value);
        EXPECT_EQ(nConsumed, c.consumed);
    }

    EXPECT_EQ(Wide("ab\x80" "cd"), u"ab cd");
    EXPECT_EQ(Wide("\xF0\x9F\x98\x80!"), u" !");
    const char cut[] = {'x', '\xE2', '\x82', '\0'};  // exactly sized: a read past the end is caught
    EXPECT_EQ(Wide(cut), u"x ");
}

TEST(XStringEncoding, SixteenBitTextSurvivesTheRoundTrip)
{
    const char16_t text[] = u"a\u00E9\u20AC\U0001F600z";  // with a surrogate pair
    XString s;
    const char* result = s.FromWide(text);
    EXPECT_EQ(result, s.CStr());
    // Each half of the surrogate pair takes three bytes of its own, six together, where standard
    // UTF-8 would use four. The sum is 13.
    EXPECT_EQ(s.GetLength(), 1u + 2 + 3 + 6 + 1);
    EXPECT_EQ(Capacity(s), s.GetLength() + 1);
    EXPECT_EQ(Wide(s.CStr()), std::u16string(text));

    char16_t out[8];
    EXPECT_EQ(XString::UTF8ToWide(s.CStr(), out), out);
    EXPECT_EQ(std::u16string(out), std::u16string(text));
}

TEST(XStringEncoding, FromWideReusesAPrivateBlockAndLeavesSharersAlone)
{
    XString roomy("a longer text");
    const char* block = roomy.CStr();
    roomy.FromWide(u"\u00E9t\u00E9");
    // The old block has room for 14 bytes and the new text needs 6 with its terminator, so the
    // address must not change.
    EXPECT_EQ(roomy.CStr(), block);
    EXPECT_STREQ(roomy.CStr(), "\xC3\xA9t\xC3\xA9");

    const XString source("shared");
    // The copy starts on source's block. Null and empty input must both move it to a private block
    // of one byte, not to the shared empty one.
    for (const char16_t* empty : {static_cast<const char16_t*>(nullptr), u""}) {
        XString copy(source);
        copy.FromWide(empty);
        EXPECT_STREQ(copy.CStr(), "");
        EXPECT_FALSE(IsSharedEmpty(copy));
        EXPECT_EQ(Capacity(copy), 1u);
    }
    EXPECT_STREQ(source.CStr(), "shared");
}

TEST(XStringEncoding, BoundedWideningWritesAtMostNUnits)
{
    struct Case { const char* text; uint32_t n; std::u16string expected; };
    // The limit n includes the terminator: 3 leaves room for two units, and 6 just fits the five
    // characters. The é counts as one unit although it takes two bytes.
    const Case cases[] = {
        {"h\xC3\xA9llo", 1, u""},
        {"h\xC3\xA9llo", 3, u"h\u00E9"},
        {"h\xC3\xA9llo", 6, u"h\u00E9llo"},
        {"h\xC3\xA9llo", 20, u"h\u00E9llo"},
        {"", 4, u""},
    };
    for (const Case& c : cases) {
        // One unit more than the largest n, so that out[c.n] can be checked in every case.
        char16_t out[21];
        std::fill(std::begin(out), std::end(out), u'#');
        const char* text = c.text;
        EXPECT_EQ(XString::UTF8ToWideN(c.n, &text, out), out);
        EXPECT_EQ(std::u16string(out), c.expected);
        EXPECT_EQ(out[c.n], u'#');  // nothing beyond n units
        // Compares addresses, not contents: the pointer is passed by address but must come back
        // unmoved.
        EXPECT_EQ(text, c.text);
    }
}

TEST(XStringEncoding, CountsAndCutsByCharacters)
{
    const XString s("abc\xC3\xA9\xE2\x82\xAC");  // three ASCII bytes, a two-byte and a three-byte character
    EXPECT_EQ(s.GetLength(), 8u);
    EXPECT_EQ(s.GetUTF8Length(), 5u);
    // Indexed by the number of characters: four take 3 + 2 = 5 bytes, and five take 8.
    const uint32_t byteCounts[] = {0, 1, 2, 3, 5, 8};
    for (uint32_t n = 0; n <= 5; ++n) EXPECT_EQ(s.GetUTF8ByteCount(n), byteCounts[n]) << n;

    struct Case { uint32_t n; const char* prefix; const char* suffix; };
    const Case cases[] = {
        {0, "", ""},
        {1, "a", "\xE2\x82\xAC"},
        {4, "abc\xC3\xA9", "bc\xC3\xA9\xE2\x82\xAC"},
        {5, "abc\xC3\xA9\xE2\x82\xAC", "abc\xC3\xA9\xE2\x82\xAC"},
        {9, "abc\xC3\xA9\xE2\x82\xAC", "abc\xC3\xA9\xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        // own and ownSuffix serve as both source and target below, so their text must be read
        // before it is replaced. They also start on the block of s, which has to stay intact.
        XString prefix, suffix, own(s), ownSuffix(s);
        EXPECT_STREQ(prefix.AssignUTF8Prefix(s, c.n).CStr(), c.prefix) << c.n;
        EXPECT_STREQ(suffix.AssignUTF8Suffix(s, c.n).CStr(), c.suffix) << c.n;
        EXPECT_STREQ(own.AssignUTF8Prefix(own, c.n).CStr(), c.prefix) << c.n;
        EXPECT_STREQ(ownSuffix.AssignUTF8Suffix(ownSuffix, c.n).CStr(), c.suffix) << c.n;
    }

    XString cut(s);
    cut.TruncateUTF8(4);
    EXPECT_STREQ(cut.CStr(), "abc\xC3\xA9");
    // That is 8 + 1, although "abc\xC3\xA9" needs only 6.
    EXPECT_EQ(Capacity(cut), 9u);  // a shared block is copied at its old size
    EXPECT_STREQ(s.CStr(), "abc\xC3\xA9\xE2\x82\xAC");
}

TEST(XStringEncoding, CuttingBeyondTheTextIsReported)
{
    QelAssertCapture capture;
    struct Case { uint32_t n; std::vector<std::string> reports; };
    // The text has two characters in four bytes. Cutting at 3 exceeds the characters but not the
    // bytes, so two checks fail; 9 exceeds both, which adds the third. The order of the reports
    // matters as well.
    const Case cases[] = {
        {2, {}},
        {3, {"uNumberofChars <= GetUTF8Length()", "nCharCount <= realLen"}},
        {9, {"uNumberofChars <= GetUTF8Length()", "(uint)nCharCount <= nLen", "nCharCount <= realLen"}},
    };
    for (const Case& c : cases) {
        capture.Clear();
        XString s("\xC3\xA9\xC3\xA9");
        s.TruncateUTF8(c.n);
        EXPECT_STREQ(s.CStr(), c.n < 2 ? "\xC3\xA9" : "\xC3\xA9\xC3\xA9");
        const auto entries = capture.Entries();
        ASSERT_EQ(entries.size(), c.reports.size()) << c.n;
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].condition, c.reports[i]);
            EXPECT_EQ(entries[i].file, "XString");
        }
    }
}

TEST(XStringEncoding, FormatKeepsAtMost1023Bytes)
{
    QelAssertCapture capture;
    struct Case { size_t length; size_t kept; bool reported; };
    // 1023 is the last length that fits whole. One byte more is cut and reported once, but the
    // kept part is still stored.
    const Case cases[] = {{5, 5, false}, {1023, 1023, false}, {1024, 1023, true}, {5000, 1023, true}};
    for (const Case& c : cases) {
        capture.Clear();
        const std::string text(c.length, 'q');
        XString s;
        s.Format("%s", text.c_str());
        EXPECT_EQ(s.GetLength(), c.kept) << c.length;
        EXPECT_EQ(std::string(s.CStr()), text.substr(0, c.kept));
        EXPECT_EQ(capture.Saw("nLength >= 0"), c.reported) << c.length;
        EXPECT_EQ(capture.Count(), c.reported ? 1u : 0u);
    }
}

TEST(XStringEncoding, FormattingBuildsFromItsOwnTextAndAppends)
{
    XString s("private");
    s.Format("%s", "");
    EXPECT_TRUE(IsSharedEmpty(s));

    s.Format("%d-%s", 12, "ab");
    EXPECT_STREQ(s.CStr(), "12-ab");
    // The argument points into the string's own block, so the formatted text must be complete
    // before that block is replaced.
    s.Format("[%s]", s.CStr());
    EXPECT_STREQ(s.CStr(), "[12-ab]");
    s.AppendFormat("%s|%c", s.CStr(), 'z');
    EXPECT_STREQ(s.CStr(), "[12-ab][12-ab]|z");

    QelAssertCapture capture;
    const std::string longText(2000, 'w');
    XString appended("x");
    appended.AppendFormat("%s", longText.c_str());
    // The limit applies to the formatted part alone, not to the whole string.
    EXPECT_EQ(appended.GetLength(), 1u + 1023);
    EXPECT_TRUE(capture.Saw("nLength >= 0"));
}

TEST(XStringEncoding, FromFloatStaysWithinThirtyOneCharacters)
{
    struct Case { double value; const char* text; };
    // 1e24 prints 24 digits, a point and 6 decimals, 31 in all. The minus sign makes it 32, so
    // -1e24 switches to the exponent form, as the far longer 1e300 does.
    const Case cases[] = {
        {1.5, "1.500000"},
        {-0.25, "-0.250000"},
        {1e24, "999999999999999983222784.000000"},  // 31 characters: still "%f"
        {-1e24, "-1.000000e+24"},
        {1e300, "1.000000e+300"},
    };
    for (const Case& c : cases) EXPECT_STREQ(XString::FromFloat(c.value).CStr(), c.text);
}
