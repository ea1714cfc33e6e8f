#include "Grubs/Gadgets/WaterJetpackGadget.h"

#include "Grubs/Creatures/GrubPoser.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/StatsMan.h"
#include "Grubs/Gadgets/GadgetChaining.h"
#include "Grubs/Hud/HudComponents.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/CollisionResponseTables.h"
#include "Grubs/Physics/DynamicWaterEmitterMan.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <algorithm>
#include <cmath>

GRUBS_IMPLEMENT_TASK_CLASS(WaterJetpackGadget, BaseGadget, XEntityClass, &CLSID_WaterJetpackGadget);

namespace {

constexpr const char* kWaterJetpackChannels[] = {"Fire", "AltFire", "WalkLeftRight", "AimUpDown", "EquipPanel"};

HelperChannels& WaterJetpackChannels()
{
    static HelperChannels s_Channels(kWaterJetpackChannels);
    return s_Channels;
}

WaterJetpackLive ResetWaterJetpackLive()
{
    WaterJetpackLive live{};
    live.m_State = WaterJetpackGadget::kWaterJetpack_Ready;
    live.m_Input.Reset();
    live.m_LeftEmitter = kInvalidWaterHandle;
    live.m_RightEmitter = kInvalidWaterHandle;
    return live;
}

void ShowHud(int32_t nComponent, bool bOn)
{
    if (g_SimulationMode) return;
    if (HudMan* pHud = HudMan::GetInstance()) pHud->ShowComponent(nComponent, bOn, false);
}

// None, or a handle the emitter manager resolves.
bool IsKnownEmitter(uint32_t uHandle)
{
    if (uHandle == kInvalidWaterHandle) return true;
    const DynamicWaterEmitterMan* pEmitters = DynamicWaterEmitterMan::GetInstance();
    return pEmitters && pEmitters->IsValidEmitter(uHandle);
}

}  // namespace

// ---- Life cycle -----------------------------------------------------------------------------------

WaterJetpackGadget::WaterJetpackGadget()
{
    m_live = ResetWaterJetpackLive();
}

WaterJetpackGadget::~WaterJetpackGadget()
{
    m_pLoopSound = nullptr;
    m_pIdleSound = nullptr;
}

void WaterJetpackGadget::Start()
{
    LiveLevel::Start();
    m_pIdleSound = BaseSound::Create(kIdleSound);
    m_pLoopSound = BaseSound::Create(kLoopSound);
    m_live.m_bThrustRight = m_live.m_bThrustLeft = m_live.m_bThrustingBoth = 0;
    m_InputLink.Register(0, &GadgetOwnInputHandler<WaterJetpackGadget>, reinterpret_cast<uintptr_t>(this));
}

void WaterJetpackGadget::OnKill()
{
    RemoveEmitters();
    LiveLevel::OnKill();
}

void WaterJetpackGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

void WaterJetpackGadget::OnPostRestore()
{
    const bool bSound = IsSoundWaterJetpackRun();
    // A run that does not hold names no emitter of ours: none is removed for it.
    if (!bSound) m_live = ResetWaterJetpackLive();
    LiveLevel::OnPostRestore();
    if (!bSound) Reset();
}

bool WaterJetpackGadget::IsSoundWaterJetpackRun() const
{
    bool bSound = true;
    const auto require = [&bSound](bool bHolds, const char* pszCondition) {
        if (bHolds) return;
        QelAssertFailed(__FILE__, __LINE__, pszCondition);
        bSound = false;
    };
    const WaterJetpackLive& ld = m_live;
    require(ld.m_State < kWaterJetpack_Max, "m_State < kWaterJetpack_Max");
    require(ld.m_bDeployed <= 1 && ld.m_bUnlimitedFuel <= 1 && ld.m_bChainedTakesOver <= 1 && ld.m_bThrustRight <= 1 &&
                ld.m_bThrustLeft <= 1 && ld.m_bThrustingBoth <= 1,
            "the water jetpack's flags are 0 or 1");
    require(QelFinite(ld.m_fFuel) && QelFinite(ld.m_fHorizontalThrust) && QelFinite(ld.m_fVerticalThrust),
            "the water jetpack's fuel and thrusts are numbers");
    require(IsKnownEmitter(ld.m_LeftEmitter) && IsKnownEmitter(ld.m_RightEmitter) &&
                (ld.m_LeftEmitter == kInvalidWaterHandle || ld.m_LeftEmitter != ld.m_RightEmitter),
            "the water jetpack's emitters are none or the emitter manager's");
    return bSound;
}

