#include "XRm/XRmLibrary.h"

#include "XRm/XBaseResourceDescriptor.h"
#include "XRm/XGraphicalResourceManager.h"
#include "XRm/XNullDescriptor.h"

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

XrmStandIn g_XBundleProcessInfo("XBundleProcessInfo", QelMakeGuid("{A902804C-1F88-4CC5-A249-0EC4F669B27A}"), &XContainer::c_class);
XrmStandIn g_XBundleProcessInfos("XBundleProcessInfos", QelMakeGuid("{C6FCA7BE-8BF5-4643-8DA2-1245D49AB519}"), &XInteriorNode::c_class);
XrmStandIn g_XBundlerProjectSettings("XBundlerProjectSettings", QelMakeGuid("{73BE0D0A-AEF4-4E6A-AF5F-C7329FC5F72E}"), &XInteriorNode::c_class);
XrmStandIn g_XBundleNode("XBundleNode", QelMakeGuid("{66AB774E-FB17-455E-87DA-BD9FF32CCFD6}"), &XInteriorNode::c_class);
XrmStandIn g_XBundleBitmapResource("XBundleBitmapResource", QelMakeGuid("{451AA579-BFC0-4F3A-9DEC-0D88F42A62A8}"), &g_XBundleNode.record);
XrmStandIn g_XBundleMeshResource("XBundleMeshResource", QelMakeGuid("{157227C3-799F-4A07-ABE7-7F5ADC178B4B}"), &g_XBundleNode.record);
XrmStandIn g_XBundleCustomResource("XBundleCustomResource", QelMakeGuid("{8A571466-7557-4558-BBB8-CC46EAA7281A}"), &g_XBundleNode.record);
XrmStandIn g_XBundleTextResource("XBundleTextResource", QelMakeGuid("{E3492D99-FD62-4AEC-8972-088FA3EB342A}"), &g_XBundleNode.record);
XrmStandIn g_XBundleNullResource("XBundleNullResource", QelMakeGuid("{13DEAD6C-84DF-4FAD-B2DC-A64B761B0C9C}"), &g_XBundleNode.record);
XrmStandIn g_XBundleGeometrySetResource("XBundleGeometrySetResource", QelMakeGuid("{6171C442-C062-4DBF-B125-80D77009790C}"), &g_XBundleNode.record);
XrmStandIn g_XBundleShaderLibResource("XBundleShaderLibResource", QelMakeGuid("{57BC7E81-2234-4150-9E07-B1C71CC9E569}"), &g_XBundleNode.record);
// The application asks for the data resource manager by class id at start-up and does without
// when no class has the id; a record under the id that cannot create would be reported instead.
XrmStandIn g_XDataResourceManager("XDataResourceManager", nullptr);
XrmStandIn g_XBundleStringTables("XBundleStringTables", QelMakeGuid("{4DBF3F94-6613-42E6-9D1E-D21ACB0C65AC}"), &XInteriorNode::c_class);
XrmStandIn g_XBitmapDescriptor("XBitmapDescriptor", QelMakeGuid("{87CF794F-A2AA-4C44-A9DB-7C9091245CB3}"), &XBaseResourceDescriptor::c_class);
XrmStandIn g_XCustomDescriptor("XCustomDescriptor", QelMakeGuid("{754BA91E-A04B-4AE7-8677-E53055DBE1D9}"), &XBaseResourceDescriptor::c_class);
XrmStandIn g_XMeshDescriptor("XMeshDescriptor", QelMakeGuid("{A8E8B2DB-0AC3-4BF0-A476-96F47CF924D2}"), &XBaseResourceDescriptor::c_class);
XrmStandIn g_XSpriteSetDescriptor("XSpriteSetDescriptor", QelMakeGuid("{28257394-F08F-43AA-AB26-D253D6707BCC}"), &XBaseResourceDescriptor::c_class);
XrmStandIn g_XTextDescriptor("XTextDescriptor", QelMakeGuid("{A6953B5D-3893-48F6-94F1-B5FBEFA1C372}"), &XBaseResourceDescriptor::c_class);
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
    &g_XBundleProcessInfo.record,
    &g_XBundleProcessInfos.record,
    &g_XBundlerProjectSettings.record,
    &g_XBundleNode.record,
    &g_XBundleBitmapResource.record,
    &g_XBundleMeshResource.record,
    &g_XBundleCustomResource.record,
    &g_XBundleTextResource.record,
    &g_XBundleNullResource.record,
    &g_XBundleGeometrySetResource.record,
    &g_XBundleShaderLibResource.record,
    &g_XDataResourceManager.record,
    &g_XBundleStringTables.record,
    &XGraphicalResourceManager::c_class,
    &XBaseResourceDescriptor::c_class,
    &g_XBitmapDescriptor.record,
    &g_XCustomDescriptor.record,
    &g_XMeshDescriptor.record,
    &XNullDescriptor::c_class,
    &g_XSpriteSetDescriptor.record,
    &g_XTextDescriptor.record,
    &g_XResourceDetails.record,
    &g_XIntResourceDetails.record,
    &g_XUintResourceDetails.record,
    &g_XStringResourceDetails.record,
    &g_XFloatResourceDetails.record,
    &g_XVectorResourceDetails.record,
    &g_XContainerResourceDetails.record,
    &g_XColorResourceDetails.record,
    &g_XDataBank.record,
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
}
