// The graph comparison and the attribute optimiser, and the screen-text lines the renderer's
// overlay fills.
#include "SceneTestSupport.h"

#include "XS/IXResourceManager.h"
#include "XS/XCompareGraphsAction.h"
#include "XS/XGroup.h"
#include "XS/XOptimizeAttributesAction.h"
#include "XS/XRenderAttributes.h"
#include "XS/XScreenText.h"
#include "XS/XShader.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GraphCompare {

using namespace XSTest;

// Compares two graphs with a fresh action, so no state passes between cases. S_OK means equal and
// 1 (S_FALSE) means different; as both are success codes, callers must test for S_OK itself. The
// compare root has to be set before Apply.
HRESULT Compare(XContainer* pMine, XContainer* pTheirs, uint32_t uMode = 0)
{
    QelPtr<XCompareGraphsAction> compare = NewAction<XCompareGraphsAction>();
    compare->SetCompareRoot(pTheirs);
    compare->SetCompareMode(uMode);
    return compare->Apply(pMine);
}

// Makes a test that is switched off but still carries a compare function, so that two of them can
// differ in a setting that has no effect. The shared mark is added to the existing flags rather
// than replacing them.
template <class T>
QelPtr<T> DisabledTest(CompareFunction eFunction, bool bShared)
{
    QelPtr<T> test = New<T>();
    test->SetEnable(false);
    test->SetCompareFunction(eFunction);
    if (bShared) test->SetFlags(static_cast<uint8_t>(test->GetFlags() | XAttribute::kFlagDefault));
    return test;
}

// The list holds raw pointers, often to temporaries that live until the end of the caller's full
// expression. The shader must therefore take its own references while appending, and these keep
// the attributes alive afterwards.
QelPtr<XSimpleShader> ShaderWith(std::initializer_list<XAttribute*> attributes)
{
    QelPtr<XSimpleShader> shader = New<XSimpleShader>();
    for (XAttribute* pAttribute : attributes) shader->AppendAttribute(pAttribute);
    return shader;
}

// Each call makes a new object, so two blends with the same factor are equal by value but not by
// identity.
QelPtr<XBlendModeGL> Blend(BlendFactor eSource)
{
    QelPtr<XBlendModeGL> blend = New<XBlendModeGL>();
    blend->SetSourceFactor(eSource);
    return blend;
}

