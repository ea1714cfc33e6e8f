/*
 * Implements geometry built from separate vertex attribute sets, and works out how much of it the
 * attached data can feed. XGeoSet owns a reference to each attached set and finds the vertex count
 * they all share. The strip and fan classes add an array of run lengths and pass it, with that
 * count, to XDrawableSpan::OfRuns. Each Setup describes only the fields its own class adds, then
 * completes that class.
 */
#include "XS/XGeoSet.h"

#include "XS/XSClassSetup.h"
#include "XS/XWeightSet.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XMFDescriptor.h"
#include "XCtr/XSFDescriptor.h"

#include <algorithm>

XCTR_IMPLEMENT_CLASS_EX(XGeoSet, XGeometry, &CLSID_XGeoSet, &XGeoSet::Setup, 2, XContainerClass::kCategory);
XCTR_IMPLEMENT_CLASS(XTriangleSet, XGeoSet, &CLSID_XTriangleSet, &XS::SetupWithoutFields<XTriangleSet>);
XCTR_IMPLEMENT_CLASS(XQuadSet, XGeoSet, &CLSID_XQuadSet, &XS::SetupWithoutFields<XQuadSet>);
XCTR_IMPLEMENT_CLASS(XTriangleStripSet, XGeoSet, &CLSID_XTriangleStripSet, &XTriangleStripSet::Setup);
XCTR_IMPLEMENT_CLASS(XTriangleFanSet, XGeoSet, &CLSID_XTriangleFanSet, &XTriangleFanSet::Setup);

namespace {

constexpr XFieldTypeParams kGeoSetCoordParams = {"XCoordSet", 0, nullptr};
constexpr XFieldTypeParams kGeoSetNormalParams = {"XNormalSet", 0, nullptr};
constexpr XFieldTypeParams kGeoSetBinormalParams = {"XBinormalSet", 0, nullptr};
constexpr XFieldTypeParams kGeoSetTangentParams = {"XTangentSet", 0, nullptr};
constexpr XFieldTypeParams kGeoSetColorParams = {"XColorSet", 0, nullptr};
constexpr XFieldTypeParams kGeoSetTexCoordParams = {"XTexCoordSet", 0, nullptr};
constexpr XFieldTypeParams kGeoSetWeightParams = {"XWeightSet", 0, nullptr};

}  // namespace

