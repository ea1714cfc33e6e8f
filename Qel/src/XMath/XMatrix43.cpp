/*
 * Builds, combines and inverts affine transforms stored as four rows of three floats, with a
 * fourth column of (0, 0, 0, 1) implied by the arithmetic. The setters make a 3x3 part first and
 * pair it with a translation through the constructor, while the Euler path borrows the 4x4
 * matrix's rotations and copies back the upper block. Both inversions invert the 3x3 part, then
 * carry the negated translation through it. Functions that take an output beside their inputs
 * finish in locals where the two may overlap.
 */
#include "XMath/XMatrix43.h"

#include "XMath/QelMath.h"
#include "XMath/XMatrix4.h"

namespace {

// Component c of the row vector v times the 3x3 matrix a.
float RowTimesColumn(const float* v, const XMatrix3f& a, int c)
{
    return v[0] * a.m[0][c] + v[1] * a.m[1][c] + v[2] * a.m[2][c];
}

}  // namespace

// Constant initialisation puts the value in place before any dynamic initialiser runs, so start-up
// code elsewhere can read it.
constinit const XMatrix43f XMatrix43f::Identity(
    XMatrix3f{{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}}, XVector3f{0.0f, 0.0f, 0.0f});

XMatrix3f XMatrix43f::Part3x3() const
{
    XMatrix3f part;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) part.m[r][c] = m[r][c];
    return part;
}

void XMatrix43f::SetScale(float a, float b, float c)
{
    XMatrix3f part;
    part.SetScale(a, b, c);
    *this = XMatrix43f(part, {0.0f, 0.0f, 0.0f});
}

void XMatrix43f::SetTranslation(float a, float b, float c)
{
    XMatrix3f part;
    part.SetIdentity();
    *this = XMatrix43f(part, {a, b, c});
}

void XMatrix43f::SetAxisAngle(float x, float y, float z, float angle)
{
    XMatrix3f part;
    part.SetAxisAngle(x, y, z, angle);
    *this = XMatrix43f(part, {0.0f, 0.0f, 0.0f});
}

void XMatrix43f::SetAxisAngle(const XVector3f& axis, float angle) { SetAxisAngle(axis.x, axis.y, axis.z, angle); }

void XMatrix43f::FromEuler(XMatrix43f& out, const XVector3f& angles, uint32_t order)
{
    // The work happens in a full 4x4 because its rotations post-multiply: each call appends one
    // rotation, so the call order is the order in which a point meets them. For kEulerYZX, r ends
    // as Ry·Rz·Rx.
    XMatrix4f r;
    r.SetIdentity();
    switch (order) {
    case kEulerYZX:
        r.RotateY(angles.y);
        r.RotateZ(angles.z);
        r.RotateX(angles.x);
        break;
    case kEulerZXY:
        r.RotateZ(angles.z);
        r.RotateX(angles.x);
        r.RotateY(angles.y);
        break;
    case kEulerXZY:
        r.RotateX(angles.x);
        r.RotateZ(angles.z);
        r.RotateY(angles.y);
        break;
    case kEulerYXZ:
        r.RotateY(angles.y);
        r.RotateX(angles.x);
        r.RotateZ(angles.z);
        break;
    case kEulerZYX:
        r.RotateZ(angles.z);
        r.RotateY(angles.y);
        r.RotateX(angles.x);
        break;
    // kEulerXYZ has no case of its own and lands here together with unknown codes.
    default:
        r.RotateX(angles.x);
        r.RotateY(angles.y);
        r.RotateZ(angles.z);
        break;
    }
    // Row 3 is skipped so that a translation already held in out survives.
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c) out.m[row][c] = r.m[row][c];
}

void XMatrix43f::Multiply(const XMatrix43f& first, const XMatrix43f& second, XMatrix43f& out)
{
    // The local product keeps both inputs intact until the last element is read, since out may be
    // either of them.
    XMatrix43f product;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            product.m[r][c] = first.m[r][0] * second.m[0][c] + first.m[r][1] * second.m[1][c] + first.m[r][2] * second.m[2][c];
    // The loop above only turned first's translation by second's 3x3 part; second's own
    // translation is still owed. With first moving by (1, 0, 0) and second scaling by 2 and moving
    // by (5, 0, 0), x becomes 1·2 + 5 = 7.
    for (int c = 0; c < 3; ++c) product.m[3][c] = product.m[3][c] + second.m[3][c];
    out = product;
}

void XMatrix43f::Scale(float a, float b, float c)
{
    for (auto& row : m) {
        row[0] *= a;
        row[1] *= b;
        row[2] *= c;
    }
}

void XMatrix43f::PreScale(float a, float b, float c)
{
    const float factors[3] = {a, b, c};
    for (int r = 0; r < 3; ++r)
        for (float& element : m[r]) element *= factors[r];
}

void XMatrix43f::Translate(float a, float b, float c)
{
    m[3][0] += a;
    m[3][1] += b;
    m[3][2] += c;
}

void XMatrix43f::PreTranslate(float a, float b, float c)
{
    // Only row 3 is written and only rows 0 to 2 are read, so updating in place needs no copy.
    for (int col = 0; col < 3; ++col) m[3][col] += a * m[0][col] + b * m[1][col] + c * m[2][col];
}

void XMatrix43f::InvertRigid() { InvertRigid(*this, *this); }

void XMatrix43f::InvertRigid(XMatrix43f& out, const XMatrix43f& source)
{
    XMatrix3f transposed;
    XMatrix3f::Transpose(transposed, source.Part3x3());
    const float* t = source.m[3];
    // Solving q = p·R + t for p gives q·Rᵀ − t·Rᵀ, hence the negated products. t points into
    // source, which may be out, so the translation must be complete before out is assigned.
    const XVector3f translation = {-RowTimesColumn(t, transposed, 0), -RowTimesColumn(t, transposed, 1),
                                   -RowTimesColumn(t, transposed, 2)};
    out = XMatrix43f(transposed, translation);
}

HRESULT XMatrix43f::Invert(XMatrix43f& out, const XMatrix43f& source)
{
    XMatrix3f inverse;
    const HRESULT hr = source.Part3x3().Invert(inverse);
    // Returning before out is touched keeps the caller's transform whole when the 3x3 part cannot
    // be inverted.
    if (XFAILED(hr)) return hr;

    const float* t = source.m[3];
    const XVector3f translation = {-RowTimesColumn(t, inverse, 0), -RowTimesColumn(t, inverse, 1),
                                   -RowTimesColumn(t, inverse, 2)};
    out = XMatrix43f(inverse, translation);
    return hr;
}

bool XMatrix43f::IsIdentity(float tolerance) const
{
    if (!Part3x3().IsIdentity(tolerance)) return false;
    for (float value : m[3])
        if (QelDiffersBeyond(value, 0.0f, tolerance)) return false;
    return true;
}

void XMatrix43f::FromMatrix4f(XMatrix43f& out, const XMatrix4f& source)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) out.m[r][c] = source.m[r][c];
}

XTempString<64> XMatrix43f::FormatElement(float value, uint32_t numberFormat)
{
    const int width = static_cast<int>(numberFormat & 0xFFu);
    // A numberFormat of 0x0308 gives width 8 and precision 3, so 1.5 prints as 1.500 padded on the
    // left to eight characters.
    const int precision = static_cast<int>((numberFormat >> 8) & 0x1Fu);
    return XTempString<64>("%*.*f", width, precision, static_cast<double>(value));
}
