#pragma once
// The teleport: the player picks a destination with the target helper, which takes a point only
// when the holder's body fits 3 units below it (a crate may be there: it is not in the test's
// mask). On confirmation an effect and a sound mark both places; 1800 ms later the holder is put
// at the destination, with its velocity as it was, and 500 ms after that the use completes. The
// target helper goes 400 ms after the confirmation. A turn that runs out while targeting, or a
// cancel, ends it without a deployment and without completing.
//
// Live state: the 24-byte run below, then the base block (237 bytes). The target callback holds
// the gadget's address and stays outside. A restored state outside 0..4, a deadline more than a
// day away or a target that is no finite point is reported and the gadget is Reset.

#include "Grubs/Gadgets/BaseGadget.h"
#include "Grubs/Gadgets/TargetHelperCallback.h"

#include "XBase/QelLiveLevel.h"
#include "XMath/XVector2.h"

#include <cstddef>
#include <cstdint>

struct TeleportLive
{
    // The destination of the holder's body.
    XVector2f m_Target;
    // Game time, ms: the move, then the completion; 0xFFFFFFFF after the completion.
    uint32_t m_Deadline;
    // When the target helper is put away.
    uint32_t m_DismissTime;
    uint32_t m_State;
    // The gadget's activity, -1 when none.
    int32_t m_Activity;
};

static_assert(sizeof(TeleportLive) == 24, "the teleport's run is 24 bytes");
static_assert(offsetof(TeleportLive, m_Deadline) == 8 && offsetof(TeleportLive, m_DismissTime) == 12 &&
                  offsetof(TeleportLive, m_State) == 16 && offsetof(TeleportLive, m_Activity) == 20,
              "the teleport's run keeps its field order");

class TeleportGadget : public QelLiveLevel<BaseGadget, TeleportLive, 24>
{
    using LiveLevel = QelLiveLevel<BaseGadget, TeleportLive, 24>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eState : uint32_t
    {
        kTeleport_Ready,
        kTeleport_Targeting,
        kTeleport_Teleporting,
        kTeleport_Arriving,
        kTeleport_Done,
        kTeleport_Max
    };

    // Every response of the location explorer but a mine, a crate, a gravestone and the triggers.
    static constexpr uint32_t kDestinationMask = 0x49BFF;
    // The body stands this far below the chosen point.
    static constexpr float kBelowCursor = 3.0f;
    static constexpr uint32_t kMoveMs = 1800;
    static constexpr uint32_t kDismissMs = 400;
    static constexpr uint32_t kArriveMs = 500;
    static constexpr uint32_t kActivityType = 7;
    static constexpr const char* kEffect = "TeleSwapperFireFX";
    static constexpr const char* kOutSound = "Fracas/Utilities/TeleportOut";
    static constexpr const char* kInSound = "Fracas/Utilities/TeleportIn";

    TeleportGadget();

    void Start() override;
    void RegisterLiveData() override;
    void OnPostRestore() override;
    // The base's reset, then the cancel.
    void Reset() override;
    void ReleaseControls() override;
    void ResetHelpers() override;
    void Update(GadgetUpdateRecord& record) override;
    // Unless done, the cancel.
    void OnTurnEnding() override;

    // Whether the holder's body fits 3 units below the point: its target position is set there and
    // the location explorer must meet nothing of the mask. A point that is no finite number is
    // refused and never written.
    virtual bool IsValidTarget(const XVector2f& position);
    // Asks its gadget.
    using TargetCallback = OwnerTargetCallback<TeleportGadget, &TeleportGadget::IsValidTarget>;
    virtual void AdvanceState();

    uint32_t GetState() const { return m_live.m_State; }
    const TeleportLive& GetTeleportLive() const { return m_live; }
    TargetCallback& GetTargetCallback() { return m_TargetCallback; }

private:
    void UpdateTargeting(GadgetUpdateRecord& record);
    void BeginTeleport();
    // The helper stopped, the look cleared, Done, the activity gone; nothing completes.
    void Cancel();
    void RemoveActivity();
    // Strictly later than the time.
    static bool IsPast(uint32_t uTime);
    bool IsSoundTeleportRun() const;

    TargetCallback m_TargetCallback;
};
