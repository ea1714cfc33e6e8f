/*
 * Fills the payloads of a bomb drop with equipment, trying not to repeat a kind within the drop.
 * BeginDrop reads the allowed kinds into the live run, then FillPayloadParams asks
 * PickCrateContents for a kind as a crate is let go and the choice is recorded for later crates to
 * avoid. The draws come from the logical random stream, so their number and order are part of the
 * shared game state.
 */
#include "Grubs/Gadgets/CrateStrikeGadget.h"

#include "Grubs/Gadgets/GadgetLaunch.h"
#include "Grubs/Gadgets/TargetHelper.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Payloads/PayloadParams.h"

#include "XBase/QelAssert.h"
#include "XBase/XString.h"
#include "app/TaskManager.h"

GRUBS_IMPLEMENT_TASK_CLASS(CrateStrikeGadget, BombDropGadget, XEntityClass, &CLSID_CrateStrikeGadget);

void CrateStrikeGadget::Start()
{
    LiveLevel::Start();
    ClearContents();
}

void CrateStrikeGadget::Reset()
{
    ClearContents();
    LiveLevel::Reset();
}

void CrateStrikeGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

void CrateStrikeGadget::ClearContents()
{
    m_live.m_Allowed.Fill(0);
    // IsSoundCrateRun demands a zero here, so the byte has to be cleared with the rest.
    m_live.m_Pad = 0;
    m_live.m_Chosen.Fill(0);
}

void CrateStrikeGadget::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    if (IsSoundCrateRun()) return;
    // The whole gadget is reset, not just this run, because contents that cannot be believed leave
    // no drop to carry on.
    Reset();
}

bool CrateStrikeGadget::IsSoundCrateRun() const
{
    bool bFlags = m_live.m_Pad == 0;
    for (uint32_t e = 0; e < CrateStrikeLive::kEquipIds; ++e) bFlags &= m_live.m_Allowed[e] <= 1;
    bool bChosen = true;
    for (uint32_t k = 0; k < kMaxCratesPerDrop; ++k) bChosen &= m_live.m_Chosen[k] >= 0 && m_live.m_Chosen[k] < 71;
    if (!bFlags) QelAssertFailed(__FILE__, __LINE__, "the crate strike's allowed flags are 0 or 1");
    if (!bChosen) QelAssertFailed(__FILE__, __LINE__, "the crate contents are 0..70");
    return bFlags && bChosen;
}

void CrateStrikeGadget::BeginDrop(uint32_t uTime)
{
    // The direction is set before the base begins the drop, so the drop starts with it already in
    // place.
    if (TargetHelper* pTarget = GetTargetHelper()) pTarget->SetStrikeDirection(0);
    LiveLevel::BeginDrop(uTime);

    m_live.m_Allowed.Fill(0);
    m_live.m_Chosen.Fill(0);
    uint32_t uAllowed = 0;
    // Only real items: "Nothing" and the placeholder rows would make empty crates.
    for (int32_t id = 1; id < static_cast<int32_t>(kEquip_Max); ++id) {
        if (EquipTable::GetCategory(id) == kEquipCategory_None) continue;
        bool bCanUse = false;
        const XString key = XString("CanUse") + EquipTable::GetName(id);
        ReadTweak(key.CStr(), bCanUse);
        m_live.m_Allowed[static_cast<uint32_t>(id)] = bCanUse ? 1 : 0;
        uAllowed += bCanUse ? 1 : 0;
    }
    uint32_t uCrates = 0;
    ReadTweak("NumBombsPerDrop", uCrates);
    // Too few kinds means repeats: with 3 allowed and 5 crates, the first three differ and the
    // last two draw from all three again.
    if (uAllowed < uCrates)
        QelAssertFailed(__FILE__, __LINE__,
                        "uAvailableWeaponCount>=NumBombsPerDrop && \"Not enough gadgets allowed for each crate to contain something different.\"");
}

void CrateStrikeGadget::FillPayloadParams(PayloadParams& params, GadgetUpdateRecord& record)
{
    LiveLevel::FillPayloadParams(params, record);
    params.m_Contents = PickCrateContents();
    params.m_Quantity = 1;
}

bool CrateStrikeGadget::MayFill(int32_t nEquip, uint32_t uCrate, bool bUnusedLeft) const
{
    // The name must lead back to the same id, so a kind whose name resolves to another id is
    // refused.
    if (!IsAllowed(nEquip) || EquipIdFromName(EquipTable::GetName(nEquip)) != nEquip) return false;
    if (!bUnusedLeft) return true;
    // Only entries below uCrate belong to crates already filled; later ones are still the zeros
    // from BeginDrop.
    for (uint32_t k = 0; k < uCrate; ++k)
        if (m_live.m_Chosen[k] == nEquip) return false;
    return true;
}

int32_t CrateStrikeGadget::PickCrateContents()
{
    // The crates let go so far in this drop: a crate whose payload class is missing still counts.
    const uint32_t uCrate = GetBombsDropped();
    uint32_t uCrates = 0;
    ReadTweak("NumBombsPerDrop", uCrates);
    if (uCrates > kMaxCratesPerDrop)
        QelAssertFailed(__FILE__, __LINE__,
                        "kMaxCratesPerDrop>=NumBombsPerDrop && \"More crates to be dropped than the maximum that this gadget allows.\"");
    // A drop that goes on past five crates (no plane and no automatic drop) fills no more.
    if (uCrate >= kMaxCratesPerDrop) return 0;

    // Two questions are settled before drawing: whether any kind can be used at all, and whether
    // one is still unused. The second decides if repeats are refused below.
    bool bAnyAllowed = false;
    bool bUnusedLeft = false;
    for (int32_t e = 1; e < 71; ++e) {
        bAnyAllowed |= MayFill(e, uCrate, false);
        bUnusedLeft |= MayFill(e, uCrate, true);
    }
    int32_t nContents = 0;
    if (bAnyAllowed) {
        // Outside a logical update no number is drawn, which keeps the stream in step; the walk in
        // id order then chooses.
        TaskManager* pTasks = IsLogicalGadgetUpdate() ? TaskManager::GetInstance() : nullptr;
        bool bFound = false;
        for (uint32_t d = 0; pTasks && d < kMaxContentDraws && !bFound; ++d) {
            // A draw gives 0..70. BeginDrop leaves flag 0 clear, so a 0 fails MayFill and costs
            // one of the 64 draws.
            nContents = static_cast<int32_t>(pTasks->LogicalRandomBelow(71));
            bFound = MayFill(nContents, uCrate, bUnusedLeft);
        }
        // Unlucky draws: the first kind in id order, the same on every peer.
        for (int32_t e = 1; e < 71 && !bFound; ++e) {
            nContents = e;
            bFound = MayFill(e, uCrate, bUnusedLeft);
        }
    }
    // The early return above keeps this index within the five entries. A crate without contents
    // records 0.
    m_live.m_Chosen[uCrate] = nContents;
    return nContents;
}
