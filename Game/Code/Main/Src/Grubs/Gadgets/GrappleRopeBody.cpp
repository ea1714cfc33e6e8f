// The rope's body: the segment pool, its links, the contacts that anchor or block it, and the
// forces of an anchored rope (stiffness, weight, swing, reeling, bounce boost, automatic hop).

#include "Grubs/Gadgets/GrappleRopeGadget.h"

#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Gadgets/GadgetMath.h"
#include "Grubs/Gadgets/GadgetTime.h"
#include "Grubs/Physics/GadgetInteractionBot.h"
#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Physics/SensorCatalogue.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XMath/QelMath.h"

#include <algorithm>
#include <cmath>

namespace {

// Step length in seconds that the impulses below are scaled by. ApplySwingForce divides by
// 30.30303, its reciprocal, so the two must change together.
constexpr float kFrame = 0.033f;
// The segment bodies' collision responses: landscape, obstacle, creature, payload, object.
constexpr uint32_t kSegmentCollideBits = 0x67;
// The holder's responses on the rope: landscape to payload.
constexpr uint32_t kHangingCollideBits = 0x3F;
// A creature's own collision bits, given back when it leaves the rope.
constexpr uint32_t kGrubCollideBits = 0xFFF;

// The responses of "RopeSegmentSensor" the rope reacts to.
bool IsHoldable(int32_t r)
{
    // These two responses can take the grapple. ProcessContacts asks this before IsBlocking, and a
    // holdable contact blocks the rope only when the hold fails or is no longer possible.
    return r == kRope_Landscape || r == kRope_Obstacle;
}
bool IsBlocking(int32_t r)
{
    return r == kRope_Grub || r == kRope_Barrel || r == kRope_Payload || r == kRope_PhysicsObject;
}

float Dot(const XVector2f& a, const XVector2f& b)
{
    return a.x * b.x + a.y * b.y;
}

XVector2f Sub(const XVector2f& a, const XVector2f& b)
{
    return {a.x - b.x, a.y - b.y};
}

// The contacts of a body, consumed; contacts whose bodies have gone are skipped.
bool NextRopeContact(AvatarHandle& body, Interaction& out)
{
    // A skipped contact has already been written to out, so callers may read out only after true.
    while (body.IsValid() && body.NextInteraction(out)) {
        if (out.m_First.IsValid() && out.m_Second.IsValid()) return true;
    }
    return false;
}

}  // namespace

// ---- The pool -------------------------------------------------------------------------------------

void GrappleRopeGadget::MakePool()
{
    // Can be called again at any time: valid segments are kept and only empty or stale slots are
    // filled.
    if (!PhysicsMan::GetInstance()) return;
    for (uint32_t k = 0; k < kSegments; ++k) {
        AvatarHandle& segment = m_OwnSegments[k];
        if (segment.IsValid()) continue;
        segment = AvatarHandle();
        // Only the grapple segment carries the gadget's entity index; the other bodies are created
        // with -1.
        segment.Create(kAS_Circle, k == kGrappleSegmentIndex ? GetEntityIndex() : -1);
        // A failed creation leaves an empty handle, which the next call tries again. The methods
        // below therefore test validity or go through helpers that do.
        if (!segment.IsValid()) {
            segment = AvatarHandle();
            continue;
        }
        segment.SetPosition(m_live.m_LaunchPosition);
        segment.SetAngle(0.0f);
        segment.SetMass(1.0f);
        segment.SetDrag(0.99f);
        segment.SetRadius(1.0f);
        segment.SetSensorByName("RopeSegmentSensor");
        Postmaster::SetupAvatarSensors("<RopeSegment>", segment);
        segment.SetCollideBits(kSegmentCollideBits);
        segment.SetFlags(kAF_Active);
        // A pooled segment waits with its update flag clear; AddSegment sets the flag when the
        // segment joins the rope.
        segment.ClearUpdateFlag();
    }
    if (!m_OwnSpare.IsValid()) {
        m_OwnSpare = AvatarHandle();
        m_OwnSpare.Create(kAS_Circle, -1);
        if (!m_OwnSpare.IsValid()) m_OwnSpare = AvatarHandle();
    }
}

void GrappleRopeGadget::DestroyPool()
{
    // Without the physics manager the slots went with it.
    const bool bPhysics = PhysicsMan::GetInstance() != nullptr;
    for (AvatarHandle& segment : m_OwnSegments) {
        // Only an owning handle may release the body. The slot is emptied either way, so a later
        // MakePool starts afresh.
        if (bPhysics && segment.IsValid() && segment.IsOwner()) segment.Release();
        segment = AvatarHandle();
    }
    if (bPhysics && m_OwnSpare.IsValid() && m_OwnSpare.IsOwner()) m_OwnSpare.Release();
    m_OwnSpare = AvatarHandle();
}

void GrappleRopeGadget::MoveBody(const AvatarHandle& body, const XVector2f& at)
{
    // A handle refers to a body, so a setter called on a temporary copy still moves the real one.
    // Const handles are written this way throughout the file.
    if (body.IsValid()) AvatarHandle(body).SetPosition(at);
}

// Takes the body out of the simulation and drops its links to whatever it was tied to. The active
// count and the rope flags are left to the caller.
void GrappleRopeGadget::DeactivateSegment(uint32_t i)
{
    AvatarHandle segment = m_OwnSegments[i % kSegments];
    if (!segment.IsValid()) return;
    segment.ClearUpdateFlag();
    segment.SetFlags(kAF_Active);
    if (PhysicsMan* pMan = PhysicsMan::GetInstance()) pMan->RemoveAvatarLinks(segment.GetIdent());
}

