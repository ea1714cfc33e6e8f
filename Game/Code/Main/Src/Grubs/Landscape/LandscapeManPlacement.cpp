// The landscape manager's placement queries. Their random draws come from the logical generator
// in a fixed order, which is part of the network's sync: never reorder or skip a draw.
#include "Grubs/Landscape/LandscapeMan.h"

#include "Grubs/Creatures/GrubTracker.h"
#include "Grubs/Match/MatchSpecTypes.h"
#include "Grubs/Physics/PhysicsAvatar.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/World/DynamicWaterMan.h"

#include "XBase/QelAssert.h"
#include "app/TaskManager.h"

namespace {

// The tries after which FindRestingPlace drops its physics, water and clearance tests, and its
// body-box test.
constexpr uint32_t kRestingPhysicsTries = 500;
constexpr uint32_t kRestingBodyBoxTries = 750;
constexpr uint32_t kDropTries = 32;
// The height above the ground at which a crate is tested and dropped.
constexpr float kDropHeight = 7.2f;
// The mask of the crate drop's explorer query.
constexpr uint32_t kDropMask = 0x7BBFF;
constexpr uint32_t kLandingProbes = 8;
// Nothing lands within this many units of the top of the world.
constexpr float kLandingTopMargin = 42.0f;
constexpr float kLandingFlatNormalY = 0.92f;
constexpr uint32_t kSolidPointTries = 100;
// Water at most this deep counts as none.
constexpr float kNoWaterAmount = 0.00001f;

// Each call takes one number from the shared logical sequence, so the number of calls matters as
// much as their order. Without a task manager the answer is 0.0, which puts a scaled draw at the
// lower end of its range.
float PlacementRandomFloat()
{
    TaskManager* pTasks = TaskManager::GetInstance();
    QELASSERT(pTasks != 0);
    return pTasks ? pTasks->LogicalRandomFloat() : 0.0f;
}

}  // namespace

// Answers false, meaning no contact, when there is no physics manager or the sensor has no
// positive id. The placement queries then go on with their other tests instead of failing. The
// query works from the avatar's present position and extents, so callers move or resize the avatar
// first.
bool LandscapeMan::ExplorerFindsContact(uint16_t uAvatar, uint32_t uMask)
{
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    if (!pPhysics) return false;
    const int32_t nSensor = Postmaster::GetSensorID(kExplorerSensorName);
    if (nSensor <= 0) {
        QelAssertFailed(__FILE__, __LINE__, "the LocationExplorer sensor is registered");
        return false;
    }
    return pPhysics->QueryExplorer(uAvatar, static_cast<uint32_t>(nSensor), uMask);
}

