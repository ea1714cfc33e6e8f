// Multi-graph files from outside: a binary object archive whose root should be a graph set, as the
// request handler and the scene resource cache read one. Whatever the reader accepts must answer
// every lookup, take the transparency, bound and cull-and-sort actions (two bins, no camera) and a
// gather into a scene, compare equal with itself, take the attribute optimiser, be flattened
// (each option, and in a filter after a bound action), take per-attribute indices whose lists stay
// inside their values, have its detail centres set, and write back, without reading outside its
// items or hanging.
// Seeds: written by LLVMFuzzerInitialize (a set of three items, two sharing one group; an empty
// set; a set holding line and particle geometry; a set holding a shape with a shader and its render
// attributes; a set holding selectors, references, render-effect shapes, a scene camera, sprite sets
// of every kind, display lists, matrix entries, particle bases and export attributes; a lit group
// with every light class; a skin over a bone hierarchy with a skinned shape, palette weights, a
// skeleton and the console forms; exported culling and level data, and level data as each of its
// versions wrote it; a graph of what the actions treat apart: transforms, detail bands, skins,
// programmable shapes with position streams, interleaved geometry, effects, lights, cameras and
// proxies, and indexed and shading-language sets sharing their vertex sets below a nested node).

#include "XS/XBinSelector.h"
#include "XS/XBoundAction.h"
#include "XS/XCompareGraphsAction.h"
#include "XS/XOptimizeAttributesAction.h"
#include "XS/XBone.h"
#include "XS/XBoundBoxGroup.h"
#include "XS/XCollisionData.h"
#include "XS/XConsoleSkinForms.h"
#include "XS/XContainerSelector.h"
#include "XS/XCullSortAction.h"
#include "XS/XData.h"
#include "XS/XDetail.h"
#include "XS/XDetailObjectsData.h"
#include "XS/XDisplayList.h"
#include "XS/XExportAttribute.h"
#include "XS/XExternalReference.h"
#include "XS/XGatherSceneAction.h"
#include "XS/XGraphSet.h"
#include "XS/XGroup.h"
#include "XS/XImage.h"
#include "XS/XInterleavedGeoSet.h"
#include "XS/XLevelExportedData.h"
#include "XS/XLight.h"
#include "XS/XLightGrid.h"
#include "XS/XLightScope.h"
#include "XS/XLineSet.h"
#include "XS/XMatrix.h"
#include "XS/XMatrixEntry.h"
#include "XS/XParticleSet.h"
#include "XS/XPathFinderData.h"
#include "XS/XPfxEffectBase.h"
#include "XS/XPfxEmitterBase.h"
#include "XS/XPfxModuleBase.h"
#include "XS/XPlatformSelector.h"
#include "XS/XPositionData.h"
#include "XS/XProxy.h"
#include "XS/XPsGeoSet.h"
#include "XS/XPsLight.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"
#include "XS/XQelInfoNode.h"
#include "XS/XRegionData.h"
#include "XS/XRenderAttributes.h"
#include "XS/XRenderEffectShapes.h"
#include "XS/XScene.h"
#include "XS/XSceneCamera.h"
#include "XS/XSceneryEffectData.h"
#include "XS/XShader.h"
#include "XS/XShape.h"
#include "XS/XSkeleton.h"
#include "XS/XSkeletonRoot.h"
#include "XS/XSkin.h"
#include "XS/XSkinShape.h"
#include "XS/XSlGeoSet.h"
#include "XS/XSpriteSets.h"
#include "XS/XTexFont.h"
#include "XS/XSClassSetup.h"
#include "XS/XSLibrary.h"
#include "XS/XTextureStage.h"
#include "XS/XTransform.h"
#include "XS/XTreeCullNode.h"
#include "XS/XTriggerBox.h"
#include "XS/XUniform.h"
#include "XS/XFlattenAction.h"
#include "XS/XGraphFilter.h"
#include "XS/XIndexArray.h"
#include "XS/XIndexedGeoSet.h"
#include "XS/XInitTransparencyAction.h"
#include "XS/XMultiIndexSetAction.h"
#include "XS/XUpdateDetailCentersAction.h"
#include "XS/XUpdateTransparencyAction.h"
#include "XS/XVerifyAction.h"
#include "XS/XVertexAttributeSets.h"
#include "XS/XVisibilityData.h"
#include "XS/XWeightSet.h"

#include "XCtr/XMFDescriptor.h"

#include "XCtr/XCtrLibrary.h"

#include "XMath/XMathUnit.h"

#include "XBase/QelEngine.h"
#include "XBase/QelObjectFile.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"
#include "XBase/XBinaryArchiveFormat.h"
#include "XBase/XBinaryObjectOut.h"
#include "XBase/XMFImpl.h"
#include "XBase/XMemStorage.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The engine runs once for the whole run, with the libraries the scene graph stands on.
void StartSceneEngineForFuzzing()
{
    static const bool s_bStarted = [] {
        QelFuzzSilenceChecks();
        RegisterXBaseUnit();
        XMathUnit();
        RegisterXCtrUnit();
        RegisterXSUnit();
        RegisterXBaseClasses();
        RegisterXCtrClasses();
        RegisterSceneGraphClasses();
        QelEngineStart();
        return true;
    }();
    (void)s_bStarted;
}

template <class T>
QelPtr<T> MakeFuzzObject(const GUID& clsid)
{
    QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(clsid));
    return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject)));
}

std::string ArchiveBytes(IXSerializable* pRoot)
{
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    QelPtr<XBinaryObjectOut> pWriter = new XBinaryObjectOut;
    pWriter->SetStream(pStream);
    if (XFAILED(pWriter->WriteObject(pRoot, "root"))) return {};
    XStreamMapping mapping{};
    XStreamStats stats{};
    pStream->GetMapping(&mapping);
    pStream->Stat(&stats);
    return std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
}

// Fills the arrays of a sprite set of any kind: three sprites, one size for all.
template <class T>
QelPtr<T> MakeFuzzSprites(const GUID& clsid)
{
    QelPtr<T> pSprites = MakeFuzzObject<T>(clsid);
    pSprites->EditFrameNumbers(3)[2] = 2;
    pSprites->EditPositions(3)[1] = {1.0f, 2.0f, 3.0f};
    pSprites->EditRotations(3);
    pSprites->EditSizes(1);
    pSprites->EditColors(3);
    pSprites->EditEnables(3)[0] = 1;
    return pSprites;
}

