/*
 * Defines a camera node, derived from XNode, whose focal length, clip distances and aperture are
 * exposed as fields through a table of records. Class set-up turns each record into a descriptor;
 * a new camera starts with all of these values at zero.
 */
#include "XS/XSceneCamera.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMathFields.h"
#include "XCtr/XSFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS(XSceneCamera, XNode, &CLSID_XSceneCamera, &XSceneCamera::Setup);

const XFieldRecord XSceneCamera::c_fields[] = {
    XS::MakeRecord("FocalLength", XCTR_FIELD_OFFSET(XSceneCamera, m_FocalLength), 4, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("NearClip", XCTR_FIELD_OFFSET(XSceneCamera, m_NearClip), 5, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("FarClip", XCTR_FIELD_OFFSET(XSceneCamera, m_FarClip), 6, XS::kSingle, &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("Aperture", XCTR_FIELD_OFFSET(XSceneCamera, m_Aperture), 7, XS::kSingle,
                   &XMath::XVector2fTypeInfo::c_type),
};

XSceneCamera::XSceneCamera(XContainerClass& cls)
    : XNode(cls), m_FocalLength(0.0f), m_NearClip(0.0f), m_FarClip(0.0f), m_Aperture{0.0f, 0.0f}
{
}

// Records are picked by index, so reordering the table means changing these calls too: entries 0
// to 2 are single floats, and entry 3 is the two-component aperture, which needs the vector
// descriptor.
HRESULT XSceneCamera::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFFloat32Descriptor::Create(c_fields[0], &c_class);
    XSFFloat32Descriptor::Create(c_fields[1], &c_class);
    XSFFloat32Descriptor::Create(c_fields[2], &c_class);
    XSFVector2fDescriptor::Create(c_fields[3], &c_class);
    // Runs after the four descriptors have been created, so that the class is completed with its
    // fields in place.
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
