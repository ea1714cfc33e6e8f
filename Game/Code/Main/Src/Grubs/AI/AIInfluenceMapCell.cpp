/*
 * Runs the map's passes over a two-level tree: a root cell of 7 x 5 sub-cells and, below it, 35
 * children whose own 7 x 5 sub-cells are the fine cells. Process walks a cell's sub-cells, hands
 * their dirty bits down and recurses, and ApplyFinePass does the work at the bottom. Results land
 * in the cell's layers and often also in the shared work grid, which carries values from one pass
 * to the next. Start has to come before CreateChildren, because it empties the child list.
 */
#include "Grubs/AI/AIInfluenceMapCell.h"

#include "Grubs/AI/InfluenceWorkGrid.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/World/DynamicWaterMan.h"

#include "Landscape/BaseLandscape.h"
#include "XBase/QelAssert.h"

#include <algorithm>

GRUBS_IMPLEMENT_TASK_CLASS(AIInfluenceMapCell, BaseEntity, XEntityClass, &CLSID_AIInfluenceMapCell);

using namespace Influence;

namespace {

// A result of ApplyPass, not a pass kind: 0 means nothing was done, 1 that a fine cell was
// handled, and this value that Process should enter the child.
constexpr uint32_t kDescend = 4;
constexpr uint8_t kFull = 100;
// Nine land samples at -0.4, 0 and +0.4 of a fine cell around its centre.
constexpr float kSampleOffsets[3] = {-0.4f, 0.0f, 0.4f};
constexpr float kOneNinth = 0.11111111f;
constexpr uint8_t kDangerDecay = 5;
// Land and water together below this make a cell at the water's edge.
constexpr uint32_t kEdgeCoverage = 98;

// The dirty bit a pass clears from each sub-cell it has visited; 0 for the passes that leave the
// mask alone.
uint32_t BitClearedBy(uint32_t kind)
{
    switch (kind) {
    case kPass_Land: return kDirty_Land;
    case kPass_ActiveObjects: return kDirty_ActiveObjects;
    case kPass_StoreDanger: return kDirty_Danger;
    case kPass_Water: return kDirty_Water;
    case kPass_Predict: return kDirty_Predict;
    case kPass_StoreBlurredLand: return kDirty_BlurredLand;
    // The decay pass lands here on purpose of order: the danger bit must survive it, or the store
    // pass that follows the blur would find the bit clear and skip the cell.
    default: return 0;
    }
}

// Leaves bClamped alone when the value fits, so one flag gathers the outcome of many calls and
// leads to a single report.
uint8_t ClampLayer(uint8_t value, uint8_t limit, bool& bClamped)
{
    if (value <= limit) return value;
    bClamped = true;
    return limit;
}

}  // namespace

void AIInfluenceMapCell::Start()
{
    LiveLevel::Start();
    m_Children.clear();
    m_live = AIInfluenceMapCellLive{};
    // The indices stay 0 until the parent's CreateChildren writes them, so calling Start again
    // afterwards would lose the cell's place in the work grid.
    std::fill(std::begin(m_GridIndex), std::end(m_GridIndex), uint16_t{0});
}

void AIInfluenceMapCell::RegisterLiveData()
{
    // Passes the run's first address and the one just past its end. Only children that exist at
    // this moment are covered, so CreateChildren has to run first.
    Property::Register(reinterpret_cast<uintptr_t>(&m_live), reinterpret_cast<uintptr_t>(&m_live + 1));
    for (const QelPtr<AIInfluenceMapCell>& pChild : m_Children)
        if (pChild) pChild->RegisterLiveData();
}

