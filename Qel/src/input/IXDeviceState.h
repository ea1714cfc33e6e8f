#pragma once
// The snapshot of a device's controls: one byte per button (0 released, anything else pressed),
// one float per absolute axis (-1 to 1), one delta per relative axis (the last one read) and one
// angle per hat (radians, -1 centred). Each getter writes the count and answers the first element,
// or null for an empty array.

#include "input/DeviceBinding.h"

#include <cstdint>

class IQelInputDevice;

class IXDeviceState
{
public:
    virtual ~IXDeviceState() = default;

    virtual uint8_t* GetButtons(uint32_t* puCount) = 0;
    virtual float* GetAxes(uint32_t* puCount) = 0;
    virtual int32_t* GetDiffs(uint32_t* puCount) = 0;
    virtual float* GetPovs(uint32_t* puCount) = 0;
    // Lets go of everything held: each button, axis, hat and relative axis away from rest is set
    // to rest and reported, to its bindings (their descriptors carrying the rest value) and then
    // to every listener, as an event of the device's number and class.
    virtual void ReleaseAll(IQelInputDevice* pDevice, uint32_t uDevice, uint32_t uClass, DeviceBindingList& bindings,
                            const DeviceListenerList& listeners) = 0;
};
