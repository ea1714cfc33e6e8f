/*
 * Turns sound recipes into Ogg Vorbis files and checks finished files against them. Producing
 * reads a recipe, renders each variation, encodes it within its category's peak and writes it;
 * checking reads the recipe again, decodes the file and compares format, length and level. Listing
 * and producing both name files through SoundTakeOutput, so the names promised and the names
 * written agree. No recipe is kept between calls. Producing hands its faults back in an error
 * string, while checking reports them through ReportSoundContentFault.
 */
#include "Content/SoundContent.h"

#include "Content/ContentSourceFile.h"
#include "Content/SoundFileWriter.h"
#include "Content/SoundLevel.h"
#include "Content/SoundRecipe.h"
#include "Content/SpeechContent.h"

#include "media/XAudioSound.h"

#include "QelScript/QelScript.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr const char* kSoundRecipeSuffix = ".sound.txt";
// A sound whose loudest sample stays below this (of 32768, -54 dB) is silence.
constexpr int32_t kSilentPeak = 64;

// Splits the path so that the recipe's own folder becomes the base its samples are named from, at
// depth 0. pInputs may be null; otherwise it gathers the recipe and the samples it reads.
bool ReadSoundSource(const std::string& source, SoundRecipe& rRecipe, std::vector<std::string>* pInputs,
                     std::string& error)
{
    const std::filesystem::path path(source);
    const SoundRecipeContext context{path.parent_path(), pInputs, 0};
    return ReadSoundRecipeFile(path.filename().string(), context, rRecipe, error);
}

// The source's name less its suffix: "Explosion" for ".../Explosion.sound.txt".
std::string SoundSourceStem(const std::string& source)
{
    std::string name = std::filesystem::path(source).filename().string();
    if (name.ends_with(kSoundRecipeSuffix)) name.resize(name.size() - std::char_traits<char>::length(kSoundRecipeSuffix));
    return name;
}

// The content-relative folder of a source: "audio/PC/Sfx" for "<root>/audio/PC/Sfx/X.sound.txt".
std::string ContentRelativeFolder(const std::string& source)
{
    const std::string folder = std::filesystem::path(source).parent_path().generic_string();
    // The last "/audio/" counts, so a root with such a folder of its own still works:
    // "/audio/game/audio/PC/Sfx" gives "audio/PC/Sfx". A folder without it comes back whole.
    const size_t uAt = folder.rfind("/audio/");
    return uAt == std::string::npos ? folder : folder.substr(uAt + 1);
}

}  // namespace

void CheckSoundFileLevel(const char* pszName, const XAudioSound& sound, uint32_t uCategory)
{
    // Held in 32 bits because the magnitude of -32768 is 32768, one more than 16 bits can hold.
    int32_t nPeak = 0;
    const int16_t* pSamples = sound.GetSamples();
    for (size_t u = 0; u < static_cast<size_t>(sound.GetFrames()) * sound.GetChannels(); ++u)
        nPeak = std::max<int32_t>(nPeak, std::abs(static_cast<int32_t>(pSamples[u])));
    // For "SFX" the peak of 0.5 gives 16384: a sample of 16385 still passes and 16386 is reported.
    const SoundLevelTarget& target = GetSoundLevelTarget(uCategory);
    // One step over the peak is the decoder's rounding to 16 bits.
    if (nPeak > static_cast<int32_t>(target.fPeak * 32768.0f) + 1)
        ReportSoundContentFault(std::string("'") + pszName + "' peaks at " + std::to_string(nPeak) + " of 32768, above " +
                           std::to_string(static_cast<int32_t>(target.fPeak * 32768.0f)) + " for its category '" +
                           target.pszCategory + "'");
    // A sound of no frames leaves the peak at 0 and is reported here as well.
    if (nPeak < kSilentPeak)
        ReportSoundContentFault(std::string("'") + pszName + "' is silent");
}

void ReportSoundContentFault(const std::string& reason)
{
    QelScript::ReportFailure("ContentCheck::Sound : *** FAILURE ***\n\t...%s\n", reason.c_str());
}

std::string SoundTakeOutput(const std::string& source, uint32_t uTake, uint32_t uTakes)
{
    // Takes count from 0 but file names from 1: take 1 of 3 ends in "2.ogg", while a single take
    // has no number.
    const std::string number = uTakes > 1 ? std::to_string(uTake + 1) : "";
    return ContentRelativeFolder(source) + "/" + SoundSourceStem(source) + number + ".ogg";
}

std::vector<std::string> ListSoundOutputs(const std::string& source)
{
    SoundRecipe recipe;
    std::string error;
    std::vector<std::string> outputs;
    if (!ReadSoundSource(source, recipe, nullptr, error)) return outputs;
    // A recipe that reads has at least one variation, since ReadSoundRecipe adds a default one, so
    // the list is empty only after a failed read.
    const uint32_t uTakes = static_cast<uint32_t>(recipe.variations.size());
    for (uint32_t u = 0; u < uTakes; ++u) outputs.push_back(SoundTakeOutput(source, u, uTakes));
    return outputs;
}

