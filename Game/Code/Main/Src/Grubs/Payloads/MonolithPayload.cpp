/*
 * Runs a heavy falling body whose impacts set off explosions until its bounce limit is passed.
 * Start builds the dust clouds and sounds; Launch then sets the collision masks, reads the tuning
 * and clears the hit list. From there OnInteraction sorts the contacts: solid things deflect the
 * body and lead straight to Impact, while creatures go through HitCreature, which drops repeats.
 * Update ages the hit list and schedules the rumble. The counters, hit list and rumble time sit in
 * m_live, which is registered and restored as one run, while Start creates the effects and sounds
 * afresh.
 */
#include "Grubs/Payloads/MonolithPayload.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Game/BaseParticleEffect.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Game/ThemeMan.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/World/EffectsMan.h"
#include "Grubs/World/ExplosionMan.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XMath/QelMath.h"
#include "app/TaskManager.h"

#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(MonolithPayload, ProjectilePayload, XEntityClass, &CLSID_MonolithPayload);

namespace {

// Into the collide mask and out of the intersect mask: the land and obstacles; out of both: the
// creatures, the turn's creature and the gravestones.
constexpr uint32_t kMonolithCollideBits = (1u << kMonolith_Landscape) | (1u << kMonolith_Obstacle);
constexpr uint32_t kMonolithIgnoredBits = (1u << kMonolith_Grub) | (1u << kMonolith_ActiveGrub) | (1u << kMonolith_Gravestone);
constexpr uint32_t kMonolithClearedBits = 0xFFFFFFFF;
// The splash's speed for its impact sound.
constexpr float kSplashSoundSpeed = 15.0f;
constexpr float kSplashAboveWater = 0.5f;

// Returns null when creation fails, so an entry of m_pDust can be empty and its users test for
// that. Without a task root the effect is started but stays unattached.
QelPtr<BaseParticleEffect> MakeDustCloud()
{
    QelPtr<BaseParticleEffect> pEffect = CreateGameObjectOfKind<BaseParticleEffect>(CLSID_BaseParticleEffect);
    if (!pEffect) return nullptr;
    pEffect->Start();
    TaskMan* pTaskMan = TaskMan::GetInstance();
    if (pTaskMan && pTaskMan->GetRoot()) pTaskMan->AddChild(pTaskMan->GetRoot(), pEffect);
    return pEffect;
}

uint32_t NextRumbleAfter(uint32_t uTime)
{
    TaskManager* pTasks = TaskManager::GetInstance();
    // The draw lies in 0 to 3999, so the gap is 2000 to 5999 ms: from 10000 with a draw of 1500,
    // the next rumble is due at 13500. Without a task manager the gap is the bare 2000.
    const uint32_t uDraw = pTasks ? pTasks->LogicalRandomBelow(MonolithPayload::kRumbleSpread) : 0u;
    return uTime + MonolithPayload::kRumbleGap + uDraw;
}

// Both parts must match: a handle with the same identifier but another validation key counts as a
// different creature and earns its own hit.
bool SameBody(const AvatarHandle& a, const AvatarHandle& b)
{
    return a.GetIdent() == b.GetIdent() && a.GetValidationKey() == b.GetValidationKey();
}

}  // namespace

MonolithPayload::MonolithPayload() = default;

MonolithPayload::~MonolithPayload()
{
    DropDustClouds();
    ForgetHits();
}

void MonolithPayload::Start()
{
    LiveLevel::Start();
    // Whatever an earlier Start made goes first, so that a repeated Start leaves no old clouds
    // attached to the task root.
    DropDustClouds();
    for (QelPtr<BaseParticleEffect>& pDust : m_pDust) pDust = MakeDustCloud();
    for (QelPtr<BaseSound>* pSound : {&m_pRumble, &m_pImpact})
        if (*pSound) (*pSound)->Destroy();
    m_pRumble = BaseSound::Create(kRumbleSound);
    m_pImpact = BaseSound::Create(kImpactSound);
    ForgetHits();
}

