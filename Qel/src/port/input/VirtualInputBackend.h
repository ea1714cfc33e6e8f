#pragma once
// Input without hardware or a window: the backend of tests and headless matches. It has the SDL
// backend's shape (a keyboard and a mouse that read while they have the focus, controllers
// declared with their counts and axis ranges, four pad slots) and is fed from code or by timed
// events, which a script reader makes (input/InputScript.h).
//
// Timed events take effect at the start of the device-manager update at which the clock has
// reached their time, equal times in the order given. The clock is a function its owner installs
// (a headless match installs its logical run clock); without one, the clock reads 0 at the first
// update after a reset and 33 ms more at each update after that. It never reads the wall clock.
//
// Fed changes reach the devices as the hardware's would: a key pressed and released between two
// reads gives two records; a pad pressed and released between two reads moves its packet number
// but not its state. The keyboard starts with the focus and caps lock off; pressing CapsLock
// (scan code 58) toggles it. The mouse reports 8 buttons unless told otherwise.

#include "port/input/InputBackend.h"

#include <functional>
#include <map>
#include <vector>

namespace port::input {

// One change the virtual backend can be fed.
struct VirtualEvent
{
    enum class Kind : uint8_t
    {
        kKey,              // uControl scan code, nValue 1 down or 0 up
        kMouseButton,      // uControl button, nValue 1 or 0
        kMouseAxis,        // uControl axis (0 x, 1 y, 2 wheel), nValue the raw delta
        kFocus,            // uDevice 0 keyboard or 1 mouse, nValue 1 or 0
        kJoystickButton,   // uDevice controller, uControl button, nValue 1 or 0
        kJoystickAxis,     // uControl axis, nValue raw
        kJoystickHat,      // uControl hat, nValue hundredths of a degree or -1 centred
        kJoystickPlugged,  // nValue 1 or 0
        kPadButtons,       // uDevice slot, uControl the pad's button bits, nValue 1 or 0
        kPadThumb,         // uControl 0 left X, 1 left Y, 2 right X, 3 right Y; nValue raw
        kPadTrigger,       // uControl 0 left, 1 right; nValue 0 to 255
        kPadPlugged,       // nValue 1 or 0
    };

    uint32_t uAt = 0;  // milliseconds on the backend's clock
    Kind eKind = Kind::kKey;
    uint32_t uDevice = 0;
    uint32_t uControl = 0;
    int32_t nValue = 0;
};

class VirtualInputBackend final : public InputBackend
{
public:
    static constexpr uint32_t kDefaultStepMs = 33;

    // The process's virtual backend.
    static VirtualInputBackend& Get();

    // Everything back to its start: no keys held, focus on, caps lock off, no controllers, pads
    // unplugged and at rest, no failures, events or clock. Devices made before keep reading it.
    void Reset();

    const char* GetName() const override { return "virtual"; }
    void BeginUpdate() override;

    // ---- Feeding from code --------------------------------------------------------------
    void PressKey(uint8_t uScanCode, bool bDown);
    void MoveMouse(int32_t nDx, int32_t nDy);
    // Raw wheel units: kWheelDelta a notch, positive away from the user.
    void TurnWheel(int32_t nAmount);
    void PressMouseButton(uint32_t uButton, bool bDown);
    void SetMouseButtonCount(uint32_t uCount) { m_uMouseButtons = uCount; }
    void SetFocus(DeviceKind eKind, bool bFocus);

    // Controllers are numbered from 0 in the order declared; a device manager made afterwards
    // enumerates them. A declared controller is plugged in, at rest, its hats centred.
    uint32_t DeclareJoystick(const JoystickInfo& info);
    uint32_t GetJoystickCount() const { return static_cast<uint32_t>(m_joysticks.size()); }
    void PlugJoystick(uint32_t uJoystick, bool bPlugged);
    // Kept within the axis's range when the range can be read, as a controller reports it.
    void SetJoystickAxis(uint32_t uJoystick, uint32_t uAxis, int32_t nRaw);
    // Hundredths of a degree clockwise from up, or kHatCentred.
    void SetJoystickHat(uint32_t uJoystick, uint32_t uHat, uint32_t uValue);
    void PressJoystickButton(uint32_t uJoystick, uint32_t uButton, bool bDown);
    // The magnitude of the last constant force asked of the controller.
    uint32_t GetJoystickForce(uint32_t uJoystick) const;

