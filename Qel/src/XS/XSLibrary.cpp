/*
 * Brings the scene-graph library into engine start-up along two separate paths. One lists the unit
 * and its state-manager module with XAutoInit; the other hands the class records to
 * QelClassManager and then calls the library's method registrars. The unit, its context and the
 * module are single static objects in an unnamed namespace, tied together by address, so the
 * start-up code and the two accessors work on the same instances. Neither path calls the other, so
 * the order between them is up to the program that calls both.
 */
#include "XS/XSLibrary.h"

#include "XS/XAttribute.h"
#include "XS/XBinSelector.h"
#include "XS/XBone.h"
#include "XS/XBoundAction.h"
#include "XS/XBoundBoxGroup.h"
#include "XS/XCalculateMipMapsAction.h"
#include "XS/XCamera.h"
#include "XS/XChildSelector.h"
#include "XS/XCloneAction.h"
#include "XS/XCompareGraphsAction.h"
#include "XS/XCollisionData.h"
#include "XS/XConsoleSkinForms.h"
#include "XS/XContainerSelector.h"
#include "XS/XCore.h"
#include "XS/XCubeTextureMap.h"
#include "XS/XCustomizeTexturesAction.h"
#include "XS/XCullSortAction.h"
#include "XS/XDrawAction.h"
#include "XS/XCustomShaders.h"
#include "XS/XData.h"
#include "XS/XDetail.h"
#include "XS/XDetailObjectsData.h"
#include "XS/XDisplayList.h"
#include "XS/XExportAttribute.h"
#include "XS/XExternalReference.h"
#include "XS/XFlattenAction.h"
#include "XS/XFog.h"
#include "XS/XFullScreenQuad.h"
#include "XS/XGeoSet.h"
#include "XS/XGatherSceneAction.h"
#include "XS/XSearchAction.h"
#include "XS/XGeometry.h"
#include "XS/XGraphFilter.h"
#include "XS/XGraphFilterContext.h"
#include "XS/XGraphSet.h"
#include "XS/XGroup.h"
#include "XS/XIndexArray.h"
#include "XS/XInitTransparencyAction.h"
#include "XS/XImage.h"
#include "XS/XIndexedGeoSet.h"
#include "XS/XInteriorNode.h"
#include "XS/XInterleavedGeoSet.h"
#include "XS/XJointTransform.h"
#include "XS/XLevelExportedData.h"
#include "XS/XLight.h"
#include "XS/XLightGrid.h"
#include "XS/XLightScope.h"
#include "XS/XLineAttributes.h"
#include "XS/XLineSet.h"
#include "XS/XMatrix.h"
#include "XS/XMatrixEntry.h"
#include "XS/XMultiIndexSetAction.h"
#include "XS/XNamedAttribute.h"
#include "XS/XNode.h"
#include "XS/XOptimizeTexturesAction.h"
#include "XS/XParameterChunk.h"
#include "XS/XPalette.h"
#include "XS/XParticleSet.h"
#include "XS/XPathFinderData.h"
#include "XS/XPfxEffectBase.h"
#include "XS/XPfxEmitterBase.h"
#include "XS/XPfxModuleBase.h"
#include "XS/XPsGeoSet.h"
#include "XS/XPsProg.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"
#include "XS/XPsTexFont.h"
#include "XS/XPsTextureReference.h"
#include "XS/XPivotTransform.h"
#include "XS/XPlatformSelector.h"
#include "XS/XPositionData.h"
#include "XS/XProxy.h"
#include "XS/XPsLight.h"
#include "XS/XQelInfoNode.h"
#include "XS/XRegionData.h"
#include "XS/XRenderAttributes.h"
#include "XS/XQuatTransform.h"
#include "XS/XRenderCanvas.h"
#include "XS/XRenderEffectShapes.h"
#include "XS/XResourceManager.h"
#include "XS/XResourceRequestHandler.h"
#include "XS/XScene.h"
#include "XS/XSceneCamera.h"
#include "XS/XSceneFunc.h"
#include "XS/XSceneryEffectData.h"
#include "XS/XScreenText.h"
#include "XS/XOptimizeAttributesAction.h"
#include "XS/XSetShaderAttributeAction.h"
#include "XS/XShader.h"
#include "XS/XShaderLibraryNode.h"
#include "XS/XShaderProgLibrary.h"
#include "XS/XShape.h"
#include "XS/XSkeleton.h"
#include "XS/XSkeletonRoot.h"
#include "XS/XSkin.h"
#include "XS/XSkinShape.h"
#include "XS/XSlGeoSet.h"
#include "XS/XSlProg.h"
#include "XS/XSlShader.h"
#include "XS/XSpriteSets.h"
#include "XS/XStringTable.h"
#include "XS/XTexFont.h"
#include "XS/StdActionMethods.h"
#include "XS/XStateManager.h"
#include "XS/XStateManagerSingleton.h"
#include "XS/XSwitch.h"
#include "XS/XTextureGen.h"
#include "XS/XTextureMap.h"
#include "XS/XTgaLoader.h"
#include "XS/XTexturePlacement2D.h"
#include "XS/XTextureStage.h"
#include "XS/XTransform.h"
#include "XS/XTreeCullNode.h"
#include "XS/XTriggerBox.h"
#include "XS/XUniform.h"
#include "XS/XUpdateAction.h"
#include "XS/XUpdateDetailCentersAction.h"
#include "XS/XUpdateTransparencyAction.h"
#include "XS/XVerifyAction.h"
#include "XS/XTraversalMask.h"
#include "XS/XVertexAttributeSets.h"
#include "XS/XVertexDataSet.h"
#include "XS/XViewPlaneAlignTransform.h"
#include "XS/XVisibilityData.h"
#include "XS/XWeightSet.h"

