#pragma once
// The latest decoded frame of a movie, handed from the decoding thread to the main thread. Two
// buffers of width x height x 4 bytes (32-bit BGRA, rows bottom-up; a little room after each for
// the scaler): the decoder writes the one the reader does not hold, under the sink's mutex; the
// reader holds the mutex from LockFrame to UnlockFrame while it copies the frame out, and
// UnlockFrame turns the buffers round for the next frame. The size is fixed when the movie opens and never taken from a decoded frame.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class XMovieFrameSink
{
public:
    // Sizes both buffers (black) and clears the new-frame flag. Main thread, no decoder running.
    void Reset(uint32_t uWidth, uint32_t uHeight);

    // The frame size of the open movie, read without the lock.
    void GetFrameSize(uint32_t* puWidth, uint32_t* puHeight) const;
    // Whether a frame came since the last LockFrame, read without the lock.
    bool HasNewFrame() const { return m_bNewFrame.load(std::memory_order_acquire); }
    // Takes the lock (held until UnlockFrame), clears the new-frame flag and gives the frame and
    // its size; each output is optional.
    void LockFrame(const uint8_t** ppData, uint32_t* puWidth, uint32_t* puHeight);
    // Switches to the other buffer for the next frame and leaves the lock.
    void UnlockFrame();

    // Decoder side: the buffer the next frame goes into, under the lock, and its hand-over.
    // Write answers false (and changes nothing) for a frame of another byte count.
    bool Write(const uint8_t* pFrame, size_t uBytes);
    // The row writer's form: the lock is held while fill writes straight into the buffer.
    template <typename Writer>
    void Fill(Writer&& fill)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        fill(m_buffers[m_uWrite].data());
        m_bNewFrame.store(true, std::memory_order_release);
    }

    size_t GetFrameBytes() const { return size_t(m_uWidth) * m_uHeight * 4; }

private:
    std::mutex m_mutex;
    std::vector<uint8_t> m_buffers[2];
    uint32_t m_uWrite = 0;
    uint32_t m_uWidth = 0;
    uint32_t m_uHeight = 0;
    std::atomic<bool> m_bNewFrame{false};
};
