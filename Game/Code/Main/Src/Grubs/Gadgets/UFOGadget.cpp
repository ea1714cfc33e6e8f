/*
 * Moves a body from one place to another with a saucer: the player targets the body, then a free
 * destination. UpdateState does the work of the current state and AdvanceState makes the step to
 * the next, in the order Ready, ChooseObject, Arrive, Lift, ChooseDestination, Vanish, Appear,
 * Settle, Depart, Leave, Completing, Done. Timed states wait on one shared deadline. The real body
 * stays put until Vanish, while mesh copies stand in for it. Abort, ResetHelpers and Reset leave
 * that path, and m_bObjectTaken tells them whether a body must still be put down.
 */
#include "Grubs/Gadgets/UFOGadget.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/UISettings.h"
#include "Grubs/Gadgets/GadgetMesh.h"
#include "Grubs/Gadgets/GadgetTime.h"
#include "Grubs/Gadgets/MovedObject.h"
#include "Grubs/Gadgets/TargetHelper.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/PhysicsObject.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/EffectsMan.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

GRUBS_IMPLEMENT_TASK_CLASS(UFOGadget, BaseGadget, XEntityClass, &CLSID_UFOGadget);

namespace {

constexpr const char* kUFOChannels[] = {"RotateCW"};
constexpr const char* kSaucerGlowLocators[] = {"Glow1", "Glow2", "Glow3", "Glow4"};
// A quarter turn in radians.
constexpr float kSaucerTrailAngle = 1.5707964f;
// A restored deadline farther than this ahead counts as now.
constexpr float kMaxDeadlineAheadMs = 24.0f * 60.0f * 60.0f * 1000.0f;

HelperChannels& UFOChannels()
{
    static HelperChannels s_Channels(kUFOChannels);
    return s_Channels;
}

UFOLive ResetUFOLive()
{
    // Zeroes the whole run first; the fields set below are those whose empty value is not simply
    // left at zero, such as the invalid handles and the activity's -1.
    UFOLive live{};
    live.m_State = UFOGadget::kUFO_Ready;
    live.m_Input.Reset();
    live.m_Object = AvatarHandle(kPAI_Invalid, AvatarHandle::kNoKey);
    live.m_Cursor = AvatarHandle(kPAI_Invalid, AvatarHandle::kNoKey);
    live.m_Activity = -1;
    return live;
}

void SetMeshVisible(BaseMesh* pMesh, bool bVisible)
{
    if (pMesh) pMesh->SetVisible(bVisible);
}

}  // namespace

// ---- Life cycle -----------------------------------------------------------------------------------

UFOGadget::UFOGadget() : m_TargetCallback(*this)
{
    m_live = ResetUFOLive();
}

UFOGadget::~UFOGadget()
{
    // The trails may be attached to the saucer's mesh, so they are stopped before the mesh is let
    // go.
    StopTrails();
    m_pVanishSound = nullptr;
    m_pLoopSound = nullptr;
    m_pLocatorTwo = nullptr;
    m_pCopyTwo = nullptr;
    m_pLocatorOne = nullptr;
    m_pCopyOne = nullptr;
    m_pSaucer = nullptr;
    // Without the physics manager the slot is gone with it.
    if (PhysicsMan::GetInstance()) m_Cursor.Release();
}

