#pragma once
// What the audio tests share (included by path): an "audio" drive on a fresh folder, sound files
// made there with libsndfile, the samples of a WAV file the WAV output wrote, a manager made
// directly (not through its singleton record) that starts on the WAV or the null output, and a
// fixture holding such a manager with the test description's tones loaded.

#include "AudioDrive.h"

#include "media/XAudioEventSystem.h"
#include "media/XAudioManager.h"

#include "QelScript/QelScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace AudioTest {

// The tests' drive: a sound that cannot be written fails the test.
class AudioDriveScope : public AudioDrive
{
public:
    void WriteSound(const std::string& path, const std::vector<int16_t>& samples, int nChannels, int nRate,
                    int nFormat = SF_FORMAT_WAV | SF_FORMAT_PCM_16) const
    {
        EXPECT_TRUE(AudioDrive::WriteSound(path, samples, nChannels, nRate, nFormat)) << path << ": " << sf_strerror(nullptr);
    }
};

// uFrames of a sine of fHz at 48 kHz (or the rate), amplitude fPeak of full scale, one channel.
inline std::vector<int16_t> Tone(uint32_t uFrames, float fHz, float fPeak, uint32_t uRate = 48000)
{
    std::vector<int16_t> samples(uFrames);
    for (uint32_t u = 0; u < uFrames; ++u)
        samples[u] = static_cast<int16_t>(std::lround(fPeak * 32767.0 * std::sin(2.0 * M_PI * fHz * u / uRate)));
    return samples;
}

// The interleaved stereo samples of a WAV file the WAV output closed; checks its header.
inline std::vector<int16_t> ReadWavFrames(const std::string& hostPath)
{
    std::ifstream in(hostPath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_GE(bytes.size(), 44u);
    if (bytes.size() < 44) return {};
    const auto u32 = [&](size_t n) {
        return uint32_t(uint8_t(bytes[n])) | uint32_t(uint8_t(bytes[n + 1])) << 8 | uint32_t(uint8_t(bytes[n + 2])) << 16 |
               uint32_t(uint8_t(bytes[n + 3])) << 24;
    };
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(24), 48000u);
    EXPECT_EQ(u32(4), bytes.size() - 8);
    EXPECT_EQ(u32(40), bytes.size() - 44);
    std::vector<int16_t> samples((bytes.size() - 44) / 2);
    for (size_t n = 0; n < samples.size(); ++n)
        samples[n] = static_cast<int16_t>(uint8_t(bytes[44 + 2 * n]) | uint8_t(bytes[45 + 2 * n]) << 8);
    return samples;
}

// A full-scale level of 0.5 (16384) for uFrames frames: gains show in the mixed samples as they are.
inline std::vector<int16_t> Level(uint32_t uFrames, int16_t nValue = 16384)
{
    return std::vector<int16_t>(uFrames, nValue);
}

