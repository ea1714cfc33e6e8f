#pragma once
// The progress tracker of one gamer: one record per criterion, built from the progress-lock
// entries of the resource groups ("Objective" and "Quest" entries of kResourceType_ProgressLocks
// groups, "ProgressLocks.txt") and the states in the gamer's save. Each change of state is written
// to the save at once: 1 not complete, 2 a complete quest not yet acknowledged, 3 complete.
//
// The data comes from content packs and the save from the player, so neither is trusted: a
// requirement that leads back round to a quest being asked counts as not complete (reported once
// per tracker), requirement chains deeper than kMaxRequirementDepth count as not complete, a
// saved state above 3 is reported and ignored, the built-in records 0 to 2 are never taken from the
// data or the save, and nothing is written under an empty name.

#include "Grubs/Users/ProgressTracking.h"

#include "QelPlatform/Gamer.h"
#include "QelScript/Datum.h"
#include "XBase/XString.h"

#include <cstdint>
#include <vector>

namespace ProgressTracking {

class ProgressTrackerImpl : public ProgressTracker
{
public:
    static constexpr uint32_t kMaxRequirementDepth = 64;

    explicit ProgressTrackerImpl(const QelPlatform::Gamer& gamer);

    bool IsComplete(const CriteriaId& id) override;
    void Acknowledge(const CriteriaId& id) override;
    bool IsSeekingAttention(const CriteriaId& id) override;
    void CompleteObjective(const CriteriaId& id) override;
    void ForceComplete(const CriteriaId& id) override;
    void UnlockAll() override;

    uint32_t GetRecordCount() const { return static_cast<uint32_t>(m_Records.size()); }
    // Whether a requirement cycle has been met (and reported).
    bool HasMetCycle() const { return m_bCycleReported; }

private:
    struct CriteriaRecord
    {
        XString m_CriterionName;
        uint8_t m_IsQuest = 0;
        std::vector<CriteriaId> m_Requirements;
        uint8_t m_Acknowledged = 0;
        uint8_t m_Complete = 0;
        // Set while a walk of requirements is inside the record.
        uint8_t m_Visiting = 0;
    };

    void Load();
    void LoadEntry(const QelScript::Datum& entry);
    void LoadRecord(CriteriaRecord& record);
    CriteriaRecord& GetRecord(CriteriaId id);
    // Grows the records up to the id; null for an id no name has (reported).
    CriteriaRecord* GetRecordForWrite(CriteriaId id);
    bool IsRecordComplete(CriteriaRecord& record, uint32_t uDepth = 0);
    void AcknowledgeRecord(CriteriaRecord& record);
    void ForceCompleteRecord(CriteriaRecord& record, uint32_t uDepth = 0);
    void SaveRecord(CriteriaRecord& record);
    // Reports a cycle or an over-deep chain once; true when the walk may go into the record.
    bool Enter(CriteriaRecord& record, uint32_t uDepth);

    QelPlatform::Gamer m_Gamer;
    std::vector<CriteriaRecord> m_Records;
    bool m_bCycleReported = false;
};

}  // namespace ProgressTracking
