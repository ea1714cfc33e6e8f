/*
 * Turns a speech bank's source into one Ogg Vorbis file per take, and checks a finished take
 * against the same source. Listing, producing and checking each read the bank afresh through
 * ReadSpeechBankFile, and the first two name files through SpeechTakeOutput, so the names listed
 * are the names written. ProduceSpeechBank works in a forked child, which runs
 * ProduceSpeechBankWith with espeak-ng and sends the reason of a failure back through a pipe.
 * ProduceSpeechBankWith itself speaks in the caller's process.
 */
#include "Content/SpeechContent.h"

#include "Content/ContentSourceFile.h"
#include "Content/SoundContent.h"
#include "Content/SoundFileWriter.h"
#include "Content/SoundLevel.h"

#include "media/XAudioSound.h"

#include "QelScript/QelScript.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kSpeechBankSuffix = ".speech.txt";

std::string SpeechBankStem(const std::string& source)
{
    std::string name = std::filesystem::path(source).filename().string();
    if (name.ends_with(kSpeechBankSuffix)) name.resize(name.size() - std::char_traits<char>::length(kSpeechBankSuffix));
    return name;
}

}  // namespace

// Takes count from 0 in the code and from 1 in file names: take 0 of the line "Jump" in
// "Classic.speech.txt" gives "audio/PC/Speech/Classic/Jump1.ogg".
std::string SpeechTakeOutput(const std::string& source, const std::string& line, uint32_t uTake)
{
    return "audio/PC/Speech/" + SpeechBankStem(source) + "/" + line + std::to_string(uTake + 1) + ".ogg";
}

bool ReadSpeechBankFile(const std::string& source, SpeechBank& rBank, std::string& error)
{
    if (!ReadContentSourceTree(source, [&](const QelScript::Datum& root) { return ReadSpeechBank(root, rBank, error); }, error))
        return false;
    // The name can only be compared after the read, so rBank is already filled when this test
    // fails; callers must go by the result.
    if (rBank.name != SpeechBankStem(source)) {
        error = source + ": the bank's entry is named '" + rBank.name + "', not after its file";
        return false;
    }
    return true;
}

std::vector<SpeechBank> ReadShippedSpeechBanks(const std::string& contentRoot)
{
    std::vector<std::string> sources;
    std::error_code code;
    // With the error code, a missing folder does not throw but leaves nothing to iterate, and the
    // result is empty.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(contentRoot) / kSpeechBankFolder, code))
        if (entry.path().string().ends_with(kSpeechBankSuffix)) sources.push_back(entry.path().string());
    // A directory is iterated in no specified order; sorting the paths makes the order of the
    // banks repeatable.
    std::sort(sources.begin(), sources.end());
    std::vector<SpeechBank> banks;
    for (const std::string& source : sources) {
        SpeechBank bank;
        std::string error;
        if (ReadSpeechBankFile(source, bank, error)) banks.push_back(std::move(bank));
    }
    return banks;
}

std::vector<std::string> ListSpeechOutputs(const std::string& source)
{
    SpeechBank bank;
    std::string error;
    std::vector<std::string> outputs;
    if (!ReadSpeechBankFile(source, bank, error)) return outputs;
    for (const SpeechLine& line : bank.lines)
        for (uint32_t u = 0; u < line.takes.size(); ++u) outputs.push_back(SpeechTakeOutput(source, line.name, u));
    return outputs;
}

bool ProduceSpeechBankWith(const std::string& source, const std::string& folder, SpeechSpeaker pfnSpeak,
                           std::string& error)
{
    SpeechBank bank;
    if (!ReadSpeechBankFile(source, bank, error)) return false;
    uint32_t uSpeech = 0;
    FindSoundLevelTarget("Speech", uSpeech);
    for (uint32_t uLine = 0; uLine < bank.lines.size(); ++uLine) {
        const SpeechLine& line = bank.lines[uLine];
        for (uint32_t uTake = 0; uTake < line.takes.size(); ++uTake) {
            SoundSamples sound;
            std::string bytes, reason;
            // The encoder runs only once the take has rendered, so the reason is that of the step
            // that failed.
            if (!RenderSpeechTake(bank, uLine, uTake, pfnSpeak, sound, reason) ||
                !EncodeOggVorbisWithin(sound, GetSoundLevelTarget(uSpeech).fPeak, bytes, reason)) {
                error = source + ": line '" + line.name + "', take " + std::to_string(uTake + 1) + ": " + reason;
                return false;
            }
            const std::string name = std::filesystem::path(SpeechTakeOutput(source, line.name, uTake)).filename().string();
            if (!WriteContentOutput(folder, name, bytes, error)) return false;
        }
    }
    return true;
}