// ---- Controls -------------------------------------------------------------------------------------

void WaterJetpackGadget::Reset()
{
    if (HudMan* pHud = FindHud()) pHud->RemoveEquipFilter(m_ChainFilter);
    StopSounds();
    RemoveEmitters();
    m_live.m_bThrustRight = m_live.m_bThrustLeft = m_live.m_bThrustingBoth = 0;
    m_live.m_State = kWaterJetpack_Landing;
    LiveLevel::Reset();
    ShowHud(kHudComponent_EquipNumbers, false);
    m_InputLink.Unlink();
}

void WaterJetpackGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    float fFuel = HolderStat(kGrubStat_JetpackFuelMultiplier) * static_cast<float>(MatchSpec::GetCurrentRoundJetPackFuel());
    if (!QelFinite(fFuel) || fFuel < 0.0f) {
        QelAssertFailed(__FILE__, __LINE__, "the water jetpack's fuel is a number of at least 0");
        fFuel = 0.0f;
    }
    m_live.m_fFuel = fFuel;
    m_live.m_bUnlimitedFuel = MatchSpec::GetCurrentRoundJetPackInfiniteFuel() ? 1 : 0;
    m_live.m_fHorizontalThrust = m_live.m_fVerticalThrust = 0.0f;
    m_live.m_bDeployed = m_live.m_bChainedTakesOver = 0;
    m_live.m_bThrustRight = m_live.m_bThrustLeft = m_live.m_bThrustingBoth = 0;
    m_live.m_State = kWaterJetpack_Ready;
    m_live.m_Input.SetMaskBit(kInput_EquipPanel, false);
    BuildChainFilter(GetGadgetData(), m_ChainFilter);
    m_InputLink.Link();
    m_live.m_Input.SetMaskBit(kInput_WalkLeftRight, false);
    m_live.m_Input.SetMaskBit(kInput_AimUpDown, false);
    if (BaseTurnStats* pTurn = IsSimulating() ? nullptr : BaseTurnStats::GetInstance()) pTurn->SetActionFlag(1, 1);
}

void WaterJetpackGadget::ResetHelpers()
{
    StopSounds();
    LiveLevel::ResetHelpers();
    m_live.m_State = kWaterJetpack_Landing;
}

void WaterJetpackGadget::OnTurnEnding()
{
    StopSounds();
    // The turn's end may be the gadget's last update: its jets go now.
    RemoveEmitters();
    m_live.m_State = kWaterJetpack_Landing;
}

void WaterJetpackGadget::FillHolderPhysicsData(GrubCollisionResponse& record)
{
    const uint8_t uUnwatched = m_live.m_State == kWaterJetpack_Flying ? 0 : 1;
    record.m_bGrubContactsUnwatched = uUnwatched;
    record.m_bPayloadContactsUnwatched = uUnwatched;
    if (!m_live.m_bDeployed) return;
    if (HudMan* pHud = FindHud()) pHud->PushEquipFilter(m_ChainFilter);
}

void WaterJetpackGadget::GetFXInfo(GadgetFXInfo& out)
{
    LiveLevel::GetFXInfo(out);
    if (m_live.m_bThrustRight || m_live.m_bThrustLeft) ReadTweak("BoostFX", out.m_LoopFX);
}

void WaterJetpackGadget::HandleOwnInput(const HelperEvent& event)
{
    ApplyHeldHelperEvent(m_live.m_Input, WaterJetpackChannels(), event);
}

bool WaterJetpackGadget::HasLatch(uint32_t uInput, uint8_t uLatches) const
{
    return (m_live.m_Input.GetState(uInput) & uLatches) != 0;
}

// ---- The update -----------------------------------------------------------------------------------

void WaterJetpackGadget::Update(GadgetUpdateRecord& record)
{
    LiveLevel::Update(record);
    UpdateChained(record);
    if (m_live.m_bChainedTakesOver) {
        const BaseGadget* pChained = GadgetOfKind(GetChainedGadgetID());
        if (pChained && pChained != this && pChained->GetDeploymentCount() > 0) HandOverToChained();
    }
    switch (m_live.m_State) {
    case kWaterJetpack_Ready: UpdateReady(record); break;
    case kWaterJetpack_TakeOff:
        ShowLookOnHolder();
        UpdateTakeOff();
        break;
    case kWaterJetpack_Flying: UpdateFlying(record); break;
    case kWaterJetpack_Landing: UpdateLanding(record); break;
    case kWaterJetpack_Done: break;
    default: QelAssertFailed(__FILE__, __LINE__, "false"); break;
    }
}

