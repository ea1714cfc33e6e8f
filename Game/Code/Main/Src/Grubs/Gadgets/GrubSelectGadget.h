#pragma once
// The creature select utility: the player hands the turn to another creature of the team. The
// shared creature select helper does the choosing; the gadget starts it, counts the deployment
// when the player opens a choice (the first "Fire"), holds the creature still while it chooses,
// and completes once the choice is confirmed and released (at once when the turn time runs out).
//
// Live state: the 8-byte run below (state, a spare byte and 3 zero bytes), then the base block
// (221 bytes). A restored state outside 0..2 is reported and the gadget is Done.

#include "Grubs/Gadgets/BaseGadget.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

struct GrubSelectGadgetLive
{
    uint32_t m_State;
    uint8_t m_Spare;
    uint8_t m_Pad[3];
};

static_assert(sizeof(GrubSelectGadgetLive) == 8, "the creature select gadget's run is 8 bytes");

class GrubSelectGadget : public QelLiveLevel<BaseGadget, GrubSelectGadgetLive, 8>
{
    using LiveLevel = QelLiveLevel<BaseGadget, GrubSelectGadgetLive, 8>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eState : uint32_t
    {
        kGrubSelect_Waiting,
        kGrubSelect_Selecting,
        kGrubSelect_Done,
        kGrubSelect_Max
    };

    static constexpr const char* kSound = "Fracas/Utilities/GrubSelect";

    GrubSelectGadget();

    // The base's start; the helper's show-at-once and end-after-confirm flags cleared.
    void Start() override;
    void RegisterLiveData() override;
    void OnPostRestore() override;

    // The helper stopped, the turn's target-chosen mark set, Done; no completion.
    void Reset() override;
    // Waiting, and the helper waits for the first press of the holder's team.
    void ReleaseControls() override;
    // An open choice stopped; then the base's; Done.
    void ResetHelpers() override;
    // The base's update, the helper's step, then the state's.
    void Update(GadgetUpdateRecord& record) override;
    // As Reset, unless already Done.
    void OnTurnEnding() override;

    uint32_t GetState() const { return m_live.m_State; }

private:
    void UpdateWaiting(GadgetUpdateRecord& record);
    void UpdateSelecting(GadgetUpdateRecord& record);
    void Finish();
    void StopChoosing();
    void ClearHelperFlags();
};