void WriteSceneClassSeed()
{
    QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(CLSID_XGraphSet));
    auto* pSet = static_cast<IXGraphSet*>(static_cast<IXUnknown*>(pObject));

    QelPtr<XContainerSelector> pSelector = MakeFuzzObject<XContainerSelector>(CLSID_XContainerSelector);
    pSelector->SetCurrentChoice(1);
    QelPtr<XImage> pImage = MakeFuzzObject<XImage>(CLSID_XImage);
    QelPtr<XRenderCopy> pCopy = MakeFuzzObject<XRenderCopy>(CLSID_XRenderCopy);
    pCopy->SetImage(pImage);
    QelPtr<XExternalReference> pReference = MakeFuzzObject<XExternalReference>(CLSID_XExternalReference);
    pReference->SetResourceName("image");
    pReference->SetResolvedTarget(pImage);
    QelPtr<XPlatformSelector> pPlatform = MakeFuzzObject<XPlatformSelector>(CLSID_XPlatformSelector);
    pPlatform->AppendChild(MakeFuzzObject<XProxy>(CLSID_XProxy));
    pPlatform->AppendChild(MakeFuzzObject<XSceneCamera>(CLSID_XSceneCamera));
    QelPtr<XBinSelector> pBins = MakeFuzzObject<XBinSelector>(CLSID_XBinSelector);
    pBins->AppendChild(MakeFuzzObject<XBinModifier>(CLSID_XBinModifier));
    pBins->AppendChild(MakeFuzzObject<XBlurEffect>(CLSID_XBlurEffect));

    QelPtr<XDepthSpriteSet> pDepth = MakeFuzzSprites<XDepthSpriteSet>(CLSID_XDepthSpriteSet);
    pDepth->SetDepthImage(pImage);
    QelPtr<XMultiPageSpriteSet> pPages = MakeFuzzSprites<XMultiPageSpriteSet>(CLSID_XMultiPageSpriteSet);
    pPages->SetGradientSettings(kGradientTop);

    QelPtr<XMatrixEntry> pEntry = MakeFuzzObject<XMatrixEntry>(CLSID_XMatrixEntry);
    QelPtr<XDisplayList> pList = MakeFuzzObject<XDisplayList>(CLSID_XDisplayList);
    pList->AppendChild(pEntry);
    pList->AppendChild(pCopy);
    QelPtr<XUnfilteredDisplayList> pStream = MakeFuzzObject<XUnfilteredDisplayList>(CLSID_XUnfilteredDisplayList);
    pStream->EditStream(2)[1] = 7;

    QelPtr<XPfxEffectBase> pEffect = MakeFuzzObject<XPfxEffectBase>(CLSID_XPfxEffectBase);
    QelPtr<XPfxEmitterBase> pEmitter = MakeFuzzObject<XPfxEmitterBase>(CLSID_XPfxEmitterBase);
    pEmitter->SetPassTag(XPfxEmitterBase::MakePassTag("NORM"));
    pEmitter->AppendChild(MakeFuzzObject<XGroup>(CLSID_XGroup));
    pEffect->AppendChild(pEmitter);

    QelPtr<XQelInfoNode> pInfo = MakeFuzzObject<XQelInfoNode>(CLSID_XQelInfoNode);
    QelPtr<XExportAttributeString> pText = MakeFuzzObject<XExportAttributeString>(CLSID_XExportAttributeString);
    pText->SetAttributeName("name");
    pText->SetStringAttribute("value");
    pInfo->AppendAttribute(pText);
    pInfo->AppendAttribute(MakeFuzzObject<XExportAttributeInt>(CLSID_XExportAttributeInt));
    pInfo->AppendAttribute(MakeFuzzObject<XExportAttributeBool>(CLSID_XExportAttributeBool));
    pInfo->AppendAttribute(MakeFuzzObject<XExportAttributeFloat>(CLSID_XExportAttributeFloat));

    // Each choice is held by the selector from here on.
    const QelPtr<XContainer> choices[] = {
        QelPtr<XContainer>(pCopy),
        QelPtr<XContainer>(pReference),
        QelPtr<XContainer>(pPlatform),
        QelPtr<XContainer>(pBins),
        QelPtr<XContainer>(MakeFuzzSprites<XSpriteSet>(CLSID_XSpriteSet)),
        QelPtr<XContainer>(MakeFuzzSprites<XBillboardSpriteSet>(CLSID_XBillboardSpriteSet)),
        QelPtr<XContainer>(MakeFuzzSprites<XPlaneAlignedSpriteSet>(CLSID_XPlaneAlignedSpriteSet)),
        QelPtr<XContainer>(pDepth),
        QelPtr<XContainer>(pPages),
        QelPtr<XContainer>(pList),
        QelPtr<XContainer>(pStream),
        QelPtr<XContainer>(MakeFuzzObject<XViewMatrixEntry>(CLSID_XViewMatrixEntry)),
        QelPtr<XContainer>(MakeFuzzObject<XProjectionMatrixEntry>(CLSID_XProjectionMatrixEntry)),
        QelPtr<XContainer>(pEffect),
        QelPtr<XContainer>(MakeFuzzObject<XPfxModuleBase>(CLSID_XPfxModuleBase)),
        QelPtr<XContainer>(pInfo),
        QelPtr<XContainer>(MakeFuzzObject<XRenderSetTarget>(CLSID_XRenderSetTarget)),
        QelPtr<XContainer>(MakeFuzzObject<XBloomShape>(CLSID_XBloomShape)),
        QelPtr<XContainer>(MakeFuzzObject<XFocusBlurShape>(CLSID_XFocusBlurShape)),
    };
    for (const QelPtr<XContainer>& pChoice : choices) pSelector->AppendChoice(pChoice);
    pSet->AddItem(GUID_PrimaryGraph, static_cast<XContainer*>(pSelector), "scene-classes");
    QelFuzzWriteSeed("scene-classes", ArchiveBytes(pSet));
}

QelPtr<IXGraphSet> NewFuzzGraphSet()
{
    QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(CLSID_XGraphSet));
    return static_cast<IXGraphSet*>(static_cast<IXUnknown*>(pObject));
}

