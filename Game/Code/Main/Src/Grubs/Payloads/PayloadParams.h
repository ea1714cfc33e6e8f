#pragma once
// The launch record: what a gadget, a drop or a detonating payload tells a payload when it puts it
// in play (BasePayload::Launch). Every field has a default (Init); a caller fills the ones its
// launch needs and hands the record over. The record is a plain value on the caller's side: the
// payload copies what it keeps and holds no pointer to it.

#include "XMath/XVector2.h"

#include <cstdint>

class PayloadWatcher;

namespace QelScript {
class Datum;
}

struct PayloadParams
{
    // The story the payload derives its own from; must be set. The caller keeps this one and
    // releases it.
    uint32_t m_StoryID = ~0u;
    int32_t m_OwnerGrub = -1;
    int32_t m_OwnerTeam = -1;
    // The equipment (or standalone payload) tree; must be set, and live while the payload flies.
    const QelScript::Datum* m_Array = nullptr;
    // Which "Payload" child of the tree (0: the first).
    uint32_t m_PayloadIndex = 0;
    uint32_t m_LaunchTime = 0;
    // 0 left, 1 right, 2 none.
    int32_t m_Facing = 2;
    XVector2f m_Position = {0.0f, 0.0f};
    // What a launching gadget adds about its shot (no payload reads them): the depth of the
    // position, and the aim direction of the launch.
    float m_PositionZ = 0.0f;
    XVector2f m_Direction = {0.0f, 0.0f};
    // World units per second.
    XVector2f m_Velocity = {0.0f, 0.0f};
    // The same: the velocity's depth, and the launch orientation (the payload's facing vector).
    float m_VelocityZ = 0.0f;
    float m_Orientation[3] = {0.0f, 0.0f, 0.0f};
    uint32_t m_Seed = 0;
    int32_t m_Health = 0;
    // Milliseconds; -1: the payload's own default.
    int32_t m_Fuse = -1;
    // Read by payload kinds (a homing payload's target position).
    float m_KindFloats[3] = {0.0f, 0.0f, 0.0f};
    uint8_t m_bLaunchGrace = 1;
    uint8_t m_bInteresting = 1;
    uint8_t m_bBecomeFocused = 1;
    // Told of the launch and the end; null for none.
    PayloadWatcher* m_pWatcher = nullptr;
    // The interest level when the payload's tree names none (Init: the "Payload" interest tweak).
    uint32_t m_DefaultInterest = 0;
    // Mines, magnets and charms.
    uint8_t m_bDud = 0;
    uint8_t m_bAttract = 1;
    uint8_t m_bInvincible = 0;
    uint8_t m_bLucky = 0;
    // A kind's own choice (the mole's other form).
    uint8_t m_KindByte = 0;
    // Crates: the equipment and amount carried, and the dictionary entry naming a vital crate's
    // contents (-1 none).
    int32_t m_Contents = 0;
    uint32_t m_Quantity = 0;
    int32_t m_ContentsName = -1;
    uint8_t m_bBoobyTrapped = 0;
    uint8_t m_bCrateInvincible = 0;
    uint8_t m_bTeamSpecific = 0;
    // Set by bomb-drop gadgets whose tree says "DroppedByPlane": the crate falls at once.
    uint8_t m_bDroppedByPlane = 0;
    uint8_t m_bCrateDud = 0;
    // The equipment whose explosion an explosion tool makes.
    int32_t m_ExplosionEquip = 0;

    // Every field back to its default, the default interest from the game options. The lucky and
    // kind bytes become 0, so that a launch path that leaves them alone gives the same payload on
    // every peer.
    static void Init(PayloadParams& record);
};
