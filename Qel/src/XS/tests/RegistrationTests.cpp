/*
 * Checks how the scene-graph library registers its classes against a hand-kept table of names in
 * link order. One helper derives the kind of record a name should have, another reads the kind
 * from the record's real type, and the tests compare the two. The main test restarts the engine to
 * obtain the pending records, matches their order with the table, creates an object from each, and
 * sends the containers through an archive. The remaining tests look at the class names carried by
 * reference fields and at the report raised when a class is set up with the wrong record. Class
 * records are shared by the whole process, so the test that misuses one does it in a child
 * process.
 */
#include "SceneEngineRestart.h"
#include "SceneTestSupport.h"

#include "XS/XGeoSet.h"
#include "XS/XLight.h"
#include "XS/XLightScope.h"
#include "XS/XPsLight.h"
#include "XS/XSkin.h"
#include "XS/XSkinShape.h"
#include "XS/XTextureMap.h"
#include "XS/XTriggerBox.h"

#include "XCtr/XActionClass.h"
#include "XCtr/XContainerClass.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelSingletonClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace XSTest;

// The scene-graph library's classes in the order its registration links them. Not every class
// is built yet; those that are keep this order, and no other class may be registered.
const char* const kSceneGraphClassNames[] = {
    "XOglTextureMap", "XTextureMap", "XMultiTextureStage", "XGenericTextureGen", "XTexturePlacement2DParameters",
    "XTexturePlacement2D", "XTextureMatrix", "XTextureGen", "XTextureStage", "XPalette", "XImage", "XBlendModeGL",
    "XPolygonOffset", "XLightingEnable", "XFillMode", "XCullFace", "XShadeMode", "XDepthTest", "XZBufferWriteEnable",
    "XStencilTest", "XDrawMask", "XIgnoreVertexAlpha", "XPerPixelAlphaBlend", "XAlphaTest", "XMaterial", "XAttribute",
    "XStringTable", "XMultiTexFont", "XMultiTexFontPage", "XTexFont", "XMultiTexShader", "XMultiShader",
    "XSimpleShader", "XShader", "XShape", "XParameterChunk", "XCore", "XGroup", "XInteriorNode", "XNode",
    "XExternalReference", "XContainerSelector", "XMultiPageSpriteSet", "XPlaneAlignedSpriteSet",
    "XBillboardSpriteSet", "XDepthSpriteSet", "XSpriteSet", "XSceneCamera", "XRenderSetTarget", "XRenderCopy",
    "XProxy", "XSkeleton", "XBone", "XSkinShape", "XSkin", "XPaletteWeightSet", "XWeightSet", "XNgcSkinCoordSet",
    "XPS2SkinnedTriStripSet", "XPS2SkinnedTriSet", "XPlatformSelector", "XBinModifier", "XBinSelector",
    "XProjectionMatrixEntry", "XMatrixEntry", "XUnfilteredDisplayList", "XDisplayList", "XDetailSwitch", "XDetail",
    "XTraversalMask", "XViewPlaneAlignTransform", "XJointTransform", "XPivotTransform", "XTransform",
    "XQuatTransform", "XMatrix", "XChildSelector", "XSwitch", "XMultiIndexSet", "XIndexSet8", "XIndexSet",
    "XIndexArray", "XTexCoord4sSet", "XTexCoord2sSet", "XTexCoord3fSet", "XTexCoord2fSet", "XMultiTexCoordSet",
    "XConstColorSet", "XColor4444Set", "XColor4ubSet", "XColor4fSet", "XNormal4bSet", "XNormal4fSet", "XNormal3bSet",
    "XNormal3fSet", "XNormal3sSet_1uScale", "XNormal3sSet", "XCoord4fSet", "XCoord3sSet_1uScale",
    "XCoord3sSet_4fScale", "XCoord3sSet", "XCoord3fSet", "XTexCoordSet", "XColorSet", "XNormalSet", "XCoordSet",
    "XVertexDataSet", "XIndexedTriangleFanSet", "XIndexedTriangleStripSet", "XIndexedQuadSet", "XIndexedTriangleSet",
    "XIndexedGeoSet", "XTriangleFanSet", "XTriangleStripSet", "XQuadSet", "XTriangleSet", "XLineStipple",
    "XLineWidth", "XLineSet", "XLineStripSet", "XIndexedLineSet", "XIndexedLineStripSet", "XGeoSet", "XScreenText",
    "XParticleSet", "XGeometry", "XUpdateTransparencyAction", "XTgaLoader", "XSetShaderAttributeAction",
    "XSearchAction", "XScene", "XResourceRequestHandler", "XResourceManager", "XOptimizeTexturesAction",
    "XOptimizeAttributesAction", "XMultiIndexSetAction", "XInitTransparencyAction", "XGraphSet", "XGraphFilter",
    "XGraphFilterContext", "XDrawAction", "XCullSortAction", "XCloneAction", "XBoundAction", "XStateManager",
    "XCamera", "XInterleavedGeoSet", "XScreenCopy", "XUpdateDetailCentersAction", "XCoord4psSet", "XCoord4sSet",
    "XCoord3psSet", "XBlurEffect", "XBloomShape", "XFocusBlurShape", "XExportAttributeInt", "XExportAttribute",
    "XQelInfoNode", "XExportAttributeString", "XExportAttributeFloat", "XExportAttributeBool", "XSceneFunc",
    "XCompareGraphsAction", "XVerifyAction", "XUpdateAction", "XGatherSceneAction", "XCustomizeTexturesAction",
    "XCalculateMipMapsAction", "XFog", "XCloudShader", "XWaterShader", "XEnvironmentMapShader", "XCubeTextureMap",
    "XTextureSpherical", "XImage3D", "XLevelExportedData", "XFlattenAction", "XLightGrid", "XPositionData",
    "XVisibilityData", "XVisibilityDataItem", "XRegionData", "XCollisionData", "XCollisionGeometry",
    "XPathFinderData", "XTreeCullNode", "XLightScope", "XD3dSpotLight", "XOglSpotLight", "XSpotLight",
    "XOglShadowSpotLight", "XPointLight", "XDirectionalLight", "XLight", "XDetailObjectsData", "XSceneryEffectData",
    "XTriggerBox", "XBoundBoxGroup", "XLightmapShader", "XSlTextureMap", "XNamedAttribute", "XSlGeoSet",
    "XSLCubeTexture", "XSlProg", "XSlCgProg", "XSlGeomProg", "XSlFragProg", "XSlVertProg", "XSlShader",
    "XSlShaderInstance", "XSlShadowMap", "XDataMatrix4f", "XData", "XDataVector4f", "XDataFloat",
    "XDataMatrixHandles", "XViewMatrixEntry", "XUniformInstance", "XUniformLightData", "XUniformVector4f",
    "XUniformTime", "XUniformFloat", "XUniformMatrixArray", "XUniformMatrix4f", "XUniformViewMatrixInverse",
    "XUniformWorldViewProjectionMatrix", "XUniformWorldViewMatrix", "XUniform", "XSlProxyTexture",
    "XSlSkinnedVertProg", "XShaderLibraryFolder", "XPsShaderLibraryRedirect", "XPsShaderLibraryShader",
    "XShaderLibraryRedirect", "XShaderLibraryShader", "XShaderLibraryNode", "XShaderProgLibraryFolder",
    "XShaderProgLibraryReference", "XPsProgReference", "XPsSkinShape", "XPsShape", "XPsGeoSet", "XPsVertexDataSet",
    "XPsShaderInstance", "XPsShaderPrototype", "XPsFragProg", "XPsSkinnedVertProg", "XPsVertProg", "XPsProg",
    "XPsProxyTexture", "XPsTextureReference", "XRenderCanvas", "XPfxEffectBase", "XPfxEmitterBase", "XPfxModuleBase",
    "XTangent4bSet", "XTangent4fSet", "XBinormal4bSet", "XBinormal4fSet", "XTangent3bSet", "XTangent3fSet",
    "XBinormal3bSet", "XBinormal3fSet", "XTangent3sSet", "XBinormal3sSet", "XTangentSet", "XBinormalSet",
    "XConservativeCloneAction", "XFullScreenQuad", "XPsMultiGeoSet", "XPsMultiShape", "XPsGeoBatch",
    "XUniformGameTime", "XPsMultiTexFont", "XPsMultiTexFontPage", "XPsTexFont", "XUniformTextureSize",
    "XUniformVector2f", "XUniformShadowMatrix", "XPsPreCompiledFragProg", "XPsPreCompiledSkinnedVertProg",
    "XPsPreCompiledVertProg", "XPsPreCompiledProg", "XUniformProxy", "XPsLight", "XUniformViewMatrix",
    "XSkeletonRoot", "XPsPreCompiledGeoProg", "XPsPreCompiledExportProg", "XPsGeoProg", "XPsExportProg",
};

