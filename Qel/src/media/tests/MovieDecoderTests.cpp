/*
 * Checks the movie decoder against small movies that are made in memory, so the expected size,
 * times, colours and samples are known exactly. Bytes go in as a stream through Open, pictures
 * come out through the frame sink the decoder was built on, and sound comes out through a
 * callback. Most tests pull frames on their own thread with DeliverNextFrame; the last two call
 * Start, which delivers them on a thread against a clock the test supplies. Damaged and foreign
 * input is made by cutting a good movie or swapping a codec id in it.
 */
#include "media/XMovieDecoder.h"
#include "media/XMovieFrameSink.h"

#include "MovieTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace MovieTest;

// Frame n is a grey of level n x 8: the frame order shows in the pixels.
void GreyByFrame(uint32_t uFrame, uint32_t, uint32_t, std::vector<Bgra>& pixels)
{
    // The level fits a byte up to frame 31 (248); frame 32 would wrap to 0 again. The movies
    // painted with it have at most 10 frames.
    const uint8_t level = static_cast<uint8_t>(uFrame * 8);
    for (Bgra& pixel : pixels) pixel = Bgra{level, level, level, 255};
}

// The movie with one codec id of its Matroska track headers swapped for another of the same length.
std::string WithCodecId(std::string movie, const std::string& from, const std::string& to)
{
    // Matroska stores the size of an element ahead of its bytes, so a replacement of another
    // length would spoil the sizes around it. Only the first match is changed, and an id that is
    // not found fails the test and leaves the movie as it was.
    const size_t at = movie.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) movie.replace(at, from.size(), to);
    return movie;
}

// A raw YUV 4:2:0 stream of one 32 x 16 frame: a container FFmpeg knows that no film of ours is.
std::string RawYuvStream()
{
    // The frame is 32 x 16 = 512 bytes of luma and 128 for each of the two chroma planes, 768 in
    // all.
    return "YUV4MPEG2 W32 H16 F25:1 Ip A1:1 C420jpeg\nFRAME\n" + std::string(32 * 16 * 3 / 2, '\x80');
}

// An open movie with the sink it decodes into. The sink is declared first because the decoder is
// built on it, and so it is also destroyed last.
struct OpenMovie
{
    XMovieFrameSink sink;
    XMovieDecoder decoder{sink};
    XString failure;

    explicit OpenMovie(const std::string& bytes)
    {
        // A constructor cannot use the ASSERT macros, so a failed open is recorded and the test
        // goes on.
        EXPECT_EQ(decoder.Open(StreamOf(bytes), failure), S_OK) << failure.CStr();
    }

    // The sink's frame, bottom row first.
    std::vector<uint8_t> TakeFrame()
    {
        // The pixels are copied out while the frame is locked, four bytes each; the pointer is not
        // used after UnlockFrame.
        const uint8_t* pData = nullptr;
        uint32_t uWidth = 0, uHeight = 0;
        sink.LockFrame(&pData, &uWidth, &uHeight);
        std::vector<uint8_t> frame(pData, pData + size_t(uWidth) * uHeight * 4);
        sink.UnlockFrame();
        return frame;
    }
};

TEST(MovieDecoderTest, SteppingDeliversEveryFrameInOrderWithItsTimeAndRowsBottomUp)
{
    OpenMovie movie(MakeMovie(64, 48, 25));
    EXPECT_EQ(movie.decoder.GetWidth(), 64u);
    EXPECT_EQ(movie.decoder.GetHeight(), 48u);
    // 25 frames at 25 per second last 1000 ms; the container may be off by one frame, 40 ms.
    EXPECT_NEAR(movie.decoder.GetDurationMs(), 1000u, 40u);
    uint32_t uWidth = 0, uHeight = 0;
    movie.sink.GetFrameSize(&uWidth, &uHeight);
    EXPECT_EQ(uWidth * uHeight * 4, 12288u);

    std::vector<uint32_t> times;
    while (movie.decoder.DeliverNextFrame()) {
        // Each step leaves one new frame in the sink, and taking it clears the mark, so a step
        // that delivered nothing new would be caught here.
        ASSERT_TRUE(movie.sink.HasNewFrame());
        times.push_back(movie.decoder.GetLastFrameTimeMs());
        const std::vector<uint8_t> frame = movie.TakeFrame();
        EXPECT_FALSE(movie.sink.HasNewFrame());
        // The first row in memory is the picture's bottom (blue), the last its top (red).
        EXPECT_TRUE(Near(&frame[0], kBlue));
        // The last pixel starts four bytes before the end, at 12284 of 12288.
        EXPECT_TRUE(Near(&frame[frame.size() - 4], kRed));
    }
    ASSERT_EQ(times.size(), 25u);
    // At 25 frames per second frame n is due at n x 40 ms, so the last one, 24, at 960.
    for (size_t n = 0; n < times.size(); ++n) EXPECT_EQ(times[n], n * 40) << "frame " << n;
    EXPECT_TRUE(movie.decoder.IsFinished());
    EXPECT_FALSE(movie.decoder.DeliverNextFrame());
}

