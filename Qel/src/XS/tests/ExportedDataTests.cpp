/*
 * Checks that the exported level data classes start out empty, come back unchanged from a write
 * and a read, and still accept data of older versions. A test fills an object through its setters
 * and the field-name helpers, sends it through RoundTrip, a scripted stream or an edited archive,
 * and compares what comes back. The array helpers go through ArrayField, which finds the field by
 * name in the object's own class at run time. The element type is therefore the caller's word, not
 * the compiler's, and must match the field. The tests share no objects, so they can run in any
 * order.
 */
#include "SceneTestSupport.h"
#include "TraversalTestSupport.h"

#include "XS/XBoundBoxGroup.h"
#include "XS/XCollisionData.h"
#include "XS/XDetailObjectsData.h"
#include "XS/XLevelExportedData.h"
#include "XS/XLightGrid.h"
#include "XS/XLightScope.h"
#include "XS/XPathFinderData.h"
#include "XS/XPositionData.h"
#include "XS/XRegionData.h"
#include "XS/XSceneryEffectData.h"
#include "XS/XShape.h"
#include "XS/XTraversalMask.h"
#include "XS/XTreeCullNode.h"
#include "XS/XTriggerBox.h"
#include "XS/XVisibilityData.h"

#include "XCtr/XMFDescriptor.h"

#include "XBase/PrimitiveTypes.h"
#include "XBase/XMFImpl.h"
#include "XBase/tests/RecordingObjectStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace XSTest;

// The exported classes hand out their arrays through their fields only.
XMFDescriptor* ArrayField(XContainer* pCtr, const char* pszField)
{
    XFieldDescriptor* pField = Field(*pCtr->GetContainerClass(), pszField);
    // The cast below holds only for a multi-value field, so a single-value field named by mistake
    // is reported here.
    EXPECT_TRUE(pField && pField->IsMField()) << pszField;
    return static_cast<XMFDescriptor*>(pField);
}

// Replaces the contents of a named array. T must be the field's exact element type, because the
// storage is cast to it unchecked: uint32_t values put in a uint16_t field would be written with
// the wrong stride.
template <class T>
void SetArray(XContainer* pCtr, const char* pszField, const std::vector<T>& values)
{
    auto* pValues = static_cast<T*>(
        ArrayField(pCtr, pszField)->EditElements(pCtr, static_cast<uint32_t>(values.size()), 0, nullptr));
    // Copied element by element on purpose: for T = bool the source is the packed
    // std::vector<bool>, which has no plain bool array that a block copy could take.
    std::copy(values.begin(), values.end(), pValues);
}

// Returns a copy, so the result stays valid when the field is edited later. For reference arrays T
// is XContainer*, and the copied pointers hold no reference: the owning object must outlive their
// use.
template <class T>
std::vector<T> GetArray(XContainer* pCtr, const char* pszField)
{
    uint32_t nCount = 0;
    const auto* pValues = static_cast<const T*>(ArrayField(pCtr, pszField)->GetElements(pCtr, &nCount));
    // With a count of 0 the range is empty and nothing is read through the pointer.
    return std::vector<T>(pValues, pValues + nCount);
}

// Needs no element type, so it serves arrays of every kind, references included.
uint32_t ArrayCount(XContainer* pCtr, const char* pszField)
{
    uint32_t nCount = 0;
    ArrayField(pCtr, pszField)->GetElements(pCtr, &nCount);
    return nCount;
}

// Adds one object to an array of references. Callers let go of their own QelPtr soon afterwards,
// some at the end of a loop pass, so they count on the array keeping the object alive.
void AppendReference(XContainer* pCtr, const char* pszField, XContainer* pItem)
{
    XMFImpl::AppendContainer(pCtr, ArrayField(pCtr, pszField)->GetOffset(), pItem);
}

// Turns a string array into std::string values, so that a whole array is compared by its text in
// one expectation.
std::vector<std::string> Strings(XContainer* pCtr, const char* pszField)
{
    std::vector<std::string> texts;
    for (const XString& text : GetArray<XString>(pCtr, pszField)) texts.push_back(text.CStr());
    return texts;
}

