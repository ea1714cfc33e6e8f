/*
 * Checks XString as a counted, shared block of bytes: construction, copying on write, growth,
 * search, comparison and the handling of bad arguments. Copies share one block until one of them
 * writes, so many tests look at the reference count, capacity or address as well as the text.
 * Capacity includes the terminator. Failed checks are recorded by a QelAssertCapture and compared
 * by condition. The last two tests cover the count itself, at its upper limit and under several
 * threads.
 */
#include "StringTestSupport.h"

#include "XBase/XString.h"
#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

namespace {

using QelTest::Capacity;
using QelTest::IsSharedEmpty;
using QelTest::Refs;
using QelTest::Shares;

}  // namespace

TEST(XString, EmptyStringsShareTheStaticBlockAndCountIt)
{
    // Other strings may already hold the static block, so the test compares against this starting
    // value instead of a fixed number.
    const uint32_t before = Refs(XString::c_Empty);
    {
        XString fromDefault;
        XString fromNull(static_cast<const char*>(nullptr));
        XString fromEmpty("");
        XString assignedNull("x");
        assignedNull = static_cast<const char*>(nullptr);
        XString assignedEmpty("x");
        assignedEmpty = "";
        XString rightZero = XString("abc").Right(0);
        for (XString* s : {&fromDefault, &fromNull, &fromEmpty, &assignedNull, &assignedEmpty, &rightZero}) {
            EXPECT_TRUE(IsSharedEmpty(*s));
            EXPECT_EQ(s->GetLength(), 0u);
            EXPECT_STREQ(s->CStr(), "");
        }
        // One count for each of the six strings; leaving the scope must give all six back.
        EXPECT_EQ(Refs(XString::c_Empty), before + 6);
    }
    EXPECT_EQ(Refs(XString::c_Empty), before);
}

TEST(XString, SomeEmptyResultsGetAPrivateBlockOfCapacityOne)
{
    // These are empty too but own a block that holds just the terminator. Being empty therefore
    // does not imply the shared block, and code must test the length, not the address.
    XString zeroOfText("abc", 0);
    XString leftZero = XString("abc").Left(0);
    XString truncated;
    truncated.Truncate(0);
    for (XString* s : {&zeroOfText, &leftZero, &truncated}) {
        EXPECT_FALSE(IsSharedEmpty(*s));
        EXPECT_EQ(Capacity(*s), 1u);
        EXPECT_EQ(Refs(*s), 1u);
        EXPECT_STREQ(s->CStr(), "");
    }
}

TEST(XString, ConstructionCopiesExactlyWhatWasAsked)
{
    struct Case { XString s; const char* text; uint32_t capacity; };
    // Capacity is the length plus one in each case: INT_MIN prints 11 characters and gets 12. With
    // three arguments the second is the start and the third the count, so (1, 3) of "hello" is
    // "ell".
    const Case cases[] = {
        {XString("hello"), "hello", 6},
        {XString("hello", 3), "hel", 4},
        {XString("hi", 5), "hi", 6},  // stops at the text's end instead of reading past it
        {XString("hello", 1, 3), "ell", 4},
        {XString::FromInt(INT_MIN), "-2147483648", 12},
        {XString::FromInt(0), "0", 2},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.s.CStr(), c.text);
        EXPECT_EQ(c.s.GetLength(), std::char_traits<char>::length(c.text));
        EXPECT_EQ(Capacity(c.s), c.capacity) << c.text;
    }
    // A start at the very end leaves nothing to copy and gives the shared block.
    EXPECT_TRUE(IsSharedEmpty(XString("hello", 5, 2)));
}

TEST(XString, CopiesShareUntilOneWrites)
{
    const XString source("abc");
    XString copy(source);
    EXPECT_TRUE(Shares(source, copy));
    EXPECT_EQ(Refs(source), 2u);

    // The write moves copy to a block of its own, 3 + 2 + 1 = 6 bytes, and returns its share of
    // source's block.
    copy.Append("de");
    EXPECT_STREQ(source.CStr(), "abc");
    EXPECT_STREQ(copy.CStr(), "abcde");
    EXPECT_EQ(Capacity(copy), 6u);
    EXPECT_EQ(Refs(source), 1u);

    XString shared(source);
    // Even an empty append counts as a write and separates the two strings.
    shared.Append("");
    EXPECT_FALSE(Shares(source, shared));
    EXPECT_STREQ(shared.CStr(), "abc");
    EXPECT_EQ(Capacity(shared), 4u);

    XString self(source);
    // Assigning a string to itself, or to one with the same block, must leave the count balanced:
    // 2 at the end, for source and self.
    self = self;
    EXPECT_STREQ(self.CStr(), "abc");
    self = source;
    EXPECT_EQ(Refs(source), 2u);
}

