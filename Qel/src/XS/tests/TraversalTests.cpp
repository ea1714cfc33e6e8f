/*
 * Checks how the standard action methods walk a scene graph: what is visited, in which order, and
 * what a result does to the rest of the walk. A test binds the recorder of a RecordingTraversal to
 * the classes it watches, sets answers for chosen objects, applies the action to a small graph and
 * compares the visits. Binding has to come before Apply. Visits add up over several calls on one
 * action, so tests make another action where they need an empty list. Positive answers such as 5
 * are success codes, which lets a test tell a result that is passed on from one replaced by S_OK.
 */
#include "SceneTestSupport.h"
#include "TraversalTestSupport.h"

#include "XS/StdActionMethods.h"
#include "XS/XChildSelector.h"
#include "XS/XCore.h"
#include "XS/XCustomShaders.h"
#include "XS/XData.h"
#include "XS/XDetail.h"
#include "XS/XFullScreenQuad.h"
#include "XS/XGeoSet.h"
#include "XS/XGroup.h"
#include "XS/XImage.h"
#include "XS/XIndexedGeoSet.h"
#include "XS/XJointTransform.h"
#include "XS/XNamedAttribute.h"
#include "XS/XPivotTransform.h"
#include "XS/XRenderAttributes.h"
#include "XS/XSceneFunc.h"
#include "XS/XShader.h"
#include "XS/XShape.h"
#include "XS/XSlGeoSet.h"
#include "XS/XSwitch.h"
#include "XS/XTextureMap.h"
#include "XS/XTexturePlacement2D.h"
#include "XS/XTransform.h"
#include "XS/XTraversalMask.h"
#include "XS/XUniform.h"
#include "XS/XVertexAttributeSets.h"
#include "XS/XViewPlaneAlignTransform.h"
#include "XS/XWeightSet.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using namespace XSTest;

using Visits = std::vector<XContainer*>;

// Google Test builds a new fixture for each test, so bindings, answers and shapes are not shared
// between tests. The shapes start without shader or geometry and so are leaves until a test fills
// them.
class SceneTraversal : public ::testing::Test
{
protected:
    // A group over three shapes, with the given core (none for null).
    QelPtr<XGroup> GroupOfShapes(XCore* pCore)
    {
        QelPtr<XGroup> group = New<XGroup>();
        group->SetCore(pCore);
        for (auto& shape : shapes) group->AppendChild(shape);
        return group;
    }

    // Turns indices into the expected visit list, in the given order; an empty list expects no
    // visit.
    Visits Shapes(std::initializer_list<int> indices) const
    {
        Visits visits;
        for (int n : indices) visits.push_back(shapes[n]);
        return visits;
    }

    QelPtr<RecordingTraversal> action = new RecordingTraversal;
    QelPtr<XShape> shapes[3] = {New<XShape>(), New<XShape>(), New<XShape>()};
};

// ---- Groups and cores ----------------------------------------------------------------------------

TEST_F(SceneTraversal, GroupsHandTheirChildrenToTheirCores)
{
    action->Record(XShape::c_class);
    const struct
    {
        const char* name;
        std::function<QelPtr<XCore>()> core;
        // A mask lets the children through when it shares a bit with the action's options. These
        // start at 1, so a case describes only its changes.
        uint32_t uOptionsSet;    // bits set on the initial options (1)
        uint32_t uOptionsClear;  // then bits cleared
        Visits expected;
    } cases[] = {
        {"no core", [] { return QelPtr<XCore>(); }, 0, 0, Shapes({0, 1, 2})},
        {"plain core", [] { return New<XCore>(); }, 0, 0, Shapes({0, 1, 2})},
        {"switch: every child", [] { return QelPtr<XCore>(New<XSwitch>()); }, 0, 0, Shapes({0, 1, 2})},
        {"detail: every child", [] { return QelPtr<XCore>(New<XDetail>()); }, 0, 0, Shapes({0, 1, 2})},
        {"mask 2 under the initial options",
         [] {
             // Options 1 and mask 2 share no bit, so no child is visited.
             QelPtr<XTraversalMask> mask = New<XTraversalMask>();
             mask->SetMask(2);
             return QelPtr<XCore>(mask);
         },
         0,
         0,
         {}},
        {"mask 2 with option bit 1",
         [] {
             // Setting bit 1 makes the options 1 | 2 = 3, which shares bit 1 with the mask.
             QelPtr<XTraversalMask> mask = New<XTraversalMask>();
             mask->SetMask(2);
             return QelPtr<XCore>(mask);
         },
         2, 0, Shapes({0, 1, 2})},
        {"default mask under bit 31 alone", [] { return QelPtr<XCore>(New<XTraversalMask>()); }, 0x80000000u, 1, {}},
        {"default mask under bit 0", [] { return QelPtr<XCore>(New<XTraversalMask>()); }, 0, 0, Shapes({0, 1, 2})},
    };
    for (const auto& c : cases) {
        QelPtr<RecordingTraversal> traversal = new RecordingTraversal;
        traversal->Record(XShape::c_class);
        // SetOption takes a bit number, not a mask, so the words are unpacked bit by bit.
        // 0x80000000 with a clear word of 1 sets option 31 and clears option 0; the default mask
        // then blocks the children, so it does not contain bit 31.
        for (uint32_t bit = 0; bit < 32; ++bit) {
            if (c.uOptionsSet & (1u << bit)) traversal->SetOption(bit, true);
            if (c.uOptionsClear & (1u << bit)) traversal->SetOption(bit, false);
        }
        QelPtr<XCore> core = c.core();
        QelPtr<XGroup> group = GroupOfShapes(core);
        EXPECT_EQ(traversal->Apply(group), S_OK) << c.name;
        EXPECT_EQ(traversal->GetVisits(), c.expected) << c.name;
        // The current group is set during the walk so that the core can find the children; it has
        // to be null again afterwards.
        EXPECT_EQ(traversal->GetCurrentGroup(), nullptr) << c.name;
    }
}