void MonolithPayload::DropDustClouds()
{
    TaskMan* pTaskMan = TaskMan::GetInstance();
    for (QelPtr<BaseParticleEffect>& pDust : m_pDust) {
        // The pointer is cleared even when there is no root to kill the effect through, so a
        // second call finds nothing left to do.
        if (pDust && pTaskMan && pTaskMan->GetRoot()) pTaskMan->Kill(pDust);
        pDust = nullptr;
    }
}

// Handle and countdown are cleared together, because RestoreLiveData accepts a free slot only with
// an invalid handle and a countdown of 0.
void MonolithPayload::ForgetHits()
{
    for (AvatarHandle& hit : m_live.m_RecentHits) hit = AvatarHandle();
    std::memset(m_live.m_HitCountdowns, 0, sizeof m_live.m_HitCountdowns);
}

void MonolithPayload::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    // The range ends just past m_live, so a member that must survive a restore belongs in
    // MonolithLive and not beside it in the class.
    Property::Register(uHead, uHead + sizeof m_live);
}

// Checks a copy of the run before the base restores anything, so a refused run (result 0) leaves
// the current state as it was. A valid handle with a countdown of 0 or 6 is refused, as is an
// invalid handle with a countdown of 3. A null input skips the check and goes to the base.
uint32_t MonolithPayload::RestoreLiveData(const uint8_t* pIn)
{
    if (pIn) {
        MonolithLive run;
        std::memcpy(&run, pIn, sizeof run);
        for (uint32_t i = 0; i < MonolithLive::kHits; ++i) {
            // A slot is free, or holds a creature's non-owning handle for one to five more frames.
            const AvatarHandle& hit = run.m_RecentHits[i];
            const bool bFree = hit.GetIdent() == kPAI_Invalid && run.m_HitCountdowns[i] == 0;
            const bool bHeld = hit.GetIdent() != kPAI_Invalid && hit.GetValidationKey() != 0 && run.m_HitCountdowns[i] >= 1 &&
                               run.m_HitCountdowns[i] <= kHitFrames;
            if (!bFree && !bHeld) {
                QelAssertFailed(__FILE__, __LINE__, "m_RecentHits: free, or held for 1 to 5 frames");
                return 0;
            }
        }
    }
    return LiveLevel::RestoreLiveData(pIn);
}

bool MonolithPayload::Launch(const PayloadParams& record)
{
    if (!LiveLevel::Launch(record)) return false;
    AvatarHandle& body = GetAvatar();
    body.SetSensor(g_uPayloadMonolithSensor);
    // All mask bits are dropped before the monolith's own are set; otherwise bits left from the
    // base launch would stay in force beside them.
    body.ClearMaskBits(kMonolithClearedBits);
    body.SetWorkInertia(-1.0f);
    body.SetCollideBits(kMonolithCollideBits);
    body.ClearMaskBits(kMonolithIgnoredBits);
    SetRotation({0.0f, kQelPi * 0.5f, 0.0f});

    PlayAtTurnPosition(kStrikeSound);
    NearestSaysAirstrike(record.m_Position);
    if (IsSeen() && m_pRumble) {
        const XVector2f at = GetAvatarPosition();
        m_pRumble->PlayAt({at.x, at.y, 0.0f}, false);
    }
    m_live.m_NextRumbleTime = NextRumbleAfter(record.m_LaunchTime);

    int32_t nLimit = 0;
    ReadTuning("MaxNumBounces", nLimit);
    // A negative limit becomes 0 rather than wrapping to a huge unsigned count; with 0 the very
    // first impact ends the flight.
    m_live.m_BounceLimit = nLimit > 0 ? static_cast<uint32_t>(nLimit) : 0u;
    m_live.m_BounceCount = 0;

    XString dust;
    ReadTuning("DustCloudEffect", dust);
    if (!dust.IsEmpty()) {
        for (BaseParticleEffect* pDust : m_pDust) {
            if (!pDust) continue;
            pDust->Init(dust.CStr());
            if (IsSeen()) pDust->SetFlag(BaseParticleEffect::kFlag_KillOnFinish, false);
        }
    }
    ForgetHits();
    m_bReportedFullList = false;
    return true;
}

