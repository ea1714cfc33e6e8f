#pragma once
// One contact point between two avatars, as the pair tests leave it in the physics manager's
// buffer (PhysicsMan::AddPenetration) and the responses and sensor handlers receive it: where,
// along which normal (a unit vector from the subject towards the partner), who, and once a
// response has filled it, with which speeds, masses, elasticities and frictions.
//
// Records are scratch of one pair test: they hold handles with the slots' current keys (never an
// owner's key) and lie in no live block.

#include "Grubs/Physics/AvatarHandle.h"

#include "XMath/XVector2.h"

#include <cstdint>

class PhysicsMan;

struct Penetration
{
    XVector2f m_vPoint = {0.0f, 0.0f};
    XVector2f m_vNormal = {0.0f, 0.0f};
    AvatarHandle m_Subject;
    AvatarHandle m_Partner;
    // -(normal . (partner point velocity - subject point velocity)): positive while approaching.
    float m_fNormalSpeed = 0.0f;
    // The two avatars' predicted positions when the record was written.
    XVector2f m_vSubjectReference = {0.0f, 0.0f};
    XVector2f m_vPartnerReference = {0.0f, 0.0f};
    // Subject first, partner second; filled by the responses.
    float m_fElasticity[2] = {0.0f, 0.0f};
    float m_fInverseMass[2] = {0.0f, 0.0f};
    float m_fInverseInertia[2] = {0.0f, 0.0f};
    float m_fFriction[2] = {0.0f, 0.0f};
    // The pass of the step that produced it.
    int32_t m_nStepMode = 0;
};

// Fills a record for two slots: point and normal as given, both handles with their slots'
// current keys, the reference points at the two avatars' predicted positions. The fields the
// responses fill are left alone.
void MakePenetration(const PhysicsMan& man, uint16_t uSubject, const XVector2f& vNormal, Penetration& record,
                     const XVector2f& vPoint, uint16_t uPartner);

// Exchanges the roles: the normal turns round, subject and partner (with their keys, a partner
// key of 0 replaced by the slot's current key, the old subject's key always taken from the key
// table) and the four pairs of response values change places; the reference points stay.
void SwapPenetration(const PhysicsMan& man, Penetration& record);

// partner ident << 16 | subject ident.
uint32_t PenetrationPairKey(const Penetration& record);
