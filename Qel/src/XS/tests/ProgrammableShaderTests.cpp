// Programmable-shader programs, prototypes, instances, texture references, geometry and shapes,
// and the shading-language program set.
#include "SceneTestSupport.h"

#include "XS/XPsGeoSet.h"
#include "XS/XPsProg.h"
#include "XS/XPsShape.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsTexFont.h"
#include "XS/XPsTextureReference.h"
#include "XS/XRenderAttributes.h"
#include "XS/XSlProg.h"
#include "XS/XSlShader.h"
#include "XS/XTextureMap.h"
#include "XS/XUniform.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/tests/RecordingObjectStreams.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace XSTest;

// The leading exclamation mark and the inner quotes belong to the text: it is the failed
// expression as the report spells it, and capture.Saw looks for it when a reference has no program
// set.
constexpr const char* kLookItUp = "!\"Look this up in the library!\"";

// Wraps a program in a reference. A nested call such as ReferenceTo(ReferenceTo(frag)) drops the
// inner QelPtr at the end of the statement, so it relies on SetProg keeping its own count on what
// it is given.
QelPtr<XPsProgReference> ReferenceTo(XPsProg* pProg)
{
    QelPtr<XPsProgReference> reference = New<XPsProgReference>();
    reference->SetProg(pProg);
    return reference;
}

// ---- Programs ------------------------------------------------------------------------------------

TEST(ScenePsPrograms, ResolveFollowsReferencesToAProgramOfTheWantedKind)
{
    // The case table below stores raw pointers, so these QelPtr locals are what keeps the programs
    // alive while the loop runs. They have to be declared before the table and stay in scope past
    // it.
    QelPtr<XPsFragProg> frag = New<XPsFragProg>();
    QelPtr<XPsSkinnedVertProg> skinned = New<XPsSkinnedVertProg>();
    QelPtr<XPsPreCompiledVertProg> precompiled = New<XPsPreCompiledVertProg>();
    QelPtr<XPsProgReference> toSkinned = ReferenceTo(skinned);
    QelPtr<XPsProgReference> toReference = ReferenceTo(ReferenceTo(frag));
    QelPtr<XPsProgReference> unresolved = New<XPsProgReference>();

    const struct
    {
        const char* name;
        XPsProg* pProg;
        const QelClass* pWanted;
        XPsProg* pExpected;
        // Null means the lookup has to be silent. A program of the wrong kind is an ordinary miss
        // and belongs to that group; a reference without a target and a null program are misuse
        // and name the text to expect.
        const char* pszReport;
    } cases[] = {
        {"a program of the kind", frag, &XPsFragProg::c_class, frag, nullptr},
        {"a program of another kind", frag, &XPsVertProg::c_class, nullptr, nullptr},
        {"a reference to a skinned program", toSkinned, &XPsSkinnedVertProg::c_class, skinned, nullptr},
        {"a skinned program is no vertex program", toSkinned, &XPsVertProg::c_class, nullptr, nullptr},
        {"a precompiled vertex program neither", precompiled, &XPsVertProg::c_class, nullptr, nullptr},
        {"a reference to a reference", toReference, &XPsFragProg::c_class, frag, nullptr},
        {"a reference wanted as one", toReference, &XPsProgReference::c_class, toReference, nullptr},
        {"an unresolved reference", unresolved, &XPsFragProg::c_class, nullptr, kLookItUp},
        {"no program", nullptr, &XPsFragProg::c_class, nullptr, "pPsProg"},
    };
    for (const auto& c : cases) {
        // A new capture for each case starts the count at zero, so a report raised by one case
        // can't be taken for the next one's.
        QelAssertCapture capture;
        // The wanted class is compared before a reference is followed. That is why toReference
        // comes back as itself when XPsProgReference is wanted, yet yields frag, two steps further
        // on, when XPsFragProg is wanted.
        EXPECT_EQ(ResolvePsProg(c.pProg, c.pWanted), c.pExpected) << c.name;
        EXPECT_EQ(capture.Count(), c.pszReport ? 1u : 0u) << c.name;
        if (c.pszReport) {
            EXPECT_TRUE(capture.Saw(c.pszReport)) << c.name;
        }
    }
}

