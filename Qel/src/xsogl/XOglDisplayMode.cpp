/*
 * Serves a display mode's stored size, and fills a DEVMODE by asking Windows again for the mode
 * with the stored index.
 */
#include "xsogl/XOglDisplayMode.h"

#include "XBase/QelAssert.h"

XOglDisplayMode::XOglDisplayMode(int32_t nModeIndex, uint16_t uWidth, uint16_t uHeight, uint16_t uRefreshRate,
                                 uint8_t uBitsPerPixel, uint8_t uKind)
    : m_nModeIndex(nModeIndex),
      m_uWidth(uWidth),
      m_uHeight(uHeight),
      m_uRefreshRate(uRefreshRate),
      m_uBitsPerPixel(uBitsPerPixel),
      m_uKind(uKind)
{
}

HRESULT XOglDisplayMode::GetSize(uint32_t* puWidth, uint32_t* puHeight)
{
    if (puWidth) *puWidth = m_uWidth;
    if (puHeight) *puHeight = m_uHeight;
    return S_OK;
}

port::DEVMODEW* XOglDisplayMode::GetDevMode(port::DEVMODEW* pDevMode)
{
    if (!pDevMode) {
        QelAssertFailed(__FILE__, __LINE__, "(pDevMode) != 0");
        return nullptr;
    }
    // EnumDisplaySettingsW expects dmSize to be set by the caller. The null device name selects
    // the display of the calling thread, so the index counts in that display's list.
    pDevMode->dmSize = port::kDevModeSize;
    port::EnumDisplaySettingsW(nullptr, static_cast<port::DWORD>(m_nModeIndex), pDevMode);
    return pDevMode;
}
