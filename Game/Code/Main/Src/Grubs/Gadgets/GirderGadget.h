#pragma once
// The girder: as soon as the gadget is usable, the lowest free girder of the pool shows as a
// preview 15 units above the holder (or above where this creature last put one), follows the
// target helper's point and turns in 28 steps with "RotateCW". The player's confirmation places
// it where the girder itself reports the place valid (dry, unblocked, within reach when the round
// restricts girders); an invalid place is refused with the reject sound. Placing counts 10 and 3
// into the turn's statistics counters 5 and 6.
//
// Live state: the 44-byte run below, then the base block (257 bytes). The target callback holds
// the gadget's address and stays outside. Its handler "GirderGadget" is registered under the node
// id. A restored state outside 0..2, a girder index outside -1..15, a rotation step above 27 or a
// position that is no finite point is reported, and the gadget cancels the placement and returns
// to its reset state.

#include "Grubs/Gadgets/BaseGadget.h"
#include "Grubs/Gadgets/GadgetInputLink.h"
#include "Grubs/Gadgets/TargetHelperCallback.h"
#include "Grubs/Game/PropertyInput.h"

#include "XBase/QelLiveLevel.h"
#include "XMath/XVector2.h"

#include <cstddef>
#include <cstdint>

class Girder;

struct GirderGadgetLive
{
    uint32_t m_State;
    // Inputs 0 "RotateCW", 1 "EquipPanel" (never acted on).
    PropertyInput<2> m_Input;
    // The held girder of the girder manager; -1 none.
    int32_t m_Girder;
    // 0..27.
    uint32_t m_RotationStep;
    // 1.0; never read.
    float m_fScale;
    // Where the placement began.
    XVector2f m_Position;
    uint8_t m_bPlacing;
    uint8_t m_Pad[3];
};

static_assert(sizeof(GirderGadgetLive) == 44, "the girder gadget's run is 44 bytes");
static_assert(offsetof(GirderGadgetLive, m_Input) == 4 && offsetof(GirderGadgetLive, m_Girder) == 20 &&
                  offsetof(GirderGadgetLive, m_RotationStep) == 24 && offsetof(GirderGadgetLive, m_Position) == 32 &&
                  offsetof(GirderGadgetLive, m_bPlacing) == 40,
              "the girder gadget's run keeps its field order");

class GirderGadget : public QelLiveLevel<BaseGadget, GirderGadgetLive, 44>
{
    using LiveLevel = QelLiveLevel<BaseGadget, GirderGadgetLive, 44>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eState : uint32_t
    {
        kGirder_Ready,
        kGirder_Placing,
        kGirder_Done,
        kGirder_Max
    };

    static constexpr uint32_t kInput_RotateCW = 0;
    static constexpr uint32_t kSteps = 28;
    // 2 pi / 28 in single precision.
    static constexpr float kStepAngle = 0.22439948f;
    // The first preview stands this far above its start.
    static constexpr float kAboveStart = 15.0f;
    static constexpr const char* kInputName = "GirderGadget";

    GirderGadget();

    // The base's start, the reset run, and the handler registered.
    void Start() override;
    void RegisterLiveData() override;
    void OnPostRestore() override;
    // The base's reset, the helper stopped, a placement cancelled, the run reset and the handler
    // unlinked.
    void Reset() override;
    // Ready, and the handler linked.
    void ReleaseControls() override;
    // The state's handler, then the base's update.
    void Update(GadgetUpdateRecord& record) override;

    void HandleOwnInput(const HelperEvent& event);

    // False without a held girder of the manager, for a point that is no finite number, and
    // where the girder reports its place invalid.
    virtual bool IsValidTarget(const XVector2f& position);
    // Asks its gadget whether its held girder is in a valid place.
    using TargetCallback = OwnerTargetCallback<GirderGadget, &GirderGadget::IsValidTarget>;
    virtual void AdvanceState();
    // The remembered target of the current creature, else the holder's position; 15 units up.
    virtual XVector2f GetStartPosition() const;
    virtual void BeginPlacement(const XVector2f& position);
    virtual void EndPlacement(bool bPlaced);

    uint32_t GetState() const { return m_live.m_State; }
    const GirderGadgetLive& GetGirderLive() const { return m_live; }
    TargetCallback& GetTargetCallback() { return m_TargetCallback; }

private:
    // The held girder; null without one (an index outside the pool is the manager's report).
    Girder* GetHeldGirder() const;
    void UpdatePlacement();
    bool IsSoundRun() const;

    TargetCallback m_TargetCallback;
    GadgetInputLink m_InputLink{kInputName};
};
