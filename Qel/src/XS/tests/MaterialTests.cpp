/*
 * Tests shaders' attribute lists, the render attributes' defaults, setters and enumerations, and
 * the way a shaded shape comes back from an archive. Attributes are put into shaders with
 * XShader::SetAttribute, and the tests then read the list, the reference counts and the array's
 * change count to see what happened. The table kAttributeKinds lets two tests run the same checks
 * over each listed attribute class without naming its fields. Tests that provoke assertions hold a
 * QelAssertCapture while they do so and count what it caught.
 */
#include "SceneTestSupport.h"

#include "XS/XRenderAttributes.h"
#include "XS/XShader.h"
#include "XS/XShape.h"

#include "XCtr/XSFDescriptor.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace XSTest;

// ---- Setting attributes into shaders -------------------------------------------------------------

std::vector<XAttribute*> AttributesOf(const XSimpleShader* pShader)
{
    // The two pointers are the begin and end of the list. The result holds plain pointers and
    // takes no references, so it does not disturb the reference counts checked beside it.
    return {pShader->GetAttributes(), pShader->GetAttributes() + pShader->GetAttributeCount()};
}

// SetAttribute returns true when it replaced an element and false when it appended one. The
// replacement takes the old element's position, so the order of the others stays: {first, depth}
// becomes {second, depth}.
TEST(SceneShaders, SetAttributeKeepsOneAttributePerKind)
{
    QelPtr<XSimpleShader> shader = New<XSimpleShader>();
    QelPtr<XBlendModeGL> first = New<XBlendModeGL>();
    QelPtr<XBlendModeGL> second = New<XBlendModeGL>();
    QelPtr<XDepthTest> depth = New<XDepthTest>();

    EXPECT_FALSE(XShader::SetAttribute(shader, first)) << "an empty list takes it at the end";
    // One reference is held by the local pointer and one by the list.
    EXPECT_EQ(RefCount(first), 2u);
    EXPECT_FALSE(XShader::SetAttribute(shader, depth));
    EXPECT_EQ(XShader::FindAttribute(shader, &XDepthTest::c_class), 1);
    EXPECT_EQ(XShader::FindAttribute(shader, &XMaterial::c_class), -1);

    EXPECT_TRUE(XShader::SetAttribute(shader, second)) << "the blend mode is replaced";
    EXPECT_EQ(AttributesOf(shader), (std::vector<XAttribute*>{second, depth}));
    EXPECT_EQ(RefCount(first), 1u) << "the old one lost the list's reference";
    EXPECT_EQ(RefCount(second), 2u);

    // Of two attributes of the kind, the first is replaced.
    shader->AppendAttribute(first);
    QelPtr<XBlendModeGL> third = New<XBlendModeGL>();
    EXPECT_TRUE(XShader::SetAttribute(shader, third));
    // AppendAttribute does not look for an element of the same kind, so the list held two blend
    // modes. Only the one at index 0 gave way; the one at index 2 remains, and FindAttribute
    // reports the lower index.
    EXPECT_EQ(AttributesOf(shader), (std::vector<XAttribute*>{third, depth, first}));
    EXPECT_EQ(XShader::FindAttribute(shader, &XBlendModeGL::c_class), 0);
}

// An element is replaced when it is of the new attribute's class or derived from it, never when
// it is of a base class of the new one.
TEST(SceneShaders, SetAttributeMatchesOneWayDownTheClassTree)
{
    QelPtr<XSimpleShader> shader = New<XSimpleShader>();
    QelPtr<XAttribute> plain = New<XAttribute>();
    QelPtr<XBlendModeGL> blend = New<XBlendModeGL>();
    shader->AppendAttribute(plain);
    // The element held is a plain XAttribute, a base of the new blend mode, so it does not match
    // and the blend mode goes to the end.
    EXPECT_FALSE(XShader::SetAttribute(shader, blend));
    EXPECT_EQ(AttributesOf(shader), (std::vector<XAttribute*>{plain, blend}));

    QelPtr<XAttribute> other = New<XAttribute>();
    // Both elements match a new plain XAttribute, one by its own class and one by derivation. The
    // search stops at the first, so index 0 is replaced and the blend mode stays.
    EXPECT_TRUE(XShader::SetAttribute(shader, other));
    EXPECT_EQ(AttributesOf(shader), (std::vector<XAttribute*>{other, blend}));
    EXPECT_EQ(XShader::FindAttribute(shader, &XAttribute::c_class), 0);
}

