// The transparency update action: classes of shaders, geometry, fonts and shapes, and the shader
// copies a shape gets when its class differs from its shader's.
#include "BlendModeTestSupport.h"
#include "SceneTestSupport.h"

#include "XS/XCustomShaders.h"
#include "XS/XGeoSet.h"
#include "XS/XGroup.h"
#include "XS/XImage.h"
#include "XS/XInterleavedGeoSet.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XRenderAttributes.h"
#include "XS/XShader.h"
#include "XS/XShape.h"
#include "XS/XTexFont.h"
#include "XS/XTextureMap.h"
#include "XS/XUpdateTransparencyAction.h"
#include "XS/XVertexAttributeSets.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using namespace XSTest;

// The class is kept in bits 1 and 2: 0x11 gives 0, 0x13 gives 1, 0x5 gives 2 and 0x6 gives 3. 0 is
// opaque, 1 blended, 2 cut-out, and 3 is invalid.
uint32_t TransparencyClassOf(uint32_t uFlags)
{
    return (uFlags >> 1) & 3;
}

// Triangles whose one colour has the given alpha byte.
QelPtr<XTriangleSet> ColouredTriangles(uint8_t uAlpha)
{
    QelPtr<XColor4ubSet> colours = New<XColor4ubSet>();
    // The set holds two colours, an opaque one at 0 and the tested one at 1, so a scan that looks
    // at the first colour alone misses it. The second EditData(2) has to leave entry 1 as written
    // here.
    colours->EditData(2)[1] = {10, 20, 30, uAlpha};
    colours->EditData(2)[0] = {10, 20, 30, 255};
    QelPtr<XTriangleSet> triangles = New<XTriangleSet>();
    triangles->SetColorSet(colours);
    return triangles;
}

// Either pointer may be null; tests pass null to leave the shader or the geometry out of the
// classification.
QelPtr<XShape> ShadedShape(XShader* pShader, XGeometry* pGeometry)
{
    QelPtr<XShape> shape = New<XShape>();
    shape->SetShader(pShader);
    shape->SetGeometry(pGeometry);
    return shape;
}

// A texture map of a 2 x 1 image whose pixels have these alphas.
QelPtr<XTextureMap> TexturedBy(uint8_t uFirstAlpha, uint8_t uSecondAlpha)
{
    QelPtr<XImage> image = New<XImage>();
    image->SetFormat(kImageFormat_A8R8G8B8);
    image->SetWidth(2);
    image->SetHeight(1);
    image->SetMipLevels(1);
    // Format, size and level count come first because the storage depends on them. 2 x 1 pixels of
    // 4 bytes take the 8 bytes copied below, with the alphas at bytes 3 and 7.
    EXPECT_EQ(image->Allocate(), S_OK);
    const uint8_t pixels[8] = {1, 2, 3, uFirstAlpha, 1, 2, 3, uSecondAlpha};
    std::memcpy(image->GetWritableData(), pixels, sizeof pixels);
    QelPtr<XTextureMap> map = New<XTextureMap>();
    map->SetTexture(image);
    return map;
}

// A null argument is left out, so the shader's list stays empty instead of holding a null entry.
QelPtr<XSimpleShader> SimpleShader(XAttribute* pAttribute = nullptr, XTextureStage* pStage = nullptr)
{
    QelPtr<XSimpleShader> shader = New<XSimpleShader>();
    if (pAttribute) shader->AppendAttribute(pAttribute);
    if (pStage) shader->AppendTextureStage(pStage);
    return shader;
}

// Uses a new action for each call, and sets the force flag before Apply because the walk depends
// on it.
HRESULT Classify(XContainer* pRoot, bool bForce = false)
{
    QelPtr<XUpdateTransparencyAction> action = NewAction<XUpdateTransparencyAction>();
    action->SetForceTransparent(bForce);
    return action->Apply(pRoot);
}

