#pragma once
// Pair tests of the step that found no contact, kept for the rest of the step. The contact rounds
// test every pair of a level fifty times; a pair whose bodies no impulse has touched since its
// last test would sweep the same poses again and find nothing again. An entry holds everything
// of both bodies that the step changes and a test reads (both poses, the rotation, the motion,
// the flags and the mass and inertia copies); a test whose bodies still hold the same bytes, in
// the same step mode and epoch, is known to miss and is not run. Its result is the one the test
// would give, so the step is unchanged.
//
// Only misses are kept (a contact's records are consumed by its response), only misses that left
// both bodies exactly as they found them and reported nothing, and only for the shape selectors
// and pair tests of the physics itself, which read nothing but the two bodies, their shapes and
// the landscape. The step never writes a shape, the landscape or a compiled shape: those change
// only outside the step or through a contact handler, and both start a new epoch (Forget), as
// does every rebuild of the checks.
//
// While touches are kept (the contact rounds), every writer of a body's motion bytes tells the
// memo when it changed them (Touch), which marks the slot with the next tick of a clock; an entry
// made at or after both slots' last touches is known to miss without comparing the bytes. The
// rounds hold their own stamps (MotionStamp.h) the same way. Outside the rounds, and once a
// selector of someone else's has run, only the bytes are compared. A miss kept in a run is known
// by its stamp alone and holds no bytes: after the run it is run again.

#include "Grubs/Physics/MotionStamp.h"
#include "Grubs/Physics/PhysicsAvatar.h"
#include "Grubs/Physics/PhysicsDefs.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>

class PairTestMemo
{
public:
    // Room for entries 0 .. uEntries - 1 (one per check of the check buffer), and for walks that
    // read as many slots as two walks of every check and every walk's own slot.
    explicit PairTestMemo(uint32_t uEntries);

