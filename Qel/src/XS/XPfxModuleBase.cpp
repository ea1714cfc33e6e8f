/*
 * Gives every particle module a stored Enabled switch; the record's default of 1 and the
 * constructor's true must stay equal, so that a module is on unless told otherwise.
 */
#include "XS/XPfxModuleBase.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XSFDescriptor.h"

XCTR_IMPLEMENT_CLASS(XPfxModuleBase, XContainer, &CLSID_XPfxModuleBase, &XPfxModuleBase::Setup);

const XFieldRecord XPfxModuleBase::c_fields[] = {
    XS::MakeRecord("Enabled", XCTR_FIELD_OFFSET(XPfxModuleBase, m_Enabled), 0, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 1),
};

XPfxModuleBase::XPfxModuleBase(XContainerClass& cls) : XContainer(cls), m_Enabled(true) {}

HRESULT XPfxModuleBase::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // Enabled is registered before CompleteSetup closes the class's set-up.
    XSFBoolDescriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
