/*
 * Runs a use as a chain of states: the player picks a spot, a winged creature flies in, the player
 * steps through the theme's objects as a ghost, the chosen one is spawned and held, steered to a
 * free place and dropped, and the creature leaves. Update applies input in PreStep, then
 * UpdateState does the work of the current state and AdvanceState makes the normal step to the
 * next one. Cancels, failed spawns and vanished objects branch to kSpawner_Release, where LetGo
 * gives back whatever is held. The state, the held object's handle and its saved mass live in
 * m_live; meshes, sound and trails do not.
 */
#include "Grubs/Gadgets/PobjectSpawnerGadget.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/UISettings.h"
#include "Grubs/Gadgets/GadgetMan.h"
#include "Grubs/Gadgets/GadgetMesh.h"
#include "Grubs/Gadgets/GadgetTime.h"
#include "Grubs/Gadgets/MovedObject.h"
#include "Grubs/Gadgets/TargetHelper.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Game/ThemeMan.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/PhysicsObject.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/EffectsMan.h"
#include "Grubs/World/SceneryMan.h"

#include "QelScript/QelScript.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

GRUBS_IMPLEMENT_TASK_CLASS(PobjectSpawnerGadget, BaseGadget, XEntityClass, &CLSID_PobjectSpawnerGadget);

namespace {

constexpr const char* kSpawnerChannels[] = {"RotateCW", "TargetSelect"};
// FlyIn indexes this by trail number, so it needs at least kTrails entries.
constexpr const char* kGlowLocators[] = {"Glow1", "Glow2", "Glow3", "Glow4"};
constexpr float kTrailAngle = 1.5707964f;
constexpr const char* kUnknownState = "!\"Unknown PobjectSpawner State!\"";
constexpr const char* kInvalidAvatar = "m_Ld.m_TargetAvatar.IsValid()&&\"Avatar invalid, has it been destroyed?\"";
// A restored float time farther than this ahead cannot come from a clip.
constexpr float kMaxAnimationAheadMs = 24.0f * 60.0f * 60.0f * 1000.0f;

HelperChannels& SpawnerChannels()
{
    static HelperChannels s_Channels(kSpawnerChannels);
    return s_Channels;
}

// Zero-filling is not enough for two fields: 0 passes as an activity id and as an avatar index in
// IsSoundRun, so "none" has to be written as -1 and kPAI_Invalid.
PobjectSpawnerLive ResetSpawnerLive()
{
    PobjectSpawnerLive live{};
    live.m_State = PobjectSpawnerGadget::kSpawner_Ready;
    live.m_Input.Reset();
    live.m_Activity = -1;
    live.m_TargetAvatar = AvatarHandle(kPAI_Invalid, AvatarHandle::kNoKey);
    return live;
}

}  // namespace

// ---- Life cycle -----------------------------------------------------------------------------------

PobjectSpawnerGadget::PobjectSpawnerGadget() : m_TargetCallback(*this)
{
    m_live = ResetSpawnerLive();
}

PobjectSpawnerGadget::~PobjectSpawnerGadget()
{
    DestroyTrails();
    m_pSound = nullptr;
    m_pGhost = nullptr;
    m_pWinged = nullptr;
}

void PobjectSpawnerGadget::Start()
{
    LiveLevel::Start();
    m_live = ResetSpawnerLive();
    // The null tests let a repeated Start keep the meshes it already has. The winged mesh gets its
    // instance here once and is then only shown and hidden, while the ghost gets a new instance
    // for each object chosen.
    if (!m_pGhost) m_pGhost = MakeGadgetMesh(*this, kGhostMesh);
    if (!m_pWinged) {
        m_pWinged = MakeGadgetMesh(*this, kWingedMesh);
        if (m_pWinged) {
            m_pWinged->CreateMeshInstance(kWingedLayers);
            m_pWinged->SetVisible(false);
        }
    }
    if (!m_pSound) m_pSound = BaseSound::Create("");
    m_InputLink.Register(GetLive().m_InputNodeId, &GadgetOwnInputHandler<PobjectSpawnerGadget>, reinterpret_cast<uintptr_t>(this));
}

