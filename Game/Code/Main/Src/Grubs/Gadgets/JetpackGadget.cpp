#include "Grubs/Gadgets/JetpackGadget.h"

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

GRUBS_IMPLEMENT_TASK_CLASS(JetpackGadget, BaseGadget, XEntityClass, &CLSID_JetpackGadget);

namespace {

constexpr const char* kJetpackChannels[] = {"Fire", "AltFire", "WalkLeftRight", "AimUpDown", "EquipPanel"};

HelperChannels& JetpackChannels()
{
    static HelperChannels s_Channels(kJetpackChannels);
    return s_Channels;
}

JetpackLive ResetJetpackLive()
{
    JetpackLive live{};
    live.m_State = JetpackGadget::kJetpack_Ready;
    live.m_Input.Reset();
    return live;
}

void ShowHud(int32_t nComponent, bool bOn)
{
    if (g_SimulationMode) return;
    if (HudMan* pHud = HudMan::GetInstance()) pHud->ShowComponent(nComponent, bOn, false);
}

}  // namespace

// ---- Life cycle -----------------------------------------------------------------------------------

JetpackGadget::JetpackGadget()
{
    m_live = ResetJetpackLive();
}

JetpackGadget::~JetpackGadget()
{
    m_pLoopSound = nullptr;
    m_pIdleSound = nullptr;
}

void JetpackGadget::Start()
{
    LiveLevel::Start();
    m_pIdleSound = BaseSound::Create(kIdleSound);
    m_pLoopSound = BaseSound::Create(kLoopSound);
    m_live.m_bBoosting = m_live.m_bWasBoosting = 0;
    m_InputLink.Register(GetLive().m_InputNodeId, &GadgetOwnInputHandler<JetpackGadget>, reinterpret_cast<uintptr_t>(this));
}

void JetpackGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

void JetpackGadget::OnPostRestore()
{
    const bool bSound = IsSoundJetpackRun();
    if (!bSound) m_live = ResetJetpackLive();
    LiveLevel::OnPostRestore();
    if (!bSound) Reset();
}

bool JetpackGadget::IsSoundJetpackRun() const
{
    bool bSound = true;
    const auto require = [&bSound](bool bHolds, const char* pszCondition) {
        if (bHolds) return;
        QelAssertFailed(__FILE__, __LINE__, pszCondition);
        bSound = false;
    };
    require(m_live.m_State < kJetpack_Max, "m_State < kJetpack_Max");
    require(m_live.m_bDeployed <= 1 && m_live.m_bInfiniteFuel <= 1 && m_live.m_bChainedHandOver <= 1 &&
                m_live.m_bBoosting <= 1 && m_live.m_bWasBoosting <= 1,
            "the jetpack's flags are 0 or 1");
    require(QelFinite(m_live.m_fFuel) && QelFinite(m_live.m_fHorizontalThrust) && QelFinite(m_live.m_fVerticalThrust),
            "the jetpack's fuel and thrusts are numbers");
    return bSound;
}

// ---- Controls -------------------------------------------------------------------------------------

void JetpackGadget::Reset()
{
    if (HudMan* pHud = FindHud()) pHud->RemoveEquipFilter(m_ChainFilter);
    StopSounds();
    m_live.m_bBoosting = m_live.m_bWasBoosting = 0;
    m_live.m_State = kJetpack_Stopping;
    LiveLevel::Reset();
    ShowHud(kHudComponent_EquipNumbers, false);
    m_InputLink.Unlink();
}

void JetpackGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    float fFuel = HolderStat(kGrubStat_JetpackFuelMultiplier) * static_cast<float>(MatchSpec::GetCurrentRoundJetPackFuel());
    if (!QelFinite(fFuel) || fFuel < 0.0f) {
        QelAssertFailed(__FILE__, __LINE__, "the jetpack's fuel is a number of at least 0");
        fFuel = 0.0f;
    }
    m_live.m_fFuel = fFuel;
    m_live.m_bInfiniteFuel = MatchSpec::GetCurrentRoundJetPackInfiniteFuel() ? 1 : 0;
    m_live.m_fHorizontalThrust = m_live.m_fVerticalThrust = 0.0f;
    m_live.m_bDeployed = m_live.m_bChainedHandOver = m_live.m_bBoosting = 0;
    m_live.m_State = kJetpack_Ready;
    m_live.m_Input.SetMaskBit(kInput_EquipPanel, false);
    BuildChainFilter(GetGadgetData(), m_ChainFilter);
    m_InputLink.Link();
    m_live.m_Input.SetMaskBit(kInput_WalkLeftRight, false);
    m_live.m_Input.SetMaskBit(kInput_AimUpDown, false);
    if (BaseTurnStats* pTurn = IsSimulating() ? nullptr : BaseTurnStats::GetInstance()) pTurn->SetActionFlag(1, 1);
}

