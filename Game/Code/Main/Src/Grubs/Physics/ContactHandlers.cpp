/*
 * Decides, contact by contact, whether two touching bodies push each other, with what mass,
 * friction and bounce, and who is told. A handler typically drops separating contacts, looks up
 * the table entries of A and B, edits the record's pairs (index 0 is A, index 1 is B), then
 * records an interaction and answers whether the contact is consumed. Several handlers reuse one
 * another by swapping the record, calling on, and swapping it back, so the caller gets A and B in
 * the order it passed them. Edits must come before the return, since the impulse is computed
 * afterwards.
 */
#include "Grubs/Physics/ContactHandlers.h"

#include "Grubs/Physics/AvatarHandle.h"
#include "Grubs/Physics/CollisionResponseTables.h"
#include "Grubs/Physics/GadgetInteractionBot.h"
#include "Grubs/Physics/GrubOverlapExplorer.h"
#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/SoundInteractionBot.h"

namespace {

// Speeds at or below these count as not approaching.
constexpr float kContactStillSpeed = 0.00001f;
// Contacts faster than this make a sound.
constexpr float kContactSoundSpeed = 0.3f;
// A walking creature's grip on a walkable surface.
constexpr float kContactGripFriction = 20.0f;
// Normals at least this steep (y from -1 to this) put the partner below.
constexpr float kContactBelowNormalY = -0.707f;
// A creature standing on a jumping one, and a jumping one landing on a standing one.
constexpr float kContactStackedInverseMass = 0.035f;
// A payload pushing a creature; a payload pushed by a creature.
constexpr float kContactPayloadPushInverseMass = 0.03f;
constexpr float kContactWatchedPayloadInverseMass = 0.05f;
// A creature knocked by a sliding one moves as if it weighed almost nothing.
constexpr float kContactKnockedInverseMass = 100.0f;
// A base landing: the payload's up axis against the normal.
constexpr float kContactBaseLandingCosine = 0.9f;

bool ContactInSimulation()
{
    return g_SimulationMode != 0;
}

bool ContactApproaching(const Penetration& record)
{
    return record.m_fNormalSpeed > 0.0f;
}

uint16_t ContactA(const Penetration& record)
{
    return record.m_Subject.GetIdent();
}

uint16_t ContactB(const Penetration& record)
{
    return record.m_Partner.GetIdent();
}

// Without a physics manager the interaction is dropped silently; the handler's answer does not
// depend on it.
void ContactRecordOn(uint16_t uIdent, const Penetration& record, InteractionMergeFn pMerge, int32_t nValue)
{
    if (PhysicsMan* pMan = PhysicsMan::GetInstance()) pMan->AppendInteraction(uIdent, record, pMerge, nValue);
}

void ContactRecordOnA(const Penetration& record, InteractionMergeFn pMerge = &ReplaceInteraction, int32_t nValue = kIV_Contact)
{
    ContactRecordOn(ContactA(record), record, pMerge, nValue);
}

// Exchanges the two sides in place. Calls come in pairs around the borrowed work: a missing second
// call would leave the caller resolving the contact with A and B reversed.
void ContactSwap(Penetration& record)
{
    if (const PhysicsMan* pMan = PhysicsMan::GetInstance()) SwapPenetration(*pMan, record);
}

// The interaction bots exist only in a match: a record for one that is not there, or whose
// avatar has gone, is skipped.
void ContactRecordOnMailbox(const Penetration& record)
{
    GadgetInteractionBot::RecordContact(record);
}

void ContactSoundTest(const Penetration& record)
{
    if (record.m_fNormalSpeed > kContactSoundSpeed) SoundInteractionBot::RecordImpact(record);
}

void ContactStopBounce(Penetration& record)
{
    record.m_fElasticity[0] = 0.0f;
    record.m_fElasticity[1] = 0.0f;
}

void ContactSkipA(const Penetration& record)
{
    if (PhysicsMan* pMan = PhysicsMan::GetInstance()) pMan->SkipAvatar(ContactA(record));
}

// Whether A's friction in the record is still its base friction (no surface rule changed it).
bool ContactHasBaseFriction(const Penetration& record)
{
    const PhysicsMan* pMan = PhysicsMan::GetInstance();
    const PhysicsAvatar* pA = pMan ? pMan->GetAvatar(ContactA(record)) : nullptr;
    // An exact float comparison: it holds only while the record still carries the avatar's own
    // value unaltered. With no manager or avatar the answer is false, so no grip is added.
    return pA && record.m_fFriction[0] == pA->m_fFriction;
}

// Friction and bounce of a creature against what it stands on or runs into; false when the
// contact is consumed.
bool GrubSurfaceRules(Penetration& record, const GrubCollisionResponse& grub)
{
    // Up is negative y, so s is 1 on flat ground, 0 at a wall and negative under a ceiling. With a
    // walkable limit of 0.7, a normal with y = -0.8 gives s = 0.8 and counts as walkable, while y
    // = -0.5 does not.
    const float s = -record.m_vNormal.y;
    switch (grub.m_uContactKind) {
    case kGCK_Standing:
    case kGCK_Walking:
        if (s >= grub.m_fWalkableSlopeCos && ContactHasBaseFriction(record)) record.m_fFriction[0] = kContactGripFriction;
        break;
    case kGCK_Blasted:
        // A blasted creature slides over walkable ground: both frictions go to 0, whatever they
        // were before.
        if (s >= grub.m_fWalkableSlopeCos) {
            record.m_fFriction[0] = 0.0f;
            record.m_fFriction[1] = 0.0f;
        }
        break;
    default:
        break;
    }

    // A creature in the flight of a jump bounces off walls and ceilings.
    if (grub.m_uContactKind == kGCK_Jumping && record.m_vNormal.y >= 0.0f) return true;
    // False makes GrubObstacleHandler consume the contact at once, so a predict step outside
    // simulation yields no impulse, interaction or sound from it. In simulation the same step mode
    // carries on below.
    if (!ContactInSimulation() && record.m_nStepMode == PhysicsMan::kStepMode_Predict) return false;
    ContactStopBounce(record);
    return true;
}

// A knockable creature met by a fast sliding one, neither blasted nor sliding itself.
bool GrubKnockable(const GrubCollisionResponse& grub)
{
    // The kind tests keep two fast sliders from knocking each other; such a pair ends up as an
    // ordinary contact recorded both ways.
    return (grub.m_uFlags & kGCR_Knockable) && grub.m_uContactKind != kGCK_Blasted && grub.m_uContactKind != kGCK_SlidingFast;
}

// Both creatures get the contact, each as A.
void RecordGrubContactBothWays(Penetration& record)
{
    // The bounce test inside runs once from each side. Either pass may set both elasticities to 0,
    // and the other cannot bring them back.
    RecordGrubContact(record);
    ContactSwap(record);
    RecordGrubContact(record);
    ContactSwap(record);
}

}  // namespace