// Shapes sharing an opaque shader: those with translucent vertex colours (alpha 253 or less) get
// one transparent copy of it between them; the others keep it.
TEST(SceneTransparency, TranslucentColoursGiveShapesOneTransparentCopyOfTheirShader)
{
    QelPtr<XMaterial> material = New<XMaterial>();
    QelPtr<XSimpleShader> shader = SimpleShader(material);
    // Bits 0 and 4, with the class bits clear. The copy is expected to have 0x13: class 1 added,
    // the two other bits carried over.
    shader->SetShaderFlags(0x11);
    QelPtr<XShape> first = ShadedShape(shader, ColouredTriangles(200));
    QelPtr<XShape> second = ShadedShape(shader, ColouredTriangles(253));
    QelPtr<XShape> opaque = ShadedShape(shader, ColouredTriangles(254));
    QelPtr<XGroup> root = New<XGroup>();
    for (XShape* pShape : {static_cast<XShape*>(first), static_cast<XShape*>(second), static_cast<XShape*>(opaque)})
        root->AppendChild(pShape);

    ASSERT_EQ(Classify(root), S_OK);
    EXPECT_EQ(TransparencyClassOf(first->GetShapeFlags()), 1u);
    EXPECT_EQ(TransparencyClassOf(second->GetShapeFlags()), 1u);
    EXPECT_EQ(TransparencyClassOf(opaque->GetShapeFlags()), 0u);
    // The geometry stores its own class as well, not just the shape that uses it.
    EXPECT_EQ(TransparencyClassOf(static_cast<XGeoSet*>(first->GetGeometry())->GetGeoFlags()), 1u);
    EXPECT_EQ(opaque->GetShader(), static_cast<XShader*>(shader));
    EXPECT_EQ(shader->GetShaderFlags(), 0x11u) << "the shared shader stays opaque, its other bits kept";

    auto* pCopy = static_cast<XSimpleShader*>(first->GetShader());
    EXPECT_NE(pCopy, static_cast<XSimpleShader*>(shader));
    EXPECT_EQ(second->GetShader(), static_cast<XShader*>(pCopy));
    EXPECT_EQ(pCopy->GetClass(), &XSimpleShader::c_class);
    EXPECT_EQ(pCopy->GetShaderFlags(), 0x13u);
    // The copy refers to the same material object; attributes are shared, not cloned.
    ASSERT_EQ(pCopy->GetAttributeCount(), 1u);
    EXPECT_EQ(pCopy->GetAttribute(0), static_cast<XAttribute*>(material));
}

