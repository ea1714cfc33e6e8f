/*
 * A recursive descent parser over a bounded byte buffer, with one cursor and one line counter
 * shared by all steps. Entries read tokens and open blocks, and blocks read entries again one
 * level deeper. White space and comments are skipped between tokens, so each token reader starts
 * directly on its first byte. A false result means the fault has already been reported; callers
 * pass it straight up and the nodes built so far are dropped.
 */
#include "QelScript/DatumParser.h"

#include "QelScript/QelScript.h"

namespace QelScript {

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// A slash is not in this list, so a comment is recognised only where a token could start: "a//b"
// is one word, while "a //b" is a word and a comment.
bool EndsWord(char c)
{
    return IsSpace(c) || c == '=' || c == ';' || c == '{' || c == '}' || c == '"' || c == 0;
}

}  // namespace

// A null text makes both pointers null, so the parser is at its end at once and reports "no
// entry".
DatumParser::DatumParser(const char* pText, uint32_t uLength, const char* pszSourceName)
    : m_p(pText), m_pEnd(pText ? pText + uLength : pText), m_uLine(1), m_Source(pszSourceName)
{
}

QelPtr<Datum> DatumParser::Parse()
{
    QelPtr<Datum> first;
    if (!SkipSpace()) return nullptr;
    if (AtEnd()) {
        Fail("no entry");
        return nullptr;
    }
    // Later entries are parsed in full although only the first is kept, so a fault in any of them
    // still fails the text.
    while (!AtEnd()) {
        if (!ParseEntry(nullptr, 0, &first) || !SkipSpace()) return nullptr;
    }
    return first;
}

std::vector<QelPtr<Datum>> DatumParser::ParseEntries()
{
    std::vector<QelPtr<Datum>> entries;
    if (!SkipSpace()) return {};
    if (AtEnd()) {
        Fail("no entry");
        return {};
    }
    while (!AtEnd()) {
        QelPtr<Datum> entry;
        if (!ParseEntry(nullptr, 0, &entry) || !SkipSpace()) return {};
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool DatumParser::ParseEntry(Datum* pParent, uint32_t uDepth, QelPtr<Datum>* pFirst)
{
    const QelPtr<Datum> node = Datum::AllocNode();
    // The line is taken before the name is read, because a quoted name may contain line breaks
    // that advance the counter.
    node->SetSource(m_Source, m_uLine);
    Text name;
    TokenKind eNameKind;
    if (!ParseToken(name, eNameKind)) return false;
    node->SetName(name);
    // pFirst is read only when there is no parent, which is why ParseBlock may pass null for it.
    if (pParent) pParent->AppendChild(node);
    else if (!*pFirst) *pFirst = node;

    if (!SkipSpace()) return false;
    if (Peek() == ';') {
        ++m_p;
        return true;
    }
    if (Peek() == '{') return ParseBlock(node, uDepth);
    if (Peek() != '=') return Fail("expected '=', ';' or '{' after the name");
    ++m_p;
    if (!SkipSpace()) return false;
    if (Peek() == '{') return ParseBlock(node, uDepth);

    Text value;
    TokenKind eKind;
    if (!ParseToken(value, eKind)) return false;
    node->SetValue(value);
    node->SetKind(eKind);
    if (!SkipSpace()) return false;
    if (Peek() == ';') {
        ++m_p;
        return true;
    }
    // An entry may have both a value and children: "a = 1 { b; }" gives node a the value 1 and the
    // child b.
    if (Peek() == '{') return ParseBlock(node, uDepth);
    return Fail("expected ';' or '{' after the value");
}

bool DatumParser::ParseBlock(Datum* pNode, uint32_t uDepth)
{
    const uint32_t uOpenLine = m_uLine;
    // A top-level entry has depth 0 and its children depth 1, so entries reach depth 127 at most.
    // This also bounds the recursion.
    if (uDepth + 1 >= Datum::kMaxDepth) return Fail("blocks nested too deeply");
    ++m_p;  // '{'
    for (;;) {
        if (!SkipSpace()) return false;
        if (AtEnd()) return Fail("missing '}' of the block opened", uOpenLine);
        if (Peek() == '}') break;
        if (!ParseEntry(pNode, uDepth + 1, nullptr)) return false;
    }
    ++m_p;  // '}'
    if (!SkipSpace()) return false;
    if (Peek() == ';') ++m_p;
    return true;
}

bool DatumParser::ParseToken(Text& token, TokenKind& eKind)
{
    if (Peek() == '"') {
        eKind = TokenKind::String;
        return ParseQuoted(token);
    }
    eKind = TokenKind::Word;
    return ParseWord(token);
}

bool DatumParser::ParseWord(Text& token)
{
    const char* pStart = m_p;
    while (!AtEnd() && !EndsWord(*m_p)) ++m_p;
    const size_t nLength = static_cast<size_t>(m_p - pStart);
    // An empty word must fail, since the entry loops rely on each entry consuming input. Peek
    // gives 0 both at the end and for a real NUL byte; AtEnd tells them apart.
    if (nLength == 0) return Fail(Peek() == 0 && !AtEnd() ? "unexpected NUL byte" : "expected a name or a value");
    if (nLength > kMaxTokenLength) return Fail("token too long");
    token = Text(pStart, static_cast<uint32_t>(nLength));
    return true;
}

bool DatumParser::ParseQuoted(Text& token)
{
    const uint32_t uOpenLine = m_uLine;
    m_scratch.clear();
    ++m_p;  // '"'
    for (;;) {
        if (AtEnd()) return Fail("unterminated string", uOpenLine);
        char c = *m_p++;
        if (c == '"') break;
        if (c == 0) return Fail("unexpected NUL byte");
        if (c == '\n') ++m_uLine;
        // The escaped character is consumed here, after the test for the closing quote, so \" does
        // not end the string. Other backslashes stay: \n in the text remains two characters.
        if (c == '\\' && !AtEnd() && (*m_p == '"' || *m_p == '\\')) c = *m_p++;
        if (m_scratch.size() == kMaxTokenLength) return Fail("token too long", uOpenLine);
        m_scratch.push_back(c);
    }
    token = Text(m_scratch.data(), static_cast<uint32_t>(m_scratch.size()));
    return true;
}

bool DatumParser::SkipSpace()
{
    while (!AtEnd()) {
        const char c = *m_p;
        const char cNext = (m_p + 1 < m_pEnd) ? m_p[1] : 0;
        if (IsSpace(c)) {
            if (c == '\n') ++m_uLine;
            ++m_p;
        } else if (c == '/' && cNext == '/') {
            while (!AtEnd() && *m_p != '\n') ++m_p;
        } else if (c == '/' && cNext == '*') {
            const uint32_t uOpenLine = m_uLine;
            m_p += 2;
            while (!AtEnd() && !(*m_p == '*' && m_p + 1 < m_pEnd && m_p[1] == '/')) {
                if (*m_p == '\n') ++m_uLine;
                ++m_p;
            }
            if (AtEnd()) return Fail("unterminated comment", uOpenLine);
            m_p += 2;
        } else {
            break;
        }
    }
    return true;
}

bool DatumParser::Fail(const char* pszReason, uint32_t uLine)
{
    ReportFailure("QelScript::Datum::Parse : *** FAILURE ***\n\t...%s at line %u of '%s'\n", pszReason, uLine,
                  m_Source.CStr());
    return false;
}

}  // namespace QelScript
