#pragma once
// One skill level's weights of the position scores: 27 terms, read from the CPU characters
// ("scripts:/Scripts/AI/CpuCharacter.txt", CpuCharacterFile) with the sign each must have. Term
// 23 has no key and stays 0. A place's score is the sum of its weighted terms; each node and
// each utility candidate keeps what every term contributed, indexed like the weights.

#include "Grubs/AI/CpuCharacterFile.h"

#include <cstdint>
#include <span>

enum eNodeScoreTerm : uint32_t
{
    kNodeScore_SuddenDeathRisk,
    kNodeScore_OverheadCover,
    kNodeScore_DangerOfDrowning,
    kNodeScore_DangerOfFalling,
    kNodeScore_CloseToBarrel,
    kNodeScore_CloseToMine,
    kNodeScore_CloseToPayloadExplosionPoint,
    kNodeScore_CloseToObject,
    kNodeScore_CloseToFlame,
    kNodeScore_CloseToMagnet,
    kNodeScore_CloseToTeammate,
    kNodeScore_ExplosionRisk,
    kNodeScore_GrenadeTrapRisk,
    kNodeScore_HealthCrate,
    kNodeScore_WeaponCrate,
    kNodeScore_UtilityCrate,
    kNodeScore_CoinCrate,
    kNodeScore_Underwater,
    kNodeScore_UnderObject,
    kNodeScore_WaterEscape,
    kNodeScore_PObjEscape,
    kNodeScore_GrubSelect,
    kNodeScore_LowAmmoPenalty,
    kNodeScore_Unused,
    kNodeScore_NewVisibleTarget,
    kNodeScore_Darksiding,
    kNodeScore_Armageddon,
    kNodeScore_Count
};

struct CpuNodeScore
{
    float afWeights[kNodeScore_Count] = {};

    float operator[](uint32_t uTerm) const { return afWeights[uTerm]; }
};

// A term's key in the file (null: none), its member name in the reports and the sign it must have
// (-1 not above 0, +1 not below 0, 0 either).
struct CpuNodeScoreKey
{
    const char* pszKey;
    const char* pszMember;
    int32_t nSign;
};

std::span<const CpuNodeScoreKey, kNodeScore_Count> GetCpuNodeScoreKeys();

// The keys, as the CPU character readers' table lists them.
inline constexpr const char* kCpuNodeScoreKeyNames[] = {
    "SuddenDeathRiskScore", "OverheadCoverScore", "DangerOfDrowningScore", "DangerOfFallingScore",
    "CloseToBarrelScore", "CloseToMineScore", "CloseToPayloadExplosionPoint", "CloseToObjectScore",
    "CloseToFlameScore", "CloseToMagnetScore", "CloseToTeammateScore", "ExplosionRiskScore",
    "GrenadeTrapRiskScore", "HealthCrateScore", "WeaponCrateScore", "UtilityCrateScore",
    "CoinCrateScore", "UnderwaterScore", "UnderObjectScore", "WaterEscapeScore",
    "PObjEscapeScore", "GrubSelectScore", "LowAmmoPenaltyNode", "NewVisibleTargetScore",
    "DarksidingScore", "ArmageddonScore",
};
static_assert(sizeof(kCpuNodeScoreKeyNames) / sizeof(kCpuNodeScoreKeyNames[0]) == kNodeScore_Count - 1,
              "every term but the unused one has a key");

// Every level's weights from the file; each weight of the wrong sign is reported in the form
// "m_CPUScore[i].CloseToMagnetScore >= 0" and kept as it is.
void ReadCpuNodeScores(const CpuCharacterFile& characters, CpuNodeScore (&aScores)[CpuCharacterFile::kAILOD_NumDifficultyLevels]);