void UFOGadget::Start()
{
    LiveLevel::Start();
    // This also wipes the run's cursor handle, which is why it is copied in again once the cursor
    // exists. The cursor, meshes and sounds are members outside the run, made only when missing,
    // so another Start reuses them.
    m_live = ResetUFOLive();
    if (!m_Cursor.IsValid()) {
        m_Cursor.Create(kAS_Circle, -1);
        if (m_Cursor.IsValid()) {
            m_Cursor.SetAngle(0.0f);
            m_Cursor.SetMass(-1.0f);
            m_Cursor.SetWorkInertia(-1.0f);
            m_Cursor.SetVelocity({0.0f, 0.0f});
            m_Cursor.SetRadius(kCursorRadius);
            m_Cursor.SetSensorByName("UFOSensor");
            // It only reports what it overlaps.
            m_Cursor.SetIntersectBits(1u << kUFO_Teleportable);
            // The cursor idles until Ready raises its update flag for targeting; Completing lowers
            // it again.
            m_Cursor.ClearUpdateFlag();
            m_Cursor.SetFlags(kAF_Active);
        } else {
            QelAssertFailed(__FILE__, __LINE__, "m_uIdent != kPAI_Invalid");
            m_Cursor = AvatarHandle();
        }
    }
    m_live.m_Cursor.Copy(m_Cursor);
    // The two copies have no mesh name yet. PickUpObject gives them the mesh of whichever body was
    // chosen.
    if (!m_pCopyOne) m_pCopyOne = MakeGadgetMesh(*this, nullptr);
    if (!m_pCopyTwo) m_pCopyTwo = MakeGadgetMesh(*this, nullptr);
    if (!m_pSaucer) {
        m_pSaucer = MakeGadgetMesh(*this, kSaucerMesh);
        if (m_pSaucer) {
            m_pSaucer->CreateMeshInstance(kSaucerLayers);
            m_pSaucer->SetVisible(false);
        }
    }
    // The loop runs over the members' addresses, so that a newly made mesh is stored in the member
    // itself.
    for (QelPtr<BaseMesh>* ppLocator : {&m_pLocatorOne, &m_pLocatorTwo}) {
        if (*ppLocator) continue;
        *ppLocator = MakeGadgetMesh(*this, kLocatorMesh);
        if (*ppLocator) {
            (*ppLocator)->CreateMeshInstance(kSaucerLayers);
            (*ppLocator)->SetVisible(false);
        }
    }
    if (!m_pLoopSound) m_pLoopSound = BaseSound::Create(kLoopSound);
    if (!m_pVanishSound) m_pVanishSound = BaseSound::Create(kVanishSound);
    // Registering does not yet link the handler: ReleaseControls links it for a use and Reset
    // unlinks it.
    m_InputLink.Register(GetLive().m_InputNodeId, &GadgetOwnInputHandler<UFOGadget>, reinterpret_cast<uintptr_t>(this));
}

void UFOGadget::OnKill()
{
    StopTrails();
    LiveLevel::OnKill();
}

void UFOGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

bool UFOGadget::IsSoundRun() const
{
    bool bSound = true;
    // Each failed condition is reported and the checks go on, so one restore can list several
    // faults.
    const auto require = [&bSound](bool bHolds, const char* pszCondition) {
        if (bHolds) return;
        QelAssertFailed(__FILE__, __LINE__, pszCondition);
        bSound = false;
    };
    const UFOLive& ld = m_live;
    require(ld.m_State < kUFO_Max && ld.m_State != 10, "!\"Unknown UFO State!\"");
    // An invalid handle is a proper value here and means that no body is chosen.
    require(ld.m_Object.GetIdent() == kPAI_Invalid || ld.m_Object.GetIdent() < AVATARS_MAX, "m_uIdent < AVATARS_MAX");
    require(QelFinite(ld.m_OldPosition) && QelFinite(ld.m_Destination), "the UFO's places are finite");
    require(QelFinite(ld.m_fDestinationAngle) && QelFinite(ld.m_fLiftAngle) && QelFinite(ld.m_fSavedMass),
            "the UFO's angles and mass are finite");
    require(ld.m_Activity >= -1, "the UFO's activity is -1 or an id");
    require(ld.m_bObjectTaken <= 1 && ld.m_bPlaceCopy <= 1, "the UFO's flags are 0 or 1");
    return bSound;
}

void UFOGadget::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    // The restored cursor handle is overwritten with that of the cursor this gadget owns now.
    m_live.m_Cursor.Copy(m_Cursor);
    // The float deadline is kept as it is compared, but one that never passes counts as now.
    const float fNow = static_cast<float>(GameClock());
    // At clock 5000 the latest deadline accepted is 86405000 ms. The deadline is mended on its
    // own, so a bad one does not reset an otherwise good run.
    if (!QelFinite(m_live.m_fDeadline) || m_live.m_fDeadline > fNow + kMaxDeadlineAheadMs) {
        QelAssertFailed(__FILE__, __LINE__, "the UFO's deadline is within a day");
        m_live.m_fDeadline = fNow;
    }
    if (IsSoundRun()) return;
    // A taken object is put down where it was going (the destination, when it is a number).
    if (!QelFinite(m_live.m_Destination)) m_live.m_bObjectTaken = 0;
    // The handle is replaced before Reset, which may look the body up through it.
    if (m_live.m_Object.GetIdent() >= AVATARS_MAX) m_live.m_Object = AvatarHandle(kPAI_Invalid, AvatarHandle::kNoKey);
    if (!QelFinite(m_live.m_fSavedMass)) m_live.m_fSavedMass = 0.0f;
    if (!QelFinite(m_live.m_fDestinationAngle)) m_live.m_fDestinationAngle = 0.0f;
    if (!QelFinite(m_live.m_fLiftAngle)) m_live.m_fLiftAngle = 0.0f;
    // Reset puts a taken body down only in states before Depart. An unknown state could miss that
    // test, so Ready is set first.
    m_live.m_State = kUFO_Ready;
    Reset();
    // The cursor handle is carried over the wipe, because the cursor itself lives on.
    const AvatarHandle cursor = m_live.m_Cursor;
    m_live = ResetUFOLive();
    m_live.m_Cursor = cursor;
}