// Stops at the first take that fails; the takes before it have already gone to WriteContentOutput.
// The inputs are gathered while reading, so they may hold files even when this returns false.
bool ProduceSound(const std::string& source, const std::string& folder, std::string& error,
                  std::vector<std::string>& inputs)
{
    SoundRecipe recipe;
    if (!ReadSoundSource(source, recipe, &inputs, error)) return false;
    const uint32_t uTakes = static_cast<uint32_t>(recipe.variations.size());
    for (uint32_t u = 0; u < uTakes; ++u) {
        // Each take renders into samples of its own, because the encoder may scale them in place.
        SoundSamples sound;
        std::string bytes;
        std::string reason;
        if (!RenderSoundRecipe(recipe, u, sound, reason) ||
            !EncodeOggVorbisWithin(sound, GetSoundLevelTarget(recipe.uCategory).fPeak, bytes, reason)) {
            error = source + ": take " + std::to_string(u + 1) + ": " + reason;
            return false;
        }
        // The caller chooses the folder, so only the file name of the content-relative path is
        // used.
        const std::string name = std::filesystem::path(SoundTakeOutput(source, u, uTakes)).filename().string();
        if (!WriteContentOutput(folder, name, bytes, error)) return false;
    }
    return true;
}

std::map<std::string, SoundFileOrigin> ListShippedSoundFiles(const std::string& contentRoot)
{
    std::map<std::string, SoundFileOrigin> files;
    const std::filesystem::path folder = std::filesystem::path(contentRoot) / "audio/PC/Sfx";
    std::error_code error;
    // The iterator does not descend, so recipes in "Parts" get no entries. Given an error code, it
    // turns a missing folder into an empty range instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string source = entry.path().string();
        SoundRecipe recipe;
        std::string reason;
        // A recipe that does not read is left out without a report; ProduceSound gives the reason
        // for it.
        if (!source.ends_with(kSoundRecipeSuffix) || !ReadSoundSource(source, recipe, nullptr, reason)) continue;
        const uint32_t uTakes = static_cast<uint32_t>(recipe.variations.size());
        for (uint32_t u = 0; u < uTakes; ++u)
            files[SoundTakeOutput(source, u, uTakes).substr(std::char_traits<char>::length("audio/PC/"))] = {
                source, GetSoundLevelTarget(recipe.uCategory).pszCategory};
    }
    const std::filesystem::path speech = std::filesystem::path(contentRoot) / kSpeechBankFolder;
    // Every take of a spoken line points back to the one source of its bank.
    for (const SpeechBank& bank : ReadShippedSpeechBanks(contentRoot)) {
        const std::string source = (speech / (bank.name + ".speech.txt")).string();
        for (const SpeechLine& line : bank.lines)
            for (uint32_t u = 0; u < line.takes.size(); ++u)
                files[SpeechTakeOutput(source, line.name, u).substr(std::char_traits<char>::length("audio/PC/"))] = {
                    source, "Speech"};
    }
    std::error_code code;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(contentRoot) / "audio/PC/Music", code)) {
        // Music sources are not opened: the file name alone gives the entry, so "Theme.music.txt"
        // becomes "Music/Theme.ogg".
        std::string name = entry.path().filename().string();
        if (!name.ends_with(".music.txt")) continue;
        name.resize(name.size() - std::char_traits<char>::length(".music.txt"));
        files["Music/" + name + ".ogg"] = {entry.path().string(), "Music"};
    }
    return files;
}

void CheckSoundTake(const char* pszName, const char* pszSource)
{
    SoundRecipe recipe;
    std::string error;
    // Without a recipe there is nothing to compare with, so the file is not decoded.
    if (!ReadSoundSource(pszSource, recipe, nullptr, error)) {
        ReportSoundContentFault(error);
        return;
    }
    std::shared_ptr<const XAudioSound> pSound;
    XString failure;
    if (XFAILED(XAudioSound::Load(pszName, pSound, failure))) {
        ReportSoundContentFault(std::string("'") + pszName + "' does not decode: " + failure.CStr());
        return;
    }
    // The length must match to the frame, by the same rounding in SoundRecipe::Frames. A mismatch
    // does not end the check: the level is still measured below.
    if (pSound->GetSampleRate() != recipe.uRate || pSound->GetChannels() != recipe.uChannels ||
        pSound->GetFrames() != recipe.Frames())
        ReportSoundContentFault(std::string("'") + pszName + "' holds " + std::to_string(pSound->GetFrames()) + " frames of " +
                           std::to_string(pSound->GetChannels()) + " channels at " +
                           std::to_string(pSound->GetSampleRate()) + " Hz; its recipe makes " +
                           std::to_string(recipe.Frames()) + " of " + std::to_string(recipe.uChannels) + " at " +
                           std::to_string(recipe.uRate));
    CheckSoundFileLevel(pszName, *pSound, recipe.uCategory);
}
