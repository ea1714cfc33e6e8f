/*
 * Describes a cube-map stage to the field system and manages the references to its six face
 * images. The field table ties Blend and the faces to their members, and Setup turns its rows into
 * descriptors before it completes the class. The faces share one array indexed by Face: it starts
 * out null, SetFace swaps references in it, GetFace reads from it and the destructor releases what
 * is left.
 */
#include "XS/XCubeTextureMap.h"

#include "XS/XImage.h"
#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XSFDescriptor.h"

#include <iterator>

XCTR_IMPLEMENT_CLASS(XCubeTextureMap, XTextureStage, &CLSID_XCubeTextureMap, &XCubeTextureMap::Setup);

namespace {

constexpr XFieldTypeParams kCubeFaceImageParams = {"XImage", 0, nullptr};

}  // namespace

// Setup relies on the row order: row 0 is the enum field, and the rows from 1 on become container
// descriptors. A row of another type placed after Blend would get the wrong kind of descriptor.
const XFieldRecord XCubeTextureMap::c_fields[] = {
    XS::MakeRecord("Blend", XCTR_FIELD_OFFSET(XCubeTextureMap, m_Blend), 13, XS::kSingle, &XBase::EnumTypeInfo::c_type,
                   &XS::kOglBlendParams, nullptr, kOglBlendModulate),
    XS::MakeRecord("Right", XCTR_FIELD_OFFSET(XCubeTextureMap, m_Faces[kFaceRight]), 14, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kCubeFaceImageParams),
    XS::MakeRecord("Left", XCTR_FIELD_OFFSET(XCubeTextureMap, m_Faces[kFaceLeft]), 15, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kCubeFaceImageParams),
    XS::MakeRecord("Top", XCTR_FIELD_OFFSET(XCubeTextureMap, m_Faces[kFaceTop]), 16, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kCubeFaceImageParams),
    XS::MakeRecord("Bottom", XCTR_FIELD_OFFSET(XCubeTextureMap, m_Faces[kFaceBottom]), 17, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kCubeFaceImageParams),
    XS::MakeRecord("Front", XCTR_FIELD_OFFSET(XCubeTextureMap, m_Faces[kFaceFront]), 18, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kCubeFaceImageParams),
    XS::MakeRecord("Back", XCTR_FIELD_OFFSET(XCubeTextureMap, m_Faces[kFaceBack]), 19, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kCubeFaceImageParams),
};

XCubeTextureMap::XCubeTextureMap(XContainerClass& cls) : XTextureStage(cls), m_Blend(kOglBlendModulate), m_Faces{} {}

XCubeTextureMap::~XCubeTextureMap()
{
    for (XContainer*& pFace : m_Faces) XS::ReleaseReference(pFace);
}

HRESULT XCubeTextureMap::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFEnumDescriptor::Create(c_fields[0], &c_class);
    for (uint32_t n = 1; n < std::size(c_fields); ++n) XSFCtrDescriptor::Create(c_fields[n], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XImage* XCubeTextureMap::GetFace(Face eFace) const
{
    QELASSERT(eFace < kFaceCount);
    // The image is lent without a reference added for the caller; a face beyond the array gives
    // null.
    return eFace < kFaceCount ? static_cast<XImage*>(m_Faces[eFace]) : nullptr;
}

void XCubeTextureMap::SetFace(Face eFace, XImage* pImage)
{
    QELASSERT(eFace < kFaceCount);
    if (eFace < kFaceCount) XS::AssignReference(m_Faces[eFace], pImage);
}
