/*
 * Runs a flame from ignition to burn-out, driven by LogicalUpdate, which first tests what can end
 * it, then works off contacts, adds wind and gravity, burns the ground and last looks at water and
 * energy. Ignite makes the two bodies and puts the flame in flight; contacts of the flying body
 * land it through SetState, and ApplyBlast throws it up again. The touch body is moved to the
 * particle in each update that gets that far, and its contacts reach other entities as stories
 * built in HitOwner. Extinguish may be called in the middle of an update, and since it releases
 * the bodies, code after such a call has to return or test IsBurning first.
 */
#include "Grubs/World/Flame.h"

#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/DynamicWaterMan.h"
#include "Grubs/World/EffectsMan.h"

#include "Landscape/BaseLandscape.h"
#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "XBase/QelAssert.h"
#include "app/TaskManager.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

GRUBS_IMPLEMENT_TASK_CLASS(Flame, PhysicalEntity, XEntityClass, &CLSID_Flame);

namespace {

// One logical step in seconds; forces are scaled by it twice.
constexpr float kFlameStep = 0.033f;
// Wind in world units per second squared per unit of the turn's wind.
constexpr float kWindAcceleration = 150.0f;
// A body slower than this (squared, per step) is at rest.
constexpr float kRestSpeedSquared = 1e-10f;
// Horizontal speeds within this are taken as standing still when a hit picks its side.
constexpr float kStillSpeed = 0.00001f;
// The push direction is close to a unit vector, 0.34² + 0.94² being about 0.999, and points some
// 70 degrees above the horizontal. HitOwner changes only the sign of the x part, so a push to
// either side lifts equally.
constexpr float kPushDeltaX = 0.34f;
constexpr float kPushDeltaY = 0.94f;
// The ground cut is a little wider than the particle.
constexpr float kGroundCutScale = 1.08f;

// The current round's gravity (negative: down); 0 while no round of the match is open.
float FlameRoundGravity()
{
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    if (nRound < 0 || static_cast<uint32_t>(nRound) >= MatchSpec::GetNumRounds()) return 0.0f;
    return MatchSpec::GetGravityFactor(static_cast<uint32_t>(nRound));
}

// Without turn stats the wind is 0, which takes away both the wind impulse and the lean of the
// burning effect.
float FlameTurnWind()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    return pTurn ? pTurn->GetWind() : 0.0f;
}

// Uses the task manager's logical random source, as the result decides where the landscape is cut.
// Without a task manager the answer is 0, which puts a cut at the low end of its range.
float FlameRandomFloat()
{
    TaskManager* pTasks = TaskManager::GetInstance();
    QELASSERT(pTasks != 0);
    return pTasks ? pTasks->LogicalRandomFloat() : 0.0f;
}

// The burning effect's lean: an eighth of the turn's wind.
constexpr float kBurningWindShare = 0.125f;

// Start comes before Init. Null is a possible result, so the members filled from here are tested
// before use.
QelPtr<BaseParticleEffect> MakeFlameEffect(const char* pszName)
{
    QelPtr<BaseParticleEffect> pEffect = CreateGameObjectOfKind<BaseParticleEffect>(CLSID_BaseParticleEffect);
    if (!pEffect) return nullptr;
    pEffect->Start();
    pEffect->Init(pszName);
    return pEffect;
}

void PlayFlameEffect(const char* pszName, const XVector2f& at)
{
    if (EffectsMan* pEffects = EffectsMan::GetInstance()) pEffects->PlayEffect2D(at.x, at.y, pszName);
}

// Lowers a timer by one update without letting the unsigned value wrap: 33 or less gives 0, 34
// gives 1. A timer of 200 runs 167, 134, 101, 68, 35, 2, 0 and so is ready at the seventh update.
uint32_t LowerFlameTimer(uint32_t uTimer)
{
    return uTimer < Flame::kUpdateMs + 1 ? 0 : uTimer - Flame::kUpdateMs;
}

}  // namespace

