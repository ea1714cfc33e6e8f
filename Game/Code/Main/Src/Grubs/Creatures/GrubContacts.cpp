// What the creature learns from its contacts each frame, and the exchange with the gadget it holds.

#include "Grubs/Creatures/Grub.h"

#include "Grubs/Cameras/DirectorService.h"
#include "Grubs/Creatures/GrubControlRecord.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Gadgets/GadgetMan.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Physics/ContactHandlers.h"
#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/GrubGroupMan.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "XBase/QelAssert.h"

#include <cmath>

namespace {

// A pair of bodies that met is remembered this many frames after their last contact.
constexpr int32_t kGrubRecentContactFrames = 50;
// Two creatures greet within this squared distance.
constexpr float kGrubGreetingDistanceSq = 225.0f;
// While this runs, TestCrushAndRest returns at once, so it neither records a crush nor sets
// kGF_BodyOnTop.
constexpr uint32_t kGrubCrushCooldownMs = 500;
// Contact normals point from the creature towards the other body, so a large positive y means the
// body lies almost straight above; for a unit normal, 0.9 allows about 26 degrees off vertical.
constexpr float kGrubCrushNormalY = 0.9f;
constexpr float kGrubRestingSpeed = 0.3f;
constexpr float kGrubBumpSpeed = 0.5f;
constexpr float kGrubBumpNormalX = 0.5f;
// Squared, so it stands for a speed of 0.00001.
constexpr float kGrubAtRestSpeedSq = 1e-10f;
// The creature sensor's twelve responses.
constexpr uint32_t kGrubContactBodyBits = 0xFFF;
// The gadget's "no interest" becomes the creature's own gadget interest.
constexpr int32_t kGrubGadgetInterestDefault = 8;
constexpr int32_t kGrubGadgetInterest = 3;

// An invalid handle weighs nothing, which makes the fMass > 0 test in TestCrushAndRest fail.
float GrubContactMass(const AvatarHandle& handle)
{
    return handle.IsValid() ? handle.GetMass() : 0.0f;
}

// The pair matches in either order, and both ident and validation key must agree for a handle to
// count as the same body.
bool GrubContactSamePair(const GrubRecentContact& entry, const AvatarHandle& a, const AvatarHandle& b)
{
    auto same = [](const AvatarHandle& x, const AvatarHandle& y) {
        return x.GetIdent() == y.GetIdent() && x.GetValidationKey() == y.GetValidationKey();
    };
    return (same(entry.m_Self, a) && same(entry.m_Other, b)) || (same(entry.m_Self, b) && same(entry.m_Other, a));
}

// Gives null when the body has no entity or the entity is not a Grub, so callers test the result
// before use.
Grub* GrubOfAvatar(const AvatarHandle& handle)
{
    BaseEntity* pEntity = handle.GetEntity();
    return pEntity && pEntity->GetClass()->IsKindOf(&Grub::c_class) ? static_cast<Grub*>(pEntity) : nullptr;
}

}  // namespace

// ---- Contacts ------------------------------------------------------------------------------------

