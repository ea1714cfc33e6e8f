/*
 * Registers the uniform classes with the container system and supplies their constructors, field
 * tables and reference handling. A class with fields has a c_fields table, and its Setup turns the
 * records into descriptors before completing the class; classes that add no fields share
 * XS::SetupWithoutFields. Array members start from the array manager's initial value and container
 * members from null, and the destructors release both. Lookup results are stored through plain
 * setters, while a new render-canvas or proxy name marks the uniform changed so that the lookup is
 * repeated.
 */
#include "XS/XUniform.h"

#include "XS/XSClassSetup.h"
#include "XS/XTextureMap.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XMFDescriptor.h"
#include "XCtr/XMathFields.h"
#include "XCtr/XSFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

#include "XBase/XMFImpl.h"

#include <algorithm>

XCTR_IMPLEMENT_CLASS(XUniform, XContainer, &CLSID_XUniform, &XUniform::Setup);
XCTR_IMPLEMENT_CLASS(XUniformWorldViewMatrix, XUniform, &CLSID_XUniformWorldViewMatrix,
                     &XS::SetupWithoutFields<XUniformWorldViewMatrix>);
XCTR_IMPLEMENT_CLASS(XUniformWorldViewProjectionMatrix, XUniform, &CLSID_XUniformWorldViewProjectionMatrix,
                     &XS::SetupWithoutFields<XUniformWorldViewProjectionMatrix>);
XCTR_IMPLEMENT_CLASS(XUniformViewMatrixInverse, XUniform, &CLSID_XUniformViewMatrixInverse,
                     &XS::SetupWithoutFields<XUniformViewMatrixInverse>);
XCTR_IMPLEMENT_CLASS(XUniformViewMatrix, XUniform, &CLSID_XUniformViewMatrix,
                     &XS::SetupWithoutFields<XUniformViewMatrix>);
XCTR_IMPLEMENT_CLASS(XUniformTime, XUniform, &CLSID_XUniformTime, &XS::SetupWithoutFields<XUniformTime>);
XCTR_IMPLEMENT_CLASS(XUniformGameTime, XUniform, &CLSID_XUniformGameTime, &XS::SetupWithoutFields<XUniformGameTime>);
XCTR_IMPLEMENT_CLASS(XUniformMatrix4f, XUniform, &CLSID_XUniformMatrix4f, &XUniformMatrix4f::Setup);
// The base is XUniformMatrix4f, not XUniform, so the Value field comes from there and nothing is
// left to describe.
XCTR_IMPLEMENT_CLASS(XUniformShadowMatrix, XUniformMatrix4f, &CLSID_XUniformShadowMatrix,
                     &XS::SetupWithoutFields<XUniformShadowMatrix>);
XCTR_IMPLEMENT_CLASS(XUniformMatrixArray, XUniform, &CLSID_XUniformMatrixArray, &XUniformMatrixArray::Setup);
XCTR_IMPLEMENT_CLASS(XUniformFloat, XUniform, &CLSID_XUniformFloat, &XUniformFloat::Setup);
XCTR_IMPLEMENT_CLASS(XUniformVector4f, XUniform, &CLSID_XUniformVector4f, &XUniformVector4f::Setup);
XCTR_IMPLEMENT_CLASS(XUniformVector2f, XUniform, &CLSID_XUniformVector2f, &XUniformVector2f::Setup);
XCTR_IMPLEMENT_CLASS(XUniformTextureSize, XUniformVector2f, &CLSID_XUniformTextureSize,
                     &XUniformTextureSize::Setup);
// Both _EX registrations belong to classes whose records carry schema conditions, and the number
// equals the highest one: 3 here for LightName's kSchemaFrom3, 2 for XUniformInstance, whose
// records stop at kSchemaFrom2.
XCTR_IMPLEMENT_CLASS_EX(XUniformLightData, XUniform, &CLSID_XUniformLightData, &XUniformLightData::Setup, 3,
                        XContainerClass::kCategory);
