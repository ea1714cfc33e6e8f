// The OpenGL draw action's fixed-function handlers on a recording GL table: geometry and
// skinning, render attributes, textures, shaders and sprites, and the compile action.
#include "OglTestSupport.h"

#include "xsogl/IXOglCompileAction.h"
#include "xsogl/XOglApiResourceManager.h"
#include "xsogl/XOglDrawAction.h"
#include "xsogl/XOglDrawHandlers.h"
#include "xsogl/XSOglClassIds.h"
#include "xsogl/Xgl.h"

#include "XS/XBone.h"
#include "XS/XCubeTextureMap.h"
#include "XS/XCustomShaders.h"
#include "XS/XLightScope.h"
#include "XS/XPsLight.h"
#include "XS/XGeoSet.h"
#include "XS/XImage.h"
#include "XS/XIndexArray.h"
#include "XS/XIndexedGeoSet.h"
#include "XS/XLineSet.h"
#include "XS/XParticleSet.h"
#include "XS/XRenderAttributes.h"
#include "XS/XShader.h"
#include "XS/XShape.h"
#include "XS/XSkinShape.h"
#include "XS/XSpriteSets.h"
#include "XS/XTexFont.h"
#include "XS/XTextureMap.h"
#include "XS/XVertexAttributeSets.h"
#include "XS/XWeightSet.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace FixedDraw {

using OglTest::RecordingGl;

// A class that cannot be created yields null. The tests use the result without looking, so a
// missing class shows up as a crash at its first use.
template <class T>
QelPtr<T> Make()
{
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    if (!pUnknown) return nullptr;
    return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown)));
}

// Vertex i lies at (i, 0, 0), so a test can tell from x which vertex it is looking at.
QelPtr<XCoord3fSet> Coords(uint32_t n)
{
    QelPtr<XCoord3fSet> coords = Make<XCoord3fSet>();
    XCoord3f* p = coords->EditData(n);
    for (uint32_t i = 0; i < n; ++i) p[i] = {static_cast<float>(i), 0.0f, 0.0f};
    return coords;
}

// Values are stored unchecked, which lets a test build a set whose indices lie outside its
// vertices.
QelPtr<XIndexSet> Indices(std::initializer_list<uint16_t> values)
{
    QelPtr<XIndexSet> indices = Make<XIndexSet>();
    std::copy(values.begin(), values.end(), indices->EditData(static_cast<uint32_t>(values.size())));
    return indices;
}

// An image of the format laid out by the image itself, its pixels all zero.
QelPtr<XImage> LaidOutImage(ImageFormat eFormat, uint16_t uWidth, uint16_t uHeight, uint16_t uLevels)
{
    // Allocate lays out the levels from the format, size and level count set before it, so those
    // four setters have to come first. Raising the level count afterwards leaves levels without
    // any data, which one of the upload tests does on purpose.
    QelPtr<XImage> image = Make<XImage>();
    image->SetFormat(eFormat);
    image->SetWidth(uWidth);
    image->SetHeight(uHeight);
    image->SetMipLevels(uLevels);
    EXPECT_EQ(image->Allocate(), S_OK);
    return image;
}

// The filters stay at the map's defaults; a test that depends on one sets it itself.
QelPtr<XOglTextureMap> MapOf(XImage* pImage)
{
    QelPtr<XOglTextureMap> map = Make<XOglTextureMap>();
    map->SetTexture(pImage);
    return map;
}

// The space after the name keeps a longer name out: asking for glTexCoord does not collect
// glTexCoordPointer. The second comparison takes in calls recorded without arguments, such as
// glEndList.
std::vector<std::string> CallsNamed(const RecordingGl& gl, const std::string& name)
{
    std::vector<std::string> calls;
    for (const std::string& call : gl.Calls())
        if (call.rfind(name + " ", 0) == 0 || call == name) calls.push_back(call);
    return calls;
}

// A cache block of four image units and four coordinate sets designated while the test runs;
// the action's traversal set-up has run, so its stream buffer exists.
class FixedDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The global pointer is saved before it is redirected to the fixture's own block, so that
        // tests can read the cached state directly and TearDown can put the old block back.
        m_pPrevious = g_pApiState;
        g_pApiState = &m_state;
        m_state.m_uImageUnitCount = 4;
        m_state.m_uTextureUnitCount = 4;
        // CreateInstance hands over a reference of its own. The smart pointer takes another one,
        // after which the first is released; without that Release the action would outlive the
        // test.
        IXOglDrawAction* pAction = nullptr;
        Qelmo::Get()->CreateInstance(CLSID_XOglDrawAction, IID_IXOglDrawAction, reinterpret_cast<void**>(&pAction));
        ASSERT_NE(pAction, nullptr);
        action = static_cast<XOglDrawAction*>(pAction);
        pAction->Release();
        // The traversal's opening calls go to this short-lived table, so they do not appear among
        // the calls that a test counts in its own.
        RecordingGl quiet;
        action->BeginApply(nullptr);
    }

    // GoogleTest runs this even when the assertion in SetUp has failed, and the previous pointer
    // was saved before that assertion, so it is put back in either case.
    void TearDown() override { g_pApiState = m_pPrevious; }

    // Returns what the handler answered, not just success or failure; the display list test relies
    // on the value 1.
    HRESULT Play(XContainer* pElement)
    {
        action->RefreshMethods();
        return Dispatch(static_cast<XActionBase*>(static_cast<XOglDrawAction*>(action)), pElement);
    }

    // Lives as long as the test object, because the global pointer refers to it from SetUp to
    // TearDown.
    XglApiState m_state;
    XglApiState* m_pPrevious = nullptr;
    QelPtr<XOglDrawAction> action;
};

// ---- Geometry ---------------------------------------------------------------------------------

TEST_F(FixedDrawTest, AGeometryWithADisplayListCallsItAndDispatchesNothing)
{
    RecordingGl gl;
    QelPtr<XTriangleSet> set = Make<XTriangleSet>();
    set->SetCoordSet(Coords(3));
    set->SetPrimitiveCount(1);
    set->SetDisplayList(7);
    // The handler answers 1 instead of S_OK once it has called the list. The coordinates are not
    // dispatched, so neither an array pointer nor a draw reaches GL.
    EXPECT_EQ(Play(set), 1);
    EXPECT_EQ(CallsNamed(gl, "glCallList"), std::vector<std::string>{"glCallList 0x7"});
    EXPECT_EQ(gl.Count("glVertexPointer"), 0u);
    EXPECT_EQ(gl.Count("glDrawArrays"), 0u);
}

