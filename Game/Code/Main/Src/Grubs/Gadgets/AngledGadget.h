#pragma once
// The gadgets aimed by an angle: the holder turns its aim with the shared aim angle helper and the
// kind fires along it. This class holds the eleven states every angled kind shares, the default
// handler of each, the aim step (which also feeds the HUD's aim reticle), the reset delay between
// deployments and the end of a use. Each kind orders the states through Advance and replaces the
// handlers it needs.
//
// Live state: the 12-byte run below, then the base gadget's block (225 bytes). A restored state
// outside 0..10 or a deadline too far ahead is reported and the gadget reset.

#include "Grubs/Gadgets/BaseGadget.h"
#include "Grubs/Hud/HudComponents.h"

#include "XBase/QelLiveLevel.h"
#include "XMath/XVector2.h"

#include <cstdint>

struct AngledGadgetLive
{
    uint32_t m_State;
    // Game times (ms): the launch, and the end of the reset delay (0 once it has passed).
    uint32_t m_LaunchTime;
    uint32_t m_ResetTime;
};

static_assert(sizeof(AngledGadgetLive) == 12, "the angled gadget's run is 12 bytes");

// The holder's launch data for the current aim: the muzzle relative to the body and the aim
// direction, mirrored for the facing.
struct GadgetLaunchData
{
    XVector2f m_vOffset = {0.0f, 0.0f};
    XVector2f m_vDirection = {0.0f, 0.0f};
};

class AngledGadget : public QelLiveLevel<BaseGadget, AngledGadgetLive, 12>
{
    using LiveLevel = QelLiveLevel<BaseGadget, AngledGadgetLive, 12>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eState : uint32_t
    {
        kDead,
        kSelected,
        kTargetStart,
        kTargeting,
        kTargetRelease,
        kAiming,
        kPowering,
        kLaunching,
        kLaunched,
        kReloading,
        kFinishing,
        kState_Max
    };

    // Input state bits of the gadget's record: held (down, either form) and pressed (latched).
    static constexpr uint8_t kInputHeld = 0x01 | 0x04;
    static constexpr uint8_t kInputPressed = 0x20 | 0x80;
    void Start() override;
    // State 0, the reticle and power bar off, then the base's reset.
    void Reset() override;
    // The base's, then state 1 with the reset time now and the aim helper's input on.
    void ReleaseControls() override;
    // The state's handler, then the base's tail.
    void Update(GadgetUpdateRecord& record) override;
    // Nothing has been fired in states 1, 2 and 5: they return to 0.
    void OnTurnEnding() override;
    void OnPostRestore() override;
    // The base's data, then the run.
    void RegisterLiveData() override;

    // ---- The state machine, in slot order.

    // The kind's order of the states.
    virtual void Advance() {}
    virtual void UpdateSelected(GadgetUpdateRecord& record);
    virtual void UpdateTargetStart(GadgetUpdateRecord& record);
    virtual void UpdateTargeting(GadgetUpdateRecord& record);
    virtual void UpdateTargetRelease(GadgetUpdateRecord& record);
    virtual void UpdateAiming(GadgetUpdateRecord& record);
    virtual void UpdatePowering(GadgetUpdateRecord& record);
    virtual void UpdateLaunching(GadgetUpdateRecord& record);
    virtual void UpdateLaunched(GadgetUpdateRecord& record);
    // When the shots are over: a shot counted, the reset delay ("WeaponResetDelay") started, the
    // turn's marks set, and Advance.
    virtual void StartResetDelay();
    virtual void UpdateReloading(GadgetUpdateRecord& record);
    virtual void OnResetDelayOver() {}
    virtual void UpdateFinishing(GadgetUpdateRecord& record);

    // One aim step while the holder may act: the helper takes the input, and the HUD's reticle
    // follows the launch data.
    void UpdateAim(GadgetUpdateRecord& record);

    uint32_t GetState() const { return m_live.m_State; }
    void SetState(uint32_t uState) { m_live.m_State = uState; }
    uint32_t GetLaunchTime() const { return m_live.m_LaunchTime; }
    void SetLaunchTime(uint32_t uTime) { m_live.m_LaunchTime = uTime; }
    uint32_t GetResetTime() const { return m_live.m_ResetTime; }
    void SetResetTime(uint32_t uTime) { m_live.m_ResetTime = uTime; }

protected:
    // The aim helper's angle / 180; 0 without a helper.
    float GetNormalisedAim() const;
    // The launch data of the loaded item for the holder at the record's facing and the current
    // aim (zeros for an unknown holder or class).
    GadgetLaunchData GetLaunchData(const GadgetUpdateRecord& record) const;
    uint8_t GetFireInput() const { return GetInput().GetState(kInput_Fire); }
    // "NumBulletsPerShot" (a negative count would be a burst of four billion: it counts as none)
    // and "DelayBetweenBullets".
    void ReadBurst(uint32_t& uBullets, float& fDelay) const;
    // The HUD's reticle (bit 1) and power bar (bit 2) off.
    static void HideAimDisplay();
    static void ShowHudComponent(kHudComponent eComponent, bool bOn);

private:
    bool IsSoundAngledRun() const;
};
