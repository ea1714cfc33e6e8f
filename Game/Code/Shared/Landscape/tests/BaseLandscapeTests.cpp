/*
 * Checks a landscape held as vertical runs of land per pixel column, through world coordinates
 * with y up and rows counted down from the top. Most tests build their land with Make from a
 * predicate over column and row, act through the world-unit methods, then compare spans, answers
 * and the calls a fake renderer logged. The renderer is reached through the global g_pLodLand and
 * is replaced whenever a landscape is created, so a reference to it must be fetched again
 * afterwards. Refused input is tested for leaving earlier state alone as much as for the failed
 * return.
 */
#include "Landscape/BaseLandscape.h"
#include "LandscapeTestSupport.h"
#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace LandscapeTest;

// Stands in for a coordinate that no pixel can answer for.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// 64 x 32 pixels at 0.5 world units per pixel: 32 x 16 world units. Ground fills rows 16 and
// below (world y below 8).
bool Ground(int, int y)
{
    return y >= 16;
}

class BaseLandscapeTest : public LandscapeFixture
{
};

TEST_F(BaseLandscapeTest, HeightsWhoseRowsLeaveThirtyTwoBitsHaveNoRow)
{
    // 256 rows: 2^31 - 128 pixels below the bottom is a row beyond 32 bits, 2^31 - 512 is not.
    Make(8, 256, Ground);
    // Floats just under 2^31 lie 128 apart, so both pixel counts below are exact. With 256 rows
    // the first would be row 255 + 2147483520 = 2147483775, above the 32-bit maximum of
    // 2147483647, while the second gives 2147483391 and fits.
    const float fUnits = landscape->GetUnitsPerPixelY();
    EXPECT_EQ(landscape->WorldToPixelY(-2147483520.0f * fUnits), INT32_MIN);
    EXPECT_EQ(landscape->WorldToPixelY(-2147483136.0f * fUnits), 255 + 2147483136);
}

TEST_F(BaseLandscapeTest, WorldPointsBecomePixelsBitExactly)
{
    // A column is the world x times 2, rounded to the nearest with halves going up: 5.2 gives 10.4
    // and column 10, 5.25 gives 10.5 and column 11. Rounding works by floor, so -0.3 gives -0.6
    // and column -1, where truncation would wrongly land inside at 0. Rows are mirrored: y 0.25
    // rounds to 1 pixel up, which is row 31 - 1 = 30.
    Make(64, 32, Ground);
    EXPECT_EQ(landscape->GetWorldWidth(), 32.0f);
    EXPECT_EQ(landscape->GetWorldHeight(), 16.0f);
    EXPECT_EQ(landscape->GetPixelsPerUnitX(), 2.0f);
    EXPECT_EQ(landscape->GetUnitsPerPixelY(), 0.5f);
    EXPECT_EQ(landscape->WorldToPixelX(5.2f), 10);
    EXPECT_EQ(landscape->WorldToPixelY(0.0f), 31);
    EXPECT_EQ(landscape->WorldToPixelX(5.25f), 11);
    EXPECT_EQ(landscape->WorldToPixelY(0.25f), 30);
    EXPECT_EQ(landscape->WorldToPixelX(-0.3f), -1);
    EXPECT_EQ(landscape->PixelToWorldX(11), 5.5f);
    EXPECT_EQ(landscape->PixelToWorldY(30), 0.5f);
    // Converting such floats straight to an integer is undefined in C++, so INT32_MIN is the
    // agreed answer for no pixel, and a point with either coordinate like this counts as outside
    // the landscape.
    for (float far : {kNaN, 1e20f, -1e20f, std::numeric_limits<float>::infinity()}) {
        EXPECT_EQ(landscape->WorldToPixelX(far), INT32_MIN) << far;
        EXPECT_EQ(landscape->WorldToPixelY(far), INT32_MIN) << far;
        EXPECT_EQ(landscape->IsPointInLand(far, 1.0f), 0) << far;
        EXPECT_EQ(landscape->IsPointInLand(1.0f, far), 0) << far;
    }
    // Bands group 32 columns or 16 rows. World x 20 is column 40, in band 1, whose centre is
    // column 48 or x 24. World y 0 is row 31, also in band 1, whose centre is row 24 or y 3.5.
    EXPECT_EQ(landscape->WorldToColumnBand(20.0f), 1u);
    EXPECT_EQ(landscape->WorldToRowBand(0.0f), 1);
    EXPECT_EQ(landscape->RowBandCentreY(1), (31 - 16 - 8) * 0.5f);
    EXPECT_EQ(landscape->ColumnBandCentreX(1), 24.0f);
}

