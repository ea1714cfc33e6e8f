#pragma once
// The snapshot part of the keyboard, mouse and controller devices (IXDeviceState.h). The device
// class sizes the arrays when it starts, every entry 0. A controller reports its hats as button
// records and never writes the hat entries, so they stay 0.0 until a deactivation centres them.

#include "input/IXDeviceState.h"

#include <vector>

class XDeviceState : public IXDeviceState
{
public:
    uint8_t* GetButtons(uint32_t* puCount) override;
    float* GetAxes(uint32_t* puCount) override;
    int32_t* GetDiffs(uint32_t* puCount) override;
    float* GetPovs(uint32_t* puCount) override;
    void ReleaseAll(IQelInputDevice* pDevice, uint32_t uDevice, uint32_t uClass, DeviceBindingList& bindings,
                    const DeviceListenerList& listeners) override;

protected:
    void SizeState(uint32_t uButtons, uint32_t uAxes, uint32_t uDiffs, uint32_t uPovs);

    std::vector<uint8_t> m_buttonStates;
    std::vector<float> m_axes;
    std::vector<int32_t> m_diffs;
    std::vector<float> m_povs;
};
