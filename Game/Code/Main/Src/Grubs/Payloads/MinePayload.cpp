/*
 * Runs a mine from its launch to its blast, or to lying there as a dud. Launch settles the fuse
 * length and makes the trigger body, and a state in the live run then picks the step for each
 * update: arming or drop grace, armed, triggered. StepArmed reads the trigger's contacts and
 * starts the fuse, and StepFuse counts it down and decides between blast and dud. Stories can
 * disable the mine and arm it again. Simulated mines skip the waiting times, sounds and sparks, so
 * most cues depend on IsSeen.
 */
#include "Grubs/Payloads/MinePayload.h"

#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/Physics/CollisionResponseTables.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/World/EffectsMan.h"

#include "QelScript/StoryHelper.h"
#include "QelScript/StoryReader.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "app/TaskManager.h"

#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(MinePayload, ProjectilePayload, XEntityClass, &CLSID_MinePayload);

namespace {

// The round's "MineFuse" byte that asks for a fuse drawn at each launch.
constexpr uint8_t kMineRandomFuse = 255;
// The trigger sensor's responses 0 to 3 are the four alliances' creatures.
constexpr uint32_t kMineAllianceBits = 0xF;
// Agrees with the mask above: 0xF has bits 0 to 3 set, and 3 is the highest response that counts.
constexpr uint32_t kMineLastAllianceResponse = 3;
// The collision response flags a mine adds to the payload's.
constexpr uint32_t kMineResponseFlags = 0x10 | 0x40;
// A round creature entry whose first word is this keeps every mine live at its fuse's end.
constexpr uint32_t kMineNoDudEntry = 2;
// Compared as a square, 0.09: a velocity of (0.2, 0.2) gives 0.08 and counts as resting, (0.3,
// 0.1) gives 0.10 and counts as moving.
constexpr float kMineMovingSpeed = 0.3f;
constexpr float kMineSparkScale = 1.5f;

}  // namespace

// Out of line: the meshes' class is complete here.
MinePayload::MinePayload() = default;

MinePayload::~MinePayload()
{
    // Covers a mine that is destroyed without having gone through End.
    m_live.m_Trigger.Release();
}

void MinePayload::Start()
{
    LiveLevel::Start();
    // Also clears the random drop mark, so Start must come before CompleteDropParams and not
    // between it and Launch.
    m_live.m_Flags = 0;
    if (m_pBeep) m_pBeep->Destroy();
    if (m_pArm) m_pArm->Destroy();
    m_pBeep = BaseSound::Create("Fracas/Weapons/MineBeep");
    m_pArm = BaseSound::Create("Fracas/Weapons/MineArm");
    DropMesh(m_pSpark);
    m_pSpark = MakeMesh();
    // Not a usable length; a successful Launch replaces it.
    m_live.m_FuseLength = -1;
    m_live.m_State = kState_Inert;
}

void MinePayload::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    Property::Register(uHead, uHead + sizeof m_live);
}

uint32_t MinePayload::RestoreLiveData(const uint8_t* pIn)
{
    // Checked in a local copy, so a refused run changes nothing in the mine; a null pointer is
    // left to the base.
    if (pIn) {
        MinePayloadLive run;
        std::memcpy(&run, pIn, sizeof run);
        // The trigger is the mine's own body or none: a copy's key would let End release another
        // owner's body.
        if (run.m_State < kState_Arming || run.m_State > kState_Inert || !IsOwnedHandleRun(run.m_Trigger)) {
            QelAssertFailed(__FILE__, __LINE__, "(State <= kState_Inert) && (m_TriggerAvatar owned)");
            return 0;
        }
    }
    return LiveLevel::RestoreLiveData(pIn);
}

void MinePayload::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    // Comes after the base's own checks; the bytes alone could not show whether the handle names a
    // body of this mine.
    ForgetForeignBody(m_live.m_Trigger, "m_TriggerAvatar is this mine's");
}

// ---- Launch ---------------------------------------------------------------------------------------

