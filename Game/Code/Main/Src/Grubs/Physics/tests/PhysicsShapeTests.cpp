/*
 * Checks compiled shapes from template to use: loading them into the manager's table, giving them
 * to avatars by name, and asking distances, landscape bounds, land spans and obstacle cells of the
 * bodies that carry them. Tests first store an image under a name, then load a template that
 * refers to it, and then make a body whose descriptor index points into the table. Several tests
 * set that index to -1 to see how a query answers without a shape. The fixture also swaps global
 * state, the game hooks, theme and land data, and puts it back or clears it in TearDown.
 */
#include "CompiledShapeSupport.h"

#include "Grubs/Game/GameHooks.h"
#include "Grubs/Landscape/PreviewLandData.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/ThemeMan.h"

#include "QelScript/QelScript.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/XMemStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace PhysicsTest;

// Compiled shapes in the manager: loading templates from the resource groups or the current
// theme, handing them to avatars, and the queries and the obstacle map that read them.
class PhysicsShapeTest : public CompiledShapeTest
{
protected:
    void SetUp() override
    {
        CompiledShapeTest::SetUp();
        Start(256, 128, GroundFrom(100));
        // The hooks are copied by value here and assigned back in TearDown, so a change made by a
        // test does not reach the next one.
        m_savedHooks = GetGameHooks();
        ThemeMan::ResetState();
    }

    void TearDown() override
    {
        groups = nullptr;
        ThemeMan::ResetState();
        GetGameHooks() = m_savedHooks;
        // g_LandData may point at m_land, a member of this fixture, so it must be cleared before
        // the fixture is destroyed.
        g_LandData = nullptr;
        CompiledShapeTest::TearDown();
    }

    // Files the groups of a group file's text; the land's theme is the group named "Beach".
    void UseGroups(const std::string& text)
    {
        // Assigning null first lets go of the old groups before the new ones are constructed; a
        // single assignment would have both alive for a moment.
        groups = nullptr;
        groups = new ResourceGroupMan();
        std::string block = "Groups { " + text + " }";
        const QelPtr<XStaticStream> pStream = XStaticStream::Create(block.data(), static_cast<uint32_t>(block.size()));
        // A failed ASSERT_EQ returns from this helper alone, which is why the helper returns void;
        // the land's theme is then not set.
        ASSERT_EQ(groups->LoadScriptLibrary(pStream, "scripts:/Scripts/Test.txt"), S_OK);
        m_land.m_ThemeHash = QelScript::HashName("Beach");
        g_LandData = &m_land;
    }

    // Loads shapes until the manager refuses one.
    void FillDescriptors()
    {
        StoreShape("Pebble", DiscImage(16, 4.0f));
        const QelPtr<QelScript::Datum> pTemplate = ParseTemplate(ShapeTemplateText("Pebble", "Pebble", 1.0f));
        // The same template is added DESCRIPTORS_MAX times and each call must succeed, so repeats
        // get entries of their own and the table ends exactly full. The refusal itself is left to
        // the caller.
        for (uint32_t i = 0; i < DESCRIPTORS_MAX; ++i) ASSERT_NE(man->AddDescriptor(pTemplate), nullptr);
    }

    QelPtr<ResourceGroupMan> groups;
    PreviewLandData m_land;

private:
    GameHooks m_savedHooks;
};

