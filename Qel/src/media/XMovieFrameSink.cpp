#include "media/XMovieFrameSink.h"

#include <cstring>

namespace {

// Room after a frame's last byte: the scaler's vector code writes a little past the end of a row,
// and the decoder hands it the buffer's last row first (its rows go bottom-up), so without it a
// frame of some widths overwrote the heap after the buffer. FFmpeg pads its own buffers as much.
constexpr size_t kScalerSlackBytes = 64;

}  // namespace

void XMovieFrameSink::Reset(uint32_t uWidth, uint32_t uHeight)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_uWidth = uWidth;
    m_uHeight = uHeight;
    for (std::vector<uint8_t>& buffer : m_buffers) buffer.assign(GetFrameBytes() + kScalerSlackBytes, 0);
    m_uWrite = 0;
    m_bNewFrame.store(false, std::memory_order_release);
}

void XMovieFrameSink::GetFrameSize(uint32_t* puWidth, uint32_t* puHeight) const
{
    if (puWidth) *puWidth = m_uWidth;
    if (puHeight) *puHeight = m_uHeight;
}

void XMovieFrameSink::LockFrame(const uint8_t** ppData, uint32_t* puWidth, uint32_t* puHeight)
{
    m_mutex.lock();
    m_bNewFrame.store(false, std::memory_order_release);
    // The frame written last is the one the writer will not touch until UnlockFrame turns round.
    if (ppData) *ppData = m_buffers[m_uWrite].data();
    GetFrameSize(puWidth, puHeight);
}

void XMovieFrameSink::UnlockFrame()
{
    m_uWrite ^= 1u;
    m_mutex.unlock();
}

bool XMovieFrameSink::Write(const uint8_t* pFrame, size_t uBytes)
{
    if (uBytes != GetFrameBytes()) return false;
    Fill([&](uint8_t* pDest) { std::memcpy(pDest, pFrame, uBytes); });
    return true;
}
