/*
 * Adds the boost to the jet packs' shared flight: two marks say whether the holder boosts in this
 * frame and did in the one before, and a change between them restarts the holder's effects.
 * UpdateTakeOff and UpdateFlying hand most of the work back to the base's TakeOff,
 * BeginFlyingFrame, Steer and Thrust. A restored run is checked before the base levels work on it.
 */
#include "Grubs/Gadgets/JetpackGadget.h"

GRUBS_IMPLEMENT_TASK_CLASS(JetpackGadget, BaseGadget, XEntityClass, &CLSID_JetpackGadget);

namespace {

constexpr JetFlightNames kJetpackNames = {JetpackGadget::kInputName, JetpackGadget::kIdleSound, JetpackGadget::kLoopSound,
                                          "jetpack", "m_State < kJetpack_Max"};

JetpackLive ResetJetpackLive()
{
    JetpackLive live{};
    live.m_Flight.m_State = JetpackGadget::kJetpack_Ready;
    live.m_Flight.m_Input.Reset();
    return live;
}

}  // namespace

// ---- Life cycle -----------------------------------------------------------------------------------

JetpackGadget::JetpackGadget() : LiveLevel(kJetpackNames)
{
    BindFlight(m_live.m_Flight);
    m_live = ResetJetpackLive();
}

void JetpackGadget::Start()
{
    LiveLevel::Start();
    m_live.m_bBoosting = m_live.m_bWasBoosting = 0;
    StartFlight(GetLive().m_InputNodeId);
}

void JetpackGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

void JetpackGadget::OnPostRestore()
{
    // Judged before anything else uses the run: a bad one is replaced first, so the base restores
    // over valid values, and the full Reset waits until the base has finished.
    const bool bSound = IsSoundJetpackRun();
    if (!bSound) m_live = ResetJetpackLive();
    LiveLevel::OnPostRestore();
    if (!bSound) Reset();
}

bool JetpackGadget::IsSoundJetpackRun() const
{
    return IsSoundFlight(m_live.m_bBoosting <= 1 && m_live.m_bWasBoosting <= 1);
}

void JetpackGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    m_live.m_bBoosting = 0;
}

void JetpackGadget::GetFXInfo(GadgetFXInfo& out)
{
    LiveLevel::GetFXInfo(out);
    if (m_live.m_bBoosting) ReadTweak("BoostFX", out.m_LoopFX);
}

// ---- The flight -----------------------------------------------------------------------------------

void JetpackGadget::UpdateTakeOff()
{
    ShowLookOnHolder();
    StartHolderEffects();
    StartHolderLoopEffect();
    TakeOff(BaseSound::kStop_Fade);
}

void JetpackGadget::UpdateFlying(GadgetUpdateRecord& record)
{
    ShowLookOnHolder();
    // Shifted before BeginFlyingFrame can return, so a frame that ends the flight leaves no boost
    // set.
    m_live.m_bWasBoosting = m_live.m_bBoosting;
    m_live.m_bBoosting = 0;
    if (BeginFlyingFrame(record)) return;
    m_live.m_bBoosting = Steer(record).m_bUp ? 1 : 0;
    Thrust(record, false);
    // The loop effect follows the boost: "BoostFX" while boosting, "LoopFX" otherwise.
    if (m_live.m_bBoosting != m_live.m_bWasBoosting) {
        StartHolderEffects();
        StartHolderLoopEffect();
    }
}
