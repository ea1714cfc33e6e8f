// Movie files from outside, the whole way the game takes them: the bytes are the one file of a
// "data" drive in memory, the movie player plays "data:/Movies/Fuzz" through the black box (open
// by name through the engine's storage, stepping pacing) and up to kMovieFuzzFrameCap frames are
// uploaded into the player's texture, once through the pixel buffer and once straight from the sink.
//
// The GL table is a recording one of our own (no context): it keeps each buffer's bytes, and every
// texture upload reads the whole frame from where it comes (the bound buffer, or the caller's
// pointer), so a copy longer than the buffer or a sink shorter than the frame shows under the
// sanitizers. Each defined texture is of the movie's frame size, within the decoder's bounds, and
// the pixel buffer holds exactly one frame. Seeds: MovieSeeds.h (those of MovieFileFuzzer).

#include "media/XMovieBlackBoxPC.h"
#include "media/XMoviePlayer.h"

#include "MovieSeeds.h"
#include "../tests/MovieRigSupport.h"

#include "port/gl/GL.h"
#include "port/gl/GlFunctions.h"

#include "XBase/QelPtr.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr char kFuzzMovie[] = "data:/Movies/Fuzz";

// What the recording table holds between calls.
struct FuzzGl
{
    bool bOfferBuffers = true;
    std::map<GLuint, std::vector<uint8_t>> buffers;
    GLuint uNextBuffer = 1;
    GLuint uBoundBuffer = 0;
    GLuint uNextTexture = 1;
    uint32_t uDefinedWidth = 0;
    uint32_t uDefinedHeight = 0;
    uint32_t uUploads = 0;
    // Every byte an upload reads goes in, so no read is optimised away.
    uint64_t uChecksum = 0;
};

FuzzGl g_gl;

void ReadUploadSource(GLsizei nWidth, GLsizei nHeight, const void* pSource, bool bDefinition)
{
    QelFuzzRequire(nWidth >= 1 && nWidth <= static_cast<GLsizei>(XMovieDecoder::kMaxFrameSide) && nHeight >= 1 &&
                       nHeight <= static_cast<GLsizei>(XMovieDecoder::kMaxFrameSide),
                   "an upload past the frame bounds");
    if (!bDefinition)
        QelFuzzRequire(uint32_t(nWidth) == g_gl.uDefinedWidth && uint32_t(nHeight) == g_gl.uDefinedHeight,
                       "an update of another size than the storage");
    const size_t uBytes = size_t(nWidth) * size_t(nHeight) * 4;
    const uint8_t* pBytes = static_cast<const uint8_t*>(pSource);
    if (g_gl.uBoundBuffer != 0) {
        const std::vector<uint8_t>& buffer = g_gl.buffers[g_gl.uBoundBuffer];
        QelFuzzRequire(pSource == nullptr && uBytes <= buffer.size(), "an upload past the pixel buffer");
        pBytes = buffer.data();
    }
    QelFuzzRequire(pBytes != nullptr, "a frame upload without pixels");
    for (size_t n = 0; n < uBytes; n += 61) g_gl.uChecksum += pBytes[n];
    g_gl.uChecksum += pBytes[uBytes - 1];
    ++g_gl.uUploads;
}

void FuzzGenBuffers(GLsizei n, GLuint* pNames)
{
    for (GLsizei i = 0; i < n; ++i) {
        pNames[i] = g_gl.uNextBuffer++;
        g_gl.buffers[pNames[i]];
    }
}

void FuzzDeleteBuffers(GLsizei n, const GLuint* pNames)
{
    for (GLsizei i = 0; i < n; ++i) {
        g_gl.buffers.erase(pNames[i]);
        if (g_gl.uBoundBuffer == pNames[i]) g_gl.uBoundBuffer = 0;
    }
}

void FuzzBindBuffer(GLenum eTarget, GLuint uName)
{
    QelFuzzRequire(eTarget == GL_PIXEL_UNPACK_BUFFER, "a buffer bound elsewhere");
    QelFuzzRequire(uName == 0 || g_gl.buffers.count(uName), "a buffer that was never made");
    g_gl.uBoundBuffer = uName;
}

void FuzzBufferData(GLenum, GLsizeiptr nBytes, const void*, GLenum)
{
    QelFuzzRequire(g_gl.uBoundBuffer != 0 && nBytes > 0, "buffer storage without a buffer");
    g_gl.buffers[g_gl.uBoundBuffer].assign(size_t(nBytes), 0);
}

void* FuzzMapBuffer(GLenum, GLenum)
{
    QelFuzzRequire(g_gl.uBoundBuffer != 0, "a map without a buffer");
    std::vector<uint8_t>& buffer = g_gl.buffers[g_gl.uBoundBuffer];
    return buffer.empty() ? nullptr : buffer.data();
}

GLboolean FuzzUnmapBuffer(GLenum)
{
    return GL_TRUE;
}

