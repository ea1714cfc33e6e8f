/*
 * Answers the display, device-context and pixel-format calls from the device context records and
 * the video backend. Functions that take a handle check it with IsDeviceContext before they read
 * the record, and answer 0 or false when it is unknown. The mode calls only translate between
 * DEVMODEW and DisplayModeInfo and leave the decision to the backend. The pixel formats are fixed
 * here, and the index chosen for a device context is stored in its record.
 */
#include "port/window/Win32Display.h"

#include "port/window/VideoBackend.h"

#include <cstring>
#include <string_view>

namespace port {
namespace {

constexpr int kPixelFormatCount = 2;

PIXELFORMATDESCRIPTOR DescribeStandInFormat(int iPixelFormat)
{
    PIXELFORMATDESCRIPTOR pfd = {};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | (iPixelFormat == 1 ? PFD_DOUBLEBUFFER : 0);
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cRedBits = 8;
    // The four shifts lay a pixel out as 0xAARRGGBB.
    pfd.cRedShift = 16;
    pfd.cGreenBits = 8;
    pfd.cGreenShift = 8;
    pfd.cBlueBits = 8;
    pfd.cBlueShift = 0;
    pfd.cAlphaBits = 8;
    pfd.cAlphaShift = 24;
    pfd.cDepthBits = 24;
    pfd.cStencilBits = iPixelFormat == 1 ? 8 : 0;
    pfd.iLayerType = PFD_MAIN_PLANE;
    return pfd;
}

}  // namespace

HDC CreateDCW(const char16_t* pszDriver)
{
    if (!pszDriver || std::u16string_view(pszDriver) != u"DISPLAY") return nullptr;
    auto* pDC = new DeviceContext;
    // Its pWindow stays null, which marks a display context: GetDeviceCaps then asks the backend
    // for the size, and DeleteDC accepts it.
    AddDeviceContext(pDC);
    return pDC;
}

// A context with OpenGL contexts still listed on it is refused as well, because they point back at
// it through pDC.
BOOL DeleteDC(HDC hDC)
{
    // A window's own context is not deleted this way.
    if (!IsDeviceContext(hDC) || hDC->pWindow || !hDC->contexts.empty()) return false;
    RemoveDeviceContext(hDC);
    return true;
}

int GetDeviceCaps(HDC hDC, int nIndex)
{
    if (!IsDeviceContext(hDC)) return 0;
    int nWidth = 0;
    int nHeight = 0;
    if (hDC->pWindow) {
        nWidth = hDC->pWindow->width;
        nHeight = hDC->pWindow->height;
    } else {
        GetVideoBackend().GetDisplaySize(&nWidth, &nHeight);
    }
    switch (nIndex) {
    case HORZRES: return nWidth;
    case VERTRES: return nHeight;
    default: return 0;
    }
}

BOOL EnumDisplaySettingsW(const char16_t* pszDeviceName, DWORD nModeNum, DEVMODEW* pDevMode)
{
    if (pszDeviceName || !pDevMode) return false;
    DisplayModeInfo mode = {};
    if (!GetVideoBackend().GetDisplayMode(nModeNum, &mode)) return false;
    // Names just the four fields filled below; dmSize stays as the caller left it.
    pDevMode->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    pDevMode->dmBitsPerPel = mode.uBitsPerPixel;
    pDevMode->dmPelsWidth = mode.uWidth;
    pDevMode->dmPelsHeight = mode.uHeight;
    pDevMode->dmDisplayFrequency = mode.uRefreshRate;
    return true;
}

LONG ChangeDisplaySettingsW(const DEVMODEW* pDevMode, DWORD dwFlags)
{
    VideoBackend& backend = GetVideoBackend();
    if (!pDevMode) return backend.ChangeDisplayMode(nullptr, dwFlags);
    // Filled by position in DisplayModeInfo's order, width and height before bits per pixel.
    // dmFields is not consulted, so the caller must set all four values.
    const DisplayModeInfo mode = {pDevMode->dmPelsWidth, pDevMode->dmPelsHeight, pDevMode->dmBitsPerPel,
                                  pDevMode->dmDisplayFrequency};
    return backend.ChangeDisplayMode(&mode, dwFlags);
}

int ChoosePixelFormat(HDC hDC, const PIXELFORMATDESCRIPTOR* pDescriptor)
{
    if (!IsDeviceContext(hDC) || !pDescriptor) return 0;
    // Only the double-buffer flag counts; the depth or colour asked for does not change the
    // answer.
    return (pDescriptor->dwFlags & PFD_DOUBLEBUFFER) ? 1 : 2;
}

BOOL SetPixelFormat(HDC hDC, int iPixelFormat, const PIXELFORMATDESCRIPTOR*)
{
    if (!IsDeviceContext(hDC) || iPixelFormat < 1 || iPixelFormat > kPixelFormatCount) return false;
    // Zero means none chosen yet. With 1 stored, setting 1 again succeeds and setting 2 fails.
    if (hDC->nPixelFormat != 0) return hDC->nPixelFormat == iPixelFormat;
    hDC->nPixelFormat = iPixelFormat;
    return true;
}

int GetPixelFormat(HDC hDC)
{
    return IsDeviceContext(hDC) ? hDC->nPixelFormat : 0;
}

int DescribePixelFormat(HDC hDC, int iPixelFormat, uint32_t nBytes, PIXELFORMATDESCRIPTOR* pDescriptor)
{
    if (!IsDeviceContext(hDC) || iPixelFormat < 1 || iPixelFormat > kPixelFormatCount) return 0;
    // A buffer that is too small is left untouched and the count is still returned, so a null
    // descriptor serves to ask for the number of formats.
    if (pDescriptor && nBytes >= sizeof(PIXELFORMATDESCRIPTOR)) *pDescriptor = DescribeStandInFormat(iPixelFormat);
    return kPixelFormatCount;
}

}  // namespace port
