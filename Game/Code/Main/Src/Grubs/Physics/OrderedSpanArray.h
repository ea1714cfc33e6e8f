#pragma once
// The broad phase of the physics: every avatar's axis-aligned integer box, with its x interval
// kept as two entries of one sorted list of end points. A sweep along that list turns the boxes
// into one overlap list per span; box queries walk the same list.
//
// The order of the end-point list is total: by value, then start entries before end entries,
// then by reference (an end entry carries its reference plus kSpanCount, so that is simply the
// stored reference). Spans leave the active set of a sweep or query with the order of the rest
// kept. Every overlap list and every query result therefore depends only on the boxes in the
// list, never on the order in which they were entered or moved: a peer restored from a snapshot
// lists the same pairs in the same order as one that ran all along. Spans that only touch
// (one's end equal to the other's start, or y intervals sharing a row) overlap.
//
// A sweep asked for with a move (UpdateAndSweep, the explorer's query of one body) waits until a
// box changes again: until then an overlap list is walked from the end-point list, in the order the
// sweep would write it. It is owed only while that walk is the sweep's list bit for bit: no
// reversed span (the sweep reports each one) and too few spans to use up the chunk pool.
//
// Fixed size (about 230 KB), no allocation: it lives inside the physics manager.

#include <cstdint>

class OrderedSpanArray
{
public:
    // References run from 0 to kSpanCount - 1.
    static constexpr int32_t kSpanCount = 1024;
    static constexpr int32_t kOverlapChunks_Max = 3072;
    // A chunk: 15 partners, then the number of the next chunk; -1 in any entry ends the list.
    static constexpr int32_t kChunkInts = 16;
    static constexpr int32_t kChunkPartners = 15;
    // The y interval of an emptied span: it overlaps nothing.
    static constexpr int32_t kEmptyHigh = -2000;
    static constexpr int32_t kEmptyLow = -1000;

    // A span's two entries in the end-point list, -1 while it is not in the list.
    struct Span
    {
        int32_t start = -1;
        int32_t end = -1;
    };

    struct EndPoint
    {
        // The reference (start) or the reference plus kSpanCount (end); -1 ends the list.
        int32_t nRef;
        int32_t nValue;
    };

    // Counted for the curious (benchmarks); nothing decides on them. One set for the program.
    struct Statistics
    {
        int64_t nSortCompares = 0;
        int64_t nSortMoves = 0;
        int64_t nPairTests = 0;
        int64_t nOverlaps = 0;
    };

    OrderedSpanArray() { Clear(); }

    OrderedSpanArray(const OrderedSpanArray&) = delete;
    OrderedSpanArray& operator=(const OrderedSpanArray&) = delete;

    // No span in the list, every overlap list empty.
    void Clear();
    // Enters the span, or moves it to its new box: x from x0 to x1, y from y0 to y1 (all
    // inclusive). A reference outside 0 .. kSpanCount - 1 is reported and ignored; so is a new
    // span when the list has no room for its two entries.
    void Update(int32_t nRef, int32_t x0, int32_t x1, int32_t y0, int32_t y1);
    // Update, then Sweep; the sweep is owed where it may be (see above).
    void UpdateAndSweep(int32_t nRef, int32_t x0, int32_t x1, int32_t y0, int32_t y1);
    // The span stays in the list but overlaps nothing.
    void Empty(int32_t nRef);
    // Rebuilds every overlap list from the current boxes.
    void Sweep();
    // Whether the last sweep waits for a change of a box (for tests).
    bool IsSweepOwed() const { return m_bSweepOwed; }

    // Set by the creation of an avatar, cleared by a sweep.
    bool IsDirty() const { return m_bDirty; }
    void SetDirty() { m_bDirty = true; }

    // Calls fn(partner) for every span of the reference's overlap list, in list order: the
    // partners ordered by their start entries. Empty for a span not in the list.
    template <class Fn>
    void ForEachOverlap(int32_t nRef, Fn&& fn) const;

    // Writes the references of every span with start below x1, end at least x0 and a y interval
    // meeting [y0, y1], in the order of their start entries, and answers their number. More than
    // nBufferSize are reported and cut to the first nBufferSize.
    uint32_t QueryBox(int32_t x0, int32_t x1, int32_t y0, int32_t y1, uint32_t* pBuffer, uint32_t nBufferSize);

    bool IsInList(int32_t nRef) const { return IsValidRef(nRef) && m_Positions[nRef].start >= 0; }
    // The span's box as entered; false for a span not in the list.
    bool GetBox(int32_t nRef, int32_t& x0, int32_t& x1, int32_t& y0, int32_t& y1) const;
    int32_t GetEntryCount() const { return m_nEntryCount; }
    const EndPoint& GetEntry(int32_t i) const { return m_EndPoints[i]; }

    static Statistics& GetStatistics();

private:
    // Entries 1 .. kEntriesMax hold end points; entry 0 is never used and the entry behind the
    // last one always ends the list.
    static constexpr int32_t kEntryArraySize = kSpanCount * 2;
    static constexpr int32_t kEntriesMax = kEntryArraySize - 2;
    // The active position of a span whose end came before its start (x1 below x0): empty.
    static constexpr int32_t kEndedBeforeStart = -2;