bool MinePayload::Launch(const PayloadParams& record)
{
    if (!LiveLevel::Launch(record)) return false;
    // The body's settings follow the base launch; a launch the base refuses leaves before any of
    // them is made.
    SetFlag(kFlag_Vertical);
    AvatarHandle& body = GetAvatar();
    body.SetElasticity(0.0f);
    body.SetRestThreshold(0.003f);
    const uint32_t uNow = GameClock();

    if (record.m_bDud) m_live.m_Flags |= kFlag_Dud;
    // A record can bring its own fuse in milliseconds, 0 included; -1 asks for the round's.
    if (record.m_Fuse != -1) {
        m_live.m_FuseLength = record.m_Fuse;
    } else {
        uint32_t uSeconds = MatchSpec::GetCurrentRoundMineFuse();
        // The random mark is not a length: it is replaced by a drawn number below 4, or by 0
        // without a task manager.
        if (uSeconds == kMineRandomFuse) {
            TaskManager* pTasks = TaskManager::GetInstance();
            uSeconds = pTasks ? pTasks->LogicalRandomBelow(4) : 0;
        }
        // The round counts in seconds and the game clock in milliseconds, so 3 becomes 3000.
        m_live.m_FuseLength = static_cast<int32_t>(uSeconds * 1000);
    }

    float fRadius = 0.0f;
    ReadTuning("TriggerRadius", fRadius);
    CreateTrigger(fRadius);
    if (IsSeen() && m_pSpark) {
        XString spark;
        ReadTuning("EMPSparkMesh", spark);
        m_pSpark->SetResourceName(spark.CStr());
    }

    // A random drop gets a scaled trigger radius and waits out a grace instead of "ArmingTime".
    // Update sets the full radius again when the grace ends.
    if (m_live.m_Flags & kFlag_DroppedAtRandom) {
        m_live.m_Trigger.SetRadius(fRadius * kGraceRadiusFactor);
        m_live.m_GraceEndTime = uNow + kDropGrace;
        m_live.m_State = kState_Grace;
        body.SetWorkInertia(-1.0f);
    } else {
        float fArming = 0.0f;
        ReadTuning("ArmingTime", fArming);
        // A simulated mine does not wait: its arming time ends at the launch time, and the next
        // update finds it over.
        if (!IsSeen()) fArming = 0.0f;
        // While the mine is arming, this field holds the end of the arming time; StepArmed reuses
        // it for the fuse. An "ArmingTime" of 2.5 adds 2500.
        m_live.m_FuseEndTime = uNow + static_cast<uint32_t>(fArming * 1000.0f);
        if (IsSeen() && m_pArm) m_pArm->Stop(BaseSound::kStop_Now);
        m_live.m_State = kState_Arming;
    }
    PlayMeshAnim("Off", true);
    return true;
}

void MinePayload::CreateTrigger(float fRadius)
{
    AvatarHandle& trigger = m_live.m_Trigger;
    CreateSensingBody(trigger, "TriggerSensor", fRadius);
    // The zone senses the four alliances' creatures once armed.
    if (trigger.IsValid()) trigger.SetIntersectBits(kMineAllianceBits);
}

HRESULT MinePayload::CompleteDropParams(PayloadParams& record)
{
    record.m_bDud = 0;
    if (MatchSpec::GetCurrentRoundAreDudMinesEnabled()) {
        TaskManager* pTasks = TaskManager::GetInstance();
        const uint32_t uValue = pTasks ? pTasks->LogicalRandom() : 0;
        // The remainder lies between 0 and 99, so a chance of 20 makes duds of 0 to 19; a chance
        // of 0 gives none and 100 makes each one a dud.
        if (static_cast<int32_t>(uValue % 100) < GameOptions::GetDudMineChance()) record.m_bDud = 1;
    }
    // Kept on the mine, not in the record; the Launch that follows reads it to choose the grace.
    m_live.m_Flags |= kFlag_DroppedAtRandom;
    return S_OK;
}

// ---- Update ---------------------------------------------------------------------------------------

