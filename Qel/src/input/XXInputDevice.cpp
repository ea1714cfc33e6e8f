/*
 * Polls one pad slot and turns the difference between two successive states into events. Update
 * and Deactivate both read the slot, substitute a pad at rest when the read fails, report a status
 * and pass the state to ReportChanges. That method decodes the old and the new state and compares
 * the results, with m_previous as the only pad state carried between polls. Initialise has to run
 * first, since without a backend each read counts as a missing pad.
 */
#include "input/XXInputDevice.h"

#include "port/input/InputBackend.h"

#include "XBase/QelAssert.h"

QEL_IMPLEMENT_CLASS(XXInputDevice, XXInputDevice, &CLSID_XXInputDevice);

namespace {

using port::input::PadState;
namespace PadButton = port::input::PadButton;

// Which bit of the pad's button word each button is; 0 for buttons a pad never sets.
constexpr uint16_t kPadButtonBits[XXInputDevice::kButtonCount] = {
    PadButton::kX, PadButton::kA, PadButton::kB, PadButton::kY, PadButton::kLeftShoulder, PadButton::kRightShoulder,
    0, 0, PadButton::kBack, PadButton::kStart, PadButton::kLeftThumb, PadButton::kRightThumb,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    PadButton::kDpadUp, PadButton::kDpadRight, PadButton::kDpadDown, PadButton::kDpadLeft,
};

}  // namespace

HRESULT XXInputDevice::Initialise(port::input::InputBackend* pBackend, uint32_t uUserIndex, uint32_t uBaseNumber)
{
    // Kept as a plain pointer and not released here, so the backend must outlive its use by this
    // device.
    m_pBackend = pBackend;
    m_uUserIndex = uUserIndex;
    m_uBaseNumber = uBaseNumber;
    // With a base number of 2, slot 3 becomes device 5.
    m_uDeviceNumber = uBaseNumber + uUserIndex;
    return S_OK;
}

uint16_t XXInputDevice::ButtonBit(uint32_t uButton)
{
    return uButton < kButtonCount ? kPadButtonBits[uButton] : 0;
}

float XXInputDevice::StickValue(int16_t nValue, int16_t nDeadZone)
{
    // Both bounds are exclusive: with a dead zone of 7849, 7848 gives 0 while 7849 gives about
    // 0.24, so the value jumps at the edge.
    if (-nDeadZone < nValue && nValue < nDeadZone) return 0.0f;
    // The negative range is one longer: -32768 / 32767 would fall just below -1 and fail the check
    // further down.
    if (nValue == INT16_MIN) return -1.0f;
    if (nValue == INT16_MAX) return 1.0f;
    const float fValue = nValue / 32767.0f;
    QELASSERT((nValue / 32767.0f) >= -1.0f);
    QELASSERT((nValue / 32767.0f) <= 1.0f);
    return fValue;
}

float XXInputDevice::TriggerValue(uint8_t uValue)
{
    // The threshold itself still counts as rest: 30 gives 0, and 31 gives 31 / 255, about 0.12.
    if (uValue <= kTriggerThreshold) return 0.0f;
    if (uValue == 255) return 1.0f;
    return uValue / 255.0f;
}

XXInputDevice::Decoded XXInputDevice::Decode(const PadState& state)
{
    Decoded decoded;
    // A table entry of 0 masks out every bit, so such a button decodes as 0 in both states and
    // never counts as changed.
    for (uint32_t b = 0; b < kButtonCount; ++b)
        decoded.auButtons[b] = (kPadButtonBits[b] & state.uButtons) != 0 ? 1 : 0;
    decoded.afAxes[0] = StickValue(state.nThumbLX, kLeftDeadZone);
    // Up is negative; a stick at rest stays +0.
    decoded.afAxes[1] = 0.0f - StickValue(state.nThumbLY, kLeftDeadZone);
    decoded.afAxes[3] = StickValue(state.nThumbRX, kRightDeadZone);
    decoded.afAxes[4] = 0.0f - StickValue(state.nThumbRY, kRightDeadZone);
    decoded.afAxes[6] = TriggerValue(state.uLeftTrigger);
    decoded.afAxes[7] = TriggerValue(state.uRightTrigger);
    return decoded;
}

bool XXInputDevice::IsConnected()
{
    // Reads into a local and leaves m_previous alone, so asking for the connection does not
    // swallow changes the next update should report.
    PadState state;
    return m_pBackend && m_pBackend->GetPadState(m_uUserIndex, &state) == 0;
}

