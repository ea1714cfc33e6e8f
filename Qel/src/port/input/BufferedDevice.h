#pragma once
// One DirectInput device object as the engine's devices use it: buffered, non-exclusive,
// foreground. It reads its backend's keyboard, mouse or game controller.
//
// - Records reach the buffer only while the device is acquired; acquiring starts an empty buffer.
// - Keyboard and mouse: acquiring needs the game window's focus (kNotAcquired otherwise). A read
//   that finds the focus gone loses the device (kInputLost, the buffer dropped); reads then
//   answer kNotAcquired until the device is acquired again.
// - Game controllers are polled: Poll compares the controller's state with the one read last and
//   queues a record for every axis, hat and button that changed, in that order. A controller that
//   is gone loses the device as above.

#include "port/input/InputRecords.h"
#include "port/input/RecordQueue.h"

#include <string>

namespace port::input {

class InputBackend;

class BufferedDevice
{
public:
    BufferedDevice(InputBackend& backend, const DeviceInstance& instance);
    ~BufferedDevice();

    BufferedDevice(const BufferedDevice&) = delete;
    BufferedDevice& operator=(const BufferedDevice&) = delete;

    const DeviceInstance& GetInstance() const { return m_instance; }
    bool IsAcquired() const { return m_bAcquired; }

    HRESULT Acquire();
    void Unacquire();
    // Controllers: queues the changes since the last poll. Others: nothing.
    HRESULT Poll();
    // Up to *puCount records, oldest first; *puCount becomes the number taken. S_OK or
    // kBufferOverflow on success; kInputLost or kNotAcquired (see above).
    HRESULT GetRecords(DeviceRecord* pRecords, uint32_t* puCount);
    // The device's state in its data format: 256 key bytes, a MouseState or a JoystickState
    // (uSize must match: E_INVALIDARG otherwise); kNotAcquired unless acquired.
    HRESULT GetState(void* pState, uint32_t uSize);
    DeviceCaps GetCaps();
    // The range of the controller axis at uOffset; kObjectNotFound for an axis the controller
    // does not report.
    HRESULT GetAxisRange(uint32_t uOffset, int32_t* pnMin, int32_t* pnMax);
    // "Keyboard", "Mouse" or the controller's own name.
    std::string GetInstanceName();
    // Controllers: both motors at the magnitude (0 to 10000). Others: kUnsupported.
    HRESULT SendConstantForce(uint32_t uMagnitude);

    // The backend's side: a record for the buffer, kept only while acquired.
    void Queue(const DeviceRecord& record);

private:
    bool IsSystemDevice() const { return m_instance.eKind != DeviceKind::kJoystick; }
    // Drops the acquisition and the buffer; the next read answers kInputLost.
    HRESULT LoseInput();
    void QueueJoystickChanges(const JoystickState& fresh);

    InputBackend& m_backend;
    DeviceInstance m_instance;
    RecordQueue m_queue;
    bool m_bAcquired = false;
    JoystickState m_lastJoystick;
};

}  // namespace port::input
