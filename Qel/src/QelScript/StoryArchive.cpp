/*
 * Keeps stories in a fixed table of 512 counted entries, each adding its own atoms to those of its
 * base. Enter claims an entry, the Add functions split text into words, intern them in the lexicon
 * and append their codes, and Leave closes the story and hands its id to the caller. A story keeps
 * its base alive through a reference, so dropping the last one can free a whole chain. The table
 * can also be written, read back after checks, or restored from a copy.
 */
#include "QelScript/StoryArchive.h"

#include "QelScript/StoryAtom.h"
#include "QelScript/StoryLexicon.h"
#include "QelScript/StoryStream.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <charconv>
#include <system_error>

void StoryArchive::Init(StoryLexicon* pLexicon)
{
    QELASSERT(m_Lexicon == 0);
    if (!m_Lexicon) m_Lexicon = pLexicon;
}

// ---- Building a story -------------------------------------------------------------------------------

uint32_t StoryArchive::Enter(uint32_t BaseId)
{
    QELASSERT(m_Lexicon != 0);
    QELASSERT(m_StoryId == ~0u);
    if (!m_Lexicon || m_StoryId != kNone) return kNone;
    // Checked before an entry is claimed, so a refused base leaves the table untouched.
    if (BaseId != kNone && !IsStored(BaseId)) {
        QelAssertFailed(__FILE__, __LINE__, "m_Tree[m_StoryId].Code != ~0u");
        return kNone;
    }
    uint32_t uFree = 0;
    while (uFree < kMaxLeafs && m_Tree[uFree].Code != kNone) ++uFree;
    if (uFree == kMaxLeafs) {
        QelAssertFailed(__FILE__, __LINE__, "false");
        return kNone;
    }
    Leaf& leaf = m_Tree[uFree];
    leaf.Code = uFree;
    leaf.Base = BaseId;
    // This reference belongs to the caller of Enter and is given back with Release.
    leaf.Refs = 1;
    leaf.Atoms.clear();
    // The new story's own hold on its base. With story 0 at one reference, Enter(0) raises it to
    // 2; the caller may then release story 0 and it lives on with 1 until the new story goes.
    if (BaseId != kNone) AddRef(BaseId);
    m_StoryId = uFree;
    return uFree;
}

bool StoryArchive::RequireOpen() const
{
    QELASSERT(m_StoryId != ~0u);
    return m_StoryId != kNone;
}

void StoryArchive::AddWords(const char* pszText)
{
    if (!RequireOpen() || !pszText) return;
    AddWordsOf(pszText, static_cast<uint32_t>(QelStrlen(pszText)));
}

void StoryArchive::AddWordsOf(const char* pText, uint32_t uLength)
{
    const auto IsBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    const char* p = pText;
    const char* pEnd = pText + uLength;
    while (p < pEnd) {
        while (p < pEnd && IsBlank(*p)) ++p;
        const char* pWord = p;
        while (p < pEnd && !IsBlank(*p)) ++p;
        // Blanks at the end of the text leave an empty word, which ends the loop.
        if (p == pWord) break;
        const uint32_t uWord = static_cast<uint32_t>(p - pWord);
        float fValue;
        // Only the answer counts here: the value read is dropped and the word is interned by its
        // text. "Grub 2" gives a plain atom and a number atom.
        const uint8_t Type = StoryAtom::ReadNumber(pWord, uWord, fValue) ? StoryAtom::kType_Number : StoryAtom::kType_Norm;
        if (const StoryAtom* pAtom = m_Lexicon->Intern(pWord, uWord, Type)) Append(pAtom);
    }
}

void StoryArchive::AddNumber(float Value)
{
    if (!RequireOpen()) return;
    // The text of "%f", made without the C library's locale so that every peer writes the same.
    char text[64];  // the largest float takes 46 characters
    // 12.5 becomes "12.500000". No terminating zero is written, so the length comes from the end
    // pointer in the result.
    const std::to_chars_result result =
        std::to_chars(text, text + sizeof(text), static_cast<double>(Value), std::chars_format::fixed, 6);
    if (result.ec == std::errc()) AddWordsOf(text, static_cast<uint32_t>(result.ptr - text));
}