// The group's children are reached only through its core's method.
TEST_F(SceneTraversal, ACoreWhoseMethodDoesNothingHidesTheChildren)
{
    action->Record(XShape::c_class);
    // Binding to XCore with inheritance also covers the XSwitch used below. The group's own method
    // still runs and hands over to the core, where the walk ends.
    action->GetDispatchTable()->AddMethod(&XCore::c_class, &QelActionDefaultMethod, kActionBind_Inherit);
    QelPtr<XGroup> group = GroupOfShapes(New<XSwitch>());
    EXPECT_EQ(action->Apply(group), S_OK);
    EXPECT_TRUE(action->GetVisits().empty());
}

TEST_F(SceneTraversal, ChildrenStopAtTheFirstFailureExceptUnderADetail)
{
    action->Record(XShape::c_class);
    // 5 is a success code, so the walk goes on to shape 1. The failure there ends it before shape
    // 2.
    action->AnswerFor(shapes[0], 5);
    action->AnswerFor(shapes[1], E_FAIL);
    QelPtr<XGroup> plain = GroupOfShapes(nullptr);
    EXPECT_EQ(action->Apply(plain), E_FAIL);
    EXPECT_EQ(action->GetVisits(), Shapes({0, 1}));

    // All succeed: children answer 0, a detail its last child's result.
    QelPtr<RecordingTraversal> traversal = new RecordingTraversal;
    traversal->Record(XShape::c_class);
    traversal->AnswerFor(shapes[2], 6);
    QelPtr<XGroup> underCore = GroupOfShapes(New<XCore>());
    QelPtr<XGroup> underDetail = GroupOfShapes(New<XDetail>());
    // The 6 from the last shape is lost under a plain core and comes through under a detail.
    EXPECT_EQ(traversal->Apply(underCore), S_OK);
    EXPECT_EQ(traversal->Apply(underDetail), 6);

    traversal->AnswerFor(shapes[1], E_ABORT);
    EXPECT_EQ(traversal->Apply(underDetail), E_ABORT);
    // Two complete walks of three shapes, then one that ends at shape 1. A detail thus stops at a
    // failure as well and returns it.
    EXPECT_EQ(traversal->GetVisits().size(), 3u + 3u + 2u);
}

TEST_F(SceneTraversal, EmptyListsAndNestedGroups)
{
    QelPtr<XGroup> empty = New<XGroup>();
    // Calls the helper directly: an empty child list succeeds without a visit, as does the absence
    // of a current group below.
    EXPECT_EQ(TraverseChildren(empty, action), S_OK);
    EXPECT_EQ(TraverseCurrentGroup(action), S_OK) << "no current group";
    EXPECT_EQ(action->Apply(New<XCore>()), S_OK) << "a core outside a group";

    // outer (core) -> [inner (switch) -> [0, 1], 2]: each group visits its own children.
    action->Record(XShape::c_class);
    QelPtr<XGroup> inner = New<XGroup>();
    inner->SetCore(New<XSwitch>());
    inner->AppendChild(shapes[0]);
    inner->AppendChild(shapes[1]);
    QelPtr<XGroup> outer = New<XGroup>();
    outer->SetCore(New<XCore>());
    outer->AppendChild(inner);
    // A null child is accepted in the list and skipped; the walk goes on to shape 2.
    outer->AppendChild(nullptr);
    outer->AppendChild(shapes[2]);
    EXPECT_EQ(action->Apply(outer), S_OK);
    // Shape 2 coming last shows that the outer list is resumed after the inner group, although the
    // inner group was current in between.
    EXPECT_EQ(action->GetVisits(), Shapes({0, 1, 2}));
    EXPECT_EQ(action->GetCurrentGroup(), nullptr);
}

