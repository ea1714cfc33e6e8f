#pragma once
// The graph set of a particle effect description (Content/ParticleEffectSource.h), as the game's
// particle effect entities find it in a mesh descriptor:
//
//     XPfxParticleEffect named after the resource (LayerNames, MaxDuration), listing its emitters
//       XPsShape per emitter: the emitter as its geometry, drawn with "Root.Particle.Geom.Vert"
//                             and "Root.Particle.Frag" and the emitter's texture cell
//     XPfxEmitterGeom per emitter: a basic emission (rate keys as steps, constant speeds) and the
//                             gravity, drag and wind modules it asks for
//
// Particles blend over what lies behind them or add their light, and show both faces; they neither
// test nor write depth, so a blast in the land's plane shows over the land's face. Emitters of one bundle that name the same cell share its texture.

#include "Content/MeshGraph.h"
#include "Content/ParticleEffectSource.h"

#include <filesystem>
#include <string>
#include <vector>

// False with the reason ("<file>(<line>): emitter Flash: ..."). Textures are named below the folder.
bool BuildParticleEffectGraph(const ParticleEffectSource& effect, const std::string& name,
                              const std::filesystem::path& folder, std::vector<std::string>& inputs,
                              MeshTextureCache& textures, MeshGraph& rGraph, std::string& error);

inline constexpr const char* kParticleVertexProgram = "Root.Particle.Geom.Vert";
inline constexpr const char* kParticleFragmentProgram = "Root.Particle.Frag";
