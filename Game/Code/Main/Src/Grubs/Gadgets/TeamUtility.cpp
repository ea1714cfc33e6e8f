/*
 * Helper functions for utilities that pick a creature of a team, mark it and act on it. They keep
 * no choice of their own: the caller holds the creature id and passes it in, and the state lives
 * in the managers, which are fetched and tested for null on use. A choice steps through
 * NextTeamMate, is shown by PlaceMarker and HighlightCreature, and ends in HandTurnTo or StopBody.
 * MarkActed and PlayReject test for an AI simulation themselves, but HandTurnTo and StopBody do
 * not.
 */
#include "Grubs/Gadgets/TeamUtility.h"

#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Creatures/GrubTracker.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Gadgets/BaseGadget.h"
#include "Grubs/Hud/HudComponents.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Sound/SoundMan.h"

#include "XBase/QelAssert.h"
#include "XBase/XString.h"

namespace TeamUtility {

namespace {

// The order must match kInput_Fire, kInput_Next and kInput_EquipPanel (0, 1, 2), because the
// record's inputs are read by those indices.
const char* const s_apszChannels[] = {"Fire", "FuseNext", "EquipPanel"};
// The team utilities' markers are drawn over the HUD.
constexpr const char* kMarkerLayers = "PostProcess:Hud";
constexpr uint32_t kTeams = 4;

// The team's slot count in the match, 0 for a team outside it.
uint32_t TeamSize(int32_t nTeam)
{
    if (nTeam < 0 || static_cast<uint32_t>(nTeam) >= kTeams || static_cast<uint32_t>(nTeam) >= MatchSpec::GetNumTeams())
        return 0;
    return MatchSpec::GetNumGrubs(static_cast<uint32_t>(nTeam));
}

}  // namespace

HelperChannels& Channels()
{
    // Built on the first call and then shared, so every caller gets the same table.
    static HelperChannels s_Channels(s_apszChannels);
    return s_Channels;
}

Grub* FindGrub(int32_t nGrubId)
{
    const GrubMan* pGrubs = GrubMan::GetInstance();
    if (!pGrubs || nGrubId < 0 || static_cast<uint32_t>(nGrubId) >= pGrubs->GetNumGrubs()) return nullptr;
    return pGrubs->GetGrubByIndex(static_cast<uint32_t>(nGrubId));
}

bool IsTeamMateInPlay(int32_t nTeam, int32_t nGrubId)
{
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    // The size test also rejects a team number out of range, so IsGrubAlive below is reached only
    // with a team of this match.
    if (!pTeams || nGrubId < 0 || TeamSize(nTeam) == 0 || pTeams->FindGrubTeam(nGrubId) != nTeam) return false;
    const int32_t nSlot = pTeams->FindGrubIndex(nGrubId);
    return nSlot >= 0 && static_cast<uint32_t>(nSlot) < TeamSize(nTeam) && pTeams->IsGrubAlive(nTeam, nSlot) &&
           FindGrub(nGrubId) != nullptr;
}

XVector2f TrackedPosition(int32_t nGrubId)
{
    XVector2f at{0.0f, 0.0f};
    const GrubTracker* pTracker = GrubTracker::GetInstance();
    // An id outside the tracker leaves (0, 0), which a caller cannot tell from a creature really
    // standing there.
    if (pTracker && nGrubId >= 0 && static_cast<uint32_t>(nGrubId) < pTracker->GetCount()) pTracker->GetGrubPosition(nGrubId, at);
    return at;
}

XVector2f BodyPosition(int32_t nGrubId)
{
    Grub* pGrub = FindGrub(nGrubId);
    return pGrub && pGrub->GetAvatar().IsValid() ? pGrub->GetAvatar().GetPosition() : XVector2f{0.0f, 0.0f};
}

int32_t NextTeamMate(int32_t nTeam, int32_t nShownGrubId)
{
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    const int32_t nCount = static_cast<int32_t>(TeamSize(nTeam));
    if (!pTeams || nCount == 0) return nShownGrubId;
    const int32_t nCurrent = pTeams->FindGrubIndex(nShownGrubId);
    // A shown creature outside the team starts the search at the team's first slot.
    const int32_t nFrom = nCurrent >= 0 && nCurrent < nCount ? nCurrent : nCount - 1;
    // The search visits each other slot once. In a team of 4 with slot 2 shown it tries 3, 0 and
    // 1, then stops. A living slot whose creature is not found is passed over.
    for (int32_t i = (nFrom + 1) % nCount; i != nFrom; i = (i + 1) % nCount) {
        if (!pTeams->IsGrubAlive(nTeam, i)) continue;
        const int32_t nGrubId = pTeams->GetGrubId(nTeam, i);
        if (FindGrub(nGrubId)) return nGrubId;
    }
    if (nCurrent < 0 && pTeams->IsGrubAlive(nTeam, nFrom)) return pTeams->GetGrubId(nTeam, nFrom);
    return nShownGrubId;
}

void ConfigureMarker(const BaseGadget& gadget, BaseMesh& marker)
{
    XString resource;
    gadget.ReadTweak("Target.UnsetInvalidState.ResourceName", resource);
    // Leaving here creates no mesh instance, and ShowMarker and PlaceMarker allow for a marker
    // without one.
    if (resource.IsEmpty()) return;
    marker.SetResourceName(resource.CStr());
    marker.CreateMeshInstance(kMarkerLayers);
    float fScale = 1.0f;
    gadget.ReadTweak("Target.UnsetInvalidState.Scale", fScale);
    if (!QelFinite(fScale)) fScale = 1.0f;
    marker.SetScale(fScale, fScale, 1.0f);
    XString shader;
    gadget.ReadTweak("Target.UnsetInvalidState.TeamShaderName", shader);
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // Without turn statistics the team is the largest unsigned value, so the range test below
    // fails and reports it. Mesh and scale are already set by then; only the team colour is left
    // out.
    const uint32_t uTeam = pTurn ? pTurn->GetCurrentTeam() : ~0u;
    if (uTeam >= MatchSpec::GetNumTeams()) {
        QelAssertFailed(__FILE__, __LINE__, "Index < m_Count");
        return;
    }
    if (!shader.IsEmpty())
        marker.SetShaderParam(shader.CStr(), "TeamcolourNum", static_cast<float>(MatchSpec::GetColourIndex(uTeam)));
}

void PlaceMarker(BaseMesh& marker, int32_t nGrubId)
{
    const XVector2f at = TrackedPosition(nGrubId);
    float fHeight = 0.0f;
    // An id outside 0 to 15 gets no height, so the marker sits at the tracked place itself. With a
    // place of (10, 5) and a box height of 2 it goes to (10, 7).
    const GrubStats* pStats = nGrubId >= 0 && nGrubId < 16 ? GrubStats::GetInstance() : nullptr;
    if (pStats) fHeight = pStats->GetStat(nGrubId, kGrubStat_CollisionBoxHeight);
    marker.SetPosition(at.x, at.y + fHeight, 0.0f);
    if (marker.GetMeshInstance()) marker.UpdateMeshPosition();
}

void ShowMarker(BaseMesh* pMarker, bool bShow)
{
    if (pMarker && pMarker->GetMeshInstance()) pMarker->SetVisible(bShow);
}

void MarkActed()
{
    if (IsHelperSimulating()) return;
    if (BaseTurnStats* pTurn = BaseTurnStats::GetInstance()) {
        pTurn->SetActionFlag(0, 1);
        pTurn->SetActionFlag(1, 1);
    }
}

bool IsChoiceTimeOver()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // The division drops the part second: 999 gives 0 + 1 = 1 and the time is over, while 1000
    // gives 2 and it is not. Without turn statistics the answer is false.
    return pTurn && (pTurn->GetTurnTime() / 1000 + 1 <= 1 || pTurn->GetDamaged(0) != 0);
}

