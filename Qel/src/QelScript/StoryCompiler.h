#pragma once
// Compiles the rule-grammar source (a datum text) into a lexicon and a grammar, and writes the
// two files that the game reads. The source:
//
//   StoryGrammar
//   {
//       Version = 1;
//       Words = "Match DeathMatch Round 1";        // optional, repeatable: interned first
//       Rule
//       {
//           When = "Payload BazookaRound";         // optional, first; "*" matches any one word
//           Exp-Range = 60;                         // a number
//           Exp-Sound = "@BazookaBlast";            // a word
//           Shock-Damage = "max(0, 50 * (1 - story(Shock-Range) / Exp-Range))";  // an expression
//       }
//   }
//
// Expressions:
//   cmp := sum [(< | <= | > | >= | == | !=) sum]        (1 or 0)
//   sum := term {(+ | -) term}
//   term := unary {(* | /) unary}
//   unary := - unary | primary
//   primary := number | name | name ( [cmp {, cmp}] ) | ( cmp )
// Names hold letters, digits, '_' and '-', a '-' only between two such characters ("Exp-Range"):
// a binary minus has a blank before it. Nesting is at most StoryGrammar::kMaxDepth.
//
// The lexicon lists atoms in order of first appearance: all "Words" entries, then for each rule
// its When, its names, calls and word values. The compiled lexicon's atoms are its file atoms.

#include "XBase/QelTypes.h"
#include "XBase/XString.h"

#include <string>
#include <vector>

class StoryAtom;
class StoryGrammar;
struct StoryRule;

namespace QelScript {
class Datum;
}

class StoryCompiler
{
public:
    // Compiles the tree into the grammar and the grammar's lexicon, both emptied first. On an
    // error the grammar and lexicon are left empty and GetError tells "<source>(<line>): <reason>".
    HRESULT Compile(const QelScript::Datum* pRoot, StoryGrammar& Grammar);
    const XString& GetError() const { return m_Error; }

    // Writes "StoryLexicon.lef" and "StoryGrammar.lef" into the folder (through the default
    // storage), in the other byte order when bSwap is set.
    static HRESULT WriteFiles(const StoryGrammar& Grammar, const char* pszFolder, bool bSwap);

    // Loads the source file, compiles it and writes both files: what the command "storyc" and the
    // content build run. On a failure Error tells why, as GetError does.
    static HRESULT CompileFile(const char* pszSource, const char* pszFolder, bool bSwap, XString& Error);

private:
    // "Version" and "Words"; anything else but "Rule" is an error.
    bool CompileEntry(const QelScript::Datum* pEntry, StoryGrammar& Grammar, bool& bVersion);
    bool CompileRule(const QelScript::Datum* pRule, StoryGrammar& Grammar);
    bool CompileAssignment(const QelScript::Datum* pEntry, StoryRule& rule, StoryGrammar& Grammar);
    // Interns the blank-separated words of a text (numbers as numbers); "*" gives null when
    // bWildcards is set. False when a word cannot be an atom.
    bool InternWords(const QelScript::Datum* pAt, std::vector<const StoryAtom*>& atoms, bool bWildcards,
                     StoryGrammar& Grammar);
    // Records "<source>(<line>): <reason>" for the first failure and answers false.
    bool Fail(const QelScript::Datum* pAt, const std::string& reason);

    XString m_Error;
};
