/*
 * Compiles small grammar texts and checks either the exact error message or the lexicon, rules and
 * values that come out. Failing texts go through CompileError or SourceError, which hand back the
 * message. Passing texts go through Build, which has to run before m_round, Lexicon() or ValueOf
 * are used. Computed values are compared exactly, so the inputs are chosen to have exact float
 * results.
 */
#include "StoryTestSupport.h"

#include <string>

namespace {

using namespace QelScriptTest;

// CompileError already supplies the outer block and its 'Version', which is why the body 'Version
// = 1;' counts as a second one. Faults in that outer part need a text given in full, and
// SourceError takes one.
class StoryCompilerTest : public StoryTest
{
protected:
    // The error of a whole source text, or "".
    std::string SourceError(const std::string& text)
    {
        // A fresh round for each text, so that no rules or atoms of an earlier one take part.
        StoryRound round;
        const QelPtr<Datum> pRoot = Parse(text, "whole.txt");
        StoryCompiler compiler;
        EXPECT_TRUE(XFAILED(compiler.Compile(pRoot, round.grammar)));
        return compiler.GetError().CStr();
    }
};

TEST_F(StoryCompilerTest, ErrorsNameTheSourceLineAndReason)
{
    // 65 signs and the number make 66 levels. The 64 additions below make 65, because a sum groups
    // from the left and each '+' adds a level.
    const std::string deepNegation = std::string(65, '-') + "1";
    std::string longSum = "1";
    for (int i = 0; i < 64; ++i) longSum += " + 1";
    const struct
    {
        std::string body;
        std::string error;
    } cases[] = {
        {"Rule { When = \"A\"; When = \"B\"; X = 1; }", "grammar.txt(4): 'When' comes first in its rule, once"},
        {"Rule { X = 1; When = \"A\"; }", "grammar.txt(4): 'When' comes first in its rule, once"},
        {"Rule { When = \"  \"; X = 1; }", "grammar.txt(4): 'When' holds no word"},
        {"Rule { When = \"A\"; }", "grammar.txt(4): the rule assigns nothing"},
        {"Rule { X = 1; X = 2; }", "grammar.txt(4): 'X' is assigned twice in its rule"},
        {"Rule { 5 = 1; }", "grammar.txt(4): '5' cannot be a name"},
        {"Rule { }", "grammar.txt(4): a rule is a block of assignments"},
        {"Rule = 5;", "grammar.txt(4): a rule is a block of assignments"},
        {"Rule { X { Y = 1; } }", "grammar.txt(4): 'X' is no block"},
        {"Words { A; }", "grammar.txt(4): 'Words' is no block"},
        {"Rules { X = 1; }", "grammar.txt(4): unknown entry 'Rules' (expected 'Version', 'Words' or 'Rule')"},
        {"rule { X = 1; }", "grammar.txt(4): unknown entry 'rule' (expected 'Version', 'Words' or 'Rule')"},
        {"Version = 1;", "grammar.txt(4): 'Version' is given twice"},
        {"Rule { X = \"@\"; }", "grammar.txt(4): the value of 'X' is no single word after '@'"},
        {"Rule { X = \"@two words\"; }", "grammar.txt(4): the value of 'X' is no single word after '@'"},
        {"Rule { X = \"\"; }", "grammar.txt(4): in the value of 'X': an empty expression"},
        {"Rule { X = \"1 +\"; }", "grammar.txt(4): in the value of 'X': the expression ends too early"},
        {"Rule { X = \"1 2\"; }", "grammar.txt(4): in the value of 'X': unexpected '2'"},
        {"Rule { X = \"(1 + 2\"; }", "grammar.txt(4): in the value of 'X': a ')' is missing"},
        {"Rule { X = \"max(1, 2\"; }", "grammar.txt(4): in the value of 'X': a ')' is missing after the arguments of 'max'"},
        {"Rule { X = \"a = b\"; }", "grammar.txt(4): in the value of 'X': unexpected '='"},
        {"Rule { X = \"1 % 2\"; }", "grammar.txt(4): in the value of 'X': unexpected '%'"},
        {"Rule { X = \"1e\"; }", "grammar.txt(4): in the value of 'X': '1e' is no number"},
        {"Rule { X = \"1.5.2\"; }", "grammar.txt(4): in the value of 'X': '1.5.' is no number"},
        {"Rule { X = \"1e39 * 2\"; }", "grammar.txt(4): in the value of 'X': '1e39' is no finite number"},
        {"Rule { X = \"min(1)\"; }", "grammar.txt(4): in the value of 'X': 'min' takes 2 arguments"},
        {"Rule { X = \"abs()\"; }", "grammar.txt(4): in the value of 'X': 'abs' takes 1 argument"},
        {"Rule { X = \"story(1 + 2)\"; }", "grammar.txt(4): in the value of 'X': 'story' takes a name"},
        {"Rule { X = \"" + deepNegation + "\"; }", "grammar.txt(4): in the value of 'X': the expression is nested too deeply"},
        {"Rule { X = \"" + longSum + "\"; }", "grammar.txt(4): in the value of 'X': the expression is nested too deeply"},
        {"Rule { X = \"" + std::string(100000, '(') + "\"; }",
         "grammar.txt(4): in the value of 'X': the expression is nested too deeply"},
        {"Rule\n{\n    A = 1;\n    B = \"A +\";\n}", "grammar.txt(7): in the value of 'B': the expression ends too early"},
    };
    for (const auto& c : cases) EXPECT_EQ(CompileError(c.body), c.error) << c.body;

    EXPECT_EQ(SourceError("StoryGrammar { Rule { X = 1; } }"), "whole.txt(1): 'Version' is missing");
    EXPECT_EQ(SourceError("StoryGrammar { Version = 2; }"), "whole.txt(1): only 'Version = 1' is known");
    EXPECT_EQ(SourceError("Grammar { Version = 1; }"), "whole.txt(1): the source is one block named 'StoryGrammar'");
    // The name is right here but no block follows it, which gives the same message as a wrong
    // name.
    EXPECT_EQ(SourceError("StoryGrammar;"), "whole.txt(1): the source is one block named 'StoryGrammar'");
}

TEST_F(StoryCompilerTest, NestingUpToTheLimitCompiles)
{
    std::string longSum = "1";
    for (int i = 0; i < 63; ++i) longSum += " + 1";
    // 63 operators above a number make 64 levels, one fewer than the failing sum in the error
    // table.
    Build("Rule { Sum = \"" + longSum + "\"; Negated = \"" + std::string(63, '-') + "1\"; }");
    EXPECT_EQ(ValueOf(Story("Payload"), "Sum"), 64.0f);
    // 63 is odd, so one sign is left over.
    EXPECT_EQ(ValueOf(Story("Payload"), "Negated"), -1.0f);
}

TEST_F(StoryCompilerTest, TheLexiconListsAtomsInOrderOfFirstAppearance)
{
    // Both Words entries are taken in before the rules, although the second stands last: 'Extra'
    // comes ahead of 'Payload', and the repeated 'Match' adds nothing. An assigned name comes
    // before the atoms of its value. Function names such as max become atoms; '*', the operators
    // and the constants 60, 0 and 2 do not.
    Build(R"grammar(
        Words = "Match DeathMatch Round 1";
        Rule
        {
            When = "Payload * BazookaRound";
            Exp-Range = 60;
            Exp-Sound = "@Blast";
            Shock-Damage = "max(0, Push-Range) + story(Shock-Range) + Exp-Range";
        }
        Rule { When = "Round 1"; Shock-Damage = 2; }
        Words = "Extra Match";
    )grammar");
    std::string order;
    for (uint32_t i = 0; i < Lexicon().GetCount(); ++i) order += std::string(i ? " " : "") + Lexicon().GetAtom(i)->GetText();
    EXPECT_EQ(order,
              "Match DeathMatch Round 1 Extra Payload BazookaRound Exp-Range Exp-Sound Blast Shock-Damage max Push-Range "
              "story Shock-Range");
    EXPECT_TRUE(Lexicon().Find("1")->IsNumber());
    EXPECT_EQ(Lexicon().GetFileCount(), Lexicon().GetCount());
    ASSERT_EQ(m_round->grammar.GetRuleCount(), 2u);
    const StoryRule& rule = m_round->grammar.GetRule(0);
    ASSERT_EQ(rule.When.size(), 3u);
    // The '*' is kept as a null entry, so code that walks a pattern must test for null first. It
    // does not count as a literal: three entries, two literals.
    EXPECT_EQ(rule.When[1], nullptr);
    EXPECT_EQ(rule.GetLiteralCount(), 2u);
    // Both rules assign Shock-Damage, and both are found under its atom.
    EXPECT_EQ(m_round->grammar.GetAssignments(Lexicon().Find("Shock-Damage")).size(), 2u);
}

TEST_F(StoryCompilerTest, ExpressionsFollowPrecedenceAndFloatArithmetic)
{
    // Names may hold hyphens, so 'Exp-Range -1' checks that the space ends the name and the sign
    // subtracts: 10 - 1 = 9. '8 / 4 / 2' is 1 when grouped from the left and would be 4 from the
    // right. 16777216 is 2^24, where adding 1 rounds back to the same float.
    const struct
    {
        const char* expression;
        float value;
    } cases[] = {
        {"1 + 2 * 3", 7},           {"(1 + 2) * 3", 9},        {"8 / 4 / 2", 1},          {"2 - 3 - 4", -5},
        {"-2 * -3", 6},             {"- -4", 4},               {"1 < 2", 1},              {"2 <= 1", 0},
        {"3 == 3", 1},              {"3 != 3", 0},             {"1 + 1 >= 2", 1},         {"2 > 3", 0},
        {"Exp-Range -1", 9},        {"Exp-Range - 1", 9},      {"lerp(10, 20, 0.25)", 12.5f},
        {"clamp(5, 0, 3)", 3},      {"clamp(-1, 0, 3)", 0},    {"abs(-2.5)", 2.5f},       {"min(3, 4)", 3},
        {"max(3, 4)", 4},           {".5 + 1e1", 10.5f},
        // Every step rounds to float: a double sum would give 1.
        {"16777216 + 1 - 16777216", 0},
    };
    std::string rules = "Rule { Exp-Range = 10; }";
    // Each case gets a keyword of its own, Value-0, Value-1 and so on, so one compile serves the
    // whole table and no case can answer for another.
    for (size_t i = 0; i < std::size(cases); ++i)
        rules += " Rule { Value-" + std::to_string(i) + " = \"" + cases[i].expression + "\"; }";
    Build(rules);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ValueOf(Story("Payload"), ("Value-" + std::to_string(i)).c_str()), cases[i].value)
            << cases[i].expression;
}

TEST_F(StoryCompilerTest, ValuesAreNumbersWordsOrExpressions)
{
    Build(R"grammar(
        Rule
        {
            Number = -2.5;
            Quoted-Number = "3";
            Word = "@Crackle";
            Number-Word = "@5";
            Expression = Number;
        }
    )grammar");
    const StoryRule& rule = m_round->grammar.GetRule(0);
    EXPECT_EQ(rule.Assignments[0].Value.GetKind(), StoryNode::kKind_Number);
    EXPECT_EQ(rule.Assignments[1].Value.GetKind(), StoryNode::kKind_Number);
    EXPECT_EQ(rule.Assignments[2].Value.GetKind(), StoryNode::kKind_Word);
    // The '@' keeps '5' a word, although its atom is a number; without it, a quoted number becomes
    // a number node, as in Quoted-Number.
    EXPECT_TRUE(rule.Assignments[3].Value.GetAtom()->IsNumber());
    EXPECT_EQ(rule.Assignments[4].Value.GetKind(), StoryNode::kKind_Value);
    // The bare name is a reference to another value, so the query goes on to the rule for Number
    // and ends at -2.5.
    EXPECT_EQ(ValueOf(Story("Payload"), "Expression"), -2.5f);
}

}  // namespace
