/*
 * Drives the influence map through its updates over a small landscape whose ground is flat, and
 * checks scores, dirty flags, job order, saved state and darkside targets against worked values.
 * The fixture puts one map under a plain task root, and the helpers reach a fine cell through the
 * coarse cell that holds it. Work is sliced, so tests count updates and look at the state between
 * them. Snapshot tests compare the bytes of the whole task tree after each update, while the
 * landscape's state is saved and restored separately.
 */
#include "Grubs/AI/AIDebug.h"
#include "Grubs/AI/AIInfluenceMap.h"
#include "Grubs/AI/AIInfluenceMapCell.h"
#include "Grubs/AI/InfluenceWorkGrid.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/tests/GrubsTestSupport.h"

#include "Landscape/tests/LandscapeTestSupport.h"
#include "QelScript/Datum.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace Influence;

// 490 x 250 world units at one unit a pixel: a fine cell is 10 x 10, a coarse cell 70 x 50.
// Ground below world y 100 (pixel rows 150 and down).
constexpr int kWidth = 490;
// Ten units to a fine cell give 49 columns by 25 rows, or 1225 cells, held by 7 x 5 = 35 coarse
// cells of 7 x 5 fine cells each. The literals 49, 35, 7 and 5 in the tests depend on this size.
constexpr int kHeight = 250;
constexpr float kGroundTop = 100.0f;

// Starts each test with an initialised map that has no job forced on it; the tests queue jobs or
// change the land themselves.
class AIInfluenceMapTest : public GrubsTest::TaskTreeTest
{
protected:
    void SetUp() override
    {
        TaskTreeTest::SetUp();
        // Both classes are registered before the map is created and started, and stay registered
        // until the tree and the fixture's reference have let go of it.
        Qelmo::Get()->RegisterClass(&AIInfluenceMapCell::c_class);
        Qelmo::Get()->RegisterClass(&InfluenceWorkGrid::c_class);
        m_land.landscape->SetScale(1.0f);
        m_land.landscape->CreateLandscape(0, kWidth, kHeight, false, false, false);
        LandscapeTest::BuildPixels(m_land.landscape->GetSpanArray(), kWidth, kHeight,
                                   [](int, int row) { return row >= kHeight - static_cast<int>(kGroundTop); });
        taskMan->SetRoot(new TaskObject());
        map = new AIInfluenceMap();
        map->Start();
        taskMan->AddChild(taskMan->GetRoot(), map);
        // The landscape must have its size and pixels by now, since this update takes the grid's
        // geometry from it.
        map->LogicalUpdate(0);  // sets up the grid's geometry
        ASSERT_TRUE(map->IsInitialised());
    }

    void TearDown() override
    {
        // The tree gives up the map first, then the fixture's own reference goes, and the classes
        // are unregistered last.
        taskMan->ClearRoot();
        map = nullptr;
        Qelmo::Get()->UnregisterClass(&InfluenceWorkGrid::c_class);
        Qelmo::Get()->UnregisterClass(&AIInfluenceMapCell::c_class);
        TaskTreeTest::TearDown();
    }

    // Children lie row by row, seven to a row: Child(1, 2) is child 9 and Child(4, 6) is child 34,
    // the last.
    AIInfluenceMapCell& Child(uint32_t childRow, uint32_t childColumn)
    {
        return *map->GetRoot()->GetChild(childRow * kNumGridDivisionsX + childColumn);
    }
    // The layer of a kind at fine cell (row, column).
    uint8_t Fine(uint32_t row, uint32_t column, uint32_t kind)
    {
        // The quotient picks the coarse cell and the remainder the place inside it: fine cell (7,
        // 30) is place (2, 2) of Child(1, 4).
        return Child(row / 5, column / 7).ReadScore(row % 5, column % 7, kind);
    }
    void SetFine(uint32_t row, uint32_t column, uint32_t kind, uint8_t value)
    {
        Child(row / 5, column / 7).WriteScore(row % 5, column % 7, kind, value);
    }
    // Updates until the job changes; answers how many it took.
    uint32_t RunJob()
    {
        // The count includes the update in which the job changes. The limit of 1000 keeps a job
        // that never ends from hanging the test; a call while no job is running or waiting would
        // use up all 1000.
        const uint32_t job = map->GetJob();
        uint32_t updates = 0;
        while (map->GetJob() == job && updates < 1000) {
            map->LogicalUpdate(0);
            ++updates;
        }
        return updates;
    }
    // The saved bytes of the whole tree, clock included, so comparing two of them also compares
    // cursors, flags, generator and pairs.
    std::vector<uint8_t> TreeState()
    {
        std::vector<uint8_t> state(taskMan->GetStateSize());
        taskMan->SaveState(state.data());
        return state;
    }