void AIInfluenceMapCell::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    bool bClamped = false;
    for (uint32_t i = 0; i < kSubCells; ++i) {
        m_live.m_Land[i] = ClampLayer(m_live.m_Land[i], kFull, bClamped);
        m_live.m_Water[i] = ClampLayer(m_live.m_Water[i], kFull, bClamped);
        // ApplyFinePass stores nothing but 0 in this layer, hence the limit of 0.
        m_live.m_ActiveObjects[i] = ClampLayer(m_live.m_ActiveObjects[i], 0, bClamped);
        m_live.m_Danger[i] = ClampLayer(m_live.m_Danger[i], kFull, bClamped);
        // A cell is marked or not.
        if (m_live.m_Predict[i] != 0 && m_live.m_Predict[i] != kFull) {
            m_live.m_Predict[i] = kFull;
            bClamped = true;
        }
    }
    // The count is cut before the loop below, which uses it to index the fixed array of pairs.
    if (m_live.m_NumDarksidePairs > kMaxDarksidePairs) {
        m_live.m_NumDarksidePairs = kMaxDarksidePairs;
        bClamped = true;
    }
    for (uint32_t i = 0; i < m_live.m_NumDarksidePairs; ++i) {
        DarksidePair& pair = m_live.m_DarksidePairs[i];
        if (pair.column >= kFineColumns || pair.row >= kFineRows) {
            // A bad pair is pulled to the nearest edge of the grid, not dropped: column 60 becomes
            // 48, while a row already in range stays as it is.
            pair.column = static_cast<uint16_t>(std::min<uint32_t>(pair.column, kFineColumns - 1));
            pair.row = static_cast<uint16_t>(std::min<uint32_t>(pair.row, kFineRows - 1));
            bClamped = true;
        }
    }
    if (bClamped) QelAssertFailed(__FILE__, __LINE__, "The influence cell's restored values are out of range");
}

void AIInfluenceMapCell::OnKill()
{
    m_Children.clear();
    LiveLevel::OnKill();
}

void AIInfluenceMapCell::CreateChildren()
{
    m_Children.clear();
    m_Children.resize(kSubCells);
    TaskMan* pTasks = TaskMan::GetInstance();
    for (uint32_t j = 0; j < kNumGridDivisionsX; ++j)
        for (uint32_t k = 0; k < kNumGridDivisionsY; ++k) {
            QelPtr<AIInfluenceMapCell> pChild = CreateGameObjectOfKind<AIInfluenceMapCell>(CLSID_AIInfluenceMapCell);
            if (!pChild) {
                QelAssertFailed(__FILE__, __LINE__, "m_ppChildren!=NULL");
                // All or nothing: with the list empty, GetChild answers null and Process passes
                // over the sub-cells without descending.
                m_Children.clear();
                return;
            }
            // Start zeroes m_GridIndex, so it must run before the loop below fills it.
            pChild->Start();
            if (pTasks) pTasks->AddChild(this, pChild);
            // Maps each sub-cell to its place in the 49-wide work grid; 245 is five fine rows of
            // 49. For the child at column j = 2, row k = 1, its sub-cell at row i = 3, column m =
            // 4 gets 245 + 147 + 14 + 4 = 410, which is fine row 8, fine column 18.
            for (uint32_t i = 0; i < kNumGridDivisionsY; ++i)
                for (uint32_t m = 0; m < kNumGridDivisionsX; ++m)
                    pChild->m_GridIndex[i * kNumGridDivisionsX + m] =
                        static_cast<uint16_t>(k * 245 + i * kFineColumns + j * kNumGridDivisionsX + m);
            // Stored by row x 7 + column although the loops run column first, because Process
            // looks children up by that same packing.
            m_Children[k * kNumGridDivisionsX + j] = pChild;
        }
}

AIInfluenceMapCell* AIInfluenceMapCell::GetChild(uint32_t index) const
{
    return index < m_Children.size() ? static_cast<AIInfluenceMapCell*>(m_Children[index]) : nullptr;
}

void AIInfluenceMapCell::MarkAll(uint32_t mask)
{
    // Adds bits and keeps those already set. Process passes a sub-cell's bits on to its child, so
    // marking the root is enough for the next descending pass to reach the fine cells.
    for (uint32_t& flags : m_live.m_Flags) flags |= mask;
}

