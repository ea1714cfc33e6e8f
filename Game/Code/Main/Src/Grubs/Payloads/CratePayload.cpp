/*
 * Takes a crate from its launch to its collection, explosion or sinking. Launch copies the drop
 * record into the live run and picks the first state: appearing for a teleported crate, resting
 * for one dropped by a plane. Update first handles damage and water, which can end the crate in
 * any state, and then runs one step for the current state. Collect and BeginDestruction switch the
 * state from outside, and later updates carry the change out. Times are game clock milliseconds,
 * and most waits count from the launch time.
 */
#include "Grubs/Payloads/CratePayload.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Flow/TallyMan.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/World/CrateContents.h"
#include "Grubs/World/EffectsMan.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "XBase/QelAssert.h"

#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(CratePayload, BasePayload, XEntityClass, &CLSID_CratePayload);

namespace {

constexpr const char* kCrateAppearEffect = "TeleSwapperFireFX";
constexpr const char* kCrateAppearSound = "Fracas/Utilities/CrateAppear";
constexpr const char* kCrateCollectClip = "Collect";
constexpr const char* kCrateCollectEffect = "CrateFX";
constexpr const char* kCrateIdleClip = "Idle";
constexpr const char* kCrateShape = "Crate";
// The crate's own collision bits: every body it may rest on or be taken by.
constexpr uint32_t kCrateMaskBits = 0x3F;
constexpr float kCrateRestThreshold = 0.003f;

void AddCrateWords(StoryHelper& context, const char* pszWords)
{
    if (StoryArchive* pArchive = context.GetArchive()) pArchive->AddWords(pszWords);
}

}  // namespace

void CratePayload::Start()
{
    LiveLevel::Start();
    m_live = CratePayloadLive{};
    // The zeroed run would name entry 0; -1 is the value for no text.
    m_live.m_ContentsName = -1;
}

void CratePayload::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    Property::Register(uHead, uHead + sizeof m_live);
}

uint32_t CratePayload::RestoreLiveData(const uint8_t* pIn)
{
    // The state is checked before anything is restored, so a bad one returns 0 with the crate
    // unchanged. A null input skips the check and goes straight to the base.
    if (pIn) {
        int32_t nState = 0;
        // Copied bytewise, since the input is a plain byte pointer with no promise of alignment
        // for an int32_t.
        std::memcpy(&nState, pIn + offsetof(CratePayloadLive, m_State), sizeof nState);
        const bool bKnown = nState == kState_Resting || nState == kState_Collected || nState == kState_Appearing ||
                            nState == kState_Settling || nState == kState_Destroyed;
        if (!bKnown) {
            QelAssertFailed(__FILE__, __LINE__, "State is a crate state");
            return 0;
        }
    }
    return LiveLevel::RestoreLiveData(pIn);
}

void CratePayload::DescribeAsSource(StoryHelper& context)
{
    AddCrateWords(context, CrateContents::kSourceWords);
}

void CratePayload::DescribeAsTarget(StoryHelper& context)
{
    AddCrateWords(context, CrateContents::kTargetWords);
}

// ---- Launch ---------------------------------------------------------------------------------------

