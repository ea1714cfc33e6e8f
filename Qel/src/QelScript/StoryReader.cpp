/*
 * Computes named numbers for one story by matching grammar rules against its chain of atoms. Query
 * looks for a remembered item, then Compute picks a rule through FindBest and Matches or falls
 * back to the chain itself. Evaluate walks the chosen expression and comes back into Query for
 * each name it meets, so one request can fill many items. Items, rule matches and the depth count
 * belong to the open evaluation, so Setup must come before any query and Reset after the last one.
 * The list of sieves outlives evaluations.
 */
#include "QelScript/StoryReader.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryAtom.h"
#include "QelScript/StoryGrammar.h"
#include "QelScript/StoryLexicon.h"
#include "QelScript/StoryNode.h"
#include "QelScript/StorySieve.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

namespace {

// Marks both an empty bucket and the end of a bucket's list. It can't clash with a real index, as
// those stay below kMaxItems.
constexpr uint32_t kNoStoryItem = 0xFFFFFFFF;

uint32_t StoryBucketOf(const StoryAtom* pKey)
{
    // The mask works as a remainder only while kBuckets is a power of two: with 512, code 1000
    // gives 1000 & 511 = 488.
    return pKey->GetCode() & (StoryReader::kBuckets - 1);
}

}  // namespace

StoryReader::StoryReader(StoryArchive* pArchive, StoryGrammar* pGrammar)
    : m_pArchive(pArchive), m_pGrammar(pGrammar), m_Buckets(kBuckets, kNoStoryItem)
{
    QELASSERT(pArchive != 0);
    QELASSERT(pGrammar != 0);
}

StoryReader::~StoryReader()
{
    // An evaluation left open still holds a story reference, so the archive must be alive here.
    Reset();
}

// ---- Evaluations ------------------------------------------------------------------------------------------

void StoryReader::Setup(uint32_t StoryId)
{
    QELASSERT(m_Limit == 0);
    Reset();
    // An evaluation opens only past this test, so an open reader has a non-null archive and the
    // queries use it unchecked. The grammar may still be null.
    const bool bStored = m_pArchive && m_pArchive->IsStored(StoryId);
    QELASSERT(bStored);
    if (!bStored) return;
    m_pArchive->AddRef(StoryId);
    m_StoryId = StoryId;
    m_pArchive->GetChain(StoryId, m_Chain);
    // Cached matches hold for one chain only, so each Setup starts every rule at 0, not tried.
    m_RuleMatch.assign(m_pGrammar ? m_pGrammar->GetRuleCount() : 0, 0);
    // The extra 1 keeps a story with an empty chain open: no atoms give 1, three atoms give 4, and
    // 0 is left to mean closed.
    m_Limit = static_cast<uint32_t>(m_Chain.size()) + 1;
}

void StoryReader::Reset()
{
    if (m_Limit == 0) return;
    // Clears only the buckets that were used instead of all 512. It needs the keys, so it must run
    // before m_Items is emptied; a bucket left behind would point at an item that is gone.
    for (const Item& item : m_Items) m_Buckets[StoryBucketOf(item.Key)] = kNoStoryItem;
    m_Items.clear();
    m_Chain.clear();
    m_Limit = 0;
    m_uDepth = 0;
    // The id is copied out so that the reader is already closed and reusable by the time the
    // archive is called.
    const uint32_t uStory = m_StoryId;
    m_StoryId = ~0u;
    // The evaluation's own reference: dropped quietly, as a story may be being built meanwhile.
    m_pArchive->Drop(uStory);
}

// ---- Queries ---------------------------------------------------------------------------------------------

HRESULT StoryReader::Query(const char* pszName, float& fOut)
{
    if (!IsOpen() || !pszName) return E_FAIL;
    // A null atom from the lexicon ends in E_FAIL in the overload below.
    return Query(m_pArchive->GetLexicon()->Find(pszName), fOut);
}

// Each name is computed at most once per evaluation while there is room for its item; failures are
// remembered like values.
HRESULT StoryReader::Query(const StoryAtom* pName, float& fOut)
{
    if (!IsOpen() || !pName) return E_FAIL;
    uint32_t uItem = FindItem(pName);
    if (uItem != kNoStoryItem) {
        const Item& item = m_Items[uItem];
        // With A = B + 1 and B = A, querying A marks A in progress, B then asks for A and fails
        // here, and so both A and B are stored as failed.
        if (item.State == kItem_InProgress) return E_FAIL;  // the value depends on itself
        if (XSUCCEEDED(item.Result)) fOut = item.Value;
        return item.Result;
    }
    // The item must exist before Compute runs, since its in-progress state is what stops a name
    // that leads back to itself.
    uItem = NewItem(pName);
    if (uItem == kNoStoryItem) {
        QelAssertFailed(__FILE__, __LINE__, "false");
        return E_FAIL;
    }
    float fValue = 0;
    const HRESULT hr = Compute(pName, fValue);
    // Looked up again by index because nested queries push items and may move the array; a
    // reference taken before Compute could dangle.
    Item& item = m_Items[uItem];  // the computation may have grown the array
    item.State = kItem_Done;
    item.Result = hr;
    item.Value = fValue;
    if (XSUCCEEDED(hr)) fOut = fValue;
    return hr;
}

