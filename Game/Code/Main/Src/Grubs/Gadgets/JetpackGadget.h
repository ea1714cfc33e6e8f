#pragma once
// The jetpack: after the player deploys it (a released "Fire", or "AltFire" when it runs as a
// chained gadget) the holder flies. "WalkLeftRight" pushes it sideways and "AimUpDown" up, each
// frame of steering or boosting burns fuel, and a slow upward push holds it otherwise. The flight
// ends on the next released "Fire", when the fuel is gone, when the turn time runs out, when the
// turn stops gadgets and below the water; the jetpack is then ready again while deployments
// remain, else the use is complete. While flying the player may pick a further item of the
// "Chaining" list from the HUD's equipment panel; a drill or a parachute takes over once it has
// deployed.
//
// Live state: the 56-byte run below, then the base block (269 bytes). The chain filter and the two
// sounds stay outside. A restored state outside 0..4, a flag byte other than 0 or 1, or a fuel or
// thrust that is no finite number is reported and the gadget returns to its reset state.

#include "Grubs/Gadgets/ChainHostGadget.h"
#include "Grubs/Gadgets/GadgetInputLink.h"
#include "Grubs/Gadgets/HelperSupport.h"
#include "Grubs/Game/PropertyInput.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"

#include <cstddef>
#include <cstdint>

struct JetpackLive
{
    uint32_t m_State;
    // Inputs 0 "Fire", 1 "AltFire", 2 "WalkLeftRight", 3 "AimUpDown", 4 "EquipPanel".
    PropertyInput<5> m_Input;
    // Deployed in this activation (a second take-off in it counts no deployment).
    uint8_t m_bDeployed;
    uint8_t m_bInfiniteFuel;
    // The last pick from the panel is a drill or a parachute: it takes over once it has deployed.
    uint8_t m_bChainedHandOver;
    uint8_t m_Pad1;
    float m_fFuel;
    // Per-frame pushes; the sideways one is negative to the left.
    float m_fHorizontalThrust;
    float m_fVerticalThrust;
    uint8_t m_bBoosting;
    uint8_t m_bWasBoosting;
    uint8_t m_Pad2[2];
};

static_assert(sizeof(JetpackLive) == 56, "the jetpack's run is 56 bytes");
static_assert(offsetof(JetpackLive, m_Input) == 4 && offsetof(JetpackLive, m_bDeployed) == 36 &&
                  offsetof(JetpackLive, m_fFuel) == 40 && offsetof(JetpackLive, m_bBoosting) == 52,
              "the jetpack's run keeps its field order");

class JetpackGadget : public QelLiveLevel<ChainHostGadget, JetpackLive, 56>
{
    using LiveLevel = QelLiveLevel<ChainHostGadget, JetpackLive, 56>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eState : uint32_t
    {
        kJetpack_Ready,
        kJetpack_TakeOff,
        kJetpack_Flying,
        kJetpack_Stopping,
        kJetpack_Done,
        kJetpack_Max
    };

    enum eInput : uint32_t
    {
        kInput_Fire,
        kInput_AltFire,
        kInput_WalkLeftRight,
        kInput_AimUpDown,
        kInput_EquipPanel,
    };

    static constexpr const char* kInputName = "JetpackGadget";
    static constexpr const char* kIdleSound = "Fracas/Utilities/JetPackIdle";
    static constexpr const char* kLoopSound = "Fracas/Utilities/JetPackLoop";
    static constexpr const char* kReleaseSound = "Fracas/Utilities/JetPackIdleRelease";
    // The latches a released press leaves (kinds 16 and 17): they deploy and land.
    static constexpr uint8_t kState_Released = 0x18;
    // The length of a logical frame in seconds, as the deltas are scaled.
    static constexpr float kFrameSeconds = 0.033f;
    // Above this height the upward push does nothing.
    static constexpr float kCeiling = 1000.0f;
    // Where the fuel number stands over the holder.
    static constexpr float kFuelNumberOffset = 15.0f;

    JetpackGadget();
    ~JetpackGadget() override;

    // The base's start, the two sounds and the handler "JetpackGadget" under the node id.
    void Start() override;
    void RegisterLiveData() override;
    void OnPostRestore() override;

    // The filter leaves the panel, the sounds stop (the idle one with its release), the base's
    // reset, the fuel number off, the handler unlinked; Stopping.
    void Reset() override;
    // The fuel from the scheme and the holder, Ready, the chain filter rebuilt, the handler
    // linked; only "Fire" and "AltFire" listened to.
    void ReleaseControls() override;
    // The sounds stop, then the base's; Stopping.
    void ResetHelpers() override;
    // The base tail, the chained gadget, its hand-over, then the state's handler.
    void Update(GadgetUpdateRecord& record) override;
    // The holder's contacts are watched while flying; the chain filter on the panel once deployed.
    void FillHolderPhysicsData(GrubCollisionResponse& record) override;
    // The sounds stop; Stopping.
    void OnTurnEnding() override;
    // The base's effects, the loop effect "BoostFX" while boosting.
    void GetFXInfo(GadgetFXInfo& out) override;

    // One message of the routing: channels outside 0..85 and values that are not finite are
    // ignored, a value is held within -1..1.
    void HandleOwnInput(const HelperEvent& event);

    uint32_t GetState() const { return m_live.m_State; }
    const JetpackLive& GetJetpackLive() const { return m_live; }
    BaseSound* GetIdleSound() const { return m_pIdleSound; }
    BaseSound* GetLoopSound() const { return m_pLoopSound; }

private:
    void UpdateReady(GadgetUpdateRecord& record);
    void UpdateTakeOff();
    void UpdateFlying(GadgetUpdateRecord& record);
    void UpdateStopping(GadgetUpdateRecord& record);
    bool MustLand() const;
    void TakeChainedPick();
    // Burns fuel for one input.
    void Burn(float fRate);
    // The thrusts as the record's impulse and facing overrides.
    void Thrust(GadgetUpdateRecord& record);
    bool HasReleased(uint32_t uInput) const;
    // The deploying input: "AltFire" for a chained jetpack.
    uint32_t DeployInput() const { return HasFlag(kFlag_Chained) ? kInput_AltFire : kInput_Fire; }
    float ReadFloat(const char* pszKey) const;
    float HolderStat(uint32_t uStat) const;
    void StopSounds();
    void MarkSteered() const;
    bool IsSoundJetpackRun() const;

    QelPtr<BaseSound> m_pIdleSound;
    QelPtr<BaseSound> m_pLoopSound;
    GadgetInputLink m_InputLink{kInputName};
    // A tweak that is no number is reported once per gadget.
    mutable bool m_bReportedBadTweak = false;
};