uint32_t MinePayload::Update(uint32_t uGameClock)
{
    LiveLevel::Update(uGameClock);
    // The base update may have ended the mine, and the code below needs it in play.
    if (!IsInPlay()) return 33;
    const XVector2f vAt = GetAvatarPosition();
    // The trigger is a body of its own and has to be moved along before StepArmed reads its
    // contacts.
    if (m_live.m_Trigger.IsValid()) m_live.m_Trigger.SetPosition(vAt);
    if (IsSeen() && m_pSpark) {
        m_pSpark->SetPosition(vAt.x, vAt.y, 0.0f);
        if (m_pSpark->GetMeshInstance()) m_pSpark->UpdateMeshPosition();
    }
    const XVector2f vVelocity = GetAvatar().GetVelocity();
    if (vVelocity.x * vVelocity.x + vVelocity.y * vVelocity.y > kMineMovingSpeed * kMineMovingSpeed) {
        SetInterest("MineMovement");
    } else if (m_live.m_State != kState_Triggered) {
        ClearInterest();
    }

    // One state is handled per update, so a mine armed here looks for creatures in the next one.
    switch (m_live.m_State) {
    case kState_Arming:
        if (uGameClock >= m_live.m_FuseEndTime) Arm();
        break;
    case kState_Armed: StepArmed(uGameClock); break;
    case kState_Triggered: StepFuse(uGameClock); break;
    case kState_Grace:
        if (uGameClock > m_live.m_GraceEndTime) {
            float fRadius = 0.0f;
            ReadTuning("TriggerRadius", fRadius);
            // The full radius is put back before Arm, so the mine does not start sensing with the
            // grace radius.
            m_live.m_Trigger.SetRadius(fRadius);
            Arm();
        }
        break;
    default: break;
    }
    return 33;
}

void MinePayload::Arm()
{
    // From here on the trigger takes part in sensing. Without a trigger the mine still counts as
    // armed, but StepArmed finds no contacts to walk.
    if (m_live.m_Trigger.IsValid()) m_live.m_Trigger.SetUpdateFlag();
    m_live.m_State = kState_Armed;
    ClearInterest();
}

void MinePayload::StepArmed(uint32_t uNow)
{
    Interaction interaction;
    bool bTriggered = false;
    // The walk is bounded by the most interactions the physics holds. The first contact that
    // counts starts the fuse, and the rest are passed over, so several creatures in one update
    // cannot start it again.
    for (uint32_t uWalked = 0; uWalked < PhysicsMan::INTERACTIONS_MAX && m_live.m_Trigger.IsValid(); ++uWalked) {
        if (!m_live.m_Trigger.NextInteraction(interaction)) break;
        if (bTriggered || !Counts(interaction)) continue;
        bTriggered = true;
        if (!IsSeen()) m_live.m_FuseLength = 0;
        // A fuse of 3000 set off at 10000 ends at 13000. For a simulated mine the length has just
        // become 0, so the next update ends it.
        m_live.m_FuseEndTime = uNow + static_cast<uint32_t>(m_live.m_FuseLength);
        SetInterest("Payload");
        XString flash;
        ReadTuning("MineFlashAnim", flash);
        PlayMeshAnim(flash.CStr(), true);
        m_live.m_NextBeepTime = uNow + kBeepInterval;
        PlayCue();
        m_live.m_State = kState_Triggered;
    }
    // The AI takes an armed mine for one that has gone off.
    if (!IsSeen()) m_live.m_State = kState_Triggered;
}

bool MinePayload::Counts(const Interaction& interaction) const
{
    if (!interaction.m_First.IsValid() || !interaction.m_Second.IsValid()) return false;
    // The trigger can stand on either side of the pair; the other side is the body to judge.
    const bool bTriggerFirst = interaction.m_First.GetIdent() == m_live.m_Trigger.GetIdent();
    const AvatarHandle& other = bTriggerFirst ? interaction.m_Second : interaction.m_First;
    TriggerSensorMask eResponse = kTrigger_Alliance1Grub;
    m_live.m_Trigger.GetSensorResponse(other.GetIdent(), eResponse);
    if (static_cast<uint32_t>(eResponse) > kMineLastAllianceResponse) return false;
    BaseEntity* pEntity = other.GetEntity();
    // Something with an alliance's response that is not a creature sets the mine off too.
    if (!pEntity || !pEntity->GetClass() || !pEntity->GetClass()->IsKindOf(&Grub::c_class)) return true;
    const GrubStats* pStats = GrubStats::GetInstance();
    const int32_t nGrub = static_cast<const Grub*>(pEntity)->GetGrubIndex();
    // A creature not yet placed in the round has no class to look up: it is no Scout.
    if (!pStats || nGrub < 0 || nGrub >= static_cast<int32_t>(GrubStats::kGrubs)) return true;
    const XString className = pStats->GetClassName(nGrub);
    // A Scout does not set off the mine, whatever its alliance.
    return QelStricmp(className.CStr(), "Scout") != 0;
}

