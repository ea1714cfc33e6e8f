/*
 * Compares the run-time class records of the scene library with values written out by hand, so
 * that a changed identifier, base, layout version, field order or flag byte makes a test fail. The
 * tests start from the static c_class objects, look some of them up again through the Qelmo
 * registry, and create objects to ask which class they belong to. The kClasses table serves the
 * identity test, while category counts, non-container classes, field lists and field flags have
 * tables local to their own tests. Beyond the class objects and the registry themselves, nothing
 * is carried from one test to the next.
 */
#include "SceneTestSupport.h"

#include "XS/XAttribute.h"
#include "XS/XBinSelector.h"
#include "XS/XBone.h"
#include "XS/XBoundBoxGroup.h"
#include "XS/XCamera.h"
#include "XS/XChildSelector.h"
#include "XS/XCollisionData.h"
#include "XS/XConsoleSkinForms.h"
#include "XS/XContainerSelector.h"
#include "XS/XCore.h"
#include "XS/XCubeTextureMap.h"
#include "XS/XCustomShaders.h"
#include "XS/XData.h"
#include "XS/XDetail.h"
#include "XS/XDetailObjectsData.h"
#include "XS/XDisplayList.h"
#include "XS/XExportAttribute.h"
#include "XS/XExternalReference.h"
#include "XS/XFog.h"
#include "XS/XFullScreenQuad.h"
#include "XS/XGeoSet.h"
#include "XS/XGraphSet.h"
#include "XS/XGroup.h"
#include "XS/XImage.h"
#include "XS/XIndexArray.h"
#include "XS/XIndexedGeoSet.h"
#include "XS/XInterleavedGeoSet.h"
#include "XS/XJointTransform.h"
#include "XS/XLevelExportedData.h"
#include "XS/XLight.h"
#include "XS/XLightGrid.h"
#include "XS/XLightScope.h"
#include "XS/XMatrixEntry.h"
#include "XS/XLineAttributes.h"
#include "XS/XLineSet.h"
#include "XS/XNamedAttribute.h"
#include "XS/XPalette.h"
#include "XS/XParameterChunk.h"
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
#include "XS/XQuatTransform.h"
#include "XS/XRegionData.h"
#include "XS/XRenderAttributes.h"
#include "XS/XRenderCanvas.h"
#include "XS/XRenderEffectShapes.h"
#include "XS/XResourceManager.h"
#include "XS/XResourceRequestHandler.h"
#include "XS/XSceneCamera.h"
#include "XS/XSceneFunc.h"
#include "XS/XSceneryEffectData.h"
#include "XS/XSetShaderAttributeAction.h"
#include "XS/XShaderLibraryNode.h"
#include "XS/XShaderProgLibrary.h"
#include "XS/XScreenText.h"
#include "XS/XShader.h"
#include "XS/XShape.h"
#include "XS/XSkeleton.h"
#include "XS/XSkeletonRoot.h"
#include "XS/XSkin.h"
#include "XS/XSkinShape.h"
#include "XS/XSlGeoSet.h"
#include "XS/XSlProg.h"
#include "XS/XSlShader.h"
#include "XS/XSpriteSets.h"
#include "XS/XStateManager.h"
#include "XS/XStringTable.h"
#include "XS/XSwitch.h"
#include "XS/XTexFont.h"
#include "XS/XTextureGen.h"
#include "XS/XTextureMap.h"
#include "XS/XTexturePlacement2D.h"
#include "XS/XTextureStage.h"
#include "XS/XTraversalMask.h"
#include "XS/XTreeCullNode.h"
#include "XS/XTriggerBox.h"
#include "XS/XUniform.h"
#include "XS/XVertexAttributeSets.h"
#include "XS/XViewPlaneAlignTransform.h"
#include "XS/XVisibilityData.h"
#include "XS/XWeightSet.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace XSTest;

// One expected record, filled by position from the two row macros below. The member order must
// therefore match the order of the values in both macros. pszName and pszGuid have the same type,
// so swapping those two would still compile and would show up only as failures in the identity
// test.
struct ClassRow
{
    // Points at the static class object itself, not at a copy, which lets the tests compare
    // records by address. The type is XContainerClass because the index checks need it:
    // GetClassIndex is called through this pointer, and GetByIndex is a static of that class.
    XContainerClass* pClass;
    // Expected registered name, which also serves as the label in the failure messages of the
    // identity test. The macros derive it from the class token, so it follows the C++ spelling
    // exactly, including odd capitals such as the one in XSLCubeTexture.
    const char* pszName;
    // Identifier in its braced text form, turned into a GUID by QelParseGuid when the test runs.
    // Some rows differ in a few digits only: XPsFragProg and XPsExportProg start with the same
    // three groups, so identifiers have to be compared as a whole when a row is added or edited.
    const char* pszGuid;
    // The direct base, one step up the chain. It is a plain QelClass pointer, the type that the
    // result of GetBaseClass is compared against. XContainer appears here as a base but has no row
    // of its own, so the chains checked by this table end there.
    QelClass* pBase;
    // Layout version belonging to this class alone; it is not inherited. XImage expects 7 while
    // XImage3D, derived from it, expects 0, and XPsProg expects 4 while XPsVertProg expects 0.
    // Raising the version of a base therefore calls for a change to that one row and leaves the
    // derived rows as they are.
    uint8_t uVersion;
    // Category the record must report. Rows take one of two values here,
    // XContainerClass::kCategory or XAttribute::kCategory, depending on which macro builds them.
    uint32_t uCategory;
};

