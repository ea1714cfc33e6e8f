/*
 * Keeps the state of the dynamic water and prepares each simulation step. PrepareStep turns queued
 * requests into droplet changes, sorts the droplets into grid cells, publishes a copy for queries
 * and captures the land the step will read. The live run and the scratch memory are shared with
 * that step, so reset, save, restore and the paused redraw first wait for an outstanding step and
 * then take the "DynamicWater" lock. The settings hold an old and a new style; the current round
 * selects one, which fixes the scale, the grid mapping and the constants. Geometry and sound are
 * passed on to the drawing object.
 */
#include "Grubs/World/DynamicWaterMan.h"

#include "Grubs/World/DynamicWaterScratch.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/GameUnit.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/World/ActivityMan.h"

#include "Landscape/BaseLandscape.h"
#include "QelScript/Datum.h"
#include "XBase/QelAssert.h"
#include "XBase/QelCriticalSection.h"
#include "XBase/StandardWrappers.h"

#include <algorithm>
#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(DynamicWaterMan, BaseManager, XEntityClass, &CLSID_DynamicWaterMan);

namespace {

constexpr char kWaterSettingsFile[] = "scripts:/scripts/Water.txt";
constexpr float kInitialJitter = 0.75f;
// The splash frame of a droplet under a push that lifts it, and of one left alone.
constexpr uint16_t kSplashUp[16] = {4, 5, 6, 7, 8, 8, 9, 10, 10, 11, 12, 13, 13, 14, 15, 15};
// An undisturbed droplet falls from 15 through 11, 7, 5, 3, 2 and 1 to 0, seven preparations; the
// upward table takes seven as well, through 4, 8, 10, 12, 13 and 14. Both tables are indexed by
// the frame itself, so it must stay within 0 to 15.
constexpr uint16_t kSplashDown[16] = {0, 0, 1, 2, 2, 3, 4, 5, 5, 6, 7, 7, 8, 9, 10, 11};

// The six settings of a style, in the order WaterConstants takes them, and its scale.
struct WaterStyleSettings
{
    float fGravity, fViscosity, fPressure, fRange, fBlurScaleModifier, fFrontScale, fScale;
};

// Reads the style's keys ("Old..." or "New...") over the defaults; a missing key is reported by
// the reader. A range or scale that is not above 0 would put infinities into the grid mapping:
// it is reported and the default kept.
void ReadWaterStyle(const char* pszPrefix, WaterStyleSettings& style)
{
    struct Key
    {
        const char* pszName;
        float* pValue;
    } const keys[] = {
        {"WaterGravity", &style.fGravity},           {"WaterViscosity", &style.fViscosity},
        {"WaterPressure", &style.fPressure},         {"WaterPressureRange", &style.fRange},
        {"WaterBlurScaleModifier", &style.fBlurScaleModifier}, {"WaterFrontScale", &style.fFrontScale},
        {"WaterScale", &style.fScale},
    };
    // Copied before the reads below overwrite the style, so a refused value can be put back.
    const WaterStyleSettings defaults = style;
    for (const Key& key : keys) {
        char path[64];
        QelSnprintf(path, sizeof path, "%s%s", pszPrefix, key.pszName);
        GameOptions::GetFloat(path, *key.pValue);
    }
    // Written as a negated test so that a NaN, which fails every comparison, is refused too. The
    // upper limit equals the side of a grid cell before scaling, the 3.0 in SelectWaterStyle.
    if (!(style.fRange > 0.0f && style.fRange <= 3.0f)) {
        QelAssertFailed(__FILE__, __LINE__, "fRange > 0.0f && fRange <= 3.0f");
        style.fRange = defaults.fRange;
    }
    if (!(style.fScale > 0.0f && QelFinite(style.fScale))) {
        QelAssertFailed(__FILE__, __LINE__, "fScale > 0.0f");
        style.fScale = defaults.fScale;
    }
}

}  // namespace

// Holds the lock for the life of the object, so every early return of the methods below releases
// it.
DynamicWaterMan::LockScope::LockScope(QelCriticalSection* pLock) : m_pLock(pLock)
{
    QelCriticalSection::Enter(m_pLock);
}

DynamicWaterMan::LockScope::~LockScope()
{
    QelCriticalSection::Leave(m_pLock);
}