// ---- Controls -------------------------------------------------------------------------------------

void UFOGadget::Reset()
{
    // A taken body is given back first, while its handle, destination and mass are still in the
    // run. The state is not changed here, so callers that need another one set it themselves.
    LiveLevel::Reset();
    // Cut off after the object vanished and before it was put down: it shows at its destination.
    if (m_live.m_bObjectTaken && m_live.m_State < kUFO_Depart) GiveBackObject();
    if (TargetHelper* pTarget = GetTargetHelper()) pTarget->Stop();
    HideLocators();
    ReleaseCopies();
    if (m_pSaucer) {
        m_pSaucer->ResetAnims();
        m_pSaucer->SetVisible(false);
    }
    StopTrails();
    RemoveActivity();
    StopLoop();
    // Otherwise the next update would attach and show the second copy again.
    m_live.m_bPlaceCopy = 0;
    m_InputLink.Unlink();
}

void UFOGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    // Only the progress of the last use is cleared. Body, angles and mass are written afresh when
    // the next body is found and picked up.
    m_live.m_fDeadline = 0.0f;
    m_live.m_bObjectTaken = 0;
    m_live.m_bPlaceCopy = 0;
    m_live.m_State = kUFO_Ready;
    m_InputLink.Link();
}

void UFOGadget::ResetHelpers()
{
    if (m_live.m_State == kUFO_Completing || m_live.m_State == kUFO_Done) return;
    // A body in transit still has to be put down, so the state goes to Appear, and Settle then
    // gives it back. With no body taken the saucer just leaves.
    if (m_live.m_bObjectTaken) {
        m_live.m_State = kUFO_Appear;
    } else {
        GiveBackObject();
        HideLocators();
        ReleaseCopies();
        m_live.m_State = kUFO_Depart;
    }
    LiveLevel::ResetHelpers();
}

void UFOGadget::OnTurnEnding()
{
    Abort();
}

void UFOGadget::HandleOwnInput(const HelperEvent& event)
{
    ApplyHelperEvent(m_live.m_Input, UFOChannels(), event);
}

// Makes the one normal step out of each state, together with the work tied to leaving it. The
// update methods do their own work first and call this last, except in Completing.
void UFOGadget::AdvanceState()
{
    TargetHelper* pTarget = GetTargetHelper();
    switch (m_live.m_State) {
    case kUFO_Ready: m_live.m_State = kUFO_ChooseObject; break;
    case kUFO_ChooseObject:
        // Targeting stops while the saucer arrives and starts again when Lift ends, this time for
        // the destination.
        if (pTarget) pTarget->Stop();
        m_live.m_State = kUFO_Arrive;
        break;
    case kUFO_Arrive: m_live.m_State = kUFO_Lift; break;
    case kUFO_Lift:
        if (UISettings* pSettings = UISettings::GetInstance()) pSettings->ClearTargetPosition();
        if (pTarget) pTarget->Activate(&m_TargetCallback, HasFlag(kFlag_Chained));
        m_live.m_State = kUFO_ChooseDestination;
        break;
    case kUFO_ChooseDestination: m_live.m_State = kUFO_Vanish; break;
    case kUFO_Vanish:
        if (pTarget) pTarget->Stop();
        m_live.m_State = kUFO_Appear;
        break;
    case kUFO_Appear: m_live.m_State = kUFO_Settle; break;
    case kUFO_Settle: m_live.m_State = kUFO_Depart; break;
    case kUFO_Depart: m_live.m_State = kUFO_Leave; break;
    case kUFO_Leave:
        // Depart has normally stopped the loop already; StopLoop does nothing when the sound is
        // not playing, so repeating it is harmless.
        StopLoop();
        RemoveActivity();
        m_live.m_State = kUFO_Completing;
        break;
    case kUFO_Completing:
        StopLoop();
        m_live.m_State = kUFO_Done;
        break;
    default: QelAssertFailed(__FILE__, __LINE__, "Unknown UFO State!"); break;
    }
}

