/*
 * Clears the caller's snapshot pointer before refusing, so no stale pointer survives.
 */
#include "input/QelNullInputDevice.h"

QEL_IMPLEMENT_CLASS(QelNullInputDevice, QelNullInputDevice, &CLSID_QelNullInputDevice);

HRESULT QelNullInputDevice::Update(IXDeviceState** ppState)
{
    if (ppState) *ppState = nullptr;
    return E_NOTIMPL;
}
