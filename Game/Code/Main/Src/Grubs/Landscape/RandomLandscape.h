#pragma once
// The random landscape generator: builds a landscape from a seed. It chooses a landscape mask and
// draws it into a picture (RandomLandscapeDraw.cpp), turns the picture into the landscape's
// collision spans, computes the renderer's front and back height maps with sloped skirts and a
// crust shaped by the theme's edge layers, and hands them to the renderer. When the dynamic water
// exists it is reset after the height stages, and the mask's water is poured into the land's
// basins as fill-area requests at the hand-over. The same stages finish a level: with
// m_bIsLoadingLevel set the spans come from the span file path instead of a mask.
//
// The work is cut into stages, one per logical update (the smoothing 98 columns per update), so
// the program keeps drawing while the land is built; Generate runs the first stage inside the
// call. Every random number comes from the task manager's logical generator, in a fixed order,
// so one seed, mask and theme give one landscape on every peer: the caller seeds the generator
// with the land data's seed right before Generate (LandGen::Generate does). Without a renderer
// (tests, tools, the content lint) the height levels are the standard depth layers' and no maps
// are handed over.
//
// A service and a singleton (GetInstance); it holds its workspaces, maps and drawing state
// (about 1 MB) and so lives on the heap. Main thread, logical pass only.

#include "Grubs/Landscape/LandscapePicture.h"
#include "Grubs/Landscape/MaskSegmentGrid.h"
#include "Grubs/Landscape/RandomLandscapeMask.h"

#include "Landscape/EdgeSpanArray.h"
#include "XBase/FillQueue.h"
#include "XBase/XString.h"
#include "XMath/XVector2.h"
#include "app/Service.h"

#include <cstdint>
#include <memory>
#include <vector>

inline constexpr GUID CLSID_RandomLandscape = QelMakeGuid("{475FFFAF-41BB-4C70-9B4A-612977213AB2}");

class DynamicWaterMan;
class LandData;

class RandomLandscape : public Service
{
    QEL_DECLARE_TASK_CLASS(XServiceClass)

    enum eStage : uint32_t
    {
        Invalid,
        GeneratingMask,
        CreateSpanArray,
        CreateHeightMaps,
        SetHeightMapEdgeTexture,
        FilterLandscapeMap,
        SmoothHeightMap,
        EdgeLayerHeightAdjust,
        Finalise,
        Finished,
    };

    static constexpr uint32_t kWorkspaceSplits = LandscapePicture::kSplits;
    static constexpr uint32_t kLowResMapWidth = 1024;
    static constexpr uint32_t kLowResMapHeight = 512;
    static constexpr int32_t kInvalidCameraRequestId = -1;
    // The camera the generator asks for while it runs.
    static constexpr int32_t kGenerationCameraKind = 2;
    static constexpr uint32_t kSmoothingSlice = 98;
    static constexpr uint32_t kFilterPasses = 4;
    static constexpr uint32_t kUpdateIntervalMs = 33;

    // The drawing's limits: knots and control points each; an outline has at most kMaxKnots knots
    // (C = (N - 1) x 4 control points).
    static constexpr uint32_t kMaxControlPoints = 3264;
    static constexpr uint32_t kMaxKnots = 816;
    static constexpr uint32_t kPointDown = 4;
    static constexpr float kSplinePieceLength = 40.0f;
    static constexpr uint32_t kMaxShapeAttempts = 20;
    static constexpr uint32_t kMaxKnotTries = 20;
    static constexpr uint32_t kMaxCleanUpPasses = 5;
    static constexpr uint32_t kTrailingDraws = 24;

    // Flags bits.
    static constexpr uint32_t kFlag_Quick = 1u << 0;
    static constexpr uint32_t kFlag_FinaliseDue = 1u << 1;

    // Nudge directions.
    enum eNudge : uint16_t
    {
        kNudge_Left,
        kNudge_Right,
        kNudge_Up,
        kNudge_Down,
    };

    // One stretch of an outline, from corner point i to corner point i + 1.
    struct SplineLine
    {
        float dx, dy;
        float m_fDist;
        uint16_t m_uPieces;
        float startX, startY, endX, endY;
    };

    struct FillSeed
    {
        XVector2f position;
        float key;
    };

    // A basin of the mask water, (left, bottom) to (right, top) in world units, for a fill-area
    // request of the dynamic water.
    struct WaterBasin
    {
        float left, bottom, right, top;
    };

    // Becomes the instance; a second generator is reported ("c_pTheInstance == 0") and replaces it.
    RandomLandscape();
    ~RandomLandscape() override;

    static RandomLandscape* GetInstance() { return c_pTheInstance; }

    // ---- Service.

    uint32_t GetUpdateFlags() override { return kUpdateFlagLogical; }
    // The work of the current stage, unless in-game time stands still. Answers 33.
    uint32_t LogicalUpdate(uint32_t uTime) override;
    // Birth: the base handling, then Initialise (E_FAIL when the base fails). Death: CleanUp,
    // then the base handling.
    HRESULT HandleMessage(Message* pMsg) override;
    // Idle, no workspaces, maps or camera request, the drawing state reset.
    void Initialise();
    // Frees the maps, edge layers and workspaces, and ends the camera request.
    void CleanUp();