void Grub::ProcessInteractions()
{
    AvatarHandle& body = GetAvatar();
    if (!body.IsValid()) return;
    const bool bWasOnWalkable = HasFlag(kGF_OnWalkable);
    // The mark follows the creature while it stands, rises or cannot take fall damage, and stays
    // put during a descent. Jumping from y = 10 to a peak of 14 and then falling leaves it at 14.
    if (bWasOnWalkable || body.GetVelocity().y >= 0.0f || !HasFlag(kGF_FallDamage))
        m_live.m_fFallHeightMark = body.GetPosition().y;

    const bool bWasSubmerged = HasFlag(kGF_Submerged);
    // These flags are rebuilt from this frame's contacts. Last frame's kGF_OnWalkable and
    // kGF_Submerged are read beforehand, because landing and entering water are recognised by
    // comparing old with new.
    for (uint32_t uFlag : {kGF_Touching, kGF_TouchingLand, kGF_OnWalkable, kGF_Submerged, kGF_BodyOnTop})
        SetFlag(uFlag, false);

    Interaction contact;
    while (body.NextInteraction(contact)) {
        if (!contact.m_First.IsValid() || !contact.m_Second.IsValid()) continue;
        HandleBodyContact(contact, bWasOnWalkable);
    }

    // Must follow the body contacts, since kGF_OnWalkable was cleared above and only Touch sets it
    // again.
    if (!IsIntangible())
        body.SetWaterSpeed(HasFlag(kGF_OnWalkable) ? Stat(kGrubStat_MinWaterDislodgeFlow) : 0.0f);

    AvatarHandle& sensor = m_live.m_InteractionSensor;
    while (sensor.IsValid() && sensor.NextInteraction(contact)) {
        if (!contact.m_First.IsValid() || !contact.m_Second.IsValid()) continue;
        HandleSensorContact(contact);
    }
    // Runs after the sensor loop, so a pair seen this frame is set to 50 first and leaves the
    // frame at 49.
    AgeRecentContacts();

    if (body.HasFlag(kAF_Submerged)) {
        // Reported only on the frame the creature goes under, and not from a simulated shot.
        if (!IsSimulating() && !bWasSubmerged) {
            if (GrubGroupMan* pGroup = GrubGroupMan::GetInstance()) pGroup->OnTouchDeepWater(m_live.m_GrubIndex);
        }
        SetFlag(kGF_Submerged, true);
    }
}

// Sorts a contact by the body's response to the other party. The cases fall through from the
// richest reaction to the plainest: a physics object can crush, counts as land, can cause a bounce
// and is touched, while a crate skips the first two and an obstacle is only touched.
void Grub::HandleBodyContact(const Interaction& contact, bool bWasOnWalkable)
{
    // The starting value is a response the switch does not list, so if the lookup leaves it
    // unchanged the contact is ignored.
    GrubSensorMask eResponse = kGrub_Monolith;
    GetAvatar().GetSensorResponse(contact.m_Second.GetIdent(), eResponse);
    switch (eResponse) {
    case kGrub_PhysicsObject:
        TestCrushAndRest(contact, bWasOnWalkable);
        [[fallthrough]];
    case kGrub_Landscape:
        SetFlag(kGF_TouchingLand, true);
        [[fallthrough]];
    case kGrub_Barrel:
    case kGrub_Crate:
        // A bounce is a jumping creature meeting something too steep to stand on; a walkable
        // contact is a landing and is left to Touch.
        if (IsInState(kGrubState_Jumping) && !(contact.m_vNormal.y < -m_fWalkableSlopeCos)) {
            if (GrubGroupMan* pGroup = GrubGroupMan::GetInstance()) pGroup->OnBounce();
        }
        [[fallthrough]];
    case kGrub_Obstacle:
    case kGrub_Grub:
    case kGrub_Gravestone:
    case kGrub_Payload:
    case kGrub_CavernBorderL:
    case kGrub_CavernBorderR:
    case kGrub_CavernBorderT:
        Touch(contact, bWasOnWalkable);
        if (eResponse == kGrub_Grub) PlayBumpScene(contact);
        break;
    default:
        return;
    }

    if (contact.m_nValue == kIV_Knock) {
        // Stays true when there is no option tree, so knocks start a slide by default.
        bool bPhysical = true;
        if (GameOptions::GetTree()) GameOptions::GetBool("?PhysicsGrubSliding", bPhysical);
        if (bPhysical) {
            AvatarHandle& body = GetAvatar();
            const XVector2f vVel = body.GetVelocity();
            // A creature that is practically at rest takes over the speed of the body that knocked
            // it before the slide starts; one already moving keeps its own velocity.
            if (vVel.x * vVel.x + vVel.y * vVel.y < kGrubAtRestSpeedSq) body.SetVelocity(contact.m_Second.GetVelocity());
            StartSlide(0.0f);
        }
    }
    // The first handled contact ends a burning flight: the creature slides on and the burning mark
    // is cleared, so this does not repeat.
    if (IsInState(kGrubState_Blasted) && m_live.m_bBurning != 0) {
        ChangeState(kGrubState_Sliding);
        m_live.m_bBurning = 0;
    }
}

