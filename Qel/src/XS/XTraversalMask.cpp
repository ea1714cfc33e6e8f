/*
 * Registers the mask as a single field whose default, like the constructor's, is kDefaultMask.
 */
#include "XS/XTraversalMask.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XSFDescriptor.h"

XCTR_IMPLEMENT_CLASS(XTraversalMask, XCore, &CLSID_XTraversalMask, &XTraversalMask::Setup);

// With this default an action mask of 0x80000000 shares no bit, so the children are skipped.
const XFieldRecord XTraversalMask::c_fields[] = {
    XS::MakeRecord("Mask", XCTR_FIELD_OFFSET(XTraversalMask, m_Mask), 0, XS::kSingle, &XBase::Uint32TypeInfo::c_type,
                   nullptr, nullptr, kDefaultMask),
};

HRESULT XTraversalMask::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFUint32Descriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
