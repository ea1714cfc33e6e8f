#pragma once
// Writes a movie into memory with the FFmpeg libraries: frames of 32-bit BGRA rows top-down,
// encoded as MPEG-4 video in a Matroska container, which the movie decoder reads whatever the
// file's name says. The content producer makes the shipped movies with it, and tests and the
// fuzzer's seeds make theirs, so no movie file is ever kept in the tree.

#include "XBase/XString.h"

#include <cstdint>
#include <memory>
#include <string>

class XMovieWriter
{
public:
    XMovieWriter();
    ~XMovieWriter();
    XMovieWriter(const XMovieWriter&) = delete;
    XMovieWriter& operator=(const XMovieWriter&) = delete;

    // Starts a movie of even width and height (2 to 4096) at a whole number of frames a second.
    // False with the reason in failure when the encoder refuses.
    bool Begin(uint32_t uWidth, uint32_t uHeight, uint32_t uFramesPerSecond, XString& failure);
    // Adds one frame of width x height x 4 bytes.
    bool AddFrame(const uint8_t* pBgraRows, XString& failure);
    // Ends the movie and hands over its bytes.
    bool Finish(std::string& bytes, XString& failure);

private:
    struct FFmpeg;
    bool Encode(bool bFlush, XString& failure);
    // The muxer's writes and seeks into m_bytes.
    static int WritePacket(void* pUser, uint8_t* pData, int nBytes);
    static int64_t SeekBytes(void* pUser, int64_t nOffset, int nWhence);

    std::unique_ptr<FFmpeg> m_ff;
    std::string m_bytes;
    int64_t m_nPosition = 0;
    int64_t m_nFrame = 0;
    uint32_t m_uWidth = 0;
    uint32_t m_uHeight = 0;

};
