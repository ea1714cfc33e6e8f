#pragma once
// The 3x3 rotation and scale matrix. Points are row vectors multiplied from the left (p·M), so
// rows 0, 1 and 2 are the images of the x, y and z axes. "Post" operations make M·X (X acts after
// M), "pre" operations X·M (X acts before M). Sines and cosines come from QelSinCos, so angles
// resolve to one 65536th of a turn.

#include "XBase/QelTypes.h"
#include "XMath/XVector3.h"

struct XMatrix3f
{
    float m[3][3];

    void Set(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22);
    void SetIdentity();
    void SetScale(float a, float b, float c);
    void SetScale(const XVector3f& scale);
    // The rotation by `angle` about the unit axis (x, y, z).
    void SetAxisAngle(float x, float y, float z, float angle);
    void SetAxisAngle(const XVector3f& axis, float angle);

    // out = first·second: a point is transformed by first, then by second. out may be either input.
    static void Multiply(const XMatrix3f& first, const XMatrix3f& second, XMatrix3f& out);
    static void Transpose(XMatrix3f& out, const XMatrix3f& source);
    void TransposeInPlace();

    void RotateX(float angle);  // M·Rx
    void RotateY(float angle);  // M·Ry
    void RotateZ(float angle);  // M·Rz
    void PreRotateX(float angle);  // Rx·M
    void PreRotateY(float angle);  // Ry·M
    void PreRotateZ(float angle);  // Rz·M
    // M·Rz(gamma)·Rx(alpha)·Ry(beta).
    void Rotate(float alpha, float beta, float gamma);
    void Scale(float a, float b, float c);     // columns times a, b, c
    void PreScale(float a, float b, float c);  // rows times a, b, c

    // False when some element differs from the identity's by more than the tolerance.
    bool IsIdentity(float tolerance) const;
    // Rows of unit length and pairwise perpendicular, within the library tolerance.
    bool IsOrthonormal() const;
    float Determinant() const;
    // E_FAIL, leaving out unchanged, when the determinant is below the library tolerance in
    // magnitude (or not a number): the inverse would not be finite.
    HRESULT Invert(XMatrix3f& out) const;
    // Rotation axis (unit length) and angle in [0, pi] of a rotation matrix.
    void ToAxisAngle(XVector3f& axis, float& angle) const;
};
