#pragma once
// Test double of the dynamic water manager: a 1,684,040-byte run shared with the water simulation
// worker under the "DynamicWater" lock, which its save and restore hold for the whole block.

#include "XBase/QelCriticalSection.h"
#include "XBase/QelLiveLevel.h"
#include "XBase/tests/doubles/TaskObject.h"

namespace QelTest {

struct DynamicWaterLive
{
    uint8_t abWater[1684040];
};

class DynamicWaterMan : public QelLiveLevel<TaskObject, DynamicWaterLive, 1684040>
{
public:
    explicit DynamicWaterMan(uint32_t uTaskId);
    ~DynamicWaterMan() override;

    uint32_t SaveLiveData(uint8_t* pOut) const override;
    uint32_t RestoreLiveData(const uint8_t* pIn) override;

    // The water data, for the worker's side; touched only under the lock.
    uint8_t* Water() { return m_live.abWater; }

private:
    QelCriticalSection* m_pWaterLock = nullptr;
};

// The water simulation's manager: the same block as its base.
class DynamicWaterPC : public DynamicWaterMan
{
public:
    using DynamicWaterMan::DynamicWaterMan;
};

}  // namespace QelTest
