#include "Landscape/SpanArray.h"

#include "Landscape/BaseLandscape.h"
#include "Landscape/LandscapeDefs.h"
#include "Landscape/LandscapeFileReader.h"
#include "XBase/QelAssert.h"
#include "XMath/QelMath.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

uint16_t SpanArray::ms_uArc[SpanArray::kArcResolution];
bool SpanArray::ms_bInitialisedArc = false;
const SpanLine SpanArray::ms_EmptyLine = {0, 0};

SpanArray::SpanArray()
    : m_NumNodes(0),
      m_NumLines(0),
      m_CurrentBuffer(0),
      m_MaxLineLength(0),
      m_NumEditedColumns(0),
      m_pCurrentLine(nullptr),
      m_pCurrentSpan(nullptr)
{
    std::memset(m_Nodes, 0, sizeof m_Nodes);
    std::memset(m_Lines, 0, sizeof m_Lines);
    std::memset(m_UpdateLines, 0xFF, sizeof m_UpdateLines);
    if (!ms_bInitialisedArc) InitArcTable();
}

void SpanArray::InitArcTable()
{
    std::fill(std::begin(ms_uArc), std::end(ms_uArc), static_cast<uint16_t>(kArcResolution));
    // Each angle overwrites what earlier ones stored at its index, so every entry ends with the
    // largest half-height for its offset. The angle accumulates in single precision.
    for (float angle = 0.0f; angle < 1.5707964f; angle += kfAngleInc) {
        float sine, cosine;
        QelSinCos(angle, sine, cosine);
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
    m_NumNodes = 0;
    m_NumLines = 0;
    std::memset(m_Lines, 0, sizeof m_Lines);
    std::memset(m_Nodes, 0, sizeof m_Nodes);
    m_pCurrentLine = nullptr;
    m_pCurrentSpan = nullptr;
}

void SpanArray::Reset(uint16_t height)
{
    m_CurrentBuffer ^= 1;
    ClearContent();
    m_MaxLineLength = height;
}

void SpanArray::SetCurrentLine(uint32_t x)
{
    QELASSERT(x < kMaxSpanLines && "x must be below 2050");
    if (x >= kMaxSpanLines) return;
    if (m_pCurrentSpan) {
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
    m_pCurrentLine->SpanIndex = m_NumNodes;
    m_pCurrentLine->NumSpans = 0;
    ++m_NumLines;
}

bool SpanArray::StartSpan(uint16_t y)
{
    QELASSERT(m_pCurrentSpan == nullptr && "A span is open already");
    QELASSERT(m_pCurrentLine != nullptr && "No line has been started");
    if (!m_pCurrentLine || m_NumNodes >= kMaxSpanNodes) return false;
    m_pCurrentSpan = &CurrentNodes()[m_NumNodes];
    *m_pCurrentSpan = {};
    m_pCurrentSpan->SetStart(y);
    m_pCurrentSpan->SetKind(kSpanKind_Land);
    ++m_pCurrentLine->NumSpans;
    ++m_NumNodes;
    return true;
}

void SpanArray::EndSpan(uint16_t y)
{
    QELASSERT(m_pCurrentSpan != nullptr && "No span is open");
    if (!m_pCurrentSpan) return;
    m_pCurrentSpan->SetEnd(y);
    m_pCurrentSpan = nullptr;
}

// ---- Queries ----------------------------------------------------------------------------------

const SpanNode* SpanArray::IsPixelSolid(uint32_t x, uint32_t y) const
{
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
    const int32_t top = static_cast<int32_t>(y) - static_cast<int32_t>(length);
    const std::span<const SpanNode> spans = GetSpans(x);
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
            if (start >= row) continue;
            if (start == 0 || start <= row - left) return -1;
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
        if (node.GetEnd() <= current) continue;
        if (node.GetStart() > current) break;
        current = node.GetEnd();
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
        break;
    }
    return count;
}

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
        length += y;
        y = 0;
        if (length <= 0) return -1;
    }
    if (y >= m_MaxLineLength) return -1;
    length = std::clamp<int64_t>(length, 0, m_MaxLineLength - y);
    return SegmentHit(static_cast<uint32_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(length));
}

