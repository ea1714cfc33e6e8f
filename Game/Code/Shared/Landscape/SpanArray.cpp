/*
 * Keeps land as columns of solid vertical spans, both end rows included, and answers hits,
 * free-row searches and edits on them. Content comes from StartLine, StartSpan and EndSpan, from a
 * span file or from a packed block, and stays in that plain form until a commit lays it out in one
 * slot per column. An edit works on a copy of its column in an update line, unseen by queries
 * until CommitUpdateLines writes it back; a disc erased from a laid-out array can be carved
 * straight into the slots. Two node buffers take turns, so a new layout can read the old one while
 * writing.
 */
#include "Landscape/SpanArray.h"

#include "Landscape/BaseLandscape.h"
#include "Landscape/LandscapeDefs.h"
#include "Landscape/LandscapeFileReader.h"
#include "XBase/QelAssert.h"
#include "XMath/QelMath.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

std::atomic<uint64_t> SpanArray::ms_NextRevision{1};
uint16_t SpanArray::ms_uArc[SpanArray::kArcResolution];
bool SpanArray::ms_bInitialisedArc = false;
// Stands in for a column beyond the lines: CopyLineToUpdateLine and GetLine then see no spans
// instead of reading m_Lines out of range.
const SpanLine SpanArray::ms_EmptyLine = {0, 0};

namespace {

// Most columns hold a few spans: those go over one by one, without the start-up cost of a block
// copy.
void CopySpans(SpanNode* pTo, const SpanNode* pFrom, uint32_t count)
{
    // memcpy needs source and target apart. They are here: spans move between a node buffer and an
    // update line, or from one node buffer to the other.
    if (count > 4) {
        std::memcpy(pTo, pFrom, count * sizeof(SpanNode));
        return;
    }
    for (uint32_t i = 0; i < 4 && i < count; ++i) pTo[i] = pFrom[i];
}

// Rows 10-19 and 20-30 of one kind touch and can become 10-30. With different kinds they stay two
// spans, since a span holds one kind for all its rows.
bool Touches(const SpanNode& first, const SpanNode& second)
{
    return first.GetEnd() + 1u == second.GetStart() && first.GetKind() == second.GetKind();
}

// Erasing rows from a column as EraseRows and the joining after it do, when that leaves the spans
// as they are or cuts one end off a single span: the common cases of a crater, done in place.
// False, changing nothing, when the erase does more (removes or splits a span, or leaves spans
// to be joined).
bool TrimForErase(SpanNode* pNodes, uint32_t count, uint32_t yStart, uint32_t yEnd, bool eraseIndestructible)
{
    uint32_t hit = count;
    SpanNode trimmed{};
    for (uint32_t i = 0; i < count; ++i) {
        const SpanNode& node = pNodes[i];
        // Spans that touch before the erase would be joined by CompactLine, which changes the span
        // count, so this column has to take the longer path.
        if (i + 1 < count && Touches(node, pNodes[i + 1])) return false;
        const uint32_t start = node.GetStart();
        const uint32_t end = node.GetEnd();
        if ((!eraseIndestructible && (node.GetKind() & kSpanKindProtectedBit)) || end < yStart || start > yEnd)
            continue;
        // Refuses a second affected span, a span erased whole and a cut through the middle.
        // Against a span of 10-50, rows 0-20 trim it to 21-50 and rows 40-60 to 10-39, while rows
        // 20-30 would split it and are refused.
        if (hit != count || (yStart <= start && yEnd >= end) || (yStart > start && yEnd < end)) return false;
        hit = i;
        trimmed = node;
        if (yStart <= start)
            trimmed.SetStart(yEnd + 1);
        else
            trimmed.SetEnd(yStart - 1);
    }
    // No span was affected: the column is in its final state already, which counts as done.
    if (hit == count) return true;
    // The moved edge is tested against both neighbours before anything is stored, so a refusal
    // leaves the column for the caller to process from its original spans.
    if ((hit > 0 && Touches(pNodes[hit - 1], trimmed)) || (hit + 1 < count && Touches(trimmed, pNodes[hit + 1])))
        return false;
    // The one write of the function. The span count stays the same, so neither the line nor
    // m_NumNodes needs an update.
    pNodes[hit] = trimmed;
    return true;
}

}  // namespace

SpanArray::SpanArray()
    : m_NumNodes(0),
      m_bLaidOut(false),
      m_UsedNodes(0),
      m_NumLines(0),
      m_CurrentBuffer(0),
      m_MaxLineLength(0),
      m_NumEditedColumns(0),
      m_DiscRadius(0),
      m_pCurrentLine(nullptr),
      m_pCurrentSpan(nullptr),
      m_Revision(0)
{
    Revise();
    std::memset(m_Nodes, 0, sizeof m_Nodes);
    std::memset(m_Lines, 0, sizeof m_Lines);
    std::memset(m_Room, 0, sizeof m_Room);
    std::memset(m_UpdateLines, 0, sizeof m_UpdateLines);
    // Sets every bit, so that each column starts out marked as having no update line.
    std::memset(m_UpdateLineOf, 0xFF, sizeof m_UpdateLineOf);
    std::memset(m_EditedColumns, 0, sizeof m_EditedColumns);
    std::memset(m_DiscHalves, 0, sizeof m_DiscHalves);
    // The arc table is static and shared by all arrays; the first one constructed fills it.
    if (!ms_bInitialisedArc) InitArcTable();
}

void SpanArray::InitArcTable()
{
    // The table's size serves as the mark of an entry not yet written: stored values stop at 127,
    // and the table has an index 127, so its size is above them. The assertion after the loop
    // looks for marks left over.
    std::fill(std::begin(ms_uArc), std::end(ms_uArc), static_cast<uint16_t>(kArcResolution));
    // Each angle overwrites what earlier ones stored at its index, so every entry ends with the
    // largest half-height for its offset. The angle accumulates in single precision.
    for (float angle = 0.0f; angle < 1.5707964f; angle += kfAngleInc) {
        float sine, cosine;
        QelSinCos(angle, sine, cosine);
        // At angle 0 the cosine is 1 and the sine 0, so index 127 gets 0: the edge of the disc has
        // no height. As the angle grows the index falls towards 0 and the half-height rises
        // towards 127.
        const int32_t index = std::clamp(static_cast<int32_t>(cosine * 127.0f), 0, 127);
        const int32_t value = std::clamp(static_cast<int32_t>(sine * 127.0f), 0, 127);
        ms_uArc[index] = static_cast<uint16_t>(value);
    }
    for (uint32_t i = 0; i < kArcResolution; ++i)
        QELASSERT(ms_uArc[i] != kArcResolution && "Array incomplete, try reducing value of kfAngleInc");
    ms_bInitialisedArc = true;
}

// ---- Building ---------------------------------------------------------------------------------

void SpanArray::ClearContent()
{
    // The height, the buffer index and any pending update lines are kept. Slot sizes need no
    // clearing, because they are read only while m_bLaidOut is set and the next layout writes them
    // afresh.
    Revise();
    m_NumNodes = 0;
    m_NumLines = 0;
    m_bLaidOut = false;
    std::memset(m_Lines, 0, sizeof m_Lines);
    std::memset(m_Nodes, 0, sizeof m_Nodes);
    m_pCurrentLine = nullptr;
    m_pCurrentSpan = nullptr;
}