    LandscapeTest::LandscapeScope m_land;
    QelPtr<AIInfluenceMap> map;
};

TEST_F(AIInfluenceMapTest, TheMapAndItsCellsHaveTheirRunsInTheTree)
{
    // The clamping test below writes at fixed byte offsets and steps over the map's block with
    // this 53, so a change to the saved layout has to be carried through there too.
    EXPECT_EQ(map->GetDataSize(), 53u);
    EXPECT_EQ(map->GetRoot()->GetDataSize(), 1941u);
    uint32_t cells = 0;
    for (TaskObject* pChild = map->GetRoot()->GetFirstChild(); pChild; pChild = pChild->GetNextSibling()) ++cells;
    EXPECT_EQ(cells, 35u);
    EXPECT_EQ(Child(4, 6).GetGridIndex(34), 24u * 49u + 48u) << "the last fine cell";
    // Place 10 of Child(1, 2) is its row 1, column 3, hence grid row 6 and column 17: 6 * 49 + 17
    // = 311.
    EXPECT_EQ(Child(1, 2).GetGridIndex(1 * 7 + 3), (5u + 1u) * 49u + 2u * 7u + 3u);
}

TEST_F(AIInfluenceMapTest, ScoresAreReadByWorldPositionYFirst)
{
    SetFine(0, 0, kPass_Land, 11);
    // This value sits at packed index 49. Reading y 5, x 490 gives row 0, column 49, which packs
    // to the same index, so the 22 comes back instead of 0.
    SetFine(1, 0, kPass_Land, 22);
    SetFine(7, 30, kPass_Land, 33);
    SetFine(24, 48, kPass_Land, 44);
    struct Case
    {
        // The order follows GetScore, which takes y before x; swapping them here would read other
        // cells.
        float y, x;
        uint8_t expected;
        const char* why;
    };
    const Case cases[] = {
        {5.0f, 5.0f, 11, "the first fine cell"},
        {75.0f, 305.0f, 33, "row 7, column 30"},
        {249.0f, 489.0f, 44, "the last fine cell"},
        {5.0f, 490.0f, 22, "x = width is column 0 of the row above"},
        {250.0f, 5.0f, 0, "row 25 lies above the grid"},
        {-15.0f, 5.0f, 0, "row -1 packs outside the grid"},
        {NAN, 5.0f, 0, "no position"},
    };
    for (const Case& c : cases) EXPECT_EQ(map->GetScore(c.y, c.x, kPass_Land), c.expected) << c.why;

    QelAssertCapture capture;
    EXPECT_EQ(map->GetScore(5.0f, 5.0f, kPass_Darkside), 0u);
    EXPECT_EQ(map->GetScore(5.0f, 5.0f, 6), 0u);
    ASSERT_EQ(capture.Count(), 2u);
    EXPECT_STREQ(capture.Entries()[0].condition.c_str(), "Not implemented yet");
    EXPECT_STREQ(capture.Entries()[1].condition.c_str(), "Unhandled score type");
}

