/*
 * Holds what a drawable node needs: counted references to one shader and one geometry, a list of
 * parameter chunks and two plain numbers. A new shape has neither shader nor geometry, so code
 * that draws must expect null from both getters. Setup describes the fields for storage, and the
 * destructor gives back the two references and the list.
 */
#include "XS/XShape.h"

#include "XS/XGeometry.h"
#include "XS/XParameterChunk.h"
#include "XS/XSClassSetup.h"
#include "XS/XShader.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/QelArray.h"
#include "XCtr/XCtrDescriptor.h"

#include "XBase/XMFImpl.h"

// The 3 equals the highest schema mark in the field table: SortKey carries kSchemaFrom2 and
// Parameters kSchemaFrom3, while the other three fields carry none.
XCTR_IMPLEMENT_CLASS_EX(XShape, XNode, &CLSID_XShape, &XShape::Setup, 3, XContainerClass::kCategory);

namespace {

constexpr XFieldTypeParams kShapeShaderParams = {"XShader", 0, nullptr};
constexpr XFieldTypeParams kShapeGeometryParams = {"XGeometry", 0, nullptr};
constexpr XFieldTypeParams kShapeParameterParams = {"XParameterChunk", 0, nullptr};

}  // namespace

const XFieldRecord XShape::c_fields[] = {
    XS::MakeRecord("Flags", XCTR_FIELD_OFFSET(XShape, m_Flags), 4, XS::kSingle, &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("Shader", XCTR_FIELD_OFFSET(XShape, m_Shader), 5, XS::kSingle, &XCtr::ContainerTypeInfo::c_type,
                   &kShapeShaderParams),
    XS::MakeRecord("Geometry", XCTR_FIELD_OFFSET(XShape, m_Geometry), 6, XS::kSingle, &XCtr::ContainerTypeInfo::c_type,
                   &kShapeGeometryParams),
    XS::MakeRecord("SortKey", XCTR_FIELD_OFFSET(XShape, m_SortKey), 7, XS::kSingle, &XBase::Uint32TypeInfo::c_type,
                   nullptr, XS::kSchemaFrom2),
    XS::MakeRecord("Parameters", XCTR_FIELD_OFFSET(XShape, m_Parameters), 8, XS::kArray, &XCtr::ContainerTypeInfo::c_type,
                   &kShapeParameterParams, XS::kSchemaFrom3),
};

XShape::XShape(XContainerClass& cls)
    : XNode(cls),
      m_Flags(0),
      m_Shader(nullptr),
      m_Geometry(nullptr),
      m_SortKey(0),
      m_Parameters(QelContainerArrayManager::c_manager.GetInitialValue())
{
}

XShape::~XShape()
{
    XS::ReleaseReference(m_Shader);
    XS::ReleaseReference(m_Geometry);
    m_Parameters->Release();
}

HRESULT XShape::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFUint32Descriptor::Create(c_fields[0], &c_class);
    XSFCtrDescriptor::Create(c_fields[1], &c_class);
    XSFCtrDescriptor::Create(c_fields[2], &c_class);
    XSFUint32Descriptor::Create(c_fields[3], &c_class);
    // Parameters is an array and takes an XMF descriptor, whose Create wants the class first and
    // the record second, the reverse of the XSF calls above.
    XMFCtrDescriptor::Create(&c_class, c_fields[4]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XShader* XShape::GetShader() const
{
    return static_cast<XShader*>(m_Shader);
}

void XShape::SetShader(XShader* pShader)
{
    // The old shader loses this shape's reference here, so a caller that still needs it must hold
    // one of its own.
    XS::AssignReference(m_Shader, pShader);
}

XGeometry* XShape::GetGeometry() const
{
    return static_cast<XGeometry*>(m_Geometry);
}

void XShape::SetGeometry(XGeometry* pGeometry)
{
    XS::AssignReference(m_Geometry, pGeometry);
}

uint32_t XShape::GetParameterCount() const
{
    return m_Parameters->GetCount();
}

XParameterChunk* XShape::GetParameter(uint32_t n) const
{
    return static_cast<XParameterChunk*>(XS::ReferenceAt(m_Parameters, n));
}

void XShape::AppendParameter(XParameterChunk* pChunk)
{
    // The list is named by its byte offset in the shape, which lets the helper reach the member
    // itself and not just the array it points to now.
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XShape, m_Parameters), pChunk);
}