// Builds a row for a class in the ordinary container category. The # operator turns the class
// token into the expected name, so XS_ROW(XGroup, XInteriorNode, guid, 2) becomes the address of
// XGroup::c_class, "XGroup", the guid text, the address of XInteriorNode::c_class, 2 and the
// container category. Just the addresses of the class objects are taken, so the table does not
// depend on those objects being set up already.
#define XS_ROW(Class, Base, guid, version) \
    {&Class::c_class, #Class, guid, &Base::c_class, version, XContainerClass::kCategory}
// Builds a row for XAttribute itself or a class derived directly from it. It differs from the
// macro above in the category and in a version fixed at 0. For XFog it yields "XFog" with base
// XAttribute, version 0 and XAttribute::kCategory. An attribute class whose layout version rises
// above 0 can't be described with this macro as it stands, since there is no version argument.
#define XS_ATTRIBUTE_ROW(Class, Base, guid) {&Class::c_class, #Class, guid, &Base::c_class, 0, XAttribute::kCategory}

// Every class of the library: name, identifier, base and archive layout version.
const ClassRow kClasses[] = {
    XS_ROW(XNode, XContainer, "{BF1E8B2B-025D-4EB2-B937-05575E5771D3}", 3),
    XS_ROW(XInteriorNode, XNode, "{8BE307A9-B705-4753-9D80-55F01B2122F8}", 0),
    XS_ROW(XGroup, XInteriorNode, "{DED0CDAE-4DB7-42E2-84A7-8BC056730BA7}", 2),
    XS_ROW(XSkeletonRoot, XGroup, "{629B5CD1-73D3-46D2-984C-D80EEC96072B}", 0),
    XS_ROW(XShape, XNode, "{F39F012E-DE00-451B-9B10-CB09402F24B4}", 3),
    XS_ROW(XCore, XContainer, "{342A9484-87C8-4D47-B5A2-76A71267E169}", 0),
    XS_ROW(XSceneFunc, XContainer, "{0372D972-C224-4712-A382-88055AFA06E4}", 0),
    XS_ROW(XRenderCanvas, XContainer, "{5116B4B3-83F7-4205-B95B-338186AC7A23}", 0),
    XS_ROW(XParameterChunk, XContainer, "{8C883ED9-6A31-4D63-A1AA-173636EC85AA}", 0),
    XS_ROW(XData, XContainer, "{877559F8-D365-4AFA-B924-98C4C03FB6C3}", 0),
    XS_ROW(XDataMatrix4f, XData, "{AE3FE1BF-33B5-4968-9D83-DA02BB658145}", 0),
    XS_ROW(XDataFloat, XData, "{98185C11-708C-4C36-B891-6394D7CF6C43}", 0),
    XS_ROW(XDataVector4f, XData, "{3DDECDAE-00E8-4E8E-BE1F-B9BBB78429A2}", 0),
    XS_ROW(XDataMatrixHandles, XData, "{5D1CD37A-686B-4391-B4C6-5751CE2DAC9B}", 0),
    XS_ROW(XNamedAttribute, XContainer, "{8164D72A-CA68-428C-B597-38E0F0FB21C8}", 3),
    XS_ROW(XSwitch, XCore, "{6D0B4510-61B3-44F0-A283-C117E3B45ABF}", 0),
    XS_ROW(XChildSelector, XCore, "{8E446EEA-06D9-4573-ABD0-99632618C817}", 0),
    XS_ROW(XMatrix, XCore, "{51672D19-B40A-4E08-B836-72A4CC51A649}", 0),
    XS_ROW(XQuatTransform, XMatrix, "{9CCAF022-4453-4B46-BA87-B5D6312941D8}", 0),
    XS_ROW(XTransform, XMatrix, "{6FBF0008-51C8-4407-9BA0-00864B1A0A8E}", 0),
    XS_ROW(XPivotTransform, XTransform, "{2E8C61CC-E742-4CFF-A89D-DD043C76437C}", 0),
    XS_ROW(XJointTransform, XTransform, "{2752EA87-BAD4-48EC-AF92-86470A92B186}", 0),
    XS_ROW(XViewPlaneAlignTransform, XTransform, "{87D5E0B2-BB99-47FE-AE60-30CF894CCD79}", 0),
    XS_ROW(XTraversalMask, XCore, "{205CEF8F-1718-4CCF-9394-132C0353AF8E}", 0),
    XS_ROW(XDetail, XCore, "{1FCCBA77-C894-4FAC-A5A3-A3F99D2E91C9}", 0),
    XS_ROW(XDetailSwitch, XDetail, "{F5E7812F-0355-4BED-ABBE-84644A893305}", 0),
    XS_ROW(XVertexDataSet, XContainer, "{C5E4D088-A8CA-4A64-A6ED-A17534CB4271}", 0),
    XS_ROW(XCoordSet, XVertexDataSet, "{3F6F9329-3368-46C9-8C1F-5D7068E5B6FB}", 0),
    XS_ROW(XNormalSet, XVertexDataSet, "{B388D1D9-5A78-451C-88D2-012ABCBC06F4}", 0),
    XS_ROW(XBinormalSet, XVertexDataSet, "{F6DD0F6C-BEBE-4CC2-B714-4950A1856A89}", 0),
    XS_ROW(XTangentSet, XVertexDataSet, "{C722E567-8545-4FA6-9D9B-F6614DBECFD8}", 0),
    XS_ROW(XColorSet, XVertexDataSet, "{7245A8DC-FC83-4375-BC62-5D6A2E48B277}", 0),
    XS_ROW(XTexCoordSet, XVertexDataSet, "{1918AFD0-3D89-4FC8-AE3F-D129A8F7F7D0}", 0),
    XS_ROW(XCoord3fSet, XCoordSet, "{896D8D3E-E9DE-42B1-ACD0-33B0249B2838}", 0),
    XS_ROW(XCoord3sSet, XCoordSet, "{FA0A3268-9312-4824-B0F9-91C5201BEA73}", 0),
    XS_ROW(XCoord3psSet, XCoord3sSet, "{AA403EC1-F3A6-4A4E-AD32-E8600EC7AF5D}", 0),
    XS_ROW(XCoord3sSet_4fScale, XCoord3sSet, "{6CA85B5A-23E2-40F1-B000-BF667408DF49}", 0),
    XS_ROW(XCoord3sSet_1uScale, XCoord3sSet, "{C327099F-7DE0-462A-8F17-9D9D64DF976A}", 0),
    XS_ROW(XCoord4fSet, XCoordSet, "{4F48566F-2A7D-4F04-B189-4853F42E2CC3}", 0),
    XS_ROW(XCoord4sSet, XCoordSet, "{239614D3-B6C3-4265-BA18-D72D684D7859}", 0),
    XS_ROW(XCoord4psSet, XCoord4sSet, "{8BAF0309-5B3E-42A2-9B4E-955E9FBB5619}", 0),
    XS_ROW(XNormal3fSet, XNormalSet, "{5A319FAB-2807-42CF-B8F5-E45CFD49DFE1}", 0),
    XS_ROW(XNormal3sSet, XNormalSet, "{EC8CEC6B-C37D-4B5E-A2C1-AB789FDF998D}", 0),
    XS_ROW(XNormal3sSet_1uScale, XNormal3sSet, "{E647218D-A085-4818-A920-98CBE16F26E2}", 0),
    XS_ROW(XNormal3bSet, XNormalSet, "{2FD59F6D-C8BD-42BE-9BE3-B67FB1D53210}", 0),
    XS_ROW(XNormal4fSet, XNormalSet, "{4D28C3EE-60A8-4761-9B0E-D1C9C6451224}", 0),
    XS_ROW(XNormal4bSet, XNormalSet, "{7F368278-BF3C-4819-AD69-DB1BC3F65A7D}", 0),
    XS_ROW(XBinormal3fSet, XBinormalSet, "{1E2949F2-A501-470C-A44A-757EE217F577}", 0),
    XS_ROW(XBinormal3sSet, XBinormalSet, "{DF23A938-7504-459D-835E-96C081D05F36}", 0),
    XS_ROW(XBinormal3bSet, XBinormalSet, "{E7A150BC-188D-4387-8FCC-7027895E9A14}", 0),
    XS_ROW(XBinormal4fSet, XBinormalSet, "{9AD46626-2410-4005-9F4B-E9B3EC5BFA56}", 0),
    XS_ROW(XBinormal4bSet, XBinormalSet, "{3FF60492-CD02-427C-AE58-CC5E1B7AE7FA}", 0),
    XS_ROW(XTangent3fSet, XTangentSet, "{BF24F90E-7699-4DA1-98DB-2291111397EB}", 0),
    XS_ROW(XTangent3sSet, XTangentSet, "{818C8770-B91D-48E2-8F3C-157F62CD2D65}", 0),
    XS_ROW(XTangent3bSet, XTangentSet, "{84173DE6-BAEC-473A-86B3-B644A2B42CF0}", 0),
    XS_ROW(XTangent4fSet, XTangentSet, "{D0DABC40-FA50-4B3C-9E90-F9C324C92C44}", 0),
    XS_ROW(XTangent4bSet, XTangentSet, "{55165D9B-C5EA-48E5-8D6C-CFF649178E51}", 0),
    XS_ROW(XColor4fSet, XColorSet, "{76FE9FF8-21EB-4EF6-97AF-8321148906A9}", 0),
    XS_ROW(XColor4ubSet, XColorSet, "{1E96CAA0-6108-4256-9425-BB3D0075970B}", 0),
    XS_ROW(XColor4444Set, XColorSet, "{CC1DD5A5-2B77-44AC-8839-E5A638D373E1}", 0),
    XS_ROW(XConstColorSet, XColorSet, "{BD86901B-845C-41BD-8FAF-0F352AE66A3C}", 0),
    XS_ROW(XTexCoord2fSet, XTexCoordSet, "{00F8A32F-30D6-4C86-B065-D3C986CF4CF0}", 0),
    XS_ROW(XTexCoord3fSet, XTexCoordSet, "{E9672490-9F02-4AD9-983B-E3EE700CD7B0}", 0),
    XS_ROW(XTexCoord2sSet, XTexCoordSet, "{ADAC2024-9D14-4C46-B4E8-93E0B4A15229}", 0),
    XS_ROW(XTexCoord4sSet, XTexCoordSet, "{29A5FE20-0354-4C13-B490-3F6C072A9CAD}", 0),
    XS_ROW(XMultiTexCoordSet, XTexCoordSet, "{98B18C27-E7B9-42B0-B681-25C6E0A704AC}", 0),
    XS_ROW(XIndexArray, XContainer, "{4F350A17-ED9F-4048-A5A2-7D1B9DBC594A}", 0),
    XS_ROW(XIndexSet, XIndexArray, "{3980830B-1963-43FA-B753-116C5DA74C16}", 0),
    XS_ROW(XIndexSet8, XIndexArray, "{2AFBF81A-E13E-4920-8FA6-B813E68835A3}", 0),
    XS_ROW(XMultiIndexSet, XIndexArray, "{5834DADC-96BB-427B-96A4-60B1E8B3F253}", 0),
    XS_ROW(XGeometry, XContainer, "{5B23F9B9-EF3F-4DE0-B7A9-87367921A69D}", 0),
    XS_ROW(XGeoSet, XGeometry, "{F1337197-F57E-4ACB-9770-63794A52DEAE}", 2),
    XS_ROW(XTriangleSet, XGeoSet, "{E56F2656-B077-43E6-AB05-EA9FE008A0C0}", 0),
    XS_ROW(XQuadSet, XGeoSet, "{A775C61B-1556-4A21-9438-F4C0FA234A99}", 0),
    XS_ROW(XTriangleStripSet, XGeoSet, "{D4F0041D-DF34-41C3-A7CD-11638993247B}", 0),
    XS_ROW(XTriangleFanSet, XGeoSet, "{F2407411-DF9B-4CA1-B135-F0687DA85E81}", 0),
    XS_ROW(XIndexedGeoSet, XGeoSet, "{7DD1BB1B-5A50-4266-BFD6-9C66CB7EEA47}", 0),
    XS_ROW(XIndexedTriangleSet, XIndexedGeoSet, "{99504FA1-C2D2-4E88-972C-38194B782488}", 0),
    XS_ROW(XIndexedQuadSet, XIndexedGeoSet, "{3C4A9FAF-2AF3-487C-AC37-38436180A595}", 0),
    XS_ROW(XIndexedTriangleStripSet, XIndexedGeoSet, "{F9EA3152-F471-4189-9AA5-3E374C0355CD}", 0),
    XS_ROW(XIndexedTriangleFanSet, XIndexedGeoSet, "{D7697586-71C9-4A44-9167-166631AC7B92}", 0),
    XS_ROW(XInterleavedGeoSet, XGeoSet, "{FDD2CCB5-81ED-46CB-A189-D97B46176C49}", 0),
    XS_ROW(XSlGeoSet, XGeometry, "{71575EC4-C4AF-44C3-9872-11C6EEA0E876}", 2),
    XS_ROW(XLineSet, XGeoSet, "{28FE2F58-C1BB-411F-96E4-D3D7BA186FC5}", 0),
    XS_ROW(XLineStripSet, XGeoSet, "{84D636BA-7F2C-4D6A-96E0-CE32AB3EC8E6}", 0),
    XS_ROW(XIndexedLineSet, XIndexedGeoSet, "{9CAEDA2D-4FC6-4102-917B-977A8AD8EBC2}", 0),
    XS_ROW(XIndexedLineStripSet, XIndexedGeoSet, "{F0EE677B-511C-4502-83EC-813BBD139CEC}", 0),
    XS_ROW(XFullScreenQuad, XGeometry, "{4DF679B8-1F99-4ABD-90BD-AB98D9801F29}", 0),
    XS_ROW(XParticleSet, XGeometry, "{E5BFAFCC-D9F2-4DFD-9507-A68A34C25482}", 0),
    XS_ROW(XScreenText, XGeometry, "{E6FDA4DD-AB56-4539-9528-900F611FCBC5}", 0),
    XS_ROW(XSpriteSet, XGeometry, "{40EC7673-FB47-4B31-A3FC-F96EC0C4BBBA}", 0),
    XS_ROW(XBillboardSpriteSet, XSpriteSet, "{4985D553-9683-4548-AAC6-A3C71E896C68}", 0),
    XS_ROW(XPlaneAlignedSpriteSet, XSpriteSet, "{FB56F686-ACF9-436F-936C-D11B3A4CAEA1}", 0),
    XS_ROW(XDepthSpriteSet, XGeometry, "{47C81F60-A115-446C-8973-13F1746DB8F3}", 0),
    XS_ROW(XMultiPageSpriteSet, XGeometry, "{F345786F-5CF1-43AB-AB41-0E40776D0897}", 2),
    XS_ROW(XRenderCopy, XShape, "{DB38E73B-29E7-4F11-8C38-8FAFEA88297A}", 0),
    XS_ROW(XRenderSetTarget, XShape, "{E80445E4-3879-4EEC-9134-87A0103E538A}", 0),
    XS_ROW(XBlurEffect, XShape, "{9347EB99-17A2-45DD-86E4-F665E0F12720}", 0),
    XS_ROW(XFocusBlurShape, XShape, "{9E6D41B2-A8EF-4EBE-A463-28565669502B}", 0),
    XS_ROW(XBloomShape, XShape, "{A69D7DDB-8499-4109-A552-AFD7C84A65BD}", 0),
    XS_ROW(XSceneCamera, XNode, "{1EB62FEE-6ADD-4105-81FC-65F0E70542BB}", 0),
    XS_ROW(XBinSelector, XGroup, "{D6A2E9C4-C341-496C-80B7-BE5DD0F3739B}", 0),
    XS_ROW(XBinModifier, XGroup, "{E23BC99B-DF77-4542-9F75-BE560952B306}", 0),
    XS_ROW(XPlatformSelector, XInteriorNode, "{CB936D86-7C8B-4C6B-9183-BE29146C0A37}", 0),
    XS_ROW(XProxy, XNode, "{3F53286E-6847-46D1-A9D3-5BE9E91D3A15}", 0),
    XS_ROW(XContainerSelector, XContainer, "{D57E1573-5A42-4FA8-ADA1-2766A590834C}", 0),
    XS_ROW(XExternalReference, XContainer, "{C3F194F2-F890-4ED9-AC21-3FCB02FA051D}", 0),
    XS_ROW(XDisplayList, XContainer, "{79CFC642-E57F-469B-8C47-8A7EA890A8EE}", 0),
    XS_ROW(XUnfilteredDisplayList, XContainer, "{1AAE6D7E-3C5D-48CA-90A6-843CBE376957}", 0),
    XS_ROW(XMatrixEntry, XContainer, "{CDE7DFF9-2195-4355-AD0D-01CD046938B9}", 1),
    XS_ROW(XProjectionMatrixEntry, XMatrixEntry, "{6FB60C8C-6D1D-4E7F-92C2-B5ECA14E48E9}", 0),
    XS_ROW(XViewMatrixEntry, XMatrixEntry, "{6734C849-75B9-4057-A32A-47E7DB1BBE23}", 0),
    XS_ROW(XExportAttribute, XContainer, "{EC8D36C7-5EC4-4D1E-9B62-752347C48FD3}", 0),
    XS_ROW(XExportAttributeInt, XExportAttribute, "{3A944E12-533B-48BB-83C4-31F9C721F51B}", 0),
    XS_ROW(XExportAttributeBool, XExportAttribute, "{0BAE18FF-3243-4D48-840D-845F6DAD0385}", 0),
    XS_ROW(XExportAttributeString, XExportAttribute, "{3D4352B8-BCF3-4844-8A9A-02B0255EEB90}", 0),
    XS_ROW(XExportAttributeFloat, XExportAttribute, "{E868B773-F15E-4E58-BCA4-56C584D2A5AA}", 0),
    XS_ROW(XQelInfoNode, XContainer, "{E6FBE86E-C6DD-4383-A13D-D1409DFCB6E2}", 0),
    XS_ROW(XPfxModuleBase, XContainer, "{E92688FA-C763-4AFB-95C1-77970AB27C38}", 0),
    XS_ROW(XPfxEmitterBase, XNode, "{225F9819-4C8D-4F0F-9016-DDE102BAB067}", 3),
    XS_ROW(XPfxEffectBase, XInteriorNode, "{62577B96-C5B8-4670-81F5-C4A28956C462}", 0),
    XS_ATTRIBUTE_ROW(XAttribute, XContainer, "{8CB8D55A-66B7-4FC6-8635-E74C3CEC029B}"),
    XS_ATTRIBUTE_ROW(XLineWidth, XAttribute, "{C0EEACB9-6D3A-40C4-8969-7714203C2FF8}"),
    XS_ATTRIBUTE_ROW(XLineStipple, XAttribute, "{66284828-7ABD-4628-968A-2AF9FB521532}"),
    XS_ROW(XShader, XContainer, "{58A4C3A0-8C4D-4E94-AE28-975CC0D246E0}", 0),
    XS_ROW(XSimpleShader, XShader, "{21BE2651-4990-41C0-A528-E1562E8F1FD0}", 0),
    XS_ROW(XLightmapShader, XShader, "{58D66D66-898D-4863-BFF8-7895BEB86C70}", 0),
    XS_ROW(XMultiShader, XShader, "{29081EF5-4287-43BA-8F57-8756FC2CF6F4}", 0),
    XS_ROW(XMultiTexShader, XShader, "{2ACCB1D3-7864-4B28-84F8-458F441BE900}", 0),
    XS_ATTRIBUTE_ROW(XMaterial, XAttribute, "{38CC48EC-6CAF-41FD-B74E-ED5C9E610BAE}"),
    XS_ATTRIBUTE_ROW(XAlphaTest, XAttribute, "{75287369-18AD-4F7B-A462-578E6409DCDD}"),
    XS_ATTRIBUTE_ROW(XPerPixelAlphaBlend, XAttribute, "{DDB62A70-A40E-4B31-BF35-A1F993C0CD64}"),
    XS_ATTRIBUTE_ROW(XIgnoreVertexAlpha, XAttribute, "{F4340E48-56AC-43A3-A82B-64E3FAD9FEC7}"),
    XS_ATTRIBUTE_ROW(XDrawMask, XAttribute, "{CACB6632-BBE6-480D-B329-DFAE521D0A57}"),
    XS_ATTRIBUTE_ROW(XStencilTest, XAttribute, "{C2C235D9-D561-4FA9-9C7E-096F56EA46F6}"),
    XS_ATTRIBUTE_ROW(XZBufferWriteEnable, XAttribute, "{B27CAC2C-EAFF-405A-9F27-C2B7527DE113}"),
    XS_ATTRIBUTE_ROW(XDepthTest, XAttribute, "{60FE094A-07FC-4715-9A3C-3C625A2BBB3A}"),
    XS_ATTRIBUTE_ROW(XShadeMode, XAttribute, "{1A23E6FF-8022-4660-9403-667A8C1CA368}"),
    XS_ATTRIBUTE_ROW(XCullFace, XAttribute, "{37466FD7-03E7-45DD-A426-5741C759724A}"),
    XS_ATTRIBUTE_ROW(XFillMode, XAttribute, "{8534B6B6-BF3C-4302-AEB3-8D7A49F0A0C6}"),
    XS_ATTRIBUTE_ROW(XLightingEnable, XAttribute, "{82FBBB09-FE60-4810-BA94-5B5DDAC5D958}"),
    XS_ATTRIBUTE_ROW(XPolygonOffset, XAttribute, "{1A3DF60C-E9C2-440F-97AD-D735C06ADAE8}"),
    XS_ATTRIBUTE_ROW(XBlendModeGL, XAttribute, "{EF995274-86AA-4002-975C-DE2B248ABFE7}"),
    XS_ROW(XImage, XContainer, "{963FBF22-3230-4C89-A440-9566FEC7DAA4}", 7),
    XS_ROW(XPalette, XContainer, "{EBFCFD09-03F8-4C35-BB90-C3F84946A947}", 0),
    XS_ROW(XTextureStage, XContainer, "{73798F07-9792-4DDE-AD87-76D1AEA37684}", 3),
    XS_ROW(XTextureGen, XContainer, "{8A314940-920F-42EA-A576-9AEFD6D624D3}", 0),
    XS_ROW(XTextureMatrix, XTextureGen, "{9DE53889-C3F3-4D9A-8ACC-CE6D6CAAB8F0}", 0),
    XS_ROW(XTexturePlacement2D, XTextureMatrix, "{DFBF2335-CCE5-465D-8D60-87A06CB24575}", 0),
    XS_ROW(XTexturePlacement2DParameters, XParameterChunk, "{97B5C6D6-F1EB-44D4-B6C0-67A82ACD6ACB}", 0),
    XS_ROW(XGenericTextureGen, XTextureMatrix, "{127D47DA-456A-45E4-82D4-368E571C23E3}", 0),
    XS_ROW(XMultiTextureStage, XContainer, "{E98B5BF7-1A83-4081-B0F8-F3373D27A1BD}", 0),
    XS_ROW(XTextureMap, XTextureStage, "{EDE002E0-1BD1-4B80-8A2E-C2A042C58B1A}", 0),
    XS_ROW(XOglTextureMap, XTextureMap, "{BB248D9C-0051-4E53-B0C1-60355A2D215F}", 0),
    XS_ROW(XSlTextureMap, XOglTextureMap, "{EDF4D9F1-0875-4928-AA8A-F126EA84F96C}", 2),
    XS_ROW(XSlShadowMap, XSlTextureMap, "{0C41C60C-3F21-4531-B36D-71146CD55167}", 0),
    XS_ROW(XSlProxyTexture, XSlTextureMap, "{9759F007-DD25-49C9-B614-E6A9929A1ADF}", 0),
    XS_ROW(XSLCubeTexture, XSlTextureMap, "{225E9173-0299-427B-B358-C852710C58C0}", 0),
    XS_ROW(XScreenCopy, XTextureStage, "{8D86D960-1AE0-4F3A-99DA-40DFC4166758}", 0),
    XS_ROW(XUniform, XContainer, "{80241820-1285-41E1-AF3C-9BAFA8D5B8AB}", 0),
    XS_ROW(XUniformWorldViewMatrix, XUniform, "{BD1D787F-BF5A-48A6-A915-769A9EC98BFB}", 0),
    XS_ROW(XUniformWorldViewProjectionMatrix, XUniform, "{E30BE9BF-9F3B-46FB-B604-19E3F13AEB99}", 0),
    XS_ROW(XUniformViewMatrixInverse, XUniform, "{B0DEA6C3-D4C6-4ACB-BBC9-05C7AC608793}", 0),
    XS_ROW(XUniformViewMatrix, XUniform, "{C96EB0FF-04CC-457B-A650-54A41F003565}", 0),
    XS_ROW(XUniformMatrix4f, XUniform, "{0C44391A-4A9C-408A-979A-3AA3F9057FDE}", 0),
    XS_ROW(XUniformShadowMatrix, XUniformMatrix4f, "{5DECDFCF-5888-481E-817F-EF5C9587C07D}", 0),
    XS_ROW(XUniformMatrixArray, XUniform, "{5B0494A0-369C-49F8-A38C-E43E2A723D74}", 0),
    XS_ROW(XUniformFloat, XUniform, "{E3334EF4-D990-4A73-BA40-55B26BCAF25A}", 0),
    XS_ROW(XUniformTime, XUniform, "{16042AD4-9403-4A6C-95D9-C01577F38F9A}", 0),
    XS_ROW(XUniformGameTime, XUniform, "{B4A82F40-8E8E-4E44-A6AB-2777B4A7F217}", 0),
    XS_ROW(XUniformVector4f, XUniform, "{4DB65027-36FA-4B14-A188-6C1293F3B56F}", 0),
    XS_ROW(XUniformVector2f, XUniform, "{6DF26D42-447B-4D55-91C2-5DBFD09A836B}", 0),
    XS_ROW(XUniformTextureSize, XUniformVector2f, "{330EC28D-7698-4F67-A2CB-CD8909508C6A}", 0),
    XS_ROW(XUniformLightData, XUniform, "{AF1B4521-0A63-4578-84A5-CF1FB73431B1}", 3),
    XS_ROW(XUniformInstance, XContainer, "{D8E98FF5-29E4-48C9-B745-F44F8D8C29AB}", 2),
    XS_ROW(XUniformProxy, XUniform, "{4F21ED0C-D263-4B5B-BDD0-F11291E6D2DC}", 0),
    XS_ROW(XWaterShader, XShader, "{F240411A-6486-4470-B678-4A288B1AE657}", 0),
    XS_ROW(XCloudShader, XShader, "{A89E43AF-A379-4774-AA6E-8259757E3FB7}", 0),
    XS_ATTRIBUTE_ROW(XFog, XAttribute, "{279DB758-4C1A-4601-9FC7-C0F9A44B7B0F}"),
    XS_ROW(XCubeTextureMap, XTextureStage, "{DAB2F571-6D05-4186-BA9E-D74561D7CD7F}", 0),
    XS_ROW(XEnvironmentMapShader, XShader, "{A8D20124-65FB-4EC2-AFCC-2C96BED783BD}", 0),
    XS_ROW(XTextureSpherical, XTextureGen, "{AD4E1856-BE25-496A-B937-EAEEFBC5B60D}", 0),
    XS_ROW(XImage3D, XImage, "{46C978A7-A263-4D3B-91EC-D2478C46DBDD}", 0),
    XS_ROW(XLight, XNode, "{F067D53F-C570-4ED5-BA90-70E3D9A52D6D}", 2),
    XS_ROW(XDirectionalLight, XLight, "{B55FB36A-D16D-4CA2-9AB0-04347D45EC19}", 2),
    XS_ROW(XPointLight, XLight, "{6A673B1F-2756-418C-B328-D3BC7713F32F}", 2),
    XS_ROW(XSpotLight, XPointLight, "{9D5476FE-7B52-4F36-BC83-34AF5007E3E6}", 2),
    XS_ROW(XOglSpotLight, XSpotLight, "{BF5EDC40-8751-4AC2-960A-666D9758E5FD}", 0),
    XS_ROW(XD3dSpotLight, XSpotLight, "{EDB3D1D6-2054-4413-9A7F-7B8BF3FC5E64}", 0),
    XS_ROW(XOglShadowSpotLight, XOglSpotLight, "{0E84687C-5FF4-496C-9DDA-5C33DF07059B}", 3),
    XS_ROW(XPsLight, XNode, "{8457058F-3B12-46AA-B019-47575936CC19}", 0),
    XS_ROW(XLightScope, XCore, "{E2C2CED7-C0A6-48B3-8E2F-596B71FC96E4}", 3),
    XS_ROW(XSkin, XInteriorNode, "{428C389D-F4F7-41BD-AA94-359EAD62DF6E}", 2),
    XS_ROW(XSkinShape, XShape, "{C8ABC4B3-92A0-4E04-B537-F7C3A403FF5A}", 0),
    XS_ROW(XBone, XInteriorNode, "{0D0FFE87-0BED-47A4-A5EF-72E1F7496954}", 0),
    XS_ROW(XSkeleton, XNode, "{19663B3F-0E63-452C-8C44-236A541E9C70}", 0),
    XS_ROW(XNgcSkinCoordSet, XCoordSet, "{F0983CF9-8559-4579-8AEB-ABA3065E9FA6}", 0),
    XS_ROW(XPS2SkinnedTriSet, XGeoSet, "{95A04FB1-70A6-490D-85AF-AA27423CD3D6}", 0),
    XS_ROW(XPS2SkinnedTriStripSet, XGeoSet, "{A6A362C1-8683-45BD-AF76-1C73501F6CE5}", 0),
    XS_ROW(XWeightSet, XVertexDataSet, "{BE31B087-5E35-4657-A955-06A97C7E6E96}", 0),
    XS_ROW(XPaletteWeightSet, XWeightSet, "{90034327-AFD5-43C2-AC26-D99120CF03CC}", 0),
    XS_ROW(XTreeCullNode, XCore, "{A5F81B33-CBBC-49EE-8476-FCB5EF95A26C}", 0),
    XS_ROW(XVisibilityDataItem, XContainer, "{9DA5A578-D1B3-48F3-83E9-4676AA6EFB64}", 0),
    XS_ROW(XVisibilityData, XContainer, "{0DDCF601-D963-4871-AEF9-63340C2BF681}", 0),
    XS_ROW(XBoundBoxGroup, XGroup, "{930B9E29-91DD-42B9-8C35-DD3E646A9BC4}", 0),
    XS_ROW(XRegionData, XContainer, "{8C9A275B-3949-4054-BDC7-B0997E16073D}", 0),
    XS_ROW(XLightGrid, XContainer, "{36AF52AF-A8F3-4BAC-8A98-3D609BA925DA}", 0),
    XS_ROW(XPathFinderData, XContainer, "{C1208DDC-8144-4955-A440-2113257B10C5}", 0),
    XS_ROW(XCollisionGeometry, XNode, "{F61BF2D7-F882-4CDF-8893-3AA84AE16022}", 0),
    XS_ROW(XCollisionData, XContainer, "{A5B702B6-4871-4065-8252-01117916FC0C}", 0),
    XS_ROW(XPositionData, XContainer, "{DE034903-C8C5-451A-93A6-1353B47B69F9}", 0),
    XS_ROW(XTriggerBox, XContainer, "{8F7A5A1E-1AC1-4A9C-B9A5-DA28067C43B8}", 0),
    XS_ROW(XSceneryEffectData, XContainer, "{7B9DEA4B-CADF-423D-8844-69CB88102AE8}", 2),
    XS_ROW(XDetailObjectsData, XContainer, "{110A17B3-B61F-4D34-B553-C46C14630BA7}", 0),
    XS_ROW(XLevelExportedData, XContainer, "{8304C83C-35AD-4D23-9D15-23E5EF711E64}", 3),
    XS_ROW(XTexFont, XSimpleShader, "{1AFF34EE-AE4F-45B3-A669-E60BFEFEB727}", 0),
    XS_ROW(XMultiTexFontPage, XShader, "{10003B16-5AA5-40E1-8959-F9BF067DD4BC}", 0),
    XS_ROW(XMultiTexFont, XShader, "{933DD818-FFC9-4034-BA1C-CFAC496E0281}", 2),
    XS_ROW(XSlProg, XContainer, "{E8D4E133-9C9C-4402-B201-25AAE1D5949D}", 5),
    XS_ROW(XSlVertProg, XSlProg, "{727AB155-6908-40D5-9F32-CE166543EFCE}", 0),
    XS_ROW(XSlSkinnedVertProg, XSlProg, "{544A6D04-6800-4B17-A92F-7AAAF0348F9D}", 0),
    XS_ROW(XSlFragProg, XSlProg, "{AF4390CA-6F2E-45D0-97E4-A398D0D83EFF}", 0),
    XS_ROW(XSlGeomProg, XSlProg, "{DDA8CAAF-0225-4A8C-BD23-7EB21F74FA06}", 0),
    XS_ROW(XSlCgProg, XSlProg, "{997C6533-3459-4E8E-AF67-C757ABEB9B04}", 0),
    XS_ROW(XSlShader, XContainer, "{28FCC9A7-138C-4FDE-8F07-C5139D1424B5}", 3),
    XS_ROW(XSlShaderInstance, XShader, "{A1339E3F-B1F2-4439-BB3C-BC88AD317E88}", 2),
    XS_ROW(XStringTable, XContainer, "{34CCA310-52F1-445A-9A88-86CCC2843140}", 0),
    XS_ROW(XPsTextureReference, XContainer, "{57A07B26-AC26-407E-90BB-67A110381281}", 2),
    XS_ROW(XPsProxyTexture, XPsTextureReference, "{1153A6AE-C101-4EFE-AB68-B6C56FAE25DD}", 4),
    XS_ROW(XPsProg, XContainer, "{85745ECB-EA8C-4F30-9689-874E9D239A22}", 4),
    XS_ROW(XPsVertProg, XPsProg, "{BEE7F452-0358-4086-9074-D3946024DDD9}", 0),
    XS_ROW(XPsSkinnedVertProg, XPsProg, "{97038477-EEC7-41D9-97B4-BD92E9A0B2C5}", 0),
    XS_ROW(XPsFragProg, XPsProg, "{2A1490B4-5690-4D60-BF8C-50615B55B8BE}", 0),
    XS_ROW(XPsExportProg, XPsProg, "{2A1490B4-5690-4D60-CF8C-30615B75B8BE}", 0),
    XS_ROW(XPsGeoProg, XPsProg, "{5A1890B4-5690-DD60-CF8C-30615B75B8BE}", 0),
    XS_ROW(XPsPreCompiledProg, XPsProg, "{30E8FE80-17AD-479F-A237-31857EC8A644}", 0),
    XS_ROW(XPsPreCompiledVertProg, XPsPreCompiledProg, "{FE57CDAE-1B37-4B46-959C-62DB9CDC457E}", 0),
    XS_ROW(XPsPreCompiledSkinnedVertProg, XPsPreCompiledProg, "{466A5107-477F-423E-8779-DAE865C601F2}", 0),
    XS_ROW(XPsPreCompiledFragProg, XPsPreCompiledProg, "{EB7DEE59-8AA6-49B0-BD5A-C21DB2D64381}", 0),
    XS_ROW(XPsPreCompiledExportProg, XPsPreCompiledProg, "{EB7DEE59-8AA6-69B0-FD5A-C21DB2D64381}", 0),
    XS_ROW(XPsPreCompiledGeoProg, XPsPreCompiledProg, "{AB5DCE59-8AA6-79B0-BD5A-C21DB2D64381}", 0),
    XS_ROW(XPsShaderPrototype, XContainer, "{252BC321-1931-44F5-88D6-3EDF8F0EB9F3}", 0),
    XS_ROW(XPsShaderInstance, XShader, "{450DA371-4C36-4C3A-B82A-5C42FA953390}", 2),
    XS_ROW(XPsVertexDataSet, XContainer, "{9E02BE11-660B-4009-BE8B-AB646E9BAB1F}", 4),
    XS_ROW(XPsGeoSet, XGeometry, "{D3E4A072-9E5D-4F01-A8AB-9A34297E122A}", 0),
    XS_ROW(XPsMultiGeoSet, XGeometry, "{0D57FC71-9B7D-45BF-8FEC-1435268C4248}", 0),
    XS_ROW(XPsShape, XShape, "{DCE5C3F3-D451-4179-815F-AA310909F90E}", 0),
    XS_ROW(XPsSkinShape, XPsShape, "{15B3FB68-7701-4C84-99F4-738B935061D3}", 0),
    XS_ROW(XPsGeoBatch, XContainer, "{B7281CCD-13B0-459D-9302-107529791938}", 0),
    XS_ROW(XPsMultiShape, XPsShape, "{60EF73E5-F324-4CF9-A321-FFDC9BDE9A5B}", 0),
    XS_ROW(XPsProgReference, XPsProg, "{AD6C5F10-C42B-4DAF-8892-B30A848F8D23}", 2),
    XS_ROW(XShaderProgLibraryReference, XPsProg, "{CD366D77-C4FA-4FFA-9767-AE925F638BB8}", 0),
    XS_ROW(XShaderProgLibraryFolder, XContainer, "{B1736CD9-B215-4FA9-94ED-D3CE9CE05063}", 0),
    XS_ROW(XPsTexFont, XPsShaderInstance, "{F1735C25-D48C-44E4-80CE-4A535E74A0FF}", 0),
    XS_ROW(XPsMultiTexFontPage, XPsShaderInstance, "{AFAC2B85-8386-442B-8440-85BC165C5C9C}", 0),
    XS_ROW(XPsMultiTexFont, XShader, "{5DB42438-C94D-4BA8-8AE3-735CF599E458}", 2),
    XS_ROW(XShaderLibraryNode, XContainer, "{CF540081-295D-4FF1-B341-20E994C36EA3}", 0),
    XS_ROW(XShaderLibraryShader, XShaderLibraryNode, "{153777C5-A4D4-4CC0-89A0-5C4E9E4E5074}", 0),
    XS_ROW(XShaderLibraryRedirect, XShaderLibraryNode, "{FD8932C6-8BA9-4D85-AA6C-F39AD6F5F0CA}", 0),
    XS_ROW(XPsShaderLibraryShader, XShaderLibraryNode, "{C826BE18-EB9F-45FD-9E5A-BF5FBBA70615}", 0),
    XS_ROW(XPsShaderLibraryRedirect, XShaderLibraryNode, "{45E125F4-A3AD-46A2-A034-735159B24458}", 0),
    XS_ROW(XShaderLibraryFolder, XShaderLibraryNode, "{AFBEA398-407D-415F-B156-BB5C4EC870D5}", 2),
};

#undef XS_ATTRIBUTE_ROW
#undef XS_ROW

// Takes each row through the same path: parse the identifier, compare the static record, find the
// class in the registry, create an object and check what that object says about its class. Index
// uniqueness is tested in a second pass. The body uses the instance from Qelmo::Get() without
// starting the engine, so the classes have to be registered before it runs.
TEST(SceneClassRecords, EveryClassIsMadeByItsIdentifierAfterStartUp)
{
    // One registry instance is fetched up front and used for the lookups and creations of the
    // whole loop.
    Qelmo* pQelmo = Qelmo::Get();
    // Filled after the main loop and not during it, because an index read early may no longer be
    // the one the class ends up with.
    std::set<uint32_t> indices;
    for (const ClassRow& row : kClasses) {
        GUID id{};
        // An assertion that ends the test, unlike the expectations after it. If the text can't be
        // parsed there is no identifier to look up or create from, and the remaining checks of the
        // row would say nothing about the class. The row name is streamed in because the line is
        // shared by the whole table.
        ASSERT_TRUE(QelParseGuid(row.pszGuid, &id)) << row.pszName;
        // Both sides are compared by content. The class reports a pointer to its GUID, and that
        // pointer is dereferenced, since the parsed identifier lives in a local variable and could
        // never match by address.
        EXPECT_TRUE(QelIsEqualGUID(*row.pClass->GetGuid(), id)) << row.pszName;
        // Both names are C strings, so the string form of the macro is required; a plain equality
        // check would compare the two addresses. No row label is streamed, because a failure
        // already prints the expected name.
        EXPECT_STREQ(row.pClass->GetName(), row.pszName);
        // Checks a single link, and the rows together confirm longer chains. For XBinSelector the
        // links are XGroup, XInteriorNode, XNode and XContainer, confirmed by the rows of
        // XBinSelector, XGroup, XInteriorNode and XNode in turn. The comparison is by address, so
        // the base has to be the one static class object and not an equal copy.
        EXPECT_EQ(row.pClass->GetBaseClass(), row.pBase) << row.pszName;
        EXPECT_EQ(row.pClass->GetCategory(), row.uCategory) << row.pszName;
        // The version is read from the info block of the class, not from the class object
        // directly. A deliberate layout change has to be made in the class and in its row
        // together, or this line fails.
        EXPECT_EQ(row.pClass->GetInfo()->uVersion, row.uVersion) << row.pszName;
        // The lookup must lead back to the very object the row points at. This also exposes an
        // identifier used for two classes: the registry can answer one class for a given
        // identifier, so the row of the other would fail here even though its own record looks
        // right.
        EXPECT_EQ(pQelmo->FindClass(id), row.pClass) << row.pszName;

        // Creation goes by identifier alone, as it would for code that holds no C++ type. The
        // table includes classes that others derive from, such as XNode, XCore and XAttribute, so
        // these too have to be creatable and not merely registered.
        QelPtr<IXUnknown> pObject(pQelmo->CreateObject(id));
        // Ends the test on a null object, because the next lines call through the pointer. The
        // explicit cast yields the raw interface pointer, so that the macro compares two plain
        // pointers and not the smart pointer type.
        ASSERT_NE(static_cast<IXUnknown*>(pObject), nullptr) << row.pszName;
        // Goes down from the interface to the implementation in steps. The steps through
        // IXSerializable spell out which base the pointer is taken to belong to. static_cast
        // checks nothing at run time, so this relies on each class in the table deriving from
        // XContainer by that route; a class that doesn't must not be added to kClasses.
        auto* pCtr = static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject)));
        // Asks the object, not the static record. An object that answered with the class of its
        // base would fail here: XBinModifier has to report its own record and not that of XGroup,
        // although every check on the static record would still pass.
        EXPECT_EQ(pCtr->GetClass(), row.pClass) << row.pszName;
        // The index seen through an object and the one seen through its class must agree. They are
        // compared while the object is alive and after it has been created, so both are read at
        // the same stage of setting up.
        EXPECT_EQ(pCtr->GetClassIndex(), row.pClass->GetClassIndex()) << row.pszName;
        // The reverse direction: the index must lead back to the class that holds it. The number
        // itself is not written in the table, so the test demands consistency and leaves the
        // choice of indices open.
        EXPECT_EQ(XContainerClass::GetByIndex(row.pClass->GetClassIndex()), row.pClass) << row.pszName;
    }
    // Read once all are set up: a class bound to a fixed index (a binding outlives an engine
    // restart) moves the one that held it when it is set up.
    for (const ClassRow& row : kClasses) indices.insert(row.pClass->GetClassIndex());
    // A set keeps one copy of equal values, so its size shows whether two classes share an index.
    // If a pair of rows had the same one, the set would end one short of the table. The same
    // shortfall would appear if a class were listed twice in kClasses.
    EXPECT_EQ(indices.size(), std::size(kClasses)) << "every class has an index of its own";
}

