/*
 * Builds the game's cameras and decides which camera draws which render layer. SetupRenderPasses
 * first has ResetMainCamera derive m_View from the screen size, then creates the other cameras in
 * turn and hands layers to them, so the HUD extent and the main frustum must be ready before the
 * later cameras are placed. A layer can change hands several times on the way.
 * UpdateBackgroundCamera afterwards derives the background camera from the main one through
 * m_BackgroundScale and m_BackgroundOffset, which the set-up resets to values that change nothing.
 */
#include "Grubs/Game/GameApp.h"

#include "Grubs/Cameras/CameraHelpers.h"
#include "Grubs/Game/GameServices.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"
#include "XS/XCamera.h"
#include "xsogl/IXOpenGLRenderManager.h"

#include <initializer_list>

namespace {

// HUD units, not pixels: the HUD is this wide on any screen, and only its height varies with the
// aspect ratio.
constexpr float kHudWidth = 480.0f;

// The layer lists of the two groups that the main and the HUD camera take first; later
// assignments win, so the set-up's order decides each layer's final camera.
constexpr const char* kMainCameraLayers[] = {
    "MainBack:Background,BackgroundShadow:Shadow", "MainBack:BackgroundSnow,BackgroundShadow:Shadow",
    "MainBackWater:WaterBack,BackgroundShadow:Shadow", "Main:Landscape,ForegroundShadow:Shadow",
    "Main:FullScreenQuad", "Main:3D,ForegroundShadow:Shadow", "Main:Grubs,ForegroundShadow:Shadow", "Main:Sorted",
    "Main:FrontGrubs,ForegroundShadow:Shadow", "Main:PhysicsLinks", "Main:Wind,ForegroundShadow:Shadow",
    "MainBack2:Weapons,ForegroundShadow:Shadow", "Main:3DAlpha", "RenderVelocityInput:SmokeVelocity",
    "RenderPressureInput:SmokePressure", "RenderSmokeInput:ForegroundParticles", "RenderWater:WaterFront",
    "PostProcess:Refraction", "PostProcess:WaterBubbles", "PostProcess:DebugText",
    "PostProcess:WindEffects,ForegroundShadow:Shadow", "PostProcess:Marshy", "PostProcess:3DCursors",
};

// Some of these layers get another camera further down in SetupRenderPasses, "PostProcess:Loading"
// and "PostProcess:Gui1" among them; "PostProcess:Hud", for one, stays with the HUD camera.
constexpr const char* kHudCameraLayers[] = {
    "PostProcess:Hud", "PostProcess:ReplayHUD", "PostProcess:Loading", "PostProcess:Blur", "PostProcess:Popup1",
    "PostProcess:Popup2", "Main:GuiBackground,ForegroundShadow:Shadow", "PostProcess:GuiBackFade", "PostProcess:Gui1",
    "PostProcess:GuiForeground", "PostProcess:Gui2", "PostProcess:Gui3", "PostProcess:GuiForeground2", "PostProcess:Fade",
};

QelPtr<XCamera> MakeLayerCamera()
{
    // The result can be null, so it has to be tested before use: SetView returns at once on null,
    // and the direct SetFrustum calls below are guarded.
    const QelPtr<IXCamera> pCamera = CreateGameObject<IXCamera>(CLSID_XCamera, IID_IXCamera);
    return QelPtr<XCamera>(QelDynamicCast<XCamera>(static_cast<IXCamera*>(pCamera)));
}

void SetView(XCamera* pCamera, const XCameraFrustum& frustum, const XVector3f& position, const XVector3f& target,
             bool bSetUp)
{
    if (!pCamera) return;
    pCamera->SetFrustum(frustum);
    pCamera->SetPosition(position.x, position.y, position.z);
    pCamera->SetTarget(target.x, target.y, target.z);
    // With bSetUp false the camera keeps the up direction it already has; the two shadow cameras
    // are set up this way.
    if (bSetUp) pCamera->SetUpDirection(0.0f, 1.0f, 0.0f);
}

// The render manager's layer assignment; a failure has been reported there and the set-up goes on.
// Without a render-pass script there is no layer to assign: that is reported once, not for every
// list.
class LayerAssigner
{
public:
    explicit LayerAssigner(IXRenderManager* pRender)
        : m_pRender(QueryGameObject<IXOpenGLRenderManager>(pRender, IID_IXOpenGLRenderManager))
    {
        // Clearing m_pRender turns every later Assign into a no-op, the same state as when the
        // query finds no OpenGL render manager. The cameras are still created and placed then.
        if (m_pRender && !m_pRender->GetSceneScript()) {
            QelAssertFailed(__FILE__, __LINE__, "A scene script must exist for this function to work");
            m_pRender = nullptr;
        }
    }

    void Assign(const char* pszLayers, IXCamera* pCamera)
    {
        if (m_pRender) m_pRender->SetLayerCamera(pszLayers, pCamera);
    }

