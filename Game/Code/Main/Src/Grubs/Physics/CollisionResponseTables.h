#pragma once
// What the contact handlers (ContactHandlers.h) know about an avatar beyond its records: one entry
// per avatar slot in each of six tables, which the owning entities (creatures, payloads, the rope
// gadget, physics objects) rewrite before every step and the handlers read inside it.
//
// The tables are plain arrays with constant initial values, so nothing depends on the order in
// which files are initialised. They are scratch of the step: in no live block, never saved.
// Releasing an avatar puts its slot's entries back to their initial values (PhysicsMan::
// DestroyAvatar), so a body that no entity fills (a gravestone) never reads what the slot's last
// creature or payload left there.
//
// An ident of 550 or more is reported ("uIdent < AVATARS_MAX") and reaches a scratch entry, reset
// to the initial value before each such access, never outside a table.

#include "Grubs/Physics/PhysicsDefs.h"

#include "XBase/XString.h"

#include <cstdint>

// A creature's entry (Grub::FillCollisionResponse): 20 bytes.
struct GrubCollisionResponse
{
    // kGCR_ bits.
    uint32_t m_uFlags = 0;
    // One kGCK_ value.
    uint32_t m_uContactKind = 1;
    float m_fMinImpactDamageVelocity = 0.0f;
    // Surfaces whose normal points up at least this much (-normal.y) are walkable.
    float m_fWalkableSlopeCos = 0.0f;
    // 1 while the creature is the active one.
    uint8_t m_bActive = 0;
    // 0 while the held gadget watches the creature's contacts with creatures, with payloads.
    uint8_t m_bGrubContactsUnwatched = 1;
    uint8_t m_bPayloadContactsUnwatched = 1;
    uint8_t m_uZero = 0;
};
static_assert(sizeof(GrubCollisionResponse) == 20, "a creature's entry is 20 bytes");

// Creature flags.
inline constexpr uint32_t kGCR_Knockable = 1u << 0;        // may be knocked by a sliding creature
inline constexpr uint32_t kGCR_IgnoresSurface = 1u << 1;   // no friction and bounce changes
inline constexpr uint32_t kGCR_Moving = 1u << 2;
inline constexpr uint32_t kGCR_UsesOverlapList = 1u << 5;  // creatures it overlaps pass through it

// Creature contact kinds.
inline constexpr uint32_t kGCK_Other = 1;
inline constexpr uint32_t kGCK_Standing = 2;     // stable, dying, knocked out, jumping before the flight
inline constexpr uint32_t kGCK_Walking = 4;
inline constexpr uint32_t kGCK_Jumping = 8;      // in the flight of a jump
inline constexpr uint32_t kGCK_Blasted = 16;
inline constexpr uint32_t kGCK_SlidingFast = 32;

// A payload's entry: 16 bytes.
struct PayloadCollisionResponse
{
    // kPCR_ bits; bit 0 is set at start and read by no handler.
    uint32_t m_uFlags = 1;
    // Non-zero: magnets attract it.
    float m_fMagneticStrength = 0.0f;
    // The payloads write 666; nothing reads it.
    float m_fConstant = 0.0f;
    // Below this relative normal speed the payload's elasticity is scaled down.
    float m_fBounceSpeed = 0.0f;
};
static_assert(sizeof(PayloadCollisionResponse) == 16, "a payload's entry is 16 bytes");

// Payload flags.
inline constexpr uint32_t kPCR_NeverBounces = 1u << 1;
inline constexpr uint32_t kPCR_Impact = 1u << 2;
inline constexpr uint32_t kPCR_PassesActiveGrub = 1u << 3;
inline constexpr uint32_t kPCR_ReportsBaseLanding = 1u << 4;
inline constexpr uint32_t kPCR_Settled = 1u << 5;
inline constexpr uint32_t kPCR_Standable = 1u << 6;
inline constexpr uint32_t kPCR_NoGrubSpin = 1u << 7;
inline constexpr uint32_t kPCR_PassesGrubs = 1u << 9;

// Rope entry: bit 0, part of an attached rope.
inline constexpr uint32_t kRope_Attached = 1u << 0;

class CollisionResponseTables
{
public:
    static GrubCollisionResponse& Grub(uint32_t uIdent);
    static PayloadCollisionResponse& Payload(uint32_t uIdent);
    static uint32_t& Rope(uint32_t uIdent);
    // 1 when the physics object's avatar has at least one link.
    static uint8_t& Linked(uint32_t uIdent);
    // The event the avatar sounds with on impact; the table is made on first use and released at
    // program exit.
    static XString& ImpactSound(uint32_t uIdent);
    // The counter entry, 1 at start.
    static int32_t GetCounter(uint32_t uIdent);
    static void SetCounter(uint32_t uIdent, int32_t nValue);

    // Every entry of the slot back to its initial value.
    static void ResetEntries(uint32_t uIdent);
};
