#pragma once
// The fine grid the influence map's passes write and its blur smooths: 49 x 25 unsigned 16-bit
// values, index row x 49 + column, row 0 at the bottom. A pass writes only the cells it finds
// dirty and a later pass of the same job reads the blurred values, so the grid carries state from
// one update to the next: it is a task object of its own under the map, and its values are a run
// that snapshots, replays and hashes carry.

#include "Grubs/AI/AIInfluenceMapCell.h"
#include "Grubs/Game/BaseManager.h"

#include "XBase/QelLiveLevel.h"

#include <cstdint>

inline constexpr GUID CLSID_InfluenceWorkGrid = QelMakeGuid("{5C3E9A71-2D4B-4F8E-A6C0-7B19E2D4F358}");

struct InfluenceWorkGridLive
{
    uint16_t m_Values[Influence::kFineCells];
};

class InfluenceWorkGrid : public QelLiveLevel<BaseManager, InfluenceWorkGridLive, 2 * Influence::kFineCells>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)
    using LiveLevel = QelLiveLevel<BaseManager, InfluenceWorkGridLive, 2 * Influence::kFineCells>;

    void Start() override;
    void RegisterLiveData() override;

    uint16_t Get(uint32_t index) const { return index < Influence::kFineCells ? m_live.m_Values[index] : 0; }
    void Set(uint32_t index, uint16_t value)
    {
        if (index < Influence::kFineCells) m_live.m_Values[index] = value;
    }
    uint16_t At(uint32_t row, uint32_t column) const { return Get(row * Influence::kFineColumns + column); }
    uint16_t& Ref(uint32_t row, uint32_t column) { return m_live.m_Values[row * Influence::kFineColumns + column]; }

    // A Gaussian blur of radius n, rows then columns: weights exp(-0.5 ((k - n) / (n / 4))^2) for
    // k = 0 .. 2n, summing to 1; each weighted value is truncated before it is added, and indices
    // clamp at the edges.
    void Blur(uint32_t radius);
};
