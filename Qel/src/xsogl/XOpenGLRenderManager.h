#pragma once
// The render manager: the renderer's one entry point. It owns the devices (screen, window, render
// context, draw action, compile action), the actions that prepare a frame (bound, cull/sort,
// gather), the scene record, the scene script, the render clock, the debug text and the render
// event handlers, and draws a frame per Render through the script's passes and layers.
//
// One instance at a time (a singleton class record): a second demand reports
// "c_pTheInstance == 0" and answers the live one. The constructor publishes it through
// QelSetRenderManager and the destructor takes it back when it is still the published one.
//
// Devices are made by class id. A step of the device creation that fails ends it with that result;
// what was made stays, and Shutdown releases whatever exists. Main thread only; a frame raises the
// engine's busy counter while it runs.

#include "xsogl/IXOpenGLRenderManager.h"
#include "xsogl/IXOglCompileAction.h"
#include "xsogl/IXOglDrawAction.h"
#include "xsogl/IXOglRenderContext.h"
#include "xsogl/IXOglRenderTarget.h"
#include "xsogl/IXOglScreen.h"

#include "XS/IXCullSortAction.h"
#include "XS/XBoundAction.h"
#include "XS/XGatherSceneAction.h"
#include "XS/XScene.h"

#include "XBase/QEL.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"
#include "XBase/QelSingletonClass.h"

#include <cstdint>
#include <memory>
#include <vector>

class XAttribute;
class XCullFace;
class XDebugText;
class XDepthTest;
class XGraphicalResourceManager;
class XTextStream;
class XZBufferWriteEnable;

class XOpenGLRenderManager : public QelObject<IXOpenGLRenderManager, QEL::OnHeap>
{
    QEL_DECLARE_SINGLETON_CLASS()

public:
    // Scored display mode choice over the screen's list: the index of the best mode for the
    // wanted settings (the earlier of equal scores), or -1 for an empty list.
    struct ModeCandidate
    {
        int32_t nWidth;
        int32_t nHeight;
        int32_t nBitsPerPixel;
        int32_t nRefreshRate;
    };
    static int32_t ChooseDisplayMode(const XDisplayMode& wanted, const ModeCandidate* pModes, uint32_t nCount);
    // Only a plain file name may name a screenshot: no separators, drive prefix or "..".
    static bool IsPlainFileName(const char* pszName);
    // The screenshot counter, shared by every manager of the process.
    static uint32_t GetScreenshotCounter();
    static void SetScreenshotCounter(uint32_t uCounter);

    XOpenGLRenderManager();
    // The class record's factory.
    static IXUnknown* CreateOnce();

    QEL_BEGIN_INTERFACE_MAP(XOpenGLRenderManager)
        QEL_INTERFACE_ENTRY(IXOpenGLRenderManager)
        QEL_INTERFACE_ENTRY(IXRenderManager)
    QEL_END_INTERFACE_MAP()

    // ---- IXRenderManager ----
    HRESULT Initialise() override;
    HRESULT Shutdown() override;
    HRESULT SetFullScreen(bool bFullScreen) override;
    HRESULT Render(uint32_t uElapsedMs) override;
    HRESULT Skip(uint32_t uElapsedMs) override;
    HRESULT SetDisplayMode(const XDisplayMode& mode) override;
    HRESULT AddEventHandler(IXRenderEventHandler* pHandler) override;
    // 1 for a handler that is not listed.
    HRESULT RemoveEventHandler(IXRenderEventHandler* pHandler) override;
    IXUnknown* GetGraphicalResourceManager() override;
    void SetFlag(bool bSet) override;
    void SetQuiet(bool bQuiet) override { m_bRenderingSuspended = bQuiet; }
    bool IsQuiet() override { return m_bRenderingSuspended; }
    IXUnknown* GetWindow() override { return m_pWindow; }
    XTextStream* CreateTextOutput(const char* pszFontImageName) override;
    IXUnknown* GetRenderContext() override { return m_pContext; }
    HRESULT GetLayerView(const char* pszLayerName, XRenderLayerView& view) override;
    HRESULT GetScreenSize(int32_t* pnWidth, int32_t* pnHeight) override;