void StoryArchive::AddNumber(const char* pszWord, float Value)
{
    AddWords(pszWord);
    AddNumber(Value);
}

void StoryArchive::AddNumber(const char* pszWord1, float Value1, const char* pszWord2, float Value2)
{
    AddNumber(pszWord1, Value1);
    AddNumber(pszWord2, Value2);
}

void StoryArchive::AddPair(const char* pszWord1, float Value1, const char* pszWord2, float Value2)
{
    AddNumber(pszWord1, Value1, pszWord2, Value2);
}

void StoryArchive::AddAtom(const StoryAtom* pAtom)
{
    if (!RequireOpen() || !pAtom) return;
    // The atom may come from another lexicon (the dictionary's): it is interned here by its text.
    if (pAtom->IsNumber()) {
        // Codes belong to one lexicon, so the foreign atom's code cannot be stored. A number is
        // interned whole and keeps its type, without being read again.
        if (const StoryAtom* pOwn = m_Lexicon->Intern(pAtom->GetText(), pAtom->GetLength(), StoryAtom::kType_Number))
            Append(pOwn);
    } else {
        AddWordsOf(pAtom->GetText(), pAtom->GetLength());
    }
}

void StoryArchive::Append(const StoryAtom* pAtom)
{
    std::vector<uint32_t>& atoms = m_Tree[m_StoryId].Atoms;
    // Past 512 atoms the new one is dropped with a report; the story stays open and keeps what it
    // has.
    if (atoms.size() >= kMaxAtoms) {
        QelAssertFailed(__FILE__, __LINE__, "false");
        return;
    }
    atoms.push_back(pAtom->GetCode());
}

uint32_t StoryArchive::AddAtomsAndLeave(std::span<const StoryAtom* const> A, std::span<const StoryAtom* const> B)
{
    if (!RequireOpen()) return kNone;
    for (const StoryAtom* pAtom : A) AddAtom(pAtom);
    for (const StoryAtom* pAtom : B) AddAtom(pAtom);
    return Leave();
}

uint32_t StoryArchive::Leave()
{
    if (!RequireOpen()) return kNone;
    const uint32_t uId = m_StoryId;
    // Only the open mark is cleared. The entry and its reference stay, now in the hands of whoever
    // holds the id.
    m_StoryId = kNone;
    return uId;
}

uint32_t StoryArchive::EnterAddLeave(uint32_t BaseId, const char* pszWordsA, const char* pszWordsB)
{
    // A failed Enter must not add the words to a story someone else has open.
    if (Enter(BaseId) == kNone) return kNone;
    AddWords(pszWordsA);
    AddWords(pszWordsB);
    return Leave();
}

uint32_t StoryArchive::OpenTurnStory(uint32_t BaseId, uint32_t Team)
{
    // The longest text is 10 characters plus 10 digits and the terminator, 21 bytes.
    char words[32];
    QelSnprintf(words, sizeof(words), "Turn-Team %u", Team);
    return EnterAddLeave(BaseId, words);
}

// ---- References ---------------------------------------------------------------------------------------

uint32_t StoryArchive::KeepSource()
{
    if (!RequireOpen()) return kNone;
    const uint32_t uBase = m_Tree[m_StoryId].Base;
    // The caller owns this extra reference and must release it, even after the open story is gone.
    if (uBase != kNone) AddRef(uBase);
    return uBase;
}

void StoryArchive::AddRef(uint32_t Ident)
{
    QELASSERT(IsStored(Ident));
    if (!IsStored(Ident)) return;
    uint32_t& Refs = m_Tree[Ident].Refs;
    QELASSERT(Refs < 0xFFFFFFFF);
    if (Refs < 0xFFFFFFFF) ++Refs;
}

