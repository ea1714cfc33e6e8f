/*
 * Has the movie's black box drop its pixel buffer before a context reset, reaching it through the
 * registered player instance; where no player or no black box exists, the step is skipped and the
 * answer is still 0.
 */
#include "media/XMovieRenderEventHandler.h"

#include "media/IXMovieBlackBox.h"
#include "media/XMovieBlackBoxPC.h"
#include "media/XMoviePlayer.h"

#include "XBase/QelmoImpl.h"

HRESULT MovieRenderEventHandler::QueryInterface(const GUID&, void** ppv)
{
    if (ppv) *ppv = nullptr;
    return E_NOTIMPL;
}

uint32_t MovieRenderEventHandler::AddRef()
{
    return ++m_uRefs;
}

uint32_t MovieRenderEventHandler::Release()
{
    // The new count is kept in a local, because the member is gone once delete has run.
    const uint32_t uRefs = --m_uRefs;
    if (uRefs == 0) delete this;
    return uRefs;
}

HRESULT MovieRenderEventHandler::OnPreReset(const XDisplayMode*)
{
    IXUnknown* pFound = Qelmo::Get()->FindInstance(CLSID_XMoviePlayer);
    if (!pFound) return 0;
    IXMoviePlayer* pPlayer = nullptr;
    pFound->QueryInterface(IID_IXMoviePlayer, reinterpret_cast<void**>(&pPlayer));
    QelPtr<IXMoviePlayer> pHeld;
    pHeld.Attach(pPlayer);
    if (pPlayer)
        if (XMovieBlackBoxPC* pBlackBox = static_cast<XMoviePlayer*>(pPlayer)->GetBlackBox()) pBlackBox->ReleasePixelBuffer();
    return 0;
}
