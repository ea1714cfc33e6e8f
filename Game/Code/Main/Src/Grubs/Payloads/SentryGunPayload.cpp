#include "Grubs/Payloads/SentryGunPayload.h"

#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Match/TeamColours.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/Physics/CollisionResponseTables.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/World/EffectsMan.h"

#include "Landscape/BaseLandscape.h"
#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/StoryReader.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XMath/QelMath.h"

#include <cmath>
#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(SentryGunPayload, BasePayload, XEntityClass, &CLSID_SentryGunPayload);

namespace {

constexpr const char* kFireLoop = "Fracas/Weapons/SentryFireLoop";
constexpr const char* kServoLoop = "Fracas/Weapons/SentryServo";
constexpr const char* kTrackSound = "Fracas/Weapons/SentryTrack";
constexpr const char* kActivateSound = "Fracas/Weapons/SentryActivate";
constexpr const char* kFireStopSound = "Fracas/Weapons/SentryFireStop";
// The collision response flags a sentry gun adds, and those of its launch grace.
constexpr uint32_t kSentryResponseFlags = 0xC0;
constexpr uint32_t kSentryGraceFlags = 0x200;
// The sentry sensor's responses: the four alliances' creatures (0 to 3) and obstacles (4).
constexpr uint32_t kAllAlliances = 0xF;
constexpr uint32_t kObstacleBit = 1u << kSentryGun_Obstacle;
// What the head explorer finds in the head's way: land, borders, objects, barrels and crates.
constexpr uint32_t kHeadBlockingMask = (1u << kLocationExplorer_Landscape) | (1u << kLocationExplorer_CavernBorderL) |
                                       (1u << kLocationExplorer_CavernBorderR) |
                                       (1u << kLocationExplorer_CavernBorderT) | (1u << kLocationExplorer_Object) |
                                       (1u << kLocationExplorer_Barrel) | (1u << kLocationExplorer_Crate);
constexpr uint32_t kNoTeams = 4;
// The barrel turns a quarter turn about the vertical towards the head's side.
constexpr float kBarrelQuarterTurn = 1.5707964f;
constexpr float kStepSeconds = 0.033f;
constexpr int32_t kSentryEffectHandles = 48;
// The barrel's clips, by slot.
constexpr const char* kIdleClip = "Idle";
constexpr const char* kFireClip = "Fire";
constexpr const char* kAimClip = "Aim";

float DegreesToRadians(float fDegrees)
{
    return fDegrees * (kQelPi / 180.0f);
}

XVector2f Direction(float fDegrees)
{
    const float a = DegreesToRadians(fDegrees);
    return {std::sin(a), std::cos(a)};
}

bool IsSentryEffectHandle(int32_t nHandle)
{
    return nHandle == -1 || (nHandle >= 0 && nHandle < kSentryEffectHandles);
}

float Colour(uint32_t uColour, uint32_t uShift)
{
    return static_cast<float>((uColour >> uShift) & 0xFFu) / 255.0f;
}

}  // namespace

// Out of line: the meshes' class is complete here.
SentryGunPayload::SentryGunPayload() = default;

SentryGunPayload::~SentryGunPayload()
{
    m_live.m_Trigger.Release();
    m_live.m_Head.Release();
}

void SentryGunPayload::Start()
{
    LiveLevel::Start();
    for (QelPtr<BaseMesh>* pMesh : {&m_pPlatform, &m_pBarrel, &m_pSpark}) {
        DropMesh(*pMesh);
        *pMesh = MakeMesh();
    }
    for (int32_t& nEffect : m_live.m_Effects) nEffect = -1;
    for (int32_t& nClip : m_live.m_Clips) nClip = -1;
    if (m_pFireLoop) m_pFireLoop->Destroy();
    if (m_pServo) m_pServo->Destroy();
    m_pFireLoop = BaseSound::Create(kFireLoop);
    m_pServo = BaseSound::Create(kServoLoop);
    m_live.m_Flags = 0;
    m_live.m_State = kState_Folded;
    m_live.m_Team = -1;
}

void SentryGunPayload::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    Property::Register(uHead, uHead + sizeof m_live);
}

uint32_t SentryGunPayload::RestoreLiveData(const uint8_t* pIn)
{
    if (pIn) {
        SentryGunPayloadLive run;
        std::memcpy(&run, pIn, sizeof run);
        bool bEffects = true;
        for (const int32_t nEffect : run.m_Effects) bEffects = bEffects && IsSentryEffectHandle(nEffect);
        const bool bAngles = QelFinite(run.m_TargetAngle) && QelFinite(run.m_HeadAngle);
        const bool bState = run.m_State >= kState_Folded && run.m_State <= kState_KnockedDown;
        if (!bState || !bEffects || !bAngles || !IsOwnedHandleRun(run.m_Trigger) || !IsOwnedHandleRun(run.m_Head)) {
            QelAssertFailed(__FILE__, __LINE__, "(State <= kState_KnockedDown) && (m_TriggerAvatar owned) && (m_HeadAvatar owned)");
            return 0;
        }
    }
    return LiveLevel::RestoreLiveData(pIn);
}

