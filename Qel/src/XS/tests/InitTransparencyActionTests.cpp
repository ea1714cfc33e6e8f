// The init transparency action: the attributes a shader's transparency class brings, and the
// five attribute objects every action and shader share.
#include "BlendModeTestSupport.h"
#include "SceneTestSupport.h"

#include "XS/XInitTransparencyAction.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XRenderAttributes.h"
#include "XS/XShader.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace XSTest;

// Returns the attributes in list order as borrowed pointers. Comparing two such lists therefore
// checks order and identity, not whether two attributes have equal states.
std::vector<XAttribute*> InitTransparencyAttributesOf(XSimpleShader* pShader)
{
    std::vector<XAttribute*> list;
    for (uint32_t i = 0; i < pShader->GetAttributeCount(); ++i) list.push_back(pShader->GetAttribute(i));
    return list;
}

// What each class does to a simple shader's list: the attributes it starts with, those it ends
// with (by role), and the class left in its Flags.
TEST(SceneInitTransparency, EachClassGivesItsAttributes)
{
    QelPtr<XInitTransparencyAction> action = NewAction<XInitTransparencyAction>();
    ASSERT_TRUE(action);
    // The pair of source alpha and one is what the action treats as additive. The pair of one and
    // one below also adds colours but is expected to count as an ordinary blend.
    QelPtr<XBlendModeGL> additive = BlendOf(kBlendFactorSrcAlpha, kBlendFactorOne);
    QelPtr<XBlendModeGL> other = BlendOf(kBlendFactorOne, kBlendFactorOne);
    QelPtr<XAlphaTest> ownTest = New<XAlphaTest>();
    // The action's own attributes are fetched once so that the table can name them by role. An
    // attribute that merely has the same states would not match.
    XAttribute* const pTransparent = action->GetTransparentBlend();
    XAttribute* const pOpaqueBlend = action->GetOpaqueBlend();
    XAttribute* const pNoDepthWrite = action->GetDepthWriteOff();
    XAttribute* const pAdditiveTest = action->GetAdditiveAlphaTest();
    XAttribute* const pOpaqueTest = action->GetOpaqueAlphaTest();
    const struct
    {
        const char* name;
        // Classes as the shader flags store them: 0 opaque, 1 blended, 2 cut-out. uEndClass
        // differs from uClass where an additive blend turns the shader into a blended one.
        uint32_t uClass;
        std::vector<XAttribute*> start;
        std::vector<XAttribute*> end;
        uint32_t uEndClass;
    } cases[] = {
        {"blended without a blend mode", 1, {}, {pTransparent, pNoDepthWrite}, 1},
        {"blended keeps its own blend mode", 1, {other}, {other, pNoDepthWrite}, 1},
        {"cut-out under an additive blend", 2, {additive}, {additive, pAdditiveTest, pNoDepthWrite}, 1},
        {"cut-out under another blend", 2, {other}, {other, pOpaqueTest}, 2},
        {"cut-out without a blend mode", 2, {}, {pOpaqueTest, pOpaqueBlend}, 2},
        {"cut-out with its own alpha test", 2, {ownTest}, {ownTest}, 2},
        {"opaque under an additive blend", 0, {additive}, {additive, pNoDepthWrite}, 1},
        {"opaque stays as it is", 0, {other}, {other}, 0},
    };
    // An additive blend moves both opaque and cut-out shaders to class 1 and turns depth writes
    // off; cut-out also gets the additive alpha test. Under another blend, cut-out gets the opaque
    // test alone. Without a blend it gets the opaque blend as well, unless it brings its own alpha
    // test, in which case nothing is added.
    for (const auto& c : cases) {
        QelPtr<XSimpleShader> shader = New<XSimpleShader>();
        for (XAttribute* pAttribute : c.start) shader->AppendAttribute(pAttribute);
        // The shift binds tighter than the |, so class 1 gives 0x12 and class 2 gives 0x14. Bit 4
        // is an unrelated flag that has to survive.
        shader->SetShaderFlags(0x10 | c.uClass << 1);
        EXPECT_EQ(action->Apply(shader), S_OK) << c.name;
        EXPECT_EQ(InitTransparencyAttributesOf(shader), c.end) << c.name;
        EXPECT_EQ(shader->GetShaderFlags(), 0x10u | c.uEndClass << 1) << c.name;
        // A second application finds nothing more to do.
        EXPECT_EQ(action->Apply(shader), S_OK) << c.name;
        // The second pass starts from the class the first one left. The additive cut-out shader
        // went from 0x14 to 0x12 and now takes the blended route, where it already has a blend
        // mode and the depth state, so nothing may be added twice.
        EXPECT_EQ(InitTransparencyAttributesOf(shader), c.end) << c.name;
        EXPECT_EQ(shader->GetShaderFlags(), 0x10u | c.uEndClass << 1) << c.name;
    }
}