// ---- The target tests -----------------------------------------------------------------------------

bool UFOGadget::OnTargetPosition(const XVector2f& position)
{
    // A point from a peer or a restored block that is no number never reaches the physics.
    if (!QelFinite(position)) return false;
    // The cursor is moved before the state's test, as FindObjectAtCursor reads the cursor's
    // overlaps.
    if (m_Cursor.IsValid()) m_Cursor.SetPosition(position);
    switch (m_live.m_State) {
    case kUFO_ChooseObject: return FindObjectAtCursor();
    case kUFO_ChooseDestination:
        // The copy follows the point even where the body would not fit, so the player sees the
        // place being tested.
        if (m_pCopyOne) m_pCopyOne->SetPosition(position.x, position.y, 0.0f);
        return TestDestination(position);
    default: QelAssertFailed(__FILE__, __LINE__, "\"UFOGadget: Shouldnt be here with this state\" && 0"); return false;
    }
}

bool UFOGadget::FindObjectAtCursor()
{
    bool bFound = false;
    Interaction contact;
    while (m_Cursor.IsValid() && m_Cursor.NextInteraction(contact)) {
        if (!contact.m_First.IsValid() || !contact.m_Second.IsValid()) continue;
        // The cursor may be on either side of a contact, so the other side is taken by comparing
        // ids.
        const AvatarHandle& other = contact.m_First.GetIdent() == m_Cursor.GetIdent() ? contact.m_Second : contact.m_First;
        UFOSensorMask eResponse = static_cast<UFOSensorMask>(-1);
        // Bodies whose sensor response is not the teleportable one are passed over, leaving an
        // earlier find in place.
        if (m_Cursor.GetSensorResponse(other.GetIdent(), eResponse) != kUFO_Teleportable) continue;
        // The walk goes on to the end: the last tagged body wins.
        m_live.m_Object.Copy(other);
        bFound = true;
    }
    return bFound;
}

bool UFOGadget::TestDestination(const XVector2f& position)
{
    AvatarHandle& object = m_live.m_Object;
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    if (!object.IsValid() || !pPhysics) return false;
    // Only the query position moves: the explorer reads it with the object where it is.
    object.SetNewPosition(position);
    // The query must see the body at the angle it will land with. With a lift angle of 0.5 and a
    // destination angle of 0, the body is turned to 0, tested, and turned back to 0.5 below.
    if (object.GetAngle() != m_live.m_fDestinationAngle) object.SetAngle(m_live.m_fDestinationAngle);
    // A hit in the explorer means that the place is taken, hence the negation.
    const bool bFree = !pPhysics->QueryExplorer(object.GetIdent(), g_uLocationExplorer, kDestinationMask);
    // A blocked point leaves m_Destination at the last free one, so Vanish does not move the body
    // to a point that failed this test.
    if (bFree) m_live.m_Destination = position;
    if (object.GetAngle() != m_live.m_fLiftAngle) object.SetAngle(m_live.m_fLiftAngle);
    return bFree;
}

// ---- The update -----------------------------------------------------------------------------------

void UFOGadget::Update(GadgetUpdateRecord& record)
{
    const uint32_t uNow = record.m_Time;
    // Turning counts only while the destination is being chosen. The new angle is used by the next
    // TestDestination, so a place can become free or blocked by turning alone.
    if (m_live.m_State == kUFO_ChooseDestination && (m_live.m_Input.GetState(kInput_RotateCW) & kLatch_Pressed)) {
        m_live.m_fDestinationAngle += kRotateStep;
        if (m_pCopyOne) m_pCopyOne->SetRotation(0.0f, 0.0f, m_live.m_fDestinationAngle);
    }
    if (m_live.m_State != kUFO_Done) ClearMovement(record);
    // Vanish raises this flag from UpdateState further down, so the second copy is attached at the
    // old place one update later, with the locator's "Disappear" clip already started.
    if (m_live.m_bPlaceCopy) {
        if (m_pLocatorTwo) m_pLocatorTwo->SetPosition(m_live.m_OldPosition.x, m_live.m_OldPosition.y, 0.0f);
        if (m_pCopyTwo && m_pLocatorTwo) {
            m_pCopyTwo->AttachToMesh(m_pLocatorTwo, "locator1");
            // Once attached, position is relative to the locator, so zero puts the copy right on
            // it.
            m_pCopyTwo->SetPosition(0.0f, 0.0f, 0.0f);
            m_pCopyTwo->SetRotation(0.0f, 0.0f, m_live.m_fLiftAngle);
            m_pCopyTwo->SetVisible(true);
        }
        m_live.m_bPlaceCopy = 0;
    }
    UpdateState(record, uNow);
    LiveLevel::Update(record);
}

