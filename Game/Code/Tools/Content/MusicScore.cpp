/*
 * Reads a score's text into tracks of timed notes and mixes them into one stereo sound.
 * ReadMusicScore takes the piece's tempo and length first, then each track with its instrument and
 * its notes, which ParseMusicNotes places in beats. RenderMusicScore has LayMusicTrack add track
 * after track to a shared mix, with FindMusicNoteSound rendering a pitch and take once and reusing
 * it. Reverb, the loop cut or closing fade, and the level follow in that order, once the mix is
 * complete.
 */
#include "Content/MusicScore.h"

#include "Content/ContentSourceBlock.h"
#include "Content/SoundLevel.h"
#include "Content/SoxEffectChain.h"

#include <algorithm>
#include <cmath>
#include <map>

using QelScript::Datum;

namespace {

// "C4", "F#3", "Bb2": semitones from A4; false for anything else.
bool ParseMusicPitch(const std::string& text, int32_t& rSemitones)
{
    // Octaves begin at C, so within one octave A and B lie above C to G: C4 is 9 semitones below
    // A4 and B4 is 2 above.
    static constexpr int32_t c_fromA[] = {0, 2, -9, -7, -5, -4, -2};  // A B C D E F G
    if (text.size() < 2 || text.size() > 3 || text[0] < 'A' || text[0] > 'G') return false;
    int32_t n = c_fromA[text[0] - 'A'];
    size_t uAt = 1;
    // Only the second character can be a sign, so the note "B" and the flat "b" never clash. "Bb2"
    // gives 2 - 1 - 24 = -23. For "C#", with no octave, the length test that follows fails before
    // anything past the end is read.
    if (text[uAt] == '#' || text[uAt] == 'b') n += text[uAt++] == '#' ? 1 : -1;
    if (uAt + 1 != text.size() || text[uAt] < '0' || text[uAt] > '8') return false;
    rSemitones = n + (text[uAt] - '4') * 12;
    return true;
}

bool ReadMusicTrack(const Datum& entry, uint32_t uIndex, const MusicScore& score, const SoundRecipeContext& context,
                    MusicTrack& rTrack, std::string& error)
{
    const ContentSourceBlock block(entry, "track " + std::to_string(uIndex + 1));
    std::string notes;
    if (!block.Accept({"Instrument", "Notes", "Gain", "Pan", "Hold"}, {}, error) || !block.Require("Instrument", error) ||
        !block.Require("Notes", error) || !block.String("Notes", 64 * 1024, notes, error) ||
        !block.Number("Gain", 0.0, 16.0, rTrack.fGain, error) || !block.Number("Pan", -1.0, 1.0, rTrack.fPan, error) ||
        !block.Flag("Hold", rTrack.bHold, error))
        return false;
    std::string reason;
    // The parser knows nothing of the file, so its reason is wrapped in a fault of the "Notes"
    // entry.
    if (!ParseMusicNotes(notes, rTrack.notes, rTrack.fBeats, reason)) {
        error = block.Fault(block.Find("Notes"), reason);
        return false;
    }
    // An instrument is a recipe inline or the name of a recipe file below the score's folder.
    const Datum* pInstrument = block.Find("Instrument");
    // An entry without children is taken as a recipe's name, one with children as the recipe
    // itself.
    if (pInstrument->GetCount() == 0) {
        std::string name;
        if (!block.String("Instrument", 256, name, error)) return false;
        if (!ReadSoundRecipeFile(name, context, rTrack.instrument, reason)) {
            error = block.Fault(pInstrument, reason);
            return false;
        }
    } else if (!ReadSoundRecipe(*pInstrument, context, rTrack.instrument, error)) {
        return false;
    }
    // Notes are mixed sample for sample with no resampling, so an instrument at another rate would
    // sound at the wrong pitch and speed.
    if (rTrack.instrument.uRate != score.uRate) {
        error = block.Fault(block.Find("Instrument"), "the instrument's rate is not the score's");
        return false;
    }
    return true;
}

// One sound of an instrument, at a pitch and take, in mono.
using MusicNoteSounds = std::map<std::pair<int32_t, uint32_t>, SoundSamples>;

// The key holds pitch and take but not the instrument, so a map must serve one track only. The
// pointer handed out stays good while more sounds are added, because a std::map does not move its
// elements.
bool FindMusicNoteSound(const MusicTrack& track, int32_t nPitch, uint32_t uTake, MusicNoteSounds& sounds,
                        const SoundSamples*& rpSound, std::string& error)
{
    const auto key = std::make_pair(nPitch, uTake);
    auto it = sounds.find(key);
    if (it == sounds.end()) {
        SoundSamples sound;
        // Twelve semitones double the frequency: -12 gives a ratio of 0.5, and 0, which is A4,
        // leaves the recipe at its own pitch.
        if (!RenderSoundRecipe(track.instrument, uTake, sound, error, std::pow(2.0, nPitch / 12.0)) ||
            !RunSoxEffects(sound, {}, 1, 1, error))
            return false;
        it = sounds.emplace(key, std::move(sound)).first;
    }
    rpSound = &it->second;
    return true;
}

// Lays every note of the track over the sound from frame uFrom on, up to uLength frames of notes.
bool LayMusicTrack(const MusicScore& score, const MusicTrack& track, size_t uFrom, size_t uLength,
                   MusicNoteSounds& sounds, SoundSamples& rMix, std::string& error)
{
    // Kept as a fraction and rounded only at each note's start, so long pieces do not drift. Tempo
    // 120 at 44100 Hz makes 22050 frames a beat.
    const double fBeatFrames = 60.0 / score.fTempo * score.uRate;
    // The squares of the two gains add up to 1, which keeps the power even across the stereo
    // field: the centre gives 0.707 on both sides, and a pan of 1 gives 0 and 1.
    const double fLeft = std::sqrt((1.0 - track.fPan) * 0.5), fRight = std::sqrt((1.0 + track.fPan) * 0.5);
    // A fortieth of a second, 1102 frames at 44100 Hz.
    const size_t uFade = score.uRate / 40;
    // Starts from zero in each call, so both passes of a looping piece pick the same takes for the
    // same notes.
    uint32_t uPlayed = 0;
    // A track shorter than the piece repeats until the piece is full: 8 beats in a piece of 32 are
    // laid at beats 0, 8, 16 and 24. The test on fBeats keeps an empty track from looping forever.
    for (double fPass = 0.0; track.fBeats > 0.0 && fPass * fBeatFrames < uLength; fPass += track.fBeats) {
        for (const MusicNote& note : track.notes) {
            const size_t uStart = static_cast<size_t>(std::llround((fPass + note.fBeat) * fBeatFrames));
            // Notes are stored in order of time, so none after this one can start within the
            // length either.
            if (uStart >= uLength) break;
            for (int32_t nPitch : note.pitches) {
                const SoundSamples* pSound = nullptr;
                if (!FindMusicNoteSound(track, nPitch, uPlayed++ % track.instrument.variations.size(), sounds, pSound, error))
                    return false;
                // Only the end of the whole mix cuts a note, not uLength, so a tail from the first
                // pass rings on into the second. The inner minimum keeps the unsigned subtraction
                // from wrapping when a start lies past the mix.
                size_t uFrames = std::min(pSound->Frames(), rMix.Frames() - std::min(rMix.Frames(), uFrom + uStart));
                const size_t uHeld = static_cast<size_t>(std::llround(note.fBeats * fBeatFrames));
                // A held note stops after its written beats plus a short fade; without "Hold" the
                // instrument's sound plays out in full.
                if (track.bHold) uFrames = std::min(uFrames, uHeld + uFade);
                for (size_t u = 0; u < uFrames; ++u) {
                    double f = pSound->samples[u] * track.fGain;
                    // Falls in a straight line from 1: with 22050 frames held and a fade of 1102,
                    // frame 22601 is at half volume.
                    if (track.bHold && u > uHeld) f *= static_cast<double>(uHeld + uFade - u) / uFade;
                    float* pOut = &rMix.samples[(uFrom + uStart + u) * 2];
                    pOut[0] += static_cast<float>(f * fLeft);
                    pOut[1] += static_cast<float>(f * fRight);
                }
            }
        }
    }
    return true;
}

}  // namespace