// Every field a class declares starts at zero, false, "" or empty, but the trigger box's flags.
TEST(SceneExportedData, NewObjectsStartEmpty)
{
    // The list is kept by hand: a new exported class is covered only once it is added here.
    XContainerClass* classes[] = {
        &XTreeCullNode::c_class,     &XVisibilityDataItem::c_class, &XVisibilityData::c_class, &XBoundBoxGroup::c_class,
        &XRegionData::c_class,       &XLightGrid::c_class,          &XPathFinderData::c_class, &XCollisionGeometry::c_class,
        &XCollisionData::c_class,    &XPositionData::c_class,       &XTriggerBox::c_class,     &XSceneryEffectData::c_class,
        &XDetailObjectsData::c_class, &XLevelExportedData::c_class,
    };
    for (XContainerClass* pClass : classes) {
        // Creation goes by GUID because only the class object is known at run time, so this also
        // shows that each class can be created through Qelmo.
        QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(*pClass->GetGuid()));
        // The casts go down one base at a time so that the compiler adjusts the address at each
        // step; the field offsets below count from the XContainer address. A null result stays
        // null through the casts and is caught by the assertion.
        auto* pCtr = static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject)));
        ASSERT_NE(pCtr, nullptr) << pClass->GetName();
        for (uint32_t n = 0; n < pClass->GetDescriptorCount(); ++n) {
            XFieldDescriptor* pField = pClass->GetDescriptor(n);
            const std::string name = std::string(pClass->GetName()) + "." + pField->GetName();
            if (pField->IsObsolete()) continue;
            // Arrays are judged by their count and strings by IsEmpty, since an empty one need not
            // consist of zero bytes.
            if (pField->IsMField()) {
                EXPECT_EQ(ArrayCount(pCtr, pField->GetName()), 0u) << name;
                continue;
            }
            const uint8_t* pValue = reinterpret_cast<const uint8_t*>(pCtr) + pField->GetOffset();
            if (pField->GetType() == &XBase::StringTypeInfo::c_type) {
                EXPECT_TRUE(reinterpret_cast<const XString*>(pValue)->IsEmpty()) << name;
                continue;
            }
            // Looking at the raw bytes lets one check serve numbers, bools and vectors alike: 0,
            // 0.0f and false are all zero bytes.
            const std::vector<uint8_t> bytes(pValue, pValue + pField->GetType()->GetSize());
            const bool bFlags = pClass == &XTriggerBox::c_class && name == "XTriggerBox.eFlags";
            // Every byte must be zero, so a 12-byte field has to count 12. The trigger box's flags
            // must have exactly three zero bytes, as a four-byte value with one byte set has.
            EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), bFlags ? 3 : static_cast<long>(bytes.size())) << name;
        }
    }
    // The byte count above does not tell which flag is set, so the value itself is checked here.
    EXPECT_EQ(New<XTriggerBox>()->GetFlags(), XTriggerBox::PositionHigh);
}

