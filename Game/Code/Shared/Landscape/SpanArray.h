#pragma once
// The collision and destruction model of the landscape: per pixel column, the vertical runs of
// solid pixels (spans) in ascending row order. Rows count from the top (row 0 is the highest).
//
// Edits never change the spans that queries see: each edited column is copied into an update
// line, edited there, and CommitUpdateLines writes the edited columns back. Once a commit has laid
// the columns out, each owns a slot in the node buffer and a commit writes only the columns it
// edited (DESIGN.md beside this file says why). A span array is a fixed-size object of about
// 1.7 MB that owns nothing on the heap; keep it on the heap, not on the stack.

#include "XBase/IXStream.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <span>

// One span: two 16-bit words. The start word holds the first solid row in bits 0-10 and carries
// bits 11-15 along untouched; the end word holds the last solid row in bits 0-10 and the kind in
// bits 11-15.
struct SpanNode
{
    static constexpr uint16_t kRowMask = 0x07FF;
    static constexpr uint16_t kHighBitsMask = 0xF800;
    static constexpr uint32_t kKindShift = 11;
    static constexpr uint32_t kKindMask = 0x1F;

    uint16_t m_StartWord;
    uint16_t m_EndWord;

    uint16_t GetStart() const { return m_StartWord & kRowMask; }
    uint16_t GetEnd() const { return m_EndWord & kRowMask; }
    uint16_t GetKind() const { return static_cast<uint16_t>(m_EndWord >> kKindShift); }

    void SetStart(uint32_t row) { m_StartWord = static_cast<uint16_t>((m_StartWord & kHighBitsMask) | (row & kRowMask)); }
    void SetEnd(uint32_t row) { m_EndWord = static_cast<uint16_t>((m_EndWord & kHighBitsMask) | (row & kRowMask)); }
    void SetKind(uint32_t kind)
    {
        m_EndWord = static_cast<uint16_t>((m_EndWord & kRowMask) | ((kind & kKindMask) << kKindShift));
    }
};

// Kinds of span. Every newly built or added span is land; erasing leaves every kind with bit 1
// set alone (2, 3, 6, 7 ...), and the renderer shows exactly kind 2 as indestructible.
inline constexpr uint32_t kSpanKind_Land = 1;
inline constexpr uint32_t kSpanKind_Indestructible = 2;
inline constexpr uint32_t kSpanKindProtectedBit = 2;

// Where a column's spans lie: in the current node buffer, or among the nodes of a packed block.
struct SpanLine
{
    uint16_t SpanIndex;
    uint16_t NumSpans;
};

// A column's spans while it is being edited.
struct UpdateLine
{
    SpanNode m_Nodes[144];
    uint16_t m_NumNodes;
};

class SpanArray
{
public:
    static constexpr uint32_t kMaxSpanLines = 2050;
    static constexpr uint32_t kMaxSpanNodes = 65535;
    static constexpr uint32_t kMaxUpdateSpanNodes = 144;
    static constexpr uint32_t kArcResolution = 128;
    static constexpr float kfAngleInc = 0.002f;
    // Landscape edits are refused while more nodes than this are in use.
    static constexpr uint32_t kEditNodeLimit = 62455;
    // The largest packed block: 4 + 4 x (kMaxSpanLines + kMaxSpanNodes).
    static constexpr uint32_t kMaxPackedSpanBytes = 270344;

    // Empty, height 0, every update line not edited. The first construction builds the arc table.
    SpanArray();

    SpanArray(const SpanArray&) = delete;
    SpanArray& operator=(const SpanArray&) = delete;

    // ---- Building: Reset, then StartLine per column (0, 1, 2 ...) with StartSpan/EndSpan per run.