// Activates the next pool slot and returns its index. The position is not set, so the caller must
// move the segment before linking it. On a full rope the last active index comes back instead (0
// for an empty rope), which looks like success; LayRope and ReelOut therefore check the limit
// first.
uint32_t GrappleRopeGadget::AddSegment()
{
    // The holder is linked to the last active segment, so adding one while it hangs would leave
    // that link in the middle of the rope.
    if (HasRopeFlag(kPendulumAttached)) QelAssertFailed(__FILE__, __LINE__, "Can't add new segments while the pendulum is attached");
    const uint32_t uMax = std::min(ReadUnsigned("MaxRopeLength"), kSegments);
    if (m_live.m_uNumActive >= uMax) {
        QelAssertFailed(__FILE__, __LINE__, "Ran out of segments");
        return m_live.m_uNumActive > 0 ? m_live.m_uNumActive - 1 : 0;
    }
    const uint32_t i = m_live.m_uNumActive;
    AvatarHandle segment = m_OwnSegments[i];
    // A reused body still has the motion of its last use, so spin and velocity are cleared. An
    // invalid body is counted all the same; LinkNewSegment then fails on it and takes it back out.
    if (segment.IsValid()) {
        segment.SetUpdateFlag();
        segment.SetAngle(0.0f);
        segment.SetSpin(0.0f);
        segment.SetVelocity({0.0f, 0.0f});
    }
    ++m_live.m_uNumActive;
    return i;
}

void GrappleRopeGadget::RemoveSegment(uint32_t i)
{
    if (i >= m_live.m_uNumActive) return;
    DeactivateSegment(i);
    if (i == kGrappleSegmentIndex && HasRopeFlag(kAnchored)) DetachGrapple();
    --m_live.m_uNumActive;
}

// Does nothing on an empty rope. When the grapple segment itself goes, the anchoring ends first,
// while both ends of its link are still in place.
void GrappleRopeGadget::RemoveLastSegment()
{
    if (m_live.m_uNumActive == 0) return;
    const uint32_t i = m_live.m_uNumActive - 1;
    if (i == kGrappleSegmentIndex && HasRopeFlag(kAnchored)) DetachGrapple();
    DeactivateSegment(i);
    --m_live.m_uNumActive;
}

void GrappleRopeGadget::RemoveAllSegments()
{
    // Must come before the loop: DetachPendulum finds the holder's link through the last active
    // index, which the loop changes.
    if (HasRopeFlag(kPendulumAttached)) DetachPendulum();
    while (m_live.m_uNumActive > 0) RemoveLastSegment();
    // The loop already detaches when it removes the grapple segment; this covers a rope flagged as
    // anchored that had no active segments.
    if (HasRopeFlag(kAnchored)) DetachGrapple();
    RestorePendulumSensor();
    if (m_bHookShown) ShowHookMesh(false);
    if (m_bHandShown) ShowHandMesh(false);
    // kBlocked is cleared here, which makes the rope usable for another shot. DetachGrapple has
    // dealt with kAnchored, and the swing and hop flags are left alone.
    m_live.m_Flags &= static_cast<uint8_t>(~(kPendulumAttached | kBlocked));
}

PhysicsLink* GrappleRopeGadget::AddRopeLink(const AvatarHandle& a, const AvatarHandle& b, float fLength, const XVector2f& vOffsetOnB)
{
    // Callers use the returned link only as a sign of success. Links are later removed by the
    // idents of their two bodies, so no pointer has to be kept.
    if (!a.IsValid() || !b.IsValid()) return nullptr;
    // No slack: the rest length is the least and the most length; the small tension resists
    // compression, the big one stretching.
    return AvatarHandle(a).AddLink(b, fLength, fLength, std::fabs(ReadFloat("SmallLinkTension")), std::fabs(ReadFloat("BigLinkTension")),
                                   true, 0, {0.0f, 0.0f}, vOffsetOnB);
}

// Ties a new segment to its neighbour at three radii, so a radius of 1 gives 3 units. On failure
// it removes the last segment, so uNew must be the last active one.
bool GrappleRopeGadget::LinkNewSegment(uint32_t uNew, uint32_t uPrevious)
{
    const float fRest = 3.0f * ReadFloat("SegmentRadius");
    if (AddRopeLink(m_OwnSegments[uNew], m_OwnSegments[uPrevious], fRest, {0.0f, 0.0f})) return true;
    // The flag is shared with AttachGrapple and AttachPendulum, so a failure repeated every update
    // is reported once and not each time.
    if (!m_bLinkFailureReported) QelAssertFailed(__FILE__, __LINE__, "the rope's link could not be made");
    m_bLinkFailureReported = true;
    RemoveLastSegment();
    return false;
}

// ---- Laying rope, anchoring -----------------------------------------------------------------------

