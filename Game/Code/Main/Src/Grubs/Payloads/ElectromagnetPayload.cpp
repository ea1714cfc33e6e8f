/*
 * Pushes or pulls sensed bodies with an inverse-square force while the magnet has strength and
 * health. Launch reads health and life span from the round's story, then starts the effects and
 * creates the sensing body. Update moves that body along, applies the field, settles damage and
 * last checks the turns. What has to survive a restore sits in m_live, registered as one run and
 * checked before it is taken back. Effects, sound and the turn check are for a seen magnet; an
 * unseen one still applies forces and takes damage.
 */
#include "Grubs/Payloads/ElectromagnetPayload.h"

#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/Physics/CollisionResponseTables.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/World/EffectsMan.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/StoryReader.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XMath/QelMath.h"

#include <algorithm>
#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(ElectromagnetPayload, ProjectilePayload, XEntityClass, &CLSID_ElectromagnetPayload);

namespace {

// The collision response flags a magnet adds to the payload's, and those of an exploding one.
constexpr uint32_t kMagnetResponseFlags = 0xC0;
// 0x2C0 is 0xC0 with bit 0x200 added, so an exploding magnet keeps both flags of a plain one.
constexpr uint32_t kExplodingMagnetResponseFlags = 0x2C0;
constexpr uint32_t kMagnetTrainingRound = 1;

}  // namespace

// Out of line: the meshes' class is complete here.
ElectromagnetPayload::ElectromagnetPayload() = default;

ElectromagnetPayload::~ElectromagnetPayload()
{
    // End can leave the range body in place for an unseen magnet, so the handle is let go here at
    // the latest.
    m_live.m_RangeBody.Release();
}

void ElectromagnetPayload::Start()
{
    LiveLevel::Start();
    StartFollowerAndLoop(m_pField, m_pLoop);
    // -1 marks an effect that does not exist; Update and ApplyStory test for it before they use a
    // handle.
    m_live.m_FieldEffect = -1;
    m_live.m_DamagedEffect = -1;
    m_live.m_SparkleEffect = -1;
}

void ElectromagnetPayload::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    Property::Register(uHead, uHead + sizeof m_live);
}

uint32_t ElectromagnetPayload::RestoreLiveData(const uint8_t* pIn)
{
    if (pIn) {
        ElectromagnetPayloadLive run;
        // The bytes are checked in a local copy, so pIn needs no alignment and m_live is still
        // untouched when the run is refused. A null pIn skips the checks and goes straight to the
        // base.
        std::memcpy(&run, pIn, sizeof run);
        const bool bRange = IsOwnedHandleRun(run.m_RangeBody);
        const bool bEffects =
            IsFieldEffectHandle(run.m_FieldEffect) && IsFieldEffectHandle(run.m_DamagedEffect) && IsFieldEffectHandle(run.m_SparkleEffect);
        if (!bRange || !bEffects || !QelFinite(run.m_Strength)) {
            QelAssertFailed(__FILE__, __LINE__, "(m_TriggerAvatar owned) && (effect handles < MAX_EFFECTS)");
            return 0;
        }
    }
    return LiveLevel::RestoreLiveData(pIn);
}

void ElectromagnetPayload::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    ForgetForeignBody(m_live.m_RangeBody, "m_TriggerAvatar is this magnet's");
}

// ---- Launch ---------------------------------------------------------------------------------------

bool ElectromagnetPayload::Launch(const PayloadParams& record)
{
    if (!LiveLevel::Launch(record)) return false;
    PrepareLaunchedBody(m_pField);
    if (IsSeen()) GetAvatar().SetFlags(kAF_AutoSim);
    m_live.m_LaunchTurn = GetTurnCount();
    m_live.m_Strength = 1.0f;
    // Set before StartFieldEffects, which picks the effect, the tint and the loop by it.
    m_live.m_Attract = record.m_bAttract ? 1 : 0;
    ReadLaunchStory(record);
    m_live.m_DamagedShown = 0;
    if (IsSeen()) StartFieldEffects();

    float fRange = 0.0f;
    ReadTuning("MaxRange", fRange);
    CreateRangeBody(fRange);
    ClearInterest();
    return true;
}

