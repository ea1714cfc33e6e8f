/*
 * Plays one movie at a time into a player's texture and sends its sound to the audio manager.
 * CreateGraph sets the player and makes the decoder, Open starts a movie, UploadFrame is then
 * called again and again to move new frames from m_sink to GL, and Close undoes Open. Unless
 * pacing is by steps, a decoding thread fills m_sink while the caller's thread empties it, so the
 * sink is locked during the copy. The GL work for frames and their pixel buffer runs on the
 * caller's thread.
 */
#include "media/XMovieBlackBoxPC.h"

#include "media/MediaClassSetup.h"
#include "media/XAudioManager.h"
#include "media/XAudioUserStream.h"
#include "media/XMovieLibrary.h"
#include "media/XMoviePlayer.h"
#include "media/XMovieRenderEventHandler.h"
#include "media/XMovieSoundClock.h"

#include "port/gl/GL.h"
#include "port/gl/GlFunctions.h"

#include "XS/XImage.h"
#include "XS/XTextureMap.h"

#include "app/IXRenderManager.h"
#include "app/QelAppServices.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"
#include "XBase/StandardWrappers.h"
#include "XBase/Win32Timer.h"
#include "XBase/XFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

MEDIA_IMPLEMENT_SINGLETON_CLASS(XMovieBlackBoxPC, &CLSID_XMovieBlackBoxPC, &g_XMovieUnit);

// The six buffer entry points, resolved through the GL table's resolver; all six or none are used.
struct XMovieBlackBoxPC::BufferFunctions
{
    using GenBuffers = void (*)(GLsizei, GLuint*);
    using DeleteBuffers = void (*)(GLsizei, const GLuint*);
    using BindBuffer = void (*)(GLenum, GLuint);
    using BufferData = void (*)(GLenum, GLsizeiptr, const void*, GLenum);
    using MapBuffer = void* (*)(GLenum, GLenum);
    using UnmapBuffer = GLboolean (*)(GLenum);

    GenBuffers pfnGen = nullptr;
    DeleteBuffers pfnDelete = nullptr;
    BindBuffer pfnBind = nullptr;
    BufferData pfnData = nullptr;
    MapBuffer pfnMap = nullptr;
    UnmapBuffer pfnUnmap = nullptr;
};

XMovieBlackBoxPC::Pacing XMovieBlackBoxPC::c_pacing;

namespace {

constexpr char kMovieFolder[] = "data:/Movies/";
constexpr float kMovieMutedVolume = 0.1f;

template <class F>
F MovieEntryPoint(const char* pszName)
{
    // Without a resolver each name gives null, and the constructor then leaves m_pBuffers null, so
    // frames are uploaded straight from memory.
    const port::gl::GlFunctions& gl = port::gl::Gl();
    return gl.wglGetProcAddress ? reinterpret_cast<F>(gl.wglGetProcAddress(pszName)) : nullptr;
}

bool MoviesSwitchedOff()
{
    const char* pszMovies = std::getenv("QEL_MOVIES");
    // An unset variable, or one with another value, leaves movies on.
    return pszMovies && QelStricmp(pszMovies, "none") == 0;
}

}  // namespace

void XMovieBlackBoxPC::SetPacing(Pacing pacing)
{
    c_pacing = std::move(pacing);
}

// "data:/Movies/Intro" gives "data:/Movies/Intro.wmv", while "data:/Movies/../Intro" and
// "data:/Movies/" give an empty string. The colon is looked for only behind the folder, since the
// prefix itself holds one.
XString XMovieBlackBoxPC::MovieFileName(const char* pszName)
{
    if (!pszName) return XString();
    const size_t uFolder = std::strlen(kMovieFolder);
    if (QelStrnicmp(pszName, kMovieFolder, uFolder) != 0) return XString();
    const char* pszRest = pszName + uFolder;
    // One plain name below the folder, or sub-folders of it: never up, never another drive.
    if (!*pszRest || std::strstr(pszRest, "..") || std::strchr(pszRest, '\\') || std::strchr(pszRest, ':') ||
        *pszRest == '/')
        return XString();
    XString file(pszName);
    // The ending says nothing about the content: XMovieDecoder::Open lets FFmpeg open Matroska
    // only.
    file.Append(".wmv");
    return file;
}

