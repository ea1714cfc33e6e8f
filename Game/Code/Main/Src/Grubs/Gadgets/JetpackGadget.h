#pragma once
// The jetpack: after the player deploys it (a released "Fire", or "AltFire" when it runs as a
// chained gadget) the holder flies. "WalkLeftRight" pushes it sideways and "AimUpDown" up, each
// frame of steering or boosting burns fuel, and a slow upward push holds it otherwise. The flight
// ends on the next released "Fire", when the fuel is gone, when the turn time runs out, when the
// turn stops gadgets and below the water; the jetpack is then ready again while deployments
// remain, else the use is complete. While flying the player may pick a further item of the
// "Chaining" list from the HUD's equipment panel; a drill or a parachute takes over once it has
// deployed. The flight is the jet packs' shared one (JetFlightGadget.h).
//
// Live state: the 56-byte run below, then the base block (269 bytes). The chain filter and the two
// sounds stay outside. A restored state outside 0..4, a flag byte other than 0 or 1, or a fuel or
// thrust that is no finite number is reported and the gadget returns to its reset state.

#include "Grubs/Gadgets/JetFlightGadget.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

struct JetpackLive
{
    JetFlightLive m_Flight;
    // Set in a frame that boosts upwards, and as of the frame before.
    uint8_t m_bBoosting;
    uint8_t m_bWasBoosting;
    uint8_t m_Pad2[2];
};

static_assert(sizeof(JetpackLive) == 56, "the jetpack's run is 56 bytes");
static_assert(offsetof(JetpackLive, m_bBoosting) == 52, "the jetpack's run keeps its field order");

class JetpackGadget : public QelLiveLevel<JetFlightGadget, JetpackLive, 56>
{
    using LiveLevel = QelLiveLevel<JetFlightGadget, JetpackLive, 56>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eState : uint32_t
    {
        kJetpack_Ready = kFlight_Ready,
        kJetpack_TakeOff = kFlight_TakeOff,
        kJetpack_Flying = kFlight_Flying,
        kJetpack_Stopping = kFlight_Stopping,
        kJetpack_Done = kFlight_Done,
        kJetpack_Max = kFlight_Max
    };

    static constexpr const char* kInputName = "JetpackGadget";
    static constexpr const char* kIdleSound = "Fracas/Utilities/JetPackIdle";
    static constexpr const char* kLoopSound = "Fracas/Utilities/JetPackLoop";

    JetpackGadget();

    // The base's start, the two sounds and the handler "JetpackGadget" under the node id.
    void Start() override;
    void RegisterLiveData() override;
    void OnPostRestore() override;
    // The flight's, and no boost.
    void ReleaseControls() override;
    // The base's effects, the loop effect "BoostFX" while boosting.
    void GetFXInfo(GadgetFXInfo& out) override;

    const JetpackLive& GetJetpackLive() const { return m_live; }

private:
    void ClearFlightMarks() override { m_live.m_bBoosting = m_live.m_bWasBoosting = 0; }
    // "AltFire" for a chained jetpack.
    uint32_t DeployInput() const override { return HasFlag(kFlag_Chained) ? kInput_AltFire : kInput_Fire; }
    void UpdateTakeOff() override;
    void UpdateFlying(GadgetUpdateRecord& record) override;
    bool IsSoundJetpackRun() const;
};