// The renderer and CheckMusic both take the length from here, so they round alike.
size_t MusicScore::Frames() const
{
    return static_cast<size_t>(std::llround(Seconds() * uRate));
}

double MusicScore::Seconds() const
{
    // The cast comes first so that the product is made in floating point and cannot overflow an
    // integer. 16 bars of 4 beats at tempo 120 last 32 seconds.
    return static_cast<double>(uBars) * uBeats * 60.0 / fTempo;
}

bool ParseMusicNotes(const std::string& text, std::vector<MusicNote>& rNotes, double& rBeats, std::string& error)
{
    rNotes.clear();
    rBeats = 0.0;
    size_t uWords = 0;
    for (size_t uAt = 0; uAt < text.size();) {
        if (text[uAt] == ' ' || text[uAt] == '|' || text[uAt] == '\t') {
            ++uAt;
            continue;
        }
        const size_t uEnd = std::min(text.find_first_of(" |\t", uAt), text.size());
        const std::string word = text.substr(uAt, uEnd - uAt);
        uAt = uEnd;
        // Rests count towards the limit too, since words are counted before they are read.
        if (++uWords > MusicScoreLimits::kMaxNotes) {
            error = "a track has at most " + std::to_string(MusicScoreLimits::kMaxNotes) + " notes";
            return false;
        }
        const size_t uSlash = word.find('/');
        MusicNote note;
        note.fBeat = rBeats;
        std::vector<double> beats;
        bool bRead = uSlash != std::string::npos && ParseContentNumbers(word.substr(uSlash + 1), 1, beats) &&
                     beats.size() == 1 && beats[0] > 0.0 && beats[0] <= 64.0;
        const std::string pitches = bRead ? word.substr(0, uSlash) : "";
        // The "<=" allows one more turn after a closing "+", so "A3+" ends in an empty pitch and
        // is refused, as is "/1" with no pitch. A chord holds at most 8 pitches.
        for (size_t uFrom = 0; bRead && pitches != "-" && uFrom <= pitches.size();) {
            const size_t uPlus = std::min(pitches.find('+', uFrom), pitches.size());
            int32_t nPitch = 0;
            bRead = ParseMusicPitch(pitches.substr(uFrom, uPlus - uFrom), nPitch) && note.pitches.size() < 8;
            note.pitches.push_back(nPitch);
            uFrom = uPlus + 1;
        }
        if (!bRead) {
            error = "'" + word + "' is no note: \"<pitch>/<beats>\" (\"C4/1\", \"F#3+A3/0.5\") or a rest \"-/<beats>\"";
            return false;
        }
        note.fBeats = beats[0];
        // A rest moves the time on but stores nothing: "C4/1 -/1 E4/2" leaves notes at beats 0 and
        // 2 and a length of 4. A track of rests alone is accepted and stays silent.
        rBeats += note.fBeats;
        if (!note.pitches.empty()) rNotes.push_back(std::move(note));
    }
    if (rBeats <= 0.0) {
        error = "a track has at least one note or rest";
        return false;
    }
    return true;
}

