/*
 * Exercises the datum text format in both directions: text is parsed into a tree of nodes, the
 * tree is inspected or edited, and TextOf writes it back for comparison with exact bytes.
 * Malformed input is checked through the failure log, which the reader fills and the tests clear
 * between cases so that one case's report is not counted in the next. The later tests cover
 * digests of a tree's content, the optional entity escaping, and streams that take too little or
 * refuse to write.
 */
#include "DatumTestSupport.h"
#include "QelScript/DatumParser.h"

#include <string>
#include <vector>

namespace {

using namespace QelScriptTest;
using QelScript::TokenKind;

class DatumTextTest : public DatumTest
{
};

// Laid out exactly as the writer lays text out: CRLF line ends, four spaces a level, a bare name
// for a node without value or children. The round trip compares bytes, so any other spacing here
// would fail even if it read correctly.
const char kMainFile[] =
    "MainFile =\r\n"
    "{\r\n"
    "    VersionName = \"virelanquoise\";\r\n"
    "    MainData =\r\n"
    "    {\r\n"
    "        DefaultSibling = 0;\r\n"
    "        TeamName = \"The \\\"Quoted\\\" C:\\\\Crew\";\r\n"
    "        Options = 0x10\r\n"
    "        {\r\n"
    "            Music = true;\r\n"
    "            Server = \"http://example.invalid/a b\";\r\n"
    "        }\r\n"
    "        SiblingList =\r\n"
    "        {\r\n"
    "            Sibling;\r\n"
    "        }\r\n"
    "    }\r\n"
    "    SlotList;\r\n"
    "}\r\n";

TEST_F(DatumTextTest, MainFileTextRoundTripsByteForByte)
{
    // The second argument names the source. It comes back from GetSource below and ends the
    // failure reports as "of '...'".
    const QelPtr<Datum> root = Parse(kMainFile, "SaveData");
    ASSERT_TRUE(root);
    EXPECT_EQ(TextOf(root), kMainFile);

    const Datum* pTeam = root->FindPath("MainData.TeamName");
    EXPECT_STREQ(pTeam->GetValue().CStr(), "The \"Quoted\" C:\\Crew");
    EXPECT_EQ(pTeam->GetKind(), TokenKind::String);
    const Datum* pOptions = root->FindPath("MainData.Options");
    EXPECT_STREQ(pOptions->GetValue().CStr(), "0x10") << "a node may have a value and children";
    EXPECT_EQ(pOptions->GetKind(), TokenKind::Word);
    EXPECT_EQ(pOptions->GetLine(), 8u);
    EXPECT_STREQ(pOptions->GetSource().CStr(), "SaveData");
}

TEST_F(DatumTextTest, WriterQuotesWhatWouldNotReadBackAsAWord)
{
    const QelPtr<Datum> root = Datum::AllocNode();
    root->SetName("Root");
    const struct {
        const char* name;
        const char* value;
        const char* line;
    } cases[] = {
        {"Plain", "word", "    Plain = word;\r\n"},
        {"Spaced", "two words", "    Spaced = \"two words\";\r\n"},
        {"Marks", "a=b;{c}", "    Marks = \"a=b;{c}\";\r\n"},
        {"Comment", "//not", "    Comment = \"//not\";\r\n"},
        {"Url", "http://host/x", "    Url = http://host/x;\r\n"},
        {"my key", "", "    \"my key\";\r\n"},
        {"", "v", "    \"\" = v;\r\n"},
    };
    std::string expected = "Root =\r\n{\r\n";
    for (const auto& c : cases) {
        root->InsertChild(c.name, c.value)->SetKind(TokenKind::Word);
        expected += c.line;
    }
    expected += "}\r\n";
    EXPECT_EQ(TextOf(root), expected);

    // Reading the written text again shows that the quoting chosen was enough: "two words" comes
    // back as one value.
    const QelPtr<Datum> again = Parse(expected);
    ASSERT_TRUE(again);
    EXPECT_EQ(TextOf(again), expected);
    EXPECT_STREQ(again->GetAt(1)->GetValue().CStr(), "two words");
}

TEST_F(DatumTextTest, WriterIndentsFromTheGivenDepth)
{
    const QelPtr<Datum> root = Parse("Block = 5 { Leaf; }");
    // Depth 1 puts four spaces before the block's own lines and eight before Leaf. The one-line
    // input also shows that the layout of the source is not kept.
    EXPECT_EQ(TextOf(root, 1), "    Block = 5\r\n    {\r\n        Leaf;\r\n    }\r\n");
}

TEST_F(DatumTextTest, ReaderTakesCommentsLooseLayoutAndTheFirstEntry)
{
    // Line ends are a bare LF here, and the ";" after the empty block of C is accepted. Second is
    // well formed, so dropping it reports no failure.
    const QelPtr<Datum> root = Parse(
        "// settings\n"
        "First /* inline */ {\n"
        "  A=1;B = \"x\" ; C { } ;\n"
        "  \"Quoted Name\" = y;\n"
        "  Esc = \"back\\slash\";\n"
        "}\n"
        "Second { Dropped; }\n");
    ASSERT_TRUE(root);
    EXPECT_STREQ(root->GetName().CStr(), "First");
    EXPECT_EQ(ChildNames(root), "A B C Quoted Name Esc");
    // The text holds one backslash before the "s". As that pair is not an escape, both characters
    // stay in the value.
    EXPECT_STREQ(root->FindPath("Esc")->GetValue().CStr(), "back\\slash") << "only \\\" and \\\\ are escapes";
    EXPECT_EQ(root->FindPath("Esc")->GetLine(), 5u);
    EXPECT_EQ(QelScript::GetFailureCount(), 0u);
}

// A check of a file that should hold one entry reads every top-level entry at once, with the
// reader's own report when the text does not read.
TEST_F(DatumTextTest, EntriesReaderKeepsEveryTopLevelEntry)
{
    // The parser takes a pointer and a length. The source name matches the one given to Parse
    // below, as the reports of the two are compared whole.
    const auto entries = [](const std::string& text) {
        return QelScript::DatumParser(text.data(), static_cast<uint32_t>(text.size()), "test.txt").ParseEntries();
    };
    const std::vector<QelPtr<Datum>> three = entries("First { A; }\n// between\nSecond = 2;\n\nThird { B { C; } }");
    ASSERT_EQ(three.size(), 3u);
    EXPECT_STREQ(three[0]->GetName().CStr(), "First");
    EXPECT_EQ(ChildNames(three[0]), "A");
    EXPECT_STREQ(three[1]->GetValue().CStr(), "2");
    EXPECT_EQ(three[2]->GetLine(), 5u);
    EXPECT_EQ(QelScript::GetFailureCount(), 0u);

    // The first text has a good first entry and a broken second one. Parse must fail on it
    // although it would keep just the first, so what follows the first entry is still read.
    // ParseEntries must answer nothing at all and not the entries that were good.
    for (const std::string text : {"One { A; }\nTwo {", "", "A = 1; }"}) {
        QelScript::ClearFailures();
        EXPECT_FALSE(Parse(text, "test.txt")) << text;
        // The reports are copied before the log is cleared, so that the second reader starts from
        // an empty log.
        const std::vector<std::string> reports = Failures();
        QelScript::ClearFailures();
        EXPECT_TRUE(entries(text).empty()) << text;
        EXPECT_EQ(Failures(), reports) << text;
        EXPECT_EQ(reports.size(), 1u) << text;
    }
}

TEST_F(DatumTextTest, MalformedTextFailsWithSourceAndLine)
{
    const struct {
        const char* text;
        const char* report;
    } cases[] = {
        {"", "no entry at line 1"},
        {"  // only a comment\n", "no entry at line 2"},
        {"A {\n B = 1;\n", "missing '}' of the block opened at line 1"},
        {"A = 1", "expected ';' or '{' after the value at line 1"},
        {"A B;", "expected '=', ';' or '{' after the name at line 1"},
        {"A {\n = 2; }", "expected a name or a value at line 2"},
        {"A = \"open\n\n", "unterminated string at line 1"},
        {"A; /* never\n closed", "unterminated comment at line 1"},
        {"}", "expected a name or a value at line 1"},
        {"A = ;", "expected a name or a value at line 1"},
    };
    for (const auto& c : cases) {
        QelScript::ClearFailures();
        EXPECT_FALSE(Parse(c.text, "bad.txt")) << c.text;
        const std::string expected =
            std::string("QelScript::Datum::Parse : *** FAILURE ***\n\t...") + c.report + " of 'bad.txt'\n";
        EXPECT_EQ(Failures(), std::vector<std::string>{expected}) << c.text;
    }
}

TEST_F(DatumTextTest, ReaderBoundsHostileText)
{
    // The length is given because a plain C string would end at the NUL, leaving "A = b" and
    // testing a different failure.
    const std::string nul("A = b\0c;", 8);
    EXPECT_FALSE(Parse(nul));

    std::string deep;
    for (uint32_t i = 0; i < Datum::kMaxDepth; ++i) deep += "A{";
    // The braces balance, so the depth is the one thing wrong with this text. kMaxDepth nested
    // blocks are refused and kMaxDepth - 1, built below, are accepted.
    deep += std::string(Datum::kMaxDepth, '}');
    QelScript::ClearFailures();
    EXPECT_FALSE(Parse(deep));
    ASSERT_EQ(QelScript::GetFailureCount(), 1u);
    EXPECT_NE(std::string(QelScript::GetFailure(0).CStr()).find("blocks nested too deeply"), std::string::npos);

    std::string fine;
    for (uint32_t i = 0; i + 1 < Datum::kMaxDepth; ++i) fine += "A{";
    fine += std::string(Datum::kMaxDepth - 1, '}');
    EXPECT_TRUE(Parse(fine)) << "the deepest nesting allowed";

    // One character over the limit, first as a bare word and then in quotes, since both forms must
    // keep to it.
    const std::string longWord = "A = " + std::string(QelScript::DatumParser::kMaxTokenLength + 1, 'w') + ";";
    EXPECT_FALSE(Parse(longWord));
    const std::string longString = "A = \"" + std::string(QelScript::DatumParser::kMaxTokenLength + 1, 's') + "\";";
    EXPECT_FALSE(Parse(longString));
}

TEST_F(DatumTextTest, DigestsFollowContent)
{
    const char* text = "Data { Name = \"Bob\"; Score = 10; }";
    const QelPtr<Datum> a = Parse(text);
    const QelPtr<Datum> b = Parse(text);
    const XString digest = a->GetDigest();
    EXPECT_EQ(digest.GetLength(), 48u);
    EXPECT_STREQ(digest.CStr(), b->GetDigest().CStr());
    EXPECT_STREQ(digest.CStr(), a->Clone()->GetDigest().CStr());

    const QelPtr<Datum> reread = Parse(TextOf(a));
    EXPECT_STREQ(reread->GetDigest().CStr(), digest.CStr()) << "stable across writing and reading";

    b->FindPath("Score")->SetValue("11");
    EXPECT_STRNE(b->GetDigest().CStr(), digest.CStr());
    // Score goes back to 10 before Name changes kind, so that the last comparison is about the
    // kind and not about the score.
    b->FindPath("Score")->SetValue("10");
    b->FindPath("Name")->SetKind(TokenKind::Word);
    EXPECT_STRNE(b->GetDigest().CStr(), digest.CStr()) << "a quoted value differs from a word";
}

TEST_F(DatumTextTest, EscapingIsTheTextStreamsChoice)
{
    const QelPtr<Datum> root = Parse("Tag = \"say \\\"<hi>\\\" & 'go'\" { Inner = a<b; }");
    ASSERT_TRUE(root);
    EXPECT_EQ(TextOf(root), "Tag = \"say \\\"<hi>\\\" & 'go'\"\r\n{\r\n    Inner = a<b;\r\n}\r\n");
    // With the third argument true, entities are applied over the finished text. A quote inside
    // the value is first escaped to \" and then becomes \&quot;, and the enclosing quotes turn
    // into &quot; as well. The line breaks and the layout stay as they are.
    EXPECT_EQ(TextOf(root, 0, true),
              "Tag = &quot;say \\&quot;&lt;hi&gt;\\&quot; &amp; &apos;go&apos;&quot;\r\n{\r\n    Inner = a&lt;b;\r\n}\r\n");
}

// Takes the first half of every write.
class ShortStream final : public QelTest::MemoryStream
{
public:
    HRESULT Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten) override
    {
        // The base's result is passed on, so when the base succeeds the shortfall shows only in
        // the count written. WriteTo therefore has to compare that count with what it asked for.
        return MemoryStream::Write(pSource, nBytes / 2, pnWritten);
    }
};

// Refuses every write.
class RefusingStream final : public QelTest::MemoryStream
{
public:
    HRESULT Write(const void*, uint32_t, uint32_t*) override { return E_ABORT; }
};

TEST_F(DatumTextTest, WriteToAnswersTheStreamsFailures)
{
    const QelPtr<Datum> root = Parse("Data { Name = \"Bob\"; Score = 10; }");
    const QelPtr<QelTest::MemoryStream> whole(new QelTest::MemoryStream);
    EXPECT_EQ(root->WriteTo(whole), S_OK);
    EXPECT_EQ(whole->Bytes(), TextOf(root));

    const QelPtr<ShortStream> cut(new ShortStream);
    EXPECT_EQ(root->WriteTo(cut), E_FAIL) << "a short write is a failure";
    const QelPtr<RefusingStream> refusing(new RefusingStream);
    // The stream's own error code comes out unchanged, unlike the short write, which has no error
    // code and becomes E_FAIL.
    EXPECT_EQ(root->WriteTo(refusing), E_ABORT);
}

}  // namespace