TEST_F(BaseLandscapeTest, CreatingALandscapeReplacesTheRenderer)
{
    // Set beforehand so that the check below proves creation clears the flags instead of finding
    // them clear already.
    landscape->SetOutsideSolid(true);
    landscape->CreateLandscape(1, 2048, 1024, true, true, false);
    EXPECT_TRUE(landscape->m_bExists);
    EXPECT_TRUE(g_bLandscapeChanged) << "the normal table was built";
    EXPECT_FALSE(landscape->IsOutsideSolid()) << "flags cleared";
    FakeLandscape3D* pFirst = FakeLandscape3D::Last();
    ASSERT_EQ(g_pLodLand, pFirst);
    ASSERT_EQ(pFirst->calls.size(), 2u);
    EXPECT_EQ(pFirst->calls[0].name, "SetCraterScale");
    EXPECT_EQ(pFirst->calls[0].args, (std::vector<double>{0.5}));
    // The sizes reach the renderer in world units: 2048 x 1024 pixels at 0.5 are 1024 x 512.
    EXPECT_EQ(pFirst->calls[1].args, (std::vector<double>{1024, 512, 150, 1024, 512, 1, 1, 1, 0}));
    EXPECT_EQ(landscape->GetWorldWidth(), 1024.0f);
    EXPECT_EQ(landscape->GetWorldHeight(), 512.0f);

    // The outside rule is passed on to the live renderer as well as kept by the landscape.
    landscape->SetOutsideSolid(true);
    EXPECT_EQ(pFirst->isCavern, 1.0f);
    landscape->CreateLandscape(0, 1536, 768, false, false, false);
    EXPECT_EQ(FakeLandscape3D::LiveCount(), 1) << "the old renderer was destroyed";
    EXPECT_EQ(g_pLodLand, FakeLandscape3D::Last());

    // Creation must also drop the renderer it had when no factory can supply another, or the
    // global pointer would outlive its landscape.
    SetLandscape3DFactory(nullptr);
    landscape->CreateLandscape(0, 64, 32, false, false, false);
    EXPECT_EQ(g_pLodLand, nullptr) << "without a factory there is no renderer";
    EXPECT_EQ(landscape->GetWidth(), 64);
}

// What a reader kept of the spans, found through world points, holds while their revision does:
// the pixels resized in the world give the spans, as they are, a new one.
TEST_F(BaseLandscapeTest, ResizingThePixelsGivesTheSpansANewRevision)
{
    Make(64, 32, Ground);
    const uint64_t revision = landscape->GetSpanArray().GetRevision();
    // Only the pixel dimensions change here, not a single span. Anyone caching by revision would
    // still hold results found at old world positions, so the number has to rise.
    ASSERT_TRUE(landscape->SetSize(128, 64));
    EXPECT_GT(landscape->GetSpanArray().GetRevision(), revision);
}

TEST_F(BaseLandscapeTest, AnOversizedOrEmptySizeGivesAnEmptyLandscapeAnsweringByTheOutsideRule)
{
    struct Case
    {
        uint32_t width, height;
        const char* report;
    } cases[] = {{2049, 1024, "Width <= XLandscapeDefs::kMaxLandscapeWidth"},
                 {2048, 1025, "Height <= XLandscapeDefs::kMaxLandscapeHeight"},
                 {0xFFFFFFFFu, 8, "Width <= XLandscapeDefs::kMaxLandscapeWidth"},
                 {0, 1024, nullptr},
                 {0, 0, nullptr}};
    for (const Case& c : cases) {
        // Each case starts from a landscape with land in it, so leftover spans or sizes would show
        // up in the answers.
        Make(64, 32, Ground);
        // The capture has to be in place before the create call, which is where an oversized
        // dimension is reported. A zero dimension gives the same empty landscape, but no report is
        // expected for it.
        QelAssertCapture capture;
        landscape->CreateLandscape(0, c.width, c.height, false, false, false);
        if (c.report) {
            EXPECT_TRUE(capture.Saw(c.report)) << c.width << " x " << c.height;
        }
        EXPECT_EQ(landscape->GetWidth(), 0);
        EXPECT_EQ(landscape->GetHeight(), 0);
        EXPECT_EQ(g_pLodLand, nullptr);
        // With no pixels, the point, rectangle and box tests fall back on the outside rule alone.
        // The downward search and the circle test do not: they answer -1 and clear under either
        // setting.
        for (bool outside : {false, true}) {
            landscape->SetOutsideSolid(outside);
            EXPECT_EQ(landscape->IsPointInLand(1.0f, 1.0f), outside ? 1 : 0);
            EXPECT_EQ(landscape->IsRectClear(1.0f, 1.0f, 1.0f, 1.0f), !outside);
            EXPECT_EQ(landscape->IsBoxSolid(1.0f, 1.0f, 1.0f, 1.0f), outside);
            EXPECT_EQ(landscape->FindLandBelow(1.0f, 20.0f, 50.0f), -1.0f);
            EXPECT_TRUE(landscape->IsCircleClear(1.0f, 1.0f, 5.0f));
        }
    }
}