void UFOGadget::UpdateState(GadgetUpdateRecord& record, uint32_t uNow)
{
    TargetHelper* pTarget = GetTargetHelper();
    switch (m_live.m_State) {
    case kUFO_Ready:
        if (!record.m_bTouching || !IsDeploymentAvailable(record)) break;
        // The cursor is woken along with the target helper, in time for the search in
        // ChooseObject.
        if (pTarget) pTarget->Activate(&m_TargetCallback, HasFlag(kFlag_Chained));
        if (m_Cursor.IsValid()) m_Cursor.SetUpdateFlag();
        AdvanceState();
        break;
    case kUFO_ChooseObject: UpdateChooseObject(); break;
    case kUFO_Arrive: Arrive(uNow); break;
    case kUFO_Lift:
        // Waits out the saucer's "Start" clip, whose length Arrive put into the deadline.
        if (!IsReached(m_live.m_fDeadline, uNow)) break;
        if (m_pSaucer) {
            StopMeshClip(*m_pSaucer, "Start");
            PlayMeshClip(*m_pSaucer, "Middle", true);
        }
        // The pickup has to precede AdvanceState, which starts the destination targeting:
        // TestDestination relies on the angles stored here.
        PickUpObject();
        AdvanceState();
        // The turn clock runs while the player chooses a destination; it was stopped when the body
        // was chosen and stops again once the place is confirmed.
        if (BaseTurnStats* pTurn = BaseTurnStats::GetInstance()) pTurn->SetClockRunning(1);
        break;
    case kUFO_ChooseDestination:
        if (pTarget) pTarget->PlaceMarkers();
        UpdateChooseDestination(uNow);
        break;
    case kUFO_Vanish: Vanish(); break;
    case kUFO_Appear: Appear(uNow); break;
    case kUFO_Settle:
        if (IsReached(m_live.m_fDeadline, uNow)) Settle();
        break;
    case kUFO_Depart: Depart(uNow); break;
    case kUFO_Leave:
        if (!IsReached(m_live.m_fDeadline, uNow)) break;
        if (m_pSaucer) {
            m_pSaucer->SetVisible(false);
            StopMeshClip(*m_pSaucer, "End");
        }
        StopTrails();
        AdvanceState();
        break;
    case kUFO_Completing:
        // The state is already Done when Complete runs.
        AdvanceState();
        Complete();
        if (m_Cursor.IsValid()) m_Cursor.ClearUpdateFlag();
        break;
    case kUFO_Done:
        // Abort can jump here straight from ChooseObject without stopping the helper, so it is
        // stopped in this state.
        if (pTarget) pTarget->Stop();
        RemoveActivity();
        break;
    default: QelAssertFailed(__FILE__, __LINE__, "!\"Unknown UFO State!\""); break;
    }
}

void UFOGadget::UpdateChooseObject()
{
    TargetHelper* pTarget = GetTargetHelper();
    if (!pTarget) return;
    pTarget->PlaceMarkers();
    ShowLookOnHolder();
    // A finished tick means either a cancel or a confirmed body, told apart below.
    if (pTarget->Tick()) {
        if (pTarget->IsCancelled()) {
            // Cancelling at this stage comes before OnDeployment, so no deployment is counted.
            // Done is set after Reset, which leaves the state alone.
            Reset();
            m_live.m_State = kUFO_Done;
            return;
        }
        // The use is counted once a body is confirmed; a later cancel of the destination does not
        // take it back.
        OnDeployment();
        AdvanceState();
        if (BaseTurnStats* pTurn = BaseTurnStats::GetInstance()) pTurn->SetClockRunning(0);
    }
    PlayTargetRejectSound();
}