// A body lying on the creature: a heavy enough one crushes it (once per cooldown), a slow one
// rests on it.
void Grub::TestCrushAndRest(const Interaction& contact, bool bWasOnWalkable)
{
    if ((contact.m_nValue & kIV_OnSurface) == 0 || GameClock() < m_live.m_CrushCooldown) return;
    const float fMass = GrubContactMass(contact.m_Second);
    // A body of mass 20 arriving at speed 3 gives 60, which crushes when the creature's threshold
    // is 60 or less.
    const float fImpulse = fMass * contact.m_fSpeed;
    if (contact.m_vNormal.y > kGrubCrushNormalY && fMass > 0.0f && !IsFrozen() && !IsInState(kGrubState_Jumping) &&
        fImpulse > 0.0f && fImpulse >= Stat(kGrubStat_CrushThreshold)) {
        // Only the impulse is stored here; no damage is dealt in this method.
        m_live.m_fCrushImpulse = fImpulse;
        m_live.m_CrushCooldown = GameClock() + kGrubCrushCooldownMs;
    }
    // Uses last frame's footing, because kGF_OnWalkable was cleared for this frame and the ground
    // contact may not have been handled yet.
    if (bWasOnWalkable && contact.m_vNormal.y > 0.0f && contact.m_fSpeed < kGrubRestingSpeed) SetFlag(kGF_BodyOnTop, true);
}

// Marks the contact and, if the surface is flat enough, puts the creature on it. With a slope
// cosine of 0.7, a normal y of -0.9 is ground, while -0.5 is a wall or steep slope and sets
// kGF_Touching alone.
void Grub::Touch(const Interaction& contact, bool bWasOnWalkable)
{
    SetFlag(kGF_Touching, true);
    if (!(contact.m_vNormal.y < -m_fWalkableSlopeCos)) return;
    SetFlag(kGF_OnWalkable, true);
    // The contact normal points into the ground, so it is negated to get the surface's outward
    // normal.
    m_live.m_vSurfaceNormal = {-contact.m_vNormal.x, -contact.m_vNormal.y};
    // Damage belongs to the landing, so a creature that already stood last frame takes none, and a
    // simulated one takes none either.
    if (!IsSimulating() && !bWasOnWalkable) TakeFallDamage(contact.m_fSpeed);
    ResolveLanding(contact.m_vNormal, contact.m_fSpeed);
    // Moved only after the calls above, which therefore still find the earlier height in the mark.
    if (!bWasOnWalkable) m_live.m_fFallHeightMark = GetAvatar().GetPosition().y;
}

void Grub::PlayBumpScene(const Interaction& contact)
{
    if (!(contact.m_fSpeed > kGrubBumpSpeed)) return;
    // The side comes from the normal's x: above 0.5 the other creature is on the positive x side.
    // Between -0.5 and 0.5 the contact is mostly vertical and no scene plays.
    const char* pszScene = contact.m_vNormal.x > kGrubBumpNormalX    ? "BumpLeft"
                           : contact.m_vNormal.x < -kGrubBumpNormalX ? "BumpRight"
                                                                 : nullptr;
    if (!pszScene) return;
    Grub* pOther = GrubOfAvatar(contact.m_Second);
    if (!pOther) return;
    if (DirectorService* pDirector = FindDirector()) {
        // The other creature is the scene's main actor and this one the second, which is set
        // before the scene starts.
        pDirector->SetSecondActor(GetHandle());
        pDirector->PlayScene(pszScene, pOther->GetHandle());
    }
}