    // ---- Runs.

    // Starts a run for the land data (not owned; it must outlive the run): preview marks a land
    // data other than the match's own, quick a run that skips the crust and smoothing (the
    // editor's). Set m_bIsLoadingLevel and the span file path first; the landscape must exist
    // at its size. Prints "\nSeed = %d" and runs the first stage.
    void Generate(bool bPreview, LandData* pLandData, bool bQuick);
    eStage GetStage() const { return m_Stage; }
    void SetStage(eStage stage) { m_Stage = stage; }
    // Neither idle nor finished.
    bool IsBusy() const { return m_Stage != Invalid && m_Stage != Finished; }

    // The spans of this run come from the span file path (a level's).
    bool m_bIsLoadingLevel = false;
    const XString& GetSpanFilePath() const { return m_SpanFilePath; }
    void SetSpanFilePath(const char* pszPath) { m_SpanFilePath = pszPath ? pszPath : ""; }

    // The last run's world size (pixels x the landscape's world units per pixel); 0 before one.
    float GetExtentX() const { return m_fExtentX; }
    float GetExtentY() const { return m_fExtentY; }

    // The number of masks of a landscape type in "scripts:/scripts/masks/Masks.txt" (an unknown
    // type is reported and counts "SingleIsland"; 0 without the list).
    static uint32_t CountMaskVariants(uint32_t uLandType);
    // Chooses the run's mask (the forced one of the game options, else the type's variant of
    // the land data, drawn when it is LandData::kRandomMaskVariant), loads it and resizes it to
    // the run's size.
    void ChooseMask();

    // ---- The mask drawing (RandomLandscapeDraw.cpp). The mask workspace holds the picture.

    // Chooses the mask and draws it.
    void GenerateMask();
    // Draws the loaded mask, resized to the run's size: shapes, clean-up passes and the 24
    // trailing draws.
    void DrawMask();
    void BuildSplineLines(uint32_t uShape);
    void BuildKnots(uint32_t uShape);
    void BuildControlPoints();
    bool Untangle();
    // The first pair of control-point segments (i < j, i first, then j) that cross, as a walk over
    // every pair in that order would meet it; false when none do.
    bool FindFirstCrossing(int32_t nSegments, int32_t& rI, int32_t& rJ);
    void NudgeKnot(float fStep, uint16_t uCurrentKnot);
    void DrawShape(uint32_t uShape);
    void FindFillSeeds(uint8_t value);
    void FloodFill(uint8_t value);
    // The run fill from a pixel (nothing when it holds the value already): rows 0 and H - 1 are
    // never entered from a neighbouring row.
    void FillFrom(int32_t x, int32_t y, uint8_t value);
    // The number of pixels flipped.
    uint32_t CleanUpPicture();
    // Whether the segments a0-a1 and b0-b1 cross properly (touching is no crossing), and where.
    static bool SegmentsCross(const XVector2f& a0, const XVector2f& a1, const XVector2f& b0, const XVector2f& b1,
                              XVector2f& out);

    // ---- The mask water.

    // Pours the mask's water over the landscape: from a drawn first point, each point once,
    // risen out of land, every basin measuring above 0.00001 becomes a fill-area request of the
    // water, until the basins pass the mask's water amounts.
    void PourMaskWater(DynamicWaterMan& water);
    // The basin at span pixel (x, s): its measure (0 for 400 or less) and its rectangle.
    float MeasureBasin(int32_t x, int32_t s, WaterBasin& basin) const;

    // ---- State, for the landscape source, tests and tools.

    const RandomLandscapeMask& GetMask() const { return m_LandscapeMask; }
    RandomLandscapeMask& GetMask() { return m_LandscapeMask; }
    LandscapePicture& GetMaskWorkspace() { return m_MaskWorkspace; }
    uint32_t GetWorkspaceBufferSize() const { return m_WorkspaceBufferSize; }
    uint32_t GetLandWidth() const { return m_LandWidth; }
    uint32_t GetLandHeight() const { return m_LandHeight; }
    uint32_t GetFlags() const { return m_uFlags; }
    bool HasWaterToPour() const { return m_bHasWater; }
    int32_t GetCameraRequestId() const { return m_tCamReqId; }
    const EdgeSpanArray* GetEdgeSpanArray() const { return m_pEdgeSpanArray.get(); }
    const EdgeSpanArray* GetCrustSpanArray() const { return m_pCrustSpanArray.get(); }
    // The run's height levels: front, skirt bottom, back.
    uint16_t GetFrontLevel() const { return m_hF; }
    uint16_t GetSkirtLevel() const { return m_lo; }
    uint16_t GetBackLevel() const { return m_hB; }
    float GetScaleX() const { return m_fScaleX; }
    float GetScaleY() const { return m_fScaleY; }
    const uint8_t* GetLowResMap() const { return m_LowResMap; }
    // The drawing's state after a step.
    uint16_t GetNumKnots() const { return m_uNumKnots; }
    uint16_t GetNumControlPoints() const { return m_uControlPoints; }
    const XVector2f& GetKnot(uint32_t i) const { return m_Knots[i]; }
    XVector2f& GetKnot(uint32_t i) { return m_Knots[i]; }
    const XVector2f& GetControlPoint(uint32_t i) const { return m_ControlPoints[i]; }
    const XVector2f& GetCornerPoint(uint32_t i) const { return m_CornerPoints[i]; }
    const SplineLine& GetSplineLine(uint32_t i) const { return m_SplineLines[i]; }
    uint16_t GetNumSeeds() const { return m_uNumSeeds; }
    const FillSeed& GetSeed(uint32_t i) const { return m_Seeds[i]; }
    // The land data and size a mask is chosen and drawn for, as Generate sets them.
    void SetLandData(LandData* pLandData) { m_pLandData = pLandData; }
    void SetLandSize(uint32_t uWidth, uint32_t uHeight)
    {
        m_LandWidth = uWidth;
        m_LandHeight = uHeight;
    }

private:
    // The stages.
    void RunStage();
    void GenerateMaskStage();
    void CreateSpanArrayStage();
    void CreateHeightMapsStage();
    void SetHeightMapEdgeTextureStage();
    void FilterLandscapeMapStage();
    void SmoothHeightMapStage();
    void EdgeLayerHeightAdjustStage();
    void FinaliseStage();