void GrappleRopeGadget::LayRope()
{
    // The last segment flies away from the launch point, and rope is filled in behind it. With a
    // radius of 1 and the last segment 7 units out, new ones go in at 4 and at 1; 1 is less than
    // the step of 3, so the loop ends.
    const float R = ReadFloat("SegmentRadius");
    const float fStep = 3.0f * R;
    const uint32_t uMax = std::min(ReadUnsigned("MaxRopeLength"), kSegments);
    // Each pass adds a segment or blocks the shot, so the pool bounds the loop.
    for (uint32_t uPass = 0; uPass <= kSegments && m_live.m_uNumActive > 0; ++uPass) {
        if (HasRopeFlag(kPendulumAttached) || HasRopeFlag(kBlocked)) return;
        const AvatarHandle& last = m_OwnSegments[m_live.m_uNumActive - 1];
        const XVector2f at = last.GetPosition();
        const XVector2f d = Sub(at, m_live.m_LaunchPosition);
        const float fDistanceSquared = Dot(d, d);
        // The negated comparisons also return for values that are not numbers. A step of 0 has to
        // stop here, or segments would pile up on one spot and a distance of 0 would be divided
        // by.
        if (!(fDistanceSquared >= fStep * fStep) || !(fStep > 0.0f)) return;
        // A shot that has used up its rope counts as blocked, and ProcessContacts no longer lets
        // it take hold.
        if (m_live.m_uNumActive >= uMax) {
            m_live.m_Flags |= kBlocked;
            return;
        }
        const float fDistance = QelSqrt(fDistanceSquared);
        const XVector2f velocity = last.GetVelocity();
        const uint32_t uPrevious = m_live.m_uNumActive - 1;
        const uint32_t uNew = AddSegment();
        MoveBody(m_OwnSegments[uNew], {at.x - fStep * d.x / fDistance, at.y - fStep * d.y / fDistance});
        // AddSegment has zeroed the velocity. Left at rest, the new segment would drag on the
        // flying rope through its link.
        AvatarHandle(m_OwnSegments[uNew]).SetVelocity(velocity);
        if (!LinkNewSegment(uNew, uPrevious)) m_live.m_Flags |= kBlocked;
    }
}

// Turns a flying rope into an anchored one. k is the touching segment and must be below the active
// count. On false the rope is not anchored, and ProcessContacts marks it blocked.
bool GrappleRopeGadget::AttachGrapple(uint32_t k, const Interaction& contact)
{
    if (HasRopeFlag(kAnchored)) {
        QelAssertFailed(__FILE__, __LINE__, "Trying to attach the grapple when it is already attached");
        return false;
    }
    const float R = ReadFloat("SegmentRadius");
    const uint32_t n = m_live.m_uNumActive;
    // The rope that flew past the touch point is cut off; the touching segment's place becomes
    // the grapple's. The tail goes last first, so the links of the rest stay.
    for (uint32_t j = 0; j < n; ++j) {
        // The grapple must stay the same pool body, so positions move down instead of segments
        // being dropped from the front. With 6 active and k = 2, places 2 to 5 go to segments 0 to
        // 3 and the loop ends at j = 4; the two spare segments are then removed. With k = 0
        // nothing changes.
        if (j + k > n - 1) break;
        MoveBody(m_OwnSegments[j], m_OwnSegments[j + k].GetPosition());
    }
    while (m_live.m_uNumActive > n - k) RemoveLastSegment();

    const XVector2f touch = contact.m_vPoint;
    const AvatarHandle& grapple = m_OwnSegments[kGrappleSegmentIndex];
    const XVector2f g = grapple.GetPosition();
    const XVector2f toTouch = Sub(touch, g);
    const float fDistance = QelSqrt(Dot(toTouch, toTouch));
    // The grapple's link rests at three radii, so a touch farther off would start it stretched.
    // With a radius of 1 and the touch 5 units away, the rope moves 2 units closer.
    if (fDistance > 3.0f * R && fDistance > 0.0f) {
        const float fShift = fDistance - 3.0f * R;
        const XVector2f shift = {fShift * toTouch.x / fDistance, fShift * toTouch.y / fDistance};
        // All segments move by the same shift, which keeps their spacing and leaves the links
        // between them unstretched.
        for (uint32_t i = 0; i < m_live.m_uNumActive; ++i) {
            const XVector2f p = m_OwnSegments[i].GetPosition();
            MoveBody(m_OwnSegments[i], {p.x + shift.x, p.y + shift.y});
        }
    }
    AvatarHandle(grapple).SetVelocity({0.0f, 0.0f});

    const AvatarHandle& anchor = contact.m_Second;
    AvatarHandle copy;
    copy.Copy(anchor);
    m_live.m_Anchor = copy;
    const XVector2f a = anchor.GetPosition();
    float s = 0.0f;
    float c = 1.0f;
    // Turning the offset back by the anchor's angle expresses it in the anchor's own frame, so the
    // hold stays on the same spot as the anchor rotates. For an anchor turned a quarter and a
    // touch at (0, 2) from its centre, the stored offset is (2, 0).
    QelSinCos(-anchor.GetAngle(), s, c);
    const XVector2f d = Sub(touch, a);
    m_live.m_AnchorOffset = {d.x * c - d.y * s, d.x * s + d.y * c, 0.0f};
    if (!AddRopeLink(grapple, anchor, 3.0f * R, {m_live.m_AnchorOffset.x, m_live.m_AnchorOffset.y})) {
        if (!m_bLinkFailureReported) QelAssertFailed(__FILE__, __LINE__, "the rope's link could not be made");
        m_bLinkFailureReported = true;
        // The cut and the shift are not undone; the rope is left unanchored and blocked.
        m_live.m_Anchor = AvatarHandle();
        m_live.m_Flags |= kBlocked;
        return false;
    }
    // Set only once the link exists, so DetachGrapple has something to remove.
    m_live.m_Flags |= kAnchored;
    return true;
}

