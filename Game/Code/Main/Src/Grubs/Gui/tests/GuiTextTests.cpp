/*
 * Checks the hash of names and the text class built around it. A text either holds characters of
 * its own, shared between copies by a count, or points straight into a loaded text table without
 * counting. Many tests therefore compare pointers as well as characters, to show when a block is
 * shared, reused or replaced. The fixture starts and ends the text library around each test, since
 * ids are resolved through it. Results that exceed a limit are checked through the captured
 * reports and through what is left in the text.
 */
#include "Grubs/tests/GuiTextTestSupport.h"

#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiText.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace GrubsTest;

// Ids that compile-time type ids rely on.
static_assert(Gui::Hash::Of("ObjectImpl") == 0xA4F7E528u);
static_assert(Gui::ObjectImpl::g_TypeId == 0xA4F7E528u);

TEST(GuiHash, NamesHashToTheirKnownIds)
{
    struct Case
    {
        const char* pszName;
        uint32_t uHash;
    };
    // For the byte 0xE9, 5381 * 33 is 0x2B5A5, and XOR with the sign-extended 0xFFFFFFE9 gives
    // 0xFFFD4A4C. Taken as unsigned, the byte would give 0x2B54C, and ids of names with such
    // characters would no longer match.
    const Case cases[] = {
        {"", 5381u},
        {"ObjectImpl", 0xA4F7E528u},
        {"BaseItemImpl", 0x24BD91BDu},
        {"ListItemImpl", 0x3A61872Au},
        {"GridItemImpl", 0x884B33D0u},
        {"UserEventImpl", 0x594161A0u},
        {"\xE9", 0xFFFD4A4Cu},  // a byte above 0x7F counts with its sign
        {"Gui.Alliance1", 0x7DF859E0u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Gui::Hash::Of(c.pszName), c.uHash) << c.pszName;
        EXPECT_EQ(Gui::Hash(c.pszName).GetValue(), c.uHash) << c.pszName;
    }
    EXPECT_EQ(Gui::UserEventImpl::g_TypeId, 0x594161A0u);

    // Two values count as empty: the hash of a string without characters, and plain 0.
    EXPECT_TRUE(Gui::Hash::IsEmpty(5381u));
    EXPECT_TRUE(Gui::Hash::IsEmpty(0u));
    EXPECT_FALSE(Gui::Hash::IsEmpty(0x7DF859E0u));
}

class GuiTextTest : public ::testing::Test
{
protected:
    void SetUp() override { Gui::TextLibImpl::Init(); }
    void TearDown() override { Gui::TextLibImpl::Done(); }

    // The characters come from a std::string and not from a table, so the text gets a block of its
    // own.
    static Gui::Text Dynamic(const std::string& chars)
    {
        Gui::Text text;
        text.FromString(chars.c_str());
        return text;
    }

    QelAssertCapture m_asserts;
};

// Where the characters live makes no difference to the hash: a table text, a dynamic text and the
// plain string agree.
TEST_F(GuiTextTest, ATextHashesLikeItsCharacters)
{
    ScopedTextTable table({{"Gui.Hello", "Hello"}});
    Gui::Text fromTable;
    ASSERT_TRUE(fromTable.SetFromId(Gui::Hash::Of("Gui.Hello")));
    EXPECT_EQ(Gui::Hash(fromTable), Gui::Hash("Hello"));
    EXPECT_EQ(Gui::Hash(Dynamic("Hello")), Gui::Hash("Hello"));
    EXPECT_EQ(Gui::Hash(Gui::Text()).GetValue(), 5381u);
}

