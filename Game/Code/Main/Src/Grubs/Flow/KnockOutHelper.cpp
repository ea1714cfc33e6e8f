/*
 * Walks a team's creatures at the start of its turn, waking the knocked-out ones on camera, until
 * one can play or none is left. Each LogicalUpdate runs one state, and the creature in hand is not
 * stored here: it is read afresh from BaseTurnStats every update, so ChooseNext passes its pick to
 * Examine by writing it there. BeginTeamTurn must start each walk, and the walk rests in
 * kState_Play or kState_Nobody until the next one.
 */
#include "Grubs/Flow/KnockOutHelper.h"

#include "Grubs/Cameras/CameraMan.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Creatures/GrubTracker.h"

#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(KnockOutHelper, BaseEntity, XEntityClass, &CLSID_KnockOutHelper);

namespace {

constexpr int32_t kKnockOutNoRequest = -1;

}  // namespace

KnockOutHelper::KnockOutHelper()
{
    // Anything but -1 counts as an open camera request, so the id needs its empty value before the
    // first update.
    m_live.m_tCamReqId = kKnockOutNoRequest;
    QELASSERT(c_pTheInstance == 0);
    c_pTheInstance = this;
}

KnockOutHelper::~KnockOutHelper()
{
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

void KnockOutHelper::Start()
{
    BaseEntity::Start();
    m_live = KnockOutHelperLive{kState_Idle, 0, 0, kKnockOutNoRequest};
}

// The camera request id is left alone here: one still open from an earlier walk is reported by
// Examine.
void KnockOutHelper::BeginTeamTurn()
{
    m_live.m_State = kState_Examine;
    m_live.m_uTimer = 0;
    m_live.m_uShown = 0;
}

uint32_t KnockOutHelper::LogicalUpdate(uint32_t)
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const int32_t nTeam = pTurn ? static_cast<int32_t>(pTurn->GetCurrentTeam()) : -1;
    const int32_t nUnit = pTurn ? static_cast<int32_t>(pTurn->GetCurrentUnit()) : -1;
    switch (m_live.m_State) {
        case kState_Idle: m_live.m_uTimer = 0; break;
        case kState_Examine: Examine(nTeam, nUnit); break;
        case kState_ChooseNext: ChooseNext(nTeam, nUnit); break;
        case kState_Show: Show(nTeam, nUnit); break;
        case kState_Play:
        case kState_Nobody: break;
        default:
            // A restored block may hold anything: the turn must not stick.
            QELASSERT(m_live.m_State <= kState_Nobody);
            m_live.m_State = kState_Nobody;
            break;
    }
    return kStep;
}

// Without a TeamLogic all three flags are false, which leads to ChooseNext and from there to
// kState_Nobody.
void KnockOutHelper::Examine(int32_t nTeam, int32_t nUnit)
{
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    const bool a = pTeams && pTeams->IsGrubAlive(nTeam, nUnit);
    const bool p = pTeams && pTeams->GetGrubHasTurn(nTeam, nUnit);
    const bool k = pTeams && pTeams->IsGrubKnockedOut(nTeam, nUnit);
    if (k && a && p) {
        ++m_live.m_uShown;
        if (m_live.m_tCamReqId != kKnockOutNoRequest)
            QelAssertFailed(__FILE__, __LINE__, "m_Ld.m_tCamReqId == kInvalidCameraRequestId");
        if (CameraMan* pCameras = CameraMan::GetInstance()) m_live.m_tCamReqId = pCameras->RequestZoom(0);
        m_live.m_State = kState_Show;
        return;
    }
    // An awake, living creature that has a turn plays; a dead one or one without a turn is passed
    // over.
    m_live.m_State = (!k && a && p) ? kState_Play : kState_ChooseNext;
}

void KnockOutHelper::ChooseNext(int32_t nTeam, int32_t nUnit)
{
    TeamLogic* pTeams = TeamLogic::GetInstance();
    BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // The team's creatures as the round numbered them.
    const uint32_t uCount = pTeams ? pTeams->CountLiveGrubs(nTeam) + pTeams->CountDeadGrubs(nTeam) : 0;
    if (!pTeams || !pTurn || uCount == 0) {
        QELASSERT(uCount > 0);
        m_live.m_State = kState_Nobody;
        return;
    }
    // Ends the walk once enough creatures were shown. If CountTurnGrubs gives 2 and both are
    // knocked out, the second showing makes the count 2 and nobody plays; without this test the
    // walk would wrap round to the first, now awake, and give it the turn it lost.
    if (m_live.m_uShown >= pTeams->CountTurnGrubs(nTeam)) {
        m_live.m_State = kState_Nobody;
        return;
    }
    uint32_t uSlot = nUnit >= 0 ? static_cast<uint32_t>(nUnit) : 0;
    for (uint32_t i = 0; i < uCount; ++i) {
        // Starts after the current slot and tries that slot last: with 4 creatures and slot 2
        // current, the order is 3, 0, 1, 2.
        uSlot = (uSlot + 1) % uCount;
        if (!pTeams->CanGrubTakeTurn(nTeam, static_cast<int32_t>(uSlot))) continue;
        // Id and unit must change together, since Examine looks the creature up by the unit on the
        // next update.
        pTurn->SetCurrentGrub(static_cast<uint32_t>(pTeams->GetGrubId(nTeam, static_cast<int32_t>(uSlot))));
        pTurn->SetCurrentUnit(uSlot);
        m_live.m_State = kState_Examine;
        return;
    }
    m_live.m_State = kState_Nobody;
}

void KnockOutHelper::Show(int32_t nTeam, int32_t nUnit)
{
    TeamLogic* pTeams = TeamLogic::GetInstance();
    CameraMan* pCameras = CameraMan::GetInstance();
    const int32_t nGrubId = pTeams ? pTeams->GetGrubId(nTeam, nUnit) : -1;
    const GrubTracker* pTracker = GrubTracker::GetInstance();
    if (pCameras && pTracker && nGrubId >= 0 && static_cast<uint32_t>(nGrubId) < pTracker->GetCount()) {
        XVector2f vPosition;
        pCameras->RequestLookAtPosition(m_live.m_tCamReqId, pTracker->GetGrubPosition(nGrubId, vPosition), 0.0f);
    }

    m_live.m_uTimer += kStep;
    // At 33 ms a step, 90 updates make 2970 and the 91st makes 3003, which ends the showing.
    if (m_live.m_uTimer < kShowTime) return;
    m_live.m_uTimer = 0;
    // The mark is kept in two places, TeamLogic and the creature itself, and both have to be
    // cleared.
    if (pTeams) pTeams->SetGrubKnockedOut(nTeam, nUnit, false);
    // The creature wakes: its own knocked-out mark goes, its body plays "KOut" and it stands.
    const GrubMan* pGrubs = GrubMan::GetInstance();
    if (Grub* pGrub = pGrubs && nGrubId >= 0 && static_cast<uint32_t>(nGrubId) < pGrubs->GetNumGrubs()
                          ? pGrubs->GetGrubByIndex(static_cast<uint32_t>(nGrubId))
                          : nullptr)
        pGrub->SetKnockedOut(false);
    if (pCameras && m_live.m_tCamReqId != kKnockOutNoRequest) pCameras->EndRequest(m_live.m_tCamReqId);
    // Forgetting the ended request lets the next knocked-out creature open its own without a
    // report from Examine.
    m_live.m_tCamReqId = kKnockOutNoRequest;
    m_live.m_State = kState_ChooseNext;
}