TEST_F(AIInfluenceMapTest, DangerGrowsByFifteenToAHundredInsideTheLandscapeAndDecaysByFive)
{
    // 90 + 15 would be 105, so this cell shows the cap at 100.
    SetFine(3, 3, kPass_DecayDanger, 90);
    map->AddDanger(35.0f, 35.0f);
    EXPECT_EQ(Fine(3, 3, kPass_DecayDanger), 100u);
    map->AddDanger(0.0f, 5.0f);
    map->AddDanger(5.0f, 250.0f);
    EXPECT_EQ(Fine(0, 0, kPass_DecayDanger), 0u) << "the edge is outside";
    map->AddDanger(5.0f, 5.0f);
    EXPECT_EQ(Fine(0, 0, kPass_StoreDanger), 15u) << "kind 4 reads the danger";

    // Decay takes off 5 and stops at 0: 4 becomes 0 where a plain byte subtraction would wrap to
    // 255, and 6 becomes 1.
    SetFine(10, 10, kPass_DecayDanger, 4);
    SetFine(10, 11, kPass_DecayDanger, 6);
    map->QueueDangerPass();
    map->LogicalUpdate(0);
    // The job decays first and stores the blurred result in a later pass. The loop stops between
    // the two, so the next checks see the decayed values before the blur replaces them.
    ASSERT_EQ(map->GetJob(), AIInfluenceMap::kJob_Danger);
    while (map->GetPassKind() == kPass_DecayDanger) map->LogicalUpdate(0);
    EXPECT_EQ(Fine(10, 10, kPass_DecayDanger), 0u);
    EXPECT_EQ(Fine(10, 11, kPass_DecayDanger), 1u);
    EXPECT_EQ(Fine(3, 3, kPass_DecayDanger), 95u);
    EXPECT_EQ(Child(2, 1).GetFlags(0) & kDirty_Danger, kDirty_Danger) << "decay leaves the bit for the store";
    RunJob();
    EXPECT_EQ(Child(2, 1).GetFlags(0) & kDirty_Danger, 0u);
    EXPECT_GT(Fine(3, 3, kPass_DecayDanger), 0u) << "the blurred danger is stored";
    // The neighbours of this cell hold no danger, so blurring spreads its 95 outwards and leaves
    // less here, though not 0.
    EXPECT_LT(Fine(3, 3, kPass_DecayDanger), 95u);
}

TEST_F(AIInfluenceMapTest, ALandChangeQueuesItsCoarseCellsJobsInOrderEachInSlices)
{
    // A gouge of size 0 at the corner still leaves a change record, and it marks the first coarse
    // cell alone.
    m_land.landscape->ForceGouge(0.0f, 0.0f, 0.0f);
    map->LogicalUpdate(0);
    EXPECT_EQ(m_land.landscape->GetNumChangeRecords(), 0u) << "observed";
    // One update takes the record, marks the cell, starts the coverage job and runs its first
    // slice, which is why the land bit is already gone while the others remain.
    EXPECT_EQ(map->GetRoot()->GetFlags(0), kDirty_LandChange & ~kDirty_Land) << "the first slice sampled its land";
    EXPECT_EQ(Child(0, 0).GetFlags(0), kDirty_LandChange & ~kDirty_Land);
    EXPECT_EQ(Child(0, 1).GetFlags(0), 0u);
    for (uint32_t subCell = 1; subCell < kSubCells; ++subCell) EXPECT_EQ(map->GetRoot()->GetFlags(subCell), 0u) << subCell;
    ASSERT_EQ(map->GetJob(), AIInfluenceMap::kJob_Coverage);

    // Three passes of 35 slices make 105 updates and the blur adds one, 106 in all. The + 1 counts
    // the update above that started the job.
    EXPECT_EQ(RunJob() + 1, 3u * 35u + 1u) << "land, water and prediction a coarse cell an update; the blur at once";
    EXPECT_EQ(map->GetLastPassKind(), kPass_Predict);
    map->LogicalUpdate(0);
    EXPECT_EQ(map->GetJob(), AIInfluenceMap::kJob_Darkside);
    RunJob();
    map->LogicalUpdate(0);
    EXPECT_EQ(map->GetJob(), AIInfluenceMap::kJob_Land);
    RunJob();
    EXPECT_EQ(map->GetJob(), AIInfluenceMap::kJob_None);
    EXPECT_EQ(map->GetJobMask(), 0u);

    // Only the changed coarse cell was sampled by the coverage job, all of them by the darkside job.
    EXPECT_EQ(Fine(0, 0, kPass_Land), 100u);
    EXPECT_EQ(Fine(20, 40, kPass_Land), 0u);
    EXPECT_EQ(Fine(9, 48, kPass_Land), 100u) << "sampled by the darkside job";
    // Row 9 covers y 90 to 100 and is solid; row 10 begins at the ground's top and is air.
    EXPECT_EQ(Fine(10, 48, kPass_Land), 0u);
    EXPECT_EQ(Fine(0, 0, kPass_Water), 0u) << "no water";
}