void SentryGunPayload::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    ForgetForeignBody(m_live.m_Trigger, "m_TriggerAvatar is this sentry gun's");
    ForgetForeignBody(m_live.m_Head, "m_HeadAvatar is this sentry gun's");
}

// ---- Launch ---------------------------------------------------------------------------------------

bool SentryGunPayload::Launch(const PayloadParams& record)
{
    if (!LiveLevel::Launch(record)) return false;
    AvatarHandle& body = GetAvatar();
    Postmaster::UpdateAvatarSensors("<EscapingPayload>", body);
    // The gun stands upright: its box never turns.
    body.SetSpin(0.0f);
    body.SetAngle(0.0f);
    body.SetWorkInertia(-1.0f);
    if (IsSeen()) {
        body.SetFlags(kAF_AutoSim);
        XString layers;
        ReadTuning("PayloadLayerNames", layers);
        const char* const kMeshKeys[] = {"PlatformMesh", "BarrelMesh", "SparkMesh"};
        BaseMesh* const pMeshes[] = {m_pPlatform, m_pBarrel, m_pSpark};
        for (uint32_t i = 0; i < 3; ++i) {
            XString name;
            ReadTuning(kMeshKeys[i], name);
            if (!pMeshes[i] || name.IsEmpty()) continue;
            pMeshes[i]->SetResourceName(name.CStr());
            // The spark shows only when a pulse knocks the gun down.
            if (i != 2) pMeshes[i]->CreateMeshInstance(layers.CStr());
        }
    }

    float fRange = 0.0f;
    CreateHead();
    ReadTuning("ScanningRange", fRange);
    CreateSensingBody(m_live.m_Trigger, "SentryGunSensor", fRange);
    if (m_live.m_Trigger.IsValid()) m_live.m_Trigger.SetUpdateFlag();
    ApplyTeam(record.m_OwnerTeam);

    float fFlop = 0.0f, fPivot = 0.0f, fTracking = 0.0f;
    ReadTuning("FlopAngle", fFlop);
    ReadTuning("PivotOffsetY", fPivot);
    ReadTuning("TrackingOffsetY", fTracking);
    // The head starts folded down to the side it faces.
    const float fSide = record.m_Facing == 0 ? -1.0f : record.m_Facing == 1 ? 1.0f : 0.0f;
    m_live.m_TargetAngle = 90.0f * fSide;
    m_live.m_HeadAngle = fFlop * fSide;
    m_live.m_Flags = static_cast<uint8_t>(m_live.m_Flags & ~(kFlag_HasTarget | kFlag_Firing));
    m_live.m_HeadOffset[0] = 0.0f, m_live.m_HeadOffset[1] = fPivot, m_live.m_HeadOffset[2] = 0.0f;
    m_live.m_TrackingOffset[0] = 0.0f, m_live.m_TrackingOffset[1] = fTracking, m_live.m_TrackingOffset[2] = 0.0f;
    const XVector2f vAt = GetAvatarPosition();
    m_live.m_HeadPosition[0] = vAt.x, m_live.m_HeadPosition[1] = vAt.y + fPivot, m_live.m_HeadPosition[2] = 0.0f;
    if (m_live.m_Head.IsValid()) m_live.m_Head.SetPosition(HeadPosition());

    uint32_t uAmmo = 0;
    ReadTuning("AmmoPerTurn", uAmmo);
    m_live.m_Ammunition = uAmmo;
    m_live.m_RefillTurn = static_cast<uint32_t>(GetTurnCount());
    m_live.m_ShowHeadTime = 0;
    m_live.m_RotationResult = kRotation_Up;
    m_live.m_State = kState_Folded;

    EffectsMan* pEffects = EffectsMan::GetInstance();
    if (IsSeen() && pEffects) {
        m_live.m_Effects[kEffect_Muzzle1] = pEffects->CreateParticleEffect("SentryGunMuzzleFlashLoopFX");
        m_live.m_Effects[kEffect_Muzzle2] = pEffects->CreateParticleEffect("SentryGunMuzzleFlashLoopFX");
        m_live.m_Effects[kEffect_Shells] = pEffects->CreateParticleEffect("SentryGunShellsLoopFX");
        m_live.m_Effects[kEffect_Damaged] = pEffects->CreateParticleEffect("SentryGunDamagedFX");
        if (m_pBarrel) {
            pEffects->AttachEffectToLocator(m_live.m_Effects[kEffect_Muzzle1], m_pBarrel, "Firepoint1");
            pEffects->AttachEffectToLocator(m_live.m_Effects[kEffect_Muzzle2], m_pBarrel, "Firepoint1b");
        }
        const GrubStats* pStats = GrubStats::GetInstance();
        const int32_t nOwner = GetOwnerCreature();
        if (pStats && nOwner >= 0 && QelStricmp(pStats->GetClassName(nOwner).CStr(), "Scientist") == 0) {
            int32_t& nSparkles = m_live.m_Effects[kEffect_Sparkles];
            nSparkles = pEffects->CreateParticleEffect("GoldenSparklesFX");
            pEffects->StartEffectAt(nSparkles, vAt.x, vAt.y);
            pEffects->AttachEffect(nSparkles, body, false);
        }
    }
    if (IsSeen() && m_pBarrel && m_pBarrel->GetMeshInstance()) {
        const char* const kClips[] = {kIdleClip, "Deactivate", kFireClip, kAimClip};
        for (uint32_t i = 0; i < kClipCount; ++i) m_live.m_Clips[i] = m_pBarrel->GetClipIndex(kClips[i]);
        m_pBarrel->PlayAnim(m_live.m_Clips[kClip_Idle]);
        m_pBarrel->PlayAnim(m_live.m_Clips[kClip_Transition]);
        m_pBarrel->SetClipWeight(m_live.m_Clips[kClip_Aim], 0.0f, 0.0f);
        m_pBarrel->SetVisible(false);
    }
    StopServo();

    // Health from the launch story's "InitialHealth"; the story goes right after the query.
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    StoryReader* pReader = StoryHelper::GetInstance().GetReader();
    const uint32_t uStory =
        pArchive ? pArchive->EnterAddLeave(record.m_StoryID, "Payload", "SentryGunRound") : StoryArchive::kNone;
    float fHealth = 0.0f;
    if (!pReader || uStory == StoryArchive::kNone || !pReader->Lookup(uStory, "InitialHealth", fHealth))
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
    if (pArchive && uStory != StoryArchive::kNone) pArchive->Release(uStory);
    SetHealth(ToWholeAmount(fHealth));
    SetHealthCap(ToWholeAmount(fHealth));
    m_live.m_DamagedShown = 0;
    ClearInterest();
    return true;
}

