/*
 * Swings a wrench in phases, at most one phase step a frame: search for a target, then strike it
 * once or repair it repeatedly, then finish. BeginSwing clears the previous target and loads the
 * strike count and repair sound. UpdateSwing waits for the swing timer, lets ProcessHits store the
 * best contact in the live run, and chooses the next phase from that target's response. Strike and
 * RepairStep then work from the stored target alone, so both check first that its handle is still
 * valid.
 */
#include "Grubs/Gadgets/WrenchGadget.h"

#include "Grubs/Creatures/GrubPoser.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/Physics/SoundInteractionBot.h"
#include "Grubs/World/EffectsMan.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "XBase/QelAssert.h"

#include <cmath>

GRUBS_IMPLEMENT_TASK_CLASS(WrenchGadget, MeleeGadget, XEntityClass, &CLSID_WrenchGadget);

// ---- Life cycle -----------------------------------------------------------------------------------

void WrenchGadget::Start()
{
    LiveLevel::Start();
    AvatarHandle& sensor = SensorBody();
    if (sensor.IsValid()) {
        sensor.SetSensorByName("WrenchSensor");
        Postmaster::SetupAvatarSensors("<WrenchAvatar>", sensor);
        sensor.SetIntersectBits(kWrenchResponses);
    }
    m_live = WrenchLive{};
    // A zeroed run would read as a damageable target, because that response is 0, so the invalid
    // marker has to be set by hand after each clearing.
    m_live.m_TargetResponse = kWrench_InvalidTarget;
    // Start may find a sound from an earlier start; it is destroyed before the pointer is
    // overwritten.
    if (m_pRepairSound) m_pRepairSound->Destroy();
    m_pRepairSound = BaseSound::Create("");
}

void WrenchGadget::OnKill()
{
    LiveLevel::OnKill();
    StopRepairSound();
    if (m_pRepairSound) m_pRepairSound->Destroy();
    m_pRepairSound = nullptr;
}

void WrenchGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

// The run is judged and, if bad, replaced before the base restores, so the base hook never runs
// over a bad phase or handle. The reset waits until the base has finished.
void WrenchGadget::OnPostRestore()
{
    const bool bSound = IsSoundWrenchRun();
    if (!bSound) {
        m_live = WrenchLive{};
        m_live.m_TargetResponse = kWrench_InvalidTarget;
    }
    LiveLevel::OnPostRestore();
    if (!bSound) Reset();
}

// Tests every field without returning early, so each bad value gets its own report. The phase must
// be a real one, which leaves out kPhase_Max, while the response may equal kWrench_InvalidTarget,
// the normal value without a target.
bool WrenchGadget::IsSoundWrenchRun() const
{
    bool bSound = true;
    if (m_live.m_Phase < kPhase_Search || m_live.m_Phase >= kPhase_Max) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= Phase) && (Phase < kPhase_Max)");
        bSound = false;
    }
    if (m_live.m_TargetResponse < kWrench_Damageable || m_live.m_TargetResponse > kWrench_InvalidTarget) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= TargetResponse) && (TargetResponse <= kWrench_InvalidTarget)");
        bSound = false;
    }
    if (!IsRestoredHandle(m_live.m_Target)) {
        QelAssertFailed(__FILE__, __LINE__, "m_TargetAvatarHandle.m_uIdent < AVATARS_MAX");
        bSound = false;
    }
    if (m_live.m_StrikesLeft > kMaxStrikes) {
        QelAssertFailed(__FILE__, __LINE__, "StrikesLeft <= kMaxStrikes");
        bSound = false;
    }
    if (!std::isfinite(m_live.m_ContactPoint.x) || !std::isfinite(m_live.m_ContactPoint.y)) {
        QelAssertFailed(__FILE__, __LINE__, "QelFinite(m_ContactPoint.x) && QelFinite(m_ContactPoint.y)");
        bSound = false;
    }
    return bSound;
}

void WrenchGadget::Reset()
{
    LiveLevel::Reset();
    StopRepairSound();
    ShowAimMarker(false, false);
}

void WrenchGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    SetInputNodeActive(kNode_AimAngle, true);
}

// Does nothing while there is no sound, so it can be called from Reset whether or not one exists.
void WrenchGadget::StopRepairSound()
{
    if (m_pRepairSound) m_pRepairSound->Stop(BaseSound::kStop_Fade);
}

// ---- The swing ------------------------------------------------------------------------------------

void WrenchGadget::UpdateReady(GadgetUpdateRecord& record)
{
    // Aiming comes first and does not depend on Fire, so the marker follows the aim even when no
    // deployment is available.
    AimAndShowMarker(record);
    if (IsDeploymentAvailable(record) && record.m_bTouching && IsFirePressed()) Advance(record);
}

