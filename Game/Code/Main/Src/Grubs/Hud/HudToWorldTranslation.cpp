#include "Grubs/Hud/HudToWorldTranslation.h"

#include "Grubs/Cameras/CameraApp.h"

#include "XBase/QelAssert.h"

namespace {

// Calls convert(view, hud height) for the application's held scene camera, when there is one.
template <class Convert>
void WithHudView(Convert convert)
{
    QelHelp::Qel3dAppBase* pGameApp = CameraApp::Find();
    if (!pGameApp) {
        QELASSERT(pGameApp);
        return;
    }
    const QelPtr<XCamera> pView = CameraApp::HeldCamera(*pGameApp);
    const float fHudHeight = CameraApp::HudHeight(*pGameApp);
    if (pView && fHudHeight > 0.0f) convert(*pView, fHudHeight);
}

XVector3f UnprojectHudPoint(XCamera& view, float fHudHeight, float x, float y)
{
    const XVector3f device = {x / CameraApp::kHudWidth * 2.0f - 1.0f, y / fHudHeight * 2.0f - 1.0f,
                              view.GetPosition().z};
    XVector3f world{};
    view.Unproject(device, &world);
    return world;
}

}  // namespace

void HudToWorldTranslation::HudToWorld(float* pPoints, int32_t nCount)
{
    if (nCount <= 0) return;
    WithHudView([&](XCamera& view, float fHudHeight) {
        for (int32_t i = 0; i < nCount; ++i) {
            float* pPoint = pPoints + 2 * i;
            const XVector3f world = UnprojectHudPoint(view, fHudHeight, pPoint[0], pPoint[1]);
            pPoint[0] = world.x;
            pPoint[1] = world.y;
        }
    });
}

void HudToWorldTranslation::PointToWorld(float x, float y, float* pWorld)
{
    WithHudView([&](XCamera& view, float fHudHeight) {
        const XVector3f world = UnprojectHudPoint(view, fHudHeight, x, y);
        pWorld[0] = world.x;
        pWorld[1] = world.y;
        pWorld[2] = world.z;
    });
}