void SentryGunPayload::CreateHead()
{
    CreateSensingBody(m_live.m_Head, "LocationExplorer", kHeadRadius, "<SentryGunHead>");
}

void SentryGunPayload::ApplyTeam(int32_t nTeam)
{
    m_live.m_Team = nTeam >= 0 && static_cast<uint32_t>(nTeam) < kNoTeams ? nTeam : -1;
    if (m_live.m_Trigger.IsValid()) {
        m_live.m_Trigger.ClearMaskBits(kAllAlliances);
        m_live.m_Trigger.SetIntersectBits(TargetMask(GetAlliance()));
    }
    if (!IsSeen() || !m_pBarrel) return;
    m_pBarrel->BindShaderParam("BlinnSentryGun", "TeamcolourColor");
    const uint32_t uColour = m_live.m_Team >= 0 ? MatchSpec::GetTeamColour(static_cast<uint32_t>(m_live.m_Team))
                                                : TeamColours::GetColour(kTeamColourCount);
    m_pBarrel->SetTint(Colour(uColour, 16), Colour(uColour, 8), Colour(uColour, 0), 1.0f);
}

int32_t SentryGunPayload::AllianceOfTeam(int32_t nTeam)
{
    if (nTeam < 0 || static_cast<uint32_t>(nTeam) >= kNoTeams) return -1;
    const uint32_t uAlliance = MatchSpec::GetAllianceOfTeam(static_cast<uint32_t>(nTeam));
    return uAlliance < kNoTeams ? static_cast<int32_t>(uAlliance) : -1;
}

uint32_t SentryGunPayload::TargetMask(int32_t nAlliance)
{
    return nAlliance < 0 ? kAllAlliances : kAllAlliances & ~(1u << static_cast<uint32_t>(nAlliance));
}

void SentryGunPayload::OnPlayBegins()
{
    m_live.m_Flags |= kFlag_Armed;
}

// ---- The turret -----------------------------------------------------------------------------------

void SentryGunPayload::SetState(int32_t nState)
{
    const int32_t nWas = m_live.m_State;
    m_live.m_State = nState;
    if (nWas == nState) return;
    if (nWas == kState_Folded || nState == kState_Folded) {
        PlayBarrelClip(kClip_Transition, nState == kState_Folded ? "Deactivate" : "Activate");
        if (m_pBarrel && IsSeen() && nWas == kState_Folded) m_pBarrel->SetVisible(true);
    }
}

