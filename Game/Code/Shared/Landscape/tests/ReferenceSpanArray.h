/*
 * Holds a landscape as columns of vertical spans, with each column's line giving the index and
 * count of its nodes in one shared buffer. Building runs in the order Reset, then StartLine,
 * StartSpan and EndSpan column by column, since nodes are simply appended. Edits work on a pending
 * copy of a column, so GetSpans keeps returning the committed spans until CommitUpdateLines merges
 * the copies or DiscardEdits drops them. EraseRect and EraseCircle commit by themselves, while
 * EraseSpan, AddSpan and SetSpanKind leave that to the caller.
 */
#pragma once
// The span array's edits and commit as they were before columns were committed in place: every
// commit laid all columns out again, in column order, into the other of two node buffers. Kept
// as the reference that the differential test holds SpanArray to; only what an edit sequence
// can observe is here (building, the edits, the commit, copies and the packed form).

#include "Landscape/SpanArray.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

namespace LandscapeTest {

class ReferenceSpanArray
{
public:
    static constexpr uint32_t kMaxSpanLines = SpanArray::kMaxSpanLines;
    static constexpr uint32_t kMaxSpanNodes = SpanArray::kMaxSpanNodes;
    static constexpr uint32_t kMaxUpdateSpanNodes = SpanArray::kMaxUpdateSpanNodes;
    // The constructor fills the update lines with 0xFF bytes, which makes every m_NumNodes equal
    // to this value, so the two must change together. A count of 0 can't serve as the mark because
    // it means an edited column left with no spans.
    static constexpr uint16_t kNotEdited = 0xFFFF;

    struct Line
    {
        SpanNode m_Nodes[kMaxUpdateSpanNodes];
        uint16_t m_NumNodes;
    };

    ReferenceSpanArray()
    {
        std::memset(m_Nodes, 0, sizeof m_Nodes);
        std::memset(m_Lines, 0, sizeof m_Lines);
        std::memset(m_UpdateLines, 0xFF, sizeof m_UpdateLines);
    }

    // ---- Building.

    void Reset(uint16_t height)
    {
        // Pending edits are not touched here, so commit or discard them before building again.
        m_CurrentBuffer ^= 1;
        ClearContent();
        m_MaxLineLength = height;
    }
    void SetCurrentLine(uint32_t x)
    {
        if (x >= kMaxSpanLines) return;
        // A span still open when the line changes is closed at the last row, e.g. row 1023 for a
        // height of 1024.
        if (m_pCurrentSpan) {
            m_pCurrentSpan->SetEnd(static_cast<uint32_t>(m_MaxLineLength) - 1);
            m_pCurrentSpan = nullptr;
        }
        m_pCurrentLine = &m_Lines[x];
    }
    void StartLine(uint32_t x)
    {
        // m_NumLines counts calls and is not derived from x, while GetLine hides any x at or above
        // it. Columns therefore have to be started as 0, 1, 2 and so on, once each.
        if (x >= kMaxSpanLines || m_NumLines >= kMaxSpanLines) return;
        SetCurrentLine(x);
        m_pCurrentLine->SpanIndex = m_NumNodes;
        m_pCurrentLine->NumSpans = 0;
        ++m_NumLines;
    }
    bool StartSpan(uint16_t y)
    {
        // Fails without a started line or when the buffer is full; nothing is changed then, and
        // the caller must not count on an open span.
        if (!m_pCurrentLine || m_NumNodes >= kMaxSpanNodes) return false;
        m_pCurrentSpan = &CurrentNodes()[m_NumNodes];
        *m_pCurrentSpan = {};
        m_pCurrentSpan->SetStart(y);
        m_pCurrentSpan->SetKind(kSpanKind_Land);
        ++m_pCurrentLine->NumSpans;
        ++m_NumNodes;
        return true;
    }
    void EndSpan(uint16_t y)
    {
        if (!m_pCurrentSpan) return;
        m_pCurrentSpan->SetEnd(y);
        m_pCurrentSpan = nullptr;
    }

    // ---- State.

    uint16_t GetNumNodes() const { return m_NumNodes; }
    uint16_t GetNumLines() const { return m_NumLines; }
    // The view points into the current buffer, so fetch it again after a commit, Reset or Unpack.
    // A column past the last one gives an empty view.
    std::span<const SpanNode> GetSpans(uint32_t x) const
    {
        const SpanLine& line = GetLine(x);
        return {m_Nodes[m_CurrentBuffer] + line.SpanIndex, line.NumSpans};
    }
    // True once an edit has taken a copy of the column, even if that edit changed no span.
    bool IsColumnEdited(uint32_t x) const { return x < kMaxSpanLines && m_UpdateLines[x].m_NumNodes != kNotEdited; }