TEST_F(FixedDrawTest, PrimitiveSetsDrawWhatTheirDataHoldsAndCountPrimitives)
{
    // Takes the set by value and returns it, so creating it and filling in its strips fit in one
    // statement. The number of lengths and the promised strip count are separate on purpose, since
    // one case makes them disagree.
    const auto strip = [](auto set, std::initializer_list<uint16_t> lengths, uint32_t nCount) {
        std::copy(lengths.begin(), lengths.end(), set->EditStripLengths(static_cast<uint32_t>(lengths.size())));
        set->SetPrimitiveCount(nCount);
        return set;
    };
    QelPtr<XTriangleStripSet> plain = strip(Make<XTriangleStripSet>(), {5}, 1);
    plain->SetCoordSet(Coords(5));
    QelPtr<XIndexedTriangleStripSet> indexed = strip(Make<XIndexedTriangleStripSet>(), {5}, 1);
    indexed->SetCoordSet(Coords(5));
    indexed->SetIndexSet(Indices({0, 1, 2, 3, 4}));
    // Two strips promised, one length given.
    QelPtr<XTriangleStripSet> short_ = strip(Make<XTriangleStripSet>(), {3}, 2);
    short_->SetCoordSet(Coords(6));
    QelPtr<XTriangleSet> triangles = Make<XTriangleSet>();
    triangles->SetCoordSet(Coords(6));
    triangles->SetPrimitiveCount(2);
    // The expected counts differ by class. The plain strip of five vertices adds 5, the indexed
    // strip of five adds its 5 - 2 = 3 triangles, and the six vertices of the triangle set add 2.
    // The short set draws the one strip whose length it has and reports the mismatch.
    const struct
    {
        XContainer* pSet;
        uint32_t nPrimitives;
        size_t nDraws;
        const char* pszReport;
    } cases[] = {
        {plain, 5, 1, nullptr},
        {indexed, 3, 1, nullptr},
        {short_, 3, 1, "nStripCount == nCount"},
        {triangles, 2, 1, nullptr},
    };
    for (const auto& c : cases) {
        RecordingGl gl;
        QelAssertCapture capture;
        // A new traversal per row starts the primitive count afresh, so the number belongs to this
        // set alone.
        ASSERT_EQ(action->BeginApply(nullptr), S_OK);
        EXPECT_EQ(Play(c.pSet), S_OK);
        EXPECT_EQ(action->GetPrimitiveCount(), c.nPrimitives) << c.pSet->GetClass()->GetName();
        EXPECT_EQ(gl.Count("glDrawArrays") + gl.Count("glDrawElements"), c.nDraws) << c.pSet->GetClass()->GetName();
        // The capture is asked only when the row names a report; otherwise both sides are false.
        EXPECT_EQ(c.pszReport != nullptr, c.pszReport && capture.Saw(c.pszReport));
    }
}

TEST_F(FixedDrawTest, IndexedTriangleSetsAreCountedPerTraversalAndBadIndicesSkipTheDraw)
{
    RecordingGl gl;
    QelPtr<XIndexedTriangleSet> good = Make<XIndexedTriangleSet>();
    good->SetCoordSet(Coords(3));
    good->SetIndexSet(Indices({0, 1, 2}));
    good->SetPrimitiveCount(1);
    ASSERT_EQ(action->BeginApply(nullptr), S_OK);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Play(good), S_OK);
    // The count stays 0 while the traversal is open and is published by EndApply. Reading it
    // earlier gives the figure of the traversal before.
    EXPECT_EQ(action->GetIndexedDrawCount(), 0u);
    ASSERT_EQ(action->EndApply(nullptr), S_OK);
    EXPECT_EQ(action->GetIndexedDrawCount(), 3u);
    EXPECT_EQ(gl.Count("glDrawElements"), 3u);

    // An index past the three vertices would make GL read past the arrays.
    QelAssertCapture capture;
    QelPtr<XIndexedTriangleSet> bad = Make<XIndexedTriangleSet>();
    bad->SetCoordSet(Coords(3));
    // Three vertices allow the indices 0 to 2, so 3 is the smallest bad value. The set still
    // answers S_OK, so the traversal goes on, and two plays leave a single report.
    bad->SetIndexSet(Indices({0, 1, 3}));
    bad->SetPrimitiveCount(1);
    EXPECT_EQ(Play(bad), S_OK);
    EXPECT_EQ(Play(bad), S_OK);
    EXPECT_EQ(gl.Count("glDrawElements"), 3u);
    EXPECT_EQ(capture.Count(), 1u);

    // Sets of classes without a handler give GL nothing of their own, nor leave it an earlier
    // geometry's arrays.
    QelPtr<XIndexedTriangleSet> unhandled = Make<XIndexedTriangleSet>();
    QelPtr<XCoord3sSet> shorts = Make<XCoord3sSet>();
    shorts->EditData(3);
    QelPtr<XIndexSet8> bytes = Make<XIndexSet8>();
    // The third index is 2 and thus in range, so it is the missing handlers that stop this draw
    // and not the index check.
    bytes->EditData(3)[2] = 2;
    unhandled->SetCoordSet(shorts);
    unhandled->SetIndexSet(bytes);
    unhandled->SetPrimitiveCount(1);
    // The good set is played first so that its vertex array and indices are there to be dropped.
    // Its draw brings the total from 3 to 4, and the unhandled set must not add a fifth.
    EXPECT_EQ(Play(good), S_OK);
    EXPECT_EQ(Play(unhandled), S_OK);
    EXPECT_EQ(gl.Count("glDrawElements"), 4u);
    // The subtraction spells out that client arrays are indexed from GL_VERTEX_ARRAY, which makes
    // the vertex array slot 0.
    EXPECT_EQ(m_state.m_aWantedClientArray[GL_VERTEX_ARRAY - GL_VERTEX_ARRAY], 0u);
    EXPECT_EQ(action->GetIndices(), nullptr);
}

TEST_F(FixedDrawTest, PlainTextureCoordinatesFeedEveryUsedUnitAndAChannelOnlyItsOwn)
{
    QelPtr<XTexCoord2fSet> coords = Make<XTexCoord2fSet>();
    coords->EditData(3);
    {
        RecordingGl gl;
        // With three used units the pointer is set for units 0 to 2. Unit 3 exists, since the
        // fixture grants four, but stays without an array.
        xglSetUsedUnitCount(3);
        EXPECT_EQ(Play(coords), S_OK);
        EXPECT_EQ(gl.Count("glTexCoordPointer"), 3u);
        for (uint32_t n = 0; n < 3; ++n) EXPECT_TRUE(m_state.m_aWantedUnit[n] & kXglUnitCoordArray) << n;
        EXPECT_FALSE(m_state.m_aWantedUnit[3] & kXglUnitCoordArray);
    }
    // Used units beyond GL's coordinate sets get none.
    {
        RecordingGl gl;
        // The smaller of the two numbers decides: four used units but two coordinate sets give two
        // pointers. The count goes back to 4 for the block that follows.
        m_state.m_uTextureUnitCount = 2;
        xglSetUsedUnitCount(4);
        EXPECT_EQ(Play(coords), S_OK);
        EXPECT_EQ(gl.Count("glTexCoordPointer"), 2u);
        m_state.m_uTextureUnitCount = 4;
    }
    {
        RecordingGl gl;
        xglSetUsedUnitCount(3);
        QelPtr<XMultiTexCoordSet> multi = Make<XMultiTexCoordSet>();
        // The null first channel still takes up unit 0, so the coordinates belong to unit 1 and
        // are not spread over the three used units.
        multi->AppendChannel(nullptr);
        multi->AppendChannel(coords);
        EXPECT_EQ(Play(multi), S_OK);
        EXPECT_EQ(gl.Count("glTexCoordPointer"), 1u);
        // Afterwards the client unit is 0 again and the multi-set flag is cleared. Were the flag
        // to stay set, a later plain set could be taken for a channel and feed one unit.
        EXPECT_EQ(m_state.m_uClientActiveUnit, 0u);
        EXPECT_EQ(action->GetFlags() & XOglDrawAction::kFlagMultiTexCoordSet, 0u);
    }
}

