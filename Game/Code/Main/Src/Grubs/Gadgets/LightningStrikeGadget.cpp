/*
 * Calls a lightning strike down on a chosen target, as a chain of states that Update steps through
 * by game time: Ready, Targeting, BuildUp, Struck, AfterStrike, Ending, Done. Choosing the target
 * fixes the strike point and moves a sensor body there; when the build-up time is over, Strike
 * reads that body's contacts and deals with them by their sensor response. LogicalUpdate starts
 * the fire effect separately, from a flag that BeginStrike raises. The body, the two effects and
 * the sound are held outside the live run, which has just a copy of the body's handle. In a
 * simulation the effects, the sound and the signal to the turn ender are left out.
 */
#include "Grubs/Gadgets/LightningStrikeGadget.h"

#include "Grubs/Creatures/Grub.h"
#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/UISettings.h"
#include "Grubs/Gadgets/AimAngleHelper.h"
#include "Grubs/Gadgets/GadgetTime.h"
#include "Grubs/Gadgets/TargetHelper.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/BasePayload.h"
#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/PhysicalEntity.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/EffectsMan.h"

#include "Landscape/BaseLandscape.h"
#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <cmath>

GRUBS_IMPLEMENT_TASK_CLASS(LightningStrikeGadget, BaseGadget, XEntityClass, &CLSID_LightningStrikeGadget);

namespace {

// The interest of the strike's activity.
constexpr int32_t kStrikeInterest = 7;

}  // namespace

LightningStrikeGadget::~LightningStrikeGadget()
{
    ReleaseBody();
    ReleaseEffects();
    m_pStrikeSound = nullptr;
}

// ---- Life cycle -----------------------------------------------------------------------------------

void LightningStrikeGadget::Start()
{
    LiveLevel::Start();
    m_live.m_State = kReady;
    m_live.m_ActivityHandle = -1;
    // A body from an earlier start is released before Create overwrites its handle, or its slot
    // would be lost.
    ReleaseBody();
    m_OwnStrike.Create(kAS_Circle, -1);
    if (m_OwnStrike.IsValid()) {
        // The radius stays 0 until ReleaseControls reads the tweak.
        m_OwnStrike.SetRadius(0.0f);
        m_OwnStrike.SetMass(1.0f);
        m_OwnStrike.SetVelocity({0.0f, 0.0f});
        m_OwnStrike.SetSensorByName("StrikeSensor");
        // It senses what it meets and pushes nothing.
        m_OwnStrike.SetIntersectBits(0xF);
        m_OwnStrike.SetFlags(kAF_Active);
        m_OwnStrike.SetUpdateFlag();
    } else {
        m_OwnStrike = AvatarHandle();
    }
    // The live copy is what the strike works with, but m_OwnStrike is the owner and the one that
    // is released. After a failed Create both are a default handle, and the code using the copy
    // tests IsValid first.
    m_live.m_StrikeAvatar = m_OwnStrike;
    m_live.m_FirePending = 0;
    ReleaseEffects();
    MakeEffects();
    m_pStrikeSound = BaseSound::Create(kStrikeSound);
}

// Makes just the effects that are missing, so it can be called again at any time: Start,
// LogicalUpdate and Strike do so, and an effect that could not be made earlier gets another try.
void LightningStrikeGadget::MakeEffects()
{
    EffectsMan* pEffects = EffectsMan::GetInstance();
    if (!pEffects) return;
    if (m_nExplosionEffect < 0) m_nExplosionEffect = pEffects->CreateParticleEffect(kExplosionEffect);
    if (m_nFireEffect < 0) m_nFireEffect = pEffects->CreateParticleEffect(kFireEffect);
}

// The handles go back to -1 even when there is no effects manager, so MakeEffects will not take a
// stale number for a live effect.
void LightningStrikeGadget::ReleaseEffects()
{
    EffectsMan* pEffects = EffectsMan::GetInstance();
    for (int32_t* pHandle : {&m_nExplosionEffect, &m_nFireEffect}) {
        if (*pHandle >= 0 && pEffects) pEffects->DestroyParticleEffect(*pHandle);
        *pHandle = -1;
    }
}

