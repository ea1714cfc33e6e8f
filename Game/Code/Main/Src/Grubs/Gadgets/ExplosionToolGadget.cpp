/*
 * Lets the player place an explosion with the target helper and choose which equipment's explosion
 * it will be. ReleaseControls shows the reticle, links the input and enters kStart; Update then
 * handles one state per call, and AdvanceState names the next. After the first two states the
 * gadget alternates between kTargeting and kExploded, so further explosions can follow until Reset
 * makes it idle. The input handler only latches events into m_live.m_Input, and CycleChoice uses
 * them up later, during the update.
 */
#include "Grubs/Gadgets/ExplosionToolGadget.h"

#include "Grubs/Flow/UISettings.h"
#include "Grubs/Gadgets/GadgetLaunch.h"
#include "Grubs/Gadgets/GadgetMesh.h"
#include "Grubs/Gadgets/TargetHelper.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Hud/HudComponents.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Payloads/PayloadMan.h"
#include "Grubs/Payloads/PayloadParams.h"

#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(ExplosionToolGadget, BaseGadget, XEntityClass, &CLSID_ExplosionToolGadget);

namespace {

constexpr const char* kToolChannels[] = {"Fire", "FuseNext", "NavigateUp", "NavigateDown", "NavigateLeft", "NavigateRight"};

HelperChannels& ToolChannels()
{
    // Built on the first call and then shared by all gadgets of this class.
    static HelperChannels s_Channels(kToolChannels);
    return s_Channels;
}

}  // namespace

// ---- Life cycle -----------------------------------------------------------------------------------

ExplosionToolGadget::~ExplosionToolGadget()
{
    m_pReticle = nullptr;
}

void ExplosionToolGadget::Start()
{
    m_live.m_Choice = 0;
    m_pReticle = MakeGadgetMesh(*this, nullptr);
    LiveLevel::Start();
    m_live.m_State = kIdle;
    m_live.m_Input.Reset();
    // Registered once here with this object as the handler's argument, but linked only between
    // ReleaseControls and Reset.
    m_InputLink.Register(kInputKey, &GadgetOwnInputHandler<ExplosionToolGadget>, reinterpret_cast<uintptr_t>(this));
}

void ExplosionToolGadget::ReleaseControls()
{
    if (m_pReticle) {
        m_pReticle->SetResourceName(kReticleMesh);
        m_pReticle->CreateMeshInstance(kReticleLayers);
        m_pReticle->SetScale(kReticleScale, kReticleScale, kReticleScale);
    }
    // The target helper is not started here: the first Update does that, because it needs the
    // facing from the record.
    m_live.m_State = kStart;
    LiveLevel::ReleaseControls();
    m_InputLink.Link();
}

void ExplosionToolGadget::Reset()
{
    if (TargetHelper* pTarget = GetTargetHelper()) pTarget->Stop();
    ClearRememberedTarget();
    if (HudMan* pHud = FindHud()) pHud->ShowComponent(kHudComponent_GadgetIcon, false, false);
    if (m_pReticle) m_pReticle->ReleaseMeshInstance();
    // m_Choice is left alone, so the next use begins with the equipment chosen last. Releasing the
    // mesh instance also stops Update from moving the reticle.
    m_live.m_State = kIdle;
    LiveLevel::Reset();
    m_InputLink.Unlink();
}

void ExplosionToolGadget::ResetHelpers()
{
    Reset();
    LiveLevel::ResetHelpers();
}

void ExplosionToolGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

void ExplosionToolGadget::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    bool bSound = true;
    // Both values are checked before anything is decided, so a block with two bad values gets two
    // reports.
    if (m_live.m_State >= kState_Max) {
        QelAssertFailed(__FILE__, __LINE__, "ExplosionToolState < kState_Max");
        bSound = false;
    }
    if (m_live.m_Choice >= kChoices) {
        QelAssertFailed(__FILE__, __LINE__, "ExplosionToolChoice < kChoices");
        bSound = false;
    }
    if (bSound) return;
    // Cleared by hand because Reset keeps the choice and the latched input; Reset then replaces
    // the bad state with kIdle.
    m_live.m_Choice = 0;
    m_live.m_Input.Reset();
    Reset();
}

void ExplosionToolGadget::HandleOwnInput(const HelperEvent& event)
{
    ApplyHelperEvent(m_live.m_Input, ToolChannels(), event);
}

// ---- The update -----------------------------------------------------------------------------------