// Draws a point, searches vertically from it for a surface, then puts that surface through the
// land, water and physics tests. The result's y is the surface itself; the avatar is tested half
// its height above that. The avatar is moved during the tests and not put back, even when the call
// fails, so callers must go by the result and not by where the avatar was left.
bool LandscapeMan::FindRestingPlace(uint16_t& uAvatar, uint32_t uMask, XVector2f& out, int32_t nMinColumn,
                                    int32_t nMaxColumn, uint32_t uMaxTries, float fClearance, float (*pfnRandomUnit)())
{
    float (*const pfnRandom)() = pfnRandomUnit ? pfnRandomUnit : &PlacementRandomFloat;
    const BaseLandscape& land = m_Landscape;
    const float fWorldWidth = land.GetWorldWidth();
    const float fWorldHeight = land.GetWorldHeight();
    const float fUnitsY = land.GetUnitsPerPixelY();
    const bool bWholeWidth = nMinColumn == 0 && nMaxColumn == 0;
    // At 0.5 units per pixel, columns 100 and 300 give a start of 50 and a width of 100, so x runs
    // from 50 to just under 150. A whole world 1024 units wide gives 16 to just under 1008.
    const float fRangeStart = bWholeWidth ? 16.0f : static_cast<float>(nMinColumn) * land.GetUnitsPerPixelX();
    const float fRangeWidth = bWholeWidth ? fWorldWidth - 32.0f
                                          : static_cast<float>(nMaxColumn - nMinColumn) * land.GetUnitsPerPixelX();
    const float fWater = WaterLevelOr(-1000.0f);
    const float fDepth = static_cast<float>(land.GetHeight()) * fUnitsY;

    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    PhysicsAvatar* pAvatar = pPhysics ? pPhysics->GetAvatar(uAvatar) : nullptr;
    // A copy, because the clearance test overwrites the avatar's extents and restores them from
    // here. Without an avatar the size is zero and the box test shrinks to a point.
    const XVector2f half = pAvatar ? pAvatar->m_vHalfSize : XVector2f{0.0f, 0.0f};
    const DynamicWaterMan* pWater = DynamicWaterMan::GetInstance();

    XVector2f result = {-1.0f, -1.0f};
    bool bFound = false;
    for (uint32_t uTries = 0;;) {
        // x and y are drawn in separate statements because C++ leaves the order of two calls
        // within one expression open, and peers must draw x first.
        const float x = pfnRandom() * fRangeWidth + fRangeStart;
        const float y = pfnRandom() * fWorldHeight;

        // Inside the solid outside's upper half a point in land looks down for free space; a
        // point in the air looks down for ground; any other point in land looks up for air.
        const bool bInLand = land.IsPointInLand(x, y) != 0;
        float fRaw = -1.0f;
        float d = -1.0f;
        if (land.IsOutsideSolid() && y > fWorldHeight * 0.5f && bInLand) {
            fRaw = land.FindFreeBelow(x, y, fDepth);
            // The shift of one pixel goes opposite ways in the two downward searches: at 0.5 units
            // per pixel an answer of 40 becomes 39.5 here and 40.5 for ground found from the air.
            d = fRaw - fUnitsY;
        } else if (!bInLand) {
            fRaw = land.FindLandBelow(x, y, fDepth);
            d = fRaw + fUnitsY;
        } else {
            fRaw = land.FindFreeAbove(x, y, fDepth);
            d = fRaw;
        }

        // Tests the search's own answer, before the pixel shift. A negative answer, which is a
        // miss, is refused together with anything in the lowest unit of the world.
        if (fRaw >= 1.0f) {
            bool bOk = true;
            if (uTries < kRestingBodyBoxTries && !land.IsRectClear(x, d + half.y, half.x * 0.5f, half.y * 0.5f))
                bOk = false;
            if (d <= fWater || d >= fWorldHeight - 1.0f) bOk = false;
            // The land and level tests come first, so the avatar is moved only for places that
            // passed them. Once these tries are used up it stays where it last was, and a place
            // accepted later can differ from its position.
            if (uTries < kRestingPhysicsTries && bOk) {
                if (pAvatar) {
                    pAvatar->SetPositionBoth({x, d + half.y});
                    pPhysics->RefreshAvatarBounds(uAvatar);
                }
                if (ExplorerFindsContact(uAvatar, uMask)) {
                    bOk = false;
                } else if (pWater && pWater->GetCoverageInRect(x - half.x, d - half.y, x + half.x, d + half.y) > kNoWaterAmount) {
                    bOk = false;
                } else if (fClearance > 0.0f && pAvatar) {
                    // The avatar is enlarged for one query and must get its own extents back
                    // whatever the answer, or later tries and the caller would see the wrong size.
                    pAvatar->SetExtents(fClearance, fClearance);
                    if (ExplorerFindsContact(uAvatar, 1)) bOk = false;
                    pAvatar->SetExtents(half.x, half.y);
                }
            }
            if (bOk) {
                bFound = true;
                result = {x, d};
            }
        }

        // The count rises before the limit is checked, so a failing call has drawn uMaxTries + 1
        // pairs of numbers. A limit of 500 or less never reaches the relaxed tries.
        ++uTries;
        if (uTries > uMaxTries) return false;
        if (bFound) {
            out = result;
            return true;
        }
    }
}

// Each try draws x and y before it tests anything, so a try costs two draws however it ends. A
// full failure uses 65 draws: the discarded one and 32 pairs. On success the avatar, if there is
// one, is left at the drop height.
XVector3f& LandscapeMan::FindDropPosition(XVector3f& out, uint16_t& uAvatar)
{
    const BaseLandscape& land = m_Landscape;
    const float fDepth = static_cast<float>(land.GetHeight()) * land.GetUnitsPerPixelY();
    // Drawn and discarded: the draw is part of the sequence every peer makes.
    PlacementRandomFloat();
    const float fWater = WaterLevelOr(-1000.0f);

    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    PhysicsAvatar* pAvatar = pPhysics ? pPhysics->GetAvatar(uAvatar) : nullptr;
    for (uint32_t uTry = 0; uTry < kDropTries; ++uTry) {
        const float x = PlacementRandomFloat() * (land.GetWorldWidth() - 32.0f) + 16.0f;
        const float y = PlacementRandomFloat() * land.GetWorldHeight();
        float d = land.IsPointInLand(x, y) ? land.FindFreeAbove(x, y, fDepth) : land.FindLandBelow(x, y, fDepth);
        if (d < 0.0f) continue;
        d -= land.GetUnitsPerPixelY();
        if (fWater > d) continue;
        if (pAvatar) {
            pAvatar->SetPositionBoth({x, d + kDropHeight});
            pPhysics->RefreshAvatarBounds(uAvatar);
        }
        if (ExplorerFindsContact(uAvatar, kDropMask)) continue;
        out = {x, d, d + kDropHeight};
        return out;
    }
    out = {-1.0f, -1.0f, -1.0f};
    return out;
}