// Adding or removing a name means changing this total, the matching count per kind and the size of
// the name set below. The counts have to add up: 262 + 21 + 2 + 6 = 291.
static_assert(std::size(kSceneGraphClassNames) == 291);

// The first three kinds match the record classes XContainerClass, XActionClass and
// QelSingletonClass. kPlain is the rest: a record of none of those types.
enum class RecordKind
{
    kContainer,
    kAction,
    kSingleton,
    kPlain,
};

// The kind of record each class of the table has: its singletons and plain engine objects by
// name, the actions by their names (and the graph filter), every other class a container.
RecordKind KindOfClass(const std::string& name)
{
    // The exact names are tested before the general rules, because whatever isn't caught here or
    // in the next loop ends up as an action or a container. A new singleton or plain class must be
    // added to these lists or it will be expected to be a container.
    if (name == "XResourceManager" || name == "XStateManager") return RecordKind::kSingleton;
    for (const char* pszPlain :
         {"XTgaLoader", "XScene", "XResourceRequestHandler", "XGraphSet", "XGraphFilterContext", "XCamera"})
        if (name == pszPlain) return RecordKind::kPlain;
    // "Action" has six letters, so the length test asks for something in front of it: XDrawAction,
    // with eleven, qualifies, and the bare word wouldn't. XGraphFilter is an action without the
    // suffix and is named outright, while XGraphFilterContext has already left as a plain class.
    const bool bAction = name == "XGraphFilter" || (name.size() > 6 && name.ends_with("Action"));
    return bAction ? RecordKind::kAction : RecordKind::kContainer;
}

