/*
 * Passes the application's movie calls on to one XMoviePlayer, created in the constructor and
 * revoked in the destructor, and tracks whether a movie is running. The player may be missing if
 * its creation failed, so calls on it are preceded by a null test. Update has to be called
 * regularly, since it both advances the player and notices the end.
 */
#include "media/XMovieManager.h"

#include "media/IXMovieBlackBox.h"
#include "media/XMovieLibrary.h"
#include "media/MediaClassSetup.h"
#include "media/XMoviePlayer.h"

#include "XBase/QelmoImpl.h"

MEDIA_IMPLEMENT_SINGLETON_CLASS(XMovieManager, &CLSID_XMovieManager, &g_XMovieUnit);

XMovieManager::XMovieManager()
{
    IXMoviePlayer* pPlayer = nullptr;
    Qelmo::Get()->CreateInstance(CLSID_XMoviePlayer, IID_IXMoviePlayer, reinterpret_cast<void**>(&pPlayer));
    QelPtr<IXMoviePlayer> pHeld;
    // Attach takes over the reference CreateInstance returned, so pHeld drops it on leaving and
    // m_pPlayer keeps its own.
    pHeld.Attach(pPlayer);
    m_pPlayer = static_cast<XMoviePlayer*>(pPlayer);
}

XMovieManager::~XMovieManager()
{
    if (!m_pPlayer) return;
    m_pPlayer->Stop();
    Qelmo::Get()->RevokeInstance(CLSID_XMoviePlayer, static_cast<IXMoviePlayer*>(m_pPlayer));
    m_pPlayer = nullptr;
}

void XMovieManager::FinalRelease()
{
    QelSingleton<XMovieManager>::Forget(this);
}

HRESULT XMovieManager::Initialise(uint32_t)
{
    return S_OK;
}

HRESULT XMovieManager::Initialise(IXUnknown* pRenderInstance)
{
    if (m_pPlayer) m_pPlayer->SetRoot(pRenderInstance);
    return S_OK;
}

HRESULT XMovieManager::Update(uint32_t)
{
    if (!m_pPlayer || !m_pPlayer->Update()) m_bPlaying = false;
    return S_OK;
}

void XMovieManager::SetOptions(uint8_t uSecondOption, uint8_t uLoop)
{
    // The loop flag is read when Play or PlayList is called, so changing it here leaves a running
    // movie as it is.
    m_bOptionFlag = uSecondOption != 0;
    m_bLoop = uLoop != 0;
}

HRESULT XMovieManager::Play(const char* pszPath, uint32_t uFrameWidth, uint32_t uFrameHeight, float fVolume)
{
    if (m_pPlayer) m_pPlayer->Play(pszPath, uFrameWidth, uFrameHeight, m_bLoop, fVolume);
    m_bPlaying = true;
    return S_OK;
}

HRESULT XMovieManager::PlayList(uint32_t uCount, const char* const* ppszPaths, uint32_t uFrameWidth,
                                uint32_t uFrameHeight, float fVolume)
{
    if (m_pPlayer) m_pPlayer->PlayList(uCount, ppszPaths, uFrameWidth, uFrameHeight, m_bLoop, fVolume);
    m_bPlaying = true;
    return S_OK;
}

void XMovieManager::Stop()
{
    if (m_pPlayer) m_pPlayer->Stop();
    m_bPlaying = false;
}