void WrenchGadget::BeginSwing(GadgetUpdateRecord& record)
{
    MeleeGadget::BeginSwing(record);
    m_live.m_Phase = kPhase_Search;
    m_live.m_TargetResponse = kWrench_InvalidTarget;
    m_live.m_ContactPoint = {0.0f, 0.0f};
    m_live.m_Target = AvatarHandle();
    int32_t nStrikes = 0;
    ReadTweak("NumWrenchStrikes", nStrikes);
    // A repair gives at least one strike and never more than the restored block allows.
    if (nStrikes < 1) QelAssertFailed(__FILE__, __LINE__, "NumWrenchStrikes > 0 && \"Number of wrench strikes must be greater than 0\"");
    // The count is clamped to 1..255: 0 is reported and becomes 1, and 1000 becomes 255. The upper
    // bound matches the check in IsSoundWrenchRun, so a run saved during a repair passes it again.
    m_live.m_StrikesLeft = static_cast<uint32_t>(nStrikes < 1 ? 1 : (nStrikes > static_cast<int32_t>(kMaxStrikes) ? kMaxStrikes : nStrikes));
    XString sound;
    ReadTweak("RepairSound", sound);
    if (m_pRepairSound) m_pRepairSound->SetSoundId(sound.CStr());
    if (HudMan* pHud = FindHud()) pHud->ShowComponent(kHudComponent_Reticle, false, false);
}

void WrenchGadget::UpdateSwing(GadgetUpdateRecord& record)
{
    record.m_ActivityMode = 1;
    switch (m_live.m_Phase) {
    case kPhase_Search:
        if (!IsTimerDone()) return;
        StopHolderLoopEffect();
        // Done is set before the search as the default result. Finding no target, or an obstacle,
        // leaves it in place, and the next frame advances the gadget; only the two branches below
        // replace it.
        m_live.m_Phase = kPhase_Done;
        ProcessHits(record, StoryArchive::kNone, 0.0f, 0.0f);
        if (!m_live.m_Target.IsValid()) return;
        if (m_live.m_TargetResponse == kWrench_Damageable) {
            m_live.m_Phase = kPhase_Strike;
        } else if (m_live.m_TargetResponse == kWrench_Repairable) {
            if (m_pRepairSound) {
                m_pRepairSound->SetAttachTarget(GetLive().m_HolderTracking);
                m_pRepairSound->Start(0);
            }
            StartHolderLoopEffect();
            // The first repair strike falls one full interval after the search, not in the same
            // frame.
            SetTimer(RepairInterval());
            m_live.m_Phase = kPhase_Repair;
        }
        break;
    case kPhase_Strike: Strike(record); break;
    case kPhase_Repair: RepairStep(record); break;
    case kPhase_Done: Advance(record); break;
    default: QelAssertFailed(__FILE__, __LINE__, "!\"Unknown Wrench Phase!\""); break;
    }
}

// Walks the sensor's contacts and keeps the one whose direction from the sensor best matches the
// aim. The score is the dot product of two unit vectors, so distance plays no part. With the aim
// at (1, 0), a body offset by (3, 4) scores 0.6 and one offset by (4, 3) scores 0.8 and wins. The
// story and push arguments are unused, since the blow is dealt in a later phase.
void WrenchGadget::ProcessHits(GadgetUpdateRecord& record, uint32_t /*uStory*/, float /*fPushX*/, float /*fPushY*/)
{
    XVector2f aim = {0.0f, 0.0f};
    GetPushDelta(record, aim);
    // GetPushDelta flips the vertical part for the push; flipping it back gives the aim in the
    // same sense as the body positions compared below.
    aim.y = -aim.y;
    const float fAimLength = std::sqrt(aim.x * aim.x + aim.y * aim.y);
    if (fAimLength > 0.0f) aim = {aim.x / fAimLength, aim.y / fAimLength};
    float fBest = -9999.0f;
    const XVector2f sensor = SensorBody().GetPosition();
    Interaction contact;
    while (NextContact(SensorBody(), contact)) {
        const AvatarHandle& other = contact.m_Second;
        const int32_t nResponse = ResponseOf(other);
        if (nResponse != kWrench_Damageable && nResponse != kWrench_Repairable && nResponse != kWrench_Obstacle) continue;
        if (nResponse == kWrench_Damageable) {
            OnGrubHit(contact.m_vPoint.x, contact.m_vPoint.y, other);
            if (SoundInteractionBot* pBot = SoundInteractionBot::GetInstance()) pBot->HandleInteraction(contact);
        }
        if (!IsInFront(record.m_Facing, other, false)) continue;
        const XVector2f body = other.GetPosition();
        XVector2f d = {body.x - sensor.x, body.y - sensor.y};
        const float fLength = std::sqrt(d.x * d.x + d.y * d.y);
        // A body exactly at the sensor's position keeps a zero direction, which scores 0 and is
        // still accepted.
        if (fLength > 0.0f) d = {d.x / fLength, d.y / fLength};
        const float fScore = aim.x * d.x + aim.y * d.y;
        // The strict comparison keeps the first of two equal scores. Bodies behind the aim's
        // perpendicular are dropped, with a small tolerance for rounding.
        if (fScore < kMinScore || !(fScore > fBest)) continue;
        fBest = fScore;
        m_live.m_Target = other;
        m_live.m_TargetResponse = nResponse;
        m_live.m_ContactPoint = contact.m_vPoint;
    }
}