TEST_F(FixedDrawTest, PlainPrimitiveSetsMatchTheIndexedOnes)
{
    // Triangle lists, strips, fans and line lists map to their plain class, and a set that is
    // plain already maps to its own. Line strips have no counterpart, whether indexed or not, so a
    // caller has to expect null.
    const struct
    {
        QelClass* pClass;
        const QelClass* pExpected;
    } cases[] = {
        {&XIndexedTriangleSet::c_class, &XTriangleSet::c_class},
        {&XTriangleSet::c_class, &XTriangleSet::c_class},
        {&XIndexedTriangleStripSet::c_class, &XTriangleStripSet::c_class},
        {&XIndexedTriangleFanSet::c_class, &XTriangleFanSet::c_class},
        {&XIndexedLineSet::c_class, &XLineSet::c_class},
        {&XIndexedLineStripSet::c_class, nullptr},
        {&XLineStripSet::c_class, nullptr},
    };
    for (const auto& c : cases) {
        QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*c.pClass->GetGuid()));
        ASSERT_TRUE(pUnknown);
        auto* pSet = static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown)));
        QelPtr<XGeoSet> plain = CreatePlainPrimitiveSet(pSet);
        EXPECT_EQ(plain ? plain->GetClass() : nullptr, c.pExpected) << c.pClass->GetName();
    }
}

// ---- Skinning ---------------------------------------------------------------------------------

TEST(SkinInvSqrtTest, TheTableAndTheEstimateAreCloseToTheTrueValue)
{
    const uint8_t* pTable = GetSkinInvSqrtTable();
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(pTable[64], 255);
    // Multiplying by the true root gives 1 for an exact inverse root, so the tolerance is a
    // relative error of one in a thousand, the same for 0.01 as for 1000.
    for (float s : {0.01f, 0.5f, 1.0f, 2.0f, 3.7f, 1000.0f}) EXPECT_NEAR(SkinInvSqrt(s) * std::sqrt(s), 1.0f, 1e-3f) << s;
}

// Moves a position by (x, y, z): the point (1, 0, 0) under Translated(2, 0, 0) becomes (3, 0, 0).
XMatrix4f Translated(float x, float y, float z)
{
    XMatrix4f m;
    m.SetTranslation(x, y, z);
    return m;
}

// Bones are appended in list order, so the place in the list is the number by which weights refer
// to a bone.
QelPtr<XSkinShape> SkinOf(std::initializer_list<XMatrix4f> bones, XGeometry* pGeometry)
{
    QelPtr<XSkinShape> skin = Make<XSkinShape>();
    for (const XMatrix4f& matrix : bones) {
        QelPtr<XBone> bone = Make<XBone>();
        bone->SetTransform(matrix);
        skin->AppendBone(bone);
    }
    skin->SetGeometry(pGeometry);
    return skin;
}

TEST_F(FixedDrawTest, PlainWeightsSkinPositionsAndAZeroWeightTakesNothing)
{
    RecordingGl gl;
    QelPtr<XTriangleSet> set = Make<XTriangleSet>();
    QelPtr<XCoord3fSet> coords = Make<XCoord3fSet>();
    *coords->EditData(1) = {1.0f, 0.0f, 0.0f};
    QelPtr<XWeightSet> weights = Make<XWeightSet>();
    // Three weights per vertex and no indices: the weights belong to bones 0, 1 and 2 in turn. One
    // vertex therefore needs three weights.
    weights->SetWeightCount(3);
    float* w = weights->EditWeights(3);
    w[0] = 0.5f, w[1] = 0.0f, w[2] = 0.5f;
    set->SetCoordSet(coords);
    set->SetWeightSet(weights);
    QelPtr<XSkinShape> skin =
        SkinOf({Translated(2, 0, 0), Translated(100, 100, 100), Translated(0, 4, 0)}, set);
    EXPECT_EQ(Play(skin), S_OK);
    ASSERT_EQ(action->SkinnedPositions().size(), 1u);
    const XVector3f p = action->SkinnedPositions()[0];
    EXPECT_FLOAT_EQ(p.x, 2.0f);  // 0.5 x 3 + 0.5 x 1
    EXPECT_FLOAT_EQ(p.y, 2.0f);
    EXPECT_FLOAT_EQ(p.z, 0.0f);
}

TEST_F(FixedDrawTest, PaletteWeightsSkinUnitNormalsAndBadDataDrawsUnskinned)
{
    QelPtr<XTriangleSet> set = Make<XTriangleSet>();
    QelPtr<XCoord3fSet> coords = Coords(2);
    QelPtr<XNormal3fSet> normals = Make<XNormal3fSet>();
    XNormal3f* n = normals->EditData(2);
    n[0] = {1.0f, 0.0f, 0.0f};
    n[1] = {0.0f, 1.0f, 0.0f};
    QelPtr<XPaletteWeightSet> weights = Make<XPaletteWeightSet>();
    weights->SetWeightCount(2);
    float* w = weights->EditWeights(4);
    uint8_t* idx = weights->EditIndices(4);
    // Two weights for each of two vertices. The first vertex is shared evenly by bones 0 and 1;
    // the second rests entirely on the bone number given in idx[2].
    w[0] = 0.5f, w[1] = 0.5f, w[2] = 1.0f, w[3] = 0.0f;
    // The second vertex names a bone the skin does not have: the identity stands in.
    idx[0] = 0, idx[1] = 1, idx[2] = 9, idx[3] = 0;
    set->SetCoordSet(coords);
    set->SetNormalSet(normals);
    set->SetWeightSet(weights);
    XMatrix4f rotation;
    // Averaging a normal with its rotated copy gives a vector shorter than one, so the first
    // normal has unit length only if the skinning normalises it again.
    rotation.SetAxisAngle(0.0f, 0.0f, 1.0f, 1.0f);
    QelPtr<XSkinShape> skin = SkinOf({XMatrix4f{}, rotation}, set);
    static_cast<XBone*>(skin->GetBone(0))->SetTransform(Translated(0, 0, 0));
    {
        RecordingGl gl;
        EXPECT_EQ(Play(skin), S_OK);
        ASSERT_EQ(action->SkinnedNormals().size(), 2u);
        // The squared length is checked, which doubles a small relative error. That is why the
        // tolerance is 2e-3, where the inverse root itself is held to 1e-3.
        for (const XVector3f& v : action->SkinnedNormals()) EXPECT_NEAR(v.x * v.x + v.y * v.y + v.z * v.z, 1.0f, 2e-3f);
        // Under the identity the second vertex keeps its normal (0, 1, 0) and its position x = 1.
        EXPECT_NEAR(action->SkinnedNormals()[1].y, 1.0f, 1e-4f);
        EXPECT_FLOAT_EQ(action->SkinnedPositions()[1].x, 1.0f);
    }
    // Weights that do not cover the vertices, or no skin: the set's own arrays, reported once.
    weights->EditWeights(3);
    QelAssertCapture capture;
    RecordingGl gl;
    // Emptied first, so that positions left from the skinned draw above cannot be mistaken for new
    // ones.
    action->SkinnedPositions().clear();
    EXPECT_EQ(Play(skin), S_OK);
    // Here the weighted set is played outside any skin. It falls back to its own arrays as well,
    // and the two plays together make one report.
    EXPECT_EQ(Play(set), S_OK);
    EXPECT_TRUE(action->SkinnedPositions().empty());
    EXPECT_EQ(capture.Count(), 1u);
}

