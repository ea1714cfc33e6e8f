/*
 * Registers the texture map classes and the screen copy, describes their fields and manages the
 * references they hold. Each level of the chain from XTextureMap through XOglTextureMap to
 * XSlTextureMap adds its own fields, and the shadow map, the proxy and the cube texture branch off
 * at its end. References are stored as XContainer pointers, swapped by the setters through one
 * counting helper and released by the destructor of the class that declares them. Field numbers
 * continue from class to class, so a field inserted in a base would collide with those of its
 * subclasses.
 */
#include "XS/XTextureMap.h"

#include "XS/XImage.h"
#include "XS/XLight.h"
#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XMathFields.h"
#include "XCtr/XSFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS(XTextureMap, XTextureStage, &CLSID_XTextureMap, &XTextureMap::Setup);
XCTR_IMPLEMENT_CLASS(XOglTextureMap, XTextureMap, &CLSID_XOglTextureMap, &XOglTextureMap::Setup);
XCTR_IMPLEMENT_CLASS_EX(XSlTextureMap, XOglTextureMap, &CLSID_XSlTextureMap, &XSlTextureMap::Setup, 2,
                        XContainerClass::kCategory);
XCTR_IMPLEMENT_CLASS(XSlShadowMap, XSlTextureMap, &CLSID_XSlShadowMap, &XSlShadowMap::Setup);
XCTR_IMPLEMENT_CLASS(XSlProxyTexture, XSlTextureMap, &CLSID_XSlProxyTexture, &XSlProxyTexture::Setup);
XCTR_IMPLEMENT_CLASS(XSLCubeTexture, XSlTextureMap, &CLSID_XSLCubeTexture, &XSLCubeTexture::Setup);
XCTR_IMPLEMENT_CLASS(XScreenCopy, XTextureStage, &CLSID_XScreenCopy, &XScreenCopy::Setup);