bool CratePayload::Launch(const PayloadParams& record)
{
    // The base launch comes first; the settings below then replace what it gave the body.
    if (!LiveLevel::Launch(record)) return false;
    SetRotation({0.0f, 0.0f, 0.0f});
    AvatarHandle& avatar = GetAvatar();
    avatar.SetDescriptor(kCrateShape);
    // The shape brings its moment of inertia, but a crate never turns, and its body may be a box,
    // which the physics allows no moment: -1 is the body that does not rotate.
    avatar.SetWorkInertia(-1.0f);
    avatar.SetSensor(g_uCrateSensor);
    avatar.SetCollideBits(kCrateMaskBits);
    avatar.SetVelocity({0.0f, 0.0f});
    if (avatar.GetIdent() == kPAI_Invalid) QelAssertFailed(__FILE__, __LINE__, "m_uIdent != kPAI_Invalid");
    avatar.SetFlags(kAF_Active | kAF_AutoSim);
    avatar.SetPosition(record.m_Position);
    avatar.SetElasticity(0.0f);
    avatar.SetRestThreshold(kCrateRestThreshold);

    m_live.m_Contents = record.m_Contents;
    m_live.m_Quantity = static_cast<int32_t>(record.m_Quantity);
    m_live.m_BoobyTrapped = record.m_bBoobyTrapped;
    m_live.m_Invincible = record.m_bCrateInvincible;
    m_live.m_TeamSpecific = record.m_bTeamSpecific;
    m_live.m_OwnerTeam = record.m_OwnerTeam;
    m_live.m_LaunchTime = record.m_LaunchTime;
    m_live.m_ContentsName = record.m_ContentsName;
    // Timers and the collected mark do not come from the record, so they are reset by hand; an old
    // time would otherwise fire in this launch.
    m_live.m_DestructionTime = 0;
    m_live.m_RetentionRestoreTime = 0;
    m_live.m_Collected = 0;

    if (!record.m_bDroppedByPlane) {
        // It teleports in: hanging where it appears, unseen, until its delay is over.
        m_live.m_State = kState_Appearing;
        if (!IsSimulating()) {
            const XVector3f vAt = {record.m_Position.x, record.m_Position.y, 0.0f};
            if (EffectsMan* pEffects = EffectsMan::GetInstance()) pEffects->PlayEffect(kCrateAppearEffect, vAt);
            if (SoundMan* pSounds = SoundMan::GetInstance()) pSounds->PlaySound(kCrateAppearSound, vAt);
        }
        // Hidden and weightless until StepAppearing undoes both.
        ShowMesh(false);
        SetGravityFactor(0.0f);
    } else {
        // A plane's crate skips the two teleport states, so its retention is set here at once and
        // not through m_RetentionRestoreTime.
        m_live.m_State = kState_Resting;
        PlayMeshAnim(kCrateIdleClip, true);
        avatar.SetDrag(kRestingRetention);
    }
    ClearDeadline();
    // With a health of 1, a single point of damage brings it to 0 and Update blows the crate up.
    SetHealth(1);
    return true;
}

HRESULT CratePayload::CompleteCrateDropParams(PayloadParams& record)
{
    record.m_Position.y += kDropLift;
    return S_OK;
}

// ---- Update ---------------------------------------------------------------------------------------

uint32_t CratePayload::Update(uint32_t uGameClock)
{
    LiveLevel::Update(uGameClock);
    // The base update may have taken the crate out of play, in which case nothing below applies.
    if (!IsInPlay()) return 33;
    AvatarHandle& avatar = GetAvatar();
    // Something pushed it upwards: from now on it falls.
    if (avatar.GetVelocity().y > 0.0f) SetGravityFactor(1.0f);
    // Invincibility only bars damage: BeginDestruction works through the state and its timer, so
    // it still destroys such a crate.
    if (!m_live.m_Invincible) ApplyPendingDamage();
    if (GetHealth() == 0) {
        Detonate();
        End();
        return 33;
    }
    if (m_live.m_RetentionRestoreTime != 0 && uGameClock >= m_live.m_RetentionRestoreTime) {
        avatar.SetDrag(kRestingRetention);
        m_live.m_RetentionRestoreTime = 0;
    }
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (avatar.IsValid() && pTurn && pTurn->GetWaterLevel() > avatar.GetPosition().y) {
        // A sunk crate is gone, not destroyed: no explosion (none goes off in water) and no tally.
        End();
        return 33;
    }

    // One step per update: a state set inside a step is first acted on in the next update.
    switch (m_live.m_State) {
    case kState_Collected: UpdateCollected(); break;
    case kState_Appearing: StepAppearing(uGameClock); break;
    case kState_Settling: StepSettling(uGameClock); break;
    case kState_Resting: StepResting(uGameClock); break;
    case kState_Destroyed:
        if (uGameClock >= m_live.m_DestructionTime) {
            // A body taken from the crate meanwhile must not be blown up in its new owner's name.
            if (avatar.IsValid()) {
                Detonate();
                End();
            }
            m_live.m_DestructionTime = 0;
        }
        break;
    default: break;
    }
    return 33;
}

void CratePayload::StepAppearing(uint32_t uGameClock)
{
    // The limit itself still waits; the crate appears on the first update past it.
    if (uGameClock <= DelayAfterLaunch("PreTeleportDelay")) return;
    SetGravityFactor(1.0f);
    m_live.m_State = kState_Settling;
    ShowMesh(true);
    PlayMeshAnim(kCrateIdleClip, true);
}

