/*
 * Decodes a movie's video and sound with FFmpeg, writing frames to the sink and samples to a
 * callback. Open prepares everything in an FFmpeg struct, after which frames come either from
 * DeliverNextFrame on the caller's thread or from the thread that Start runs. Both ways go through
 * DecodeFrame and WriteFrame and use the same m_ff without a lock, so only one may be active, and
 * whatever replaces or rewinds m_ff joins the thread first. Sound is decoded along the way,
 * somewhat ahead of the picture.
 */
#include "media/XMovieDecoder.h"

#include "media/XFFmpegCalls.h"
#include "media/XMovieFrameSink.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <vector>

namespace {

constexpr int kDecoderIoBytes = 32 * 1024;
// The probe reads at most this much of a file and analyses at most this long of it.
constexpr int64_t kProbeBytes = 1 << 20;
// Two seconds, as AV_TIME_BASE is the number of FFmpeg time units in one second.
constexpr int64_t kAnalyseMicroseconds = 2 * AV_TIME_BASE;
// The thread looks at its stop flag at least this often while a frame is not yet due.
constexpr uint32_t kWaitSliceMs = 5;
constexpr int kMinSoundRate = 8000;
constexpr int kMaxSoundRate = 192000;
// The sound is read this far ahead of the frame just decoded, so the mixer never waits on the
// picture (a heard movie's clock is its sound); the frames' packets met on the way wait in a queue
// of at most kMaxPacketsAhead.
constexpr uint32_t kSoundLeadMs = 200;
// Without this bound, a file whose sound lies far behind its pictures would pull large parts of
// itself into memory.
constexpr size_t kMaxPacketsAhead = 64;
// The game's films are what the movie writer makes: Matroska holding MPEG-4 part 2 video and
// 16-bit little-endian PCM sound. Nothing else is demuxed or decoded, not even while probing, so
// a hostile file never reaches FFmpeg's other readers and decoders.
constexpr const char* kMovieFormats = "matroska";
constexpr const char* kMovieCodecs = "mpeg4,pcm_s16le";
// Compared with what the streams declare, so that another codec is turned away before a decoder is
// opened for it.
constexpr AVCodecID kVideoCodec = AV_CODEC_ID_MPEG4;
constexpr AVCodecID kSoundCodec = AV_CODEC_ID_PCM_S16LE;

// FFmpeg's reads and seeks over an engine stream, whose positions are 32-bit.
int ReadMovieStream(void* pUser, uint8_t* pDest, int nBytes)
{
    uint32_t uRead = 0;
    if (nBytes <= 0 || XFAILED(static_cast<IXStream*>(pUser)->Read(pDest, static_cast<uint32_t>(nBytes), &uRead)))
        return AVERROR(EIO);
    // FFmpeg expects the end of the data as AVERROR_EOF, not as a count of 0.
    return uRead ? static_cast<int>(uRead) : AVERROR_EOF;
}

int64_t SeekMovieStream(void* pUser, int64_t nOffset, int nWhence)
{
    IXStream* pStream = static_cast<IXStream*>(pUser);
    XStreamStats stats{};
    if (XFAILED(pStream->Stat(&stats))) return -1;
    // A question for the size, which must not move the stream. It is answered before the switch
    // because the flag is no seek origin.
    if (nWhence & AVSEEK_SIZE) return stats.nSize;
    int64_t nBase = 0;
    // AVSEEK_FORCE is only a hint that may come along with the origin, so it is masked out.
    switch (nWhence & ~AVSEEK_FORCE) {
    case SEEK_SET: break;
    case SEEK_CUR: {
        uint32_t uPosition = 0;
        if (XFAILED(pStream->Seek(0, kSeekCurrent, &uPosition))) return -1;
        nBase = uPosition;
        break;
    }
    case SEEK_END: nBase = stats.nSize; break;
    default: return -1;
    }
    const int64_t nTarget = nBase + nOffset;
    // The end itself is a valid target. In a stream of 1000 bytes, SEEK_END with -100 goes to 900,
    // while SEEK_END with 1 fails and leaves the position alone.
    if (nTarget < 0 || nTarget > stats.nSize) return -1;
    if (XFAILED(pStream->Seek(static_cast<int32_t>(nTarget), kSeekSet, nullptr))) return -1;
    return nTarget;
}

// FFmpeg's own log would print a line for every fault of a damaged file; failures are reported
// by the decoder's answers instead.
void QuietFFmpegLog(const XFFmpegCalls& av)
{
    // The static runs the call once per process; FFmpeg's log level is global, not tied to one
    // movie.
    static const bool bQuiet = [&] {
        av.av_log_set_level(AV_LOG_FATAL);
        return true;
    }();
    (void)bQuiet;
}

// With a time base of 1/90000 a time of 3600 gives 40. Unknown and negative times give 0, and
// times too long for 32 bits stop at the largest value.
uint32_t MillisecondsOf(const XFFmpegCalls& av, int64_t nTime, AVRational timeBase)
{
    if (nTime == AV_NOPTS_VALUE || nTime <= 0) return 0;
    const int64_t nMs = av.av_rescale_q(nTime, timeBase, AVRational{1, 1000});
    return nMs > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<uint32_t>(nMs);
}

}  // namespace

