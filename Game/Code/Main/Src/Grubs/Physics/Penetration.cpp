/*
 * Builds contact records from the manager's slots, turns them round in place and packs their two
 * idents into a key. The key depends on the roles, so turning a record round changes it unless
 * both idents are equal.
 */
#include "Grubs/Physics/Penetration.h"

#include "Grubs/Physics/PhysicsMan.h"

#include <utility>

void MakePenetration(const PhysicsMan& man, uint16_t uSubject, const XVector2f& vNormal, Penetration& record,
                     const XVector2f& vPoint, uint16_t uPartner)
{
    record.m_vPoint = vPoint;
    record.m_vNormal = vNormal;
    record.m_Subject = AvatarHandle(uSubject, man.GetKey(uSubject));
    record.m_Partner = AvatarHandle(uPartner, man.GetKey(uPartner));
    const PhysicsAvatar* pSubject = man.GetAvatar(uSubject);
    const PhysicsAvatar* pPartner = man.GetAvatar(uPartner);
    // A slot without an avatar gets the origin as its reference point.
    record.m_vSubjectReference = pSubject ? pSubject->m_vNewPos : XVector2f{0.0f, 0.0f};
    record.m_vPartnerReference = pPartner ? pPartner->m_vNewPos : XVector2f{0.0f, 0.0f};
}

void SwapPenetration(const PhysicsMan& man, Penetration& record)
{
    record.m_vNormal = {-record.m_vNormal.x, -record.m_vNormal.y};
    // Read before the handles are overwritten: the old subject's ident is needed again once
    // m_Subject already names the old partner.
    const uint16_t uOldSubject = record.m_Subject.GetIdent();
    const uint16_t uOldPartner = record.m_Partner.GetIdent();
    const uint32_t uPartnerKey = record.m_Partner.GetValidationKey();
    record.m_Subject = AvatarHandle(uOldPartner, uPartnerKey != 0 ? uPartnerKey : man.GetKey(uOldPartner));
    record.m_Partner = AvatarHandle(uOldSubject, man.GetKey(uOldSubject));
    std::swap(record.m_fElasticity[0], record.m_fElasticity[1]);
    std::swap(record.m_fInverseMass[0], record.m_fInverseMass[1]);
    std::swap(record.m_fInverseInertia[0], record.m_fInverseInertia[1]);
    std::swap(record.m_fFriction[0], record.m_fFriction[1]);
}

uint32_t PenetrationPairKey(const Penetration& record)
{
    // Partner 2 and subject 5 give 0x00020005; swapped, the same pair gives 0x00050002.
    return static_cast<uint32_t>(record.m_Partner.GetIdent()) << 16 | record.m_Subject.GetIdent();
}
