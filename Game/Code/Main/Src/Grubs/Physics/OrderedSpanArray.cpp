/*
 * Keeps the end points of the boxes sorted along x as they are entered and moved, and turns that
 * order into overlap lists and box query results. An entry that changes place is written by
 * SetEntry, so m_Positions finds both entries of a span without a search. Sweep and QueryBox walk
 * the entries from front to back and share one active set, whose count each resets before its
 * walk. Moving a box does not by itself change the overlap lists: they stand for the boxes at the
 * last sweep asked for.
 */
#include "Grubs/Physics/OrderedSpanArray.h"

#include "XBase/QelAssert.h"

#include <cstddef>
#include <cstring>

OrderedSpanArray::Statistics& OrderedSpanArray::GetStatistics()
{
    static Statistics s_statistics;
    return s_statistics;
}

void OrderedSpanArray::Clear()
{
    for (EndPoint& entry : m_EndPoints) entry = {-1, 0};
    m_nEntryCount = 0;
    for (int32_t nRef = 0; nRef < kSpanCount; ++nRef) {
        m_Positions[nRef] = Span();
        m_Y[nRef] = {kEmptyHigh, kEmptyLow};
        m_ActivePos[nRef] = -1;
        m_Heads[nRef] = {nRef, 0};
    }
    // A leading -1 makes each list read as empty before the first sweep has written it.
    for (auto& chunk : m_Chunks) chunk[0] = -1;
    m_nCurrentOverlapListSize = 0;
    // Chunks 0 .. kSpanCount - 1 are the first chunks of the spans' own lists; the pool of further
    // chunks starts behind them.
    m_nNextFreeChunk = kSpanCount;
    m_nReversedSpans = 0;
    m_bDirty = false;
    m_bSweepOwed = false;
}

void OrderedSpanArray::Update(int32_t nRef, int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
    // The same box leaves every entry in its place (the list is in order) and the owed sweep owed.
    if (!Changes(nRef, x0, x1, y0, y1)) return;
    // While a sweep is owed, ForEachOverlap reads the current boxes, so the lists must be written
    // out before this move or they would show the new box.
    if (m_bSweepOwed) SettleOwedSweep();
    Move(nRef, x0, x1, y0, y1);
}

void OrderedSpanArray::UpdateAndSweep(int32_t nRef, int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
    // The sweep owed before is not needed: the one asked for now stands for every list.
    Move(nRef, x0, x1, y0, y1);
    // Asked after the move, since the move can change both the number of entries and the number of
    // reversed spans.
    if (!MayOweSweep()) {
        Sweep();
        return;
    }
    m_bSweepOwed = true;
    m_bDirty = false;
}

void OrderedSpanArray::Move(int32_t nRef, int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
    QELASSERT(nRef < kSpanCount);
    QELASSERT(nRef >= 0);
    if (!IsValidRef(nRef)) return;
    m_Y[nRef] = {y1, y0};

    const Span& span = m_Positions[nRef];
    if (span.start < 0) {
        Insert(nRef, x0, x1);
        // A span refused for want of room is not in the list, so IsReversed is false and the count
        // stays right.
        if (IsReversed(nRef)) ++m_nReversedSpans;
        return;
    }
    // Taken off while the positions still describe the old box, and counted again once the entries
    // have settled.
    if (IsReversed(nRef)) --m_nReversedSpans;
    StoreWhole(span.start, {nRef, x0});
    StoreWhole(span.end, {nRef + kSpanCount, x1});
    // Each settle is an insertion among entries that are in order, except the span's other
    // entry; repeating until neither moves leaves the whole list in order.
    bool bMoved = true;
    // One pass may not be enough. With another span at 5 .. 6 behind it, a span moved from 0 .. 1
    // to 10 .. 11 first has its start blocked by its own end; the end then moves to the back, and
    // only the second pass takes the start past 5 and 6.
    while (bMoved) {
        bMoved = SettleEntry(m_Positions[nRef].start);
        // SettleEntry stands before the || so that the end is settled even when bMoved is already
        // true.
        bMoved = SettleEntry(m_Positions[nRef].end) || bMoved;
    }
    if (IsReversed(nRef)) ++m_nReversedSpans;
}

