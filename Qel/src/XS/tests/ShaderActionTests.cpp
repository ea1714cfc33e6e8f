// The root action's walk over shader-library, font and programmable-shader classes, and the
// set-shader-attribute action.
#include "SceneTestSupport.h"
#include "TraversalTestSupport.h"

#include "XS/XGroup.h"
#include "XS/XIndexArray.h"
#include "XS/XNamedAttribute.h"
#include "XS/XPsGeoSet.h"
#include "XS/XPsProg.h"
#include "XS/XPsShape.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsTextureReference.h"
#include "XS/XRenderAttributes.h"
#include "XS/XSetShaderAttributeAction.h"
#include "XS/XShaderLibraryNode.h"
#include "XS/XShape.h"
#include "XS/XSlShader.h"
#include "XS/XTexFont.h"
#include "XS/XTextureMap.h"
#include "XS/XUniform.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace XSTest;

using ShaderVisits = std::vector<XContainer*>;

// Builds a recorder for several classes at once. Recording a base class also catches its
// subclasses: a walk that records XTextureStage lists an XTextureMap, and one that records
// XIndexArray lists an XIndexSet.
QelPtr<RecordingTraversal> RecordingOf(std::initializer_list<XContainerClass*> classes)
{
    QelPtr<RecordingTraversal> action = new RecordingTraversal;
    for (XContainerClass* pClass : classes) action->Record(*pClass);
    return action;
}

// The shape is given one object of each kind that the walk can reach, so the visit list fixes the
// whole order: programs of the prototype, textures, uniforms, attributes, then vertex data and
// indices.
TEST(SceneShaderWalks, AProgrammableShapeVisitsItsInstanceThenItsGeometry)
{
    QelPtr<XPsShaderPrototype> prototype = New<XPsShaderPrototype>();
    QelPtr<XPsFragProg> frag = New<XPsFragProg>();
    prototype->AppendProgram(frag);
    QelPtr<XPsShaderInstance> instance = New<XPsShaderInstance>();
    instance->SetPrototype(prototype);
    QelPtr<XPsTextureReference> texture = New<XPsTextureReference>();
    QelPtr<XTextureMap> map = New<XTextureMap>();
    texture->SetTextureMap(map);
    instance->AppendTexture(texture);
    QelPtr<XUniformInstance> uniform = New<XUniformInstance>();
    QelPtr<XUniformFloat> value = New<XUniformFloat>();
    // The walk goes through the uniform instance to the uniform it holds. The recorder notes
    // XUniform, so the list shows value and not the instance.
    uniform->SetContents(value);
    instance->AppendUniform(uniform);
    QelPtr<XDepthTest> depth = New<XDepthTest>();
    XShader::SetAttribute(instance, depth);

    QelPtr<XPsVertexDataSet> stream = New<XPsVertexDataSet>();
    QelPtr<XIndexSet> indices = New<XIndexSet>();
    QelPtr<XPsGeoSet> set = New<XPsGeoSet>();
    set->SetIndexSet(indices);
    set->AppendVertexData(stream);
    QelPtr<XPsShape> shape = New<XPsShape>();
    shape->SetShader(instance);
    shape->SetGeometry(set);

    QelPtr<RecordingTraversal> action = RecordingOf({&XPsProg::c_class, &XTextureStage::c_class, &XUniform::c_class,
                                                     &XAttribute::c_class, &XPsVertexDataSet::c_class,
                                                     &XIndexArray::c_class});
    // The last object visited answers 6, yet the shape answers S_OK, because the geometry set does
    // not pass its children's answers up.
    action->AnswerFor(indices, 6);
    EXPECT_EQ(action->Apply(shape), S_OK) << "the geometry set answers 0";
    EXPECT_EQ(action->GetVisits(), (ShaderVisits{frag, map, value, depth, stream, indices}));

    // A failing texture ends the instance; a shape without geometry answers for its shader.
    QelPtr<RecordingTraversal> failing = RecordingOf({&XPsProg::c_class, &XTextureStage::c_class, &XUniform::c_class});
    // XUniform is recorded here too, so the absence of value from the visits shows that the walk
    // stopped at the texture and did not just leave the uniform unrecorded.
    failing->AnswerFor(map, E_ABORT);
    // The geometry is removed so that no later answer can take the place of the shader's failure.
    shape->SetGeometry(nullptr);
    EXPECT_EQ(failing->Apply(shape), E_ABORT);
    EXPECT_EQ(failing->GetVisits(), (ShaderVisits{frag, map}));
}