// ---- Attributes -------------------------------------------------------------------------------

TEST_F(FixedDrawTest, BlendModesIncludingSubtraction)
{
    // Both flags are process-wide, so they are saved here and put back at the end for the tests
    // that follow.
    const bool bMinMax = g_bBlendMinMax, bSubtract = g_bBlendSubtract;
    g_bBlendMinMax = g_bBlendSubtract = true;
    // The whole call list is compared, so the order counts too: subtraction sets the factors
    // before the equation, ordinary blending the other way round. Minus one becomes factor 0x1,
    // and the side it stood on picks the equation, 0x800a for the destination and 0x800b for the
    // source. One and zero would leave the source as it is, so blending is simply disabled, as it
    // is for a value outside the enumeration.
    const struct
    {
        BlendFactor eSource, eDest;
        std::vector<std::string> calls;
    } cases[] = {
        {kBlendFactorSrcAlpha, kBlendFactorMinusOne, {"glEnable 0xbe2", "glBlendFunc 0x302 0x1", "glBlendEquation 0x800a"}},
        {kBlendFactorMinusOne, kBlendFactorOne, {"glEnable 0xbe2", "glBlendFunc 0x1 0x1", "glBlendEquation 0x800b"}},
        {kBlendFactorOne, kBlendFactorZero, {"glDisable 0xbe2"}},
        {kBlendFactorSrcAlpha, kBlendFactorOneMinusSrcAlpha, {"glEnable 0xbe2", "glBlendEquation 0x8006", "glBlendFunc 0x302 0x303"}},
        {static_cast<BlendFactor>(40), kBlendFactorOne, {"glDisable 0xbe2"}},
    };
    for (const auto& c : cases) {
        RecordingGl gl;
        QelAssertCapture capture;
        // A new object per row, so no factor carries over from the row before.
        QelPtr<XBlendModeGL> blend = Make<XBlendModeGL>();
        blend->SetSourceFactor(c.eSource);
        blend->SetDestFactor(c.eDest);
        EXPECT_EQ(Play(blend), S_OK);
        EXPECT_EQ(gl.Calls(), c.calls) << c.eSource << " " << c.eDest;
    }
    // Without subtraction support a minus-one factor cannot be expressed, and the handler turns
    // blending off instead of adding.
    g_bBlendSubtract = false;
    RecordingGl gl;
    QelPtr<XBlendModeGL> blend = Make<XBlendModeGL>();
    blend->SetSourceFactor(kBlendFactorMinusOne);
    EXPECT_EQ(Play(blend), S_OK);
    EXPECT_EQ(gl.Calls(), std::vector<std::string>{"glDisable 0xbe2"});
    g_bBlendMinMax = bMinMax;
    g_bBlendSubtract = bSubtract;
}

TEST_F(FixedDrawTest, CullingMaterialLightingAndStencilReachGlAsStored)
{
    QelPtr<XCullFace> back = Make<XCullFace>();
    back->SetCullMode(kCullModeBack);
    QelPtr<XCullFace> forceFront = Make<XCullFace>();
    forceFront->SetCullMode(kCullModeForceFront);
    QelPtr<XMaterial> emissive = Make<XMaterial>();
    emissive->SetEmissiveSource(kMaterialColorSourceColor1);
    QelPtr<XLightingEnable> lighting = Make<XLightingEnable>();
    lighting->SetEnable(true);
    lighting->SetNormalize(kNormalizeIfRequired);
    QelPtr<XStencilTest> stencil = Make<XStencilTest>();
    stencil->SetEnable(true);
    stencil->SetFailOp(kStencilOpZero);
    stencil->SetDepthPassOp(kStencilOpReplace);
    stencil->SetDepthFailOp(kStencilOpInvert);
    // Each row names one call that must appear and one that must not; other calls do not matter. A
    // shadow pass swaps the face culled by the back mode. The two lighting rows differ only in the
    // absent call: with normalise-if-required, 0xba1 is neither enabled nor disabled.
    const struct
    {
        XContainer* pAttribute;
        bool bShadow;
        std::string expected;  // a call that must be made
        std::string absent;    // a call that must not
    } cases[] = {
        {back, false, "glCullFace 0x405", "glCullFace 0x404"},
        {back, true, "glCullFace 0x404", "glCullFace 0x405"},
        {forceFront, false, "glCullFace 0x404", "glCullFace 0x405"},
        {emissive, false, "glColorMaterial 0x408 0x1600", "glDisable 0xb57"},
        {lighting, false, "glEnable 0xb50", "glEnable 0xba1"},
        {lighting, false, "glEnable 0xb50", "glDisable 0xba1"},
        {stencil, false, "glStencilOp 0x0 0x1e01 0x150a", "glDisable 0xb90"},
    };
    for (const auto& c : cases) {
        RecordingGl gl;
        QelAssertCapture capture;
        // The pass is set for each row because the action keeps it from one play to the next. It
        // is put back to false after the loop.
        action->SetShadowPass(c.bShadow);
        EXPECT_EQ(Play(c.pAttribute), S_OK);
        const auto& calls = gl.Calls();
        EXPECT_NE(std::find(calls.begin(), calls.end(), c.expected), calls.end()) << c.expected;
        EXPECT_EQ(std::find(calls.begin(), calls.end(), c.absent), calls.end()) << c.absent;
    }
    action->SetShadowPass(false);
}