bool ProduceSpeechBank(const std::string& source, const std::string& folder, std::string& error,
                       std::vector<std::string>&)
{
    // espeak-ng carries state from one utterance into the next (its voice's flutter and phase) and
    // cannot be started twice in a process: each bank is spoken by a process of its own, started
    // fresh, so a bank gives the same bytes whatever was spoken before it.
    int fds[2];
    if (pipe(fds) != 0) {
        error = source + ": no pipe for the speaking process";
        return false;
    }
    // The child inherits a copy of any unwritten stdio text, which would appear twice if both
    // processes came to flush it.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string reason;
        const bool bSpoken = ProduceSpeechBankWith(source, folder, SpeakWithEspeak, reason);
        // A write to a pipe may take only part of the bytes, so the loop goes on from where the
        // last one stopped.
        for (size_t uAt = 0; uAt < reason.size();) {
            const ssize_t nWritten = write(fds[1], reason.data() + uAt, reason.size() - uAt);
            if (nWritten <= 0) break;
            uAt += static_cast<size_t>(nWritten);
        }
        // Ends the child without the exit handlers, static destructors and stdio flush that belong
        // to the parent.
        _exit(bSpoken ? 0 : 1);
    }
    // The parent's copy of the write end must be closed before reading, or the read below would
    // never see the end of the pipe.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        error = source + ": no process to speak the bank";
        return false;
    }
    std::string reason;
    char buffer[512];
    // Reading comes before waiting: a child blocked on a full pipe would never exit.
    for (ssize_t nRead; (nRead = read(fds[0], buffer, sizeof(buffer))) > 0;) reason.append(buffer, static_cast<size_t>(nRead));
    close(fds[0]);
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    // A child ended by a signal has no exit status and counts as failed, with the general message
    // if it sent no reason.
    if (WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) return true;
    error = reason.empty() ? source + ": the speaking process failed" : reason;
    return false;
}

void CheckSpeechTake(const char* pszName, const char* pszSource)
{
    SpeechBank bank;
    std::string error;
    if (!ReadSpeechBankFile(pszSource, bank, error)) {
        ReportSoundContentFault(error);
        return;
    }
    std::shared_ptr<const XAudioSound> pSound;
    XString failure;
    if (XFAILED(XAudioSound::Load(pszName, pSound, failure))) {
        ReportSoundContentFault(std::string("'") + pszName + "' does not decode: " + failure.CStr());
        return;
    }
    // The cast keeps the fraction: 33075 frames at 22050 Hz last 1.5 s, where whole numbers would
    // give 1.
    const double fSeconds = static_cast<double>(pSound->GetFrames()) / pSound->GetSampleRate();
    if (pSound->GetSampleRate() != SpeechBankLimits::kRate || pSound->GetChannels() != 1)
        ReportSoundContentFault(std::string("'") + pszName + "' is not mono at " + std::to_string(SpeechBankLimits::kRate) + " Hz");
    if (fSeconds < bank.voice.fMinSeconds || fSeconds > bank.voice.fMaxSeconds)
        ReportSoundContentFault(std::string("'") + pszName + "' lasts " + SoxNumber(fSeconds) + " s, outside its bank's " +
                            SoxNumber(bank.voice.fMinSeconds) + " to " + SoxNumber(bank.voice.fMaxSeconds) + " s");
    uint32_t uSpeech = 0;
    FindSoundLevelTarget("Speech", uSpeech);
    CheckSoundFileLevel(pszName, *pSound, uSpeech);
}
