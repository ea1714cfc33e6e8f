#pragma once
// Evaluates the named values of one story at a time against the grammar.
//
// An evaluation is opened by Setup (or an id form of Query), which takes a reference on the story
// and sets m_Limit to the chain's length + 1, and ended by Reset, which drops the reference and
// forgets the results. Opening a second evaluation is reported ("m_Limit == 0") and replaces the
// first; building stories in the archive meanwhile is fine (explosions nest).
//
// Query(N), within an evaluation: the result remembered for N (success or failure), else the
// value of the best rule that assigns N an expression and whose When matches the chain, else the
// number atom right after the last N in the chain, else E_FAIL. A failure leaves the output as it
// was. Expressions compute in float, each operation rounded, in source order; a division by zero,
// a result that is not finite, a value asked again while it is being computed, or nesting deeper
// than kMaxDepth fails the query. A call goes to the sieve listed for its atom, else to the
// grammar's story function; without either it fails.

#include "XBase/QelTypes.h"
#include "XBase/XString.h"

#include <cstdint>
#include <span>
#include <vector>

class StoryArchive;
class StoryAtom;
class StoryGrammar;
class StoryNode;
class StorySieve;
struct StoryRule;

// One name to query and where its value goes.
struct StoryQuery
{
    const char* Name;
    float* Value;
};

class StoryReader
{
public:
    static constexpr uint32_t kBuckets = 512;
    static constexpr uint32_t kMaxItems = 8192;
    static constexpr uint32_t kMaxDepth = 64;

    // Both must outlive the reader.
    StoryReader(StoryArchive* pArchive, StoryGrammar* pGrammar);
    ~StoryReader();

    StoryReader(const StoryReader&) = delete;
    StoryReader& operator=(const StoryReader&) = delete;

    StoryArchive* GetArchive() const { return m_pArchive; }
    StoryGrammar* GetGrammar() const { return m_pGrammar; }

    // ---- Evaluations --------------------------------------------------------------------------
    // Opens the evaluation of a stored story (reported and nothing opened for an id that names
    // none).
    void Setup(uint32_t StoryId);
    // Ends the evaluation: the index is cleared, its items go back to the pool and the story's
    // reference is dropped. Nothing when none is open.
    void Reset();
    bool IsOpen() const { return m_Limit != 0; }
    uint32_t GetStoryId() const { return m_StoryId; }

    // ---- Queries --------------------------------------------------------------------------------
    HRESULT Query(const char* pszName, float& fOut);
    HRESULT Query(const StoryAtom* pName, float& fOut);
    // Set up the story, then query; the evaluation stays open for the caller to reset.
    HRESULT Query(uint32_t StoryId, const char* pszName, float& fOut);
    // Every pair is queried; answers the first failure, or S_OK.
    HRESULT Query(uint32_t StoryId, std::span<const StoryQuery> Queries);
    // Set up, query and reset: true with the value when the story yields it.
    bool Lookup(uint32_t StoryId, const char* pszName, float& fOut);

    // The atom after the last "Exp-Sound" of the chain, else the word of the best word rule for
    // "Exp-Sound", else E_FAIL with the output untouched.
    HRESULT QuerySound(XString& out);

    // Evaluates two values of the team's story with the words added (a temporary story, only when
    // there are words), then resets and releases what it made, leaving every count as it was.
    // Answers the first failure, or S_OK.
    HRESULT QueryPair(uint32_t TeamStory, const char* pszWords, const char* pszName1, float& fOut1,
                      const char* pszName2, float& fOut2);

    // Whether the chain holds the word; Has answers S_OK when it does and E_FAIL otherwise.
    bool HasWord(const char* pszWord) const;
    HRESULT Has(const char* pszName) const;
    bool HasAtom(const StoryAtom* pAtom) const;

    // The atoms of the chain under evaluation, first to last (empty when none is open).
    std::span<const StoryAtom* const> GetAtoms() const { return m_Chain; }

    // The value of the number atom right after the last pName of the chain (not evaluated).
    HRESULT GetStoryNumber(const StoryAtom* pName, float& fOut) const;

    // ---- For sieves and story functions ----------------------------------------------------------
    // Evaluates a node of the current evaluation (null fails).
    HRESULT Evaluate(const StoryNode* Node, float& fOut);

    // ---- Sieves ---------------------------------------------------------------------------------
    // Lists a sieve; one whose atom is listed already is reported
    // ("(*Iter)->GetAtom() != Sieve->GetAtom()") and not listed.
    void AddSieve(StorySieve* Sieve);
    // Takes a sieve out of the list; nothing when it is not listed.
    void RemoveSieve(StorySieve* Sieve);

private:
    enum : uint8_t
    {
        kItem_InProgress,
        kItem_Done,
    };

    struct Item
    {
        const StoryAtom* Key;
        uint32_t Next;
        float Value;
        HRESULT Result;
        uint8_t State;
    };

    uint32_t FindItem(const StoryAtom* pKey) const;
    uint32_t NewItem(const StoryAtom* pKey);
    HRESULT Compute(const StoryAtom* pName, float& fOut);
    HRESULT EvaluateNode(const StoryNode* Node, float& fOut);
    HRESULT Call(const StoryNode* Node, float& fOut);
    // The best matching assignment of the name of the wanted kind (word or expression).
    const StoryNode* FindBest(const StoryAtom* pName, bool bWord);
    bool Matches(uint32_t uRule);
    bool MatchesAt(const StoryRule& rule, size_t uStart) const;

    StoryArchive* m_pArchive;
    StoryGrammar* m_pGrammar;
    uint32_t m_StoryId = ~0u;
    uint32_t m_Limit = 0;
    uint32_t m_uDepth = 0;
    std::vector<const StoryAtom*> m_Chain;
    std::vector<uint32_t> m_Buckets;
    std::vector<Item> m_Items;
    std::vector<uint8_t> m_RuleMatch;  // per rule: 0 not tried, 1 matches, 2 does not
    std::vector<StorySieve*> m_Sieves;
};
