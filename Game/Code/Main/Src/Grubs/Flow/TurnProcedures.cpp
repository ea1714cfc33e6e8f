// The procedures of the turn state machine: what happens between its states.

#include "Grubs/Flow/TurnLogic.h"

#include "Grubs/Cameras/CameraMan.h"
#include "Grubs/Cameras/DirectorService.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Flow/BaseRoundEnder.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/InGameHelper.h"
#include "Grubs/Flow/ReplayMan.h"
#include "Grubs/Flow/StatsMan.h"
#include "Grubs/Flow/TallyMan.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Flow/UISettings.h"
#include "Grubs/Gadgets/GadgetMan.h"
#include "Grubs/Game/GameHooks.h"
#include "Grubs/AI/AIInfluenceMap.h"
#include "Grubs/AI/AIMan.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Online/IBattleReview.h"
#include "Grubs/Online/IGamePlatform.h"
#include "Grubs/Payloads/PayloadData.h"
#include "Grubs/Payloads/PayloadMan.h"
#include "Grubs/Physics/DynamicWaterEmitterMan.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/LogicalGuiInput.h"
#include "Grubs/Users/UserMan.h"
#include "Grubs/World/BackgroundMan.h"
#include "Grubs/World/CrateContents.h"
#include "Grubs/World/EffectsMan.h"
#include "Grubs/World/FlameMan.h"
#include "Grubs/World/GrubGroupMan.h"

#include "QelScript/QelScript.h"
#include "QelScript/Runtime.h"
#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "app/TaskManager.h"

#include <algorithm>
#include <cmath>

namespace {

// The handlers are registered under this name plus one of the two keys below, and linking,
// unlinking and unregistering find them again by the same pair, so neither may change while input
// is registered.
constexpr const char* kInputName = "TurnLogic";
// The linker keys of the two handlers.
constexpr uint32_t kGameNodeKey = 0;
constexpr uint32_t kTurnNodeKey = 1;

// The sound project's events.
constexpr const char* kSuddenDeathAlert = "Salvo/Weapons/SuddenDeathAlert";
constexpr const char* kSuddenDeathWaterRise = "Salvo/Weapons/SuddenDeathWaterRise";

// Gui event kinds the handlers look at.
constexpr int32_t kEvent_ButtonDown = 13;
constexpr int32_t kEvent_ButtonUp = 15;
constexpr int32_t kEvent_Input = 16;

// The HUD manager; null without one and while the AI simulates.
HudMan* FindTurnHud()
{
    return IsSimulating() ? nullptr : HudMan::GetInstance();
}

// The position comes from the turn statistics, so without them nothing is played, just as while
// the AI simulates.
void PlayAtTurnPosition(const char* pszEvent)
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (!pTurn || IsSimulating()) return;
    if (SoundMan* pSound = SoundMan::GetInstance())
        pSound->PlaySound(pszEvent, pTurn->GetTurnPosition(), 0, nullptr, nullptr);
}

// Without turn statistics the result is ~0u, which fails the callers' comparison with
// GetNumTeams() and so counts as no team. A caller has to make that comparison before it uses the
// result as an index.
uint32_t CurrentTeam()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    return pTurn ? pTurn->GetCurrentTeam() : ~0u;
}

// The default stands in only when the option can't be read. A value that is read comes back
// unchanged, even a negative one, so callers check the range themselves: DropCrates gives up below
// 0 and EnterGracePeriod raises it to 0.
int32_t ReadInt(const char* pszOption, int32_t nDefault)
{
    int32_t nValue = 0;
    return XSUCCEEDED(GameOptions::GetInt32(pszOption, nValue)) ? nValue : nDefault;
}

// The turn's first event in the online battle report: the creature and its team's gamer.
void ReportTurnBegins()
{
    const QelPtr<IBattleReview> pReview = FindGameService<IBattleReview>(CLSID_BattleReview, IID_IBattleReview);
    const QelPtr<IGamePlatform> pPlatform = FindGameService<IGamePlatform>(CLSID_GamePlatform, IID_IGamePlatform);
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (!pReview || !pPlatform || !pPlatform->PassesSessionCheck() || !pTurn) return;
    const uint32_t uTeam = pTurn->GetCurrentTeam();
    // Team and unit are both checked before the name is looked up, the team first because the
    // unit's limit is read per team.
    if (uTeam >= MatchSpec::GetNumTeams() || pTurn->GetCurrentUnit() >= MatchSpec::GetNumGrubs(uTeam)) return;
    const QelPlatform::Gamer pGamer = UserMan::FindGamerByInput(uTeam);
    pReview->AddEvent("BeginTurn", pGamer, MatchSpec::GetGrubName(uTeam, pTurn->GetCurrentUnit()).CStr(), "");
}

// The turn clock counts in milliseconds: 45 seconds become 45000. The product is 32 bits wide and
// wraps from 4294968 seconds on.
uint32_t TimeFromSeconds(uint32_t uSeconds)
{
    return uSeconds * 1000u;
}

