/*
 * Scores the world on nested grids for the computer players, a slice of work per update. Requests
 * mark cells and set bits in a job mask; LogicalUpdate takes one job from it, RunSlice runs the
 * job's current pass over the cell tree, and FinishPass moves on to the next pass or ends the job.
 * Some jobs gather their result on a fine work grid, which is blurred at the root and, for the
 * darkside job, searched for target points. Progress lives in m_live, so a restored game resumes
 * in the middle of a pass. Reads and writes by position need Initialise to have found the world's
 * size.
 */
#include "Grubs/AI/AIInfluenceMap.h"

#include "Grubs/AI/AIDebug.h"
#include "Grubs/AI/InfluenceWorkGrid.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Physics/PhysicsDefs.h"

#include "Landscape/BaseLandscape.h"
#include "QelScript/Datum.h"
#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"

#include <algorithm>
#include <cmath>
#include <iterator>

GRUBS_IMPLEMENT_TASK_CLASS(AIInfluenceMap, BaseManager, XEntityClass, &CLSID_AIInfluenceMap);

using namespace Influence;

namespace {

// 180 / pi: atan2 gives radians, while the equipment's wedge limits are compared in degrees.
constexpr float kRadiansToDegrees = 57.29578f;
// A fine cell's low byte above this starts a peak; above kDarksideFloor it is a darkside candidate.
constexpr uint32_t kPeakFloor = 85;
constexpr uint32_t kDarksideFloor = 97;
// World units of the overlay's dot of an examined candidate; a kept pair's is twice as large.
constexpr float kDarksideDotSize = 2.0f;
// Used both as the side of the block and as the extra cells skipped after a peak.
constexpr uint32_t kPeakBlock = 3;
constexpr uint16_t kPeakValue = 100;

// The passes are in running order and only the first numPasses entries count. The radius matters
// only to jobs that contain kPass_EndAtRoot.
struct JobPlan
{
    uint32_t job;
    uint32_t passes[4];
    uint32_t numPasses;
    uint32_t blurRadius;  // after the pass that ends at the root
};

// A pass may appear once in a job at most: StepOf finds the current place from the pass kind
// alone, so a repeated kind would send FinishPass back to the first occurrence and the job would
// never end.
constexpr JobPlan kJobPlans[] = {
    {AIInfluenceMap::kJob_Land, {kPass_Land}, 1, 0},
    {AIInfluenceMap::kJob_Danger, {kPass_DecayDanger, kPass_EndAtRoot, kPass_StoreDanger}, 3, 2},
    {AIInfluenceMap::kJob_Coverage, {kPass_Land, kPass_Water, kPass_EndAtRoot, kPass_Predict}, 4, 3},
    {AIInfluenceMap::kJob_Darkside, {kPass_Land, kPass_EndAtRoot, kPass_StoreBlurredLand}, 3, 3},
};

// Null for kJob_None. TakeNextJob uses the result unchecked, so a job it can pick must have an
// entry in the table.
const JobPlan* PlanOf(uint32_t job)
{
    for (const JobPlan& plan : kJobPlans)
        if (plan.job == job) return &plan;
    return nullptr;
}

// The pass's place in its job, or numPasses when it has none.
uint32_t StepOf(const JobPlan& plan, uint32_t pass)
{
    uint32_t step = 0;
    while (step < plan.numPasses && plan.passes[step] != pass) ++step;
    return step;
}

// trunc(v x cells / size) as the 16-bit integer the packing takes; false for a value no cell
// index can come from.
bool GridCoordinate(float v, float cells, float size, int16_t& out)
{
    // With 100 cells over a size of 2000, a value of 50 gives 2.5 and so cell 2; -10 gives -0.5
    // and so cell 0. The range is checked before the cast because converting a float that does not
    // fit the integer is undefined.
    const float scaled = v * cells / size;
    if (!std::isfinite(scaled) || std::fabs(scaled) > 32767.0f) return false;
    out = static_cast<int16_t>(static_cast<int32_t>(scaled));
    return true;
}

}  // namespace