    struct YInterval
    {
        int32_t nHigh;
        int32_t nLow;
    };
    // Where a span's overlap list is being written.
    struct Head
    {
        int32_t chunk;
        int32_t fill;
    };

    static bool IsValidRef(int32_t nRef) { return nRef >= 0 && nRef < kSpanCount; }
    static bool Precedes(const EndPoint& a, const EndPoint& b)
    {
        return a.nValue < b.nValue || (a.nValue == b.nValue && a.nRef < b.nRef);
    }
    static bool IsEmptyInterval(const YInterval& y) { return y.nHigh < y.nLow; }
    static bool Meets(const YInterval& a, const YInterval& b)
    {
        return !IsEmptyInterval(a) && !IsEmptyInterval(b) && a.nLow <= b.nHigh && b.nLow <= a.nHigh;
    }

    // Update without settling an owed sweep.
    void Move(int32_t nRef, int32_t x0, int32_t x1, int32_t y0, int32_t y1);
    // Whether the span's box differs from the one given; true for a span not in the list.
    bool Changes(int32_t nRef, int32_t x0, int32_t x1, int32_t y0, int32_t y1) const;
    // Runs the owed sweep for the boxes it stands for, before one of them changes; the dirty flag
    // stays as it is, since the sweep it stands for cleared it when it was asked for.
    void SettleOwedSweep();
    // Whether a sweep of the current boxes may be owed: no reversed span, and even n spans all
    // meeting one another (n (n - 1) partners in all, under one extra chunk per 15) would not
    // use up the pool.
    bool MayOweSweep() const;
    bool IsReversed(int32_t nRef) const { return IsInList(nRef) && m_Positions[nRef].end < m_Positions[nRef].start; }
    // The list the owed sweep stands for: the other spans whose end entries come after this one's
    // start and whose start entries come before its end, meeting its y interval, in the order of
    // their start entries (those before its start were active at its start; those after it came
    // while it was). With no reversed span every end comes after its own start.
    template <class Fn>
    void ForEachUnsweptOverlap(int32_t nRef, Fn&& fn) const;

    void Insert(int32_t nRef, int32_t x0, int32_t x1);
    void InsertEntry(int32_t i, const EndPoint& entry);
    // Moves the entry at i to its place among the others; true when it moved.
    bool SettleEntry(int32_t i);
    void SetEntry(int32_t i, const EndPoint& entry);
    // The entry in one store: a settle reads it back as one word, which would wait for a store of
    // its value alone to drain.
    void StoreWhole(int32_t i, const EndPoint& entry);
    // Appends the partner to the list the head writes, opening the next free chunk when the
    // current one is full. Without a free chunk the list ends there and the head's chunk becomes
    // kOverlapChunks_Max, which writes nothing more.
    void AppendPartner(Head& head, int32_t nPartner);
    void EndList(const Head& head);
    void Activate(int32_t nRef);
    // Takes the span out of the active set, closing the gap.
    void Deactivate(int32_t nRef);

    EndPoint m_EndPoints[kEntryArraySize];
    int32_t m_nEntryCount;
    Span m_Positions[kSpanCount];
    YInterval m_Y[kSpanCount];
    // The active set of a sweep or a query, in order, and each span's position in it.
    int32_t m_ActiveList[kSpanCount];
    int32_t m_ActivePos[kSpanCount];
    uint32_t m_nCurrentOverlapListSize;
    Head m_Heads[kSpanCount];
    int32_t m_Chunks[kOverlapChunks_Max][kChunkInts];
    int32_t m_nNextFreeChunk;
    int32_t m_nReversedSpans;
    bool m_bDirty;
    bool m_bSweepOwed;
};

template <class Fn>
void OrderedSpanArray::ForEachOverlap(int32_t nRef, Fn&& fn) const
{
    if (!IsInList(nRef)) return;
    if (m_bSweepOwed) {
        ForEachUnsweptOverlap(nRef, fn);
        return;
    }
    int32_t chunk = nRef;
    for (;;) {
        const int32_t* pChunk = m_Chunks[chunk];
        for (int32_t i = 0; i < kChunkPartners; ++i) {
            if (pChunk[i] < 0) return;
            fn(pChunk[i]);
        }
        // Chunks of one list are opened in rising order, so a link never leads back.
        const int32_t next = pChunk[kChunkPartners];
        if (next <= chunk || next >= kOverlapChunks_Max) return;
        chunk = next;
    }
}

template <class Fn>
void OrderedSpanArray::ForEachUnsweptOverlap(int32_t nRef, Fn&& fn) const
{
    const Span& own = m_Positions[nRef];
    const YInterval& y = m_Y[nRef];
    for (int32_t i = 1; i < own.end; ++i) {
        const int32_t nOther = m_EndPoints[i].nRef;
        if (nOther >= kSpanCount || nOther == nRef) continue;
        if (m_Positions[nOther].end > own.start && Meets(y, m_Y[nOther])) fn(nOther);
    }
}