void LightningStrikeGadget::ReleaseBody()
{
    // Without the physics manager the slot is gone with it.
    if (PhysicsMan::GetInstance()) m_OwnStrike.Release();
    m_OwnStrike = AvatarHandle();
}

void LightningStrikeGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

// The sensor aspects and the radius come from tweaks here, not in Start, so they are read afresh
// whenever the controls are released.
void LightningStrikeGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    if (m_live.m_StrikeAvatar.IsValid()) {
        XString aspects;
        ReadTweak("StaticAspects", aspects);
        Postmaster::SetupAvatarSensors(aspects.CStr(), m_live.m_StrikeAvatar);
        float fRadius = 0.0f;
        ReadTweak("StrikeRadius", fRadius);
        // A radius that is negative or not finite becomes 0.
        m_live.m_StrikeAvatar.SetRadius(QelFinite(fRadius) && fRadius > 0.0f ? fRadius : 0.0f);
    }
    SetInputNodeActive(kNode_AimAngle, true);
}

// The activity has to be removed while its handle is still in the live run. The state goes to
// Ready last, whatever stage the strike had reached.
void LightningStrikeGadget::Reset()
{
    LiveLevel::Reset();
    ReleaseActivity();
    if (TargetHelper* pTarget = GetTargetHelper()) pTarget->Stop();
    CommitStrikeAvatar();
    m_live.m_State = kReady;
}

// Only an unfinished choice of target is given up. From BuildUp on, the strike runs to its end
// although the turn is ending.
void LightningStrikeGadget::OnTurnEnding()
{
    if (m_live.m_State == kTargeting) m_live.m_State = kDone;
}

// The soundness is judged first and a bad run is replaced before the base sees it. Clearing the
// activity handle to -1 matters for the Reset at the end: ReleaseActivity would otherwise remove
// whatever activity the restored number happens to name.
void LightningStrikeGadget::OnPostRestore()
{
    const bool bSound = IsSoundLightningRun();
    if (!bSound) {
        // Such a run owns no activity and no other body.
        m_live = LightningStrikeLive{};
        m_live.m_StrikeAvatar = m_OwnStrike;
        m_live.m_ActivityHandle = -1;
    }
    LiveLevel::OnPostRestore();
    if (!bSound) Reset();
}

bool LightningStrikeGadget::IsSoundLightningRun() const
{
    bool bSound = true;
    // A failed condition does not stop the checks, so one bad restore reports all the conditions
    // it breaks.
    const auto check = [&bSound](bool bHolds, const char* pszCondition) {
        if (!bHolds) QelAssertFailed(__FILE__, __LINE__, pszCondition);
        bSound &= bHolds;
    };
    check(m_live.m_State < kState_Max, "LightningState < kState_Max");
    check(m_live.m_FirePending <= 1 && m_live.m_ObjectHit <= 1 && m_live.m_Pad[0] == 0 && m_live.m_Pad[1] == 0,
          "the lightning's flags are 0 or 1");
    // The owner handle is not part of the restored run, so it is the measure for the restored
    // copy.
    check(m_live.m_StrikeAvatar.GetIdent() == m_OwnStrike.GetIdent() && m_live.m_StrikeAvatar.GetValidationKey() == 0,
          "the strike avatar is the gadget's own body");
    check(m_live.m_ActivityHandle >= -1, "ActivityHandle is -1 or an activity");
    check(QelFinite(m_live.m_StrikePoint.x) && QelFinite(m_live.m_StrikePoint.y), "QelFinite(StrikePoint)");
    bSound &= IsRestoredDeadline(m_live.m_Timer, "Timer within a day");
    return bSound;
}

// ---- The task update ------------------------------------------------------------------------------

uint32_t LightningStrikeGadget::LogicalUpdate(uint32_t /*uGameClock*/)
{
    // The flag is dropped after one pass even if nothing was started, as in a simulation or
    // without an effects manager, so the fire does not flare up late. In Ready the flag is left
    // alone.
    if (m_live.m_State != kReady && m_live.m_FirePending) {
        if (EffectsMan* pEffects = IsSimulating() ? nullptr : EffectsMan::GetInstance()) {
            MakeEffects();
            if (m_nFireEffect < 0)
                QelAssertFailed(__FILE__, __LINE__, "m_Ld.m_Flags.IsSet(kFlag_Initialised)");
            else
                pEffects->StartEffectAt(m_nFireEffect, m_live.m_StrikePoint.x, m_live.m_StrikePoint.y);
        }
        m_live.m_FirePending = 0;
    }
    return 33;
}

