/*
 * Registers the light classes with the container system and gives each one a field table, a Setup
 * that turns the table's records into typed descriptors, and starting values. Setup picks records
 * by their index in c_fields, so a table and its Setup have to change together. Field ids run on
 * down an inheritance chain, while sibling classes may use the same ids. The constructors repeat
 * the defaults of the tables, so a light made in code starts out like one whose data leaves those
 * fields out. The shadow light adds owned references, which its setters replace and its destructor
 * gives up.
 */
#include "XS/XLight.h"

#include "XS/XData.h"
#include "XS/XSClassSetup.h"
#include "XS/XTextureStage.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XMathFields.h"
#include "XCtr/XSFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

#include "XBase/XMFImpl.h"

// The number after Setup is the class's schema version and goes with the records' version limits:
// XLight is at 2 because Intensity exists from schema 2 on. A record with a newer limit needs this
// number raised as well.
XCTR_IMPLEMENT_CLASS_EX(XLight, XNode, &CLSID_XLight, &XLight::Setup, 2, XContainerClass::kCategory);
XCTR_IMPLEMENT_CLASS_EX(XDirectionalLight, XLight, &CLSID_XDirectionalLight, &XDirectionalLight::Setup, 2,
                        XContainerClass::kCategory);
XCTR_IMPLEMENT_CLASS_EX(XPointLight, XLight, &CLSID_XPointLight, &XPointLight::Setup, 2, XContainerClass::kCategory);
// The parent named here has to match the C++ base. A spot light derives from the point light, so
// it brings along range and attenuation, and its own ids start after the point light's last, 15.
XCTR_IMPLEMENT_CLASS_EX(XSpotLight, XPointLight, &CLSID_XSpotLight, &XSpotLight::Setup, 2, XContainerClass::kCategory);
// The two cone forms use the macro without a schema version, and no record in their tables carries
// a version limit.
XCTR_IMPLEMENT_CLASS(XOglSpotLight, XSpotLight, &CLSID_XOglSpotLight, &XOglSpotLight::Setup);
XCTR_IMPLEMENT_CLASS(XD3dSpotLight, XSpotLight, &CLSID_XD3dSpotLight, &XD3dSpotLight::Setup);
// Version 3 comes from the buffer handle, whose old record ends at schema 3 where its replacement
// begins.
XCTR_IMPLEMENT_CLASS_EX(XOglShadowSpotLight, XOglSpotLight, &CLSID_XOglShadowSpotLight, &XOglShadowSpotLight::Setup, 3,
                        XContainerClass::kCategory);

namespace {

constexpr const char* kLightsSetupSource = "XS_LightsImpl";

// The class names state what each reference field holds. The getters below cast to these same
// classes with an unchecked static_cast, so a name and its cast have to stay in agreement.
constexpr XFieldTypeParams kShadowLightStageParams = {"XTextureStage", 0, nullptr};
constexpr XFieldTypeParams kShadowLightProjectionParams = {"XDataMatrix4f", 0, nullptr};
constexpr XFieldTypeParams kShadowLightContributorParams = {"XNode", 0, nullptr};

}  // namespace

// ---- XLight --------------------------------------------------------------------------------------

const XFieldRecord XLight::c_fields[] = {
    XS::MakeRecord("Enable", XCTR_FIELD_OFFSET(XLight, m_Enable), 4, XS::kSingle, &XBase::BooleanTypeInfo::c_type, nullptr,
                   nullptr, 1),
    XS::MakeRecord("Scoped", XCTR_FIELD_OFFSET(XLight, m_Scoped), 5, XS::kSingle, &XBase::BooleanTypeInfo::c_type),
    XS::MakeRecord("AmbientColor", XCTR_FIELD_OFFSET(XLight, m_AmbientColor), 6, XS::kSingle,
                   &XMath::XColor3fTypeInfo::c_type),
    XS::MakeRecord("DiffuseColor", XCTR_FIELD_OFFSET(XLight, m_DiffuseColor), 7, XS::kSingle,
                   &XMath::XColor3fTypeInfo::c_type),
    XS::MakeRecord("SpecularColor", XCTR_FIELD_OFFSET(XLight, m_SpecularColor), 8, XS::kSingle,
                   &XMath::XColor3fTypeInfo::c_type),
    XS::MakeRecord("CapturedTransform", XCTR_FIELD_OFFSET(XLight, m_CapturedTransform), 9, XS::kTransientSingle,
                   &XMath::XMatrix4fTypeInfo::c_type),
    XS::MakeRecord("Intensity", XCTR_FIELD_OFFSET(XLight, m_Intensity), 10, XS::kSingle, &XBase::Float32TypeInfo::c_type,
                   nullptr, XS::kSchemaFrom2, MakeFieldDefault(1.0f)),
};

