// The creature select test of the shot search: the team may hand its turn to another of its
// creatures. Each call offers the next creature of the shooter's team that the choice would take
// (alive, with a turn, not knocked out, in play), scored as a place to be at the node nearest to
// it.

#include "Grubs/AI/AIShotMan.h"

#include "Grubs/AI/AINodeMan.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Gadgets/GrubSelectHelper.h"
#include "Grubs/Match/MatchSpec.h"

namespace {

// The node flags a place-to-be candidate keeps.
constexpr uint32_t kSelectNodeFlags = 0x807;

}  // namespace

bool AIShotMan::TestGrubSelect(uint32_t uEquip)
{
    const Grub* pShooter = TestGrub();
    AINodeMan* pNodes = TestNodes();
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    const GrubMan* pGrubs = GrubMan::GetInstance();
    if (!pShooter || !pNodes || !pTeams || !pGrubs || pShooter->GetTeam() < 0) return true;
    const uint32_t uTeam = static_cast<uint32_t>(pShooter->GetTeam());
    const int32_t nSize = uTeam < MatchSpec::GetNumTeams() ? static_cast<int32_t>(MatchSpec::GetNumGrubs(uTeam)) : 0;
    while (++m_nInnerCounter < nSize) {
        const int32_t nIndex = m_nInnerCounter;
        if (nIndex == pShooter->GetIndexInTeam() || !GrubSelectHelper::CanSelect(uTeam, nIndex)) continue;
        const int32_t nGrub = pTeams->GetGrubId(static_cast<int32_t>(uTeam), nIndex);
        const Grub* pOther = nGrub >= 0 ? pGrubs->GetGrubByIndex(static_cast<uint32_t>(nGrub)) : nullptr;
        if (!pOther || !pOther->IsInPlay()) continue;
        const XVector2f at = pOther->GetAvatar().GetPosition();
        const int32_t nNode = pNodes->FindNearestNode(at.x, at.y);
        if (nNode < 0) return true;
        NewCandidate(uEquip);
        ShotRecord& shot = m_CurrentShot;
        shot.nTargetGrub = nGrub;
        shot.uNode = static_cast<uint32_t>(nNode);
        shot.vSource = at;
        shot.vTarget = pNodes->GetNodePosition(nNode);
        shot.uNodeFlags = pNodes->GetNode(nNode).uFlags & kSelectNodeFlags;
        pNodes->ScoreUtility(shot);
        ConsiderShot(shot);
        return false;
    }
    return true;
}