// The description the manager tests read ("audio:/PC/Fracas.fev") with its sounds and the
// lip-sync table of "Speech/Classic":
//   Fracas/Tones: Beep (1 kHz, 0.5, 200 ms), Level (0.5 for 100 ms), Spoken (Level, Speech),
//     Knock (Level, silent up to a Velocity of 10, full from 60),
//     Hum (3-D, looping, 1 s of 0.5, fade 10 ms, heard fully within 1 unit), Fade (looping 0.5,
//     fade 10 ms), Choice (MultiSelect 0-4 over four levels 1000 to 4000, and Size 0-1), Sustain
//     (100 ms of rising samples 0, 1, 2 ... sustained before 50 ms), Ramp (those samples once),
//     Missing (its file is not there);
//   Speech/Classic (lip-sync, "Hello" with four variations), Speech/Mute (lip-sync without a
//     table), Fracas/G00 to Fracas/G16 (empty); the reverb "OpenAir"; cue 7 plays Hum.
inline void WriteTestProject(const AudioDriveScope& drive)
{
    drive.WriteSound("PC/Tones/Beep.wav", Tone(9600, 1000.0f, 0.5f), 1, 48000);
    drive.WriteSound("PC/Tones/Level.wav", Level(4800), 1, 48000);
    drive.WriteSound("PC/Tones/Long.wav", Level(48000), 1, 48000);
    std::vector<int16_t> ramp(4800);
    for (size_t n = 0; n < ramp.size(); ++n) ramp[n] = static_cast<int16_t>(n);
    drive.WriteSound("PC/Tones/Ramp.wav", ramp, 1, 48000);
    for (int n = 0; n < 4; ++n)
        drive.WriteSound("PC/Tones/V" + std::to_string(n) + ".wav", Level(480, static_cast<int16_t>(1000 * (n + 1))), 1,
                         48000);
    drive.Write("Speech/Classic.lsd", "<name>Speech/Classic/Hello</name>\n11\n22\n33\n44\n;\n");

    std::string text = R"(Fracas
{
    Category = "SFX"; Category = "AmbientEffect"; Category = "Music"; Category = "Speech";
    Category = "Custom"; Category = "master"; Category = "Frontend"; Category = "SampleSpeech";
    Reverb { Name = "OpenAir"; Environment = 0; Room = -1000; DecayTime = 1.5; }
    Group
    {
        Path = "Fracas/Tones";
        Event { Path = "Fracas/Tones/Beep"; Category = "SFX"; Sound = "Tones/Beep.wav"; }
        Event { Path = "Fracas/Tones/Level"; Category = "SFX"; Sound = "Tones/Level.wav"; }
        Event { Path = "Fracas/Tones/Spoken"; Category = "Speech"; Sound = "Tones/Level.wav"; }
        Event
        {
            Path = "Fracas/Tones/Knock"; Category = "SFX"; Sound = "Tones/Level.wav";
            Parameter { Name = "Velocity"; Min = 0; Max = 100; Volume = "10 0; 60 1"; }
        }
        Event
        {
            Path = "Fracas/Tones/Hum"; Category = "AmbientEffect"; Mode = "3D"; Loop = 1; FadeOut = 10;
            MinDistance = 1; MaxDistance = 1000; Sound = "Tones/Long.wav";
        }
        Event { Path = "Fracas/Tones/Fade"; Category = "SFX"; Loop = 1; FadeOut = 10; Sound = "Tones/Long.wav"; }
        Event
        {
            Path = "Fracas/Tones/Choice"; Category = "SFX";
            Sound = "Tones/V0.wav"; Sound = "Tones/V1.wav"; Sound = "Tones/V2.wav"; Sound = "Tones/V3.wav";
            Parameter { Name = "MultiSelect"; Min = 0; Max = 4; }
            Parameter { Name = "Size"; Min = 0; Max = 1; }
        }
        Event { Path = "Fracas/Tones/Ramp"; Category = "SFX"; Sound = "Tones/Ramp.wav"; }
        Event { Path = "Fracas/Tones/Sustain"; Category = "SFX"; KeyOff = 50; Sound = "Tones/Ramp.wav"; }
        Event { Path = "Fracas/Tones/Missing"; Category = "SFX"; Sound = "Tones/None.wav"; }
    }
    Group
    {
        Path = "Speech/Classic"; LipSync = 1;
        Event
        {
            Path = "Speech/Classic/Hello"; Category = "Speech";
            Sound = "Tones/V0.wav"; Sound = "Tones/V1.wav"; Sound = "Tones/V2.wav"; Sound = "Tones/V3.wav";
            Parameter { Name = "MultiSelect"; Min = 0; Max = 4; }
        }
    }
    Group { Path = "Speech/Mute"; LipSync = 1; Event { Path = "Speech/Mute/Line"; Category = "Speech"; Sound = "Tones/V0.wav"; } }
)";
    for (int n = 0; n < 17; ++n) text += "    Group { Path = \"Fracas/G" + std::string(n < 10 ? "0" : "") + std::to_string(n) + "\"; }\n";
    text += "    Cue { Id = 7; Event = \"Fracas/Tones/Hum\"; }\n}\n";
    drive.Write("PC/Fracas.fev", text);
}

// A manager made directly, started on the output the spec names, with the test description read.
inline QelPtr<XAudioManager> StartedManager(const char* pszOutput)
{
    QelPtr<XAudioManager> pManager(new XAudioManager);
    pManager->Initialise();
    pManager->SetOutputSpec(pszOutput);
    EXPECT_EQ(pManager->StartUp(), S_OK);
    EXPECT_EQ(pManager->LoadProject("Fracas.fev"), S_OK);
    return pManager;
}

// A manager on the output the test names, with the test description read and "Fracas/Tones"
// loaded; instances made from it and updates of 20 ms.
class AudioManagerFixture : public ::testing::Test
{
protected:
    void StartOn(const char* pszOutput)
    {
        WriteTestProject(m_drive);
        m_pManager = StartedManager(pszOutput);
        ASSERT_EQ(m_pManager->LoadGroup("Fracas/Tones", 0), S_OK);
    }
    void TearDown() override { QelScript::ClearFailures(); }

    QelPtr<IXSoundInstance> Make(const char* pszEvent)
    {
        IXSoundInstance* pInstance = nullptr;
        EXPECT_EQ(m_pManager->CreateSoundInstance(pszEvent, &pInstance), S_OK) << pszEvent;
        QelPtr<IXSoundInstance> pHeld;
        pHeld.Attach(pInstance);
        return pHeld;
    }
    void Run(uint32_t uMs)
    {
        for (; uMs >= 20; uMs -= 20) m_pManager->Update(20);
        if (uMs) m_pManager->Update(uMs);
    }

    AudioDriveScope m_drive;
    QelPtr<XAudioManager> m_pManager;
};

}  // namespace AudioTest
