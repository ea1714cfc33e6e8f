/*
 * Turns each contact of the vicinity sensor into bits of one shared result. OnAIVicinityFind asks
 * the probing body for the partner's token, then sends creatures, magnets and crates to a helper
 * that may still refuse them, while the other kinds take their bit straight from a table. Finds
 * only add bits, so the caller resets before a round, runs its queries, then reads.
 */
#include "Grubs/AI/AIVicinityExplorer.h"

#include "Grubs/Creatures/Grub.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Payloads/CratePayload.h"
#include "Grubs/Payloads/ElectromagnetPayload.h"
#include "Grubs/Physics/Penetration.h"
#include "Grubs/Physics/SensorCatalogue.h"

#include "XBase/QelAssert.h"

namespace {

// Vicinity queries run on the game thread only.
AIVicinityResult g_VicinityResult;

constexpr int32_t kStatisticsRows = 16;

// Indexed by token, so the rows must follow the order of AIVicinityExplorerMask. The magnet's 0 is
// never read, as FindMagnet picks that bit.
constexpr uint32_t kTokenBits[] = {
    kVicinity_Grub,        kVicinity_Dynamite,    kVicinity_Girder,       0 /* magnet: by its mode */,
    kVicinity_GrubCharm,   kVicinity_Mine,        kVicinity_SentryGun,    kVicinity_Barrel,
    kVicinity_Object,      kVicinity_Flame,       kVicinity_WeaponCrate,  kVicinity_UtilityCrate,
    kVicinity_HealthCrate, kVicinity_CoinCrate,   kVicinity_Gravestone,
};
// Catches a missing or extra row, but not two rows swapped.
static_assert(sizeof(kTokenBits) / sizeof(kTokenBits[0]) == kAIVicinityExplorer_Gravestone + 1);

void FindGrub(BaseEntity* pEntity)
{
    const Grub* pGrub = dynamic_cast<const Grub*>(pEntity);
    if (!pGrub) {
        QelAssertFailed(__FILE__, __LINE__, "pGrub!=0 && \"failed to cast grub, index2 is returning the wrong mask?\"");
        return;
    }
    // The probing creature is no neighbour of its own; a stale id would index past the rows.
    const int32_t nGrub = pGrub->GetGrubIndex();
    // With 16 rows, ids 0 to 15 pass and 16 is dropped. Leaving before the writes keeps the flag
    // and the id in step.
    if (pGrub->IsActive() || nGrub < 0 || nGrub >= kStatisticsRows) return;
    g_VicinityResult.uFlags |= kVicinity_Grub;
    g_VicinityResult.nGrub = nGrub;
}

void FindMagnet(BaseEntity* pEntity)
{
    const ElectromagnetPayload* pMagnet = dynamic_cast<const ElectromagnetPayload*>(pEntity);
    if (!pMagnet) {
        QelAssertFailed(__FILE__, __LINE__, "pMagnet!=0 && \"failed to cast magnet, index2 is returning the wrong mask?\"");
        return;
    }
    // Written as a negated comparison so that a NaN strength is refused too.
    if (!(pMagnet->GetMagnetLive().m_Strength > 0.0f)) return;
    g_VicinityResult.uFlags |= pMagnet->GetMagnetLive().m_Attract != 0 ? kVicinity_MagnetMode : kVicinity_Magnet;
}

void FindCrate(BaseEntity* pEntity, uint32_t uBit)
{
    CratePayload* pCrate = dynamic_cast<CratePayload*>(pEntity);
    if (!pCrate) {
        QelAssertFailed(__FILE__, __LINE__, "pCrate");
        return;
    }
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // With no turn running, a reserved crate adds nothing, but an unreserved one still counts.
    const bool bMayTake = pCrate->GetTeamRestriction() == 0 ||
                          (pTurn && pCrate->GetOwningTeam() == static_cast<int32_t>(pTurn->GetCurrentTeam()));
    if (bMayTake) g_VicinityResult.uFlags |= uBit;
}

}  // namespace

bool OnAIVicinityFind(Penetration& record)
{
    AIVicinityExplorerMask eToken = kAIVicinityExplorer_Grub;
    record.m_Subject.GetSensorResponse(record.m_Partner.GetIdent(), eToken);
    // Guards the table index below.
    if (eToken < kAIVicinityExplorer_Grub || eToken > kAIVicinityExplorer_Gravestone) return false;
    BaseEntity* pEntity = record.m_Partner.GetEntity();
    switch (eToken) {
        case kAIVicinityExplorer_Grub: FindGrub(pEntity); break;
        case kAIVicinityExplorer_Magnet: FindMagnet(pEntity); break;
        case kAIVicinityExplorer_WeaponCrate:
        case kAIVicinityExplorer_UtilityCrate:
        case kAIVicinityExplorer_HealthCrate:
        case kAIVicinityExplorer_CoinCrate: FindCrate(pEntity, kTokenBits[eToken]); break;
        default: g_VicinityResult.uFlags |= kTokenBits[eToken]; break;
    }
    return false;
}

const AIVicinityResult& GetAIVicinityResult()
{
    // This is the live object, not a snapshot: a later find or reset changes what the caller sees
    // through it.
    return g_VicinityResult;
}

void ResetAIVicinityFind()
{
    // The fresh value puts nGrub back to -1; zeroing it would name the creature in row 0.
    g_VicinityResult = AIVicinityResult{};
}
