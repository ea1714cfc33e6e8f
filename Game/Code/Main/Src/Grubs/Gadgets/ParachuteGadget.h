#pragma once
// The parachute: while its holder is in the air the player opens a canopy with "Fire", or it
// opens by itself when the holder falls fast. Under the canopy the holder sinks at a steady rate,
// drifts with the wind within a band around the wind's speed, is pushed sideways by
// "WalkLeftRight" and up or down by "AimUpDown", and may pick a further item from the HUD's
// equipment panel, which then runs as the parachute's chained gadget (a drill or a jetpack takes
// over once it has deployed). The canopy closes on walkable ground, on "Fire", when the turn time
// runs out, when the turn stops gadgets and below the water; the parachute is then ready again
// while deployments remain, else the use is complete.
//
// Live state: the 40-byte run below, then the base block (253 bytes). The chain filter and the
// loop sound stay outside. A restored state outside 0..4 or a hand-over byte other than 0 or 1 is
// reported and the gadget returns to its reset state.

#include "Grubs/Gadgets/ChainHostGadget.h"
#include "Grubs/Gadgets/GadgetInputLink.h"
#include "Grubs/Gadgets/HelperSupport.h"
#include "Grubs/Game/PropertyInput.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"

#include <cstddef>
#include <cstdint>

struct ParachuteLive
{
    uint32_t m_State;
    // Inputs 0 "Fire", 1 "AltFire", 2 "WalkLeftRight", 3 "AimUpDown", 4 "EquipPanel".
    PropertyInput<5> m_Input;
    // The pick is a drill or a jetpack: it takes over once it has deployed.
    uint8_t m_bHandOverOnDeployment;
    uint8_t m_Pad[3];
};

static_assert(sizeof(ParachuteLive) == 40, "the parachute's run is 40 bytes");
static_assert(offsetof(ParachuteLive, m_Input) == 4 && offsetof(ParachuteLive, m_bHandOverOnDeployment) == 36,
              "the parachute's run keeps its field order");

class ParachuteGadget : public QelLiveLevel<ChainHostGadget, ParachuteLive, 40>
{
    using LiveLevel = QelLiveLevel<ChainHostGadget, ParachuteLive, 40>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eState : uint32_t
    {
        kParachute_Ready,
        kParachute_Opening,
        kParachute_Open,
        kParachute_Closing,
        kParachute_Done,
        kParachute_Max
    };

    enum eInput : uint32_t
    {
        kInput_Fire,
        kInput_AltFire,
        kInput_WalkLeftRight,
        kInput_AimUpDown,
        kInput_EquipPanel,
    };

    static constexpr const char* kInputName = "ParachuteGadget";
    static constexpr const char* kLoopSound = "Fracas/Utilities/ParachuteLoop";
    static constexpr const char* kCloseSound = "Fracas/Utilities/ParachuteClose";
    // The length of a logical frame in seconds, as the tweaks are scaled.
    static constexpr float kFrameSeconds = 0.033f;
    // The wind's speed at full strength, and the band around it the drift is held within.
    static constexpr float kWindSpeed = 150.0f;
    static constexpr float kDriftBand = 120.0f;

    ParachuteGadget();
    ~ParachuteGadget() override;

    // The base's start, the loop sound and the handler "ParachuteGadget" under the node id.
    void Start() override;
    void RegisterLiveData() override;
    void OnPostRestore() override;

    // The filter leaves the panel, the loop stops and the tally's mark is cleared; the base's
    // reset (which cuts the chain first); the handler unlinked; ready for the next use.
    void Reset() override;
    // Ready, the chain filter rebuilt from "Chaining", the handler linked; only "Fire" and
    // "AltFire" listened to.
    void ReleaseControls() override;
    // The loop stopped and the tally's mark cleared, then the base's; the canopy closes.
    void ResetHelpers() override;
    // The base tail, the chained gadget, its hand-over, then the state's handler.
    void Update(GadgetUpdateRecord& record) override;
    // The chain filter on the panel while the canopy is opening, open or closing.
    void FillHolderPhysicsData(GrubCollisionResponse& record) override;

    // One message of the routing: channels outside 0..85 and values that are not finite are
    // ignored, a value is held within -1..1.
    void HandleOwnInput(const HelperEvent& event);

    uint32_t GetState() const { return m_live.m_State; }
    const ParachuteLive& GetParachuteLive() const { return m_live; }
    BaseSound* GetLoopSound() const { return m_pLoopSound; }

private:
    void UpdateReady(GadgetUpdateRecord& record);
    void UpdateOpening(GadgetUpdateRecord& record);
    void UpdateOpen(GadgetUpdateRecord& record);
    void UpdateClosing(GadgetUpdateRecord& record);
    void DeployCanopy(GadgetUpdateRecord& record);
    void CloseCanopy(GadgetUpdateRecord& record);
    // Whether the canopy must close this frame.
    bool MustClose(const GadgetUpdateRecord& record) const;
    void TakeChainedPick();
    // The sideways and vertical push, the descent and the wind's pull, as the impulse override.
    void Steer(GadgetUpdateRecord& record);
    // The air overrides as the creature flies without a canopy.
    static void ClearAirOverrides(GadgetUpdateRecord& record);
    bool IsPressed(uint32_t uInput) const;
    float ReadFloat(const char* pszKey) const;
    float HolderStat(uint32_t uStat) const;
    void StopLoop();
    static void SetTallyOpen(bool bOpen);
    bool IsSoundParachuteRun() const;

    QelPtr<BaseSound> m_pLoopSound;
    GadgetInputLink m_InputLink{kInputName};
};
