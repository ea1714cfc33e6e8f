/*
 * Checks the vertex and index set classes through their calls, their class records and archive
 * round trips. The cases make their own sets with New, so none depends on what another left
 * behind. ExpectArraySet holds the checks shared by the classes built on one array, and
 * ExpectArraySets runs it over a list of them. The other cases cover defaults, arrays shared
 * between copies, class kinds, state that an archive leaves out, and how a set made of other sets
 * works out its count.
 */
#include "SceneTestSupport.h"

#include "XS/XIndexArray.h"
#include "XS/XVertexAttributeSets.h"

#include "XCtr/XMFDescriptor.h"
#include "XCtr/XSFDescriptor.h"

#include "XBase/tests/RecordingObjectStreams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>

namespace {

using namespace XSTest;
using QelTest::RecordingOutputStream;

// What every set of one value array offers, checked for one class.
template <class Set>
void ExpectArraySet(const char* pszField)
{
    // The same lines run for many classes, so a failure has to name the one it came from.
    SCOPED_TRACE(Set::c_class.GetName());
    QelPtr<Set> set = New<Set>();
    EXPECT_EQ(set->GetCount(), 0u);
    // An empty set still answers a usable pointer. Emptiness shows in the count, not in a null.
    EXPECT_NE(set->GetData(), nullptr);
    auto* pData = static_cast<XMFDescriptor*>(Field(Set::c_class, pszField));
    ASSERT_NE(pData, nullptr);
    // Looking the field up by name and by index 2 must reach the same record, so moving the array
    // to another position in a class fails here.
    EXPECT_EQ(pData, Set::c_class.GetField(2));
    EXPECT_EQ(pData->GetElementSize(), sizeof(typename Set::ElementType)) << "the type record's size is the element's";
    EXPECT_EQ(pData->GetRecord()->GetFlags(), 0x49);

    // Filled elements are what the field describes.
    auto* pElements = set->EditData(3);
    // Writes exactly the three elements asked for. The cast to void* lets memset fill element
    // types that are more than plain bytes to the compiler.
    std::memset(static_cast<void*>(pElements), 0x5A, 3 * sizeof(typename Set::ElementType));
    uint32_t nCount = 0;
    // Compares addresses, not contents: the record has to point into the set's own array. nCount
    // starts at 0, so the 3 can only come from this call.
    EXPECT_EQ(pData->GetElements(set, &nCount), set->GetData());
    EXPECT_EQ(nCount, 3u);
    EXPECT_EQ(set->GetVertexCount(), 3u);
}

// The fold over the comma operator runs the checks class by class, in the order listed. A fatal
// failure ends only the call for that class, and the next one still runs.
template <class... Sets>
void ExpectArraySets(const char* pszField)
{
    (ExpectArraySet<Sets>(pszField), ...);
}

TEST(SceneVertexSets, EveryArrayFormHoldsOneArrayOfItsElement)
{
    ExpectArraySets<XCoord3fSet, XCoord3sSet, XCoord3psSet, XCoord3sSet_4fScale, XCoord3sSet_1uScale, XCoord4fSet,
                    XCoord4sSet, XCoord4psSet>("Coord");
    // Binormal and tangent classes are looked up under "Normal" too, because that is the name
    // their array field carries.
    ExpectArraySets<XNormal3fSet, XNormal3sSet, XNormal3sSet_1uScale, XNormal3bSet, XNormal4fSet, XNormal4bSet,
                    XBinormal3fSet, XBinormal3sSet, XBinormal3bSet, XBinormal4fSet, XBinormal4bSet, XTangent3fSet,
                    XTangent3sSet, XTangent3bSet, XTangent4fSet, XTangent4bSet>("Normal");
    ExpectArraySets<XColor4fSet, XColor4ubSet, XColor4444Set>("Color");
    ExpectArraySets<XTexCoord2fSet, XTexCoord3fSet, XTexCoord2sSet, XTexCoord4sSet>("TexCoord");
}

TEST(SceneVertexSets, NewSetsHoldTheirDefaults)
{
    QelPtr<XCoord3fSet> coords = New<XCoord3fSet>();
    // The two handles start differently: -1 for this one, 0 for the next.
    EXPECT_EQ(coords->GetSlHandle(), -1);
    EXPECT_EQ(coords->GetVbHandle(), 0);
    // The handle's record keeps its own default.
    EXPECT_EQ(static_cast<XSFInt32Descriptor*>(Field(XCoord3fSet::c_class, "SlHandle"))->GetDefault(), 0);

    const XColor4f white = New<XConstColorSet>()->GetColor();
    // Tying the members compares all four in one check.
    EXPECT_EQ(std::tie(white.r, white.g, white.b, white.a), std::make_tuple(1.0f, 1.0f, 1.0f, 1.0f));
    QelPtr<XCoord3psSet> ps = New<XCoord3psSet>();
    EXPECT_EQ(std::tie(ps->GetOrigin().x, ps->GetScale().z), std::make_tuple(0.0f, 0.0f));
    EXPECT_EQ(New<XCoord3sSet_4fScale>()->GetScale().w, 0.0f);
    EXPECT_EQ(New<XCoord3sSet_1uScale>()->GetFractionalBits(), 0);
    EXPECT_EQ(New<XNormal3sSet_1uScale>()->GetFractionalBits(), 0);
    EXPECT_EQ(New<XCoord4psSet>()->GetOrigin().w, 0.0f);
    EXPECT_EQ(New<XCoord4fSet>()->GetSkinnedCount(), 0u);
    EXPECT_EQ(New<XMultiTexCoordSet>()->GetChannelCount(), 0u);
}

// Copies share one array until one of them writes.
TEST(SceneVertexSets, CopiesShareTheirArrayUntilOneWrites)
{
    QelPtr<XCoord3fSet> a = New<XCoord3fSet>();
    XCoord3f* pCoords = a->EditData(2);
    pCoords[0] = {1, 2, 3};
    pCoords[1] = {4, 5, 6};
    QelPtr<XCoord3fSet> b = New<XCoord3fSet>();
    b->CopyFrom(a);
    EXPECT_EQ(b->GetData(), a->GetData());

    // Asking for three elements on a shared array gives b its own array. The two elements it
    // already had are carried over, so element 1 still has y = 5 in both sets, while a keeps its
    // count of 2.
    b->EditData(3)[2] = {7, 8, 9};
    EXPECT_NE(b->GetData(), a->GetData());
    EXPECT_EQ(a->GetCount(), 2u);
    EXPECT_EQ(b->GetCount(), 3u);
    EXPECT_EQ(b->GetData()[1].y, 5.0f);
    EXPECT_EQ(a->GetData()[1].y, 5.0f);
}

TEST(SceneVertexSets, QuantisedFormsAreKindsOfTheirPlainForms)
{
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (QelClass* pClass : {static_cast<QelClass*>(&XCoord3psSet::c_class), static_cast<QelClass*>(&XCoord3sSet_4fScale::c_class),
                             static_cast<QelClass*>(&XCoord3sSet_1uScale::c_class)})
        EXPECT_TRUE(pClass->IsKindOf(&XCoord3sSet::c_class)) << pClass->GetName();
    EXPECT_TRUE(XCoord4psSet::c_class.IsKindOf(&XCoord4sSet::c_class));
    EXPECT_TRUE(XNormal3sSet_1uScale::c_class.IsKindOf(&XNormal3sSet::c_class));
    // The relation runs one way: the plain form is not a kind of its quantised form.
    EXPECT_FALSE(XCoord3sSet::c_class.IsKindOf(&XCoord3psSet::c_class));
    EXPECT_FALSE(XBinormal3fSet::c_class.IsKindOf(&XNormalSet::c_class)) << "binormals are their own kind";
}

// The binormal and tangent forms archive their array as "Normal"; handles and skinned positions
// never reach an archive.
TEST(SceneVertexSets, ArchivesCarryTheDataFieldsOnly)
{
    QelPtr<XBinormal3fSet> binormals = New<XBinormal3fSet>();
    binormals->EditData(1)[0] = {0, 1, 0};
    // A value other than the default, so that a handle written by mistake would stand out.
    binormals->SetSlHandle(5);
    RecordingOutputStream out;
    ASSERT_EQ(binormals->Write(&out), S_OK);
    // Only the start of the recording is compared, up to the element count of 1. The calls after
    // it are searched just for handle names.
    const std::vector<std::string> expected = {"WriteTag Tag CTNR", "WriteUint8 InternalFlags 0", "WriteUint8 UserFlags 0",
                                               "WriteUint8 DxFieldCount 0", "WriteCount Normal 1"};
    // Must come before the comparison, which would step past the end of a shorter recording.
    ASSERT_GE(out.calls.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(out.calls.begin(), out.calls.begin() + expected.size()), expected);
    for (const std::string& call : out.calls) EXPECT_EQ(call.find("Handle"), std::string::npos) << call;

    QelPtr<XCoord4fSet> coords = New<XCoord4fSet>();
    coords->EditData(1)[0] = {1, 2, 3, 1};
    // Two skinned positions against one plain one, so the counts read back cannot be confused.
    coords->EditSkinned(2);
    coords->SetVbHandle(9);
    QelPtr<XCoord4fSet> read = RoundTrip<XCoord4fSet>(coords);
    ASSERT_NE(static_cast<XCoord4fSet*>(read), nullptr);
    EXPECT_EQ(read->GetCount(), 1u);
    EXPECT_EQ(read->GetData()[0].z, 3.0f);
    EXPECT_EQ(read->GetSkinnedCount(), 0u);
    // The set read back has the defaults of a new set, -1 and 0, and not the 9 stored above.
    EXPECT_EQ(read->GetSlHandle(), -1);
    EXPECT_EQ(read->GetVbHandle(), 0);
}

TEST(SceneVertexSets, VertexCountsOfEachForm)
{
    QelPtr<XTexCoord2fSet> four = New<XTexCoord2fSet>();
    four->EditData(4);
    QelPtr<XTexCoord2sSet> two = New<XTexCoord2sSet>();
    two->EditData(2);
    QelPtr<XMultiTexCoordSet> multi = New<XMultiTexCoordSet>();
    EXPECT_EQ(multi->GetVertexCount(), 0u) << "no channel feeds nothing";
    multi->AppendChannel(four);
    multi->AppendChannel(two);
    EXPECT_EQ(multi->GetVertexCount(), 2u) << "the fewest of the channels";
    EXPECT_EQ(multi->GetChannel(1), static_cast<XTexCoordSet*>(two));

    // Only an archive nests channel lists, or lists itself; such a channel feeds nothing.
    multi->SetChannel(1, multi);
    EXPECT_EQ(multi->GetVertexCount(), 0u);
    // Puts the second channel back, so the set no longer lists itself when the test ends.
    multi->SetChannel(1, two);

    // One colour serves any number of vertices, so the set answers the special value instead of a
    // count.
    EXPECT_EQ(New<XConstColorSet>()->GetVertexCount(), XVertexDataSet::kAnyVertexCount);
    EXPECT_EQ(New<XCoordSet>()->GetVertexCount(), 0u);
}

TEST(SceneIndexSets, NewIndexSetsAreEmptyAndTheirHandleStaysInMemory)
{
    QelPtr<XIndexSet> indices = New<XIndexSet>();
    EXPECT_EQ(indices->GetCount(), 0u);
    EXPECT_EQ(indices->GetIndexAPIHandle(), 0u);
    EXPECT_EQ(indices->GetIndexCount(), 0u);
    indices->EditData(3)[2] = 7;
    // Any value but 0 would do; reading back 0 then shows that the handle was not archived.
    indices->SetIndexAPIHandle(42);
    QelPtr<XIndexSet> read = RoundTrip<XIndexSet>(indices);
    ASSERT_NE(static_cast<XIndexSet*>(read), nullptr);
    EXPECT_EQ(read->GetIndexAPIHandle(), 0u);
    EXPECT_EQ(read->GetCount(), 3u);
    EXPECT_EQ(read->GetData()[2], 7);

    QelPtr<XIndexSet8> bytes = New<XIndexSet8>();
    bytes->EditData(5);
    EXPECT_EQ(bytes->GetIndexCount(), 5u);
    // The base index array has no elements of its own and counts 0.
    EXPECT_EQ(New<XIndexArray>()->GetIndexCount(), 0u);
}

TEST(SceneIndexSets, MultiIndexSetsHoldOneReferencePerField)
{
    QelPtr<XIndexSet> positions = New<XIndexSet>();
    positions->EditData(6);
    QelPtr<XMultiIndexSet> multi = New<XMultiIndexSet>();
    multi->SetPositionIndices(positions);
    // Only the position field is set. The null fields are left out of the minimum instead of
    // pulling it down to 0.
    EXPECT_EQ(multi->GetIndexCount(), 6u);

    QelPtr<XMultiIndexSet> read = RoundTrip<XMultiIndexSet>(multi);
    ASSERT_NE(static_cast<XMultiIndexSet*>(read), nullptr);
    // Stops the test here on null, since the next line calls through the pointer.
    ASSERT_NE(read->GetPositionIndices(), nullptr);
    EXPECT_EQ(read->GetPositionIndices()->GetIndexCount(), 6u);
    EXPECT_EQ(read->GetNormalIndices(), nullptr);
    EXPECT_EQ(read->GetColorIndices(), nullptr);
    EXPECT_EQ(read->GetTexCoordIndices(), nullptr);

    // One array in two fields: two references, both given back when the set goes.
    multi->SetNormalIndices(positions);
    // Setting the same array again must leave the count as it was: the old reference goes as the
    // new one comes.
    multi->SetNormalIndices(positions);
    // Three holders: the local pointer, the position field and the normal field.
    EXPECT_EQ(RefCount(positions), 3u);
    QelPtr<XIndexSet8> fewer = New<XIndexSet8>();
    fewer->EditData(4);
    multi->SetColorIndices(fewer);
    // The fields now count 6, 6 and 4, so the answer is 4.
    EXPECT_EQ(multi->GetIndexCount(), 4u) << "the fewest of its arrays";
    multi = nullptr;
    // Only the local pointer is left.
    EXPECT_EQ(RefCount(positions), 1u);
}

}  // namespace
