#pragma once
// Test double of the physics manager: a 263,424-byte run that may not be copied while a
// simulation step runs.

#include "XBase/QelLiveLevel.h"
#include "XBase/tests/doubles/TaskObject.h"

#include <functional>

namespace QelTest {

struct PhysicsManLive
{
    uint8_t abBodies[263424];
};

class PhysicsMan : public QelLiveLevel<TaskObject, PhysicsManLive, 263424>
{
public:
    using QelLiveLevel::QelLiveLevel;

    uint32_t SaveLiveData(uint8_t* pOut) const override;
    uint32_t RestoreLiveData(const uint8_t* pIn) override;

    // Runs the function as the body of one simulation step.
    void Step(const std::function<void()>& body);

private:
    bool m_bSimulationRunning = false;
};

}  // namespace QelTest
