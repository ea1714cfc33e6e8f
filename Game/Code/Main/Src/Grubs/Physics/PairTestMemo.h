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

#include "Grubs/Physics/PhysicsAvatar.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

class PairTestMemo
{
public:
    // Room for entries 0 .. uEntries - 1 (one per check of the check buffer).
    explicit PairTestMemo(uint32_t uEntries);

    // A new epoch: every entry is forgotten.
    void Forget() { ++m_uEpoch; }
    // Whether the entry holds this test as a known miss.
    bool IsKnownMiss(uint32_t uEntry, int32_t nStepMode, uint16_t uSubject, const PhysicsAvatar& subject, uint16_t uPartner,
                     const PhysicsAvatar& partner) const
    {
        if (uEntry >= m_uEntries) return false;
        const Entry& entry = m_pEntries[uEntry];
        return entry.uEpoch == m_uEpoch && entry.nStepMode == nStepMode && entry.uSubject == uSubject &&
               entry.uPartner == uPartner && SameMotion(entry.subject, subject) && SameMotion(entry.partner, partner);
    }
    // Before a test: the entry takes the bodies as they are, not yet as a miss.
    void Prepare(uint32_t uEntry, int32_t nStepMode, uint16_t uSubject, const PhysicsAvatar& subject, uint16_t uPartner,
                 const PhysicsAvatar& partner);
    // After a test that missed and reported nothing: the entry becomes a known miss when both
    // bodies are as the test found them (answers whether they were).
    bool ConfirmMiss(uint32_t uEntry, const PhysicsAvatar& subject, const PhysicsAvatar& partner);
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
    struct Entry
    {
        uint64_t uEpoch;
        int32_t nStepMode;
        uint16_t uSubject;
        uint16_t uPartner;
        Motion subject;
        Motion partner;
    };

    static bool SameMotion(const Motion& motion, const PhysicsAvatar& avatar)
    {
        return std::memcmp(motion, reinterpret_cast<const unsigned char*>(&avatar) + kMotionBegin, sizeof(Motion)) == 0;
    }
    static void CopyMotion(Motion& motion, const PhysicsAvatar& avatar);

    uint32_t m_uEntries = 0;
    uint64_t m_uEpoch = 1;
    // Epoch 0: empty.
    std::unique_ptr<Entry[]> m_pEntries;
};

static_assert(PairTestMemo::kMotionWords == 15, "a body's motion in the memo is 15 words");