// Fills the first nCount elements of a multi-valued field with bytes that are valid for every
// plain element type (0 and 1); strings and references are left to the callers.
void FillFuzzArray(XContainer* pCtr, const char* pszField, uint32_t nCount)
{
    auto* pField = static_cast<XMFDescriptor*>(XContainerClass::FindFieldByName(pCtr->GetContainerClass(), pszField));
    auto* pBytes = static_cast<uint8_t*>(pField->EditElements(pCtr, nCount, 0, nullptr));
    for (uint32_t n = 0; n < nCount * pField->GetElementSize(); ++n) pBytes[n] = static_cast<uint8_t>(n & 1);
}

void AppendFuzzReference(XContainer* pCtr, const char* pszField, XContainer* pItem)
{
    XFieldDescriptor* pField = XContainerClass::FindFieldByName(pCtr->GetContainerClass(), pszField);
    XMFImpl::AppendContainer(pCtr, pField->GetOffset(), pItem);
}

// A group lit by a scope that lists every kind of light, each of which is also a child.
void WriteLightSeed()
{
    QelPtr<XGroup> pGroup = MakeFuzzObject<XGroup>(CLSID_XGroup);
    QelPtr<XLightScope> pScope = MakeFuzzObject<XLightScope>(CLSID_XLightScope);
    pGroup->SetCore(pScope);
    pScope->SetGroupNode(pGroup);
    for (const GUID* pClsid : {&CLSID_XLight, &CLSID_XDirectionalLight, &CLSID_XPointLight, &CLSID_XSpotLight,
                               &CLSID_XOglSpotLight, &CLSID_XD3dSpotLight, &CLSID_XOglShadowSpotLight, &CLSID_XPsLight}) {
        QelPtr<XNode> pLight = MakeFuzzObject<XNode>(*pClsid);
        pGroup->AppendChild(pLight);
        pScope->AppendLight(pLight);
    }
    auto* pShadow = static_cast<XOglShadowSpotLight*>(pGroup->GetChild(6));
    pShadow->SetShadowTextureStage(MakeFuzzObject<XTextureStage>(CLSID_XTextureStage));
    pShadow->SetShadowProjectionMatrix(MakeFuzzObject<XDataMatrix4f>(CLSID_XDataMatrix4f));
    pShadow->AppendContributor(pGroup->GetChild(0));

    QelPtr<IXGraphSet> pSet = NewFuzzGraphSet();
    pSet->AddItem(GUID_PrimaryGraph, static_cast<XContainer*>(pGroup), "lit");
    QelFuzzWriteSeed("lights", ArchiveBytes(pSet));
    pScope->Disconnect();
}

// A skin over a two-bone hierarchy whose shape is skinned by both bones over palette weights,
// beside a flat skeleton and the console forms.
void WriteSkinningSeed()
{
    QelPtr<XSkin> pSkin = MakeFuzzObject<XSkin>(CLSID_XSkin);
    QelPtr<XBone> pRoot = MakeFuzzObject<XBone>(CLSID_XBone);
    QelPtr<XBone> pArm = MakeFuzzObject<XBone>(CLSID_XBone);
    pRoot->AppendChild(pArm);
    pSkin->SetSkeleton(pRoot);
    QelPtr<XSkinShape> pShape = MakeFuzzObject<XSkinShape>(CLSID_XSkinShape);
    pShape->AppendBone(pRoot);
    pShape->AppendBone(pArm);
    QelPtr<XTriangleSet> pTriangles = MakeFuzzObject<XTriangleSet>(CLSID_XTriangleSet);
    QelPtr<XCoord3fSet> pCoords = MakeFuzzObject<XCoord3fSet>(CLSID_XCoord3fSet);
    pCoords->EditData(3);
    QelPtr<XPaletteWeightSet> pWeights = MakeFuzzObject<XPaletteWeightSet>(CLSID_XPaletteWeightSet);
    pWeights->SetWeightCount(2);
    pWeights->EditWeights(6)[1] = 1.0f;
    pWeights->EditIndices(6)[3] = 1;
    pTriangles->SetCoordSet(pCoords);
    pTriangles->SetWeightSet(pWeights);
    pTriangles->SetPrimitiveCount(1);
    pShape->SetGeometry(pTriangles);
    pSkin->AppendChild(pShape);

    QelPtr<XSkeleton> pSkeleton = MakeFuzzObject<XSkeleton>(CLSID_XSkeleton);
    pSkeleton->EditJointTransforms(2);
    pSkeleton->EditPoseMatrices(2);
    pSkeleton->EditTransforms(2);
    pSkeleton->EditJointNames(2)[1] = "Arm";
    pSkeleton->EditParentTransforms(2)[1] = 0;
    QelPtr<XNgcSkinCoordSet> pNgc = MakeFuzzObject<XNgcSkinCoordSet>(CLSID_XNgcSkinCoordSet);
    pNgc->EditData(6);
    QelPtr<XPS2SkinnedTriSet> pTris = MakeFuzzObject<XPS2SkinnedTriSet>(CLSID_XPS2SkinnedTriSet);
    pTris->EditBoneIndices(2)[1] = 1;
    QelPtr<XPS2SkinnedTriStripSet> pStrips = MakeFuzzObject<XPS2SkinnedTriStripSet>(CLSID_XPS2SkinnedTriStripSet);
    pStrips->EditBoneIndices(1);
    pStrips->EditStripLengths(1)[0] = 3;
    pStrips->SetCoordSet(pNgc);

    QelPtr<IXGraphSet> pSet = NewFuzzGraphSet();
    pSet->AddItem(GUID_PrimaryGraph, static_cast<XContainer*>(pSkin), "skin");
    pSet->AddItem(GUID_GraphicalResource, static_cast<XContainer*>(pSkeleton), "skeleton");
    pSet->AddItem(GUID_GeometryGraph, static_cast<XContainer*>(pTris), "ps2");
    pSet->AddItem(GUID_GeometryGraph, static_cast<XContainer*>(pStrips), "ps2 strips");
    QelFuzzWriteSeed("skinning", ArchiveBytes(pSet));
}

