/*
 * Shoots an unseen trigger body from the holder along the aim, takes the object it touches, lets
 * the player pick a place for it and moves it there between a vanishing and an appearing clip.
 * Update runs one step of this per call, chosen by m_State, and the steps pass data on through
 * m_live, which is also what a restore brings back. ReleaseControls must come before Fire, since
 * it makes the trigger and links the input. From BeginMove on the object is out of the world's
 * hands, so each way out has to call GiveBackObject before Finish, which does not do it.
 */
#include "Grubs/Gadgets/TelekinesisGadget.h"

#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Gadgets/AimAngleHelper.h"
#include "Grubs/Gadgets/GadgetMath.h"
#include "Grubs/Gadgets/GadgetMesh.h"
#include "Grubs/Gadgets/GadgetTime.h"
#include "Grubs/Gadgets/KamikazeGadget.h"
#include "Grubs/Gadgets/MovedObject.h"
#include "Grubs/Gadgets/TargetHelper.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Hud/HudComponents.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Physics/ContactHandlers.h"
#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/PhysicsObject.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/EffectsMan.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XBase/XString.h"
#include "XMath/QelMath.h"

GRUBS_IMPLEMENT_TASK_CLASS(TelekinesisGadget, BaseGadget, XEntityClass, &CLSID_TelekinesisGadget);

namespace {

constexpr const char* kTelekinesisChannels[] = {"Fire", "RotateCW"};
// A restored time farther than this ahead counts as not sound.
constexpr float kMaxAheadMs = 24.0f * 60.0f * 60.0f * 1000.0f;

// Built at the first call and shared by all gadgets of this class, so it must hold nothing that
// belongs to one gadget.
HelperChannels& TelekinesisChannels()
{
    static HelperChannels s_Channels(kTelekinesisChannels);
    return s_Channels;
}

// The run at rest: no object, no activity, state Done. It blanks the trigger handle too, so a
// caller that still has a trigger must write the handle back afterwards, as Start and
// OnPostRestore do.
TelekinesisLive ResetTelekinesisLive()
{
    TelekinesisLive live{};
    live.m_Trigger = AvatarHandle(kPAI_Invalid, AvatarHandle::kNoKey);
    live.m_Grabbed = AvatarHandle(kPAI_Invalid, AvatarHandle::kNoKey);
    live.m_State = TelekinesisGadget::kTelekinesis_Done;
    live.m_Input.Reset();
    live.m_fSpare = 1.0f;
    live.m_Activity = -1;
    return live;
}

// Tests the range only, not whether an avatar lives in the slot. An invalid handle passes because
// it simply means that nothing is held.
bool IsHandleInTable(const AvatarHandle& handle)
{
    return handle.GetIdent() == kPAI_Invalid || handle.GetIdent() < AVATARS_MAX;
}

}  // namespace

// ---- Life cycle -----------------------------------------------------------------------------------

TelekinesisGadget::TelekinesisGadget() : m_TargetCallback(*this)
{
    m_live = ResetTelekinesisLive();
}

TelekinesisGadget::~TelekinesisGadget()
{
    // The beam is attached to the trigger, so it is ended before the trigger's slot is released
    // below.
    StopBeam();
    m_pDepartureLocator = nullptr;
    m_pDepartureGhost = nullptr;
    m_pArrivalLocator = nullptr;
    m_pGhost = nullptr;
    m_pLoopSound = nullptr;
    // Without the physics manager the slot is gone with it.
    if (PhysicsMan::GetInstance()) m_Trigger.Release();
}

void TelekinesisGadget::Start()
{
    LiveLevel::Start();
    m_live = ResetTelekinesisLive();
    // The trigger is owned by m_Trigger; the run carries just a copy of its handle, which has to
    // be renewed whenever the run is reset or restored.
    m_live.m_Trigger.Copy(m_Trigger);
    if (!m_pLoopSound) m_pLoopSound = BaseSound::Create(kLoopSound);
    // The meshes are made without a resource. The locators get theirs in ReleaseControls, the two
    // ghosts in Grab, once the object's mesh is known. What exists from an earlier Start is kept.
    for (QelPtr<BaseMesh>* ppMesh : {&m_pGhost, &m_pArrivalLocator, &m_pDepartureGhost, &m_pDepartureLocator})
        if (!*ppMesh) *ppMesh = MakeGadgetMesh(*this, nullptr);
    // Registering does not yet open the input: ReleaseControls links it and Finish unlinks it. The
    // handler gets this gadget's address as its user value.
    m_InputLink.Register(GetLive().m_InputNodeId, &GadgetOwnInputHandler<TelekinesisGadget>, reinterpret_cast<uintptr_t>(this));
}