// References that lead back to themselves (a file can make them) end in a report, not a hang.
TEST(ScenePsPrograms, ACircleOfReferencesResolvesToNothing)
{
    QelPtr<XPsProgReference> first = New<XPsProgReference>();
    QelPtr<XPsProgReference> second = ReferenceTo(first);
    // This closes the loop: first leads to second and second back to first, so a resolver that
    // just follows links would never reach a real program.
    first->SetProg(second);
    QelAssertCapture capture;
    EXPECT_EQ(ResolvePsProg(first, &XPsFragProg::c_class), nullptr);
    // One report for the whole lookup, not one for each step round the circle.
    EXPECT_EQ(capture.Count(), 1u);
    // The two references hold counts on each other. Unless the circle is opened here, neither
    // count can reach zero when the locals go, and both objects leak.
    first->SetProg(nullptr);
}

TEST(ScenePsPrograms, NewProgramsAreEmptyAndChangedAndTextMarksThemAgain)
{
    QelPtr<XPsProgReference> reference = New<XPsProgReference>();
    // A reference has a program type of its own even while it points to nothing, and it starts as
    // a vertex program.
    EXPECT_EQ(reference->GetType(), kPsProgType_Vert);
    EXPECT_EQ(reference->GetProg(), nullptr);
    EXPECT_STREQ(reference->GetName().CStr(), "");

    QelPtr<XPsVertProg> vert = New<XPsVertProg>();
    QelPtr<XSlFragProg> slFrag = New<XSlFragProg>();
    // The XPs and XSl programs are handled here through XContainer, which carries the changed
    // flag. The flag is cleared in this loop so that the checks after SetShaderProg can succeed
    // only if setting the text raised it again.
    for (XContainer* pProgram : std::initializer_list<XContainer*>{vert, slFrag}) {
        EXPECT_TRUE(pProgram->IsChanged()) << pProgram->GetClass()->GetName();
        pProgram->ClearChanged();
    }
    vert->SetShaderProg("void main(){}");
    slFrag->SetShaderProg("void main(){}");
    EXPECT_TRUE(vert->IsChanged());
    EXPECT_TRUE(slFrag->IsChanged());
    // Setting text creates nothing in the graphics API: the handle stays 0 and the program
    // uncompiled until something else compiles it.
    EXPECT_EQ(vert->GetApiHandle(), 0u);
    EXPECT_FALSE(vert->IsCompiled());
    EXPECT_EQ(slFrag->GetHandle(XSlFragProg::kFPH_ViewInverse), XSlProg::kNoHandle);
}

// Archives keep the text and the file name, never what the renderer made of them; data older
// than version 2 has no file name.
TEST(ScenePsPrograms, ArchivesKeepTextButNoCompiledState)
{
    QelPtr<XPsSkinnedVertProg> program = New<XPsSkinnedVertProg>();
    program->SetShaderProg("text");
    program->SetSrcFileName("content/bundles/Skin.glsl");
    program->SetBoneCount(32);
    // The handle and the compiled flag are given values a new program doesn't have (0 and false),
    // so the checks below would notice if either travelled through the archive.
    program->SetApiHandle(7);
    program->SetCompiled(true);
    QelPtr<XPsSkinnedVertProg> read = RoundTrip<XPsSkinnedVertProg>(program);
    // ASSERT rather than EXPECT, because the lines below dereference the pointer and a failed read
    // has to end the test here.
    ASSERT_NE(static_cast<XPsSkinnedVertProg*>(read), nullptr);
    EXPECT_STREQ(read->GetShaderProg().CStr(), "text");
    EXPECT_STREQ(read->GetSrcFileName().CStr(), "content/bundles/Skin.glsl");
    EXPECT_EQ(read->GetBoneCount(), 32u);
    EXPECT_EQ(read->GetApiHandle(), 0u);
    EXPECT_FALSE(read->IsCompiled());
    EXPECT_TRUE(read->IsChanged()) << "a loaded program compiles at its first use";

    QelPtr<XPsFragProg> old = New<XPsFragProg>();
    QelTest::ScriptedInputStream in;
    // The stream claims version 1 for the XPsProg part of the object, which makes Read take the
    // older layout.
    in.versions[&XPsProg::c_class] = 1;
    // Read consumes these values in order and the program text is the last. The list must be empty
    // afterwards, which shows that the text was reached and that no file name was asked for.
    in.values = {"CTNR", "0", "0", "0", "old text"};
    ASSERT_EQ(old->Read(&in), S_OK);
    EXPECT_TRUE(in.values.empty());
    EXPECT_STREQ(old->GetShaderProg().CStr(), "old text");
    EXPECT_STREQ(old->GetSrcFileName().CStr(), "");
}