// The same node is written twice, first with all arrays empty and then with some filled, so an
// empty array is tested both alone and beside full ones.
TEST(SceneExportedData, TreeCullNodesRoundTripTheirArrays)
{
    const char* const arrays[] = {"Min", "Max", "ShapeIndex", "ShapeCount", "NextOutside", "Splits", "Axes", "PVS"};
    QelPtr<XTreeCullNode> node = New<XTreeCullNode>();
    QelPtr<XTreeCullNode> read = RoundTrip<XTreeCullNode>(node);
    ASSERT_NE(read, nullptr);
    for (const char* pszArray : arrays) EXPECT_EQ(ArrayCount(read, pszArray), 0u) << pszArray;

    SetArray<XCoord3f>(node, "Max", {{1, 2, 3}, {4, 5, 6}});
    // 70000 does not fit in 16 bits; cut down to them it would come back as 4464.
    SetArray<uint32_t>(node, "ShapeIndex", {0, 70000});
    SetArray<float>(node, "Splits", {0.5f});
    // The zero in the middle would end the data early if the bytes were handled as text.
    SetArray<uint8_t>(node, "PVS", {0xA5, 0, 1});
    read = RoundTrip<XTreeCullNode>(node);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(ArrayCount(read, "Max"), 2u);
    // This is the last of the six floats, so a short read or a wrong element size shows up here.
    // The count assertion above keeps the index in range.
    EXPECT_EQ(GetArray<XCoord3f>(read, "Max")[1].z, 6.0f);
    EXPECT_EQ(GetArray<uint32_t>(read, "ShapeIndex"), (std::vector<uint32_t>{0, 70000}));
    EXPECT_EQ(GetArray<float>(read, "Splits"), (std::vector<float>{0.5f}));
    EXPECT_EQ(GetArray<uint8_t>(read, "PVS"), (std::vector<uint8_t>{0xA5, 0, 1}));
    EXPECT_EQ(ArrayCount(read, "Axes"), 0u);
}

// Tests two reference arrays in one object, one of items with fields of their own and one of named
// shapes.
TEST(SceneExportedData, VisibilityDataKeepsItsItemsAndShapesInOrder)
{
    QelPtr<XVisibilityData> data = New<XVisibilityData>();
    // The four values within an item all differ, so two fields swapped in writing or reading would
    // be noticed.
    const uint16_t fields[2][4] = {{1, 2, 0, 3}, {7, 9, 2, 1}};  // Left, Right, ShapeIndex, ShapeCount
    for (const auto& f : fields) {
        QelPtr<XVisibilityDataItem> item = New<XVisibilityDataItem>();
        item->SetLeft(f[0]);
        item->SetRight(f[1]);
        item->SetShapeIndex(f[2]);
        item->SetShapeCount(f[3]);
        // The multiplication makes the value a float; a uint16_t variable inside the braces would
        // be a narrowing conversion, which does not compile.
        item->SetMax({f[0] * 1.0f, 0, 0});
        AppendReference(data, "Data", item);
    }
    for (const char* pszName : {"a", "b", "c"}) {
        QelPtr<XShape> shape = New<XShape>();
        shape->SetName(pszName);
        AppendReference(data, "Shapes", shape);
    }

    QelPtr<XVisibilityData> read = RoundTrip<XVisibilityData>(data);
    ASSERT_NE(read, nullptr);
    const std::vector<XContainer*> items = GetArray<XContainer*>(read, "Data");
    ASSERT_EQ(items.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        auto* pItem = QelDynamicCast<XVisibilityDataItem>(items[i]);
        ASSERT_NE(pItem, nullptr);
        EXPECT_EQ(pItem->GetLeft(), fields[i][0]) << i;
        EXPECT_EQ(pItem->GetRight(), fields[i][1]) << i;
        EXPECT_EQ(pItem->GetShapeIndex(), fields[i][2]) << i;
        EXPECT_EQ(pItem->GetShapeCount(), fields[i][3]) << i;
        EXPECT_EQ(pItem->GetMax().x, fields[i][0]) << i;
    }
    std::vector<std::string> names;
    // The shapes read back are new objects at other addresses, so their order is checked by name.
    for (XContainer* pShape : GetArray<XContainer*>(read, "Shapes")) names.push_back(pShape->GetName().CStr());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
}

