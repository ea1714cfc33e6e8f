/*
 * Feeds small text masks to the mask reader and to the generator's choice of a mask, and checks
 * the values read, the limits kept and the failures reported. In the first half a text is parsed
 * into a tree, read into one mask object that is reused from read to read, and queried through its
 * getters. In the second half the masks and their master list lie in a test storage, the land data
 * picks one, and a choice is also measured by the logical random draws it takes. Reports are
 * captured and pile up until cleared, so tests clear them where an earlier one could be mistaken
 * for a new one.
 */
#include "RandomLandscapeTestSupport.h"

#include "Grubs/Game/GameOptions.h"
#include "Grubs/Landscape/RandomLandscapeMask.h"

#include "QelScript/Datum.h"
#include "XBase/QelAssertCapture.h"

#include <string>

namespace {

using QelScript::Datum;
using namespace RandomLandscapeTest;

class RandomLandscapeMaskTest : public ::testing::Test
{
protected:
    // Holds the script pool for the whole test, so the trees parsed in Read live and die inside
    // this reference.
    void SetUp() override { Datum::AddPoolRef(); }
    void TearDown() override { Datum::ReleasePoolRef(); }

    // The mask is not replaced between calls, so a second read in one test also shows whether the
    // earlier contents are dropped.
    void Read(const std::string& text)
    {
        const QelPtr<Datum> pTree = Datum::Parse(text.data(), static_cast<uint32_t>(text.size()), "mask");
        mask.Read(pTree);
    }

    // One shape of the points, given as the text of its "Points" block.
    void ReadShape(const std::string& points, const std::string& keys = "")
    {
        // The two outline jitters are given because a shape lacking one is reported as missing
        // data, which would blur what the caller is testing.
        Read("M { Shape { SplineRandomX = 10; SplineRandomY = 10; " + keys + " Points { " + points + " } } }");
    }

    struct PointValues
    {
        uint32_t x, y, rx, ry;
        // Lets a check compare all four values at once.
        bool operator==(const PointValues&) const = default;
    };

    PointValues Point(uint32_t uShape, uint32_t uPoint) const
    {
        PointValues p{};
        mask.GetPoint(uShape, uPoint, p.x, p.y, p.rx, p.ry);
        return p;
    }