// A box group culled by a tree node over a collision mesh, with every other exported class.
void WriteExportedSeed()
{
    QelPtr<XBoundBoxGroup> pBox = MakeFuzzObject<XBoundBoxGroup>(CLSID_XBoundBoxGroup);
    QelPtr<XTreeCullNode> pTree = MakeFuzzObject<XTreeCullNode>(CLSID_XTreeCullNode);
    for (const char* pszField : {"Min", "Max", "ShapeIndex", "ShapeCount", "NextOutside", "Splits", "Axes", "PVS"})
        FillFuzzArray(pTree, pszField, 2);
    pBox->SetCore(pTree);
    QelPtr<XCollisionGeometry> pMesh = MakeFuzzObject<XCollisionGeometry>(CLSID_XCollisionGeometry);
    FillFuzzArray(pMesh, "Indices", 3);
    FillFuzzArray(pMesh, "Vertices", 9);
    pBox->AppendChild(pMesh);

    QelPtr<XVisibilityData> pVisibility = MakeFuzzObject<XVisibilityData>(CLSID_XVisibilityData);
    AppendFuzzReference(pVisibility, "Data", MakeFuzzObject<XVisibilityDataItem>(CLSID_XVisibilityDataItem));
    AppendFuzzReference(pVisibility, "Shapes", MakeFuzzObject<XShape>(CLSID_XShape));
    QelPtr<XCollisionData> pCollision = MakeFuzzObject<XCollisionData>(CLSID_XCollisionData);
    FillFuzzArray(pCollision, "SphereCentres", 1);
    FillFuzzArray(pCollision, "SphereRadii", 1);
    AppendFuzzReference(pCollision, "Geom", pMesh);
    QelPtr<XContainer> pRegion = MakeFuzzObject<XContainer>(CLSID_XRegionData);
    FillFuzzArray(pRegion, "Vertices", 3);
    QelPtr<XContainer> pGrid = MakeFuzzObject<XContainer>(CLSID_XLightGrid);
    FillFuzzArray(pGrid, "Data", 8);
    QelPtr<XContainer> pPaths = MakeFuzzObject<XContainer>(CLSID_XPathFinderData);
    for (const char* pszField :
         {"NodePosition", "NodeDirection", "NodeCost", "EdgeIndexBase", "EdgeCount", "EdgeTargets", "EdgeCost"})
        FillFuzzArray(pPaths, pszField, 2);
    QelPtr<XContainer> pPositions = MakeFuzzObject<XContainer>(CLSID_XPositionData);
    for (const char* pszField : {"Type", "Pos", "Dir", "MineType"}) FillFuzzArray(pPositions, pszField, 1);
    QelPtr<XContainer> pDetails = MakeFuzzObject<XContainer>(CLSID_XDetailObjectsData);
    for (const char* pszField : {"DetailObjectPosition", "DetailObjectOrientation", "DetailObjectScale"})
        FillFuzzArray(pDetails, pszField, 1);
    QelPtr<XSceneryEffectData> pEffect = MakeFuzzObject<XSceneryEffectData>(CLSID_XSceneryEffectData);
    pEffect->SetScriptName("Effect");
    FillFuzzArray(pEffect, "EmitterRotation", 1);

    QelPtr<IXGraphSet> pSet = NewFuzzGraphSet();
    pSet->AddItem(GUID_PrimaryGraph, static_cast<XContainer*>(pBox), "level");
    for (XContainer* pData : {static_cast<XContainer*>(pVisibility), static_cast<XContainer*>(pCollision),
                              static_cast<XContainer*>(pRegion), static_cast<XContainer*>(pGrid),
                              static_cast<XContainer*>(pPaths), static_cast<XContainer*>(pPositions),
                              static_cast<XContainer*>(pDetails), static_cast<XContainer*>(pEffect)})
        pSet->AddItem(GUID_GraphicalResource, pData, pData->GetClass()->GetName());
    pSet->AddItem(GUID_GraphicalResource, static_cast<XContainer*>(MakeFuzzObject<XContainer>(CLSID_XTriggerBox)),
                  "trigger");
    QelFuzzWriteSeed("exported", ArchiveBytes(pSet));
}

// Level data as versions 1, 2 and 3 wrote it. Its arrays from BPBonusType on are empty, so its
// object (the archive's last) ends in their one-byte counts: version 2 lacks the last of them
// (SceneryEffects), version 1 one more (BPBonusType).
void WriteLevelSeeds()
{
    QelPtr<XLevelExportedData> pLevel = MakeFuzzObject<XLevelExportedData>(CLSID_XLevelExportedData);
    pLevel->SetEpoch(2);
    for (const char* pszField :
         {"RefPointPosition", "RefPointOrientation", "BPPosition", "BPVictoryLocation", "BPBuildingType"})
        FillFuzzArray(pLevel, pszField, 2);
    QelPtr<IXGraphSet> pSet = NewFuzzGraphSet();
    pSet->AddItem(GUID_GraphicalResource, static_cast<XContainer*>(pLevel), "level");
    const std::string bytes = ArchiveBytes(pSet);
    for (uint8_t uVersion : {1, 2, 3}) {
        std::string old = bytes.substr(0, bytes.size() - (3 - uVersion));
        const uint32_t nTypes = XBinaryArchive::GetUint32(reinterpret_cast<const uint8_t*>(old.data()) +
                                                          XBinaryArchive::kHeaderTypeCount);
        for (uint32_t i = 0; i < nTypes; ++i) {
            char* pEntry = old.data() + XBinaryArchive::kHeaderSize + i * XBinaryArchive::kTypeEntrySize;
            if (std::strcmp(pEntry + XBinaryArchive::kEntryName, "XLevelExportedData") == 0)
                pEntry[XBinaryArchive::kEntryVersion] = static_cast<char>(uVersion);
        }
        QelFuzzWriteSeed("level-v" + std::to_string(uVersion), old);
    }
}

