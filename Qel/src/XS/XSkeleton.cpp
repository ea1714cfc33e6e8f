/*
 * Stores a joint hierarchy as five parallel arrays instead of linked nodes. Readers get raw
 * element pointers, while the Edit methods resize through the address of the member, so pointers
 * fetched before an Edit call must be fetched again. Parent indices are single bytes, so a parent
 * has to be among joints 0 to 255.
 */
#include "XS/XSkeleton.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS(XSkeleton, XNode, &CLSID_XSkeleton, &XSkeleton::Setup);

// The declared order of the arrays differs from their field order.
const XFieldRecord XSkeleton::c_fields[] = {
    XS::MakeRecord("JointTransforms", XCTR_FIELD_OFFSET(XSkeleton, m_JointTransforms), 4, XS::kArray,
                   &XMath::XMatrix4fTypeInfo::c_type),
    XS::MakeRecord("ParentTransforms", XCTR_FIELD_OFFSET(XSkeleton, m_ParentTransforms), 5, XS::kArray,
                   &XBase::Uint8TypeInfo::c_type),
    XS::MakeRecord("JointNames", XCTR_FIELD_OFFSET(XSkeleton, m_JointNames), 6, XS::kArray,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("PoseMatrices", XCTR_FIELD_OFFSET(XSkeleton, m_PoseMatrices), 7, XS::kArray,
                   &XMath::XMatrix4fTypeInfo::c_type),
    XS::MakeRecord("Transforms", XCTR_FIELD_OFFSET(XSkeleton, m_Transforms), 8, XS::kArray,
                   &XMath::XMatrix4fTypeInfo::c_type),
};

XSkeleton::XSkeleton(XContainerClass& cls)
    : XNode(cls),
      m_JointTransforms(QelArrayManager::c_manager.GetInitialValue()),
      m_PoseMatrices(QelArrayManager::c_manager.GetInitialValue()),
      m_Transforms(QelArrayManager::c_manager.GetInitialValue()),
      m_JointNames(QelStringArrayManager::c_manager.GetInitialValue()),
      m_ParentTransforms(QelArrayManager::c_manager.GetInitialValue())
{
}

XSkeleton::~XSkeleton()
{
    // An array member added to the class must be added to this list by hand, or its reference is
    // not given back.
    for (QelArray* pArray : {m_JointTransforms, m_PoseMatrices, m_Transforms, m_JointNames, m_ParentTransforms})
        pArray->Release();
}

HRESULT XSkeleton::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP("XS_SkinningImpl");
    // Each record names its own element type, so one call serves matrices, bytes and strings
    // alike.
    for (const XFieldRecord& record : c_fields) XMFDescriptor::Create(&c_class, record);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
