#pragma once
// The display: its size, its list of display modes (read once), the pixel formats of a device
// context (read again on every call), and full-screen display changes. The render manager makes it
// first at start-up and hands it to the render window.

#include "xsogl/IXOglScreen.h"

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"
#include "XBase/QelRefArray.h"

class XOglScreen final : public QelObject<IXOglScreen, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

    // No display lists more modes than this.
    static constexpr uint32_t kMaxDisplayModes = 10000;

    QEL_BEGIN_INTERFACE_MAP(XOglScreen)
        QEL_INTERFACE_ENTRY(IXOglScreen)
        QEL_INTERFACE_ENTRY(IXScreen)
    QEL_END_INTERFACE_MAP()

    HRESULT GetScreenSize(uint32_t* puWidth, uint32_t* puHeight) override;
    QelRefArray* GetPixelFormats(uint32_t* pnCount) override;
    QelRefArray* GetDisplayModes(uint32_t* pnCount) override;
    IXUnknown* Reserved7() override { return nullptr; }
    HRESULT SetDisplayMode(IXDisplayMode* pMode, uintptr_t nUnused) override;
    HRESULT RestoreDisplayMode() override;
    HRESULT Reserved10(uintptr_t, uintptr_t) override { return E_NOTIMPL; }
    HRESULT Reserved11(uintptr_t, uintptr_t) override { return E_NOTIMPL; }
    void SetDeviceContext(port::HDC hDC) override { m_hDC = hDC; }
    port::HDC GetDeviceContext() override { return m_hDC; }

private:
    // The stored device context, or a display context made for the call and deleted after it.
    class ScopedDeviceContext;

    port::HDC m_hDC = nullptr;
    QelRefArray m_DisplayModes;
    QelRefArray m_PixelFormats;
};