TEST(SceneGraphCompare, DisabledTestsAndTheModesDecideEquality)
{
    const auto depthLess = DisabledTest<XDepthTest>(kCompareFunctionLess, false);
    const auto depthAlways = DisabledTest<XDepthTest>(kCompareFunctionAlways, false);
    const auto alphaLess = DisabledTest<XAlphaTest>(kCompareFunctionLess, false);
    const auto alphaAlways = DisabledTest<XAlphaTest>(kCompareFunctionAlways, false);
    const auto sharedAlphaLess = DisabledTest<XAlphaTest>(kCompareFunctionLess, true);
    const auto sharedAlphaAlways = DisabledTest<XAlphaTest>(kCompareFunctionAlways, true);
    const auto first = ShaderWith({Blend(kBlendFactorSrcAlpha), New<XCullFace>()});
    const auto second = ShaderWith({Blend(kBlendFactorSrcAlpha), New<XCullFace>()});
    const auto shorter = ShaderWith({Blend(kBlendFactorSrcAlpha)});
    const auto different = ShaderWith({Blend(kBlendFactorOne), New<XCullFace>()});
    // A disabled depth test matches whatever its function is, but disabled alpha tests with
    // different functions match only when both carry the shared mark. Mode 0 compares attributes
    // by content; mode 1 wants the very same objects, so the two shaders that are equal under mode
    // 0 differ there. The struct holds raw pointers, kept alive by the locals above.
    const struct
    {
        const char* pszName;
        XContainer* pMine;
        XContainer* pTheirs;
        uint32_t uMode;
        HRESULT hrExpected;
    } cases[] = {
        {"disabled depth tests", depthLess, depthAlways, 0, S_OK},
        {"disabled alpha tests without the shared mark", alphaLess, alphaAlways, 0, 1},
        {"disabled alpha tests both marked shared", sharedAlphaLess, sharedAlphaAlways, 0, S_OK},
        {"classes differ", depthLess, alphaLess, 0, 1},
        {"equal shaders, deep", first, second, 0, S_OK},
        {"equal shaders holding other objects, by identity", first, second, 1, 1},
        {"a shorter list", first, shorter, 0, 1},
        {"a differing attribute", first, different, 0, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(Compare(c.pMine, c.pTheirs, c.uMode), c.hrExpected) << c.pszName;
}

TEST(SceneGraphCompare, CyclicGraphsStopAtTheNestingLimit)
{
    QelPtr<XGroup> first = New<XGroup>(), second = New<XGroup>();
    // Each group is its own child, so the two graphs look alike at any depth and no difference
    // ever ends the descent. The nesting limit has to end it, with an error and one report, not
    // with a verdict of equal or different.
    first->AppendChild(first);
    second->AppendChild(second);
    {
        QelAssertCapture capture;
        EXPECT_EQ(Compare(first, second), E_FAIL);
        EXPECT_EQ(capture.Count(), 1u);
    }
    // Each group holds a reference to itself; without breaking the loop neither count could reach
    // zero and both groups would leak.
    first->SetChild(0, nullptr);
    second->SetChild(0, nullptr);
}

TEST(SceneAttributeOptimiser, ReferencesAndExcludedClassesGoAndMarkedAttributesAreShared)
{
    QelPtr<XOptimizeAttributesAction> optimise = NewAction<XOptimizeAttributesAction>();
    EXPECT_EQ(optimise->AddReferenceAttribute(nullptr), E_INVALIDARG);

    // Both attributes equal a reference: the list ends empty.
    QelPtr<XSimpleShader> referenced = ShaderWith({Blend(kBlendFactorOne), New<XCullFace>()});
    optimise->AddReferenceAttribute(Blend(kBlendFactorOne));
    optimise->AddReferenceAttribute(New<XCullFace>());
    EXPECT_EQ(optimise->Apply(referenced), S_OK);
    EXPECT_EQ(referenced->GetAttributeCount(), 0u);

    // The references served that application only; an excluded base class takes its kinds.
    QelPtr<XSimpleShader> kept = ShaderWith({Blend(kBlendFactorOne)});
    // This is the same action as before, and the blend equals one of its earlier references. It
    // would be removed here if the references outlived the first application.
    EXPECT_EQ(optimise->Apply(kept), S_OK);
    EXPECT_EQ(kept->GetAttributeCount(), 1u);
    QelPtr<XOptimizeAttributesAction> exclude = NewAction<XOptimizeAttributesAction>();
    // The class named is the base, while the attribute is a blend mode, so exclusion has to match
    // derived classes as well as the exact one.
    exclude->AddExcludedClass(&XAttribute::c_class);
    EXPECT_EQ(exclude->Apply(kept), S_OK);
    EXPECT_EQ(kept->GetAttributeCount(), 0u);

    // With "mark shared", equal attributes of two shaders become one object.
    QelPtr<XSimpleShader> a = ShaderWith({Blend(kBlendFactorDestColor)});
    QelPtr<XSimpleShader> b = ShaderWith({Blend(kBlendFactorDestColor)});
    QelPtr<XOptimizeAttributesAction> share = NewAction<XOptimizeAttributesAction>();
    // One action serves both shaders, because it must remember the attribute seen in the first to
    // put it in place of the equal one in the second. The two blends start as separate objects, so
    // the pointer comparison at the end proves the replacement.
    share->SetMarkShared(true);
    EXPECT_EQ(share->Apply(a), S_OK);
    EXPECT_EQ(share->Apply(b), S_OK);
    EXPECT_EQ(a->GetAttribute(0), b->GetAttribute(0));
}

TEST(SceneScreenText, LinesAppendToEveryArrayAndACopyKeepsItsOwn)
{
    QelPtr<XScreenText> text = New<XScreenText>();
    text->AddText("old", {1, 2}, 12, {1, 1, 1, 1});
    QelPtr<XScreenText> copy = New<XScreenText>();
    copy->CopyFrom(text);
    text->Clear();
    // Text, position, font size and colour sit in four parallel arrays, and one line is one index
    // in all of them. The counts must stay equal, or a reader would pair a text with another
    // line's values.
    for (const char* pszLine : {"a", "b", "c"}) text->AddText(pszLine, {0, 0}, 16, {0, 0, 0, 1});
    EXPECT_EQ(text->GetTextCount(), 3u);
    EXPECT_EQ(text->GetPositionCount(), 3u);
    EXPECT_EQ(text->GetFontSizeCount(), 3u);
    EXPECT_EQ(text->GetColorCount(), 3u);
    EXPECT_STREQ(text->GetText()[2].CStr(), "c");
    const XScreenText* pCopy = copy;
    ASSERT_EQ(pCopy->GetTextCount(), 1u);
    EXPECT_STREQ(pCopy->GetText()[0].CStr(), "old");
    EXPECT_EQ(pCopy->GetFontSize()[0], 12u);

    QelAssertCapture capture;
    text->Clear();
    // The second call meets arrays that are already empty; it must change nothing and report
    // nothing.
    text->Clear();
    EXPECT_EQ(text->GetTextCount(), 0u);
    EXPECT_EQ(capture.Count(), 0u);
}

}  // namespace GraphCompare
