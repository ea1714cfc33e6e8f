/*
 * Checks how much of a geometry set can be drawn from the data attached to it. A test attaches
 * vertex or index sets, asks for a number of primitives, gives run lengths where strips or fans
 * need them, and compares the drawable span: the whole primitives that can be fed and the vertices
 * or indices they consume. Attached sets are shared by reference, so resizing one later changes
 * the next answer without attaching it again. Other tests cover the class bits in the flags,
 * reference counting, interleaved records and counts near the 32-bit limit.
 */
#include "SceneTestSupport.h"

#include "XS/XGeoSet.h"
#include "XS/XIndexedGeoSet.h"
#include "XS/XInterleavedGeoSet.h"
#include "XS/XSlGeoSet.h"
#include "XS/XVertexAttributeSets.h"

#include "XCtr/XSFDescriptor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

using namespace XSTest;

TEST(SceneGeometry, GeometryClassComesFromBitsOneAndTwoOfTheFlags)
{
    // The expected class is (flags >> 1) & 3: flags 6 give 3, and 0xFFFFFFF9, which has just those
    // two bits clear, gives 0 although all the others are set.
    const struct
    {
        uint32_t uFlags;
        uint32_t uClass;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {4, 2}, {6, 3}, {0xFFFFFFF9, 0}, {0xFFFFFFFF, 3}};
    QelPtr<XTriangleSet> triangles = New<XTriangleSet>();
    QelPtr<XSlGeoSet> sl = New<XSlGeoSet>();
    for (const auto& c : cases) {
        triangles->SetGeoFlags(c.uFlags);
        sl->SetGeoFlags(c.uFlags);
        const XGeometry* pGeometry = triangles;
        EXPECT_EQ(pGeometry->GetGeometryClass(), c.uClass) << c.uFlags;
        // The program-fed set answers 0 whatever its flags hold, even when asked through the base
        // class.
        EXPECT_EQ(static_cast<const XGeometry*>(sl)->GetGeometryClass(), 0u) << c.uFlags;
    }
    EXPECT_EQ(New<XGeometry>()->GetGeometryClass(), 0u);
}

TEST(SceneGeometry, AttributeSetsAreHeldByOneReferenceEach)
{
    QelPtr<XTriangleSet> triangles = New<XTriangleSet>();
    QelPtr<XCoord3fSet> coords = New<XCoord3fSet>();
    triangles->SetCoordSet(coords);
    EXPECT_EQ(RefCount(coords), 2u);
    triangles->SetCoordSet(coords);
    EXPECT_EQ(RefCount(coords), 2u) << "setting the set it holds";
    EXPECT_EQ(triangles->GetCoordSet(), static_cast<XCoordSet*>(coords));
    triangles->SetCoordSet(nullptr);
    EXPECT_EQ(RefCount(coords), 1u);

    // The last release of the set it holds is safe too.
    XCoord3fSet* pOnly = coords.Detach();
    triangles->SetCoordSet(pOnly);
    pOnly->Release();
    // By now the geometry holds the sole reference. Setting the same pointer must not release it
    // before a new reference is taken, or the count would reach zero and the set would be
    // destroyed while it is being stored.
    triangles->SetCoordSet(pOnly);
    EXPECT_EQ(RefCount(pOnly), 1u);
}

// Vertices for a non-indexed set: positions and normals, filled to the given counts.
struct VertexData
{
    QelPtr<XCoord3fSet> coords = New<XCoord3fSet>();
    QelPtr<XNormal3sSet> normals = New<XNormal3sSet>();

    VertexData(uint32_t nCoords, uint32_t nNormals)
    {
        coords->EditData(nCoords);
        normals->EditData(nNormals);
    }

    // The geometry takes its own references, so one VertexData can feed several sets, as the strip
    // and fan cases do.
    void AttachTo(XGeoSet* pSet)
    {
        pSet->SetCoordSet(coords);
        pSet->SetNormalSet(normals);
    }
};