TEST_F(BaseLandscapeTest, PointBoxAndCircleTests)
{
    // The extra column 40 stands from row 6 down, at world x 20, well away from the points tested
    // near x 5.
    Make(64, 32, [](int x, int y) { return y >= 16 || (x == 40 && y >= 6); });
    EXPECT_EQ(landscape->IsPointInLand(-1.0f, 2.0f), 0) << "left of the landscape";
    EXPECT_EQ(landscape->IsPointInLand(5.0f, 2.0f), 1);
    EXPECT_EQ(landscape->IsPointInLand(5.0f, 10.0f), 0);
    landscape->SetOutsideSolid(true);
    EXPECT_EQ(landscape->IsPointInLand(-1.0f, 2.0f), 1);
    EXPECT_TRUE(landscape->IsPixelIndestructible(-1, 5));
    landscape->SetOutsideSolid(false);

    // World y 13 is row 5 and radius 2 is 4 pixels, so the circle reaches row 9 and stays clear of
    // row 16. At y 8.5 the centre is row 14 and the reach is row 18, inside the ground.
    EXPECT_TRUE(landscape->IsCircleClear(5.0f, 13.0f, 2.0f)) << "open sky";
    EXPECT_FALSE(landscape->IsCircleClear(5.0f, 8.5f, 2.0f)) << "touching the ground";
    EXPECT_TRUE(landscape->IsRectClear(5.0f, 12.0f, 2.0f, 2.0f));
    EXPECT_FALSE(landscape->IsRectClear(5.0f, 8.0f, 2.0f, 2.0f));
    EXPECT_FALSE(landscape->IsRectClear(0.5f, 8.0f, 2.0f, 2.0f)) << "a box over the left edge tests what is inside";
    EXPECT_TRUE(landscape->IsBoxSolid(5.0f, 4.0f, 2.0f, 2.0f));
    EXPECT_FALSE(landscape->IsBoxSolid(5.0f, 8.0f, 2.0f, 2.0f));

    // Uniform means the column does not mix land and air. Column 6, at x 3, has air above row 16
    // and land below, so it fails.
    EXPECT_TRUE(landscape->IsColumnUniform(500.0f)) << "a column beyond the landscape has no spans";
    EXPECT_FALSE(landscape->IsColumnUniform(3.0f));
}

TEST_F(BaseLandscapeTest, VerticalSearchesAnswerInWorldUnits)
{
    // An overhang on rows 4..7 over the ground from row 16 down.
    Make(64, 32, [](int, int y) { return y >= 16 || (y >= 4 && y <= 7); });
    // In world units the ground's top row 16 is at y 7.5, the overhang's lowest row 7 at 12.0 and
    // its top row 4 at 13.5. A search that finds nothing returns -1, which is why the expected
    // heights are all positive.
    const float ground = landscape->PixelToWorldY(16);
    const float underside = landscape->PixelToWorldY(7);
    EXPECT_EQ(landscape->FindLandBelow(5.0f, 10.0f, 10.0f), ground);
    // From y 10, row 11, a reach of 1 unit is 2 rows and ends at row 13, short of the ground at
    // 16.
    EXPECT_EQ(landscape->FindLandBelow(5.0f, 10.0f, 1.0f), -1.0f) << "too short";
    // A start above the landscape uses up reach before row 0. From y 30, row -29, 20 units are 40
    // rows and get to row 11, past the overhang's top; 5 units are 10 rows and stop at row -19.
    EXPECT_EQ(landscape->FindLandBelow(5.0f, 30.0f, 20.0f), landscape->PixelToWorldY(4)) << "from above the top";
    EXPECT_EQ(landscape->FindLandBelow(5.0f, 30.0f, 5.0f), -1.0f) << "nothing left inside";
    EXPECT_EQ(landscape->FindLandBelow(-3.0f, 10.0f, 10.0f), -1.0f);
    landscape->SetOutsideSolid(true);
    // With a solid outside, the same search meets land on entering, so it answers with row 0 and
    // not with the overhang.
    EXPECT_EQ(landscape->FindLandBelow(5.0f, 30.0f, 20.0f), landscape->PixelToWorldY(0));
    landscape->SetOutsideSolid(false);

    // The two searches for free space report different sides of the edge. Going up from row 21 the
    // answer is row 15, the first free one; going down from row 5 it is row 7, the last row still
    // solid.
    EXPECT_EQ(landscape->FindFreeAbove(5.0f, 5.0f, 10.0f), landscape->PixelToWorldY(15));
    EXPECT_EQ(landscape->FindLandAbove(5.0f, 5.0f, 10.0f), landscape->PixelToWorldY(21)) << "from inside land";
    EXPECT_EQ(landscape->FindLandAbove(5.0f, 10.0f, 10.0f), underside);
    EXPECT_EQ(landscape->FindFreeBelow(5.0f, 13.0f, 5.0f), landscape->PixelToWorldY(7));
    EXPECT_EQ(landscape->ClearanceAt(5.0f, 10.0f, 20.0f), underside - ground) << "ground to the overhang's underside";
    // From y 15 to y 6 is rows 1 to 19, which hold land on rows 4..7 and 16..19. Each run counts
    // as its last row less its first, 3, so the sum is 6 pixels or 3.0 units.
    EXPECT_EQ(landscape->SolidDepthAbove(5.0f, 15.0f, 6.0f), (3 + 3) * 0.5f);
    EXPECT_EQ(landscape->SolidDepthAbove(5.0f, -1.0f, 6.0f), -1.0f);
}

