#pragma once
// The camera kinds that the view side shows keep their view here and blend it in the graphical
// pass with the real elapsed time. The view (positions, look-ats, zooms, flags) belongs to the
// graphical side; the only live state is a small queue through which desired values set in the
// logical pass reach the graphical pass.
//
// Queue: QueueDesiredPositionX ... QueueDesiredLookAtZ store a component and set its logical bit;
// the next logical update moves the set bits to the graphical bits, and the graphical update after
// it applies each set component once. QueueDesiredPosition and QueueDesiredLookAt set the
// graphical bits directly, so the next graphical update applies them even without a logical one.
//
// Live state: the six queued components and the logical queue bits (28 bytes), then the task
// object's flag.

#include "Grubs/Cameras/BaseCamera.h"
#include "Grubs/Game/PropertyFlags.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

inline constexpr GUID CLSID_LocalCamera = QelMakeGuid("{6F05C8E1-C4E2-4D0C-B595-B916245E3A61}");

struct LocalCameraLive
{
    float m_afQueued[6];    // desired position x, y, z, desired look-at x, y, z
    uint8_t m_uLogicalQueue;  // the queue bits below, set in the logical pass
    uint8_t m_aPad[3];        // always 0
};

static_assert(sizeof(LocalCameraLive) == 28 && offsetof(LocalCameraLive, m_uLogicalQueue) == 24,
              "a local camera's run is six floats and the queue bits");

class LocalCamera : public QelLiveLevel<BaseCamera, LocalCameraLive, 28>
{
    using LiveLevel = QelLiveLevel<BaseCamera, LocalCameraLive, 28>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // Queue bits of the six components.
    static constexpr uint8_t kQueue_PositionX = 1 << 1;
    static constexpr uint8_t kQueue_PositionY = 1 << 2;
    static constexpr uint8_t kQueue_PositionZ = 1 << 3;
    static constexpr uint8_t kQueue_LookAtX = 1 << 4;
    static constexpr uint8_t kQueue_LookAtY = 1 << 5;
    static constexpr uint8_t kQueue_LookAtZ = 1 << 6;
    static constexpr uint8_t kQueue_Position = kQueue_PositionX | kQueue_PositionY | kQueue_PositionZ;  // 14
    static constexpr uint8_t kQueue_LookAt = kQueue_LookAtX | kQueue_LookAtY | kQueue_LookAtZ;          // 112

    LocalCamera() = default;

    // The engine camera, then both zooms 1.0 and the look delay, the update time and the queue 0.
    void Start() override;
    // Moves the logical queue bits to the graphical ones.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    // Applies the queue, then UpdateView with the time since the last graphical update.
    uint32_t GraphicalUpdate(uint32_t uGraphicalClock) override;
    // Both zooms 1.0, the look delay and the last update time 0.
    void OnPostRestore() override;

    void QueueDesiredPositionX(float x) { Queue(0, kQueue_PositionX, x); }
    void QueueDesiredPositionY(float y) { Queue(1, kQueue_PositionY, y); }
    void QueueDesiredPositionZ(float z) { Queue(2, kQueue_PositionZ, z); }
    void QueueDesiredLookAtX(float x) { Queue(3, kQueue_LookAtX, x); }
    void QueueDesiredLookAtY(float y) { Queue(4, kQueue_LookAtY, y); }
    void QueueDesiredLookAtZ(float z) { Queue(5, kQueue_LookAtZ, z); }
    void QueueDesiredPosition(float x, float y, float z);
    void QueueDesiredLookAt(float x, float y, float z);

    uint8_t GetLogicalQueueBits() const { return m_live.m_uLogicalQueue; }
    uint8_t GetGraphicalQueueBits() const { return m_uGraphicalQueue; }
    float GetElapsedSeconds() const { return m_fElapsedSeconds; }

    // ---- The camera's state.
    void SetProjection(const XCameraFrustum& projection) override { m_Projection = projection; }
    XCameraFrustum GetProjection() const override { return m_Projection; }
    XVector3f GetPosition() const override { return m_Position; }
    // The three queued position components.
    XVector3f GetPendingPosition() const override;
    XVector3f GetDesiredPosition() const override { return m_DesiredPosition; }
    XVector3f GetLookAt() const override { return m_LookAt; }
    XVector3f GetDesiredLookAt() const override { return m_DesiredLookAt; }
    void SetDesiredZoom(float fZoom) override { m_fDesiredZoom = fZoom; }
    float GetZoom() const override { return m_fZoom; }
    float GetDesiredZoom() const override { return m_fDesiredZoom; }
    void SetLookDelayEnd(uint32_t uTime) override { m_uLookDelayEnd = uTime; }
    uint32_t GetLookDelayEnd() const override { return m_uLookDelayEnd; }
    // An index of 32 or more reports "uFlag < 32" and changes nothing.
    void SetFlag(uint32_t uFlag, bool bValue) override;
    bool TestFlag(uint32_t uFlag) const override { return m_Flags.Test(uFlag); }
    void SetZoom(float fZoom) override { m_fZoom = fZoom; }
    void SetPosition(float x, float y, float z) override { m_Position = {x, y, z}; }
    void DoSetDesiredPosition(float x, float y, float z) override { m_DesiredPosition = {x, y, z}; }
    void DoSetDesiredPositionX(float x) override { m_DesiredPosition.x = x; }
    void DoSetDesiredPositionY(float y) override { m_DesiredPosition.y = y; }
    void DoSetDesiredPositionZ(float z) override { m_DesiredPosition.z = z; }
    void SetLookAt(float x, float y, float z) override { m_LookAt = {x, y, z}; }
    void DoSetDesiredLookAt(float x, float y, float z) override { m_DesiredLookAt = {x, y, z}; }
    void DoSetDesiredLookAtX(float x) override { m_DesiredLookAt.x = x; }
    void DoSetDesiredLookAtY(float y) override { m_DesiredLookAt.y = y; }
    void DoSetDesiredLookAtZ(float z) override { m_DesiredLookAt.z = z; }

protected:
    // Applies each component whose graphical bit is set, once.
    void ApplyQueue();

private:
    void Queue(uint32_t uComponent, uint8_t uBit, float fValue)
    {
        m_live.m_afQueued[uComponent] = fValue;
        m_live.m_uLogicalQueue |= uBit;
    }

    XVector3f m_Position{};
    XVector3f m_DesiredPosition{};
    XVector3f m_LookAt{};
    XVector3f m_DesiredLookAt{};
    PropertyFlags<32> m_Flags;
    uint8_t m_uGraphicalQueue = 0;
    XCameraFrustum m_Projection{};
    float m_fZoom = 0.0f;
    float m_fDesiredZoom = 0.0f;
    uint32_t m_uLookDelayEnd = 0;
    float m_fElapsedSeconds = 0.0f;
    uint32_t m_uLastUpdateTime = 0;
};