// ---- Plain reports -------------------------------------------------------------------------------

bool ReportAndConsume(Penetration& record)
{
    ContactRecordOnA(record);
    return true;
}

bool ReportAndResolve(Penetration& record)
{
    ContactRecordOnA(record);
    return false;
}

// ---- Creatures -------------------------------------------------------------------------------------

bool GrubObstacleHandler(Penetration& record)
{
    // Written as a negated comparison, so a NaN speed is turned away along with the still and
    // separating contacts.
    if (!(record.m_fNormalSpeed > kContactStillSpeed)) return false;
    const GrubCollisionResponse& grub = CollisionResponseTables::Grub(ContactA(record));
    // A creature that ignores surfaces skips all the surface rules, including the one that
    // consumes predict steps, yet its contact is still recorded and resolved.
    if (!(grub.m_uFlags & kGCR_IgnoresSurface) && !GrubSurfaceRules(record, grub)) return true;
    ContactRecordOnA(record, &KeepStrongerInteraction, kIV_OnSurface);
    ContactSoundTest(record);
    return false;
}

bool GrubBarrelHandler(Penetration& record)
{
    // The barrel does not yield to the creature.
    record.m_fInverseMass[1] = 0.0f;
    // The mass was changed first so that it also holds when this call returns early. An inverse
    // mass of 0 means the body takes no velocity from the impulse.
    return GrubObstacleHandler(record);
}

bool RecordGrubContact(Penetration& record)
{
    if (!ContactApproaching(record)) return false;
    const GrubCollisionResponse& a = CollisionResponseTables::Grub(ContactA(record));
    const GrubCollisionResponse& b = CollisionResponseTables::Grub(ContactB(record));
    const float ny = record.m_vNormal.y;
    // The band from -1 to -0.707 covers partners within about 45 degrees of straight below. A
    // normal with y = -0.8 loses its bounce, one with y = -0.5 keeps it, and one flag on either
    // creature is enough to switch this off.
    if (!(a.m_uFlags & kGCR_IgnoresSurface) && !(b.m_uFlags & kGCR_IgnoresSurface) && ny >= -1.0f && ny <= kContactBelowNormalY)
        ContactStopBounce(record);
    ContactRecordOnA(record, &KeepStrongerInteraction, kIV_Contact);
    return false;
}