void TelekinesisGadget::OnKill()
{
    StopBeam();
    LiveLevel::OnKill();
}

void TelekinesisGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

bool TelekinesisGadget::IsSoundRun() const
{
    bool bSound = true;
    // Reports a failed condition and goes on, so one bad run shows its several faults at once
    // instead of the first alone.
    const auto require = [&bSound](bool bHolds, const char* pszCondition) {
        if (bHolds) return;
        QelAssertFailed(__FILE__, __LINE__, pszCondition);
        bSound = false;
    };
    const TelekinesisLive& ld = m_live;
    require(ld.m_State < kTelekinesis_Max, "the telekinesis's state is 0..7");
    require(IsHandleInTable(ld.m_Grabbed), "m_uIdent < AVATARS_MAX");
    require(QelFinite(ld.m_fAimAngle) && QelFinite(ld.m_fStep) && QelFinite(ld.m_fRotation) && QelFinite(ld.m_fGrabAngle) &&
                QelFinite(ld.m_fSavedMass) && QelFinite(ld.m_fTargetX) && QelFinite(ld.m_fTargetY),
            "the telekinesis's numbers are finite");
    // A phase end in the past is accepted, as it just ends the phase at the next update. With the
    // clock at 5000, values up to 86405000 pass.
    const float fNow = static_cast<float>(GameClock());
    require(QelFinite(ld.m_fPhaseEnd) && ld.m_fPhaseEnd <= fNow + kMaxAheadMs, "the telekinesis's phase end is within a day");
    require(ld.m_bTargetValid <= 1 && ld.m_bMoved <= 1, "the telekinesis's flags are 0 or 1");
    require(ld.m_Activity >= -1, "the telekinesis's activity is -1 or an id");
    // The end time is tested last and only when everything before it held, because && skips the
    // call otherwise.
    return bSound && IsRestoredDeadline(ld.m_EndTime, "the telekinesis's end time is within a day");
}

void TelekinesisGadget::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    // The restored handle is replaced by that of the trigger this gadget really owns, before the
    // run is judged or used.
    m_live.m_Trigger.Copy(m_Trigger);
    if (IsSoundRun()) return;
    // An object the block had hidden is put down at a target that is a number, else where it is.
    if (!IsHandleInTable(m_live.m_Grabbed)) m_live.m_Grabbed = AvatarHandle(kPAI_Invalid, AvatarHandle::kNoKey);
    if (!QelFinite(m_live.m_fTargetX) || !QelFinite(m_live.m_fTargetY)) m_live.m_bMoved = 0;
    if (!QelFinite(m_live.m_fRotation)) m_live.m_fRotation = 0.0f;
    if (!QelFinite(m_live.m_fSavedMass)) m_live.m_fSavedMass = 0.0f;
    if (m_live.m_bMoved) GiveBackObject();
    // Finish must run before the run is blanked, because it needs the stored activity id to remove
    // the activity.
    Finish();
    const AvatarHandle trigger = m_live.m_Trigger;
    m_live = ResetTelekinesisLive();
    m_live.m_Trigger = trigger;
}

// ---- Controls -------------------------------------------------------------------------------------

void TelekinesisGadget::Reset()
{
    LiveLevel::Reset();
    // BeginMove sets m_bMoved and Appearing in the same call, so between updates this is the state
    // in which the object is out. It has to be given back first: Finish sets Done, after which no
    // update would do it.
    if (m_live.m_State == kTelekinesis_Appearing) GiveBackObject();
    Finish();
}

// Makes the trigger once and keeps it for later uses; a second call with a valid trigger returns
// at once. Without physics, or when the creation fails, there is no trigger, which is why its
// users test IsValid first.
void TelekinesisGadget::MakeTrigger()
{
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    if (m_Trigger.IsValid() || !pPhysics) return;
    float fRadius = 0.0f;
    ReadTweak("AvatarRadius", fRadius);
    m_Trigger.Create(kAS_Circle, -1);
    if (!m_Trigger.IsValid()) {
        QelAssertFailed(__FILE__, __LINE__, "m_uIdent != kPAI_Invalid");
        m_Trigger = AvatarHandle();
        return;
    }
    m_Trigger.SetAngle(0.0f);
    m_Trigger.SetMass(2.0f);
    m_Trigger.SetWorkInertia(-1.0f);
    m_Trigger.SetHalfSize(0.0f, 0.0f);
    // A radius that is negative or no finite number becomes 0. Finish applies the same rule when
    // it sets the radius back.
    m_Trigger.SetRadius(QelFinite(fRadius) && fRadius > 0.0f ? fRadius : 0.0f);
    m_Trigger.SetSensorByName("TelekinesisSensor");
    Postmaster::SetupAvatarSensors("<Trigger>", m_Trigger);
    m_Trigger.SetCollideBits(0x7u);
    // The trigger waits with its update flag cleared. Fire sets the flag for the shot and Finish
    // clears it again.
    m_Trigger.ClearUpdateFlag();
    m_Trigger.SetFlags(kAF_Active);
    PlaceTrigger(GetHolderPosition());
}

void TelekinesisGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    MakeTrigger();
    m_live.m_Trigger.Copy(m_Trigger);
    // A phase end of 0 matters beyond tidiness: if there is no locator to play a clip, BeginMove
    // leaves it alone and Appearing ends at the next update.
    m_live.m_fPhaseEnd = 0.0f;
    m_live.m_fRotation = 0.0f;
    m_live.m_fGrabAngle = 0.0f;
    m_live.m_bTargetValid = 0;
    m_live.m_bMoved = 0;
    m_live.m_EndTime = 0;
    // The locators need their mesh instances before BeginMove, which attaches a ghost only when
    // both it and its locator have one.
    for (BaseMesh* pLocator : {m_pArrivalLocator.operator->(), m_pDepartureLocator.operator->()}) {
        if (!pLocator) continue;
        pLocator->SetResourceName(kLocatorMesh);
        pLocator->CreateMeshInstance(kMeshLayers);
    }
    StopLoop();
    if (!IsSimulating() && GetHolderAvatar().IsValid()) ClearLookOnHolder();
    m_live.m_State = kTelekinesis_Ready;
    m_InputLink.Link();
    SetInputNodeActive(kNode_AimAngle, true);
}

void TelekinesisGadget::ResetHelpers()
{
    // In Ending the object has already been let go and Update will call Finish and Complete
    // itself, so nothing is done here, not even the base's part.
    if (m_live.m_State == kTelekinesis_Ending) return;
    if (m_live.m_bMoved) {
        // Halted: the object, hidden at its old place, is put down where it was going.
        m_live.m_State = kTelekinesis_Halted;
        GiveBackObject();
        Finish();
    } else {
        // Nothing has been moved yet, so this mostly just forgets the object. Ending then leads to
        // Finish and Complete once the end time has passed; before any shot that time is 0, so the
        // next update in use does it.
        GiveBackObject();
        ReleaseMeshes();
        StopBeam();
        StopLoop();
        if (!IsSimulating() && GetHolderAvatar().IsValid()) ClearLookOnHolder();
        m_live.m_State = kTelekinesis_Ending;
    }
    LiveLevel::ResetHelpers();
}

void TelekinesisGadget::OnTurnEnding()
{
    // The object goes back before Finish, as in Reset. The turn's busy mark is cleared in every
    // state, but not by a simulating gadget, which leaves the turn's statistics alone.
    if (m_live.m_State == kTelekinesis_Appearing) GiveBackObject();
    if (BaseTurnStats* pTurn = IsSimulating() ? nullptr : BaseTurnStats::GetInstance()) pTurn->SetBusy(0);
    Finish();
}

void TelekinesisGadget::HandleOwnInput(const HelperEvent& event)
{
    ApplyHelperEvent(m_live.m_Input, TelekinesisChannels(), event);
}

// ---- The target test ------------------------------------------------------------------------------

bool TelekinesisGadget::IsValidTarget(const XVector2f& position)
{
    // Cleared first, so each early return below leaves the target invalid.
    m_live.m_bTargetValid = 0;
    // A point from a peer or a restored block that is no number never reaches the physics.
    if (!QelFinite(position.x) || !QelFinite(position.y)) return false;
    AvatarHandle& body = m_live.m_Grabbed;
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    if (!body.IsValid() || !pPhysics) return false;
    // The body itself is the probe: it is given the wanted place and rotation as its new ones, and
    // the query then looks for anything in its way there.
    body.SetNewPosition(position);
    body.SetNewAngle(m_live.m_fRotation);
    // A query that finds nothing means the place is free. The target is stored before the reach is
    // tested, so its coordinates count only together with m_bTargetValid.
    if (!pPhysics->QueryExplorer(body.GetIdent(), g_uLocationExplorer, kTargetMask)) {
        m_live.m_fTargetX = position.x;
        m_live.m_fTargetY = position.y;
        m_live.m_bTargetValid = 1;
    }
    float fReach = 0.0f;
    ReadTweak("MaxDistance", fReach);
    const XVector2f at = body.GetPosition();
    const float dx = position.x - at.x, dy = position.y - at.y;
    // Squares are compared, which saves the root, and the limit itself is allowed. With a reach of
    // 300, a step of 180 by 240 gives 32400 + 57600 = 90000, which is not greater, so the target
    // stays valid; 181 by 240 fails.
    if (dx * dx + dy * dy > fReach * fReach) m_live.m_bTargetValid = 0;
    // The probe turned the body to the player's rotation. Until BeginMove the object still stands
    // where it was grabbed, so its old angle is put back.
    if (body.GetNewAngle() != m_live.m_fGrabAngle) body.SetNewAngle(m_live.m_fGrabAngle);
    return m_live.m_bTargetValid != 0;
}

