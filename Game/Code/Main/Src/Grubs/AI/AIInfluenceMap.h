#pragma once
// The computer players' coarse map of the landscape: for each fine cell of a 49 x 25 grid how
// much is land, how much is under water, the land blurred, a danger value that planned shots add
// to and that decays, and a mark for cells at the water's edge (AIInfluenceMapCell.h). The map
// refreshes its values a little every logical update, in jobs split into slices of 35 fine
// cells, so a change of the land never costs one long frame. It also keeps the AI's one random
// generator, seeded with 0 at the start, so a match's AI draws the same numbers every time.
//
// The round logic makes it (CLSID_AIInfluenceMap) beside the AI service. Its run (the job state,
// the resume cursors and the generator), its cells' runs and its work grid's run are in the task
// tree, so snapshots and replays bring all of it back. While it lives the landscape records its
// changes for it (BaseLandscape's change records), and the records travel with the landscape's
// state.

#include "Grubs/AI/AIInfluenceMapCell.h"
#include "Grubs/Flow/RoundClassIds.h"
#include "Grubs/Game/BaseManager.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XBase/RandomGenerator.h"

#include <cstdint>

class InfluenceWorkGrid;

namespace QelScript {
class Datum;
}

// The map's run: 52 bytes.
struct AIInfluenceMapLive
{
    uint32_t m_JobMask;
    Influence::Resume m_Resume;
    uint8_t m_Pad[2];
    uint32_t m_Job;
    uint32_t m_PassKind;
    uint32_t m_LastPassKind;
    RandomGenerator m_Random;
};
static_assert(sizeof(AIInfluenceMapLive) == 52, "the map's run is 52 bytes");

class AIInfluenceMap : public QelLiveLevel<BaseManager, AIInfluenceMapLive, 52>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)
    using LiveLevel = QelLiveLevel<BaseManager, AIInfluenceMapLive, 52>;

public:
    // Jobs, by the first pass they run.
    static constexpr uint32_t kJob_None = 0;
    static constexpr uint32_t kJob_Land = 1;        // land
    static constexpr uint32_t kJob_Danger = 3;      // decay, blur radius 2, store danger
    static constexpr uint32_t kJob_Coverage = 5;    // land, water, blur radius 3, prediction
    static constexpr uint32_t kJob_Darkside = 9;    // land, blur radius 3, darkside pairs, blurred land
    static constexpr uint32_t kStep = 33;
    // AddDanger's step.
    static constexpr uint8_t kDangerStep = 15;

    // A second map reports "c_pTheInstance == 0".
    AIInfluenceMap();
    ~AIInfluenceMap() override;

    static AIInfluenceMap* GetInstance() { return c_pTheInstance; }

    // Makes the root cell and its 35 children and the work grid under the map, clears the job
    // state, seeds the generator with 0 and asks the landscape to record its changes.
    void Start() override;
    // Nothing while the AI simulates; the first update after the landscape exists sets up the
    // grid's geometry; later ones take the landscape's changes, start the next job and run one
    // slice of it. Answers 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    // The run, then the cells' and the grid's.
    void RegisterLiveData() override;
    // A run from outside may hold a job, a pass, a resume cursor or a generator index that does
    // not exist: each is refused (the job dropped, the resume cleared, the index clamped) with a
    // report.
    void OnPostRestore() override;
    // The landscape stops recording for the map.
    void OnKill() override;

    bool IsInitialised() const { return m_bInitialised != 0; }
    AIInfluenceMapCell* GetRoot() const { return m_pRoot; }
    InfluenceWorkGrid* GetWorkGrid() const { return m_pGrid; }
    uint32_t GetJobMask() const { return m_live.m_JobMask; }
    uint32_t GetJob() const { return m_live.m_Job; }
    uint32_t GetPassKind() const { return m_live.m_PassKind; }
    uint32_t GetLastPassKind() const { return m_live.m_LastPassKind; }

    // ---- Reads and writes by world position (world y first). Callers divide by 100.

    // The layer of the kind at the fine cell of (x, y): row trunc(y x 25 / height) and column
    // trunc(x x 49 / width) pack into row x 49 + column, so x = width falls into column 0 of the
    // row above; 0 for a fine row of 25 or more, any other position outside the grid, or before
    // the map is set up.
    uint8_t GetScore(float y, float x, uint32_t kind) const;
    // Danger + 15 (at most 100) at the fine cell of (x, y) strictly inside the landscape.
    void AddDanger(float x, float y);
    // The next number of the generator as (r & 0xFFFFFE) / 16777215: 0 <= u < 1.
    float RandomUnit();
    RandomGenerator& GetRandom() { return m_live.m_Random; }

    // ---- Jobs.

    void QueueDangerPass();
    void QueueLandPass();
    // The coarse cells a change of radius r at (x, y) touches get the land-change bits, and so
    // does the job mask.
    void OnLandscapeChange(float x, float y, float radius);
    void BlurWorkGrid(uint32_t radius);
    // The darkside pairs from the blurred grid (job 9, after its blur).
    void BuildDarksidePairs();

    // The darkside pair to aim at from (x, y) facing direction (0 left, 1 right): the nearest
    // within the equipment's first aim wedge (the "Gadget" child's first "AimAngleHelper.Wedges"
    // entry, its "Min" and "Max", degrees from straight up), else the one nearest above the wedge;
    // the first pair when none fits. False without pairs.
    bool FindDarksideTarget(uint32_t direction, float x, float y, float& outX, float& outY,
                            const QelScript::Datum* pEquipData) const;

private:
    bool Initialise();
    void ObserveLandscapeChanges();
    void TakeNextJob();
    void RunSlice();
    // The pass after the current one of the job, with what runs between them.
    void FinishPass();
    // The fine cell of a position inside the grid: false when it lies outside.
    bool FineCell(float x, float y, uint32_t& fineRow, uint32_t& fineColumn) const;

    QelPtr<AIInfluenceMapCell> m_pRoot;
    QelPtr<InfluenceWorkGrid> m_pGrid;
    uint8_t m_bInitialised = 0;
    Influence::InfluencePassDesc m_RootDesc;
    float m_Width = 0.0f;
    float m_Height = 0.0f;
    float m_aSubWidth[Influence::kNumLevels] = {};
    float m_aSubHeight[Influence::kNumLevels] = {};

    static inline AIInfluenceMap* c_pTheInstance = nullptr;
};
