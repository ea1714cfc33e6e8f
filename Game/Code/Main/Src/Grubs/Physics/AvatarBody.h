#pragma once
// The owner's half of an avatar slot: sensor responses and masks, the impulses gathered for the
// next step, mass, inertia, the water settings and the step's bookkeeping ranges. It lies in
// the physics manager's live block beside the PhysicsAvatar of the same slot, so it is plain
// 32-bit data: indices, never pointers (300 bytes, no padding).

#include "XBase/QelAssert.h"
#include "XMath/XVector2.h"

#include <cstdint>

struct AvatarBody
{
    // One response per sensor id.
    static constexpr uint32_t kResponseCount = 50;

    // The response code (0 to 31, or -1 for none) that this avatar shows towards a partner whose
    // sensor is the index.
    int32_t m_Responses[kResponseCount];
    // Water: a speed below 0 means water does not move the avatar.
    float m_fWaterSpeed;
    float m_fWaterDrag;
    float m_fDisplacement;
    float m_fWaterFriction;
    float m_fMaxDrag;
    float m_fWaterResult;
    // Gathered for the next step; both components must stay finite.
    XVector2f m_vImpulse;
    float m_fAngularImpulse;
    // Stories prepared for the avatar as first and as second party; -1 for none.
    int32_t m_StoryIds[2];
    // Index of the owning entity in the manager's entity storage; -1 for none.
    int32_t m_nEntity;
    // The avatar's own sensor id (1 is the null sensor).
    uint32_t m_uSensor;
    // Bit r: a partner whose response to this avatar's sensor is r gets a collision check, or an
    // intersection (sensor only) check.
    uint32_t m_uCollideMask;
    uint32_t m_uIntersectMask;
    // Velocity and spin are multiplied by this at the start of every step.
    float m_fDrag;
    // Below 0: immovable.
    float m_fMass;
    // At least 0, or exactly -1: does not rotate.
    float m_fWorkI;
    int32_t m_nRestCount;
    float m_fRestThreshold;
    // The step's collision-partner range.
    int32_t m_nFirstPartner;
    int32_t m_nPartnerCount;
    // The avatar's intersection checks: [m_nFirstIntersect, m_nEndIntersect) of the check buffer.
    int32_t m_nFirstIntersect;
    int32_t m_nEndIntersect;
    int32_t m_nSavedInteractionHead;

    AvatarBody() { Reset(); }

    // The reset values: the Postmaster's default responses (-1 for every registered sensor),
    // sensor 1, masks 0, no entity or stories, water speed -1 and water friction 1.
    void Reset();

    // The response towards a partner with the given sensor. A sensor id beyond the table (one
    // read from a foreign block) is reported and answers -1, no response. Inline: a rebuild of
    // the checks asks six times for each pair it meets.
    int32_t GetResponse(uint32_t uSensor) const
    {
        QELASSERT(uSensor < kResponseCount);
        return uSensor < kResponseCount ? m_Responses[uSensor] : -1;
    }
    // Reports an impulse that is not finite (it is kept all the same).
    void CheckImpulse() const;

    // The mask bit of a response code: -1 (no response) tests bit 31.
    static uint32_t ResponseBit(int32_t nResponse) { return 1u << (static_cast<uint32_t>(nResponse) & 31u); }
};

static_assert(sizeof(AvatarBody) == 300, "AvatarBody is the 300-byte record of the live block");
