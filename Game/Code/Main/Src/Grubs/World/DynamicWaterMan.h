#pragma once
// The free-flowing water of a match: up to 4000 droplets that fall, pool, splash against the
// landscape, push and carry bodies and drain into the sea. A particle method over a neighbour
// grid of 1024 x 194 cells of 3 simulation units: each step computes densities from neighbours,
// pressures from them, pairwise pressure and viscosity forces, integrates, and tests every
// droplet against the landscape's water copy of its spans.
//
// Simulation space: x_sim = (x_world + D) / s and y_sim = y_world / s, D = 1536 s - 1536, s the
// water scale of the style; droplets stay within x 10 .. 3062 and y up to 574.
//
// An update is two halves that share the "DynamicWater" lock: PrepareStep on the main thread
// (requests, body coupling, the sort, the query copy) and Step, which DynamicWaterPC runs on its
// worker. The query copy (grid B, its counts and the sorted records) is written only by
// PrepareStep; the queries, the request queues, the push array and the pending push are used on
// the main thread only and never by a step. Every other main-thread operation that reads or writes
// the droplets or the step's state (Reset, FillRow, RemoveInBox, save and restore, the
// landscape's refresh of its water copy) first waits for a step handed out and not collected yet,
// then takes the lock: whatever the threads' timing, it sees the water after the last step.
//
// The live run (1,684,040 bytes, then the task object's flag) holds everything a step depends on,
// the force ramp and the created-droplet counter included, so a restored block continues exactly
// as the run it was saved from. A block is refused whole, with a report, when its counts or the
// indices it holds could reach outside the arrays. Scratch (forces, densities, masks, buckets),
// the sound values and the drawing are rebuilt or kept outside it.

#include "Grubs/Game/BaseManager.h"
#include "Grubs/World/Droplet.h"
#include "Grubs/World/WaterConstants.h"
#include "Grubs/World/WaterDrawing.h"
#include "Grubs/World/WaterRequests.h"

#include "QelScript/Datum.h"
#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class QelCriticalSection;
class SpanArray;
class XCustomInstance;

namespace QelScript {
class Stack;
}

inline constexpr GUID CLSID_DynamicWaterMan = QelMakeGuid("{DB030969-7225-41EE-B8AC-0B43DC0D46F9}");

inline constexpr uint32_t kMaxWaterDroplets = 4000;
inline constexpr uint32_t kPocketCellsX = 1024;
inline constexpr uint32_t kPocketCellsY = 194;
inline constexpr uint32_t kPocketCells = kPocketCellsX * kPocketCellsY;
inline constexpr uint32_t kMaxDropletsPerCell = 25;
inline constexpr uint32_t kMaxAddWater = 100;
inline constexpr uint32_t kMaxFillAreaWater = 10;
inline constexpr uint32_t kMaxRemoveWater = 31;

// A radial push: centre in simulation units and strength.
struct WaterPush
{
    float x, y, fStrength;
};

struct DynamicWaterLive
{
    Droplet m_Droplets[2][kMaxWaterDroplets];
    SortedDroplet m_Sorted[kMaxWaterDroplets];
    XVector2f m_Push[kMaxWaterDroplets];        // by droplet index, from the queries
    uint16_t m_OccupiedCells[kMaxWaterDroplets];
    int32_t m_nOccupiedCells;
    uint16_t m_StartA[kPocketCells];
    uint16_t m_StartB[kPocketCells];            // the query copy
    uint8_t m_CountA[kPocketCells];
    uint8_t m_CountB[kPocketCells];
    AddWaterRequest m_AddWater[kMaxAddWater];
    FillAreaRequest m_FillArea[kMaxFillAreaWater];
    RemoveWaterRequest m_RemoveWater[kMaxRemoveWater];
    int32_t m_nNumAddWaterRequests;
    int32_t m_nNumFillAreaRequests;
    int32_t m_LastPreparedTime;
    int32_t m_CurrentBuffer;                    // 0 or 1
    int32_t m_nDroplets;
    float m_Jitter;
    int32_t m_StepCounter;                      // 0 .. 3
    WaterPush m_ActivePush;
    WaterPush m_PendingPush;
    int32_t m_SettleCount;
    float m_WaterLevel;                         // simulation units
    float m_ForceRamp;                          // 0 .. 1
    int32_t m_CreatedDroplets;
};

