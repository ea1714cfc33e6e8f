/*
 * Robs an enemy team of one unit of an item, stepping through the phases kept in m_live, at most
 * one per UpdateSwing. Strike has ProcessHits record a victim, the wait phase then builds the
 * stock list and opens the panel, and the choose phase polls the filter for a pick that Steal
 * checks and carries out. The list must be built before a pick is taken, because Steal accepts
 * only what it offers. The victim is held as team and unit numbers in the restorable run, while
 * the list and the filter live outside it.
 */
#include "Grubs/Gadgets/StickUpGadget.h"

#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Hud/HudCommentary.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Hud/HudRandComment.h"
#include "Grubs/Landscape/LandData.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/SensorCatalogue.h"

#include "QelScript/StoryArchive.h"
#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(StickUpGadget, MeleeGadget, XEntityClass, &CLSID_StickUpGadget);

namespace {

// The creature of a team's index, or null.
Grub* StickUpGrub(int32_t nTeam, int32_t nUnit)
{
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    const GrubMan* pGrubs = GrubMan::GetInstance();
    // Teams run from 0 to 3. The unit has no upper limit here; the creature id it leads to is
    // checked against the creature count instead.
    if (!pTeams || !pGrubs || nTeam < 0 || nTeam >= 4 || nUnit < 0) return nullptr;
    const int32_t nGrub = pTeams->GetGrubId(nTeam, nUnit);
    if (nGrub < 0 || static_cast<uint32_t>(nGrub) >= pGrubs->GetNumGrubs()) return nullptr;
    return pGrubs->GetGrubByIndex(static_cast<uint32_t>(nGrub));
}

// These rows lie inside the numeric range of items, so a range test alone would let them through;
// Steal asks here as well.
bool IsPlaceholderRow(int32_t nEquip)
{
    return nEquip == kEquip_PADDING1 || nEquip == kEquip_PADDING2 || nEquip == kEquip_PADDING3 || nEquip == kEquip_PADDING4;
}

}  // namespace

// ---- Life cycle -----------------------------------------------------------------------------------

void StickUpGadget::Start()
{
    LiveLevel::Start();
    m_live = StickUpLive{kPhase_Look, -1, -1};
    // The filter is not part of the registered run, so its mode is set here and not by a restore.
    m_PanelFilter.SetMode(kFilterMode_StockList);
}

void StickUpGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

void StickUpGadget::OnPostRestore()
{
    const bool bSound = IsSoundStickUpRun();
    // The run is repaired before the base restores, so nothing called from there meets a phase or
    // victim out of range. The reset waits until the base has its own state back.
    if (!bSound) m_live = StickUpLive{kPhase_Look, -1, -1};
    LiveLevel::OnPostRestore();
    if (!bSound) Reset();
}

bool StickUpGadget::IsSoundStickUpRun() const
{
    // Both checks run even when the first fails, so one bad restore can report two faults.
    bool bSound = true;
    if (m_live.m_Phase < kPhase_Look || m_live.m_Phase >= kPhase_Max) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= Phase) && (Phase < kPhase_Max)");
        bSound = false;
    }
    // Team and unit are tested apart, and -1 passes for either. A team of 2 with unit -1 is
    // accepted here and refused later by Steal.
    if (m_live.m_TargetTeam < -1 || m_live.m_TargetTeam >= 4 || m_live.m_TargetUnit < -1 || m_live.m_TargetUnit >= 16) {
        QelAssertFailed(__FILE__, __LINE__, "the victim is no team's creature");
        bSound = false;
    }
    return bSound;
}

void StickUpGadget::FillHolderPhysicsData(GrubCollisionResponse& /*record*/)
{
    // A run restored into the choose phase does not pass through OpenPanel, so this push is what
    // brings the filter back. In the other phases the panel must keep its ordinary contents.
    if (m_live.m_Phase != kPhase_Choose) return;
    if (HudMan* pHud = FindHud()) pHud->PushEquipFilter(m_PanelFilter);
}