// ---- The update -----------------------------------------------------------------------------------

void TelekinesisGadget::Update(GadgetUpdateRecord& record)
{
    // Turning is read before the state is looked at. Turns made before an object is held have no
    // effect, since Grab sets the rotation to 0.
    if (m_live.m_Input.GetState(kInput_RotateCW) & kLatch_Pressed) {
        m_live.m_fRotation += kRotateStep;
        if (m_pGhost) m_pGhost->SetRotation(0.0f, 0.0f, m_live.m_fRotation);
    }
    if (HasFlag(kFlag_InUse)) {
        const uint32_t uNow = record.m_Time;
        // The state is read once, so a change made by a handler takes effect at the next update
        // and no two steps run in one call.
        const uint32_t uState = m_live.m_State;
        // From the shot until the object has appeared the holder may not move; in Ready it still
        // can. The range test relies on the order of the states in the enum.
        if (uState >= kTelekinesis_Seeking && uState <= kTelekinesis_Appearing) ClearMovement(record);
        switch (uState) {
        case kTelekinesis_Ready: UpdateReady(record); break;
        case kTelekinesis_Seeking:
            ShowLookOnHolder();
            MoveTrigger();
            CheckContacts();
            // CheckContacts may have just changed the state, so it is tested again: an object
            // caught at the last moment is not lost to the timer. With an end time of 5000 the
            // shot still flies at 5000 and ends at 5001.
            if (m_live.m_State == kTelekinesis_Seeking && uNow > m_live.m_EndTime) {
                StopLoop();
                if (!IsSimulating()) ClearLookOnHolder();
                m_live.m_State = kTelekinesis_Ending;
            }
            break;
        case kTelekinesis_Placing: UpdatePlacing(); break;
        case kTelekinesis_Moving: BeginMove(uNow); break;
        case kTelekinesis_Halted: break;
        case kTelekinesis_Appearing: UpdateAppearing(uNow); break;
        case kTelekinesis_Ending:
            // The end time is still the one set by Fire. A shot blocked at 3000 with an end time
            // of 5000 therefore finishes after 5000, while one whose object took longer to place
            // finishes at the next update.
            if (uNow > m_live.m_EndTime) {
                Finish();
                Complete();
            }
            break;
        case kTelekinesis_Done: break;
        default: QelAssertFailed(__FILE__, __LINE__, "the telekinesis's state is 0..7"); break;
        }
    }
    LiveLevel::Update(record);
}

void TelekinesisGadget::UpdateReady(GadgetUpdateRecord& record)
{
    // The aim and its display are brought up to date before the conditions for firing are tested,
    // so the player sees the aim even while a shot is refused.
    ShowLookOnHolder();
    AimAngleHelper* pAim = GetAimAngleHelper();
    if (pAim) pAim->Update(record);
    if (HudMan* pHud = FindHud(); pHud && GrubStats::GetInstance()) {
        float fNormalised = 0.0f;
        // The pose's normalised value is what picks the launch direction for the display. Without
        // an aim helper it stays 0.
        if (pAim) {
            const char* pszAnim = nullptr;
            pAim->GetAimPose(pszAnim, fNormalised);
        }
        XVector2f offset = {0.0f, 0.0f};
        XVector2f direction = {0.0f, 0.0f};
        GrubStats::GetInstance()->GetLaunchOffset(GetHolderCreatureId(), static_cast<uint32_t>(GetLive().m_LoadedEquipId),
                                                   static_cast<uint32_t>(record.m_Facing), fNormalised, offset, &direction);
        const XVector2f origin = GetHolderPosition();
        pHud->SetAim({origin.x, origin.y, 0.0f}, {direction.x, direction.y, 0.0f});
    }
    if (!record.m_bTouching || !IsDeploymentAvailable(record)) return;
    if ((m_live.m_Input.GetState(kInput_Fire) & kLatch_Pressed) == 0) return;
    Fire(record);
}