bool GrubGrubHandler(Penetration& record)
{
    if (!ContactApproaching(record)) return false;
    const GrubCollisionResponse& a = CollisionResponseTables::Grub(ContactA(record));
    const GrubCollisionResponse& b = CollisionResponseTables::Grub(ContactB(record));

    // Each creature's own list is asked only if its flag is set, with the list's owner passed
    // first. One match is enough: both creatures are told of the touch, but no impulse follows.
    if (((a.m_uFlags & kGCR_UsesOverlapList) && GrubOverlapExplorer::IsOverlapping(record.m_Subject, record.m_Partner)) ||
        ((b.m_uFlags & kGCR_UsesOverlapList) && GrubOverlapExplorer::IsOverlapping(record.m_Partner, record.m_Subject))) {
        RecordGrubContactBothWays(record);
        return true;
    }

    // A held gadget that watches its creature's contacts hears of them through its mailbox.
    if (a.m_bGrubContactsUnwatched == 0) {
        // These two branches come before the contact kinds, so a watched creature's contact is
        // neither a knock nor a stacked landing. If both are watched, only A's branch runs.
        record.m_fInverseMass[1] = 0.0f;
        ContactRecordOnMailbox(record);
        return false;
    }
    if (b.m_bGrubContactsUnwatched == 0) {
        record.m_fInverseMass[0] = 0.0f;
        // B must be the subject while the mailbox takes the record, as A is in the branch above.
        ContactSwap(record);
        ContactRecordOnMailbox(record);
        ContactSwap(record);
        return false;
    }

    const float ny = record.m_vNormal.y;
    switch (a.m_uContactKind) {
    case kGCK_Standing:
        // The comparison with -1 is exact. A jumper straight below moves the standing creature a
        // little (0.035); at y = -0.99 or from the side the standing creature gets 0 and does not
        // budge.
        if (b.m_uContactKind == kGCK_Jumping) record.m_fInverseMass[0] = ny == -1.0f ? kContactStackedInverseMass : 0.0f;
        break;
    case kGCK_Jumping:
        // The same pair seen from the jumper's side, so the standing creature is now index 1 and
        // the normal's sign is reversed.
        if (b.m_uContactKind == kGCK_Standing) record.m_fInverseMass[1] = ny == 1.0f ? kContactStackedInverseMass : 0.0f;
        break;
    case kGCK_SlidingFast:
        if (GrubKnockable(b)) {
            // The test for a positive value keeps a body that is already immovable immovable. Only
            // the knocked creature gets an interaction here, hence the swap before recording; the
            // slider gets none.
            if (record.m_fInverseMass[1] > 0.0f) record.m_fInverseMass[1] = kContactKnockedInverseMass;
            ContactSwap(record);
            ContactRecordOnA(record, &ReplaceInteraction, kIV_Knock);
            ContactSwap(record);
            return false;
        }
        break;
    default:
        break;
    }

    if (b.m_uContactKind == kGCK_Blasted) {
        ContactRecordOnA(record, &KeepStrongerInteraction, kIV_TouchedBlasted);
        return false;
    }
    // The mirror case: A is the one knocked and is already the subject, so no swap is needed.
    if (b.m_uContactKind == kGCK_SlidingFast && GrubKnockable(a)) {
        if (record.m_fInverseMass[0] > 0.0f) record.m_fInverseMass[0] = kContactKnockedInverseMass;
        ContactRecordOnA(record, &ReplaceInteraction, kIV_Knock);
        return false;
    }
    RecordGrubContactBothWays(record);
    return false;
}

bool GrubBorderLeftHandler(Penetration& record)
{
    // The measured normal is replaced by a purely horizontal one before recording and resolving,
    // so the border pushes sideways only.
    record.m_vNormal = {-1.0f, 0.0f};
    ContactRecordOnA(record);
    return false;
}

bool GrubBorderRightHandler(Penetration& record)
{
    record.m_vNormal = {1.0f, 0.0f};
    ContactRecordOnA(record);
    return false;
}

bool GrubTouchGrubHandler(Penetration& record)
{
    // Only the active creature's touch counts.
    if (CollisionResponseTables::Grub(ContactB(record)).m_bActive == 0) return false;
    // An inactive creature has returned false above, leaving that contact to the physics; an
    // active one is reported and passes through.
    ContactRecordOnA(record);
    return true;
}

bool GrubTouchObjectHandler(Penetration& record)
{
    ContactRecordOnA(record);
    return true;
}

