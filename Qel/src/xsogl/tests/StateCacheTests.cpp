// The GL state cache: which calls a flush issues for what was marked, on a recording call table,
// and that its calls are valid on llvmpipe.
#include "OglTestSupport.h"

#include "xsogl/Xgl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using OglTest::RecordingGl;

// The tests mark state through the xgl calls, flush, and compare the GL calls recorded with those
// expected. The cache keeps two records, the wanted state and the state GL is believed to have,
// and a flush issues calls for the differences. This helper writes one expected call in the
// recorder's text form, so unit 3 gives "glActiveTexture 0x84c3". The fixture points the global
// g_pApiState at a block of its own and puts the old pointer back afterwards. The last test runs
// the same calls on the real driver, where a GL error is what counts.
std::string Call(const char* pszName, GLenum eArg)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s 0x%x", pszName, eArg);
    return text;
}

// A cache block of its own, designated while the test runs, with the recording table.
class StateCacheTest : public ::testing::Test
{
protected:
    // With four units, 0 to 3 are valid and 4 is the first one out of range. The previous block is
    // remembered so that TearDown can designate it again.
    void SetUp() override
    {
        m_pPrevious = g_pApiState;
        g_pApiState = &m_state;
        m_state.m_uImageUnitCount = 4;
        m_state.m_uTextureUnitCount = 4;
        m_state.m_uUsedUnitCount = 4;
    }

    // The block is a member of the fixture and dies with it, so the global pointer must be moved
    // off it here.
    void TearDown() override { g_pApiState = m_pPrevious; }

    XglApiState m_state;
    RecordingGl m_gl;
    XglApiState* m_pPrevious = nullptr;
};

// Both ends are checked. A negative report has to be clamped before it is narrowed to a byte: -3
// as a byte is 253, which would end up as 16 instead of 1.
TEST_F(StateCacheTest, UnitCountsAreClampedToOneToSixteen)
{
    const struct
    {
        GLint nReported;
        uint8_t uExpected;
    } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {8, 8}, {16, 16}, {40, 16}};
    for (const auto& c : cases) {
        m_gl.integers = {{GL_MAX_TEXTURE_UNITS, c.nReported}, {GL_MAX_TEXTURE_IMAGE_UNITS, c.nReported}};
        xglQueryUnitCounts();
        EXPECT_EQ(m_state.m_uTextureUnitCount, c.uExpected) << c.nReported;
        EXPECT_EQ(m_state.m_uImageUnitCount, c.uExpected) << c.nReported;
    }
}

TEST_F(StateCacheTest, UnitChangesAreIssuedOnlyOnADifference)
{
    // Each pair sends one call: the first changes the unit and the second finds it already active.
    xglActiveTexture(3);
    xglActiveTexture(3);
    xglClientActiveTexture(2);
    xglClientActiveTexture(2);
    EXPECT_EQ(m_gl.Calls(), (std::vector<std::string>{Call("glActiveTexture", GL_TEXTURE3),
                                                       Call("glClientActiveTexture", GL_TEXTURE2)}));
    EXPECT_EQ(m_state.m_uActiveUnit, 3);
    EXPECT_EQ(m_state.m_uClientActiveUnit, 2);
}

TEST_F(StateCacheTest, OutOfRangeUnitsAndArraysAreIgnored)
{
    XglApiState before;
    // Copied with memcpy because memcmp below compares raw bytes, padding included, which a plain
    // assignment need not copy.
    std::memcpy(&before, &m_state, sizeof before);
    xglActiveTexture(4);
    xglClientActiveTexture(200);
    xglDisableTextures(16);
    xglApplyTextureTargets(99);
    // One below and one above the range of client array enums, to catch a slot computed from the
    // enum without a range check.
    xglEnableClientState(GL_VERTEX_ARRAY - 1);
    xglEnableClientState(GL_EDGE_FLAG_ARRAY + 1);
    xglResetClientState(GL_TEXTURE_2D);
    xglEnableTexture(GL_TEXTURE_3D);
    EXPECT_TRUE(m_gl.Calls().empty());
    EXPECT_EQ(std::memcmp(&before, &m_state, sizeof before), 0) << "nothing written";
}