// ---- Textures ---------------------------------------------------------------------------------

TEST_F(FixedDrawTest, AnImageUploadsEveryLevelHalvingToOne)
{
    RecordingGl gl;
    // Nine levels bring 256 down to 1, since 256 halves eight times. The height gets there at
    // level 6 and then stays at 1 instead of falling to 0, as the last three sizes show.
    QelPtr<XImage> image = LaidOutImage(kImageFormat_A8R8G8B8, 256, 64, 9);
    EXPECT_EQ(Play(image), S_OK);
    const std::vector<std::string> uploads = CallsNamed(gl, "glTexImage2D");
    const std::vector<std::pair<int, int>> sizes = {{256, 64}, {128, 32}, {64, 16}, {32, 8}, {16, 4},
                                                    {8, 2},    {4, 1},    {2, 1},    {1, 1}};
    // Fatal on a wrong number, because the loop below indexes the uploads by the number of
    // expected sizes.
    ASSERT_EQ(uploads.size(), sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        char expected[96];
        // The expected text uses hexadecimal throughout, the form in which the recording table
        // writes these arguments.
        std::snprintf(expected, sizeof expected, "glTexImage2D 0xde1 0x%zx 0x8058 0x%x 0x%x 0x0 0x1908 0x1401", i,
                      sizes[i].first, sizes[i].second);
        EXPECT_EQ(uploads[i], expected);
    }
}

TEST_F(FixedDrawTest, UploadsReadOnlyWhatTheImageHolds)
{
    // A DXT5 chain: its last level runs to the end of the data.
    {
        RecordingGl gl;
        QelPtr<XImage> dxt = LaidOutImage(kImageFormat_DXT5, 8, 8, 2);
        // DXT5 stores a 4 x 4 block in 16 bytes. Level 0 at 8 x 8 is four blocks, 64 bytes or
        // 0x40, and what is left of the data must be the size passed for level 1.
        uint32_t nBytes = 0;
        dxt->GetData(&nBytes);
        EXPECT_EQ(Play(dxt), S_OK);
        const auto uploads = CallsNamed(gl, "glCompressedTexImage2D");
        ASSERT_EQ(uploads.size(), 2u);
        EXPECT_EQ(uploads[0], "glCompressedTexImage2D 0xde1 0x0 0x83f3 0x8 0x8 0x0 0x40");
        char last[80];
        std::snprintf(last, sizeof last, "glCompressedTexImage2D 0xde1 0x1 0x83f3 0x4 0x4 0x0 0x%x", nBytes - 64);
        EXPECT_EQ(uploads[1], last);
    }
    // Half floats upload as half floats (storage only: no pixels given).
    {
        RecordingGl gl;
        // Allocate is never called, so the image has a format and a size but no data. The level
        // must reach GL all the same, because that call creates the storage.
        QelPtr<XImage> half = Make<XImage>();
        half->SetFormat(kImageFormat_F16RG);
        half->SetWidth(4);
        half->SetHeight(4);
        half->SetMipLevels(1);
        EXPECT_EQ(Play(half), S_OK);
        EXPECT_EQ(CallsNamed(gl, "glTexImage2D"),
                  std::vector<std::string>{"glTexImage2D 0xde1 0x0 0x822f 0x4 0x4 0x0 0x8227 0x140b"});
    }
    // Levels past the offsets are left out, reported once.
    {
        RecordingGl gl;
        QelAssertCapture capture;
        QelPtr<XImage> image = LaidOutImage(kImageFormat_R8G8B8, 4, 4, 1);
        // The data was laid out for one level and the count is raised afterwards, so levels 1 and
        // 2 have no offset. Uploading them would read past the image's data.
        image->SetMipLevels(3);
        EXPECT_EQ(Play(image), S_OK);
        EXPECT_EQ(CallsNamed(gl, "glTexImage2D"),
                  std::vector<std::string>{"glTexImage2D 0xde1 0x0 0x8051 0x4 0x4 0x0 0x1907 0x1401"});
        EXPECT_EQ(capture.Count(), 1u);
    }
    // A format GL is not given is not uploaded, and its map draws untextured.
    {
        RecordingGl gl;
        QelAssertCapture capture;
        QelPtr<XOglTextureMap> map = MapOf(LaidOutImage(kImageFormat_R5G6B5, 4, 4, 1));
        // The target is enabled beforehand, so the check below shows that the map switched it off
        // and not that it was never on.
        xglEnableTexture(GL_TEXTURE_2D);
        EXPECT_EQ(Play(map), S_OK);
        // Neither an upload nor a texture name is made, so the rejected image leaves nothing
        // behind that would have to be released.
        EXPECT_EQ(gl.Count("glTexImage2D") + gl.Count("glGenTextures"), 0u);
        EXPECT_EQ(m_state.m_aWantedUnit[0] & kXglUnitTargets, 0u);
        EXPECT_GE(capture.Count(), 1u);
    }
}

TEST_F(FixedDrawTest, AMapMakesItsNameOnceAndUploadsAgainWhenItsImageChanges)
{
    QelPtr<XImage> image = LaidOutImage(kImageFormat_R8G8B8, 2, 2, 1);
    QelPtr<XOglTextureMap> map = MapOf(image);
    // A mip filter on an image of one level is the awkward case: a minifying filter that reads
    // further levels would leave the texture incomplete in GL.
    map->SetMipFilter(kFilterModeLinear);
    RecordingGl gl;
    EXPECT_EQ(Play(map), S_OK);
    const uint32_t uName = map->GetApiHandle();
    EXPECT_NE(uName, 0u);
    EXPECT_EQ(gl.Count("glTexImage2D"), 1u);
    // One level with a mip filter minifies linearly.
    const auto params = CallsNamed(gl, "glTexParameteri");
    EXPECT_NE(std::find(params.begin(), params.end(), "glTexParameteri 0xde1 0x2801 0x2601"), params.end());
    EXPECT_TRUE(m_state.m_aWantedUnit[0] & kXglUnitTexture2D);

    // An unchanged image is not uploaded again. Marking it changed brings a second upload into the
    // same name, so the name stays valid for whoever holds it.
    EXPECT_EQ(Play(map), S_OK);
    EXPECT_EQ(gl.Count("glTexImage2D"), 1u);
    image->SetChanged();
    EXPECT_EQ(Play(map), S_OK);
    EXPECT_EQ(gl.Count("glTexImage2D"), 2u);
    EXPECT_EQ(map->GetApiHandle(), uName);
    EXPECT_EQ(gl.Count("glGenTextures"), 1u);

    // Once the resource manager lets its names go, the next draw makes a new one and uploads.
    QelPtr<IXOglApiResourceManager> manager =
        QelCreateInstance<IXOglApiResourceManager>(CLSID_XOglApiResourceManager, IID_IXOglApiResourceManager);
    // The manager clears the handle of a map it has been told about, so the test registers the
    // name before it announces the context change.
    ASSERT_EQ(manager->AddTextureHandle(map, uName), S_OK);
    ASSERT_EQ(manager->OnContextChange(false), S_OK);
    EXPECT_EQ(map->GetApiHandle(), 0u);
    EXPECT_EQ(Play(map), S_OK);
    EXPECT_NE(map->GetApiHandle(), 0u);
    EXPECT_EQ(gl.Count("glGenTextures"), 2u);
    // The image itself did not change this time. The new name alone has to cause the upload, since
    // a fresh texture holds no pixels.
    EXPECT_EQ(gl.Count("glTexImage2D"), 3u);

    // Without an image the unit draws untextured.
    map->SetTexture(nullptr);
    // The map still has its name here, but with no image to show the unit's targets must be off.
    EXPECT_EQ(Play(map), S_OK);
    EXPECT_EQ(m_state.m_aWantedUnit[0] & kXglUnitTargets, 0u);
}