// Turns run lengths into the first vertex of each run by a running sum. The sum grows after the
// push, so lengths 4, 3, 5 give starts 0, 4, 7. The span bounds the reads, so it has to come from
// the same length array.
std::vector<uint32_t> StripStarts(const uint16_t* pLengths, const XDrawableSpan& span)
{
    std::vector<uint32_t> starts;
    uint32_t uStart = 0;
    for (uint32_t i = 0; i < span.uPrimitives; uStart += pLengths[i++]) starts.push_back(uStart);
    return starts;
}

// Strips and fans take their lengths one after the other, and only what the data feeds whole.
TEST(SceneGeometry, StripsAndFansConsumeTheirLengthsInTurn)
{
    // The shortest input decides, and runs are taken until one does not fit. With lengths 4, 3, 5
    // and 11 positions, 4 + 3 = 7 fits but 12 does not, giving {2, 7}; with 6 normals only the
    // first run fits. Nothing after a failing run is tried: in the last case the length 1 would
    // fit in 12 vertices, yet the span stays empty.
    const struct
    {
        const char* pszCase;
        uint32_t nPrimitiveCount;
        std::vector<uint16_t> lengths;
        uint32_t nCoords;
        uint32_t nNormals;
        XDrawableSpan expected;
    } cases[] = {
        {"three strips", 3, {4, 3, 5}, 12, 12, {3, 12}},
        {"new set", 0, {}, 12, 12, {0, 0}},
        {"positions one short", 3, {4, 3, 5}, 11, 12, {2, 7}},
        {"normals short", 3, {4, 3, 5}, 12, 6, {1, 4}},
        {"fewer lengths than primitives", 5, {4, 3}, 12, 12, {2, 7}},
        {"fewer primitives than lengths", 1, {4, 3, 5}, 12, 12, {1, 4}},
        {"no positions", 3, {4, 3, 5}, 0, 12, {0, 0}},
        {"lengths beyond any count", 3, {0xFFFF, 0xFFFF, 1}, 12, 12, {0, 0}},
    };
    for (const auto& c : cases) {
        VertexData data(c.nCoords, c.nNormals);
        QelPtr<XTriangleStripSet> strips = New<XTriangleStripSet>();
        QelPtr<XTriangleFanSet> fans = New<XTriangleFanSet>();
        data.AttachTo(strips);
        data.AttachTo(fans);
        strips->SetPrimitiveCount(c.nPrimitiveCount);
        fans->SetPrimitiveCount(c.nPrimitiveCount);
        std::copy(c.lengths.begin(), c.lengths.end(), strips->EditStripLengths(static_cast<uint32_t>(c.lengths.size())));
        std::copy(c.lengths.begin(), c.lengths.end(), fans->EditFanLengths(static_cast<uint32_t>(c.lengths.size())));
        EXPECT_EQ(strips->GetDrawableSpan(), c.expected) << c.pszCase;
        EXPECT_EQ(fans->GetDrawableSpan(), c.expected) << c.pszCase;
    }

    VertexData data(12, 12);
    QelPtr<XTriangleStripSet> strips = New<XTriangleStripSet>();
    data.AttachTo(strips);
    strips->SetPrimitiveCount(3);
    const uint16_t lengths[] = {4, 3, 5};
    std::copy(std::begin(lengths), std::end(lengths), strips->EditStripLengths(3));
    EXPECT_EQ(StripStarts(strips->GetStripLengths(), strips->GetDrawableSpan()), (std::vector<uint32_t>{0, 4, 7}));
}