// A graph that leads back into itself (an archive can make one) ends in one report and a
// failure, not in a stack overflow; a deep graph that does not is walked whole.
TEST_F(SceneTraversal, ACyclicGraphIsReportedAndItsWalkStops)
{
    action->Record(XShape::c_class);
    QelPtr<XGroup> top = New<XGroup>(), middle = New<XGroup>();
    // The core makes this level take the route through a core's method, while top, having none,
    // walks its children itself. Both routes have to count towards the depth.
    middle->SetCore(New<XCore>());
    top->AppendChild(shapes[0]);
    top->AppendChild(middle);
    top->AppendChild(shapes[2]);
    middle->AppendChild(shapes[1]);
    // Closes the loop: top contains middle, which contains top.
    middle->AppendChild(top);
    {
        QelAssertCapture capture;
        EXPECT_EQ(action->Apply(top), E_FAIL);
        // One report for the whole walk: the failure travels up through the levels and ends each
        // child list on the way, so shape 2 is not reached and no level reports again.
        ASSERT_EQ(capture.Count(), 1u);
        EXPECT_EQ(capture.Entries()[0].condition,
                  "nDepth < kMaxTraversalDepth && \"the scene graph is cyclic or too deep\"");
    }
    // Each round down the cycle nests two walks (the top's children, the middle core's) and visits
    // shapes 0 and 1.
    EXPECT_EQ(action->GetVisits().size(), kMaxTraversalDepth);
    // Levels left through a failure have to restore the current group too.
    EXPECT_EQ(action->GetCurrentGroup(), nullptr);
    // The two groups hold references to each other, so their counts could not drop to zero while
    // the loop exists.
    middle->SetChild(1, nullptr);

    // The depth is counted down again: a chain just below the limit is walked.
    QelPtr<RecordingTraversal> traversal = new RecordingTraversal;
    traversal->Record(XShape::c_class);
    QelPtr<XGroup> chain = New<XGroup>();
    chain->AppendChild(shapes[2]);
    // The first group plus one for each turn gives kMaxTraversalDepth nested groups. Counting from
    // 0, the innermost is at the limit minus one, the last depth the check accepts.
    for (uint32_t n = 1; n < kMaxTraversalDepth; ++n) {
        QelPtr<XGroup> parent = New<XGroup>();
        parent->AppendChild(chain);
        chain = parent;
    }
    EXPECT_EQ(traversal->Apply(chain), S_OK);
    EXPECT_EQ(traversal->GetVisits(), Shapes({2}));
}

TEST_F(SceneTraversal, TheSelectorMethodVisitsTheSelectedChildOnly)
{
    action->Record(XShape::c_class);
    action->AnswerFor(shapes[1], 4);
    // Bound on this action's table, because the test is about this method and not about what a
    // selector does by default.
    action->GetDispatchTable()->AddMethod(&XChildSelector::c_class, &ChildSelectorMethod, kActionBind_Inherit);
    QelPtr<XChildSelector> selector = New<XChildSelector>();
    QelPtr<XGroup> group = GroupOfShapes(selector);

    // Beyond the three children: nothing is visited, and that counts as success.
    selector->SetSelectedChild(5);
    EXPECT_EQ(action->Apply(group), S_OK);
    EXPECT_TRUE(action->GetVisits().empty());
    selector->SetSelectedChild(1);
    // The selected child's answer is passed on, unlike under a plain core, where a success code
    // becomes S_OK.
    EXPECT_EQ(action->Apply(group), 4);
    EXPECT_EQ(action->GetVisits(), Shapes({1}));
    // Without a current group there are no children to select from, so the method succeeds and
    // visits nothing.
    EXPECT_EQ(action->Apply(selector), S_OK) << "outside a group";
}

// ---- Leaves --------------------------------------------------------------------------------------

