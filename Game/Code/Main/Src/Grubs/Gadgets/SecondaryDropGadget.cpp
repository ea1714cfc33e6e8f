/*
 * Runs a small state machine that turns a press into a payload released with the holder's motion.
 * Start registers the input handler and leaves the gadget idle; ReleaseControls links the handler
 * and makes it ready. A press moves it to dropping, and Drop then either returns to ready or goes
 * on to completing, which ends in idle. The state and the input record share one restored run, and
 * Reset unlinks the handler again.
 */
#include "Grubs/Gadgets/SecondaryDropGadget.h"

#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Gadgets/FuseTimeHelper.h"
#include "Grubs/Gadgets/GadgetLaunch.h"
#include "Grubs/Hud/HudComponents.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Payloads/PayloadMan.h"
#include "Grubs/Payloads/PayloadParams.h"
#include "Grubs/Physics/DropChecker.h"
#include "Grubs/Sound/SoundMan.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

GRUBS_IMPLEMENT_TASK_CLASS(SecondaryDropGadget, BaseGadget, XEntityClass, &CLSID_SecondaryDropGadget);

namespace {

// The order must match kInput_Drop = 0 and kInput_Panel = 1, which index the same inputs in
// m_live.m_Input.
constexpr const char* kDropChannels[] = {"AltFire", "EquipPanel"};

// Built on the first call and shared by all gadgets of this class, so it must hold nothing that
// belongs to one gadget.
HelperChannels& DropChannels()
{
    static HelperChannels s_Channels(kDropChannels);
    return s_Channels;
}

// The box above the launch point that must hold land for the payload to start there.
constexpr float kLandCheckRise = 3.0f;
constexpr float kLandCheckSize = 1.0f;

}  // namespace

// ---- Life cycle -----------------------------------------------------------------------------------

void SecondaryDropGadget::Start()
{
    LiveLevel::Start();
    m_live.m_State = kIdle;
    m_live.m_Input.Reset();
    m_InputLink.Register(kInputKey, &GadgetOwnInputHandler<SecondaryDropGadget>, reinterpret_cast<uintptr_t>(this));
}

// The input record is left as it is; OnPostRestore clears it separately before calling this.
void SecondaryDropGadget::Reset()
{
    LiveLevel::Reset();
    m_live.m_State = kIdle;
    m_InputLink.Unlink();
}

void SecondaryDropGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    ShowGadgetIcon(true);
    m_live.m_State = kReady;
    m_live.m_Input.SetMaskBit(kInput_Panel, false);
    m_InputLink.Link();
    SetInputNodeActive(kNode_FuseTime, true);
}

void SecondaryDropGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

void SecondaryDropGadget::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    // States 0 to 3 pass and 4 or more is rejected. The type is unsigned, so a negative bit
    // pattern reads as a large number and is caught too.
    if (m_live.m_State < kState_Max) return;
    QelAssertFailed(__FILE__, __LINE__, "SecondaryDropState < kState_Max");
    m_live.m_Input.Reset();
    Reset();
}

void SecondaryDropGadget::HandleOwnInput(const HelperEvent& event)
{
    ApplyHelperEvent(m_live.m_Input, DropChannels(), event);
}

// ---- The update -----------------------------------------------------------------------------------

void SecondaryDropGadget::Update(GadgetUpdateRecord& record)
{
    switch (m_live.m_State) {
    case kReady: UpdateReady(record); break;
    case kDropping: Drop(record); break;
    case kCompleting: UpdateCompleting(); break;
    case kIdle: break;
    default: QelAssertFailed(__FILE__, __LINE__, "!\"Unknown SecondaryDrop State!\""); break;
    }
    BaseGadget::Update(record);
}

void SecondaryDropGadget::UpdateReady(GadgetUpdateRecord& record)
{
    // The fuse helper runs before the movement test, so it is still updated while the creature
    // falls or walks and no drop is accepted.
    if (FuseTimeHelper* pFuse = GetFuseTimeHelper()) pFuse->Update(record);
    if (record.m_bFalling || record.m_bWalking) return;
    // An input whose listen bit is clear reads 0.
    if ((m_live.m_Input.GetState(kInput_Drop) & kLatch_Pressed) == 0) return;
    m_live.m_Input.SetMaskBit(kInput_Panel, true);
    m_live.m_State = kDropping;
}

