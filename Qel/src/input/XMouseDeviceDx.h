#pragma once
// The mouse: relative axes 0, 1 and 2 (X, Y, wheel) and buttons 0 to 7, as many of each as the
// mouse reports, read as buffered records.
//
// A relative axis keeps the last delta read until an update reads no record at all; then each
// axis not at 0 goes back to 0 and is reported once more with 0. A record naming a button or an
// axis the mouse does not report is reported as a failed check and skipped (no state change, no
// call), so a mouse with fewer buttons than a record names never writes past its snapshot.

#include "input/XDirectInputDevice.h"

#include "XBase/QelClass.h"

inline constexpr GUID CLSID_XMouseDeviceDx = QelMakeGuid("{1CFDD8E2-80C8-429F-9BCD-BDFC66C71C99}");

class XMouseDeviceDx : public XDirectInputDevice
{
    QEL_DECLARE_CLASS()

public:
    static constexpr int32_t kXM_BUTTON1 = 0;
    static constexpr int32_t kXM_BUTTON8 = 7;

    // The backend's mouse as device uDeviceNumber, sized to its reported buttons and axes.
    HRESULT Initialise(port::input::InputBackend* pBackend, uint32_t uDeviceNumber);

    HRESULT Update(IXDeviceState** ppState) override;
    uint32_t GetDeviceClass() override { return kInputDeviceMouse; }

protected:
    bool CanServeBinding(uint32_t uType) override
    {
        return uType == kInputEventButton || uType == kInputEventRelativeAxis;
    }
    bool DescribeControl(uint32_t uType, uint32_t uIndex, const char** ppszName) override;

private:
    void ResetMovedAxes();
    // False, after the report, for a record the snapshot cannot hold.
    bool Store(const port::input::DeviceRecord& record, bool* pbAxis, uint32_t* puControl);
    void Report(const port::input::DeviceRecord& record, bool bAxis, uint32_t uControl);
};
