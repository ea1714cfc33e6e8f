/*
 * Describes the vertex attribute set classes to the container system, so that their fields can be
 * reached through descriptors. For each class a table of field records gives name, member offset,
 * kind and element type; its Setup turns those records into descriptors and then calls
 * CompleteSetup, in that order. Sets whose one field is a value array come from a macro, and the
 * rest are written out below it. Sets that own a further array also have a constructor and
 * destructor here to take and release it.
 */
#include "XS/XVertexAttributeSets.h"

#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XMFDescriptor.h"
#include "XCtr/XMathFields.h"
#include "XCtr/XSFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

#include "XBase/XMFImpl.h"

// The record, set-up and class record of a set whose only field is its value array.
#define XS_IMPLEMENT_ARRAY_SET(Class, Base, pszField, ElementTypeInfo)                                      \
    XCTR_IMPLEMENT_CLASS(Class, Base, &CLSID_##Class, &Class::Setup);                                       \
    const XFieldRecord Class::c_fields[] = {                                                                \
        XS::MakeRecord(pszField, XCTR_FIELD_OFFSET(Class, m_pData), 2, XS::kDataArray, &ElementTypeInfo::c_type), \
    };                                                                                                      \
    HRESULT Class::Setup(QelClass* pClass)                                                                  \
    {                                                                                                       \
        QELASSERT(pClass == &c_class);                                                                      \
        XMFDescriptor::Create(&c_class, c_fields[0]);                                                       \
        XContainerClass::CompleteSetup(&c_class);                                                           \
        return S_OK;                                                                                        \
    }

// Each use defines the class record, a one-entry field table on m_pData and the Setup. The element
// type must match what the class really stores, since the record alone describes the array.
// Binormal and tangent sets name their field "Normal", just as normal sets do, so the field name
// does not tell the three apart.
XS_IMPLEMENT_ARRAY_SET(XCoord3fSet, XCoordSet, "Coord", XMath::XCoord3fTypeInfo)
XS_IMPLEMENT_ARRAY_SET(XCoord3sSet, XCoordSet, "Coord", XMath::XCoord3sTypeInfo)
XS_IMPLEMENT_ARRAY_SET(XCoord4sSet, XCoordSet, "Coord", XMath::XCoord4sTypeInfo)
XS_IMPLEMENT_ARRAY_SET(XNormal3fSet, XNormalSet, "Normal", XMath::XNormal3fTypeInfo)
XS_IMPLEMENT_ARRAY_SET(XNormal3sSet, XNormalSet, "Normal", XMath::XNormal3sTypeInfo)
XS_IMPLEMENT_ARRAY_SET(XNormal3bSet, XNormalSet, "Normal", XMath::XNormal3bTypeInfo)
XS_IMPLEMENT_ARRAY_SET(XNormal4fSet, XNormalSet, "Normal", XMath::XNormal4fTypeInfo)
XS_IMPLEMENT_ARRAY_SET(XNormal4bSet, XNormalSet, "Normal", XMath::XNormal4bTypeInfo)
XS_IMPLEMENT_ARRAY_SET(XBinormal3fSet, XBinormalSet, "Normal", XMath::XNormal3fTypeInfo)
XS_IMPLEMENT_ARRAY_SET(XBinormal3sSet, XBinormalSet, "Normal", XMath::XNormal3sTypeInfo)
XS_IMPLEMENT_ARRAY_SET(XBinormal3bSet, XBinormalSet, "Normal", XMath::XNormal3bTypeInfo)
XS_IMPLEMENT_ARRAY_SET(XBinormal4fSet, XBinormalSet, "Normal", XMath::XNormal4fTypeInfo)
XS_IMPLEMENT_ARRAY_SET(XBinormal4bSet, XBinormalSet, "Normal", XMath::XNormal4bTypeInfo)
XS_IMPLEMENT_ARRAY_SET(XTangent3fSet, XTangentSet, "Normal", XMath::XNormal3fTypeInfo)
XS_IMPLEMENT_ARRAY_SET(XTangent3sSet, XTangentSet, "Normal", XMath::XNormal3sTypeInfo)
XS_IMPLEMENT_ARRAY_SET(XTangent3bSet, XTangentSet, "Normal", XMath::XNormal3bTypeInfo)
XS_IMPLEMENT_ARRAY_SET(XTangent4fSet, XTangentSet, "Normal", XMath::XNormal4fTypeInfo)
XS_IMPLEMENT_ARRAY_SET(XTangent4bSet, XTangentSet, "Normal", XMath::XNormal4bTypeInfo)
XS_IMPLEMENT_ARRAY_SET(XColor4fSet, XColorSet, "Color", XMath::XColor4fTypeInfo)
XS_IMPLEMENT_ARRAY_SET(XColor4ubSet, XColorSet, "Color", XMath::XColor4ubTypeInfo)
XS_IMPLEMENT_ARRAY_SET(XColor4444Set, XColorSet, "Color", XMath::XColor4444TypeInfo)
XS_IMPLEMENT_ARRAY_SET(XTexCoord2fSet, XTexCoordSet, "TexCoord", XMath::XCoord2fTypeInfo)
XS_IMPLEMENT_ARRAY_SET(XTexCoord3fSet, XTexCoordSet, "TexCoord", XMath::XCoord3fTypeInfo)
XS_IMPLEMENT_ARRAY_SET(XTexCoord2sSet, XTexCoordSet, "TexCoord", XMath::XCoord2sTypeInfo)
XS_IMPLEMENT_ARRAY_SET(XTexCoord4sSet, XTexCoordSet, "TexCoord", XMath::XCoord4sTypeInfo)

#undef XS_IMPLEMENT_ARRAY_SET

XCTR_IMPLEMENT_CLASS(XCoord3psSet, XCoord3sSet, &CLSID_XCoord3psSet, &XCoord3psSet::Setup);
// Derives from XCoord3sSet, whose own Setup describes the "Coord" array; the table for this class
// therefore lists just what it adds.
XCTR_IMPLEMENT_CLASS(XCoord3sSet_4fScale, XCoord3sSet, &CLSID_XCoord3sSet_4fScale, &XCoord3sSet_4fScale::Setup);
XCTR_IMPLEMENT_CLASS(XCoord3sSet_1uScale, XCoord3sSet, &CLSID_XCoord3sSet_1uScale, &XCoord3sSet_1uScale::Setup);
// Not made by the macro, which allows for a single field: this class has a second array, with a
// constructor and destructor to look after it.
XCTR_IMPLEMENT_CLASS(XCoord4fSet, XCoordSet, &CLSID_XCoord4fSet, &XCoord4fSet::Setup);
XCTR_IMPLEMENT_CLASS(XCoord4psSet, XCoord4sSet, &CLSID_XCoord4psSet, &XCoord4psSet::Setup);
XCTR_IMPLEMENT_CLASS(XNormal3sSet_1uScale, XNormal3sSet, &CLSID_XNormal3sSet_1uScale, &XNormal3sSet_1uScale::Setup);
// Holds one colour in place of an array, hence a single-value descriptor further down.
XCTR_IMPLEMENT_CLASS(XConstColorSet, XColorSet, &CLSID_XConstColorSet, &XConstColorSet::Setup);
// Its elements are other coordinate sets, not coordinates, so it needs the container form of
// array, descriptor and manager.
XCTR_IMPLEMENT_CLASS(XMultiTexCoordSet, XTexCoordSet, &CLSID_XMultiTexCoordSet, &XMultiTexCoordSet::Setup);

namespace {

// Passed with the TexCoordSets record. The class named here is the one GetChannel casts its
// elements to, so the two must stay in step.
constexpr XFieldTypeParams kMultiTexCoordChannelParams = {"XTexCoordSet", 0, nullptr};

}  // namespace

// ---- Quantised positions and normals -------------------------------------------------------------

const XFieldRecord XCoord3psSet::c_fields[] = {
    XS::MakeRecord("Origin", XCTR_FIELD_OFFSET(XCoord3psSet, m_Origin), 3, XS::kSingle, &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("Scale", XCTR_FIELD_OFFSET(XCoord3psSet, m_Scale), 4, XS::kSingle, &XMath::XVector3fTypeInfo::c_type),
};

// The assertion catches a Setup wired to the wrong class record. The descriptors are made before
// CompleteSetup, which closes the set-up.
HRESULT XCoord3psSet::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // Descriptor and record must agree in type: record 0 is a point and record 1 a vector, so
    // swapping the indices would pair each with the wrong member.
    XSFCoord3fDescriptor::Create(c_fields[0], &c_class);
    XSFVector3fDescriptor::Create(c_fields[1], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// The number 3 follows the 2 that the base class gives its array; a number already used by the
// base must not be taken again.
const XFieldRecord XCoord3sSet_4fScale::c_fields[] = {
    XS::MakeRecord("Scale", XCTR_FIELD_OFFSET(XCoord3sSet_4fScale, m_Scale), 3, XS::kSingle,
                   &XMath::XCoord4fTypeInfo::c_type),
};

// Creates one descriptor for all four floats, as the record describes them as a single value.
HRESULT XCoord3sSet_4fScale::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFCoord4fDescriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// This class keeps one byte where XCoord3sSet_4fScale keeps four floats, so record and descriptor
// are both of the 8-bit unsigned type.
const XFieldRecord XCoord3sSet_1uScale::c_fields[] = {
    XS::MakeRecord("FractionalBits", XCTR_FIELD_OFFSET(XCoord3sSet_1uScale, m_FractionalBits), 3, XS::kSingle,
                   &XBase::Uint8TypeInfo::c_type),
};

HRESULT XCoord3sSet_1uScale::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFUint8Descriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// The four-component counterpart of XCoord3psSet: both members have four floats, and the value
// array is described by the base, XCoord4sSet.
const XFieldRecord XCoord4psSet::c_fields[] = {
    XS::MakeRecord("Origin", XCTR_FIELD_OFFSET(XCoord4psSet, m_Origin), 3, XS::kSingle, &XMath::XCoord4fTypeInfo::c_type),
    XS::MakeRecord("Scale", XCTR_FIELD_OFFSET(XCoord4psSet, m_Scale), 4, XS::kSingle, &XMath::XVector4fTypeInfo::c_type),
};

// Same order as for XCoord3psSet, with the four-component descriptors matching the type infos in
// the table.
HRESULT XCoord4psSet::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFCoord4fDescriptor::Create(c_fields[0], &c_class);
    XSFVector4fDescriptor::Create(c_fields[1], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// Laid out like XCoord3sSet_1uScale but over XNormal3sSet, so the inherited array is named
// "Normal".
const XFieldRecord XNormal3sSet_1uScale::c_fields[] = {
    XS::MakeRecord("FractionalBits", XCTR_FIELD_OFFSET(XNormal3sSet_1uScale, m_FractionalBits), 3, XS::kSingle,
                   &XBase::Uint8TypeInfo::c_type),
};

HRESULT XNormal3sSet_1uScale::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFUint8Descriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// ---- Four-float positions ------------------------------------------------------------------------

const XFieldRecord XCoord4fSet::c_fields[] = {
    XS::MakeRecord("Coord", XCTR_FIELD_OFFSET(XCoord4fSet, m_pData), 2, XS::kDataArray, &XMath::XCoord4fTypeInfo::c_type),
    XS::MakeRecord("Skinned", XCTR_FIELD_OFFSET(XCoord4fSet, m_Skinned), 3, XS::kTransientArray,
                   &XMath::XCoord4fTypeInfo::c_type),
};

// The second array starts as the manager's initial value instead of null, which lets the
// destructor call Release without a test. The first array is left to the base constructor.
XCoord4fSet::XCoord4fSet(XContainerClass& cls)
    : XDataArraySet(cls), m_Skinned(QelArrayManager::c_manager.GetInitialValue())
{
}

// The skinned positions go first, then (in the base) the positions.
XCoord4fSet::~XCoord4fSet()
{
    m_Skinned->Release();
}

// Both arrays get the same sort of descriptor; what tells them apart is the record,
// kTransientArray for "Skinned" against kDataArray for "Coord".
HRESULT XCoord4fSet::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XMFDescriptor::Create(&c_class, c_fields[0]);
    XMFDescriptor::Create(&c_class, c_fields[1]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// ---- Constant colour and texture-coordinate channels ---------------------------------------------

const XFieldRecord XConstColorSet::c_fields[] = {
    XS::MakeRecord("Color", XCTR_FIELD_OFFSET(XConstColorSet, m_Color), 2, XS::kSingle, &XMath::XColor4fTypeInfo::c_type),
};

HRESULT XConstColorSet::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // The default is 1 in all four components, opaque white. This is the one field in these tables
    // that is given a default of its own.
    XSFColor4fDescriptor::Create(c_fields[0], &c_class)->SetDefault({1.0f, 1.0f, 1.0f, 1.0f});
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// The element type is the general container type; the parameters add the narrower class name.
const XFieldRecord XMultiTexCoordSet::c_fields[] = {
    XS::MakeRecord("TexCoordSets", XCTR_FIELD_OFFSET(XMultiTexCoordSet, m_TexCoordSets), 2, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kMultiTexCoordChannelParams),
};

// Starts from the container array manager's initial value, not that of QelArrayManager, because
// the elements are references to containers. As in XCoord4fSet, Release then needs no null test.
XMultiTexCoordSet::XMultiTexCoordSet(XContainerClass& cls)
    : XTexCoordSet(cls), m_TexCoordSets(QelContainerArrayManager::c_manager.GetInitialValue())
{
}

// Gives back this set's hold on the array of channels; the base destructor follows.
XMultiTexCoordSet::~XMultiTexCoordSet()
{
    m_TexCoordSets->Release();
}

HRESULT XMultiTexCoordSet::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // The container form of the multi-value descriptor, in keeping with the kArray record; plain
    // value arrays use XMFDescriptor.
    XMFCtrDescriptor::Create(&c_class, c_fields[0]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// The cast is not checked at run time, so it relies on the array holding nothing but XTexCoordSet
// objects.
XTexCoordSet* XMultiTexCoordSet::GetChannel(uint32_t n) const
{
    return static_cast<XTexCoordSet*>(XS::ReferenceAt(m_TexCoordSets, n));
}

// Works through XMFImpl with the owner and the field's offset, so the array pointer is not handled
// here.
void XMultiTexCoordSet::AppendChannel(XTexCoordSet* pSet)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XMultiTexCoordSet, m_TexCoordSets), pSet);
}

// The index comes last in the call to XMFImpl but first in this method; keep that in mind when
// changing either.
void XMultiTexCoordSet::SetChannel(uint32_t n, XTexCoordSet* pSet)
{
    XMFImpl::SetContainer(this, XCTR_FIELD_OFFSET(XMultiTexCoordSet, m_TexCoordSets), pSet, n);
}