uint8_t* AIInfluenceMapCell::Layer(uint32_t kind)
{
    // A layer is named by the pass that computes it. Danger is filed under the decay pass alone,
    // and a kind without a layer gives null.
    switch (kind) {
    case kPass_Land: return m_live.m_Land;
    case kPass_ActiveObjects: return m_live.m_ActiveObjects;
    case kPass_DecayDanger: return m_live.m_Danger;
    case kPass_Water: return m_live.m_Water;
    case kPass_Predict: return m_live.m_Predict;
    case kPass_StoreBlurredLand: return m_live.m_LandBlurred;
    default: return nullptr;
    }
}

uint8_t AIInfluenceMapCell::ReadScore(uint32_t subRow, uint32_t subColumn, uint32_t kind) const
{
    const uint32_t index = subRow * kNumGridDivisionsX + subColumn;
    if (index >= kSubCells) return 0;
    if (kind == kPass_Darkside) {
        QelAssertFailed(__FILE__, __LINE__, "Not implemented yet");
        return 0;
    }
    // Kind 4 reads the danger it stores.
    const uint32_t layer = kind == kPass_StoreDanger ? kPass_DecayDanger : kind;
    const uint8_t* pLayer = const_cast<AIInfluenceMapCell*>(this)->Layer(layer);
    if (!pLayer) {
        QelAssertFailed(__FILE__, __LINE__, "Unhandled score type");
        return 0;
    }
    return pLayer[index];
}

void AIInfluenceMapCell::WriteScore(uint32_t subRow, uint32_t subColumn, uint32_t kind, uint8_t value)
{
    const uint32_t index = subRow * kNumGridDivisionsX + subColumn;
    if (index >= kSubCells) return;
    if (kind == kPass_Darkside) {
        QelAssertFailed(__FILE__, __LINE__, "Not implemented yet");
        return;
    }
    // Unlike ReadScore, this does not translate kPass_StoreDanger, so danger has to be written as
    // kPass_DecayDanger.
    uint8_t* pLayer = Layer(kind);
    if (!pLayer) {
        QelAssertFailed(__FILE__, __LINE__, "Unhandled score type");
        return;
    }
    pLayer[index] = value;
}

bool AIInfluenceMapCell::AddDarksidePair(const DarksidePair& pair)
{
    if (m_live.m_NumDarksidePairs >= kMaxDarksidePairs) {
        QelAssertFailed(__FILE__, __LINE__, "No more darkside pairs left, consider extending");
        return false;
    }
    m_live.m_DarksidePairs[m_live.m_NumDarksidePairs++] = pair;
    return true;
}

// ---- Passes -----------------------------------------------------------------------------------