void MinePayload::StepFuse(uint32_t uNow)
{
    if (IsSeen()) {
        XString flash;
        ReadTuning("MineFlashAnim", flash);
        // The first test protects the unsigned subtraction: with the end at 1000 and the clock at
        // 1033 the difference would wrap to 4294967263 and the warning would be missed.
        const bool bFinal = m_live.m_FuseEndTime <= uNow || m_live.m_FuseEndTime - uNow <= kFinalWarning;
        // The arming sound serves as the last warning; the IsPlaying test keeps it from being
        // started afresh at each update.
        if (m_pArm && !m_pArm->IsPlaying() && bFinal) {
            SetMeshAnimSpeed(flash.CStr(), 1.0f);
            m_pArm->PlayAt({GetAvatarPosition().x, GetAvatarPosition().y, 0.0f}, false);
        }
        if (uNow > m_live.m_NextBeepTime) {
            PlayCue();
            // Counted from now and not from the time missed, so a late update does not lead to a
            // burst of beeps.
            m_live.m_NextBeepTime = uNow + kBeepInterval;
        }
    }
    if (uNow < m_live.m_FuseEndTime) return;
    if (IsSeen()) {
        if (m_pBeep) m_pBeep->Stop(BaseSound::kStop_Now);
        if (m_pArm) m_pArm->Stop(BaseSound::kStop_Now);
    }
    // This can add the dud flag but not take it away: a dud marked at launch stays one when
    // TurnsOutDud says no.
    if (TurnsOutDud()) m_live.m_Flags |= kFlag_Dud;
    if (!(m_live.m_Flags & kFlag_Dud)) {
        Detonate();
        End();
        // End has run, so the dud steps below must not touch this mine.
        return;
    }
    XString flash, smoke;
    ReadTuning("MineFlashAnim", flash);
    ReadTuning("DudSmokeEffect", smoke);
    PlayMeshAnim(flash.CStr(), false);
    // A dud does not end here: it stays in play, and Update has no step for the inert state.
    m_live.m_State = kState_Inert;
    ClearInterest();
    EffectsMan* pEffects = EffectsMan::GetInstance();
    if (IsSeen() && pEffects && !smoke.IsEmpty()) {
        const XVector2f vAt = GetAvatarPosition();
        pEffects->PlayEffect(smoke.CStr(), {vAt.x, vAt.y, 0.0f});
    }
}

bool MinePayload::TurnsOutDud()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // A spare word other than 0 settles the matter before the creatures are looked at.
    if (pTurn && pTurn->GetSpareWord() != 0) return false;
    const GrubMan* pGrubs = GrubMan::GetInstance();
    if (!pGrubs) {
        QelAssertFailed(__FILE__, __LINE__, "pGrubMan != 0");
        return false;
    }
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    if (nRound < 0) return true;
    for (uint32_t i = 0; i < pGrubs->GetNumGrubs(); ++i) {
        const Grub* pGrub = pGrubs->GetGrubByIndex(i);
        // Negative numbers must go before the casts below, where -1 would turn into 4294967295.
        if (!pGrub || pGrub->GetTeam() < 0 || pGrub->GetIndexInTeam() < 0) continue;
        const uint32_t uTeam = static_cast<uint32_t>(pGrub->GetTeam());
        const uint32_t uUnit = static_cast<uint32_t>(pGrub->GetIndexInTeam());
        // A creature outside the round's teams or their sizes has no entry there, so it is passed
        // over before the lookup.
        if (uTeam >= MatchSpec::GetNumRoundTeams(static_cast<uint32_t>(nRound)) ||
            uUnit >= MatchSpec::GetNumRoundTeamGrubs(static_cast<uint32_t>(nRound), uTeam))
            continue;
        if (MatchSpec::GetHealth(static_cast<uint32_t>(nRound), uTeam, uUnit) == kMineNoDudEntry) return false;
    }
    return true;
}

