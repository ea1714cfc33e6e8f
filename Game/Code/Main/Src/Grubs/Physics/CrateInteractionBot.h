#pragma once
// Dust and settling of crates: the crate sensor's landscape, obstacle, payload and creature
// handlers record each contact of a crate on this bot's avatar (RecordContact), and in its next
// update the bot acts on it by the other body's response to the crate sensor: a crate striking
// the land raises dust; a crate (or a payload against it) that has come to rest lands once, with
// dust against land and obstacles.
//
// One instance per match; the instance pointer is cleared when that instance goes. Live state:
// the physical entity's (41 bytes).

#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/PhysicalEntity.h"

struct Penetration;

inline constexpr GUID CLSID_CrateInteractionBot = QelMakeGuid("{6FADDA56-A146-4DF2-8965-D2191A84DD40}");

class CrateInteractionBot : public PhysicalEntity
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // A crate landing faster than this (squared speed) raises dust; below the second it has come
    // to rest.
    static constexpr float kDustSpeedSq = 1.0f;
    static constexpr float kRestSpeedSq = 0.00001f;

    CrateInteractionBot();
    ~CrateInteractionBot() override;

    static CrateInteractionBot* GetInstance() { return c_pTheInstance; }

    // A box with the crate sensor, tagged "<CrateInteractionBot>", taking part in no check.
    void Start() override;
    // Acts on every pending contact; 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    // The first avatar is the crate's (reported when it is not a crate), the second what it
    // touched.
    virtual void HandleInteraction(const Interaction& record);

    // The contact onto the running bot's avatar; nothing without one.
    static void RecordContact(const Penetration& record);

private:
    static CrateInteractionBot* c_pTheInstance;
};