Flame::Flame()
{
    m_live = FlameLive{};
    // -1 means none for these two; a fire index of 0 is a valid one, so the zeroed run is not
    // enough.
    m_live.m_ActivityId = -1;
    m_live.m_FireIndex = -1;
}

// Gives the bodies back even when the flame is destroyed without OnKill having run.
Flame::~Flame()
{
    ReleaseBodies();
}

// Ignite sets the end time on this clock and LogicalUpdate compares it on the same one. The ground
// burn times are on GameClock instead, so the two kinds of time must not be mixed.
uint32_t Flame::LifeClock()
{
    const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
    return pRound ? pRound->GetElapsedRoundTime() : GameClock();
}

void Flame::Start()
{
    m_live.m_State = kState_Out;
    m_live.m_EndTime = 0;
    m_live.m_StartTime = 0;
    m_live.m_ActivityId = -1;
    m_live.m_DamageTimer = 0;
    m_live.m_PushTimer = 0;
    m_live.m_LandBurnEnd = 0;
    m_live.m_NextLandBurn = 0;
    m_live.m_Energy = GameOptions::GetFlameInitialEnergy();
    m_live.m_TakeOffSteps = 0;
    m_live.m_FireIndex = -1;
    // Added with an or, so flags set earlier stay set, the burning flag among them.
    m_live.m_Flags |= kFlag_BlastOnLanding;
    // The effects are kept over a repeated Start; only a missing one is made.
    if (!m_pBurningEffect) m_pBurningEffect = MakeFlameEffect("FireParticleFX1");
    if (!m_pTrailEffect) m_pTrailEffect = MakeFlameEffect("FireTrailFX");
}

void Flame::OnKill()
{
    for (BaseParticleEffect* pEffect : std::initializer_list<BaseParticleEffect*>{m_pBurningEffect, m_pTrailEffect})
        if (pEffect) pEffect->StopEmitters();
    ReleaseBodies();
}

// Checks the state and the fire index in the raw bytes before the base class takes them over, so a
// refused run answers 0 with the live data unchanged. A fire index of 7 passes, 8 is refused. A
// null pointer skips the check and goes to the base class.
uint32_t Flame::RestoreLiveData(const uint8_t* pIn)
{
    if (pIn) {
        const uint8_t* pRun = pIn;
        int32_t nState = 0;
        int32_t nFireIndex = 0;
        // Copied out rather than read through a cast pointer, because the byte run need not be
        // aligned for an int32_t.
        std::memcpy(&nState, pRun + offsetof(FlameLive, m_State), sizeof nState);
        std::memcpy(&nFireIndex, pRun + offsetof(FlameLive, m_FireIndex), sizeof nFireIndex);
        if (nState < kState_Out || nState > kState_Landed || nFireIndex < -1 || nFireIndex > kMaxFireIndex) {
            QelAssertFailed(__FILE__, __LINE__, "Flame state in 0 .. 2 and fire index in -1 .. 7");
            return 0;
        }
    }
    return LiveLevel::RestoreLiveData(pIn);
}

void Flame::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    const bool bPhysics = PhysicsMan::GetInstance() != nullptr;
    for (AvatarHandle* pBody : {&m_live.m_FlyingBody, &m_live.m_TouchBody}) {
        // The order of the tests matters: the handle is asked for its flags and entity only once
        // the physics manager exists and the handle is valid. A body that fails one test may
        // belong to something else by now, so the handle is dropped.
        const bool bOwn = bPhysics && pBody->IsValid() && pBody->IsOwner() && pBody->HasFlag(kAF_InUse) &&
                          pBody->GetEntity() == this;
        // An empty handle stays as restored: the restore gives back the bytes that were saved.
        if (!bOwn && pBody->GetIdent() != kPAI_Invalid) *pBody = AvatarHandle();
    }
    // Emptied first, so that without a usable particle the entity does not keep a restored handle
    // to some other body.
    GetAvatar() = AvatarHandle();
    if (bPhysics && m_live.m_FlyingBody.IsValid()) GetAvatar().Copy(m_live.m_FlyingBody);
    if (!IsBurning()) {
        for (BaseParticleEffect* pEffect : std::initializer_list<BaseParticleEffect*>{m_pBurningEffect, m_pTrailEffect})
            if (pEffect) pEffect->SetInstanceVisible(false);
    }
}

