/*
 * Fills the shot weights of every skill level through a table that ties each file key to a
 * CpuScore field, a report name and a sign. ReadCpuScores reads a level's keyed fields and then
 * has CheckCpuScoreSigns test that level. The key names given to the content check are copied from
 * the same table, so the two lists cannot drift apart.
 */
#include "Grubs/AI/CpuScore.h"

#include "XBase/QelAssert.h"

#include <array>
#include <string>

namespace {

using ShotWeights = CpuScore;

// The keyed rows must come first and the two without a key last, because the reader and
// MakeKeyNames take the first kCpuScoreKeyCount rows without testing for null. A row with a sign
// also needs a member name, since the report builds a string from it; rows with sign 0 may leave
// it null. The key and the member name can differ, as with LowAmmoPenaltyShot and LowAmmoPenalty.
constexpr CpuScoreKey kShotScoreKeys[] = {
    {"LightningStrikeScore", &ShotWeights::LightningStrikeScore, "LightningStrikeScore", 1},
    {"NearMissScore", &ShotWeights::NearMissScore, "NearMissScore", 1},
    {"WaterBombScore", &ShotWeights::WaterBombScore, nullptr, 0},
    {"BunkerBusterLandCarveBonus", &ShotWeights::BunkerBusterLandCarveBonus, nullptr, 0},
    {"GrubDiedScore", &ShotWeights::GrubDiedScore, "GrubDiedScore", 1},
    {"BarrelHitBonus", &ShotWeights::BarrelHitBonus, "BarrelHitBonus", 1},
    {"CrateHitBonus", &ShotWeights::CrateHitBonus, "CrateHitBonus", 1},
    {"FlameBonus", &ShotWeights::FlameBonus, "FlameBonus", 1},
    {"BisonBonus", &ShotWeights::BisonBonus, "BisonBonus", 1},
    {"SentryGunHitBonus", &ShotWeights::SentryGunHitBonus, "SentryGunHitBonus", 1},
    {"GrubDrownedScore", &ShotWeights::GrubDrownedScore, "GrubDrownedScore", 1},
    {"MinefieldScore", &ShotWeights::MinefieldScore, "MinefieldScore", 1},
    {"LowAmmoPenaltyShot", &ShotWeights::LowAmmoPenalty, "LowAmmoPenalty", -1},
    {"DangerPenalty", &ShotWeights::DangerPenalty, "DangerPenalty", -1},
    {"SentryGunScore", &ShotWeights::SentryGunScore, nullptr, 0},
    {"ElectromagnetScore", &ShotWeights::ElectromagnetScore, nullptr, 0},
    {"HumanGrubBonus", &ShotWeights::HumanGrubBonus, "HumanGrubBonus", 1},
    {"StrongestTeamBonus", &ShotWeights::StrongestTeamBonus, "StrongestTeamBonus", 1},
    {"FriendlyGrubPenalty", &ShotWeights::FriendlyGrubPenalty, "FriendlyGrubPenalty", -1},
    {"GrubHealthRegenScore", &ShotWeights::GrubHealthRegenScore, "GrubHealthRegenScore", 1},
    {"LongshotPenalty", &ShotWeights::LongshotPenalty, nullptr, 0},
    {"OverTheShoulderPenalty", &ShotWeights::OverTheShoulderPenalty, nullptr, 0},
    {"CloseExplosionPenalty", &ShotWeights::CloseExplosionPenalty, nullptr, 0},
    {"BendyPenalty", &ShotWeights::BendyPenalty, nullptr, 0},
    {"IllegalArcPenalty", &ShotWeights::IllegalArcPenalty, nullptr, 0},
    {"RangePenalty", &ShotWeights::RangePenalty, "RangePenalty", -1},
    {"RevengeBonus", &ShotWeights::RevengeBonus, "RevengeBonus", 1},
    {"DropEnemyDownBonus", &ShotWeights::DropEnemyDownBonus, nullptr, 0},
    {"BullyBonus", &ShotWeights::BullyBonus, "BullyBonus", 1},
    {"CloseGrubBonus", &ShotWeights::CloseGrubBonus, "CloseGrubBonus", 1},
    {"NextGrubBonus", &ShotWeights::NextGrubBonus, "NextGrubBonus", 1},
    {"LastGrubBonus", &ShotWeights::LastGrubBonus, "LastGrubBonus", 1},
    {"MaxPowerError", &ShotWeights::MaxPowerError, "MaxPowerError", 1},
    {"MinPowerError", &ShotWeights::MinPowerError, "MinPowerError", 1},
    {"MinShotScoreRange", &ShotWeights::MinShotScoreRange, "MinShotScoreRange", 1},
    {"MaxShotScoreRange", &ShotWeights::MaxShotScoreRange, "MaxShotScoreRange", 1},
    {"TimeOut", &ShotWeights::TimeOut, nullptr, 0},
    {"Skill", &ShotWeights::Skill, nullptr, 0},
    {"MarshyMultiplier", &ShotWeights::MarshyMultiplier, nullptr, 0},
    {"HealthSplitter_HpBonus", &ShotWeights::HealthSplitter_HpBonus, "HealthSplitter_Bonus", 1},
    {"HealthSplitter_LowHpMultiplier", &ShotWeights::HealthSplitter_LowHpMultiplier, "HealthSplitter_LowHpMultiplier", 1},
    {"HealthSplitter_LowHpThreshold", &ShotWeights::HealthSplitter_LowHpThreshold, "HealthSplitter_LowHpThreshold", 1},
    {"GrubCharm_GrubInRangeBonus", &ShotWeights::GrubCharm_GrubInRangeBonus, "GrubCharm_GrubInRangeBonus", 1},
    {"GraveDigger_Bonus", &ShotWeights::GraveDigger_Bonus, "GraveDigger_Bonus", 1},
    {nullptr, &ShotWeights::EquipFrequencyPenalty, "EquipFrequencyPenalty", -1},
    {nullptr, &ShotWeights::EquipFrequencyPenaltyDecrement, "EquipFrequencyPenaltyDecrement", 1},
};
// Checks the total only: a row without a key placed among the first 44 would still compile and
// hand a null key to ReadNumber.
static_assert(std::size(kShotScoreKeys) == kCpuScoreKeyCount + 2, "44 keyed weights and two without a key");

constexpr std::array<const char*, kCpuScoreKeyCount> MakeKeyNames()
{
    std::array<const char*, kCpuScoreKeyCount> names{};
    for (uint32_t n = 0; n < kCpuScoreKeyCount; ++n) names[n] = kShotScoreKeys[n].pszKey;
    return names;
}

constexpr std::array<const char*, kCpuScoreKeyCount> kShotScoreKeyNames = MakeKeyNames();

}  // namespace

