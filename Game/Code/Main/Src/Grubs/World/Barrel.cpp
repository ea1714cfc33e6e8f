#include "Grubs/World/Barrel.h"

#include "Grubs/Flow/Property.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/ExplosionMan.h"
#include "Grubs/World/FlameMan.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "XBase/QelAssert.h"

#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(Barrel, BasePayload, XEntityClass, &CLSID_Barrel);

namespace {

// The blast goes off a little above the barrel's middle, so that it throws bodies upwards.
constexpr float kBlastHeight = 2.75f;
constexpr float kDropHeight = 5.0f;
constexpr float kFireSpreadDegrees = 120.0f;
// The barrel sensor's four codes: gravestone, obstacle, payload, destroy.
constexpr uint32_t kBarrelCollideBits = 0x0F;
constexpr float kRestThreshold = 0.003f;

void AddBarrelWords(StoryHelper& context, const char* pszWords)
{
    if (StoryArchive* pArchive = context.GetArchive()) pArchive->AddWords(pszWords);
}

}  // namespace

void Barrel::Start()
{
    LiveLevel::Start();
    m_live.m_State = kState_Idle;
}

void Barrel::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    Property::Register(uHead, uHead + sizeof m_live);
}

uint32_t Barrel::RestoreLiveData(const uint8_t* pIn)
{
    if (pIn) {
        uint32_t uState = 0;
        std::memcpy(&uState, pIn + offsetof(BarrelLive, m_State), sizeof uState);
        if (uState > kState_Armed) {
            QelAssertFailed(__FILE__, __LINE__, "State <= kState_Armed");
            return 0;
        }
    }
    return LiveLevel::RestoreLiveData(pIn);
}

void Barrel::DescribeAsSource(StoryHelper& context)
{
    AddBarrelWords(context, "Source Barrel");
}

void Barrel::DescribeAsTarget(StoryHelper& context)
{
    AddBarrelWords(context, "Target Barrel");
}

uint32_t Barrel::Update(uint32_t uGameClock)
{
    LiveLevel::Update(uGameClock);
    if (!IsInPlay()) return 33;
    ApplyPendingDamage();
    if (GetHealth() == 0) {
        Detonate();
        End();
        return 33;
    }
    if (m_live.m_State == kState_Armed && uGameClock >= m_live.m_FuseTime) {
        // A body taken from the barrel meanwhile (a restore, a reset of the physics) must not be
        // blown up in its new owner's name.
        if (GetAvatar().IsValid()) {
            Detonate();
            End();
        }
        m_live.m_FuseTime = 0;
    }
    return 33;
}

bool Barrel::Launch(const PayloadParams& record)
{
    if (!LiveLevel::Launch(record)) return false;
    BasePayloadLive& payload = BasePayload::m_live;
    payload.m_SmoothedVelocity = {0.0f, 0.0f};
    AvatarHandle& avatar = GetAvatar();
    avatar.SetVelocity({0.0f, 0.0f});
    avatar.SetSpin(0.0f);
    avatar.SetWorkInertia(-1.0f);
    // Barrels answer contacts through their own sensor (what hit them, whether it destroys
    // them) and settle like physics objects. Their tag in the data ("<Barrel>") makes them a
    // barrel to the other bodies' sensors: a creature that lands on one stands on it.
    avatar.SetSensor(g_uBarrelSensor);
    avatar.SetCollideBits(kBarrelCollideBits);
    avatar.SetRestThreshold(kRestThreshold);
    // A resting barrel keeps no turn waiting.
    if (payload.m_ActivityId != -1) {
        if (ActivityMan* pActivities = ActivityMan::GetInstance()) pActivities->RemoveActivity(payload.m_ActivityId);
        payload.m_ActivityId = -1;
    }
    SetHealth(1);
    m_live.m_State = kState_Idle;
    m_live.m_FuseTime = 0;
    return true;
}

HRESULT Barrel::CompleteDropParams(PayloadParams& record)
{
    record.m_Position.y += kDropHeight;
    return S_OK;
}

void Barrel::Detonate()
{
    const XVector2f vAt = GetAvatarPosition();
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    const uint32_t uStory = pArchive ? pArchive->EnterAddLeave(StoryArchive::kNone, "Source Script Gadget NullGadget Payload BarrelRound")
                                     : StoryArchive::kNone;
    XString effect;
    ReadTuning("ExplosionEffect", effect);
    if (effect.IsEmpty()) QelAssertFailed(__FILE__, __LINE__, "ExplosionEffect != 0 && \"Explosion effect name not initialised.\"");
    if (ExplosionMan* pExplosions = ExplosionMan::GetInstance())
        pExplosions->Explode({vAt.x, vAt.y + kBlastHeight}, uStory, effect.CStr(), true, true);
    if (pArchive && uStory != StoryArchive::kNone) pArchive->Release(uStory);
    if (g_SimulationMode != 0) return;
    if (FlameMan* pFlames = FlameMan::GetInstance())
        pFlames->SpawnFlames({0.0f, 0.0f}, GameOptions::GetNumFireFromBarrels(), vAt, GameOptions::GetLifeFireFromBarrels(),
                             kFireSpreadDegrees, -1, false);
}

void Barrel::OnInteraction(const Interaction& interaction)
{
    BarrelSensorMask eResponse = kBarrel_Gravestone;
    if (GetAvatar().GetSensorResponse(interaction.m_Second.GetIdent(), eResponse) != kBarrel_Obstacle) return;
    if (!HasFlag2(kFlag2_SpeechPreEmpted)) PreEmptSpeech();
}

void Barrel::PreEmptSpeech()
{
    PlayMeshAnim("Idle", true);
    BasePayload::PreEmptSpeech();
}

void Barrel::Arm()
{
    if (m_live.m_State == kState_Armed) return;
    m_live.m_FuseTime = GameClock() + kFuseMs;
    m_live.m_State = kState_Armed;
}
