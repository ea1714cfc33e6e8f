#pragma once
// One input device of the engine: the keyboard, the mouse, a DirectInput game controller or an
// XInput pad slot, numbered by the device manager (QelInputDeviceManagerDx.h). Every change the
// device reads reaches its bindings (one control each) and then its listeners (everything) as a
// QelInputDeviceEvent; status changes ({class, 6, device, code, -1}) reach the listeners only.
//
// Results: 0 success, E_FAIL (0x80004005) for a plain failure, E_NOTIMPL for what a class does
// not carry out. The owner value is only kept; the user number is -1 (no user), -2 (pending) or a
// user from 0. The four reserved operations are inert.

#include "input/DeviceBinding.h"

#include "app/IQelInputDeviceManager.h"

#include "XBase/IXSerializable.h"
#include "XBase/QelGuid.h"

#include <cstdint>

class IXDeviceState;
class XString;

inline constexpr GUID IID_IQelInputDevice = QelMakeGuid("{E460158F-8425-4DEA-BB7C-DF7C28E2B4EB}");

class IQelInputDevice : public IXTypedObject
{
public:
    static constexpr int32_t kNoUser = -1;
    static constexpr int32_t kUserPending = -2;

    // Reads the device, updates its snapshot and reports every change and status change; writes
    // the snapshot (or null) to *ppState when given.
    virtual HRESULT Update(IXDeviceState** ppState) = 0;
    // The descriptor's class must be the device's, or 5 (stored as the device's); its type one
    // the device can serve.
    virtual HRESULT AddBinding(const QelInputListener& listener, const QelInputDeviceEvent& descriptor) = 0;
    // Removes the first binding with the same listener, class, type, device and index.
    virtual HRESULT RemoveBinding(const QelInputListener& listener, const QelInputDeviceEvent& descriptor) = 0;
    // Duplicates are allowed; removal takes the first equal entry.
    virtual HRESULT AddListener(const QelInputListener& listener) = 0;
    virtual HRESULT RemoveListener(const QelInputListener& listener) = 0;
    // The snapshot; null for a pad.
    virtual IXDeviceState* GetState() = 0;
    // 0 keyboard, 1 mouse, 2 game controller or pad; the null device 5.
    virtual uint32_t GetDeviceClass() = 0;
    virtual bool IsConnected() = 0;
    // The name of one control by type (0 button, 1 axis, 2 relative axis, 3 hat) and index.
    virtual HRESULT GetControlName(uint32_t uType, uint32_t uIndex, XString& name) = 0;
    virtual HRESULT GetDeviceName(XString& name) = 0;
    virtual HRESULT Reserved1(uint32_t uFirst, uint32_t uSecond) = 0;
    virtual HRESULT Reserved2(uint32_t uFirst, uint32_t uSecond) = 0;
    virtual HRESULT SetRumble(uint8_t uAmountA, uint8_t uAmountB) = 0;
    virtual HRESULT StopRumble() = 0;
    virtual HRESULT Reserved3() = 0;
    virtual HRESULT Reserved4() = 0;
    // Reports status 1 and lets go of whatever the device holds.
    virtual HRESULT Deactivate() = 0;
    virtual bool IsXInputDevice() = 0;

    virtual HRESULT SetOwner(int32_t nOwner) = 0;
    virtual int32_t GetOwner() = 0;
    virtual HRESULT SetOwnerAndUser(int32_t nOwner, int32_t nUser) = 0;
    virtual HRESULT SetUser(int32_t nUser) = 0;
    virtual int32_t GetUser() = 0;
    virtual HRESULT MarkUserPending() = 0;
    virtual HRESULT ClearUser() = 0;
    virtual bool IsUserFree() = 0;
    virtual bool IsUserAssigned() = 0;
};