// ---- Prototypes ----------------------------------------------------------------------------------

TEST(ScenePsPrototypes, EachGetterAnswersTheFirstEntryOfItsKind)
{
    QelPtr<XPsFragProg> frag = New<XPsFragProg>();
    QelPtr<XPsVertProg> vert = New<XPsVertProg>();
    QelPtr<XPsShaderPrototype> prototype = New<XPsShaderPrototype>();
    // The entry without a program goes in first so that the getters have to step over it before
    // they can find anything.
    prototype->AppendProgram(New<XPsProgReference>());
    prototype->AppendProgram(ReferenceTo(frag));
    prototype->AppendProgram(vert);
    {
        // Three lookups meet the unresolved entry once each, giving 1 + 1 + 1 = 3 reports.
        // GetFragProg then finds frag through its reference, GetVertProg passes frag silently and
        // finds vert, and GetSkinnedVertProg reaches the end and returns null.
        QelAssertCapture capture;
        EXPECT_EQ(XPsShaderPrototype::GetFragProg(prototype), frag);
        EXPECT_EQ(XPsShaderPrototype::GetVertProg(prototype), vert);
        EXPECT_EQ(XPsShaderPrototype::GetSkinnedVertProg(prototype), nullptr);
        EXPECT_EQ(capture.Count(), 3u) << "the unresolved entry is reported at each lookup and passed over";
    }

    // GetVertProg keeps the class rule of ResolvePsProg: a precompiled vertex program isn't an
    // XPsVertProg, so the caller gets null and not an object of the wrong type.
    QelPtr<XPsShaderPrototype> precompiled = New<XPsShaderPrototype>();
    precompiled->AppendProgram(New<XPsPreCompiledVertProg>());
    EXPECT_EQ(XPsShaderPrototype::GetVertProg(precompiled), nullptr);

    QelAssertCapture capture;
    EXPECT_EQ(XPsShaderPrototype::GetFragProg(nullptr), nullptr);
    EXPECT_TRUE(capture.Saw("pCtr != 0"));
}

// ---- Instances -----------------------------------------------------------------------------------

QelPtr<XUniformInstance> UniformNamed(const char* pszName, XUniform* pContents = nullptr)
{
    // The name is stored on the contents, not on the XUniformInstance, so an instance without
    // contents has no name to match. With no contents passed in, a new float uniform is used. Both
    // branches are spelled as QelPtr<XUniform> to give the conditional a single type.
    QelPtr<XUniform> contents = pContents ? QelPtr<XUniform>(pContents) : QelPtr<XUniform>(New<XUniformFloat>());
    contents->SetName(pszName);
    QelPtr<XUniformInstance> instance = New<XUniformInstance>();
    instance->SetContents(contents);
    return instance;
}

// Unlike a uniform, a texture reference carries its parameter name itself, so no contents object
// is needed.
QelPtr<XPsTextureReference> TextureNamed(const char* pszName)
{
    QelPtr<XPsTextureReference> texture = New<XPsTextureReference>();
    texture->SetPsParameterName(pszName);
    return texture;
}