// HitOwner calls this between Enter and Leave, so the words become part of the story being built
// for the struck entity.
void Flame::DescribeAsSource(StoryHelper& context)
{
    if (StoryArchive* pArchive = context.GetArchive()) pArchive->AddWords("Source Flame");
}

void Flame::DescribeAsTarget(StoryHelper& context)
{
    if (StoryArchive* pArchive = context.GetArchive()) pArchive->AddWords("Target Flame");
}

XVector2f Flame::GetFlyingPosition() const
{
    if (!m_live.m_FlyingBody.IsValid() || !PhysicsMan::GetInstance()) return {0.0f, 0.0f};
    return m_live.m_FlyingBody.GetPosition();
}

XVector2f Flame::BurningPosition() const
{
    const XVector2f at = GetFlyingPosition();
    return {at.x, at.y - GameOptions::GetFlameCollisionRadius()};
}

void Flame::PlaceEffect(BaseParticleEffect* pEffect, const XVector2f& at) const
{
    if (pEffect) pEffect->SetPosition({at.x, at.y, 0.0f});
}

// The wind is read when a ground burn starts, not in each update, so a lean once set stays until
// the next start. A turn wind of 2 gives the effect 0.25.
void Flame::SetBurningWind() const
{
    if (m_pBurningEffect && !IsSimulating()) m_pBurningEffect->SetWind({FlameTurnWind() * kBurningWindShare, 0.0f, 0.0f});
}

// ---- Life ----------------------------------------------------------------------------------------

void Flame::Ignite(const XVector2f& position, const XVector2f& velocity, uint32_t uLifetimeMs, int32_t nEnergy,
                   bool bBig)
{
    m_live.m_Flags |= kFlag_Burning;
    CreateBodies(position, velocity);

    // The end is on the life clock but the start is on the game clock, so their difference is not
    // the flame's lifetime.
    m_live.m_EndTime = LifeClock() + uLifetimeMs;
    m_live.m_StartTime = GameClock();
    m_live.m_DamageTimer = 0;
    m_live.m_PushTimer = 0;
    m_live.m_TakeOffSteps = 0;
    m_live.m_Energy = nEnergy == -1 ? GameOptions::GetFlameInitialEnergy() : nEnergy;
    m_live.m_Big = bBig ? 1 : 0;

    // From the out state this only stores the new state, since the take-off branch of SetState
    // needs a landed flame. That is why the air factors, the effects and the activity are set up
    // by hand below.
    SetState(kState_Flying);
    // Has to be set before RegisterActivity, which reads it together with m_Big to choose the
    // interest.
    m_live.m_Flags |= kFlag_FreshlyIgnited;
    m_live.m_GravityFactor = GameOptions::GetFlameEmberGravityFactor();
    m_live.m_WindFactor = GameOptions::GetFlameEmberWindFactor();
    if (!IsSimulating()) {
        if (m_pTrailEffect) m_pTrailEffect->Activate(true);
        if (m_pBurningEffect) m_pBurningEffect->Activate(false);
    }
    PlaceEffect(m_pTrailEffect, position);
    RegisterActivity();
}

