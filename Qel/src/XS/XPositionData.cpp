/*
 * Exposes a level's list of placed positions as five parallel arrays, known to the class system by
 * the records in the static table. Setup makes one descriptor per record, and the constructor and
 * destructor take and release the arrays.
 */
#include "XS/XPositionData.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS(XPositionData, XContainer, &CLSID_XPositionData, &XPositionData::Setup);

// Type and MineType are described as plain 32-bit numbers, without a table of names as an
// enumeration field would have.
const XFieldRecord XPositionData::c_fields[] = {
    XS::MakeRecord("Name", XCTR_FIELD_OFFSET(XPositionData, m_Name), 0, XS::kArray, &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("Type", XCTR_FIELD_OFFSET(XPositionData, m_Type), 1, XS::kArray, &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("Pos", XCTR_FIELD_OFFSET(XPositionData, m_Pos), 2, XS::kArray, &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("Dir", XCTR_FIELD_OFFSET(XPositionData, m_Dir), 3, XS::kArray, &XMath::XVector3fTypeInfo::c_type),
    XS::MakeRecord("MineType", XCTR_FIELD_OFFSET(XPositionData, m_MineType), 4, XS::kArray,
                   &XBase::Uint32TypeInfo::c_type),
};

// Name holds strings and so starts from the string array manager; the four others start from the
// plain one.
XPositionData::XPositionData(XContainerClass& cls)
    : XContainer(cls),
      m_Name(QelStringArrayManager::c_manager.GetInitialValue()),
      m_Type(QelArrayManager::c_manager.GetInitialValue()),
      m_Pos(QelArrayManager::c_manager.GetInitialValue()),
      m_Dir(QelArrayManager::c_manager.GetInitialValue()),
      m_MineType(QelArrayManager::c_manager.GetInitialValue())
{
}

XPositionData::~XPositionData()
{
    // All five are released alike, the string array included, through the common QelArray pointer.
    for (QelArray* pArray : {m_Name, m_Type, m_Pos, m_Dir, m_MineType}) pArray->Release();
}

HRESULT XPositionData::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP("XS_ExportedImpl");
    for (const XFieldRecord& record : c_fields) XMFDescriptor::Create(&c_class, record);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
