/*
 * Walks a parsed source tree entry by entry, interns its words in the lexicon and adds each
 * finished rule to the grammar. Compile drives the walk in two passes; a helper answers false once
 * Fail has kept the reason, and that stops the walk. A value becomes a number, a word or, through
 * StoryExpressionParser, an expression tree. Compile empties the grammar and its lexicon before
 * the walk and again when the walk fails, so a half-read source leaves no rules. CompileFile puts
 * loading before this and WriteFiles after it, with a pool, lexicon and grammar of its own.
 */
#include "QelScript/StoryCompiler.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"
#include "QelScript/StoryAtom.h"
#include "QelScript/StoryAtomPool.h"
#include "QelScript/StoryExpressionParser.h"
#include "QelScript/StoryGrammar.h"
#include "QelScript/StoryLexicon.h"
#include "XBase/StandardWrappers.h"
#include "XBase/StreamWriter.h"

#include <algorithm>
#include <string_view>

using QelScript::Datum;

namespace {

bool IsStoryKeyword(const Datum* pEntry, const char* pszKeyword)
{
    // Story words compare by their bytes: "rule" is a name, not the keyword.
    return QelStrcmp(pEntry->GetName().CStr(), pszKeyword) == 0;
}

std::string QuoteStoryName(const Datum* pEntry)
{
    return "'" + std::string(pEntry->GetName().CStr()) + "'";
}

// The reason and the line out of the datum parser's report ("...<reason> at line <n> of '<source>'").
std::string StoryParseFailure(const char* pszSource)
{
    const uint32_t uCount = QelScript::GetFailureCount();
    std::string text = uCount ? QelScript::GetFailure(uCount - 1).CStr() : "";
    const size_t uReason = text.find("\t...");
    text = uReason == std::string::npos ? "the source cannot be read" : text.substr(uReason + 4);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    std::string line = "0";
    // Searched from the end, so a reason that itself holds " at line " is cut at the last one.
    // Without digits after it the text stays whole and the line stays 0.
    const size_t uAt = text.rfind(" at line ");
    if (uAt != std::string::npos) {
        const size_t uDigits = uAt + 9;
        size_t uEnd = uDigits;
        while (uEnd < text.size() && text[uEnd] >= '0' && text[uEnd] <= '9') ++uEnd;
        if (uEnd > uDigits) {
            line = text.substr(uDigits, uEnd - uDigits);
            text = text.substr(0, uAt);
        }
    }
    return std::string(pszSource) + "(" + line + "): " + text;
}

}  // namespace

bool StoryCompiler::Fail(const Datum* pAt, const std::string& reason)
{
    if (!m_Error.IsEmpty()) return false;
    const std::string source = pAt ? pAt->GetSource().CStr() : "";
    const std::string text = source + "(" + std::to_string(pAt ? pAt->GetLine() : 0) + "): " + reason;
    m_Error = XString(text.c_str(), static_cast<uint32_t>(text.size()));
    return false;
}

HRESULT StoryCompiler::Compile(const Datum* pRoot, StoryGrammar& Grammar)
{
    // Fail keeps an existing message, so one left from an earlier Compile would hide the new
    // reason.
    m_Error = XString();
    StoryLexicon* pLexicon = Grammar.GetLexicon();
    if (!pLexicon) {
        Fail(pRoot, "the grammar has no lexicon");
        return E_FAIL;
    }
    // The rules go before the atoms because they point at them.
    Grammar.Clear();
    pLexicon->Truncate(0);

    bool bOk = pRoot != nullptr || Fail(nullptr, "there is no source");
    if (bOk && (!IsStoryKeyword(pRoot, "StoryGrammar") || pRoot->GetCount() == 0))
        bOk = Fail(pRoot, "the source is one block named 'StoryGrammar'");
    // The "Words" entries are interned first, wherever they stand, then the rules in order.
    bool bVersion = false;
    for (uint32_t i = 0; bOk && i < pRoot->GetCount(); ++i)
        if (!IsStoryKeyword(pRoot->GetAt(i), "Rule")) bOk = CompileEntry(pRoot->GetAt(i), Grammar, bVersion);
    for (uint32_t i = 0; bOk && i < pRoot->GetCount(); ++i)
        if (IsStoryKeyword(pRoot->GetAt(i), "Rule")) bOk = CompileRule(pRoot->GetAt(i), Grammar);
    // Checked after both passes, so 'Version' may stand anywhere in the block and an earlier error
    // is the one reported.
    if (bOk && !bVersion) bOk = Fail(pRoot, "'Version' is missing");
    if (!bOk) {
        Grammar.Clear();
        pLexicon->Truncate(0);
        return E_FAIL;
    }
    pLexicon->MarkFileAtoms();
    return S_OK;
}

