/*
 * Tests the scene classes for lines, particles, screen text and full-screen quads through their
 * public calls and their field descriptors. Counts and arrays go in, and the drawable span or
 * validity that results is compared with values worked out by hand. Line stipples and screen texts
 * also pass through RoundTrip, which must give back what was set. Each test builds its own
 * objects, so the tests do not depend on their order.
 */
#include "SceneTestSupport.h"

#include "XS/XFullScreenQuad.h"
#include "XS/XGroup.h"
#include "XS/XLineAttributes.h"
#include "XS/XLineSet.h"
#include "XS/XParticleSet.h"
#include "XS/XScreenText.h"
#include "XS/XTexFont.h"
#include "XS/XVertexAttributeSets.h"

#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XSFDescriptor.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/tests/RecordingObjectStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace XSTest;

// The coordinates themselves are left unset, since the span tests depend on the number of vertices
// alone.
QelPtr<XCoord3fSet> Vertices(uint32_t nCount)
{
    QelPtr<XCoord3fSet> coords = New<XCoord3fSet>();
    coords->EditData(nCount);
    return coords;
}

// Strip lengths and primitive count are separate settings that must agree. The array is sized to
// the list before the copy, and the count is then set to the same size, so {2, 5} gives two
// strips.
template <class T>
void SetStrips(T* pSet, std::initializer_list<uint16_t> lengths)
{
    std::copy(lengths.begin(), lengths.end(), pSet->EditStripLengths(static_cast<uint32_t>(lengths.size())));
    pSet->SetPrimitiveCount(static_cast<uint32_t>(lengths.size()));
}