void WaterJetpackGadget::UpdateReady(GadgetUpdateRecord& record)
{
    if (HasFlag(kFlag_Chained)) {
        ShowHud(kHudComponent_GadgetIcon, true);
    } else {
        ShowLookOnHolder();
    }
    if (!CanDeployInState(record) || !HasDeploymentsLeft() || !HasLatch(kInput_Fire, kState_Released)) return;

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
    m_live.m_State = kWaterJetpack_TakeOff;
    ShowHud(kHudComponent_GadgetIcon, false);
    SpawnEmitters();
}

void WaterJetpackGadget::UpdateTakeOff()
{
    PlaySecondFirePose();
    m_live.m_State = kWaterJetpack_Flying;
    if (!IsSimulating()) {
        if (m_pIdleSound && !m_pIdleSound->IsPlaying()) {
            m_pIdleSound->SetAttachTarget(GetLive().m_HolderTracking);
            m_pIdleSound->Start(0);
        }
        if (m_pLoopSound && m_pLoopSound->IsPlaying()) m_pLoopSound->Stop(BaseSound::kStop_Now);
    }
    m_live.m_Input.SetMaskBit(kInput_WalkLeftRight, true);
    m_live.m_Input.SetMaskBit(kInput_AimUpDown, true);
    ShowHud(kHudComponent_EquipNumbers, !m_live.m_bUnlimitedFuel && m_live.m_fFuel > 0.0f);
}

bool WaterJetpackGadget::MustLand() const
{
    if (HasLatch(kInput_Fire, kState_Released) || HasLatch(kInput_AltFire, kState_Pressed)) return true;
    if (m_live.m_fFuel <= 0.0f && !m_live.m_bUnlimitedFuel) return true;
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (!pTurn) return false;
    return pTurn->GetTurnTime() == 0 || pTurn->GetDamaged(0) != 0 || pTurn->GetWaterLevel() > GetHolderPosition().y;
}

void WaterJetpackGadget::UpdateFlying(GadgetUpdateRecord& record)
{
    ShowLookOnHolder();
    m_live.m_bThrustingBoth = (m_live.m_bThrustRight && m_live.m_bThrustLeft) ? 1 : 0;
    m_live.m_bThrustRight = m_live.m_bThrustLeft = 0;
    record.m_bControllable = record.m_bCanJump = record.m_ValueB = record.m_bCanFall = record.m_bKnockable = 0;
    record.m_ActivityMode = 1;
    if (MustLand()) {
        m_live.m_State = kWaterJetpack_Landing;
        RemoveEmitters();
        return;
    }
    BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (HasLatch(kInput_EquipPanel, PropertyInput<5>::kState_Pressed) && pTurn && pTurn->GetTurnFlag(kTurnMark_GadgetUsed) &&
        !IsSimulating())
        OpenChainPanel(m_ChainFilter);
    int32_t nKind = kGadget_Max;
    if (TakeChainPick(nKind)) m_live.m_bChainedTakesOver = (nKind == kGadget_Drill || nKind == kGadget_Parachute) ? 1 : 0;
    if (!m_live.m_bUnlimitedFuel && !IsSimulating()) {
        const AvatarHandle& holder = GetHolderAvatar();
        if (HudMan* pHud = HudMan::GetInstance(); pHud && holder.IsValid())
            pHud->ShowEquipNumbers(static_cast<int32_t>(static_cast<uint32_t>(std::max(m_live.m_fFuel, 0.0f))),
                                   holder.GetPosition(), {0.0f, kFuelNumberOffset});
        if (pTurn) pTurn->SetIdleTime(0);
    }
    record.m_bCanFall = record.m_bTakesFallDamage = 0;
    SteerAndBoost(record);
    Thrust(record);
    if ((m_live.m_bThrustRight && m_live.m_bThrustLeft) != (m_live.m_bThrustingBoth != 0)) {
        StartHolderEffects();
        PlaySecondFirePose();
    }
    PlaceEmitters();
}

