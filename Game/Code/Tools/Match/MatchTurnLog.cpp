/*
 * Builds a turn's record from snapshots and prints it as text. AddGains and CompareGrubs each take
 * two snapshots and append the differences to the caller's MatchTurnRecord; DescribeShot makes the
 * text for its shot. FormatTurn then turns the filled record into lines and changes nothing in it.
 * The class holds no state of its own, so the caller decides which moments are compared.
 */
#include "Match/MatchTurnLog.h"

#include "Grubs/Match/EquipTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Passes become seconds at kPassMs each: 100 passes are 3300 ms, printed as "3.30".
std::string TurnLogSeconds(uint32_t uPasses)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", uPasses * MatchTurnLog::kPassMs / 1000.0);
    return text;
}

std::string TurnLogDecimal(double fValue, int nDecimals)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", nDecimals, fValue);
    return text;
}

// Adds to the entry of the same name or appends a new one, so entries keep the order first seen.
// Two rises of 1 in a turn give one entry of 2.
void AddGain(MatchTurnRecord& record, const std::string& what, int32_t nRise)
{
    const auto found = std::find_if(record.gains.begin(), record.gains.end(), [&](const auto& gain) { return gain.first == what; });
    if (found != record.gains.end()) {
        found->second += nRise;
    } else {
        record.gains.emplace_back(what, nRise);
    }
}

}  // namespace

// Only rises count. Ammunition going from 1 to 2 and back to 1 over two calls leaves a gain of 1,
// which one comparison over the whole turn would miss.
void MatchTurnLog::AddGains(const std::vector<MatchTeamStore>& before, const std::vector<MatchTeamStore>& after,
                            const std::vector<MatchGrubState>& grubsBefore, const std::vector<MatchGrubState>& grubsAfter,
                            MatchTurnRecord& record)
{
    for (size_t t = 0; t < before.size() && t < after.size(); ++t) {
        const MatchTeamStore& was = before[t];
        const MatchTeamStore& is = after[t];
        // Entries are paired by position; a pair whose names differ is skipped, so one team's
        // stock is never set against another's.
        if (was.record != is.record) continue;
        for (size_t e = 0; e < was.ammo.size() && e < is.ammo.size(); ++e)
            if (is.ammo[e] > was.ammo[e])
                AddGain(record, is.record + " " + EquipTable::GetName(static_cast<int32_t>(e)), is.ammo[e] - was.ammo[e]);
        if (is.coins > was.coins) AddGain(record, is.record + " coins", is.coins - was.coins);
    }
    for (size_t i = 0; i < grubsBefore.size() && i < grubsAfter.size(); ++i)
        if (grubsBefore[i].label == grubsAfter[i].label && grubsAfter[i].health > grubsBefore[i].health)
            AddGain(record, grubsAfter[i].label + " health", grubsAfter[i].health - grubsBefore[i].health);
}

// Meant for one call a turn, as it appends without merging. Hits are net and negative: health from
// 100 to 65 gives -35, and a creature that ends no lower than it began gets no hit. A creature
// already dead at the start is not listed again.
void MatchTurnLog::CompareGrubs(const std::vector<MatchGrubState>& start, const std::vector<MatchGrubState>& end,
                                MatchTurnRecord& record)
{
    for (size_t i = 0; i < start.size() && i < end.size(); ++i) {
        if (end[i].health < start[i].health) record.hits.emplace_back(end[i].label, end[i].health - start[i].health);
        if (start[i].alive && !end[i].alive) record.deaths.push_back(end[i].label);
    }
}

// A null pfAim or pfCharge leaves its part out; pszEquip must not be null. The aim is rounded to
// whole degrees, halves away from zero, so 34.5 becomes "35".
std::string MatchTurnLog::DescribeShot(const char* pszEquip, const float* pfAim, const float* pfCharge)
{
    std::string shot = pszEquip;
    if (pfAim) shot += " aim " + std::to_string(static_cast<int32_t>(std::lround(*pfAim)));
    if (pfCharge) shot += " power " + TurnLogDecimal(*pfCharge, 2);
    return shot;
}

std::string MatchTurnLog::FormatTurn(const MatchTurnRecord& record, bool bExplosions)
{
    // Fields are split by " | ", and an empty list prints "-", so each field has content even when
    // nothing happened.
    std::string line = "turn " + std::to_string(record.number) + " | " + record.team + " " + std::to_string(record.grub) +
                       " " + record.grubName + " | " + (record.shot.empty() ? "no shot" : record.shot) + " | hits";
    for (const auto& [label, damage] : record.hits) line += " " + label + " " + std::to_string(damage);
    if (record.hits.empty()) line += " -";
    line += " | deaths";
    for (const std::string& label : record.deaths) line += " " + label;
    if (record.deaths.empty()) line += " -";
    line += " | gains";
    // The plus sign is written by hand because to_string gives none; the damage above brings its
    // own minus.
    for (const auto& [what, rise] : record.gains) line += " " + what + " +" + std::to_string(rise);
    if (record.gains.empty()) line += " -";
    char hashes[32];
    // Both hashes are padded to eight hex digits, so they keep the same width from turn to turn.
    std::snprintf(hashes, sizeof hashes, "%08X %08X", record.dataHash, record.landHash);
    line += " | hotseat " + TurnLogSeconds(record.hotSeatPasses) + " | retreat " + TurnLogSeconds(record.retreatPasses) +
            " | sudden-death " + (record.suddenDeath ? "yes" : "no") + " | hash " + hashes + "\n";
    if (!bExplosions) return line;
    for (size_t i = 0; i < record.explosions.size(); ++i) {
        const MatchExplosionRecord& explosion = record.explosions[i];
        // Explosions are numbered from 1 within the turn. A negative sound time means there was no
        // sound and prints as "-".
        line += "explosion " + std::to_string(i + 1) + " at " + TurnLogDecimal(explosion.x, 1) + " " +
                TurnLogDecimal(explosion.y, 1) + " pass " + std::to_string(explosion.pass) + " sound " +
                (explosion.soundSeconds < 0.0 ? std::string("-") : TurnLogDecimal(explosion.soundSeconds, 3)) + " |";
        for (const MatchExplosionHit& hit : explosion.hits)
            line += " " + hit.label + " distance " + TurnLogDecimal(hit.distance, 1) + " damage " + std::to_string(hit.damage);
        if (explosion.hits.empty()) line += " -";
        line += "\n";
    }
    return line;
}