HRESULT StoryReader::Query(uint32_t StoryId, const char* pszName, float& fOut)
{
    Setup(StoryId);
    return Query(pszName, fOut);
}

HRESULT StoryReader::Query(uint32_t StoryId, std::span<const StoryQuery> Queries)
{
    Setup(StoryId);
    HRESULT hrFirst = S_OK;
    for (const StoryQuery& query : Queries) {
        // A null Value pointer counts as a failure of that pair, and the pairs after it are still
        // queried.
        const HRESULT hr = query.Value ? Query(query.Name, *query.Value) : E_FAIL;
        if (XFAILED(hr) && XSUCCEEDED(hrFirst)) hrFirst = hr;
    }
    return hrFirst;
}

bool StoryReader::Lookup(uint32_t StoryId, const char* pszName, float& fOut)
{
    Setup(StoryId);
    const HRESULT hr = Query(pszName, fOut);
    Reset();
    return XSUCCEEDED(hr);
}

HRESULT StoryReader::QuerySound(XString& out)
{
    if (!IsOpen()) return E_FAIL;
    const StoryAtom* pKey = m_pArchive->GetLexicon()->Find("Exp-Sound");
    if (!pKey) return E_FAIL;
    // Searches from the end so that the last mention decides. If that mention closes the chain
    // there is no atom to take, and the word rules are tried instead of earlier mentions.
    for (size_t i = m_Chain.size(); i-- > 0;) {
        if (m_Chain[i] != pKey) continue;
        if (i + 1 < m_Chain.size()) {
            out = XString(m_Chain[i + 1]->GetText(), m_Chain[i + 1]->GetLength());
            return S_OK;
        }
        break;
    }
    if (const StoryNode* pWord = FindBest(pKey, true)) {
        out = XString(pWord->GetAtom()->GetText(), pWord->GetAtom()->GetLength());
        return S_OK;
    }
    return E_FAIL;
}

HRESULT StoryReader::QueryPair(uint32_t TeamStory, const char* pszWords, const char* pszName1, float& fOut1,
                               const char* pszName2, float& fOut2)
{
    uint32_t uStory = TeamStory;
    uint32_t uMade = StoryArchive::kNone;
    if (pszWords && *pszWords) {
        // The story made here carries a reference that this method must give back with Release, on
        // every path after this one.
        uMade = m_pArchive->EnterAddLeave(TeamStory, pszWords);
        if (uMade == StoryArchive::kNone) return E_FAIL;
        uStory = uMade;
    }
    Setup(uStory);
    const HRESULT hr1 = Query(pszName1, fOut1);
    // Queried even when the first value failed, so fOut2 can be set although the answer is a
    // failure.
    const HRESULT hr2 = Query(pszName2, fOut2);
    // The reader lets go of its own reference before the one from EnterAddLeave is released.
    Reset();
    if (uMade != StoryArchive::kNone) m_pArchive->Release(uMade);
    return XFAILED(hr1) ? hr1 : hr2;
}

bool StoryReader::HasWord(const char* pszWord) const
{
    return IsOpen() && pszWord && HasAtom(m_pArchive->GetLexicon()->Find(pszWord));
}

HRESULT StoryReader::Has(const char* pszName) const
{
    return HasWord(pszName) ? S_OK : E_FAIL;
}

bool StoryReader::HasAtom(const StoryAtom* pAtom) const
{
    if (!pAtom) return false;
    // Atoms are compared by address, so equal words must share one atom.
    for (const StoryAtom* pInChain : m_Chain)
        if (pInChain == pAtom) return true;
    return false;
}

