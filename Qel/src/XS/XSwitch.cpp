/*
 * Registers the switch class on top of XCore and describes its one field, the 64-bit child mask,
 * before the class set-up is completed.
 */
#include "XS/XSwitch.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XSFDescriptor.h"

XCTR_IMPLEMENT_CLASS(XSwitch, XCore, &CLSID_XSwitch, &XSwitch::Setup);

const XFieldRecord XSwitch::c_fields[] = {
    XS::MakeRecord("ChildMask", XCTR_FIELD_OFFSET(XSwitch, m_ChildMask), 0, XS::kSingle, &XBase::Bitfield64TypeInfo::c_type),
};

HRESULT XSwitch::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFBitfield64Descriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
