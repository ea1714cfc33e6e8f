#pragma once
// The API-neutral part of a render context: clearing, viewport and matrices, the render textures
// ("surfaces") and canvases that passes draw into, found by name, and the uniform proxies that
// shaders find by name. The OpenGL context (xsogl/IXOglRenderContext.h) extends it; the draw
// action template reaches a context through this interface.
//
// Lookups answer no reference. Main thread only.

#include "XBase/IXUnknown.h"
#include "XBase/QelGuid.h"

#include <cstdint>

class IXRenderTarget;
class XRenderCanvas;
class XTextureMap;
class XUniform;
class XUniformProxy;

inline constexpr GUID IID_IXRenderContext = QelMakeGuid("{5B0E7C3A-91D4-4F2B-A6E8-3C17D9F04B62}");

// Bits of IXRenderContext::Clear.
inline constexpr uint32_t kRenderClearColour = 0x1;
inline constexpr uint32_t kRenderClearDepth = 0x2;
inline constexpr uint32_t kRenderClearStencil = 0x4;

class IXRenderContext : public IXUnknown
{
public:
    // Makes the context on the target (a window); fails, keeping nothing, when it cannot.
    virtual HRESULT Initialize(IXRenderTarget* pTarget) = 0;
    virtual HRESULT MakeCurrent() = 0;
    virtual HRESULT ReleaseCurrent() = 0;
    // The window target, or null.
    virtual IXRenderTarget* GetTargetWindow() = 0;
    virtual HRESULT BeginFrame() = 0;
    virtual HRESULT EndFrame() = 0;

    // kRenderClear* bits; a depth clear writes depth whatever the depth write mask says.
    virtual HRESULT Clear(uint32_t uFlags) = 0;
    virtual HRESULT SetClearColour(const float* pRgba) = 0;
    virtual float* GetClearColour(float* pRgba) = 0;
    virtual HRESULT SetClearDepth(float fDepth) = 0;
    virtual float GetClearDepth() = 0;
    virtual HRESULT SetClearStencil(int32_t nStencil) = 0;
    virtual int32_t GetClearStencil() = 0;
    virtual HRESULT SetViewport(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight) = 0;
    // Any pointer may be null.
    virtual HRESULT GetViewport(int32_t* px, int32_t* py, int32_t* pnWidth, int32_t* pnHeight) = 0;
    // Matrices are 16 floats as the graphics library takes them.
    virtual HRESULT SetProjectionMatrix(const float* pMatrix) = 0;
    virtual float* GetProjectionMatrix(float* pMatrix) = 0;
    virtual HRESULT SetViewMatrix(const float* pMatrix) = 0;
    virtual float* GetViewMatrix(float* pMatrix) = 0;

    // A render texture named after its image; E_FAIL when one of that name exists.
    virtual HRESULT CreateSurface(const char* pszName, uint32_t uWidth, uint32_t uHeight, uint32_t eFormat) = 0;
    // Replaces the surface whose image has the same name, else appends; E_INVALIDARG for a null
    // map or one without an image.
    virtual HRESULT AddSurface(XTextureMap* pTexture) = 0;
    // Surfaces by name (null: none); a name given but not found fails with E_FAIL. A canvas of a
    // name already taken is appended behind the older one, which FindCanvas keeps answering.
    virtual HRESULT CreateCanvas(const char* pszName, const char* pszColourSurface, bool bResolveColour,
                                 const char* pszDepthSurface, bool bResolveDepth) = 0;
    virtual XRenderCanvas* FindCanvas(const char* pszName) = 0;
    // The surface whose image has the name, else the fallback surface (which may be null).
    virtual XTextureMap* FindSurface(const char* pszName) = 0;
    virtual HRESULT SetFallbackSurface(XTextureMap* pTexture) = 0;
    virtual HRESULT ClearFallbackSurface() = 0;
    // Draws into the canvas's textures; null goes back to the target's back buffer. E_FAIL when
    // the canvas's attachments do not make a complete framebuffer (it stays current).
    virtual HRESULT SetCanvas(XRenderCanvas* pCanvas) = 0;
    // Forgets the current canvas without touching the graphics library.
    virtual HRESULT DropCanvas() = 0;
    virtual XRenderCanvas* GetCanvas() = 0;
    virtual HRESULT ClearSurfacesAndCanvases() = 0;

    // Replaces the proxy of the same ProxyName, else appends; E_INVALIDARG for a null proxy or one
    // without a uniform.
    virtual HRESULT AddUniformProxy(XUniformProxy* pProxy) = 0;
    // The proxy of that ProxyName, else the fallback proxy (which may be null).
    virtual XUniformProxy* FindUniformProxy(const char* pszName) = 0;
    virtual HRESULT ClearUniformProxies() = 0;
    // The fallback proxy, "FallbackProxy", is made on the first call; each call gives it the uniform.
    virtual HRESULT SetFallbackUniform(XUniform* pUniform) = 0;
    virtual HRESULT ClearFallbackUniform() = 0;
    // Marks every live uniform proxy changed, so that each looks its uniform up again.
    virtual HRESULT MarkUniformProxiesModified() = 0;
};
