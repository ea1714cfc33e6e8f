/*
 * Decides what a crate holds by a weighted draw over equipment ids and finishes the drop that
 * carries it. Weapon and utility crates have one static table each, tied to the round it was built
 * for; HasContents and Draw go through CurrentTable, which rebuilds a table that is not built or
 * belongs to another round. CompleteDrop fills contents and quantity by kind and then hands the
 * drop to FinishDrop, which checks and raises it. Health and coin crates have no table and take no
 * random value.
 */
#include "Grubs/World/CrateContents.h"

#include "Grubs/Landscape/LandData.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/EquipData.h"

#include "XBase/QelAssert.h"
#include "app/TaskManager.h"

namespace CrateContents {

namespace {

// A first team that starts with this many of an item has it without limit: a crate of it is
// worthless.
constexpr uint8_t kUnlimitedAmmo = 255;

struct CrateTable
{
    bool enabled[kEquip_Max] = {};
    // Written for enabled ids only. A rebuild leaves the old sum of an id that is no longer
    // enabled, so a reader must test enabled first.
    float cumulative[kEquip_Max] = {};
    float total = 0.0f;
    bool built = false;
    // The round the table was built for: another round's allowances and land do not hold.
    int32_t round = -1;
};

// Every kind but utility lands on the weapon table, so callers rule out health and coins with
// HasTable first.
CrateTable& TableOf(eCrateKind eKind)
{
    static CrateTable s_tables[2];
    return s_tables[eKind == kCrate_Utility ? 1 : 0];
}

bool HasTable(eCrateKind eKind)
{
    return eKind == kCrate_Weapon || eKind == kCrate_Utility;
}

// Built for the current round, building it when it is not.
CrateTable& CurrentTable(eCrateKind eKind)
{
    CrateTable& table = TableOf(eKind);
    if (!table.built || table.round != MatchSpec::GetCurrentRoundIndex()) BuildTable(eKind);
    return table;
}

// An id whose lookup fails counts as holdable: the failure is reported and does not take the item
// out of the crates.
bool MayHoldInCave(uint32_t uEquip)
{
    bool bCanHold = true;
    const HRESULT Result = EquipData::CanHoldInCave(static_cast<int32_t>(uEquip), bCanHold);
    QELASSERT(XSUCCEEDED(Result));
    return XFAILED(Result) || bCanHold;
}

// Without a task manager the answer is 0, which makes Draw pick the first enabled id.
float CrateRandomFloat()
{
    TaskManager* pTasks = TaskManager::GetInstance();
    QELASSERT(pTasks != 0);
    return pTasks ? pTasks->LogicalRandomFloat() : 0.0f;
}

}  // namespace

// The named exceptions are tested before the category, so they win over it: the crate strike has
// weight 1 in the weapon table and 0 in the utility table, the knockout the reverse.
float GetWeight(eCrateKind eKind, uint32_t uEquip)
{
    if (!HasTable(eKind) || uEquip >= kEquip_Max) return 0.0f;
    const kEquipCategory eCategory = EquipTable::GetCategory(static_cast<int32_t>(uEquip));
    if (eKind == kCrate_Weapon) {
        if (uEquip == kEquip_CrateStrike) return 1.0f;
        if (uEquip == kEquip_SentryGun || uEquip == kEquip_Hammer || uEquip == kEquip_Knockout) return 0.0f;
        return eCategory == kEquipCategory_Weapon ? 1.0f : 0.0f;
    }
    if (uEquip == kEquip_Knockout) return 1.0f;
    if (uEquip == kEquip_Electromagnet || uEquip == kEquip_Girder || uEquip == kEquip_PlugHole ||
        uEquip == kEquip_CrateStrike)
        return 0.0f;
    return eCategory == kEquipCategory_Utility ? 1.0f : 0.0f;
}

void BuildTable(eCrateKind eKind)
{
    if (!HasTable(eKind)) return;
    CrateTable& table = TableOf(eKind);
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    const uint32_t uRound = static_cast<uint32_t>(nRound);
    const bool bCavern = g_LandData && g_LandData->IsCavern();
    table.total = 0.0f;
    for (uint32_t e = 0; e < kEquip_Max; ++e) {
        const float fWeight = GetWeight(eKind, e);
        bool bEnabled = fWeight != 0.0f;
        if (bEnabled && bCavern && !MayHoldInCave(e)) bEnabled = false;
        // Only team 0's allowance is asked; the other teams' ammunition does not change the table.
        if (bEnabled && MatchSpec::GetEquipAmmo(uRound, 0, e) == kUnlimitedAmmo) bEnabled = false;
        if (bEnabled && MatchSpec::GetEquipFlagA(uRound, e) == 0) bEnabled = false;
        table.enabled[e] = bEnabled;
        if (bEnabled) {
            // The total grows before it is stored, so an id's sum includes its own weight. Three
            // enabled ids of weight 1 get the sums 1, 2 and 3.
            table.total += fWeight;
            table.cumulative[e] = table.total;
        }
    }
    table.built = true;
    table.round = nRound;
}

void InvalidateTable(eCrateKind eKind)
{
    if (HasTable(eKind)) TableOf(eKind).built = false;
}

bool IsTableBuilt(eCrateKind eKind)
{
    return HasTable(eKind) && TableOf(eKind).built;
}

bool HasContents(eCrateKind eKind)
{
    if (!HasTable(eKind)) return false;
    const CrateTable& table = CurrentTable(eKind);
    for (uint32_t e = 0; e < kEquip_Max; ++e) {
        if (table.enabled[e] && table.cumulative[e] > 0.0f) return true;
    }
    return false;
}

uint32_t Draw(eCrateKind eKind, float r)
{
    if (!HasTable(eKind)) return kEquip_Nothing;
    const CrateTable& table = CurrentTable(eKind);
    // With enabled ids 5, 9 and 12 of weight 1 the total is 3: r = 0.5 gives x = 1.5, and id 9
    // with sum 2 is the first above it. At r = 1 no sum exceeds 3, so the last enabled id, 12, is
    // returned.
    const float x = r * table.total;
    uint32_t uLastEnabled = kEquip_Nothing;
    for (uint32_t e = 0; e < kEquip_Max; ++e) {
        if (!table.enabled[e]) continue;
        uLastEnabled = e;
        if (table.cumulative[e] > x) return e;
    }
    return uLastEnabled;
}

void CompleteDrop(eCrateKind eKind, CrateDrop& drop)
{
    switch (eKind) {
    case kCrate_Weapon:
    case kCrate_Utility:
        // The random value is taken before the table is looked at, so the generator advances by
        // one even when nothing can be drawn.
        drop.m_Contents = Draw(eKind, CrateRandomFloat());
        drop.m_Quantity = 1;
        break;
    case kCrate_Health:
        drop.m_Contents = kEquip_Nothing;
        drop.m_Quantity = MatchSpec::GetCurrentRoundCrateHealthValue();
        break;
    case kCrate_Coin:
        drop.m_Contents = kEquip_Nothing;
        drop.m_Quantity = kCoinQuantity;
        break;
    }
    FinishDrop(eKind, drop);
}

void FinishDrop(eCrateKind eKind, CrateDrop& drop)
{
    if (eKind == kCrate_Weapon) {
        if (drop.m_Contents == kEquip_Nothing)
            QelAssertFailed(__FILE__, __LINE__, "drop->m_Crate.m_Contents != kEquip_Nothing");
        if (drop.m_Quantity == 0) QelAssertFailed(__FILE__, __LINE__, "drop->m_Crate.m_Quantity > 0");
    }
    // The raise is added on every call. CompleteDrop already ends here, so a drop passed through
    // both would start 6 units up.
    drop.m_Y += kCrateRaise;
}

// A dud gets the mission crate even when a payload mesh is given; a null mesh name without a dud
// becomes an empty string.
XString WeaponCrateMesh(const char* pszPayloadMesh, bool bDud)
{
    return XString(bDud ? kMissionCrateMesh : (pszPayloadMesh ? pszPayloadMesh : ""));
}

}  // namespace CrateContents
