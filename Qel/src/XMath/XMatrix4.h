#pragma once
// The full 4x4 matrix. Points are row vectors (x, y, z, 1)·M; for an affine transform column 3
// is (0, 0, 0, 1) and row 3 holds the translation. "Post" operations make M·X, "pre" operations
// X·M. Unlike the 3x3 matrix, the rotations here use the C run time's sine and cosine.

#include "XBase/QelTypes.h"
#include "XMath/XVector3.h"
#include "XMath/XVector4.h"

struct XMatrix43f;

struct XMatrix4f
{
    float m[4][4];

    void Set(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
             float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33);
    void SetIdentity();
    void SetScale(float a, float b, float c);        // diagonal (a, b, c, 1)
    void SetTranslation(float a, float b, float c);  // identity with row 3 = (a, b, c, 1)
    // The rotation by `angle` about the unit axis (x, y, z).
    void SetAxisAngle(float x, float y, float z, float angle);
    void SetAxisAngle(const XVector3f& axis, float angle);

    // out = first·second: a point is transformed by first, then by second. out may be either input.
    static void Multiply(const XMatrix4f& first, const XMatrix4f& second, XMatrix4f& out);
    // out = affine·matrix, the affine transform widened with column 3 = (0, 0, 0, 1).
    static void MultiplyAffine(const XMatrix43f& affine, const XMatrix4f& matrix, XMatrix4f& out);
    static void Transpose(XMatrix4f& out, const XMatrix4f& source);

    void RotateX(float angle);  // M·Rx
    void RotateY(float angle);  // M·Ry
    void RotateZ(float angle);  // M·Rz
    void PreRotateX(float angle);  // Rx·M
    void PreRotateY(float angle);  // Ry·M
    void PreRotateZ(float angle);  // Rz·M
    void Scale(float a, float b, float c);         // columns 0 to 2 times a, b, c
    void PreScale(float a, float b, float c);      // rows 0 to 2 (first three elements) times a, b, c
    void Translate(float a, float b, float c);     // M·T
    void PreTranslate(float a, float b, float c);  // T·M

    // p·3x3 part + row 3; column 3 is ignored and nothing is divided by w.
    void TransformPoint(const XVector3f& point, XVector3f& out) const;
    // (x, y, z, w)·M: w = 1 transforms a point, w = 0 a direction.
    void TransformVector4(const XVector4f& vector, XVector4f& out) const;

    // False when some pair of elements differs by more than the tolerance.
    bool IsEqual(const XMatrix4f& other, float tolerance) const;
    float Determinant() const;
    // The transposed cofactor matrix.
    static void Adjugate(XMatrix4f& out, const XMatrix4f& source);
    // E_FAIL when the determinant is below the library tolerance in magnitude (or not a number);
    // out then holds the adjugate.
    static HRESULT Invert(XMatrix4f& out, const XMatrix4f& source);
    // The inverse of an affine matrix. E_INVALIDARG, leaving out unchanged, when column 3 is not
    // (0, 0, 0, 1) within 0.001; E_FAIL, leaving out unchanged, when the 3x3 part is singular.
    static HRESULT InvertAffine(XMatrix4f& out, const XMatrix4f& source);
};