void TelekinesisGadget::Fire(GadgetUpdateRecord& record)
{
    OnDeployment();
    if (BaseTurnStats* pTurn = IsSimulating() ? nullptr : BaseTurnStats::GetInstance()) pTurn->SetClockRunning(1);
    const XVector2f holder = GetHolderPosition();
    if (m_pLoopSound && !IsSimulating()) m_pLoopSound->StartAt(holder.x, holder.y, 0);
    const AimAngleHelper* pAim = GetAimAngleHelper();
    // The helper's 0 is straight down; the shot's 0 is straight up, 90 to the right.
    m_live.m_fAimAngle = KamikazeGadget::LaunchAngleOf(pAim ? pAim->GetAngle(record.m_Facing) : 0.0f);
    float fPower = 0.0f;
    ReadTweak("ShotPower", fPower);
    // The power is a speed per second, turned here into the distance of one update, because
    // MoveTrigger moves the trigger by hand once per update.
    m_live.m_fStep = QelFinite(fPower) ? fPower * kFrameSeconds : 0.0f;
    int32_t nTimer = 0;
    ReadTweak("ShotTimer", nTimer);
    // A timer of 0 or less gives an end time equal to the shot's own, so the shot ends at the
    // first later update unless it has caught something.
    m_live.m_EndTime = MsAfter(record.m_Time, nTimer > 0 ? static_cast<uint32_t>(nTimer) : 0);
    float fOffset = 0.0f;
    ReadTweak("FireOffset", fOffset);
    if (!QelFinite(fOffset)) fOffset = 0.0f;
    float fSin = 0.0f, fCos = 1.0f;
    QelSinCos(DegreesToRadians(m_live.m_fAimAngle), fSin, fCos);
    if (m_Trigger.IsValid()) m_Trigger.SetUpdateFlag();
    // Sine goes with x and cosine with y because 0 is straight up. A holder at (100, 50) with an
    // offset of 20 puts the trigger at (120, 50) for 90 degrees and at (100, 70) for 0.
    PlaceTrigger({holder.x + fOffset * fSin, holder.y + fOffset * fCos});
    record.m_bSetNextEquip = 1;
    record.m_NextEquip = kEquip_Nothing;
    ShowReticle(false);
    // The beam starts at the trigger's position, so the trigger must have been placed before.
    StartBeam();
    m_live.m_State = kTelekinesis_Seeking;
}

void TelekinesisGadget::PlaceTrigger(const XVector2f& at)
{
    if (!m_Trigger.IsValid()) return;
    m_Trigger.SetPosition(at);
    // The velocity is set to zero at each placing, so the trigger's travel comes from the steps of
    // MoveTrigger and not from speed picked up in the physics.
    m_Trigger.SetVelocity({0.0f, 0.0f});
}

// Moves the trigger one step along the angle fixed at the shot, so later aiming does not bend its
// path. A step of 12 at 30 degrees adds 6 to x and about 10.4 to y.
void TelekinesisGadget::MoveTrigger()
{
    if (!m_Trigger.IsValid()) return;
    float fSin = 0.0f, fCos = 1.0f;
    QelSinCos(DegreesToRadians(m_live.m_fAimAngle), fSin, fCos);
    const XVector2f at = m_Trigger.GetPosition();
    PlaceTrigger({at.x + fSin * m_live.m_fStep, at.y + fCos * m_live.m_fStep});
}

// Walks through all the trigger's contacts before deciding, because an object wins over an
// obstacle whichever comes first in the list. Landscape followed by an object leads to Placing,
// landscape alone to Ending.
void TelekinesisGadget::CheckContacts()
{
    bool bBlocked = false;
    bool bGrabbed = false;
    const uint16_t uHolder = GetHolderAvatar().GetIdent();
    Interaction contact;
    while (m_Trigger.IsValid() && m_Trigger.NextInteraction(contact)) {
        if (!contact.m_First.IsValid() || !contact.m_Second.IsValid()) continue;
        // The trigger can be either side of the pair, so the other one is found by comparing
        // idents.
        const AvatarHandle& other = contact.m_First.GetIdent() == m_Trigger.GetIdent() ? contact.m_Second : contact.m_First;
        TelekinesisSensorMask eResponse = static_cast<TelekinesisSensorMask>(-1);
        switch (m_Trigger.GetSensorResponse(other.GetIdent(), eResponse)) {
        case kTelekinesis_Landscape: bBlocked = true; break;
        case kTelekinesis_Object:
            // A linked object cannot be taken and stops the shot like the landscape does.
            if (contact.m_nValue == kIV_Linked) {
                bBlocked = true;
            } else {
                // The walk goes on: the later object in the list is the one held.
                Grab(other);
                bGrabbed = true;
            }
            break;
        case kTelekinesis_Obstacle:
            // The shot starts close to its holder, who must not count as an obstacle to it.
            if (other.GetIdent() != uHolder) bBlocked = true;
            break;
        default: break;
        }
    }
    if (!bGrabbed && bBlocked) {
        EndShot();
        m_live.m_State = kTelekinesis_Ending;
    }
}

