/*
 * Keeps the view in live state and advances it in the logical pass by a fixed step, so the result
 * does not depend on frame timing. Desired values are written straight to that state, without a
 * queue, and count from the next logical update.
 */
#include "Grubs/Cameras/LogicalCamera.h"

#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(LogicalCamera, BaseCamera, XEntityClass, &CLSID_LogicalCamera);

void LogicalCamera::Start()
{
    BaseCamera::Start();
    m_live.m_fZoom = 1.0f;
    m_live.m_fDesiredZoom = 1.0f;
    m_live.m_uLookDelayEnd = 0;
}

uint32_t LogicalCamera::LogicalUpdate(uint32_t uGameClock)
{
    UpdateView(uGameClock, kUpdateIntervalMs);
    return kUpdateIntervalMs;
}

void LogicalCamera::SetProjection(const XCameraFrustum& projection)
{
    m_live.m_afProjection[0] = projection.fLeft;
    m_live.m_afProjection[1] = projection.fRight;
    m_live.m_afProjection[2] = projection.fBottom;
    m_live.m_afProjection[3] = projection.fTop;
    m_live.m_afProjection[4] = projection.fNear;
    m_live.m_afProjection[5] = projection.fFar;
    // Stored as exactly 0 or 1, in a byte.
    m_live.m_bOrthographic = projection.bProjectionOption ? 1 : 0;
}

XCameraFrustum LogicalCamera::GetProjection() const
{
    const float* af = m_live.m_afProjection;
    // The order must mirror SetProjection: left, right, bottom, top, near, far.
    return {af[0], af[1], af[2], af[3], af[4], af[5], m_live.m_bOrthographic != 0};
}

void LogicalCamera::SetFlag(uint32_t uFlag, bool bValue)
{
    QELASSERT(uFlag < kLogicalCameraFlag_Max);
    m_live.m_Flags.Set(uFlag, bValue);
}
