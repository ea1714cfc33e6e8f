#pragma once
// The sound content: the event description "audio:/PC/Fracas.fev" (content/audio/PC/Fracas.fev,
// read by the game as it stands) and the lip-sync table "audio:/<group path>.lsd" of every group
// the description marks "LipSync", written from it; and their check in the lint.
//
// A table lists every event of its group, in order, with one id per variation: the name hash of
// the variation's sound file name without its folders and extension ("Speech/Classic/Hello2.wav"
// gives SoundNameHash("Hello2")).

#include <cstdint>
#include <string>
#include <vector>

class XAudioProject;
namespace QelScript {
class Datum;
}

// The tables the description names, relative to the content root ("audio/Speech/Classic.lsd");
// none when it does not read.
std::vector<std::string> ListLipSyncTables(const std::string& source);

// Writes the description as it stands ("Fracas.fev") and each of its tables into the folder; false
// with the reader's first report when the description does not read cleanly, or when two tables
// would have one file name.
bool ProduceEventDescription(const std::string& source, const std::string& folder, std::string& error,
                             std::vector<std::string>& inputs);

// The table's text for a group of the description.
std::string LipSyncTableText(const XAudioProject& project, uint32_t uGroup);

// The description loads through the audio manager as the game loads it, on the null output:
// the project "Fracas" with its eight categories; every group loads, its sound files decode and
// a lip-sync group's table reads. Against the content tree of the source: every event plays
// sounds, each made by a sound producer for the event's category, and every file the producers
// make is played by an event; each speech bank's lines are the events of its group, in order,
// with the takes as their sounds.
void CheckEventDescription(const char* pszName, const char* pszSource);

// A theme's reverb is a preset of the shipped description, its three sound groups are groups of
// it and its music, ambient and intro tracks and its debris are events of it (part of the themes'
// check).
void CheckThemeSounds(const QelScript::Datum* pTheme);

// "scripts:/Scripts/Speech.txt": every bank reads, speaks a lip-sync group of the description
// ("<Speech.SoundGroup>/<bank>"), "Classic" is there, and every computer team's bank is a bank of it.
void CheckSpeechBanks(const char* pszName);