bool StoryCompiler::CompileEntry(const Datum* pEntry, StoryGrammar& Grammar, bool& bVersion)
{
    const bool bVersionEntry = IsStoryKeyword(pEntry, "Version");
    if (!bVersionEntry && !IsStoryKeyword(pEntry, "Words"))
        return Fail(pEntry, "unknown entry " + QuoteStoryName(pEntry) + " (expected 'Version', 'Words' or 'Rule')");
    if (pEntry->GetCount() > 0) return Fail(pEntry, QuoteStoryName(pEntry) + " is no block");
    if (bVersionEntry) {
        if (bVersion) return Fail(pEntry, "'Version' is given twice");
        if (QelStrcmp(pEntry->GetValue().CStr(), "1") != 0) return Fail(pEntry, "only 'Version = 1' is known");
        bVersion = true;
        return true;
    }
    // The list is dropped; interning the words is the whole effect. Wildcards are off, so "*" is
    // treated as an ordinary word here.
    std::vector<const StoryAtom*> words;
    return InternWords(pEntry, words, false, Grammar);
}

// Builds the rule in a local and hands it over only when every entry has compiled, so the grammar
// never receives part of a rule. 'When' may be left out, but one that is there must hold a word.
bool StoryCompiler::CompileRule(const Datum* pRule, StoryGrammar& Grammar)
{
    if (pRule->GetCount() == 0) return Fail(pRule, "a rule is a block of assignments");
    StoryRule rule;
    for (uint32_t i = 0; i < pRule->GetCount(); ++i) {
        const Datum* pEntry = pRule->GetAt(i);
        if (pEntry->GetCount() > 0) return Fail(pEntry, QuoteStoryName(pEntry) + " is no block");
        if (IsStoryKeyword(pEntry, "When")) {
            if (i != 0) return Fail(pEntry, "'When' comes first in its rule, once");
            if (!InternWords(pEntry, rule.When, true, Grammar)) return false;
            if (rule.When.empty()) return Fail(pEntry, "'When' holds no word");
            continue;
        }
        if (!CompileAssignment(pEntry, rule, Grammar)) return false;
    }
    if (rule.Assignments.empty()) return Fail(pRule, "the rule assigns nothing");
    Grammar.AddRule(std::move(rule));
    return true;
}

// Tries the value as a number first, then as '@' and a word, and takes the rest as an expression.
// "60" gives a number node, "@60" a word node with a number atom, "30 + 30" an add node.
bool StoryCompiler::CompileAssignment(const Datum* pEntry, StoryRule& rule, StoryGrammar& Grammar)
{
    StoryLexicon& lexicon = *Grammar.GetLexicon();
    const char* pszName = pEntry->GetName().CStr();
    const uint32_t uNameLength = pEntry->GetName().GetLength();
    const std::string_view name(pszName, uNameLength);
    float fNumber = 0;
    // A name is one word, and never a number: numbers in stories are values.
    if (uNameLength == 0 || uNameLength > StoryAtom::kMaxLength ||
        name.find_first_of(std::string_view(" \t\r\n\0", 5)) != name.npos ||
        StoryAtom::ReadNumber(pszName, uNameLength, fNumber))
        return Fail(pEntry, QuoteStoryName(pEntry) + " cannot be a name");
    for (const StoryAssignment& assignment : rule.Assignments)
        if (name == assignment.Name->GetText()) return Fail(pEntry, QuoteStoryName(pEntry) + " is assigned twice in its rule");

    StoryAssignment assignment;
    // Interned ahead of the value, so a new name takes its place in the lexicon before any word
    // its value brings in.
    assignment.Name = lexicon.Intern(pszName, uNameLength, StoryAtom::kType_Norm);
    const char* pszValue = pEntry->GetValue().CStr();
    const uint32_t uValueLength = pEntry->GetValue().GetLength();
    // "-5" and "+5" end here as one number node; the expression parser has no unary plus, and
    // would make a negate node of "-5".
    if (StoryAtom::ReadNumber(pszValue, uValueLength, fNumber)) {
        assignment.Value = StoryNode(StoryNode::kKind_Number, nullptr, fNumber);
    } else if (uValueLength > 0 && pszValue[0] == '@') {
        const std::string_view word(pszValue + 1, uValueLength - 1);
        // The explicit length 5 keeps the NUL in the set; a view made from the bare literal would
        // end before it.
        if (word.empty() || word.size() > StoryAtom::kMaxLength ||
            word.find_first_of(std::string_view(" \t\r\n\0", 5)) != word.npos)
            return Fail(pEntry, "the value of " + QuoteStoryName(pEntry) + " is no single word after '@'");
        const uint8_t Type = StoryAtom::ReadNumber(word.data(), static_cast<uint32_t>(word.size()), fNumber)
                                 ? StoryAtom::kType_Number
                                 : StoryAtom::kType_Norm;
        const StoryAtom* pWord = lexicon.Intern(word.data(), static_cast<uint32_t>(word.size()), Type);
        if (!pWord) return Fail(pEntry, "the value of " + QuoteStoryName(pEntry) + " cannot be a word");
        assignment.Value = StoryNode(StoryNode::kKind_Word, pWord, 0);
    } else {
        StoryExpressionParser parser(lexicon, std::string_view(pszValue, uValueLength));
        if (!parser.Parse(assignment.Value))
            return Fail(pEntry, "in the value of " + QuoteStoryName(pEntry) + ": " + parser.GetReason());
    }
    rule.Assignments.push_back(std::move(assignment));
    return true;
}