    // Switches to the other node buffer and empties the array; columns get `height` rows. Pending
    // edits stay pending.
    void Reset(uint16_t height);
    // Closes an open span at the last row, makes column x current and counts it. Refused, with a
    // report, for x of kMaxSpanLines or more and when kMaxSpanLines columns are in use.
    void StartLine(uint32_t x);
    // As StartLine, without resetting or counting the column. Building appends nodes after the
    // last one: this and StartSpan first write a laid-out array out plainly again, its columns one
    // after another from node 0.
    void SetCurrentLine(uint32_t x);
    // Opens a land span at row y in the current column; false, changing nothing, when every node
    // is in use or no column is current.
    bool StartSpan(uint16_t y);
    // Closes the open span at row y.
    void EndSpan(uint16_t y);

    // ---- Queries: they read the current node buffer only. A column at or beyond GetNumLines()
    // has no spans.

    // The first span of column x holding row y, or null.
    const SpanNode* IsPixelSolid(uint32_t x, uint32_t y) const;
    // The span at (x, y) exists and is of a protected kind.
    bool IsPixelIndestructible(uint32_t x, uint32_t y) const;
    // The first land met by the segment of `length` rows below row y (end = y + length, 16-bit):
    // the start row of a span beginning inside it, y when y lies inside a span, else -1. A span
    // starting exactly at y is passed over.
    int32_t SegmentHit(uint32_t x, uint16_t y, uint16_t length) const;
    // The underside of the first land above row y within `length` rows (walking from the lowest
    // span); y when y lies inside land; else -1.
    int32_t RayCastUp(uint32_t x, uint16_t y, uint16_t length) const;
    // The first free row at or above y within `length` rows; -1 when land reaches past the
    // length or up to row 0.
    int32_t FindFreeUp(uint32_t x, uint16_t y, uint16_t length) const;
    // The row where land below y ends, within `length` rows; -1 past the length.
    int32_t FindFreeDown(uint32_t x, uint16_t y, uint16_t length) const;
    // Rows of land above row b, counted per span as end - start.
    int32_t CountSolidAbove(uint32_t x, int32_t a, int32_t b) const;
    // Whether the disc of `radius` columns around (cx, cy) touches land: the first hit, testing
    // the right-hand column before the left one at each offset, goes to hitX, hitY.
    bool CircleTouchesLand(int32_t cx, int32_t cy, int32_t radius, int32_t& hitX, int32_t& hitY) const;
    // Whether every column x .. endX - 1 is land from row y down to endY; freeX, freeY tell
    // where the last column tested ran out of land.
    bool IsRectSolid(uint32_t x, uint16_t y, uint32_t endX, uint16_t endY, uint16_t& freeX, uint16_t& freeY) const;
    // Whether some column x .. endX - 1 has land between rows y and endY; the first hit goes to
    // hitX, hitY.
    bool IsLandInRect(uint32_t x, uint16_t y, uint32_t endX, uint16_t endY, uint16_t& hitX, uint16_t& hitY) const;

    // ---- Edits: pending in the update lines until CommitUpdateLines. Rows are clamped to
    // 0 .. GetMaxLineLength(); columns outside 0 .. kMaxSpanLines - 1 are ignored. An edit that
    // would need more than kMaxUpdateSpanNodes spans in its column is reported and refused for
    // that column.

    void EraseSpan(int32_t x, int32_t yStart, int32_t yEnd, bool eraseIndestructible);
    // Fills rows with land; existing spans keep their kind.
    void AddSpan(int32_t x, int32_t yStart, int32_t yEnd);
    // Gives the land in the rows kind 2 (indestructible) or 1.
    void SetSpanKind(int32_t x, int32_t yStart, int32_t yEnd, bool indestructible);
    // EraseSpan (erase) or AddSpan for every column x0 .. x1, then commits.
    void EraseRect(int32_t x0, int32_t x1, int32_t yStart, int32_t yEnd, bool erase, bool eraseIndestructible);
    // Erases (erase) or fills a disc, then commits, also for a radius of 0 or less. A crater on a
    // laid-out array with no other edit pending is carved straight into its columns' slots.
    void EraseCircle(int32_t cx, int32_t cy, int32_t radius, bool erase, bool eraseIndestructible);
    // Makes every pending column edit current. The first commit after building, reading or
    // unpacking lays every column out afresh in the other node buffer; later ones write the edited
    // columns into their slots, or past the slots in use when they outgrow them, and lay out afresh
    // only when that room runs out. A result beyond kMaxSpanNodes nodes is reported and dropped:
    // nothing changes.
    void CommitUpdateLines();
    // Drops every pending edit.
    void DiscardEdits();
    // The steps of every column edit: the column's update line, holding its current spans (at
    // most kMaxUpdateSpanNodes) unless it is edited already; and the joining of neighbouring
    // spans of one kind. x must be below kMaxSpanLines.
    UpdateLine* CopyLineToUpdateLine(uint32_t x);
    UpdateLine* CompactUpdateLine(uint32_t x);

