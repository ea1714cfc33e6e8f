// Finding nodes, shader instances and uniforms by name and by path.
#include "SceneTestSupport.h"

#include "XS/XData.h"
#include "XS/XGroup.h"
#include "XS/XNamedAttribute.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XSearchAction.h"
#include "XS/XShape.h"
#include "XS/XSlShader.h"
#include "XS/XUniform.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace XSTest;

// T needs a SetName, so this serves nodes, shader instances and uniforms alike.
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
    // Builds the graph afresh for each test, so a test may rename nodes or take the shader away
    // without affecting another.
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
        // The shape goes in before the group "a", and the second "b" last. That order matters: a
        // search for "b" must pass the shape first and meet the inner "b" before the outer one.
        root->AppendChild(shape);
        a->AppendChild(b);
        a->AppendChild(unnamed);
        root->AppendChild(a);
        root->AppendChild(outerB);
    }
    QelPtr<XGroup> root, a;
    QelPtr<XNode> b, unnamed, outerB;
    QelPtr<XShape> shape;
    // Kept as a member because a found uniform's trail names this instance as the step before it.
    QelPtr<XUniformInstance> uniformInstance;
    QelPtr<XUniformFloat> colour;
};

TEST(SearchAction, FindsByNameAndPath)
{
    SearchGraph graph;
    QelPtr<XSearchAction> action = NewAction<XSearchAction>();
    ASSERT_TRUE(action);
    // The paths need not name every level: "Root|b" skips "a" and still finds the inner "b". "a|"
    // ends in an empty name and so matches the unnamed node below "a". "ColourG" names the green
    // channel of "Colour", while "a|Body" fails because the shape is not below "a".
    struct Case
    {
        const char* pszSearch;
        XContainer* pExpected;
        // Names of the trail's nodes joined by bars. Unnamed nodes add nothing, and neither do a
        // uniform and its instance, so a found uniform leaves just "Root".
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
    // One action serves all cases, so a result left over from an earlier search would show in the
    // cases that expect null.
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
    // The trail runs from the root to the found object but leaves out the shape and the shader
    // instance passed on the way, hence three entries and not five.
    XContainer* const* ppTrail = action->GetFoundTrail(&uCount);
    ASSERT_EQ(uCount, 3u);
    EXPECT_EQ(ppTrail[1], graph.uniformInstance) << "the uniform instance, then the uniform";
    EXPECT_EQ(ppTrail[2], graph.colour);

    graph.root->SetName("");
    ASSERT_EQ(action->SetSearchString(""), S_OK);
    EXPECT_EQ(action->Apply(graph.root), S_OK);
    EXPECT_EQ(action->GetFoundNode(), graph.root) << "an unnamed root is found at once";
}

// A shape "Hull" with a shading-language shader "Paint" holding the named attributes "Gloss",
// "WaterCol" and "WaterColB", and a programmable shader's uniforms of the same two colour names.
struct ParameterGraph
{
    // Sets up two shapes whose shaders keep their values differently: below "Hull" the name
    // belongs to the attribute around the data, below "Sea" to the uniform itself. Both hold a
    // name and that same name with a trailing B.
    ParameterGraph()
    {
        root = Named<XGroup>("Root");
        QelPtr<XShape> hull = Named<XShape>("Hull");
        QelPtr<XSlShaderInstance> paint = Named<XSlShaderInstance>("Paint");
        // The data objects must exist before the table below, which copies their raw pointers;
        // filled the other way round it would hold nulls.
        for (QelPtr<XDataFloat>* pData : {&gloss, &waterCol, &waterColB}) *pData = New<XDataFloat>();
        const std::pair<const char*, XDataFloat*> attributes[] = {
            {"Gloss", gloss}, {"WaterCol", waterCol}, {"WaterColB", waterColB}};
        // The short name is appended before the long one, so a search that stripped the channel
        // letter too early would stop at "WaterCol" when asked for "WaterColB".
        for (const auto& [pszName, pData] : attributes) {
            QelPtr<XNamedAttribute> attribute = New<XNamedAttribute>();
            attribute->SetAttributeName(pszName);
            attribute->SetData(pData);
            paint->AppendAttribute(attribute);
        }
        hull->SetShader(paint);
        root->AppendChild(hull);

        QelPtr<XShape> sea = Named<XShape>("Sea");
        QelPtr<XPsShaderInstance> water = Named<XPsShaderInstance>("Water");
        for (QelPtr<XUniformFloat>* pUniform : {&seaCol, &seaColB}) {
            *pUniform = New<XUniformFloat>();
            QelPtr<XUniformInstance> instance = New<XUniformInstance>();
            instance->SetContents(*pUniform);
            water->AppendUniform(instance);
        }
        // Named after they were placed in their instances, which works because an instance refers
        // to this same uniform and not to a copy.
        seaCol->SetName("SeaCol");
        seaColB->SetName("SeaColB");
        sea->SetShader(water);
        root->AppendChild(sea);
    }
    QelPtr<XGroup> root;
    QelPtr<XDataFloat> gloss, waterCol, waterColB;
    QelPtr<XUniformFloat> seaCol, seaColB;
};

// Named attributes of a shading-language shader are found by name and by path; a value whose own
// name ends in a channel letter is found by its whole name, even beside the colour it would strip
// to, and a channel key still finds the colour.
TEST(SearchAction, FindsNamedAttributesAndChannelNames)
{
    ParameterGraph graph;
    QelPtr<XSearchAction> action = NewAction<XSearchAction>();
    // "WaterColG" has no value of that whole name, so the G is taken as a channel and "WaterCol"
    // is found; "WaterColB" exists as it stands and wins over blue of "WaterCol". "Glos" fails
    // because a name must match in full, and "Water|Gloss" because "Gloss" belongs to the other
    // shader.
    const struct
    {
        const char* pszSearch;
        XContainer* pExpected;
    } cases[] = {
        {"Gloss", graph.gloss},
        {"GlossR", graph.gloss},
        {"Paint|Gloss", graph.gloss},
        {"Hull|Gloss", graph.gloss},
        {"Root|Paint|Gloss", graph.gloss},
        {"WaterColB", graph.waterColB},
        {"WaterColG", graph.waterCol},
        {"Paint|WaterColB", graph.waterColB},
        {"SeaColB", graph.seaColB},
        {"SeaColR", graph.seaCol},
        {"Water|SeaColB", graph.seaColB},
        {"Glos", nullptr},
        {"Water|Gloss", nullptr},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(action->SetSearchString(c.pszSearch), S_OK);
        EXPECT_EQ(action->Apply(graph.root), c.pExpected ? S_OK : E_FAIL) << c.pszSearch;
        EXPECT_EQ(action->GetFoundNode(), c.pExpected) << c.pszSearch;
    }

    ASSERT_EQ(action->SetSearchString("Gloss"), S_OK);
    ASSERT_EQ(action->Apply(graph.root), S_OK);
    uint32_t uCount = 0;
    XContainer* const* ppTrail = action->GetFoundTrail(&uCount);
    // As with uniforms, the shape and its shader instance do not appear in the trail. The
    // attribute does, since it carries the name that the data lacks.
    ASSERT_EQ(uCount, 3u) << "the root, the attribute, then its data";
    EXPECT_TRUE(QelDynamicCast<XNamedAttribute>(ppTrail[1]));
    EXPECT_EQ(ppTrail[2], graph.gloss);
}

TEST(SearchAction, ANullStringKeepsTheSearchAndAShapeWithoutShaderEndsThere)
{
    SearchGraph graph;
    // Cuts the way to the uniform, which itself lives on through the graph's own pointer.
    graph.shape->SetShader(nullptr);
    QelPtr<XSearchAction> action = NewAction<XSearchAction>();
    action->SetSearchString("Colour");
    {
        // The scope ends the capture before the searches below, so it covers the null string
        // alone.
        QelAssertCapture capture;
        EXPECT_EQ(action->SetSearchString(nullptr), E_POINTER);
        EXPECT_EQ(capture.Count(), 1u);
    }
    // The rejected null left "Colour" in place, and that name can no longer be reached.
    EXPECT_EQ(action->Apply(graph.root), E_FAIL);
    // Both nodes of this name come after the shape among the root's children, so finding one shows
    // that a shape without a shader is passed over and does not end the whole search.
    action->SetSearchString("b");
    EXPECT_EQ(action->Apply(graph.root), S_OK);
}

}  // namespace
