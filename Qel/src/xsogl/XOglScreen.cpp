/*
 * Answers questions about the display through a device context and switches its mode. Queries for
 * the size and the pixel formats borrow the stored device context, or make a display context for
 * the length of the call when none is stored. The two lists live in the object and are returned by
 * address, so callers see later changes to them. Mode changes are temporary ones, which
 * RestoreDisplayMode undoes.
 */
#include "xsogl/XOglScreen.h"

#include "xsogl/XOglDisplayMode.h"
#include "xsogl/XOglPixelFormat.h"
#include "xsogl/XSOglClassIds.h"

#include "XBase/QelAssert.h"

QEL_IMPLEMENT_CLASS(XOglScreen, XOglScreen, &CLSID_XOglScreen);

class XOglScreen::ScopedDeviceContext
{
public:
    explicit ScopedDeviceContext(port::HDC hStored)
        : m_hDC(hStored ? hStored : port::CreateDCW(u"DISPLAY")), m_bTemporary(!hStored)
    {
    }
    ~ScopedDeviceContext()
    {
        // Only a context made here is deleted; the stored one belongs to whoever set it. If making
        // one failed there is nothing to delete.
        if (m_bTemporary && m_hDC) port::DeleteDC(m_hDC);
    }
    // A copy would delete the same temporary context twice.
    ScopedDeviceContext(const ScopedDeviceContext&) = delete;
    ScopedDeviceContext& operator=(const ScopedDeviceContext&) = delete;

    port::HDC Get() const { return m_hDC; }

private:
    port::HDC m_hDC;
    bool m_bTemporary;
};

HRESULT XOglScreen::GetScreenSize(uint32_t* puWidth, uint32_t* puHeight)
{
    ScopedDeviceContext dc(m_hDC);
    if (puWidth) *puWidth = static_cast<uint32_t>(port::GetDeviceCaps(dc.Get(), port::HORZRES));
    if (puHeight) *puHeight = static_cast<uint32_t>(port::GetDeviceCaps(dc.Get(), port::VERTRES));
    return S_OK;
}

QelRefArray* XOglScreen::GetPixelFormats(uint32_t* pnCount)
{
    ScopedDeviceContext dc(m_hDC);
    port::PIXELFORMATDESCRIPTOR descriptor = {};
    // DescribePixelFormat returns the highest format index, which serves as the count. On failure
    // it returns 0, so the loop below is skipped.
    const int nFormats = port::DescribePixelFormat(dc.Get(), 1, sizeof descriptor, &descriptor);
    m_PixelFormats.SetCount(nFormats);
    for (int i = 1; i <= nFormats; ++i) {
        port::DescribePixelFormat(dc.Get(), i, sizeof descriptor, &descriptor);
        // Formats count from 1 and slots from 0: format 1 goes to slot 0, format 8 to slot 7. Each
        // call puts new objects in the same array, so a list obtained earlier changes with it.
        m_PixelFormats[static_cast<uint32_t>(i - 1)] =
            static_cast<IXOglPixelFormat*>(new XOglPixelFormat(static_cast<uint16_t>(i), descriptor));
    }
    if (pnCount) *pnCount = m_PixelFormats.size();
    return &m_PixelFormats;
}

QelRefArray* XOglScreen::GetDisplayModes(uint32_t* pnCount)
{
    // An empty list means not yet read, so an enumeration that found nothing is tried again on the
    // next call.
    if (m_DisplayModes.size() == 0) {
        port::DEVMODEW mode = {};
        mode.dmSize = port::kDevModeSize;
        // The enumeration ends at the first index the system refuses; the limit stops the loop if
        // that never comes.
        for (uint32_t i = 0; i < kMaxDisplayModes && port::EnumDisplaySettingsW(nullptr, i, &mode); ++i) {
            auto* pMode = new XOglDisplayMode(static_cast<int32_t>(i), static_cast<uint16_t>(mode.dmPelsWidth),
                                              static_cast<uint16_t>(mode.dmPelsHeight),
                                              static_cast<uint16_t>(mode.dmDisplayFrequency),
                                              static_cast<uint8_t>(mode.dmBitsPerPel));
            m_DisplayModes.Insert(m_DisplayModes.End(), static_cast<IXOglDisplayMode*>(pMode));
        }
    }
    if (!pnCount) {
        // The list is already filled here, so a caller without a count still gets it after the
        // assertion.
        QelAssertFailed(__FILE__, __LINE__, "pnCount != 0");
        return &m_DisplayModes;
    }
    *pnCount = m_DisplayModes.size();
    return &m_DisplayModes;
}

HRESULT XOglScreen::SetDisplayMode(IXDisplayMode* pMode, uintptr_t)
{
    if (!pMode) {
        QelAssertFailed(__FILE__, __LINE__, "pMode != 0");
        return E_FAIL;
    }
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
    pMode->GetSize(&uWidth, &uHeight);
    port::DEVMODEW mode = {};
    mode.dmSize = port::kDevModeSize;
    mode.dmBitsPerPel = pMode->GetBitsPerPixel();
    mode.dmPelsWidth = uWidth;
    mode.dmPelsHeight = uHeight;
    mode.dmDisplayFrequency = pMode->GetRefreshRate();
    // Only the members named in dmFields are applied; a value set above without its bit here would
    // be ignored.
    mode.dmFields = port::DM_BITSPERPEL | port::DM_PELSWIDTH | port::DM_PELSHEIGHT | port::DM_DISPLAYFREQUENCY;

    // CDS_FULLSCREEN makes the change temporary and leaves the saved settings alone, so a call
    // with a null mode can go back to them.
    switch (port::ChangeDisplaySettingsW(&mode, port::CDS_FULLSCREEN)) {
    case port::DISP_CHANGE_SUCCESSFUL: return S_OK;
    case port::DISP_CHANGE_RESTART:
        // A mode that needs a restart is undone at once.
        port::ChangeDisplaySettingsW(nullptr, 0);
        return E_FAIL;
    default: return E_FAIL;
    }
}

HRESULT XOglScreen::RestoreDisplayMode()
{
    return port::ChangeDisplaySettingsW(nullptr, 0) == port::DISP_CHANGE_SUCCESSFUL ? S_OK : E_FAIL;
}
