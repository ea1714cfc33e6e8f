#pragma once
// The water jetpack: a jetpack driven by two water jets. A released "Fire" takes off; in flight
// "WalkLeftRight" pushes the holder sideways and "AimUpDown" up, each frame of steering or boosting
// burns fuel, and a slow upward push holds it otherwise. Two water emitters under the holder spray
// while it flies ("WaterOnBoost": only the jet of the side that thrusts). The flight ends on the
// next released "Fire", a pressed "AltFire", when the fuel is gone, the turn time runs out, the
// turn stops gadgets and below the water; the holder may then take off again while deployments
// remain, else the use is complete. While flying the player may pick a further item of the
// "Chaining" list from the HUD's equipment panel; a drill or a parachute takes over once it has
// deployed.
//
// Live state: the 64-byte run below, then the base block (277 bytes). The chain filter and the two
// sounds stay outside. The emitters are removed on every way out of a flight (the landing, a
// reset, the turn's end, the kill), so no jet sprays on after its flight. A restored state outside
// 0..4, a flag byte other than 0 or 1, a fuel or thrust that is no finite number, or an emitter
// handle the emitter manager does not know is reported and the gadget returns to its reset state.

#include "Grubs/Gadgets/ChainHostGadget.h"
#include "Grubs/Gadgets/GadgetInputLink.h"
#include "Grubs/Gadgets/HelperSupport.h"
#include "Grubs/Game/PropertyInput.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"

#include <cstddef>
#include <cstdint>

struct WaterJetpackLive
{
    uint32_t m_State;
    // Inputs 0 "Fire", 1 "AltFire", 2 "WalkLeftRight", 3 "AimUpDown", 4 "EquipPanel".
    PropertyInput<5> m_Input;
    // Deployed in this use (a second take-off in it counts no deployment).
    uint8_t m_bDeployed;
    uint8_t m_bUnlimitedFuel;
    // The last pick from the panel is a drill or a parachute: it takes over once it has deployed.
    uint8_t m_bChainedTakesOver;
    uint8_t m_Pad1;
    float m_fFuel;
    // Per-frame pushes; the sideways one is negative to the left.
    float m_fHorizontalThrust;
    float m_fVerticalThrust;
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
static_assert(offsetof(WaterJetpackLive, m_Input) == 4 && offsetof(WaterJetpackLive, m_bDeployed) == 36 &&
                  offsetof(WaterJetpackLive, m_fFuel) == 40 && offsetof(WaterJetpackLive, m_bThrustRight) == 52 &&
                  offsetof(WaterJetpackLive, m_LeftEmitter) == 56 && offsetof(WaterJetpackLive, m_RightEmitter) == 60,
              "the water jetpack's run keeps its field order");

class WaterJetpackGadget : public QelLiveLevel<ChainHostGadget, WaterJetpackLive, 64>
{
    using LiveLevel = QelLiveLevel<ChainHostGadget, WaterJetpackLive, 64>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eState : uint32_t
    {
        kWaterJetpack_Ready,
        kWaterJetpack_TakeOff,
        kWaterJetpack_Flying,
        kWaterJetpack_Landing,
        kWaterJetpack_Done,
        kWaterJetpack_Max
    };

    enum eInput : uint32_t
    {
        kInput_Fire,
        kInput_AltFire,
        kInput_WalkLeftRight,
        kInput_AimUpDown,
        kInput_EquipPanel,
    };

    static constexpr const char* kInputName = "WaterJetpackGadget";
    static constexpr const char* kIdleSound = "Fracas/Utilities/WaterJetPackIdle";
    static constexpr const char* kLoopSound = "Fracas/Utilities/WaterJetPackLoop";
    static constexpr const char* kReleaseSound = "Fracas/Utilities/JetPackIdleRelease";
    // "Fire" deploys and lands on the latches a released press leaves (kinds 16 and 17); "AltFire"
    // lands on a press (kinds 13 and 15).
    static constexpr uint8_t kState_Released = kLatch_ReleasedEither;
    static constexpr uint8_t kState_Pressed = kLatch_Pressed;
    static constexpr float kFrameSeconds = 0.033f;
    // Above this height the upward push does nothing.
    static constexpr float kCeiling = 1000.0f;
    static constexpr float kFuelNumberOffset = 15.0f;

    WaterJetpackGadget();
    ~WaterJetpackGadget() override;

    // The base's start, the two sounds and the handler "WaterJetpackGadget" under key 0.
    void Start() override;
    // The emitters removed, then the base's.
    void OnKill() override;
    void RegisterLiveData() override;
    void OnPostRestore() override;

    // The filter leaves the panel, the sounds stop, the emitters go, Landing, the base's reset, the
    // fuel number off, the handler unlinked.
    void Reset() override;
    // The fuel from the round and the holder, Ready, the chain filter rebuilt, the handler linked;
    // only "Fire" and "AltFire" listened to.
    void ReleaseControls() override;
    // The sounds stop, then the base's; Landing.
    void ResetHelpers() override;
    // The base tail, the chained gadget, its hand-over, then the state's handler.
    void Update(GadgetUpdateRecord& record) override;
    // The holder's contacts are watched while flying; the chain filter on the panel once deployed.
    void FillHolderPhysicsData(GrubCollisionResponse& record) override;
    // The sounds stop and the emitters go; Landing.
    void OnTurnEnding() override;
    // The base's effects, the loop effect "BoostFX" while either jet thrusts.
    void GetFXInfo(GadgetFXInfo& out) override;

    // One message of the routing: channels outside 0..85 and values that are not finite are
    // ignored, a value is held within -1..1.
    void HandleOwnInput(const HelperEvent& event);

    uint32_t GetState() const { return m_live.m_State; }
    const WaterJetpackLive& GetWaterJetpackLive() const { return m_live; }
    BaseSound* GetIdleSound() const { return m_pIdleSound; }
    BaseSound* GetLoopSound() const { return m_pLoopSound; }

private:
    void UpdateReady(GadgetUpdateRecord& record);
    void UpdateTakeOff();
    void UpdateFlying(GadgetUpdateRecord& record);
    void UpdateLanding(GadgetUpdateRecord& record);
    bool MustLand() const;
    void SteerAndBoost(GadgetUpdateRecord& record);
    void Burn(float fRate);
    // The thrusts as the record's impulse and facing overrides.
    void Thrust(GadgetUpdateRecord& record);
    void SpawnEmitters();
    void PlaceEmitters();
    void RemoveEmitters();
    bool HasLatch(uint32_t uInput, uint8_t uLatches) const;
    float ReadFloat(const char* pszKey) const;
    float HolderStat(uint32_t uStat) const;
    void StopSounds();
    void MarkSteered() const;
    bool IsSoundWaterJetpackRun() const;

    QelPtr<BaseSound> m_pIdleSound;
    QelPtr<BaseSound> m_pLoopSound;
    GadgetInputLink m_InputLink{kInputName};
    // A tweak that is no number is reported once per gadget.
    mutable bool m_bReportedBadTweak = false;
};
