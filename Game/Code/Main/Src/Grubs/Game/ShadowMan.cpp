/*
 * Decides each frame whether the two shadow passes draw, and sizes each shadow camera's projection
 * to what its view can see. FindLightLocator aims the shadow cameras and remembers the layers'
 * view cameras; GraphicalUpdate then hands those views and the stored bounds to FitShadowCamera.
 * The fit measures in the shadow camera's own space, so it gives a useful result only after the
 * aiming. A missing script, layer or camera is passed over, and the step that needs it does
 * nothing.
 */
#include "Grubs/Game/ShadowMan.h"

#include "Grubs/Cameras/CameraApp.h"
#include "Grubs/Game/GameApp.h"
#include "Grubs/Game/GameRenderAccess.h"

#include "XRm/SceneScript.h"
#include "XS/IXSearchAction.h"
#include "XS/XCamera.h"
#include "XS/XGroup.h"
#include "XS/XInteriorNode.h"
#include "XS/XTextureMap.h"
#include "XS/XTransform.h"
#include "xsogl/IXOglRenderContext.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"

#include <cmath>
#include <limits>

QEL_IMPLEMENT_TASK_CLASS(ShadowMan, Service, XServiceClass, &CLSID_ShadowMan);

namespace {

// Below this a corner ray runs along a face of the box: the intersection would be infinite.
constexpr float kParallelRayLimit = 1e-6f;

XVector3f ShadowSub(const XVector3f& a, const XVector3f& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

float ShadowDot(const XVector3f& a, const XVector3f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// In this order x cross y gives z. For the fit the sign does not matter, since the normal stands
// both above and below the fraction bar.
XVector3f ShadowCross(const XVector3f& a, const XVector3f& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

XVector3f ShadowTransform(const XMatrix4f& m, const XVector3f& p)
{
    XVector3f out;
    m.TransformPoint(p, out);
    return out;
}

// The node named "LightLocator" below the layer's root, or null.
XContainer* FindLightLocatorIn(SceneLayer* pLayer)
{
    if (!pLayer || !pLayer->GetRoot() || !Qelmo::Exists()) return nullptr;
    IXSearchAction* pRaw = nullptr;
    if (XFAILED(Qelmo::Get()->CreateInstance(CLSID_XSearchAction, IID_IXSearchAction, reinterpret_cast<void**>(&pRaw))))
        return nullptr;
    QelPtr<IXSearchAction> pSearch;
    // Attach takes over the reference CreateInstance handed out, so every return below releases
    // the search action.
    pSearch.Attach(pRaw);
    pSearch->SetSearchString("LightLocator");
    if (XFAILED(pSearch->Apply(pLayer->GetRoot()))) return nullptr;
    return pSearch->GetFoundNode();
}

IXCamera* LayerCameraOf(SceneScript* pScript, const char* pszLayer)
{
    SceneLayer* pLayer = pScript && pszLayer ? pScript->FindLayer(pszLayer) : nullptr;
    return pLayer ? pLayer->GetCamera() : nullptr;
}

void SetPassEnabled(ScenePass* pPass, bool bEnabled)
{
    // SetEnabled is called only on a real change, although the update asks for the same state
    // every frame.
    if (pPass && pPass->IsEnabled() != bEnabled) pPass->SetEnabled(bEnabled);
}

// Without a view camera, or with one that is no XCamera, the shadow camera keeps its last
// projection.
void FitIfViewSet(IXCamera* pView, XCamera* pShadow, const ShadowBounds& bounds)
{
    XCamera* pViewCamera = QelDynamicCast<XCamera>(pView);
    if (pViewCamera && pShadow) ShadowMan::FitShadowCamera(*pViewCamera, *pShadow, bounds);
}

}  // namespace

ShadowMan::ShadowMan()
{
    if (c_pTheInstance != nullptr) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == NULL");
    c_pTheInstance = this;
}

ShadowMan::~ShadowMan()
{
    // A manager that was replaced as the instance must not clear its successor's pointer when it
    // ends.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

uint32_t ShadowMan::GraphicalUpdate(uint32_t)
{
    // The passes and the shadow cameras serve drawing only.
    if (!CameraApp::DrawsFrames()) return kUpdateNextFrame;
    const int32_t nQuality = GameApp::GetSwitches().m_ShadowQuality;
    SceneScript* pScript = GameRender::GetSceneScript();
    ScenePass* pForeground = pScript ? pScript->FindPass("ForegroundShadow") : nullptr;
    ScenePass* pBackground = pScript ? pScript->FindPass("BackgroundShadow") : nullptr;

    // Missing passes are reported only when the quality differs from the last frame's, not every
    // frame. The initial "Undefined" value makes the first drawn frame check too.
    if (nQuality != s_LastQuality) {
        if (!pForeground) QelAssertFailed(__FILE__, __LINE__, "Foreground shadow pass missing!");
        if (!pBackground) QelAssertFailed(__FILE__, __LINE__, "Background shadow pass missing!");
        s_LastQuality = nQuality;
    }

    if (nQuality == GameSwitches::kShadowQuality_Off) {
        // An unknown name answers the context's fallback surface, whose handle counts too.
        const QelPtr<IXOglRenderContext> pContext = GameRender::GetRenderContext();
        XTextureMap* pShadow = pContext ? pContext->FindSurface("Shadow") : nullptr;
        // While the surface has no handle the passes keep the state they had, even with shadows
        // off.
        if (pShadow && pShadow->GetApiHandle() != 0) {
            SetPassEnabled(pForeground, false);
            SetPassEnabled(pBackground, false);
        }
        return kUpdateNextFrame;
    }
    SetPassEnabled(pForeground, true);
    SetPassEnabled(pBackground, true);

    const GameApp* pApp = GameApp::Get();
    FitIfViewSet(m_pForegroundView, pApp ? pApp->GetForegroundShadowCamera() : nullptr, m_ForegroundBounds);
    FitIfViewSet(m_pBackgroundView, pApp ? pApp->GetBackgroundShadowCamera() : nullptr, m_BackgroundBounds);
    return kUpdateNextFrame;
}

void ShadowMan::FindLightLocator(const char* pszForegroundLayer, const char* pszBackgroundLayer)
{
    SceneScript* pScript = GameRender::GetSceneScript();
    XContainer* pLocator = nullptr;
    if (pScript) {
        // The background layer is searched only when the foreground layer yields no locator.
        pLocator = FindLightLocatorIn(pszForegroundLayer ? pScript->FindLayer(pszForegroundLayer) : nullptr);
        if (!pLocator) pLocator = FindLightLocatorIn(pszBackgroundLayer ? pScript->FindLayer(pszBackgroundLayer) : nullptr);
    }
    XGroup* pGroup = QelDynamicCast<XGroup>(pLocator);
    if (XTransform* pTransform = pGroup ? QelDynamicCast<XTransform>(pGroup->GetCore()) : nullptr) {
        // The matrix is rebuilt before it is read, so that the direction follows the transform's
        // present values.
        pTransform->RebuildMatrix();
        // The locator's local y axis: the unit vector (0, 1, 0) through the transform's rotation.
        const XMatrix43f& m = pTransform->GetMatrix();
        m_LightDirection = {m.m[1][0], m.m[1][1], m.m[1][2]};
        const XVector3f& p = pTransform->GetTranslate();
        const XVector3f& d = m_LightDirection;
        // Eye and target lie on the light's line through the locator, so the camera looks along
        // the light wherever the locator stands.
        if (const GameApp* pApp = GameApp::Get()) {
            for (XCamera* pShadow : {pApp->GetForegroundShadowCamera(), pApp->GetBackgroundShadowCamera()}) {
                if (!pShadow) continue;
                // With the locator at (100, 200, 0) and direction (0.6, -0.8, 0), the eye goes to
                // (-500, 1000, 0) and the target to (700, -600, 0).
                pShadow->SetPosition(p.x - kLightDistance * d.x, p.y - kLightDistance * d.y, p.z - kLightDistance * d.z);
                pShadow->SetTarget(p.x + kLightDistance * d.x, p.y + kLightDistance * d.y, p.z + kLightDistance * d.z);
                pShadow->SetUpDirection(0.0f, 1.0f, 0.0f);
            }
        }
    }
    // Set even when no locator was found. A null script, name or layer leaves a null view, and the
    // update then skips that fit.
    m_pForegroundView = LayerCameraOf(pScript, pszForegroundLayer);
    m_pBackgroundView = LayerCameraOf(pScript, pszBackgroundLayer);
}

void ShadowMan::FitShadowCamera(XCamera& view, XCamera& shadow, const ShadowBounds& bounds)
{
    // Points travel from world to view space to cut the slice, back to world, and from there into
    // the shadow camera's space to be measured.
    const XMatrix4f viewWorld = view.GetInverseViewMatrix();
    const XMatrix4f worldToView = view.GetViewMatrix();
    const XMatrix4f worldToShadow = shadow.GetViewMatrix();
    const XCameraFrustum& frustum = view.GetFrustum();

    XVector3f corners[8];
    XVector3f viewCorners[8];
    for (uint32_t i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of the index pick x, y and z: corner 5 takes x and z from corner1 and y
        // from corner0. Corners 0 to 3 therefore form one z face and 4 to 7 the other, which the
        // face loop relies on.
        corners[i] = {(i & 1) ? bounds.corner1.x : bounds.corner0.x, (i & 2) ? bounds.corner1.y : bounds.corner0.y,
                      (i & 4) ? bounds.corner1.z : bounds.corner0.z};
        viewCorners[i] = ShadowTransform(worldToView, corners[i]);
    }

    // The slice of the view between the two z faces: each corner ray of the view's window met
    // with the plane of each face. An orthographic view's rays run parallel from the window.
    XVector3f slice[8];
    uint32_t uPoint = 0;
    for (uint32_t uFace = 0; uFace < 2; ++uFace) {
        const XVector3f& a = viewCorners[uFace * 4];
        // Two edges from the face's first corner span its plane. The normal is not scaled to unit
        // length, as its length cancels out in t.
        const XVector3f normal = ShadowCross(ShadowSub(viewCorners[uFace * 4 + 1], a), ShadowSub(viewCorners[uFace * 4 + 2], a));
        for (const float x : {frustum.fLeft, frustum.fRight}) {
            for (const float y : {frustum.fBottom, frustum.fTop}) {
                const XVector3f origin = frustum.bProjectionOption ? XVector3f{x, y, 0.0f} : XVector3f{0.0f, 0.0f, 0.0f};
                // The view looks down its negative z axis, and a perspective window is taken at
                // distance 1. For a face straight ahead at z = -50, t is 50 and the ray through
                // (x, y) meets it at (50x, 50y, -50).
                const XVector3f direction = frustum.bProjectionOption ? XVector3f{0.0f, 0.0f, -1.0f} : XVector3f{x, y, -1.0f};
                const float denominator = ShadowDot(normal, direction);
                // Written as a negated comparison so that a NaN is caught too. A box without width
                // or height has a zero normal and also ends here, as the bounds do before a scene
                // fills them in.
                if (!(std::fabs(denominator) >= kParallelRayLimit)) {
                    static bool s_bReported = false;
                    if (!s_bReported)
                        QelAssertFailed(__FILE__, __LINE__,
                                        "ShadowMan: a view ray runs along the shadow bounds; the shadow camera stays");
                    s_bReported = true;
                    // Leaves before SetFrustum, so no half-computed projection reaches the shadow
                    // camera.
                    return;
                }
                const float t = ShadowDot(normal, ShadowSub(a, origin)) / denominator;
                slice[uPoint++] = {origin.x + t * direction.x, origin.y + t * direction.y, origin.z + t * direction.z};
            }
        }
    }

    const float kMax = std::numeric_limits<float>::max();
    float minX = kMax, maxX = -kMax, minY = kMax, maxY = -kMax, minZ = kMax, maxZ = -kMax;
    for (const XVector3f& point : slice) {
        // Width and height come from the visible slice alone, which spends the map's area on what
        // is on screen.
        const XVector3f s = ShadowTransform(worldToShadow, ShadowTransform(viewWorld, point));
        minX = std::min(minX, s.x), maxX = std::max(maxX, s.x);
        minY = std::min(minY, s.y), maxY = std::max(maxY, s.y);
    }
    // Depth comes from all eight box corners instead, so parts of the box outside the view still
    // lie within the depth range and can cast shadows into it.
    for (const XVector3f& corner : corners) {
        const XVector3f s = ShadowTransform(worldToShadow, corner);
        minZ = std::min(minZ, s.z), maxZ = std::max(maxZ, s.z);
    }
    // Left and right, bottom and top swapped: the map is drawn and read turned half about the
    // view axis.
    shadow.SetFrustum({maxX, minX, maxY, minY, std::min(-minZ, -maxZ), std::max(-minZ, -maxZ), true});
}