void SecondaryDropGadget::UpdateCompleting()
{
    Complete();
    ShowGadgetIcon(false);
    if (HasFlag(kFlag_Chained)) m_live.m_Input.SetMaskBit(kInput_Panel, false);
    m_live.m_State = kIdle;
}

// Position and velocity are taken now, not at the press. A refused position returns to ready
// before OnDeployment is reached, so the player can try again.
void SecondaryDropGadget::Drop(const GadgetUpdateRecord& record)
{
    PayloadParams params;
    FillDropParams(record, params);
    const XVector2f holder = GetHolderPosition();
    AvatarHandle probe;
    const bool bFits = DropChecker::CheckDropPosition(GetLive().m_LoadedEquipId, probe, params, holder.x, holder.y);
    // The probe is released before the branch so that both outcomes give it back.
    probe.Release();
    if (!bFits) {
        if (!IsSimulating()) SoundMan::PlayAtTurnPosition(kRejectSound);
        m_live.m_Input.SetMaskBit(kInput_Panel, false);
        m_live.m_State = kReady;
        return;
    }
    OnDeployment();
    if (PayloadMan* pPayloads = PayloadMan::GetInstance()) pPayloads->CreatePayload(params);
    m_live.m_State = HasDeploymentsLeft() ? kReady : kCompleting;
}

// ---- The launch -----------------------------------------------------------------------------------

void SecondaryDropGadget::ComputeDrop(const GadgetUpdateRecord& record, XVector2f& position, XVector2f& velocity) const
{
    XVector2f offset = {0.0f, 0.0f};
    // The statistics report their absence themselves.
    if (const GrubStats* pStats = GrubStats::GetInstance())
        pStats->GetLaunchOffset(GetHolderCreatureId(), static_cast<uint32_t>(GetLive().m_LoadedEquipId),
                                static_cast<uint32_t>(record.m_Facing), 0.0f, offset);
    const XVector2f holder = GetHolderPosition();
    position = {holder.x + offset.x, holder.y + offset.y};
    // For a launch point at height 10 the box is placed at 13 with sides of 1. Without land there,
    // the payload starts at the holder's own position.
    if (!IsLandInBox({position.x, position.y + kLandCheckRise}, kLandCheckSize, kLandCheckSize)) position = holder;

    float fScale = 1.0f;
    ReadTweak("SecondaryDropVelocityScale", fScale);
    if (!QelFinite(fScale)) fScale = 1.0f;
    const XVector2f perFrame = GetLive().m_Holder.IsValid() ? GetLive().m_Holder.GetVelocity() : XVector2f{0.0f, 0.0f};
    // A holder moving 0.1 units per frame with a scale of 0.5 gives 0.1 * 30.30303 * 0.5, about
    // 1.52 units per second.
    velocity = {perFrame.x * kFramesPerSecond * fScale, perFrame.y * kFramesPerSecond * fScale};
    // The scale was checked alone, but the holder's velocity may not be finite and the product can
    // overflow, so the result is tested as well.
    if (!QelFinite(velocity.x) || !QelFinite(velocity.y)) {
        // The physics takes no velocity that is not a number.
        QelAssertFailed(__FILE__, __LINE__, "QelFinite(SecondaryDropVelocity)");
        velocity = {0.0f, 0.0f};
    }
}

void SecondaryDropGadget::FillDropParams(const GadgetUpdateRecord& record, PayloadParams& params)
{
    XVector2f position;
    XVector2f velocity;
    ComputeDrop(record, position, velocity);
    // The general launch values must come first, because the lines below overwrite some of them.
    // Without a fuse helper, m_Fuse keeps what this call left.
    InitGadgetLaunch(*this, params);
    params.m_LaunchTime = record.m_Time;
    params.m_Facing = record.m_Facing;
    params.m_Position = position;
    params.m_Velocity = velocity;
    if (const FuseTimeHelper* pFuse = GetFuseTimeHelper()) params.m_Fuse = static_cast<int32_t>(pFuse->GetFuseTime());
}

void SecondaryDropGadget::ShowGadgetIcon(bool bOn)
{
    if (HudMan* pHud = FindHud()) pHud->ShowComponent(kHudComponent_GadgetIcon, bOn, false);
}
