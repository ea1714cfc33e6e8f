#pragma once
// The render set-up the game's render helpers find, for their tests and benchmarks: the real
// graphical resource manager holding a render-pass script parsed from text, and a render manager
// whose render context is the real OpenGL context class, never initialised (surfaces, canvases
// and uniform proxies are plain lists without GL). Needs the scene engine's classes.

#include "RenderDoubles.h"

#include "XRm/SceneScript.h"
#include "XRm/XBitmapDescriptor.h"
#include "XRm/XCustomDescriptor.h"
#include "XRm/XGraphicalResourceManager.h"
#include "app/QelAppServices.h"
#include "xsogl/XOglContext.h"

#include "XS/XCullSortAction.h"
#include "XS/XImage.h"
#include "XS/XPsTexFont.h"
#include "XS/XPsTextureReference.h"
#include "XS/XTextureMap.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"

#include <functional>

namespace GrubsTest {

// A bitmap descriptor of that name whose texture map is its own.
inline QelPtr<XBitmapDescriptor> MakeTestBitmap(const char* pszName)
{
    QelPtr<XPsTextureReference> pReference = new XPsTextureReference;
    pReference->SetTextureMap(QelPtr<XOglTextureMap>(new XOglTextureMap));
    QelPtr<XPsTexFont> pShader = new XPsTexFont;
    pShader->AppendTexture(pReference);
    QelPtr<XBitmapDescriptor> pBitmap = new XBitmapDescriptor;
    pBitmap->SetResourceId(pszName);
    pBitmap->SetShader(pShader);
    pBitmap->SetImageSize(4, 4);
    return pBitmap;
}

// A memory stream the writer filled, rewound for the manager to load, and its size; null when
// the writer fails.
inline QelPtr<XMemoryStream> RewoundStream(const std::function<HRESULT(XMemoryStream*)>& write, uint32_t& ruSize)
{
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    if (XFAILED(write(pStream))) return nullptr;
    XStreamStats stats{};
    pStream->Stat(&stats);
    pStream->Seek(0, kSeekSet, nullptr);
    ruSize = static_cast<uint32_t>(stats.nSize);
    return pStream;
}

// Room for every pool the render helpers fill.
inline HRESULT RenderSetupSetting(const char*, int32_t* pnValue)
{
    *pnValue = 16;
    return S_OK;
}

class RenderSetupScope
{
public:
    // Without a text the manager holds no script.
    explicit RenderSetupScope(const char* pszScript, int16_t nWidth = 1280, int16_t nHeight = 720)
    {
        SceneScript::SetDiagnosticSink([](const char*) {});
        XGraphicalResourceManager::RegisterDescriptorPool(kRDT_Custom, XCustomDescriptor::GetPoolOperations());
        XBitmapDescriptor::RegisterInstancePool();
        XGraphicalResourceManager::SetSettingLookup(&RenderSetupSetting);
        manager = new XGraphicalResourceManager;
        cullSort = new XCullSortAction;
        manager->Initialise(cullSort);
        if (pszScript) {
            script = new SceneScript(nWidth, nHeight);
            script->AddRef();
            parsed = script->Parse(pszScript);
            manager->SetSceneScript(script);
        }
        render->context = static_cast<IXOglRenderContext*>(oglContext);
        m_pPrevious = QelSetRenderManager(render);
    }

    ~RenderSetupScope()
    {
        QelSetRenderManager(m_pPrevious);
        manager->Shutdown();
        manager = nullptr;
        if (script) script->Release();
        XGraphicalResourceManager::SetSettingLookup(nullptr);
        SceneScript::SetDiagnosticSink(nullptr);
    }

    RenderSetupScope(const RenderSetupScope&) = delete;
    RenderSetupScope& operator=(const RenderSetupScope&) = delete;

    XOglContext& Context() { return *oglContext; }

    // A surface of the size in the context (its image of that name), with a GL handle when the
    // handle is not 0.
    XTextureMap* AddSurface(const char* pszName, uint32_t uWidth, uint32_t uHeight, uint32_t uHandle = 0)
    {
        Context().CreateSurface(pszName, uWidth, uHeight, kImageFormat_A8R8G8B8);
        XTextureMap* pSurface = Context().FindSurface(pszName);
        if (pSurface) pSurface->SetApiHandle(uHandle);
        return pSurface;
    }

    QelPtr<XGraphicalResourceManager> manager;
    QelPtr<XCullSortAction> cullSort;
    SceneScript* script = nullptr;
    HRESULT parsed = E_FAIL;
    QelPtr<XOglContext> oglContext = new XOglContext;
    QelPtr<FakeRenderManager> render = new FakeRenderManager;

private:
    IXRenderManager* m_pPrevious = nullptr;
};

}  // namespace GrubsTest
