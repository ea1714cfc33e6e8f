/*
 * Holds geometry as separate vertex streams with an optional index set. An XPsVertexDataSet keeps
 * the raw bytes of one stream and the numbers describing them, an XPsGeoSet gathers streams and
 * indices into one drawable set, and an XPsMultiGeoSet gathers several sets with a visibility
 * array beside them. Each class has a record table whose positions its Setup uses as indices. The
 * containers are held by reference, and the destructors give those references and the arrays back.
 */
#include "XS/XPsGeoSet.h"

#include "XS/XIndexArray.h"
#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XMFDescriptor.h"
#include "XCtr/XSFDescriptor.h"

#include "XBase/XMFImpl.h"

// The 4 equals the newest schema named in this class's records, kSchemaFrom4 on Dynamic. The two
// geometry classes below have no schema-bound fields and use the plain macro.
XCTR_IMPLEMENT_CLASS_EX(XPsVertexDataSet, XContainer, &CLSID_XPsVertexDataSet, &XPsVertexDataSet::Setup, 4,
                        XContainerClass::kCategory);
XCTR_IMPLEMENT_CLASS(XPsGeoSet, XGeometry, &CLSID_XPsGeoSet, &XPsGeoSet::Setup);
XCTR_IMPLEMENT_CLASS(XPsMultiGeoSet, XGeometry, &CLSID_XPsMultiGeoSet, &XPsMultiGeoSet::Setup);

namespace {

// Order matters, and null closes the list: Unknown stands at 0 and texture coordinate set k at 8 +
// k, so set 7 is at 15.
constexpr const char* kPsStreamUsageNames[] = {
    "kPsVertexStreamUsage_Unknown",    "kPsVertexStreamUsage_Position",     "kPsVertexStreamUsage_Colour",
    "kPsVertexStreamUsage_Normal",     "kPsVertexStreamUsage_BiNormal",     "kPsVertexStreamUsage_Tangent",
    "kPsVertexStreamUsage_BlendWeight", "kPsVertexStreamUsage_BlendIndices", "kPsVertexStreamUsage_TexCoord0",
    "kPsVertexStreamUsage_TexCoord1",  "kPsVertexStreamUsage_TexCoord2",    "kPsVertexStreamUsage_TexCoord3",
    "kPsVertexStreamUsage_TexCoord4",  "kPsVertexStreamUsage_TexCoord5",    "kPsVertexStreamUsage_TexCoord6",
    "kPsVertexStreamUsage_TexCoord7",  nullptr,
};
constexpr XFieldTypeParams kPsStreamUsageParams = {"PsVertexStreamUsageEnum", 0, kPsStreamUsageNames};
constexpr const char* kPsGeoTypeNames[] = {"kPsGeoType_IndexedTriangles", "kPsGeoType_IndexedTriangleStrip",
                                           "kPsGeoType_Quads", nullptr};
constexpr XFieldTypeParams kPsGeoTypeParams = {"PsGeoSetEnum", 0, kPsGeoTypeNames};
// These three name the container class that a reference field expects; the getters below cast to
// the same classes.
constexpr XFieldTypeParams kPsGeoStreamParams = {"XPsVertexDataSet", 0, nullptr};
constexpr XFieldTypeParams kPsGeoIndexParams = {"XIndexArray", 0, nullptr};
constexpr XFieldTypeParams kPsGeoSetParams = {"XPsGeoSet", 0, nullptr};

}  // namespace