TEST_F(BaseLandscapeTest, CastLineStopsOneStepBeforeLand)
{
    Make(64, 32, [](int x, int y) { return y >= 16 + (x < 30 ? 0 : (30 - x) / 2); });  // a hill on the right
    XVector3f to = {20.0f, 0.0f, 7.0f};
    // The line runs from column 10, row 3 towards column 40, row 31, falling 28/30 of a row per
    // column. At column 23 it is on row 15 and at column 24 on row 16, which is land, so the end
    // point is moved back to column 23. Callers get this point in the argument they passed as the
    // target, with its z untouched.
    ASSERT_TRUE(landscape->CastLine({5.0f, 14.0f, 0.0f}, to));
    const int column = landscape->WorldToPixelX(to.x);
    const int row = landscape->WorldToPixelY(to.y);
    EXPECT_EQ(landscape->IsPointInLand(to.x, to.y), 0);
    EXPECT_EQ(to.z, 7.0f);
    // The next pixel along the line is land.
    const float stepY = (landscape->WorldToPixelY(0.0f) - landscape->WorldToPixelY(14.0f)) / 30.0f;
    EXPECT_TRUE(landscape->GetSpanArray().IsPixelSolid(column + 1, static_cast<uint32_t>(std::floor(row + stepY + 0.5f))));

    XVector3f sky = {14.0f, 14.0f, 0.0f};
    // Without a hit the target must come back exactly as given, since it is not overwritten with a
    // rounded pixel position.
    EXPECT_FALSE(landscape->CastLine({2.0f, 14.0f, 0.0f}, sky));
    EXPECT_EQ(sky.x, 14.0f);
    EXPECT_EQ(sky.y, 14.0f);

    XVector3f inside = {10.0f, 10.0f, 0.0f};
    EXPECT_TRUE(landscape->CastLine({4.0f, 2.0f, 0.0f}, inside));
    EXPECT_EQ(inside.x, 4.0f) << "a line starting in land stops at its start";
    EXPECT_EQ(inside.y, 2.0f);

    // Coordinates that have no pixel may appear at either end of the line; the cast must still
    // finish at once and report no hit.
    XVector3f far = {kNaN, 1e30f, 0.0f};
    EXPECT_FALSE(landscape->CastLine({2.0f, 14.0f, 0.0f}, far)) << "ends at once without land on the way out";
    XVector3f back = {2.0f, 14.0f, 0.0f};
    EXPECT_FALSE(landscape->CastLine({-1e30f, kNaN, 0.0f}, back));
}

TEST_F(BaseLandscapeTest, NormalsPointOutOfTheLand)
{
    Make(64, 32, Ground);
    XVector3f normal;
    // Starts out true so that the first check proves the call wrote the flag.
    bool degenerate = true;
    landscape->GetNormal(normal, 10.0f, landscape->PixelToWorldY(16), 1.0f, 0.0f, &degenerate);
    EXPECT_FALSE(degenerate);
    EXPECT_EQ(normal.x, 0.0f);
    EXPECT_FLOAT_EQ(normal.y, 1.0f);

    // Deep in land no side is open, so the normal is the given direction reversed and scaled to
    // length 1: (3, 4) has length 5 and gives (-0.6, -0.8). With a zero direction there is nothing
    // to reverse, and straight down is the answer.
    landscape->GetNormal(normal, 10.0f, 2.0f, 3.0f, 4.0f, &degenerate);
    EXPECT_TRUE(degenerate) << "land on every side";
    EXPECT_FLOAT_EQ(normal.x, -0.6f);
    EXPECT_FLOAT_EQ(normal.y, -0.8f);
    landscape->GetNormal(normal, 10.0f, 2.0f, 0.0f, 0.0f, &degenerate);
    EXPECT_EQ(normal.y, -1.0f);

    // With no land nearby the direction passed in is ignored and the normal points up; this does
    // not count as degenerate.
    landscape->GetNormal(normal, 10.0f, 14.0f, 1.0f, 0.0f, &degenerate);
    EXPECT_FALSE(degenerate) << "no land in the window";
    EXPECT_EQ(normal.y, 1.0f);
    // The flag pointer is optional. At x 0 the missing columns on the left act as air, which tilts
    // the normal to the left even though the ground is flat.
    landscape->GetNormal(normal, 0.0f, landscape->PixelToWorldY(16), 1.0f, 0.0f, nullptr);
    EXPECT_LT(normal.x, 0.0f) << "columns left of the landscape count as empty";
    EXPECT_GT(normal.y, 0.0f);
}

