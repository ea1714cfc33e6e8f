/*
 * Builds a landscape over a series of updates, as a state machine in which a stage does its work
 * and names the next one. A drawn mask becomes the collision spans of BaseLandscape; from the
 * solid pixels come a front and a back height map, which are sloped, crusted and dented and then
 * handed to the renderer. A blurred low-resolution map, shared by stages 4 to 6, tells how deep a
 * pixel lies inside or outside the land. Generate starts a run and LogicalUpdate carries it on; a
 * loaded level enters at the span stage, and a quick run goes from stage 4 straight to the
 * hand-over. The stages depend on their order, since they free or overwrite what earlier ones have
 * left.
 */
#include "Grubs/Landscape/RandomLandscape.h"

#include "Grubs/Cameras/CameraMan.h"
#include "Grubs/Flow/InGameTime.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/GameApp.h"
#include "Grubs/Game/ThemeMan.h"
#include "Grubs/Landscape/LandData.h"
#include "Grubs/Landscape/LandscapeMan.h"
#include "Grubs/World/DynamicWaterMan.h"

#include "Landscape/BaseLandscape.h"
#include "Landscape/DepthLayers.h"
#include "Landscape/ILandscape3D.h"
#include "QelScript/Datum.h"
#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XMath/QelMath.h"
#include "app/Message.h"
#include "app/TaskManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

QEL_IMPLEMENT_TASK_CLASS(RandomLandscape, Service, XServiceClass, &CLSID_RandomLandscape);

using QelScript::Datum;

namespace {

constexpr const char* kMasterMaskList = "scripts:/scripts/masks/Masks.txt";
// Indexed by land type, so the order of the names counts: type 0 gives SingleIsland, type 2 gives
// WideCavern.
constexpr const char* kMaskTypeBlocks[] = {"SingleIsland", "DoubleIsland", "WideCavern", "ThreeBarCavern"};
// The skirt's bottom lies this far below the back level.
constexpr uint16_t kSkirtDepth = 6375;
// The edge heights of a quick run.
constexpr float kQuickEdgeHeight = 0.87f;

// The mask block of a landscape type; an unknown type is reported and uses the first.
const char* MaskTypeBlock(uint32_t uLandType)
{
    if (uLandType < std::size(kMaskTypeBlocks)) return kMaskTypeBlocks[uLandType];
    QELASSERT(0 && "Unrecognised landscape mask type in random landscape generation");
    return kMaskTypeBlocks[0];
}

// Draws come from the task manager's logical random sequence, so their number and order are part
// of the result: one draw more or less changes what the later ones return. Without a task manager
// the answer is 0.
float DrawLandFloat()
{
    TaskManager* pTasks = TaskManager::GetInstance();
    return pTasks ? pTasks->LogicalRandomFloat() : 0.0f;
}

// n must not be 0; ChooseMask and PourMaskWater both leave before the draw when there is nothing
// to choose from.
uint32_t DrawLandBelow(uint32_t n)
{
    TaskManager* pTasks = TaskManager::GetInstance();
    return pTasks ? pTasks->LogicalRandomBelow(n) : 0;
}

// A depth layer of the renderer, or the standard one without a renderer.
float LandDepthLayer(uint32_t uIndex)
{
    return g_pLodLand ? g_pLodLand->GetDepthLayer(uIndex) : DepthLayers::Standard().values[uIndex];
}

uint16_t TruncToLevel(float f)
{
    return static_cast<uint16_t>(QelTruncToInt32(f));
}

// Where a height-map column or row falls on the low-resolution map: the cell before it and the
// fraction of the way to the next; the last cell's far side past the map's end.
struct LowResStep
{
    // cell goes up to the last but one, so that cell + 1 can be read as well; t runs from 0 to 1.
    int32_t cell;
    float t;
};

// u is not negative, so its truncation is its floor (and costs no call).
LowResStep LowResStepOf(float fInvScale, uint32_t i, uint32_t uCells)
{
    // With 1024 cells and a scale of 0.5, column 5 gives u = 2.5, so cell 2 and t = 0.5. Column
    // 2047 gives u = 1023.5, which has no next cell, and becomes cell 1022 with t = 1, the value
    // of cell 1023 itself.
    const float u = fInvScale * static_cast<float>(i);
    const int32_t cell = static_cast<int32_t>(u);
    if (cell >= int32_t(uCells) - 1) return {int32_t(uCells) - 2, 1.0f};
    return {cell, u - static_cast<float>(cell)};
}

}  // namespace

RandomLandscape::RandomLandscape()
{
    if (c_pTheInstance != nullptr) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    c_pTheInstance = this;
}

