#pragma once
// The engine's input device manager as the input service and the game see it: the manager polls
// its numbered devices (keyboard 0, mouse 1, game controllers from 2, then the four pads) and
// hands each change as one event record to the listeners of the device's class and to the
// bindings of the one control. The manager's class (QelInputDeviceManagerDx) belongs to the input
// library (input/); the input service makes it by class identifier through the object manager.

#include "XBase/IXSerializable.h"
#include "XBase/QelGuid.h"

#include <cstdint>

class IQelInputDevice;
class IXDeviceState;
class XString;

inline constexpr GUID CLSID_QelInputDeviceManagerDx = QelMakeGuid("{6A560EEB-08AC-41E5-816F-9087ABF7A764}");
inline constexpr GUID IID_IQelInputDeviceManager = QelMakeGuid("{3F0C6A2E-5B71-4D8E-9A1C-7E2D40B6F913}");

// Device classes, also the selector of SetEventCallback and of the listener calls.
enum eQelInputDeviceType : uint32_t
{
    kInputDeviceKeyboard = 0,
    kInputDeviceMouse = 1,
    kInputDeviceGameController = 2,
    // Every class, in listener and binding calls; the null device's own class.
    kInputDeviceAnyClass = 5,
};

// The status codes of status events.
enum eQelInputDeviceStatus : uint32_t
{
    kInputStatusActive = 0,
    kInputStatusLost = 1,
    kInputStatusDisconnected = 2,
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

// In memory only; a binding keeps one as its descriptor.
struct QelInputDeviceEvent
{
    uint32_t uClass = kInputDeviceKeyboard;  // of the reporting device
    uint32_t uType = kInputEventButton;
    uint32_t uDevice = 0;   // the device number: its index in the manager's device list
    uint32_t uControl = 0;  // key code, button, axis, hat or status code
    union
    {
        uint8_t uPressed;
        float fValue;
        int32_t nDelta;         // also -1 in every status event
    } value = {};
    float fSecondValue = 0;  // the devices never write it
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

// Called inside Update for every event of the devices of the class it was registered for; the
// manager ignores the result. Listeners must leave the manager's lists alone while it calls them.
using QelInputEventCallback = HRESULT (*)(void* pContext, const QelInputDeviceEvent& event);

// A listener or the listener of a binding: the function and its context. Removal compares both.
struct QelInputListener
{
    QelInputEventCallback pfnCallback = nullptr;
    void* pContext = nullptr;

    bool operator==(const QelInputListener&) const = default;
};

// Operations that a class does not carry out answer E_NOTIMPL; a class or a controller number that
// names no device answers E_FAIL.
class IQelInputDeviceManager : public IXTypedObject
{
public:
    // Checks the connection of every device (false, as the input service starts the manager) or,
    // incrementally, of one device every 20th call (true).
    virtual HRESULT Start(bool bIncremental) = 0;
    // The incremental check, then every connected device is polled and reports its changes.
    virtual HRESULT Update() = 0;
    // One record per entry of the connected list (null where the entry is null), refreshed from
    // the devices on every call, with its count in *puCount; null when there are none.
    virtual QelInputDevice* const* GetDeviceList(uint32_t* puCount) = 0;
    // One callback per device class; a later call for the same class replaces the earlier one.
    virtual HRESULT SetEventCallback(QelInputEventCallback pfnCallback, void* pContext, uint32_t uDeviceType) = 0;

    // Listeners hear everything of the devices of a class: 0 the keyboard, 1 the mouse, 2 every
    // controller and pad (connected or not), 5 every device. A listener added twice is called
    // twice and removed once per call.
    virtual HRESULT AddListener(const QelInputListener& listener, uint32_t uClass) = 0;
    virtual HRESULT RemoveListener(const QelInputListener& listener, uint32_t uClass) = 0;
    // A binding hears one control: the descriptor's class, type and index, with the controller
    // number within the class in its device field. Status events never reach bindings.
    virtual HRESULT AddBinding(const QelInputListener& listener, const QelInputDeviceEvent& descriptor) = 0;
    virtual HRESULT RemoveBinding(const QelInputListener& listener, const QelInputDeviceEvent& descriptor) = 0;

    // The snapshot of a device by class and controller number (null for a pad).
    virtual HRESULT GetDeviceState(uint32_t uClass, uint32_t uController, IXDeviceState** ppState) = 0;
    virtual HRESULT GetControlName(uint32_t uClass, uint32_t uController, uint32_t uType, uint32_t uIndex,
                                   XString& name) = 0;
    virtual HRESULT GetDeviceName(uint32_t uClass, uint32_t uController, XString& name) = 0;
    // Forwarded to every connected device: 0 or the last failure.
    virtual HRESULT StopAllRumble() = 0;
    virtual HRESULT Reserved3() = 0;
    virtual HRESULT Reserved4() = 0;
    // The connected list's entry (null for a device that is not connected, and after a report for
    // an index past the list).
    virtual IQelInputDevice* GetConnectedDevice(uint32_t uIndex) = 0;
    // How many users from 0 up, less one, are held by connected devices without a gap: -1 when
    // no connected device holds user 0.
    virtual int32_t GetHighestContiguousUser() = 0;
};
