/*
 * Save and restore assert that no simulation step is running before they pass the copy to the base
 * class. Step raises the flag for exactly as long as its body runs.
 */
#include "XBase/tests/doubles/PhysicsMan.h"

#include "XBase/QelAssert.h"

namespace QelTest {

uint32_t PhysicsMan::SaveLiveData(uint8_t* pOut) const
{
    QELASSERT(!m_bSimulationRunning);
    return QelLiveLevel::SaveLiveData(pOut);
}

uint32_t PhysicsMan::RestoreLiveData(const uint8_t* pIn)
{
    QELASSERT(!m_bSimulationRunning);
    return QelLiveLevel::RestoreLiveData(pIn);
}

void PhysicsMan::Step(const std::function<void()>& body)
{
    m_bSimulationRunning = true;
    body();
    m_bSimulationRunning = false;
}

}  // namespace QelTest