void PobjectSpawnerGadget::OnKill()
{
    DestroyTrails();
    StopSound();
    LiveLevel::OnKill();
}

void PobjectSpawnerGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

// The checks do not stop at the first failure, so one bad restore reports each broken field among
// them; only the deadline test at the end is skipped once another has failed. A state of 7 is
// refused although it lies inside the range.
bool PobjectSpawnerGadget::IsSoundRun() const
{
    bool bSound = true;
    const auto require = [&bSound](bool bHolds, const char* pszCondition) {
        if (bHolds) return;
        QelAssertFailed(__FILE__, __LINE__, pszCondition);
        bSound = false;
    };
    const PobjectSpawnerLive& ld = m_live;
    require(ld.m_State >= kSpawner_Ready && ld.m_State < kSpawner_Max && ld.m_State != 7, kUnknownState);
    require(ld.m_TargetAvatar.GetIdent() == kPAI_Invalid || ld.m_TargetAvatar.GetIdent() < AVATARS_MAX,
            "m_uIdent < AVATARS_MAX");
    require(QelFinite(ld.m_TargetPosition) && QelFinite(ld.m_fRotation) && QelFinite(ld.m_fRestingAngle) &&
                QelFinite(ld.m_fSavedMass),
            "the object spawner's place, angles and mass are finite");
    // Only the far side is bounded, as an end already past just lets the wait finish. At a clock
    // of 5000 ms an end of up to 86405000 is accepted.
    require(QelFinite(ld.m_fAnimationEnd) && ld.m_fAnimationEnd <= static_cast<float>(GameClock()) + kMaxAnimationAheadMs,
            "the object spawner's animation end is within a day");
    require(ld.m_Activity >= -1, "the object spawner's activity is -1 or an id");
    require(ld.m_bForceValid <= 1 && ld.m_bReserved == 0, "the object spawner's flags are 0 or 1");
    return bSound && IsRestoredDeadline(ld.m_PostWaitDeadline, "the object spawner's post-wait is within a day");
}

// The order matters for a bad run. The avatar index and the mass are made usable first, because
// FindObject and GiveBack work from them; the object is given back while the handle still names
// it; and m_live is replaced only after Reset, which still needs m_Activity to remove the
// activity.
void PobjectSpawnerGadget::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    if (IsSoundRun()) return;
    // A created object is never left hidden and held: it is dropped where it is.
    if (m_live.m_TargetAvatar.GetIdent() >= AVATARS_MAX) m_live.m_TargetAvatar = AvatarHandle(kPAI_Invalid, AvatarHandle::kNoKey);
    if (!QelFinite(m_live.m_fSavedMass)) m_live.m_fSavedMass = 0.0f;
    // A handle names an object only while it is held (the drop lets it go).
    if (PhysicsObject* pObject = FindObject()) MovedObject::GiveBack(*pObject, m_live.m_fSavedMass, true);
    m_live.m_State = kSpawner_Ready;
    Reset();
    m_live = ResetSpawnerLive();
}

// ---- Controls -------------------------------------------------------------------------------------

void PobjectSpawnerGadget::Reset()
{
    LiveLevel::Reset();
    if (TargetHelper* pTarget = GetTargetHelper()) pTarget->Stop();
    if (m_pGhost) m_pGhost->ReleaseMeshInstance();
    if (m_pWinged) {
        m_pWinged->ResetAnims();
        m_pWinged->SetVisible(false);
    }
    DestroyTrails();
    RemoveActivity();
    StopSound();
    // Nothing is carried once the gadget is put away.
    SetCarried(false);
    m_InputLink.Unlink();
}

