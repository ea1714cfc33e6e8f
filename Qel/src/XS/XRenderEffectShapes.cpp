/*
 * Registers five pass-step shapes and implements the two that add fields to XShape. XRenderCopy
 * owns a counted reference to its image, while XBlurEffect holds plain values. Their Setup
 * functions make one descriptor for each record and then complete the class; the other three have
 * no records and share SetupWithoutFields.
 */
#include "XS/XRenderEffectShapes.h"

#include "XS/XImage.h"
#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XMathFields.h"
#include "XCtr/XSFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS(XRenderCopy, XShape, &CLSID_XRenderCopy, &XRenderCopy::Setup);
XCTR_IMPLEMENT_CLASS(XRenderSetTarget, XShape, &CLSID_XRenderSetTarget, &XS::SetupWithoutFields<XRenderSetTarget>);
XCTR_IMPLEMENT_CLASS(XBlurEffect, XShape, &CLSID_XBlurEffect, &XBlurEffect::Setup);
XCTR_IMPLEMENT_CLASS(XFocusBlurShape, XShape, &CLSID_XFocusBlurShape, &XS::SetupWithoutFields<XFocusBlurShape>);
XCTR_IMPLEMENT_CLASS(XBloomShape, XShape, &CLSID_XBloomShape, &XS::SetupWithoutFields<XBloomShape>);

namespace {

constexpr XFieldTypeParams kRenderCopyImageParams = {"XImage", 0, nullptr};

// Each colour is used twice, by the constructor and by SetDefault in Setup. Sharing the constants
// keeps a newly made object equal to its field defaults.
constexpr XColor4ub kBlurBlendColour = {255, 255, 255, 96};
constexpr XColor4ub kBlurFeedbackColour = {255, 255, 255, 255};

}  // namespace

// ---- XRenderCopy ---------------------------------------------------------------------------------

const XFieldRecord XRenderCopy::c_fields[] = {
    XS::MakeRecord("Image", XCTR_FIELD_OFFSET(XRenderCopy, m_Image), 9, XS::kSingle, &XCtr::ContainerTypeInfo::c_type,
                   &kRenderCopyImageParams),
};

XRenderCopy::XRenderCopy(XContainerClass& cls) : XShape(cls), m_Image(nullptr) {}

XRenderCopy::~XRenderCopy()
{
    XS::ReleaseReference(m_Image);
}

HRESULT XRenderCopy::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFCtrDescriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XImage* XRenderCopy::GetImage() const
{
    // The slot is typed XContainer because the reference helpers and the field record work on
    // containers. The cast checks nothing, so it relies on the slot holding an XImage or null.
    return static_cast<XImage*>(m_Image);
}

void XRenderCopy::SetImage(XImage* pImage)
{
    // Storing null drops the current image and leaves the shape without one.
    XS::AssignReference(m_Image, pImage);
}

// ---- XBlurEffect ---------------------------------------------------------------------------------

const XFieldRecord XBlurEffect::c_fields[] = {
    XS::MakeRecord("BlendColour", XCTR_FIELD_OFFSET(XBlurEffect, m_BlendColour), 9, XS::kSingle,
                   &XMath::XColor4ubTypeInfo::c_type),
    XS::MakeRecord("BlurSeparation", XCTR_FIELD_OFFSET(XBlurEffect, m_BlurSeparation), 10, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type, nullptr, nullptr, 1),
    XS::MakeRecord("FeedbackColour", XCTR_FIELD_OFFSET(XBlurEffect, m_FeedbackColour), 11, XS::kSingle,
                   &XMath::XColor4ubTypeInfo::c_type),
};

// The separation of 1 repeats the default in the BlurSeparation record, so the two have to change
// together.
XBlurEffect::XBlurEffect(XContainerClass& cls)
    : XShape(cls), m_BlendColour(kBlurBlendColour), m_BlurSeparation(1), m_FeedbackColour(kBlurFeedbackColour)
{
}

HRESULT XBlurEffect::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // The colour records carry no default of their own, so it is set on the descriptor once that
    // has been made.
    XSFColor4ubDescriptor::Create(c_fields[0], &c_class)->SetDefault(kBlurBlendColour);
    XSFUint32Descriptor::Create(c_fields[1], &c_class);
    XSFColor4ubDescriptor::Create(c_fields[2], &c_class)->SetDefault(kBlurFeedbackColour);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
