/*
 * Reads a particle effect description into plain structures and refuses it at the first value that
 * is out of bounds, with a reason that names the place. ReadParticleEffectSourceFile loads and
 * parses the file, ReadParticleEffectSource checks the effect and its list of emitters, and
 * ReadEmitter fills in each emitter with the help of ReadTexture, ReadRate and ReadRange. Later
 * stages rely on these bounds, such as a grid without zeros and a frame inside it. When a read
 * fails the effect may be partly filled, so its contents count only after true.
 */
#include "Content/ParticleEffectSource.h"

#include "Content/ContentSourceBlock.h"
#include "Content/ContentSourceFile.h"
#include "Content/ImageRecipe.h"

#include <string_view>

namespace {

using QelScript::Datum;
namespace Limits = ParticleSourceLimits;

bool ReadRange(const ContentSourceBlock& block, const char* pszName, double fLow, double fHigh, ParticleRange& rRange,
               std::string& error)
{
    // Starts from the range's present values, so that an entry left out keeps the defaults.
    float af[2] = {rRange.fLow, rRange.fHigh};
    if (!block.Vector(pszName, 2, fLow, fHigh, af, error)) return false;
    // Equal ends are allowed and give a fixed value: "2 2" passes, "3 1" is refused.
    if (af[0] > af[1]) {
        error = block.Fault(block.Find(pszName), std::string(pszName) + " gives its least value first");
        return false;
    }
    rRange = {af[0], af[1]};
    return true;
}

// "time rate" pairs, the times rising from 0.
bool ReadRate(const ContentSourceBlock& block, ParticleEmitterSource& rEmitter, std::string& error)
{
    const Datum* pEntry = block.Find("Rate");
    // The entry is known to be missing here; Require is called to word the error.
    if (!pEntry) return block.Require("Rate", error);
    std::vector<double> numbers;
    // Twice the number of keys, as each takes two numbers. "0 100 0.5 0" makes the keys (0, 100)
    // and (0.5, 0); "0 100 0.5" is refused for its odd count.
    if (!ParseContentNumbers(pEntry->GetValue().CStr(), 2 * Limits::kMaxRateKeys, numbers) || numbers.empty() ||
        numbers.size() % 2 != 0) {
        error = block.Fault(pEntry, "Rate is 1 to " + std::to_string(Limits::kMaxRateKeys) + " pairs \"time rate\"");
        return false;
    }
    for (size_t i = 0; i < numbers.size(); i += 2) {
        const double fTime = numbers[i], fRate = numbers[i + 1];
        // Starting from -1 lets the first time be 0, although every time must be greater than the
        // one before. This expects the emitter's rate list to be empty on entry.
        const double fPrevious = rEmitter.rate.empty() ? -1.0 : rEmitter.rate.back().fTime;
        // Written as a negated test so that a value that is not a number, for which every
        // comparison is false, is refused too.
        if (!(fTime >= 0.0 && fTime <= Limits::kMaxTime && fTime > fPrevious)) {
            error = block.Fault(pEntry, "the rate's times rise from 0 to at most 600 seconds");
            return false;
        }
        if (!(fRate >= 0.0 && fRate <= Limits::kMaxRate)) {
            error = block.Fault(pEntry, "a rate lies between 0 and 10000 a second");
            return false;
        }
        rEmitter.rate.push_back({static_cast<float>(fTime), static_cast<float>(fRate)});
    }
    return true;
}

bool ReadTexture(const ContentSourceBlock& block, ParticleEmitterSource& rEmitter, std::string& error)
{
    if (!block.Require("Texture", error) || !block.String("Texture", 256, rEmitter.texture, error) ||
        !block.Integer("Frame", 0, Limits::kMaxGrid * Limits::kMaxGrid - 1, rEmitter.uFrame, error))
        return false;
    // The block reads vectors as floats, so the grid passes through floats and is tested for whole
    // numbers afterwards: 2.5 is cut to 2, differs and is refused. The range of at least 1 comes
    // first and keeps the cast to unsigned valid.
    float afGrid[2] = {static_cast<float>(rEmitter.auGrid[0]), static_cast<float>(rEmitter.auGrid[1])};
    if (!block.Vector("Grid", 2, 1.0, Limits::kMaxGrid, afGrid, error)) return false;
    if (afGrid[0] != static_cast<float>(static_cast<uint32_t>(afGrid[0])) ||
        afGrid[1] != static_cast<float>(static_cast<uint32_t>(afGrid[1]))) {
        error = block.Fault(block.Find("Grid"), "Grid is two whole numbers");
        return false;
    }
    rEmitter.auGrid[0] = static_cast<uint32_t>(afGrid[0]);
    rEmitter.auGrid[1] = static_cast<uint32_t>(afGrid[1]);
    // The frame's real limit is known only once the grid is read: a 4 by 2 grid takes frames 0 to
    // 7. The bound given when Frame was read covers only the largest possible grid.
    if (rEmitter.uFrame < rEmitter.auGrid[0] * rEmitter.auGrid[1]) return true;
    error = block.Fault(block.Find("Frame"), "Frame lies beyond the texture's grid");
    return false;
}

bool ReadEmitter(const Datum& entry, ParticleEmitterSource& rEmitter, std::string& error)
{
    const ContentSourceBlock first(entry, "emitter");
    if (!first.Accept({"Name", "Texture", "Grid", "Frame", "Blend", "MaxParticles", "LifeSpan", "StartDelay", "Loop",
                       "Rate", "Life", "Speed", "Spread", "Size", "Grow", "Spin", "Turn", "Offset", "Place", "Gravity",
                       "Drag", "Wind", "Inherit", "Fade"},
                      {}, error) ||
        !first.Require("Name", error) || !first.String("Name", 38, rEmitter.name, error))
        return false;
    // A second block over the same entry, now that the name is known, so that later errors say
    // which emitter they mean.
    const ContentSourceBlock block(entry, "emitter " + rEmitter.name);
    uint32_t uBlend = 0;
    float afOffset[6] = {};
    constexpr double kLength = Limits::kMaxLength;
    if (!ReadTexture(block, rEmitter, error) || !block.Choice("Blend", {"Alpha", "Add"}, uBlend, error) ||
        !block.Integer("MaxParticles", 1, Limits::kMaxParticles, rEmitter.uMaxParticles, error) ||
        !block.Number("LifeSpan", -1.0, Limits::kMaxTime, rEmitter.fLifeSpan, error) ||
        !block.Number("StartDelay", 0.0, Limits::kMaxTime, rEmitter.fStartDelay, error) ||
        !block.Flag("Loop", rEmitter.bLoop, error) || !ReadRate(block, rEmitter, error) ||
        !ReadRange(block, "Life", 0.01, Limits::kMaxTime, rEmitter.life, error) ||
        !ReadRange(block, "Speed", 0.0, kLength, rEmitter.speed, error) ||
        !ReadRange(block, "Spread", 0.0, 2.0, rEmitter.spread, error) ||
        !ReadRange(block, "Size", 0.0, kLength, rEmitter.size, error) ||
        !ReadRange(block, "Grow", -kLength, kLength, rEmitter.grow, error) ||
        !ReadRange(block, "Spin", -3600.0, 3600.0, rEmitter.spin, error) ||
        !ReadRange(block, "Turn", -3600.0, 3600.0, rEmitter.turn, error) ||
        !ReadRange(block, "Fade", 0.0, 1.0, rEmitter.fade, error) ||
        !block.Vector("Offset", 6, -kLength, kLength, afOffset, error) ||
        !block.Vector("Place", 3, -kLength, kLength, rEmitter.afPlace, error) ||
        !block.Vector("Gravity", 3, -kLength, kLength, rEmitter.afGravity, error) ||
        !block.Number("Drag", 0.0, 100.0, rEmitter.fDrag, error) ||
        !block.Number("Wind", -100.0, 100.0, rEmitter.fWind, error) ||
        !block.Number("Inherit", 0.0, 1.0, rEmitter.fInherit, error))
        return false;
    // The number's range starts at -1 and so lets -0.5 through; below zero only exactly -1 has a
    // meaning.
    if (rEmitter.fLifeSpan < 0.0f && rEmitter.fLifeSpan != -1.0f) {
        error = block.Fault(block.Find("LifeSpan"), "LifeSpan is -1 (for ever) or at least 0");
        return false;
    }
    // The six numbers are the low corner and then the high one: "-1 -1 0 1 1 0" gives (-1, -1, 0)
    // to (1, 1, 0). Without the entry the emitter keeps its own defaults instead of the zeros in
    // afOffset.
    if (block.Has("Offset")) {
        for (int k = 0; k < 3; ++k) {
            rEmitter.afOffsetLow[k] = afOffset[k];
            rEmitter.afOffsetHigh[k] = afOffset[k + 3];
        }
    }
    // The choice is an index into the list "Alpha", "Add", so ParticleBlend must keep its values
    // in that order.
    rEmitter.eBlend = static_cast<ParticleBlend>(uBlend);
    // Kept as text because the entry's tree may be gone by the time CellTexture reports a texture
    // fault.
    rEmitter.where = ContentSourceWhere(entry);
    return true;
}

}  // namespace

