#pragma once
// The mole: a digging animal. It walks like the others until its fuse runs out or the player
// presses "Fire"; then it digs, straight down or (its alternative form, a launch record's kind
// byte not 0) after a leap into the air. While it digs it moves through the land along its
// heading carving a tunnel, the player turns the heading with "WalkLeftRight", and it explodes
// when its digging time (a second run of the fuse) ends, at a second "Fire", when it meets a
// body, when it reaches land that cannot be dug, or 400 ms after it first breaks out into the
// open.
//
// Its input node "MolePayload" takes its id from the counter it shares with the wanderer.
//
// Live state: the 48-byte run below, then the animal's 197 (245). The burrow effect and the two
// loop sounds stay outside it.

#include "Grubs/Game/PropertyInput.h"
#include "Grubs/Payloads/AnimalPayload.h"
#include "Grubs/Payloads/PayloadInputNode.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

struct MolePayloadLive
{
    // Input 0 "Fire", input 1 "WalkLeftRight".
    PropertyInput<2> m_Input;
    int32_t m_NodeId;
    // Bit 0: the alternative form.
    uint32_t m_MoleFlags;
    int32_t m_State;
    int32_t m_BurrowMode;
    XVector2f m_DigDirection;
    // Radians in [-pi, pi]; 0 points along +y.
    float m_Heading;
    // Game time at which a mole out in the open explodes; 0 for none.
    uint32_t m_BreakOutDeadline;
};

static_assert(sizeof(MolePayloadLive) == 48 && offsetof(MolePayloadLive, m_NodeId) == 16 &&
                  offsetof(MolePayloadLive, m_MoleFlags) == 20 && offsetof(MolePayloadLive, m_State) == 24 &&
                  offsetof(MolePayloadLive, m_BurrowMode) == 28 && offsetof(MolePayloadLive, m_DigDirection) == 32 &&
                  offsetof(MolePayloadLive, m_Heading) == 40 && offsetof(MolePayloadLive, m_BreakOutDeadline) == 44,
              "the mole's run keeps its layout");

class MolePayload : public QelLiveLevel<AnimalPayload, MolePayloadLive, 48>
{
    using LiveLevel = QelLiveLevel<AnimalPayload, MolePayloadLive, 48>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr const char* kInputName = "MolePayload";
    static constexpr uint32_t kMole_AltForm = 0x01;
    // How long a mole out in the open goes on before it explodes.
    static constexpr uint32_t kBreakOutDelay = 400;

    enum eState : int32_t
    {
        kState_Walking = 0,
        kState_Airborne = 1,
        kState_Sinking = 2,
        kState_WindUp = 3,
        kState_Leaping = 4,
        kState_Digging = 5,
        kState_Hopping = 6,
    };
    enum eBurrowMode : int32_t
    {
        kBurrow_Walking = 0,
        kBurrow_Leaping = 1,
        kBurrow_Digging = 2,
    };

    MolePayload() = default;
    ~MolePayload() override;

    void Start() override;
    void RegisterLiveData() override;
    // A state, burrow mode or heading that is not the mole's leaves play quietly.
    void OnPostRestore() override;
    bool Launch(const PayloadParams& record) override;
    // "Fire" starts the dig (or the leap) and then explodes it; "WalkLeftRight" steers the dig.
    void HandleInput(PayloadControlRecord& record) override;
    void End() override;
    void Detonate() override;
    void UpdateOrientation() override;
    void OnInteraction(const Interaction& interaction) override;
    void Sink() override;
    void OnFuseTick(uint32_t uGameClock) override;
    // A step, else a turn where nothing is free, a jump where nothing is below.
    void Walk(uint32_t uGameClock) override;
    void OnFuseOut() override;
    // The fuse stands still while the mole leaps.
    void TickFuse() override;
    void Jump() override;
    void StopAndPuff() override;
    void Hop() override;
    float GetSecondQuery() const override { return m_live.m_State == kState_Airborne ? -1.0f : 2.0f; }

    // ---- The mole's own operations, in slot order.

    virtual void UpdateWindUp();
    virtual void UpdateDigging(uint32_t uGameClock);
    virtual void UpdateLeapFlight();
    virtual void StartLeap();
    // Digs along (dx, dy): heading arccos(dy), negated facing left. Nothing while digging.
    virtual void StartDigging(float dx, float dy);

    void ApplyInput(int32_t nKind, int32_t nChannel, float fValue);

    const MolePayloadLive& GetMoleLive() const { return m_live; }

private:
    bool IsAltForm() const { return (m_live.m_MoleFlags & kMole_AltForm) != 0; }
    // The start of the dig at "Fire" or at the fuse's end: the leap for the alternative form,
    // straight down for the other.
    void BeginBurrow();
    void StopSounds();
    void StartRunSound();
    void StopRunSound();
    // The mesh's clips all stopped.
    void ResetMeshAnims();
    void ExplodeHere();

    int32_t m_nBurrowEffect = -1;
    QelPtr<BaseSound> m_pRunSound;
    QelPtr<BaseSound> m_pDigSound;
    PayloadInputNode m_InputNode{kInputName};
};