    // ---- Edits.

    void EraseSpan(int32_t x, int32_t yStart, int32_t yEnd, bool eraseIndestructible)
    {
        ApplyColumnEdit(x, yStart, yEnd, [eraseIndestructible](Line& line, uint32_t top, uint32_t bottom) {
            return EraseRows(line, top, bottom, eraseIndestructible);
        });
    }
    void AddSpan(int32_t x, int32_t yStart, int32_t yEnd) { ApplyColumnEdit(x, yStart, yEnd, &AddRows); }
    void SetSpanKind(int32_t x, int32_t yStart, int32_t yEnd, bool indestructible)
    {
        const uint32_t kind = indestructible ? kSpanKind_Indestructible : kSpanKind_Land;
        ApplyColumnEdit(x, yStart, yEnd,
                        [kind](Line& line, uint32_t top, uint32_t bottom) { return SetRowsKind(line, top, bottom, kind); });
    }
    void EraseRect(int32_t x0, int32_t x1, int32_t yStart, int32_t yEnd, bool erase, bool eraseIndestructible)
    {
        // The 64-bit counter lets the loop end when x1 is INT32_MAX, where a 32-bit one would
        // overflow.
        for (int64_t x = x0; x <= x1; ++x) {
            if (x < 0) continue;
            if (x >= kMaxSpanLines) break;
            if (erase)
                EraseSpan(static_cast<int32_t>(x), yStart, yEnd, eraseIndestructible);
            else
                AddSpan(static_cast<int32_t>(x), yStart, yEnd);
        }
        // Runs even if the rectangle touched no column, so column edits left pending earlier are
        // committed here too.
        CommitUpdateLines();
    }
    void EraseCircle(int32_t cx, int32_t cy, int32_t radius, bool erase, bool eraseIndestructible)
    {
        int64_t lastUseful = 0;
        // With no column in reach the walk is skipped, but earlier pending edits are still
        // committed, as in EraseRect.
        if (!ReachesColumns(cx, radius, kMaxSpanLines, lastUseful)) {
            CommitUpdateLines();
            return;
        }
        // Each offset i from the centre serves two columns, cx + i and cx - i, with the same half
        // height. Returning false ends the walk, which keeps a huge radius from visiting offsets
        // that lie outside the landscape on both sides.
        SpanArray::ForEachCircleColumn(radius, [&](int32_t i, int32_t half) {
            if (i > lastUseful) return false;
            const int64_t top = static_cast<int64_t>(cy) - half;
            const int64_t bottom = static_cast<int64_t>(cy) + half;
            EditCircleColumn(static_cast<int64_t>(cx) + i, top, bottom, erase, eraseIndestructible);
            // At offset 0 both sides are the same column, which is edited once.
            if (i != 0) EditCircleColumn(static_cast<int64_t>(cx) - i, top, bottom, erase, eraseIndestructible);
            return true;
        });
        CommitUpdateLines();
    }