void StickUpGadget::Reset()
{
    LiveLevel::Reset();
    // A reset in the middle of a choice would otherwise leave the victim's stock filter on the
    // panel.
    if (HudMan* pHud = FindHud()) pHud->RemoveEquipFilter(m_PanelFilter);
}

// ---- The swing ------------------------------------------------------------------------------------

void StickUpGadget::BeginSwing(GadgetUpdateRecord& /*record*/)
{
    StopHolderLoopEffect();
    // The sensor is held before the delay starts; Strike walks its contacts once the delay is
    // over.
    HoldSensor(true);
    SetTimer(ReadDelay("LaunchDelay"));
    SetState(kMelee_Swing);
    // Clears the victim of an earlier use, so a second swing starts its search from nothing.
    m_live = StickUpLive{kPhase_Look, -1, -1};
}

void StickUpGadget::UpdateSwing(GadgetUpdateRecord& record)
{
    record.m_ActivityMode = 1;
    switch (m_live.m_Phase) {
    case kPhase_Look:
        if (IsTimerDone()) Strike(record);
        break;
    case kPhase_Wait:
        if (!IsTimerDone()) break;
        // The list comes first, so the panel does not open on the stock of an earlier victim.
        BuildStockList();
        OpenPanel();
        m_live.m_Phase = kPhase_Choose;
        break;
    case kPhase_Choose: {
        // The preset is out of range, so Steal would refuse it if no item were filled in.
        int32_t nEquip = kEquip_Max;
        // The pick is taken before the panel is tested. A pick that closes the panel in the same
        // update is therefore not mistaken for a cancel.
        if (m_PanelFilter.TakePending(nEquip)) {
            const bool bStolen = Steal(nEquip);
            ClosePanel();
            // A refused pick ends the use like a closed panel, without a deployment.
            if (bStolen) CountUse();
            m_live.m_Phase = kPhase_Done;
            break;
        }
        const HudMan* pHud = FindHud();
        // Without a HUD the panel counts as closed, so the gadget cannot hang in this phase.
        if (pHud && pHud->IsEquipPanelShown()) break;
        // Closed without a choice: no theft and no deployment.
        ClosePanel();
        m_live.m_Phase = kPhase_Done;
        break;
    }
    case kPhase_Done: Advance(record); break;
    default: QelAssertFailed(__FILE__, __LINE__, "!\"Unknown Stick Up Phase!\""); break;
    }
}

void StickUpGadget::Strike(GadgetUpdateRecord& record)
{
    // No story and no push: the call serves only to find the victim.
    ProcessHits(record, StoryArchive::kNone, 0.0f, 0.0f);
    // Finding nobody still costs the deployment, unlike closing the panel.
    if (m_live.m_TargetTeam < 0) {
        CountUse();
        m_live.m_Phase = kPhase_Done;
        return;
    }
    // The timer that measured the launch delay is used again for the pause before the panel.
    SetTimer(kPanelDelayMs);
    m_live.m_Phase = kPhase_Wait;
}

