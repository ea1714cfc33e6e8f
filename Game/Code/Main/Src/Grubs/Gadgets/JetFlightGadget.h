#pragma once
// What the two jet packs (the jetpack and the water jetpack) share: a released press deploys the
// pack and the holder takes off; in flight "WalkLeftRight" pushes the holder sideways and
// "AimUpDown" up, each frame of steering or boosting burns fuel, and a slow upward push holds it
// otherwise; the flight ends on the landing input, when the fuel is gone, when the turn time runs
// out, when the turn stops gadgets and below the water; the pack is then ready again while
// deployments remain, else the use is complete. While flying the player may pick a further item
// of the "Chaining" list from the HUD's equipment panel; a drill or a parachute takes over once it
// has deployed.
//
// Both kinds' runs begin with the same 52 bytes (JetFlightLive), which this base works on; each
// kind's run goes on with its own marks (and the water jetpack's emitters). The base keeps no
// live data and is no class record of its own: each kind's record names BaseGadget as its base.
// The idle and loop sounds and the input link stay outside the runs.

#include "Grubs/Gadgets/ChainHostGadget.h"
#include "Grubs/Gadgets/GadgetInputLink.h"
#include "Grubs/Gadgets/HelperSupport.h"
#include "Grubs/Game/PropertyInput.h"
#include "Grubs/Sound/BaseSound.h"

#include "XBase/QelPtr.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct JetFlightLive
{
    uint32_t m_State;
    // Inputs 0 "Fire", 1 "AltFire", 2 "WalkLeftRight", 3 "AimUpDown", 4 "EquipPanel".
    PropertyInput<5> m_Input;
    // Deployed in this use (a second take-off in it counts no deployment).
    uint8_t m_bDeployed;
    uint8_t m_bInfiniteFuel;
    // The last pick from the panel is a drill or a parachute: it takes over once it has deployed.
    uint8_t m_bChainedHandOver;
    uint8_t m_Pad1;
    float m_fFuel;
    // Per-frame pushes; the sideways one is negative to the left.
    float m_fHorizontalThrust;
    float m_fVerticalThrust;
};

static_assert(sizeof(JetFlightLive) == 52, "the jet packs' shared run is 52 bytes");
static_assert(offsetof(JetFlightLive, m_Input) == 4 && offsetof(JetFlightLive, m_bDeployed) == 36 &&
                  offsetof(JetFlightLive, m_fFuel) == 40 && offsetof(JetFlightLive, m_fVerticalThrust) == 48,
              "the jet packs' shared run keeps its field order");

// What a kind names itself by: its handler, its two sounds, and the word its reports use.
struct JetFlightNames
{
    const char* m_pszInput;
    const char* m_pszIdleSound;
    const char* m_pszLoopSound;
    // "jetpack", "water jetpack".
    const char* m_pszKind;
    // The report of a restored state out of range ("m_State < kJetpack_Max").
    const char* m_pszStateCheck;
};

class JetFlightGadget : public ChainHostGadget
{
public:
    enum eFlightState : uint32_t
    {
        kFlight_Ready,
        kFlight_TakeOff,
        kFlight_Flying,
        kFlight_Stopping,
        kFlight_Done,
        kFlight_Max
    };

    enum eInput : uint32_t
    {
        kInput_Fire,
        kInput_AltFire,
        kInput_WalkLeftRight,
        kInput_AimUpDown,
        kInput_EquipPanel,
    };

    static constexpr const char* kReleaseSound = "Fracas/Utilities/JetPackIdleRelease";
    // The length of a logical frame in seconds, as the deltas are scaled.
    static constexpr float kFrameSeconds = 0.033f;
    // Above this height the upward push does nothing.
    static constexpr float kCeiling = 1000.0f;
    // Where the fuel number stands over the holder.
    static constexpr float kFuelNumberOffset = 15.0f;

    ~JetFlightGadget() override;