TEST_F(GuiTextTest, TextsOverTheLengthLimitAreRefusedAndLeaveTheEmptyText)
{
    // The limit is 65535 characters, so this string just passes and the next one is a single
    // character too long.
    const std::string longest(Gui::Text::kMaxLength, 'x');
    const std::string tooLong(Gui::Text::kMaxLength + 1, 'y');

    Gui::Text text;
    text.FromString(longest.c_str());
    EXPECT_EQ(text.GetLength(), 65535u);
    EXPECT_EQ(m_asserts.Count(), 0u);

    // One half is within the limit; only the joined 80000 characters exceed it.
    const Gui::Text half = Dynamic(std::string(40000, 'h'));
    // The lambdas capture nothing, which lets them convert to plain function pointers; what they
    // need comes in as arguments.
    const std::vector<std::pair<const char*, void (*)(Gui::Text&, const std::string&, const Gui::Text&)>> refusals = {
        {"FromString", [](Gui::Text& t, const std::string& s, const Gui::Text&) { t.FromString(s.c_str()); }},
        {"SetChars", [](Gui::Text& t, const std::string& s, const Gui::Text&) { t.SetChars(s.data(), s.size()); }},
        {"Reserve", [](Gui::Text& t, const std::string& s, const Gui::Text&) {
             EXPECT_EQ(t.Reserve(static_cast<uint32_t>(s.size())), nullptr);
         }},
        {"Concat", [](Gui::Text& t, const std::string&, const Gui::Text& h) { t.Concat(h, h); }},
    };
    for (const auto& [pszName, refuse] : refusals) {
        // The text is filled again for every case, so an empty text afterwards shows that the
        // refused call dropped the old content.
        text.FromString("before");
        m_asserts.Clear();
        refuse(text, tooLong, half);
        EXPECT_TRUE(text.IsEmpty()) << pszName;
        EXPECT_EQ(text.GetLength(), 0u) << pszName;
        ASSERT_EQ(m_asserts.Count(), 1u) << pszName;
        EXPECT_EQ(m_asserts.Entries()[0].condition, "Size < 65536") << pszName;
        EXPECT_EQ(m_asserts.Entries()[0].file, "GuiText") << pszName;
    }
}

TEST_F(GuiTextTest, StaticTextsAreHeldAsTheTablesPointersWithoutCounts)
{
    ScopedTextTable table({{"Gui.First", "First"}, {"Gui.Second", "Second"}});
    const char* pszSecond = Gui::TextLibImpl::Lookup("Gui.Second");
    ASSERT_STREQ(pszSecond, "Second");
    ASSERT_TRUE(Gui::Text::IsStatic(pszSecond));
    // The four bytes in front of a static text are table data. A count kept there, as for a
    // counted block, would show up as a change.
    std::array<char, 4> before;
    std::memcpy(before.data(), pszSecond - 4, 4);

    {
        // The inner scope ends the text, its five copies and the assigned one before the bytes are
        // read again, so both taking and dropping holders are covered.
        Gui::Text text;
        text.FromString(pszSecond);
        EXPECT_EQ(text.GetChars(), pszSecond);
        EXPECT_EQ(text.GetLength(), 6u);
        std::vector<Gui::Text> copies(5, text);
        Gui::Text assigned;
        assigned = text;
        assigned.Release();
    }
    std::array<char, 4> after;
    std::memcpy(after.data(), pszSecond - 4, 4);
    EXPECT_EQ(before, after);
    EXPECT_STREQ(Gui::TextLibImpl::Lookup("Gui.First"), "First");
    // The address decides, not the characters: an equal literal outside the table is not static.
    EXPECT_FALSE(Gui::Text::IsStatic("Second"));
}

TEST_F(GuiTextTest, DynamicTextsCompareByTheirBytes)
{
    const Gui::Text a = Dynamic("abc");
    const Gui::Text b = Dynamic("abc");
    // The blocks differ, so the equality below cannot come from equal pointers.
    EXPECT_NE(a.GetChars(), b.GetChars());
    EXPECT_TRUE(a == b);
    // One text is the beginning of the other. Both directions are tried, so a comparison that
    // stops at the end of the shorter text is caught.
    EXPECT_FALSE(a == Dynamic("abcd"));
    EXPECT_FALSE(Dynamic("abcd") == a);
    EXPECT_TRUE(a == "abc");
    EXPECT_FALSE(a == "abd");
    EXPECT_TRUE(Gui::Text() == "");
    EXPECT_LT(Dynamic("ABC").Compare(Dynamic("abd"), false), 0);
    // With true as the second argument letter case is ignored, so these two are equal.
    EXPECT_EQ(Dynamic("ABC").Compare(Dynamic("abc"), true), 0);
    EXPECT_GT(Dynamic("abd").Compare(Dynamic("ABC"), true), 0);
}

