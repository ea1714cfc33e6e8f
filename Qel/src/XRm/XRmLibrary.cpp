/*
 * Connects the resource library to engine start-up through static records and two registration
 * functions. RegisterXrmUnit lists the unit and its pools module, whose start and stop functions
 * give the graphical resource manager the pool operations of three descriptor kinds and take them
 * away again. RegisterXrmClasses separately files the class records, then the action methods and
 * the remaining instance pools.
 */
#include "XRm/XRmLibrary.h"

#include "XRm/XBaseResourceDescriptor.h"
#include "XRm/XBitmapDescriptor.h"
#include "XRm/XBundleNode.h"
#include "XRm/XBundleProcessInfo.h"
#include "XRm/XBundleStringTables.h"
#include "XRm/XBundlerProjectSettings.h"
#include "XRm/XCollectBundleNodesAction.h"
#include "XRm/XGraphicalResourceManager.h"
#include "XRm/XCustomDescriptor.h"
#include "XRm/XDataBank.h"
#include "XRm/XDataResourceManager.h"
#include "XRm/XMeshDescriptor.h"
#include "XRm/XNullDescriptor.h"
#include "XRm/XResourceDetails.h"
#include "XRm/XSpriteSetDescriptor.h"
#include "XRm/XTextDescriptor.h"
#include "XRm/XTextureReplaceAction.h"

#include "XS/XInteriorNode.h"

#include "XCtr/XContainer.h"

#include "XBase/QelClassManager.h"

namespace {

XUnitContext g_xrmContext;

XUnit g_xrmUnit = {kXrmUnitName, nullptr, nullptr, &UNITID_Xrm, 0, &g_xrmContext, 0, 1};

// The descriptor classes' instance pools, by kind, for the manager to size.
HRESULT StartXrmPools()
{
    // Only the operations are handed over here; no pool is built. The bitmap, sprite set and text
    // descriptors go through RegisterInstancePool in RegisterXrmClasses instead.
    XGraphicalResourceManager::RegisterDescriptorPool(kRDT_Mesh, XMeshDescriptor::GetPoolOperations());
    XGraphicalResourceManager::RegisterDescriptorPool(kRDT_Custom, XCustomDescriptor::GetPoolOperations());
    XGraphicalResourceManager::RegisterDescriptorPool(kRDT_Null, XNullDescriptor::GetPoolOperations());
    return S_OK;
}

HRESULT StopXrmPools()
{
    // Null replaces the operations of the same kinds that StartXrmPools registered. A kind added
    // there belongs in this list too, or its operations would stay registered after the stop.
    for (uint32_t uKind : {kRDT_Mesh, kRDT_Custom, kRDT_Null})
        XGraphicalResourceManager::RegisterDescriptorPool(uKind, nullptr);
    return S_OK;
}

XModule g_xrmPoolsModule("XrmPools", &StartXrmPools, &StopXrmPools, 0, &g_xrmUnit);

// The library's fixed order: a walk from the registry's head meets them in this order.
QelClass* const kXrmClasses[] = {
    &XBundleProcessInfo::c_class,
    &XBundleProcessInfos::c_class,
    &XBundlerProjectSettings::c_class,
    &XBundleNode::c_class,
    &XBundleBitmapResource::c_class,
    &XBundleMeshResource::c_class,
    &XBundleCustomResource::c_class,
    &XBundleTextResource::c_class,
    &XBundleNullResource::c_class,
    &XBundleGeometrySetResource::c_class,
    &XBundleShaderLibResource::c_class,
    &XDataResourceManager::c_class,
    &XBundleStringTables::c_class,
    &XGraphicalResourceManager::c_class,
    &XBaseResourceDescriptor::c_class,
    &XBitmapDescriptor::c_class,
    &XCustomDescriptor::c_class,
    &XMeshDescriptor::c_class,
    &XNullDescriptor::c_class,
    &XSpriteSetDescriptor::c_class,
    &XTextDescriptor::c_class,
    &XResourceDetails::c_class,
    &XIntResourceDetails::c_class,
    &XUintResourceDetails::c_class,
    &XStringResourceDetails::c_class,
    &XFloatResourceDetails::c_class,
    &XVectorResourceDetails::c_class,
    &XContainerResourceDetails::c_class,
    &XColorResourceDetails::c_class,
    &XDataBank::c_class,
    &XCollectBundleNodesAction::c_class,
    &XTextureReplaceAction::c_class,
};

}  // namespace

void RegisterXrmUnit()
{
    // The unit goes in ahead of the module, whose record points back to it.
    XAutoInit::RegisterUnit(&g_xrmUnit);
    XAutoInit::RegisterModule(&g_xrmPoolsModule);
}

XUnit* GetXrmUnit()
{
    // The record is static, so the caller must not delete it.
    return &g_xrmUnit;
}

void RegisterXrmClasses()
{
    // Each record is pushed at the head of the pending list: the last pushed is met first.
    for (auto it = std::rbegin(kXrmClasses); it != std::rend(kXrmClasses); ++it) QelClassManager::RegisterClass(*it);
    // These calls follow the loop, so the class records of both actions and of the three
    // descriptors are already with the class manager.
    XCollectBundleNodesAction::RegisterMethods();
    XTextureReplaceAction::RegisterMethods();
    XBitmapDescriptor::RegisterInstancePool();
    XSpriteSetDescriptor::RegisterInstancePool();
    XTextDescriptor::RegisterInstancePool();
}