HRESULT StoryReader::GetStoryNumber(const StoryAtom* pName, float& fOut) const
{
    if (!pName) return E_FAIL;
    // In a chain "Level 5 Level 7" the answer for Level is 7; in "Level 5 Level Fire" it fails, as
    // the 5 belongs to an earlier mention.
    for (size_t i = m_Chain.size(); i-- > 0;) {
        if (m_Chain[i] != pName) continue;
        // Only the last mention counts; its number is read by value, so "5.0" equals "5.000000".
        if (i + 1 < m_Chain.size() && m_Chain[i + 1]->IsNumber()) {
            fOut = m_Chain[i + 1]->GetValue();
            return S_OK;
        }
        break;
    }
    return E_FAIL;
}

// ---- Evaluation -------------------------------------------------------------------------------------------

HRESULT StoryReader::Compute(const StoryAtom* pName, float& fOut)
{
    // A rule beats the story: a rule that fails fails the query, with no fall-back.
    if (const StoryNode* pNode = FindBest(pName, false)) return Evaluate(pNode, fOut);
    // Reached only when no expression rule matches. Word rules are passed over above, so a name
    // that has just those still gets its number from the chain.
    return GetStoryNumber(pName, fOut);
}

// Returns a pointer into the grammar's own rules, so the grammar must not change while the node is
// in use.
const StoryNode* StoryReader::FindBest(const StoryAtom* pName, bool bWord)
{
    if (!m_pGrammar) return nullptr;
    const StoryNode* pBest = nullptr;
    uint32_t uBestLiterals = 0;
    for (const StoryRuleRef& ref : m_pGrammar->GetAssignments(pName)) {
        const StoryRule& rule = m_pGrammar->GetRule(ref.Rule);
        const StoryNode& value = rule.Assignments[ref.Assignment].Value;
        if ((value.GetKind() == StoryNode::kKind_Word) != bWord) continue;
        const uint32_t uLiterals = rule.GetLiteralCount();
        // The most literal words win; on a tie the later rule, as the rules come in source order.
        if ((pBest && uLiterals < uBestLiterals) || !Matches(ref.Rule)) continue;
        pBest = &value;
        uBestLiterals = uLiterals;
    }
    return pBest;
}

// Tries When at each position of the chain as a run of neighbouring atoms and caches the answer.
// An empty When matches every story.
bool StoryReader::Matches(uint32_t uRule)
{
    if (uRule < m_RuleMatch.size() && m_RuleMatch[uRule] != 0) return m_RuleMatch[uRule] == 1;
    const StoryRule& rule = m_pGrammar->GetRule(uRule);
    bool bMatch = rule.When.empty();
    // Five atoms and a When of two give starts 0 to 3. Adding on the left avoids the unsigned wrap
    // that a subtraction would give when When is longer than the chain.
    for (size_t uStart = 0; !bMatch && uStart + rule.When.size() <= m_Chain.size(); ++uStart)
        bMatch = MatchesAt(rule, uStart);
    if (uRule < m_RuleMatch.size()) m_RuleMatch[uRule] = bMatch ? 1 : 2;
    return bMatch;
}

bool StoryReader::MatchesAt(const StoryRule& rule, size_t uStart) const
{
    // A null entry in When fits any atom. The caller guarantees that the run ends within the
    // chain.
    for (size_t i = 0; i < rule.When.size(); ++i)
        if (rule.When[i] && rule.When[i] != m_Chain[uStart + i]) return false;
    return true;
}

HRESULT StoryReader::Evaluate(const StoryNode* Node, float& fOut)
{
    // Depth counts nested Evaluate calls, across names as well as within one expression, because a
    // value node comes back here through Query and Compute. The 65th level fails.
    if (!Node || !IsOpen() || m_uDepth >= kMaxDepth) return E_FAIL;
    ++m_uDepth;
    float fValue = 0;
    const HRESULT hr = EvaluateNode(Node, fValue);
    --m_uDepth;
    if (XFAILED(hr)) return hr;
    // Tested at every node, so an overflow can't be undone further up: 1e38 * 10 fails even if the
    // result would next be divided by 100.
    if (!QelFinite(fValue)) return E_FAIL;
    fOut = fValue;
    return S_OK;
}

