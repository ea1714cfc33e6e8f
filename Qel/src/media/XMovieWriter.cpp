/*
 * Encodes pictures and optional sound into a Matroska movie held in a string. Begin opens the
 * encoders and writes the header, AddFrame and AddSound may then be called in turn, and Finish
 * drains the encoders and hands the string over. Both tracks pass through Encode, which moves
 * packets from an encoder to the muxer; the muxer's output comes back through WritePacket and
 * SeekBytes. The FFmpeg objects live from a successful Begin to Finish, and their presence is what
 * marks a movie as begun.
 */
#include "media/XMovieWriter.h"

#include "media/XFFmpegCalls.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kWriterIoBytes = 32 * 1024;
constexpr uint32_t kWriterMaxSide = 4096;

}  // namespace

// Owns the FFmpeg objects of one movie, so an early return from Begin releases whatever was made
// up to then. The free calls accept null, which lets the destructor run on a half-built set.
struct XMovieWriter::FFmpeg
{
    explicit FFmpeg(const XFFmpegCalls& calls) : av(calls) {}

    const XFFmpegCalls& av;
    AVIOContext* pIo = nullptr;
    AVFormatContext* pFormat = nullptr;
    AVCodecContext* pCodec = nullptr;
    AVStream* pStream = nullptr;
    SwsContext* pScaler = nullptr;
    AVFrame* pFrame = nullptr;
    AVPacket* pPacket = nullptr;
    AVCodecContext* pSoundCodec = nullptr;
    AVStream* pSoundStream = nullptr;
    AVFrame* pSoundFrame = nullptr;

    ~FFmpeg()
    {
        av.av_frame_free(&pSoundFrame);
        av.avcodec_free_context(&pSoundCodec);
        av.av_packet_free(&pPacket);
        av.av_frame_free(&pFrame);
        av.sws_freeContext(pScaler);
        av.avcodec_free_context(&pCodec);
        av.avformat_free_context(pFormat);
        // Freeing the I/O context does not free its buffer, so that goes first. It is taken from
        // the context because FFmpeg may have replaced the one allocated in Begin.
        if (pIo) av.av_freep(&pIo->buffer);
        av.avio_context_free(&pIo);
    }
};

// Writes at the current position, overwriting what is there and growing the string only past its
// end. With 1000 bytes held and the position at 40, a write of 8 replaces bytes 40 to 47, leaves
// the size at 1000 and moves the position to 48.
int XMovieWriter::WritePacket(void* pUser, uint8_t* pData, int nBytes)
{
    XMovieWriter& writer = *static_cast<XMovieWriter*>(pUser);
    const size_t uEnd = static_cast<size_t>(writer.m_nPosition) + static_cast<size_t>(nBytes);
    if (writer.m_bytes.size() < uEnd) writer.m_bytes.resize(uEnd);
    std::memcpy(writer.m_bytes.data() + writer.m_nPosition, pData, static_cast<size_t>(nBytes));
    writer.m_nPosition = static_cast<int64_t>(uEnd);
    return nBytes;
}

int64_t XMovieWriter::SeekBytes(void* pUser, int64_t nOffset, int nWhence)
{
    XMovieWriter& writer = *static_cast<XMovieWriter*>(pUser);
    const int64_t nSize = static_cast<int64_t>(writer.m_bytes.size());
    // This is a question about the size, not a move, so the position stays as it is.
    if (nWhence & AVSEEK_SIZE) return nSize;
    const int64_t nBase = (nWhence & ~AVSEEK_FORCE) == SEEK_CUR ? writer.m_nPosition
                          : (nWhence & ~AVSEEK_FORCE) == SEEK_END ? nSize : 0;
    if (nBase + nOffset < 0) return -1;
    // A position past the end is accepted; the next write grows the string and fills the gap with
    // zero bytes.
    writer.m_nPosition = nBase + nOffset;
    return writer.m_nPosition;
}

XMovieWriter::XMovieWriter() = default;
XMovieWriter::~XMovieWriter() = default;

