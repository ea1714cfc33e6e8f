/*
 * Flies the holder on a limited or infinite fuel supply by turning input into two thrusts and
 * those into an impulse in the update record. Control runs from Ready through TakeOff and Flying
 * to Stopping, then back to Ready or on to Done. The methods share one JetFlightLive run through
 * m_pFlight, which ReleaseControls must fill before a flight. Steer leaves the thrusts there and
 * Thrust applies them, so Steer has to come first.
 */
#include "Grubs/Gadgets/JetFlightGadget.h"

#include "Grubs/Creatures/GrubPoser.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/StatsMan.h"
#include "Grubs/Gadgets/GadgetChaining.h"
#include "Grubs/Hud/HudComponents.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/CollisionResponseTables.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <algorithm>
#include <cmath>

namespace {

// A name's position is the input number that Find returns, "Fire" being 0 and "EquipPanel" 4, so
// reordering the list would send messages to other inputs.
constexpr const char* kJetFlightChannels[] = {"Fire", "AltFire", "WalkLeftRight", "AimUpDown", "EquipPanel"};

HelperChannels& JetFlightChannels()
{
    // The table depends on the channel names alone, so one serves every flight gadget.
    static HelperChannels s_Channels(kJetFlightChannels);
    return s_Channels;
}

void ShowJetFlightHud(int32_t nComponent, bool bOn)
{
    if (g_SimulationMode) return;
    if (HudMan* pHud = HudMan::GetInstance()) pHud->ShowComponent(nComponent, bOn, false);
}

}  // namespace

// ---- Life cycle -----------------------------------------------------------------------------------

JetFlightGadget::JetFlightGadget(const JetFlightNames& names)
    : m_Names(names), m_InputLink(names.m_pszInput)
{
}

JetFlightGadget::~JetFlightGadget()
{
    m_pLoopSound = nullptr;
    m_pIdleSound = nullptr;
}

void JetFlightGadget::StartFlight(uint32_t uInputKey)
{
    m_pIdleSound = BaseSound::Create(m_Names.m_pszIdleSound);
    m_pLoopSound = BaseSound::Create(m_Names.m_pszLoopSound);
    // The handler data is this object's address, so the object must stay in place as long as the
    // link can call it.
    m_InputLink.Register(uInputKey, &GadgetOwnInputHandler<JetFlightGadget>, reinterpret_cast<uintptr_t>(this));
}

void JetFlightGadget::OnKill()
{
    StopJets();
    ChainHostGadget::OnKill();
}

bool JetFlightGadget::IsSoundFlight(bool bKindFlagsHold) const
{
    bool bSound = true;
    // Reports a broken condition and carries on, so one restore can report several.
    const auto require = [&bSound](bool bHolds, const std::string& condition) {
        if (bHolds) return;
        QelAssertFailed(__FILE__, __LINE__, condition.c_str());
        bSound = false;
    };
    const JetFlightLive& ld = *m_pFlight;
    require(ld.m_State < kFlight_Max, m_Names.m_pszStateCheck);
    require(ld.m_bDeployed <= 1 && ld.m_bInfiniteFuel <= 1 && ld.m_bChainedHandOver <= 1 && bKindFlagsHold,
            Report("flags are 0 or 1"));
    // A NaN fuel would fail the "<= 0" test in MustLand, and the flight would never end for want
    // of fuel.
    require(QelFinite(ld.m_fFuel) && QelFinite(ld.m_fHorizontalThrust) && QelFinite(ld.m_fVerticalThrust),
            Report("fuel and thrusts are numbers"));
    return bSound;
}

std::string JetFlightGadget::Report(const char* pszWhat) const
{
    return std::string("the ") + m_Names.m_pszKind + "'s " + pszWhat;
}

// ---- Controls -------------------------------------------------------------------------------------