static_assert(offsetof(DynamicWaterLive, m_nOccupiedCells) == 488000);
static_assert(offsetof(DynamicWaterLive, m_AddWater) == 1679940);
static_assert(offsetof(DynamicWaterLive, m_ForceRamp) == 1684032, "the listed fields sum to 1,684,032 bytes");

// The water at a point of the world, as the queries answer.
struct WaterSurface
{
    float fTop;     // -1000 over dry ground
    float fRaises;  // how often the running maximum rose
};

struct WaterVelocity
{
    float vx, vy;   // world units per update
    float fCount;
};

struct WaterDrag
{
    float vx, vy;   // world units per update
    float fCount;   // how deep the body sits: the droplets counted
    float fTop;     // the highest counted droplet plus a margin; 0 when none
};

class DynamicWaterMan : public QelLiveLevel<BaseManager, DynamicWaterLive, 1684040>
{
    using LiveLevel = QelLiveLevel<BaseManager, DynamicWaterLive, 1684040>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr int32_t kSettleUpdates = 96;

    // Reads the settings from the game options, builds both styles' constants, selects the style
    // of the current landscape entry and takes the "DynamicWater" lock. A second manager reports
    // "c_pTheInstance == 0".
    DynamicWaterMan();
    ~DynamicWaterMan() override;

    DynamicWaterMan(const DynamicWaterMan&) = delete;
    DynamicWaterMan& operator=(const DynamicWaterMan&) = delete;

    static DynamicWaterMan* GetInstance() { return c_pTheInstance; }

    // ---- Task object.

    void Start() override { Init(); }
    // The base class steps nothing: DynamicWaterPC runs the water.
    uint32_t LogicalUpdate(uint32_t) override { return 33; }
    // While paused, rebuilds the geometry under the lock; answers 0.
    uint32_t GraphicalUpdate(uint32_t uElapsed) override;
    uint32_t SaveLiveData(uint8_t* pOut) const override;
    uint32_t RestoreLiveData(const uint8_t* pIn) override;

    // Loads "scripts:/scripts/Water.txt", resets, starts the drawing and sound, sorts once.
    virtual void Init();

    // ---- The two halves of an update.

    // The main thread's half, under the lock: requests, the body map and coupling, the sort and
    // the query copy. Does the work only when the game time moved or the water is settling;
    // answers whether it did, which is whether a step is wanted.
    bool PrepareStep(uint32_t uGameTime);
    // One step of two sub-steps, under the lock; it ends by building the geometry.
    virtual void Step();
    // Waits for a step handed out and not collected yet (none in this class). Main-thread code
    // that changes what a step reads (the landscape's water copy) calls it first.
    void WaitForStep() const { WaitForOutstandingStep(); }
    // The sound values to the water's sound (main thread, after the step).
    void UpdateSound();
    // The landscape's camera on the water's layers and the blurs spread by its distance; also
    // after a display change.
    void RefreshBlurPasses() { m_pDrawing->RefreshBlurPasses(); }

    // The geometry creators "CreateWaterGeometry", "CreateWaterBlurVGeometry" and
    // "CreateWaterBlurHGeometry": each keeps the custom instance's node (nothing without a
    // manager).
    static HRESULT CreateWaterGeometry(XCustomInstance* pInstance);
    static HRESULT CreateWaterBlurVGeometry(XCustomInstance* pInstance);
    static HRESULT CreateWaterBlurHGeometry(XCustomInstance* pInstance);

    // No water: every droplet, request, grid and counter cleared, the ramp back to 0, the level
    // from the turn statistics.
    void Reset();

    // ---- Queries (main thread, world units; on the query copy). Rectangles are widened by
    // 0.3 h s (DragInRect: 0.5 h s) on every side; an inverted one is reported.