// ---- Payloads ------------------------------------------------------------------------------------

bool PayloadHandler(Penetration& record)
{
    // Landscape is the starting value, so it applies if the lookup leaves eTarget untouched.
    PayloadSensorMask eTarget = kPSM_Landscape;
    record.m_Subject.GetSensorResponse(ContactB(record), eTarget);
    const PayloadCollisionResponse& payload = CollisionResponseTables::Payload(ContactA(record));
    const uint32_t uFlags = payload.m_uFlags;

    // The flags are separate: a payload that passes creatures still hits the active one unless it
    // carries that flag too. This test precedes the approach test, so a pass-through is recorded
    // at any speed.
    if ((eTarget == kPSM_ActiveGrub && (uFlags & kPCR_PassesActiveGrub)) || (eTarget == kPSM_Grub && (uFlags & kPCR_PassesGrubs))) {
        ContactRecordOnA(record, &ReplaceInteraction, kIV_PassedThrough);
        return true;
    }
    // Corrected here because the base-landing test and the reads of ny below depend on the normal.
    if (eTarget == kPSM_CavernBorderL) record.m_vNormal = {-1.0f, 0.0f};
    if (eTarget == kPSM_CavernBorderR) record.m_vNormal = {1.0f, 0.0f};

    // These defaults stand for a separating contact, which skips the block below but is still
    // recorded and left to the physics.
    int32_t nValue = kIV_Contact;
    bool bResult = false;
    if (ContactApproaching(record)) {
        const PhysicsMan* pMan = PhysicsMan::GetInstance();
        const PhysicsAvatar* pA = pMan ? pMan->GetAvatar(ContactA(record)) : nullptr;
        if ((uFlags & kPCR_ReportsBaseLanding) && pA) {
            // The payload's up axis at its predicted angle (cosine, sine) is (-sine, cosine).
            const XVector2f up = {-pA->m_vRot.y, pA->m_vRot.x};
            // At angle 0 the axis is (0, 1), and a floor normal of (0, -1) gives 1, a base
            // landing. Tilted by 30 degrees the result is 0.866, below 0.9, so it stays a plain
            // contact; the limit lies near 26 degrees.
            if (-(record.m_vNormal.x * up.x + record.m_vNormal.y * up.y) > kContactBaseLandingCosine) nValue = kIV_LandedOnBase;
        }
        if (uFlags & kPCR_NeverBounces) record.m_fElasticity[0] = 0.0f;
        // The first test also guards the division: a bounce speed of 0 means no scaling.
        if (payload.m_fBounceSpeed > kContactStillSpeed && record.m_fElasticity[0] > 0.0f) {
            // With a bounce speed of 0.4 and an impact at 0.1 the scale is 0.25, so an elasticity
            // of 0.6 becomes 0.15. Impacts at or above the bounce speed are clamped to 1 and keep
            // it whole, so slow payloads settle while fast ones bounce fully.
            float fScale = record.m_fNormalSpeed / payload.m_fBounceSpeed;
            fScale = fScale < 0.0f ? 0.0f : (fScale > 1.0f ? 1.0f : fScale);
            record.m_fElasticity[0] *= fScale;
        }
        if (uFlags & kPCR_Impact) ContactSkipA(record);

        const float ny = record.m_vNormal.y;
        // With the no-spin flag, only a normal of exactly -1 still lets the creature turn the
        // payload; without the flag every normal does.
        const bool bSpinsFromGrub = !((uFlags & kPCR_NoGrubSpin) && ny != -1.0f);
        if (eTarget == kPSM_Grub) {
            if (!bSpinsFromGrub) record.m_fInverseInertia[0] = 0.0f;
            if ((uFlags & kPCR_Standable) && ny >= 0.0f) {
                // The creature stands on the payload as on an obstacle.
                ContactSwap(record);
                // The obstacle rules read the creature's entry through A, which is why the record
                // is swapped around the call. Their answer becomes this handler's, so they can
                // consume the contact.
                bResult = GrubObstacleHandler(record);
                ContactSwap(record);
            } else {
                record.m_fInverseMass[1] = kContactPayloadPushInverseMass;
            }
        } else if (eTarget == kPSM_ActiveGrub) {
            const GrubCollisionResponse& grub = CollisionResponseTables::Grub(ContactB(record));
            if (grub.m_uContactKind == kGCK_Jumping) {
                // Index 0 is the payload: a jumping creature barely shifts it and cannot spin it.
                // The watched branch below may then replace the 0.03 with 0.05.
                record.m_fInverseMass[0] = kContactPayloadPushInverseMass;
                record.m_fInverseInertia[0] = 0.0f;
            }
            if (grub.m_bPayloadContactsUnwatched == 0) {
                record.m_fInverseMass[0] = kContactWatchedPayloadInverseMass;
                record.m_fInverseInertia[0] = 0.0f;
                ContactSwap(record);
                ContactRecordOnMailbox(record);
                ContactSwap(record);
            } else if (!(uFlags & kPCR_Impact)) {
                // Impact payloads skip the creature's obstacle rules altogether; for the others
                // those rules may consume the contact, as in the standable case.
                if (!bSpinsFromGrub) record.m_fInverseInertia[0] = 0.0f;
                ContactSwap(record);
                bResult = GrubObstacleHandler(record);
                ContactSwap(record);
            }
        }
    }

    // Every swap above has been undone, so this lands on the payload. It comes last because nValue
    // and the record's edits are settled only now.
    ContactRecordOnA(record, &ReplaceInteraction, nValue);
    if (!ContactInSimulation()) ContactSoundTest(record);
    return bResult;
}

