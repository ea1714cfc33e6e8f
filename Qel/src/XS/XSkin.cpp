/*
 * Adds a counted skeleton reference and a visibility byte to an interior node. The skeleton has a
 * member of its own beside the inherited children, so it is set, stored and released separately
 * from them. A new skin has no skeleton and is visible.
 */
#include "XS/XSkin.h"

#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XSFDescriptor.h"

XCTR_IMPLEMENT_CLASS_EX(XSkin, XInteriorNode, &CLSID_XSkin, &XSkin::Setup, 2, XContainerClass::kCategory);

namespace {

constexpr XFieldTypeParams kSkinSkeletonParams = {"XNode", 0, nullptr};

}  // namespace

// The last argument of Visible's record, 1, repeats the value the constructor sets; change both
// together.
const XFieldRecord XSkin::c_fields[] = {
    XS::MakeRecord("Skeleton", XCTR_FIELD_OFFSET(XSkin, m_Skeleton), 5, XS::kSingle, &XCtr::ContainerTypeInfo::c_type,
                   &kSkinSkeletonParams),
    XS::MakeRecord("Visible", XCTR_FIELD_OFFSET(XSkin, m_Visible), 6, XS::kSingle, &XBase::Uint8TypeInfo::c_type, nullptr,
                   XS::kSchemaFrom2, 1),
};

XSkin::XSkin(XContainerClass& cls) : XInteriorNode(cls), m_Skeleton(nullptr), m_Visible(1) {}

XSkin::~XSkin()
{
    XS::ReleaseReference(m_Skeleton);
}

HRESULT XSkin::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP("XS_SkinningImpl");
    XSFCtrDescriptor::Create(c_fields[0], &c_class);
    XSFUint8Descriptor::Create(c_fields[1], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XNode* XSkin::GetSkeleton() const
{
    return static_cast<XNode*>(m_Skeleton);
}

void XSkin::SetSkeleton(XNode* pSkeleton)
{
    XS::AssignReference(m_Skeleton, pSkeleton);
}