TEST(SceneShaderWalks, BatchesAndVisibleSetsAreVisited)
{
    QelPtr<XPsGeoSet> sets[] = {New<XPsGeoSet>(), New<XPsGeoSet>(), New<XPsGeoSet>()};
    QelPtr<XPsMultiGeoSet> multi = New<XPsMultiGeoSet>();
    for (XPsGeoSet* pSet : sets) multi->AppendGeoset(pSet);
    // One byte per set, matched by index. The 2 in the middle is non-zero and still hides its set.
    uint8_t* pVisible = multi->EditVisibilities(3);
    pVisible[0] = 1, pVisible[1] = 2, pVisible[2] = 1;
    QelPtr<RecordingTraversal> action = RecordingOf({&XPsGeoSet::c_class});
    EXPECT_EQ(action->Apply(multi), S_OK);
    EXPECT_EQ(action->GetVisits(), (ShaderVisits{sets[0], sets[2]})) << "only a byte of exactly 1 shows a set";

    // Now three sets face two bytes. The expected visits rely on byte 0 still being 1 and byte 1
    // still not being 1 after the resize; set 2 has no byte and is left out.
    multi->EditVisibilities(2);
    {
        QelAssertCapture capture;
        QelPtr<RecordingTraversal> shorter = RecordingOf({&XPsGeoSet::c_class});
        EXPECT_EQ(shorter->Apply(multi), S_OK);
        EXPECT_EQ(shorter->GetVisits(), (ShaderVisits{sets[0]})) << "the indices both lists hold";
        // The difference in length is reported once for the walk, which still succeeds.
        EXPECT_EQ(capture.Count(), 1u);
    }

    // A multi shape visits every batch, each its uniforms then its set, and answers the last.
    QelPtr<XPsMultiShape> shape = New<XPsMultiShape>();
    QelPtr<XPsGeoBatch> batches[] = {New<XPsGeoBatch>(), New<XPsGeoBatch>()};
    QelPtr<XUniformInstance> uniform = New<XUniformInstance>();
    batches[0]->AppendUniform(uniform);
    batches[0]->SetGeometry(sets[0]);
    batches[1]->SetGeometry(sets[1]);
    for (XPsGeoBatch* pBatch : batches) shape->AppendBatch(pBatch);
    // This uniform instance has no contents, so the instance class itself is recorded to make the
    // visit visible.
    QelPtr<RecordingTraversal> batchWalk = RecordingOf({&XPsGeoSet::c_class, &XUniformInstance::c_class});
    // The first batch fails and the second answers 5. The result 5 shows that the failure neither
    // stops the walk nor outlasts the next batch's answer.
    batchWalk->AnswerFor(sets[0], E_FAIL);
    batchWalk->AnswerFor(sets[1], 5);
    EXPECT_EQ(batchWalk->Apply(shape), 5);
    EXPECT_EQ(batchWalk->GetVisits(), (ShaderVisits{uniform, sets[0], sets[1]}));
}

TEST(SceneShaderWalks, LibrariesFontsAndShadingLanguageShadersVisitWhatTheyHold)
{
    QelPtr<XPsShaderInstance> psInstance = New<XPsShaderInstance>();
    QelPtr<XPsShaderLibraryShader> psNode = New<XPsShaderLibraryShader>();
    psNode->SetShaderInstance(psInstance);
    QelPtr<XSlShaderInstance> slInstance = New<XSlShaderInstance>();
    QelPtr<XNamedAttribute> named = New<XNamedAttribute>();
    QelPtr<XBlendModeGL> blend = New<XBlendModeGL>();
    QelPtr<XSlTextureMap> slMap = New<XSlTextureMap>();
    // Texture stage, blend mode and named attribute are added in the reverse of the order in which
    // the walk meets them. The expected list therefore shows that the order comes from the kind of
    // member and not from the order of the calls.
    slInstance->AppendTextureStage(slMap);
    XShader::SetAttribute(slInstance, blend);
    slInstance->AppendAttribute(named);
    QelPtr<XShaderLibraryShader> slNode = New<XShaderLibraryShader>();
    slNode->SetShaderInstance(slInstance);
    QelPtr<XShaderLibraryFolder> folder = New<XShaderLibraryFolder>();
    // The redirect stands first and adds no visit; the nodes behind it must still be reached. The
    // folder holds the only lasting reference to it.
    folder->AppendNode(New<XPsShaderLibraryRedirect>());
    folder->AppendNode(psNode);
    folder->AppendNode(slNode);

    QelPtr<RecordingTraversal> action = RecordingOf({&XPsShaderInstance::c_class, &XNamedAttribute::c_class,
                                                     &XAttribute::c_class, &XTextureStage::c_class});
    // The failure of the first shader must not reach the folder, or the walk would miss the
    // shading-language shader behind it.
    action->AnswerFor(psInstance, E_FAIL);
    EXPECT_EQ(action->Apply(folder), S_OK) << "a library shader node answers 0";
    EXPECT_EQ(action->GetVisits(), (ShaderVisits{psInstance, named, blend, slMap}));

    QelPtr<XMultiTexFont> font = New<XMultiTexFont>();
    QelPtr<XMultiTexFontPage> page = New<XMultiTexFontPage>();
    QelPtr<XTextureStage> stage = New<XTextureStage>();
    page->SetTexture(stage);
    // The blend mode is shared with the shader instance above, which does not matter to the walk:
    // the font visits its attributes first, then the texture of its page.
    font->AppendAttribute(blend);
    font->AppendPage(page);
    QelPtr<RecordingTraversal> fontWalk = RecordingOf({&XAttribute::c_class, &XTextureStage::c_class});
    EXPECT_EQ(fontWalk->Apply(font), S_OK);
    EXPECT_EQ(fontWalk->GetVisits(), (ShaderVisits{blend, stage}));
}