TEST(ScenePsInstances, LookupsCompareWholeNamesAndTakeTheFirst)
{
    QelPtr<XPsShaderInstance> instance = New<XPsShaderInstance>();
    // Two uniforms share one name on purpose. Appending doesn't reject the duplicate, and the
    // lookup must return the earlier one.
    QelPtr<XUniformInstance> first = UniformNamed("WaterColA");
    QelPtr<XUniformInstance> second = UniformNamed("WaterColA");
    instance->AppendUniform(New<XUniformInstance>());  // no contents: passed over
    instance->AppendUniform(first);
    instance->AppendUniform(second);
    instance->AppendTexture(TextureNamed("Diffuse"));
    QelPtr<XPsTextureReference> bump = TextureNamed("Bump");
    instance->AppendTexture(bump);

    EXPECT_EQ(XPsShaderInstance::FindUniform(instance, "WaterColA"), first);
    // The two counts are the local pointer and the instance's list. FindUniform hands back a
    // borrowed pointer, so a caller mustn't release it and may use it only while something else
    // keeps the uniform alive.
    EXPECT_EQ(RefCount(first), 2u) << "no reference for the caller";
    // The near misses cover another letter case, a name one letter short and one a letter too
    // long, so neither a caseless nor a prefix comparison would pass.
    for (const char* pszMiss : {"watercola", "WaterCol", "WaterColAB", ""})
        EXPECT_EQ(XPsShaderInstance::FindUniform(instance, pszMiss), nullptr) << pszMiss;
    EXPECT_EQ(instance->GetUniformCount(), 3u);

    // 99 can't be an index in a list of two textures, so it shows whether FindTexture wrote to the
    // variable. Bump was appended after Diffuse and gives 1.
    uint32_t nIndex = 99;
    EXPECT_EQ(XPsShaderInstance::FindTexture(instance, "Bump", &nIndex), bump);
    EXPECT_EQ(nIndex, 1u);
    nIndex = 99;
    EXPECT_EQ(XPsShaderInstance::FindTexture(instance, "bump", &nIndex), nullptr);
    EXPECT_EQ(nIndex, 99u) << "a miss leaves the index alone";
    // The index argument is optional; leaving it out changes nothing about the result.
    EXPECT_EQ(XPsShaderInstance::FindTexture(instance, "Bump"), bump);

    // Null arguments are reported and answered with null or false instead of crashing. The five
    // calls below, one with a null name and four with a null instance, raise one report each.
    QelAssertCapture capture;
    EXPECT_EQ(XPsShaderInstance::FindUniform(instance, nullptr), nullptr);
    EXPECT_EQ(XPsShaderInstance::FindUniform(nullptr, "WaterColA"), nullptr);
    EXPECT_EQ(XPsShaderInstance::FindTexture(nullptr, "Bump", &nIndex), nullptr);
    EXPECT_FALSE(XPsShaderInstance::HasLightDataUniform(nullptr));
    XPsShaderInstance::ResetUniformHandles(nullptr);
    EXPECT_EQ(capture.Count(), 5u);
}

TEST(ScenePsInstances, UniformKindsAreFoundDownTheClassTree)
{
    const struct
    {
        // A factory rather than a finished object, so that each pass of the loop puts a new
        // uniform into a new instance.
        std::function<QelPtr<XUniform>()> make;
        bool bLight, bViewInverse, bView;
    } cases[] = {
        {[] { return QelPtr<XUniform>(New<XUniformLightData>()); }, true, false, false},
        {[] { return QelPtr<XUniform>(New<XUniformViewMatrixInverse>()); }, false, true, false},
        {[] { return QelPtr<XUniform>(New<XUniformViewMatrix>()); }, false, false, true},
        {[] { return QelPtr<XUniform>(New<XUniformFloat>()); }, false, false, false},
    };
    for (const auto& c : cases) {
        QelPtr<XPsShaderInstance> instance = New<XPsShaderInstance>();
        // An instance without contents goes in front, so the three queries have to step over a
        // null contents pointer before they reach the uniform under test.
        instance->AppendUniform(New<XUniformInstance>());
        instance->AppendUniform(UniformNamed("u", c.make()));
        EXPECT_EQ(XPsShaderInstance::HasLightDataUniform(instance), c.bLight);
        // The inverse view matrix and the view matrix are separate kinds: each is found by its own
        // query and must not answer the other's.
        EXPECT_EQ(XPsShaderInstance::HasViewMatrixInverseUniform(instance), c.bViewInverse);
        EXPECT_EQ(XPsShaderInstance::HasViewMatrixUniform(instance), c.bView);
    }
}

