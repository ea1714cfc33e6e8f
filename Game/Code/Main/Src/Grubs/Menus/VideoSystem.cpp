/*
 * Answers the video settings screen by asking the running engine afresh on each call, so no
 * display data is cached here. Callers go through VideoSystem::Get, which returns the installed
 * system or a single engine-backed object. The display queries reach the render manager through
 * the task application and fall back to an empty list, a zeroed record or a default refresh rate
 * when it cannot be had. The anti-aliasing calls likewise cope with a missing service.
 */
#include "Grubs/Menus/VideoSystem.h"

#include "Grubs/Game/GameApp.h"
#include "Grubs/World/AntiAliasing.h"
#include "Grubs/World/RendererOptions.h"

#include "app/QelTaskAppBase.h"
#include "port/window/Win32Window.h"
#include "xsogl/IXOglScreen.h"
#include "xsogl/IXOpenGLRenderManager.h"

#include "XBase/QelPtr.h"
#include "XBase/QelRefArray.h"

namespace VideoSettings {

constexpr uint32_t kDefaultRefresh = 60;

// A missing application, a missing manager and a refused query all end in null, so callers test
// the result before they use it.
QelPtr<IXOpenGLRenderManager> RenderManager()
{
    const QelHelp::QelTaskAppBase* pApp = QelHelp::QelTaskAppBase::GetTaskApp();
    IXRenderManager* pRender = pApp ? pApp->GetRenderManager() : nullptr;
    if (!pRender) return nullptr;
    IXOpenGLRenderManager* pOgl = nullptr;
    if (XFAILED(pRender->QueryInterface(IID_IXOpenGLRenderManager, reinterpret_cast<void**>(&pOgl))) || !pOgl)
        return nullptr;
    QelPtr<IXOpenGLRenderManager> held;
    // QueryInterface hands over a reference that the caller must release; Attach passes that one
    // to the smart pointer.
    held.Attach(pOgl);
    return held;
}

class EngineVideoSystem final : public IVideoSystem
{
public:
    std::vector<VideoMode> GetDisplayModes() override
    {
        std::vector<VideoMode> modes;
        const QelPtr<IXOpenGLRenderManager> pRender = RenderManager();
        uint32_t uCount = 0;
        QelRefArray* pModes = pRender ? pRender->GetDisplayModes(&uCount) : nullptr;
        for (uint32_t i = 0; pModes && i < uCount; ++i) {
            // Starts at null for each entry, so an empty slot or a failed query is skipped and
            // leaves no gap in the list.
            IXDisplayMode* pMode = nullptr;
            if (IXUnknown* pEntry = (*pModes)[i])
                pEntry->QueryInterface(IID_IXDisplayMode, reinterpret_cast<void**>(&pMode));
            if (!pMode) continue;
            VideoMode mode;
            pMode->GetSize(&mode.uWidth, &mode.uHeight);
            mode.uBitsPerPixel = pMode->GetBitsPerPixel();
            mode.uRefreshRate = pMode->GetRefreshRate();
            // Gives back the reference from QueryInterface, once the last value has been read.
            pMode->Release();
            modes.push_back(mode);
        }
        return modes;
    }

    XDisplayMode GetCurrentDisplay() override
    {
        XDisplayMode mode{};
        const QelPtr<IXOpenGLRenderManager> pRender = RenderManager();
        // The renderer's settings win, then the application's record; with neither, the zeroed
        // mode is returned.
        if (const XDisplayMode* pSettings = pRender ? pRender->GetDisplaySettings() : nullptr) mode = *pSettings;
        else if (const QelHelp::QelTaskAppBase* pApp = QelHelp::QelTaskAppBase::GetTaskApp())
            mode = pApp->GetDisplayModeRecord();
        return mode;
    }

    XDisplayMode GetDesktopDisplay() override
    {
        XDisplayMode mode{};
        mode.nWidth = port::GetSystemMetrics(port::SM_CXSCREEN);
        mode.nHeight = port::GetSystemMetrics(port::SM_CYSCREEN);
        uint32_t uRefresh = kDefaultRefresh;
        for (const VideoMode& listed : GetDisplayModes()) {
            if (static_cast<int32_t>(listed.uWidth) != mode.nWidth || static_cast<int32_t>(listed.uHeight) != mode.nHeight)
                continue;
            // With a 1920x1080 desktop and a list of 1280x720 at 60, 1920x1080 at 75 and 1920x1080
            // at 60, the loop stops at the second entry and gives 75.
            uRefresh = listed.uRefreshRate;
            break;
        }
        mode.nRefreshRate = mode.nSecondRefreshRate = static_cast<int32_t>(uRefresh);
        return mode;
    }

    int32_t GetAAMode() override
    {
        const AntiAliasing* pAntiAliasing = AntiAliasing::GetInstance();
        return pAntiAliasing ? pAntiAliasing->GetMode() : AntiAliasing::kMode_Off;
    }

    uint32_t GetAAModeMask() override
    {
        const AntiAliasing* pAntiAliasing = AntiAliasing::GetInstance();
        uint32_t uMask = 0;
        // Each mode's number is its bit position: if modes 0 and 1 are both supported, the mask is
        // 1 | 2 = 3. Without the service it stays 0, so not even the off mode is reported.
        for (const int32_t nMode : {AntiAliasing::kMode_Off, AntiAliasing::kMode_Fxaa})
            if (pAntiAliasing && pAntiAliasing->IsModeSupported(nMode)) uMask |= 1u << nMode;
        return uMask;
    }

    // The service answers 1 for a mode it does not offer; the screen takes a negative answer as
    // refused.
    int32_t SetAAMode(int32_t nMode) override
    {
        AntiAliasing* pAntiAliasing = AntiAliasing::GetInstance();
        if (!pAntiAliasing) return -1;
        return pAntiAliasing->SetMode(nMode) == 0 ? 0 : -1;
    }

    // What start-up detected of the card; before start-up (or without an application) the
    // options' own defaults, as for a card nobody knows of.
    VideoRecommendation GetRecommended() override
    {
        const GameApp* pApp = GameApp::Get();
        QelPtr<GFXRendererOptions::RendererOptions> pOptions = pApp ? pApp->GetRendererOptions() : nullptr;
        if (!pOptions) pOptions = new GFXRendererOptions::RendererOptions;
        VideoRecommendation recommended;
        recommended.Display = pOptions->GetDisplay();
        recommended.ShaderDefines = pOptions->GetCompilerOptions();
        recommended.nAAMode = pOptions->IsAntiAliasingOn() ? AntiAliasing::kMode_Fxaa : AntiAliasing::kMode_Off;
        return recommended;
    }
};

// Returns a reference to the pointer itself, so Install writes the same variable that Get reads.
IVideoSystem*& Installed()
{
    static IVideoSystem* s_pSystem = nullptr;
    return s_pSystem;
}

}  // namespace VideoSettings

namespace VideoSystem {

IVideoSystem& Get()
{
    // Lives until the program ends, so a reference to it stays valid after another system is
    // installed.
    static VideoSettings::EngineVideoSystem s_Engine;
    if (IVideoSystem* pSystem = VideoSettings::Installed()) return *pSystem;
    return s_Engine;
}

// Takes effect at the next Get; a reference obtained earlier still names the earlier system.
void Install(IVideoSystem* pSystem)
{
    VideoSettings::Installed() = pSystem;
}

}  // namespace VideoSystem