TEST_F(StateCacheTest, NoDesignatedBlockIsIgnored)
{
    // Each call must cope with a null block by doing nothing. TearDown replaces the pointer, so it
    // need not be set back here.
    g_pApiState = nullptr;
    xglEnableClientState(GL_VERTEX_ARRAY);
    xglActiveTexture(1);
    xglFlush();
    EXPECT_TRUE(m_gl.Calls().empty());
}

TEST_F(StateCacheTest, UnusedUnitsLoseTheirTargetAndCoordinateArrayAtAFlush)
{
    for (uint32_t uUnit = 0; uUnit < 4; ++uUnit) {
        // Both records say "on", so there is no difference to act on. Only the used count of 0 set
        // below makes the flush turn the units off.
        m_state.m_aCurUnit[uUnit] = kXglUnitTexture2D | kXglUnitCoordArray;
        m_state.m_aWantedUnit[uUnit] = kXglUnitTexture2D | kXglUnitCoordArray;
    }
    xglSetUsedUnitCount(0);
    xglFlush();
    EXPECT_EQ(m_gl.Count(Call("glDisable", GL_TEXTURE_2D)), 4u);
    EXPECT_EQ(m_gl.Count(Call("glDisableClientState", GL_TEXTURE_COORD_ARRAY)), 4u);
    // A bare name counts calls whatever their argument.
    EXPECT_EQ(m_gl.Count("glEnable"), 0u);
    for (uint32_t uUnit = 0; uUnit < 4; ++uUnit) {
        EXPECT_EQ(m_state.m_aCurUnit[uUnit], 0) << uUnit;
        // The wanted bits are cleared as well, so raising the used count later does not bring
        // these units back; they have to be enabled again.
        EXPECT_EQ(m_state.m_aWantedUnit[uUnit], 0) << uUnit;
    }
    EXPECT_EQ(m_state.m_uActiveUnit, 0);
    EXPECT_EQ(m_state.m_uClientActiveUnit, 0);
}

// A lower target that is on stays on under a higher one: GL's precedence picks the higher, and
// the cache then knows only the wanted one.
TEST_F(StateCacheTest, TargetsFollowThePrecedenceRule)
{
    // The steps build on each other. In step 2 the 1-D target stays on in GL while the cache
    // records only 2-D, so step 3 disables 2-D alone. In step 5 the cube map must be disabled,
    // because it outranks the 1-D target now wanted and GL would go on using it.
    const struct
    {
        GLenum eWanted;  // 0: none
        std::vector<std::string> calls;
    } steps[] = {
        {GL_TEXTURE_1D, {Call("glEnable", GL_TEXTURE_1D)}},
        {GL_TEXTURE_2D, {Call("glEnable", GL_TEXTURE_2D)}},
        {0, {Call("glDisable", GL_TEXTURE_2D)}},
        {GL_TEXTURE_CUBE_MAP, {Call("glEnable", GL_TEXTURE_CUBE_MAP)}},
        {GL_TEXTURE_1D, {Call("glEnable", GL_TEXTURE_1D), Call("glDisable", GL_TEXTURE_CUBE_MAP)}},
        {GL_TEXTURE_1D, {}},
    };
    // The flag is global, so its value is saved and put back. It is turned on because the steps
    // use the cube-map target.
    const bool bCubeMap = g_bTextureCubeMap;
    g_bTextureCubeMap = true;
    for (const auto& step : steps) {
        if (step.eWanted)
            xglEnableTexture(step.eWanted);
        else
            xglDisableTextures();
        m_gl.ClearCalls();
        xglApplyTextureTargets(0);
        EXPECT_EQ(m_gl.Calls(), step.calls) << step.eWanted;
    }
    g_bTextureCubeMap = bCubeMap;
}

TEST_F(StateCacheTest, EnablingATargetKeepsTheCoordinateArrayBit)
{
    xglEnableTexCoordArray();
    xglEnableTexture(GL_TEXTURE_2D);
    xglEnableTexture(GL_TEXTURE_CUBE_MAP);
    // Target and coordinate array share one word per unit. Choosing a new target replaces the old
    // target's bit and must leave the array's bit alone.
    EXPECT_EQ(m_state.m_aWantedUnit[0], kXglUnitTextureCubeMap | kXglUnitCoordArray);
    xglEnableTexture(GL_TEXTURE_3D);
    EXPECT_EQ(m_state.m_aWantedUnit[0], kXglUnitTextureCubeMap | kXglUnitCoordArray) << "3-D is refused";
}

