/*
 * Carries the theme's surfaces and proxies over a display reset and rebuilds the render set-up in
 * between. OnPreReset fills the two arrays of kept pointers; OnPostReset rebuilds scene script,
 * passes and cameras, then calls HandBack, which empties the arrays into the new context. The
 * steps of OnPostReset depend on their order: values are read from the old view before the passes
 * go, and kept entries return before the background attaches its layers.
 */
#include "Grubs/Landscape/OglGameRenderEventHandler.h"

#include "Grubs/Cameras/CameraApp.h"
#include "Grubs/Cameras/CameraMan.h"
#include "Grubs/FrontEnd/FeCamera.h"
#include "Grubs/Game/GameApp.h"
#include "Grubs/Game/GameRenderAccess.h"
#include "Grubs/Game/SceneScriptMan.h"
#include "Grubs/Game/ShadowMan.h"
#include "Grubs/Landscape/Fluid.h"
#include "Grubs/Landscape/SmokeEffect.h"
#include "Grubs/World/AntiAliasing.h"
#include "Grubs/World/BackgroundMan.h"
#include "Grubs/World/BaseBackground.h"
#include "Grubs/World/DynamicWaterMan.h"

#include "XS/XCamera.h"
#include "XS/XTextureMap.h"
#include "XS/XUniform.h"
#include "app/QelAppServices.h"
#include "port/window/Win32Window.h"
#include "xsogl/IXOglRenderContext.h"

#include <cstring>

namespace {

// The order in which OnPostReset hands the kept entries back: surfaces by their index in
// kSurfaceNames, proxies by theirs, each marked.
struct HandBackStep
{
    // Picks the array that uIndex counts in: m_pProxies when true, m_pSurfaces when false.
    bool bProxy;
    uint32_t uIndex;
};
// Five surface steps and two proxy steps name each array slot once. A name added to the header's
// lists needs a step here too, or its entry stays held after the reset.
constexpr HandBackStep kHandBackOrder[] = {{false, 0}, {false, 4}, {true, 0}, {true, 1}, {false, 1}, {false, 2}, {false, 3}};

}  // namespace

OglGameRenderEventHandler::OglGameRenderEventHandler() = default;

OglGameRenderEventHandler::~OglGameRenderEventHandler()
{
    // The render manager may already be gone when the last reference is dropped.
    if (IXRenderManager* pRender = QelGetRenderManager()) pRender->RemoveEventHandler(this);
}

HRESULT OglGameRenderEventHandler::QueryInterface(const GUID&, void** ppv)
{
    if (ppv) *ppv = nullptr;
    return E_NOTIMPL;
}

uint32_t OglGameRenderEventHandler::Release()
{
    // The count is copied first, since the member cannot be read after delete this.
    const uint32_t uRefs = --m_uRefs;
    if (uRefs == 0) delete this;
    return uRefs;
}

XTextureMap* OglGameRenderEventHandler::GetKeptSurface(const char* pszName) const
{
    for (uint32_t i = 0; i < std::size(kSurfaceNames); ++i)
        if (std::strcmp(kSurfaceNames[i], pszName) == 0) return m_pSurfaces[i];
    return nullptr;
}

XUniformProxy* OglGameRenderEventHandler::GetKeptProxy(const char* pszName) const
{
    for (uint32_t i = 0; i < std::size(kProxyNames); ++i)
        if (std::strcmp(kProxyNames[i], pszName) == 0) return m_pProxies[i];
    return nullptr;
}

HRESULT OglGameRenderEventHandler::OnPreReset(const XDisplayMode*)
{
    const QelPtr<IXOglRenderContext> pContext = GameRender::GetRenderContext();
    // Without a context the slots become null, so entries from an earlier reset are not handed
    // back later.
    for (uint32_t i = 0; i < std::size(kSurfaceNames); ++i)
        m_pSurfaces[i] = pContext ? GameRender::FindNamedSurface(*pContext, kSurfaceNames[i]) : nullptr;
    for (uint32_t i = 0; i < std::size(kProxyNames); ++i)
        m_pProxies[i] = pContext ? GameRender::FindNamedUniformProxy(*pContext, kProxyNames[i]) : nullptr;
    return 0;
}

