/*
 * Holds what a device keeps whatever its kind: bindings, listeners, status, owner and user.
 * Bindings pass through TakeClass both when stored and when sought, so the two sides compare
 * alike. A status change runs through ReportStatus, which builds its event with MakeEvent and
 * sends it to the listeners.
 */
#include "input/QelInputDeviceBase.h"

#include <algorithm>

// Class 5 is replaced by the device's own class, so the stored descriptor never keeps the
// wildcard. For a foreign class the answer is false, though *pStored has been written by then.
bool QelInputDeviceBase::TakeClass(const QelInputDeviceEvent& descriptor, QelInputDeviceEvent* pStored)
{
    *pStored = descriptor;
    if (descriptor.uClass == kInputDeviceAnyClass) pStored->uClass = GetDeviceClass();
    return pStored->uClass == GetDeviceClass();
}

HRESULT QelInputDeviceBase::AddBinding(const QelInputListener& listener, const QelInputDeviceEvent& descriptor)
{
    QelInputDeviceEvent stored;
    if (!TakeClass(descriptor, &stored) || !CanServeBinding(stored.uType)) return E_FAIL;
    m_bindings.push_back({listener, stored});
    return S_OK;
}

HRESULT QelInputDeviceBase::RemoveBinding(const QelInputListener& listener, const QelInputDeviceEvent& descriptor)
{
    QelInputDeviceEvent wanted;
    if (!TakeClass(descriptor, &wanted)) return E_FAIL;
    // Only the first match goes, so a binding added twice needs two removals. The descriptor's
    // value takes no part in the comparison.
    const auto it = std::find_if(m_bindings.begin(), m_bindings.end(), [&](const DeviceBinding& binding) {
        const QelInputDeviceEvent& held = binding.descriptor;
        return binding.listener == listener && held.uClass == wanted.uClass && held.uType == wanted.uType &&
               held.uDevice == wanted.uDevice && held.uControl == wanted.uControl;
    });
    if (it == m_bindings.end()) return E_FAIL;
    m_bindings.erase(it);
    return S_OK;
}

HRESULT QelInputDeviceBase::AddListener(const QelInputListener& listener)
{
    // Duplicates are kept; RemoveListener takes off one entry per call.
    m_listeners.push_back(listener);
    return S_OK;
}

HRESULT QelInputDeviceBase::RemoveListener(const QelInputListener& listener)
{
    const auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it == m_listeners.end()) return E_FAIL;
    m_listeners.erase(it);
    return S_OK;
}

HRESULT QelInputDeviceBase::SetOwner(int32_t nOwner)
{
    m_nOwner = nOwner;
    return S_OK;
}

HRESULT QelInputDeviceBase::SetOwnerAndUser(int32_t nOwner, int32_t nUser)
{
    SetOwner(nOwner);
    return SetUser(nUser);
}

HRESULT QelInputDeviceBase::SetUser(int32_t nUser)
{
    m_nUser = nUser;
    return S_OK;
}

HRESULT QelInputDeviceBase::MarkUserPending()
{
    m_nUser = kUserPending;
    return S_OK;
}

HRESULT QelInputDeviceBase::ClearUser()
{
    m_nUser = kNoUser;
    return S_OK;
}

void QelInputDeviceBase::ReportStatus(int32_t nStatus)
{
    if (m_nStatus == nStatus) return;
    // Stored before the listeners are called, so one that reads the status gets the new code, and
    // a nested report of the same code ends at the test above.
    m_nStatus = nStatus;
    QelInputDeviceEvent event = MakeEvent(kInputEventStatus, static_cast<uint32_t>(nStatus));
    event.value.nDelta = -1;
    NotifyDeviceListeners(m_listeners, event);
}

QelInputDeviceEvent QelInputDeviceBase::MakeEvent(uint32_t uType, uint32_t uControl)
{
    QelInputDeviceEvent event;
    event.uClass = GetDeviceClass();
    event.uType = uType;
    event.uDevice = m_uDeviceNumber;
    event.uControl = uControl;
    return event;
}
