#pragma once
// The secondary drop: the gadget a host kind (rope, parachute, jetpack) runs for an item chained
// to it while the host keeps the creature moving. A press of "AltFire" lets the item's payload go
// at the holder's launch point with the holder's own velocity, scaled by
// "SecondaryDropVelocityScale", so the payload falls away from a creature that swings, flies or
// floats. Another drop may follow while deployments are left.
//
// Live state: the 20-byte run below, then the base gadget's block (233 bytes). Its handler
// "SecondaryDropGadget" is registered under key 0, as the explosion tool's is: the linker tells
// them apart by their names. A restored state outside 0..3 is reported and the gadget returns to
// idle.

#include "Grubs/Gadgets/BaseGadget.h"
#include "Grubs/Gadgets/GadgetInputLink.h"
#include "Grubs/Game/PropertyInput.h"

#include "XBase/QelLiveLevel.h"
#include "XMath/XVector2.h"

#include <cstddef>
#include <cstdint>

struct PayloadParams;

struct SecondaryDropGadgetLive
{
    uint32_t m_State;
    // Inputs 0 "AltFire", 1 "EquipPanel".
    PropertyInput<2> m_Input;
};

static_assert(sizeof(SecondaryDropGadgetLive) == 20, "the secondary drop's run is 20 bytes");
static_assert(offsetof(SecondaryDropGadgetLive, m_Input) == 4, "the input record follows the state");

class SecondaryDropGadget : public QelLiveLevel<BaseGadget, SecondaryDropGadgetLive, 20>
{
    using LiveLevel = QelLiveLevel<BaseGadget, SecondaryDropGadgetLive, 20>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eState : uint32_t
    {
        kReady,
        kDropping,
        kCompleting,
        kIdle,
        kState_Max
    };

    static constexpr uint32_t kInput_Drop = 0;
    static constexpr uint32_t kInput_Panel = 1;
    static constexpr uint32_t kInputKey = 0;
    static constexpr const char* kInputName = "SecondaryDropGadget";
    static constexpr const char* kRejectSound = "Fracas/HUD/WP_Reject";
    // Turns the holder's velocity of a 33 ms frame into units per second.
    static constexpr float kFramesPerSecond = 30.30303f;

    // Idle, and the handler registered.
    void Start() override;
    // Idle, and the handler unlinked.
    void Reset() override;
    // The gadget icon, ready, the panel input off, the handler linked and the fuse helper's
    // node on.
    void ReleaseControls() override;
    void Update(GadgetUpdateRecord& record) override;
    void OnPostRestore() override;
    void RegisterLiveData() override;

    // The launch record of a drop now: the holder's launch point (or its own position when the
    // point has no land just above it) and its velocity in units per second.
    void FillDropParams(const GadgetUpdateRecord& record, PayloadParams& params);

    void HandleOwnInput(const HelperEvent& event);

    uint32_t GetState() const { return m_live.m_State; }
    const PropertyInput<2>& GetOwnInput() const { return m_live.m_Input; }

private:
    void UpdateReady(GadgetUpdateRecord& record);
    void Drop(const GadgetUpdateRecord& record);
    void UpdateCompleting();
    // The launch point and the velocity.
    void ComputeDrop(const GadgetUpdateRecord& record, XVector2f& position, XVector2f& velocity) const;
    static void ShowGadgetIcon(bool bOn);

    GadgetInputLink m_InputLink{kInputName};
};