void GrappleRopeGadget::DetachGrapple()
{
    if (!HasRopeFlag(kAnchored)) QelAssertFailed(__FILE__, __LINE__, "Trying to detach the grapple when it is unattached");
    PhysicsMan* pMan = PhysicsMan::GetInstance();
    // The anchor's body may have gone in the meantime. Then there is no link to remove, but the
    // flag below must still be cleared.
    if (pMan && m_live.m_Anchor.IsValid() && m_OwnSegments[kGrappleSegmentIndex].IsValid())
        pMan->RemoveLink(m_OwnSegments[kGrappleSegmentIndex].GetIdent(), m_live.m_Anchor.GetIdent());
    // m_Anchor keeps its handle, so whether the rope holds is told by this flag and not by the
    // handle.
    m_live.m_Flags &= static_cast<uint8_t>(~kAnchored);
}

// ---- The pendulum ---------------------------------------------------------------------------------

void GrappleRopeGadget::SetPendulumObject(const AvatarHandle& holder)
{
    if (!holder.IsValid()) return;
    AvatarHandle body = holder;
    // Must be read before the rope sensor goes on. For the same reason a holder needs
    // RestorePendulumSensor before a second call, or the rope sensor would be saved as its own.
    m_live.m_SavedSensor = body.GetSensor();
    body.SetSensor(g_uRopeGrubSensor);
    body.SetCollideBits(kHangingCollideBits);
    body.SetFlags(kAF_SensorSet);
    AvatarHandle copy;
    copy.Copy(holder);
    m_live.m_PendulumObj = copy;
}

bool GrappleRopeGadget::AttachPendulum(const AvatarHandle& holder)
{
    if (m_live.m_uNumActive == 0) QelAssertFailed(__FILE__, __LINE__, "m_Ld.m_uNumActive > 0");
    if (HasRopeFlag(kPendulumAttached)) QelAssertFailed(__FILE__, __LINE__, "m_Ld.m_Flags.IsSet(kPendulumAttached) == false");
    if (!holder.IsValid()) QelAssertFailed(__FILE__, __LINE__, "Pendulum.IsValid()");
    // The checks above only report; this one refuses, so that the index below cannot wrap on an
    // empty rope.
    if (m_live.m_uNumActive == 0 || HasRopeFlag(kPendulumAttached) || !holder.IsValid()) return false;
    const float fRest = 3.0f * ReadFloat("SegmentRadius");
    const XVector2f d = Sub(holder.GetPosition(), m_live.m_LaunchPosition);
    // The link is as long as the holder's distance from the launch point, but at least three
    // radii. With a radius of 1, a distance of 1.2 gives 3 and a distance of 5 gives 5.
    const float fLength = std::max(fRest, QelSqrt(Dot(d, d)));
    if (!AddRopeLink(m_OwnSegments[m_live.m_uNumActive - 1], holder, fLength, {0.0f, 0.0f})) {
        if (!m_bLinkFailureReported) QelAssertFailed(__FILE__, __LINE__, "the rope's link could not be made");
        m_bLinkFailureReported = true;
        return false;
    }
    m_live.m_Flags |= kPendulumAttached;
    return true;
}

// Removes only the link and the flag. The holder's handle and rope sensor stay, which lets reeling
// attach it again straight away. Call it before the active count changes, because the link is
// looked up from the last active segment.
void GrappleRopeGadget::DetachPendulum()
{
    if (m_live.m_uNumActive == 0) QelAssertFailed(__FILE__, __LINE__, "m_Ld.m_uNumActive > 0");
    if (!HasRopeFlag(kPendulumAttached)) QelAssertFailed(__FILE__, __LINE__, "m_Ld.m_Flags.IsSet(kPendulumAttached)");
    if (!m_live.m_PendulumObj.IsValid()) QelAssertFailed(__FILE__, __LINE__, "m_Ld.m_PendulumObj.IsValid()");
    PhysicsMan* pMan = PhysicsMan::GetInstance();
    if (pMan && m_live.m_uNumActive > 0 && m_live.m_PendulumObj.IsValid())
        pMan->RemoveLink(m_OwnSegments[m_live.m_uNumActive - 1].GetIdent(), m_live.m_PendulumObj.GetIdent());
    m_live.m_Flags &= static_cast<uint8_t>(~kPendulumAttached);
}

// Gives the holder its own sensor back. Unlike DetachPendulum it reports nothing when there is no
// link or holder.
void GrappleRopeGadget::RestorePendulumSensor()
{
    PhysicsMan* pMan = PhysicsMan::GetInstance();
    if (pMan && m_live.m_uNumActive > 0 && m_live.m_PendulumObj.IsValid())
        pMan->RemoveLink(m_OwnSegments[m_live.m_uNumActive - 1].GetIdent(), m_live.m_PendulumObj.GetIdent());
    if (!m_live.m_PendulumObj.IsValid()) return;
    AvatarHandle body = m_live.m_PendulumObj;
    // Only a holder still wearing the rope sensor is changed, so a second call does nothing and a
    // sensor set by other code in the meantime is kept.
    if (body.GetSensor() == g_uRopeGrubSensor) {
        body.SetSensor(m_live.m_SavedSensor);
        body.SetCollideBits(kGrubCollideBits);
        body.SetFlags(kAF_SensorSet);
    }
}

// ---- Contacts -------------------------------------------------------------------------------------