    RandomLandscapeMask mask;
    QelAssertCapture asserts;
};

TEST_F(RandomLandscapeMaskTest, ShapesReadWithTheirDefaultsAndLimits)
{
    // The first shape leaves out its include chance and the mask leaves out its size, so defaults
    // are read for them. The second has an empty points block, which is accepted as no points; a
    // block missing altogether is reported, as a later test shows.
    Read("M { Shape { ShapeType = hole; SplineRandomX = 150; SplineRandomY = 7; Points { P { CoordX = 1; CoordY = 2; } } }"
         " Shape { ShapeType = Hole; IncludeChance = 0.25; SplineRandomX = 0; SplineRandomY = 0; Points { } } }");
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(mask.GetWidth(), 1536u);
    EXPECT_EQ(mask.GetHeight(), 768u);
    EXPECT_FALSE(mask.IsCavern());
    ASSERT_EQ(mask.GetNumShapes(), 2u);
    EXPECT_EQ(mask.GetShapeType(0), RandomLandscapeMask::kShapeType_Fill) << "only a capital H makes a hole";
    EXPECT_EQ(mask.GetShapeType(1), RandomLandscapeMask::kShapeType_Hole);
    uint32_t x = 0, y = 0;
    mask.GetShapeRandomness(0, x, y);
    // The outline jitter is capped at 100, so 150 is cut while the 7 beside it stays.
    EXPECT_EQ(x, 100u);
    EXPECT_EQ(y, 7u);
    float fChance = 0.0f;
    mask.GetIncludeChance(0, fChance);
    EXPECT_EQ(fChance, 1.0f);
    mask.GetIncludeChance(1, fChance);
    EXPECT_EQ(fChance, 0.25f);
    EXPECT_EQ(mask.GetNumPoints(1), 0u);
}

// Coordinates are clamped to 2047 and 1023. At the high edge the jitter shrinks to the room left:
// 2047 - 2000 = 47 and 1023 - 1000 = 23. At the low edge a jitter larger than the coordinate is
// dropped altogether, so 50 at x 30 gives 0, and so does the huge value at x 500.
TEST_F(RandomLandscapeMaskTest, PointsAreClampedAndTheirJitterTrimmedAtTheEdges)
{
    const struct
    {
        const char* point;
        PointValues want;
    } cases[] = {
        {"CoordX = 2100; CoordY = 50; RandX = 80; RandY = 10;", {2047, 50, 0, 10}},
        {"CoordX = 30; CoordY = 2000; RandX = 50; RandY = 5;", {30, 1023, 0, 0}},
        {"CoordX = 2000; CoordY = 1000; RandX = 100; RandY = 100;", {2000, 1000, 47, 23}},
        {"CoordX = 500; CoordY = 500; RandX = 4000000000; RandY = 30;", {500, 500, 0, 30}},
    };
    for (const auto& c : cases) {
        ReadShape(std::string("P { ") + c.point + " }");
        EXPECT_EQ(Point(0, 0), c.want) << c.point;
    }
}

TEST_F(RandomLandscapeMaskTest, OverlappingJitterIsReducedUntilTheBoxesPartOrNoJitterIsLeft)
{
    ReadShape("A { CoordX = 100; CoordY = 100; RandX = 40; RandY = 40; } B { CoordX = 120; CoordY = 100; RandX = 40;"
              " RandY = 40; }");
    // 40 becomes 30, still overlapping, then 22, which is below 25: none.
    EXPECT_EQ(Point(0, 0), (PointValues{100, 100, 0, 0}));
    // Both points of a pair lose their jitter together, not just the first.
    EXPECT_EQ(Point(0, 1), (PointValues{120, 100, 0, 0}));

    // The boxes reach 100 + 60 = 160 and 300 - 60 = 240, so a gap of 80 remains and nothing is
    // reduced.
    ReadShape("A { CoordX = 100; CoordY = 100; RandX = 60; } B { CoordX = 300; CoordY = 100; RandX = 60; }");
    EXPECT_EQ(Point(0, 0).rx, 60u) << "boxes apart keep their jitter";

    // Two equal points overlap whatever is left: the walk goes on with the next pair.
    ReadShape("A { CoordX = 50; CoordY = 50; RandX = 30; } B { CoordX = 50; CoordY = 50; RandX = 30; }"
              " C { CoordX = 400; CoordY = 50; RandX = 90; }");
    EXPECT_EQ(Point(0, 1), (PointValues{50, 50, 0, 0}));
    // The third box starts at 400 - 90 = 310, far from the pair at 50, so it stays whole. It also
    // shows that the reduction ends for a pair that can never be parted.
    EXPECT_EQ(Point(0, 2).rx, 90u);
}

TEST_F(RandomLandscapeMaskTest, ResizingScalesPointsJitterAndWaterButNotTheOutlineJitter)
{
    // No size is given, so the mask starts at 1536 by 768 and grows by the same factor both ways:
    // 2048 / 1536 = 1024 / 768.
    Read("M { Shape { SplineRandomX = 40; SplineRandomY = 30; Points { P { CoordX = 1000; CoordY = 700; RandX = 30;"
         " RandY = 90; SplineOverride = 12; } } } Water { MinWater = 1; MaxWater = 2; Points { W { CoordX = 301;"
         " CoordY = -30; } } } }");
    mask.Resize(2048, 1024);
    EXPECT_EQ(mask.GetWidth(), 2048u);
    EXPECT_EQ(mask.GetHeight(), 1024u);
    // Each times 1.3333334, truncated.
    EXPECT_EQ(Point(0, 0), (PointValues{1333, 933, 40, 120}));
    uint32_t x = 0, y = 0, o = 0;
    mask.GetShapeRandomness(0, x, y);
    mask.GetSplineOverride(0, 0, o);
    // The outline's jitter and the point's override keep their values, unlike the point's own
    // jitter, which went from 30 to 40.
    EXPECT_EQ(x, 40u);
    EXPECT_EQ(o, 12u);
    // Water points are signed and may lie below the picture. 301 becomes 401.33 and is cut to 401,
    // and -30 becomes -40.
    int32_t wx = 0, wy = 0;
    mask.GetWaterPoint(0, wx, wy);
    EXPECT_EQ(wx, 401);
    EXPECT_EQ(wy, -40);
}

TEST_F(RandomLandscapeMaskTest, WaterBlocksAddTheirPointsAndALaterBlockReplacesThem)
{
    // The middle block has neither a minimum nor points, which is not reported as missing data.
    // The last block's single point takes the place of the first block's two instead of being
    // added to them.
    Read("M { Water { MinWater = 10; MaxWater = 20; Points { A { CoordX = 1; CoordY = 2; } B { CoordX = 3; CoordY = 4; } } }"
         " Water { MaxWater = 30; } Water { MinWater = 5; MaxWater = 6; Points { C { CoordX = 7; CoordY = 8; } } } }");
    EXPECT_FALSE(asserts.Saw("XSUCCEEDED(Result) && \"Unable to get data\""));
    EXPECT_TRUE(mask.HasWater());
    EXPECT_EQ(mask.GetMinWater(), 5.0f);
    EXPECT_EQ(mask.GetMaxWater(), 6.0f);
    ASSERT_EQ(mask.GetNumWaterPoints(), 1u);
    int32_t x = 0, y = 0;
    mask.GetWaterPoint(0, x, y);
    EXPECT_EQ(x, 7);
    // Index 1 is one past the last point. The call reports it and writes zeros, so the 7 from the
    // call before does not linger in x.
    mask.GetWaterPoint(1, x, y);
    EXPECT_TRUE(asserts.Saw("uPointIndex < m_WaterData.m_uNumPoints && \"Requesting an invalid water point\""));
    EXPECT_EQ(x, 0);

    // A mask without a water block must not inherit the water of the one read before it.
    Read("M { Shape { SplineRandomX = 1; SplineRandomY = 1; Points { } } }");
    EXPECT_FALSE(mask.HasWater());
}

TEST_F(RandomLandscapeMaskTest, BrokenMasksAreReportedAndNothingBeyondTheLimitsIsRead)
{
    // Nine shapes here and seventeen points below, each past its limit.
    std::string nine = "M {";
    for (int i = 0; i < 9; ++i) nine += " Shape { SplineRandomX = 1; SplineRandomY = 1; Points { } }";
    std::string points;
    for (int i = 0; i < 17; ++i) points += " P { CoordX = " + std::to_string(i * 10) + "; CoordY = 5; }";
    const struct
    {
        std::string text;
        const char* report;
    } cases[] = {
        {nine + " }", "uShapeIndex < kMaxShapes && \"Number of shapes exceeds maximum defined limit\""},
        {"M { Shape { SplineRandomX = 1; SplineRandomY = 1; Points {" + points + " } } }",
         "uPointIndex < kMaxShapePoints && \"Number of points exceeds maximum defined limit\""},
        {"M { Shape { SplineRandomX = 1; Points { P { CoordX = 1; CoordY = 1; } } } }",
         "XSUCCEEDED(Result) && \"Unable to get data\""},
        {"M { Shape { SplineRandomX = 1; SplineRandomY = 1; } }", "pPointsRoot != 0 && \"Unable to get points\""},
    };
    for (const auto& c : cases) {
        asserts.Clear();
        Read(c.text);
        EXPECT_TRUE(asserts.Saw(c.report)) << c.report;
        // The counts must stay within the limits after a report too, since the getters index by
        // them.
        EXPECT_LE(mask.GetNumShapes(), RandomLandscapeMask::kMaxShapes);
        for (uint32_t s = 0; s < mask.GetNumShapes(); ++s)
            EXPECT_LE(mask.GetNumPoints(s), RandomLandscapeMask::kMaxShapePoints);
    }

    asserts.Clear();
    // Nines, so that zeros afterwards show the getter wrote all four outputs despite the bad
    // index.
    uint32_t x = 9, y = 9, rx = 9, ry = 9;
    mask.GetPoint(5, 0, x, y, rx, ry);
    EXPECT_TRUE(asserts.Saw("(uShapeIndex < m_uNumShapes) && (uShapeIndex < kMaxShapes) && \"Invalid shape index\""));
    EXPECT_EQ(x + y + rx + ry, 0u);
}

// ---- Choosing a mask ----------------------------------------------------------------------------

class ChooseMaskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The two masks are easy to tell apart: Wide has one shape and is no cavern, Tall is a
        // cavern without shapes. In the list, type 0 has both, type 1 has Tall alone, type 2 is an
        // empty block and type 3 has no block.
        world.AddMask("Wide", "Wide { Width = 1000; Shape { SplineRandomX = 1; SplineRandomY = 1; Points { } } }");
        world.AddMask("Tall", "Tall { Height = 1000; Cavern = 1; }");
        world.storage->files["scripts:/scripts/masks/Masks.txt"] =
            "Masks { SingleIsland { A = Wide; B = Tall; } DoubleIsland { A = Tall; } WideCavern { } }";
        // The generator is given the address, so Choose can change the land's fields later without
        // setting it again.
        world.generator->SetLandData(&world.land);
        world.generator->SetLandSize(1536, 768);
    }

    // Chooses for the land type and variant, and answers how many logical draws that took.
    uint32_t Choose(uint32_t uType, uint32_t uVariant)
    {
        world.land.m_LandType = uType;
        world.land.m_MaskVariant = uVariant;
        // Clears the reports of earlier choices, so what a test sees after this call belongs to
        // this choice alone.
        asserts.Clear();
        const RandomGenerator before = world.scope.tasks->GetLogicalRandomState();
        world.generator->ChooseMask();
        return DrawsBetween(before, world.scope.tasks->GetLogicalRandomState());
    }

    GeneratorScope world;
    QelAssertCapture asserts;
};

