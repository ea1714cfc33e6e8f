/*
 * Reads the position weights of every skill level and checks their signs. One table, indexed by
 * term, drives both steps: it gives the key to look up, the name to report and the sign to expect.
 * A bad sign is only reported, so scoring goes on with the weight as read.
 */
#include "Grubs/AI/CpuNodeScore.h"

#include "XBase/QelAssert.h"

#include <string>

namespace {

// Row n belongs to term n of eNodeScoreTerm, so a new term needs its row at the same place, and
// its key in kCpuNodeScoreKeyNames as well. A row left out at the end would be zero-filled, and
// its null key would make the reader skip it silently.
constexpr CpuNodeScoreKey kKeys[kNodeScore_Count] = {
    {"SuddenDeathRiskScore", "SuddenDeathRiskScore", -1},
    {"OverheadCoverScore", "OverheadCoverScore", 0},
    {"DangerOfDrowningScore", "DangerOfDrowningScore", -1},
    {"DangerOfFallingScore", "DangerOfFallingScore", -1},
    {"CloseToBarrelScore", "CloseToBarrelScore", -1},
    {"CloseToMineScore", "CloseToMineScore", -1},
    {"CloseToPayloadExplosionPoint", "CloseToPayloadExplosionPoint", 0},
    {"CloseToObjectScore", "CloseToObjectScore", -1},
    {"CloseToFlameScore", "CloseToFlameScore", -1},
    {"CloseToMagnetScore", "CloseToMagnetScore", 1},
    {"CloseToTeammateScore", "CloseToTeammateScore", -1},
    {"ExplosionRiskScore", "ExplosionRiskScore", -1},
    {"GrenadeTrapRiskScore", "GrenadeTrapRiskScore", -1},
    {"HealthCrateScore", "HealthCrateScore", 1},
    {"WeaponCrateScore", "WeaponCrateScore", 1},
    {"UtilityCrateScore", "UtilityCrateScore", 1},
    {"CoinCrateScore", "CoinCrateScore", 1},
    {"UnderwaterScore", "UnderwaterScore", -1},
    {"UnderObjectScore", "UnderObjectScore", -1},
    {"WaterEscapeScore", "WaterEscapeScore", 0},
    {"PObjEscapeScore", "PObjEscapeScore", 0},
    {"GrubSelectScore", "GrubSelectScore", 0},
    {"LowAmmoPenaltyNode", "LowAmmoPenalty", -1},
    {nullptr, "Unused", 0},
    {"NewVisibleTargetScore", "NewVisibleTargetScore", 1},
    {"DarksidingScore", "DarksidingScore", 1},
    {"ArmageddonScore", "ArmageddonScore", 1},
};

}  // namespace

std::span<const CpuNodeScoreKey, kNodeScore_Count> GetCpuNodeScoreKeys()
{
    return kKeys;
}

void ReadCpuNodeScores(const CpuCharacterFile& characters,
                       CpuNodeScore (&aScores)[CpuCharacterFile::kAILOD_NumDifficultyLevels])
{
    for (uint32_t uLevel = 0; uLevel < CpuCharacterFile::kAILOD_NumDifficultyLevels; ++uLevel) {
        for (uint32_t t = 0; t < kNodeScore_Count; ++t) {
            const CpuNodeScoreKey& key = kKeys[t];
            if (!key.pszKey) continue;
            // A reference into the caller's array: when the key is missing, the sign check below
            // tests the value already there, and the default 0 passes for either sign.
            float& fWeight = aScores[uLevel].afWeights[t];
            characters.ReadNumber(uLevel, key.pszKey, fWeight);
            // The negated comparisons also catch NaN. A CloseToMagnetScore of -2 has sign 1 and
            // fails >= 0, so it is reported and stays -2.
            const bool bWrongSign = (key.nSign < 0 && !(fWeight <= 0)) || (key.nSign > 0 && !(fWeight >= 0));
            if (!bWrongSign) continue;
            // The "[i]" is literal text, so the report does not tell which level failed.
            const std::string check = "m_CPUScore[i]." + std::string(key.pszMember) + (key.nSign < 0 ? " <= 0" : " >= 0");
            QelAssertFailed(__FILE__, __LINE__, check.c_str());
        }
    }
}