// The crates on the landscape: the payload manager's crates of the four kinds in play.
uint32_t CountCratesInPlay()
{
    // Pool slots may be empty or hold a crate that is not in play, so the pool size alone would
    // count too many. DropCrates holds the result against its limit.
    const PayloadMan* pPayloads = PayloadMan::GetInstance();
    if (!pPayloads) return 0;
    uint32_t uCount = 0;
    for (const uint32_t uKind : {kPayload_HealthCrate, kPayload_WeaponCrate, kPayload_UtilityCrate, kPayload_CoinCrate})
        for (uint32_t i = 0; i < pPayloads->GetPoolSize(uKind); ++i)
            if (const BasePayload* pCrate = pPayloads->GetPoolEntry(uKind, i); pCrate && pCrate->IsInPlay()) ++uCount;
    return uCount;
}

}  // namespace

void TurnLogic::PlayDirectorScene(const char* pszScene)
{
    if (IsSimulating()) return;
    if (DirectorService* pDirector = DirectorService::GetInstance()) pDirector->PlayScene(pszScene, g_NullTrackable);
}

// ---- Play and the beginning of a turn -------------------------------------------------------------

void TurnLogic::StartPlay()
{
    // The round's creatures and their names are known now: the plates take them, and the teams'
    // health, the plates and the creatures' health numbers stay up through the round, as do the
    // arrows to what flies off screen and the labels of collected crates, which show whenever
    // there is something to point at or tell.
    if (HudMan* pHud = FindTurnHud()) {
        pHud->RebuildNamePlates();
        for (const uint32_t uComponent : {kHudComponent_TeamHealth, kHudComponent_GrubName, kHudComponent_GrubHealth,
                                          kHudComponent_TrackerArrows, kHudComponent_CrateCollect})
            pHud->ShowComponent(static_cast<int32_t>(uComponent), true, false);
    }
    // A round turn time of 0 means turns without a timer. StartTurn reads this flag to hide the
    // timer and to pick the clock's starting value.
    SetFlag(kTurnFlag_NoTurnTimer, MatchSpec::GetCurrentRoundTurnTime() == 0);
    SetMainState(kMainState_EnterMatch);
}

// Advances to the next creature and resets what the last turn left behind. The team logic goes
// first because all that follows, from the turn's story to the battle report and the input masks,
// reads the current team or creature from the turn statistics.
void TurnLogic::BeginTurn()
{
    SetMainState(kMainState_BeginTurn);
    if (TeamLogic* pTeams = TeamLogic::GetInstance()) {
        pTeams->AdvanceToNextGrub();
        pTeams->BeginTeamTurn();
    }

    if (BaseTurnStats* pTurn = BaseTurnStats::GetInstance()) {
        pTurn->SetTurnNumber(pTurn->GetTurnNumber() + 1);
        if (StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive()) {
            const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
            // Without round statistics the turn's story is opened under -1. The index that comes
            // back is kept in the turn statistics until EnterGracePeriod releases it.
            const int32_t nBase = pRound ? pRound->GetRoundStory() : -1;
            pTurn->SetTurnStory(static_cast<int32_t>(
                pArchive->OpenTurnStory(static_cast<uint32_t>(nBase), pTurn->GetCurrentTeam())));
        }
        pTurn->SetTurnFlag(0, 0);
        pTurn->SetTurnFlag(1, 1);
        pTurn->SetDamaged(0, 0);
        pTurn->SetDamaged(1, 0);
        // A retreat request, or the turn-over mark that DelayedEndOfTurn sets, would otherwise
        // carry over into this turn.
        pTurn->SetRetreatAsked(0);
        pTurn->SetTurnOver(0);
    }

    // An abort that is already signalled outlives the change of turn; any other signal is replaced
    // by none.
    if (!TurnEnderHolds(kSignal_Abort)) SignalTurnEnder(kSignal_None);

    if (TallyMan* pTallies = TallyMan::GetInstance()) pTallies->BeginTurn();
    if (DynamicWaterEmitterMan* pEmitters = DynamicWaterEmitterMan::GetInstance()) pEmitters->OnEnterTurn();
    ReportTurnBegins();
    RouteTurnInput();
}

// Gives the turn's input to the users of the current team. A team out of range gets a mask of 0 on
// the turn and camera nodes, so no user reaches them. It has to run again whenever the current
// team changes, as BeginTurn does.
void TurnLogic::RouteTurnInput()
{
    const uint32_t uTeam = CurrentTeam();
    const uint32_t uMask = uTeam < MatchSpec::GetNumTeams() ? UserMan::GetTeamGuiUserMask(static_cast<int32_t>(uTeam)) : 0;
    Linker::SetUserMask(LogicalGuiInput::kNode_Turn, uMask);
    // The camera node lies above the creature's in the input chain: a mask of none there would
    // keep a computer's input from its creature. The camera manager takes no input itself in a
    // computer's turn.
    Linker::SetUserMask(LogicalGuiInput::kNode_CameraMan, uMask);
    // Every user's input reaches the items below the game node (its own handlers take only the
    // menu and the cut-scene skip): a mask of none there would keep every user's focus out of the
    // whole chain, the turn's player's included.
    Linker::SetUserMask(LogicalGuiInput::kNode_Game, 0xFF);
    // The masks above are set for every kind of team; only the loading of bindings is skipped
    // here. Each team's bindings are loaded once, with one bit per team in m_uBoundTeams: team 2
    // sets the bit of value 4. The test against 32 comes before the shift, which is undefined from
    // 32 on.
    if (IsSimulating() || uTeam >= MatchSpec::GetNumTeams() || uTeam >= 32 || IsCurrentTeamAI() ||
        (m_uBoundTeams & (1u << uTeam)))
        return;
    UserMan::LoadBindingsForTeam(static_cast<int32_t>(uTeam));
    m_uBoundTeams |= 1u << uTeam;
}

