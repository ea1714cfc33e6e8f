/*
 * Registers the texture coordinate generators and gives the texture matrix its one archived field.
 * The base, the generic and the spherical generator add no fields and share a set-up template.
 */
#include "XS/XTextureGen.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMathFields.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS(XTextureGen, XContainer, &CLSID_XTextureGen, &XS::SetupWithoutFields<XTextureGen>);
XCTR_IMPLEMENT_CLASS(XTextureMatrix, XTextureGen, &CLSID_XTextureMatrix, &XTextureMatrix::Setup);
XCTR_IMPLEMENT_CLASS(XGenericTextureGen, XTextureMatrix, &CLSID_XGenericTextureGen,
                     &XS::SetupWithoutFields<XGenericTextureGen>);
XCTR_IMPLEMENT_CLASS(XTextureSpherical, XTextureGen, &CLSID_XTextureSpherical,
                     &XS::SetupWithoutFields<XTextureSpherical>);

namespace {

// Supplies both the constructor's start value and the field's default, so the two cannot drift
// apart.
XMatrix4f TextureGenIdentity()
{
    XMatrix4f identity;
    identity.SetIdentity();
    return identity;
}

}  // namespace

const XFieldRecord XTextureMatrix::c_fields[] = {
    XS::MakeRecord("Matrix", XCTR_FIELD_OFFSET(XTextureMatrix, m_Matrix), 0, XS::kSingle,
                   &XMath::XMatrix4fTypeInfo::c_type),
};

XTextureMatrix::XTextureMatrix(XContainerClass& cls) : XTextureGen(cls), m_Matrix(TextureGenIdentity()) {}

HRESULT XTextureMatrix::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // The default is set on the descriptor because the record carries none; it equals the matrix
    // of a newly constructed object.
    XSFMatrix4fDescriptor::Create(c_fields[0], &c_class)->SetDefault(TextureGenIdentity());
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