TEST(XString, GrowthHasNoMarginAndAssignReusesRoom)
{
    XString s("a");
    for (const char* expected : {"ab", "abb", "abbb"}) {
        s.Append('b');
        EXPECT_STREQ(s.CStr(), expected);
        // The block is always just large enough, so each of these appends needs a bigger one.
        EXPECT_EQ(Capacity(s), s.GetLength() + 1);
    }
    // Appending a zero byte must leave the text as it is.
    s.Append('\0');
    EXPECT_STREQ(s.CStr(), "abbb");

    XString roomy("abcdef");
    const char* block = roomy.CStr();
    // The private block has 7 bytes and "xy" needs 3, so the block and its capacity stay.
    roomy.Assign("xy", 2);
    EXPECT_EQ(roomy.CStr(), block);
    EXPECT_STREQ(roomy.CStr(), "xy");
    EXPECT_EQ(Capacity(roomy), 7u);

    EXPECT_STREQ((XString("ab") + XString("cd")).CStr(), "abcd");
    const XString joined = XString("ab") + "cde";
    EXPECT_STREQ(joined.CStr(), "abcde");
    EXPECT_EQ(Capacity(joined), 6u);
}

// A string's own text as the source of its change: a full private block must not be dropped
// before the text is read, and a kept block must survive the overlap.
TEST(XString, OwnTextAsSourceIsSafe)
{
    XString full("abc");
    // "abc" fills its 4 bytes and the result needs 7, so the text has to be copied out of the old
    // block before that is released.
    full.Append(full.CStr());
    EXPECT_STREQ(full.CStr(), "abcabc");

    XString tail("abcdef");
    tail.Append(tail.CStr() + 4, 2);
    EXPECT_STREQ(tail.CStr(), "abcdefef");

    XString roomy("abcdef");
    roomy.Truncate(2);
    // Here the result fits in the 7 bytes. The first byte copied lands on the terminator of the
    // source, so its length must be taken before copying starts.
    roomy.Append(roomy.CStr());
    EXPECT_STREQ(roomy.CStr(), "abab");

    XString moved("abcdef");
    // Source bytes 2 to 4 and target bytes 0 to 2 overlap, which calls for a move that allows
    // overlap.
    moved.Assign(moved.CStr() + 2, 3);
    EXPECT_STREQ(moved.CStr(), "cde");

    XString prefix("abcdef");
    prefix.AssignPrefix(prefix, 4);
    EXPECT_STREQ(prefix.CStr(), "abcd");

    XString suffix("abcdef");
    suffix.AssignSuffix(suffix, 2);
    EXPECT_STREQ(suffix.CStr(), "ef");
    // A count above the length takes the whole source.
    suffix.AssignSuffix(XString("xyz"), 10);
    EXPECT_STREQ(suffix.CStr(), "xyz");

    XString replaced("abcabc");
    // The search text lies inside the string being rewritten, so it must stay readable until the
    // replacing is done.
    replaced.Replace(replaced.CStr() + 1, "_");  // "bcabc" occurs once
    EXPECT_STREQ(replaced.CStr(), "a_");
}