void ElectromagnetPayload::ReadLaunchStory(const PayloadParams& record)
{
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    StoryReader* pReader = StoryHelper::GetInstance().GetReader();
    const uint32_t uStory =
        pArchive ? pArchive->EnterAddLeave(record.m_StoryID, "Payload", "ElectromagnetRound") : StoryArchive::kNone;
    float fHealth = 0.0f, fLifeSpan = 0.0f;
    // Without a reader or a story both amounts keep 0, and the launch goes on after the report.
    const bool bRead = pReader && uStory != StoryArchive::kNone && pReader->Lookup(uStory, "InitialHealth", fHealth) &&
                       pReader->Lookup(uStory, "TurnLifeSpan", fLifeSpan);
    if (!bRead) QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
    const int32_t nHealth = ToWholeAmount(fHealth);
    SetHealth(nHealth);
    SetHealthCap(nHealth);
    // An invincible record or any negative life span, say -3, becomes -1, which Update takes as a
    // magnet whose turns do not run out.
    m_live.m_LifeSpan = record.m_bInvincible || fLifeSpan < 0.0f ? -1 : ToWholeAmount(fLifeSpan);
    if (pArchive && uStory != StoryArchive::kNone) pArchive->Release(uStory);
}

void ElectromagnetPayload::StartFieldEffects()
{
    EffectsMan* pEffects = EffectsMan::GetInstance();
    const bool bAttract = m_live.m_Attract != 0;
    XString effect;
    ReadTuning(bAttract ? "AttractEffect" : "RepelEffect", effect);
    SetModeTint(bAttract);
    const XVector2f vAt = GetAvatarPosition();
    if (pEffects) {
        // With an empty effect name m_FieldEffect keeps the -1 from Start, and the later moves,
        // stops and restarts pass it over.
        if (!effect.IsEmpty()) {
            m_live.m_FieldEffect = pEffects->CreateParticleEffect(effect.CStr());
            pEffects->StartEffectAt(m_live.m_FieldEffect, vAt.x, vAt.y);
        }
        // Only created here; Update starts it once the health has dropped far enough.
        m_live.m_DamagedEffect = pEffects->CreateParticleEffect("SentryGunDamagedFX");
        const GrubStats* pStats = GrubStats::GetInstance();
        const int32_t nOwner = GetOwnerCreature();
        if (pStats && nOwner >= 0 && QelStricmp(pStats->GetClassName(nOwner).CStr(), "Scientist") == 0) {
            m_live.m_SparkleEffect = pEffects->CreateParticleEffect("GoldenSparklesFX");
            pEffects->StartEffectAt(m_live.m_SparkleEffect, vAt.x, vAt.y);
            pEffects->AttachEffect(m_live.m_SparkleEffect, GetAvatar(), false);
        }
    }
    PlayModeLoop(m_pLoop, bAttract, vAt);
}

void ElectromagnetPayload::CreateRangeBody(float fRadius)
{
    AvatarHandle& range = m_live.m_RangeBody;
    CreateSensingBody(range, "MagnetSensor", fRadius);
    if (!range.IsValid()) return;
    // The constant is a bit number here, and StepField asks ForEachSensed for the same one, so the
    // two must change together.
    range.SetIntersectBits(1u << kMagnet_MagneticPayload);
    range.SetUpdateFlag();
    if (IsSeen()) range.SetFlags(kAF_AutoSim);
}

// ---- Update ---------------------------------------------------------------------------------------

