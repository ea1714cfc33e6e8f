/*
 * Handles three kinds of contact by recording them: interactions go to the physics manager, impact
 * sounds and destruction to their bots. Each handler returns false.
 */
#include "Grubs/Game/GravestoneSensor.h"

#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/BarrelDestructionBot.h"
#include "Grubs/Physics/ContactHandlers.h"
#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/Penetration.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/SoundInteractionBot.h"

namespace {

// A new interaction never merges into an older one of the pair.
int32_t AnswerFalse(const Penetration&, const Interaction&)
{
    return 0;
}

// Without a physics manager the interaction is dropped.
void AppendFor(uint16_t uIdent, const Penetration& record)
{
    if (PhysicsMan* pMan = PhysicsMan::GetInstance()) pMan->AppendInteraction(uIdent, record, &AnswerFalse, kIV_Contact);
}

// The value a payload handler adjusts: the second value of the second per-side pair.
float& AdjustedValue(Penetration& record)
{
    return record.m_fInverseMass[1];
}

}  // namespace

bool GravestoneSensor::OnObstacle(Penetration& record)
{
    AppendFor(record.m_Subject.GetIdent(), record);
    // The interaction is already appended here; only the sound is skipped, in a network game or
    // when the speed is not above kSoundIntensity. A NaN speed is skipped too.
    if (MatchSpec::GetIsNetworkGame() || !(record.m_fNormalSpeed > kSoundIntensity)) return false;
    SoundInteractionBot::RecordImpact(record);
    return false;
}

bool GravestoneSensor::OnPayload(Penetration& record)
{
    AppendFor(record.m_Subject.GetIdent(), record);
    // Only a positive value is replaced. The first interaction was appended before this change,
    // the second comes after it.
    if (AdjustedValue(record) > 0.0f) AdjustedValue(record) = kPayloadValue;
    const PhysicsMan* pMan = PhysicsMan::GetInstance();
    if (!pMan) return false;
    // Swapped so that the second interaction is filed under the other side's ident; the second
    // swap restores the caller's order.
    SwapPenetration(*pMan, record);
    AppendFor(record.m_Subject.GetIdent(), record);
    SwapPenetration(*pMan, record);
    return false;
}

bool GravestoneSensor::OnDestroy(Penetration& record)
{
    BarrelDestructionBot::RecordDestroy(record);
    return false;
}