TEST_F(SceneTraversal, AShapeVisitsItsShaderThenAnswersForItsGeometry)
{
    QelPtr<XSimpleShader> shader = New<XSimpleShader>();
    QelPtr<XTriangleSet> triangles = New<XTriangleSet>();
    action->Record(XShader::c_class);
    action->Record(XGeometry::c_class);
    // A failure on the shader and a distinct success code on the geometry show which of the two
    // the shape returns.
    action->AnswerFor(shader, E_FAIL);
    action->AnswerFor(triangles, 7);

    shapes[0]->SetShader(shader);
    EXPECT_EQ(action->Apply(shapes[0]), S_OK) << "no geometry";
    shapes[0]->SetGeometry(triangles);
    EXPECT_EQ(action->Apply(shapes[0]), 7) << "the shader's failure is not the shape's";
    // The shader appears twice because both calls are recorded: the first walk had no geometry to
    // visit, the second visits the shader and then the triangles.
    EXPECT_EQ(action->GetVisits(), (Visits{shader, shader, triangles}));
}

TEST_F(SceneTraversal, GeometrySetsVisitTheirIndexAndVertexSets)
{
    action->Record(XVertexDataSet::c_class);
    action->Record(XIndexArray::c_class);
    QelPtr<XCoord3fSet> coords = New<XCoord3fSet>();
    QelPtr<XColor4fSet> colors = New<XColor4fSet>();
    QelPtr<XNormal3fSet> normals = New<XNormal3fSet>();
    QelPtr<XTexCoord2fSet> uvs = New<XTexCoord2fSet>();
    QelPtr<XWeightSet> weights = New<XWeightSet>();
    QelPtr<XIndexSet> indices = New<XIndexSet>();
    // The first vertex set to be visited fails; the sets after it must still appear in the list.
    action->AnswerFor(coords, E_FAIL);

    // Set in another order than the visit, with binormals and tangents, which are never visited.
    QelPtr<XIndexedTriangleSet> set = New<XIndexedTriangleSet>();
    set->SetWeightSet(weights);
    set->SetTangentSet(New<XTangent3fSet>());
    set->SetTexCoordSet(uvs);
    set->SetBiNormalSet(New<XBinormal3fSet>());
    set->SetNormalSet(normals);
    set->SetColorSet(colors);
    set->SetCoordSet(coords);
    set->SetIndexSet(indices);
    EXPECT_EQ(action->Apply(set), S_OK) << "vertex set results are ignored";
    // The order belongs to the method: indices, coordinates, colours, normals, texture
    // coordinates, weights, nearly the reverse of the calls above.
    EXPECT_EQ(action->GetVisits(), (Visits{indices, coords, colors, normals, uvs, weights}));

    QelPtr<RecordingTraversal> traversal = new RecordingTraversal;
    traversal->Record(XVertexDataSet::c_class);
    traversal->Record(XIndexArray::c_class);
    // Indices are treated more strictly than vertex sets: their failure is returned, and no vertex
    // set is visited.
    traversal->AnswerFor(indices, E_ABORT);
    EXPECT_EQ(traversal->Apply(set), E_ABORT);
    EXPECT_EQ(traversal->GetVisits(), (Visits{indices})) << "an index failure ends the set";

    // A compact set: its index set, then each of its vertex data sets.
    QelPtr<XSlGeoSet> sl = New<XSlGeoSet>();
    sl->SetIndexSet(indices);
    // Here the visit order is the order of appending, because the vertex sets form a plain list
    // and have no named slots.
    sl->AppendVertexData(coords);
    sl->AppendVertexData(uvs);
    QelPtr<RecordingTraversal> third = new RecordingTraversal;
    third->Record(XVertexDataSet::c_class);
    third->Record(XIndexArray::c_class);
    EXPECT_EQ(third->Apply(sl), S_OK);
    EXPECT_EQ(third->GetVisits(), (Visits{indices, coords, uvs}));
}

TEST_F(SceneTraversal, TextureChannelsAreAllVisited)
{
    action->Record(XTexCoord2fSet::c_class);
    QelPtr<XMultiTexCoordSet> channels = New<XMultiTexCoordSet>();
    QelPtr<XTexCoord2fSet> uv0 = New<XTexCoord2fSet>();
    QelPtr<XTexCoord2fSet> uv1 = New<XTexCoord2fSet>();
    channels->AppendChannel(uv0);
    channels->AppendChannel(uv1);
    // The first channel fails, yet the second is still visited and the set answers S_OK.
    action->AnswerFor(uv0, E_FAIL);
    EXPECT_EQ(action->Apply(channels), S_OK);
    EXPECT_EQ(action->GetVisits(), (Visits{uv0, uv1}));
}

