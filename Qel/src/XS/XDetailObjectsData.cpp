/*
 * Describes a container of five parallel arrays to the field system and looks after their
 * references. Setup creates one descriptor for each record of the field table and then completes
 * the class. The constructor and destructor bracket the arrays' lifetime.
 */
#include "XS/XDetailObjectsData.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS(XDetailObjectsData, XContainer, &CLSID_XDetailObjectsData, &XDetailObjectsData::Setup);

// Position, orientation and scale share one element type, so an orientation is three floats, like
// the other two.
const XFieldRecord XDetailObjectsData::c_fields[] = {
    XS::MakeRecord("DetailObjectFilePath", XCTR_FIELD_OFFSET(XDetailObjectsData, m_DetailObjectFilePath), 0, XS::kArray,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("DetailObjectScriptName", XCTR_FIELD_OFFSET(XDetailObjectsData, m_DetailObjectScriptName), 1,
                   XS::kArray, &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("DetailObjectPosition", XCTR_FIELD_OFFSET(XDetailObjectsData, m_DetailObjectPosition), 2, XS::kArray,
                   &XMath::XVector3fTypeInfo::c_type),
    XS::MakeRecord("DetailObjectOrientation", XCTR_FIELD_OFFSET(XDetailObjectsData, m_DetailObjectOrientation), 3,
                   XS::kArray, &XMath::XVector3fTypeInfo::c_type),
    XS::MakeRecord("DetailObjectScale", XCTR_FIELD_OFFSET(XDetailObjectsData, m_DetailObjectScale), 4, XS::kArray,
                   &XMath::XVector3fTypeInfo::c_type),
};

// Each pointer starts at the value its manager hands out rather than at null, which is why the
// destructor can release all five without a test. String arrays and plain arrays come from
// different managers, so a new member must use the one for its kind.
XDetailObjectsData::XDetailObjectsData(XContainerClass& cls)
    : XContainer(cls),
      m_DetailObjectFilePath(QelStringArrayManager::c_manager.GetInitialValue()),
      m_DetailObjectScriptName(QelStringArrayManager::c_manager.GetInitialValue()),
      m_DetailObjectPosition(QelArrayManager::c_manager.GetInitialValue()),
      m_DetailObjectOrientation(QelArrayManager::c_manager.GetInitialValue()),
      m_DetailObjectScale(QelArrayManager::c_manager.GetInitialValue())
{
}

XDetailObjectsData::~XDetailObjectsData()
{
    for (QelArray* pArray : {m_DetailObjectFilePath, m_DetailObjectScriptName, m_DetailObjectPosition,
                             m_DetailObjectOrientation, m_DetailObjectScale})
        pArray->Release();
}

HRESULT XDetailObjectsData::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP("XS_ExportedImpl");
    for (const XFieldRecord& record : c_fields) XMFDescriptor::Create(&c_class, record);
    // Comes after the loop, when the class has all its descriptors.
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
