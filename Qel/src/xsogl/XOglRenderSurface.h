#pragma once
// The off-screen kind of render target: a surface of a given size on a screen, with a pixel
// format. It holds no GL object and cannot be read back; a render context drawing into one needs a
// GL context made elsewhere. Nothing in the engine makes one yet; it is created by class id.

#include "xsogl/IXOglRenderTarget.h"

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"

class XOglRenderSurface final : public QelObject<IXOglRenderSurface, QEL::OnHeapWithID>
{
    QEL_DECLARE_CLASS()

    XOglRenderSurface();

    QEL_BEGIN_INTERFACE_MAP(XOglRenderSurface)
        QEL_INTERFACE_ENTRY(IXOglRenderSurface)
    QEL_END_INTERFACE_MAP()

    IXOglScreen* GetScreen() override { return m_pScreen; }
    // The stored pixel format is not answered.
    IXOglPixelFormat* GetCurrentPixelFormat() override { return nullptr; }
    HRESULT GetSize(int32_t* pnWidth, int32_t* pnHeight) override;
    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT ReadPixels(int32_t, int32_t, int32_t, int32_t, XImage*, uintptr_t, uintptr_t) override
    {
        return E_NOTIMPL;
    }
    HRESULT Initialise(IXUnknown* pScreen, int32_t nWidth, int32_t nHeight, IXUnknown* pPixelFormat) override;

protected:
    void FinalRelease() override;

private:
    QelPtr<IXOglScreen> m_pScreen;
    QelPtr<IXOglPixelFormat> m_pPixelFormat;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
};