TEST_F(BaseLandscapeTest, AGougeCutsCommitsTellsTheRendererAndCounts)
{
    Make(64, 32, [](int x, int y) { return y >= 16 || (x >= 30 && x <= 34 && y >= 12); });
    landscape->SetKindInColumn(32, 12, 20, true);  // a kind-2 post in the crater
    landscape->GetSpanArray().EraseSpan(60, 0, 31, false);  // pending until something commits
    Renderer().calls.clear();

    // 0.4 units are 0.8 pixels, cut down to 0. Such a crater removes nothing at row 16, yet it
    // commits the pending erase in column 60, tells the renderer and counts as a gouge.
    landscape->Gouge(5.0f, 8.0f, 0.4f);  // radius 0 pixels
    EXPECT_EQ(landscape->GetSpanArray().IsPixelSolid(60, 20), nullptr) << "still commits";
    EXPECT_EQ(landscape->IsPointInLand(5.0f, 7.5f), 1);
    ASSERT_EQ(Renderer().Names(), (std::vector<std::string>{"AddCrater"}));
    // The crater's centre is column 10, row 15. The renderer takes the height counted from the
    // bottom, 32 - 15 = 17, and the radius still in world units.
    EXPECT_EQ(Renderer().calls[0].args, (std::vector<double>{10, 32 - 15, 0.4f}));
    EXPECT_EQ(Renderer().calls[0].pSpans, &landscape->GetSpanArray());
    EXPECT_TRUE(g_bLandscapeChanged);
    EXPECT_EQ(landscape->m_GougeCount, 1u);
    EXPECT_TRUE(landscape->m_bRedraw);

    // The centre is column 32, row 15 with a radius of 6 pixels. Ordinary land at column 30, row
    // 17 goes, while the kind-2 pixel three rows below the centre survives until the forced gouge.
    landscape->Gouge(16.0f, 8.0f, 3.0f);
    EXPECT_EQ(landscape->IsPointInLand(15.0f, 7.0f), 0);
    EXPECT_EQ(landscape->IsPixelIndestructible(32, 18), true) << "kind 2 stays";
    landscape->ForceGouge(16.0f, 8.0f, 3.0f);
    EXPECT_FALSE(landscape->GetSpanArray().IsPixelSolid(32, 18));
    EXPECT_EQ(Renderer().calls.back().name, "AddDent");
    EXPECT_EQ(landscape->m_GougeCount, 3u);

    // This flag covers the whole landscape, unlike the kind-2 spans, and ForceGouge overrides it
    // too.
    landscape->SetIndestructible(true);
    landscape->Gouge(5.0f, 5.0f, 3.0f);
    EXPECT_EQ(landscape->IsPointInLand(5.0f, 5.0f), 1);
    EXPECT_EQ(landscape->m_GougeCount, 3u) << "a gouge the flag stops does not count";
    landscape->ForceGouge(5.0f, 5.0f, 3.0f);
    EXPECT_EQ(landscape->IsPointInLand(5.0f, 5.0f), 0);
}

TEST_F(BaseLandscapeTest, ANearlyFullNodeBufferTakesNoCraters)
{
    SetLandscape3DFactory(nullptr);
    // The land rows are 0, 3, 6 up to 90, so 31 spans in each of 2048 columns make 63488 nodes,
    // over the limit that edits respect.
    Make(2048, 1024, [](int, int y) { return y < 93 && y % 3 == 0; });  // 31 spans a column
    SpanArray& spans = landscape->GetSpanArray();
    ASSERT_GT(spans.GetNumNodes(), SpanArray::kEditNodeLimit);
    spans.EraseSpan(3, 0, 10, false);  // a pending edit the refusal drops
    // A commit moves to another buffer, so an unchanged number shows that none took place.
    const uint32_t buffer = spans.GetCurrentBuffer();
    g_bLandscapeChanged = false;

    landscape->Gouge(50.0f, landscape->PixelToWorldY(30), 10.0f);
    EXPECT_EQ(spans.GetCurrentBuffer(), buffer);
    EXPECT_NE(spans.IsPixelSolid(100, 30), nullptr);
    // The dropped edit matters: left pending, the erase in column 3 would slip in with some later,
    // unrelated commit.
    EXPECT_FALSE(spans.IsColumnEdited(3));
    EXPECT_FALSE(g_bLandscapeChanged);
    EXPECT_EQ(landscape->m_GougeCount, 0u);

    // Changing a kind can split a span and add nodes, so it is held to the same limit as a crater.
    landscape->SetKindInColumn(100, 0, 90, true);
    EXPECT_EQ(spans.GetCurrentBuffer(), buffer);
    EXPECT_FALSE(spans.IsPixelIndestructible(100, 30));
}

