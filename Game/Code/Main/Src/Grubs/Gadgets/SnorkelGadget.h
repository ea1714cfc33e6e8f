#pragma once
// The snorkel: a melee tool the holder puts on. "LaunchDelay" after Fire it marks the creature
// whose turn it is as wearing a snorkel (the creature's mark; what it does in water is the
// creature's), counts the deployment and sets the turn's clock and gadget-used marks; it strikes
// nothing, and the holder's poser takes its class look again (outside the AI's simulation). The
// frame after, the melee base's "ResetDelay" follows: another use of the turn, or the completion.
// "SnorkelTurns" is read when the snorkel goes on, and kept nowhere.
//
// Live state: the 4-byte run below, then the melee block (357 bytes). A restored used word other
// than 0 or 1 is reported and the gadget returns to its reset state.

#include "Grubs/Gadgets/MeleeGadget.h"

#include "XBase/QelLiveLevel.h"

#include <cstdint>

struct SnorkelLive
{
    // 1 once the snorkel is on in this swing.
    int32_t m_Used;
};

static_assert(sizeof(SnorkelLive) == 4, "the snorkel's run is 4 bytes");

class SnorkelGadget : public QelLiveLevel<MeleeGadget, SnorkelLive, 4>
{
    using LiveLevel = QelLiveLevel<MeleeGadget, SnorkelLive, 4>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    void Start() override;
    void OnPostRestore() override;
    void RegisterLiveData() override;

    // The wait for the launch delay, the snorkel put on, then the base's end of the swing.
    void UpdateSwing(GadgetUpdateRecord& record) override;
    // The mark on the turn's creature, the deployment and the turn's marks.
    void Strike(GadgetUpdateRecord& record) override;
    // The fire pose and the launch delay; the deployment counts when the snorkel goes on.
    void BeginSwing(GadgetUpdateRecord& record) override;

    const SnorkelLive& GetSnorkelLive() const { return m_live; }

private:
    void RedressHolder();
};