    // ---- Copies and byte forms.

    // The current spans, counts, layout, buffer index and height; pending edits are not copied.
    void CopyTo(SpanArray* pSpanCollison) const;
    // Reads a span file (".sam", little-endian) and sets up the landscape instance for its size
    // with the three renderer options. A file that cannot be opened or is malformed is reported;
    // the array is then empty and the landscape set up with width and height 0.
    void Load(const char* path, bool obstructionMap, bool shadowMap, bool fastShader);
    // The reading step of Load from an open stream: false, with a report and the array empty
    // (its height unchanged), for a malformed or short file.
    bool ReadSpanFile(IXStream* pStream, uint32_t& width, uint32_t& height);
    uint32_t GetPackedSize() const;
    // Writes the packed block (4 + 4 x (lines + nodes) bytes); 0, writing nothing, when it does
    // not fit. A laid-out array packs its columns one after another, as if the commit had written
    // the whole array in column order.
    uint32_t Pack(uint8_t* pDest, uint32_t capacity) const;
    // Replaces the content with a packed block; false, changing nothing, for a block that is
    // short, exceeds the tables, has lines outside its nodes or rows below this array's height.
    bool Unpack(const uint8_t* pSource, uint32_t length);
    // Whether Unpack would accept the block into an array `height` rows high.
    static bool IsValidPacked(const uint8_t* pSource, uint32_t length, uint32_t height);

    // ---- State.

    // Changes with every call that may change what the queries see, to a number that no array
    // has had before (a copy of the whole object shares it with the spans it shares): what a
    // reader found in the spans holds while their revision does.
    uint64_t GetRevision() const { return m_Revision; }
    // A new revision with the spans as they are, for a change outside them that changes what a
    // reader finds in them (the landscape's pixels resized in the world).
    void Revise() { m_Revision = ms_NextRevision.fetch_add(1, std::memory_order_relaxed); }
    uint16_t GetNumNodes() const { return m_NumNodes; }
    uint16_t GetNumLines() const { return m_NumLines; }
    uint16_t GetMaxLineLength() const { return m_MaxLineLength; }
    // The node buffer that queries read; laying the columns out afresh switches it.
    uint32_t GetCurrentBuffer() const { return m_CurrentBuffer; }
    // Column x's line as the packed form holds it (in a laid-out array the line is counted up
    // from the columns before it); an empty line at or beyond GetNumLines().
    SpanLine GetLine(uint32_t x) const;
    // Column x's spans in ascending row order.
    std::span<const SpanNode> GetSpans(uint32_t x) const
    {
        if (x >= m_NumLines) return {};
        const SpanLine& line = m_Lines[x];
        return {m_Nodes[m_CurrentBuffer] + line.SpanIndex, line.NumSpans};
    }
    bool IsColumnEdited(uint32_t x) const { return x < kMaxSpanLines && m_UpdateLineOf[x] != kNoUpdateLine; }

    // The half-height of a circle of radius 127 at each of 128 horizontal offsets.
    static const uint16_t* GetArcTable() { return ms_uArc; }

