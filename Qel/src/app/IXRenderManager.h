#pragma once
// What the application base uses of the renderer: the render manager made by class identifier,
// its render window, the event handlers it tells about its window, and the OpenGL resource
// manager that hears about a lost or restored graphics context. The renderer's library
// implements these interfaces (xsogl/XOpenGLRenderManager.h); tests of libraries that do not link
// the renderer register doubles under the class identifiers in their own class tables.

#include "XBase/IXUnknown.h"
#include "XMath/XMatrix4.h"
#include "port/win32/WindowMessages.h"

#include <cstdint>

class XContainer;
class XTextStream;

inline constexpr GUID CLSID_XOpenGLRenderManager = QelMakeGuid("{93D5E7BA-0629-43EC-A7AA-D62D39B0E49A}");
inline constexpr GUID CLSID_XOglApiResourceManager = QelMakeGuid("{A8D2C872-3DA9-4BCB-ACA2-8106FEDDF298}");

inline constexpr GUID IID_IXRenderManager = QelMakeGuid("{C2E3E094-FD53-4BC3-A1DA-099F4FCBF819}");
inline constexpr GUID IID_IXRenderWindow = QelMakeGuid("{72D0F9BA-FE5B-4E4B-A7D2-C1998CA0D6BC}");
inline constexpr GUID IID_IXRenderEventHandler = QelMakeGuid("{ECD68268-2039-487C-8D3A-55F65D1946B4}");
inline constexpr GUID IID_IXOglApiResourceManager = QelMakeGuid("{1887F983-1074-47A2-8FAB-8EDBE1129C53}");

// The display mode the render manager copies (32 bytes in memory).
struct XDisplayMode
{
    int32_t nWidth;
    int32_t nHeight;
    int32_t nRefreshRate;
    int32_t nSecondRefreshRate;
    int32_t nFirstBitCount;
    int32_t nSecondBitCount;
    int32_t nVerticalSync;
    uint8_t bFullScreen;
    uint8_t bOption1;  // display options the renderer gives a meaning to
    uint8_t bOption2;
    uint8_t uPadding;
};
static_assert(sizeof(XDisplayMode) == 32, "the render manager copies a 32-byte mode record");

// Called by the render window for each of its messages before its own handling, with the context
// it was installed with as the window; nonzero when the callback consumed the message. Messages
// carry the Win32 values (port/win32/WindowMessages.h).
using XWindowMessageCallback = port::LRESULT (*)(port::HWND hWnd, uint32_t uMsg, port::WPARAM wParam,
                                                 port::LPARAM lParam);

// One render layer as the GUI sees it: its viewport (x0, x1, y0, y1, the horizontal pair first),
// its scale, and the view-projection of the layer's camera (row vectors: a point p gives the clip
// coordinates p·ViewProjection), the identity for a layer without a camera.
struct XRenderLayerView
{
    float Viewport[4];
    float Scale;
    XMatrix4f ViewProjection;
};

class IXRenderWindow : public IXUnknown
{
public:
    // Installs the callback and the value kept beside it (not passed to the callback); S_OK.
    virtual HRESULT SetMessageCallback(XWindowMessageCallback pfnCallback, void* pContext) = 0;
};

// Told when the render manager makes its devices again (full-screen switch, new display mode):
// before the old ones go (with the wanted mode), once they are released, and after the new ones
// exist (with the mode now in use). The application base installs its window-message callback on
// the new window in OnPostReset. Handlers answer 0 in the events they do not use.
class IXRenderEventHandler : public IXUnknown
{
public:
    virtual HRESULT OnPreReset(const XDisplayMode* pWanted) = 0;
    virtual HRESULT OnPostReset(const XDisplayMode* pCurrent) = 0;
    virtual HRESULT OnDevicesReleased() = 0;
};

