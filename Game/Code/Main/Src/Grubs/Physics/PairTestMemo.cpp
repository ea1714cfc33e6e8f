#include "Grubs/Physics/PairTestMemo.h"

#include <cstring>

PairTestMemo::PairTestMemo(uint32_t uEntries)
    : m_uEntries(uEntries), m_pEntries(std::make_unique<Entry[]>(uEntries)), m_pMotions(std::make_unique<Motions[]>(uEntries))
{
}

void PairTestMemo::CopyMotion(Motion& motion, const PhysicsAvatar& avatar)
{
    std::memcpy(motion, reinterpret_cast<const unsigned char*>(&avatar) + kMotionBegin, sizeof motion);
}

void PairTestMemo::Prepare(uint32_t uEntry, int32_t nStepMode, uint16_t uSubject, const PhysicsAvatar& subject, uint16_t uPartner,
                           const PhysicsAvatar& partner)
{
    if (uEntry >= m_uEntries) return;
    Entry& entry = m_pEntries[uEntry];
    entry.uEpoch = 0;
    entry.nStepMode = nStepMode;
    entry.uSubject = uSubject;
    entry.uPartner = uPartner;
    entry.uRun = m_uRun;
    entry.uStamp = m_uClock;
    CopyMotion(m_pMotions[uEntry].subject, subject);
    CopyMotion(m_pMotions[uEntry].partner, partner);
}

bool PairTestMemo::ConfirmMiss(uint32_t uEntry, const PhysicsAvatar& subject, const PhysicsAvatar& partner)
{
    if (uEntry >= m_uEntries) return false;
    const Motions& motions = m_pMotions[uEntry];
    if (!SameMotion(motions.subject, subject) || !SameMotion(motions.partner, partner)) return false;
    return KeepMiss(uEntry);
}

bool PairTestMemo::KeepMiss(uint32_t uEntry)
{
    if (uEntry >= m_uEntries) return false;
    Entry& entry = m_pEntries[uEntry];
    entry.uEpoch = m_uEpoch;
    // The bodies are as the entry found them, whatever touched them meanwhile.
    entry.uRun = m_uRun;
    entry.uStamp = m_uClock;
    return true;
}

void PairTestMemo::TouchChanged(uint32_t uEntry, const PhysicsAvatar& subject, const PhysicsAvatar& partner)
{
    if (uEntry >= m_uEntries) return;
    const Entry& entry = m_pEntries[uEntry];
    const Motions& motions = m_pMotions[uEntry];
    if (!SameMotion(motions.subject, subject)) Touch(entry.uSubject);
    if (!SameMotion(motions.partner, partner)) Touch(entry.uPartner);
}
