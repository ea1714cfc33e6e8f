/*
 * Follows the shared helper's choice from the gadget's side, going from Waiting through Selecting
 * to Done. ReleaseControls arms both state machines, and Update steps the helper before it looks
 * at its own state, so a choice the helper opens counts as a deployment in the same frame. Once
 * the helper is no longer active, Finish completes the use; Reset and OnTurnEnding reach Done
 * without completing. The turn clock, the action flags and the sound are left alone while
 * simulating.
 */
#include "Grubs/Gadgets/GrubSelectGadget.h"

#include "Grubs/AI/GadgetWatcher.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Gadgets/GadgetMan.h"
#include "Grubs/Gadgets/GrubSelectHelper.h"

#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(GrubSelectGadget, BaseGadget, XEntityClass, &CLSID_GrubSelectGadget);

namespace {

void SetTargetChosen()
{
    if (BaseTurnStats* pTurn = BaseTurnStats::GetInstance()) pTurn->SetTurnFlag(BaseGadget::kTurnMark_TargetChosen, 1);
}

void SetActed()
{
    if (BaseTurnStats* pTurn = BaseTurnStats::GetInstance()) {
        pTurn->SetActionFlag(0, 1);
        pTurn->SetActionFlag(1, 1);
    }
}

}  // namespace

GrubSelectGadget::GrubSelectGadget()
{
    m_live = GrubSelectGadgetLive{kGrubSelect_Waiting, 0, {}};
}

void GrubSelectGadget::Start()
{
    LiveLevel::Start();
    if (!GetGrubSelectHelper()) QelAssertFailed(__FILE__, __LINE__, "m_pGrubSelectHelper!=0");
    ClearHelperFlags();
}

void GrubSelectGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

void GrubSelectGadget::OnPostRestore()
{
    // The state is mended before the base's restore step runs. In Done, Update changes no state,
    // so a bad value can neither open nor finish a choice.
    const bool bSound = m_live.m_State < kGrubSelect_Max;
    if (!bSound) {
        QelAssertFailed(__FILE__, __LINE__, "m_State < kGrubSelect_Max");
        m_live = GrubSelectGadgetLive{kGrubSelect_Done, 0, {}};
    }
    LiveLevel::OnPostRestore();
}

void GrubSelectGadget::ClearHelperFlags()
{
    // The helper keeps its flags between uses, so bits set for an earlier choice would otherwise
    // carry over into this one. The other bits stay as they are.
    GrubSelectHelper* pHelper = GetGrubSelectHelper();
    if (!pHelper) return;
    const uint8_t uFlags = pHelper->GetFlags();
    pHelper->SetFlags(static_cast<uint8_t>(uFlags & ~(GrubSelectHelper::kFlag_ShowAtOnce | GrubSelectHelper::kFlag_EndAfterConfirm)));
}

void GrubSelectGadget::StopChoosing()
{
    if (GrubSelectHelper* pHelper = GetGrubSelectHelper()) pHelper->Stop();
    SetTargetChosen();
    m_live.m_State = kGrubSelect_Done;
}

void GrubSelectGadget::Reset()
{
    LiveLevel::Reset();
    StopChoosing();
}

void GrubSelectGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    m_live.m_State = kGrubSelect_Waiting;
    m_live.m_Spare = 0;
    // This has to come before Begin, which reads the show-at-once flag and would open the choice
    // without a press.
    ClearHelperFlags();
    // A negative team stops here: the cast would turn -1 into 4294967295, which Begin reports and
    // replaces with team 0.
    const int32_t nTeam = GetLive().m_TeamIndex;
    if (GrubSelectHelper* pHelper = GetGrubSelectHelper(); pHelper && nTeam >= 0)
        pHelper->Begin(static_cast<uint32_t>(nTeam), GetLive().m_CreatureIndex);
}

void GrubSelectGadget::ResetHelpers()
{
    GrubSelectHelper* pHelper = GetGrubSelectHelper();
    // Unlike StopChoosing, this leaves a helper that still waits for its first press alone and
    // does not set the target-chosen mark.
    if (pHelper && pHelper->IsActive()) pHelper->Stop();
    LiveLevel::ResetHelpers();
    m_live.m_State = kGrubSelect_Done;
}

void GrubSelectGadget::OnTurnEnding()
{
    if (m_live.m_State != kGrubSelect_Done) StopChoosing();
}

void GrubSelectGadget::Update(GadgetUpdateRecord& record)
{
    LiveLevel::Update(record);
    GrubSelectHelper* pHelper = GetGrubSelectHelper();
    const bool bChoiceOpen = pHelper && pHelper->Update();
    switch (m_live.m_State) {
    case kGrubSelect_Waiting:
        if (bChoiceOpen) UpdateWaiting(record);
        break;
    case kGrubSelect_Selecting: UpdateSelecting(record); break;
    default: break;
    }
}

void GrubSelectGadget::UpdateWaiting(GadgetUpdateRecord& record)
{
    m_live.m_State = kGrubSelect_Selecting;
    // The listener hears a response twice in a full use: here, when the choice opens, and again in
    // Finish.
    if (GadgetWatcher* pListener = GetWatcher().GetListener()) pListener->OnResponded();
    ClearMovement(record);
    OnDeployment();
    // The creature the player chooses takes the turn with the deployment counted.
    if (GadgetMan* pGadgets = GadgetMan::GetInstance()) pGadgets->AllowSelect();
    if (BaseTurnStats* pTurn = IsSimulating() ? nullptr : BaseTurnStats::GetInstance()) pTurn->SetClockRunning(1);
    if (!IsSimulating()) SetActed();
}

void GrubSelectGadget::UpdateSelecting(GadgetUpdateRecord& record)
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // With whole-number division a turn time of 999 gives 0 + 1 = 1 and finishes, while 1000 gives
    // 2 and goes on.
    if (pTurn && pTurn->GetTurnTime() / 1000 + 1 <= 1) {
        Finish();
        return;
    }
    ClearMovement(record);
    bool bWhileJumping = false;
    ReadTweak("CanDeployWhileJumping", bWhileJumping);
    // A jumping holder that touches nothing puts the finish off to a later frame, unless the tweak
    // allows it, even when the choice is already closed.
    const bool bMayFinish = !record.m_bJumping || bWhileJumping || record.m_bTouching;
    const GrubSelectHelper* pHelper = GetGrubSelectHelper();
    if (!bMayFinish || (pHelper && pHelper->IsActive())) return;
    if (!IsSimulating()) SetActed();
    Finish();
}

void GrubSelectGadget::Finish()
{
    if (GadgetWatcher* pListener = GetWatcher().GetListener()) pListener->OnResponded();
    m_live.m_State = kGrubSelect_Done;
    if (!IsSimulating() && GetHolderAvatar().IsValid()) {
        ClearLookOnHolder();
        PlayOneShot(kSound, GetHolderPosition());
    }
    Complete();
}