void SpanArray::Reset(uint16_t height)
{
    // Starts an empty landscape of the given height in the other buffer. The height has to be set
    // before building, as a span left open is closed at the row height - 1.
    m_CurrentBuffer ^= 1;
    ClearContent();
    m_MaxLineLength = height;
}

void SpanArray::SetCurrentLine(uint32_t x)
{
    Revise();
    QELASSERT(x < kMaxSpanLines && "x must be below 2050");
    if (x >= kMaxSpanLines) return;
    // New nodes are appended at m_NumNodes, which is the first free node only while the spans are
    // stored without gaps, so a slotted layout is packed first.
    LeaveLayout();
    if (m_pCurrentSpan) {
        // A span still open when the next line begins runs to the bottom: with a height of 600 it
        // ends at row 599. The last line has no successor to do this, so its last span needs its
        // own EndSpan or a further SetCurrentLine.
        m_pCurrentSpan->SetEnd(static_cast<uint32_t>(m_MaxLineLength) - 1);
        m_pCurrentSpan = nullptr;
    }
    m_pCurrentLine = &m_Lines[x];
}

void SpanArray::StartLine(uint32_t x)
{
    QELASSERT(x < kMaxSpanLines && "x must be below 2050");
    QELASSERT(m_NumLines < kMaxSpanLines && "There is no room for another line");
    if (x >= kMaxSpanLines || m_NumLines >= kMaxSpanLines) return;
    SetCurrentLine(x);
    // The index is taken after SetCurrentLine, which may have repacked the nodes. The line's spans
    // then follow from here without a break, provided they are added before another line starts.
    m_pCurrentLine->SpanIndex = m_NumNodes;
    m_pCurrentLine->NumSpans = 0;
    // The count rises by one whatever x is. Queries take columns 0 to m_NumLines - 1 as present,
    // so lines have to be started once each from column 0 upwards for the two to agree.
    ++m_NumLines;
}

bool SpanArray::StartSpan(uint16_t y)
{
    Revise();
    QELASSERT(m_pCurrentSpan == nullptr && "A span is open already");
    QELASSERT(m_pCurrentLine != nullptr && "No line has been started");
    // With no line or no free node nothing is opened, and the false result tells the caller that a
    // following EndSpan has no span to close.
    if (!m_pCurrentLine || m_NumNodes >= kMaxSpanNodes) return false;
    LeaveLayout();
    m_pCurrentSpan = &CurrentNodes()[m_NumNodes];
    *m_pCurrentSpan = {};
    // Spans of one line have to be started from the top row downwards: the queries stop at the
    // first span past the row they look for.
    m_pCurrentSpan->SetStart(y);
    m_pCurrentSpan->SetKind(kSpanKind_Land);
    ++m_pCurrentLine->NumSpans;
    ++m_NumNodes;
    return true;
}

void SpanArray::EndSpan(uint16_t y)
{
    Revise();
    QELASSERT(m_pCurrentSpan != nullptr && "No span is open");
    if (!m_pCurrentSpan) return;
    // y is the last solid row, not the one after it: a span started at 10 and ended at 10 is one
    // row thick.
    m_pCurrentSpan->SetEnd(y);
    m_pCurrentSpan = nullptr;
}

// ---- Queries ----------------------------------------------------------------------------------

const SpanNode* SpanArray::IsPixelSolid(uint32_t x, uint32_t y) const
{
    // Coordinates outside the landscape count as open. The result points into the current node
    // buffer, so it should be used before the next edit or load, which may change that node or
    // switch buffers.
    if (m_NumLines == 0 || x >= m_NumLines || y >= m_MaxLineLength) return nullptr;
    for (const SpanNode& node : GetSpans(x))
        if (node.GetStart() <= y && y <= node.GetEnd()) return &node;
    return nullptr;
}

bool SpanArray::IsPixelIndestructible(uint32_t x, uint32_t y) const
{
    const SpanNode* pNode = IsPixelSolid(x, y);
    return pNode && (pNode->GetKind() & kSpanKindProtectedBit) != 0;
}

int32_t SpanArray::SegmentHit(uint32_t x, uint16_t y, uint16_t length) const
{
    const uint16_t end = static_cast<uint16_t>(y + length);
    if (x >= m_NumLines) return -1;
    for (const SpanNode& node : GetSpans(x)) {
        const uint16_t start = node.GetStart();
        // The spans run from top to bottom, so the first one starting below y decides. The end row
        // is exclusive: from y 10 with length 5, land starting at row 14 is a hit and land
        // starting at 15 is not.
        if (start > y) return start < end ? start : -1;
        if (start < y && node.GetEnd() > y) return y;
    }
    return -1;
}

int32_t SpanArray::RayCastUp(uint32_t x, uint16_t y, uint16_t length) const
{
    const uint16_t PixelY = y;
    const uint16_t Length = length;
    const uint32_t PixelX = x;
    QELASSERT(PixelY >= Length && "End of ray must not be negative");
    QELASSERT(PixelX < m_NumLines && "Invalid x coordinate");
    // The far end of the ray, which is itself left out: from y 50 with length 20 it is 30, so a
    // span ending at row 31 is hit and one ending at 30 is missed.
    const int32_t top = static_cast<int32_t>(y) - static_cast<int32_t>(length);
    const std::span<const SpanNode> spans = GetSpans(x);
    // Walks from the lowest span upwards, so the first span that ends above y is the nearest one
    // and settles the result, hit or miss.
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
        const int32_t end = it->GetEnd();
        if (end < y) return end > top ? end : -1;
        if (it->GetStart() < y) return y;
    }
    return -1;
}

int32_t SpanArray::FindFreeUp(uint32_t x, uint16_t y, uint16_t length) const
{
    const uint16_t PixelY = y;
    const uint16_t Length = length;
    const uint32_t PixelX = x;
    QELASSERT(PixelY >= Length && "End of ray must not be negative");
    QELASSERT(PixelX < m_NumLines && "Invalid x coordinate");
    int32_t row = y;
    int32_t left = length;
    const std::span<const SpanNode> spans = GetSpans(x);
    // Each move above a covering span starts the walk again from the lowest span.
    bool moved = true;
    while (moved) {
        moved = false;
        for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
            const int32_t start = it->GetStart();
            if (it->GetEnd() < row) return row;
            // This span begins at or below the row, so it does not block the way up; the next
            // higher one may.
            if (start >= row) continue;
            // There is no row above a span that starts at 0, and one that reaches the limit row -
            // left leaves no free row within the length.
            if (start == 0 || start <= row - left) return -1;
            // row - left stays constant through the moves, so the limit does not drift. From y 50
            // with length 20 and a span of 40-60, row becomes 39 and left 9: the limit is 30
            // before and after.
            left -= row - (start - 1);
            row = start - 1;
            moved = true;
            break;
        }
    }
    return row;
}

int32_t SpanArray::FindFreeDown(uint32_t x, uint16_t y, uint16_t length) const
{
    const uint16_t limit = static_cast<uint16_t>(y + length);
    int32_t current = y;
    for (const SpanNode& node : GetSpans(x)) {
        // Spans that end at or above the current row cannot cover what lies below it. The first
        // one starting past the row ends the search, as all later ones start lower still.
        if (node.GetEnd() <= current) continue;
        if (node.GetStart() > current) break;
        current = node.GetEnd();
        // The limit is exclusive: from y 10 with length 20, a covering span that ends at row 30
        // gives -1, while one that ends at 15 moves the result to 15.
        if (limit <= current) return -1;
    }
    return current;
}