    void Assign(std::initializer_list<const char*> layers, IXCamera* pCamera)
    {
        for (const char* pszLayers : layers) Assign(pszLayers, pCamera);
    }

private:
    QelPtr<IXOpenGLRenderManager> m_pRender;
};

}  // namespace

void GameApp::ResetMainCamera()
{
    // Local copies, so the fallback size below serves only this calculation and leaves the members
    // as they are.
    uint32_t uWidth = m_uWidth;
    uint32_t uHeight = m_uHeight;
    if (uWidth == 0 || uHeight == 0) {
        // A zero size would put infinities into every camera.
        QelAssertFailed(__FILE__, __LINE__, "GameApp: the screen has no size; the cameras use 1024 x 768");
        uWidth = 1024;
        uHeight = 768;
    }
    // The half-height is fixed and the half-width follows the aspect ratio, so a wider screen
    // shows more at the sides: 1024 x 768 gives 1.333 times kFrustumHalfHeight, 1920 x 1080 gives
    // 1.778 times.
    m_View.m_AspectRatio = static_cast<float>(uWidth) / static_cast<float>(uHeight);
    m_View.m_FrustumHalfHeight = kFrustumHalfHeight;
    m_View.m_FrustumHalfWidth = m_View.m_AspectRatio * kFrustumHalfHeight;

    // The pixel width cancels out and leaves 480, and the height shrinks by the same factor: 1024
    // x 768 becomes 480 x 360, 1920 x 1080 becomes 480 x 270.
    const float fWidth = static_cast<float>(uWidth) * (kHudWidth / static_cast<float>(uWidth));
    const float fHeight = kHudWidth / static_cast<float>(uWidth) * static_cast<float>(uHeight);
    // Five x, y pairs. SetupRenderPasses reads width and height from indices 0 and 1, so that pair
    // has to stay in front.
    m_View.m_HudExtent = {fWidth, fHeight, 0.0f, fHeight, fWidth, fHeight, 0.0f, 0.0f, fWidth, 0.0f};

    XCamera* pMain = QelDynamicCast<XCamera>(static_cast<IXCamera*>(m_pCamera));
    const float a = m_View.m_FrustumHalfWidth;
    const float t = m_View.m_FrustumHalfHeight;
    // SetView skips a null camera, but m_View is filled either way, and the HUD set-up depends on
    // it.
    SetView(pMain, {-a, a, -t, t, 30.0f, 14000.0f, false}, {0.0f, 0.0f, 600.0f}, {0.0f, 0.0f, 0.0f}, true);
}