TEST_F(FixedDrawTest, AStageInsideAMultiStageKeepsTheUnitCount)
{
    RecordingGl gl;
    QelPtr<XMultiTextureStage> multi = Make<XMultiTextureStage>();
    for (int i = 0; i < 3; ++i) multi->AppendTextureStage(Make<XTextureStage>());
    EXPECT_EQ(Play(multi), S_OK);
    EXPECT_EQ(m_state.m_uUsedUnitCount, 3u);
    EXPECT_EQ(m_state.m_uActiveUnit, 0u);
    // A stage played by itself sets the used count to 1. Inside the multi-stage the same stages
    // must not do so, or the count would end at 1 instead of 3 and the upper units would be lost.
    EXPECT_EQ(Play(multi->GetTextureStage(0)), S_OK);
    EXPECT_EQ(m_state.m_uUsedUnitCount, 1u);
}

// ---- Shaders ----------------------------------------------------------------------------------

TEST_F(FixedDrawTest, ASimpleShaderBindsOnlyItsFirstStage)
{
    RecordingGl gl;
    QelPtr<XSimpleShader> shader = Make<XSimpleShader>();
    std::vector<QelPtr<XOglTextureMap>> maps;
    // A map gets its name when it is played, so the handles tell afterwards which of the three
    // stages was reached.
    for (int i = 0; i < 3; ++i) {
        maps.push_back(MapOf(LaidOutImage(kImageFormat_R8G8B8, 1, 1, 1)));
        shader->AppendTextureStage(maps.back());
    }
    EXPECT_EQ(Play(shader), S_OK);
    EXPECT_NE(maps[0]->GetApiHandle(), 0u);
    EXPECT_EQ(maps[1]->GetApiHandle(), 0u);
    EXPECT_EQ(maps[2]->GetApiHandle(), 0u);
    EXPECT_TRUE(m_state.m_aCurUnit[0] & kXglUnitTexture2D);

    // A shader without stages follows a textured one on the same unit and has to switch the
    // texture off, or the earlier map would show on the next geometry.
    QelPtr<XSimpleShader> bare = Make<XSimpleShader>();
    EXPECT_EQ(Play(bare), S_OK);
    EXPECT_EQ(m_state.m_aCurUnit[0] & kXglUnitTargets, 0u);
}

TEST_F(FixedDrawTest, TwoUnitShadersLeaveTheirStateToTheCallback)
{
    QelPtr<XLightmapShader> lightmap = Make<XLightmapShader>();
    lightmap->SetDiffuse(MapOf(LaidOutImage(kImageFormat_R8G8B8, 1, 1, 1)));
    lightmap->SetLightmap(MapOf(LaidOutImage(kImageFormat_R8G8B8, 1, 1, 1)));
    // The shape has no geometry, so the recorded calls come from setting the shader up and from
    // the callback that undoes it.
    QelPtr<XShape> shape = Make<XShape>();
    shape->SetShader(lightmap);
    {
        RecordingGl gl;
        EXPECT_EQ(Play(shape), S_OK);
        // Combining, then the default combiner on units 1 and 0.
        EXPECT_EQ(gl.Count("glTexEnvi 0x2300 0x2200 0x8570"), 2u);
        EXPECT_EQ(gl.Count("glTexEnvi 0x2300 0x8571 0x2100"), 4u);
        // The last call of all belongs to the default combiner, which shows that the clean-up runs
        // after the shader's own set-up.
        EXPECT_EQ(gl.Calls().back(), "glTexEnvi 0x2300 0x8592 0x302");
        EXPECT_EQ(m_state.m_uActiveUnit, 0u);
        // Unit 0 is active again and the multi-stage flag is down, so the next shape's stage is
        // treated as a plain one.
        EXPECT_EQ(action->GetFlags() & XOglDrawAction::kFlagMultiTextureStage, 0u);
    }
    QelPtr<XMultiTexShader> cube = Make<XMultiTexShader>();
    cube->SetLayer1(MapOf(LaidOutImage(kImageFormat_R8G8B8, 1, 1, 1)));
    // The cube map has no images. The capture in the block below takes in whatever is reported
    // about that, so it does not fail the test.
    cube->SetLayer2(Make<XCubeTextureMap>());
    shape->SetShader(cube);
    {
        RecordingGl gl;
        QelAssertCapture capture;
        EXPECT_EQ(Play(shape), S_OK);
        // One push, one pop and one multiplication: the matrix loaded for the cube layer is gone
        // again when the shape is done, and the matrix stack does not grow from shape to shape.
        EXPECT_EQ(gl.Count("glPushMatrix"), 1u);
        EXPECT_EQ(gl.Count("glPopMatrix"), 1u);
        EXPECT_EQ(gl.Count("glMultMatrixf"), 1u);
    }
    // A missing stage is reported and left out.
    QelPtr<XLightmapShader> half = Make<XLightmapShader>();
    shape->SetShader(half);
    QelAssertCapture capture;
    RecordingGl gl;
    EXPECT_EQ(Play(shape), S_OK);
    EXPECT_TRUE(capture.Saw("pShader->GetDiffuse() != 0"));
}

TEST_F(FixedDrawTest, CloudAndEnvironmentShadersSetTheirUnitsUp)
{
    QelPtr<XCloudShader> cloud = Make<XCloudShader>();
    cloud->SetBaseTexture(MapOf(LaidOutImage(kImageFormat_R8G8B8, 1, 1, 1)));
    cloud->SetBaseOffsetU(0.25f);
    cloud->SetBaseOffsetV(0.5f);
    QelPtr<XEnvironmentMapShader> blended = Make<XEnvironmentMapShader>();
    blended->SetBlendType(kOglBlendBlend);
    // The cloud row checks that the base offsets arrive as the translation, U as x and V as y. The
    // environment row uses a blend type that the handler reports, and still expects the texture
    // generation to be set.
    const struct
    {
        XShader* pShader;
        const char* pszCall;
        const char* pszReport;
    } cases[] = {
        {cloud, "glTranslatef 0.25 0.5 0", nullptr},
        {blended, "glTexGeni 0x2000 0x2500 0x2402", "false"},
    };
    for (const auto& c : cases) {
        RecordingGl gl;
        QelAssertCapture capture;
        QelPtr<XShape> shape = Make<XShape>();
        shape->SetShader(c.pShader);
        EXPECT_EQ(Play(shape), S_OK);
        // Exactly once: a second translation would shift the clouds by twice the offset.
        EXPECT_EQ(gl.Count(c.pszCall), 1u) << c.pszCall;
        EXPECT_EQ(c.pszReport != nullptr, c.pszReport && capture.Saw(c.pszReport));
        // The callback put the texture matrix or the texture generation back.
        EXPECT_EQ(m_state.m_uActiveUnit, 0u);
    }
}

