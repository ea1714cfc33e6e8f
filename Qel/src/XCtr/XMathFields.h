#pragma once
// Field descriptors of the math value structures (vectors, coordinates, normals, colours,
// matrices, bounds, frustum, ray, quaternion). Reading, writing, printing and comparing go through
// the structure's type record like any single- or multi-valued field; what the math kinds add is
// copying between two fields of one type and setting chosen components from float channels.
//
// SetFromFloats (object, mask, values): bit i of the mask selects component i in member order, and
// values holds one float per component (4 bytes apart), whatever the structure's own layout. A
// mask of 0, or with bits beyond the kind's kMaxMask, is reported; those bits are then ignored.
// - Float components: the components the mask leaves out are first copied from the field into
//   values, so the caller's buffer ends up holding the stored value; a full mask stores values
//   without reading the field.
// - Byte colours: each selected float is truncated toward zero through a 32-bit integer and keeps
//   its low 8 bits (300.7 gives 44, -1.5 gives 255); values is left alone.
// - Packed 16-bit colours: the first float is truncated toward zero through a 32-bit integer and
//   keeps its low 16 bits; the engine does not interpret the packed channels.
// - Frustum and ray: not offered (E_NOTIMPL).

#include "XCtr/XMFDescriptor.h"
#include "XCtr/XSFDescriptor.h"

#include "XMath/XBound.h"
#include "XMath/XColor.h"
#include "XMath/XCoord.h"
#include "XMath/XFrustum.h"
#include "XMath/XMatrix3.h"
#include "XMath/XMatrix4.h"
#include "XMath/XMatrix43.h"
#include "XMath/XNormal.h"
#include "XMath/XQuat.h"
#include "XMath/XRay.h"
#include "XMath/XVector2.h"
#include "XMath/XVector3.h"
#include "XMath/XVector4.h"

#include <cstdint>

// How a math kind takes float channels.
enum class XMathFloats
{
    kNone,    // not offered
    kFloats,  // float components
    kBytes,   // unsigned byte components
    kPacked,  // one packed 16-bit value
};

template <class T, uint32_t MaxMask, XMathFloats Floats>
class XSFMathDescriptor : public XSFDescriptor
{
public:
    static constexpr uint32_t kMaxMask = MaxMask;

    using XSFDescriptor::XSFDescriptor;

    // Makes the descriptor for the record and appends it to the class's own descriptors. The
    // class's set-up then gives it its default value.
    static XSFMathDescriptor* Create(const XFieldRecord& record, XContainerClass* pClass);

    T Get(const XContainer* pCtr) const;
    void Set(XContainer* pCtr, const T& value) const;
    const T& GetDefault() const { return m_default; }
    void SetDefault(const T& value) { m_default = value; }

    // Only between single-valued fields of the same type record; another source is reported
    // ("pSrcFD->GetType() == GetType()") and nothing is copied.
    void CopyValue(XContainer* pDest, const XContainer* pSrc, XFieldDescriptor* pSrcFD) override;
    HRESULT SetFromFloats(XContainer* pCtr, uint32_t nMask, float* pfValues) override;

private:
    T m_default{};
};