void StoryArchive::Release(uint32_t Ident)
{
    QELASSERT(m_StoryId == ~0u);
    Drop(Ident);
}

void StoryArchive::Drop(uint32_t Ident)
{
    QELASSERT(Ident < kMaxLeafs);
    if (Ident >= kMaxLeafs) return;
    const uint32_t Refs = m_Tree[Ident].Refs;
    // Only the id passed in is reported for a zero count; further down the chain the loop just
    // stops.
    QELASSERT(Refs > 0);
    if (Refs == 0) return;
    // A loop rather than recursion: a chain of bases may be long.
    while (Ident != kNone) {
        Leaf& leaf = m_Tree[Ident];
        if (leaf.Refs == 0 || leaf.Refs == 0xFFFFFFFF) return;  // a saturated count is kept for good
        if (--leaf.Refs > 0) return;
        // Read before the entry is cleared, as the loop goes on to drop the reference this story
        // held. If 2 is built on 1 and 1 on 0, each with one reference, dropping 2 frees 2, 1 and
        // 0 in turn.
        const uint32_t uBase = leaf.Base;
        // Otherwise the open id would name a free entry, and later atoms would be appended to it.
        if (Ident == m_StoryId) m_StoryId = kNone;
        leaf.Code = kNone;
        leaf.Base = kNone;
        leaf.Atoms.clear();
        Ident = uBase;
    }
}

void StoryArchive::Free()
{
    // Counts are ignored, so ids still held elsewhere name no stored story afterwards. The lexicon
    // is kept.
    for (Leaf& leaf : m_Tree) {
        leaf.Code = kNone;
        leaf.Base = kNone;
        leaf.Refs = 0;
        leaf.Atoms.clear();
    }
    m_StoryId = kNone;
}

uint32_t StoryArchive::GetRefCount(uint32_t Ident) const
{
    return IsStored(Ident) ? m_Tree[Ident].Refs : 0;
}

uint32_t StoryArchive::GetBase(uint32_t Ident) const
{
    return IsStored(Ident) ? m_Tree[Ident].Base : kNone;
}

uint32_t StoryArchive::GetStoryCount() const
{
    uint32_t uCount = 0;
    for (const Leaf& leaf : m_Tree) uCount += leaf.Code != kNone;
    return uCount;
}

void StoryArchive::GetChain(uint32_t Ident, std::vector<const StoryAtom*>& out) const
{
    if (!m_Lexicon || !IsStored(Ident)) return;
    // The walk goes from the story to its root, but the atoms are wanted root first. For 5 built
    // on 3 built on 0 this collects 5, 3, 0 and the second loop reads 0, 3, 5.
    uint32_t stories[kMaxLeafs];
    uint32_t uDepth = 0;
    // A sound table has no loops; the bound keeps a walk finite whatever happens.
    for (uint32_t uId = Ident; uId != kNone && IsStored(uId) && uDepth < kMaxLeafs; uId = m_Tree[uId].Base)
        stories[uDepth++] = uId;
    while (uDepth > 0) {
        for (uint32_t uCode : m_Tree[stories[--uDepth]].Atoms)
            if (const StoryAtom* pAtom = m_Lexicon->GetAtom(uCode)) out.push_back(pAtom);
    }
}

// ---- State ----------------------------------------------------------------------------------------------

HRESULT StoryArchive::WriteState(StreamWriter& Writer) const
{
    HRESULT hr = Writer.WriteValue(kMaxLeafs);
    for (uint32_t i = 0; i < kMaxLeafs && XSUCCEEDED(hr); ++i) {
        const Leaf& leaf = m_Tree[i];
        hr = Writer.WriteValue(leaf.Code);
        if (XSUCCEEDED(hr)) hr = Writer.WriteValue(leaf.Base);
        if (XSUCCEEDED(hr)) hr = Writer.WriteValue(leaf.Refs);
        if (XSUCCEEDED(hr)) hr = Writer.WriteValue(static_cast<uint32_t>(leaf.Atoms.size()));
        for (size_t j = 0; j < leaf.Atoms.size() && XSUCCEEDED(hr); ++j) hr = Writer.WriteValue(leaf.Atoms[j]);
    }
    return hr;
}