// Prepares a fresh use: counter 0 makes the first entry of the theme's list the first choice. The
// handle is overwritten without a drop, so no object may be held when this runs. Input is linked
// last, after the fields it acts on have been set.
void PobjectSpawnerGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    bool bForce = false;
    ReadTweak("ForceTagetPositionValid", bForce);
    m_live.m_bForceValid = bForce ? 1 : 0;
    m_live.m_fAnimationEnd = 0.0f;
    m_live.m_bReserved = 0;
    m_live.m_State = kSpawner_Ready;
    m_live.m_ObjectCounter = 0;
    m_live.m_TargetAvatar = AvatarHandle(kPAI_Invalid, AvatarHandle::kNoKey);
    m_InputLink.Link();
}

// Any state other than Finish and Done is sent to Release, so that the next update runs LetGo and
// a held object is not left behind. Those two are spared because the creature has already gone.
void PobjectSpawnerGadget::ResetHelpers()
{
    if (m_live.m_State != kSpawner_Finish && m_live.m_State != kSpawner_Done) {
        if (m_pGhost) m_pGhost->ReleaseMeshInstance();
        m_live.m_State = kSpawner_Release;
    }
    LiveLevel::ResetHelpers();
}

// Before the creature has flown in there is nothing to send away, so the use ends at once; the
// target helper is then stopped by the Done state. From FlyIn to Steer it leaves through Release.
// Later states ignore the call, so a second cancel cannot start the departure again.
void PobjectSpawnerGadget::Cancel()
{
    switch (m_live.m_State) {
    case kSpawner_Ready:
    case kSpawner_PickSpot: m_live.m_State = kSpawner_Done; break;
    case kSpawner_FlyIn:
    case kSpawner_Arrive:
    case kSpawner_Choose:
    case kSpawner_Create:
    case kSpawner_Steer:
        if (TargetHelper* pTarget = GetTargetHelper()) pTarget->Stop();
        if (m_pGhost) m_pGhost->ReleaseMeshInstance();
        m_live.m_State = kSpawner_Release;
        break;
    default: break;
    }
}

void PobjectSpawnerGadget::HandleOwnInput(const HelperEvent& event)
{
    ApplyHelperEvent(m_live.m_Input, SpawnerChannels(), event);
}

// Makes one normal step and does what belongs to leaving the old state; the work within a state is
// in UpdateState. Done has no successor, so a call there is reported as an unknown state.
void PobjectSpawnerGadget::AdvanceState()
{
    TargetHelper* pTarget = GetTargetHelper();
    const uint32_t uNow = GameClock();
    switch (m_live.m_State) {
    case kSpawner_Ready: m_live.m_State = kSpawner_PickSpot; break;
    case kSpawner_PickSpot: m_live.m_State = kSpawner_FlyIn; break;
    case kSpawner_FlyIn: m_live.m_State = kSpawner_Arrive; break;
    case kSpawner_Arrive:
        // The helper is stopped and activated again so that choosing starts a new targeting run
        // instead of going on with the one that confirmed the landing spot.
        if (pTarget) pTarget->Stop();
        if (UISettings* pSettings = UISettings::GetInstance()) pSettings->ClearTargetPosition();
        if (pTarget) pTarget->Activate(&m_TargetCallback, HasFlag(kFlag_Chained));
        m_live.m_State = kSpawner_Choose;
        break;
    case kSpawner_Choose: m_live.m_State = kSpawner_Create; break;
    case kSpawner_Create:
        // Reached only when Spawn has an object in hand. A failed spawn goes through Cancel
        // instead, so OnDeployment is not called for it.
        OnDeployment();
        SetCarried(true);
        m_live.m_State = kSpawner_Steer;
        break;
    case kSpawner_Steer:
        SetCarried(false);
        m_live.m_State = kSpawner_Release;
        break;
    case kSpawner_Release: m_live.m_State = kSpawner_FlyOut; break;
    case kSpawner_FlyOut: {
        StopSound();
        float fSeconds = 0.0f;
        ReadTweak("PostWaitDelay", fSeconds);
        // A delay of 2 seconds at clock 30000 gives a deadline of 32000, and PostWait goes on from
        // that very millisecond. If the tweak leaves fSeconds at 0, the next update already
        // passes.
        m_live.m_PostWaitDeadline = MsAfter(uNow, SecondsToMs(fSeconds));
        m_live.m_State = kSpawner_PostWait;
        break;
    }
    case kSpawner_PostWait:
        RemoveActivity();
        m_live.m_State = kSpawner_Finish;
        break;
    case kSpawner_Restart:
        StopSound();
        m_live.m_State = kSpawner_Ready;
        break;
    case kSpawner_Finish:
        StopSound();
        m_live.m_State = kSpawner_Done;
        break;
    default: QelAssertFailed(__FILE__, __LINE__, kUnknownState); break;
    }
}