// Builds both circles from one table, so they share mass, friction, drag, position and velocity
// and differ in radius, tags and responses. A body that cannot be made leaves an empty handle:
// without the particle the flame goes out at its next update, without the touch body it flies on
// but hits nobody.
void Flame::CreateBodies(const XVector2f& position, const XVector2f& velocity)
{
    // Lighting a flame that still has bodies must give those back first, or their handles would be
    // overwritten.
    ReleaseBodies();
    const struct
    {
        AvatarHandle* pBody;
        float fRadius;
        const char* pszTags;
    } bodies[] = {
        {&m_live.m_FlyingBody, GameOptions::GetFlameCollisionRadius(), "<PhysicalParticle> <Flame>"},
        {&m_live.m_TouchBody, GameOptions::GetFlameDamageRadius(), "<Trigger>"},
    };
    for (const auto& entry : bodies) {
        AvatarHandle& body = *entry.pBody;
        body.Create(kAS_Circle, GetEntityIndex());
        if (!body.IsValid()) {
            QelAssertFailed(__FILE__, __LINE__, "m_uIdent != kPAI_Invalid");
            body = AvatarHandle();
            continue;
        }
        body.SetRadius(entry.fRadius);
        body.SetMass(GameOptions::GetFlameMass());
        body.SetFriction(GameOptions::GetFlameFriction());
        body.SetDrag(GameOptions::GetFlameAirResistance());
        body.SetWorkInertia(-1.0f);
        body.SetFlags(kAF_Active);
        Postmaster::SetupAvatarSensors(entry.pszTags, body);
        body.SetSensor(g_uFlameSensor);
        body.SetPosition(position);
        body.SetVelocity(velocity);
    }
    // The particle lands on what it collides with; the trigger only overlaps what it burns.
    if (m_live.m_FlyingBody.IsValid()) {
        m_live.m_FlyingBody.CollideResponse("Obstacle");
        m_live.m_FlyingBody.SetUpdateFlag();
    }
    // The touch body gets no update flag here; SetState sets it on landing and clears it on
    // take-off.
    if (m_live.m_TouchBody.IsValid()) {
        m_live.m_TouchBody.IntersectResponse("PushableDamageTarget");
        m_live.m_TouchBody.IntersectResponse("UnpushableDamageTarget");
    }
    // Copied last, when the particle is fully set up. If the particle could not be made, this
    // copies an empty handle.
    GetAvatar().Copy(m_live.m_FlyingBody);
}

// Without a physics manager there is nothing to release to, so the handles are only emptied. The
// entity's avatar is emptied in both cases and never released here, because it is a copy and the
// particle would otherwise be released twice.
void Flame::ReleaseBodies()
{
    if (!PhysicsMan::GetInstance()) {
        m_live.m_FlyingBody = AvatarHandle();
        m_live.m_TouchBody = AvatarHandle();
        GetAvatar() = AvatarHandle();
        return;
    }
    if (m_live.m_FlyingBody.GetIdent() != kPAI_Invalid) m_live.m_FlyingBody.Release();
    if (m_live.m_TouchBody.GetIdent() != kPAI_Invalid) m_live.m_TouchBody.Release();
    GetAvatar() = AvatarHandle();
}