void UFOGadget::UpdateChooseDestination(uint32_t uNow)
{
    (void)uNow;
    TargetHelper* pTarget = GetTargetHelper();
    if (!pTarget) return;
    // The gadget itself moves with the cursor, and keeps its own position when there is no cursor.
    SetPosition(m_Cursor.IsValid() ? m_Cursor.GetPosition().x : GetLive().m_Position.x,
                m_Cursor.IsValid() ? m_Cursor.GetPosition().y : GetLive().m_Position.y);
    const XVector2f at = pTarget->GetTarget();
    if (m_pSaucer && QelFinite(at)) m_pSaucer->SetPosition(at.x, at.y + kSaucerHeight, kSaucerDepth);
    // Testing on each update, and not just when the point moves, also takes in a turn made since
    // the last test.
    OnTargetPosition(at);
    if (m_pCopyOne) m_pCopyOne->SetShaderFloat("GhostNum", 1.0f);
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // Gives up when the turn time is below one second or damage has been counted. A time of 999
    // gives 0 + 1 = 1 and abandons; 1000 gives 2 and goes on.
    bool bAbandon = pTurn && (pTurn->GetTurnTime() / 1000 + 1 <= 1 || pTurn->GetDamaged(0) != 0);
    if (pTarget->Tick()) {
        if (pTarget->IsCancelled()) {
            // Unlike a cancel in ChooseObject this goes through Abort, because the saucer is on
            // screen and has to fly off.
            bAbandon = true;
        } else {
            AdvanceState();
            if (BaseTurnStats* pStats = BaseTurnStats::GetInstance()) pStats->SetClockRunning(0);
        }
    }
    PlayTargetRejectSound();
    // If the place was confirmed in this same update, the state is already Vanish, which Abort
    // leaves alone, so the move still goes through.
    if (bAbandon) Abort();
}

void UFOGadget::Arrive(uint32_t uNow)
{
    if (m_pSaucer) {
        PlayMeshClip(*m_pSaucer, "Loop", true);
        PlayMeshClip(*m_pSaucer, "Start");
    }
    StartTrails();
    const TargetHelper* pTarget = GetTargetHelper();
    // Without a target helper the saucer comes to the holder.
    const XVector2f at = pTarget ? pTarget->GetTarget() : GetHolderPosition();
    if (m_pSaucer && QelFinite(at)) {
        m_pSaucer->SetPosition(at.x, at.y + kSaucerHeight, kSaucerDepth);
        m_pSaucer->SetVisible(true);
    }
    AddGadgetActivity(m_live.m_Activity, kActivityType);
    if (m_Cursor.IsValid()) SetPosition(m_Cursor.GetPosition().x, m_Cursor.GetPosition().y);
    if (m_pLoopSound && !IsSimulating()) {
        m_pLoopSound->SetAttachTarget(GetHandle());
        m_pLoopSound->Start(0);
    }
    const float fStart = m_pSaucer ? MeshClipSeconds(*m_pSaucer, "Start") : 0.0f;
    // A 1.5 s clip begun at 20000 ms gives a deadline of 21500. Without a saucer the length is 0,
    // and Lift is not held up.
    m_live.m_fDeadline = static_cast<float>(uNow) + 1000.0f * fStart;
    AdvanceState();
}

void UFOGadget::PickUpObject()
{
    PhysicsObject* pObject = FindObject();
    if (!pObject) {
        QelAssertFailed(__FILE__, __LINE__, "pTargetObj");
        return;
    }
    // The body is not moved yet: both copies take on its mesh, one to show the destination and one
    // to vanish from the old place.
    for (BaseMesh* pCopy : {m_pCopyOne.operator->(), m_pCopyTwo.operator->()}) {
        if (!pCopy) continue;
        pCopy->SetResourceName(pObject->GetMeshName());
        pCopy->CreateMeshInstance(kCopyLayers);
    }
    AvatarHandle& body = m_live.m_Object;
    if (m_pCopyOne) m_pCopyOne->SetRotation(0.0f, 0.0f, 0.0f);
    m_live.m_fDestinationAngle = 0.0f;
    // The body's angle is saved before it is straightened, as TestDestination and Vanish both turn
    // it back to this value.
    m_live.m_fLiftAngle = body.GetAngle();
    if (m_live.m_fLiftAngle != 0.0f) body.SetAngle(0.0f);
    // Kept for GiveBackObject, which hands it over when the body returns to play.
    m_live.m_fSavedMass = body.GetMass();
    const XVector2f at = body.GetPosition();
    if (m_pLocatorOne) m_pLocatorOne->SetPosition(at.x, at.y, 0.0f);
    // The copy waits at the parking place until a target position moves it.
    if (m_pCopyOne) m_pCopyOne->SetPosition(kMeshParking, kMeshParking, kMeshParking);
    SetMeshVisible(m_pCopyTwo, false);
    if (!IsSimulating()) PlayOneShot(kPickupSound, at);
}