XMovieBlackBoxPC::XMovieBlackBoxPC()
{
    // One table for the whole process, filled again by each constructor, so m_pBuffers stays valid
    // for as long as any black box lives.
    static BufferFunctions s_buffers;
    s_buffers.pfnDelete = MovieEntryPoint<BufferFunctions::DeleteBuffers>("glDeleteBuffers");
    s_buffers.pfnGen = MovieEntryPoint<BufferFunctions::GenBuffers>("glGenBuffers");
    s_buffers.pfnBind = MovieEntryPoint<BufferFunctions::BindBuffer>("glBindBuffer");
    s_buffers.pfnMap = MovieEntryPoint<BufferFunctions::MapBuffer>("glMapBuffer");
    s_buffers.pfnData = MovieEntryPoint<BufferFunctions::BufferData>("glBufferData");
    s_buffers.pfnUnmap = MovieEntryPoint<BufferFunctions::UnmapBuffer>("glUnmapBuffer");
    const bool bAll = s_buffers.pfnDelete && s_buffers.pfnGen && s_buffers.pfnBind && s_buffers.pfnMap &&
                      s_buffers.pfnData && s_buffers.pfnUnmap;
    m_pBuffers = bAll ? &s_buffers : nullptr;
    m_pHandler = new MovieRenderEventHandler;
    AddRenderEventHandler(m_pHandler);
}

XMovieBlackBoxPC::~XMovieBlackBoxPC()
{
    Close();
    // Close returns at once when nothing is open, so the decoder is destroyed explicitly. Its
    // destructor joins the decoding thread, which writes to m_sink.
    m_pDecoder.reset();
    RemoveRenderEventHandler(m_pHandler);
    m_pHandler = nullptr;
}

void XMovieBlackBoxPC::FinalRelease()
{
    QelSingleton<XMovieBlackBoxPC>::Forget(this);
}

HRESULT XMovieBlackBoxPC::CreateGraph(XMoviePlayer* pPlayer)
{
    // Comes before m_pPlayer changes, because Close switches off the root of the player that was
    // showing the old movie. The player is held by a plain pointer and has to outlive its open
    // movie.
    Close();
    m_pPlayer = pPlayer;
    // Dropped before the switch is looked at, so that a failed CreateGraph leaves no decoder and
    // Open then answers E_FAIL.
    m_pDecoder.reset();
    if (MoviesSwitchedOff()) return E_FAIL;
    m_pDecoder = std::make_unique<XMovieDecoder>(m_sink);
    return S_OK;
}

