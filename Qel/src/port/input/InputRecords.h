#pragma once
// The vocabulary of the input stand-in (port/input), with the values the engine's input devices
// were written against: DirectInput 8 result codes, buffered records and data formats, and the
// XInput 1.3 pad state. Nothing here is taken from either platform's headers; the numbers are the
// ones the devices compare with and pass on.

#include "XBase/QelTypes.h"

#include <cstdint>
#include <string>

namespace port::input {

// ---- Results --------------------------------------------------------------------------------
// A read that found the device without its focus (its records are gone) or unplugged.
inline constexpr HRESULT kInputLost = static_cast<HRESULT>(0x8007001Eu);
// A read or a state query of a device that is not acquired; also the answer of an acquisition
// that cannot be had (no focus).
inline constexpr HRESULT kNotAcquired = static_cast<HRESULT>(0x8007000Cu);
// A successful read after which records had been dropped: the buffer was full.
inline constexpr HRESULT kBufferOverflow = 1;
// The device-status query's answer for a device that is not attached.
inline constexpr HRESULT kNotAttached = 1;
// An axis (or another object) the device does not have.
inline constexpr HRESULT kObjectNotFound = static_cast<HRESULT>(0x80070002u);
// An operation the device cannot carry out (rumble on a keyboard).
inline constexpr HRESULT kUnsupported = static_cast<HRESULT>(0x80004001u);
// The pad-state read's answer for an empty slot.
inline constexpr uint32_t kPadNotConnected = 1167;

// ---- Devices --------------------------------------------------------------------------------
enum class DeviceKind : uint8_t
{
    kKeyboard,
    kMouse,
    kJoystick,
};

// Which device a buffered device reads: the keyboard, the mouse (uId 0) or a game controller by
// the identifier the enumeration gave it.
struct DeviceInstance
{
    DeviceKind eKind = DeviceKind::kKeyboard;
    uint32_t uId = 0;

    bool operator==(const DeviceInstance&) const = default;
};

// One game controller of an enumeration. XInput pads are served by the pad slots and are marked,
// so that the device manager leaves them out of its controllers.
struct JoystickInstance
{
    uint32_t uId = 0;
    bool bXInput = false;
};

// Buffered records hold at most this many changes per device between two reads.
inline constexpr uint32_t kRecordBufferSize = 50;

// A buffered record: the offset of the object in the device's data format and its new data.
struct DeviceRecord
{
    uint32_t uOffset = 0;
    uint32_t uData = 0;

    bool operator==(const DeviceRecord&) const = default;
};

// Offsets of the data formats. Keyboard records carry the scan code as their offset and 0x80 or 0
// as their data.
inline constexpr uint32_t kKeyDown = 0x80;
inline constexpr uint32_t kKeyCount = 256;

// The extended mouse format: three relative axes (X, Y, wheel) and eight buttons.
inline constexpr uint32_t kMouseAxisOffset = 0;   // axis a at 4a
inline constexpr uint32_t kMouseButtonOffset = 12;  // button b at 12 + b
inline constexpr uint32_t kMouseAxes = 3;
inline constexpr uint32_t kMouseButtons = 8;
// The wheel moves 120 a notch.
inline constexpr int32_t kWheelDelta = 120;

struct MouseState
{
    int32_t anAxes[kMouseAxes] = {};
    uint8_t auButtons[kMouseButtons] = {};  // 0x80 while down
};

// The standard joystick format: eight absolute axes (X, Y, Z, rotation X, Y and Z, two sliders),
// four hats and 32 buttons, 80 bytes in all.
inline constexpr uint32_t kJoystickAxes = 8;
inline constexpr uint32_t kJoystickHats = 4;
inline constexpr uint32_t kJoystickButtons = 32;
inline constexpr uint32_t kJoystickAxisOffset = 0;     // axis a at 4a
inline constexpr uint32_t kJoystickHatOffset = 32;     // hat h at 32 + 4h
inline constexpr uint32_t kJoystickButtonOffset = 48;  // button b at 48 + b
// A centred hat reads 0xFFFF in its low 16 bits; others read hundredths of a degree clockwise
// from up.
inline constexpr uint32_t kHatCentred = 0xFFFFFFFF;

struct JoystickState
{
    int32_t anAxes[kJoystickAxes] = {};
    uint32_t auHats[kJoystickHats] = {kHatCentred, kHatCentred, kHatCentred, kHatCentred};
    uint8_t auButtons[kJoystickButtons] = {};  // 0x80 while down

    bool operator==(const JoystickState&) const = default;
};

struct AxisRange
{
    int32_t nMin = -32768;
    int32_t nMax = 32767;
    // False: the range query fails for the axis.
    bool bReadable = true;
};

// What a game controller reports of itself. Counts beyond the format's are not reachable.
struct JoystickInfo
{
    std::string name;
    uint32_t uButtons = kJoystickButtons;
    uint32_t uAxes = kJoystickAxes;
    uint32_t uHats = 1;
    AxisRange aRanges[kJoystickAxes];
};

// A device's capabilities: object counts and whether it must be polled before each read.
struct DeviceCaps
{
    uint32_t uButtons = 0;
    uint32_t uAxes = 0;
    uint32_t uHats = 0;
    bool bPolled = false;
};

// ---- Pads -----------------------------------------------------------------------------------
inline constexpr uint32_t kPadSlots = 4;

// The pad's button word.
namespace PadButton {
inline constexpr uint16_t kDpadUp = 0x0001;
inline constexpr uint16_t kDpadDown = 0x0002;
inline constexpr uint16_t kDpadLeft = 0x0004;
inline constexpr uint16_t kDpadRight = 0x0008;
inline constexpr uint16_t kStart = 0x0010;
inline constexpr uint16_t kBack = 0x0020;
inline constexpr uint16_t kLeftThumb = 0x0040;
inline constexpr uint16_t kRightThumb = 0x0080;
inline constexpr uint16_t kLeftShoulder = 0x0100;
inline constexpr uint16_t kRightShoulder = 0x0200;
inline constexpr uint16_t kA = 0x1000;
inline constexpr uint16_t kB = 0x2000;
inline constexpr uint16_t kX = 0x4000;
inline constexpr uint16_t kY = 0x8000;
}  // namespace PadButton

// One reading of a pad. The packet number changes whenever anything else may have.
struct PadState
{
    uint32_t uPacketNumber = 0;
    uint16_t uButtons = 0;
    uint8_t uLeftTrigger = 0;
    uint8_t uRightTrigger = 0;
    int16_t nThumbLX = 0;
    int16_t nThumbLY = 0;
    int16_t nThumbRX = 0;
    int16_t nThumbRY = 0;

    // Equal readings apart from the packet number.
    bool SameControls(const PadState& other) const
    {
        return uButtons == other.uButtons && uLeftTrigger == other.uLeftTrigger &&
               uRightTrigger == other.uRightTrigger && nThumbLX == other.nThumbLX && nThumbLY == other.nThumbLY &&
               nThumbRX == other.nThumbRX && nThumbRY == other.nThumbRY;
    }
};

// Motor speeds of a pad: low frequency (left) and high frequency (right), 0 to 65535.
struct PadVibration
{
    uint16_t uLow = 0;
    uint16_t uHigh = 0;

    bool operator==(const PadVibration&) const = default;
};

}  // namespace port::input
