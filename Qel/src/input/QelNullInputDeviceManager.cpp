/*
 * Answers an empty device list and borrows the real manager's user count, so both managers agree
 * on the result for no devices.
 */
#include "input/QelNullInputDeviceManager.h"

#include "input/QelInputDeviceManagerDx.h"

QEL_IMPLEMENT_CLASS(QelNullInputDeviceManager, QelNullInputDeviceManager, &CLSID_QelNullInputDeviceManager);

QelInputDevice* const* QelNullInputDeviceManager::GetDeviceList(uint32_t* puCount)
{
    if (puCount) *puCount = 0;
    return nullptr;
}

int32_t QelNullInputDeviceManager::GetHighestContiguousUser()
{
    return QelInputDeviceManagerDx::HighestContiguousUser(nullptr, 0);
}
