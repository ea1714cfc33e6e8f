/*
 * Reads a recipe's text tree into a SoundRecipe, checking names and ranges on the way.
 * ReadSoundRecipeFile finds and opens the file and passes its root to ReadSoundRecipe, which reads
 * the recipe's own values first and then its layers and variations. A layer that plays a sample
 * calls ReadSoundRecipeFile again one level deeper, so recipes nest up to a fixed depth. Every
 * reader stops at its first fault, returning false with the reason, and the recipe may then be
 * partly filled.
 */
#include "Content/SoundRecipe.h"

#include "Content/ContentSourceBlock.h"
#include "Content/ContentSourceFile.h"
#include "Content/ImageRecipe.h"
#include "Content/SoundLevel.h"

#include <algorithm>
#include <cmath>

using QelScript::Datum;

namespace {

// "v" alone, or points "t v; t v; ..." with t rising from 0.
bool ReadSoundEnvelope(const ContentSourceBlock& block, const char* pszName, double fLow, double fHigh,
                       SoundEnvelope& rEnvelope, std::string& error)
{
    const Datum* pEntry = block.Find(pszName);
    // An absent entry is no fault: the envelope keeps what it held.
    if (!pEntry) return true;
    const std::string text = pEntry->GetValue().CStr();
    rEnvelope = {};
    std::vector<double> numbers;
    // A lone number becomes one point at 0, which At holds for all times. One out of range falls
    // through to the point loop, which wants two numbers and so gives the fault.
    if (ParseContentNumbers(text, 1, numbers) && numbers.size() == 1 && numbers[0] >= fLow && numbers[0] <= fHigh) {
        rEnvelope.times.push_back(0.0f);
        rEnvelope.values.push_back(static_cast<float>(numbers[0]));
        return true;
    }
    bool bFits = true;
    // The <= gives an empty text one pass, and the text after a closing ';' one more, so both are
    // judged as points. After the last point uAt is one past the size and the loop ends: in "0 1;2
    // 0" it goes 0, 4, 8.
    for (size_t uAt = 0; bFits && uAt <= text.size();) {
        const size_t uEnd = std::min(text.find(';', uAt), text.size());
        bFits = ParseContentNumbers(text.substr(uAt, uEnd - uAt), 2, numbers) && numbers.size() == 2 &&
                numbers[0] >= 0.0 && numbers[0] <= SoundRecipeLimits::kMaxSeconds && numbers[1] >= fLow &&
                numbers[1] <= fHigh && (rEnvelope.times.empty() || numbers[0] >= rEnvelope.times.back()) &&
                rEnvelope.times.size() < SoundRecipeLimits::kMaxPoints;
        if (bFits) {
            rEnvelope.times.push_back(static_cast<float>(numbers[0]));
            rEnvelope.values.push_back(static_cast<float>(numbers[1]));
        }
        uAt = uEnd + 1;
    }
    if (!bFits || rEnvelope.times.empty()) {
        error = block.Fault(pEntry, std::string(pszName) + " must be a value from " + SoxNumber(fLow) + " to " +
                                        SoxNumber(fHigh) + ", or up to " +
                                        std::to_string(SoundRecipeLimits::kMaxPoints) +
                                        " points \"t value\" separated by ';', t rising");
        return false;
    }
    return true;
}

bool ReadSoundFilter(const Datum& entry, uint32_t uIndex, const SoundRecipe& recipe, SoundFilter& rFilter,
                     std::string& error)
{
    const ContentSourceBlock block(entry, "filter " + std::to_string(uIndex + 1));
    // Cutoffs stop at 0.45 of the rate, a little below half of it: 19845 Hz at a rate of 44100.
    // The recipe's rate must therefore be read before its layers.
    const double fNyquist = recipe.uRate * 0.45;
    return block.Accept({"Type", "CutOff", "Resonance"}, {}, error) && block.Require("Type", error) &&
           block.Require("CutOff", error) &&
           block.Choice("Type", {"LowPass", "HighPass", "BandPass"}, rFilter.uType, error) &&
           ReadSoundEnvelope(block, "CutOff", 10.0, fNyquist, rFilter.cutOff, error) &&
           block.Number("Resonance", 0.1, 20.0, rFilter.fResonance, error);
}

bool ReadSoundEcho(const ContentSourceBlock& block, SoundLayer& rLayer, std::string& error)
{
    const Datum* pEntry = block.Find("Echo");
    if (!pEntry) return true;
    std::vector<double> numbers;
    // Two gains and one to four pairs make an even count from 4 to 10, as in "0.8 0.9 60 0.4".
    bool bFits = ParseContentNumbers(pEntry->GetValue().CStr(), 10, numbers) && numbers.size() >= 4 &&
                 numbers.size() % 2 == 0;
    for (size_t u = 0; bFits && u < numbers.size(); ++u) {
        // After the two gains, even places are delays and odd ones decays: places 2, 4, 6 and 8
        // may go up to 5000, the others only up to 1.
        const bool bDelay = u >= 2 && u % 2 == 0;
        bFits = numbers[u] > 0.0 && numbers[u] <= (bDelay ? 5000.0 : 1.0);
        rLayer.echo.push_back(static_cast<float>(numbers[u]));
    }
    if (!bFits) {
        error = block.Fault(pEntry, "Echo must be \"gain-in gain-out delay decay\" with up to four delay and decay "
                                    "pairs: gains and decays above 0 up to 1, delays above 0 up to 5000 ms");
        return false;
    }
    return true;
}

// Needs recipe.uRate already read, since the frequency limits, the filters and the sample's rate
// are held to it. The recipe's other values are not used here.
bool ReadSoundLayer(const Datum& entry, uint32_t uIndex, const SoundRecipe& recipe, const SoundRecipeContext& context,
                    SoundLayer& rLayer, std::string& error)
{
    const ContentSourceBlock block(entry, "layer " + std::to_string(uIndex + 1));
    const double fMax = SoundRecipeLimits::kMaxSeconds;
    const double fNyquist = recipe.uRate * 0.5;
    uint32_t uKind = 0;
    // Both ends of the sweep start at 440 Hz, which stands when the layer gives no Frequency.
    float frequencies[2] = {440.0f, 440.0f};
    if (!block.Accept({"Source", "Sample", "Frequency", "Sweep", "Start", "Seconds", "Level", "Gain", "Pan", "Distortion",
                       "Echo", "Reverb", "Pitch"},
                      {"Filter"}, error) ||
        !block.Require("Source", error) ||
        !block.Choice("Source", {"Sine", "Square", "Saw", "Triangle", "White", "Pink", "Brown", "Sample"}, uKind, error) ||
        !block.Number("Start", 0.0, fMax, rLayer.fStart, error) || !block.Number("Seconds", 0.0, fMax, rLayer.fSeconds, error) ||
        !block.Number("Gain", 0.0, 16.0, rLayer.fGain, error) || !block.Number("Pan", -1.0, 1.0, rLayer.fPan, error) ||
        !block.Number("Distortion", 0.0, 40.0, rLayer.fDistortion, error) ||
        !block.Number("Reverb", 0.0, 100.0, rLayer.fReverb, error) ||
        !block.Number("Pitch", -2400.0, 2400.0, rLayer.fPitch, error) ||
        !ReadSoundEnvelope(block, "Level", 0.0, 16.0, rLayer.level, error) || !ReadSoundEcho(block, rLayer, error))
        return false;
    // The index is cast straight to the enum, so the list of names above must keep the order of
    // SoundSourceKind.
    rLayer.kind = static_cast<SoundSourceKind>(uKind);
    if (block.Has("Frequency")) {
        const Datum* pEntry = block.Find("Frequency");
        std::vector<double> numbers;
        if (!ParseContentNumbers(pEntry->GetValue().CStr(), 2, numbers) || numbers.empty() ||
            std::any_of(numbers.begin(), numbers.end(), [&](double f) { return f < 1.0 || f >= fNyquist; })) {
            error = block.Fault(pEntry, "Frequency must be one or two numbers (from, to) of hertz, 1 up to half the rate");
            return false;
        }
        // One number serves as both ends: "440" stays at 440, while "880 110" runs from 880 to
        // 110. Half the rate itself is refused.
        frequencies[0] = static_cast<float>(numbers[0]);
        frequencies[1] = static_cast<float>(numbers.back());
    }
    rLayer.fFrom = frequencies[0];
    rLayer.fTo = frequencies[1];
    uint32_t uSweep = 0;
    if (!block.Choice("Sweep", {"Exponential", "Linear"}, uSweep, error)) return false;
    rLayer.bExponential = uSweep == 0;
    const std::vector<const Datum*> filters = block.All("Filter");
    if (filters.size() > SoundRecipeLimits::kMaxFilters) {
        // The entry at the limit's index is the first one too many, so the fault points at it.
        error = block.Fault(filters[SoundRecipeLimits::kMaxFilters],
                            "at most " + std::to_string(SoundRecipeLimits::kMaxFilters) + " filters a layer");
        return false;
    }
    for (const Datum* pFilter : filters) {
        rLayer.filters.emplace_back();
        if (!ReadSoundFilter(*pFilter, static_cast<uint32_t>(rLayer.filters.size() - 1), recipe, rLayer.filters.back(), error))
            return false;
    }
    // A Sample on any other kind of layer is refused rather than ignored. These layers end here
    // with pSample left unset.
    if (rLayer.kind != SoundSourceKind::kSample) {
        if (block.Has("Sample")) {
            error = block.Fault(block.Find("Sample"), "Sample names the recipe of a layer whose Source is \"Sample\"");
            return false;
        }
        return true;
    }
    std::string name;
    if (!block.Require("Sample", error) || !block.String("Sample", 256, name, error)) return false;
    auto pSample = std::make_shared<SoundRecipe>();
    // The copy keeps the folder of the recipe being read, so the sample is named relative to that,
    // and shares the same input list. The raised depth also ends a recipe that names itself,
    // directly or through others.
    SoundRecipeContext inner = context;
    ++inner.uDepth;
    std::string reason;
    if (!ReadSoundRecipeFile(name, inner, *pSample, reason)) {
        // The inner reason is wrapped in this entry's fault, so a fault several samples down tells
        // the way to it.
        error = block.Fault(block.Find("Sample"), reason);
        return false;
    }
    // Every nested recipe is checked against the one that names it, so a whole tree of samples has
    // a single rate.
    if (pSample->uRate != recipe.uRate) {
        error = block.Fault(block.Find("Sample"), "the sample '" + name + "' has another rate than the recipe");
        return false;
    }
    rLayer.pSample = std::move(pSample);
    return true;
}

// All three values may be left out; the numbering in faults starts at 1.
bool ReadSoundVariation(const Datum& entry, uint32_t uIndex, SoundVariation& rVariation, std::string& error)
{
    const ContentSourceBlock block(entry, "variation " + std::to_string(uIndex + 1));
    return block.Accept({"Seed", "Pitch", "Gain"}, {}, error) &&
           block.Integer("Seed", 0, 0x7FFFFFFF, rVariation.uSeed, error) &&
           block.Number("Pitch", -2400.0, 2400.0, rVariation.fPitch, error) &&
           block.Number("Gain", 0.0, 4.0, rVariation.fGain, error);
}

// Reads the blocks of one list entry into the vector, at most uMax of them.
template <typename T, typename Reader>
bool ReadSoundBlocks(const ContentSourceBlock& block, const char* pszName, uint32_t uMax, std::vector<T>& rItems,
                     std::string& error, Reader read)
{
    // The count is checked before any block is read, so too many blocks fail without opening the
    // samples they name.
    const std::vector<const Datum*> entries = block.All(pszName);
    if (entries.size() > uMax) {
        error = block.Fault(entries[uMax], std::string("at most ") + std::to_string(uMax) + " " + pszName + " blocks");
        return false;
    }
    for (const Datum* pEntry : entries) {
        // The item is added first and filled in place; the reader gets its index from 0. The
        // reference is good only during that call, as the next item may move the vector. The
        // reader sets the error itself when it returns false.
        rItems.emplace_back();
        if (!read(*pEntry, static_cast<uint32_t>(rItems.size() - 1), rItems.back())) return false;
    }
    return true;
}

}  // namespace