// The next state is set before any check, so the turn goes on to the crates whether or not sudden
// death starts. The turn flag makes the start happen once. Either round option enables it, but
// only option A touches the creatures' health here; option B makes RiseWater lift the water at the
// end of turns.
void TurnLogic::CheckSuddenDeath()
{
    SetMainState(kMainState_DropCrates);
    const bool bEnabled = MatchSpec::GetCurrentRoundSuddenDeathFlagA() || MatchSpec::GetCurrentRoundSuddenDeathFlagB();
    const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
    if (!bEnabled || HasTurnFlag(kTurnFlag_SuddenDeath) || !pRound || pRound->GetRoundTimeLeft() != 0) return;
    SetFlag(kTurnFlag_SuddenDeath, true);
    PlayAtTurnPosition(kSuddenDeathAlert);
    if (BackgroundMan* pBackground = BackgroundMan::GetInstance()) pBackground->OnSuddenDeath();
    if (MatchSpec::GetCurrentRoundSuddenDeathFlagA())
        if (GrubMan* pGrubs = GrubMan::GetInstance()) pGrubs->SuddenDeathHealth();
}

void TurnLogic::DropCrates()
{
    // Crates already lying about use up the limit. With a limit of 5, 3 crates in play and 4
    // crates per turn, min(4, 5 - 3) gives 2 draws. The early return also keeps the unsigned
    // subtraction from wrapping.
    const uint32_t uCount = CountCratesInPlay();
    const int32_t nLimit = ReadInt("RandomCrateSpawnLimit", 5);
    if (nLimit < 0 || uCount >= static_cast<uint32_t>(nLimit)) return;
    const uint32_t uDrops = std::min<uint32_t>(MatchSpec::GetCurrentRoundNumCratesPerTurn(),
                                               static_cast<uint32_t>(nLimit) - uCount);

    // A kind whose table has nothing to draw drops no crate: its share goes to nothing.
    const uint32_t w =
        CrateContents::HasContents(CrateContents::kCrate_Weapon) ? MatchSpec::GetCurrentRoundCrateWeaponChance() : 0;
    const uint32_t h = w + MatchSpec::GetCurrentRoundCrateHealthChance();
    const uint32_t u = CrateContents::HasContents(CrateContents::kCrate_Utility)
                           ? h + MatchSpec::GetCurrentRoundCrateUtilityChance()
                           : h;
    const uint32_t c = u + MatchSpec::GetCurrentRoundCoinChance();
    // The chances are stacked into rising thresholds. With weapon 30, health 20, utility 10 and
    // coin 5 they are w = 30, h = 50, u = 60, c = 65, and the range is 100: a draw of 55 gives a
    // utility crate, and 65 to 99 give nothing. If the chances add up to more than 100, say 130,
    // the range grows to 130, so the last kinds keep their share and each draw yields a kind.
    const uint32_t uRange = std::max<uint32_t>(c, 100);
    TaskManager* pTasks = TaskManager::GetInstance();
    PayloadMan* pPayloads = PayloadMan::GetInstance();
    bool bDropped = false;
    for (uint32_t i = 0; i < uDrops && pTasks; ++i) {
        // The draw is taken whatever it gives, so every peer's generator stays in step.
        const uint32_t r = pTasks->LogicalRandomBelow(uRange);
        const int32_t nKind = r < w   ? kSP_WeaponCrate
                              : r < h ? kSP_HealthCrate
                              : r < u ? kSP_UtilityCrate
                              : r < c ? kSP_CoinCrate
                                      : kSP_Max;
        if (nKind == kSP_Max) continue;
        // The HUD's crate commentary (weapon, health, utility and coin lines) joins here once
        // the HUD offers commentary.
        if (pPayloads) pPayloads->DropStandalone(nKind, 1);
        bDropped = true;
    }
    // The group reacts once to the whole drop, however many crates fell, and not at all in a
    // simulation.
    if (!bDropped || IsSimulating()) return;
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (GrubGroupMan* pGroup = GrubGroupMan::GetInstance(); pGroup && pTurn)
        pGroup->OnWeaponDrop(static_cast<int32_t>(pTurn->GetCurrentGrub()));
}

// ---- The hot seat and the start of the turn -------------------------------------------------------

