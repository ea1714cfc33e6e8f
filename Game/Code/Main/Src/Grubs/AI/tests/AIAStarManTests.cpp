// The route search over the landscape's chunk grid and its open list: the heap's tie rules, the
// search's routes, turns and refusals, the sky row, and a table sized for each landscape.

#include "Grubs/AI/AIAStarMan.h"
#include "Grubs/AI/AIHeap.h"
#include "Grubs/Flow/BaseTurnStats.h"

#include "Landscape/tests/LandscapeTestSupport.h"
#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::string> TakeReports(QelAssertCapture& asserts)
{
    std::vector<std::string> conditions;
    for (const QelAssertCapture::Entry& entry : asserts.Entries()) conditions.push_back(entry.condition);
    asserts.Clear();
    return conditions;
}

std::vector<int32_t> PopAll(AIHeap& heap)
{
    std::vector<int32_t> ids;
    for (int32_t id = heap.PopMin(); id != -1; id = heap.PopMin()) ids.push_back(id);
    return ids;
}

TEST(AIHeapTest, PairsComeOutSmallestFirstWithTheTieRules)
{
    const struct
    {
        const char* what;
        std::vector<std::pair<uint32_t, int32_t>> inserts;
        std::vector<int32_t> order;
    } cases[] = {
        {"an equal newcomer rises past its parent", {{5, 'A'}, {5, 'B'}}, {'B', 'A'}},
        // After the root goes, the last pair (5) sinks; of two equal children the right one wins.
        {"an equal right child wins the sift down", {{1, 'X'}, {2, 'L'}, {2, 'R'}, {5, 'Z'}}, {'X', 'R', 'L', 'Z'}},
        {"values in any order", {{9, 1}, {3, 2}, {7, 3}, {1, 4}, {4, 5}}, {4, 2, 5, 3, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AIHeap heap;
        for (const auto& [uValue, nId] : c.inserts) EXPECT_TRUE(heap.Insert(uValue, nId));
        EXPECT_EQ(PopAll(heap), c.order);
        EXPECT_TRUE(heap.IsEmpty());
    }

    AIHeap heap;
    for (int32_t id = 0; id < 4; ++id) heap.Insert(10, id);
    heap.DecreaseKey(2, 1);
    EXPECT_EQ(heap.PopMin(), 2) << "a lowered pair rises to the root";
}

TEST(AIHeapTest, MisuseIsReportedAndRefused)
{
    QelAssertCapture asserts;
    AIHeap heap;
    for (uint32_t i = 0; i < AIHeap::kAiMaxHeapSize; ++i) ASSERT_TRUE(heap.Insert(100 + i, static_cast<int32_t>(i)));
    EXPECT_FALSE(heap.Insert(0, 999));
    EXPECT_EQ(TakeReports(asserts), std::vector<std::string>{"m_NumElements < kAiMaxHeapSize"});
    EXPECT_EQ(heap.GetCount(), 256u);
    EXPECT_EQ(heap.GetAt(0).Id, 0) << "the refused pair is not stored";

    heap.DecreaseKey(999, 1);
    EXPECT_EQ(TakeReports(asserts), std::vector<std::string>{"m<m_NumElements"});
    heap.DecreaseKey(5, 200);
    EXPECT_EQ(TakeReports(asserts), std::vector<std::string>{"Val < m_Heap[m].Val"});
    EXPECT_EQ(heap.PopMin(), 0);
    EXPECT_EQ(heap.PopMin(), 1);

    heap.Clear();
    EXPECT_EQ(heap.PopMin(), -1);
}

// Landscapes at 0.5 world units a pixel; chunk (c, r) has its centre at x = 16c + 8 and, on a
// landscape 160 pixels high, y = 76 - 8r. Turn statistics hold the water level (far below
// unless a test raises it).
class AIAStarTest : public LandscapeTest::LandscapeFixture
{
protected:
    void SetUp() override
    {
        turn = new BaseTurnStats();
        turn->SetWaterLevel(-1000.0f);
        Land(320, 160);
    }

    void Land(int nWidth, int nHeight, const std::function<bool(int, int)>& isLand = [](int, int) { return false; })
    {
        Make(nWidth, nHeight, isLand);
    }

    // Steps the search to its end: whether it found the goal, and how many steps it took.
    std::pair<bool, int> Run(float fFromX, float fFromY, float fToX, float fToY)
    {
        EXPECT_FALSE(search.Start(fFromX, fFromY, fToX, fToY)) << "the search always answers false to a start";
        bool bFound = true;
        int nSteps = 1;
        while (!search.Step(bFound) && nSteps < 10000) ++nSteps;
        return {bFound, nSteps};
    }

    // The path from the stack, start first.
    std::vector<int32_t> Path()
    {
        std::vector<int32_t> nodes;
        for (int32_t n = 0; n < search.GetPath().GetCount(); ++n) nodes.push_back(static_cast<int32_t>(search.GetPath().Peek(-n)));
        return nodes;
    }

    // The changes of direction along a path: what its cost counts.
    int Turns(const std::vector<int32_t>& nodes)
    {
        int nTurns = 0;
        for (size_t i = 2; i < nodes.size(); ++i)
            nTurns += search.ColumnOf(nodes[i - 2]) != search.ColumnOf(nodes[i]) && search.RowOf(nodes[i - 2]) != search.RowOf(nodes[i]);
        return nTurns;
    }

    QelPtr<BaseTurnStats> turn;
    AIAStarMan search;
};

TEST_F(AIAStarTest, AStraightRouteAcrossOpenLandIsTheRowOfChunksAndCostsNothing)
{
    const auto [bFound, nSteps] = Run(8.0f, 36.0f, 152.0f, 36.0f);
    EXPECT_TRUE(bFound);
    EXPECT_EQ(nSteps, 10) << "the heuristic leads straight on: one step a chunk";
    ASSERT_TRUE(search.BuildPath());
    std::vector<int32_t> expected;
    for (int32_t c = 0; c < 10; ++c) expected.push_back(5 * 10 + c);
    EXPECT_EQ(Path(), expected) << "the start is on top of the stack";
    EXPECT_EQ(search.GetNode(search.GetGoal()).G, 0u);
    EXPECT_EQ(search.GetNodeCount(), 110u) << "ten by ten chunks and the sky row";
}

TEST_F(AIAStarTest, ARouteKeepsAboveTheWaterAndCostsItsTurnsOnly)
{
    // Rows 3 and below have their centres under the water level + 5; the start itself is not
    // tested.
    turn->SetWaterLevel(50.0f);
    const auto [bFound, nSteps] = Run(8.0f, 60.0f, 152.0f, 76.0f);
    ASSERT_TRUE(bFound);
    ASSERT_TRUE(search.BuildPath());
    const std::vector<int32_t> path = Path();
    EXPECT_EQ(path.front(), 2 * 10);
    EXPECT_EQ(path.back(), 9);
    for (const int32_t n : path) EXPECT_LT(search.RowOf(n), 3) << "node " << n << " is under water";
    EXPECT_EQ(static_cast<uint32_t>(Turns(path)), search.GetNode(search.GetGoal()).G);
    EXPECT_GT(search.GetNode(search.GetGoal()).G, 0u) << "a route up and across turns";
}

TEST_F(AIAStarTest, OnlyARouteOfSixToFortyNodesIsBuilt)
{
    Land(1600, 160);
    const struct
    {
        int32_t nGoalColumn;
        bool bBuilt;
    } cases[] = {{0, false}, {4, false}, {5, true}, {39, true}, {40, false}, {45, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nGoalColumn);
        const auto [bFound, nSteps] = Run(8.0f, 36.0f, 16.0f * static_cast<float>(c.nGoalColumn) + 8.0f, 36.0f);
        EXPECT_TRUE(bFound);
        search.GetPath().Clear();
        EXPECT_EQ(search.BuildPath(), c.bBuilt);
        EXPECT_EQ(search.GetPath().GetCount(), c.bBuilt ? c.nGoalColumn + 1 : 0);
    }
}

TEST_F(AIAStarTest, TheSkyRowIsNeverBlockedByWaterOrLand)
{
    // Water over every chunk: only the sky row is open. A goal in the topmost half pixel lies in
    // it.
    turn->SetWaterLevel(1000.0f);
    const auto [bFound, nSteps] = Run(8.0f, 79.0f, 152.0f, 79.9f);
    ASSERT_TRUE(bFound);
    EXPECT_EQ(search.GetGoal(), 110 - 1) << "the sky node of column 9";
    ASSERT_TRUE(search.BuildPath());
    const std::vector<int32_t> path = Path();
    ASSERT_EQ(path.size(), 11u);
    EXPECT_EQ(path.front(), 0);
    for (size_t i = 1; i < path.size(); ++i) EXPECT_EQ(search.RowOf(path[i]), -1);
}

TEST_F(AIAStarTest, SearchesThatCannotReachTheGoalFinishWithoutARoute)
{
    const struct
    {
        const char* what;
        float fFromX, fFromY, fToX, fToY;
        int nSteps;  // 0: any number
    } cases[] = {
        {"a start left of the landscape", -1.0f, 36.0f, 100.0f, 36.0f, 1},
        {"a goal on the right edge", 8.0f, 36.0f, 160.0f, 36.0f, 1},
        {"a goal above the top", 8.0f, 36.0f, 100.0f, 80.0f, 1},
        // Land all round the goal point: no segment reaches it, and every node is searched.
        {"a goal inside land", 8.0f, 36.0f, 150.0f, 40.0f, 0},
    };
    Land(320, 160, [](int x, int y) { return x >= 272 && y >= 60 && y < 100; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [bFound, nSteps] = Run(c.fFromX, c.fFromY, c.fToX, c.fToY);
        EXPECT_FALSE(bFound);
        if (c.nSteps) {
            EXPECT_EQ(nSteps, c.nSteps);
        }
    }
}

TEST_F(AIAStarTest, TheSameChunkIsFoundAtOnceAndTooShortToBuild)
{
    const auto [bFound, nSteps] = Run(10.0f, 70.0f, 12.0f, 71.0f);
    EXPECT_TRUE(bFound);
    EXPECT_EQ(nSteps, 1);
    EXPECT_FALSE(search.BuildPath());
}

TEST_F(AIAStarTest, ALargerLandscapeGetsATableOfItsOwnSize)
{
    EXPECT_TRUE(Run(8.0f, 36.0f, 152.0f, 36.0f).first);
    EXPECT_EQ(search.GetNodeCount(), 110u);
    // Twice as wide and high: the far corner lies past the first table.
    Land(640, 320);
    const auto [bFound, nSteps] = Run(8.0f, 8.0f, 312.0f, 156.0f);
    EXPECT_TRUE(bFound);
    EXPECT_EQ(search.GetNodeCount(), 20u * 20u + 20u);
    EXPECT_EQ(search.GetGoal(), 19);
}

}  // namespace
