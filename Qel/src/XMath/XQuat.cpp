/*
 * Converts quaternions to and from matrices, Euler angles and axis-angle form, and interpolates
 * between them. RotationBlock is the one source of matrix elements for the three writers, so its
 * sign convention must agree with FromMatrix4f and with the operand order in Multiply. Spline
 * interpolation stacks on the simpler operations: SquadControls uses Log and Exp to find inner
 * control points, and Squad blends three Slerp calls. No state is shared between calls.
 */
#include "XMath/XQuat.h"

#include "XMath/QelMath.h"
#include "XMath/XMatrix3.h"
#include "XMath/XMatrix4.h"

#include <cmath>

namespace {

float Sin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
float Cos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
float Acos(float x) { return static_cast<float>(std::acos(static_cast<double>(x))); }
float Atan2(float y, float x) { return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))); }

// Below this |sin θ| the series of Exp, Log and Slerp would divide by almost nothing.
constexpr float kSmallSine = 0.001f;

// The rotation block of q, row by row: block[r][c] as the rows of a matrix.
void RotationBlock(const XQuat& q, float block[3][3])
{
    // Dividing by the squared length lets a quaternion of any non-zero length give a pure
    // rotation. For (0, 0, 1, 1), n = 2 and s = 1, so row 0 becomes (0, 1, 0), a quarter turn
    // taking x to y.
    const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    const float s = n > 0.0f ? 2.0f / n : 0.0f;
    block[0][0] = 1.0f - s * (q.y * q.y + q.z * q.z);
    block[0][1] = s * (q.x * q.y + q.w * q.z);
    block[0][2] = s * (q.x * q.z - q.w * q.y);
    block[1][0] = s * (q.x * q.y - q.w * q.z);
    block[1][1] = 1.0f - s * (q.x * q.x + q.z * q.z);
    block[1][2] = s * (q.y * q.z + q.w * q.x);
    block[2][0] = s * (q.x * q.z + q.w * q.y);
    block[2][1] = s * (q.y * q.z - q.w * q.x);
    block[2][2] = 1.0f - s * (q.x * q.x + q.y * q.y);
}

}  // namespace

void XQuat::FromMatrix4f(XQuat& out, const XMatrix4f& matrix)
{
    const auto& m = matrix.m;
    const float t = m[0][0] + m[1][1] + m[2][2];
    // For a rotation the trace is 4w² − 1, so s is 2|w|. A positive trace makes s greater than 1
    // and the division below well conditioned; the identity has t = 3, s = 2 and w = 1.
    if (t > 0.0f) {
        float s = QelSqrt(t + 1.0f);
        out.w = 0.5f * s;
        s = 0.5f / s;
        out.x = (m[1][2] - m[2][1]) * s;
        out.y = (m[2][0] - m[0][2]) * s;
        out.z = (m[0][1] - m[1][0]) * s;
        return;
    }
    // The largest diagonal element leads; strict compares keep the lower index on ties.
    static constexpr int kNext[3] = {1, 2, 0};
    int i = 0;
    if (m[0][0] < m[1][1]) i = 1;
    // Comparing against the current leader, not element 0, is what finds the largest of the three.
    if (m[i][i] < m[2][2]) i = 2;
    const int j = kNext[i];
    const int k = kNext[j];
    float v[3];
    // Here s is twice the leading component, which is large enough to divide by when w is small or
    // zero. The diagonal (1, −1, −1), a half turn about x, gives s = 2 and v[0] = 1.
    float s = QelSqrt(m[i][i] - (m[k][k] + m[j][j]) + 1.0f);
    v[i] = 0.5f * s;
    s = 0.5f / s;
    v[j] = (m[j][i] + m[i][j]) * s;
    v[k] = (m[k][i] + m[i][k]) * s;
    out.w = (m[j][k] - m[k][j]) * s;
    out.x = v[0];
    out.y = v[1];
    out.z = v[2];
}

XQuat XQuat::FromMatrix(const XMatrix4f& m)
{
    XQuat q;
    FromMatrix4f(q, m);
    return q;
}

void XQuat::ToRotationRows(XMatrix4f& m, const XQuat& q)
{
    float block[3][3];
    RotationBlock(q, block);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) m.m[r][c] = block[r][c];
        m.m[r][3] = 0.0f;
    }
}

void XQuat::ToMatrix4f(XMatrix4f& m, const XQuat& q)
{
    ToRotationRows(m, q);
    m.m[3][0] = 0.0f;
    m.m[3][1] = 0.0f;
    m.m[3][2] = 0.0f;
    m.m[3][3] = 1.0f;
}

void XQuat::ToMatrix3f(XMatrix3f& m, const XQuat& q)
{
    RotationBlock(q, m.m);
}