// What a shape is classed by, for each kind of shader.
TEST(SceneTransparency, ShapesTakeTheHigherClassOfWhatClassesThem)
{
    using Build = std::function<QelPtr<XShape>()>;
    // Blended (1) outranks cut-out (2) although its number is smaller: the cut-out image with
    // colours of alpha 100 is expected to give 1. Cases with null geometry show what the shader
    // contributes alone.
    const struct
    {
        const char* pszCase;
        // A function, so that a case's scene is made when the case runs and shares no objects with
        // the others.
        Build build;
        uint32_t uClass;
    } cases[] = {
        {"blend one, zero", [] { return ShadedShape(SimpleShader(BlendOf(kBlendFactorOne, kBlendFactorZero)), nullptr); }, 1},
        {"blend zero, one", [] { return ShadedShape(SimpleShader(BlendOf(kBlendFactorZero, kBlendFactorOne)), nullptr); }, 1},
        {"blend zero, zero",
         [] { return ShadedShape(SimpleShader(BlendOf(kBlendFactorZero, kBlendFactorZero)), nullptr); }, 0},
        {"cut-out image", [] { return ShadedShape(SimpleShader(nullptr, TexturedBy(0, 255)), nullptr); }, 2},
        {"blended image", [] { return ShadedShape(SimpleShader(nullptr, TexturedBy(0, 128)), nullptr); }, 1},
        {"cut-out image, translucent colours",
         [] { return ShadedShape(SimpleShader(nullptr, TexturedBy(0, 255)), ColouredTriangles(100)); }, 1},
        {"float colours",
         [] {
             QelPtr<XColor4fSet> colours = New<XColor4fSet>();
             colours->EditData(1)[0] = {1.0f, 1.0f, 1.0f, 0.5f};
             QelPtr<XTriangleSet> triangles = New<XTriangleSet>();
             triangles->SetColorSet(colours);
             return ShadedShape(SimpleShader(), triangles);
         },
         1},
        {"environment map: its geometry only",
         [] {
             // The blend attribute would make a simple shader class 1. Here it does not count, and
             // the opaque colours decide for 0.
             QelPtr<XEnvironmentMapShader> shader = New<XEnvironmentMapShader>();
             shader->AppendAttribute(BlendOf(kBlendFactorOne, kBlendFactorOne));
             return ShadedShape(shader, ColouredTriangles(255));
         },
         0},
        {"environment map, translucent colours",
         [] { return ShadedShape(New<XEnvironmentMapShader>(), ColouredTriangles(10)); }, 1},
        {"multi-texture: its shader only",
         [] { return ShadedShape(New<XMultiTexShader>(), ColouredTriangles(10)); }, 0},
        {"multi-texture, blending",
         [] {
             // The reverse of the environment map: the same kind of attribute counts, while in the
             // case above colours of alpha 10 do not.
             QelPtr<XMultiTexShader> shader = New<XMultiTexShader>();
             shader->AppendAttribute(BlendOf(kBlendFactorOne, kBlendFactorZero));
             return ShadedShape(shader, nullptr);
         },
         1},
        {"font page of a blended image",
         [] {
             // A font takes the shader's place in the shape, and its class comes from the images
             // of its pages; alpha 128 makes this one blended.
             QelPtr<XMultiTexFontPage> page = New<XMultiTexFontPage>();
             page->SetTexture(TexturedBy(255, 128));
             QelPtr<XMultiTexFont> font = New<XMultiTexFont>();
             font->AppendPage(page);
             return ShadedShape(font, nullptr);
         },
         1},
    };
    for (const auto& c : cases) {
        QelPtr<XShape> shape = c.build();
        ASSERT_EQ(Classify(shape), S_OK) << c.pszCase;
        EXPECT_EQ(TransparencyClassOf(shape->GetShapeFlags()), c.uClass) << c.pszCase;
        // Simple shaders and fonts take the class too (so no copy is needed); the other shader
        // kinds are not classified.
        const bool bClassed = QelDynamicCast<XSimpleShader>(shape->GetShader()) || QelDynamicCast<XMultiTexFont>(shape->GetShader());
        // In the blending multi-texture case, for instance, the shape gets 1 while its shader
        // stays at 0.
        EXPECT_EQ(TransparencyClassOf(shape->GetShader()->GetShaderFlags()), bClassed ? c.uClass : 0u) << c.pszCase;
    }
}

// Shapes shaded by instances, and shapes without a shader, keep their Flags; the geometry of a
// shape without a shader is not classified through it.
TEST(SceneTransparency, InstanceShadedAndUnshadedShapesKeepTheirFlags)
{
    QelPtr<XShape> instanced = ShadedShape(New<XPsShaderInstance>(), ColouredTriangles(10));
    QelPtr<XShape> unshaded = ShadedShape(nullptr, ColouredTriangles(10));
    for (XShape* pShape : {static_cast<XShape*>(instanced), static_cast<XShape*>(unshaded)}) {
        // Bit 0 plus class 2, a value the update would visibly change: colours of alpha 10 would
        // turn it into 0x3.
        pShape->SetShapeFlags(0x5);
        ASSERT_EQ(Classify(pShape), S_OK);
        EXPECT_EQ(pShape->GetShapeFlags(), 0x5u);
    }
    // The shape without a shader leaves its geometry at 0, while the instance-shaded shape still
    // has its geometry classed, although its own flags do not change.
    EXPECT_EQ(static_cast<XGeoSet*>(unshaded->GetGeometry())->GetGeoFlags(), 0u);
    EXPECT_EQ(TransparencyClassOf(static_cast<XGeoSet*>(instanced->GetGeometry())->GetGeoFlags()), 1u);
}

TEST(SceneTransparency, ForceTransparentStoresOneEverywhere)
{
    // This blend and colours of alpha 255 would both give class 0, so the ones expected below come
    // from the force flag. As shape and shader then agree, no copy is made.
    QelPtr<XSimpleShader> shader = SimpleShader(BlendOf(kBlendFactorZero, kBlendFactorZero));
    QelPtr<XShape> shape = ShadedShape(shader, ColouredTriangles(255));
    ASSERT_EQ(Classify(shape, true), S_OK);
    EXPECT_EQ(TransparencyClassOf(shape->GetShapeFlags()), 1u);
    EXPECT_EQ(shape->GetShader(), static_cast<XShader*>(shader)) << "the shader is class 1 too";
    EXPECT_EQ(TransparencyClassOf(shader->GetShaderFlags()), 1u);
    EXPECT_EQ(TransparencyClassOf(static_cast<XGeoSet*>(shape->GetGeometry())->GetGeoFlags()), 1u);
}

