// Interactions: one per avatar pair on the chain of the avatar that cares, appended by the
// handlers during the step and read by the owners after it. The chains live only until the next
// overlap rebuild; a chain head read from the live block is trusted only inside the
// interactions in use.

#include "Grubs/Physics/PhysicsMan.h"

#include "Grubs/AI/AISimulationManager.h"

#include "XBase/QelAssert.h"

// Stores what a pair did to an avatar in one shared array, where the entries of each avatar form a
// chain of indices through m_nNext that ends at -1. AppendInteraction walks the chain for an entry
// of the same pair and lets a merge function choose between overwriting it, keeping it or going
// on. PopInteraction later takes entries from the head, in the order they were chained. Popping
// only unlinks an entry; it does not give its place in the array back.
int32_t ReplaceInteraction(const Penetration&, const Interaction&)
{
    return 0;
}

// Returns 1 to keep the old entry and 0 to overwrite it. An existing speed of 4 is kept against a
// record of 3 or 4 and replaced by one of 5.
int32_t KeepStrongerInteraction(const Penetration& record, const Interaction& existing)
{
    return existing.m_fSpeed >= record.m_fNormalSpeed ? 1 : 0;
}

// The entry is handed out with whatever it held before, so the caller must fill in every field,
// the chain link included.
Interaction* PhysicsMan::NewInteraction(int32_t& nIndex)
{
    if (!(m_nInteractionCount < INTERACTIONS_MAX)) {
        QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance->m_nInteractionCount < INTERACTIONS_MAX");
        nIndex = -1;
        return nullptr;
    }
    nIndex = static_cast<int32_t>(m_nInteractionCount++);
    return &m_Interactions[nIndex];
}

Interaction* PhysicsMan::GetInteraction(int32_t nIndex)
{
    // The bound is the number of entries in use rather than the array size, so an index left from
    // a fuller step is refused too.
    if (nIndex >= 0 && static_cast<uint32_t>(nIndex) < m_nInteractionCount) return &m_Interactions[nIndex];
    QelAssertFailed(__FILE__, __LINE__, "nIndex >= 0 && nIndex < INTERACTIONS_MAX");
    return nullptr;
}

// Returns null when the avatar is not found, the simulation filter turns the record down, the
// merge keeps the old entry or the array is full, so callers must check before adding to the
// result.
Interaction* PhysicsMan::AppendInteraction(uint16_t uIdent, const Penetration& record, InteractionMergeFn pMerge, int32_t nValue)
{
    if (!m_bCanAppendInteractions) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance->m_bCanAppendInteractions");
    PhysicsAvatar* pAvatar = GetAvatar(uIdent);
    if (!pAvatar) return nullptr;
    if (m_bSimulationRunning) {
        AISimulationManager* pSimulation = AISimulationManager::GetInstance();
        const bool bAccepted = pSimulation && pSimulation->FilterInteraction(record, AvatarHandle(uIdent, GetKey(uIdent)));
        // While the simulation runs, a record the filter does not accept still passes if the
        // avatar has kAF_Update_Sim.
        if (!bAccepted && !(pAvatar->GetFlags() & kAF_Update_Sim)) return nullptr;
    }

    const uint32_t uKey = PenetrationPairKey(record);
    Interaction* pTarget = nullptr;
    Interaction* pLast = nullptr;
    for (int32_t nIndex = pAvatar->m_nInteractionHead; nIndex >= 0;) {
        Interaction* pEntry = GetInteraction(nIndex);
        if (!pEntry) break;
        ++m_nInteractionStats[kIS_Visited];
        if (pEntry->m_uPairKey == uKey) {
            ++m_nInteractionStats[kIS_SamePair];
            const int32_t nMerge = pMerge ? pMerge(record, *pEntry) : 0;
            if (nMerge == 0) {
                ++m_nInteractionStats[kIS_Overwritten];
                pTarget = pEntry;
                break;
            }
            // Any result other than 0 or 1 keeps the old entry and walks on, so a pair can have
            // several entries in one chain.
            if (nMerge == 1) {
                ++m_nInteractionStats[kIS_Kept];
                return nullptr;
            }
        } else {
            ++m_nInteractionStats[kIS_OtherPair];
        }
        pLast = pEntry;
        nIndex = pEntry->m_nNext;
    }

    if (!pTarget) {
        int32_t nNew = -1;
        pTarget = NewInteraction(nNew);
        if (!pTarget) return nullptr;
        pTarget->m_nNext = -1;
        // New entries go to the tail. If even the head could not be read, pLast is null and the
        // new entry becomes the head, which replaces the broken chain.
        if (pLast) {
            pLast->m_nNext = nNew;
        } else {
            pAvatar->m_nInteractionHead = nNew;
        }
        ++m_nInteractionStats[kIS_Appended];
        const uint16_t uFirst = record.m_Subject.GetIdent();
        const uint16_t uSecond = record.m_Partner.GetIdent();
        pTarget->m_First = AvatarHandle(uFirst, uFirst < AVATARS_MAX ? m_Pd.m_uValidationKeys[uFirst] : AvatarHandle::kNoKey);
        pTarget->m_Second = AvatarHandle(uSecond, uSecond < AVATARS_MAX ? m_Pd.m_uValidationKeys[uSecond] : AvatarHandle::kNoKey);
        pTarget->m_uPairKey = uKey;
    }
    // On an overwrite only these four fields change; the handles, the pair key and the place in
    // the chain stay.
    pTarget->m_nValue = nValue;
    pTarget->m_fSpeed = record.m_fNormalSpeed;
    pTarget->m_vNormal = record.m_vNormal;
    pTarget->m_vPoint = record.m_vPoint;
    return pTarget;
}

namespace {

bool InteractionHandleHolds(const PhysicsMan& man, const AvatarHandle& handle)
{
    const uint16_t uIdent = handle.GetIdent();
    if (uIdent >= AVATARS_MAX) return false;
    const uint32_t uKey = handle.GetValidationKey();
    // A handle with key 0 is accepted without a comparison; any other key must equal the one the
    // slot has now.
    return uKey == 0 || uKey == man.GetKey(uIdent);
}

}  // namespace

Interaction* PhysicsMan::PopInteraction(PhysicsAvatar& avatar)
{
    for (;;) {
        const int32_t nIndex = avatar.m_nInteractionHead;
        if (nIndex < 0) return nullptr;
        Interaction* pEntry = GetInteraction(nIndex);
        if (!pEntry) {
            // Clearing the head makes the next call return at once instead of reporting the same
            // bad index again.
            avatar.m_nInteractionHead = -1;
            return nullptr;
        }
        // The head moves on before the handles are checked, so an entry whose avatar no longer
        // matches is dropped and the loop tries the next.
        avatar.m_nInteractionHead = pEntry->m_nNext;
        if (InteractionHandleHolds(*this, pEntry->m_First) && InteractionHandleHolds(*this, pEntry->m_Second)) return pEntry;
    }
}
