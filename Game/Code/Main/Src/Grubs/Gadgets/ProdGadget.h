#pragma once
// The prod: a melee blow ("Payload ProdRound") with a small fixed push toward the side the holder
// faces and slightly up, whatever the aim; its sound plays when the swing starts.
//
// Live state: the melee block (353 bytes).

#include "Grubs/Gadgets/MeleeGadget.h"

class ProdGadget : public MeleeGadget
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr const char* kSwingSound = "Fracas/SoundBankGame_PROD";

    // The melee reset, then the aim marker off.
    void Reset() override;
    // The melee swing start, then the swing sound.
    void BeginSwing(GadgetUpdateRecord& record) override;
    // (-1, 0.2) facing left, (1, 0.2) facing right, (0, 0.2) for any other facing.
    void GetPushDelta(const GadgetUpdateRecord& record, XVector2f& out) override { out = SidePush(record.m_Facing); }
    void MakeHitStory(uint32_t& uStory) override { uStory = MakeStory("Payload ProdRound"); }

    static XVector2f SidePush(int32_t nFacing)
    {
        return {nFacing == 0 ? -1.0f : (nFacing == 1 ? 1.0f : 0.0f), 0.2f};
    }
};