XCTR_IMPLEMENT_CLASS_EX(XUniformInstance, XContainer, &CLSID_XUniformInstance, &XUniformInstance::Setup, 2,
                        XContainerClass::kCategory);
XCTR_IMPLEMENT_CLASS(XUniformProxy, XUniform, &CLSID_XUniformProxy, &XUniformProxy::Setup);

// Indexed by LightDataHandleEnum, so the order must follow the enum: entry kLDH_Shadow, 10, is
// ".doShadow". kLDH_Count is 11; an enumerator added without a string here would still compile and
// leave a null pointer at the end of the table.
const char* const g_LightDataMemberNames[kLDH_Count] = {
    ".diffuseColour",     ".specColour",    ".position",       ".spotDirection",
    ".halfDirection",     ".constantExponent", ".linearExponent", ".quadraticExponent",
    ".spotExponent",      ".spotCosCutoff", ".doShadow",
};

namespace {

constexpr XFieldTypeParams kUniformTextureMapParams = {"XTextureMap", 0, nullptr};
// Shared by the Contents record of XUniformInstance and the Uniform record of XUniformProxy; it
// names the class that the casts in GetContents and GetUniform rely on.
constexpr XFieldTypeParams kUniformUniformParams = {"XUniform", 0, nullptr};

XMatrix4f UniformIdentity()
{
    XMatrix4f identity;
    identity.SetIdentity();
    return identity;
}

}  // namespace

