/*
 * Checks the skinning classes: their defaults, how a skin holds its skeleton, the order of a walk,
 * the vertex counts derived from weights, and what survives an archive. Walk tests share a fixture
 * whose skin already has two shapes but no skeleton, so each test attaches the one it needs.
 * Weight tests feed counts in and compare the vertices that a weight set and a geometry set derive
 * from them. Archive tests write an object, read it back with RoundTrip and compare the copy,
 * using values that differ from the defaults so that a lost field shows.
 */
#include "SceneTestSupport.h"
#include "TraversalTestSupport.h"

#include "XS/StdActionMethods.h"
#include "XS/XBone.h"
#include "XS/XConsoleSkinForms.h"
#include "XS/XGeoSet.h"
#include "XS/XSClassSetup.h"
#include "XS/XShape.h"
#include "XS/XSkeleton.h"
#include "XS/XSkin.h"
#include "XS/XSkinShape.h"
#include "XS/XVertexAttributeSets.h"
#include "XS/XWeightSet.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/tests/RecordingObjectStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

using namespace XSTest;

// Compares bytes and not numbers, so the match is exact: even a -0.0 in place of 0.0 would fail.
bool IsIdentityMatrix(const XMatrix4f& m)
{
    const XMatrix4f identity = XS::IdentityMatrix4f();
    return std::memcmp(&m, &identity, sizeof m) == 0;
}

TEST(SceneSkinning, NewObjectsHoldTheirDefaults)
{
    QelPtr<XBone> bone = New<XBone>();
    EXPECT_TRUE(IsIdentityMatrix(bone->GetPoseMatrix()));
    EXPECT_TRUE(IsIdentityMatrix(bone->GetTransform()));
    EXPECT_FALSE(bone->GetAffine());

    QelPtr<XSkin> skin = New<XSkin>();
    EXPECT_EQ(skin->GetSkeleton(), nullptr);
    EXPECT_EQ(skin->GetVisible(), 1);
    EXPECT_EQ(skin->GetChildCount(), 0u);

    QelPtr<XPaletteWeightSet> weights = New<XPaletteWeightSet>();
    EXPECT_EQ(weights->GetWeightCount(), 0);
    EXPECT_EQ(weights->GetWeightArrayCount(), 0u);
    EXPECT_EQ(weights->GetIndexCount(), 0u);
    EXPECT_EQ(weights->GetSlIndexHandle(), -1);
    EXPECT_EQ(weights->GetSlWeightHandle(), -1);
    EXPECT_EQ(weights->GetSlHandle(), XVertexDataSet::kSlHandleUnknown);

    QelPtr<XSkeleton> skeleton = New<XSkeleton>();
    // The counts are unsigned, so a sum of 0 stands for five empty arrays in one check.
    EXPECT_EQ(skeleton->GetJointTransformCount() + skeleton->GetPoseMatrixCount() + skeleton->GetTransformCount() +
                  skeleton->GetJointNameCount() + skeleton->GetParentTransformCount(),
              0u);
    EXPECT_EQ(New<XSkinShape>()->GetBoneCount(), 0u);
}

// The skeleton setter takes the new reference first, so storing the held skeleton is safe.
TEST(SceneSkinning, TheSkinHoldsOneReferenceToItsSkeleton)
{
    QelPtr<XSkin> skin = New<XSkin>();
    QelPtr<XSkeleton> skeleton = New<XSkeleton>();
    QelPtr<XBone> root = New<XBone>();
    skin->SetSkeleton(skeleton);
    // One reference is the test's variable, the other the skin's.
    EXPECT_EQ(RefCount(skeleton), 2u);
    // Storing the held skeleton again must leave the count at 2: one reference taken, one given
    // back.
    skin->SetSkeleton(skin->GetSkeleton());
    EXPECT_EQ(RefCount(skeleton), 2u);
    EXPECT_EQ(skin->GetSkeleton(), static_cast<XNode*>(skeleton));
    // A bone is accepted as well as a skeleton object, since the skin holds its skeleton as a
    // plain node. The old skeleton is released in the same call.
    skin->SetSkeleton(root);
    EXPECT_EQ(RefCount(skeleton), 1u);
    EXPECT_EQ(RefCount(root), 2u);
    // Destroying the skin gives back its reference to the skeleton, leaving the test's own.
    skin = nullptr;
    EXPECT_EQ(RefCount(root), 1u);
}

