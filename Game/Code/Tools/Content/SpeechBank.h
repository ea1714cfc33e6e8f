#pragma once
// Speech banks: the readable source of a team's voice (".speech.txt"). A bank is a voice and the
// lines the game queues, each with the words of its takes:
//
//     Classic
//     {
//         Voice = "en+m3"; Speed = 185; Pitch = 70; Range = 80;
//         Shift = 400; Chorus = 1;
//         MinSeconds = 0.2; MaxSeconds = 2.5;
//         Line { Name = "Jump"; Take = "Hup!"; Take = "Up we go!"; }
//         Line { Name = "GrubDeath"; Take = "Oh no..."; Take = "Goodbye, cruel world!"; }
//     }
//
// espeak-ng speaks every take with the voice (a language and variant of espeak-ng-data, words a
// minute, pitch and range), then libsox shifts it (cents) and, with Chorus, thickens it, so that
// the creatures sound small and cheerful; silence before and after the words is cut. Each take
// lasts MinSeconds to MaxSeconds, which the lint holds it to. content/README.md has the table.
//
// A team's voice speaks the lip-sync group "Speech/<bank>" of the event description. A bank of
// other spoken lines (the narrator's) names its group instead, `Group = "Fracas/Narrator/Contingency";`,
// whose events "<Group>/<Line>" play its takes.
//
// Banks are outside input to the build: names, words, counts and the voice are bounded, and the
// voice is a name of espeak-ng's, never a path.

#include "Content/SoundSamples.h"

#include "QelScript/Datum.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SpeechBankLimits {
inline constexpr uint32_t kMaxLines = 128;
inline constexpr uint32_t kMaxTakes = 8;
inline constexpr size_t kMaxWords = 200;
inline constexpr size_t kMaxName = 48;
inline constexpr size_t kMaxGroup = 64;
inline constexpr uint32_t kRate = 22050;  // espeak-ng's own
inline constexpr double kMaxSeconds = 20.0;
}  // namespace SpeechBankLimits

struct SpeechVoice
{
    std::string voice = "en";
    uint32_t uSpeed = 175;  // words a minute
    uint32_t uPitch = 50;   // espeak-ng's 0 to 99
    uint32_t uRange = 50;
    float fShift = 0.0f;  // cents
    bool bChorus = false;
    float fMinSeconds = 0.1f;
    float fMaxSeconds = 3.0f;
};

struct SpeechLine
{
    std::string name;
    std::vector<std::string> takes;  // the words, at least one
};

struct SpeechBank
{
    std::string name;
    std::string group;  // empty: a team's voice, "Speech/<name>"
    SpeechVoice voice;
    std::vector<SpeechLine> lines;

    // The description's group whose events are the lines.
    std::string EventGroup() const { return group.empty() ? "Speech/" + name : group; }
};

// Reads the bank of the block (a bank file's wrapping entry, named after the bank); false with
// "<file>(<line>): <block>: <reason>".
bool ReadSpeechBank(const QelScript::Datum& root, SpeechBank& rBank, std::string& error);

// Speaks the words with the voice at SpeechBankLimits::kRate in mono; false with the reason.
using SpeechSpeaker = bool (*)(const SpeechVoice& voice, const std::string& words, SoundSamples& rSound,
                               std::string& error);
// espeak-ng through its library, started once on the content tool's one thread. Its output
// depends on what it spoke before in the process (SpeechContent.h speaks each bank in a process
// of its own).
bool SpeakWithEspeak(const SpeechVoice& voice, const std::string& words, SoundSamples& rSound, std::string& error);

// A take of a line, spoken, shifted, trimmed and brought to the speech level.
bool RenderSpeechTake(const SpeechBank& bank, uint32_t uLine, uint32_t uTake, SpeechSpeaker pfnSpeak,
                      SoundSamples& rSound, std::string& error);