TEST_F(BaseLandscapeTest, EditorEditsAndTheLandBox)
{
    Make(64, 32, Ground);
    // The flag set to true erases and false adds. Rows 20 to 500 become 20 to 31, which leaves
    // 16..19 of the ground.
    landscape->EditColumn(3, true, 20, 500);
    EXPECT_EQ(SpansOf(landscape->GetSpanArray(), 3), (Column{{16, 19}})) << "rows clamped to the last row";
    // The start, 40, lies below the end, 10, so it becomes 10 and a single pixel is added.
    landscape->EditColumn(3, false, 40, 10);
    EXPECT_EQ(SpansOf(landscape->GetSpanArray(), 3), (Column{{10, 10}, {16, 19}})) << "start lowered to the end";
    // Marking rows inside the span 16..31 cuts it into three spans that touch but are not merged,
    // because their kinds differ.
    landscape->SetKindInColumn(4, 20, 25, true);
    EXPECT_EQ(SpansOf(landscape->GetSpanArray(), 4), (Column{{16, 19}, {20, 25, 2}, {26, 31}}));

    Renderer().calls.clear();
    // The sizes are full widths around a centre. The centre is column 62, row 1; half of 20 x 10
    // units is 20 x 10 pixels, giving columns 42 to 82 and rows -9 to 11, which are clamped to 63
    // and 0.
    landscape->AddLandBox(31.0f, 15.0f, 20.0f, 10.0f);
    ASSERT_EQ(Renderer().Names(), (std::vector<std::string>{"RaiseRegion"}));
    EXPECT_EQ(Renderer().calls[0].args, (std::vector<double>{42, 0, 63, 11})) << "kept on the landscape";
    EXPECT_EQ(Renderer().calls[0].pSpans, &landscape->GetSpanArray());
}

TEST_F(BaseLandscapeTest, LayersRoundTripThroughTheHeightMap)
{
    Make(16, 8, [](int x, int y) { return y >= 5 && x != 7; });
    FakeLandscape3D& renderer = Renderer();
    // The sample value that loading each layer, 0 to 3, writes into the front map.
    const uint16_t paint[4] = {31673, 25383, 23534, 21685};
    // Every pixel gets a sample of layer 1, 2 or 3, so those three blocks together must rebuild
    // the whole map. Layer 0 is packed from the spans instead, as no sample here has its value.
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 8; ++y) renderer.FrontAt(x, y) = paint[1 + (x + y) % 3];
    renderer.FrontAt(2, 2) = paint[1] | ILandscape3D::kCarvedSampleBit;  // carved samples keep their layer
    const std::vector<uint16_t> original = renderer.front;

    std::vector<std::vector<uint8_t>> blocks(4, std::vector<uint8_t>(SpanArray::kMaxPackedSpanBytes));
    for (uint32_t layer = 0; layer < 4; ++layer) {
        const uint32_t size = landscape->PackLayer(layer, blocks[layer].data(), SpanArray::kMaxPackedSpanBytes);
        ASSERT_GT(size, 4u) << layer;
        blocks[layer].resize(size);
    }
    EXPECT_EQ(landscape->PackLayer(7, blocks[0].data(), 4), 0u) << "too small a buffer";

    // Column 3 is emptied on purpose: loading layer 0 has to bring its rows 5..7 back.
    landscape->EditColumn(3, true, 0, 7);
    landscape->CreateLandscape(0, 16, 8, false, false, false);  // a new renderer with empty maps
    FakeLandscape3D& target = Renderer();
    for (uint32_t layer = 1; layer < 4; ++layer)
        ASSERT_TRUE(landscape->LoadLayer(layer, blocks[layer].data(), static_cast<uint32_t>(blocks[layer].size())));
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 8; ++y)
            EXPECT_EQ(target.FrontAt(x, y), original[x + (7 - y) * 16] & 0x7FFF) << x << ", " << y;

    target.calls.clear();
    ASSERT_TRUE(landscape->LoadLayer(0, blocks[0].data(), static_cast<uint32_t>(blocks[0].size())));
    EXPECT_EQ(SpansOf(landscape->GetSpanArray(), 3), (Column{{5, 7}}));
    EXPECT_EQ(target.FrontAt(3, 6), paint[0]);
    // Column 7 has no land, so loading layer 0 must leave the paint there alone.
    EXPECT_EQ(target.FrontAt(7, 6), paint[1 + (7 + 6) % 3]) << "other pixels keep their samples";
    EXPECT_EQ(target.Names(), (std::vector<std::string>{"RebuildVertices", "UpdateTextureRegion", "RebuildVertices"}));
    // The region is in world units and covers everything: 16 x 8 pixels are 8 x 4.
    EXPECT_EQ(target.calls[1].args, (std::vector<double>{0, 0, 8, 4}));

    QelAssertCapture capture;
    // The four bytes are a line count of 5 with no line data behind it. The spans checked last
    // must be those from the good load.
    const std::vector<uint8_t> bad = {5, 0, 0, 0};
    EXPECT_FALSE(landscape->LoadLayer(0, bad.data(), 4));
    EXPECT_FALSE(landscape->LoadLayer(2, bad.data(), 4));
    EXPECT_EQ(SpansOf(landscape->GetSpanArray(), 3), (Column{{5, 7}}));
}

