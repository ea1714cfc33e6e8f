#pragma once
// The albatross: the goat that takes off and flies. It walks like the goat; the first press of
// "Fire" makes it take off straight up, and while it flies it moves at a fixed speed along its
// heading without gravity, steered with "WalkLeftRight"; a second press makes it drop (gravity
// on, still pushed along its heading); a third press, or any contact while it flies or drops,
// explodes it. A computer team's albatross takes off by itself under open sky and steers towards
// the current creature's target. A camera request follows it while it flies.
//
// Its input node "AlbatrossPayload" takes its id from the counter it shares with the goat and the
// skunk.
//
// Live state: the 44-byte run below, then the animal's 197 (241). The loop sounds stay outside.

#include "Grubs/Game/PropertyInput.h"
#include "Grubs/Payloads/GoatPayloads.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

struct AlbatrossPayloadLive
{
    // Input 0 "Fire", input 1 "WalkLeftRight".
    PropertyInput<2> m_Input;
    int32_t m_NodeId;
    // eAnimalMode: walking, jumping, sinking, flying, dropping.
    int32_t m_Mode;
    XVector2f m_FlyDirection;
    // Radians in [-pi, pi]; 0 straight up, positive towards +x.
    float m_Heading;
    // The computer pilot's smoothed turn per update.
    float m_AITurn;
    int32_t m_CameraRequest;
};

static_assert(sizeof(AlbatrossPayloadLive) == 44 && offsetof(AlbatrossPayloadLive, m_NodeId) == 16 &&
                  offsetof(AlbatrossPayloadLive, m_Mode) == 20 && offsetof(AlbatrossPayloadLive, m_FlyDirection) == 24 &&
                  offsetof(AlbatrossPayloadLive, m_Heading) == 32 && offsetof(AlbatrossPayloadLive, m_AITurn) == 36 &&
                  offsetof(AlbatrossPayloadLive, m_CameraRequest) == 40,
              "the albatross's run keeps its layout");

class AlbatrossPayload : public QelLiveLevel<AnimalPayload, AlbatrossPayloadLive, 44>
{
    using LiveLevel = QelLiveLevel<AnimalPayload, AlbatrossPayloadLive, 44>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr const char* kInputName = "AlbatrossPayload";
    static constexpr float kPi = 3.1415927f;
    static constexpr float kTwoPi = 6.2831855f;
    static constexpr float kHalfPi = 1.5708f;

    AlbatrossPayload() = default;
    ~AlbatrossPayload() override;

    void Start() override;
    // A computer team's pilot first, then the animal's update.
    uint32_t Update(uint32_t uGameClock) override;
    void RegisterLiveData() override;
    // A mode, heading or camera request that is not the albatross's leaves play quietly.
    void OnPostRestore() override;
    bool Launch(const PayloadParams& record) override;
    // "Fire" takes off, drops and explodes; "WalkLeftRight" steers the flight. In the air the
    // creature loses its first three permissions.
    void HandleInput(PayloadControlRecord& record) override;
    void End() override;
    void Detonate() override;
    // Upright in the air; else turned to face its way, without leaning.
    void UpdateOrientation() override;
    // Any contact in the air explodes it.
    void OnInteraction(const Interaction& interaction) override;
    void Sink() override;
    void OnFuseTick(uint32_t uGameClock) override;
    void Jump() override;
    void StopAndPuff() override;
    void Hop() override;

    void ApplyInput(int32_t nKind, int32_t nChannel, float fValue);

    const AlbatrossPayloadLive& GetAlbatrossLive() const { return m_live; }
    bool IsFlying() const { return m_live.m_Mode == kAnimalMode_Flying; }

private:
    bool IsComputerTeam() const;
    void TakeOff();
    void Drop();
    // The flight along the heading (fly and drop steps), gravity off or on.
    void FlyStep(bool bDropping);
    void RunPilot();
    void EndCameraRequest();

    QelPtr<BaseSound> m_pRunSound;
    QelPtr<BaseSound> m_pFlySound;
    PayloadInputNode m_InputNode{kInputName};
};
