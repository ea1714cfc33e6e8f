#pragma once
// Reads one expression of the rule-grammar source (see StoryCompiler.h for the grammar) into a
// node tree, interning its names in the lexicon in the order they appear. Nesting, of the tree
// and of the parser's own calls, is bounded by StoryGrammar::kMaxDepth, so no text can exhaust
// the stack.

#include "QelScript/StoryNode.h"

#include <cstdint>
#include <string>
#include <string_view>

class StoryLexicon;

class StoryExpressionParser
{
public:
    StoryExpressionParser(StoryLexicon& Lexicon, std::string_view text);

    // The whole text as one expression; false with GetReason telling why.
    bool Parse(StoryNode& out);
    const std::string& GetReason() const { return m_Reason; }

private:
    enum class Token : uint8_t
    {
        End,
        Number,
        Name,
        Operator,  // the text holds it: + - * / < <= > >= == !=
        Open,
        Close,
        Comma,
    };

    bool Advance();
    bool ReadNumberToken();
    bool ReadNameToken();
    bool IsOperator(const char* pszOperator) const { return m_Token == Token::Operator && m_TokenText == pszOperator; }

    // Each answers the depth of the tree it built.
    bool ParseCompare(StoryNode& out, uint32_t& uDepth);
    bool ParseSum(StoryNode& out, uint32_t& uDepth);
    bool ParseTerm(StoryNode& out, uint32_t& uDepth);
    bool ParseUnary(StoryNode& out, uint32_t& uDepth);
    bool ParsePrimary(StoryNode& out, uint32_t& uDepth);
    bool ParseCall(const class StoryAtom* pName, StoryNode& out, uint32_t& uDepth);
    // The operator node over left and right, its depth checked.
    bool Combine(StoryNode::Kind eKind, StoryNode& left, uint32_t& uDepth, StoryNode right, uint32_t uRightDepth);
    bool Enter();
    void Leave() { --m_uLevel; }
    bool Fail(std::string reason);

    StoryLexicon& m_Lexicon;
    std::string_view m_Text;
    size_t m_uPos = 0;
    Token m_Token = Token::End;
    std::string_view m_TokenText;
    float m_fNumber = 0;
    uint32_t m_uLevel = 0;
    std::string m_Reason;
};
