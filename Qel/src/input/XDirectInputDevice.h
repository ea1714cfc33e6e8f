#pragma once
// What the keyboard, mouse and game controller classes share: a buffered device object of the
// input stand-in (port/input/BufferedDevice.h), its read buffer, the snapshot, and the read that
// starts every update.
//
// The read: a failed read reports status 1; a mouse or controller whose input was lost (focus
// gone, controller unplugged) stops there until the next update, while every other failure, and
// every failure of the keyboard, is followed by one acquisition and one more read. A good read
// reports status 0. Records dropped because the buffer was full are simply gone.
//
// Control names: the keyboard's keys are named by the engine's control table; other controls get
// "Button ", "Axis ", "Diff " or "POV " and their index. The answer is 0 for a control the device
// has and kObjectNotFound otherwise, the fallback name written either way.

#include "input/QelInputDeviceBase.h"
#include "input/XDeviceState.h"

#include "port/input/BufferedDevice.h"

#include <array>
#include <memory>

namespace port::input {
class InputBackend;
}

class XDirectInputDevice : public QelInputDeviceBase, public XDeviceState
{
public:
    IXDeviceState* GetState() override { return this; }
    // False without a device object; otherwise whether the backend reports the device attached.
    bool IsConnected() override;
    HRESULT GetControlName(uint32_t uType, uint32_t uIndex, XString& name) override;
    HRESULT GetDeviceName(XString& name) override;
    // Keyboard and mouse do not rumble.
    HRESULT SetRumble(uint8_t, uint8_t) override { return S_OK; }
    HRESULT StopRumble() override { return S_OK; }
    HRESULT Deactivate() override;

protected:
    ~XDirectInputDevice() override;

    // Makes the device object of the instance for the device number; E_FAIL when there is none.
    HRESULT CreateDevice(port::input::InputBackend* pBackend, uint32_t uDeviceNumber,
                         const port::input::DeviceInstance& instance);
    // The buffered read (see above); the records are in m_records.
    HRESULT ReadBuffered(uint32_t* puCount);
    // Whether a read that lost its input acquires again at once (the keyboard does).
    virtual bool RetriesLostInput() { return false; }
    // Whether the device has the control, and its own name when it has one.
    virtual bool DescribeControl(uint32_t uType, uint32_t uIndex, const char** ppszName) = 0;

    port::input::InputBackend* m_pBackend = nullptr;  // the process's: it outlives every device
    std::unique_ptr<port::input::BufferedDevice> m_pDevice;
    std::array<port::input::DeviceRecord, port::input::kRecordBufferSize> m_records;
};
