#pragma once
// The GUI's small value types: a 2-D vector, an axis-aligned rectangle, the 2-D affine transform
// in which items are placed and drawn (ChildLayout, also a list child's layout record), and the
// 3-D transform with a rotate order that carries GUI drawing into the render layers. All are
// float32 records copied by value; every operation is short, keeps no state and allocates
// nothing. The screen modes and hit regions, the relayout and every item's Draw use them.
//
// Degree conversions multiply by kPi (the float nearest pi) and divide by 180 in double
// precision, then store a float, so that every machine gets the same bits.

#include "XMath/XVector3.h"

#include <cmath>
#include <cstdint>

namespace Gui {

class DataCursor;

inline constexpr float kPi = 3.1415927f;

inline float DegreesToRadians(float Degrees)
{
    return static_cast<float>(static_cast<double>(Degrees) * static_cast<double>(kPi) / 180.0);
}

inline float RadiansToDegrees(double Radians)
{
    return static_cast<float>(Radians * 180.0 / static_cast<double>(kPi));
}

// A point, a size or a scale. Comparisons are exact: a NaN component makes two vectors unequal.
struct Vector2
{
    float x = 0.0f;
    float y = 0.0f;

    void Set(float X, float Y)
    {
        x = X;
        y = Y;
    }
    void Zero() { x = y = 0.0f; }