// Uses one draw per call, to choose whether the probes start at the bottom or the top; the rest is
// fixed by the land.
float LandscapeMan::FindLandingHeight(float fColumn, bool bNeedFlat)
{
    const BaseLandscape& land = m_Landscape;
    float fResult = -1.0f;
    const float fDepth = static_cast<float>(land.GetHeight()) * land.GetUnitsPerPixelY();
    const float fTop = land.GetWorldHeight() - kLandingTopMargin;
    float fStep = land.GetWorldHeight() * 0.2f;
    // Both axes have the same scale in every match; the column goes by the vertical one.
    const float x = fColumn * land.GetUnitsPerPixelY();

    float y = 1.0f;
    if (PlacementRandomFloat() >= 0.5f) {
        y = fTop;
        fStep = -fStep;
    }
    // In a world 512 units high the limit is 470 and the step 102.4. Upward the probes go 1,
    // 103.4, 205.8, 308.2, 410.6, then 513 wraps to 43, so the second pass falls between the
    // heights of the first. Downward, -42 wraps to 428.
    for (uint32_t uProbe = 0; uProbe < kLandingProbes; ++uProbe) {
        float d = 0.0f;
        float fAnswer = 0.0f;
        if (land.IsPointInLand(x, y)) {
            d = land.FindFreeAbove(x, y, fDepth);
            fAnswer = d;
        } else {
            d = land.FindLandBelow(x, y, fDepth);
            fAnswer = d + land.GetUnitsPerPixelY();
        }
        if (d >= 0.0f && d < fTop) {
            if (!bNeedFlat) {
                fResult = fAnswer;
                break;
            }
            XVector3f normal;
            land.GetNormal(normal, x, d, 0.0f, -1.0f, nullptr);
            if (normal.y > kLandingFlatNormalY) {
                fResult = fAnswer;
                break;
            }
        }
        y += fStep;
        if (y >= fTop) y -= fTop;
        if (y < 0.0f) y += fTop;
    }
    // The failure value is scaled too, so callers should test for a negative result and not for
    // exactly -1.
    return fResult * land.GetPixelsPerUnitY();
}

// The number of draws depends on the try that succeeds, from 2 to 200, so peers stay in step only
// while their land is the same.
bool LandscapeMan::FindRandomSolidPoint(float fHalfSize, XVector2f& out)
{
    out = {-1.0f, -1.0f};
    for (uint32_t uTry = 0; uTry < kSolidPointTries; ++uTry) {
        const float x = PlacementRandomFloat() * (m_Landscape.GetWorldWidth() - 32.0f) + 16.0f;
        const float y = PlacementRandomFloat() * m_Landscape.GetWorldHeight();
        if (m_Landscape.IsBoxSolid(x, y, fHalfSize, fHalfSize)) {
            out = {x, y};
            return true;
        }
    }
    return false;
}

// A start inside land answers false at once, and so does a column with no land below the point. In
// a world 512 units high the ground must lie below 470.
bool LandscapeMan::IsDropColumnClear(int32_t nPixelX, int32_t nPixelY) const
{
    const float x = static_cast<float>(nPixelX) * m_Landscape.GetUnitsPerPixelX();
    const float y = static_cast<float>(nPixelY) * m_Landscape.GetUnitsPerPixelY();
    if (m_Landscape.IsPointInLand(x, y)) return false;
    const float fWorldHeight = m_Landscape.GetWorldHeight();
    const float d = m_Landscape.FindLandBelow(x, y, fWorldHeight);
    return d >= 0.0f && d < fWorldHeight - kLandingTopMargin;
}

// Compares x only, so a creature far above or below still counts. Both ends are included: x 100
// with range 20 covers 80 to 120.
bool LandscapeMan::IsNearGrub(float x, float fRange) const
{
    const GrubTracker* pTracker = GrubTracker::GetInstance();
    if (!pTracker) return false;
    const uint32_t uCount = pTracker->GetCount();
    for (uint32_t uGrub = 0; uGrub < uCount; ++uGrub) {
        const int32_t nGrub = static_cast<int32_t>(uGrub);
        if (!pTracker->IsGrubActive(nGrub)) continue;
        XVector2f vPos;
        pTracker->GetGrubPosition(nGrub, vPos);
        if (vPos.x >= x - fRange && vPos.x <= x + fRange) return true;
    }
    return false;
}

// Looks up every grid point, 524288 of them for a world of 1024 x 512 units, so it is costly to
// call often. A landscape without size has no points and gives 0.0 instead of dividing by zero.
float LandscapeMan::GetLandFraction() const
{
    uint32_t uPoints = 0;
    uint32_t uLand = 0;
    for (float y = 0.0f; y < m_Landscape.GetWorldHeight(); y += 1.0f) {
        for (float x = 0.0f; x < m_Landscape.GetWorldWidth(); x += 1.0f) {
            ++uPoints;
            if (m_Landscape.IsPointInLand(x, y)) ++uLand;
        }
    }
    return uPoints ? static_cast<float>(uLand) / static_cast<float>(uPoints) : 0.0f;
}