    // Calls fn(offset, half) for the column offsets 0 .. radius - 1 of a disc, with the
    // half-height of its column at that offset, while fn answers true.
    template <class Fn>
    static void ForEachCircleColumn(int32_t radius, Fn&& fn);

private:
    // The node buffers: one slot more than kMaxSpanNodes, so that every slot starts at a 16-bit
    // index.
    static constexpr uint32_t kBufferNodes = kMaxSpanNodes + 1;
    // The room a column gets past the slots in use when it outgrows its own: its spans and two
    // more, for the next craters in the same place.
    static constexpr uint32_t kGrowthRoom = 2;
    // The slots in use may take up the nodes in use, half as many again and this many before the
    // next commit that needs room lays the columns out afresh.
    static constexpr uint32_t kSpareNodes = 1024;
    static constexpr uint16_t kNoUpdateLine = 0xFFFF;
    // From this many spans an edit may run out of room in its update line, and the compaction
    // closes small gaps as well.
    static constexpr uint32_t kNearlyFullLine = 138;

    static void InitArcTable();

    // One column edit: the checks, the update line, the edit (false when it ran out of room) and
    // the compaction.
    template <class Edit>
    void ApplyColumnEdit(int32_t x, int32_t yStart, int32_t yEnd, Edit edit);
    // The rows of a column edit after the checks all edits share; false when the edit is
    // ignored.
    bool PrepareColumnEdit(int32_t x, int32_t& yStart, int32_t& yEnd) const;
    // The fields of a span file into the lines and the current node buffer; false (reported) at
    // the first thing wrong.
    bool ReadSpanFileRecords(IXStream* pStream, uint16_t& Width, uint16_t& Height, uint16_t& numLines,
                             uint16_t& numNodes);
    // Whether a disc of the radius around column cx reaches any of `columns` columns, and the
    // last column offset that can.
    static bool ReachesColumns(int64_t cx, int32_t radius, int64_t columns, int64_t& lastUseful);
    // SegmentHit after clipping the segment to the column and the height.
    int32_t ClippedSegmentHit(int64_t x, int64_t y, int64_t length) const;
    void EditCircleColumn(int64_t x, int64_t yStart, int64_t yEnd, bool erase, bool eraseIndestructible);
    // Whether EraseCircle may carve the disc's columns, up to lastUseful from cx, in place: the
    // array is laid out, nothing else is pending, the commit could not refuse the crater and the
    // disc is no wider than the table.
    bool CanCarveInPlace(int64_t cx, int32_t radius, int64_t lastUseful) const;
    // EraseCircle's erase carried out at once in the columns' slots, for the offsets up to
    // lastUseful. Nothing can see the columns before it ends.
    void CarveDisc(int64_t cx, int64_t cy, int32_t radius, int64_t lastUseful, bool eraseIndestructible);
    // EraseSpan of rows already clamped to the column, carried out at once in the slot of
    // column x (below GetNumLines()).
    void CarveColumn(uint32_t x, uint32_t yStart, uint32_t yEnd, bool eraseIndestructible);
    // ForEachCircleColumn's half-heights of a disc of the radius (at most kMaxSpanLines), by
    // offset. Each depends on the one before, which makes them slow to work out beside the
    // carving: the last radius's are kept.
    const uint16_t* GetDiscHalves(int32_t radius);
    void ClearContent();

    // The nodes the lines hold, counted line by line.
    uint32_t CountLineNodes() const;
    // Writes the edited columns into their slots, or into new ones past the slots in use; false,
    // changing nothing, when the new slots would pass the room allowed.
    bool CommitInSlots(uint32_t total);
    // The end of the slots in use that a total of nodes in use allows: what slots left behind may
    // waste stays within bounds, which keeps CopyTo and the next layout near the cost of the nodes
    // in use.
    static uint32_t SlotLimit(uint32_t total) { return std::min(kBufferNodes, total + total / 2 + kSpareNodes); }
    // Writes spans as column x's, into its slot or, when they outgrow it, into a new one past the
    // slots in use.
    void WriteSlot(uint32_t x, const UpdateLine& spans);
    // Writes every column (with its pending edit when withEdits) one after another, in column
    // order, into the other node buffer and makes that current; each column's slot is its spans.
    void LayOut(bool withEdits);
    // Makes a laid-out array plain again, as building expects: the columns one after another from
    // node 0 and nothing after them.
    void LeaveLayout();
    // Packs the lines and nodes of a laid-out array.
    void PackLaidOut(uint8_t* p) const;