void TelekinesisGadget::Grab(const AvatarHandle& body)
{
    // The handle is stored first because FindObject, used below, looks the object up through it.
    m_live.m_Grabbed.Copy(body);
    // The trigger takes on the object's radius while it is held; Finish puts the tweaked radius
    // back.
    if (m_Trigger.IsValid()) m_Trigger.SetRadius(body.GetRadius());
    // The object will land at m_fRotation, which starts at 0 and not at its present angle. That
    // angle is kept apart for the target test and for the ghost at the departure.
    m_live.m_fRotation = 0.0f;
    m_live.m_fGrabAngle = body.GetAngle();
    const XVector2f at = body.GetPosition();
    // The mass is kept for every object, shown or not: the move holds it at -1.
    m_live.m_fSavedMass = body.GetMass();
    // An object without a mesh name gets no ghosts but is held and moved all the same.
    if (PhysicsObject* pObject = FindObject(); pObject && pObject->GetMeshName() && pObject->GetMeshName()[0] != '\0') {
        if (m_pGhost) {
            m_pGhost->SetResourceName(pObject->GetMeshName());
            m_pGhost->CreateMeshInstance(kMeshLayers);
            m_pGhost->SetPosition(at.x, at.y, 0.0f);
            m_pGhost->SetRotation(0.0f, 0.0f, 0.0f);
        }
        if (m_pDepartureGhost) {
            m_pDepartureGhost->SetResourceName(pObject->GetMeshName());
            m_pDepartureGhost->CreateMeshInstance(kMeshLayers);
            // This second ghost stays hidden while the player chooses; BeginMove shows it at the
            // old place for the vanishing clip.
            m_pDepartureGhost->SetVisible(false);
        }
    }
    if (!IsSimulating()) {
        StartHolderEffects();
        StartHolderLoopEffect();
        const XVector2f holder = GetHolderPosition();
        if (SoundMan* pSounds = SoundMan::GetInstance())
            pSounds->PlaySound(kPickupSound, {holder.x, holder.y + body.GetRadius() * 0.5f + 50.0f, 0.0f});
    }
    if (TargetHelper* pTarget = GetTargetHelper()) pTarget->Activate(&m_TargetCallback, HasFlag(kFlag_Chained));
    AddGadgetActivity(m_live.m_Activity, kActivityType);
    // The trigger is parked where the object stood, and BeginMove reads the departure point from
    // it. The gadget's own position cannot serve for that, as it follows the target from the next
    // step on.
    PlaceTrigger(at);
    SetPosition(at.x, at.y);
    m_live.m_State = kTelekinesis_Placing;
    StopBeam();
}

void TelekinesisGadget::UpdatePlacing()
{
    ShowLookOnHolder();
    TargetHelper* pTarget = GetTargetHelper();
    if (!pTarget) return;
    const XVector2f p = pTarget->GetTarget();
    if (QelFinite(p.x) && QelFinite(p.y)) {
        SetPosition(p.x, p.y);
        if (m_pGhost) m_pGhost->SetPosition(p.x, p.y, 0.0f);
    }
    // Tested here at every update, before the helper's Tick, so the stored target belongs to the
    // present point and rotation. A point that is no number leaves the ghost where it was and
    // makes the target invalid.
    IsValidTarget(p);
    if (m_pGhost) m_pGhost->SetShaderFloat("GhostNum", 1.0f);
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // The division drops the rest, so the choice is broken off below 1000: 999 gives 0 + 1 = 1 and
    // aborts, 1000 gives 2 and goes on. Damage noted for the turn aborts it as well.
    bool bAbort = pTurn && (pTurn->GetTurnTime() / 1000 + 1 <= 1 || pTurn->GetDamaged(0) != 0);
    if (pTarget->Tick()) {
        if (pTarget->IsCancelled()) {
            bAbort = true;
        } else {
            StartReplay();
            m_live.m_State = kTelekinesis_Moving;
            if (BaseTurnStats* pStats = IsSimulating() ? nullptr : BaseTurnStats::GetInstance()) pStats->SetClockRunning(0);
        }
    }
    PlayTargetRejectSound();
    // Acted on last, so an abort wins over a target confirmed in the same update: Finish replaces
    // Moving with Done before BeginMove could take the object, which then stays where it is.
    if (bAbort) {
        Finish();
        Complete();
    }
}