// Everything of FFmpeg's that one open movie holds.
struct XMovieDecoder::FFmpeg
{
    explicit FFmpeg(const XFFmpegCalls& calls) : av(calls) {}

    const XFFmpegCalls& av;
    AVIOContext* pIo = nullptr;
    AVFormatContext* pFormat = nullptr;
    AVCodecContext* pCodec = nullptr;
    SwsContext* pScaler = nullptr;
    AVPacket* pPacket = nullptr;
    AVFrame* pFrame = nullptr;
    AVCodecContext* pSoundCodec = nullptr;
    SwrContext* pResampler = nullptr;
    AVFrame* pSoundFrame = nullptr;
    // Kept between calls to save allocations; each converted frame overwrites the last, so the
    // sound output has to take the samples before it returns.
    std::vector<int16_t> sound;
    // Frames' packets read while the sound was read ahead, in file order.
    std::deque<AVPacket*> packetsAhead;
    // Where the sound read so far ends, in milliseconds from its stream's start.
    uint32_t uSoundEndMs = 0;
    // Set once reading ahead meets the end of the file or a read error, so ReadSoundAhead does not
    // try again until Rewind clears it.
    bool bReadEnded = false;
    int nVideoStream = -1;
    int nSoundStream = -1;
    int64_t nStartTime = 0;
    AVRational timeBase{1, 1000};
    // Set when the decoder has been told that no more packets come; it then gives only the frames
    // it still holds.
    bool bDraining = false;

    ~FFmpeg()
    {
        // Also cleans up after an Open that failed halfway, since the free functions used here
        // accept null. The format context goes before the I/O context it reads through.
        DropPacketsAhead();
        av.av_frame_free(&pSoundFrame);
        av.swr_free(&pResampler);
        av.avcodec_free_context(&pSoundCodec);
        av.av_frame_free(&pFrame);
        av.av_packet_free(&pPacket);
        av.sws_freeContext(pScaler);
        av.avcodec_free_context(&pCodec);
        av.avformat_close_input(&pFormat);
        // FFmpeg may have replaced the buffer allocated in Open, so the one to free is taken from
        // the context. AVFMT_FLAG_CUSTOM_IO keeps avformat_close_input from closing pIo itself.
        if (pIo) av.av_freep(&pIo->buffer);
        av.avio_context_free(&pIo);
    }

    void DropPacketsAhead()
    {
        for (AVPacket*& pQueued : packetsAhead) av.av_packet_free(&pQueued);
        packetsAhead.clear();
    }
};

XMovieDecoder::XMovieDecoder(XMovieFrameSink& sink) : m_sink(sink)
{
}

XMovieDecoder::~XMovieDecoder()
{
    Close();
}

