#pragma once
// The render window: one top-level window with an OpenGL-capable device context. It registers its
// window class "XOglWindow", opens the window full screen or as a fixed-size captioned window with
// a fixed pixel format, keeps the mouse cursor inside the client area while the program is active
// (unless the engine's release-cursor flag is set), and hands the window's messages to the
// callback the application installs. It can also adopt a window somebody else made. It makes no
// OpenGL context: the render context makes its own on the window's device context.
//
// The window procedure forwards a message to the callback only while the engine is started and
// the window is known; a callback answering nonzero has consumed the message, which then answers 0
// without reaching the default procedure. Main thread only.
//
// ReadPixels copies a rectangle of what the last Present showed (the front buffer) into an
// R8G8B8 image of one level, its width rounded up to a multiple of four.

#include "xsogl/IXOglRenderTarget.h"

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"

#include <utility>
#include <vector>

class XOglWindow final : public QelObject<IXOglWindow, QEL::OnHeap>, public IXRenderWindow
{
    QEL_DECLARE_CLASS()

    // The title shows at most this many characters.
    static constexpr uint32_t kMaxTitleCharacters = 63;

    QEL_BEGIN_INTERFACE_MAP(XOglWindow)
        QEL_INTERFACE_ENTRY(IXOglWindow)
        QEL_INTERFACE_ENTRY(IXWindowSurface)
        QEL_INTERFACE_ENTRY(IXRenderTarget)
        QEL_INTERFACE_ENTRY(IXRenderWindow)
    QEL_END_INTERFACE_MAP()

    // Both interfaces share the one count.
    uint32_t AddRef() override { return QelObject::AddRef(); }
    uint32_t Release() override { return QelObject::Release(); }

    IXOglScreen* GetScreen() override { return m_pScreen; }
    IXOglPixelFormat* GetCurrentPixelFormat() override;
    HRESULT GetSize(int32_t* pnWidth, int32_t* pnHeight) override;
    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT ReadPixels(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, XImage* pImage, uintptr_t nUnused1,
                       uintptr_t nUnused2) override;
    HRESULT Create(IXOglScreen* pScreen, const char* pszTitle, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight,
                   IXOglPixelFormat* pPixelFormat, bool bFullScreen, uintptr_t nUnused1, uintptr_t nUnused2) override;
    HRESULT SetSize(int32_t nWidth, int32_t nHeight) override;
    HRESULT GetPosition(int32_t* pnX, int32_t* pnY) override;
    HRESULT SetPosition(int32_t x, int32_t y) override;
    HRESULT Present() override;
    port::HWND GetHwnd() override { return m_hWnd; }
    HRESULT SetMessageCallback(XWindowMessageCallback pfnCallback, void* pData) override;
    HRESULT GetMessageCallback(XWindowMessageCallback* ppfnCallback, void** ppData) override;
    HRESULT Attach(IXOglScreen* pScreen, port::HWND hWnd) override;

    port::HDC GetDeviceContext() const { return m_hDC; }

    // The one procedure of the window class.
    static port::LRESULT WindowProcedure(port::HWND hWnd, uint32_t uMsg, port::WPARAM wParam, port::LPARAM lParam);
    // Confines the cursor to the window's client area, or frees it while the engine's
    // release-cursor flag is set.
    static void ClipCursorToClient(port::HWND hWnd);
    // The window object of a handle, or null.
    static XOglWindow* FindWindow(port::HWND hWnd);

protected:
    void FinalRelease() override;

private:
    using WindowPair = std::pair<port::HWND, XOglWindow*>;
    // Every window made or adopted and not yet released, no references held.
    static std::vector<WindowPair>& Windows();

    HRESULT ReadFrontBuffer(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, uint8_t* pPixels);

    static port::LRESULT ForwardMessage(XOglWindow* pWindow, port::HWND hWnd, uint32_t uMsg, port::WPARAM wParam,
                                        port::LPARAM lParam);

    QelPtr<IXOglScreen> m_pScreen;
    port::HWND m_hWnd = nullptr;
    port::HDC m_hDC = nullptr;
    XWindowMessageCallback m_pfnMessageCallback = nullptr;
    void* m_pCallbackData = nullptr;
    bool m_bOwnsWindow = true;
};