TEST_F(GuiTextTest, ReserveWritesOnlyATextNobodyElseHolds)
{
    Gui::Text a = Dynamic("hello");
    char* pOwn = a.Reserve(5);
    EXPECT_EQ(pOwn, a.GetChars());  // unshared, same length: reused

    // The copy shares its block with the first text. Reserve has to give it a new one, or the
    // write below would change both.
    Gui::Text b = a;
    char* pChars = b.Reserve(5);
    ASSERT_NE(pChars, nullptr);
    EXPECT_NE(pChars, a.GetChars());
    // Only the five letters are copied. The comparison below holds because Reserve has already
    // ended the text behind them.
    std::memcpy(pChars, "WORLD", 5);
    EXPECT_TRUE(a == "hello");
    EXPECT_TRUE(b == "WORLD");

    // Here null is the normal answer for an empty text, so a null pointer alone does not tell a
    // caller that Reserve failed.
    EXPECT_EQ(b.Reserve(0), nullptr);
    EXPECT_TRUE(b.IsEmpty());
}

// A source may be the target itself, so the joined characters must be complete before the old
// block is let go.
TEST_F(GuiTextTest, ConcatJoinsTextsEvenItsOwn)
{
    Gui::Text text = Dynamic("ab");
    text.Concat(text, Dynamic("cd"));
    EXPECT_TRUE(text == "abcd");
    text.Concat(text, text);
    EXPECT_TRUE(text == "abcdabcd");
    // Concat replaces the target: two empty sources leave it empty, and nothing of the old text
    // stays.
    text.Concat(Gui::Text(), Gui::Text());
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(GuiTextTest, ReplaceTokenFillsPlaceholdersBetweenMatchingDelimiters)
{
    struct Case
    {
        const char* pszText;
        const char* pszResult;
    };
    const Case cases[] = {
        {"Hi #NAME#!", "Hi Bo!"},
        {"%NAME%", "Bo"},
        {"#NAME##NAME# and %NAME%", "BoBo and Bo"},
        {"#NAME", "#NAME"},        // no closing delimiter
        {"#NAME%", "#NAME%"},      // the delimiters differ
        {"#name#", "#name#"},      // letter case counts
        {"#NAM", "#NAM"},          // shorter than the key and two delimiters
        {"ab#", "ab#"},
        {"abcdefg#", "abcdefg#"},  // the delimiter ends the text: nothing is read past it
        {"#NAMEx#", "#NAMEx#"},
    };
    for (const Case& c : cases) {
        Gui::Text text = Dynamic(c.pszText);
        // A text without a placeholder must keep its very block; building an equal copy would pass
        // the comparison of characters but fail this one.
        const char* pBefore = text.GetChars();
        text.ReplaceToken("NAME", "Bo");
        EXPECT_TRUE(text == c.pszResult) << c.pszText << " gave " << text.GetChars();
        if (std::strcmp(c.pszText, c.pszResult) == 0) {
            EXPECT_EQ(text.GetChars(), pBefore) << c.pszText;
        }
    }
    EXPECT_EQ(m_asserts.Count(), 0u);

    // A five-letter key in a three-letter text, and at the text's end.
    Gui::Text tail = Dynamic("ab#");
    tail.ReplaceToken("NAMES", "Bo");
    EXPECT_TRUE(tail == "ab#");
}

// Replacing turns a table text into a dynamic one only if there is something to replace, and the
// table's own string keeps its placeholder for the next use.
TEST_F(GuiTextTest, ReplaceTokenLeavesAStaticTextWithNoPlaceholderStatic)
{
    ScopedTextTable table({{"Gui.Plain", "No placeholder here"}, {"Gui.Greet", "Hello #NAME#"}});
    Gui::Text plain;
    ASSERT_TRUE(plain.SetFromId(Gui::Hash::Of("Gui.Plain")));
    const char* pStatic = plain.GetChars();
    plain.ReplaceToken("NAME", "Bo");
    EXPECT_EQ(plain.GetChars(), pStatic);

    Gui::Text greet;
    EXPECT_TRUE(greet.SetFromIdReplace(Gui::Hash::Of("Gui.Greet"), "NAME", "Bo"));
    EXPECT_TRUE(greet == "Hello Bo");
    EXPECT_FALSE(Gui::Text::IsStatic(greet.GetChars()));
    EXPECT_TRUE(Gui::TextLibImpl::Lookup("Gui.Greet") == std::string("Hello #NAME#"));
}

TEST_F(GuiTextTest, ReplaceTokenOutputThatOverflowsIsReportedAndLeavesTheText)
{
    const std::string value(100, 'v');
    struct Case
    {
        size_t nFill;
        bool bFits;
    };
    // The output is the fill plus the value: up to 4095 characters fit beside the NUL.
    const Case cases[] = {{3995, true}, {3996, false}, {4080, false}};
    for (const Case& c : cases) {
        Gui::Text text = Dynamic(std::string(c.nFill, 'f') + "#NAME#");
        // A second holder keeps the old block alive, so equal pointers afterwards really mean the
        // same block and not a new one at the same address.
        const Gui::Text before = text;
        m_asserts.Clear();
        text.ReplaceToken("NAME", value.c_str());
        if (c.bFits) {
            EXPECT_EQ(text.GetLength(), c.nFill + value.size());
            EXPECT_EQ(m_asserts.Count(), 0u);
        } else {
            EXPECT_EQ(text.GetChars(), before.GetChars()) << c.nFill;
            EXPECT_TRUE(m_asserts.Saw("Head < &Buff[kBuff_Size]")) << c.nFill;
        }
    }
    // Plain characters past the room are reported the same way.
    Gui::Text wide = Dynamic("#NAME#" + std::string(4096, 'w'));
    const char* pBefore = wide.GetChars();
    m_asserts.Clear();
    wide.ReplaceToken("NAME", "");
    EXPECT_EQ(wide.GetChars(), pBefore);
    EXPECT_TRUE(m_asserts.Saw("Head < &Buff[kBuff_Size]"));
}

TEST_F(GuiTextTest, FormatKeepsAtMost4094CharactersUnreported)
{
    struct Case
    {
        size_t nLength;
        size_t nKept;
        bool bReported;
    };
    // At 4095 characters the text is kept whole and yet reported, so a report does not by itself
    // mean that something was cut. At 6000 the first 4095 remain.
    const Case cases[] = {{0, 0, false}, {4094, 4094, false}, {4095, 4095, true}, {6000, 4095, true}};
    for (const Case& c : cases) {
        const std::string chars(c.nLength, 'z');
        Gui::Text text;
        m_asserts.Clear();
        text.Format("%s", chars.c_str());
        EXPECT_EQ(text.GetLength(), c.nKept) << c.nLength;
        EXPECT_EQ(text.GetChars(), chars.substr(0, c.nKept)) << c.nLength;
        EXPECT_EQ(m_asserts.Saw("(Size >= 0) && (Size < sizeof(Buff))"), c.bReported) << c.nLength;
    }
    Gui::Text text;
    text.Format("%d-%s", 42, "x");
    EXPECT_TRUE(text == "42-x");
}

TEST_F(GuiTextTest, SetFromIdAnswersWhetherTheIdIsKnown)
{
    Gui::Text text = Dynamic("old");
    // Has to come before the table below is made: without a main table the id is unknown, and the
    // old text is dropped all the same.
    EXPECT_FALSE(text.SetFromId(Gui::Hash::Of("Gui.Anything")));  // no main table
    EXPECT_TRUE(text.IsEmpty());

    ScopedTextTable table({{"Gui.Known", "Known"}});
    struct Case
    {
        uint32_t uId;
        bool bFound;
        const char* pszText;
    };
    // Both empty ids count as found and give an empty text, so only the return value tells them
    // from an unknown id.
    const Case cases[] = {
        {5381u, true, ""},
        {0u, true, ""},
        {Gui::Hash::Of("Gui.Known"), true, "Known"},
        {Gui::Hash::Of("Gui.Unknown"), false, ""},
    };
    for (const Case& c : cases) {
        text.FromString("old");
        EXPECT_EQ(text.SetFromId(c.uId), c.bFound) << c.uId;
        EXPECT_TRUE(text == c.pszText) << c.uId;
    }
}

// A block whose count stuck is never freed: a holder kept for the whole run keeps it reachable,
// so the leak checker stays quiet about it.
std::vector<Gui::Text>* const s_pStuckTextHolders = new std::vector<Gui::Text>;

TEST_F(GuiTextTest, ACountThatReachesItsLimitStaysThereAndTheBlockLives)
{
    Gui::Text original = Dynamic("shared");
    s_pStuckTextHolders->push_back(original);
    {
        // 70000 holders: a 16-bit count that wrapped would free the block under the others.
        std::vector<Gui::Text> holders(70000, original);
        // Drops 69990 holders. With 70002 in all, a wrapped 16-bit count would stand at 4466 and
        // reach zero long before the last of them was gone.
        holders.resize(10);
    }
    EXPECT_TRUE(original == "shared");
    // Taking and releasing another holder after the limit was reached must not set the count
    // moving again.
    Gui::Text copy = original;
    copy.Release();
    EXPECT_TRUE(original == "shared");
}

}  // namespace