void JetpackGadget::ResetHelpers()
{
    StopSounds();
    LiveLevel::ResetHelpers();
    m_live.m_State = kJetpack_Stopping;
}

void JetpackGadget::OnTurnEnding()
{
    StopSounds();
    m_live.m_State = kJetpack_Stopping;
}

void JetpackGadget::FillHolderPhysicsData(GrubCollisionResponse& record)
{
    const uint8_t uUnwatched = m_live.m_State == kJetpack_Flying ? 0 : 1;
    record.m_bGrubContactsUnwatched = uUnwatched;
    record.m_bPayloadContactsUnwatched = uUnwatched;
    if (!m_live.m_bDeployed) return;
    if (HudMan* pHud = FindHud()) pHud->PushEquipFilter(m_ChainFilter);
}

void JetpackGadget::GetFXInfo(GadgetFXInfo& out)
{
    LiveLevel::GetFXInfo(out);
    if (m_live.m_bBoosting) ReadTweak("BoostFX", out.m_LoopFX);
}

void JetpackGadget::HandleOwnInput(const HelperEvent& event)
{
    ApplyHeldHelperEvent(m_live.m_Input, JetpackChannels(), event);
}

bool JetpackGadget::HasReleased(uint32_t uInput) const
{
    return (m_live.m_Input.GetState(uInput) & kState_Released) != 0;
}

// ---- The update -----------------------------------------------------------------------------------

void JetpackGadget::Update(GadgetUpdateRecord& record)
{
    LiveLevel::Update(record);
    UpdateChained(record);
    if (m_live.m_bChainedHandOver) {
        const BaseGadget* pChained = GadgetOfKind(GetChainedGadgetID());
        if (pChained && pChained != this && pChained->GetDeploymentCount() > 0) HandOverToChained();
    }
    switch (m_live.m_State) {
    case kJetpack_Ready: UpdateReady(record); break;
    case kJetpack_TakeOff: UpdateTakeOff(); break;
    case kJetpack_Flying: UpdateFlying(record); break;
    case kJetpack_Stopping: UpdateStopping(record); break;
    case kJetpack_Done: break;
    default: QelAssertFailed(__FILE__, __LINE__, "false"); break;
    }
}

void JetpackGadget::UpdateReady(GadgetUpdateRecord& record)
{
    if (!HasFlag(kFlag_Chained)) {
        ShowLookOnHolder();
    } else {
        ShowHud(kHudComponent_GadgetIcon, true);
    }
    if (!CanDeployInState(record) || !HasDeploymentsLeft() || !HasReleased(DeployInput())) return;

    m_live.m_Input.SetMaskBit(kInput_EquipPanel, true);
    if (HudMan* pHud = FindHud()) pHud->PushEquipFilter(m_ChainFilter);
    bool bWhileJumping = false;
    ReadTweak("CanDeployWhileJumping", bWhileJumping);
    if (record.m_bJumping && !bWhileJumping) return;
    if (!m_live.m_bDeployed) {
        m_live.m_bDeployed = 1;
        OnDeployment();
        if (BaseTurnStats* pTurn = IsSimulating() ? nullptr : BaseTurnStats::GetInstance()) {
            pTurn->SetClockRunning(1);
            pTurn->SetTurnFlag(kTurnMark_GadgetUsed, 1);
        }
    }
    m_live.m_State = kJetpack_TakeOff;
    ShowHud(kHudComponent_GadgetIcon, false);
}

void JetpackGadget::UpdateTakeOff()
{
    ShowLookOnHolder();
    StartHolderEffects();
    m_live.m_State = kJetpack_Flying;
    if (!IsSimulating()) {
        if (m_pIdleSound && !m_pIdleSound->IsPlaying()) {
            m_pIdleSound->SetAttachTarget(GetLive().m_HolderTracking);
            m_pIdleSound->Start(0);
        }
        if (m_pLoopSound && m_pLoopSound->IsPlaying()) m_pLoopSound->Stop(BaseSound::kStop_Fade);
    }
    m_live.m_Input.SetMaskBit(kInput_WalkLeftRight, true);
    m_live.m_Input.SetMaskBit(kInput_AimUpDown, true);
    ShowHud(kHudComponent_EquipNumbers, !m_live.m_bInfiniteFuel && m_live.m_fFuel > 0.0f);
}

bool JetpackGadget::MustLand() const
{
    if (HasReleased(kInput_Fire)) return true;
    if (m_live.m_fFuel <= 0.0f && !m_live.m_bInfiniteFuel) return true;
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (!pTurn) return false;
    return pTurn->GetTurnTime() == 0 || pTurn->GetDamaged(0) != 0 || pTurn->GetWaterLevel() > GetHolderPosition().y;
}

