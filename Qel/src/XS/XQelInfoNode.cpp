/*
 * Keeps a counted list of export attributes in a container array, with a reflected field over the
 * same member.
 */
#include "XS/XQelInfoNode.h"

#include "XS/XExportAttribute.h"
#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/QelArray.h"
#include "XCtr/XCtrDescriptor.h"

#include "XBase/XMFImpl.h"

XCTR_IMPLEMENT_CLASS(XQelInfoNode, XContainer, &CLSID_XQelInfoNode, &XQelInfoNode::Setup);

namespace {

constexpr XFieldTypeParams kInfoNodeAttributeParams = {"XExportAttribute", 0, nullptr};

}  // namespace

const XFieldRecord XQelInfoNode::c_fields[] = {
    XS::MakeRecord("Attributes", XCTR_FIELD_OFFSET(XQelInfoNode, m_Attributes), 0, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kInfoNodeAttributeParams),
};

// Starts from the container array manager's initial value and not from null, so GetAttributeCount
// and the destructor's Release need no null check.
XQelInfoNode::XQelInfoNode(XContainerClass& cls)
    : XContainer(cls), m_Attributes(QelContainerArrayManager::c_manager.GetInitialValue())
{
}

XQelInfoNode::~XQelInfoNode()
{
    m_Attributes->Release();
}

HRESULT XQelInfoNode::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XMFCtrDescriptor::Create(&c_class, c_fields[0]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

uint32_t XQelInfoNode::GetAttributeCount() const
{
    return m_Attributes->GetCount();
}

// ReferenceAt deals with the index; the cast relies on the list holding XExportAttribute objects,
// which AppendAttribute's parameter type ensures.
XExportAttribute* XQelInfoNode::GetAttribute(uint32_t n) const
{
    return static_cast<XExportAttribute*>(XS::ReferenceAt(m_Attributes, n));
}

void XQelInfoNode::AppendAttribute(XExportAttribute* pAttribute)
{
    // Works by field offset, so the array member is updated by the shared helper.
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XQelInfoNode, m_Attributes), pAttribute);
}
