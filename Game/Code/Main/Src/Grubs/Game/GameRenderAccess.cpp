/*
 * Finds the scene layers, render context, surfaces and uniform proxies that game code asks for by
 * name. Layer lookups go through the scene script and report a missing script or layer with an
 * assert. Surface and proxy lookups stay quiet and answer null, so callers can probe for names
 * that may not exist.
 */
#include "Grubs/Game/GameRenderAccess.h"

#include "XRm/SceneScript.h"
#include "XRm/XGraphicalResourceManager.h"
#include "app/IXRenderManager.h"
#include "app/QelAppServices.h"
#include "xsogl/IXOglRenderContext.h"

#include "XS/XImage.h"
#include "XS/XTextureMap.h"
#include "XS/XUniform.h"

#include "XBase/QelAssert.h"

#include <cstring>

namespace {

SceneLayer* FindGameLayer(const char* pszLayerName)
{
    SceneScript* pScript = GameRender::GetSceneScript();
    if (!pScript) {
        QelAssertFailed(__FILE__, __LINE__, "A scene script must exist for this function to work");
        return nullptr;
    }
    // A null name is not looked up, but is reported like an unknown layer.
    SceneLayer* pLayer = pszLayerName ? pScript->FindLayer(pszLayerName) : nullptr;
    if (!pLayer) QelAssertFailed(__FILE__, __LINE__, "The layer could not be found");
    return pLayer;
}

}  // namespace

namespace GameRender {

SceneScript* GetSceneScript()
{
    XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr();
    return pManager ? pManager->GetSceneScript() : nullptr;
}

QelPtr<IXOglRenderContext> GetRenderContext()
{
    IXRenderManager* pRender = QelGetRenderManager();
    IXUnknown* pContext = pRender ? pRender->GetRenderContext() : nullptr;
    IXOglRenderContext* pOgl = nullptr;
    if (pContext) pContext->QueryInterface(IID_IXOglRenderContext, reinterpret_cast<void**>(&pOgl));
    QelPtr<IXOglRenderContext> pHeld;
    // QueryInterface already added a reference for the caller; Attach takes it over without adding
    // another, and the returned pointer releases it. Without a context or the interface, the
    // result holds null.
    pHeld.Attach(pOgl);
    return pHeld;
}

XTextureMap* FindNamedSurface(IXOglRenderContext& context, const char* pszName)
{
    XTextureMap* pSurface = pszName ? context.FindSurface(pszName) : nullptr;
    const XImage* pImage = pSurface ? pSurface->GetTexture() : nullptr;
    // The image's own name must match exactly, case included, so a surface that FindSurface
    // returns under another name counts as not found, as does one without a texture.
    return pImage && std::strcmp(pImage->GetImageName().CStr(), pszName) == 0 ? pSurface : nullptr;
}

bool GetSurfaceSize(IXOglRenderContext* pContext, const char* pszName, float& w, float& h)
{
    XTextureMap* pSurface = pContext ? FindNamedSurface(*pContext, pszName) : nullptr;
    const XImage* pImage = pSurface ? pSurface->GetTexture() : nullptr;
    // An empty image counts as no size: 0 x 256 answers false and leaves w and h untouched, so
    // sizes given out are above zero.
    if (!pImage || pImage->GetWidth() == 0 || pImage->GetHeight() == 0) return false;
    w = static_cast<float>(pImage->GetWidth());
    h = static_cast<float>(pImage->GetHeight());
    return true;
}

XUniformProxy* FindNamedUniformProxy(IXOglRenderContext& context, const char* pszName)
{
    XUniformProxy* pProxy = pszName ? context.FindUniformProxy(pszName) : nullptr;
    // The same exact-name check as for surfaces, here on the proxy's own name.
    return pProxy && std::strcmp(pProxy->GetProxyName().CStr(), pszName) == 0 ? pProxy : nullptr;
}

IXCamera* GetLayerCamera(const char* pszLayerName)
{
    SceneLayer* pLayer = FindGameLayer(pszLayerName);
    return pLayer ? pLayer->GetCamera() : nullptr;
}

void SetLayerCamera(const char* pszLayerName, IXCamera* pCamera)
{
    // A missing layer is reported and the camera is then dropped without being set.
    if (SceneLayer* pLayer = FindGameLayer(pszLayerName)) pLayer->SetCamera(pCamera);
}

}  // namespace GameRender
