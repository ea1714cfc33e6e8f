#pragma once
// The black box of one movie: decodes it (XMovieDecoder into an XMovieFrameSink) and uploads each
// new frame into the player's texture, through one pixel-unpack buffer when GL offers the six
// buffer entry points, straight from the sink otherwise. The texture's storage is defined once per
// texture name and frame size (glTexImage2D) and updated in place after (glTexSubImage2D); the
// buffer is made again whenever the frame's byte count changes.
//
// Pacing: the decoding thread delivers each frame when the movie's clock reaches it; the clock is
// the engine's milliseconds unless SetPacing gives another, and while the movie's sound plays it
// follows the sound's played position (XMovieSoundClock.h) over that clock. Stepping pacing (tests, the fuzzer)
// delivers the next frame at each upload, on the caller's thread, so nothing waits on wall time.
//
// Names are outside input: only "data:/Movies/<name>" without "..", "\\" or a second drive opens,
// always through the engine's storage. QEL_MOVIES=none switches decoding off (CreateGraph fails).
//
// The sound goes to the audio manager's mixer as a user stream in the category "Frontend"; below a
// volume of 0.1 that stream plays muted. Without an audio manager the sound is dropped.

#include "media/IXMovieBlackBox.h"
#include "media/XMovieDecoder.h"
#include "media/XMovieFrameSink.h"

#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"
#include "XBase/QelSingletonClass.h"

#include <cstdint>
#include <functional>
#include <memory>

class MovieRenderEventHandler;
class XAudioUserStream;
class XTextureMap;

class XMovieBlackBoxPC : public QelObject<IXMovieBlackBox, QEL::OnHeap>
{
    QEL_DECLARE_SINGLETON_CLASS()

public:
    struct Pacing
    {
        // Null: the engine's millisecond clock.
        XMovieDecoder::Clock clock;
        bool bStepping = false;
    };
    // Process-wide, for the black boxes opened from then on.
    static void SetPacing(Pacing pacing);

    // The name the black box opens for a movie name, or "" when the name is refused.
    static XString MovieFileName(const char* pszName);

    XMovieBlackBoxPC();
    ~XMovieBlackBoxPC() override;

    QEL_BEGIN_INTERFACE_MAP(XMovieBlackBoxPC)
        QEL_INTERFACE_ENTRY(IXMovieBlackBox)
    QEL_END_INTERFACE_MAP()

    HRESULT CreateGraph(XMoviePlayer* pPlayer) override;
    HRESULT Open(const char* pszName, bool bLoop) override;
    bool UploadFrame(uint32_t* puElapsedMs) override;
    HRESULT Close() override;
    HRESULT SetVolume(float fVolume) override;
    void ReleasePixelBuffer() override;

    bool IsOpen() const { return m_bOpen; }
    uint32_t GetPixelBuffer() const { return m_uPbo; }
    uint32_t GetPixelBufferBytes() const { return m_uPboBytes; }
    const XMovieDecoder* GetDecoder() const { return m_pDecoder.get(); }
    const XAudioUserStream* GetSoundStream() const { return m_pSound.get(); }
    MovieRenderEventHandler* GetRenderEventHandler() const { return m_pHandler; }

protected:
    void FinalRelease() override;

private:
    struct BufferFunctions;

    void OpenSound();
    void CloseSound();
    void CopyFrame(const uint8_t* pFrame, uint32_t uWidth, uint32_t uHeight);
    // The texture's GL name, made (and handed to the renderer's resource tracking) when it has none.
    uint32_t TextureName(XTextureMap* pMap);
    bool Restart();

    static Pacing c_pacing;

    XMoviePlayer* m_pPlayer = nullptr;
    XMovieFrameSink m_sink;
    std::unique_ptr<XMovieDecoder> m_pDecoder;
    std::shared_ptr<XAudioUserStream> m_pSound;
    float m_fVolume = 1.0f;
    int64_t m_nStartMs = -1;
    bool m_bOpen = false;
    bool m_bLoop = false;
    bool m_bStepping = false;
    XMovieDecoder::Clock m_clock;
    // What the texture's storage was last defined for.
    QelPtr<XTextureMap> m_pLastTexture;
    uint32_t m_uLastName = 0;
    uint32_t m_uLastWidth = 0;
    uint32_t m_uLastHeight = 0;
    uint32_t m_uPbo = 0;
    uint32_t m_uPboBytes = 0;
    const BufferFunctions* m_pBuffers = nullptr;
    QelPtr<MovieRenderEventHandler> m_pHandler;
};
