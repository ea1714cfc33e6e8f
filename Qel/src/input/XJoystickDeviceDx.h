#pragma once
// A DirectInput game controller (one that is not an XInput pad): 48 buttons (the device's 0 to 31,
// then up, right, down and left of hats 0 to 3 as 32 to 47), 8 axes (X, Y, Z, rotation X, Y and
// Z, two sliders) and 4 hats, read as buffered records.
//
// - Axes: (v - min) * 2 / (max - min) - 1 over the range read at start-up, 0 when min equals max;
//   no dead zone (the input service applies one).
// - Hats: a hat record sets the hat's directions from its angle (up from 315 to 45 degrees, right
//   45 to 135, down 135 to 225, left 225 to 315, bounds inclusive, compared as 32-bit floats;
//   centred sets none) and queues a button record for each direction that changed, behind the
//   records read. The hat itself reaches nobody.
// - A record whose value equals the snapshot's is skipped entirely.
// - Rumble: a constant force of magnitude low + (high - low) * A/255 * 0.5 + (high - low) * B/255
//   over the range (0 to 1 unless set, times 10000), kept within 0 to 10000.

#include "input/XDirectInputDevice.h"

#include "XBase/QelClass.h"

#include <vector>

inline constexpr GUID CLSID_XJoystickDeviceDx = QelMakeGuid("{80699025-5511-4BBD-BEDD-911EF09A1A33}");

class XJoystickDeviceDx : public XDirectInputDevice
{
    QEL_DECLARE_CLASS()

public:
    static constexpr uint32_t kButtonCount = 48;
    static constexpr uint32_t kAxisCount = 8;
    static constexpr uint32_t kHatCount = 4;
    static constexpr uint32_t kMaxMagnitude = 10000;

    // The backend's controller uId as device uDeviceNumber.
    HRESULT Initialise(port::input::InputBackend* pBackend, uint32_t uDeviceNumber, uint32_t uId);

    HRESULT Update(IXDeviceState** ppState) override;
    uint32_t GetDeviceClass() override { return kInputDeviceGameController; }
    HRESULT SetRumble(uint8_t uAmountA, uint8_t uAmountB) override;
    HRESULT StopRumble() override { return SetRumble(0, 0); }
    HRESULT SetRumbleRange(float fLow, float fHigh);

    // The magnitude SetRumble asks for.
    uint32_t RumbleMagnitude(uint8_t uAmountA, uint8_t uAmountB) const;

protected:
    // Hat bindings are kept but never called.
    bool CanServeBinding(uint32_t uType) override
    {
        return uType == kInputEventButton || uType == kInputEventAxis || uType == kInputEventHat;
    }
    bool DescribeControl(uint32_t uType, uint32_t uIndex, const char** ppszName) override;

private:
    struct Range
    {
        int32_t nMin = 0;
        int32_t nMax = 0;
    };
    enum eHatDirection : uint32_t
    {
        kHatUp,
        kHatRight,
        kHatDown,
        kHatLeft,
        kHatDirections
    };

    float Normalise(uint32_t uAxis, int32_t nValue) const;
    // Queues the direction records of the hat records read (behind them in m_pending).
    void QueueHatDirections(uint32_t uCount);
    // False for a record that changes nothing; stores what it changes.
    bool Store(const port::input::DeviceRecord& record);
    void Report(const port::input::DeviceRecord& record);

    bool m_bPolled = false;
    Range m_ranges[kAxisCount];
    bool m_abHats[kHatCount][kHatDirections] = {};
    bool m_abPreviousHats[kHatCount][kHatDirections] = {};
    float m_fRumbleLow = 0.0f;
    float m_fRumbleHigh = 1.0f;
    port::input::DeviceCaps m_caps;
    // The records of one update: those read, then the hat directions (room for four a record,
    // taken at start-up).
    std::vector<port::input::DeviceRecord> m_pending;
};