void JetFlightGadget::Reset()
{
    if (HudMan* pHud = FindHud()) pHud->RemoveEquipFilter(m_ChainFilter);
    StopSounds();
    StopJets();
    ClearFlightMarks();
    // Stopping rather than Done, so an Update that follows still goes through the clean-up in
    // UpdateStopping.
    m_pFlight->m_State = kFlight_Stopping;
    ChainHostGadget::Reset();
    ShowJetFlightHud(kHudComponent_EquipNumbers, false);
    m_InputLink.Unlink();
}

void JetFlightGadget::ReleaseControls()
{
    ChainHostGadget::ReleaseControls();
    JetFlightLive& ld = *m_pFlight;
    // A multiplier of 1.5 on a round fuel of 100 gives 150.
    float fFuel = HolderStat(kGrubStat_JetpackFuelMultiplier) * static_cast<float>(MatchSpec::GetCurrentRoundJetPackFuel());
    if (!QelFinite(fFuel) || fFuel < 0.0f) {
        QelAssertFailed(__FILE__, __LINE__, Report("fuel is a number of at least 0").c_str());
        // With an empty tank MustLand ends the flight on its first frame, unless the fuel is
        // infinite.
        fFuel = 0.0f;
    }
    ld.m_fFuel = fFuel;
    ld.m_bInfiniteFuel = MatchSpec::GetCurrentRoundJetPackInfiniteFuel() ? 1 : 0;
    ld.m_fHorizontalThrust = ld.m_fVerticalThrust = 0.0f;
    ld.m_bDeployed = ld.m_bChainedHandOver = 0;
    ld.m_State = kFlight_Ready;
    // The panel, walk and aim inputs start switched off. UpdateReady turns the panel's on, TakeOff
    // turns on the other two, and UpdateStopping turns those two off again.
    ld.m_Input.SetMaskBit(kInput_EquipPanel, false);
    BuildChainFilter(GetGadgetData(), m_ChainFilter);
    m_InputLink.Link();
    ld.m_Input.SetMaskBit(kInput_WalkLeftRight, false);
    ld.m_Input.SetMaskBit(kInput_AimUpDown, false);
    if (BaseTurnStats* pTurn = IsSimulating() ? nullptr : BaseTurnStats::GetInstance()) pTurn->SetActionFlag(1, 1);
}

void JetFlightGadget::ResetHelpers()
{
    StopSounds();
    ChainHostGadget::ResetHelpers();
    m_pFlight->m_State = kFlight_Stopping;
}

void JetFlightGadget::OnTurnEnding()
{
    StopSounds();
    StopJets();
    // Just marks the flight; the next Update runs UpdateStopping, which cleans up and decides
    // between Ready and Done.
    m_pFlight->m_State = kFlight_Stopping;
}

void JetFlightGadget::FillHolderPhysicsData(GrubCollisionResponse& record)
{
    // Both kinds of contact are watched while flying and in no other state.
    const uint8_t uUnwatched = m_pFlight->m_State == kFlight_Flying ? 0 : 1;
    record.m_bGrubContactsUnwatched = uUnwatched;
    record.m_bPayloadContactsUnwatched = uUnwatched;
    if (!m_pFlight->m_bDeployed) return;
    if (HudMan* pHud = FindHud()) pHud->PushEquipFilter(m_ChainFilter);
}

void JetFlightGadget::HandleOwnInput(const HelperEvent& event)
{
    ApplyHeldHelperEvent(m_pFlight->m_Input, JetFlightChannels(), event);
}

bool JetFlightGadget::HasLatch(uint32_t uInput, uint8_t uLatches) const
{
    // One matching bit is enough: kLatch_ReleasedEither is 0x18, so a release on either side (0x08
    // or 0x10) counts.
    return (m_pFlight->m_Input.GetState(uInput) & uLatches) != 0;
}

bool JetFlightGadget::HasLandingInput() const
{
    return HasLatch(kInput_Fire, kLatch_ReleasedEither);
}

// ---- The update -----------------------------------------------------------------------------------