void WrenchGadget::Strike(GadgetUpdateRecord& record)
{
    // The phase moves on before the target check, so a target that vanished since the search still
    // ends the swing and the blow can't repeat.
    m_live.m_Phase = kPhase_Done;
    if (!m_live.m_Target.IsValid()) {
        QelAssertFailed(__FILE__, __LINE__, "m_Ld.m_TargetAvatarHandle.IsValid() && \"Invalid target avatar\"");
        return;
    }
    uint32_t uStory = StoryArchive::kNone;
    MakeHitStory(uStory);
    XVector2f push = {0.0f, 0.0f};
    GetPushDelta(record, push);
    PushBody(m_live.m_Target, uStory, push.x, push.y);
    ReleaseStory(uStory);
}

// Runs each frame of the repair: deals a strike when the timer is done, then checks that the
// target is still in reach. Losing the target, leaving its reach or giving the last strike ends
// the repair and fades the sound.
void WrenchGadget::RepairStep(GadgetUpdateRecord& /*record*/)
{
    bool bOver = !m_live.m_Target.IsValid();
    if (!bOver && IsTimerDone()) {
        PlayEffectAt(ReadText("RepairEffect").CStr(), m_live.m_ContactPoint.x, m_live.m_ContactPoint.y);
        uint32_t uStory = StoryArchive::kNone;
        MakeHitStory(uStory);
        StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
        PhysicsMan* pPhysics = PhysicsMan::GetInstance();
        if (uStory != StoryArchive::kNone && pArchive && pPhysics && pArchive->Enter(uStory) != StoryArchive::kNone) {
            pArchive->AddNumber("Shock-Range", 0.0f);
            // Leave yields a story handle of its own, released here after the query, while the
            // outer story is released separately below on every path.
            const uint32_t uStrike = pArchive->Leave();
            if (uStrike != StoryArchive::kNone) {
                pPhysics->QueryEntityStory(uStrike, m_live.m_Target.GetIdent());
                pArchive->Release(uStrike);
            }
        }
        ReleaseStory(uStory);
        // The count includes the strike just given. Starting from 3, strikes happen at 3, 2 and 1,
        // and the one at 1 ends the repair, so exactly 3 are given.
        if (m_live.m_StrikesLeft < 2) {
            bOver = true;
        } else {
            SetTimer(RepairInterval());
            --m_live.m_StrikesLeft;
        }
    }
    // Validity is asked again because the strike may have removed the target.
    if (!bOver && m_live.m_Target.IsValid()) {
        const XVector2f a = m_live.m_Target.GetPosition();
        const XVector2f b = SensorBody().GetPosition();
        const float dx = a.x - b.x;
        const float dy = a.y - b.y;
        const float fReach = m_live.m_Target.GetRadius() + SensorBody().GetRadius();
        // In reach means the two bounding circles overlap or touch: with radii 10 and 6 the repair
        // goes on at a distance of 16 and ends at 17.
        if (std::sqrt(dx * dx + dy * dy) <= fReach) return;
    }
    StopRepairSound();
    m_live.m_Phase = kPhase_Done;
}

uint32_t WrenchGadget::RepairInterval() const
{
    // One strike a pass of the holder's repair clip; a clip the mesh lacks (or no mesh at all, as
    // in a headless match) counts as a second, and none is longer than a minute.
    const GrubPoser* pPoser = GetHolderPoser();
    const XString clip = ReadText("LoopAnim");
    const float fLength = pPoser ? pPoser->GetClipDuration(pPoser->GetClipIndex(clip.CStr())) : 0.0f;
    // The negated comparison also catches NaN, so the conversion below only sees a positive length
    // under 60 s. A clip of 0.75 s gives 750 ms, one of 90 s gives 60000.
    if (!(fLength > 0.00001f)) return 1000;
    return fLength < 60.0f ? static_cast<uint32_t>(fLength * 1000.0f) : 60000u;
}

void WrenchGadget::GetPushDelta(const GadgetUpdateRecord& record, XVector2f& out)
{
    const XVector2f aim = AimDirection(record.m_Facing);
    out = {aim.x, -aim.y};
}

void WrenchGadget::OnGrubHit(float x, float y, AvatarHandle /*grub*/)
{
    PlayEffectAt(ReadText("BlastEffect").CStr(), x, y);
}