TEST_F(SceneTraversal, ShadersVisitTheirAttributesAndStages)
{
    action->Record(XAttribute::c_class);
    action->Record(XTextureStage::c_class);
    QelPtr<XBlendModeGL> blend = New<XBlendModeGL>();
    QelPtr<XDepthTest> depth = New<XDepthTest>();
    QelPtr<XTextureStage> stage0 = New<XTextureStage>();
    QelPtr<XTextureStage> stage1 = New<XTextureStage>();

    QelPtr<XSimpleShader> simple = New<XSimpleShader>();
    simple->AppendAttribute(blend);
    simple->AppendAttribute(depth);
    simple->AppendTextureStage(stage0);
    simple->AppendTextureStage(stage1);
    EXPECT_EQ(action->Apply(simple), S_OK);
    // Attributes come before stages. Although stage1 was appended, a simple shader does not visit
    // it.
    EXPECT_EQ(action->GetVisits(), (Visits{blend, depth, stage0})) << "the first stage only";

    QelPtr<XMultiTexShader> multiTex = New<XMultiTexShader>();
    multiTex->AppendAttribute(depth);
    // Layer 1 gets stage1 and layer 2 gets stage0, so the expected order shows that the layers
    // decide and not the order in which the objects were made.
    multiTex->SetLayer1(stage1);
    multiTex->SetLayer2(stage0);
    QelPtr<RecordingTraversal> second = new RecordingTraversal;
    second->Record(XAttribute::c_class);
    second->Record(XTextureStage::c_class);
    EXPECT_EQ(second->Apply(multiTex), S_OK);
    EXPECT_EQ(second->GetVisits(), (Visits{depth, stage1, stage0}));

    // An attribute's failure ends the list and the shader.
    QelPtr<RecordingTraversal> third = new RecordingTraversal;
    third->Record(XAttribute::c_class);
    third->Record(XTextureStage::c_class);
    // The first attribute fails, so neither the second attribute nor the stage may be visited.
    third->AnswerFor(blend, E_FAIL);
    EXPECT_EQ(third->Apply(simple), E_FAIL);
    EXPECT_EQ(third->GetVisits(), (Visits{blend}));

    // A multi-shader visits its first shader only.
    QelPtr<XMultiShader> multi = New<XMultiShader>();
    QelPtr<XSimpleShader> other = New<XSimpleShader>();
    multi->AppendShader(simple);
    multi->AppendShader(other);
    QelPtr<RecordingTraversal> fourth = new RecordingTraversal;
    // Recording the simple shader itself replaces its method, so its attributes are not walked
    // here and the list names the shader alone.
    fourth->Record(XSimpleShader::c_class);
    // A success code other than 0 shows that the multi-shader returns its first shader's answer.
    fourth->AnswerFor(simple, 3);
    EXPECT_EQ(fourth->Apply(multi), 3);
    EXPECT_EQ(fourth->GetVisits(), (Visits{simple}));
}

TEST_F(SceneTraversal, AnEnvironmentMapVisitsItsAttributesThenBothTextures)
{
    action->Record(XAttribute::c_class);
    // Texture maps are recorded through this binding because it covers subclasses.
    action->Record(XTextureStage::c_class);
    QelPtr<XDepthTest> depth = New<XDepthTest>();
    QelPtr<XTextureMap> base = New<XTextureMap>(), reflection = New<XTextureMap>();
    QelPtr<XEnvironmentMapShader> shader = New<XEnvironmentMapShader>();
    shader->AppendAttribute(depth);
    shader->SetReflectionTexture(reflection);
    EXPECT_EQ(action->Apply(shader), S_OK) << "a missing base texture is skipped";
    EXPECT_EQ(action->GetVisits(), (Visits{depth, reflection}));

    shader->SetBaseTexture(base);
    // Each step fails in turn. The expected list ends with the failing object, which fixes both
    // the order (attribute, base, reflection) and the stop at the first failure.
    const struct
    {
        XContainer* pFailing;
        Visits expected;
    } cases[] = {
        {depth, {depth}},
        {base, {depth, base}},
        {reflection, {depth, base, reflection}},
    };
    for (const auto& c : cases) {
        QelPtr<RecordingTraversal> traversal = new RecordingTraversal;
        traversal->Record(XAttribute::c_class);
        traversal->Record(XTextureStage::c_class);
        traversal->AnswerFor(c.pFailing, E_ABORT);
        EXPECT_EQ(traversal->Apply(shader), E_ABORT);
        EXPECT_EQ(traversal->GetVisits(), c.expected);
    }
}