void XQuat::Add(XQuat& out, const XQuat& a, const XQuat& b)
{
    out = {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

void XQuat::Subtract(XQuat& out, const XQuat& a, const XQuat& b)
{
    out = {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}

void XQuat::Scale(XQuat& out, const XQuat& q, float s)
{
    out = {q.x * s, q.y * s, q.z * s, q.w * s};
}

void XQuat::Negate(XQuat& out, const XQuat& q)
{
    out = {-q.x, -q.y, -q.z, -q.w};
}

void XQuat::Conjugate(XQuat& out, const XQuat& q)
{
    out = {-q.x, -q.y, -q.z, q.w};
}

float XQuat::Dot(const XQuat& a, const XQuat& b)
{
    return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
}

void XQuat::Multiply(XQuat& out, const XQuat& a, const XQuat& b)
{
    // All four components are evaluated before the assignment, which is what allows out to be a or
    // b. The cross terms carry the opposite sign to the textbook product a·b, matching the
    // row-vector matrices.
    out = {a.x * b.w + b.x * a.w + a.z * b.y - a.y * b.z,
           a.y * b.w + b.y * a.w + a.x * b.z - a.z * b.x,
           a.z * b.w + b.z * a.w + a.y * b.x - a.x * b.y,
           a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

void XQuat::Exp(XQuat& out, const XQuat& q)
{
    const float theta = QelSqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    const float sine = Sin(theta);
    // The ratio tends to 1 as theta goes to 0, so the fallback also avoids 0/0 for a zero vector
    // part.
    const float k = std::fabs(sine) >= kSmallSine ? sine / theta : 1.0f;
    out = {q.x * k, q.y * k, q.z * k, Cos(theta)};
}

void XQuat::Log(XQuat& out, const XQuat& q)
{
    float k = 1.0f;
    // Rounding can push w slightly past ±1, where the arc cosine is not a number; such input keeps
    // k = 1.
    if (std::fabs(q.w) < 1.0f) {
        const float theta = Acos(q.w);
        const float sine = Sin(theta);
        if (std::fabs(sine) >= kSmallSine) k = theta / sine;
    }
    out = {q.x * k, q.y * k, q.z * k, 0.0f};
}

void XQuat::Slerp(XQuat& out, const XQuat& from, const XQuat& to, float t)
{
    const float c = Dot(from, to);
    // The absolute value guards the root against c·c rounding to just above 1.
    const float s = QelSqrt(std::fabs(1.0f - c * c));
    if (std::fabs(s) < kSmallSine) {
        out = from;
        return;
    }
    // Using |c| keeps theta within a quarter turn; the sign dropped here returns through k1 below.
    // With c = 0 and t = 0.5, both weights are about 0.707.
    const float theta = Atan2(s, std::fabs(c));
    const float k0 = Sin((1.0f - t) * theta) / s;
    float k1 = Sin(t * theta) / s;
    if (c < 0.0f) k1 = -k1;
    out = {k0 * from.x + k1 * to.x, k0 * from.y + k1 * to.y, k0 * from.z + k1 * to.z, k0 * from.w + k1 * to.w};
}

void XQuat::SquadControls(const XQuat& p, const XQuat& k, const XQuat& n, XQuat& c1, XQuat& c2)
{
    XQuat conjugate, product, l1, l2;
    Conjugate(conjugate, k);
    Multiply(product, n, conjugate);
    // l1 is the logarithm of the step from k to n, and l2 that of the step from p to k. The
    // conjugate stands in for the inverse, so the keys must be unit length.
    Log(l1, product);
    Conjugate(conjugate, p);
    Multiply(product, k, conjugate);
    Log(l2, product);

    XQuat d;
    Subtract(d, l2, l1);
    // Equal steps on both sides make d zero, and both control points then coincide with k.
    Scale(d, d, 0.25f);
    XQuat e;
    Exp(e, d);
    Multiply(c1, e, k);
    Negate(d, d);
    Exp(e, d);
    Multiply(c2, e, k);
}

void XQuat::Squad(XQuat& out, const XQuat& p, const XQuat& q, const XQuat& a, const XQuat& b, float t)
{
    XQuat outer, inner;
    Slerp(outer, p, q, t);
    Slerp(inner, a, b, t);
    // The weight is 0 at t = 0 and t = 1 and peaks at 0.5 midway, so the inner points bend the
    // path without moving its ends.
    Slerp(out, outer, inner, 2.0f * t * (1.0f - t));
}

void XQuat::FromEuler(XQuat& out, float a, float b, float c)
{
    const float ca = Cos(a * 0.5f), sa = Sin(a * 0.5f);
    const float cb = Cos(b * 0.5f), sb = Sin(b * 0.5f);
    const float cc = Cos(c * 0.5f), sc = Sin(c * 0.5f);
    out = {ca * cb * sc - sa * sb * cc,
           ca * sb * cc + sa * cb * sc,
           sa * cb * cc - ca * sb * sc,
           ca * cb * cc + sa * sb * sc};
}

HRESULT XQuat::FromAxisAngle(XQuat& out, float ax, float ay, float az, float angle)
{
    const float length = QelSqrt(ax * ax + ay * ay + az * az);
    // Written as a negated test so that a length that is not a number is refused along with zero.
    if (!(length > 0.0f)) {
        out = {0.0f, 0.0f, 0.0f, 1.0f};
        return E_INVALIDARG;
    }
    // Dividing by length here normalises the axis in the same step: axis (0, 0, 2) with angle π
    // gives k = 0.5 and z = 1.
    const float k = Sin(angle * 0.5f) / length;
    out = {ax * k, ay * k, az * k, Cos(angle * 0.5f)};
    return S_OK;
}

void XQuat::ToAxisAngle(const XQuat& q, float& ax, float& ay, float& az, float& angle)
{
    const float n = q.x * q.x + q.y * q.y + q.z * q.z;
    if (!(n > 0.0f)) {
        ax = 1.0f;
        ay = 0.0f;
        az = 0.0f;
        angle = 0.0f;
        return;
    }
    // Acos needs its argument within ±1. A negative w is kept, so angles above π come out: w =
    // −0.5 gives 4π/3.
    const float w = q.w > 1.0f ? 1.0f : (q.w < -1.0f ? -1.0f : q.w);
    angle = 2.0f * Acos(w);
    const float length = QelSqrt(n);
    ax = q.x / length;
    ay = q.y / length;
    az = q.z / length;
}