HRESULT StoryReader::EvaluateNode(const StoryNode* Node, float& fOut)
{
    switch (Node->GetKind()) {
    case StoryNode::kKind_Number:
        fOut = Node->GetNumber();
        return S_OK;
    case StoryNode::kKind_Value:
        return Query(Node->GetAtom(), fOut);
    case StoryNode::kKind_Call:
        return Call(Node, fOut);
    // A word has no numeric value; QuerySound reads it through FindBest instead.
    case StoryNode::kKind_Word:
        return E_FAIL;
    case StoryNode::kKind_Negate: {
        float fA = 0;
        const HRESULT hr = Evaluate(Node->GetChild(0), fA);
        if (XSUCCEEDED(hr)) fOut = -fA;
        return hr;
    }
    default:
        break;
    }
    float fA = 0;
    float fB = 0;
    // Operators from here on need two children. The right one is skipped when the left fails, so
    // names used only there are not queried.
    HRESULT hr = Evaluate(Node->GetChild(0), fA);
    if (XSUCCEEDED(hr)) hr = Evaluate(Node->GetChild(1), fB);
    if (XFAILED(hr)) return hr;
    switch (Node->GetKind()) {
    case StoryNode::kKind_Add:
        fOut = fA + fB;
        return S_OK;
    case StoryNode::kKind_Subtract:
        fOut = fA - fB;
        return S_OK;
    case StoryNode::kKind_Multiply:
        fOut = fA * fB;
        return S_OK;
    case StoryNode::kKind_Divide:
        // Also true for negative zero.
        if (fB == 0) return E_FAIL;
        fOut = fA / fB;
        return S_OK;
    case StoryNode::kKind_Less:
        // Comparisons yield plain 1 or 0, so a rule can multiply by them to switch a term on or
        // off.
        fOut = fA < fB ? 1.0f : 0.0f;
        return S_OK;
    case StoryNode::kKind_LessEqual:
        fOut = fA <= fB ? 1.0f : 0.0f;
        return S_OK;
    case StoryNode::kKind_Greater:
        fOut = fA > fB ? 1.0f : 0.0f;
        return S_OK;
    case StoryNode::kKind_GreaterEqual:
        fOut = fA >= fB ? 1.0f : 0.0f;
        return S_OK;
    case StoryNode::kKind_Equal:
        fOut = fA == fB ? 1.0f : 0.0f;
        return S_OK;
    case StoryNode::kKind_NotEqual:
        fOut = fA != fB ? 1.0f : 0.0f;
        return S_OK;
    default:
        return E_FAIL;
    }
}

HRESULT StoryReader::Call(const StoryNode* Node, float& fOut)
{
    // The arguments are passed on unevaluated; the sieve or function evaluates those it wants. The
    // loop is left with the call's result, so the list isn't walked any further once Filter has
    // run.
    for (StorySieve* pSieve : m_Sieves)
        if (pSieve->GetAtom() == Node->GetAtom()) return pSieve->Filter(*this, Node, fOut);
    if (StoryFunction pFunction = m_pGrammar ? m_pGrammar->FindFunction(Node->GetAtom()) : nullptr)
        return pFunction(*this, Node, fOut);
    return E_FAIL;
}

// ---- The index of results ------------------------------------------------------------------------------

uint32_t StoryReader::FindItem(const StoryAtom* pKey) const
{
    // Several keys can share a bucket, so the key itself is compared along the list.
    for (uint32_t uItem = m_Buckets[StoryBucketOf(pKey)]; uItem != kNoStoryItem; uItem = m_Items[uItem].Next)
        if (m_Items[uItem].Key == pKey) return uItem;
    return kNoStoryItem;
}

uint32_t StoryReader::NewItem(const StoryAtom* pKey)
{
    if (m_Items.size() >= kMaxItems) return kNoStoryItem;
    // The reference points into m_Buckets, which keeps its size, so it survives the push below.
    // The new item takes the old head as its Next before the head is replaced.
    uint32_t& uHead = m_Buckets[StoryBucketOf(pKey)];
    m_Items.push_back({pKey, uHead, 0, E_FAIL, kItem_InProgress});
    uHead = static_cast<uint32_t>(m_Items.size() - 1);
    return uHead;
}

// ---- Sieves ------------------------------------------------------------------------------------------------

void StoryReader::AddSieve(StorySieve* Sieve)
{
    // The list keeps a bare pointer, so a sieve must be removed before it is destroyed. Its atom
    // should be set by now, as duplicates are looked for only here. Values already remembered in
    // an open evaluation are not computed again for it.
    if (!Sieve) return;
    for (auto Iter = m_Sieves.begin(); Iter != m_Sieves.end(); ++Iter) {
        QELASSERT((*Iter)->GetAtom() != Sieve->GetAtom());
        if ((*Iter)->GetAtom() == Sieve->GetAtom()) return;
    }
    m_Sieves.push_back(Sieve);
}

void StoryReader::RemoveSieve(StorySieve* Sieve)
{
    for (auto Iter = m_Sieves.begin(); Iter != m_Sieves.end(); ++Iter) {
        // Compares the sieve, not its atom, so removing one that was refused as a duplicate leaves
        // the listed one in place.
        if (*Iter == Sieve) {
            m_Sieves.erase(Iter);
            return;
        }
    }
}