bool OrderedSpanArray::Changes(int32_t nRef, int32_t x0, int32_t x1, int32_t y0, int32_t y1) const
{
    if (!IsInList(nRef)) return true;
    const Span& span = m_Positions[nRef];
    return m_EndPoints[span.start].nValue != x0 || m_EndPoints[span.end].nValue != x1 || m_Y[nRef].nLow != y0 ||
           m_Y[nRef].nHigh != y1;
}

void OrderedSpanArray::SettleOwedSweep()
{
    const bool bDirty = m_bDirty;
    Sweep();
    m_bDirty = bDirty;
}

bool OrderedSpanArray::MayOweSweep() const
{
    const int64_t nSpans = m_nEntryCount / 2;
    // The pool has 2048 further chunks of 15 partners, 30720 in all: 175 spans need at most 175 *
    // 174 = 30450 and may owe the sweep, 176 could need 30800 and may not.
    return m_nReversedSpans == 0 &&
           nSpans * (nSpans - 1) <= static_cast<int64_t>(kChunkPartners) * (kOverlapChunks_Max - kSpanCount);
}

void OrderedSpanArray::Empty(int32_t nRef)
{
    QELASSERT(nRef < kSpanCount);
    if (!IsValidRef(nRef)) return;
    // Emptying a span that is already empty, or one outside the list, changes nothing the owed
    // sweep would write, so the sweep can stay owed.
    const bool bEmptied = m_Y[nRef].nHigh == kEmptyHigh && m_Y[nRef].nLow == kEmptyLow;
    if (m_bSweepOwed && IsInList(nRef) && !bEmptied) SettleOwedSweep();
    m_Y[nRef] = {kEmptyHigh, kEmptyLow};
}

bool OrderedSpanArray::GetBox(int32_t nRef, int32_t& x0, int32_t& x1, int32_t& y0, int32_t& y1) const
{
    if (!IsInList(nRef)) return false;
    x0 = m_EndPoints[m_Positions[nRef].start].nValue;
    x1 = m_EndPoints[m_Positions[nRef].end].nValue;
    y0 = m_Y[nRef].nLow;
    y1 = m_Y[nRef].nHigh;
    return true;
}