uint32_t AIInfluenceMapCell::Process(const InfluencePassDesc& desc, PassContext& context)
{
    Resume& resume = *context.pResume;
    const uint32_t level = std::min<uint32_t>(desc.m_Level, kNumLevels - 1);
    uint32_t startColumn = 0;
    uint32_t startRow = 0;
    // After an interruption each level picks up its own saved cursor on the way down. The minimum
    // keeps a cursor from outside within the loops' bounds.
    if (resume.m_bPending) {
        startColumn = std::min<uint32_t>(resume.m_Cursor[level][0], kNumGridDivisionsX);
        startRow = std::min<uint32_t>(resume.m_Cursor[level][1], kNumGridDivisionsY);
        // Only the level that stopped clears the mark. Levels above it leave it set so that the
        // child they re-enter also resumes; children entered later start at their first sub-cell.
        if (resume.m_Level == level) resume.m_bPending = 0;
    }
    for (uint32_t column = startColumn; column < kNumGridDivisionsX; ++column) {
        // The saved row counts for the first column only: resuming at column 2, row 3 visits rows
        // 3 and 4 there, then column 3 from row 0.
        for (uint32_t row = column == startColumn ? startRow : 0; row < kNumGridDivisionsY; ++row) {
            // Tested before the sub-cell is touched, so the cursor names one still to be done. If
            // a slice uses up its 35 visits on the child at column 0, row 0, the root stops at
            // column 0, row 1.
            if (context.bInterruptible && context.uFineVisits >= kFineCellsPerUpdate) {
                resume.m_Cursor[level][0] = static_cast<uint16_t>(column);
                resume.m_Cursor[level][1] = static_cast<uint16_t>(row);
                resume.m_Level = static_cast<uint8_t>(level);
                resume.m_bPending = 1;
                return kProcess_Interrupted;
            }
            const uint32_t subCell = row * kNumGridDivisionsX + column;
            m_live.m_Flags[subCell] |= desc.m_DirtyMask;
            const uint32_t result = ApplyPass(desc, context, column, row);
            // Clean fine cells count as visits too, so a slice is bounded by cells walked, not by
            // cells changed.
            if (level == kBottomLevel) ++context.uFineVisits;
            if (result == kPass_EndAtRoot) return kProcess_Complete;
            AIInfluenceMapCell* pChild = result == kDescend ? GetChild(subCell) : nullptr;
            if (pChild) {
                // Each cell keeps the descriptor for its child as a member, so the reference the
                // child works from stays valid and is not overwritten while the child runs.
                m_ChildDesc = desc;
                m_ChildDesc.m_Level = static_cast<uint8_t>(level + 1);
                m_ChildDesc.m_OriginX = desc.m_OriginX + static_cast<float>(column) * desc.m_SubWidth;
                m_ChildDesc.m_OriginY = desc.m_OriginY + static_cast<float>(row) * desc.m_SubHeight;
                // A child's sub-cells are the next level's cells.
                const uint32_t sizeLevel = std::min<uint32_t>(level + 2, kNumLevels - 1);
                m_ChildDesc.m_SubWidth = context.aSubWidth[sizeLevel];
                m_ChildDesc.m_SubHeight = context.aSubHeight[sizeLevel];
                m_ChildDesc.m_DirtyMask = m_live.m_Flags[subCell];
                // Saved before the descent, since an interruption inside the child records only
                // the child's own position.
                resume.m_Cursor[level][0] = static_cast<uint16_t>(column);
                resume.m_Cursor[level][1] = static_cast<uint16_t>(row);
                // Returning here skips the clearing below, so the bit is still set on re-entry and
                // reaches the child's remaining sub-cells.
                if (pChild->Process(m_ChildDesc, context) == kProcess_Interrupted) return kProcess_Interrupted;
            }
            m_live.m_Flags[subCell] &= ~BitClearedBy(desc.m_Kind);
        }
    }
    return kProcess_Complete;
}

uint32_t AIInfluenceMapCell::ApplyPass(const InfluencePassDesc& desc, PassContext& context, uint32_t column, uint32_t row)
{
    if (desc.m_Level >= desc.m_BottomLevel) return ApplyFinePass(desc, context, column, row);
    switch (desc.m_Kind) {
    case kPass_EndAtRoot: return kPass_EndAtRoot;
    case kPass_None:
    case kPass_Darkside:
    case 10:
    // These kinds do nothing per cell. Without a descent no fine visits are counted, so the walk
    // ends after the root's 35 sub-cells.
    case 11: return 0;
    default: return kDescend;
    }
}

