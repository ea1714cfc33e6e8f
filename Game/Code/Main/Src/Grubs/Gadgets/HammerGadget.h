#pragma once
// The hammer: a melee blow ("Payload HammerRound") along the holder's aim with its vertical part
// turned downward, so a creature struck is driven into the ground. Fire is taken whenever a
// deployment is left, also while the holder is off its feet; every blow plays the bat's hit or
// miss sound.
//
// Live state: the melee block (353 bytes).

#include "Grubs/Gadgets/MeleeGadget.h"

class HammerGadget : public MeleeGadget
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr const char* kHitSound = "Fracas/SoundBankGame_BBALLBAT_HIT";
    static constexpr const char* kMissSound = "Fracas/SoundBankGame_BBALLBAT_MISS";

    // The melee reset, then the aim helper's input on.
    void Reset() override;
    // Fire with a deployment left: the swing, without the act flag or the listener.
    void UpdateReady(GadgetUpdateRecord& record) override;
    // (sin a, -cos a) of the aim a for the facing.
    void GetPushDelta(const GadgetUpdateRecord& record, XVector2f& out) override;
    void MakeHitStory(uint32_t& uStory) override { uStory = MakeStory("Payload HammerRound"); }
    void OnStrikeHit() override { PlayAtTurn(kHitSound); }
    void OnStrikeMiss() override { PlayAtTurn(kMissSound); }
};
