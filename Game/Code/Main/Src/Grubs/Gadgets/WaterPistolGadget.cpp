/*
 * Runs the water pistol as a state machine that turns one held Fire into a timed squirt of
 * separate water drops. UpdateSelected starts the squirt and sets its end time, UpdateLaunching
 * hands out the drops until that time, and UpdateFinishing puts the look away and completes the
 * use. Advance decides which state follows. The squirt and finishing states override the holder's
 * water flow each frame, so the finishing step, a reset and the turn's end each put the creature's
 * own value back.
 */
#include "Grubs/Gadgets/WaterPistolGadget.h"

#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Gadgets/GadgetTime.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/World/DynamicWaterMan.h"

#include "XBase/StandardWrappers.h"

#include <limits>

GRUBS_IMPLEMENT_TASK_CLASS(WaterPistolGadget, DirectFireGadget, XEntityClass, &CLSID_WaterPistolGadget);

// ---- Life cycle -----------------------------------------------------------------------------------

void WaterPistolGadget::Reset()
{
    // The state is tested before the base reset, so the decision does not depend on what that call
    // leaves in it. Outside these two states the holder's flow is left alone.
    if (GetState() == kLaunching || GetState() == kFinishing) RestoreHolderWaterFlow();
    LiveLevel::Reset();
}

void WaterPistolGadget::OnTurnEnding()
{
    if (GetState() == kLaunching || GetState() == kFinishing) RestoreHolderWaterFlow();
    LiveLevel::OnTurnEnding();
}

void WaterPistolGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    ReadSquirtTweaks();
    m_live = WaterPistolLive{};
    SetInputNodeActive(kNode_AimAngle, true);
}

// Each value is zeroed before it is read, so nothing carries over from an earlier item. The rate
// is turned into an interval in seconds: a "FlowRate" of 20 gives 0.05. Zero, negative, NaN and
// infinite rates take the infinite interval, which also avoids a division by zero.
void WaterPistolGadget::ReadSquirtTweaks()
{
    float fFlowRate = 0.0f;
    m_fWaterSpread = 0.0f;
    m_fWaterPressure = 0.0f;
    m_nNozzleSize = 0;
    ReadTweak("FlowRate", fFlowRate);
    ReadTweak("WaterSpread", m_fWaterSpread);
    ReadTweak("WaterPresure", m_fWaterPressure);
    ReadTweak("NozelSize", m_nNozzleSize);
    // A rate that is no positive number leaves one drop a squirt.
    m_fDropInterval = fFlowRate > 0.0f && QelFinite(fFlowRate) ? 1.0f / fFlowRate : std::numeric_limits<float>::infinity();
}

void WaterPistolGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

void WaterPistolGadget::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    // The tweak copies are not live state: a loaded item gives them again.
    if (GetGadgetData()) ReadSquirtTweaks();
    bool bSound = IsRestoredDeadline(m_live.m_SquirtEndTime, "SquirtEndTime within a day");
    // The non-short-circuit &= checks the second deadline even if the first has failed. One bad
    // time discards both, since the run is cleared as a whole before the reset.
    bSound &= IsRestoredDeadline(m_live.m_NextDropTime, "NextDropTime within a day");
    if (bSound) return;
    m_live = WaterPistolLive{};
    Reset();
}

// ---- The holder's water ---------------------------------------------------------------------------

void WaterPistolGadget::SetHolderWaterFlow(float fFlow)
{
    AvatarHandle holder;
    holder.Copy(GetHolderAvatar());
    if (holder.IsValid()) holder.SetWaterSpeed(fFlow);
}

// Does nothing without the statistics or with a negative creature id, so the flow then keeps its
// last value.
void WaterPistolGadget::RestoreHolderWaterFlow()
{
    const GrubStats* pStats = GrubStats::GetInstance();
    const int32_t nGrub = GetHolderCreatureId();
    if (pStats && nGrub >= 0) SetHolderWaterFlow(pStats->GetStat(nGrub, kGrubStat_MinWaterDislodgeFlow));
}

// ---- The state machine ----------------------------------------------------------------------------

void WaterPistolGadget::Advance()
{
    switch (GetState()) {
    case kSelected: SetState(kLaunching); break;
    case kLaunching:
        if (HasDeploymentsLeft()) {
            SetState(kReloading);
            break;
        }
        // Zero tells UpdateFinishing that its wait has not been set up yet; a leftover time here
        // would skip putting the look away.
        SetResetTime(0);
        SetState(kFinishing);
        break;
    case kReloading: SetState(kSelected); break;
    case kFinishing:
        SetState(kDead);
        RestoreHolderWaterFlow();
        break;
    default: break;
    }
}

void WaterPistolGadget::UpdateSelected(GadgetUpdateRecord& record)
{
    LiveLevel::UpdateSelected(record);
    if (IsDeploymentAvailable(record) && record.m_bTouching && (GetFireInput() & kInputHeld) != 0) {
        OnDeployment();
        Advance();
        PlayFirstFirePose();
        float fDuration = 0.0f;
        ReadTweak("SquirtDuration", fDuration);
        // With a duration of 2.5 at record time 10000 the squirt ends at 12500. The next-drop time
        // of 0 lets the first launching frame release a drop at once.
        m_live.m_SquirtEndTime = MsAfter(record.m_Time, SecondsToMs(fDuration));
        m_live.m_NextDropTime = 0;
    }
    UpdateAim(record);
}

void WaterPistolGadget::UpdateLaunching(GadgetUpdateRecord& record)
{
    ClearMovement(record);
    SetHolderWaterFlow(kNoWaterFlow);
    ShowLookOnHolder();
    bool bAimBetweenShots = false;
    ReadTweak("AllowAimBetweenShots", bAimBetweenShots);
    if (bAimBetweenShots) UpdateAim(record);
    UpdateAim(record);
    // The end is tested before the drop, so a frame that reaches the end time releases none.
    if (record.m_Time >= m_live.m_SquirtEndTime) {
        StartResetDelay();
        m_live.m_SquirtEndTime = 0;
        m_live.m_NextDropTime = 0;
        return;
    }
    record.m_ActivityMode = 1;
    if (record.m_Time < m_live.m_NextDropTime) return;

    XVector2f vMuzzle;
    XVector2f vAim;
    GetMuzzle(record, vMuzzle, vAim);
    if (DynamicWaterMan* pWater = DynamicWaterMan::GetInstance())
        pWater->QueueAddWater(vMuzzle.x, vMuzzle.y, m_nNozzleSize, m_fWaterSpread, m_fWaterSpread, vAim.x * m_fWaterPressure,
                              vAim.y * m_fWaterPressure);
    // The next drop counts from this frame's time, not from when this one was due, so a frame
    // gives at most one drop and late frames are not made up. At an interval of 50 ms and frames
    // 16 ms apart, drops fall at 0, 64 and 128 ms.
    m_live.m_NextDropTime = MsAfter(record.m_Time, SecondsToMs(m_fDropInterval));
}

void WaterPistolGadget::UpdateFinishing(GadgetUpdateRecord& record)
{
    ClearMovement(record);
    SetHolderWaterFlow(kNoWaterFlow);
    const uint32_t uNow = GameClock();
    // The first pass arms the wait and later passes test it. Armed at clock 5000 it is set for
    // 5100, and the strict comparison below still waits at exactly 5100.
    if (GetResetTime() == 0) {
        HideAimDisplay();
        ClearLookOnHolder();
        SetResetTime(MsAfter(uNow, kFinishDelayMs));
        return;
    }
    if (uNow <= GetResetTime()) return;
    SetResetTime(0);
    Advance();
    Complete();
}