// Acts on the change between the old and the new state, so m_State is written last. Pairs other
// than landed to flying and flying to landed, such as landed to landed, just store the value.
void Flame::SetState(int32_t eState)
{
    if (eState == kState_Flying && m_live.m_State == kState_Landed) {
        m_live.m_GravityFactor = GameOptions::GetFlameEmberGravityFactor();
        m_live.m_WindFactor = GameOptions::GetFlameEmberWindFactor();
        // Keeps contacts with the ground it is leaving from landing the flame again at once.
        // LogicalUpdate counts down after the contacts are handled, so the next two updates ignore
        // landing contacts and the third may land it.
        m_live.m_TakeOffSteps = 2;
        if (m_live.m_TouchBody.IsValid()) m_live.m_TouchBody.ClearUpdateFlag();
        // Must come before RegisterActivity below, as it removes the flame's activity.
        EndGroundBurn();
        if (!IsSimulating()) {
            if (m_pBurningEffect) m_pBurningEffect->Stop();
            if (m_pTrailEffect) m_pTrailEffect->Play();
        }
        RegisterActivity();
        PlaySoundAtBody("Fracas/Weapons/FireIgnite");
    } else if (eState == kState_Landed && m_live.m_State == kState_Flying) {
        m_live.m_DamageTimer = 0;
        m_live.m_PushTimer = 0;
        // On the ground the ember factors no longer apply: the round's gravity counts in full and
        // wind does not push the particle.
        m_live.m_GravityFactor = 1.0f;
        m_live.m_WindFactor = 0.0f;
        // Cleared before StartGroundBurn registers the activity again, so a big flame loses its
        // high interest once it has landed.
        m_live.m_Flags &= static_cast<uint8_t>(~kFlag_FreshlyIgnited);
        if (m_live.m_TouchBody.IsValid()) m_live.m_TouchBody.SetUpdateFlag();
        StartGroundBurn();
        if (!IsSimulating()) {
            if (m_pTrailEffect) m_pTrailEffect->Stop();
            const XVector2f at = BurningPosition();
            if (m_live.m_Flags & kFlag_BlastOnLanding) PlayFlameEffect("FireBlastFX", at);
            PlaceEffect(m_pBurningEffect, at);
            if (m_pBurningEffect) m_pBurningEffect->Play();
            SetBurningWind();
        }
    }
    m_live.m_State = eState;
}

// The next cut is due at once, so a flame that lands while its contacts are handled can cut the
// ground in the same update.
void Flame::StartGroundBurn()
{
    const uint32_t uNow = GameClock();
    m_live.m_NextLandBurn = uNow;
    m_live.m_LandBurnEnd = uNow + GameOptions::GetFlameLandBurnTime();
    m_live.m_Flags |= kFlag_GroundBurnStarted;
    SetBurningWind();
    RegisterActivity();
}

// An end time of 0 marks that no burn is running, which lets LogicalUpdate come here only once per
// burn. The state stays landed, so the flame goes on burning what it touches until something else
// puts it out.
void Flame::EndGroundBurn()
{
    m_live.m_LandBurnEnd = 0;
    m_live.m_NextLandBurn = 0;
    if (m_live.m_FlyingBody.IsValid() && PhysicsMan::GetInstance()) m_live.m_FlyingBody.SetVelocity({0.0f, 0.0f});
    RemoveActivity();
}

// Sets the state directly rather than through SetState, so no take-off or landing work runs. The
// entity itself is disabled later, when LogicalUpdate next finds it not burning.
void Flame::Extinguish(uint32_t uEffectMode)
{
    m_live.m_Flags &= static_cast<uint8_t>(~kFlag_Burning);
    m_live.m_State = kState_Out;
    for (BaseParticleEffect* pEffect : std::initializer_list<BaseParticleEffect*>{m_pBurningEffect, m_pTrailEffect}) {
        if (!pEffect) continue;
        pEffect->StopEmitters();
        pEffect->Kill(uEffectMode != 0);
    }
    RemoveActivity();
    // Played before the bodies are released, because the sound takes its position from the
    // particle and would otherwise come from (0, 0).
    PlaySoundAtBody("Fracas/Weapons/FireHiss");
    ReleaseBodies();
}

void Flame::ApplyBlast(const XVector2f& vImpulse, float fTorque)
{
    XVector2f vBlast = vImpulse;
    if (m_live.m_State == kState_Landed) {
        // The take-off comes before the impulse, since EndGroundBurn sets the particle's velocity
        // to zero and would wipe out the blast.
        SetState(kState_Flying);
        // Only a landed flame is turned upwards: (3, -5) becomes (3, 5), while a flying flame
        // keeps its downward blast.
        if (vBlast.y < 0.0f) vBlast.y = -vBlast.y;
    }
    PhysicalEntity::ApplyBlast(vBlast, fTorque);
}

// ---- Activity and sound --------------------------------------------------------------------------