void JetFlightGadget::Update(GadgetUpdateRecord& record)
{
    ChainHostGadget::Update(record);
    UpdateChained(record);
    // The pick alone doesn't end the flight: the hand-over waits until the picked gadget has
    // deployed at least once. The comparison with this keeps the gadget from handing over to
    // itself.
    if (m_pFlight->m_bChainedHandOver) {
        const BaseGadget* pChained = GadgetOfKind(GetChainedGadgetID());
        if (pChained && pChained != this && pChained->GetDeploymentCount() > 0) HandOverToChained();
    }
    // One state is handled per call, so a state set inside a handler takes effect on the next
    // Update.
    switch (m_pFlight->m_State) {
    case kFlight_Ready: UpdateReady(record); break;
    case kFlight_TakeOff: UpdateTakeOff(); break;
    case kFlight_Flying: UpdateFlying(record); break;
    case kFlight_Stopping: UpdateStopping(record); break;
    case kFlight_Done: break;
    default: QelAssertFailed(__FILE__, __LINE__, "false"); break;
    }
}

void JetFlightGadget::UpdateReady(GadgetUpdateRecord& record)
{
    JetFlightLive& ld = *m_pFlight;
    if (!HasFlag(kFlag_Chained)) {
        ShowLookOnHolder();
    } else {
        ShowJetFlightHud(kHudComponent_GadgetIcon, true);
    }
    // The latch tested is the release of the deploy input, so holding it down doesn't take off.
    if (!CanDeployInState(record) || !HasDeploymentsLeft() || !HasLatch(DeployInput(), kLatch_ReleasedEither)) return;

    // The panel input and the filter come before the jump test, so they are in place even when a
    // jump refuses the take-off.
    ld.m_Input.SetMaskBit(kInput_EquipPanel, true);
    if (HudMan* pHud = FindHud()) pHud->PushEquipFilter(m_ChainFilter);
    bool bWhileJumping = false;
    ReadTweak("CanDeployWhileJumping", bWhileJumping);
    if (record.m_bJumping && !bWhileJumping) return;
    // Landing returns to Ready with this flag still set, so further take-offs count no new
    // deployment and don't mark the turn again. ReleaseControls clears it.
    if (!ld.m_bDeployed) {
        ld.m_bDeployed = 1;
        OnDeployment();
        if (BaseTurnStats* pTurn = IsSimulating() ? nullptr : BaseTurnStats::GetInstance()) {
            pTurn->SetClockRunning(1);
            pTurn->SetTurnFlag(kTurnMark_GadgetUsed, 1);
        }
    }
    ld.m_State = kFlight_TakeOff;
    ShowJetFlightHud(kHudComponent_GadgetIcon, false);
    StartJets();
}

void JetFlightGadget::TakeOff(uint32_t uLoopStop)
{
    JetFlightLive& ld = *m_pFlight;
    ld.m_State = kFlight_Flying;
    if (!IsSimulating()) {
        if (m_pIdleSound && !m_pIdleSound->IsPlaying()) {
            m_pIdleSound->SetAttachTarget(GetLive().m_HolderTracking);
            m_pIdleSound->Start(0);
        }
        if (m_pLoopSound && m_pLoopSound->IsPlaying()) m_pLoopSound->Stop(uLoopStop);
    }
    ld.m_Input.SetMaskBit(kInput_WalkLeftRight, true);
    ld.m_Input.SetMaskBit(kInput_AimUpDown, true);
    // The number is hidden when the fuel is infinite or the tank is empty.
    ShowJetFlightHud(kHudComponent_EquipNumbers, !ld.m_bInfiniteFuel && ld.m_fFuel > 0.0f);
}

bool JetFlightGadget::MustLand() const
{
    const JetFlightLive& ld = *m_pFlight;
    if (HasLandingInput()) return true;
    if (ld.m_fFuel <= 0.0f && !ld.m_bInfiniteFuel) return true;
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // Without turn statistics, just the landing input and an empty tank can end the flight.
    if (!pTurn) return false;
    // Water is compared with the holder's height: a level of 50 lands a holder at 49.5.
    return pTurn->GetTurnTime() == 0 || pTurn->GetDamaged(0) != 0 || pTurn->GetWaterLevel() > GetHolderPosition().y;
}