HRESULT XMovieDecoder::Open(IXStream* pStream, XString& failure)
{
    // A failed Open therefore leaves the decoder closed, not on the previous movie.
    Close();
    if (!pStream || XFAILED(pStream->Seek(0, kSeekSet, nullptr))) {
        failure = "the stream cannot be read";
        return E_FAIL;
    }
    const XFFmpegCalls* pCalls = XFFmpegCalls::Get(failure);
    if (!pCalls) return E_FAIL;
    const XFFmpegCalls& av = *pCalls;
    QuietFFmpegLog(av);
    // Everything is built in this local object and moved to m_ff only when the video is ready;
    // each earlier return frees what was made so far.
    std::unique_ptr<FFmpeg> ff = std::make_unique<FFmpeg>(av);
    uint8_t* pBuffer = static_cast<uint8_t*>(av.av_malloc(kDecoderIoBytes));
    ff->pIo = pBuffer ? av.avio_alloc_context(pBuffer, kDecoderIoBytes, 0, pStream, &ReadMovieStream, nullptr, &SeekMovieStream)
                      : nullptr;
    ff->pFormat = av.avformat_alloc_context();
    if (!ff->pIo || !ff->pFormat) {
        // The I/O context owns the buffer only once it exists; until then the buffer has to be
        // freed by hand.
        if (!ff->pIo) av.av_free(pBuffer);
        failure = "out of memory";
        return E_FAIL;
    }
    ff->pFormat->pb = ff->pIo;
    // Tells FFmpeg that pb belongs to the caller.
    ff->pFormat->flags |= AVFMT_FLAG_CUSTOM_IO;
    ff->pFormat->probesize = kProbeBytes;
    ff->pFormat->max_analyze_duration = kAnalyseMicroseconds;
    AVDictionary* pOptions = nullptr;
    av.av_dict_set(&pOptions, "format_whitelist", kMovieFormats, 0);
    av.av_dict_set(&pOptions, "codec_whitelist", kMovieCodecs, 0);
    const int nOpened = av.avformat_open_input(&ff->pFormat, nullptr, nullptr, &pOptions);
    // FFmpeg leaves the options it did not use in the dictionary, so it is freed on success and
    // failure alike.
    av.av_dict_free(&pOptions);
    if (nOpened < 0) {
        // avformat_open_input frees the context on failure.
        failure = "it is no Matroska movie";
        return E_FAIL;
    }
    // Checked before the streams are analysed, so that a file with too many of them costs no
    // further work.
    if (ff->pFormat->nb_streams > kMaxStreams) {
        failure.Format("it has %u streams; at most %u are read", ff->pFormat->nb_streams, kMaxStreams);
        return E_FAIL;
    }
    if (av.avformat_find_stream_info(ff->pFormat, nullptr) < 0) {
        failure = "its streams cannot be read";
        return E_FAIL;
    }
    // The first video stream is taken; packets of any others are skipped while reading.
    for (unsigned n = 0; n < ff->pFormat->nb_streams && ff->nVideoStream < 0; ++n)
        if (ff->pFormat->streams[n]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) ff->nVideoStream = static_cast<int>(n);
    if (ff->nVideoStream < 0) {
        failure = "it has no video stream";
        return E_FAIL;
    }
    const AVStream* pVideo = ff->pFormat->streams[ff->nVideoStream];
    const AVCodecParameters* pParameters = pVideo->codecpar;
    // Checked before the sink is sized from these numbers.
    if (pParameters->width < 1 || pParameters->height < 1 || pParameters->width > static_cast<int>(kMaxFrameSide) ||
        pParameters->height > static_cast<int>(kMaxFrameSide)) {
        failure.Format("its frames of %d x %d lie outside 1 to %u", pParameters->width, pParameters->height,
                       kMaxFrameSide);
        return E_FAIL;
    }
    if (pParameters->codec_id != kVideoCodec) {
        failure = "its video is not MPEG-4";
        return E_FAIL;
    }
    const AVCodec* pDecoder = av.avcodec_find_decoder(pParameters->codec_id);
    ff->pCodec = pDecoder ? av.avcodec_alloc_context3(pDecoder) : nullptr;
    if (!ff->pCodec || av.avcodec_parameters_to_context(ff->pCodec, pParameters) < 0) {
        failure = "its video codec has no decoder";
        return E_FAIL;
    }
    // One thread of our own decodes; the codec starts none (and queues no frames) behind it.
    ff->pCodec->thread_count = 1;
    if (av.avcodec_open2(ff->pCodec, pDecoder, nullptr) < 0) {
        failure = "its video decoder does not open";
        return E_FAIL;
    }
    ff->pPacket = av.av_packet_alloc();
    ff->pFrame = av.av_frame_alloc();
    if (!ff->pPacket || !ff->pFrame) {
        failure = "out of memory";
        return E_FAIL;
    }
    ff->timeBase = pVideo->time_base;
    // FrameTimeMs subtracts this, so a movie whose time stamps begin at 2000 still shows its first
    // frame at 0.
    ff->nStartTime = pVideo->start_time == AV_NOPTS_VALUE ? 0 : pVideo->start_time;
    m_uWidth = static_cast<uint32_t>(pParameters->width);
    m_uHeight = static_cast<uint32_t>(pParameters->height);
    // Falls back on the length of the whole file when the stream states none; if that is unknown
    // too, the duration is 0.
    m_uDurationMs = pVideo->duration != AV_NOPTS_VALUE ? MillisecondsOf(ff->av, pVideo->duration, pVideo->time_base)
                    : MillisecondsOf(ff->av, ff->pFormat->duration, AVRational{1, AV_TIME_BASE});
    m_sink.Reset(m_uWidth, m_uHeight);
    m_pStream = pStream;
    m_ff = std::move(ff);
    // Works on m_ff, so it comes after the move. It returns nothing, because a movie without
    // usable sound still opens.
    OpenSound();
    m_uLastFrameMs.store(0, std::memory_order_release);
    m_bFinished.store(false, std::memory_order_release);
    return S_OK;
}

