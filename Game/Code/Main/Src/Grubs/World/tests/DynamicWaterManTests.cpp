// The dynamic water on the main thread: preparation and step driven directly over a basin, the
// queries, the request queues, the editor's rows, the saved block and the script hooks.

#include "WaterSceneSupport.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/World/ActivityMan.h"

#include "QelScript/QelScript.h"
#include "QelScript/Stack.h"
#include "XBase/QelAssertCapture.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

namespace {

using WaterTest::WaterWorldTest;

// Tests the water manager on the test's own thread. A test queues requests or writes droplets into
// the state, calls PrepareStep with a game time and, where movement matters, Step; then it reads
// the counts, the queries or the live block. PrepareStep takes in the requests and sorts the
// droplets, so queries follow it. The shared clock has to move on between updates, because a
// repeated time does nothing unless the water is settling. RestoreChanged and PlaceDroplets write
// state through the save and restore path, so it meets the checks of a restored block.
class DynamicWaterTest : public WaterWorldTest<>
{
protected:
    // The live block, changed by the caller, restored; answers what the restore answered.
    uint32_t RestoreChanged(const std::function<void(DynamicWaterLive&)>& change)
    {
        // The change is made on a byte copy, so the water is untouched until RestoreLiveData takes
        // the copy. It answers the block's size when it did and 0 when it refused, in which case
        // the old state stays.
        auto block = WaterTest::SaveWater(water());
        auto* pRun = reinterpret_cast<DynamicWaterLive*>(block.data());
        change(*pRun);
        return water().RestoreLiveData(block.data());
    }
    // n droplets of the current buffer at (x, y), nothing else changed.
    void PlaceDroplets(uint32_t n, float x, float y, uint8_t uStuck = 0, float vx = 0.0f)
    {
        ASSERT_EQ(RestoreChanged([&](DynamicWaterLive& w) {
                      w.m_nDroplets = static_cast<int32_t>(n);
                      for (uint32_t i = 0; i < n; ++i) {
                          Droplet& d = w.m_Droplets[w.m_CurrentBuffer][i];
                          d = Droplet{};
                          d.x = x;
                          d.y = y;
                          d.vx = vx;
                          d.uIndex = static_cast<uint16_t>(i);
                          d.SetStuck(uStuck);
                      }
                  }),
                  water().GetDataSize());
    }
};

// ---- Updates ----------------------------------------------------------------------------------

TEST_F(DynamicWaterTest, AnUpdateStepsOnlyWhenTheTimeMovedOrTheWaterSettles)
{
    QelPtr<ActivityMan> activities = new ActivityMan();
    // 7 is a marker: with no droplets neither the preparation nor the step may write the motion,
    // so it must still read 7 afterwards.
    activities->SetMotion(ActivityMan::kMotion_Water, 7.0f);
    EXPECT_EQ(water().GetDataSize(), 1684041u);

    EXPECT_TRUE(water().PrepareStep(33));
    water().Step();
    EXPECT_EQ(activities->GetMotion(ActivityMan::kMotion_Water), 7.0f) << "no droplets: the motion is left alone";
    // The time is still 33 and nothing is settling, so the second call answers false. Below, the
    // same 33 is accepted twice, because the settle count is above 0 by then.
    EXPECT_FALSE(water().PrepareStep(33));

    // A fill area that lies in the ground makes nothing but starts the settling.
    water().QueueFillArea(30.0f, 2.0f, 40.0f, 8.0f, 0.0f, 0.0f);
    EXPECT_EQ(water().GetSettleCount(), 96);
    EXPECT_TRUE(water().PrepareStep(33));
    EXPECT_EQ(water().GetDropletCount(), 0u);
    EXPECT_EQ(water().GetSettleCount(), 95);
    water().QueueFillArea(30.0f, 2.0f, 40.0f, 8.0f, 0.0f, 0.0f);
    EXPECT_EQ(water().GetSettleCount(), 95) << "a settling count is not restarted";

    water().QueueAddWater(60.0f, 30.0f, 1, 0.0f, 0.0f, 0.5f, 0.0f);
    // The one droplet moves at 0.5, and 0.5 * 0.5 gives 0.25. The motion is written by the
    // preparation, since no Step follows.
    EXPECT_TRUE(water().PrepareStep(33));
    EXPECT_FLOAT_EQ(activities->GetMotion(ActivityMan::kMotion_Water), 0.25f) << "the fastest droplet's squared speed";
}

TEST_F(DynamicWaterTest, TheForceRampClimbsByTenthsAfterAResetThenHalvesItsDistance)
{
    // Nine steps add 0.1 each up to 0.9; from there a step halves what is left to 1: 0.9 + 0.05 =
    // 0.95, then 0.95 + 0.025 = 0.975. The second round shows that Reset takes the ramp back from
    // 0.975 to 0.
    const float want[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 0.95f, 0.975f};
    for (int nRound = 0; nRound < 2; ++nRound) {
        water().Reset();
        EXPECT_EQ(water().GetForceRamp(), 0.0f);
        for (float f : want) {
            water().Step();
            EXPECT_NEAR(water().GetForceRamp(), f, 1e-5f);
        }
    }
}

TEST_F(DynamicWaterTest, ACellKeepsTwentyFiveDropletsAndTheSortDropsTheRest)
{
    // With no spread all 26 droplets start at one point, hence in one cell. The first pass checks
    // just the upper bound; the second calls PrepareStep alone and finds exactly 25, one droplet
    // having been dropped.
    water().QueueAddWater(60.0f, 30.0f, 26, 0.0f, 0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(Update());
    EXPECT_LE(water().GetDropletCount(), 25u);
    water().Reset();
    water().QueueAddWater(60.0f, 30.0f, 26, 0.0f, 0.0f, 0.0f, 0.0f);
    water().PrepareStep(clock += 33);
    EXPECT_EQ(water().GetDropletCount(), 25u);
}

// A droplet whose cell is outside the grid (below y 0, or not a number) is dropped at the sort.
TEST_F(DynamicWaterTest, DropletsOutsideTheGridGoAtTheSort)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Positions like these are not refused by RestoreLiveData, so the droplets get in and the sort
    // has to catch them. 1e9 lies far above the grid, and NaN fails every ordered comparison, so a
    // range test has to be written in such a way that it rejects NaN too.
    for (float y : {-5.0f, nan, 1.0e9f}) {
        PlaceDroplets(3, 60.0f, y);
        water().PrepareStep(clock += 33);
        EXPECT_EQ(water().GetDropletCount(), 0u) << y;
    }
}

TEST_F(DynamicWaterTest, DropletsBelowTheWaterLevelDrainAndAreHeard)
{
    // The level of 40 is above the fill's top of 25, so every droplet lies under it. The count is
    // above 10 after the preparation and 0 after the step, so it is the step that drains.
    QelPtr<BaseTurnStats> turn = new BaseTurnStats();
    turn->SetWaterLevel(40.0f);
    water().QueueFillArea(30.0f, 20.0f, 40.0f, 25.0f, 0.0f, 0.0f);
    ASSERT_TRUE(water().PrepareStep(clock += 33));
    ASSERT_GT(water().GetDropletCount(), 10u);
    water().Step();
    EXPECT_EQ(water().GetDropletCount(), 0u);
    EXPECT_GT(water().GetSoundIntensity(), 0.0f);
    EXPECT_GT(water().GetSoundVolume(), 0.0f);
    // The fill runs from x 30 to 40, so its middle is 35 and a fifth of that is 7. The sound
    // position starts from 0 and approaches the droplets instead of jumping to them.
    EXPECT_NEAR(water().GetSoundPosition().x, 0.2f * 35.0f, 1.0f) << "a fifth of the way to the drained droplets";
}

TEST_F(DynamicWaterTest, PooledWaterStaysInTheBasinAndRestsOnItsFloor)
{
    water().QueueFillArea(30.0f, 16.0f, 90.0f, 24.0f, 0.0f, 0.0f);
    Run(200);
    const uint32_t n = water().GetDropletCount();
    ASSERT_GT(n, 150u);
    for (uint32_t i = 0; i < n; ++i) {
        const Droplet& d = water().GetDroplet(i);
        ASSERT_TRUE(d.x >= 19.0f && d.x <= 109.0f && d.y >= 13.0f && d.y <= 80.0f) << i << ": " << d.x << ", " << d.y;
    }
    EXPECT_LT(water().GetSurfaceInRect(40.0f, 0.0f, 80.0f, 60.0f).fTop, 45.0f);
}

// ---- Queries ----------------------------------------------------------------------------------

TEST_F(DynamicWaterTest, QueriesOverDryGroundAndFullyWetCells)
{
    const WaterSurface dry = water().GetSurfaceInRect(40.0f, 20.0f, 50.0f, 30.0f);
    EXPECT_EQ(dry.fTop, -1000.0f);
    EXPECT_EQ(dry.fRaises, 0.0f);
    EXPECT_EQ(water().GetCoverageInRect(40.0f, 20.0f, 50.0f, 30.0f), 0.0f);
    EXPECT_EQ(water().GetAverageVelocityInRect(40.0f, 20.0f, 50.0f, 30.0f).fCount, 0.0f);

    water().QueueFillArea(30.0f, 16.0f, 70.0f, 40.0f, 0.25f, 0.0f);
    water().PrepareStep(clock += 33);
    EXPECT_EQ(water().GetCoverageInRect(40.0f, 22.0f, 50.0f, 30.0f), 100.0f);
    const WaterVelocity flow = water().GetAverageVelocityInRect(40.0f, 22.0f, 50.0f, 30.0f);
    EXPECT_GT(flow.fCount, 10.0f);
    EXPECT_FLOAT_EQ(flow.vx, 0.5f) << "simulation units per sub-step, twice per update";
    const WaterSurface wet = water().GetSurfaceInRect(40.0f, 22.0f, 50.0f, 30.0f);
    EXPECT_GT(wet.fTop, 29.0f);
    EXPECT_GE(wet.fRaises, 1.0f);
    // The rectangle covers x 60 to 80 and y 30 to 50, while the fill ends at x 70 and y 40. About
    // a quarter is wet, so the coverage lies strictly between 0 and 100.
    EXPECT_GT(water().GetCoverageInRect(60.0f, 30.0f, 80.0f, 50.0f), 0.0f);
    EXPECT_LT(water().GetCoverageInRect(60.0f, 30.0f, 80.0f, 50.0f), 100.0f);
}

// A stuck droplet is stored with negative y: the velocity and surface queries above y 0 miss it;
// the drag finds it by its height and counts it above the box's middle.
TEST_F(DynamicWaterTest, AStuckDropletIsSeenOnlyByTheDrag)
{
    PlaceDroplets(1, 60.0f, 20.0f, 1, 0.5f);
    water().PrepareStep(clock += 33);
    ASSERT_LT(water().GetLiveData().m_Sorted[0].y, 0.0f);
    EXPECT_EQ(water().GetAverageVelocityInRect(55.0f, 15.0f, 65.0f, 25.0f).fCount, 0.0f);
    EXPECT_EQ(water().GetSurfaceInRect(55.0f, 15.0f, 65.0f, 25.0f).fTop, -1000.0f);

    // The box spans y 5 to 25, so its middle is 15 and the droplet at 20 counts. The last two
    // arguments are the body's speed, 0 here.
    const WaterDrag low = water().DragInRect(100.0f, 55.0f, 5.0f, 65.0f, 25.0f, 0.0f, 0.0f);
    EXPECT_EQ(low.fCount, 1.0f) << "20 lies above the middle, 15";
    EXPECT_FLOAT_EQ(low.vx, 1.0f);
    EXPECT_FLOAT_EQ(low.fTop, 20.0f + 1.5f * 0.5f * 2.8f);
    // The body rests and the droplet moves at 0.5, so the difference is -0.5 and half of it,
    // -0.25, is stored as the push.
    EXPECT_FLOAT_EQ(water().GetLiveData().m_Push[0].x, 0.5f * -0.5f) << "pulled halfway to the body's speed";
    EXPECT_FLOAT_EQ(water().GetLiveData().m_Push[0].y, 0.00001f);
    EXPECT_EQ(water().DragInRect(100.0f, 55.0f, 15.0f, 65.0f, 35.0f, 0.0f, 0.0f).fCount, 0.0f) << "below the middle";
}

TEST_F(DynamicWaterTest, AnInvertedRectangleIsReportedAndFindsNothing)
{
    water().QueueFillArea(30.0f, 16.0f, 70.0f, 40.0f, 0.0f, 0.0f);
    water().PrepareStep(clock += 33);
    // Capturing starts after the preparation, so the two counted reports come from the two
    // queries. The rectangle lies wholly inside the filled area, so the empty answers come from
    // the check and not from missing water.
    QelAssertCapture asserts;
    EXPECT_EQ(water().GetAverageVelocityInRect(50.0f, 30.0f, 40.0f, 20.0f).fCount, 0.0f);
    EXPECT_EQ(water().GetSurfaceInRect(50.0f, 30.0f, 40.0f, 20.0f).fTop, -1000.0f);
    EXPECT_EQ(asserts.Count(), 2u);
    EXPECT_TRUE(asserts.Saw("(vBL.x <= vTR.x) && (vBL.y <= vTR.y)"));
}

// ---- Requests ---------------------------------------------------------------------------------

TEST_F(DynamicWaterTest, FullQueuesAndSlotsDropRequestsWithTheirReports)
{
    QelAssertCapture asserts;
    // QueueAddWater and QueueFillArea answer 0 whether or not they took the request, so a full
    // queue shows only in the report and the unchanged count. The remove calls answer a slot
    // handle, 0 to 30, or -1 when none is free.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(water().QueueAddWater(60.0f, 30.0f, 1, 1.0f, 1.0f, 0.0f, 0.0f), 0);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(water().QueueFillArea(50.0f, 20.0f, 52.0f, 22.0f, 0.0f, 0.0f), 0);
    for (int i = 0; i < 31; ++i) EXPECT_EQ(water().QueueRemoveBox(1.0f, 1.0f, 0.0f, 100.0f, 100.0f), i);
    EXPECT_EQ(asserts.Count(), 0u);

    EXPECT_EQ(water().QueueAddWater(60.0f, 30.0f, 1, 1.0f, 1.0f, 0.0f, 0.0f), 0);
    EXPECT_TRUE(asserts.Saw("m_Wld.m_nNumAddWaterRequests < kMaxAddWater"));
    EXPECT_EQ(water().QueueFillArea(50.0f, 20.0f, 52.0f, 22.0f, 0.0f, 0.0f), 0);
    EXPECT_TRUE(asserts.Saw("m_Wld.m_nNumFillAreaRequests < kMaxFillAreaWater"));
    EXPECT_EQ(water().QueueRemoveCircle(4.0f, 60.0f, 30.0f, 10), -1);
    EXPECT_TRUE(asserts.Saw("!\"Failed to find an empty slot for the remove water request!\""));
    EXPECT_EQ(water().GetLiveData().m_nNumAddWaterRequests, 100);
    EXPECT_EQ(water().GetLiveData().m_nNumFillAreaRequests, 10);

    // A bad handle and a free slot answer 0; a taken result frees its slot.
    EXPECT_EQ(water().TakeRemoveResult(31), 0);
    EXPECT_TRUE(asserts.Saw("(uHandle != ~0) && (uHandle < kMaxRemoveWater)"));
    // No update ran, so request 4 has removed nothing and its result is 0. Taking it frees the
    // slot; the second call also answers 0 but reports that no request is active there.
    EXPECT_EQ(water().TakeRemoveResult(4), 0);
    EXPECT_EQ(water().TakeRemoveResult(4), 0);
    EXPECT_TRUE(asserts.Saw("rWaterFill.uMaxNumParticlesToRemove != 0 && \"Not an active request\""));
    EXPECT_EQ(water().QueueRemoveCircle(4.0f, 60.0f, 30.0f, 10), 4);
}

// Requests from weapons and level scripts carry floats: one that is not finite would index the
// grid out of bounds, so it is reported and dropped.
TEST_F(DynamicWaterTest, RequestsWithValuesThatAreNotFiniteAreDropped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    QelAssertCapture asserts;
    EXPECT_EQ(water().QueueAddWater(nan, 30.0f, 5, 1.0f, 1.0f, 0.0f, 0.0f), 0);
    EXPECT_EQ(water().QueueAddWater(60.0f, 30.0f, 5, inf, 1.0f, 0.0f, 0.0f), 0);
    EXPECT_EQ(water().QueueAddWater(60.0f, 30.0f, 5, 1.0f, 1.0f, 0.0f, -inf), 0);
    EXPECT_EQ(water().QueueFillArea(30.0f, 16.0f, inf, 40.0f, 0.0f, 0.0f), 0);
    EXPECT_EQ(water().QueueFillArea(30.0f, 16.0f, 40.0f, 40.0f, nan, 0.0f), 0);
    EXPECT_EQ(water().QueueRemoveBox(1.0f, nan, 0.0f, 60.0f, 30.0f), -1);
    EXPECT_EQ(water().QueueRemoveCircle(inf, 60.0f, 30.0f, 10), -1);
    water().FillRow(30.0f, inf, 30.0f);
    EXPECT_EQ(asserts.Count(), 8u);
    EXPECT_FALSE(water().HasPendingRequests());
    EXPECT_EQ(water().GetSettleCount(), 0);
    // A fill area far beyond the water's space would loop for ages: dropped at the preparation.
    water().QueueFillArea(-1.0e8f, 16.0f, 1.0e8f, 40.0f, 0.0f, 0.0f);
    water().PrepareStep(clock += 33);
    EXPECT_EQ(water().GetDropletCount(), 0u);
    EXPECT_EQ(asserts.Count(), 9u);
}

// The amount-0 request turns into a fill area; the last queued request takes its place, the
// handled ones go and the rest wait, in that order, for the next update.
TEST_F(DynamicWaterTest, AnAmountZeroRequestFillsAtOnceAndTheLaterOnesWait)
{
    water().QueueAddWater(40.0f, 30.0f, 3, 2.0f, 2.0f, 0.0f, 0.0f);
    water().QueueAddWater(80.0f, 24.0f, 0, 8.0f, 8.0f, 0.0f, 0.0f);
    water().QueueAddWater(60.0f, 40.0f, 2, 2.0f, 2.0f, 0.0f, 0.0f);
    water().QueueAddWater(60.0f, 40.0f, 4, 2.0f, 2.0f, 0.0f, 0.0f);
    water().QueueAddWater(60.0f, 40.0f, 5, 2.0f, 2.0f, 0.0f, 0.0f);
    // With the amounts 3, 0, 2, 4, 5 the 3 is handled, the 0 becomes a fill and the 5 moves into
    // its place: 3, 5, 2, 4. Taking the handled 3 off leaves 5, 2, 4. Code that relies on the
    // queue's order has to allow for this.
    water().PrepareStep(clock += 33);

    const DynamicWaterLive& w = water().GetLiveData();
    ASSERT_EQ(w.m_nNumAddWaterRequests, 3);
    EXPECT_EQ(w.m_AddWater[0].nAmount, 5);
    EXPECT_EQ(w.m_AddWater[1].nAmount, 2);
    EXPECT_EQ(w.m_AddWater[2].nAmount, 4);
    EXPECT_EQ(w.m_nNumFillAreaRequests, 0);
    uint32_t uFresh = 0;
    for (uint32_t i = 0; i < water().GetDropletCount(); ++i) uFresh += water().GetDroplet(i).uFreshness == 255;
    EXPECT_EQ(uFresh, 3u) << "the first request, once";
    EXPECT_GT(water().GetDropletCount(), 10u) << "the fill, in the same update";

    const uint32_t uBefore = water().GetDropletCount();
    water().PrepareStep(clock += 33);
    EXPECT_EQ(water().GetDropletCount(), uBefore + 11);
    EXPECT_FALSE(water().HasPendingRequests());
}

TEST_F(DynamicWaterTest, ARequestBeyondTheCapacityIsCutAndAFullWaterEmptiesTheQueue)
{
    // 3995 leaves 5 places to the capacity of 4000. The droplets stand on one point, where the
    // sort would keep 25 at most, so the requests must be handled before the sort for the water to
    // count as full.
    PlaceDroplets(3995, 60.0f, 200.0f);
    water().QueueAddWater(60.0f, 30.0f, 10, 20.0f, 10.0f, 0.0f, 0.0f);
    water().QueueAddWater(60.0f, 30.0f, 10, 20.0f, 10.0f, 0.0f, 0.0f);
    water().QueueAddWater(60.0f, 30.0f, 10, 20.0f, 10.0f, 0.0f, 0.0f);
    water().PrepareStep(clock += 33);
    EXPECT_EQ(water().GetLiveData().m_nNumAddWaterRequests, 0);
    // The first request is cut to the 5 places left (tried, whether or not in land); the full
    // water then empties the queue.
    EXPECT_EQ(water().GetLiveData().m_CreatedDroplets, 5);
    EXPECT_LE(water().GetDropletCount(), 4000u);
}

TEST_F(DynamicWaterTest, AnEditorRowIsAddedWholeOnlyWhileTheCountStaysAtThirtyFiveHundred)
{
    // 20 lattice points from x 30, 1.904 apart, all in the open basin.
    const float x1 = 30.0f + 19.5f * water().GetConstants().fFillSpacingX;
    // A row has 20 droplets: 3490 + 20 = 3510 and 3481 + 20 = 3501 go beyond 3500 and add nothing,
    // 3480 + 20 fits exactly. The empty case stands last so that the removal below finds the row's
    // 20 droplets and nothing else.
    struct Case
    {
        uint32_t uBefore, uAfter;
    } const cases[] = {{3490, 3490}, {3481, 3481}, {3480, 3500}, {0, 20}};
    for (const Case& c : cases) {
        PlaceDroplets(c.uBefore, 60.0f, 200.0f);
        // x1 lies half a spacing past the twentieth point, so rounding can neither lose that point
        // nor add another. The row is there at once, without a preparation.
        water().FillRow(30.0f, x1, 30.0f);
        EXPECT_EQ(water().GetDropletCount(), c.uAfter) << c.uBefore;
    }
    // Removing the row takes exactly its droplets.
    water().RemoveInBox(30.0f, x1, 30.0f);
    EXPECT_EQ(water().GetDropletCount(), 0u);
}

TEST_F(DynamicWaterTest, RemoveRequestsTakeTheirMaximumPerUpdateUntilTheResultIsTaken)
{
    water().QueueFillArea(30.0f, 16.0f, 70.0f, 40.0f, 0.0f, 0.0f);
    water().PrepareStep(clock += 33);
    const uint32_t uFull = water().GetDropletCount();
    // The fill's farthest corner is about 24.4 from the centre (20 across, 14 down), inside the
    // radius of 36, so the maximum of 10 is what limits each update.
    const int32_t nCircle = water().QueueRemoveCircle(36.0f, 50.0f, 30.0f, 10);
    EXPECT_EQ(nCircle, 0);
    water().PrepareStep(clock += 33);
    EXPECT_EQ(water().GetDropletCount(), uFull - 10);
    water().PrepareStep(clock += 33);
    EXPECT_EQ(water().GetDropletCount(), uFull - 20);
    EXPECT_EQ(water().TakeRemoveResult(nCircle), 20);
    water().PrepareStep(clock += 33);
    EXPECT_EQ(water().GetDropletCount(), uFull - 20) << "a taken slot is free";

    // A box turned a quarter turn: 2 wide and 100 high becomes the strip y 29 .. 31.
    const auto inStrip = [this] {
        uint32_t n = 0;
        for (uint32_t i = 0; i < water().GetDropletCount(); ++i) n += std::fabs(water().GetDroplet(i).y - 30.0f) <= 1.0f;
        return n;
    };
    const uint32_t uStrip = inStrip();
    ASSERT_TRUE(uStrip > 0 && uStrip < 50) << uStrip;
    // A quarter turn swaps the sides, so the box reaches over x 0 to 100, the full width of the
    // fill. No maximum is passed, and one update removes the whole strip.
    const int32_t nBox = water().QueueRemoveBox(2.0f, 100.0f, 1.5707964f, 50.0f, 30.0f);
    water().PrepareStep(clock += 33);
    EXPECT_EQ(water().TakeRemoveResult(nBox), static_cast<int32_t>(uStrip));
    EXPECT_EQ(inStrip(), 0u);
}

// ---- The saved block --------------------------------------------------------------------------

TEST_F(DynamicWaterTest, ARestoredBlockContinuesExactlyAsTheRunItWasSavedFrom)
{
    water().QueueFillArea(30.0f, 16.0f, 70.0f, 30.0f, 0.0f, 0.0f);
    water().QueueAddWater(80.0f, 40.0f, 40, 6.0f, 6.0f, 0.0f, -0.2f);
    Run(3);  // inside the force ramp's first steps
    // Three steps in, the ramp stands near 0.3, so a block that left it out would make the second
    // run drift from the first.
    const auto middle = WaterTest::SaveWater(water());
    Run(20);
    const auto end = WaterTest::SaveWater(water());

    ASSERT_EQ(water().RestoreLiveData(middle.data()), middle.size());
    EXPECT_EQ(WaterTest::SaveWater(water()), middle);
    // Times are absolute, so the clock goes back by 20 * 33 = 660 and the second run hands over
    // the same times as the first.
    clock -= 20 * 33;
    Run(20);
    EXPECT_TRUE(WaterTest::SaveWater(water()) == end);
}

// Blocks come from replays and peers: one whose counts or indices reach outside the arrays is
// refused with a report and the water keeps its state.
TEST_F(DynamicWaterTest, AHostileBlockIsRefusedAndTheWaterKept)
{
    water().QueueFillArea(30.0f, 16.0f, 70.0f, 30.0f, 0.0f, 0.0f);
    water().PrepareStep(clock += 33);
    const auto before = WaterTest::SaveWater(water());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Most values lie one past a limit: 4000 droplets, 100 add and 10 fill requests, buffers 0 and
    // 1, a settle count of 96. The cell case is legal in each field alone, but 3990 + 11 = 4001
    // runs past the droplets. Each change starts from a fresh copy of the kept state, so one case
    // does not touch the next.
    const std::function<void(DynamicWaterLive&)> hostile[] = {
        [](DynamicWaterLive& w) { w.m_nDroplets = 4001; },
        [](DynamicWaterLive& w) { w.m_nDroplets = -1; },
        [](DynamicWaterLive& w) { w.m_nOccupiedCells = 4001; },
        [](DynamicWaterLive& w) { w.m_nNumAddWaterRequests = 101; },
        [](DynamicWaterLive& w) { w.m_nNumFillAreaRequests = 11; },
        [](DynamicWaterLive& w) { w.m_CurrentBuffer = 2; },
        [](DynamicWaterLive& w) { w.m_StepCounter = 4; },
        // Counted down each preparation: below 0 it would never reach 0 and overflow on the way.
        [](DynamicWaterLive& w) { w.m_SettleCount = std::numeric_limits<int32_t>::min(); },
        [](DynamicWaterLive& w) { w.m_SettleCount = -1; },
        [](DynamicWaterLive& w) { w.m_SettleCount = 97; },
        [](DynamicWaterLive& w) { w.m_StartB[1000] = 3990, w.m_CountB[1000] = 11; },
        [](DynamicWaterLive& w) { w.m_Droplets[w.m_CurrentBuffer][0].uIndex = 4000; },
        [nan](DynamicWaterLive& w) {
            // A block does not pass through QueueAddWater and its check, so the restore has to
            // look at the floats of waiting requests itself.
            w.m_nNumAddWaterRequests = 1;
            w.m_AddWater[0] = {60.0f, 30.0f, 5, nan, 1.0f, 0.0f, 0.0f};
        },
    };
    int nCase = 0;
    for (const auto& change : hostile) {
        QelAssertCapture asserts;
        EXPECT_EQ(RestoreChanged(change), 0u) << nCase;
        EXPECT_EQ(asserts.Count(), 1u) << nCase;
        EXPECT_TRUE(WaterTest::SaveWater(water()) == before) << nCase;
        ++nCase;
    }
}

// ---- Script hooks -----------------------------------------------------------------------------

class WaterHookTest : public DynamicWaterTest
{
protected:
    void SetUp() override
    {
        DynamicWaterTest::SetUp();
        QelScript::ClearFailures();
    }
    HRESULT Call(QelScript::NativeThunk pfnThunk, std::initializer_list<QelScript::Value> arguments)
    {
        // The arguments are pushed first and BeginCall is told how many there are; EndCall closes
        // the call whatever the thunk returned. The thunk finds its manager by itself, as none is
        // passed.
        QelScript::Stack stack;
        for (const QelScript::Value& value : arguments) stack.Push(value);
        stack.BeginCall(static_cast<uint32_t>(arguments.size()));
        const HRESULT hr = pfnThunk(stack);
        stack.EndCall();
        return hr;
    }
    static std::vector<std::string> Failures()
    {
        std::vector<std::string> texts;
        for (uint32_t i = 0; i < QelScript::GetFailureCount(); ++i) texts.push_back(QelScript::GetFailure(i).CStr());
        QelScript::ClearFailures();
        return texts;
    }
};

TEST_F(WaterHookTest, AddWaterReadsItsArgumentsInOrderAndStopsAtTheFirstBadOne)
{
    using QelScript::Value;
    // The text stands for both the amount and the last argument. One recorded failure therefore
    // means that the fifth argument was not read after the third had failed.
    const Value bad = Value::FromText("lots");
    const HRESULT hrBad = Call(&DynamicWaterMan::ScriptSpawnWaterHookThunk,
                               {Value::FromFloat(60.0f), Value::FromFloat(30.0f), bad, Value::FromFloat(4.0f), bad});
    EXPECT_TRUE(XFAILED(hrBad));
    const std::vector<std::string> failures = Failures();
    EXPECT_EQ(failures.size(), 1u) << "the reading stopped at \"amount\"";
    EXPECT_FALSE(water().HasPendingRequests());

    EXPECT_EQ(Call(&DynamicWaterMan::ScriptSpawnWaterHookThunk, {Value::FromFloat(60.0f), Value::FromFloat(30.0f),
                                                                 Value::FromSint(12), Value::FromFloat(4.0f),
                                                                 Value::FromFloat(2.0f)}),
              S_OK);
    const AddWaterRequest& request = water().GetLiveData().m_AddWater[0];
    EXPECT_EQ(water().GetLiveData().m_nNumAddWaterRequests, 1);
    EXPECT_EQ(request.x, 60.0f);
    EXPECT_EQ(request.y, 30.0f);
    EXPECT_EQ(request.nAmount, 12);
    EXPECT_EQ(request.fSpreadX, 4.0f);
    EXPECT_EQ(request.fSpreadY, 2.0f);
    EXPECT_EQ(request.vx, 0.0f);

    // The volume is in landscape pixels: half a unit each here.
    EXPECT_EQ(Call(&DynamicWaterMan::ScriptSpawnWaterVolumeHookThunk, {Value::FromFloat(60.0f), Value::FromFloat(40.0f),
                                                                       Value::FromFloat(100.0f), Value::FromFloat(60.0f)}),
              S_OK);
    const FillAreaRequest& fill = water().GetLiveData().m_FillArea[0];
    EXPECT_EQ(fill.fLeft, 30.0f);
    EXPECT_EQ(fill.fBottom, 20.0f);
    EXPECT_EQ(fill.fRight, 50.0f);
    EXPECT_EQ(fill.fTop, 30.0f);
}

TEST_F(WaterHookTest, WithoutAManagerTheThunksReportIt)
{
    using QelScript::Value;
    // Dropping the reference ends the manager. One argument is too few for either hook, but no
    // failure about arguments is recorded, so the manager is looked for first.
    scope.water = nullptr;
    EXPECT_EQ(Call(&DynamicWaterMan::ScriptSpawnWaterHookThunk, {Value::FromFloat(1.0f)}), E_FAIL);
    EXPECT_EQ(Call(&DynamicWaterMan::ScriptSpawnWaterVolumeHookThunk, {Value::FromFloat(1.0f)}), E_FAIL);
    const std::vector<std::string> want = {
        "ScriptSpawnWaterHookThunk : *** FAILURE ***\n...there is no DynamicWaterMan instance\n",
        "ScriptSpawnWaterVolumeHookThunk : *** FAILURE ***\n...there is no DynamicWaterMan instance\n"};
    EXPECT_EQ(Failures(), want);
}

}  // namespace