TEST(SceneShaders, EverySetAttributeChangesTheShadersOwnList)
{
    QelPtr<XSimpleShader> shader = New<XSimpleShader>();
    QelPtr<XBlendModeGL> blend = New<XBlendModeGL>();
    QelPtr<XMaterial> material = New<XMaterial>();
    XShader::SetAttribute(shader, blend);
    XShader::SetAttribute(shader, material);

    for (int n = 0; n < 3; ++n) {
        const QelArray* pBefore = shader->GetAttributeArray();
        // The number is copied out beforehand because pBefore points to the live array, whose
        // count moves with the call below.
        const uint16_t nChanges = pBefore->GetChanges();
        EXPECT_TRUE(XShader::SetAttribute(shader, blend)) << "even putting back the attribute held";
        // With no copy sharing the list, it is changed in place and the shader keeps the same
        // array.
        EXPECT_EQ(shader->GetAttributeArray(), pBefore);
        EXPECT_GT(shader->GetAttributeArray()->GetChanges(), nChanges);
    }

    // A copy shares the list until one of them changes it.
    QelPtr<XContainer> pCopy(shader->Clone());
    // The inner cast takes the plain pointer out of the holder, and the outer one goes down to the
    // class that was cloned.
    auto* pCopyShader = static_cast<XSimpleShader*>(static_cast<XContainer*>(pCopy));
    ASSERT_EQ(pCopyShader->GetAttributeArray(), shader->GetAttributeArray());
    const uint16_t nCopyChanges = pCopyShader->GetAttributeArray()->GetChanges();
    QelPtr<XBlendModeGL> replacement = New<XBlendModeGL>();
    EXPECT_TRUE(XShader::SetAttribute(shader, replacement));
    // The shader now has an array of its own. The copy keeps the old one with the old blend mode,
    // and its change count has not moved.
    EXPECT_NE(shader->GetAttributeArray(), pCopyShader->GetAttributeArray());
    EXPECT_EQ(AttributesOf(shader), (std::vector<XAttribute*>{replacement, material}));
    EXPECT_EQ(AttributesOf(pCopyShader), (std::vector<XAttribute*>{blend, material}));
    EXPECT_EQ(pCopyShader->GetAttributeArray()->GetChanges(), nCopyChanges);
}

// The list is found by the shader's class: a shader class that keeps no list the renderer reads
// has nothing written into any of its fields.
TEST(SceneShaders, SetAttributeRefusesWhatIsNoAttributeList)
{
    QelPtr<XBlendModeGL> blend = New<XBlendModeGL>();
    QelPtr<XSimpleShader> component = New<XSimpleShader>();
    QelPtr<XMultiShader> multi = New<XMultiShader>();
    multi->AppendShader(component);
    QelPtr<XLightmapShader> lightmap = New<XLightmapShader>();
    QelPtr<XMultiTexShader> multiTex = New<XMultiTexShader>();

    // The capture lives to the end of the test, so its count runs on from the loop into the null
    // cases below.
    QelAssertCapture capture;
    for (XShader* pShader : std::initializer_list<XShader*>{multi, lightmap, multiTex}) {
        EXPECT_FALSE(XShader::SetAttribute(pShader, blend)) << pShader->GetClass()->GetName();
        EXPECT_EQ(XShader::FindAttribute(pShader, &XBlendModeGL::c_class), -1) << pShader->GetClass()->GetName();
    }
    // Three shaders with two refused calls each make six assertions.
    EXPECT_EQ(capture.Count(), 6u);
    // A wrong write could have landed in another list of pointers, such as the component shaders
    // of the multi shader. That list is unchanged, and the single reference on the blend mode
    // shows that nothing kept it.
    EXPECT_EQ(multi->GetShaderCount(), 1u);
    EXPECT_EQ(multi->GetShader(0), component);
    EXPECT_EQ(lightmap->GetAttributeCount(), 0u);
    EXPECT_EQ(multiTex->GetAttributeCount(), 0u);
    EXPECT_EQ(RefCount(blend), 1u);

    QelPtr<XSimpleShader> simple = New<XSimpleShader>();
    EXPECT_FALSE(XShader::SetAttribute(simple, nullptr));
    EXPECT_EQ(simple->GetAttributeCount(), 0u);
    EXPECT_FALSE(XShader::SetAttribute(nullptr, blend));
    EXPECT_TRUE(capture.Saw("pCtr != 0"));
    EXPECT_EQ(XShader::FindAttribute(nullptr, &XBlendModeGL::c_class), -1);
    // The three calls with a null shader or attribute bring the count from 6 to 9. They return the
    // same false and -1 as the refusals above.
    EXPECT_EQ(capture.Count(), 9u);
}

