#pragma once
// The rules of the rule grammar over one lexicon. A rule has an optional pattern ("When": words
// that must stand together in a story, null atoms matching any one atom) and assignments, each
// giving one name either an expression or a word. The reader picks, for a name, the matching rule
// with the most literal words, the later one on a tie.
//
// File: mark FF 00 | "QGRM" | u32 version 1 | u32 lexicon count it was built against | u32 rule
// count | per rule: u32 pattern length P, P x u32 atom code (0xFFFFFFFF = any atom), u32
// assignment count, per assignment u32 name code and a node.
// Node: u8 kind | u32 atom code (0xFFFFFFFF none) | f32 number | u32 child count | the children.
// Nesting is at most kMaxDepth. Every count, code, kind and depth is checked before use.

#include "QelScript/StoryNode.h"
#include "XBase/QelTypes.h"

#include <cstdint>
#include <span>
#include <vector>

class StoryAtom;
class StoryLexicon;
class StoryReader;
class StreamReader;
class StreamWriter;

// A story function: evaluates its call node (the arguments it needs, through the reader) into
// Out, or answers a failure that fails the query.
using StoryFunction = HRESULT (*)(StoryReader& Reader, const StoryNode* Call, float& Out);

struct StoryAssignment
{
    const StoryAtom* Name = nullptr;
    StoryNode Value;  // a word node for a word assignment, otherwise the expression
};

struct StoryRule
{
    std::vector<const StoryAtom*> When;  // null = any one atom
    std::vector<StoryAssignment> Assignments;

    uint32_t GetLiteralCount() const;
};

// Where an assignment of a name stands: rule and assignment index.
struct StoryRuleRef
{
    uint32_t Rule;
    uint32_t Assignment;
};

class StoryGrammar
{
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kMaxDepth = 64;
    static constexpr uint32_t kAnyAtom = 0xFFFFFFFF;  // a pattern's wildcard
    static constexpr uint32_t kNoAtom = 0xFFFFFFFF;   // a node without an atom

    StoryGrammar() = default;
    explicit StoryGrammar(StoryLexicon* pLexicon) { Init(pLexicon); }

    StoryGrammar(const StoryGrammar&) = delete;
    StoryGrammar& operator=(const StoryGrammar&) = delete;

    // Sets the lexicon once; a second call reports "m_Lexicon == 0" and keeps the first.
    void Init(StoryLexicon* pLexicon);
    StoryLexicon* GetLexicon() const { return m_Lexicon; }

    // The grammar file through the default storage. A file that cannot be opened, or is not a
    // sound grammar for the lexicon's file atoms, is reported once, naming it, and leaves the
    // grammar empty.
    HRESULT Load(const char* pszFileName);
    // The file's contents behind the mark that the reader has already read.
    HRESULT Read(StreamReader& Reader, const char* pszName);
    // The file's contents behind the mark the writer has written.
    HRESULT Write(StreamWriter& Writer) const;

    // Rules and functions go; the lexicon stays.
    void Clear();

    // Appends a rule; its atoms must be file atoms of the lexicon (the compiler's use).
    void AddRule(StoryRule rule);
    uint32_t GetRuleCount() const { return static_cast<uint32_t>(m_Rules.size()); }
    const StoryRule& GetRule(uint32_t uIndex) const { return m_Rules[uIndex]; }
    // The assignments of a name, in source order.
    std::span<const StoryRuleRef> GetAssignments(const StoryAtom* pName) const;

    // Story functions, by the atom of their name. A later registration of an atom replaces the
    // earlier one.
    void RegisterFunction(const StoryAtom* pName, StoryFunction pFunction);
    StoryFunction FindFunction(const StoryAtom* pName) const;

private:
    struct Function
    {
        const StoryAtom* Name;
        StoryFunction Call;
    };

    void Index(uint32_t uRule);
    HRESULT ReadRules(StreamReader& Reader, std::vector<StoryRule>& rules) const;
    HRESULT ReadNode(StreamReader& Reader, uint32_t uAtomLimit, uint32_t uDepth, StoryNode& node) const;
    HRESULT WriteNode(StreamWriter& Writer, const StoryNode& node) const;
    void ReportBadFile(const char* pszName);

    StoryLexicon* m_Lexicon = nullptr;
    std::vector<StoryRule> m_Rules;
    std::vector<std::vector<StoryRuleRef>> m_ByName;  // by the name's atom code
    std::vector<Function> m_Functions;
};
