/*
 * Gives a body its starting values and reports gathered impulses that are not finite.
 */
#include "Grubs/Physics/AvatarBody.h"

#include "Grubs/Physics/Postmaster.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

void AvatarBody::Reset()
{
    const int32_t* pDefaults = Postmaster::GetDefaultResponses();
    // Copies kResponseCount entries, so the Postmaster's table must hold at least 50.
    for (uint32_t s = 0; s < kResponseCount; ++s) m_Responses[s] = pDefaults[s];
    m_fWaterSpeed = -1.0f;
    m_fWaterDrag = 0.0f;
    m_fDisplacement = 0.0f;
    m_fWaterFriction = 1.0f;
    m_fMaxDrag = 0.0f;
    m_fWaterResult = 0.0f;
    m_vImpulse = {0.0f, 0.0f};
    m_fAngularImpulse = 0.0f;
    m_StoryIds[0] = -1;
    m_StoryIds[1] = -1;
    m_nEntity = -1;
    m_uSensor = 1;
    m_uCollideMask = 0;
    m_uIntersectMask = 0;
    m_fDrag = 0.0f;
    // Zero is not below 0, so a reset body does not count as immovable.
    m_fMass = 0.0f;
    m_fWorkI = 0.0f;
    m_nRestCount = 0;
    m_fRestThreshold = 0.0f;
    m_nFirstPartner = 0;
    m_nPartnerCount = 0;
    // Equal ends make the half-open range empty.
    m_nFirstIntersect = -1;
    m_nEndIntersect = -1;
    m_nSavedInteractionHead = -1;
}

void AvatarBody::CheckImpulse() const
{
    QELASSERT(QelFinite(m_vImpulse.x) && QelFinite(m_vImpulse.y));
}
