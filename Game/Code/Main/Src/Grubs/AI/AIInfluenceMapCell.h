#pragma once
// One cell of the computer players' map of the landscape (AIInfluenceMap.h). The root cell
// divides the landscape into 7 x 5 coarse cells, each of which is a child cell dividing its area
// into 7 x 5 fine cells: a fine grid of 49 columns and 25 rows, row 0 at the bottom. A cell keeps
// six byte layers (0..100) and a dirty mask per sub-cell; the root also keeps the darkside pairs,
// the high points of land the shot search may aim at.
//
// The cells are entities of the task tree (the root under the map, the 35 children under the
// root), so every snapshot, replay and hash has their runs.

#include "Grubs/Game/BaseEntity.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"

#include <cstdint>
#include <type_traits>
#include <vector>

class BaseLandscape;
class InfluenceWorkGrid;

inline constexpr GUID CLSID_AIInfluenceMapCell = QelMakeGuid("{0E0A6C2B-7B6F-4C1E-9D35-2E8B1A4C6F10}");

namespace Influence {

constexpr uint32_t kNumGridDivisionsX = 7;
constexpr uint32_t kNumGridDivisionsY = 5;
constexpr uint32_t kSubCells = kNumGridDivisionsX * kNumGridDivisionsY;
constexpr uint32_t kFineColumns = kNumGridDivisionsX * kNumGridDivisionsX;  // 49
constexpr uint32_t kFineRows = kNumGridDivisionsY * kNumGridDivisionsY;     // 25
constexpr uint32_t kFineCells = kFineColumns * kFineRows;
constexpr uint32_t kMaxDarksidePairs = 128;
// Fine cells worked in one update.
constexpr uint32_t kFineCellsPerUpdate = 35;
// The map has two levels: the root (0) and its children (1, the bottom).
constexpr uint8_t kBottomLevel = 1;
constexpr uint32_t kNumLevels = 3;

// What a pass does to a fine cell, by number. The same numbers are the score kinds with which
// the layers are read and written (ReadScore, WriteScore).
enum ePass : uint32_t
{
    kPass_None = 0,
    kPass_Land = 1,           // sample the land; the land layer
    kPass_ActiveObjects = 2,  // clear the active-objects layer
    kPass_DecayDanger = 3,    // lower the danger; the danger layer
    kPass_StoreDanger = 4,    // danger from the blurred grid (read: the danger layer)
    kPass_Water = 5,          // sample the water; the water layer
    kPass_EndAtRoot = 6,      // ends the pass at once at the root (the blur runs after it)
    kPass_Predict = 7,        // mark cells at the water's edge; the prediction layer
    kPass_Darkside = 8,       // no layer
    kPass_StoreBlurredLand = 9,  // blurred land from the grid; the blurred-land layer
    kPass_Max = 13,           // 10 to 12 touch nothing
};

// Dirty bits of a sub-cell's mask and of the map's job mask.
enum eDirty : uint32_t
{
    kDirty_Land = 0x02,
    kDirty_Water = 0x04,
    kDirty_Predict = 0x08,
    kDirty_BlurredLand = 0x20,
    kDirty_ActiveObjects = 0x40,
    kDirty_Danger = 0x80,
    // A change of the land.
    kDirty_LandChange = 0x2E,
};

// Where an interrupted pass goes on: a cursor (column, row) per level, the level to resume at and
// whether a resume is pending. The map keeps it in its run between updates.
struct Resume
{
    uint16_t m_Cursor[kNumLevels][2];
    uint8_t m_Level;
    uint8_t m_bPending;
};

// What a cell hands to its children for one pass.
struct InfluencePassDesc
{
    uint32_t m_Copied = 0;  // handed down, read by no pass
    uint32_t m_Kind = kPass_None;
    uint8_t m_Level = 0;
    uint8_t m_BottomLevel = kBottomLevel;
    float m_OriginX = 0.0f;
    float m_OriginY = 0.0f;
    float m_SubWidth = 0.0f;
    float m_SubHeight = 0.0f;
    const BaseLandscape* m_pLandscape = nullptr;
    // ORed into every sub-cell visited.
    uint32_t m_DirtyMask = 0;
};

// One slice of a pass: the grid it writes, the sub-cell sizes of each level, the resume state and
// the count of fine cells visited in this update.
struct PassContext
{
    InfluenceWorkGrid* pGrid = nullptr;
    float aSubWidth[kNumLevels] = {};
    float aSubHeight[kNumLevels] = {};
    Resume* pResume = nullptr;
    uint32_t uFineVisits = 0;
    bool bInterruptible = true;
};

enum eProcess : uint32_t
{
    kProcess_Complete = 1,
    kProcess_Interrupted = 2,
};

}  // namespace Influence

