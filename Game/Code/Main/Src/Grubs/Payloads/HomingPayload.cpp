/*
 * Flies a missile through waiting, homing and spent, with the state in the live run deciding what
 * each update does. Launch stores the target and the lock-on time, LockOn switches the body from
 * falling to steering, and Home turns, pushes and brakes it once per update. BurnOut makes it a
 * falling shell again, while a contact that counts sets it off and ends it. The rocket sound
 * exists only when the missile is seen, so its uses test for it.
 */
#include "Grubs/Payloads/HomingPayload.h"

#include "Grubs/Flow/Property.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/Physics/ContactHandlers.h"

#include "XBase/QelAssert.h"

#include <cmath>
#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(HomingPayload, ProjectilePayload, XEntityClass, &CLSID_HomingPayload);

namespace {

constexpr float kHomingPi = 3.14159265f;
constexpr float kHomingTwoPi = 2.0f * kHomingPi;
// Seconds in one update, matching the 33 that Update returns; it turns amounts a second into
// amounts a step.
constexpr float kHomingStep = 0.033f;

}  // namespace

HomingPayload::HomingPayload() = default;
HomingPayload::~HomingPayload() = default;

void HomingPayload::Start()
{
    LiveLevel::Start();
    // A sound left from an earlier start is destroyed before its pointer is dropped.
    if (m_pRocket) m_pRocket->Destroy();
    m_pRocket = nullptr;
    if (IsSeen()) m_pRocket = BaseSound::Create("Fracas/Weapons/HomingRocket");
    m_live.m_State = kState_Waiting;
}

void HomingPayload::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    Property::Register(uHead, uHead + sizeof m_live);
}

uint32_t HomingPayload::RestoreLiveData(const uint8_t* pIn)
{
    if (pIn) {
        HomingPayloadLive run;
        std::memcpy(&run, pIn, sizeof run);
        // A target that is not finite would steer the body's velocity to NaN.
        if (run.m_State < kState_Waiting || run.m_State > kState_Spent || !QelFinite(run.m_Target)) {
            QelAssertFailed(__FILE__, __LINE__, "(State <= kState_Spent) && (m_Target finite)");
            return 0;
        }
    }
    return LiveLevel::RestoreLiveData(pIn);
}

bool HomingPayload::Launch(const PayloadParams& record)
{
    if (!LiveLevel::Launch(record)) return false;
    const uint32_t uDelay = ReadMilliseconds("HomingDelay");
    // A lock-on past the clock's range never comes.
    m_live.m_LockOnTime = uDelay > 0xFFFFFFFF - record.m_LaunchTime ? 0xFFFFFFFF : record.m_LaunchTime + uDelay;
    const XVector2f vTarget = {record.m_KindFloats[0], record.m_KindFloats[1]};
    StopTrailEffect();
    if (QelFinite(vTarget)) {
        m_live.m_Target = vTarget;
        m_live.m_State = kState_Waiting;
    } else {
        // The zero target is never steered to, as the state is spent; it keeps the run finite, so
        // RestoreLiveData accepts it later.
        m_live.m_Target = {0.0f, 0.0f};
        m_live.m_State = kState_Spent;
    }
    return true;
}

uint32_t HomingPayload::Update(uint32_t uGameClock)
{
    LiveLevel::Update(uGameClock);
    if (!IsInPlay()) return 33;
    // Because of the else, steering starts in the update after the lock-on.
    if (m_live.m_State == kState_Waiting) {
        LockOn(uGameClock);
    } else if (m_live.m_State == kState_Homing) {
        Home();
    }
    return 33;
}

void HomingPayload::LockOn(uint32_t uNow)
{
    if (uNow < m_live.m_LockOnTime) return;
    SetGravityFactor(0.0f);
    ClearFlag(kFlag_Tumbling);
    SetFlag(kFlag_Facing);
    // Set before the seen test, so that a simulated missile homes as well.
    m_live.m_State = kState_Homing;
    if (!IsSeen()) return;
    PlayAtPoint("Fracas/Weapons/HomingLockOn", GetAvatarPosition());
    if (m_pRocket) m_pRocket->PlayAtAvatar(GetAvatar());
    UpdateTrailEffect();
}

float HomingPayload::DesiredAngle(const XVector2f& vToTarget)
{
    // A target along +x gives -π/2 - π/2 = -π, moved to π; one along +y gives -π/2. The lowest
    // value possible is -3π/2, so adding one full turn is enough. The missile flies against the
    // angle's cosine and sine, which is why Home negates both.
    float fAngle = -std::atan2(vToTarget.x, vToTarget.y) - kHomingPi / 2.0f;
    if (fAngle <= -kHomingPi) fAngle += kHomingTwoPi;
    return fAngle;
}

