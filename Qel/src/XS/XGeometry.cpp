/*
 * Works out the prefix of a geometry that its data can feed, and describes the bounds fields that
 * all geometry classes inherit. The renderer's four words start at 0 and have no field record.
 */
#include "XS/XGeometry.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMathFields.h"
#include "XCtr/XSFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

#include <algorithm>

XCTR_IMPLEMENT_CLASS(XGeometry, XContainer, &CLSID_XGeometry, &XGeometry::Setup);

XDrawableSpan XDrawableSpan::OfList(uint32_t nPrimitiveCount, uint32_t nPerPrimitive, uint32_t nAvailable)
{
    // The division drops an incomplete last primitive: 5 triangles over 10 vertices give {3, 9}.
    // nPerPrimitive must not be 0. The product cannot overflow, as it never exceeds nAvailable.
    const uint32_t nPrimitives = std::min(nPrimitiveCount, nAvailable / nPerPrimitive);
    return {nPrimitives, nPrimitives * nPerPrimitive};
}

XDrawableSpan XDrawableSpan::OfRuns(uint32_t nPrimitiveCount, const uint16_t* pLengths, uint32_t nLengths,
                                    uint32_t nAvailable)
{
    const uint32_t nRuns = std::min(nPrimitiveCount, nLengths);
    XDrawableSpan span = {0, 0};
    for (; span.uPrimitives < nRuns; ++span.uPrimitives) {
        const uint32_t nLength = pLengths[span.uPrimitives];
        // Comparing with what is left avoids a sum that could wrap; uElements never passes
        // nAvailable, so the subtraction cannot. A run of length 0 counts as a primitive but takes
        // no elements.
        if (nLength > nAvailable - span.uElements) break;
        span.uElements += nLength;
    }
    return span;
}

const XFieldRecord XGeometry::c_fields[] = {
    XS::MakeRecord("BoundBox", XCTR_FIELD_OFFSET(XGeometry, m_BoundBox), 0, XS::kSingle, &XMath::XBoundBoxTypeInfo::c_type),
    XS::MakeRecord("BoundMode", XCTR_FIELD_OFFSET(XGeometry, m_BoundMode), 1, XS::kSingle, &XBase::EnumTypeInfo::c_type,
                   &XS::kUpdateModeParams, nullptr, kUpdateModeDynamic),
};

XGeometry::XGeometry(XContainerClass& cls)
    : XContainer(cls), m_BoundBox(XBoundBox::kEmpty), m_BoundMode(kUpdateModeDynamic), m_auRendererWords{0, 0, 0, 0}
{
}

HRESULT XGeometry::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // The box gets its default here because its record carries none, unlike that of BoundMode.
    XSFBoundBoxDescriptor::Create(c_fields[0], &c_class)->SetDefault(XBoundBox::kEmpty);
    XSFEnumDescriptor::Create(c_fields[1], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