    // Percentage of occupied cells in the range.
    float GetCoverageInRect(float fLeft, float fBottom, float fRight, float fTop) const;
    WaterSurface GetSurfaceInRect(float fLeft, float fBottom, float fRight, float fTop) const;
    WaterVelocity GetAverageVelocityInRect(float fLeft, float fBottom, float fRight, float fTop) const;
    // The physics step's drag: each droplet in the box is pulled towards the body's velocity by
    // amount / (amount + 100) through the push array.
    WaterDrag DragInRect(float fAmount, float fLeft, float fBottom, float fRight, float fTop, float fBodyVx,
                         float fBodyVy);

    // ---- Requests (main thread). Requests with values that are not finite, and fill areas that
    // reach more than a whole simulation space beyond it, are reported and dropped.

    // Always 0; a full queue reports "m_Wld.m_nNumAddWaterRequests < kMaxAddWater".
    int32_t QueueAddWater(float x, float y, int32_t nAmount, float fSpreadX, float fSpreadY, float vx, float vy);
    // Starts the settling; always 0; a full queue reports "m_Wld.m_nNumFillAreaRequests <
    // kMaxFillAreaWater".
    int32_t QueueFillArea(float fLeft, float fBottom, float fRight, float fTop, float vx, float vy);
    // The lowest free slot's handle; -1 (reported) when all 31 are taken.
    int32_t QueueRemoveBox(float fWidth, float fHeight, float fAngle, float x, float y);
    int32_t QueueRemoveCircle(float fSizeValue, float x, float y, int32_t nMaximum);
    // The slot's removed count, and the slot freed; 0 for a bad handle or a free slot (reported).
    int32_t TakeRemoveResult(int32_t nHandle);
    // Whether add-water or fill-area requests wait for the next preparation.
    bool HasPendingRequests() const;
    // The editor's water tool (simulation units): a row of droplets, added whole while the count
    // stays at or below 3500; and the droplets around a row removed.
    void FillRow(float x0, float x1, float y);
    void RemoveInBox(float x0, float x1, float y);

    // The explosion code's push (simulation units), made active by the next preparation.
    void SetPendingPush(float x, float y, float fStrength) { m_live.m_PendingPush = {x, y, fStrength}; }
    float GetExplosionPushScale() const { return m_fExplosionPushScale; }

    // ---- Script hooks: "x", "y", "amount", "spread_x", "spread_y"; and "left", "bottom", "right",
    // "top" in landscape pixels. The first argument that cannot be read ends the hook with its
    // reader's result. Without a manager the thunks report "<thunk> : *** FAILURE ***\n...there
    // is no DynamicWaterMan instance\n".
    HRESULT AddWater(QelScript::Stack& stack);
    HRESULT AddWaterVolume(QelScript::Stack& stack);
    static HRESULT ScriptSpawnWaterHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptSpawnWaterVolumeHookThunk(QelScript::Stack& stack);

    // ---- State.

    bool IsPaused() const { return m_bPaused; }
    void SetPaused(bool bPaused) { m_bPaused = bPaused; }
    int32_t GetSettleCount() const { return m_live.m_SettleCount; }
    // Simulation space: s, D.
    float GetScale() const { return m_fScale; }
    float GetOffset() const { return m_fOffset; }
    const WaterConstants& GetConstants() const { return *m_pCurrentConstants; }
    const DynamicWaterLive& GetLiveData() const { return m_live; }
    uint32_t GetDropletCount() const { return static_cast<uint32_t>(m_live.m_nDroplets); }
    // A droplet of the current buffer.
    const Droplet& GetDroplet(uint32_t uIndex) const;
    float GetForceRamp() const { return m_live.m_ForceRamp; }
    XVector2f GetSoundPosition() const { return m_SoundPosition; }
    float GetSoundIntensity() const { return m_fSoundIntensity; }
    float GetSoundVolume() const { return m_fSoundVolume; }
    WaterDrawing& GetDrawing() const { return *m_pDrawing; }

protected:
    // DynamicWaterPC waits for its worker's outstanding step here.
    virtual void WaitForOutstandingStep() const {}
    // Takes what a step reads of the landscape, under the water lock: a running step ends first.
    void CaptureStepLand();

private:
    // What a step reads of the landscape, taken by the main thread while no step runs.
    struct StepLand
    {
        const SpanArray* pSpans = nullptr;
        int32_t nWidth = 0;
        int32_t nHeight = 0;
        bool bOutsideSolid = false;
    };
    // The sound bookkeeping of one sub-step.
    struct SoundTally
    {
        float fWeight = 0.0f;
        float fX = 0.0f;
        float fY = 0.0f;
        uint32_t uCount = 0;
        void Add(float fDropletWeight, float x, float y)
        {
            fWeight += fDropletWeight;
            fX += fDropletWeight * x;
            fY += fDropletWeight * y;
            ++uCount;
        }
    };
    struct Scratch;
    // Holds the "DynamicWater" lock for its scope.
    class LockScope
    {
    public:
        explicit LockScope(QelCriticalSection* pLock);
        ~LockScope();
        LockScope(const LockScope&) = delete;
        LockScope& operator=(const LockScope&) = delete;

