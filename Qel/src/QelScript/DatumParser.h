#pragma once
// Reads the text form of configuration trees from a byte buffer.
//
//   file   := entry+
//   entry  := name ( ';' | '=' value ( ';' | block ) | '=' block | block )
//   block  := '{' entry* '}' [';']
//   name, value := word | quoted
//   word   := bytes up to white space or one of = ; { } "
//   quoted := '"' ... '"', where only \" and \\ are escapes
//
// White space, "// ..." to the end of the line and "/* ... */" may stand between any two tokens.
// Quoted values are of the string kind, words of the word kind. Every node keeps the source name
// and the line of its name.
//
// Data files come from outside: nesting is bounded by Datum::kMaxDepth and each token by
// kMaxTokenLength. Any fault fails the whole text with one report naming the source and the line.

#include "QelScript/Datum.h"
#include "QelScript/Text.h"
#include "XBase/QelPtr.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QelScript {

class DatumParser
{
public:
    static constexpr uint32_t kMaxTokenLength = 1u << 20;

    DatumParser(const char* pText, uint32_t uLength, const char* pszSourceName);

    // The first top-level entry, or null after the failure report.
    QelPtr<Datum> Parse();
    // Every top-level entry in order, or none after the failure report.
    std::vector<QelPtr<Datum>> ParseEntries();

private:
    bool ParseEntry(Datum* pParent, uint32_t uDepth, QelPtr<Datum>* pFirst);
    bool ParseBlock(Datum* pNode, uint32_t uDepth);
    bool ParseToken(Text& token, TokenKind& eKind);
    bool ParseWord(Text& token);
    bool ParseQuoted(Text& token);
    // Skips white space and comments; false for a comment that never ends.
    bool SkipSpace();

    bool AtEnd() const { return m_p == m_pEnd; }
    char Peek() const { return AtEnd() ? 0 : *m_p; }
    bool Fail(const char* pszReason, uint32_t uLine);
    bool Fail(const char* pszReason) { return Fail(pszReason, m_uLine); }

    const char* m_p;
    const char* m_pEnd;
    uint32_t m_uLine;
    Text m_Source;
    std::string m_scratch;  // the characters of a quoted token with escapes
};

}  // namespace QelScript
