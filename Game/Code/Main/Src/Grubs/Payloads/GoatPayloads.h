#pragma once
// The goat and the skunk: walking animals the player controls with "Fire" alone while one is the
// payload manager's focused payload. The goat walks and hops what blocks it and explodes at the
// end of its fuse or at a press of "Fire". The skunk walks until the first press (or the end of
// its fuse), then stops and sprays gas: every "LaunchDelay" seconds it releases the chained
// payloads of its tree (the gas clouds) while its fuse runs a second time; a second press or the
// second end of the fuse explodes it.
//
// Each registers one logical input node ("GoatPayload", "SkunkPayload") under a node id from the
// counter it shares with the albatross; the node is linked into the payload slot while the
// animal is in play. Neither touches the creature's control record: the creature keeps its
// controls while the animal walks.
//
// Live state: goat 20 bytes (input, node id, mode), skunk 28 (and phase, next puff time), then
// the animal's 197 (217 and 225). The loop sounds stay outside the run.

#include "Grubs/Game/PropertyInput.h"
#include "Grubs/Payloads/AnimalPayload.h"
#include "Grubs/Payloads/PayloadInputNode.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

// The walking modes of the goat, the skunk and the albatross.
enum eAnimalMode : int32_t
{
    kAnimalMode_Walking = 0,
    kAnimalMode_Jumping = 1,
    kAnimalMode_Sinking = 2,
    kAnimalMode_Flying = 3,
    kAnimalMode_Dropping = 4,
};

struct GoatPayloadLive
{
    // Input 0: "Fire".
    PropertyInput<1> m_FireInput;
    int32_t m_NodeId;
    int32_t m_Mode;
};

static_assert(sizeof(GoatPayloadLive) == 20 && offsetof(GoatPayloadLive, m_NodeId) == 12 &&
                  offsetof(GoatPayloadLive, m_Mode) == 16,
              "the goat's run keeps its layout");

struct SkunkPayloadLive
{
    PropertyInput<1> m_FireInput;
    int32_t m_NodeId;
    int32_t m_Mode;
    // 0 walking, 1 spraying gas.
    int32_t m_Phase;
    uint32_t m_NextPuffTime;
};

static_assert(sizeof(SkunkPayloadLive) == 28 && offsetof(SkunkPayloadLive, m_Phase) == 20 &&
                  offsetof(SkunkPayloadLive, m_NextPuffTime) == 24,
              "the skunk's run keeps its layout");

class GoatPayload : public QelLiveLevel<AnimalPayload, GoatPayloadLive, 20>
{
    using LiveLevel = QelLiveLevel<AnimalPayload, GoatPayloadLive, 20>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr const char* kInputName = "GoatPayload";

    GoatPayload() = default;
    ~GoatPayload() override;

    void Start() override;
    void RegisterLiveData() override;
    // A mode outside the walking three leaves play quietly.
    void OnPostRestore() override;
    bool Launch(const PayloadParams& record) override;
    // A new press of "Fire" explodes the goat.
    void HandleInput(PayloadControlRecord& record) override;
    void End() override;
    void Detonate() override;
    void Sink() override;
    void OnFuseTick(uint32_t uGameClock) override;
    void Jump() override;
    void StopAndPuff() override;
    void Hop() override;

    // A message of the input node.
    void ApplyInput(int32_t nKind, int32_t nChannel, float fValue);

    const GoatPayloadLive& GetGoatLive() const { return m_live; }

private:
    QelPtr<BaseSound> m_pRunSound;
    PayloadInputNode m_InputNode{kInputName};
};

class SkunkPayload : public QelLiveLevel<AnimalPayload, SkunkPayloadLive, 28>
{
    using LiveLevel = QelLiveLevel<AnimalPayload, SkunkPayloadLive, 28>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr const char* kInputName = "SkunkPayload";

    SkunkPayload() = default;
    ~SkunkPayload() override;

    void Start() override;
    void RegisterLiveData() override;
    // A mode or phase outside its range leaves play quietly.
    void OnPostRestore() override;
    bool Launch(const PayloadParams& record) override;
    // A new press of "Fire" moves the skunk one phase on.
    void HandleInput(PayloadControlRecord& record) override;
    void End() override;
    void Detonate() override;
    // The gas sound goes with the trail.
    void AttachTrail() override;
    void StopTrail() override;
    void Sink() override;
    void OnFuseTick(uint32_t uGameClock) override;
    void Land() override;
    void OnFuseOut() override;
    void Jump() override;
    void StopAndPuff() override;
    void Hop() override;

    void ApplyInput(int32_t nKind, int32_t nChannel, float fValue);

    const SkunkPayloadLive& GetSkunkLive() const { return m_live; }
    bool IsSpraying() const { return m_live.m_Phase == 1; }

private:
    // The fuse again from its full length, the gas on.
    void StartSpraying();
    // "Activate" looping, unless the jump plays.
    void PlayActivate();
    XString GetJumpAnim() const;

    QelPtr<BaseSound> m_pRunSound;
    QelPtr<BaseSound> m_pGasSound;
    PayloadInputNode m_InputNode{kInputName};
};