void GrappleRopeGadget::ProcessContacts()
{
    // Works in two parts: the segments' contacts decide whether the rope anchors or is blocked,
    // then the mailbox's contacts decide whether the holder bounces.
    if (m_live.m_State == kState_Dead) return;
    const float fBoostStrength = ReadFloat("BounceBoostStrength");
    const float fBoostSeconds = ReadFloat("BounceBoostDuration");
    const float fMinSpeed = ReadFloat("BounceBoostMinSpeed");
    const float fMiniStrength = ReadFloat("MiniBounceBoostStrength");

    Interaction contact;
    for (uint32_t n = m_live.m_uNumActive; n > 0; --n) {
        const uint32_t i = n - 1;
        // AttachGrapple can shorten the rope during this loop. With 5 active and a hold at segment
        // 3, two remain, so segment 2 is skipped and 1 and 0 are still handled.
        if (i >= m_live.m_uNumActive) continue;
        AvatarHandle segment = m_OwnSegments[i];
        while (NextRopeContact(segment, contact)) {
            const int32_t r = segment.ResponseOf(contact.m_Second.GetIdent());
            // Read again for each contact, because the one before may have anchored or blocked the
            // rope.
            const bool bHeld = HasRopeFlag(kAnchored) || HasRopeFlag(kBlocked);
            // The ray is tested first, so a rope with something in its way is blocked without
            // being cut or moved.
            if (IsHoldable(r) && !bHeld) {
                // Something between the launch point and the touch keeps the grapple from holding.
                if (!IsRayClear(m_live.m_LaunchPosition, segment.GetPosition(), kGrappleTestMask) || !AttachGrapple(i, contact))
                    m_live.m_Flags |= kBlocked;
                if (i >= m_live.m_uNumActive) break;
            } else if ((IsHoldable(r) || IsBlocking(r)) && !HasRopeFlag(kAnchored)) {
                // Once the rope is anchored, these touches are consumed without effect.
                m_live.m_Flags |= kBlocked;
            }
        }
    }

    const GadgetInteractionBot* pBot = GadgetInteractionBot::GetInstance();
    if (!pBot) return;
    AvatarHandle mailbox = pBot->GetMailbox();
    const AvatarHandle& holder = m_live.m_PendulumObj;
    while (NextRopeContact(mailbox, contact)) {
        // Continues instead of leaving, so the mailbox is emptied even without a holder and old
        // contacts do not wait for the next one.
        if (!holder.IsValid()) continue;
        const int32_t r = holder.ResponseOf(contact.m_Second.GetIdent());
        // kRope_PhysicsObject is not in this list: such an object blocks a flying rope but does
        // not bounce the holder.
        if (r != kRope_Landscape && r != kRope_Obstacle && r != kRope_Grub && r != kRope_Barrel && r != kRope_Payload) continue;
        // With swing input the full strength applies; without it, only a mini strength above zero
        // does. A boost still running swallows further contacts.
        const bool bSwing = HasRopeFlag(kSwingInput);
        // A duration that is no positive number gives no boost.
        if (m_live.m_BounceBoostTimer != 0 || !(fBoostSeconds > 0.0f) || (!bSwing && !(fMiniStrength > 0.00001f))) continue;
        const float S = bSwing ? fBoostStrength : fMiniStrength;
        if (bSwing) {
            // Stops the rope's own motion, which would otherwise pull against the reversed holder.
            for (uint32_t i = 0; i < m_live.m_uNumActive; ++i) AvatarHandle(m_OwnSegments[i]).SetVelocity({0.0f, 0.0f});
        }
        // A fast holder is thrown back along its path: velocity (6, -2) with strength 0.5 gives
        // (-3, 1). Below the minimum speed, the contact normal gives the direction and the minimum
        // speed the size.
        const XVector2f u = {-m_live.m_PendulumVelocity.x, -m_live.m_PendulumVelocity.y};
        const XVector2f boost = Dot(u, u) >= fMinSpeed * fMinSpeed ? XVector2f{S * u.x, S * u.y}
                                                                  : XVector2f{-fMinSpeed * contact.m_vNormal.x, -fMinSpeed * contact.m_vNormal.y};
        if (!QelFinite(boost)) continue;
        AvatarHandle(holder).SetVelocity(boost);
        m_live.m_BounceBoost = {boost.x, boost.y, 0.0f};
        m_live.m_fSwingAngle = 0.0f;
        // A running timer closes the test above, so the remaining contacts of this loop give no
        // second boost.
        m_live.m_BounceBoostTimer = MsFromTweak(fBoostSeconds * 1000.0f + 0.5f);
    }
}

bool GrappleRopeGadget::IsRayClear(const XVector2f& from, const XVector2f& to, uint32_t uMask) const
{
    PhysicsMan* pMan = PhysicsMan::GetInstance();
    // A negative cast result means nothing was hit. Without a physics manager the way counts as
    // clear, just as OverlapsSolid then reports no overlap.
    return !pMan || pMan->CastSegment(from, to, g_uLocationExplorer, uMask, nullptr) < 0.0f;
}

bool GrappleRopeGadget::OverlapsSolid(const AvatarHandle& body) const
{
    PhysicsMan* pMan = PhysicsMan::GetInstance();
    return pMan && body.IsValid() && pMan->QueryExplorerAt(body.GetIdent(), g_uLocationExplorer, kSolidMask);
}

// ---- The anchored rope ----------------------------------------------------------------------------