TEST_F(PhysicsShapeTest, LoadingTakesTheShapesOwnGroupFirstThenTheThemesObject)
{
    StoreShape("Crate", DiscImage(32, 10.0f));
    StoreShape("Barrel", DiscImage(32, 6.0f));
    // Crate exists twice, as a group of mass 2 and as a theme object of mass 9, so the loaded mass
    // tells which source won. Barrel exists in the theme alone and shows the fallback.
    UseGroups(ShapeTemplateText("Crate", "Crate", 2.0f, "Type = PhysicsObject;") +
              "Beach { Type = Theme; Theme { Physics { Objects { " + ShapeTemplateText("Barrel", "Barrel", 3.0f) +
              ShapeTemplateText("Crate", "Barrel", 9.0f) + " } } } }");

    QelAssertCapture capture;
    AvatarDescriptor* pCrate = man->LoadDescriptor("Crate");
    ASSERT_NE(pCrate, nullptr);
    EXPECT_EQ(pCrate->GetMass(), 2.0f) << "the group, not the theme's object of the same name";
    EXPECT_EQ(pCrate->GetSize(), 32);
    AvatarDescriptor* pBarrel = man->LoadDescriptor("Barrel");
    ASSERT_NE(pBarrel, nullptr);
    EXPECT_EQ(pBarrel->GetMass(), 3.0f);
    EXPECT_EQ(man->GetDescriptor(0), pCrate);
    EXPECT_EQ(man->GetDescriptor(1), pBarrel);
    EXPECT_EQ(capture.Count(), 0u);

    // Group names are found whatever their case.
    EXPECT_NE(man->LoadDescriptor("CRATE"), nullptr);
    EXPECT_EQ(man->LoadDescriptor("Anvil"), nullptr);
    EXPECT_TRUE(capture.Saw("pChild != 0"));
    // Crate, Barrel and CRATE took entries 0, 1 and 2: loading a name again adds an entry. The
    // failed Anvil would have been entry 3.
    EXPECT_EQ(man->GetDescriptor(3), nullptr) << "a name without a template takes no entry";
    // With two entries made from the same group, the search answers the first.
    EXPECT_EQ(man->FindDescriptor("Crate"), 0);
}

TEST_F(PhysicsShapeTest, ThirtyShapesFillTheTableAndTheEndOfTheMatchFreesThem)
{
    FillDescriptors();
    std::vector<AvatarDescriptor*> loaded;
    for (uint32_t i = 0; i < DESCRIPTORS_MAX; ++i) loaded.push_back(man->GetDescriptor(static_cast<int32_t>(i)));

    QelAssertCapture capture;
    // The extra template has mass 5 while the stored ones have mass 1, so the loop below would
    // notice an entry that had been overwritten.
    EXPECT_EQ(man->AddDescriptor(ParseTemplate(ShapeTemplateText("Pebble", "Pebble", 5.0f))), nullptr);
    EXPECT_TRUE(capture.Saw("uIndex != DESCRIPTORS_MAX"));
    for (uint32_t i = 0; i < DESCRIPTORS_MAX; ++i) {
        EXPECT_EQ(man->GetDescriptor(static_cast<int32_t>(i)), loaded[i]);
        EXPECT_EQ(loaded[i]->GetMass(), 1.0f);
    }
    // Both ends of the range are tried: -1 and DESCRIPTORS_MAX answer null and do not read beside
    // the table.
    EXPECT_EQ(man->GetDescriptor(-1), nullptr);
    EXPECT_EQ(man->GetDescriptor(static_cast<int32_t>(DESCRIPTORS_MAX)), nullptr);
    EXPECT_TRUE(capture.Saw("nIndex < static_cast<int32_t>(DESCRIPTORS_MAX)"));

    man->OnKill();
    for (uint32_t i = 0; i < DESCRIPTORS_MAX; ++i) EXPECT_EQ(man->GetDescriptor(static_cast<int32_t>(i)), nullptr);
    EXPECT_EQ(man->FindDescriptor("Pebble"), -1);
}