// Visible came with version 2: older data leaves it at 1.
TEST(SceneSkinning, OlderSkinsStayVisible)
{
    for (uint8_t uVersion : {1, 2}) {
        QelPtr<XSkin> skin = New<XSkin>();
        QelTest::ScriptedInputStream in;
        // Sets the stored version for the skin's own class, the one that decides whether Visible
        // is read.
        in.versions[&XSkin::c_class] = uVersion;
        in.currentVersion = 3;
        // The skeleton (an object), then Visible at version 2, then the bases' fields (zeros).
        in.values = {"CTNR", "0", "0", "0"};
        ASSERT_EQ(skin->Read(&in), S_OK) << int(uVersion);
        // The scripted value is 0 and the default is 1, so the result tells whether the field was
        // read: version 1 keeps the 1, version 2 takes the 0.
        EXPECT_EQ(skin->GetVisible(), uVersion == 1 ? 1 : 0) << int(uVersion);
    }
}

// ---- Traversal -----------------------------------------------------------------------------------

class SceneSkinTraversal : public ::testing::Test
{
protected:
    // The skin is left without a skeleton here, so a test can check that case first or attach one
    // of its own, even a cyclic one.
    void SetUp() override
    {
        action->Record(XSkeleton::c_class);
        action->Record(XShape::c_class);
        for (auto& shape : shapes) skin->AppendChild(shape);
    }

    QelPtr<RecordingTraversal> action = new RecordingTraversal;
    QelPtr<XSkin> skin = New<XSkin>();
    QelPtr<XSkeleton> skeleton = New<XSkeleton>();
    QelPtr<XShape> shapes[2] = {New<XShape>(), New<XShape>()};
};

TEST_F(SceneSkinTraversal, TheSkeletonComesBeforeTheChildren)
{
    EXPECT_EQ(action->Apply(skin), S_OK);
    // A missing skeleton is skipped without an error and the children are still visited.
    EXPECT_EQ(action->GetVisits(), (std::vector<XContainer*>{shapes[0], shapes[1]})) << "no skeleton";

    skin->SetSkeleton(skeleton);
    // A new recorder starts with an empty list, so the visits of the walk without a skeleton do
    // not mix with these.
    QelPtr<RecordingTraversal> second = new RecordingTraversal;
    second->Record(XSkeleton::c_class);
    second->Record(XShape::c_class);
    EXPECT_EQ(second->Apply(skin), S_OK);
    EXPECT_EQ(second->GetVisits(), (std::vector<XContainer*>{skeleton, shapes[0], shapes[1]}));

    QelPtr<RecordingTraversal> failing = new RecordingTraversal;
    failing->Record(XSkeleton::c_class);
    failing->Record(XShape::c_class);
    // Shapes are recorded as well, so a list with only the skeleton shows that the children were
    // not reached.
    failing->AnswerFor(skeleton, E_ABORT);
    EXPECT_EQ(failing->Apply(skin), E_ABORT);
    EXPECT_EQ(failing->GetVisits(), (std::vector<XContainer*>{skeleton})) << "a failed skeleton ends the skin";
}