void JetpackGadget::UpdateFlying(GadgetUpdateRecord& record)
{
    ShowLookOnHolder();
    m_live.m_bWasBoosting = m_live.m_bBoosting;
    m_live.m_bBoosting = 0;
    record.m_bControllable = record.m_bCanJump = record.m_ValueB = record.m_bCanFall = record.m_bKnockable = 0;
    record.m_ActivityMode = 1;
    if (MustLand()) {
        m_live.m_State = kJetpack_Stopping;
        return;
    }
    BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if ((m_live.m_Input.GetState(kInput_EquipPanel) & PropertyInput<5>::kState_Pressed) != 0 && pTurn &&
        pTurn->GetTurnFlag(kTurnMark_GadgetUsed) && !IsSimulating())
        OpenChainPanel(m_ChainFilter);
    TakeChainedPick();
    if (!m_live.m_bInfiniteFuel && !IsSimulating()) {
        const AvatarHandle& holder = GetHolderAvatar();
        if (HudMan* pHud = HudMan::GetInstance(); pHud && holder.IsValid())
            pHud->ShowEquipNumbers(static_cast<int32_t>(static_cast<uint32_t>(std::max(m_live.m_fFuel, 0.0f))),
                                   holder.GetPosition(), {0.0f, kFuelNumberOffset});
        if (pTurn) pTurn->SetIdleTime(0);
    }
    record.m_bCanFall = record.m_bTakesFallDamage = 0;

    const float fHandling = HolderStat(kGrubStat_JetPackManoeuverabilityMultiplier);
    const float fMinVertical = ReadFloat("MinVerticalThrust") * fHandling;
    const float fMaxVertical = ReadFloat("MaxVerticalThrust") * fHandling;
    const float fMaxHorizontal = ReadFloat("MaxHorizontalThrust") * fHandling;
    const float fDeltaHorizontal = ReadFloat("DeltaHorizontalThrust") * fHandling * kFrameSeconds;
    const float fDeltaVertical = ReadFloat("DeltaVerticalThrust") * fHandling * kFrameSeconds;
    float fRate = ReadFloat("FuelBurnRate");
    if (fRate <= 0.0f) fRate = 1.0f;

    bool bSideways = false;
    const float fSideways = m_live.m_Input.GetValue(kInput_WalkLeftRight);
    if (fSideways < 0.0f) {
        m_live.m_fHorizontalThrust = std::max(m_live.m_fHorizontalThrust - fDeltaHorizontal, -fMaxHorizontal);
        bSideways = true;
    } else if (fSideways > 0.0f) {
        m_live.m_fHorizontalThrust = std::min(m_live.m_fHorizontalThrust + fDeltaHorizontal, fMaxHorizontal);
        bSideways = true;
    } else {
        m_live.m_fHorizontalThrust = 0.0f;
    }
    if (bSideways) {
        Burn(fRate);
        MarkSteered();
    }

    bool bThrustInput = bSideways;
    if (m_live.m_Input.GetValue(kInput_AimUpDown) > 0.0f) {
        MarkSteered();
        m_live.m_fVerticalThrust = std::min(std::max(m_live.m_fVerticalThrust, fMinVertical) + fDeltaVertical, fMaxVertical);
        m_live.m_bBoosting = 1;
        Burn(fRate);
        bThrustInput = true;
    } else {
        m_live.m_fVerticalThrust = ReadFloat("UpwardsThrustWhenNotBoosting");
    }
    if (bThrustInput) {
        if (m_pLoopSound && !IsSimulating() && !m_pLoopSound->IsPlaying()) {
            m_pLoopSound->SetAttachTarget(GetLive().m_HolderTracking);
            m_pLoopSound->Start(0);
        }
        record.m_bRefreshOverlaps = 1;
    } else if (m_pLoopSound && !IsSimulating() && m_pLoopSound->IsPlaying()) {
        m_pLoopSound->Stop(BaseSound::kStop_Fade);
    }
    Thrust(record);
    if (m_live.m_bBoosting != m_live.m_bWasBoosting) StartHolderEffects();
}

void JetpackGadget::Burn(float fRate)
{
    if (m_live.m_fFuel > 0.0f && !m_live.m_bInfiniteFuel) m_live.m_fFuel -= fRate;
}

void JetpackGadget::MarkSteered() const
{
    if (IsSimulating()) return;
    if (BaseTurnStats* pTurn = BaseTurnStats::GetInstance()) {
        pTurn->SetActionFlag(0, 1);
        pTurn->SetActionFlag(1, 1);
    }
    if (StatsMan* pStats = StatsMan::GetInstance()) pStats->SetTurnActivity();
}