TEST(XString, WritersLeaveSharersAlone)
{
    // The byte C9 lies outside ASCII: the case changes below must leave it alone and still convert
    // the z after it.
    const XString source("aBc\xC9z");
    XString truncated(source);
    EXPECT_EQ(truncated.Truncate(2), 2u);
    EXPECT_STREQ(truncated.CStr(), "aB");
    EXPECT_EQ(Capacity(truncated), 6u);  // the old length + 1

    XString set(source);
    set.SetAt(0, 'X');
    EXPECT_STREQ(set.CStr(), "XBc\xC9z");
    EXPECT_EQ(Capacity(set), Capacity(source));

    XString upper(source);
    EXPECT_STREQ(upper.MakeUpper().CStr(), "ABC\xC9Z");
    XString lower(source);
    EXPECT_STREQ(lower.MakeLower().CStr(), "abc\xC9z");

    XString buffer(source);
    char* out = nullptr;
    // Leaves a private block of 4 bytes with the terminator set at index 3; the caller may fill
    // indices 0 to 2 through out.
    buffer.GetBufferSetLength(3, &out);
    ASSERT_EQ(out, buffer.CStr());
    EXPECT_EQ(out[3], '\0');
    out[0] = 'q', out[1] = 'r', out[2] = 's';
    EXPECT_STREQ(buffer.CStr(), "qrs");
    EXPECT_EQ(Capacity(buffer), 4u);

    EXPECT_STREQ(source.CStr(), "aBc\xC9z");
}

TEST(XString, ReplaceTakesOccurrencesLeftToRight)
{
    struct Case { const char* text; const char* search; const char* replacement; const char* expected; };
    // After a match the search goes on behind it: "aaa" matches "aa" at 0, and the single 'a' left
    // over gives "ba". An empty search text matches nothing.
    const Case cases[] = {
        {"aaaa", "aa", "a", "aa"},
        {"abcabc", "b", "bb", "abbcabbc"},  // replacement text is not searched again
        {"hello", "l", "", "heo"},
        {"aaa", "aa", "b", "ba"},
        {"abc", "x", "y", "abc"},
        {"abc", "", "z", "abc"},
        {"", "a", "b", ""},
    };
    for (const Case& c : cases) {
        XString s(c.text);
        s.Replace(c.search, c.replacement);
        EXPECT_STREQ(s.CStr(), c.expected) << c.text << " / " << c.search;
        EXPECT_EQ(s.GetLength(), std::char_traits<char>::length(c.expected));
    }
    XString grown("x.x");
    grown.Replace(".", "--");
    // One byte becomes two, so the length goes from 3 to 4, plus the terminator.
    EXPECT_EQ(Capacity(grown), 5u);
}

