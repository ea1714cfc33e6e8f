/*
 * Spreads a melee swing over several frames: a delay, a search through the sensor's contacts, then
 * the health transfer and push. BeginSwing sets the phase and the timer, UpdateSwing calls Strike
 * when the timer is done, and what ProcessHits leaves in m_live decides whether the following
 * frame splits or ends the swing. The phase, found word and target are registered as live data and
 * checked after a restore. The loop sound lives beside them and is made in Start.
 */
#include "Grubs/Gadgets/HealthSplitterGadget.h"

#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/PhysicalEntity.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/SensorCatalogue.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "XBase/QelAssert.h"
#include "XBase/QelClass.h"

#include <cmath>

GRUBS_IMPLEMENT_TASK_CLASS(HealthSplitterGadget, MeleeGadget, XEntityClass, &CLSID_HealthSplitterGadget);

namespace {

HealthSplitterLive ResetSplitterLive()
{
    // The braces leave m_Found at 0, so just the phase and the target need values of their own.
    HealthSplitterLive live{};
    live.m_Phase = HealthSplitterGadget::kPhase_Wait;
    live.m_Target = AvatarHandle(kPAI_Invalid, AvatarHandle::kNoKey);
    return live;
}

// The story the split is told on: the turn's, else the round's, else none.
uint32_t SplitBaseStory()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // The sign is tested before the cast: a negative number means there is no turn story and falls
    // through to the round, whereas cast first it would pass as a huge story number.
    if (pTurn && pTurn->GetTurnStory() >= 0) return static_cast<uint32_t>(pTurn->GetTurnStory());
    const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
    if (pRound && pRound->GetRoundStory() >= 0) return static_cast<uint32_t>(pRound->GetRoundStory());
    return StoryArchive::kNone;
}

// The health of the body's entity, taken as an unsigned number; 0 without one.
float HealthOf(const AvatarHandle& body)
{
    // An entity of another class counts as 0 health, just like an invalid handle.
    const PhysicalEntity* pEntity = body.IsValid() ? QelDynamicCast<PhysicalEntity>(body.GetEntity()) : nullptr;
    return pEntity ? static_cast<float>(static_cast<uint32_t>(pEntity->GetHealth())) : 0.0f;
}

}  // namespace

// ---- Life cycle -----------------------------------------------------------------------------------

void HealthSplitterGadget::Start()
{
    LiveLevel::Start();
    m_live = ResetSplitterLive();
    // A sound left from an earlier Start is destroyed before the pointer takes the new one.
    if (m_pLoopSound) m_pLoopSound->Destroy();
    m_pLoopSound = BaseSound::Create(kLoopSound);
}

void HealthSplitterGadget::OnKill()
{
    if (m_pLoopSound) {
        m_pLoopSound->Stop(BaseSound::kStop_Now);
        m_pLoopSound->Destroy();
    }
    // With the pointer null, a StopLoop reached from the base's OnKill passes the sound over.
    m_pLoopSound = nullptr;
    LiveLevel::OnKill();
}

void HealthSplitterGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

// Goes through all three fields instead of returning at the first bad one, so each broken rule
// gets its own report.
bool HealthSplitterGadget::IsSoundSplitterRun() const
{
    bool bSound = true;
    if (m_live.m_Phase < kPhase_Wait || m_live.m_Phase >= kPhase_Max) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= Phase) && (Phase < kPhase_Max)");
        bSound = false;
    }
    if (m_live.m_Found > 1) {
        QelAssertFailed(__FILE__, __LINE__, "m_Ld.m_bFound is 0 or 1");
        bSound = false;
    }
    if (!IsRestoredHandle(m_live.m_Target)) {
        QelAssertFailed(__FILE__, __LINE__, "m_TargetAvatar.m_uIdent < AVATARS_MAX");
        bSound = false;
    }
    return bSound;
}

void HealthSplitterGadget::OnPostRestore()
{
    // The run is checked and, if bad, replaced before the base restores, so the base never works
    // with a broken phase or target. The full Reset waits until the base is restored.
    const bool bSound = IsSoundSplitterRun();
    if (!bSound) m_live = ResetSplitterLive();
    LiveLevel::OnPostRestore();
    if (!bSound) Reset();
}

void HealthSplitterGadget::Reset()
{
    LiveLevel::Reset();
    m_live.m_Found = 0;
    m_live.m_Phase = kPhase_Wait;
    StopLoop();
}

void HealthSplitterGadget::StopLoop()
{
    if (m_pLoopSound && m_pLoopSound->IsPlaying()) m_pLoopSound->Stop(BaseSound::kStop_Now);
}

// ---- The swing ------------------------------------------------------------------------------------

void HealthSplitterGadget::UpdateReady(GadgetUpdateRecord& record)
{
    MeleeGadget::UpdateReady(record);
    // The state is read after the base's update, which may already have begun the swing. The
    // IsPlaying test keeps the loop from being started afresh each frame.
    if (GetState() == kMelee_Ready && m_pLoopSound && !IsSimulating() && !m_pLoopSound->IsPlaying()) {
        m_pLoopSound->SetAttachTarget(GetLive().m_HolderTracking);
        m_pLoopSound->Start(0);
    }
}

