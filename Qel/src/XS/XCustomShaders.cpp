/*
 * Implements three shader classes whose state is a few texture references, an attribute array and
 * some plain numbers. Each class lists that state in a c_fields table of names, member offsets and
 * types. Its Setup picks records from the table by position, makes a descriptor for each and
 * completes the class, so a table and its Setup must change together. Textures and attributes are
 * held as XContainer pointers: setters and destructors pass them to shared reference helpers, and
 * getters cast them back to their real type.
 */
#include "XS/XCustomShaders.h"

#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XSFDescriptor.h"

#include "XBase/XMFImpl.h"

// Each line names the Setup that describes the class's fields. The base is XShader in all three,
// so none of them takes over the fields of another.
XCTR_IMPLEMENT_CLASS(XWaterShader, XShader, &CLSID_XWaterShader, &XWaterShader::Setup);
XCTR_IMPLEMENT_CLASS(XCloudShader, XShader, &CLSID_XCloudShader, &XCloudShader::Setup);
XCTR_IMPLEMENT_CLASS(XEnvironmentMapShader, XShader, &CLSID_XEnvironmentMapShader, &XEnvironmentMapShader::Setup);

namespace {

// The getters cast the stored XContainer pointers to XTextureMap without a check, so this name and
// those casts must agree. The records take the address of these parameters, hence the namespace
// scope.
constexpr XFieldTypeParams kCustomShaderMapParams = {"XTextureMap", 0, nullptr};
// The counterpart for the arrays, matched by the casts in the GetAttribute methods.
constexpr XFieldTypeParams kCustomShaderAttributeParams = {"XAttribute", 0, nullptr};

}  // namespace