void XMovieDecoder::Close()
{
    // The thread reads m_ff and the stream behind it, so it has to end before either is let go.
    StopThread();
    m_ff.reset();
    m_pStream = nullptr;
    m_uWidth = m_uHeight = m_uDurationMs = m_uSoundRate = m_uSoundChannels = 0;
    m_bFinished.store(false, std::memory_order_release);
}

void XMovieDecoder::OpenSound()
{
    FFmpeg& ff = *m_ff;
    const XFFmpegCalls& av = ff.av;
    for (unsigned n = 0; n < ff.pFormat->nb_streams && ff.nSoundStream < 0; ++n)
        if (ff.pFormat->streams[n]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) ff.nSoundStream = static_cast<int>(n);
    if (ff.nSoundStream < 0) return;
    const AVCodecParameters* pParameters = ff.pFormat->streams[ff.nSoundStream]->codecpar;
    const AVCodec* pDecoder = av.avcodec_find_decoder(pParameters->codec_id);
    const int nChannels = pParameters->ch_layout.nb_channels;
    ff.pSoundCodec = pDecoder ? av.avcodec_alloc_context3(pDecoder) : nullptr;
    ff.pSoundFrame = av.av_frame_alloc();
    AVChannelLayout output{};
    // Mono stays mono and anything wider is mixed down to two channels: a stream of 6 channels
    // gives 2.
    av.av_channel_layout_default(&output, std::min(nChannels, 2));
    // A sound stream that does not decode leaves the movie silent, not broken.
    const auto silent = [&] { ff.nSoundStream = -1; };
    if (!ff.pSoundCodec || !ff.pSoundFrame || pParameters->codec_id != kSoundCodec ||
        pParameters->sample_rate < kMinSoundRate ||
        pParameters->sample_rate > kMaxSoundRate || nChannels < 1 ||
        av.avcodec_parameters_to_context(ff.pSoundCodec, pParameters) < 0)
        return silent();
    ff.pSoundCodec->thread_count = 1;
    // Input and output rate are the same, so the resampler changes only the channels and the
    // sample format.
    if (av.avcodec_open2(ff.pSoundCodec, pDecoder, nullptr) < 0 ||
        av.swr_alloc_set_opts2(&ff.pResampler, &output, AV_SAMPLE_FMT_S16, ff.pSoundCodec->sample_rate,
                            &ff.pSoundCodec->ch_layout, ff.pSoundCodec->sample_fmt, ff.pSoundCodec->sample_rate, 0,
                            nullptr) < 0 ||
        av.swr_init(ff.pResampler) < 0)
        return silent();
    m_uSoundRate = static_cast<uint32_t>(ff.pSoundCodec->sample_rate);
    m_uSoundChannels = static_cast<uint32_t>(output.nb_channels);
}