TEST_F(StateCacheTest, DisabledCoordinateArraysComeBackWhereStillWanted)
{
    for (uint32_t uUnit = 0; uUnit < 3; ++uUnit) {
        xglClientActiveTexture(uUnit);
        xglEnableTexCoordArray();
    }
    // All three units want their array, but only units 0 and 1 count as used, so the flush enables
    // two.
    xglSetUsedUnitCount(2);
    xglFlush();
    EXPECT_EQ(m_gl.Count(Call("glEnableClientState", GL_TEXTURE_COORD_ARRAY)), 2u) << "unit 2 is unused";

    // This sends its calls at once, without a flush, and only for the two arrays that are on. The
    // wanted bits stay, which is why the next flush enables both again.
    xglDisableAllTexCoordArrays();
    EXPECT_EQ(m_gl.Count(Call("glDisableClientState", GL_TEXTURE_COORD_ARRAY)), 2u);
    m_gl.ClearCalls();
    xglFlush();
    EXPECT_EQ(m_gl.Count(Call("glEnableClientState", GL_TEXTURE_COORD_ARRAY)), 2u);
    EXPECT_EQ(m_state.m_aCurUnit[0] & kXglUnitCoordArray, kXglUnitCoordArray);
    EXPECT_EQ(m_state.m_aCurUnit[1] & kXglUnitCoordArray, kXglUnitCoordArray);
    EXPECT_EQ(m_state.m_aCurUnit[2] & kXglUnitCoordArray, 0);
}

TEST_F(StateCacheTest, AFlushAfterForgettingIssuesEnablesOnly)
{
    xglEnableClientState(GL_VERTEX_ARRAY);
    xglEnableClientState(GL_NORMAL_ARRAY);
    xglEnableTexCoordArray();
    xglEnableTexture(GL_TEXTURE_2D);
    xglActiveTexture(1);
    xglEnableTexture(GL_TEXTURE_2D);
    xglFlush();
    // Only marked, not flushed: GL still has the normal array on when the state is forgotten.
    xglDisableClientState(GL_NORMAL_ARRAY);

    // Forgetting treats everything as off and keeps what is wanted. That fits a new context, where
    // these enables start off. The flush thus sends enables for the vertex array, one coordinate
    // array and two texture units, and no disable for the normal array.
    xglForgetCurrentState();
    m_gl.ClearCalls();
    xglFlush();
    EXPECT_EQ(m_gl.Count("glDisable"), 0u);
    EXPECT_EQ(m_gl.Count("glDisableClientState"), 0u);
    EXPECT_EQ(m_gl.Count(Call("glEnable", GL_TEXTURE_2D)), 2u);
    EXPECT_EQ(m_gl.Count(Call("glEnableClientState", GL_VERTEX_ARRAY)), 1u);
    EXPECT_EQ(m_gl.Count(Call("glEnableClientState", GL_TEXTURE_COORD_ARRAY)), 1u);
}

TEST_F(StateCacheTest, ClientArraysExceptCoordinatesAreAppliedInSlotOrder)
{
    // The enums are consecutive, so the loop also marks GL_TEXTURE_COORD_ARRAY, which lies between
    // the index and edge-flag arrays. Six are marked and five are sent, since the coordinate array
    // belongs to a unit and is applied elsewhere.
    for (GLenum eArray = GL_VERTEX_ARRAY; eArray <= GL_EDGE_FLAG_ARRAY; ++eArray) xglEnableClientState(eArray);
    xglApplyClientArrays();
    EXPECT_EQ(m_gl.Calls(), (std::vector<std::string>{
                                Call("glEnableClientState", GL_VERTEX_ARRAY),
                                Call("glEnableClientState", GL_NORMAL_ARRAY),
                                Call("glEnableClientState", GL_COLOR_ARRAY),
                                Call("glEnableClientState", GL_INDEX_ARRAY),
                                Call("glEnableClientState", GL_EDGE_FLAG_ARRAY),
                            }));
    m_gl.ClearCalls();
    // A reset clears both records without a GL call. The array is still on in GL, but the cache
    // sees no difference and sends nothing.
    xglResetClientState(GL_COLOR_ARRAY);
    xglApplyClientArrays();
    EXPECT_TRUE(m_gl.Calls().empty()) << "reset: wanted and current both off";
}