int32_t SpanArray::CountSolidAbove(uint32_t x, int32_t a, int32_t b) const
{
    int32_t count = 0;
    for (const SpanNode& node : GetSpans(x)) {
        const int32_t start = node.GetStart();
        const int32_t end = node.GetEnd();
        if (end < b) {
            count += end - start;
            continue;
        }
        if (a < start && b <= end) count += b - start;
        // The first span that reaches row b ends the count; those after it lie further down.
        break;
    }
    return count;
}

// Finds the largest offset from the centre that still lands on a column, so that walks outward can
// stop there. With cx 5, radius 20 and 10 columns, the right side is useful up to offset 4 and the
// left up to 5, so lastUseful is 5. A radius of 0 or less gives false. The 64-bit sums keep a
// far-off centre from overflowing.
bool SpanArray::ReachesColumns(int64_t cx, int32_t radius, int64_t columns, int64_t& lastUseful)
{
    // Column cx + i lies in 0 .. columns - 1 for offsets -cx .. columns - 1 - cx, column cx - i
    // for cx - columns + 1 .. cx; a disc that reaches neither needs no walk at all.
    const int64_t ranges[2][2] = {{-cx, columns - 1 - cx}, {cx - columns + 1, cx}};
    lastUseful = -1;
    for (const auto& range : ranges) {
        const int64_t low = std::max<int64_t>(range[0], 0);
        const int64_t high = std::min<int64_t>(range[1], static_cast<int64_t>(radius) - 1);
        if (low <= high) lastUseful = std::max(lastUseful, high);
    }
    return lastUseful >= 0;
}

int32_t SpanArray::ClippedSegmentHit(int64_t x, int64_t y, int64_t length) const
{
    if (x < 0 || x >= m_NumLines) return -1;
    if (y < 0) {
        // The part above row 0 is cut off the length as well, so the lower end stays in place: y
        // -5 with length 12 becomes y 0 with length 7.
        length += y;
        y = 0;
        if (length <= 0) return -1;
    }
    if (y >= m_MaxLineLength) return -1;
    // After this, y + length is at most the height, so the 16-bit sum in SegmentHit cannot wrap
    // round.
    length = std::clamp<int64_t>(length, 0, m_MaxLineLength - y);
    return SegmentHit(static_cast<uint32_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(length));
}

bool SpanArray::CircleTouchesLand(int32_t cx, int32_t cy, int32_t radius, int32_t& hitX, int32_t& hitY) const
{
    QELASSERT(ms_bInitialisedArc && "Arc array has not been initialised");
    int64_t lastUseful = 0;
    if (!ReachesColumns(cx, radius, m_NumLines, lastUseful)) return false;
    bool hit = false;
    // Goes outwards from the centre, right column before left, and stops at the first hit. The
    // reported point is therefore in the column nearest the centre, not the highest land in the
    // disc. Returning false from the step ends the walk; hitX and hitY are written only on a hit.
    ForEachCircleColumn(radius, [&](int32_t i, int32_t half) {
        if (i > lastUseful) return false;
        const int64_t top = static_cast<int64_t>(cy) - half;
        for (const int64_t column : {static_cast<int64_t>(cx) + i, static_cast<int64_t>(cx) - i}) {
            const int32_t row = ClippedSegmentHit(column, top, 2 * static_cast<int64_t>(half));
            if (row >= 0) {
                hitX = static_cast<int32_t>(column);
                hitY = row;
                hit = true;
                return false;
            }
        }
        return true;
    });
    return hit;
}

bool SpanArray::IsRectSolid(uint32_t x, uint16_t y, uint32_t endx, uint16_t endy, uint16_t& freeX,
                            uint16_t& freeY) const
{
    QELASSERT(x < m_NumLines && "Invalid start x position");
    QELASSERT(endx < m_NumLines && "Invalid end x position");
    QELASSERT(x <= endx && "Start x cannot be less than end x position");
    QELASSERT(y <= endy && "Start y cannot be less than end y position");
    if (x >= endx) return true;
    // endx itself is not tested, and an empty range counts as solid. freeX and freeY serve as
    // working values in each column, so they have meaning for the caller only when the result is
    // false.
    for (uint32_t c = x; c < endx; ++c) {
        freeX = static_cast<uint16_t>(c);
        freeY = y;
        for (const SpanNode& node : GetSpans(c)) {
            // A span that covers freeY carries it down to the span's last row. If that still falls
            // short of endy once the column is done, the rectangle has a hole there.
            if (node.GetEnd() >= freeY && node.GetStart() <= endy && node.GetStart() <= freeY) freeY = node.GetEnd();
        }
        if (freeY < endy) return false;
    }
    return true;
}

bool SpanArray::IsLandInRect(uint32_t x, uint16_t y, uint32_t endx, uint16_t endy, uint16_t& hitX,
                             uint16_t& hitY) const
{
    QELASSERT(x < m_NumLines && "Invalid start x position");
    QELASSERT(endx <= m_NumLines && "Invalid end x position");
    QELASSERT(x <= endx && "Start x cannot be less than end x position");
    QELASSERT(y <= endy && "Start y cannot be less than end y position");
    if (x >= endx) return false;
    // Columns go left to right with endx left out, so the hit is in the leftmost column with land.
    // hitX is also written for columns without a hit, and is meaningful only when the result is
    // true.
    for (uint32_t c = x; c < endx; ++c) {
        hitX = static_cast<uint16_t>(c);
        for (const SpanNode& node : GetSpans(c)) {
            if (node.GetEnd() > y && node.GetStart() < endy) {
                // Land that begins above the rectangle is reported at its top row: a span of 5-40
                // in a rectangle from row 20 gives 20.
                hitY = std::max<uint16_t>(y, node.GetStart());
                return true;
            }
        }
    }
    return false;
}

// ---- Edits ------------------------------------------------------------------------------------

bool SpanArray::PrepareColumnEdit(int32_t x, int32_t& yStart, int32_t& yEnd) const
{
    QELASSERT(yStart <= yEnd && "Start position must be before end position");
    // The order of the rows is tested before clamping, which could make a reversed range look
    // valid. x is measured against the largest line count, not the current one; edits to columns
    // past m_NumLines are ignored at the commit.
    if (yStart > yEnd || x < 0 || static_cast<uint32_t>(x) >= kMaxSpanLines) return false;
    // The bound is the height itself: in a landscape 600 high, rows -20 to 900 become 0 to 600.
    yStart = std::clamp<int32_t>(yStart, 0, m_MaxLineLength);
    yEnd = std::clamp<int32_t>(yEnd, 0, m_MaxLineLength);
    return true;
}