uint32_t MonolithPayload::Update(uint32_t uGameClock)
{
    LiveLevel::Update(uGameClock);
    // A due time of 0 turns the rumble off, and a rumble falling due while the payload is out of
    // play waits until it is in play.
    if (m_live.m_NextRumbleTime != 0 && uGameClock >= m_live.m_NextRumbleTime && IsInPlay()) {
        if (!m_pRumble) {
            QelAssertFailed(__FILE__, __LINE__, "m_pRumbleSound != 0");
        } else if (!m_pRumble->IsPlaying()) {
            if (!GetAvatar().IsValid()) {
                QelAssertFailed(__FILE__, __LINE__, "GetAvatar().IsValid()");
            } else {
                const XVector2f at = GetAvatarPosition();
                m_pRumble->PlayAt({at.x, at.y, 0.0f}, false);
            }
        }
        // The next time is drawn even if the sound was missing or still playing, so a skipped
        // rumble is not retried every frame and the logical random draws do not depend on the
        // sound's state.
        m_live.m_NextRumbleTime = NextRumbleAfter(uGameClock);
    }
    CountDownHits();
    return 33;
}

// A slot set to 5 is freed by the fifth call after the last contact. The handle is reset in the
// same step as the countdown reaches 0, which keeps the pairing that RestoreLiveData demands.
void MonolithPayload::CountDownHits()
{
    for (uint32_t i = 0; i < MonolithLive::kHits; ++i) {
        if (m_live.m_HitCountdowns[i] == 0) continue;
        if (--m_live.m_HitCountdowns[i] == 0) m_live.m_RecentHits[i] = AvatarHandle();
    }
}

void MonolithPayload::PreEmptSpeech()
{
    Detonate();
    End();
}

void MonolithPayload::OnInteraction(const Interaction& interaction)
{
    // The response starts as landscape, so a lookup that leaves it untouched is handled like a
    // contact with the ground.
    MonolithSensorMask eResponse = kMonolith_Landscape;
    GetAvatar().GetSensorResponse(interaction.m_Second.GetIdent(), eResponse);
    switch (eResponse) {
    case kMonolith_Landscape:
    case kMonolith_Payload:
    case kMonolith_Obstacle:
    case kMonolith_Barrel:
    case kMonolith_Crate: {
        AvatarHandle& body = GetAvatar();
        const float fFall = body.GetVelocity().y;
        // Only the vertical speed is carried over, scaled by the normal: a vertical speed of -20
        // with a normal of (0.6, -0.8) gives (-12, 16), whatever the horizontal speed was.
        body.SetVelocity({interaction.m_vNormal.x * fFall, interaction.m_vNormal.y * fFall});
        if (IsSeen()) PlayMeshAnim("Hit", false);
        Impact(interaction.m_vPoint);
        return;
    }
    case kMonolith_Grub:
    case kMonolith_ActiveGrub: HitCreature(interaction.m_Second, interaction.m_vPoint); return;
    default: return;
    }
}

// Turns a lasting contact into one impact. A creature already listed just has its countdown set
// back to 5 and the call returns; a new one takes the first free slot and causes an Impact, which
// can end the payload, so the slot is filled beforehand.
void MonolithPayload::HitCreature(const AvatarHandle& creature, const XVector2f& vPoint)
{
    uint32_t uSlot = MonolithLive::kHits;
    for (uint32_t i = 0; i < MonolithLive::kHits; ++i) {
        if (m_live.m_RecentHits[i].GetIdent() != kPAI_Invalid && SameBody(m_live.m_RecentHits[i], creature)) {
            m_live.m_HitCountdowns[i] = kHitFrames;
            return;
        }
        if (uSlot == MonolithLive::kHits && m_live.m_RecentHits[i].GetIdent() == kPAI_Invalid) uSlot = i;
    }
    if (uSlot == MonolithLive::kHits) {
        // Every slot is held: the one closest to being freed gives way.
        if (!m_bReportedFullList) QelAssertFailed(__FILE__, __LINE__, "a free slot among the 16 recent hits");
        m_bReportedFullList = true;
        // Ties keep the lowest index, since a later slot must have a strictly smaller countdown to
        // replace it.
        uSlot = 0;
        for (uint32_t i = 1; i < MonolithLive::kHits; ++i)
            if (m_live.m_HitCountdowns[i] < m_live.m_HitCountdowns[uSlot]) uSlot = i;
    }
    m_live.m_RecentHits[uSlot] = AvatarHandle(creature.GetIdent(), creature.GetValidationKey());
    m_live.m_HitCountdowns[uSlot] = kHitFrames;
    if (IsSeen()) PlayMeshAnim("Hit", false);
    Impact(vPoint);
}