// The library's engine objects that are not containers: the graph set, the cache, its loader and
// the camera are made by their identifiers; the two singletons answer their one instance.
// The materials library's container records: every one registered under its own identifier,
// the render attributes in category 3 and the rest in category 2.
TEST(SceneClassRecords, EveryMaterialsRecordIsRegistered)
{
    // Holds class objects only, without expected names or identifiers, since those are covered by
    // kClasses. XLineWidth and XLineStipple are of the attribute kind but are not in this list,
    // which is why the count for category 3 below is 16 while kClasses has 18 attribute rows.
    XContainerClass* const materials[] = {
        &XShader::c_class, &XSimpleShader::c_class, &XLightmapShader::c_class, &XMultiShader::c_class,
        &XMultiTexShader::c_class, &XTexFont::c_class, &XMultiTexFontPage::c_class, &XMultiTexFont::c_class,
        &XSlProg::c_class, &XSlVertProg::c_class, &XSlSkinnedVertProg::c_class, &XSlFragProg::c_class,
        &XSlGeomProg::c_class, &XSlCgProg::c_class, &XSlShader::c_class, &XSlShaderInstance::c_class,
        &XStringTable::c_class, &XAttribute::c_class, &XMaterial::c_class, &XAlphaTest::c_class,
        &XPerPixelAlphaBlend::c_class, &XIgnoreVertexAlpha::c_class, &XDrawMask::c_class, &XStencilTest::c_class,
        &XZBufferWriteEnable::c_class, &XDepthTest::c_class, &XShadeMode::c_class, &XCullFace::c_class,
        &XFillMode::c_class, &XLightingEnable::c_class, &XPolygonOffset::c_class, &XBlendModeGL::c_class,
        &XImage::c_class, &XPalette::c_class, &XTextureStage::c_class, &XTextureGen::c_class,
        &XTextureMatrix::c_class, &XTexturePlacement2D::c_class, &XTexturePlacement2DParameters::c_class,
        &XGenericTextureGen::c_class, &XMultiTextureStage::c_class, &XTextureMap::c_class, &XOglTextureMap::c_class,
        &XSlTextureMap::c_class, &XSlShadowMap::c_class, &XSlProxyTexture::c_class, &XSLCubeTexture::c_class,
        &XScreenCopy::c_class, &XUniform::c_class, &XUniformWorldViewMatrix::c_class,
        &XUniformWorldViewProjectionMatrix::c_class, &XUniformViewMatrixInverse::c_class,
        &XUniformViewMatrix::c_class, &XUniformMatrix4f::c_class, &XUniformShadowMatrix::c_class,
        &XUniformMatrixArray::c_class, &XUniformFloat::c_class, &XUniformTime::c_class, &XUniformGameTime::c_class,
        &XUniformVector4f::c_class, &XUniformVector2f::c_class, &XUniformTextureSize::c_class,
        &XUniformLightData::c_class, &XUniformInstance::c_class, &XUniformProxy::c_class,
        &XPsTextureReference::c_class, &XPsProxyTexture::c_class, &XPsProg::c_class, &XPsVertProg::c_class,
        &XPsSkinnedVertProg::c_class, &XPsFragProg::c_class, &XPsExportProg::c_class, &XPsGeoProg::c_class,
        &XPsPreCompiledProg::c_class, &XPsPreCompiledVertProg::c_class, &XPsPreCompiledSkinnedVertProg::c_class,
        &XPsPreCompiledFragProg::c_class, &XPsPreCompiledExportProg::c_class, &XPsPreCompiledGeoProg::c_class,
        &XPsShaderPrototype::c_class, &XPsShaderInstance::c_class, &XPsVertexDataSet::c_class, &XPsGeoSet::c_class,
        &XPsMultiGeoSet::c_class, &XPsShape::c_class, &XPsSkinShape::c_class, &XPsGeoBatch::c_class,
        &XPsMultiShape::c_class, &XPsProgReference::c_class, &XShaderProgLibraryReference::c_class,
        &XShaderProgLibraryFolder::c_class, &XPsTexFont::c_class, &XPsMultiTexFontPage::c_class,
        &XPsMultiTexFont::c_class, &XShaderLibraryNode::c_class, &XShaderLibraryShader::c_class,
        &XShaderLibraryRedirect::c_class, &XPsShaderLibraryShader::c_class, &XPsShaderLibraryRedirect::c_class,
        &XShaderLibraryFolder::c_class, &XWaterShader::c_class, &XCloudShader::c_class, &XFog::c_class,
        &XCubeTextureMap::c_class, &XEnvironmentMapShader::c_class, &XTextureSpherical::c_class, &XImage3D::c_class,
    };
    // Pins the length of the list before anything is derived from it. Adding or dropping an entry
    // has to be matched by this number and by one of the two category counts further down. As an
    // assertion it stops the test, so that those counts are not reported as failures in their own
    // right.
    ASSERT_EQ(std::size(materials), 107u);
    // GUID has no less-than operator, so the set needs an ordering supplied as a type. The order
    // itself doesn't matter here; it lets the set recognise equal identifiers.
    std::set<GUID, QelGuidLess> ids;
    // Maps a category to the number of classes found in it. Counting into a map rather than into
    // two variables means that an unexpected category adds an entry of its own and makes the final
    // comparison fail.
    std::map<uint32_t, uint32_t> categories;
    for (XContainerClass* pClass : materials) {
        // The identifier is copied out of the class record. A repeated one is dropped without
        // notice, which the size check after the loop turns into a failure.
        ids.insert(*pClass->GetGuid());
        // Indexing a map with a new key creates the entry with the value 0, so the first class of
        // a category brings its count to 1 without any setup.
        ++categories[pClass->GetCategory()];
        // Looks the class up by the identifier it reports about itself. This proves that the
        // record and the registry agree; whether the identifier is the expected one is settled by
        // the literal text in kClasses. The class name is streamed in because the array carries no
        // labels.
        EXPECT_EQ(Qelmo::Get()->FindClass(*pClass->GetGuid()), pClass) << pClass->GetName();
    }
    // With 107 entries, two classes sharing an identifier would leave 106 in the set. The lookup
    // in the loop would fail for one of the pair as well, but this line says directly that the
    // cause is a duplicate.
    EXPECT_EQ(ids.size(), std::size(materials)) << "every class id is its own";
    // The 16 are XAttribute, the fourteen classes from XMaterial to XBlendModeGL, and XFog near
    // the end; 107 less 16 leaves 91. Comparing whole maps also rules out any third category. The
    // extra parentheses around the expected map are needed, because the preprocessor would
    // otherwise split the macro argument at the commas inside the template arguments and the
    // braces.
    EXPECT_EQ(categories, (std::map<uint32_t, uint32_t>{{2, 91}, {3, 16}}));

    // The action of the library is registered as an action class.
    EXPECT_EQ(Qelmo::Get()->FindClass(CLSID_XSetShaderAttributeAction), &XSetShaderAttributeAction::c_class);
    // Actions form a category apart from the 2 and 3 counted above, so this class is checked on
    // its own and must not be added to the materials list, whose counts it would upset.
    EXPECT_EQ(XSetShaderAttributeAction::c_class.GetCategory(), 1u);
    // Compared by address like the bases in the first test. The base is XAction and not
    // XContainer, so the class would not fit into kClasses either, where objects are cast to
    // XContainer.
    EXPECT_EQ(XSetShaderAttributeAction::c_class.GetBaseClass(), &XAction::c_class);
}

