/*
 * Registers the node base class and the four fields it archives: two bounding volumes, the update
 * mode and the name. The constructor gives a new node empty bounds and dynamic updating, and Setup
 * gives the field descriptors the same starting values. The two places have to agree, so a changed
 * default must be changed in both.
 */
#include "XS/XNode.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMathFields.h"
#include "XCtr/XSFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS_EX(XNode, XContainer, &CLSID_XNode, &XNode::Setup, 3, XContainerClass::kCategory);

namespace {

constexpr XBase::FieldAttribute kNodeBoundsText[] = {{"Bounding volume for this node (including children)", nullptr},
                                                     {nullptr, nullptr}};
constexpr XBase::FieldAttribute kNodeBoundModeText[] = {{"Bounding volume update mode", nullptr}, {nullptr, nullptr}};
constexpr XFieldAttribute kNodeBoundsAttributes[] = {{"Description", kNodeBoundsText}, {nullptr, nullptr}};
constexpr XFieldAttribute kNodeBoundModeAttributes[] = {{"Description", kNodeBoundModeText}, {nullptr, nullptr}};

// The radius of -1 is what makes this sphere empty; a radius of 0 would be a point at the origin.
// The constructor and the Bounds descriptor share this constant.
constexpr XBoundSphere kNodeEmptySphere = {{0.0f, 0.0f, 0.0f}, -1.0f};

}  // namespace

const XFieldRecord XNode::c_fields[] = {
    XS::MakeRecord("Bounds", XCTR_FIELD_OFFSET(XNode, m_Bounds), 0, XS::kSingle, &XMath::XBoundSphereTypeInfo::c_type,
                   nullptr, kNodeBoundsAttributes),
    XS::MakeRecord("BoundBox", XCTR_FIELD_OFFSET(XNode, m_BoundBox), 1, XS::kSingle, &XMath::XBoundBoxTypeInfo::c_type,
                   nullptr, XS::kSchemaFrom3),
    XS::MakeRecord("BoundMode", XCTR_FIELD_OFFSET(XNode, m_BoundMode), 2, XS::kSingle, &XBase::EnumTypeInfo::c_type,
                   &XS::kUpdateModeParams, kNodeBoundModeAttributes, kUpdateModeDynamic),
    XS::MakeRecord("Name", XCTR_FIELD_OFFSET(XNode, m_Name), 3, XS::kSingle, &XBase::StringTypeInfo::c_type),
};

XNode::XNode(XContainerClass& cls)
    : XContainer(cls), m_Bounds(kNodeEmptySphere), m_BoundBox(XBoundBox::kEmpty), m_BoundMode(kUpdateModeDynamic)
{
}

HRESULT XNode::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // The records for the sphere and the box carry no default, unlike BoundMode, whose record
    // names kUpdateModeDynamic, so theirs are set on the descriptors.
    XSFBoundSphereDescriptor::Create(c_fields[0], &c_class)->SetDefault(kNodeEmptySphere);
    XSFBoundBoxDescriptor::Create(c_fields[1], &c_class)->SetDefault(XBoundBox::kEmpty);
    XSFEnumDescriptor::Create(c_fields[2], &c_class);
    XSFStringDescriptor::Create(c_fields[3], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