    // A new epoch: every entry is forgotten.
    void Forget()
    {
        ++m_uEpoch;
        ++m_uClock;
        if (m_uCurrentFrom == kNoRun) return;
        m_uCurrentFrom = m_uClock;
        MarkAll();
    }
    // The current epoch.
    uint64_t Epoch() const { return m_uEpoch; }
    // Whether touches are being kept.
    bool IsRunning() const { return m_uCurrentFrom != kNoRun; }
    // Whether the memo has the entry (KeepMiss keeps a miss there).
    bool HasEntry(uint32_t uEntry) const { return uEntry < m_uEntries; }
    // Whether the entry holds this test as a known miss.
    bool IsKnownMiss(uint32_t uEntry, int32_t nStepMode, uint16_t uSubject, const PhysicsAvatar& subject, uint16_t uPartner,
                     const PhysicsAvatar& partner) const
    {
        if (uEntry >= m_uEntries) return false;
        const Entry& entry = m_pEntries[uEntry];
        if (entry.uEpoch != m_uEpoch || entry.nStepMode != nStepMode || entry.uSubject != uSubject || entry.uPartner != uPartner)
            return false;
        // An entry of this run and epoch holds while both bodies are untouched since. A body
        // touched since almost always holds other bytes: the test is run again rather than
        // compared (a miss run again changes nothing).
        if (entry.uStamp >= m_uCurrentFrom) return IsUntouchedSince(uSubject, entry.uStamp) && IsUntouchedSince(uPartner, entry.uStamp);
        if (!entry.bHoldsBytes) return false;
        const Motions& motions = m_pMotions[uEntry];
        return SameMotion(motions.subject, subject) && SameMotion(motions.partner, partner);
    }
    // Touches are kept from now on until StopTouches, in a run of their own.
    void StartTouches()
    {
        m_uCurrentFrom = ++m_uClock;
        MarkAll();
    }
    // Touches are no longer kept: no stamp of the run holds from now on.
    void StopTouches()
    {
        ++m_uClock;
        m_uCurrentFrom = kNoRun;
        MarkAll();
    }
    // The slot's motion bytes changed (or may have); the slot joins the touched list.
    void Touch(uint32_t uSlot)
    {
        if (uSlot >= AVATARS_MAX) return;
        m_uTouchedAt[uSlot] = ++m_uClock;
        if (m_bArmed[uSlot]) MarkWatchers(uSlot);
        if (m_bListed[uSlot]) return;
        m_bListed[uSlot] = true;
        m_uListed[m_uListedCount++] = static_cast<uint16_t>(uSlot);
    }
    // A touch by a writer that takes a stamp of its own right after it, where bChanged (else
    // nothing): the slot is not listed. bChanged is not branched on: the rounds' predictions
    // change a pose or leave it in no order a branch could learn.
    void TouchStamped(uint32_t uSlot, bool bChanged)
    {
        if (uSlot >= AVATARS_MAX) return;
        m_uClock += bChanged;
        m_uTouchedAt[uSlot] = bChanged ? m_uClock : m_uTouchedAt[uSlot];
        if (m_bArmed[uSlot] && bChanged) MarkWatchers(uSlot);
    }
    // Walks watched in the current run (the contact rounds'): a walk (an id below kWatchedWalks)
    // reads some slots; it is marked from the start and whenever one of them is touched after it
    // was last left quiet, so that an unmarked walk would meet what it met then. Every walk is
    // marked, none watches a slot yet. While no walk is watched (outside a run, in a run or epoch
    // other than the watched one, after a failed watch), every walk is marked. The rounds' two
    // passes each walk at most every slot, and each pass's ids fill whole words of marks.
    static constexpr uint32_t kWatchedWalks = 2 * ((AVATARS_MAX + 63) / 64 * 64);
    void StartWatching();
    // The walk reads the slot; false (and no walk is watched in this run) when there is no room
    // or the slot is not one of the pool.
    bool Watch(uint32_t uWalk, uint32_t uSlot)
    {
        if (uSlot >= AVATARS_MAX || uWalk >= kWatchedWalks || m_uWatchCount == m_uWatchRoom) {
            m_uWatchFrom = kNoWatchRun;
            MarkAll();
            return false;
        }
        m_pWatchWalks[m_uWatchCount] = static_cast<uint16_t>(uWalk);
        m_pWatchNext[m_uWatchCount] = m_uWatchHead[uSlot];
        m_uWatchHead[uSlot] = m_uWatchCount++;
        return true;
    }
    // Whether the walks' marks hold: watched in this run and epoch (one compare: no run begins at
    // kNoWatchRun, and outside a run the current one is kNoRun, at which no watch begins).
    bool IsWatching() const { return m_uWatchFrom == m_uCurrentFrom; }
    // The walk, which reads the slot and the others, was left quiet: it is marked again when one
    // of them is touched. Answers whether the walks are watched (unwatched, nothing is done).
    bool Quiet(uint32_t uWalk, uint32_t uSlot, const uint16_t* pOthers, uint32_t uOthers)
    {
        if (!IsWatching()) return false;
        m_uMarked[uWalk / 64] &= ~(uint64_t{1} << (uWalk % 64));
        m_bArmed[uSlot] = true;
        for (uint32_t i = 0; i < uOthers; ++i) m_bArmed[pOthers[i]] = true;
        return true;
    }
    void Mark(uint32_t uWalk) { m_uMarked[uWalk / 64] |= uint64_t{1} << (uWalk % 64); }
    bool IsMarked(uint32_t uWalk) const { return (m_uMarked[uWalk / 64] >> (uWalk % 64)) & 1u; }
    // The marks of walks 64 n .. 64 n + 63, the lowest bit first.
    uint64_t MarkedWord(uint32_t n) const { return m_uMarked[n]; }
    // Hands fn the slots touched (other than stamped) since the list was last taken, each once,
    // in the order of their first touch; the list starts empty again. fn may touch slots stamped
    // only (TouchStamped), which the list never holds.
    template <class Fn>
    void TakeTouched(Fn&& fn)
    {
        const uint32_t uCount = m_uListedCount;
        for (uint32_t i = 0; i < uCount; ++i) {
            const uint16_t uSlot = m_uListed[i];
            m_bListed[uSlot] = false;
            fn(uSlot);
        }
        m_uListedCount = 0;
    }
    // A stamp of now.
    MotionStamp Now() const { return {m_uClock}; }
    // Whether the stamp was taken in the current run and epoch.
    bool IsCurrent(const MotionStamp& stamp) const { return stamp.uClock >= m_uCurrentFrom; }
    // Whether the stamp is of the current run and epoch, and the slot untouched since.
    bool IsUntouchedSince(uint32_t uSlot, const MotionStamp& stamp) const
    {
        return IsCurrent(stamp) && IsUntouchedSince(uSlot, stamp.uClock);
    }
    // The same for the slot and every one of the others at once: the stamp is looked at once.
    // The others are slots of the pool (a walk's partners are found among them).
    bool AreUntouchedSince(uint32_t uSlot, const uint16_t* pOthers, uint32_t uOthers, const MotionStamp& stamp) const
    {
        if (!IsCurrent(stamp)) return false;
        if (uSlot >= AVATARS_MAX || m_uTouchedAt[uSlot] > stamp.uClock) return false;
        for (uint32_t i = 0; i < uOthers; ++i) {
            if (m_uTouchedAt[pOthers[i]] > stamp.uClock) return false;
        }
        return true;
    }
    // An entry is written only where its test keeps a miss or its sweep first writes a body: two
    // tests in three are contacts, which leave their entry as it is (a miss it holds is of other
    // bytes, another mode or an earlier stamp, and still holds for them).
    //
    // Before a sweep first writes its bodies: the entry names the test, not as a miss, and takes
    // the bodies as they are.
    void TakeMotions(uint32_t uEntry, int32_t nStepMode, uint16_t uSubject, uint16_t uPartner, const PhysicsAvatar& subject,
                     const PhysicsAvatar& partner)
    {
        if (uEntry >= m_uEntries) return;
        Name(m_pEntries[uEntry], nStepMode, uSubject, uPartner);
        CopyMotion(m_pMotions[uEntry].subject, subject);
        CopyMotion(m_pMotions[uEntry].partner, partner);
    }
    // After a test that missed, reported nothing and took its motions first: the entry becomes a
    // known miss when both bodies are as the test found them (answers whether they were).
    bool ConfirmMiss(uint32_t uEntry, const PhysicsAvatar& subject, const PhysicsAvatar& partner);
    // The same for a test known to have written neither body: no bytes are compared, the bodies
    // are taken as they are, outside a run of touches (within one the stamp answers: the step
    // keeps its misses there).
    bool KeepMiss(uint32_t uEntry, int32_t nStepMode, uint16_t uSubject, uint16_t uPartner, const PhysicsAvatar& subject,
                  const PhysicsAvatar& partner)
    {
        if (uEntry >= m_uEntries) return false;
        const bool bTake = !IsRunning();
        if (bTake) TakeMotions(uEntry, nStepMode, uSubject, uPartner, subject, partner);
        Entry& entry = m_pEntries[uEntry];
        Name(entry, nStepMode, uSubject, uPartner);
        return KeepTakenMiss(entry, bTake);
    }
    // The entry's bodies after a test that was run and took its motions first: a slot whose
    // motion bytes are no longer the ones the entry was made with is touched.
    void TouchChanged(uint32_t uEntry, const PhysicsAvatar& subject, const PhysicsAvatar& partner);
    // The shapes whose tests read nothing but the bodies and the landscape (not the segment
    // probe, which reads its ends from the pair state).
    static bool IsKeptShape(int32_t eShape)
    {
        const int32_t eKind = eShape & ~kAS_SkipMark;
        return eKind == kAS_Circle || eKind == kAS_Box || eKind == kAS_Compiled || eKind == kAS_Landscape;
    }

