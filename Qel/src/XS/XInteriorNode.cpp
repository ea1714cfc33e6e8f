/*
 * Keeps a node's children in one reference-counted array, published to the field system as the
 * "Children" field; reads go to the array directly, while changes go through the field helpers by
 * member offset.
 */
#include "XS/XInteriorNode.h"

#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/QelArray.h"
#include "XCtr/XCtrDescriptor.h"

#include "XBase/XMFImpl.h"

XCTR_IMPLEMENT_CLASS(XInteriorNode, XNode, &CLSID_XInteriorNode, &XInteriorNode::Setup);

namespace {

constexpr XFieldTypeParams kInteriorNodeChildParams = {"XNode", 0, nullptr};

}  // namespace

const XFieldRecord XInteriorNode::c_fields[] = {
    XS::MakeRecord("Children", XCTR_FIELD_OFFSET(XInteriorNode, m_Children), 4, XS::kArray, &XCtr::ContainerTypeInfo::c_type,
                   &kInteriorNodeChildParams),
};

// Starts on the manager's initial array instead of null, so counting and releasing need no null
// check.
XInteriorNode::XInteriorNode(XContainerClass& cls)
    : XNode(cls), m_Children(QelContainerArrayManager::c_manager.GetInitialValue())
{
}

XInteriorNode::~XInteriorNode()
{
    m_Children->Release();
}

HRESULT XInteriorNode::Setup(QelClass* pClass)
{
    // The descriptor is created before CompleteSetup closes the class.
    QELASSERT(pClass == &c_class);
    XMFCtrDescriptor::Create(&c_class, c_fields[0]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

uint32_t XInteriorNode::GetChildCount() const
{
    return m_Children->GetCount();
}

XNode* XInteriorNode::GetChild(uint32_t n) const
{
    // The cast is unchecked; the record's "XNode" parameter names the element class.
    return static_cast<XNode*>(XS::ReferenceAt(m_Children, n));
}

void XInteriorNode::AppendChild(XNode* pChild)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XInteriorNode, m_Children), pChild);
}

void XInteriorNode::SetChild(uint32_t n, XNode* pChild)
{
    XMFImpl::SetContainer(this, XCTR_FIELD_OFFSET(XInteriorNode, m_Children), pChild, n);
}