// The library's engine objects that are not containers: the graph set, the cache and its loader
// are made by their identifiers; the two singletons answer their one instance.
TEST(SceneClassRecords, TheResourceClassesAreMadeByTheirIdentifiers)
{
    // Local and unnamed because no other test uses it. Compared with ClassRow it has no base and
    // no version: these classes are expected to be roots, and the index and layout checks of
    // container classes are not made for them.
    const struct
    {
        // The general class type, since these records are not listed as container classes. The
        // name, identifier, category and root checks below need nothing beyond it.
        QelClass* pClass;
        const char* pszName;
        const char* pszGuid;
        // The expected number is 7 for XResourceManager and XStateManager and 0 for the other
        // three. The values are literals here, whereas kClasses takes its categories from named
        // constants.
        uint32_t uCategory;
    } rows[] = {
        {&XGraphSet::c_class, "XGraphSet", "{64BF3D0B-3941-40BB-B179-8F882D14449B}", 0},
        {&XResourceRequestHandler::c_class, "XResourceRequestHandler", "{0EFC5697-124E-4F3C-89AA-E5E47B6B2A6B}", 0},
        {&XResourceManager::c_class, "XResourceManager", "{077244A8-F83C-4977-89C8-6A28D6A05E4D}", 7},
        {&XStateManager::c_class, "XStateManager", "{94EE9F3E-30B5-4D3D-9B5F-4FAC866965AD}", 7},
        {&XCamera::c_class, "XCamera", "{FFE4C5F7-607D-4DAC-9BCC-9538B409CFB7}", 0},
    };
    for (const auto& row : rows) {
        GUID id{};
        // Stops at a text that can't be parsed, since the identifier is used both for the
        // comparison and for creating the object further down.
        ASSERT_TRUE(QelParseGuid(row.pszGuid, &id)) << row.pszName;
        EXPECT_STREQ(row.pClass->GetName(), row.pszName);
        EXPECT_TRUE(QelIsEqualGUID(*row.pClass->GetGuid(), id)) << row.pszName;
        // Stands in for the base comparison of the first test: a root has no base to name in the
        // table. Giving one of these classes a base would require a base column as well as a
        // change to this line.
        EXPECT_TRUE(row.pClass->IsRoot()) << row.pszName;
        EXPECT_EQ(row.pClass->GetCategory(), row.uCategory) << row.pszName;
        // Used for all five rows, including the two in category 7, so creation by identifier has
        // to give an object for those as well and not just for the classes in category 0.
        QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(id));
        ASSERT_NE(static_cast<IXUnknown*>(pObject), nullptr) << row.pszName;
        // A raw pointer that receives a reference of its own from QueryInterface. Under the COM
        // rule a successful query adds a reference on behalf of the caller, and the Release below
        // gives it back, independently of the one belonging to pObject.
        IXUnknown* pSame = nullptr;
        // Checks that the object answers for the root interface, the query any COM-style object
        // has to support. Just the result code is tested; the returned address is not compared
        // with pObject.
        EXPECT_EQ(pObject->QueryInterface(IID_IXUnknown, reinterpret_cast<void**>(&pSame)), S_OK) << row.pszName;
        pSame->Release();
    }

    // Created through the named constant and not through parsed text as in the loop above, so the
    // constant has to identify a registered class too.
    QelPtr<IXUnknown> pSet(Qelmo::Get()->CreateObject(CLSID_XGraphSet));
    // The braces make a temporary list holding copies of the three identifiers, and it lives until
    // the loop ends, so the reference stays valid in each pass. One and the same object has to
    // answer for all three interfaces.
    for (const GUID& iid : {IID_IXGraphSet, IID_IXSerializable, IID_IXTypedObject}) {
        // Starts as null so that the test before the Release can tell whether the query handed
        // anything out.
        IXUnknown* pInterface = nullptr;
        EXPECT_EQ(pSet->QueryInterface(iid, reinterpret_cast<void**>(&pInterface)), S_OK);
        // The expectation before this line lets the loop go on after a failure, so the pointer may
        // still be null here. Where the query succeeded, the reference it added is returned at
        // once, and the next pass begins with the count as it was.
        if (pInterface) pInterface->Release();
    }
    // GetInstance is the other way to reach a class of this kind. The first answer is kept for the
    // comparison with the second one on the next line.
    QelPtr<IXUnknown> pCache(Qelmo::Get()->GetInstance(CLSID_XResourceManager));
    // Two requests have to produce the same address; two equal but separate caches would fail. The
    // cast brings the smart pointer to the raw interface type, so that what is compared is the
    // identity of the object.
    EXPECT_EQ(static_cast<IXUnknown*>(pCache), Qelmo::Get()->GetInstance(CLSID_XResourceManager)) << "one cache";
}

