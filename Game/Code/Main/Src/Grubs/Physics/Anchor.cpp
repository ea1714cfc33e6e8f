/*
 * Runs a motorised body that is held in place but can rotate. Start clears the live state and
 * makes the front mesh and effects; Create, which must follow it, spawns the avatar, saves its
 * inertia and spin, and locks it. The setters write torque, speed cap, flip schedule and arc into
 * m_live. LogicalUpdate then acts on them in a fixed order: reverse if due, drive the spin, hold
 * the angle within the arc. An arc hit travels through m_FlipPending and takes effect in the next
 * update.
 */
#include "Grubs/Physics/Anchor.h"

#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Physics/SensorCatalogue.h"

#include "XBase/QelAssert.h"
#include "XBase/XString.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

GRUBS_IMPLEMENT_TASK_CLASS(Anchor, PhysicsObject, XEntityClass, &CLSID_Anchor);

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831853f;
constexpr uint32_t kStillUpdates = 19;

// Whole milliseconds from seconds: 1.5 gives 1500, while 0.0004 rounds to 0.
uint32_t RoundedMs(float fSeconds)
{
    // Only a restored run holds an interval outside [0, 4294967 s] or one that is not a number.
    const float fMs = std::round(fSeconds * 1000.0f);
    // The negated comparison also catches NaN, for which a plain "<= 0" test would be false.
    if (!(fMs > 0.0f)) return 0;
    // As a float the constant is 2^32, the first value that does not fit; converting it would be
    // undefined, so large values saturate.
    return fMs >= 4294967295.0f ? 0xFFFFFFFFu : static_cast<uint32_t>(fMs);
}

}  // namespace

Anchor::Anchor()
{
    m_live.m_SpeedCapped = 1;
    m_live.m_MotorEnabled = 1;
}

Anchor::~Anchor() = default;

void Anchor::Start()
{
    PhysicsObject::Start();
    // This also clears m_FrontMeshVisible, so a request to show the hub has to come after Start.
    m_live = AnchorLive{};
    m_live.m_SpeedCapped = 1;
    m_live.m_MotorEnabled = 1;
    m_pFrontMesh = MakeSuspendedMesh();
    if (!m_pDust) m_pDust = MakeRootChild<BaseParticleEffect>(CLSID_BaseParticleEffect, false);
    if (!m_pSparks) m_pSparks = MakeRootChild<BaseParticleEffect>(CLSID_BaseParticleEffect, false);
}

bool Anchor::Create(const char* pszTemplate, int32_t eMaterial, const XVector2f& position, float fAngle, bool bVisible,
                    bool bCollidesWithObjects)
{
    if (!Spawn(position.x, position.y, fAngle, pszTemplate, eMaterial, -1.0f, false, true)) return false;
    AvatarHandle& avatar = GetAvatar();
    // Read before SetMotorSpeed below, whose zero torque overwrites the working inertia with -1;
    // read later, there would be nothing for the motor to restore.
    m_live.m_SavedMass = avatar.GetMass();
    m_live.m_SavedInertia = avatar.GetWorkInertia();
    m_live.m_SavedSpin = avatar.GetSpin();
    avatar.SetMass(-1.0f);
    avatar.SetRestThreshold(0.0f);

    m_live.m_BaseAngle = fAngle;
    m_live.m_FlipPending = 0;
    m_live.m_FlipInterval = 0.0f;
    m_live.m_NextFlipTime = 0;
    m_live.m_FlipAngle = 0.0f;
    m_live.m_FlipInstant = 0;
    m_live.m_MotorEnabled = 1;
    m_live.m_CollidesWithObjects = bCollidesWithObjects ? 1 : 0;
    SetMotorSpeed(0.0f, 0.0f, true);

    // SetVisible ends in RegisterAnchorTags, so the sensor is blanked and m_CollidesWithObjects is
    // set before that call, not after it.
    avatar.SetSensor(g_uNullSensor);
    avatar.ClearMaskBits(0xFFFFFFFFu);
    avatar.SetFlags(kAF_SensorSet);
    SetVisible(bVisible);

    XString name = "PhysObj_Anchor";
    if (eMaterial == kPOMaterial_Metal) {
        name.Append("_Metal");
    } else if (eMaterial == kPOMaterial_Wood) {
        name.Append("_Wood");
    } else {
        // The report does not end the creation: the name without a suffix is tried.
        QelAssertFailed(__FILE__, __LINE__, "!\"Anchor::Create - invalid material\"");
    }
    if (m_pFrontMesh) {
        m_pFrontMesh->Enable();
        m_pFrontMesh->SetVisible(m_live.m_FrontMeshVisible != 0);
        if (HasGraphicalResource(name.CStr())) {
            m_pFrontMesh->SetResourceName(name.CStr());
            m_pFrontMesh->CreateMeshInstance("");
        }
    }
    if (m_pDust) m_pDust->Init("cogdust");
    if (m_pSparks) m_pSparks->Init("cogspark");
    return true;
}

