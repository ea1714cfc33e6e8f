/*
 * Remembers the device of the last move and reads blend speeds under that device's name. The moved
 * mark lasts from a move until the end of the next graphical update; the device outlives both that
 * and Start.
 */
#include "Grubs/Cameras/FreeViewCam.h"

#include "Grubs/Cameras/CameraHelpers.h"

GRUBS_IMPLEMENT_TASK_CLASS(FreeViewCam, LocalCamera, XEntityClass, &CLSID_FreeViewCam);

void FreeViewCam::Start()
{
    LocalCamera::Start();
    m_bMoved = false;
}

uint32_t FreeViewCam::GraphicalUpdate(uint32_t uGraphicalClock)
{
    LocalCamera::GraphicalUpdate(uGraphicalClock);
    m_bMoved = false;
    return 0;
}

const char* FreeViewCam::GetDeviceName() const
{
    static const char* const c_names[kInputDevice_Num] = {"Keyboard", "Gamepad", "Mouse"};
    // An index outside 0 to 2, such as 3, yields the keyboard's name.
    return m_eDevice >= 0 && m_eDevice < kInputDevice_Num ? c_names[m_eDevice] : c_names[kInputDevice_Keyboard];
}

void FreeViewCam::MoveWith(int32_t eDevice, float dx, float dy, float dz)
{
    m_eDevice = eDevice;
    m_bMoved = true;
    MoveBy({dx, dy, dz});
}

float FreeViewCam::ReadDeviceSpeed(const char* pszKey) const
{
    float fSpeed = 0.0f;
    CameraHelpers::ReadCameraFloat(fSpeed, GetName(), GetDeviceName(), pszKey);
    return fSpeed;
}