// ---- The set-shader-attribute action -------------------------------------------------------------

QelPtr<XSetShaderAttributeAction> NewSetAttributeAction(XAttribute* pAttribute)
{
    QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(CLSID_XSetShaderAttributeAction));
    IXSetShaderAttributeAction* pAction = nullptr;
    if (!pObject ||
        XFAILED(pObject->QueryInterface(IID_IXSetShaderAttributeAction, reinterpret_cast<void**>(&pAction))))
        return nullptr;
    // The cast is unchecked and relies on this class id creating exactly this class.
    QelPtr<XSetShaderAttributeAction> result(static_cast<XSetShaderAttributeAction*>(pAction));
    // Gives back the reference that QueryInterface added; result keeps the action alive from here
    // on.
    pAction->Release();
    // EXPECT and not ASSERT, because a fatal googletest assertion can only stand in a function
    // that returns void.
    EXPECT_EQ(result->SetAttribute(pAttribute), S_OK);
    return result;
}

// Wraps a shader in a shape, since the action is applied to a group of shapes and meets the
// shaders through them.
QelPtr<XShape> ShapeWith(XShader* pShader)
{
    QelPtr<XShape> shape = New<XShape>();
    shape->SetShader(pShader);
    return shape;
}

// One walk over six shapes covers the different outcomes: an attribute of the same class is
// replaced in its slot, a missing one is appended, and shaders the action does not reach keep what
// they had.
TEST(SceneSetShaderAttribute, TheAttributeReachesEverySimpleShaderAndInstance)
{
    QelPtr<XMaterial> oldMaterial = New<XMaterial>();
    QelPtr<XSimpleShader> first = New<XSimpleShader>(), second = New<XSimpleShader>();
    QelPtr<XTexFont> font = New<XTexFont>();
    QelPtr<XPsShaderInstance> instance = New<XPsShaderInstance>();
    QelPtr<XDepthTest> depth = New<XDepthTest>();
    XShader::SetAttribute(first, oldMaterial);
    // The depth test takes slot 0 and the material slot 1, so a replacement that went by position
    // instead of by class would overwrite the depth test.
    XShader::SetAttribute(second, depth);
    XShader::SetAttribute(second, oldMaterial);
    QelPtr<XLightmapShader> lightmap = New<XLightmapShader>();
    lightmap->AppendAttribute(oldMaterial);
    QelPtr<XSimpleShader> inMultiFirst = New<XSimpleShader>(), inMultiSecond = New<XSimpleShader>();
    QelPtr<XMultiShader> multi = New<XMultiShader>();
    multi->AppendShader(inMultiFirst);
    multi->AppendShader(inMultiSecond);

    QelPtr<XGroup> group = New<XGroup>();
    // The explicit list type converts the different shader pointers to their common base; without
    // it no single element type could be deduced.
    for (XShader* pShader : std::initializer_list<XShader*>{first, second, font, instance, lightmap, multi})
        group->AppendChild(ShapeWith(pShader));

    QelPtr<XMaterial> material = New<XMaterial>();
    QelPtr<XSetShaderAttributeAction> action = NewSetAttributeAction(material);
    // Stops the test here when the action could not be created, because the next line uses it.
    ASSERT_NE(static_cast<XSetShaderAttributeAction*>(action), nullptr);
    EXPECT_EQ(action->Apply(group), S_OK);

    EXPECT_EQ(first->GetAttribute(0), material);
    EXPECT_EQ(second->GetAttribute(0), depth);
    EXPECT_EQ(second->GetAttribute(1), material) << "the same object, in place of the old one";
    EXPECT_EQ(font->GetAttribute(0), material) << "a subclass is changed too";
    EXPECT_EQ(instance->GetShaderAttribute(0), material) << "appended where there was none";
    EXPECT_EQ(lightmap->GetAttribute(0), oldMaterial) << "a light-map shader is not reached";
    EXPECT_EQ(inMultiFirst->GetAttribute(0), material);
    EXPECT_EQ(inMultiSecond->GetAttributeCount(), 0u) << "a multi-shader reaches its first shader only";
    // Before the walk there were four references: the test, first, second and the light-map
    // shader. Replacing the material in first and second must release two of them.
    EXPECT_EQ(RefCount(oldMaterial), 2u) << "held by the lightmap shader and the test";

    // Without an attribute nothing changes.
    QelPtr<XSetShaderAttributeAction> empty = NewSetAttributeAction(nullptr);
    EXPECT_EQ(empty->Apply(group), S_OK);
    EXPECT_EQ(first->GetAttributeCount(), 1u);
    EXPECT_EQ(instance->GetShaderAttributeCount(), 1u);
    // The action has to let go of the material before the count is taken, otherwise its own
    // reference would be included.
    EXPECT_EQ(action->SetAttribute(nullptr), S_OK);
    // The six are the test's variable, first, second, font, instance and inMultiFirst.
    EXPECT_EQ(RefCount(material), 6u) << "the shaders' references, not the action's";
}

}  // namespace