void OrderedSpanArray::Insert(int32_t nRef, int32_t x0, int32_t x1)
{
    // The last entry the new span needs.
    const int32_t i = m_nEntryCount + 2;
    QELASSERT(i < (kSpanCount*2 - 1));
    // 2044 entries still leave room for a pair at up to 2046, with the end mark in the last slot,
    // 2047. A further pair is refused, so the list holds at most 1023 spans.
    if (i > kEntriesMax) return;

    const EndPoint start = {nRef, x0};
    const EndPoint end = {nRef + kSpanCount, x1};
    // Keys are unique, so the first entry that does not precede the new one is its place.
    auto placeOf = [this](const EndPoint& entry) {
        // hi starts one behind the last entry, so an entry that follows all others is appended.
        int32_t lo = 1, hi = m_nEntryCount + 1;
        while (lo < hi) {
            const int32_t mid = lo + (hi - lo) / 2;
            if (Precedes(m_EndPoints[mid], entry)) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        return lo;
    };
    InsertEntry(placeOf(start), start);
    // Searched only after the start is in, because that insertion shifts the entries. When x1 is
    // below x0 the end lands in front and pushes the start back, and SetEntry corrects the start's
    // position.
    InsertEntry(placeOf(end), end);
}

void OrderedSpanArray::InsertEntry(int32_t i, const EndPoint& entry)
{
    // Runs from the back so that no entry is overwritten before it has been copied.
    for (int32_t j = m_nEntryCount; j >= i; --j) SetEntry(j + 1, m_EndPoints[j]);
    SetEntry(i, entry);
    ++m_nEntryCount;
    m_EndPoints[m_nEntryCount + 1] = {-1, 0};
}

void OrderedSpanArray::SetEntry(int32_t i, const EndPoint& entry)
{
    m_EndPoints[i] = entry;
    if (entry.nRef < kSpanCount) {
        m_Positions[entry.nRef].start = i;
    } else {
        m_Positions[entry.nRef - kSpanCount].end = i;
    }
}

void OrderedSpanArray::StoreWhole(int32_t i, const EndPoint& entry)
{
    static_assert(sizeof(EndPoint) == sizeof(uint64_t) && offsetof(EndPoint, nValue) == sizeof(int32_t), "an entry is one word");
    // nRef takes the low half because it is the first field in memory on a little-endian machine.
    // The index does not change, so m_Positions needs no update.
    const uint64_t uWord = static_cast<uint32_t>(entry.nRef) | static_cast<uint64_t>(static_cast<uint32_t>(entry.nValue)) << 32;
    std::memcpy(&m_EndPoints[i], &uWord, sizeof uWord);
}

bool OrderedSpanArray::SettleEntry(int32_t i)
{
    Statistics& statistics = GetStatistics();
    const int32_t first = i;
    // Copied out because the shifts below overwrite its slot; its own position is stale until the
    // last SetEntry.
    const EndPoint entry = m_EndPoints[i];
    // Towards the front past every entry it precedes, else towards the back past every entry
    // that precedes it.
    for (; i > 1; --i) {
        ++statistics.nSortCompares;
        if (!Precedes(entry, m_EndPoints[i - 1])) break;
        SetEntry(i, m_EndPoints[i - 1]);
        ++statistics.nSortMoves;
    }
    // An entry that moved towards the front already has a greater one behind it, so only one that
    // stayed can need to go back.
    if (i == first) {
        for (; i < m_nEntryCount; ++i) {
            ++statistics.nSortCompares;
            if (!Precedes(m_EndPoints[i + 1], entry)) break;
            SetEntry(i, m_EndPoints[i + 1]);
            ++statistics.nSortMoves;
        }
    }
    SetEntry(i, entry);
    return i != first;
}

void OrderedSpanArray::AppendPartner(Head& head, int32_t nPartner)
{
    if (head.chunk >= kOverlapChunks_Max) return;
    // A new chunk is opened only when a partner arrives that does not fit: 15 partners stay in one
    // chunk, the 16th opens the second.
    if (head.fill == kChunkPartners) {
        int32_t* pFull = m_Chunks[head.chunk];
        if (m_nNextFreeChunk < kOverlapChunks_Max) {
            pFull[kChunkPartners] = m_nNextFreeChunk;
            head.chunk = m_nNextFreeChunk++;
        } else {
            pFull[kChunkPartners] = -1;
            head.chunk = kOverlapChunks_Max;
            return;
        }
        head.fill = 0;
    }
    m_Chunks[head.chunk][head.fill++] = nPartner;
}

void OrderedSpanArray::EndList(const Head& head)
{
    // With 15 partners fill is 15, so the -1 goes into the link slot and ends the list there.
    if (head.chunk < kOverlapChunks_Max) m_Chunks[head.chunk][head.fill] = -1;
}

void OrderedSpanArray::Activate(int32_t nRef)
{
    m_ActiveList[m_nCurrentOverlapListSize] = nRef;
    m_ActivePos[nRef] = static_cast<int32_t>(m_nCurrentOverlapListSize++);
}

void OrderedSpanArray::Deactivate(int32_t nRef)
{
    // Shifts the later spans down rather than moving the last one into the gap, which would break
    // the start order the lists are written in.
    for (uint32_t p = static_cast<uint32_t>(m_ActivePos[nRef]) + 1; p < m_nCurrentOverlapListSize; ++p) {
        m_ActiveList[p - 1] = m_ActiveList[p];
        m_ActivePos[m_ActiveList[p - 1]] = static_cast<int32_t>(p - 1);
    }
    --m_nCurrentOverlapListSize;
    m_ActivePos[nRef] = -1;
}

void OrderedSpanArray::Sweep()
{
    Statistics& statistics = GetStatistics();
    m_nNextFreeChunk = kSpanCount;
    m_nCurrentOverlapListSize = 0;
    for (int32_t& nPos : m_ActivePos) nPos = -1;

    for (int32_t i = 1; i <= m_nEntryCount; ++i) {
        const int32_t nEntryRef = m_EndPoints[i].nRef;
        if (nEntryRef < kSpanCount) {
            const int32_t u = nEntryRef;
            Head& cref = m_Heads[u];
            cref = {u, 0};
            // Set when the end entry was met first. The span is never activated, so no other span
            // lists it either.
            if (m_ActivePos[u] == kEndedBeforeStart) {
                // x1 below x0: an empty interval, overlapping nothing.
                EndList(cref);
                continue;
            }
            // Each pair is found once, at the later start, and written to both lists. For spans 0
            // at 0 .. 5 and 1 at 5 .. 9, the start of 1 sorts before the end of 0, so 0 is still
            // active and they are paired.
            for (uint32_t p = 0; p < m_nCurrentOverlapListSize; ++p) {
                const int32_t v = m_ActiveList[p];
                ++statistics.nPairTests;
                if (!Meets(m_Y[u], m_Y[v])) continue;
                ++statistics.nOverlaps;
                Head& coref = m_Heads[v];
                AppendPartner(cref, v);
                QELASSERT(cref.chunk < kOverlapChunks_Max);
                AppendPartner(coref, u);
                QELASSERT(coref.chunk < kOverlapChunks_Max);
            }
            // Activated after the loop so that the span is not tested against itself.
            Activate(u);
        } else {
            const int32_t u = nEntryRef - kSpanCount;
            const int32_t hole = m_ActivePos[u];
            QELASSERT(hole!=-1);
            if (hole < 0) {
                m_ActivePos[u] = kEndedBeforeStart;
                continue;
            }
            const Head& to = m_Heads[u];
            QELASSERT(to.chunk < kOverlapChunks_Max);
            // The list can be ended only here, since every start met while the span was active
            // could still add a partner.
            EndList(to);
            Deactivate(u);
        }
    }
    m_bDirty = false;
    m_bSweepOwed = false;
}

uint32_t OrderedSpanArray::QueryBox(int32_t x0, int32_t x1, int32_t y0, int32_t y1, uint32_t* pBuffer,
                                    uint32_t nBufferSize)
{
    const YInterval box = {y1, y0};
    m_nCurrentOverlapListSize = 0;
    bool bInside = false;
    for (int32_t i = 1; i <= m_nEntryCount; ++i) {
        const EndPoint& entry = m_EndPoints[i];
        if (entry.nValue >= x1) break;
        // Entries are in order, so from here on every end is at or past x0 and no longer removes
        // its span. For a query from 10 to 20, a span 0 .. 9 is removed at its end, 0 .. 10 stays,
        // and a start at 20 stops the walk.
        if (entry.nValue >= x0) bInside = true;
        if (entry.nRef < kSpanCount) {
            const YInterval& y = m_Y[entry.nRef];
            if (!IsEmptyInterval(y) && box.nLow <= y.nHigh && box.nHigh >= y.nLow) {
                Activate(entry.nRef);
            } else {
                // Marks the span as not active, so its end entry does not try to remove it.
                m_ActivePos[entry.nRef] = -1;
            }
        } else if (!bInside && m_ActivePos[entry.nRef - kSpanCount] >= 0) {
            Deactivate(entry.nRef - kSpanCount);
        }
    }

    const uint32_t nCount = m_nCurrentOverlapListSize;
    QELASSERT(nBufferSize >= m_nCurrentOverlapListSize);
    const uint32_t nWritten = nCount < nBufferSize ? nCount : nBufferSize;
    for (uint32_t k = 0; k < nWritten; ++k) pBuffer[k] = static_cast<uint32_t>(m_ActiveList[k]);
    // Leave no active position behind for the next walk.
    for (uint32_t k = 0; k < nCount; ++k) m_ActivePos[m_ActiveList[k]] = -1;
    m_nCurrentOverlapListSize = 0;
    return nWritten;
}