UpdateLine* SpanArray::CopyLineToUpdateLine(uint32_t x)
{
    QELASSERT(x < kMaxSpanLines && "x must be below 2050");
    if (x >= kMaxSpanLines) return nullptr;
    // A column edited before keeps its update line, so several edits pile up in it and the commit
    // writes their joint result. Copying from the landscape again would lose the earlier ones.
    if (m_UpdateLineOf[x] != kNoUpdateLine) return &m_UpdateLines[m_UpdateLineOf[x]];
    const SpanLine* pCurrentLine = x < m_NumLines ? &m_Lines[x] : &ms_EmptyLine;
    QELASSERT(pCurrentLine->NumSpans <= kMaxUpdateSpanNodes && "Too many span nodes to fit in update line");
    const uint32_t count = std::min<uint32_t>(pCurrentLine->NumSpans, kMaxUpdateSpanNodes);
    UpdateLine* pUpdateLine = &m_UpdateLines[m_NumEditedColumns];
    CopySpans(pUpdateLine->m_Nodes, CurrentNodes() + pCurrentLine->SpanIndex, count);
    pUpdateLine->m_NumNodes = static_cast<uint16_t>(count);
    // The two tables mirror each other: m_UpdateLineOf leads from a column to its update line, and
    // m_EditedColumns from the update line back to the column. The commit relies on both using the
    // same index.
    m_UpdateLineOf[x] = m_NumEditedColumns;
    m_EditedColumns[m_NumEditedColumns++] = static_cast<uint16_t>(x);
    return pUpdateLine;
}

bool SpanArray::InsertUpdateNode(UpdateLine& line, uint32_t index, SpanNode node)
{
    const UpdateLine* pUpdateLine = &line;
    QELASSERT(pUpdateLine->m_NumNodes < kMaxUpdateSpanNodes && "There is no space to add the node");
    if (line.m_NumNodes >= kMaxUpdateSpanNodes) return false;
    // Moves the tail up one slot; an index equal to the count moves nothing and appends.
    // References to nodes at or after the index then show other nodes, so callers finish changing
    // a node before they insert in front of it.
    std::memmove(&line.m_Nodes[index + 1], &line.m_Nodes[index], (line.m_NumNodes - index) * sizeof(SpanNode));
    line.m_Nodes[index] = node;
    ++line.m_NumNodes;
    return true;
}

void SpanArray::RemoveUpdateNode(UpdateLine& line, uint32_t index)
{
    // The line must hold at least one node, or last would wrap round.
    const uint32_t last = line.m_NumNodes - 1u;
    std::memmove(&line.m_Nodes[index], &line.m_Nodes[index + 1], (last - index) * sizeof(SpanNode));
    // The freed slot is cleared except for the high bits of its start word, which stay with the
    // slot.
    line.m_Nodes[last].m_StartWord &= SpanNode::kHighBitsMask;
    line.m_Nodes[last].m_EndWord = 0;
    --line.m_NumNodes;
}

bool SpanArray::EraseRows(UpdateLine& line, uint32_t yStart, uint32_t yEnd, bool eraseIndestructible)
{
    uint32_t i = 0;
    while (i < line.m_NumNodes && i < kMaxUpdateSpanNodes) {
        SpanNode& node = line.m_Nodes[i];
        const uint32_t start = node.GetStart();
        const uint32_t end = node.GetEnd();
        if ((!eraseIndestructible && (node.GetKind() & kSpanKindProtectedBit)) || end < yStart || start > yEnd) {
            ++i;
        } else if (yStart <= start && yEnd >= end) {
            // The next span has slid into slot i, so i stays put; moving on would skip it.
            RemoveUpdateNode(line, i);
        } else if (yStart <= start) {
            node.SetStart(yEnd + 1);
            ++i;
        } else if (yEnd >= end) {
            node.SetEnd(yStart - 1);
            ++i;
        } else {
            // The erased rows lie strictly inside the span: cutting 20-30 out of 10-50 leaves
            // 10-19 and a tail of 31-50. Copying the node first gives the tail its kind. yStart -
            // 1 cannot wrap here, as yStart is above start.
            SpanNode tail = node;
            tail.SetStart(yEnd + 1);
            node.SetEnd(yStart - 1);
            // The node has been shortened by now, so a failed insert leaves the line half edited.
            // ApplyColumnEdit puts the old spans back.
            if (!InsertUpdateNode(line, i + 1, tail)) return false;
            i += 2;
        }
    }
    return true;
}

// Fills only the gaps, so existing spans keep their kind. Adding 15-35 to spans 10-20 and 30-40
// inserts 21-29; CompactLine afterwards joins the three to 10-40 if they are all of the land kind.
bool SpanArray::AddRows(UpdateLine& line, uint32_t yStart, uint32_t yEnd)
{
    SpanNode fill{};
    fill.SetKind(kSpanKind_Land);
    for (uint32_t i = 0; i < line.m_NumNodes && i < kMaxUpdateSpanNodes; ++i) {
        const uint32_t start = line.m_Nodes[i].GetStart();
        const uint32_t end = line.m_Nodes[i].GetEnd();
        if (end < yStart) continue;
        if (yStart < start) {
            fill.SetStart(yStart);
            fill.SetEnd(std::min(start - 1, yEnd));
            if (!InsertUpdateNode(line, i, fill)) return false;
            // Steps over the inserted fill to the span it was put in front of. start and end were
            // read before the insert and still belong to that span.
            ++i;
        }
        if (yEnd <= end) return true;
        yStart = end + 1;
    }
    // What is left of the range lies below the last span, or the line was empty, so it goes to the
    // end.
    fill.SetStart(yStart);
    fill.SetEnd(yEnd);
    return InsertUpdateNode(line, line.m_NumNodes, fill);
}

bool SpanArray::SetRowsKind(UpdateLine& line, uint32_t yStart, uint32_t yEnd, uint32_t kind)
{
    for (uint32_t i = 0; i < line.m_NumNodes && i < kMaxUpdateSpanNodes; ++i) {
        SpanNode& node = line.m_Nodes[i];
        const uint32_t start = node.GetStart();
        const uint32_t end = node.GetEnd();
        if (node.GetKind() == kind || start >= yEnd || end <= yStart) continue;
        // The pieces of a node keep its start word's carried bits.
        SpanNode piece = node;
        if (yStart <= start && yEnd >= end) {
            node.SetKind(kind);
        } else if (yStart <= start) {
            piece.SetEnd(yEnd);
            piece.SetKind(kind);
            // The node has to be cut before the insert: afterwards the reference shows the
            // inserted piece. Turning rows 5-20 of a span 10-50 gives 10-20 in the new kind and
            // 21-50 in the old.
            node.SetStart(yEnd + 1);
            if (!InsertUpdateNode(line, i, piece)) return false;
            ++i;
        } else if (yEnd < end) {
            // The range is inside the span: turning 20-30 of a span 10-50 gives 10-19, 20-30 and
            // 31-50, with the outer two in the old kind. This needs two free slots; if only the
            // first insert fits, the caller restores the line.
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
            // The range runs to the span's end or past it, so the upper piece keeps the old kind
            // and the node itself becomes the lower, changed part.
            node.SetStart(yStart);
            node.SetKind(kind);
            if (!InsertUpdateNode(line, i, piece)) return false;
            ++i;
        }
    }
    return true;
}

