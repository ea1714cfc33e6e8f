#pragma once
// The explosive barrel: a payload of the payload manager's barrel pool, dropped at random places
// when a round is set up. It rests where it lands and takes no turning; any damage destroys it,
// and a physics contact may light it (Arm), after which it explodes 2500 ms of game time later.
// Its explosion is the "BarrelRound" story at a point just above the barrel, followed by fire.
//
// Live state: the barrel's state (0 idle, 1 armed) and its fuse time, then the base payload's 157
// bytes (165). A restored state outside 0 and 1 is refused.

#include "Grubs/Payloads/BasePayload.h"

#include "XBase/QelLiveLevel.h"

#include <cstdint>

struct BarrelLive
{
    uint32_t m_State;
    // Game time of the delayed explosion; 0 when not lit.
    uint32_t m_FuseTime;
};

static_assert(sizeof(BarrelLive) == 8, "the barrel's run is its state and fuse time");

class Barrel : public QelLiveLevel<BasePayload, BarrelLive, 8>
{
    using LiveLevel = QelLiveLevel<BasePayload, BarrelLive, 8>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum : uint32_t
    {
        kState_Idle = 0,
        kState_Armed = 1,
    };
    static constexpr uint32_t kFuseMs = 2500;

    void Start() override;
    void RegisterLiveData() override;
    uint32_t RestoreLiveData(const uint8_t* pIn) override;
    // "Source Barrel" and "Target Barrel".
    void DescribeAsSource(StoryHelper& context) override;
    void DescribeAsTarget(StoryHelper& context) override;

    // The payload update; then pending damage: a barrel without health explodes and ends; a lit
    // barrel whose time has come explodes and ends while its body is still its own. 33.
    uint32_t Update(uint32_t uGameClock) override;
    // The base launch, then the barrel rests: no speed, no turning, no activity, health 1, idle.
    bool Launch(const PayloadParams& record) override;
    // A barrel dropped at random starts 5 units above its point.
    HRESULT CompleteDropParams(PayloadParams& record) override;
    // The "BarrelRound" explosion 2.75 units above the barrel, then (outside the AI's simulation)
    // its fire. The caller ends the barrel.
    void Detonate() override;
    // The barrel's idle loop; a barrel says nothing.
    void PreEmptSpeech() override;
    // Its body answers through the barrel sensor, so what it met is read with that sensor's
    // codes: ground or an obstacle pre-empts its speech once. What hits or destroys it is the
    // destruction bot's and the sound bot's, through the sensor's handlers; it has no flight of
    // its own to change.
    void OnInteraction(const Interaction& interaction) override;

    // Lights the barrel: it explodes 2500 ms from now (the AI's clock while it simulates). A lit
    // barrel keeps its first time.
    void Arm();

    uint32_t GetState() const { return m_live.m_State; }
    uint32_t GetFuseTime() const { return m_live.m_FuseTime; }
};