void GameApp::SetupRenderPasses()
{
    // Has to come first: it fills m_View and gives the main camera the frustum that is copied
    // below.
    ResetMainCamera();
    CameraHelpers::SetViewWidthFactor(m_View.m_FrustumHalfWidth);
    IXCamera* pMain = m_pCamera;
    XCamera* pMainCamera = QelDynamicCast<XCamera>(pMain);
    // The loading and background cameras start from this copy. If the main camera is no XCamera,
    // they get a value-initialised frustum instead.
    const XCameraFrustum mainFrustum = pMainCamera ? pMainCamera->GetFrustum() : XCameraFrustum{};
    LayerAssigner layers(GetRenderManager());

    // This is the ground state that later calls override. "RenderWater:WaterFront" goes to the
    // main camera here and to the background camera below, so moving this loop down would undo
    // that choice.
    for (const char* pszLayers : kMainCameraLayers) layers.Assign(pszLayers, pMain);
    layers.Assign({"PostProcess:PostSmokeParticles", "MainBack:Accessories"}, pMain);

    const float w = m_View.m_HudExtent[0];
    const float h = m_View.m_HudExtent[1];
    m_pHudCamera = MakeLayerCamera();
    // The sides are half the HUD's size divided by the 600 units between position and target: a
    // width of 480 gives 240 / 600 = 0.4. The camera looks at the HUD's centre, so x runs from 0
    // to w rather than around zero.
    SetView(m_pHudCamera, {-w / 1200.0f, w / 1200.0f, -h / 1200.0f, h / 1200.0f, 10.0f, 1000.0f, false},
            {w / 2.0f, h / 2.0f, 600.0f}, {w / 2.0f, h / 2.0f, 0.0f}, true);
    for (const char* pszLayers : kHudCameraLayers) layers.Assign(pszLayers, m_pHudCamera);
    layers.Assign({"Main:Wind,ForegroundShadow:Shadow", "PostProcess:DebugText", "PostProcess:Hud2"}, m_pHudCamera);

    const QelPtr<XCamera> pLoading = MakeLayerCamera();
    SetView(pLoading, mainFrustum, {0.0f, 0.0f, 600.0f}, {0.0f, 0.0f, 0.0f}, true);
    layers.Assign("PostProcess:Loading", pLoading);

    m_pBackgroundCamera = MakeLayerCamera();
    // Position and target are left to UpdateBackgroundCamera, which also copies the main camera's
    // frustum again.
    if (m_pBackgroundCamera) m_pBackgroundCamera->SetFrustum(mainFrustum);
    // With scale 1 and offset 0 the background camera follows the main camera exactly until other
    // values are set.
    m_BackgroundScale = {1.0f, 1.0f, 1.0f};
    m_BackgroundOffset = {0.0f, 0.0f, 0.0f};
    layers.Assign({"MainBack:Background,BackgroundShadow:Shadow", "MainBack:BackgroundSnow,BackgroundShadow:Shadow"},
                  m_pBackgroundCamera);
    layers.Assign("MainBackWater:WaterBack,BackgroundShadow:Shadow", pMain);
    layers.Assign({"RenderWater:WaterFront", "MainBack2:Foreground"}, m_pBackgroundCamera);

    m_pGuiCamera = MakeLayerCamera();
    m_pSecondGuiCamera = MakeLayerCamera();
    // Takes this layer back from the HUD camera, whose list contains it; the Gui layers that
    // follow change hands in the same way.
    layers.Assign("Main:GuiBackground,ForegroundShadow:Shadow", m_pBackgroundCamera);
    layers.Assign({"PostProcess:GuiBackFade", "PostProcess:Gui1", "PostProcess:GuiForeground", "PostProcess:GuiForeground2"},
                  m_pGuiCamera);
    layers.Assign("PostProcess:Gui2", m_pSecondGuiCamera);
    layers.Assign("DepthForWaterPass:BlitWaterDepth", m_pGuiCamera);

    m_pOverlayCamera = MakeLayerCamera();
    // A fixed area of 384 x 288 units that does not depend on m_View, so it is the same for every
    // screen size.
    SetView(m_pOverlayCamera, {0.0f, 384.0f, 0.0f, 288.0f, 10.0f, 1000.0f, true}, {64.0f, 0.0f, 200.0f},
            {64.0f, 0.0f, 0.0f}, true);
    layers.Assign({"PostProcess:Gui3", "PostProcess:Fade"}, m_pOverlayCamera);

    m_pSmokeCamera = MakeLayerCamera();
    // Covers 1792 x 896 units, twice as wide as high, with its middle at x = 512. Only the frustum
    // is set here, not position or target.
    if (m_pSmokeCamera) m_pSmokeCamera->SetFrustum({-384.0f, 1408.0f, 0.0f, 896.0f, -500.0f, 500.0f, true});
    layers.Assign({"RenderSmokeInput:ForegroundParticles", "RenderVelocityInput:SmokeVelocity",
                   "RenderPressureInput:SmokePressure", "GlobalLighting:GlobalLighting"},
                  m_pSmokeCamera);

    // Bottom 1000 and top -1000: the shadow maps are drawn upside down.
    const XCameraFrustum shadowFrustum{-1000.0f, 1000.0f, 1000.0f, -1000.0f, 100.0f, 4000.0f, true};
    m_pBackgroundShadowCamera = MakeLayerCamera();
    SetView(m_pBackgroundShadowCamera, shadowFrustum, {-1000.0f, -1000.0f, 1000.0f}, {0.0f, 0.0f, 0.0f}, false);
    m_pForegroundShadowCamera = MakeLayerCamera();
    SetView(m_pForegroundShadowCamera, shadowFrustum, {-1000.0f, -1000.0f, 1000.0f}, {0.0f, 0.0f, 0.0f}, false);
    // The shadow passes draw through the application's light views: the foreground's is the shadow
    // view the landscape draws its shadows with, the background's the second.
    SetLightView(0, m_pForegroundShadowCamera);
    SetLightView(1, m_pBackgroundShadowCamera);
}

void GameApp::UpdateBackgroundCamera()
{
    XCamera* pMain = QelDynamicCast<XCamera>(static_cast<IXCamera*>(m_pCamera));
    if (!pMain || !m_pBackgroundCamera) return;
    const XVector3f& p = pMain->GetPosition();
    const XVector3f& q = pMain->GetTarget();
    const auto& s = m_BackgroundScale;
    const auto& o = m_BackgroundOffset;
    // Each axis is scaled first and offset after: with scale 0.5 and offset 10 a main camera x of
    // 200 becomes 110. Position and target take the same mapping, so one positive scale on all
    // axes keeps the viewing direction.
    m_pBackgroundCamera->SetPosition(p.x * s[0] + o[0], p.y * s[1] + o[1], p.z * s[2] + o[2]);
    m_pBackgroundCamera->SetTarget(q.x * s[0] + o[0], q.y * s[1] + o[1], q.z * s[2] + o[2]);
    m_pBackgroundCamera->SetFrustum(pMain->GetFrustum());
}
