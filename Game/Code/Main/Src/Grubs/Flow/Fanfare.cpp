/*
 * Keeps a pool of firework effects and one sound in a single module state and launches from it
 * around the camera. Start fills the state, but Update does nothing until Enable(true) has been
 * called as well. An update that finds the launch time due and an effect finished places that
 * effect at random and plays it. Stop switches launching and sound off but keeps the pool; Release
 * empties the state, after which Start is needed again.
 */
#include "Grubs/Flow/Fanfare.h"

#include "Grubs/Cameras/CameraApp.h"
#include "Grubs/Flow/ReplayMan.h"
#include "Grubs/Game/BaseParticleEffect.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Sound/BaseSound.h"

#include "XBase/QelAssert.h"
#include "app/TaskManager.h"

#include <array>

namespace {

// Order matters: IsRocket takes the first of each five as the rocket. The eight effects use kinds
// 0 1 2 3 4 0 1 2, so 0 and 5 are rockets.
constexpr const char* kFireworkResources[] = {"FireworksFX", "FireworksBang0FX", "FireworksBang1FX",
                                              "FireworksBang2FX", "FireworksBang3FX"};
constexpr uint32_t kFireworkKinds = 5;
// Placement around the camera and the rockets' tilt (+-27 degrees).
constexpr float kSpreadX = 260.0f;
// A whole width, not a radius: half is subtracted after the draw, so draws from 0 to 1 give -75 to
// 75 here and -130 to 130 for x.
constexpr float kSpreadY = 150.0f;
constexpr float kTiltRange = 0.9424779f;
constexpr float kTiltHalf = 0.47123894f;
constexpr float kRocketBase = 50.0f;
constexpr float kRocketRange = 50.0f;
constexpr uint32_t kLaunchGapMin = 250;
constexpr uint32_t kLaunchGapSpread = 400;

struct FanfareState
{
    std::array<QelPtr<BaseParticleEffect>, Fanfare::kEffectCount> effects;
    QelPtr<BaseSound> sound;
    bool bActive = false;
    bool bEnabled = false;
    bool bSoundStarted = false;
    uint32_t uNextLaunch = 0;
};

FanfareState& Fireworks()
{
    static FanfareState s_state;
    return s_state;
}

XVector3f CameraPosition()
{
    QelHelp::Qel3dAppBase* pApp = CameraApp::Find();
    const QelPtr<XCamera> pCamera = pApp ? CameraApp::HeldCamera(*pApp) : nullptr;
    return pCamera ? pCamera->GetPosition() : XVector3f{0.0f, 0.0f, 0.0f};
}

// The first effect whose end time has passed or that has none.
BaseParticleEffect* FindFreeFirework(uint32_t uNow, uint32_t& uIndex)
{
    for (uIndex = 0; uIndex < Fanfare::kEffectCount; ++uIndex) {
        BaseParticleEffect* pEffect = Fireworks().effects[uIndex];
        if (!pEffect) continue;
        const int32_t nEnd = pEffect->GetLive().m_EndTime;
        // Both sides are widened because comparing a signed end time with the unsigned clock would
        // turn a negative end into a huge one. The test is strict: an effect ending at 5000 is
        // free from 5001.
        if (nEnd == BaseParticleEffect::kNoTime || static_cast<int64_t>(nEnd) < static_cast<int64_t>(uNow)) return pEffect;
    }
    return nullptr;
}

}  // namespace