// Whole files are compared, so a random id or a time of writing in the headers would fail this.
TEST(MovieDecoderTest, TheWriterMakesTheSameBytesFromTheSameFramesAndSound)
{
    Sound sound{8000, 1, std::vector<int16_t>(8000 * 4 / 25, 1234)};
    EXPECT_EQ(MakeMovie(32, 16, 4, 25, RedOverBlue, sound), MakeMovie(32, 16, 4, 25, RedOverBlue, sound));
}

TEST(MovieDecoderTest, RewindStartsAgainAtTheFirstFrame)
{
    OpenMovie movie(MakeMovie(32, 16, 6, 25, GreyByFrame));
    // Frames need not be taken for the next to be delivered; the sink is left alone until the
    // movie ends.
    while (movie.decoder.DeliverNextFrame()) {
    }
    ASSERT_TRUE(movie.decoder.IsFinished());
    ASSERT_TRUE(movie.decoder.Rewind());
    EXPECT_FALSE(movie.decoder.IsFinished());
    for (uint32_t n = 0; n < 6; ++n) {
        ASSERT_TRUE(movie.decoder.DeliverNextFrame()) << "frame " << n;
        EXPECT_EQ(movie.decoder.GetLastFrameTimeMs(), n * 40);
        const uint8_t level = static_cast<uint8_t>(n * 8);
        // The codec is lossy, so the grey may be off by 12 levels; the exact time above is what
        // pins the frame.
        EXPECT_TRUE(Near(movie.TakeFrame().data(), Bgra{level, level, level, 255}, 12)) << "frame " << n;
    }
    EXPECT_FALSE(movie.decoder.DeliverNextFrame());
}

TEST(MovieDecoderTest, BadInputFailsToOpenWithAReasonAndLeavesNothingOpen)
{
    const std::string movie = MakeMovie(32, 16, 4);
    const struct
    {
        const char* pszWhat;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", std::string(4000, 'x')},
        {"header cut short", movie.substr(0, 24)},
        {"another container", RawYuvStream()},
        {"video of another codec", WithCodecId(movie, "V_MPEG4/ISO/ASP", "V_MPEG4/ISO/AVC")},
    };
    for (const auto& c : cases) {
        // Sink and decoder are new for each case, so nothing carries over from the one before.
        // OpenMovie does not fit here because it expects the open to succeed.
        XMovieFrameSink sink;
        XMovieDecoder decoder(sink);
        XString failure;
        EXPECT_EQ(decoder.Open(StreamOf(c.bytes), failure), E_FAIL) << c.pszWhat;
        EXPECT_FALSE(failure.IsEmpty()) << c.pszWhat;
        EXPECT_FALSE(decoder.IsOpen()) << c.pszWhat;
        EXPECT_FALSE(decoder.DeliverNextFrame()) << c.pszWhat;
    }
}

TEST(MovieDecoderTest, AMovieCutShortEndsEarlyWithoutFault)
{
    const std::string movie = MakeMovie(64, 48, 25);
    // Nine tenths of the bytes keep the headers, so the movie opens, and lose some of the last
    // frames. The multiplication comes first to keep the integer division exact enough.
    OpenMovie cut(movie.substr(0, movie.size() * 9 / 10));
    uint32_t uFrames = 0;
    while (cut.decoder.DeliverNextFrame()) ++uFrames;
    EXPECT_GT(uFrames, 0u);
    EXPECT_LT(uFrames, 25u);
    EXPECT_TRUE(cut.decoder.IsFinished());
}

TEST(MovieDecoderTest, SoundComesOutAsWrittenMixedDownToTwoChannelsAtMost)
{
    const struct
    {
        uint32_t uRate, uChannels, uOutChannels;
    } cases[] = {{22050, 1, 1}, {44100, 2, 2}};
    for (const auto& c : cases) {
        Sound sound{c.uRate, c.uChannels, {}};
        // Exactly the length of the movie's 12 frames.
        sound.samples.resize(size_t(c.uRate) * 12 / 25 * c.uChannels);
        // A ramp that starts at -9000 and wraps at 16 bits: sample 1128 is 32736, sample 1129 is
        // -32763. Neighbours differ, so a lost, repeated or swapped sample shows.
        for (size_t n = 0; n < sound.samples.size(); ++n) sound.samples[n] = static_cast<int16_t>(n * 37 - 9000);
        OpenMovie movie(MakeMovie(32, 16, 12, 25, RedOverBlue, sound));
        EXPECT_EQ(movie.decoder.GetSoundRate(), c.uRate);
        EXPECT_EQ(movie.decoder.GetSoundChannels(), c.uOutChannels);
        std::vector<int16_t> heard;
        // The callback counts sample frames, one sample per channel, hence the factor. It is set
        // before the first frame is asked for, so it hears the sound from the start.
        movie.decoder.SetSoundOutput([&](const int16_t* pSamples, uint32_t uFrames) {
            heard.insert(heard.end(), pSamples, pSamples + size_t(uFrames) * c.uOutChannels);
        });
        uint32_t uFrames = 0;
        while (movie.decoder.DeliverNextFrame()) ++uFrames;
        EXPECT_EQ(uFrames, 12u);
        // The sound track is lossless PCM: every sample comes back as written, in order.
        EXPECT_EQ(heard, sound.samples) << c.uRate << " Hz";
    }
}