// A box group keeps what a group keeps and is walked as one; a collision mesh as a plain node.
TEST(SceneExportedData, BoxGroupsAreGroupsAndCollisionMeshesAreNodes)
{
    QelPtr<XBoundBoxGroup> box = New<XBoundBoxGroup>();
    QelPtr<XTraversalMask> mask = New<XTraversalMask>();
    QelPtr<XShape> shapes[2] = {New<XShape>(), New<XShape>()};
    for (auto& shape : shapes) box->AppendChild(shape);
    box->SetDimensions({1, 2, 3});
    box->SetName("Box");

    QelPtr<XBoundBoxGroup> read = RoundTrip<XBoundBoxGroup>(box);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetChildCount(), 2u);
    EXPECT_EQ(read->GetDimensions().z, 3.0f);
    EXPECT_STREQ(read->GetName().CStr(), "Box");

    // With mask 0 the traversal gets no further than the core and records no shape; with mask 1 it
    // records both.
    for (uint32_t uMask : {0u, 1u}) {
        mask->SetMask(uMask);
        box->SetCore(mask);
        QelPtr<RecordingTraversal> action = new RecordingTraversal;
        action->Record(XShape::c_class);
        EXPECT_EQ(action->Apply(box), S_OK);
        EXPECT_EQ(action->GetVisits().size(), uMask ? 2u : 0u) << "the core decides, as for any group";
    }
    // The first round trip had no core to write; this one shows that the core is kept as well, and
    // with its own type.
    box->SetCore(mask);
    read = RoundTrip<XBoundBoxGroup>(box);
    ASSERT_NE(read, nullptr);
    EXPECT_NE(QelDynamicCast<XTraversalMask>(read->GetCore()), nullptr);

    QelPtr<XCollisionGeometry> mesh = New<XCollisionGeometry>();
    mesh->SetName("Rock");
    EXPECT_STREQ(mesh->GetName().CStr(), "Rock");
    QelPtr<RecordingTraversal> action = new RecordingTraversal;
    action->Record(XNode::c_class);
    EXPECT_EQ(action->Apply(mesh), S_OK);
    // Recording is set for XNode, so the mesh itself must be the one and only visit.
    EXPECT_EQ(action->GetVisits(), (std::vector<XContainer*>{mesh}));
}

