/*
 * Implements the 4x4 matrix for row vectors, with the translation in row 3 and the projective
 * terms in column 3. Post operations combine columns and therefore also act on the translation,
 * while pre operations combine rows. The general inverse is built from Minor through Determinant
 * and Adjugate; the affine one checks column 3 and hands the work to XMatrix43f. Results that
 * depend on several source elements are gathered locally before the output is written, so source
 * and output may be the same object.
 */
#include "XMath/XMatrix4.h"

#include "XMath/QelMath.h"
#include "XMath/XMatrix3.h"
#include "XMath/XMatrix43.h"

#include <cmath>

namespace {

// Uses the standard library in double precision, whereas XMatrix3f goes through QelSinCos and its
// 65536 steps per turn. The same angle can therefore give slightly different elements in the two
// classes.
void SinCos(float angle, float& s, float& c)
{
    s = static_cast<float>(std::sin(static_cast<double>(angle)));
    c = static_cast<float>(std::cos(static_cast<double>(angle)));
}

// The determinant of what is left of the matrix without one row and one column.
float Minor(const XMatrix4f& a, int row, int col)
{
    // r and c list the rows and columns that are kept, in ascending order: leaving out row 1 gives
    // r = {0, 2, 3}. That order matters, since swapping two entries would flip the determinant's
    // sign.
    int r[3], c[3];
    for (int i = 0, n = 0; i < 4; ++i)
        if (i != row) r[n++] = i;
    for (int i = 0, n = 0; i < 4; ++i)
        if (i != col) c[n++] = i;
    return QelDet3(a.m[r[0]][c[0]], a.m[r[1]][c[0]], a.m[r[2]][c[0]], a.m[r[0]][c[1]], a.m[r[1]][c[1]],
                   a.m[r[2]][c[1]], a.m[r[0]][c[2]], a.m[r[1]][c[2]], a.m[r[2]][c[2]]);
}

}  // namespace

void XMatrix4f::Set(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                    float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33)
{
    m[0][0] = m00, m[0][1] = m01, m[0][2] = m02, m[0][3] = m03;
    m[1][0] = m10, m[1][1] = m11, m[1][2] = m12, m[1][3] = m13;
    m[2][0] = m20, m[2][1] = m21, m[2][2] = m22, m[2][3] = m23;
    m[3][0] = m30, m[3][1] = m31, m[3][2] = m32, m[3][3] = m33;
}

void XMatrix4f::SetIdentity() { SetScale(1.0f, 1.0f, 1.0f); }

void XMatrix4f::SetScale(float a, float b, float c)
{
    Set(a, 0.0f, 0.0f, 0.0f, 0.0f, b, 0.0f, 0.0f, 0.0f, 0.0f, c, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
}

void XMatrix4f::SetTranslation(float a, float b, float c)
{
    SetIdentity();
    m[3][0] = a;
    m[3][1] = b;
    m[3][2] = c;
}

void XMatrix4f::SetAxisAngle(float x, float y, float z, float angle)
{
    float s, c;
    SinCos(angle, s, c);
    const float t = 1.0f - c;
    const float xyt = x * y * t, xzt = x * z * t, yzt = y * z * t;
    Set(c + x * x * t, xyt + z * s, xzt - y * s, 0.0f,
        xyt - z * s, c + y * y * t, yzt + x * s, 0.0f,
        xzt + y * s, yzt - x * s, c + z * z * t, 0.0f,
        0.0f, 0.0f, 0.0f, 1.0f);
}

void XMatrix4f::SetAxisAngle(const XVector3f& axis, float angle) { SetAxisAngle(axis.x, axis.y, axis.z, angle); }

void XMatrix4f::Multiply(const XMatrix4f& first, const XMatrix4f& second, XMatrix4f& out)
{
    XMatrix4f product;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            product.m[r][c] = first.m[r][0] * second.m[0][c] + first.m[r][1] * second.m[1][c] +
                              first.m[r][2] * second.m[2][c] + first.m[r][3] * second.m[3][c];
    out = product;
}

// Gives the product Multiply would give if the affine matrix were widened with a fourth column of
// 0, 0, 0, 1, but skips the terms that column makes trivial.
void XMatrix4f::MultiplyAffine(const XMatrix43f& affine, const XMatrix4f& matrix, XMatrix4f& out)
{
    XMatrix4f product;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            product.m[r][c] = affine.m[r][0] * matrix.m[0][c] + affine.m[r][1] * matrix.m[1][c] +
                              affine.m[r][2] * matrix.m[2][c];
    // The translation row's fourth element is 1: it adds row 3 of the matrix.
    for (int c = 0; c < 4; ++c) product.m[3][c] = product.m[3][c] + matrix.m[3][c];
    out = product;
}

void XMatrix4f::Transpose(XMatrix4f& out, const XMatrix4f& source)
{
    XMatrix4f transposed;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) transposed.m[r][c] = source.m[c][r];
    out = transposed;
}

// The loop covers all four rows, so an existing translation in row 3 is rotated too.
void XMatrix4f::RotateX(float angle)
{
    float s, c;
    SinCos(angle, s, c);
    for (auto& row : m) QelRotatePair(row[1], row[2], c, s);
}

void XMatrix4f::RotateY(float angle)
{
    float s, c;
    SinCos(angle, s, c);
    for (auto& row : m) QelRotatePair(row[2], row[0], c, s);
}

void XMatrix4f::RotateZ(float angle)
{
    float s, c;
    SinCos(angle, s, c);
    for (auto& row : m) QelRotatePair(row[0], row[1], c, s);
}