// The frame shared by erasing, adding and changing kind: clamp the rows, fetch the column's update
// line, run the edit, join what touches. The result stays in the update line until
// CommitUpdateLines, so a caller can edit many columns and commit once.
template <class Edit>
void SpanArray::ApplyColumnEdit(int32_t x, int32_t yStart, int32_t yEnd, Edit edit)
{
    if (!PrepareColumnEdit(x, yStart, yEnd)) return;
    UpdateLine& line = *CopyLineToUpdateLine(static_cast<uint32_t>(x));
    // An edit that runs out of room leaves the line as it was. Slots beyond the count are never
    // read, so the count and the nodes below it are all there is to keep.
    SpanNode saved[kMaxUpdateSpanNodes];
    const uint16_t savedCount = line.m_NumNodes;
    std::memcpy(saved, line.m_Nodes, savedCount * sizeof(SpanNode));
    if (!edit(line, static_cast<uint32_t>(yStart), static_cast<uint32_t>(yEnd))) {
        std::memcpy(line.m_Nodes, saved, savedCount * sizeof(SpanNode));
        line.m_NumNodes = savedCount;
    }
    // Runs after a refused edit too. The joins can free slots, which gives a later edit of this
    // column more room.
    CompactLine(line);
}

void SpanArray::EraseSpan(int32_t x, int32_t yStart, int32_t yEnd, bool eraseIndestructible)
{
    ApplyColumnEdit(x, yStart, yEnd, [eraseIndestructible](UpdateLine& line, uint32_t top, uint32_t bottom) {
        return EraseRows(line, top, bottom, eraseIndestructible);
    });
}

void SpanArray::AddSpan(int32_t x, int32_t yStart, int32_t yEnd)
{
    ApplyColumnEdit(x, yStart, yEnd, &AddRows);
}

void SpanArray::SetSpanKind(int32_t x, int32_t yStart, int32_t yEnd, bool indestructible)
{
    const uint32_t kind = indestructible ? kSpanKind_Indestructible : kSpanKind_Land;
    ApplyColumnEdit(x, yStart, yEnd, [kind](UpdateLine& line, uint32_t top, uint32_t bottom) {
        return SetRowsKind(line, top, bottom, kind);
    });
}

uint32_t SpanArray::JoinUpdateNodes(UpdateLine& line, uint32_t maxGap, uint32_t maxJoins)
{
    uint32_t joins = 0;
    uint32_t i = 0;
    // A join leaves i where it is, so the grown span is compared with its next neighbour and a
    // chain such as 0-9, 10-19, 20-29 becomes 0-29 in one pass.
    while (joins < maxJoins && i + 1 < line.m_NumNodes && i < kMaxUpdateSpanNodes - 1) {
        SpanNode& first = line.m_Nodes[i];
        const SpanNode& second = line.m_Nodes[i + 1];
        const bool sameKind = first.GetKind() == second.GetKind();
        const uint32_t firstEnd = first.GetEnd();
        const uint32_t secondStart = second.GetStart();
        // With a gap of 0 the spans must meet exactly. With a gap of 4, a span ending at row 10
        // joins one starting at 15, which turns rows 11-14 solid, but not one starting at 16.
        const bool close = maxGap == 0 ? firstEnd + 1 == secondStart : secondStart <= firstEnd + maxGap + 1;
        if (sameKind && close) {
            first.SetEnd(second.GetEnd());
            RemoveUpdateNode(line, i + 1);
            ++joins;
        } else {
            ++i;
        }
    }
    return joins;
}

void SpanArray::CompactLine(UpdateLine& line)
{
    JoinUpdateNodes(line, 0, kMaxUpdateSpanNodes);
    // A nearly full line also closes gaps of up to four rows, five at most per edit.
    if (line.m_NumNodes >= kNearlyFullLine) JoinUpdateNodes(line, 4, 5);
}

UpdateLine* SpanArray::CompactUpdateLine(uint32_t x)
{
    // Fetching the line marks the column as edited even if nothing was pending for it, so the next
    // commit writes it back in its joined form.
    UpdateLine* pUpdateLine = CopyLineToUpdateLine(x);
    if (pUpdateLine) CompactLine(*pUpdateLine);
    return pUpdateLine;
}

void SpanArray::EraseRect(int32_t x0, int32_t x1, int32_t yStart, int32_t yEnd, bool erase, bool eraseIndestructible)
{
    // Both x0 and x1 are included. The 64-bit counter lets the loop end even when x1 is the
    // largest 32-bit value.
    for (int64_t x = x0; x <= x1; ++x) {
        if (x < 0) continue;
        if (x >= kMaxSpanLines) break;
        if (erase)
            EraseSpan(static_cast<int32_t>(x), yStart, yEnd, eraseIndestructible);
        else
            AddSpan(static_cast<int32_t>(x), yStart, yEnd);
    }
    // One commit covers the whole rectangle, along with edits left pending by earlier calls.
    CommitUpdateLines();
}

void SpanArray::EditCircleColumn(int64_t x, int64_t yStart, int64_t yEnd, bool erase, bool eraseIndestructible)
{
    if (x < 0 || x >= kMaxSpanLines) return;
    // Rows beyond 32 bits clamp to the column in the edit all the same.
    const int32_t top = static_cast<int32_t>(std::clamp<int64_t>(yStart, INT32_MIN, INT32_MAX));
    const int32_t bottom = static_cast<int32_t>(std::clamp<int64_t>(yEnd, INT32_MIN, INT32_MAX));
    if (erase)
        EraseSpan(static_cast<int32_t>(x), top, bottom, eraseIndestructible);
    else
        AddSpan(static_cast<int32_t>(x), top, bottom);
}

bool SpanArray::CanCarveInPlace(int64_t cx, int32_t radius, int64_t lastUseful) const
{
    // Carving writes to slots, which only a laid-out array has. A pending column would later be
    // written over the carved one, so there must be none. The radius limit bounds the offsets that
    // GetDiscHalves stores.
    if (!m_bLaidOut || m_NumEditedColumns != 0 || radius > static_cast<int32_t>(kMaxSpanLines)) return false;
    // Erasing splits each span at most once: the disc's columns can gain no more spans than they
    // hold, which the landscape's own count bounds.
    if (2u * m_NumNodes <= kMaxSpanNodes) return true;
    const int64_t first = std::max<int64_t>(cx - lastUseful, 0);
    const int64_t last = std::min<int64_t>(cx + lastUseful, static_cast<int64_t>(m_NumLines) - 1);
    uint32_t growth = 0;
    // The cheap test over the whole landscape failed, so only the columns the disc can reach are
    // added up. If even that bound is too high, the disc goes through update lines, whose commit
    // checks the exact total.
    for (int64_t x = first; x <= last; ++x) growth += m_Lines[x].NumSpans;
    return m_NumNodes + growth <= kMaxSpanNodes;
}

void SpanArray::CarveDisc(int64_t cx, int64_t cy, int32_t radius, int64_t lastUseful, bool eraseIndestructible)
{
    const int64_t height = m_MaxLineLength;
    const uint16_t* pHalves = GetDiscHalves(radius);
    SpanNode* pNodes = CurrentNodes();
    // Left to right: neighbouring columns look alike, and the walk through them is predictable.
    for (int64_t i = -lastUseful; i <= lastUseful; ++i) {
        const int64_t x = cx + i;
        // Columns beyond the lines are dropped by the commit: erasing them has no effect.
        if (x < 0 || x >= m_NumLines) continue;
        // The disc is symmetric, so offset -3 uses the half-height stored for 3.
        const int64_t half = pHalves[i < 0 ? -i : i];
        const auto top = static_cast<uint32_t>(std::clamp<int64_t>(cy - half, 0, height));
        const auto bottom = static_cast<uint32_t>(std::clamp<int64_t>(cy + half, 0, height));
        // Most columns of a crater lie in the open or carved already, or lose the top of one span.
        const SpanLine line = m_Lines[x];
        // Columns with many spans skip the quick trim, since they may need the joining of small
        // gaps that only CompactLine does.
        if (2u * line.NumSpans >= kNearlyFullLine ||
            !TrimForErase(pNodes + line.SpanIndex, line.NumSpans, top, bottom, eraseIndestructible))
            CarveColumn(static_cast<uint32_t>(x), top, bottom, eraseIndestructible);
    }
}