void SentryGunPayload::PlayBarrelClip(uint32_t uSlot, const char* pszClip)
{
    if (!IsSeen() || !m_pBarrel || !m_pBarrel->GetMeshInstance()) return;
    m_pBarrel->StopAnim(m_live.m_Clips[kClip_Fire]);
    m_pBarrel->PlayAnim(m_live.m_Clips[kClip_Idle]);
    if (uSlot == kClip_Transition) m_live.m_Clips[kClip_Transition] = m_pBarrel->GetClipIndex(pszClip);
    m_pBarrel->PlayAnim(m_live.m_Clips[uSlot]);
}

int32_t SentryGunPayload::RotateHead(float fDegreesPerSecond)
{
    const float fStep = fDegreesPerSecond * kStepSeconds;
    float& fHead = m_live.m_HeadAngle;
    const float fTarget = m_live.m_TargetAngle;
    if (fHead < fTarget) {
        if (fHead + fStep >= fTarget) return kRotation_Arrived;
        fHead += fStep;
        StartServo();
        return kRotation_Up;
    }
    if (fHead > fTarget) {
        if (fHead - fStep <= fTarget) return kRotation_Arrived;
        fHead -= fStep;
        StartServo();
        return kRotation_Down;
    }
    return kRotation_Arrived;
}

uint32_t SentryGunPayload::Update(uint32_t uGameClock)
{
    const XVector2f v = GetAvatar().IsValid() ? GetAvatar().GetVelocity() : XVector2f{0.0f, 0.0f};
    const float fSpeed = QelSqrt(v.x * v.x + v.y * v.y);
    if (fSpeed > kMovingSpeed) {
        SetInterest("Payload");
        StopServo();
        SetState(kState_Folded);
        m_live.m_ShowHeadTime = 0;
    } else if (m_live.m_ShowHeadTime != 0) {
        if (uGameClock > m_live.m_ShowHeadTime && fSpeed < kRestSpeed && m_live.m_State == kState_Folded && !IsHeadBlocked()) {
            StopFiring();
            SetState(m_live.m_Ammunition > 0 ? kState_Booting : kState_OutOfAmmo);
        }
    } else if (IsInPlay()) {
        if (m_live.m_State != kState_Tracking) ClearInterest();
        uint32_t uDelay = 0;
        ReadTuning("ShowHeadDelayMillisec", uDelay);
        m_live.m_ShowHeadTime = uGameClock + uDelay;
    }
    if (IsInPlay() && IsHeadBlocked()) {
        if (m_live.m_State == kState_Tracking) ClearInterest();
        SetState(kState_Folded);
    }
    const XVector2f vAt = GetAvatar().IsValid() ? GetAvatarPosition() : HeadPosition();
    for (uint32_t i = 0; i < 3; ++i) m_live.m_HeadPosition[i] = (i == 0 ? vAt.x : i == 1 ? vAt.y : 0.0f) + m_live.m_HeadOffset[i];
    float fTracking = 0.0f;
    ReadTuning("TrackingOffsetY", fTracking);
    m_live.m_TrackingOffset[0] = 0.0f, m_live.m_TrackingOffset[1] = fTracking, m_live.m_TrackingOffset[2] = 0.0f;

    LiveLevel::Update(uGameClock);
    if (!IsInPlay()) return 33;
    const uint32_t uTurn = static_cast<uint32_t>(GetTurnCount());
    if (uTurn > m_live.m_RefillTurn) {
        uint32_t uAmmo = 0;
        ReadTuning("AmmoPerTurn", uAmmo);
        m_live.m_Ammunition = uAmmo;
        m_live.m_RefillTurn = uTurn;
    }
    if (m_live.m_Trigger.IsValid()) m_live.m_Trigger.SetPosition(GetAvatarPosition());
    if (m_live.m_Head.IsValid()) m_live.m_Head.SetPosition(HeadPosition());
    StepTurret(uGameClock);
    PlaceMeshes();
    ApplyPendingDamage();
    if (GetHealth() == 0) {
        Detonate();
        End();
        return 33;
    }
    StepDamage();
    return 33;
}

bool SentryGunPayload::IsHeadBlocked()
{
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    AvatarHandle& head = m_live.m_Head;
    if (!pPhysics || !head.IsValid()) return false;
    head.SetPosition(HeadPosition());
    return pPhysics->QueryExplorer(head.GetIdent(), g_uLocationExplorer, kHeadBlockingMask);
}

