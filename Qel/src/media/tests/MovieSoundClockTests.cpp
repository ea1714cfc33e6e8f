// The pacing clock of a heard movie: it follows the sound's played position, runs on with the base
// clock while the sound is dry, and never runs backwards when the sound falls behind.
#include "media/XAudioUserStream.h"
#include "media/XMovieSoundClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr uint32_t kRate = 22050;
constexpr uint32_t kMixRate = 48000;

struct SoundClockRig
{
    uint32_t uBase = 5000;
    std::shared_ptr<XAudioUserStream> pStream = std::make_shared<XAudioUserStream>(kRate, 1, kRate * 2, 0);
    XMovieSoundClock clock{[this] { return uBase; }, pStream};

    void Write(uint32_t uMs)
    {
        const std::vector<int16_t> samples(size_t(uMs) * kRate / 1000, 100);
        pStream->Write(samples.data(), static_cast<uint32_t>(samples.size()));
    }
    void Mix(uint32_t uMs)
    {
        std::vector<float> out(size_t(uMs) * kMixRate / 1000 * 2, 0.0f);
        pStream->Mix(out.data(), uMs * kMixRate / 1000, 1.0f);
    }
};

TEST(MovieSoundClock, TheSoundCarriesTheTimeAndTheBaseClockBridgesItsGaps)
{
    SoundClockRig rig;
    EXPECT_EQ(rig.clock(), 0u);

    // The base clock holds; only what the mixer played moves the time.
    rig.Write(1000);
    rig.Mix(500);
    EXPECT_NEAR(rig.clock(), 500, 1);
    const XMovieSoundClock copy = rig.clock;
    EXPECT_EQ(copy(), rig.clock()) << "copies share the time";

    // Nothing more to play: the base clock carries the time on.
    rig.Mix(600);
    const uint32_t uDry = rig.clock();
    EXPECT_NEAR(uDry, 1000, 1);
    rig.uBase += 200;
    EXPECT_NEAR(rig.clock(), uDry + 200, 1);

    // The sound comes back behind that time: the clock holds until it catches up, then follows it.
    rig.Write(500);
    rig.Mix(100);
    EXPECT_NEAR(rig.clock(), uDry + 200, 1) << "never backwards";
    rig.Mix(300);
    EXPECT_NEAR(rig.clock(), uDry + 400, 1);
}

TEST(MovieSoundClock, AStreamThatAlreadyPlayedStartsTheMovieAtZero)
{
    SoundClockRig rig;
    rig.Write(400);
    rig.Mix(300);
    const XMovieSoundClock later([&rig] { return rig.uBase; }, rig.pStream);
    EXPECT_EQ(later(), 0u);
    rig.uBase += 50;
    EXPECT_EQ(later(), 50u);
}

}  // namespace
