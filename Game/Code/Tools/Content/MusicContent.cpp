/*
 * Builds a music file from its score and compares a built file with that score. Both ways start in
 * ReadMusicScoreFile: ProduceMusic renders the score, encodes it and writes the result, while
 * CheckMusic decodes the finished file and measures it against the same score. They share the
 * "Music" level target, so the file is checked for the level it was made to.
 */
#include "Content/MusicContent.h"

#include "Content/ContentSourceFile.h"
#include "Content/SoundContent.h"
#include "Content/SoundFileWriter.h"
#include "Content/SoundLevel.h"

#include "media/XAudioSound.h"

#include "QelScript/QelScript.h"

#include <filesystem>

namespace {

constexpr const char* kMusicScoreSuffix = ".music.txt";

}  // namespace

// pInputs may be null: CheckMusic has no use for the list and passes none.
bool ReadMusicScoreFile(const std::string& source, MusicScore& rScore, std::vector<std::string>* pInputs,
                        std::string& error)
{
    const SoundRecipeContext context{std::filesystem::path(source).parent_path(), pInputs, 0};
    return ReadContentSourceTree(source, [&](const QelScript::Datum& root) { return ReadMusicScore(root, context, rScore, error); },
                                 error);
}

bool ProduceMusic(const std::string& source, const std::string& folder, std::string& error,
                  std::vector<std::string>& inputs)
{
    MusicScore score;
    if (!ReadMusicScoreFile(source, score, &inputs, error)) return false;
    SoundSamples sound;
    std::string bytes, reason;
    uint32_t uMusic = 0;
    FindSoundLevelTarget("Music", uMusic);
    // Encoding is held to the target's peak, as a lossy codec can overshoot the samples it was
    // given.
    if (!RenderMusicScore(score, sound, reason) ||
        !EncodeOggVorbisWithin(sound, GetSoundLevelTarget(uMusic).fPeak, bytes, reason)) {
        // Rendering and encoding know nothing of the file, so its name is put in front here; a
        // reading fault is passed on as it comes.
        error = source + ": " + reason;
        return false;
    }
    std::string name = std::filesystem::path(source).filename().string();
    name.resize(name.size() - std::char_traits<char>::length(kMusicScoreSuffix));
    return WriteContentOutput(folder, name + ".ogg", bytes, error);
}

void CheckMusic(const char* pszName, const char* pszSource)
{
    MusicScore score;
    std::string error;
    if (!ReadMusicScoreFile(pszSource, score, nullptr, error)) {
        ReportSoundContentFault(error);
        return;
    }
    std::shared_ptr<const XAudioSound> pSound;
    XString failure;
    if (XFAILED(XAudioSound::Load(pszName, pSound, failure))) {
        ReportSoundContentFault(std::string("'") + pszName + "' does not decode: " + failure.CStr());
        return;
    }
    const std::string name = std::string("'") + pszName + "'";
    // The length must match to the frame: 32 bars of 4 beats at tempo 120 last 64 seconds, which
    // at 44100 Hz is 2822400 frames. A mismatch is reported but does not end the check.
    if (pSound->GetChannels() != 2 || pSound->GetSampleRate() != score.uRate || pSound->GetFrames() != score.Frames())
        ReportSoundContentFault(name + " holds " + std::to_string(pSound->GetFrames()) + " frames of " +
                           std::to_string(pSound->GetChannels()) + " channels at " + std::to_string(pSound->GetSampleRate()) +
                           " Hz; its score makes " + std::to_string(score.Frames()) + " of 2 at " + std::to_string(score.uRate));
    uint32_t uMusic = 0;
    FindSoundLevelTarget("Music", uMusic);
    CheckSoundFileLevel(pszName, *pSound, uMusic);
    // The rest concerns the loop point, which a piece played once does not have.
    if (!score.bLoop) return;
    if (score.Seconds() < MusicContentLimits::kMinLoopSeconds)
        ReportSoundContentFault(name + " loops after " + SoxNumber(score.Seconds()) + " s, before a minute");
    // The file's own rate and channel count are used, since they may differ from the score's at
    // this point. Dividing by 32768 brings 16-bit samples to the range -1 to 1: 16384 becomes 0.5.
    SoundSamples decoded{pSound->GetSampleRate(), pSound->GetChannels(), {}};
    for (size_t u = 0; u < static_cast<size_t>(pSound->GetFrames()) * pSound->GetChannels(); ++u)
        decoded.samples.push_back(pSound->GetSamples()[u] * (1.0f / 32768.0f));
    if (!LoopsWithoutClick(decoded)) ReportSoundContentFault(name + " clicks where it loops");
}
