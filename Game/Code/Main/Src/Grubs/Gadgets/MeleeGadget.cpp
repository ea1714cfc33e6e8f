#include "Grubs/Gadgets/MeleeGadget.h"

#include "Grubs/AI/GadgetWatcher.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Gadgets/AimAngleHelper.h"
#include "Grubs/Gadgets/GadgetMath.h"
#include "Grubs/Gadgets/GadgetTime.h"
#include "Grubs/Physics/CollisionResponseTables.h"
#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/Physics/SoundInteractionBot.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/World/EffectsMan.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "XBase/QelAssert.h"
#include "XMath/QelMath.h"

GRUBS_IMPLEMENT_TASK_CLASS(MeleeGadget, BaseGadget, XEntityClass, &CLSID_MeleeGadget);

bool IsRestoredHandle(const AvatarHandle& handle)
{
    return handle.GetIdent() == kPAI_Invalid || handle.GetIdent() < AVATARS_MAX;
}

// ---- Life cycle -----------------------------------------------------------------------------------

MeleeGadget::~MeleeGadget()
{
    ReleaseBody(m_OwnSensor);
}

void MeleeGadget::Start()
{
    LiveLevel::Start();
    ReleaseBody(m_OwnSensor);
    MakeSensorBody(m_OwnSensor, 0.0f);
    m_live.m_Sensor = m_OwnSensor;
    m_live.m_Timer = 0;
    m_live.m_bGrubHit = 0;
    ForgetHits();
    m_live.m_State = kMelee_Ready;
}

void MeleeGadget::MakeSensorBody(AvatarHandle& body, float fMass)
{
    body.Create(kAS_Circle, -1);
    if (!body.IsValid()) {
        body = AvatarHandle();
        return;
    }
    body.SetVelocity({0.0f, 0.0f});
    body.SetSpin(0.0f);
    body.SetWorkInertia(-1.0f);
    body.SetMass(fMass);
    body.SetSensorByName("MeleeSensor");
    body.SetIntersectBits(kSensorResponses);
    body.SetFlags(kAF_Active);
    body.ClearUpdateFlag();
}

void MeleeGadget::ReleaseBody(AvatarHandle& body)
{
    // Without the physics manager the slot is gone with it.
    if (PhysicsMan::GetInstance()) body.Release();
    body = AvatarHandle();
}

void MeleeGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    // A simulated blow senses what the real one would.
    AddBodyToSimulation(m_OwnSensor);
    RegisterRun(&m_live, sizeof m_live);
}

void MeleeGadget::AddBodyToSimulation(const AvatarHandle& body)
{
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    if (!pPhysics || !pPhysics->IsSimulationRunning() || !body.IsValid() || body.HasFlag(kAF_Update_Sim)) return;
    pPhysics->AddToSimulation(body);
}

void MeleeGadget::UpdateCollisionInfo()
{
    if (!GetGadgetData() || !m_live.m_Sensor.IsValid()) return;
    XString impactSound;
    ReadTweak("ImpactSound", impactSound);
    CollisionResponseTables::ImpactSound(m_live.m_Sensor.GetIdent()) = impactSound;
}

void MeleeGadget::OnPostRestore()
{
    // Checked before the base's checks, whose idle state already touches the sensor.
    const bool bSound = IsSoundMeleeRun();
    if (!bSound) {
        m_live = MeleeGadgetLive{};
        m_live.m_Sensor = m_OwnSensor;
    }
    LiveLevel::OnPostRestore();
    if (!bSound) Reset();
}

bool MeleeGadget::IsSoundMeleeRun() const
{
    bool bSound = true;
    if (m_live.m_State < kMelee_Ready || m_live.m_State >= kMelee_Max) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= State) && (State < kMelee_Max)");
        bSound = false;
    }
    if (!IsRestoredHandle(m_live.m_Sensor)) {
        QelAssertFailed(__FILE__, __LINE__, "m_uIdent < AVATARS_MAX");
        bSound = false;
    } else if (m_live.m_Sensor.GetIdent() != m_OwnSensor.GetIdent() || m_live.m_Sensor.GetValidationKey() != 0) {
        QelAssertFailed(__FILE__, __LINE__, "the sensor is the gadget's own body");
        bSound = false;
    }
    for (uint32_t u = 0; u < kMaxHits; ++u) {
        if (IsRestoredHandle(m_live.m_HitList[u])) continue;
        QelAssertFailed(__FILE__, __LINE__, "HitList[i].m_uIdent < AVATARS_MAX");
        bSound = false;
        break;
    }
    return bSound;
}

// ---- Base operations ------------------------------------------------------------------------------

void MeleeGadget::Reset()
{
    LiveLevel::Reset();
    HoldSensor(false);
    m_live.m_State = kMelee_Done;
    m_live.m_Timer = 0;
    m_live.m_bGrubHit = 0;
    // A use cut short never reaches the finishing state: its bodies may be struck next time.
    ForgetHits();
}

void MeleeGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    if (m_live.m_Sensor.IsValid()) {
        const XString aspects = GetSensorAspects();
        Postmaster::SetupAvatarSensors(aspects.CStr(), m_live.m_Sensor);
        float fRadius = 0.0f;
        ReadTweak("MeleeRadius", fRadius);
        m_live.m_Sensor.SetRadius(fRadius);
    }
    m_live.m_Timer = 0;
    m_live.m_bGrubHit = 0;
    ForgetHits();
    m_live.m_State = kMelee_Ready;
}

void MeleeGadget::ResetHelpers()
{
    LiveLevel::ResetHelpers();
    m_live.m_State = kMelee_Finish;
}

void MeleeGadget::OnTurnEnding()
{
    if (m_live.m_State == kMelee_Ready) m_live.m_State = kMelee_Finish;
}

XString MeleeGadget::GetSensorAspects()
{
    return ReadText("StaticAspects");
}

// ---- The update -----------------------------------------------------------------------------------

void MeleeGadget::Update(GadgetUpdateRecord& record)
{
    m_live.m_Timer = CountDown(m_live.m_Timer);
    if (HasFlag(kFlag_InUse)) PlaceSensor(record, GetHolderPosition());
    switch (m_live.m_State) {
    case kMelee_Ready:
        UpdateReady(record);
        ShowLookOnHolder();
        break;
    case kMelee_Swing:
        UpdateSwing(record);
        ShowLookOnHolder();
        break;
    case kMelee_Recover:
        UpdateRecover(record);
        ClearLookOnHolder();
        break;
    case kMelee_Finish: UpdateFinish(record); break;
    case kMelee_Done:
        if (GadgetWatcher* pListener = GetWatcher().GetListener()) pListener->OnFinished();
        ClearLookOnHolder();
        break;
    default: QelAssertFailed(__FILE__, __LINE__, "!\"Unknown Melee State!\""); break;
    }
    BaseGadget::Update(record);
}

void MeleeGadget::PlaceSensor(const GadgetUpdateRecord& record, const XVector2f& holder)
{
    if (!m_live.m_Sensor.IsValid()) return;
    float fOffsetX = 0.0f;
    float fOffsetY = 0.0f;
    ReadTweak("MeleeAvatarXOffset", fOffsetX);
    ReadTweak("MeleeAvatarYOffset", fOffsetY);
    const float dx = record.m_Facing == 0 ? -fOffsetX : (record.m_Facing == 1 ? fOffsetX : 0.0f);
    m_live.m_Sensor.SetPosition({holder.x + dx, holder.y + fOffsetY});
}

void MeleeGadget::Advance(GadgetUpdateRecord& record)
{
    switch (m_live.m_State) {
    case kMelee_Ready: BeginSwing(record); break;
    case kMelee_Swing: EndSwing(record); break;
    case kMelee_Recover: m_live.m_State = kMelee_Ready; break;
    case kMelee_Finish: m_live.m_State = kMelee_Done; break;
    default: QelAssertFailed(__FILE__, __LINE__, "!\"Unknown Melee State!\""); break;
    }
}

void MeleeGadget::UpdateReady(GadgetUpdateRecord& record)
{
    if (!IsDeploymentAvailable(record) || !record.m_bTouching || !IsFirePressed()) return;
    Advance(record);
    NotifyResponded();
}

void MeleeGadget::BeginSwing(GadgetUpdateRecord& /*record*/)
{
    StopHolderLoopEffect();
    HoldSensor(true);
    OnDeployment();
    m_live.m_Timer = ReadDelay("LaunchDelay");
    m_live.m_bTouched = 0;
    m_live.m_State = kMelee_Swing;
}

void MeleeGadget::UpdateSwing(GadgetUpdateRecord& record)
{
    ClearPermissions(record);
    record.m_ActivityMode = 1;
    if (m_live.m_Timer != 0) return;
    Strike(record);
    Advance(record);
}

void MeleeGadget::EndSwing(GadgetUpdateRecord& /*record*/)
{
    m_live.m_State = HasDeploymentsLeft() ? kMelee_Recover : kMelee_Finish;
    m_live.m_Timer = ReadDelay("ResetDelay");
}

void MeleeGadget::UpdateRecover(GadgetUpdateRecord& /*record*/)
{
    if (m_live.m_Timer == 0) m_live.m_State = kMelee_Ready;
}

void MeleeGadget::UpdateFinish(GadgetUpdateRecord& record)
{
    HoldSensor(false);
    ClearPermissions(record);
    if (m_live.m_Timer != 0) return;
    m_live.m_State = kMelee_Done;
    ForgetHits();
    Complete();
}

