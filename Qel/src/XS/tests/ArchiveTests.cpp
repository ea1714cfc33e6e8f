/*
 * Builds small scene graphs in memory, sends them through the binary archive and checks what comes
 * back. SceneGraph is the shared fixture: one test writes it and reads it again, another adds a
 * second kind of geometry to it and looks only at the class versions recorded in the bytes. The
 * last test makes its own geometry set and takes it through RoundTrip. The checks depend on the
 * setup giving fields values that differ from those expected of a reset field, so a value that was
 * kept can be told from one that was dropped.
 */
#include "SceneTestSupport.h"

#include "XS/XGroup.h"
#include "XS/XIndexedGeoSet.h"
#include "XS/XNamedAttribute.h"
#include "XS/XShape.h"
#include "XS/XSlGeoSet.h"
#include "XS/XTransform.h"
#include "XS/XVertexAttributeSets.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace XSTest;

// group (transform core) -> two shapes sharing one indexed triangle set over positions, normals,
// indices and two channels of texture coordinates.
struct SceneGraph
{
    // The initialisers create every object before the constructor body runs, so the body only
    // fills in and links them. The members hold references for as long as the fixture lives.
    QelPtr<XGroup> group = New<XGroup>();
    QelPtr<XTransform> transform = New<XTransform>();
    QelPtr<XShape> shape = New<XShape>();
    QelPtr<XShape> twin = New<XShape>();
    QelPtr<XIndexedTriangleSet> triangles = New<XIndexedTriangleSet>();
    QelPtr<XCoord3fSet> coords = New<XCoord3fSet>();
    QelPtr<XNormal3sSet> normals = New<XNormal3sSet>();
    QelPtr<XIndexSet> indices = New<XIndexSet>();
    QelPtr<XMultiTexCoordSet> channels = New<XMultiTexCoordSet>();
    QelPtr<XTexCoord2fSet> uv0 = New<XTexCoord2fSet>();
    QelPtr<XTexCoord2fSet> uv1 = New<XTexCoord2fSet>();

    SceneGraph()
    {
        group->SetName("Root");
        group->SetVisible(0xFF);
        group->SetBoundBox({{-1, -2, -3}, {1, 2, 3}});
        // Only the bits 0x0D of the internal flags are archived.
        group->SetFlags(static_cast<uint8_t>(group->GetFlags() | 0x04 | 0x40));
        group->SetCore(transform);
        transform->SetTranslate({1, 2, 3});
        // The matrix is brought up to date before writing because the reading test expects the
        // translation in m[3][1] and a transform that isn't marked as changed.
        transform->RebuildMatrix();
        group->AppendChild(shape);
        group->AppendChild(twin);
        shape->SetName("Hull");
        shape->SetShapeFlags(2);
        shape->SetSortKey(77);
        shape->SetGeometry(triangles);
        // The same pointer goes into both shapes, which lets the reading test tell one shared
        // object from two equal copies.
        twin->SetGeometry(triangles);

        triangles->SetPrimitiveCount(1);
        triangles->SetBoundMode(kUpdateModeStatic);
        // Twelve is here to be lost: the reading test expects zero, which a default left in place
        // would also have given.
        triangles->SetDisplayList(12);
        triangles->SetCoordSet(coords);
        triangles->SetNormalSet(normals);
        triangles->SetTexCoordSet(channels);
        triangles->SetIndexSet(indices);
        XCoord3f* pCoords = coords->EditData(3);
        pCoords[0] = {0, 0, 0};
        pCoords[1] = {1, 0, 0};
        pCoords[2] = {0, 1, 0.5f};
        coords->SetSlHandle(3);
        coords->SetVbHandle(4);
        // Only the third normal is assigned, and it is the only one the tests read.
        normals->EditData(3)[2] = {0, 0, 32767};
        uint16_t* pIndices = indices->EditData(3);
        // The order is reversed so that the first index is 2, which an array of zeros could not
        // match.
        pIndices[0] = 2;
        pIndices[1] = 1;
        pIndices[2] = 0;
        indices->SetIndexAPIHandle(5);
        uv0->EditData(3)[1] = {0.25f, 0.75f};
        uv1->EditData(3)[2] = {1, 1};
        channels->AppendChannel(uv0);
        channels->AppendChannel(uv1);
    }
};

