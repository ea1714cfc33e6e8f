/*
 * Plays events for exact stretches of time and compares the 16-bit samples that come out with
 * values worked out by hand. The fixture's tests start a manager on a WAV output, alternate
 * control calls with Run, and call Written last, because the file is read only after the manager
 * has shut down. A millisecond gives 48 stereo frames, so positions in the written samples follow
 * from the Run calls before them. The remaining tests need no manager: they check the conversion
 * to samples, the output factory, and that advancing an event instance unheard matches mixing it.
 */
#include "AudioTestSupport.h"

#include "media/XAudioEventInstance.h"
#include "media/XAudioEventSystem.h"
#include "media/XAudioManager.h"
#include "media/XAudioSdlOutput.h"
#include "media/XAudioSound.h"
#include "media/XAudioUserStream.h"
#include "media/XAudioWavOutput.h"
#include "media/XSoundInstance.h"

#include "QelScript/QelScript.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace AudioTest;

// Sound through the WAV output, checked sample by sample once the manager has shut down.
class AudioMixTest : public AudioManagerFixture
{
protected:
    void SetUp() override
    {
        m_wav = m_drive.HostPath("mix.wav");
        StartOn(("wav:" + m_wav).c_str());
        // The tests below would have no file to read on another output, so the kind is asserted
        // before they run.
        ASSERT_STREQ(m_pManager->GetEventSystem()->GetOutput().GetKind(), "wav");
    }
    // Shuts the manager down and reads what the output wrote: left, right, left, right ...
    std::vector<int16_t> Written()
    {
        // Shutdown has to precede the read, and it ends the manager's part in the test: whatever
        // should be heard must have been run by now.
        m_pManager->Shutdown();
        return ReadWavFrames(m_wav);
    }

    std::string m_wav;
};

TEST_F(AudioMixTest, AToneAtFullVolumeComesOutAsItWasRecorded)
{
    const QelPtr<IXSoundInstance> pBeep = Make("Fracas/Tones/Beep");
    ASSERT_EQ(pBeep->Play(), S_OK);
    Run(100);
    const std::vector<int16_t> written = Written();
    // 100 ms at 48 frames each is 4800 frames, and two channels double that to 9600 samples.
    ASSERT_EQ(written.size(), 4800u * 2);
    const std::vector<int16_t> tone = Tone(4800, 1000.0f, 0.5f);
    for (size_t n = 0; n < tone.size(); ++n) {
        // A mono tone must reach both channels unweakened. The tolerance of 1 leaves room for
        // rounding on the way through floating point.
        ASSERT_NEAR(written[2 * n], tone[n], 1) << n;
        ASSERT_NEAR(written[2 * n + 1], tone[n], 1) << n;
    }
}

TEST_F(AudioMixTest, CategoryAndMasterVolumesScaleWhatTheyCover)
{
    // Both events sit at 16384 when no volume is lowered. Half the master volume brings both to
    // 8192, a quarter on Speech brings only the spoken one to 4096, and silencing Music touches
    // neither.
    struct Case
    {
        uint32_t uCategory;
        float fVolume;
        int16_t nLevel;   // of the SFX event
        int16_t nSpoken;  // of the Speech event
    } const cases[] = {
        {kAudioCategory_Master, 0.5f, 8192, 8192},
        {kAudioCategory_SFX, 0.5f, 8192, 16384},
        {kAudioCategory_Speech, 0.25f, 16384, 4096},
        {kAudioCategory_Music, 0.0f, 16384, 16384},
    };
    // Each case in a stretch of 20 ms, both events playing alone in turn.
    for (const Case& c : cases) {
        m_pManager->SetCategoryVolume(c.uCategory, c.fVolume);
        m_pManager->PlayEvent("Fracas/Tones/Level", {}, 1.0f, 0, nullptr, nullptr, nullptr);
        Run(20);
        // Stopped before the spoken event begins, so that the second stretch holds one event and
        // not the sum of two.
        m_pManager->StopCategory(kAudioCategory_SFX);
        m_pManager->PlayEvent("Fracas/Tones/Spoken", {}, 1.0f, 0, nullptr, nullptr, nullptr);
        Run(20);
        m_pManager->StopCategory(kAudioCategory_Speech);
        // Back to full volume, or this case's scaling would carry over into the next one.
        m_pManager->SetCategoryVolume(c.uCategory, 1.0f);
    }
    const std::vector<int16_t> written = Written();
    ASSERT_EQ(written.size(), std::size(cases) * 2 * 960 * 2);
    for (size_t n = 0; n < std::size(cases); ++n) {
        // A case fills two stretches of 960 stereo frames, 3840 samples, so case 1 starts at
        // sample 3840. Offset 100 is the left sample of frame 50; the spoken stretch begins 1920
        // samples later and is probed at 101, the right sample of its frame 50.
        const size_t nLevel = n * 2 * 960 * 2;
        EXPECT_EQ(written[nLevel + 100], cases[n].nLevel) << n;
        EXPECT_EQ(written[nLevel + 960 * 2 + 101], cases[n].nSpoken) << n;
    }
}