TEST(MovieDecoderTest, AMovieWithoutSoundHasNoSoundStreamAndDropsNothingElse)
{
    OpenMovie movie(MakeMovie(32, 16, 3));
    // A rate and channel count of 0 are how the decoder says there is no sound.
    EXPECT_EQ(movie.decoder.GetSoundRate(), 0u);
    EXPECT_EQ(movie.decoder.GetSoundChannels(), 0u);
    bool bCalled = false;
    movie.decoder.SetSoundOutput([&](const int16_t*, uint32_t) { bCalled = true; });
    while (movie.decoder.DeliverNextFrame()) {
    }
    EXPECT_FALSE(bCalled);
}

TEST(MovieDecoderTest, SoundOfAnotherCodecLeavesTheMovieSilentAndItsFramesPlay)
{
    Sound sound{22050, 1, std::vector<int16_t>(22050 * 3 / 25, 1000)};
    // Only the sound's codec id is changed, and OpenMovie still expects S_OK: a sound track that
    // cannot be decoded does not fail the movie, while such a video track does.
    OpenMovie movie(WithCodecId(MakeMovie(32, 16, 3, 25, RedOverBlue, sound), "A_PCM/INT/LIT", "A_PCM/INT/BIG"));
    EXPECT_EQ(movie.decoder.GetSoundChannels(), 0u);
    bool bCalled = false;
    movie.decoder.SetSoundOutput([&](const int16_t*, uint32_t) { bCalled = true; });
    uint32_t uFrames = 0;
    while (movie.decoder.DeliverNextFrame()) ++uFrames;
    EXPECT_EQ(uFrames, 3u);
    EXPECT_FALSE(bCalled);
}

TEST(MovieDecoderTest, TheThreadDeliversFramesWhenTheirTimeComesOnTheMoviesClock)
{
    OpenMovie movie(MakeMovie(32, 16, 10, 25, GreyByFrame));
    // The thread reads this clock while the test sets it, so it is atomic. Movie time counts from
    // the value at Start: 1000 here is 0 ms of the movie.
    std::atomic<uint32_t> clockMs{1000};
    movie.decoder.Start([&] { return clockMs.load(); });
    const auto waitFor = [](auto&& condition) {
        // The limit of 20 s only bounds a failing run; a condition that comes true ends the wait
        // at once.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return condition();
    };
    ASSERT_TRUE(waitFor([&] { return movie.sink.HasNewFrame(); }));
    EXPECT_TRUE(Near(movie.TakeFrame().data(), Bgra{0, 0, 0, 255}, 12));
    // Frame 1 is due at 40 ms of movie time; the clock stands still, so none comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(movie.sink.HasNewFrame());
    EXPECT_EQ(movie.decoder.GetLastFrameTimeMs(), 0u);

    clockMs = 1000 + 120;
    // At 120 ms frame 3 is due, with grey 3 x 8 = 24. Waiting for its time and not just for a new
    // frame keeps the overdue frames 1 and 2 from ending the wait early.
    ASSERT_TRUE(waitFor([&] { return movie.decoder.GetLastFrameTimeMs() == 120; }));
    EXPECT_TRUE(Near(movie.TakeFrame().data(), Bgra{24, 24, 24, 255}, 12));
    EXPECT_FALSE(movie.decoder.IsFinished());

    clockMs = 1000 + 5000;
    ASSERT_TRUE(waitFor([&] { return movie.decoder.IsFinished(); }));
    // The last of the 10 frames is number 9, at 360 ms.
    EXPECT_EQ(movie.decoder.GetLastFrameTimeMs(), 360u);
    // The thread reads clockMs, which is destroyed before movie, so it is stopped here while the
    // clock still exists.
    movie.decoder.Close();
    EXPECT_FALSE(movie.decoder.IsOpen());
}

TEST(MovieDecoderTest, CloseStopsARunningThread)
{
    OpenMovie movie(MakeMovie(32, 16, 10));
    // This clock never moves, so only the first frame ever falls due and Close comes in the middle
    // of the movie. That is why IsFinished stays false.
    movie.decoder.Start([] { return 0u; });
    movie.decoder.Close();
    EXPECT_FALSE(movie.decoder.IsOpen());
    EXPECT_FALSE(movie.decoder.IsFinished());
}

}  // namespace
