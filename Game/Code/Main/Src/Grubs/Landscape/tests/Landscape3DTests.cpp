// The 3-D landscape's data side: sizes and layers, height-map loads, the mesh and its levels, job
// lists, culling, snapshots, edits, texels and the fort image copies. No GL context is involved.

#include "Grubs/Landscape/Landscape3D.h"
#include "Grubs/tests/CameraViewApp.h"
#include "Grubs/tests/SceneEngine.h"

#include "Landscape/BaseLandscape.h"
#include "Landscape/SpanArray.h"
#include "Landscape/tests/LandscapeTestSupport.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/StandardWrappers.h"
#include "XS/XImage.h"
#include "XS/XRenderAttributes.h"
#include "XS/XTextureMap.h"
#include "XS/XUniform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

using LandscapeTest::BuildColumns;
using LandscapeTest::Column;

// A 256 x 128-cell renderer: 4 x 2 sections, maps of 512 x 256 samples.
class Landscape3DTest : public ::testing::Test
{
protected:
    // The maps hold two samples per cell each way, so a sample column is twice a vertex or texel
    // column: sample (256, 128) belongs to texel (128, 64).
    static constexpr int32_t kW = 512;
    static constexpr int32_t kH = 256;

    void SetUp() override
    {
        // The render-state attributes take their index from the running scene engine.
        GrubsTest::UseSceneEngine();
        // Cleared before the landscape is made, so a check for zero asserts also covers what Init
        // raises.
        asserts.Clear();
        land = MakeLand(256, 128, false);
    }

    // World size equals cell count here, so one cell is one world unit and a vertex's x and y can
    // be compared directly with its lattice place. The depth of 150 units is the factor in the
    // depth sums further down.
    static std::unique_ptr<Landscape3D> MakeLand(int32_t resX, int32_t resY, bool fast)
    {
        auto p = std::make_unique<Landscape3D>();
        p->Init(float(resX), float(resY), 150.0f, resX, resY, 0, false, false, fast);
        return p;
    }

    // Row 0 is the top of the land: land height y sits in row kH - 1 - y. Neither index is
    // checked, so a test has to stay inside 512 x 256.
    uint16_t& FrontAt(int32_t column, int32_t row) { return land->GetFrontHeightMap()[row * kW + column]; }
    // Writes the samples only. Vertices and texels keep their old contents until a rebuild or a
    // job reads the map again.
    void FillFront(uint16_t value) { std::fill_n(land->GetFrontHeightMap(), kW * kH, value); }
    // A vertex job leaves a texture job and a smooth job behind, so all four lists are tested
    // again after each frame instead of counting frames up front.
    void DrainJobs()
    {
        while (!land->GetVertexJobs().Empty() || !land->GetTextureJobs().Empty() || !land->GetSmoothJobs().Empty() ||
               !land->GetLODJobs().Empty())
            land->Update(nullptr, nullptr, 0.0f);
    }

    // Declared before the landscape, so it is destroyed after it and still exists while the
    // landscape's destructor runs.
    QelAssertCapture asserts;
    std::unique_ptr<Landscape3D> land;
};

TEST_F(Landscape3DTest, InitSizesTheMeshAndReportsResolutionsBeyondTheLimits)
{
    // Sections are 64 cells wide: 1024 / 64 = 16 and 512 / 64 = 8. The snapshot is one map of
    // 16-bit samples, 2048 * 1024 * 2 = 4194304 bytes, and a full section is 65 * 65 vertices of
    // four int16_t, 33800 bytes.
    auto big = MakeLand(1024, 512, false);
    EXPECT_EQ(big->GetSectionsX(), 16);
    EXPECT_EQ(big->GetSectionsY(), 8);
    EXPECT_EQ(big->GetHeightMapWidth(), 2048u);
    EXPECT_EQ(big->GetHeightMapHeight(), 1024u);
    EXPECT_EQ(big->GetSnapshotSize(), 4194304u);
    EXPECT_EQ(big->GetSection(0, 0, 0)->vertices.size() * sizeof(int16_t), 33800u);
    EXPECT_FALSE(big->IsVisible());
    EXPECT_EQ(asserts.Count(), 0u);
    big.reset();
    // 1088 cells are 17 sections, one more than the widest size accepted without an assert. The
    // returned landscape is dropped at once; only the report matters.
    MakeLand(1088, 512, false);
    EXPECT_TRUE(asserts.Saw("nResX <= XLandscapeDefs::k3DLandscapeResX"));

    // Layers 5 and 7 are depths of 145 and 120 units in sample steps: 32766 / 150 = 218.44 steps
    // per unit, 145 * 218.44 = 31673.8 and 120 * 218.44 = 26212.8.
    EXPECT_FLOAT_EQ(land->GetDepthLayer(5), 31673.8f);
    EXPECT_FLOAT_EQ(land->GetDepthLayer(7), 26212.8f);
    EXPECT_EQ(land->GetDepthLayer(8), 2125.26709f);
}

TEST_F(Landscape3DTest, LevelOfDetailFollowsTheCameraDepth)
{
    // The stored limits are midpoints of neighbouring distances, (10 + 20) / 2 = 15 and (20 + 40)
    // / 2 = 30. The last one is 2^32, large enough that ordinary depths stay below it.
    land->SetLODDistances(10.0f, 20.0f, 40.0f);
    EXPECT_EQ(land->GetLODDistances()[0], 15.0f);
    EXPECT_EQ(land->GetLODDistances()[1], 30.0f);
    EXPECT_EQ(land->GetLODDistances()[2], 4294967296.0f);
    // Each limit is tried just below and exactly on its value: a depth equal to the limit already
    // takes the coarser level.
    const struct
    {
        float z;
        uint32_t level;
    } cases[] = {{14.9f, 0}, {15.0f, 1}, {29.9f, 1}, {30.0f, 2}, {1000.0f, 2}};
    for (const auto& c : cases) EXPECT_EQ(land->SelectLOD(c.z), c.level) << c.z;
    EXPECT_EQ(asserts.Count(), 0u);

    // These values are stored as given, without midpoints. With every limit negative the choice
    // still ends at level 2, a valid index, besides raising the assert.
    land->SetLODDistanceValues(-1.0f, -1.0f, -1.0f);
    EXPECT_EQ(land->SelectLOD(5.0f), 2u);
    EXPECT_TRUE(asserts.Saw("m_fLODDistances[kHighLOD] > 0.0f"));
}