const uint16_t* SpanArray::GetDiscHalves(int32_t radius)
{
    // The half-heights of the last radius are kept, so equal craters in a row compute them once.
    // The starting value 0 cannot pass for a stored radius, because a disc of radius 0 is turned
    // away before it gets here.
    if (radius != m_DiscRadius) {
        ForEachCircleColumn(radius, [this](int32_t i, int32_t half) {
            m_DiscHalves[i] = static_cast<uint16_t>(half);
            return true;
        });
        m_DiscRadius = radius;
    }
    return m_DiscHalves;
}

void SpanArray::CarveColumn(uint32_t x, uint32_t yStart, uint32_t yEnd, bool eraseIndestructible)
{
    const SpanLine& line = m_Lines[x];
    // Long columns go through their update lines, which cut them to size, refuse a split beyond it
    // and close small gaps, to be committed with the disc.
    if (2u * line.NumSpans >= kNearlyFullLine) {
        EraseSpan(static_cast<int32_t>(x), static_cast<int32_t>(yStart), static_cast<int32_t>(yEnd),
                  eraseIndestructible);
        return;
    }
    UpdateLine carved;
    CopySpans(carved.m_Nodes, CurrentNodes() + line.SpanIndex, line.NumSpans);
    carved.m_NumNodes = line.NumSpans;
    // Each span splits once at most: the line has room.
    EraseRows(carved, yStart, yEnd, eraseIndestructible);
    CompactLine(carved);
    // Replaces the column's old share of the count with its new one: 3000 nodes with a column
    // going from 2 spans to 3 make 3001.
    const uint32_t total = m_NumNodes + carved.m_NumNodes - line.NumSpans;
    // The column has outgrown its slot and a new one would pass the limit. m_NumNodes is left
    // alone in that case, as the commit adds the difference itself and would otherwise count it
    // twice.
    if (carved.m_NumNodes > m_Room[x] && m_UsedNodes + carved.m_NumNodes + kGrowthRoom > SlotLimit(total)) {
        // No room for a new slot: the commit lays the columns out afresh.
        *CopyLineToUpdateLine(x) = carved;
        return;
    }
    // The slot now holds the final spans, with no update line behind it, so the count has to be
    // brought up to date here instead of at the commit.
    WriteSlot(x, carved);
    m_NumNodes = static_cast<uint16_t>(total);
}

void SpanArray::EraseCircle(int32_t cx, int32_t cy, int32_t radius, bool erase, bool eraseIndestructible)
{
    QELASSERT(ms_bInitialisedArc && "Arc array has not been initialised");
    int64_t lastUseful = 0;
    if (!ReachesColumns(cx, radius, kMaxSpanLines, lastUseful)) {
        // A disc beside the landscape still commits, so edits pending from earlier calls take
        // effect on this path as on the others.
        CommitUpdateLines();
        return;
    }
    if (erase && CanCarveInPlace(cx, radius, lastUseful)) {
        CarveDisc(cx, cy, radius, lastUseful, eraseIndestructible);
        // Picks up the columns that the carve passed on to update lines: the long ones and those
        // that found no room for a slot.
        CommitUpdateLines();
        return;
    }
    ForEachCircleColumn(radius, [&](int32_t i, int32_t half) {
        if (i > lastUseful) return false;
        const int64_t top = static_cast<int64_t>(cy) - half;
        const int64_t bottom = static_cast<int64_t>(cy) + half;
        EditCircleColumn(static_cast<int64_t>(cx) + i, top, bottom, erase, eraseIndestructible);
        // At offset 0 both sides are the same column, which needs only one edit.
        if (i != 0) EditCircleColumn(static_cast<int64_t>(cx) - i, top, bottom, erase, eraseIndestructible);
        return true;
    });
    CommitUpdateLines();
}

uint32_t SpanArray::CountLineNodes() const
{
    uint32_t count = 0;
    for (uint32_t x = 0; x < m_NumLines; ++x) count += m_Lines[x].NumSpans;
    return count;
}

void SpanArray::CommitUpdateLines()
{
    Revise();
    // A laid-out array's node count is its lines' count; the plain forms may share nodes or leave
    // some unused, and the commit counts what the lines hold.
    int64_t sum = m_bLaidOut ? m_NumNodes : CountLineNodes();
    for (uint32_t i = 0; i < m_NumEditedColumns; ++i) {
        const uint32_t x = m_EditedColumns[i];
        if (x < m_NumLines) sum += static_cast<int64_t>(m_UpdateLines[i].m_NumNodes) - m_Lines[x].NumSpans;
    }
    const uint32_t total = static_cast<uint32_t>(sum);
    QELASSERT(total <= kMaxSpanNodes && "The committed spans would not fit the node buffer");
    // Too many spans drop all pending edits together, leaving the landscape as it was; a part of
    // them is never written.
    if (total > kMaxSpanNodes) {
        DiscardEdits();
        return;
    }
    // Slots are tried first, as they touch only the edited columns. If the array has none or they
    // lack room, the whole landscape is laid out afresh with the edits in it.
    if (!m_bLaidOut || !CommitInSlots(total)) LayOut(true);
    m_NumNodes = static_cast<uint16_t>(total);
    // Comes last, because the layout finds the edited columns through the marks removed here.
    DiscardEdits();
}

bool SpanArray::CommitInSlots(uint32_t total)
{
    uint32_t needed = 0;
    for (uint32_t i = 0; i < m_NumEditedColumns; ++i) {
        const uint32_t x = m_EditedColumns[i];
        const uint32_t count = m_UpdateLines[i].m_NumNodes;
        // Only columns that outgrow their slot need new space, each with some spare nodes for
        // later growth.
        if (x < m_NumLines && count > m_Room[x]) needed += count + kGrowthRoom;
    }
    // The space is added up before the first write, so a refusal leaves the slots untouched and
    // LayOut starts from consistent lines.
    if (m_UsedNodes + needed > SlotLimit(total)) return false;
    for (uint32_t i = 0; i < m_NumEditedColumns; ++i)
        if (m_EditedColumns[i] < m_NumLines) WriteSlot(m_EditedColumns[i], m_UpdateLines[i]);
    return true;
}

void SpanArray::WriteSlot(uint32_t x, const UpdateLine& spans)
{
    SpanLine& line = m_Lines[x];
    // A column that no longer fits gets a new slot at the end of the used nodes, and its old slot
    // lies idle until the next layout. Callers check the space beforehand. A column that shrinks
    // keeps its room, so it can grow back in place.
    if (spans.m_NumNodes > m_Room[x]) {
        line.SpanIndex = static_cast<uint16_t>(m_UsedNodes);
        m_Room[x] = static_cast<uint16_t>(spans.m_NumNodes + kGrowthRoom);
        m_UsedNodes += m_Room[x];
    }
    CopySpans(CurrentNodes() + line.SpanIndex, spans.m_Nodes, spans.m_NumNodes);
    line.NumSpans = spans.m_NumNodes;
}