// ---- The target -----------------------------------------------------------------------------------

bool PobjectSpawnerGadget::SetTarget(float x, float y)
{
    // A point from a peer or a restored block that is no number never reaches the physics.
    if (!QelFinite(x) || !QelFinite(y)) return false;
    switch (m_live.m_State) {
    case kSpawner_PickSpot: m_live.m_TargetPosition = {x, y}; return true;
    case kSpawner_Choose:
        if (m_pGhost) m_pGhost->SetPosition(x, y, 0.0f);
        m_live.m_TargetPosition = {x, y};
        return false;
    case kSpawner_Steer: {
        if (!IsTargetAvatarUsable(kInvalidAvatar)) return false;
        const bool bAccepted = TryPlace(x, y);
        if (bAccepted) m_live.m_TargetPosition = {x, y};
        // After a refusal this is still the last accepted place, so ghost and body stay together
        // there: with (100, 50) accepted and (120, 50) blocked, both are set to (100, 50). The
        // body is moved by hand, so its bounds have to be refreshed afterwards.
        const XVector2f at = m_live.m_TargetPosition;
        if (m_pGhost) m_pGhost->SetPosition(at.x, at.y, 0.0f);
        m_live.m_TargetAvatar.SetPosition(at);
        if (PhysicsMan* pPhysics = PhysicsMan::GetInstance()) pPhysics->RefreshAvatarBounds(m_live.m_TargetAvatar.GetIdent());
        return bAccepted;
    }
    default:
        QelAssertFailed(__FILE__, __LINE__, "\"PobjectSpawnerGadget: Shouldnt be here with this state\" && 0");
        return false;
    }
}

// Tests the place with the body turned as the player sees the ghost, then puts the body back to
// its resting angle; DropObject applies the shown rotation for good. A place is free when the
// explorer query finds nothing under kPlaceMask, and without a physics manager no place is.
bool PobjectSpawnerGadget::TryPlace(float x, float y)
{
    AvatarHandle& body = m_live.m_TargetAvatar;
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    if (!pPhysics) return false;
    // The explorer reads the predicted pose and puts the body back where it is.
    body.SetNewPosition({x, y});
    body.SetAngle(m_live.m_fRotation);
    const bool bFree = !pPhysics->QueryExplorer(body.GetIdent(), g_uLocationExplorer, kPlaceMask);
    if (bFree) m_live.m_TargetPosition = {x, y};
    body.SetAngle(m_live.m_fRestingAngle);
    return bFree;
}

// A false answer has already changed the state through Cancel, so a caller must not touch the body
// afterwards and must not assume that it is still steering.
bool PobjectSpawnerGadget::IsTargetAvatarUsable(const char* pszCondition)
{
    if (m_live.m_TargetAvatar.IsValid()) return true;
    // The object went (burst, or a restore named another): nothing is written through the handle
    // and the creature leaves.
    QelAssertFailed(__FILE__, __LINE__, pszCondition);
    Cancel();
    return false;
}

// ---- The update -----------------------------------------------------------------------------------

void PobjectSpawnerGadget::Update(GadgetUpdateRecord& record)
{
    PreStep();
    if (m_live.m_State != kSpawner_Done) ClearMovement(record);
    UpdateState(record, record.m_Time);
    LiveLevel::Update(record);
}