AIInfluenceMap::AIInfluenceMap()
{
    if (c_pTheInstance != nullptr) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    c_pTheInstance = this;
}

AIInfluenceMap::~AIInfluenceMap()
{
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

void AIInfluenceMap::Start()
{
    LiveLevel::Start();
    TaskMan* pTasks = TaskMan::GetInstance();
    m_pRoot = CreateGameObjectOfKind<AIInfluenceMapCell>(CLSID_AIInfluenceMapCell);
    if (m_pRoot) {
        // The root is started and given its place in the task tree before it makes its children.
        m_pRoot->Start();
        if (pTasks) pTasks->AddChild(this, m_pRoot);
        m_pRoot->CreateChildren();
    }
    m_pGrid = CreateGameObjectOfKind<InfluenceWorkGrid>(CLSID_InfluenceWorkGrid);
    if (m_pGrid) {
        m_pGrid->Start();
        if (pTasks) pTasks->AddChild(this, m_pGrid);
    }
    m_live = AIInfluenceMapLive{};
    // A fixed seed, so the draws follow the same sequence after every Start.
    m_live.m_Random.Seed(0);
    // The size is not read here: the first update calls Initialise and keeps trying until a
    // landscape with a size exists.
    m_bInitialised = 0;
    // ObserveLandscapeChanges depends on these records; OnKill switches the recording off again.
    if (BaseLandscape* pLandscape = BaseLandscape::GetInstance()) pLandscape->SetChangeRecording(true);
}

void AIInfluenceMap::OnKill()
{
    if (BaseLandscape* pLandscape = BaseLandscape::GetInstance()) pLandscape->SetChangeRecording(false);
    LiveLevel::OnKill();
}

void AIInfluenceMap::RegisterLiveData()
{
    // The range is the whole of m_live, from its first byte to one past its last. A member that
    // has to survive a restore belongs in that struct; sizes and pointers are kept outside it.
    Property::Register(reinterpret_cast<uintptr_t>(&m_live), reinterpret_cast<uintptr_t>(&m_live + 1));
    if (m_pRoot) m_pRoot->RegisterLiveData();
    if (m_pGrid) m_pGrid->RegisterLiveData();
}

// Restored values are used as table keys, grid indices and a word index, so each is brought back
// into range before the next update uses it.
void AIInfluenceMap::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    AIInfluenceMapLive& live = m_live;
    const JobPlan* pPlan = PlanOf(live.m_Job);
    if (live.m_Job != kJob_None && !pPlan) {
        QelAssertFailed(__FILE__, __LINE__, "The influence map's restored job does not exist");
        live.m_Job = kJob_None;
    }
    if (live.m_Job == kJob_None) {
        live.m_PassKind = kPass_None;
    } else if (StepOf(*pPlan, live.m_PassKind) == pPlan->numPasses) {
        QelAssertFailed(__FILE__, __LINE__, "The influence map's restored pass is not one of its job");
        // The job is kept and starts over from its first pass.
        live.m_PassKind = pPlan->passes[0];
    }
    if (live.m_LastPassKind >= kPass_Max) live.m_LastPassKind = kPass_None;

    Resume& resume = live.m_Resume;
    bool bResumeSound = resume.m_Level <= kBottomLevel;
    for (auto& cursor : resume.m_Cursor) {
        // Soundness is judged before the clamping, since afterwards a bad cursor could no longer
        // be told from a good one. One bad cursor is enough to send the walk back to level 0 with
        // nothing pending.
        bResumeSound = bResumeSound && cursor[0] < kNumGridDivisionsX && cursor[1] < kNumGridDivisionsY;
        cursor[0] = std::min<uint16_t>(cursor[0], kNumGridDivisionsX - 1);
        cursor[1] = std::min<uint16_t>(cursor[1], kNumGridDivisionsY - 1);
    }
    if (!bResumeSound) {
        QelAssertFailed(__FILE__, __LINE__, "The influence map's restored resume cursor is outside the grid");
        resume.m_Level = 0;
        resume.m_bPending = 0;
    }
    resume.m_bPending = resume.m_bPending != 0 ? 1 : 0;

    // The generator hands out the word at its index: four words.
    if (live.m_Random.GetIndex() > 3) {
        QelAssertFailed(__FILE__, __LINE__, "The influence map's restored generator index is outside its words");
        uint8_t bytes[RandomGenerator::kStateBytes];
        // The state goes out and back as bytes so that just the index is replaced, by 3, the last
        // of the four words; the other bytes return unchanged.
        live.m_Random.SaveBytes(bytes);
        bytes[0] = 3;
        bytes[1] = 0;
        live.m_Random.LoadBytes(bytes);
    }
}