void GrappleRopeGadget::ApplyStiffness()
{
    // Straightens the rope: each segment after the grapple is pushed towards the line between up
    // to four pairs of neighbours, one to four places away on either side. The grapple itself gets
    // no push.
    const float K = ReadFloat("InternalStiffness");
    const uint32_t n = m_live.m_uNumActive;
    if (n <= 1) return;
    const AvatarHandle& holder = m_live.m_PendulumObj;
    for (uint32_t m = 1; m < n; ++m) {
        const XVector2f p = m_OwnSegments[m].GetPosition();
        XVector2f impulse = {0.0f, 0.0f};
        for (uint32_t k = 0; k < 4; ++k) {
            // Past the ends, the grapple and the holder stand in. With 6 active and m = 4, the
            // pairs are 3 and 5, then 2, 1 and 0 each with the holder. Comparing before
            // subtracting keeps the unsigned index from wrapping.
            const XVector2f a = m_OwnSegments[m >= 1 + k ? m - 1 - k : kGrappleSegmentIndex].GetPosition();
            const bool bToHolder = m + 1 + k >= n;
            if (bToHolder && !holder.IsValid()) continue;
            const XVector2f b = bToHolder ? holder.GetPosition() : m_OwnSegments[m + 1 + k].GetPosition();
            const XVector2f D = Sub(a, b);
            const float L = QelSqrt(Dot(D, D));
            if (L == 0.0f) continue;
            const XVector2f pb = Sub(p, b);
            // Signed distance of p from the line through a and b; L is not 0 here.
            const float h = (pb.y * D.x - pb.x * D.y) / L;
            // The push fades in over the first 0.1 units, so 0.05 off the line gives half weight
            // and a straight rope is left in peace.
            const float w = std::min(1.0f, std::fabs(h) / 0.1f);
            XVector2f V;
            if (!bToHolder) {
                // The midpoint also pulls along the rope. Towards the holder, whose link can be
                // longer than the others, only the sideways error is corrected.
                V = {(a.x + b.x) * 0.5f - p.x, (a.y + b.y) * 0.5f - p.y};
            } else {
                // The foot of p on the line through a and b.
                const float t = Dot(pb, D) / (L * L);
                V = {b.x + t * D.x - p.x, b.y + t * D.y - p.y};
            }
            impulse.x += K * w * V.x;
            impulse.y += K * w * V.y;
        }
        if (QelFinite(impulse)) AvatarHandle(m_OwnSegments[m]).AddImpulse(impulse);
    }
}

void GrappleRopeGadget::ApplyRopeWeight()
{
    const float G = RoundGravity();
    for (uint32_t i = 0; i < m_live.m_uNumActive; ++i) {
        AvatarHandle segment = m_OwnSegments[i];
        // The same weight term is applied to the holder in ApplyBounceBoost; keep the two alike.
        if (segment.IsValid()) segment.AddImpulse({0.0f, segment.GetMass() * G * kFrame * kFrame});
    }
}

void GrappleRopeGadget::ApplySwingForce()
{
    const float n = static_cast<float>(m_live.m_uNumActive);
    // Short ropes swing harder: 12 segments give 0.5, and 24 or more give 0.
    const float f = std::max(0.0f, 1.0f - n / 24.0f);
    // Degrees the swing angle may change in one call. With f = 0.5 this is 266 / 30.30303, about
    // 8.8, and the force below is 1.5 times its base value.
    const float fRate = (200.0f + 132.0f * f) / 30.30303f;
    const float A = ReadFloat("MaxSwingForceAngle");
    const float F = ReadFloat("SwingForce") * (1.0f + f);
    AvatarHandle holder = m_live.m_PendulumObj;

    float fTheta = 0.0f;
    const XVector2f grapple = m_OwnSegments[kGrappleSegmentIndex].GetPosition();
    const XVector2f at = holder.IsValid() ? holder.GetPosition() : grapple;
    const XVector2f d = Sub(grapple, at);
    // The angle is 0 when the holder hangs straight below the grapple and negative when it is to
    // the left: d = (5, 5) gives -45.
    if (std::fabs(d.y) > 0.00001f) fTheta = -std::atan2(d.x, d.y) * 180.0f / 3.1415927f;

    const uint8_t uWalk = m_live.m_Input.GetState(kInput_WalkLeftRight);
    const float vx = holder.IsValid() ? holder.GetVelocity().x : 0.0f;
    // Near the bottom and almost at rest, either direction may start a swing. Elsewhere a push
    // counts only along the current motion, so the input cannot brake.
    const bool bNearBottom = std::fabs(fTheta) < 10.0f && std::fabs(vx) < 0.33f;
    const bool bLeft = (uWalk & 0x01) != 0 && (bNearBottom || vx < 0.00001f);
    const bool bRight = !bLeft && (uWalk & 0x04) != 0 && (bNearBottom || vx > -0.00001f);
    float& s = m_live.m_fSwingAngle;
    if (!bLeft && !bRight) {
        if (s > 0.00001f) {
            // Without a push the angle returns to 0 and stops there: 5 with a rate of 8.8 becomes
            // 0, not -3.8.
            s = std::max(0.0f, s - fRate);
        } else if (s < -0.00001f) {
            s = std::min(0.0f, s + fRate);
        }
        return;
    }
    // ProcessContacts reads this flag to choose between the full and the mini bounce boost.
    m_live.m_Flags |= kSwingInput;
    if (BaseTurnStats* pTurn = IsSimulating() ? nullptr : BaseTurnStats::GetInstance()) pTurn->SetActionFlag(1, 1);
    if (!holder.IsValid()) return;
    // A negative tweak would otherwise give std::clamp a lower bound above its upper one.
    const float fLimit = std::fabs(A);
    s = std::clamp(bLeft ? s - fRate : s + fRate, -fLimit, fLimit);
    const float a = std::clamp(s + fTheta, -fLimit, fLimit);
    float fSin = 0.0f;
    float fCos = 1.0f;
    QelSinCos(a * 3.1415927f / 180.0f, fSin, fCos);
    const float fPush = kFrame * holder.GetMass() * F;
    // An angle of 0 pushes straight down and 90 pushes to the right; 30 gives half the push
    // sideways and 0.87 of it down.
    const XVector2f impulse = {fPush * fSin, -fPush * fCos};
    if (QelFinite(impulse)) holder.AddImpulse(impulse);
}

