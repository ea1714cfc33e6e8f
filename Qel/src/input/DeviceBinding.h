#pragma once
// A binding: a listener that hears one control of one device, and the descriptor naming it
// (class, type, device number and index). Buffered devices write the new value into the
// descriptor and call the listener with it; pads call it with a fresh event of the same fields.

#include "app/IQelInputDeviceManager.h"

#include <vector>

struct DeviceBinding
{
    QelInputListener listener;
    QelInputDeviceEvent descriptor;
};

using DeviceBindingList = std::vector<DeviceBinding>;
using DeviceListenerList = std::vector<QelInputListener>;

// Calls each listener with the event. The list is walked by index and each entry copied before
// its call, so a listener that adds or removes listeners never makes the walk read freed memory.
inline void NotifyDeviceListeners(const DeviceListenerList& listeners, const QelInputDeviceEvent& event)
{
    for (size_t i = 0; i < listeners.size(); ++i) {
        const QelInputListener listener = listeners[i];
        if (listener.pfnCallback) listener.pfnCallback(listener.pContext, event);
    }
}

// Stores the value in the binding's descriptor and calls its listener with the descriptor.
template <class SetValue>
void CallDeviceBinding(DeviceBindingList& bindings, size_t uIndex, SetValue setValue)
{
    setValue(bindings[uIndex].descriptor);
    const DeviceBinding binding = bindings[uIndex];
    if (binding.listener.pfnCallback) binding.listener.pfnCallback(binding.listener.pContext, binding.descriptor);
}