// A new light is enabled, with white diffuse and black ambient and specular, so at first it adds
// diffuse light alone. Enable, Intensity and the colours have the same values as defaults in the
// field table or in Setup; change both places together.
XLight::XLight(XContainerClass& cls)
    : XNode(cls),
      m_Enable(true),
      m_Scoped(false),
      m_AmbientColor{0.0f, 0.0f, 0.0f},
      m_DiffuseColor{1.0f, 1.0f, 1.0f},
      m_SpecularColor{0.0f, 0.0f, 0.0f},
      m_CapturedTransform(XS::IdentityMatrix4f()),
      m_Intensity(1.0f)
{
}

// Creates one descriptor per record, each of the kind that fits the record's value type. The
// indexes are literal, so a record inserted in the middle of the table shifts every later line
// here.
HRESULT XLight::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP(kLightsSetupSource);
    XSFBoolDescriptor::Create(c_fields[0], &c_class);
    XSFBoolDescriptor::Create(c_fields[1], &c_class);
    // The colour defaults are set on the descriptors, whereas Intensity carries its default in its
    // record.
    XSFColor3fDescriptor::Create(c_fields[2], &c_class)->SetDefault({0.0f, 0.0f, 0.0f});
    XSFColor3fDescriptor::Create(c_fields[3], &c_class)->SetDefault({1.0f, 1.0f, 1.0f});
    XSFColor3fDescriptor::Create(c_fields[4], &c_class)->SetDefault({0.0f, 0.0f, 0.0f});
    XSFMatrix4fDescriptor::Create(c_fields[5], &c_class);
    XSFFloat32Descriptor::Create(c_fields[6], &c_class);
    // Completion follows the last descriptor; a new field's Create call belongs above it.
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// ---- Directional, point and spot lights ----------------------------------------------------------

const XFieldRecord XDirectionalLight::c_fields[] = {
    XS::MakeRecord("Direction", 0, 11, XS::kObsoleteSingle, &XMath::XVector3fTypeInfo::c_type, nullptr,
                   XS::kObsoleteFrom2),
};

// Direction has no member behind it, and the offset 0 in its record is a filler. The descriptor is
// still created so that field 11 of older data remains known to the class.
HRESULT XDirectionalLight::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP(kLightsSetupSource);
    XSFVector3fDescriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// Ids 11 to 15 follow XLight's last id, 10. XDirectionalLight uses 11 too, which does not clash
