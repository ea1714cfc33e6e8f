/*
 * Maps world points to pixels by shifting them along the view direction, projecting them through a
 * camera and scaling the result to the application's size. The public functions share one helper
 * for this and keep no state between calls. The application is looked up first because its size is
 * needed even when the caller supplies the camera.
 */
#include "Grubs/Cameras/ScreenProjection.h"

#include "Grubs/Cameras/CameraApp.h"
#include "Grubs/Cameras/CameraVector.h"

#include "XBase/QelAssert.h"

namespace {

// Screen pixels of the point through the camera, for a screen of the application's size.
XVector3f ProjectThroughCamera(XCamera& camera, const QelHelp::Qel3dAppBase& app, const XVector3f& world)
{
    XVector3f direction = CameraVector::Sub(camera.GetTarget(), camera.GetPosition());
    const float fLength = CameraVector::Length(direction);
    // An eye that sits on its target has no direction; the zero vector then stays and the point is
    // projected unshifted.
    if (fLength > 0.0f) direction = CameraVector::Scale(direction, 1.0f / fLength);
    const XVector3f moved = CameraVector::Add(world, CameraVector::Scale(direction, 2.0f * camera.GetFrustum().fNear));
    XVector3f device{};
    camera.Project(moved, &device);
    // On a screen 800 pixels wide, a device x of -0.5 gives 0.5 * 0.5 * 800 = 200.
    return {(device.x + 1.0f) * 0.5f * static_cast<float>(app.GetWidth()),
            (device.y + 1.0f) * 0.5f * static_cast<float>(app.GetHeight()), 0.0f};
}

}  // namespace

namespace ScreenProjection {

void Project(XCamera* pCamera, const XVector3f& world, XVector3f& screen)
{
    QelHelp::Qel3dAppBase* pGameApp = CameraApp::Find();
    if (!pGameApp) {
        QELASSERT(pGameApp);
        return;
    }
    QelPtr<XCamera> pView = pCamera ? QelPtr<XCamera>(pCamera) : CameraApp::HeldCamera(*pGameApp);
    // With no camera passed and none held, screen keeps the caller's old value.
    if (pView) screen = ProjectThroughCamera(*pView, *pGameApp, world);
}

void Project2D(const XVector2f& point, XVector3f& screen)
{
    Project(nullptr, {point.x, point.y, 0.0f}, screen);
}

void ProjectMany2D(int32_t nCount, XVector2f* pPoints)
{
    if (nCount <= 0) return;
    QelHelp::Qel3dAppBase* pGameApp = CameraApp::Find();
    if (!pGameApp) {
        QELASSERT(pGameApp);
        return;
    }
    const QelPtr<XCamera> pView = CameraApp::HeldCamera(*pGameApp);
    if (!pView) return;
    for (int32_t i = nCount - 1; i >= 0; --i) {
        const XVector3f screen = ProjectThroughCamera(*pView, *pGameApp, {pPoints[i].x, pPoints[i].y, 0.0f});
        pPoints[i] = {screen.x, screen.y};
    }
}

}  // namespace ScreenProjection