// ---- The update -----------------------------------------------------------------------------------

void LightningStrikeGadget::Update(GadgetUpdateRecord& record)
{
    TargetHelper* pTarget = GetTargetHelper();
    switch (m_live.m_State) {
    case kReady:
        ShowLookOnHolder();
        if (IsDeploymentAvailable(record) && pTarget) {
            // The state moves on only once the helper is active, so without a target helper the
            // gadget stays in Ready.
            pTarget->Activate(&m_TargetCallback, HasFlag(kFlag_Chained));
            pTarget->SetStrikeDirection(static_cast<uint32_t>(record.m_Facing));
            AdvanceState();
        }
        break;
    case kTargeting:
        ShowLookOnHolder();
        if (pTarget) {
            // A true Tick means the choice is over. Cancelling goes back to Ready through Reset,
            // and a chosen target starts the strike through AdvanceState; the rest of this case
            // still runs in the same update.
            if (pTarget->Tick()) {
                if (pTarget->IsCancelled())
                    Reset();
                else
                    AdvanceState();
            }
            PlayTargetRejectSound();
        }
        if (AimAngleHelper* pAim = GetAimAngleHelper()) {
            pAim->Update(record);
            if (pTarget) pTarget->SetMarkerAngle(pAim->GetAngle(2));
        }
        if (pTarget) pTarget->PlaceMarkers();
        ClearMovement(record);
        break;
    case kBuildUp:
        ShowLookOnHolder();
        // The timer was set by BeginStrike. Strike comes before the state change, so the contacts
        // are read once per strike.
        if (record.m_Time >= m_live.m_Timer) {
            Strike();
            if (m_pStrikeSound && !IsSimulating())
                m_pStrikeSound->PlayAt({m_live.m_StrikePoint.x, m_live.m_StrikePoint.y, 0.0f}, false);
            Complete();
            AdvanceState();
            // AdvanceState leaves the timer alone here, so the wait for Struck is set by hand
            // after it.
            m_live.m_Timer = MsAfter(record.m_Time, kStruckMs);
        }
        if (pTarget) pTarget->PlaceMarkers();
        break;
    case kStruck: Wait(record, kAfterStrike, kAfterStrikeMs); break;
    case kAfterStrike: Wait(record, kEnding, kEndingMs); break;
    case kEnding:
        if (record.m_Time >= m_live.m_Timer) EndStrike(record);
        break;
    case kDone: break;
    default: QelAssertFailed(__FILE__, __LINE__, "!\"Unknown Lightning State!\""); break;
    }
    BaseGadget::Update(record);
}

// The next wait counts from the update that noticed the old one was over, not from the old
// deadline. With a deadline of 5000 and an update at 5020, the next deadline is 5020 plus uNextMs,
// so a late update delays the later stages too.
void LightningStrikeGadget::Wait(const GadgetUpdateRecord& record, uint32_t uNext, uint32_t uNextMs)
{
    if (record.m_Time < m_live.m_Timer) return;
    m_live.m_State = uNext;
    m_live.m_Timer = MsAfter(record.m_Time, uNextMs);
}

// Stops the fire, gives the activity back and only then tells the turn ender, so the strike has
// cleaned up by the time the signal goes out.
void LightningStrikeGadget::EndStrike(const GadgetUpdateRecord& /*record*/)
{
    CommitStrikeAvatar();
    if (!IsSimulating()) {
        if (EffectsMan* pEffects = EffectsMan::GetInstance(); pEffects && m_nFireEffect >= 0)
            pEffects->StopEffect(m_nFireEffect, true);
    }
    ReleaseActivity();
    m_live.m_State = kDone;
    // The ender keeps an abort.
    if (!IsSimulating()) {
        if (BaseTurnEnder* pEnder = BaseTurnEnder::GetInstance()) pEnder->Signal(kSignal_Done);
    }
}

