/*
 * Extends a shape with an ordered list of bones, held in an array that the constructor sets and
 * the destructor releases. Setup describes the bone list alone; the inherited fields belong to
 * XShape's own Setup.
 */
#include "XS/XSkinShape.h"

#include "XS/XBone.h"
#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"

#include "XBase/XMFImpl.h"

XCTR_IMPLEMENT_CLASS(XSkinShape, XShape, &CLSID_XSkinShape, &XSkinShape::Setup);

namespace {

constexpr XFieldTypeParams kSkinShapeBoneParams = {"XBone", 0, nullptr};

}  // namespace

const XFieldRecord XSkinShape::c_fields[] = {
    XS::MakeRecord("Bones", XCTR_FIELD_OFFSET(XSkinShape, m_Bones), 9, XS::kArray, &XCtr::ContainerTypeInfo::c_type,
                   &kSkinShapeBoneParams),
};

XSkinShape::XSkinShape(XContainerClass& cls) : XShape(cls), m_Bones(QelContainerArrayManager::c_manager.GetInitialValue())
{
}

XSkinShape::~XSkinShape()
{
    m_Bones->Release();
}

HRESULT XSkinShape::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP("XS_SkinningImpl");
    XMFCtrDescriptor::Create(&c_class, c_fields[0]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XBone* XSkinShape::GetBone(uint32_t n) const
{
    return static_cast<XBone*>(XS::ReferenceAt(m_Bones, n));
}

void XSkinShape::AppendBone(XBone* pBone)
{
    // Bones take their palette index from the order of these calls: with two in the list, the next
    // one gets index 2.
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XSkinShape, m_Bones), pBone);
}
