#include "Grubs/Physics/PairTestMemo.h"

#include <cstring>

PairTestMemo::PairTestMemo(uint32_t uEntries)
    : m_uEntries(uEntries), m_pEntries(std::make_unique<Entry[]>(uEntries)), m_pMotions(std::make_unique<Motions[]>(uEntries))
{
}

bool PairTestMemo::ConfirmMiss(uint32_t uEntry, const PhysicsAvatar& subject, const PhysicsAvatar& partner)
{
    if (uEntry >= m_uEntries) return false;
    const Motions& motions = m_pMotions[uEntry];
    if (!SameMotion(motions.subject, subject) || !SameMotion(motions.partner, partner)) return false;
    return KeepTakenMiss(m_pEntries[uEntry]);
}

void PairTestMemo::TouchChanged(uint32_t uEntry, const PhysicsAvatar& subject, const PhysicsAvatar& partner)
{
    if (uEntry >= m_uEntries) return;
    const Entry& entry = m_pEntries[uEntry];
    const Motions& motions = m_pMotions[uEntry];
    if (!SameMotion(motions.subject, subject)) Touch(entry.uSubject);
    if (!SameMotion(motions.partner, partner)) Touch(entry.uPartner);
}
