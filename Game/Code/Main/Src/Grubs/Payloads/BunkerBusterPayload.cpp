/*
 * Drives a falling bomb that drills through land before it explodes. Launch readies the body, the
 * contact limit and the burrow effect; from then on OnInteraction chooses at each contact between
 * Bore, an explosion and no reaction. Bore cuts the hole, sets the motion and raises m_Burrowing.
 * The next Update turns that flag into drill or whistle through UpdateSounds and then clears it,
 * so a fresh contact is needed to keep the drilling up. Explosions run Detonate and then End,
 * which lets the burrow effect go.
 */
#include "Grubs/Payloads/BunkerBusterPayload.h"

#include "Grubs/Flow/Property.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/Physics/ContactHandlers.h"
#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/World/EffectsMan.h"

#include "Landscape/BaseLandscape.h"

#include <cstdint>

GRUBS_IMPLEMENT_TASK_CLASS(BunkerBusterPayload, ProjectilePayload, XEntityClass, &CLSID_BunkerBusterPayload);

namespace {

// The sensor's responses 0 "Landscape" to 8: the bomb collides with all of them.
constexpr uint32_t kBusterCollideBits = 0x1FF;
constexpr uint32_t kAllMaskBits = 0xFFFFFFFF;

}  // namespace

BunkerBusterPayload::BunkerBusterPayload() = default;
BunkerBusterPayload::~BunkerBusterPayload() = default;

void BunkerBusterPayload::Start()
{
    LiveLevel::Start();
    m_nBurrowEffect = -1;
    // Sounds left from an earlier start are destroyed before the handles are overwritten below, so
    // a repeated start does not pile them up.
    for (QelPtr<BaseSound>* pSound : {&m_pWhistle, &m_pDrill})
        if (*pSound) (*pSound)->Destroy();
    m_pWhistle = BaseSound::Create(kWhistleSound);
    m_pDrill = BaseSound::Create(kDrillSound);
}

void BunkerBusterPayload::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    Property::Register(uHead, uHead + sizeof m_live);
}

bool BunkerBusterPayload::Launch(const PayloadParams& record)
{
    // Cleared ahead of the base launch, so that no contact count or effect flag of an earlier
    // flight survives, even when the base refuses the launch.
    m_live = {};
    if (!LiveLevel::Launch(record)) return false;
    AvatarHandle& body = GetAvatar();
    body.SetSensor(g_uPayloadBunkerBusterSensor);
    // The mask stays empty until SetCollideBits below gives the bomb its own nine responses.
    body.ClearMaskBits(kAllMaskBits);
    body.SetWorkInertia(-1.0f);
    PlayAtTurnPosition(kStrikeSound);
    NearestSaysAirstrike(record.m_Position);
    if (IsSeen()) PlayIfSilent(m_pWhistle);
    int32_t nLimit = 0;
    ReadTuning("MaxNumBounces", nLimit);
    // A negative limit becomes 0. Cast directly, -1 would turn into 4294967295 and the bomb would
    // practically never run out of bores.
    m_live.m_ContactLimit = nLimit > 0 ? static_cast<uint32_t>(nLimit) : 0u;
    body.SetCollideBits(kBusterCollideBits);
    EffectsMan* pEffects = EffectsMan::GetInstance();
    if (IsSeen() && pEffects) {
        XString effect;
        ReadTuning("BurrowEffect", effect);
        DestroyEffect(m_nBurrowEffect);
        if (!effect.IsEmpty()) m_nBurrowEffect = pEffects->CreateParticleEffect(effect.CStr());
    }
    return true;
}

uint32_t BunkerBusterPayload::Update(uint32_t uGameClock)
{
    LiveLevel::Update(uGameClock);
    float fGravity = 0.0f;
    ReadTuning("GravityFactor", fGravity);
    // Bore sets the gravity to 0, so it is put back here on every update; a bomb that touches no
    // more land falls again.
    SetGravityFactor(fGravity);
    if (IsSeen()) UpdateSounds();
    // Must follow UpdateSounds, which reads the flag raised by the contacts since the last update.
    m_live.m_Burrowing = 0;
    return 33;
}

