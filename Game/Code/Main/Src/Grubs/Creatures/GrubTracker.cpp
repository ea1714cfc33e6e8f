/*
 * Keeps the round's creatures in a fixed list whose position is the creature index, and answers
 * lookups and nearest-creature searches over it. AddGrub fills the list from the front and Reset
 * empties it. Indexed queries go through At, which turns a bad index into null, and its callers
 * turn that null into a neutral value. The searches share FindNearest and differ only in the
 * point, the team rule and the creature they skip.
 */
#include "Grubs/Creatures/GrubTracker.h"

#include "Grubs/Creatures/Grub.h"

#include "XBase/QelAssert.h"

#include <limits>

GRUBS_IMPLEMENT_TASK_CLASS(GrubTracker, BaseEntity, XEntityClass, &CLSID_GrubTracker);

GrubTracker::GrubTracker()
{
    m_live.m_nCount = 0;
    QELASSERT(c_pTheInstance == 0);
    if (!c_pTheInstance) c_pTheInstance = this;
}

GrubTracker::~GrubTracker()
{
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

QelPtr<GrubTracker> GrubTracker::Create()
{
    GrubTracker* pTracker = new GrubTracker();
    pTracker->LinkToClassList();
    return pTracker;
}

void GrubTracker::Reset()
{
    m_live.m_nCount = 0;
    // The pointers are cleared along with the count because UsableCount scans them when the count
    // is out of range; old ones would otherwise be taken for listed creatures.
    for (Grub*& pGrub : m_apGrubs) pGrub = nullptr;
}

void GrubTracker::AddGrub(Grub* pGrub)
{
    const uint32_t uCount = UsableCount();
    if (uCount >= kMaxGrubsPerRound) {
        QelAssertFailed(__FILE__, __LINE__, "m_NumGrubs < kMaxGrubsPerRound");
        return;
    }
    // The position used here becomes the creature's index in later queries, so the order of calls
    // matters. Storing uCount + 1 also brings a count that was out of range back in line with the
    // list.
    m_apGrubs[uCount] = pGrub;
    m_live.m_nCount = static_cast<int32_t>(uCount + 1);
}

uint32_t GrubTracker::GetCount() const
{
    return UsableCount();
}

// The count as far as it names listed creatures: a restored count outside 0..16 reads as the
// entries actually listed.
uint32_t GrubTracker::UsableCount() const
{
    const int32_t nCount = m_live.m_nCount;
    if (nCount >= 0 && nCount <= static_cast<int32_t>(kMaxGrubsPerRound)) return static_cast<uint32_t>(nCount);
    // With a count of 40 and five pointers before the first null, this gives 5.
    uint32_t uListed = 0;
    while (uListed < kMaxGrubsPerRound && m_apGrubs[uListed]) ++uListed;
    return uListed;
}

const Grub* GrubTracker::At(int32_t nGrub) const
{
    // This check comes first, since the cast below and the array access rely on an index from 0 to
    // 15.
    if (nGrub < 0 || nGrub >= static_cast<int32_t>(kMaxGrubsPerRound)) {
        QelAssertFailed(__FILE__, __LINE__, "GrubIndex < kMaxGrubsPerRound");
        return nullptr;
    }
    if (static_cast<uint32_t>(nGrub) >= UsableCount() || !m_apGrubs[nGrub]) {
        QelAssertFailed(__FILE__, __LINE__, "GrubIndex < m_NumGrubs");
        return nullptr;
    }
    return m_apGrubs[nGrub];
}

int32_t GrubTracker::GetGrubTeam(int32_t nGrub) const
{
    const Grub* pGrub = At(nGrub);
    return pGrub ? pGrub->GetTeam() : -1;
}

TrackableHandle& GrubTracker::GetGrubActorId(int32_t nGrub, TrackableHandle& out) const
{
    const Grub* pGrub = At(nGrub);
    out = pGrub ? pGrub->GetHandle() : g_NullTrackable;
    return out;
}

int32_t GrubTracker::GetGrubHealth(int32_t nGrub) const
{
    const Grub* pGrub = At(nGrub);
    return pGrub ? pGrub->GetHealth() : 0;
}

bool GrubTracker::IsGrubActive(int32_t nGrub) const
{
    const Grub* pGrub = At(nGrub);
    return pGrub && pGrub->IsInPlay();
}

XVector2f& GrubTracker::GetGrubPosition(int32_t nGrub, XVector2f& out) const
{
    const Grub* pGrub = At(nGrub);
    out = pGrub ? pGrub->GetAvatar().GetPosition() : XVector2f{0.0f, 0.0f};
    return out;
}

XString& GrubTracker::GetGrubName(int32_t nGrub, XString& out) const
{
    const Grub* pGrub = At(nGrub);
    out = pGrub ? pGrub->GetLabel() : XString();
    return out;
}

bool GrubTracker::IsGrubBelowMark(int32_t nGrub) const
{
    const Grub* pGrub = At(nGrub);
    return pGrub && pGrub->IsBelowAvatarMark();
}

int32_t GrubTracker::FindNearestAllyOf(int32_t nGrub) const
{
    const Grub* pGrub = At(nGrub);
    if (!pGrub) return -1;
    return FindNearest(pGrub->GetAvatar().GetPosition(), nGrub, pGrub->GetTeam(), TeamRule::Same);
}

int32_t GrubTracker::FindNearestEnemyOf(int32_t nGrub) const
{
    const Grub* pGrub = At(nGrub);
    if (!pGrub) return -1;
    return FindNearest(pGrub->GetAvatar().GetPosition(), nGrub, pGrub->GetTeam(), TeamRule::Other);
}

int32_t GrubTracker::FindNearestOtherGrub(int32_t nGrub) const
{
    const Grub* pGrub = At(nGrub);
    if (!pGrub) return -1;
    return FindNearest(pGrub->GetAvatar().GetPosition(), nGrub, pGrub->GetTeam(), TeamRule::Any);
}

int32_t GrubTracker::FindNearestGrubTo(const XVector2f& vPoint) const
{
    // No creature is skipped, since -1 equals no list position, and the team of -1 has no effect
    // under TeamRule::Any.
    return FindNearest(vPoint, -1, -1, TeamRule::Any);
}

int32_t GrubTracker::FindNearest(const XVector2f& vPoint, int32_t nSkip, int32_t nTeam, TeamRule eRule) const
{
    float fBest = std::numeric_limits<float>::max();
    int32_t nBest = -1;
    const uint32_t uCount = UsableCount();
    for (uint32_t i = 0; i < uCount; ++i) {
        const Grub* pGrub = m_apGrubs[i];
        if (!pGrub || static_cast<int32_t>(i) == nSkip) continue;
        const bool bSameTeam = pGrub->GetTeam() == nTeam;
        if ((eRule == TeamRule::Same && !bSameTeam) || (eRule == TeamRule::Other && bSameTeam)) continue;
        const XVector2f vPos = pGrub->GetAvatar().GetPosition();
        const float dx = vPoint.x - vPos.x;
        const float dy = vPoint.y - vPos.y;
        const float d = dx * dx + dy * dy;
        // A creature out of play must not lower fBest: with squared distances of 25 out of play
        // and 100 in play, the second is the answer. A distance that is not a number fails the
        // comparison and is not chosen.
        if (d < fBest && pGrub->IsInPlay()) {
            fBest = d;
            nBest = static_cast<int32_t>(i);
        }
    }
    // Entry i is creature i: the list position is the answer, never an index read from a run.
    return nBest;
}
