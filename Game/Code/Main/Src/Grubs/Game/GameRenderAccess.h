#pragma once
// How the game's render helpers (shadows, smoke, the display-change handler) reach the render
// set-up: the render-pass script that the graphical resource manager holds (the render manager
// hands it the same script), its layers' cameras by "Pass:Layer" name, and the render manager's
// OpenGL render context. Every lookup answers null without the system it asks, so the helpers
// run headless and in tests as data only.

#include "XBase/QelPtr.h"

class IXCamera;
class IXOglRenderContext;
class SceneScript;
class XTextureMap;
class XUniformProxy;

namespace GameRender {

// The current render-pass script; null without a resource manager or a script. No reference
// added.
SceneScript* GetSceneScript();

// The render manager's render context; null without a render manager or context.
QelPtr<IXOglRenderContext> GetRenderContext();

// The context's surface whose image has the name, and its uniform proxy of that proxy name; null
// when the context lacks it (the context answers its fallback for an unknown name: that never
// counts). No reference added.
XTextureMap* FindNamedSurface(IXOglRenderContext& context, const char* pszName);
XUniformProxy* FindNamedUniformProxy(IXOglRenderContext& context, const char* pszName);
// The size of the context's named surface (as FindNamedSurface finds it); false without the
// context or the surface, or for a surface without a size.
bool GetSurfaceSize(IXOglRenderContext* pContext, const char* pszName, float& w, float& h);

// The camera of the layer; null without a script (reported "A scene script must exist for this
// function to work") or without the layer ("The layer could not be found"). No reference added.
IXCamera* GetLayerCamera(const char* pszLayerName);
// Gives the layer the camera, with the same reports.
void SetLayerCamera(const char* pszLayerName, IXCamera* pCamera);

}  // namespace GameRender
