#pragma once
// One candidate shot of the computer player: what the shot search tried (equipment, place,
// facing, aim, power, fuse, target), what the simulation of it reached (end point, first
// contact, flight length) and how it scored, term by term. The current candidate, the table of
// the sixteen best, the best sacrificial and the best bad shot are all records of this kind.
// Records live in memory only, outside every live block: they survive the world simulation's
// restore, so the search keeps what it learnt.

#include "XMath/XVector2.h"

#include <cstdint>

// The parts of a shot's score; each sums the contributions the scoring names after it. The four
// subtotals make the total.
struct WeaponScoreDetails
{
    float fDamage = 0.0f;
    float fHealthRegen = 0.0f;
    float fNearMiss = 0.0f;
    float fKills = 0.0f;
    float fBarrels = 0.0f;
    float fCrates = 0.0f;
    float fFlame = 0.0f;
    float fBison = 0.0f;
    float fSentryGunHits = 0.0f;
    float fHuman = 0.0f;
    float fStrongestTeam = 0.0f;
    float fFriendly = 0.0f;
    float fBully = 0.0f;
    float fCloseGrub = 0.0f;
    float fNextGrub = 0.0f;
    float fLastGrub = 0.0f;
    float fDamageSubtotal = 0.0f;
    float fLowAmmo = 0.0f;
    float fLongShot = 0.0f;
    float fOverTheShoulder = 0.0f;
    float fCloseExplosion = 0.0f;
    float fBendy = 0.0f;
    float fIllegalArc = 0.0f;
    float fRange = 0.0f;
    float fAimAccuracy = 0.0f;
    float fModifierSubtotal = 0.0f;
    float fBlastedDrop = 0.0f;
    float fDrowned = 0.0f;
    float fMinefield = 0.0f;
    float fBlastedSubtotal = 0.0f;
    float fSentryGun = 0.0f;
    float fElectromagnet = 0.0f;
    float fLightningStrike = 0.0f;
    float fWaterBomb = 0.0f;
    float fDanger = 0.0f;
    float fDangerSubtotal = 0.0f;
};

struct ShotRecord
{
    static constexpr int32_t kNoTarget = -1;

    // From a process-wide counter that every new candidate moves on.
    uint32_t uShotId = 0;
    // kEquip_Nothing (0): an empty record.
    uint32_t EquipID = 0;
    // The movement-graph node the shot is taken from (or a target index for tests that stay).
    uint32_t uNode = 0;
    // 0 facing left, 1 facing right.
    uint32_t uFacing = 0;
    // Degrees from straight up (0 up, 90 level, 180 down); negative: mirrored to the left.
    float fAimAngle = 0.0f;
    // 0..1 between the gadget's "MinShotPower" and "MaxShotPower".
    float fPower = 0.0f;
    XVector2f vSource = {0.0f, 0.0f};
    XVector2f vTarget = {0.0f, 0.0f};
    // The target creature's index in the creature manager, kNoTarget for none. An index, not a
    // pointer: the record outlives restores and turns.
    int32_t nTargetGrub = kNoTarget;
    uint32_t uFuseTime = 0;
    // Follow the first creature the blast hits until it comes to rest.
    bool bFollowBlast = false;
    // A number drawn for the test (the payload's seed or mode).
    uint32_t uExtraA = 0;
    // Test-specific: strike direction, pass number, electromagnet mode.
    uint32_t uExtraB = 0;
    // 1: the magnet was scored for the shooter's side; 0: for the enemy.
    uint32_t uMagnetSide = 0;
    XVector2f vLaunchVelocity = {0.0f, 0.0f};
    XVector2f vEndPosition = {0.0f, 0.0f};
    XVector2f vFirstContact = {0.0f, 0.0f};
    // 1 for a blowtorch candidate: the position scores weigh their darkside term by it.
    uint32_t uTorchCount = 0;
    // For example a walking animal's detonation time.
    uint32_t uExtraC = 0;
    // The summed length of the simulated flight.
    float fFlightLength = 0.0f;
    float fTotalScore = 0.0f;
    // The CPU character level it was scored with.
    uint32_t uSkillLevel = 0;
    ::WeaponScoreDetails WeaponScoreDetails;
    uint32_t uAlliesHurt = 0;
    // The node's flags masked with 0x807.
    uint32_t uNodeFlags = 0;

    bool IsEmpty() const { return EquipID == 0; }
};
