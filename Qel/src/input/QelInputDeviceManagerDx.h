#pragma once
// The device manager: makes every input device at once, numbers them, keeps the list of the
// connected ones, polls them and passes their changes on (app/IQelInputDeviceManager.h).
//
// Numbering: the keyboard is 0, the mouse 1, the DirectInput game controllers attached when the
// manager is made follow from 2 in the backend's order, and the four pad slots come last (with J
// controllers, J + 2 to J + 5). The input service passes a controller's device number on as the
// pad index of its messages, so without controllers the pads are "GamePad2" to "GamePad5".
// Controllers are enumerated only here: one plugged in later needs a new manager (the input
// service makes one at every window activation); pads come and go through the connection checks.
//
// A class and a controller number within it name a device: class 0 the keyboard and class 1 the
// mouse (controller numbers other than 0 are reported as "uControllerIndex == 0" and ignored),
// class 2 the controller or pad n (n + 2), class 5 device n. A pair that names no device fails
// (E_FAIL) before any device is touched.
//
// The connection check: a full check tests every device; the incremental one, run by Update and
// by the device-list queries, tests one device every 20th call, in turn, counted by one counter
// shared by every manager.
//
// Update holds the manager for its pass and stops once nobody else does: a listener may make the
// input service let the manager go (right Alt + Return re-makes the window, and the manager with
// it), and the pass then ends after the device it was polling.

#include "input/IQelInputDevice.h"

#include "port/input/InputRecords.h"

#include "app/IQelInputDeviceManager.h"

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"

#include <functional>
#include <vector>

namespace port::input {
class InputBackend;
}

class QelInputDeviceManagerDx : public QelObject<IQelInputDeviceManager, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    static constexpr uint32_t kCheckInterval = 20;
    // The first controller's device number.
    static constexpr uint32_t kFirstController = 2;

    // Makes the devices over the process's input backend (port/input/InputBackend.h), loading
    // the input script first when QEL_INPUT_SCRIPT names one (once per process).
    QelInputDeviceManagerDx();

    QEL_BEGIN_INTERFACE_MAP(QelInputDeviceManagerDx)
        QEL_INTERFACE_ENTRY(IQelInputDeviceManager)
        QEL_INTERFACE_ENTRY(IXTypedObject)
    QEL_END_INTERFACE_MAP()

    HRESULT Start(bool bIncremental) override { return RefreshConnections(bIncremental); }
    HRESULT Update() override;
    QelInputDevice* const* GetDeviceList(uint32_t* puCount) override;
    HRESULT SetEventCallback(QelInputEventCallback pfnCallback, void* pContext, uint32_t uDeviceType) override;
    HRESULT AddListener(const QelInputListener& listener, uint32_t uClass) override;
    HRESULT RemoveListener(const QelInputListener& listener, uint32_t uClass) override;
    HRESULT AddBinding(const QelInputListener& listener, const QelInputDeviceEvent& descriptor) override;
    HRESULT RemoveBinding(const QelInputListener& listener, const QelInputDeviceEvent& descriptor) override;
    HRESULT GetDeviceState(uint32_t uClass, uint32_t uController, IXDeviceState** ppState) override;
    HRESULT GetControlName(uint32_t uClass, uint32_t uController, uint32_t uType, uint32_t uIndex,
                           XString& name) override;
    HRESULT GetDeviceName(uint32_t uClass, uint32_t uController, XString& name) override;
    HRESULT StopAllRumble() override;
    HRESULT Reserved3() override;
    HRESULT Reserved4() override;
    IQelInputDevice* GetConnectedDevice(uint32_t uIndex) override;
    int32_t GetHighestContiguousUser() override;

    // The full (false) or incremental (true) connection check.
    HRESULT RefreshConnections(bool bIncremental);
    // The incremental check, then the connected list (null entries included) with its length;
    // null when it is empty.
    IQelInputDevice* const* GetConnectedDevices(uint32_t* puCount);
    // Every device made, by device number.
    uint32_t GetDeviceCount() const { return static_cast<uint32_t>(m_deviceList.size()); }
    IQelInputDevice* GetDevice(uint32_t uNumber) const;
    // Users from 0 up held without a gap by the devices of a list, less one.
    static int32_t HighestContiguousUser(IQelInputDevice* const* apDevices, uint32_t uCount);
    // The device number of a class and controller number, or -1.
    int32_t ResolveDevice(uint32_t uClass, uint32_t uController) const;

    // Polling goes on unless suspended; a pending deactivation deactivates every connected device
    // at the next update. Nothing in the engine sets them; tests do.
    void SuspendPolling(bool bSuspend) { m_bPollingSuspended = bSuspend; }
    void RequestDeactivation() { m_bDeactivationPending = true; }

protected:
    ~QelInputDeviceManagerDx() override;

private:
    using DeviceCall = std::function<HRESULT(IQelInputDevice*)>;

    // Makes a device by class id: null, reported once per class, when the class is not registered.
    QelPtr<IQelInputDevice> MakeDevice(const GUID& clsid, const char* pszClass);
    void Append(const QelPtr<IQelInputDevice>& pDevice, bool bConnected);
    // Calls fn for every device of a listener class; E_FAIL for another class.
    HRESULT ForEachOfClass(uint32_t uClass, const DeviceCall& fn);
    // Calls fn for every connected device; 0 or the last failure.
    HRESULT ForEachConnected(const DeviceCall& fn);
    // Calls fn for the device a class and controller number name; E_FAIL when none.
    HRESULT WithDevice(uint32_t uClass, uint32_t uController, const DeviceCall& fn);
    // True once the pass's own hold is the only one.
    bool IsAbandoned() const { return m_nRefCnt.load() == 1; }

    static inline uint32_t c_uConnectionCheckCounter = 0;

    port::input::InputBackend* m_pBackend = nullptr;
    std::vector<QelPtr<IQelInputDevice>> m_deviceList;
    std::vector<IQelInputDevice*> m_connectedDeviceList;
    std::vector<port::input::JoystickInstance> m_controllerInstances;
    size_t m_uDeviceCursor = 0;
    size_t m_uConnectedCursor = 0;
    bool m_bPollingSuspended = false;
    bool m_bDeactivationPending = false;
    // SetEventCallback's listener of each class, replaced by the next call for that class.
    QelInputListener m_aClassCallbacks[3];
    // GetDeviceList's records, by connected-list entry.
    std::vector<QelInputDevice> m_records;
    std::vector<QelInputDevice*> m_recordList;
};
