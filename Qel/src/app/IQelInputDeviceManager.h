#pragma once
// What the input service uses of the engine's input device manager: the manager polls its devices
// and hands each change to the callback registered for the device's type as one event record.
// The manager's class (QelInputDeviceManagerDx) belongs to the users-and-input library; the input
// service makes it by class identifier through the object manager.

#include "XBase/IXSerializable.h"
#include "XBase/QelGuid.h"

#include <cstdint>

inline constexpr GUID CLSID_QelInputDeviceManagerDx = QelMakeGuid("{6A560EEB-08AC-41E5-816F-9087ABF7A764}");
inline constexpr GUID IID_IQelInputDeviceManager = QelMakeGuid("{3F0C6A2E-5B71-4D8E-9A1C-7E2D40B6F913}");

// Device types, also the selector of SetEventCallback.
enum eQelInputDeviceType : uint32_t
{
    kInputDeviceKeyboard = 0,
    kInputDeviceMouse = 1,
    kInputDeviceGameController = 2,
};

// Event types of QelInputDeviceEvent.
enum eQelInputEventType : uint32_t
{
    kInputEventButton = 0,          // key or button: value.uPressed
    kInputEventAxis = 1,            // absolute axis: value.fValue
    kInputEventRelativeAxis = 2,    // relative motion: value.nDelta
    kInputEventHat = 3,             // hat angle in radians: value.fValue
    kInputEventAbsolutePosition = 4,  // x in value.fValue, y in fSecondValue
    kInputEventStatus = 6,          // state in uControl; a controller's extra in value.nDelta
};

struct QelInputDeviceEvent
{
    uint32_t uType = kInputEventButton;
    uint32_t uDevice = 0;   // index in the manager's device list
    uint32_t uControl = 0;  // key code, button, axis, hat or state
    union
    {
        uint8_t uPressed;
        float fValue;
        int32_t nDelta;
    } value = {};
    float fSecondValue = 0;
};

struct QelInputDevice
{
    static constexpr uint32_t kKeyCount = 256;
    // The high bit of a key-state byte is set while the key is down.
    static constexpr uint8_t kKeyDown = 0x80;

    uint32_t uType = kInputDeviceKeyboard;  // other values for other kinds of device
    bool bConnected = false;
    uint8_t auKeyState[kKeyCount] = {};  // a keyboard's keys, by DirectInput scan code
};

// Called inside Update for every event of the devices of the type it was registered for; the
// manager ignores the result.
using QelInputEventCallback = HRESULT (*)(void* pContext, const QelInputDeviceEvent& event);

class IQelInputDeviceManager : public IXTypedObject
{
public:
    // The input service starts the manager with false.
    virtual HRESULT Start(bool bFlag) = 0;
    // Polls every device and calls the registered callbacks.
    virtual HRESULT Update() = 0;
    // The device list (entries may be null) with its count in *puCount, or null when there are none.
    virtual QelInputDevice* const* GetDeviceList(uint32_t* puCount) = 0;
    // One callback per device type; a later call for the same type replaces the earlier one.
    virtual HRESULT SetEventCallback(QelInputEventCallback pfnCallback, void* pContext, uint32_t uDeviceType) = 0;
};
