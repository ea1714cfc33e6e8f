// Finding nodes, shader instances and uniforms by name and by path.
#include "SceneTestSupport.h"

#include "XS/XGroup.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XSearchAction.h"
#include "XS/XShape.h"
#include "XS/XUniform.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace XSTest;

template <class T>
QelPtr<T> Named(const char* pszName)
{
    QelPtr<T> p = New<T>();
    p->SetName(pszName);
    return p;
}

// Root > a > (b, unnamed, shape "Body" with a shader instance "Skin" holding uniform "Colour");
// then a second b outside a.
struct SearchGraph
{
    SearchGraph()
    {
        root = Named<XGroup>("Root");
        a = Named<XGroup>("a");
        b = Named<XNode>("b");
        unnamed = New<XNode>();
        shape = Named<XShape>("Body");
        outerB = Named<XNode>("b");
        QelPtr<XPsShaderInstance> shader = Named<XPsShaderInstance>("Skin");
        uniformInstance = New<XUniformInstance>();
        colour = Named<XUniformFloat>("Colour");
        uniformInstance->SetContents(colour);
        shader->AppendUniform(uniformInstance);
        shape->SetShader(shader);
        root->AppendChild(shape);
        a->AppendChild(b);
        a->AppendChild(unnamed);
        root->AppendChild(a);
        root->AppendChild(outerB);
    }
    QelPtr<XGroup> root, a;
    QelPtr<XNode> b, unnamed, outerB;
    QelPtr<XShape> shape;
    QelPtr<XUniformInstance> uniformInstance;
    QelPtr<XUniformFloat> colour;
};

TEST(SearchAction, FindsByNameAndPath)
{
    SearchGraph graph;
    QelPtr<XSearchAction> action = NewAction<XSearchAction>();
    ASSERT_TRUE(action);
    struct Case
    {
        const char* pszSearch;
        XContainer* pExpected;
        const char* pszTrailNames;
    } cases[] = {
        {"b", graph.b, "Root|a|b"},
        {"a|b", graph.b, "Root|a|b"},
        {"Root|b", graph.b, "Root|a|b"},
        {"a|", graph.unnamed, "Root|a"},
        {"Body", graph.shape, "Root|Body"},
        {"ColourG", graph.colour, "Root"},
        {"Skin|Colour", graph.colour, "Root"},
        // The shape's name leads on to its shader's values, as a mesh names a material's both.
        {"Body|Colour", graph.colour, "Root"},
        {"Body|Skin|Colour", graph.colour, "Root"},
        {"Nonesuch", nullptr, ""},
        {"a|Body", nullptr, ""},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(action->SetSearchString(c.pszSearch), S_OK);
        EXPECT_EQ(action->Apply(graph.root), c.pExpected ? S_OK : E_FAIL) << c.pszSearch;
        EXPECT_EQ(action->GetFoundNode(), c.pExpected) << c.pszSearch;
        XString names;
        action->AppendFoundTrailNames(names);
        EXPECT_STREQ(names.CStr(), c.pszTrailNames) << c.pszSearch;
    }

    ASSERT_EQ(action->SetSearchString("Colour"), S_OK);
    ASSERT_EQ(action->Apply(graph.root), S_OK);
    uint32_t uCount = 0;
    XContainer* const* ppTrail = action->GetFoundTrail(&uCount);
    ASSERT_EQ(uCount, 3u);
    EXPECT_EQ(ppTrail[1], graph.uniformInstance) << "the uniform instance, then the uniform";
    EXPECT_EQ(ppTrail[2], graph.colour);

    graph.root->SetName("");
    ASSERT_EQ(action->SetSearchString(""), S_OK);
    EXPECT_EQ(action->Apply(graph.root), S_OK);
    EXPECT_EQ(action->GetFoundNode(), graph.root) << "an unnamed root is found at once";
}

TEST(SearchAction, ANullStringKeepsTheSearchAndAShapeWithoutShaderEndsThere)
{
    SearchGraph graph;
    graph.shape->SetShader(nullptr);
    QelPtr<XSearchAction> action = NewAction<XSearchAction>();
    action->SetSearchString("Colour");
    {
        QelAssertCapture capture;
        EXPECT_EQ(action->SetSearchString(nullptr), E_POINTER);
        EXPECT_EQ(capture.Count(), 1u);
    }
    EXPECT_EQ(action->Apply(graph.root), E_FAIL);
    action->SetSearchString("b");
    EXPECT_EQ(action->Apply(graph.root), S_OK);
}

}  // namespace