// because neither class derives from the other. A new XLight field could not take 11, since both
// subclasses already have it.
const XFieldRecord XPointLight::c_fields[] = {
    XS::MakeRecord("Position", 0, 11, XS::kObsoleteSingle, &XMath::XCoord3fTypeInfo::c_type, nullptr,
                   XS::kObsoleteFrom2),
    XS::MakeRecord("Range", XCTR_FIELD_OFFSET(XPointLight, m_Range), 12, XS::kSingle, &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("ConstantAttenuation", XCTR_FIELD_OFFSET(XPointLight, m_ConstantAttenuation), 13, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(1.0f)),
    XS::MakeRecord("LinearAttenuation", XCTR_FIELD_OFFSET(XPointLight, m_LinearAttenuation), 14, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("QuadraticAttenuation", XCTR_FIELD_OFFSET(XPointLight, m_QuadraticAttenuation), 15, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
};

// With constant 1 and linear and quadratic 0, the usual factor 1 / (c + l*d + q*d*d) is 1 at any
// distance d, so a new light does not fade until its attenuation is set. Range starts at 0 and has
// to come from the data or the caller.
XPointLight::XPointLight(XContainerClass& cls)
    : XLight(cls), m_Range(0.0f), m_ConstantAttenuation(1.0f), m_LinearAttenuation(0.0f), m_QuadraticAttenuation(0.0f)
{
}

HRESULT XPointLight::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP(kLightsSetupSource);
    XSFCoord3fDescriptor::Create(c_fields[0], &c_class);
    // Covers records 1 to 4, range and the three attenuations, which are all floats. A record of
    // another type added to the table needs its own line and a changed loop bound.
    for (uint32_t n = 1; n < std::size(c_fields); ++n) XSFFloat32Descriptor::Create(c_fields[n], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

const XFieldRecord XSpotLight::c_fields[] = {
    XS::MakeRecord("Direction", 0, 16, XS::kObsoleteSingle, &XMath::XVector3fTypeInfo::c_type, nullptr,
                   XS::kObsoleteFrom2),
};

// As with the directional light, the one record, id 16, has no storage and serves older data.
HRESULT XSpotLight::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP(kLightsSetupSource);
    XSFVector3fDescriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// Ids 17 and 18 are shared with XD3dSpotLight, a sibling. The next id, 19, is already the first of
// XOglShadowSpotLight, so a field added here needs a number beyond that class's last, 35.
const XFieldRecord XOglSpotLight::c_fields[] = {
    XS::MakeRecord("Cutoff", XCTR_FIELD_OFFSET(XOglSpotLight, m_Cutoff), 17, XS::kSingle, &XBase::Float32TypeInfo::c_type,
                   nullptr, nullptr, MakeFieldDefault(90.0f)),
    XS::MakeRecord("Exponent", XCTR_FIELD_OFFSET(XOglSpotLight, m_Exponent), 18, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(1.0f)),
};

// OpenGL measures the cut-off from the axis to the edge of the cone, so 90 lights the whole
// half-space in front of the light. Exponent 1 dims the light with the cosine of the angle from
// the axis.
XOglSpotLight::XOglSpotLight(XContainerClass& cls) : XSpotLight(cls), m_Cutoff(90.0f), m_Exponent(1.0f) {}

HRESULT XOglSpotLight::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP(kLightsSetupSource);
    // The loop takes the whole table, which works as long as each record in it is a float.
    for (const XFieldRecord& record : c_fields) XSFFloat32Descriptor::Create(record, &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

const XFieldRecord XD3dSpotLight::c_fields[] = {
    XS::MakeRecord("Inner", XCTR_FIELD_OFFSET(XD3dSpotLight, m_Inner), 17, XS::kSingle, &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("Falloff", XCTR_FIELD_OFFSET(XD3dSpotLight, m_Falloff), 18, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(1.0f)),
    XS::MakeRecord("Outer", XCTR_FIELD_OFFSET(XD3dSpotLight, m_Outer), 19, XS::kSingle, &XBase::Float32TypeInfo::c_type,
                   nullptr, nullptr, MakeFieldDefault(90.0f)),
};

// Inner 0 with outer 90 leaves no evenly lit core: the fall-off starts at the axis and runs to the
// edge. Inner's record names no default, while the other two repeat the values set here.
XD3dSpotLight::XD3dSpotLight(XContainerClass& cls) : XSpotLight(cls), m_Inner(0.0f), m_Falloff(1.0f), m_Outer(90.0f) {}

HRESULT XD3dSpotLight::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP(kLightsSetupSource);
    for (const XFieldRecord& record : c_fields) XSFFloat32Descriptor::Create(record, &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// ---- XOglShadowSpotLight -------------------------------------------------------------------------

// Fields 20 and 22 are what older data carried; they have no storage.
const XFieldRecord XOglShadowSpotLight::c_fields[] = {
    XS::MakeRecord("ShadowTextureStage", XCTR_FIELD_OFFSET(XOglShadowSpotLight, m_ShadowTextureStage), 19, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kShadowLightStageParams),
    XS::MakeRecord("m_BufferApiHandle", 0, 20, XS::kObsoleteSingle, &XBase::Uint32TypeInfo::c_type, nullptr,
                   XS::kObsoleteFrom3),
    XS::MakeRecord("BufferApiHandle", XCTR_FIELD_OFFSET(XOglShadowSpotLight, m_BufferApiHandle), 21,
                   XS::kTransientSingle, &XBase::Uint32TypeInfo::c_type, nullptr, XS::kSchemaFrom3),
    XS::MakeRecord("Dirty", 0, 22, XS::kObsoleteSingle, &XBase::BooleanTypeInfo::c_type, nullptr, XS::kObsoleteFrom2),
    XS::MakeRecord("ShadowWidth", XCTR_FIELD_OFFSET(XOglShadowSpotLight, m_ShadowWidth), 23, XS::kSingle,
                   &XBase::Uint16TypeInfo::c_type, nullptr, nullptr, 0, nullptr,
                   &XS::SetFieldAndMarkChanged<&XOglShadowSpotLight::m_ShadowWidth>),
    XS::MakeRecord("ShadowHeight", XCTR_FIELD_OFFSET(XOglShadowSpotLight, m_ShadowHeight), 24, XS::kSingle,
                   &XBase::Uint16TypeInfo::c_type, nullptr, nullptr, 0, nullptr,
                   &XS::SetFieldAndMarkChanged<&XOglShadowSpotLight::m_ShadowHeight>),
    XS::MakeRecord("ShadowAngle", XCTR_FIELD_OFFSET(XOglShadowSpotLight, m_ShadowAngle), 25, XS::kSingle,
                   &XBase::Uint16TypeInfo::c_type, nullptr, nullptr, 20),
    XS::MakeRecord("NearClip", XCTR_FIELD_OFFSET(XOglShadowSpotLight, m_NearClip), 26, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(1.0f)),
    XS::MakeRecord("FarClip", XCTR_FIELD_OFFSET(XOglShadowSpotLight, m_FarClip), 27, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(10000.0f)),
    XS::MakeRecord("OffsetFactor", XCTR_FIELD_OFFSET(XOglShadowSpotLight, m_OffsetFactor), 28, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, XS::kSchemaFrom2, MakeFieldDefault(2.0f)),
    XS::MakeRecord("OffsetUnits", XCTR_FIELD_OFFSET(XOglShadowSpotLight, m_OffsetUnits), 29, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, XS::kSchemaFrom2, MakeFieldDefault(2.0f)),
    XS::MakeRecord("DrawShadows", XCTR_FIELD_OFFSET(XOglShadowSpotLight, m_DrawShadows), 30, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, XS::kSchemaFrom2, 1),
    XS::MakeRecord("ShadowProjectionMatrix", XCTR_FIELD_OFFSET(XOglShadowSpotLight, m_ShadowProjectionMatrix), 31,
                   XS::kSingle, &XCtr::ContainerTypeInfo::c_type, &kShadowLightProjectionParams),
    XS::MakeRecord("Contributors", XCTR_FIELD_OFFSET(XOglShadowSpotLight, m_Contributors), 32, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kShadowLightContributorParams),
    XS::MakeRecord("ShaderTransform", XCTR_FIELD_OFFSET(XOglShadowSpotLight, m_ShaderTransform), 33, XS::kTransientSingle,
                   &XMath::XMatrix4fTypeInfo::c_type),
    XS::MakeRecord("ShadowCameraTransform", XCTR_FIELD_OFFSET(XOglShadowSpotLight, m_ShadowCameraTransform), 34,
                   XS::kTransientSingle, &XMath::XMatrix4fTypeInfo::c_type),
    XS::MakeRecord("ShadowCameraProjection", XCTR_FIELD_OFFSET(XOglShadowSpotLight, m_ShadowCameraProjection), 35,
                   XS::kTransientSingle, &XMath::XMatrix4fTypeInfo::c_type),
};

// The contributor list starts as the array manager's initial value, not as null, so
// GetContributorCount and the destructor can use it without a check. The stage and the projection
// matrix start null. Width and height start at 0, so the map has no size until both are set.
XOglShadowSpotLight::XOglShadowSpotLight(XContainerClass& cls)
    : XOglSpotLight(cls),
      m_ShadowTextureStage(nullptr),
      m_BufferApiHandle(0),
      m_ShadowWidth(0),
      m_ShadowHeight(0),
      m_ShadowAngle(20),
      m_NearClip(1.0f),
      m_FarClip(10000.0f),
      m_OffsetFactor(2.0f),
      m_OffsetUnits(2.0f),
      m_DrawShadows(true),
      m_ShadowProjectionMatrix(nullptr),
      m_Contributors(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_ShaderTransform(XS::IdentityMatrix4f()),
      m_ShadowCameraTransform(XS::IdentityMatrix4f()),
      m_ShadowCameraProjection(XS::IdentityMatrix4f())
{
}

// Gives up what the light holds: the two references taken by the setters, either of which may
// still be null, and its hold on the contributor array.
XOglShadowSpotLight::~XOglShadowSpotLight()
{
    XS::ReleaseReference(m_ShadowTextureStage);
    XS::ReleaseReference(m_ShadowProjectionMatrix);
    m_Contributors->Release();
}

// The table runs without gaps from id 19 to 35, so a record's index is its id less 19:
// Contributors, id 32, is c_fields[13]. The loops below depend on neighbouring records having the
// same type.
HRESULT XOglShadowSpotLight::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP(kLightsSetupSource);
    XSFCtrDescriptor::Create(c_fields[0], &c_class);
    // The handle has two records. Id 20 is the archived form from before schema 3 and has no
    // storage; id 21 is the transient one that maps to m_BufferApiHandle. A handle found in old
    // data therefore does not reach the member.
    XSFUint32Descriptor::Create(c_fields[1], &c_class);
    XSFUint32Descriptor::Create(c_fields[2], &c_class);
    XSFBoolDescriptor::Create(c_fields[3], &c_class);
    // Records 4 to 6 are width, height and angle. The first two name a set function that marks the
    // light changed, so writing them as fields has the same effect as SetShadowWidth and
    // SetShadowHeight.
    for (uint32_t n = 4; n < 7; ++n) XSFUint16Descriptor::Create(c_fields[n], &c_class);
    // Records 7 to 10: near and far clip, offset factor and offset units.
    for (uint32_t n = 7; n < 11; ++n) XSFFloat32Descriptor::Create(c_fields[n], &c_class);
    XSFBoolDescriptor::Create(c_fields[11], &c_class);
    XSFCtrDescriptor::Create(c_fields[12], &c_class);
    // Contributors is an array field, so it takes the multi-value descriptor, whose Create expects
    // the class first and the record second, the reverse of the calls around it.
    XMFCtrDescriptor::Create(&c_class, c_fields[13]);
    for (uint32_t n = 14; n < std::size(c_fields); ++n) XSFMatrix4fDescriptor::Create(c_fields[n], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// Defined here and not in the header, because the cast from XContainer needs the full
// XTextureStage type and the header just declares its name. The pointer comes back without an
// added reference, and is null until a stage is set.
XTextureStage* XOglShadowSpotLight::GetShadowTextureStage() const
{
    return static_cast<XTextureStage*>(m_ShadowTextureStage);
}

// Replaces the held reference, which the destructor later releases. The changed bit is left alone,
// so a new stage does not by itself cause the shadow buffer to be made again.
void XOglShadowSpotLight::SetShadowTextureStage(XTextureStage* pStage)
{
    XS::AssignReference(m_ShadowTextureStage, pStage);
}

// The value is stored before the light is marked, so whoever reacts to the mark finds the new
// width.
void XOglShadowSpotLight::SetShadowWidth(uint16_t uWidth)
{
    m_ShadowWidth = uWidth;
    SetChanged();
}

// Width and height are marked separately. Going from 256x256 to 512x512 by width and then height
// passes through 512x256, so a buffer is best rebuilt after both calls.
void XOglShadowSpotLight::SetShadowHeight(uint16_t uHeight)
{
    m_ShadowHeight = uHeight;
    SetChanged();
}

XDataMatrix4f* XOglShadowSpotLight::GetShadowProjectionMatrix() const
{
    return static_cast<XDataMatrix4f*>(m_ShadowProjectionMatrix);
}

void XOglShadowSpotLight::SetShadowProjectionMatrix(XDataMatrix4f* pMatrix)
{
    XS::AssignReference(m_ShadowProjectionMatrix, pMatrix);
}

// An index past the end yields null, which the cast passes on, so callers have to test the result
// or stay below GetContributorCount.
XNode* XOglShadowSpotLight::GetContributor(uint32_t n) const
{
    return static_cast<XNode*>(XS::ReferenceAt(m_Contributors, n));
}

// Passes the light and the member's offset instead of the array, so the callee can reach the
// m_Contributors pointer itself. Do not keep a copy of that pointer across this call.
void XOglShadowSpotLight::AppendContributor(XNode* pNode)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XOglShadowSpotLight, m_Contributors), pNode);
}