// ReadSettings must come before SelectWaterStyle, which copies the chosen style's scale and points
// at its constants.
DynamicWaterMan::DynamicWaterMan()
    : m_pScratch(std::make_unique<Scratch>()), m_pDrawing(std::make_unique<WaterDrawing>())
{
    if (c_pTheInstance != nullptr) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    c_pTheInstance = this;
    QelCriticalSection::Get("DynamicWater", m_pLock);
    m_live.m_Jitter = kInitialJitter;
    ReadSettings();
    // The round index is checked before the round's flag is asked; outside a valid round the old
    // style is used.
    const bool bNewStyle = g_Ms.CurrentRound >= 0 &&
                           static_cast<uint32_t>(g_Ms.CurrentRound) < MatchSpec::GetNumRounds() &&
                           MatchSpec::GetCurrentRoundRoundFlag1();
    SelectWaterStyle(bNewStyle);
}

DynamicWaterMan::~DynamicWaterMan()
{
    if (c_pTheInstance == nullptr) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance != 0");
    // Cleared only when it is this object, so destroying a second manager does not unregister the
    // one in use.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
    m_pDrawing.reset();
    QelCriticalSection::Release(m_pLock);
}

void DynamicWaterMan::ReadSettings()
{
    // First values, the same as the shipped options; tuned there.
    WaterStyleSettings oldStyle = {-0.04f, 0.02f, 3.0f, 2.8f, 1.0f, 0.0f, 1.0f};
    // Copied before any key is read, so both styles start from the same first values and an
    // "Old..." key never becomes the default of a "New..." one.
    WaterStyleSettings newStyle = oldStyle;
    ReadWaterStyle("Old", oldStyle);
    ReadWaterStyle("New", newStyle);
    m_OldConstants = WaterConstants(oldStyle.fGravity, oldStyle.fViscosity, oldStyle.fPressure, oldStyle.fRange,
                                    oldStyle.fBlurScaleModifier, oldStyle.fFrontScale);
    m_NewConstants = WaterConstants(newStyle.fGravity, newStyle.fViscosity, newStyle.fPressure, newStyle.fRange,
                                    newStyle.fBlurScaleModifier, newStyle.fFrontScale);
    m_fOldScale = oldStyle.fScale;
    m_fNewScale = newStyle.fScale;
    GameOptions::GetFloat("WaterExplosionPushScale", m_fExplosionPushScale);
}

// The offset keeps 1536 as the fixed point of the scaling. Scale 1 gives offset 0 and 1/3 cell per
// unit; scale 2 gives offset 1536, twice the offset 3072 and 1/6 cell per unit. The scale is a
// copy, so reading the settings again needs a new selection.
void DynamicWaterMan::SelectWaterStyle(bool bNewStyle)
{
    m_bNewStyle = bNewStyle;
    m_fScale = bNewStyle ? m_fNewScale : m_fOldScale;
    m_fOffset = 1536.0f * m_fScale - 1536.0f;
    m_fCellsPerUnit = 1.0f / (3.0f * m_fScale);
    m_fTwoOffset = 2.0f * m_fOffset;
    m_pCurrentConstants = bNewStyle ? &m_NewConstants : &m_OldConstants;
}

// ---- Start, reset, drawing and sound --------------------------------------------------------------

void DynamicWaterMan::Init()
{
    m_pSettings = QelScript::Datum::Load(kWaterSettingsFile);
    Reset();
    // The style has to be selected by now, since its scale, offset and two of its constants are
    // handed over here.
    m_pDrawing->Start({m_fScale, m_fOffset, m_pCurrentConstants->fFrontScale, m_pCurrentConstants->fBlurScaleModifier});
    const LockScope lock(m_pLock);
    SortIntoCells(false);
}

void DynamicWaterMan::Reset()
{
    WaitForOutstandingStep();
    const LockScope lock(m_pLock);
    // Zeroes the whole run, including queued requests, pushes and the last prepared time. The
    // jitter and the water level are the values that must not stay 0, so they are set again below;
    // without turn statistics the level does stay 0.
    std::memset(&m_live, 0, sizeof m_live);
    m_live.m_Jitter = kInitialJitter;
    if (const BaseTurnStats* pTurn = BaseTurnStats::GetInstance()) m_live.m_WaterLevel = pTurn->GetWaterLevel() / m_fScale;
    // Also clears the flags that say the cell lists are valid, so the next publication copies the
    // cell arrays whole.
    std::memset(m_pScratch.get(), 0, sizeof(Scratch));
    m_fSoundIntensity = 0.0f;
    m_fSoundVolume = 0.0f;
    m_pDrawing->ClearGeometry();
}

