#include "Grubs/Gadgets/SnorkelGadget.h"

#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Creatures/GrubPoser.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnStats.h"

#include "QelScript/StoryArchive.h"
#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(SnorkelGadget, MeleeGadget, XEntityClass, &CLSID_SnorkelGadget);

namespace {

// The creature manager's current creature, when its index names one.
Grub* FindCurrentGrub()
{
    const GrubMan* pGrubs = GrubMan::GetInstance();
    if (!pGrubs) return nullptr;
    const int32_t nIndex = pGrubs->GetCurrentGrubIndex();
    return nIndex >= 0 && nIndex < 16 ? pGrubs->GetGrubByIndex(static_cast<uint32_t>(nIndex)) : nullptr;
}

}  // namespace

void SnorkelGadget::Start()
{
    LiveLevel::Start();
    m_live.m_Used = 0;
}

void SnorkelGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

void SnorkelGadget::OnPostRestore()
{
    const bool bSound = m_live.m_Used == 0 || m_live.m_Used == 1;
    if (!bSound) {
        QelAssertFailed(__FILE__, __LINE__, "(m_Ld.m_Used == 0) || (m_Ld.m_Used == 1)");
        m_live.m_Used = 0;
    }
    LiveLevel::OnPostRestore();
    if (!bSound) Reset();
}

void SnorkelGadget::BeginSwing(GadgetUpdateRecord& /*record*/)
{
    PlayFirstFirePose();
    SetTimer(ReadDelay("LaunchDelay"));
    SetState(kMelee_Swing);
    m_live.m_Used = 0;
}

void SnorkelGadget::UpdateSwing(GadgetUpdateRecord& record)
{
    record.m_ActivityMode = 1;
    if (m_live.m_Used == 0) {
        if (IsTimerDone()) Strike(record);
    } else if (m_live.m_Used == 1) {
        Advance(record);
    }
}

void SnorkelGadget::Strike(GadgetUpdateRecord& record)
{
    PlayFirstFirePose();
    ProcessHits(record, StoryArchive::kNone, 0.0f, 0.0f);
    if (Grub* pGrub = FindCurrentGrub()) {
        // Read as the item gives it (a missing key is reported); how long the mark lasts is the
        // creature's.
        int32_t nTurns = 0;
        ReadTweak("SnorkelTurns", nTurns);
        pGrub->SetSnorkelMark(true);
    }
    OnDeployment();
    if (BaseTurnStats* pTurn = IsSimulating() ? nullptr : BaseTurnStats::GetInstance()) {
        pTurn->SetClockRunning(1);
        pTurn->SetTurnFlag(kTurnMark_GadgetUsed, 1);
    }
    m_live.m_Used = 1;
    RedressHolder();
}

// The holder put the snorkel on: its poser takes its class look again. Only what is seen, so
// nothing while the AI simulates.
void SnorkelGadget::RedressHolder()
{
    const int32_t nGrub = GetHolderCreatureId();
    GrubPoser* pPoser = IsSimulating() ? nullptr : GetHolderPoser();
    const GrubStats* pStats = GrubStats::GetInstance();
    if (!pPoser || !pStats || nGrub < 0 || nGrub >= static_cast<int32_t>(GrubStats::kGrubs)) return;
    pPoser->Setup(pStats->GetClassName(nGrub).CStr());
}
