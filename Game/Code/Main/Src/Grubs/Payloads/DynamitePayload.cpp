/*
 * Adds a burning fuse to the timed bomb: a sound made in Start and a particle effect made in
 * Launch, both played only for a seen payload. Detonate and End silence the sound, while the
 * effect is left to End.
 */
#include "Grubs/Payloads/DynamitePayload.h"

#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/World/EffectsMan.h"

GRUBS_IMPLEMENT_TASK_CLASS(DynamitePayload, TimeBombPayload, XEntityClass, &CLSID_DynamitePayload);

DynamitePayload::~DynamitePayload()
{
    m_pFuseSound = nullptr;
}

void DynamitePayload::Start()
{
    TimeBombPayload::Start();
    m_pFuseSound = BaseSound::Create(kFuseSound);
    // End hands this to DestroyEffect even when an unseen launch made no effect, so -1 has to
    // stand for none.
    m_nFireEffect = -1;
}

uint32_t DynamitePayload::Update(uint32_t uGameClock)
{
    TimeBombPayload::Update(uGameClock);
    ResetGraceCount();
    return 33;
}

bool DynamitePayload::Launch(const PayloadParams& record)
{
    if (!TimeBombPayload::Launch(record)) return false;
    int32_t nFuse = 0;
    if (XSUCCEEDED(ReadTuning("FuseDelayOverride", nFuse))) SetFuse(nFuse, record);
    if (IsSeen()) {
        if (m_pFuseSound) m_pFuseSound->PlayAtAvatar(GetAvatar());
        if (EffectsMan* pEffects = EffectsMan::GetInstance()) {
            m_nFireEffect = pEffects->CreateParticleEffect("DynamiteFireFX");
            const XVector2f at = GetAvatarPosition();
            pEffects->StartEffectAt(m_nFireEffect, at.x, at.y);
            pEffects->AttachEffect(m_nFireEffect, GetAvatar(), false);
        }
        PlayMeshAnim("Fuse", false);
    }
    return true;
}

void DynamitePayload::StopFuseSound()
{
    // Detonate and End both come here; the playing test turns a repeated call into a no-op.
    if (m_pFuseSound && m_pFuseSound->IsPlaying()) m_pFuseSound->Stop(BaseSound::kStop_Now);
}

void DynamitePayload::End()
{
    StopFuseSound();
    DestroyEffect(m_nFireEffect);
    TimeBombPayload::End();
}

void DynamitePayload::Detonate()
{
    StopFuseSound();
    TimeBombPayload::Detonate();
}
