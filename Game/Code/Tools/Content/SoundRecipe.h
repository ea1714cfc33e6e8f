#pragma once
// Sound recipes: the readable source of a sound effect (".sound.txt", or an Instrument block inline
// in a music score). A recipe is a length, a rate, channels and layers mixed over silence:
//
//     Sound
//     {
//         Seconds = 1.2; Rate = 22050; Channels = 1; Category = "SFX";
//         Variation { Seed = 1; }
//         Variation { Seed = 2; Pitch = -150; Gain = 0.9; }
//         Layer
//         {
//             Source = "Brown"; Level = "0 0; 0.01 1; 1.2 0";
//             Filter { Type = "LowPass"; CutOff = "0 3000; 0.8 300"; Resonance = 1.5; }
//             Distortion = 12; Echo = "0.8 0.6 80 0.3";
//         }
//         Layer { Source = "Sine"; Frequency = "90 30"; Seconds = 0.5; Level = "0 1; 0.5 0"; }
//         Reverb = 40;
//     }
//
// A layer's source is an oscillator (Sine, Square, Saw, Triangle: Frequency is its pitch, swept
// from the first to the second number), a noise (White, Pink, Brown) or Sample, the sound of
// another recipe (Sample names its file). libsox makes the sources and runs the effects; a
// filter whose CutOff moves runs as a state-variable filter of ours (libsox's filters are fixed).
// Each Variation is one take: its seed draws the noise, its pitch (cents) moves the oscillators,
// its gain scales the mix. The mix is brought to its category's level (SoundLevel.h). A looping
// sound's end is blended into its start, so it repeats without a click. content/README.md has the
// tables.
//
// Recipes are outside input to the build: the length, rate, channels, counts and the nesting of
// Sample recipes are bounded, and every name of a file stays below the folder of the recipe that
// names it.

#include "Content/SoundSamples.h"

#include "QelScript/Datum.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace SoundRecipeLimits {
inline constexpr double kMaxSeconds = 300.0;
inline constexpr uint32_t kMinRate = 8000;
inline constexpr uint32_t kMaxRate = 48000;
inline constexpr uint32_t kMaxLayers = 32;
inline constexpr uint32_t kMaxFilters = 4;
inline constexpr uint32_t kMaxPoints = 64;
inline constexpr uint32_t kMaxVariations = 8;
inline constexpr uint32_t kMaxDepth = 4;
inline constexpr double kMaxFrequency = 20000.0;
}  // namespace SoundRecipeLimits

// A value over time: points "t v" in rising t (seconds from the layer's start), straight between
// them, the first value before the first point and the last after the last.
struct SoundEnvelope
{
    std::vector<float> times;
    std::vector<float> values;

    bool IsConstant() const { return values.size() <= 1; }
    float At(double fSeconds) const;
};

enum class SoundSourceKind : uint32_t
{
    kSine,
    kSquare,
    kSaw,
    kTriangle,
    kWhite,
    kPink,
    kBrown,
    kSample,
};

struct SoundFilter
{
    enum Type : uint32_t
    {
        kLowPass,
        kHighPass,
        kBandPass,
    };
    uint32_t uType = kLowPass;
    SoundEnvelope cutOff;  // Hz
    float fResonance = 0.707f;  // the filter's Q
};

struct SoundLayer
{
    SoundSourceKind kind = SoundSourceKind::kSine;
    std::shared_ptr<const struct SoundRecipe> pSample;  // for kSample: the named recipe, read
    float fStart = 0.0f;
    float fSeconds = 0.0f;  // 0: to the sound's end
    float fFrom = 440.0f;   // Hz, for oscillators
    float fTo = 440.0f;
    bool bExponential = true;  // the sweep keeps a ratio per second, else a step of hertz
    SoundEnvelope level;
    float fGain = 1.0f;
    float fPan = 0.0f;  // -1 left .. 1 right
    std::vector<SoundFilter> filters;
    float fDistortion = 0.0f;  // dB of libsox's overdrive; 0 for none
    std::vector<float> echo;   // libsox's echo: gain in, gain out, then delay (ms) and decay pairs
    float fReverb = 0.0f;      // libsox's reverberance, 0 for none
    float fPitch = 0.0f;       // cents
};

struct SoundVariation
{
    uint32_t uSeed = 1;
    float fPitch = 0.0f;  // cents
    float fGain = 1.0f;
};

struct SoundRecipe
{
    float fSeconds = 1.0f;
    uint32_t uRate = 22050;
    uint32_t uChannels = 1;
    uint32_t uCategory = 0;  // SoundLevel's category
    bool bLoop = false;
    float fLoopBlend = 0.05f;  // seconds of the end blended into the start
    float fReverb = 0.0f;
    float fFadeIn = 0.0f;
    float fFadeOut = 0.0f;
    std::vector<SoundLayer> layers;
    std::vector<SoundVariation> variations;  // at least one

    size_t Frames() const;
};

// Where a recipe's names lead: the folder of its source, the files read so far (absolute paths,
// for the build's record of inputs) and how deep in Sample recipes it lies.
struct SoundRecipeContext
{
    std::filesystem::path folder;
    std::vector<std::string>* pInputs = nullptr;
    uint32_t uDepth = 0;
};

// Reads the recipe of the block (a recipe file's wrapping entry or an Instrument block); false
// with "<file>(<line>): <block>: <reason>".
bool ReadSoundRecipe(const QelScript::Datum& block, const SoundRecipeContext& context, SoundRecipe& rRecipe,
                     std::string& error);
// Reads the recipe file of that name below the context's folder.
bool ReadSoundRecipeFile(const std::string& name, const SoundRecipeContext& context, SoundRecipe& rRecipe,
                         std::string& error);

// The variation's take of the recipe, at its category's level. fFrequencyScale moves every
// oscillator (a music score plays an instrument at its notes so); a Sample layer plays its
// recipe's take of the same number (modulo its count).
bool RenderSoundRecipe(const SoundRecipe& recipe, uint32_t uVariation, SoundSamples& rSound, std::string& error,
                       double fFrequencyScale = 1.0);
