/*
 * Describes and stores a vertex block whose layout is given by format, stride and offset fields.
 * The field records tie each member to an archive name and id, and Setup turns those records into
 * descriptors by their position in the table. The set itself does not decode vertices: callers
 * fill the block through EditVertexData, set the layout fields separately, and
 * GetAvailableVertexCount reconciles the claimed vertex count with the bytes present.
 */
#include "XS/XInterleavedGeoSet.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMFDescriptor.h"
#include "XCtr/XMathFields.h"
#include "XCtr/XSFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

#include <algorithm>

XCTR_IMPLEMENT_CLASS(XInterleavedGeoSet, XGeoSet, &CLSID_XInterleavedGeoSet, &XInterleavedGeoSet::Setup);

namespace {

// Archived by name in text archives: the names and their order stay as they are.
constexpr const char* kCoordFormatNames[] = {"kCoordInvalid", "kCoord3f", "kCoord3s", "kCoord3s_4fScale",
                                             "kCoord3s_1uScale", nullptr};
// A name's position is its value in the header's enum, so both lists change together: "kNormal3b"
// stands at index 4, as kNormal3b does there. The null ends the list.
constexpr const char* kNormalFormatNames[] = {"kNormalInvalid", "kNormal3f", "kNormal3s", "kNormal3s_1uScale",
                                              "kNormal3b", "kNormal4f", "kNormal4b", nullptr};
constexpr const char* kColorFormatNames[] = {"kColorInvalid", "kColor4ub", "kColor4f", "kColor4444", "kConstColor",
                                             nullptr};
// "kTexCoord2s" at index 4 matches the enum value 4; a name inserted in the middle would shift
// those after it.
constexpr const char* kTexCoordFormatNames[] = {"kTexCoordInvalid", "kTexCoordMulti", "kTexCoord2f", "kTexCoord3f",
                                                "kTexCoord2s", "kTexCoord4s", "kTexCoord2b", nullptr};
constexpr const char* kWeightFormatNames[] = {"kWeightInvalid", "kWeight", "kPaletteWeight", nullptr};
constexpr const char* kInterleavedTypeNames[] = {"kIntGeoType_Normal", "kIntGeoType_Stripped", "kIntGeoType_Rectangles",
                                                 nullptr};

// Each parameter block pairs an enum's type name with its name list; a record given the wrong
// block would show its values under another enum's names.
constexpr XFieldTypeParams kCoordFormatParams = {"CoordFormatEnum", 0, kCoordFormatNames};
constexpr XFieldTypeParams kNormalFormatParams = {"NormalFormatEnum", 0, kNormalFormatNames};
constexpr XFieldTypeParams kColorFormatParams = {"ColorFormatEnum", 0, kColorFormatNames};
constexpr XFieldTypeParams kTexCoordFormatParams = {"TexCoordFormatEnum", 0, kTexCoordFormatNames};
constexpr XFieldTypeParams kWeightFormatParams = {"WeightFormatEnum", 0, kWeightFormatNames};
constexpr XFieldTypeParams kInterleavedTypeParams = {"InterleavedGeomEnum", 0, kInterleavedTypeNames};

}  // namespace