void Flame::RegisterActivity()
{
    RemoveActivity();
    ActivityMan* pActivities = ActivityMan::GetInstance();
    if (!pActivities) return;
    m_live.m_ActivityId = pActivities->AddActivity(GetHandle() & 0x00FFFFFFu);
    pActivities->SetActivityFlag(m_live.m_ActivityId, 1);
    // High interest is for a big flame on its first flight. After a landing the fresh flag is
    // gone, so a later take-off registers with the tweak value.
    const bool bHigh = (m_live.m_Flags & kFlag_FreshlyIgnited) != 0 && m_live.m_Big != 0;
    pActivities->SetActivityType(m_live.m_ActivityId,
                                 bHigh ? kInterest_High : static_cast<int32_t>(GetInterestTweak("Flame")));
}

void Flame::RemoveActivity()
{
    if (m_live.m_ActivityId != -1) {
        if (ActivityMan* pActivities = ActivityMan::GetInstance()) pActivities->RemoveActivity(m_live.m_ActivityId);
    }
    m_live.m_ActivityId = -1;
}

void Flame::PlaySoundAtBody(const char* pszEvent) const
{
    if (IsSimulating()) return;
    SoundMan* pSounds = SoundMan::GetInstance();
    if (!pSounds) return;
    const XVector2f at = GetFlyingPosition();
    pSounds->PlaySound(pszEvent, {at.x, at.y, 0.0f}, 0, nullptr, nullptr);
}

// ---- Update --------------------------------------------------------------------------------------

uint32_t Flame::LogicalUpdate(uint32_t /*uGameClock*/)
{
    // Disabling waits for an update after the flame went out, so the code that called Extinguish
    // still works with an enabled entity.
    if (!IsBurning()) {
        if (!IsDisabled()) Disable();
        return kUpdateMs;
    }
    if (LifeClock() >= m_live.m_EndTime) {
        Extinguish(0);
        return kUpdateMs;
    }
    if (!m_live.m_FlyingBody.IsValid() || !PhysicsMan::GetInstance()) {
        // A flame whose particle is gone (a restored run from elsewhere) cannot burn on.
        Extinguish(1);
        return kUpdateMs;
    }
    AvatarHandle& flying = m_live.m_FlyingBody;
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // Compares the lowest point of the touch circle with the water level: at y 10 with radius 2
    // the bottom is 8, so a level of 8.5 puts the flame out. The steam is played first, while the
    // particle still has a position.
    if (pTurn && m_live.m_TouchBody.IsValid() &&
        m_live.m_TouchBody.GetPosition().y - m_live.m_TouchBody.GetRadius() < pTurn->GetWaterLevel()) {
        PlayFlameEffect("SteamFX", flying.GetPosition());
        Extinguish(1);
        return kUpdateMs;
    }

    const XVector2f vVelocity = flying.GetVelocity();
    const uint32_t uNow = GameClock();
    // A flame at rest with no ground burn running gives up its activity but keeps burning. The
    // limit on the squared speed equals a speed of 0.00001.
    if (vVelocity.x * vVelocity.x + vVelocity.y * vVelocity.y <= kRestSpeedSquared && !(uNow < m_live.m_LandBurnEnd))
        RemoveActivity();

    // Lowered before the contacts are handled, so a timer that reaches 0 now already allows a hit
    // in this update.
    m_live.m_DamageTimer = LowerFlameTimer(m_live.m_DamageTimer);
    m_live.m_PushTimer = LowerFlameTimer(m_live.m_PushTimer);
    HandleContacts();
    // HitOwner hands control to the struck entity through OnStory. Should that put this flame out,
    // its bodies are released and the steps below must not touch them.
    if (!IsBurning()) return kUpdateMs;

    AddWindAndGravity(true);
    if (m_live.m_TouchBody.IsValid()) m_live.m_TouchBody.SetPosition(flying.GetPosition());

    if (m_live.m_State == kState_Flying) {
        if (m_live.m_TakeOffSteps > 0) --m_live.m_TakeOffSteps;
        PlaceEffect(m_pTrailEffect, flying.GetPosition());
    } else if (m_live.m_State == kState_Landed) {
        PlaceEffect(m_pBurningEffect, BurningPosition());
        if (GameClock() < m_live.m_LandBurnEnd) {
            BurnGround();
        } else if (m_live.m_LandBurnEnd != 0) {
            AddWindAndGravity(false);
            EndGroundBurn();
        }
    }
    CheckWaterAndEnergy();
    return kUpdateMs;
}