// RotateCW has two meanings: a step picks the next object while choosing, and holding it turns the
// object while steering, by kRotateStep per update. If both channels step in one frame while
// choosing, RotateCW wins and the confirmation is not acted on.
void PobjectSpawnerGadget::PreStep()
{
    if (m_live.m_State == kSpawner_Choose) {
        if (m_live.m_Input.GetState(kInput_RotateCW) & kInput_Step) {
            ++m_live.m_ObjectCounter;
            if (!IsSimulating()) SoundMan::PlayAtTurnPosition(kSelectSound);
            ChooseObjectMesh();
        } else if (m_live.m_Input.GetState(kInput_TargetSelect) & kInput_Step) {
            AdvanceState();
        }
    } else if (m_live.m_State == kSpawner_Steer && (m_live.m_Input.GetState(kInput_RotateCW) & kInput_Held)) {
        m_live.m_fRotation += kRotateStep;
        if (m_pGhost) m_pGhost->SetRotation(0.0f, 0.0f, m_live.m_fRotation);
        if (IsTargetAvatarUsable(kInvalidAvatar)) m_live.m_TargetAvatar.SetAngle(m_live.m_fRotation);
    }
}

void PobjectSpawnerGadget::UpdateState(GadgetUpdateRecord& record, uint32_t uNow)
{
    TargetHelper* pTarget = GetTargetHelper();
    switch (m_live.m_State) {
    case kSpawner_Ready:
        // The gadget stays in Ready until the holder is touching something and a deployment is
        // available; the test is repeated on each update.
        if (!record.m_bTouching || !IsDeploymentAvailable(record)) break;
        if (pTarget) pTarget->Activate(&m_TargetCallback, HasFlag(kFlag_Chained));
        AdvanceState();
        break;
    case kSpawner_PickSpot: UpdatePickSpot(); break;
    case kSpawner_FlyIn: FlyIn(uNow); break;
    case kSpawner_Arrive: Arrive(uNow); break;
    case kSpawner_Choose: Steer(true); break;
    case kSpawner_Create: Spawn(); break;
    case kSpawner_Steer: Steer(false); break;
    case kSpawner_Release: LetGo(uNow); break;
    case kSpawner_FlyOut: FlyOut(uNow); break;
    case kSpawner_PostWait:
        if (uNow >= m_live.m_PostWaitDeadline) AdvanceState();
        break;
    case kSpawner_Restart:
        Reset();
        AdvanceState();
        break;
    case kSpawner_Finish: Finish(); break;
    case kSpawner_Done:
        if (pTarget) pTarget->Stop();
        RemoveActivity();
        break;
    default:
        // Only memory that no restore checked gets here: the creature leaves with what it holds.
        QelAssertFailed(__FILE__, __LINE__, kUnknownState);
        m_live.m_State = kSpawner_Release;
        break;
    }
}

void PobjectSpawnerGadget::UpdatePickSpot()
{
    TargetHelper* pTarget = GetTargetHelper();
    if (!pTarget) return;
    pTarget->PlaceMarkers();
    ShowLookOnHolder();
    if (pTarget->Tick()) {
        if (pTarget->IsCancelled()) {
            // Nothing has flown in yet, so a cancelled pick skips Release and FlyOut. The state is
            // written after Reset so that Done is what remains.
            Reset();
            m_live.m_State = kSpawner_Done;
            return;
        }
        AdvanceState();
    }
    PlayTargetRejectSound();
}