// The packet in hand is of the sound stream: every frame it gives goes to the output.
void XMovieDecoder::DecodeSound()
{
    FFmpeg& ff = *m_ff;
    const XFFmpegCalls& av = ff.av;
    // A packet the decoder refuses is dropped, which costs a moment of sound but not the movie.
    if (av.avcodec_send_packet(ff.pSoundCodec, ff.pPacket) < 0) return;
    while (av.avcodec_receive_frame(ff.pSoundCodec, ff.pSoundFrame) == 0) {
        // This is an upper bound used to size the buffer; only the nConverted frames really
        // produced are handed on. The counts are per channel, so 1024 stereo frames take 2048
        // values.
        const int nOut = av.swr_get_out_samples(ff.pResampler, ff.pSoundFrame->nb_samples);
        if (nOut > 0) {
            ff.sound.resize(size_t(nOut) * m_uSoundChannels);
            uint8_t* pOut = reinterpret_cast<uint8_t*>(ff.sound.data());
            const int nConverted = av.swr_convert(ff.pResampler, &pOut, nOut,
                                               const_cast<const uint8_t**>(ff.pSoundFrame->extended_data),
                                               ff.pSoundFrame->nb_samples);
            if (nConverted > 0) m_soundOutput(ff.sound.data(), static_cast<uint32_t>(nConverted));
        }
        av.av_frame_unref(ff.pSoundFrame);
    }
}

// For a frame at 1000 ms it reads until the sound reaches 1200 ms, the file ends or the queue is
// full. It borrows pPacket, which is free at this point because DecodeFrame empties it after
// sending.
void XMovieDecoder::ReadSoundAhead(uint32_t uUntilMs)
{
    FFmpeg& ff = *m_ff;
    const XFFmpegCalls& av = ff.av;
    if (ff.nSoundStream < 0 || !m_soundOutput) return;
    const AVStream* pSound = ff.pFormat->streams[ff.nSoundStream];
    const int64_t nSoundStart = pSound->start_time == AV_NOPTS_VALUE ? 0 : pSound->start_time;
    while (!ff.bReadEnded && ff.uSoundEndMs < uUntilMs && ff.packetsAhead.size() < kMaxPacketsAhead) {
        if (av.av_read_frame(ff.pFormat, ff.pPacket) < 0) {
            ff.bReadEnded = true;
            return;
        }
        if (ff.pPacket->stream_index == ff.nSoundStream) {
            // The end of the packet is its start plus its duration, counted from the start of the
            // sound stream. The maximum keeps the mark from moving back when packets arrive out of
            // order.
            if (ff.pPacket->pts != AV_NOPTS_VALUE)
                ff.uSoundEndMs = std::max(ff.uSoundEndMs, MillisecondsOf(av, ff.pPacket->pts + ff.pPacket->duration - nSoundStart,
                                                                         pSound->time_base));
            DecodeSound();
        } else if (ff.pPacket->stream_index == ff.nVideoStream) {
            if (AVPacket* pQueued = av.av_packet_alloc()) {
                // The data moves to the queued packet and leaves pPacket blank, so the unref below
                // does not touch it.
                av.av_packet_move_ref(pQueued, ff.pPacket);
                ff.packetsAhead.push_back(pQueued);
            }
        }
        av.av_packet_unref(ff.pPacket);
    }
}

