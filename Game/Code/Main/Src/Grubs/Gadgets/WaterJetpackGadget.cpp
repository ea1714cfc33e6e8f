/*
 * Flies the holder on two water jets, adding thrust flags and a pair of emitters to the inherited
 * flight. On a flying frame the steering sets the flags, the flags choose the effects and can
 * switch the sprays, and the emitters follow the holder. The emitter handles are owned here:
 * StartJets spawns the pair and StopJets destroys it. They are part of the live state, so
 * OnPostRestore checks them before the base's restore runs.
 */
#include "Grubs/Gadgets/WaterJetpackGadget.h"

#include "Grubs/Physics/DynamicWaterEmitterMan.h"

#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(WaterJetpackGadget, BaseGadget, XEntityClass, &CLSID_WaterJetpackGadget);

namespace {

constexpr JetFlightNames kWaterJetpackNames = {WaterJetpackGadget::kInputName, WaterJetpackGadget::kIdleSound,
                                               WaterJetpackGadget::kLoopSound, "water jetpack", "m_State < kWaterJetpack_Max"};

WaterJetpackLive ResetWaterJetpackLive()
{
    WaterJetpackLive live{};
    live.m_Flight.m_State = WaterJetpackGadget::kWaterJetpack_Ready;
    live.m_Flight.m_Input.Reset();
    live.m_LeftEmitter = kInvalidWaterHandle;
    live.m_RightEmitter = kInvalidWaterHandle;
    return live;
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

WaterJetpackGadget::WaterJetpackGadget() : LiveLevel(kWaterJetpackNames)
{
    // The whole-run assignment below writes in place, so m_live.m_Flight keeps the address it has
    // here.
    BindFlight(m_live.m_Flight);
    m_live = ResetWaterJetpackLive();
}

void WaterJetpackGadget::Start()
{
    LiveLevel::Start();
    m_live.m_bThrustRight = m_live.m_bThrustLeft = m_live.m_bThrustingBoth = 0;
    StartFlight(0);
}

void WaterJetpackGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

void WaterJetpackGadget::OnPostRestore()
{
    // The verdict must be about the restored values, which the next step may overwrite, so it is
    // kept for the Reset that follows the base's restore.
    const bool bSound = IsSoundWaterJetpackRun();
    // A run that does not hold names no emitter of ours: none is removed for it.
    if (!bSound) m_live = ResetWaterJetpackLive();
    LiveLevel::OnPostRestore();
    if (!bSound) Reset();
}

bool WaterJetpackGadget::IsSoundWaterJetpackRun() const
{
    const WaterJetpackLive& ld = m_live;
    bool bSound = IsSoundFlight(ld.m_bThrustRight <= 1 && ld.m_bThrustLeft <= 1 && ld.m_bThrustingBoth <= 1);
    // Two equal handles would have both jets place and destroy one emitter. Left 5 with right 5
    // fails, both none passes, and so does none beside a known 5.
    if (!(IsKnownEmitter(ld.m_LeftEmitter) && IsKnownEmitter(ld.m_RightEmitter) &&
          (ld.m_LeftEmitter == kInvalidWaterHandle || ld.m_LeftEmitter != ld.m_RightEmitter))) {
        QelAssertFailed(__FILE__, __LINE__, "the water jetpack's emitters are none or the emitter manager's");
        bSound = false;
    }
    return bSound;
}

void WaterJetpackGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    m_live.m_bThrustRight = m_live.m_bThrustLeft = m_live.m_bThrustingBoth = 0;
}

void WaterJetpackGadget::GetFXInfo(GadgetFXInfo& out)
{
    LiveLevel::GetFXInfo(out);
    if (m_live.m_bThrustRight || m_live.m_bThrustLeft) ReadTweak("BoostFX", out.m_LoopFX);
}

bool WaterJetpackGadget::HasLandingInput() const
{
    return HasLatch(kInput_Fire, kLatch_ReleasedEither) || HasLatch(kInput_AltFire, kLatch_Pressed);
}

// ---- The flight -----------------------------------------------------------------------------------

void WaterJetpackGadget::UpdateTakeOff()
{
    ShowLookOnHolder();
    PlaySecondFirePose();
    TakeOff(BaseSound::kStop_Now);
}

void WaterJetpackGadget::UpdateFlying(GadgetUpdateRecord& record)
{
    ShowLookOnHolder();
    // The last frame's flags are folded into m_bThrustingBoth before they are cleared, to be
    // compared with the new ones further down. Clearing them here also means that a frame which
    // stops the jets leaves no thrust set.
    m_live.m_bThrustingBoth = (m_live.m_bThrustRight && m_live.m_bThrustLeft) ? 1 : 0;
    m_live.m_bThrustRight = m_live.m_bThrustLeft = 0;
    if (BeginFlyingFrame(record)) {
        StopJets();
        return;
    }
    // A boost drives both jets, a sideways push the jet of its side.
    const Steering steering = Steer(record);
    m_live.m_bThrustLeft = steering.m_bLeft || steering.m_bUp ? 1 : 0;
    m_live.m_bThrustRight = steering.m_bRight || steering.m_bUp ? 1 : 0;
    // The lift when touching stays within 0..MaxVerticalThrust.
    Thrust(record, true);
    // Effects and pose restart only when the both-jets state changes, not on every frame. After a
    // frame pushing left only, an upward boost sets both flags, so true is compared with false and
    // they restart.
    if ((m_live.m_bThrustRight && m_live.m_bThrustLeft) != (m_live.m_bThrustingBoth != 0)) {
        StartHolderEffects();
        PlaySecondFirePose();
    }
    PlaceEmitters();
}

// ---- The jets -------------------------------------------------------------------------------------

void WaterJetpackGadget::StartJets()
{
    // Destroys an earlier pair first, since the new handles overwrite the old ones and those
    // emitters could no longer be reached from here.
    StopJets();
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
    // The right jet mirrors the left: with WaterVelocityX at 40, the left gets 40 and the right
    // -40.
    m_live.m_RightEmitter = pEmitters->SpawnEmitter(fSpread, fRate, fPeriod, fInterval, false, at, {-fVelocityX, fVelocityY});
}

void WaterJetpackGadget::PlaceEmitters()
{
    DynamicWaterEmitterMan* pEmitters = DynamicWaterEmitterMan::GetInstance();
    if (!pEmitters) return;
    const XVector2f at = GetHolderPosition();
    const float fOffsetX = ReadFloat("WaterOffsetX");
    const float fOffsetY = ReadFloat("WaterOffsetY");
    // With the holder at (100, 50) and offsets of 10 and -5, the left jet sits at (90, 45) and the
    // right one at (110, 45).
    pEmitters->SetEmitterPosition(m_live.m_LeftEmitter, {at.x - fOffsetX, at.y + fOffsetY});
    pEmitters->SetEmitterPosition(m_live.m_RightEmitter, {at.x + fOffsetX, at.y + fOffsetY});
    bool bOnBoost = false;
    ReadTweak("WaterOnBoost", bOnBoost);
    if (!bOnBoost) return;
    // Each jet sprays while the push it gives is on: the left one pushes right.
    pEmitters->SetEmitterEnabled(m_live.m_LeftEmitter, m_live.m_bThrustRight != 0);
    pEmitters->SetEmitterEnabled(m_live.m_RightEmitter, m_live.m_bThrustLeft != 0);
}

void WaterJetpackGadget::StopJets()
{
    if (DynamicWaterEmitterMan* pEmitters = DynamicWaterEmitterMan::GetInstance()) {
        pEmitters->DestroyEmitter(m_live.m_LeftEmitter);
        pEmitters->DestroyEmitter(m_live.m_RightEmitter);
    }
    // Cleared even without a manager, so that neither a second stop nor a saved state names
    // emitters already given up.
    m_live.m_LeftEmitter = kInvalidWaterHandle;
    m_live.m_RightEmitter = kInvalidWaterHandle;
}