// A skeleton that leads back to its skin (directly, or through a bone's children) ends the walk
// at the depth limit with one report, not with the stack.
TEST_F(SceneSkinTraversal, ASkeletonThatLeadsBackToItsSkinEndsAtTheDepthLimit)
{
    QelPtr<XBone> bone = New<XBone>();
    // Closes the longer cycle, skin to bone to skin, which takes effect once the bone is set as
    // the skeleton. In the first pass the skin is its own skeleton.
    bone->AppendChild(skin);
    for (XNode* pSkeleton : {static_cast<XNode*>(skin), static_cast<XNode*>(bone)}) {
        skin->SetSkeleton(pSkeleton);
        // Made anew in each pass, so the expected count of 1 holds for each cycle separately.
        QelAssertCapture capture;
        QelPtr<RecordingTraversal> walk = new RecordingTraversal;
        EXPECT_EQ(walk->Apply(skin), E_FAIL) << pSkeleton->GetClass()->GetName();
        // Fatal on a mismatch, because the next check reads the first entry and would run past an
        // empty list.
        ASSERT_EQ(capture.Count(), 1u) << pSkeleton->GetClass()->GetName();
        EXPECT_EQ(capture.Entries()[0].condition,
                  "nDepth < kMaxTraversalDepth && \"the scene graph is cyclic or too deep\"");
    }
    // Both links are cut, skeleton and child, because skin and bone would otherwise keep each
    // other alive. The skin is then an ordinary one again for the last walk.
    skin->SetSkeleton(nullptr);
    bone->RemoveChild(0);

    // The walks count nothing once they are over.
    EXPECT_EQ(action->Apply(skin), S_OK);
    // Visiting both shapes shows that the failed walks left no depth behind that would cut this
    // one short.
    EXPECT_EQ(action->GetVisits().size(), 2u);
}

// ---- Weights -------------------------------------------------------------------------------------

TEST(SceneSkinning, WeightSetsDescribeTheirWholeVertices)
{
    // The vertex count is the number of weights divided by the weights per vertex, rounded down:
    // 10 weights at 3 each give 3 vertices, with one weight left over. An index per weight means
    // equal counts, so two empty arrays qualify while 6 weights with 7 indices do not.
    const struct
    {
        uint16_t nPerVertex;
        uint32_t nWeights;
        uint32_t nIndices;
        uint32_t nVertices;
        bool bIndexPerWeight;
    } cases[] = {
        {4, 40, 40, 10, true},
        {0, 40, 40, 0, true},  // a count from a file that divides by nothing
        {3, 10, 9, 3, false},  // the partial vertex does not count
        {1, 0, 0, 0, true},
        {2, 6, 7, 3, false},
    };
    for (const auto& c : cases) {
        QelPtr<XPaletteWeightSet> weights = New<XPaletteWeightSet>();
        weights->SetWeightCount(c.nPerVertex);
        weights->EditWeights(c.nWeights);
        weights->EditIndices(c.nIndices);
        EXPECT_EQ(weights->GetVertexCount(), c.nVertices) << c.nPerVertex << " x " << c.nWeights;
        // The same question through the base class must give the same answer, because code that
        // handles vertex sets in general sees only that type.
        EXPECT_EQ(static_cast<XVertexDataSet*>(weights)->GetVertexCount(), c.nVertices) << "as a vertex set";
        EXPECT_EQ(weights->HasIndexPerWeight(), c.bIndexPerWeight) << c.nWeights << " / " << c.nIndices;
    }
}

// A geometry set draws no vertex its skin weights do not cover.
TEST(SceneSkinning, GeometrySetsDrawOnlyTheVerticesTheirWeightsCover)
{
    QelPtr<XTriangleSet> triangles = New<XTriangleSet>();
    QelPtr<XCoord3fSet> coords = New<XCoord3fSet>();
    coords->EditData(9);
    triangles->SetCoordSet(coords);
    triangles->SetPrimitiveCount(3);
    // The span is the number of primitives and then of vertices: 9 coordinates serve all 3
    // triangles.
    EXPECT_EQ(triangles->GetDrawableSpan(), (XDrawableSpan{3, 9}));

    QelPtr<XWeightSet> weights = New<XWeightSet>();
    weights->SetWeightCount(2);
    // 12 weights at 2 per vertex cover 6 vertices, which is enough for 2 of the 3 triangles.
    weights->EditWeights(12);
    triangles->SetWeightSet(weights);
    EXPECT_EQ(triangles->GetWeightSet(), static_cast<XWeightSet*>(weights));
    EXPECT_EQ(triangles->GetDrawableSpan(), (XDrawableSpan{2, 6}));
    // With no weights per vertex nothing is covered and nothing is drawn. The change is made on
    // the weight set alone, so the triangle set must work out its span from the current weights at
    // each call.
    weights->SetWeightCount(0);
    EXPECT_EQ(triangles->GetDrawableSpan(), (XDrawableSpan{0, 0}));
}