namespace Fanfare {

void Start(TaskObject* pParent)
{
    FanfareState& state = Fireworks();
    TaskMan* pTaskMan = TaskMan::GetInstance();
    for (uint32_t i = 0; i < kEffectCount; ++i) {
        QelPtr<BaseParticleEffect> pEffect = CreateGameObjectOfKind<BaseParticleEffect>(CLSID_BaseParticleEffect);
        if (!pEffect) {
            QelAssertFailed(__FILE__, __LINE__, "Couldn't create particle effect");
            // The slot is skipped, not closed up, so later effects keep the index that decides
            // rocket or bang.
            continue;
        }
        pEffect->Start();
        if (pTaskMan) pTaskMan->AddChild(pParent, pEffect);
        pEffect->Init(kFireworkResources[i % kFireworkKinds]);
        if (!ReplayMan::IsAnyPlayingBack()) pEffect->Activate(false);
        state.effects[i] = pEffect;
    }
    state.sound = BaseSound::Create(kFireworksSound);
    state.bSoundStarted = false;
    state.uNextLaunch = 0;
    state.bActive = true;
}

void Enable(bool bEnabled)
{
    Fireworks().bEnabled = bEnabled;
}

void Update()
{
    FanfareState& state = Fireworks();
    if (!state.bActive || !state.bEnabled) return;
    const XVector3f camera = CameraPosition();
    // The flag keeps the sound from starting again once it has ended; without a sound the launches
    // still go on.
    if (!state.bSoundStarted && state.sound && !state.sound->IsPlaying()) {
        state.sound->PlayAt(camera, false);
        state.bSoundStarted = true;
    }
    const uint32_t uNow = GameClock();
    if (uNow < state.uNextLaunch) return;
    TaskManager* pTasks = TaskManager::GetInstance();
    uint32_t uIndex = 0;
    BaseParticleEffect* pEffect = FindFreeFirework(uNow, uIndex);
    // The launch time is left as it is, so the next update tries again.
    if (!pEffect || !pTasks) return;

    const float fX = pTasks->GraphicalRandomFloatUnchecked() * kSpreadX - kSpreadX / 2.0f;
    const float fY = pTasks->GraphicalRandomFloatUnchecked() * kSpreadY - kSpreadY / 2.0f;
    const float fTilt = pTasks->GraphicalRandomFloatUnchecked() * kTiltRange - kTiltHalf;
    if (IsRocket(uIndex)) {
        // Rockets start at a height of 50 to 100 whatever the camera's y; bangs follow the camera
        // on both axes.
        const float fHeight = pTasks->GraphicalRandomFloatUnchecked() * kRocketRange + kRocketBase;
        pEffect->SetPosition({camera.x + fX, fHeight, 0.0f});
        pEffect->SetRotation({0.0f, 0.0f, fTilt});
    } else {
        pEffect->SetPosition({camera.x + fX, camera.y + fY, 0.0f});
        pEffect->SetRotation({0.0f, 0.0f, 0.0f});
    }
    pEffect->Play();
    state.uNextLaunch = uNow + pTasks->GraphicalRandomBelowUnchecked(kLaunchGapSpread) + kLaunchGapMin;
}

// bSoundStarted is not cleared, so Enable(true) after this resumes the launches but does not
// replay a sound already started; Start clears the flag. Effects already playing are left alone.
void Stop()
{
    FanfareState& state = Fireworks();
    if (state.sound && state.sound->IsPlaying()) state.sound->Stop(BaseSound::kStop_Now);
    state.bEnabled = false;
}

void Release()
{
    FanfareState& state = Fireworks();
    for (QelPtr<BaseParticleEffect>& pEffect : state.effects) pEffect = nullptr;
    if (state.sound) state.sound->Destroy();
    state = FanfareState();
}

bool IsActive()
{
    return Fireworks().bActive;
}

bool IsEnabled()
{
    return Fireworks().bEnabled;
}

uint32_t GetNextLaunchTime()
{
    return Fireworks().uNextLaunch;
}

// Also null within range when the effect could not be created, or after Release.
BaseParticleEffect* GetEffect(uint32_t uIndex)
{
    return uIndex < kEffectCount ? static_cast<BaseParticleEffect*>(Fireworks().effects[uIndex]) : nullptr;
}

BaseSound* GetSound()
{
    return Fireworks().sound;
}

bool IsRocket(uint32_t uIndex)
{
    return uIndex % kFireworkKinds == 0;
}

}  // namespace Fanfare