// ---- The update -------------------------------------------------------------------------------

uint32_t AIInfluenceMap::LogicalUpdate(uint32_t)
{
    // Jobs and landscape records wait while the AI simulates; both are picked up again at the next
    // ordinary update.
    if (IsSimulating()) return kStep;
    if (!m_bInitialised) {
        // The result is not needed: on failure m_bInitialised stays 0 and the next update tries
        // again.
        Initialise();
        return kStep;
    }
    ObserveLandscapeChanges();
    // A job is taken and its first slice run in the same update, but after a job ends the next one
    // waits for the following update.
    if (m_live.m_Job == kJob_None) TakeNextJob();
    if (m_live.m_Job != kJob_None) RunSlice();
    return kStep;
}

bool AIInfluenceMap::Initialise()
{
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    // Written as "not greater than" so that a NaN size is refused along with zero and negative
    // ones.
    if (!pLandscape || !(pLandscape->GetWorldWidth() > 0.0f) || !(pLandscape->GetWorldHeight() > 0.0f)) return false;
    m_Width = pLandscape->GetWorldWidth();
    m_Height = pLandscape->GetWorldHeight();
    float width = m_Width;
    float height = m_Height;
    // Level 0 is the whole world and each further level divides the one before. If there were 10
    // columns, a world 2000 wide would give 2000, 200, 20 and so on.
    for (uint32_t level = 0; level < kNumLevels; ++level) {
        m_aSubWidth[level] = width;
        m_aSubHeight[level] = height;
        width /= static_cast<float>(kNumGridDivisionsX);
        height /= static_cast<float>(kNumGridDivisionsY);
    }
    m_RootDesc = InfluencePassDesc{};
    // The root's sub-cells are its children, hence the sizes of level 1.
    m_RootDesc.m_SubWidth = m_aSubWidth[1];
    m_RootDesc.m_SubHeight = m_aSubHeight[1];
    m_RootDesc.m_pLandscape = pLandscape;
    m_bInitialised = 1;
    return true;
}

void AIInfluenceMap::ObserveLandscapeChanges()
{
    BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    if (!pLandscape) return;
    for (uint32_t i = 0; i < pLandscape->GetNumChangeRecords(); ++i) {
        const BaseLandscape::ChangeRecord& record = pLandscape->GetChangeRecord(i);
        OnLandscapeChange(record.x, record.y, record.radius);
    }
    // Marked once all have been handled, so that the next update does not take the same records
    // again.
    pLandscape->MarkChangesObserved();
}

