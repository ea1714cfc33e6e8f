#pragma once
// A stand-in input device manager for tests, registered with the object manager under the real
// manager's class id. Its devices and the events it hands out are scripted through one shared
// script, which tests fill before or after the service makes the manager: each Update hands
// every queued event to the callback registered for its device's type.

#include "app/IQelInputDeviceManager.h"

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace QelTest {

class FakeInputDeviceManager : public QelObject<IQelInputDeviceManager, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

    struct Script
    {
        // Index = device index; null entries are gaps in the list.
        std::vector<std::unique_ptr<QelInputDevice>> devices;
        std::deque<QelInputDeviceEvent> events;
        // "Start(0)", "Update", "Callback(<type>)" of every instance, in order.
        std::vector<std::string> calls;
        int nCreated = 0;
        int nLive = 0;
    };
    static Script& GetScript();
    // Forgets devices, events and calls.
    static void ResetScript();

    // Adds a device at the end of the list (null for a gap) and answers its index.
    static uint32_t AddDevice(uint32_t uType, bool bConnected);
    static void AddGap();
    static QelInputDevice& Device(uint32_t uIndex) { return *GetScript().devices[uIndex]; }
    static void Queue(const QelInputDeviceEvent& event) { GetScript().events.push_back(event); }

    FakeInputDeviceManager();
    ~FakeInputDeviceManager() override;

    QEL_BEGIN_INTERFACE_MAP(FakeInputDeviceManager)
        QEL_INTERFACE_ENTRY(IQelInputDeviceManager)
        QEL_INTERFACE_ENTRY(IXTypedObject)
    QEL_END_INTERFACE_MAP()

    HRESULT Start(bool bFlag) override;
    HRESULT Update() override;
    QelInputDevice* const* GetDeviceList(uint32_t* puCount) override;
    HRESULT SetEventCallback(QelInputEventCallback pfnCallback, void* pContext, uint32_t uDeviceType) override;
    // The service uses none of these: they answer E_NOTIMPL, null or -1.
    HRESULT AddListener(const QelInputListener&, uint32_t) override { return E_NOTIMPL; }
    HRESULT RemoveListener(const QelInputListener&, uint32_t) override { return E_NOTIMPL; }
    HRESULT AddBinding(const QelInputListener&, const QelInputDeviceEvent&) override { return E_NOTIMPL; }
    HRESULT RemoveBinding(const QelInputListener&, const QelInputDeviceEvent&) override { return E_NOTIMPL; }
    HRESULT GetDeviceState(uint32_t, uint32_t, IXDeviceState**) override { return E_NOTIMPL; }
    HRESULT GetControlName(uint32_t, uint32_t, uint32_t, uint32_t, XString&) override { return E_NOTIMPL; }
    HRESULT GetDeviceName(uint32_t, uint32_t, XString&) override { return E_NOTIMPL; }
    HRESULT StopAllRumble() override { return E_NOTIMPL; }
    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Reserved4() override { return E_NOTIMPL; }
    IQelInputDevice* GetConnectedDevice(uint32_t) override { return nullptr; }
    int32_t GetHighestContiguousUser() override { return -1; }

private:
    struct Callback
    {
        QelInputEventCallback pfn = nullptr;
        void* pContext = nullptr;
    };

    Callback m_aCallbacks[3];
    std::vector<QelInputDevice*> m_list;
};

// Events as the manager builds them.
QelInputDeviceEvent ButtonEvent(uint32_t uDevice, uint32_t uControl, bool bPressed);
QelInputDeviceEvent AxisEvent(uint32_t uType, uint32_t uDevice, uint32_t uControl, float fValue);
QelInputDeviceEvent MotionEvent(uint32_t uDevice, uint32_t uAxis, int32_t nDelta);
QelInputDeviceEvent PositionEvent(uint32_t uDevice, float fX, float fY);
QelInputDeviceEvent StatusEvent(uint32_t uDevice, uint32_t uState, int32_t nExtra);

}  // namespace QelTest