#include "XBase/QelClassManager.h"

namespace {

// The unit below is given this object's address and GetXSUnitContext returns a reference to it, so
// a change made through one is seen through the other. It is declared ahead of the unit because
// the unit's initializer names it, and as a static object it lives until the program ends.
XUnitContext g_sceneGraphContext;

// The initializers are matched by position, so a change to the order of XUnit's members has to be
// carried over here. The unit is not const because GetXSUnit hands it out through a non-const
// pointer. It stands before the module because the module is constructed with its address: static
// objects of one source file are initialized in the order of their definitions, so the unit is
// ready by then.
XUnit g_sceneGraphUnit = {kXSUnitName, nullptr, nullptr, &UNITID_XS, 0, &g_sceneGraphContext, 0, 1};

// The render-state manager exists while the engine runs, so that every attribute class set up
// gets its index.
XModule g_stateManagerModule("StateManager", &XStateManagerSingleton::StartModule, &XStateManagerSingleton::StopModule,
                             0, &g_sceneGraphUnit);

// The library's fixed registration order. Classes of the library that are not built yet have no
// entry; each takes its place in this order when it comes.
QelClass* const kSceneGraphClasses[] = {
    &XOglTextureMap::c_class,
    &XTextureMap::c_class,
    &XMultiTextureStage::c_class,
    &XGenericTextureGen::c_class,
    &XTexturePlacement2DParameters::c_class,
    &XTexturePlacement2D::c_class,
    &XTextureMatrix::c_class,
    &XTextureGen::c_class,
    &XTextureStage::c_class,
    &XPalette::c_class,
    &XImage::c_class,
    &XBlendModeGL::c_class,
    &XPolygonOffset::c_class,
    &XLightingEnable::c_class,
    &XFillMode::c_class,
    &XCullFace::c_class,
    &XShadeMode::c_class,
    &XDepthTest::c_class,
    &XZBufferWriteEnable::c_class,
    &XStencilTest::c_class,
    &XDrawMask::c_class,
    &XIgnoreVertexAlpha::c_class,
    &XPerPixelAlphaBlend::c_class,
    &XAlphaTest::c_class,
    &XMaterial::c_class,
    &XAttribute::c_class,
    &XStringTable::c_class,
    &XMultiTexFont::c_class,
    &XMultiTexFontPage::c_class,
    &XTexFont::c_class,
    &XMultiTexShader::c_class,
    &XMultiShader::c_class,
    &XSimpleShader::c_class,
    &XShader::c_class,
    &XShape::c_class,
    &XParameterChunk::c_class,
    &XCore::c_class,
    &XGroup::c_class,
    &XInteriorNode::c_class,
    &XNode::c_class,
    &XExternalReference::c_class,
    &XContainerSelector::c_class,
    &XMultiPageSpriteSet::c_class,
    &XPlaneAlignedSpriteSet::c_class,
    &XBillboardSpriteSet::c_class,
    &XDepthSpriteSet::c_class,
    &XSpriteSet::c_class,
    &XSceneCamera::c_class,
    &XRenderSetTarget::c_class,
    &XRenderCopy::c_class,
    &XProxy::c_class,
    &XSkeleton::c_class,
    &XBone::c_class,
    &XSkinShape::c_class,
    &XSkin::c_class,
    &XPaletteWeightSet::c_class,
    &XWeightSet::c_class,
    &XNgcSkinCoordSet::c_class,
    &XPS2SkinnedTriStripSet::c_class,
    &XPS2SkinnedTriSet::c_class,
    &XPlatformSelector::c_class,
    &XBinModifier::c_class,
    &XBinSelector::c_class,
    &XProjectionMatrixEntry::c_class,
    &XMatrixEntry::c_class,
    &XUnfilteredDisplayList::c_class,
    &XDisplayList::c_class,
    &XDetailSwitch::c_class,
    &XDetail::c_class,
    &XTraversalMask::c_class,
    &XViewPlaneAlignTransform::c_class,
    &XJointTransform::c_class,
    &XPivotTransform::c_class,
    &XTransform::c_class,
    &XQuatTransform::c_class,
    &XMatrix::c_class,
    &XChildSelector::c_class,
    &XSwitch::c_class,
    &XMultiIndexSet::c_class,
    &XIndexSet8::c_class,
    &XIndexSet::c_class,
    &XIndexArray::c_class,
    &XTexCoord4sSet::c_class,
    &XTexCoord2sSet::c_class,
    &XTexCoord3fSet::c_class,
    &XTexCoord2fSet::c_class,
    &XMultiTexCoordSet::c_class,
    &XConstColorSet::c_class,
    &XColor4444Set::c_class,
    &XColor4ubSet::c_class,
    &XColor4fSet::c_class,
    &XNormal4bSet::c_class,
    &XNormal4fSet::c_class,
    &XNormal3bSet::c_class,
    &XNormal3fSet::c_class,
    &XNormal3sSet_1uScale::c_class,
    &XNormal3sSet::c_class,
    &XCoord4fSet::c_class,
    &XCoord3sSet_1uScale::c_class,
    &XCoord3sSet_4fScale::c_class,
    &XCoord3sSet::c_class,
    &XCoord3fSet::c_class,
    &XTexCoordSet::c_class,
    &XColorSet::c_class,
    &XNormalSet::c_class,
    &XCoordSet::c_class,
    &XVertexDataSet::c_class,
    &XIndexedTriangleFanSet::c_class,
    &XIndexedTriangleStripSet::c_class,
    &XIndexedQuadSet::c_class,
    &XIndexedTriangleSet::c_class,
    &XIndexedGeoSet::c_class,
    &XTriangleFanSet::c_class,
    &XTriangleStripSet::c_class,
    &XQuadSet::c_class,
    &XTriangleSet::c_class,
    &XLineStipple::c_class,
    &XLineWidth::c_class,
    &XLineSet::c_class,
    &XLineStripSet::c_class,
    &XIndexedLineSet::c_class,
    &XIndexedLineStripSet::c_class,
    &XGeoSet::c_class,
    &XScreenText::c_class,
    &XParticleSet::c_class,
    &XGeometry::c_class,
    &XUpdateTransparencyAction::c_class,
    &XTgaLoader::c_class,
    &XSetShaderAttributeAction::c_class,
    &XSearchAction::c_class,
    &XScene::c_class,
    &XResourceRequestHandler::c_class,
    &XResourceManager::c_class,
    &XOptimizeTexturesAction::c_class,
    &XOptimizeAttributesAction::c_class,
    &XMultiIndexSetAction::c_class,
    &XInitTransparencyAction::c_class,
    &XGraphSet::c_class,
    &XGraphFilter::c_class,
    &XGraphFilterContext::c_class,
    &XDrawAction::c_class,
    &XCullSortAction::c_class,
    &XCloneAction::c_class,
    &XBoundAction::c_class,
    &XStateManager::c_class,
    &XCamera::c_class,
    &XInterleavedGeoSet::c_class,
    &XScreenCopy::c_class,
    &XUpdateDetailCentersAction::c_class,
    &XCoord4psSet::c_class,
    &XCoord4sSet::c_class,
    &XCoord3psSet::c_class,
    &XBlurEffect::c_class,
    &XBloomShape::c_class,
    &XFocusBlurShape::c_class,
    &XExportAttributeInt::c_class,
    &XExportAttribute::c_class,
    &XQelInfoNode::c_class,
    &XExportAttributeString::c_class,
    &XExportAttributeFloat::c_class,
    &XExportAttributeBool::c_class,
    &XSceneFunc::c_class,
    &XCompareGraphsAction::c_class,
    &XVerifyAction::c_class,
    &XUpdateAction::c_class,
    &XGatherSceneAction::c_class,
    &XCustomizeTexturesAction::c_class,
    &XCalculateMipMapsAction::c_class,
    &XFog::c_class,
    &XCloudShader::c_class,
    &XWaterShader::c_class,
    &XEnvironmentMapShader::c_class,
    &XCubeTextureMap::c_class,
    &XTextureSpherical::c_class,
    &XImage3D::c_class,
    &XLevelExportedData::c_class,
    &XFlattenAction::c_class,
    &XLightGrid::c_class,
    &XPositionData::c_class,
    &XVisibilityData::c_class,
    &XVisibilityDataItem::c_class,
    &XRegionData::c_class,
    &XCollisionData::c_class,
    &XCollisionGeometry::c_class,
    &XPathFinderData::c_class,
    &XTreeCullNode::c_class,
    &XLightScope::c_class,
    &XD3dSpotLight::c_class,
    &XOglSpotLight::c_class,
    &XSpotLight::c_class,
    &XOglShadowSpotLight::c_class,
    &XPointLight::c_class,
    &XDirectionalLight::c_class,
    &XLight::c_class,
    &XDetailObjectsData::c_class,
    &XSceneryEffectData::c_class,
    &XTriggerBox::c_class,
    &XBoundBoxGroup::c_class,
    &XLightmapShader::c_class,
    &XSlTextureMap::c_class,
    &XNamedAttribute::c_class,
    &XSlGeoSet::c_class,
    &XSLCubeTexture::c_class,
    &XSlProg::c_class,
    &XSlCgProg::c_class,
    &XSlGeomProg::c_class,
    &XSlFragProg::c_class,
    &XSlVertProg::c_class,
    &XSlShader::c_class,
    &XSlShaderInstance::c_class,
    &XSlShadowMap::c_class,
    &XDataMatrix4f::c_class,
    &XData::c_class,
    &XDataVector4f::c_class,
    &XDataFloat::c_class,
    &XDataMatrixHandles::c_class,
    &XViewMatrixEntry::c_class,
    &XUniformInstance::c_class,
    &XUniformLightData::c_class,
    &XUniformVector4f::c_class,
    &XUniformTime::c_class,
    &XUniformFloat::c_class,
    &XUniformMatrixArray::c_class,
    &XUniformMatrix4f::c_class,
    &XUniformViewMatrixInverse::c_class,
    &XUniformWorldViewProjectionMatrix::c_class,
    &XUniformWorldViewMatrix::c_class,
    &XUniform::c_class,
    &XSlProxyTexture::c_class,
    &XSlSkinnedVertProg::c_class,
    &XShaderLibraryFolder::c_class,
    &XPsShaderLibraryRedirect::c_class,
    &XPsShaderLibraryShader::c_class,
    &XShaderLibraryRedirect::c_class,
    &XShaderLibraryShader::c_class,
    &XShaderLibraryNode::c_class,
    &XShaderProgLibraryFolder::c_class,
    &XShaderProgLibraryReference::c_class,
    &XPsProgReference::c_class,
    &XPsSkinShape::c_class,
    &XPsShape::c_class,
    &XPsGeoSet::c_class,
    &XPsVertexDataSet::c_class,
    &XPsShaderInstance::c_class,
    &XPsShaderPrototype::c_class,
    &XPsFragProg::c_class,
    &XPsSkinnedVertProg::c_class,
    &XPsVertProg::c_class,
    &XPsProg::c_class,
    &XPsProxyTexture::c_class,
    &XPsTextureReference::c_class,
    &XRenderCanvas::c_class,
    &XPfxEffectBase::c_class,
    &XPfxEmitterBase::c_class,
    &XPfxModuleBase::c_class,
    &XTangent4bSet::c_class,
    &XTangent4fSet::c_class,
    &XBinormal4bSet::c_class,
    &XBinormal4fSet::c_class,
    &XTangent3bSet::c_class,
    &XTangent3fSet::c_class,
    &XBinormal3bSet::c_class,
    &XBinormal3fSet::c_class,
    &XTangent3sSet::c_class,
    &XBinormal3sSet::c_class,
    &XTangentSet::c_class,
    &XBinormalSet::c_class,
    &XConservativeCloneAction::c_class,
    &XFullScreenQuad::c_class,
    &XPsMultiGeoSet::c_class,
    &XPsMultiShape::c_class,
    &XPsGeoBatch::c_class,
    &XUniformGameTime::c_class,
    &XPsMultiTexFont::c_class,
    &XPsMultiTexFontPage::c_class,
    &XPsTexFont::c_class,
    &XUniformTextureSize::c_class,
    &XUniformVector2f::c_class,
    &XUniformShadowMatrix::c_class,
    &XPsPreCompiledFragProg::c_class,
    &XPsPreCompiledSkinnedVertProg::c_class,
    &XPsPreCompiledVertProg::c_class,
    &XPsPreCompiledProg::c_class,
    &XUniformProxy::c_class,
    &XPsLight::c_class,
    &XUniformViewMatrix::c_class,
    &XSkeletonRoot::c_class,
    &XPsPreCompiledGeoProg::c_class,
    &XPsPreCompiledExportProg::c_class,
    &XPsGeoProg::c_class,
    &XPsExportProg::c_class,
};

}  // namespace