void SentryGunPayload::StepTurret(uint32_t uNow)
{
    switch (m_live.m_State) {
    case kState_Booting: StepBooting(); break;
    case kState_Scanning: StepScanning(uNow); break;
    case kState_Locking:
        if (uNow >= m_live.m_LockTime) {
            SetInterest("Payload");
            SetState(kState_Tracking);
        } else if (!IsTargetValid()) {
            m_live.m_Flags = static_cast<uint8_t>(m_live.m_Flags & ~kFlag_HasTarget);
            SetState(kState_Scanning);
        }
        break;
    case kState_Tracking: StepTracking(); break;
    case kState_OutOfAmmo: {
        float fSpeed = 0.0f;
        ReadTuning("FlopSpeed", fSpeed);
        m_live.m_RotationResult = RotateHead(fSpeed);
        if (m_live.m_Ammunition > 0) {
            m_live.m_TargetAngle = m_live.m_HeadAngle > 0.0f ? 90.0f : -90.0f;
            SetState(kState_Booting);
            PlayAtBody(kActivateSound);
        }
        break;
    }
    case kState_KnockedDown: {
        float fSpeed = 0.0f;
        ReadTuning("FlopSpeed", fSpeed);
        m_live.m_RotationResult = RotateHead(fSpeed);
        break;
    }
    default: break;
    }
}

void SentryGunPayload::StepBooting()
{
    float fSpeed = 0.0f;
    ReadTuning("BootingSpeed", fSpeed);
    m_live.m_RotationResult = RotateHead(fSpeed);
    if (m_live.m_RotationResult == kRotation_Arrived) {
        ClearInterest();
        SetState(kState_Scanning);
    }
    if (FindTarget()) {
        SetInterest("Payload");
        SetState(kState_Tracking);
        PlayAtBody(kTrackSound);
    }
}

void SentryGunPayload::StepScanning(uint32_t uNow)
{
    if (FindTarget()) {
        PlayAtBody(kTrackSound);
        uint32_t uDelay = 0;
        ReadTuning("TargetLockDelay", uDelay);
        m_live.m_LockTime = uNow + uDelay;
        SetState(kState_Locking);
        return;
    }
    float fSector = 0.0f, fSpeed = 0.0f;
    ReadTuning("ScanningAngle", fSector);
    ReadTuning("ScanningSpeed", fSpeed);
    const float fBase = m_live.m_HeadAngle >= 0.0f ? 90.0f : -90.0f;
    if (m_live.m_RotationResult == kRotation_Up) {
        m_live.m_TargetAngle = fBase + fSector;
        if (RotateHead(fSpeed) == kRotation_Arrived) m_live.m_RotationResult = kRotation_Down;
    } else {
        m_live.m_TargetAngle = fBase - fSector;
        if (RotateHead(fSpeed) == kRotation_Arrived) m_live.m_RotationResult = kRotation_Up;
    }
}

void SentryGunPayload::StepTracking()
{
    if (!IsTargetValid()) {
        m_live.m_Flags = static_cast<uint8_t>(m_live.m_Flags & ~kFlag_HasTarget);
        m_live.m_TargetAngle = m_live.m_HeadAngle > 0.0f ? 90.0f : -90.0f;
        StopFiring();
        ClearInterest();
        SetState(kState_Booting);
        return;
    }
    const XVector2f vTarget = m_live.m_Target.GetPosition();
    const XVector2f vHead = HeadPosition();
    const float dx = vTarget.x + m_live.m_TrackingOffset[0] - vHead.x;
    const float dy = vTarget.y + m_live.m_TrackingOffset[1] - vHead.y;
    m_live.m_TargetAngle = static_cast<float>(std::atan2(dx, dy) * (180.0 / 3.14159265358979323846));
    float fSpeed = 0.0f;
    ReadTuning("TrackingSpeed", fSpeed);
    m_live.m_RotationResult = RotateHead(fSpeed);
    if (m_live.m_RotationResult != kRotation_Arrived) return;
    StopServo();
    if (m_live.m_Ammunition > 0) {
        FireRound();
        --m_live.m_Ammunition;
        StartFiringEffects();
        return;
    }
    StopFiring();
    float fFlop = 0.0f;
    ReadTuning("FlopAngle", fFlop);
    m_live.m_TargetAngle = m_live.m_HeadAngle > 0.0f ? fFlop : -fFlop;
    m_live.m_RefillTurn = static_cast<uint32_t>(GetTurnCount());
    ClearInterest();
    SetState(kState_OutOfAmmo);
}

bool SentryGunPayload::CanFireAt(int32_t nTeam, const XVector2f& vFrom, const XVector2f& vTo)
{
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    const int32_t nAlliance = AllianceOfTeam(nTeam);
    const uint32_t uMask = nAlliance < 0 ? kObstacleBit : kObstacleBit | (1u << static_cast<uint32_t>(nAlliance));
    return pPhysics && pPhysics->CastSegment(vFrom, vTo, g_uSentryGunSensor, uMask, nullptr) < 0.0f;
}