    // The jets stopped, then the base's.
    void OnKill() override;
    // The filter leaves the panel, the sounds stop, the jets stop, the kind's marks clear,
    // Stopping, the base's reset, the fuel number off, the handler unlinked.
    void Reset() override;
    // The fuel from the round and the holder, Ready, the chain filter rebuilt, the handler linked;
    // only "Fire" and "AltFire" listened to.
    void ReleaseControls() override;
    // The sounds stop, then the base's; Stopping.
    void ResetHelpers() override;
    // The base tail, the chained gadget, its hand-over, then the state's handler.
    void Update(GadgetUpdateRecord& record) override;
    // The holder's contacts are watched while flying; the chain filter on the panel once deployed.
    void FillHolderPhysicsData(GrubCollisionResponse& record) override;
    // The sounds stop and the jets stop; Stopping (the turn's end may be the gadget's last update).
    void OnTurnEnding() override;

    // One message of the routing: channels outside 0..85 and values that are not finite are
    // ignored, a value is held within -1..1.
    void HandleOwnInput(const HelperEvent& event);

    uint32_t GetState() const { return m_pFlight->m_State; }
    BaseSound* GetIdleSound() const { return m_pIdleSound; }
    BaseSound* GetLoopSound() const { return m_pLoopSound; }

protected:
    // The inputs steered in one flying frame.
    struct Steering
    {
        bool m_bLeft = false;
        bool m_bRight = false;
        bool m_bUp = false;
    };

    explicit JetFlightGadget(const JetFlightNames& names);
    // The kind's run's first bytes, bound once in the kind's constructor body: the run is a
    // member of a level built after this base, so it may not be named before then.
    void BindFlight(JetFlightLive& flight) { m_pFlight = &flight; }

    // At the start: the two sounds and the handler under the key.
    void StartFlight(uint32_t uInputKey);
    // The shared part of a restored run's check (each failed condition reported); the kind's
    // flags join the flags' condition.
    bool IsSoundFlight(bool bKindFlagsHold) const;

    // The kind's hooks: its marks cleared at a reset; its jets started at a take-off and stopped
    // on every way out of a flight.
    virtual void ClearFlightMarks() = 0;
    virtual void StartJets() {}
    virtual void StopJets() {}
    // The deploying input, and whether this frame's inputs land a flight.
    virtual uint32_t DeployInput() const { return kInput_Fire; }
    virtual bool HasLandingInput() const;
    virtual void UpdateTakeOff() = 0;
    virtual void UpdateFlying(GadgetUpdateRecord& record) = 0;

    // The take-off's shared part: Flying, the idle sound on, the loop stopped with the mode, the
    // steering inputs listened to, the fuel number shown while fuel limits the flight.
    void TakeOff(uint32_t uLoopStop);
    // A flying frame's start: the record's permissions, then true (and Stopping) when the flight
    // ends; else the panel, a pick from it, the fuel number and the turn's idle time.
    bool BeginFlyingFrame(GadgetUpdateRecord& record);
    // The steering inputs into the thrusts, the fuel they burn, the turn's marks and the loop.
    Steering Steer(GadgetUpdateRecord& record);
    // The thrusts as the record's impulse and facing overrides. A creature that touches gets a
    // lift topped at "MaxVerticalThrust" (never downwards when bLiftNeverDown).
    void Thrust(GadgetUpdateRecord& record, bool bLiftNeverDown);

    bool HasLatch(uint32_t uInput, uint8_t uLatches) const;
    float ReadFloat(const char* pszKey) const;
    std::string Report(const char* pszWhat) const;

    QelPtr<BaseSound> m_pIdleSound;
    QelPtr<BaseSound> m_pLoopSound;

private:
    void UpdateReady(GadgetUpdateRecord& record);
    void UpdateStopping(GadgetUpdateRecord& record);
    bool MustLand() const;
    void TakeChainedPick();
    // Burns fuel for one input.
    void Burn(float fRate);
    float HolderStat(uint32_t uStat) const;
    void StopSounds();
    void MarkSteered() const;

    const JetFlightNames m_Names;
    JetFlightLive* m_pFlight = nullptr;
    GadgetInputLink m_InputLink;
    // A tweak that is no number is reported once per gadget.
    mutable bool m_bReportedBadTweak = false;
};