// Relies on times that do not fall, as ReadSoundEnvelope keeps them. An empty envelope counts as
// 1, and outside the points the first or last value holds.
float SoundEnvelope::At(double fSeconds) const
{
    if (values.empty()) return 1.0f;
    if (fSeconds <= times.front()) return values.front();
    for (size_t u = 1; u < times.size(); ++u) {
        if (fSeconds > times[u]) continue;
        const double fSpan = times[u] - times[u - 1];
        // Straight line between neighbours: with points 0 1 and 2 0, the time 0.5 gives f = 0.25
        // and the value 0.75.
        const double f = fSpan > 0.0 ? (fSeconds - times[u - 1]) / fSpan : 1.0;
        return static_cast<float>(values[u - 1] + (values[u] - values[u - 1]) * f);
    }
    return values.back();
}

size_t SoundRecipe::Frames() const
{
    // Rounded, not cut, because a float may lie just below the decimal written: 0.29 s at 44100
    // comes to 12788.9996 and must make 12789 frames.
    return static_cast<size_t>(std::llround(static_cast<double>(fSeconds) * uRate));
}

bool ReadSoundRecipe(const Datum& root, const SoundRecipeContext& context, SoundRecipe& rRecipe, std::string& error)
{
    const ContentSourceBlock block(root, root.GetName().CStr());
    // Clears whatever the caller's recipe held, so nothing of an earlier read remains.
    rRecipe = {};
    std::string category = "SFX";
    // The order counts, since || runs left to right: Seconds comes before LoopBlend, FadeIn and
    // FadeOut, whose limits derive from it. In a 2 s recipe a fade may last up to 2 s and the
    // blend up to 1 s.
    if (!block.Accept({"Seconds", "Rate", "Channels", "Category", "Loop", "LoopBlend", "Reverb", "FadeIn", "FadeOut"},
                      {"Layer", "Variation"}, error) ||
        !block.Require("Seconds", error) ||
        !block.Number("Seconds", 0.01, SoundRecipeLimits::kMaxSeconds, rRecipe.fSeconds, error) ||
        !block.Integer("Rate", SoundRecipeLimits::kMinRate, SoundRecipeLimits::kMaxRate, rRecipe.uRate, error) ||
        !block.Integer("Channels", 1, 2, rRecipe.uChannels, error) || !block.String("Category", 32, category, error) ||
        !block.Flag("Loop", rRecipe.bLoop, error) ||
        !block.Number("LoopBlend", 0.001, rRecipe.fSeconds / 2.0, rRecipe.fLoopBlend, error) ||
        !block.Number("Reverb", 0.0, 100.0, rRecipe.fReverb, error) ||
        !block.Number("FadeIn", 0.0, rRecipe.fSeconds, rRecipe.fFadeIn, error) ||
        !block.Number("FadeOut", 0.0, rRecipe.fSeconds, rRecipe.fFadeOut, error))
        return false;
    // The starting category "SFX" is in the table, so this fails only for a category the recipe
    // itself names.
    if (!FindSoundLevelTarget(category, rRecipe.uCategory)) {
        error = block.Fault(block.Find("Category"), "no sound category '" + category + "' has a level");
        return false;
    }
    // Also bounds a blend the recipe did not give: a sound of 0.01 s gets at most 0.005 s.
    rRecipe.fLoopBlend = std::min(rRecipe.fLoopBlend, rRecipe.fSeconds / 2.0f);
    // Covers callers that pass in a tree directly; for files ReadSoundRecipeFile has made the same
    // test before opening them.
    if (context.uDepth > SoundRecipeLimits::kMaxDepth) {
        error = block.Fault(nullptr, "samples nest deeper than " + std::to_string(SoundRecipeLimits::kMaxDepth));
        return false;
    }
    // The layers see rRecipe while its list of them is still growing, which works because they
    // read nothing of it but the rate.
    if (!ReadSoundBlocks(block, "Layer", SoundRecipeLimits::kMaxLayers, rRecipe.layers, error,
                         [&](const Datum& entry, uint32_t u, SoundLayer& layer) {
                             return ReadSoundLayer(entry, u, rRecipe, context, layer, error);
                         }) ||
        !ReadSoundBlocks(block, "Variation", SoundRecipeLimits::kMaxVariations, rRecipe.variations, error,
                         [&](const Datum& entry, uint32_t u, SoundVariation& variation) {
                             return ReadSoundVariation(entry, u, variation, error);
                         }))
        return false;
    if (rRecipe.layers.empty()) {
        error = block.Fault(nullptr, "a sound has at least one Layer");
        return false;
    }
    // A recipe without variations still makes one take, so code that counts them finds at least
    // one.
    if (rRecipe.variations.empty()) rRecipe.variations.emplace_back();
    return true;
}

