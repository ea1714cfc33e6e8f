/*
 * Registers the two texture reference classes and manages the counted references they hold, a
 * texture map in the base and sampling settings in the proxy. Field tables describe the stored
 * members, Setup turns each record into a descriptor, and the getters cast the stored containers
 * back to their real types. Setting a reference goes through AssignReference and the destructors
 * release what is left, so the counts stay balanced.
 */
#include "XS/XPsTextureReference.h"

#include "XS/XSClassSetup.h"
#include "XS/XTextureMap.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XSFDescriptor.h"

// The 2 keeps step with the newest schema mark in the table, kSchemaFrom2 on DataModified.
XCTR_IMPLEMENT_CLASS_EX(XPsTextureReference, XContainer, &CLSID_XPsTextureReference, &XPsTextureReference::Setup, 2,
                        XContainerClass::kCategory);
// The 4 follows SamplingSettings, whose record is marked kSchemaFrom4.
XCTR_IMPLEMENT_CLASS_EX(XPsProxyTexture, XPsTextureReference, &CLSID_XPsProxyTexture, &XPsProxyTexture::Setup, 4,
                        XContainerClass::kCategory);

namespace {

// Names the class that the untyped container field holds; the cast in GetTextureMap relies on it.
constexpr XFieldTypeParams kPsTextureMapParams = {"XTextureMap", 0, nullptr};
constexpr XFieldTypeParams kPsTextureStageParams = {"XTextureStage", 0, nullptr};

}  // namespace

// The proxy's field ids go on at 3, after the 0 to 2 used here, so a new field in this class must
// not take 3 to 6.
const XFieldRecord XPsTextureReference::c_fields[] = {
    XS::MakeRecord("PsParameterName", XCTR_FIELD_OFFSET(XPsTextureReference, m_PsParameterName), 0, XS::kSingle,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("TextureMap", XCTR_FIELD_OFFSET(XPsTextureReference, m_TextureMap), 1, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kPsTextureMapParams),
    XS::MakeRecord("DataModified", XCTR_FIELD_OFFSET(XPsTextureReference, m_DataModified), 2, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, XS::kSchemaFrom2, 1),
};

// ApiHandle and uApiHandle are what older archives carried; they have no storage.
const XFieldRecord XPsProxyTexture::c_fields[] = {
    XS::MakeRecord("RenderCanvasBufferName", XCTR_FIELD_OFFSET(XPsProxyTexture, m_RenderCanvasBufferName), 3,
                   XS::kSingle, &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("ApiHandle", 0, 4, XS::kObsoleteSingle, &XBase::Uint32TypeInfo::c_type, nullptr, XS::kObsoleteFrom2),
    XS::MakeRecord("uApiHandle", 0, 5, XS::kObsoleteTransientSingle, &XBase::Uint32TypeInfo::c_type, nullptr,
                   XS::kObsoleteFrom3),
    XS::MakeRecord("SamplingSettings", XCTR_FIELD_OFFSET(XPsProxyTexture, m_SamplingSettings), 6, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kPsTextureStageParams, XS::kSchemaFrom4),
};

// ---- XPsTextureReference -------------------------------------------------------------------------

XPsTextureReference::XPsTextureReference(XContainerClass& cls)
    : XContainer(cls), m_TextureMap(nullptr), m_DataModified(true)
{
}

XPsTextureReference::~XPsTextureReference()
{
    // The member is still null here if no map was ever set.
    XS::ReleaseReference(m_TextureMap);
}

HRESULT XPsTextureReference::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFStringDescriptor::Create(c_fields[0], &c_class);
    XSFCtrDescriptor::Create(c_fields[1], &c_class);
    XSFBoolDescriptor::Create(c_fields[2], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XTextureMap* XPsTextureReference::GetTextureMap() const
{
    return static_cast<XTextureMap*>(m_TextureMap);
}

void XPsTextureReference::SetTextureMap(XTextureMap* pMap)
{
    XS::AssignReference(m_TextureMap, pMap);
}

// Asks the map on each call and stores nothing, so a changed map shows at once; a proxy without a
// map also gives 0.
uint32_t XPsTextureReference::GetApiHandle() const
{
    return m_TextureMap ? GetTextureMap()->GetApiHandle() : 0;
}

// ---- XPsProxyTexture -----------------------------------------------------------------------------

XPsProxyTexture::XPsProxyTexture(XContainerClass& cls) : XPsTextureReference(cls), m_SamplingSettings(nullptr) {}

XPsProxyTexture::~XPsProxyTexture()
{
    XS::ReleaseReference(m_SamplingSettings);
}

// c_fields is indexed by array position, not by field id: position 0 holds id 3.
HRESULT XPsProxyTexture::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFStringDescriptor::Create(c_fields[0], &c_class);
    // The two obsolete fields have offset 0 and no member, yet they get descriptors like the rest.
    XSFUint32Descriptor::Create(c_fields[1], &c_class);
    XSFUint32Descriptor::Create(c_fields[2], &c_class);
    XSFCtrDescriptor::Create(c_fields[3], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XTextureStage* XPsProxyTexture::GetSamplingSettings() const
{
    return static_cast<XTextureStage*>(m_SamplingSettings);
}

void XPsProxyTexture::SetSamplingSettings(XTextureStage* pStage)
{
    XS::AssignReference(m_SamplingSettings, pStage);
}