RandomLandscape::~RandomLandscape()
{
    if (c_pTheInstance == nullptr) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance != 0");
    // Only the registered instance clears the pointer; if a later one has taken it over, that
    // registration stays.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

// ---- Service ----------------------------------------------------------------------------------

HRESULT RandomLandscape::HandleMessage(Message* pMsg)
{
    switch (pMsg->GetKind()) {
    case kMsgTaskBirth:
        // The base class handles birth first, and if it fails nothing here is set up. At death the
        // order is reversed: CleanUp runs before the base class.
        if (XFAILED(Service::HandleMessage(pMsg))) return E_FAIL;
        Initialise();
        return S_OK;
    case kMsgTaskDeath:
        CleanUp();
        return Service::HandleMessage(pMsg);
    default:
        return Service::HandleMessage(pMsg);
    }
}

void RandomLandscape::Initialise()
{
    // In this stage RunStage does nothing, so updates are idle until Generate is called.
    m_Stage = Invalid;
    m_MaskWorkspace.Free();
    m_LandWorkspace.Free();
    m_WorkspaceBufferSize = 0;
    m_uFlags = 0;
    m_FrontHeightMap.clear();
    m_BackHeightMap.clear();
    m_tCamReqId = kInvalidCameraRequestId;
    ResetDrawing();
}

void RandomLandscape::CleanUp()
{
    m_FrontHeightMap = {};
    m_BackHeightMap = {};
    m_pEdgeSpanArray.reset();
    m_pCrustSpanArray.reset();
    m_LandWorkspace.Free();
    m_MaskWorkspace.Free();
    if (m_tCamReqId != kInvalidCameraRequestId) {
        if (CameraMan* pCameras = CameraMan::GetInstance()) pCameras->EndRequest(m_tCamReqId);
        // The id is reset even when there is no camera manager, so a second CleanUp does not end
        // the same request again.
        m_tCamReqId = kInvalidCameraRequestId;
    }
}

// Does at most one step per call. The argument is not used, and the same interval is returned
// whether or not a stage ran.
uint32_t RandomLandscape::LogicalUpdate(uint32_t)
{
    // Generation waits while in-game time stands still.
    if (InGameTime::IsPaused()) return kUpdateIntervalMs;
    RunStage();
    return kUpdateIntervalMs;
}

void RandomLandscape::RunStage()
{
    // Most stages move m_Stage on in one call. The filter stays for several passes and the
    // smoothing for several slices of columns, both keeping their progress in members. Invalid and
    // Finished fall to the default and do nothing.
    switch (m_Stage) {
    case GeneratingMask:
        GenerateMaskStage();
        break;
    case CreateSpanArray:
        CreateSpanArrayStage();
        break;
    case CreateHeightMaps:
        CreateHeightMapsStage();
        break;
    case SetHeightMapEdgeTexture:
        SetHeightMapEdgeTextureStage();
        break;
    case FilterLandscapeMap:
        FilterLandscapeMapStage();
        break;
    case SmoothHeightMap:
        SmoothHeightMapStage();
        break;
    case EdgeLayerHeightAdjust:
        EdgeLayerHeightAdjustStage();
        // Noted here for FinaliseStage, which runs on a later update and pours the water. The due
        // flag set below is what lets it run; a quick run does not pass through here and sets that
        // flag in stage 4.
        m_bHasWater = m_LandscapeMask.HasWater();
        if (DynamicWaterMan* pWater = DynamicWaterMan::GetInstance()) pWater->Reset();
        m_uFlags |= kFlag_FinaliseDue;
        break;
    case Finalise:
        if (m_uFlags & kFlag_FinaliseDue) FinaliseStage();
        break;
    default:
        break;
    }
}

// ---- Runs -------------------------------------------------------------------------------------

void RandomLandscape::Generate(bool bPreview, LandData* pLandData, bool bQuick)
{
    QELASSERT(pLandData != 0);
    if (!pLandData) return;
    m_bPreview = bPreview;
    // The pointer is kept and read again by later stages, so the land data must outlive the run.
    m_pLandData = pLandData;
    m_LandWidth = pLandData->GetWidth();
    m_LandHeight = pLandData->GetHeight();
    // This assignment also drops a kFlag_FinaliseDue left by a run that did not finish.
    m_uFlags = bQuick ? kFlag_Quick : 0;
    QelPrintf("\nSeed = %d", static_cast<int>(pLandData->GetSeed()));
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    // A loaded level has no mask to draw, so it starts at the spans and takes its size from the
    // landscape instead of the land data.
    if (m_bIsLoadingLevel) {
        m_Stage = CreateSpanArray;
        m_LandWidth = pLandscape ? static_cast<uint32_t>(pLandscape->GetWidth()) : 0;
        m_LandHeight = pLandscape ? static_cast<uint32_t>(pLandscape->GetHeight()) : 0;
    } else {
        m_Stage = GeneratingMask;
    }
    m_fExtentX = pLandscape ? static_cast<float>(m_LandWidth) * pLandscape->GetUnitsPerPixelX() : 0.0f;
    m_fExtentY = pLandscape ? static_cast<float>(m_LandHeight) * pLandscape->GetUnitsPerPixelY() : 0.0f;
    // The first stage runs within this call, unless in-game time is paused; the others follow with
    // later updates.
    LogicalUpdate(0);
}

// ---- Masks ------------------------------------------------------------------------------------

void RandomLandscape::ChooseMask()
{
    m_LandscapeMask.Clear();
    const char* pszForced = nullptr;
    // A mask forced by the options bypasses the list and the variant, and uses up no random draw.
    if (const Datum* pOptions = GameOptions::GetTree();
        pOptions && XSUCCEEDED(QelScript::AsText("?ForceRandomLandMask", pOptions, pszForced))) {
        m_LandscapeMask.Load(pszForced);
        m_LandscapeMask.Resize(m_LandWidth, m_LandHeight);
        return;
    }

    Datum::AddPoolRef();
    XString name;
    bool bChosen = false;
    // pMaskRoot lives until the end of this if chain, so the tree is let go before the pool
    // reference is released. What is needed afterwards, the name and bChosen, is therefore
    // declared outside the chain.
    if (const QelPtr<Datum> pMaskRoot = Datum::Load(kMasterMaskList); !pMaskRoot) {
        QelAssertFailed(__FILE__, __LINE__,
                        "pMaskRoot != 0 && \"Unable to load master mask file, common:/scripts/masks/Masks.txt\"");
    } else if (const Datum* pMaskTypeRoot = pMaskRoot->GetChild(MaskTypeBlock(m_pLandData ? m_pLandData->GetLandType() : 0));
               !pMaskTypeRoot) {
        QelAssertFailed(__FILE__, __LINE__, "pMaskTypeRoot != NULL && \"No landscape mask to choose from \"");
    } else if (const uint32_t uNumRandMasks = pMaskTypeRoot->GetCount(); uNumRandMasks == 0) {
        // Every peer has the same files: without variants no variant is drawn anywhere.
        QelAssertFailed(__FILE__, __LINE__, "uNumRandMasks > 0 && \"There are no variants of this mask type\"");
    } else {
        uint32_t uRandMask = m_pLandData ? m_pLandData->GetMaskVariant() : LandData::kRandomMaskVariant;
        // Only the random marker costs a draw; a fixed variant leaves the random sequence
        // untouched.
        if (uRandMask == LandData::kRandomMaskVariant) uRandMask = DrawLandBelow(uNumRandMasks);
        // A fixed variant can be beyond the list: variant 7 of a block with 5 entries is reported
        // and becomes 0.
        if (uRandMask >= uNumRandMasks) {
            QELASSERT(uNumRandMasks > uRandMask && "The mask variant is too high");
            uRandMask = 0;
        }
        name = pMaskTypeRoot->GetAt(uRandMask)->GetValue().CStr();
        bChosen = true;
    }
    Datum::ReleasePoolRef();
    // Without a choice the mask stays cleared, as it was at the top.
    if (!bChosen) return;
    m_LandscapeMask.Load(name.CStr());
    m_LandscapeMask.Resize(m_LandWidth, m_LandHeight);
}

// Valid variants for the type run from 0 to the returned count less one. A list that does not load
// or a block that is not there counts as 0; an unknown type counts the first block, which is also
// the one ChooseMask would use.
uint32_t RandomLandscape::CountMaskVariants(uint32_t uLandType)
{
    uint32_t uCount = 0;
    Datum::AddPoolRef();
    if (const QelPtr<Datum> pMaskRoot = Datum::Load(kMasterMaskList); !pMaskRoot) {
        QelAssertFailed(__FILE__, __LINE__,
                        "pMaskRoot != 0 && \"Unable to load master mask file, common:/scripts/masks/Masks.txt\"");
    } else if (const Datum* pMaskTypeRoot = pMaskRoot->GetChild(MaskTypeBlock(uLandType))) {
        uCount = pMaskTypeRoot->GetCount();
    }
    Datum::ReleasePoolRef();
    return uCount;
}

// ---- Stage 1: the mask ------------------------------------------------------------------------

void RandomLandscape::GenerateMaskStage()
{
    // Must come first: the code below reads the mask workspace and asks the mask whether it is a
    // cavern.
    GenerateMask();

    if (LandscapeMan* pMan = LandscapeMan::GetInstance()) {
        pMan->SetOutsideSolid(m_pLandData->IsCavern());
        // Either source can make the outside solid. This second call only ever raises the setting,
        // so a mask that is no cavern does not undo what the land data asked for.
        if (m_LandscapeMask.IsCavern()) pMan->SetOutsideSolid(true);
    }

    if (CameraMan* pCameras = CameraMan::GetInstance()) {
        QELASSERT(m_tCamReqId == kInvalidCameraRequestId);
        // The id is kept so that CleanUp can end the request.
        m_tCamReqId = pCameras->RequestCamera(kGenerationCameraKind);
        pCameras->LogicalUpdate(0);
    }

    // Nearest sampling from the mask's size to the landscape's; the mask was resized to the
    // landscape, so this is a copy.
    const uint32_t uMaskWidth = m_MaskWorkspace.GetWidth();
    const uint32_t uMaskHeight = m_MaskWorkspace.GetHeight();
    // The step is in mask pixels per land pixel: a mask 512 wide on a land 1024 wide steps by 0.5
    // and reads columns 0, 0, 1, 1 and so on.
    const float fStepX = static_cast<float>(uMaskWidth) / static_cast<float>(m_LandWidth);
    const float fStepY = static_cast<float>(uMaskHeight) / static_cast<float>(m_LandHeight);
    uint64_t WorkIndex = 0;
    float fRow = 0.0f;
    for (uint32_t y = 0; y < m_LandHeight && uMaskWidth != 0 && uMaskHeight != 0; ++y, fRow += fStepY) {
        // The row is a running sum of floats, so rounding could carry it past the end; the minimum
        // holds it on the last row.
        const uint32_t uSourceRow = std::min<uint32_t>(static_cast<uint32_t>(QelTruncToInt32(fRow)), uMaskHeight - 1);
        float fColumn = 0.0f;
        for (uint32_t x = 0; x < m_LandWidth; ++x, fColumn += fStepX) {
            const uint32_t uSourceColumn =
                std::min<uint32_t>(static_cast<uint32_t>(QelTruncToInt32(fColumn)), uMaskWidth - 1);
            m_LandWorkspace.Set(x, y, m_MaskWorkspace.At(uSourceColumn, uSourceRow));
            ++WorkIndex;
        }
    }
    QELASSERT(WorkIndex <= (uint64_t(m_LandWidth) * m_LandHeight) && "Overspanned the Workspace");
    // The land workspace stays, since the span, height-map and edge stages still read it.
    m_MaskWorkspace.Free();
    m_Stage = CreateSpanArray;
}

// ---- Stage 2: the spans -----------------------------------------------------------------------

void RandomLandscape::CreateSpanArrayStage()
{
    BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    SpanArray* pSpanCollision = pLandscape ? &pLandscape->GetSpanArray() : nullptr;
    QELASSERT(pSpanCollision != NULL && "Landscape asked to fill a non-existant span array!");
    // Set before the work, so that each way out of this function, the early returns included,
    // leads on to the height maps.
    m_Stage = CreateHeightMaps;
    if (!pSpanCollision) return;

    if (!m_bIsLoadingLevel) {
        QELASSERT(m_bIsLoadingLevel == false && "Should a random landscape if span array is being generated");
        const uint32_t W = m_LandWidth;
        const uint32_t H = m_LandHeight;
        pSpanCollision->Reset(static_cast<uint16_t>(H));
        bool bOpen = false;
        for (uint32_t x = 0; x < W; ++x) {
            // An open run is closed at the bottom row by the next line.
            pSpanCollision->StartLine(x);
            // Each column is a line of its own and starts as open, so a solid pixel in row 0
            // begins a span there.
            bOpen = false;
            uint8_t previous = 0;
            for (uint32_t r = 0; r < H; ++r) {
                // Span rows count from the top down and workspace rows from the bottom up: with H
                // = 512, span row 0 is workspace row 511.
                const uint8_t v = m_LandWorkspace.At(x, H - 1 - r);
                if (v == previous) continue;
                if (v == 0) {
                    // Span ends are inclusive. Solid rows 3 to 5 give StartSpan(3) and, at the
                    // open row 6, EndSpan(5). A span that StartSpan turned down is not ended.
                    if (bOpen) pSpanCollision->EndSpan(static_cast<uint16_t>(r - 1));
                    bOpen = false;
                } else {
                    bOpen = pSpanCollision->StartSpan(static_cast<uint16_t>(r));
                }
                previous = v;
            }
        }
        // The last column has no following StartLine to close its run, so it is closed here.
        if (bOpen) pSpanCollision->EndSpan(static_cast<uint16_t>(H - 1));
        return;
    }

    QELASSERT(m_bIsLoadingLevel == true && "Should be loading a level if span array is from disk");
    const GameSwitches& switches = GameApp::GetSwitches();
    pSpanCollision->Load(m_SpanFilePath.CStr(), switches.m_AmbientOcclusion != 0,
                         switches.m_ShadowQuality != GameSwitches::kShadowQuality_Off,
                         switches.m_FastLandscapeShader != 0);
    LandscapeMan* pMan = LandscapeMan::GetInstance();
    if (g_pLodLand && pMan) pMan->UpdateLodDistances();
    // Generate took the size before the span file was loaded; size and extents are taken again
    // from the landscape as it is now.
    m_LandWidth = static_cast<uint32_t>(pLandscape->GetWidth());
    m_LandHeight = static_cast<uint32_t>(pLandscape->GetHeight());
    m_fExtentX = static_cast<float>(m_LandWidth) * pLandscape->GetUnitsPerPixelX();
    m_fExtentY = static_cast<float>(m_LandHeight) * pLandscape->GetUnitsPerPixelY();
}

// ---- Stage 3: the first height maps -----------------------------------------------------------

bool RandomLandscape::IsSpanPixelSolid(int32_t x, int32_t s) const
{
    // Takes a row counted from the top. Pixels beyond the landscape answer as its outside does,
    // which can be solid; without a landscape nothing is solid.
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    if (!pLandscape) return false;
    if (x < 0 || x >= pLandscape->GetWidth() || s < 0 || s >= pLandscape->GetHeight())
        return pLandscape->IsOutsideSolid();
    return pLandscape->GetSpanArray().IsPixelSolid(static_cast<uint32_t>(x), static_cast<uint32_t>(s)) != nullptr;
}

bool RandomLandscape::IsSolidForMaps(uint32_t x, uint32_t r) const
{
    // A loaded level has no drawn land, so the spans are asked, with the row turned over: map rows
    // count from the bottom. With H = 512, map row 0 is span row 511.
    if (m_bIsLoadingLevel) return IsSpanPixelSolid(static_cast<int32_t>(x), static_cast<int32_t>(m_LandHeight - 1 - r));
    return m_LandWorkspace.IsAllocated() && x < m_LandWorkspace.GetWidth() && r < m_LandWorkspace.GetHeight() &&
           m_LandWorkspace.At(x, r) != 0;
}

void RandomLandscape::CreateHeightMapsStage()
{
    const size_t count = size_t(m_LandWidth) * m_LandHeight;
    // In the front map 0 stands for open. Stage 4 looks for exactly this value when it places the
    // edge heights.
    m_FrontHeightMap.assign(count, 0);
    m_BackHeightMap.assign(count, 1);
    if (!m_bIsLoadingLevel && count != size_t(m_WorkspaceBufferSize) * kWorkspaceSplits)
        QelAssertFailed(__FILE__, __LINE__,
                        "m_bIsLoadingLevel == true || (((m_pFrontHeightMap.Width*m_pFrontHeightMap.Height) == "
                        "(m_WorkspaceBufferSize*kWorkspaceSplits)) && \"Workspace buffer size does not match landscape "
                        "resolution\")");
    // All land starts at the one front level; stage 6 later replaces it by crust heights or the
    // back level.
    const uint16_t f = TruncToLevel(LandDepthLayer(ILandscape3D::kDepthLayer_FrontHeight));
    if (m_bIsLoadingLevel) {
        for (uint32_t r = 0; r < m_LandHeight; ++r)
            for (uint32_t x = 0; x < m_LandWidth; ++x)
                if (IsSolidForMaps(x, r)) m_FrontHeightMap[size_t(r) * m_LandWidth + x] = f;
    } else if (m_LandWorkspace.IsAllocated()) {
        // The drawn land row by row; pixels past the picture stay open, as IsSolidForMaps says.
        const uint32_t uColumns = std::min(m_LandWidth, m_LandWorkspace.GetWidth());
        const uint32_t uRows = std::min(m_LandHeight, m_LandWorkspace.GetHeight());
        for (uint32_t r = 0; r < uRows; ++r) {
            const uint8_t* pLand = m_LandWorkspace.GetPixels() + size_t(r) * m_LandWorkspace.GetWidth();
            uint16_t* pFront = m_FrontHeightMap.data() + size_t(r) * m_LandWidth;
            for (uint32_t x = 0; x < uColumns; ++x)
                if (pLand[x] != 0) pFront[x] = f;
        }
    }
    m_Stage = SetHeightMapEdgeTexture;
}

// ---- Stage 4: the edge layers -----------------------------------------------------------------

void RandomLandscape::LoadEdgeLayers()
{
    m_pEdgeSpanArray.reset();
    m_pCrustSpanArray.reset();
    const XString folder = ThemeMan::GetCrustMappedPath();
    const char* pszName = ThemeMan::GetThemeName();
    const char* pszLayer = m_LandscapeMask.IsCavern() ? "Cavern" : "Span";
    XString spanFile, heightsFile, crustFile;
    spanFile.Format("%s/%s%s.spn", folder.CStr(), pszName, pszLayer);
    heightsFile.Format("%s/%s%s.alp", folder.CStr(), pszName, pszLayer);
    crustFile.Format("%s/%sCrust.alp", folder.CStr(), pszName);

    // The span arrays take 16-bit sizes, so either side of the land must stay below 65536.
    const uint16_t W = static_cast<uint16_t>(m_LandWidth);
    const uint16_t H = static_cast<uint16_t>(m_LandHeight);
    m_pEdgeSpanArray = std::make_unique<EdgeSpanArray>(W, H);
    m_pEdgeSpanArray->Load(spanFile.CStr());
    m_pEdgeSpanArray->LoadHeights(heightsFile.CStr());
    m_pCrustSpanArray = std::make_unique<EdgeSpanArray>(W, H);
    // A quick run skips stage 6, the one reader of the crust, so its array is left empty.
    if (m_uFlags & kFlag_Quick) return;
    // The crust uses the same spans as the edge layer and differs in its heights only.
    m_pCrustSpanArray->Load(spanFile.CStr());
    m_pCrustSpanArray->LoadHeights(crustFile.CStr());
}

void RandomLandscape::SetHeightMapEdgeTextureStage()
{
    LoadEdgeLayers();
    EdgeSpanArray& edges = *m_pEdgeSpanArray;
    // An edge layer that did not load (reported by its reader) answers inactive and height 0
    // everywhere; it is not asked pixel by pixel, which would report each time.
    const bool bEdgeSpans = edges.GetFileNumLines() != 0;
    const bool bEdgeHeights = edges.HasHeights();
    const uint32_t W = m_LandWidth;
    const uint32_t H = m_LandHeight;
    // Has to run while the front map holds just land and 0, before the loop below writes edge
    // heights into it.
    if (bEdgeSpans) edges.MarkActiveElements(m_FrontHeightMap.data(), W, H);

    m_hF = TruncToLevel(LandDepthLayer(ILandscape3D::kDepthLayer_FrontHeight));
    m_hB = TruncToLevel(LandDepthLayer(ILandscape3D::kDepthLayer_BackHeight));
    // The skirt reaches from m_lo up to m_hB: a back level of 20000 puts its bottom at 13625. The
    // back level must be at least kSkirtDepth, or the 16-bit value wraps.
    m_lo = static_cast<uint16_t>(m_hB - kSkirtDepth);
    const float fSkirt = static_cast<float>(m_hB - m_lo);
    const bool bQuick = (m_uFlags & kFlag_Quick) != 0;
    std::fill_n(m_BackHeightMap.begin(), size_t(W) * H, m_lo);
    // Column by column, each column's edge nodes walked once (and only for a column with open
    // pixels); each pixel reads only itself and the edge layer, so the order does not matter.
    std::vector<uint8_t> activeOfRow(bEdgeSpans ? H : 0);
    for (uint32_t x = 0; bEdgeSpans && x < W; ++x) {
        bool bLooked = false;
        for (uint32_t r = 0; r < H; ++r) {
            const size_t i = size_t(r) * W + x;
            if (m_FrontHeightMap[i] != 0) continue;
            // The edge layer is addressed with the height-map row itself here.
            if (!bLooked) edges.GetActiveColumn(int32_t(x), activeOfRow);
            bLooked = true;
            if (!activeOfRow[r]) continue;
            float k = kQuickEdgeHeight;
            if (!bQuick) {
                k = bEdgeHeights ? edges.GetHeight(int32_t(x), int32_t(r)) : 0.0f;
                QELASSERT(k >= 0.0f && k <= 1.0f && "Height is not normalised");
            }
            // A height of 0 lands on m_lo and 1 on m_hB. The quick height 0.87 gives 5546 above
            // m_lo, from 0.87 * 6375 = 5546.25.
            m_FrontHeightMap[i] = static_cast<uint16_t>(m_lo + QelTruncToInt32(k * fSkirt));
        }
    }

    std::fill(std::begin(m_LowResMap), std::end(m_LowResMap), 0);
    // The factors are 1/1024 and 1/512, so the scales are land pixels per low-resolution cell: a
    // land 2048 wide gives 2.
    m_fScaleX = static_cast<float>(W) * 0.0009765625f;
    m_fScaleY = static_cast<float>(H) * 0.001953125f;
    // The place of the back level between the skirt's bottom and the front, on a scale of 255. If
    // the front lies 12750 above m_lo, 6375 / 12750 * 255 = 127.5 gives 127. Stage 6 uses this
    // value to tell skirt from crust.
    m_EdgeByte = static_cast<uint8_t>(
        QelTruncToInt32(static_cast<float>(m_hB - m_lo) / static_cast<float>(m_hF - m_lo) * 255.0f));
    // The edges go in first, so that the solid samples written next replace them with 255 where
    // both fall on a cell.
    if (bEdgeSpans) FillLowResMapFromEdges();
    for (uint32_t q = 0; q < kLowResMapHeight; ++q) {
        const uint32_t r = static_cast<uint32_t>(QelTruncToInt32(static_cast<float>(q) * m_fScaleY));
        for (uint32_t c = 0; c < kLowResMapWidth; ++c) {
            const uint32_t x = static_cast<uint32_t>(QelTruncToInt32(static_cast<float>(c) * m_fScaleX));
            if (IsSolidForMaps(x, r)) m_LowResMap[q * kLowResMapWidth + c] = 255;
        }
    }

    // The solid samples above were the last to read the drawn land.
    m_LandWorkspace.Free();
    // The blur, the smoothing and the dents are left out; the heights just written are final, so
    // the hand-over is due at once.
    if (bQuick) {
        m_uFlags |= kFlag_FinaliseDue;
        m_Stage = Finalise;
        return;
    }
    m_uFilterPass = 0;
    m_Stage = FilterLandscapeMap;
}

void RandomLandscape::FillLowResMapFromEdges()
{
    const EdgeSpanArray& edges = *m_pEdgeSpanArray;
    for (uint32_t c = 0; c < kLowResMapWidth; ++c) {
        const EdgeSpanLine* pLine = edges.GetLine(QelTruncToInt32(static_cast<float>(c) * m_fScaleX));
        if (!pLine) continue;
        for (uint32_t n = 0; n < pLine->NumSpans; ++n) {
            uint16_t start = 0, end = 0, element = 0;
            bool bActive = false;
            edges.GetSpan(uint32_t(pLine->SpanIndex) + n, &start, &end, &element, &bActive);
            if (!bActive) continue;
            // The edge spans' rows are taken as they are. A row the map does not have is
            // reported and skipped, with the rest of the span.
            const int32_t y0 = QelTruncToInt32(static_cast<float>(start) / m_fScaleY);
            const int32_t y1 = QelTruncToInt32(static_cast<float>(end) / m_fScaleY);
            // The end row is left out. With a scale of 2, a span from 10 to 21 fills rows 5 to 9,
            // while one from 10 to 11 starts and ends in row 5 and fills nothing.
            for (int32_t y = std::max(y0, 0); y < y1; ++y) {
                if (uint32_t(y) >= kLowResMapHeight) {
                    QelAssertFailed(__FILE__, __LINE__,
                                    "(x < kLowResMapWidth) && (y < kLowResMapHeight) && \"Invalid coordinate\"");
                    break;
                }
                m_LowResMap[uint32_t(y) * kLowResMapWidth + c] = m_EdgeByte;
            }
        }
    }
}

// ---- Stage 5: the blur of the low-resolution map ----------------------------------------------

namespace {

// The value's average with the mean of the sum s of its n neighbours.
[[gnu::always_inline]] inline uint8_t BlurredValue(uint8_t old, int32_t s, int32_t n)
{
    // The pixel weighs as much as all its neighbours together: an old value of 255 with eight
    // neighbours adding up to 1020 gives (127.5 + 255) / 2, so 191. n must not be 0.
    const int32_t v = QelTruncToInt32((static_cast<float>(s) / static_cast<float>(n) + static_cast<float>(old)) * 0.5f);
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

}  // namespace

void RandomLandscape::FilterLandscapeMapStage()
{
    // The pass writes to a buffer of its own, so that neighbours are read as they were before the
    // pass; blurring in place would mix old and new values.
    std::vector<uint8_t> filtered(std::size(m_LowResMap));
    const int32_t W = kLowResMapWidth;
    const int32_t H = kLowResMapHeight;
    const auto blur = [&](int32_t q, int32_t c, int32_t s, int32_t n) {
        filtered[size_t(q) * W + c] = BlurredValue(m_LowResMap[q * W + c], s, n);
    };
    // At the map's border only the neighbours inside count.
    const auto blurBorder = [&](int32_t q, int32_t c) {
        int32_t s = 0, n = 0;
        for (int32_t dq = -1; dq <= 1; ++dq) {
            for (int32_t dc = -1; dc <= 1; ++dc) {
                const int32_t nq = q + dq, nc = c + dc;
                // A corner is left with 3 neighbours and another border pixel with 5; dividing by
                // that count keeps the border from darkening.
                if ((dq == 0 && dc == 0) || nq < 0 || nq >= H || nc < 0 || nc >= W) continue;
                s += m_LowResMap[nq * W + nc];
                ++n;
            }
        }
        blur(q, c, s, n);
    };
    for (int32_t c = 0; c < W; ++c) blurBorder(0, c);
    for (int32_t q = 1; q < H - 1; ++q) {
        blurBorder(q, 0);
        const uint8_t* pAbove = m_LowResMap + (q - 1) * W;
        const uint8_t* pRow = pAbove + W;
        const uint8_t* pBelow = pRow + W;
        uint8_t* pOut = filtered.data() + size_t(q) * W;
        // Inside the map all eight neighbours count (the sum is the same in any order). Written
        // to the row directly: the sanitized build calls a lambda out of line.
        for (int32_t c = 1; c < W - 1; ++c) {
            const int32_t s = pAbove[c - 1] + pAbove[c] + pAbove[c + 1] + pRow[c - 1] + pRow[c + 1] + pBelow[c - 1] +
                              pBelow[c] + pBelow[c + 1];
            pOut[c] = BlurredValue(pRow[c], s, 8);
        }
        blurBorder(q, W - 1);
    }
    for (int32_t c = 0; c < W; ++c) blurBorder(H - 1, c);
    std::copy(filtered.begin(), filtered.end(), m_LowResMap);
    // One pass per update: until the last one the stage stays as it is and the next update blurs
    // the result again.
    if (++m_uFilterPass < kFilterPasses) return;
    m_uSmoothColumn = 0;
    // The inverse of the stage 4 scales, in cells per land pixel: a land 2048 wide gives 0.5.
    m_fInvScaleX = 1024.0f / static_cast<float>(m_LandWidth);
    m_fInvScaleY = 512.0f / static_cast<float>(m_LandHeight);
    m_Stage = SmoothHeightMap;
}

// ---- Stage 6: crust and skirt -----------------------------------------------------------------

void RandomLandscape::SmoothHeightMapStage()
{
    const uint32_t W = m_LandWidth;
    const uint32_t H = m_LandHeight;
    const bool bCrustHeights = m_pCrustSpanArray && m_pCrustSpanArray->HasHeights();
    const float e = static_cast<float>(m_EdgeByte);
    const float fSkirt = static_cast<float>(m_hB - m_lo);
    const auto map = [this](int32_t q, int32_t c) { return static_cast<float>(m_LowResMap[q * kLowResMapWidth + c]); };

    // One slice of columns per update, over the full height; m_uSmoothColumn remembers where the
    // next slice starts.
    const uint32_t x0 = m_uSmoothColumn;
    const uint32_t x1 = std::max(x0, std::min(W, x0 + kSmoothingSlice));
    LowResStep columns[kSmoothingSlice];
    for (uint32_t x = x0; x < x1; ++x) columns[x - x0] = LowResStepOf(m_fInvScaleX, x, kLowResMapWidth);
    // The slice row by row, as the maps are stored: each pixel reads only its own sample.
    for (uint32_t r = 0; r < H; ++r) {
        const auto [q, ty] = LowResStepOf(m_fInvScaleY, r, kLowResMapHeight);
        uint16_t* pRow = m_FrontHeightMap.data() + size_t(r) * W;
        for (uint32_t x = x0; x < x1; ++x) {
            const auto [c, tx] = columns[x - x0];
            // Blends the four surrounding cells, first along x, then along y: cells of 100 and 200
            // with tx = 0.25 give 125.
            const float fTop = map(q, c) * (1.0f - tx) + map(q, c + 1) * tx;
            const float fBottom = map(q + 1, c) * (1.0f - tx) + map(q + 1, c + 1) * tx;
            // A sum of products of non-negative values: truncation rounds it down, as a floor would.
            const int32_t nInterpolatedValue = static_cast<int32_t>(fTop * (1.0f - ty) + fBottom * ty + 0.5f);
            QELASSERT(nInterpolatedValue >= 0 && nInterpolatedValue <= 255 && "Invalid value");
            // No land near enough to have reached this sample: the pixel keeps what stage 4 left,
            // be it 0 or an edge height.
            if (nInterpolatedValue <= 0) continue;

            const float v = static_cast<float>(nInterpolatedValue);
            uint16_t& h = pRow[x];
            if (h <= m_hB) {
                // No land, or skirt: a slope up to the back level.
                const float fRise = QelSqrt(std::min(v / e, 1.0f));
                h = static_cast<uint16_t>(QelTruncToInt32(fRise * fSkirt + static_cast<float>(m_lo)));
            } else if (v > e) {
                // Land well inside the edge: the crust.
                const float fFilterValue = (v - e - 1.0f) / (255.0f - (e + 1.0f));
                QELASSERT(fFilterValue >= 0 && fFilterValue <= 1.0f && "Invalid range");
                const float a = bCrustHeights ? m_pCrustSpanArray->GetHeight(int32_t(x), int32_t(H - 1 - r)) : 0.0f;
                const int32_t nCrust = QelTruncToInt32(a * 3125.0f);
                // The crust fades in with the square of the depth. Just inside the edge the height
                // is m_hF - 2500 whatever the crust says; at v = 255 a crust height of 1 brings it
                // to m_hF + 625.
                h = static_cast<uint16_t>(m_hF - 2500 +
                                          QelTruncToInt32(static_cast<float>(nCrust) * (fFilterValue * fFilterValue)));
            } else {
                // Land near the edge drops to the back level, where the slope outside ends, so the
                // two meet without a step.
                h = m_hB;
            }
        }
    }
    m_uSmoothColumn = x1;
    if (m_uSmoothColumn >= W) m_Stage = EdgeLayerHeightAdjust;
}

// ---- Stage 7: the dents of the edge layer -----------------------------------------------------

void RandomLandscape::EdgeLayerHeightAdjustStage()
{
    const uint32_t W = m_LandWidth;
    const uint32_t H = m_LandHeight;
    const bool bEdgeHeights = m_pEdgeSpanArray && m_pEdgeSpanArray->HasHeights();
    for (uint32_t r = 0; r < H; ++r) {
        for (uint32_t x = 0; x < W; ++x) {
            uint16_t& h = m_FrontHeightMap[size_t(r) * W + x];
            // Only heights from the skirt's bottom to the back level are dented; the crust lies
            // above and is left alone.
            if (h < m_lo || h > m_hB) continue;
            const float a = bEdgeHeights ? m_pEdgeSpanArray->GetHeight(int32_t(x), int32_t(H - 1 - r)) : 0.0f;
            QELASSERT(a >= 0.0f && a <= 1.0f && "Height is not normalised");
            // An edge height of 1 leaves the pixel as it is, 0.5 lowers it by 2000 and 0 by 4000.
            // If the layer has no heights, each of these pixels drops by the full 4000.
            const int32_t nDented = int32_t(h) - QelTruncToInt32((1.0f - a) * 4000.0f);
            // What sinks below the skirt's bottom becomes open: with a dent of 2000, a height of
            // m_lo + 1500 turns into 0, while m_lo + 3000 stays as m_lo + 1000.
            h = nDented < int32_t(m_lo) ? 0 : static_cast<uint16_t>(std::min(nDented, int32_t(m_hB)));
        }
    }
    m_Stage = Finalise;
}

// ---- Stage 8: the hand-over -------------------------------------------------------------------

void RandomLandscape::FinaliseStage()
{
    BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    if (pLandscape) {
        // The gouge count is reset only once the gouges have been consumed; otherwise they are
        // kept.
        if (pLandscape->m_bGougesConsumed) {
            pLandscape->m_GougeCount = 0;
            pLandscape->m_bGougesConsumed = false;
        }
        // The water's spans start as a copy of the finished land.
        pLandscape->GetSpanArray().CopyTo(&pLandscape->GetWaterSpanArray());
    }
    QELASSERT(m_FrontHeightMap.size() == m_BackHeightMap.size() &&
              "Front and back height maps must be the same resolution");
    if (g_pLodLand && m_FrontHeightMap.size() == m_BackHeightMap.size())
        g_pLodLand->SetHeightMaps(pLandscape, m_FrontHeightMap.data(), m_BackHeightMap.data(), m_LandWidth, m_LandHeight,
                                  !m_bPreview);
    // The maps are emptied right after the hand-over, so the pointers passed above are meant for
    // that call alone.
    m_FrontHeightMap = {};
    m_BackHeightMap = {};
    m_uFlags &= ~kFlag_FinaliseDue;
    DynamicWaterMan* pWater = DynamicWaterMan::GetInstance();
    if (m_bHasWater && m_pLandData && m_pLandData->HasWater() && pWater) {
        PourMaskWater(*pWater);
        m_bHasWater = false;
    }
    // The mask stays loaded while its water waits to be poured.
    if (!m_bHasWater) m_LandscapeMask.Clear();
    // Further updates do nothing until Generate starts another run.
    m_Stage = Finished;
    g_bLandscapeChanged = true;
}

// ---- The mask water ---------------------------------------------------------------------------

void RandomLandscape::PourMaskWater(DynamicWaterMan& water)
{
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    const uint32_t n = m_LandscapeMask.GetNumWaterPoints();
    if (!pLandscape || n == 0) return;
    const int64_t W = pLandscape->GetWidth();
    const int64_t H = pLandscape->GetHeight();
    // Both limits are lengths. They are squared below because fTotal adds up squared basin
    // diagonals.
    const float fMin = m_LandscapeMask.GetMinWater();
    const float fMax = m_LandscapeMask.GetMaxWater();
    float fTotal = 0.0f;
    uint32_t uCount = 0;
    // The round starts at a random point and visits each point at most once, ending early when
    // there is enough water.
    const uint32_t uStart = std::min(DrawLandBelow(n), n - 1);
    uint32_t i = uStart;
    do {
        int32_t nCoordX = 0, nCoordY = 0;
        m_LandscapeMask.GetWaterPoint(i, nCoordX, nCoordY);
        const int64_t x = nCoordX;
        // Water points are measured from the bottom and span rows from the top, so a point 100 up
        // in a land 512 high is row 412.
        int64_t s = H - nCoordY;
        bool bSkip = x >= W || s >= H;
        // Out of the land, ten rows at a time.
        while (!bSkip && IsSpanPixelSolid(static_cast<int32_t>(x), static_cast<int32_t>(s))) {
            s -= 10;
            // Above the land a solid outside would answer solid for good and the climb would not
            // end, so the point is given up. With an open outside the loop stops by itself there.
            bSkip = s < 0 && pLandscape->IsOutsideSolid();
        }
        if (!bSkip) {
            WaterBasin basin{};
            const float a = MeasureBasin(static_cast<int32_t>(x), static_cast<int32_t>(s), basin);
            if (a > 0.00001f) {
                fTotal += a;
                ++uCount;
                water.QueueFillArea(basin.left, basin.bottom, basin.right, basin.top, 0.0f, 0.0f);
            }
            if (fTotal > fMax * fMax) break;
            // The random number is drawn only once the minimum is passed. The chance to stop grows
            // by a fifth with each basin: after three, a draw below 0.6 ends the round.
            if (fTotal > fMin * fMin && static_cast<float>(uCount) * 0.2f > DrawLandFloat()) break;
        }
        i = (i + 1) % n;
    } while (i != uStart);
}

float RandomLandscape::MeasureBasin(int32_t x, int32_t s, WaterBasin& basin) const
{
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    if (!pLandscape) return 0.0f;
    const int32_t H = pLandscape->GetHeight();
    const float px = static_cast<float>(x) * pLandscape->GetUnitsPerPixelX();
    const float py = static_cast<float>(H - 1 - s) * pLandscape->GetUnitsPerPixelY();
    // ground goes in as the far end of a line straight down to height 0 and is read afterwards as
    // the point where the line stopped.
    XVector3f ground{px, 0.0f, 0.0f};
    pLandscape->CastLine(XVector3f{px, py, 0.0f}, ground);
    basin = {ground.x, ground.y, ground.x, ground.y};

    float fBest = 0.0f;
    // Larger than any accepted width, so the first level cannot fail the test for a sudden
    // widening.
    float fPrevious = 100000.0f;
    // Raises a trial water level by 2 units at a time and measures the distance between the walls
    // left and right of the ground point.
    for (float y = ground.y;;) {
        y += 2.0f;
        XVector3f left{ground.x - 2048.0f, y, 0.0f};
        XVector3f right{ground.x + 2048.0f, y, 0.0f};
        pLandscape->CastLine(XVector3f{ground.x, y, 0.0f}, left);
        pLandscape->CastLine(XVector3f{ground.x, y, 0.0f}, right);
        const float dx = right.x - left.x;
        const float dy = right.y - left.y;
        const float d = dx * dx + dy * dy;
        // All three limits are on squared widths: wider than 90, narrower than 1, or a jump such
        // as 50 to 85 (2500 to 7225), where the level has spilled over a rim. The basin keeps the
        // last level that passed.
        if (d > 8100.0f || d < 1.0f || d - fPrevious > 4000.0f) break;
        fPrevious = d;
        // Left to right and bottom to top, as a fill-area request takes them.
        basin = {left.x, ground.y, right.x, y};
        const float w = left.x - right.x;
        const float h = ground.y - y;
        // The squared diagonal of the basin: 30 wide and 20 deep gives 900 + 400 = 1300. The
        // search ends once the diagonal exceeds 120.
        fBest = w * w + h * h;
        if (fBest > 14400.0f) break;
    }
    // A diagonal of 20 or less counts as no basin. The basin argument is filled in even then, so
    // the caller has to go by the result.
    return fBest <= 400.0f ? 0.0f : fBest;
}