TEST_F(SceneTraversal, StagesVisitTheirGeneratorAndMapsTheirImage)
{
    action->Record(XTextureGen::c_class);
    action->Record(XImage::c_class);
    QelPtr<XTexturePlacement2D> placement = New<XTexturePlacement2D>();
    QelPtr<XImage> image = New<XImage>();
    QelPtr<XTextureStage> stage = New<XTextureStage>();
    stage->SetTextureGen(placement);
    action->AnswerFor(placement, 5);
    // A plain stage returns its generator's answer.
    EXPECT_EQ(action->Apply(stage), 5);

    QelPtr<XOglTextureMap> map = New<XOglTextureMap>();
    // The same generator on a map is not visited: the map's own method looks at its image instead.
    map->SetTextureGen(placement);
    EXPECT_EQ(action->Apply(map), S_OK) << "a map without an image";
    map->SetTexture(image);
    action->AnswerFor(image, E_ABORT);
    EXPECT_EQ(action->Apply(map), E_ABORT);
    // The placement comes from the earlier walk of the plain stage. The map without an image added
    // nothing, and the last walk added the image.
    EXPECT_EQ(action->GetVisits(), (Visits{placement, image})) << "a map visits its image, not its generator";

    // A stage group visits every stage whatever they answer.
    QelPtr<RecordingTraversal> traversal = new RecordingTraversal;
    traversal->Record(XTextureStage::c_class);
    QelPtr<XMultiTextureStage> stages = New<XMultiTextureStage>();
    stages->AppendTextureStage(stage);
    stages->AppendTextureStage(map);
    // The failure of the first stage neither stops the walk nor reaches the result.
    traversal->AnswerFor(stage, E_FAIL);
    EXPECT_EQ(traversal->Apply(stages), S_OK);
    EXPECT_EQ(traversal->GetVisits(), (Visits{stage, map}));
}

TEST_F(SceneTraversal, UniformInstancesAndProxiesVisitTheirUniform)
{
    action->Record(XUniformFloat::c_class);
    QelPtr<XUniformFloat> value = New<XUniformFloat>();
    QelPtr<XUniformProxy> proxy = New<XUniformProxy>();
    QelPtr<XUniformInstance> instance = New<XUniformInstance>();
    EXPECT_EQ(action->Apply(instance), S_OK) << "no contents";
    proxy->SetUniform(value);
    // Two steps lead to the value: the instance visits its contents, the proxy, which in turn
    // visits its uniform.
    instance->SetContents(proxy);
    action->AnswerFor(value, E_FAIL);
    EXPECT_EQ(action->Apply(instance), S_OK) << "the uniform's answer is ignored";
    // One visit in all, since the walk without contents recorded nothing.
    EXPECT_EQ(action->GetVisits(), (Visits{value}));
}

TEST_F(SceneTraversal, ANamedAttributeVisitsItsData)
{
    action->Record(XData::c_class);
    QelPtr<XNamedAttribute> named = New<XNamedAttribute>();
    EXPECT_EQ(action->Apply(named), S_OK) << "no data";
    QelPtr<XDataVector4f> data = New<XDataVector4f>();
    named->SetData(data);
    // Unlike a uniform's answer, the data's answer becomes the result of the named attribute.
    action->AnswerFor(data, 9);
    EXPECT_EQ(action->Apply(named), 9);
    EXPECT_EQ(action->GetVisits(), (Visits{data}));
}

// ---- Functions and unhandled classes --------------------------------------------------------------

struct SceneFuncCall
{
    XActionBase* pAction;
    XSceneFunc* pFunc;
};
// A global, because the scene function is a plain function pointer and cannot carry a list of its
// own. Tests that use it clear it before and after.
std::vector<SceneFuncCall> g_sceneFuncCalls;

// Fails on purpose, so that an S_OK from Apply proves the answer is ignored.
HRESULT RecordSceneFuncCall(XActionBase* pAction, XSceneFunc* pFunc)
{
    g_sceneFuncCalls.push_back({pAction, pFunc});
    return E_FAIL;
}

