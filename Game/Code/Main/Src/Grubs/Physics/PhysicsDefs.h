#pragma once
// Limits, shape kinds and flag bits of the physics: the avatar pool, its records and the manager
// that owns them (PhysicsMan.h).

#include <cstdint>

// Avatar slots; also the size of the entity storage.
inline constexpr uint32_t AVATARS_MAX = 550;
// Links between avatars.
inline constexpr uint32_t LINKS_MAX = 100;
// Link render lists: 0 not drawn, 1 rope, 2 metal, 3 rubber.
inline constexpr uint32_t kLinkMaterialCount = 4;
// A circle tested against the landscape must have a pixel radius below this.
inline constexpr int32_t kMaxAvatarRadius = 300;
// Penetration records of one pair test, and pixel samples a pair test keeps for its hook.
inline constexpr uint32_t PENETRATIONS_MAX = 256;
inline constexpr uint32_t kPenetrationSamplesMax = 256;
// Sub-steps of one pair's sweep. A body in play moves a few of its inner sizes a step; only a
// corrupted or hostile state moves millions, and the sweep must still end.
inline constexpr int32_t kSweepStepsMax = 4096;
// Compiled shapes loaded at once.
inline constexpr uint32_t DESCRIPTORS_MAX = 30;

// The slot index of a handle that holds no avatar.
inline constexpr uint16_t kPAI_Invalid = 0xFFFF;

// Shape kinds (PhysicsAvatar::m_eShape). The skip mark is OR-ed in while an avatar sits out the
// rest of a step; every test of the kind ignores it (10 is a box, 12 a compiled shape).
enum AvatarShape : int32_t
{
    kAS_None = 0,
    kAS_Circle = 1,
    kAS_Box = 2,
    kAS_Segment = 3,
    kAS_Compiled = 4,
    kAS_Landscape = 5,
};
inline constexpr int32_t kAS_SkipMark = 8;

// Avatar flags (PhysicsAvatar::m_uFlags).
inline constexpr uint32_t kAF_InUse = 0x1;
inline constexpr uint32_t kAF_Active = 0x2;
inline constexpr uint32_t kAF_OnStack = 0x4;
inline constexpr uint32_t kAF_SensorSet = 0x10;
inline constexpr uint32_t kAF_Update = 0x20;
inline constexpr uint32_t kAF_Update_Sim = 0x40;
inline constexpr uint32_t kAF_Submerged = 0x80;
inline constexpr uint32_t kAF_Mapped = 0x100;
inline constexpr uint32_t kAF_AutoSim = 0x200;
inline constexpr uint32_t kAF_LinkEdges = 0x400;

// 2 pi in single precision, the bound that step preparation keeps angles under.
inline constexpr float kPhysicsTwoPi = 6.2831855f;

// Non-zero while the AI's simulation runs the physics to predict a shot: contact handlers and
// explosion responses then record what would happen instead of applying it. One byte for the
// whole program; the AI's simulation is its only writer.
extern uint8_t g_SimulationMode;

// Whether the current update is part of the AI's simulation: everything with lasting or audible
// effects (cameras, the HUD, sound, statistics) stays silent while it holds.
inline bool IsSimulating()
{
    return g_SimulationMode != 0;
}
