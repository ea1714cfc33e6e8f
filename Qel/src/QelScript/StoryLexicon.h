#pragma once
// The lexicon of the rule grammar: every atom a round knows, each with a code given from 0
// upwards in order of addition. The game dictionary is a lexicon of its own.
//
// A lexicon read from its file ("common:/StoryLexicon.lef") keeps those atoms for good: the grammar
// and the sieves point at them. Everything interned during play (new words, every number written
// into a story) forms the run-time tail, which the state snapshot carries: ReadState keeps the
// file atoms at their addresses and replaces the tail, so nothing may keep a pointer to a tail
// atom across a restore. A lexicon made without a file (the dictionary's) is replaced whole.
//
// File: mark FF 00 | "QLEX" | u32 version 1 | state.
// State: u32 count | count x {u8 type, u32 length (1 to 1024), the bytes}.

#include "QelScript/StoryAtom.h"
#include "XBase/QelTypes.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

class StoryAtomPool;
class StreamReader;
class StreamWriter;

class StoryLexicon
{
public:
    static constexpr uint32_t kVersion = 1;

    // The atoms come from the pool, which must outlive the lexicon.
    explicit StoryLexicon(StoryAtomPool* pPool);
    ~StoryLexicon();

    StoryLexicon(const StoryLexicon&) = delete;
    StoryLexicon& operator=(const StoryLexicon&) = delete;

    // The atom with exactly this text, appended with code = count when there is none. Finding an
    // atom of a type other than plain or the one asked for is reported
    // ("(Temp->GetType() == StoryAtom::kType_Norm) || (Temp->GetType() == Type)") and answers the
    // atom found. An empty text, one longer than StoryAtom::kMaxLength, an unknown type or a
    // number atom whose text is no number is reported and answers null.
    const StoryAtom* Intern(const char* pszText, uint8_t Type = StoryAtom::kType_Norm);
    const StoryAtom* Intern(const char* pText, uint32_t uLength, uint8_t Type);

    // The atom with exactly this text, or null; never adds.
    const StoryAtom* Find(const char* pszText) const;
    const StoryAtom* Find(const char* pText, uint32_t uLength) const;

    // The atom of a code; reports "Code < m_Count" and answers null for a code it does not hold.
    const StoryAtom* GetAtom(uint32_t Code) const;

    uint32_t GetCount() const { return m_Count; }
    // The atoms that came from the file (or were marked so); a restore keeps them.
    uint32_t GetFileCount() const { return m_FileCount; }

    // Drops the atoms from code uCount on (the dictionary's emptying is Truncate(0)). The file
    // atoms go too when uCount is below their count.
    void Truncate(uint32_t uCount);
    // The atoms held now become the lexicon's file atoms, as if read from a file (the compiler's
    // lexicon, a lexicon built in memory for a grammar).
    void MarkFileAtoms();

    // Where the atoms stand, for a caller that puts the lexicon back within the process (a
    // computer player's think step): the count, and a stamp taken from one process-wide count at
    // construction and whenever atoms go or the file atoms change. Between two equal stamps of a
    // lexicon atoms were only added at its end, and no two lexicons share a stamp.
    struct Mark
    {
        uint32_t uCount = 0;
        uint64_t uStamp = 0;
        bool operator==(const Mark&) const = default;
    };
    Mark GetMark() const { return {m_Count, m_uStamp}; }
    // Drops the atoms added since the mark and answers true: the lexicon is then as ReadState
    // leaves it from the state written at the mark (the same atoms, codes, types and values).
    // Answers false and changes nothing when atoms went or were replaced since; the caller reads
    // its state back then.
    bool TruncateToMark(const Mark& mark);

    // The lexicon file through the default storage. A file that cannot be opened or is not a
    // sound lexicon file is reported once, naming it, and leaves the lexicon empty.
    HRESULT Load(const char* pszFileName);
    // The file's contents behind the mark that the reader has already read.
    HRESULT Read(StreamReader& Reader, const char* pszName);
    // The file's contents behind the mark the writer has written.
    HRESULT Write(StreamWriter& Writer) const;

    // The snapshot form. A state that does not start with exactly the file atoms, or holds a
    // damaged or repeated atom, answers E_FAIL and changes nothing.
    HRESULT WriteState(StreamWriter& Writer) const;
    HRESULT ReadState(StreamReader& Reader);

private:
    // An atom of a state being read: its text lies in a separate storage block.
    struct PendingAtom
    {
        uint8_t Type;
        uint32_t Length;
        uint32_t Offset;
    };

    const StoryAtom* Append(std::string_view text, uint8_t Type, float fValue);
    // Reads and checks a whole state into pending atoms (texts in storage) without changing the
    // lexicon; answers E_FAIL for anything unsound.
    // The first uKeep atoms of the state must be the lexicon's own first atoms.
    HRESULT ReadPending(StreamReader& Reader, uint32_t uKeep, std::vector<PendingAtom>& pending,
                        std::vector<char>& storage) const;
    // Makes the pending atoms the lexicon's atoms from code uKeep on.
    void ApplyPending(const std::vector<PendingAtom>& pending, const std::vector<char>& storage, uint32_t uKeep);
    void ReportBadFile(const char* pszName);

    StoryAtomPool* m_pPool;
    std::vector<StoryAtom*> m_Atoms;
    // Lookup only: codes come from the count, never from the map's order.
    std::unordered_map<std::string_view, StoryAtom*> m_Index;
    uint32_t m_Count = 0;
    uint32_t m_FileCount = 0;
    uint64_t m_uStamp = 0;
};