HRESULT XMovieBlackBoxPC::Open(const char* pszName, bool bLoop)
{
    if (!m_pDecoder) return E_FAIL;
    Close();
    // Set before the steps that can fail, so that Close still does its full work after a failed
    // Open. UploadFrame asks the decoder as well and gives false for such a half-open movie.
    m_bOpen = true;
    // A negative value means that no start time is known; the first UploadFrame that gets as far
    // as reading the clock sets it.
    m_nStartMs = -1;
    m_bLoop = bLoop;
    const XString file = MovieFileName(pszName);
    if (file.IsEmpty()) {
        QelAssertFailed(__FILE__, __LINE__, "a movie is named \"data:/Movies/<name>\"");
        return E_FAIL;
    }
    QelPtr<XFile> pFile(new XFile);
    if (XFAILED(pFile->Open(file.CStr(), kStorageMode_Read | kStorageMode_Quiet))) return E_FAIL;
    XString failure;
    if (XFAILED(m_pDecoder->Open(pFile, failure))) return E_FAIL;
    if (m_pPlayer) {
        if (XImage* pImage = m_pPlayer->GetImage()) {
            pImage->SetWidth(static_cast<uint16_t>(m_pDecoder->GetWidth()));
            pImage->SetHeight(static_cast<uint16_t>(m_pDecoder->GetHeight()));
            pImage->SetChanged();
        }
    }
    // Has to run before Start: the decoding thread calls the sound output, and the choice of clock
    // below depends on m_pSound.
    OpenSound();
    // The pacing is copied into members, so a later SetPacing does not disturb a movie that is
    // already open.
    m_bStepping = c_pacing.bStepping;
    m_clock = c_pacing.clock ? c_pacing.clock : XMovieDecoder::Clock(&Win32Timer::GetElapsedMilliseconds);
    // A movie that is heard keeps its picture with its sound.
    if (m_pSound) m_clock = XMovieSoundClock(m_clock, m_pSound);
    // In stepping mode no thread is started, since DeliverNextFrame refuses to work beside one.
    if (!m_bStepping) m_pDecoder->Start(m_clock);
    return S_OK;
}

void XMovieBlackBoxPC::OpenSound()
{
    // A rate of 0 stands for a movie without usable sound; it plays on the plain clock.
    if (m_pDecoder->GetSoundRate() == 0) return;
    IXUnknown* pFound = Qelmo::Get()->FindInstance(CLSID_XAudioManager);
    IXAudioManager* pAudio = nullptr;
    if (pFound) pFound->QueryInterface(IID_IXAudioManager, reinterpret_cast<void**>(&pAudio));
    QelPtr<IXAudioManager> pHeld;
    // Takes over the reference that QueryInterface gave, so each return below releases it.
    pHeld.Attach(pAudio);
    if (!pAudio) return;
    auto* pManager = static_cast<XAudioManager*>(pAudio);
    // A second of sound: the decoder runs at most a frame ahead of the picture.
    m_pSound = pManager->OpenUserStream(m_pDecoder->GetSoundRate(), m_pDecoder->GetSoundChannels(),
                                        m_pDecoder->GetSoundRate(), kAudioCategory_Frontend);
    if (!m_pSound) return;
    // A volume of 0.05 mutes the stream, while 0.1 does not. The level is read only here.
    if (m_fVolume < kMovieMutedVolume) m_pSound->SetVolume(0.0f);
    // The callback holds its own reference, so the stream outlives m_pSound until Close clears the
    // decoder's sound output.
    std::shared_ptr<XAudioUserStream> pStream = m_pSound;
    m_pDecoder->SetSoundOutput([pStream](const int16_t* pSamples, uint32_t uFrames) { pStream->Write(pSamples, uFrames); });
}

void XMovieBlackBoxPC::CloseSound()
{
    if (!m_pSound) return;
    if (IXUnknown* pFound = Qelmo::Get()->FindInstance(CLSID_XAudioManager)) {
        IXAudioManager* pAudio = nullptr;
        pFound->QueryInterface(IID_IXAudioManager, reinterpret_cast<void**>(&pAudio));
        QelPtr<IXAudioManager> pHeld;
        pHeld.Attach(pAudio);
        if (pAudio) static_cast<XAudioManager*>(pAudio)->CloseUserStream(m_pSound.get());
    }
    // Cleared last, because CloseUserStream is given the plain pointer and the stream has to be
    // alive for that. Without an audio manager this just drops the reference.
    m_pSound = nullptr;
}

bool XMovieBlackBoxPC::Restart()
{
    return m_pDecoder && m_pDecoder->Rewind();
}