    private:
        QelCriticalSection* m_pLock;
    };

    void ReadSettings();
    void SelectWaterStyle(bool bNewStyle);

    // ---- Step (DynamicWaterManStep.cpp).
    // Zeroes the body map at the droplets' cells: the only cells of it the sort reads.
    void ClearBodyMapAtDroplets();
    // Notes a cell of grids A whose start or count the sort is about to change.
    void MarkCellChanged(uint32_t uCell);
    void SortIntoCells(bool bWithBodies);
    void CoupleCell(uint32_t uCell, uint32_t uFirst, uint32_t uCount, uint16_t uSlot);
    void AccumulateDensity();
    void ComputePressures();
    void AccumulatePairForces();
    void Integrate(float fJitter, int32_t& nCrowd);
    bool IsSolid(const Droplet& droplet) const;
    void RemoveDroplet(uint32_t uIndex);
    void FinishSoundTally(const SoundTally& tally);
    void PublishQueryCopy();

    // ---- Requests (DynamicWaterManRequests.cpp).
    void ProcessAddRequests();
    void ProcessFillRequests();
    void ProcessRemoveRequests();
    bool IsFreeForWater(float x, float y) const;
    // A droplet at position n with the request's velocity; counts it.
    void AppendDroplet(float x, float y, float vx, float vy, uint8_t uFreshness, bool bCountMirror);
    void AdvanceMirrorCounter(Droplet* pDroplet);
    bool IsFillReachable(float x0, float x1, float y0, float y1) const;

    // ---- Queries (DynamicWaterManQueries.cpp).
    struct CellRange
    {
        int32_t x0, y0, x1, y1;
    };
    CellRange GetCellRange(float fLeft, float fBottom, float fRight, float fTop) const;
    XVector2f ToWorld(float x, float y) const { return {m_fScale * x - m_fOffset, m_fScale * y}; }

    static bool IsUsableRun(const DynamicWaterLive& run);

    static inline DynamicWaterMan* c_pTheInstance = nullptr;

    QelPtr<QelScript::Datum> m_pSettings;
    WaterConstants m_OldConstants;
    WaterConstants m_NewConstants;
    const WaterConstants* m_pCurrentConstants = nullptr;
    bool m_bNewStyle = false;
    float m_fScale = 1.0f;
    float m_fOffset = 0.0f;
    float m_fCellsPerUnit = 1.0f / 3.0f;  // k = 1 / (3 s)
    float m_fTwoOffset = 0.0f;
    float m_fOldScale = 1.0f;
    float m_fNewScale = 1.0f;
    float m_fExplosionPushScale = 0.2f;

    XVector2f m_SoundPosition = {0.0f, 0.0f};
    float m_fSoundIntensity = 0.0f;
    float m_fSoundVolume = 0.0f;

    QelCriticalSection* m_pLock = nullptr;
    bool m_bPaused = false;
    StepLand m_StepLand;
    std::unique_ptr<Scratch> m_pScratch;
    std::unique_ptr<WaterDrawing> m_pDrawing;
};
