#pragma once
// The stand-in for DirectInput 8, XInput 1.3 and the WMI test that tells their controllers apart.
//
// One backend serves the whole process and outlives the engine's device managers, which are made
// again whenever the game window is made or activated:
//   SdlInputBackend      SDL2: keyboard and mouse events of the window, SDL joysticks that are
//                        not game controllers as DirectInput controllers, game controllers in the
//                        four pad slots (SdlInputBackend.h);
//   VirtualInputBackend  no hardware and no window: tests and headless matches feed the same
//                        devices from code or from a script (VirtualInputBackend.h).
// GetInputBackend picks the virtual one when virtual input is switched on (UseVirtualInput, or
// QEL_INPUT=virtual, or QEL_INPUT_SCRIPT set), else SDL's.
//
// A backend keeps what the hardware is doing (held keys and buttons, controller and pad states,
// focus); the buffered devices it makes (BufferedDevice.h) stand in for DirectInput's device
// objects, each with its own record buffer, filled while it is acquired.

#include "port/input/InputRecords.h"

#include <memory>
#include <vector>

namespace port::input {

class BufferedDevice;

class InputBackend
{
public:
    virtual ~InputBackend();

    virtual const char* GetName() const = 0;

    // Once at the start of every device-manager update, before any device is read.
    virtual void BeginUpdate() = 0;

    // ---- DirectInput --------------------------------------------------------------------
    // The game controllers attached now, in the backend's order, XInput pads marked.
    virtual std::vector<JoystickInstance> EnumerateJoysticks() = 0;
    // A device object for the keyboard, the mouse or an enumerated controller; null when there is
    // no such device (without a window system there is no keyboard and no mouse).
    std::unique_ptr<BufferedDevice> CreateDevice(const DeviceInstance& instance);
    // S_OK while the device is attached, kNotAttached otherwise.
    virtual HRESULT GetDeviceStatus(const DeviceInstance& instance) = 0;

    // ---- XInput -------------------------------------------------------------------------
    // 0 with the slot's state, or kPadNotConnected for an empty slot.
    virtual uint32_t GetPadState(uint32_t uSlot, PadState* pState) = 0;
    virtual void SetPadVibration(uint32_t uSlot, const PadVibration& vibration) = 0;

    // ---- The keyboard's toggles ---------------------------------------------------------
    virtual bool IsCapsLockOn() = 0;

protected:
    friend class BufferedDevice;

    virtual bool HasSystemDevice(DeviceKind eKind) = 0;
    // Keyboard and mouse read only while the game window has their focus.
    virtual bool HasFocus(DeviceKind eKind) = 0;
    virtual uint32_t GetMouseButtonCount() = 0;
    // False for a controller that is gone.
    virtual bool GetJoystickInfo(uint32_t uId, JoystickInfo* pInfo) = 0;
    virtual bool ReadJoystick(uint32_t uId, JoystickState* pState) = 0;
    // Both motors at a constant-force magnitude of 0 to 10000.
    virtual void SetJoystickForce(uint32_t uId, uint32_t uMagnitude) = 0;
    // A failure a test arranged for the device's next read; S_OK when there is none.
    virtual HRESULT TakeReadFailure(const DeviceInstance& instance);

    // The feeders' side: a change of a key or a mouse button (ignored when it changes nothing),
    // or a mouse motion, goes into the buffer of every acquired device of that kind.
    void PushKey(uint8_t uScanCode, bool bDown);
    void PushMouseButton(uint32_t uButton, bool bDown);
    void PushMouseMotion(uint32_t uAxis, int32_t nDelta);
    // Forgets held keys and buttons (a backend starting again).
    void ReleaseKeysAndButtons();

    const uint8_t* GetKeyStates() const { return m_auKeys; }
    const uint8_t* GetMouseButtons() const { return m_auMouseButtons; }

private:
    void Attach(BufferedDevice* pDevice);
    void Detach(BufferedDevice* pDevice);
    void Broadcast(DeviceKind eKind, const DeviceRecord& record);

    std::vector<BufferedDevice*> m_devices;
    uint8_t m_auKeys[kKeyCount] = {};
    uint8_t m_auMouseButtons[kMouseButtons] = {};
};

// The process's backend, as chosen now (see above). Each backend is made on first use and kept
// for the process.
InputBackend& GetInputBackend();

// Virtual input on or off for the managers made from now on; this overrides the environment.
void UseVirtualInput(bool bOn);
bool IsVirtualInputOn();

}  // namespace port::input