// What the actions treat apart, under a transform: a detail band of shapes with vertex colours
// sharing an opaque shader (one of them translucent), a programmable shape with a quantised position stream and its
// dequantisation uniform, a skinned one with bones and a matrix array, interleaved geometry,
// quantised points, float colours and a font under a detail core, a multi-shape's batch in an
// emitter below a skeleton root, an effect, a light, a camera and a proxy.
void WriteActionSeed()
{
    QelPtr<XGroup> pRoot = MakeFuzzObject<XGroup>(CLSID_XGroup);
    QelPtr<XTransform> pTransform = MakeFuzzObject<XTransform>(CLSID_XTransform);
    pTransform->SetTranslate({1.0f, 2.0f, 3.0f});
    pRoot->SetCore(pTransform);

    QelPtr<XGroup> pBands = MakeFuzzObject<XGroup>(CLSID_XGroup);
    QelPtr<XDetailSwitch> pSwitch = MakeFuzzObject<XDetailSwitch>(CLSID_XDetailSwitch);
    pSwitch->EditRanges(2)[1] = 20.0f;
    pBands->SetCore(pSwitch);
    QelPtr<XSimpleShader> pShader = MakeFuzzObject<XSimpleShader>(CLSID_XSimpleShader);
    QelPtr<XBlendModeGL> pBlend = MakeFuzzObject<XBlendModeGL>(CLSID_XBlendModeGL);
    pBlend->SetSourceFactor(kBlendFactorSrcAlpha);
    pShader->AppendAttribute(pBlend);
    for (uint8_t uAlpha : {uint8_t{255}, uint8_t{100}}) {
        QelPtr<XCoord3fSet> pCoords = MakeFuzzObject<XCoord3fSet>(CLSID_XCoord3fSet);
        pCoords->EditData(3)[1] = {1.0f, 0.0f, 0.0f};
        QelPtr<XColor4ubSet> pColours = MakeFuzzObject<XColor4ubSet>(CLSID_XColor4ubSet);
        pColours->EditData(3)[2] = {0, 0, 0, uAlpha};
        QelPtr<XTriangleSet> pTriangles = MakeFuzzObject<XTriangleSet>(CLSID_XTriangleSet);
        pTriangles->SetCoordSet(pCoords);
        pTriangles->SetColorSet(pColours);
        QelPtr<XShape> pShape = MakeFuzzObject<XShape>(CLSID_XShape);
        pShape->SetShader(pShader);
        pShape->SetGeometry(pTriangles);
        pBands->AppendChild(pShape);
    }
    pRoot->AppendChild(pBands);

    // Two indexed sets sharing positions with repeats, and a shading-language set, nested in an
    // interior node under a second transform, for the flatten and multi-index actions.
    QelPtr<XCoord3fSet> pSharedCoords = MakeFuzzObject<XCoord3fSet>(CLSID_XCoord3fSet);
    pSharedCoords->EditData(4)[1] = {1.0f, 0.0f, 0.0f};
    QelPtr<XNormal3fSet> pNormals = MakeFuzzObject<XNormal3fSet>(CLSID_XNormal3fSet);
    pNormals->EditData(4)[0] = {0.0f, 0.0f, 1.0f};
    QelPtr<XInteriorNode> pNest = MakeFuzzObject<XInteriorNode>(CLSID_XInteriorNode);
    for (uint16_t uLast : {uint16_t{3}, uint16_t{2}}) {
        QelPtr<XIndexSet> pIndices = MakeFuzzObject<XIndexSet>(CLSID_XIndexSet);
        uint16_t* pIndex = pIndices->EditData(6);
        for (uint16_t n = 0; n < 6; ++n) pIndex[n] = n < 5 ? n % 3 : uLast;
        QelPtr<XIndexedTriangleSet> pIndexed = MakeFuzzObject<XIndexedTriangleSet>(CLSID_XIndexedTriangleSet);
        pIndexed->SetIndexSet(pIndices);
        pIndexed->SetCoordSet(pSharedCoords);
        pIndexed->SetNormalSet(pNormals);
        pIndexed->SetTexCoordSet(MakeFuzzObject<XTexCoord2fSet>(CLSID_XTexCoord2fSet));
        static_cast<XTexCoord2fSet*>(pIndexed->GetTexCoordSet())->EditData(4)[3] = {0.5f, 0.5f};
        pIndexed->SetPrimitiveCount(2);
        QelPtr<XShape> pShape = MakeFuzzObject<XShape>(CLSID_XShape);
        pShape->SetGeometry(pIndexed);
        pNest->AppendChild(pShape);
    }
    QelPtr<XSlGeoSet> pSlSet = MakeFuzzObject<XSlGeoSet>(CLSID_XSlGeoSet);
    pSlSet->AppendVertexData(pSharedCoords);
    pSlSet->AppendVertexData(pNormals);
    pSlSet->AppendVertexData(MakeFuzzObject<XTangent3fSet>(CLSID_XTangent3fSet));
    pSlSet->AppendVertexData(MakeFuzzObject<XBinormal3fSet>(CLSID_XBinormal3fSet));
    QelPtr<XShape> pSlShape = MakeFuzzObject<XShape>(CLSID_XShape);
    pSlShape->SetGeometry(pSlSet);
    QelPtr<XBinSelector> pBin = MakeFuzzObject<XBinSelector>(CLSID_XBinSelector);
    pBin->AppendChild(pSlShape);
    pNest->AppendChild(pBin);
    // A matrix core keeps the matrix it is given through the archive (a transform's components
    // would be rebuilt only once changed after reading).
    QelPtr<XMatrix> pNestMatrix = MakeFuzzObject<XMatrix>(CLSID_XMatrix);
    XMatrix43f nestMatrix;
    nestMatrix.SetTranslation(0.0f, 1.0f, 0.0f);
    nestMatrix.m[0][0] = 2.0f;
    pNestMatrix->SetMatrix(nestMatrix);
    QelPtr<XGroup> pNestGroup = MakeFuzzObject<XGroup>(CLSID_XGroup);
    pNestGroup->SetCore(pNestMatrix);
    pNestGroup->AppendChild(pNest);
    pRoot->AppendChild(pNestGroup);

    QelPtr<XUniformMatrix4f> pDequantisation = MakeFuzzObject<XUniformMatrix4f>(CLSID_XUniformMatrix4f);
    pDequantisation->SetName("deQuantValues");
    QelPtr<XUniformInstance> pUniform = MakeFuzzObject<XUniformInstance>(CLSID_XUniformInstance);
    pUniform->SetContents(pDequantisation);
    QelPtr<XUniformInstance> pBoneUniform = MakeFuzzObject<XUniformInstance>(CLSID_XUniformInstance);
    pBoneUniform->SetContents(MakeFuzzObject<XUniformMatrixArray>(CLSID_XUniformMatrixArray));
    QelPtr<XPsShaderInstance> pInstance = MakeFuzzObject<XPsShaderInstance>(CLSID_XPsShaderInstance);
    pInstance->AppendUniform(pUniform);
    pInstance->AppendUniform(pBoneUniform);
    QelPtr<XPsVertexDataSet> pStream = MakeFuzzObject<XPsVertexDataSet>(CLSID_XPsVertexDataSet);
    pStream->SetUsageType(kPsVertexStreamUsage_Position);
    pStream->SetFormat(0x1402);
    pStream->SetDimensions(3);
    pStream->EditData(12)[3] = 0x40;
    QelPtr<XPsGeoSet> pPsSet = MakeFuzzObject<XPsGeoSet>(CLSID_XPsGeoSet);
    pPsSet->AppendVertexData(pStream);
    QelPtr<XPsSkinShape> pSkinned = MakeFuzzObject<XPsSkinShape>(CLSID_XPsSkinShape);
    pSkinned->SetShader(pInstance);
    pSkinned->SetGeometry(pPsSet);
    pSkinned->SetPassTag(XPfxEmitterBase::MakePassTag("NORM"));
    QelPtr<XBone> pBone = MakeFuzzObject<XBone>(CLSID_XBone);
    pSkinned->AppendBone(pBone);
    QelPtr<XSkin> pSkin = MakeFuzzObject<XSkin>(CLSID_XSkin);
    pSkin->SetSkeleton(pBone);
    pSkin->AppendChild(pSkinned);
    pRoot->AppendChild(pSkin);

    QelPtr<XInterleavedGeoSet> pInterleaved = MakeFuzzObject<XInterleavedGeoSet>(CLSID_XInterleavedGeoSet);
    pInterleaved->SetColorFormat(XInterleavedGeoSet::kColor4ub);
    pInterleaved->SetStride(8);
    pInterleaved->SetColorOffset(4);
    pInterleaved->SetNumVertices(2);
    pInterleaved->EditVertexData(16)[7] = 0x80;
    QelPtr<XShape> pInterleavedShape = MakeFuzzObject<XShape>(CLSID_XShape);
    pInterleavedShape->SetShader(pShader);
    pInterleavedShape->SetGeometry(pInterleaved);
    pRoot->AppendChild(pInterleavedShape);

    // Quantised and four-float points, float colours and a font, under a detail core.
    QelPtr<XGroup> pDetailed = MakeFuzzObject<XGroup>(CLSID_XGroup);
    pDetailed->SetCore(MakeFuzzObject<XDetail>(CLSID_XDetail));
    QelPtr<XCoord3sSet_4fScale> pScaled = MakeFuzzObject<XCoord3sSet_4fScale>(CLSID_XCoord3sSet_4fScale);
    pScaled->EditData(2)[1] = {100, -100, 7};
    QelPtr<XCoord3sSet_1uScale> pFixed = MakeFuzzObject<XCoord3sSet_1uScale>(CLSID_XCoord3sSet_1uScale);
    pFixed->EditData(2)[0] = {-100, 100, 7};
    pFixed->SetFractionalBits(4);
    QelPtr<XCoord4fSet> pFour = MakeFuzzObject<XCoord4fSet>(CLSID_XCoord4fSet);
    pFour->EditData(1)[0] = {1.0f, 2.0f, 3.0f, 4.0f};
    QelPtr<XColor4fSet> pFloatColours = MakeFuzzObject<XColor4fSet>(CLSID_XColor4fSet);
    pFloatColours->EditData(1)[0] = {1.0f, 1.0f, 1.0f, 0.5f};
    QelPtr<XMultiTexFontPage> pPage = MakeFuzzObject<XMultiTexFontPage>(CLSID_XMultiTexFontPage);
    QelPtr<XMultiTexFont> pFont = MakeFuzzObject<XMultiTexFont>(CLSID_XMultiTexFont);
    pFont->AppendPage(pPage);
    for (XCoordSet* pPoints : {static_cast<XCoordSet*>(pScaled), static_cast<XCoordSet*>(pFixed),
                               static_cast<XCoordSet*>(pFour)}) {
        QelPtr<XTriangleSet> pTriangles = MakeFuzzObject<XTriangleSet>(CLSID_XTriangleSet);
        pTriangles->SetCoordSet(pPoints);
        pTriangles->SetColorSet(pFloatColours);
        QelPtr<XShape> pShape = MakeFuzzObject<XShape>(CLSID_XShape);
        pShape->SetShader(pFont);
        pShape->SetGeometry(pTriangles);
        pDetailed->AppendChild(pShape);
    }
    pRoot->AppendChild(pDetailed);

    // A multi-shape's batch over a stream named as positions, an emitter, a skeleton root.
    QelPtr<XPsVertexDataSet> pNamed = MakeFuzzObject<XPsVertexDataSet>(CLSID_XPsVertexDataSet);
    pNamed->SetPsParameterName("vPosition");
    pNamed->SetFormat(0x1406);
    pNamed->SetDimensions(4);
    pNamed->EditData(16)[2] = 0x3F;
    QelPtr<XPsGeoSet> pBatchSet = MakeFuzzObject<XPsGeoSet>(CLSID_XPsGeoSet);
    pBatchSet->AppendVertexData(pNamed);
    QelPtr<XPsGeoBatch> pBatch = MakeFuzzObject<XPsGeoBatch>(CLSID_XPsGeoBatch);
    pBatch->SetGeometry(pBatchSet);
    QelPtr<XPsMultiShape> pMulti = MakeFuzzObject<XPsMultiShape>(CLSID_XPsMultiShape);
    pMulti->SetShader(pInstance);
    pMulti->AppendBatch(pBatch);
    QelPtr<XPfxEmitterBase> pEmitter = MakeFuzzObject<XPfxEmitterBase>(CLSID_XPfxEmitterBase);
    pEmitter->AppendChild(pMulti);
    QelPtr<XGroup> pSkeletonRoot = MakeFuzzObject<XGroup>(CLSID_XSkeletonRoot);
    pSkeletonRoot->AppendChild(pEmitter);
    pRoot->AppendChild(pSkeletonRoot);
    pRoot->AppendChild(pMulti);

    pRoot->AppendChild(MakeFuzzObject<XPfxEffectBase>(CLSID_XPfxEffectBase));
    pRoot->AppendChild(MakeFuzzObject<XPsLight>(CLSID_XPsLight));
    pRoot->AppendChild(MakeFuzzObject<XSceneCamera>(CLSID_XSceneCamera));
    pRoot->AppendChild(MakeFuzzObject<XProxy>(CLSID_XProxy));

    QelPtr<IXGraphSet> pSet = NewFuzzGraphSet();
    pSet->AddItem(GUID_PrimaryGraph, static_cast<XContainer*>(pRoot), "actions");
    QelFuzzWriteSeed("actions", ArchiveBytes(pSet));
}

