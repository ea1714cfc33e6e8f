/*
 * Places a girder from the GirderMan pool at the point the target helper gives. Update drives
 * three states: Ready waits until the holder may deploy and then opens a preview through
 * BeginPlacement, Placing moves and turns that girder through UpdatePlacement, and Done waits for
 * a reset. The girder is held as a pool index in m_live, which GetHeldGirder turns into a pointer
 * when needed. EndPlacement closes the preview, either leaving the girder placed or cancelling it.
 * After a Reset, ReleaseControls has to run before the gadget can be used again.
 */
#include "Grubs/Gadgets/GirderGadget.h"

#include "Grubs/Flow/StatsMan.h"
#include "Grubs/Flow/UISettings.h"
#include "Grubs/Gadgets/TargetHelper.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/World/Girder.h"
#include "Grubs/World/GirderMan.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

GRUBS_IMPLEMENT_TASK_CLASS(GirderGadget, BaseGadget, XEntityClass, &CLSID_GirderGadget);

namespace {

// UpdatePlacement reads the RotateCW latch through kInput_RotateCW, so this list and the kInput_
// values have to keep the same order.
constexpr const char* kGirderChannels[] = {"RotateCW", "EquipPanel"};

HelperChannels& GirderChannels()
{
    static HelperChannels s_Channels(kGirderChannels);
    return s_Channels;
}

GirderGadgetLive ResetGirderLive()
{
    GirderGadgetLive live{};
    live.m_State = GirderGadget::kGirder_Ready;
    live.m_Input.Reset();
    // -1 stands for no girder; a zeroed index would name the first girder of the pool.
    live.m_Girder = -1;
    live.m_fScale = 1.0f;
    return live;
}

}  // namespace

// ---- Life cycle -----------------------------------------------------------------------------------

GirderGadget::GirderGadget() : m_TargetCallback(*this)
{
    m_live = ResetGirderLive();
}

void GirderGadget::Start()
{
    LiveLevel::Start();
    m_live = ResetGirderLive();
    m_InputLink.Register(GetLive().m_InputNodeId, &GadgetOwnInputHandler<GirderGadget>, reinterpret_cast<uintptr_t>(this));
}

void GirderGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

bool GirderGadget::IsSoundRun() const
{
    bool bSound = true;
    // Every broken rule is reported, not just the first one.
    const auto require = [&bSound](bool bHolds, const char* pszCondition) {
        if (bHolds) return;
        QelAssertFailed(__FILE__, __LINE__, pszCondition);
        bSound = false;
    };
    const GirderGadgetLive& ld = m_live;
    require(ld.m_State < kGirder_Max, "!\"Unknown girder gadget state!\"");
    // The count is cast to signed because -1 is allowed: in an unsigned comparison it would become
    // 4294967295 and fail.
    require(ld.m_Girder >= -1 && ld.m_Girder < static_cast<int32_t>(GirderMan::kMaxGirders),
            "(uIndex < kMaxGirders) && \"Invalid girder index\"");
    require(ld.m_RotationStep < kSteps, "the girder's rotation step is 0..27");
    require(QelFinite(ld.m_Position.x) && QelFinite(ld.m_Position.y), "the girder's position is finite");
    require(ld.m_bPlacing <= 1, "the girder's placing byte is 0 or 1");
    return bSound;
}

void GirderGadget::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    if (IsSoundRun()) return;
    // Only this gadget places girders, so every girder in placement is the one the block held
    // (whatever index it names): each goes back to the pool.
    m_live.m_bPlacing = 0;
    // With the placing byte cleared, Reset skips EndPlacement and so does not act on the restored
    // index. It still stops the target helper and unlinks the input.
    Reset();
    if (const GirderMan* pGirders = GirderMan::GetInstance()) {
        for (uint32_t n = 0; n < GirderMan::kMaxGirders; ++n) {
            Girder* pGirder = pGirders->GetGirder(n);
            if (pGirder && (pGirder->GetFlags() & Girder::kIsBeingPlaced)) pGirder->CancelPlacement();
        }
    }
    // Reset leaves the restored state and input latches in place, so the whole run is replaced
    // afterwards.
    m_live = ResetGirderLive();
}

// ---- Controls -------------------------------------------------------------------------------------

void GirderGadget::Reset()
{
    LiveLevel::Reset();
    if (TargetHelper* pTarget = GetTargetHelper()) pTarget->Stop();
    // This comes before m_Girder is cleared, because EndPlacement finds the girder through that
    // index. The state is not set back to Ready here; ReleaseControls does that.
    if (m_live.m_bPlacing) EndPlacement(false);
    m_live.m_Girder = -1;
    m_live.m_fScale = 1.0f;
    m_live.m_RotationStep = 0;
    m_live.m_Position = {0.0f, 0.0f};
    m_InputLink.Unlink();
}

void GirderGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    m_live.m_State = kGirder_Ready;
    m_InputLink.Link();
}

void GirderGadget::HandleOwnInput(const HelperEvent& event)
{
    ApplyHelperEvent(m_live.m_Input, GirderChannels(), event);
}

// ---- Placement ------------------------------------------------------------------------------------

Girder* GirderGadget::GetHeldGirder() const
{
    const GirderMan* pGirders = GirderMan::GetInstance();
    if (m_live.m_Girder < 0 || !pGirders) return nullptr;
    return pGirders->GetGirder(static_cast<uint32_t>(m_live.m_Girder));
}

