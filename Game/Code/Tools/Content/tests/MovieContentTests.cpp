// The boot movies' producer: a description's shots come out of the engine's own decoder in order,
// at the description's size and rate, with their fades; a faulty description produces nothing.

#include "Content/MovieContent.h"

#include "media/XMovieDecoder.h"
#include "media/XMovieFrameSink.h"

#include "QelScript/QelScript.h"
#include "XBase/QelPtr.h"
#include "XBase/XMemStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs descriptions through ProduceMovie in a scratch folder and judges the result by playing it
// back with XMovieDecoder, so the producer and the decoder are held against each other. Produce
// writes the text and calls the producer; Output then reads the finished movie as bytes, which a
// test puts into a memory stream and decodes frame by frame. The faulty descriptions stop at
// Produce, where the message and the absence of a movie are checked. SetUp makes a new folder for
// each test and TearDown removes it.
class MovieContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string;
        // afterwards it holds the real folder's name.
        std::string pattern = (fs::path(testing::TempDir()) / "moviecontentXXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        fs::create_directories(m_folder / "out");
    }
    void TearDown() override
    {
        fs::remove_all(m_folder);
        // The failure list is static and outlives the fixture, so what a faulty description
        // recorded would otherwise still be there for the next test.
        QelScript::ClearFailures();
    }

    bool Produce(const std::string& text, std::string& error, const char* pszName = "Test.movie.txt") const
    {
        const fs::path path = m_folder / pszName;
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before ProduceMovie opens the path.
        std::ofstream(path, std::ios::binary) << text;
        std::vector<std::string> inputs;
        return ProduceMovie(path.string(), (m_folder / "out").string(), error, inputs);
    }
    std::string Output(const char* pszName) const
    {
        // A file that does not open reads as an empty string; a missing movie therefore shows up
        // later, when the decoder is opened.
        std::ifstream in(m_folder / "out" / pszName, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path m_folder;
};

// The red of a frame's first pixel (B, G, R, A rows bottom-up: a plain frame is the same anywhere).
struct FrameColour
{
    // Kept in the order of the pixel's bytes, so the braces in the read loop can fill it from
    // pData[0], pData[1] and pData[2].
    int b, g, r;
};

TEST_F(MovieContentTest, ShotsPlayInOrderAtTheDescriptionsSizeAndRateWithTheirFades)
{
    std::string error;
    ASSERT_TRUE(Produce(R"(Movie
{
    Width = 32; Height = 16; FramesPerSecond = 10;
    Shot { Seconds = 1; FadeIn = 0.4; Image { Width = 32; Height = 16; Layer { Colour = "FFFF0000"; } } }
    Shot { Seconds = 0.4; Image { Width = 32; Height = 16; Layer { Colour = "FF0000FF"; } } }
}
)",
                        error))
        << error;
    const std::string bytes = Output("Test.wmv");
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    pStream->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
    // The sink is declared before the decoder that delivers into it, so it is destroyed after it.
    XMovieFrameSink sink;
    XMovieDecoder decoder(sink);
    XString failure;
    ASSERT_EQ(decoder.Open(pStream, failure), S_OK) << failure.CStr();
    EXPECT_EQ(decoder.GetWidth(), 32u);
    EXPECT_EQ(decoder.GetHeight(), 16u);
    std::vector<FrameColour> frames;
    std::vector<uint32_t> times;
    while (decoder.DeliverNextFrame()) {
        const uint8_t* pData = nullptr;
        sink.LockFrame(&pData, nullptr, nullptr);
        // The three bytes are copied while the frame is locked, because pData is only borrowed
        // until UnlockFrame.
        frames.push_back({pData[0], pData[1], pData[2]});
        sink.UnlockFrame();
        times.push_back(decoder.GetLastFrameTimeMs());
    }
    // 1 s and 0.4 s at 10 frames a second make 10 + 4 frames. The count is asserted because the
    // checks below index up to frame 13, which starts at 13 * 100 = 1300 ms.
    ASSERT_EQ(frames.size(), 14u);
    EXPECT_EQ(times[13], 1300u);
    // The fade-in shows each frame at the middle of its time: a quarter, three quarters, then whole.
    EXPECT_NEAR(frames[0].r, 255 / 8, 12);
    // Frame 1 lasts from 0.1 s to 0.2 s; its middle, 0.15 s, is 3/8 of the 0.4 s fade, so red is
    // about 95. Frame 0 by the same rule is 0.05 / 0.4 = 1/8, about 31.
    EXPECT_NEAR(frames[1].r, 255 * 3 / 8, 12);
    // The middle of frame 4 is 0.45 s, just past the fade, so the colour is whole from here on.
    EXPECT_NEAR(frames[4].r, 255, 12);
    EXPECT_NEAR(frames[9].r, 255, 12);
    EXPECT_NEAR(frames[9].b, 0, 12);
    // The second shot has no FadeIn: its first frame, number 10, must already be full blue with no
    // red left from the shot before.
    for (size_t n = 10; n < 14; ++n) {
        EXPECT_NEAR(frames[n].b, 255, 12) << "frame " << n;
        EXPECT_NEAR(frames[n].r, 0, 12) << "frame " << n;
    }
}

