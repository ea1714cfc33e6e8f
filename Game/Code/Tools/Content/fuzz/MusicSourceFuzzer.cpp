// Music scores of any bytes, as a modder's tune reaches the content build. A score the reader
// refuses says why; one it reads of at most 4 seconds (longer ones are passed over, to keep each
// input quick) renders in two channels at its rate and length, every sample a number within the
// music's peak. Instruments may name "Instruments/Kick.sound.txt", written beside the score.
// Seeds: readable scores in corpus/MusicSourceFuzzer and the shipped scores (make-seeds).

#include "Content/ContentSourceFile.h"
#include "Content/MusicScore.h"
#include "Content/SoundLevel.h"

#include "QelScript/QelScript.h"
#include "QelStartup/RegisterAllClasses.h"
#include "XBase/QelEngine.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

std::filesystem::path g_musicFolder;

// Instruments longer than a second would make a short score slow.
bool HasShortInstruments(const MusicScore& score)
{
    for (const MusicTrack& track : score.tracks)
        if (track.instrument.fSeconds > 1.0f || track.notes.size() > 64) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    RegisterAllUnits();
    RegisterAllClasses();
    QelEngineStart();
    g_musicFolder = QelFuzzScratchFolder("MusicSourceFuzzer");
    std::filesystem::create_directories(g_musicFolder / "Instruments");
    std::ofstream(g_musicFolder / "Instruments/Kick.sound.txt")
        << "Kick { Seconds = 0.2; Category = \"Music\"; Layer { Source = \"Sine\"; Frequency = \"150 40\"; Level = \"0 1; 0.2 0\"; } }";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    {
        const ContentSourceTree tree(std::string_view(reinterpret_cast<const char*>(pData), nSize), "Fuzz.music.txt");
        MusicScore score;
        std::string error;
        if (tree.Get() && ReadMusicScore(*tree.Get(), {g_musicFolder, nullptr, 0}, score, error)) {
            if (score.Seconds() <= 4.0 && HasShortInstruments(score)) {
                SoundSamples sound;
                if (RenderMusicScore(score, sound, error)) {
                    QelFuzzRequire(sound.uChannels == 2 && sound.uRate == score.uRate && sound.Frames() == score.Frames(),
                                   "a piece of its score's length in two channels");
                    uint32_t uMusic = 0;
                    FindSoundLevelTarget("Music", uMusic);
                    const float fPeak = GetSoundLevelTarget(uMusic).fPeak * 1.001f;
                    for (float f : sound.samples) QelFuzzRequire(std::isfinite(f) && std::fabs(f) <= fPeak, "a sample at its level");
                } else {
                    QelFuzzRequire(!error.empty(), "a piece that cannot be made says why");
                }
            }
        } else {
            QelFuzzRequire(!tree.Get() || !error.empty(), "a refused score says why");
        }
    }
    QelScript::ClearFailures();
    return 0;
}
