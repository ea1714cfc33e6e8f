#pragma once
// Stand-in for the Win32 display calls of the renderer's screen: display device contexts and
// their capabilities, the list of display modes, switching the display into a mode and back, and
// the pixel formats of a device context. Declared only as far as the renderer uses them, with the
// Win32 names and values; the video backend (VideoBackend.h) answers them.
//
// DEVMODEW carries the fields the renderer uses, with dmSize 220 as Win32 has it; the structure
// lives in memory only, so Windows' layout is not copied.
//
// Every device context offers the same two pixel formats:
//   1  RGBA 8-8-8-8, depth 24, stencil 8, double-buffered (PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL |
//      PFD_DOUBLEBUFFER, 0x25)
//   2  RGBA 8-8-8-8, depth 24, no stencil, single-buffered (0x05)

#include "port/window/Win32Window.h"

#include <cstdint>

namespace port {

using BYTE = uint8_t;
using WORD = uint16_t;

inline constexpr uint16_t kDevModeSize = 220;

struct DEVMODEW
{
    WORD dmSize;
    DWORD dmFields;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFrequency;
};

inline constexpr DWORD DM_BITSPERPEL = 0x00040000;
inline constexpr DWORD DM_PELSWIDTH = 0x00080000;
inline constexpr DWORD DM_PELSHEIGHT = 0x00100000;
inline constexpr DWORD DM_DISPLAYFREQUENCY = 0x00400000;

// ChangeDisplaySettingsW flags and answers.
inline constexpr DWORD CDS_FULLSCREEN = 0x00000004;
inline constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
inline constexpr LONG DISP_CHANGE_RESTART = 1;
inline constexpr LONG DISP_CHANGE_FAILED = -1;
inline constexpr LONG DISP_CHANGE_BADMODE = -2;

// GetDeviceCaps indices.
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;

// A context for the device "DISPLAY" (the only one there is); null for any other name.
HDC CreateDCW(const char16_t* pszDriver);
BOOL DeleteDC(HDC hDC);
// HORZRES and VERTRES: the display's current size, or the client size of a window's context.
int GetDeviceCaps(HDC hDC, int nIndex);

// Mode nModeNum of the display's list (null device: the current display) into *pDevMode, which
// must carry dmSize; false past the last mode.
BOOL EnumDisplaySettingsW(const char16_t* pszDeviceName, DWORD nModeNum, DEVMODEW* pDevMode);
// Switches the display into the mode (CDS_FULLSCREEN: until the program ends); a null mode goes
// back to the display's own mode.
LONG ChangeDisplaySettingsW(const DEVMODEW* pDevMode, DWORD dwFlags);

inline constexpr DWORD PFD_DOUBLEBUFFER = 0x00000001;
inline constexpr DWORD PFD_DRAW_TO_WINDOW = 0x00000004;
inline constexpr DWORD PFD_SUPPORT_OPENGL = 0x00000020;
inline constexpr BYTE PFD_TYPE_RGBA = 0;
inline constexpr BYTE PFD_MAIN_PLANE = 0;

// The 40-byte pixel-format descriptor, field for field as Win32 lays it out.
struct PIXELFORMATDESCRIPTOR
{
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits;
    BYTE cRedShift;
    BYTE cGreenBits;
    BYTE cGreenShift;
    BYTE cBlueBits;
    BYTE cBlueShift;
    BYTE cAlphaBits;
    BYTE cAlphaShift;
    BYTE cAccumBits;
    BYTE cAccumRedBits;
    BYTE cAccumGreenBits;
    BYTE cAccumBlueBits;
    BYTE cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "the pixel-format descriptor is 40 bytes");

// The format nearest to the request: the double-buffered one unless single buffering is asked
// for (depth and colour are what the two formats have). 0 for an unknown context.
int ChoosePixelFormat(HDC hDC, const PIXELFORMATDESCRIPTOR* pDescriptor);
// A window context takes a format once; false for an unknown index or a second format.
BOOL SetPixelFormat(HDC hDC, int iPixelFormat, const PIXELFORMATDESCRIPTOR* pDescriptor);
// 0 until SetPixelFormat.
int GetPixelFormat(HDC hDC);
// Fills *pDescriptor (when given and nBytes holds it) with format iPixelFormat; answers the
// highest format index, 0 for an unknown context or index.
int DescribePixelFormat(HDC hDC, int iPixelFormat, uint32_t nBytes, PIXELFORMATDESCRIPTOR* pDescriptor);

}  // namespace port