TEST_F(SceneTraversal, ASceneFunctionIsCalledOnceAndItsAnswerIgnored)
{
    g_sceneFuncCalls.clear();
    QelPtr<XSceneFunc> func = New<XSceneFunc>();
    EXPECT_EQ(action->Apply(func), S_OK) << "a function object without a function";
    func->SetFunction(&RecordSceneFuncCall);
    EXPECT_EQ(action->Apply(func), S_OK);
    ASSERT_EQ(g_sceneFuncCalls.size(), 1u);
    // The function is handed the action that is walking and the function object itself.
    EXPECT_EQ(g_sceneFuncCalls[0].pAction, static_cast<XActionBase*>(action));
    EXPECT_EQ(g_sceneFuncCalls[0].pFunc, func);
    // Emptied so that a call made through the object read back would show in the last check.
    g_sceneFuncCalls.clear();

    // One read back from an archive has no function either.
    QelPtr<XSceneFunc> read = RoundTrip<XSceneFunc>(func);
    ASSERT_NE(static_cast<XSceneFunc*>(read), nullptr);
    EXPECT_EQ(action->Apply(read), S_OK);
    EXPECT_TRUE(g_sceneFuncCalls.empty());
}

TEST_F(SceneTraversal, AFullScreenQuadMustBeHandledByTheAction)
{
    QelPtr<XFullScreenQuad> quad = New<XFullScreenQuad>();
    QelAssertCapture capture;
    // The value is E_FAIL. The default method for this class reports and fails, so an action that
    // can meet a quad has to bind a method of its own.
    EXPECT_EQ(action->Apply(quad), static_cast<HRESULT>(0x80004005));
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].condition, "false && \"This action has not been implemented!\"");

    action->Record(XFullScreenQuad::c_class);
    EXPECT_EQ(action->Apply(quad), S_OK);
    // Still the one report from before: the recorder has replaced the reporting method for this
    // class.
    EXPECT_EQ(capture.Count(), 1u);
}

// ---- Transforms ------------------------------------------------------------------------------------

constexpr float kTraversalPi = 3.14159265358979f;

::testing::AssertionResult MatricesNear(const XMatrix43f& actual, const XMatrix43f& expected)
{
    // Four rows of three, with the translation in row 3. The comparison is written as a negated
    // "within tolerance" because any comparison with NaN is false, so a NaN element fails instead
    // of passing.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            if (!(std::fabs(actual.m[r][c] - expected.m[r][c]) <= 1e-6f))
                return ::testing::AssertionFailure()
                       << "[" << r << "][" << c << "] is " << actual.m[r][c] << ", expected " << expected.m[r][c];
    return ::testing::AssertionSuccess();
}

// The values differ from axis to axis and the scale is uneven, so a rule that combined the parts
// in another order would give a different matrix.
void SetComponents(XTransform* pTransform)
{
    pTransform->SetRotate({0.3f, -0.7f, kTraversalPi / 2});
    pTransform->SetRotateOrder(kRotateOrderZXY);
    pTransform->SetScale({2.0f, 1.0f, 0.5f});
    pTransform->SetTranslate({1.0f, 2.0f, 3.0f});
}

TEST_F(SceneTraversal, ATraversalRebuildsAChangedTransform)
{
    QelPtr<XTransform> transform = New<XTransform>();
    transform->SetRotate({0.0f, 0.0f, kTraversalPi / 2});
    transform->SetScale({2.0f, 1.0f, 1.0f});
    transform->SetTranslate({1.0f, 2.0f, 3.0f});
    QelPtr<XGroup> group = GroupOfShapes(transform);
    action->Record(XShape::c_class);
    EXPECT_EQ(action->Apply(group), S_OK);
    // A quarter turn about z takes the x axis to (0, 1, 0), which the scale of 2 makes (0, 2, 0),
    // and the y axis to (-1, 0, 0). Row 3 is the translation. The cosine of the float angle is not
    // exactly 0, hence the tolerance in the comparison.
    XMatrix43f expected = XMatrix43f::Identity;
    expected.m[0][0] = 0, expected.m[0][1] = 2;
    expected.m[1][0] = -1, expected.m[1][1] = 0;
    expected.m[3][0] = 1, expected.m[3][1] = 2, expected.m[3][2] = 3;
    EXPECT_TRUE(MatricesNear(transform->GetMatrix(), expected));
    EXPECT_FALSE(transform->IsChanged());
    EXPECT_EQ(action->GetVisits(), Shapes({0, 1, 2})) << "then the children, as under a plain core";

    // With the bit clear the matrix stays as it was set.
    transform->SetMatrix(XMatrix43f::Identity);
    // Rotation, scale and translation still hold their old values here. A rebuild would bring back
    // the matrix above, so the identity shows that none took place.
    EXPECT_EQ(action->Apply(group), S_OK);
    EXPECT_TRUE(MatricesNear(transform->GetMatrix(), XMatrix43f::Identity));
}