TEST_F(Landscape3DTest, ColourScaleChangesOnlyUnderTheFastShader)
{
    // Without the fast shader the call has no effect and the uniform keeps its first value of 2.2.
    land->SetColourScale(1.1f);
    EXPECT_EQ(land->GetFloatUniform("ColourScale")->GetValue(), 2.2f);
    auto fast = MakeLand(256, 128, true);
    fast->SetColourScale(1.1f);
    EXPECT_EQ(fast->GetFloatUniform("ColourScale")->GetValue(), 1.1f);
    const XVector4f tweak = land->GetVectorUniform("LightTweak[5]")->GetValue();
    EXPECT_EQ(tweak.x + tweak.y + tweak.z + tweak.w, 4.0f);
}

TEST_F(Landscape3DTest, InitMakesTheEngineObjectsWithTheirFirstValues)
{
    const auto& main = land->GetRenderAttributes(true);
    const auto& shadow = land->GetRenderAttributes(false);
    // The sizes are asserted, not just expected, because the lines below index the lists. The
    // casts are unchecked too, so each index has to match the order in which Init adds the
    // attributes.
    ASSERT_EQ(main.size(), 7u);
    ASSERT_EQ(shadow.size(), 6u);
    // Neither pass culls: the land's face must not depend on the strips' winding.
    EXPECT_EQ(static_cast<XCullFace*>(main[6].operator->())->GetCullMode(), kCullModeOff);
    EXPECT_EQ(static_cast<XCullFace*>(shadow[5].operator->())->GetCullMode(), kCullModeOff);
    EXPECT_EQ(static_cast<XFillMode*>(main[0].operator->())->GetFillMode(), FillMode(2));
    EXPECT_EQ(static_cast<XFillMode*>(main[1].operator->())->GetFillMode(), FillMode(3));
    EXPECT_EQ(static_cast<XDepthTest*>(main[2].operator->())->GetCompareFunction(), CompareFunction(3));
    EXPECT_FALSE(static_cast<XAlphaTest*>(main[3].operator->())->GetEnable());
    EXPECT_EQ(static_cast<XBlendModeGL*>(main[4].operator->())->GetDestFactor(), BlendFactor(0));
    EXPECT_TRUE(static_cast<XZBufferWriteEnable*>(main[5].operator->())->GetEnable());

    const XVector4f tweak = land->GetVectorUniform("ShadowTweak")->GetValue();
    EXPECT_EQ(tweak.z, 0.0018f);
    EXPECT_EQ(tweak.w, 22.0f);
    EXPECT_EQ(land->GetFloatUniform("ShadowIntensity")->GetValue(), 1.0f);
    // Differs from the fixture's landscape in the argument after the resolutions, 1 instead of 0,
    // which turns the fourth ShadowTweak value from 22 to 0. It is also the last renderer made,
    // which the hook check at the end relies on.
    auto fort = std::make_unique<Landscape3D>();
    fort->Init(256.0f, 128.0f, 150.0f, 256, 128, 1, false, false, false);
    EXPECT_EQ(fort->GetVectorUniform("ShadowTweak")->GetValue().w, 0.0f);

    XImage* pImage = land->GetNormalImage();
    EXPECT_EQ(pImage->GetFormat(), kImageFormat_A8R8G8B8);
    // The image lies on its side: 256 x 128 cells give 128 texels of width and 256 of height.
    // GetTexel still takes the land's x first.
    EXPECT_EQ(pImage->GetWidth(), 128);
    EXPECT_EQ(pImage->GetHeight(), 256);
    // The texture holds this very image, not a copy, so texels rewritten in the image are the ones
    // the texture uploads.
    EXPECT_EQ(land->GetNormalTexture()->GetTexture(), pImage);
    EXPECT_EQ(land->GetNormalTexture()->GetMinFilter(), FilterMode(3));

    land->SetVisible(true);
    land->UpdateShaderConstants();
    const XVector4f info = land->GetVectorUniform("InfoFrag")->GetValue();
    EXPECT_EQ(info.x, 256.0f);
    EXPECT_FLOAT_EQ(info.w, 120.0f);
    EXPECT_FLOAT_EQ(land->GetVectorUniform("InfoFragRep")->GetValue().x, 256.0f * 0.0052083335f);
    EXPECT_EQ(land->GetVectorUniform("IlluminationRect")->GetValue().x, 1.0f / 1792.0f);
    EXPECT_NE(g_LandscapeLightDir[2], 0.0f);
    land->SetLightDirection({0.0f, 1.0f, 0.0f});
    // The uniform holds the negated direction, and the setter writes it without another
    // UpdateShaderConstants call.
    EXPECT_EQ(land->GetVectorUniform("LightDir")->GetValue().y, -1.0f);

    // The render-pass script's "UpdateLandscape" reaches the renderer made last.
    ASSERT_EQ(Landscape3D::GetInstance(), fort.operator->());
    fort->SetVisible(true);
    // Still zero after SetVisible, which shows that the 256 read below comes from the hook and not
    // from an earlier step.
    EXPECT_EQ(fort->GetVectorUniform("InfoFrag")->GetValue().x, 0.0f);
    Landscape3D::UpdateLandscapeHook(nullptr, "ignored");
    EXPECT_EQ(fort->GetVectorUniform("InfoFrag")->GetValue().x, 256.0f);
}

