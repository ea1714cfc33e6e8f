// The verify action: the report it writes for a graph's structural faults.
#include "SceneTestSupport.h"

#include "XS/XCore.h"
#include "XS/XGeoSet.h"
#include "XS/XGroup.h"
#include "XS/XRenderAttributes.h"
#include "XS/XShader.h"
#include "XS/XShape.h"
#include "XS/XSkinShape.h"
#include "XS/XTransform.h"
#include "XS/XVerifyAction.h"

#include "XBase/XMemStorage.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

namespace {

using namespace XSTest;

// Formats a pointer the way the expected report lines need it: lower-case hex without a prefix,
// padded with zeros to at least eight digits. 0x1234 becomes "00001234", and longer addresses are
// kept whole.
std::string Address(const void* p)
{
    char sz[32];
    std::snprintf(sz, sizeof sz, "%08" PRIxPTR, reinterpret_cast<uintptr_t>(p));
    return sz;
}

// The report the action writes for the graph.
std::string Verify(XContainer* pRoot)
{
    QelPtr<XVerifyAction> action = NewAction<XVerifyAction>();
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    // The stream must be attached before Apply, which writes the report into it.
    action->SetReportStream(stream);
    // EXPECT is used because the ASSERT macros return without a value and so cannot be used in a
    // function that returns a string.
    EXPECT_EQ(action->Apply(pRoot), S_OK);
    EXPECT_EQ(action->GetReportValue1(), 0u);
    XStreamMapping mapping{};
    XStreamStats stats{};
    stream->GetMapping(&mapping);
    stream->Stat(&stats);
    // The length comes from the stream's statistics, so the text needs no terminator. The string
    // is a copy and remains valid after the stream is released.
    return std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
}

TEST(SceneVerify, AShapeWithoutGeometryOrShaderIsReportedGeometryFirst)
{
    QelPtr<XShape> shape = New<XShape>();
    shape->SetName("Hull");
    EXPECT_EQ(Verify(shape), "Warning: No geometry attached to shape 'Hull' @ " + Address(shape) +
                                 "\nWarning: No shader attached to shape 'Hull' @ " + Address(shape) + "\n");
}

TEST(SceneVerify, ASkinShapeWithoutBonesIsReportedBeforeItsShapeChecks)
{
    QelPtr<XSkinShape> skin = New<XSkinShape>();
    // With shader and geometry both present, the two shape warnings have no cause, and the exact
    // comparison leaves room for the bones warning alone.
    skin->SetShader(New<XSimpleShader>());
    skin->SetGeometry(New<XTriangleSet>());
    EXPECT_EQ(Verify(skin), "Warning: no bones in XSkinShape node @ " + Address(skin) + "\n");
}

TEST(SceneVerify, AChildListedTwiceIsReportedWithItsPositions)
{
    QelPtr<XShape> shape = New<XShape>();
    shape->SetShader(New<XSimpleShader>());
    shape->SetGeometry(New<XTriangleSet>());
    QelPtr<XGroup> other = New<XGroup>();
    QelPtr<XInteriorNode> root = New<XInteriorNode>();
    root->AppendChild(shape);
    // The group between the two references puts them at positions 0 and 2, which shows that
    // duplicates are found even when they are not neighbours. The shape is complete so that it
    // adds no warnings of its own.
    root->AppendChild(other);
    root->AppendChild(shape);
    EXPECT_EQ(Verify(root), "ERROR: Duplicate reference at field 'Children' of XInteriorNode container @ " +
                                Address(root) + "  ([0] == [2]) \n       (Referenced object: XShape container @ " +
                                Address(shape) + ")\n");
}

TEST(SceneVerify, AttributesOfOneKindAreReportedAsSameOrDerived)
{
    // Two separate objects of one class, so this is a clash of types rather than a repeated
    // reference, and the report names both objects.
    QelPtr<XAlphaTest> first = New<XAlphaTest>();
    QelPtr<XAlphaTest> second = New<XAlphaTest>();
    QelPtr<XSimpleShader> same = New<XSimpleShader>();
    same->AppendAttribute(first);
    same->AppendAttribute(second);
    EXPECT_EQ(Verify(same), "ERROR: Duplicate instances of same type at field 'Attributes' of XSimpleShader container @ " +
                                Address(same) + "  ([0] == [1]) \n       (Referenced Object1: XAlphaTest container @ " +
                                Address(first) + ")\n       (Referenced Object2: XAlphaTest container @ " +
                                Address(second) + ")\n");

    // Every render attribute derives from XAttribute: a plain one beside an alpha test is a
    // derived-type pair.
    QelPtr<XAttribute> base = New<XAttribute>();
    // A second shader is needed because the first already holds two alpha tests, which would be
    // reported as well. Only the distinguishing phrase is searched for here, not the whole text.
    QelPtr<XSimpleShader> derived = New<XSimpleShader>();
    derived->AppendAttribute(first);
    derived->AppendAttribute(base);
    EXPECT_NE(Verify(derived).find("Duplicate instances of derived type at field 'Attributes'"), std::string::npos);
}

TEST(SceneVerify, NothingBelowATransformCoreIsExamined)
{
    // Has neither geometry nor shader, so it is certain to produce warnings if the action reaches
    // it. An empty report therefore means it was not visited.
    QelPtr<XShape> bare = New<XShape>();
    QelPtr<XGroup> moved = New<XGroup>();
    moved->SetCore(New<XTransform>());
    moved->AppendChild(bare);
    EXPECT_EQ(Verify(moved), "");

    QelPtr<XGroup> plain = New<XGroup>();
    // The counterpart: the same child under a plain core is reported, so the silence above is due
    // to the transform core and not to the group or the child.
    plain->SetCore(New<XCore>());
    plain->AppendChild(bare);
    EXPECT_NE(Verify(plain).find("No geometry attached"), std::string::npos);
}

}  // namespace