TEST(SceneShaders, AShaderIsNamedByItsNameField)
{
    QelPtr<XSimpleShader> shader = New<XSimpleShader>();
    EXPECT_STREQ(shader->GetName().CStr(), "");
    EXPECT_TRUE(shader->IsChanged()) << "a new shader is made on first use";
    // Cleared first, since a new shader starts out marked and the last check needs to see that
    // SetName and SetShaderFlags leave it unmarked. Attributes behave differently: their setters
    // do mark them.
    shader->ClearChanged();
    shader->SetName("Hull");
    shader->SetShaderFlags(2);
    // Asked through the base class, to show that the name set on the shader is the one a plain
    // container reports.
    EXPECT_STREQ(static_cast<XContainer*>(shader)->GetName().CStr(), "Hull");
    EXPECT_FALSE(shader->IsChanged()) << "shader fields do not mark the shader";
}

// ---- Render attributes ---------------------------------------------------------------------------

TEST(SceneRenderAttributes, NewAttributesHoldTheirDefaults)
{
    QelPtr<XDepthTest> depth = New<XDepthTest>();
    EXPECT_EQ(depth->GetCompareFunction(), kCompareFunctionLessEqual);
    // Pins the number beneath the name. The check above would still pass if the enumeration were
    // reordered; this one would fail.
    EXPECT_EQ(uint32_t{kCompareFunctionLessEqual}, 3u);
    EXPECT_TRUE(depth->GetEnable());
    EXPECT_EQ(depth->GetNearZ(), 0.0f);
    EXPECT_EQ(depth->GetFarZ(), 1.0f);

    QelPtr<XAlphaTest> alpha = New<XAlphaTest>();
    EXPECT_FALSE(alpha->GetEnable());
    EXPECT_EQ(alpha->GetCompareFunction(), kCompareFunctionAlways);
    EXPECT_EQ(alpha->GetRefValue(), 0.0f);
    QelPtr<XStencilTest> stencil = New<XStencilTest>();
    EXPECT_FALSE(stencil->GetEnable());
    EXPECT_EQ(uint32_t{stencil->GetCompareFunction()}, 7u);
    EXPECT_EQ(stencil->GetFailOp(), kStencilOpKeep);
    EXPECT_EQ(stencil->GetDepthPassOp(), kStencilOpKeep);
    EXPECT_EQ(stencil->GetDepthFailOp(), kStencilOpKeep);
    EXPECT_EQ(stencil->GetTestMask(), 0xFF);
    EXPECT_EQ(stencil->GetRefValue(), 0);

    // The reverse of the graphics library's own material.
    QelPtr<XMaterial> material = New<XMaterial>();
    // Turns a color into a vector of floats, which the test macros can compare and print as a
    // whole.
    const auto color = [](const XColor4f& c) { return std::vector<float>{c.r, c.g, c.b, c.a}; };
    EXPECT_EQ(color(material->GetDiffuse()), (std::vector<float>{0.2f, 0.2f, 0.2f, 1.0f}));
    EXPECT_EQ(color(material->GetAmbient()), (std::vector<float>{0.8f, 0.8f, 0.8f, 1.0f}));
    EXPECT_EQ(color(material->GetSpecular()), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(color(material->GetEmissive()), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(material->GetDiffuseSource(), kMaterialColorSourceMaterial);
    EXPECT_EQ(material->GetEmissiveSource(), kMaterialColorSourceMaterial);
    EXPECT_EQ(material->GetPower(), 0.0f);

    QelPtr<XBlendModeGL> blend = New<XBlendModeGL>();
    EXPECT_EQ(uint32_t{blend->GetSourceFactor()}, 1u);
    EXPECT_EQ(uint32_t{blend->GetDestFactor()}, 0u);
    // The temporary pointer lives until the end of the full expression, so the object is still
    // there when its getter runs.
    EXPECT_TRUE(New<XZBufferWriteEnable>()->GetEnable());
    EXPECT_EQ(uint32_t{New<XCullFace>()->GetCullMode()}, 2u);
    EXPECT_EQ(uint32_t{New<XFillMode>()->GetFillMode()}, 3u);
    EXPECT_EQ(uint32_t{New<XShadeMode>()->GetShadeMode()}, 2u);
    QelPtr<XLightingEnable> lighting = New<XLightingEnable>();
    EXPECT_FALSE(lighting->GetEnable());
    EXPECT_FALSE(lighting->GetTwoSided());
    EXPECT_FALSE(lighting->GetLocalViewer());
    EXPECT_EQ(lighting->GetNormalize(), kNormalizeNever);
    EXPECT_EQ(color(lighting->GetAmbientColor()), (std::vector<float>{0, 0, 0, 1.0f}));
    EXPECT_FALSE(New<XPerPixelAlphaBlend>()->GetEnable());
    EXPECT_FALSE(New<XIgnoreVertexAlpha>()->GetEnable());
    EXPECT_EQ(New<XDrawMask>()->GetMask(), 0u);
    QelPtr<XPolygonOffset> offset = New<XPolygonOffset>();
    EXPECT_EQ(offset->GetZOffset(), 0.0f);
    EXPECT_EQ(offset->GetZSlopeScale(), 0.0f);
}

// Returns the base pointer whatever T is, which gives all the factories one signature and lets
// them stand in a single table of function pointers.
template <class T>
QelPtr<XAttribute> NewKind()
{
    return QelPtr<XAttribute>(New<T>());
}

// Each kind's factory, by class id.
QelPtr<XAttribute> (*const kAttributeKinds[])() = {
    &NewKind<XMaterial>,      &NewKind<XAlphaTest>,   &NewKind<XPerPixelAlphaBlend>, &NewKind<XIgnoreVertexAlpha>,
    &NewKind<XDrawMask>,      &NewKind<XStencilTest>, &NewKind<XZBufferWriteEnable>, &NewKind<XDepthTest>,
    &NewKind<XShadeMode>,     &NewKind<XCullFace>,    &NewKind<XFillMode>,           &NewKind<XLightingEnable>,
    &NewKind<XPolygonOffset>, &NewKind<XBlendModeGL>,
};

// Every field's setter (the record's, which descriptors and archives' tools use) stores and marks
// the attribute changed, also when it stores the value held; a new attribute is marked already.
TEST(SceneRenderAttributes, EveryFieldSetterMarksTheAttributeChanged)
{
    // Fields are counted over all the kinds, not per kind, so the total below also notices a field
    // added to or lost from one of the classes.
    uint32_t nFields = 0;
    for (const auto& make : kAttributeKinds) {
        QelPtr<XAttribute> attribute = make();
        XContainerClass* pClass = attribute->GetContainerClass();
        EXPECT_TRUE(attribute->IsChanged()) << pClass->GetName();
        for (uint32_t n = 0; n < pClass->GetFieldCount(); ++n, ++nFields) {
            XFieldDescriptor* pField = pClass->GetField(n);
            attribute->ClearChanged();
            // Copies the field from the attribute onto itself, with one descriptor for both source
            // and target. This runs the setter with the value already held and needs no knowledge
            // of the field's type.
            pField->CopyValue(attribute, attribute, pField);
            EXPECT_TRUE(attribute->IsChanged()) << pClass->GetName() << "." << pField->GetName();
        }
    }
    EXPECT_EQ(nFields, 39u);

    // The typed setters alike.
    QelPtr<XDepthTest> depth = New<XDepthTest>();
    QelPtr<XMaterial> material = New<XMaterial>();
    QelPtr<XStencilTest> stencil = New<XStencilTest>();
    // Each entry writes back the value just read, so a setter that skipped equal values would
    // leave the attribute unmarked and fail. The lambdas refer to the local pointers above, which
    // outlive the table.
    const struct
    {
        XAttribute* pAttribute;
        std::function<void()> set;
    } setters[] = {
        {depth, [&] { depth->SetFarZ(depth->GetFarZ()); }},
        {depth, [&] { depth->SetCompareFunction(depth->GetCompareFunction()); }},
        {material, [&] { material->SetAmbient(material->GetAmbient()); }},
        {material, [&] { material->SetSpecularSource(material->GetSpecularSource()); }},
        {stencil, [&] { stencil->SetTestMask(stencil->GetTestMask()); }},
        {stencil, [&] { stencil->SetEnable(stencil->GetEnable()); }},
    };
    for (const auto& setter : setters) {
        setter.pAttribute->ClearChanged();
        setter.set();
        EXPECT_TRUE(setter.pAttribute->IsChanged()) << setter.pAttribute->GetClass()->GetName();
    }
    // Nothing clamps the depth range; its domain is data for tools.
    depth->SetNearZ(-2.0f);
    EXPECT_EQ(depth->GetNearZ(), -2.0f);
    for (const char* pszField : {"NearZ", "FarZ"}) {
        // The domain is a list of name and value strings, here "min" with "0" and "max" with "1".
        // The third entry has a null value, which a reader can take as the end.
        const XFieldAttribute* pDomain = Field(XDepthTest::c_class, pszField)->FindAttribute("Domain");
        ASSERT_NE(pDomain, nullptr) << pszField;
        EXPECT_STREQ(pDomain->pProperties[0].pszName, "min");
        EXPECT_STREQ(pDomain->pProperties[0].pszValue, "0");
        EXPECT_STREQ(pDomain->pProperties[1].pszName, "max");
        EXPECT_STREQ(pDomain->pProperties[1].pszValue, "1");
        EXPECT_EQ(pDomain->pProperties[2].pszValue, nullptr);
    }
}

TEST(SceneRenderAttributes, KindsShareAnIndexAndDifferentKindsDiffer)
{
    // A set drops duplicates, so its size equals the number of kinds only if no two kinds share an
    // index.
    std::set<uint16_t> indices;
    for (const auto& make : kAttributeKinds) {
        QelPtr<XAttribute> one = make();
        // Both objects exist at the same time, so an index handed out per object would show up as
        // a difference.
        QelPtr<XAttribute> two = make();
        EXPECT_NE(one->GetAttributeIndex(), 0u) << one->GetClass()->GetName();
        EXPECT_EQ(one->GetAttributeIndex(), two->GetAttributeIndex()) << one->GetClass()->GetName();
        indices.insert(one->GetAttributeIndex());
    }
    EXPECT_EQ(indices.size(), std::size(kAttributeKinds));
}

// Text archives and tools name enumeration values as they stand.
TEST(SceneRenderAttributes, EnumerationValuesAreTheirNamesPositions)
{
    QelPtr<XStencilTest> stencil = New<XStencilTest>();
    QelPtr<XMaterial> material = New<XMaterial>();
    QelPtr<XLightingEnable> lighting = New<XLightingEnable>();
    QelPtr<XBlendModeGL> blend = New<XBlendModeGL>();
    QelPtr<XCullFace> cull = New<XCullFace>();
    QelPtr<XFillMode> fill = New<XFillMode>();
    QelPtr<XShadeMode> shade = New<XShadeMode>();
    // Each row names a field, one of its enumeration names and the number that name must store.
    // Setting FailOp from "kStencilOpIncrClamp", for example, must make the descriptor read back
    // 3.
    const struct
    {
        XContainer* pObject;
        const char* pszField;
        const char* pszName;
        uint32_t uValue;
    } cases[] = {
        {stencil, "CompareFunction", "kCompareFunctionGreaterEqual", 6},
        {stencil, "DepthFailOp", "kStencilOpDecrWrap", 7},
        {stencil, "FailOp", "kStencilOpIncrClamp", 3},
        {material, "AmbientSource", "kMaterialColorSourceColor2", 2},
        {lighting, "Normalize", "kNormalizeIfRequired", 2},
        {blend, "SourceFactor", "kBlendFactorSrcAlphaSaturate", 10},
        {blend, "DestFactor", "kBlendFactorMinusOne", 11},
        {cull, "CullMode", "kCullModeForceBack", 4},
        {fill, "FillMode", "kFillModeWireFrame", 2},
        {shade, "ShadeMode", "kShadeModePhong", 3},
    };
    for (const auto& c : cases) {
        auto* pField = static_cast<XSFEnumDescriptor*>(Field(*c.pObject->GetContainerClass(), c.pszField));
        // The cast before this does not check anything, but a null pointer stays null through it,
        // so a misspelt field name is caught here before it is used.
        ASSERT_NE(pField, nullptr) << c.pszField;
        // Some of the objects serve several rows, so the mark from the row before must be cleared.
        c.pObject->ClearChanged();
        EXPECT_EQ(pField->SetFromString(c.pObject, c.pszName), S_OK) << c.pszName;
        EXPECT_EQ(pField->Get(c.pObject), c.uValue) << c.pszName;
        EXPECT_TRUE(c.pObject->IsChanged()) << c.pszName;
    }
}

// ---- Archives ----------------------------------------------------------------------------------

// A shape with a simple shader of three attributes, every field away from its default.
TEST(SceneShaders, AShadedShapeSurvivesABinaryArchive)
{
    std::vector<uint8_t> bytes;
    // The attributes are made outside the inner block because the comparison needs them later. The
    // shape and shader end with that block, so what is read afterwards must have been built from
    // the bytes.
    QelPtr<XMaterial> material = New<XMaterial>();
    QelPtr<XStencilTest> stencil = New<XStencilTest>();
    QelPtr<XDepthTest> depth = New<XDepthTest>();
    {
        QelPtr<XShape> shape = New<XShape>();
        QelPtr<XSimpleShader> shader = New<XSimpleShader>();
        shader->SetName("Hull");
        // The two flag bits combine to 0x102, the value expected after reading.
        shader->SetShaderFlags(0x2 | 0x100);
        material->SetDiffuse({0.1f, 0.2f, 0.3f, 0.4f});
        material->SetEmissiveSource(kMaterialColorSourceColor1);
        material->SetPower(12.5f);
        stencil->SetEnable(true);
        stencil->SetDepthPassOp(kStencilOpReplace);
        stencil->SetRefValue(0x80);
        stencil->SetTestMask(0x0F);
        depth->SetEnable(false);
        depth->SetFarZ(0.75f);
        // The list starts empty and the three kinds differ, so each call appends: material at 0,
        // stencil at 1, depth at 2. The checks by index after reading rely on this order.
        XShader::SetAttribute(shader, material);
        XShader::SetAttribute(shader, stencil);
        XShader::SetAttribute(shader, depth);
        shape->SetShader(shader);
        bytes = WriteArchive(shape);
    }
    QelPtr<XShape> shape = ReadArchive<XShape>(bytes);
    ASSERT_NE(static_cast<XShape*>(shape), nullptr);
    XShader* pShader = shape->GetShader();
    ASSERT_NE(pShader, nullptr);
    // The class is compared exactly before the cast below, which would not notice another kind of
    // shader itself.
    ASSERT_EQ(pShader->GetClass(), &XSimpleShader::c_class);
    auto* pSimple = static_cast<XSimpleShader*>(pShader);
    EXPECT_STREQ(pSimple->GetName().CStr(), "Hull");
    EXPECT_EQ(pSimple->GetShaderFlags(), 0x102u);
    ASSERT_EQ(pSimple->GetAttributeCount(), 3u);
    const XAttribute* originals[] = {material, stencil, depth};
    for (uint32_t n = 0; n < 3; ++n) {
        XAttribute* pRead = pSimple->GetAttribute(n);
        ASSERT_NE(pRead, nullptr);
        // The reader must have made new objects; comparing an original with itself would prove
        // nothing.
        EXPECT_NE(pRead, originals[n]);
        // IsEqual takes a pointer that is not const, hence the cast.
        EXPECT_TRUE(pRead->IsEqual(const_cast<XAttribute*>(originals[n]))) << pRead->GetClass()->GetName();
        EXPECT_EQ(pRead->GetAttributeIndex(), originals[n]->GetAttributeIndex());
    }
    // Two values are also read directly, so the test does not rest on IsEqual alone. Both differ
    // from a new attribute's: the mask would be 0xFF and the depth test enabled.
    EXPECT_EQ(static_cast<XStencilTest*>(pSimple->GetAttribute(1))->GetTestMask(), 0x0F);
    EXPECT_FALSE(static_cast<XDepthTest*>(pSimple->GetAttribute(2))->GetEnable());
}

}  // namespace
