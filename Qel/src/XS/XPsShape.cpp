/*
 * Registers four container classes for shapes and geometry batches and tells the container system
 * where their fields lie. A class's Setup turns its c_fields records into descriptors by index, so
 * records and Setup have to change together. Reference lists are grown and emptied through XMFImpl
 * by object and field offset, and read through XS::ReferenceAt. The handle arrays are caches for
 * the drawing: it resizes and fills them, then sets the matching flag, and
 * InvalidateParameterHandles clears the flags to have that done again. TakePartInPass is the one
 * step here that writes a shape's Flags.
 */
#include "XS/XPsShape.h"

#include "XS/XBone.h"

#include "XS/XPsGeoSet.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XSClassSetup.h"
#include "XS/XUniform.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XMFDescriptor.h"
#include "XCtr/XSFDescriptor.h"

#include "XBase/XMFImpl.h"

XCTR_IMPLEMENT_CLASS(XPsShape, XShape, &CLSID_XPsShape, &XPsShape::Setup);
XCTR_IMPLEMENT_CLASS(XPsSkinShape, XPsShape, &CLSID_XPsSkinShape, &XPsSkinShape::Setup);
XCTR_IMPLEMENT_CLASS(XPsGeoBatch, XContainer, &CLSID_XPsGeoBatch, &XPsGeoBatch::Setup);
XCTR_IMPLEMENT_CLASS(XPsMultiShape, XPsShape, &CLSID_XPsMultiShape, &XPsMultiShape::Setup);

namespace {

// These name, as a string, the class a reference field holds. The getters below cast to that same
// class without a check, so a record given the wrong name would let them answer an object of
// another type.
constexpr XFieldTypeParams kPsShapeUniformParams = {"XUniformInstance", 0, nullptr};
constexpr XFieldTypeParams kPsShapeBoneParams = {"XBone", 0, nullptr};
constexpr XFieldTypeParams kPsShapeGeoSetParams = {"XPsGeoSet", 0, nullptr};
constexpr XFieldTypeParams kPsShapeBatchParams = {"XPsGeoBatch", 0, nullptr};

// Bits 1 and 2 of a shape's or shader's Flags: the transparency class.
constexpr uint32_t kPsShapeClassBits = 0x6;

// Serves the batches, whose uniforms belong to no shader instance and so are out of reach of
// XPsShaderInstance::ResetUniformHandles. Null entries are skipped; the values in the uniform
// instances stay as they are.
void ResetUniformInstanceHandles(const QelArray* pUniforms)
{
    const auto* ppUniforms = static_cast<XContainer* const*>(pUniforms->GetElements());
    for (uint32_t i = 0; i < pUniforms->GetCount(); ++i)
        if (ppUniforms[i])
            static_cast<XUniformInstance*>(ppUniforms[i])->SetParameterHandle(XUniformInstance::kParameterNotLookedUp);
}

}  // namespace

