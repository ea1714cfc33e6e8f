#pragma once
// The turn log: what the driver saw of one turn, and the lines it prints for it (the format is
// fixed in README.md). Creatures are named by their team's record and number ("RustBuckets1").
// Damage is the health a creature lost between the turn's start and its end: explosions only
// add pending damage, which reaches health when the turn logic applies it.

#include <cstdint>
#include <string>
#include <vector>

struct MatchGrubState
{
    std::string label;  // team record and number, "RustBuckets1"
    int32_t health = 0;
    bool alive = false;
    int32_t pendingDamage = 0;
    float x = 0.0f;
    float y = 0.0f;
};

// What a crate adds to a team: its coins and its ammunition, by equipment id (255 unlimited).
struct MatchTeamStore
{
    std::string record;  // the team's record, "RustBuckets"
    int32_t coins = 0;
    std::vector<uint8_t> ammo;
};

// A point of the landscape's grid: land all round it, or clear all round it.
struct MatchLandProbe
{
    float x = 0.0f;
    float y = 0.0f;
    bool land = false;
};

// A payload in play: its kind's name ("Bazooka") and where it is.
struct MatchPayloadState
{
    std::string kind;
    float x = 0.0f;
    float y = 0.0f;
};

struct MatchExplosionHit
{
    std::string label;
    float distance = 0.0f;
    int32_t damage = 0;  // the pending damage the explosion added
};

struct MatchExplosionRecord
{
    float x = 0.0f;
    float y = 0.0f;
    std::vector<MatchExplosionHit> hits;
    uint32_t pass = 0;          // the match's pass it was seen after, from 1
    double soundSeconds = -1.0;  // where the mixed sound stood then; negative: no sound
};

struct MatchTurnRecord
{
    uint32_t number = 0;  // in the match, from 1
    std::string team;
    uint32_t grub = 0;    // in the team, from 1
    std::string grubName;
    std::string shot;     // "Bazooka aim 35 power 0.61"; empty: nothing was fired
    std::vector<std::pair<std::string, int32_t>> hits;
    std::vector<std::string> deaths;
    // What rose in the turn, in the order first seen: "MudLarks Shotgun", "MudLarks coins" (a team's
    // ammunition and coins), "MudLarks2 health" (a creature's), with the sum of its rises.
    std::vector<std::pair<std::string, int32_t>> gains;
    uint32_t hotSeatPasses = 0;
    uint32_t retreatPasses = 0;
    bool suddenDeath = false;
    uint32_t dataHash = 0;
    uint32_t landHash = 0;
    std::vector<MatchExplosionRecord> explosions;
};

class MatchTurnLog
{
public:
    static constexpr uint32_t kPassMs = 33;

    // The damage and deaths between two looks at the same creatures (in the same order).
    static void CompareGrubs(const std::vector<MatchGrubState>& start, const std::vector<MatchGrubState>& end,
                             MatchTurnRecord& record);
    // The rises between two looks at the same teams and creatures (in the same order), added to
    // the turn's gains. Looked at every pass, so that an item collected and used in one turn still
    // counts.
    static void AddGains(const std::vector<MatchTeamStore>& before, const std::vector<MatchTeamStore>& after,
                         const std::vector<MatchGrubState>& grubsBefore, const std::vector<MatchGrubState>& grubsAfter,
                         MatchTurnRecord& record);
    // "Bazooka aim 35 power 0.61", without the parts the gadget does not have.
    static std::string DescribeShot(const char* pszEquip, const float* pfAim, const float* pfCharge);

    // The turn's line, then with explosions one line each.
    static std::string FormatTurn(const MatchTurnRecord& record, bool bExplosions);
};