TEST_F(BaseLandscapeTest, SpansAndHeightMapsConvertBothWays)
{
    Make(16, 8, [](int, int y) { return y >= 5; });
    FakeLandscape3D& renderer = Renderer();
    // The flag picks the front sample given to land, 26212 or 31673; air gets 0 both times.
    landscape->WriteSpansToHeightMap(false);
    for (uint16_t sample : renderer.back) EXPECT_EQ(sample, 19837);
    EXPECT_EQ(renderer.FrontAt(0, 5), 26212);
    EXPECT_EQ(renderer.FrontAt(0, 4), 0);
    landscape->WriteSpansToHeightMap(true);
    EXPECT_EQ(renderer.FrontAt(0, 5), 31673);
    EXPECT_EQ(renderer.FrontAt(0, 4), 0);

    // A crater's carved samples are no land, whatever their depth bits.
    renderer.FrontAt(2, 6) = 20000 | ILandscape3D::kCarvedSampleBit;
    // A land sample in the middle of the air becomes a one-pixel span of its own.
    renderer.FrontAt(3, 1) = 26213;
    renderer.calls.clear();
    landscape->RebuildSpansFromHeightMap();
    EXPECT_EQ(SpansOf(landscape->GetSpanArray(), 2), (Column{{5, 5}, {7, 7}}));
    EXPECT_EQ(SpansOf(landscape->GetSpanArray(), 3), (Column{{1, 1}, {5, 7}}));
    EXPECT_EQ(renderer.Names(), (std::vector<std::string>{"RebuildVertices", "UpdateTextureRegion", "RebuildVertices"}));
}

TEST_F(BaseLandscapeTest, StateSavesAndRestoresAndRefusesForeignBlocks)
{
    Make(16, 8, [](int x, int y) { return y >= 4 + x % 3; });
    FakeLandscape3D& renderer = Renderer();
    renderer.FrontAt(1, 1) = 1234;
    const uint32_t size = landscape->GetStateSize();
    // The state is the renderer's samples, 2 bytes a pixel, and then the packed spans: a 4-byte
    // line count and 4 bytes for each line and node.
    EXPECT_EQ(size, 16u * 8u * 2u + 4 + 4 * (16u + landscape->GetSpanArray().GetNumNodes()));
    std::vector<uint8_t> state(size);
    EXPECT_EQ(landscape->SaveState(state.data(), size - 1), 0u);
    ASSERT_EQ(landscape->SaveState(state.data(), size), size);

    // Carving after the save makes a partial restore visible. The crater is centred on column 8,
    // row 3 with a radius of 6 pixels, so it takes that column's land on rows 6 and 7.
    landscape->Gouge(4.0f, 2.0f, 3.0f);
    renderer.FrontAt(1, 1) = 0;
    const Column carved = SpansOf(landscape->GetSpanArray(), 8);

    QelAssertCapture capture;
    renderer.calls.clear();
    EXPECT_FALSE(landscape->RestoreState(state.data(), 100)) << "shorter than the renderer's block";
    EXPECT_FALSE(landscape->RestoreState(state.data(), size - 1)) << "the spans cut short";
    std::vector<uint8_t> foreign = state;
    // The span block starts behind the 256 bytes of samples, so these two bytes are the low end of
    // its line count.
    foreign[16 * 8 * 2] = 0xFF;  // 2047 lines
    foreign[16 * 8 * 2 + 1] = 0x07;
    EXPECT_FALSE(landscape->RestoreState(foreign.data(), size));
    // The samples come first in the block but may only be applied once the spans behind them have
    // been accepted, or the picture and the land would no longer agree.
    EXPECT_TRUE(renderer.calls.empty()) << "nothing restored";
    EXPECT_EQ(SpansOf(landscape->GetSpanArray(), 8), carved);

    ASSERT_TRUE(landscape->RestoreState(state.data(), size));
    EXPECT_EQ(renderer.FrontAt(1, 1), 1234);
    EXPECT_EQ(SpansOf(landscape->GetSpanArray(), 8), (Column{{6, 7}}));
}

// The records a reader of the changes sees: (x, y, radius) in world units, in change order.
std::vector<std::array<float, 3>> ChangesOf(const BaseLandscape& land)
{
    std::vector<std::array<float, 3>> out;
    for (uint32_t i = 0; i < land.GetNumChangeRecords(); ++i) {
        const BaseLandscape::ChangeRecord& record = land.GetChangeRecord(i);
        out.push_back({record.x, record.y, record.radius});
    }
    return out;
}