// A parameter's volume curve scales the event by the value it is played with.
TEST_F(AudioMixTest, AParametersVolumeCurveScalesTheEventByItsValue)
{
    // The expected levels describe a curve that is silent up to 10, full from 60 on and straight
    // between: 35 lies halfway, (35 - 10) / 50 = 0.5, which gives 8192 of 16384. The values 0 and
    // 100 show that the ends hold.
    const struct
    {
        float fVelocity;
        int16_t nLevel;
    } cases[] = {{0.0f, 0}, {10.0f, 0}, {35.0f, 8192}, {60.0f, 16384}, {100.0f, 16384}};
    const char* const apszNames[] = {"Velocity"};
    for (const auto& c : cases) {
        m_pManager->PlayEvent("Fracas/Tones/Knock", {}, 1.0f, 1, apszNames, &c.fVelocity, nullptr);
        Run(20);
        m_pManager->StopCategory(kAudioCategory_SFX);
    }
    const std::vector<int16_t> written = Written();
    ASSERT_EQ(written.size(), std::size(cases) * 960 * 2);
    for (size_t n = 0; n < std::size(cases); ++n) EXPECT_EQ(written[n * 960 * 2 + 100], cases[n].nLevel) << n;
}

// The ramp's sample values equal their frame numbers, so the output tells directly which frame was
// played.
TEST_F(AudioMixTest, APausedCategoryIsSilentAndResumesWhereItStopped)
{
    const QelPtr<IXSoundInstance> pRamp = Make("Fracas/Tones/Ramp");
    ASSERT_EQ(pRamp->Play(), S_OK);
    Run(10);
    m_pManager->PauseCategory(kAudioCategory_SFX);
    Run(10);
    m_pManager->ResumeCategory(kAudioCategory_SFX);
    Run(10);
    const std::vector<int16_t> written = Written();
    ASSERT_EQ(written.size(), 1440u * 2);
    for (size_t n = 0; n < 480; ++n) {
        ASSERT_EQ(written[2 * n], static_cast<int16_t>(n)) << n;
        ASSERT_EQ(written[2 * (480 + n)], 0) << n;
        // The 480 frames of pause must not move the cursor: output frame 960 carries ramp value
        // 480, not 960.
        ASSERT_EQ(written[2 * (960 + n) + 1], static_cast<int16_t>(480 + n)) << n;
    }
}

TEST_F(AudioMixTest, ThreeDimensionalSoundsAreHeardFromTheirSideAndFadeWithDistance)
{
    // Facing -z with +y up, the listener's right is +x.
    m_pManager->SetListener({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f});
    // Full volume reaches to distance 1, and beyond it the level falls as 1 / distance: at 4,
    // 16384 / 4 = 4096. The near side keeps the whole level while the far side loses the sideways
    // share of the direction. For (2, 0, -2) the distance is 2.83, the right gets 16384 / 2.83 =
    // 5793, and the left 5793 * (1 - 0.707) = 1697.
    struct Case
    {
        XVector3f position;
        int16_t nLeft;
        int16_t nRight;
    } const cases[] = {
        {{0.5f, 0.0f, 0.0f}, 0, 16384},      // right, within full-volume distance
        {{-0.5f, 0.0f, 0.0f}, 16384, 0},     // left
        {{0.0f, 0.0f, -0.5f}, 16384, 16384}, // ahead
        {{0.0f, 0.0f, -4.0f}, 4096, 4096},   // ahead, four times the full-volume distance
        {{2.0f, 0.0f, -2.0f}, 1697, 5793},   // ahead and right, at 2.83
    };
    QelPtr<IXSoundInstance> pHum = Make("Fracas/Tones/Hum");
    ASSERT_EQ(pHum->Play(), S_OK);
    for (const Case& c : cases) {
        // The same playing instance is moved between stretches, so a new position must take effect
        // without a restart.
        pHum->SetPosition(c.position, true);
        Run(20);
    }
    const std::vector<int16_t> written = Written();
    ASSERT_EQ(written.size(), std::size(cases) * 960 * 2);
    for (size_t n = 0; n < std::size(cases); ++n) {
        // Samples 500 and 501 are the left and right of frame 250, well inside the stretch of 960
        // frames and away from the change of position.
        EXPECT_NEAR(written[n * 1920 + 500], cases[n].nLeft, 1) << n;
        EXPECT_NEAR(written[n * 1920 + 501], cases[n].nRight, 1) << n;
    }
}

