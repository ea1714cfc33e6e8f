/*
 * Defines the container classes that hold a landscape's data, as bitmap or 3-D shapes with a PC
 * and a Xenon variant of each, and makes them known to the engine's class system. Registration
 * passes the class objects to the class manager; each class's Setup turns its field records into
 * descriptors and then completes the class. Instances take their arrays from the array managers on
 * construction, change them through the edit and append methods, and release them on destruction.
 * Records, descriptors, members and accessors describe the same fields and must be changed
 * together.
 */
#include "Grubs/Landscape/LandscapeContainers.h"

#include "XS/XGeoSet.h"
#include "XS/XSClassSetup.h"
#include "XS/XShader.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/QelArray.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XMFDescriptor.h"
#include "XCtr/XSFDescriptor.h"

#include "XBase/PrimitiveTypes.h"
#include "XBase/QelClassManager.h"
#include "XBase/XAutoInit.h"
#include "XBase/XMFImpl.h"
#include "XBase/XUnitContext.h"

// Each line ties a class to its parent, its id and its Setup. The parent named here must match the
// class that the constructor chains to, since the derived classes rely on the parent's fields.
XCTR_IMPLEMENT_CLASS(XBitmapLandscape, XShape, &CLSID_XBitmapLandscape, &XBitmapLandscape::Setup);
XCTR_IMPLEMENT_CLASS(X3DLandscape, XShape, &CLSID_X3DLandscape, &X3DLandscape::Setup);
XCTR_IMPLEMENT_CLASS(XPCBitmapLandscape, XBitmapLandscape, &CLSID_XPCBitmapLandscape, &XPCBitmapLandscape::Setup);
XCTR_IMPLEMENT_CLASS(XPC3DLandscape, X3DLandscape, &CLSID_XPC3DLandscape, &XPC3DLandscape::Setup);
XCTR_IMPLEMENT_CLASS(XXenonBitmapLandscape, XBitmapLandscape, &CLSID_XXenonBitmapLandscape,
                     &XXenonBitmapLandscape::Setup);
XCTR_IMPLEMENT_CLASS(XXenon3DLandscape, X3DLandscape, &CLSID_XXenon3DLandscape, &XXenon3DLandscape::Setup);

namespace {

// Static like the unit that points to it, so both outlive the registration, which passes on the
// unit's address.
XUnitContext g_landscapeUnitContext;

// Not an engine unit: it logs to the unit channel.
XUnit g_landscapeUnit = {"XLandscape", nullptr, nullptr, &UNITID_XLandscape, 0, &g_landscapeUnitContext, 0, 0};

// The game's order: the five the PC program always had, then the console bitmap landscape.
QelClass* const kLandscapeClasses[] = {
    &XBitmapLandscape::c_class, &XPCBitmapLandscape::c_class, &X3DLandscape::c_class,
    &XXenon3DLandscape::c_class, &XPC3DLandscape::c_class,    &XXenonBitmapLandscape::c_class,
};

// Names the element type of the geometry arrays. The PC and Xenon bitmap classes share it, and
// their GetGeometryChunk casts to the same type, so the name and the casts must agree.
constexpr XFieldTypeParams kLandscapeGeometryChunkParams = {"XTriangleStripSet", 0, nullptr};
// The same for the image arrays, whose elements GetImageChunk casts to XShader.
constexpr XFieldTypeParams kLandscapeImageChunkParams = {"XShader", 0, nullptr};

// Shared by the front and back maps. Resize gets the address of the member, so it can put another
// array in its place; element pointers fetched earlier should be fetched again afterwards. nCount
// is in depth values, not bytes.
uint16_t* EditLandscapeDepths(QelArray** ppSlot, uint32_t nCount)
{
    return static_cast<uint16_t*>(QelArray::Resize(ppSlot, nCount, sizeof(uint16_t), 0));
}

}  // namespace

// Separate from RegisterLandscapeClasses: this registers the unit alone and no class.
void RegisterXLandscapeUnit()
{
    XAutoInit::RegisterUnit(&g_landscapeUnit);
}

XUnit* GetXLandscapeUnit()
{
    return &g_landscapeUnit;
}

// Walks the list in its order, in which each parent stands before the classes derived from it. A
// new class needs an entry here as well as its XCTR_IMPLEMENT_CLASS line.
void RegisterLandscapeClasses()
{
    for (QelClass* pClass : kLandscapeClasses) QelClassManager::RegisterClass(pClass);
}

// ---- XBitmapLandscape ---------------------------------------------------------------------------

const XFieldRecord XBitmapLandscape::c_fields[] = {
    XS::MakeRecord("Width", XCTR_FIELD_OFFSET(XBitmapLandscape, m_Width), 9, XS::kSingle, &XBase::Uint32TypeInfo::c_type,
                   nullptr, nullptr, 0),
    XS::MakeRecord("Height", XCTR_FIELD_OFFSET(XBitmapLandscape, m_Height), 10, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type, nullptr, nullptr, 0),
};

// Both sizes start at 0, so an instance that was not filled in describes an empty bitmap.
XBitmapLandscape::XBitmapLandscape(XContainerClass& cls) : XShape(cls), m_Width(0), m_Height(0)
{
}

