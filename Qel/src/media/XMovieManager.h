#pragma once
// The engine's movie manager: one movie, or a play list, shown in the render instance the
// application starts it on. It owns the movie player and keeps the playing flag: true from a play
// call (even one that failed) to the first update that answers false, false after Stop.
//
// The option flag (true from construction) is what CanSkip answers: whether the player may cut
// the movie short; playback never reads it. The loop flag goes with every play call.

#include "app/IXMediaManagers.h"

#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"
#include "XBase/QelSingletonClass.h"

class XMoviePlayer;

class XMovieManager : public QelObject<IXMovieManager, QEL::OnHeap>
{
    QEL_DECLARE_SINGLETON_CLASS()

public:
    XMovieManager();
    ~XMovieManager() override;

    QEL_BEGIN_INTERFACE_MAP(XMovieManager)
        QEL_INTERFACE_ENTRY(IXMovieManager)
    QEL_END_INTERFACE_MAP()

    // The application's other creation form: no root, nothing to show a movie in.
    HRESULT Initialise(uint32_t uArgument) override;
    // The player's root becomes the render instance; its enable flag goes false until a frame.
    HRESULT Initialise(IXUnknown* pRenderInstance) override;
    HRESULT Update(uint32_t uStepMs) override;
    void SetOptions(uint8_t uSecondOption, uint8_t uLoop) override;
    HRESULT Play(const char* pszPath, uint32_t uFrameWidth, uint32_t uFrameHeight, float fVolume) override;
    HRESULT PlayList(uint32_t uCount, const char* const* ppszPaths, uint32_t uFrameWidth, uint32_t uFrameHeight,
                     float fVolume) override;
    void Stop() override;
    bool IsPlaying() override { return m_bPlaying; }
    bool CanSkip() override { return m_bOptionFlag; }

    XMoviePlayer* GetPlayer() const { return m_pPlayer; }

protected:
    void FinalRelease() override;

private:
    QelPtr<XMoviePlayer> m_pPlayer;
    bool m_bPlaying = false;
    bool m_bOptionFlag = true;
    bool m_bLoop = false;
};
