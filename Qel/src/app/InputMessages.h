#pragma once
// The input messages: what the input service makes of device events (and the window callback of
// window mouse messages), passed along the service's listener list. Fields follow the kind in
// the order listed; "device" is the device's index in the input device manager's list.

#include "app/Message.h"

#include <cstdint>

inline constexpr uint16_t kMsgKeyboard = 0x1000;
inline constexpr uint16_t kMsgKeyboardStatus = 0x1002;
inline constexpr uint16_t kMsgJoystickStatus = 0x1003;
inline constexpr uint16_t kMsgMouseStatus = 0x1004;
inline constexpr uint16_t kMsgJoystickButton = 0x1005;
inline constexpr uint16_t kMsgJoystickAxis = 0x1006;
inline constexpr uint16_t kMsgMouseEvent = 0x1007;
inline constexpr uint16_t kMsgJoystickPov = 0x1009;
inline constexpr uint16_t kMsgPointerEvent = 0x100A;
inline constexpr uint16_t kMsgAccelerometerEvent = 0x100B;

// Device states of a status message.
inline constexpr uint32_t kInputDeviceConnected = 0;
inline constexpr uint32_t kInputDeviceNotConnected = 2;
inline constexpr uint32_t kInputStatusNoExtra = 0xFFFFFFFF;

class KeyboardMessage : public Message
{
public:
    KeyboardMessage(uint32_t uKeyCode, bool bPressed)
        : Message(kMsgKeyboard), m_uKeyCode(uKeyCode), m_uPressed(bPressed ? 1 : 0)
    {
    }
    // DirectInput scan-code numbering (1 Escape, 0x1C Return, 0xB8 right Alt).
    uint32_t GetKeyCode() const { return m_uKeyCode; }
    bool IsPressed() const { return m_uPressed == 1; }

private:
    uint32_t m_uKeyCode;
    uint8_t m_uPressed;
};

// Kinds kMsgKeyboardStatus (device 0), kMsgJoystickStatus and kMsgMouseStatus.
class StatusMessage : public Message
{
public:
    StatusMessage(uint16_t uKind, uint32_t uDevice, uint32_t uState, uint32_t uExtra)
        : Message(uKind), m_uDevice(uDevice), m_uState(uState), m_uExtra(uExtra)
    {
    }
    uint32_t GetDevice() const { return m_uDevice; }
    uint32_t GetState() const { return m_uState; }
    uint32_t GetExtra() const { return m_uExtra; }

private:
    uint32_t m_uDevice;
    uint32_t m_uState;
    uint32_t m_uExtra;
};

class JoystickButtonMessage : public Message
{
public:
    JoystickButtonMessage(uint32_t uDevice, uint8_t uButton, bool bPressed)
        : Message(kMsgJoystickButton), m_uDevice(uDevice), m_uButton(uButton), m_uPressed(bPressed ? 1 : 0)
    {
    }
    uint32_t GetDevice() const { return m_uDevice; }
    uint8_t GetButton() const { return m_uButton; }
    bool IsPressed() const { return m_uPressed == 1; }

private:
    uint32_t m_uDevice;
    uint8_t m_uButton;
    uint8_t m_uPressed;
};

class JoystickAxisMessage : public Message
{
public:
    JoystickAxisMessage(uint32_t uDevice, uint8_t uAxis, float fValue)
        : Message(kMsgJoystickAxis), m_uDevice(uDevice), m_uAxis(uAxis), m_fValue(fValue)
    {
    }
    uint32_t GetDevice() const { return m_uDevice; }
    uint8_t GetAxis() const { return m_uAxis; }
    // In [-1, 1], 0 inside the dead zone.
    float GetValue() const { return m_fValue; }

private:
    uint32_t m_uDevice;
    uint8_t m_uAxis;
    float m_fValue;
};

class MouseEventMessage : public Message
{
public:
    enum : uint32_t
    {
        kMove = 0,
        kDoubleClick = 1,
        kButtonDown = 2,
        kButtonUp = 3,
        kWheel = 4,
        kAbsolutePosition = 5,
    };
    // 0 left, 1 middle, 2 right, 3 + n extra button n; kNoButton for motion and wheel.
    static constexpr uint32_t kNoButton = 8;

    MouseEventMessage() : Message(kMsgMouseEvent) {}

    void Set(uint32_t uEvent, uint32_t uButton, uint16_t uX, uint16_t uY, uint8_t uKeyState, float fPositionX,
             float fPositionY, float fWheel);

    uint32_t GetEvent() const { return m_uEvent; }
    uint32_t GetButton() const { return m_uButton; }
    // Relative motion, or client coordinates for a window mouse message.
    uint16_t GetX() const { return m_uX; }
    uint16_t GetY() const { return m_uY; }
    // The key and button flags of a window mouse message; 0 from the input service.
    uint8_t GetKeyState() const { return m_uKeyState; }
    float GetPositionX() const { return m_fPositionX; }
    float GetPositionY() const { return m_fPositionY; }
    float GetWheel() const { return m_fWheel; }

private:
    uint32_t m_uEvent = kMove;
    uint32_t m_uButton = 0;
    uint16_t m_uX = 0;
    uint16_t m_uY = 0;
    uint8_t m_uKeyState = 0;
    float m_fPositionX = 0;
    float m_fPositionY = 0;
    float m_fWheel = 0;
};

class JoystickPovMessage : public Message
{
public:
    JoystickPovMessage(uint32_t uDevice, uint8_t uHat, float fAngle)
        : Message(kMsgJoystickPov), m_uDevice(uDevice), m_uHat(uHat), m_fAngle(fAngle)
    {
    }
    uint32_t GetDevice() const { return m_uDevice; }
    uint8_t GetHat() const { return m_uHat; }
    // Radians; negative when the hat is centred.
    float GetAngle() const { return m_fAngle; }
    // 0 centred, else 1 (up) to 8 going round in 45-degree sectors centred on multiples of pi/4.
    uint32_t GetDirection() const;

private:
    uint32_t m_uDevice;
    uint8_t m_uHat;
    float m_fAngle;
};

class PointerEventMessage : public Message
{
public:
    PointerEventMessage(const float (&afValues)[4], uint32_t uPointerId)
        : Message(kMsgPointerEvent),
          m_afValues{afValues[0], afValues[1], afValues[2], afValues[3]},
          m_uPointerId(uPointerId)
    {
    }
    float GetValue(uint32_t uIndex) const { return uIndex < 4 ? m_afValues[uIndex] : 0.0f; }
    uint32_t GetPointerId() const { return m_uPointerId; }

private:
    float m_afValues[4];
    uint32_t m_uPointerId;
};

class AccelerometerEventMessage : public Message
{
public:
    AccelerometerEventMessage(float fX, float fY, float fZ, uint8_t uFirst, uint8_t uSecond)
        : Message(kMsgAccelerometerEvent), m_fX(fX), m_fY(fY), m_fZ(fZ), m_auBytes{uFirst, uSecond}
    {
    }
    float GetX() const { return m_fX; }
    float GetY() const { return m_fY; }
    float GetZ() const { return m_fZ; }
    uint8_t GetByte(uint32_t uIndex) const { return uIndex < 2 ? m_auBytes[uIndex] : 0; }

private:
    float m_fX;
    float m_fY;
    float m_fZ;
    uint8_t m_auBytes[2];
};
