/*
 * Turns buffered key records into button events, handling them in the order read so that quick
 * presses and releases all arrive. Unlike the controller, it reports a record even when the key's
 * stored value does not change.
 */
#include "input/XKeyboardDeviceDx.h"

#include "input/InputControlTable.h"

QEL_IMPLEMENT_CLASS(XKeyboardDeviceDx, XKeyboardDeviceDx, &CLSID_XKeyboardDeviceDx);

HRESULT XKeyboardDeviceDx::Initialise(port::input::InputBackend* pBackend, uint32_t uDeviceNumber)
{
    HRESULT hr = CreateDevice(pBackend, uDeviceNumber, {port::input::DeviceKind::kKeyboard, 0});
    if (hr < 0) return hr;
    SizeState(kKeyCount, 0, 0, 0);
    hr = m_pDevice->Acquire();
    if (hr < 0) return hr;
    // Writes straight into the snapshot, so SizeState must have made kKeyCount entries before.
    return m_pDevice->GetState(m_buttonStates.data(), kKeyCount);
}

HRESULT XKeyboardDeviceDx::Update(IXDeviceState** ppState)
{
    if (ppState) *ppState = nullptr;
    uint32_t uCount = 0;
    const HRESULT hr = ReadBuffered(&uCount);
    if (hr < 0) return hr;
    for (uint32_t r = 0; r < uCount; ++r) {
        // The remainder keeps the index inside the snapshot: offset 300 would become key 44.
        const uint32_t uKey = m_records[r].uOffset % kKeyCount;
        const uint8_t uPressed = m_records[r].uData != 0 ? 1 : 0;
        m_buttonStates[uKey] = uPressed;
        for (size_t b = 0; b < m_bindings.size(); ++b) {
            // Comparing the key alone is enough, as CanServeBinding accepts only button bindings.
            if (m_bindings[b].descriptor.uControl != uKey) continue;
            CallDeviceBinding(m_bindings, b, [uPressed](QelInputDeviceEvent& e) { e.value.uPressed = uPressed; });
        }
        QelInputDeviceEvent event = MakeEvent(kInputEventButton, uKey);
        event.value.uPressed = uPressed;
        NotifyDeviceListeners(m_listeners, event);
    }
    if (ppState) *ppState = this;
    return S_OK;
}

bool XKeyboardDeviceDx::DescribeControl(uint32_t uType, uint32_t uIndex, const char** ppszName)
{
    if (uType != kInputEventButton) return false;
    // A key missing from the table counts as absent, though Update still reports it.
    const QelInput::ControlEntry* pEntry = QelInput::FindControlByCode(QelInput::GetKeyboardControls(), uIndex);
    if (!pEntry) return false;
    *ppszName = pEntry->pszName;
    return true;
}
