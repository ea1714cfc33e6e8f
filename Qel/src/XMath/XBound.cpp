/*
 * Builds bounding spheres and boxes from point arrays, from each other and under a matrix. The
 * sphere code compares squared distances and takes a root only for a length it has to store or
 * divide by. The box overloads differ in how a vertex is read: each passes a reader or a converter
 * to one of two shared loops, a running float minimum and maximum, or integer extremes converted
 * once at the end. Transformed vertices go through the float loop. No state is kept between calls.
 */
#include "XMath/XBound.h"

#include "XMath/QelMath.h"
#include "XMath/XMatrix4.h"
#include "XMath/XMatrix43.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

float DistanceSquared(const XVector3f& a, const XVector3f& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// p·R + t, for either matrix form (rows 0 to 2 the 3x3 part, row 3 the translation).
template <typename Matrix>
XVector3f TransformPoint(const Matrix& a, const XVector3f& p)
{
    // Each component sums one column: a matrix that scales by 2 and has (10, 0, 0) in row 3 takes
    // (1, 2, 3) to (12, 4, 6). The fourth column of an XMatrix4f is not read, so there is no
    // divide by w.
    return {p.x * a.m[0][0] + p.y * a.m[1][0] + p.z * a.m[2][0] + a.m[3][0],
            p.x * a.m[0][1] + p.y * a.m[1][1] + p.z * a.m[2][1] + a.m[3][1],
            p.x * a.m[0][2] + p.y * a.m[1][2] + p.z * a.m[2][2] + a.m[3][2]};
}

// out may be the sphere itself: the new radius is worked out before anything is written, and
// TransformPoint returns a whole new point.
template <typename Matrix>
void TransformSphere(XBoundSphere& out, const XBoundSphere& sphere, const Matrix& a)
{
    // Points are row vectors, so row r is where the matrix sends unit axis r. Rows of squared
    // length 4, 1 and 1 turn a radius of 3 into 6.
    const auto rowLengthSquared = [&](int r) { return a.m[r][0] * a.m[r][0] + a.m[r][1] * a.m[r][1] + a.m[r][2] * a.m[r][2]; };
    const float largest = std::max({rowLengthSquared(0), rowLengthSquared(1), rowLengthSquared(2)});
    // Inside this band the radius is passed on bit for bit, so the rounding in a rotation matrix
    // does not make it drift over repeated transforms. An empty sphere stays empty as long as
    // largest is above zero.
    const float radius = std::fabs(largest - 1.0f) < 0.01f ? sphere.radius : sphere.radius * QelSqrt(largest);
    out.center = TransformPoint(a, sphere.center);
    out.radius = radius;
}

// The first point with the smallest and the first with the largest value on one axis, searched
// from sentinels at the largest and the lowest float.
struct AxisExtremes
{
    uint32_t low = 0, high = 0;
    float lowValue = FLT_MAX, highValue = -FLT_MAX;

    // Two separate tests, since the first point has to replace both sentinels. The strict compares
    // keep the earlier index among equal values.
    void Add(float value, uint32_t index)
    {
        if (value < lowValue) lowValue = value, low = index;
        if (value > highValue) highValue = value, high = index;
    }
};

}  // namespace