TEST_F(PhysicsShapeTest, AnAvatarTakesTheFirstShapeOfExactlyItsNameWithItsBodyValues)
{
    StoreShape("Crate", DiscImage(32, 10.0f));
    const QelPtr<QelScript::Datum> pTemplate =
        ParseTemplate(ShapeTemplateText("Crate", "Crate", 2.0f, "GravityMultiplier = 0.5; WindFactor = 0.25;"));
    AvatarDescriptor* pFirst = man->AddDescriptor(pTemplate);
    ASSERT_NE(man->AddDescriptor(pTemplate), nullptr);
    ASSERT_NE(pFirst, nullptr);

    AvatarHandle body;
    body.Create(kAS_Compiled, -1);
    body.SetDescriptor("Crate");
    // A reference to the live avatar, so the checks after later calls see the new values.
    const PhysicsAvatar& avatar = Avatar(body.GetIdent());
    // The template was added twice, so index 0 shows that the first match is taken.
    EXPECT_EQ(avatar.m_nDescriptor, 0);
    EXPECT_EQ(body.GetDescriptor(), pFirst);
    EXPECT_EQ(Body(body.GetIdent()).m_fMass, 2.0f);
    EXPECT_EQ(avatar.m_fWorkI, pFirst->GetMomentOfInertia());
    EXPECT_EQ(avatar.m_fFriction, 0.5f);
    EXPECT_EQ(avatar.m_fElasticity, 0.25f);
    EXPECT_EQ(Body(body.GetIdent()).m_fDrag, 0.875f);
    EXPECT_EQ(avatar.m_fRadius, pFirst->GetBoundingRadius());
    EXPECT_EQ(avatar.m_vHalfSize.x, pFirst->GetBoundingRadius());
    EXPECT_EQ(avatar.m_vHalfSize.y, pFirst->GetBoundingRadius());
    EXPECT_EQ(avatar.m_fGravityFactor, 0.5f);
    EXPECT_EQ(avatar.m_fWindFactor, 0.25f);

    // The inertia follows a new mass by the shape's moment per unit of mass.
    body.SetMass(4.0f);
    body.ComputeWorkInertia();
    // The shape has mass 2, so at mass 4 the working inertia is 4 / 2 = 2 times the shape's own.
    // SetMass is followed by ComputeWorkInertia to bring this about.
    EXPECT_FLOAT_EQ(avatar.m_fWorkI, 4.0f * pFirst->GetMomentOfInertia() / pFirst->GetMass());

    // Another case of the name finds nothing and changes nothing else.
    body.SetDescriptor("crate");
    // Unlike the group lookup when loading, this search heeds case. A miss clears the descriptor
    // but leaves the mass of 4 and the friction from before.
    EXPECT_EQ(avatar.m_nDescriptor, -1);
    EXPECT_EQ(body.GetDescriptor(), nullptr);
    EXPECT_EQ(Body(body.GetIdent()).m_fMass, 4.0f);
    EXPECT_EQ(avatar.m_fFriction, 0.5f);
}

TEST_F(PhysicsShapeTest, DistancesAreAskedInTheShapesOwnFrame)
{
    ASSERT_GE(LoadShape("Disc", DiscImage(64, 20.0f)), 0);
    AvatarHandle disc = MakeShapeBody("Disc", {30.0f, 40.0f});
    const AvatarDescriptor& shape = *disc.GetDescriptor();
    // The expected value comes straight from the shape in its own frame, so the test checks the
    // turn into that frame and not the distance grid.
    const XVector2f expected = shape.QueryDistance({16.0f, 0.0f});

    // A quarter turn brings a point 16 units above into the shape's +x axis.
    disc.SetAngle(1.5707964f);
    // The offset from the body is (0, 16), and turning it back by the quarter turn gives (16, 0).
    // The starting -1 values would show up if nothing were written.
    XVector2f result = {-1.0f, -1.0f};
    disc.DistanceTo({30.0f, 56.0f}, &result);
    EXPECT_NEAR(result.x, expected.x, 1e-4f);
    EXPECT_NEAR(result.y, expected.y, 1e-4f);

    // Without its descriptor the avatar has no outline: a grid without one answers far away.
    Avatar(disc.GetIdent()).m_nDescriptor = -1;
    disc.DistanceTo({30.0f, 40.0f}, &result);
    // The shape's distance is halved on the way out, in line with two pixels to a unit.
    EXPECT_EQ(result.x, AvatarDescriptor::kNoOutlineDistance * 0.5f);
}

