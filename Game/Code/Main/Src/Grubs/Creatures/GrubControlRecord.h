#pragma once
// The record a creature exchanges with the gadget it holds, once per logical frame: the creature
// fills its situation and the defaults of every answer, hands the record by reference to the held
// gadget's update, and then applies what the gadget left in it (permissions, overrides, requests,
// its gadget activity and the equipment it selects on its next turn).
//
// The record lives on the stack for one frame and is never saved. Permission bytes are numbered
// from 1 in record order; 1 to 3 are the movement permissions. Each override is a byte that
// switches it on and its value.

#include <cstdint>

struct GrubControlRecord
{
    // ---- The creature's situation.
    uint32_t m_Time = 0;               // the frame's game time, ms
    uint32_t m_Story = 0;              // the creature's story as the turn's source
    int32_t m_Facing = 2;              // 0 left, 1 right, other values none
    uint8_t m_bTouching = 0;           // on the ground and able to act
    uint8_t m_bOnWalkable = 0;         // stands on walkable ground
    uint8_t m_bTouchingObject = 0;     // touches the landscape or a physics object
    uint8_t m_bJumping = 0;
    uint8_t m_bFalling = 0;            // busy: blocks the unpowered fire and the power-up hint
    uint8_t m_bFallWouldHurt = 0;      // falls fast enough to be hurt
    uint8_t m_bWalking = 0;
    uint8_t m_bMayMove = 0;            // ready: movement is not locked by the creature or the turn

    // ---- The gadget's answer.
    // The equipment the creature selects by itself on its next turn.
    uint8_t m_bSetNextEquip = 0;
    int32_t m_NextEquip = 0;
    uint8_t m_bDrag = 0;
    float m_fDrag = 0.0f;
    // Two overrides the creature keeps but does not apply.
    uint8_t m_bSecondFactor = 0;
    float m_fSecondFactor = 0.0f;
    uint8_t m_bWindFactor = 0;
    float m_fWindFactor = 0.0f;
    // Added to the creature's body impulse (x and y).
    uint8_t m_bImpulse = 0;
    float m_vImpulse[3] = {};
    uint8_t m_bFacing = 0;
    int32_t m_NewFacing = 0;
    uint8_t m_bSlideStartSpeed = 0;
    float m_fSlideStartSpeed = 0.0f;
    uint8_t m_bImpactSpeedLimit = 0;
    float m_fImpactSpeedLimit = 0.0f;
    uint8_t m_bStepHeight = 0;
    float m_fStepHeight = 0.0f;
    // Units per second, in place of the creature's walking statistic for the frame.
    uint8_t m_bWalkSpeed = 0;
    float m_fWalkSpeed = 0.0f;
    // The creature starts walking the way it faces.
    uint8_t m_bWalk = 0;

    // Permission bytes 1 to 9.
    uint8_t m_bControllable = 1;   // 1
    uint8_t m_bCanJump = 1;        // 2
    uint8_t m_ValueB = 1;          // 3: kept by the creature for the gadgets
    uint8_t m_bCanFall = 1;        // 4
    uint8_t m_ValueC = 1;          // 5: kept by the creature for the gadgets
    uint8_t m_bKnockable = 1;      // 6: a sliding creature may knock it
    uint8_t m_bCanDrown = 1;       // 7
    uint8_t m_bTakesFallDamage = 1;  // 8
    uint8_t m_bVisible = 1;        // 9
    // The creature dies at once.
    uint8_t m_bKill = 0;
    // 0: the creature's body meets none of the creature sensor's responses.
    uint8_t m_bCollidable = 1;
    // Permission bytes 10 and 11.
    uint8_t m_bSurfaceRules = 1;   // 10: 0 leaves friction and bounce of contacts unchanged
    uint8_t m_bPoisonable = 1;     // 11
    // 1 keeps a gadget activity for the creature, 0 removes it, other values leave it.
    uint8_t m_ActivityMode = 0;
    // The activity's interest; 8 becomes 3.
    int32_t m_ActivityInterest = 8;
    // Permission bytes 12 and 13.
    uint8_t m_bLeavesGravestone = 1;  // 12
    uint8_t m_bAirControl = 1;        // 13
    // The creature checks its overlaps after the update.
    uint8_t m_bRefreshOverlaps = 0;
    // Permission byte 14: handed to the poser when walking starts.
    uint8_t m_ValueF = 0;
};

// The gadgets' name of the record.
using GadgetUpdateRecord = GrubControlRecord;