using XSFVector2fDescriptor = XSFMathDescriptor<XVector2f, 0x3, XMathFloats::kFloats>;
using XSFVector3fDescriptor = XSFMathDescriptor<XVector3f, 0x7, XMathFloats::kFloats>;
using XSFVector4fDescriptor = XSFMathDescriptor<XVector4f, 0xF, XMathFloats::kFloats>;
using XSFCoord1fDescriptor = XSFMathDescriptor<XCoord1f, 0x1, XMathFloats::kFloats>;
using XSFCoord2fDescriptor = XSFMathDescriptor<XCoord2f, 0x3, XMathFloats::kFloats>;
using XSFCoord3fDescriptor = XSFMathDescriptor<XCoord3f, 0x7, XMathFloats::kFloats>;
using XSFCoord4fDescriptor = XSFMathDescriptor<XCoord4f, 0xF, XMathFloats::kFloats>;
using XSFNormal2fDescriptor = XSFMathDescriptor<XNormal2f, 0x3, XMathFloats::kFloats>;
using XSFNormal3fDescriptor = XSFMathDescriptor<XNormal3f, 0x7, XMathFloats::kFloats>;
using XSFNormal4fDescriptor = XSFMathDescriptor<XNormal4f, 0xF, XMathFloats::kFloats>;
using XSFColor1fDescriptor = XSFMathDescriptor<XColor1f, 0x1, XMathFloats::kFloats>;
using XSFColor2fDescriptor = XSFMathDescriptor<XColor2f, 0x3, XMathFloats::kFloats>;
using XSFColor3fDescriptor = XSFMathDescriptor<XColor3f, 0x7, XMathFloats::kFloats>;
using XSFColor4fDescriptor = XSFMathDescriptor<XColor4f, 0xF, XMathFloats::kFloats>;
using XSFColor1ubDescriptor = XSFMathDescriptor<XColor1ub, 0x1, XMathFloats::kBytes>;
using XSFColor2ubDescriptor = XSFMathDescriptor<XColor2ub, 0x3, XMathFloats::kBytes>;
using XSFColor3ubDescriptor = XSFMathDescriptor<XColor3ub, 0x7, XMathFloats::kBytes>;
using XSFColor4ubDescriptor = XSFMathDescriptor<XColor4ub, 0xF, XMathFloats::kBytes>;
using XSFColor4444Descriptor = XSFMathDescriptor<XColor4444, 0x1, XMathFloats::kPacked>;
using XSFColor1555Descriptor = XSFMathDescriptor<XColor1555, 0x1, XMathFloats::kPacked>;
using XSFMatrix3fDescriptor = XSFMathDescriptor<XMatrix3f, 0x1FF, XMathFloats::kFloats>;
using XSFMatrix43fDescriptor = XSFMathDescriptor<XMatrix43f, 0xFFF, XMathFloats::kFloats>;
using XSFMatrix4fDescriptor = XSFMathDescriptor<XMatrix4f, 0xFFFF, XMathFloats::kFloats>;
using XSFBoundSphereDescriptor = XSFMathDescriptor<XBoundSphere, 0xF, XMathFloats::kFloats>;
using XSFBoundBoxDescriptor = XSFMathDescriptor<XBoundBox, 0x3F, XMathFloats::kFloats>;
using XSFFrustumDescriptor = XSFMathDescriptor<XFrustum, 0, XMathFloats::kNone>;
using XSFRayDescriptor = XSFMathDescriptor<XRay, 0, XMathFloats::kNone>;
using XSFQuatDescriptor = XSFMathDescriptor<XQuat, 0xF, XMathFloats::kFloats>;

// Multi-valued math fields behave as every value array does; the element type's record does the
// rest. ("Vector4s" and "Vector4b" have type records but no fields.)
using XMFVector2fDescriptor = XMFDescriptor;
using XMFVector3fDescriptor = XMFDescriptor;
using XMFVector4fDescriptor = XMFDescriptor;
using XMFVector2sDescriptor = XMFDescriptor;
using XMFVector3sDescriptor = XMFDescriptor;
using XMFVector2bDescriptor = XMFDescriptor;
using XMFVector3bDescriptor = XMFDescriptor;
using XMFCoord1fDescriptor = XMFDescriptor;
using XMFCoord2fDescriptor = XMFDescriptor;
using XMFCoord3fDescriptor = XMFDescriptor;
using XMFCoord4fDescriptor = XMFDescriptor;
using XMFCoord1sDescriptor = XMFDescriptor;
using XMFCoord2sDescriptor = XMFDescriptor;
using XMFCoord3sDescriptor = XMFDescriptor;
using XMFCoord4sDescriptor = XMFDescriptor;
using XMFCoord1bDescriptor = XMFDescriptor;
using XMFCoord2bDescriptor = XMFDescriptor;
using XMFCoord3bDescriptor = XMFDescriptor;
using XMFCoord4bDescriptor = XMFDescriptor;
using XMFNormal2fDescriptor = XMFDescriptor;
using XMFNormal3fDescriptor = XMFDescriptor;
using XMFNormal4fDescriptor = XMFDescriptor;
using XMFNormal2sDescriptor = XMFDescriptor;
using XMFNormal3sDescriptor = XMFDescriptor;
using XMFNormal4sDescriptor = XMFDescriptor;
using XMFNormal2bDescriptor = XMFDescriptor;
using XMFNormal3bDescriptor = XMFDescriptor;
using XMFNormal4bDescriptor = XMFDescriptor;
using XMFColor1fDescriptor = XMFDescriptor;
using XMFColor2fDescriptor = XMFDescriptor;
using XMFColor3fDescriptor = XMFDescriptor;
using XMFColor4fDescriptor = XMFDescriptor;
using XMFColor1ubDescriptor = XMFDescriptor;
using XMFColor2ubDescriptor = XMFDescriptor;
using XMFColor3ubDescriptor = XMFDescriptor;
using XMFColor4ubDescriptor = XMFDescriptor;
using XMFColor4444Descriptor = XMFDescriptor;
using XMFColor1555Descriptor = XMFDescriptor;
using XMFMatrix3fDescriptor = XMFDescriptor;
using XMFMatrix43fDescriptor = XMFDescriptor;
using XMFMatrix4fDescriptor = XMFDescriptor;
using XMFBoundSphereDescriptor = XMFDescriptor;
using XMFBoundBoxDescriptor = XMFDescriptor;
using XMFFrustumDescriptor = XMFDescriptor;
using XMFRayDescriptor = XMFDescriptor;
using XMFQuatDescriptor = XMFDescriptor;
