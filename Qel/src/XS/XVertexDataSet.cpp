/*
 * Registers the base of the vertex data sets with its six attribute bases and works out how many
 * vertices a set feeds. GetVertexCount deals with weight sets and multi-channel texture
 * coordinates itself and leaves the rest to GetOwnVertexCount, which reads field 2 through the
 * class's descriptors without knowing the element type.
 */
#include "XS/XVertexDataSet.h"

#include "XS/XSClassSetup.h"
#include "XS/XVertexAttributeSets.h"
#include "XS/XWeightSet.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XMFDescriptor.h"
#include "XCtr/XSFDescriptor.h"

#include <algorithm>

XCTR_IMPLEMENT_CLASS(XVertexDataSet, XContainer, &CLSID_XVertexDataSet, &XVertexDataSet::Setup);
XCTR_IMPLEMENT_CLASS(XCoordSet, XVertexDataSet, &CLSID_XCoordSet, &XS::SetupWithoutFields<XCoordSet>);
XCTR_IMPLEMENT_CLASS(XNormalSet, XVertexDataSet, &CLSID_XNormalSet, &XS::SetupWithoutFields<XNormalSet>);
XCTR_IMPLEMENT_CLASS(XBinormalSet, XVertexDataSet, &CLSID_XBinormalSet, &XS::SetupWithoutFields<XBinormalSet>);
XCTR_IMPLEMENT_CLASS(XTangentSet, XVertexDataSet, &CLSID_XTangentSet, &XS::SetupWithoutFields<XTangentSet>);
XCTR_IMPLEMENT_CLASS(XColorSet, XVertexDataSet, &CLSID_XColorSet, &XS::SetupWithoutFields<XColorSet>);
XCTR_IMPLEMENT_CLASS(XTexCoordSet, XVertexDataSet, &CLSID_XTexCoordSet, &XS::SetupWithoutFields<XTexCoordSet>);

namespace {

// Every typed set keeps its values in field 2, right behind the two handles.
constexpr uint32_t kVertexDataField = 2;

}  // namespace

// The record's default of SlHandle is 0; a new set starts at kSlHandleUnknown all the same.
const XFieldRecord XVertexDataSet::c_fields[] = {
    XS::MakeRecord("SlHandle", XCTR_FIELD_OFFSET(XVertexDataSet, m_SlHandle), 0, XS::kTransientSingle,
                   &XBase::Int32TypeInfo::c_type),
    XS::MakeRecord("VbHandle", XCTR_FIELD_OFFSET(XVertexDataSet, m_VbHandle), 1, XS::kTransientSingle,
                   &XBase::Int32TypeInfo::c_type),
};

HRESULT XVertexDataSet::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFInt32Descriptor::Create(c_fields[0], &c_class);
    XSFInt32Descriptor::Create(c_fields[1], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

uint32_t XVertexDataSet::GetVertexCount()
{
    // An array count would give weights, not vertices. pWeights is const, so the call can only
    // reach a const GetVertexCount of XWeightSet and never comes back to this non-const one.
    if (const XWeightSet* pWeights = QelDynamicCast<XWeightSet>(this)) return pWeights->GetVertexCount();
    XMultiTexCoordSet* pMulti = QelDynamicCast<XMultiTexCoordSet>(this);
    if (!pMulti) return GetOwnVertexCount();
    // Without this return the loop would not run and a set without channels would report
    // kAnyVertexCount.
    if (pMulti->GetChannelCount() == 0) return 0;
    uint32_t nFewest = kAnyVertexCount;
    for (uint32_t n = 0; n < pMulti->GetChannelCount(); ++n) {
        XTexCoordSet* pChannel = pMulti->GetChannel(n);
        // A null channel counts as 0. With channels of 24 and 20 values nFewest goes from
        // 0xFFFFFFFF to 24, then to 20.
        nFewest = std::min(nFewest, pChannel ? pChannel->GetOwnVertexCount() : 0);
    }
    return nFewest;
}

uint32_t XVertexDataSet::GetOwnVertexCount()
{
    XContainerClass* pClass = GetContainerClass();
    // A field count of 2 means just the two handles, as in a plain XCoordSet, so there is no field
    // 2 to ask for.
    if (pClass->GetFieldCount() <= kVertexDataField) return 0;
    XFieldDescriptor* pData = pClass->GetField(kVertexDataField);
    // A single value (a constant colour) stands for every vertex. Channels of channels (only an
    // archive can nest them) feed nothing.
    if (!pData->IsMField()) return kAnyVertexCount;
    if (pData->GetType() == &XCtr::ContainerTypeInfo::c_type) return 0;
    uint32_t nCount = 0;
    static_cast<XMFDescriptor*>(pData)->GetElements(this, &nCount);
    return nCount;
}