void WriteGraphSetSeeds()
{
    QelPtr<IXUnknown> pEmpty(Qelmo::Get()->CreateObject(CLSID_XGraphSet));
    QelFuzzWriteSeed("empty", ArchiveBytes(static_cast<IXGraphSet*>(static_cast<IXUnknown*>(pEmpty))));

    QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(CLSID_XGraphSet));
    auto* pSet = static_cast<IXGraphSet*>(static_cast<IXUnknown*>(pObject));
    QelPtr<XGroup> pShared = MakeFuzzObject<XGroup>(CLSID_XGroup);
    pSet->AddItem(GUID_GraphicalResource, static_cast<XContainer*>(pShared), "resource");
    pSet->AddItem(GUID_PrimaryGraph, static_cast<XContainer*>(pShared), "primary");
    QelPtr<XLineStripSet> pLines = MakeFuzzObject<XLineStripSet>(CLSID_XLineStripSet);
    pLines->EditStripLengths(2)[1] = 5;
    pSet->AddItem(GUID_GeometryGraph, static_cast<XContainer*>(pLines), "geometry");
    QelFuzzWriteSeed("three-items", ArchiveBytes(pSet));

    QelPtr<XParticleSet> pParticles = MakeFuzzObject<XParticleSet>(CLSID_XParticleSet);
    pParticles->EditPositionSize(4);
    pParticles->EditAlpha(2);
    pSet->AddItem(GUID_GeometryGraph, static_cast<XContainer*>(pParticles), "particles");
    QelFuzzWriteSeed("particles", ArchiveBytes(pSet));

    QelPtr<IXUnknown> pShadedObject(Qelmo::Get()->CreateObject(CLSID_XGraphSet));
    auto* pShadedSet = static_cast<IXGraphSet*>(static_cast<IXUnknown*>(pShadedObject));
    QelPtr<XShape> pShape = MakeFuzzObject<XShape>(CLSID_XShape);
    QelPtr<XSimpleShader> pShader = MakeFuzzObject<XSimpleShader>(CLSID_XSimpleShader);
    QelPtr<XStencilTest> pStencil = MakeFuzzObject<XStencilTest>(CLSID_XStencilTest);
    pStencil->SetTestMask(0x0F);
    XShader::SetAttribute(pShader, MakeFuzzObject<XMaterial>(CLSID_XMaterial));
    XShader::SetAttribute(pShader, pStencil);
    pShader->SetName("shader");
    pShape->SetShader(pShader);
    pShape->SetGeometry(pLines);
    pShadedSet->AddItem(GUID_PrimaryGraph, static_cast<XContainer*>(pShape), "shaded");
    QelFuzzWriteSeed("shaded", ArchiveBytes(pShadedSet));
    WriteSceneClassSeed();

    WriteLightSeed();
    WriteSkinningSeed();
    WriteExportedSeed();
    WriteLevelSeeds();
    WriteActionSeed();
}

