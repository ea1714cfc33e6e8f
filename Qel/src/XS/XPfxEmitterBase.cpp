/*
 * Gives particle emitters an on/off switch, a list of child nodes and a render pass tag. Two field
 * records are constant, while the one for the tag is built during Setup, just before the
 * descriptors are created. The children live in a reference array that AppendChild extends and the
 * destructor releases.
 */
#include "XS/XPfxEmitterBase.h"

#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/QelArray.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XSFDescriptor.h"

#include "XBase/XMFImpl.h"

// The 3 equals the newest schema named by the field records, kSchemaFrom3 on PassTag.
XCTR_IMPLEMENT_CLASS_EX(XPfxEmitterBase, XNode, &CLSID_XPfxEmitterBase, &XPfxEmitterBase::Setup, 3,
                        XContainerClass::kCategory);

namespace {

constexpr XFieldTypeParams kEmitterChildParams = {"XNode", 0, nullptr};

}  // namespace

// The closing 1 is the default of Enabled and agrees with the constructor's true. Children carries
// a schema bound of its own, kSchemaFrom2.
const XFieldRecord XPfxEmitterBase::c_fields[] = {
    XS::MakeRecord("Enabled", XCTR_FIELD_OFFSET(XPfxEmitterBase, m_Enabled), 4, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 1),
    XS::MakeRecord("Children", XCTR_FIELD_OFFSET(XPfxEmitterBase, m_Children), 5, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kEmitterChildParams, XS::kSchemaFrom2),
};

// Filled in at class set-up rather than laid down with the others; it describes its field as any
// record does.
XFieldRecord XPfxEmitterBase::c_passTagField = {};

XPfxEmitterBase::XPfxEmitterBase(XContainerClass& cls)
    : XNode(cls), m_Enabled(true), m_Children(QelContainerArrayManager::c_manager.GetInitialValue()), m_PassTag(0)
{
}

XPfxEmitterBase::~XPfxEmitterBase()
{
    m_Children->Release();
}

HRESULT XPfxEmitterBase::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // The record is all zeros until this assignment, so it has to come before the descriptor for
    // PassTag is created from it below.
    c_passTagField = XS::MakeRecord("PassTag", XCTR_FIELD_OFFSET(XPfxEmitterBase, m_PassTag), 6, XS::kSingle,
                                    &XBase::XFourCCTypeInfo::c_type, nullptr, XS::kSchemaFrom3);
    XSFBoolDescriptor::Create(c_fields[0], &c_class);
    XMFCtrDescriptor::Create(&c_class, c_fields[1]);
    XSFFourCCDescriptor::Create(c_passTagField, &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

uint32_t XPfxEmitterBase::GetChildCount() const
{
    return m_Children->GetCount();
}

XNode* XPfxEmitterBase::GetChild(uint32_t n) const
{
    // The cast is unchecked; it holds because AppendChild accepts nothing but XNode and the field
    // parameters name that class.
    return static_cast<XNode*>(XS::ReferenceAt(m_Children, n));
}

void XPfxEmitterBase::AppendChild(XNode* pChild)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XPfxEmitterBase, m_Children), pChild);
}