    void CommitUpdateLines()
    {
        // Sorted order lets the layout loop below follow the edited columns with a single cursor,
        // and lets the sizing loop stop at the first one past the last line.
        std::sort(m_EditedColumns, m_EditedColumns + m_NumEditedColumns);
        uint32_t total = 0;
        // Summed from the lines rather than taken from m_NumNodes, because after Unpack columns
        // may share nodes or leave some unused. The new layout gives each column its own nodes.
        for (uint32_t x = 0; x < m_NumLines; ++x) total += m_Lines[x].NumSpans;
        // Swaps each edited column's old count for its new one. A column shrinking from 5 spans to
        // 3 adds -2, which comes out right through unsigned wraparound.
        for (uint32_t i = 0; i < m_NumEditedColumns && m_EditedColumns[i] < m_NumLines; ++i)
            total += m_UpdateLines[m_EditedColumns[i]].m_NumNodes - m_Lines[m_EditedColumns[i]].NumSpans;
        // The size is checked before anything is written, so a commit that doesn't fit drops all
        // pending edits and leaves the committed spans as they were.
        if (total > kMaxSpanNodes) {
            DiscardEdits();
            return;
        }
        // Must be read before the flip, as afterwards CurrentNodes returns the buffer being
        // written.
        const SpanNode* pOld = CurrentNodes();
        m_CurrentBuffer ^= 1;
        SpanNode* pNew = CurrentNodes();
        uint32_t count = 0;
        uint32_t nextEdited = 0;
        for (uint32_t x = 0; x < m_NumLines; ++x) {
            SpanLine& line = m_Lines[x];
            if (nextEdited < m_NumEditedColumns && m_EditedColumns[nextEdited] == x) {
                const Line& update = m_UpdateLines[x];
                std::memcpy(pNew + count, update.m_Nodes, update.m_NumNodes * sizeof(SpanNode));
                line.NumSpans = update.m_NumNodes;
                ++nextEdited;
            } else {
                // Reads the old SpanIndex, which is why the line gets its new index only after the
                // copy.
                std::memcpy(pNew + count, pOld + line.SpanIndex, line.NumSpans * sizeof(SpanNode));
            }
            line.SpanIndex = static_cast<uint16_t>(count);
            count += line.NumSpans;
        }
        m_NumNodes = static_cast<uint16_t>(count);
        // The edits are merged by now; this just clears their marks and the list.
        DiscardEdits();
    }
    void DiscardEdits()
    {
        for (uint32_t i = 0; i < m_NumEditedColumns; ++i) m_UpdateLines[m_EditedColumns[i]].m_NumNodes = kNotEdited;
        m_NumEditedColumns = 0;
    }

    // ---- Copies and the packed form.