bool SpanArray::CircleTouchesLand(int32_t cx, int32_t cy, int32_t radius, int32_t& hitX, int32_t& hitY) const
{
    QELASSERT(ms_bInitialisedArc && "Arc array has not been initialised");
    int64_t lastUseful = 0;
    if (!ReachesColumns(cx, radius, m_NumLines, lastUseful)) return false;
    bool hit = false;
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
    for (uint32_t c = x; c < endx; ++c) {
        freeX = static_cast<uint16_t>(c);
        freeY = y;
        for (const SpanNode& node : GetSpans(c)) {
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
    for (uint32_t c = x; c < endx; ++c) {
        hitX = static_cast<uint16_t>(c);
        for (const SpanNode& node : GetSpans(c)) {
            if (node.GetEnd() > y && node.GetStart() < endy) {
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
    if (yStart > yEnd || x < 0 || static_cast<uint32_t>(x) >= kMaxSpanLines) return false;
    yStart = std::clamp<int32_t>(yStart, 0, m_MaxLineLength);
    yEnd = std::clamp<int32_t>(yEnd, 0, m_MaxLineLength);
    return true;
}

UpdateLine* SpanArray::CopyLineToUpdateLine(uint32_t x)
{
    QELASSERT(x < kMaxSpanLines && "x must be below 2050");
    if (x >= kMaxSpanLines) return nullptr;
    UpdateLine* pUpdateLine = &m_UpdateLines[x];
    if (pUpdateLine->m_NumNodes != UpdateLine::kNotEdited) return pUpdateLine;
    const SpanLine* pCurrentLine = &GetLine(x);
    QELASSERT(pCurrentLine->NumSpans <= kMaxUpdateSpanNodes && "Too many span nodes to fit in update line");
    const uint32_t count = std::min<uint32_t>(pCurrentLine->NumSpans, kMaxUpdateSpanNodes);
    std::memcpy(pUpdateLine->m_Nodes, CurrentNodes() + pCurrentLine->SpanIndex, count * sizeof(SpanNode));
    pUpdateLine->m_NumNodes = static_cast<uint16_t>(count);
    m_EditedColumns[m_NumEditedColumns++] = static_cast<uint16_t>(x);
    return pUpdateLine;
}

bool SpanArray::InsertUpdateNode(UpdateLine& line, uint32_t index, SpanNode node)
{
    const UpdateLine* pUpdateLine = &line;
    QELASSERT(pUpdateLine->m_NumNodes < kMaxUpdateSpanNodes && "There is no space to add the node");
    if (line.m_NumNodes >= kMaxUpdateSpanNodes) return false;
    std::memmove(&line.m_Nodes[index + 1], &line.m_Nodes[index], (line.m_NumNodes - index) * sizeof(SpanNode));
    line.m_Nodes[index] = node;
    ++line.m_NumNodes;
    return true;
}

void SpanArray::RemoveUpdateNode(UpdateLine& line, uint32_t index)
{
    const uint32_t last = line.m_NumNodes - 1u;
    std::memmove(&line.m_Nodes[index], &line.m_Nodes[index + 1], (last - index) * sizeof(SpanNode));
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
            RemoveUpdateNode(line, i);
        } else if (yStart <= start) {
            node.SetStart(yEnd + 1);
            ++i;
        } else if (yEnd >= end) {
            node.SetEnd(yStart - 1);
            ++i;
        } else {
            SpanNode tail = node;
            tail.SetStart(yEnd + 1);
            node.SetEnd(yStart - 1);
            if (!InsertUpdateNode(line, i + 1, tail)) return false;
            i += 2;
        }
    }
    return true;
}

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
            ++i;
        }
        if (yEnd <= end) return true;
        yStart = end + 1;
    }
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
            node.SetStart(yEnd + 1);
            if (!InsertUpdateNode(line, i, piece)) return false;
            ++i;
        } else if (yEnd < end) {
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
    CompactUpdateLine(static_cast<uint32_t>(x));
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
    while (joins < maxJoins && i + 1 < line.m_NumNodes && i < kMaxUpdateSpanNodes - 1) {
        SpanNode& first = line.m_Nodes[i];
        const SpanNode& second = line.m_Nodes[i + 1];
        const bool sameKind = first.GetKind() == second.GetKind();
        const uint32_t firstEnd = first.GetEnd();
        const uint32_t secondStart = second.GetStart();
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

UpdateLine* SpanArray::CompactUpdateLine(uint32_t x)
{
    UpdateLine* pUpdateLine = CopyLineToUpdateLine(x);
    if (!pUpdateLine) return nullptr;
    JoinUpdateNodes(*pUpdateLine, 0, kMaxUpdateSpanNodes);
    // A nearly full line also closes gaps of up to four rows, five at most per edit.
    if (pUpdateLine->m_NumNodes >= 138) JoinUpdateNodes(*pUpdateLine, 4, 5);
    return pUpdateLine;
}

void SpanArray::EraseRect(int32_t x0, int32_t x1, int32_t yStart, int32_t yEnd, bool erase, bool eraseIndestructible)
{
    for (int64_t x = x0; x <= x1; ++x) {
        if (x < 0) continue;
        if (x >= kMaxSpanLines) break;
        if (erase)
            EraseSpan(static_cast<int32_t>(x), yStart, yEnd, eraseIndestructible);
        else
            AddSpan(static_cast<int32_t>(x), yStart, yEnd);
    }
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

void SpanArray::EraseCircle(int32_t cx, int32_t cy, int32_t radius, bool erase, bool eraseIndestructible)
{
    QELASSERT(ms_bInitialisedArc && "Arc array has not been initialised");
    int64_t lastUseful = 0;
    if (!ReachesColumns(cx, radius, kMaxSpanLines, lastUseful)) {
        CommitUpdateLines();
        return;
    }
    ForEachCircleColumn(radius, [&](int32_t i, int32_t half) {
        if (i > lastUseful) return false;
        const int64_t top = static_cast<int64_t>(cy) - half;
        const int64_t bottom = static_cast<int64_t>(cy) + half;
        EditCircleColumn(static_cast<int64_t>(cx) + i, top, bottom, erase, eraseIndestructible);
        if (i != 0) EditCircleColumn(static_cast<int64_t>(cx) - i, top, bottom, erase, eraseIndestructible);
        return true;
    });
    CommitUpdateLines();
}

void SpanArray::CommitUpdateLines()
{
    // Only the edited lines are looked at: the update lines lie far apart in memory.
    std::sort(m_EditedColumns, m_EditedColumns + m_NumEditedColumns);
    uint32_t total = 0;
    for (uint32_t x = 0; x < m_NumLines; ++x) total += m_Lines[x].NumSpans;
    for (uint32_t i = 0; i < m_NumEditedColumns && m_EditedColumns[i] < m_NumLines; ++i)
        total += m_UpdateLines[m_EditedColumns[i]].m_NumNodes - m_Lines[m_EditedColumns[i]].NumSpans;
    QELASSERT(total <= kMaxSpanNodes && "The committed spans would not fit the node buffer");
    if (total > kMaxSpanNodes) {
        DiscardEdits();
        return;
    }

    const SpanNode* pOld = CurrentNodes();
    m_CurrentBuffer ^= 1;
    SpanNode* pNew = CurrentNodes();
    uint32_t count = 0;
    uint32_t nextEdited = 0;
    // Unedited columns whose spans follow each other in the old buffer go over in one copy.
    uint32_t runSource = 0, runLength = 0, runTarget = 0;
    for (uint32_t x = 0; x < m_NumLines; ++x) {
        SpanLine& line = m_Lines[x];
        if (nextEdited < m_NumEditedColumns && m_EditedColumns[nextEdited] == x) {
            const UpdateLine& update = m_UpdateLines[x];
            std::memcpy(pNew + count, update.m_Nodes, update.m_NumNodes * sizeof(SpanNode));
            line.NumSpans = update.m_NumNodes;
            ++nextEdited;
        } else {
            if (runLength == 0 || line.SpanIndex != runSource + runLength || runTarget + runLength != count) {
                std::memcpy(pNew + runTarget, pOld + runSource, runLength * sizeof(SpanNode));
                runSource = line.SpanIndex;
                runTarget = count;
                runLength = 0;
            }
            runLength += line.NumSpans;
        }
        line.SpanIndex = static_cast<uint16_t>(count);
        count += line.NumSpans;
    }
    std::memcpy(pNew + runTarget, pOld + runSource, runLength * sizeof(SpanNode));
    m_NumNodes = static_cast<uint16_t>(count);
    DiscardEdits();
}

void SpanArray::DiscardEdits()
{
    // Only edited lines ever leave the "not edited" state, and nothing reads the slots of a line
    // beyond its count: the mark is all there is to put back.
    for (uint32_t i = 0; i < m_NumEditedColumns; ++i) m_UpdateLines[m_EditedColumns[i]].m_NumNodes = UpdateLine::kNotEdited;
    m_NumEditedColumns = 0;
}

// ---- Copies -----------------------------------------------------------------------------------

void SpanArray::CopyTo(SpanArray* pSpanCollison) const
{
    QELASSERT(pSpanCollison != NULL);
    if (!pSpanCollison || pSpanCollison == this) return;
    // The other buffer's content is only ever read by the commit that switches away from it,
    // which reads the current one: copying the current buffer's nodes in use is enough.
    std::memcpy(pSpanCollison->m_Nodes[m_CurrentBuffer], CurrentNodes(), m_NumNodes * sizeof(SpanNode));
    std::memcpy(pSpanCollison->m_Lines, m_Lines, sizeof m_Lines);
    pSpanCollison->m_NumNodes = m_NumNodes;
    pSpanCollison->m_NumLines = m_NumLines;
    pSpanCollison->m_CurrentBuffer = m_CurrentBuffer;
    pSpanCollison->m_MaxLineLength = m_MaxLineLength;
}

// ---- Span files and packed blocks -------------------------------------------------------------

namespace {

uint16_t LoadPackedWord(const uint8_t* p)
{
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
    reader.ReadU16(Width);
    reader.ReadU16(Height);
    reader.ReadU16(numLines);
    reader.ReadU16(numNodes);
    bool bComplete = reader.Ok();
    QELASSERT(bComplete && "Span data ends early");
    if (!bComplete) return false;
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
        pNodes[i] = {};
        pNodes[i].SetStart(start);
        pNodes[i].SetEnd(end);
        pNodes[i].SetKind(kind);
        if (!IsSpanRowValid(pNodes[i].GetStart(), Height) || !IsSpanRowValid(pNodes[i].GetEnd(), Height)) return false;
    }
    bComplete = reader.Ok();
    QELASSERT(bComplete && "Span data ends early");
    return bComplete && AreSpanLinesValid(m_Lines, numLines, numNodes);
}

uint32_t SpanArray::GetPackedSize() const
{
    return 4 + 4 * (static_cast<uint32_t>(m_NumLines) + m_NumNodes);
}

uint32_t SpanArray::Pack(uint8_t* pDest, uint32_t capacity) const
{
    const uint32_t size = GetPackedSize();
    if (!pDest || capacity < size) return 0;
    uint8_t* p = pDest;
    StorePackedWord(p, m_NumLines);
    StorePackedWord(p + 2, m_NumNodes);
    p += 4;
    for (uint32_t x = 0; x < m_NumLines; ++x, p += 4) {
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

bool SpanArray::IsValidPacked(const uint8_t* pSource, uint32_t length, uint32_t height)
{
    bool bComplete = pSource && length >= 4;
    const uint32_t numLines = bComplete ? LoadPackedWord(pSource) : 0;
    const uint32_t numNodes = bComplete ? LoadPackedWord(pSource + 2) : 0;
    if (bComplete && numLines > kMaxSpanLines) {
        QelAssertFailed(__FILE__, __LINE__, "m_NumLines <= kMaxSpanLines");
        return false;
    }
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
    if (!IsValidPacked(pSource, length, m_MaxLineLength)) return false;
    m_CurrentBuffer ^= 1;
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