// Turns both accelerations into one impulse for a single step. With a turn wind of 1 and a wind
// factor of 1 the x part is 150 * 0.033 * 0.033, about 0.163. The fall is also multiplied by the
// particle's mass.
void Flame::AddWindAndGravity(bool bGravity)
{
    AvatarHandle& flying = m_live.m_FlyingBody;
    const float fWind = FlameTurnWind() * kWindAcceleration * m_live.m_WindFactor * kFlameStep * kFlameStep;
    const float fFall =
        bGravity ? FlameRoundGravity() * m_live.m_GravityFactor * kFlameStep * kFlameStep * flying.GetMass() : 0.0f;
    flying.AddImpulse({fWind, fFall});
}

void Flame::BurnGround()
{
    AddWindAndGravity(false);
    const uint32_t uNow = GameClock();
    if (uNow < m_live.m_NextLandBurn) return;
    const AvatarHandle& flying = m_live.m_FlyingBody;
    const float fRadius = flying.GetRadius();
    const XVector2f at = flying.GetPosition();
    // The burn speed decides how high the cut sits, y pointing up. A speed of 0.25 gives 0.75;
    // with radius 10 and draws of 0.5 and 0 the centre moves by 0 in x and 7.5 - 10 = -2.5 in y,
    // and the cut's radius is 10.8. A higher speed cuts deeper.
    const float fDepth = 1.0f - std::clamp(GameOptions::GetFlameLandBurnSpeed(), 0.0f, 1.0f);
    // Drawn in separate statements because the order in which call arguments are evaluated is not
    // fixed, and before the landscape test so that the number of draws does not depend on it.
    const float u = FlameRandomFloat();
    const float v = FlameRandomFloat();
    if (BaseLandscape* pLand = BaseLandscape::GetInstance()) {
        pLand->Gouge(at.x + (2.0f * u - 1.0f) * fRadius, at.y + fDepth * fRadius + (2.0f * v - 1.0f) * fRadius,
                     kGroundCutScale * fRadius);
    }
    m_live.m_NextLandBurn = uNow + kGroundCutIntervalMs;
}

// Looks for dynamic water in the square around the particle, where a count above 0 means wet;
// without a water manager only the energy counts. A flame with energy 1 that deals damage falls to
// 0 and goes out at the end of that same update.
bool Flame::CheckWaterAndEnergy()
{
    bool bWet = false;
    if (const DynamicWaterMan* pWater = DynamicWaterMan::GetInstance()) {
        const XVector2f at = m_live.m_FlyingBody.GetPosition();
        const float r = m_live.m_FlyingBody.GetRadius();
        bWet = pWater->GetAverageVelocityInRect(at.x - r, at.y - r, at.x + r, at.y + r).fCount > 0.0f;
    }
    if (!bWet && m_live.m_Energy >= 1) return false;
    m_live.m_State = kState_Out;
    PlayFlameEffect("SteamFX", m_live.m_FlyingBody.GetPosition());
    Extinguish(1);
    return true;
}

// ---- Contacts ------------------------------------------------------------------------------------