float HomingPayload::TurnTowards(float fHeading, float fDesired, float fLimit)
{
    // Takes the short way round: from 3.0 to -3.0 the difference of -6.0 becomes about 0.28, and a
    // limit of 0.1 then cuts it to 0.1.
    float fDifference = fDesired - fHeading;
    if (fDifference >= kHomingPi) {
        fDifference -= kHomingTwoPi;
    } else if (fDifference <= -kHomingPi) {
        fDifference += kHomingTwoPi;
    }
    if (fDifference > kTurnDeadZone) return fDifference < fLimit ? fDifference : fLimit;
    if (fDifference < -kTurnDeadZone) return fDifference > -fLimit ? fDifference : -fLimit;
    return 0.0f;
}

void HomingPayload::Home()
{
    float fTurnRate = 0.0f;
    float fMaxSpeed = 0.0f;
    float fThrust = 0.0f;
    ReadTuning("MaxHomingTurnAngle", fTurnRate);
    ReadTuning("MaxHomingSpeed", fMaxSpeed);
    ReadTuning("HomingThrust", fThrust);
    AvatarHandle& body = GetAvatar();
    const XVector2f vAt = body.GetPosition();
    const float fDesired = DesiredAngle({m_live.m_Target.x - vAt.x, m_live.m_Target.y - vAt.y});
    const float fHeading = body.GetAngle();
    // A rate of 3 radians a second allows 0.099 in one step.
    body.SetAngle(fHeading + TurnTowards(fHeading, fDesired, fTurnRate * kHomingStep));
    const float fPush = fThrust * kHomingStep;
    // The push goes along the desired angle, not the heading, so the turn limit does not hold back
    // the change of course.
    body.AddImpulse({-fPush * std::cos(fDesired), -fPush * std::sin(fDesired)});
    // The body keeps its velocity in units a step.
    const float fLimit = fMaxSpeed * kHomingStep;
    const XVector2f vVelocity = body.GetVelocity();
    const float fSpeedSq = vVelocity.x * vVelocity.x + vVelocity.y * vVelocity.y;
    // Comparing squares also guards the division, as a speed of 0 never gets past this test. With
    // "MaxHomingSpeed" 600 the limit is 19.8 a step, and a speed of 39.6 is scaled by 0.5.
    if (fSpeedSq > fLimit * fLimit) {
        const float fScale = fLimit / std::sqrt(fSpeedSq);
        body.SetVelocity({vVelocity.x * fScale, vVelocity.y * fScale});
    }
}

void HomingPayload::OnInteraction(const Interaction& interaction)
{
    switch (ResponseOf(interaction.m_Second)) {
    case kPSM_ActiveGrub:
        // Touching the active creature resets the count even when the grace is already over and
        // the missile goes on to explode.
        ResetGraceCount();
        if (HasFlag2(kFlag2_LaunchGrace)) return;
        break;
    case kPSM_Landscape:
    case kPSM_Grub:
    case kPSM_Obstacle:
    case kPSM_Barrel:
    case kPSM_CavernBorderL:
    case kPSM_CavernBorderR:
    case kPSM_CavernBorderT: break;
    default:
        // Other payloads, and bodies the sensor has no response for.
        return;
    }
    m_live.m_State = kState_Spent;
    if (IsSeen() && m_pRocket) m_pRocket->Stop(BaseSound::kStop_Now);
    // The body is put on the contact point before Detonate, and End comes last because it takes
    // the missile out of play.
    GetAvatar().SetPosition(interaction.m_vPoint);
    Detonate();
    End();
}

void HomingPayload::BurnOut()
{
    // Undoes the zero gravity of LockOn. A missile still waiting is spent as well, so it will not
    // lock on later.
    SetGravityFactor(1.0f);
    m_live.m_State = kState_Spent;
    if (IsSeen() && m_pRocket) m_pRocket->Stop(BaseSound::kStop_Now);
}

void HomingPayload::OnTimeOut()
{
    // The time-out does not explode the missile; it falls on until a contact or the water.
    BurnOut();
}

void HomingPayload::OnEnterWater()
{
    // Comes before the base, so that gravity the base may set for water is not overwritten by the
    // 1 set here.
    BurnOut();
    LiveLevel::OnEnterWater();
}

void HomingPayload::End()
{
    if (IsSeen() && m_pRocket) m_pRocket->Stop(BaseSound::kStop_Now);
    LiveLevel::End();
}
