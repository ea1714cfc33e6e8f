#pragma once
// The OpenGL render manager's interface: what the application base uses (IXRenderManager) and
// what the game and the engine's tools add: screenshots and PNG exchange, the scene script and
// its layers, the frame's actions, the render clock, the full-screen quads and the debug switches.
//
// The application's operations carry the manager's own meaning: SetDisplayMode stores the wanted
// display settings (the 32-byte XDisplayMode), SetFlag switches the debug text on and off,
// SetQuiet suspends rendering (Render then draws nothing), CreateTextOutput makes the debug text
// with the named font image, GetGraphicalResourceManager answers the graphical resource manager.

#include "app/IXRenderManager.h"

#include "XBase/QelRefArray.h"
#include "XBase/XString.h"

#include <cstdint>

class IXCamera;
class IXCullSortAction;
class IXOglDrawAction;
class IXOglRenderContext;
class IXStorage;
class ScenePass;
class SceneScript;
class XImage;
class XPsShape;
class XSceneFunc;

inline constexpr GUID IID_IXOpenGLRenderManager = QelMakeGuid("{F94E8D53-13C5-4A91-B3A0-390B52599571}");

class IXOpenGLRenderManager : public IXRenderManager
{
public:
    // The window's front buffer as a BMP file: the name as given (a plain file name, else
    // E_INVALIDARG), or the next free "Screen%03d.bmp"; the default storage without one.
    virtual HRESULT SaveScreenshot(const char* pszName, IXStorage* pStorage) = 0;
    // The window as a PNG file in a new malloc'ed block (*ppBuffer must be null on entry).
    virtual HRESULT EncodeScreenshotPng(void** ppBuffer, int32_t* pnSize) = 0;
    virtual HRESULT DecodePng(XImage* pImage, const void* pData, uint32_t uSize) = 0;
    // The window's front buffer in a new image, with one reference.
    virtual HRESULT CaptureScreen(XImage** ppImage) = 0;
    virtual HRESULT Present() = 0;
    // After a skipped frame (Skip): culls the scene at the clock's time as a drawn frame does, and
    // draws nothing. What only the cull steps, the particle effects it reaches, then steps as in
    // a loop that draws every frame, so a frame drawn later on demand shows what that loop's would.
    virtual HRESULT CullSkippedFrame() = 0;

    virtual HRESULT SetClearColour(bool bEnable, const float afColour[4]) = 0;
    virtual bool IsClearColourEnabled() = 0;
    // The settings the devices were made with.
    virtual const XDisplayMode* GetDisplaySettings() = 0;

    // Gathers cameras and lights of the light root and of every layer into the scene record.
    virtual HRESULT GatherScene() = 0;
    // Names separated by commas; stops at the first unknown name with E_FAIL.
    virtual HRESULT SetLayerCamera(const char* pszLayerNames, IXCamera* pCamera) = 0;
    // The sort modes of the layer's two bins; an unknown name changes nothing and answers 0.
    virtual HRESULT SetLayerSortModes(const char* pszLayerName, uint32_t uOpaqueMode, uint32_t uTransparentMode) = 0;
    // No reference added.
    virtual IXCamera* GetLayerCamera(const char* pszLayerName) = 0;
    virtual HRESULT SetLayerPrepareFunction(int32_t iLayer, XSceneFunc* pFunction) = 0;
    virtual HRESULT SetLayerCleanupFunction(int32_t iLayer, XSceneFunc* pFunction) = 0;

    // Keeps the argument's draw-action interface, or none.
    virtual HRESULT SetDrawAction(IXUnknown* pDrawAction) = 0;
    virtual IXOglDrawAction* GetDrawAction() = 0;
    virtual HRESULT SetCullSortAction(IXCullSortAction* pAction) = 0;
    virtual IXCullSortAction* GetCullSortAction() = 0;

    virtual HRESULT SetUserFlag(bool bFlag) = 0;
    virtual bool GetUserFlag() = 0;

    virtual HRESULT ResetClock() = 0;
    virtual float GetClockSeconds() = 0;
    virtual SceneScript* GetSceneScript() = 0;
    // Hands the script to the graphical resource manager too and answers its result.
    virtual HRESULT SetSceneScript(SceneScript* pScript) = 0;
    // A programmable-shader quad over the whole viewport drawn with the two library programs,
    // with one reference; a program the library lacks is reported and left out.
    virtual XPsShape* CreateFullScreenQuad(const XString& vertexProgram, const XString& fragmentProgram) = 0;
    virtual IXOglRenderContext* GetOglRenderContext() = 0;
    // The pass being drawn; null outside Render.
    virtual ScenePass* GetCurrentPass() = 0;

    // Option bits 0, 1, 2 and 4, stored for the caller.
    virtual HRESULT SetOptionFlag(uint32_t uBit, bool bSet) = 0;
    virtual bool GetOptionFlag(uint32_t uBit) = 0;
    virtual HRESULT SetMaterialColouring(bool bOn) = 0;
    virtual bool IsMaterialColouring() = 0;
    virtual HRESULT SetBatchColouring(bool bOn) = 0;
    virtual bool IsBatchColouring() = 0;
    virtual QelRefArray* GetDisplayModes(uint32_t* pnCount) = 0;
    // A window to draw into instead of one of the manager's own; full screen is then never set.
    virtual HRESULT SetParentWindow(port::HWND hWnd) = 0;
    virtual HRESULT CompileShaderLibrary() = 0;

    // Draws the bins marked for drawing.
    virtual HRESULT DrawBins() = 0;
    // Makes the pass's canvas and surfaces in the render context.
    virtual HRESULT CreatePassCanvas(ScenePass* pPass) = 0;
    virtual uint32_t GetIndexedDrawCount() = 0;
};