TEST_F(StateCacheTest, AnUnchangedFlushWalksEveryUnitAndSendsTheColour)
{
    // Only the image unit count is raised, while the texture unit count stays at 4. The 16 unit
    // changes below show that the walk goes by image units.
    m_state.m_uImageUnitCount = 16;
    xglFlush();
    m_gl.ClearCalls();
    xglFlush();
    EXPECT_EQ(m_gl.Count("glActiveTexture"), 16u);
    EXPECT_EQ(m_gl.Count("glColor4f"), 1u);
    // 16 unit changes and one colour make 17, so an unchanged flush sends no enable or disable.
    EXPECT_EQ(m_gl.Calls().size(), 17u);
}

TEST_F(StateCacheTest, DrawCallsFlushFirst)
{
    xglEnableClientState(GL_VERTEX_ARRAY);
    xglDrawArrays(GL_TRIANGLES, 0, 3);
    ASSERT_GE(m_gl.Calls().size(), 2u);
    // The enable comes directly before the draw. Issued after it, the draw would run without its
    // vertex array.
    EXPECT_EQ(m_gl.Calls()[m_gl.Calls().size() - 2], Call("glEnableClientState", GL_VERTEX_ARRAY));
    EXPECT_EQ(m_gl.Calls().back(), "glDrawArrays 0x4 0x0 0x3");

    m_gl.ClearCalls();
    xglResetTextureUnit();
    // The matrix mode ends on modelview, so that later matrix calls do not change the texture
    // matrix by accident.
    EXPECT_EQ(m_gl.Calls(), (std::vector<std::string>{Call("glDisable", GL_TEXTURE_GEN_S),
                                                       Call("glDisable", GL_TEXTURE_GEN_T),
                                                       Call("glMatrixMode", GL_TEXTURE), "glLoadIdentity",
                                                       Call("glMatrixMode", GL_MODELVIEW)}));
}

// The cache's calls on the driver: unit counts of llvmpipe, and no flush leaves an error.
TEST(StateCacheOnDriverTest, FlushesLeaveNoGlError)
{
    OglTest::MakeSharedGlCurrent();
    XglApiState state;
    XglApiState* pPrevious = g_pApiState;
    g_pApiState = &state;
    xglQueryUnitCounts();
    EXPECT_GE(state.m_uTextureUnitCount, 1);
    EXPECT_LE(state.m_uTextureUnitCount, 8) << "coordinate arrays above GL_MAX_TEXTURE_COORDS cannot be made active";
    EXPECT_EQ(state.m_uImageUnitCount, 16);
    // GL keeps an error until it is read, so any left by earlier work is drained first. The checks
    // below then speak only for this test's calls.
    while (glGetError() != GL_NO_ERROR) {
    }

    xglSetUsedUnitCount(2);
    xglEnableClientState(GL_VERTEX_ARRAY);
    xglEnableTexCoordArray();
    xglEnableTexture(GL_TEXTURE_2D);
    xglActiveTexture(1);
    xglEnableTexture(GL_TEXTURE_CUBE_MAP);
    // Unit 10 is an image unit, but it lies above the coordinate units and above the used count of
    // 2. The flush has to pass over it without selecting a client unit the driver would reject.
    xglActiveTexture(10);
    xglEnableTexture(GL_TEXTURE_1D);
    xglFlush();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The second flush covers the way down: with no unit used, the targets and arrays turned on
    // above are switched off.
    xglSetUsedUnitCount(0);
    xglDisableAllTexCoordArrays();
    xglFlush();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    xglResetTextureUnit();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The cache leaves GL as it found it for the next test.
    xglDisableClientState(GL_VERTEX_ARRAY);
    // The disable above reaches GL through this flush, so it has to run while the local block is
    // still designated. The old pointer goes back last, before the block leaves scope.
    xglFlush();
    g_pApiState = pPrevious;
}

}  // namespace