TEST(SceneArchives, AGraphSurvivesABinaryArchive)
{
    // The inner scope ends the fixture's life before the read, so the bytes are all that passes
    // from the written graph to the read one.
    std::vector<uint8_t> bytes;
    {
        SceneGraph graph;
        bytes = WriteArchive(graph.group);
    }
    QelPtr<XGroup> group = ReadArchive<XGroup>(bytes);
    ASSERT_NE(static_cast<XGroup*>(group), nullptr);
    EXPECT_STREQ(group->GetName().CStr(), "Root");
    EXPECT_EQ(group->GetVisible(), 0xFF);
    EXPECT_EQ(group->GetBoundBox().maximum.z, 3.0f) << "a field of version 3";
    // The constructor sets 0x04 and 0x40. Masked with 0x0D, 0x44 leaves 0x04. The changed flag is
    // removed from the comparison, so its state after loading doesn't matter here.
    EXPECT_EQ(group->GetFlags() & ~XContainer::kFlagChanged, 0x04);

    auto* pTransform = static_cast<XTransform*>(group->GetCore());
    ASSERT_NE(pTransform, nullptr);
    // The cast above checks nothing at run time. Comparing the exact class, and stopping on a
    // mismatch, has to come before any XTransform member is used; the casts further down follow
    // the same pattern.
    ASSERT_EQ(pTransform->GetClass(), &XTransform::c_class);
    EXPECT_EQ(pTransform->GetMatrix().m[3][1], 2.0f);
    EXPECT_FALSE(pTransform->IsChanged());

    ASSERT_EQ(group->GetChildCount(), 2u);
    auto* pShape = static_cast<XShape*>(group->GetChild(0));
    auto* pTwin = static_cast<XShape*>(group->GetChild(1));
    ASSERT_EQ(pShape->GetClass(), &XShape::c_class);
    EXPECT_STREQ(pShape->GetName().CStr(), "Hull");
    EXPECT_EQ(pShape->GetShapeFlags(), 2u);
    EXPECT_EQ(pShape->GetSortKey(), 77u);
    ASSERT_NE(pShape->GetGeometry(), nullptr);
    EXPECT_EQ(pTwin->GetGeometry(), pShape->GetGeometry()) << "a shared geometry stays shared";

    auto* pTriangles = static_cast<XIndexedTriangleSet*>(pShape->GetGeometry());
    ASSERT_EQ(pTriangles->GetClass(), &XIndexedTriangleSet::c_class);
    EXPECT_EQ(pTriangles->GetPrimitiveCount(), 1u);
    EXPECT_EQ(pTriangles->GetBoundMode(), kUpdateModeStatic);
    EXPECT_EQ(pTriangles->GetDisplayList(), 0u) << "the renderer's words are never archived";
    EXPECT_EQ(pTriangles->GetBiNormalSet(), nullptr);
    // One triangle drawn through three indices gives the pair 1 and 3.
    EXPECT_EQ(pTriangles->GetDrawableSpan(), (XDrawableSpan{1, 3}));

    auto* pCoords = static_cast<XCoord3fSet*>(pTriangles->GetCoordSet());
    ASSERT_EQ(pCoords->GetClass(), &XCoord3fSet::c_class);
    ASSERT_EQ(pCoords->GetCount(), 3u);
    EXPECT_EQ(pCoords->GetData()[2].z, 0.5f);
    // The two handles reset to different values: 3 becomes -1 here, while 4 becomes 0 on the next
    // line.
    EXPECT_EQ(pCoords->GetSlHandle(), -1);
    EXPECT_EQ(pCoords->GetVbHandle(), 0);
    auto* pNormals = static_cast<XNormal3sSet*>(pTriangles->GetNormalSet());
    ASSERT_EQ(pNormals->GetClass(), &XNormal3sSet::c_class);
    EXPECT_EQ(pNormals->GetData()[2].z, 32767);
    auto* pIndices = static_cast<XIndexSet*>(pTriangles->GetIndexSet());
    ASSERT_EQ(pIndices->GetClass(), &XIndexSet::c_class);
    EXPECT_EQ(pIndices->GetData()[0], 2);
    EXPECT_EQ(pIndices->GetIndexAPIHandle(), 0u);

    auto* pChannels = static_cast<XMultiTexCoordSet*>(pTriangles->GetTexCoordSet());
    ASSERT_EQ(pChannels->GetClass(), &XMultiTexCoordSet::c_class);
    ASSERT_EQ(pChannels->GetChannelCount(), 2u);
    EXPECT_EQ(static_cast<XTexCoord2fSet*>(pChannels->GetChannel(0))->GetData()[1].y, 0.75f);
    EXPECT_EQ(static_cast<XTexCoord2fSet*>(pChannels->GetChannel(1))->GetData()[2].x, 1.0f);
}

