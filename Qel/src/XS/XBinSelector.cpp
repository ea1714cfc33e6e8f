/*
 * Registers two group classes, each with a pair of one-byte fields. Each Setup turns the records
 * of its c_fields table into descriptors on its class and then completes the class; the
 * constructors supply the starting numbers.
 */
#include "XS/XBinSelector.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XSFDescriptor.h"

XCTR_IMPLEMENT_CLASS(XBinSelector, XGroup, &CLSID_XBinSelector, &XBinSelector::Setup);
XCTR_IMPLEMENT_CLASS(XBinModifier, XGroup, &CLSID_XBinModifier, &XBinModifier::Setup);

const XFieldRecord XBinSelector::c_fields[] = {
    XS::MakeRecord("OpaqueBin", XCTR_FIELD_OFFSET(XBinSelector, m_OpaqueBin), 7, XS::kSingle,
                   &XBase::Uint8TypeInfo::c_type, nullptr, nullptr, 1),
    XS::MakeRecord("TransparentBin", XCTR_FIELD_OFFSET(XBinSelector, m_TransparentBin), 8, XS::kSingle,
                   &XBase::Uint8TypeInfo::c_type, nullptr, nullptr, 2),
};

// The same 1 and 2 stand at the end of the two field records above.
XBinSelector::XBinSelector(XContainerClass& cls) : XGroup(cls), m_OpaqueBin(1), m_TransparentBin(2) {}

HRESULT XBinSelector::Setup(QelClass* pClass)
{
    // The descriptors go to c_class rather than to the argument, so the two have to be the same
    // record.
    QELASSERT(pClass == &c_class);
    XSFUint8Descriptor::Create(c_fields[0], &c_class);
    XSFUint8Descriptor::Create(c_fields[1], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

const XFieldRecord XBinModifier::c_fields[] = {
    XS::MakeRecord("OpaqueModifier", XCTR_FIELD_OFFSET(XBinModifier, m_OpaqueModifier), 7, XS::kSingle,
                   &XBase::Int8TypeInfo::c_type),
    XS::MakeRecord("TransparentModifier", XCTR_FIELD_OFFSET(XBinModifier, m_TransparentModifier), 8, XS::kSingle,
                   &XBase::Int8TypeInfo::c_type),
};

// Zero steps: a new modifier moves neither bin.
XBinModifier::XBinModifier(XContainerClass& cls) : XGroup(cls), m_OpaqueModifier(0), m_TransparentModifier(0) {}

HRESULT XBinModifier::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // Signed, unlike the selector's fields, because steps can be negative.
    XSFInt8Descriptor::Create(c_fields[0], &c_class);
    XSFInt8Descriptor::Create(c_fields[1], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