// The kind of a record, by its record class.
RecordKind KindOfRecord(QelClass* pClass)
{
    // The first cast that succeeds decides. A null record fails all three and comes out as kPlain,
    // so callers have to check for null themselves.
    if (dynamic_cast<XContainerClass*>(pClass)) return RecordKind::kContainer;
    if (dynamic_cast<XActionClass*>(pClass)) return RecordKind::kAction;
    if (dynamic_cast<QelSingletonClass*>(pClass)) return RecordKind::kSingleton;
    return RecordKind::kPlain;
}

TEST(SceneRegistration, TheTableNamesEachClassOnceWithItsKind)
{
    // Indexing the map creates a missing count as 0, so no kind has to be entered beforehand.
    std::map<RecordKind, uint32_t> counts;
    for (const char* pszName : kSceneGraphClassNames) ++counts[KindOfClass(pszName)];
    EXPECT_EQ(counts[RecordKind::kContainer], 262u);
    EXPECT_EQ(counts[RecordKind::kAction], 21u);
    EXPECT_EQ(counts[RecordKind::kSingleton], 2u);
    EXPECT_EQ(counts[RecordKind::kPlain], 6u);
    // A set drops repeats. If one name replaced another and so stood in the table twice, the array
    // would still have 291 entries but the set only 290.
    EXPECT_EQ(std::set<std::string>(std::begin(kSceneGraphClassNames), std::end(kSceneGraphClassNames)).size(), 291u);
}

// Registration pushes each record at the head of the pending list, so the list runs backwards:
// read from the head, the library's records run against the table's order. Every record is in
// the table, has its kind's record class, and is made by its class id once the engine runs; every
// container class loads from an archive.
TEST(SceneRegistration, TheLibrarysRecordsFollowTheTableBackwards)
{
    std::vector<QelClass*> records;
    // The restart fills the list with the library's records, head of the pending list first. An
    // empty list would let the comparisons below pass without checking anything, hence the ASSERT.
    RestartSceneEngine(&records);
    ASSERT_FALSE(records.empty());

    std::vector<std::string> pending;
    for (QelClass* pClass : records) pending.push_back(pClass->GetName());
    const std::vector<std::string> table(std::begin(kSceneGraphClassNames), std::end(kSceneGraphClassNames));
    std::vector<std::string> present;
    // Reduces the table to the names that are registered and keeps their order, so classes not
    // built yet don't count as failures.
    std::copy_if(table.begin(), table.end(), std::back_inserter(present), [&](const std::string& name) {
        return std::find(pending.begin(), pending.end(), name) != pending.end();
    });
    // The pending names are turned round before the comparison. With a table of A, B, C and B not
    // built, the list reads C, A from its head; reversed it is A, C, which equals the filtered
    // table.
    EXPECT_EQ(std::vector<std::string>(pending.rbegin(), pending.rend()), present)
        << "a class registered out of the table's order, or one the table does not name";
    // A registered name missing from the table never reaches present, which leaves present shorter
    // than pending. The order check fails then as well, but this one points to the cause.
    EXPECT_EQ(present.size(), pending.size()) << "a class the table does not name";

    for (QelClass* pClass : records) {
        const std::string name = pClass->GetName();
        // Compares the record's real type with what its name calls for, so a class registered with
        // the wrong sort of record shows up by name.
        EXPECT_EQ(KindOfRecord(pClass), KindOfClass(name)) << name;
        ASSERT_NE(pClass->GetGuid(), nullptr) << name;
        // The object is made from the class id alone, as a caller without the C++ type would do
        // it. QelPtr owns it and releases it at the end of the pass.
        QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(*pClass->GetGuid()));
        ASSERT_NE(static_cast<IXUnknown*>(pObject), nullptr) << name;
        // Actions, singletons and plain objects are finished once they have been created. This has
        // to come before the cast below, which is right only for containers.
        if (KindOfClass(name) != RecordKind::kContainer) continue;

        // The pointer goes down one base at a time, from IXUnknown through IXSerializable to
        // XContainer. static_cast checks nothing at run time, so the kind decided from the name is
        // all that makes this cast valid.
        auto* pCtr = static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject)));
        EXPECT_EQ(pCtr->GetClass(), pClass) << name;
        // A newly made container with default values goes through the archive. Reading it back
        // must find the class from what was written, so the root has to report the same record,
        // not just a base class.
        QelPtr<IXSerializable> pRead = ReadArchiveRoot(WriteArchive(pCtr));
        ASSERT_NE(static_cast<IXSerializable*>(pRead), nullptr) << name;
        EXPECT_EQ(static_cast<XContainer*>(static_cast<IXSerializable*>(pRead))->GetClass(), pClass) << name;
    }
}