HRESULT XXInputDevice::Update(IXDeviceState** ppState)
{
    if (ppState) *ppState = nullptr;
    PadState fresh;
    if (!m_pBackend || m_pBackend->GetPadState(m_uUserIndex, &fresh) != 0) {
        ReportStatus(kInputStatusDisconnected);
        // Discards whatever the failed read left behind. ReportChanges then keeps this default
        // state, so later updates without a pad match its packet number and report no controls.
        fresh = PadState();
    } else {
        ReportStatus(kInputStatusActive);
    }
    ReportChanges(fresh);
    // A missing pad is not an error to the caller; it shows only in the reported status.
    return S_OK;
}

HRESULT XXInputDevice::Deactivate()
{
    PadState fresh;
    if (!m_pBackend || m_pBackend->GetPadState(m_uUserIndex, &fresh) != 0) fresh = PadState();
    // The status goes out before the controls. A control that has not changed since the last
    // update gets no event here, even if it is still held.
    ReportStatus(kInputStatusLost);
    ReportChanges(fresh);
    return S_OK;
}

void XXInputDevice::ReportChanges(const PadState& fresh)
{
    // A moved packet number does not guarantee an event: a stick going from 100 to 200 stays
    // inside its dead zone and decodes to 0 both times.
    if (fresh.uPacketNumber == m_previous.uPacketNumber) return;
    const Decoded before = Decode(m_previous);
    const Decoded now = Decode(fresh);
    // Stored before any callback runs, so a callback that updates this device again does not
    // report the same changes twice.
    m_previous = fresh;

    for (size_t b = 0; b < m_bindings.size(); ++b) {
        // A copy, so the binding stays valid while its callback runs, even if that callback
        // changes m_bindings.
        const DeviceBinding binding = m_bindings[b];
        const uint32_t uIndex = binding.descriptor.uControl;
        QelInputDeviceEvent event = MakeEvent(binding.descriptor.uType, uIndex);
        // The range test must stand before the array reads; a binding with an index out of range
        // ends in the last branch and is skipped.
        if (binding.descriptor.uType == kInputEventAxis && uIndex < kAxisCount &&
            before.afAxes[uIndex] != now.afAxes[uIndex]) {
            event.value.fValue = now.afAxes[uIndex];
        } else if (binding.descriptor.uType == kInputEventButton && uIndex < kButtonCount &&
                   before.auButtons[uIndex] != now.auButtons[uIndex]) {
            event.value.uPressed = now.auButtons[uIndex];
        } else {
            continue;
        }
        if (binding.listener.pfnCallback) binding.listener.pfnCallback(binding.listener.pContext, event);
    }

    for (size_t l = 0; l < m_listeners.size(); ++l) {
        // Copied because one listener may be called many times below, and a callback may change
        // m_listeners in between.
        const QelInputListener listener = m_listeners[l];
        if (!listener.pfnCallback) continue;
        for (uint32_t b = 0; b < kButtonCount; ++b) {
            if (before.auButtons[b] == now.auButtons[b]) continue;
            QelInputDeviceEvent event = MakeEvent(kInputEventButton, b);
            event.value.uPressed = now.auButtons[b];
            listener.pfnCallback(listener.pContext, event);
        }
        for (uint32_t a = 0; a < kAxisCount; ++a) {
            if (before.afAxes[a] == now.afAxes[a]) continue;
            QelInputDeviceEvent event = MakeEvent(kInputEventAxis, a);
            event.value.fValue = now.afAxes[a];
            listener.pfnCallback(listener.pContext, event);
        }
    }
}

HRESULT XXInputDevice::SetRumble(uint8_t uAmountA, uint8_t uAmountB)
{
    // B comes first because the low-frequency motor is the first field. The largest amount gives
    // 255 * 256 = 65280, which still fits 16 bits.
    const port::input::PadVibration vibration = {static_cast<uint16_t>(uAmountB * 256),
                                                 static_cast<uint16_t>(uAmountA * 256)};
    if (m_pBackend) m_pBackend->SetPadVibration(m_uUserIndex, vibration);
    return S_OK;
}

HRESULT XXInputDevice::SetRumbleRange(float fLow, float fHigh)
{
    m_fRumbleLow = fLow;
    m_fRumbleHigh = fHigh;
    return S_OK;
}
