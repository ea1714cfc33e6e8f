#pragma once
// The toss: the holder puts a payload down in front of itself, or lobs it forward with a small
// speed along its facing, after a short launch delay. The walking and placed payloads (animals,
// mines, dynamite, the sentry gun) are tossed this way; the plug hole, the mole and the magnet
// kinds add a placing animation or a two-way mode on top. The aim helper only picks the launch
// point around the holder (through the launch-offset cache); the payload does the rest.
//
// Live state: the 28-byte run below, then the base gadget's block (241 bytes). Each flag takes
// the first byte of a 4-byte slot whose other bytes stay zero. A restored state outside 0..5 or a
// flag other than 0 or 1 is reported and the gadget returns to its reset state.

#include "Grubs/Gadgets/BaseGadget.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

struct PayloadParams;

struct TossGadgetLive
{
    uint32_t m_State;
    uint8_t m_CanToss;
    uint8_t m_Pad1[3];
    // Milliseconds before another toss of the turn may begin.
    uint32_t m_ResetTimer;
    uint8_t m_Mode;
    uint8_t m_Pad2[3];
    // Milliseconds before the payload goes.
    uint32_t m_LaunchTimer;
    // The holder's facing when the toss began: 0 left, 1 right, any other none.
    int32_t m_TossFacing;
    uint8_t m_RePose;
    uint8_t m_Pad3[3];
};

static_assert(sizeof(TossGadgetLive) == 28, "the toss gadget's run is 28 bytes");
static_assert(offsetof(TossGadgetLive, m_ResetTimer) == 8 && offsetof(TossGadgetLive, m_Mode) == 12 &&
                  offsetof(TossGadgetLive, m_LaunchTimer) == 16 && offsetof(TossGadgetLive, m_TossFacing) == 20 &&
                  offsetof(TossGadgetLive, m_RePose) == 24,
              "the toss gadget's run keeps its field order");

class TossGadget : public QelLiveLevel<BaseGadget, TossGadgetLive, 28>
{
    using LiveLevel = QelLiveLevel<BaseGadget, TossGadgetLive, 28>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eState : uint32_t
    {
        kReady,
        kTossing,
        kTossed,
        kResetting,
        kCompleting,
        kDone,
        kState_Max
    };

    static constexpr const char* kRejectSound = "Fracas/HUD/WP_Reject";

    // State 0 and the re-pose flag.
    void Start() override;
    void Reset() override;
    // Can toss 0 and mode 1.
    void ReleaseControls() override;
    // The launch delay's tick, the state's handler, then the base's tail.
    void Update(GadgetUpdateRecord& record) override;
    // A gadget still ready when the turn ends is done.
    void OnTurnEnding() override;
    void OnPostRestore() override;
    // The base's data, then the run.
    void RegisterLiveData() override;

    // ---- The state machine, in slot order (the kinds of the toss family override among them).

    virtual void AdvanceState();
    // Clears the use-complete mark, sets the acted mark, state 1.
    virtual void BeginToss();
    // Waits for a press of Fire (AltFire when chained) while a toss may be made.
    virtual void UpdateReady(GadgetUpdateRecord& record);
    // Waits for the launch delay, or a turn of the holder, then launches.
    virtual void UpdateTossing(GadgetUpdateRecord& record);
    virtual void UpdateTossed(GadgetUpdateRecord& record);
    virtual void TickLaunchDelay();
    virtual void UpdateResetting(GadgetUpdateRecord& record);
    virtual void UpdateCompleting(GadgetUpdateRecord& record);
    // The mole and magnet kinds switch their mode; nothing here.
    virtual void ToggleMode() {}

    // The toss's launch record: the payload at the launch point with "InitialForwardsSpeed" along
    // the toss facing, and the three mode bytes (mode, not mode, mode). Draws the payload's seed.
    void FillTossParams(PayloadParams& params);

    uint32_t GetState() const { return m_live.m_State; }
    void SetState(uint32_t uState) { m_live.m_State = uState; }
    bool GetMode() const { return m_live.m_Mode != 0; }
    void SetMode(bool bMode) { m_live.m_Mode = bMode ? 1 : 0; }
    bool CanToss() const { return m_live.m_CanToss != 0; }
    uint32_t GetLaunchTimer() const { return m_live.m_LaunchTimer; }
    void SetLaunchTimer(uint32_t uMs) { m_live.m_LaunchTimer = uMs; }
    uint32_t GetResetTimer() const { return m_live.m_ResetTimer; }
    int32_t GetTossFacing() const { return m_live.m_TossFacing; }
    void SetRePose(bool bRePose) { m_live.m_RePose = bRePose ? 1 : 0; }

protected:
    // The launch point for a facing at the aim helper's current aim: the holder's position plus
    // the cache's offset; the offset and the launch orientation are handed back too.
    XVector2f ComputeLaunchPoint(int32_t nFacing, XVector2f& vOffset, XVector2f& vOrientation) const;
    // Whether the payload fits at the record's place (the temporary body is released).
    bool CheckPlacement(PayloadParams& params) const;
    // The turn statistics' marks the toss's steps set, nothing while the AI simulates or without
    // statistics: the use started (use-complete mark cleared, acted mark set), the acted mark
    // alone, and a refused toss (target-chosen and use-complete marks set).
    static void MarkUseStarted();
    static void MarkActed();
    static void MarkTossRefused();
    static void ShowGadgetIcon(bool bOn);

private:
    // After a toss: the reset delay while deployments are left, else completion.
    void CheckAnotherToss();
    bool IsSoundTossRun() const;
};