void Flame::HandleContacts()
{
    Interaction contact;
    // Reads the particle's contacts to the end even after the first has landed the flame; the rest
    // then change nothing.
    while (m_live.m_FlyingBody.IsValid() && m_live.m_FlyingBody.NextInteraction(contact)) {
        if (m_live.m_State == kState_Flying && m_live.m_TakeOffSteps <= 0) SetState(kState_Landed);
    }
    AvatarHandle& touch = m_live.m_TouchBody;
    while (touch.IsValid() && touch.NextInteraction(contact)) {
        const AvatarHandle& other = contact.m_Second;
        if (!other.IsValid()) continue;
        auto* pOwner = static_cast<PhysicalEntity*>(nullptr);
        // The class test is what makes the cast below valid; bodies without a physical entity are
        // skipped.
        if (BaseEntity* pEntity = other.GetEntity(); pEntity && pEntity->GetClass()->IsKindOf(&PhysicalEntity::c_class))
            pOwner = static_cast<PhysicalEntity*>(pEntity);
        if (!pOwner) continue;
        FlameSensorMask eAnswer = kFlame_Obstacle;
        touch.GetSensorResponse(other.GetIdent(), eAnswer);
        if (eAnswer == kFlame_PushableDamageTarget) {
            // The timer is shared by all targets, so one pass damages at most one of them, the
            // first to come up. The next damage follows at the seventh update after it.
            if (m_live.m_DamageTimer != 0) continue;
            m_live.m_DamageTimer = kDamageIntervalMs;
            HitOwner(pOwner, other, true, m_live.m_PushTimer == 0);
        } else if (eAnswer == kFlame_UnpushableDamageTarget) {
            if (m_live.m_PushTimer == 0) HitOwner(pOwner, other, false, true);
        }
    }
}

void Flame::HitOwner(PhysicalEntity* pOwner, const AvatarHandle& other, bool bDamage, bool bPush)
{
    StoryHelper& context = StoryHelper::GetInstance();
    StoryArchive* pArchive = context.GetArchive();
    if (!pArchive) return;

    // The side follows the flame's own motion, else the body's, else the way the body faces.
    const float fFlameVx = m_live.m_FlyingBody.GetVelocity().x;
    bool bLeft = fFlameVx < -kStillSpeed;
    // Reached with the flame standing still. A body moving at +2 is then pushed right whatever way
    // it faces; a body that also stands still is pushed left if its facing is 0, otherwise right.
    if (!(fFlameVx < -kStillSpeed) && !(fFlameVx > kStillSpeed)) {
        const float fOtherVx = other.GetVelocity().x;
        bLeft = fOtherVx < -kStillSpeed || (!(fOtherVx > kStillSpeed) && pOwner->GetFacing() == 0);
    }

    const uint32_t uDamage = bDamage ? GameOptions::GetFlameObjectDamage() : 0;
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const int32_t nTurnStory = pTurn ? pTurn->GetTurnStory() : -1;
    pArchive->Enter(nTurnStory < 0 ? StoryArchive::kNone : static_cast<uint32_t>(nTurnStory));
    DescribeAsSource(context);
    // Damage and force are written even when they are 0, so the story has the same entries for
    // each kind of hit.
    pArchive->AddNumber("Damage-Fire", static_cast<float>(uDamage));
    pArchive->AddNumber("Push-Force", bPush ? GameOptions::GetFlameObjectPush() : 0.0f);
    pArchive->AddNumber("Push-Delta-x", bLeft ? -kPushDeltaX : kPushDeltaX);
    pArchive->AddNumber("Push-Delta-y", kPushDeltaY);
    const uint32_t uStory = pArchive->Leave();
    pOwner->OnStory(uStory);
    // Released only after OnStory has returned, so the owner can read the story during the call.
    pArchive->Release(uStory);

    // With the damage option at 0 a hit costs no energy and starts no pause. Each damaging hit
    // sets the pause back to 1000 ms, so under steady burning only the first hit pushes; pushes
    // return 31 updates after the last damage.
    if (uDamage > 0) {
        --m_live.m_Energy;
        m_live.m_PushTimer = kPushPauseMs;
    }
}