// Plays the reaction to a body near the creature once per meeting. A pair already in the table
// only has its lifetime renewed, so the reaction stays silent for as long as they keep in contact.
// Paths that return early do not record the pair, which is then tested afresh at its next contact.
void Grub::HandleSensorContact(const Interaction& contact)
{
    GrubRecentContact* pEntries = m_live.m_RecentContacts;
    const uint32_t uCount = RecentContactCount();
    for (uint32_t u = 0; u < uCount; ++u) {
        if (GrubContactSamePair(pEntries[u], contact.m_First, contact.m_Second)) {
            pEntries[u].m_nFramesToLive = kGrubRecentContactFrames;
            return;
        }
    }

    GrubInteractionSensorMask eResponse = kGrubInteraction_ActiveGrub;
    // A negative result means there is no response. It must be caught here, since eResponse starts
    // as a valid case of the switch.
    if (m_live.m_InteractionSensor.GetSensorResponse(contact.m_Second.GetIdent(), eResponse) < 0) return;
    GrubGroupMan* pGroup = GrubGroupMan::GetInstance();
    switch (eResponse) {
    case kGrubInteraction_ActiveGrub:
    case kGrubInteraction_Grub: {
        if (eResponse == kGrubInteraction_ActiveGrub && TurnGrubIsBlasted()) return;
        const XVector2f a = GetAvatar().GetPosition();
        const XVector2f b = contact.m_Second.GetPosition();
        const float dx = a.x - b.x;
        const float dy = a.y - b.y;
        // Compares squares to avoid a root: the limit is 15 units, so offsets of 9 and 12 (81 +
        // 144 = 225) still greet. Being too far returns without recording, so the greeting can
        // come once they are closer.
        if (dx * dx + dy * dy > kGrubGreetingDistanceSq) return;
        Grub* pOther = GrubOfAvatar(contact.m_Second);
        if (pGroup && pOther) pGroup->OnGreeting(m_live.m_GrubIndex, pOther->GetGrubIndex());
        break;
    }
    case kGrubInteraction_ExplosiveObject:
    case kGrubInteraction_PoisonousObject:
    case kGrubInteraction_WaterObject:
        // A contact value of 1 or more is a hit and is reported for whichever creature it strikes;
        // mere nearness is reported only for the active creature.
        if (pGroup && contact.m_nValue >= 1) {
            pGroup->OnObjectImpact(m_live.m_GrubIndex);
        } else if (pGroup && IsActive()) {
            if (eResponse == kGrubInteraction_ExplosiveObject) pGroup->OnNearObject(m_live.m_GrubIndex);
            if (eResponse == kGrubInteraction_PoisonousObject) pGroup->OnQuietEvent(m_live.m_GrubIndex);
            if (eResponse == kGrubInteraction_WaterObject) pGroup->OnQuietEvent2(m_live.m_GrubIndex);
        }
        break;
    default:
        return;
    }
    RecordContact(contact.m_First, contact.m_Second);
}

// The table holds 8 pairs: while all 8 live, a new pair is not remembered (its reaction has
// played; it plays again at the next contact, once an entry has expired and made room).
void Grub::RecordContact(const AvatarHandle& self, const AvatarHandle& other)
{
    const uint32_t uCount = RecentContactCount();
    if (uCount >= GrubLive::kMaxRecentContacts) return;
    // Live entries stay packed from index 0, so the count is also the next free slot.
    m_live.m_RecentContacts[uCount] = {self, other, kGrubRecentContactFrames};
    m_live.m_RecentContactCount = uCount + 1;
}

void Grub::AgeRecentContacts()
{
    uint32_t uCount = RecentContactCount();
    for (uint32_t u = 0; u < uCount;) {
        GrubRecentContact& entry = m_live.m_RecentContacts[u];
        if (--entry.m_nFramesToLive > 0) {
            ++u;
            continue;
        }
        // The last entry fills the gap and u does not advance, so the moved entry is aged in this
        // pass too. With three entries and the first expiring, entry 2 moves to slot 0, the count
        // drops to 2 and slot 0 is visited again.
        entry = m_live.m_RecentContacts[--uCount];
        m_live.m_RecentContacts[uCount] = GrubRecentContact{};
    }
    m_live.m_RecentContactCount = uCount;
}