HRESULT StoryArchive::ReadState(StreamReader& Reader)
{
    constexpr uint32_t kLeafHeaderBytes = 4 * 4;
    uint32_t uCount = 0;
    // Even a table without atoms needs 512 entries of 16 bytes, 8192 in all, which is asked for
    // before anything is allocated.
    if (XFAILED(Reader.ReadValue(uCount)) || uCount != kMaxLeafs ||
        !StoryStream::CanHold(Reader, kMaxLeafs, kLeafHeaderBytes))
        return E_FAIL;
    // Read into a separate table, so a failure at any point leaves the current stories and the
    // open one as they were.
    std::vector<Leaf> tree(kMaxLeafs);
    for (Leaf& leaf : tree) {
        uint32_t uAtoms = 0;
        if (XFAILED(Reader.ReadValue(leaf.Code)) || XFAILED(Reader.ReadValue(leaf.Base)) ||
            XFAILED(Reader.ReadValue(leaf.Refs)) || XFAILED(Reader.ReadValue(uAtoms)) || uAtoms > kMaxAtoms ||
            !StoryStream::CanHold(Reader, uAtoms, 4))
            return E_FAIL;
        leaf.Atoms.resize(uAtoms);
        for (uint32_t& uCode : leaf.Atoms)
            if (XFAILED(Reader.ReadValue(uCode))) return E_FAIL;
    }
    // Without a lexicon the limit is 0, so only a table with no atoms passes. The lexicon must
    // therefore hold its atoms before the stories are read.
    if (!IsSoundTable(tree, m_Lexicon ? m_Lexicon->GetCount() : 0)) return E_FAIL;
    m_Tree.swap(tree);
    m_StoryId = kNone;
    return S_OK;
}

void StoryArchive::RestoreFrom(const Copy& copy)
{
    // A copy made by CopyTo holds the whole table; an empty one (never copied into) is refused.
    QELASSERT(copy.m_Tree.size() == kMaxLeafs);
    if (copy.m_Tree.size() != kMaxLeafs) return;
    // Atoms are copied as codes, which keep their meaning only while the lexicon gives them the
    // same atoms.
    m_Tree = copy.m_Tree;
    m_StoryId = kNone;
}

bool StoryArchive::IsSoundTable(const std::vector<Leaf>& tree, uint32_t uAtomLimit)
{
    uint32_t children[kMaxLeafs] = {};
    for (uint32_t i = 0; i < kMaxLeafs; ++i) {
        const Leaf& leaf = tree[i];
        if (leaf.Code == kNone) {
            if (leaf.Base != kNone || leaf.Refs != 0 || !leaf.Atoms.empty()) return false;
            continue;
        }
        if (leaf.Code != i || leaf.Refs == 0) return false;
        for (uint32_t uCode : leaf.Atoms)
            if (uCode >= uAtomLimit) return false;
        if (leaf.Base != kNone) {
            // A base may have a higher index than its story, because Enter reuses the lowest free
            // entry; hence the check runs on the complete table.
            if (leaf.Base >= kMaxLeafs || tree[leaf.Base].Code != leaf.Base) return false;
            ++children[leaf.Base];
        }
    }
    for (uint32_t i = 0; i < kMaxLeafs; ++i) {
        // The second pass relies on the first: every base is now a valid index of a used entry, so
        // the walk below stays inside the table.
        if (tree[i].Code == kNone) continue;
        // Every story built on a base holds one of its references; fewer would free it too early.
        if (tree[i].Refs < children[i]) return false;
        // A chain without a loop visits at most 511 bases, so going past 512 steps proves a loop.
        uint32_t uSteps = 0;
        for (uint32_t uId = tree[i].Base; uId != kNone; uId = tree[uId].Base)
            if (++uSteps > kMaxLeafs) return false;
    }
    return true;
}
