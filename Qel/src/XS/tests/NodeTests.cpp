/*
 * Checks scene objects when new, when they share storage, and when they are read from or written
 * to archives. The reading tests hand a scripted stream a list of text values and an old version
 * for one class, then judge the result by the field names the reader asked for or by what the
 * object holds afterwards. Script values are taken by position: four header entries, then the
 * class's own fields, then those of its bases, so a field read wrongly shifts everything behind
 * it.
 */
#include "SceneTestSupport.h"

#include "XS/XData.h"
#include "XS/XGeoSet.h"
#include "XS/XGroup.h"
#include "XS/XMatrixEntry.h"
#include "XS/XNamedAttribute.h"
#include "XS/XParameterChunk.h"
#include "XS/XPfxEmitterBase.h"
#include "XS/XRenderCanvas.h"
#include "XS/XSceneFunc.h"
#include "XS/XShape.h"
#include "XS/XSlGeoSet.h"
#include "XS/XSpriteSets.h"
#include "XS/XTraversalMask.h"

#include "XCtr/XMFDescriptor.h"
#include "XCtr/XSFDescriptor.h"

#include "XBase/tests/RecordingObjectStreams.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace {

using namespace XSTest;
using QelTest::RecordingOutputStream;
using QelTest::ScriptedInputStream;

TEST(SceneNodes, NewObjectsHoldTheirDefaults)
{
    QelPtr<XNode> node = New<XNode>();
    EXPECT_EQ(node->GetBounds().center.x, 0.0f);
    EXPECT_EQ(node->GetBounds().center.y, 0.0f);
    EXPECT_EQ(node->GetBounds().center.z, 0.0f);
    EXPECT_EQ(node->GetBounds().radius, -1.0f);
    // The box starts inside out, minimum at the largest float and maximum at its negative, so it
    // counts as empty and the first point merged by minimum and maximum sets both ends.
    EXPECT_EQ(node->GetBoundBox().minimum.x, FLT_MAX);
    EXPECT_EQ(node->GetBoundBox().minimum.z, FLT_MAX);
    EXPECT_EQ(node->GetBoundBox().maximum.y, -FLT_MAX);
    EXPECT_TRUE(node->GetBoundBox().IsEmpty());
    EXPECT_EQ(node->GetBoundMode(), kUpdateModeDynamic);
    EXPECT_STREQ(node->GetName().CStr(), "");

    QelPtr<XGroup> group = New<XGroup>();
    EXPECT_EQ(group->GetCore(), nullptr);
    EXPECT_EQ(group->GetVisible(), 1);
    EXPECT_EQ(group->GetChildCount(), 0u);

    QelPtr<XShape> shape = New<XShape>();
    EXPECT_EQ(shape->GetShader(), nullptr);
    EXPECT_EQ(shape->GetGeometry(), nullptr);
    EXPECT_EQ(shape->GetShapeFlags(), 0u);
    EXPECT_EQ(shape->GetSortKey(), 0u);
    EXPECT_EQ(shape->GetParameterCount(), 0u);

    EXPECT_EQ(New<XTraversalMask>()->GetMask(), 0x7FFFFFFFu);
    EXPECT_EQ(New<XNamedAttribute>()->GetApiHandle(), 0xFFFFFFFFu);
    QelPtr<XRenderCanvas> canvas = New<XRenderCanvas>();
    EXPECT_TRUE(canvas->GetResolveColour());
    EXPECT_TRUE(canvas->GetResolveDepth());
    EXPECT_EQ(canvas->GetColorBuffer(), nullptr);

    QelPtr<XDataMatrix4f> matrix = New<XDataMatrix4f>();
    // A new matrix is the identity, not zeroes: 1 where row and column agree.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(matrix->GetValue().m[r][c], r == c ? 1.0f : 0.0f);

    QelPtr<XGeometry> geometry = New<XGeometry>();
    EXPECT_TRUE(geometry->GetBoundBox().IsEmpty());
    EXPECT_EQ(geometry->GetBoundMode(), kUpdateModeDynamic);
    EXPECT_EQ(geometry->GetDisplayList(), 0u);
}

