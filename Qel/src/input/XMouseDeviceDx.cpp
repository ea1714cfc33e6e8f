/*
 * Turns buffered mouse records into a snapshot of axis deltas and button states, and into events
 * for bindings and listeners. Initialise sizes the snapshot from what the mouse reports and fills
 * in the buttons already held. Each update then takes the records in order, storing one in the
 * snapshot before reporting it, so a callback that looks at the snapshot finds the new value
 * there. An update that reads no record clears the deltas left by earlier ones instead.
 */
#include "input/XMouseDeviceDx.h"

#include "XBase/QelAssert.h"

QEL_IMPLEMENT_CLASS(XMouseDeviceDx, XMouseDeviceDx, &CLSID_XMouseDeviceDx);

namespace {

// Axis records sit at offsets 0, 4 and 8, so offset / 4 is the axis index and the wheel is 8 / 4 =
// 2.
constexpr uint32_t kMouseWheelOffset = 8;

}  // namespace

HRESULT XMouseDeviceDx::Initialise(port::input::InputBackend* pBackend, uint32_t uDeviceNumber)
{
    HRESULT hr = CreateDevice(pBackend, uDeviceNumber, {port::input::DeviceKind::kMouse, 0});
    if (hr < 0) return hr;
    const port::input::DeviceCaps caps = m_pDevice->GetCaps();
    // Must come before any record is stored: Store checks its indexes against the sizes set here.
    SizeState(caps.uButtons, 0, caps.uAxes, 0);
    hr = m_pDevice->Acquire();
    if (hr < 0) return hr;
    port::input::MouseState state;
    hr = m_pDevice->GetState(&state, sizeof state);
    if (hr < 0) return hr;
    // Buttons held at start enter the snapshot without an event. The loop stops at the shorter of
    // the two arrays.
    for (size_t b = 0; b < m_buttonStates.size() && b < port::input::kMouseButtons; ++b)
        m_buttonStates[b] = state.auButtons[b] != 0 ? 1 : 0;
    return S_OK;
}

HRESULT XMouseDeviceDx::Update(IXDeviceState** ppState)
{
    if (ppState) *ppState = nullptr;
    uint32_t uCount = 0;
    const HRESULT hr = ReadBuffered(&uCount);
    if (hr < 0) return hr;
    // A batch holding only button records still counts as input: after a move of 5, an update that
    // reads just a click leaves the delta at 5.
    if (uCount == 0) ResetMovedAxes();
    for (uint32_t r = 0; r < uCount; ++r) {
        bool bAxis = false;
        uint32_t uControl = 0;
        if (Store(m_records[r], &bAxis, &uControl)) Report(m_records[r], bAxis, uControl);
    }
    if (ppState) *ppState = this;
    return S_OK;
}

void XMouseDeviceDx::ResetMovedAxes()
{
    for (size_t a = 0; a < m_diffs.size(); ++a) {
        if (m_diffs[a] == 0) continue;
        m_diffs[a] = 0;
        // Only listeners are told of the return to 0; the bindings are not called here.
        QelInputDeviceEvent event = MakeEvent(kInputEventRelativeAxis, static_cast<uint32_t>(a));
        event.value.nDelta = 0;
        NotifyDeviceListeners(m_listeners, event);
    }
}

bool XMouseDeviceDx::Store(const port::input::DeviceRecord& record, bool* pbAxis, uint32_t* puControl)
{
    if (record.uOffset <= kMouseWheelOffset && record.uOffset % 4 == 0) {
        const int32_t iAxisIndex = static_cast<int32_t>(record.uOffset / 4);
        if (static_cast<int32_t>(m_diffs.size()) <= iAxisIndex) {
            QelAssertFailed(__FILE__, __LINE__, "(int32) m_diffs.size() > iAxisIndex");
            return false;
        }
        // Overwrites rather than adds: X records of 3 and then 4 in one update leave 4 here,
        // though each is reported with its own delta.
        m_diffs[iAxisIndex] = static_cast<int32_t>(record.uData);
        *pbAxis = true;
        *puControl = static_cast<uint32_t>(iAxisIndex);
        return true;
    }
    // Signed and 64 bits wide, so an offset below the first button gives a negative index for the
    // next check to catch instead of wrapping to a huge one.
    const int64_t iButtonIndex = static_cast<int64_t>(record.uOffset) - port::input::kMouseButtonOffset;
    if (iButtonIndex < kXM_BUTTON1) {
        QelAssertFailed(__FILE__, __LINE__, "iButtonIndex >= kXM_BUTTON1");
        return false;
    }
    if (iButtonIndex > kXM_BUTTON8) {
        QelAssertFailed(__FILE__, __LINE__, "iButtonIndex <= kXM_BUTTON8");
        return false;
    }
    // The fixed range is not enough: on a mouse with three buttons, index 4 passes both checks
    // above and is stopped here.
    if (!(static_cast<int64_t>(m_buttonStates.size()) > iButtonIndex)) {
        QelAssertFailed(__FILE__, __LINE__, "(int32) m_buttonStates.size() > iButtonIndex");
        return false;
    }
    m_buttonStates[static_cast<size_t>(iButtonIndex)] = record.uData != 0 ? 1 : 0;
    *pbAxis = false;
    *puControl = static_cast<uint32_t>(iButtonIndex);
    return true;
}

void XMouseDeviceDx::Report(const port::input::DeviceRecord& record, bool bAxis, uint32_t uControl)
{
    // The same word serves both kinds of record: 0xFFFFFFFD is a delta of -3 for an axis and
    // simply "pressed" for a button.
    const int32_t nDelta = static_cast<int32_t>(record.uData);
    const uint8_t uPressed = record.uData != 0 ? 1 : 0;
    for (size_t b = 0; b < m_bindings.size(); ++b) {
        const QelInputDeviceEvent& descriptor = m_bindings[b].descriptor;
        if (bAxis && descriptor.uType == kInputEventRelativeAxis && descriptor.uControl == uControl)
            CallDeviceBinding(m_bindings, b, [nDelta](QelInputDeviceEvent& e) { e.value.nDelta = nDelta; });
        else if (!bAxis && descriptor.uType == kInputEventButton && descriptor.uControl == uControl)
            CallDeviceBinding(m_bindings, b, [uPressed](QelInputDeviceEvent& e) { e.value.uPressed = uPressed; });
    }
    QelInputDeviceEvent event = MakeEvent(bAxis ? kInputEventRelativeAxis : kInputEventButton, uControl);
    if (bAxis)
        event.value.nDelta = nDelta;
    else
        event.value.uPressed = uPressed;
    NotifyDeviceListeners(m_listeners, event);
}

// Answers only whether the control exists; the name pointer is left unwritten.
bool XMouseDeviceDx::DescribeControl(uint32_t uType, uint32_t uIndex, const char**)
{
    if (uType == kInputEventButton) return uIndex < m_buttonStates.size() && uIndex <= kXM_BUTTON8;
    if (uType == kInputEventRelativeAxis) return uIndex < m_diffs.size();
    return false;
}