bool SentryGunPayload::FindTarget()
{
    AvatarHandle& trigger = m_live.m_Trigger;
    if (!(m_live.m_Flags & kFlag_Armed) || !trigger.IsValid()) return false;
    const XVector2f vBody = GetAvatarPosition();
    const XVector2f vHead = HeadPosition();
    const XVector2f vOffset = TrackingOffset();
    AvatarHandle candidates[kMaxCandidates];
    uint32_t uCount = 0;
    Interaction interaction;
    for (uint32_t uWalked = 0; uWalked < PhysicsMan::INTERACTIONS_MAX; ++uWalked) {
        if (!trigger.NextInteraction(interaction)) break;
        if (uCount == kMaxCandidates || !interaction.m_First.IsValid() || !interaction.m_Second.IsValid()) continue;
        const bool bTriggerFirst = interaction.m_First.GetIdent() == trigger.GetIdent();
        const AvatarHandle& other = bTriggerFirst ? interaction.m_Second : interaction.m_First;
        SentryGunSensorMask eResponse = kSentryGun_Obstacle;
        trigger.GetSensorResponse(other.GetIdent(), eResponse);
        if (eResponse < kSentryGun_Alliance1Grub || eResponse > kSentryGun_Alliance4Grub) continue;
        const XVector2f vAt = other.GetPosition();
        // From a tenth of the way out, so that the gun's own bodies are not in the way.
        const XVector2f vFrom = {vBody.x + (vAt.x - vBody.x) * 0.1f, vBody.y + (vAt.y - vBody.y) * 0.1f};
        if (IsLineClear(vFrom, vAt)) candidates[uCount++].Copy(other);
    }
    float fBest = 0.0f;
    int32_t nBest = -1;
    for (uint32_t i = 0; i < uCount; ++i) {
        const XVector2f vAt = candidates[i].GetPosition();
        const float dx = vAt.x + vOffset.x - vHead.x, dy = vAt.y + vOffset.y - vHead.y;
        const float fDistance = dx * dx + dy * dy;
        if (nBest < 0 || fDistance < fBest) fBest = fDistance, nBest = static_cast<int32_t>(i);
    }
    if (nBest < 0) return false;
    m_live.m_Target = candidates[nBest];
    m_live.m_Flags |= kFlag_HasTarget;
    return true;
}

bool SentryGunPayload::IsTargetValid() const
{
    if (!HasTarget() || !m_live.m_Target.IsValid()) return false;
    const XVector2f vAt = m_live.m_Target.GetPosition();
    const XVector2f vOffset = TrackingOffset();
    return IsLineClear(HeadPosition(), {vAt.x + vOffset.x, vAt.y + vOffset.y});
}

void SentryGunPayload::FireRound()
{
    float fError = 0.0f, fRange = 0.0f;
    ReadTuning("FiringError", fError);
    ReadTuning("ScanningRange", fRange);
    const float fDeviation = (RandomFloat() - 0.5f) * 2.0f * fError;
    const XVector2f vDirection = Direction(m_live.m_HeadAngle + fDeviation);
    const XVector2f vHead = HeadPosition();
    const XVector2f vEnd = {vHead.x + vDirection.x * fRange, vHead.y + vDirection.y * fRange};
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    if (!pPhysics) return;
    // A round is stopped by any creature or obstacle: the line-of-fire mask alone (the gun's own
    // side and obstacles) would let it pass through the enemy it was aimed at.
    SegmentHit hit;
    const float t = pPhysics->CastSegment(vHead, vEnd, g_uSentryGunSensor, kAllAlliances | kObstacleBit, &hit);
    if (!(t > 0.0f) || !hit.m_Avatar.IsValid()) return;
    const XVector2f vHit = {vHead.x + vDirection.x * fRange * t, vHead.y + vDirection.y * fRange * t};
    BaseLandscape* pLand = BaseLandscape::GetInstance();
    XVector3f vMeets = {vHit.x, vHit.y, 0.0f};
    // A round that strikes the land's own body meets the land where it strikes.
    const bool bStruckLand = hit.m_Avatar.GetIdent() == pPhysics->GetLandscapeHandle().GetIdent();
    if (pLand && (bStruckLand || pLand->CastLine({vHead.x, vHead.y, 0.0f}, vMeets))) {
        float fGouge = 0.0f;
        ReadTuning("LandGouge", fGouge);
        pLand->Gouge(vMeets.x, vMeets.y, fGouge);
        return;
    }
    // A creature is hit: the aim reticle and the power bar of the turn's shooter go.
    if (IsSeen()) {
        if (HudMan* pHud = HudMan::GetInstance()) {
            pHud->ShowComponent(kHudComponent_Reticle, false, false);
            pHud->ShowComponent(kHudComponent_Power, false, false);
        }
    }
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    if (!pArchive || pArchive->Enter(GetStoryId()) == StoryArchive::kNone) return;
    const float fDistance = fRange * t;
    pArchive->AddWords("Payload SentryGunRound");
    pArchive->AddPair("Shock-Range", fDistance, "Push-Range", fDistance);
    pArchive->AddPair("Push-Delta-x", vDirection.x, "Push-Delta-y", vDirection.y);
    const uint32_t uRound = pArchive->Leave();
    if (uRound == StoryArchive::kNone) return;
    pPhysics->QueryEntityStory(uRound, hit.m_Avatar.GetIdent());
    // One story a round: released at once, so no hit outlives its update in the archive.
    pArchive->Release(uRound);
}