void StickUpGadget::ProcessHits(GadgetUpdateRecord& record, uint32_t uStory, float fPushX, float fPushY)
{
    AvatarHandle nearest;
    // Compared with squared distances, so the reach is just under 100 units. A creature 3 across
    // and 4 up scores 25.
    float fBest = 9999.0f;
    const XVector2f sensor = SensorBody().GetPosition();
    Interaction contact;
    while (NextContact(SensorBody(), contact)) {
        const AvatarHandle& other = contact.m_Second;
        const int32_t nResponse = ResponseOf(other);
        if (nResponse == kMelee_Object) {
            // The first object ends the search here and the melee base takes over. A creature
            // found before it stays the candidate.
            MeleeGadget::ProcessHits(record, uStory, fPushX, fPushY);
            break;
        }
        if (nResponse != kMelee_Grub || !IsInFront(record.m_Facing, other, false)) continue;
        const XVector2f at = other.GetPosition();
        const float fDistance = (at.x - sensor.x) * (at.x - sensor.x) + (at.y - sensor.y) * (at.y - sensor.y);
        // Written as a negated test so that a distance that is not a number is skipped too. At
        // equal distances the first contact wins.
        if (!(fDistance < fBest)) continue;
        fBest = fDistance;
        nearest = other;
    }
    // Cleared ahead of the checks, so each early return below leaves "no victim" for Strike to
    // read.
    m_live.m_TargetTeam = -1;
    m_live.m_TargetUnit = -1;
    BaseEntity* pEntity = nearest.IsValid() ? nearest.GetEntity() : nullptr;
    // The class test must precede the cast, since the nearest body's entity need not be a
    // creature.
    if (!pEntity || !pEntity->GetClass()->IsKindOf(&Grub::c_class)) return;
    const Grub& victim = *static_cast<const Grub*>(pEntity);
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (victim.IsDamageImmune() || !pTurn || victim.GetTeam() < 0) return;
    // A creature of the current turn's side is never a victim.
    const uint32_t uTurnTeam = pTurn->GetCurrentTeam();
    if (uTurnTeam < MatchSpec::GetNumTeams() &&
        MatchSpec::GetAllianceOfTeam(static_cast<uint32_t>(victim.GetTeam())) == MatchSpec::GetAllianceOfTeam(uTurnTeam))
        return;
    m_live.m_TargetTeam = victim.GetTeam();
    m_live.m_TargetUnit = victim.GetIndexInTeam();
}

void StickUpGadget::GetPushDelta(const GadgetUpdateRecord& record, XVector2f& out)
{
    // Facing 0 pushes towards negative x and 1 towards positive x; other facings leave only the
    // small y part.
    out = {record.m_Facing == 0 ? -1.0f : (record.m_Facing == 1 ? 1.0f : 0.0f), 0.2f};
}

void StickUpGadget::MakeHitStory(uint32_t& uStory)
{
    // The call is reported, yet a story is still made, so the caller gets an id rather than an
    // unset variable.
    QelAssertFailed(__FILE__, __LINE__, "0 && \"Stick up gadget does not require use of story system\"");
    uStory = MakeStory("Payload StickUpRound");
}

// ---- The theft ------------------------------------------------------------------------------------

void StickUpGadget::BuildStockList()
{
    // Initialised before the early return, so a missing team does not leave the last victim's rows
    // behind.
    m_StockList.Init();
    TeamLogic* pTeams = TeamLogic::GetInstance();
    const int32_t nVictim = m_live.m_TargetTeam;
    const int32_t nHolder = GetLive().m_TeamIndex;
    if (!pTeams || nVictim < 0 || nHolder < 0) return;
    const bool bCavern = g_LandData && g_LandData->IsCavern();
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    for (int32_t e = 0; e < static_cast<int32_t>(kEquip_Max); ++e) {
        // An item the holder has without limit is shown but cannot be picked, as one more unit
        // would gain nothing.
        bool bSelectable = pTeams->GetAmmo(nHolder, static_cast<uint32_t>(e)) != kAmmoUnlimited;
        if (bSelectable && bCavern) {
            bool bCanHold = true;
            // When the cave rule cannot be read, the item stays selectable.
            if (XSUCCEEDED(EquipData::CanHoldInCave(e, bCanHold))) bSelectable = bCanHold;
        }
        const int32_t nScheme =
            nRound < 0 ? 0 : MatchSpec::GetEquipAmmo(static_cast<uint32_t>(nRound), static_cast<uint32_t>(nVictim), static_cast<uint32_t>(e));
        // A row is added for each item, selectable or not. The flag ignores the victim's stock, so
        // an item with none left can still be flagged 1; Steal tests the amount itself.
        m_StockList.Add(e, bSelectable ? 1 : 0, nScheme, pTeams->GetAmmo(nVictim, static_cast<uint32_t>(e)), 0, 0);
    }
}