// LittleEndian, UsageType and Dynamic each came with a later schema, 2, 3 and 4. The first two
// state their defaults, true and Unknown, and these match the constructor. VbHandle is transient:
// it belongs to the running program and is not stored with the stream.
const XFieldRecord XPsVertexDataSet::c_fields[] = {
    XS::MakeRecord("PsParameterName", XCTR_FIELD_OFFSET(XPsVertexDataSet, m_PsParameterName), 0, XS::kSingle,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("Data", XCTR_FIELD_OFFSET(XPsVertexDataSet, m_Data), 1, XS::kDataArray, &XBase::Uint8TypeInfo::c_type),
    XS::MakeRecord("Format", XCTR_FIELD_OFFSET(XPsVertexDataSet, m_Format), 2, XS::kSingle, &XBase::Int32TypeInfo::c_type),
    XS::MakeRecord("Dimensions", XCTR_FIELD_OFFSET(XPsVertexDataSet, m_Dimensions), 3, XS::kSingle,
                   &XBase::Int32TypeInfo::c_type),
    XS::MakeRecord("ElementCount", XCTR_FIELD_OFFSET(XPsVertexDataSet, m_ElementCount), 4, XS::kSingle,
                   &XBase::Int32TypeInfo::c_type),
    XS::MakeRecord("VbHandle", XCTR_FIELD_OFFSET(XPsVertexDataSet, m_VbHandle), 5, XS::kTransientSingle,
                   &XBase::Int32TypeInfo::c_type),
    XS::MakeRecord("LittleEndian", XCTR_FIELD_OFFSET(XPsVertexDataSet, m_LittleEndian), 6, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, XS::kSchemaFrom2, 1),
    XS::MakeRecord("UsageType", XCTR_FIELD_OFFSET(XPsVertexDataSet, m_UsageType), 7, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &kPsStreamUsageParams, XS::kSchemaFrom3, kPsVertexStreamUsage_Unknown),
    XS::MakeRecord("Dynamic", XCTR_FIELD_OFFSET(XPsVertexDataSet, m_Dynamic), 8, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, XS::kSchemaFrom4),
};

// The positions 0 to 3 used by Setup are not the field numbers, which run from 2 to 5 here.
// VertexData is an array of references, IndexSet a single one.
const XFieldRecord XPsGeoSet::c_fields[] = {
    XS::MakeRecord("PrimitiveCount", XCTR_FIELD_OFFSET(XPsGeoSet, m_PrimitiveCount), 2, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("VertexData", XCTR_FIELD_OFFSET(XPsGeoSet, m_VertexData), 3, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kPsGeoStreamParams),
    XS::MakeRecord("IndexSet", XCTR_FIELD_OFFSET(XPsGeoSet, m_IndexSet), 4, XS::kSingle, &XCtr::ContainerTypeInfo::c_type,
                   &kPsGeoIndexParams),
    XS::MakeRecord("Type", XCTR_FIELD_OFFSET(XPsGeoSet, m_Type), 5, XS::kSingle, &XBase::EnumTypeInfo::c_type,
                   &kPsGeoTypeParams, nullptr, kPsGeoType_IndexedTriangles),
};

// Geosets is stored, whereas Visibilities is transient and has to be filled again at run time.
const XFieldRecord XPsMultiGeoSet::c_fields[] = {
    XS::MakeRecord("Geosets", XCTR_FIELD_OFFSET(XPsMultiGeoSet, m_Geosets), 2, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kPsGeoSetParams),
    XS::MakeRecord("Visibilities", XCTR_FIELD_OFFSET(XPsMultiGeoSet, m_Visibilities), 3, XS::kTransientArray,
                   &XBase::BooleanTypeInfo::c_type),
};

// ---- XPsVertexDataSet ----------------------------------------------------------------------------

XPsVertexDataSet::XPsVertexDataSet(XContainerClass& cls)
    : XContainer(cls),
      m_Data(QelArrayManager::c_manager.GetInitialValue()),
      m_Format(0),
      m_Dimensions(0),
      m_ElementCount(0),
      m_VbHandle(0),
      m_LittleEndian(true),
      m_UsageType(kPsVertexStreamUsage_Unknown),
      m_Dynamic(false)
{
}

XPsVertexDataSet::~XPsVertexDataSet()
{
    m_Data->Release();
}

HRESULT XPsVertexDataSet::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFStringDescriptor::Create(c_fields[0], &c_class);
    // Array descriptors take the class first and the record second; the single-value descriptors
    // around this one take them the other way round.
    XMFUint8Descriptor::Create(&c_class, c_fields[1]);
    XSFInt32Descriptor::Create(c_fields[2], &c_class);
    XSFInt32Descriptor::Create(c_fields[3], &c_class);
    XSFInt32Descriptor::Create(c_fields[4], &c_class);
    XSFInt32Descriptor::Create(c_fields[5], &c_class);
    XSFBoolDescriptor::Create(c_fields[6], &c_class);
    XSFEnumDescriptor::Create(c_fields[7], &c_class);
    XSFBoolDescriptor::Create(c_fields[8], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// Data is described as 8-bit elements, so its element count and its size in bytes are the same
// number.
const uint8_t* XPsVertexDataSet::GetData(uint32_t* pnBytes) const
{
    return static_cast<const uint8_t*>(XMFImpl::GetData(this, XCTR_FIELD_OFFSET(XPsVertexDataSet, m_Data), pnBytes));
}

// Resize gets the address of m_Data and can therefore put another array in its place, so pointers
// obtained earlier should be fetched again. Only the bytes are affected: the caller sets Format,
// Dimensions and ElementCount to match. For 100 elements of three 4-byte floats, nBytes is 1200.
uint8_t* XPsVertexDataSet::EditData(uint32_t nBytes)
{
    return static_cast<uint8_t*>(QelArray::Resize(&m_Data, nBytes, sizeof(uint8_t), 0));
}

// ---- XPsGeoSet -----------------------------------------------------------------------------------

XPsGeoSet::XPsGeoSet(XContainerClass& cls)
    : XGeometry(cls),
      m_PrimitiveCount(0),
      m_VertexData(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_IndexSet(nullptr),
      m_Type(kPsGeoType_IndexedTriangles)
{
}

XPsGeoSet::~XPsGeoSet()
{
    // The index set is optional and null until one is assigned, so it goes through the helper; the
    // stream array is present from construction and is released directly.
    XS::ReleaseReference(m_IndexSet);
    m_VertexData->Release();
}

HRESULT XPsGeoSet::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFUint32Descriptor::Create(c_fields[0], &c_class);
    XMFCtrDescriptor::Create(&c_class, c_fields[1]);
    XSFCtrDescriptor::Create(c_fields[2], &c_class);
    XSFEnumDescriptor::Create(c_fields[3], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// The cast relies on AppendVertexData, whose parameter type lets in nothing but XPsVertexDataSet.
XPsVertexDataSet* XPsGeoSet::GetVertexData(uint32_t n) const
{
    return static_cast<XPsVertexDataSet*>(XS::ReferenceAt(m_VertexData, n));
}

void XPsGeoSet::AppendVertexData(XPsVertexDataSet* pStream)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XPsGeoSet, m_VertexData), pStream);
}

// Null when no index set has been assigned. The pointer is handed out without an added reference,
// so a caller that keeps it must take its own.
XIndexArray* XPsGeoSet::GetIndexSet() const
{
    return static_cast<XIndexArray*>(m_IndexSet);
}

void XPsGeoSet::SetIndexSet(XIndexArray* pIndices)
{
    // The helper exchanges the held reference, which the destructor later gives back; writing the
    // member directly would upset that balance.
    XS::AssignReference(m_IndexSet, pIndices);
}

// ---- XPsMultiGeoSet ------------------------------------------------------------------------------

XPsMultiGeoSet::XPsMultiGeoSet(XContainerClass& cls)
    : XGeometry(cls),
      m_Geosets(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_Visibilities(QelArrayManager::c_manager.GetInitialValue())
{
}

XPsMultiGeoSet::~XPsMultiGeoSet()
{
    m_Visibilities->Release();
    m_Geosets->Release();
}

HRESULT XPsMultiGeoSet::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // Records 0 and 1 need different descriptors: the first array holds container references, the
    // second plain flags.
    XMFCtrDescriptor::Create(&c_class, c_fields[0]);
    XMFBoolDescriptor::Create(&c_class, c_fields[1]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XPsGeoSet* XPsMultiGeoSet::GetGeoset(uint32_t n) const
{
    return static_cast<XPsGeoSet*>(XS::ReferenceAt(m_Geosets, n));
}

// Only the list of sets grows; the visibility array keeps its size, and the caller extends it
// through EditVisibilities.
void XPsMultiGeoSet::AppendGeoset(XPsGeoSet* pSet)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XPsMultiGeoSet, m_Geosets), pSet);
}

uint8_t* XPsMultiGeoSet::EditVisibilities(uint32_t nCount)
{
    // Flags take one byte each, so nCount is both the number of flags and the size in bytes.
    // Nothing here compares it with the number of geosets. As with the vertex bytes, the array may
    // be replaced, so use the returned pointer.
    return static_cast<uint8_t*>(QelArray::Resize(&m_Visibilities, nCount, sizeof(uint8_t), 0));
}