void TurnLogic::EnterHotSeat()
{
    m_live.m_SettleWaitStart = 0;
    SetMainState(kMainState_HotSeat);
    m_live.m_SubState = 0;
    BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // The hot seat borrows the turn clock for its own count-down; StartTurn sets it again for the
    // turn proper. A hot seat of 0 seconds shows no card, and LeaveHotSeat ends it as soon as it
    // finds the clock at 0.
    if (pTurn) pTurn->SetClockRunning(1);
    const uint32_t uHotSeat = MatchSpec::GetCurrentRoundHotSeatTime();
    SetTurnTime(TimeFromSeconds(uHotSeat));

    if (HudMan* pHud = FindTurnHud()) {
        pHud->CloseEquipPanel();
        // The wind panel takes the turn's wind only while it is hidden.
        pHud->ShowComponent(kHudComponent_Wind, false, false);
        pHud->ShowComponent(kHudComponent_GrubArrow, false, false);
    }
    if (uHotSeat != 0) {
        if (EffectsMan* pEffects = EffectsMan::GetInstance()) pEffects->RequestDOFLayer("Popup", 15);
        // The flag records that the card and its blur layer are up. StartTurn goes by the flag,
        // not by the hot seat time, when it takes both away again.
        SetFlag(kTurnFlag_HotSeatPopup, true);
        if (HudMan* pHud = FindTurnHud()) {
            // Told at every hand-over, so a restored turn shows the card its own flag asks for.
            pHud->SetHotSeatOption(HasTurnFlag(kTurnFlag_SuddenDeath) ? 1 : 0);
            pHud->ShowComponent(kHudComponent_HotSeat, true, false);
        }
    }

    if (pTurn) pTurn->SetInHotSeat(1);
    RaiseScriptEvent("OnEnterHotSeat");

    // The turn's creature may replace a gadget that was used last turn.
    if (GadgetMan* pGadgets = GadgetMan::GetInstance()) pGadgets->AllowSelect();
    // A team that chooses its creature after the hot seat has not chosen yet: the creature whose
    // turn it would be keeps a tele-shield's shield unless the choice falls on it.
    const uint32_t uTurnTeam = CurrentTeam();
    // The range test guards the lookup: CurrentTeam() may return ~0u.
    const bool bTeamChooses = uTurnTeam < MatchSpec::GetNumTeams() && MatchSpec::GetSelectGrub(uTurnTeam);
    if (GrubMan* pGrubs = GrubMan::GetInstance()) pGrubs->BeginTurn(bTeamChooses);
    if (CameraMan* pCameras = CameraMan::GetInstance()) pCameras->OnEnterHotSeat();
    if (pTurn) {
        const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
        // The round's own wind settings win; the match's values serve only when there are no round
        // statistics.
        pTurn->ChooseWind(pRound ? pRound->GetWindPower() : MatchSpec::GetCurrentRoundWindPower(),
                          pRound ? pRound->GetWindDirection() : MatchSpec::GetCurrentRoundWindDirection());
        // Clears the request that a button press or an expired clock raised in the previous hot
        // seat. Left standing, it would make LeaveHotSeat end this one at its first check.
        pTurn->SetLeaveHotSeat(0);
    }
    // The danger the computer players marked fades turn by turn.
    if (AIInfluenceMap* pMap = AIInfluenceMap::GetInstance()) pMap->QueueDangerPass();
    // The computer player starts last, when the wind is chosen and the gadgets and creatures are
    // set up for the turn.
    if (IsCurrentTeamAI())
        if (AIMan* pAI = AIMan::GetInstance()) pAI->GetProcessor().StartTurn();
}

// Advances the hot seat by one step and does nothing more until leaving is asked for. The expired
// clock and the button press seen by TurnNodeHandler meet in the same flag, so both take the same
// way out. The script hears of it while the hot seat is still marked as running, since StartTurn
// clears that mark.
void TurnLogic::LeaveHotSeat()
{
    TickClocks();
    BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (!pTurn) return;
    if (pTurn->GetTurnTime() == 0) pTurn->SetLeaveHotSeat(1);
    if (!pTurn->GetLeaveHotSeat()) return;
    RaiseScriptEvent("OnLeaveHotSeat");
    StartTurn();
    ApplyStartPerks();
    if (CameraMan* pCameras = CameraMan::GetInstance()) pCameras->OnLeaveHotSeat();
}

