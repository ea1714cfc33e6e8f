/*
 * Turns three relaxed counters into one load ratio: SetLoad replaces the figures, AddLoad piles
 * onto them until the next SetLoad, and GetLoad divides.
 */
#include "QelPlatform/Impl/OnlineImpl.h"

#include "QelScript/Datum.h"

#include <limits>

namespace QelPlatform {

bool OnlineImpl::IsKindOf(ClassIdEnum eId) const
{
    return eId == kClassId || CommonImpl::IsKindOf(eId);
}

ClassIdEnum OnlineImpl::GetClassId() const
{
    return kClassId;
}

void OnlineImpl::SetUp(const QelPtr<QelScript::Datum>& config, const Handle<DataDictImpl>& dict,
                       const QelPtr<QelScript::Datum>& onlineConfig)
{
    CommonImpl::SetUp(config, dict);
    // Capacity 0 reads as overloaded, so a sender that waits for a load below 1.0 holds back until
    // SetLoad gives a real capacity.
    SetLoad(0, 0);
    m_OnlineConfig = onlineConfig;
}

void OnlineImpl::SetLoad(uint32_t uCapacity, uint32_t uUsed)
{
    m_LoadCapacity.store(uCapacity, std::memory_order_relaxed);
    m_LoadUsed.store(uUsed, std::memory_order_relaxed);
    m_LoadAdded.store(0, std::memory_order_relaxed);
}

void OnlineImpl::AddLoad(uint32_t uAmount)
{
    m_LoadAdded.fetch_add(uAmount, std::memory_order_relaxed);
}

float OnlineImpl::GetLoad() const
{
    const uint32_t uCapacity = m_LoadCapacity.load(std::memory_order_relaxed);
    if (uCapacity == 0) return std::numeric_limits<float>::max();
    const uint32_t uLoad = m_LoadUsed.load(std::memory_order_relaxed) + m_LoadAdded.load(std::memory_order_relaxed);
    // With capacity 1000, 600 used and 300 added, the load is 900 / 1000 = 0.9.
    return static_cast<float>(uLoad) / static_cast<float>(uCapacity);
}

}  // namespace QelPlatform