void GrappleRopeGadget::UpdateReel(uint32_t uNow)
{
    const uint8_t uAim = m_live.m_Input.GetState(kInput_AimUpDown);
    const bool bUp = (uAim & 0x04) != 0;
    const bool bDown = !bUp && (uAim & 0x01) != 0;
    // The timer paces the reeling, one segment each time it has run out.
    if (m_live.m_Timer == 0 && (bUp || bDown)) {
        // A speed that is no positive number means no reeling that way.
        const float fSpeed = ReadFloat(bUp ? "ReelInSpeed" : "ReelOutSpeed");
        if (fSpeed > 0.0f) {
            if (BaseTurnStats* pTurn = IsSimulating() ? nullptr : BaseTurnStats::GetInstance()) pTurn->SetActionFlag(1, 1);
            const HRESULT hResult = bUp ? ReelIn() : ReelOut();
            if (XSUCCEEDED(hResult)) {
                // A speed of 8 waits 125 ms before the next segment. After a refusal the timer
                // stays 0, so the next update tries again.
                m_live.m_Timer = MsFromTweak(1000.0f / fSpeed + 0.5f);
            } else if (bUp && m_live.m_ReelBlockedSince == 0) {
                // 0 means not blocked: a refusal at time 0 counts from 1 ms.
                m_live.m_ReelBlockedSince = std::max(uNow, 1u);
            }
        }
    }
    if (!bUp) m_live.m_ReelBlockedSince = 0;
}

HRESULT GrappleRopeGadget::ReelIn()
{
    if (!HasRopeFlag(kPendulumAttached)) {
        QelAssertFailed(__FILE__, __LINE__, "m_Ld.m_Flags.IsSet(kPendulumAttached)");
        return E_FAIL;
    }
    const AvatarHandle holder = m_live.m_PendulumObj;
    // The grapple segment must remain, and the ray below needs the last segment but one.
    if (m_live.m_uNumActive <= 1 || !holder.IsValid()) return E_FAIL;
    if (!IsRayClear(holder.GetPosition(), m_OwnSegments[m_live.m_uNumActive - 2].GetPosition(), kSolidMask)) return E_FAIL;
    // The order matters: the link is found through the last segment, so it goes before that
    // segment does, and the holder is then tied to the new last one.
    DetachPendulum();
    RemoveLastSegment();
    AttachPendulum(holder);
    return S_OK;
}

HRESULT GrappleRopeGadget::ReelOut()
{
    if (m_live.m_uNumActive == 0) QelAssertFailed(__FILE__, __LINE__, "Can't reel out a rope with no segments");
    if (!HasRopeFlag(kPendulumAttached)) QelAssertFailed(__FILE__, __LINE__, "m_Ld.m_Flags.IsSet(kPendulumAttached)");
    const AvatarHandle holder = m_live.m_PendulumObj;
    if (m_live.m_uNumActive == 0 || !HasRopeFlag(kPendulumAttached) || !holder.IsValid()) return E_FAIL;
    const float R = ReadFloat("SegmentRadius");
    const uint32_t uMax = std::min(ReadUnsigned("MaxRopeLength"), kSegments);
    if (m_live.m_uNumActive >= uMax) return E_FAIL;

    const AvatarHandle& last = m_OwnSegments[m_live.m_uNumActive - 1];
    const XVector2f earlier = last.GetPosition();
    const XVector2f toLast = Sub(earlier, holder.GetPosition());
    const float fLength = QelSqrt(Dot(toLast, toLast));
    // A holder exactly at the last segment gives no direction to lay rope in.
    if (!(fLength > 0.0f)) return E_FAIL;
    const XVector2f u = {toLast.x / fLength, toLast.y / fLength};
    // The new segment's place is three radii from the last one towards the holder. With the last
    // at (0, 10), the holder at (0, 0) and a radius of 1, it is (0, 7).
    const XVector2f Q = {earlier.x - 3.0f * R * u.x, earlier.y - 3.0f * R * u.y};

    XVector2f place = Q;
    // The last segment itself serves as the probe for free places, so it must be put back before
    // any return.
    MoveBody(last, place);
    bool bFree = !OverlapsSolid(last);
    if (!bFree) {
        // Sideways of the way back, up to 2 units either side.
        const XVector2f back = Sub(earlier, Q);
        const float fBack = QelSqrt(Dot(back, back));
        const XVector2f w = fBack > 0.0f ? XVector2f{back.x / fBack, back.y / fBack} : XVector2f{0.0f, 1.0f};
        const XVector2f p = {-w.y, w.x};
        // Tries 0.2 to 2.0 units in steps of 0.1, both sides at each distance, so the nearest free
        // place found wins.
        for (int32_t nTenth = 2; nTenth <= 20 && !bFree; ++nTenth) {
            const float t = 0.1f * static_cast<float>(nTenth);
            for (const float fSide : {1.0f, -1.0f}) {
                place = {Q.x + fSide * t * p.x, Q.y + fSide * t * p.y};
                MoveBody(last, place);
                if (!OverlapsSolid(last)) {
                    bFree = true;
                    break;
                }
            }
        }
    }
    // Put back whether or not a place was found; the new segment is linked to it below.
    MoveBody(last, earlier);
    if (!bFree) return E_FAIL;

    DetachPendulum();
    const uint32_t uPrevious = m_live.m_uNumActive - 1;
    const uint32_t uNew = AddSegment();
    MoveBody(m_OwnSegments[uNew], place);
    if (!LinkNewSegment(uNew, uPrevious)) {
        // LinkNewSegment has already removed the new segment, so this hangs the holder on the
        // former last one again.
        AttachPendulum(holder);
        return E_FAIL;
    }
    AttachPendulum(holder);

    const uint32_t b = ReadUnsigned("ReelOutPushVerticalBias");
    const float fBias = static_cast<float>(b);
    // The push points away from the rope, and the bias turns it downwards. With u = (0.6, 0.8) and
    // a bias of 1, v is (-0.3, -0.9).
    const XVector2f v = b == 0 ? XVector2f{-u.x, -u.y} : XVector2f{-u.x / (fBias + 1.0f), (-u.y - fBias) / (fBias + 1.0f)};
    const float fPush = holder.GetMass() * 3.0f * R * ReadFloat("ReelOutGrubPushFactor");
    const XVector2f impulse = {fPush * v.x, fPush * v.y};
    if (QelFinite(impulse)) AvatarHandle(holder).AddImpulse(impulse);
    return S_OK;
}

