/*
 * Adds spin, a trail effect and a blast effect to the base payload, and gives the kinds built on
 * it shared help with tuning times, deadlines and call-outs. Launch, Detonate and End each call
 * the base and add their own part around it: spin after a successful launch, the blast after the
 * explosion, and both effects stopped before play ends. The two effect handles are plain members,
 * with -1 for none, and are touched only while the payload is seen. The call-outs are static and
 * test the simulation mode themselves.
 */
#include "Grubs/Payloads/ProjectilePayload.h"

#include "Grubs/Creatures/GrubTracker.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/World/EffectsMan.h"
#include "Grubs/World/GrubGroupMan.h"

GRUBS_IMPLEMENT_TASK_CLASS(ProjectilePayload, BasePayload, XEntityClass, &CLSID_ProjectilePayload);

void ProjectilePayload::Start()
{
    BasePayload::Start();
    // An unseen start leaves the handles alone: they may be the only way to destroy effects
    // already showing.
    if (IsSeen()) {
        m_nBlastEffect = -1;
        m_nTrailEffect = -1;
    }
}

uint32_t ProjectilePayload::Update(uint32_t uGameClock)
{
    BasePayload::Update(uGameClock);
    // The base's own interval is dropped in favour of a fixed 33 ms, the step the kinds'
    // countdowns subtract.
    return 33;
}

bool ProjectilePayload::Launch(const PayloadParams& record)
{
    if (!BasePayload::Launch(record)) return false;
    float fSpin = 0.0f;
    ReadTuning("Spin", fSpin);
    // Set after the base launch, so it replaces the spin given there. Any other facing keeps the
    // base's spin.
    if (record.m_Facing == 1) GetAvatar().SetSpin(-fSpin);
    return true;
}

void ProjectilePayload::End()
{
    if (IsSeen()) {
        StopTrailEffect();
        StopBlastEffect();
    }
    BasePayload::End();
}

void ProjectilePayload::Detonate()
{
    BasePayload::Detonate();
    if (IsSeen() && !IsInWater()) StartBlastEffect();
}

void ProjectilePayload::OnPostRestore()
{
    // The effects go first, while the handles still name what was playing before the restore.
    StopTrailEffect();
    StopBlastEffect();
    BasePayload::OnPostRestore();
}

// ---- Effects --------------------------------------------------------------------------------------

void ProjectilePayload::StartBlastEffect()
{
    EffectsMan* pEffects = EffectsMan::GetInstance();
    if (!IsSeen() || !pEffects) return;
    XString name;
    ReadTuning("BlastEffect", name);
    if (name.IsEmpty()) return;
    m_nBlastEffect = pEffects->CreateParticleEffect(name.CStr());
    const XVector2f at = GetAvatarPosition();
    pEffects->StartEffectAt(m_nBlastEffect, at.x, at.y);
}

void ProjectilePayload::StopBlastEffect()
{
    if (IsSeen()) DestroyEffect(m_nBlastEffect);
}

void ProjectilePayload::StopTrailEffect()
{
    if (IsSeen()) DestroyEffect(m_nTrailEffect);
}

void ProjectilePayload::UpdateTrailEffect()
{
    EffectsMan* pEffects = EffectsMan::GetInstance();
    if (!IsSeen() || !pEffects) return;
    // An existing trail is reused, so repeated calls do not pile up effects. With no "TrailEffect"
    // name the handle stays -1 and nothing is attached.
    if (m_nTrailEffect == -1) {
        XString name;
        ReadTuning("TrailEffect", name);
        if (!name.IsEmpty()) m_nTrailEffect = pEffects->CreateParticleEffect(name.CStr());
    }
    if (m_nTrailEffect != -1) AttachEffect(m_nTrailEffect, "TrailLocator");
}

void ProjectilePayload::AttachEffect(int32_t nHandle, const char* pszLocatorKey)
{
    EffectsMan* pEffects = EffectsMan::GetInstance();
    if (!pEffects) return;
    pEffects->StartEffect(nHandle);
    XString locator;
    ReadTuning(pszLocatorKey, locator);
    if (locator.IsEmpty())
        pEffects->AttachEffect(nHandle, GetAvatar(), false);
    else if (GetMesh())
        pEffects->AttachEffectToLocator(nHandle, GetMesh(), locator.CStr());
}

uint32_t ProjectilePayload::ReadMilliseconds(const char* pszKey) const
{
    float fSeconds = 0.0f;
    ReadTuning(pszKey, fSeconds);
    return ToMilliseconds(fSeconds);
}

uint32_t ProjectilePayload::ToMilliseconds(float fSeconds)
{
    // The exact product of the single-precision value, truncated: 0.03 s is 29 ms.
    const double dMs = static_cast<double>(fSeconds) * 1000.0;
    // Written as a negated test so that a NaN, which fails every comparison, also gives 0.
    if (!(dMs > 0.0)) return 0;
    // Converting a double beyond the range of uint32_t is undefined in C++, so large values are
    // capped first: 5,000,000 s would be 5,000,000,000 ms and becomes 0xFFFFFFFF.
    if (dMs >= 4294967295.0) return 0xFFFFFFFF;
    return static_cast<uint32_t>(dMs);
}

uint32_t ProjectilePayload::DeadlineAfter(uint32_t uTime, int32_t nDelay)
{
    if (nDelay <= 0) return uTime;
    // Added in 64 bits so the sum cannot wrap to an early time. 0xFFFFFFF0 plus 32 is 0x100000010,
    // which is capped to 0xFFFFFFFE.
    const uint64_t uSum = static_cast<uint64_t>(uTime) + static_cast<uint32_t>(nDelay);
    return uSum >= 0xFFFFFFFFu ? 0xFFFFFFFEu : static_cast<uint32_t>(uSum);
}

// ---- Call-outs ------------------------------------------------------------------------------------

bool ProjectilePayload::IsLastOfStrike() const
{
    PayloadWatcher* pWatcher = GetWatcher();
    // With three payloads expected, this is true once the third has been counted. Without a
    // watcher it is false.
    return pWatcher && pWatcher->GetExpectedCount() == pWatcher->GetLaunchedCount();
}

void ProjectilePayload::PlayAtTurnPosition(const char* pszEvent)
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (!pTurn || g_SimulationMode != 0) return;
    if (SoundMan* pSound = SoundMan::GetInstance())
        pSound->PlaySound(pszEvent, pTurn->GetTurnPosition(), 0, nullptr, nullptr);
}

void ProjectilePayload::PlayAtPoint(const char* pszEvent, const XVector2f& vPoint)
{
    if (g_SimulationMode != 0) return;
    if (SoundMan* pSound = SoundMan::GetInstance()) pSound->PlaySound(pszEvent, {vPoint.x, vPoint.y, 0.0f}, 0, nullptr, nullptr);
}

void ProjectilePayload::SayAirstrike(int32_t nGrub)
{
    GrubGroupMan* pGroups = GrubGroupMan::GetInstance();
    // A negative index means no creature, so callers can pass on a failed search unchecked.
    if (nGrub < 0 || !pGroups || g_SimulationMode != 0) return;
    pGroups->PlaySpeech(nGrub, "Airstrike");
}

void ProjectilePayload::NearestSaysAirstrike(const XVector2f& vPoint)
{
    if (const GrubTracker* pTracker = GrubTracker::GetInstance()) SayAirstrike(pTracker->FindNearestGrubTo(vPoint));
}