uint32_t DynamicWaterMan::GraphicalUpdate(uint32_t)
{
    // While the game runs, the geometry is not built here; only a paused game needs this redraw.
    if (!m_bPaused) return 0;
    WaitForOutstandingStep();
    const LockScope lock(m_pLock);
    m_pDrawing->BuildGeometry(m_live.m_Droplets[m_live.m_CurrentBuffer & 1], m_pScratch->masks, GetDropletCount());
    // No preparation runs while paused: the slot just built is shown at once.
    m_pDrawing->HandOverRingSlot();
    return 0;
}

void DynamicWaterMan::UpdateSound()
{
    m_pDrawing->UpdateSound(m_SoundPosition, m_fSoundIntensity, m_fSoundVolume);
}

HRESULT DynamicWaterMan::CreateWaterGeometry(XCustomInstance* pInstance)
{
    // With no manager the node is left alone and the answer is still S_OK.
    if (c_pTheInstance) c_pTheInstance->m_pDrawing->TakeWaterNode(pInstance);
    return S_OK;
}

HRESULT DynamicWaterMan::CreateWaterBlurVGeometry(XCustomInstance* pInstance)
{
    if (c_pTheInstance) c_pTheInstance->m_pDrawing->TakeBlurNode(WaterDrawing::kBlur_Vertical, pInstance);
    return S_OK;
}

HRESULT DynamicWaterMan::CreateWaterBlurHGeometry(XCustomInstance* pInstance)
{
    if (c_pTheInstance) c_pTheInstance->m_pDrawing->TakeBlurNode(WaterDrawing::kBlur_Horizontal, pInstance);
    return S_OK;
}

const Droplet& DynamicWaterMan::GetDroplet(uint32_t uIndex) const
{
    QELASSERT(uIndex < kMaxWaterDroplets);
    // The bound is the size of the array, not the number of droplets in use: an index at or above
    // GetDropletCount passes the check but names no current droplet. An index beyond the array
    // answers droplet 0.
    return m_live.m_Droplets[m_live.m_CurrentBuffer & 1][uIndex < kMaxWaterDroplets ? uIndex : 0];
}

// ---- Saved state ------------------------------------------------------------------------------------

uint32_t DynamicWaterMan::SaveLiveData(uint8_t* pOut) const
{
    // A step still running would be changing the droplets while they are copied, so the block is
    // taken only after it ends.
    WaitForOutstandingStep();
    const LockScope lock(m_pLock);
    return LiveLevel::SaveLiveData(pOut);
}

uint32_t DynamicWaterMan::RestoreLiveData(const uint8_t* pIn)
{
    WaitForOutstandingStep();
    const LockScope lock(m_pLock);
    if (pIn) {
        // Checked on a copy, so a refused block leaves the water as it was.
        auto pRun = std::make_unique<DynamicWaterLive>();
        std::memcpy(pRun.get(), pIn, sizeof(DynamicWaterLive));
        if (!IsUsableRun(*pRun)) {
            QelAssertFailed(__FILE__, __LINE__, "DynamicWaterMan::RestoreLiveData : the block's counts or indices reach "
                                                "outside the water's arrays");
            return 0;
        }
    }
    // The lists describe the water being replaced. Marking them invalid makes the next
    // PublishQueryCopy copy every cell rather than only the listed ones. A refused block returns
    // before this, so its lists stay valid.
    m_pScratch->bCountsListed = false;
    m_pScratch->bChangesListed = false;
    return LiveLevel::RestoreLiveData(pIn);
}

