/*
 * Keeps a camera's view and projection matrices and maps points with them. Changes to the eye,
 * target or up direction only set flags, and the view and its inverse are rebuilt when a getter
 * needs them; the projection is built at once and only its inverse waits. A pending view goes with
 * a pending inverse, so the inverse is not left over from an outdated view. Project and Unproject
 * use the same getters, which is why they can change the object.
 */
#include "XS/XCamera.h"

#include "XS/IXWorldTransformSource.h"
#include "XS/XSceneCamera.h"

#include "XBase/QelAssert.h"

#include <cmath>

QEL_IMPLEMENT_CLASS(XCamera, XCamera, &CLSID_XCamera);

namespace {

// Below this length a look-at axis is taken as no direction at all.
constexpr float kCameraAxisEpsilon = 0.000001f;
constexpr float kMillimetresPerInch = 25.4f;

// With scale 1 this is the plain difference; with the dot product of a and a unit b it removes the
// part of a along b.
XVector3f CameraAxisMinus(const XVector3f& a, const XVector3f& b, float fScale)
{
    return {a.x - b.x * fScale, a.y - b.y * fScale, a.z - b.z * fScale};
}

float CameraDot(const XVector3f& a, const XVector3f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float CameraLength(const XVector3f& v)
{
    return std::sqrt(CameraDot(v, v));
}

XVector3f CameraCross(const XVector3f& a, const XVector3f& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

XVector3f CameraScaled(const XVector3f& v, float fScale)
{
    return {v.x * fScale, v.y * fScale, v.z * fScale};
}

// p·R + t of an affine transform.
XVector3f CameraTransformAffine(const XMatrix43f& m, const XVector3f& p)
{
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

XMatrix4f CameraIdentity()
{
    XMatrix4f m;
    m.SetIdentity();
    return m;
}

}  // namespace

XCamera::XCamera()
    : m_View(CameraIdentity()),
      m_InverseView(CameraIdentity()),
      m_Projection(CameraIdentity()),
      m_InverseProjection(XMatrix43f::Identity),
      m_Frustum{-1.0f, -1.0f, -1.0f, -1.0f, 1.0f, 300.0f, false},
      m_Position{0.0f, 0.0f, 0.0f},
      m_Target{0.0f, 0.0f, -1.0f},
      m_Up{0.0f, 1.0f, 0.0f},
      m_bViewChanged(true),
      m_bInverseViewChanged(true),
      m_bInverseProjectionChanged(true)
{
    c_class.LinkLive(*this);
}

XCamera::~XCamera()
{
    c_class.UnlinkLive(*this);
}

void XCamera::MarkViewChanged()
{
    m_bViewChanged = true;
    m_bInverseViewChanged = true;
}

void XCamera::SetPosition(float x, float y, float z)
{
    m_Position = {x, y, z};
    MarkViewChanged();
}

void XCamera::SetTarget(float x, float y, float z)
{
    m_Target = {x, y, z};
    MarkViewChanged();
}

void XCamera::SetUpDirection(float x, float y, float z)
{
    m_Up = {x, y, z};
    MarkViewChanged();
}

void XCamera::SetFrustum(const XCameraFrustum& frustum)
{
    m_Frustum = frustum;
    BuildProjection();
}

const XMatrix4f& XCamera::GetViewMatrix()
{
    if (m_bViewChanged) {
        // With the eye on the target this leaves m_View as it was, and the flag is cleared all the
        // same.
        BuildLookAtView();
        m_bViewChanged = false;
    }
    return m_View;
}

const XMatrix4f& XCamera::GetInverseViewMatrix()
{
    if (m_bInverseViewChanged) {
        XMatrix4f::Invert(m_InverseView, GetViewMatrix());
        m_bInverseViewChanged = false;
    }
    return m_InverseView;
}

void XCamera::SetViewMatrix(const XMatrix4f& view)
{
    m_View = view;
    m_bInverseViewChanged = true;
}

const XMatrix43f& XCamera::GetInverseProjection()
{
    if (m_bInverseProjectionChanged) {
        XMatrix43f projection;
        XMatrix43f::FromMatrix4f(projection, m_Projection);
        XMatrix43f::Invert(m_InverseProjection, projection);
        m_bInverseProjectionChanged = false;
    }
    return m_InverseProjection;
}

// Camera space: z points from the target back to the eye, y is the up direction made square to
// it, x completes the right-handed frame. Only the rotation rows and the translation are
// written, so a fourth column that SetViewMatrix stored stays.
void XCamera::BuildLookAtView()
{
    XVector3f z = CameraAxisMinus(m_Position, m_Target, 1.0f);
    if (z.x == 0.0f && z.y == 0.0f && z.z == 0.0f) return;
    z = CameraScaled(z, 1.0f / CameraLength(z));

    // Takes out of the up direction its part along z. With up (0, 1, 0) and z (0, 0.6, 0.8) the
    // dot product is 0.6 and y is (0, 0.64, -0.48), which scales to (0, 0.8, -0.6).
    XVector3f y = CameraAxisMinus(m_Up, z, CameraDot(m_Up, z));
    if (CameraLength(y) < kCameraAxisEpsilon) {
        // z.y is the dot product of +y and z. A unit z cannot lie along both +y and +z, so one of
        // the two fallbacks keeps a length to divide by.
        y = CameraAxisMinus({0.0f, 1.0f, 0.0f}, z, z.y);
        if (CameraLength(y) < kCameraAxisEpsilon) y = CameraAxisMinus({0.0f, 0.0f, 1.0f}, z, z.z);
    }
    y = CameraScaled(y, 1.0f / CameraLength(y));
    const XVector3f x = CameraCross(y, z);

    const XVector3f* const axes[3] = {&x, &y, &z};
    for (int column = 0; column < 3; ++column) {
        const XVector3f& axis = *axes[column];
        // The axes fill columns because points are row vectors: each product is a dot with one
        // axis, and the last row moves the eye to the origin.
        m_View.m[0][column] = axis.x;
        m_View.m[1][column] = axis.y;
        m_View.m[2][column] = axis.z;
        m_View.m[3][column] = -CameraDot(axis, m_Position);
    }
}

// A perspective frustum's extents are slopes at distance 1, so its first two diagonal terms
// carry no factor of the near distance.
void XCamera::BuildProjection()
{
    const float l = m_Frustum.fLeft, r = m_Frustum.fRight, b = m_Frustum.fBottom, t = m_Frustum.fTop;
    const float n = m_Frustum.fNear, f = m_Frustum.fFar;
    // Both forms send z = -near to -1 and z = -far to 1, the perspective one after a division by w
    // = -z. With near 1 and far 3, a z of -3 gives 3 - 2 = 1 in the orthographic form and (6 - 3)
    // / 3 = 1 in the other. Opposite sides, and near and far, must differ, as their differences
    // are divisors.
    if (IsOrthographic()) {
        m_Projection.Set(2.0f / (r - l), 0.0f, 0.0f, 0.0f, 0.0f, 2.0f / (t - b), 0.0f, 0.0f, 0.0f, 0.0f,
                         -2.0f / (f - n), 0.0f, -(r + l) / (r - l), -(t + b) / (t - b), -(f + n) / (f - n), 1.0f);
    } else {
        m_Projection.Set(2.0f / (r - l), 0.0f, 0.0f, 0.0f, 0.0f, 2.0f / (t - b), 0.0f, 0.0f, (r + l) / (r - l),
                         (t + b) / (t - b), -(f + n) / (f - n), -1.0f, 0.0f, 0.0f, -2.0f * f * n / (f - n), 0.0f);
    }
    m_bInverseProjectionChanged = true;
}

HRESULT XCamera::SetFromSceneCamera(XSceneCamera* pNode, const void* pContext, IXWorldTransformSource* pSource)
{
    QELASSERT(pNode != 0);
    QELASSERT(pSource != 0);
    if (!pNode || !pSource) return E_INVALIDARG;
    // A lens read from a file may be empty: no frustum and no view come of it.
    const float fFocalLength = pNode->GetFocalLength();
    // Written this way the test refuses NaN too; the value is a divisor below.
    if (!(fFocalLength > 0.0f)) return E_FAIL;

    XMatrix43f transform;
    if (XFAILED(pSource->GetWorldTransform(pNode, pContext, &transform))) return E_FAIL;
    const auto& w = transform.m;
    XMatrix4f world;
    world.Set(w[0][0], w[0][1], w[0][2], 0.0f, w[1][0], w[1][1], w[1][2], 0.0f, w[2][0], w[2][1], w[2][2], 0.0f,
              w[3][0], w[3][1], w[3][2], 1.0f);
    XMatrix4f view;
    // This is the last step that can fail. Members are written only after it, so a failure leaves
    // the camera as it was.
    if (XFAILED(XMatrix4f::InvertAffine(view, world))) return E_FAIL;

    // Inches become millimetres to match the focal length: an aperture of 1 and a focal length of
    // 25.4 give a half width of 12.7 and slopes of -0.5 and 0.5.
    const float fHalfWidth = pNode->GetAperture().x * kMillimetresPerInch * 0.5f;
    const float fHalfHeight = pNode->GetAperture().y * kMillimetresPerInch * 0.5f;
    SetFrustum({-fHalfWidth / fFocalLength, fHalfWidth / fFocalLength, -fHalfHeight / fFocalLength,
                fHalfHeight / fFocalLength, pNode->GetNearClip(), pNode->GetFarClip(), false});
    // The scene camera's view stands until the look-at inputs change again.
    m_View = view;
    // Unlike SetViewMatrix, this cancels a pending look-at rebuild.
    m_bViewChanged = false;
    m_bInverseViewChanged = true;
    return S_OK;
}

HRESULT XCamera::Project(const XVector3f& in, XVector3f* pOut)
{
    QELASSERT(pOut != 0);
    if (!pOut) return E_INVALIDARG;
    XVector3f v;
    GetViewMatrix().TransformPoint(in, v);
    XVector3f p;
    m_Projection.TransformPoint(v, p);
    if (!IsOrthographic()) {
        // z stays undivided because Unproject multiplies x and y by it.
        p.x /= p.z;
        p.y /= p.z;
    }
    *pOut = p;
    return S_OK;
}

HRESULT XCamera::Unproject(const XVector3f& in, XVector3f* pOut)
{
    QELASSERT(pOut != 0);
    if (!pOut) return E_INVALIDARG;
    XVector3f p = in;
    if (!IsOrthographic()) {
        p.x *= p.z;
        p.y *= p.z;
    }
    // The steps of Project are undone in reverse: the divide, the projection, then the view. p is
    // a copy, so the input and output may be the same vector.
    const XVector3f v = CameraTransformAffine(GetInverseProjection(), p);
    GetInverseViewMatrix().TransformPoint(v, *pOut);
    return S_OK;
}