void HealthSplitterGadget::BeginSwing(GadgetUpdateRecord& /*record*/)
{
    PlayFirstFirePose();
    HoldSensor(true);
    SetState(kMelee_Swing);
    m_live.m_Phase = kPhase_Wait;
    SetTimer(ReadDelay("LaunchDelay"));
}

void HealthSplitterGadget::UpdateSwing(GadgetUpdateRecord& record)
{
    record.m_ActivityMode = 1;
    // One phase is handled per call. If Strike finds a creature on frame 10, the split comes on 11
    // and Advance on 12; a miss goes straight to kPhase_Done and advances on 11.
    switch (m_live.m_Phase) {
    case kPhase_Wait:
        if (IsTimerDone()) Strike(record);
        break;
    case kPhase_Found:
        OnDeployment();
        // While simulating, the pointer is null, so a trial shot leaves the real turn's clock
        // alone.
        if (BaseTurnStats* pTurn = IsSimulating() ? nullptr : BaseTurnStats::GetInstance()) pTurn->SetClockRunning(1);
        SplitHealth();
        PushTarget(record);
        m_live.m_Phase = kPhase_Done;
        break;
    case kPhase_Done: Advance(record); break;
    default: QelAssertFailed(__FILE__, __LINE__, "!\"Unknown HealthSplitter Phase!\""); break;
    }
}

void HealthSplitterGadget::Strike(GadgetUpdateRecord& record)
{
    PlayFirstFirePose();
    // The story and push arguments are ignored by this class's ProcessHits, which just picks the
    // target; PushTarget builds both later.
    ProcessHits(record, StoryArchive::kNone, 0.0f, 0.0f);
    if (m_live.m_Found) {
        m_live.m_Phase = kPhase_Found;
    } else {
        // A miss skips kPhase_Found, where a hit deploys and starts the clock, so both are done
        // here.
        OnDeployment();
        if (BaseTurnStats* pTurn = IsSimulating() ? nullptr : BaseTurnStats::GetInstance()) pTurn->SetClockRunning(1);
        m_live.m_Phase = kPhase_Done;
    }
    StopLoop();
}

void HealthSplitterGadget::ProcessHits(GadgetUpdateRecord& record, uint32_t /*uStory*/, float /*fPushX*/, float /*fPushY*/)
{
    float fBest = kFarAway;
    const XVector2f sensor = SensorBody().GetPosition();
    Interaction contact;
    while (NextContact(SensorBody(), contact)) {
        const AvatarHandle& other = contact.m_Second;
        // Contacts that fail this test are passed over before m_Found is set, so they can't turn a
        // miss into a hit.
        if (ResponseOf(other) != kMelee_Grub || !IsInFront(record.m_Facing, other, false)) continue;
        m_live.m_Found = 1;
        const XVector2f at = other.GetPosition();
        const float dx = at.x - sensor.x;
        const float dy = at.y - sensor.y;
        // Squares are enough for comparing: offsets (3, 4) and (0, 6) give 25 and 36, and the
        // first is kept. On a tie the earlier contact stays.
        const float fDistance = dx * dx + dy * dy;
        // Written as a negated less-than so that a NaN distance is refused as well.
        if (!(fDistance < fBest)) continue;
        fBest = fDistance;
        m_live.m_Target.Copy(other);
    }
}

void HealthSplitterGadget::GetPushDelta(const GadgetUpdateRecord& record, XVector2f& out)
{
    const float x = record.m_Facing == 0 ? -0.85f : (record.m_Facing == 1 ? 0.85f : 0.0f);
    out = {x, 0.025f};
}

// ---- The split ------------------------------------------------------------------------------------

void HealthSplitterGadget::SplitHealth()
{
    const AvatarHandle& holder = GetHolderAvatar();
    const AvatarHandle& target = m_live.m_Target;
    if (!holder.IsValid() || !target.IsValid()) return;
    // Both healths are read before either story is told, so the first change can't alter the
    // second amount.
    const float h = HealthOf(holder);
    const float t = HealthOf(target);
    // With 100 and 40 the half is 30 and both end at 70; with equal healths it is 0.
    const float fHalf = std::fabs(h - t) / 2.0f;
    // The healthier one loses the half (a positive amount hurts, a negative one heals).
    TellHealth(holder, h > t ? fHalf : -fHalf);
    TellHealth(target, h > t ? -fHalf : fHalf);
}

void HealthSplitterGadget::TellHealth(const AvatarHandle& body, float fAmount)
{
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    if (!pArchive || !pPhysics) return;
    pArchive->Enter(SplitBaseStory());
    pArchive->AddNumber("Damage-Health", fAmount);
    const uint32_t uStory = pArchive->Leave();
    // Without a story there is nothing to hand over or release.
    if (uStory == StoryArchive::kNone) return;
    pPhysics->QueryEntityStory(uStory, body.GetIdent());
    pArchive->Release(uStory);
}

void HealthSplitterGadget::PushTarget(const GadgetUpdateRecord& record)
{
    uint32_t uStory = StoryArchive::kNone;
    MakeHitStory(uStory);
    XVector2f push = {0.0f, 0.0f};
    GetPushDelta(record, push);
    if (m_live.m_Target.IsValid()) PushBody(m_live.m_Target, uStory, push.x, push.y);
    // Stands outside the validity test so that the story is released even when the target is gone.
    ReleaseStory(uStory);
}
