#pragma once
// The pneumatic drill: once deployed ("Fire", or "AltFire" when it runs as a chained gadget, from
// the jetpack), the holder drills straight down. At a fixed pace the drill cuts a circle under the
// holder's feet, a little to one side or the other by chance, so that the holder sinks through
// the hole; every body that touches the bit is shoved aside by the story "Payload PneumaticDrill"
// and the holder feels a small recoil. Drilling ends after a time scaled by the holder, on the
// deploying input again, below the water, or when the turn stops gadgets.
//
// While it drills the holder's water drag has no cap (its body's max drag is 0) and its bounce
// is the item's; the cap comes back when drilling ends, the bounce at the next Reset. A Reset or
// a turn's end that cuts drilling short gives the cap back too.
//
// Live state: the 40-byte run below, then the base block (253 bytes). The bit's body is made when
// the gadget starts and gets its radius ("Exp-Range") when it is first taken in hand; the loop
// sound stays outside. A restored state outside 0..2, a start byte other than 0 or 1, a handle
// that is not the gadget's own body, a pulse count above the item's pace, a deadline more than
// a day away or a push or cap that is no finite number is reported and the gadget is Reset.

#include "Grubs/Gadgets/BaseGadget.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"

#include <cstddef>
#include <cstdint>

struct DrillLive
{
    AvatarHandle m_Drill;
    uint32_t m_State;
    // Game time, ms.
    uint32_t m_Deadline;
    // Drilling frames since the last cut.
    uint32_t m_PulseCounter;
    // (cos, sin, 0) of "BlastAngle".
    float m_vPush[3];
    uint8_t m_bStartSoundPending;
    uint8_t m_Pad[3];
    // The holder body's max drag while it does not drill.
    float m_fSavedMaxDrag;
};

static_assert(sizeof(DrillLive) == 40, "the drill's run is 40 bytes");
static_assert(offsetof(DrillLive, m_State) == 8 && offsetof(DrillLive, m_Deadline) == 12 &&
                  offsetof(DrillLive, m_PulseCounter) == 16 && offsetof(DrillLive, m_vPush) == 20 &&
                  offsetof(DrillLive, m_bStartSoundPending) == 32 && offsetof(DrillLive, m_fSavedMaxDrag) == 36,
              "the drill's run keeps its field order");

class DrillGadget : public QelLiveLevel<BaseGadget, DrillLive, 40>
{
    using LiveLevel = QelLiveLevel<BaseGadget, DrillLive, 40>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eState : uint32_t
    {
        kDrill_Ready,
        kDrill_Drilling,
        kDrill_Done,
        kDrill_Max
    };

    static constexpr const char* kLoopSound = "Fracas/Utilities/PneuDrillLoop";
    static constexpr const char* kStory = "Payload PneumaticDrill";
    static constexpr const char* kSensor = "PneumaticDrillSensor";
    // The bit meets bodies of both of its sensor's codes; only "Damageable" ones are shoved.
    static constexpr uint32_t kSensorResponses = 0x3;
    static constexpr int32_t kResponse_Shove = 0;
    // The recoil's scale on "Exp-Push", and the length of a logical frame in seconds.
    static constexpr float kRecoilScale = 1.5f;
    static constexpr float kFrameSeconds = 0.033f;

    DrillGadget();
    ~DrillGadget() override;

    // The base's start, the bit's body and the loop sound.
    void Start() override;
    void RegisterLiveData() override;
    void OnPostRestore() override;
    uint32_t LogicalUpdate(uint32_t uGameClock) override;

    // A drilling holder stops and gets its cap back; its bounce becomes its own again; the loop
    // stops at once; then the base's reset.
    void Reset() override;
    // The bit's radius on its first use, the push of "BlastAngle", Ready.
    void ReleaseControls() override;
    // The base tail, then the state's handler.
    void Update(GadgetUpdateRecord& record) override;
    // Ready gives up; drilling stops, the holder gets its cap and bounce back (the turn's end
    // completes the use).
    void OnTurnEnding() override;

    uint32_t GetState() const { return m_live.m_State; }
    const DrillLive& GetDrillLive() const { return m_live; }
    AvatarHandle GetBitHandle() const;
    BaseSound* GetLoopSound() const { return m_pLoopSound; }

private:
    void UpdateReady(GadgetUpdateRecord& record);
    void UpdateDrilling(GadgetUpdateRecord& record);
    bool MustStop() const;
    void Cut();
    void Shove();
    // The normal end: Done, the use complete, the holder given back.
    void EndDrilling();
    // The bit let go, the loop's key-off and the holder's cap back.
    void GiveHolderBack();
    // The point under the holder's feet.
    XVector2f DrillPoint() const;
    // The AI's clock while it simulates, else the game's.
    static uint32_t Now();
    uint32_t DeployInput() const { return HasFlag(kFlag_Chained) ? kInput_AltFire : kInput_Fire; }
    bool IsDeployPressed() const;
    float HolderStat(uint32_t uStat) const;
    float ReadFloat(const char* pszKey) const;
    uint32_t Pace() const;
    bool IsSoundDrillRun() const;

    AvatarHandle m_OwnDrill;
    QelPtr<BaseSound> m_pLoopSound;
    // A tweak that is no number is reported once per gadget.
    mutable bool m_bReportedBadTweak = false;
};
