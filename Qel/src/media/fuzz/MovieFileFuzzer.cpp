// Movie files from outside (content packs, modified data): the bytes reach the movie decoder
// through an engine stream, as a movie opened from a drive does, and up to kMovieFuzzFrameCap
// frames are decoded in stepping mode, with their sound. An open movie keeps its bounds: a frame
// size of 1 to 4096 on each side, a sink of exactly that many pixels, sound of 1 or 2 channels at
// 8000 to 192000 Hz. Seeds: MovieSeeds.h, written by LLVMFuzzerInitialize. MovieBlackBoxFuzzer
// takes the same bytes on through the black box's upload.

#include "media/XMovieDecoder.h"
#include "media/XMovieFrameSink.h"

#include "MovieSeeds.h"

#include "XBase/QelPtr.h"
#include "XBase/XMemStorage.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv)
{
    QelFuzzSilenceChecks();
    QelFuzzLimitMemory(pArgc, pArgv, kMovieFuzzMemoryMegabytes);
    WriteMovieSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    if (uSize > 0x7FFFFFFF) return 0;
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    pStream->Write(pData, static_cast<uint32_t>(uSize), nullptr);
    pStream->Seek(0, kSeekSet, nullptr);
    XMovieFrameSink sink;
    XMovieDecoder decoder(sink);
    XString failure;
    if (XFAILED(decoder.Open(pStream, failure))) {
        QelFuzzRequire(!decoder.IsOpen() && !failure.IsEmpty(), "a refused movie without its reason");
        return 0;
    }
    const uint32_t uWidth = decoder.GetWidth();
    const uint32_t uHeight = decoder.GetHeight();
    QelFuzzRequire(uWidth >= 1 && uWidth <= XMovieDecoder::kMaxFrameSide && uHeight >= 1 &&
                       uHeight <= XMovieDecoder::kMaxFrameSide,
                   "frame size past the bounds");
    QelFuzzRequire(sink.GetFrameBytes() == size_t(uWidth) * uHeight * 4, "sink of another size");
    const uint32_t uChannels = decoder.GetSoundChannels();
    QelFuzzRequire(uChannels == 0 ? decoder.GetSoundRate() == 0
                                  : uChannels <= 2 && decoder.GetSoundRate() >= 8000 && decoder.GetSoundRate() <= 192000,
                   "sound past the bounds");
    int64_t nChecksum = 0;
    decoder.SetSoundOutput([&](const int16_t* pSamples, uint32_t uFrames) {
        // Every sample handed out is read, so a short buffer shows under the sanitizers.
        for (size_t n = 0; n < size_t(uFrames) * uChannels; ++n) nChecksum += pSamples[n];
    });
    for (uint32_t n = 0; n < kMovieFuzzFrameCap && decoder.DeliverNextFrame(); ++n) {
        const uint8_t* pFrame = nullptr;
        uint32_t uFrameWidth = 0, uFrameHeight = 0;
        sink.LockFrame(&pFrame, &uFrameWidth, &uFrameHeight);
        QelFuzzRequire(pFrame && uFrameWidth == uWidth && uFrameHeight == uHeight, "frame of another size");
        sink.UnlockFrame();
    }
    decoder.Close();
    (void)nChecksum;
    return 0;
}