bool XMovieBlackBoxPC::UploadFrame(uint32_t* puElapsedMs)
{
    if (puElapsedMs) *puElapsedMs = 0;
    if (!m_bOpen || !m_pDecoder || !m_pDecoder->IsOpen()) return false;
    bool bRunning = true;
    // The end is read before the frame: a last frame that came meanwhile is still shown.
    bool bEnded = m_bStepping ? !m_pDecoder->DeliverNextFrame() : m_pDecoder->IsFinished();
    if (m_sink.HasNewFrame()) {
        const uint8_t* pFrame = nullptr;
        uint32_t uWidth = 0, uHeight = 0;
        // The frame stays locked until the copy is done, so the decoding thread cannot overwrite
        // it halfway.
        m_sink.LockFrame(&pFrame, &uWidth, &uHeight);
        CopyFrame(pFrame, uWidth, uHeight);
        // The root is enabled only after a frame has been copied, so the player does not show an
        // empty texture while the first one is awaited.
        if (m_pPlayer) m_pPlayer->SetRootEnabled(true);
        m_sink.UnlockFrame();
    }
    if (bEnded) {
        if (m_bLoop && Restart()) {
            // Stepping shows the first frame again at once.
            if (m_bStepping) bEnded = !m_pDecoder->DeliverNextFrame();
        }
        if (!m_bLoop || bEnded) bRunning = false;
    }
    if (m_bOpen) {
        const int64_t nNow = m_clock();
        // Time counts from the first upload, not from Open: clock readings of 5000 and then 5040
        // give 0 and 40. Restart leaves m_nStartMs alone, so a loop does not set the time back.
        if (m_nStartMs < 0) m_nStartMs = nNow;
        if (puElapsedMs) *puElapsedMs = static_cast<uint32_t>(nNow - m_nStartMs);
    }
    return bRunning;
}

uint32_t XMovieBlackBoxPC::TextureName(XTextureMap* pMap)
{
    // Handle 0 means that the texture map has no GL name yet; one that has a name keeps it.
    if (pMap->GetApiHandle() != 0) return pMap->GetApiHandle();
    GLuint uName = 0;
    port::gl::Gl().glGenTextures(1, &uName);
    pMap->SetApiHandle(uName);
    // The renderer's tracking frees the name with the texture map or before the context goes.
    if (IXUnknown* pFound = Qelmo::Get()->FindInstance(CLSID_XOglApiResourceManager)) {
        IXOglApiResourceManager* pResources = nullptr;
        pFound->QueryInterface(IID_IXOglApiResourceManager, reinterpret_cast<void**>(&pResources));
        QelPtr<IXOglApiResourceManager> pHeld;
        pHeld.Attach(pResources);
        if (pResources) pResources->AddTextureHandle(pMap, uName);
    }
    return uName;
}