namespace {

// Each name goes with the reference fields whose getters cast to that class; the cube's six faces
// share one entry.
constexpr XFieldTypeParams kTextureMapImageParams = {"XImage", 0, nullptr};
constexpr XFieldTypeParams kTextureMapSlMapParams = {"XSlTextureMap", 0, nullptr};
constexpr XFieldTypeParams kTextureMapShadowLightParams = {"XOglShadowSpotLight", 0, nullptr};
// Black with alpha 1, used for the constructor and for the descriptor's default so that both
// agree.
constexpr XColor4f kTextureMapBlackBlendColor = {0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace

// Number 13 is the first one this class adds to XTextureStage; XOglTextureMap goes on with 14.
const XFieldRecord XTextureMap::c_fields[] = {
    XS::MakeRecord("Texture", XCTR_FIELD_OFFSET(XTextureMap, m_Texture), 13, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kTextureMapImageParams),
};

// The blend mode's record carries kOglBlendModulate, the value the constructor also sets; the
// colour's default is set in Setup instead.
const XFieldRecord XOglTextureMap::c_fields[] = {
    XS::MakeRecord("Blend", XCTR_FIELD_OFFSET(XOglTextureMap, m_Blend), 14, XS::kSingle, &XBase::EnumTypeInfo::c_type,
                   &XS::kOglBlendParams, nullptr, kOglBlendModulate),
    XS::MakeRecord("BlendColor", XCTR_FIELD_OFFSET(XOglTextureMap, m_BlendColor), 15, XS::kSingle,
                   &XMath::XColor4fTypeInfo::c_type),
};

// SlApiHandle is marked transient, unlike its neighbours. DataModified carries the mark
// kSchemaFrom2, which goes with the 2 in this class's registration.
const XFieldRecord XSlTextureMap::c_fields[] = {
    XS::MakeRecord("SlName", XCTR_FIELD_OFFSET(XSlTextureMap, m_SlName), 16, XS::kSingle,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("SlApiHandle", XCTR_FIELD_OFFSET(XSlTextureMap, m_SlApiHandle), 17, XS::kTransientSingle,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("DataModified", XCTR_FIELD_OFFSET(XSlTextureMap, m_DataModified), 18, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, XS::kSchemaFrom2),
};

// The shadow map, the proxy and the cube texture each start at 19. They are siblings under
// XSlTextureMap, whose last number is 18, so the numbers never meet in one object.
const XFieldRecord XSlShadowMap::c_fields[] = {
    XS::MakeRecord("ShadowMappedLight", XCTR_FIELD_OFFSET(XSlShadowMap, m_ShadowMappedLight), 19, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kTextureMapShadowLightParams),
};

const XFieldRecord XSlProxyTexture::c_fields[] = {
    XS::MakeRecord("SlBufferName", XCTR_FIELD_OFFSET(XSlProxyTexture, m_SlBufferName), 19, XS::kSingle,
                   &XBase::StringTypeInfo::c_type),
};

// Each record points at one slot of m_Faces through its Face constant, so the names stay tied to
// the right slots even if the enum's order changes.
const XFieldRecord XSLCubeTexture::c_fields[] = {
    XS::MakeRecord("Right", XCTR_FIELD_OFFSET(XSLCubeTexture, m_Faces[kFaceRight]), 19, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kTextureMapSlMapParams),
    XS::MakeRecord("Left", XCTR_FIELD_OFFSET(XSLCubeTexture, m_Faces[kFaceLeft]), 20, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kTextureMapSlMapParams),
    XS::MakeRecord("Top", XCTR_FIELD_OFFSET(XSLCubeTexture, m_Faces[kFaceTop]), 21, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kTextureMapSlMapParams),
    XS::MakeRecord("Bottom", XCTR_FIELD_OFFSET(XSLCubeTexture, m_Faces[kFaceBottom]), 22, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kTextureMapSlMapParams),
    XS::MakeRecord("Front", XCTR_FIELD_OFFSET(XSLCubeTexture, m_Faces[kFaceFront]), 23, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kTextureMapSlMapParams),
    XS::MakeRecord("Back", XCTR_FIELD_OFFSET(XSLCubeTexture, m_Faces[kFaceBack]), 24, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kTextureMapSlMapParams),
};

// Starts at 13 like XTextureMap, because both derive directly from XTextureStage.
const XFieldRecord XScreenCopy::c_fields[] = {
    XS::MakeRecord("Image", XCTR_FIELD_OFFSET(XScreenCopy, m_Image), 13, XS::kSingle, &XCtr::ContainerTypeInfo::c_type,
                   &kTextureMapImageParams),
};

// ---- XTextureMap ---------------------------------------------------------------------------------

XTextureMap::XTextureMap(XContainerClass& cls) : XTextureStage(cls), m_Texture(nullptr) {}

// Also runs for each derived map, after the derived destructor has released its own references.
XTextureMap::~XTextureMap()
{
    XS::ReleaseReference(m_Texture);
}

HRESULT XTextureMap::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFCtrDescriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XImage* XTextureMap::GetTexture() const
{
    // The cast is unchecked; the setter's parameter type and the record's class name are what keep
    // the member an XImage. The caller gets the pointer without a reference of its own.
    return static_cast<XImage*>(m_Texture);
}

void XTextureMap::SetTexture(XImage* pImage)
{
    // The swap goes through the helper because the member owns a reference; a plain assignment
    // would leave the counts wrong and the destructor would release an image that was never
    // counted.
    XS::AssignReference(m_Texture, pImage);
}

// ---- XOglTextureMap ------------------------------------------------------------------------------

XOglTextureMap::XOglTextureMap(XContainerClass& cls)
    : XTextureMap(cls), m_Blend(kOglBlendModulate), m_BlendColor(kTextureMapBlackBlendColor)
{
}

HRESULT XOglTextureMap::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFEnumDescriptor::Create(c_fields[0], &c_class);
    // A record has no place for this colour in the calls here, so the default is attached to the
    // descriptor that Create returns.
    XSFColor4fDescriptor::Create(c_fields[1], &c_class)->SetDefault(kTextureMapBlackBlendColor);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// ---- XSlTextureMap -------------------------------------------------------------------------------

XSlTextureMap::XSlTextureMap(XContainerClass& cls) : XOglTextureMap(cls), m_SlApiHandle(0), m_DataModified(false) {}

// Only the three fields added at this level are described; the image, the blend mode and the
// colour belong to the Setup methods of the base classes.
HRESULT XSlTextureMap::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFStringDescriptor::Create(c_fields[0], &c_class);
    XSFUint32Descriptor::Create(c_fields[1], &c_class);
    XSFBoolDescriptor::Create(c_fields[2], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// ---- XSlShadowMap --------------------------------------------------------------------------------

XSlShadowMap::XSlShadowMap(XContainerClass& cls) : XSlTextureMap(cls), m_ShadowMappedLight(nullptr) {}

// Releases the light only; the image is left to the XTextureMap destructor, which runs afterwards.
XSlShadowMap::~XSlShadowMap()
{
    XS::ReleaseReference(m_ShadowMappedLight);
}

HRESULT XSlShadowMap::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFCtrDescriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XOglShadowSpotLight* XSlShadowMap::GetShadowMappedLight() const
{
    return static_cast<XOglShadowSpotLight*>(m_ShadowMappedLight);
}

// The map holds a counted reference to the light, so the light stays alive at least as long as the
// map refers to it.
void XSlShadowMap::SetShadowMappedLight(XOglShadowSpotLight* pLight)
{
    XS::AssignReference(m_ShadowMappedLight, pLight);
}

// ---- XSlProxyTexture -----------------------------------------------------------------------------

HRESULT XSlProxyTexture::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFStringDescriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// ---- XSLCubeTexture ------------------------------------------------------------------------------

XSLCubeTexture::XSLCubeTexture(XContainerClass& cls) : XSlTextureMap(cls), m_Faces{} {}

XSLCubeTexture::~XSLCubeTexture()
{
    // The loop variable is a reference to the slot itself, so the helper works on the member and
    // not on a copy. Faces that were never set are still null from the constructor.
    for (XContainer*& pFace : m_Faces) XS::ReleaseReference(pFace);
}

HRESULT XSLCubeTexture::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // One loop is enough because all six records are single references. A field of another kind
    // added to the table would need its own descriptor class and could not stay in this loop.
    for (const XFieldRecord& record : c_fields) XSFCtrDescriptor::Create(record, &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// The range is tested again after the assert, so a value such as kFaceCount answers null and never
// indexes the array. Null also stands for a face that is not set.
XSlTextureMap* XSLCubeTexture::GetFace(Face eFace) const
{
    QELASSERT(eFace < kFaceCount);
    return eFace < kFaceCount ? static_cast<XSlTextureMap*>(m_Faces[eFace]) : nullptr;
}

void XSLCubeTexture::SetFace(Face eFace, XSlTextureMap* pMap)
{
    QELASSERT(eFace < kFaceCount);
    // An out-of-range face changes nothing, and the map passed in gets no reference from the cube.
    if (eFace < kFaceCount) XS::AssignReference(m_Faces[eFace], pMap);
}

// ---- XScreenCopy ---------------------------------------------------------------------------------

XScreenCopy::XScreenCopy(XContainerClass& cls) : XTextureStage(cls), m_Image(nullptr) {}

// The image is held by this class itself, since XScreenCopy does not inherit the Texture member of
// XTextureMap.
XScreenCopy::~XScreenCopy()
{
    XS::ReleaseReference(m_Image);
}

HRESULT XScreenCopy::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFCtrDescriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XImage* XScreenCopy::GetImage() const
{
    return static_cast<XImage*>(m_Image);
}

// Follows the same counting rule as XTextureMap::SetTexture, so one image can be shared between a
// screen copy and a texture map, each with its own reference.
void XScreenCopy::SetImage(XImage* pImage)
{
    XS::AssignReference(m_Image, pImage);
}
