/*
 * Holds the current value of each control of a device and hands out direct pointers into those
 * arrays. Device classes size the arrays once, then overwrite entries as records arrive. On
 * deactivation ReleaseAll walks the same arrays and sends the events that bring each control back
 * to rest, so that no binding or listener is left with a key held down.
 */
#include "input/XDeviceState.h"

namespace {

template <class T>
T* FirstOfState(std::vector<T>& values, uint32_t* puCount)
{
    // The count is written even for an empty array, where the explicit null matters: data() of an
    // empty vector may be non-null.
    if (puCount) *puCount = static_cast<uint32_t>(values.size());
    return values.empty() ? nullptr : values.data();
}

// Sets each value away from rest to rest and reports it: bindings of the type and index first.
template <class T, class SetValue>
void ReleaseStateValues(std::vector<T>& values, T rest, uint32_t uType, const QelInputDeviceEvent& base,
                        DeviceBindingList& bindings, const DeviceListenerList& listeners, SetValue setValue)
{
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] == rest) continue;
        // The size is read again on each pass and the descriptor is not used after the call.
        for (size_t b = 0; b < bindings.size(); ++b) {
            const QelInputDeviceEvent& descriptor = bindings[b].descriptor;
            if (descriptor.uType == uType && descriptor.uControl == i) CallDeviceBinding(bindings, b, setValue);
        }
        QelInputDeviceEvent event = base;
        event.uType = uType;
        event.uControl = static_cast<uint32_t>(i);
        setValue(event);
        NotifyDeviceListeners(listeners, event);
        // Stored last, so a callback that reads the snapshot during the release still sees the old
        // value.
        values[i] = rest;
    }
}

}  // namespace

uint8_t* XDeviceState::GetButtons(uint32_t* puCount)
{
    return FirstOfState(m_buttonStates, puCount);
}

float* XDeviceState::GetAxes(uint32_t* puCount)
{
    return FirstOfState(m_axes, puCount);
}

int32_t* XDeviceState::GetDiffs(uint32_t* puCount)
{
    return FirstOfState(m_diffs, puCount);
}

float* XDeviceState::GetPovs(uint32_t* puCount)
{
    return FirstOfState(m_povs, puCount);
}

void XDeviceState::SizeState(uint32_t uButtons, uint32_t uAxes, uint32_t uDiffs, uint32_t uPovs)
{
    // assign replaces the whole content, so calling this again resets each value and may
    // invalidate pointers obtained from the getters.
    m_buttonStates.assign(uButtons, 0);
    m_axes.assign(uAxes, 0.0f);
    m_diffs.assign(uDiffs, 0);
    m_povs.assign(uPovs, 0.0f);
}

void XDeviceState::ReleaseAll(IQelInputDevice*, uint32_t uDevice, uint32_t uClass, DeviceBindingList& bindings,
                              const DeviceListenerList& listeners)
{
    QelInputDeviceEvent base;
    base.uClass = uClass;
    base.uDevice = uDevice;
    ReleaseStateValues(m_buttonStates, uint8_t{0}, kInputEventButton, base, bindings, listeners,
                       [](QelInputDeviceEvent& e) { e.value.uPressed = 0; });
    ReleaseStateValues(m_axes, 0.0f, kInputEventAxis, base, bindings, listeners,
                       [](QelInputDeviceEvent& e) { e.value.fValue = 0.0f; });
    // Hats rest at -1.0 because 0.0 is a real angle, straight up.
    ReleaseStateValues(m_povs, -1.0f, kInputEventHat, base, bindings, listeners,
                       [](QelInputDeviceEvent& e) { e.value.fValue = -1.0f; });
    ReleaseStateValues(m_diffs, int32_t{0}, kInputEventRelativeAxis, base, bindings, listeners,
                       [](QelInputDeviceEvent& e) { e.value.nDelta = 0; });
}
