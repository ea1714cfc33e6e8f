#pragma once
// The game's listener for a change of display settings. The render manager throws its context's
// tables away and builds its resources again; before that (OnPreReset) the handler keeps the
// theme's render surfaces and uniform proxies, and afterwards (OnPostReset) it rebuilds the
// game's render set-up (scene script, passes, cameras, smoke, fluid, shadows' light locator,
// shader defines), hands what it kept back to the render context and has every proxy texture
// look its surface up again.
//
// An entry is kept only when the context holds it under the name asked for: the context answers
// its fallback surface or "FallbackProxy" for a name it lacks, and that must never come back
// under a theme name.
//
// The handler answers no interface query (E_NOTIMPL): the render manager holds it by the
// pointer it was given. Its count is not atomic. Main thread only.

#include "app/IXRenderManager.h"

#include "XBase/QelPtr.h"

#include <cstdint>
#include <iterator>

class XTextureMap;
class XUniformProxy;

class OglGameRenderEventHandler : public IXRenderEventHandler
{
public:
    // The names kept, in the order OnPreReset asks for them.
    static constexpr const char* kSurfaceNames[] = {"ThemeSkylight", "ThemeLightmap", "WaterRefection",
                                                     "ThemeRipplesColour", "ColourAdjustGrid"};
    static constexpr const char* kProxyNames[] = {"Themeshadowcolour", "ThemeWaterColour"};

    OglGameRenderEventHandler();
    OglGameRenderEventHandler(const OglGameRenderEventHandler&) = delete;
    OglGameRenderEventHandler& operator=(const OglGameRenderEventHandler&) = delete;

    HRESULT QueryInterface(const GUID& riid, void** ppv) override;
    // Both answer the new count; the last Release deletes the handler.
    uint32_t AddRef() override { return ++m_uRefs; }
    uint32_t Release() override;

    // Keeps the named surfaces and proxies the context holds (replacing what was kept); 0.
    HRESULT OnPreReset(const XDisplayMode* pWanted) override;
    // Rebuilds the render set-up for the new settings and hands back what is kept; 0.
    HRESULT OnPostReset(const XDisplayMode* pCurrent) override;
    HRESULT OnDevicesReleased() override { return 0; }

    // What is kept now, by name (tests); no reference added.
    XTextureMap* GetKeptSurface(const char* pszName) const;
    XUniformProxy* GetKeptProxy(const char* pszName) const;

protected:
    // Leaves the render manager's list when there is a render manager.
    ~OglGameRenderEventHandler() override;

private:
    void HandBack();

    uint32_t m_uRefs = 0;
    QelPtr<XTextureMap> m_pSurfaces[std::size(kSurfaceNames)];
    QelPtr<XUniformProxy> m_pProxies[std::size(kProxyNames)];
};