void TurnLogic::StartTurn()
{
    BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (pTurn) {
        pTurn->SetInHotSeat(0);
        pTurn->SetClockRunning(1);
    }
    if (HasTurnFlag(kTurnFlag_HotSeatPopup)) {
        if (EffectsMan* pEffects = EffectsMan::GetInstance()) pEffects->WithdrawDOFLayer("Popup", 15);
        SetFlag(kTurnFlag_HotSeatPopup, false);
        if (HudMan* pHud = FindTurnHud()) pHud->ShowComponent(kHudComponent_HotSeat, false, false);
    }

    const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
    // -1 stands for no camera request. The number is forgotten even when there is no camera
    // manager, so the same request isn't ended a second time later.
    if (pRound && pRound->GetGameTurns() == 1 && m_live.m_CameraRequest != -1) {
        if (CameraMan* pCameras = CameraMan::GetInstance()) pCameras->EndRequest(m_live.m_CameraRequest);
        m_live.m_CameraRequest = -1;
    }

    // A turn without a timer starts at 1 ms rather than 0, so the clock does not begin as already
    // run out.
    SetTurnTime(HasTurnFlag(kTurnFlag_NoTurnTimer) ? 1u : TimeFromSeconds(MatchSpec::GetCurrentRoundTurnTime()));

    if (pTurn) pTurn->SetStartFlag(0);
    RaiseScriptEvent("OnEnterTurn");
    ReplayMan* pReplay = ReplayMan::GetInstance();
    // A replay being played back is left running here, whereas EnterGracePeriod and LeavePlay end
    // it in either case.
    if (pReplay && !pReplay->IsPlayingBack()) pReplay->End();

    if (HudMan* pHud = FindTurnHud()) {
        const bool bTimer = !HasTurnFlag(kTurnFlag_NoTurnTimer);
        pHud->ShowComponent(kHudComponent_Timer, bTimer, false);
        // The last seconds tick for the player at the keyboard, not for a computer's turn.
        pHud->SetTimerSound(bTimer && !IsCurrentTeamAI());
        pHud->ShowComponent(kHudComponent_Wind, true, false);
        pHud->ShowComponent(kHudComponent_TeamHealth, true, false);
        pHud->ShowComponent(kHudComponent_GrubName, true, false);
        pHud->HighlightCurrentTeam();
    }

    if (StatsMan* pStats = StatsMan::GetInstance()) pStats->ResetTurn();
    PlayDirectorScene("StartTurn");
}

// The comparison ignores case. If the option can't be read, or names neither "start-turn" nor
// "end-turn", both callers get false and the turn runs without class perks. As one text can't
// match both, the perks are applied at one end of the turn at most.
bool TurnLogic::IsPerkTiming(const char* pszTiming)
{
    XString timing;
    return XSUCCEEDED(GameOptions::GetText("ClassPerkTurnTiming", timing)) && QelStricmp(timing.CStr(), pszTiming) == 0;
}

// Without perks to apply the turn moves straight on to ReadyGrub. With them it stops in the start
// perks state, and ReadyGrub is not called from here.
void TurnLogic::ApplyStartPerks()
{
    if (!IsPerkTiming("start-turn")) {
        ReadyGrub();
        return;
    }
    ApplyClassPerks();
    SetMainState(kMainState_StartPerks);
}

void TurnLogic::ApplyClassPerks()
{
    GrubMan* pGrubs = GrubMan::GetInstance();
    if (!pGrubs) return;
    pGrubs->ApplyScientistPerk();
    pGrubs->ApplyScoutPerk();
}

// A team without a choice of creature gets control at once, and so does a team index out of range.
// Otherwise the state stays at ReadyGrub while the selection is open, and BeginGrubControl is not
// called from here.
void TurnLogic::ReadyGrub()
{
    SetMainState(kMainState_ReadyGrub);
    const uint32_t uTeam = CurrentTeam();
    if (uTeam >= MatchSpec::GetNumTeams() || !MatchSpec::GetSelectGrub(uTeam)) {
        BeginGrubControl();
        return;
    }
    // The team chooses its creature, starting from the one whose turn it is.
    if (GadgetMan* pGadgets = GadgetMan::GetInstance()) {
        const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
        pGadgets->SetGrubSelectFlags(true, true);
        pGadgets->BeginGrubSelect(uTeam, pTurn ? static_cast<int32_t>(pTurn->GetCurrentUnit()) : 0);
    }
    SetComputerGrubSelectPending(false);
}

void TurnLogic::BeginGrubControl()
{
    SetMainState(kMainState_Turn);
    m_live.m_SubState = 0;
    SetComputerGrubSelectPending(false);
    if (BaseTurnStats* pTurn = BaseTurnStats::GetInstance()) {
        pTurn->SetIdleTime(0);
        pTurn->SetTurnOver(0);
    }
    // The warnings are given once each; clearing all three together lets them sound again in this
    // turn.
    SetFlag(kTurnFlag_Warned5s | kTurnFlag_WarnedIdle | kTurnFlag_Warned15s, false);
    if (HudMan* pHud = FindTurnHud()) {
        pHud->ShowComponent(kHudComponent_GrubArrow, true, false);
        // The plate of the creature that moves now is drawn over the others'.
        const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
        // The bound keeps an unset or out-of-range creature number from reaching the name plates.
        if (pTurn && pTurn->GetCurrentGrub() < UISettings::kMaxGrubsPerRound)
            pHud->ReattachNamePlate(static_cast<int32_t>(pTurn->GetCurrentGrub()));
    }
    // This check comes last so that the grace period's state replaces the turn state set above: a
    // creature gets no turn in a round that is already decided.
    if (RoundEnderHasVerdict()) EnterGracePeriod();
}