void Anchor::SetMotorSpeed(float fTorque, float fMaxSpeed, bool bCapped)
{
    if (fMaxSpeed < 0.0f) QelAssertFailed(__FILE__, __LINE__, "!\"Max motor speed should be a positive number\"");
    m_live.m_MotorTorque = fTorque;
    // Radians per second become radians per 33 ms step, the unit in which RunMotor compares spin:
    // 2 rad/s gives 0.066.
    m_live.m_MaxSpeedPerStep = std::fabs(fMaxSpeed) * 0.033f;
    m_live.m_SpeedCapped = bCapped ? 1 : 0;
    // Inertia -1 locks the rotation, and RunMotor gives up on it; a larger torque brings back the
    // saved inertia.
    if (HasAvatar()) GetAvatar().SetWorkInertia(std::fabs(fTorque) > kMinTorque ? m_live.m_SavedInertia : -1.0f);
}

void Anchor::SetMotorEnabled(bool bEnabled)
{
    // An unchanged state must return here: a second disabling would save the locked inertia -1 and
    // spin 0 over the values to restore.
    if ((m_live.m_MotorEnabled != 0) == bEnabled) return;
    m_live.m_MotorEnabled = bEnabled ? 1 : 0;
    if (!HasAvatar()) return;
    AvatarHandle& avatar = GetAvatar();
    if (bEnabled) {
        avatar.SetSpin(m_live.m_SavedSpin);
        avatar.SetWorkInertia(m_live.m_SavedInertia);
    } else {
        m_live.m_SavedInertia = avatar.GetWorkInertia();
        m_live.m_SavedSpin = avatar.GetSpin();
        avatar.SetSpin(0.0f);
        avatar.SetWorkInertia(-1.0f);
    }
}

void Anchor::SetMotorFlipInterval(bool bInstant, float fInterval, float fAngleDegrees)
{
    if (fInterval < 0.0f) {
        fInterval = 0.0f;
    } else if (HasAvatar()) {
        GetAvatar().SetSpin(0.0f);
    }
    m_live.m_FlipInstant = bInstant ? 1 : 0;
    m_live.m_FlipInterval = fInterval;
    // Only the upper end is clamped: 90 degrees gives 1.5708, 270 gives pi. Half-widths up to
    // kMinFlipAngle, negative ones included, leave the arc unchecked in LogicalUpdate.
    m_live.m_FlipAngle = std::min(fAngleDegrees / 180.0f * kPi, kPi);
}

void Anchor::SetFrontMeshVisible(bool bVisible)
{
    m_live.m_FrontMeshVisible = bVisible ? 1 : 0;
    if (m_pFrontMesh && IsVisible()) m_pFrontMesh->SetVisible(bVisible);
}

void Anchor::SetVisible(bool bVisible)
{
    PhysicsObject::SetVisible(bVisible);
    if (m_pFrontMesh && m_live.m_FrontMeshVisible != 0) m_pFrontMesh->SetVisible(bVisible);
    // A hidden anchor is scenery machinery: nothing may break it.
    if (!bVisible) SetInvulnerable(true);
    // The tags depend on visibility, so they are registered again on each change.
    RegisterAnchorTags();
}

void Anchor::RegisterAnchorTags()
{
    XString tags;
    if (IsVisible()) tags = "<Anchor>";
    if (m_live.m_CollidesWithObjects != 0) tags.Append(tags.IsEmpty() ? "<AnchorThatCollidesWithPobjects>" : " <AnchorThatCollidesWithPobjects>");
    if (HasAvatar()) Postmaster::SetupAvatarSensors(tags.CStr(), GetAvatar());
}

void Anchor::Explode()
{
    PhysicsObject::Explode();
    if (m_pFrontMesh) m_pFrontMesh->SetVisible(false);
    for (BaseParticleEffect* pEffect : std::initializer_list<BaseParticleEffect*>{m_pDust, m_pSparks}) {
        if (!pEffect) continue;
        pEffect->Stop();
        pEffect->LogicalUpdate(GameClock());
        pEffect->Disable();
    }
}

void Anchor::RunCogEffects(bool bRun)
{
    // Needs an avatar; UpdateSpinSound checks for one before it calls.
    const XVector2f at = GetAvatar().GetPosition();
    for (BaseParticleEffect* pEffect : std::initializer_list<BaseParticleEffect*>{m_pDust, m_pSparks}) {
        if (!pEffect) continue;
        if (bRun) {
            pEffect->SetPosition({at.x, at.y, 0.0f});
            pEffect->Play();
        } else {
            pEffect->Stop();
        }
    }
}

void Anchor::UpdateSpinSound()
{
    if (!HasAvatar() || !m_pSpinSound) return;
    if (std::fabs(m_live.m_MotorTorque) <= kMinTorque) {
        PhysicsObject::UpdateSpinSound();
        return;
    }
    const bool bCog = GetObjectLive().m_CogSound != 0;
    // With a motor torque the sound follows the enabled flag, not the actual spin. The effects
    // change only together with the sound, so they are not restarted on every call.
    if (m_live.m_MotorEnabled != 0) {
        if (!m_pSpinSound->IsPlaying()) {
            m_pSpinSound->PlayAtAvatar(GetAvatar());
            if (bCog) RunCogEffects(true);
        }
    } else if (m_pSpinSound->IsPlaying()) {
        m_pSpinSound->Stop(BaseSound::kStop_Fade);
        if (bCog) RunCogEffects(false);
    }
}