TEST(SceneInitTransparency, TheSharedAttributesCarryTheirStates)
{
    QelPtr<XInitTransparencyAction> action = NewAction<XInitTransparencyAction>();
    ASSERT_TRUE(action);
    // Source alpha with one minus source alpha mixes the pixel with what is behind it; one with
    // zero, below, replaces what is there.
    EXPECT_EQ(action->GetTransparentBlend()->GetSourceFactor(), kBlendFactorSrcAlpha);
    EXPECT_EQ(action->GetTransparentBlend()->GetDestFactor(), kBlendFactorOneMinusSrcAlpha);
    EXPECT_EQ(action->GetOpaqueBlend()->GetSourceFactor(), kBlendFactorOne);
    EXPECT_EQ(action->GetOpaqueBlend()->GetDestFactor(), kBlendFactorZero);
    EXPECT_FALSE(action->GetDepthWriteOff()->GetEnable());
    // Greater is strict, so an alpha of exactly 0.1 fails this test. The opaque test uses
    // greater-or-equal with 1.0, which lets full alpha through and nothing below it.
    EXPECT_EQ(action->GetAdditiveAlphaTest()->GetCompareFunction(), kCompareFunctionGreater);
    EXPECT_FLOAT_EQ(action->GetAdditiveAlphaTest()->GetRefValue(), 0.1f);
    EXPECT_EQ(action->GetOpaqueAlphaTest()->GetCompareFunction(), kCompareFunctionGreaterEqual);
    EXPECT_FLOAT_EQ(action->GetOpaqueAlphaTest()->GetRefValue(), 1.0f);
    EXPECT_TRUE(action->GetOpaqueAlphaTest()->GetEnable());

    // A second action hands out the very same objects.
    QelPtr<XInitTransparencyAction> second = NewAction<XInitTransparencyAction>();
    // The addresses are compared, so a second set of objects with equal states would fail here.
    EXPECT_EQ(second->GetTransparentBlend(), action->GetTransparentBlend());
    EXPECT_EQ(second->GetOpaqueBlend(), action->GetOpaqueBlend());
    EXPECT_EQ(second->GetDepthWriteOff(), action->GetDepthWriteOff());
    EXPECT_EQ(second->GetAdditiveAlphaTest(), action->GetAdditiveAlphaTest());
    EXPECT_EQ(second->GetOpaqueAlphaTest(), action->GetOpaqueAlphaTest());
}

// A programmable-shader instance gains the same attributes but keeps its Flags.
TEST(SceneInitTransparency, ProgrammableShadersKeepTheirFlags)
{
    QelPtr<XInitTransparencyAction> action = NewAction<XInitTransparencyAction>();
    QelPtr<XPsShaderInstance> shader = New<XPsShaderInstance>();
    QelPtr<XBlendModeGL> additive = BlendOf(kBlendFactorSrcAlpha, kBlendFactorOne);
    // The additive blend becomes attribute 0, so the depth state the action adds is expected at
    // index 1.
    XShader::SetAttribute(shader, additive);
    // Class 0 under an additive blend is the case in which a simple shader's flags would change to
    // class 1, or 2 in the flags. Here they must still be 0 after Apply.
    shader->SetShaderFlags(0);
    ASSERT_EQ(action->Apply(shader), S_OK);
    ASSERT_EQ(shader->GetShaderAttributeCount(), 2u);
    EXPECT_EQ(shader->GetShaderAttribute(1), static_cast<XAttribute*>(action->GetDepthWriteOff()));
    EXPECT_EQ(shader->GetShaderFlags(), 0u);
}

}  // namespace