void TurnLogic::EnterRetreat()
{
    BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // The time used has to be worked out before SetTurnTime below overwrites the clock with the
    // retreat's time.
    if (StatsMan* pStats = StatsMan::GetInstance()) {
        // Seconds of turn time used; never below 0 (no turn timer, or retreat in the first second).
        const int32_t nLeft = pTurn ? pTurn->GetTurnTime() : 0;
        // The clock is in milliseconds and the turn time in seconds. With 45 seconds and 12300 ms
        // left, 45 - (12.3 + 1) = 31.7, which is stored as 31.
        const double dUsed = static_cast<double>(MatchSpec::GetCurrentRoundTurnTime()) -
                             (static_cast<double>(nLeft) / 1000.0 + 1.0);
        pStats->SetTurnCounter(GrubStatRecord::kTimeUsed, dUsed > 0.0 ? static_cast<uint32_t>(dUsed) : 0u);
    }
    SetMainState(kMainState_Retreat);
    m_live.m_SubState = 0;
    // The retreat's few seconds are no count-down to warn of.
    if (HudMan* pHud = FindTurnHud()) pHud->SetTimerSound(false);
    if (pTurn) {
        pTurn->SetClockRunning(1);
        const float fRetreat = pTurn->GetRetreatTime() * 1000.0f;
        // Turns seconds into milliseconds, 3.5 into 3500. Negative, infinite and NaN values become
        // 0, because converting them to an unsigned integer is undefined.
        SetTurnTime(std::isfinite(fRetreat) && fRetreat > 0.0f ? static_cast<uint32_t>(fRetreat) : 0u);
        pTurn->SetRetreatAsked(0);
    }
    RaiseScriptEvent("OnEnterRetreatTime");
}

// ---- The end of the turn --------------------------------------------------------------------------

void TurnLogic::LeaveTurn()
{
    SetMainState(kMainState_LeaveTurn);
    if (IsCurrentTeamAI()) EndComputerTurn();
    // The turn can end while the team is still choosing its creature, so an open selection is
    // closed here.
    if (GadgetMan* pGadgets = GadgetMan::GetInstance(); pGadgets && pGadgets->IsGrubSelectActive())
        pGadgets->StopGrubSelect();
    if (HudMan* pHud = FindTurnHud()) {
        pHud->CloseEquipPanel();
        pHud->SetTimerSound(false);
        pHud->ShowComponent(kHudComponent_GrubArrow, false, false);
    }
    RaiseScriptEvent("OnLeaveTurn");
}

// Applies what strikes after the action: ground fires and water first, then charm, poison and
// drowning on the creatures. The damage state that follows begins at sub-state 1, not at 0 as the
// other states here do.
void TurnLogic::EndOfAction()
{
    if (FlameMan* pFlames = FlameMan::GetInstance()) pFlames->StartGroundBurns();
    if (DynamicWaterEmitterMan* pEmitters = DynamicWaterEmitterMan::GetInstance()) pEmitters->OnLeaveTurn();
    if (GrubMan* pGrubs = GrubMan::GetInstance()) {
        pGrubs->ApplyAllCharm();
        pGrubs->ApplyAllPoison();
        pGrubs->ApplyAllDrowning();
    }
    SetMainState(kMainState_EndDamage);
    m_live.m_SubState = 1;
}

// Returns false when a vital creature is dead and its alliance has been made to surrender, true
// when there was nothing to do. Missing team logic or a negative round index also counts as
// nothing to do. The search stops at the first loss it finds.
bool TurnLogic::CheckLastGrubs()
{
    TeamLogic* pTeams = TeamLogic::GetInstance();
    if (!pTeams) return true;
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    if (nRound < 0) return true;
    const uint32_t uTeams = MatchSpec::GetNumTeams();
    for (uint32_t uTeam = 0; uTeam < uTeams; ++uTeam) {
        const uint32_t uGrubs = MatchSpec::GetNumRoundTeamGrubs(static_cast<uint32_t>(nRound), uTeam);
        for (uint32_t uUnit = 0; uUnit < uGrubs; ++uUnit) {
            // Only creatures that carry this flag matter; the death of any other never takes its
            // alliance out.
            if (!MatchSpec::GetGrubFlag2(static_cast<uint32_t>(nRound), uTeam, uUnit)) continue;
            if (pTeams->IsGrubAlive(static_cast<int32_t>(uTeam), static_cast<int32_t>(uUnit))) continue;
            // A vital creature is lost: its whole alliance is out.
            for (uint32_t a = 0; a < MatchSpec::GetNumAlliances(); ++a) {
                // Membership is settled before anybody surrenders, as the dead creature's team may
                // stand anywhere in the list. If an alliance holds teams 0 and 2 and team 2 loses
                // its vital creature, both surrender.
                bool bHolds = false;
                for (uint32_t s = 0; s < MatchSpec::GetNumAllianceTeams(a); ++s)
                    bHolds = bHolds || MatchSpec::GetAllianceTeam(a, s) == uTeam;
                if (!bHolds) continue;
                for (uint32_t s = 0; s < MatchSpec::GetNumAllianceTeams(a); ++s)
                    pTeams->SurrenderTeam(static_cast<int32_t>(MatchSpec::GetAllianceTeam(a, s)));
            }
            return false;
        }
    }
    return true;
}