void TelekinesisGadget::BeginMove(uint32_t uNow)
{
    if (TargetHelper* pTarget = GetTargetHelper()) pTarget->Stop();
    // Set before the object is touched: from here on GiveBackObject has to put it down at the
    // target.
    m_live.m_bMoved = 1;
    const XVector2f from = m_Trigger.IsValid() ? m_Trigger.GetPosition() : GetLive().m_Position;
    if (m_pDepartureLocator) {
        m_pDepartureLocator->SetPosition(from.x, from.y, 0.0f);
        if (m_pDepartureGhost && m_pDepartureGhost->GetMeshInstance() && m_pDepartureLocator->GetMeshInstance()) {
            m_pDepartureGhost->AttachToMesh(m_pDepartureLocator, "locator1");
            // Once attached, the ghost's position is counted from the locator, hence the zeros. It
            // keeps the angle of the grab so that it matches the object it stands for.
            m_pDepartureGhost->SetPosition(0.0f, 0.0f, 0.0f);
            m_pDepartureGhost->SetRotation(0.0f, 0.0f, m_live.m_fGrabAngle);
            m_pDepartureGhost->SetVisible(true);
        }
        PlayMeshClip(*m_pDepartureLocator, "Disappear");
        m_live.m_fPhaseEnd = static_cast<float>(uNow) + MeshClipSeconds(*m_pDepartureLocator, "Disappear") * 1000.0f;
    }
    AvatarHandle& body = m_live.m_Grabbed;
    if (PhysicsObject* pObject = FindObject()) {
        // Taken out of play and already set at the target while the clips still run;
        // GiveBackObject undoes the taking and sets the entity flag again.
        MovedObject::Take(*pObject);
        pObject->SetEntityFlag(false);
        body.SetPosition({m_live.m_fTargetX, m_live.m_fTargetY});
        body.SetAngle(m_live.m_fRotation);
    }
    if (!IsSimulating()) PlayOneShot(kOutSound, from);
    if (m_pGhost) m_pGhost->SetShaderFloat("GhostNum", 0.0f);
    if (m_pArrivalLocator) {
        m_pArrivalLocator->SetPosition(m_live.m_fTargetX, m_live.m_fTargetY, 0.0f);
        if (m_pGhost && m_pGhost->GetMeshInstance() && m_pArrivalLocator->GetMeshInstance()) {
            m_pGhost->AttachToMesh(m_pArrivalLocator, "locator1");
            m_pGhost->SetPosition(0.0f, 0.0f, 0.0f);
            m_pGhost->SetRotation(0.0f, 0.0f, m_live.m_fRotation);
        }
        PlayMeshClip(*m_pArrivalLocator, "Appear");
        // Replaces the end set by the vanishing clip, so with both locators the appearing clip
        // alone decides. A clip of 1.5 seconds begun at 20000 gives 21500.
        m_live.m_fPhaseEnd = static_cast<float>(uNow) + MeshClipSeconds(*m_pArrivalLocator, "Appear") * 1000.0f;
    }
    if (body.IsValid()) body.SetAngle(m_live.m_fRotation);
    m_live.m_State = kTelekinesis_Appearing;
}

void TelekinesisGadget::UpdateAppearing(uint32_t uNow)
{
    // The end itself counts as reached: with 21500 the update at 21499 still waits and the one at
    // 21500 gives the object back.
    if (m_live.m_fPhaseEnd > static_cast<float>(uNow)) return;
    GiveBackObject();
    ReleaseMeshes();
    StopLoop();
    if (!IsSimulating()) ClearLookOnHolder();
    // Ending rather than Done, because Finish and Complete are still to be called from there.
    m_live.m_State = kTelekinesis_Ending;
}

// ---- Endings --------------------------------------------------------------------------------------

PhysicsObject* TelekinesisGadget::FindObject() const
{
    // Looked up anew at each call instead of being kept as a pointer, so callers must be ready for
    // null when the object is gone.
    return MovedObject::Find(m_live.m_Grabbed);
}

// Puts a moved object at its target, returns its mass and forgets it. Without an object it does
// nothing, so a repeated call is harmless.
void TelekinesisGadget::GiveBackObject()
{
    PhysicsObject* pObject = FindObject();
    if (!pObject) return;
    // Read before the object is given back, since the giving back needs to know whether it was
    // hidden.
    const bool bHidden = !pObject->IsVisible();
    if (m_live.m_bMoved) {
        AvatarHandle& body = m_live.m_Grabbed;
        body.SetPosition({m_live.m_fTargetX, m_live.m_fTargetY});
        body.SetAngle(m_live.m_fRotation);
    }
    // An object that is visible and unmoved, as during the choice, was never taken: its mass and
    // flag are left alone and just the handle is dropped.
    if (bHidden || m_live.m_bMoved) {
        MovedObject::GiveBack(*pObject, m_live.m_fSavedMass, bHidden);
        pObject->SetEntityFlag(true);
    }
    // Once given back it is the world's again.
    m_live.m_Grabbed = AvatarHandle(kPAI_Invalid, AvatarHandle::kNoKey);
    m_live.m_bMoved = 0;
}

