#pragma once
// The computer player's route search over the landscape's collision-chunk grid (bands of 32
// pixel columns and 16 pixel rows). Each node is a chunk, indexed row x columns + column, and a
// sky row above the top (row -1) follows the chunks: node chunk count + c is column c of it.
// The search is spread over calls: Step expands one node, so the caller decides how much search
// a frame does; the open list is an AIHeap.
//
// Rules of the search:
// - moves cost nothing, turns cost 1 (a step whose column and row both differ from those of the
//   node before the one it leaves); the heuristic is the column and row distance to the goal, so
//   two straight routes of different length cost the same and the heuristic ranks them;
// - a chunk below the water level + 5 (at its row's centre) is never entered, nor the goal chunk
//   when the segment from the node before it to the goal point meets land; sky nodes take
//   neither test;
// - a chunk's centre is ((column x 32 + 16) x horizontal scale, (pixel height - row x 16 - 8) x
//   vertical scale), one pixel above the landscape's own band centre (which counts from the
//   last row): the search keeps its own formula.
//
// The node table is sized from the landscape's grid (chunk columns x rows, plus a row of columns
// for the sky) and made again when a later landscape's grid differs, so a larger landscape never
// indexes past it. A full open list refuses the node (reported) and the search then ends without
// a route. BuildPath accepts only a route of 6 to 40 nodes.

#include "Grubs/AI/AIHeap.h"
#include "Grubs/AI/AIPathPlanner.h"
#include "Grubs/AI/AIStack.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class AIAStarMan final : public AIPathPlanner
{
public:
    static constexpr uint32_t kChunkColumns = 32;
    static constexpr uint32_t kChunkRows = 16;
    static constexpr int32_t kMinPathNodes = 6;
    static constexpr int32_t kMaxPathNodes = 40;
    // A chunk's centre must lie at least this far above the water.
    static constexpr float kWaterMargin = 5.0f;

    enum eState : uint32_t
    {
        kState_Unseen,
        kState_Open,
        kState_Closed
    };

    struct Node
    {
        uint32_t State;
        int32_t Parent;  // -1 for the start
        uint32_t G;
        uint32_t H;
    };

    // A second search reports "AIAStarMan already instanced!".
    AIAStarMan();
    ~AIAStarMan() override;
    AIAStarMan(const AIAStarMan&) = delete;
    AIAStarMan& operator=(const AIAStarMan&) = delete;

    static AIAStarMan* GetInstance() { return c_pTheInstance; }

    // Always false, whether or not the search could start: a start or goal outside the
    // landscape leaves an empty open list, so the first Step finishes without a route.
    bool Start(float fFromX, float fFromY, float fToX, float fToY) override;
    // One node expanded; true when finished, bFound then telling whether the goal was reached.
    bool Step(bool& bFound) override;
    // The path stack from the search's route, the start on top; false for a route outside 6 to
    // 40 nodes or without a search that reached its goal.
    bool BuildPath() override;
    // The search cleared (the table made for the current landscape when its grid differs).
    void Reset();
    // Reset, and the path stack emptied too.
    void ResetAll();

    // The steps after which a caller gives a search up: four for each node of the table (a node
    // is opened again only when a cheaper way to it turns up).
    uint32_t MaxSearchSteps() const { return m_NodeCount * 4 + 1; }

    AIStack& GetPath() { return m_Path; }
    const AIStack& GetPath() const { return m_Path; }
    uint32_t GetNodeCount() const { return m_NodeCount; }
    uint32_t GetChunkCount() const { return m_ChunkCount; }
    int32_t GetGoal() const { return m_Goal; }
    const Node& GetNode(int32_t nNode) const { return m_Nodes[static_cast<size_t>(nNode)]; }
    // The node of a world point: its chunk, or the sky node of its column above the top.
    int32_t NodeOfPoint(float x, float y) const;
    int32_t ColumnOf(int32_t nNode) const;
    int32_t RowOf(int32_t nNode) const;
    // The goal point for the goal node, else the chunk's centre.
    void PositionOf(int32_t nNode, float& x, float& y) const;
    void CentreOf(int32_t nNode, float& x, float& y) const;

private:
    void SizeTable();
    int32_t NodeAt(int32_t nColumn, int32_t nRow) const;
    uint32_t Heuristic(int32_t nColumn, int32_t nRow) const;
    void Expand(int32_t nFrom, int32_t nColumn, int32_t nRow);
    bool IsBlocked(int32_t nFrom, int32_t nNode, int32_t nRow) const;
    void Open(int32_t nNode, uint32_t uValue);

    std::vector<Node> m_Nodes;
    AIHeap m_Open;
    int32_t m_Goal = -1;
    float m_fGoalX = 0.0f;
    float m_fGoalY = 0.0f;
    AIStack m_Path;
    uint32_t m_NodeCount = 0;
    uint32_t m_ChunkCount = 0;
    int32_t m_Columns = 0;
    int32_t m_Rows = 0;
    // The open list refused a node: the search ends without a route.
    bool m_bOverflowed = false;

    static inline AIAStarMan* c_pTheInstance = nullptr;
};