void ExplosionToolGadget::Update(GadgetUpdateRecord& record)
{
    switch (m_live.m_State) {
    case kStart:
        BeginSelection(record);
        AdvanceState();
        break;
    case kShowChoice:
        if (HudMan* pHud = FindHud()) pHud->ShowComponent(kHudComponent_GadgetIcon, true, false);
        ShowChoice();
        AdvanceState();
        break;
    case kTargeting: UpdateTargeting(record); break;
    // Runs in the update after the explosion: the use is completed and a new selection begins
    // straight away, without passing through kStart and kShowChoice again.
    case kExploded:
        ClearRememberedTarget();
        Complete();
        BeginSelection(record);
        AdvanceState();
        ClearMovement(record);
        break;
    case kIdle: break;
    default: QelAssertFailed(__FILE__, __LINE__, "!\"Unknown State!\""); break;
    }
    const TargetHelper* pTarget = GetTargetHelper();
    // Placed after the switch so that the reticle shows the target as this update left it. There
    // is no mesh instance before ReleaseControls or after Reset.
    if (m_pReticle && m_pReticle->GetMeshInstance() && pTarget) {
        const XVector2f& at = pTarget->GetTarget();
        m_pReticle->SetPosition(at.x, at.y, 0.0f);
    }
    BaseGadget::Update(record);
}

void ExplosionToolGadget::AdvanceState()
{
    switch (m_live.m_State) {
    case kStart: m_live.m_State = kShowChoice; break;
    case kShowChoice: m_live.m_State = kTargeting; break;
    case kTargeting: m_live.m_State = kExploded; break;
    case kExploded: m_live.m_State = kTargeting; break;
    // Idle leads nowhere from here; only ReleaseControls takes the gadget out of it.
    case kIdle: break;
    default: QelAssertFailed(__FILE__, __LINE__, "!\"Unknown State!\""); break;
    }
}

void ExplosionToolGadget::BeginSelection(const GadgetUpdateRecord& record)
{
    TargetHelper* pTarget = GetTargetHelper();
    if (!pTarget) return;
    pTarget->Activate(&m_Callback, HasFlag(kFlag_Chained));
    pTarget->SetStrikeDirection(static_cast<uint32_t>(record.m_Facing));
}

void ExplosionToolGadget::UpdateTargeting(GadgetUpdateRecord& record)
{
    // Comes before the helper's tick, so a choice changed in this update is already the one that
    // Explode uses.
    CycleChoice();
    TargetHelper* pTarget = GetTargetHelper();
    // A true result means the selection is over, either cancelled or confirmed. A cancel goes to
    // kIdle through Reset and must not advance the state.
    if (pTarget && pTarget->Tick()) {
        if (pTarget->IsCancelled()) {
            Reset();
        } else {
            Explode();
            AdvanceState();
        }
    }
    ClearMovement(record);
}

void ExplosionToolGadget::CycleChoice()
{
    if ((m_live.m_Input.GetState(kInput_Cycle) & kLatch_ReleasedEither) == 0) return;
    // One release, one step.
    m_live.m_Input.ClearStateBits(kInput_Cycle, kLatch_ReleasedEither);
    // Wraps around: the step after kChoices - 1 is 0.
    m_live.m_Choice = (m_live.m_Choice + 1) % kChoices;
    ShowChoice();
    if (HudMan* pHud = FindHud()) pHud->QueueCommentary(EquipTable::GetName(GetChosenEquip()), true, false);
}

void ExplosionToolGadget::ShowChoice() const
{
    if (HudMan* pHud = FindHud()) pHud->SetCurrentEquip(GetChosenEquip());
}

void ExplosionToolGadget::Explode()
{
    // Needs a target helper, which UpdateTargeting has checked before it calls this. The position
    // is copied before OnDeployment runs, so nothing done there can move the explosion.
    const XVector2f at = GetTargetHelper()->GetTarget();
    OnDeployment();
    PayloadParams params;
    InitGadgetLaunch(*this, params);
    // These fields are set after the common launch setup so that they replace whatever it filled
    // in.
    params.m_LaunchTime = GameClock();
    params.m_Position = at;
    params.m_ExplosionEquip = GetChosenEquip();
    if (PayloadMan* pPayloads = PayloadMan::GetInstance()) pPayloads->CreatePayload(params);
}

void ExplosionToolGadget::ClearRememberedTarget()
{
    if (UISettings* pSettings = UISettings::GetInstance()) pSettings->ClearTargetPosition();
}