// The third argument numbers the fields along the inheritance chain: 0 to 2 are taken here, so a
// direct subclass starts at 3. The array index is separate and starts at 0 in each table, so a
// subclass's Setup uses c_fields[0] for its field numbered 3.
const XFieldRecord XUniform::c_fields[] = {
    XS::MakeRecord("Name", XCTR_FIELD_OFFSET(XUniform, m_Name), 0, XS::kSingle, &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("DataModified", XCTR_FIELD_OFFSET(XUniform, m_DataModified), 1, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type),
    XS::MakeRecord("Tag", XCTR_FIELD_OFFSET(XUniform, m_Tag), 2, XS::kSingle, &XBase::XFourCCTypeInfo::c_type),
};

const XFieldRecord XUniformMatrix4f::c_fields[] = {
    XS::MakeRecord("Value", XCTR_FIELD_OFFSET(XUniformMatrix4f, m_Value), 3, XS::kSingle,
                   &XMath::XMatrix4fTypeInfo::c_type),
};

// Declared as bytes, not floats, so counts for this field are byte counts: one 4x4 matrix of
// floats is 64 elements, from which GetFloatCount gets 64 / 4 = 16.
const XFieldRecord XUniformMatrixArray::c_fields[] = {
    XS::MakeRecord("Data", XCTR_FIELD_OFFSET(XUniformMatrixArray, m_Data), 3, XS::kArray, &XBase::Uint8TypeInfo::c_type),
};

const XFieldRecord XUniformFloat::c_fields[] = {
    XS::MakeRecord("Value", XCTR_FIELD_OFFSET(XUniformFloat, m_Value), 3, XS::kSingle, &XBase::Float32TypeInfo::c_type),
};

const XFieldRecord XUniformVector4f::c_fields[] = {
    XS::MakeRecord("Value", XCTR_FIELD_OFFSET(XUniformVector4f, m_Value), 3, XS::kSingle,
                   &XMath::XVector4fTypeInfo::c_type),
};

const XFieldRecord XUniformVector2f::c_fields[] = {
    XS::MakeRecord("Value", XCTR_FIELD_OFFSET(XUniformVector2f, m_Value), 3, XS::kSingle,
                   &XMath::XVector2fTypeInfo::c_type),
};

// Numbering goes on from Value, which is 3 in XUniformVector2f. The name's record has its own set
// function, so a write through the field system marks the uniform changed just as
// SetRenderCanvasBufferName does; a plain store would leave the map of the old name in use.
const XFieldRecord XUniformTextureSize::c_fields[] = {
    XS::MakeRecord("RenderCanvasBufferName", XCTR_FIELD_OFFSET(XUniformTextureSize, m_RenderCanvasBufferName), 4,
                   XS::kSingle, &XBase::StringTypeInfo::c_type, nullptr, nullptr, 0, nullptr,
                   &XS::SetFieldAndMarkChanged<&XUniformTextureSize::m_RenderCanvasBufferName>),
    XS::MakeRecord("TextureMap", XCTR_FIELD_OFFSET(XUniformTextureSize, m_TextureMap), 5, XS::kTransientSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kUniformTextureMapParams),
};

// LightDataHandles is what older archives carried; it has no storage.
const XFieldRecord XUniformLightData::c_fields[] = {
    XS::MakeRecord("LightDataHandles", 0, 3, XS::kObsoleteArray, &XBase::Uint32TypeInfo::c_type, nullptr,
                   XS::kObsoleteFrom2),
    XS::MakeRecord("uLightDataHandles", XCTR_FIELD_OFFSET(XUniformLightData, m_uLightDataHandles), 4,
                   XS::kTransientArray, &XBase::Uint32TypeInfo::c_type, nullptr, XS::kSchemaFrom2),
    XS::MakeRecord("LightIndex", XCTR_FIELD_OFFSET(XUniformLightData, m_LightIndex), 5, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("LightName", XCTR_FIELD_OFFSET(XUniformLightData, m_LightName), 6, XS::kSingle,
                   &XBase::StringTypeInfo::c_type, nullptr, XS::kSchemaFrom3),
};

// ParameterHandle is what older archives carried; it has no storage.
const XFieldRecord XUniformInstance::c_fields[] = {
    XS::MakeRecord("ParameterHandle", 0, 0, XS::kObsoleteSingle, &XBase::Uint32TypeInfo::c_type, nullptr,
                   XS::kObsoleteFrom2),
    XS::MakeRecord("uParameterHandle", XCTR_FIELD_OFFSET(XUniformInstance, m_uParameterHandle), 1,
                   XS::kTransientSingle, &XBase::Uint32TypeInfo::c_type, nullptr, XS::kSchemaFrom2),
    XS::MakeRecord("Contents", XCTR_FIELD_OFFSET(XUniformInstance, m_Contents), 2, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kUniformUniformParams),
};

// Uniform is kSingle, where the map of XUniformTextureSize is kTransientSingle, so the found
// uniform is archived with the proxy.
const XFieldRecord XUniformProxy::c_fields[] = {
    XS::MakeRecord("ProxyName", XCTR_FIELD_OFFSET(XUniformProxy, m_ProxyName), 3, XS::kSingle,
                   &XBase::StringTypeInfo::c_type, nullptr, nullptr, 0, nullptr,
                   &XS::SetFieldAndMarkChanged<&XUniformProxy::m_ProxyName>),
    XS::MakeRecord("Uniform", XCTR_FIELD_OFFSET(XUniformProxy, m_Uniform), 4, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kUniformUniformParams),
};

// ---- XUniform ------------------------------------------------------------------------------------

XUniform::XUniform(XContainerClass& cls) : XContainer(cls), m_DataModified(false), m_Tag(0)
{
    // Proxies and texture sizes resolve at their first draw.
    SetChanged();
}

HRESULT XUniform::Setup(QelClass* pClass)
{
    // In each class c_class is that class's own object, so the assert catches a Setup that was
    // registered for a different class.
    QELASSERT(pClass == &c_class);
    XSFStringDescriptor::Create(c_fields[0], &c_class);
    XSFBoolDescriptor::Create(c_fields[1], &c_class);
    XSFFourCCDescriptor::Create(c_fields[2], &c_class);
    // Comes after the descriptors; a record added to c_fields also needs its own Create call above
    // this line.
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// ---- Uniforms with a stored value ----------------------------------------------------------------

XUniformMatrix4f::XUniformMatrix4f(XContainerClass& cls) : XUniform(cls), m_Value(UniformIdentity()) {}

HRESULT XUniformMatrix4f::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // The constructor's identity value is not visible to the descriptor, so it is given again as
    // the default; both use UniformIdentity so that they agree.
    XSFMatrix4fDescriptor::Create(c_fields[0], &c_class)->SetDefault(UniformIdentity());
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// Starts on the manager's initial array instead of null, so GetFloatCount and the destructor can
// use m_Data without a test.
XUniformMatrixArray::XUniformMatrixArray(XContainerClass& cls)
    : XUniform(cls), m_Data(QelArrayManager::c_manager.GetInitialValue())
{
}

XUniformMatrixArray::~XUniformMatrixArray()
{
    m_Data->Release();
}

HRESULT XUniformMatrixArray::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XMFUint8Descriptor::Create(&c_class, c_fields[0]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// Finds the array by object and field offset; pnBytes receives the length in bytes, since an
// element is one byte.
const uint8_t* XUniformMatrixArray::GetData(uint32_t* pnBytes) const
{
    return static_cast<const uint8_t*>(XMFImpl::GetData(this, XCTR_FIELD_OFFSET(XUniformMatrixArray, m_Data), pnBytes));
}

// The last argument goes with the element type: 1 for the bytes here, 4 for the uint32_t handles
// of XUniformLightData. m_Data may point at a different array afterwards, when a shared one had to
// be replaced by the uniform's own, so do not keep a pointer from GetData across this call.
uint8_t* XUniformMatrixArray::EditData(uint32_t nBytes)
{
    return static_cast<uint8_t*>(
        XMFImpl::GetWritableData(this, XCTR_FIELD_OFFSET(XUniformMatrixArray, m_Data), nullptr, nBytes, 0, 1));
}

XUniformFloat::XUniformFloat(XContainerClass& cls) : XUniform(cls), m_Value(0.0f) {}

HRESULT XUniformFloat::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFFloat32Descriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XUniformVector4f::XUniformVector4f(XContainerClass& cls) : XUniform(cls), m_Value{0.0f, 0.0f, 0.0f, 0.0f} {}

HRESULT XUniformVector4f::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFVector4fDescriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XUniformVector2f::XUniformVector2f(XContainerClass& cls) : XUniform(cls), m_Value{0.0f, 0.0f} {}

HRESULT XUniformVector2f::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFVector2fDescriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// ---- XUniformTextureSize -------------------------------------------------------------------------

XUniformTextureSize::XUniformTextureSize(XContainerClass& cls) : XUniformVector2f(cls), m_TextureMap(nullptr) {}

XUniformTextureSize::~XUniformTextureSize()
{
    XS::ReleaseReference(m_TextureMap);
}

HRESULT XUniformTextureSize::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFStringDescriptor::Create(c_fields[0], &c_class);
    XSFCtrDescriptor::Create(c_fields[1], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

void XUniformTextureSize::SetRenderCanvasBufferName(const XString& name)
{
    m_RenderCanvasBufferName = name;
    SetChanged();
}

XTextureMap* XUniformTextureSize::GetTextureMap() const
{
    // The downcast needs the full definition of XTextureMap, which the header only
    // forward-declares; an inline getter there would not compile.
    return static_cast<XTextureMap*>(m_TextureMap);
}

void XUniformTextureSize::SetTextureMap(XTextureMap* pMap)
{
    // Stores the result of a lookup, so it makes no SetChanged call: a mark here would ask for the
    // same lookup again.
    XS::AssignReference(m_TextureMap, pMap);
}

// ---- XUniformLightData ---------------------------------------------------------------------------

XUniformLightData::XUniformLightData(XContainerClass& cls)
    : XUniform(cls), m_uLightDataHandles(QelArrayManager::c_manager.GetInitialValue()), m_LightIndex(0)
{
}

XUniformLightData::~XUniformLightData()
{
    m_uLightDataHandles->Release();
}

HRESULT XUniformLightData::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // The obsolete record still gets a descriptor, so that the field is known when an older
    // archive brings it, although no member stands behind it.
    XMFUint32Descriptor::Create(&c_class, c_fields[0]);
    XMFUint32Descriptor::Create(&c_class, c_fields[1]);
    XSFUint32Descriptor::Create(c_fields[2], &c_class);
    XSFStringDescriptor::Create(c_fields[3], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// Test GetLightDataHandleCount before indexing: there are no entries before the lookup or after
// ClearLightDataHandles, and 11 after SetLightDataHandles.
const uint32_t* XUniformLightData::GetLightDataHandles() const
{
    return static_cast<const uint32_t*>(m_uLightDataHandles->GetElements());
}

void XUniformLightData::SetLightDataHandles(const uint32_t (&handles)[kLDH_Count])
{
    // Asks for 11 elements of 4 bytes, 44 bytes in all, which is exactly what the copy below
    // fills. The parameter's type fixes the same length, so the compiler rejects a shorter array.
    auto* pHandles = static_cast<uint32_t*>(XMFImpl::GetWritableData(
        this, XCTR_FIELD_OFFSET(XUniformLightData, m_uLightDataHandles), nullptr, kLDH_Count, 0, 4));
    std::copy(std::begin(handles), std::end(handles), pHandles);
}

void XUniformLightData::ClearLightDataHandles()
{
    // Asking for zero elements empties the array, and the returned pointer is dropped because
    // there is nothing to write. A count of 0 is the state that means not looked up.
    XMFImpl::GetWritableData(this, XCTR_FIELD_OFFSET(XUniformLightData, m_uLightDataHandles), nullptr, 0, 0, 4);
}

// ---- XUniformInstance ----------------------------------------------------------------------------

XUniformInstance::XUniformInstance(XContainerClass& cls)
    : XContainer(cls), m_uParameterHandle(kParameterNotLookedUp), m_Contents(nullptr)
{
    // This class derives from XContainer directly, so the SetChanged call in XUniform's
    // constructor does not run for it.
    SetChanged();
}

XUniformInstance::~XUniformInstance()
{
    XS::ReleaseReference(m_Contents);
}

HRESULT XUniformInstance::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFUint32Descriptor::Create(c_fields[0], &c_class);
    XSFUint32Descriptor::Create(c_fields[1], &c_class);
    XSFCtrDescriptor::Create(c_fields[2], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XUniform* XUniformInstance::GetContents() const
{
    return static_cast<XUniform*>(m_Contents);
}

void XUniformInstance::SetContents(XUniform* pUniform)
{
    XS::AssignReference(m_Contents, pUniform);
}

// ---- XUniformProxy -------------------------------------------------------------------------------

XUniformProxy::XUniformProxy(XContainerClass& cls) : XUniform(cls), m_Uniform(nullptr) {}

XUniformProxy::~XUniformProxy()
{
    // The proxy holds its own reference, which keeps the found uniform alive until SetUniform
    // replaces it or the proxy goes.
    XS::ReleaseReference(m_Uniform);
}

HRESULT XUniformProxy::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFStringDescriptor::Create(c_fields[0], &c_class);
    XSFCtrDescriptor::Create(c_fields[1], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

void XUniformProxy::SetProxyName(const XString& name)
{
    m_ProxyName = name;
    // Until the lookup is repeated, GetUniform still answers the uniform found for the previous
    // name.
    SetChanged();
}

XUniform* XUniformProxy::GetUniform() const
{
    return static_cast<XUniform*>(m_Uniform);
}

void XUniformProxy::SetUniform(XUniform* pUniform)
{
    // As in SetTextureMap, a lookup's result is stored without a change mark.
    XS::AssignReference(m_Uniform, pUniform);
}