// Both geometry nodes of a collision set are objects of their own in the archive and come back
// as two references.
TEST(SceneExportedData, CollisionSetsWriteTheirMeshesAsObjects)
{
    QelPtr<XCollisionData> data = New<XCollisionData>();
    SetArray<XCoord3f>(data, "SphereCentres", {{1, 1, 1}});
    SetArray<float>(data, "SphereRadii", {2.5f});
    QelPtr<XCollisionGeometry> meshes[2] = {New<XCollisionGeometry>(), New<XCollisionGeometry>()};
    // Each mesh gets a different field set, so the two can be told apart after reading.
    meshes[0]->SetFriction(0.5f);
    meshes[1]->SetMass(9.0f);
    SetArray<uint16_t>(meshes[1], "Indices", {0, 1, 2});
    SetArray<float>(meshes[1], "Vertices", {0, 0, 0, 1, 0, 0, 0, 1, 0});
    for (auto& mesh : meshes) AppendReference(data, "Geom", mesh);

    // The recording stream shows which objects the set hands on while writing: the same two
    // pointers, in order and once each. A round trip alone would show only the end result.
    QelTest::RecordingOutputStream out;
    ASSERT_EQ(data->Write(&out), S_OK);
    EXPECT_EQ(out.written, (std::vector<IXSerializable*>{meshes[0], meshes[1]}));

    QelPtr<XCollisionData> read = RoundTrip<XCollisionData>(data);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(GetArray<float>(read, "SphereRadii"), (std::vector<float>{2.5f}));
    const std::vector<XContainer*> geom = GetArray<XContainer*>(read, "Geom");
    ASSERT_EQ(geom.size(), 2u);
    // Catches a reader that resolves both references to the same object.
    ASSERT_NE(geom[0], geom[1]);
    auto* pFirst = QelDynamicCast<XCollisionGeometry>(geom[0]);
    auto* pSecond = QelDynamicCast<XCollisionGeometry>(geom[1]);
    ASSERT_TRUE(pFirst && pSecond);
    EXPECT_EQ(pFirst->GetFriction(), 0.5f);
    EXPECT_EQ(pSecond->GetMass(), 9.0f);
    EXPECT_EQ(GetArray<uint16_t>(pSecond, "Indices"), (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_EQ(ArrayCount(pSecond, "Vertices"), 9u);
}

// Version 1 data carries a rotation speed, read and dropped, and no emitter rotations; written
// again it has no rotation speed.
TEST(SceneExportedData, OlderSceneryEffectsDropTheirRotationSpeed)
{
    QelPtr<XSceneryEffectData> effect = New<XSceneryEffectData>();
    QelTest::ScriptedInputStream in;
    // The version is given per class, and it is what sends Read down the version 1 path.
    in.versions[&XSceneryEffectData::c_class] = 1;
    // The values are consumed strictly in order. After "Fire" come a count of 1 and "Smoke", then
    // 1 2 3 for the position, 4 5 6 for the orientation, 9 9 9 for the dropped rotation speed, and
    // 0.5 to 3.5 for the times. If the speed were not read, the minimum active time would be 9.
    in.values = {"CTNR", "0",  "0",  "0",    "Fire", "1",   "Smoke", "1",    "2",       "3",    "4",   "5",
                 "6",    "9",  "9",  "9",    "0.5",  "1.5", "2.5",   "3.5",  "true", "Crackle", "0.75"};
    ASSERT_EQ(effect->Read(&in), S_OK);
    EXPECT_TRUE(in.values.empty());
    EXPECT_STREQ(effect->GetScriptName().CStr(), "Fire");
    EXPECT_EQ(Strings(effect, "EmitterNames"), std::vector<std::string>{"Smoke"});
    // Version 1 has no count for this array; a reader that expected one would take a value
    // belonging to the next field.
    EXPECT_EQ(ArrayCount(effect, "EmitterRotation"), 0u);
    EXPECT_EQ(effect->GetPosition().z, 3.0f);
    EXPECT_EQ(effect->GetOrientation().x, 4.0f);
    EXPECT_EQ(effect->GetMinActiveTime(), 0.5f) << "the rotation speed is not kept";
    EXPECT_EQ(effect->GetMaxInactiveTime(), 3.5f);
    EXPECT_TRUE(effect->GetTimerActivated());
    EXPECT_STREQ(effect->GetSoundEffectName().CStr(), "Crackle");
    EXPECT_EQ(effect->GetWindFactor(), 0.75f);

    QelTest::RecordingOutputStream out;
    ASSERT_EQ(effect->Write(&out), S_OK);
    for (const std::string& call : out.calls) EXPECT_EQ(call.find("RotationSpeed"), std::string::npos) << call;
    // Shows that field names do appear in the recorded calls; without this, the absence of
    // RotationSpeed above would prove nothing.
    EXPECT_TRUE(std::any_of(out.calls.begin(), out.calls.end(),
                            [](const std::string& call) { return call.find("EmitterRotation") != std::string::npos; }));
}

// An archive of level data as version 2 wrote it, made from the writer's archive of a light scope
// that lists the level data (its objects follow the level data's): version 2 in the class's type
// entry, and the scenery effects (the last field the level data writes, an empty array's one
// count byte) taken out. A reader that looked for them would read the scope's bytes instead.
std::vector<uint8_t> AsVersion2LevelArchive(std::vector<uint8_t> bytes)
{
    using namespace XBinaryArchive;
    // The type entries follow the header and have a fixed size, so entry i starts at kHeaderSize +
    // i * kTypeEntrySize. The version is overwritten in place, which moves no bytes.
    const uint32_t nTypes = GetUint32(bytes.data() + kHeaderTypeCount);
    for (uint32_t i = 0; i < nTypes; ++i) {
        uint8_t* pEntry = bytes.data() + kHeaderSize + i * kTypeEntrySize;
        if (std::string(reinterpret_cast<const char*>(pEntry + kEntryName)) == "XLevelExportedData")
            pEntry[kEntryVersion] = 2;
    }
    const std::string tag = "CTNR";
    // The scope's data is the last in the archive and begins with the tag, so the last match marks
    // its start and the byte before it is the last one of the level data.
    const auto scopeData = std::find_end(bytes.begin(), bytes.end(), tag.begin(), tag.end());
    // The level data must have no scenery effects when it is archived: only then is its last field
    // a single zero byte that can be removed whole.
    EXPECT_EQ(*(scopeData - 1), 0) << "an empty array's count";
    bytes.erase(scopeData - 1);
    return bytes;
}

// Sends one level object through both formats: first as version 2 without scenery effects, then as
// the writer makes it today, with one.
TEST(SceneExportedData, LevelDataOfEachVersionKeepsWhatItCarries)
{
    QelPtr<XLevelExportedData> level = New<XLevelExportedData>();
    level->SetEpoch(3);
    level->SetWaterHeight(-12.5f);
    level->SetSkyBoxPosition({0, 100, 0});
    SetArray<XString>(level, "BPName", {"North", "South"});
    SetArray<bool>(level, "BPVictoryLocation", {true, false});
    // The negative values here and in BPBuildingPlayerId show that the sign is kept: -1 read as an
    // unsigned byte would be 255.
    SetArray<int8_t>(level, "BPBuildingType", {-1, 4});
    SetArray<uint8_t>(level, "BPBonusType", {2, 5});
    SetArray<int32_t>(level, "BPBuildingPlayerId", {0, -7});
    SetArray<XString>(level, "PhantomBoxName", {"Pit"});
    SetArray<XVector3f>(level, "PhantomBoxExtents", {{1, 2, 3}});

    QelPtr<XLightScope> scope = New<XLightScope>();
    scope->AppendLight(level);
    // If the reader still looked for the scenery effects, it would take the C of the scope's tag,
    // 67, as their count.
    QelPtr<XLightScope> readScope = ReadArchive<XLightScope>(AsVersion2LevelArchive(WriteArchive(scope)));
    ASSERT_NE(readScope, nullptr);
    ASSERT_EQ(readScope->GetLightCount(), 1u);
    auto* v2 = QelDynamicCast<XLevelExportedData>(readScope->GetLight(0));
    ASSERT_NE(v2, nullptr);
    EXPECT_EQ(v2->GetEpoch(), 3);
    EXPECT_EQ(v2->GetWaterHeight(), -12.5f);
    EXPECT_EQ(v2->GetSkyBoxPosition().y, 100.0f);
    EXPECT_EQ(Strings(v2, "BPName"), (std::vector<std::string>{"North", "South"}));
    EXPECT_EQ(GetArray<bool>(v2, "BPVictoryLocation"), (std::vector<bool>{true, false}));
    EXPECT_EQ(GetArray<int8_t>(v2, "BPBuildingType"), (std::vector<int8_t>{-1, 4}));
    EXPECT_EQ(GetArray<uint8_t>(v2, "BPBonusType"), (std::vector<uint8_t>{2, 5}));
    EXPECT_EQ(GetArray<int32_t>(v2, "BPBuildingPlayerId"), (std::vector<int32_t>{0, -7}));
    EXPECT_EQ(Strings(v2, "PhantomBoxName"), std::vector<std::string>{"Pit"});
    EXPECT_EQ(GetArray<XVector3f>(v2, "PhantomBoxExtents")[0].z, 3.0f);
    // A field that the older version does not carry keeps its initial, empty state.
    EXPECT_EQ(ArrayCount(v2, "SceneryEffects"), 0u);

    QelPtr<XSceneryEffectData> effect = New<XSceneryEffectData>();
    effect->SetScriptName("Geyser");
    // Added only now, because the version 2 archive above had to be made while this array was
    // empty.
    AppendReference(level, "SceneryEffects", effect);
    QelPtr<XLevelExportedData> v3 = RoundTrip<XLevelExportedData>(level);
    ASSERT_NE(v3, nullptr);
    const std::vector<XContainer*> effects = GetArray<XContainer*>(v3, "SceneryEffects");
    ASSERT_EQ(effects.size(), 1u);
    ASSERT_NE(QelDynamicCast<XSceneryEffectData>(effects[0]), nullptr);
    EXPECT_STREQ(static_cast<XSceneryEffectData*>(effects[0])->GetScriptName().CStr(), "Geyser");
}

}  // namespace