bool ReadMusicScore(const Datum& root, const SoundRecipeContext& context, MusicScore& rScore, std::string& error)
{
    const ContentSourceBlock block(root, root.GetName().CStr());
    // Clears whatever the caller's score held, so keys left out get the defaults.
    rScore = {};
    if (!block.Accept({"Tempo", "Beats", "Bars", "Rate", "Loop", "Reverb"}, {"Track"}, error) ||
        !block.Require("Tempo", error) || !block.Require("Bars", error) ||
        !block.Number("Tempo", 20.0, 300.0, rScore.fTempo, error) || !block.Integer("Beats", 1, 16, rScore.uBeats, error) ||
        !block.Integer("Bars", 1, MusicScoreLimits::kMaxBars, rScore.uBars, error) ||
        !block.Integer("Rate", SoundRecipeLimits::kMinRate, SoundRecipeLimits::kMaxRate, rScore.uRate, error) ||
        !block.Flag("Loop", rScore.bLoop, error) || !block.Number("Reverb", 0.0, 100.0, rScore.fReverb, error))
        return false;
    // Checked before the tracks, so an overlong piece is refused before any instrument is read.
    if (rScore.Seconds() > MusicScoreLimits::kMaxSeconds) {
        error = block.Fault(block.Find("Bars"), "the piece lasts more than " +
                                                    SoxNumber(MusicScoreLimits::kMaxSeconds) + " seconds");
        return false;
    }
    const std::vector<const Datum*> tracks = block.All("Track");
    if (tracks.empty() || tracks.size() > MusicScoreLimits::kMaxTracks) {
        error = block.Fault(nullptr, "a score has 1 to " + std::to_string(MusicScoreLimits::kMaxTracks) + " tracks");
        return false;
    }
    for (const Datum* pTrack : tracks) {
        // The track joins the score first and is filled in place, so after a failure the score may
        // hold a half-read track.
        rScore.tracks.emplace_back();
        if (!ReadMusicTrack(*pTrack, static_cast<uint32_t>(rScore.tracks.size() - 1), rScore, context,
                            rScore.tracks.back(), error))
            return false;
    }
    return true;
}