// Moves one state on. Only the step out of Targeting does more: BeginStrike runs before the state
// changes and sets the timer that BuildUp waits for. Done has no successor, so a call there is
// reported.
void LightningStrikeGadget::AdvanceState()
{
    switch (m_live.m_State) {
    case kReady: m_live.m_State = kTargeting; break;
    case kTargeting:
        BeginStrike();
        m_live.m_State = kBuildUp;
        break;
    case kBuildUp: m_live.m_State = kStruck; break;
    case kStruck: m_live.m_State = kAfterStrike; break;
    case kAfterStrike: m_live.m_State = kEnding; break;
    case kEnding: m_live.m_State = kDone; break;
    default: QelAssertFailed(__FILE__, __LINE__, "!\"Unknown Lightning State!\""); break;
    }
}

// ---- The strike -----------------------------------------------------------------------------------

bool LightningStrikeGadget::IsTargetValid(const XVector2f& position)
{
    // An AI team may aim anywhere; other teams must point at land, and without a landscape their
    // target is refused. Without turn stats the gadget's own team index is used, and an index
    // outside 0..3 counts as no AI.
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const uint32_t uTeam = pTurn ? pTurn->GetCurrentTeam() : static_cast<uint32_t>(GetLive().m_TeamIndex);
    if (uTeam < 4 && MatchSpec::GetIsAI(uTeam)) return true;
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    return pLandscape && !pLandscape->IsRectClear(position.x, position.y, 1.0f, 1.0f);
}

void LightningStrikeGadget::BeginStrike()
{
    if (UISettings* pSettings = IsSimulating() ? nullptr : UISettings::GetInstance()) pSettings->ClearTargetPosition();
    // The target must be read before the helper is stopped on the next line.
    AimStrike();
    if (TargetHelper* pTarget = GetTargetHelper()) pTarget->Stop();
    // An activity still held is removed first, since the new handle overwrites the old one.
    ReleaseActivity();
    if (ActivityMan* pActivities = ActivityMan::GetInstance()) {
        // A negative handle means no activity was given; the strike goes on without one.
        m_live.m_ActivityHandle = pActivities->AddActivity(GetHandle());
        if (m_live.m_ActivityHandle >= 0) {
            pActivities->SetActivityFlag(m_live.m_ActivityHandle, 1);
            pActivities->SetActivityType(m_live.m_ActivityHandle, kStrikeInterest);
        }
    }
    SetPosition(m_live.m_StrikePoint.x, m_live.m_StrikePoint.y);
    // Raises the request that LogicalUpdate answers by starting the fire at the strike point.
    m_live.m_FirePending = 1;
    m_live.m_Timer = MsAfter(GameClock(), kBuildUpMs);
    OnDeployment();
}

// Fixes the strike point for the whole strike: effects, sound and sensor body all use it. The
// sensor body is placed here, at the beginning of the build-up, and its contacts are read when the
// build-up ends.
void LightningStrikeGadget::AimStrike()
{
    const TargetHelper* pTarget = GetTargetHelper();
    bool bHit = false;
    m_live.m_StrikePoint = FindStrikePoint(pTarget ? pTarget->GetTarget() : XVector2f{0.0f, 0.0f}, bHit);
    m_live.m_ObjectHit = bHit ? 1 : 0;
    if (EffectsMan* pEffects = EffectsMan::GetInstance()) {
        for (int32_t nEffect : {m_nExplosionEffect, m_nFireEffect})
            if (nEffect >= 0) pEffects->MoveEffect(nEffect, m_live.m_StrikePoint.x, m_live.m_StrikePoint.y);
    }
    PlaceStrikeAvatar(m_live.m_StrikePoint);
}

// Looks for the place where the bolt lands, in two casts along the vertical through the target.
// The first goes from the target up to the sky, and a land hit becomes the point. The second goes
// from the sky down to that point, so an object below it is not found; an object that is hit gives
// its own position, not the point where the ray met it. Without physics the target itself is
// returned.
XVector2f LightningStrikeGadget::FindStrikePoint(const XVector2f& target, bool& bObjectHit) const
{
    bObjectHit = false;
    XVector2f point = target;
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    if (!pPhysics) return point;
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    const float fSkyHeight = (pLandscape ? pLandscape->GetWorldHeight() : 0.0f) + kSkyAboveLandscape;
    // The height is added to the target's own y: for a target at y 120 in a world 600 high, the
    // sky is at 720 plus kSkyAboveLandscape.
    const XVector2f sky = {target.x, target.y + fSkyHeight};
    SegmentHit hit;
    if (pPhysics->CastSegment(target, sky, g_uLocationExplorer, kLandscapeMask, &hit) >= 0.0f && hit.m_Avatar.IsValid())
        point = hit.m_vPoint;
    SegmentHit object;
    if (pPhysics->CastSegment(sky, point, g_uLocationExplorer, kObjectMask, &object) >= 0.0f && object.m_Avatar.IsValid()) {
        point = object.m_Avatar.GetPosition();
        bObjectHit = true;
    }
    return point;
}