// Runs for a single update: it starts the clip, the sound and the trails, notes when the clip ends
// and steps on, leaving the waiting to Arrive. A clip of 1.2 seconds started at 20000 ends at
// 21200; without the winged mesh the length is 0. Simulated runs create no trails but get the same
// end time.
void PobjectSpawnerGadget::FlyIn(uint32_t uNow)
{
    const XVector2f at = m_live.m_TargetPosition;
    float fIn = 0.0f;
    if (m_pWinged) {
        m_pWinged->SetPosition(at.x, at.y, kWingedDepth);
        PlayMeshClip(*m_pWinged, "In");
        fIn = MeshClipSeconds(*m_pWinged, "In");
    }
    if (!IsSimulating()) SoundMan::PlayAtTurnPosition(kInSound);
    EffectsMan* pEffects = IsSimulating() ? nullptr : EffectsMan::GetInstance();
    for (uint32_t n = 0; pEffects && n < kTrails; ++n) {
        // A slot that still holds a handle is used again, so a repeated entry does not create a
        // second effect for it.
        if (m_anTrails[n] < 0) m_anTrails[n] = pEffects->CreateParticleEffect(kTrailEffect);
        // A handle outside the effects table is treated as none.
        if (m_anTrails[n] >= static_cast<int32_t>(EffectsMan::kMaxParticleEffects)) {
            QelAssertFailed(__FILE__, __LINE__, "(ParticleID<kMaxParticleEffects) && \"Invalid Particle Handle\"");
            m_anTrails[n] = -1;
        }
        if (m_anTrails[n] < 0) continue;
        pEffects->StartEffectAt(m_anTrails[n], 0.0f, 0.0f);
        if (m_pWinged) pEffects->AttachEffectToLocator(m_anTrails[n], m_pWinged, kGlowLocators[n]);
        pEffects->SetEffectOrientation(m_anTrails[n], {0.0f, 0.0f, kTrailAngle});
    }
    if (m_pWinged) m_pWinged->SetVisible(true);
    AddGadgetActivity(m_live.m_Activity, kActivityType);
    const XVector2f holder = GetHolderPosition();
    SetPosition(holder.x, holder.y);
    m_live.m_fAnimationEnd = static_cast<float>(uNow) + fIn * 1000.0f;
    AdvanceState();
}

void PobjectSpawnerGadget::Arrive(uint32_t uNow)
{
    if (!IsReached(m_live.m_fAnimationEnd, uNow)) return;
    if (m_pWinged) PlayMeshClip(*m_pWinged, "Loop", true);
    if (m_pSound && !IsSimulating()) {
        m_pSound->SetSoundId(kLoopSound);
        // The loop is tied to the gadget itself, not to the winged mesh; Steer moves the gadget to
        // the holder's position on each update.
        m_pSound->SetAttachTarget(GetHandle());
        m_pSound->Start(0);
    }
    ChooseObjectMesh();
    AdvanceState();
    // The flag goes up while the player is still choosing, before any object exists. LetGo and
    // Reset take it down again, so a cancelled choice does not leave it set.
    SetCarried(true);
}

// Serves both Choose and Steer, which differ in what a confirmed point does: while choosing it
// only puts the helper back to tracking, while steering it drops the object. Without a target
// helper nothing but the gadget's own position is updated.
void PobjectSpawnerGadget::Steer(bool bChoosing)
{
    TargetHelper* pTarget = GetTargetHelper();
    const XVector2f holder = GetHolderPosition();
    SetPosition(holder.x, holder.y);
    if (!pTarget) return;
    const XVector2f at = pTarget->GetTarget();
    if (m_pWinged && QelFinite(at)) m_pWinged->SetPosition(at.x, at.y, kWingedDepth);
    SetTarget(at.x, at.y);
    // An object that went while steering has sent the creature away already.
    if (m_live.m_State != kSpawner_Choose && m_live.m_State != kSpawner_Steer) return;
    if (m_pGhost) m_pGhost->SetShaderFloat("GhostNum", 1.0f);
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // Whole seconds are compared, so the creature leaves during the last one: in integer
    // milliseconds 999 gives 0 + 1 and leaves, 1000 gives 1 + 1 and stays. Damage to the creature
    // in turn ends the steering as well.
    bool bLeave = pTurn && (pTurn->GetTurnTime() / 1000 + 1 <= 1 || pTurn->GetDamaged(0) != 0);
    if (pTarget->Tick()) {
        if (pTarget->IsCancelled()) {
            bLeave = true;
        } else if (bChoosing) {
            // A confirmed point while choosing is no drop: the cursor goes on for the steering.
            pTarget->SetState(TargetHelper::kState_Track);
        } else {
            AdvanceState();
        }
    }
    PlayTargetRejectSound();
    // If the drop was confirmed in this same frame the state is already Release, which Cancel
    // ignores, so the confirmed drop stands.
    if (bLeave) Cancel();
}