void WaterJetpackGadget::SteerAndBoost(GadgetUpdateRecord& record)
{
    const float fHandling = HolderStat(kGrubStat_JetPackManoeuverabilityMultiplier);
    const float fMinVertical = ReadFloat("MinVerticalThrust") * fHandling;
    const float fMaxVertical = ReadFloat("MaxVerticalThrust") * fHandling;
    const float fMaxHorizontal = ReadFloat("MaxHorizontalThrust") * fHandling;
    const float fDeltaHorizontal = ReadFloat("DeltaHorizontalThrust") * fHandling * kFrameSeconds;
    const float fDeltaVertical = ReadFloat("DeltaVerticalThrust") * fHandling * kFrameSeconds;
    float fRate = ReadFloat("FuelBurnRate");
    if (fRate <= 0.0f) fRate = 1.0f;

    const float fSideways = m_live.m_Input.GetValue(kInput_WalkLeftRight);
    if (fSideways < 0.0f) {
        MarkSteered();
        m_live.m_fHorizontalThrust = std::max(m_live.m_fHorizontalThrust - fDeltaHorizontal, -fMaxHorizontal);
        Burn(fRate);
        m_live.m_bThrustLeft = 1;
    } else if (fSideways > 0.0f) {
        MarkSteered();
        m_live.m_fHorizontalThrust = std::min(m_live.m_fHorizontalThrust + fDeltaHorizontal, fMaxHorizontal);
        Burn(fRate);
        m_live.m_bThrustRight = 1;
    } else {
        m_live.m_fHorizontalThrust = 0.0f;
    }

    bool bUp = false;
    if (m_live.m_Input.GetValue(kInput_AimUpDown) > 0.0f) {
        MarkSteered();
        m_live.m_fVerticalThrust = std::min(std::max(m_live.m_fVerticalThrust, fMinVertical) + fDeltaVertical, fMaxVertical);
        m_live.m_bThrustRight = m_live.m_bThrustLeft = 1;
        Burn(fRate);
        bUp = true;
    } else {
        m_live.m_fVerticalThrust = ReadFloat("UpwardsThrustWhenNotBoosting");
    }
    const bool bThrust = bUp || m_live.m_bThrustRight || m_live.m_bThrustLeft;
    if (bThrust) {
        if (m_pLoopSound && !IsSimulating() && !m_pLoopSound->IsPlaying()) {
            m_pLoopSound->SetAttachTarget(GetLive().m_HolderTracking);
            m_pLoopSound->Start(0);
        }
        record.m_bRefreshOverlaps = 1;
    } else if (m_pLoopSound && !IsSimulating() && m_pLoopSound->IsPlaying()) {
        m_pLoopSound->Stop(BaseSound::kStop_Fade);
    }
}

void WaterJetpackGadget::Burn(float fRate)
{
    if (m_live.m_fFuel > 0.0f && !m_live.m_bUnlimitedFuel) m_live.m_fFuel -= fRate;
}

void WaterJetpackGadget::MarkSteered() const
{
    if (IsSimulating()) return;
    if (BaseTurnStats* pTurn = BaseTurnStats::GetInstance()) {
        pTurn->SetActionFlag(0, 1);
        pTurn->SetActionFlag(1, 1);
    }
    if (StatsMan* pStats = StatsMan::GetInstance()) pStats->SetTurnActivity();
}

void WaterJetpackGadget::Thrust(GadgetUpdateRecord& record)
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
        record.m_vImpulse[1] = std::clamp(fMaxVertical - v.y, 0.0f, std::max(fMaxVertical, 0.0f));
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
    if (std::fabs(tx) < 0.00001f && std::fabs(v.x) > 0.00001f) tx = -v.x * kFrameSeconds;
    if (at.y > kCeiling) ty = 0.0f;
    if (tx * tx + ty * ty > 1e-10f) {
        record.m_bImpulse = 1;
        record.m_vImpulse[0] = tx;
        record.m_vImpulse[1] = ty;
        record.m_vImpulse[2] = 0.0f;
    }
}

