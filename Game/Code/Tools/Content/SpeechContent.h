#pragma once
// The creatures' speech: each bank "audio/PC/Speech/<Bank>.speech.txt" (SpeechBank.h) makes one
// Ogg Vorbis file per take of each line, "audio:/PC/Speech/<Bank>/<Line><n>.ogg" (n from 1). The
// description's group "Speech/<Bank>" plays them: one event per line, its sounds the takes in
// order, so its lip-sync table lists one id per take in take order. The lint decodes each take
// and holds its length to the bank's limits.

#include "Content/SpeechBank.h"

#include <string>
#include <vector>

// The file of a take, relative to the content root.
std::string SpeechTakeOutput(const std::string& source, const std::string& line, uint32_t uTake);

// Reads the bank file (its wrapping entry named after the file); false with the reason.
bool ReadSpeechBankFile(const std::string& source, SpeechBank& rBank, std::string& error);

// The banks of the content tree below the root that read, in file order.
std::vector<SpeechBank> ReadShippedSpeechBanks(const std::string& contentRoot);
// The folder of the banks, relative to the content root.
inline constexpr const char* kSpeechBankFolder = "audio/PC/Speech";

std::vector<std::string> ListSpeechOutputs(const std::string& source);
bool ProduceSpeechBank(const std::string& source, const std::string& folder, std::string& error,
                       std::vector<std::string>& inputs);
// The producer with another speaker in place of espeak-ng (the fuzz target's silent one).
bool ProduceSpeechBankWith(const std::string& source, const std::string& folder, SpeechSpeaker pfnSpeak,
                           std::string& error);

// The staged take decodes through the game's decoder in mono at the bank's rate, is not silent,
// keeps the speech level and lasts within the bank's limits.
void CheckSpeechTake(const char* pszName, const char* pszSource);