TEST_F(Landscape3DTest, HeightMapLoadsKeepOnlyTheFrontOfTheLevel)
{
    std::vector<uint16_t> level(kW * kH, 42241);
    // Samples are halved on loading and the halves divided at 21120: 42242 gives 21121 and stays
    // in front, while 42241 gives 21120, which leaves 0 in front and goes to the back map.
    level[0] = 42242;
    land->LoadLevelHeightMap(level.data());
    EXPECT_EQ(land->GetFrontHeightMap()[0], 21121);
    EXPECT_EQ(land->GetFrontHeightMap()[1], 0);
    EXPECT_EQ(land->GetBackHeightMap()[1], 21120);

    // The right fort half lands in the right half of every row.
    FillFront(0);
    std::vector<uint16_t> half(256 * kH, 60000);
    // The last argument is the first column written. 256 + 256 = 512 just fits, and 60000 is
    // halved to 30000 as in a level load.
    land->LoadFortHeightMap(half.data(), 256, kH, 256);
    EXPECT_EQ(FrontAt(255, 10), 0);
    EXPECT_EQ(FrontAt(256, 10), 30000);
    EXPECT_EQ(FrontAt(511, kH - 1), 30000);

    // A half that does not fit is refused whole.
    FillFront(0);
    // 300 + 256 = 556 passes the map's 512 columns. Column 400 would lie inside the part that
    // fits, so its 0 shows that nothing is clipped and copied.
    land->LoadFortHeightMap(half.data(), 256, kH, 300);
    EXPECT_EQ(FrontAt(400, 0), 0);
    EXPECT_TRUE(asserts.Saw("bFits && \"The fort half does not fit the height maps\""));
}

TEST_F(Landscape3DTest, SetHeightMapsRaisesIndestructibleLandAndRefusesOtherSizes)
{
    LandscapeTest::LandscapeScope scope;
    BaseLandscape& base = *scope.landscape;
    base.CreateLandscape(0, kW, kH, false, false, false);
    std::vector<Column> columns(kW, Column{{200, kH - 1, 1}});
    // Only column 3 gets material 2, the indestructible one. Its neighbour, column 4, has the same
    // rows in material 1 and acts as the control.
    columns[3] = {{200, kH - 1, 2}};
    BuildColumns(base.GetSpanArray(), kH, columns);

    std::vector<uint16_t> front(kW * kH, 30000), back(kW * kH, 20000);
    land->SetHeightMaps(&base, front.data(), back.data(), kW, kH, false);
    // Map row 0 is span row 255, inside the span that starts at 200, so the loaded 30000 is
    // replaced by the indestructible height.
    EXPECT_EQ(FrontAt(3, 0), Landscape3D::kIndestructibleHeight);
    EXPECT_EQ(FrontAt(3, kH - 1), 30000);  // span row 0 is empty
    EXPECT_EQ(FrontAt(4, 0), 30000);

    std::vector<uint16_t> small(16, 1);
    // Both sizes are wrong and the maps stay as they were: the sample keeps 30000 instead of
    // taking the 1 from the small map.
    land->SetHeightMaps(&base, small.data(), small.data(), 4, 4, false);
    EXPECT_TRUE(asserts.Saw("uHeightMapWidth == (m_nAXxktd2) && \"Height map width does not match width of 3D landscape\""));
    EXPECT_EQ(FrontAt(4, 0), 30000);

    // With no maps supplied, the relief comes from the spans alone: 32766 in front where there is
    // land, 0 where there is none, and the higher value again for indestructible land.
    land->BuildFromLandscape(&base);
    EXPECT_EQ(land->GetBackHeightMap()[0], 27766);
    EXPECT_EQ(FrontAt(3, 0), Landscape3D::kIndestructibleHeight);
    EXPECT_EQ(FrontAt(4, 0), 32766);
    EXPECT_EQ(FrontAt(4, kH - 1), 0);
}

TEST_F(Landscape3DTest, VerticesSampleTheMapsAndShareTheirBorders)
{
    // Each sample holds its column, so a vertex's depth tells which column it read.
    for (int32_t r = 0; r < kH; ++r)
        for (int32_t c = 0; c < kW; ++c) FrontAt(c, r) = uint16_t(c * 60);
    land->RebuildVertices(0, false);
    // Repeats the stored precision: vertices are int16_t in thirtieths of a unit, cut towards
    // zero. Column 134 holds 8040, a depth of 36.806, which is kept as 1104 / 30 = 36.8.
    const auto depthOf = [](int32_t column) { return std::trunc(float(column * 60) * 150.0f / 32766.0f * 30.0f) / 30.0f; };
    const int16_t* v = land->GetSection(0, 1, 0)->vertices.data();
    // Row 0 (even) is shifted half a cell and reads column 128 + 2n + 1; row 1 reads 128 + 2n.
    EXPECT_EQ(v[0], int16_t(std::trunc((0.5f * 64.0f / 64.0f + 64.0f) * 30.0f)));
    // Truncation matters here: column 129 holds 7740, which comes to 1062.99 thirtieths and is
    // stored as 1062, where rounding would give 1063.
    EXPECT_EQ(v[2], int16_t(std::trunc(float(129 * 60) * 150.0f / 32766.0f * 30.0f)));
    EXPECT_FLOAT_EQ(land->ReadVertex(64 + 3, 1)[2], depthOf(128 + 6));
    // The last vertex column clamps to the map.
    EXPECT_FLOAT_EQ(land->ReadVertex(256, 0)[2], depthOf(kW - 1));

    // A write at a section corner reaches all four copies.
    land->WriteVertex(64, 64, {1.0f, 2.0f, 3.0f, 4.0f});
    // Each entry is section x, section y, then the vertex's column and row inside that section.
    // World vertex (64, 64) is the first vertex of section (1, 1) and the last of section (0, 0),
    // so a write that missed one copy would open a crack at the corner.
    const int32_t corner[4][4] = {{1, 1, 0, 0}, {0, 1, 64, 0}, {1, 0, 0, 64}, {0, 0, 64, 64}};
    for (const auto& c : corner) {
        const int16_t* p = land->GetSection(0, c[0], c[1])->vertices.data() + 4 * (c[3] * 65 + c[2]);
        // The depth of 3 units is stored as 3 * 30 = 90.
        EXPECT_EQ(p[2], 90) << c[0] << "," << c[1];
    }
    // A vertex off the lattice can be read without harm: it answers with its own row and a depth
    // of 0, so callers can ask for neighbours across the land's edge.
    const auto outside = land->ReadVertex(-1, 5);
    EXPECT_EQ(outside[2], 0.0f);
    EXPECT_EQ(outside[1], 5.0f);
}

