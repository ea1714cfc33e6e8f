/*
 * Keeps one gamer's criteria as records indexed by CriteriaId and answers completion from them.
 * Construction fills the records from the progress-lock groups and the save. Afterwards objectives
 * are marked complete directly, while a quest's completion is worked out from its requirements
 * when asked and then kept in its record. Acknowledging, completing and unlocking write through
 * SaveRecord. Growing the records can move them, so a reference must be fetched again after
 * GetRecordForWrite, the one method that grows them after the initial setup.
 */
#include "Grubs/Users/ProgressTrackerImpl.h"

#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Users/SaveGameHelper.h"

#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"

#include <strings.h>

namespace ProgressTracking {

namespace {

// Saved states.
constexpr uint32_t kState_NotComplete = 1;
constexpr uint32_t kState_CompleteQuest = 2;
// The highest state LoadRecord accepts; a larger number in the save is reported as corrupt and
// leaves the record incomplete.
constexpr uint32_t kState_Complete = 3;

bool IsEntry(const QelScript::Datum& entry, const char* pszKind)
{
    return strcasecmp(entry.GetName().CStr(), pszKind) == 0;
}

}  // namespace

ProgressTrackerImpl::ProgressTrackerImpl(const QelPlatform::Gamer& gamer) : m_Gamer(gamer)
{
    Load();
}

void ProgressTrackerImpl::Load()
{
    m_Records.assign(kCriteria_NeverUnlocked + 1, CriteriaRecord());
    m_Records[kCriteria_Invalid].m_CriterionName = "INVALID";
    m_Records[kCriteria_NoLock].m_CriterionName = "NO_LOCK";
    m_Records[kCriteria_NoLock].m_Complete = 1;
    m_Records[kCriteria_NeverUnlocked].m_CriterionName = "NEVER_UNLOCKED";

    QELASSERT(ResourceGroupMan::GetInstance() && "pRGM");
    const uint32_t uGroups = ResourceGroupMan::GetGroupCount(kResourceType_ProgressLocks);
    for (uint32_t g = 0; g < uGroups; ++g) {
        const QelScript::Datum* pGroup = ResourceGroupMan::GetGroup(kResourceType_ProgressLocks, g);
        for (uint32_t i = pGroup ? pGroup->GetCount() : 0; i-- > 0;) LoadEntry(*pGroup->GetAt(i));
    }
}

void ProgressTrackerImpl::LoadEntry(const QelScript::Datum& entry)
{
    const bool bQuest = IsEntry(entry, "Quest");
    if (!bQuest && !IsEntry(entry, "Objective")) return;
    XString name;
    if (XFAILED(QelScript::ToString("+Name", &entry, name))) return;
    // Asking for a new name also gives it an index, which keeps the id below GetNextFreeIndex as
    // GetRecordForWrite demands.
    const CriteriaId id = GetCriteriaIndex(name.CStr());
    // The built-in records keep their meaning whatever the data says.
    if (id <= kCriteria_NeverUnlocked) return;
    CriteriaRecord* pRecord = GetRecordForWrite(id);
    if (!pRecord) return;
    pRecord->m_CriterionName = name;
    if (bQuest) {
        pRecord->m_IsQuest = 1;
        if (const QelScript::Datum* pCriteria = entry.FindNext("Criteria")) {
            for (uint32_t i = pCriteria->GetCount(); i-- > 0;) {
                // A requirement gets a record even when no entry describes it, so later reads find
                // one. Until an entry names it, SaveRecord writes nothing for it.
                const CriteriaId required = GetCriteriaIndex(pCriteria->GetAt(i)->GetValue().CStr());
                // The walk above may have grown the records: look the quest's record up again.
                GetRecordForWrite(required);
                GetRecordForWrite(id)->m_Requirements.push_back(required);
            }
        }
    }
    LoadRecord(*GetRecordForWrite(id));
}

void ProgressTrackerImpl::LoadRecord(CriteriaRecord& record)
{
    record.m_Acknowledged = 0;
    record.m_Complete = 0;
    uint32_t uState = 0;
    const HRESULT hRes = SaveGameHelper::ReadProgressState(m_Gamer, record.m_CriterionName.CStr(), uState);
    QELASSERT(XSUCCEEDED(hRes));
    if (XFAILED(hRes)) return;
    // States 0 and 1 leave the record incomplete, though a quest may still prove complete once its
    // requirements are walked.
    if (uState == kState_CompleteQuest) {
        record.m_Complete = 1;
    } else if (uState == kState_Complete) {
        record.m_Acknowledged = 1;
        record.m_Complete = 1;
    } else if (uState > kState_Complete) {
        QelAssertFailed(__FILE__, __LINE__, "!\"Saved Progress Data seems to be corrupt\"");
    }
}

ProgressTrackerImpl::CriteriaRecord& ProgressTrackerImpl::GetRecord(CriteriaId id)
{
    // Never grows the records, so the references held by a walk of requirements stay valid while
    // it recurses.
    if (id >= m_Records.size()) {
        QelAssertFailed(__FILE__, __LINE__, "!\"Trying to check progress ID not listed in ProgressLocks.txt\"");
        return m_Records[kCriteria_Invalid];
    }
    return m_Records[id];
}

ProgressTrackerImpl::CriteriaRecord* ProgressTrackerImpl::GetRecordForWrite(CriteriaId id)
{
    // Only indices that a name has can hold a record: a stray index never grows the records.
    if (id >= GetNextFreeIndex()) {
        QelAssertFailed(__FILE__, __LINE__, "!\"Trying to change progress ID no criterion has\"");
        return nullptr;
    }
    // With only the three built-in records present, id 50 grows the vector to 51 and leaves 3 to
    // 49 as blank, nameless records.
    if (id >= m_Records.size()) m_Records.resize(id + 1);
    return &m_Records[id];
}

bool ProgressTrackerImpl::Enter(CriteriaRecord& record, uint32_t uDepth)
{
    // Depths 0 to 63 may enter. The caller sets m_Visiting after a true answer and clears it when
    // its walk ends. If A requires B and B requires A, with neither complete, the walk is refused
    // at the second A and both count as incomplete.
    if (!record.m_Visiting && uDepth < kMaxRequirementDepth) return true;
    if (!m_bCycleReported) {
        m_bCycleReported = true;
        QelAssertFailed(__FILE__, __LINE__, "!\"Progress requirements lead round in a circle or too deep\"");
    }
    return false;
}

bool ProgressTrackerImpl::IsRecordComplete(CriteriaRecord& record, uint32_t uDepth)
{
    // Answered without a look at the requirements, so a quest saved as complete stays complete
    // even if the data now lists unmet ones.
    if (record.m_Complete) return true;
    if (record.m_Requirements.empty() || !Enter(record, uDepth)) return false;
    record.m_Visiting = 1;
    bool bComplete = true;
    for (size_t i = record.m_Requirements.size(); bComplete && i-- > 0;)
        bComplete = IsRecordComplete(GetRecord(record.m_Requirements[i]), uDepth + 1);
    record.m_Visiting = 0;
    // Only a positive answer is kept, in memory and not in the save. An incomplete quest is walked
    // again at the next ask, which is how it picks up objectives completed since.
    if (bComplete) record.m_Complete = 1;
    return bComplete;
}

bool ProgressTrackerImpl::IsComplete(const CriteriaId& id)
{
    return IsRecordComplete(GetRecord(id));
}

bool ProgressTrackerImpl::IsSeekingAttention(const CriteriaId& id)
{
    CriteriaRecord& record = GetRecord(id);
    return record.m_IsQuest && !record.m_Acknowledged && IsRecordComplete(record);
}

void ProgressTrackerImpl::AcknowledgeRecord(CriteriaRecord& record)
{
    // Tests the stored flag and walks nothing: a quest whose requirements have just been met must
    // first be asked through IsComplete or IsSeekingAttention, which store the flag.
    if (!record.m_Complete) {
        QelAssertFailed(__FILE__, __LINE__, "! \"Attempting to acknowledge criteria that is not complete\"");
        return;
    }
    record.m_Acknowledged = 1;
    SaveRecord(record);
}

void ProgressTrackerImpl::Acknowledge(const CriteriaId& id)
{
    if (CriteriaRecord* pRecord = GetRecordForWrite(id)) AcknowledgeRecord(*pRecord);
}

void ProgressTrackerImpl::CompleteObjective(const CriteriaId& id)
{
    CriteriaRecord* pRecord = GetRecordForWrite(id);
    if (!pRecord) return;
    if (!pRecord->m_Requirements.empty()) {
        QelAssertFailed(__FILE__, __LINE__, "! \"Attempting to complete objective on criteria with requirements\"");
        return;
    }
    pRecord->m_Complete = 1;
    SaveRecord(*pRecord);
}

void ProgressTrackerImpl::ForceCompleteRecord(CriteriaRecord& record, uint32_t uDepth)
{
    if (record.m_Complete) return;
    if (record.m_Requirements.empty()) {
        record.m_Complete = 1;
        SaveRecord(record);
        return;
    }
    if (!Enter(record, uDepth)) return;
    record.m_Visiting = 1;
    // Only the objectives at the ends of the chains are marked and saved; the quest itself follows
    // from them at the next ask.
    for (size_t i = record.m_Requirements.size(); i-- > 0;)
        ForceCompleteRecord(GetRecord(record.m_Requirements[i]), uDepth + 1);
    record.m_Visiting = 0;
}

void ProgressTrackerImpl::ForceComplete(const CriteriaId& id)
{
    if (CriteriaRecord* pRecord = GetRecordForWrite(id)) ForceCompleteRecord(*pRecord);
}

void ProgressTrackerImpl::UnlockAll()
{
    for (size_t i = m_Records.size(); i-- > 0;) {
        if (i == kCriteria_NeverUnlocked) continue;
        CriteriaRecord& record = m_Records[i];
        record.m_Complete = 1;
        // Takes quests to state 3 and not 2, so an unlock of everything leaves no notices waiting.
        if (record.m_IsQuest) record.m_Acknowledged = 1;
        SaveRecord(record);
    }
}

// The record must be an element of m_Records, since the built-in test compares its address with
// that of record 2.
void ProgressTrackerImpl::SaveRecord(CriteriaRecord& record)
{
    // The built-in records and indices no entry names have no state of their own in the save.
    const bool bBuiltIn = &record <= &m_Records[kCriteria_NeverUnlocked];
    if (bBuiltIn || record.m_CriterionName.IsEmpty()) return;
    // A completed objective goes straight to 3, acknowledged or not; only a quest passes through 2
    // while its notice is outstanding.
    uint32_t uState = kState_Complete;
    if (!IsRecordComplete(record))
        uState = kState_NotComplete;
    else if (record.m_IsQuest && !record.m_Acknowledged)
        uState = kState_CompleteQuest;
    const HRESULT hRes = SaveGameHelper::WriteProgressState(m_Gamer, record.m_CriterionName.CStr(), uState);
    QELASSERT(XSUCCEEDED(hRes));
}

}  // namespace ProgressTracking