TEST(SceneNodes, NamesComeFromNodesOnly)
{
    QelPtr<XGroup> group = New<XGroup>();
    group->SetName("Turret");
    // The name is asked for through the container type, which must still reach the node's own. The
    // canvas below has a name too, but under its own accessor, so the same question gives an empty
    // string.
    XContainer* pAsContainer = group;
    EXPECT_STREQ(pAsContainer->GetName().CStr(), "Turret");
    QelPtr<XRenderCanvas> canvas = New<XRenderCanvas>();
    canvas->SetCanvasName("Main");
    EXPECT_STREQ(static_cast<XContainer*>(canvas)->GetName().CStr(), "") << "a container that is not a node";
}

// New objects share their kind's initial array until one of them writes.
TEST(SceneNodes, ReferenceListsHoldOneCountPerElement)
{
    QelPtr<XShape> a = New<XShape>();
    QelPtr<XShape> b = New<XShape>();
    // Fetches the address of the array behind the field. Only the address tells two shapes sharing
    // one empty array from two shapes with an empty array each.
    const auto pfnArray = [](XShape* p) {
        return static_cast<XMFDescriptor*>(Field(XShape::c_class, "Parameters"))->GetArray(p);
    };
    EXPECT_EQ(pfnArray(a), pfnArray(b));

    QelPtr<XParameterChunk> chunk = New<XParameterChunk>();
    a->AppendParameter(chunk);
    // The same chunk goes in twice on purpose: duplicates are kept, and each takes a count of its
    // own, so the count is 3 with the local pointer's.
    a->AppendParameter(chunk);
    EXPECT_NE(pfnArray(a), pfnArray(b));
    // The first write gave a an array of its own, so b must still see none of it.
    EXPECT_EQ(b->GetParameterCount(), 0u);
    EXPECT_EQ(a->GetParameter(1), static_cast<XParameterChunk*>(chunk));
    EXPECT_EQ(RefCount(chunk), 3u);
    // Drops the only reference to the shape, which destroys it and its array.
    a = nullptr;
    EXPECT_EQ(RefCount(chunk), 1u) << "the destructor releases every element";
}

// A descriptor made from each record of a class, in field order, reads these values back.
struct OlderData
{
    const char* pszCase;
    XContainerClass* pClass;
    // Applies to pClass alone; the bases are read at the stream's currentVersion.
    uint8_t uVersion;
    std::vector<std::string> values;        // behind the header
    std::vector<std::string> fieldsRead;    // the first names read, in order
};

// Takes the word between the first and second space of each logged call. Without a second space,
// find gives npos, the length stays huge and substr takes the rest; without any space the whole
// call comes back.
std::vector<std::string> FieldNamesRead(const std::vector<std::string>& calls)
{
    std::vector<std::string> names;
    // The tag and the three header bytes come first.
    for (size_t i = 4; i < calls.size(); ++i) {
        const size_t first = calls[i].find(' ');
        names.push_back(calls[i].substr(first + 1, calls[i].find(' ', first + 1) - first - 1));
    }
    return names;
}