// Creates the entry that the ghost showed, as both read it through CurrentEntry with the same
// counter. On failure the handle is still the invalid one, so the departure started by Cancel
// finds nothing to drop.
void PobjectSpawnerGadget::Spawn()
{
    XString meshName;
    XString templateName;
    SceneryMan* pScenery = SceneryMan::GetInstance();
    PhysicsObject* pObject = nullptr;
    if (CurrentEntry(meshName, templateName) && pScenery)
        pObject = pScenery->SpawnTemplateObject(templateName.CStr(), m_live.m_fRotation, -1.0f, 0, m_live.m_TargetPosition);
    if (!pObject || !pObject->GetAvatar().IsValid()) {
        // Nothing to hold: the creature leaves empty-handed.
        QelAssertFailed(__FILE__, __LINE__, "pObject");
        Cancel();
        return;
    }
    AvatarHandle& body = pObject->GetAvatar();
    m_live.m_TargetAvatar.Copy(body);
    // The mass is read before Take gets the object, because this is the value that GiveBack is
    // handed at the drop.
    m_live.m_fSavedMass = body.GetMass();
    MovedObject::Take(*pObject);
    body.ClearUpdateFlag();
    AdvanceState();
}

// Confirmed drops, cancels and ResetHelpers all meet here, so it has to work with and without a
// held object. It starts the departure once, and FlyOut waits for the end of the clip.
void PobjectSpawnerGadget::LetGo(uint32_t uNow)
{
    DropObject();
    // Also after a cancel, which comes here without the steering's own step.
    SetCarried(false);
    if (m_pGhost) m_pGhost->ReleaseMeshInstance();
    float fOut = 0.0f;
    if (m_pWinged) {
        StopMeshClip(*m_pWinged, "Loop");
        PlayMeshClip(*m_pWinged, "Out");
        fOut = MeshClipSeconds(*m_pWinged, "Out");
    }
    StopSound();
    if (!IsSimulating()) SoundMan::PlayAtTurnPosition(kOutSound);
    m_live.m_fAnimationEnd = static_cast<float>(uNow) + fOut * 1000.0f;
    AdvanceState();
}

void PobjectSpawnerGadget::DropObject()
{
    PhysicsObject* pObject = FindObject();
    if (!pObject) return;
    MovedObject::GiveBack(*pObject, m_live.m_fSavedMass, true);
    AvatarHandle& body = m_live.m_TargetAvatar;
    body.SetUpdateFlag();
    // The object lies as its copy was shown.
    body.SetAngle(m_live.m_fRotation);
    if (QelFinite(m_live.m_TargetPosition)) body.SetPosition(m_live.m_TargetPosition);
    if (PhysicsMan* pPhysics = PhysicsMan::GetInstance()) pPhysics->RefreshAvatarBounds(body.GetIdent());
    // Cleared last because body is a reference to this very handle and its index is still needed
    // for the bounds above. From here on the gadget no longer names the object and cannot drop it
    // twice.
    m_live.m_TargetAvatar = AvatarHandle(kPAI_Invalid, AvatarHandle::kNoKey);
}

void PobjectSpawnerGadget::FlyOut(uint32_t uNow)
{
    if (!IsReached(m_live.m_fAnimationEnd, uNow)) return;
    if (m_pWinged) {
        m_pWinged->SetVisible(false);
        StopMeshClip(*m_pWinged, "Out");
    }
    DestroyTrails();
    AdvanceState();
}