// Setup picks these by position, so a record inserted in the middle shifts the ones after it. The
// field numbers run from 9 to 14, and both derived classes go on at 15; they can share it because
// neither derives from the other. The four cache fields are transient, while PassTag and Uniforms
// are not.
const XFieldRecord XPsShape::c_fields[] = {
    XS::MakeRecord("PassTag", XCTR_FIELD_OFFSET(XPsShape, m_PassTag), 9, XS::kSingle, &XBase::XFourCCTypeInfo::c_type),
    XS::MakeRecord("GeometryParameterHandles", XCTR_FIELD_OFFSET(XPsShape, m_GeometryParameterHandles), 10,
                   XS::kTransientArray, &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("TextureParameterHandles", XCTR_FIELD_OFFSET(XPsShape, m_TextureParameterHandles), 11,
                   XS::kTransientArray, &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("GeometryParameterHandlesValid", XCTR_FIELD_OFFSET(XPsShape, m_GeometryParameterHandlesValid), 12,
                   XS::kTransientSingle, &XBase::BooleanTypeInfo::c_type),
    XS::MakeRecord("TextureParameterHandlesValid", XCTR_FIELD_OFFSET(XPsShape, m_TextureParameterHandlesValid), 13,
                   XS::kTransientSingle, &XBase::BooleanTypeInfo::c_type),
    XS::MakeRecord("Uniforms", XCTR_FIELD_OFFSET(XPsShape, m_Uniforms), 14, XS::kArray, &XCtr::ContainerTypeInfo::c_type,
                   &kPsShapeUniformParams),
};

const XFieldRecord XPsSkinShape::c_fields[] = {
    XS::MakeRecord("Bones", XCTR_FIELD_OFFSET(XPsSkinShape, m_Bones), 15, XS::kArray, &XCtr::ContainerTypeInfo::c_type,
                   &kPsShapeBoneParams),
};

const XFieldRecord XPsGeoBatch::c_fields[] = {
    XS::MakeRecord("Geometry", XCTR_FIELD_OFFSET(XPsGeoBatch, m_Geometry), 0, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kPsShapeGeoSetParams),
    XS::MakeRecord("Uniforms", XCTR_FIELD_OFFSET(XPsGeoBatch, m_Uniforms), 1, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kPsShapeUniformParams),
    XS::MakeRecord("ApiHandle", XCTR_FIELD_OFFSET(XPsGeoBatch, m_ApiHandle), 2, XS::kTransientSingle,
                   &XBase::Uint32TypeInfo::c_type),
};

const XFieldRecord XPsMultiShape::c_fields[] = {
    XS::MakeRecord("Batches", XCTR_FIELD_OFFSET(XPsMultiShape, m_Batches), 15, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kPsShapeBatchParams),
};

// ---- XPsShape ------------------------------------------------------------------------------------

XPsShape::XPsShape(XContainerClass& cls)
    : XShape(cls),
      m_PassTag(0),
      m_GeometryParameterHandles(QelArrayManager::c_manager.GetInitialValue()),
      m_TextureParameterHandles(QelArrayManager::c_manager.GetInitialValue()),
      m_GeometryParameterHandlesValid(false),
      m_TextureParameterHandlesValid(false),
      m_Uniforms(QelContainerArrayManager::c_manager.GetInitialValue())
{
}

// The constructor gives each array pointer the manager's initial value, not null, so all three can
// be released without a test even if nothing was ever stored.
XPsShape::~XPsShape()
{
    m_TextureParameterHandles->Release();
    m_GeometryParameterHandles->Release();
    m_Uniforms->Release();
}

HRESULT XPsShape::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // XSF descriptors are for single values and take the record first; XMF descriptors are for
    // arrays and take the class first. The descriptor's type has to agree with the type named in
    // the record.
    XSFFourCCDescriptor::Create(c_fields[0], &c_class);
    XMFUint32Descriptor::Create(&c_class, c_fields[1]);
    XMFUint32Descriptor::Create(&c_class, c_fields[2]);
    XSFBoolDescriptor::Create(c_fields[3], &c_class);
    XSFBoolDescriptor::Create(c_fields[4], &c_class);
    XMFCtrDescriptor::Create(&c_class, c_fields[5]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XUniformInstance* XPsShape::GetUniform(uint32_t n) const
{
    return static_cast<XUniformInstance*>(XS::ReferenceAt(m_Uniforms, n));
}

void XPsShape::AppendUniform(XUniformInstance* pUniform)
{
    // The list is named by its offset in this object, not by the array pointer, so the call can
    // put another array in m_Uniforms. Don't keep the old pointer across an append.
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XPsShape, m_Uniforms), pUniform);
}

const uint32_t* XPsShape::GetGeometryParameterHandles() const
{
    return static_cast<const uint32_t*>(m_GeometryParameterHandles->GetElements());
}

// Takes the member's address because resizing may replace the array; pointers fetched earlier from
// GetGeometryParameterHandles are then stale. The valid flag is not touched here: the caller fills
// the entries and then calls SetGeometryParameterHandlesValid.
uint32_t* XPsShape::EditGeometryParameterHandles(uint32_t nCount)
{
    return static_cast<uint32_t*>(QelArray::Resize(&m_GeometryParameterHandles, nCount, sizeof(uint32_t), 0));
}

const uint32_t* XPsShape::GetTextureParameterHandles() const
{
    return static_cast<const uint32_t*>(m_TextureParameterHandles->GetElements());
}

uint32_t* XPsShape::EditTextureParameterHandles(uint32_t nCount)
{
    return static_cast<uint32_t*>(QelArray::Resize(&m_TextureParameterHandles, nCount, sizeof(uint32_t), 0));
}

void XPsShape::InvalidateParameterHandles()
{
    m_GeometryParameterHandlesValid = false;
    m_TextureParameterHandlesValid = false;
    // The cast keeps shaders of other classes out, and the test spares ResetUniformHandles a null
    // instance, which it would report. The handles live in the shader's uniform instances, so
    // other shapes drawn with the same shader instance lose them too.
    if (auto* pInstance = QelDynamicCast<XPsShaderInstance>(m_Shader)) XPsShaderInstance::ResetUniformHandles(pInstance);
}

// Flags is written only when the shape stays in the pass, and only in bits 1 and 2. For example,
// shape Flags 0x15 with shader flags 0x2 gives 0x11 after the mask and 0x13 after the merge. With
// a shader that is no XPsShaderInstance, the shape keeps the class bits it had.
bool XPsShape::TakePartInPass(uint32_t uPassTag)
{
    if (!IsInPass(m_PassTag, uPassTag)) return false;
    // Only an instance carries the class its programs draw with; a shader of another class (a
    // file may name one) gives none.
    if (const XPsShaderInstance* pInstance = QelDynamicCast<XPsShaderInstance>(GetShader()))
        m_Flags = (m_Flags & ~kPsShapeClassBits) | (pInstance->GetShaderFlags() & kPsShapeClassBits);
    return true;
}

// ---- XPsSkinShape --------------------------------------------------------------------------------

XPsSkinShape::XPsSkinShape(XContainerClass& cls)
    : XPsShape(cls), m_Bones(QelContainerArrayManager::c_manager.GetInitialValue())
{
}

XPsSkinShape::~XPsSkinShape()
{
    m_Bones->Release();
}

HRESULT XPsSkinShape::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // c_fields is this class's own table here, so the index starts again at 0. The inherited
    // fields are described by XPsShape::Setup and are not repeated.
    XMFCtrDescriptor::Create(&c_class, c_fields[0]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XBone* XPsSkinShape::GetBone(uint32_t n) const
{
    return static_cast<XBone*>(XS::ReferenceAt(m_Bones, n));
}

void XPsSkinShape::AppendBone(XBone* pBone)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XPsSkinShape, m_Bones), pBone);
}

