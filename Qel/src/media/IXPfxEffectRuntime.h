#pragma once
// What the game's effect entities ask of a running particle effect, either kind: the particle
// runtime answers this interface on XPfxParticleEffect and XPfxEffect. A program without the
// runtime answers no such interface, and the entities then keep their own state alone.
//
// The effects' enable byte (XPfxEffectBase's run flag), playing byte (the effect's "Active"),
// position and direction vectors and "MaxDuration" are stored fields the callers use directly.
// IsLooping and HasEndlessEmitter read stored fields only, so an effect's end time is the same
// with and without the runtime.

#include "XMath/XCoord.h"

#include "XBase/IXUnknown.h"

class XPfxParticleEffect;

inline constexpr GUID IID_IXPfxEffectRuntime = QelMakeGuid("{7B51954E-08B8-464C-A469-B6615C2ABC26}");

class IXPfxEffectRuntime : public IXUnknown
{
public:
    // Back to the unstarted state: every emitter restarted, paused time cleared, not playing.
    virtual void Reset() = 0;
    // Places the emitters at the effect position and starts the effect on its next update.
    virtual void Start() = 0;
    // Initialises every emitter for this effect (the first update does it when nobody has).
    virtual void Attach() = 0;
    // Stops emission and looping: the live particles run out and the effect ends with them.
    virtual void ClearParticles() = 0;
    // Moves every emitter to the position plus its own offset.
    virtual void PlaceEmitters(const XCoord3f& position) = 0;
    // The direction of every wind module.
    virtual void SetWind(const XCoord3f& wind) = 0;
};

// Whether some emitter of the effect loops its particles ("ParticlesLoop").
bool IsLooping(const XPfxParticleEffect& effect);
// Whether some emitter of the effect emits for ever ("EmitterLifeSpan" -1).
bool HasEndlessEmitter(const XPfxParticleEffect& effect);