// ---- The blow -------------------------------------------------------------------------------------

void MeleeGadget::Strike(GadgetUpdateRecord& record)
{
    uint32_t uStory = StoryArchive::kNone;
    MakeHitStory(uStory);
    // Every kind hands on a defined push, also one that never sets it.
    XVector2f push = {0.0f, 0.0f};
    GetPushDelta(record, push);
    m_live.m_bTouched = 0;
    ProcessHits(record, uStory, push.x, push.y);
    if (m_live.m_bTouched)
        OnStrikeHit();
    else
        OnStrikeMiss();
    ReleaseStory(uStory);
}

void MeleeGadget::ProcessHits(GadgetUpdateRecord& record, uint32_t uStory, float fPushX, float fPushY)
{
    AvatarHandle aObjects[kMaxHits];
    uint32_t uObjects = 0;
    Interaction contact;
    while (NextContact(m_live.m_Sensor, contact)) {
        const AvatarHandle& other = contact.m_Second;
        const int32_t nResponse = ResponseOf(other);
        if (nResponse != kMelee_Grub && nResponse != kMelee_ValidTarget && nResponse != kMelee_Object) continue;
        m_live.m_bTouched = 1;
        if (!IsInFront(record.m_Facing, other, true) || !TakeHit(other)) continue;
        if (nResponse == kMelee_Grub) {
            OnGrubHit(contact.m_vPoint.x, contact.m_vPoint.y, other);
            m_live.m_bGrubHit = 1;
            PushBody(other, uStory, fPushX, fPushY);
        } else if (nResponse == kMelee_ValidTarget) {
            PushBody(other, uStory, fPushX, fPushY);
        } else if (uObjects < kMaxHits) {
            aObjects[uObjects++] = other;
        }
        if (SoundInteractionBot* pBot = SoundInteractionBot::GetInstance()) pBot->HandleInteraction(contact);
    }
    // Objects are pushed only by a use that strikes no creature.
    if (m_live.m_bGrubHit) return;
    for (uint32_t u = 0; u < uObjects; ++u) {
        if (aObjects[u].IsValid()) PushBody(aObjects[u], uStory, fPushX, fPushY);
    }
}

bool MeleeGadget::NextContact(AvatarHandle& body, Interaction& out)
{
    while (body.IsValid() && body.NextInteraction(out)) {
        if (out.m_First.IsValid() && out.m_Second.IsValid()) return true;
    }
    return false;
}

int32_t MeleeGadget::ResponseOf(const AvatarHandle& other) const
{
    return m_live.m_Sensor.ResponseOf(other.GetIdent());
}

bool MeleeGadget::IsInFront(int32_t nFacing, const AvatarHandle& other, bool bHeight) const
{
    const XVector2f sensor = m_live.m_Sensor.GetPosition();
    const XVector2f body = other.GetPosition();
    // y grows upward: a body whose centre is above the sensor's passes on either side.
    if (bHeight && sensor.y < body.y) return true;
    return nFacing == 0 ? sensor.x > body.x : sensor.x <= body.x;
}

bool MeleeGadget::TakeHit(const AvatarHandle& other)
{
    int32_t nFree = -1;
    for (uint32_t u = 0; u < kMaxHits; ++u) {
        const AvatarHandle& entry = m_live.m_HitList[u];
        if (entry.GetIdent() == other.GetIdent() && entry.GetValidationKey() == other.GetValidationKey()) return false;
        // An entry whose body has gone is free again.
        if (nFree < 0 && !entry.IsValid()) nFree = static_cast<int32_t>(u);
    }
    if (nFree < 0) return false;
    m_live.m_HitList[nFree].Copy(other);
    return true;
}

void MeleeGadget::ForgetHits()
{
    m_live.m_HitList.Fill(AvatarHandle());
}

void MeleeGadget::PushBody(const AvatarHandle& body, uint32_t uStory, float fPushX, float fPushY)
{
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    // The invalid story is no blow: a kind that hands it on pushes nothing.
    if (uStory == StoryArchive::kNone || !pArchive || !pPhysics) return;
    if (pArchive->Enter(uStory) == StoryArchive::kNone) return;
    pArchive->AddNumber("Shock-Range", 0.0f);
    pArchive->AddNumber("Push-Range", 0.0f);
    pArchive->AddNumber("Push-Delta-x", fPushX);
    pArchive->AddNumber("Push-Delta-y", fPushY);
    const uint32_t uBodyStory = pArchive->Leave();
    if (uBodyStory == StoryArchive::kNone) return;
    pPhysics->QueryEntityStory(uBodyStory, body.GetIdent());
    pArchive->Release(uBodyStory);
}

// ---- Services -------------------------------------------------------------------------------------