    Vector2& operator+=(Vector2 o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(Vector2 o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Component-wise.
    Vector2& operator*=(Vector2 o)
    {
        x *= o.x;
        y *= o.y;
        return *this;
    }
    Vector2& operator/=(Vector2 o)
    {
        x /= o.x;
        y /= o.y;
        return *this;
    }
    Vector2& operator/=(float s)
    {
        x /= s;
        y /= s;
        return *this;
    }
    friend Vector2 operator+(Vector2 a, Vector2 b) { return a += b; }
    friend Vector2 operator-(Vector2 a, Vector2 b) { return a -= b; }
    friend Vector2 operator*(Vector2 a, Vector2 b) { return a *= b; }
    friend Vector2 operator/(Vector2 a, Vector2 b) { return a /= b; }
    friend Vector2 operator/(Vector2 a, float s) { return a /= s; }
    friend bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

    // Component-wise, in place.
    void Min(Vector2 o)
    {
        x = o.x < x ? o.x : x;
        y = o.y < y ? o.y : y;
    }
    void Max(Vector2 o)
    {
        x = o.x > x ? o.x : x;
        y = o.y > y ? o.y : y;
    }

    float Length() const { return std::sqrt(x * x + y * y); }
};

// Component-wise, into a new vector.
inline Vector2 Min(Vector2 a, Vector2 b)
{
    a.Min(b);
    return a;
}
inline Vector2 Max(Vector2 a, Vector2 b)
{
    a.Max(b);
    return a;
}

// The near corner (x0, y0), then the far corner (x1, y1). Valid when x1 >= x0 and y1 >= y0. The
// near edges are inside, the far edges outside.
struct Rect
{
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;

    void Set(float X0, float Y0, float X1, float Y1)
    {
        x0 = X0;
        y0 = Y0;
        x1 = X1;
        y1 = Y1;
    }
    void Set(Vector2 Near, Vector2 Far) { Set(Near.x, Near.y, Far.x, Far.y); }
    void Zero() { Set(0.0f, 0.0f, 0.0f, 0.0f); }

    float Width() const { return x1 - x0; }
    float Height() const { return y1 - y0; }
    Vector2 Size() const { return {Width(), Height()}; }
    float CentreX() const { return (x0 + x1) * 0.5f; }
    float CentreY() const { return (y0 + y1) * 0.5f; }
    Vector2 Centre() const { return {CentreX(), CentreY()}; }

    // The corners by their x and y: 00 is (x0, y0), 11 (x1, y1), 10 (x1, y0), 01 (x0, y1).
    void SetCorner00(float X, float Y)
    {
        x0 = X;
        y0 = Y;
    }
    void SetCorner11(float X, float Y)
    {
        x1 = X;
        y1 = Y;
    }
    void SetCorner10(float X, float Y)
    {
        x1 = X;
        y0 = Y;
    }
    void SetCorner01(float X, float Y)
    {
        x0 = X;
        y1 = Y;
    }
    void SetCorner00(Vector2 v) { SetCorner00(v.x, v.y); }
    void SetCorner11(Vector2 v) { SetCorner11(v.x, v.y); }
    void SetCorner10(Vector2 v) { SetCorner10(v.x, v.y); }
    void SetCorner01(Vector2 v) { SetCorner01(v.x, v.y); }

    // From the near corner.
    void SetSize(float W, float H)
    {
        x1 = x0 + W;
        y1 = y0 + H;
    }
    void SetWidth(float W) { x1 = x0 + W; }
    void SetHeight(float H) { y1 = y0 + H; }
    // Keeps the size.
    void MoveTo(float X, float Y)
    {
        const float W = Width();
        const float H = Height();
        Set(X, Y, X + W, Y + H);
    }
    void Offset(float Dx, float Dy)
    {
        x0 += Dx;
        y0 += Dy;
        x1 += Dx;
        y1 += Dy;
    }
    void Grow(float d)
    {
        x0 -= d;
        y0 -= d;
        x1 += d;
        y1 += d;
    }
    // A side that would turn over collapses onto its centre.
    void Shrink(float d)
    {
        x0 += d;
        y0 += d;
        x1 -= d;
        y1 -= d;
        if (x0 > x1) x0 = x1 = (x0 + x1) * 0.5f;
        if (y0 > y1) y0 = y1 = (y0 + y1) * 0.5f;
    }

    // r moved by the parent's near corner, its far corner cut to the parent's; true when
    // something of it is left (x0 < x1 and y0 < y1).
    static bool PlaceIn(const Rect& r, const Rect& Parent, Rect& Out)
    {
        Out = r;
        Out.Offset(Parent.x0, Parent.y0);
        if (Parent.x1 < Out.x1) Out.x1 = Parent.x1;
        if (Parent.y1 < Out.y1) Out.y1 = Parent.y1;
        return Out.x0 < Out.x1 && Out.y0 < Out.y1;
    }

    bool IsValid() const { return x1 >= x0 && y1 >= y0; }
    bool Contains(Vector2 p) const { return x0 <= p.x && p.x < x1 && y0 <= p.y && p.y < y1; }

    // Four float32: x, y, width, height.
    void Read(DataCursor& Cursor);
};

// The 2-D affine transform: p maps to (m00 px + m01 py + x, m10 px + m11 py + y). spare is no part
// of the mapping: it rides along as a depth and becomes the z of the translation when the
// transform is raised to 3-D. Operations that build a new transform set it to 0.
struct ChildLayout
{
    float m00 = 1.0f;
    float m01 = 0.0f;
    float m10 = 0.0f;
    float m11 = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float spare = 0.0f;

    static ChildLayout Identity() { return {}; }
    static ChildLayout Scale(Vector2 s) { return {s.x, 0.0f, 0.0f, s.y, 0.0f, 0.0f, 0.0f}; }

    // The matrix and spare are kept.
    void SetTranslation(Vector2 v)
    {
        x = v.x;
        y = v.y;
    }
    Vector2 GetTranslation() const { return {x, y}; }
    // (x, y, spare), and the flat form (x, y, 0).
    XVector3f GetTranslation3() const { return {x, y, spare}; }
    XVector3f GetFlatTranslation3() const { return {x, y, 0.0f}; }

    // The matrix becomes the rotation by the angle; translation and spare are kept.
    void SetRotation(float Degrees)
    {
        const float r = DegreesToRadians(Degrees);
        const float c = std::cos(r);
        const float s = std::sin(r);
        m00 = c;
        m01 = -s;
        m10 = s;
        m11 = c;
    }

    // Applies Inner first, then Outer.
    static ChildLayout Compose(const ChildLayout& Outer, const ChildLayout& Inner)
    {
        const ChildLayout& A = Outer;
        const ChildLayout& B = Inner;
        return {A.m00 * B.m00 + A.m01 * B.m10,
                A.m00 * B.m01 + A.m01 * B.m11,
                A.m10 * B.m00 + A.m11 * B.m10,
                A.m10 * B.m01 + A.m11 * B.m11,
                A.m00 * B.x + A.m01 * B.y + A.x,
                A.m10 * B.x + A.m11 * B.y + A.y,
                0.0f};
    }

    // No test for a zero determinant: a degenerate transform gives non-finite values.
    ChildLayout Inverse() const
    {
        const float k = 1.0f / (m00 * m11 - m01 * m10);
        return {m11 * k, -m01 * k, -m10 * k, m00 * k, (m01 * y - m11 * x) * k, -(m00 * y - m10 * x) * k, 0.0f};
    }

    // Row 0 (m00, m01, x) times (or divided by) s.x, row 1 by s.y.
    void PreScale(Vector2 s)
    {
        m00 *= s.x;
        m01 *= s.x;
        x *= s.x;
        m10 *= s.y;
        m11 *= s.y;
        y *= s.y;
        spare = 0.0f;
    }
    void PreDivide(Vector2 s)
    {
        m00 /= s.x;
        m01 /= s.x;
        x /= s.x;
        m10 /= s.y;
        m11 /= s.y;
        y /= s.y;
        spare = 0.0f;
    }

    Vector2 Transform(Vector2 p) const { return {m00 * p.x + m01 * p.y + x, m10 * p.x + m11 * p.y + y}; }
    XVector3f Transform(float Px, float Py) const
    {
        const Vector2 p = Transform(Vector2{Px, Py});
        return {p.x, p.y, 0.0f};
    }

    Vector2 AxisLengths() const { return {std::sqrt(m00 * m00 + m01 * m01), std::sqrt(m10 * m10 + m11 * m11)}; }
    // Degrees, -180 to 180: the angle of a rotation.
    float Angle() const
    {
        const Vector2 lengths = AxisLengths();
        return RadiansToDegrees(std::atan2(-m01 / lengths.y, m00 / lengths.x));
    }

    // The map that sends P0 to (0, 0), P1 to (1, 0) and P2 to (0, 1): a point lies in the triangle
    // when both results are at least 0 and their sum at most 1. spare is left alone; a degenerate
    // triangle gives non-finite values, which match no point.
    void SetFromThreePoints(Vector2 P0, Vector2 P1, Vector2 P2)
    {
        const Vector2 u = P1 - P0;
        const Vector2 w = P2 - P0;
        const float k = 1.0f / (u.x * w.y - u.y * w.x);
        m00 = w.y * k;
        m01 = -w.x * k;
        m10 = -u.y * k;
        m11 = u.x * k;
        x = -(m00 * P0.x + m01 * P0.y);
        y = -(m10 * P0.x + m11 * P0.y);
    }

    // Rows (m00, m01, 0), (m10, m11, 0), (0, 0, 1).
    void Raise(float (&M)[3][3]) const
    {
        M[0][0] = m00;
        M[0][1] = m01;
        M[0][2] = 0.0f;
        M[1][0] = m10;
        M[1][1] = m11;
        M[1][2] = 0.0f;
        M[2][0] = 0.0f;
        M[2][1] = 0.0f;
        M[2][2] = 1.0f;
    }

    // Three float32: x, y and an angle in degrees; the matrix is that rotation, spare 0.
    void Read(DataCursor& Cursor);
};

// p maps to M p + t (M by rows). The rotate order says how Euler angles become M; every
// constructor and composition sets it to 3.
struct Transform3D
{
    float m[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    XVector3f t = {0.0f, 0.0f, 0.0f};
    int32_t RotateOrder = 3;

    static Transform3D Identity() { return {}; }
    static Transform3D Translation(const XVector3f& v)
    {
        Transform3D T;
        T.t = v;
        return T;
    }
    static Transform3D Scale(float Sx, float Sy, float Sz)
    {
        Transform3D T;
        T.m[0][0] = Sx;
        T.m[1][1] = Sy;
        T.m[2][2] = Sz;
        return T;
    }
    // diag(gx, gy, 1): GUI coordinates into a layer's half-size space.
    static Transform3D GuiScale(Vector2 g) { return Scale(g.x, g.y, 1.0f); }

    void SetTranslation(const XVector3f& v) { t = v; }
    void SetTranslation(Vector2 v) { t = {v.x, v.y, 0.0f}; }
    void AddTranslation(const XVector3f& v)
    {
        t.x += v.x;
        t.y += v.y;
        t.z += v.z;
    }
    // M diag(s): each row's entries times (s.x, s.y, s.z).
    void ScaleColumns(const XVector3f& s)
    {
        for (auto& row : m) {
            row[0] *= s.x;
            row[1] *= s.y;
            row[2] *= s.z;
        }
    }
    void SetRotateOrder(int32_t Order) { RotateOrder = Order; }
    // The matrix from Euler angles in radians, by the rotate order (2, 3 or 5); translation and
    // order are kept. Another order is reported and leaves the matrix.
    void SetRotation(float Ax, float Ay, float Az);

    // Applies Inner first, then Outer.
    static Transform3D Compose(const Transform3D& Outer, const Transform3D& Inner);
    // The same with a 2-D inner transform raised to 3-D, its spare as the translation's z.
    static Transform3D Compose(const Transform3D& Outer, const ChildLayout& Inner);
    // By cofactors; no test for a zero determinant.
    Transform3D Inverse() const;
    // The matrix transposed, the translation and order copied.
    Transform3D Transposed() const;

    XVector3f TransformPoint(const XVector3f& p) const
    {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + t.x,
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + t.y,
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + t.z};
    }
    XVector3f TransformPoint(Vector2 p) const { return TransformPoint(XVector3f{p.x, p.y, 0.0f}); }

    float RowLength(int Row) const
    {
        const float* r = m[Row];
        return std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    }
    XVector3f RowLengths() const { return {RowLength(0), RowLength(1), RowLength(2)}; }
};

}  // namespace Gui