// ---- Archives ------------------------------------------------------------------------------------

TEST(SceneSkinning, ArchivesKeepWeightsButNoRendererHandles)
{
    QelPtr<XPaletteWeightSet> weights = New<XPaletteWeightSet>();
    weights->SetWeightCount(2);
    // These fractions are exact in binary, so the copy can be compared for equality without a
    // tolerance.
    const float values[] = {0.25f, 0.75f, 1.0f, 0.0f};
    std::copy(std::begin(values), std::end(values), weights->EditWeights(4));
    const uint8_t indices[] = {0, 3, 1, 2};
    std::copy(std::begin(indices), std::end(indices), weights->EditIndices(4));
    // Handles other than -1 are set on purpose: reading back -1 then shows that they were not
    // archived.
    weights->SetSlIndexHandle(5);
    weights->SetSlWeightHandle(6);

    QelPtr<XPaletteWeightSet> read = RoundTrip<XPaletteWeightSet>(weights);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetSlIndexHandle(), -1);
    EXPECT_EQ(read->GetSlWeightHandle(), -1);
    EXPECT_EQ(read->GetWeightCount(), 2);
    // Comparing as vectors checks the length together with the values, so a short or long array
    // fails too.
    EXPECT_EQ(std::vector<float>(read->GetWeights(), read->GetWeights() + read->GetWeightArrayCount()),
              std::vector<float>(std::begin(values), std::end(values)));
    EXPECT_EQ(std::vector<uint8_t>(read->GetIndices(), read->GetIndices() + read->GetIndexCount()),
              std::vector<uint8_t>(std::begin(indices), std::end(indices)));
}

