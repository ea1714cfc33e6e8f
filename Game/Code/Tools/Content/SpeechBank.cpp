/*
 * Reads a speech bank from its source block and turns its takes into finished mono sounds. Reading
 * checks the voice, the group and the lines in turn and stops at the first fault, with the reason
 * in the error text. Rendering gets the raw speech from a speaker function passed in, whose shape
 * SpeakWithEspeak has, then trims, colours, fades and levels it. espeak-ng delivers samples
 * through a callback that finds its target in a global pointer, so only one synthesis may run at a
 * time.
 */
#include "Content/SpeechBank.h"

#include "Content/ContentSourceBlock.h"
#include "Content/SoundLevel.h"
#include "Content/SoxEffectChain.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cctype>

using QelScript::Datum;

namespace {

// A name of espeak-ng's voices: a language ("en", "en-us") and an optional variant ("+f3").
bool IsEspeakVoiceName(const std::string& name)
{
    // "en-us+f3" splits into the language "en-us" and the variant "f3". "en+" fails on its empty
    // variant, and a second '+' fails because neither part allows one.
    const size_t uPlus = name.find('+');
    const auto part = [](const std::string& text, bool bVariant) {
        return !text.empty() && std::all_of(text.begin(), text.end(), [&](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || (!bVariant && c == '-');
        });
    };
    if (uPlus == std::string::npos) return part(name, false);
    return part(name.substr(0, uPlus), false) && part(name.substr(uPlus + 1), true);
}

bool ReadSpeechVoice(const ContentSourceBlock& block, SpeechVoice& rVoice, std::string& error)
{
    if (!block.String("Voice", 32, rVoice.voice, error) ||
        !block.Integer("Speed", 80, 450, rVoice.uSpeed, error) || !block.Integer("Pitch", 0, 99, rVoice.uPitch, error) ||
        !block.Integer("Range", 0, 99, rVoice.uRange, error) || !block.Number("Shift", -1200.0, 1200.0, rVoice.fShift, error) ||
        !block.Flag("Chorus", rVoice.bChorus, error) ||
        !block.Number("MinSeconds", 0.0, SpeechBankLimits::kMaxSeconds, rVoice.fMinSeconds, error) ||
        !block.Number("MaxSeconds", 0.05, SpeechBankLimits::kMaxSeconds, rVoice.fMaxSeconds, error))
        return false;
    if (!IsEspeakVoiceName(rVoice.voice)) {
        error = block.Fault(block.Find("Voice"), "Voice must name a voice of espeak-ng (\"en\", \"en-us+f3\")");
        return false;
    }
    // The ranges above bound each length alone; only here are the two compared, and equal values
    // pass.
    if (rVoice.fMinSeconds > rVoice.fMaxSeconds) {
        error = block.Fault(block.Find("MinSeconds"), "MinSeconds is above MaxSeconds");
        return false;
    }
    return true;
}

bool IsLineName(const std::string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        // std::isalnum is undefined for negative values, which a plain char can hold, hence the
        // cast.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

bool ReadSpeechLine(const Datum& entry, SpeechLine& rLine, std::string& error)
{
    // The block is called by its line in the source because its Name has not been read or checked
    // yet.
    const ContentSourceBlock block(entry, "line " + std::to_string(entry.GetLine()));
    if (!block.Accept({"Name"}, {"Take"}, error) || !block.Require("Name", error) ||
        !block.String("Name", SpeechBankLimits::kMaxName, rLine.name, error))
        return false;
    if (!IsLineName(rLine.name)) {
        error = block.Fault(block.Find("Name"), "a line's Name is letters, digits and '_'");
        return false;
    }
    const std::vector<const Datum*> takes = block.All("Take");
    if (takes.empty() || takes.size() > SpeechBankLimits::kMaxTakes) {
        error = block.Fault(nullptr, "the line '" + rLine.name + "' needs 1 to " +
                                         std::to_string(SpeechBankLimits::kMaxTakes) + " takes");
        return false;
    }
    for (const Datum* pTake : takes) {
        const std::string words = pTake->GetValue().CStr();
        const bool bPrintable = std::all_of(words.begin(), words.end(), [](char c) {
            return c >= ' ' && c != 0x7F;
        });
        if (words.empty() || words.size() > SpeechBankLimits::kMaxWords || !bPrintable) {
            error = block.Fault(pTake, "a Take is 1 to " + std::to_string(SpeechBankLimits::kMaxWords) +
                                           " bytes of words without control characters");
            return false;
        }
        // The order of the source is kept, since RenderSpeechTake picks a take by its index.
        rLine.takes.push_back(words);
    }
    return true;
}

// espeak-ng's output gathered by its callback.
std::vector<short>* g_pEspeakSamples = nullptr;

int CollectEspeakSamples(short* pSamples, int nCount, espeak_EVENT*)
{
    // espeak-ng calls with no samples to mark the end of a synthesis. The speech comes in pieces,
    // so each is appended.
    if (pSamples && g_pEspeakSamples) g_pEspeakSamples->insert(g_pEspeakSamples->end(), pSamples, pSamples + nCount);
    // 0 tells espeak-ng to go on; 1 would break off the synthesis.
    return 0;
}

bool StartEspeak(std::string& error)
{
    // The outcome is remembered either way: a failed start is not tried again, but each later call
    // still gets the error text.
    static int s_nStarted = 0;  // 1 started, -1 failed
    if (s_nStarted == 0) {
        espeak_ng_InitializePath(nullptr);
        espeak_ng_ERROR_CONTEXT context = nullptr;
        // The output is set up only if the library itself started. In synchronous mode the samples
        // reach the callback instead of a sound device.
        const bool bStarted = espeak_ng_Initialize(&context) == ENS_OK &&
                              espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) == ENS_OK;
        if (context) espeak_ng_ClearErrorContext(&context);
        if (bStarted) espeak_SetSynthCallback(CollectEspeakSamples);
        s_nStarted = bStarted ? 1 : -1;
    }
    if (s_nStarted < 0) error = "espeak-ng does not start (is espeak-ng-data installed?)";
    return s_nStarted > 0;
}

// Names of letters, digits and '_' joined by single '/'s.
bool IsEventGroupPath(const std::string& path)
{
    // Tells whether the current name has a character yet. "A/B" passes, while "/A", "A//B", "A/"
    // and an empty path fail.
    bool bNameStarted = false;
    for (const char c : path) {
        if (c == '/') {
            if (!bNameStarted) return false;
            bNameStarted = false;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            bNameStarted = true;
        } else {
            return false;
        }
    }
    return bNameStarted;
}

}  // namespace