    // What the step changes of a body: the record from its position up to its contact level.
    static constexpr size_t kMotionBegin = offsetof(PhysicsAvatar, m_vPos);
    static constexpr size_t kMotionWords = (offsetof(PhysicsAvatar, m_nLevel) - kMotionBegin) / 4;

private:
    using Motion = uint32_t[kMotionWords];
    // What every look-up reads, apart from the bytes it compares only now and then.
    struct Entry
    {
        uint64_t uEpoch;
        int32_t nStepMode;
        uint16_t uSubject;
        uint16_t uPartner;
        // The clock the entry was made (or found a miss) at.
        uint64_t uStamp;
        // A miss that holds its bodies' bytes, to be compared outside the run it was kept in.
        bool bHoldsBytes;
    };
    struct Motions
    {
        Motion subject;
        Motion partner;
    };

    static void Name(Entry& entry, int32_t nStepMode, uint16_t uSubject, uint16_t uPartner)
    {
        entry.uEpoch = 0;
        entry.nStepMode = nStepMode;
        entry.uSubject = uSubject;
        entry.uPartner = uPartner;
    }
    bool KeepTakenMiss(Entry& entry, bool bHoldsBytes)
    {
        entry.uEpoch = m_uEpoch;
        entry.bHoldsBytes = bHoldsBytes;
        // The bodies are as the entry found them, whatever touched them meanwhile.
        entry.uStamp = m_uClock;
        return true;
    }

