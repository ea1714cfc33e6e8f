#pragma once
// The camera the player moves by hand. It remembers which input device moved it last, and each
// device has blend speeds of its own: FreeCam.<Device>.PositionBlendSpeed and LookAtBlendSpeed,
// else the key directly under FreeCam, else FreeCam's own value. The view side turns the active
// user's camera input into moves of this camera and shows it while the player takes the camera.
//
// The fields are graphical state; the run is LocalCamera's.

#include "Grubs/Cameras/LocalCamera.h"

#include <cstdint>

inline constexpr GUID CLSID_FreeViewCam = QelMakeGuid("{52914DAD-6574-48CD-95AC-40D5B8C25547}");

enum eInputDevice : int32_t
{
    kInputDevice_Keyboard = 0,
    kInputDevice_Gamepad = 1,
    kInputDevice_Mouse = 2,
    kInputDevice_Num = 3,
};

class FreeViewCam : public LocalCamera
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    void Start() override;
    // The local camera's update; then no move has arrived since.
    uint32_t GraphicalUpdate(uint32_t uGraphicalClock) override;
    const char* GetName() const override { return "FreeCam"; }
    float GetPositionBlendSpeed() const override { return ReadDeviceSpeed("PositionBlendSpeed"); }
    float GetLookAtBlendSpeed() const override { return ReadDeviceSpeed("LookAtBlendSpeed"); }

    // The desired eye and look-at move by (dx, dy, dz); the view follows with the device's speeds.
    void MoveByKeyboard(float dx, float dy, float dz) { MoveWith(kInputDevice_Keyboard, dx, dy, dz); }
    void MoveByGamepad(float dx, float dy, float dz) { MoveWith(kInputDevice_Gamepad, dx, dy, dz); }
    void MoveByMouse(float dx, float dy, float dz) { MoveWith(kInputDevice_Mouse, dx, dy, dz); }

    bool HasMoved() const { return m_bMoved; }
    int32_t GetDevice() const { return m_eDevice; }
    // "Keyboard", "Gamepad" or "Mouse".
    const char* GetDeviceName() const;

private:
    void MoveWith(int32_t eDevice, float dx, float dy, float dz);
    float ReadDeviceSpeed(const char* pszKey) const;

    int32_t m_eDevice = kInputDevice_Keyboard;
    bool m_bMoved = false;
};