void AIInfluenceMap::OnLandscapeChange(float x, float y, float radius)
{
    if (!m_pRoot || !m_bInitialised) return;
    // Clamps to the first or last cell, so a blast that reaches over the world's edge still marks
    // the cells along it.
    const auto band = [](float v, float cells, float size, int32_t last) {
        const float scaled = v * cells / size;
        if (!(scaled > 0.0f)) return 0;  // NaN too
        return scaled >= static_cast<float>(last) ? last : static_cast<int32_t>(scaled);
    };
    // With 10 columns over 2000, a change at 190 with radius 20 spans 170 to 210, that is 0.85 to
    // 1.05, and marks columns 0 and 1.
    const int32_t column0 = band(x - radius, kNumGridDivisionsX, m_Width, kNumGridDivisionsX - 1);
    const int32_t column1 = band(x + radius, kNumGridDivisionsX, m_Width, kNumGridDivisionsX - 1);
    const int32_t row0 = band(y - radius, kNumGridDivisionsY, m_Height, kNumGridDivisionsY - 1);
    const int32_t row1 = band(y + radius, kNumGridDivisionsY, m_Height, kNumGridDivisionsY - 1);
    for (int32_t row = row0; row <= row1; ++row)
        for (int32_t column = column0; column <= column1; ++column) {
            const uint32_t subCell = static_cast<uint32_t>(row) * kNumGridDivisionsX + static_cast<uint32_t>(column);
            // The flag is added to the cell's others, so work already asked for there is not lost.
            m_pRoot->OrFlags(subCell, kDirty_LandChange);
        }
    m_live.m_JobMask |= kDirty_LandChange;
}

// The branches are in order of priority: coverage, danger, darkside, land. A bit is cleared when
// its job is taken, not when it ends, so a request made meanwhile sets it again and the job runs
// once more.
void AIInfluenceMap::TakeNextJob()
{
    uint32_t& mask = m_live.m_JobMask;
    uint32_t job = kJob_None;
    if (mask & (kDirty_Water | kDirty_Predict)) {
        // One coverage job serves both bits, so both are cleared together.
        mask &= ~(kDirty_Water | kDirty_Predict);
        job = kJob_Coverage;
    } else if (mask & kDirty_Danger) {
        mask &= ~kDirty_Danger;
        job = kJob_Danger;
    } else if (mask & kDirty_BlurredLand) {
        mask &= ~kDirty_BlurredLand;
        job = kJob_Darkside;
    } else if (mask & kDirty_Land) {
        mask &= ~kDirty_Land;
        job = kJob_Land;
    }
    m_live.m_Job = job;
    m_live.m_PassKind = job == kJob_None ? kPass_None : PlanOf(job)->passes[0];
}

void AIInfluenceMap::RunSlice()
{
    if (!m_pRoot) return;
    PassContext context;
    context.pGrid = m_pGrid;
    std::copy(std::begin(m_aSubWidth), std::end(m_aSubWidth), context.aSubWidth);
    std::copy(std::begin(m_aSubHeight), std::end(m_aSubHeight), context.aSubHeight);
    // The pass works on a copy of the resume point, which is written back below. Unless the pass
    // is complete, the next update carries on from there.
    Resume resume = m_live.m_Resume;
    context.pResume = &resume;
    // The land of the darkside job is sampled everywhere.
    if (m_live.m_Job == kJob_Darkside && m_live.m_PassKind == kPass_Land) m_pRoot->MarkAll(kDirty_Land);
    InfluencePassDesc desc = m_RootDesc;
    desc.m_Kind = m_live.m_PassKind;
    // The descriptor is copied from the root's for each slice, so m_RootDesc keeps its values
    // whatever the pass does with its own.
    const uint32_t result = m_pRoot->Process(desc, context);
    m_live.m_Resume = resume;
    if (result == kProcess_Complete) FinishPass();
}

void AIInfluenceMap::FinishPass()
{
    const JobPlan* pPlan = PlanOf(m_live.m_Job);
    const uint32_t pass = m_live.m_PassKind;
    m_live.m_LastPassKind = pass;
    // A job without a plan has no next pass, so the map goes idle and can take another.
    if (!pPlan) {
        m_live.m_Job = kJob_None;
        m_live.m_PassKind = kPass_None;
        return;
    }
    // The blur has to come before the pairs, which are read from the blurred grid, and both before
    // the job's next pass.
    if (pass == kPass_EndAtRoot) {
        BlurWorkGrid(pPlan->blurRadius);
        if (m_live.m_Job == kJob_Darkside) BuildDarksidePairs();
    }
    // A pass that is not in the plan gives numPasses + 1, which ends the job too.
    const uint32_t next = StepOf(*pPlan, pass) + 1;
    if (next >= pPlan->numPasses) {
        m_live.m_Job = kJob_None;
        m_live.m_PassKind = kPass_None;
        return;
    }
    m_live.m_PassKind = pPlan->passes[next];
}

