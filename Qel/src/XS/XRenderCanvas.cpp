/*
 * Registers the canvas class with the container system and manages the two texture references a
 * canvas holds. Setup turns the records of c_fields into descriptors and then completes the class,
 * so it has to run before the fields can be reached by name. The two setters and the destructor
 * share one duty: each texture held is counted once and given back once.
 */
#include "XS/XRenderCanvas.h"

#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"

XCTR_IMPLEMENT_CLASS(XRenderCanvas, XContainer, &CLSID_XRenderCanvas, &XRenderCanvas::Setup);

namespace {

constexpr XFieldTypeParams kCanvasTextureParams = {"XTextureMap", 0, nullptr};

}  // namespace

// The trailing 1 on both resolve records is the field default and has to agree with the true that
// the constructor stores.
const XFieldRecord XRenderCanvas::c_fields[] = {
    XS::MakeRecord("Name", XCTR_FIELD_OFFSET(XRenderCanvas, m_Name), 0, XS::kSingle, &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("ColorBuffer", XCTR_FIELD_OFFSET(XRenderCanvas, m_ColorBuffer), 1, XS::kTransientSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kCanvasTextureParams),
    XS::MakeRecord("DepthBuffer", XCTR_FIELD_OFFSET(XRenderCanvas, m_DepthBuffer), 2, XS::kTransientSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kCanvasTextureParams),
    XS::MakeRecord("ResolveColour", XCTR_FIELD_OFFSET(XRenderCanvas, m_ResolveColour), 3, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 1),
    XS::MakeRecord("ResolveDepth", XCTR_FIELD_OFFSET(XRenderCanvas, m_ResolveDepth), 4, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 1),
};

XRenderCanvas::XRenderCanvas(XContainerClass& cls)
    : XContainer(cls), m_ColorBuffer(nullptr), m_DepthBuffer(nullptr), m_ResolveColour(true), m_ResolveDepth(true)
{
}

XRenderCanvas::~XRenderCanvas()
{
    XS::ReleaseReference(m_ColorBuffer);
    XS::ReleaseReference(m_DepthBuffer);
}

HRESULT XRenderCanvas::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFStringDescriptor::Create(c_fields[0], &c_class);
    XSFCtrDescriptor::Create(c_fields[1], &c_class);
    XSFCtrDescriptor::Create(c_fields[2], &c_class);
    XSFBoolDescriptor::Create(c_fields[3], &c_class);
    XSFBoolDescriptor::Create(c_fields[4], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

void XRenderCanvas::SetColorBuffer(XContainer* pTexture)
{
    // Null is accepted and empties the slot. A texture stored here stays referenced until it is
    // replaced or the canvas is destroyed.
    XS::AssignReference(m_ColorBuffer, pTexture);
}

void XRenderCanvas::SetDepthBuffer(XContainer* pTexture)
{
    XS::AssignReference(m_DepthBuffer, pTexture);
}
