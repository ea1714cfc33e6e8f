#pragma once
// The keyboard: one button per scan code (256), read as buffered records. The first full read at
// start-up stores the stand-in's own 0x80 for keys held then; every later change stores 0 or 1.
// Each record updates the snapshot, then calls the bindings of its key and every listener with
// {0, 0, device number, scan code, 0 or 1}.

#include "input/XDirectInputDevice.h"

#include "XBase/QelClass.h"

inline constexpr GUID CLSID_XKeyboardDeviceDx = QelMakeGuid("{D2ECE927-CDB0-4455-A5CE-F690FAC9F453}");

class XKeyboardDeviceDx : public XDirectInputDevice
{
    QEL_DECLARE_CLASS()

public:
    static constexpr uint32_t kKeyCount = 256;

    // The backend's keyboard as device uDeviceNumber: made, acquired and read whole. The error of
    // the step that failed, the device keeping what it had set up.
    HRESULT Initialise(port::input::InputBackend* pBackend, uint32_t uDeviceNumber);

    HRESULT Update(IXDeviceState** ppState) override;
    uint32_t GetDeviceClass() override { return kInputDeviceKeyboard; }

protected:
    bool CanServeBinding(uint32_t uType) override { return uType == kInputEventButton; }
    bool RetriesLostInput() override { return true; }
    bool DescribeControl(uint32_t uType, uint32_t uIndex, const char** ppszName) override;
};