void SpanArray::LayOut(bool withEdits)
{
    // The old buffer has to be taken before the switch. Writing to the same buffer could overwrite
    // spans of later columns before they are read.
    const SpanNode* pOld = CurrentNodes();
    m_CurrentBuffer ^= 1;
    SpanNode* pNew = CurrentNodes();
    uint32_t count = 0;
    for (uint32_t x = 0; x < m_NumLines; ++x) {
        SpanLine& line = m_Lines[x];
        const SpanNode* pSource = pOld + line.SpanIndex;
        if (withEdits && m_UpdateLineOf[x] != kNoUpdateLine) {
            const UpdateLine& update = m_UpdateLines[m_UpdateLineOf[x]];
            pSource = update.m_Nodes;
            line.NumSpans = update.m_NumNodes;
        }
        CopySpans(pNew + count, pSource, line.NumSpans);
        // Columns of 2, 0 and 3 spans get the indices 0, 2 and 2, with 5 nodes used. The line is
        // changed only after pSource was worked out from its old index.
        line.SpanIndex = static_cast<uint16_t>(count);
        // The slots fit exactly, without spare nodes, so the first growth of a column moves it to
        // a larger slot at the end.
        m_Room[x] = line.NumSpans;
        count += line.NumSpans;
    }
    m_UsedNodes = count;
    m_bLaidOut = true;
}

void SpanArray::LeaveLayout()
{
    if (!m_bLaidOut) return;
    LayOut(false);
    // LayOut sets the flag, so it is cleared afterwards. The nodes now lie without gaps from 0 to
    // m_NumNodes, ready for appending; pending edits were not merged and stay pending.
    m_bLaidOut = false;
}

void SpanArray::DiscardEdits()
{
    // Nothing reads an update line beyond the ones handed out: the marks are all there is to put
    // back.
    for (uint32_t i = 0; i < m_NumEditedColumns; ++i) m_UpdateLineOf[m_EditedColumns[i]] = kNoUpdateLine;
    m_NumEditedColumns = 0;
}

// ---- Copies -----------------------------------------------------------------------------------

void SpanArray::CopyTo(SpanArray* pSpanCollison) const
{
    QELASSERT(pSpanCollison != NULL);
    if (!pSpanCollison || pSpanCollison == this) return;
    // The other buffer's content is only ever read by the layout that switches away from it,
    // which reads the current one: copying the current buffer's nodes in use is enough.
    const uint32_t used = m_bLaidOut ? m_UsedNodes : m_NumNodes;
    std::memcpy(pSpanCollison->m_Nodes[m_CurrentBuffer], CurrentNodes(), used * sizeof(SpanNode));
    std::memcpy(pSpanCollison->m_Lines, m_Lines, sizeof m_Lines);
    if (m_bLaidOut) std::memcpy(pSpanCollison->m_Room, m_Room, m_NumLines * sizeof(uint16_t));
    pSpanCollison->m_bLaidOut = m_bLaidOut;
    pSpanCollison->m_UsedNodes = m_UsedNodes;
    pSpanCollison->m_NumNodes = m_NumNodes;
    pSpanCollison->m_NumLines = m_NumLines;
    // The nodes went into the buffer of the same number, so the target has to switch to it along
    // with the lines that index it. Pending edits are not copied.
    pSpanCollison->m_CurrentBuffer = m_CurrentBuffer;
    pSpanCollison->m_MaxLineLength = m_MaxLineLength;
    pSpanCollison->Revise();
}

// ---- Span files and packed blocks -------------------------------------------------------------