// Follows FFmpeg's send and receive pattern: take a frame if there is one, otherwise feed one
// packet and ask again. Several packets may go in before a frame comes out. False means that the
// movie has ended or cannot go on.
bool XMovieDecoder::DecodeFrame()
{
    FFmpeg& ff = *m_ff;
    const XFFmpegCalls& av = ff.av;
    for (;;) {
        const int nReceived = av.avcodec_receive_frame(ff.pCodec, ff.pFrame);
        if (nReceived == 0) {
            ReadSoundAhead(FrameTimeMs() + kSoundLeadMs);
            return true;
        }
        // While draining, the decoder gets no more packets, so any answer without a frame is the
        // end.
        if (nReceived != AVERROR(EAGAIN) || ff.bDraining) return false;
        // The decoder wants a packet: the next one of the video stream (those read ahead first), or
        // the drain at the end.
        int nRead = 0;
        // Queued packets come earlier in the file than anything still unread, so they have to go
        // first to keep the decoding order.
        if (!ff.packetsAhead.empty()) {
            av.av_packet_move_ref(ff.pPacket, ff.packetsAhead.front());
            av.av_packet_free(&ff.packetsAhead.front());
            ff.packetsAhead.pop_front();
        } else {
            while ((nRead = av.av_read_frame(ff.pFormat, ff.pPacket)) >= 0 && ff.pPacket->stream_index != ff.nVideoStream) {
                if (ff.pPacket->stream_index == ff.nSoundStream && m_soundOutput) DecodeSound();
                av.av_packet_unref(ff.pPacket);
            }
        }
        if (nRead < 0) {
            ff.bDraining = true;
            // A null packet starts the drain; the frames the decoder still holds then come out in
            // the following passes.
            av.avcodec_send_packet(ff.pCodec, nullptr);
            continue;
        }
        const int nSent = av.avcodec_send_packet(ff.pCodec, ff.pPacket);
        av.av_packet_unref(ff.pPacket);
        // A damaged packet is skipped; the decoder goes on with the next one.
        if (nSent < 0 && nSent != AVERROR_INVALIDDATA) return false;
    }
}

uint32_t XMovieDecoder::FrameTimeMs() const
{
    // A frame without a time stamp keeps the time of the one before.
    const int64_t nTime = m_ff->pFrame->best_effort_timestamp;
    return nTime == AV_NOPTS_VALUE ? m_uLastFrameMs.load(std::memory_order_acquire)
                                   : MillisecondsOf(m_ff->av, nTime - m_ff->nStartTime, m_ff->timeBase);
}

void XMovieDecoder::WriteFrame()
{
    FFmpeg& ff = *m_ff;
    const XFFmpegCalls& av = ff.av;
    const AVFrame* pFrame = ff.pFrame;
    if (pFrame->width < 1 || pFrame->height < 1 || pFrame->format < 0) return;
    // Reuses the scaler while the frame's size and format stay the same and replaces it when they
    // change. The output keeps the size found in Open, for which the sink was set up.
    ff.pScaler = av.sws_getCachedContext(ff.pScaler, pFrame->width, pFrame->height, static_cast<AVPixelFormat>(pFrame->format),
                                      static_cast<int>(m_uWidth), static_cast<int>(m_uHeight), AV_PIX_FMT_BGRA,
                                      SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!ff.pScaler) return;
    // Stored only for a frame that can be converted; a skipped one leaves the time of the last
    // delivered frame.
    m_uLastFrameMs.store(FrameTimeMs(), std::memory_order_release);
    m_sink.Fill([&](uint8_t* pDest) {
        // The last row first, with a negative stride: the texture takes its rows bottom-up.
        const int nStride = static_cast<int>(m_uWidth) * 4;
        // For 640 x 480 the stride is 2560, so the top row goes to byte 1226240, the next to
        // 1223680 and the last to 0.
        uint8_t* pRows[4] = {pDest + size_t(m_uHeight - 1) * nStride, nullptr, nullptr, nullptr};
        const int nStrides[4] = {-nStride, 0, 0, 0};
        av.sws_scale(ff.pScaler, pFrame->data, pFrame->linesize, 0, pFrame->height, pRows, nStrides);
    });
}