std::span<const CpuScoreKey> GetCpuScoreKeys()
{
    return kShotScoreKeys;
}

std::span<const char* const> GetCpuScoreKeyNames()
{
    // The span views static storage and stays valid for the whole run.
    return kShotScoreKeyNames;
}

void CheckCpuScoreSigns(const CpuScore& score)
{
    // Walks all 46 rows, so the two equip frequency weights are checked too, although no key fills
    // them.
    for (const CpuScoreKey& key : kShotScoreKeys) {
        // Must come before the report, because these rows have no member name.
        if (key.nSign == 0) continue;
        const float fWeight = score.*key.pField;
        // Zero passes for both signs and NaN for neither. A RangePenalty of 5 has sign -1 and
        // fails <= 0, giving "m_CPUScore[i].RangePenalty <= 0"; the weight itself is not changed.
        const bool bWrongSign = key.nSign < 0 ? !(fWeight <= 0.0f) : !(fWeight >= 0.0f);
        if (!bWrongSign) continue;
        const std::string check = "m_CPUScore[i]." + std::string(key.pszMember) + (key.nSign < 0 ? " <= 0" : " >= 0");
        QelAssertFailed(__FILE__, __LINE__, check.c_str());
    }
}

void ReadCpuScores(const CpuCharacterFile& characters, CpuScore (&aScores)[CpuCharacterFile::kAILOD_NumDifficultyLevels])
{
    for (uint32_t uLevel = 0; uLevel < CpuCharacterFile::kAILOD_NumDifficultyLevels; ++uLevel) {
        // The result is ignored: a key found neither in the level nor in "Normal" leaves its field
        // as the caller set it, and the remaining keys are still read. The two fields without a
        // key are not touched here, so they too hold the caller's values.
        for (uint32_t n = 0; n < kCpuScoreKeyCount; ++n) characters.ReadNumber(uLevel, kShotScoreKeys[n].pszKey, aScores[uLevel].*kShotScoreKeys[n].pField);
        // Runs after the level's last key, so it judges the final values, including fields whose
        // read failed.
        CheckCpuScoreSigns(aScores[uLevel]);
    }
}