// Mixes rows 1 and 2 only, so the translation stays put, unlike in RotateX. All four columns take
// part, which keeps projective terms consistent with the turned rows.
void XMatrix4f::PreRotateX(float angle)
{
    float s, c;
    SinCos(angle, s, c);
    for (int col = 0; col < 4; ++col) QelRotatePair(m[2][col], m[1][col], c, s);
}

void XMatrix4f::PreRotateY(float angle)
{
    float s, c;
    SinCos(angle, s, c);
    for (int col = 0; col < 4; ++col) QelRotatePair(m[0][col], m[2][col], c, s);
}

void XMatrix4f::PreRotateZ(float angle)
{
    float s, c;
    SinCos(angle, s, c);
    for (int col = 0; col < 4; ++col) QelRotatePair(m[1][col], m[0][col], c, s);
}

void XMatrix4f::Scale(float a, float b, float c)
{
    for (auto& row : m) {
        row[0] *= a;
        row[1] *= b;
        row[2] *= c;
    }
}

void XMatrix4f::PreScale(float a, float b, float c)
{
    const float factors[3] = {a, b, c};
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) m[r][col] *= factors[r];
}

// Each row moves in proportion to its fourth element. With a fourth column of 0, 0, 0, 1 only row
// 3 changes, and it gains exactly (a, b, c).
void XMatrix4f::Translate(float a, float b, float c)
{
    for (auto& row : m) {
        row[0] += row[3] * a;
        row[1] += row[3] * b;
        row[2] += row[3] * c;
    }
}

// The offset passes through rows 0 to 2 before it reaches the translation. After SetScale(2, 2,
// 2), PreTranslate(1, 0, 0) adds 2 to m[3][0], where Translate(1, 0, 0) adds 1. Column 3 is not
// touched.
void XMatrix4f::PreTranslate(float a, float b, float c)
{
    for (int col = 0; col < 3; ++col) m[3][col] += a * m[0][col] + b * m[1][col] + c * m[2][col];
}

void XMatrix4f::TransformPoint(const XVector3f& point, XVector3f& out) const
{
    // The copy lets out be the same object as point; otherwise the new x would enter the sums for
    // y and z. The point counts as having w = 1, and no resulting w is computed or divided by.
    const XVector3f p = point;
    out.x = p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0];
    out.y = p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1];
    out.z = p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2];
}

void XMatrix4f::TransformVector4(const XVector4f& vector, XVector4f& out) const
{
    const float v[4] = {vector.x, vector.y, vector.z, vector.w};
    float result[4];
    // Row 3 is weighted by w, so a vector with w = 0 ignores the translation.
    for (int c = 0; c < 4; ++c) result[c] = v[0] * m[0][c] + v[1] * m[1][c] + v[2] * m[2][c] + v[3] * m[3][c];
    out.Set(result[0], result[1], result[2], result[3]);
}

bool XMatrix4f::IsEqual(const XMatrix4f& other, float tolerance) const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (QelDiffersBeyond(m[r][c], other.m[r][c], tolerance)) return false;
    return true;
}

float XMatrix4f::Determinant() const
{
    return m[0][0] * Minor(*this, 0, 0) - m[0][1] * Minor(*this, 0, 1) + m[0][2] * Minor(*this, 0, 2) -
           m[0][3] * Minor(*this, 0, 3);
}

void XMatrix4f::Adjugate(XMatrix4f& out, const XMatrix4f& source)
{
    XMatrix4f adjugate;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // Row and column are swapped on purpose: the adjugate is the transpose of the
            // cofactors. For the diagonal 2, 3, 4, 1, element [0][0] is 3·4·1 = 12, and dividing
            // by the determinant 24 gives the expected 0.5.
            const float minor = Minor(source, c, r);
            adjugate.m[r][c] = (r + c) % 2 == 0 ? minor : -minor;
        }
    out = adjugate;
}

HRESULT XMatrix4f::Invert(XMatrix4f& out, const XMatrix4f& source)
{
    // Must come before Adjugate, which overwrites source when out is the same matrix.
    const float det = source.Determinant();
    Adjugate(out, source);
    // On this failure out already holds the adjugate, unlike XMatrix3f::Invert, which leaves its
    // output alone. The negated test also catches a NaN determinant.
    if (!(std::fabs(det) >= kQelMathTolerance)) return E_FAIL;
    for (auto& row : out.m)
        for (float& element : row) element /= det;
    return S_OK;
}

HRESULT XMatrix4f::InvertAffine(XMatrix4f& out, const XMatrix4f& source)
{
    // The 4x3 form has no room for a fourth column, so the source's must be 0, 0, 0, 1 to within
    // this tolerance. Otherwise the call is refused with out unchanged.
    constexpr float kColumnTolerance = 0.001f;
    if (QelDiffersBeyond(source.m[3][3], 1.0f, kColumnTolerance) || QelDiffersBeyond(source.m[0][3], 0.0f, kColumnTolerance) ||
        QelDiffersBeyond(source.m[1][3], 0.0f, kColumnTolerance) || QelDiffersBeyond(source.m[2][3], 0.0f, kColumnTolerance))
        return E_INVALIDARG;

    XMatrix43f affine;
    XMatrix43f::FromMatrix4f(affine, source);
    XMatrix43f inverse;
    const HRESULT hr = XMatrix43f::Invert(inverse, affine);
    // Returning before out.Set keeps out unchanged when the 4x3 inversion fails.
    if (XFAILED(hr)) return hr;

    const auto& i = inverse.m;
    // Column 3 is written as exactly 0, 0, 0, 1, so a small deviation accepted above does not
    // reappear in the inverse.
    out.Set(i[0][0], i[0][1], i[0][2], 0.0f, i[1][0], i[1][1], i[1][2], 0.0f, i[2][0], i[2][1], i[2][2], 0.0f,
            i[3][0], i[3][1], i[3][2], 1.0f);
    return hr;
}
