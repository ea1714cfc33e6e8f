#pragma once
// An application of a given screen size that holds a given camera, for the tests of code that
// projects through the current view (cameras, HUD-to-world translation, camera-relative meshes).

#include "XS/XCamera.h"

#include "app/Qel3dAppBase.h"

#include <cstdint>

namespace GrubsTest {

class CameraViewApp : public QelHelp::Qel3dAppBase
{
public:
    CameraViewApp(IXCamera* pView, uint32_t uWidth, uint32_t uHeight)
    {
        m_pCamera = pView;
        m_uWidth = uWidth;
        m_uHeight = uHeight;
    }
};

// A scene camera at the eye looking at the target, up +y, with the frustum.
inline QelPtr<XCamera> MakeViewCamera(const XVector3f& eye, const XVector3f& target, const XCameraFrustum& frustum)
{
    QelPtr<XCamera> pCamera = new XCamera();
    pCamera->SetPosition(eye.x, eye.y, eye.z);
    pCamera->SetTarget(target.x, target.y, target.z);
    pCamera->SetFrustum(frustum);
    return pCamera;
}

}  // namespace GrubsTest
