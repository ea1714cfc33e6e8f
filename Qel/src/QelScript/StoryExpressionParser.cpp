/*
 * Parses one expression by recursive descent, with a single token of look-ahead, into a StoryNode
 * tree. Advance puts the next token into m_Token, m_TokenText and m_fNumber; the grammar methods
 * start on the first token of their part and, on success, leave the current token just after it.
 * Weak operators are handled by outer methods, which call the tighter ones for their operands. Two
 * measures share one limit: m_uLevel bounds how deep the methods recurse, and uDepth the height of
 * the tree they build. A failed parse can leave new atoms in the lexicon.
 */
#include "QelScript/StoryExpressionParser.h"

#include "QelScript/StoryAtom.h"
#include "QelScript/StoryFunctions.h"
#include "QelScript/StoryGrammar.h"
#include "QelScript/StoryLexicon.h"

#include <algorithm>

namespace {

bool IsStoryNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsStoryDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

StoryExpressionParser::StoryExpressionParser(StoryLexicon& Lexicon, std::string_view text)
    : m_Lexicon(Lexicon), m_Text(text)
{
}

bool StoryExpressionParser::Parse(StoryNode& out)
{
    uint32_t uDepth = 0;
    if (!Advance()) return false;
    if (m_Token == Token::End) return Fail("an empty expression");
    if (!ParseCompare(out, uDepth)) return false;
    // ParseCompare stops at the first token it cannot use, so leftovers such as the second "<" of
    // "a < b < c" are refused here.
    if (m_Token != Token::End) return Fail("unexpected '" + std::string(m_TokenText) + "'");
    return true;
}

bool StoryExpressionParser::Fail(std::string reason)
{
    if (m_Reason.empty()) m_Reason = std::move(reason);
    return false;
}

bool StoryExpressionParser::Enter()
{
    // Taken for each '(', unary minus and call, the ways the methods re-enter themselves; Leave
    // undoes it. Long chains like "1 + 1 + 1" loop instead, and Combine limits those.
    if (++m_uLevel > StoryGrammar::kMaxDepth) return Fail("the expression is nested too deeply");
    return true;
}

// ---- Tokens ------------------------------------------------------------------------------------------------

bool StoryExpressionParser::Advance()
{
    while (m_uPos < m_Text.size() && (m_Text[m_uPos] == ' ' || m_Text[m_uPos] == '\t' || m_Text[m_uPos] == '\r' ||
                                      m_Text[m_uPos] == '\n'))
        ++m_uPos;
    if (m_uPos == m_Text.size()) {
        m_Token = Token::End;
        m_TokenText = {};
        return true;
    }
    const char c = m_Text[m_uPos];
    const char cNext = m_uPos + 1 < m_Text.size() ? m_Text[m_uPos + 1] : 0;
    // Digits are tested before name characters, so no name token starts with a digit. A sign is
    // never part of the number: "-5" arrives as an operator and a number.
    if (IsStoryDigit(c) || (c == '.' && IsStoryDigit(cNext))) return ReadNumberToken();
    if (IsStoryNameChar(c)) return ReadNameToken();

    size_t uLength = 1;
    m_Token = Token::Operator;
    switch (c) {
    case '(':
        m_Token = Token::Open;
        break;
    case ')':
        m_Token = Token::Close;
        break;
    case ',':
        m_Token = Token::Comma;
        break;
    case '+':
    case '-':
    case '*':
    case '/':
        break;
    case '<':
    case '>':
        uLength = cNext == '=' ? 2 : 1;
        break;
    case '=':
    case '!':
        if (cNext != '=') return Fail(std::string("unexpected '") + c + "'");
        uLength = 2;
        break;
    default:
        return Fail(std::string("unexpected '") + c + "'");
    }
    m_TokenText = m_Text.substr(m_uPos, uLength);
    m_uPos += uLength;
    return true;
}

bool StoryExpressionParser::ReadNumberToken()
{
    const size_t uStart = m_uPos;
    while (m_uPos < m_Text.size() && IsStoryDigit(m_Text[m_uPos])) ++m_uPos;
    if (m_uPos < m_Text.size() && m_Text[m_uPos] == '.') {
        ++m_uPos;
        while (m_uPos < m_Text.size() && IsStoryDigit(m_Text[m_uPos])) ++m_uPos;
    }
    if (m_uPos < m_Text.size() && (m_Text[m_uPos] == 'e' || m_Text[m_uPos] == 'E')) {
        size_t uExponent = m_uPos + 1;
        if (uExponent < m_Text.size() && (m_Text[uExponent] == '+' || m_Text[uExponent] == '-')) ++uExponent;
        // The exponent is taken only if a digit follows: "2e+3" is read whole, while "2e" stops at
        // "2" and the test below refuses the 'e'.
        if (uExponent < m_Text.size() && IsStoryDigit(m_Text[uExponent])) {
            m_uPos = uExponent;
            while (m_uPos < m_Text.size() && IsStoryDigit(m_Text[m_uPos])) ++m_uPos;
        }
    }
    m_TokenText = m_Text.substr(uStart, m_uPos - uStart);
    // A number must not run into a name or a second point: "60abc" and "1.2.3" fail instead of
    // splitting into two tokens.
    if (m_uPos < m_Text.size() && (IsStoryNameChar(m_Text[m_uPos]) || m_Text[m_uPos] == '.'))
        return Fail("'" + std::string(m_TokenText) + m_Text[m_uPos] + "' is no number");
    if (!StoryAtom::ReadNumber(m_TokenText.data(), static_cast<uint32_t>(m_TokenText.size()), m_fNumber))
        return Fail("'" + std::string(m_TokenText) + "' is no finite number");
    m_Token = Token::Number;
    return true;
}

bool StoryExpressionParser::ReadNameToken()
{
    const size_t uStart = m_uPos;
    for (;;) {
        while (m_uPos < m_Text.size() && IsStoryNameChar(m_Text[m_uPos])) ++m_uPos;
        // A '-' belongs to the name only between two name characters ("Exp-Range").
        if (m_uPos + 1 < m_Text.size() && m_Text[m_uPos] == '-' && IsStoryNameChar(m_Text[m_uPos + 1])) {
            // Digits count here too: "a-1" is one name, "a - 1" a subtraction. In "a--b" the first
            // '-' has no name character after it, so the name ends at "a".
            ++m_uPos;
            continue;
        }
        break;
    }
    m_TokenText = m_Text.substr(uStart, m_uPos - uStart);
    if (m_TokenText.size() > StoryAtom::kMaxLength) return Fail("a name is longer than 1024 bytes");
    m_Token = Token::Name;
    return true;
}

// ---- Expressions --------------------------------------------------------------------------------------------

bool StoryExpressionParser::Combine(StoryNode::Kind eKind, StoryNode& left, uint32_t& uDepth, StoryNode right,
                                    uint32_t uRightDepth)
{
    // One above the taller side. "1 - 2 - 3" first joins two leaves of height 1 into height 2,
    // then adds the third leaf for height 3, so a long chain meets the limit without any nesting.
    uDepth = std::max(uDepth, uRightDepth) + 1;
    if (uDepth > StoryGrammar::kMaxDepth) return Fail("the expression is nested too deeply");
    StoryNode node(eKind, nullptr, 0);
    node.AddChild(std::move(left));
    node.AddChild(std::move(right));
    left = std::move(node);
    return true;
}

bool StoryExpressionParser::ParseCompare(StoryNode& out, uint32_t& uDepth)
{
    if (!ParseSum(out, uDepth)) return false;
    static const struct
    {
        const char* Text;
        StoryNode::Kind Kind;
    } kComparisons[] = {
        {"<", StoryNode::kKind_Less},       {"<=", StoryNode::kKind_LessEqual}, {">", StoryNode::kKind_Greater},
        {">=", StoryNode::kKind_GreaterEqual}, {"==", StoryNode::kKind_Equal},  {"!=", StoryNode::kKind_NotEqual},
    };
    for (const auto& comparison : kComparisons) {
        if (!IsOperator(comparison.Text)) continue;
        StoryNode right;
        uint32_t uRightDepth = 0;
        return Advance() && ParseSum(right, uRightDepth) &&
               Combine(comparison.Kind, out, uDepth, std::move(right), uRightDepth);
    }
    return true;
}

bool StoryExpressionParser::ParseSum(StoryNode& out, uint32_t& uDepth)
{
    if (!ParseTerm(out, uDepth)) return false;
    // Looping rather than recursing on the right side groups to the left: "7 - 2 - 1" is (7 - 2) -
    // 1.
    while (IsOperator("+") || IsOperator("-")) {
        // Read before Advance, which replaces the operator token.
        const StoryNode::Kind eKind = IsOperator("+") ? StoryNode::kKind_Add : StoryNode::kKind_Subtract;
        StoryNode right;
        uint32_t uRightDepth = 0;
        if (!Advance() || !ParseTerm(right, uRightDepth) || !Combine(eKind, out, uDepth, std::move(right), uRightDepth))
            return false;
    }
    return true;
}

bool StoryExpressionParser::ParseTerm(StoryNode& out, uint32_t& uDepth)
{
    if (!ParseUnary(out, uDepth)) return false;
    // Operands are unaries, so "a * -b" needs no parentheses.
    while (IsOperator("*") || IsOperator("/")) {
        const StoryNode::Kind eKind = IsOperator("*") ? StoryNode::kKind_Multiply : StoryNode::kKind_Divide;
        StoryNode right;
        uint32_t uRightDepth = 0;
        if (!Advance() || !ParseUnary(right, uRightDepth) || !Combine(eKind, out, uDepth, std::move(right), uRightDepth))
            return false;
    }
    return true;
}

bool StoryExpressionParser::ParseUnary(StoryNode& out, uint32_t& uDepth)
{
    if (!IsOperator("-")) return ParsePrimary(out, uDepth);
    if (!Enter()) return false;
    StoryNode operand;
    // Calls itself for "--a". The operand is a unary and not a sum, so "-a + b" negates only a.
    const bool bOk = Advance() && ParseUnary(operand, uDepth);
    Leave();
    if (!bOk) return false;
    if (++uDepth > StoryGrammar::kMaxDepth) return Fail("the expression is nested too deeply");
    out = StoryNode(StoryNode::kKind_Negate, nullptr, 0);
    out.AddChild(std::move(operand));
    return true;
}

bool StoryExpressionParser::ParsePrimary(StoryNode& out, uint32_t& uDepth)
{
    switch (m_Token) {
    case Token::Number:
        out = StoryNode(StoryNode::kKind_Number, nullptr, m_fNumber);
        uDepth = 1;
        return Advance();
    case Token::Name: {
        // Interned before Advance, which overwrites m_TokenText. A new function name therefore
        // also enters the lexicon ahead of its arguments.
        const StoryAtom* pName =
            m_Lexicon.Intern(m_TokenText.data(), static_cast<uint32_t>(m_TokenText.size()), StoryAtom::kType_Norm);
        if (!pName) return Fail("'" + std::string(m_TokenText) + "' cannot be a name");
        if (!Advance()) return false;
        if (m_Token == Token::Open) return ParseCall(pName, out, uDepth);
        out = StoryNode(StoryNode::kKind_Value, pName, 0);
        uDepth = 1;
        return true;
    }
    case Token::Open: {
        if (!Enter()) return false;
        // Parentheses make no node and add nothing to uDepth; they cost only a level.
        const bool bOk = Advance() && ParseCompare(out, uDepth);
        Leave();
        if (!bOk) return false;
        if (m_Token != Token::Close) return Fail("a ')' is missing");
        return Advance();
    }
    case Token::End:
        return Fail("the expression ends too early");
    default:
        return Fail("unexpected '" + std::string(m_TokenText) + "'");
    }
}

bool StoryExpressionParser::ParseCall(const StoryAtom* pName, StoryNode& out, uint32_t& uDepth)
{
    if (!Enter()) return false;
    out = StoryNode(StoryNode::kKind_Call, pName, 0);
    uDepth = 1;
    bool bOk = Advance();
    // "f()" skips the loop. After a comma the loop goes round to ParseCompare, so "f(a,)" fails on
    // the ')'.
    if (bOk && m_Token != Token::Close) {
        for (;;) {
            StoryNode argument;
            uint32_t uArgumentDepth = 0;
            bOk = ParseCompare(argument, uArgumentDepth);
            if (!bOk) break;
            out.AddChild(std::move(argument));
            // The call stands one above its tallest argument: "max(0, 50 * (1 - x))" has arguments
            // of height 1 and 3, so it gets 4.
            uDepth = std::max(uDepth, uArgumentDepth + 1);
            if (m_Token != Token::Comma) break;
            bOk = Advance();
            if (!bOk) break;
        }
    }
    Leave();
    if (!bOk) return false;
    if (m_Token != Token::Close) return Fail("a ')' is missing after the arguments of '" + std::string(pName->GetText()) + "'");
    if (uDepth > StoryGrammar::kMaxDepth) return Fail("the expression is nested too deeply");

    // The functions every grammar knows are checked here; other names are sieves of the game.
    const int32_t nArity = GetStoryFunctionArity(pName->GetText());
    // A negative arity means no fixed count to check, so such a name passes with any number of
    // arguments.
    if (nArity >= 0 && out.GetCount() != static_cast<uint32_t>(nArity))
        return Fail("'" + std::string(pName->GetText()) + "' takes " + std::to_string(nArity) + " argument" +
                    (nArity == 1 ? "" : "s"));
    // Stays after the count check because it reads the first argument. Parentheses leave no node,
    // so for such a function f both "f(a)" and "f((a))" pass, and "f(a + 1)" does not.
    if (IsStoryFunctionOnName(pName->GetText()) && out.GetChild(0)->GetKind() != StoryNode::kKind_Value)
        return Fail("'" + std::string(pName->GetText()) + "' takes a name");
    return Advance();
}