void GrappleRopeGadget::ApplyBounceBoost()
{
    AvatarHandle holder = m_live.m_PendulumObj;
    if (!holder.IsValid()) return;
    // The weight is applied on every call, with or without a boost.
    holder.AddImpulse({0.0f, holder.GetMass() * RoundGravity() * kFrame * kFrame});
    if (m_live.m_BounceBoostTimer == 0) return;
    holder.AddImpulse({m_live.m_BounceBoost.x, m_live.m_BounceBoost.y});
    const float fDurationMs = ReadFloat("BounceBoostDuration") * 1000.0f;
    // A duration that is no positive number ends the boost at once.
    const float fShare = fDurationMs > 0.0f ? static_cast<float>(m_live.m_BounceBoostTimer) / fDurationMs : 0.0f;
    // The stored boost itself shrinks on each call, so the fades multiply. Halfway through the
    // duration a call leaves a quarter. The cap at 1 keeps a timer longer than the duration from
    // making the boost grow.
    const float fFade = std::min(1.0f, fShare * fShare);
    m_live.m_BounceBoost = {m_live.m_BounceBoost.x * fFade, m_live.m_BounceBoost.y * fFade, m_live.m_BounceBoost.z * fFade};
}

bool GrappleRopeGadget::TryAutoHop(const GadgetUpdateRecord& record)
{
    // Cleared even when the hop is refused, so reeling in has to be refused again before a new
    // blocked time begins.
    m_live.m_ReelBlockedSince = 0;
    AvatarHandle holder = m_live.m_PendulumObj;
    if (!holder.IsValid()) return false;
    // Facing 0 hops left and 1 hops right; any other value leaves only the vertical part.
    const float fSign = record.m_Facing == 0 ? -1.0f : (record.m_Facing == 1 ? 1.0f : 0.0f);
    const float fScale = holder.GetMass() * kFrame;
    const XVector2f H = {fScale * fSign * HolderStat(kGrubStat_GrappleRopeAutoHopX), fScale * HolderStat(kGrubStat_GrappleRopeAutoHopY)};
    const XVector2f at = holder.GetPosition();
    // Saved because the test move below must leave no trace in the body's pending position.
    const XVector2f next = holder.GetNewPosition();
    MoveBody(holder, {at.x + H.x, at.y + H.y});
    const XVector2f v = holder.GetVelocity();
    // The hop needs a free test place and a speed below 5, compared as a square.
    const bool bHop = !OverlapsSolid(holder) && Dot(v, v) < 25.0f && QelFinite(H);
    // The test place is left in every case.
    MoveBody(holder, at);
    holder.SetNewPosition(next);
    if (!bHop) return false;
    holder.AddImpulse(H);
    DetachPendulum();
    // Set before AdvanceState, so the state change can already see that the rope ended in a hop.
    m_live.m_Flags |= kHopped;
    AdvanceState();
    return true;
}

void GrappleRopeGadget::SteerHop()
{
    // Takes the holder from the gadget and not from m_PendulumObj, since the hop has already ended
    // the hanging.
    const AvatarHandle& holder = GetHolderAvatar();
    if (!holder.IsValid()) return;
    const float c = HolderStat(kGrubStat_GrappleRopeAutoHopAfterTouch);
    const uint8_t uWalk = m_live.m_Input.GetState(kInput_WalkLeftRight);
    // Left wins when both directions are held. The stat is used directly as the impulse, without
    // mass or step length.
    if (uWalk & 0x01) {
        AvatarHandle(holder).AddImpulse({-c, 0.0f});
    } else if (uWalk & 0x04) {
        AvatarHandle(holder).AddImpulse({c, 0.0f});
    }
}