// ---- Contacts, stories and cues -------------------------------------------------------------------

void MinePayload::PreEmptSpeech()
{
    LiveLevel::PreEmptSpeech();
    XString speech;
    ReadTuning("PreEmptSpeech", speech);
    float fRestitution = 0.0f;
    ReadTuning("Restitution", fRestitution);
    // Launch gave the body no bounce and kept it upright; both are undone here.
    GetAvatar().SetElasticity(fRestitution);
    ClearFlag(kFlag_Vertical);
    ClearInterest();
    ClearDeadline();
}

void MinePayload::UpdateCollisionInfo()
{
    LiveLevel::UpdateCollisionInfo();
    // The flags are added to those the base has just set, and the table is indexed by the body's
    // ident.
    if (GetAvatar().IsValid()) CollisionResponseTables::Payload(GetAvatar().GetIdent()).m_uFlags |= kMineResponseFlags;
}

bool MinePayload::ApplyStory(uint32_t uStoryId)
{
    StoryReader* pReader = StoryHelper::GetInstance().GetReader();
    if (pReader) {
        pReader->Setup(uStoryId);
        float fValue = 0.0f;
        // The value read is not used; that the story has the word at all is what counts.
        const bool bPulse = XSUCCEEDED(pReader->Query("EMP", fValue));
        const bool bLightning = XSUCCEEDED(pReader->Query("Lightning", fValue));
        // The reader is shared, so it is reset before the base goes through the same story.
        pReader->Reset();
        // Relies on the order of the states: those up to triggered can be disabled, which also
        // halts a burning fuse, while an inert mine stays inert.
        if (bPulse && m_live.m_State <= kState_Triggered) {
            if (IsSeen()) ShowSpark();
            m_live.m_State = kState_Disabled;
        }
        // Tested after the pulse, so a story with both words disables a working mine and arms it
        // again at once. The mine returns as armed, not triggered: a new contact starts a full
        // fuse.
        if (bLightning && m_live.m_State == kState_Disabled) {
            if (m_pSpark) m_pSpark->ReleaseMeshInstance();
            m_live.m_State = kState_Armed;
        }
    }
    return LiveLevel::ApplyStory(uStoryId);
}

void MinePayload::ShowSpark()
{
    // Resetting the animations ends the flash that StepArmed may have started.
    if (BaseMesh* pMesh = GetMesh()) pMesh->ResetAnims();
    if (!m_pSpark) return;
    // The instance exists from here until "Lightning" releases it, and Update moves it along
    // meanwhile. Its resource name was set in Launch.
    m_pSpark->CreateMeshInstance("");
    const XVector2f vAt = GetAvatarPosition();
    m_pSpark->SetPosition(vAt.x, vAt.y, 0.0f);
    m_pSpark->SetScale(kMineSparkScale, kMineSparkScale, kMineSparkScale);
    m_pSpark->SetVisible(true);
}

void MinePayload::PlayCue()
{
    if (!IsSeen() || !m_pBeep) return;
    const XVector2f vAt = GetAvatarPosition();
    m_pBeep->PlayAt({vAt.x, vAt.y, 0.0f}, false);
}

void MinePayload::OnTimeOut()
{
    // Looks at neither the state nor the dud flag: a mine that reaches its time-out explodes.
    Detonate();
    End();
}

void MinePayload::OnEnterWater()
{
    LiveLevel::OnEnterWater();
    // Water ends the mine without a call to Detonate here.
    m_live.m_State = kState_Inert;
    End();
}

void MinePayload::End()
{
    // Only the mine's own body is destroyed; a handle it does not own is forgotten.
    m_live.m_Trigger.Release();
    if (IsSeen() && m_pArm) m_pArm->Stop(BaseSound::kStop_Now);
    // The mark holds for one flight; if it stayed, the next launch would take the grace even
    // without a random drop.
    m_live.m_Flags &= ~kFlag_DroppedAtRandom;
    // The base ends last, once the mine has let go of its trigger and silenced its warning.
    LiveLevel::End();
}