// Field lists run along the class chain, each field at the position of its field index, and
// every name finds its field.
TEST(SceneClassRecords, FieldIndicesRunAlongTheClassChain)
{
    // One class with the complete list of its field names, inherited ones included, base first.
    // The position in the list is itself an expected value, so the names must not be sorted or
    // regrouped.
    const struct
    {
        // The most derived class of the chain under test. Its bases need no separate entry for
        // their fields to be covered, because the list repeats them.
        XContainerClass* pClass;
        // Strings rather than C pointers, so that comparing an entry with a field name compares
        // the text. An empty list is a valid expectation: for XTextureSpherical it states that
        // neither the class nor its base XTextureGen contributes a field.
        std::vector<std::string> fields;
    } cases[] = {
        {&XGroup::c_class, {"Bounds", "BoundBox", "BoundMode", "Name", "Children", "Core", "Visible"}},
        {&XShape::c_class, {"Bounds", "BoundBox", "BoundMode", "Name", "Flags", "Shader", "Geometry", "SortKey", "Parameters"}},
        {&XNamedAttribute::c_class, {"ApiHandle", "uApiHandle", "Name", "Data", "DataModified"}},
        {&XRenderCanvas::c_class, {"Name", "ColorBuffer", "DepthBuffer", "ResolveColour", "ResolveDepth"}},
        {&XDataMatrixHandles::c_class, {"Name", "World", "WorldView", "WorldViewProj"}},
        {&XPivotTransform::c_class,
         {"Matrix", "Flags", "Translate", "Rotate", "Scale", "RotateOrder", "RotatePivot", "ScalePivot"}},
        {&XJointTransform::c_class,
         {"Matrix", "Flags", "Translate", "Rotate", "Scale", "RotateOrder", "RotateAxis", "JointOrientation"}},
        {&XQuatTransform::c_class, {"Matrix", "Flags", "Quat"}},
        {&XDetailSwitch::c_class, {"Detail", "DetailMode", "Center", "Range"}},
        {&XIndexedTriangleStripSet::c_class,
         {"BoundBox", "BoundMode", "Flags", "PrimitiveCount", "CoordSet", "NormalSet", "BiNormalSet", "TangentSet",
          "ColorSet", "TexCoordSet", "WeightSet", "IndexSet", "StripLength"}},
        {&XTriangleFanSet::c_class,
         {"BoundBox", "BoundMode", "Flags", "PrimitiveCount", "CoordSet", "NormalSet", "BiNormalSet", "TangentSet",
          "ColorSet", "TexCoordSet", "WeightSet", "FanLength"}},
        {&XInterleavedGeoSet::c_class,
         {"BoundBox", "BoundMode", "Flags", "PrimitiveCount", "CoordSet", "NormalSet", "BiNormalSet", "TangentSet",
          "ColorSet", "TexCoordSet", "WeightSet", "CoordFormat", "NormalFormat", "ColorFormat", "TexCoordFormat",
          "WeightFormat", "Type", "NumVertices", "VertexData", "InternalVertexFormat", "CoordScale", "Stride",
          "TexCoordOffset", "ColorOffset", "NormalOffset", "CoordOffset"}},
        {&XSlGeoSet::c_class,
         {"BoundBox", "BoundMode", "Flags", "PrimitiveCount", "VertexData", "IndexSet", "Attributes", "StripLength", "Type"}},
        {&XCoord3psSet::c_class, {"SlHandle", "VbHandle", "Coord", "Origin", "Scale"}},
        {&XCoord4psSet::c_class, {"SlHandle", "VbHandle", "Coord", "Origin", "Scale"}},
        {&XCoord4fSet::c_class, {"SlHandle", "VbHandle", "Coord", "Skinned"}},
        {&XMultiTexCoordSet::c_class, {"SlHandle", "VbHandle", "TexCoordSets"}},
        {&XMultiIndexSet::c_class, {"IndexAPIHandle", "PositionIndices", "NormalIndices", "ColorIndices", "TexCoordIndices"}},
        {&XIndexSet8::c_class, {"IndexAPIHandle", "Index"}},
        {&XLineStripSet::c_class,
         {"BoundBox", "BoundMode", "Flags", "PrimitiveCount", "CoordSet", "NormalSet", "BiNormalSet", "TangentSet",
          "ColorSet", "TexCoordSet", "WeightSet", "StripLength"}},
        {&XIndexedLineStripSet::c_class,
         {"BoundBox", "BoundMode", "Flags", "PrimitiveCount", "CoordSet", "NormalSet", "BiNormalSet", "TangentSet",
          "ColorSet", "TexCoordSet", "WeightSet", "IndexSet", "StripLength"}},
        {&XParticleSet::c_class, {"BoundBox", "BoundMode", "PositionSize", "Alpha", "Color", "Frame", "Rotation"}},
        {&XScreenText::c_class, {"BoundBox", "BoundMode", "Font", "Text", "Color", "FontSize", "Position"}},
        {&XLineWidth::c_class, {"LineWidth"}},
        {&XLineStipple::c_class, {"RepeatFactor", "Pattern"}},
        {&XSimpleShader::c_class, {"Flags", "Name", "TextureStages", "Attributes"}},
        {&XLightmapShader::c_class, {"Flags", "Name", "Attributes", "Diffuse", "Lightmap"}},
        {&XMultiShader::c_class, {"Flags", "Name", "Shaders"}},
        {&XMultiTexShader::c_class, {"Flags", "Name", "Attributes", "Layer1", "Layer2"}},
        {&XMaterial::c_class,
         {"Diffuse", "Ambient", "Specular", "Emissive", "DiffuseSource", "AmbientSource", "SpecularSource",
          "EmissiveSource", "Power"}},
        {&XAlphaTest::c_class, {"Enable", "CompareFunction", "RefValue"}},
        {&XPerPixelAlphaBlend::c_class, {"Enable"}},
        {&XIgnoreVertexAlpha::c_class, {"Enable"}},
        {&XDrawMask::c_class, {"Mask"}},
        {&XStencilTest::c_class,
         {"Enable", "CompareFunction", "FailOp", "DepthPassOp", "DepthFailOp", "RefValue", "TestMask"}},
        {&XZBufferWriteEnable::c_class, {"Enable"}},
        {&XDepthTest::c_class, {"CompareFunction", "Enable", "NearZ", "FarZ"}},
        {&XShadeMode::c_class, {"ShadeMode"}},
        {&XCullFace::c_class, {"CullMode"}},
        {&XFillMode::c_class, {"FillMode"}},
        {&XLightingEnable::c_class, {"Enable", "TwoSided", "LocalViewer", "Normalize", "AmbientColor"}},
        {&XPolygonOffset::c_class, {"ZOffset", "ZSlopeScale"}},
        {&XBlendModeGL::c_class, {"SourceFactor", "DestFactor"}},
        {&XImage3D::c_class,
         {"Name", "Width", "Height", "MipLevels", "Flags", "HintFlagsBitField", "Strides", "Offsets", "Format",
          "Compression", "Modifiable", "Data", "Palette", "Depth"}},
        {&XPalette::c_class, {"ApiHandle", "IndexSize", "Flags", "Format", "Data"}},
        {&XCubeTextureMap::c_class,
         {"ApiHandle", "MaxAnisotropy", "FourCC", "Enable", "TexCoordIndex", "MaxMipMapLevel", "AddressModeS",
          "AddressModeT", "MagFilter", "MinFilter", "MipFilter", "Matrix", "TextureGen", "Blend", "Right", "Left",
          "Top", "Bottom", "Front", "Back"}},
        {&XSlShadowMap::c_class,
         {"ApiHandle", "MaxAnisotropy", "FourCC", "Enable", "TexCoordIndex", "MaxMipMapLevel", "AddressModeS",
          "AddressModeT", "MagFilter", "MinFilter", "MipFilter", "Matrix", "TextureGen", "Texture", "Blend",
          "BlendColor", "SlName", "SlApiHandle", "DataModified", "ShadowMappedLight"}},
        {&XSLCubeTexture::c_class,
         {"ApiHandle", "MaxAnisotropy", "FourCC", "Enable", "TexCoordIndex", "MaxMipMapLevel", "AddressModeS",
          "AddressModeT", "MagFilter", "MinFilter", "MipFilter", "Matrix", "TextureGen", "Texture", "Blend",
          "BlendColor", "SlName", "SlApiHandle", "DataModified", "Right", "Left", "Top", "Bottom", "Front", "Back"}},
        {&XScreenCopy::c_class,
         {"ApiHandle", "MaxAnisotropy", "FourCC", "Enable", "TexCoordIndex", "MaxMipMapLevel", "AddressModeS",
          "AddressModeT", "MagFilter", "MinFilter", "MipFilter", "Matrix", "TextureGen", "Image"}},
        {&XTexturePlacement2D::c_class, {"Matrix", "Offset", "RepeatUV", "RotateUV"}},
        {&XTexturePlacement2DParameters::c_class, {"Offset", "RepeatUV", "RotateUV"}},
        {&XMultiTextureStage::c_class, {"TextureStages"}},
        {&XUniformTextureSize::c_class, {"Name", "DataModified", "Tag", "Value", "RenderCanvasBufferName", "TextureMap"}},
        {&XUniformLightData::c_class,
         {"Name", "DataModified", "Tag", "LightDataHandles", "uLightDataHandles", "LightIndex", "LightName"}},
        {&XUniformInstance::c_class, {"ParameterHandle", "uParameterHandle", "Contents"}},
        {&XUniformProxy::c_class, {"Name", "DataModified", "Tag", "ProxyName", "Uniform"}},
        {&XUniformShadowMatrix::c_class, {"Name", "DataModified", "Tag", "Value"}},
        {&XUniformMatrixArray::c_class, {"Name", "DataModified", "Tag", "Data"}},
        {&XWaterShader::c_class,
         {"Flags", "Name", "SurfaceTexture", "RefractionTexture", "ReflectionTexture", "OffsetTexture",
          "SpecularTexture", "Attributes", "WaveOffset", "Rotation1", "Rotation2", "SurfaceOffsetU",
          "SurfaceOffsetV"}},
        {&XCloudShader::c_class,
         {"Flags", "Name", "CloudTexture", "BaseTexture", "Attributes", "BaseOffsetU", "BaseOffsetV", "CloudOffsetU",
          "CloudOffsetV", "ScaleFactor"}},
        {&XEnvironmentMapShader::c_class, {"Flags", "Name", "BaseTexture", "ReflectionTexture", "Attributes", "BlendType"}},
        {&XFog::c_class, {"Enable", "Mode", "Color", "Start", "End", "Density"}},
        {&XTextureSpherical::c_class, {}},
        {&XPsShape::c_class,
         {"Bounds", "BoundBox", "BoundMode", "Name", "Flags", "Shader", "Geometry", "SortKey", "Parameters", "PassTag",
          "GeometryParameterHandles", "TextureParameterHandles", "GeometryParameterHandlesValid",
          "TextureParameterHandlesValid", "Uniforms"}},
        {&XPsMultiShape::c_class,
         {"Bounds", "BoundBox", "BoundMode", "Name", "Flags", "Shader", "Geometry", "SortKey", "Parameters", "PassTag",
          "GeometryParameterHandles", "TextureParameterHandles", "GeometryParameterHandlesValid",
          "TextureParameterHandlesValid", "Uniforms", "Batches"}},
        {&XPsTexFont::c_class,
         {"Flags", "Name", "ShaderAttributes", "Prototype", "Textures", "Uniforms", "LibraryName", "Version",
          "CharCoords", "CharSizes"}},
        {&XPsMultiTexFontPage::c_class,
         {"Flags", "Name", "ShaderAttributes", "Prototype", "Textures", "Uniforms", "LibraryName", "Version",
          "CharacterMap", "GlyphCoords", "GlyphSizes", "Bearings", "Advances"}},
        {&XPsMultiTexFont::c_class,
         {"Flags", "Name", "FontPages", "AsciiMap", "CharacterMap", "DesignScale", "Ascent", "Descent", "Kerning"}},
        {&XMultiTexFont::c_class,
         {"Flags", "Name", "Attributes", "FontPages", "AsciiMap", "CharacterMap", "DesignScale", "Ascent", "Descent",
          "Kerning"}},
        {&XTexFont::c_class, {"Flags", "Name", "TextureStages", "Attributes", "CharCoords", "CharSizes"}},
        {&XSlSkinnedVertProg::c_class, {"ShaderProg", "Dirty", "ApiHandle", "uApiHandle", "CgProfile", "Compiled", "BoneCount"}},
        {&XSlShader::c_class, {"ApiHandle", "SlPrograms", "Dirty"}},
        {&XSlShaderInstance::c_class,
         {"Flags", "Name", "ShaderAttributes", "SlShader", "TextureStages", "Attributes", "ShadowPassShader",
          "FallbackShader", "LibraryName"}},
        {&XPsSkinnedVertProg::c_class, {"ShaderProg", "ApiHandle", "Compiled", "SrcFileName", "BoneCount"}},
        {&XPsPreCompiledGeoProg::c_class, {"ShaderProg", "ApiHandle", "Compiled", "SrcFileName", "Data"}},
        {&XPsProgReference::c_class, {"ShaderProg", "ApiHandle", "Compiled", "SrcFileName", "Name", "Prog", "Type"}},
        {&XShaderProgLibraryReference::c_class, {"ShaderProg", "ApiHandle", "Compiled", "SrcFileName", "Name", "Prog"}},
        {&XPsProxyTexture::c_class,
         {"PsParameterName", "TextureMap", "DataModified", "RenderCanvasBufferName", "ApiHandle", "uApiHandle",
          "SamplingSettings"}},
        {&XPsVertexDataSet::c_class,
         {"PsParameterName", "Data", "Format", "Dimensions", "ElementCount", "VbHandle", "LittleEndian", "UsageType",
          "Dynamic"}},
        {&XPsGeoSet::c_class, {"BoundBox", "BoundMode", "PrimitiveCount", "VertexData", "IndexSet", "Type"}},
        {&XPsMultiGeoSet::c_class, {"BoundBox", "BoundMode", "Geosets", "Visibilities"}},
        {&XPsGeoBatch::c_class, {"Geometry", "Uniforms", "ApiHandle"}},
        {&XShaderLibraryFolder::c_class, {"Name", "Nodes", "Version"}},
        {&XPsShaderLibraryRedirect::c_class, {"Name", "RedirectToPsShader"}},
        {&XStringTable::c_class, {"StringData", "StringOffset", "StringLength"}},
        {&XUniformTime::c_class, {"Name", "DataModified", "Tag"}},
        {&XSpriteSet::c_class,
         {"BoundBox", "BoundMode", "FrameNumber", "Position", "Rotation", "Size", "Color", "Enable", "CurrentVBStride",
          "IndexAPIHandle", "CurrentMaxSpriteCount", "RenderHints"}},
        {&XPlaneAlignedSpriteSet::c_class,
         {"BoundBox", "BoundMode", "FrameNumber", "Position", "Rotation", "Size", "Color", "Enable", "CurrentVBStride",
          "IndexAPIHandle", "CurrentMaxSpriteCount", "RenderHints", "PlaneXAxis", "PlaneYAxis"}},
        {&XDepthSpriteSet::c_class,
         {"BoundBox", "BoundMode", "FrameNumber", "DepthImage", "Position", "Rotation", "Size", "Color", "Enable",
          "CurrentVBStride", "IndexAPIHandle", "CurrentMaxSpriteCount", "RenderHints"}},
        {&XMultiPageSpriteSet::c_class,
         {"BoundBox", "BoundMode", "FrameNumber", "Position", "Rotation", "Size", "Color", "Enable", "RenderHints",
          "GradientSettings", "TopColor", "BottomColor", "FirstGradientCharacter"}},
        {&XRenderCopy::c_class,
         {"Bounds", "BoundBox", "BoundMode", "Name", "Flags", "Shader", "Geometry", "SortKey", "Parameters", "Image"}},
        {&XBlurEffect::c_class,
         {"Bounds", "BoundBox", "BoundMode", "Name", "Flags", "Shader", "Geometry", "SortKey", "Parameters",
          "BlendColour", "BlurSeparation", "FeedbackColour"}},
        {&XSceneCamera::c_class,
         {"Bounds", "BoundBox", "BoundMode", "Name", "FocalLength", "NearClip", "FarClip", "Aperture"}},
        {&XBinSelector::c_class,
         {"Bounds", "BoundBox", "BoundMode", "Name", "Children", "Core", "Visible", "OpaqueBin", "TransparentBin"}},
        {&XBinModifier::c_class,
         {"Bounds", "BoundBox", "BoundMode", "Name", "Children", "Core", "Visible", "OpaqueModifier",
          "TransparentModifier"}},
        {&XPlatformSelector::c_class, {"Bounds", "BoundBox", "BoundMode", "Name", "Children", "Platform"}},
        {&XContainerSelector::c_class, {"CurrentChoice", "Choices"}},
        {&XExternalReference::c_class, {"ResourceName", "ResolvedTarget"}},
        {&XDisplayList::c_class, {"Children"}},
        {&XUnfilteredDisplayList::c_class, {"DisplayListStream"}},
        {&XViewMatrixEntry::c_class, {"FrustumIntersectionMask", "Matrix"}},
        {&XExportAttributeFloat::c_class, {"AttributeName", "QelObjectName", "AttributeType", "FloatAttribute"}},
        {&XQelInfoNode::c_class, {"Attributes"}},
        {&XPfxEffectBase::c_class,
         {"Bounds", "BoundBox", "BoundMode", "Name", "Children", "EffectWsPosition", "EffectWsRotation",
          "EffectPosition", "EffectRotation"}},
        {&XPfxEmitterBase::c_class, {"Bounds", "BoundBox", "BoundMode", "Name", "Enabled", "Children", "PassTag"}},
        {&XPfxModuleBase::c_class, {"Enabled"}},
        {&XLight::c_class,
         {"Bounds", "BoundBox", "BoundMode", "Name", "Enable", "Scoped", "AmbientColor", "DiffuseColor",
          "SpecularColor", "CapturedTransform", "Intensity"}},
        {&XD3dSpotLight::c_class,
         {"Bounds", "BoundBox", "BoundMode", "Name", "Enable", "Scoped", "AmbientColor", "DiffuseColor",
          "SpecularColor", "CapturedTransform", "Intensity", "Position", "Range", "ConstantAttenuation",
          "LinearAttenuation", "QuadraticAttenuation", "Direction", "Inner", "Falloff", "Outer"}},
        {&XOglShadowSpotLight::c_class,
         {"Bounds", "BoundBox", "BoundMode", "Name", "Enable", "Scoped", "AmbientColor", "DiffuseColor",
          "SpecularColor", "CapturedTransform", "Intensity", "Position", "Range", "ConstantAttenuation",
          "LinearAttenuation", "QuadraticAttenuation", "Direction", "Cutoff", "Exponent", "ShadowTextureStage",
          "m_BufferApiHandle", "BufferApiHandle", "Dirty", "ShadowWidth", "ShadowHeight", "ShadowAngle", "NearClip",
          "FarClip", "OffsetFactor", "OffsetUnits", "DrawShadows", "ShadowProjectionMatrix", "Contributors",
          "ShaderTransform", "ShadowCameraTransform", "ShadowCameraProjection"}},
        {&XDirectionalLight::c_class,
         {"Bounds", "BoundBox", "BoundMode", "Name", "Enable", "Scoped", "AmbientColor", "DiffuseColor",
          "SpecularColor", "CapturedTransform", "Intensity", "Direction"}},
        {&XPsLight::c_class,
         {"Bounds", "BoundBox", "BoundMode", "Name", "Enable", "CapturedTransform", "InScope", "Colour", "Intensity",
          "isDirectional", "ConstantAttenuation", "LinearAttenuation", "QuadraticAttenuation", "Cutoff", "Exponent"}},
        {&XLightScope::c_class, {"Lights", "ViewMatrix", "GroupNode"}},
        {&XSkin::c_class, {"Bounds", "BoundBox", "BoundMode", "Name", "Children", "Skeleton", "Visible"}},
        {&XSkinShape::c_class,
         {"Bounds", "BoundBox", "BoundMode", "Name", "Flags", "Shader", "Geometry", "SortKey", "Parameters", "Bones"}},
        {&XBone::c_class, {"Bounds", "BoundBox", "BoundMode", "Name", "Children", "PoseMatrix", "Transform", "Affine"}},
        {&XSkeleton::c_class,
         {"Bounds", "BoundBox", "BoundMode", "Name", "JointTransforms", "ParentTransforms", "JointNames",
          "PoseMatrices", "Transforms"}},
        {&XPaletteWeightSet::c_class,
         {"SlHandle", "VbHandle", "WeightCount", "Weight", "Indices", "SlIndexHandle", "SlWeightHandle"}},
        {&XNgcSkinCoordSet::c_class, {"SlHandle", "VbHandle", "Coord"}},
        {&XPS2SkinnedTriStripSet::c_class,
         {"BoundBox", "BoundMode", "Flags", "PrimitiveCount", "CoordSet", "NormalSet", "BiNormalSet", "TangentSet",
          "ColorSet", "TexCoordSet", "WeightSet", "BoneIndices", "StripLength"}},
        {&XPS2SkinnedTriSet::c_class,
         {"BoundBox", "BoundMode", "Flags", "PrimitiveCount", "CoordSet", "NormalSet", "BiNormalSet", "TangentSet",
          "ColorSet", "TexCoordSet", "WeightSet", "BoneIndices"}},
        {&XTreeCullNode::c_class, {"Min", "Max", "ShapeIndex", "ShapeCount", "NextOutside", "Splits", "Axes", "PVS"}},
        {&XVisibilityDataItem::c_class, {"Min", "Max", "ShapeCount", "ShapeIndex", "Left", "Right"}},
        {&XVisibilityData::c_class, {"Data", "Shapes"}},
        {&XBoundBoxGroup::c_class,
         {"Bounds", "BoundBox", "BoundMode", "Name", "Children", "Core", "Visible", "Dimensions"}},
        {&XRegionData::c_class, {"Vertices"}},
        {&XLightGrid::c_class, {"Min", "Max", "XSize", "YSize", "ZSize", "Data"}},
        {&XPathFinderData::c_class,
         {"NodePosition", "NodeDirection", "NodeCost", "EdgeIndexBase", "EdgeCount", "EdgeTargets", "EdgeCost"}},
        {&XCollisionGeometry::c_class,
         {"Bounds", "BoundBox", "BoundMode", "Name", "Restitution", "Friction", "Mass", "Indices", "Vertices"}},
        {&XCollisionData::c_class, {"SphereCentres", "SphereRadii", "Geom"}},
        {&XPositionData::c_class, {"Name", "Type", "Pos", "Dir", "MineType"}},
        {&XTriggerBox::c_class, {"eFlags", "bCanUsePlayerLockedCam", "vUpper", "vLower", "vTriggerCamPos"}},
        {&XSceneryEffectData::c_class,
         {"ScriptName", "EmitterNames", "EmitterRotation", "Position", "Orientation", "RotationSpeed", "MinActiveTime",
          "MaxActiveTime", "MinInactiveTime", "MaxInactiveTime", "TimerActivated", "SoundEffectName", "WindFactor"}},
        {&XDetailObjectsData::c_class,
         {"DetailObjectFilePath", "DetailObjectScriptName", "DetailObjectPosition", "DetailObjectOrientation",
          "DetailObjectScale"}},
        {&XLevelExportedData::c_class,
         {"Epoch", "FogNear", "FogFar", "FogType", "SkyBoxType", "SkyBoxPosition", "WaterType", "WaterHeight",
          "RefPointName", "RefPointPosition", "RefPointOrientation", "BPName", "BPPosition", "BPVictoryLocation",
          "BPBuildingType", "BPBonusType", "BPBuildingName", "BPBuildingPlayerId", "BPBuildingOrientation",
          "BPBuildingConnections", "PhantomSphereName", "PhantomBoxName", "PhantomSpherePosition",
          "PhantomBoxPosition", "PhantomSphereRadius", "PhantomBoxExtents", "SceneryEffects"}},
    };
    // Because each list starts with the base fields, a field added to a base shifts later
    // positions in the derived classes. XGroup has seven fields, 0 to 6, and XBinSelector
    // continues with OpaqueBin at 7 and TransparentBin at 8; one more field in XGroup would move
    // those to 8 and 9. Such a change therefore means editing the lists of the derived classes as
    // well.
    for (const auto& c : cases) {
        // Sets the class up before its fields are read. GoogleTest can run a single test or
        // shuffle the order, so this test can't count on the identity test having created objects
        // of these classes beforehand.
        c.pClass->EnsureInitialised();
        // The count must match before the loop, which takes its bound from the expected list and
        // passes each position to GetField. With fewer fields in the class than in the list, the
        // loop would ask for positions that don't exist, so a mismatch ends the test.
        ASSERT_EQ(c.pClass->GetFieldCount(), c.fields.size()) << c.pClass->GetName();
        // Runs over the expected names. For XTextureSpherical the list is empty, so the body is
        // skipped and the count check alone decides.
        for (uint32_t n = 0; n < c.fields.size(); ++n) {
            // Fetched by position. The three expectations that follow then compare this one
            // descriptor with the expected name, with its own index and with the result of a
            // lookup by name.
            XFieldDescriptor* pField = c.pClass->GetField(n);
            // The right side is a std::string, so this is a comparison of text even if GetName
            // returns a C string. A field that moved reports the class here, and the printed
            // values show which name took its place.
            EXPECT_EQ(pField->GetName(), c.fields[n]) << c.pClass->GetName();
            // The descriptor must know its own position, counted over the whole chain and not
            // within the declaring class. StripLength shows the difference: it is number 12 in
            // XIndexedTriangleStripSet, where IndexSet precedes it, and number 11 in
            // XLineStripSet, which has no IndexSet.
            EXPECT_EQ(pField->GetFieldIndex(), n) << c.pClass->GetName() << "." << c.fields[n];
            // Looking the field up by name must return the same descriptor as looking it up by
            // position. This also forbids a name occurring twice in one chain, because the lookup
            // answers with a single descriptor and one of the two positions would not match it.
            // The nearby names m_BufferApiHandle and BufferApiHandle in XOglShadowSpotLight are
            // distinct and so allowed.
            EXPECT_EQ(Field(*c.pClass, c.fields[n].c_str()), pField) << c.pClass->GetName() << "." << c.fields[n];
        }
    }
}

