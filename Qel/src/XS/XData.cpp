/*
 * Puts five container classes into the runtime class system and describes their members to it as
 * fields. Each class pairs a static table of field records with a Setup that turns its own records
 * into descriptors and then completes the class. A record ties a field name and type to a member's
 * offset, so the tables and the member declarations have to change together.
 */
#include "XS/XData.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMathFields.h"
#include "XCtr/XSFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

// The second argument repeats the C++ base: the four value classes name XData, through which they
// also have its Name field.
XCTR_IMPLEMENT_CLASS(XData, XContainer, &CLSID_XData, &XData::Setup);
XCTR_IMPLEMENT_CLASS(XDataMatrix4f, XData, &CLSID_XDataMatrix4f, &XDataMatrix4f::Setup);
XCTR_IMPLEMENT_CLASS(XDataFloat, XData, &CLSID_XDataFloat, &XDataFloat::Setup);
XCTR_IMPLEMENT_CLASS(XDataVector4f, XData, &CLSID_XDataVector4f, &XDataVector4f::Setup);
XCTR_IMPLEMENT_CLASS(XDataMatrixHandles, XData, &CLSID_XDataMatrixHandles, &XDataMatrixHandles::Setup);

namespace {

XMatrix4f DataIdentity4f()
{
    XMatrix4f identity;
    identity.SetIdentity();
    return identity;
}

}  // namespace

// Field numbers, the third argument, run on down the inheritance chain. Name takes 0 here, so each
// class derived directly from XData starts its own fields at 1.
const XFieldRecord XData::c_fields[] = {
    XS::MakeRecord("Name", XCTR_FIELD_OFFSET(XData, m_Name), 0, XS::kSingle, &XBase::StringTypeInfo::c_type),
};

const XFieldRecord XDataMatrix4f::c_fields[] = {
    XS::MakeRecord("Value", XCTR_FIELD_OFFSET(XDataMatrix4f, m_Value), 1, XS::kSingle, &XMath::XMatrix4fTypeInfo::c_type),
};

const XFieldRecord XDataFloat::c_fields[] = {
    XS::MakeRecord("Value", XCTR_FIELD_OFFSET(XDataFloat, m_Value), 1, XS::kSingle, &XBase::Float32TypeInfo::c_type),
};

const XFieldRecord XDataVector4f::c_fields[] = {
    XS::MakeRecord("Value", XCTR_FIELD_OFFSET(XDataVector4f, m_Value), 1, XS::kSingle, &XMath::XVector4fTypeInfo::c_type),
};

// Numbers 1 to 3 follow the inherited Name, while the places in this array are 0 to 2: WorldView
// is number 2 but c_fields[1].
const XFieldRecord XDataMatrixHandles::c_fields[] = {
    XS::MakeRecord("World", XCTR_FIELD_OFFSET(XDataMatrixHandles, m_World), 1, XS::kSingle, &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("WorldView", XCTR_FIELD_OFFSET(XDataMatrixHandles, m_WorldView), 2, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("WorldViewProj", XCTR_FIELD_OFFSET(XDataMatrixHandles, m_WorldViewProj), 3, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type),
};

HRESULT XData::Setup(QelClass* pClass)
{
    // The descriptor goes to c_class and not to pClass, so this function can serve only the one
    // class; a derived class needs a Setup of its own.
    QELASSERT(pClass == &c_class);
    XSFStringDescriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// Starts from the same helper that gives the Value field its default in Setup, so a new object and
// the descriptor agree; change both together.
XDataMatrix4f::XDataMatrix4f(XContainerClass& cls) : XData(cls), m_Value(DataIdentity4f()) {}

HRESULT XDataMatrix4f::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFMatrix4fDescriptor::Create(c_fields[0], &c_class)->SetDefault(DataIdentity4f());
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

HRESULT XDataFloat::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFFloat32Descriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

HRESULT XDataVector4f::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFVector4fDescriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

HRESULT XDataMatrixHandles::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFUint32Descriptor::Create(c_fields[0], &c_class);
    XSFUint32Descriptor::Create(c_fields[1], &c_class);
    XSFUint32Descriptor::Create(c_fields[2], &c_class);
    // Called last, when all three descriptors have been created on the class.
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