// The type table records each class's layout version, which decides the versioned fields read.
TEST(SceneArchives, ArchivesRecordTheClassVersions)
{
    SceneGraph graph;
    QelPtr<XSlGeoSet> sl = New<XSlGeoSet>();
    QelPtr<XNamedAttribute> attribute = New<XNamedAttribute>();
    sl->AppendAttribute(attribute);
    QelPtr<XShape> shape = New<XShape>();
    shape->SetGeometry(sl);
    // Hanging the extra shape under the root brings XSlGeoSet and XNamedAttribute into the same
    // archive as the fixture's classes.
    graph.group->AppendChild(shape);

    const std::map<std::string, uint8_t> versions = ArchivedClassVersions(WriteArchive(graph.group));
    const std::map<std::string, uint8_t> expected = {
        {"XNode", 3}, {"XGroup", 2}, {"XShape", 3}, {"XGeoSet", 2}, {"XSlGeoSet", 2}, {"XNamedAttribute", 3},
        {"XInteriorNode", 0}, {"XTransform", 0}, {"XCoord3fSet", 0}, {"XIndexSet", 0}, {"XGeometry", 0},
    };
    // The loop walks the expected names only, so further classes in the archive don't fail the
    // test. Base classes such as XNode and XGeometry are expected in the table beside the classes
    // of the objects themselves.
    for (const auto& [name, version] : expected) {
        const auto it = versions.find(name);
        // A missing name must end the test here, since the next line dereferences the iterator.
        ASSERT_NE(it, versions.end()) << name;
        EXPECT_EQ(it->second, version) << name;
    }
}

// What belongs to the renderer comes back as a new object holds it.
TEST(SceneArchives, RendererStateComesBackAtItsConstructionValues)
{
    QelPtr<XSlGeoSet> sl = New<XSlGeoSet>();
    QelPtr<XNamedAttribute> attribute = New<XNamedAttribute>();
    attribute->SetApiHandle(7);
    attribute->SetAttributeName("Tint");
    attribute->SetDataModified(true);
    QelPtr<XCoord4fSet> coords = New<XCoord4fSet>();
    coords->EditData(4);
    coords->EditSkinned(4);
    // Zero counts as a set handle in this test, because the value expected after reading is -1.
    coords->SetSlHandle(0);
    sl->AppendAttribute(attribute);
    sl->AppendVertexData(coords);
    sl->SetType(XSlGeoSet::kSlGeoType_IndexedTriangleStrip);
    sl->SetDisplayList(9);

    QelPtr<XSlGeoSet> read = RoundTrip<XSlGeoSet>(sl);
    ASSERT_NE(static_cast<XSlGeoSet*>(read), nullptr);
    EXPECT_EQ(read->GetType(), XSlGeoSet::kSlGeoType_IndexedTriangleStrip);
    EXPECT_EQ(read->GetDisplayList(), 0u);
    ASSERT_EQ(read->GetAttributeCount(), 1u);
    EXPECT_EQ(read->GetAttribute(0)->GetApiHandle(), 0xFFFFFFFFu);
    EXPECT_STREQ(read->GetAttribute(0)->GetAttributeName().CStr(), "Tint");
    EXPECT_TRUE(read->GetAttribute(0)->GetDataModified());
    ASSERT_EQ(read->GetVertexDataCount(), 1u);
    auto* pCoords = static_cast<XCoord4fSet*>(read->GetVertexData(0));
    ASSERT_EQ(pCoords->GetClass(), &XCoord4fSet::c_class);
    EXPECT_EQ(pCoords->GetCount(), 4u);
    // The four skinned entries are dropped although the four plain ones above are kept.
    EXPECT_EQ(pCoords->GetSkinnedCount(), 0u);
    EXPECT_EQ(pCoords->GetSlHandle(), -1);
}

}  // namespace