// ---- XPsGeoBatch ---------------------------------------------------------------------------------

XPsGeoBatch::XPsGeoBatch(XContainerClass& cls)
    : XContainer(cls), m_Geometry(nullptr), m_Uniforms(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_ApiHandle(0)
{
}

XPsGeoBatch::~XPsGeoBatch()
{
    // m_Geometry is still null in a batch that was never given a geometry, unlike m_Uniforms,
    // which points to an array from construction on.
    XS::ReleaseReference(m_Geometry);
    m_Uniforms->Release();
}

HRESULT XPsGeoBatch::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFCtrDescriptor::Create(c_fields[0], &c_class);
    XMFCtrDescriptor::Create(&c_class, c_fields[1]);
    XSFUint32Descriptor::Create(c_fields[2], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XPsGeoSet* XPsGeoBatch::GetGeometry() const
{
    return static_cast<XPsGeoSet*>(m_Geometry);
}

// Changes the reference and nothing else: ApiHandle keeps its value until SetApiHandle or
// ResetHandles is called.
void XPsGeoBatch::SetGeometry(XPsGeoSet* pSet)
{
    XS::AssignReference(m_Geometry, pSet);
}

XUniformInstance* XPsGeoBatch::GetUniform(uint32_t n) const
{
    return static_cast<XUniformInstance*>(XS::ReferenceAt(m_Uniforms, n));
}

void XPsGeoBatch::AppendUniform(XUniformInstance* pUniform)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XPsGeoBatch, m_Uniforms), pUniform);
}

// Puts ApiHandle back to 0, the value a new batch starts with. The geometry and the list of
// uniforms stay, so the batch can be drawn again once its handles are looked up anew.
void XPsGeoBatch::ResetHandles()
{
    m_ApiHandle = 0;
    ResetUniformInstanceHandles(m_Uniforms);
}

// ---- XPsMultiShape -------------------------------------------------------------------------------

XPsMultiShape::XPsMultiShape(XContainerClass& cls)
    : XPsShape(cls), m_Batches(QelContainerArrayManager::c_manager.GetInitialValue())
{
}

XPsMultiShape::~XPsMultiShape()
{
    m_Batches->Release();
}

HRESULT XPsMultiShape::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XMFCtrDescriptor::Create(&c_class, c_fields[0]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// With three batches, n may be 0 to 2; 3 answers null.
XPsGeoBatch* XPsMultiShape::GetBatch(uint32_t n) const
{
    return static_cast<XPsGeoBatch*>(XS::ReferenceAt(m_Batches, n));
}

void XPsMultiShape::AppendBatch(XPsGeoBatch* pBatch)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XPsMultiShape, m_Batches), pBatch);
}

void XPsMultiShape::RemoveAllBatches()
{
    // The range is given as first entry and count, so three batches are removed as 0 and 3. An
    // empty list skips the call. The uniforms inherited from XPsShape are not affected.
    if (m_Batches->GetCount() > 0)
        XMFImpl::RemoveContainers(this, XCTR_FIELD_OFFSET(XPsMultiShape, m_Batches), 0, m_Batches->GetCount());
}
