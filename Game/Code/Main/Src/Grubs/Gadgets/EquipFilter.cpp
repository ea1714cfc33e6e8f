/*
 * Keeps one opinion per equipment id and counts the changes, so that a reader can compare counts
 * instead of the whole table. Every write to a state after Init goes through Set, which checks the
 * id and counts only real changes. The pending choice is a separate one-place mailbox that does
 * not touch the count. The list below the filter uses the same id range but counts additions, not
 * changes.
 */
#include "Grubs/Gadgets/EquipFilter.h"

#include "Grubs/Payloads/EquipData.h"

#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"

// ---- Equipment filter -----------------------------------------------------------------------------

void EquipFilter::Init()
{
    m_uChangeCount = 0;
    for (int32_t& nState : m_anStates) {
        nState = kState_NoOpinion;
        ++m_uChangeCount;
    }
    m_bPending = 0;
    m_nPendingEquip = kEquip_Max;
    m_uMode = 0;
    m_bEnabled = 1;
}

bool EquipFilter::CheckEquipId(int32_t EquipID)
{
    if (EquipID >= 0 && EquipID < static_cast<int32_t>(kEquip_Max)) return true;
    QelAssertFailed(__FILE__, __LINE__, "(0 <= EquipID) && (EquipID < kEquip_Max)");
    return false;
}

void EquipFilter::SetAll(int32_t nState)
{
    // On a fresh filter, setting all 71 entries to Allowed takes the count from 71 to 142; the
    // same call again adds nothing.
    for (int32_t id = 0; id < static_cast<int32_t>(kEquip_Max); ++id) Set(id, nState);
}

int32_t EquipFilter::Get(int32_t EquipID) const
{
    return CheckEquipId(EquipID) ? m_anStates[EquipID] : kState_NoOpinion;
}

void EquipFilter::Set(int32_t EquipID, int32_t nState)
{
    if (!CheckEquipId(EquipID)) return;
    if (m_anStates[EquipID] != nState) ++m_uChangeCount;
    m_anStates[EquipID] = nState;
}

void EquipFilter::SetFromTweak(const char* pszKey)
{
    for (int32_t id = 0; id < static_cast<int32_t>(kEquip_Max); ++id) {
        const QelPtr<const QelScript::Datum> pItem = EquipData::Get(id);
        const QelScript::Datum* pGadget = pItem ? pItem->FindPath("Gadget") : nullptr;
        // A fresh value per item: one that does not read has no opinion, whatever came before.
        bool bValue = false;
        const HRESULT Result = QelScript::ToBool(pszKey, pGadget, bValue);
        if (XFAILED(Result)) {
            QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
            // Stored through Set like a value that was read, so an old opinion is cleared and the
            // change is counted.
            Set(id, kState_NoOpinion);
            continue;
        }
        Set(id, bValue ? kState_Allowed : kState_Refused);
    }
}

void EquipFilter::SetPending(int32_t EquipID)
{
    // There is room for one choice: a second call before TakePending replaces the first. The id is
    // stored unchecked.
    m_bPending = 1;
    m_nPendingEquip = EquipID;
}

bool EquipFilter::TakePending(int32_t& EquipID)
{
    // When nothing waits, the caller's EquipID is left as it was.
    if (!m_bPending) return false;
    m_bPending = 0;
    EquipID = m_nPendingEquip;
    return true;
}

void EquipFilter::SetMode(uint32_t uMode)
{
    if (m_uMode != uMode) ++m_uChangeCount;
    m_uMode = uMode;
}

// ---- Equipment list -------------------------------------------------------------------------------

namespace {

bool IsEquipListIndex(int32_t nIndex)
{
    if (nIndex >= 0 && nIndex < static_cast<int32_t>(kEquip_Max)) return true;
    QelAssertFailed(__FILE__, __LINE__, "(0 <= nIndex) && (nIndex < size)");
    return false;
}

}  // namespace

void EquipList::Init()
{
    m_uCount = 0;
    for (EquipListEntry& entry : m_Entries) {
        entry = EquipListEntry{};
        ++m_uCount;
    }
}

void EquipList::Add(int32_t nIndex, uint8_t uFlag, int32_t nValueA, int32_t nValueB, int32_t nValueC, uint8_t uByte)
{
    if (!IsEquipListIndex(nIndex)) return;
    EquipListEntry& entry = m_Entries[nIndex];
    entry.m_Flag = uFlag;
    entry.m_nValueA = nValueA;
    entry.m_nValueB = nValueB;
    entry.m_nValueC = nValueC;
    entry.m_Byte = uByte;
    // Counts calls, not filled entries: after Init the count is 71, and adding twice at the same
    // index makes it 73 while the second call overwrites the first.
    ++m_uCount;
}

const EquipListEntry& EquipList::GetEntry(int32_t nIndex) const
{
    // Static, so the returned reference stays valid after the call.
    static const EquipListEntry s_blank;
    return IsEquipListIndex(nIndex) ? m_Entries[nIndex] : s_blank;
}