uint32_t ElectromagnetPayload::Update(uint32_t uGameClock)
{
    LiveLevel::Update(uGameClock);
    if (!IsInPlay()) return 33;
    const XVector2f vAt = GetAvatarPosition();
    // Moved before StepField, so that the field is sensed around the magnet's present position and
    // not the last one.
    if (m_live.m_RangeBody.IsValid()) m_live.m_RangeBody.SetPosition(vAt);
    EffectsMan* pEffects = EffectsMan::GetInstance();
    if (IsSeen()) {
        if (m_pField) m_pField->SetPosition(vAt.x, vAt.y, 0.0f);
        if (pEffects && m_live.m_FieldEffect != -1) pEffects->MoveEffect(m_live.m_FieldEffect, vAt.x, vAt.y);
    }
    StepField();
    ApplyPendingDamage();
    // Pending damage is settled first, so a magnet brought to 0 detonates in this same update. The
    // return keeps the steps below from running on a payload that has ended.
    if (GetHealth() == 0) {
        Detonate();
        End();
        return 33;
    }
    // A health of 25 shows nothing, 24 does. The flag lets the effect start once, until a recharge
    // clears it.
    if (GetHealth() < kDamagedHealth && !m_live.m_DamagedShown) {
        m_live.m_DamagedShown = 1;
        if (!IsSeen()) return 33;
        if (pEffects && m_live.m_DamagedEffect != -1) {
            pEffects->StartEffectAt(m_live.m_DamagedEffect, vAt.x, vAt.y);
            pEffects->AttachEffect(m_live.m_DamagedEffect, GetAvatar(), false);
        }
    }
    if (!IsSeen()) return 33;
    const int32_t nTurn = GetTurnCount();
    // The launch turn does not use up the span: launched in turn 3 with a span of 2, the magnet
    // still works in turn 5 and fails in turn 6. The sum is taken in 64 bits so that large values
    // cannot overflow, and the strength test makes the shutdown happen once.
    if (MatchSpec::GetCurrentRoundGameType() != kMagnetTrainingRound && m_live.m_LifeSpan != -1 && m_live.m_Strength != 0.0f &&
        static_cast<int64_t>(m_live.m_LaunchTurn) + m_live.m_LifeSpan < nTurn) {
        m_live.m_Strength = 0.0f;
        // Stopped and not destroyed: ApplyStory starts the same handle again on a recharge.
        if (pEffects && m_live.m_FieldEffect != -1) pEffects->StopEffect(m_live.m_FieldEffect, false);
        if (m_pLoop) m_pLoop->Stop(BaseSound::kStop_Now);
    }
    KeepInterestWhileMoving();
    return 33;
}

void ElectromagnetPayload::StepField()
{
    ForEachSensed(m_live.m_RangeBody, kMagnet_MagneticPayload, [this](AvatarHandle& other) {
        const XVector2f vForce = ForceAt(other.GetPosition());
        const float fFactor = CollisionResponseTables::Payload(other.GetIdent()).m_fMagneticStrength;
        const XVector2f vImpulse = {vForce.x * fFactor, vForce.y * fFactor};
        // A product that is infinite or not a number is dropped, so it never becomes an impulse on
        // the body.
        if (QelFinite(vImpulse.x) && QelFinite(vImpulse.y)) other.AddImpulse(vImpulse);
    });
}