// Drops any movie in progress, then builds the new one in a local that reaches m_ff only after the
// header is written. After a failure AddFrame, AddSound and Finish therefore refuse until another
// Begin succeeds.
bool XMovieWriter::Begin(uint32_t uWidth, uint32_t uHeight, uint32_t uFramesPerSecond, XString& failure,
                         uint32_t uSoundRate, uint32_t uSoundChannels)
{
    m_ff.reset();
    m_bytes.clear();
    m_nPosition = m_nFrame = m_nSoundFrame = 0;
    m_uSoundChannels = 0;
    // The OR is odd when either side is odd: 640 | 361 is 1001, so that size is refused. YUV 4:2:0
    // stores one colour sample for each 2 x 2 block of pixels.
    if (uWidth < 2 || uHeight < 2 || uWidth > kWriterMaxSide || uHeight > kWriterMaxSide || (uWidth | uHeight) & 1u ||
        uFramesPerSecond < 1 || uFramesPerSecond > 120) {
        failure.Format("a movie of %u x %u at %u frames a second cannot be written", uWidth, uHeight, uFramesPerSecond);
        return false;
    }
    const XFFmpegCalls* pCalls = XFFmpegCalls::Get(failure);
    if (!pCalls) return false;
    const XFFmpegCalls& av = *pCalls;
    m_uWidth = uWidth;
    m_uHeight = uHeight;
    std::unique_ptr<FFmpeg> ff = std::make_unique<FFmpeg>(av);
    const AVCodec* pEncoder = av.avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (av.avformat_alloc_output_context2(&ff->pFormat, nullptr, "matroska", nullptr) < 0 || !pEncoder) {
        failure = "FFmpeg lacks the Matroska muxer or the MPEG-4 encoder";
        return false;
    }
    ff->pCodec = av.avcodec_alloc_context3(pEncoder);
    ff->pStream = av.avformat_new_stream(ff->pFormat, nullptr);
    ff->pFrame = av.av_frame_alloc();
    ff->pPacket = av.av_packet_alloc();
    uint8_t* pBuffer = static_cast<uint8_t*>(av.av_malloc(kWriterIoBytes));
    ff->pIo = pBuffer ? av.avio_alloc_context(pBuffer, kWriterIoBytes, 1, this, nullptr, &WritePacket, &SeekBytes)
                      : nullptr;
    if (!ff->pCodec || !ff->pStream || !ff->pFrame || !ff->pPacket || !ff->pIo) {
        // Without an I/O context the destructor cannot reach the buffer, so it is freed here; a
        // null buffer is harmless.
        if (!ff->pIo) av.av_free(pBuffer);
        failure = "out of memory";
        return false;
    }
    AVCodecContext* pCodec = ff->pCodec;
    pCodec->width = static_cast<int>(uWidth);
    pCodec->height = static_cast<int>(uHeight);
    pCodec->pix_fmt = AV_PIX_FMT_YUV420P;
    pCodec->time_base = AVRational{1, static_cast<int>(uFramesPerSecond)};
    pCodec->framerate = AVRational{static_cast<int>(uFramesPerSecond), 1};
    pCodec->gop_size = static_cast<int>(uFramesPerSecond);
    pCodec->max_b_frames = 0;
    // A fixed fine quantiser: the movies are small and their colours should come back close.
    pCodec->flags |= AV_CODEC_FLAG_QSCALE;
    pCodec->global_quality = FF_QP2LAMBDA * 2;
    pCodec->thread_count = 1;
    pCodec->flags |= AV_CODEC_FLAG_BITEXACT;
    // Must be set before the encoder opens, since it makes the encoder put its headers into the
    // extradata that is then copied to the stream's parameters.
    if (ff->pFormat->oformat->flags & AVFMT_GLOBALHEADER) pCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (av.avcodec_open2(pCodec, pEncoder, nullptr) < 0 ||
        av.avcodec_parameters_from_context(ff->pStream->codecpar, pCodec) < 0) {
        failure = "the MPEG-4 encoder does not open";
        return false;
    }
    ff->pStream->time_base = pCodec->time_base;
    // The sound stream has to exist before the header is written, because the header lists the
    // tracks.
    if (uSoundRate && !BeginSound(*ff, uSoundRate, uSoundChannels, failure)) return false;
    ff->pFrame->format = pCodec->pix_fmt;
    ff->pFrame->width = pCodec->width;
    ff->pFrame->height = pCodec->height;
    ff->pScaler = av.sws_getContext(pCodec->width, pCodec->height, AV_PIX_FMT_BGRA, pCodec->width, pCodec->height,
                                 pCodec->pix_fmt, SWS_BILINEAR, nullptr, nullptr, nullptr);
    ff->pFormat->pb = ff->pIo;
    // The same frames make the same bytes: no random segment id, date or encoder version.
    ff->pFormat->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_BITEXACT;
    if (!ff->pScaler || av.av_frame_get_buffer(ff->pFrame, 0) < 0 || av.avformat_write_header(ff->pFormat, nullptr) < 0) {
        failure = "the movie's header cannot be written";
        return false;
    }
    m_ff = std::move(ff);
    return true;
}

