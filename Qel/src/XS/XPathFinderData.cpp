/*
 * Binds the level's navigation graph to the container class system as seven parallel arrays. A
 * static table describes each array by name, offset, number and element type, and Setup turns the
 * table into descriptors on the class. An instance starts with the array manager's initial value
 * in every member and gives its hold on the arrays back when it is destroyed. No accessor is
 * offered, so the descriptors are the way to the data.
 */
#include "XS/XPathFinderData.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS(XPathFinderData, XContainer, &CLSID_XPathFinderData, &XPathFinderData::Setup);

// The element types bound the graph: EdgeCount is 8-bit, so a node has at most 255 edges, while
// EdgeIndexBase and EdgeTargets are 16-bit and reach 65535. A node with base 10 and count 3 owns
// entries 10, 11 and 12 of EdgeTargets and EdgeCost.
const XFieldRecord XPathFinderData::c_fields[] = {
    XS::MakeRecord("NodePosition", XCTR_FIELD_OFFSET(XPathFinderData, m_NodePosition), 0, XS::kArray,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("NodeDirection", XCTR_FIELD_OFFSET(XPathFinderData, m_NodeDirection), 1, XS::kArray,
                   &XMath::XVector3fTypeInfo::c_type),
    XS::MakeRecord("NodeCost", XCTR_FIELD_OFFSET(XPathFinderData, m_NodeCost), 2, XS::kArray,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("EdgeIndexBase", XCTR_FIELD_OFFSET(XPathFinderData, m_EdgeIndexBase), 3, XS::kArray,
                   &XBase::Uint16TypeInfo::c_type),
    XS::MakeRecord("EdgeCount", XCTR_FIELD_OFFSET(XPathFinderData, m_EdgeCount), 4, XS::kArray,
                   &XBase::Uint8TypeInfo::c_type),
    XS::MakeRecord("EdgeTargets", XCTR_FIELD_OFFSET(XPathFinderData, m_EdgeTargets), 5, XS::kArray,
                   &XBase::Uint16TypeInfo::c_type),
    XS::MakeRecord("EdgeCost", XCTR_FIELD_OFFSET(XPathFinderData, m_EdgeCost), 6, XS::kArray,
                   &XBase::Float32TypeInfo::c_type),
};

XPathFinderData::XPathFinderData(XContainerClass& cls)
    : XContainer(cls),
      m_NodePosition(QelArrayManager::c_manager.GetInitialValue()),
      m_NodeDirection(QelArrayManager::c_manager.GetInitialValue()),
      m_NodeCost(QelArrayManager::c_manager.GetInitialValue()),
      m_EdgeIndexBase(QelArrayManager::c_manager.GetInitialValue()),
      m_EdgeCount(QelArrayManager::c_manager.GetInitialValue()),
      m_EdgeTargets(QelArrayManager::c_manager.GetInitialValue()),
      m_EdgeCost(QelArrayManager::c_manager.GetInitialValue())
{
}

XPathFinderData::~XPathFinderData()
{
    // Release is called without a null test, so each member must point to an array from
    // construction on. An array member added to the class has to be added to this list too.
    for (QelArray* pArray :
         {m_NodePosition, m_NodeDirection, m_NodeCost, m_EdgeIndexBase, m_EdgeCount, m_EdgeTargets, m_EdgeCost})
        pArray->Release();
}

HRESULT XPathFinderData::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP("XS_ExportedImpl");
    // The loop follows the table, so a new record is registered without a change here.
    for (const XFieldRecord& record : c_fields) XMFDescriptor::Create(&c_class, record);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