TEST_F(Landscape3DTest, EveryLevelKeepsEveryBorderVertex)
{
    for (uint32_t level = 0; level < 3; ++level) {
        for (int32_t i = 0; i <= 64; ++i) {
            // Vertices are numbered row * 65 + column, so the four values walk the first row, the
            // last row, the first column and the last column. Keeping them all lets sections of
            // different levels meet without gaps.
            for (uint32_t vertex : {uint32_t(i), uint32_t(64 * 65 + i), uint32_t(i * 65), uint32_t(i * 65 + 64)})
                EXPECT_TRUE(Landscape3D::LODUsesVertex(level, vertex)) << level << ":" << vertex;
        }
        const auto& indices = Landscape3D::GetLODIndices(level);
        const size_t used = Landscape3D::GetLODUsedVertices(level).size();
        // Indices point into the level's shortened vertex list, not into the 65 x 65 lattice, so
        // the list's length is the bound.
        for (uint16_t index : indices) ASSERT_LT(index, used);
        EXPECT_EQ(land->GetSection(level, 0, 0)->vertices.size(), 4 * used);
    }
    EXPECT_LT(Landscape3D::GetLODUsedVertices(2).size(), Landscape3D::GetLODUsedVertices(1).size());
    // Vertex (5, 5) lies inside the section at odd coordinates and is dropped at level 1, so the
    // border rule is not met simply by keeping everything.
    EXPECT_FALSE(Landscape3D::LODUsesVertex(1, 5 * 65 + 5));
}

TEST_F(Landscape3DTest, ACoarseVertexWithOneOutlyingNeighbourTakesTheAverageBesideIt)
{
    // Level 1 around the vertex (32, 32) of section (0, 0): ring A .. F at spacing 2.
    const struct
    {
        std::vector<std::pair<int32_t, int32_t>> raised;
        bool moved;
    } cases[] = {
        {{{30, 32}}, true},                     // A alone: average of F and B
        {{{30, 32}, {31, 34}}, true},           // A and B: average of F and C
        {{{30, 32}, {31, 34}, {33, 34}}, false}, // three: left alone
    };
    for (const auto& c : cases) {
        // Map and vertices are both reset for each case; otherwise the spikes of the previous case
        // would still count as outliers.
        FillFront(0);
        land->RebuildVertices(0, false);
        for (const auto& [x, y] : c.raised) {
            // The spike goes into the vertices and not into the map, so it has to be written after
            // RebuildVertices, which would overwrite it, and before RebuildLowLOD, which reads it.
            auto v = land->ReadVertex(x, y);
            v[2] = 50.0f;
            land->WriteVertex(x, y, v);
        }
        land->RebuildLowLOD(false, false);
        const int16_t* p = land->GetSection(1, 0, 0)->vertices.data();
        // Coarse vertices are stored in the order of the used list, so the place of lattice vertex
        // 32 * 65 + 32 = 2112 is found by counting the entries before it.
        size_t compact = 0;
        for (uint16_t vertex : Landscape3D::GetLODUsedVertices(1)) {
            if (vertex == 32 * 65 + 32) break;
            ++compact;
        }
        const auto original = land->ReadVertex(32, 32);
        // The coarse x is compared with the full-detail one in thirtieths of a unit; a change
        // means that the vertex took an average in place of its own position.
        const int16_t x = p[4 * compact];
        if (c.moved)
            EXPECT_NE(x, int16_t(std::trunc(original[0] * 30.0f)));
        else
            EXPECT_EQ(x, int16_t(std::trunc(original[0] * 30.0f)));
        EXPECT_EQ(p[4 * compact + 2], 0);  // the neighbours beside the spike are flat
    }
}

// The first build of the coarse levels, over land rough enough that many vertices are evened out
// beside a section's edge: every coarse vertex stays on its own lattice place, none is pulled
// towards the world's origin by a neighbour section that held no vertices yet.
TEST_F(Landscape3DTest, TheCoarseLevelsOfAFreshLandscapeKeepTheirVerticesInPlace)
{
    const std::unique_ptr<Landscape3D> fresh = MakeLand(256, 128, false);
    uint16_t* pFront = fresh->GetFrontHeightMap();
    // One sample in five is 30000 and the rest are 0, a jump of about 137 units between
    // neighbours.
    for (int32_t row = 0; row < kH; ++row)
        for (int32_t column = 0; column < kW; ++column)
            pFront[row * kW + column] = (column * 7 + row * 13) % 5 == 0 ? 30000 : 0;
    // No RebuildLowLOD follows, so this one call has to fill levels 1 and 2 as well, and in an
    // order that gives a section's neighbours their vertices before they are averaged.
    fresh->RebuildVertices(0, false);
    for (uint32_t level = 1; level < 3; ++level) {
        const std::vector<uint16_t>& used = Landscape3D::GetLODUsedVertices(level);
        for (int32_t sy = 0; sy < 2; ++sy) {
            for (int32_t sx = 0; sx < 4; ++sx) {
                const int16_t* p = fresh->GetSection(level, sx, sy)->vertices.data();
                for (size_t i = 0; i < used.size(); ++i) {
                    // A used entry is a lattice number: 2112 is column 32, row 32, which in
                    // section (2, 1) is world (160, 96). The tolerance of 4 leaves room for the
                    // half-cell shift and the averaging, but not for a pull towards the origin.
                    const float x = float(sx * 64 + used[i] % 65), y = float(sy * 64 + used[i] / 65);
                    ASSERT_NEAR(p[4 * i] / 30.0f, x, 4.0f) << level << " " << sx << "," << sy << " " << used[i];
                    ASSERT_NEAR(p[4 * i + 1] / 30.0f, y, 4.0f) << level << " " << sx << "," << sy << " " << used[i];
                }
            }
        }
    }
}

TEST_F(Landscape3DTest, JobsRunOnePerListPerFrame)
{
    land->MarkSectionDirty(1, 1);
    // A section already waiting is not queued twice, and (9, 9) lies outside the 4 x 2 sections
    // and is ignored, so four calls leave two jobs.
    land->MarkSectionDirty(1, 1);
    land->MarkSectionDirty(9, 9);
    land->MarkSectionDirty(2, 0);
    land->QueueAllLODRebuilds();
    EXPECT_EQ(land->GetVertexJobs().Pairs().size(), 2u);
    EXPECT_EQ(land->GetLODJobs().Pairs().size(), 8u);

    // One frame takes the oldest entry of the vertex and level lists. The vertex job for (1, 1)
    // adds a texture and a smooth job that wait for a later frame, so those lists show 1 and not
    // 0.
    land->Update(nullptr, nullptr, 0.0f);
    EXPECT_EQ(land->GetVertexJobs().Pairs().size(), 1u);
    EXPECT_EQ(land->GetTextureJobs().Pairs().size(), 1u);
    EXPECT_EQ(land->GetSmoothJobs().Pairs().size(), 1u);
    EXPECT_EQ(land->GetLODJobs().Pairs().size(), 7u);
    EXPECT_EQ(land->GetVertexJobs().Front(), (Landscape3D::JobPair{2, 0}));
    EXPECT_EQ(land->GetFloatUniform("BaseWaterLevel")->GetValue(), 0.0f);
}