// Returns true when the flight has to end, with the state already set to Stopping. Ordinary
// movement is switched off before that test, so it is off on the landing frame too, while fall
// damage is cleared just when the flight goes on.
bool JetFlightGadget::BeginFlyingFrame(GadgetUpdateRecord& record)
{
    JetFlightLive& ld = *m_pFlight;
    record.m_bControllable = record.m_bCanJump = record.m_ValueB = record.m_bCanFall = record.m_bKnockable = 0;
    record.m_ActivityMode = 1;
    if (MustLand()) {
        ld.m_State = kFlight_Stopping;
        return true;
    }
    BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (HasLatch(kInput_EquipPanel, PropertyInput<5>::kState_Pressed) && pTurn && pTurn->GetTurnFlag(kTurnMark_GadgetUsed) &&
        !IsSimulating())
        OpenChainPanel(m_ChainFilter);
    // This notes the pick; Update makes the hand-over.
    TakeChainedPick();
    if (!ld.m_bInfiniteFuel && !IsSimulating()) {
        const AvatarHandle& holder = GetHolderAvatar();
        // The last burn can take the fuel below zero, for example from 0.5 to -0.5 at a rate of 1.
        // It is raised to 0 before the unsigned cast, which is undefined for a negative float of
        // -1 or less.
        if (HudMan* pHud = HudMan::GetInstance(); pHud && holder.IsValid())
            pHud->ShowEquipNumbers(static_cast<int32_t>(static_cast<uint32_t>(std::max(ld.m_fFuel, 0.0f))),
                                   holder.GetPosition(), {0.0f, kFuelNumberOffset});
        if (pTurn) pTurn->SetIdleTime(0);
    }
    record.m_bCanFall = record.m_bTakesFallDamage = 0;
    return false;
}

JetFlightGadget::Steering JetFlightGadget::Steer(GadgetUpdateRecord& record)
{
    JetFlightLive& ld = *m_pFlight;
    // Handling scales the thrust limits and steps but not the fuel rate, so a better handler gets
    // more thrust from the same fuel. The two delta tweaks are per second and are cut to one
    // frame.
    const float fHandling = HolderStat(kGrubStat_JetPackManoeuverabilityMultiplier);
    const float fMinVertical = ReadFloat("MinVerticalThrust") * fHandling;
    const float fMaxVertical = ReadFloat("MaxVerticalThrust") * fHandling;
    const float fMaxHorizontal = ReadFloat("MaxHorizontalThrust") * fHandling;
    const float fDeltaHorizontal = ReadFloat("DeltaHorizontalThrust") * fHandling * kFrameSeconds;
    const float fDeltaVertical = ReadFloat("DeltaVerticalThrust") * fHandling * kFrameSeconds;
    float fRate = ReadFloat("FuelBurnRate");
    // Covers the 0 that ReadFloat gives for a bad tweak; a negative rate would refill the tank.
    if (fRate <= 0.0f) fRate = 1.0f;

    Steering steering;
    const float fSideways = ld.m_Input.GetValue(kInput_WalkLeftRight);
    // Thrust is built up in steps and carried over: from 4 with a step of 1, steering left gives
    // 3, 2, 1, 0 and then negative values. Letting go drops it to 0 at once.
    if (fSideways < 0.0f) {
        ld.m_fHorizontalThrust = std::max(ld.m_fHorizontalThrust - fDeltaHorizontal, -fMaxHorizontal);
        steering.m_bLeft = true;
    } else if (fSideways > 0.0f) {
        ld.m_fHorizontalThrust = std::min(ld.m_fHorizontalThrust + fDeltaHorizontal, fMaxHorizontal);
        steering.m_bRight = true;
    } else {
        ld.m_fHorizontalThrust = 0.0f;
    }
    if (steering.m_bLeft || steering.m_bRight) {
        Burn(fRate);
        MarkSteered();
    }

    if (ld.m_Input.GetValue(kInput_AimUpDown) > 0.0f) {
        MarkSteered();
        // The minimum is applied before the step: with a minimum of 2, a step of 0.5 and a maximum
        // of 5, a boost from 0 gives 2.5, then 3, and stops at 5.
        ld.m_fVerticalThrust = std::min(std::max(ld.m_fVerticalThrust, fMinVertical) + fDeltaVertical, fMaxVertical);
        // Burns on top of the sideways burn, so steering diagonally at a rate of 1 costs 2 a
        // frame.
        Burn(fRate);
        steering.m_bUp = true;
    } else {
        // Replaces the built-up thrust as soon as the boost ends; this tweak isn't scaled by
        // handling.
        ld.m_fVerticalThrust = ReadFloat("UpwardsThrustWhenNotBoosting");
    }
    if (steering.m_bLeft || steering.m_bRight || steering.m_bUp) {
        if (m_pLoopSound && !IsSimulating() && !m_pLoopSound->IsPlaying()) {
            m_pLoopSound->SetAttachTarget(GetLive().m_HolderTracking);
            m_pLoopSound->Start(0);
        }
        record.m_bRefreshOverlaps = 1;
    } else if (m_pLoopSound && !IsSimulating() && m_pLoopSound->IsPlaying()) {
        m_pLoopSound->Stop(BaseSound::kStop_Fade);
    }
    return steering;
}