HRESULT OglGameRenderEventHandler::OnPostReset(const XDisplayMode* pCurrent)
{
    SceneScriptMan::SaveLayerContents();
    if (SceneScriptMan* pScripts = SceneScriptMan::GetInstance()) pScripts->LoadSceneScript();

    GameApp* pApp = GameApp::Get();
    const BackgroundMan* pBackgrounds = BackgroundMan::GetInstance();
    BaseBackground* pBackground = pBackgrounds ? pBackgrounds->GetBaseBackground() : nullptr;
    if (pBackground) pBackground->RebuildPasses();

    // The view's eye and target survive the passes' rebuild, which may give the application a
    // new view.
    QelPtr<XCamera> pOldView = pApp ? CameraApp::HeldCamera(*pApp) : nullptr;
    // Copied out as plain values, because the view itself may be replaced by SetupRenderPasses.
    const XVector3f position = pOldView ? pOldView->GetPosition() : XVector3f{};
    const XVector3f target = pOldView ? pOldView->GetTarget() : XVector3f{};
    if (pApp) pApp->SetupRenderPasses();
    if (pOldView) {
        // The old view's reference is dropped before the application is asked for its present one,
        // which may be the same camera or a new one.
        pOldView = nullptr;
        if (QelPtr<XCamera> pView = CameraApp::HeldCamera(*pApp)) {
            pView->SetPosition(position.x, position.y, position.z);
            pView->SetTarget(target.x, target.y, target.z);
        }
    }
    // The rebuild made the GUI cameras anew.
    FeCamera::Update();

    if (SmokeEffect* pSmoke = SmokeEffect::GetInstance(); pSmoke && pCurrent)
        pSmoke->OnScreenReset(pCurrent->nWidth, pCurrent->nHeight);
    if (DynamicWaterMan* pWater = DynamicWaterMan::GetInstance()) pWater->RefreshBlurPasses();
    if (Fluid* pFluid = Fluid::GetInstance()) pFluid->InitialisePasses();
    if (AntiAliasing* pAntiAliasing = AntiAliasing::GetInstance()) pAntiAliasing->Update();

    // Comes after the passes are rebuilt and before the background attaches its layers.
    HandBack();

    if (pBackground)
        pBackground->AttachLayers();
    else if (ShadowMan* pShadows = ShadowMan::GetInstance())
        pShadows->FindLightLocator("Main:GuiBackground", "MainBack:Background");
    if (pApp && pApp->IsRestorePending()) pApp->ShowMainWindow(port::SW_SHOWMINIMIZED);
    if (pApp) pApp->HandOverShaderDefines();
    // The camera is fetched again here rather than reused, as the rebuild may have changed it.
    if (CameraMan* pCameras = CameraMan::GetInstance(); pCameras && pApp) pCameras->SetSceneCamera(CameraApp::HeldCamera(*pApp));
    return 0;
}

void OglGameRenderEventHandler::HandBack()
{
    const QelPtr<IXOglRenderContext> pContext = GameRender::GetRenderContext();
    for (const HandBackStep& step : kHandBackOrder) {
        if (step.bProxy) {
            QelPtr<XUniformProxy>& pProxy = m_pProxies[step.uIndex];
            if (pProxy && pContext) pContext->AddUniformProxy(pProxy);
            // The slot is emptied even when there is no context, so a kept entry does not outlive
            // this reset.
            pProxy = nullptr;
        } else {
            QelPtr<XTextureMap>& pSurface = m_pSurfaces[step.uIndex];
            if (pSurface && pContext) pContext->AddSurface(pSurface);
            pSurface = nullptr;
        }
    }
    // Runs after the loop so that the surfaces just added are there when the proxies look them up.
    if (pContext) pContext->MarkProxyTexturesModified();
}