TEST(ScenePsInstances, ResettingForgetsEveryCachedHandleAndNothingElse)
{
    QelPtr<XPsShaderInstance> instance = New<XPsShaderInstance>();
    QelPtr<XUniformLightData> light = New<XUniformLightData>();
    // Light data caches a whole list of handles inside the contents, apart from the single handle
    // on the XUniformInstance. A reset has to reach both places, or the old handles would still be
    // used with another program.
    light->SetLightDataHandles({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    QelPtr<XUniformInstance> lightInstance = UniformNamed("light", light);
    QelPtr<XUniformInstance> colour = UniformNamed("colour0");
    lightInstance->SetParameterHandle(5);
    // A remembered miss is cached state just like a real handle. It must go back to 0 as the 5
    // does, otherwise the uniform would stay marked as missing after the program changes.
    colour->SetParameterHandle(XUniformInstance::kParameterMissing);
    instance->AppendUniform(lightInstance);
    instance->AppendUniform(colour);
    // Kept so that the last check can tell the original contents from a replacement object created
    // by the reset.
    XUniform* pColourContents = colour->GetContents();

    XPsShaderInstance::ResetUniformHandles(instance);
    EXPECT_EQ(lightInstance->GetParameterHandle(), 0u);
    EXPECT_EQ(colour->GetParameterHandle(), 0u);
    EXPECT_EQ(light->GetLightDataHandleCount(), 0u);
    EXPECT_EQ(lightInstance->GetContents(), light);
    EXPECT_EQ(colour->GetContents(), pColourContents);
}

TEST(ScenePsInstances, NewInstancesAndTextureReferencesHoldTheirDefaults)
{
    QelPtr<XPsShaderInstance> instance = New<XPsShaderInstance>();
    EXPECT_FLOAT_EQ(instance->GetVersion(), 0.99f);
    EXPECT_EQ(instance->GetPrototype(), nullptr);
    // The counts are unsigned, so one sum of 0 stands for three empty lists.
    EXPECT_EQ(instance->GetTextureCount() + instance->GetUniformCount() + instance->GetShaderAttributeCount(), 0u);

    QelPtr<XPsMultiTexFontPage> page = New<XPsMultiTexFontPage>();
    EXPECT_FLOAT_EQ(page->GetVersion(), 0.99f) << "a font page is a whole instance";

    QelPtr<XPsTextureReference> texture = New<XPsTextureReference>();
    EXPECT_TRUE(texture->GetDataModified());
    EXPECT_EQ(texture->GetApiHandle(), 0u);
    QelPtr<XTextureMap> map = New<XTextureMap>();
    // The reference reports its texture map's handle: 0 without a map, then 42 once this one is
    // attached.
    map->SetApiHandle(42);
    texture->SetTextureMap(map);
    EXPECT_EQ(texture->GetApiHandle(), 42u);

    QelPtr<XPsProxyTexture> proxy = New<XPsProxyTexture>();
    EXPECT_TRUE(proxy->GetDataModified());
    EXPECT_EQ(proxy->GetSamplingSettings(), nullptr);
}

// Both kinds of instance, and their subclasses, take render attributes into ShaderAttributes.
TEST(ScenePsInstances, SetAttributeFillsTheShaderAttributes)
{
    QelPtr<XBlendModeGL> blend = New<XBlendModeGL>();
    QelPtr<XBlendModeGL> other = New<XBlendModeGL>();
    // The font is the subclass in the list: it must inherit the behaviour of XPsShaderInstance
    // without adding any handling of its own.
    const QelPtr<XShader> shaders[] = {QelPtr<XShader>(New<XPsShaderInstance>()),
                                       QelPtr<XShader>(New<XSlShaderInstance>()), QelPtr<XShader>(New<XPsTexFont>())};
    for (XShader* pShader : shaders) {
        // The result tells whether an attribute of the same class was replaced: false for the
        // first blend mode, true for the second. The list therefore holds one entry per class, and
        // the second takes over index 0.
        EXPECT_FALSE(XShader::SetAttribute(pShader, blend)) << pShader->GetClass()->GetName();
        EXPECT_TRUE(XShader::SetAttribute(pShader, other)) << pShader->GetClass()->GetName();
        EXPECT_EQ(XShader::FindAttribute(pShader, &XBlendModeGL::c_class), 0) << pShader->GetClass()->GetName();
    }
    EXPECT_EQ(static_cast<XPsShaderInstance*>(static_cast<XShader*>(shaders[0]))->GetShaderAttribute(0), other);
    EXPECT_EQ(static_cast<XSlShaderInstance*>(static_cast<XShader*>(shaders[1]))->GetShaderAttributeCount(), 1u);
    // Back to the local pointer alone: the three shaders released the first blend mode when the
    // second replaced it.
    EXPECT_EQ(RefCount(blend), 1u);
}

TEST(ScenePsInstances, TwoInstancesShareAProgramSetThroughAnArchive)
{
    QelPtr<XSlShader> programs = New<XSlShader>();
    QelPtr<XSlVertProg> vert = New<XSlVertProg>();
    vert->SetShaderProg("vertex text");
    programs->AppendProgram(vert);
    QelPtr<XSlShaderInstance> first = New<XSlShaderInstance>();
    QelPtr<XSlShaderInstance> second = New<XSlShaderInstance>();
    // The finished graph is root, its fallback second, and second's shadow-pass shader first, with
    // first and second both pointing to programs. The archive therefore meets the program set
    // twice by different paths.
    first->SetSlShader(programs);
    second->SetSlShader(programs);
    second->SetShadowPassShader(first);
    second->SetLibraryName("Root|Water");
    QelPtr<XSlShaderInstance> root = New<XSlShaderInstance>();
    root->SetFallbackShader(second);

    QelPtr<XSlShaderInstance> read = RoundTrip<XSlShaderInstance>(root);
    ASSERT_NE(static_cast<XSlShaderInstance*>(read), nullptr);
    auto* pSecond = static_cast<XSlShaderInstance*>(read->GetFallbackShader());
    ASSERT_NE(pSecond, nullptr);
    EXPECT_STREQ(pSecond->GetLibraryName().CStr(), "Root|Water");
    ASSERT_NE(pSecond->GetShadowPassShader(), nullptr);
    // Equal pointers show that the shared set was restored as one object. Two equal copies would
    // pass a text comparison but would compile and change separately.
    EXPECT_EQ(pSecond->GetSlShader(), pSecond->GetShadowPassShader()->GetSlShader()) << "one program set";
    EXPECT_STREQ(pSecond->GetSlShader()->GetProgram(0)->GetShaderProg().CStr(), "vertex text");
}

// ---- Geometry and shapes -------------------------------------------------------------------------

constexpr uint32_t FourCC(const char (&code)[5])
{
    // The first character lands in the highest byte, so "ABCD" gives 0x41424344. The parameter
    // type accepts exactly four characters and the terminator; other lengths don't compile. Keep
    // to ASCII, since a negative char would spread its sign bits over the bytes above it.
    return static_cast<uint32_t>(code[0]) << 24 | static_cast<uint32_t>(code[1]) << 16 |
           static_cast<uint32_t>(code[2]) << 8 | static_cast<uint32_t>(code[3]);
}

TEST(ScenePsShapes, APassTagKeepsAShapeOutOfOtherTaggedPasses)
{
    const struct
    {
        // A tag of 0 on either side means no restriction. A shape is left out only when both tags
        // are set and differ.
        uint32_t uShape, uPass;
        bool bTakesPart;
    } cases[] = {
        {0, 0, true},
        {0, FourCC("WXYZ"), true},
        {FourCC("ABCD"), 0, true},
        {FourCC("ABCD"), FourCC("ABCD"), true},
        {FourCC("ABCD"), FourCC("WXYZ"), false},
    };
    QelPtr<XPsShaderInstance> shader = New<XPsShaderInstance>();
    // The bits are chosen to show what is copied. A shape starts with 0x4 | 0x1 = 0x5 and ends
    // with 0x2 | 0x1 = 0x3: the class bit 0x4 gives way to the shader's 0x2, the shape's own 0x1
    // survives, and the shader's 0x10 isn't taken over.
    shader->SetShaderFlags(0x2 | 0x10);
    for (const auto& c : cases) {
        // TakePartInPass writes to the shape's flags, so a shape reused from an earlier case would
        // start with the wrong ones.
        QelPtr<XPsShape> shape = New<XPsShape>();
        shape->SetShader(shader);
        shape->SetShapeFlags(0x4 | 0x1);
        shape->SetPassTag(c.uShape);
        EXPECT_EQ(shape->TakePartInPass(c.uPass), c.bTakesPart) << c.uShape << " " << c.uPass;
        EXPECT_EQ(shape->GetShapeFlags(), c.bTakesPart ? 0x2u | 0x1u : 0x4u | 0x1u)
            << "a shape in the pass takes its shader's transparency class";
    }

    // Only an instance gives its class: another shader, or none, leaves the shape's own.
    QelPtr<XSimpleShader> simple = New<XSimpleShader>();
    // If this flag were copied the shape would end with 0x2; it has to keep its 0x4.
    simple->SetShaderFlags(0x2);
    for (XShader* pShader : {static_cast<XShader*>(simple), static_cast<XShader*>(nullptr)}) {
        QelPtr<XPsShape> shape = New<XPsShape>();
        shape->SetShader(pShader);
        shape->SetShapeFlags(0x4);
        EXPECT_TRUE(shape->TakePartInPass(0));
        EXPECT_EQ(shape->GetShapeFlags(), 0x4u);
    }
}

TEST(ScenePsShapes, InvalidatingForgetsTheShapesAndItsInstancesHandles)
{
    QelPtr<XPsShaderInstance> instance = New<XPsShaderInstance>();
    QelPtr<XUniformInstance> uniform = UniformNamed("campos");
    uniform->SetParameterHandle(3);
    instance->AppendUniform(uniform);
    QelPtr<XSimpleShader> fixed = New<XSimpleShader>();

    for (XShader* pShader : std::initializer_list<XShader*>{instance, fixed, nullptr}) {
        const QelPtr<XPsShape> shapes[] = {New<XPsShape>(), QelPtr<XPsShape>(New<XPsSkinShape>()),
                                           QelPtr<XPsShape>(New<XPsMultiShape>())};
        for (XPsShape* pShape : shapes) {
            pShape->SetShader(pShader);
            // The array is given two entries and the second is marked with 9, so the check below
            // can tell an array that was kept from one that was cleared or rebuilt.
            pShape->EditGeometryParameterHandles(2)[1] = 9;
            pShape->SetGeometryParameterHandlesValid(true);
            pShape->SetTextureParameterHandlesValid(true);
            // An earlier pass with the instance as shader has reset this handle to 0, so it is set
            // again before each call.
            uniform->SetParameterHandle(3);
            pShape->InvalidateParameterHandles();
            EXPECT_FALSE(pShape->AreGeometryParameterHandlesValid());
            EXPECT_FALSE(pShape->AreTextureParameterHandlesValid());
            EXPECT_EQ(pShape->GetGeometryParameterHandles()[1], 9u) << "the arrays wait for the next draw";
            // Invalidation reaches the uniforms through the shape's shader. With the instance
            // attached the 3 becomes 0; with the fixed shader or none, the uniform isn't touched.
            EXPECT_EQ(uniform->GetParameterHandle(), pShader == instance ? 0u : 3u);
        }
    }

    // The uniform still holds 3 from the last pass above, where the shape had no shader, so the 0
    // checked below is the work of the batch's own reset.
    QelPtr<XPsGeoBatch> batch = New<XPsGeoBatch>();
    batch->AppendUniform(uniform);
    batch->SetApiHandle(4);
    batch->ResetHandles();
    EXPECT_EQ(batch->GetApiHandle(), 0u);
    EXPECT_EQ(uniform->GetParameterHandle(), 0u);
}

// Older streams read with the defaults of the fields they lack.
TEST(ScenePsShapes, AVersionOneStreamIsLittleEndianUnknownAndStatic)
{
    QelPtr<XPsVertexDataSet> stream = New<XPsVertexDataSet>();
    QelTest::ScriptedInputStream in;
    in.versions[&XPsVertexDataSet::c_class] = 1;
    // The script has no entries for byte order, usage or the dynamic flag. An empty list and a
    // successful read together show that Read asked for none of them and left the defaults
    // standing.
    in.values = {"CTNR", "0", "0", "0", "INvert.position", "3", "1", "2", "3", "5126", "3", "1"};
    ASSERT_EQ(stream->Read(&in), S_OK);
    EXPECT_TRUE(in.values.empty());
    EXPECT_STREQ(stream->GetPsParameterName().CStr(), "INvert.position");
    EXPECT_EQ(stream->GetFormat(), 5126);
    EXPECT_TRUE(stream->IsLittleEndian());
    EXPECT_EQ(stream->GetUsageType(), kPsVertexStreamUsage_Unknown);
    EXPECT_FALSE(stream->IsDynamic());
}

TEST(ScenePsShapes, ArchivesCarryNoRunTimeState)
{
    QelPtr<XPsVertexDataSet> stream = New<XPsVertexDataSet>();
    // Three bytes with a mark in the last one, so both the length and the content can be checked
    // after reading.
    stream->EditData(3)[2] = 7;
    stream->SetVbHandle(11);
    stream->SetUsageType(kPsVertexStreamUsage_TexCoord2);
    QelPtr<XPsGeoSet> set = New<XPsGeoSet>();
    set->AppendVertexData(stream);
    set->SetType(XPsGeoSet::kPsGeoType_Quads);
    QelPtr<XPsMultiGeoSet> multi = New<XPsMultiGeoSet>();
    multi->AppendGeoset(set);
    multi->EditVisibilities(1)[0] = 1;
    QelPtr<XPsMultiShape> shape = New<XPsMultiShape>();
    shape->SetGeometry(multi);
    shape->SetPassTag(FourCC("ABCD"));
    shape->EditTextureParameterHandles(2);
    shape->SetTextureParameterHandlesValid(true);
    QelPtr<XPsGeoBatch> batch = New<XPsGeoBatch>();
    batch->SetApiHandle(5);
    // The batch shares its geometry set with the multi set, which the archive has to restore as
    // one object reached by two paths.
    batch->SetGeometry(set);
    shape->AppendBatch(batch);

    QelPtr<XPsMultiShape> read = RoundTrip<XPsMultiShape>(shape);
    ASSERT_NE(static_cast<XPsMultiShape*>(read), nullptr);
    EXPECT_EQ(read->GetPassTag(), FourCC("ABCD"));
    // The valid flag and the handle array must both be dropped. A flag that came back true over an
    // empty array would let a draw use handles that aren't there.
    EXPECT_FALSE(read->AreTextureParameterHandlesValid());
    EXPECT_EQ(read->GetTextureParameterHandleCount(), 0u);
    ASSERT_EQ(read->GetBatchCount(), 1u);
    EXPECT_EQ(read->GetBatch(0)->GetApiHandle(), 0u);
    auto* pMulti = static_cast<XPsMultiGeoSet*>(read->GetGeometry());
    ASSERT_EQ(pMulti->GetGeosetCount(), 1u);
    EXPECT_EQ(pMulti->GetVisibilityCount(), 0u) << "no set is visited until the array is filled";
    EXPECT_EQ(pMulti->GetGeoset(0), read->GetBatch(0)->GetGeometry()) << "one set";
    XPsVertexDataSet* pStream = pMulti->GetGeoset(0)->GetVertexData(0);
    uint32_t nBytes = 0;
    EXPECT_EQ(pStream->GetData(&nBytes)[2], 7);
    EXPECT_EQ(nBytes, 3u);
    EXPECT_EQ(pStream->GetVbHandle(), 0);
    EXPECT_EQ(pStream->GetUsageType(), kPsVertexStreamUsage_TexCoord2);
    EXPECT_EQ(pMulti->GetGeoset(0)->GetType(), XPsGeoSet::kPsGeoType_Quads);
}

TEST(ScenePsShapes, EmptyingAMultiShapeReleasesItsBatches)
{
    QelPtr<XPsMultiShape> shape = New<XPsMultiShape>();
    shape->RemoveAllBatches();  // an empty list stays empty
    EXPECT_EQ(shape->GetBatchCount(), 0u);
    QelPtr<XPsGeoBatch> batch = New<XPsGeoBatch>();
    shape->AppendBatch(batch);
    shape->AppendBatch(batch);
    // One count for the local pointer and one for each of the two entries: the list accepts the
    // same batch twice and holds it twice.
    EXPECT_EQ(RefCount(batch), 3u);
    shape->RemoveAllBatches();
    EXPECT_EQ(shape->GetBatchCount(), 0u);
    EXPECT_EQ(RefCount(batch), 1u);
    // Emptying must leave the list usable, with the next batch going in at index 0.
    shape->AppendBatch(batch);
    EXPECT_EQ(shape->GetBatch(0), static_cast<XPsGeoBatch*>(batch));
}

}  // namespace