void JetFlightGadget::Burn(float fRate)
{
    JetFlightLive& ld = *m_pFlight;
    if (ld.m_fFuel > 0.0f && !ld.m_bInfiniteFuel) ld.m_fFuel -= fRate;
}

void JetFlightGadget::MarkSteered() const
{
    if (IsSimulating()) return;
    if (BaseTurnStats* pTurn = BaseTurnStats::GetInstance()) {
        pTurn->SetActionFlag(0, 1);
        pTurn->SetActionFlag(1, 1);
    }
    if (StatsMan* pStats = StatsMan::GetInstance()) pStats->SetTurnActivity();
}

void JetFlightGadget::Thrust(GadgetUpdateRecord& record, bool bLiftNeverDown)
{
    JetFlightLive& ld = *m_pFlight;
    const AvatarHandle& holder = GetHolderAvatar();
    if (!holder.IsValid()) return;
    const XVector2f v = holder.GetVelocity();
    const XVector2f at = holder.GetPosition();
    if (record.m_bTouching) {
        // A creature that can act again gets a lift that tops its climb up to the most thrust.
        const float fMaxVertical = ReadFloat("MaxVerticalThrust");
        // With a negative tweak the plain cap would push downward; bLiftNeverDown holds the cap at
        // 0 or more.
        const float fCap = bLiftNeverDown ? std::max(fMaxVertical, 0.0f) : fMaxVertical;
        record.m_bImpulse = 1;
        record.m_vImpulse[0] = 0.0f;
        // With a maximum of 5, a climb of 2 gets 3, a climb of 7 gets 0, and a fall of -4 would
        // get 9 but is held to 5.
        record.m_vImpulse[1] = std::min(std::max(fMaxVertical - v.y, 0.0f), fCap);
        record.m_vImpulse[2] = 0.0f;
    }
    const float fReduction = ReadFloat("MaxSpeedThrustReduction");
    // The stored thrust itself is reduced, so the next Steer builds on the smaller value. Sideways
    // speed is limited both ways but vertical speed just upward, so a fast fall doesn't weaken the
    // lift.
    if (std::fabs(v.x) > ReadFloat("MaxHorizontalSpeed")) ld.m_fHorizontalThrust *= fReduction;
    if (v.y > ReadFloat("MaxVerticalSpeed")) ld.m_fVerticalThrust *= fReduction;

    // Damping and the ceiling change these copies and leave the stored thrusts alone.
    float tx = ld.m_fHorizontalThrust;
    float ty = ld.m_fVerticalThrust;
    // Facing is taken before the damping below, whose small counter-push would otherwise turn the
    // holder round.
    if (tx > 0.0f) {
        record.m_bFacing = 1;
        record.m_NewFacing = 1;
    } else if (tx < 0.0f) {
        record.m_bFacing = 1;
        record.m_NewFacing = 0;
    }
    // With no sideways push the remaining sideways speed is damped.
    if (std::fabs(tx) < 0.00001f && std::fabs(v.x) > 0.00001f) tx = -kFrameSeconds * v.x;
    // Above the ceiling the vertical push is dropped, while sideways thrust still works.
    if (at.y > kCeiling) ty = 0.0f;
    // Replaces the touching lift instead of adding to it; when the thrust is practically zero,
    // that lift stands.
    if (tx * tx + ty * ty > 1e-10f) {
        record.m_bImpulse = 1;
        record.m_vImpulse[0] = tx;
        record.m_vImpulse[1] = ty;
        record.m_vImpulse[2] = 0.0f;
    }
}