// Builds one descriptor for each record and completes the class last, when its fields are in
// place. The index into c_fields has to fit the descriptor's type: both records here are single
// 32-bit values, hence the XSF kind. Note that the XSF kind takes the record first and the XMF
// kind the class first.
HRESULT XBitmapLandscape::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP("Landscape_ContainersImpl");
    XSFUint32Descriptor::Create(c_fields[0], &c_class);
    XSFUint32Descriptor::Create(c_fields[1], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// ---- X3DLandscape -------------------------------------------------------------------------------

const XFieldRecord X3DLandscape::c_fields[] = {
    XS::MakeRecord("FrontDepthMap", XCTR_FIELD_OFFSET(X3DLandscape, m_FrontDepthMap), 9, XS::kArray,
                   &XBase::Uint16TypeInfo::c_type),
    XS::MakeRecord("BackDepthMap", XCTR_FIELD_OFFSET(X3DLandscape, m_BackDepthMap), 10, XS::kArray,
                   &XBase::Uint16TypeInfo::c_type),
};

// Both pointers are set from the manager at once, because the getters and the destructor use them
// without a null test.
X3DLandscape::X3DLandscape(XContainerClass& cls)
    : XShape(cls),
      m_FrontDepthMap(QelArrayManager::c_manager.GetInitialValue()),
      m_BackDepthMap(QelArrayManager::c_manager.GetInitialValue())
{
}

// Gives back the reference held by each map; the arrays themselves are counted, so other holders
// are not affected.
X3DLandscape::~X3DLandscape()
{
    m_BackDepthMap->Release();
    m_FrontDepthMap->Release();
}

// The depth maps are arrays, so they take the XMF descriptors with 16-bit elements, matching the
// kArray records.
HRESULT X3DLandscape::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP("Landscape_ContainersImpl");
    XMFUint16Descriptor::Create(&c_class, c_fields[0]);
    XMFUint16Descriptor::Create(&c_class, c_fields[1]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// Counts depth values. It is the bound for the pointer from GetFrontDepthMap, which carries no
// length of its own.
uint32_t X3DLandscape::GetFrontDepthCount() const
{
    return m_FrontDepthMap->GetCount();
}

const uint16_t* X3DLandscape::GetFrontDepthMap() const
{
    return static_cast<const uint16_t*>(m_FrontDepthMap->GetElements());
}

// Resizes the front map alone. Nothing here ties its length to the back map's, so a caller that
// needs equal maps has to resize both.
uint16_t* X3DLandscape::EditFrontDepthMap(uint32_t nCount)
{
    return EditLandscapeDepths(&m_FrontDepthMap, nCount);
}

uint32_t X3DLandscape::GetBackDepthCount() const
{
    return m_BackDepthMap->GetCount();
}

const uint16_t* X3DLandscape::GetBackDepthMap() const
{
    return static_cast<const uint16_t*>(m_BackDepthMap->GetElements());
}

// Works on its own member in the same way; the returned pointer is for writing nCount values.
uint16_t* X3DLandscape::EditBackDepthMap(uint32_t nCount)
{
    return EditLandscapeDepths(&m_BackDepthMap, nCount);
}

// ---- XPCBitmapLandscape -------------------------------------------------------------------------

const XFieldRecord XPCBitmapLandscape::c_fields[] = {
    XS::MakeRecord("GeometryChunks", XCTR_FIELD_OFFSET(XPCBitmapLandscape, m_GeometryChunks), 11, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kLandscapeGeometryChunkParams),
    XS::MakeRecord("ImageChunks", XCTR_FIELD_OFFSET(XPCBitmapLandscape, m_ImageChunks), 12, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kLandscapeImageChunkParams),
    XS::MakeRecord("IndestructibleMap", XCTR_FIELD_OFFSET(XPCBitmapLandscape, m_IndestructibleMap), 13, XS::kArray,
                   &XBase::Uint8TypeInfo::c_type),
};

// Two kinds of array are in use: the chunk members hold references to containers and come from the
// container array manager, while the indestructible map holds plain bytes and comes from the
// other. Each member must keep to its own manager.
XPCBitmapLandscape::XPCBitmapLandscape(XContainerClass& cls)
    : XBitmapLandscape(cls),
      m_GeometryChunks(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_ImageChunks(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_IndestructibleMap(QelArrayManager::c_manager.GetInitialValue())
{
}

XPCBitmapLandscape::~XPCBitmapLandscape()
{
    m_IndestructibleMap->Release();
    m_ImageChunks->Release();
    m_GeometryChunks->Release();
}

// The records carry the numbers 11 to 13, going on from the 9 and 10 of XBitmapLandscape, so an
// added field should not reuse a number of the parent. Chunks use container descriptors and the
// map uses the byte descriptor.
HRESULT XPCBitmapLandscape::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP("LandscapePCImpl");
    XMFCtrDescriptor::Create(&c_class, c_fields[0]);
    XMFCtrDescriptor::Create(&c_class, c_fields[1]);
    XMFUint8Descriptor::Create(&c_class, c_fields[2]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

uint32_t XPCBitmapLandscape::GetGeometryChunkCount() const
{
    return m_GeometryChunks->GetCount();
}

// The array stores general container references, so the element is cast to its concrete class on
// the way out. n should be below GetGeometryChunkCount.
XTriangleStripSet* XPCBitmapLandscape::GetGeometryChunk(uint32_t n) const
{
    return QelDynamicCast<XTriangleStripSet>(XS::ReferenceAt(m_GeometryChunks, n));
}

// The array is found through this object and the member's offset instead of a pointer to the
// member, so the offset has to be taken from this very class.
void XPCBitmapLandscape::AppendGeometryChunk(XTriangleStripSet* pChunk)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XPCBitmapLandscape, m_GeometryChunks), pChunk);
}

uint32_t XPCBitmapLandscape::GetImageChunkCount() const
{
    return m_ImageChunks->GetCount();
}

XShader* XPCBitmapLandscape::GetImageChunk(uint32_t n) const
{
    return QelDynamicCast<XShader>(XS::ReferenceAt(m_ImageChunks, n));
}

// Adds to the image array only; nothing here pairs the entry with a geometry chunk, so keeping
// both lists in step is up to the caller.
void XPCBitmapLandscape::AppendImageChunk(XShader* pChunk)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XPCBitmapLandscape, m_ImageChunks), pChunk);
}