// Reference fields that the scene library types hand out their own classes.
TEST(SceneRegistration, ReferenceFieldsNameTheirClasses)
{
    // The target is the class named in the field's type, which needn't resemble the field's name:
    // Skeleton of XSkin is typed as XNode, and Bones of XSkinShape as XBone.
    const struct
    {
        XContainerClass* pClass;
        const char* pszField;
        const char* pszTarget;
    } fields[] = {
        {&XGeoSet::c_class, "WeightSet", "XWeightSet"},
        {&XSkinShape::c_class, "Bones", "XBone"},
        {&XSkin::c_class, "Skeleton", "XNode"},
        {&XSlShadowMap::c_class, "ShadowMappedLight", "XOglShadowSpotLight"},
        {&XOglShadowSpotLight::c_class, "ShadowTextureStage", "XTextureStage"},
        {&XLightScope::c_class, "GroupNode", "XGroup"},
    };
    for (const auto& f : fields) {
        // Initialising the class before its field is looked up keeps a case from depending on some
        // earlier test having used that class.
        f.pClass->EnsureInitialised();
        XFieldDescriptor* pField = Field(*f.pClass, f.pszField);
        ASSERT_NE(pField, nullptr) << f.pszField;
        // The type parameters are dereferenced on the next line, so a field without them has to
        // end the test here.
        ASSERT_NE(pField->GetTypeParams(), nullptr) << f.pszField;
        EXPECT_STREQ(pField->GetTypeParams()->pszTypeName, f.pszTarget) << f.pszField;
        // Matching text alone would accept a name that no class has; finding it in the class
        // manager shows that the type can be resolved.
        EXPECT_NE(QelClassManager::FindClass(f.pszTarget), nullptr) << f.pszTarget << " is registered";
    }
}

// A set-up run for another class's record names its group in the report, and goes on (here in a
// child process, which leaves the parent's classes as they are).
TEST(SceneRegistration, ASetUpForAForeignRecordNamesItsGroup)
{
    const struct
    {
        QelClassInitFn pfnSetup;
        // Compared with the file recorded in the first report, which is how a reader of the report
        // learns which group's set-up was given the wrong record.
        const char* pszSource;
    } setups[] = {
        {&XPsLight::Setup, "XS_LightsImpl"},
        {&XSkin::Setup, "XS_SkinningImpl"},
        {&XTriggerBox::Setup, "XS_ExportedImpl"},
    };
    for (const auto& s : setups) {
        // The child's exit code is the one result that reaches the parent: 0 if the first report
        // has the expected file and condition, 1 if not. A set-up that crashed or ended the
        // process by a signal would fail too, so code 0 also shows that it returned after
        // reporting. _exit leaves the child at once, without running exit handlers or destructors
        // on the class data it has just disturbed.
        EXPECT_EXIT(
            {
                QelAssertCapture capture;
                s.pfnSetup(&XNode::c_class);
                const auto entries = capture.Entries();
                const bool bNamed = !entries.empty() && entries[0].file == s.pszSource &&
                                    entries[0].condition == "pClass == &c_class";
                ::_exit(bNamed ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << s.pszSource;
    }
}

}  // namespace