// A count restored beyond the table is used as a full table; the run keeps it until the next
// write.
uint32_t Grub::RecentContactCount() const
{
    return std::min<uint32_t>(m_live.m_RecentContactCount, GrubLive::kMaxRecentContacts);
}

// Answers false when the turn, the creature list or a valid current index is lacking, so the
// greeting is then not held back.
bool Grub::TurnGrubIsBlasted() const
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const GrubMan* pGrubs = GrubMan::GetInstance();
    if (!pTurn || !pGrubs || pTurn->GetCurrentGrub() >= pGrubs->GetNumGrubs()) return false;
    const Grub* pGrub = pGrubs->GetGrubByIndex(pTurn->GetCurrentGrub());
    return pGrub && pGrub->IsInState(kGrubState_Blasted);
}

// ---- The held gadget -----------------------------------------------------------------------------

void Grub::UpdateHeldGadget(uint32_t uTime)
{
    GrubControlRecord record;
    if (HasFlag(kGF_GadgetArmed)) {
        record.m_Time = uTime;
        record.m_Story = DescribeSourceStory();
        record.m_Facing = GetFacing();
        record.m_bTouching = HasFlag(kGF_Touching) ? 1 : 0;
        record.m_bOnWalkable = HasFlag(kGF_OnWalkable) ? 1 : 0;
        // True for landscape and physics objects only; barrels and crates do not set
        // kGF_TouchingLand.
        record.m_bTouchingObject = HasFlag(kGF_TouchingLand) ? 1 : 0;
        record.m_bJumping = IsInState(kGrubState_Jumping) ? 1 : 0;
        record.m_bFalling = IsInState(kGrubState_Falling) ? 1 : 0;
        record.m_bFallWouldHurt = WouldTakeFallDamage() ? 1 : 0;
        record.m_bWalking = IsInState(kGrubState_Walking) ? 1 : 0;
        record.m_bMayMove = HasFlag(kGF_MovementLocked) ? 0 : 1;
        if (GadgetMan* pGadgets = GadgetMan::GetInstance()) pGadgets->UpdateGadget(record);
        // The story described for the record is released once the gadget has been updated, and
        // kNone has nothing to release.
        if (StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive(); pArchive && record.m_Story != StoryArchive::kNone)
            pArchive->Release(record.m_Story);
    }
    ApplyControlRecord(record);
}