bool ReadSpeechBank(const Datum& root, SpeechBank& rBank, std::string& error)
{
    const ContentSourceBlock block(root, root.GetName().CStr());
    // Clears what an earlier read left in the bank, as lines are only appended below.
    rBank = {};
    rBank.name = root.GetName().CStr();
    if (!block.Accept({"Voice", "Speed", "Pitch", "Range", "Shift", "Chorus", "MinSeconds", "MaxSeconds", "Group"}, {"Line"},
                      error) ||
        !ReadSpeechVoice(block, rBank.voice, error) ||
        !block.String("Group", SpeechBankLimits::kMaxGroup, rBank.group, error))
        return false;
    // A bank without a Group is accepted, but one that gives an empty Group is refused.
    if (block.Has("Group") && !IsEventGroupPath(rBank.group)) {
        error = block.Fault(block.Find("Group"), "Group must be an event group's path (\"Fracas/Narrator/Contingency\")");
        return false;
    }
    const std::vector<const Datum*> lines = block.All("Line");
    if (lines.empty() || lines.size() > SpeechBankLimits::kMaxLines) {
        error = block.Fault(nullptr, "a bank has 1 to " + std::to_string(SpeechBankLimits::kMaxLines) + " lines");
        return false;
    }
    for (const Datum* pLine : lines) {
        // The line is added first and filled in place, so a failed read leaves a partly filled
        // bank that the caller should not use.
        rBank.lines.emplace_back();
        if (!ReadSpeechLine(*pLine, rBank.lines.back(), error)) return false;
        const auto same = [&](const SpeechLine& line) { return line.name == rBank.lines.back().name; };
        // The new line is already in the list and matches itself, so a count of 1 is normal and 2
        // means the name came before.
        if (std::count_if(rBank.lines.begin(), rBank.lines.end(), same) > 1) {
            error = block.Fault(pLine, "the line '" + rBank.lines.back().name + "' is given twice");
            return false;
        }
    }
    return true;
}

