#pragma once
// The water jetpack: a jetpack driven by two water jets. A released "Fire" takes off; in flight
// "WalkLeftRight" pushes the holder sideways and "AimUpDown" up, each frame of steering or boosting
// burns fuel, and a slow upward push holds it otherwise. Two water emitters under the holder spray
// while it flies ("WaterOnBoost": only the jet of the side that thrusts). The flight ends on the
// next released "Fire", a pressed "AltFire", when the fuel is gone, the turn time runs out, the
// turn stops gadgets and below the water; the holder may then take off again while deployments
// remain, else the use is complete. While flying the player may pick a further item of the
// "Chaining" list from the HUD's equipment panel; a drill or a parachute takes over once it has
// deployed. The flight is the jet packs' shared one (JetFlightGadget.h).
//
// Live state: the 64-byte run below, then the base block (277 bytes). The chain filter and the two
// sounds stay outside. The emitters are removed on every way out of a flight (the landing, a
// reset, the turn's end, the kill), so no jet sprays on after its flight. A restored state outside
// 0..4, a flag byte other than 0 or 1, a fuel or thrust that is no finite number, or an emitter
// handle the emitter manager does not know is reported and the gadget returns to its reset state.

#include "Grubs/Gadgets/JetFlightGadget.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

struct WaterJetpackLive
{
    JetFlightLive m_Flight;
    // Set in a frame that thrusts right (or up), and left (or up).
    uint8_t m_bThrustRight;
    uint8_t m_bThrustLeft;
    // Both of them, as of the frame before.
    uint8_t m_bThrustingBoth;
    uint8_t m_Pad2;
    // Handles of the dynamic water emitter manager; kInvalidWaterHandle for none.
    uint32_t m_LeftEmitter;
    uint32_t m_RightEmitter;
};

static_assert(sizeof(WaterJetpackLive) == 64, "the water jetpack's run is 64 bytes");
static_assert(offsetof(WaterJetpackLive, m_bThrustRight) == 52 && offsetof(WaterJetpackLive, m_LeftEmitter) == 56 &&
                  offsetof(WaterJetpackLive, m_RightEmitter) == 60,
              "the water jetpack's run keeps its field order");

class WaterJetpackGadget : public QelLiveLevel<JetFlightGadget, WaterJetpackLive, 64>
{
    using LiveLevel = QelLiveLevel<JetFlightGadget, WaterJetpackLive, 64>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eState : uint32_t
    {
        kWaterJetpack_Ready = kFlight_Ready,
        kWaterJetpack_TakeOff = kFlight_TakeOff,
        kWaterJetpack_Flying = kFlight_Flying,
        kWaterJetpack_Landing = kFlight_Stopping,
        kWaterJetpack_Done = kFlight_Done,
        kWaterJetpack_Max = kFlight_Max
    };

    static constexpr const char* kInputName = "WaterJetpackGadget";
    static constexpr const char* kIdleSound = "Fracas/Utilities/WaterJetPackIdle";
    static constexpr const char* kLoopSound = "Fracas/Utilities/WaterJetPackLoop";

    WaterJetpackGadget();

    // The base's start, the two sounds and the handler "WaterJetpackGadget" under key 0.
    void Start() override;
    void RegisterLiveData() override;
    void OnPostRestore() override;
    // The flight's, and no jet thrusting.
    void ReleaseControls() override;
    // The base's effects, the loop effect "BoostFX" while either jet thrusts.
    void GetFXInfo(GadgetFXInfo& out) override;

    const WaterJetpackLive& GetWaterJetpackLive() const { return m_live; }

private:
    void ClearFlightMarks() override { m_live.m_bThrustRight = m_live.m_bThrustLeft = m_live.m_bThrustingBoth = 0; }
    // The two emitters spawned under the holder at the take-off, removed on every way out.
    void StartJets() override;
    void StopJets() override;
    // A released "Fire" or a pressed "AltFire".
    bool HasLandingInput() const override;
    void UpdateTakeOff() override;
    void UpdateFlying(GadgetUpdateRecord& record) override;
    void PlaceEmitters();
    bool IsSoundWaterJetpackRun() const;
};
