#pragma once
// The quaternion (x, y, z, w) for rotations: a unit quaternion is a rotation, most operations take
// any. Rotation matrices follow the matrices' convention: a point is a row vector multiplied from
// the left (p·M), so a rotation block is the transpose of the column-vector textbook matrix, and
// a product a·b rotates by a first, then by b.
//
// Every operation writes its result to an output the caller gives and leaves its inputs alone;
// the output may be one of the inputs. Arithmetic is single precision; the C run time's sine,
// cosine, arc functions and square root run in double and are rounded to float.

#include "XBase/QelTypes.h"

struct XMatrix3f;
struct XMatrix4f;

struct XQuat
{
    float x, y, z, w;

    // The rotation of the upper-left 3x3 block.
    static void FromMatrix4f(XQuat& out, const XMatrix4f& m);
    static XQuat FromMatrix(const XMatrix4f& m);
    // Rows 0 to 2 of m become the rotation, with element 3 of each row 0; row 3 is left alone.
    // A zero quaternion gives the identity block.
    static void ToRotationRows(XMatrix4f& m, const XQuat& q);
    // As ToRotationRows, with row 3 set to (0, 0, 0, 1).
    static void ToMatrix4f(XMatrix4f& m, const XQuat& q);
    static void ToMatrix3f(XMatrix3f& m, const XQuat& q);

    static void Add(XQuat& out, const XQuat& a, const XQuat& b);
    static void Subtract(XQuat& out, const XQuat& a, const XQuat& b);
    static void Scale(XQuat& out, const XQuat& q, float s);
    static void Negate(XQuat& out, const XQuat& q);
    static void Conjugate(XQuat& out, const XQuat& q);  // (−x, −y, −z, w)
    static float Dot(const XQuat& a, const XQuat& b);
    // The rotation by a followed by the rotation by b: its matrix is a's matrix times b's.
    static void Multiply(XQuat& out, const XQuat& a, const XQuat& b);

    // Exp reads x, y and z only; Log gives w = 0. Below 0.001 in |sin θ| both keep (x, y, z).
    static void Exp(XQuat& out, const XQuat& q);
    static void Log(XQuat& out, const XQuat& q);
    // Not normalised; a negative dot product takes the shorter arc (towards −to). Nearly equal
    // or opposite quaternions give from.
    static void Slerp(XQuat& out, const XQuat& from, const XQuat& to, float t);
    // The inner control points at key k between its neighbours p and n, for Squad.
    static void SquadControls(const XQuat& p, const XQuat& k, const XQuat& n, XQuat& c1, XQuat& c2);
    static void Squad(XQuat& out, const XQuat& p, const XQuat& q, const XQuat& a, const XQuat& b, float t);

    // Rotation c about x, then b about y, then a about z (radians).
    static void FromEuler(XQuat& out, float a, float b, float c);
    // The rotation by angle (radians) about the axis, which need not be unit length. A zero axis
    // names no rotation: out becomes the identity and the answer is E_INVALIDARG.
    static HRESULT FromAxisAngle(XQuat& out, float ax, float ay, float az, float angle);
    // A unit axis and the angle in [0, 2π]. No rotation part gives axis (1, 0, 0) and angle 0; a
    // w beyond ±1 (a quaternion that is not unit length) is taken as ±1.
    static void ToAxisAngle(const XQuat& q, float& ax, float& ay, float& az, float& angle);
};