// Passes on the addresses of the static objects above, so there is nothing to free afterwards and
// nothing that goes out of scope while the engine runs. The unit is listed first, then the module
// that was constructed with a pointer to it. The function keeps no record of having run, so the
// rule that it is called once is the caller's to keep.
void RegisterXSUnit()
{
    XAutoInit::RegisterUnit(&g_sceneGraphUnit);
    // The module carries the addresses of StartModule and StopModule, and this function calls
    // neither of them itself. Listing the module is thus a separate step from bringing the state
    // manager to life.
    XAutoInit::RegisterModule(&g_stateManagerModule);
}

// Gives out the one static unit, so the pointer is never null and is the same on each call, even
// before RegisterXSUnit has run. It is borrowed: a caller must not delete it. The object has
// internal linkage, so code in other source files cannot name it and comes through here instead.
XUnit* GetXSUnit()
{
    return &g_sceneGraphUnit;
}

// Returns the very object whose address the unit was initialized with, not a copy. A caller that
// wants to share state with the unit must keep the result as a reference; storing it in a plain
// XUnitContext variable would detach it from the unit.
XUnitContext& GetXSUnitContext()
{
    return g_sceneGraphContext;
}

// Works in two phases: first the class records of the table, then the method lists. Neither phase
// reports a result, and the function itself creates no instance and runs no class set-up; a
// function such as XSceneCamera::Setup is only attached to its class record by the implementing
// macro. The loop takes its length from the array, so a new class needs its header and a row in
// the table, with no count to keep in step.
void RegisterSceneGraphClasses()
{
    // Pushing at the head turns the order round: rows A, B, C read C, B, A from the head of the
    // pending list. Of this library's records the first row, XOglTextureMap, therefore ends up
    // deepest and the last row, XPsExportProg, in front. Moving a row changes who is met first:
    // XSceneCamera has XNode as its base and stands eight rows after it, so a walk from the head
    // comes to the derived class before the base.
    for (QelClass* pClass : kSceneGraphClasses) QelClassManager::RegisterClass(pClass);
    // The nineteen calls from here to RegisterCustomizeTexturesMethods each have an action class
    // of a matching name in the table, but the two orders differ: verify is third here, while the
    // row of XVerifyAction comes long after those of XDrawAction and XCullSortAction. Nothing ties
    // a call to a row by position, so an action with methods to bind needs both its row and its
    // call.
    RegisterUpdateTransparencyMethods();
    RegisterInitTransparencyMethods();
    RegisterVerifyMethods();
    RegisterSetShaderAttributeMethods();
    RegisterDrawActionMethods();
    RegisterCullSortMethods();
    RegisterBoundMethods();
    // XScene relies on this action: its matrix queries apply an XUpdateAction to each core of a
    // path before they read the core's matrix.
    RegisterUpdateMethods();
    RegisterUpdateDetailCentersMethods();
    // This belongs to the action that fills an XScene with cameras, lights and proxies, together
    // with their paths.
    RegisterGatherSceneMethods();
    RegisterSearchMethods();
    // The table also has a row for XConservativeCloneAction, which has no call of its own name in
    // this sequence; a row therefore does not imply a call.
    RegisterCloneMethods();
    RegisterFlattenMethods();
    RegisterMultiIndexSetMethods();
    RegisterCompareGraphsMethods();
    RegisterOptimizeAttributesMethods();
    RegisterOptimizeTexturesMethods();
    RegisterCalculateMipMapsMethods();
    RegisterCustomizeTexturesMethods();
    // Comes last, after the lists that belong to single actions. It is the one call here without
    // an action class of the same name in the table.
    RegisterStandardActionMethods();
}
