#pragma once
// The baseball bat: a melee blow ("Payload BaseballBatRound") that pushes along the holder's aim,
// straight up at 0 degrees and along the facing at 90. While it is ready the holder aims with the
// aim angle helper and the HUD shows the aim marker; each creature struck gets the "BlastEffect"
// effect, and every blow plays the hit or the miss sound.
//
// Live state: the melee block (353 bytes).

#include "Grubs/Gadgets/MeleeGadget.h"

class BaseballBatGadget : public MeleeGadget
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr const char* kHitSound = "Fracas/SoundBankGame_BBALLBAT_HIT";
    static constexpr const char* kMissSound = "Fracas/SoundBankGame_BBALLBAT_MISS";

    // The melee reset, then the aim marker off.
    void Reset() override;
    // The melee activation, then the aim helper's input on.
    void ReleaseControls() override;
    // Aims while the holder may act, and swings on Fire.
    void UpdateReady(GadgetUpdateRecord& record) override;
    // The melee swing start; the holder is held still and the aim marker goes.
    void BeginSwing(GadgetUpdateRecord& record) override;
    // (sin a, cos a) of the aim a for the facing.
    void GetPushDelta(const GadgetUpdateRecord& record, XVector2f& out) override;
    void MakeHitStory(uint32_t& uStory) override { uStory = MakeStory("Payload BaseballBatRound"); }
    void OnStrikeHit() override { PlayAtTurn(kHitSound); }
    void OnStrikeMiss() override { PlayAtTurn(kMissSound); }
    // "BlastEffect" at the contact.
    void OnGrubHit(float x, float y, AvatarHandle grub) override;
};
