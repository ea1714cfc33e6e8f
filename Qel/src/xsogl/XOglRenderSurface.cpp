/*
 * Stores the screen, size and pixel format of an off-screen target and answers the size on
 * request. The constructor links the object to its class record and the final release unlinks it;
 * Initialise supplies the rest.
 */
#include "xsogl/XOglRenderSurface.h"

#include "xsogl/XSOglClassIds.h"

QEL_IMPLEMENT_CLASS(XOglRenderSurface, XOglRenderSurface, &CLSID_XOglRenderSurface);

namespace {

// The object's interface by query, or null; the caller's pointer takes the query's reference.
template <class I>
QelPtr<I> QuerySurfacePart(IXUnknown* pObject, const GUID& iid)
{
    QelPtr<I> pResult;
    I* pInterface = nullptr;
    if (pObject && XSUCCEEDED(pObject->QueryInterface(iid, reinterpret_cast<void**>(&pInterface))))
        pResult.Attach(pInterface);
    return pResult;
}

}  // namespace

XOglRenderSurface::XOglRenderSurface()
{
    InitWithValue(c_class.GetClassIndex());
    c_class.LinkLive(*this);
}

void XOglRenderSurface::FinalRelease()
{
    c_class.UnlinkLive(*this);
}

HRESULT XOglRenderSurface::GetSize(int32_t* pnWidth, int32_t* pnHeight)
{
    if (pnWidth) *pnWidth = m_nWidth;
    if (pnHeight) *pnHeight = m_nHeight;
    return S_OK;
}

HRESULT XOglRenderSurface::Initialise(IXUnknown* pScreen, int32_t nWidth, int32_t nHeight, IXUnknown* pPixelFormat)
{
    // An object that is null or lacks the interface leaves a null member, and S_OK still comes
    // back. A second call replaces the earlier values.
    m_pPixelFormat = QuerySurfacePart<IXOglPixelFormat>(pPixelFormat, IID_IXOglPixelFormat);
    m_pScreen = QuerySurfacePart<IXOglScreen>(pScreen, IID_IXOglScreen);
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    return S_OK;
}