TEST_F(Landscape3DTest, CullingKeepsSectionsInViewAboveTheWater)
{
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Shadow pass: orthographic; sections are 64 x 64 units, centres at 32 + 64 i.
    land->CullShadowSections(identity, {0.0f, 100.0f, 0.0f, 100.0f}, -1000.0f);
    // Each section counts as its centre plus and minus 64 units, wider than its real half size of
    // 32. Section 3 has its centre at 224 and starts at 160, beyond the limit of 100.
    EXPECT_EQ(land->GetSection(0, 0, 0)->shadowVisible, 1);
    EXPECT_EQ(land->GetSection(0, 2, 0)->shadowVisible, 1);  // 96 .. 224 reaches 100
    EXPECT_EQ(land->GetSection(0, 3, 0)->shadowVisible, 0);
    // Water up to the top of the lower row leaves it unflagged whatever the camera sees.
    land->CullShadowSections(identity, {-1e9f, 1e9f, -1e9f, 1e9f}, 96.0f);
    EXPECT_EQ(land->GetSection(0, 0, 0)->shadowVisible, 0);
    EXPECT_EQ(land->GetSection(0, 0, 1)->shadowVisible, 1);

    // Main pass: the camera 100 units in front looks down -z. A section at the right edge of the
    // view stays flagged, one beyond it does not; a centre behind the camera is not culled.
    float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -32, -32, -100, 1};
    land->CullMainSections(view, {-1.0f, 1.0f, -1.0f, 1.0f}, -1000.0f);
    EXPECT_EQ(land->GetSection(0, 0, 0)->mainVisible, 1);
    EXPECT_EQ(land->GetSection(0, 1, 0)->mainVisible, 1);  // (0 .. 128) / 100 meets the right edge
    EXPECT_EQ(land->GetSection(0, 3, 0)->mainVisible, 0);
    // The land is now behind the camera, where dividing by the distance would give no useful edge.
    // The section that was culled a moment ago is flagged again.
    view[14] = 100.0f;
    land->CullMainSections(view, {-1.0f, 1.0f, -1.0f, 1.0f}, -1000.0f);
    EXPECT_EQ(land->GetSection(0, 3, 0)->mainVisible, 1);
}

TEST_F(Landscape3DTest, SnapshotAndRestoreKeepTheFrontMap)
{
    // 7919 is odd, so the low 16 bits run through every value, twice over the 131072 samples.
    // Carved bits and both bytes of a sample are therefore covered.
    for (int32_t i = 0; i < kW * kH; ++i) land->GetFrontHeightMap()[i] = uint16_t((i * 7919) & 0xFFFF);
    const std::vector<uint16_t> before(land->GetFrontHeightMap(), land->GetFrontHeightMap() + kW * kH);
    std::vector<uint8_t> buffer(land->GetSnapshotSize());
    land->Snapshot(buffer.data(), uint32_t(buffer.size()));
    // Block order: block (0, 0)'s first row holds samples 0 .. 7, then its second row.
    EXPECT_EQ(buffer[16], uint8_t(before[kW] & 0xFF));
    FillFront(0);
    land->Restore(buffer.data(), uint32_t(buffer.size()));
    EXPECT_EQ(std::vector<uint16_t>(land->GetFrontHeightMap(), land->GetFrontHeightMap() + kW * kH), before);
    // The snapshot has no back map in it; restoring fills the back with 2 instead.
    EXPECT_EQ(land->GetBackHeightMap()[123], 2);

    FillFront(5);
    // Two bytes short is refused before anything is written, so the map keeps its 5.
    land->Restore(buffer.data(), uint32_t(buffer.size()) - 2);
    EXPECT_TRUE(asserts.Saw("(BufferSize==m_HeightMapMemSize) && \"Restore buffer isn't the right size\""));
    EXPECT_EQ(FrontAt(100, 100), 5);
}

// A restore puts the height maps back in every application, and makes the drawn land (the
// vertices and the texels) again from them only in one that draws frames.
TEST_F(Landscape3DTest, ARestoreMakesTheDrawnLandAgainOnlyWhereFramesAreDrawn)
{
    // A depth of 10000 with the carved bit set, so a rebuild shows both in the vertices and in the
    // texels' fourth byte.
    const uint16_t marked = 10000 | 0x8000;
    FillFront(marked);
    std::vector<uint8_t> buffer(land->GetSnapshotSize());
    land->Snapshot(buffer.data(), uint32_t(buffer.size()));
    for (bool bDrawn : {false, true}) {
        SCOPED_TRACE(bDrawn ? "drawn" : "no frames");
        FillFront(20000);
        // Vertices and texels are first built from 20000 without marks, about 91.6 units deep. A
        // rebuild from the snapshot would give about 45.8, so the comparison below tells whether
        // one took place.
        land->RebuildVertices(0, false);
        land->UpdateWholeTexture();
        const float depth = land->ReadVertex(40, 40)[2];
        {
            // The application lives only for the restore, inside its own block; the checks run
            // after it is gone.
            GrubsTest::CameraViewApp app(nullptr, 800, 400);
            if (!bDrawn) app.DisableRendering();
            land->Restore(buffer.data(), uint32_t(buffer.size()));
        }
        EXPECT_EQ(FrontAt(100, 100), marked);
        EXPECT_EQ(land->GetBackHeightMap()[123], 2);
        EXPECT_EQ(land->ReadVertex(40, 40)[2] != depth, bDrawn);
        // Each carved neighbour adds 5, and the 7 x 7 window without its centre has 48 of them: 48
        // * 5 = 240.
        EXPECT_EQ(land->GetTexel(40, 40)[3], bDrawn ? 240 : 0) << "the carved mark";
    }
}

