#pragma once
// One skill level's weights of the shot scores, read from the CPU characters
// ("scripts:/Scripts/AI/CpuCharacter.txt", CpuCharacterFile): 44 keys, each with the sign its
// weight must have. The equipment frequency penalty and its decrement have no key and stay 0.
// The fields keep the order of the level's record; the keys are read in the file's key order
// (GetCpuScoreKeys).

#include "Grubs/AI/CpuCharacterFile.h"

#include <cstdint>
#include <span>

struct CpuScore
{
    float GrubHealthRegenScore = 0.0f;
    float NearMissScore = 0.0f;
    float GrubDiedScore = 0.0f;
    float BarrelHitBonus = 0.0f;
    float CrateHitBonus = 0.0f;
    float FlameBonus = 0.0f;
    float BisonBonus = 0.0f;
    float SentryGunHitBonus = 0.0f;
    float HumanGrubBonus = 0.0f;
    float StrongestTeamBonus = 0.0f;
    float FriendlyGrubPenalty = 0.0f;
    float DropEnemyDownBonus = 0.0f;
    float RevengeBonus = 0.0f;
    float BullyBonus = 0.0f;
    float CloseGrubBonus = 0.0f;
    float NextGrubBonus = 0.0f;
    float LastGrubBonus = 0.0f;
    float LowAmmoPenalty = 0.0f;
    float LongshotPenalty = 0.0f;
    float OverTheShoulderPenalty = 0.0f;
    float CloseExplosionPenalty = 0.0f;
    float BendyPenalty = 0.0f;
    float IllegalArcPenalty = 0.0f;
    float RangePenalty = 0.0f;
    float MarshyMultiplier = 0.0f;
    float GrubDrownedScore = 0.0f;
    float MinefieldScore = 0.0f;
    float SentryGunScore = 0.0f;
    float ElectromagnetScore = 0.0f;
    float LightningStrikeScore = 0.0f;
    float WaterBombScore = 0.0f;
    float BunkerBusterLandCarveBonus = 0.0f;
    float DangerPenalty = 0.0f;
    float Skill = 0.0f;
    float MaxPowerError = 0.0f;
    float MinPowerError = 0.0f;
    float MinShotScoreRange = 0.0f;
    float MaxShotScoreRange = 0.0f;
    float TimeOut = 0.0f;
    float EquipFrequencyPenalty = 0.0f;
    float EquipFrequencyPenaltyDecrement = 0.0f;
    float HealthSplitter_HpBonus = 0.0f;
    float HealthSplitter_LowHpMultiplier = 0.0f;
    float HealthSplitter_LowHpThreshold = 0.0f;
    float GrubCharm_GrubInRangeBonus = 0.0f;
    float GraveDigger_Bonus = 0.0f;
};

// A weight's key in the file (null: none), the field it fills, its name in the sign report and
// the sign it must have (-1 not above 0, +1 not below 0, 0 either).
struct CpuScoreKey
{
    const char* pszKey;
    float CpuScore::*pField;
    const char* pszMember;
    int32_t nSign;
};

inline constexpr uint32_t kCpuScoreKeyCount = 44;

// The 44 keyed weights in the order the file is read, then the two without a key.
std::span<const CpuScoreKey> GetCpuScoreKeys();

// The key names, as the CPU character readers' table lists them.
std::span<const char* const> GetCpuScoreKeyNames();

// Every level's weights from the file, each level's signs checked after it is read; a weight of
// the wrong sign is reported ("m_CPUScore[i].LightningStrikeScore >= 0") and kept.
void ReadCpuScores(const CpuCharacterFile& characters, CpuScore (&aScores)[CpuCharacterFile::kAILOD_NumDifficultyLevels]);
// The sign checks of one level (also the content check's).
void CheckCpuScoreSigns(const CpuScore& score);