// Checks the values that later serve as counts, array indices or loop bounds. The limits are
// inclusive: a full array is accepted.
bool DynamicWaterMan::IsUsableRun(const DynamicWaterLive& run)
{
    const auto within = [](int32_t n, uint32_t uMax) { return n >= 0 && static_cast<uint32_t>(n) <= uMax; };
    if (!within(run.m_nDroplets, kMaxWaterDroplets) || !within(run.m_nOccupiedCells, kMaxWaterDroplets) ||
        !within(run.m_nNumAddWaterRequests, kMaxAddWater) || !within(run.m_nNumFillAreaRequests, kMaxFillAreaWater) ||
        !within(run.m_CurrentBuffer, 1) || !within(run.m_StepCounter, 3) ||
        !within(run.m_SettleCount, kSettleUpdates))
        return false;
    for (uint32_t uCell = 0; uCell < kPocketCells; ++uCell) {
        // The sum is formed in 32 bits, so a large start plus a large count cannot wrap round to a
        // small, acceptable number.
        if (uint32_t{run.m_StartB[uCell]} + run.m_CountB[uCell] > kMaxWaterDroplets) return false;
    }
    // The buffer number was checked above to be 0 or 1, so it can index directly; only this
    // buffer's droplets in use are examined.
    const Droplet* pDroplets = run.m_Droplets[run.m_CurrentBuffer];
    for (int32_t i = 0; i < run.m_nDroplets; ++i) {
        // PublishQueryCopy uses the first as an index into the push array and the second as an
        // index into the 16-entry splash tables.
        if (pDroplets[i].uIndex >= kMaxWaterDroplets || pDroplets[i].uSplashFrame > 15) return false;
    }
    // Requests make droplets in loops over their areas: they must be finite.
    for (int32_t i = 0; i < run.m_nNumAddWaterRequests; ++i) {
        const AddWaterRequest& r = run.m_AddWater[i];
        for (float f : {r.x, r.y, r.fSpreadX, r.fSpreadY, r.vx, r.vy})
            if (!QelFinite(f)) return false;
    }
    for (int32_t i = 0; i < run.m_nNumFillAreaRequests; ++i) {
        const FillAreaRequest& r = run.m_FillArea[i];
        for (float f : {r.fLeft, r.fBottom, r.fRight, r.fTop, r.vx, r.vy})
            if (!QelFinite(f)) return false;
    }
    return true;
}

// ---- Preparation ------------------------------------------------------------------------------------

void DynamicWaterMan::CaptureStepLand()
{
    // PrepareStep calls this with the lock already held, so the lock must let the same thread
    // enter again.
    const LockScope lock(m_pLock);
    BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    // Emptied first, so that without a landscape no span pointer of an earlier one remains.
    m_StepLand = StepLand();
    if (!pLandscape) return;
    // A pointer, not a copy: the landscape's span array must stay in place for as long as the step
    // reads it.
    m_StepLand.pSpans = &pLandscape->GetWaterSpanArray();
    m_StepLand.nWidth = pLandscape->GetWidth();
    m_StepLand.nHeight = pLandscape->GetHeight();
    m_StepLand.bOutsideSolid = pLandscape->IsOutsideSolid();
}

bool DynamicWaterMan::PrepareStep(uint32_t uGameTime)
{
    const LockScope lock(m_pLock);
    const int32_t nTime = static_cast<int32_t>(uGameTime);
    // A repeated game time prepares nothing unless settling updates are left. With the clock
    // standing at 5000 and a settle count of 3, three more calls prepare a step and the fourth
    // answers false.
    const bool bWanted = nTime != m_live.m_LastPreparedTime || m_live.m_SettleCount != 0;
    if (bWanted) {
        m_live.m_LastPreparedTime = nTime;
        if (const BaseTurnStats* pTurn = BaseTurnStats::GetInstance())
            m_live.m_WaterLevel = pTurn->GetWaterLevel() / m_fScale;
        if (m_live.m_SettleCount != 0) --m_live.m_SettleCount;

        // Requests change the set of droplets, so they come before the body map is cleared at the
        // droplets and before the sort. The obstacles must be in the map when the sort reads it,
        // and the query copy needs the sorted order.
        ProcessAddRequests();
        ProcessFillRequests();
        ProcessRemoveRequests();

        // The body map: only the cells the sort reads need to start from 0.
        ClearBodyMapAtDroplets();
        if (PhysicsMan* pPhysics = PhysicsMan::GetInstance())
            pPhysics->RasteriseObstacles(m_pScratch->bodyMap, m_fCellsPerUnit, m_fOffset);
        SortIntoCells(true);
        PublishQueryCopy();
        CaptureStepLand();
    }
    // Done whether or not a step was prepared, so geometry already built still reaches the screen.
    m_pDrawing->HandOverRingSlot();
    return bWanted;
}