struct DarksidePair
{
    float x;
    float y;
    uint16_t column;
    uint16_t row;
};

// The cell's run: 1887 bytes of fields, zero-padded to 1940.
struct AIInfluenceMapCellLive
{
    uint8_t m_Land[Influence::kSubCells];
    uint8_t m_Water[Influence::kSubCells];
    uint8_t m_LandBlurred[Influence::kSubCells];
    uint8_t m_ActiveObjects[Influence::kSubCells];
    uint8_t m_Danger[Influence::kSubCells];
    uint8_t m_Predict[Influence::kSubCells];
    uint8_t m_Pad0[2];
    uint32_t m_Flags[Influence::kSubCells];
    DarksidePair m_DarksidePairs[Influence::kMaxDarksidePairs];
    uint8_t m_NumDarksidePairs;
    uint8_t m_Pad1[51];
};
static_assert(sizeof(AIInfluenceMapCellLive) == 1940, "the cell's run is 1940 bytes");
static_assert(sizeof(DarksidePair) == 12, "a darkside pair has no padding");

class AIInfluenceMapCell : public QelLiveLevel<BaseEntity, AIInfluenceMapCellLive, 1940>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)
    using LiveLevel = QelLiveLevel<BaseEntity, AIInfluenceMapCellLive, 1940>;

    // No children; every layer, mask, pair and grid index 0.
    void Start() override;
    // The run, then each child's.
    void RegisterLiveData() override;
    // Values a run may not hold are clamped, with a report.
    void OnPostRestore() override;
    // The child array goes with the cell.
    void OnKill() override;

    // 35 children made by class, started and added to the tree under this cell; child (row k,
    // column j) is k x 7 + j, its sub-cell (i, m) works grid index k x 245 + i x 49 + j x 7 + m.
    void CreateChildren();
    AIInfluenceMapCell* GetChild(uint32_t index) const;
    bool HasChildren() const { return !m_Children.empty(); }

    // Every sub-cell's mask |= mask.
    void MarkAll(uint32_t mask);
    // A layer by score kind at sub-cell (subRow, subColumn): kinds 1, 2, 3, 5, 7, 9 and (read
    // only) 4; "Not implemented yet" for 8 and "Unhandled score type" for the rest (reads 0).
    uint8_t ReadScore(uint32_t subRow, uint32_t subColumn, uint32_t kind) const;
    void WriteScore(uint32_t subRow, uint32_t subColumn, uint32_t kind, uint8_t value);

    // Runs a pass over the cell and, from the root, its children; stops after the update's budget
    // of fine cells when interruptible.
    uint32_t Process(const Influence::InfluencePassDesc& desc, Influence::PassContext& context);

    uint32_t GetFlags(uint32_t subCell) const { return m_live.m_Flags[subCell]; }
    void OrFlags(uint32_t subCell, uint32_t mask) { m_live.m_Flags[subCell] |= mask; }
    uint16_t GetGridIndex(uint32_t subCell) const { return m_GridIndex[subCell]; }
    uint8_t GetNumDarksidePairs() const { return m_live.m_NumDarksidePairs; }
    const DarksidePair& GetDarksidePair(uint32_t index) const { return m_live.m_DarksidePairs[index]; }
    void ClearDarksidePairs() { m_live.m_NumDarksidePairs = 0; }
    // False, with "No more darkside pairs left, consider extending", when all 128 are taken.
    bool AddDarksidePair(const DarksidePair& pair);

private:
    // A pass on sub-cell (column, row) of this cell: 0 or 1 when done with it, 4 to descend.
    uint32_t ApplyPass(const Influence::InfluencePassDesc& desc, Influence::PassContext& context, uint32_t column,
                       uint32_t row);
    uint32_t ApplyFinePass(const Influence::InfluencePassDesc& desc, Influence::PassContext& context, uint32_t column,
                           uint32_t row);
    uint8_t* Layer(uint32_t kind);

    uint16_t m_GridIndex[Influence::kSubCells] = {};
    std::vector<QelPtr<AIInfluenceMapCell>> m_Children;
    Influence::InfluencePassDesc m_ChildDesc;
};