void BunkerBusterPayload::UpdateSounds()
{
    EffectsMan* pEffects = EffectsMan::GetInstance();
    if (m_live.m_Burrowing) {
        // m_BurrowEffectRunning lets the effect start once per stretch of boring, not again on
        // each frame; the branch below resets it when a frame passes without a bore.
        if (!m_live.m_BurrowEffectRunning && pEffects && m_nBurrowEffect != -1) {
            m_live.m_BurrowEffectRunning = 1;
            const XVector2f at = GetAvatarPosition();
            pEffects->StartEffectAt(m_nBurrowEffect, at.x, at.y);
            pEffects->AttachEffect(m_nBurrowEffect, GetAvatar(), false);
        }
        PlayIfSilent(m_pDrill);
        StopIfPlaying(m_pWhistle);
        return;
    }
    StopIfPlaying(m_pDrill);
    if (IsInPlay()) PlayIfSilent(m_pWhistle);
    if (m_live.m_BurrowEffectRunning) {
        if (pEffects && m_nBurrowEffect != -1) pEffects->StopEffect(m_nBurrowEffect, false);
        m_live.m_BurrowEffectRunning = 0;
    }
}

void BunkerBusterPayload::End()
{
    DestroyEffect(m_nBurrowEffect);
    if (IsSeen()) {
        StopIfPlaying(m_pWhistle);
        StopIfPlaying(m_pDrill);
    }
    LiveLevel::End();
}

void BunkerBusterPayload::PreEmptSpeech()
{
    Detonate();
    End();
}

void BunkerBusterPayload::OnInteraction(const Interaction& interaction)
{
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    switch (ResponseOf(interaction.m_Second)) {
    case kPSM_Landscape: {
        ++m_live.m_LandContacts;
        const XVector2f& at = interaction.m_vPoint;
        // With no landscape the land counts as borable, which also keeps the null pointer from
        // being used. Otherwise both the whole landscape and the touched point must be
        // destructible.
        const bool bBorable = !pLandscape || (!pLandscape->IsIndestructible() && !pLandscape->IsPointIndestructible(at.x, at.y));
        // The count already includes this contact: with a limit of 3, contacts 1 to 3 bore and the
        // 4th explodes; with a limit of 0 the first one explodes.
        if (m_live.m_LandContacts <= m_live.m_ContactLimit && bBorable) {
            Bore();
            return;
        }
        m_live.m_Burrowing = 0;
        Detonate();
        End();
        return;
    }
    case kPSM_Grub:
    case kPSM_Obstacle:
    case kPSM_ActiveGrub: ExplodeAt(interaction.m_vPoint); return;
    default: return;
    }
}

void BunkerBusterPayload::Bore()
{
    m_live.m_Burrowing = 1;
    float fRadius = 0.0f;
    ReadTuning("BurrowGougeRadius", fRadius);
    if (IsSeen()) {
        const XVector2f at = GetAvatarPosition();
        if (BaseLandscape* pLandscape = BaseLandscape::GetInstance()) pLandscape->Gouge(at.x, at.y, fRadius);
        PlayIfSilent(m_pDrill);
    }
    // Replaces the whole velocity, so sideways drift is lost at each bore.
    GetAvatar().SetVelocity({0.0f, kBoreSpeed});
    SetGravityFactor(0.0f);
    SetWindFactor(0.0f);
}

void BunkerBusterPayload::ExplodeAt(const XVector2f& vPoint)
{
    if (IsSeen()) StopIfPlaying(m_pDrill);
    m_live.m_Burrowing = 0;
    // Moved before Detonate, so the blast is centred on the contact and not on where the body
    // stood.
    GetAvatar().SetPosition(vPoint);
    Detonate();
    End();
}

void BunkerBusterPayload::StopIfPlaying(BaseSound* pSound)
{
    if (pSound && pSound->IsPlaying()) pSound->Stop(BaseSound::kStop_Now);
}

void BunkerBusterPayload::PlayIfSilent(BaseSound* pSound)
{
    if (pSound && !pSound->IsPlaying() && GetAvatar().IsValid()) pSound->PlayAtAvatar(GetAvatar());
}
