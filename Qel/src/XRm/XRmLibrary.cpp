#include "XRm/XRmLibrary.h"

#include "XRm/XBaseResourceDescriptor.h"
#include "XRm/XBitmapDescriptor.h"
#include "XRm/XBundleNode.h"
#include "XRm/XBundleProcessInfo.h"
#include "XRm/XBundleStringTables.h"
#include "XRm/XBundlerProjectSettings.h"
#include "XRm/XCollectBundleNodesAction.h"
#include "XRm/XGraphicalResourceManager.h"
#include "XRm/XNullDescriptor.h"
#include "XRm/XSpriteSetDescriptor.h"
#include "XRm/XTextDescriptor.h"

#include "XS/XInteriorNode.h"

#include "XCtr/XContainer.h"

#include "XBase/QelClassManager.h"

namespace {

XUnitContext g_xrmContext;

XUnit g_xrmUnit = {kXrmUnitName, nullptr, nullptr, &UNITID_Xrm, 0, &g_xrmContext, 0, 1};

// A record of a class of this library that a later change builds. A null id leaves the class id
// free.
struct XrmStandIn
{
    XrmStandIn(const char* pszName, GUID guid, QelClass* pBase)
        : id(guid), info(XBase::MakeClassDescription(pszName, 0, &id)), record(info, pBase, nullptr, 0, nullptr)
    {
    }
    XrmStandIn(const char* pszName, QelClass* pBase)
        : id{}, info(XBase::MakeClassDescription(pszName, 0, nullptr)), record(info, pBase, nullptr, 0, nullptr)
    {
    }

    GUID id;
    XBase::TypeDescription info;
    QelClass record;
};

// The application asks for the data resource manager by class id at start-up and does without
// when no class has the id; a record under the id that cannot create would be reported instead.
XrmStandIn g_XDataResourceManager("XDataResourceManager", nullptr);
XrmStandIn g_XCustomDescriptor("XCustomDescriptor", QelMakeGuid("{754BA91E-A04B-4AE7-8677-E53055DBE1D9}"), &XBaseResourceDescriptor::c_class);
XrmStandIn g_XMeshDescriptor("XMeshDescriptor", QelMakeGuid("{A8E8B2DB-0AC3-4BF0-A476-96F47CF924D2}"), &XBaseResourceDescriptor::c_class);
XrmStandIn g_XResourceDetails("XResourceDetails", QelMakeGuid("{E77556F2-A495-491A-8563-006CE2577244}"), &XContainer::c_class);
XrmStandIn g_XIntResourceDetails("XIntResourceDetails", QelMakeGuid("{7D889B8D-2C14-445E-961F-5E0E5520416A}"), &g_XResourceDetails.record);
XrmStandIn g_XUintResourceDetails("XUintResourceDetails", QelMakeGuid("{93E5117C-8ADA-4AFB-B17A-668D0BDD15E6}"), &g_XResourceDetails.record);
XrmStandIn g_XStringResourceDetails("XStringResourceDetails", QelMakeGuid("{7CDC5872-2CA3-4FCC-AE66-431071E5CE67}"), &g_XResourceDetails.record);
XrmStandIn g_XFloatResourceDetails("XFloatResourceDetails", QelMakeGuid("{08889D5F-8039-4CEA-BA5B-9C059AC0570E}"), &g_XResourceDetails.record);
XrmStandIn g_XVectorResourceDetails("XVectorResourceDetails", QelMakeGuid("{071F4563-8CB3-4996-B79F-B0F5CAEC9D99}"), &g_XResourceDetails.record);
XrmStandIn g_XContainerResourceDetails("XContainerResourceDetails", QelMakeGuid("{E0B6BF20-F80B-4329-B6EB-1998ED8AEC1F}"), &g_XResourceDetails.record);
XrmStandIn g_XColorResourceDetails("XColorResourceDetails", QelMakeGuid("{7804BA7B-C6FD-4E8E-AFFF-8E266B6A5544}"), &g_XResourceDetails.record);
XrmStandIn g_XDataBank("XDataBank", QelMakeGuid("{93E661AC-D941-442A-A18E-E99B795879DC}"), &XContainer::c_class);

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
    &g_XDataResourceManager.record,
    &XBundleStringTables::c_class,
    &XGraphicalResourceManager::c_class,
    &XBaseResourceDescriptor::c_class,
    &XBitmapDescriptor::c_class,
    &g_XCustomDescriptor.record,
    &g_XMeshDescriptor.record,
    &XNullDescriptor::c_class,
    &XSpriteSetDescriptor::c_class,
    &XTextDescriptor::c_class,
    &g_XResourceDetails.record,
    &g_XIntResourceDetails.record,
    &g_XUintResourceDetails.record,
    &g_XStringResourceDetails.record,
    &g_XFloatResourceDetails.record,
    &g_XVectorResourceDetails.record,
    &g_XContainerResourceDetails.record,
    &g_XColorResourceDetails.record,
    &g_XDataBank.record,
    &XCollectBundleNodesAction::c_class,
};

}  // namespace

void RegisterXrmUnit()
{
    XAutoInit::RegisterUnit(&g_xrmUnit);
}

XUnit* GetXrmUnit()
{
    return &g_xrmUnit;
}

void RegisterXrmClasses()
{
    // Each record is pushed at the head of the pending list: the last pushed is met first.
    for (auto it = std::rbegin(kXrmClasses); it != std::rend(kXrmClasses); ++it) QelClassManager::RegisterClass(*it);
    XCollectBundleNodesAction::RegisterMethods();
    XBitmapDescriptor::RegisterInstancePool();
    XSpriteSetDescriptor::RegisterInstancePool();
    XTextDescriptor::RegisterInstancePool();
}
