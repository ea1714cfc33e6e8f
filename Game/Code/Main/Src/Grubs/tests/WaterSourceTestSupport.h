#pragma once
// The water emitters and drains in tests: the dynamic water they feed (made directly, not
// started), both managers started, and a game clock the test sets (through the net clock's hooks).

#include "Grubs/tests/WaterTestSupport.h"

#include "Grubs/Game/GameHooks.h"
#include "Grubs/Physics/DynamicWaterDrainMan.h"
#include "Grubs/Physics/DynamicWaterEmitterMan.h"

#include <cstdint>
#include <vector>

namespace WaterTest {

inline uint32_t& TestClock()
{
    static uint32_t s_uNow = 0;
    return s_uNow;
}

class WaterSourcesScope
{
public:
    WaterSourcesScope() : emitters(new DynamicWaterEmitterMan()), drains(new DynamicWaterDrainMan())
    {
        TestClock() = 0;
        GetGameHooks().pfnIsNetClockRunning = [] { return true; };
        GetGameHooks().pfnGetNetClock = [] { return TestClock(); };
        emitters->Start();
        drains->Start();
    }
    ~WaterSourcesScope()
    {
        emitters = nullptr;
        drains = nullptr;
        GetGameHooks().pfnIsNetClockRunning = nullptr;
        GetGameHooks().pfnGetNetClock = nullptr;
    }
    WaterSourcesScope(const WaterSourcesScope&) = delete;
    WaterSourcesScope& operator=(const WaterSourcesScope&) = delete;

    // The counts of the water's add requests queued so far, in order.
    std::vector<int32_t> AddedCounts() const
    {
        const DynamicWaterLive& live = water.water->GetLiveData();
        std::vector<int32_t> counts;
        for (int32_t i = 0; i < live.m_nNumAddWaterRequests; ++i) counts.push_back(live.m_AddWater[i].nAmount);
        return counts;
    }

    WaterScope<> water;
    QelPtr<DynamicWaterEmitterMan> emitters;
    QelPtr<DynamicWaterDrainMan> drains;
};

}  // namespace WaterTest