// A skin over a bone hierarchy, drawn by a shape skinned with two of the bones, and the flat
// skeleton and console forms, all come back as written.
TEST(SceneSkinning, SkinsBonesSkeletonsAndConsoleFormsRoundTrip)
{
    QelPtr<XSkin> skin = New<XSkin>();
    QelPtr<XBone> root = New<XBone>();
    QelPtr<XBone> arm = New<XBone>();
    XMatrix4f moved = XS::IdentityMatrix4f();
    // One element away from the identity is enough to tell this matrix from a default one after
    // reading.
    moved.m[3][1] = 2.0f;
    arm->SetTransform(moved);
    // Affine is false by default, as Visible is 1, so both are set to the other value to show that
    // they were really read.
    arm->SetAffine(true);
    root->AppendChild(arm);
    skin->SetSkeleton(root);
    skin->SetVisible(0);
    QelPtr<XSkinShape> shape = New<XSkinShape>();
    // The shape names bones that the skeleton already holds. The archive must store them as shared
    // objects: separate copies would have equal contents, but the pointer comparisons below would
    // fail.
    shape->AppendBone(root);
    shape->AppendBone(arm);
    skin->AppendChild(shape);

    QelPtr<XSkin> readSkin = RoundTrip<XSkin>(skin);
    ASSERT_NE(readSkin, nullptr);
    EXPECT_EQ(readSkin->GetVisible(), 0);
    auto* pRoot = QelDynamicCast<XBone>(readSkin->GetSkeleton());
    ASSERT_NE(pRoot, nullptr);
    // Fatal, because the child at index 0 is read next.
    ASSERT_EQ(pRoot->GetChildCount(), 1u);
    auto* pArm = QelDynamicCast<XBone>(pRoot->GetChild(0));
    ASSERT_NE(pArm, nullptr);
    EXPECT_TRUE(pArm->GetAffine());
    EXPECT_EQ(pArm->GetTransform().m[3][1], 2.0f);
    auto* pShape = QelDynamicCast<XSkinShape>(readSkin->GetChild(0));
    ASSERT_NE(pShape, nullptr);
    ASSERT_EQ(pShape->GetBoneCount(), 2u);
    EXPECT_EQ(pShape->GetBone(0), pRoot) << "the shape's bones are the skeleton's";
    EXPECT_EQ(pShape->GetBone(1), pArm);

    QelPtr<XSkeleton> skeleton = New<XSkeleton>();
    // Each Edit call sizes its array and returns the storage to write to. Only the elements
    // written here are compared after reading.
    skeleton->EditJointTransforms(2)[1] = moved;
    skeleton->EditPoseMatrices(2)[0] = moved;
    // One transform beside two joints: the arrays carry their own counts, and the archive must
    // keep them apart.
    skeleton->EditTransforms(1)[0] = moved;
    XString* pNames = skeleton->EditJointNames(2);
    pNames[0] = "Hip";
    pNames[1] = "Knee";
    uint8_t* pParents = skeleton->EditParentTransforms(2);
    // The largest byte value must come back as 0xFF and not as a negative number.
    pParents[0] = 0xFF;
    pParents[1] = 0;
    QelPtr<XSkeleton> readSkeleton = RoundTrip<XSkeleton>(skeleton);
    ASSERT_NE(readSkeleton, nullptr);
    ASSERT_EQ(readSkeleton->GetJointTransformCount(), 2u);
    EXPECT_EQ(readSkeleton->GetJointTransforms()[1].m[3][1], 2.0f);
    ASSERT_EQ(readSkeleton->GetPoseMatrixCount(), 2u);
    EXPECT_EQ(readSkeleton->GetPoseMatrices()[0].m[3][1], 2.0f);
    ASSERT_EQ(readSkeleton->GetTransformCount(), 1u);
    ASSERT_EQ(readSkeleton->GetJointNameCount(), 2u);
    EXPECT_STREQ(readSkeleton->GetJointNames()[1].CStr(), "Knee");
    ASSERT_EQ(readSkeleton->GetParentTransformCount(), 2u);
    EXPECT_EQ(readSkeleton->GetParentTransforms()[0], 0xFF);

    QelPtr<XNgcSkinCoordSet> ngc = New<XNgcSkinCoordSet>();
    // Writing the last of the three values checks the length and the position of the data
    // together.
    ngc->EditData(3)[2] = 4.5f;
    QelPtr<XNgcSkinCoordSet> readNgc = RoundTrip<XNgcSkinCoordSet>(ngc);
    ASSERT_NE(readNgc, nullptr);
    ASSERT_EQ(readNgc->GetCount(), 3u);
    EXPECT_EQ(readNgc->GetData()[2], 4.5f);

    QelPtr<XPS2SkinnedTriSet> tris = New<XPS2SkinnedTriSet>();
    tris->EditBoneIndices(2)[1] = 7;
    // The primitive count is a field of its own and is not derived from the two bone indices.
    tris->SetPrimitiveCount(4);
    QelPtr<XPS2SkinnedTriSet> readTris = RoundTrip<XPS2SkinnedTriSet>(tris);
    ASSERT_NE(readTris, nullptr);
    ASSERT_EQ(readTris->GetBoneIndexCount(), 2u);
    EXPECT_EQ(readTris->GetBoneIndices()[1], 7);
    EXPECT_EQ(readTris->GetPrimitiveCount(), 4u);

    QelPtr<XPS2SkinnedTriStripSet> strips = New<XPS2SkinnedTriStripSet>();
    // 255 must survive as an unsigned value; read as a signed byte it would be -1.
    strips->EditBoneIndices(1)[0] = 255;
    // The strip count is the length of this array, so 3 is expected although only the last strip
    // gets a length here.
    strips->EditStripLengths(3)[2] = 5;
    QelPtr<XPS2SkinnedTriStripSet> readStrips = RoundTrip<XPS2SkinnedTriStripSet>(strips);
    ASSERT_NE(readStrips, nullptr);
    ASSERT_EQ(readStrips->GetBoneIndexCount(), 1u);
    EXPECT_EQ(readStrips->GetBoneIndices()[0], 255);
    ASSERT_EQ(readStrips->GetStripCount(), 3u);
    EXPECT_EQ(readStrips->GetStripLengths()[2], 5);
}

}  // namespace