void JetpackGadget::Thrust(GadgetUpdateRecord& record)
{
    const AvatarHandle& holder = GetHolderAvatar();
    if (!holder.IsValid()) return;
    const XVector2f v = holder.GetVelocity();
    const XVector2f at = holder.GetPosition();
    if (record.m_bTouching) {
        // A creature that can act again gets a lift that tops its climb up to the most thrust.
        const float fMaxVertical = ReadFloat("MaxVerticalThrust");
        record.m_bImpulse = 1;
        record.m_vImpulse[0] = 0.0f;
        record.m_vImpulse[1] = std::min(std::max(fMaxVertical - v.y, 0.0f), fMaxVertical);
        record.m_vImpulse[2] = 0.0f;
    }
    const float fReduction = ReadFloat("MaxSpeedThrustReduction");
    if (std::fabs(v.x) > ReadFloat("MaxHorizontalSpeed")) m_live.m_fHorizontalThrust *= fReduction;
    if (v.y > ReadFloat("MaxVerticalSpeed")) m_live.m_fVerticalThrust *= fReduction;

    float tx = m_live.m_fHorizontalThrust;
    float ty = m_live.m_fVerticalThrust;
    if (tx > 0.0f) {
        record.m_bFacing = 1;
        record.m_NewFacing = 1;
    } else if (tx < 0.0f) {
        record.m_bFacing = 1;
        record.m_NewFacing = 0;
    }
    // With no sideways push the remaining sideways speed is damped.
    if (std::fabs(tx) < 0.00001f && std::fabs(v.x) > 0.00001f) tx = -kFrameSeconds * v.x;
    if (at.y > kCeiling) ty = 0.0f;
    if (tx * tx + ty * ty > 1e-10f) {
        record.m_bImpulse = 1;
        record.m_vImpulse[0] = tx;
        record.m_vImpulse[1] = ty;
        record.m_vImpulse[2] = 0.0f;
    }
}

void JetpackGadget::TakeChainedPick()
{
    int32_t nKind = kGadget_Max;
    if (TakeChainPick(nKind)) m_live.m_bChainedHandOver = (nKind == kGadget_Drill || nKind == kGadget_Parachute) ? 1 : 0;
}

void JetpackGadget::UpdateStopping(GadgetUpdateRecord& record)
{
    if (GrubPoser* pPoser = IsSimulating() ? nullptr : GetHolderPoser()) pPoser->ResetPose();
    StopSounds();
    record.m_bTakesFallDamage = 1;
    m_live.m_Input.SetMaskBit(kInput_WalkLeftRight, false);
    m_live.m_Input.SetMaskBit(kInput_AimUpDown, false);
    ShowHud(kHudComponent_EquipNumbers, false);
    if (HudMan* pHud = FindHud()) pHud->RemoveEquipFilter(m_ChainFilter);
    ShowHud(kHudComponent_GadgetIcon, false);
    if (!IsTurnEnding() && HasDeploymentsLeft()) {
        m_live.m_State = kJetpack_Ready;
        return;
    }
    Complete();
    m_live.m_State = kJetpack_Done;
}

// ---- Services -------------------------------------------------------------------------------------

void JetpackGadget::StopSounds()
{
    if (IsSimulating()) return;
    if (m_pIdleSound && m_pIdleSound->IsPlaying()) {
        m_pIdleSound->Stop(BaseSound::kStop_KeyOff);
        const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
        const XVector3f at = pTurn ? pTurn->GetTurnPosition() : XVector3f{0.0f, 0.0f, 0.0f};
        PlayOneShot(kReleaseSound, {at.x, at.y});
    }
    if (m_pLoopSound && m_pLoopSound->IsPlaying()) m_pLoopSound->Stop(BaseSound::kStop_Now);
}

float JetpackGadget::ReadFloat(const char* pszKey) const
{
    // A tweak that is no number counts as 0: the creature's flight must never see one.
    float fValue = 0.0f;
    ReadTweak(pszKey, fValue);
    if (QelFinite(fValue)) return fValue;
    if (!m_bReportedBadTweak) {
        m_bReportedBadTweak = true;
        QelAssertFailed(__FILE__, __LINE__, "the jetpack's tweaks are numbers");
    }
    return 0.0f;
}

float JetpackGadget::HolderStat(uint32_t uStat) const
{
    const GrubStats* pStats = GrubStats::GetInstance();
    const int32_t nGrub = GetHolderCreatureId();
    const float fValue = pStats && nGrub >= 0 ? pStats->GetStat(nGrub, uStat) : 1.0f;
    return QelFinite(fValue) ? fValue : 0.0f;
}