TEST_F(Landscape3DTest, CratersLowerEmptySamplesOnly)
{
    SpanArray spans;
    spans.Reset(kH);
    FillFront(32766);
    // The span array is empty, so every sample counts as open and may be carved. The y given here
    // is the map row itself, without the flip that the editor strokes use.
    land->AddCrater(256.0f, 128.0f, 10.0f, &spans);
    const uint16_t centre = FrontAt(256, 128);
    EXPECT_EQ(centre & 0x8000, 0x8000);
    // The bowl's centre lies its radius below layer 7: 26212.8 - 2184.4 = 24028.4, cut to 24028.
    // The carved bit is masked off first, as it is not part of the depth.
    EXPECT_EQ(centre & 0x7FFF, std::trunc(26212.8f - 218.44f * 10.0f));
    EXPECT_EQ(FrontAt(256 + 13, 128), 32766);  // beyond the window
    EXPECT_EQ(land->GetLODJobs().Pairs().size(), 8u);

    // Below the crater scale: nothing carved, the sections still queued.
    FillFront(32766);
    // A radius of 1.5 is under the scale of 2. The scale is kept by the landscape, so it is put
    // back to 1 before the next craters.
    land->SetCraterScale(2.0f);
    land->AddCrater(300.0f, 130.0f, 1.5f, &spans);
    EXPECT_EQ(FrontAt(300, 130), 32766);
    EXPECT_FALSE(land->GetVertexJobs().Empty());
    land->SetCraterScale(1.0f);

    // Land in the span array keeps its samples; a dent lowers them all the same. Row 0 never moves.
    std::vector<Column> columns(kW, Column{{0, kH - 1, 1}});
    BuildColumns(spans, kH, columns);
    FillFront(32766);
    land->AddCrater(100.0f, 2.0f, 8.0f, &spans);
    EXPECT_EQ(FrontAt(100, 2), 32766);
    land->AddDent(100.0f, 2.0f, 8.0f);
    EXPECT_LT(FrontAt(100, 2) & 0x7FFF, 32766);
    EXPECT_EQ(FrontAt(100, 0), 32766);

    // Never raised, and a bowl deeper than the relief stops at 0 rather than wrapping.
    FillFront(100);
    // The land is already lower than the dent would make it. The sample stays exactly 100, so the
    // carved bit is not set either.
    land->AddDent(200.0f, 100.0f, 20.0f);
    EXPECT_EQ(FrontAt(200, 100), 100);
    FillFront(32766);
    // By the crater's formula the centre would be 26212.8 - 218.44 * 140, about -4369. It is held
    // at 0, and only the carved bit remains.
    land->AddDent(200.0f, 100.0f, 140.0f);
    EXPECT_EQ(FrontAt(200, 100), 0x8000);
}

TEST_F(Landscape3DTest, EditorStrokesWriteTheLayerValues)
{
    // Modes 0 and 1 write layers 5 and 7. Modes 2 and 3 write layer 7 less one and two steps of
    // layer 8: 26212.8 - 2125.3 = 24087.5 and 26212.8 - 4250.5 = 21962.3, all cut to whole
    // numbers.
    const uint16_t rectValues[4] = {31673, 26212, 24087, 21962};
    for (uint32_t mode = 0; mode < 4; ++mode) {
        FillFront(0);
        land->DrawRect(10.0f, 10.0f, 4.0f, 4.0f, mode, false);
        EXPECT_EQ(FrontAt(12, kH - 12), rectValues[mode]) << mode;
        EXPECT_EQ(FrontAt(6, kH - 12), 0);
    }
    land->DrawRect(10.0f, 10.0f, 4.0f, 4.0f, 7, false);
    EXPECT_TRUE(asserts.Saw("false && \"invalid draw mode\""));

    FillFront(0);
    // The two rows come in descending order and the stroke still covers what lies between them:
    // land row 15 is map row 240.
    land->DrawColumn(20, 10, 5, 0, false);
    EXPECT_EQ(FrontAt(5, kH - 1 - 15), 31673);
    // The last argument erases: 0 is written whatever the mode.
    land->DrawColumn(20, 10, 5, 3, true);
    EXPECT_EQ(FrontAt(5, kH - 1 - 15), 0);
    land->DrawColumn(20, 10, kW, 0, false);  // outside: nothing

    FillFront(30000);
    // Punching writes both maps for land rows 10 to 12. Unlike DrawColumn, it reports a column
    // outside the land through an assert.
    land->PunchColumn(40, 10, 12);
    EXPECT_EQ(FrontAt(40, kH - 1 - 11), 26212 - 6000);
    EXPECT_EQ(land->GetBackHeightMap()[(kH - 1 - 11) * kW + 40], 19837);
    EXPECT_EQ(land->GetLODJobs().Pairs().size(), 8u);
    land->PunchColumn(kW + 3, 0, 1);
    EXPECT_TRUE(asserts.Saw("nLandX >= 0 && nLandX < nLandWidth && \"Invalid land coordinate\""));

    land->Clear();
    // Both bytes of a cleared back sample are 0x4D.
    EXPECT_EQ(land->GetBackHeightMap()[7], 0x4D4D);
    EXPECT_EQ(land->GetVertexJobs().Pairs().size(), 8u);
}

TEST_F(Landscape3DTest, RaisingAOneColumnRegionFillsItWhole)
{
    SpanArray spans;
    spans.Reset(kH);
    // Every column's line is started before the region is raised, as raising also adds solid spans
    // to the array.
    for (uint32_t x = 0; x < kW; ++x) spans.StartLine(x);
    FillFront(0);
    // First and last column are the same, so the region has no width as a difference. Both end
    // rows and the spans between them must still be filled.
    land->RaiseRegion(50, 100, 50, 130, &spans);
    EXPECT_EQ(FrontAt(50, kH - 1 - 100), 32766);
    EXPECT_EQ(FrontAt(50, kH - 1 - 130), 32766);
    EXPECT_NE(spans.IsPixelSolid(50, 115), nullptr);
    // The far corner lies beyond the land in both directions. The region is cut at the edges, and
    // the top map row is still reached.
    land->RaiseRegion(kW - 4, 0, kW + 40, kH + 9, &spans);
    EXPECT_EQ(FrontAt(kW - 3, 0), 32766);
}