// Fails without touching anything, standing in for the method of one attribute class.
HRESULT FailingTransparencyMethod(XActionBase*, XContainer*)
{
    return E_ABORT;
}

// A shader whose walk fails keeps its Flags; when they hold the invalid class 3 the shape's
// classification reports it and fails.
TEST(SceneTransparency, AClassOfThreeIsReportedAndFails)
{
    // The depth test serves as a hook: once the failing method is bound to its class, the shader's
    // walk breaks off at this attribute.
    QelPtr<XSimpleShader> shader = SimpleShader(New<XDepthTest>());
    // (0x6 >> 1) & 3 is 3.
    shader->SetShaderFlags(0x6);
    QelPtr<XShape> shape = ShadedShape(shader, nullptr);
    QelPtr<XUpdateTransparencyAction> action = NewAction<XUpdateTransparencyAction>();
    action->GetDispatchTable()->AddMethod(&XDepthTest::c_class, &FailingTransparencyMethod, kActionBind_Inherit);
    QelAssertCapture capture;
    // E_FAIL and not the attribute's E_ABORT: the result comes from rejecting class 3, not from
    // the failed walk.
    EXPECT_EQ(action->Apply(shape), E_FAIL);
    EXPECT_TRUE(capture.Saw("false"));
    EXPECT_EQ(shader->GetShaderFlags(), 0x6u);
    EXPECT_EQ(shape->GetShader(), static_cast<XShader*>(shader));
}

// Interleaved colours are little-endian words at ColorOffset in each Stride-byte record; only
// records whose colour lies inside the block are read, whatever NumVertices says.
TEST(SceneTransparency, InterleavedColoursAreReadInsideTheirBlock)
{
    using Format = XInterleavedGeoSet::ColorFormatEnum;
    // Record 0 has its colour at byte 2 and record 1 at byte 10. A 4ub colour there ends at 14, so
    // the 14-byte blocks count as two records though the last is shorter than the stride, and the
    // 12-byte block as one. Alpha is the word's top part: FF FF FF FE reads as 0xFEFFFFFF, alpha
    // 254, which is already class 1 here. FF EF reads as 0xEFFF, alpha nibble E. A 4f colour would
    // need bytes 2 to 17, so nothing is read from its 8-byte block.
    const struct
    {
        Format eFormat;
        std::vector<uint8_t> block;
        uint32_t nVertices;
        uint32_t uClass;
    } cases[] = {
        {XInterleavedGeoSet::kColor4ub, {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, 2, 0},
        {XInterleavedGeoSet::kColor4ub, {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFE}, 2, 1},
        {XInterleavedGeoSet::kColor4ub, {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFE}, 1, 0},
        {XInterleavedGeoSet::kColor4ub, {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x00, 0x00}, 100000, 0},
        {XInterleavedGeoSet::kColor4444, {0, 0, 0xFF, 0xEF, 0, 0, 0, 0}, 2, 1},
        {XInterleavedGeoSet::kColor4444, {0, 0, 0x00, 0xF0, 0, 0, 0, 0, 0, 0, 0x00, 0xF0}, 2, 0},
        {XInterleavedGeoSet::kColor4f, {0, 0, 0, 0, 0, 0, 0, 0}, 2, 0},
    };
    for (const auto& c : cases) {
        QelPtr<XInterleavedGeoSet> set = New<XInterleavedGeoSet>();
        set->SetColorFormat(c.eFormat);
        set->SetStride(8);
        set->SetColorOffset(2);
        set->SetNumVertices(c.nVertices);
        // The block gets exactly the case's byte count, so its end, and not NumVertices, is what
        // limits the scan in the short cases.
        std::memcpy(set->EditVertexData(static_cast<uint32_t>(c.block.size())), c.block.data(), c.block.size());
        ASSERT_EQ(Classify(ShadedShape(SimpleShader(), set)), S_OK);
        EXPECT_EQ(TransparencyClassOf(set->GetGeoFlags()), c.uClass) << c.eFormat << " " << c.nVertices << " " << c.block.size();
    }
}

}  // namespace