// Carries out the record's requests. Optional values count only when their own flag is set, while
// permissions and override flags are overwritten on each call, so a gadget has to repeat them to
// keep them.
void Grub::ApplyControlRecord(const GrubControlRecord& record)
{
    if (!IsSimulating()) ApplyGadgetActivity(record);

    AvatarHandle& body = GetAvatar();
    if (record.m_bFacing) SetFacing(record.m_NewFacing);
    if (record.m_bImpulse && body.IsValid()) body.AddImpulse({record.m_vImpulse[0], record.m_vImpulse[1]});
    if (record.m_bDrag && body.IsValid()) body.SetDrag(record.m_fDrag);
    // The gadget names the equipment the creature starts its next turn with: it is stored, and
    // the gadget in hand stays in hand.
    if (record.m_bSetNextEquip && record.m_NextEquip >= 0 && record.m_NextEquip < kEquip_Max)
        m_live.m_Equip = record.m_NextEquip;
    // Zero is a valid speed; negative, infinite and NaN values are refused and become -1, which
    // stands for no gadget speed.
    const bool bWalkSpeed = record.m_bWalkSpeed && std::isfinite(record.m_fWalkSpeed) && record.m_fWalkSpeed >= 0.0f;
    m_fGadgetWalkSpeed = bWalkSpeed ? record.m_fWalkSpeed : -1.0f;
    if (record.m_bWalk) StartWalk();

    if (!IsInState(kGrubState_Dead) && body.IsValid()) {
        // Clears the twelve response bits and leaves other mask bits alone. A dead creature is not
        // touched here, so its collision stays as it was.
        if (!record.m_bCollidable || IsIntangible()) {
            body.ClearMaskBits(kGrubContactBodyBits);
        } else {
            SetBodyCollision();
        }
    }

    // Without a new value the flag drops and the old number merely stays stored; the next two
    // overrides work the same way.
    SetFlag(kGF_SlideOverride, record.m_bSlideStartSpeed != 0);
    if (record.m_bSlideStartSpeed) m_live.m_fSlideStartSpeedOverride = record.m_fSlideStartSpeed;
    SetFlag(kGF_ImpactOverride, record.m_bImpactSpeedLimit != 0);
    if (record.m_bImpactSpeedLimit) m_live.m_fImpactSpeedOverride = record.m_fImpactSpeedLimit;
    SetFlag(kGF_StepOverride, record.m_bStepHeight != 0);
    if (record.m_bStepHeight) m_live.m_fStepHeightOverride = record.m_fStepHeight;

    const struct
    {
        uint32_t uFlag;
        uint8_t uValue;
    } permissions[] = {
        {kGF_Controllable, record.m_bControllable}, {kGF_CanJump, record.m_bCanJump},
        {kGF_ValueB, record.m_ValueB},              {kGF_CanFall, record.m_bCanFall},
        {kGF_ValueC, record.m_ValueC},              {kGF_Knockable, record.m_bKnockable},
        {kGF_CanDrown, record.m_bCanDrown},         {kGF_FallDamage, record.m_bTakesFallDamage},
        {kGF_Visible, record.m_bVisible},           {kGF_SurfaceRules, record.m_bSurfaceRules},
        {kGF_Poisonable, record.m_bPoisonable},     {kGF_GadgetWalk, record.m_bWalk},
        {kGF_Gravestone, record.m_bLeavesGravestone}, {kGF_AirControl, record.m_bAirControl},
        {kGF_ValueF, record.m_ValueF},
    };
    // Both set and clear, so changes made to these flags elsewhere last only until the next
    // record. kGF_FallDamage also decides whether ProcessInteractions holds the fall mark.
    for (const auto& permission : permissions) SetFlag(permission.uFlag, permission.uValue != 0);

    if (record.m_bKill) KillByGadget();
    if (record.m_bRefreshOverlaps) CheckOverlaps();
}

// Keeps at most one activity for the gadget, with -1 meaning none. Mode 1 adds it if absent, mode
// 0 removes it, and other modes leave it as it is.
void Grub::ApplyGadgetActivity(const GrubControlRecord& record)
{
    ActivityMan* pActivities = ActivityMan::GetInstance();
    if (!pActivities) return;
    if (record.m_ActivityMode == 1 && !HasFlag(kGF_Phantom) && m_live.m_GadgetActivityId == -1) {
        m_live.m_GadgetActivityId = pActivities->AddActivity(GetHandle());
        // The id is still -1 after a failed add, so the next record asking for mode 1 tries again.
        if (m_live.m_GadgetActivityId == -1) return;
        pActivities->SetActivityFlag(m_live.m_GadgetActivityId, 1);
        const int32_t nInterest = record.m_ActivityInterest == kGrubGadgetInterestDefault ? kGrubGadgetInterest : record.m_ActivityInterest;
        pActivities->SetActivityType(m_live.m_GadgetActivityId, nInterest);
    } else if (record.m_ActivityMode == 0 && m_live.m_GadgetActivityId != -1) {
        pActivities->RemoveActivity(m_live.m_GadgetActivityId);
        m_live.m_GadgetActivityId = -1;
    }
}

// Kills outright instead of dealing damage. Pending damage is cleared for both values of the
// second argument, through the base class directly, so that none is left waiting on a dead
// creature.
void Grub::KillByGadget()
{
    ChangeState(kGrubState_Dead);
    if (IsInPlay()) LeavePlay(true);
    SetHealth(0);
    PhysicalEntity::SetPendingDamage(0, true);
    PhysicalEntity::SetPendingDamage(0, false);
}