void XMovieBlackBoxPC::CopyFrame(const uint8_t* pFrame, uint32_t uWidth, uint32_t uHeight)
{
    XTextureMap* pMap = m_pPlayer ? m_pPlayer->GetTextureMap() : nullptr;
    if (!pMap) {
        QelAssertFailed(__FILE__, __LINE__, "addr");
        return;
    }
    const port::gl::GlFunctions& gl = port::gl::Gl();
    const uint32_t uBytes = uWidth * uHeight * 4;
    const void* pSource = pFrame;
    if (m_pBuffers) {
        // A frame of 640 x 480 needs 1228800 bytes; a buffer made for another size is thrown away
        // and made anew below.
        if (m_uPbo != 0 && m_uPboBytes != uBytes) ReleasePixelBuffer();
        if (m_uPbo == 0) {
            GLuint uPbo = 0;
            m_pBuffers->pfnGen(1, &uPbo);
            m_uPbo = uPbo;
            m_uPboBytes = uBytes;
            m_pBuffers->pfnBind(GL_PIXEL_UNPACK_BUFFER, m_uPbo);
            m_pBuffers->pfnData(GL_PIXEL_UNPACK_BUFFER, static_cast<GLsizeiptr>(uBytes), nullptr, GL_STREAM_DRAW);
        }
        m_pBuffers->pfnBind(GL_PIXEL_UNPACK_BUFFER, m_uPbo);
        if (void* pMapped = m_pBuffers->pfnMap(GL_PIXEL_UNPACK_BUFFER, GL_WRITE_ONLY)) {
            std::memcpy(pMapped, pFrame, std::min(uBytes, m_uPboBytes));
            m_pBuffers->pfnUnmap(GL_PIXEL_UNPACK_BUFFER);
        }
        // While a pixel-unpack buffer is bound, GL takes the pointer argument as an offset into
        // it, so null means its first byte.
        pSource = nullptr;
    }
    const uint32_t uName = TextureName(pMap);
    gl.glBindTexture(GL_TEXTURE_2D, uName);
    // The name is compared too, because a texture map that was given a new GL name has no storage
    // under it yet. m_pLastTexture holds a reference, so the address cannot pass to another
    // texture map.
    const bool bDefined = static_cast<XTextureMap*>(m_pLastTexture) == pMap && m_uLastName == uName && m_uLastWidth == uWidth &&
                          m_uLastHeight == uHeight;
    if (!bDefined) {
        pMap->SetAddressModeS(kAddressModeClamp);
        pMap->SetAddressModeT(kAddressModeClamp);
        pMap->SetMinFilter(kFilterModeLinear);
        pMap->SetMagFilter(kFilterModeLinear);
        pMap->SetMipFilter(kFilterModeNone);
        pMap->SetTexCoordIndex(0);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // GL's default minifying filter expects mipmaps. Only level 0 is defined here, so the
        // texture would count as incomplete without this.
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 0);
        gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // GL_BGRA matches the byte order that XMovieDecoder::WriteFrame produces.
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(uWidth), static_cast<GLsizei>(uHeight), 0,
                        GL_BGRA, GL_UNSIGNED_BYTE, pSource);
        m_pLastTexture = pMap;
        m_uLastName = uName;
        m_uLastWidth = uWidth;
        m_uLastHeight = uHeight;
        // The storage is ours now: the renderer must not define it again (empty) at its next draw.
        if (XImage* pImage = pMap->GetTexture()) pImage->ClearChanged();
    } else {
        gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(uWidth), static_cast<GLsizei>(uHeight), GL_BGRA,
                           GL_UNSIGNED_BYTE, pSource);
    }
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    // Left bound, the buffer would make later texture uploads elsewhere read their pointers as
    // offsets.
    if (m_pBuffers) m_pBuffers->pfnBind(GL_PIXEL_UNPACK_BUFFER, 0);
}

HRESULT XMovieBlackBoxPC::Close()
{
    // Makes repeated calls harmless; CreateGraph, Open and the destructor all call Close without
    // asking first.
    if (!m_bOpen) return S_OK;
    m_bOpen = false;
    if (m_pPlayer) m_pPlayer->SetRootEnabled(false);
    // The thread stops before the sink, the sound stream and the decoder's state go.
    if (m_pDecoder) m_pDecoder->Close();
    CloseSound();
    // Frees the stream reference inside the callback. This may happen only once the thread has
    // stopped, since that thread calls it.
    if (m_pDecoder) m_pDecoder->SetSoundOutput(nullptr);
    ReleasePixelBuffer();
    return S_OK;
}

HRESULT XMovieBlackBoxPC::SetVolume(float fVolume)
{
    // Only stored: OpenSound reads it, so a new volume counts from the next Open.
    m_fVolume = fVolume;
    return S_OK;
}

void XMovieBlackBoxPC::ReleasePixelBuffer()
{
    if (m_uPbo == 0) return;
    if (m_pBuffers) {
        const GLuint uPbo = m_uPbo;
        m_pBuffers->pfnDelete(1, &uPbo);
    }
    // Zero tells CopyFrame to make a new buffer at the next frame, so this may also be called
    // between two uploads of a running movie.
    m_uPbo = 0;
    m_uPboBytes = 0;
}