TEST_F(BaseLandscapeTest, EveryLandChangeIsRecordedInOrderWhileARecordIsAskedFor)
{
    Make(64, 32, Ground);
    landscape->Gouge(5.0f, 8.0f, 3.0f);
    EXPECT_EQ(landscape->GetNumChangeRecords(), 0u) << "nobody asked";

    landscape->SetChangeRecording(true);
    // A crater of radius 0 is still recorded, as the gouge itself goes through.
    landscape->Gouge(5.0f, 8.0f, 0.0f);
    landscape->ForceGouge(6.0f, 7.0f, 2.0f);
    landscape->EditColumn(3, true, 20, 23);
    landscape->SetKindInColumn(4, 24, 31, true);
    landscape->AddLandBox(31.0f, 15.0f, 20.0f, 10.0f);
    landscape->SetIndestructible(true);
    landscape->Gouge(5.0f, 8.0f, 3.0f);  // stopped by the flag: nothing changed
    // Column edits are recorded as circles around the changed rows. Rows 20 to 23 of column 3 have
    // their middle at 21.5, which is y 4.75, and half their distance is 1.5 pixels or 0.75 units.
    // For the box the radius is half its longer side, 20.
    EXPECT_EQ(ChangesOf(*landscape), (std::vector<std::array<float, 3>>{{5.0f, 8.0f, 0.0f},
                                                                         {6.0f, 7.0f, 2.0f},
                                                                         {1.5f, 4.75f, 0.75f},
                                                                         {2.0f, 1.75f, 1.75f},
                                                                         {31.0f, 15.0f, 10.0f}}));
    landscape->MarkChangesObserved();
    EXPECT_EQ(landscape->GetNumChangeRecords(), 0u);

    // One gouge more than the list can hold. They have to be forced, since the indestructible flag
    // is still set and would stop plain ones before they are recorded.
    for (uint32_t i = 0; i <= BaseLandscape::kMaxChangeRecords; ++i) landscape->ForceGouge(1.0f, 1.0f, 1.0f);
    // The single record sits at the centre of the 32 x 16 world, and its radius, the full width,
    // reaches past every corner. Readers lose detail but never miss a change.
    EXPECT_EQ(ChangesOf(*landscape), (std::vector<std::array<float, 3>>{{16.0f, 8.0f, 32.0f}}))
        << "past the limit one record covers the whole landscape";
    landscape->SetChangeRecording(false);
    EXPECT_EQ(landscape->GetNumChangeRecords(), 0u);
}

TEST_F(BaseLandscapeTest, ChangeRecordsTravelWithTheStateWhileTheyAreKept)
{
    Make(16, 8, [](int x, int y) { return y >= 4 + x % 3; });
    const uint32_t plainSize = landscape->GetStateSize();
    landscape->SetChangeRecording(true);
    // Saved states grow only while recording is on, so the size must be asked for with the same
    // setting in force as at the save.
    EXPECT_EQ(landscape->GetStateSize(), plainSize + 4) << "an empty list is its count";
    landscape->Gouge(4.0f, 2.0f, 1.0f);
    landscape->Gouge(2.0f, 3.0f, 0.5f);
    std::vector<uint8_t> state(landscape->GetStateSize());
    ASSERT_EQ(landscape->SaveState(state.data(), static_cast<uint32_t>(state.size())), state.size());
    const auto saved = ChangesOf(*landscape);
    ASSERT_EQ(saved.size(), 2u);

    landscape->MarkChangesObserved();
    // This later change is what a refused restore has to leave in the list.
    landscape->Gouge(6.0f, 3.0f, 1.0f);
    {
        QelAssertCapture capture;
        EXPECT_FALSE(landscape->RestoreState(state.data(), static_cast<uint32_t>(state.size()) - 1));
        std::vector<uint8_t> tooMany = state;
        // Each record takes 12 bytes, three floats, and the list ends the state, so its 4-byte
        // count lies 4 + 2 * 12 bytes from the end.
        tooMany[state.size() - 4 - 2 * 12] = BaseLandscape::kMaxChangeRecords + 1;  // the count
        EXPECT_FALSE(landscape->RestoreState(tooMany.data(), static_cast<uint32_t>(tooMany.size())));
        EXPECT_EQ(capture.Count(), 2u);
        EXPECT_EQ(ChangesOf(*landscape), (std::vector<std::array<float, 3>>{{6.0f, 3.0f, 1.0f}})) << "refused whole";
    }
    ASSERT_TRUE(landscape->RestoreState(state.data(), static_cast<uint32_t>(state.size())));
    // Restoring replaces the list and does not add to it: the later record at (6, 3) is gone.
    EXPECT_EQ(ChangesOf(*landscape), saved);
}

}  // namespace