// The state is moved to Done before Complete or SetMoreUses is called, so code reached from them
// finds a state that Cancel and ResetHelpers leave alone.
void PobjectSpawnerGadget::Finish()
{
    AdvanceState();
    if (!HasDeploymentsLeft()) {
        Complete();
    } else if (GadgetMan* pGadgets = GadgetMan::GetInstance()) {
        pGadgets->SetMoreUses(true);
    }
}

// ---- The objects ----------------------------------------------------------------------------------

const QelScript::Datum* PobjectSpawnerGadget::CurrentEntry(XString& meshName, XString& templateName) const
{
    const QelScript::Datum* pList = ThemeMan::GetPhysicsObjects();
    const uint32_t uCount = pList ? pList->GetCount() : 0;
    // The counter only grows and wraps here: with 5 entries a counter of 7 reads index 2. The test
    // for a count of 0 keeps the remainder from dividing by zero. When null is returned, both
    // names are left as they were.
    const QelScript::Datum* pEntry = uCount != 0 ? pList->GetAt(m_live.m_ObjectCounter % uCount) : nullptr;
    const QelScript::Datum* pMesh = pEntry ? pEntry->FindNext("MeshName") : nullptr;
    if (!pMesh || pMesh->GetValue().IsEmpty()) {
        QelAssertFailed(__FILE__, __LINE__, "pMeshName");
        return nullptr;
    }
    meshName = pMesh->GetValue().CStr();
    // The template of an entry is its value, or its name (as the random objects read it).
    templateName = pEntry->GetValue().IsEmpty() ? pEntry->GetName().CStr() : pEntry->GetValue().CStr();
    return pEntry;
}

// Shows the current entry as the ghost; an entry without a mesh name leaves the previous ghost in
// place. The old instance is released before the resource name changes. Both angles return to 0,
// so a turn made for one object does not carry over to the next, and this also happens in
// simulated runs, which create no instance.
void PobjectSpawnerGadget::ChooseObjectMesh()
{
    XString meshName;
    XString templateName;
    if (!CurrentEntry(meshName, templateName) || !m_pGhost) return;
    m_pGhost->ReleaseMeshInstance();
    m_pGhost->SetResourceName(meshName.CStr());
    if (!IsSimulating()) m_pGhost->CreateMeshInstance(kGhostLayers);
    m_pGhost->SetRotation(0.0f, 0.0f, 0.0f);
    m_live.m_fRotation = 0.0f;
    m_live.m_fRestingAngle = 0.0f;
    // The ghost waits far away until SetTarget moves it to the cursor on a following update.
    m_pGhost->SetPosition(-999.0f, -999.0f, -999.0f);
    m_pGhost->UpdateMeshPosition();
}

PhysicsObject* PobjectSpawnerGadget::FindObject() const
{
    return MovedObject::Find(m_live.m_TargetAvatar);
}

// ---- The parts ------------------------------------------------------------------------------------

void PobjectSpawnerGadget::DestroyTrails()
{
    EffectsMan* pEffects = EffectsMan::GetInstance();
    for (int32_t& nTrail : m_anTrails) {
        if (nTrail < 0) continue;
        if (nTrail < static_cast<int32_t>(EffectsMan::kMaxParticleEffects) && pEffects) {
            pEffects->StopEffect(nTrail, true);
            pEffects->DestroyParticleEffect(nTrail);
        }
        nTrail = -1;
    }
}

// Called on each update in Done and from Reset, often with no activity added, so the helper has to
// accept -1.
void PobjectSpawnerGadget::RemoveActivity()
{
    RemoveGadgetActivity(m_live.m_Activity);
}

void PobjectSpawnerGadget::StopSound()
{
    if (m_pSound && m_pSound->IsPlaying()) m_pSound->Stop(BaseSound::kStop_KeyOff);
}

void PobjectSpawnerGadget::SetCarried(bool bOn) const
{
    if (GadgetMan* pGadgets = GadgetMan::GetInstance()) pGadgets->SetObjectCarried(bOn);
}