void UFOGadget::Vanish()
{
    // Set before the body is touched, so that a cut-off from here on knows it must be put down.
    m_live.m_bObjectTaken = 1;
    AvatarHandle& body = m_live.m_Object;
    // The old place is read before the body moves below, since the second copy has to vanish from
    // there. A dead handle falls back to the destination.
    m_live.m_OldPosition = body.IsValid() ? body.GetPosition() : m_live.m_Destination;
    m_live.m_bPlaceCopy = 1;
    if (m_pLocatorTwo) PlayMeshClip(*m_pLocatorTwo, "Disappear");
    if (PhysicsObject* pObject = FindObject()) {
        MovedObject::Take(*pObject);
        body.SetPosition(m_live.m_Destination);
        // The body arrives at its old angle; Appear turns it to the chosen one.
        body.SetAngle(m_live.m_fLiftAngle);
    }
    SetMeshVisible(m_pCopyOne, false);
    SetMeshVisible(m_pLocatorOne, false);
    if (m_pVanishSound && !IsSimulating()) m_pVanishSound->Start(0);
    AdvanceState();
}

void UFOGadget::Appear(uint32_t uNow)
{
    // Ends the ghost look set while the destination was being chosen, as the copy now stands for
    // the arriving body.
    if (m_pCopyOne) m_pCopyOne->SetShaderFloat("GhostNum", 0.0f);
    if (m_pLocatorOne) m_pLocatorOne->SetPosition(m_live.m_Destination.x, m_live.m_Destination.y, 0.0f);
    if (m_pCopyOne && m_pLocatorOne) {
        m_pCopyOne->AttachToMesh(m_pLocatorOne, "locator1");
        // From here the copy's place is relative to the locator, whose "Appear" clip starts below.
        m_pCopyOne->SetPosition(0.0f, 0.0f, 0.0f);
        m_pCopyOne->SetRotation(0.0f, 0.0f, m_live.m_fDestinationAngle);
    }
    if (m_live.m_Object.IsValid()) m_live.m_Object.SetAngle(m_live.m_fDestinationAngle);
    float fAppear = 0.0f;
    if (m_pLocatorOne) {
        PlayMeshClip(*m_pLocatorOne, "Appear");
        fAppear = MeshClipSeconds(*m_pLocatorOne, "Appear");
    }
    // Settle waits for this clip. Without a locator the wait is zero.
    m_live.m_fDeadline = static_cast<float>(uNow) + 1000.0f * fAppear;
    AdvanceState();
}

void UFOGadget::Settle()
{
    // The real body returns in the same update in which the copies go, so one takes over from the
    // other.
    GiveBackObject();
    HideLocators();
    ReleaseCopies();
    AdvanceState();
}

void UFOGadget::Depart(uint32_t uNow)
{
    // Depart is reached after Settle and also from Abort or ResetHelpers, where the loop may still
    // be sounding.
    StopLoop();
    if (!IsSimulating()) SoundMan::PlayAtTurnPosition(kOutSound);
    float fEnd = 0.0f;
    if (m_pSaucer) {
        StopMeshClip(*m_pSaucer, "Middle");
        PlayMeshClip(*m_pSaucer, "End");
        fEnd = MeshClipSeconds(*m_pSaucer, "End");
    }
    // Leave hides the saucer once the "End" clip has run; without a saucer it has nothing to wait
    // for.
    m_live.m_fDeadline = static_cast<float>(uNow) + 1000.0f * fEnd;
    AdvanceState();
}

void UFOGadget::Abort()
{
    // What an abort does depends on how far the move has come. Before a body is confirmed the
    // gadget is simply done. With the saucer out but the body untouched, the saucer departs. From
    // Vanish on nothing changes, so the move runs to its end and the body is put down.
    switch (m_live.m_State) {
    case kUFO_Ready:
    case kUFO_ChooseObject: m_live.m_State = kUFO_Done; break;
    case kUFO_Arrive:
    case kUFO_Lift:
    case kUFO_ChooseDestination:
        if (TargetHelper* pTarget = GetTargetHelper()) pTarget->Stop();
        HideLocators();
        ReleaseCopies();
        m_live.m_State = kUFO_Depart;
        break;
    default: break;
    }
}