void JetFlightGadget::TakeChainedPick()
{
    int32_t nKind = kGadget_Max;
    // The flag follows the latest pick: a drill sets it, and a later pick of another kind clears
    // it again.
    if (TakeChainPick(nKind)) m_pFlight->m_bChainedHandOver = (nKind == kGadget_Drill || nKind == kGadget_Parachute) ? 1 : 0;
}

void JetFlightGadget::UpdateStopping(GadgetUpdateRecord& record)
{
    JetFlightLive& ld = *m_pFlight;
    if (GrubPoser* pPoser = IsSimulating() ? nullptr : GetHolderPoser()) pPoser->ResetPose();
    StopSounds();
    record.m_bTakesFallDamage = 1;
    ld.m_Input.SetMaskBit(kInput_WalkLeftRight, false);
    ld.m_Input.SetMaskBit(kInput_AimUpDown, false);
    ShowJetFlightHud(kHudComponent_EquipNumbers, false);
    if (HudMan* pHud = FindHud()) pHud->RemoveEquipFilter(m_ChainFilter);
    ShowJetFlightHud(kHudComponent_GadgetIcon, false);
    StopJets();
    // The fuel isn't refilled on the way back to Ready, so the next flight goes on with what this
    // one left.
    if (!IsTurnEnding() && HasDeploymentsLeft()) {
        ld.m_State = kFlight_Ready;
        return;
    }
    Complete();
    // Written after Complete, so Done stands even if that call sets another state.
    ld.m_State = kFlight_Done;
}

// ---- Services -------------------------------------------------------------------------------------

void JetFlightGadget::StopSounds()
{
    if (IsSimulating()) return;
    // The release sound is tied to the idle sound, so stopping a gadget that isn't flying stays
    // silent. Without turn statistics it plays at the origin.
    if (m_pIdleSound && m_pIdleSound->IsPlaying()) {
        m_pIdleSound->Stop(BaseSound::kStop_KeyOff);
        const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
        const XVector3f at = pTurn ? pTurn->GetTurnPosition() : XVector3f{0.0f, 0.0f, 0.0f};
        PlayOneShot(kReleaseSound, {at.x, at.y});
    }
    if (m_pLoopSound && m_pLoopSound->IsPlaying()) m_pLoopSound->Stop(BaseSound::kStop_Now);
}

float JetFlightGadget::ReadFloat(const char* pszKey) const
{
    // A tweak that is no number counts as 0: the creature's flight and the water never see one.
    float fValue = 0.0f;
    ReadTweak(pszKey, fValue);
    if (QelFinite(fValue)) return fValue;
    // Steering and thrust read tweaks again and again, so one flag limits a bad value to a single
    // report per gadget.
    if (!m_bReportedBadTweak) {
        m_bReportedBadTweak = true;
        QelAssertFailed(__FILE__, __LINE__, Report("tweaks are numbers").c_str());
    }
    return 0.0f;
}

float JetFlightGadget::HolderStat(uint32_t uStat) const
{
    const GrubStats* pStats = GrubStats::GetInstance();
    const int32_t nGrub = GetHolderCreatureId();
    // Without statistics or a holder the multiplier is a neutral 1, while a stat that isn't finite
    // becomes 0 and so gives no fuel or no steered thrust.
    const float fValue = pStats && nGrub >= 0 ? pStats->GetStat(nGrub, uStat) : 1.0f;
    return QelFinite(fValue) ? fValue : 0.0f;
}
