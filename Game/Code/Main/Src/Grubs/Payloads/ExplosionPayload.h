#pragma once
// A payload that lives for one moment: launched at a point, it explodes there with the story of a
// chosen item of equipment and its own "ExplosionEffect", and leaves play before the launch
// returns. Any part of the game can make a weapon's explosion through it.
//
// Live state: the equipment id (4 bytes), then the base payload's 157 (161).

#include "Grubs/Payloads/BasePayload.h"

#include "XBase/QelLiveLevel.h"

#include <cstdint>

struct ExplosionPayloadLive
{
    int32_t m_EquipId;
};

class ExplosionPayload : public QelLiveLevel<BasePayload, ExplosionPayloadLive, 4>
{
    using LiveLevel = QelLiveLevel<BasePayload, ExplosionPayloadLive, 4>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    void RegisterLiveData() override;
    // The base launch, then the explosion of the record's explosion equipment and the end.
    bool Launch(const PayloadParams& record) override;
    // The story "Payload" and the story name of the equipment's "Payload" child, on the payload's
    // own. An equipment id outside the table is reported and makes no explosion.
    void Detonate() override;
    // A drop names its explosion in the record already.
    HRESULT CompleteDropParams(PayloadParams& /*record*/) override { return S_OK; }

    int32_t GetEquipId() const { return m_live.m_EquipId; }
};
