/*
 * Turns a backend's input into buffered, DirectInput-style reads. Keyboard and mouse records are
 * pushed in by the backend through Queue, while controller records are made in Poll by comparing a
 * fresh reading with m_lastJoystick. Both paths end in m_queue, and m_bAcquired decides whether a
 * record is kept. A caller acquires the device, polls it if it is a controller, then takes
 * records, and acquires again after a loss.
 */
#include "port/input/BufferedDevice.h"

#include "port/input/InputBackend.h"

#include <cstring>

namespace port::input {

BufferedDevice::BufferedDevice(InputBackend& backend, const DeviceInstance& instance)
    : m_backend(backend), m_instance(instance)
{
    // The backend stores this raw pointer and the destructor uses m_backend to remove it, so the
    // backend must outlive the device.
    m_backend.Attach(this);
}

BufferedDevice::~BufferedDevice()
{
    m_backend.Detach(this);
}

// For a controller the reading taken here becomes the baseline for Poll: a button already held now
// queues no record until it changes.
HRESULT BufferedDevice::Acquire()
{
    if (IsSystemDevice()) {
        if (!m_backend.HasSystemDevice(m_instance.eKind) || !m_backend.HasFocus(m_instance.eKind)) return kNotAcquired;
    } else if (!m_backend.ReadJoystick(m_instance.uId, &m_lastJoystick)) {
        return kNotAcquired;
    }
    // Acquiring a device that is already acquired keeps its unread records.
    if (!m_bAcquired) m_queue.Clear();
    m_bAcquired = true;
    return S_OK;
}

void BufferedDevice::Unacquire()
{
    m_bAcquired = false;
    m_queue.Clear();
}

HRESULT BufferedDevice::LoseInput()
{
    Unacquire();
    return kInputLost;
}

HRESULT BufferedDevice::Poll()
{
    // Keyboard and mouse records arrive without polling, so this succeeds even when the device is
    // not acquired.
    if (IsSystemDevice()) return S_OK;
    if (!m_bAcquired) return kNotAcquired;
    // Reading into a local keeps the old state whole for the comparison.
    JoystickState fresh;
    if (!m_backend.ReadJoystick(m_instance.uId, &fresh)) return LoseInput();
    QueueJoystickChanges(fresh);
    return S_OK;
}

// Each change is queued at its data format offset: axis 2 at 8, hat 1 at 36, button 5 at 53.
// Signed axis values travel as their 32-bit pattern, so -1 becomes 0xFFFFFFFF.
void BufferedDevice::QueueJoystickChanges(const JoystickState& fresh)
{
    for (uint32_t a = 0; a < kJoystickAxes; ++a)
        if (fresh.anAxes[a] != m_lastJoystick.anAxes[a])
            Queue({kJoystickAxisOffset + 4 * a, static_cast<uint32_t>(fresh.anAxes[a])});
    for (uint32_t h = 0; h < kJoystickHats; ++h)
        if (fresh.auHats[h] != m_lastJoystick.auHats[h]) Queue({kJoystickHatOffset + 4 * h, fresh.auHats[h]});
    for (uint32_t b = 0; b < kJoystickButtons; ++b)
        if (fresh.auButtons[b] != m_lastJoystick.auButtons[b]) Queue({kJoystickButtonOffset + b, fresh.auButtons[b]});
    m_lastJoystick = fresh;
}

// Every failure path sets the count to zero, so a caller looping over the count sees no stale
// records. An arranged failure is taken first, even when the device is not acquired; unless it is
// kInputLost, the acquisition and the queued records survive it.
HRESULT BufferedDevice::GetRecords(DeviceRecord* pRecords, uint32_t* puCount)
{
    const HRESULT hrInjected = m_backend.TakeReadFailure(m_instance);
    if (hrInjected < 0) {
        *puCount = 0;
        return hrInjected == kInputLost ? LoseInput() : hrInjected;
    }
    if (!m_bAcquired) {
        *puCount = 0;
        return kNotAcquired;
    }
    // Tested after the acquired check, so a lost focus is reported once as kInputLost and then as
    // kNotAcquired.
    if (IsSystemDevice() && !m_backend.HasFocus(m_instance.eKind)) {
        *puCount = 0;
        return LoseInput();
    }
    return m_queue.Take(pRecords, puCount);
}

HRESULT BufferedDevice::GetState(void* pState, uint32_t uSize)
{
    if (!m_bAcquired) return kNotAcquired;
    switch (m_instance.eKind) {
    case DeviceKind::kKeyboard:
        if (uSize != kKeyCount) return E_INVALIDARG;
        std::memcpy(pState, m_backend.GetKeyStates(), kKeyCount);
        return S_OK;
    case DeviceKind::kMouse: {
        if (uSize != sizeof(MouseState)) return E_INVALIDARG;
        // The axes stay zero, because motion is relative and exists only as records.
        MouseState state;
        std::memcpy(state.auButtons, m_backend.GetMouseButtons(), kMouseButtons);
        *static_cast<MouseState*>(pState) = state;
        return S_OK;
    }
    case DeviceKind::kJoystick:
        // The answer is the state of the last Poll or Acquire; the controller is not read here.
        if (uSize != sizeof(JoystickState)) return E_INVALIDARG;
        *static_cast<JoystickState*>(pState) = m_lastJoystick;
        return S_OK;
    }
    return E_INVALIDARG;
}

DeviceCaps BufferedDevice::GetCaps()
{
    switch (m_instance.eKind) {
    case DeviceKind::kKeyboard: return {kKeyCount, 0, 0, false};
    case DeviceKind::kMouse: return {m_backend.GetMouseButtonCount(), kMouseAxes, 0, false};
    case DeviceKind::kJoystick: break;
    }
    JoystickInfo info;
    if (!m_backend.GetJoystickInfo(m_instance.uId, &info)) return {0, 0, 0, true};
    return {info.uButtons, info.uAxes, info.uHats, true};
}

HRESULT BufferedDevice::GetAxisRange(uint32_t uOffset, int32_t* pnMin, int32_t* pnMax)
{
    JoystickInfo info;
    const uint32_t uAxis = uOffset / 4;
    // The order matters: the index is checked against the array size before aRanges is touched.
    // Offset 12 means axis 3, offset 13 is refused, and a refusal leaves both outputs unwritten.
    if (m_instance.eKind != DeviceKind::kJoystick || uOffset % 4 != 0 || uAxis >= kJoystickAxes ||
        !m_backend.GetJoystickInfo(m_instance.uId, &info) || uAxis >= info.uAxes || !info.aRanges[uAxis].bReadable)
        return kObjectNotFound;
    *pnMin = info.aRanges[uAxis].nMin;
    *pnMax = info.aRanges[uAxis].nMax;
    return S_OK;
}

std::string BufferedDevice::GetInstanceName()
{
    switch (m_instance.eKind) {
    case DeviceKind::kKeyboard: return "Keyboard";
    case DeviceKind::kMouse: return "Mouse";
    case DeviceKind::kJoystick: break;
    }
    JoystickInfo info;
    return m_backend.GetJoystickInfo(m_instance.uId, &info) ? info.name : std::string();
}

HRESULT BufferedDevice::SendConstantForce(uint32_t uMagnitude)
{
    if (m_instance.eKind != DeviceKind::kJoystick) return kUnsupported;
    if (!m_bAcquired) return kNotAcquired;
    m_backend.SetJoystickForce(m_instance.uId, uMagnitude);
    return S_OK;
}

void BufferedDevice::Queue(const DeviceRecord& record)
{
    // The backend sends records to every device of a kind, so the unacquired ones drop them here.
    if (m_bAcquired) m_queue.Push(record);
}

}  // namespace port::input
