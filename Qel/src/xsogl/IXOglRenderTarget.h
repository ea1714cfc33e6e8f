#pragma once
// What the render context draws into: the render window on screen or an off-screen render
// surface, both render targets of a screen with a pixel format.

#include "xsogl/IXOglScreen.h"

#include "app/IXRenderManager.h"

#include <cstdint>

class XImage;

inline constexpr GUID IID_IXRenderTarget = QelMakeGuid("{C6A4E1F8-3B27-49D5-8E0C-A7F25D9B1364}");
inline constexpr GUID IID_IXWindowSurface = QelMakeGuid("{2D8B5F93-E146-4C7A-9F38-B0C1E6A4D752}");
inline constexpr GUID IID_IXOglWindow = QelMakeGuid("{8C1742E6-DF08-4377-B86D-20AFC3CDE56F}");
inline constexpr GUID IID_IXRenderSurface = QelMakeGuid("{4E9A7C15-6F2D-4B83-A1E7-D53B8C0F2A96}");
inline constexpr GUID IID_IXOglRenderSurface = QelMakeGuid("{DD3397A0-B059-4574-B9FF-C52A70AEE9C1}");

class IXRenderTarget : public IXUnknown
{
public:
    // No reference added.
    virtual IXOglScreen* GetScreen() = 0;
    // A new pixel-format object with count 0 (the caller's pointer takes the first reference), or
    // null.
    virtual IXOglPixelFormat* GetCurrentPixelFormat() = 0;
    // Either pointer may be null.
    virtual HRESULT GetSize(int32_t* pnWidth, int32_t* pnHeight) = 0;
    // E_NOTIMPL.
    virtual HRESULT Reserved7() = 0;
    // Copies the visible pixels of (x, y, width, height), rows from the bottom, into the image as
    // kImageFormat_R8G8B8 with the width rounded up to a multiple of 4.
    virtual HRESULT ReadPixels(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, XImage* pImage,
                               uintptr_t nUnused1, uintptr_t nUnused2) = 0;
};

// A target with a window of its own.
class IXWindowSurface : public IXRenderTarget
{
public:
    // Opens the window full screen or as a captioned window of that client size; the screen, the
    // pixel format and the two last arguments are not used.
    virtual HRESULT Create(IXOglScreen* pScreen, const char* pszTitle, int32_t x, int32_t y, int32_t nWidth,
                           int32_t nHeight, IXOglPixelFormat* pPixelFormat, bool bFullScreen, uintptr_t nUnused1,
                           uintptr_t nUnused2) = 0;
    virtual HRESULT SetSize(int32_t nWidth, int32_t nHeight) = 0;
    virtual HRESULT GetPosition(int32_t* pnX, int32_t* pnY) = 0;
    virtual HRESULT SetPosition(int32_t x, int32_t y) = 0;
    virtual HRESULT Present() = 0;
    virtual port::HWND GetHwnd() = 0;
    // Installs the application's callback for window messages, and a value kept beside it.
    virtual HRESULT SetMessageCallback(XWindowMessageCallback pfnCallback, void* pData) = 0;
    virtual HRESULT GetMessageCallback(XWindowMessageCallback* ppfnCallback, void** ppData) = 0;
    // Adopts a window somebody else made, which must have a pixel format.
    virtual HRESULT Attach(IXOglScreen* pScreen, port::HWND hWnd) = 0;
};

class IXOglWindow : public IXWindowSurface
{
};

// An off-screen target of a given size.
class IXRenderSurface : public IXRenderTarget
{
};

class IXOglRenderSurface : public IXRenderSurface
{
public:
    // The screen and pixel format are taken by query (null when they are not one); 0.
    virtual HRESULT Initialise(IXUnknown* pScreen, int32_t nWidth, int32_t nHeight, IXUnknown* pPixelFormat) = 0;
};