    // The edits proper, on one update line; false when the line ran out of room.
    static bool EraseRows(UpdateLine& line, uint32_t yStart, uint32_t yEnd, bool eraseIndestructible);
    static bool AddRows(UpdateLine& line, uint32_t yStart, uint32_t yEnd);
    static bool SetRowsKind(UpdateLine& line, uint32_t yStart, uint32_t yEnd, uint32_t kind);
    static bool InsertUpdateNode(UpdateLine& line, uint32_t index, SpanNode node);
    static void RemoveUpdateNode(UpdateLine& line, uint32_t index);
    static uint32_t JoinUpdateNodes(UpdateLine& line, uint32_t maxGap, uint32_t maxJoins);
    // The joining of neighbouring spans of one kind after each edit.
    static void CompactLine(UpdateLine& line);

    SpanNode* CurrentNodes() { return m_Nodes[m_CurrentBuffer]; }
    const SpanNode* CurrentNodes() const { return m_Nodes[m_CurrentBuffer]; }

    SpanNode m_Nodes[2][kBufferNodes];
    uint16_t m_NumNodes;
    // Where each column's spans lie in the current buffer. While m_bLaidOut, column x owns the
    // m_Room[x] nodes from its SpanIndex, no two slots overlap and m_UsedNodes is where the slots
    // end. Otherwise the lines are as building, a span file or a packed block left them (columns
    // in any order, sharing nodes, nodes that no column uses) and the packed form is exactly them.
    SpanLine m_Lines[kMaxSpanLines];
    uint16_t m_Room[kMaxSpanLines];
    bool m_bLaidOut;
    uint32_t m_UsedNodes;
    uint16_t m_NumLines;
    uint32_t m_CurrentBuffer;
    uint16_t m_MaxLineLength;
    // Update lines are handed out in the order that columns are first edited, so that the lines of
    // one crater lie together: m_EditedColumns[i] is the column of update line i, m_UpdateLineOf[x]
    // the update line of column x (kNoUpdateLine without a pending edit).
    UpdateLine m_UpdateLines[kMaxSpanLines];
    uint16_t m_UpdateLineOf[kMaxSpanLines];
    uint16_t m_EditedColumns[kMaxSpanLines];
    uint16_t m_NumEditedColumns;
    int32_t m_DiscRadius;
    uint16_t m_DiscHalves[kMaxSpanLines];
    SpanLine* m_pCurrentLine;
    SpanNode* m_pCurrentSpan;
    uint64_t m_Revision;

    static std::atomic<uint64_t> ms_NextRevision;
    static uint16_t ms_uArc[kArcResolution];
    static bool ms_bInitialisedArc;
    static const SpanLine ms_EmptyLine;
};

template <class Fn>
void SpanArray::ForEachCircleColumn(int32_t radius, Fn&& fn)
{
    if (radius <= 0) return;
    const float scale = static_cast<float>(radius) * 0.0078125f;
    const double step = 1.0 / static_cast<double>(scale);
    float acc = 0.0f;
    for (int32_t i = 0; i < radius; ++i) {
        // Rounding can carry the accumulator of a very large disc to the table's end.
        uint32_t index = static_cast<uint32_t>(acc);
        if (index >= kArcResolution) index = kArcResolution - 1;
        const int32_t half = static_cast<int32_t>(static_cast<float>(ms_uArc[index]) * scale);
        if (!fn(i, half)) return;
        acc = static_cast<float>(static_cast<double>(acc) + step);
    }
}
