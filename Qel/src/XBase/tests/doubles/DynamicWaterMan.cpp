/*
 * Saving and restoring the water data run wholly under a named lock that the constructor obtains
 * and the destructor gives back, so a copy never mixes bytes from before and after a worker's
 * update.
 */
#include "XBase/tests/doubles/DynamicWaterMan.h"

namespace QelTest {

DynamicWaterMan::DynamicWaterMan(uint32_t uTaskId) : QelLiveLevel(uTaskId)
{
    QelCriticalSection::Get("DynamicWater", m_pWaterLock);
}

DynamicWaterMan::~DynamicWaterMan()
{
    QelCriticalSection::Release(m_pWaterLock);
}

uint32_t DynamicWaterMan::SaveLiveData(uint8_t* pOut) const
{
    QelCriticalSection::Enter(m_pWaterLock);
    // The size goes into a local because the lock must be left before returning.
    const uint32_t uBytes = QelLiveLevel::SaveLiveData(pOut);
    QelCriticalSection::Leave(m_pWaterLock);
    return uBytes;
}

uint32_t DynamicWaterMan::RestoreLiveData(const uint8_t* pIn)
{
    QelCriticalSection::Enter(m_pWaterLock);
    const uint32_t uBytes = QelLiveLevel::RestoreLiveData(pIn);
    QelCriticalSection::Leave(m_pWaterLock);
    return uBytes;
}

}  // namespace QelTest
