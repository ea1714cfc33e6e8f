#pragma once
// Writes a movie into memory with the FFmpeg libraries: frames of 32-bit BGRA rows top-down,
// encoded as MPEG-4 video in a Matroska container, with an optional sound track of 16-bit PCM, which the movie decoder reads whatever the
// file's name says. The content producer makes the shipped movies with it, and tests and the
// fuzzer's seeds make theirs, so no movie file is ever kept in the tree. The same frames always
// make the same bytes (a content build is reproducible).

#include "XBase/XString.h"

#include <cstdint>
#include <memory>
#include <string>

struct AVCodecContext;
struct AVFrame;
struct AVStream;

class XMovieWriter
{
public:
    XMovieWriter();
    ~XMovieWriter();
    XMovieWriter(const XMovieWriter&) = delete;
    XMovieWriter& operator=(const XMovieWriter&) = delete;

    // Starts a movie of even width and height (2 to 4096) at a whole number of frames a second,
    // with a sound track of 1 or 2 channels at uSoundRate (8000 to 192000) unless that is 0.
    // False with the reason in failure when the encoder refuses.
    bool Begin(uint32_t uWidth, uint32_t uHeight, uint32_t uFramesPerSecond, XString& failure,
               uint32_t uSoundRate = 0, uint32_t uSoundChannels = 0);
    // Adds one frame of width x height x 4 bytes.
    bool AddFrame(const uint8_t* pBgraRows, XString& failure);
    // Adds interleaved samples to the sound track (the muxer interleaves them with the frames).
    bool AddSound(const int16_t* pSamples, uint32_t uFrames, XString& failure);
    // Ends the movie and hands over its bytes.
    bool Finish(std::string& bytes, XString& failure);

private:
    struct FFmpeg;
    bool BeginSound(FFmpeg& ff, uint32_t uRate, uint32_t uChannels, XString& failure);
    // Sends a frame (null: the end) to the encoder and writes the packets it gives.
    bool Encode(AVCodecContext* pCodec, AVStream* pStream, const AVFrame* pFrame, XString& failure);
    // The muxer's writes and seeks into m_bytes.
    static int WritePacket(void* pUser, uint8_t* pData, int nBytes);
    static int64_t SeekBytes(void* pUser, int64_t nOffset, int nWhence);

    std::unique_ptr<FFmpeg> m_ff;
    std::string m_bytes;
    int64_t m_nPosition = 0;
    int64_t m_nFrame = 0;
    int64_t m_nSoundFrame = 0;
    uint32_t m_uSoundChannels = 0;
    uint32_t m_uWidth = 0;
    uint32_t m_uHeight = 0;

};