bool XMovieDecoder::DeliverNextFrame()
{
    // A thread that has finished but was not joined still counts as joinable, so this refuses
    // until StopThread has run.
    if (!m_ff || m_thread.joinable() || IsFinished()) return false;
    if (!DecodeFrame()) {
        m_bFinished.store(true, std::memory_order_release);
        return false;
    }
    WriteFrame();
    return true;
}

bool XMovieDecoder::WaitUntilDue(const Clock& clock, uint32_t uStartMs, uint32_t uDueMs) const
{
    while (!m_bStopThread.load(std::memory_order_acquire)) {
        // Unsigned arithmetic keeps the difference right when uStartMs has wrapped below zero: a
        // start of 100 - 400 and a clock of 110 give 410.
        const uint32_t uNow = clock() - uStartMs;
        if (uNow >= uDueMs) return true;
        // Sleeping in short slices lets StopThread end a long wait soon; it also follows a clock
        // that does not run at the pace of real time.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(uDueMs - uNow, kWaitSliceMs)));
    }
    return false;
}

void XMovieDecoder::RunThread(const Clock& clock)
{
    // Carries on from the last delivered frame, so a restarted thread keeps the movie's pace.
    const uint32_t uStartMs = clock() - m_uLastFrameMs.load(std::memory_order_acquire);
    while (!m_bStopThread.load(std::memory_order_acquire)) {
        // The frame is decoded before the wait, so that decoding time does not delay it. If the
        // wait is cut short by a stop, the frame in hand is not written.
        if (!DecodeFrame()) {
            m_bFinished.store(true, std::memory_order_release);
            return;
        }
        if (!WaitUntilDue(clock, uStartMs, FrameTimeMs())) return;
        WriteFrame();
    }
}

void XMovieDecoder::Start(Clock clock)
{
    // Assigning to a std::thread that is still joinable would end the program, so the old one is
    // joined first.
    StopThread();
    if (!m_ff || IsFinished()) return;
    // Kept for Rewind, which starts the thread again with it; the thread itself runs on its own
    // copy.
    m_clock = std::move(clock);
    m_bStopThread.store(false, std::memory_order_release);
    m_thread = std::thread([this, clock = m_clock] { RunThread(clock); });
}

void XMovieDecoder::StopThread()
{
    if (!m_thread.joinable()) return;
    m_bStopThread.store(true, std::memory_order_release);
    // Also needed for a thread that has already run to its end. It must not be reached from the
    // decoding thread, so the sound output may not call Close, Start or Rewind.
    m_thread.join();
}

bool XMovieDecoder::Rewind()
{
    if (!m_ff) return false;
    // Read before StopThread, since a joined thread is no longer joinable.
    const bool bThreaded = m_thread.joinable();
    StopThread();
    FFmpeg& ff = *m_ff;
    const XFFmpegCalls& av = ff.av;
    // The flag asks for the key frame at or before the start, from which decoding can begin. On
    // failure the thread stays stopped and the finished mark is unchanged.
    if (av.av_seek_frame(ff.pFormat, ff.nVideoStream, ff.nStartTime, AVSEEK_FLAG_BACKWARD) < 0) return false;
    // Throws away frames from before the jump and takes the codec out of draining, so that it
    // accepts packets again.
    av.avcodec_flush_buffers(ff.pCodec);
    if (ff.pSoundCodec) av.avcodec_flush_buffers(ff.pSoundCodec);
    ff.bDraining = false;
    // The queued packets and the marks below belong to the old position; kept, they would mix old
    // pictures in and hold back the sound.
    ff.DropPacketsAhead();
    ff.uSoundEndMs = 0;
    ff.bReadEnded = false;
    m_uLastFrameMs.store(0, std::memory_order_release);
    // Has to come before Start, which does nothing for a finished movie. The last frame time is 0
    // by then, so the restarted thread counts from the present moment.
    m_bFinished.store(false, std::memory_order_release);
    if (bThreaded) Start(m_clock);
    return true;
}
