#pragma once
// A camera whose whole view is part of the deterministic simulation: it keeps its state in its
// live run and blends in the logical pass by exactly one 33 ms step per update, whatever the frame
// rate. Nothing in the game makes one by itself; it can be made by its class identifier.
//
// Live state: positions, look-ats, flags, projection (its orientation flag followed by three zero
// bytes), both zooms and the look delay end (92 bytes), then the task object's flag.

#include "Grubs/Cameras/BaseCamera.h"
#include "Grubs/Game/PropertyFlags.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

inline constexpr GUID CLSID_LogicalCamera = QelMakeGuid("{E8BB50C5-32A8-4541-AC8D-6C814853EF7A}");

struct LogicalCameraLive
{
    XVector3f m_Position;
    XVector3f m_DesiredPosition;
    XVector3f m_LookAt;
    XVector3f m_DesiredLookAt;
    PropertyFlags<32> m_Flags;
    float m_afProjection[6];   // left, right, bottom, top, near, far
    uint8_t m_bOrthographic;
    uint8_t m_aPad[3];         // always 0
    float m_fZoom;
    float m_fDesiredZoom;
    uint32_t m_uLookDelayEnd;  // game time (ms); 0: none
};

static_assert(sizeof(LogicalCameraLive) == 92 && offsetof(LogicalCameraLive, m_Flags) == 48 &&
                  offsetof(LogicalCameraLive, m_bOrthographic) == 76 && offsetof(LogicalCameraLive, m_fZoom) == 80,
              "a logical camera's run keeps its field order");

class LogicalCamera : public QelLiveLevel<BaseCamera, LogicalCameraLive, 92>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kLogicalCameraFlag_Max = 32;

    LogicalCamera() = default;

    // The engine camera, both zooms 1.0, the look delay end 0.
    void Start() override;
    // UpdateView with the game time and one 33 ms step.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;

    void SetProjection(const XCameraFrustum& projection) override;
    XCameraFrustum GetProjection() const override;
    XVector3f GetPosition() const override { return m_live.m_Position; }
    XVector3f GetDesiredPosition() const override { return m_live.m_DesiredPosition; }
    XVector3f GetLookAt() const override { return m_live.m_LookAt; }
    XVector3f GetDesiredLookAt() const override { return m_live.m_DesiredLookAt; }
    void SetDesiredZoom(float fZoom) override { m_live.m_fDesiredZoom = fZoom; }
    float GetZoom() const override { return m_live.m_fZoom; }
    float GetDesiredZoom() const override { return m_live.m_fDesiredZoom; }
    void SetLookDelayEnd(uint32_t uTime) override { m_live.m_uLookDelayEnd = uTime; }
    uint32_t GetLookDelayEnd() const override { return m_live.m_uLookDelayEnd; }
    // An index of 32 or more reports "uFlag < kLogicalCameraFlag_Max" and changes nothing.
    void SetFlag(uint32_t uFlag, bool bValue) override;
    bool TestFlag(uint32_t uFlag) const override { return m_live.m_Flags.Test(uFlag); }
    void SetZoom(float fZoom) override { m_live.m_fZoom = fZoom; }
    void SetPosition(float x, float y, float z) override { m_live.m_Position = {x, y, z}; }
    void DoSetDesiredPosition(float x, float y, float z) override { m_live.m_DesiredPosition = {x, y, z}; }
    void DoSetDesiredPositionX(float x) override { m_live.m_DesiredPosition.x = x; }
    void DoSetDesiredPositionY(float y) override { m_live.m_DesiredPosition.y = y; }
    void DoSetDesiredPositionZ(float z) override { m_live.m_DesiredPosition.z = z; }
    void SetLookAt(float x, float y, float z) override { m_live.m_LookAt = {x, y, z}; }
    void DoSetDesiredLookAt(float x, float y, float z) override { m_live.m_DesiredLookAt = {x, y, z}; }
    void DoSetDesiredLookAtX(float x) override { m_live.m_DesiredLookAt.x = x; }
    void DoSetDesiredLookAtY(float y) override { m_live.m_DesiredLookAt.y = y; }
    void DoSetDesiredLookAtZ(float z) override { m_live.m_DesiredLookAt.z = z; }
};
