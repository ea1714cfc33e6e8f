/*
 * Builds, combines, tests and takes apart 3x3 matrices that act on row vectors. The setters funnel
 * through Set, which overwrites all nine elements, while the rotation, scale and in-place
 * transpose methods update what is already there and so need a matrix that has been set. Products,
 * transposes and inverses are finished in a local matrix and copied out last, so the output may be
 * an input. ToAxisAngle recovers what SetAxisAngle puts in, with separate paths near zero and near
 * a half turn.
 */
#include "XMath/XMatrix3.h"

#include "XMath/QelMath.h"

#include <algorithm>
#include <cmath>

void XMatrix3f::Set(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22)
{
    m[0][0] = m00, m[0][1] = m01, m[0][2] = m02;
    m[1][0] = m10, m[1][1] = m11, m[1][2] = m12;
    m[2][0] = m20, m[2][1] = m21, m[2][2] = m22;
}

void XMatrix3f::SetIdentity() { SetScale(1.0f, 1.0f, 1.0f); }

void XMatrix3f::SetScale(float a, float b, float c) { Set(a, 0.0f, 0.0f, 0.0f, b, 0.0f, 0.0f, 0.0f, c); }

void XMatrix3f::SetScale(const XVector3f& scale) { SetScale(scale.x, scale.y, scale.z); }

// A quarter turn about (0, 0, 1) has s = 1, c = 0 and t = 1, so row 0 becomes (0, 1, 0): x turns
// into y. The terms assume a unit axis; another length does not in general give a rotation.
void XMatrix3f::SetAxisAngle(float x, float y, float z, float angle)
{
    float s, c;
    QelSinCos(angle, s, c);
    const float t = 1.0f - c;
    const float xyt = x * y * t, xzt = x * z * t, yzt = y * z * t;
    Set(c + x * x * t, xyt + z * s, xzt - y * s,
        xyt - z * s, c + y * y * t, yzt + x * s,
        xzt + y * s, yzt - x * s, c + z * z * t);
}

void XMatrix3f::SetAxisAngle(const XVector3f& axis, float angle) { SetAxisAngle(axis.x, axis.y, axis.z, angle); }

void XMatrix3f::Multiply(const XMatrix3f& first, const XMatrix3f& second, XMatrix3f& out)
{
    XMatrix3f product;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            product.m[r][c] = first.m[r][0] * second.m[0][c] + first.m[r][1] * second.m[1][c] + first.m[r][2] * second.m[2][c];
    out = product;
}

void XMatrix3f::Transpose(XMatrix3f& out, const XMatrix3f& source)
{
    XMatrix3f transposed;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) transposed.m[r][c] = source.m[c][r];
    out = transposed;
}

void XMatrix3f::TransposeInPlace()
{
    std::swap(m[0][1], m[1][0]);
    std::swap(m[0][2], m[2][0]);
    std::swap(m[1][2], m[2][1]);
}

void XMatrix3f::RotateX(float angle)
{
    float s, c;
    QelSinCos(angle, s, c);
    for (auto& row : m) QelRotatePair(row[1], row[2], c, s);
}

void XMatrix3f::RotateY(float angle)
{
    float s, c;
    QelSinCos(angle, s, c);
    for (auto& row : m) QelRotatePair(row[2], row[0], c, s);
}

void XMatrix3f::RotateZ(float angle)
{
    float s, c;
    QelSinCos(angle, s, c);
    for (auto& row : m) QelRotatePair(row[0], row[1], c, s);
}

// Works on rows 1 and 2 where RotateX works on columns. The pair is passed in reverse because the
// negated sine changes sides: column 1 receives it in M·Rx, row 2 in Rx·M. The other two axes
// follow the same pattern.
void XMatrix3f::PreRotateX(float angle)
{
    float s, c;
    QelSinCos(angle, s, c);
    for (int col = 0; col < 3; ++col) QelRotatePair(m[2][col], m[1][col], c, s);
}

void XMatrix3f::PreRotateY(float angle)
{
    float s, c;
    QelSinCos(angle, s, c);
    for (int col = 0; col < 3; ++col) QelRotatePair(m[0][col], m[2][col], c, s);
}

void XMatrix3f::PreRotateZ(float angle)
{
    float s, c;
    QelSinCos(angle, s, c);
    for (int col = 0; col < 3; ++col) QelRotatePair(m[1][col], m[0][col], c, s);
}

// Each call multiplies on the right, so a point is turned by gamma first and beta last. Rotations
// do not commute, so reordering the calls changes the result.
void XMatrix3f::Rotate(float alpha, float beta, float gamma)
{
    RotateZ(gamma);
    RotateX(alpha);
    RotateY(beta);
}

void XMatrix3f::Scale(float a, float b, float c)
{
    for (auto& row : m) {
        row[0] *= a;
        row[1] *= b;
        row[2] *= c;
    }
}