TEST_F(AIInfluenceMapTest, ARestoredSnapshotTakenMidJobResumesAtTheSavedCoarseCell)
{
    map->QueueLandPass();
    map->LogicalUpdate(0);
    ASSERT_EQ(map->GetJob(), AIInfluenceMap::kJob_Darkside);
    // Together with the update that started the job this is 13, fewer than the 35 coarse cells, so
    // the snapshot holds a cursor partway through the grid.
    for (int i = 0; i < 12; ++i) map->LogicalUpdate(0);
    const std::vector<uint8_t> before = TreeState();
    std::vector<std::vector<uint8_t>> straight;
    for (int i = 0; i < 60; ++i) {
        map->LogicalUpdate(0);
        straight.push_back(TreeState());
    }
    // The land does not change in this test, so restoring the tree is enough.
    ASSERT_TRUE(taskMan->RestoreState(before.data(), static_cast<uint32_t>(before.size())));
    for (int i = 0; i < 60; ++i) {
        map->LogicalUpdate(0);
        // Comparing after each update names the first one that diverges, where a check at the end
        // would show just that something did.
        ASSERT_EQ(TreeState(), straight[i]) << "update " << i;
    }
}

// A snapshot taken between a crater and the map's next look holds the crater's record with the
// landscape: the restored match marks the same cells and runs the same jobs.
TEST_F(AIInfluenceMapTest, ALandChangeNotYetSeenComesBackWithTheLandscapesState)
{
    BaseLandscape& land = *m_land.landscape;
    land.Gouge(400.0f, 90.0f, 30.0f);
    // No update may run between the gouge and the two saves: it would consume the change record,
    // and the snapshot would no longer hold an unseen change.
    const std::vector<uint8_t> tree = TreeState();
    std::vector<uint8_t> ground(land.GetStateSize());
    ASSERT_EQ(land.SaveState(ground.data(), static_cast<uint32_t>(ground.size())), ground.size());
    std::vector<std::vector<uint8_t>> straight;
    for (int i = 0; i < 40; ++i) {
        map->LogicalUpdate(0);
        straight.push_back(TreeState());
    }
    // x 400 / 70 gives column 5 and y 90 / 50 gives row 1. Forty updates fall well short of the
    // 106 the coverage job took above, so the blurred-land bit is still waiting.
    EXPECT_NE(map->GetRoot()->GetFlags(1 * 7 + 5) & kDirty_BlurredLand, 0u) << "the crater's coarse cell";

    land.Gouge(100.0f, 90.0f, 30.0f);  // a change the snapshot never saw
    // The restore has to drop the second crater's pixels and its record as well; otherwise the map
    // would also mark the coarse cell at column 1, and the states would differ from the first run.
    ASSERT_TRUE(land.RestoreState(ground.data(), static_cast<uint32_t>(ground.size())));
    ASSERT_TRUE(taskMan->RestoreState(tree.data(), static_cast<uint32_t>(tree.size())));
    for (int i = 0; i < 40; ++i) {
        map->LogicalUpdate(0);
        ASSERT_EQ(TreeState(), straight[i]) << "update " << i;
    }
}

TEST_F(AIInfluenceMapTest, RunsFromOutsideAreClampedWithAReport)
{
    std::vector<uint8_t> state = TreeState();
    // The map's block follows the clock and the root's one byte: job mask, cursors, level, pending, pad, job,
    // pass, last pass, generator (index first).
    uint8_t* pMap = state.data() + 4 + 1;
    // The offsets count from the start of the map's block, which follows four bytes of clock and
    // one of the root task.
    pMap[4] = 9;          // cursor column of level 0
    pMap[16] = 1;         // resume pending
    pMap[20] = 7;         // job
    pMap[32] = 40;        // generator index
    uint8_t* pRoot = pMap + 53;
    pRoot[0] = 200;       // land of sub-cell 0
    pRoot[1888] = 250;  // pairs in use
    QelAssertCapture capture;
    ASSERT_TRUE(taskMan->RestoreState(state.data(), static_cast<uint32_t>(state.size())));
    // Six bytes were altered but four reports come, so the count does not stand for one report a
    // byte.
    EXPECT_EQ(capture.Count(), 4u);
    EXPECT_EQ(map->GetJob(), AIInfluenceMap::kJob_None);
    EXPECT_EQ(map->GetRandom().GetIndex(), 3);
    EXPECT_EQ(map->GetRoot()->ReadScore(0, 0, kPass_Land), 100u);
    EXPECT_EQ(map->GetRoot()->GetNumDarksidePairs(), kMaxDarksidePairs);
    // Running on and drawing a number shows that the corrected cursors, job and generator index
    // can be used, beyond being within range.
    for (int i = 0; i < 40; ++i) map->LogicalUpdate(0);
    map->RandomUnit();
}

