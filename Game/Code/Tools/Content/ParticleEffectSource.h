#pragma once
// Particle effect descriptions (".pfx.txt"): the readable source of a particle effect resource,
// made into its graph set by Content/ParticleEffectGraph.h. An effect is a few emitters, each
// throwing textured quads that face the camera:
//
//     Effect
//     {
//         Layers = "Main:3DAlpha";          // the render layers the effect draws in
//         Duration = 1.5;                   // seconds until the game lets it go (0: its particles')
//         Emitter
//         {
//             Name = "Flash";
//             Texture = "Particles/Fire.image.txt"; Frame = 1;   // cell 1 of the recipe's 2 x 2 grid
//             Blend = "Add";
//             MaxParticles = 24;
//             LifeSpan = 0.1;                // seconds it emits (-1: for ever)
//             Rate = "0 240";                // "time rate" keys; each rate holds until the next key
//             Life = "0.3 0.6";              // a particle's life, least and most
//             Speed = "20 60"; Spread = "0 2";
//             Size = "3 6"; Grow = "10 20";
//             Gravity = "0 -20 0"; Drag = 0.2;
//         }
//     }
//
// Lengths are the game's world units, times seconds, angles degrees. content/README.md has the
// table of every entry. A description is outside input to the build: counts and values are
// bounded, and every file it names stays below its folder.

#include "QelScript/Datum.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ParticleSourceLimits {
inline constexpr uint32_t kMaxEmitters = 8;
inline constexpr uint32_t kMaxParticles = 2000;  // an emitter's
inline constexpr uint32_t kMaxRateKeys = 16;
inline constexpr uint32_t kMaxGrid = 8;  // cells across and up a texture
inline constexpr double kMaxTime = 600.0;
inline constexpr double kMaxRate = 10000.0;
inline constexpr double kMaxLength = 10000.0;
}  // namespace ParticleSourceLimits

enum class ParticleBlend : uint32_t { Alpha, Add };

struct ParticleRateKey
{
    float fTime = 0.0f;
    float fRate = 0.0f;
};

// A range drawn uniformly per particle.
struct ParticleRange
{
    float fLow = 0.0f;
    float fHigh = 0.0f;
};

struct ParticleEmitterSource
{
    std::string name;
    std::string texture;  // an image recipe file
    uint32_t auGrid[2] = {2, 2};
    uint32_t uFrame = 0;
    ParticleBlend eBlend = ParticleBlend::Alpha;
    uint32_t uMaxParticles = 32;
    float fLifeSpan = 1.0f;
    float fStartDelay = 0.0f;
    bool bLoop = false;
    std::vector<ParticleRateKey> rate;
    ParticleRange life{1.0f, 1.0f};
    ParticleRange speed;
    ParticleRange spread{0.0f, 2.0f};
    ParticleRange size{1.0f, 1.0f};
    ParticleRange grow;
    ParticleRange spin;   // degrees a second about the view
    ParticleRange turn{0.0f, 360.0f};  // the starting angle, degrees
    float afOffsetLow[3] = {0.0f, 0.0f, 0.0f};
    float afOffsetHigh[3] = {0.0f, 0.0f, 0.0f};
    float afPlace[3] = {0.0f, 0.0f, 0.0f};  // the emitter's place in the effect
    float afGravity[3] = {0.0f, 0.0f, 0.0f};
    float fDrag = 0.0f;
    float fWind = 0.0f;
    float fInherit = 0.0f;  // the share of the emitter's own motion its particles take
    ParticleRange fade;     // how much a particle is faded from its birth: 0 none, 1 whole
    std::string where;
};

struct ParticleEffectSource
{
    std::string layers = "Main:3DAlpha";
    float fDuration = 0.0f;
    std::vector<ParticleEmitterSource> emitters;
};

// False with the reason ("<file>(<line>): emitter Flash: ...").
bool ReadParticleEffectSource(const QelScript::Datum& source, ParticleEffectSource& rEffect, std::string& error);
// Reads the description file of that name below the folder; files read go into inputs.
bool ReadParticleEffectSourceFile(const std::string& name, const std::filesystem::path& folder,
                                  std::vector<std::string>& inputs, ParticleEffectSource& rEffect, std::string& error);