void MonolithPayload::Impact(const XVector2f& vPoint)
{
    RaiseDust(vPoint);
    if (!IsInPlay()) QelAssertFailed(__FILE__, __LINE__, "IsInPlay()");
    // Without a story there is no explosion here, but the impact still counts towards the limit
    // below.
    if (GetStoryId() == StoryArchive::kNone) {
        QelAssertFailed(__FILE__, __LINE__, "GetStoryID() != ~0");
    } else {
        XString effect;
        ReadTuning("ExplosionEffect", effect);
        if (effect.IsEmpty())
            QelAssertFailed(__FILE__, __LINE__, "ExplosionEffect != 0 && \"Explosion effect name not initialised.\"");
        StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
        const XString storyName = GetStoryName();
        // The story entered here is held across the explosion and released after it, so the
        // release must stay behind Explode.
        const uint32_t uStory = pArchive ? pArchive->EnterAddLeave(GetStoryId(), "Payload", storyName.CStr()) : StoryArchive::kNone;
        if (ExplosionMan* pExplosions = ExplosionMan::GetInstance())
            pExplosions->Explode(vPoint, uStory, effect.CStr(), true, true);
        if (pArchive && uStory != StoryArchive::kNone) pArchive->Release(uStory);
    }
    // With a limit of 2, impacts one and two return here and the third goes on to the final
    // detonation.
    if (++m_live.m_BounceCount <= m_live.m_BounceLimit) return;
    // The body is moved to the contact first, so that Detonate runs with the payload at the point
    // of impact.
    GetAvatar().SetPosition(vPoint);
    Detonate();
    End();
}

// Takes the first cloud that is initialised and idle. Clouds that Launch gave no effect and that
// were never initialised are passed over, so an impact may raise no dust.
void MonolithPayload::RaiseDust(const XVector2f& vPoint)
{
    BaseParticleEffect* pDust = nullptr;
    for (BaseParticleEffect* pCloud : m_pDust) {
        if (pCloud && pCloud->IsFlagSet(BaseParticleEffect::kFlag_Initialised) &&
            !pCloud->IsFlagSet(BaseParticleEffect::kFlag_Running)) {
            pDust = pCloud;
            break;
        }
    }
    // With both clouds busy the second is moved and played again, cutting its earlier dust short.
    if (!pDust && m_pDust[1] && m_pDust[1]->IsFlagSet(BaseParticleEffect::kFlag_Initialised)) pDust = m_pDust[1];
    if (!pDust) return;
    if (IsSeen()) pDust->SetFlag(BaseParticleEffect::kFlag_KillOnFinish, true);
    pDust->SetPosition({vPoint.x, vPoint.y, 0.0f});
    if (IsSeen()) pDust->SetFlag(BaseParticleEffect::kFlag_Running, true);
    pDust->Play();
}

void MonolithPayload::OnEnterWater()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // The height comes from the water level and not from the body, so a fast fall does not put the
    // splash below the surface.
    const XVector3f at = {GetAvatarPosition().x, (pTurn ? pTurn->GetWaterLevel() : 0.0f) + kSplashAboveWater, 0.0f};
    if (IsSeen()) {
        char name[128];
        QelSnprintf(name, sizeof name, "SplashFX%sLarge", ThemeMan::GetThemeName());
        if (EffectsMan* pEffects = EffectsMan::GetInstance()) pEffects->PlayEffect(name, at);
        if (SoundMan* pSounds = SoundMan::GetInstance()) pSounds->PlayImpactSound(at, kSplashSoundSpeed);
    }
    // The skim of every payload; the monolith is not ended by the water.
    BasePayload::OnEnterWater();
}