void PlayReject()
{
    if (!IsHelperSimulating()) SoundMan::PlayAtTurnPosition("Fracas/HUD/WP_Reject");
}

void ShowSelection(bool bOn)
{
    if (HudMan* pHud = FindHelperHud()) pHud->ShowComponent(kHudComponent_GrubSelect, bOn, false);
}

void HighlightCreature(int32_t nGrubId, bool bSelectable)
{
    if (HudMan* pHud = FindHelperHud()) pHud->ShowGrubSelect(nGrubId, bSelectable);
}

bool HandTurnTo(int32_t nGrubId)
{
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    GrubMan* pGrubs = GrubMan::GetInstance();
    // All tests come before the first write, so a refused id leaves the turn as it was.
    if (!pTurn || !pGrubs || !FindGrub(nGrubId) || nGrubId >= 16) {
        QelAssertFailed(__FILE__, __LINE__, "uGrubIndex < kMaxGrubsPerRound");
        return false;
    }
    const int32_t nSlot = pTeams ? pTeams->FindGrubIndex(nGrubId) : -1;
    // A creature without a slot keeps the previous current unit, yet still becomes the current
    // creature.
    if (nSlot >= 0) pTurn->SetCurrentUnit(static_cast<uint32_t>(nSlot));
    pTurn->SetCurrentGrub(static_cast<uint32_t>(nGrubId));
    // This call is given no id, so the turn statistics must name the new creature first.
    pGrubs->SelectTurnGrub();
    return true;
}

void StopBody(int32_t nGrubId)
{
    Grub* pGrub = FindGrub(nGrubId);
    if (pGrub && pGrub->GetAvatar().IsValid()) pGrub->GetAvatar().SetVelocity({0.0f, 0.0f});
}

}  // namespace TeamUtility
