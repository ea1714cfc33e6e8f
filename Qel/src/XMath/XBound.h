#pragma once
// Bounding volumes: the sphere and the axis-aligned box, their empty states, conversions between
// them, and the bounds of vertex arrays in the layouts scenes store them in.

#include "XMath/XStridedArray.h"
#include "XMath/XVector3.h"
#include "XMath/XVector4.h"

#include <cstdint>

struct XBoundBox;
struct XMatrix43f;
struct XMatrix4f;

// A negative radius means empty; the empty sphere has radius -1.
struct XBoundSphere
{
    XVector3f center;
    float radius;

    XBoundSphere& SetEmpty()
    {
        radius = -1.0f;
        return *this;
    }
    bool IsEmpty() const { return radius < 0.0f; }
    float GetRadius() const { return radius; }

    // A sphere around the points, grown from the widest of the three axis-extreme pairs.
    // No points give the empty sphere.
    void FromPoints(const XVector3f* points, uint32_t count);

    // A sphere holding both. out may be either input.
    static void Union(XBoundSphere& out, const XBoundSphere& a, const XBoundSphere& b);
    // The centre transformed as a point; the radius grows with the longest axis of the 3x3 part
    // unless that is within 1% of unit length (squared).
    static void Transform(XBoundSphere& out, const XBoundSphere& sphere, const XMatrix43f& matrix);
    static void Transform(XBoundSphere& out, const XBoundSphere& sphere, const XMatrix4f& matrix);
    // The sphere through the box's corners; an empty box gives radius -1 and leaves the centre.
    static void FromBox(XBoundSphere& out, const XBoundBox& box);
};

// Empty when maximum x < minimum x.
struct XBoundBox
{
    XVector3f minimum;
    XVector3f maximum;

    // Every minimum at the largest float, every maximum at its negation.
    static const XBoundBox kEmpty;

    bool IsEmpty() const { return maximum.x < minimum.x; }

    static void FromSphere(XBoundBox& out, const XBoundSphere& sphere);

    // The box of a vertex array; no vertices give the empty box. The 16-bit layouts read x, y and
    // z only and convert them as value · scale · 2^-15 or as value / 2^shift (shift 0 to 30);
    // without a transform the extremes are found on the integers and then converted, so a
    // negative scale leaves that axis inverted.
    static void FromArray(XBoundBox& out, const XVector3f* vertices, uint32_t count);
    static void FromArray(XBoundBox& out, const XVector4f* vertices, uint32_t count);
    static void FromArray(XBoundBox& out, const XStridedArray<const float>& vertices, uint32_t count);
    static void FromArray(XBoundBox& out, const XVector3s* vertices, uint32_t count, const XVector3f& scale);
    static void FromArray(XBoundBox& out, const XVector3s* vertices, uint32_t count, int shift);
    static void FromArray(XBoundBox& out, const XVector4s* vertices, uint32_t count, const XVector3f& scale);
    static void FromArray(XBoundBox& out, const XVector4s* vertices, uint32_t count, int shift);

    // The box of the vertices after each is transformed as a point.
    static void FromArrayTransformed(XBoundBox& out, const XMatrix43f& matrix, const XVector3f* vertices, uint32_t count);
    static void FromArrayTransformed(XBoundBox& out, const XMatrix43f& matrix, const XVector4f* vertices, uint32_t count);
    static void FromArrayTransformed(XBoundBox& out, const XMatrix43f& matrix, const XStridedArray<const float>& vertices,
                                     uint32_t count);
    static void FromArrayTransformed(XBoundBox& out, const XMatrix43f& matrix, const XVector3s* vertices, uint32_t count,
                                     const XVector3f& scale);
    static void FromArrayTransformed(XBoundBox& out, const XMatrix43f& matrix, const XVector3s* vertices, uint32_t count,
                                     int shift);
    static void FromArrayTransformed(XBoundBox& out, const XMatrix43f& matrix, const XVector4s* vertices, uint32_t count,
                                     const XVector3f& scale);
    static void FromArrayTransformed(XBoundBox& out, const XMatrix43f& matrix, const XVector4s* vertices, uint32_t count,
                                     int shift);
};

inline constexpr XBoundBox XBoundBox::kEmpty = {{3.4028235e38f, 3.4028235e38f, 3.4028235e38f},
                                                {-3.4028235e38f, -3.4028235e38f, -3.4028235e38f}};
