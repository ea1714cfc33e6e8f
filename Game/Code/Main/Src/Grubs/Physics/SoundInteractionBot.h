#pragma once
// Impact sounds: the contact handlers record every contact that strikes hard enough on this bot's
// avatar (RecordImpact), and in its next update the bot plays, for each side of each contact, the
// sound its body's kind makes against the other's. The kinds are the bodies' responses to the
// sound sensor ("PhysicsObject" 0, "Grub" 1, "Landscape" 2, "Grenade" 3, "Mine" 4, "Payload" 5,
// "Melee" 6, from their tag strings); the sounds are the bodies' impact sounds. Nothing is played
// while the AI simulates.
//
// One instance per match: a second is reported; the instance pointer is cleared when that
// instance goes. Live state: the physical entity's (41 bytes).

#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/PhysicalEntity.h"

#include <cstdint>

struct Penetration;

inline constexpr GUID CLSID_SoundInteractionBot = QelMakeGuid("{3605C919-89CB-4396-814F-754769D3AA7A}");

class SoundInteractionBot : public PhysicalEntity
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // Reported when an instance exists already ("c_pTheInstance == 0").
    SoundInteractionBot();
    ~SoundInteractionBot() override;

    static SoundInteractionBot* GetInstance() { return c_pTheInstance; }

    // A 1 x 1 box at the origin with the sound sensor, tagged "<Bot>", in the update, testing
    // nothing (bits 0 to 6 of both masks cleared).
    void Start() override;
    // Plays the sounds of every pending contact; 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    virtual void HandleInteraction(const Interaction& record);

    // The contact onto the running bot's avatar; nothing without one.
    static void RecordImpact(const Penetration& record);

private:
    // One side's sound: own and other are the two bodies' sound kinds.
    void PlayImpact(const Interaction& record, int32_t nOther, const char* pszSound, int32_t nOwn) const;

    static SoundInteractionBot* c_pTheInstance;
};