// The numbers 2 to 10 carry on from the 0 and 1 of the XGeometry records, and the strip and fan
// lengths follow at 11. Setup relies on the order here: the two integers first, then nothing but
// container slots.
const XFieldRecord XGeoSet::c_fields[] = {
    XS::MakeRecord("Flags", XCTR_FIELD_OFFSET(XGeoSet, m_Flags), 2, XS::kSingle, &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("PrimitiveCount", XCTR_FIELD_OFFSET(XGeoSet, m_PrimitiveCount), 3, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("CoordSet", XCTR_FIELD_OFFSET(XGeoSet, m_CoordSet), 4, XS::kSingle, &XCtr::ContainerTypeInfo::c_type,
                   &kGeoSetCoordParams),
    XS::MakeRecord("NormalSet", XCTR_FIELD_OFFSET(XGeoSet, m_NormalSet), 5, XS::kSingle, &XCtr::ContainerTypeInfo::c_type,
                   &kGeoSetNormalParams),
    XS::MakeRecord("BiNormalSet", XCTR_FIELD_OFFSET(XGeoSet, m_BiNormalSet), 6, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kGeoSetBinormalParams, XS::kSchemaFrom2),
    XS::MakeRecord("TangentSet", XCTR_FIELD_OFFSET(XGeoSet, m_TangentSet), 7, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kGeoSetTangentParams, XS::kSchemaFrom2),
    XS::MakeRecord("ColorSet", XCTR_FIELD_OFFSET(XGeoSet, m_ColorSet), 8, XS::kSingle, &XCtr::ContainerTypeInfo::c_type,
                   &kGeoSetColorParams),
    XS::MakeRecord("TexCoordSet", XCTR_FIELD_OFFSET(XGeoSet, m_TexCoordSet), 9, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kGeoSetTexCoordParams),
    XS::MakeRecord("WeightSet", XCTR_FIELD_OFFSET(XGeoSet, m_WeightSet), 10, XS::kSingle, &XCtr::ContainerTypeInfo::c_type,
                   &kGeoSetWeightParams),
};

const XFieldRecord XTriangleStripSet::c_fields[] = {
    XS::MakeRecord("StripLength", XCTR_FIELD_OFFSET(XTriangleStripSet, m_StripLength), 11, XS::kArray,
                   &XBase::Uint16TypeInfo::c_type),
};

// Fans and strips can both use 11, since neither class derives from the other.
const XFieldRecord XTriangleFanSet::c_fields[] = {
    XS::MakeRecord("FanLength", XCTR_FIELD_OFFSET(XTriangleFanSet, m_FanLength), 11, XS::kArray,
                   &XBase::Uint16TypeInfo::c_type),
};

// ---- XGeoSet -------------------------------------------------------------------------------------

XGeoSet::XGeoSet(XContainerClass& cls)
    : XGeometry(cls),
      m_Flags(0),
      m_PrimitiveCount(0),
      m_CoordSet(nullptr),
      m_NormalSet(nullptr),
      m_BiNormalSet(nullptr),
      m_TangentSet(nullptr),
      m_ColorSet(nullptr),
      m_TexCoordSet(nullptr),
      m_WeightSet(nullptr)
{
}

XGeoSet::~XGeoSet()
{
    // Every slot that AssignReference fills has to be in this list, or the reference it holds is
    // never given back. The loop goes over the addresses of the members, so that the slots
    // themselves are handed on.
    for (XContainer** ppSet : {&m_CoordSet, &m_NormalSet, &m_BiNormalSet, &m_TangentSet, &m_ColorSet, &m_TexCoordSet,
                               &m_WeightSet})
        XS::ReleaseReference(*ppSet);
}

HRESULT XGeoSet::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFUint32Descriptor::Create(c_fields[0], &c_class);
    XSFUint32Descriptor::Create(c_fields[1], &c_class);
    // Records 2 to 8 are the seven attribute sets. The loop runs to the end of c_fields, so a
    // field of another type added after them would get the wrong descriptor.
    for (uint32_t n = 2; n < std::size(c_fields); ++n) XSFCtrDescriptor::Create(c_fields[n], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// Changes the reference the slot holds, not just the pointer; the destructor releases whatever is
// there last. The other set setters work the same way. None of them touches PrimitiveCount, which
// the caller keeps in step.
void XGeoSet::SetCoordSet(XCoordSet* pSet)
{
    XS::AssignReference(m_CoordSet, pSet);
}

void XGeoSet::SetNormalSet(XNormalSet* pSet)
{
    XS::AssignReference(m_NormalSet, pSet);
}

void XGeoSet::SetBiNormalSet(XBinormalSet* pSet)
{
    XS::AssignReference(m_BiNormalSet, pSet);
}

void XGeoSet::SetTangentSet(XTangentSet* pSet)
{
    XS::AssignReference(m_TangentSet, pSet);
}

void XGeoSet::SetColorSet(XColorSet* pSet)
{
    XS::AssignReference(m_ColorSet, pSet);
}

void XGeoSet::SetTexCoordSet(XTexCoordSet* pSet)
{
    XS::AssignReference(m_TexCoordSet, pSet);
}

// Defined here and not in the header, which only declares XWeightSet: the downcast needs the
// complete type.
XWeightSet* XGeoSet::GetWeightSet() const
{
    return static_cast<XWeightSet*>(m_WeightSet);
}

void XGeoSet::SetWeightSet(XWeightSet* pSet)
{
    XS::AssignReference(m_WeightSet, pSet);
}

// With 300 positions, 300 normals and 200 texture coordinates the answer is 200, as vertices 200
// to 299 would lack a coordinate. Nothing is cached, so a set that is swapped or resized counts at
// the next call.
uint32_t XGeoSet::GetAvailableVertexCount()
{
    if (!m_CoordSet) return 0;
    // The neutral start for the minimum: a set that reports kAnyVertexCount does not lower the
    // result.
    uint32_t nFewest = XVertexDataSet::kAnyVertexCount;
    // Empty slots are skipped and set no limit. The cast relies on every slot holding a class
    // derived from XVertexDataSet, so a slot of another kind must not join this list.
    for (XContainer* pSet :
         {m_CoordSet, m_NormalSet, m_BiNormalSet, m_TangentSet, m_ColorSet, m_TexCoordSet, m_WeightSet})
        if (pSet) nFewest = std::min(nFewest, static_cast<XVertexDataSet*>(pSet)->GetVertexCount());
    return nFewest;
}

// ---- Strips and fans -----------------------------------------------------------------------------

XTriangleStripSet::XTriangleStripSet(XContainerClass& cls)
    : XGeoSet(cls), m_StripLength(QelArrayManager::c_manager.GetInitialValue())
{
}

// The constructor takes the manager's initial array, so there is an array to release even if no
// length was ever set. The attribute sets go afterwards, in the base destructor.
XTriangleStripSet::~XTriangleStripSet()
{
    m_StripLength->Release();
}

HRESULT XTriangleStripSet::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XMFUint16Descriptor::Create(&c_class, c_fields[0]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// Resize is given the address of the member and so can put another array there. Fetch pointers
// from GetStripLengths again after this call, and set PrimitiveCount separately.
uint16_t* XTriangleStripSet::EditStripLengths(uint32_t nCount)
{
    return static_cast<uint16_t*>(QelArray::Resize(&m_StripLength, nCount, sizeof(uint16_t), 0));
}

// With PrimitiveCount 3, lengths {4, 5, 6} and 10 vertices, the first two strips take 9 and the
// third does not fit in the 1 left, so the span is {2, 9}.
XDrawableSpan XTriangleStripSet::GetDrawableSpan()
{
    return XDrawableSpan::OfRuns(m_PrimitiveCount, GetStripLengths(), GetStripCount(), GetAvailableVertexCount());
}

XTriangleFanSet::XTriangleFanSet(XContainerClass& cls)
    : XGeoSet(cls), m_FanLength(QelArrayManager::c_manager.GetInitialValue())
{
}

XTriangleFanSet::~XTriangleFanSet()
{
    m_FanLength->Release();
}

HRESULT XTriangleFanSet::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XMFUint16Descriptor::Create(&c_class, c_fields[0]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

uint16_t* XTriangleFanSet::EditFanLengths(uint32_t nCount)
{
    return static_cast<uint16_t*>(QelArray::Resize(&m_FanLength, nCount, sizeof(uint16_t), 0));
}

// PrimitiveCount may exceed the number of lengths: 5 fans with lengths {6, 4} over 10 vertices
// give {2, 10}.
XDrawableSpan XTriangleFanSet::GetDrawableSpan()
{
    return XDrawableSpan::OfRuns(m_PrimitiveCount, GetFanLengths(), GetFanCount(), GetAvailableVertexCount());
}
