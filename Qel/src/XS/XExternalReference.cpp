/*
 * Describes the reference's two fields to the container system and looks after the target's
 * reference, which the object holds from SetResolvedTarget until another target replaces it or the
 * destructor runs.
 */
#include "XS/XExternalReference.h"

#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XSFDescriptor.h"

XCTR_IMPLEMENT_CLASS(XExternalReference, XContainer, &CLSID_XExternalReference, &XExternalReference::Setup);

namespace {

constexpr XFieldTypeParams kExternalReferenceTargetParams = {"XContainer", 0, nullptr};

}  // namespace

const XFieldRecord XExternalReference::c_fields[] = {
    XS::MakeRecord("ResourceName", XCTR_FIELD_OFFSET(XExternalReference, m_ResourceName), 0, XS::kSingle,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("ResolvedTarget", XCTR_FIELD_OFFSET(XExternalReference, m_ResolvedTarget), 1, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kExternalReferenceTargetParams),
};

// The pointer must start as null, because SetResolvedTarget and the destructor both hand its old
// value to a reference helper.
XExternalReference::XExternalReference(XContainerClass& cls) : XContainer(cls), m_ResolvedTarget(nullptr) {}

XExternalReference::~XExternalReference()
{
    XS::ReleaseReference(m_ResolvedTarget);
}

HRESULT XExternalReference::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFStringDescriptor::Create(c_fields[0], &c_class);
    XSFCtrDescriptor::Create(c_fields[1], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

void XExternalReference::SetResolvedTarget(XContainer* pTarget)
{
    // Change the member only through this helper: the destructor releases whatever is held, so a
    // plain assignment would upset the count.
    XS::AssignReference(m_ResolvedTarget, pTarget);
}
