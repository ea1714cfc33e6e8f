// The takes of sound recipes: each layer made and shaped through libsox, mixed, then the whole
// sound's reverb, fades, loop blend and level.

#include "Content/ContentMath.h"
#include "Content/SoundLevel.h"
#include "Content/SoundRecipe.h"
#include "Content/SoxEffectChain.h"

#include <algorithm>
#include <cmath>

namespace {

// libsox's names of the oscillators and noises, in the order of SoundSourceKind.
constexpr const char* kSoxSynthNames[] = {"sine", "square", "sawtooth", "triangle", "whitenoise", "pinknoise", "brownnoise"};

// An octave is 1200 cents: -150 gives 2^(-0.125), about 0.917, so a 90 Hz oscillator plays at
// about 82.5 Hz.
double CentsToRatio(double fCents)
{
    return std::pow(2.0, fCents / 1200.0);
}

// The layer's source over its frames: libsox's synth, or the take of its sample recipe in mono.
bool MakeSoundLayerSource(const SoundLayer& layer, uint32_t uRate, uint32_t uVariation, double fFrequencyScale,
                          uint32_t uSeed, size_t uFrames, SoundSamples& rSource, std::string& error)
{
    rSource = {uRate, 1, {}};
    if (layer.kind == SoundSourceKind::kSample) {
        SoundSamples sample;
        // Take 3 over a sample with 2 variations plays its take 1. The frequency scale is not
        // handed on, so a note of a music score leaves the sample at its own pitch.
        if (!RenderSoundRecipe(*layer.pSample, uVariation % layer.pSample->variations.size(), sample, error)) return false;
        // With no effects given, this run only folds the take to one channel, as the later steps
        // count one sample per frame.
        if (!RunSoxEffects(sample, {}, 1, uSeed, error)) return false;
        rSource.samples = std::move(sample.samples);
        rSource.Resize(uFrames);
        return true;
    }
    rSource.Resize(uFrames);
    // The trailing "s" makes the length a count of samples instead of seconds. kSample, which has
    // no name in the table, has returned above.
    std::vector<std::string> args = {std::to_string(uFrames) + "s", kSoxSynthNames[static_cast<uint32_t>(layer.kind)]};
    if (layer.kind <= SoundSourceKind::kTriangle) {
        // Frequencies stop just below half the rate, at 10804.5 Hz for a rate of 22050; a tone
        // above half would fold back as a lower one.
        const double fNyquist = uRate * 0.49;
        const double fFrom = std::min(layer.fFrom * fFrequencyScale, fNyquist);
        const double fTo = std::min(layer.fTo * fFrequencyScale, fNyquist);
        // A sweep from 90 to 30 Hz becomes "90/30" when it keeps a ratio and "90:30" when it falls
        // by equal hertz; equal ends give one plain number.
        args.push_back(fFrom == fTo ? SoxNumber(fFrom) : SoxNumber(fFrom) + (layer.bExponential ? "/" : ":") + SoxNumber(fTo));
    }
    return RunSoxEffects(rSource, {{"synth", args}, {"vol", {"0.5"}}}, 1, uSeed, error);
}

// A resonant filter whose cut-off follows its envelope sample by sample: the state-variable
// filter of the trapezoidal integrator, stable at any cut-off below half the rate.
void RunSweptSoundFilter(const SoundFilter& filter, SoundSamples& sound)
{
    // The damping is the inverse of Q: 0.707 gives about 1.414. A resonance of 0 would divide by
    // zero.
    const double fK = 1.0 / filter.fResonance;
    double fState1 = 0.0, fState2 = 0.0;
    for (size_t u = 0; u < sound.samples.size(); ++u) {
        // The limit keeps the tangent's argument below a quarter turn, where the tangent runs to
        // infinity.
        const double fCutOff = std::min<double>(filter.cutOff.At(static_cast<double>(u) / sound.uRate), sound.uRate * 0.45);
        const double fG = std::tan(ContentMath::kPi * fCutOff / sound.uRate);
        const double fA1 = 1.0 / (1.0 + fG * (fG + fK));
        const double fA2 = fG * fA1;
        const double fA3 = fG * fA2;
        const double fIn = sound.samples[u];
        const double fV3 = fIn - fState2;
        const double fBand = fA1 * fState1 + fA2 * fV3;
        const double fLow = fState2 + fA2 * fState1 + fA3 * fV3;
        // Both outputs above read the old states, so the states may move on only after them.
        fState1 = 2.0 * fBand - fState1;
        fState2 = 2.0 * fLow - fState2;
        const double fOut = filter.uType == SoundFilter::kLowPass    ? fLow
                            : filter.uType == SoundFilter::kBandPass ? fBand
                                                                     : fIn - fK * fBand - fLow;
        sound.samples[u] = static_cast<float>(fOut);
    }
}

// libsox's steps of the layer after its source: fixed filters, overdrive, echo, reverb, pitch.
std::vector<SoxEffect> SoundLayerEffects(const SoundLayer& layer, double fPitchCents)
{
    std::vector<SoxEffect> effects;
    for (const SoundFilter& filter : layer.filters) {
        // Moving cut-offs have been run by RunSweptSoundFilter already, so they act before the
        // fixed filters whatever their order in the recipe.
        if (!filter.cutOff.IsConstant()) continue;
        const std::string cutOff = SoxNumber(filter.cutOff.values.front());
        const std::string width = SoxNumber(filter.fResonance) + "q";
        if (filter.uType == SoundFilter::kLowPass) effects.push_back({"lowpass", {"-2", cutOff, width}});
        if (filter.uType == SoundFilter::kHighPass) effects.push_back({"highpass", {"-2", cutOff, width}});
        if (filter.uType == SoundFilter::kBandPass) effects.push_back({"bandpass", {cutOff, width}});
    }
    if (layer.fDistortion > 0.0f) effects.push_back({"overdrive", {SoxNumber(layer.fDistortion), "20"}});
    if (!layer.echo.empty()) {
        SoxEffect echo{"echo", {}};
        for (float f : layer.echo) echo.args.push_back(SoxNumber(f));
        effects.push_back(std::move(echo));
    }
    if (layer.fReverb > 0.0f) effects.push_back({"reverb", {SoxNumber(layer.fReverb)}});
    if (fPitchCents != 0.0) effects.push_back({"pitch", {SoxNumber(fPitchCents)}});
    return effects;
}

// One layer made, shaped and mixed into the sound at its start, pan and level.
bool MixSoundLayer(const SoundRecipe& recipe, const SoundLayer& layer, uint32_t uLayer, uint32_t uVariation,
                   double fFrequencyScale, SoundSamples& rMix, std::string& error)
{
    const SoundVariation& variation = recipe.variations[uVariation];
    const size_t uStart = static_cast<size_t>(std::llround(static_cast<double>(layer.fStart) * recipe.uRate));
    // A layer starting at or past the end adds nothing and is no error; the test also keeps the
    // subtraction below from wrapping.
    if (uStart >= rMix.Frames()) return true;
    const size_t uLeft = rMix.Frames() - uStart;
    const size_t uFrames =
        layer.fSeconds > 0.0f ? std::min<size_t>(uLeft, std::llround(static_cast<double>(layer.fSeconds) * recipe.uRate)) : uLeft;
    // The layer's index in the hash gives two noise layers of one take different noise, while the
    // same recipe repeats its take exactly. The mask keeps the seed non-negative in libsox's
    // signed 32 bits.
    const uint32_t uSeed = ContentMath::Hash(variation.uSeed, static_cast<int32_t>(uLayer)) & 0x7FFFFFFF;
    const bool bSample = layer.kind == SoundSourceKind::kSample;
    // The variation's pitch is applied once: here through the frequency of oscillators, below
    // through the pitch effect for samples. Noise has no frequency and stays unmoved.
    const double fScale = fFrequencyScale * (bSample ? 1.0 : CentsToRatio(variation.fPitch));
    SoundSamples source;
    if (!MakeSoundLayerSource(layer, recipe.uRate, uVariation, fScale, uSeed, uFrames, source, error)) return false;
    for (const SoundFilter& filter : layer.filters)
        if (!filter.cutOff.IsConstant()) RunSweptSoundFilter(filter, source);
    const double fPitch = layer.fPitch + (bSample ? variation.fPitch : 0.0f);
    if (!RunSoxEffects(source, SoundLayerEffects(layer, fPitch), 1, uSeed, error)) return false;
    // Effects may hand back another length, and the mixing loop reads exactly uFrames samples. An
    // echo's tail therefore ends with its layer.
    source.Resize(uFrames);

    const double fGain = static_cast<double>(layer.fGain) * variation.fGain;
    // Equal-power panning: 0 gives both sides about 0.707, -1 gives left 1 and right 0. A mono mix
    // takes the layer whole.
    const double fLeft = rMix.uChannels == 2 ? std::sqrt((1.0 - layer.fPan) * 0.5) : 1.0;
    const double fRight = std::sqrt((1.0 + layer.fPan) * 0.5);
    for (size_t u = 0; u < uFrames; ++u) {
        const double f = source.samples[u] * fGain * layer.level.At(static_cast<double>(u) / recipe.uRate);
        float* pOut = &rMix.samples[(uStart + u) * rMix.uChannels];
        pOut[0] += static_cast<float>(f * fLeft);
        if (rMix.uChannels == 2) pOut[1] += static_cast<float>(f * fRight);
    }
    return true;
}

}  // namespace

