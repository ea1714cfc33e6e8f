#pragma once
// The lint's checks of particle effect resources: every shipped effect runs as the game plays it.

#include <cstdint>

class XMeshInstance;
class XPfxParticleEffect;

// The particle effect at the root of the instance's mesh graph; null for any other mesh.
XPfxParticleEffect* FindInstanceParticleEffect(XMeshInstance& instance);

// Plays the effect as the game does (attached, reset, started) and updates it over uFrames frames
// of 1/30 s; answers the most particles it held at the end of a frame (0 when it never asked to be
// drawn). The effect is left running.
int32_t RunParticleEffect(XPfxParticleEffect& effect, uint32_t uFrames);

// An effect resource of the bundle whose instance makes no particle in its first second, or never
// asks to be drawn, is reported with the bundle and the resource.
void CheckParticleEffectRuns(XMeshInstance& instance, const char* pszBundle, const char* pszResource);

// The bundle of the effects the game plays ("bundles:/WeaponParticles.bdl", loaded for the whole
// game), checked as every bundle is, and then the names the game plays (Content/
// ParticleEffectNames.h): each must be a resource of the bundle. pszSource is the bundle's source
// in the content tree, beside which the code lies.
void CheckParticleEffectBundle(const char* pszName, const char* pszSource);