void WaterJetpackGadget::UpdateLanding(GadgetUpdateRecord& record)
{
    if (GrubPoser* pPoser = IsSimulating() ? nullptr : GetHolderPoser()) pPoser->ResetPose();
    StopSounds();
    record.m_bTakesFallDamage = 1;
    m_live.m_Input.SetMaskBit(kInput_WalkLeftRight, false);
    m_live.m_Input.SetMaskBit(kInput_AimUpDown, false);
    ShowHud(kHudComponent_EquipNumbers, false);
    if (HudMan* pHud = FindHud()) pHud->RemoveEquipFilter(m_ChainFilter);
    ShowHud(kHudComponent_GadgetIcon, false);
    RemoveEmitters();
    if (!IsTurnEnding() && HasDeploymentsLeft()) {
        m_live.m_State = kWaterJetpack_Ready;
        return;
    }
    Complete();
    m_live.m_State = kWaterJetpack_Done;
}

// ---- The jets -------------------------------------------------------------------------------------

void WaterJetpackGadget::SpawnEmitters()
{
    RemoveEmitters();
    DynamicWaterEmitterMan* pEmitters = DynamicWaterEmitterMan::GetInstance();
    if (!pEmitters) return;
    const float fSpread = ReadFloat("WaterSpread");
    const float fRate = ReadFloat("WaterEmissionRate");
    const float fPeriod = ReadFloat("WaterEmissionPeriod");
    const float fInterval = ReadFloat("WaterEmissionInterval");
    const float fVelocityX = ReadFloat("WaterVelocityX");
    const float fVelocityY = ReadFloat("WaterVelocityY");
    const XVector2f at = GetHolderPosition();
    m_live.m_LeftEmitter = pEmitters->SpawnEmitter(fSpread, fRate, fPeriod, fInterval, false, at, {fVelocityX, fVelocityY});
    m_live.m_RightEmitter = pEmitters->SpawnEmitter(fSpread, fRate, fPeriod, fInterval, false, at, {-fVelocityX, fVelocityY});
}

void WaterJetpackGadget::PlaceEmitters()
{
    DynamicWaterEmitterMan* pEmitters = DynamicWaterEmitterMan::GetInstance();
    if (!pEmitters) return;
    const XVector2f at = GetHolderPosition();
    const float fOffsetX = ReadFloat("WaterOffsetX");
    const float fOffsetY = ReadFloat("WaterOffsetY");
    pEmitters->SetEmitterPosition(m_live.m_LeftEmitter, {at.x - fOffsetX, at.y + fOffsetY});
    pEmitters->SetEmitterPosition(m_live.m_RightEmitter, {at.x + fOffsetX, at.y + fOffsetY});
    bool bOnBoost = false;
    ReadTweak("WaterOnBoost", bOnBoost);
    if (!bOnBoost) return;
    // Each jet sprays while the push it gives is on: the left one pushes right.
    pEmitters->SetEmitterEnabled(m_live.m_LeftEmitter, m_live.m_bThrustRight != 0);
    pEmitters->SetEmitterEnabled(m_live.m_RightEmitter, m_live.m_bThrustLeft != 0);
}

void WaterJetpackGadget::RemoveEmitters()
{
    if (DynamicWaterEmitterMan* pEmitters = DynamicWaterEmitterMan::GetInstance()) {
        pEmitters->DestroyEmitter(m_live.m_LeftEmitter);
        pEmitters->DestroyEmitter(m_live.m_RightEmitter);
    }
    m_live.m_LeftEmitter = kInvalidWaterHandle;
    m_live.m_RightEmitter = kInvalidWaterHandle;
}

// ---- Services -------------------------------------------------------------------------------------

void WaterJetpackGadget::StopSounds()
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

float WaterJetpackGadget::ReadFloat(const char* pszKey) const
{
    // A tweak that is no number counts as 0: the creature's flight and the water never see one.
    float fValue = 0.0f;
    ReadTweak(pszKey, fValue);
    if (QelFinite(fValue)) return fValue;
    if (!m_bReportedBadTweak) {
        m_bReportedBadTweak = true;
        QelAssertFailed(__FILE__, __LINE__, "the water jetpack's tweaks are numbers");
    }
    return 0.0f;
}

float WaterJetpackGadget::HolderStat(uint32_t uStat) const
{
    const GrubStats* pStats = GrubStats::GetInstance();
    const int32_t nGrub = GetHolderCreatureId();
    const float fValue = pStats && nGrub >= 0 ? pStats->GetStat(nGrub, uStat) : 1.0f;
    return QelFinite(fValue) ? fValue : 0.0f;
}