    void MarkAll() { std::fill(std::begin(m_uMarked), std::end(m_uMarked), ~uint64_t{0}); }
    // Every walk that reads the slot is marked; the slot waits for a walk to be left quiet.
    void MarkWatchers(uint32_t uSlot)
    {
        m_bArmed[uSlot] = false;
        for (uint32_t e = m_uWatchHead[uSlot]; e != kNoWatch; e = m_pWatchNext[e]) Mark(m_pWatchWalks[e]);
    }
    // The slot is untouched since the tick (the tick's run and epoch are the caller's to check).
    bool IsUntouchedSince(uint32_t uSlot, uint64_t uClock) const { return uSlot < AVATARS_MAX && m_uTouchedAt[uSlot] <= uClock; }

    static bool SameMotion(const Motion& motion, const PhysicsAvatar& avatar)
    {
        return std::memcmp(motion, reinterpret_cast<const unsigned char*>(&avatar) + kMotionBegin, sizeof(Motion)) == 0;
    }
    static void CopyMotion(Motion& motion, const PhysicsAvatar& avatar)
    {
        std::memcpy(motion, reinterpret_cast<const unsigned char*>(&avatar) + kMotionBegin, sizeof motion);
    }

    uint32_t m_uEntries = 0;
    uint64_t m_uEpoch = 1;
    // Epoch 0: empty.
    std::unique_ptr<Entry[]> m_pEntries;
    std::unique_ptr<Motions[]> m_pMotions;
    // The clock, the tick that began the current run and epoch (kNoRun while no touches are
    // kept: no stamp holds) and the tick of each slot's last touch.
    static constexpr uint64_t kNoRun = UINT64_MAX;
    uint64_t m_uClock = 0;
    uint64_t m_uCurrentFrom = kNoRun;
    uint64_t m_uTouchedAt[AVATARS_MAX] = {};
    // The touched list: slots in the order of their first touch since it was last taken.
    uint16_t m_uListed[AVATARS_MAX] = {};
    uint32_t m_uListedCount = 0;
    bool m_bListed[AVATARS_MAX] = {};
    // The watched walks: the run they are watched in (kNoWatchRun: none), each slot's list of the
    // walks that read it (its first entry, then each entry's next, ended by kNoWatch), whether a
    // walk that reads the slot was left quiet since the slot's last touch, and the walks' marks.
    static constexpr uint32_t kNoWatch = UINT32_MAX;
    static constexpr uint64_t kNoWatchRun = 0;
    uint64_t m_uWatchFrom = kNoWatchRun;
    uint32_t m_uWatchRoom = 0;
    uint32_t m_uWatchCount = 0;
    std::unique_ptr<uint16_t[]> m_pWatchWalks;
    std::unique_ptr<uint32_t[]> m_pWatchNext;
    uint32_t m_uWatchHead[AVATARS_MAX] = {};
    bool m_bArmed[AVATARS_MAX] = {};
    uint64_t m_uMarked[kWatchedWalks / 64];
};

static_assert(PairTestMemo::kMotionWords == 15, "a body's motion in the memo is 15 words");