TEST(XString, CompareOrdersUnsignedBytesExactly)
{
    struct Case { const char* a; const char* b; int expected; };
    // The result is exactly -1, 0 or 1, not a byte difference. Bytes count as unsigned: E9 is 233
    // and sorts after 'z', 122, while as a signed char it would come before.
    const Case cases[] = {
        {"B", "a", -1}, {"Z", "a", -1}, {"a", "B", 1},     {"ab", "abc", -1},
        {"abc", "ab", 1}, {"abc", "abc", 0}, {"", "", 0}, {"\xE9", "z", 1}, {"a", "z", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(XString(c.a).Compare(c.b), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(XString("abcX").CompareN("abcY", 3), 0);
    // Only the sign is fixed for CompareN. The fourth byte differs, which the limit of 3 above
    // leaves out.
    EXPECT_LT(XString("abcX").CompareN("abcY", 4), 0);
}

TEST(XString, FindAnswersIndicesFromTheStart)
{
    const XString s("abcabc");
    EXPECT_EQ(s.Find('b'), 1);
    EXPECT_EQ(s.ReverseFind('b'), 4);
    // The terminator can be found as well, at the index equal to the length.
    EXPECT_EQ(s.Find('\0'), 6);
    EXPECT_EQ(s.Find('z'), -1);
    EXPECT_EQ(s.ReverseFind('z'), -1);
    EXPECT_EQ(s.Find("bc"), 1);
    // The second argument moves the start of the search, but the answer still counts from the
    // beginning of the text: 4, not 2.
    EXPECT_EQ(s.Find("bc", 2), 4);
    EXPECT_EQ(s.Find("bc", 5), -1);
    // A start equal to the length is valid and finds the empty text there; one further gives -1.
    EXPECT_EQ(s.Find("", 6), 6);
    EXPECT_EQ(s.Find("a", 7), -1);
}

TEST(XString, SubstringsClampAndReportArgumentsBeyondTheText)
{
    QelAssertCapture capture;
    const XString s("abcdef");
    struct Case { XString result; const char* expected; const char* report; };
    // Braced initializers run in order, so the reports arrive in the order of the rows. The check
    // is strict: Left(6) returns the whole text but is still reported. A count too long for Mid is
    // cut silently; only its start is checked.
    const Case cases[] = {
        {s.Left(2), "ab", nullptr},
        {s.Left(6), "abcdef", "(uint)nChars < GetLength()"},
        {s.Right(2), "ef", nullptr},
        {s.Right(9), "abcdef", "(uint)nChars < GetLength()"},
        {s.Mid(1, 3), "bcd", nullptr},
        {s.Mid(4, 9), "ef", nullptr},
        {s.Mid(2), "cdef", nullptr},
        {s.Mid(6, 1), "", "(uint)nStart < GetLength()"},
        {s.Mid(8), "", "(uint)nStart < GetLength()"},
    };
    const auto entries = capture.Entries();
    size_t next = 0;
    for (const Case& c : cases) {
        EXPECT_STREQ(c.result.CStr(), c.expected);
        if (!c.report) continue;
        ASSERT_LT(next, entries.size());
        EXPECT_EQ(entries[next].condition, c.report);
        EXPECT_EQ(entries[next].file, "XString");
        ++next;
    }
    // All reports must be used up, so a report from a row that expects none fails here.
    EXPECT_EQ(next, entries.size());
}

TEST(XString, BadArgumentsAreReportedAndChangeNothing)
{
    QelAssertCapture capture;
    XString s("abc");
    struct Case { void (*call)(XString& s); const char* condition; };
    // One string goes through all the calls, so each must leave "abc" for the next. A refused
    // Truncate answers the current length, 3.
    const Case cases[] = {
        {[](XString& s) { EXPECT_EQ(s.Truncate(5), 3u); }, "nCharCount <= nLen"},
        {[](XString& s) { s.SetAt(3, 'x'); }, "uIndex < GetLength()"},
        {[](XString& s) { EXPECT_EQ(s.Compare(nullptr), 1); }, "m_pszData && s"},
        {[](XString& s) { s.CompareN(nullptr, 2); }, "m_pszData && s"},
        {[](XString& s) { s.Append(static_cast<const char*>(nullptr)); },
         "pszText && \"QelStrlen does not handle NULL strings\""},
        {[](XString& s) { EXPECT_EQ(s.Find(static_cast<const char*>(nullptr)), -1); },
         "pszSearchIn && pszSearchFor && \"QelStrstr does not handle NULL strings\""},
        {[](XString& s) { s.Replace("b", nullptr); }, "pszText && \"QelStrlen does not handle NULL strings\""},
    };
    for (const Case& c : cases) {
        capture.Clear();
        c.call(s);
        ASSERT_EQ(capture.Count(), 1u) << c.condition;
        EXPECT_EQ(capture.Entries()[0].condition, c.condition);
        EXPECT_STREQ(s.CStr(), "abc");
    }
}

TEST(XString, CountAtItsLimitIsReportedAndStays)
{
    QelAssertCapture capture;
    // Starts one below the limit: the first AddRef reaches it without a report, the second is
    // reported and must not wrap to 0.
    XStringHeader header{0xfffffffeu, 0u, 1u};
    EXPECT_EQ(header.AddRef(), 0xffffffffu);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(header.AddRef(), 0xffffffffu);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].condition, "nRefs != 0xffffffff");
    EXPECT_EQ(capture.Entries()[0].file, "XString");

    // The holders are no longer counted: no release may bring the block to its end.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(header.Release());
    // At the limit Release no longer lowers the count, so the block is kept for good rather than
    // freed under a holder.
    EXPECT_EQ(header.nRefs.load(), 0xffffffffu);
}

TEST(XString, CountsHoldUnderThreads)
{
    const XString shared("shared text");
    const uint32_t emptyBefore = Refs(XString::c_Empty);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&shared] {
            // Each round takes and returns a share of the static block and of shared, whose count
            // falls when Append gives copy its own block. Over 8 threads that makes 160000 rounds,
            // and one lost update would show in the final counts.
            for (int i = 0; i < 20000; ++i) {
                XString empty;
                XString copy(shared);
                copy.Append('!');
            }
        });
    }
    // The counts are only settled once every thread has ended, and the threads use shared by
    // reference, so it must outlive them.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(Refs(XString::c_Empty), emptyBefore);
    EXPECT_EQ(Refs(shared), 1u);
}