bool RenderMusicScore(const MusicScore& score, SoundSamples& rSound, std::string& error)
{
    const size_t uLength = score.Frames();
    // A looping piece is laid twice in a row, so that its second pass already carries the tails of
    // notes that ring over the end of the first.
    const size_t uPasses = score.bLoop ? 2 : 1;
    rSound = {score.uRate, 2, {}};
    rSound.Resize(uLength * uPasses);
    for (const MusicTrack& track : score.tracks) {
        MusicNoteSounds sounds;
        for (size_t uPass = 0; uPass < uPasses; ++uPass)
            if (!LayMusicTrack(score, track, uPass * uLength, uLength, sounds, rSound, error)) return false;
    }
    if (score.fReverb > 0.0f && !RunSoxEffects(rSound, {{"reverb", {SoxNumber(score.fReverb)}}}, 2, 1, error)) return false;
    // Whatever length the reverb leaves, the cut below counts on exactly whole passes.
    rSound.Resize(uLength * uPasses);
    if (score.bLoop) {
        // The second pass, begun an eighth of a beat early: its loop point falls between notes.
        const size_t uLead = static_cast<size_t>(std::llround(7.5 / score.fTempo * score.uRate));
        // An eighth of a beat lasts 7.5 / tempo seconds, 2756 frames at tempo 120 and 44100 Hz.
        // For a pass of 2822400 frames, 2819644 are dropped from the front, and the Resize then
        // trims the remaining 2825156 to one pass. Two samples make a frame.
        rSound.samples.erase(rSound.samples.begin(), rSound.samples.begin() + static_cast<ptrdiff_t>((uLength - uLead) * 2));
        rSound.Resize(uLength);
    } else
        FadeSound(rSound, 0.0, std::min(0.5, score.Seconds() / 4.0));
    // The level comes last because overlapping notes, reverb and fade all change it. A piece that
    // does not loop has by now been faded out over a quarter of its length, at most half a second.
    uint32_t uMusic = 0;
    FindSoundLevelTarget("Music", uMusic);
    BringToSoundLevel(rSound, uMusic);
    return true;
}