TEST_F(PhysicsShapeTest, OnlyCompiledShapesAreCheckedForLyingInsideTheLandscape)
{
    ASSERT_GE(LoadShape("Disc", DiscImage(32, 8.0f)), 0);
    AvatarHandle disc = MakeShapeBody("Disc", {60.0f, 30.0f});
    AvatarHandle ball = MakeBody(kAS_Circle, {60.0f, 30.0f}, 1.0f);
    struct InsideCase
    {
        XVector2f pos;
        bool inside;
    };
    // The landscape is 128 by 64 units; the disc reaches 4 units from its centre.
    for (const InsideCase& c : {InsideCase{{60.0f, 30.0f}, true}, InsideCase{{5.0f, 30.0f}, true}, InsideCase{{2.0f, 30.0f}, false},
                                InsideCase{{126.0f, 30.0f}, false}, InsideCase{{60.0f, 62.5f}, false}, InsideCase{{60.0f, -1.0f}, false}}) {
        // The whole outline has to fit. At x = 5 the disc spans 1 to 9 and is inside; at 2 it
        // starts at -2, at 126 it ends at 130, and at y = 62.5 it ends at 66.5, above the top at
        // 64.
        disc.SetPosition(c.pos);
        EXPECT_EQ(man->IsAvatarInsideLandscape(disc.GetIdent()), c.inside) << c.pos.x << ", " << c.pos.y;
        EXPECT_EQ(disc.IsInsideLandscape(), c.inside);
    }

    QelAssertCapture capture;
    // Other shapes are answered with a report and a fixed value: true for the circle, false for
    // the probe.
    EXPECT_TRUE(man->IsAvatarInsideLandscape(ball.GetIdent()));
    EXPECT_TRUE(capture.Saw("false && \"not implemented yet\""));
    EXPECT_FALSE(man->IsAvatarInsideLandscape(man->GetProbeHandle().GetIdent()));
    EXPECT_TRUE(capture.Saw("false && \"unhandled avatar shape\""));
}

TEST_F(PhysicsShapeTest, MappedShapesMarkTheirCellsInTheObstacleMap)
{
    // An 8 x 8 pixel square (4 x 4 units) centred at (20, 10): landscape columns 36 .. 43 and
    // rows 16 .. 23 counted from the bottom.
    ASSERT_GE(LoadShape("Square", BoxImage(16, 4.0f, 4.0f)), 0);
    AvatarHandle square = MakeShapeBody("Square", {20.0f, 10.0f});
    square.SetFlags(kAF_Active | kAF_Mapped);
    AvatarHandle unmapped = MakeShapeBody("Square", {40.0f, 10.0f});
    // The circle is mapped too, but it has no compiled shape. The loop below accepts no ident
    // except the square's, so the circle must leave the map untouched.
    AvatarHandle ball = MakeBody(kAS_Circle, {60.0f, 10.0f}, 2.0f);
    ball.SetFlags(kAF_Active | kAF_Mapped);
    man->RebuildOverlapSpans();

    const auto rasterise = [&](float fScale, float fOffset) {
        // 0xFFFF marks a cell that nothing covers; covered cells hold the avatar's ident.
        std::vector<uint16_t> map(PhysicsMan::kObstacleMapColumns * PhysicsMan::kObstacleMapRows, 0xFFFF);
        man->RasteriseObstacles(map.data(), fScale, fOffset);
        return map;
    };
    const auto cell = [](const std::vector<uint16_t>& map, uint32_t column, uint32_t row) {
        return map[row * PhysicsMan::kObstacleMapColumns + column];
    };

    // Scale 1: half a pixel per map cell, so the square covers cells 18 .. 21 in both directions.
    std::vector<uint16_t> map = rasterise(1.0f, 0.0f);
    // Halving the pixels gives columns 36 / 2 = 18 to 43 / 2 = 21 and rows 16 / 2 = 8 to 23 / 2 =
    // 11, which makes 4 x 4 = 16 cells. One more cell on each side is tolerated for rounding at
    // the edge.
    uint32_t marked = 0;
    for (uint32_t row = 0; row < PhysicsMan::kObstacleMapRows; ++row) {
        for (uint32_t column = 0; column < PhysicsMan::kObstacleMapColumns; ++column) {
            if (cell(map, column, row) == 0xFFFF) continue;
            ++marked;
            EXPECT_EQ(cell(map, column, row), square.GetIdent());
            EXPECT_TRUE(column >= 17 && column <= 22 && row >= 7 && row <= 12) << column << ", " << row;
        }
    }
    EXPECT_GE(marked, 16u);
    EXPECT_EQ(cell(map, 19, 9), square.GetIdent());
    EXPECT_EQ(cell(map, 20, 10), square.GetIdent());
    EXPECT_EQ(cell(map, 40, 10), 0xFFFF) << "square " << unmapped.GetIdent() << " is not mapped";

    // The offset moves the columns; columns left of the map are skipped.
    map = rasterise(1.0f, 2.0f);
    // An offset of 2 moves columns 18 .. 21 to 20 .. 23, so 21 is covered and 18 is free again. At
    // -100 the whole square lies left of column 0.
    EXPECT_EQ(cell(map, 21, 9), square.GetIdent());
    EXPECT_EQ(cell(map, 18, 9), 0xFFFF);
    map = rasterise(1.0f, -100.0f);
    EXPECT_EQ(std::count(map.begin(), map.end(), 0xFFFF), static_cast<std::ptrdiff_t>(map.size()));

    // Raised near the top at scale 4, its rows run past the map and are clamped to the last one;
    // higher still they are dropped.
    square.SetPosition({20.0f, 48.0f});
    map = rasterise(4.0f, 0.0f);
    // Column 80 is the square's centre, 20 units times the scale of 4.
    EXPECT_EQ(cell(map, 80, PhysicsMan::kObstacleMapRows - 1), square.GetIdent());
    square.SetPosition({20.0f, 60.0f});
    map = rasterise(4.0f, 0.0f);
    EXPECT_EQ(std::count(map.begin(), map.end(), 0xFFFF), static_cast<std::ptrdiff_t>(map.size()));
}