uint32_t AIInfluenceMapCell::ApplyFinePass(const InfluencePassDesc& desc, PassContext& context, uint32_t column,
                                           uint32_t row)
{
    const uint32_t subCell = row * kNumGridDivisionsX + column;
    const uint32_t flags = m_live.m_Flags[subCell];
    InfluenceWorkGrid* pGrid = context.pGrid;
    const uint32_t gridIndex = m_GridIndex[subCell];
    const float centreX = desc.m_OriginX + (static_cast<float>(column) + 0.5f) * desc.m_SubWidth;
    const float centreY = desc.m_OriginY + (static_cast<float>(row) + 0.5f) * desc.m_SubHeight;
    switch (desc.m_Kind) {
    case kPass_Land: {
        // A clean cell returns before writing to the work grid, so its grid entry keeps whatever
        // it held.
        if (!(flags & kDirty_Land)) return 0;
        uint32_t count = 0;
        for (const float u : kSampleOffsets)
            for (const float v : kSampleOffsets)
                if (desc.m_pLandscape &&
                    desc.m_pLandscape->IsPointInLand(centreX + u * desc.m_SubWidth, centreY + v * desc.m_SubHeight))
                    ++count;
        // The cast truncates: 5 of 9 samples in land give 55, and all 9 give 100.
        const uint8_t value = static_cast<uint8_t>(static_cast<float>(count) * kOneNinth * 100.0f);
        m_live.m_Land[subCell] = value;
        if (pGrid) pGrid->Set(gridIndex, value);
        return 1;
    }
    case kPass_ActiveObjects:
        if (!(flags & kDirty_ActiveObjects)) return 0;
        m_live.m_ActiveObjects[subCell] = 0;
        return 1;
    case kPass_DecayDanger: {
        if (!(flags & kDirty_Danger)) return 0;
        uint8_t& danger = m_live.m_Danger[subCell];
        // The comparison prevents unsigned wrap-around: 20 becomes 15, while 3 becomes 0 and not
        // 254.
        danger = danger > kDangerDecay ? static_cast<uint8_t>(danger - kDangerDecay) : 0;
        if (pGrid) pGrid->Set(gridIndex, danger);
        return 1;
    }
    case kPass_StoreDanger:
        if (!(flags & kDirty_Danger)) return 0;
        m_live.m_Danger[subCell] = static_cast<uint8_t>(pGrid ? pGrid->Get(gridIndex) : 0);
        return 1;
    case kPass_Water: {
        if (!(flags & kDirty_Water)) return 0;
        const DynamicWaterMan* pWater = DynamicWaterMan::GetInstance();
        const float halfWidth = 0.5f * desc.m_SubWidth;
        const float halfHeight = 0.5f * desc.m_SubHeight;
        const float coverage = pWater ? pWater->GetCoverageInRect(centreX - halfWidth, centreY - halfHeight,
                                                                  centreX + halfWidth, centreY + halfHeight)
                                      : 0.0f;
        // Clamped first because converting a float outside the range of uint8_t is undefined. A
        // coverage of 99.9 becomes 99, which does not count as full in the prediction pass.
        const uint8_t value = static_cast<uint8_t>(std::clamp(coverage, 0.0f, 100.0f));
        m_live.m_Water[subCell] = value;
        // In the coverage job this replaces the land values in the grid, so the blur that follows
        // spreads water.
        if (pGrid) pGrid->Set(gridIndex, value);
        return 1;
    }
    case kPass_Predict: {
        if (!(flags & kDirty_Predict)) return 0;
        // A fully submerged cell returns before the write, so its mark keeps its previous value.
        if (m_live.m_Water[subCell] == kFull) return 1;
        const uint32_t land = m_live.m_Land[subCell];
        // The cell needs some land, some uncovered area and blurred water reaching it. Land 44
        // with water 30 sums to 74 and is marked if the grid is above 0; land 55 with water 44
        // sums to 99 and is not.
        const bool bEdge = land + m_live.m_Water[subCell] < kEdgeCoverage && pGrid && pGrid->Get(gridIndex) > 0 && land > 0;
        m_live.m_Predict[subCell] = bEdge ? kFull : 0;
        return 1;
    }
    case kPass_StoreBlurredLand:
        if (!(flags & kDirty_BlurredLand)) return 0;
        m_live.m_LandBlurred[subCell] = static_cast<uint8_t>(pGrid ? pGrid->Get(gridIndex) : 0);
        return 1;
    default: return 0;
    }
}