// Each kind is rebuilt once, by its own rule, and ends in the action's XMatrix method.
TEST_F(SceneTraversal, EachTransformKindIsRebuiltByItsOwnRule)
{
    const struct
    {
        const char* name;
        std::function<QelPtr<XTransform>()> make;
        // Gives the expected matrix by rebuilding a second object directly, without an action.
        std::function<XMatrix43f(XTransform*)> rule;
    } cases[] = {
        {"XTransform", [] { return New<XTransform>(); },
         [](XTransform* p) {
             p->RebuildMatrix();
             return p->GetMatrix();
         }},
        {"XPivotTransform",
         [] {
             QelPtr<XPivotTransform> pivot = New<XPivotTransform>();
             // A pivot away from the origin, because with a zero pivot the result could not be
             // told from a plain transform's.
             pivot->SetRotatePivot({1.0f, -2.0f, 0.5f});
             return QelPtr<XTransform>(pivot);
         },
         [](XTransform* p) {
             // Called through the derived type, so that the pivot's own rule is chosen; the joint
             // case does the same.
             static_cast<XPivotTransform*>(p)->RebuildMatrix();
             return p->GetMatrix();
         }},
        {"XJointTransform",
         [] {
             QelPtr<XJointTransform> joint = New<XJointTransform>();
             // The two extra rotations are what set a joint apart from a plain transform, so both
             // are given non-zero values.
             joint->SetRotateAxis({0.1f, 0.2f, 0.3f});
             joint->SetJointOrientation({-0.4f, 0.5f, -0.6f});
             return QelPtr<XTransform>(joint);
         },
         [](XTransform* p) {
             static_cast<XJointTransform*>(p)->RebuildMatrix();
             return p->GetMatrix();
         }},
        {"XViewPlaneAlignTransform", [] { return QelPtr<XTransform>(New<XViewPlaneAlignTransform>()); },
         [](XTransform* p) {
             // No cast here: under this traversal a view-plane aligned transform is expected to
             // follow the plain transform rule.
             p->RebuildMatrix();
             return p->GetMatrix();
         }},
    };
    for (const auto& c : cases) {
        // Two objects with the same components: one is rebuilt by the rule, the other by the
        // traversal, so neither result can come from the other.
        QelPtr<XTransform> expected = c.make();
        SetComponents(expected);
        const XMatrix43f rule = c.rule(expected);

        QelPtr<XTransform> transform = c.make();
        SetComponents(transform);
        QelPtr<RecordingTraversal> traversal = new RecordingTraversal;
        // The transforms are covered as subclasses of XMatrix. The recorder sits where the walk
        // ends after the rebuild, so a single visit shows that the method was reached once.
        traversal->Record(XMatrix::c_class);
        EXPECT_EQ(traversal->Apply(transform), S_OK) << c.name;
        EXPECT_TRUE(MatricesNear(transform->GetMatrix(), rule)) << c.name;
        EXPECT_FALSE(transform->IsChanged()) << c.name;
        EXPECT_EQ(traversal->GetVisits(), (Visits{transform})) << c.name << ": the XMatrix method once";
    }
}

// An action that binds the do-nothing method to XContainer clears every standard method but the
// transforms', which are bound strongly.
TEST_F(SceneTraversal, TransformsAreRebuiltUnderAnActionThatHandlesNothing)
{
    QelPtr<ResetTraversal> reset = new ResetTraversal;
    // The shape is bound, so the empty visit list below means that the walk did not get past the
    // group.
    reset->Record(XShape::c_class);
    QelPtr<XGroup> group = GroupOfShapes(nullptr);
    EXPECT_EQ(reset->Apply(group), S_OK);
    EXPECT_TRUE(reset->GetVisits().empty());

    // Applied directly and not as a group's core, because the group's method does nothing under
    // this action and would not reach it.
    QelPtr<XPivotTransform> pivot = New<XPivotTransform>();
    SetComponents(pivot);
    QelPtr<XPivotTransform> expected = New<XPivotTransform>();
    SetComponents(expected);
    expected->RebuildMatrix();
    EXPECT_EQ(reset->Apply(pivot), S_OK);
    // The direct rebuild of a second pivot supplies the expected matrix, so this checks the pivot
    // rule and not merely that something changed.
    EXPECT_TRUE(MatricesNear(pivot->GetMatrix(), expected->GetMatrix()));
    EXPECT_FALSE(pivot->IsChanged());
    EXPECT_TRUE(reset->GetVisits().empty()) << "the XMatrix method does nothing either";
}

}  // namespace