bool StickUpGadget::Steal(int32_t nEquip)
{
    TeamLogic* pTeams = TeamLogic::GetInstance();
    const int32_t nVictim = m_live.m_TargetTeam;
    const int32_t nHolder = GetLive().m_TeamIndex;
    // The checks from here to the transfer all return before any ammo is touched, so a refusal
    // leaves both teams as they were.
    if (nVictim < 0 || static_cast<uint32_t>(nVictim) >= MatchSpec::GetNumTeams()) {
        QelAssertFailed(__FILE__, __LINE__, "(m_Ld.m_uTargetTeamIndex < MatchSpec::GetNumTeams()) && \"Invalid target team index\"");
        return false;
    }
    if (m_live.m_TargetUnit < 0 || static_cast<uint32_t>(m_live.m_TargetUnit) >= MatchSpec::GetNumTeamGrubs(static_cast<uint32_t>(nVictim))) {
        QelAssertFailed(__FILE__, __LINE__,
                        "(m_Ld.m_uTargetUnitIndex < MatchSpec::GetNumTeamGrubs(m_Ld.m_uTargetTeamIndex)) && \"Invalid target unit index\"");
        return false;
    }
    // The choice comes from the panel (and from a peer): it must be an item the list offers.
    if (nEquip < 1 || nEquip >= static_cast<int32_t>(kEquip_Max) || IsPlaceholderRow(nEquip) ||
        m_StockList.GetEntry(nEquip).m_Flag == 0) {
        QelAssertFailed(__FILE__, __LINE__, "the chosen item is one the stock list offers");
        return false;
    }
    // The stock is read afresh, because the amounts in the list date from when the panel opened.
    if (!pTeams || nHolder < 0 || pTeams->GetAmmo(nVictim, static_cast<uint32_t>(nEquip)) == 0) {
        QelAssertFailed(__FILE__, __LINE__, "0 && \"Target team has no ammo for the specified equipment item\"");
        return false;
    }
    // The two calls belong together: a victim with 3 and a holder with 1 end with 2 and 2.
    pTeams->SubtractAmmo(nVictim, static_cast<uint32_t>(nEquip), 1);
    pTeams->AddAmmo(nHolder, static_cast<uint32_t>(nEquip), 1);
    QueueTheftCommentary();
    return true;
}

void StickUpGadget::QueueTheftCommentary() const
{
    if (IsSimulating()) return;
    const Grub* pThief = StickUpGrub(GetLive().m_TeamIndex, GetLive().m_CreatureIndex);
    const Grub* pVictim = StickUpGrub(m_live.m_TargetTeam, m_live.m_TargetUnit);
    // The line names both creatures, so it is dropped when either cannot be found.
    if (!pThief || !pVictim) return;
    // Drawn with or without a HUD to show it, so the logical stream never depends on one.
    const XString key = HudRandComment::ChooseKey(kComment_Thief);
    HudMan* pHud = FindHud();
    if (!pHud || key.IsEmpty()) return;
    const HudCommentaryValue values[] = {{XString("StealingPlayer"), pThief->GetLabel()},
                                         {XString("StolenFromPlayer"), pVictim->GetLabel()}};
    pHud->QueueCommentary(key.CStr(), false, false, values, 2);
}

void StickUpGadget::OpenPanel()
{
    HudMan* pHud = FindHud();
    if (!pHud) return;
    // The filter goes on before the panel is shown, so the panel does not appear with the holder's
    // own items first.
    pHud->PushEquipFilter(m_PanelFilter);
    pHud->ShowComponent(kHudComponent_EquipPanel, true, false);
}

void StickUpGadget::ClosePanel()
{
    HudMan* pHud = FindHud();
    if (!pHud) return;
    // Needed even when the player has already closed the panel, since the filter is still on it.
    pHud->RemoveEquipFilter(m_PanelFilter);
    pHud->ShowComponent(kHudComponent_EquipPanel, false, false);
}

void StickUpGadget::CountUse()
{
    OnDeployment();
    // A simulated use counts its deployment but leaves the real turn's clock alone.
    if (BaseTurnStats* pTurn = IsSimulating() ? nullptr : BaseTurnStats::GetInstance()) pTurn->SetClockRunning(1);
}
