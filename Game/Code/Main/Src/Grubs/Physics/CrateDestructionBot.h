#pragma once
// Crates destroyed by what hits them: the crate sensor's "Destroy" handler records each such
// contact on this bot's avatar (RecordContact), and in its next update the bot acts on it by the
// other body's response to the crate bot sensor: a payload that ends on impact detonates and
// ends; a crate not yet destroyed either starts its delayed destruction (2500 ms) or detonates,
// and outside the AI's simulation ends.
//
// One instance per match; the instance pointer is cleared when that instance goes. Live state:
// the physical entity's (41 bytes).

#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/PhysicalEntity.h"

struct Penetration;

inline constexpr GUID CLSID_CrateDestructionBot = QelMakeGuid("{35B38D33-9B4B-432C-B163-261BC5126AAE}");

class CrateDestructionBot : public PhysicalEntity
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    CrateDestructionBot();
    ~CrateDestructionBot() override;

    static CrateDestructionBot* GetInstance() { return c_pTheInstance; }

    // A box with the crate bot sensor, tagged "<CrateDestructionBot>", taking part in no check.
    void Start() override;
    // Acts on every pending contact; 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    // The first avatar is the crate's (reported when it is not a crate; the partner is still
    // handled), the second what hit it.
    virtual void HandleInteraction(const Interaction& record);

    static void RecordContact(const Penetration& record);

private:
    static CrateDestructionBot* c_pTheInstance;
};
