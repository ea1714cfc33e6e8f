/*
 * Turns the tracked creatures' world positions into HUD coordinates and hands them out by index.
 * Refresh works in a local array and writes the members only after its last early return, so
 * readers get either the previous complete set or the new one, with count, positions and unit size
 * from the same pass. Positions at or above the count keep what an earlier refresh left there
 * until Initialise zeroes them.
 */
#include "Grubs/Hud/HudGrubPositions.h"

#include "Grubs/Cameras/CameraApp.h"
#include "Grubs/Cameras/ScreenProjection.h"
#include "Grubs/Creatures/GrubTracker.h"
#include "Grubs/Hud/HudRender.h"

#include "XBase/QelAssert.h"

#include <algorithm>

namespace {

uint32_t TrackedGrubCount(const GrubTracker& tracker)
{
    return std::min(tracker.GetCount(), HudGrubPositions::kMaxGrubs);
}

}  // namespace

void HudGrubPositions::Initialise()
{
    const GrubTracker* pTracker = GrubTracker::GetInstance();
    m_uCount = pTracker ? TrackedGrubCount(*pTracker) : 0;
    for (XVector2f& position : m_Positions) position = {0.0f, 0.0f};
    m_UnitSize = {0.0f, 0.0f};
}

void HudGrubPositions::Refresh()
{
    const GrubTracker* pTracker = GrubTracker::GetInstance();
    if (!pTracker) return;
    QelHelp::Qel3dAppBase* pApp = CameraApp::Find();
    const float fScale = HudRender::HudUnitsPerPixel();
    if (!pApp || !CameraApp::HeldCamera(*pApp) || fScale == 0.0f) {
        if (!m_bNoViewReported) {
            m_bNoViewReported = true;
            QelAssertFailed(__FILE__, __LINE__, "pGameApp");
        }
        return;
    }
    // The creatures, then the two points whose images give the unit size, projected in one call.
    const uint32_t uCount = TrackedGrubCount(*pTracker);
    XVector2f points[kMaxGrubs + 2];
    for (uint32_t i = uCount; i-- > 0;) pTracker->GetGrubPosition(static_cast<int32_t>(i), points[i]);
    // World points (0, 0) and (1, 1) take the same projection and scaling as the creatures, and
    // the difference of their images becomes the unit size. If they land at (100, 50) and (102,
    // 52), it is (2, 2). The array's two extra places are for them.
    points[uCount] = {0.0f, 0.0f};
    points[uCount + 1] = {1.0f, 1.0f};
    ScreenProjection::ProjectMany2D(static_cast<int32_t>(uCount + 2), points);
    for (uint32_t i = 0; i < uCount + 2; ++i) points[i] = {points[i].x * fScale, points[i].y * fScale};

    m_uCount = uCount;
    for (uint32_t i = 0; i < uCount; ++i) m_Positions[i] = points[i];
    m_UnitSize = {points[uCount + 1].x - points[uCount].x, points[uCount + 1].y - points[uCount].y};
}

XVector2f HudGrubPositions::GetPosition(uint32_t uIndex) const
{
    if (uIndex >= kMaxGrubs) {
        QELASSERT(uIndex < kMaxGrubs);
        return {0.0f, 0.0f};
    }
    return m_Positions[uIndex];
}