uint32_t Anchor::LogicalUpdate(uint32_t uGameClock)
{
    PhysicsObject::LogicalUpdate(uGameClock);
    if (m_pFrontMesh && m_live.m_FrontMeshVisible != 0 && HasAvatar()) {
        const XVector2f p = GetAvatar().GetPosition();
        m_pFrontMesh->SetPosition(p.x, p.y, kFrontMeshZ);
        m_pFrontMesh->SetRotation(0.0f, 0.0f, GetAvatar().GetAngle());
        m_pFrontMesh->SetScale(1.0f, 1.0f, 1.0f);
    }
    if (std::fabs(m_live.m_MotorTorque) <= kMinTorque || !HasAvatar()) return 33;

    // With an interval set, the clock alone decides and an arc hit does not reverse the motor;
    // without one, the arc hit recorded by LimitToArc does.
    const bool bTimed = m_live.m_FlipInterval > 0.0f;
    if ((bTimed && m_live.m_NextFlipTime <= uGameClock) || (!bTimed && m_live.m_FlipPending != 0)) {
        m_live.m_FlipPending = 0;
        const uint32_t uInterval = RoundedMs(m_live.m_FlipInterval);
        // Create leaves the time at 0, so a new schedule flips at its first update. With clock
        // 60000 and interval 2000, the sum 2000 is already past and the next flip becomes 62000.
        m_live.m_NextFlipTime += uInterval;
        // A schedule set late in the game starts from now rather than flipping every update
        // until it catches up.
        if (bTimed && m_live.m_NextFlipTime <= uGameClock) m_live.m_NextFlipTime = uGameClock + uInterval;
        m_live.m_MotorTorque = -m_live.m_MotorTorque;
        // Otherwise the old spin remains and the reversed torque has to brake it first.
        if (m_live.m_FlipInstant != 0) GetAvatar().SetSpin(-GetAvatar().GetSpin());
    }
    if (m_live.m_MotorEnabled != 0) RunMotor();
    if (m_live.m_FlipAngle > kMinFlipAngle) LimitToArc();
    return 33;
}

void Anchor::RunMotor()
{
    AvatarHandle& avatar = GetAvatar();
    const float fInertia = avatar.GetWorkInertia();
    // A body that does not rotate (inertia -1, or a shape without mass) takes no torque.
    if (!(fInertia > 0.0f)) return;
    const float fTorque = m_live.m_MotorTorque;
    // The spin this step's torque is expected to add. With torque 2, inertia 100 and cap 0.066, a
    // spin of 0.05 would reach 0.07, so it is set to 0.066 instead.
    const float d = fTorque / fInertia;
    const float fAngle = avatar.GetAngle();
    // Counts updates with exactly the same angle, up to 19, then starts again from 0.
    m_live.m_StillCounter = (fAngle == m_live.m_LastAngle && m_live.m_StillCounter < kStillUpdates)
                                ? m_live.m_StillCounter + 1
                                : 0;
    const float fSpin = avatar.GetSpin();
    const bool bCapped = m_live.m_SpeedCapped != 0;
    if (fTorque > kMinTorque) {
        if (bCapped && fSpin + d > m_live.m_MaxSpeedPerStep) {
            avatar.SetSpin(m_live.m_MaxSpeedPerStep);
        } else {
            avatar.AddAngularImpulse(fTorque);
        }
    } else if (bCapped && fSpin + d < -m_live.m_MaxSpeedPerStep) {
        avatar.SetSpin(-m_live.m_MaxSpeedPerStep);
    } else {
        avatar.AddAngularImpulse(fTorque);
    }
    m_live.m_LastAngle = fAngle;
}

void Anchor::LimitToArc()
{
    AvatarHandle& avatar = GetAvatar();
    float hi = m_live.m_BaseAngle + m_live.m_FlipAngle;
    float lo = m_live.m_BaseAngle - m_live.m_FlipAngle;
    if (hi > kTwoPi) hi -= kTwoPi;
    if (lo < 0.0f) lo += kTwoPi;
    const float a = avatar.GetAngle();
    // After wrapping, lo above hi means the arc runs through angle 0. Base 0 and half-width 1 give
    // lo 5.283 and hi 1: angle 6 is inside, 3 is outside.
    const bool bInside = lo <= hi ? (a >= lo && a <= hi) : (a >= lo || a <= hi);
    if (bInside) return;
    const float dLo = a - lo;
    const float dHi = a - hi;
    const float d = std::fabs(dLo) < std::fabs(dHi) ? dLo : dHi;
    // Goes back by one and a half times the overshoot, to land inside the edge and not on it: with
    // hi 1, angle 1.1 becomes 0.95.
    avatar.SetAngle(a - 1.5f * d);
    m_live.m_FlipPending = 1;
}
