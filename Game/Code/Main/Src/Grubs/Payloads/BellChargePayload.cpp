/*
 * Runs the charge on two deadlines in the live run, the blast and the reset, with 0xFFFFFFFF
 * standing for none. PreEmptSpeech sets the first, Detonate trades it for the second, and Update
 * compares both with the game clock. Toll, scene and glow are played only for a seen charge, but
 * the deadlines are set either way, so an unseen one still goes off and ends.
 */
#include "Grubs/Payloads/BellChargePayload.h"

#include "Grubs/Cameras/DirectorService.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/World/EffectsMan.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <cstdint>

GRUBS_IMPLEMENT_TASK_CLASS(BellChargePayload, ProjectilePayload, XEntityClass, &CLSID_BellChargePayload);

namespace {

constexpr const char* kTollSound = "Fracas/Weapons/BellChargeToll";
constexpr const char* kGlowEffect = "BellChargeGlowFX";

}  // namespace

BellChargePayload::BellChargePayload() = default;
BellChargePayload::~BellChargePayload() = default;

void BellChargePayload::Start()
{
    LiveLevel::Start();
    m_live.m_BlastTime = kNone;
    m_live.m_ResetTime = kNone;
    if (m_pToll) m_pToll->Destroy();
    m_pToll = BaseSound::Create(kTollSound);
    m_nGlow = -1;
}

void BellChargePayload::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    Property::Register(uHead, uHead + sizeof m_live);
}

bool BellChargePayload::Launch(const PayloadParams& record)
{
    // Cleared before the base launch, so a charge used again carries no deadline over, even when
    // that launch is refused.
    m_live.m_BlastTime = kNone;
    m_live.m_ResetTime = kNone;
    if (!LiveLevel::Launch(record)) return false;
    UpdateTrailEffect();
    return true;
}

uint32_t BellChargePayload::Update(uint32_t uGameClock)
{
    // Stored before the base update, because PreEmptSpeech and Detonate measure their delays from
    // it.
    m_live.m_FrameTime = uGameClock;
    LiveLevel::Update(uGameClock);
    // A deadline of none keeps this test and the next one false at any clock below 0xFFFFFFFF.
    if (IsInPlay() && uGameClock >= m_live.m_BlastTime) Detonate();
    if (IsInPlay() && m_live.m_ResetTime < uGameClock) End();
    return 33;
}

void BellChargePayload::PreEmptSpeech()
{
    if (IsSeen() && !IsInWater() && m_pToll) {
        const XVector2f vAt = GetAvatarPosition();
        m_pToll->PlayAt({vAt.x, vAt.y, 0.0f}, false);
    }
    int32_t nDelay = 0;
    ReadTuning("BlastDelay", nDelay);
    DirectorService* pDirector = DirectorService::GetInstance();
    if (IsSeen() && pDirector) {
        char scene[32];
        // Whole seconds, with 200 ms added before the division cuts off the rest: 2800 gives 3000
        // / 1000 = 3, while 2799 gives 2.
        QelSnprintf(scene, sizeof scene, "TimedPayload%d", (nDelay + 200) / 1000);
        pDirector->PlayScene(scene, Trackable::GetHandle());
    }
    m_live.m_BlastTime = DeadlineAfter(m_live.m_FrameTime, nDelay);
    EffectsMan* pEffects = EffectsMan::GetInstance();
    if (IsSeen() && pEffects) {
        // A glow left from an earlier countdown goes first, since its id is overwritten on the
        // next line.
        DestroyGlow();
        m_nGlow = pEffects->CreateParticleEffect(kGlowEffect);
        if (m_nGlow != -1) {
            pEffects->StartEffect(m_nGlow);
            pEffects->AttachEffect(m_nGlow, GetAvatar(), false);
        }
    }
    LiveLevel::PreEmptSpeech();
    XString speech;
    ReadTuning("PreEmptSpeech", speech);
}

void BellChargePayload::Detonate()
{
    LiveLevel::Detonate();
    int32_t nDelay = 0;
    ReadTuning("ResetDelay", nDelay);
    m_live.m_ResetTime = DeadlineAfter(m_live.m_FrameTime, nDelay);
    // Without this the next Update would find the blast time still passed and detonate again.
    m_live.m_BlastTime = kNone;
    if (IsSeen()) {
        StopTrailEffect();
        DestroyGlow();
        ClearInterest();
        if (BaseMesh* pMesh = GetMesh()) pMesh->SetVisible(false);
    }
    AvatarHandle& body = GetAvatar();
    body.SetVelocity({0.0f, 0.0f});
    body.SetElasticity(0.0f);
    body.ClearUpdateFlag();
}

void BellChargePayload::OnEnterWater()
{
    LiveLevel::OnEnterWater();
    SinkSlowly();
}

void BellChargePayload::DestroyGlow()
{
    DestroyEffect(m_nGlow);
}

void BellChargePayload::End()
{
    if (IsSeen()) {
        if (m_pToll) m_pToll->Stop(BaseSound::kStop_Now);
        DestroyGlow();
    }
    m_live.m_BlastTime = kNone;
    m_live.m_ResetTime = kNone;
    LiveLevel::End();
}