// Archives of older class versions lack the newer fields (which keep their defaults) and may
// carry obsolete ones (read and dropped).
TEST(SceneNodes, OlderArchivesReadByTheirClassVersions)
{
    // The names past a class's own fields show where its reading ends. For the named attribute,
    // version 1 still has the handle ahead of the name, version 2 has neither handle nor
    // DataModified, and version 3 adds DataModified at the end.
    const OlderData cases[] = {
        {"attribute v1", &XNamedAttribute::c_class, 1, {"77", "Colour", "null"}, {"ApiHandle", "Name", "Data"}},
        {"attribute v2", &XNamedAttribute::c_class, 2, {"Colour", "null"}, {"Name", "Data"}},
        {"attribute v3", &XNamedAttribute::c_class, 3, {"Colour", "null", "1"}, {"Name", "Data", "DataModified"}},
        // The first member of the base's first field follows: "x" of Bounds, "min_x" of BoundBox.
        {"shape v1", &XShape::c_class, 1, {"6", "null", "null"}, {"Flags", "Shader", "Geometry", "x"}},
        {"geoset v1", &XGeoSet::c_class, 1, {"2", "9", "null", "null", "null", "null", "null"},
         {"Flags", "PrimitiveCount", "CoordSet", "NormalSet", "ColorSet", "TexCoordSet", "WeightSet", "min_x"}},
        {"sl geoset v1", &XSlGeoSet::c_class, 1, {"0", "4", "0", "null", "0", "0"},
         {"Flags", "PrimitiveCount", "VertexData", "IndexSet", "Attributes", "StripLength", "min_x"}},
        {"matrix entry v0", &XMatrixEntry::c_class, 0, {"9"}, {"FrustumIntersectionMask", "m11"}},
        {"matrix entry v1", &XMatrixEntry::c_class, 1, {}, {"m11"}},
        {"emitter v1", &XPfxEmitterBase::c_class, 1, {"0"}, {"Enabled", "x"}},
        {"emitter v2", &XPfxEmitterBase::c_class, 2, {"0", "0"}, {"Enabled", "Children", "x"}},
        {"emitter v3", &XPfxEmitterBase::c_class, 3, {"0", "0", "1297239886"}, {"Enabled", "Children", "PassTag", "x"}},
        {"multi-page sprites v1", &XMultiPageSpriteSet::c_class, 1, {"0", "0", "0", "0", "0", "0", "3"},
         {"FrameNumber", "Position", "Rotation", "Size", "Color", "Enable", "RenderHints", "min_x"}},
        {"multi-page sprites v2", &XMultiPageSpriteSet::c_class, 2, {"0", "0", "0", "0", "0", "0", "3", "1"},
         {"FrameNumber", "Position", "Rotation", "Size", "Color", "Enable", "RenderHints", "GradientSettings",
          "r"}},
    };
    for (const OlderData& c : cases) {
        QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(*c.pClass->GetGuid()));
        // A borrowed pointer: pObject holds the reference until the end of the round.
        auto* pCtr = static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject)));
        ScriptedInputStream in;
        in.versions[c.pClass] = c.uVersion;
        in.currentVersion = 3;  // the bases' fields
        // These four entries match the four calls FieldNamesRead skips; a change to one needs the
        // same change to the other.
        in.values = {"CTNR", "0", "0", "0"};
        for (const std::string& v : c.values) in.values.push_back(v);
        // The bases' fields follow the class's own: their values are the script's defaults.
        ASSERT_EQ(pCtr->Read(&in), S_OK) << c.pszCase;
        std::vector<std::string> read = FieldNamesRead(in.calls);
        // The log runs on into the bases' fields, so it is cut to the expected length. Taking the
        // smaller size keeps resize from padding a short log with empty names, so a reader that
        // stops early shows up as a shorter list.
        read.resize(std::min(read.size(), c.fieldsRead.size()));
        EXPECT_EQ(read, c.fieldsRead) << c.pszCase;
    }
}