class IXRenderManager : public IXUnknown
{
public:
    virtual HRESULT Initialise() = 0;
    virtual HRESULT Shutdown() = 0;
    // Makes the context again in the new mode and restarts its passes.
    virtual HRESULT SetFullScreen(bool bFullScreen) = 0;
    virtual HRESULT Render(uint32_t uStepMs) = 0;
    // A frame that is not drawn: the clock and the resource animations step as Render's would,
    // and nothing is drawn or presented (a loop that draws only some of its passes).
    virtual HRESULT Skip(uint32_t uStepMs) = 0;
    // Copies the record.
    virtual HRESULT SetDisplayMode(const XDisplayMode& mode) = 0;
    // Adding ignores a handler that is there already.
    virtual HRESULT AddEventHandler(IXRenderEventHandler* pHandler) = 0;
    virtual HRESULT RemoveEventHandler(IXRenderEventHandler* pHandler) = 0;
    // The graphical resource manager the render manager holds; no reference added.
    virtual IXUnknown* GetGraphicalResourceManager() = 0;
    // Switches the on-screen debug text on and off (bit 0 of the render manager's flag word).
    virtual void SetFlag(bool bSet) = 0;
    // Rendering suspended: false after construction; while true Render draws nothing (the clock
    // stands) and the main loop writes no frame rate.
    virtual void SetQuiet(bool bQuiet) = 0;
    virtual bool IsQuiet() = 0;
    // The render window (its IXRenderWindow by query); no reference added.
    virtual IXUnknown* GetWindow() = 0;
    // Makes the on-screen text output drawn with the font image of that name and answers its
    // writer, which the render manager owns and keeps while it lives; null when it has none.
    virtual XTextStream* CreateTextOutput(const char* pszFontImageName) = 0;
    // The render context (surfaces, global uniforms, proxy textures); null before it is made.
    // No reference added.
    virtual IXUnknown* GetRenderContext() = 0;
    // The view of the named layer of the render-pass script; E_FAIL without a script or without
    // that layer (the view is then untouched).
    virtual HRESULT GetLayerView(const char* pszLayerName, XRenderLayerView& view) = 0;
    // The size of the window's drawing area now in use; either pointer may be null.
    virtual HRESULT GetScreenSize(int32_t* pnWidth, int32_t* pnHeight) = 0;
};

// Ties GL objects and shader programs to the engine objects that own them, so that each dies
// with its owner, when its owner gets a new one, or before the GL context goes. An owner carries
// at most one handle; adding one releases the handle it had. A null owner is reported and answers
// E_POINTER, changing nothing.
class IXOglApiResourceManager : public IXUnknown
{
public:
    virtual HRESULT AddTextureHandle(XContainer* pOwner, uint32_t uHandle) = 0;
    virtual HRESULT RemoveTextureHandle(XContainer* pOwner) = 0;
    virtual HRESULT AddSlProgramHandle(XContainer* pOwner, uint32_t uHandle) = 0;
    virtual HRESULT RemoveSlProgramHandle(XContainer* pOwner) = 0;
    virtual HRESULT AddPsProgramHandle(XContainer* pOwner, uint32_t uHandle) = 0;
    virtual HRESULT RemovePsProgramHandle(XContainer* pOwner) = 0;
    virtual HRESULT AddDisplayListHandle(XContainer* pOwner, uint32_t uHandle) = 0;
    virtual HRESULT RemoveDisplayListHandle(XContainer* pOwner) = 0;
    virtual HRESULT AddFramebufferHandle(XContainer* pOwner, uint32_t uHandle) = 0;
    virtual HRESULT RemoveFramebufferHandle(XContainer* pOwner) = 0;
    virtual HRESULT Track(XContainer* pOwner) = 0;
    // Whether the owner was tracked.
    virtual bool Untrack(XContainer* pOwner) = 0;
    // Called when the graphics context is lost (false: every handle is released while the context
    // still exists) or restored (true: handles are made again on use).
    virtual HRESULT OnContextChange(bool bRestored) = 0;
    // The handle the owner carries, or 0.
    virtual uint32_t GetHandle(XContainer* pOwner) = 0;
};