bool XMovieWriter::BeginSound(FFmpeg& ff, uint32_t uRate, uint32_t uChannels, XString& failure)
{
    if (uRate < 8000 || uRate > 192000 || uChannels < 1 || uChannels > 2) {
        failure.Format("a sound track of %u channels at %u Hz cannot be written", uChannels, uRate);
        return false;
    }
    const XFFmpegCalls& av = ff.av;
    const AVCodec* pEncoder = av.avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    ff.pSoundCodec = pEncoder ? av.avcodec_alloc_context3(pEncoder) : nullptr;
    ff.pSoundStream = av.avformat_new_stream(ff.pFormat, nullptr);
    ff.pSoundFrame = av.av_frame_alloc();
    if (!ff.pSoundCodec || !ff.pSoundStream || !ff.pSoundFrame) {
        failure = "FFmpeg lacks the PCM encoder";
        return false;
    }
    ff.pSoundCodec->sample_fmt = AV_SAMPLE_FMT_S16;
    ff.pSoundCodec->sample_rate = static_cast<int>(uRate);
    av.av_channel_layout_default(&ff.pSoundCodec->ch_layout, static_cast<int>(uChannels));
    ff.pSoundCodec->time_base = AVRational{1, static_cast<int>(uRate)};
    ff.pSoundCodec->flags |= AV_CODEC_FLAG_BITEXACT;
    if (av.avcodec_open2(ff.pSoundCodec, pEncoder, nullptr) < 0 ||
        av.avcodec_parameters_from_context(ff.pSoundStream->codecpar, ff.pSoundCodec) < 0) {
        failure = "the PCM encoder does not open";
        return false;
    }
    ff.pSoundStream->time_base = ff.pSoundCodec->time_base;
    // Set only once the encoder is ready; AddSound takes a value of 0 to mean that there is no
    // sound track.
    m_uSoundChannels = uChannels;
    return true;
}

// One frame sent may yield no packet or several, so packets are taken until the encoder asks for
// more input (EAGAIN) or, after the null frame, reports its end. Both count as success.
bool XMovieWriter::Encode(AVCodecContext* pCodec, AVStream* pStream, const AVFrame* pFrame, XString& failure)
{
    FFmpeg& ff = *m_ff;
    const XFFmpegCalls& av = ff.av;
    if (av.avcodec_send_frame(pCodec, pFrame) < 0) {
        failure = "the encoder refuses a frame";
        return false;
    }
    for (;;) {
        const int nReceived = av.avcodec_receive_packet(pCodec, ff.pPacket);
        if (nReceived == AVERROR(EAGAIN) || nReceived == AVERROR_EOF) return true;
        if (nReceived < 0) {
            failure = "the encoder fails";
            return false;
        }
        // The muxer may change the stream's time base when it writes the header. At 25 frames a
        // second, frame 3 has time 3 in units of 1/25 s and becomes 120 in a stream counted in
        // milliseconds.
        av.av_packet_rescale_ts(ff.pPacket, pCodec->time_base, pStream->time_base);
        ff.pPacket->stream_index = pStream->index;
        // The muxer takes over the packet's data and leaves the packet blank, ready for the next
        // round.
        if (av.av_interleaved_write_frame(ff.pFormat, ff.pPacket) < 0) {
            failure = "a frame cannot be written";
            return false;
        }
    }
}