void SentryGunPayload::StartFiringEffects()
{
    m_live.m_Flags |= kFlag_Firing;
    if (!IsSeen()) return;
    PlayBarrelClip(kClip_Fire, kFireClip);
    if (EffectsMan* pEffects = EffectsMan::GetInstance()) {
        for (const uint32_t uEffect : {kEffect_Muzzle1, kEffect_Muzzle2, kEffect_Shells}) {
            if (m_live.m_Effects[uEffect] == -1) continue;
            if (uEffect == kEffect_Shells) {
                pEffects->StartEffectAt(m_live.m_Effects[uEffect], m_live.m_HeadPosition[0], m_live.m_HeadPosition[1]);
            } else {
                pEffects->StartEffect(m_live.m_Effects[uEffect]);
            }
        }
    }
    if (m_pFireLoop && !m_pFireLoop->IsPlaying())
        m_pFireLoop->PlayAt({GetAvatarPosition().x, GetAvatarPosition().y, 0.0f}, false);
}

void SentryGunPayload::StopFiring()
{
    if (m_live.m_Flags & kFlag_Firing) {
        m_live.m_Flags = static_cast<uint8_t>(m_live.m_Flags & ~kFlag_Firing);
        if (IsSeen() && m_pBarrel && m_pBarrel->GetMeshInstance()) m_pBarrel->StopAnim(m_live.m_Clips[kClip_Fire]);
    }
    if (!IsSeen()) return;
    if (EffectsMan* pEffects = EffectsMan::GetInstance()) {
        for (const uint32_t uEffect : {kEffect_Muzzle1, kEffect_Muzzle2, kEffect_Shells})
            if (m_live.m_Effects[uEffect] != -1) pEffects->StopEffect(m_live.m_Effects[uEffect], false);
    }
    if (m_pFireLoop && m_pFireLoop->IsPlaying()) {
        m_pFireLoop->Stop(BaseSound::kStop_Now);
        PlayAtBody(kFireStopSound);
    }
}

// The servo sounds while the head turns: every step that moves it starts the loop, and each
// change of state (and the arrival of a tracking head) stops it.
void SentryGunPayload::StartServo()
{
    if (!IsSeen() || !m_pServo || m_pServo->IsPlaying() || !GetAvatar().IsValid()) return;
    const XVector2f vAt = GetAvatarPosition();
    m_pServo->PlayAt({vAt.x, vAt.y, 0.0f}, false);
}

void SentryGunPayload::StopServo()
{
    if (IsSeen() && m_pServo && m_pServo->IsPlaying()) m_pServo->Stop(BaseSound::kStop_Now);
}

void SentryGunPayload::PlayAtBody(const char* pszEvent) const
{
    if (!IsSeen() || !GetAvatar().IsValid()) return;
    if (SoundMan* pSounds = SoundMan::GetInstance()) {
        const XVector2f vAt = GetAvatarPosition();
        pSounds->PlaySound(pszEvent, {vAt.x, vAt.y, 0.0f});
    }
}

void SentryGunPayload::PlaceMeshes()
{
    if (!IsSeen()) return;
    const XVector2f vAt = GetAvatarPosition();
    for (BaseMesh* pMesh : {static_cast<BaseMesh*>(m_pPlatform), static_cast<BaseMesh*>(m_pBarrel), static_cast<BaseMesh*>(m_pSpark)}) {
        if (!pMesh) continue;
        pMesh->SetPosition(vAt.x, vAt.y, 0.0f);
        if (pMesh->GetMeshInstance()) pMesh->UpdateMeshPosition();
    }
    if (!m_pBarrel || !m_pBarrel->GetMeshInstance()) return;
    if (m_pBarrel->IsAnimPlaying(m_live.m_Clips[kClip_Transition])) return;
    m_pBarrel->SetRotation(0.0f, m_live.m_HeadAngle < 0.0f ? -kBarrelQuarterTurn : kBarrelQuarterTurn, 0.0f);
    m_pBarrel->SetClipWeight(m_live.m_Clips[kClip_Aim], 2.0f - std::fabs(m_live.m_HeadAngle) / 180.0f, 1.0f);
}