// The flag byte of each kind of field as archives and tools see it.
TEST(SceneClassRecords, FieldFlagsFollowTheFieldKinds)
{
    // Names a field by class and name together, because the name alone doesn't settle the flags.
    // RenderHints expects 0x0C in XSpriteSet but 0x08 in XMultiPageSpriteSet, and Prog expects
    // 0x0C in XPsProgReference but 0x08 in XShaderProgLibraryReference.
    const struct
    {
        XContainerClass* pClass;
        // The registered field name, matched as text by the lookup. Pairs such as ApiHandle and
        // uApiHandle in XNamedAttribute are two separate fields with different expected bytes,
        // 0x28 and 0x0C.
        const char* pszField;
        // The whole flag byte, so a bit that is set in addition fails just as a cleared one does.
        // As bits, 0x49 is 0x40, 0x08 and 0x01 together, and 0x2C is 0x20, 0x08 and 0x04. The bit
        // 0x08 is present in each row of this table.
        uint8_t uFlags;
    } cases[] = {
        {&XNode::c_class, "Bounds", 0x08},
        {&XInteriorNode::c_class, "Children", 0x09},
        {&XNamedAttribute::c_class, "ApiHandle", 0x28},
        {&XNamedAttribute::c_class, "uApiHandle", 0x0C},
        {&XVertexDataSet::c_class, "SlHandle", 0x0C},
        {&XIndexArray::c_class, "IndexAPIHandle", 0x0C},
        {&XRenderCanvas::c_class, "ColorBuffer", 0x0C},
        {&XCoord3fSet::c_class, "Coord", 0x49},
        {&XCoord4fSet::c_class, "Skinned", 0x0D},
        {&XIndexSet::c_class, "Index", 0x49},
        {&XInterleavedGeoSet::c_class, "VertexData", 0x49},
        {&XConstColorSet::c_class, "Color", 0x08},
        {&XMultiTexCoordSet::c_class, "TexCoordSets", 0x09},
        {&XTriangleStripSet::c_class, "StripLength", 0x09},
        {&XShader::c_class, "Flags", 0x08},
        {&XSimpleShader::c_class, "Attributes", 0x09},
        {&XMultiTexShader::c_class, "Layer1", 0x08},
        {&XMaterial::c_class, "Diffuse", 0x08},
        {&XStencilTest::c_class, "TestMask", 0x08},
        {&XImage::c_class, "Strides", 0x09},
        {&XPalette::c_class, "ApiHandle", 0x0C},
        {&XTextureStage::c_class, "ApiHandle", 0x0C},
        {&XTextureStage::c_class, "FourCC", 0x28},
        {&XTextureStage::c_class, "Enable", 0x28},
        {&XTextureStage::c_class, "Matrix", 0x28},
        {&XSlTextureMap::c_class, "SlApiHandle", 0x0C},
        {&XUniformTextureSize::c_class, "TextureMap", 0x0C},
        {&XUniformLightData::c_class, "LightDataHandles", 0x29},
        {&XUniformLightData::c_class, "uLightDataHandles", 0x0D},
        {&XUniformInstance::c_class, "ParameterHandle", 0x28},
        {&XUniformInstance::c_class, "uParameterHandle", 0x0C},
        {&XUniformProxy::c_class, "Uniform", 0x08},
        {&XSpriteSet::c_class, "FrameNumber", 0x09},
        {&XSpriteSet::c_class, "RenderHints", 0x0C},
        {&XMultiPageSpriteSet::c_class, "RenderHints", 0x08},
        {&XPlaneAlignedSpriteSet::c_class, "PlaneYAxis", 0x0C},
        {&XDepthSpriteSet::c_class, "IndexAPIHandle", 0x0C},
        {&XMatrixEntry::c_class, "FrustumIntersectionMask", 0x28},
        {&XDisplayList::c_class, "Children", 0x09},
        {&XPfxEffectBase::c_class, "EffectWsRotation", 0x0C},
        {&XPfxEffectBase::c_class, "EffectRotation", 0x08},
        {&XPfxEmitterBase::c_class, "PassTag", 0x08},
        {&XLight::c_class, "CapturedTransform", 0x0C},
        {&XPointLight::c_class, "Position", 0x28},
        {&XOglShadowSpotLight::c_class, "BufferApiHandle", 0x0C},
        {&XOglShadowSpotLight::c_class, "Contributors", 0x09},
        {&XPsLight::c_class, "InScope", 0x0C},
        {&XLightScope::c_class, "ViewMatrix", 0x28},
        {&XSkinShape::c_class, "Bones", 0x09},
        {&XSkeleton::c_class, "JointNames", 0x09},
        {&XWeightSet::c_class, "Weight", 0x09},
        {&XPaletteWeightSet::c_class, "Indices", 0x49},
        {&XPaletteWeightSet::c_class, "SlWeightHandle", 0x0C},
        {&XNgcSkinCoordSet::c_class, "Coord", 0x49},
        {&XPS2SkinnedTriStripSet::c_class, "StripLength", 0x09},
        {&XTreeCullNode::c_class, "PVS", 0x09},
        {&XTriggerBox::c_class, "eFlags", 0x08},
        {&XSceneryEffectData::c_class, "RotationSpeed", 0x28},
        {&XLevelExportedData::c_class, "SceneryEffects", 0x09},
        {&XSlProg::c_class, "uApiHandle", 0x0C},
        {&XSlProg::c_class, "CgProfile", 0x28},
        {&XPsProg::c_class, "ApiHandle", 0x0C},
        {&XPsProg::c_class, "Compiled", 0x0C},
        {&XPsProgReference::c_class, "Prog", 0x0C},
        {&XShaderProgLibraryReference::c_class, "Prog", 0x08},
        {&XPsProxyTexture::c_class, "uApiHandle", 0x2C},
        {&XPsVertexDataSet::c_class, "Data", 0x49},
        {&XPsVertexDataSet::c_class, "VbHandle", 0x0C},
        {&XPsShape::c_class, "GeometryParameterHandles", 0x0D},
        {&XPsShape::c_class, "TextureParameterHandlesValid", 0x0C},
        {&XPsMultiGeoSet::c_class, "Visibilities", 0x0D},
        {&XPsGeoBatch::c_class, "ApiHandle", 0x0C},
        {&XMultiTexFont::c_class, "AsciiMap", 0x29},
    };
    // The rows are a selection of fields and not the full lists of the previous test. A new
    // combination of flags is covered only once a row for it has been added.
    for (const auto& c : cases) {
        // The same preparation as in the field index test, repeated here so that this test also
        // works when it runs alone or first.
        c.pClass->EnsureInitialised();
        // Found by name and not by position, so that inserting a field into a base leaves these
        // rows valid; positions are the concern of the previous test.
        XFieldDescriptor* pField = Field(*c.pClass, c.pszField);
        // Ends the test on a null result, since the next line reads the record through this
        // pointer. The message gives just the field name, so for a name shared by several classes
        // the row has to be found from the order of the table.
        ASSERT_NE(pField, nullptr) << c.pszField;
        // The flags belong to the record behind the descriptor, hence the extra step. The check is
        // an expectation and not an assertion, so one run reports all the rows whose byte has
        // changed, each labelled with class and field.
        EXPECT_EQ(pField->GetRecord()->GetFlags(), c.uFlags) << c.pClass->GetName() << "." << c.pszField;
    }
}

}  // namespace