bool XMovieWriter::AddFrame(const uint8_t* pBgraRows, XString& failure)
{
    if (!m_ff) {
        failure = "no movie is begun";
        return false;
    }
    FFmpeg& ff = *m_ff;
    const XFFmpegCalls& av = ff.av;
    // The encoder may still hold a reference to the last picture's buffer; this gives the frame a
    // buffer of its own before the scaler writes into it.
    if (av.av_frame_make_writable(ff.pFrame) < 0) {
        failure = "out of memory";
        return false;
    }
    const uint8_t* pSource[4] = {pBgraRows, nullptr, nullptr, nullptr};
    // Rows must follow each other without padding: a width of 640 means 2560 bytes from one row to
    // the next.
    const int nStrides[4] = {static_cast<int>(m_uWidth) * 4, 0, 0, 0};
    av.sws_scale(ff.pScaler, pSource, nStrides, 0, static_cast<int>(m_uHeight), ff.pFrame->data, ff.pFrame->linesize);
    ff.pFrame->pts = m_nFrame++;
    return Encode(ff.pCodec, ff.pStream, ff.pFrame, failure);
}

bool XMovieWriter::AddSound(const int16_t* pSamples, uint32_t uFrames, XString& failure)
{
    if (!m_ff || !m_uSoundChannels) {
        failure = "no movie with sound is begun";
        return false;
    }
    FFmpeg& ff = *m_ff;
    const XFFmpegCalls& av = ff.av;
    AVFrame* pFrame = ff.pSoundFrame;
    // Blocks may differ in length, so the old buffer is let go and one of the right size is
    // allocated below.
    av.av_frame_unref(pFrame);
    pFrame->format = AV_SAMPLE_FMT_S16;
    pFrame->sample_rate = ff.pSoundCodec->sample_rate;
    pFrame->nb_samples = static_cast<int>(uFrames);
    if (av.av_channel_layout_copy(&pFrame->ch_layout, &ff.pSoundCodec->ch_layout) < 0 || av.av_frame_get_buffer(pFrame, 0) < 0) {
        failure = "out of memory";
        return false;
    }
    // 16-bit interleaved samples lie in a single plane: 1024 stereo frames are 1024 * 2 * 2 = 4096
    // bytes.
    std::memcpy(pFrame->data[0], pSamples, size_t(uFrames) * m_uSoundChannels * sizeof(int16_t));
    // Time is counted in sample frames, so after 48000 frames at 48000 Hz the next block starts at
    // one second.
    pFrame->pts = m_nSoundFrame;
    m_nSoundFrame += uFrames;
    return Encode(ff.pSoundCodec, ff.pSoundStream, pFrame, failure);
}

bool XMovieWriter::Finish(std::string& bytes, XString& failure)
{
    if (!m_ff) {
        failure = "no movie is begun";
        return false;
    }
    FFmpeg& ff = *m_ff;
    const XFFmpegCalls& av = ff.av;
    // The order matters: both encoders give up their remaining packets before the trailer closes
    // the file, and a failed step skips the later ones.
    const bool bDone = Encode(ff.pCodec, ff.pStream, nullptr, failure) &&
                       (!ff.pSoundCodec || Encode(ff.pSoundCodec, ff.pSoundStream, nullptr, failure)) &&
                       av.av_write_trailer(ff.pFormat) == 0;
    // Bytes still in the I/O buffer reach m_bytes only through this flush, so it comes before the
    // reset and the move.
    if (bDone) av.avio_flush(m_ff->pIo);
    m_ff.reset();
    if (!bDone) {
        if (failure.IsEmpty()) failure = "the movie's end cannot be written";
        return false;
    }
    bytes = std::move(m_bytes);
    m_bytes.clear();
    return true;
}