// The folder in the context bounds the name; the found file's own folder then becomes the base for
// the samples inside it. A recipe in "Sfx" that names a file in "Parts" thus has that file's
// samples looked up from "Sfx/Parts".
bool ReadSoundRecipeFile(const std::string& name, const SoundRecipeContext& context, SoundRecipe& rRecipe,
                         std::string& error)
{
    std::filesystem::path path;
    if (!ResolveContentName(context.folder, name, path)) {
        error = name + ": a recipe is named by a path below its source's folder";
        return false;
    }
    // The depth of kMaxDepth itself is still allowed. Testing before the file is opened keeps a
    // too deep sample out of the inputs.
    if (context.uDepth > SoundRecipeLimits::kMaxDepth) {
        error = name + ": samples nest deeper than " + std::to_string(SoundRecipeLimits::kMaxDepth);
        return false;
    }
    // Recorded before reading, so a file that turns out faulty is still listed as an input. A
    // sample used by two layers is read and listed twice.
    if (context.pInputs) context.pInputs->push_back(std::filesystem::absolute(path).string());
    SoundRecipeContext inner = context;
    inner.folder = path.parent_path();
    return ReadContentSourceTree(path.string(), [&](const Datum& root) { return ReadSoundRecipe(root, inner, rRecipe, error); },
                                 error);
}