bool BunkerBusterHandler(Penetration& record)
{
    // A separating contact is left to the physics; an approaching one is reported and consumed, so
    // the payload goes on through.
    if (!ContactApproaching(record)) return false;
    ContactRecordOnA(record);
    return true;
}

bool MagnetHandler(Penetration& record)
{
    // Consumed whether or not the partner is magnetic, so nothing is ever pushed here. Any
    // strength other than 0 is reported, a negative one included.
    if (CollisionResponseTables::Payload(ContactB(record)).m_fMagneticStrength != 0.0f) ContactRecordOnA(record);
    return true;
}

bool KamikazeHandler(Penetration& record)
{
    // There is no approach test, so a separating overlap is reported and consumed as well.
    if (CollisionResponseTables::Payload(ContactA(record)).m_uFlags & kPCR_Impact) ContactSkipA(record);
    ContactRecordOnA(record);
    ContactSoundTest(record);
    return true;
}

// ---- Physics objects, ropes, flames and tools -----------------------------------------------------

bool PhysicsObjectHandler(Penetration& record)
{
    if (!ContactApproaching(record)) return false;
    ContactRecordOnA(record);
    if (!ContactInSimulation()) ContactSoundTest(record);
    return false;
}

bool RopeSegmentHandler(Penetration& record)
{
    if (!ContactApproaching(record)) return false;
    // Attached, the rope is held by the contact while its partner (index 1) counts as immovable
    // and unturnable. A loose segment falls to the end: it reports the contact but passes through.
    if (CollisionResponseTables::Rope(ContactA(record)) & kRope_Attached) {
        // An attached rope is not moved by what it wraps around.
        record.m_fInverseMass[1] = 0.0f;
        record.m_fInverseInertia[1] = 0.0f;
        ContactRecordOnA(record);
        return false;
    }
    ContactRecordOnA(record);
    return true;
}

bool RopeGrubHandler(Penetration& record)
{
    if (!ContactApproaching(record)) return false;
    // The creature takes no velocity from the rope, and the contact goes to the gadget mailbox
    // instead of the rope's own avatar.
    record.m_fInverseMass[1] = 0.0f;
    ContactRecordOnMailbox(record);
    return false;
}

bool FlameObstacleHandler(Penetration& record)
{
    ContactStopBounce(record);
    ContactRecordOnA(record);
    return false;
}

bool FlameTargetHandler(Penetration& record)
{
    ContactStopBounce(record);
    ContactRecordOnA(record);
    // The flame is stopped by a target whose normal points up or sideways (y of 0 or less) and
    // passes through when it points down.
    return record.m_vNormal.y > 0.0f;
}

bool TelekinesisObjectHandler(Penetration& record)
{
    ContactRecordOnA(record, &ReplaceInteraction, CollisionResponseTables::Linked(ContactB(record)) ? kIV_Linked : kIV_Contact);
    return false;
}

bool TeleportableHandler(Penetration& record)
{
    // A linked object is left out of the report, but its contact is resolved like the others.
    if (CollisionResponseTables::Linked(ContactB(record)) == 0) ContactRecordOnA(record);
    return false;
}

bool SentryGunTargetHandler(Penetration& record)
{
    // A creature that is not moving goes unreported, yet its contact is consumed too, so this
    // sensor never pushes what it detects.
    if (CollisionResponseTables::Grub(ContactB(record)).m_uFlags & kGCR_Moving) ContactRecordOnA(record);
    return true;
}
