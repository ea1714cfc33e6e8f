#pragma once
// The wanderer: a walking figure that shuffles along in its facing direction, steps down ledges
// (it hops down a clear drop) and turns at walls, until its fuse ends it. While it is on the
// ground a press of "Fire" makes it leap: a tuned impulse, a sound and the chained payloads of
// its tree. It keeps a looping shuffle sound while it walks.
//
// Its input node "WandererPayload" takes its id from the counter it shares with the mole.
//
// Live state: the 24-byte run below (input, node id, state, a spare word), then the animal's
// 197 (221).

#include "Grubs/Game/PropertyInput.h"
#include "Grubs/Payloads/AnimalPayload.h"
#include "Grubs/Payloads/PayloadInputNode.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

struct WandererPayloadLive
{
    PropertyInput<1> m_FireInput;
    int32_t m_NodeId;
    int32_t m_State;
    uint32_t m_Spare;
};

static_assert(sizeof(WandererPayloadLive) == 24 && offsetof(WandererPayloadLive, m_NodeId) == 12 &&
                  offsetof(WandererPayloadLive, m_State) == 16 && offsetof(WandererPayloadLive, m_Spare) == 20,
              "the wanderer's run keeps its layout");

class WandererPayload : public QelLiveLevel<AnimalPayload, WandererPayloadLive, 24>
{
    using LiveLevel = QelLiveLevel<AnimalPayload, WandererPayloadLive, 24>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr const char* kInputName = "WandererPayload";

    enum eState : int32_t
    {
        kState_Walking = 0,
        kState_Falling = 1,
        kState_Sinking = 2,
        kState_Jumping = 3,
    };

    WandererPayload() = default;
    ~WandererPayload() override;

    void Start() override;
    void RegisterLiveData() override;
    // A state outside the four leaves play quietly.
    void OnPostRestore() override;
    bool Launch(const PayloadParams& record) override;
    // The leap at a new press of "Fire" while on the ground.
    void HandleInput(PayloadControlRecord& record) override;
    void End() override;
    void Detonate() override;
    // Creatures and land under it (a contact normal below "BounceAngle") land it.
    void OnInteraction(const Interaction& interaction) override;
    void Sink() override;
    void OnFuseTick(uint32_t uGameClock) override;
    // A step, else a hop down a clear drop or a turn at a wall.
    void Walk(uint32_t uGameClock) override;
    void Jump() override;
    void StopAndPuff() override;
    void Hop() override;
    float GetSecondQuery() const override { return m_live.m_State == kState_Falling ? 0.0f : 2.0f; }
    // The level segment 50 step lengths ahead hits nothing the look-ahead mask names.
    virtual bool IsPathAhead(float dx, float dy);

    void ApplyInput(int32_t nKind, int32_t nChannel, float fValue);

    const WandererPayloadLive& GetWandererLive() const { return m_live; }

private:
    void PlayJumpSound();

    QelPtr<BaseSound> m_pLoopSound;
    PayloadInputNode m_InputNode{kInputName};
};