TEST_F(AIInfluenceMapTest, TheGeneratorStartsFromSeedZeroAndKeepsBitsOneToTwentyThree)
{
    RandomGenerator reference;
    reference.Seed(0);
    std::vector<float> first;
    for (int i = 0; i < 200; ++i) {
        // The mask drops bit 0 and the top eight bits, so the largest draw is 16777214 / 16777215,
        // which still rounds to a float below 1. With bit 0 kept, the quotient could be exactly 1.
        const float expected = static_cast<float>((reference.Next() & 0xFFFFFEu) / 16777215.0);
        first.push_back(map->RandomUnit());
        ASSERT_EQ(first.back(), expected) << i;
        ASSERT_LT(first.back(), 1.0f);
    }
    QelPtr<AIInfluenceMap> other = map;
    taskMan->ClearRoot();
    map = nullptr;
    // With this the last of the test's references to the first map is gone, before a second one is
    // made. The first had already drawn 200 numbers, so equal draws mean that its position was not
    // carried over.
    other = nullptr;
    map = new AIInfluenceMap();
    map->Start();
    for (int i = 0; i < 200; ++i) ASSERT_EQ(map->RandomUnit(), first[i]) << "a new match draws the same " << i;
}

TEST_F(AIInfluenceMapTest, PeaksAndDarksidePairsComeFromTheBlurredGrid)
{
    InfluenceWorkGrid& grid = *map->GetWorkGrid();
    for (uint32_t i = 0; i < kFineCells; ++i) grid.Set(i, 0);
    grid.Ref(10, 20) = 90;  // a peak at the block's corner
    grid.Ref(11, 21) = 90;  // equal: the last of the block's scan wins
    grid.Ref(23, 5) = 99;   // too high for a block: a candidate without marking
    grid.Ref(2, 30) = 99;   // below the water
    BaseTurnStats* pNoTurn = BaseTurnStats::GetInstance();
    ASSERT_EQ(pNoTurn, nullptr);
    // A copy taken before the search; it is advanced by one draw for each pair found and must then
    // match the map's own generator.
    RandomGenerator draws = map->GetRandom();

    // A developer's overlay sees every candidate and pair and changes nothing of the search.
    QelAssertCapture overlayReports;
    AIDebug overlay;
    map->BuildDarksidePairs();
    // The winning cell is set to 100 and the others in its block lose 1: the tied 90 becomes 89,
    // and a 0 wraps in its 16 bits to 65535. The low bytes 100 and 255 are above 97 and 89 is not,
    // so the loser drops out while the wrapped cells count as candidates.
    EXPECT_EQ(grid.At(11, 21), 100u);
    EXPECT_EQ(grid.At(10, 20), 89u);
    EXPECT_EQ(grid.At(12, 22), 65535u) << "0 becomes 65535: a candidate";
    // Candidates (low byte above 97) in column order, then row order.
    std::vector<std::pair<uint16_t, uint16_t>> pairs;
    for (uint32_t i = 0; i < map->GetRoot()->GetNumDarksidePairs(); ++i)
        pairs.emplace_back(map->GetRoot()->GetDarksidePair(i).column, map->GetRoot()->GetDarksidePair(i).row);
    ASSERT_GE(pairs.size(), 8u);
    EXPECT_EQ(pairs.front(), (std::pair<uint16_t, uint16_t>{5, 23}));
    // A pair's position is the middle of its fine cell: 5 * 10 + 5 = 55 and 23 * 10 + 5 = 235.
    EXPECT_EQ(map->GetRoot()->GetDarksidePair(0).x, 55.0f);
    EXPECT_EQ(map->GetRoot()->GetDarksidePair(0).y, 235.0f);
    for (size_t i = 0; i < pairs.size(); ++i) draws.Next();
    EXPECT_EQ(map->GetRandom().GetWord(0), draws.GetWord(0)) << "one draw a candidate";
    EXPECT_EQ(map->GetRandom().GetIndex(), draws.GetIndex());
    EXPECT_EQ(overlay.GetDotCount(), 2 * pairs.size()) << "each candidate examined and each pair kept";
}

