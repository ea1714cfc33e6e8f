/*
 * Fills in what a crate holds before it is launched, by passing the drop record through the rules
 * in CrateContents. CompleteDropParams draws contents when the record has none, while
 * CompleteCrateDropParams only runs the finish step. Weapon and utility crates also build their
 * contents table in Start and invalidate it in OnKill.
 */
#include "Grubs/Payloads/CrateKinds.h"

#include "Grubs/Payloads/PayloadClassIds.h"

GRUBS_IMPLEMENT_TASK_CLASS(CrateWeapon, CratePayload, XEntityClass, &CLSID_CrateWeapon);
GRUBS_IMPLEMENT_TASK_CLASS(CrateUtility, CratePayload, XEntityClass, &CLSID_CrateUtility);
GRUBS_IMPLEMENT_TASK_CLASS(CrateHealth, CratePayload, XEntityClass, &CLSID_CrateHealth);
GRUBS_IMPLEMENT_TASK_CLASS(CrateCoin, CratePayload, XEntityClass, &CLSID_CrateCoin);
GRUBS_IMPLEMENT_TASK_CLASS(CrateVital, CratePayload, XEntityClass, &CLSID_CrateVital);

using CrateContents::eCrateKind;

namespace {

// The kind's completion of the record's contents (bDraw: the contents are filled first), then
// its finish step.
HRESULT CompleteCrateKind(eCrateKind eKind, PayloadParams& record, bool bDraw)
{
    // CrateContents works on this small copy; height, contents and quantity are written back
    // below, and the rest of the record stays as it was. The kinds do not call CratePayload's own
    // completion, so a change of height has to come through m_Y.
    CrateContents::CrateDrop drop{record.m_Position.y, static_cast<uint32_t>(record.m_Contents), record.m_Quantity};
    if (bDraw) {
        CrateContents::CompleteDrop(eKind, drop);
    } else {
        CrateContents::FinishDrop(eKind, drop);
    }
    record.m_Position.y = drop.m_Y;
    record.m_Contents = static_cast<int32_t>(drop.m_Contents);
    record.m_Quantity = drop.m_Quantity;
    return S_OK;
}

}  // namespace

void CrateWeapon::Start()
{
    CratePayload::Start();
    CrateContents::BuildTable(CrateContents::kCrate_Weapon);
}

void CrateWeapon::OnKill()
{
    CrateContents::InvalidateTable(CrateContents::kCrate_Weapon);
    CratePayload::OnKill();
}

bool CrateWeapon::Launch(const PayloadParams& record)
{
    // Stored before the base launch, so that GetMeshName already answers for this crate if it is
    // asked during the launch.
    m_bDud = record.m_bCrateDud != 0;
    return CratePayload::Launch(record);
}

HRESULT CrateWeapon::CompleteDropParams(PayloadParams& record)
{
    // Contents of 0 mean that the caller chose no weapon. A record with an id of 7, say, skips the
    // draw and is only finished.
    return CompleteCrateKind(CrateContents::kCrate_Weapon, record, record.m_Contents == 0);
}

HRESULT CrateWeapon::CompleteCrateDropParams(PayloadParams& record)
{
    return CompleteCrateKind(CrateContents::kCrate_Weapon, record, false);
}

XString CrateWeapon::GetMeshName() const
{
    return CrateContents::WeaponCrateMesh(CratePayload::GetMeshName().CStr(), m_bDud);
}

void CrateUtility::Start()
{
    CratePayload::Start();
    CrateContents::BuildTable(CrateContents::kCrate_Utility);
}

void CrateUtility::OnKill()
{
    CrateContents::InvalidateTable(CrateContents::kCrate_Utility);
    CratePayload::OnKill();
}

HRESULT CrateUtility::CompleteDropParams(PayloadParams& record)
{
    return CompleteCrateKind(CrateContents::kCrate_Utility, record, record.m_Contents == 0);
}

HRESULT CrateUtility::CompleteCrateDropParams(PayloadParams& record)
{
    return CompleteCrateKind(CrateContents::kCrate_Utility, record, false);
}

HRESULT CrateHealth::CompleteDropParams(PayloadParams& record)
{
    // Here the quantity, not the contents, tells whether the caller chose: 0 asks for a draw.
    return CompleteCrateKind(CrateContents::kCrate_Health, record, record.m_Quantity == 0);
}

HRESULT CrateHealth::CompleteCrateDropParams(PayloadParams& record)
{
    return CompleteCrateKind(CrateContents::kCrate_Health, record, false);
}

HRESULT CrateCoin::CompleteDropParams(PayloadParams& record)
{
    return CompleteCrateKind(CrateContents::kCrate_Coin, record, record.m_Quantity == 0);
}

HRESULT CrateCoin::CompleteCrateDropParams(PayloadParams& record)
{
    return CompleteCrateKind(CrateContents::kCrate_Coin, record, false);
}