bool StoryCompiler::InternWords(const Datum* pAt, std::vector<const StoryAtom*>& atoms, bool bWildcards,
                                StoryGrammar& Grammar)
{
    const std::string_view text(pAt->GetValue().CStr(), pAt->GetValue().GetLength());
    size_t uPos = 0;
    for (;;) {
        const size_t uStart = text.find_first_not_of(" \t\r\n", uPos);
        if (uStart == text.npos) return true;
        // find_first_of gives npos for the last word, and min turns that into the end of the text.
        // "Match Round" gives the ranges 0 to 5 and 6 to 11, then the search from 11 finds nothing
        // and the loop ends.
        const size_t uEnd = std::min(text.find_first_of(" \t\r\n", uStart), text.size());
        const std::string_view word = text.substr(uStart, uEnd - uStart);
        uPos = uEnd;
        if (bWildcards && word == "*") {
            atoms.push_back(nullptr);
            continue;
        }
        if (word.size() > StoryAtom::kMaxLength) return Fail(pAt, "a word is longer than 1024 bytes");
        // GetText hands out a C string, so text after a NUL would be lost to code that compares by
        // it.
        if (word.find('\0') != word.npos) return Fail(pAt, "a word holds a NUL byte");
        float fValue;
        const uint8_t Type = StoryAtom::ReadNumber(word.data(), static_cast<uint32_t>(word.size()), fValue)
                                 ? StoryAtom::kType_Number
                                 : StoryAtom::kType_Norm;
        const StoryAtom* pAtom = Grammar.GetLexicon()->Intern(word.data(), static_cast<uint32_t>(word.size()), Type);
        if (!pAtom) return Fail(pAt, "'" + std::string(word) + "' cannot be a word");
        atoms.push_back(pAtom);
    }
}

// ---- Files ------------------------------------------------------------------------------------------------

HRESULT StoryCompiler::WriteFiles(const StoryGrammar& Grammar, const char* pszFolder, bool bSwap)
{
    const StoryLexicon* pLexicon = Grammar.GetLexicon();
    if (!pLexicon) return E_FAIL;
    std::string folder = pszFolder ? pszFolder : "";
    if (!folder.empty() && folder.back() != '/') folder += '/';  // "common:" gives "common:/..."

    StreamWriter lexicon;
    HRESULT hr = lexicon.Open((folder + "StoryLexicon.lef").c_str(), bSwap);
    if (XSUCCEEDED(hr)) hr = pLexicon->Write(lexicon);
    lexicon.Detach();
    // The grammar file is not begun unless the lexicon file was written.
    if (XFAILED(hr)) return hr;

    StreamWriter grammar;
    hr = grammar.Open((folder + "StoryGrammar.lef").c_str(), bSwap);
    if (XSUCCEEDED(hr)) hr = Grammar.Write(grammar);
    grammar.Detach();
    return hr;
}

HRESULT StoryCompiler::CompileFile(const char* pszSource, const char* pszFolder, bool bSwap, XString& Error)
{
    const char* pszName = pszSource ? pszSource : "";
    // Declared in this order so that they are destroyed in reverse: the pool's destructor asserts
    // that no atom is live, so the lexicon has to go first.
    StoryAtomPool pool;
    StoryLexicon lexicon(&pool);
    StoryGrammar grammar(&lexicon);
    StoryCompiler compiler;

    Datum::AddPoolRef();
    QelPtr<Datum> pRoot = Datum::Load(pszName);
    HRESULT hr = pRoot ? compiler.Compile(pRoot, grammar) : E_FAIL;
    // Cleared by hand because the pointer's own destructor would run only after the pool reference
    // is given up.
    pRoot = nullptr;
    Datum::ReleasePoolRef();

    std::string error;
    if (XFAILED(hr)) {
        // Compile records a reason for each failure, so an empty one means that Load gave no tree
        // and the datum parser's report is wanted.
        error = compiler.GetError().IsEmpty() ? StoryParseFailure(pszName) : compiler.GetError().CStr();
    } else {
        hr = WriteFiles(grammar, pszFolder, bSwap);
        if (XFAILED(hr)) error = std::string(pszName) + "(0): couldn't write the grammar files into '" +
                                 (pszFolder ? pszFolder : "") + "'";
    }
    Error = XString(error.c_str(), static_cast<uint32_t>(error.size()));
    return hr;
}