void TelekinesisGadget::ReleaseMeshes()
{
    for (BaseMesh* pLocator : {m_pArrivalLocator.operator->(), m_pDepartureLocator.operator->()}) {
        if (!pLocator) continue;
        pLocator->ResetAnims();
        pLocator->SetVisible(false);
    }
    // The ghosts are detached from the locators before their mesh instances are released below.
    // The locators keep their own instances and are just hidden.
    if (m_pGhost && m_pArrivalLocator) m_pArrivalLocator->DetachMesh(m_pGhost);
    if (m_pDepartureGhost && m_pDepartureLocator) m_pDepartureLocator->DetachMesh(m_pDepartureGhost);
    for (BaseMesh* pGhost : {m_pGhost.operator->(), m_pDepartureGhost.operator->()})
        if (pGhost) pGhost->ReleaseMeshInstance();
}

// Brings the gadget to Done from whatever state it is in. It neither gives the object back nor
// calls Complete; callers that need these do so themselves. The trigger is kept for the next use.
void TelekinesisGadget::Finish()
{
    float fRadius = 0.0f;
    ReadTweak("AvatarRadius", fRadius);
    if (m_Trigger.IsValid()) m_Trigger.SetRadius(QelFinite(fRadius) && fRadius > 0.0f ? fRadius : 0.0f);
    if (!IsSimulating() && GetHolderAvatar().IsValid()) ClearLookOnHolder();
    StopBeam();
    if (TargetHelper* pTarget = GetTargetHelper()) pTarget->Stop();
    ReleaseMeshes();
    if (m_Trigger.IsValid()) m_Trigger.ClearUpdateFlag();
    RemoveActivity();
    ShowReticle(false);
    StopLoop();
    m_live.m_State = kTelekinesis_Done;
    m_InputLink.Unlink();
}

// Ends just what is seen and heard of the shot. The caller sets Ending, and the trigger, the
// activity and the input link wait for Finish.
void TelekinesisGadget::EndShot()
{
    StopBeam();
    StopLoop();
    if (!IsSimulating()) ClearLookOnHolder();
}

void TelekinesisGadget::StartBeam()
{
    // A beam still running is ended first, as its handle is about to be overwritten and could not
    // be stopped afterwards.
    StopBeam();
    EffectsMan* pEffects = IsSimulating() ? nullptr : EffectsMan::GetInstance();
    if (!pEffects || !m_Trigger.IsValid()) return;
    XString name;
    ReadTweak("AvatarParticleFX", name);
    if (name.IsEmpty()) return;
    m_nBeam = pEffects->CreateParticleEffect(name.CStr());
    if (m_nBeam < 0) return;
    const XVector2f at = m_Trigger.GetPosition();
    pEffects->StartEffectAt(m_nBeam, at.x, at.y);
    // Attached after the start so that the effect follows the trigger along its path.
    pEffects->AttachEffect(m_nBeam, m_Trigger, false);
}

// Leaves m_nBeam at -1 on every path, so it can be called repeatedly and from each ending. A bad
// handle is reported and dropped without reaching the effects manager.
void TelekinesisGadget::StopBeam()
{
    if (m_nBeam == -1) return;
    // An id outside the effects table is treated as none.
    if (m_nBeam < 0 || m_nBeam >= static_cast<int32_t>(EffectsMan::kMaxParticleEffects)) {
        QelAssertFailed(__FILE__, __LINE__, "Invalid Particle Handle");
    } else if (EffectsMan* pEffects = EffectsMan::GetInstance()) {
        pEffects->StopEffect(m_nBeam, true);
        pEffects->DestroyParticleEffect(m_nBeam);
    }
    m_nBeam = -1;
}

void TelekinesisGadget::StopLoop()
{
    if (m_pLoopSound && m_pLoopSound->IsPlaying()) m_pLoopSound->Stop(BaseSound::kStop_Fade);
}

void TelekinesisGadget::ShowReticle(bool bOn) const
{
    if (HudMan* pHud = FindHud()) pHud->ShowComponent(kHudComponent_Reticle, bOn, false);
}

void TelekinesisGadget::RemoveActivity()
{
    RemoveGadgetActivity(m_live.m_Activity);
}