    void CopyTo(ReferenceSpanArray& target) const
    {
        std::memcpy(target.m_Nodes[m_CurrentBuffer], CurrentNodes(), m_NumNodes * sizeof(SpanNode));
        std::memcpy(target.m_Lines, m_Lines, sizeof m_Lines);
        target.m_NumNodes = m_NumNodes;
        target.m_NumLines = m_NumLines;
        target.m_CurrentBuffer = m_CurrentBuffer;
        target.m_MaxLineLength = m_MaxLineLength;
    }
    // A 4-byte header, then 4 bytes for each column and each node: 2 columns with 3 nodes take 4 +
    // 4 * 5 = 24 bytes.
    uint32_t GetPackedSize() const { return 4 + 4 * (static_cast<uint32_t>(m_NumLines) + m_NumNodes); }
    uint32_t Pack(uint8_t* pDest, uint32_t capacity) const
    {
        const uint32_t size = GetPackedSize();
        // Returns 0 with nothing written when the destination is null or too small.
        if (!pDest || capacity < size) return 0;
        uint8_t* p = pDest;
        StoreWord(p, m_NumLines);
        StoreWord(p + 2, m_NumNodes);
        p += 4;
        for (uint32_t x = 0; x < m_NumLines; ++x, p += 4) {
            StoreWord(p, m_Lines[x].SpanIndex);
            StoreWord(p + 2, m_Lines[x].NumSpans);
        }
        for (uint32_t i = 0; i < m_NumNodes; ++i, p += 4) {
            StoreWord(p, CurrentNodes()[i].m_StartWord);
            StoreWord(p + 2, CurrentNodes()[i].m_EndWord);
        }
        return size;
    }
    bool Unpack(const uint8_t* pSource, uint32_t length)
    {
        // The block doesn't carry the height, so it is checked against the one set by Reset or
        // CopyTo. A rejected block changes nothing.
        if (!SpanArray::IsValidPacked(pSource, length, m_MaxLineLength)) return false;
        m_CurrentBuffer ^= 1;
        m_NumLines = LoadWord(pSource);
        m_NumNodes = LoadWord(pSource + 2);
        const uint8_t* p = pSource + 4;
        // Indices are kept as stored, so columns out of order or sharing nodes stay that way, and
        // pack again identically, until the next commit lays them out.
        for (uint32_t x = 0; x < m_NumLines; ++x, p += 4) m_Lines[x] = {LoadWord(p), LoadWord(p + 2)};
        for (uint32_t i = 0; i < m_NumNodes; ++i, p += 4) CurrentNodes()[i] = {LoadWord(p), LoadWord(p + 2)};
        return true;
    }

private:
    // Low byte first, whatever the platform: bytes 0x34, 0x12 load as 0x1234.
    static uint16_t LoadWord(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
    static void StoreWord(uint8_t* p, uint16_t value)
    {
        p[0] = static_cast<uint8_t>(value);
        p[1] = static_cast<uint8_t>(value >> 8);
    }

    const SpanLine& GetLine(uint32_t x) const
    {
        static const SpanLine s_empty = {0, 0};
        return x < m_NumLines ? m_Lines[x] : s_empty;
    }
    SpanNode* CurrentNodes() { return m_Nodes[m_CurrentBuffer]; }
    const SpanNode* CurrentNodes() const { return m_Nodes[m_CurrentBuffer]; }

    void ClearContent()
    {
        m_NumNodes = 0;
        m_NumLines = 0;
        std::memset(m_Lines, 0, sizeof m_Lines);
        std::memset(m_Nodes, 0, sizeof m_Nodes);
        // Both pointers refer into the arrays just cleared, so building must begin with a new
        // StartLine.
        m_pCurrentLine = nullptr;
        m_pCurrentSpan = nullptr;
    }

    // Finds the largest offset i below radius for which cx + i or cx - i is a real column. With
    // 2048 columns, cx 100 and radius 100000, the right side allows offsets up to 1947 and the
    // left up to 100, so lastUseful is 1947. Returns false with -1 when neither side reaches,
    // which includes a radius of 0.
    static bool ReachesColumns(int64_t cx, int32_t radius, int64_t columns, int64_t& lastUseful)
    {
        const int64_t ranges[2][2] = {{-cx, columns - 1 - cx}, {cx - columns + 1, cx}};
        lastUseful = -1;
        for (const auto& range : ranges) {
            const int64_t low = std::max<int64_t>(range[0], 0);
            const int64_t high = std::min<int64_t>(range[1], static_cast<int64_t>(radius) - 1);
            if (low <= high) lastUseful = std::max(lastUseful, high);
        }
        return lastUseful >= 0;
    }
    void EditCircleColumn(int64_t x, int64_t yStart, int64_t yEnd, bool erase, bool eraseIndestructible)
    {
        if (x < 0 || x >= kMaxSpanLines) return;
        // The rows were computed in 64 bits and may lie beyond the 32-bit range, so they are
        // clamped before narrowing.
        const int32_t top = static_cast<int32_t>(std::clamp<int64_t>(yStart, INT32_MIN, INT32_MAX));
        const int32_t bottom = static_cast<int32_t>(std::clamp<int64_t>(yEnd, INT32_MIN, INT32_MAX));
        if (erase)
            EraseSpan(static_cast<int32_t>(x), top, bottom, eraseIndestructible);
        else
            AddSpan(static_cast<int32_t>(x), top, bottom);
    }

    // Only the first edit copies the committed spans; later ones build on the pending copy. That
    // first copy also enters the column in m_EditedColumns, so a column is listed at most once and
    // the list can't outgrow its array.
    Line* CopyLineToUpdateLine(uint32_t x)
    {
        Line* pUpdateLine = &m_UpdateLines[x];
        if (pUpdateLine->m_NumNodes != kNotEdited) return pUpdateLine;
        const SpanLine& current = GetLine(x);
        const uint32_t count = std::min<uint32_t>(current.NumSpans, kMaxUpdateSpanNodes);
        std::memcpy(pUpdateLine->m_Nodes, CurrentNodes() + current.SpanIndex, count * sizeof(SpanNode));
        pUpdateLine->m_NumNodes = static_cast<uint16_t>(count);
        m_EditedColumns[m_NumEditedColumns++] = static_cast<uint16_t>(x);
        return pUpdateLine;
    }

    // Shared path of the column edits; both rows are inclusive. The edit functor returns false
    // when the column has no room for another node.
    template <class Edit>
    void ApplyColumnEdit(int32_t x, int32_t yStart, int32_t yEnd, Edit edit)
    {
        // Rejected before the copy is taken, so an inverted range or a column out of bounds leaves
        // no edit mark.
        if (yStart > yEnd || x < 0 || static_cast<uint32_t>(x) >= kMaxSpanLines) return;
        yStart = std::clamp<int32_t>(yStart, 0, m_MaxLineLength);
        yEnd = std::clamp<int32_t>(yEnd, 0, m_MaxLineLength);
        Line& line = *CopyLineToUpdateLine(static_cast<uint32_t>(x));
        // An edit may have changed several spans before it runs out of room, so the whole column
        // is saved to be put back on failure. The column stays marked as edited either way.
        SpanNode saved[kMaxUpdateSpanNodes];
        const uint16_t savedCount = line.m_NumNodes;
        std::memcpy(saved, line.m_Nodes, savedCount * sizeof(SpanNode));
        if (!edit(line, static_cast<uint32_t>(yStart), static_cast<uint32_t>(yEnd))) {
            std::memcpy(line.m_Nodes, saved, savedCount * sizeof(SpanNode));
            line.m_NumNodes = savedCount;
        }
        // Merges exactly touching spans of one kind, which the edits leave behind, e.g. 5..9 next
        // to 10..20.
        JoinUpdateNodes(line, 0, kMaxUpdateSpanNodes);
        // A crowded column gives up detail for room: up to five gaps of at most 4 rows between
        // spans of one kind are closed.
        if (line.m_NumNodes >= 138) JoinUpdateNodes(line, 4, 5);
    }

    // Index may equal m_NumNodes, which appends. A full line is left untouched and reported with
    // false.
    static bool InsertUpdateNode(Line& line, uint32_t index, SpanNode node)
    {
        if (line.m_NumNodes >= kMaxUpdateSpanNodes) return false;
        std::memmove(&line.m_Nodes[index + 1], &line.m_Nodes[index], (line.m_NumNodes - index) * sizeof(SpanNode));
        line.m_Nodes[index] = node;
        ++line.m_NumNodes;
        return true;
    }
    // Needs index below m_NumNodes; on an empty line the computed last slot would wrap.
    static void RemoveUpdateNode(Line& line, uint32_t index)
    {
        const uint32_t last = line.m_NumNodes - 1u;
        std::memmove(&line.m_Nodes[index], &line.m_Nodes[index + 1], (last - index) * sizeof(SpanNode));
        line.m_Nodes[last].m_StartWord &= SpanNode::kHighBitsMask;
        line.m_Nodes[last].m_EndWord = 0;
        --line.m_NumNodes;
    }
    // Cuts the rows out of every span they meet, skipping protected kinds unless
    // eraseIndestructible is set. For a span 10..20, erasing 5..12 leaves 13..20, erasing 15..30
    // leaves 10..14, and erasing 12..15 leaves 10..11 and 16..20.
    static bool EraseRows(Line& line, uint32_t yStart, uint32_t yEnd, bool eraseIndestructible)
    {
        uint32_t i = 0;
        while (i < line.m_NumNodes && i < kMaxUpdateSpanNodes) {
            SpanNode& node = line.m_Nodes[i];
            const uint32_t start = node.GetStart();
            const uint32_t end = node.GetEnd();
            if ((!eraseIndestructible && (node.GetKind() & kSpanKindProtectedBit)) || end < yStart || start > yEnd) {
                ++i;
            } else if (yStart <= start && yEnd >= end) {
                // No step forward here: the next node has moved into slot i and still has to be
                // looked at.
                RemoveUpdateNode(line, i);
            } else if (yStart <= start) {
                node.SetStart(yEnd + 1);
                ++i;
            } else if (yEnd >= end) {
                // Can't go below zero, because this branch is reached only with yStart above
                // start.
                node.SetEnd(yStart - 1);
                ++i;
            } else {
                SpanNode tail = node;
                tail.SetStart(yEnd + 1);
                node.SetEnd(yStart - 1);
                // The node is already shortened at this point, so a failure relies on
                // ApplyColumnEdit to restore the column.
                if (!InsertUpdateNode(line, i + 1, tail)) return false;
                i += 2;
            }
        }
        return true;
    }
    // Fills only the gaps, so existing spans keep their rows and kind. Adding 5..35 to 10..20 and
    // 30..40 inserts 5..9 and 21..29; the join afterwards makes it 5..40 if all are of the land
    // kind.
    static bool AddRows(Line& line, uint32_t yStart, uint32_t yEnd)
    {
        SpanNode fill{};
        fill.SetKind(kSpanKind_Land);
        for (uint32_t i = 0; i < line.m_NumNodes && i < kMaxUpdateSpanNodes; ++i) {
            const uint32_t start = line.m_Nodes[i].GetStart();
            const uint32_t end = line.m_Nodes[i].GetEnd();
            if (end < yStart) continue;
            if (yStart < start) {
                fill.SetStart(yStart);
                // The range may end before the next span: adding 5..7 ahead of 10..20 gives 5..7,
                // not 5..9.
                fill.SetEnd(std::min(start - 1, yEnd));
                if (!InsertUpdateNode(line, i, fill)) return false;
                // Moves back onto the span that the insert pushed up, so the loop doesn't meet it
                // again.
                ++i;
            }
            if (yEnd <= end) return true;
            yStart = end + 1;
        }
        // Whatever remains lies past the last span and is appended.
        fill.SetStart(yStart);
        fill.SetEnd(yEnd);
        return InsertUpdateNode(line, line.m_NumNodes, fill);
    }
    static bool SetRowsKind(Line& line, uint32_t yStart, uint32_t yEnd, uint32_t kind)
    {
        for (uint32_t i = 0; i < line.m_NumNodes && i < kMaxUpdateSpanNodes; ++i) {
            SpanNode& node = line.m_Nodes[i];
            const uint32_t start = node.GetStart();
            const uint32_t end = node.GetEnd();
            // Unlike EraseRows, a span that meets the range only at its boundary row is skipped:
            // for rows 10..20, a span 20..30 keeps its kind.
            if (node.GetKind() == kind || start >= yEnd || end <= yStart) continue;
            SpanNode piece = node;
            if (yStart <= start && yEnd >= end) {
                node.SetKind(kind);
            } else if (yStart <= start) {
                piece.SetEnd(yEnd);
                piece.SetKind(kind);
                // The node is updated before the insert, since afterwards this reference names the
                // inserted piece and the original sits one slot higher.
                node.SetStart(yEnd + 1);
                if (!InsertUpdateNode(line, i, piece)) return false;
                ++i;
            } else if (yEnd < end) {
                // The range lies inside the span, which becomes three: 10..30 with rows 15..20
                // gives 10..14, 15..20 in the new kind and 21..30. The original node becomes the
                // last part, and i ends on it.
                SpanNode middle = node;
                middle.SetStart(yStart);
                middle.SetEnd(yEnd);
                middle.SetKind(kind);
                piece.SetEnd(yStart - 1);
                node.SetStart(yEnd + 1);
                if (!InsertUpdateNode(line, i, piece) || !InsertUpdateNode(line, i + 1, middle)) return false;
                i += 2;
            } else {
                piece.SetEnd(yStart - 1);
                node.SetStart(yStart);
                node.SetKind(kind);
                if (!InsertUpdateNode(line, i, piece)) return false;
                ++i;
            }
        }
        return true;
    }
    // Merges neighbours of one kind whose gap is at most maxGap rows, and returns how many merges
    // it made. After a merge i stays put, so the grown span is tested against its next neighbour.
    static uint32_t JoinUpdateNodes(Line& line, uint32_t maxGap, uint32_t maxJoins)
    {
        uint32_t joins = 0;
        uint32_t i = 0;
        while (joins < maxJoins && i + 1 < line.m_NumNodes && i < kMaxUpdateSpanNodes - 1) {
            SpanNode& first = line.m_Nodes[i];
            const SpanNode& second = line.m_Nodes[i + 1];
            const bool sameKind = first.GetKind() == second.GetKind();
            const uint32_t firstEnd = first.GetEnd();
            const uint32_t secondStart = second.GetStart();
            // With maxGap 0 the spans must touch exactly, so overlapping ones stay apart; a larger
            // gap takes overlaps as well. For maxGap 4, a span ending at row 10 joins one starting
            // at 15 or earlier.
            const bool close = maxGap == 0 ? firstEnd + 1 == secondStart : secondStart <= firstEnd + maxGap + 1;
            if (sameKind && close) {
                // Must come before the removal, which shifts other data into the slot that second
                // refers to.
                first.SetEnd(second.GetEnd());
                RemoveUpdateNode(line, i + 1);
                ++joins;
            } else {
                ++i;
            }
        }
        return joins;
    }

    // m_CurrentBuffer selects the live half; a commit or Unpack writes the other one and makes it
    // live.
    SpanNode m_Nodes[2][kMaxSpanNodes];
    uint16_t m_NumNodes = 0;
    SpanLine m_Lines[kMaxSpanLines];
    uint16_t m_NumLines = 0;
    uint32_t m_CurrentBuffer = 0;
    uint16_t m_MaxLineLength = 0;
    Line m_UpdateLines[kMaxSpanLines];
    // Only the first m_NumEditedColumns entries are meaningful, in order of first edit until a
    // commit sorts them.
    uint16_t m_EditedColumns[kMaxSpanLines];
    uint16_t m_NumEditedColumns = 0;
    // Used while building only; m_pCurrentSpan is null whenever no span is open.
    SpanLine* m_pCurrentLine = nullptr;
    SpanNode* m_pCurrentSpan = nullptr;
};

}  // namespace LandscapeTest