TEST_F(Landscape3DTest, TexelsCarryNormalsCarvedMarksAndCoverage)
{
    FillFront(20000);
    land->UpdateWholeTexture();
    // On flat land the normal has no x or y part, and 128 is the stored form of zero.
    EXPECT_EQ(land->GetTexel(40, 40)[0], 128);
    EXPECT_EQ(land->GetTexel(40, 40)[1], 128);
    EXPECT_EQ(land->GetTexel(40, 40)[3], 0);

    FillFront(20000 | 0x8000);
    land->UpdateTextureRegion(40, 40, 41, 41, nullptr);
    EXPECT_EQ(land->GetTexel(40, 40)[3], 240);
    FillFront(20000);
    // The end of a range is not included, so 40 to 40 is empty. The map no longer holds marks, so
    // the 240 still there shows that the texel was not rewritten.
    land->UpdateTextureRegion(40, 40, 40, 41, nullptr);  // empty: nothing
    EXPECT_EQ(land->GetTexel(40, 40)[3], 240);

    // A slope in x tilts the normal away from the rising side.
    for (int32_t r = 0; r < kH; ++r)
        for (int32_t c = 0; c < kW; ++c) FrontAt(c, r) = uint16_t(10000 + c * 20);
    land->UpdateTextureRegion(40, 40, 41, 41, nullptr);
    EXPECT_LT(land->GetTexel(40, 40)[0], 128);

    // Indestructible land in all seven span columns for seven texel rows, and for one.
    SpanArray spans;
    std::vector<Column> columns(64, Column{{0, kH - 1, 2}});
    BuildColumns(spans, kH, columns);
    land->UpdateTextureRegion(10, 0, 11, 7, &spans);
    // Full coverage comes to 256 and is limited to 255 to fit the byte.
    EXPECT_EQ(land->GetTexel(10, 6)[2], 255);
    columns.assign(64, Column{{kH - 4, kH - 2, 2}});
    BuildColumns(spans, kH, columns);
    land->UpdateTextureRegion(10, 0, 11, 7, &spans);
    // One row in seven is covered: 256 / 7 = 36.57, cut to 36.
    EXPECT_EQ(land->GetTexel(10, 0)[2], 36);
    auto fast = MakeLand(256, 128, true);
    fast->UpdateTextureRegion(10, 0, 11, 1, &spans);
    // The fast shader's landscape stores a curve of the same coverage: 36 / 256 gives 1 -
    // 0.859375^4 = 0.4546, which is 116 of 256.
    EXPECT_EQ(fast->GetTexel(10, 0)[2], std::min(255, int(std::trunc((1.0f - std::pow(1.0f - 36.0f / 256.0f, 4.0f)) * 256.0f))));

    // Land column 20 is texel column 10. This call writes full marks, 255, where the region update
    // gave the share of 36, and texel rows without indestructible land get 0.
    land->MarkIndestructibleColumn(20, &spans);
    EXPECT_EQ(land->GetTexel(10, 0)[2], 255);
    EXPECT_EQ(land->GetTexel(10, 5)[2], 0);
    // Columns just past either edge are ignored without an assert.
    land->MarkIndestructibleColumn(kW, &spans);
    land->MarkIndestructibleColumn(-1, &spans);
    EXPECT_EQ(asserts.Count(), 0u);
}

// The texels' normals and carved marks against the per-sample loop they were first written as
// (kept here as the reference): every texel of a rough front map with carved samples, the map's
// edges and corners among them, takes the same bytes.
TEST_F(Landscape3DTest, TexelNormalsAndMarksMatchTheSampleLoopOverAWholeMap)
{
    // A constant seed and unsigned wrap-around give the same rough map in every run.
    uint32_t seed = 12345;
    for (int32_t r = 0; r < kH; ++r)
        for (int32_t c = 0; c < kW; ++c) {
            seed = seed * 1664525u + 1013904223u;
            // The largest sum is 8000 + 8999 + 4095 = 21094, under 0x8000, so a depth never sets
            // the carved bit by itself.
            const uint16_t depth = uint16_t(8000 + (c * 37 + r * 11) % 9000 + (seed >> 20));
            FrontAt(c, r) = uint16_t(depth | ((seed >> 9) % 5 == 0 ? ILandscape3D::kCarvedSampleBit : 0));
        }
    land->UpdateWholeTexture();

    // Weights for offsets -3 to 3, equal and opposite about the centre, so level land cancels to
    // no tilt.
    constexpr float kKernel[7] = {-0.7f, -1.0f, -1.0f, 0.0f, 1.0f, 1.0f, 0.7f};
    const int32_t resX = kW / 2, resY = kH / 2;
    const float scale = 150.0f / DepthLayers::kHeightScale;  // the fixture's depth
    // One texel stands for two samples each way and reads the first of them.
    const auto sample = [&](int32_t x, int32_t y) { return FrontAt(2 * x, 2 * y); };
    uint32_t differing = 0;
    for (int32_t x = 0; x < resX; ++x)
        for (int32_t y = 0; y < resY; ++y) {
            const int32_t h0 = sample(x, y) & Landscape3D::kDepthMask;
            uint32_t mark = 0;
            float gx = 0.0f, gy = 0.0f, gz = 1.0f;
            // The window is cut at the map's edges, not wrapped or clamped: a corner texel sees 15
            // neighbours, an inner one 48. Since gz grows by 1 per neighbour, the slope is weighed
            // against the number actually seen.
            for (int32_t dx = std::max(-x, -3); dx < std::min(resX - x, 4); ++dx)
                for (int32_t dy = std::max(-y, -3); dy < std::min(resY - y, 4); ++dy) {
                    if (dx == 0 && dy == 0) continue;
                    const uint16_t s = sample(x + dx, y + dy);
                    if ((s & ILandscape3D::kCarvedSampleBit) != 0) mark += 5;
                    const float d = -static_cast<float>((s & Landscape3D::kDepthMask) - h0) * scale;
                    gx += d * kKernel[dx + 3];
                    gy += d * kKernel[dy + 3];
                    gz += 1.0f;
                }
            const float inverse = 1.0f / std::sqrt(gx * gx + gy * gy + gz * gz);
            const uint8_t* pTexel = land->GetTexel(x, y);
            // A texel counts once however many bytes differ, and one total keeps a broken loop
            // from printing thousands of failures. The third byte, the indestructible coverage, is
            // left out.
            differing += pTexel[0] != uint8_t(QelTruncToInt32(gx * inverse * 100.0f + 128.0f)) ||
                         pTexel[1] != uint8_t(QelTruncToInt32(gy * inverse * 100.0f + 128.0f)) || pTexel[3] != uint8_t(mark);
        }
    EXPECT_EQ(differing, 0u);
}