uint32_t MeleeGadget::MakeStory(const char* pszWords) const
{
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    if (!pArchive || pArchive->Enter(GetLive().m_StoryId) == StoryArchive::kNone) return StoryArchive::kNone;
    pArchive->AddWords(pszWords);
    return pArchive->Leave();
}

void MeleeGadget::ReleaseStory(uint32_t uStory)
{
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    if (uStory != StoryArchive::kNone && pArchive) pArchive->Release(uStory);
}

void MeleeGadget::HoldSensor(bool bHold)
{
    if (!m_live.m_Sensor.IsValid()) return;
    if (bHold)
        m_live.m_Sensor.SetUpdateFlag();
    else
        m_live.m_Sensor.ClearUpdateFlag();
}

void MeleeGadget::ClearPermissions(GadgetUpdateRecord& record)
{
    record.m_bControllable = 0;
    record.m_bCanJump = 0;
    record.m_ValueB = 0;
    record.m_bCanFall = 0;
    record.m_ValueC = 0;
    record.m_bKnockable = 0;
    record.m_bCanDrown = 0;
}

void MeleeGadget::NotifyResponded()
{
    if (GadgetWatcher* pListener = GetWatcher().GetListener()) pListener->OnResponded();
}

XString MeleeGadget::ReadText(const char* pszKey) const
{
    XString text;
    ReadTweak(pszKey, text);
    return text;
}

uint32_t MeleeGadget::ReadDelay(const char* pszKey) const
{
    float fSeconds = 0.0f;
    ReadTweak(pszKey, fSeconds);
    return SecondsToMs(fSeconds);
}

float MeleeGadget::AimRadians(int32_t nFacing) const
{
    const AimAngleHelper* pAim = GetAimAngleHelper();
    return pAim ? DegreesToRadians(pAim->GetAngle(nFacing)) : 0.0f;
}

AvatarHandle MeleeGadget::GetSensorHandle() const
{
    AvatarHandle copy;
    copy.Copy(m_live.m_Sensor);
    return copy;
}

bool MeleeGadget::IsTurnEndedByHurt()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    return pTurn && pTurn->GetDamaged(0) != 0;
}

XVector2f MeleeGadget::AimDirection(int32_t nFacing) const
{
    XVector2f direction = {0.0f, 0.0f};
    QelSinCos(AimRadians(nFacing), direction.x, direction.y);
    return direction;
}

void MeleeGadget::AimAndShowMarker(GadgetUpdateRecord& record)
{
    AimAngleHelper* pAim = GetAimAngleHelper();
    if (pAim) pAim->Update(record);
    HudMan* pHud = FindHud();
    const GrubStats* pStats = GrubStats::GetInstance();
    if (!pHud || !pStats) return;
    float fNormalised = 0.0f;
    if (pAim) {
        const char* pszAnim = nullptr;
        pAim->GetAimPose(pszAnim, fNormalised);
    }
    XVector2f offset = {0.0f, 0.0f};
    XVector2f direction = {0.0f, 0.0f};
    pStats->GetLaunchOffset(GetHolderCreatureId(), static_cast<uint32_t>(GetLive().m_LoadedEquipId),
                            static_cast<uint32_t>(record.m_Facing), fNormalised, offset, &direction);
    const XVector2f origin = GetHolderPosition();
    pHud->SetAim({origin.x + offset.x, origin.y + offset.y, 0.0f}, {direction.x, direction.y, 0.0f});
}

void MeleeGadget::ShowAimMarker(bool bMarker, bool bPower)
{
    HudMan* pHud = FindHud();
    if (!pHud) return;
    pHud->ShowComponent(kHudComponent_Reticle, bMarker, false);
    pHud->ShowComponent(kHudComponent_Power, bPower, false);
}

void MeleeGadget::PlayAtTurn(const char* pszEvent)
{
    if (!IsSimulating()) SoundMan::PlayAtTurnPosition(pszEvent);
}

void MeleeGadget::PlayEffectAt(const char* pszEffect, float x, float y)
{
    EffectsMan* pEffects = IsSimulating() ? nullptr : EffectsMan::GetInstance();
    if (pEffects) pEffects->PlayEffect(pszEffect, {x, y, 0.0f});
}

void MeleeGadget::ReleaseEffect(int32_t& nHandle)
{
    if (nHandle == EffectsMan::kNoEffect) return;
    if (EffectsMan* pEffects = EffectsMan::GetInstance()) {
        if (nHandle < 0 || nHandle >= static_cast<int32_t>(EffectsMan::kMaxParticleEffects)) {
            QelAssertFailed(__FILE__, __LINE__, "(ParticleID<kMaxParticleEffects) && \"Invalid Particle Handle\"");
        } else {
            pEffects->StopEffect(nHandle, true);
            pEffects->DestroyParticleEffect(nHandle);
        }
    }
    nHandle = EffectsMan::kNoEffect;
}