bool ReadParticleEffectSource(const Datum& source, ParticleEffectSource& rEffect, std::string& error)
{
    // Clears what an earlier read left, since emitters are appended and compared with those
    // already there.
    rEffect = ParticleEffectSource();
    const ContentSourceBlock block(source, "effect");
    if (!block.Accept({"Layers", "Duration"}, {"Emitter"}, error) ||
        !block.String("Layers", 256, rEffect.layers, error) ||
        !block.Number("Duration", 0.0, Limits::kMaxTime, rEffect.fDuration, error))
        return false;
    // Only the presence of a colon is tested here; the pairs are not taken apart.
    if (rEffect.layers.empty() || rEffect.layers.find(':') == std::string::npos) {
        error = block.Fault(block.Find("Layers"), "Layers names \"Pass:Layer\" pairs separated by commas");
        return false;
    }
    const std::vector<const Datum*> emitters = block.All("Emitter");
    if (emitters.empty() || emitters.size() > Limits::kMaxEmitters) {
        error = block.Fault(nullptr, "an effect has 1 to " + std::to_string(Limits::kMaxEmitters) + " emitters");
        return false;
    }
    for (const Datum* pEntry : emitters) {
        ParticleEmitterSource emitter;
        if (!ReadEmitter(*pEntry, emitter, error)) return false;
        // Each emitter is compared with those accepted before it, so the error points at the
        // second of the two. The name also labels the emitter's shape, its shader and its error
        // messages.
        for (const ParticleEmitterSource& other : rEffect.emitters) {
            if (other.name != emitter.name) continue;
            error = block.Fault(pEntry, "two emitters are named " + emitter.name);
            return false;
        }
        rEffect.emitters.push_back(std::move(emitter));
    }
    return true;
}

bool ReadParticleEffectSourceFile(const std::string& name, const std::filesystem::path& folder,
                                  std::vector<std::string>& inputs, ParticleEffectSource& rEffect, std::string& error)
{
    std::filesystem::path path;
    if (!ResolveContentName(folder, name, path)) {
        error = name + ": a particle effect description is named by a path below its source's folder";
        return false;
    }
    // Recorded before the read, so a description that cannot be read is still listed among the
    // inputs.
    inputs.push_back(std::filesystem::absolute(path).string());
    std::string text;
    if (!ReadContentFile(path.string(), text)) {
        error = name + ": cannot be read";
        return false;
    }
    // The tree must stay alive until the read below is done, as the entries visited there belong
    // to it.
    const ContentSourceTree tree(text, path.string().c_str());
    if (!tree.Get()) {
        error = name + ": " + tree.GetError();
        return false;
    }
    return ReadParticleEffectSource(*tree.Get(), rEffect, error);
}