// Both marks are needed: the mask makes TakeNextJob choose the job, the flags mark the cells.
// Asking again before the job is taken adds nothing.
void AIInfluenceMap::QueueDangerPass()
{
    if (m_pRoot) m_pRoot->MarkAll(kDirty_Danger);
    m_live.m_JobMask |= kDirty_Danger;
}

void AIInfluenceMap::QueueLandPass()
{
    if (m_pRoot) m_pRoot->MarkAll(kDirty_Land | kDirty_BlurredLand);
    // Two jobs result, and the darkside one runs before the land one.
    m_live.m_JobMask |= kDirty_Land | kDirty_BlurredLand;
}

void AIInfluenceMap::BlurWorkGrid(uint32_t radius)
{
    if (m_pGrid) m_pGrid->Blur(radius);
}

// ---- Darkside pairs ---------------------------------------------------------------------------

void AIInfluenceMap::BuildDarksidePairs()
{
    if (!m_pRoot || !m_pGrid) return;
    InfluenceWorkGrid& grid = *m_pGrid;
    // Cleared only after both objects are known to exist, so a call that can do nothing keeps the
    // old pairs.
    m_pRoot->ClearDarksidePairs();

    // Peaks: the highest value of a 3 x 3 block becomes 100 and the others drop by one.
    for (uint32_t column = 0; column < kFineColumns; ++column) {
        bool bColumnHadPeak = false;
        for (uint32_t row = 0; row < kFineRows; ++row) {
            if ((grid.At(row, column) & 0xFF) <= kPeakFloor) continue;
            bColumnHadPeak = true;
            // Blocks that would reach the last row or column are left alone, which keeps the reads
            // and writes below inside the grid.
            if (column + kPeakBlock < kFineColumns && row < kFineRows - kPeakBlock) {
                uint32_t bestRow = row;
                uint32_t bestColumn = column;
                for (uint32_t c = column; c < column + kPeakBlock; ++c)
                    for (uint32_t r = row; r < row + kPeakBlock; ++r)
                        if (grid.At(r, c) >= (grid.At(bestRow, bestColumn) & 0xFF)) {
                            // A tie goes to the later cell, by column and then by row. In a block
                            // of nine 90s the last corner becomes 100 and the other eight 89,
                            // below the candidates' floor of 97.
                            bestRow = r;
                            bestColumn = c;
                        }
                for (uint32_t c = column; c < column + kPeakBlock; ++c)
                    for (uint32_t r = row; r < row + kPeakBlock; ++r)
                        grid.Ref(r, c) = r == bestRow && c == bestColumn ? kPeakValue
                                                                         : static_cast<uint16_t>(grid.At(r, c) - 1);
            }
            // Together with the loop's own increment this moves four rows on: after a hit at row
            // 10, row 14 is looked at next. Columns advance the same way once one had a peak.
            row += kPeakBlock;
        }
        if (bColumnHadPeak) column += kPeakBlock;
    }

    // Candidates above the water. Each draws a number: every candidate is kept, but the draw moves
    // the generator on.
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // Without turn stats the water is taken to lie at 0.
    const float waterLevel = pTurn ? pTurn->GetWaterLevel() : 0.0f;
    const float fineWidth = m_aSubWidth[2];
    const float fineHeight = m_aSubHeight[2];
    // A developer's overlay shows each candidate examined (grey) and each pair kept (red).
    AIDebug* pOverlay = AIDebug::GetInstance();
    for (uint32_t column = 0; column < kFineColumns; ++column)
        for (uint32_t row = 0; row < kFineRows; ++row) {
            if ((grid.At(row, column) & 0xFF) <= kDarksideFloor) continue;
            // The half places the point at the cell's centre: column 4 at a width of 20 gives 90.
            const float x = (static_cast<float>(column) + 0.5f) * fineWidth;
            const float y = (static_cast<float>(row) + 0.5f) * fineHeight;
            if (pOverlay) pOverlay->AddDot(x, y, 128, 128, 128, kDarksideDotSize);
            // Left out before the draw, so a candidate under water does not advance the generator.
            if (y < waterLevel) continue;
            RandomUnit();
            m_pRoot->AddDarksidePair({x, y, static_cast<uint16_t>(column), static_cast<uint16_t>(row)});
            if (pOverlay) pOverlay->AddDot(x, y, 255, 0, 0, 2.0f * kDarksideDotSize);
        }
}