namespace {

uint16_t LoadPackedWord(const uint8_t* p)
{
    // Built byte by byte, so the packed form is the same whatever the machine's byte order: 0x34
    // 0x12 reads as 0x1234.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void StorePackedWord(uint8_t* p, uint16_t value)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

// Every line's spans lie among the nodes, and every row is within the height. Edits clamp rows
// to the height itself, so a row equal to it is valid.
bool AreSpanLinesValid(const SpanLine* pLines, uint32_t numLines, uint32_t numNodes)
{
    for (uint32_t x = 0; x < numLines; ++x) {
        const uint32_t SpanIndex = pLines[x].SpanIndex;
        const uint32_t NumSpans = pLines[x].NumSpans;
        QELASSERT(SpanIndex + NumSpans <= numNodes && "Span line outside the span nodes");
        // The sum is formed in 32 bits, so two large 16-bit values cannot wrap round and pass.
        // Lines may share nodes or leave some out; only the range is tested.
        if (SpanIndex + NumSpans > numNodes) return false;
    }
    return true;
}

bool IsSpanRowValid(uint32_t Row, uint32_t height)
{
    QELASSERT(Row <= height && "Span row below the span array's height");
    return Row <= height;
}

}  // namespace

void SpanArray::Load(const char* path, bool obstructionMap, bool shadowMap, bool fastShader)
{
    LandscapeFileReader reader;
    const HRESULT hRes = reader.Open(path);
    QELASSERT(((HRESULT)(hRes) >= 0) && "Could not load in the CPN span file");
    uint32_t width = 0;
    uint32_t height = 0;
    if (XSUCCEEDED(hRes)) {
        ReadSpanFile(reader.GetStream(), width, height);
    } else {
        // Matches what ReadSpanFile does with a bad file: an empty array in the other buffer,
        // instead of the previous landscape.
        m_CurrentBuffer ^= 1;
        ClearContent();
    }
    if (BaseLandscape* pLandscape = BaseLandscape::GetInstance())
        pLandscape->CreateLandscape(0, width, height, obstructionMap, shadowMap, fastShader);
}

bool SpanArray::ReadSpanFile(IXStream* pStream, uint32_t& width, uint32_t& height)
{
    m_CurrentBuffer ^= 1;
    ClearContent();
    width = 0;
    height = 0;
    uint16_t fileWidth = 0, fileHeight = 0, numLines = 0, numNodes = 0;
    if (!ReadSpanFileRecords(pStream, fileWidth, fileHeight, numLines, numNodes)) {
        // Lines and nodes may have been filled in part before the failure, so they are cleared
        // again. The counts are set only once the records have passed, and the old height stays in
        // place.
        ClearContent();
        return false;
    }
    m_NumLines = numLines;
    m_NumNodes = numNodes;
    m_MaxLineLength = fileHeight;
    width = fileWidth;
    height = fileHeight;
    return true;
}

bool SpanArray::ReadSpanFileRecords(IXStream* pStream, uint16_t& Width, uint16_t& Height, uint16_t& numLines,
                                    uint16_t& numNodes)
{
    LandscapeFileReader reader(pStream);
    // Four 16-bit fields lead, then 4 bytes per line and 5 per node: 2 lines and 3 nodes take 8 +
    // 8 + 15 = 31 bytes. The results go unchecked here because a failed reader stays failed and
    // one Ok() covers them.
    reader.ReadU16(Width);
    reader.ReadU16(Height);
    reader.ReadU16(numLines);
    reader.ReadU16(numNodes);
    bool bComplete = reader.Ok();
    QELASSERT(bComplete && "Span data ends early");
    if (!bComplete) return false;
    // Tested before the lines are read, since they go straight into m_Lines.
    if (numLines > kMaxSpanLines) {
        QelAssertFailed(__FILE__, __LINE__, "m_NumLines <= kMaxSpanLines");
        return false;
    }
    QELASSERT(Width <= XLandscapeDefs::kMaxLandscapeWidth && Height <= XLandscapeDefs::kMaxLandscapeHeight);
    if (Width > XLandscapeDefs::kMaxLandscapeWidth || Height > XLandscapeDefs::kMaxLandscapeHeight) return false;

    for (uint32_t x = 0; x < numLines; ++x) {
        reader.ReadU16(m_Lines[x].SpanIndex);
        reader.ReadU16(m_Lines[x].NumSpans);
    }
    SpanNode* pNodes = CurrentNodes();
    for (uint32_t i = 0; i < numNodes && reader.Ok(); ++i) {
        uint16_t start = 0, end = 0;
        uint8_t kind = 0;
        reader.ReadU16(start);
        reader.ReadU16(end);
        reader.ReadU8(kind);
        // Clears the start word's carried bits, which the setters would otherwise leave from the
        // slot's earlier content.
        pNodes[i] = {};
        pNodes[i].SetStart(start);
        pNodes[i].SetEnd(end);
        pNodes[i].SetKind(kind);
        // Tests the rows as the node gives them back, so the check covers what the queries will
        // see.
        if (!IsSpanRowValid(pNodes[i].GetStart(), Height) || !IsSpanRowValid(pNodes[i].GetEnd(), Height)) return false;
    }
    bComplete = reader.Ok();
    QELASSERT(bComplete && "Span data ends early");
    return bComplete && AreSpanLinesValid(m_Lines, numLines, numNodes);
}

SpanLine SpanArray::GetLine(uint32_t x) const
{
    if (x >= m_NumLines) return ms_EmptyLine;
    // Plain lines already index the nodes in the order in which they are packed.
    if (!m_bLaidOut) return m_Lines[x];
    uint32_t index = 0;
    // Slots can lie in any order with idle nodes between them, so the index is worked out as if
    // the spans were packed without gaps, which agrees with PackLaidOut. Its cost grows with x.
    for (uint32_t c = 0; c < x; ++c) index += m_Lines[c].NumSpans;
    return {static_cast<uint16_t>(index), m_Lines[x].NumSpans};
}

uint32_t SpanArray::GetPackedSize() const
{
    // Two 16-bit counts, then 4 bytes for each line and each node: 2 lines and 3 nodes take 4 + 4
    // * 5 = 24 bytes.
    return 4 + 4 * (static_cast<uint32_t>(m_NumLines) + m_NumNodes);
}

uint32_t SpanArray::Pack(uint8_t* pDest, uint32_t capacity) const
{
    const uint32_t size = GetPackedSize();
    // Nothing is written unless the whole block fits; 0 tells the caller so.
    if (!pDest || capacity < size) return 0;
    uint8_t* p = pDest;
    StorePackedWord(p, m_NumLines);
    StorePackedWord(p + 2, m_NumNodes);
    p += 4;
    if (m_bLaidOut) {
        PackLaidOut(p);
        return size;
    }
    for (uint32_t x = 0; x < m_NumLines; ++x, p += 4) {
        // A plain array is written as it stands, so lines that share nodes still do so after
        // unpacking. The height is not part of the block, and the receiving array needs to have it
        // set already.
        StorePackedWord(p, m_Lines[x].SpanIndex);
        StorePackedWord(p + 2, m_Lines[x].NumSpans);
    }
    const SpanNode* pNodes = CurrentNodes();
    for (uint32_t i = 0; i < m_NumNodes; ++i, p += 4) {
        StorePackedWord(p, pNodes[i].m_StartWord);
        StorePackedWord(p + 2, pNodes[i].m_EndWord);
    }
    return size;
}

void SpanArray::PackLaidOut(uint8_t* p) const
{
    // Two positions advance through one pass: p through the line records and pNodes through the
    // node records that begin right after the last line.
    uint8_t* pNodes = p + 4 * static_cast<uint32_t>(m_NumLines);
    uint32_t index = 0;
    for (uint32_t x = 0; x < m_NumLines; ++x, p += 4) {
        StorePackedWord(p, static_cast<uint16_t>(index));
        StorePackedWord(p + 2, m_Lines[x].NumSpans);
        index += m_Lines[x].NumSpans;
        for (const SpanNode& node : GetSpans(x)) {
            StorePackedWord(pNodes, node.m_StartWord);
            StorePackedWord(pNodes + 2, node.m_EndWord);
            pNodes += 4;
        }
    }
}

bool SpanArray::IsValidPacked(const uint8_t* pSource, uint32_t length, uint32_t height)
{
    bool bComplete = pSource && length >= 4;
    // The counts are read only once the length covers them; a shorter block leaves both at 0 and
    // fails below.
    const uint32_t numLines = bComplete ? LoadPackedWord(pSource) : 0;
    const uint32_t numNodes = bComplete ? LoadPackedWord(pSource + 2) : 0;
    if (bComplete && numLines > kMaxSpanLines) {
        QelAssertFailed(__FILE__, __LINE__, "m_NumLines <= kMaxSpanLines");
        return false;
    }
    // Two 16-bit counts cannot overflow this 32-bit sum. Bytes beyond the needed size are accepted
    // and ignored.
    bComplete = bComplete && length >= 4 + 4 * (numLines + numNodes);
    QELASSERT(bComplete && "Span data ends early");
    if (!bComplete) return false;

    const uint8_t* pLines = pSource + 4;
    for (uint32_t x = 0; x < numLines; ++x) {
        const SpanLine line = {LoadPackedWord(pLines + 4 * x), LoadPackedWord(pLines + 4 * x + 2)};
        if (!AreSpanLinesValid(&line, 1, numNodes)) return false;
    }
    const uint8_t* pNodes = pLines + 4 * numLines;
    for (uint32_t i = 0; i < numNodes; ++i) {
        const SpanNode node = {LoadPackedWord(pNodes + 4 * i), LoadPackedWord(pNodes + 4 * i + 2)};
        if (!IsSpanRowValid(node.GetStart(), height) || !IsSpanRowValid(node.GetEnd(), height)) return false;
    }
    return true;
}

bool SpanArray::Unpack(const uint8_t* pSource, uint32_t length)
{
    Revise();
    // The whole block is checked before anything is replaced, so a bad one leaves the current
    // content in place. Rows are measured against this array's own height.
    if (!IsValidPacked(pSource, length, m_MaxLineLength)) return false;
    m_CurrentBuffer ^= 1;
    // The line indices are taken from the block as they are, without slots, so the next commit has
    // to lay the columns out.
    m_bLaidOut = false;
    m_NumLines = LoadPackedWord(pSource);
    m_NumNodes = LoadPackedWord(pSource + 2);
    const uint8_t* p = pSource + 4;
    for (uint32_t x = 0; x < m_NumLines; ++x, p += 4)
        m_Lines[x] = {LoadPackedWord(p), LoadPackedWord(p + 2)};
    SpanNode* pNodes = CurrentNodes();
    for (uint32_t i = 0; i < m_NumNodes; ++i, p += 4)
        pNodes[i] = {LoadPackedWord(p), LoadPackedWord(p + 2)};
    return true;
}