    // Solid at height-map row r (0 at the bottom): the picture's pixel for generated land, the
    // spans (outside: the outside rule) for a level.
    bool IsSolidForMaps(uint32_t x, uint32_t r) const;
    void LoadEdgeLayers();
    void FillLowResMapFromEdges();
    void ResetDrawing();
    // A fill step at (x, y): the run through it and the neighbouring rows queued.
    void FillRun(int32_t x, int32_t y, uint8_t value);
    // Queues a neighbour of a run; a repeat of the entry queued just before is left out.
    void QueueFill(int32_t x, int32_t y);
    bool IsSpanPixelSolid(int32_t x, int32_t s) const;

    static inline RandomLandscape* c_pTheInstance = nullptr;

    // ---- The run.
    LandscapePicture m_MaskWorkspace;
    LandscapePicture m_LandWorkspace;
    uint32_t m_WorkspaceBufferSize = 0;
    LandData* m_pLandData = nullptr;
    eStage m_Stage = Invalid;
    uint32_t m_uFilterPass = 0;
    uint32_t m_LandWidth = 0;
    uint32_t m_LandHeight = 0;
    uint32_t m_uFlags = 0;
    std::vector<uint16_t> m_FrontHeightMap;
    std::vector<uint16_t> m_BackHeightMap;
    std::unique_ptr<EdgeSpanArray> m_pEdgeSpanArray;
    std::unique_ptr<EdgeSpanArray> m_pCrustSpanArray;
    uint8_t m_LowResMap[kLowResMapWidth * kLowResMapHeight] = {};
    RandomLandscapeMask m_LandscapeMask;
    bool m_bHasWater = false;
    int32_t m_tCamReqId = kInvalidCameraRequestId;
    uint16_t m_hF = 0;
    uint16_t m_lo = 0;
    uint16_t m_hB = 0;
    uint32_t m_uSmoothColumn = 0;
    uint8_t m_EdgeByte = 0;
    XString m_SpanFilePath;
    float m_fScaleX = 0.0f;
    float m_fScaleY = 0.0f;
    float m_fInvScaleX = 0.0f;
    float m_fInvScaleY = 0.0f;
    bool m_bPreview = false;
    float m_fExtentX = 0.0f;
    float m_fExtentY = 0.0f;

    // ---- The drawing state.
    uint16_t m_uNumKnots = 0;
    uint16_t m_uControlPoints = 0;
    uint16_t m_uKnotIndex = 0;
    XVector2f m_CornerPoints[RandomLandscapeMask::kMaxShapePoints] = {};
    uint32_t m_uRandomX = 0;
    uint32_t m_uRandomY = 0;
    SplineLine m_SplineLines[RandomLandscapeMask::kMaxShapePoints] = {};
    XVector2f m_Knots[kMaxControlPoints] = {};
    XVector2f m_ControlPoints[kMaxControlPoints] = {};
    bool m_bDoneAllDirections = false;
    uint16_t m_uNudgeKnot = 0;
    uint16_t m_uOtherKnot = 0;
    uint16_t m_uNudgeDirection = kNudge_Up;
    XVector2f m_SavedKnot = {};
    FillSeed m_Seeds[kMaxControlPoints] = {};
    uint16_t m_uNumSeeds = 0;
    int32_t m_StartPixelX = 0;
    int32_t m_StartPixelY = 0;
    FillQueue m_FillQueue;
    // Scratch of the crossing tests: the segments of the knots or control points being tested.
    MaskSegmentGrid m_SegmentGrid;
    // The entry queued last since the queue was emptied, so a repeat is not queued twice.
    bool m_bQueuedAny = false;
    int32_t m_LastQueuedX = 0;
    int32_t m_LastQueuedY = 0;
};