// Chooses a pair on the wanted side of the point, by distance inside the weapon's wedge and by
// angle beyond it. It fails only when there are no pairs at all; if none suits, the first pair is
// given, so true does not mean that the target lies in the wedge.
bool AIInfluenceMap::FindDarksideTarget(uint32_t direction, float x, float y, float& outX, float& outY,
                                        const QelScript::Datum* pEquipData) const
{
    if (!m_pRoot || m_pRoot->GetNumDarksidePairs() == 0) return false;
    // The first wedge by place: the equipment files name their wedges "Wedge", each alike.
    const QelScript::Datum* pGadget = pEquipData ? pEquipData->GetChild("Gadget") : nullptr;
    const QelScript::Datum* pHelper = pGadget ? pGadget->GetChild("AimAngleHelper") : nullptr;
    const QelScript::Datum* pWedges = pHelper ? pHelper->GetChild("Wedges") : nullptr;
    const QelScript::Datum* pWedge = pWedges && pWedges->GetCount() > 0 ? pWedges->GetAt(0) : nullptr;
    float wedgeMin = 0.0f;
    float wedgeMax = 0.0f;
    // Without a wedge the report is made and both limits stay 0.
    if (!pWedge || XFAILED(QelScript::ToNumber("Min", pWedge, wedgeMin))) QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
    if (!pWedge || XFAILED(QelScript::ToNumber("Max", pWedge, wedgeMax))) QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
    // Squares drop the sign, so one wedge serves both sides: -30 and 30 degrees both give 900.
    const float min2 = wedgeMin * wedgeMin;
    const float max2 = wedgeMax * wedgeMax;
    // A direction other than 0 or 1 gives 0, which no pair passes, and the first pair is the
    // answer.
    const float sign = direction == 0 ? -1.0f : direction == 1 ? 1.0f : 0.0f;

    int32_t taken = -1;
    float takenDistance = 0.0f;
    float takenAngle2 = 0.0f;
    for (uint32_t i = 0; i < m_pRoot->GetNumDarksidePairs(); ++i) {
        const DarksidePair& pair = m_pRoot->GetDarksidePair(i);
        const float dx = pair.x - x;
        // A pair straight above or below has a dx of 0 and is passed over on either side.
        if (!(dx * sign > 0.0f)) continue;
        const float dy = pair.y - y;
        // With dx as the first argument the angle is measured from straight up: dx 10 and dy 10
        // give 45, dx 10 and dy 0 give 90.
        const float angle = std::atan2(dx, dy) * kRadiansToDegrees;
        const float angle2 = angle * angle;
        const float distance = std::sqrt(dx * dx + dy * dy);
        bool bTake = false;
        // For a wedge of 20 to 60, an angle of -45 gives 2025, between 400 and 3600, and competes
        // by distance; 70 gives 4900 and competes by angle; 10 gives 100 and is never taken.
        if (min2 <= angle2 && angle2 <= max2)
            bTake = taken < 0 || distance < takenDistance;
        else if (angle2 >= max2)
            bTake = taken < 0 || angle2 < takenAngle2;
        if (!bTake) continue;
        taken = static_cast<int32_t>(i);
        takenDistance = distance;
        takenAngle2 = angle2;
    }
    const DarksidePair& chosen = m_pRoot->GetDarksidePair(taken < 0 ? 0 : static_cast<uint32_t>(taken));
    outX = chosen.x;
    outY = chosen.y;
    return true;
}