TEST_F(AIInfluenceMapTest, TheDarksideTargetIsTheNearestInTheFirstWedgeElseTheLowestAboveIt)
{
    float x = -1.0f;
    float y = -1.0f;
    EXPECT_FALSE(map->FindDarksideTarget(1, 100.0f, 50.0f, x, y, nullptr)) << "no pairs";

    // The pool reference is taken before the first parse and given back after the loop, when each
    // parsed file has already been let go.
    QelScript::Datum::AddPoolRef();
    // The wedge is the first entry, whatever its name: the equipment files call theirs "Wedge".
    for (const std::string wedge : {"Wedge0", "Wedge"}) {
        SCOPED_TRACE(wedge);
        const std::string item = "Item { Gadget { AimAngleHelper { Wedges { " + wedge + " { Min = 10; Max = 60; } } } } }";
        QelPtr<QelScript::Datum> pFile = QelScript::Datum::Parse(item.data(), static_cast<uint32_t>(item.size()), "item.txt");
        const QelScript::Datum* pEquip = pFile;
        ASSERT_NE(pEquip, nullptr);
        QelAssertCapture capture;
        AIInfluenceMapCell& root = *map->GetRoot();
        // The root keeps its pairs between the two rounds, so without this the second would search
        // the first round's pairs too.
        root.ClearDarksidePairs();
        // From (100, 50) facing right: angles from straight up.
        root.AddDarksidePair({150.0f, 100.0f, 15, 10});   // 45 degrees, distance 70.7: in the wedge
        // Added after the farther pair at the same angle, so choosing it shows that distance
        // decides and not the order in the list.
        root.AddDarksidePair({120.0f, 70.0f, 12, 7});     // 45 degrees, distance 28.3: nearer, in the wedge
        root.AddDarksidePair({200.0f, 50.0f, 20, 5});     // 90 degrees: above the wedge
        root.AddDarksidePair({60.0f, 90.0f, 6, 9});       // to the left
        root.AddDarksidePair({101.0f, 200.0f, 10, 20});   // 0.4 degrees: below the wedge
        EXPECT_TRUE(map->FindDarksideTarget(1, 100.0f, 50.0f, x, y, pEquip));
        EXPECT_EQ(x, 120.0f);
        EXPECT_EQ(y, 70.0f);
        // To the left the angle is mirrored: (60, 90) lies 40 across and 40 up, 45 degrees, inside
        // the same wedge.
        EXPECT_TRUE(map->FindDarksideTarget(0, 100.0f, 50.0f, x, y, pEquip));
        EXPECT_EQ(x, 60.0f) << "facing left";
        // From x 190 the one pair still to the right is (200, 50), level with the shooter at 90
        // degrees. It is beyond the wedge's 60 and is taken because nothing lies inside.
        EXPECT_TRUE(map->FindDarksideTarget(1, 190.0f, 50.0f, x, y, pEquip));
        EXPECT_EQ(x, 200.0f) << "only above the wedge";
        // Every pair lies to the right of x 50, so facing left finds no candidate and the answer
        // falls back to the first pair added.
        EXPECT_TRUE(map->FindDarksideTarget(0, 50.0f, 50.0f, x, y, pEquip));
        EXPECT_EQ(x, 150.0f) << "nothing to the left: the first pair";
        EXPECT_EQ(capture.Count(), 0u) << "the wedge read";
        pFile = nullptr;
    }
    QelScript::Datum::ReleasePoolRef();
}

}  // namespace
