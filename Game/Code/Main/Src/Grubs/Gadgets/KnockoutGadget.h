#pragma once
// The knock-out punch: a melee blow ("Payload KnockoutRound") that pushes no creature but knocks
// every creature it touches out (state 0x800, the team's mark, "KOut" to its poser), sets it on
// fire with "KnockOutFireFX" and plays the impact sound. A blow whose contacts meet an object hands
// the contacts after it to the melee processing. A turn ended by a hurt creature during the swing
// ends the swing without a blow.
//
// Live state: the melee block (353 bytes). The fire effects' handles stay outside: one per
// creature knocked out in the use, all let go at the use's end, a reset and the kill.

#include "Grubs/Gadgets/MeleeGadget.h"

#include <cstdint>

class KnockoutGadget : public MeleeGadget
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr const char* kSwingSound = "Fracas/Utilities/KnockoutSwing";
    static constexpr const char* kImpactSound = "Fracas/Utilities/KnockoutImpact";
    static constexpr const char* kFireEffect = "KnockOutFireFX";
    static constexpr uint32_t kMaxEffects = 16;

    ~KnockoutGadget() override;

    void Start() override;
    void OnKill() override;
    void Reset() override;

    // A hurt creature's end of the turn ends the swing at once; else the blow at timer 0.
    void UpdateSwing(GadgetUpdateRecord& record) override;
    // The melee finish; the fire effects go with the use.
    void UpdateFinish(GadgetUpdateRecord& record) override;
    // The swing sound and the knock-out processing; neither hit nor miss is reported.
    void Strike(GadgetUpdateRecord& record) override;
    // Creatures touched are knocked out; the first object hands the rest to the melee processing.
    void ProcessHits(GadgetUpdateRecord& record, uint32_t uStory, float fPushX, float fPushY) override;
    void MakeHitStory(uint32_t& uStory) override { uStory = MakeStory("Payload KnockoutRound"); }
    // A fire effect of its own at the point.
    void OnGrubHit(float x, float y, AvatarHandle grub) override;

    uint32_t GetEffectCount() const { return m_uEffects; }
    int32_t GetEffect(uint32_t uIndex) const { return uIndex < m_uEffects ? m_anEffects[uIndex] : -1; }

private:
    void KnockOut(const AvatarHandle& body);
    void ReleaseEffects();

    int32_t m_anEffects[kMaxEffects] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    uint32_t m_uEffects = 0;
};
