/*
 * Maps HUD points to world points through the application's held camera. Both public methods pass
 * a lambda to one helper, which runs it only when there is an application, a held camera and a HUD
 * with a size; otherwise the caller's floats stay untouched. The lambda writes back two floats per
 * point in one method and three in the other.
 */
#include "Grubs/Hud/HudToWorldTranslation.h"

#include "Grubs/Cameras/CameraApp.h"
#include "Grubs/Hud/HudMetrics.h"

#include "XBase/QelAssert.h"

namespace {

// Calls convert(view, HUD metrics) for the application's held scene camera, when there is one.
template <class Convert>
void WithHudView(Convert convert)
{
    QelHelp::Qel3dAppBase* pGameApp = CameraApp::Find();
    if (!pGameApp) {
        QELASSERT(pGameApp);
        return;
    }
    const QelPtr<XCamera> pView = CameraApp::HeldCamera(*pGameApp);
    const HudMetrics hud = GetHudMetrics(pGameApp->GetWidth(), pGameApp->GetHeight());
    if (pView && hud.HasSize()) convert(*pView, hud);
}

XVector3f UnprojectHudPoint(XCamera& view, const HudMetrics& hud, float x, float y)
{
    // HUD coordinates become -1 to 1 on both axes, so on a 480 wide HUD x = 0 gives -1, 240 gives
    // 0 and 480 gives 1. The divisions rely on the HasSize test in WithHudView.
    const XVector3f device = {x / hud.fWidth * 2.0f - 1.0f, y / hud.fHeight * 2.0f - 1.0f,
                              view.GetPosition().z};
    XVector3f world{};
    view.Unproject(device, &world);
    return world;
}

}  // namespace

void HudToWorldTranslation::HudToWorld(float* pPoints, int32_t nCount)
{
    if (nCount <= 0) return;
    WithHudView([&](XCamera& view, const HudMetrics& hud) {
        for (int32_t i = 0; i < nCount; ++i) {
            float* pPoint = pPoints + 2 * i;
            const XVector3f world = UnprojectHudPoint(view, hud, pPoint[0], pPoint[1]);
            pPoint[0] = world.x;
            pPoint[1] = world.y;
        }
    });
}

void HudToWorldTranslation::PointToWorld(float x, float y, float* pWorld)
{
    WithHudView([&](XCamera& view, const HudMetrics& hud) {
        const XVector3f world = UnprojectHudPoint(view, hud, x, y);
        pWorld[0] = world.x;
        pWorld[1] = world.y;
        pWorld[2] = world.z;
    });
}