// A span holds the primitives that fit and the elements they use. Three segments need 6 vertices,
// so 5 vertices leave two segments with 4 elements. Strips are dropped whole: lengths 2 and 5 need
// 7 vertices, so with 6 only the first strip remains, {1, 2}.
TEST(SceneLineGeometry, LinesTakeTwoElementsPerSegmentAndStripsTheirLengths)
{
    const struct
    {
        uint32_t nVertices;
        XDrawableSpan lines;
        XDrawableSpan strips;
    } cases[] = {
        {7, {3, 6}, {2, 7}},  // segments use vertices 0-5; strips 0-1 and 2-6
        {6, {3, 6}, {1, 2}},
        {5, {2, 4}, {1, 2}},
        {0, {0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        QelPtr<XCoord3fSet> coords = Vertices(c.nVertices);
        QelPtr<XLineSet> lines = New<XLineSet>();
        lines->SetCoordSet(coords);
        lines->SetPrimitiveCount(3);
        EXPECT_EQ(lines->GetDrawableSpan(), c.lines) << c.nVertices;
        QelPtr<XLineStripSet> strips = New<XLineStripSet>();
        strips->SetCoordSet(coords);
        SetStrips(static_cast<XLineStripSet*>(strips), {2, 5});
        EXPECT_EQ(strips->GetDrawableSpan(), c.strips) << c.nVertices;
    }

    // For indexed sets the number of indices takes the place of the vertex count. Of 7 indices,
    // three segments use 6; strips of 2 and 5 use all 7 and leave none for the third strip.
    QelPtr<XIndexSet> indices = New<XIndexSet>();
    indices->EditData(7);
    QelPtr<XIndexedLineSet> indexedLines = New<XIndexedLineSet>();
    indexedLines->SetPrimitiveCount(3);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(indexedLines->GetDrawableSpan(), (XDrawableSpan{0, 0})) << "no index set";
    indexedLines->SetIndexSet(indices);
    EXPECT_EQ(indexedLines->GetDrawableSpan(), (XDrawableSpan{3, 6}));
    QelPtr<XIndexedLineStripSet> indexedStrips = New<XIndexedLineStripSet>();
    indexedStrips->SetIndexSet(indices);
    SetStrips(static_cast<XIndexedLineStripSet*>(indexedStrips), {2, 5, 1});
    EXPECT_EQ(indexedStrips->GetDrawableSpan(), (XDrawableSpan{2, 7}));
}

TEST(SceneLineGeometry, LineAttributesStartSolidAndOnePixelWide)
{
    QelPtr<XLineStipple> stipple = New<XLineStipple>();
    EXPECT_EQ(stipple->GetRepeatFactor(), 1u);
    EXPECT_EQ(stipple->GetPattern(), 0xFFFFu);
    QelPtr<XLineWidth> width = New<XLineWidth>();
    EXPECT_EQ(width->GetLineWidth(), 1.0f);
    EXPECT_EQ(XLineWidth::c_class.GetCategory(), XAttribute::kCategory);
    EXPECT_EQ(XLineStipple::c_class.GetCategory(), XAttribute::kCategory);

    auto* pWidth = static_cast<XSFFloat32Descriptor*>(Field(XLineWidth::c_class, "LineWidth"));
    auto* pPattern = static_cast<XSFUint16Descriptor*>(Field(XLineStipple::c_class, "Pattern"));
    auto* pFactor = static_cast<XSFUint16Descriptor*>(Field(XLineStipple::c_class, "RepeatFactor"));
    EXPECT_EQ(pWidth->GetDefault(), 1.0f);
    EXPECT_EQ(pPattern->GetDefault(), 0xFFFFu);
    EXPECT_EQ(pFactor->GetDefault(), 1u);

    // Every setter, the fields' own included, marks the attribute for sending again.
    width->ClearChanged();
    pWidth->Set(width, 2.5f);
    EXPECT_EQ(width->GetLineWidth(), 2.5f);
    EXPECT_TRUE(width->IsChanged());
    // The mark is cleared before each setter; one left from the setter before would let the check
    // pass by itself.
    stipple->ClearChanged();
    pPattern->Set(stipple, 0x0F0F);
    EXPECT_TRUE(stipple->IsChanged());
    stipple->ClearChanged();
    stipple->SetRepeatFactor(3);
    EXPECT_TRUE(stipple->IsChanged());

    // 0x0F0F and 3 both differ from the defaults, so a field lost on the way would come back as
    // 0xFFFF or 1 and be noticed.
    QelPtr<XLineStipple> read = RoundTrip<XLineStipple>(stipple);
    ASSERT_NE(static_cast<XLineStipple*>(read), nullptr);
    EXPECT_TRUE(read->IsEqual(stipple));
    EXPECT_EQ(read->GetPattern(), 0x0F0Fu);
    EXPECT_EQ(read->GetRepeatFactor(), 3u);
}

TEST(SceneSpecialGeometry, ParticleArraysAreEmptyOrOnePerParticle)
{
    QelPtr<XParticleSet> particles = New<XParticleSet>();
    EXPECT_EQ(particles->GetParticleCount(), 0u);
    EXPECT_TRUE(particles->IsValid());
    // Four positions fix the size the other arrays are measured against.
    particles->EditPositionSize(4);

    using Edit = void (*)(XParticleSet*, uint32_t);
    const struct
    {
        const char* pszArray;
        Edit edit;
    } arrays[] = {
        {"Alpha", [](XParticleSet* p, uint32_t n) { p->EditAlpha(n); }},
        {"Color", [](XParticleSet* p, uint32_t n) { p->EditColor(n); }},
        {"Frame", [](XParticleSet* p, uint32_t n) { p->EditFrame(n); }},
        {"Rotation", [](XParticleSet* p, uint32_t n) { p->EditRotation(n); }},
    };
    for (const auto& a : arrays) {
        for (const uint32_t nCount : {0u, 4u, 2u, 5u}) {
            a.edit(particles, nCount);
            EXPECT_EQ(particles->IsValid(), nCount == 0 || nCount == 4) << a.pszArray << " " << nCount;
        }
        // Emptied again, because the last size tried, 5, would keep the set invalid while the next
        // array is tested.
        a.edit(particles, 0);
    }
}

TEST(SceneSpecialGeometry, ScreenTextHoldsOneEntryPerItemAndItsFont)
{
    QelPtr<XScreenText> text = New<XScreenText>();
    EXPECT_EQ(text->GetFont(), nullptr);
    EXPECT_EQ(text->GetTextCount(), 0u);
    EXPECT_TRUE(text->IsValid());

    text->EditText(2)[1] = "score";
    // Unlike the particle arrays, these may not stay empty once there are texts: two texts need
    // two colors, sizes and positions.
    EXPECT_FALSE(text->IsValid());
    text->EditColor(2);
    text->EditFontSize(2);
    text->EditPosition(2);
    EXPECT_TRUE(text->IsValid());
    text->EditFontSize(3);
    EXPECT_FALSE(text->IsValid());
    text->EditFontSize(2);

    // The font field's setter keeps the count right, also for the font it holds already, and
    // takes nothing but a font.
    QelPtr<XTexFont> font = New<XTexFont>();
    auto* pFont = static_cast<XSFCtrDescriptor*>(Field(XScreenText::c_class, "Font"));
    pFont->Set(text, font);
    // One reference is the local pointer's and one the text's. Setting the same font again must
    // leave it at 2.
    EXPECT_EQ(RefCount(font), 2u);
    text->SetFont(font);
    pFont->Set(text, font);
    EXPECT_EQ(RefCount(font), 2u);
    EXPECT_EQ(pFont->Get(text), static_cast<XContainer*>(font));
    QelPtr<XGroup> group = New<XGroup>();
    {
        // The capture records the expected assertion; the checks after it show that the refused
        // group gained no reference and the old font stayed.
        QelAssertCapture capture;
        pFont->Set(text, group);
        EXPECT_TRUE(capture.Saw("pObj->GetClass()->IsKindOf(&T::c_class)"));
    }
    EXPECT_EQ(text->GetFont(), font);
    EXPECT_EQ(RefCount(group), 1u);
    text->SetFont(nullptr);
    EXPECT_EQ(RefCount(font), 1u);

    QelPtr<XScreenText> read = RoundTrip<XScreenText>(text);
    ASSERT_NE(static_cast<XScreenText*>(read), nullptr);
    ASSERT_EQ(read->GetTextCount(), 2u);
    EXPECT_STREQ(read->GetText()[1].CStr(), "score");
    EXPECT_TRUE(read->IsValid());
}

TEST(SceneSpecialGeometry, AFullScreenQuadCarriesOnlyTheGeometryBounds)
{
    QelPtr<XFullScreenQuad> quad = New<XFullScreenQuad>();
    QelTest::RecordingOutputStream out;
    ASSERT_EQ(quad->Write(&out), S_OK);
    // Behind the container's header, the top-level values: a value structure is one group.
    std::vector<std::string> fields;
    bool bInGroup = false;
    for (size_t i = 4; i < out.calls.size(); ++i) {
        const std::string& call = out.calls[i];
        // The name is the second word of a recorded call, so "Begin BoundBox" gives "BoundBox".
        const size_t nName = call.find(' ') + 1;
        const std::string name = call.substr(nName, call.find(' ', nName) - nName);
        // The order of these tests matters. End closes the group without adding its own name,
        // while Begin opens it only after its name was added. The flag knows one level, so the
        // first End closes the group.
        if (call.rfind("End ", 0) == 0) bInGroup = false;
        else if (!bInGroup) fields.push_back(name);
        if (call.rfind("Begin ", 0) == 0) bInGroup = true;
    }
    EXPECT_EQ(fields, (std::vector<std::string>{"BoundBox", "BoundMode"}));
    EXPECT_EQ(XFullScreenQuad::c_class.GetFieldCount(), 2u);
    EXPECT_EQ(static_cast<XGeometry*>(quad)->GetGeometryClass(), 0u);
}

}  // namespace