TEST_F(FixedDrawTest, ALightScopeMarksOnlyItsLightsInScope)
{
    QelPtr<XPsLight> listed = Make<XPsLight>();
    QelPtr<XPsLight> other = Make<XPsLight>();
    // The marks start the wrong way round for this light, so the scope has to clear a mark as well
    // as set one.
    other->SetInScope(true);
    XLightRecordList records(2);
    records[0].pLight = listed;
    records[1].pLight = other;
    // The action is given the address of a local list. The pointer must be taken back before the
    // list goes out of scope, which is what the last line does.
    action->SetLightList(&records);
    QelPtr<XLightScope> scope = Make<XLightScope>();
    scope->AppendLight(listed);
    EXPECT_EQ(Play(scope), S_OK);
    EXPECT_TRUE(listed->GetInScope());
    EXPECT_FALSE(other->GetInScope());
    action->SetLightList(nullptr);
}

TEST_F(FixedDrawTest, TheScreenCopyCapturesBySizeAndClears)
{
    // The copied size depends on the screen size: 480 x 360 takes 0x200 x 0x100, or 512 x 256, and
    // 640 x 360 takes 512 x 512. The height is the same in both rows, so here the width makes the
    // difference.
    const struct
    {
        uint32_t uWidth;
        const char* pszCopy;
    } cases[] = {{480, "glCopyTexImage2D 0xde1 0x0 0x1907 0x0 0x0 0x200 0x100 0x0"},
                 {640, "glCopyTexImage2D 0xde1 0x0 0x1907 0x0 0x0 0x200 0x200 0x0"}};
    QelPtr<XScreenCopy> copy = Make<XScreenCopy>();
    for (const auto& c : cases) {
        RecordingGl gl;
        action->SetScreenCopySize(c.uWidth, 360);
        EXPECT_EQ(Play(copy), S_OK);
        EXPECT_EQ(CallsNamed(gl, "glCopyTexImage2D"), std::vector<std::string>{c.pszCopy});
        // The clear comes last. Before the copy, it would wipe the very picture that is to be
        // captured.
        EXPECT_EQ(gl.Calls().back(), "glClear 0x4100");
    }
    // The size is kept by the action, so it is put back to zero after the last row.
    action->SetScreenCopySize(0, 0);
}

// ---- Sprites ----------------------------------------------------------------------------------

QelPtr<XTexFont> FontOfCells(uint32_t nCells)
{
    QelPtr<XTexFont> font = Make<XTexFont>();
    XCoord2f* pCoords = font->EditCharCoords(nCells);
    XVector2f* pSizes = font->EditCharSizes(nCells);
    for (uint32_t i = 0; i < nCells; ++i) {
        pCoords[i] = {0.0f, 0.0f};
        pSizes[i] = {1.0f, 1.0f};
    }
    return font;
}

TEST(SpriteAngleTest, AnglesWrapIntoTheSineTable)
{
    // The table divides a turn into 256 steps, so a quarter is 64. The fraction is cut off and not
    // rounded: 1.5708 reaches 64, the slightly smaller 1.57079637 still gives 63. Negative angles
    // wrap, so minus a quarter is 256 - 64 = 192. NaN, infinity and 1e30 have no usable integer
    // value and answer 0, which keeps the table index in range.
    const struct
    {
        float fRadians;
        uint32_t k;
    } cases[] = {{0.0f, 0},   {1.5708f, 64}, {1.57079637f, 63}, {-1.5708f, 192},
                 {NAN, 0},    {INFINITY, 0}, {1e30f, 0}};
    for (const auto& c : cases) EXPECT_EQ(SpriteAngleStep(c.fRadians), c.k) << c.fRadians;
}

TEST_F(FixedDrawTest, SpritesBecomeOneQuadDrawWithTheirCorners)
{
    RecordingGl gl;
    action->SetCurrentFont(FontOfCells(1));
    QelPtr<XSpriteSet> set = Make<XSpriteSet>();
    *set->EditFrameNumbers(1) = 0;
    *set->EditPositions(1) = {10.0f, 20.0f, 5.0f};
    *set->EditSizes(1) = {2.0f, 3.0f};
    *set->EditColors(1) = {255, 0, 0, 255};
    // The corners land in the stream buffer, which the draw leaves as it was filled.
    const auto* pCorners = static_cast<const float*>(action->AllocStreamBuffer(0));
    action->ResetStreamBuffer();
    EXPECT_EQ(Play(set), S_OK);
    EXPECT_EQ(CallsNamed(gl, "glDrawArrays"), std::vector<std::string>{"glDrawArrays 0x7 0x0 0x4"});
    // One colour for the whole set goes without a colour array.
    EXPECT_EQ(gl.Count("glColorPointer"), 0u);
    // The size is the distance from the centre to the edge: x runs from 10 - 2 = 8 to 12 and y
    // from 20 - 3 = 17 to 23, with z kept at 5. The corners go round from the bottom left, as a
    // quad needs.
    const float expected[12] = {8, 17, 5, 12, 17, 5, 12, 23, 5, 8, 23, 5};
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(pCorners[i], expected[i]) << i;
    // A quad is counted as two triangles.
    EXPECT_EQ(action->GetPrimitiveCount(), 2u);
}

