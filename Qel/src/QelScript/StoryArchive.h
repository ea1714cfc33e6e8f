#pragma once
// The stories of a round: lists of atoms that describe an encounter ("Source Team 0 Grub 2 ...
// Payload BazookaRound Shock-Range 12.500000 ...") and from which the grammar computes named
// values.
//
// A story id is the index (0 to 511) of its entry: {Code (the entry's own index while used,
// ~0u when free), Base (~0u for none), Refs, its own atoms (codes, at most 512)}. A story's chain
// of atoms is its base's chain followed by its own atoms. One story at a time is open (current)
// while it is built: Enter opens it from a base, the Add operations append to it and Leave closes
// it. Enter takes the lowest free entry with one reference and takes one more on the base; the
// last Release frees an entry and releases its base in turn.
//
// Failures are reported and change nothing beyond what the operation says: nothing is written
// past a table, a count never wraps, and a failed Enter leaves no story open.
//
// State: u32 512 | 512 x {u32 code, u32 base, u32 refs, u32 n (at most 512), n x u32 atom code}.

#include "XBase/QelTypes.h"

#include <cstdint>
#include <span>
#include <vector>

class StoryAtom;
class StoryLexicon;
class StreamReader;
class StreamWriter;

class StoryArchive
{
public:
    static constexpr uint32_t kMaxLeafs = 512;
    static constexpr uint32_t kMaxAtoms = 512;
    static constexpr uint32_t kNone = ~0u;

    StoryArchive() = default;
    explicit StoryArchive(StoryLexicon* pLexicon) { Init(pLexicon); }

    StoryArchive(const StoryArchive&) = delete;
    StoryArchive& operator=(const StoryArchive&) = delete;

    // Sets the lexicon once; a second call reports "m_Lexicon == 0" and keeps the first.
    void Init(StoryLexicon* pLexicon);
    StoryLexicon* GetLexicon() const { return m_Lexicon; }

    // The open story, or kNone. It names the story while it is built, so a caller may read it
    // before Leave.
    uint32_t GetStoryId() const { return m_StoryId; }

    // Opens a new story on a base (kNone, or -1 converted, for none) and answers its id. With a
    // story open it reports "m_StoryId == ~0u"; on a base that is no stored story
    // "m_Tree[m_StoryId].Code != ~0u"; with a full table "false". Each failure answers kNone and
    // leaves the open story as it was.
    uint32_t Enter(uint32_t BaseId = kNone);

    // Appends the blank-separated words of the text to the open story, each interned in the
    // lexicon as a number when it reads as one and as a plain word otherwise.
    void AddWords(const char* pszText);
    // Appends the number written with "%f", as the words of that text would be.
    void AddNumber(float Value);
    // Appends a word and its number; the four-argument form two such pairs (AddPair).
    void AddNumber(const char* pszWord, float Value);
    void AddNumber(const char* pszWord1, float Value1, const char* pszWord2, float Value2);
    void AddPair(const char* pszWord1, float Value1, const char* pszWord2, float Value2);
    // Appends one atom of any lexicon: a plain atom as its words, any other by its text and type.
    void AddAtom(const StoryAtom* pAtom);

    // Appends the atoms of both lists (null entries are skipped) as AddAtom does, then leaves the
    // story and answers its id.
    uint32_t AddAtomsAndLeave(std::span<const StoryAtom* const> A, std::span<const StoryAtom* const> B);

    // Closes the open story and answers its id; with none open it reports "m_StoryId != ~0u" and
    // answers kNone.
    uint32_t Leave();

    // Enter(BaseId), the words of A and then of B, Leave.
    uint32_t EnterAddLeave(uint32_t BaseId, const char* pszWordsA, const char* pszWordsB = nullptr);
    // The turn story of a team: EnterAddLeave(BaseId, "Turn-Team <Team>").
    uint32_t OpenTurnStory(uint32_t BaseId, uint32_t Team);

    // The base of the open story with one more reference (kNone when it has none); with no story
    // open it reports "m_StoryId != ~0u" and answers kNone.
    uint32_t KeepSource();

    // One more reference on a stored story (an evaluation holds one); reported for an id that
    // names no stored story. A count at 0xFFFFFFFF is reported and stays there for good.
    void AddRef(uint32_t Ident);
    // Drops one reference; the last frees the story and releases its base in turn. Reports
    // "Ident < kMaxLeafs" for an id out of range and "Refs > 0" for a story without references
    // (neither changes anything), and "m_StoryId == ~0u" when a story is open, releasing all the
    // same. A story freed while open is no longer open.
    void Release(uint32_t Ident);

    // Frees every story; no story is open afterwards.
    void Free();

    bool IsStored(uint32_t Ident) const { return Ident < kMaxLeafs && m_Tree[Ident].Code != kNone; }
    // 0 and kNone for an id that names no stored story.
    uint32_t GetRefCount(uint32_t Ident) const;
    uint32_t GetBase(uint32_t Ident) const;
    // The stored stories.
    uint32_t GetStoryCount() const;

    // The chain of a stored story (its base's chain, then its own atoms), appended to out.
    void GetChain(uint32_t Ident, std::vector<const StoryAtom*>& out) const;

    // The snapshot form. A count other than 512, an entry that is not sound (a code other than
    // its index, more than 512 atoms, a code beyond the lexicon, a base that is no stored story
    // or loops, references fewer than the stories built on it) answers E_FAIL and changes
    // nothing. After a read no story is open.
    HRESULT WriteState(StreamWriter& Writer) const;
    HRESULT ReadState(StreamReader& Reader);

private:
    friend class StoryReader;

    struct Leaf
    {
        uint32_t Code = kNone;
        uint32_t Base = kNone;
        uint32_t Refs = 0;
        std::vector<uint32_t> Atoms;
    };

    // Release without the check for an open story: an evaluation's own reference may go while a
    // story is being built.
    void Drop(uint32_t Ident);
    // Appends one interned atom of this archive's lexicon to the open story.
    void Append(const StoryAtom* pAtom);
    void AddWordsOf(const char* pText, uint32_t uLength);
    bool RequireOpen() const;
    static bool IsSoundTable(const std::vector<Leaf>& tree, uint32_t uAtomLimit);

public:
    // The stories as a value that only this class reads, for a caller that puts them back in the
    // same process without the snapshot form's writing, reading and checks (a computer player's
    // think step copies them before each step and puts them back after it).
    class Copy
    {
        friend class StoryArchive;
        std::vector<Leaf> m_Tree;
    };
    // CopyTo reuses the copy's room. RestoreFrom leaves the stories as ReadState leaves them from
    // the state written at the copy: no story is open afterwards.
    void CopyTo(Copy& copy) const { copy.m_Tree = m_Tree; }
    void RestoreFrom(const Copy& copy);

private:
    StoryLexicon* m_Lexicon = nullptr;
    uint32_t m_StoryId = kNone;
    std::vector<Leaf> m_Tree = std::vector<Leaf>(kMaxLeafs);
};