bool SpeakWithEspeak(const SpeechVoice& voice, const std::string& words, SoundSamples& rSound, std::string& error)
{
    if (!StartEspeak(error)) return false;
    if (espeak_ng_SetVoiceByName(voice.voice.c_str()) != ENS_OK) {
        error = "espeak-ng has no voice '" + voice.voice + "'";
        return false;
    }
    // espeak-ng keeps its parameters between calls, so each take sets them afresh; the final 0
    // makes the values absolute instead of relative to the current ones.
    espeak_ng_SetParameter(espeakRATE, static_cast<int>(voice.uSpeed), 0);
    espeak_ng_SetParameter(espeakPITCH, static_cast<int>(voice.uPitch), 0);
    espeak_ng_SetParameter(espeakRANGE, static_cast<int>(voice.uRange), 0);
    std::vector<short> samples;
    // The callback writes into this local vector, so the pointer is cleared again before the
    // function can return.
    g_pEspeakSamples = &samples;
    const espeak_ng_STATUS status =
        espeak_ng_Synthesize(words.c_str(), words.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    // Waits until the speech has been delivered; only then may the target be taken away.
    espeak_ng_Synchronize();
    g_pEspeakSamples = nullptr;
    if (status != ENS_OK) {
        error = "espeak-ng cannot speak '" + words + "'";
        return false;
    }
    rSound = {SpeechBankLimits::kRate, 1, {}};
    rSound.samples.reserve(samples.size());
    // Dividing by 32768 maps -32768 to -1 and 32767 to just under 1.
    for (short n : samples) rSound.samples.push_back(static_cast<float>(n) * (1.0f / 32768.0f));
    return true;
}

bool RenderSpeechTake(const SpeechBank& bank, uint32_t uLine, uint32_t uTake, SpeechSpeaker pfnSpeak,
                      SoundSamples& rSound, std::string& error)
{
    const SpeechVoice& voice = bank.voice;
    // uLine and uTake must lie within the bank, as neither is checked here.
    if (!pfnSpeak(voice, bank.lines[uLine].takes[uTake], rSound, error)) return false;
    // Silence cut at both ends (libsox's idiom: cut the start, turn over, cut again, turn back).
    std::vector<SoxEffect> effects = {{"silence", {"1", "0.01", "0.5%"}}, {"reverse", {}},
                                      {"silence", {"1", "0.01", "0.5%"}}, {"reverse", {}}};
    // Shift is in cents, as libsox's pitch takes it, and changes the pitch without changing the
    // tempo. It follows the trimming, so the silence test sees the speech as it was spoken.
    if (voice.fShift != 0.0f) effects.push_back({"pitch", {SoxNumber(voice.fShift)}});
    if (voice.bChorus) effects.push_back({"chorus", {"0.7", "0.8", "45", "0.4", "0.3", "2", "-t"}});
    // The fixed seed keeps the result the same on each build; the other 1 asks for mono.
    if (!RunSoxEffects(rSound, effects, 1, 1, error)) return false;
    // Trimming leaves ends that start and stop abruptly, so 10 ms in and 30 ms out keep them from
    // clicking. This has to follow the effects, which reshape the ends.
    FadeSound(rSound, 0.01, 0.03);
    uint32_t uSpeech = 0;
    FindSoundLevelTarget("Speech", uSpeech);
    // Levelled last, since the chorus and the fades change the loudness.
    BringToSoundLevel(rSound, uSpeech);
    return true;
}