// The 50 ms timeline in frames: 0 to 479 held, 480 to 959 fading, 960 to 1439 silent, 1440 to 1919
// played again, 1920 to 2399 cut off by StopNow.
TEST_F(AudioMixTest, StopEventFadesOutAndStopNowCutsAtOnce)
{
    QelPtr<IXSoundInstance> pHeld = Make("Fracas/Tones/Fade");
    ASSERT_EQ(pHeld->Play(), S_OK);
    Run(10);
    EXPECT_EQ(m_pManager->StopEvent("Fracas/Tones/Fade"), S_OK);
    // A name that matches no event is a failure, and it must leave the fade just begun
    // undisturbed.
    EXPECT_EQ(m_pManager->StopEvent("Fracas/Tones/Nothing"), E_FAIL);
    Run(20);
    EXPECT_FALSE(pHeld->IsPlaying());
    // An instance whose fade has ended can be played again through the same pointer, and it starts
    // at full level, not at the faded one.
    ASSERT_EQ(pHeld->Play(), S_OK);
    Run(10);
    EXPECT_EQ(pHeld->StopNow(), S_OK);
    Run(10);
    const std::vector<int16_t> written = Written();
    ASSERT_EQ(written.size(), 2400u * 2);
    // The 10 ms fade: 480 frames falling evenly to nothing, then silence.
    for (size_t n = 0; n < 480; ++n) {
        // The gain has already dropped one step on the first faded frame, 479 / 480, which gives
        // 16350, and it reaches exactly 0 on the last, n = 479.
        const int expected = static_cast<int>(16384.0 * (479 - n) / 480.0 + 0.5);
        ASSERT_NEAR(written[2 * (480 + n)], expected, 1) << n;
    }
    for (size_t n = 960; n < 1440; ++n) ASSERT_EQ(written[2 * n], 0) << n;
    EXPECT_EQ(written[2 * 1440], 16384);
    EXPECT_EQ(written[2 * 1919], 16384);
    for (size_t n = 1920; n < 2400; ++n) ASSERT_EQ(written[2 * n], 0) << n;
}

TEST_F(AudioMixTest, UserStreamsAreResampledAndPlaySilenceWhenDry)
{
    std::shared_ptr<XAudioUserStream> pStream = m_pManager->OpenUserStream(24000, 1, 4096, kAudioCategoryCount);
    ASSERT_NE(pStream, nullptr);
    // Output frame 479 falls halfway between input frames 239 and 240, so a 241st input frame is
    // needed to interpolate towards.
    std::vector<int16_t> ramp(241);
    for (size_t n = 0; n < ramp.size(); ++n) ramp[n] = static_cast<int16_t>(100 * n);
    EXPECT_EQ(pStream->Write(ramp.data(), static_cast<uint32_t>(ramp.size())), ramp.size());
    // The stream was opened with the category count in place of a category, and the master volume
    // must still scale it.
    m_pManager->SetCategoryVolume(kAudioCategory_Master, 0.5f);
    Run(20);
    m_pManager->CloseUserStream(pStream.get());
    const std::vector<int16_t> written = Written();
    ASSERT_EQ(written.size(), 960u * 2);
    // 240 frames at 24 kHz become 480 at 48 kHz, each between two; then the stream has run dry.
    for (size_t n = 0; n < 480; ++n) {
        // Input steps of 100 become 50 at twice the rate and 25 at half volume. Frame 479 is
        // (23900 + 24000) / 2 * 0.5 = 11975.
        ASSERT_EQ(written[2 * n], static_cast<int16_t>(25 * n)) << n;
        ASSERT_EQ(written[2 * n + 1], static_cast<int16_t>(25 * n)) << n;
    }
    for (size_t n = 480; n < 960; ++n) ASSERT_EQ(written[2 * n], 0) << n;

    // Capacity and counts are in frames, not samples: 32 stereo frames are offered, 16 fit, and a
    // full queue takes none. The caller learns from the return value how much was left over.
    XAudioUserStream full(8000, 2, 16, kAudioCategory_SFX);
    std::vector<int16_t> many(64, 7);
    EXPECT_EQ(full.Write(many.data(), 32), 16u);
    EXPECT_EQ(full.GetQueuedFrames(), 16u);
    EXPECT_EQ(full.Write(many.data(), 1), 0u);
}

