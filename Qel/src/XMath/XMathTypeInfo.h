#pragma once
// The type records of the math value structures: one static record per structure (colours,
// coordinates, normals, vectors, matrices, bounds, frustum, ray, quaternion), so that container
// fields of these types are written, read, printed and compared member by member by the generic
// field machinery. A field names its type by the record's address, never by its name.
//
// The 48 records are built in one source file in a fixed order, so their type ids follow that
// order. Each describes its members by name, offset and primitive type; the sizes and alignments
// are those that stored data and tools expect, which are not always the compiler's (a "Color3ub"
// reports alignment 4, a "Coord1b" alignment 2).

#include "XBase/ValueTypeInfo.h"

namespace XMath {

#define XMATH_DECLARE_TYPE_INFO(Class)                       \
    class Class final : public XBase::ValueTypeInfo          \
    {                                                        \
    public:                                                  \
        static Class c_type;                                 \
                                                             \
    private:                                                 \
        explicit Class(const XBase::TypeDescription& info) : ValueTypeInfo(info) {} \
    };

XMATH_DECLARE_TYPE_INFO(XColor1fTypeInfo)
XMATH_DECLARE_TYPE_INFO(XColor2fTypeInfo)
XMATH_DECLARE_TYPE_INFO(XColor3fTypeInfo)
XMATH_DECLARE_TYPE_INFO(XColor4fTypeInfo)
XMATH_DECLARE_TYPE_INFO(XColor1ubTypeInfo)
XMATH_DECLARE_TYPE_INFO(XColor2ubTypeInfo)
XMATH_DECLARE_TYPE_INFO(XColor3ubTypeInfo)
XMATH_DECLARE_TYPE_INFO(XColor4ubTypeInfo)
XMATH_DECLARE_TYPE_INFO(XColor4444TypeInfo)
XMATH_DECLARE_TYPE_INFO(XColor1555TypeInfo)
XMATH_DECLARE_TYPE_INFO(XCoord1fTypeInfo)
XMATH_DECLARE_TYPE_INFO(XCoord2fTypeInfo)
XMATH_DECLARE_TYPE_INFO(XCoord3fTypeInfo)
XMATH_DECLARE_TYPE_INFO(XCoord4fTypeInfo)
XMATH_DECLARE_TYPE_INFO(XCoord1sTypeInfo)
XMATH_DECLARE_TYPE_INFO(XCoord2sTypeInfo)
XMATH_DECLARE_TYPE_INFO(XCoord3sTypeInfo)
XMATH_DECLARE_TYPE_INFO(XCoord4sTypeInfo)
XMATH_DECLARE_TYPE_INFO(XCoord1bTypeInfo)
XMATH_DECLARE_TYPE_INFO(XCoord2bTypeInfo)
XMATH_DECLARE_TYPE_INFO(XCoord3bTypeInfo)
XMATH_DECLARE_TYPE_INFO(XCoord4bTypeInfo)
XMATH_DECLARE_TYPE_INFO(XNormal2fTypeInfo)
XMATH_DECLARE_TYPE_INFO(XNormal3fTypeInfo)
XMATH_DECLARE_TYPE_INFO(XNormal4fTypeInfo)
XMATH_DECLARE_TYPE_INFO(XNormal2sTypeInfo)
XMATH_DECLARE_TYPE_INFO(XNormal3sTypeInfo)
XMATH_DECLARE_TYPE_INFO(XNormal4sTypeInfo)
XMATH_DECLARE_TYPE_INFO(XNormal2bTypeInfo)
XMATH_DECLARE_TYPE_INFO(XNormal3bTypeInfo)
XMATH_DECLARE_TYPE_INFO(XNormal4bTypeInfo)
XMATH_DECLARE_TYPE_INFO(XVector2fTypeInfo)
XMATH_DECLARE_TYPE_INFO(XVector3fTypeInfo)
XMATH_DECLARE_TYPE_INFO(XVector4fTypeInfo)
XMATH_DECLARE_TYPE_INFO(XVector2sTypeInfo)
XMATH_DECLARE_TYPE_INFO(XVector3sTypeInfo)
XMATH_DECLARE_TYPE_INFO(XVector4sTypeInfo)
XMATH_DECLARE_TYPE_INFO(XVector2bTypeInfo)
XMATH_DECLARE_TYPE_INFO(XVector3bTypeInfo)
XMATH_DECLARE_TYPE_INFO(XVector4bTypeInfo)
XMATH_DECLARE_TYPE_INFO(XMatrix3fTypeInfo)
XMATH_DECLARE_TYPE_INFO(XMatrix43fTypeInfo)
XMATH_DECLARE_TYPE_INFO(XMatrix4fTypeInfo)
XMATH_DECLARE_TYPE_INFO(XBoundSphereTypeInfo)
XMATH_DECLARE_TYPE_INFO(XBoundBoxTypeInfo)
XMATH_DECLARE_TYPE_INFO(XFrustumTypeInfo)
XMATH_DECLARE_TYPE_INFO(XRayTypeInfo)
XMATH_DECLARE_TYPE_INFO(XQuatTypeInfo)

#undef XMATH_DECLARE_TYPE_INFO

}  // namespace XMath