TEST_F(ChooseMaskTest, TheVariantOfTheTypeIsLoadedAndResizedAndDrawnOnlyWhenAsked)
{
    // Tall is a cavern; Wide has a shape. Both are resized to the run's size.
    EXPECT_EQ(Choose(0, 1), 0u);
    EXPECT_TRUE(world.generator->GetMask().IsCavern());
    EXPECT_EQ(world.generator->GetMask().GetWidth(), 1536u);
    EXPECT_EQ(Choose(1, 0), 0u);
    EXPECT_TRUE(world.generator->GetMask().IsCavern());

    EXPECT_EQ(Choose(0, 2), 0u);
    // Type 0 has variants 0 and 1, so 2 is one too many and the choice falls back to variant 0,
    // which is Wide with its one shape.
    EXPECT_TRUE(asserts.Saw("uNumRandMasks > uRandMask && \"The mask variant is too high\""));
    EXPECT_EQ(world.generator->GetMask().GetNumShapes(), 1u) << "variant 0";

    // Only a variant left to chance costs a draw. A fixed one must leave the logical random state
    // untouched, or later draws would shift.
    EXPECT_EQ(Choose(0, LandData::kRandomMaskVariant), 1u);
    EXPECT_EQ(asserts.Count(), 0u);

    EXPECT_EQ(Choose(9, 1), 0u);
    EXPECT_TRUE(asserts.Saw("0 && \"Unrecognised landscape mask type in random landscape generation\""));
    EXPECT_TRUE(world.generator->GetMask().IsCavern()) << "an unknown type uses the single islands";

    EXPECT_EQ(RandomLandscape::CountMaskVariants(0), 2u);
    EXPECT_EQ(RandomLandscape::CountMaskVariants(2), 0u);
    // The choice of type 9 above gave the same report, so it is cleared before counting for
    // another unknown type.
    asserts.Clear();
    EXPECT_EQ(RandomLandscape::CountMaskVariants(7), 2u);
    EXPECT_TRUE(asserts.Saw("0 && \"Unrecognised landscape mask type in random landscape generation\""));
}

