/*
 * Sizes the memo's tables, resets the watch lists for a run, and compares bodies with the bytes
 * TakeMotions copied, to confirm a miss or touch changed slots.
 */
#include "Grubs/Physics/PairTestMemo.h"

#include <algorithm>
#include <cstring>
#include <iterator>

PairTestMemo::PairTestMemo(uint32_t uEntries)
    : m_uEntries(uEntries), m_pEntries(std::make_unique<Entry[]>(uEntries)), m_pMotions(std::make_unique<Motions[]>(uEntries)),
      m_uWatchRoom(2 * uEntries + kWatchedWalks), m_pWatchWalks(std::make_unique<uint16_t[]>(m_uWatchRoom)),
      m_pWatchNext(std::make_unique<uint32_t[]>(m_uWatchRoom))
{
    MarkAll();
}

void PairTestMemo::StartWatching()
{
    m_uWatchFrom = IsRunning() ? m_uCurrentFrom : kNoWatchRun;
    m_uWatchCount = 0;
    // A head left at 0 would make record 0 its own successor, and MarkWatchers would never reach
    // kNoWatch.
    std::fill(std::begin(m_uWatchHead), std::end(m_uWatchHead), kNoWatch);
    std::fill(std::begin(m_bArmed), std::end(m_bArmed), false);
    MarkAll();
}

bool PairTestMemo::ConfirmMiss(uint32_t uEntry, const PhysicsAvatar& subject, const PhysicsAvatar& partner)
{
    if (uEntry >= m_uEntries) return false;
    const Motions& motions = m_pMotions[uEntry];
    // A changed body leaves the epoch at the 0 TakeMotions wrote; epochs count from 1, so
    // IsKnownMiss refuses the entry.
    if (!SameMotion(motions.subject, subject) || !SameMotion(motions.partner, partner)) return false;
    return KeepTakenMiss(m_pEntries[uEntry], true);
}

void PairTestMemo::TouchChanged(uint32_t uEntry, const PhysicsAvatar& subject, const PhysicsAvatar& partner)
{
    if (uEntry >= m_uEntries) return;
    const Entry& entry = m_pEntries[uEntry];
    const Motions& motions = m_pMotions[uEntry];
    // The slots come from the entry, so TakeMotions must have named this same test.
    if (!SameMotion(motions.subject, subject)) Touch(entry.uSubject);
    if (!SameMotion(motions.partner, partner)) Touch(entry.uPartner);
}