TEST_F(FixedDrawTest, SpriteArraysFromFilesDrawOnlyWhatTheyCover)
{
    action->SetCurrentFont(FontOfCells(2));
    QelPtr<XSpriteSet> set = Make<XSpriteSet>();
    const uint32_t n = 2000;
    uint8_t* pFrames = set->EditFrameNumbers(n);
    set->EditPositions(n);
    // The font has the cells 0 and 1, so 2 is the first frame outside it. Sprite 7 has to be left
    // out without stopping those behind it.
    for (uint32_t i = 0; i < n; ++i) pFrames[i] = i == 7 ? 2 : 0;  // one frame outside the font
    {
        RecordingGl gl;
        QelAssertCapture capture;
        EXPECT_EQ(Play(set), S_OK);
        uint32_t nVertices = 0;
        // A large set may be split over several draws, so the vertex counts are added up. The
        // count is the last argument, in hexadecimal. The total is 4 x 1999 = 7996 vertices.
        for (const std::string& call : CallsNamed(gl, "glDrawArrays")) nVertices += std::stoul(call.substr(call.rfind(' ') + 1), nullptr, 16);
        EXPECT_EQ(nVertices, 4 * (n - 1));
        EXPECT_TRUE(capture.Saw("nFrameNum < nCharCount"));
    }
    // Positions shorter than the frames: only the sprites both cover.
    set->EditPositions(3);
    RecordingGl gl;
    QelAssertCapture capture;
    EXPECT_EQ(Play(set), S_OK);
    // Three positions against 2000 frames leave three sprites, 12 vertices or 0xc. The bad frame
    // at index 7 is not reached.
    EXPECT_EQ(CallsNamed(gl, "glDrawArrays"), std::vector<std::string>{"glDrawArrays 0x7 0x0 0xc"});
}

TEST_F(FixedDrawTest, GlyphsDrawPageByPageAndParticlesCheckTheirFrames)
{
    QelPtr<XMultiTexFont> font = Make<XMultiTexFont>();
    for (int p = 0; p < 2; ++p) {
        QelPtr<XMultiTexFontPage> page = Make<XMultiTexFontPage>();
        // Six glyphs per page allow the numbers 0 to 5, so the glyph drawn below is the last one
        // of its page.
        page->EditGlyphCoords(6);
        page->EditGlyphSizes(6);
        font->AppendPage(page);
    }
    action->SetCurrentFont(font);
    QelPtr<XMultiPageSpriteSet> glyphs = Make<XMultiPageSpriteSet>();
    *glyphs->EditFrameNumbers(1) = 0x0105;
    glyphs->EditPositions(1);
    {
        RecordingGl gl;
        EXPECT_EQ(Play(glyphs), S_OK);
        // Nothing on page 0; page 1 bound by the font itself, then its glyph drawn.
        const auto& calls = gl.Calls();
        const auto draw = std::find(calls.begin(), calls.end(), "glDrawArrays 0x7 0x0 0x4");
        ASSERT_NE(draw, calls.end());
        EXPECT_EQ(gl.Count("glDrawArrays"), 1u);
        // The page index is back at 0 after the draw, so the next use of the font does not start
        // on page 1.
        EXPECT_EQ(action->GetCurrentPageIndex(), 0u);
    }

    action->SetCurrentFont(FontOfCells(4));
    QelPtr<XParticleSet> particles = Make<XParticleSet>();
    particles->EditPositionSize(2);
    // Particle frames are floats. With four cells 1.0 is valid, while 4.0 lies just past the last
    // cell, 3, and its particle is dropped and reported. One quad of four vertices remains.
    float* pFrames = particles->EditFrame(2);
    pFrames[0] = 1.0f;
    pFrames[1] = 4.0f;
    RecordingGl gl;
    QelAssertCapture capture;
    EXPECT_EQ(Play(particles), S_OK);
    EXPECT_TRUE(capture.Saw("nFrameNum < nCharCount"));
    EXPECT_EQ(CallsNamed(gl, "glDrawArrays"), std::vector<std::string>{"glDrawArrays 0x7 0x0 0x4"});
}

// ---- Compile action ---------------------------------------------------------------------------

TEST_F(FixedDrawTest, TheCompileActionRecordsEachGeometryOnce)
{
    RecordingGl gl;
    QelPtr<IXOglCompileAction> compile =
        QelCreateInstance<IXOglCompileAction>(CLSID_XOglCompileAction, IID_IXOglCompileAction);
    ASSERT_TRUE(compile);
    {
        QelAssertCapture capture;
        // Without a draw action there is nothing to record with, so Apply fails and reports it.
        // The capture is confined to this block, and a report further down is not swallowed by it.
        EXPECT_EQ(compile->Apply(Make<XTriangleSet>()), E_FAIL);
        EXPECT_TRUE(capture.Saw("m_pDraw && \"Must set draw action first\""));
    }
    // The compile action borrows the fixture's action to draw between the list's start and end, so
    // this must come before any Apply that should succeed.
    compile->SetDrawAction(action);

    QelPtr<XTriangleSet> geometry = Make<XTriangleSet>();
    geometry->SetCoordSet(Coords(3));
    geometry->SetPrimitiveCount(1);
    QelPtr<XShape> shape = Make<XShape>();
    shape->SetGeometry(geometry);
    // The sprite set and the skin are here for what must not happen: they are applied along with
    // the rest, and the number of lists stays at one.
    QelPtr<XSpriteSet> sprites = Make<XSpriteSet>();
    QelPtr<XSkinShape> skin = Make<XSkinShape>();
    skin->SetGeometry(Make<XTriangleSet>());

    // With shape compiling off, a shape is accepted but leaves no list. Nothing has been recorded
    // yet, so the counts below start from zero.
    compile->SetCompileShapes(false);
    EXPECT_EQ(compile->Apply(shape), S_OK);
    EXPECT_EQ(gl.Count("glNewList"), 0u);
    compile->SetCompileShapes(true);
    // The same geometry is reached three times, twice through its shape and once directly. Its
    // display list exists after the first, so the later ones must not record another.
    for (XContainer* pRoot : {static_cast<XContainer*>(shape), static_cast<XContainer*>(shape),
                              static_cast<XContainer*>(geometry), static_cast<XContainer*>(sprites),
                              static_cast<XContainer*>(skin)})
        EXPECT_EQ(compile->Apply(pRoot), S_OK);
    EXPECT_EQ(gl.Count("glNewList"), 1u);
    EXPECT_EQ(gl.Count("glEndList"), 1u);
    EXPECT_NE(geometry->GetDisplayList(), 0u);
    // Between the list's start and end the geometry's own draw was recorded.
    const auto& calls = gl.Calls();
    // Both searches start at the list's beginning. A draw that was not recorded gives calls.end(),
    // which is never less than the end marker found, so the final comparison fails in that case
    // too.
    const auto begin = std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("glNewList", 0) == 0; });
    const auto draw = std::find(begin, calls.end(), "glDrawArrays 0x4 0x0 0x3");
    const auto end = std::find(begin, calls.end(), "glEndList");
    EXPECT_LT(draw, end);

    // The list belongs to the geometry through the resource manager.
    QelPtr<IXOglApiResourceManager> manager =
        QelCreateInstance<IXOglApiResourceManager>(CLSID_XOglApiResourceManager, IID_IXOglApiResourceManager);
    EXPECT_EQ(manager->GetHandle(geometry), geometry->GetDisplayList());
    // A context change makes the list name void. The manager sets the geometry's handle to 0,
    // which stops a later draw from calling a list that is gone.
    manager->OnContextChange(false);
    EXPECT_EQ(geometry->GetDisplayList(), 0u);
}

}  // namespace FixedDraw