void XMatrix3f::PreScale(float a, float b, float c)
{
    const float factors[3] = {a, b, c};
    for (int r = 0; r < 3; ++r)
        for (float& element : m[r]) element *= factors[r];
}

bool XMatrix3f::IsIdentity(float tolerance) const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (QelDiffersBeyond(m[r][c], r == c ? 1.0f : 0.0f, tolerance)) return false;
    return true;
}

namespace {

float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

// The sign of the determinant is not examined, so a mirror such as SetScale(1, 1, -1) passes as
// well.
bool XMatrix3f::IsOrthonormal() const
{
    return QelIsNearlyEqual(Dot(m[0], m[0]), 1.0f) && QelIsNearlyEqual(Dot(m[1], m[1]), 1.0f) &&
           QelIsNearlyEqual(Dot(m[2], m[2]), 1.0f) && QelIsNearlyZero(Dot(m[0], m[1])) &&
           QelIsNearlyZero(Dot(m[0], m[2])) && QelIsNearlyZero(Dot(m[1], m[2]));
}

float XMatrix3f::Determinant() const
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) + m[1][0] * (m[2][1] * m[0][2] - m[2][2] * m[0][1]) +
           m[2][0] * (m[0][1] * m[1][2] - m[0][2] * m[1][1]);
}

HRESULT XMatrix3f::Invert(XMatrix3f& out) const
{
    const float det = Determinant();
    // Negated because a NaN fails every ordered comparison and so ends up here too; a plain
    // less-than would let it through.
    if (!(std::fabs(det) >= kQelMathTolerance)) return E_FAIL;

    const float inv = 1.0f / det;
    // The transposed cofactors; row 0 holds the terms of the determinant above.
    XMatrix3f inverse;
    inverse.Set((m[1][1] * m[2][2] - m[1][2] * m[2][1]) * inv, (m[2][1] * m[0][2] - m[2][2] * m[0][1]) * inv,
                (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv,
                (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * inv, (m[2][2] * m[0][0] - m[2][0] * m[0][2]) * inv,
                (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv,
                (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * inv, (m[2][0] * m[0][1] - m[2][1] * m[0][0]) * inv,
                (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv);
    out = inverse;
    return S_OK;
}

namespace {

// |M·a − a|² with a as a column vector: small when a lies on the rotation axis.
float AxisResidual(const float (&m)[3][3], const XVector3f& a)
{
    const float v[3] = {a.x, a.y, a.z};
    float sum = 0.0f;
    for (int r = 0; r < 3; ++r) {
        const float d = Dot(m[r], v) - v[r];
        sum = sum + d * d;
    }
    return sum;
}

}  // namespace

void XMatrix3f::ToAxisAngle(XVector3f& axis, float& angle) const
{
    // The diagonal of a rotation sums to 1 + 2·cos(angle), so k is the cosine. Rounding can push
    // it past ±1, where acos would return NaN, hence the fixed results at both ends.
    const float k = (m[0][0] + m[1][1] + m[2][2] - 1.0f) * 0.5f;
    if (k <= -1.0f)
        angle = 3.1415927f;
    else if (k < 1.0f)
        angle = static_cast<float>(std::acos(static_cast<double>(k)));
    else
        angle = 0.0f;

    XVector3f a = {m[1][2] - m[2][1], m[2][0] - m[0][2], m[0][1] - m[1][0]};
    // For a rotation these differences are the axis times 2·sin(angle): a quarter turn about z
    // gives (0, 0, 2), length 2 and axis (0, 0, 1).
    const float length = QelSqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    if (length > 0.000001f) {
        axis = {a.x / length, a.y / length, a.z / length};
        return;
    }
    // A vanishing sine means an angle near 0 or near pi, and 1 lies well between them. Near 0 the
    // axis hardly matters, so x is reported.
    if (!(angle > 1.0f)) {
        axis = {1.0f, 0.0f, 0.0f};
        return;
    }

    // A half turn: M = 2·a·aᵀ − I, so the diagonal gives the axis up to the signs of its
    // components. Rounding can push a diagonal element just below −1; that component is 0.
    a = {QelSqrt(std::max(0.0f, (m[0][0] + 1.0f) * 0.5f)), QelSqrt(std::max(0.0f, (m[1][1] + 1.0f) * 0.5f)),
         QelSqrt(std::max(0.0f, (m[2][2] + 1.0f) * 0.5f))};
    // An axis and its negative describe the same half turn, so four sign patterns remain: three
    // are tested and the fourth is the fallback. For axis (0.6, -0.8, 0) the first candidate (0.6,
    // 0.8, 0) leaves a residual of 1, the second 0.
    const XVector3f candidates[3] = {a, {a.x, -a.y, a.z}, {a.x, -a.y, -a.z}};
    for (const XVector3f& candidate : candidates) {
        if (AxisResidual(m, candidate) < 0.000001f) {
            axis = candidate;
            return;
        }
    }
    axis = {a.x, a.y, -a.z};
}
