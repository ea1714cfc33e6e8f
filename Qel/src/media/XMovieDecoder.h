#pragma once
// One movie decoded with the FFmpeg libraries into a frame sink. The bytes come through an engine
// stream (never a host path), so a movie file is confined to its drive like every other file.
// The first video stream is decoded and each frame scaled with libswscale to the frame size the
// container declares, as 32-bit BGRA rows bottom-up (the row order the movie quad's texture takes).
//
// Two ways to run: the decoding thread (Start) delivers each frame when the movie's clock reaches
// its time stamp; stepping mode (DeliverNextFrame on the caller's thread) delivers the next frame
// when asked, so tests and the fuzzer depend on no wall time. The thread touches only the sink
// and its own atomic end flag; everything else is the owner's, and only while no thread runs.
// The sound is handed out a little ahead of the picture (the packets of the frames met on the way
// wait in a bounded queue), so a mixer that paces the picture by the sound never runs dry.
//
// Movie files are outside input: the container's sizes are bounded (width and height 1 to 4096,
// at most kMaxStreams streams) before a buffer is sized, the probe reads a bounded amount, and a
// frame of another size than declared is scaled to the declared one.

#include "XBase/IXStream.h"
#include "XBase/QelPtr.h"
#include "XBase/QelTypes.h"
#include "XBase/XString.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

class XMovieFrameSink;

class XMovieDecoder
{
public:
    static constexpr uint32_t kMaxFrameSide = 4096;
    static constexpr uint32_t kMaxStreams = 16;

    // Milliseconds of the movie's own pacing clock.
    using Clock = std::function<uint32_t()>;

    explicit XMovieDecoder(XMovieFrameSink& sink);
    ~XMovieDecoder();
    XMovieDecoder(const XMovieDecoder&) = delete;
    XMovieDecoder& operator=(const XMovieDecoder&) = delete;

    // Opens the movie in the stream (kept referenced until Close) and sizes the sink. E_FAIL with
    // the reason in failure when it is no movie FFmpeg reads, has no video stream or its sizes lie
    // outside the bounds; nothing stays open then.
    HRESULT Open(IXStream* pStream, XString& failure);
    // Stops the thread and frees everything; harmless when nothing is open.
    void Close();
    bool IsOpen() const { return m_ff != nullptr; }

    uint32_t GetWidth() const { return m_uWidth; }
    uint32_t GetHeight() const { return m_uHeight; }
    // The container's duration in milliseconds, 0 when it declares none.
    uint32_t GetDurationMs() const { return m_uDurationMs; }

    // The first sound stream as the decoder hands it out: 16-bit samples interleaved, 1 or 2
    // channels (more are mixed down) at the stream's own rate; both 0 when the movie has no
    // sound stream that decodes (it plays silent then).
    uint32_t GetSoundRate() const { return m_uSoundRate; }
    uint32_t GetSoundChannels() const { return m_uSoundChannels; }
    // Receives the decoded sound, on the decoding thread (the caller's in stepping mode), as its
    // packets are read; without one the sound is dropped. Set only while no thread runs.
    using SoundOutput = std::function<void(const int16_t* pSamples, uint32_t uFrames)>;
    void SetSoundOutput(SoundOutput output) { m_soundOutput = std::move(output); }

    // Stepping mode: decodes the next frame into the sink; false at the end of the stream (or on
    // a decoding error, which ends it too). Only while no thread runs.
    bool DeliverNextFrame();
    // Milliseconds of the last delivered frame from the movie's start.
    uint32_t GetLastFrameTimeMs() const { return m_uLastFrameMs.load(std::memory_order_acquire); }

    // Starts the decoding thread: frame n goes to the sink once clock() - clock() at the start
    // reaches its time stamp.
    void Start(Clock clock);
    // Stops and joins the thread; the movie stays open where it was.
    void StopThread();
    // Whether the stream has ended (set by the thread or by stepping).
    bool IsFinished() const { return m_bFinished.load(std::memory_order_acquire); }

    // Goes back to the first frame (for looping); the thread, when it ran, runs on from there.
    bool Rewind();

private:
    struct FFmpeg;

    void OpenSound();
    void DecodeSound();
    // Reads on until the sound reaches uUntilMs, keeping the frames' packets met on the way.
    void ReadSoundAhead(uint32_t uUntilMs);
    bool DecodeFrame();
    uint32_t FrameTimeMs() const;
    void WriteFrame();
    bool WaitUntilDue(const Clock& clock, uint32_t uStartMs, uint32_t uDueMs) const;
    void RunThread(const Clock& clock);

    XMovieFrameSink& m_sink;
    QelPtr<IXStream> m_pStream;
    std::unique_ptr<FFmpeg> m_ff;
    uint32_t m_uWidth = 0;
    uint32_t m_uHeight = 0;
    uint32_t m_uDurationMs = 0;
    uint32_t m_uSoundRate = 0;
    uint32_t m_uSoundChannels = 0;
    SoundOutput m_soundOutput;
    std::atomic<uint32_t> m_uLastFrameMs{0};
    std::atomic<bool> m_bFinished{false};
    std::atomic<bool> m_bStopThread{false};
    std::thread m_thread;
    Clock m_clock;
};