void TurnLogic::RiseWater()
{
    // A decided round goes straight to the grace period, without another rise of the water.
    if (RoundEnderHasVerdict()) {
        EnterGracePeriod();
        return;
    }
    const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
    // The division drops the fraction of a second, so 999 ms left counts as no time left and 1000
    // ms does not.
    if (MatchSpec::GetCurrentRoundSuddenDeathFlagB() && pRound && pRound->GetRoundTimeLeft() / 1000u == 0) {
        CameraMan* pCameras = CameraMan::GetInstance();
        // The earlier request is ended before its number is overwritten below; afterwards nothing
        // here could name it any more.
        if (pCameras && m_live.m_CameraRequest != -1) pCameras->EndRequest(m_live.m_CameraRequest);
        if (BackgroundMan* pBackground = BackgroundMan::GetInstance())
            pBackground->RaiseWater(MatchSpec::GetCurrentRoundWaterRiseRate());
        m_live.m_CameraRequest = pCameras ? pCameras->RequestShake(30.0f) : -1;
        PlayAtTurnPosition(kSuddenDeathWaterRise);
    }
    SetMainState(kMainState_WaterSettle);
}

// The counterpart of ApplyStartPerks: without end perks the turn moves on to DelayedEndOfTurn at
// once, with them it stops in the delayed end state.
void TurnLogic::ApplyEndPerks()
{
    if (!IsPerkTiming("end-turn")) {
        DelayedEndOfTurn();
        return;
    }
    ApplyClassPerks();
    SetMainState(kMainState_DelayedEnd);
}

void TurnLogic::DelayedEndOfTurn()
{
    SetMainState(kMainState_DelayNextTurn);
    m_live.m_SubState = 0;
    BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // The turn is marked as over before the script event, so a handler of the event already sees
    // it that way.
    if (pTurn) pTurn->SetTurnOver(1);
    // Either the general option or this turn's own mark is enough to raise the event. The state
    // has been entered in any case.
    if (ReadDelayNextTurn() || (pTurn && pTurn->GetDelayedEndOfTurn())) RaiseScriptEvent("OnDelayedEndOfTurn");
}

// Closes the turn's books: tallies, statistics, story and replay. Besides the normal end of a
// turn, BeginGrubControl and RiseWater come here early once the round has its verdict.
void TurnLogic::EnterGracePeriod()
{
    SetMainState(kMainState_GracePeriod);
    m_live.m_SubState = 0;
    if (TallyMan* pTallies = TallyMan::GetInstance()) pTallies->EndTurn();
    if (StatsMan* pStats = StatsMan::GetInstance()) pStats->MergeTurnIntoGrub();
    UpdatePresence();

    BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (pTurn) {
        StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
        // A negative index means that no story is open. Setting it to -1 after the release keeps a
        // second pass from releasing the same story again.
        if (pArchive && pTurn->GetTurnStory() >= 0) pArchive->Release(static_cast<uint32_t>(pTurn->GetTurnStory()));
        pTurn->SetTurnStory(-1);
    }
    if (ReplayMan* pReplay = ReplayMan::GetInstance()) pReplay->End();

    if (HudMan* pHud = FindTurnHud()) {
        pHud->ShowComponent(kHudComponent_Timer, false, false);
        pHud->ShowComponent(kHudComponent_Wind, false, false);
    }

    // The option is taken in the clock's own milliseconds, without TimeFromSeconds. It is raised
    // to 0 before the cast, since -1 would turn into 4294967295.
    SetTurnTime(static_cast<uint32_t>(std::max(ReadInt("EndOfTurnGracePeriod", 0), 0)));
    if (pTurn) pTurn->SetClockRunning(1);
}

void TurnLogic::UpdatePresence()
{
    // The status each team's player shows; the platform's presence is set from it.
    const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
    if (!pRound) return;
    const uint32_t uTeams = std::min<uint32_t>(MatchSpec::GetNumTeams(), 4);
    if (uTeams == 0) return;
    uint32_t uMax = 0, uMin = ~0u, nMax = 0, nMin = 0;
    for (uint32_t t = 0; t < uTeams; ++t) {
        const uint32_t v = pRound->GetTeamHealth(t);
        // The test for nMax == 0 lets the first team set the maximum even with a health of 0,
        // which is not above the starting value. A new extreme resets its count, and the line
        // after it counts the team itself.
        if (v > uMax || nMax == 0) { uMax = v; nMax = 0; }
        if (v == uMax) ++nMax;
        if (v < uMin) { uMin = v; nMin = 0; }
        if (v == uMin) ++nMin;
    }
    for (uint32_t t = 0; t < uTeams; ++t) {
        const uint32_t v = pRound->GetTeamHealth(t);
        // Only a sole leader or a sole last team stands out; ties count as drawing. Health of 100,
        // 60 and 30 gives 0, 1 and 2, while 100, 60 and 60 gives 0, 1 and 1, as two teams share
        // the minimum.
        const uint32_t uStatus = (v == uMin && nMin == 1) ? 2 : (v == uMax && nMax == 1) ? 0 : 1;
        m_PresenceStatus[t] = static_cast<uint8_t>(uStatus);
    }
}

const char* TurnLogic::GetPresenceStatusName(uint32_t uStatus)
{
    // The order must match the numbers UpdatePresence stores: 0, 1 and 2. Any other status yields
    // an empty name.
    static const char* const c_names[kMultiplayerStatusMax] = {"StatusWinning", "StatusDrawing", "StatusLosing"};
    return uStatus < kMultiplayerStatusMax ? c_names[uStatus] : "";
}