    // ---- IXOpenGLRenderManager ----
    HRESULT SaveScreenshot(const char* pszName, IXStorage* pStorage) override;
    HRESULT EncodeScreenshotPng(void** ppBuffer, int32_t* pnSize) override;
    HRESULT DecodePng(XImage* pImage, const void* pData, uint32_t uSize) override;
    HRESULT CaptureScreen(XImage** ppImage) override;
    HRESULT Present() override;
    HRESULT CullSkippedFrame() override;
    HRESULT SetClearColour(bool bEnable, const float afColour[4]) override;
    bool IsClearColourEnabled() override { return (m_uFlags & kFlagClearColour) != 0; }
    const XDisplayMode* GetDisplaySettings() override { return &m_CurrentSettings; }
    HRESULT GatherScene() override;
    HRESULT SetLayerCamera(const char* pszLayerNames, IXCamera* pCamera) override;
    HRESULT SetLayerSortModes(const char* pszLayerName, uint32_t uOpaqueMode, uint32_t uTransparentMode) override;
    IXCamera* GetLayerCamera(const char* pszLayerName) override;
    HRESULT SetLayerPrepareFunction(int32_t iLayer, XSceneFunc* pFunction) override;
    HRESULT SetLayerCleanupFunction(int32_t iLayer, XSceneFunc* pFunction) override;
    HRESULT SetDrawAction(IXUnknown* pDrawAction) override;
    IXOglDrawAction* GetDrawAction() override { return m_pDrawAction; }
    HRESULT SetCullSortAction(IXCullSortAction* pAction) override;
    IXCullSortAction* GetCullSortAction() override { return m_pCullSort; }
    HRESULT SetUserFlag(bool bFlag) override;
    bool GetUserFlag() override { return m_bUserFlag; }
    HRESULT ResetClock() override;
    float GetClockSeconds() override { return static_cast<float>(m_nClockMs) / 1000.0f; }
    SceneScript* GetSceneScript() override { return m_pSceneScript; }
    HRESULT SetSceneScript(SceneScript* pScript) override;
    XPsShape* CreateFullScreenQuad(const XString& vertexProgram, const XString& fragmentProgram) override;
    IXOglRenderContext* GetOglRenderContext() override { return m_pContext; }
    ScenePass* GetCurrentPass() override { return m_pCurrentPass; }
    HRESULT SetOptionFlag(uint32_t uBit, bool bSet) override;
    bool GetOptionFlag(uint32_t uBit) override;
    HRESULT SetMaterialColouring(bool bOn) override;
    bool IsMaterialColouring() override;
    HRESULT SetBatchColouring(bool bOn) override;
    bool IsBatchColouring() override;
    QelRefArray* GetDisplayModes(uint32_t* pnCount) override;
    HRESULT SetParentWindow(port::HWND hWnd) override;
    HRESULT CompileShaderLibrary() override { return 0; }
    HRESULT DrawBins() override;
    HRESULT CreatePassCanvas(ScenePass* pPass) override;
    uint32_t GetIndexedDrawCount() override;

    // The debug text object; null before CreateTextOutput.
    XDebugText* GetDebugText() const { return m_pDebugText.get(); }
    bool IsDebugTextEnabled() const { return (m_uFlags & kFlagDebugText) != 0; }
    const XDisplayMode& GetWantedSettings() const { return m_WantedSettings; }
    IXScene* GetSceneRecord() const { return m_pSceneRecord; }

protected:
    ~XOpenGLRenderManager() override;
    void FinalRelease() override;

private:
    static constexpr uint8_t kFlagDebugText = 0x01;
    static constexpr uint8_t kFlagClearColour = 0x02;
    static constexpr uint32_t kMaxLayerName = 256;

    HRESULT CreateDevices();
    void ReleaseDevices();
    // Chooses and sets the full-screen mode; an empty mode list keeps the wanted settings.
    void ChooseFullScreenMode();
    HRESULT CreateWindow();
    void SetSwapInterval(int32_t nInterval);
    HRESULT CreateFrameActions();
    void ApplyDefaultRenderState();
    // A new image of the window's client area read from its front buffer; null without a window.
    QelPtr<XImage> ReadWindowImage();
    HRESULT SetOneLayerCamera(const char* pszName, IXCamera* pCamera);
    bool CheckSceneScript();

    // The frame's steps (XOpenGLRenderManagerFrame.cpp).
    void StepClock(uint32_t uElapsedMs);
    // The cull/sort action at the clock's time, its bins filled from every layer.
    void CullAtClock();
    void CullLayers();
    void RenderPass(ScenePass* pPass, uint32_t uPassIndex);
    void DrawPassLayers(ScenePass* pPass, uint32_t uPassIndex);
    void RunLayerCallbacks(class SceneLayer* pLayer);
    HRESULT CreatePassSurface(const struct SceneSurfaceDef* pDefinition, bool bDepth);

    QelPtr<XCullFace> m_pQuadCullFace;
    QelPtr<XDepthTest> m_pQuadDepthTest;
    QelPtr<XZBufferWriteEnable> m_pQuadDepthWrite;
    std::unique_ptr<XDebugText> m_pDebugText;
    std::unique_ptr<XTextStream> m_pDebugWriter;
    uint8_t m_uFlags = kFlagClearColour;
    int64_t m_nClockMs = 0;
    QelPtr<XGraphicalResourceManager> m_pGrm;
    QelPtr<IXBoundAction> m_pBoundAction;
    QelPtr<IXCullSortAction> m_pCullSort;
    QelPtr<IXOglScreen> m_pScreen;
    QelPtr<IXOglWindow> m_pWindow;
    QelPtr<IXOglRenderContext> m_pContext;
    QelPtr<IXOglDrawAction> m_pDrawAction;
    QelPtr<IXOglCompileAction> m_pCompileAction;
    QelPtr<IXGatherSceneAction> m_pGatherAction;
    QelPtr<IXScene> m_pSceneRecord;
    QelPtr<SceneScript> m_pSceneScript;
    ScenePass* m_pCurrentPass = nullptr;
    XDisplayMode m_CurrentSettings{};
    XDisplayMode m_WantedSettings{};
    bool m_bRenderingSuspended = false;
    bool m_bUserFlag = true;
    std::vector<QelPtr<IXRenderEventHandler>> m_Handlers;
    uint8_t m_uOptionFlags = 0;
    port::HWND m_hParentWindow = nullptr;
    bool m_bDefaultStateApplied = false;
};