void LightningStrikeGadget::PlaceStrikeAvatar(const XVector2f& point)
{
    if (!m_live.m_StrikeAvatar.IsValid()) return;
    // The current and the new position are set alike, so the body is at the point in both before
    // the update flag is raised.
    m_live.m_StrikeAvatar.SetPosition(point);
    m_live.m_StrikeAvatar.SetNewPosition(point);
    CommitStrikeAvatar();
}

void LightningStrikeGadget::CommitStrikeAvatar()
{
    if (m_live.m_StrikeAvatar.IsValid()) m_live.m_StrikeAvatar.SetUpdateFlag();
}

void LightningStrikeGadget::Strike()
{
    // Without a base story uStory stays kNone and ApplyStoryTo does nothing, but objects still
    // lose health and payloads still go off.
    const uint32_t uBase = GetLive().m_StoryId;
    if (uBase == ~0u) QelAssertFailed(__FILE__, __LINE__, "m_StoryId != ~0u");
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    uint32_t uStory = StoryArchive::kNone;
    if (pArchive && uBase != ~0u && pArchive->Enter(uBase) != StoryArchive::kNone) {
        pArchive->AddWords(kStrikePhrase);
        uStory = pArchive->Leave();
    }

    int32_t nDamage = 0;
    ReadTweak("DamageToPhysicsObjects", nDamage);
    float fRadius = 0.0f;
    ReadTweak("StrikeRadius", fRadius);
    const bool bObjectHit = m_live.m_ObjectHit != 0;
    AvatarHandle& strike = m_live.m_StrikeAvatar;
    const XVector2f at = strike.IsValid() ? strike.GetPosition() : m_live.m_StrikePoint;

    AvatarHandle victim;
    // The victim is struck with the values of the last creature struck, as the strike leaves them.
    float fLastRange = 0.0f;
    XVector2f lastPush = {0.0f, 0.0f};
    Interaction contact;
    // Reading a contact uses it up, so this loop is the one pass over them. The victim is only
    // remembered here and struck afterwards, when the last range and push are known.
    while (strike.IsValid() && strike.NextInteraction(contact)) {
        const AvatarHandle& other = contact.m_Second;
        if (!contact.m_First.IsValid() || !other.IsValid()) continue;
        BaseEntity* pEntity = other.GetEntity();
        switch (strike.ResponseOf(other.GetIdent())) {
        case kStrike_DestroyTarget:
            // The two class tests are independent: an entity of both classes loses its health and
            // is detonated as well.
            if (pEntity && pEntity->GetClass()->IsKindOf(&PhysicalEntity::c_class))
                static_cast<PhysicalEntity*>(pEntity)->SetHealth(0);
            if (pEntity && pEntity->GetClass()->IsKindOf(&BasePayload::c_class)) {
                BasePayload* pPayload = static_cast<BasePayload*>(pEntity);
                pPayload->Detonate();
                pPayload->End();
            }
            break;
        case kStrike_DeductHealth:
            if (pEntity && pEntity->GetClass()->IsKindOf(&PhysicalEntity::c_class)) {
                PhysicalEntity* pObject = static_cast<PhysicalEntity*>(pEntity);
                const int32_t nHealth = pObject->GetHealth();
                // Health stops at 0: damage 30 leaves 20 of 50 health, and 0 of 20. If the tweak
                // gives no value, the damage stays 0 and the health does not change.
                pObject->SetHealth(nDamage >= nHealth ? 0 : nHealth - nDamage);
            }
            break;
        case kStrike_ResurrectTarget:
            // A bolt that hit an object spares creatures, here and in the next case. Of several
            // creatures on the striking side, the last one read becomes the victim.
            if (!bObjectHit && IsOnStrikingSide(other)) victim = other;
            break;
        case kStrike_StrikeTarget: {
            if (bObjectHit) break;
            const XVector2f d = {other.GetPosition().x - at.x, other.GetPosition().y - at.y};
            const float fDistance = std::sqrt(d.x * d.x + d.y * d.y);
            XVector2f u = {0.0f, 0.0f};
            // Distance 0 would divide by zero, so a body at the centre keeps a zero push.
            // Otherwise the push has length 1: an offset of (3, 4) gives distance 5 and push (0.6,
            // 0.8).
            if (fDistance > 0.00001f) u = {d.x / fDistance, d.y / fDistance};
            // A body exactly at the radius is not struck. Written as a negated comparison, it also
            // rejects a radius or distance that is not a number.
            if (!(fRadius > fDistance)) break;
            fLastRange = fDistance;
            lastPush = u;
            ApplyStoryTo(other, uStory, fDistance, u);
            break;
        }
        default: break;
        }
    }

    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    // The victim is struck only if the explorer query at its body finds nothing of
    // kVictimClearMask.
    if (victim.IsValid() && pPhysics && !pPhysics->QueryExplorer(victim.GetIdent(), g_uLocationExplorer, kVictimClearMask)) {
        if (!IsSimulating()) {
            MakeEffects();
            if (EffectsMan* pEffects = EffectsMan::GetInstance(); pEffects && m_nExplosionEffect >= 0)
                pEffects->StartEffectAt(m_nExplosionEffect, m_live.m_StrikePoint.x, m_live.m_StrikePoint.y);
        }
        ApplyStoryTo(victim, uStory, fLastRange, lastPush);
    }
    // The strike's story is the base of the stories made for the bodies, so it is released only
    // after the victim has had its own.
    if (pArchive && uStory != StoryArchive::kNone) pArchive->Release(uStory);
}

