#pragma once
// The base of a target's online part (sessions, match traffic, voice) with the send-load
// counters of the match transport: the session mesh on the worker sets the capacity and the
// amount in use, the confab on the game thread adds what it sends, and the game keeps sending
// queued match data while the load is below 1.0. The counters are atomic one by one; a reader
// may see a capacity with the previous amounts, which only shifts one throttling decision.

#include "QelPlatform/Impl/CommonImpl.h"

#include <atomic>
#include <cstdint>

namespace QelPlatform {

class OnlineImpl : public CommonImpl
{
public:
    static constexpr ClassIdEnum kClassId = kClassId_Online;

    bool IsKindOf(ClassIdEnum eId) const override;
    ClassIdEnum GetClassId() const override;

    // The common set-up, the counters back to 0 and the online configuration kept.
    void SetUp(const QelPtr<QelScript::Datum>& config, const Handle<DataDictImpl>& dict,
               const QelPtr<QelScript::Datum>& onlineConfig);

    // Capacity and use; the added amount starts again at 0.
    void SetLoad(uint32_t uCapacity, uint32_t uUsed);
    void AddLoad(uint32_t uAmount);
    // (used + added) / capacity; the largest float for a capacity of 0.
    float GetLoad() const;

    const QelPtr<QelScript::Datum>& GetOnlineConfig() const { return m_OnlineConfig; }

protected:
    OnlineImpl() = default;

private:
    std::atomic<uint32_t> m_LoadCapacity{0};
    std::atomic<uint32_t> m_LoadUsed{0};
    std::atomic<uint32_t> m_LoadAdded{0};
    QelPtr<QelScript::Datum> m_OnlineConfig;
};

}  // namespace QelPlatform
