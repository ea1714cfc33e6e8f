// The text source compiler: the table it writes is read back through the GUI's own text library.

#include "Content/TextContent.h"

#include "Grubs/Gui/GuiTextLibImpl.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

namespace {

// Compiles text sources in memory and checks the resulting table from three sides: its exact
// bytes, what the GUI's text library finds in it, and the errors for sources it must refuse. The
// fixture starts the library before each test and ends it afterwards, so no table is carried from
// one test to the next. The hex helper turns a table into readable text for the byte comparison.
std::string TextContentHex(const std::string& bytes)
{
    std::string hex;
    // Two digits, the space and the closing zero.
    char pair[4];
    for (const char c : bytes) {
        // Without the cast a byte such as A2 could be a negative char, widen to FFFFFFA2 and be
        // cut to "FFF". A space follows the last byte too, so expected strings end in one.
        std::snprintf(pair, sizeof pair, "%02X ", static_cast<uint8_t>(c));
        hex += pair;
    }
    return hex;
}

class TextContentTest : public ::testing::Test
{
protected:
    void SetUp() override { Gui::TextLibImpl::Init(); }
    void TearDown() override { Gui::TextLibImpl::Done(); }
};

// Pins the layout itself: a change made to both the compiler and the library would still pass the
// lookup test but fails here.
TEST_F(TextContentTest, OneTextGivesTheGoldenBytes)
{
    TextCompiledSource compiled;
    std::string error;
    ASSERT_TRUE(CompileTextSourceText("AllTextEng { Gui.Common.Yes = \"Yes\"; }", "AllTextEng.txt", std::endian::little,
                                      compiled, error))
        << error;
    EXPECT_EQ(TextContentHex(compiled.bytes), "01 00 00 00 14 00 00 00 01 00 00 00 08 00 00 00 7C 4E 4C A2 10 00 00 00 "
                                              "59 65 73 00 ");
}

TEST_F(TextContentTest, EveryKeyLooksUpToItsTextInBothByteOrders)
{
    // Exactly at the limit, which is still accepted; the refusal test takes one byte more.
    const std::string longest(kMaxTableTextBytes, 'x');
    // Escapes pass through two readers. "\\n" reaches the source as a backslash and an n, which
    // the compiler turns into a line feed, while "\t" is already a raw tab there. The doubled
    // backslash before a t must come out as one backslash and a t, not as a tab.
    const std::string source = "AllTextEng\n{\n"
                               "    Gui.Common.Yes = \"Yes\";\n"
                               "    Gui.TwoLines = \"One\\nTwo\";\n"
                               "    Gui.Tab = \"a\tb\";\n"
                               "    Gui.Empty = \"\";\n"
                               "    Gui.AsItStands = \"100% of %s\";\n"
                               "    Gui.Quoted = \"say \\\"hi\\\" \\\\ or \\\\t\";\n"
                               "    Gui.Unicode = \"Gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93 \xF0\x9F\x8E\x89\";\n"
                               "    Gui.Longest = \"" + longest + "\";\n"
                               "}\n";
    const struct
    {
        const char* pszKey;
        std::string text;
    } expected[] = {
        {"Gui.Common.Yes", "Yes"},
        {"Gui.TwoLines", "One\nTwo"},
        {"Gui.Tab", "a\tb"},
        {"Gui.Empty", ""},
        {"Gui.AsItStands", "100% of %s"},
        {"Gui.Quoted", "say \"hi\" \\ or \\t"},
        {"Gui.Unicode", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93 \xF0\x9F\x8E\x89"},
        {"Gui.Longest", longest},
    };
    for (const std::endian order : {std::endian::little, std::endian::big}) {
        SCOPED_TRACE(order == std::endian::little ? "little-endian" : "big-endian");
        TextCompiledSource compiled;
        std::string error;
        ASSERT_TRUE(CompileTextSourceText(source, "AllTextEng.txt", order, compiled, error)) << error;
        ASSERT_EQ(compiled.entries.size(), std::size(expected));
        // Made before the table is parsed, so that it also catches what the library reports while
        // reading it.
        const QelAssertCapture reports;
        // The library is not told the byte order; it has to cope with either from the bytes alone.
        ASSERT_TRUE(Gui::TextLibImpl::ParseMain(0, reinterpret_cast<const uint8_t*>(compiled.bytes.data()),
                                                compiled.bytes.size()));
        for (size_t i = 0; i < std::size(expected); ++i) {
            SCOPED_TRACE(expected[i].pszKey);
            EXPECT_EQ(compiled.entries[i].key, expected[i].pszKey);
            EXPECT_EQ(compiled.entries[i].line, i + 3);
            EXPECT_EQ(Gui::TextLibImpl::Lookup(expected[i].pszKey), expected[i].text);
        }
        EXPECT_TRUE(reports.Entries().empty());
    }
}

// Byte positions count from 0 within the text and name the start of a bad sequence: "ab" followed
// by a cut-off three-byte character is reported at byte 2. The UTF-8 cases include an overlong
// form (C0 AF) and a surrogate (ED A0 80). Two different keys that share a text id are refused as
// well, naming the earlier key and its line.
TEST_F(TextContentTest, SourceFaultsAreRefusedNamingFileLineAndKey)
{
    const struct
    {
        std::string source;
        const char* pszWhere;  // "<file>(<line>): <key>"
        const char* pszSays;
    } cases[] = {
        {"T {\nA = x;\nA = y; }", "T.txt(3): A", "the key is given twice, first (line 2)"},
        {"T {\naaB = x;\naba = y; }", "T.txt(3): aba", "has the text id of the key 'aaB' (line 2)"},
        {"T {\nA = \"" + std::string(kMaxTableTextBytes + 1, 'x') + "\"; }", "T.txt(2): A",
         "the text holds 4096 bytes, more than 4,095"},
        {"T {\nA = \"a\x01" "b\"; }", "T.txt(2): A", "control character U+0001 at byte 1"},
        {"T {\nA = \"a\r\nb\"; }", "T.txt(2): A", "control character U+000D at byte 1"},
        {"T {\nA = \"\x7F\"; }", "T.txt(2): A", "control character U+007F at byte 0"},
        {"T {\nA = \"ok\xC2\x85\"; }", "T.txt(2): A", "control character U+0085 at byte 2"},
        {"T {\nA = \"\xFF\"; }", "T.txt(2): A", "no UTF-8 at byte 0"},
        {"T {\nA = \"\xC0\xAF\"; }", "T.txt(2): A", "no UTF-8 at byte 0"},
        {"T {\nA = \"\xED\xA0\x80\"; }", "T.txt(2): A", "no UTF-8 at byte 0"},
        {"T {\nA = \"ab\xE2\x82\"; }", "T.txt(2): A", "no UTF-8 at byte 2"},
        {"T {\n\"\" = x; }", "T.txt(2): ", "an empty key names no text"},
        {"T {\nA { B = 1; } }", "T.txt(2): A", "takes a text, not a block"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszSays);
        TextCompiledSource compiled;
        std::string error;
        EXPECT_FALSE(CompileTextSourceText(c.source, "T.txt", std::endian::little, compiled, error));
        // The place must open the message. For the empty key the prefix becomes "T.txt(2): : ", as
        // nothing stands between the two colons.
        EXPECT_TRUE(error.starts_with(std::string(c.pszWhere) + ": ")) << error;
        EXPECT_NE(error.find(c.pszSays), std::string::npos) << error;
        // A refused source leaves no partial table behind.
        EXPECT_TRUE(compiled.bytes.empty());
    }
}

}  // namespace