// The texture uploads the normal image again only when it is marked changed (as drawing a frame
// clears the mark): every way of rewriting its texels marks it, the frame jobs after a crater
// among them, so the drawn land takes the crater's carved marks.
TEST_F(Landscape3DTest, RewritingTheTexelsMarksTheNormalImageForUploadAgain)
{
    XImage* pImage = land->GetNormalImage();
    ASSERT_NE(pImage, nullptr);
    SpanArray spans;
    spans.Reset(kH);
    FillFront(32766);
    // The crater comes last because its marks are read after the loop; another map load behind it
    // would wipe them out.
    const std::vector<std::pair<const char*, std::function<void()>>> rewrites = {
        {"whole texture", [&] { land->UpdateWholeTexture(); }},
        {"indestructible column", [&] { land->MarkIndestructibleColumn(20, &spans); }},
        {"height maps", [&] {
             std::vector<uint16_t> maps(size_t(kW) * kH, 32766);
             land->SetHeightMaps(nullptr, maps.data(), maps.data(), kW, kH, false);
         }},
        {"a crater's frame jobs", [&] {
             land->AddCrater(256.0f, 128.0f, 10.0f, &spans);
             // AddCrater only queues the sections. The texels, and with them the changed mark,
             // follow when the frame jobs run.
             DrainJobs();
         }},
    };
    for (const auto& [what, rewrite] : rewrites) {
        pImage->ClearChanged();
        rewrite();
        EXPECT_TRUE(pImage->IsChanged()) << what;
    }
    // Sample (256, 128) is texel (128, 64). Its farthest neighbours are 6 samples away each way,
    // about 8.5 in a line and inside the radius of 10, so all 48 are carved and the mark is 240.
    EXPECT_EQ(land->GetTexel(128, 64)[3], 240) << "the crater's centre texel carries its carved mark";
    pImage->ClearChanged();
    // DrainJobs left the lists empty, so this frame has no texels to rewrite.
    land->Update(nullptr, nullptr, 0.0f);
    EXPECT_FALSE(pImage->IsChanged()) << "a frame without texel jobs uploads nothing";
}

TEST_F(Landscape3DTest, FortHalvesCopyIntoTheLeftImagesOrAreReported)
{
    // Format, size and mip count are set before Allocate, which needs them to know how much
    // storage to make.
    const auto image = [](ImageFormat format, uint16_t width, uint16_t height) {
        QelPtr<XImage> p = new XImage;
        p->SetFormat(format);
        p->SetWidth(width);
        p->SetHeight(height);
        p->SetMipLevels(1);
        p->Allocate();
        return p;
    };
    QelPtr<XImage> fortD = image(kImageFormat_DXT5, 3072, 2048), rightD = image(kImageFormat_DXT5, 1024, 2048);
    QelPtr<XImage> fortN = image(kImageFormat_A8R8G8B8, 3072, 3072), rightN = image(kImageFormat_A8R8G8B8, 1536, 3072);
    // DXT5 packs 4 x 4 pixels into 16 bytes, so the 1024-pixel image has 256 blocks per row. This
    // marks block 3 of block row 7.
    rightD->GetWritableData()[16 * (256 * 7 + 3)] = 0xAB;
    rightN->GetWritableData()[4 * (1536 * 9 + 5)] = 0xCD;
    Landscape3D::CopyFortHalves(fortD, fortN, rightD, rightN);
    uint32_t bytes = 0;
    // The right half starts 1024 pixels in, which is block 256 of the 768 in a row.
    EXPECT_EQ(fortD->GetData(&bytes)[16 * (768 * 7 + 256 + 3)], 0xAB);
    // The normal images hold 4 bytes per pixel, and their right half starts at pixel 1536.
    EXPECT_EQ(fortN->GetData(&bytes)[4 * (3072 * 9 + 1536 + 5)], 0xCD);
    EXPECT_EQ(asserts.Count(), 0u);

    QelPtr<XImage> small = image(kImageFormat_A8R8G8B8, 64, 64);
    Landscape3D::CopyFortHalves(fortD, fortN, rightD, small);
    EXPECT_TRUE(asserts.Saw("bFits && \"The fort images are too small for the copy\""));
    // The two destinations are swapped, so each has a format that neither matches its source nor
    // is the one required, and one call raises all four reports.
    Landscape3D::CopyFortHalves(fortN, fortD, rightD, rightN);
    for (const char* text :
         {"CopyDataD.pImageDest->GetFormat() == CopyDataD.pImageSrc->GetFormat() && \"Fort diffuse textures are different formats\"",
          "CopyDataD.pImageDest->GetFormat() == kImageFormat_DXT5 && \"Fort diffuse texture must be DXT5\"",
          "CopyDataN.pImageDest->GetFormat() == CopyDataN.pImageSrc->GetFormat() && \"Fort normal textures are different formats\"",
          "CopyDataN.pImageDest->GetFormat() == kImageFormat_A8R8G8B8 && \"Fort normal texture must be A8_R8_G8_B8\""})
        EXPECT_TRUE(asserts.Saw(text)) << text;
}

TEST_F(Landscape3DTest, DestructionLogsItsSteps)
{
    // Capturing starts right before the reset and the whole text is compared, so any extra output
    // during destruction fails the test too.
    testing::internal::CaptureStdout();
    land.reset();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log,
              "Landscape3D::~Landscape3D() start\nLandscape3D::~Landscape3D() 1\nLandscape3D::~Landscape3D() 2\n"
              "Landscape3D::~Landscape3D() 3\nLandscape3D::~Landscape3D() 4\nLandscape3D::~Landscape3D() 5\n"
              "Landscape3D::~Landscape3D() 6\nLandscape3D::~Landscape3D() 7\nLandscape3D::~Landscape3D() end\n");
    // This landscape was the last one made, so its destructor has to clear the instance pointer or
    // the update hook would reach a dead object.
    EXPECT_EQ(Landscape3D::GetInstance(), nullptr);
}

}  // namespace
