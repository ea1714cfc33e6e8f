#pragma once
// Music scores: the readable source of a piece (".music.txt"). A score is a tempo, a length in
// bars and tracks of notes, each played by an instrument that is a sound recipe (SoundRecipe.h),
// inline or a file below the score's folder, sounding A4 (440 Hz) at its oscillators' frequencies:
//
//     Frontend
//     {
//         Tempo = 120; Beats = 4; Bars = 32; Loop = 1; Reverb = 25;
//         Track
//         {
//             Gain = 0.7; Pan = -0.2; Hold = 1;
//             Notes = "C3/2 G3/2 | A3/2 F3/2";
//             Instrument { Seconds = 1; Layer { Source = "Saw"; Frequency = 440; Level = "0 1; 1 0"; } }
//         }
//         Track { Notes = "A4/1 A4/1"; Instrument = "Instruments/Kick.sound.txt"; }
//     }
//
// Notes are words separated by spaces: "<pitch>/<beats>" with a pitch in scientific notation
// ("C4", "F#3", "Bb2"), chords joined by '+' ("C4+E4+G4/4"), "-/<beats>" a rest, and '|' a bar
// line (only read). A track's notes repeat until the piece ends. With Hold, a note stops at its
// length (a short fade); without, the instrument's whole sound plays (drums). A looping piece is
// laid out twice and its second pass kept, begun an eighth of a beat early so that the loop point
// falls between notes; the notes and the reverb that ring past its end sound again over its
// start, so the file loops without a seam. content/README.md has the table.
//
// Scores are outside input to the build: the length (5 minutes), tempo, counts and the notes'
// pitches are bounded.

#include "Content/SoundRecipe.h"
#include "Content/SoundSamples.h"

#include "QelScript/Datum.h"

#include <cstdint>
#include <string>
#include <vector>

namespace MusicScoreLimits {
inline constexpr uint32_t kMaxTracks = 16;
inline constexpr uint32_t kMaxNotes = 4096;  // the words of a track
inline constexpr uint32_t kMaxBars = 512;
inline constexpr double kMaxSeconds = 300.0;
}  // namespace MusicScoreLimits

struct MusicNote
{
    double fBeat = 0.0;     // from the track's start
    double fBeats = 1.0;    // length
    std::vector<int32_t> pitches;  // semitones from A4; empty for a rest
};

struct MusicTrack
{
    SoundRecipe instrument;
    std::vector<MusicNote> notes;
    double fBeats = 0.0;  // the length of one pass of the notes
    float fGain = 1.0f;
    float fPan = 0.0f;
    bool bHold = false;
};

struct MusicScore
{
    float fTempo = 120.0f;  // beats a minute
    uint32_t uBeats = 4;    // a bar
    uint32_t uBars = 8;
    uint32_t uRate = 22050;
    bool bLoop = true;
    float fReverb = 0.0f;
    std::vector<MusicTrack> tracks;

    size_t Frames() const;
    double Seconds() const;
};

// Reads the score of the block (a score file's wrapping entry); false with
// "<file>(<line>): <block>: <reason>".
bool ReadMusicScore(const QelScript::Datum& root, const SoundRecipeContext& context, MusicScore& rScore,
                    std::string& error);
// Reads a track's notes ("C4/1 E4+G4/2 -/1 | ..."); false with the reason.
bool ParseMusicNotes(const std::string& text, std::vector<MusicNote>& rNotes, double& rBeats, std::string& error);

// The piece in two channels at its rate and the music level.
bool RenderMusicScore(const MusicScore& score, SoundSamples& rSound, std::string& error);