TEST(SceneGeometry, ListsTakeAFixedCountPerPrimitive)
{
    // The count is the smaller of the request and vertices divided by 3 or 4, rounded down. Seven
    // vertices feed two triangles (6) but one quad (4), and the huge request over 12 vertices
    // falls to 4 triangles or 3 quads.
    const struct
    {
        uint32_t nPrimitiveCount;
        uint32_t nVertices;
        XDrawableSpan triangles;
        XDrawableSpan quads;
    } cases[] = {
        {2, 8, {2, 6}, {2, 8}},
        {2, 7, {2, 6}, {1, 4}},
        {3, 8, {2, 6}, {2, 8}},
        {0xFFFFFFFF, 12, {4, 12}, {3, 12}},
        {5, 0, {0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        VertexData data(c.nVertices, c.nVertices);
        QelPtr<XTriangleSet> triangles = New<XTriangleSet>();
        QelPtr<XQuadSet> quads = New<XQuadSet>();
        data.AttachTo(triangles);
        data.AttachTo(quads);
        triangles->SetPrimitiveCount(c.nPrimitiveCount);
        quads->SetPrimitiveCount(c.nPrimitiveCount);
        EXPECT_EQ(triangles->GetDrawableSpan(), c.triangles) << c.nPrimitiveCount << " of " << c.nVertices;
        EXPECT_EQ(quads->GetDrawableSpan(), c.quads) << c.nPrimitiveCount << " of " << c.nVertices;
    }

    // A constant colour feeds every vertex; a channel list its fewest.
    VertexData data(9, 9);
    QelPtr<XTriangleSet> triangles = New<XTriangleSet>();
    data.AttachTo(triangles);
    triangles->SetPrimitiveCount(3);
    QelPtr<XConstColorSet> white = New<XConstColorSet>();
    triangles->SetColorSet(white);
    EXPECT_EQ(triangles->GetDrawableSpan(), (XDrawableSpan{3, 9}));
    QelPtr<XTexCoord2fSet> channel = New<XTexCoord2fSet>();
    // Four coordinates are now the scarcest input, so 4 / 3 = 1 triangle of 3 vertices remains,
    // although positions and normals would feed three.
    channel->EditData(4);
    QelPtr<XMultiTexCoordSet> channels = New<XMultiTexCoordSet>();
    channels->AppendChannel(channel);
    triangles->SetTexCoordSet(channels);
    EXPECT_EQ(triangles->GetDrawableSpan(), (XDrawableSpan{1, 3}));
}

TEST(SceneGeometry, IndexedSetsConsumeTheirIndices)
{
    QelPtr<XIndexSet> indices = New<XIndexSet>();
    indices->EditData(6);
    QelPtr<XIndexedTriangleSet> triangles = New<XIndexedTriangleSet>();
    triangles->SetPrimitiveCount(2);
    EXPECT_EQ(triangles->GetDrawableSpan(), (XDrawableSpan{0, 0})) << "no index set";
    triangles->SetIndexSet(indices);
    EXPECT_EQ(triangles->GetDrawableSpan(), (XDrawableSpan{2, 6}));
    // The index set is resized while attached, and the next span already follows it: 5 / 3 = 1
    // triangle. No vertex sets are attached, so the indices alone decide here.
    indices->EditData(5);
    EXPECT_EQ(triangles->GetDrawableSpan(), (XDrawableSpan{1, 3}));

    QelPtr<XIndexedQuadSet> quads = New<XIndexedQuadSet>();
    quads->SetIndexSet(indices);
    quads->SetPrimitiveCount(2);
    EXPECT_EQ(quads->GetDrawableSpan(), (XDrawableSpan{1, 4}));

    QelPtr<XIndexSet8> bytes = New<XIndexSet8>();
    bytes->EditData(12);
    const uint16_t lengths[] = {4, 3, 5};
    QelPtr<XIndexedTriangleStripSet> strips = New<XIndexedTriangleStripSet>();
    QelPtr<XIndexedTriangleFanSet> fans = New<XIndexedTriangleFanSet>();
    strips->SetIndexSet(bytes);
    fans->SetIndexSet(bytes);
    strips->SetPrimitiveCount(3);
    fans->SetPrimitiveCount(3);
    std::copy(std::begin(lengths), std::end(lengths), strips->EditStripLengths(3));
    std::copy(std::begin(lengths), std::end(lengths), fans->EditFanLengths(3));
    EXPECT_EQ(strips->GetDrawableSpan(), (XDrawableSpan{3, 12}));
    EXPECT_EQ(fans->GetDrawableSpan(), (XDrawableSpan{3, 12}));
    // With 10 indices the runs 4 + 3 = 7 still fit, but the third would need 12.
    bytes->EditData(10);
    EXPECT_EQ(strips->GetDrawableSpan(), (XDrawableSpan{2, 7}));
}

TEST(SceneGeometry, ProgramFedSetsConsumeByTheirType)
{
    QelPtr<XIndexSet> indices = New<XIndexSet>();
    indices->EditData(9);
    QelPtr<XSlGeoSet> sl = New<XSlGeoSet>();
    sl->SetPrimitiveCount(2);
    EXPECT_EQ(sl->GetDrawableSpan(), (XDrawableSpan{0, 0})) << "no index set";
    // Before a type is set the indices are consumed as a triangle list: nine would feed three, and
    // the requested count cuts that to two.
    sl->SetIndexSet(indices);
    EXPECT_EQ(sl->GetDrawableSpan(), (XDrawableSpan{2, 6}));

    sl->SetType(XSlGeoSet::kSlGeoType_IndexedTriangleStrip);
    EXPECT_EQ(sl->GetDrawableSpan(), (XDrawableSpan{0, 0})) << "no strip lengths";
    const uint16_t lengths[] = {5, 5};
    // Two runs of 5 need 10 indices and there are 9, so one is drawn.
    std::copy(std::begin(lengths), std::end(lengths), sl->EditStripLengths(2));
    EXPECT_EQ(sl->GetDrawableSpan(), (XDrawableSpan{1, 5}));

    auto* pType = static_cast<XSFEnumDescriptor*>(Field(XSlGeoSet::c_class, "Type"));
    // Writing through the field descriptor stores a type that has no matching case. The set must
    // then draw nothing, since it cannot tell how many indices a primitive takes.
    pType->Set(sl, 7);
    EXPECT_EQ(sl->GetDrawableSpan(), (XDrawableSpan{0, 0})) << "an unknown type";

    // Interleaved vertices: whole records of the byte block, at most NumVertices.
    QelPtr<XInterleavedGeoSet> interleaved = New<XInterleavedGeoSet>();
    interleaved->SetNumVertices(4);
    // Whole records are counted: 70 / 16 gives 4, and 70 / 24 gives 2 with 22 bytes left over. A
    // stride of zero has to be caught before the division.
    interleaved->EditVertexData(70);
    EXPECT_EQ(interleaved->GetAvailableVertexCount(), 0u) << "no stride";
    interleaved->SetStride(16);
    EXPECT_EQ(interleaved->GetAvailableVertexCount(), 4u);
    interleaved->SetStride(24);
    EXPECT_EQ(interleaved->GetAvailableVertexCount(), 2u);
}

TEST(SceneGeometry, DrawableSpansNeverWrapTheirCounts)
{
    // Three maximal runs sum to 196605, which no longer fits in 16 bits, so the total must be kept
    // wider than the lengths. A limit of 0x1FFFF = 131071 admits two runs (131070) and not the
    // third.
    const uint16_t lengths[] = {0xFFFF, 0xFFFF, 0xFFFF};
    const uint32_t nMax = std::numeric_limits<uint32_t>::max();
    EXPECT_EQ(XDrawableSpan::OfRuns(3, lengths, 3, nMax), (XDrawableSpan{3, 3 * 0xFFFFu}));
    EXPECT_EQ(XDrawableSpan::OfRuns(3, lengths, 3, 0x1FFFF), (XDrawableSpan{2, 2 * 0xFFFFu}));
    // Multiplying the requested count by 4 would wrap, so the limit has to be applied by division
    // first: 4294967295 / 4 = 1073741823 quads, using 4294967292 vertices.
    EXPECT_EQ(XDrawableSpan::OfList(nMax, 4, nMax), (XDrawableSpan{nMax / 4, nMax / 4 * 4}));
}

}  // namespace