// The team whose turn it is counts as its own ally, so its own creatures qualify. Both team
// numbers are checked to be in 0..3 before the alliance lookup; anything else, like an entity that
// is no creature, is not on the side.
bool LightningStrikeGadget::IsOnStrikingSide(const AvatarHandle& other) const
{
    BaseEntity* pEntity = other.GetEntity();
    if (!pEntity || !pEntity->GetClass()->IsKindOf(&Grub::c_class)) return false;
    const int32_t nTeam = static_cast<const Grub*>(pEntity)->GetTeam();
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const uint32_t uTurnTeam = pTurn ? pTurn->GetCurrentTeam() : static_cast<uint32_t>(GetLive().m_TeamIndex);
    if (nTeam < 0 || nTeam >= 4 || uTurnTeam >= 4) return false;
    return MatchSpec::GetAllianceOfTeam(static_cast<uint32_t>(nTeam)) == MatchSpec::GetAllianceOfTeam(uTurnTeam);
}

// Builds a story for this one body on top of the strike's story, puts it to the body and releases
// it again, so the numbers of one body do not reach the next. The same range serves for shock and
// push.
void LightningStrikeGadget::ApplyStoryTo(const AvatarHandle& body, uint32_t uStory, float fRange, const XVector2f& push) const
{
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    if (uStory == StoryArchive::kNone || !pArchive || !pPhysics) return;
    if (pArchive->Enter(uStory) == StoryArchive::kNone) return;
    pArchive->AddNumber("Shock-Range", fRange);
    pArchive->AddNumber("Push-Range", fRange);
    pArchive->AddNumber("Push-Delta-x", push.x);
    pArchive->AddNumber("Push-Delta-y", push.y);
    const uint32_t uBodyStory = pArchive->Leave();
    if (uBodyStory == StoryArchive::kNone) return;
    pPhysics->QueryEntityStory(uBodyStory, body.GetIdent());
    pArchive->Release(uBodyStory);
}

// The value -1 stands for no activity, so repeated calls do nothing. The handle is forgotten even
// when there is no activity manager to tell.
void LightningStrikeGadget::ReleaseActivity()
{
    if (m_live.m_ActivityHandle == -1) return;
    if (ActivityMan* pActivities = ActivityMan::GetInstance()) pActivities->RemoveActivity(m_live.m_ActivityHandle);
    m_live.m_ActivityHandle = -1;
}