// Setup reads this table by position: records 0 to 4 are the textures in the order of Layer, 5 is
// the attribute array, 6 to 10 are the floats. A record inserted in the middle shifts those after
// it, and the indices in Setup have to follow.
const XFieldRecord XWaterShader::c_fields[] = {
    XS::MakeRecord("SurfaceTexture", XCTR_FIELD_OFFSET(XWaterShader, m_Textures[kLayerSurface]), 2, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kCustomShaderMapParams),
    XS::MakeRecord("RefractionTexture", XCTR_FIELD_OFFSET(XWaterShader, m_Textures[kLayerRefraction]), 3, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kCustomShaderMapParams),
    XS::MakeRecord("ReflectionTexture", XCTR_FIELD_OFFSET(XWaterShader, m_Textures[kLayerReflection]), 4, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kCustomShaderMapParams),
    XS::MakeRecord("OffsetTexture", XCTR_FIELD_OFFSET(XWaterShader, m_Textures[kLayerOffset]), 5, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kCustomShaderMapParams),
    XS::MakeRecord("SpecularTexture", XCTR_FIELD_OFFSET(XWaterShader, m_Textures[kLayerSpecular]), 6, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kCustomShaderMapParams),
    XS::MakeRecord("Attributes", XCTR_FIELD_OFFSET(XWaterShader, m_Attributes), 7, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kCustomShaderAttributeParams),
    XS::MakeRecord("WaveOffset", XCTR_FIELD_OFFSET(XWaterShader, m_WaveOffset), 8, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("Rotation1", XCTR_FIELD_OFFSET(XWaterShader, m_Rotation1), 9, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("Rotation2", XCTR_FIELD_OFFSET(XWaterShader, m_Rotation2), 10, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("SurfaceOffsetU", XCTR_FIELD_OFFSET(XWaterShader, m_SurfaceOffsetU), 11, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("SurfaceOffsetV", XCTR_FIELD_OFFSET(XWaterShader, m_SurfaceOffsetV), 12, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
};

// Positions as Setup uses them: 0 and 1 are textures, 2 is the array, 3 to 7 are floats. The cloud
// texture comes before the base texture, but the base offsets come before the cloud offsets.
const XFieldRecord XCloudShader::c_fields[] = {
    XS::MakeRecord("CloudTexture", XCTR_FIELD_OFFSET(XCloudShader, m_CloudTexture), 2, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kCustomShaderMapParams),
    XS::MakeRecord("BaseTexture", XCTR_FIELD_OFFSET(XCloudShader, m_BaseTexture), 3, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kCustomShaderMapParams),
    XS::MakeRecord("Attributes", XCTR_FIELD_OFFSET(XCloudShader, m_Attributes), 4, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kCustomShaderAttributeParams),
    XS::MakeRecord("BaseOffsetU", XCTR_FIELD_OFFSET(XCloudShader, m_BaseOffsetU), 5, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("BaseOffsetV", XCTR_FIELD_OFFSET(XCloudShader, m_BaseOffsetV), 6, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("CloudOffsetU", XCTR_FIELD_OFFSET(XCloudShader, m_CloudOffsetU), 7, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("CloudOffsetV", XCTR_FIELD_OFFSET(XCloudShader, m_CloudOffsetV), 8, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("ScaleFactor", XCTR_FIELD_OFFSET(XCloudShader, m_ScaleFactor), 9, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
};

// Positions as Setup uses them: 0 and 1 are textures, 2 is the array, 3 is the enum. The BlendType
// record ends with kOglBlendAdd, the value the constructor stores too; change both together.
const XFieldRecord XEnvironmentMapShader::c_fields[] = {
    XS::MakeRecord("BaseTexture", XCTR_FIELD_OFFSET(XEnvironmentMapShader, m_BaseTexture), 2, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kCustomShaderMapParams),
    XS::MakeRecord("ReflectionTexture", XCTR_FIELD_OFFSET(XEnvironmentMapShader, m_ReflectionTexture), 3, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kCustomShaderMapParams),
    XS::MakeRecord("Attributes", XCTR_FIELD_OFFSET(XEnvironmentMapShader, m_Attributes), 4, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kCustomShaderAttributeParams),
    XS::MakeRecord("BlendType", XCTR_FIELD_OFFSET(XEnvironmentMapShader, m_BlendType), 5, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &XS::kOglBlendParams, nullptr, kOglBlendAdd),
};

// ---- XWaterShader --------------------------------------------------------------------------------

XWaterShader::XWaterShader(XContainerClass& cls)
    : XShader(cls),
      m_Textures{},
      m_Attributes(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_WaveOffset(0.0f),
      m_Rotation1(0.0f),
      m_Rotation2(0.0f),
      m_SurfaceOffsetU(0.0f),
      m_SurfaceOffsetV(0.0f)
{
}

// Slots start as null and may still be null here, so ReleaseReference has to accept an empty slot.
XWaterShader::~XWaterShader()
{
    // The loop variable is a reference, so the helper gets the slot itself and not a copy of the
    // pointer.
    for (XContainer*& pMap : m_Textures) XS::ReleaseReference(pMap);
    // The constructor takes the manager's initial value, so there is an array to release even if
    // no attribute was ever appended.
    m_Attributes->Release();
}

// Makes one descriptor per record and completes the class only after the last of them.
HRESULT XWaterShader::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // kLayerCount is 5, so this covers records 0 to 4. A new layer needs its record right after
    // these and moves the literal 5 and the float range below by one.
    for (uint32_t n = 0; n < kLayerCount; ++n) XSFCtrDescriptor::Create(c_fields[n], &c_class);
    // The multiple-value descriptor takes the class first and the record second, the reverse of
    // the single-value ones.
    XMFCtrDescriptor::Create(&c_class, c_fields[5]);
    // Records 6 to 10, WaveOffset to SurfaceOffsetV; 11 is the size of the table.
    for (uint32_t n = 6; n < 11; ++n) XSFFloat32Descriptor::Create(c_fields[n], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XTextureMap* XWaterShader::GetTexture(Layer eLayer) const
{
    QELASSERT(eLayer < kLayerCount);
    // Tested again after the assertion: should execution go on, a bad layer gives null and not a
    // read past the array.
    return eLayer < kLayerCount ? static_cast<XTextureMap*>(m_Textures[eLayer]) : nullptr;
}

void XWaterShader::SetTexture(Layer eLayer, XTextureMap* pMap)
{
    QELASSERT(eLayer < kLayerCount);
    // A layer out of range leaves all slots as they were. A plain pointer store would skip the
    // counting that the destructor's release relies on.
    if (eLayer < kLayerCount) XS::AssignReference(m_Textures[eLayer], pMap);
}

XAttribute* XWaterShader::GetAttribute(uint32_t n) const
{
    // The cast is unchecked and rests on the array holding attributes only, which AppendAttribute
    // ensures by its parameter type.
    return static_cast<XAttribute*>(XS::ReferenceAt(m_Attributes, n));
}

void XWaterShader::AppendAttribute(XAttribute* pAttribute)
{
    // The helper gets the object and the member's offset, not the array pointer, so it can work on
    // the member itself.
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XWaterShader, m_Attributes), pAttribute);
}

// ---- XCloudShader --------------------------------------------------------------------------------

XCloudShader::XCloudShader(XContainerClass& cls)
    : XShader(cls),
      m_CloudTexture(nullptr),
      m_BaseTexture(nullptr),
      m_Attributes(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_BaseOffsetU(0.0f),
      m_BaseOffsetV(0.0f),
      m_CloudOffsetU(0.0f),
      m_CloudOffsetV(0.0f),
      m_ScaleFactor(0.0f)
{
}

// The two textures are separate members, so a texture added to this class needs its own release
// line here.
XCloudShader::~XCloudShader()
{
    XS::ReleaseReference(m_CloudTexture);
    XS::ReleaseReference(m_BaseTexture);
    m_Attributes->Release();
}

HRESULT XCloudShader::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFCtrDescriptor::Create(c_fields[0], &c_class);
    XSFCtrDescriptor::Create(c_fields[1], &c_class);
    XMFCtrDescriptor::Create(&c_class, c_fields[2]);
    // Records 3 to 7, BaseOffsetU to ScaleFactor; 8 is the size of the table.
    for (uint32_t n = 3; n < 8; ++n) XSFFloat32Descriptor::Create(c_fields[n], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XTextureMap* XCloudShader::GetCloudTexture() const
{
    return static_cast<XTextureMap*>(m_CloudTexture);
}

void XCloudShader::SetCloudTexture(XTextureMap* pMap)
{
    // Only the reference changes; the cloud offsets and the scale keep their values.
    XS::AssignReference(m_CloudTexture, pMap);
}

XTextureMap* XCloudShader::GetBaseTexture() const
{
    return static_cast<XTextureMap*>(m_BaseTexture);
}

void XCloudShader::SetBaseTexture(XTextureMap* pMap)
{
    XS::AssignReference(m_BaseTexture, pMap);
}

XAttribute* XCloudShader::GetAttribute(uint32_t n) const
{
    return static_cast<XAttribute*>(XS::ReferenceAt(m_Attributes, n));
}

void XCloudShader::AppendAttribute(XAttribute* pAttribute)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XCloudShader, m_Attributes), pAttribute);
}

// ---- XEnvironmentMapShader -----------------------------------------------------------------------

XEnvironmentMapShader::XEnvironmentMapShader(XContainerClass& cls)
    : XShader(cls),
      m_BaseTexture(nullptr),
      m_ReflectionTexture(nullptr),
      m_Attributes(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_BlendType(kOglBlendAdd)
{
}

// Each slot is released on its own, so one map set as both base and reflection is released twice,
// once for each setter.
XEnvironmentMapShader::~XEnvironmentMapShader()
{
    XS::ReleaseReference(m_BaseTexture);
    XS::ReleaseReference(m_ReflectionTexture);
    m_Attributes->Release();
}

HRESULT XEnvironmentMapShader::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFCtrDescriptor::Create(c_fields[0], &c_class);
    XSFCtrDescriptor::Create(c_fields[1], &c_class);
    XMFCtrDescriptor::Create(&c_class, c_fields[2]);
    // The member is a plain uint32_t; the enum descriptor and the cast in GetBlendType give it its
    // OglBlend meaning.
    XSFEnumDescriptor::Create(c_fields[3], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XTextureMap* XEnvironmentMapShader::GetBaseTexture() const
{
    return static_cast<XTextureMap*>(m_BaseTexture);
}

void XEnvironmentMapShader::SetBaseTexture(XTextureMap* pMap)
{
    XS::AssignReference(m_BaseTexture, pMap);
}

XTextureMap* XEnvironmentMapShader::GetReflectionTexture() const
{
    return static_cast<XTextureMap*>(m_ReflectionTexture);
}

void XEnvironmentMapShader::SetReflectionTexture(XTextureMap* pMap)
{
    XS::AssignReference(m_ReflectionTexture, pMap);
}

XAttribute* XEnvironmentMapShader::GetAttribute(uint32_t n) const
{
    return static_cast<XAttribute*>(XS::ReferenceAt(m_Attributes, n));
}

void XEnvironmentMapShader::AppendAttribute(XAttribute* pAttribute)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XEnvironmentMapShader, m_Attributes), pAttribute);
}