TEST(AudioOutputTest, WavSamplesRoundAndHoldWithinSixteenBits)
{
    // Values scale by 32768 and are then held to the 16-bit range, so 1.0 would be 32768 and
    // becomes 32767. Halves go to the even neighbour: 1 / 65536 scales to 0.5 and gives 0, 3 /
    // 65536 scales to 1.5 and gives 2.
    const struct
    {
        float fValue;
        int16_t nSample;
    } cases[] = {{0.0f, 0},           {0.5f, 16384},      {-1.0f, -32768},      {1.0f, 32767},   {4.0f, 32767},
                 {-9.0f, -32768},     {1.0f / 65536.0f, 0}, {3.0f / 65536.0f, 2}, {-0.25f, -8192}};
    for (const auto& c : cases) EXPECT_EQ(XAudioWavOutput::ToSample(c.fValue), c.nSample) << c.fValue;
    // NaN compares false with both limits, so clamping alone would not settle it; it has to come
    // out as silence.
    EXPECT_EQ(XAudioWavOutput::ToSample(std::nanf("")), 0);
}

TEST(AudioOutputTest, TheDeviceOutputTakesWhatFitsAndNeverWaits)
{
    // SDL's dummy driver stands in for a device.
    const char* pszOldDriver = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv may invalidate the text getenv returned. Afterwards the old pointer is
    // only tested for null, to tell an unset variable from an empty one.
    const std::string oldDriver = pszOldDriver ? pszOldDriver : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    XString failure;
    std::unique_ptr<XAudioOutput> pOutput = XAudioOutput::Open("sdl", failure);
    // The environment is restored before the first assertion, since a failed ASSERT returns at
    // once and would leave the dummy driver set for later tests.
    if (pszOldDriver)
        setenv("SDL_AUDIODRIVER", oldDriver.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    ASSERT_NE(pOutput, nullptr) << failure.CStr();
    EXPECT_STREQ(pOutput->GetKind(), "sdl");
    // Four times what the ring holds, in stereo, handed over in one call: the write has to return
    // although most of it cannot fit.
    const std::vector<float> frames(size_t(XAudioSdlOutput::kRingFrames) * 4 * 2, 0.25f);
    pOutput->Write(frames.data(), XAudioSdlOutput::kRingFrames * 4);
    pOutput.reset();

    EXPECT_EQ(XAudioOutput::Open("", failure), nullptr);
    EXPECT_NE(XAudioOutput::Open("null", failure), nullptr);
}

// The null output hears nothing, so what plays only advances there: an advanced instance must be
// where a mixed one is, frame for frame, or a headless run would end its sounds at other times.
TEST(AudioEventInstanceTest, AdvancingUnheardKeepsEveryInstanceWhereMixingWouldHaveIt)
{
    enum class Then { kNothing, kKeyOff, kFadeOut };
    struct Case
    {
        const char* pszName;
        uint32_t uChannels, uRate, uFrames;
        float fPitch;
        bool bLoop, b3D;
        int32_t nKeyOffMs;
        uint32_t uFadeOutMs;
        Then then;  // after the third chunk
    };
    // The cases vary what moves the cursor. Its step is rate * pitch / 48000: at 36000 Hz it is
    // 0.75, so the 250-frame loop wraps after about 333 output frames, inside a chunk. The sound
    // of no frames must end without anything to read.
    const Case cases[] = {
        {"a one-shot that ends", 1, 48000, 1000, 1.0f, false, false, -1, 0, Then::kNothing},
        {"a pitched 3-D loop of two channels", 2, 44100, 700, 1.37f, true, true, -1, 0, Then::kNothing},
        {"a sustain keyed off", 1, 22050, 1000, 0.81f, false, false, 5, 0, Then::kKeyOff},
        {"a loop faded out", 2, 48000, 333, 1.0f, true, false, -1, 7, Then::kFadeOut},
        {"a sound of no frames", 1, 48000, 0, 1.0f, false, false, -1, 0, Then::kNothing},
        {"a sustain at half rate keyed off", 1, 24000, 900, 1.0f, false, false, 5, 0, Then::kKeyOff},
        {"a one-shot at twice the pitch", 2, 48000, 3000, 2.0f, false, false, -1, 0, Then::kNothing},
        {"a loop of a frame's three quarters", 1, 36000, 250, 1.0f, true, false, -1, 0, Then::kNothing},
        // The cursor passes 2048 and 4096, where its sums' rounding changes.
        {"a long pitched one-shot past powers of two", 1, 44100, 6000, 1.37f, false, false, -1, 0, Then::kNothing},
        {"a low-rate loop that wraps every few frames", 1, 8000, 37, 0.93f, true, false, -1, 0, Then::kNothing},
    };
    constexpr uint32_t kChunk = 480;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        XAudioEventDesc event;
        event.bLoop = c.bLoop;
        event.b3D = c.b3D;
        event.nKeyOffMs = c.nKeyOffMs;
        event.uFadeOutMs = c.uFadeOutMs;
        std::vector<int16_t> samples(size_t(c.uFrames) * c.uChannels);
        // Neighbouring samples differ, so a cursor that strayed would show in the mixed values.
        for (size_t n = 0; n < samples.size(); ++n) samples[n] = static_cast<int16_t>(7 * n + 1);
        const auto pSound = std::make_shared<const XAudioSound>(c.uChannels, c.uRate, std::move(samples));
        XAudioEventInstance mixed(event, 0);
        mixed.SetPitch(c.fPitch);
        mixed.Start(0, pSound);
        // Copied after Start, so both instances share one sound and begin in the same state; from
        // here one is only mixed and the other only advanced.
        XAudioEventInstance advanced = mixed;
        for (uint32_t uChunk = 0; uChunk < 12; ++uChunk) {
            // What each would mix next shows where its cursor and fade are.
            XAudioEventInstance mixedNext = mixed, advancedNext = advanced;
            std::vector<float> fromMixed(kChunk * 2), fromAdvanced(kChunk * 2);
            mixedNext.Mix(fromMixed.data(), kChunk, 1.0f, 0.5f);
            advancedNext.Mix(fromAdvanced.data(), kChunk, 1.0f, 0.5f);
            // The comparison is exact, without a tolerance: both cursors must have gone through
            // the same rounding.
            ASSERT_EQ(fromAdvanced, fromMixed) << "chunk " << uChunk;

            std::vector<float> out(kChunk * 2);
            mixed.Mix(out.data(), kChunk, 1.0f, 0.5f);
            advanced.Advance(kChunk);
            ASSERT_EQ(advanced.GetState(), mixed.GetState()) << "chunk " << uChunk;
            ASSERT_EQ(advanced.GetCursor(), mixed.GetCursor()) << "chunk " << uChunk << ": to the last bit";
            // Applied after the comparisons, at frame 1440, so the next chunk is the first to run
            // under the key-off or the fade.
            if (uChunk == 2 && c.then == Then::kKeyOff) {
                EXPECT_TRUE(mixed.KeyOff());
                EXPECT_TRUE(advanced.KeyOff());
            }
            if (uChunk == 2 && c.then == Then::kFadeOut) {
                mixed.StopWithFade();
                advanced.StopWithFade();
            }
        }
        // Twelve chunks are 5760 frames, long enough for the one-shots, the keyed-off sustains and
        // the 7 ms fade to finish. Only a loop left alone is still playing.
        EXPECT_EQ(mixed.IsPlaying(), c.bLoop && c.then == Then::kNothing);
    }
}

}  // namespace
