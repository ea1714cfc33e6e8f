/*
 * Publishes the tree's eight parallel arrays as multi-value fields and manages their references.
 * The constructor points the members at the array manager's initial value, and the destructor
 * gives up one reference for each member. No code here checks that the arrays agree in length.
 */
#include "XS/XTreeCullNode.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS(XTreeCullNode, XCore, &CLSID_XTreeCullNode, &XTreeCullNode::Setup);

// The element types set limits: ShapeCount and NextOutside are 16 bits wide, so a run holds at
// most 65535 children and a link reaches no node above 65535, while ShapeIndex has 32 bits.
const XFieldRecord XTreeCullNode::c_fields[] = {
    XS::MakeRecord("Min", XCTR_FIELD_OFFSET(XTreeCullNode, m_Min), 0, XS::kArray, &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("Max", XCTR_FIELD_OFFSET(XTreeCullNode, m_Max), 1, XS::kArray, &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("ShapeIndex", XCTR_FIELD_OFFSET(XTreeCullNode, m_ShapeIndex), 2, XS::kArray,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("ShapeCount", XCTR_FIELD_OFFSET(XTreeCullNode, m_ShapeCount), 3, XS::kArray,
                   &XBase::Uint16TypeInfo::c_type),
    XS::MakeRecord("NextOutside", XCTR_FIELD_OFFSET(XTreeCullNode, m_NextOutside), 4, XS::kArray,
                   &XBase::Uint16TypeInfo::c_type),
    XS::MakeRecord("Splits", XCTR_FIELD_OFFSET(XTreeCullNode, m_Splits), 5, XS::kArray, &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("Axes", XCTR_FIELD_OFFSET(XTreeCullNode, m_Axes), 6, XS::kArray, &XBase::Uint16TypeInfo::c_type),
    XS::MakeRecord("PVS", XCTR_FIELD_OFFSET(XTreeCullNode, m_PVS), 7, XS::kArray, &XBase::Uint8TypeInfo::c_type),
};

XTreeCullNode::XTreeCullNode(XContainerClass& cls)
    : XCore(cls),
      m_Min(QelArrayManager::c_manager.GetInitialValue()),
      m_Max(QelArrayManager::c_manager.GetInitialValue()),
      m_ShapeIndex(QelArrayManager::c_manager.GetInitialValue()),
      m_ShapeCount(QelArrayManager::c_manager.GetInitialValue()),
      m_NextOutside(QelArrayManager::c_manager.GetInitialValue()),
      m_Splits(QelArrayManager::c_manager.GetInitialValue()),
      m_Axes(QelArrayManager::c_manager.GetInitialValue()),
      m_PVS(QelArrayManager::c_manager.GetInitialValue())
{
}

XTreeCullNode::~XTreeCullNode()
{
    // Release is called with no null test, so the members must point to an array throughout the
    // object's life. A new array member has to be added here as well as in the constructor.
    for (QelArray* pArray : {m_Min, m_Max, m_ShapeIndex, m_ShapeCount, m_NextOutside, m_Splits, m_Axes, m_PVS})
        pArray->Release();
}

HRESULT XTreeCullNode::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP("XS_ExportedImpl");
    // All records are array fields, so one loop serves them in table order.
    for (const XFieldRecord& record : c_fields) XMFDescriptor::Create(&c_class, record);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