void CratePayload::StepSettling(uint32_t uGameClock)
{
    // This delay also counts from the launch, not from the appearance. With a launch at 10000 and
    // delays of 1 and 3 seconds, the crate shows after 11000 and settles after 13000, about 2
    // seconds later.
    if (uGameClock <= DelayAfterLaunch("PostTeleportDelay")) return;
    ClearInterest();
    m_live.m_State = kState_Resting;
    // The resting retention follows 4000 ms after settling, so a crate settled at 13020 gets it
    // from 17020 on; until then the body keeps the drag it had.
    m_live.m_RetentionRestoreTime = uGameClock + kRetentionDelay;
}

void CratePayload::StepResting(uint32_t uGameClock)
{
    // Only the teleport's delays let the launch's activity go: without this the turn's end would
    // wait for a crate dropped from a plane for ever.
    if (GetLive().m_ActivityId != -1 && uGameClock > DelayAfterLaunch("PostTeleportDelay")) ClearInterest();
}

uint32_t CratePayload::DelayAfterLaunch(const char* pszTweak) const
{
    float fSeconds = 0.0f;
    ReadTuning(pszTweak, fSeconds);
    // Fractions of a millisecond are cut off: 1.5 seconds after a launch at 10000 gives 11500. The
    // step through int32_t keeps a negative delay defined, as a negative float may not be
    // converted straight to unsigned.
    return m_live.m_LaunchTime + static_cast<uint32_t>(static_cast<int32_t>(fSeconds * 1000.0f));
}

void CratePayload::ShowMesh(bool bShow)
{
    if (BaseMesh* pMesh = GetMesh()) pMesh->SetVisible(bShow);
}

// ---- Explosion, collection, destruction -------------------------------------------------------

void CratePayload::Detonate()
{
    // The tally counts real destruction only, so a crate blown up in the AI's simulation or under
    // water leaves it alone.
    if (!IsSimulating() && !IsInWater())
        if (TallyMan* pTally = TallyMan::GetInstance()) pTally->OnCrateDestroyed();
    BasePayload::Detonate();
}

void CratePayload::PreEmptSpeech()
{
    BasePayload::PreEmptSpeech();
    // An appearing or settling crate keeps its interest, which StepSettling clears once the crate
    // has come to rest.
    if (m_live.m_State != kState_Appearing && m_live.m_State != kState_Settling) ClearInterest();
}

void CratePayload::Collect()
{
    m_live.m_Collected = 1;
    AvatarHandle& avatar = GetAvatar();
    // Without its mask bits the crate can no longer be touched, so it is not collected a second
    // time while the clip plays.
    avatar.ClearMaskBits(kCrateMaskBits);
    avatar.ClearUpdateFlag();
    if (!IsSimulating()) {
        PlayMeshAnim(kCrateCollectClip, false);
        const XVector2f vAt = GetAvatarPosition();
        if (EffectsMan* pEffects = EffectsMan::GetInstance()) pEffects->PlayEffect(kCrateCollectEffect, {vAt.x, vAt.y, 0.0f});
    }
    // Also done in the simulation, where no clip was started; UpdateCollected then ends the crate
    // on the next update.
    EnterCollected();
}

void CratePayload::UpdateCollected()
{
    if (!IsInPlay()) return;
    BaseMesh* pMesh = GetMesh();
    // Ends at once when simulating or without a mesh, as there is no clip to wait for; otherwise
    // it waits until no time remains on the clip.
    if (IsSimulating() || !pMesh || !(pMesh->GetAnimRemaining(pMesh->GetClipIndex(kCrateCollectClip)) > 0.0f)) End();
}

void CratePayload::EnterCollected()
{
    m_live.m_State = kState_Collected;
    // Interest is dropped on collection, not at the end of the clip, so the clip does not hold up
    // the turn.
    ClearInterest();
}

void CratePayload::BeginDestruction()
{
    // A call at 20000 sets the explosion for 22500. Without this return, another call at 21000
    // would push it back to 23500.
    if (m_live.m_State == kState_Destroyed) return;
    m_live.m_DestructionTime = GameClock() + kDestructionFuse;
    m_live.m_State = kState_Destroyed;
}