bool GirderGadget::IsValidTarget(const XVector2f& position)
{
    // A point from a peer or a restored block that is no number never reaches the girder's body.
    if (!QelFinite(position.x) || !QelFinite(position.y)) return false;
    // Beyond the finite test the point itself is not judged: the answer is about the held girder
    // where UpdatePlacement last put it, and is false when none is held.
    const Girder* pGirder = GetHeldGirder();
    return pGirder && pGirder->IsValidPlacement();
}

void GirderGadget::AdvanceState()
{
    switch (m_live.m_State) {
    case kGirder_Ready:
    case kGirder_Placing: m_live.m_State = kGirder_Placing; break;
    default: QelAssertFailed(__FILE__, __LINE__, "!\"Invalid girder gadget state!\""); break;
    }
}

XVector2f GirderGadget::GetStartPosition() const
{
    XVector2f at = GetHolderPosition();
    // A remembered point, stored by the last confirmed placement, takes precedence over the
    // holder's position. The kAboveStart offset is added in both cases.
    if (const UISettings* pSettings = UISettings::GetInstance(); pSettings && pSettings->IsTargetPositionSet()) {
        const UISettingsPoint remembered = pSettings->GetTargetPosition();
        at = {remembered.x, remembered.y};
    }
    return {at.x, at.y + kAboveStart};
}

void GirderGadget::BeginPlacement(const XVector2f& position)
{
    // GetStartPosition has already read the point by now, so each remembered point is used for one
    // preview only.
    if (UISettings* pSettings = UISettings::GetInstance()) pSettings->ClearTargetPosition();
    m_live.m_fScale = 1.0f;
    m_live.m_Position = position;
    const GirderMan* pGirders = GirderMan::GetInstance();
    m_live.m_Girder = pGirders ? pGirders->FindFreeGirder() : -1;
    if (m_live.m_Girder < 0) {
        QelAssertFailed(__FILE__, __LINE__, "0 && \"No free girders left\"");
        EndPlacement(false);
    } else if (Girder* pGirder = GetHeldGirder()) {
        float fReach = 0.0f;
        ReadTweak("MaxGirderDistance", fReach);
        pGirder->BeginPlacement(position, GetHolderPosition(), fReach);
        // Set only once the preview is open, so that Reset knows there is a girder to cancel.
        m_live.m_bPlacing = 1;
        AdvanceState();
    } else {
        EndPlacement(false);
    }
    if (TargetHelper* pTarget = GetTargetHelper()) pTarget->Activate(&m_TargetCallback, HasFlag(kFlag_Chained));
}

void GirderGadget::EndPlacement(bool bPlaced)
{
    if (TargetHelper* pTarget = GetTargetHelper()) pTarget->Stop();
    // Null after a failed start, when the index is -1; the state still moves to Done.
    if (Girder* pGirder = GetHeldGirder()) {
        if (bPlaced) {
            pGirder->FinishPlacement();
        } else {
            pGirder->CancelPlacement();
        }
    }
    // With the flag cleared, a later Reset does not cancel a girder that has just been placed.
    m_live.m_bPlacing = 0;
    m_live.m_State = kGirder_Done;
}

// ---- The update -----------------------------------------------------------------------------------

void GirderGadget::Update(GadgetUpdateRecord& record)
{
    switch (m_live.m_State) {
    case kGirder_Ready:
        // No input is needed: the preview shows as soon as the gadget is usable.
        if (record.m_bTouching && IsDeploymentAvailable(record)) BeginPlacement(GetStartPosition());
        break;
    case kGirder_Placing:
        UpdatePlacement();
        ClearMovement(record);
        ShowLookOnHolder();
        PlayTargetRejectSound();
        break;
    case kGirder_Done: ClearLookOnHolder(); break;
    default: QelAssertFailed(__FILE__, __LINE__, "!\"Unknown girder gadget state!\""); break;
    }
    LiveLevel::Update(record);
}

void GirderGadget::UpdatePlacement()
{
    TargetHelper* pTarget = GetTargetHelper();
    Girder* pGirder = GetHeldGirder();
    if (pGirder && pGirder->GetAvatar().IsValid() && pTarget) {
        m_live.m_Position = pTarget->GetTarget();
        // A target that is not finite leaves the girder's body where it was.
        if (QelFinite(m_live.m_Position.x) && QelFinite(m_live.m_Position.y)) pGirder->GetAvatar().SetPosition(m_live.m_Position);
        pGirder->SetPlacementAngle(static_cast<float>(m_live.m_RotationStep) * kStepAngle);
    }
    // The step wraps after a full set: 27 gives (27 + 1) % 28 = 0. The new angle shows in the next
    // update, since this frame's angle has been set above.
    if (m_live.m_Input.GetState(kInput_RotateCW) & kLatch_Pressed) m_live.m_RotationStep = (m_live.m_RotationStep + 1) % kSteps;
    if (!pTarget || !pTarget->Tick()) return;
    // Cancelling goes through Reset, which also unlinks the input, while a helper reset only ends
    // the placement. Neither counts as a deployment; only the last branch calls OnDeployment and
    // adds to the statistics.
    if (pTarget->IsCancelled()) {
        Reset();
    } else if (pTarget->GetLive().m_Reset) {
        EndPlacement(false);
    } else {
        // Stored for the next preview's starting point, which GetStartPosition reads.
        if (UISettings* pSettings = UISettings::GetInstance()) pSettings->SetTargetPosition(m_live.m_Position.x, m_live.m_Position.y);
        OnDeployment();
        Complete();
        EndPlacement(true);
        if (StatsMan* pStats = StatsMan::GetInstance()) {
            pStats->AddToTurn(5, 10);
            pStats->AddToTurn(6, 3);
        }
    }
}