template <class T>
QelPtr<T> MakeFuzzAction()
{
    IXAction* pAction = nullptr;
    Qelmo::Get()->CreateInstance(*T::c_class.GetGuid(), IID_IXAction, reinterpret_cast<void**>(&pAction));
    QelPtr<T> action(static_cast<T*>(pAction));
    if (pAction) pAction->Release();
    return action;
}

// The indexed geometry sets alive now whose index set is a plain 16-bit one: what the multi-index
// action converts.
std::vector<QelPtr<XIndexedGeoSet>> PlainIndexedGeoSets()
{
    std::vector<QelPtr<XIndexedGeoSet>> sets;
    const auto collect = [&](XIndexedGeoSet* pSet) {
        XIndexArray* pIndices = pSet->GetIndexSet();
        if (pIndices && pIndices->GetClass()->IsKindOf(&XIndexSet::c_class)) sets.emplace_back(pSet);
    };
    XS::ForEachLive<XIndexedGeoSet>(collect);
    XS::ForEachLive<XIndexedTriangleSet>(collect);
    XS::ForEachLive<XIndexedQuadSet>(collect);
    XS::ForEachLive<XIndexedTriangleStripSet>(collect);
    XS::ForEachLive<XIndexedTriangleFanSet>(collect);
    XS::ForEachLive<XIndexedLineSet>(collect);
    XS::ForEachLive<XIndexedLineStripSet>(collect);
    return sets;
}

// Every index of a list the multi-index action made lies inside the values of its attribute set.
template <class Set>
void RequireIndicesInside(XIndexArray* pList, XContainer* pAttributes)
{
    if (!pList) return;
    auto* pSet = QelDynamicCast<Set>(pAttributes);
    QelFuzzRequire(pSet != nullptr, "a multi-index list without its attribute set");
    if (!pSet) return;
    const uint32_t nValues = pSet->GetCount();
    if (auto* p8 = QelDynamicCast<XIndexSet8>(pList))
        for (uint32_t n = 0; n < p8->GetCount(); ++n) QelFuzzRequire(p8->GetData()[n] < nValues, "an index beyond its values");
    if (auto* p16 = QelDynamicCast<XIndexSet>(pList))
        for (uint32_t n = 0; n < p16->GetCount(); ++n) QelFuzzRequire(p16->GetData()[n] < nValues, "an index beyond its values");
}