bool RenderSoundRecipe(const SoundRecipe& recipe, uint32_t uVariation, SoundSamples& rSound, std::string& error,
                       double fFrequencyScale)
{
    const size_t uFrames = recipe.Frames();
    // A loop is made longer by its blend, 0.05 s at 22050 being 1103 frames, so that
    // BlendSoundLoop has a tail to lay over the start.
    const size_t uBlend = recipe.bLoop ? static_cast<size_t>(std::llround(static_cast<double>(recipe.fLoopBlend) * recipe.uRate)) : 0;
    rSound = {recipe.uRate, recipe.uChannels, {}};
    rSound.Resize(uFrames + uBlend);
    for (uint32_t u = 0; u < recipe.layers.size(); ++u)
        if (!MixSoundLayer(recipe, recipe.layers[u], u, uVariation, fFrequencyScale, rSound, error)) return false;
    if (recipe.fReverb > 0.0f &&
        !RunSoxEffects(rSound, {{"reverb", {SoxNumber(recipe.fReverb)}}}, recipe.uChannels, recipe.variations[uVariation].uSeed, error))
        return false;
    // The reverb may change the length; the blend needs its tail back at exactly uBlend frames.
    rSound.Resize(uFrames + uBlend);
    if (recipe.bLoop)
        BlendSoundLoop(rSound, uFrames);
    else
        FadeSound(rSound, recipe.fFadeIn, recipe.fFadeOut);
    // The level comes last because the reverb, blend and fades all change how loud the sound is.
    BringToSoundLevel(rSound, recipe.uCategory);
    return true;
}