void SentryGunPayload::StepDamage()
{
    EffectsMan* pEffects = IsSeen() ? EffectsMan::GetInstance() : nullptr;
    int32_t& nDamaged = m_live.m_Effects[kEffect_Damaged];
    if (GetHealth() < kDamagedHealth) {
        if (m_live.m_DamagedShown) return;
        m_live.m_DamagedShown = 1;
        if (pEffects && nDamaged != -1 && m_live.m_Head.IsValid()) {
            pEffects->StartEffectAt(nDamaged, m_live.m_HeadPosition[0], m_live.m_HeadPosition[1]);
            pEffects->AttachEffect(nDamaged, m_live.m_Head, false);
        }
        if (IsSeen() && m_pSpark) m_pSpark->ReleaseMeshInstance();
    } else if (m_live.m_DamagedShown) {
        m_live.m_DamagedShown = 0;
        if (pEffects && nDamaged != -1) pEffects->StopEffect(nDamaged, false);
    }
}

// ---- Stories, contacts and the end ----------------------------------------------------------------

bool SentryGunPayload::ApplyStory(uint32_t uStoryId)
{
    StoryReader* pReader = StoryHelper::GetInstance().GetReader();
    bool bPulse = false, bLightning = false;
    if (pReader) {
        pReader->Setup(uStoryId);
        float fValue = 0.0f;
        bPulse = XSUCCEEDED(pReader->Query("EMP", fValue));
        bLightning = XSUCCEEDED(pReader->Query("Lightning", fValue));
        pReader->Reset();
    }
    if (bPulse) {
        StopServo();
        SetState(kState_KnockedDown);
        StopFiring();
        float fFlop = 0.0f;
        ReadTuning("FlopAngle", fFlop);
        m_live.m_TargetAngle = m_live.m_HeadAngle > 0.0f ? fFlop : -fFlop;
        if (IsSeen() && m_pSpark && m_pSpark->GetResourceName()[0] != '\0') {
            m_pSpark->CreateMeshInstance("");
            m_pSpark->SetPosition(m_live.m_HeadPosition[0], m_live.m_HeadPosition[1], 0.0f);
            m_pSpark->SetVisible(true);
            m_pSpark->PlayFirstAnim();
        }
    }
    if (bLightning) {
        const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
        const uint32_t uTeam = pTurn ? pTurn->GetCurrentTeam() : ~0u;
        SetOwnerTeam(uTeam < kNoTeams ? static_cast<int32_t>(uTeam) : -1);
        ApplyTeam(GetOwnerTeam());
        ClearInterest();
        StopServo();
        SetState(kState_Booting);
        PlayAtBody(kActivateSound);
        if (IsSeen() && m_pSpark) m_pSpark->ReleaseMeshInstance();
    }
    return LiveLevel::ApplyStory(uStoryId);
}

void SentryGunPayload::Detonate()
{
    DetonateAs("SentryGunDeathBlast");
}

void SentryGunPayload::OnEnterWater()
{
    LiveLevel::OnEnterWater();
    Detonate();
    End();
}

void SentryGunPayload::EndGrace()
{
    LiveLevel::EndGrace();
    XString aspects;
    ReadTuning("StaticAspects", aspects);
    if (GetAvatar().IsValid()) Postmaster::UpdateAvatarSensors(aspects.CStr(), GetAvatar());
}

void SentryGunPayload::UpdateCollisionInfo()
{
    LiveLevel::UpdateCollisionInfo();
    if (!GetAvatar().IsValid()) return;
    uint32_t& uFlags = CollisionResponseTables::Payload(GetAvatar().GetIdent()).m_uFlags;
    uFlags |= kSentryResponseFlags;
    if (HasFlag2(kFlag2_LaunchGrace)) uFlags |= kSentryGraceFlags;
}

void SentryGunPayload::DestroyEffects()
{
    for (int32_t& nEffect : m_live.m_Effects) DestroyEffect(nEffect);
}

void SentryGunPayload::End()
{
    if (IsSeen()) {
        for (BaseMesh* pMesh : {static_cast<BaseMesh*>(m_pPlatform), static_cast<BaseMesh*>(m_pBarrel), static_cast<BaseMesh*>(m_pSpark)})
            if (pMesh) pMesh->ReleaseMeshInstance();
        DestroyEffects();
        if (m_pFireLoop) m_pFireLoop->Stop(BaseSound::kStop_Now);
        if (m_pServo) m_pServo->Stop(BaseSound::kStop_Now);
    }
    for (int32_t& nClip : m_live.m_Clips) nClip = -1;
    m_live.m_Flags = static_cast<uint8_t>(m_live.m_Flags & kFlag_Armed);
    m_live.m_Target = AvatarHandle();
    // Only the gun's own bodies go; in the AI's simulation those of a gun that outlives it stay.
    if (IsSeen() || !GetAvatar().IsValid() || !GetAvatar().HasFlag(kAF_AutoSim)) {
        m_live.m_Trigger.Release();
        m_live.m_Head.Release();
    }
    LiveLevel::End();
}