TEST_F(PhysicsShapeTest, TheLandscapeQueryOfACompiledShapeGivesTheLandItCoversAndCuttingRemovesIt)
{
    // The disc (radius 4 units, 8 pixels) at (30, 16.5) reaches rows 100 and 101 of the ground.
    ASSERT_GE(LoadShape("Disc", DiscImage(32, 8.0f)), 0);
    AvatarHandle disc = MakeShapeBody("Disc", {30.0f, 16.5f});
    const LandscapeSpanRecord* pRecords = nullptr;
    const uint32_t count = man->QueryLandscape(disc.GetIdent(), pRecords);
    ASSERT_GT(count, 0u);
    for (uint32_t i = 0; i < count; ++i) {
        // The disc spans x 26 to 34, which is columns 52 to 68 at two pixels a unit.
        EXPECT_GE(pRecords[i].nColumn, 52);
        EXPECT_LE(pRecords[i].nColumn, 68);
        // Rows count from the top here. The disc's lowest point, y = 12.5, lies at row 127 - 25 =
        // 102, and the ground starts at row 100, so a span outside 100 .. 102 would hold land the
        // disc does not cover.
        EXPECT_GE(pRecords[i].nFirstRow, 100);
        EXPECT_LE(pRecords[i].nLastRow, 102);
        EXPECT_LE(pRecords[i].nFirstRow, pRecords[i].nLastRow);
    }
    EXPECT_TRUE(disc.TouchesLandscape());
    // The cut takes away exactly what the query found, so the same body in the same place no
    // longer touches land afterwards.
    EXPECT_TRUE(disc.CutFromLandscape());
    EXPECT_FALSE(disc.TouchesLandscape());

    // Clear of the ground, or without its descriptor: no land.
    disc.SetPosition({90.0f, 40.0f});
    EXPECT_EQ(man->QueryLandscape(disc.GetIdent(), pRecords), 0u);
    // The ground at x = 90 has not been cut and the disc would reach into it, so the 0 below comes
    // from the missing descriptor and not from missing land.
    disc.SetPosition({90.0f, 16.5f});
    Avatar(disc.GetIdent()).m_nDescriptor = -1;
    EXPECT_EQ(man->QueryLandscape(disc.GetIdent(), pRecords), 0u);
}
