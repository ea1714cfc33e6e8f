#pragma once
// The fanfare: victory fireworks launched around the camera while a round is being won, with a
// fireworks sound. A fixed pool of eight particle effects (rockets at 0 and 5, bangs elsewhere)
// is made under the round logic; while the fanfare is enabled, each logical update may launch the
// first finished effect, 250 to 649 ms of game time after the last launch.
//
// Presentation only: every random value comes from the graphical generator, so a run with
// effects and one without (headless, or a peer without particles) keep the same logical
// generator. One module of free functions over module state; main thread only.

#include <cstdint>

class BaseParticleEffect;
class BaseSound;
class TaskObject;

namespace Fanfare {

inline constexpr uint32_t kEffectCount = 8;
// The weapons sound group's fireworks sound.
inline constexpr const char* kFireworksSound = "Fracas/Weapons/Fireworks";

// Makes the eight effects (each started, under the parent, initialised with its resource and,
// unless a replay plays back, shown) and the sound; the fanfare is then active.
void Start(TaskObject* pParent);
void Enable(bool bEnabled);
// Every logical update: starts the sound once, then launches while enabled and due.
void Update();
// Stops the sound when it plays; no further launches.
void Stop();
// Lets go of the effects and the sound; every flag is cleared.
void Release();

bool IsActive();
bool IsEnabled();
// The game time of the next launch.
uint32_t GetNextLaunchTime();
BaseParticleEffect* GetEffect(uint32_t uIndex);
// The fireworks' sound (null without the sound entity class).
BaseSound* GetSound();
bool IsRocket(uint32_t uIndex);

}  // namespace Fanfare