TEST_F(ChooseMaskTest, AMissingListBlockOrVariantLeavesTheMaskEmptyWithoutADraw)
{
    const struct
    {
        uint32_t type;
        const char* report;
    } cases[] = {
        {2, "uNumRandMasks > 0 && \"There are no variants of this mask type\""},
        {3, "pMaskTypeRoot != NULL && \"No landscape mask to choose from \""},
    };
    for (const auto& c : cases) {
        world.generator->ChooseMask();  // a mask loaded before
        // A random variant is asked for, yet with nothing to choose from no draw may be taken.
        EXPECT_EQ(Choose(c.type, LandData::kRandomMaskVariant), 0u);
        EXPECT_TRUE(asserts.Saw(c.report)) << c.report;
        EXPECT_EQ(world.generator->GetMask().GetWidth(), 0u);
        EXPECT_EQ(world.generator->GetMask().GetNumShapes(), 0u);
    }
    EXPECT_TRUE(asserts.Saw("Child != 0"));

    // Type 0 had two variants until now. The file's removal takes effect at once, so the list is
    // read again for each choice and each count.
    world.storage->files.erase("scripts:/scripts/masks/Masks.txt");
    EXPECT_EQ(Choose(0, LandData::kRandomMaskVariant), 0u);
    EXPECT_TRUE(
        asserts.Saw("pMaskRoot != 0 && \"Unable to load master mask file, common:/scripts/masks/Masks.txt\""));
    EXPECT_EQ(RandomLandscape::CountMaskVariants(0), 0u);

    // Choose left the random variant in the land data. A fixed one leads straight to the list's
    // single entry, a mask that has no file.
    world.land.m_MaskVariant = 0;
    world.storage->files["scripts:/scripts/masks/Masks.txt"] = "Masks { SingleIsland { A = Gone; } }";
    asserts.Clear();
    world.generator->ChooseMask();
    EXPECT_TRUE(asserts.Saw("pMaskRoot != 0 && \"Unable to load landscape mask\""));
    EXPECT_EQ(world.generator->GetMask().GetNumShapes(), 0u);
}

TEST_F(ChooseMaskTest, AForcedMaskOverridesTypeAndVariantAndDrawsNothing)
{
    GameOptions::Create();
    // Type 1 offers Tall alone and a random variant would normally cost a draw, so one shape and
    // no draw both show that the forced name won. The forced mask is still resized, from 1000 to
    // 1536 wide.
    GameOptions::GetTree()->InsertChild("ForceRandomLandMask", "Wide");
    EXPECT_EQ(Choose(1, LandData::kRandomMaskVariant), 0u);
    EXPECT_EQ(world.generator->GetMask().GetNumShapes(), 1u);
    EXPECT_EQ(world.generator->GetMask().GetWidth(), 1536u);
    // The options are global, so they are released here to keep the forced mask out of other
    // tests.
    GameOptions::Release();
}

}  // namespace