void DynamicWaterMan::PublishQueryCopy()
{
    DynamicWaterLive& w = m_live;
    Scratch& scratch = *m_pScratch;
    // Copies the sort's cell starts and counts to the set the queries use. With a valid list only
    // the changed cells are copied; otherwise both arrays are copied whole. Either way the two
    // sets agree afterwards, so an empty list is a correct start for the next sort.
    if (scratch.bChangesListed) {
        for (uint32_t k = 0; k < scratch.uChangedCells; ++k) {
            const uint32_t uCell = scratch.changedCells[k];
            w.m_StartB[uCell] = w.m_StartA[uCell];
            w.m_CountB[uCell] = w.m_CountA[uCell];
        }
    } else {
        std::memcpy(w.m_StartB, w.m_StartA, sizeof w.m_StartB);
        std::memcpy(w.m_CountB, w.m_CountA, sizeof w.m_CountB);
    }
    scratch.uChangedCells = 0;
    scratch.bChangesListed = true;

    Droplet* pDroplets = w.m_Droplets[w.m_CurrentBuffer];
    const uint32_t uCount = GetDropletCount();
    float fFastest = 0.0f;
    for (uint32_t i = 0; i < uCount; ++i) {
        Droplet& d = pDroplets[i];
        const bool bStuck = d.GetStuck() != 0;
        // A stuck droplet with agitation below 15 is pulled towards -30, well below the front
        // threshold of 19; any other aims at its agitation, limited to 0 to 19.8.
        const float fTarget = (d.nAgitation < 15 && bStuck) ? -30.0f
                                                            : std::clamp(static_cast<float>(d.nAgitation), 0.0f, 19.8f);
        // Rising is slow and calming is fast, except for the pull to -30, which is slow too. From
        // a blend of 10, target 19.8 gives 10.49, target 0 gives 5 and target -30 gives 8.
        // Starting at 0, a droplet held at target 19.8 needs 63 preparations to reach 19.
        if (fTarget >= d.fFrontBlend || fTarget < 0.0f) {
            d.fFrontBlend = 0.95f * d.fFrontBlend + 0.05f * fTarget;
        } else {
            d.fFrontBlend = 0.5f * d.fFrontBlend + 0.5f * fTarget;
        }
        // The pushes were stored under the droplet's position at the last preparation, and the
        // sort has moved it since. The old index must therefore be read here, before it is
        // replaced below.
        const XVector2f push = w.m_Push[d.uIndex];
        d.vx += push.x;
        d.vy += push.y;
        // The speed stays squared, also in the value reported to the activity manager: a velocity
        // of (3, 4) counts as 25.
        const float fSpeed = d.vx * d.vx + d.vy * d.vy;
        if (fSpeed > fFastest) fFastest = fSpeed;
        d.uIndex = static_cast<uint16_t>(i);
        // Any vertical push raises the frame, whatever its sign; a purely sideways push lets it
        // fall back.
        if (push.y != 0.0f && d.uSplashFrame < 15) {
            d.uSplashFrame = kSplashUp[d.uSplashFrame];
        } else if (push.y == 0.0f && d.uSplashFrame != 0) {
            d.uSplashFrame = kSplashDown[d.uSplashFrame];
        }
        // The sign of y carries the stuck state: a stuck droplet at y 12 is stored as -12. The
        // velocity already includes the push just added.
        w.m_Sorted[i] = {d.x, bStuck ? -d.y : d.y, d.vx, d.vy};
    }

    // Cleared only after the loop has used every entry; pushes added from now on are keyed by the
    // new indices.
    std::memset(w.m_Push, 0, sizeof w.m_Push);
    // The pending push becomes the active one and is then emptied, so unless a new one arrives the
    // next preparation makes the active push zero.
    w.m_ActivePush = w.m_PendingPush;
    w.m_PendingPush = {0.0f, 0.0f, 0.0f};
    if (ActivityMan* pActivities = ActivityMan::GetInstance(); pActivities && uCount != 0)
        pActivities->SetMotion(ActivityMan::kMotion_Water, fFastest);
}
