#pragma once
// The display as the renderer sees it: the screen with its display modes and the pixel formats of
// a device context. Each has an API-neutral interface and an OpenGL one that adds what only the
// Win32 and OpenGL side knows (device contexts, DEVMODEW, the pixel-format descriptor).

#include "port/window/Win32Display.h"

#include "XBase/IXUnknown.h"
#include "XBase/QelRefArray.h"

#include <cstdint>

inline constexpr GUID IID_IXDisplayMode = QelMakeGuid("{5F0C8D34-7A61-4E0B-9C2E-3B8F6D1A4E27}");
inline constexpr GUID IID_IXOglDisplayMode = QelMakeGuid("{A3D9E5B1-2C74-4F86-8B0A-91E6C7D2F358}");
inline constexpr GUID IID_IXPixelFormat = QelMakeGuid("{7B21F4C6-9D3E-4A58-B6F1-0E8C5A7D2B94}");
inline constexpr GUID IID_IXOglPixelFormat = QelMakeGuid("{0BB3C0FE-9839-42DB-9819-A39606B0BE57}");
inline constexpr GUID IID_IXScreen = QelMakeGuid("{E84C2A71-5B9F-4D36-A0E2-6F1B3C8D7A45}");
inline constexpr GUID IID_IXOglScreen = QelMakeGuid("{9430C914-4786-48D3-9D9E-D64FE8E42572}");

// One entry of the display's mode list.
class IXDisplayMode : public IXUnknown
{
public:
    // Either pointer may be null; S_OK.
    virtual HRESULT GetSize(uint32_t* puWidth, uint32_t* puHeight) = 0;
    virtual uint32_t GetBitsPerPixel() = 0;
    virtual uint32_t GetRefreshRate() = 0;
    // 2 for modes made from the display's enumeration.
    virtual uint32_t GetKind() = 0;
};

class IXOglDisplayMode : public IXDisplayMode
{
public:
    // Fills the structure again from the display's enumeration; answers it, or null (reported)
    // for a null pointer.
    virtual port::DEVMODEW* GetDevMode(port::DEVMODEW* pDevMode) = 0;
};

// One pixel format of a device context.
class IXPixelFormat : public IXUnknown
{
public:
    virtual bool IsRgba() = 0;
    // 2 for a double-buffered format, else 1.
    virtual uint32_t GetBufferCount() = 0;
    virtual uint32_t GetRedBits() = 0;
    virtual uint32_t GetGreenBits() = 0;
    virtual uint32_t GetBlueBits() = 0;
    virtual uint32_t GetAlphaBits() = 0;
    virtual uint32_t GetColourBits() = 0;
    virtual uint32_t GetDepthBits() = 0;
    virtual uint32_t GetStencilBits() = 0;
    // The 1-based index of the format in its device context.
    virtual uint32_t GetIndex() = 0;
};

class IXOglPixelFormat : public IXPixelFormat
{
public:
    // Copies the 40-byte descriptor.
    virtual void GetDescriptor(port::PIXELFORMATDESCRIPTOR* pDescriptor) = 0;
};

// The display: its size, modes and pixel formats, and full-screen display changes. The arrays
// belong to the screen; their elements are IXOglPixelFormat and IXOglDisplayMode objects, and a
// caller adds a reference to what it keeps.
class IXScreen : public IXUnknown
{
public:
    // Either pointer may be null; S_OK.
    virtual HRESULT GetScreenSize(uint32_t* puWidth, uint32_t* puHeight) = 0;
    // Made again on every call.
    virtual QelRefArray* GetPixelFormats(uint32_t* pnCount) = 0;
    // Read from the display once.
    virtual QelRefArray* GetDisplayModes(uint32_t* pnCount) = 0;
    // Null.
    virtual IXUnknown* Reserved7() = 0;
    // Switches the display into the mode until the program ends; E_FAIL when it cannot.
    virtual HRESULT SetDisplayMode(IXDisplayMode* pMode, uintptr_t nUnused) = 0;
    // Back to the display's own mode; E_FAIL when that fails.
    virtual HRESULT RestoreDisplayMode() = 0;
    // E_NOTIMPL.
    virtual HRESULT Reserved10(uintptr_t nFirst, uintptr_t nSecond) = 0;
    virtual HRESULT Reserved11(uintptr_t nFirst, uintptr_t nSecond) = 0;
};

class IXOglScreen : public IXScreen
{
public:
    // The device context used for sizes and pixel formats (not owned); null: a display context
    // made for each call.
    virtual void SetDeviceContext(port::HDC hDC) = 0;
    virtual port::HDC GetDeviceContext() = 0;
};
