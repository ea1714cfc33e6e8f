/*
 * Finds a route for the computer player by a best-first search that runs in slices. Start clears
 * the node table and puts the starting node on the open list; each Step pops the lowest-valued
 * node and hands its four neighbours to Expand, which filters them through IsBlocked and records
 * parent and cost. BuildPath then walks the parent links back from the goal onto the path stack.
 * These stages share m_Nodes, m_Open and m_Goal, so Start must come first and Step must have found
 * the goal before the path means anything.
 */
#include "Grubs/AI/AIAStarMan.h"

#include "Grubs/Flow/BaseTurnStats.h"

#include "Landscape/BaseLandscape.h"
#include "XBase/QelAssert.h"
#include "XMath/XVector3.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

AIAStarMan::AIAStarMan()
{
    // When the report returns, the newer object still takes over the pointer.
    if (c_pTheInstance) QelAssertFailed(__FILE__, __LINE__, "AIAStarMan already instanced!");
    c_pTheInstance = this;
}

AIAStarMan::~AIAStarMan()
{
    QELASSERT(c_pTheInstance != 0);
    // Only the registered object clears the pointer, so destroying an older one leaves its
    // successor reachable.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

// Without a landscape the grid is 0 x 0 and the table stays empty, which Start tests through
// m_Columns. A grid of 60 columns and 45 rows gives 2700 chunks plus 60 sky nodes, 2760 in all.
void AIAStarMan::SizeTable()
{
    const BaseLandscape* pLand = BaseLandscape::GetInstance();
    const int32_t nColumns = pLand ? pLand->GetCollChunkColumns() : 0;
    const int32_t nRows = pLand ? pLand->GetCollChunkRows() : 0;
    if (nColumns == m_Columns && nRows == m_Rows && !m_Nodes.empty()) return;
    m_Columns = nColumns;
    m_Rows = nRows;
    m_ChunkCount = static_cast<uint32_t>(nColumns) * static_cast<uint32_t>(nRows);
    m_NodeCount = m_ChunkCount + static_cast<uint32_t>(nColumns);
    m_Nodes.assign(m_NodeCount, Node{});
}

void AIAStarMan::Reset()
{
    SizeTable();
    // SizeTable returns early for an unchanged grid, so the last search's nodes must be wiped
    // here. A wiped node is kState_Unseen with Parent 0, so Parent means nothing until the node
    // has been opened.
    std::fill(m_Nodes.begin(), m_Nodes.end(), Node{});
    m_Open.Clear();
    m_Goal = -1;
    m_fGoalX = m_fGoalY = 0.0f;
    m_bOverflowed = false;
}

void AIAStarMan::ResetAll()
{
    Reset();
    m_Path.Clear();
}

// The caller checks the range first. With 60 columns and 45 rows, column 5 of row 2 is node 125
// and column 5 of the sky is node 2705.
int32_t AIAStarMan::NodeAt(int32_t nColumn, int32_t nRow) const
{
    if (nRow < 0) return static_cast<int32_t>(m_ChunkCount) + nColumn;
    return nRow * m_Columns + nColumn;
}

int32_t AIAStarMan::NodeOfPoint(float x, float y) const
{
    const BaseLandscape* pLand = BaseLandscape::GetInstance();
    if (!pLand || m_Columns <= 0) return -1;
    // A point on the right edge rounds to the pixel past it.
    const int32_t nColumn = std::min(static_cast<int32_t>(pLand->WorldToColumnBand(x)), m_Columns - 1);
    const int32_t nRow = std::min(pLand->WorldToRowBand(y), m_Rows - 1);
    // Any height above the top folds into the single sky row.
    return NodeAt(nColumn, std::max(nRow, -1));
}

// Expects a valid node, which is why Expand tests Parent for -1 before asking. In the 60 x 45 grid
// node 125 gives 125 % 60 = 5, and sky node 2705 gives 2705 - 2700 = 5.
int32_t AIAStarMan::ColumnOf(int32_t nNode) const
{
    const uint32_t uNode = static_cast<uint32_t>(nNode);
    return uNode < m_ChunkCount ? static_cast<int32_t>(uNode % static_cast<uint32_t>(m_Columns))
                                : static_cast<int32_t>(uNode - m_ChunkCount);
}

int32_t AIAStarMan::RowOf(int32_t nNode) const
{
    const uint32_t uNode = static_cast<uint32_t>(nNode);
    return uNode < m_ChunkCount ? static_cast<int32_t>(uNode / static_cast<uint32_t>(m_Columns)) : -1;
}

void AIAStarMan::PositionOf(int32_t nNode, float& x, float& y) const
{
    if (nNode == m_Goal) {
        x = m_fGoalX;
        y = m_fGoalY;
        return;
    }
    CentreOf(nNode, x, y);
}

void AIAStarMan::CentreOf(int32_t nNode, float& x, float& y) const
{
    const BaseLandscape* pLand = BaseLandscape::GetInstance();
    const float fScaleX = pLand ? pLand->GetUnitsPerPixelX() : 0.0f;
    const float fScaleY = pLand ? pLand->GetUnitsPerPixelY() : 0.0f;
    const int32_t nHeight = pLand ? pLand->GetHeight() : 0;
    x = static_cast<float>(ColumnOf(nNode) * static_cast<int32_t>(kChunkColumns) + 16) * fScaleX;
    // Rows count downwards while y grows upwards. For a sky node the row is -1, so the centre
    // comes out 8 pixels above the landscape's height.
    y = static_cast<float>(nHeight - RowOf(nNode) * static_cast<int32_t>(kChunkRows) - 8) * fScaleY;
}

// Reads m_Goal, which must be set beforehand. From column 3, row 10 to a goal at column 9, row 8
// it is 6 + 2 = 8.
uint32_t AIAStarMan::Heuristic(int32_t nColumn, int32_t nRow) const
{
    return static_cast<uint32_t>(std::abs(ColumnOf(m_Goal) - nColumn) + std::abs(RowOf(m_Goal) - nRow));
}

void AIAStarMan::Open(int32_t nNode, uint32_t uValue)
{
    if (!m_Open.Insert(uValue, nNode)) {
        // The node's state stays as it was; the flag makes the next Step finish the search.
        m_bOverflowed = true;
        return;
    }
    m_Nodes[static_cast<size_t>(nNode)].State = kState_Open;
}

bool AIAStarMan::Start(float fFromX, float fFromY, float fToX, float fToY)
{
    Reset();
    const BaseLandscape* pLand = BaseLandscape::GetInstance();
    if (!pLand || m_Columns <= 0) return false;
    // The size is cut to whole units and the far edges are excluded: in a world 1920.5 wide, x =
    // 1919.9 is accepted and x = 1920 is refused.
    const float fWidth = static_cast<float>(static_cast<int32_t>(pLand->GetWorldWidth()));
    const float fHeight = static_cast<float>(static_cast<int32_t>(pLand->GetWorldHeight()));
    const auto inside = [&](float x, float y) { return x >= 0.0f && x < fWidth && y >= 0.0f && y < fHeight; };
    if (!inside(fFromX, fFromY) || !inside(fToX, fToY)) return false;

    // The goal comes before the start node because Heuristic measures against it.
    m_Goal = NodeOfPoint(fToX, fToY);
    m_fGoalX = fToX;
    m_fGoalY = fToY;
    const int32_t nStart = NodeOfPoint(fFromX, fFromY);
    Node& start = m_Nodes[static_cast<size_t>(nStart)];
    start.H = Heuristic(ColumnOf(nStart), RowOf(nStart));
    start.Parent = -1;
    start.G = 0;
    Open(nStart, start.H);
    return false;
}

bool AIAStarMan::Step(bool& bFound)
{
    bFound = false;
    if (m_bOverflowed || m_Open.IsEmpty()) return true;
    const int32_t nNode = m_Open.PopMin();
    // The goal counts as reached when popped, not when first opened, so until then a cheaper
    // parent can still replace the one it has.
    if (nNode == m_Goal) {
        bFound = true;
        return true;
    }
    const int32_t nColumn = ColumnOf(nNode);
    const int32_t nRow = RowOf(nNode);
    Expand(nNode, nColumn + 1, nRow);
    Expand(nNode, nColumn - 1, nRow);
    Expand(nNode, nColumn, nRow - 1);
    Expand(nNode, nColumn, nRow + 1);
    // The neighbours never include the node itself, so its state is not read between the pop and
    // this line.
    m_Nodes[static_cast<size_t>(nNode)].State = kState_Closed;
    return false;
}

bool AIAStarMan::IsBlocked(int32_t nFrom, int32_t nNode, int32_t nRow) const
{
    if (nRow < 0) return false;
    const BaseLandscape* pLand = BaseLandscape::GetInstance();
    if (nNode == m_Goal && pLand) {
        float fFromX = 0.0f;
        float fFromY = 0.0f;
        PositionOf(nFrom, fFromX, fFromY);
        XVector3f to{m_fGoalX, m_fGoalY, 0.0f};
        if (pLand->CastLine(XVector3f{fFromX, fFromY, 0.0f}, to)) return true;
    }
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (!pTurn) return false;
    // The chunk's centre, also for the goal chunk (not the goal point it stands for).
    float fCentreX = 0.0f;
    float fCentreY = 0.0f;
    CentreOf(nNode, fCentreX, fCentreY);
    // With the water at 100, a centre at 104 is blocked and one at 105 passes.
    return fCentreY < pTurn->GetWaterLevel() + kWaterMargin;
}

void AIAStarMan::Expand(int32_t nFrom, int32_t nColumn, int32_t nRow)
{
    // This must precede NodeAt: in a 60-column grid, column -1 of row 2 would otherwise become
    // node 119, the last chunk of row 1.
    if (nColumn < 0 || nRow < -1 || nColumn >= m_Columns || nRow >= m_Rows) return;
    const int32_t nNode = NodeAt(nColumn, nRow);
    if (IsBlocked(nFrom, nNode, nRow)) return;

    const Node& from = m_Nodes[static_cast<size_t>(nFrom)];
    uint32_t uCost = from.G;
    // Coming from (4, 7) to (5, 7), going on to (6, 7) shares the row and is free, while (5, 8)
    // differs from (4, 7) in both and costs 1. The start has no parent, so the first step is free
    // in each direction.
    if (from.Parent >= 0 && ColumnOf(from.Parent) != nColumn && RowOf(from.Parent) != nRow) ++uCost;

    Node& node = m_Nodes[static_cast<size_t>(nNode)];
    switch (node.State) {
    case kState_Unseen:
        node.Parent = nFrom;
        node.G = uCost;
        node.H = Heuristic(nColumn, nRow);
        Open(nNode, uCost + node.H);
        break;
    case kState_Open:
        // Only a strictly lower cost replaces a parent. The start has cost 0, so it never gains
        // one and keeps the -1 that ends BuildPath's walk.
        if (uCost < node.G) {
            node.Parent = nFrom;
            node.G = uCost;
            m_Open.DecreaseKey(nNode, uCost + node.H);
        }
        break;
    default:
        // A closed node can still turn out cheaper, because the heuristic counts distance while
        // the cost counts turns. It goes back on the open list with the H it already has.
        if (uCost < node.G) {
            node.Parent = nFrom;
            node.G = uCost;
            Open(nNode, uCost + node.H);
        }
        break;
    }
}

bool AIAStarMan::BuildPath()
{
    if (m_Goal < 0) return false;
    int32_t nCount = 0;
    // A route never holds more nodes than the table; a longer walk could only be a loop.
    for (int32_t n = m_Goal; n >= 0 && nCount <= kMaxPathNodes; n = m_Nodes[static_cast<size_t>(n)].Parent) ++nCount;
    // The count includes both ends, so the minimum of 6 nodes means five moves. A refused route
    // returns before the clear below, leaving the former path on the stack.
    if (nCount < kMinPathNodes || nCount > kMaxPathNodes) return false;
    m_Path.Clear();
    for (int32_t n = m_Goal; n >= 0; n = m_Nodes[static_cast<size_t>(n)].Parent) m_Path.Push(static_cast<uint32_t>(n));
    return true;
}