port::PROC FuzzEntryPoint(const char* pszName)
{
    if (!g_gl.bOfferBuffers) return nullptr;
    const std::map<std::string, port::PROC> entryPoints = {
        {"glGenBuffers", reinterpret_cast<port::PROC>(&FuzzGenBuffers)},
        {"glDeleteBuffers", reinterpret_cast<port::PROC>(&FuzzDeleteBuffers)},
        {"glBindBuffer", reinterpret_cast<port::PROC>(&FuzzBindBuffer)},
        {"glBufferData", reinterpret_cast<port::PROC>(&FuzzBufferData)},
        {"glMapBuffer", reinterpret_cast<port::PROC>(&FuzzMapBuffer)},
        {"glUnmapBuffer", reinterpret_cast<port::PROC>(&FuzzUnmapBuffer)},
    };
    const auto it = entryPoints.find(pszName);
    return it == entryPoints.end() ? nullptr : it->second;
}

const port::gl::GlFunctions& FuzzGlFunctions()
{
    static const port::gl::GlFunctions s_table = [] {
        port::gl::GlFunctions table = port::gl::SilentGlFunctions();
        table.wglGetProcAddress = &FuzzEntryPoint;
        table.glGenTextures = [](GLsizei n, GLuint* pNames) {
            for (GLsizei i = 0; i < n; ++i) pNames[i] = g_gl.uNextTexture++;
        };
        table.glTexImage2D = [](GLenum, GLint, GLint, GLsizei nWidth, GLsizei nHeight, GLint, GLenum, GLenum,
                                const void* pSource) {
            ReadUploadSource(nWidth, nHeight, pSource, true);
            g_gl.uDefinedWidth = uint32_t(nWidth);
            g_gl.uDefinedHeight = uint32_t(nHeight);
        };
        table.glTexSubImage2D = [](GLenum, GLint, GLint, GLint, GLsizei nWidth, GLsizei nHeight, GLenum, GLenum,
                                   const void* pSource) { ReadUploadSource(nWidth, nHeight, pSource, false); };
        return table;
    }();
    return s_table;
}

struct FuzzRig
{
    MovieTest::MemoryMovieDrive drive;
    QelPtr<XCustomInstance> root;
    QelPtr<XMoviePlayer> player;
};

FuzzRig* g_pRig = nullptr;

QelPtr<XMoviePlayer> MakePlayer()
{
    IXMoviePlayer* pMade = nullptr;
    Qelmo::Get()->CreateInstance(CLSID_XMoviePlayer, IID_IXMoviePlayer, reinterpret_cast<void**>(&pMade));
    QelPtr<IXMoviePlayer> pHeld;
    pHeld.Attach(pMade);
    return static_cast<XMoviePlayer*>(pMade);
}

void PlayThrough(bool bBuffers)
{
    XMoviePlayer& player = *g_pRig->player;
    g_gl.bOfferBuffers = bBuffers;
    g_gl.uDefinedWidth = g_gl.uDefinedHeight = 0;
    player.Play(kFuzzMovie, 64, 64, false, 1.0f);
    XMovieBlackBoxPC* pBlackBox = player.GetBlackBox();
    if (!pBlackBox) return;
    const XMovieDecoder* pDecoder = pBlackBox->GetDecoder();
    QelFuzzRequire(pDecoder && pDecoder->IsOpen(), "a black box playing without an open movie");
    const uint32_t uWidth = pDecoder->GetWidth();
    const uint32_t uHeight = pDecoder->GetHeight();
    for (uint32_t n = 0; n < kMovieFuzzFrameCap && player.Update(); ++n) {
        if (g_gl.uDefinedWidth == 0) continue;
        QelFuzzRequire(g_gl.uDefinedWidth == uWidth && g_gl.uDefinedHeight == uHeight,
                       "a texture of another size than the movie");
        if (bBuffers)
            QelFuzzRequire(pBlackBox->GetPixelBufferBytes() == size_t(uWidth) * uHeight * 4,
                           "a pixel buffer of another size than a frame");
    }
    player.Stop();
    QelFuzzRequire(g_gl.uBoundBuffer == 0, "a pixel buffer left bound");
    QelFuzzRequire(g_gl.buffers.empty(), "a pixel buffer left behind");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv)
{
    QelFuzzSilenceChecks();
    QelFuzzLimitMemory(pArgc, pArgv, kMovieFuzzMemoryMegabytes);
    WriteMovieSeeds();
    MovieTest::StartMovieEngine();
    port::gl::SetGlFunctions(&FuzzGlFunctions());
    XMovieBlackBoxPC::SetPacing({nullptr, true});
    g_pRig = new FuzzRig;
    g_pRig->root = MovieTest::MakeMovieRoot();
    g_pRig->player = MakePlayer();
    QelFuzzRequire(g_pRig->root && g_pRig->player, "no movie player");
    g_pRig->player->SetRoot(static_cast<IXResourceInstance*>(static_cast<XCustomInstance*>(g_pRig->root)));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    if (uSize > 0x7FFFFFFF) return 0;
    g_pRig->drive.SetBytes(pData, uSize);
    PlayThrough(true);
    PlayThrough(false);
    return 0;
}