uint32_t XPCBitmapLandscape::GetIndestructibleCount() const
{
    return m_IndestructibleMap->GetCount();
}

const uint8_t* XPCBitmapLandscape::GetIndestructibleMap() const
{
    return static_cast<const uint8_t*>(m_IndestructibleMap->GetElements());
}

// One byte for each entry, so here the count equals the size in bytes. As with the depth maps, the
// array may be replaced, and older pointers should not be kept.
uint8_t* XPCBitmapLandscape::EditIndestructibleMap(uint32_t nCount)
{
    return static_cast<uint8_t*>(QelArray::Resize(&m_IndestructibleMap, nCount, sizeof(uint8_t), 0));
}

// ---- XPC3DLandscape and XXenon3DLandscape -------------------------------------------------------

HRESULT XPC3DLandscape::Setup(QelClass* pClass)
{
    // No fields are added, so no descriptors are created; the depth maps come from X3DLandscape.
    // The class still has to be completed.
    XS_CHECK_SETUP("LandscapePCImpl");
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// Likewise without fields of its own; it differs from the PC class in the name given to the setup
// check.
HRESULT XXenon3DLandscape::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP("LandscapeXb360Impl");
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// ---- XXenonBitmapLandscape ----------------------------------------------------------------------

const XFieldRecord XXenonBitmapLandscape::c_fields[] = {
    XS::MakeRecord("GeometryChunks", XCTR_FIELD_OFFSET(XXenonBitmapLandscape, m_GeometryChunks), 11, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kLandscapeGeometryChunkParams),
    XS::MakeRecord("ImageChunks", XCTR_FIELD_OFFSET(XXenonBitmapLandscape, m_ImageChunks), 12, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kLandscapeImageChunkParams),
};

// Holds the two chunk arrays but no indestructible map, unlike the PC class.
XXenonBitmapLandscape::XXenonBitmapLandscape(XContainerClass& cls)
    : XBitmapLandscape(cls),
      m_GeometryChunks(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_ImageChunks(QelContainerArrayManager::c_manager.GetInitialValue())
{
}

XXenonBitmapLandscape::~XXenonBitmapLandscape()
{
    m_ImageChunks->Release();
    m_GeometryChunks->Release();
}

// The numbers 11 and 12 and the field names are the same as in XPCBitmapLandscape, but the offsets
// are taken from this class. The classes are siblings, so a change to the chunk fields of one does
// not reach the other.
HRESULT XXenonBitmapLandscape::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP("LandscapeXb360Impl");
    XMFCtrDescriptor::Create(&c_class, c_fields[0]);
    XMFCtrDescriptor::Create(&c_class, c_fields[1]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

uint32_t XXenonBitmapLandscape::GetGeometryChunkCount() const
{
    return m_GeometryChunks->GetCount();
}

// The cast relies on the element type named in kLandscapeGeometryChunkParams.
XTriangleStripSet* XXenonBitmapLandscape::GetGeometryChunk(uint32_t n) const
{
    return QelDynamicCast<XTriangleStripSet>(XS::ReferenceAt(m_GeometryChunks, n));
}

void XXenonBitmapLandscape::AppendGeometryChunk(XTriangleStripSet* pChunk)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XXenonBitmapLandscape, m_GeometryChunks), pChunk);
}

uint32_t XXenonBitmapLandscape::GetImageChunkCount() const
{
    return m_ImageChunks->GetCount();
}

XShader* XXenonBitmapLandscape::GetImageChunk(uint32_t n) const
{
    return QelDynamicCast<XShader>(XS::ReferenceAt(m_ImageChunks, n));
}

// Uses this class's own offset; the one from the PC class would refer to a different layout.
void XXenonBitmapLandscape::AppendImageChunk(XShader* pChunk)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XXenonBitmapLandscape, m_ImageChunks), pChunk);
}
