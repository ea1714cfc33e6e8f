/*
 * Adds up one turn's counters and folds them into the record of the creature that played it.
 * Callers merge first and then call ResetTurn, because merging leaves the turn record filled and a
 * second merge would count it twice.
 */
#include "Grubs/Flow/StatsMan.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Landscape/LandscapeMan.h"

#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(StatsMan, BaseManager, XEntityClass, &CLSID_StatsMan);

namespace {

// A distance as a counter: whole units, and no conversion of a value the counter cannot hold.
uint32_t StatsManDistance(float fDistance)
{
    // 12.9 becomes 12. The limit is the largest float below 2^32; NaN fails the comparison and
    // gets the limit too.
    return fDistance < 4294967040.0f ? static_cast<uint32_t>(fDistance) : 4294967040u;
}

}  // namespace

StatsMan::StatsMan()
{
    QELASSERT(c_pTheInstance == 0);
    c_pTheInstance = this;
}

StatsMan::~StatsMan()
{
    // A newer instance may have taken the pointer over, and it must stay registered.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

void StatsMan::Start()
{
    // The activity flag lies outside m_live, so only ResetTurn clears it.
    m_live = StatsManLive{};
}

void StatsMan::ResetTurn()
{
    m_live.m_Turn = GrubStatRecord{};
    m_bTurnActivity = 0;
}

void StatsMan::MergeTurnIntoGrub()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (!pTurn || pTurn->GetCurrentGrub() >= StatsManLive::kGrubs) return;
    GrubStatRecord& grub = m_live.m_Grubs[pTurn->GetCurrentGrub()];
    for (uint32_t c = 0; c < GrubStatRecord::kCounters; ++c) grub.m_Counters[c] += m_live.m_Turn.m_Counters[c];
}

void StatsMan::AddTimeUsed(uint32_t uGrubId)
{
    if (uGrubId >= StatsManLive::kGrubs) return;
    m_live.m_Grubs[uGrubId].m_Counters[GrubStatRecord::kTimeUsed] +=
        m_live.m_Turn.m_Counters[GrubStatRecord::kTimeUsed];
}

void StatsMan::RecordOffLandscape(uint32_t uGrubId, const XVector2f& position)
{
    const LandscapeMan* pLand = LandscapeMan::GetInstance();
    if (uGrubId >= StatsManLive::kGrubs || !pLand) return;
    const float fWidth = pLand->GetLandscape().GetWorldWidth();
    const float fHeight = pLand->GetLandscape().GetWorldHeight();
    GrubStatRecord& grub = m_live.m_Grubs[uGrubId];
    // Assigned, not added: a later trip replaces the earlier distance. With a width of 1000, x =
    // 1012.5 stores 12.
    if (position.x < 0.0f) grub.m_Counters[GrubStatRecord::kBeyondEdge] = StatsManDistance(-position.x);
    if (position.x > fWidth) grub.m_Counters[GrubStatRecord::kBeyondEdge] = StatsManDistance(position.x - fWidth);
    if (position.y > fHeight) grub.m_Counters[GrubStatRecord::kAboveLandscape] = StatsManDistance(position.y - fHeight);
}
