// Sound recipes of any bytes, as a modder's sound reaches the content build. A recipe the reader
// refuses says why; one it reads makes a take of its length, rate and channels with every sample a
// number within its category's peak, the same samples a second time, and a file libsndfile reads
// back. Recipes longer than 2 seconds are passed over, to keep each input quick; the reader's own
// bounds are held by the tests. Sample layers find "Parts/Tick.sound.txt" written beside the recipe.
// Seeds: readable recipes in corpus/SoundSourceFuzzer and the shipped recipes (make-seeds).

#include "Content/ContentSourceFile.h"
#include "Content/SoundFileWriter.h"
#include "Content/SoundLevel.h"
#include "Content/SoundRecipe.h"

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

std::filesystem::path g_soundFolder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    RegisterAllUnits();
    RegisterAllClasses();
    QelEngineStart();
    g_soundFolder = QelFuzzScratchFolder("SoundSourceFuzzer");
    std::filesystem::create_directories(g_soundFolder / "Parts");
    std::ofstream(g_soundFolder / "Parts/Tick.sound.txt")
        << "Tick { Seconds = 0.05; Layer { Source = \"Square\"; Frequency = 900; Level = \"0 1; 0.05 0\"; } }";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    {
        const ContentSourceTree tree(std::string_view(reinterpret_cast<const char*>(pData), nSize), "Fuzz.sound.txt");
        SoundRecipe recipe;
        std::string error;
        if (tree.Get() && ReadSoundRecipe(*tree.Get(), {g_soundFolder, nullptr, 0}, recipe, error)) {
            if (recipe.fSeconds <= 2.0f) {
                SoundSamples first, second;
                if (RenderSoundRecipe(recipe, 0, first, error)) {
                    QelFuzzRequire(first.Frames() == recipe.Frames() && first.uChannels == recipe.uChannels &&
                                       first.uRate == recipe.uRate,
                                   "a take of the recipe's length, channels and rate");
                    const float fPeak = GetSoundLevelTarget(recipe.uCategory).fPeak * 1.001f;
                    for (float f : first.samples) QelFuzzRequire(std::isfinite(f) && std::fabs(f) <= fPeak, "a sample at its level");
                    QelFuzzRequire(RenderSoundRecipe(recipe, 0, second, error) && second.samples == first.samples,
                                   "the same recipe makes the same take");
                    std::string bytes;
                    float fDecoded = 0.0f;
                    QelFuzzRequire(first.Frames() == 0 || (EncodeOggVorbis(first, bytes, error) && MeasureSoundFilePeak(bytes, fDecoded)),
                                   "the take is written and reads back");
                } else {
                    QelFuzzRequire(!error.empty(), "a take that cannot be made says why");
                }
            }
        } else {
            QelFuzzRequire(!tree.Get() || !error.empty(), "a refused recipe says why");
        }
    }
    QelScript::ClearFailures();
    return 0;
}
