/*
 * Keeps the list of lights and the group reference of a light scope, and turns the list into
 * InScope marks on shader lights. The list is changed through XMFImpl by field offset, the group
 * through the XS reference helpers. Since the group refers back to its scope, teardown starts with
 * Disconnect and not with the destructor.
 */
#include "XS/XLightScope.h"

#include "XS/XGroup.h"
#include "XS/XPsLight.h"
#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XMathFields.h"

#include "XMath/XMathTypeInfo.h"

#include "XBase/XMFImpl.h"

XCTR_IMPLEMENT_CLASS_EX(XLightScope, XCore, &CLSID_XLightScope, &XLightScope::Setup, 3, XContainerClass::kCategory);

namespace {

constexpr XFieldTypeParams kLightScopeLightParams = {"XContainer", 0, nullptr};
constexpr XFieldTypeParams kLightScopeGroupParams = {"XGroup", 0, nullptr};

}  // namespace

// ViewMatrix is what older data carried; it has no storage.
const XFieldRecord XLightScope::c_fields[] = {
    XS::MakeRecord("Lights", XCTR_FIELD_OFFSET(XLightScope, m_Lights), 0, XS::kArray, &XCtr::ContainerTypeInfo::c_type,
                   &kLightScopeLightParams),
    XS::MakeRecord("ViewMatrix", 0, 1, XS::kObsoleteSingle, &XMath::XMatrix4fTypeInfo::c_type, nullptr,
                   XS::kObsoleteFrom3),
    XS::MakeRecord("GroupNode", XCTR_FIELD_OFFSET(XLightScope, m_GroupNode), 2, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kLightScopeGroupParams, XS::kSchemaFrom2),
};

// The list starts as the array manager's initial value, not null, so GetLightCount works on a new
// scope.
XLightScope::XLightScope(XContainerClass& cls)
    : XCore(cls), m_Lights(QelContainerArrayManager::c_manager.GetInitialValue()), m_GroupNode(nullptr)
{
}

XLightScope::~XLightScope()
{
    XS::ReleaseReference(m_GroupNode);
    m_Lights->Release();
}

HRESULT XLightScope::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP("XS_LightsImpl");
    XMFCtrDescriptor::Create(&c_class, c_fields[0]);
    XSFMatrix4fDescriptor::Create(c_fields[1], &c_class);
    XSFCtrDescriptor::Create(c_fields[2], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XContainer* XLightScope::GetLight(uint32_t n) const
{
    return XS::ReferenceAt(m_Lights, n);
}

void XLightScope::AppendLight(XContainer* pLight)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XLightScope, m_Lights), pLight);
}

void XLightScope::ClearLights()
{
    // An empty list is skipped, so RemoveContainers is not asked to remove zero entries.
    if (GetLightCount() != 0)
        XMFImpl::RemoveContainers(this, XCTR_FIELD_OFFSET(XLightScope, m_Lights), 0, GetLightCount());
}

XGroup* XLightScope::GetGroupNode() const
{
    return static_cast<XGroup*>(m_GroupNode);
}

void XLightScope::SetGroupNode(XGroup* pGroup)
{
    XS::AssignReference(m_GroupNode, pGroup);
}

void XLightScope::Disconnect()
{
    // The scope may hang on by its group alone: hold it while both go.
    AddRef();
    ClearLights();
    // This can destroy the group, which then drops its own reference to this scope.
    XS::ReleaseReference(m_GroupNode);
    // May destroy this object, so no member may be touched after it.
    Release();
}

void XLightScope::MarkInScope(XPsLight* const* ppDrawn, uint32_t nDrawn) const
{
    // Clearing comes first, or it would undo the marks set below. With lights A and B drawn and B
    // and C listed, A ends up out of scope, B and C in scope.
    for (uint32_t n = 0; n < nDrawn; ++n)
        if (ppDrawn[n]) ppDrawn[n]->SetInScope(false);
    for (uint32_t n = 0; n < GetLightCount(); ++n)
        if (XPsLight* pLight = QelDynamicCast<XPsLight>(GetLight(n))) pLight->SetInScope(true);
}