// The sound track runs from the movie's start and is cut at its end; it interleaves with the
// frames, so the decoder hands it out as it reaches each frame.
TEST_F(MovieContentTest, ASoundBlockBecomesTheMoviesTrackCutAtItsEnd)
{
    std::string error;
    ASSERT_TRUE(Produce(R"(Movie
{
    Width = 16; Height = 16; FramesPerSecond = 10;
    Sound { Seconds = 2; Rate = 22050; Channels = 2; Category = "Frontend"; Layer { Source = "Sine"; Frequency = 440; } }
    Shot { Seconds = 1; Image { Width = 16; Height = 16; Layer { Colour = "FF808080"; } } }
}
)",
                        error))
        << error;
    const std::string bytes = Output("Test.wmv");
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    pStream->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
    XMovieFrameSink sink;
    XMovieDecoder decoder(sink);
    XString failure;
    ASSERT_EQ(decoder.Open(pStream, failure), S_OK) << failure.CStr();
    EXPECT_EQ(decoder.GetSoundRate(), 22050u);
    EXPECT_EQ(decoder.GetSoundChannels(), 2u);
    std::vector<int16_t> heard;
    std::vector<size_t> heardByFrame;
    // uFrames counts stereo pairs, hence two samples for each; the same factor is divided out
    // again wherever heard.size() is read.
    decoder.SetSoundOutput([&](const int16_t* pSamples, uint32_t uFrames) { heard.insert(heard.end(), pSamples, pSamples + uFrames * 2); });
    while (decoder.DeliverNextFrame()) heardByFrame.push_back(heard.size() / 2);
    ASSERT_EQ(heardByFrame.size(), 10u);
    // By the fifth frame about half a second has come, not the whole track.
    EXPECT_GT(heardByFrame[4], 22050u / 4);
    // Half a second is 11025 pairs; the bounds of 5512 and 16537 leave room for how the sound is
    // split into packets, yet fail if the whole second comes at once.
    EXPECT_LT(heardByFrame[4], 22050u * 3 / 4);
    EXPECT_EQ(heard.size() / 2, 22050u) << "one second of the two, the movie's length";
    int nPeak = 0;
    // Widening to int before abs keeps -32768 representable, so a sample clipped at the negative
    // end also fails the limit below.
    for (int16_t nSample : heard) nPeak = std::max(nPeak, std::abs(int(nSample)));
    EXPECT_GT(nPeak, 1000);
    EXPECT_LT(nPeak, 32767) << "nothing clips";
}

TEST_F(MovieContentTest, AFaultyDescriptionProducesNothing)
{
    // A valid image for a 32 x 16 movie, so that each case using it is refused for the fault it
    // names and not for its picture.
    const std::string image16 = "Image { Width = 32; Height = 16; Layer { Colour = \"FF00FF00\"; } }";
    const struct
    {
        const char* pszWhat;
        std::string text;
        // Only a fragment of the expected message, enough to show which rule refused the text.
        const char* pszSays;
    } cases[] = {
        {"odd width", "Movie { Width = 31; Height = 16; Shot { Seconds = 1; " + image16 + " } }", "even"},
        {"no shot", "Movie { Width = 32; Height = 16; }", "1 to 32 shots"},
        {"image of another size",
         "Movie { Width = 32; Height = 32; Shot { Seconds = 1; " + image16 + " } }", "not of the movie's size"},
        {"over a minute",
         "Movie { Width = 32; Height = 16; Shot { Seconds = 40; " + image16 + " } Shot { Seconds = 40; " + image16 +
             " } }",
         "longer than a minute"},
        {"unknown entry", "Movie { Width = 32; Height = 16; Music = 1; Shot { Seconds = 1; " + image16 + " } }",
         "Music"},
        {"sound without a length",
         "Movie { Width = 32; Height = 16; Sound { Layer { Source = \"Sine\"; } } Shot { Seconds = 1; " + image16 +
             " } }",
         "Seconds"},
        {"sound of too many channels",
         "Movie { Width = 32; Height = 16; Sound { Seconds = 1; Channels = 3; Layer { Source = \"Sine\"; } } "
         "Shot { Seconds = 1; " + image16 + " } }",
         "Channels"},
        {"shot without image", "Movie { Width = 32; Height = 16; Shot { Seconds = 1; } }", "Image"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Produce(c.text, error)) << c.pszWhat;
        EXPECT_NE(error.find(c.pszSays), std::string::npos) << c.pszWhat << ": " << error;
        // The cases share one output folder and the checks do not stop the loop, so a movie left
        // by one case would be reported for the later ones too.
        EXPECT_FALSE(fs::exists(m_folder / "out" / "Test.wmv")) << c.pszWhat;
    }
    std::string error;
    // The file's name is tested here: without the .movie.txt ending the message must name that
    // ending, whatever the text holds.
    EXPECT_FALSE(Produce("Movie { }", error, "Test.txt"));
    EXPECT_NE(error.find(".movie.txt"), std::string::npos) << error;
}

}  // namespace