// The graph-rewriting actions: detail centres, per-attribute indices (whose lists must stay
// inside their values), a filter of a bound and a dissolving flatten action, then flattening that
// bakes, alone and with dissolving.
void ApplyFuzzRewrites(XContainer* pGraph)
{
    MakeFuzzAction<XUpdateDetailCentersAction>()->Apply(pGraph);
    const std::vector<QelPtr<XIndexedGeoSet>> candidates = PlainIndexedGeoSets();
    MakeFuzzAction<XMultiIndexSetAction>()->Apply(pGraph);
    for (XIndexedGeoSet* pSet : candidates) {
        auto* pMulti = QelDynamicCast<XMultiIndexSet>(pSet->GetIndexSet());
        if (!pMulti) continue;
        RequireIndicesInside<XCoord3fSet>(pMulti->GetPositionIndices(), pSet->GetCoordSet());
        RequireIndicesInside<XNormal3fSet>(pMulti->GetNormalIndices(), pSet->GetNormalSet());
        RequireIndicesInside<XColor4ubSet>(pMulti->GetColorIndices(), pSet->GetColorSet());
        RequireIndicesInside<XTexCoord2fSet>(pMulti->GetTexCoordIndices(), pSet->GetTexCoordSet());
    }
    QelPtr<XGraphFilter> pFilter = MakeFuzzAction<XGraphFilter>();
    QelPtr<XFlattenAction> pFiltered = MakeFuzzAction<XFlattenAction>();
    pFiltered->SetFlattenOptions(IXFlattenAction::kDissolveInteriorNodes);
    pFilter->AddAction(MakeFuzzAction<XBoundAction>().operator XBoundAction*());
    pFilter->AddAction(pFiltered);
    pFilter->Apply(pGraph);
    for (const uint32_t uOptions : {2u, 3u}) {
        QelPtr<XFlattenAction> pFlatten = MakeFuzzAction<XFlattenAction>();
        pFlatten->SetFlattenOptions(uOptions);
        pFlatten->Apply(pGraph);
    }
}

// The actions a loaded graph meets: transparency classes and their attributes, the structure
// check, bounds, one frame of the cull-and-sort action with two bins and no camera, and a gather
// into a scene.
void ApplyFuzzActions(XContainer* pGraph)
{
    MakeFuzzAction<XUpdateTransparencyAction>()->Apply(pGraph);
    MakeFuzzAction<XInitTransparencyAction>()->Apply(pGraph);
    QelPtr<XVerifyAction> pVerify = MakeFuzzAction<XVerifyAction>();
    const QelPtr<XMemoryStream> pReport = XMemoryStream::Create();
    pVerify->SetReportStream(pReport);
    pVerify->Apply(pGraph);
    MakeFuzzAction<XBoundAction>()->Apply(pGraph);
    QelPtr<XCullSortAction> pCull = MakeFuzzAction<XCullSortAction>();
    pCull->ResetFrame();
    pCull->Apply(pGraph);
    pCull->SortAndBuildDisplayList();
    pCull->ResetFrame();
    QelPtr<IXUnknown> pSceneObject(Qelmo::Get()->CreateObject(CLSID_XScene));
    auto* pScene = static_cast<IXScene*>(static_cast<IXUnknown*>(pSceneObject));
    QelPtr<XGatherSceneAction> pGather = MakeFuzzAction<XGatherSceneAction>();
    pGather->SetScene(pScene);
    pGather->Apply(pGraph);
    const XMatrix43f* pMatrix = nullptr;
    XContainer* pObject = nullptr;
    uintptr_t uRoot = 0;
    for (uint32_t n = 0; n < pScene->GetCameraCount(); ++n)
        if (XSUCCEEDED(pScene->GetCamera(n, &pObject, &uRoot))) pScene->GetCameraMatrix(pObject, uRoot, &pMatrix);
    for (uint32_t n = 0; n < pScene->GetLightCount(); ++n)
        if (XSUCCEEDED(pScene->GetLight(n, &pObject, &uRoot))) pScene->GetLightMatrix(pObject, uRoot, &pMatrix);
    for (uint32_t n = 0; n < pScene->GetProxyCount(); ++n)
        if (XSUCCEEDED(pScene->GetProxy(n, &pObject, &uRoot))) pScene->GetProxyMatrix(pObject, uRoot, &pMatrix);
    QelPtr<XCompareGraphsAction> pCompare = MakeFuzzAction<XCompareGraphsAction>();
    pCompare->SetCompareRoot(pGraph);
    QelFuzzRequire(pCompare->Apply(pGraph) != 1, "a graph differs from itself");
    pCompare->SetCompareRoot(nullptr);
    MakeFuzzAction<XOptimizeAttributesAction>()->Apply(pGraph);
    ApplyFuzzRewrites(pGraph);
}

// Every lookup of every item and the actions on each graph, then a write of the whole set.
void WalkGraphSet(IXGraphSet* pSet)
{
    const uint32_t nItems = pSet->GetItemCount();
    for (uint32_t i = 0; i < nItems && i < 4096; ++i) {
        GUID type{};
        IXSerializable* pGraph = nullptr;
        XString name;
        if (XFAILED(pSet->GetItem(i, &type, &pGraph, &name))) continue;
        if (XContainer* pContainer = QelDynamicCast<XContainer>(pGraph)) ApplyFuzzActions(pContainer);
        if (pGraph) pGraph->Release();
        const uint32_t nOfType = pSet->GetTypeCount(type);
        if (XSUCCEEDED(pSet->GetGraphByType(type, nOfType - 1, &pGraph)) && pGraph) pGraph->Release();
        if (XSUCCEEDED(pSet->GetGraphByTypeAndName(type, name.CStr(), &pGraph)) && pGraph) pGraph->Release();
    }
    ArchiveBytes(pSet);
}

}  // namespace

// Reference cycles that a hostile archive makes outlive it by design (see the design notes on graph
// sets): leaks are no finding for this target.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartSceneEngineForFuzzing();
    if (QelFuzzSeedsWanted()) WriteGraphSetSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    StartSceneEngineForFuzzing();
    if (uSize > (1u << 20)) return 0;
    IXSerializable* pRootRaw = nullptr;
    const HRESULT hr = QelReadObjectFromMemory(pData, static_cast<uint32_t>(uSize), &pRootRaw);
    QelPtr<IXSerializable> pRoot;
    pRoot.Attach(pRootRaw);
    if (XFAILED(hr) || !pRoot) return 0;
    IXGraphSet* pSet = nullptr;
    if (XSUCCEEDED(pRoot->QueryInterface(IID_IXGraphSet, reinterpret_cast<void**>(&pSet)))) {
        WalkGraphSet(pSet);
        pSet->Release();
    }
    return 0;
}
