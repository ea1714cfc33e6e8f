/*
 * Three falling projectiles add their own behaviour to the base projectile. The air strike bomb
 * and the skydiver announce the strike from Launch, once the base has accepted it and only for the
 * strike's last payload. The meteor keeps one effect handle, m_nFireTrail, which Launch fills and
 * End releases; contact or water leads it to End. The skydiver changes from falling to skydiving
 * once per launch, in Update, and its live flag remembers the change.
 */
#include "Grubs/Payloads/StrikePayloads.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/Physics/ContactHandlers.h"
#include "Grubs/World/EffectsMan.h"

GRUBS_IMPLEMENT_TASK_CLASS(AirStrikePayload, ProjectilePayload, XEntityClass, &CLSID_AirStrikePayload);
GRUBS_IMPLEMENT_TASK_CLASS(ArmageddonPayload, ProjectilePayload, XEntityClass, &CLSID_ArmageddonPayload);
GRUBS_IMPLEMENT_TASK_CLASS(SkydiverStrikePayload, ProjectilePayload, XEntityClass, &CLSID_SkydiverStrikePayload);

// ---- Air strike -----------------------------------------------------------------------------------

bool AirStrikePayload::Launch(const PayloadParams& record)
{
    if (!ProjectilePayload::Launch(record)) return false;
    if (!IsLastOfStrike()) return true;
    PlayAtTurnPosition(kStrikeSound);
    // The firing creature calls the strike in.
    if (const BaseTurnStats* pTurn = BaseTurnStats::GetInstance()) SayAirstrike(static_cast<int32_t>(pTurn->GetCurrentGrub()));
    return true;
}

// ---- Meteor ---------------------------------------------------------------------------------------

void ArmageddonPayload::Start()
{
    ProjectilePayload::Start();
    // -1 stands for no effect; Launch creates one only from this value and End skips its cleanup
    // on it.
    m_nFireTrail = -1;
}

bool ArmageddonPayload::Launch(const PayloadParams& record)
{
    if (!ProjectilePayload::Launch(record)) return false;
    UpdateTrailEffect();
    EffectsMan* pEffects = EffectsMan::GetInstance();
    if (!IsSeen() || !pEffects) return true;
    if (m_nFireTrail == -1) {
        XString name;
        ReadTuning("FireTrailEffect", name);
        // An empty tuning name leaves the handle at -1, so the attachment below is skipped and the
        // launch still succeeds.
        if (!name.IsEmpty()) m_nFireTrail = pEffects->CreateParticleEffect(name.CStr());
    }
    if (m_nFireTrail != -1) AttachEffect(m_nFireTrail, "FireTrailLocator");
    return true;
}

void ArmageddonPayload::End()
{
    if (IsSeen() && m_nFireTrail != -1) {
        if (EffectsMan* pEffects = EffectsMan::GetInstance()) pEffects->StopEffect(m_nFireTrail, true);
        DestroyEffect(m_nFireTrail);
    }
    ProjectilePayload::End();
}

void ArmageddonPayload::OnInteraction(const Interaction& interaction)
{
    const int32_t nResponse = ResponseOf(interaction.m_Second);
    if (nResponse < 0 || nResponse > kPSM_ActiveGrub || nResponse == kPSM_Payload) return;
    // The avatar moves to the contact point first, so Detonate runs with the payload there and not
    // where the step left it.
    GetAvatar().SetPosition(interaction.m_vPoint);
    Detonate();
    End();
}

void ArmageddonPayload::OnEnterWater()
{
    ProjectilePayload::OnEnterWater();
    End();
}

// ---- Skydiver -------------------------------------------------------------------------------------

uint32_t SkydiverStrikePayload::Update(uint32_t uGameClock)
{
    LiveLevel::Update(uGameClock);
    // Once the flag is set, the tuning reads and the switch below are not repeated.
    if (!IsInPlay() || m_live.m_Skydiving) return 33;
    PlayAtPoint(kDropSound, GetAvatarPosition());
    float fSkydiveTime = 0.0f;
    ReadTuning("SkydiveTime", fSkydiveTime);
    // SkydiveTime is in seconds, the clock in milliseconds: launched at 10000 with 1.5, it still
    // falls at 11500 and opens at the first later update. Doubles hold every 32-bit clock value
    // exactly, and the sum can't wrap.
    if (static_cast<double>(uGameClock) <= static_cast<double>(GetLaunchTime()) + static_cast<double>(fSkydiveTime) * 1000.0)
        return 33;
    XString anim;
    float fGravity = 0.0f;
    float fWind = 0.0f;
    ReadTuning("SkydiveAnim", anim);
    ReadTuning("SkydiveGravity", fGravity);
    ReadTuning("SkydiveWind", fWind);
    PlayMeshAnim(anim.CStr(), false);
    SetWindFactor(fWind);
    SetGravityFactor(fGravity);
    m_live.m_Skydiving = 1;
    GetAvatar().SetVelocity({0.0f, GetAvatar().GetVelocity().y});
    return 33;
}

bool SkydiverStrikePayload::Launch(const PayloadParams& record)
{
    // Cleared ahead of the base launch, so a reused payload falls again before it opens.
    m_live.m_Skydiving = 0;
    if (!LiveLevel::Launch(record)) return false;
    if (!IsLastOfStrike()) return true;
    PlayAtTurnPosition(kStrikeSound);
    NearestSaysAirstrike(record.m_Position);
    return true;
}