// Setup addresses these records by index, so their order is fixed: 0 to 5 are enums, 6 and 8 are
// 32-bit numbers, 7 is the byte array, 9 the scale and 10 to 14 single bytes. The ids run from 11
// to 25 in the same order.
const XFieldRecord XInterleavedGeoSet::c_fields[] = {
    XS::MakeRecord("CoordFormat", XCTR_FIELD_OFFSET(XInterleavedGeoSet, m_CoordFormat), 11, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &kCoordFormatParams),
    XS::MakeRecord("NormalFormat", XCTR_FIELD_OFFSET(XInterleavedGeoSet, m_NormalFormat), 12, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &kNormalFormatParams),
    XS::MakeRecord("ColorFormat", XCTR_FIELD_OFFSET(XInterleavedGeoSet, m_ColorFormat), 13, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &kColorFormatParams),
    XS::MakeRecord("TexCoordFormat", XCTR_FIELD_OFFSET(XInterleavedGeoSet, m_TexCoordFormat), 14, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &kTexCoordFormatParams),
    XS::MakeRecord("WeightFormat", XCTR_FIELD_OFFSET(XInterleavedGeoSet, m_WeightFormat), 15, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &kWeightFormatParams),
    XS::MakeRecord("Type", XCTR_FIELD_OFFSET(XInterleavedGeoSet, m_Type), 16, XS::kSingle, &XBase::EnumTypeInfo::c_type,
                   &kInterleavedTypeParams),
    XS::MakeRecord("NumVertices", XCTR_FIELD_OFFSET(XInterleavedGeoSet, m_NumVertices), 17, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("VertexData", XCTR_FIELD_OFFSET(XInterleavedGeoSet, m_VertexData), 18, XS::kDataArray,
                   &XBase::Uint8TypeInfo::c_type),
    XS::MakeRecord("InternalVertexFormat", XCTR_FIELD_OFFSET(XInterleavedGeoSet, m_InternalVertexFormat), 19, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("CoordScale", XCTR_FIELD_OFFSET(XInterleavedGeoSet, m_CoordScale), 20, XS::kSingle,
                   &XMath::XCoord4fTypeInfo::c_type),
    XS::MakeRecord("Stride", XCTR_FIELD_OFFSET(XInterleavedGeoSet, m_Stride), 21, XS::kSingle,
                   &XBase::Uint8TypeInfo::c_type),
    XS::MakeRecord("TexCoordOffset", XCTR_FIELD_OFFSET(XInterleavedGeoSet, m_TexCoordOffset), 22, XS::kSingle,
                   &XBase::Uint8TypeInfo::c_type),
    XS::MakeRecord("ColorOffset", XCTR_FIELD_OFFSET(XInterleavedGeoSet, m_ColorOffset), 23, XS::kSingle,
                   &XBase::Uint8TypeInfo::c_type),
    XS::MakeRecord("NormalOffset", XCTR_FIELD_OFFSET(XInterleavedGeoSet, m_NormalOffset), 24, XS::kSingle,
                   &XBase::Uint8TypeInfo::c_type),
    XS::MakeRecord("CoordOffset", XCTR_FIELD_OFFSET(XInterleavedGeoSet, m_CoordOffset), 25, XS::kSingle,
                   &XBase::Uint8TypeInfo::c_type),
};

// A new set names no encoding and has a stride of 0, so it reports no available vertices until its
// layout is filled in. The vertex array begins as the manager's initial value, which makes the
// size getter and the destructor work without null checks.
XInterleavedGeoSet::XInterleavedGeoSet(XContainerClass& cls)
    : XGeoSet(cls),
      m_CoordFormat(kCoordInvalid),
      m_NormalFormat(kNormalInvalid),
      m_ColorFormat(kColorInvalid),
      m_TexCoordFormat(kTexCoordInvalid),
      m_WeightFormat(kWeightInvalid),
      m_Type(kIntGeoType_Normal),
      m_NumVertices(0),
      m_VertexData(QelArrayManager::c_manager.GetInitialValue()),
      m_InternalVertexFormat(0),
      m_CoordScale{0.0f, 0.0f, 0.0f, 0.0f},
      m_Stride(0),
      m_TexCoordOffset(0),
      m_ColorOffset(0),
      m_NormalOffset(0),
      m_CoordOffset(0)
{
}

XInterleavedGeoSet::~XInterleavedGeoSet()
{
    // Gives up the set's one reference to the array; the other members are plain values.
    m_VertexData->Release();
}

HRESULT XInterleavedGeoSet::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // The first six records are the enum fields, stored as uint32_t members and cast to their enum
    // types by the getters.
    for (uint32_t n = 0; n < 6; ++n) XSFEnumDescriptor::Create(c_fields[n], &c_class);
    XSFUint32Descriptor::Create(c_fields[6], &c_class);
    // The only array field here, hence the multiple-value descriptor, which takes the class first
    // and the record second.
    XMFUint8Descriptor::Create(&c_class, c_fields[7]);
    XSFUint32Descriptor::Create(c_fields[8], &c_class);
    XSFCoord4fDescriptor::Create(c_fields[9], &c_class);
    // Covers the stride and the four offsets, records 10 to 14. A record appended to the table
    // falls into this loop and so has to be a uint8_t field.
    for (uint32_t n = 10; n < std::size(c_fields); ++n) XSFUint8Descriptor::Create(c_fields[n], &c_class);
    // Comes last, once each field has its descriptor.
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

uint8_t* XInterleavedGeoSet::EditVertexData(uint32_t nBytes)
{
    // Resize gets the address of the member and may put another array there, so pointers from
    // earlier GetVertexData or EditVertexData calls are not to be used afterwards. NumVertices and
    // Stride are left alone; a caller that changes the size updates them itself.
    return static_cast<uint8_t*>(QelArray::Resize(&m_VertexData, nBytes, 1, 0));
}

uint32_t XInterleavedGeoSet::GetAvailableVertexCount() const
{
    // Guards the division below; a newly constructed set takes this exit.
    if (m_Stride == 0) return 0;
    // The integer division drops a partial last record. With a stride of 32 and 100 bytes, 3
    // records fit, so a NumVertices of 5 gives 3; with 200 bytes 6 would fit and the answer is 5.
    return std::min(m_NumVertices, m_VertexData->GetCount() / m_Stride);
}