// The first pass finds a seed sphere, the second grows it over the points left outside. The result
// depends on the order of the points and need not be the smallest sphere around them.
void XBoundSphere::FromPoints(const XVector3f* points, uint32_t count)
{
    // The seeding below reads at least point 0, so an empty array has to leave here.
    if (count == 0) {
        SetEmpty();
        return;
    }

    AxisExtremes extremes[3];
    for (uint32_t i = 0; i < count; ++i) {
        extremes[0].Add(points[i].x, i);
        extremes[1].Add(points[i].y, i);
        extremes[2].Add(points[i].z, i);
    }

    // The widest pair seeds the sphere; z is taken only when strictly widest.
    float spread[3];
    // The full distance between the two points counts, not only their difference along axis a.
    for (int a = 0; a < 3; ++a) spread[a] = DistanceSquared(points[extremes[a].low], points[extremes[a].high]);
    const int widest = spread[2] > spread[0] && spread[2] > spread[1] ? 2 : spread[0] >= spread[1] ? 0 : 1;
    const XVector3f& low = points[extremes[widest].low];
    const XVector3f& high = points[extremes[widest].high];

    center = {(low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f};
    // The centre is the midpoint of the pair, so either end would give this radius, up to
    // rounding.
    float radiusSquared = DistanceSquared(high, center);
    radius = QelSqrt(radiusSquared);

    // Each point outside moves the sphere towards it just far enough to touch it.
    for (uint32_t i = 0; i < count; ++i) {
        const XVector3f& p = points[i];
        const float distanceSquared = DistanceSquared(p, center);
        // Negated so that a NaN distance skips the point instead of spreading into the centre.
        if (!(distanceSquared > radiusSquared)) continue;
        const float distance = QelSqrt(distanceSquared);
        // The new sphere reaches from p to the far side of the old one. With centre 0, radius 1
        // and p at 3, newRadius is 2 and gap is 1, so the centre moves to 1 and the sphere covers
        // -1 to 3.
        const float newRadius = (distance + radius) * 0.5f;
        const float gap = distance - newRadius;
        center = {(p.x * gap + center.x * newRadius) / distance, (p.y * gap + center.y * newRadius) / distance,
                  (p.z * gap + center.z * newRadius) / distance};
        radius = newRadius;
        radiusSquared = newRadius * newRadius;
    }
}

void XBoundSphere::Union(XBoundSphere& out, const XBoundSphere& a, const XBoundSphere& b)
{
    // An empty sphere must not reach the arithmetic below, where its negative radius would count
    // as a size. Two empty inputs give b, which is itself empty.
    if (a.radius < 0.0f) {
        out = b;
        return;
    }
    if (b.radius < 0.0f) {
        out = a;
        return;
    }

    const XVector3f delta = {b.center.x - a.center.x, b.center.y - a.center.y, b.center.z - a.center.z};
    const float distanceSquared = delta.x * delta.x + delta.y * delta.y + delta.z * delta.z;
    const float radiusGap = b.radius - a.radius;
    // Centres no further apart than the difference of the radii mean that the larger sphere
    // contains the smaller: radii 5 and 2 with centres 3 apart still qualify.
    if (distanceSquared <= radiusGap * radiusGap) {
        out = radiusGap < 0.0f ? a : b;  // one holds the other
        return;
    }

    const float distance = QelSqrt(distanceSquared);
    // Built in a local because out may be a or b, whose radii are still read below.
    XBoundSphere result = a;
    if (distance > 0.000001f) {
        // The fraction of the way from a to b. Radii 1 and 2 with centres 5 apart give (1 + 5) /
        // 10 = 0.6, so the centre lies 3 from a and the radius becomes 4.
        const float along = (radiusGap + distance) / (2.0f * distance);
        result.center = {a.center.x + delta.x * along, a.center.y + delta.y * along, a.center.z + delta.z * along};
    }
    result.radius = (distance + a.radius + b.radius) * 0.5f;
    out = result;
}

void XBoundSphere::Transform(XBoundSphere& out, const XBoundSphere& sphere, const XMatrix43f& matrix)
{
    TransformSphere(out, sphere, matrix);
}

void XBoundSphere::Transform(XBoundSphere& out, const XBoundSphere& sphere, const XMatrix4f& matrix)
{
    TransformSphere(out, sphere, matrix);
}

void XBoundSphere::FromBox(XBoundSphere& out, const XBoundBox& box)
{
    if (box.IsEmpty()) {
        out.radius = -1.0f;
        return;
    }
    const XVector3f& lo = box.minimum;
    const XVector3f& hi = box.maximum;
    out.center = {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
    // Half the diagonal: a box from (0, 0, 0) to (2, 4, 4) has a diagonal of 6 and gives radius 3.
    out.radius = QelSqrt(DistanceSquared(hi, lo)) * 0.5f;
}

void XBoundBox::FromSphere(XBoundBox& out, const XBoundSphere& sphere)
{
    if (sphere.IsEmpty()) {
        // The shared constant keeps the result independent of the centre, which an empty sphere
        // need not have set.
        out = kEmpty;
        return;
    }
    const XVector3f& c = sphere.center;
    const float r = sphere.radius;
    out = {{c.x - r, c.y - r, c.z - r}, {c.x + r, c.y + r, c.z + r}};
}

namespace {

// Grows a box from the empty box by float points.
class FloatExtremes
{
public:
    // A NaN coordinate fails both of its compares and leaves that axis as it was.
    void Add(const XVector3f& p)
    {
        if (m_box.minimum.x > p.x) m_box.minimum.x = p.x;
        if (m_box.minimum.y > p.y) m_box.minimum.y = p.y;
        if (m_box.minimum.z > p.z) m_box.minimum.z = p.z;
        if (m_box.maximum.x < p.x) m_box.maximum.x = p.x;
        if (m_box.maximum.y < p.y) m_box.maximum.y = p.y;
        if (m_box.maximum.z < p.z) m_box.maximum.z = p.z;
    }

    const XBoundBox& Box() const { return m_box; }

private:
    XBoundBox m_box = XBoundBox::kEmpty;
};

// `read(i)` gives vertex i as float x, y and z.
template <typename Read>
XBoundBox BoxOfFloats(uint32_t count, Read read)
{
    FloatExtremes extremes;
    for (uint32_t i = 0; i < count; ++i) extremes.Add(read(i));
    return extremes.Box();
}

// The box is taken after each vertex has moved, so it fits the turned shape; bounding the turned
// corners of a finished box would usually be looser.
template <typename Read>
XBoundBox BoxOfTransformed(const XMatrix43f& matrix, uint32_t count, Read read)
{
    return BoxOfFloats(count, [&](uint32_t i) { return TransformPoint(matrix, read(i)); });
}

// The 16-bit conversions of a coordinate.
struct ScaledShort
{
    XVector3f scale;

    XVector3f operator()(int16_t x, int16_t y, int16_t z) const
    {
        // -32768 maps to -scale, and 16384 with a scale of 4 gives 2.
        constexpr float kUnit = 3.0517578125e-05f;  // 2^-15
        return {static_cast<float>(x) * scale.x * kUnit, static_cast<float>(y) * scale.y * kUnit,
                static_cast<float>(z) * scale.z * kUnit};
    }
};

struct ShiftedShort
{
    float factor;  // 1 / 2^shift

    // An exact power of two: shift 8 gives 1/256, so 384 converts to 1.5.
    explicit ShiftedShort(int shift) : factor(std::ldexp(1.0f, -shift)) {}

    XVector3f operator()(int16_t x, int16_t y, int16_t z) const
    {
        return {static_cast<float>(x) * factor, static_cast<float>(y) * factor, static_cast<float>(z) * factor};
    }
};

// Extremes found on the integers, then converted. A negative factor inverts its axis.
template <typename Vertex, typename Convert>
XBoundBox BoxOfShorts(const Vertex* vertices, uint32_t count, const Convert& convert)
{
    // The first vertex seeds both extremes, so there has to be one.
    if (count == 0) return XBoundBox::kEmpty;
    XVector3s lo = {vertices[0].x, vertices[0].y, vertices[0].z};
    XVector3s hi = lo;
    for (uint32_t i = 1; i < count; ++i) {
        const XVector3s v = {vertices[i].x, vertices[i].y, vertices[i].z};
        lo.Min(v);
        hi.Max(v);
    }
    // The conversion treats each axis by itself, which is why converting the two integer corners
    // is enough.
    return {convert(lo.x, lo.y, lo.z), convert(hi.x, hi.y, hi.z)};
}

template <typename Vertex, typename Convert>
XBoundBox BoxOfShortsTransformed(const XMatrix43f& matrix, const Vertex* vertices, uint32_t count, const Convert& convert)
{
    // Each vertex is converted before the matrix is applied. The matrix mixes the axes, so integer
    // extremes would not lead to the extremes of the result.
    return BoxOfTransformed(matrix, count,
                            [&](uint32_t i) { return convert(vertices[i].x, vertices[i].y, vertices[i].z); });
}

XVector3f ReadPacked(const XVector3f* vertices, uint32_t i) { return vertices[i]; }

// w is dropped: the vertex counts as a point whatever w holds.
XVector3f ReadPacked(const XVector4f* vertices, uint32_t i) { return {vertices[i].x, vertices[i].y, vertices[i].z}; }

// The stride separates whole vertices; x, y and z are three adjacent floats at the address that At
// returns.
XVector3f ReadStrided(const XStridedArray<const float>& vertices, uint32_t i)
{
    const float* p = vertices.At(static_cast<int32_t>(i));
    return {p[0], p[1], p[2]};
}

}  // namespace

void XBoundBox::FromArray(XBoundBox& out, const XVector3f* vertices, uint32_t count)
{
    out = BoxOfFloats(count, [&](uint32_t i) { return ReadPacked(vertices, i); });
}

void XBoundBox::FromArray(XBoundBox& out, const XVector4f* vertices, uint32_t count)
{
    out = BoxOfFloats(count, [&](uint32_t i) { return ReadPacked(vertices, i); });
}

void XBoundBox::FromArray(XBoundBox& out, const XStridedArray<const float>& vertices, uint32_t count)
{
    out = BoxOfFloats(count, [&](uint32_t i) { return ReadStrided(vertices, i); });
}

void XBoundBox::FromArray(XBoundBox& out, const XVector3s* vertices, uint32_t count, const XVector3f& scale)
{
    out = BoxOfShorts(vertices, count, ScaledShort{scale});
}

void XBoundBox::FromArray(XBoundBox& out, const XVector3s* vertices, uint32_t count, int shift)
{
    out = BoxOfShorts(vertices, count, ShiftedShort(shift));
}

void XBoundBox::FromArray(XBoundBox& out, const XVector4s* vertices, uint32_t count, const XVector3f& scale)
{
    out = BoxOfShorts(vertices, count, ScaledShort{scale});
}

void XBoundBox::FromArray(XBoundBox& out, const XVector4s* vertices, uint32_t count, int shift)
{
    out = BoxOfShorts(vertices, count, ShiftedShort(shift));
}

void XBoundBox::FromArrayTransformed(XBoundBox& out, const XMatrix43f& matrix, const XVector3f* vertices, uint32_t count)
{
    out = BoxOfTransformed(matrix, count, [&](uint32_t i) { return ReadPacked(vertices, i); });
}

void XBoundBox::FromArrayTransformed(XBoundBox& out, const XMatrix43f& matrix, const XVector4f* vertices, uint32_t count)
{
    out = BoxOfTransformed(matrix, count, [&](uint32_t i) { return ReadPacked(vertices, i); });
}

void XBoundBox::FromArrayTransformed(XBoundBox& out, const XMatrix43f& matrix, const XStridedArray<const float>& vertices,
                                     uint32_t count)
{
    out = BoxOfTransformed(matrix, count, [&](uint32_t i) { return ReadStrided(vertices, i); });
}

// Unlike the untransformed form, a negative scale does not invert an axis here, because the
// extremes are taken on the final positions.
void XBoundBox::FromArrayTransformed(XBoundBox& out, const XMatrix43f& matrix, const XVector3s* vertices, uint32_t count,
                                     const XVector3f& scale)
{
    out = BoxOfShortsTransformed(matrix, vertices, count, ScaledShort{scale});
}

void XBoundBox::FromArrayTransformed(XBoundBox& out, const XMatrix43f& matrix, const XVector3s* vertices, uint32_t count,
                                     int shift)
{
    out = BoxOfShortsTransformed(matrix, vertices, count, ShiftedShort(shift));
}

void XBoundBox::FromArrayTransformed(XBoundBox& out, const XMatrix43f& matrix, const XVector4s* vertices, uint32_t count,
                                     const XVector3f& scale)
{
    out = BoxOfShortsTransformed(matrix, vertices, count, ScaledShort{scale});
}

void XBoundBox::FromArrayTransformed(XBoundBox& out, const XMatrix43f& matrix, const XVector4s* vertices, uint32_t count,
                                     int shift)
{
    out = BoxOfShortsTransformed(matrix, vertices, count, ShiftedShort(shift));
}