XVector2f ElectromagnetPayload::ForceAt(const XVector2f& vPoint) const
{
    if (!IsInPlay() || !IsPowered()) return {0.0f, 0.0f};
    float fMaxRange = 0.0f, fMinAttract = 0.0f, fAtMax = 0.0f, fMaxForce = 0.0f, fTolerance = 0.0f;
    ReadTuning("MaxRange", fMaxRange);
    ReadTuning("MinAttractRange", fMinAttract);
    ReadTuning("ForceAtMaxRange", fAtMax);
    ReadTuning("MaxForce", fMaxForce);
    ReadTuning("Tolerance", fTolerance);
    const XVector2f vAt = GetAvatarPosition();
    const XVector2f d = {vAt.x - vPoint.x, vAt.y - vPoint.y};
    const float r2 = d.x * d.x + d.y * d.y;
    const bool bAttract = m_live.m_Attract != 0;
    const float fBound = bAttract ? fMinAttract * fMinAttract : kRepelBound;
    // Written as a negated comparison so that a distance that is not a number also gives no force.
    // For a repelling magnet the bound keeps r2 above 0 for the divisions below. A body exactly at
    // the maximum range already feels nothing.
    if (!(r2 >= fBound) || r2 >= fMaxRange * fMaxRange) return {0.0f, 0.0f};
    // Scaled so that the force equals ForceAtMaxRange at the rim. With strength 1, range 100 and 2
    // at the rim, a body 50 away gets 2 * 10000 / 2500 = 8, before the cap.
    const float fUncapped = m_live.m_Strength * fAtMax * fMaxRange * fMaxRange / r2;
    const float F = std::min(fUncapped, fMaxForce);
    // The side push works on the force before its cap, so that a body right above or below a
    // repelling magnet is pushed off it.
    const float dx = vAt.x - vPoint.x;
    float fSide = -fTolerance < dx && dx < fTolerance ? fUncapped * (fTolerance - dx) : 0.0f;
    const float r = QelSqrt(r2);
    // u points from the body to the magnet, so attraction follows it and repulsion negates it.
    // With the magnet at (10, 0) and the body at (4, 0), d is (6, 0) and u is (1, 0).
    const XVector2f u = {d.x / r, d.y / r};
    if (bAttract) return {F * u.x, F * u.y};
    // The side push leads away from the magnet: a body at a smaller x is pushed toward smaller x.
    // At equal x the sign stays positive, so a body straight above or below still gets moved
    // aside.
    if (vAt.x > vPoint.x) fSide = -fSide;
    return {-F * u.x + fSide, -F * u.y};
}

// ---- Contacts, stories and the end ----------------------------------------------------------------

void ElectromagnetPayload::UpdateCollisionInfo()
{
    LiveLevel::UpdateCollisionInfo();
    if (!GetAvatar().IsValid()) return;
    // Or-ed in after the base call, so the flags already in the entry are kept.
    CollisionResponseTables::Payload(GetAvatar().GetIdent()).m_uFlags |=
        HasFlag(kFlag_Explode) ? kExplodingMagnetResponseFlags : kMagnetResponseFlags;
}

bool ElectromagnetPayload::ApplyStory(uint32_t uStoryId)
{
    if (HasLightning(uStoryId)) {
        m_live.m_Strength = 1.0f;
        m_live.m_DamagedShown = 0;
        // The recharge comes before the base handles the story, so the base works on a magnet
        // already back at its health cap.
        SetHealth(GetHealthCap());
        EffectsMan* pEffects = EffectsMan::GetInstance();
        if (IsSeen()) DestroyEffect(m_live.m_DamagedEffect);
        // The turns count afresh from here, which gives the recharged magnet its whole life span
        // again.
        m_live.m_LaunchTurn = GetTurnCount();
        if (IsSeen()) {
            const XVector2f vAt = GetAvatarPosition();
            if (pEffects && m_live.m_FieldEffect != -1) pEffects->StartEffectAt(m_live.m_FieldEffect, vAt.x, vAt.y);
            if (m_pLoop) m_pLoop->PlayAt({vAt.x, vAt.y, 0.0f}, false);
            if (m_pField) m_pField->ReleaseMeshInstance();
        }
    }
    return LiveLevel::ApplyStory(uStoryId);
}

void ElectromagnetPayload::DestroyEffects()
{
    DestroyEffect(m_live.m_FieldEffect);
    DestroyEffect(m_live.m_DamagedEffect);
    DestroyEffect(m_live.m_SparkleEffect);
}

void ElectromagnetPayload::End()
{
    if (IsSeen()) DestroyEffects();
    ClearInterest();
    // Only the magnet's own range body goes; in the AI's simulation one that outlives it stays.
    if (IsSeen()) {
        if (m_pLoop) m_pLoop->Stop(BaseSound::kStop_Now);
        m_live.m_RangeBody.Release();
    } else if (!GetAvatar().IsValid() || !GetAvatar().HasFlag(kAF_AutoSim)) {
        m_live.m_RangeBody.Release();
    }
    LiveLevel::End();
}