// ---- The object and the parts ---------------------------------------------------------------------

PhysicsObject* UFOGadget::FindObject() const
{
    return MovedObject::Find(m_live.m_Object);
}

void UFOGadget::GiveBackObject()
{
    PhysicsObject* pObject = FindObject();
    if (!pObject) return;
    // A body that was never taken keeps its place and angle. For a taken one the destination is
    // used only when finite, while the angle is set in either case.
    if (m_live.m_bObjectTaken) {
        AvatarHandle& body = m_live.m_Object;
        if (QelFinite(m_live.m_Destination)) body.SetPosition(m_live.m_Destination);
        body.SetAngle(m_live.m_fDestinationAngle);
    }
    MovedObject::GiveBack(*pObject, m_live.m_fSavedMass, m_live.m_bObjectTaken != 0);
    // Cleared after GiveBack has read it, so a second call does not move the body again.
    m_live.m_bObjectTaken = 0;
}

void UFOGadget::HideLocators()
{
    for (BaseMesh* pLocator : {m_pLocatorOne.operator->(), m_pLocatorTwo.operator->()}) {
        if (!pLocator) continue;
        pLocator->SetVisible(false);
        pLocator->ResetAnims();
    }
}

void UFOGadget::ReleaseCopies()
{
    // The copies are detached from their locators before their mesh instances are released; the
    // mesh objects stay for the next use.
    if (m_pCopyOne && m_pLocatorOne) m_pLocatorOne->DetachMesh(m_pCopyOne);
    if (m_pCopyTwo && m_pLocatorTwo) m_pLocatorTwo->DetachMesh(m_pCopyTwo);
    for (BaseMesh* pCopy : {m_pCopyOne.operator->(), m_pCopyTwo.operator->()})
        if (pCopy) pCopy->ReleaseMeshInstance();
}

void UFOGadget::StartTrails()
{
    EffectsMan* pEffects = IsSimulating() ? nullptr : EffectsMan::GetInstance();
    if (!pEffects) return;
    for (uint32_t n = 0; n < kTrails; ++n) {
        // A handle that is still held is reused, so starting again does not create a second effect
        // for the same trail.
        if (m_anTrails[n] < 0) m_anTrails[n] = pEffects->CreateParticleEffect(kTrailEffect);
        if (m_anTrails[n] < 0) continue;
        pEffects->StartEffectAt(m_anTrails[n], 0.0f, 0.0f);
    }
    for (uint32_t n = 0; n < kTrails; ++n) {
        // A handle outside the effects table is treated as none.
        if (m_anTrails[n] < 0) continue;
        if (m_anTrails[n] >= static_cast<int32_t>(EffectsMan::kMaxParticleEffects)) {
            QelAssertFailed(__FILE__, __LINE__, "(ParticleID<kMaxParticleEffects) && \"Invalid Particle Handle\"");
            m_anTrails[n] = -1;
            continue;
        }
        // The trail's number picks its locator name, so kTrails must not exceed the four names in
        // the table.
        if (m_pSaucer) pEffects->AttachEffectToLocator(m_anTrails[n], m_pSaucer, kSaucerGlowLocators[n]);
        pEffects->SetEffectOrientation(m_anTrails[n], {0.0f, 0.0f, kSaucerTrailAngle});
    }
}

void UFOGadget::StopTrails()
{
    EffectsMan* pEffects = EffectsMan::GetInstance();
    // The loop takes references because each handle is set to -1 afterwards, which makes repeated
    // calls from OnKill, Reset and the destructor harmless.
    for (int32_t& nTrail : m_anTrails) {
        if (nTrail < 0) continue;
        // A handle beyond the table is reported and dropped without reaching the effects manager.
        if (nTrail >= static_cast<int32_t>(EffectsMan::kMaxParticleEffects)) {
            QelAssertFailed(__FILE__, __LINE__, "(ParticleID<kMaxParticleEffects) && \"Invalid Particle Handle\"");
        } else if (pEffects) {
            pEffects->StopEffect(nTrail, true);
            pEffects->DestroyParticleEffect(nTrail);
        }
        nTrail = -1;
    }
}

void UFOGadget::RemoveActivity()
{
    RemoveGadgetActivity(m_live.m_Activity);
}

void UFOGadget::StopLoop()
{
    if (m_pLoopSound && m_pLoopSound->IsPlaying()) m_pLoopSound->Stop(BaseSound::kStop_KeyOff);
}
