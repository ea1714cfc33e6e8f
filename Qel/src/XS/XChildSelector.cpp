/*
 * Gives a core one unsigned 32-bit field for a child index, creating its descriptor on the class
 * before completing the class setup; a new core starts at 0.
 */
#include "XS/XChildSelector.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XSFDescriptor.h"

XCTR_IMPLEMENT_CLASS(XChildSelector, XCore, &CLSID_XChildSelector, &XChildSelector::Setup);

const XFieldRecord XChildSelector::c_fields[] = {
    XS::MakeRecord("SelectedChild", XCTR_FIELD_OFFSET(XChildSelector, m_SelectedChild), 0, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type),
};

HRESULT XChildSelector::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFUint32Descriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