TEST(SceneNodes, OlderArchivesLeaveTheNewerFieldsAtTheirDefaults)
{
    // A node of version 2 has no box: it stays empty.
    QelPtr<XNode> node = New<XNode>();
    ScriptedInputStream nodeIn;
    nodeIn.versions[&XNode::c_class] = 2;
    // After the header, 1, 2, 3 and 4 fill the bounds with the radius last, and the name ends the
    // list. No box values stand between, so a reader that asked for a box would use up the name.
    nodeIn.values = {"CTNR", "0", "0", "0", "1", "2", "3", "4", "0", "Leaf"};
    ASSERT_EQ(node->Read(&nodeIn), S_OK);
    EXPECT_EQ(node->GetBounds().radius, 4.0f);
    EXPECT_TRUE(node->GetBoundBox().IsEmpty());
    EXPECT_STREQ(node->GetName().CStr(), "Leaf");

    QelPtr<XNamedAttribute> attribute = New<XNamedAttribute>();
    ScriptedInputStream attributeIn;
    attributeIn.versions[&XNamedAttribute::c_class] = 1;
    // The 77 has to be read although it is thrown away; left in the stream it would be taken for
    // the name.
    attributeIn.values = {"CTNR", "0", "0", "0", "77", "Colour"};
    ASSERT_EQ(attribute->Read(&attributeIn), S_OK);
    EXPECT_EQ(attribute->GetApiHandle(), 0xFFFFFFFFu) << "the old handle is dropped";
    EXPECT_STREQ(attribute->GetAttributeName().CStr(), "Colour");
    EXPECT_FALSE(attribute->GetDataModified());

    QelPtr<XSlGeoSet> sl = New<XSlGeoSet>();
    // Set before reading, so a field that version 1 lacks can be seen to keep its value and not be
    // reset.
    sl->SetType(XSlGeoSet::kSlGeoType_IndexedTriangleStrip);
    ScriptedInputStream slIn;
    slIn.versions[&XSlGeoSet::c_class] = 1;
    // The first value behind the header goes to Flags and the 4 to PrimitiveCount, in the order
    // the table above gives for this version.
    slIn.values = {"CTNR", "0", "0", "0", "0", "4"};
    ASSERT_EQ(sl->Read(&slIn), S_OK);
    EXPECT_EQ(sl->GetType(), XSlGeoSet::kSlGeoType_IndexedTriangleStrip) << "Type keeps what it held";
    EXPECT_EQ(sl->GetPrimitiveCount(), 4u);
}

// Writing stores neither handle of a named attribute.
TEST(SceneNodes, NamedAttributeHandlesAreNeverWritten)
{
    QelPtr<XNamedAttribute> attribute = New<XNamedAttribute>();
    // A handle is set first, so there is something Write could have stored.
    attribute->SetApiHandle(12);
    RecordingOutputStream out;
    ASSERT_EQ(attribute->Write(&out), S_OK);
    // Searching for the name inside each call also catches longer field names that contain it.
    for (const std::string& call : out.calls) EXPECT_EQ(call.find("ApiHandle"), std::string::npos) << call;
}

// Only the address matters here; the test compares it and does not call the function.
HRESULT SceneFuncProbe(XActionBase*, XSceneFunc*)
{
    return S_OK;
}

// Only code sets a scene function: no text picks the address to call, and archives carry none.
TEST(SceneNodes, SceneFunctionsTakeNoAddressFromTextOrArchives)
{
    QelPtr<XSceneFunc> func = New<XSceneFunc>();
    int params = 0;
    func->SetFunction(&SceneFuncProbe);
    func->SetParams(&params);
    for (const char* pszField : {"Function", "Params"}) {
        auto* pField = static_cast<XSFDescriptor*>(Field(XSceneFunc::c_class, pszField));
        // A number written as text is refused, and the checks after the loop show that the refusal
        // left both pointers as they were.
        EXPECT_EQ(pField->SetFromString(func, "4198400"), E_NOTIMPL) << pszField;
    }
    EXPECT_EQ(func->GetFunction(), &SceneFuncProbe);
    EXPECT_EQ(func->GetParams(), &params);

    // The descriptor reaches the function through the field's accessors.
    auto* pFunction = static_cast<XSFPointerDescriptor*>(Field(XSceneFunc::c_class, "Function"));
    // The descriptor deals in void pointers, so the function's address is cast to one before the
    // comparison.
    EXPECT_EQ(pFunction->Get(func), reinterpret_cast<void*>(&SceneFuncProbe));

    QelPtr<XSceneFunc> read = RoundTrip<XSceneFunc>(func);
    ASSERT_NE(static_cast<XSceneFunc*>(read), nullptr);
    // The source object still holds both pointers, so nulls here mean the archive did not carry
    // them.
    EXPECT_EQ(read->GetFunction(), nullptr);
    EXPECT_EQ(read->GetParams(), nullptr);
}

}  // namespace
