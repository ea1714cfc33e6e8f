#pragma once
// What every device class of the input library shares: its device number, its status (2 until
// its first read), its bindings and listeners, and the owner and user it is given. The status
// machine: a good read with status not 0 reports 0, a failed read with status not 1 reports 1 (a
// pad that is gone reports 2), a deactivation with status not 1 reports 1; each report goes to
// the listeners as {class, 6, device number, code, -1}, never to bindings.
//
// A binding of a type the device cannot serve is refused when it is added (E_FAIL), so that no
// update ever meets one and drops its remaining records (keyboard: buttons; mouse: buttons and
// relative axes; controller: buttons, axes and hats; pad: buttons and axes).

#include "input/IQelInputDevice.h"

#include "XBase/QEL.h"
#include "XBase/QelObject.h"

class QelInputDeviceBase : public QelObject<IQelInputDevice, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(QelInputDeviceBase)
        QEL_INTERFACE_ENTRY(IQelInputDevice)
        QEL_INTERFACE_ENTRY(IXTypedObject)
    QEL_END_INTERFACE_MAP()

    HRESULT AddBinding(const QelInputListener& listener, const QelInputDeviceEvent& descriptor) override;
    HRESULT RemoveBinding(const QelInputListener& listener, const QelInputDeviceEvent& descriptor) override;
    HRESULT AddListener(const QelInputListener& listener) override;
    HRESULT RemoveListener(const QelInputListener& listener) override;
    HRESULT Reserved1(uint32_t, uint32_t) override { return S_OK; }
    HRESULT Reserved2(uint32_t, uint32_t) override { return S_OK; }
    HRESULT Reserved3() override { return S_OK; }
    HRESULT Reserved4() override { return S_OK; }
    bool IsXInputDevice() override { return false; }

    HRESULT SetOwner(int32_t nOwner) override;
    int32_t GetOwner() override { return m_nOwner; }
    HRESULT SetOwnerAndUser(int32_t nOwner, int32_t nUser) override;
    HRESULT SetUser(int32_t nUser) override;
    int32_t GetUser() override { return m_nUser; }
    HRESULT MarkUserPending() override;
    HRESULT ClearUser() override;
    bool IsUserFree() override { return m_nUser == kNoUser; }
    bool IsUserAssigned() override { return m_nUser >= 0; }

    uint32_t GetDeviceNumber() const { return m_uDeviceNumber; }
    int32_t GetStatus() const { return m_nStatus; }
    size_t GetBindingCount() const { return m_bindings.size(); }
    size_t GetListenerCount() const { return m_listeners.size(); }

protected:
    // The binding types the device calls.
    virtual bool CanServeBinding(uint32_t uType) = 0;
    // Reports the status to the listeners unless the device has it already.
    void ReportStatus(int32_t nStatus);
    // An event of this device: its class and number, the type and the control.
    QelInputDeviceEvent MakeEvent(uint32_t uType, uint32_t uControl);

    uint32_t m_uDeviceNumber = 0;
    int32_t m_nStatus = kInputStatusDisconnected;
    DeviceBindingList m_bindings;
    DeviceListenerList m_listeners;
    int32_t m_nOwner = 0;
    int32_t m_nUser = kNoUser;

private:
    // The descriptor with the device's class for class 5; false for another class.
    bool TakeClass(const QelInputDeviceEvent& descriptor, QelInputDeviceEvent* pStored);
};
