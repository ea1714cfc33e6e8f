/*
 * Carries desired eye and look-at components from the logical pass to the graphical pass, then
 * blends the view by elapsed graphical time. Single components wait in the logical bits until
 * LogicalUpdate hands them over, while whole vectors go straight to the graphical bits. Both
 * routes share the same six value slots, so the latest value written to a slot is the one applied.
 */
#include "Grubs/Cameras/LocalCamera.h"

#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(LocalCamera, BaseCamera, XEntityClass, &CLSID_LocalCamera);

void LocalCamera::Start()
{
    BaseCamera::Start();
    m_fZoom = 1.0f;
    m_fDesiredZoom = 1.0f;
    m_uLookDelayEnd = 0;
    m_uLastUpdateTime = 0;
    for (float& fQueued : m_live.m_afQueued) fQueued = 0.0f;
}

uint32_t LocalCamera::LogicalUpdate(uint32_t)
{
    // The bit runs from 2 to 64; the next shift gives 128, which still fits the byte and ends the
    // loop.
    for (uint8_t uBit = kQueue_PositionX; uBit <= kQueue_LookAtZ; uBit = static_cast<uint8_t>(uBit << 1)) {
        if (!(m_live.m_uLogicalQueue & uBit)) continue;
        m_live.m_uLogicalQueue = static_cast<uint8_t>(m_live.m_uLogicalQueue & ~uBit);
        m_uGraphicalQueue |= uBit;
    }
    return kUpdateIntervalMs;
}

uint32_t LocalCamera::GraphicalUpdate(uint32_t uGraphicalClock)
{
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
    const uint32_t uElapsed = uGraphicalClock - m_uLastUpdateTime;
    m_fElapsedSeconds = static_cast<float>(uElapsed) * 0.001f;
    m_uLastUpdateTime = uGraphicalClock;
    // The queue goes first so that UpdateView already finds this frame's desired values.
    ApplyQueue();
    UpdateView(uGraphicalClock, uElapsed);
    return kUpdateIntervalMs;
}

void LocalCamera::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    m_fZoom = 1.0f;
    m_fDesiredZoom = 1.0f;
    m_uLookDelayEnd = 0;
    m_uLastUpdateTime = 0;
}

void LocalCamera::ApplyQueue()
{
    using Setter = void (LocalCamera::*)(float);
    // The order must match both the value slots and the bits: i = 3 gives 2 << 3 = 16, the look-at
    // x bit, and slot 3.
    static constexpr Setter kSetters[6] = {
        &LocalCamera::DoSetDesiredPositionX, &LocalCamera::DoSetDesiredPositionY, &LocalCamera::DoSetDesiredPositionZ,
        &LocalCamera::DoSetDesiredLookAtX,   &LocalCamera::DoSetDesiredLookAtY,   &LocalCamera::DoSetDesiredLookAtZ};
    for (uint32_t i = 0; i < 6; ++i) {
        const uint8_t uBit = static_cast<uint8_t>(kQueue_PositionX << i);
        if (!(m_uGraphicalQueue & uBit)) continue;
        (this->*kSetters[i])(m_live.m_afQueued[i]);
        m_uGraphicalQueue = static_cast<uint8_t>(m_uGraphicalQueue & ~uBit);
    }
}

void LocalCamera::QueueDesiredPosition(float x, float y, float z)
{
    m_live.m_afQueued[0] = x;
    m_live.m_afQueued[1] = y;
    m_live.m_afQueued[2] = z;
    m_uGraphicalQueue |= kQueue_Position;
}

void LocalCamera::QueueDesiredLookAt(float x, float y, float z)
{
    m_live.m_afQueued[3] = x;
    m_live.m_afQueued[4] = y;
    m_live.m_afQueued[5] = z;
    m_uGraphicalQueue |= kQueue_LookAt;
}

XVector3f LocalCamera::GetPendingPosition() const
{
    // Applying the queue does not clear the slots, so this returns the last queued values even
    // after they were used.
    return {m_live.m_afQueued[0], m_live.m_afQueued[1], m_live.m_afQueued[2]};
}

void LocalCamera::SetFlag(uint32_t uFlag, bool bValue)
{
    QELASSERT(uFlag < 32);
    m_Flags.Set(uFlag, bValue);
}
