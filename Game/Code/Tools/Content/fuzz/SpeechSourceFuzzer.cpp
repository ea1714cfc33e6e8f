// Speech banks of any bytes, as a modder's voice reaches the content build. A bank the reader
// refuses says why; one it reads has a take of words for every line, and each of its first takes
// is shaped and levelled as the producer does, with espeak-ng replaced by a silent take of the
// length its words would last at the bank's speed, so that each input stays quick.
// Seeds: readable banks in corpus/SpeechSourceFuzzer and the shipped banks (make-seeds).

#include "Content/ContentSourceFile.h"
#include "Content/SoundLevel.h"
#include "Content/SpeechBank.h"

#include "QelScript/QelScript.h"
#include "QelStartup/RegisterAllClasses.h"
#include "XBase/QelEngine.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Silence as long as the words take at the voice's speed, a word every five letters.
bool SpeakSilence(const SpeechVoice& voice, const std::string& words, SoundSamples& rSound, std::string&)
{
    const double fSeconds = (static_cast<double>(words.size()) / 5.0 + 1.0) * 60.0 / voice.uSpeed;
    rSound = {SpeechBankLimits::kRate, 1, {}};
    rSound.Resize(static_cast<size_t>(fSeconds * SpeechBankLimits::kRate));
    return true;
}

constexpr uint32_t kSpokenTakes = 4;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    RegisterAllUnits();
    RegisterAllClasses();
    QelEngineStart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    {
        const ContentSourceTree tree(std::string_view(reinterpret_cast<const char*>(pData), nSize), "Fuzz.speech.txt");
        SpeechBank bank;
        std::string error;
        if (tree.Get() && ReadSpeechBank(*tree.Get(), bank, error)) {
            QelFuzzRequire(!bank.lines.empty() && bank.lines.size() <= SpeechBankLimits::kMaxLines, "a bounded bank");
            for (const SpeechLine& line : bank.lines)
                QelFuzzRequire(!line.takes.empty() && line.takes.size() <= SpeechBankLimits::kMaxTakes, "every line has takes");
            for (uint32_t u = 0; u < std::min<size_t>(bank.lines.size(), kSpokenTakes); ++u) {
                SoundSamples sound;
                QelFuzzRequire(RenderSpeechTake(bank, u, 0, SpeakSilence, sound, error), "a take is shaped");
                QelFuzzRequire(sound.uChannels == 1 && sound.uRate == SpeechBankLimits::kRate, "a take in mono at the rate");
                for (float f : sound.samples) QelFuzzRequire(std::isfinite(f) && f == 0.0f, "silence stays silent");
            }
        } else {
            QelFuzzRequire(!tree.Get() || !error.empty(), "a refused bank says why");
        }
    }
    QelScript::ClearFailures();
    return 0;
}
