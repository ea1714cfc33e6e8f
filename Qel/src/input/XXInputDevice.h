#pragma once
// One of the four XInput pad slots: always made, whether or not a pad is plugged in. A pad is
// polled by state: each update reads the whole state, and when its packet number moved, compares
// it with the state of the last update and reports every button and axis that changed, numbered
// as a DirectInput controller's (class 2):
//   buttons 0 X, 1 A, 2 B, 3 Y, 4 and 5 the shoulders, 8 Back, 9 Start, 10 and 11 the thumbs,
//           32 to 35 the d-pad (up, right, down, left); the others never change;
//   axes    0 and 1 the left stick, 3 and 4 the right stick (up negative; 0 within a dead zone of
//           7849 and 8689, beyond it the value / 32767 unscaled), 6 and 7 the triggers (0 up to
//           30, then the value / 255); 2 and 5 never change.
// Bindings are called first, each with a fresh event, then each listener with every changed
// button in ascending order and then every changed axis. A pad that is not there counts as at
// rest: unplugging reports status 2 and then each control that was not at rest.

#include "input/QelInputDeviceBase.h"

#include "port/input/InputRecords.h"

#include "XBase/QelClass.h"

namespace port::input {
class InputBackend;
}

inline constexpr GUID CLSID_XXInputDevice = QelMakeGuid("{3F824AB7-8549-4B13-B110-E5FEF497329C}");

class XXInputDevice : public QelInputDeviceBase
{
    QEL_DECLARE_CLASS()

public:
    static constexpr uint32_t kButtonCount = 36;
    static constexpr uint32_t kAxisCount = 8;
    static constexpr int16_t kLeftDeadZone = 7849;
    static constexpr int16_t kRightDeadZone = 8689;
    static constexpr uint8_t kTriggerThreshold = 30;

    // A pad state as compared: its buttons and axes.
    struct Decoded
    {
        uint8_t auButtons[kButtonCount] = {};
        float afAxes[kAxisCount] = {};
    };

    // Slot uUserIndex of the backend; its device number is uBaseNumber + uUserIndex.
    HRESULT Initialise(port::input::InputBackend* pBackend, uint32_t uUserIndex, uint32_t uBaseNumber);

    HRESULT Update(IXDeviceState** ppState) override;
    IXDeviceState* GetState() override { return nullptr; }
    uint32_t GetDeviceClass() override { return kInputDeviceGameController; }
    // Whether reading the slot succeeds.
    bool IsConnected() override;
    HRESULT GetControlName(uint32_t, uint32_t, XString&) override { return E_NOTIMPL; }
    HRESULT GetDeviceName(XString&) override { return E_NOTIMPL; }
    HRESULT Reserved1(uint32_t, uint32_t) override { return E_NOTIMPL; }
    HRESULT Reserved2(uint32_t, uint32_t) override { return E_NOTIMPL; }
    // Left (low-frequency) motor B * 256, right (high-frequency) motor A * 256.
    HRESULT SetRumble(uint8_t uAmountA, uint8_t uAmountB) override;
    HRESULT StopRumble() override { return SetRumble(0, 0); }
    // Kept, not used.
    HRESULT SetRumbleRange(float fLow, float fHigh);
    // Reports status 1, then whatever the slot's state says changed.
    HRESULT Deactivate() override;
    bool IsXInputDevice() override { return true; }

    uint32_t GetUserIndex() const { return m_uUserIndex; }

    static Decoded Decode(const port::input::PadState& state);
    // The bit of the pad's button word behind a button; 0 for buttons a pad never sets.
    static uint16_t ButtonBit(uint32_t uButton);
    static float StickValue(int16_t nValue, int16_t nDeadZone);
    static float TriggerValue(uint8_t uValue);

protected:
    bool CanServeBinding(uint32_t uType) override { return uType == kInputEventButton || uType == kInputEventAxis; }

private:
    // Reports what changed from the last state to this one and keeps it.
    void ReportChanges(const port::input::PadState& fresh);

    port::input::InputBackend* m_pBackend = nullptr;
    uint32_t m_uUserIndex = 0;
    uint32_t m_uBaseNumber = 0;
    port::input::PadState m_previous;
    float m_fRumbleLow = 0.0f;
    float m_fRumbleHigh = 0.0f;
};