// ---- Reads and writes -------------------------------------------------------------------------

uint8_t AIInfluenceMap::GetScore(float y, float x, uint32_t kind) const
{
    uint32_t fineRow = 0;
    uint32_t fineColumn = 0;
    // This method takes y before x, FineCell x before y. A map that is not ready, or a place
    // without a cell, scores 0.
    if (!m_bInitialised || !m_pRoot || !FineCell(x, y, fineRow, fineColumn)) return 0;
    // The quotient selects the root's child and the remainder the cell within it: with 10
    // divisions, fine row 37 is row 7 of child row 3.
    const AIInfluenceMapCell* pChild =
        fineRow / kNumGridDivisionsY < kNumGridDivisionsY
            ? m_pRoot->GetChild(fineRow / kNumGridDivisionsY * kNumGridDivisionsX + fineColumn / kNumGridDivisionsX)
            : nullptr;
    return pChild ? pChild->ReadScore(fineRow % kNumGridDivisionsY, fineColumn % kNumGridDivisionsX, kind) : 0;
}

bool AIInfluenceMap::FineCell(float x, float y, uint32_t& fineRow, uint32_t& fineColumn) const
{
    int16_t row = 0;
    int16_t column = 0;
    if (!GridCoordinate(y, kFineRows, m_Height, row) || !GridCoordinate(x, kFineColumns, m_Width, column)) return false;
    // Packed into one 16-bit index and split again: with 100 fine columns, row 2 and column 37
    // become 237 and come back as 2 and 37. The split keeps the column within the grid but not the
    // row, so callers check the child row before they fetch a child.
    const uint16_t index = static_cast<uint16_t>(row * static_cast<int32_t>(kFineColumns) + column);
    fineRow = index / kFineColumns;
    fineColumn = index % kFineColumns;
    return true;
}

void AIInfluenceMap::AddDanger(float x, float y)
{
    if (!m_bInitialised || !m_pRoot) return;
    // Points on the border or outside are ignored, and so is NaN, which fails the comparisons.
    if (!(x > 0.0f && x < m_Width && y > 0.0f && y < m_Height)) return;
    uint32_t fineRow = 0;
    uint32_t fineColumn = 0;
    if (!FineCell(x, y, fineRow, fineColumn)) return;
    const uint32_t childColumn = fineColumn / kNumGridDivisionsX;
    const uint32_t childRow = fineRow / kNumGridDivisionsY;
    const uint32_t subColumn = fineColumn % kNumGridDivisionsX;
    const uint32_t subRow = fineRow % kNumGridDivisionsY;
    if (childColumn >= kNumGridDivisionsX) QelAssertFailed(__FILE__, __LINE__, "x out of bounds");
    if (childRow >= kNumGridDivisionsY) QelAssertFailed(__FILE__, __LINE__, "y out of bounds");
    if (subColumn >= kNumGridDivisionsX) QelAssertFailed(__FILE__, __LINE__, "sx out of bounds");
    if (subRow >= kNumGridDivisionsY) QelAssertFailed(__FILE__, __LINE__, "sy out of bounds");
    AIInfluenceMapCell* pChild =
        childRow < kNumGridDivisionsY ? m_pRoot->GetChild(childRow * kNumGridDivisionsX + childColumn) : nullptr;
    if (!pChild) return;
    // Danger adds up over calls. The sum is made in 32 bits and capped at 100 before it is
    // narrowed, so it cannot wrap in the stored byte.
    const uint32_t danger = pChild->ReadScore(subRow, subColumn, kPass_DecayDanger) + kDangerStep;
    pChild->WriteScore(subRow, subColumn, kPass_DecayDanger, static_cast<uint8_t>(std::min<uint32_t>(danger, 100)));
}

float AIInfluenceMap::RandomUnit()
{
    // The generator is part of m_live, so a restored game goes on with the same sequence. Adding,
    // dropping or reordering draws changes the numbers that later callers get.
    return m_live.m_Random.NextFloat();
}