// The script event goes out before the state turns idle. From then on GameNodeHandler no longer
// opens the menu.
void TurnLogic::LeavePlay()
{
    SetSignal(kSignal_Dead);
    if (ReplayMan* pReplay = ReplayMan::GetInstance()) pReplay->End();
    EndComputerTurn();
    RaiseScriptEvent("OnLeavePlay");
    SetMainState(kMainState_Idle);
    m_live.m_SubState = 0;
}

// Does nothing but set the input masks again; no sound is touched here.
void TurnLogic::SetupMusic()
{
    RouteTurnInput();
}

// ---- Logical input --------------------------------------------------------------------------------

void TurnLogic::RegisterInput()
{
    // Repeated calls are harmless thanks to the flag. The handlers get this object's address as
    // their data, so UnregisterInput has to run before the object goes away. Each handler is
    // registered before it is linked to a node by its key.
    if (m_bInputRegistered) return;
    Linker::Register(kInputName, kGameNodeKey, &GameNodeHandler, reinterpret_cast<uintptr_t>(this));
    Linker::Register(kInputName, kTurnNodeKey, &TurnNodeHandler, reinterpret_cast<uintptr_t>(this));
    Linker::Link(kInputName, LogicalGuiInput::kNode_Game, kGameNodeKey);
    Linker::Link(kInputName, LogicalGuiInput::kNode_Turn, kTurnNodeKey);
    m_bInputRegistered = true;
}

void TurnLogic::UnregisterInput()
{
    if (!m_bInputRegistered) return;
    // The reverse of RegisterInput: the links go first, while the handlers they name are still
    // registered.
    Linker::UnlinkByName(kInputName, LogicalGuiInput::kNode_Game, kGameNodeKey);
    Linker::UnlinkByName(kInputName, LogicalGuiInput::kNode_Turn, kTurnNodeKey);
    Linker::Unregister(kInputName, kGameNodeKey);
    Linker::Unregister(kInputName, kTurnNodeKey);
    m_bInputRegistered = false;
}

void TurnLogic::OpenMenuForGuiUser(int32_t nGuiUser)
{
    // The menu opens for the local peep that holds the GUI user the action came from.
    uint32_t uCount = 0;
    uint32_t aPeeps[UserMan::kMaxGuiUsers] = {};
    UserMan::ListActivePeeps(uCount, aPeeps);
    // The loop is held to the array's size as well as to the reported count. Only the first match
    // opens a menu, and without a match nothing happens.
    for (uint32_t i = 0; i < uCount && i < UserMan::kMaxGuiUsers; ++i) {
        if (UserMan::MapUserToGui(aPeeps[i]) == nGuiUser) {
            InGameHelper::OpenForPeep(aPeeps[i]);
            return;
        }
    }
}

bool TurnLogic::GameNodeHandler(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    const TurnLogic* pLogic = pItem ? reinterpret_cast<const TurnLogic*>(pItem->GetHandlerData()) : nullptr;
    // The type test has to come before the static_cast below, which checks nothing itself.
    if (!pLogic || !pEvent || pEvent->GetKind() != kEvent_Input || !pEvent->IsKindOf(Gui::InputEventImpl::g_TypeId))
        return false;
    const auto* pInput = static_cast<const Gui::InputEventImpl*>(pEvent);
    const uint32_t uChannel = static_cast<uint32_t>(pInput->GetChannel());
    const int32_t nState = pLogic->GetMainState();
    // The menu channel is taken in every state but idle, even if no peep matches the user.
    if (nState != kMainState_Idle && uChannel == InputSystem::FindChannel("UserMenu")) {
        OpenMenuForGuiUser(pInput->GetUser());
        return true;
    }
    // Before play starts the select channel is reported as taken too, though nothing is done with
    // it here.
    return (nState == kMainState_Prepare || nState == kMainState_WaitPlay) && uChannel == InputSystem::FindChannel("Select");
}

bool TurnLogic::TurnNodeHandler(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    const TurnLogic* pLogic = pItem ? reinterpret_cast<const TurnLogic*>(pItem->GetHandlerData()) : nullptr;
    if (!pLogic || !pEvent || !pEvent->IsKindOf(Gui::InputEventImpl::g_TypeId)) return false;
    const auto* pInput = static_cast<const Gui::InputEventImpl*>(pEvent);
    const int32_t nKind = pEvent->GetKind();
    const bool bButton = nKind == kEvent_ButtonDown || nKind == kEvent_ButtonUp;
    // Either a press or a release asks to leave the hot seat. Whose button it was isn't checked
    // here: the mask RouteTurnInput puts on the turn node decides that. The handler only raises
    // the flag, and LeaveHotSeat acts on it at its next step.
    if (pLogic->GetMainState() == kMainState_HotSeat && bButton &&
        static_cast<uint32_t>(pInput->GetChannel()) == InputSystem::FindChannel("AnyInput")) {
        if (BaseTurnStats* pTurn = BaseTurnStats::GetInstance()) pTurn->SetLeaveHotSeat(1);
    }
    // The event is never claimed, not even when it ended the hot seat.
    return false;
}
