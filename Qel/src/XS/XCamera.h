#pragma once
// The engine's camera: a view matrix built from an eye point, a target point and an up direction
// (or set directly, or taken from a scene camera node), a projection built from a frustum, and
// the mapping of points between world space and the camera's screen space. Not a node and not a
// container: an engine object made by its class identifier (CLSID_XCamera), which the
// application's default camera, the game cameras and the render passes share through IXCamera.
//
// Matrices use row vectors (p·M). The view looks along -z of camera space. The derived matrices
// are lazy: setters mark them, getters rebuild. The projection is built by SetFrustum (or
// SetFromSceneCamera) only: a new camera's projection is the identity although its stored
// frustum (left = right = -1, far 300) says otherwise, and that frustum is of no use anyway.
//
// SetViewMatrix leaves a pending look-at rebuild pending: a view set while position, target or
// up have changed since the last GetViewMatrix (a new camera, say) is replaced by the look-at
// view at the next GetViewMatrix.

#include "app/IXCamera.h"

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"

#include "XMath/XMatrix4.h"
#include "XMath/XMatrix43.h"
#include "XMath/XVector3.h"

class IXWorldTransformSource;
class XSceneCamera;

class XCamera : public QelObject<IXCamera, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    XCamera();

    QEL_BEGIN_INTERFACE_MAP(XCamera)
        QEL_INTERFACE_ENTRY(IXCamera)
        QEL_INTERFACE_ENTRY(IXTypedObject)
    QEL_END_INTERFACE_MAP()

    // The look-at inputs; each marks the view (and its inverse) for rebuilding.
    void SetPosition(float x, float y, float z) override;
    void SetTarget(float x, float y, float z) override;
    void SetUpDirection(float x, float y, float z) override;
    const XVector3f& GetPosition() const { return m_Position; }
    const XVector3f& GetTarget() const { return m_Target; }
    const XVector3f& GetUp() const { return m_Up; }

    // Stores the frustum and builds the projection from it.
    void SetFrustum(const XCameraFrustum& frustum) override;
    const XCameraFrustum& GetFrustum() const { return m_Frustum; }
    bool IsOrthographic() const { return m_Frustum.bProjectionOption; }

    // World to camera space, rebuilt from position, target and up when they have changed. An eye
    // on its target keeps the view it had; an up along the line of sight gives way to +y, then +z.
    const XMatrix4f& GetViewMatrix();
    // The general inverse of the view; a singular view leaves the inverse's failed result there.
    const XMatrix4f& GetInverseViewMatrix();
    void SetViewMatrix(const XMatrix4f& view);
    const XMatrix4f& GetProjectionMatrix() const { return m_Projection; }
    // The affine inverse of the projection's first three columns.
    const XMatrix43f& GetInverseProjection();

    // Projection and view from a scene camera node: the lens gives the frustum (aperture in
    // inches, focal length in millimetres), the source the node's world transform, whose affine
    // inverse becomes the view. S_OK when both are taken. A focal length that is not positive, a
    // source that gives no transform or a transform without an affine inverse changes nothing and
    // answers E_FAIL; a null node or source is reported and answers E_INVALIDARG.
    HRESULT SetFromSceneCamera(XSceneCamera* pNode, const void* pContext, IXWorldTransformSource* pSource);

    // World point to screen space: through the view and the projection's first three columns,
    // then, for a perspective frustum, x and y divided by z. Unproject is its exact inverse. A
    // null output is reported and answers E_INVALIDARG.
    HRESULT Project(const XVector3f& in, XVector3f* pOut);
    HRESULT Unproject(const XVector3f& in, XVector3f* pOut);

protected:
    ~XCamera() override;

private:
    void MarkViewChanged();
    void BuildLookAtView();
    void BuildProjection();

    XMatrix4f m_View;
    XMatrix4f m_InverseView;
    XMatrix4f m_Projection;
    XMatrix43f m_InverseProjection;
    XCameraFrustum m_Frustum;
    XVector3f m_Position;
    XVector3f m_Target;
    XVector3f m_Up;
    bool m_bViewChanged;
    bool m_bInverseViewChanged;
    bool m_bInverseProjectionChanged;
};