    void PlugPad(uint32_t uSlot, bool bPlugged);
    void PressPadButtons(uint32_t uSlot, uint16_t uButtons, bool bDown);
    // Thumb 0 left X, 1 left Y, 2 right X, 3 right Y; Y is positive up.
    void SetPadThumb(uint32_t uSlot, uint32_t uThumb, int16_t nValue);
    // Trigger 0 left, 1 right.
    void SetPadTrigger(uint32_t uSlot, uint32_t uTrigger, uint8_t uValue);
    // The last vibration asked of the slot.
    PadVibration GetPadVibration(uint32_t uSlot) const;

    // The device's next uCount reads fail with hr (kInputLost loses the device as focus loss
    // does).
    void FailReads(const DeviceInstance& instance, HRESULT hr, uint32_t uCount);

    // ---- Timed events -------------------------------------------------------------------
    // Adds events to those waiting, kept in time order (equal times in the order given).
    void Schedule(const std::vector<VirtualEvent>& events);
    uint32_t GetPendingEventCount() const { return static_cast<uint32_t>(m_pending.size() - m_uNextEvent); }
    // The time of the next waiting event; false when none waits.
    bool GetNextEventTime(uint32_t* puAt) const;
    // Null puts back the built-in clock.
    void SetClock(std::function<uint32_t()> clock);
    // What the clock read at the last update.
    uint32_t GetLastTime() const { return m_uLastTime; }
    // Carries one event out now.
    void Apply(const VirtualEvent& event);

    // ---- InputBackend -------------------------------------------------------------------
    std::vector<JoystickInstance> EnumerateJoysticks() override;
    HRESULT GetDeviceStatus(const DeviceInstance& instance) override;
    uint32_t GetPadState(uint32_t uSlot, PadState* pState) override;
    void SetPadVibration(uint32_t uSlot, const PadVibration& vibration) override;
    bool IsCapsLockOn() override { return m_bCapsLock; }

protected:
    bool HasSystemDevice(DeviceKind) override { return true; }
    bool HasFocus(DeviceKind eKind) override;
    uint32_t GetMouseButtonCount() override { return m_uMouseButtons; }
    bool GetJoystickInfo(uint32_t uId, JoystickInfo* pInfo) override;
    bool ReadJoystick(uint32_t uId, JoystickState* pState) override;
    void SetJoystickForce(uint32_t uId, uint32_t uMagnitude) override;
    HRESULT TakeReadFailure(const DeviceInstance& instance) override;

private:
    struct Joystick
    {
        JoystickInfo info;
        JoystickState state;
        bool bPlugged = true;
        uint32_t uForce = 0;
    };
    struct Pad
    {
        PadState state;
        bool bPlugged = false;
        PadVibration vibration;
    };
    struct ReadFailure
    {
        HRESULT hr = S_OK;
        uint32_t uCount = 0;
    };

    VirtualInputBackend();

    Joystick* FindJoystick(uint32_t uId);
    const Joystick* FindJoystick(uint32_t uId) const;
    Pad* FindPad(uint32_t uSlot);
    // Moves the pad's packet number when the change changed it.
    void ChangePad(uint32_t uSlot, const std::function<void(PadState&)>& change);
    static uint64_t FailureKey(const DeviceInstance& instance);

    bool m_abFocus[2] = {true, true};
    bool m_bCapsLock = false;
    uint32_t m_uMouseButtons = kMouseButtons;
    std::vector<Joystick> m_joysticks;
    Pad m_pads[kPadSlots];
    std::map<uint64_t, ReadFailure> m_failures;

    std::vector<VirtualEvent> m_pending;
    size_t m_uNextEvent = 0;
    std::function<uint32_t()> m_clock;
    uint32_t m_uUpdates = 0;
    uint32_t m_uLastTime = 0;
};

}  // namespace port::input
