#pragma once
// Barrels destroyed by what hits them: the barrel sensor's "Destroy" handler records each such
// contact on this bot's avatar (RecordDestroy), and in its next update the bot acts on it by the
// other body's response to the barrel bot sensor: a payload that ends on impact detonates and
// ends; outside the AI's simulation the barrel then either starts its delayed destruction
// (2500 ms, Barrel::Arm) or detonates and ends at once.
//
// One instance per match; the instance pointer is cleared when that instance goes. Live state:
// the physical entity's (41 bytes).

#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/PhysicalEntity.h"

struct Penetration;

inline constexpr GUID CLSID_BarrelDestructionBot = QelMakeGuid("{B5CECE02-3211-4BA9-90E1-FDC0ED0C3988}");

class BarrelDestructionBot : public PhysicalEntity
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    BarrelDestructionBot();
    ~BarrelDestructionBot() override;

    static BarrelDestructionBot* GetInstance() { return c_pTheInstance; }

    // A box with the barrel bot sensor, tagged "<BarrelDestructionBot>", that takes part in no
    // check (both masks 0).
    void Start() override;
    // Acts on every pending contact; 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    // The first avatar is the barrel's (reported when it is not a barrel; the partner is still
    // handled), the second what hit it.
    virtual void HandleInteraction(const Interaction& record);

    // The contact onto the running bot's avatar; nothing without one.
    static void RecordDestroy(const Penetration& record);

private:
    static BarrelDestructionBot* c_pTheInstance;
};
