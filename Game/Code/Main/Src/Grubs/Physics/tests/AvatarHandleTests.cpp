/*
 * Exercises the handle through which code reaches a slot of the physics pool, together with that
 * slot's avatar, body, key and collision span. The rule behind many of the checks is the
 * validation key: an owning handle carries 0, an empty one 0xFFFFFFFF, and a copy carries the key
 * its slot had when the copy was made. Destroying an avatar raises the slot's key, here from 1 to
 * 2, so older copies stop matching even after the slot is filled again. The pool is also read
 * directly, past the handle, because both views must agree.
 */
#include "Grubs/tests/PhysicsTestSupport.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <vector>

using namespace PhysicsTest;

class AvatarHandleTest : public PhysicsManTest
{
protected:
    void SetUp() override { Start(64, 32, GroundFrom(20)); }
};

TEST_F(AvatarHandleTest, CreateSetsUpAnImmovableBodyAtTheOrigin)
{
    AvatarHandle none;
    EXPECT_EQ(none.GetIdent(), kPAI_Invalid);
    EXPECT_EQ(none.GetValidationKey(), 0xFFFFFFFFu);
    EXPECT_FALSE(none.IsValid());

    AvatarHandle owner;
    owner.Create(kAS_Circle, 12);
    ASSERT_EQ(owner.GetIdent(), 2) << "the lowest free slot after the landscape and the probe";
    // The owner's 0 marks ownership and is not the slot's key, which the last key check below
    // finds to be 1.
    EXPECT_EQ(owner.GetValidationKey(), 0u);
    EXPECT_TRUE(owner.IsOwner());
    const PhysicsAvatar& avatar = Avatar(2);
    const AvatarBody& body = Body(2);
    EXPECT_EQ(avatar.m_uFlags, kAF_InUse);
    EXPECT_EQ(avatar.m_eShape, kAS_Circle);
    EXPECT_EQ(body.m_nEntity, 12);
    // Mass and work inertia are kept twice, in the body and in the avatar, and both places must
    // hold the same value; -1 stands for immovable.
    EXPECT_EQ(body.m_fMass, -1.0f);
    EXPECT_EQ(avatar.m_fMass, -1.0f);
    EXPECT_EQ(body.m_fWorkI, -1.0f);
    EXPECT_EQ(avatar.m_fWorkI, -1.0f);
    EXPECT_EQ(body.m_fDrag, 1.0f);
    EXPECT_EQ(avatar.m_fGravityFactor, 1.0f);
    EXPECT_EQ(avatar.m_fWindFactor, 0.0f);
    EXPECT_EQ(avatar.m_fNewAngle, 0.0f);
    EXPECT_EQ(avatar.m_vRot.x, 1.0f);
    EXPECT_TRUE(man->GetSpans().IsInList(2));
    EXPECT_EQ(man->GetKey(2), 1u) << "creation leaves the key";

    QelAssertCapture capture;
    // Create needs an empty handle. This one still owns slot 2, so the call is reported.
    owner.Create(kAS_Box, -1);
    EXPECT_TRUE(capture.Saw("m_uIdent == kPAI_Invalid"));
}

TEST_F(AvatarHandleTest, CopiesStayValidUntilTheAvatarGoesAndNeverAfterTheSlotIsReused)
{
    AvatarHandle owner;
    owner.Create(kAS_Circle, -1);
    const uint16_t slot = owner.GetIdent();
    AvatarHandle copy;
    copy.Copy(owner);
    EXPECT_EQ(copy.GetIdent(), slot);
    EXPECT_EQ(copy.GetValidationKey(), 1u);
    EXPECT_TRUE(copy.IsValid());
    AvatarHandle copyOfCopy;
    // Copying a copy hands on the key 1, just as copying the owner did, although the owner itself
    // carries 0.
    copyOfCopy.Copy(copy);
    EXPECT_EQ(copyOfCopy.GetValidationKey(), 1u);

    // Releasing a copy never destroys.
    copyOfCopy.Release();
    EXPECT_EQ(copyOfCopy.GetIdent(), kPAI_Invalid);
    EXPECT_TRUE(Avatar(slot).IsInUse());
    EXPECT_TRUE(copy.IsValid());

    // Releasing the owner destroys the avatar and raises the slot's key to 2, while the copy still
    // carries 1. That mismatch is what makes the copy invalid.
    owner.Release();
    EXPECT_EQ(owner.GetIdent(), kPAI_Invalid);
    EXPECT_FALSE(Avatar(slot).IsInUse());
    EXPECT_EQ(man->GetKey(slot), 2u);
    EXPECT_FALSE(copy.IsValid());

    AvatarHandle next;
    next.Create(kAS_Box, -1);
    // The lowest free slot is taken, so the new avatar lands where the old one was. Without this
    // the next check would not show that a stale copy stays invalid in a refilled slot.
    ASSERT_EQ(next.GetIdent(), slot);
    EXPECT_FALSE(copy.IsValid());
    AvatarHandle fresh;
    fresh.Copy(next);
    EXPECT_EQ(fresh.GetValidationKey(), 2u);
    EXPECT_TRUE(fresh.IsValid());
}

TEST_F(AvatarHandleTest, InvalidateForgetsWithoutDestroyingAndDisownGivesUpOwnership)
{
    AvatarHandle owner;
    owner.Create(kAS_Circle, -1);
    const uint16_t slot = owner.GetIdent();
    AvatarHandle copy;
    copy.Copy(owner);

    QelAssertCapture capture;
    copy.Invalidate();
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(copy.GetIdent(), kPAI_Invalid);
    // An owner that is invalidated is reported, yet still emptied. Its avatar stays in use with no
    // owner, which is why the next avatar lands in slot + 1.
    owner.Invalidate();
    EXPECT_TRUE(capture.Saw(
        "(m_uValidationKey != 0) && \"Don't call Invalidate() when you're the owner of an avatar. Call Destroy().\""));
    EXPECT_EQ(owner.GetIdent(), kPAI_Invalid);
    EXPECT_TRUE(Avatar(slot).IsInUse());

    AvatarHandle other;
    other.Create(kAS_Box, -1);
    // Disowning swaps the 0 for the slot's current key. The handle becomes a plain copy, and its
    // Release leaves the avatar alone.
    other.Disown();
    EXPECT_EQ(other.GetValidationKey(), 1u);
    other.Release();
    EXPECT_TRUE(Avatar(slot + 1).IsInUse());
}

TEST_F(AvatarHandleTest, DestroyFreesTheSlotAndEmptiesItsSpan)
{
    AvatarHandle owner = MakeBody(kAS_Circle, {10.0f, 10.0f}, 1.0f);
    const uint16_t slot = owner.GetIdent();
    AvatarHandle copy;
    copy.Copy(owner);
    // Unlike Release, Destroy works from a copy too: ownership is not asked for.
    copy.Destroy();
    EXPECT_EQ(copy.GetIdent(), kPAI_Invalid);
    EXPECT_EQ(Avatar(slot).m_uFlags, 0u);
    EXPECT_EQ(man->GetKey(slot), 2u);
    int32_t x0, x1, y0, y1;
    ASSERT_TRUE(man->GetSpans().GetBox(slot, x0, x1, y0, y1));
    // An end row before the start row is how an emptied span looks; the slot still has a box to
    // ask for.
    EXPECT_LT(y1, y0);
    EXPECT_EQ(Avatar(slot).m_vPos.x, 10.0f) << "other fields stay";
}

TEST_F(AvatarHandleTest, AFullPoolAnswersNoSlotAndChangesNothing)
{
    // Slots 0 and 1 belong to the landscape and the probe, so 548 more avatars fill slots 2 to
    // 549, the last of the pool.
    std::vector<AvatarHandle> handles(548);
    for (AvatarHandle& handle : handles) handle.Create(kAS_Circle, -1);
    ASSERT_EQ(handles.back().GetIdent(), 549);
    const PhysicsLiveData before = man->GetLiveData();

    QelAssertCapture capture;
    EXPECT_EQ(man->CreateAvatar(kAS_Box, 3), kPAI_Invalid);
    EXPECT_TRUE(capture.Saw("!\"Failed to create Avatar: too many!\""));
    AvatarHandle overflow;
    overflow.Create(kAS_Box, 3);
    EXPECT_EQ(overflow.GetIdent(), kPAI_Invalid);
    EXPECT_FALSE(overflow.IsValid());
    EXPECT_TRUE(SameLiveData(before, man->GetLiveData()));
    for (AvatarHandle& handle : handles) handle.Release();
}

TEST_F(AvatarHandleTest, OperationsWithoutASlotReportAndWriteNothing)
{
    const PhysicsLiveData before = man->GetLiveData();
    AvatarHandle none;
    QelAssertCapture capture;
    none.SetUpdateFlag();
    none.SetFlags(kAF_Active);
    none.SetPosition({1.0f, 2.0f});
    none.SetMass(3.0f);
    EXPECT_EQ(none.GetMass(), 0.0f);
    none.Destroy();
    // Six calls on the empty handle, one report each; the getter reports as the setters do and
    // answers 0.
    EXPECT_EQ(capture.Count(), 6u);
    EXPECT_TRUE(capture.Saw("m_uIdent != kPAI_Invalid"));

    // An ident beyond the pool, as a foreign block could hold one.
    AvatarSnapshot record;
    record.m_Handle.Copy(man->GetLandscapeHandle());
    auto bytes = std::bit_cast<std::array<uint8_t, 8>>(record.m_Handle);
    // The first two bytes of a handle hold its ident. Setting both to the same value gives 0xEEEE
    // whatever the byte order.
    bytes[0] = bytes[1] = 0xEE;
    record.m_Handle = std::bit_cast<AvatarHandle>(bytes);
    AvatarHandle far;
    // Starts as true so that the check sees RestoreState itself turn it to false.
    bool bValid = true;
    far.RestoreState(record, bValid);
    EXPECT_FALSE(bValid);
    EXPECT_EQ(far.GetIdent(), 0xEEEE);
    EXPECT_FALSE(far.IsValid());
    capture.Clear();
    far.SetFlags(kAF_Active);
    far.SetVelocity({1.0f, 1.0f});
    EXPECT_EQ(far.GetVelocity().x, 0.0f);
    EXPECT_TRUE(capture.Saw("m_uIdent < AVATARS_MAX"));
    EXPECT_TRUE(SameLiveData(before, man->GetLiveData()));

    // Without a manager a handle forgets its avatar and destroys nothing.
    AvatarHandle owner;
    owner.Create(kAS_Circle, -1);
    // The second reference keeps the manager alive while man is cleared, so the manager goes on
    // the line after that, when man is already null.
    QelPtr<PhysicsMan> keep = man;
    man = nullptr;
    keep = nullptr;
    capture.Clear();
    owner.Release();
    EXPECT_EQ(owner.GetIdent(), kPAI_Invalid);
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(AvatarHandleTest, FlagsSensorsMasksAndResponses)
{
    AvatarHandle a = MakeBody(kAS_Circle, {10.0f, 10.0f}, 1.0f);
    AvatarHandle b = MakeBody(kAS_Box, {20.0f, 10.0f}, 1.0f);
    EXPECT_TRUE(a.IsUpdated());
    EXPECT_TRUE(a.HasFlag(kAF_Active | kAF_Mapped));
    a.SetUpdate(0);
    EXPECT_FALSE(a.IsUpdated());
    a.SetUpdate(kAF_Update);
    a.ClearActive();
    // The comparison covers the whole flag word: neither Active nor Mapped is left after
    // ClearActive.
    EXPECT_EQ(a.GetFlags(), kAF_InUse | kAF_Update);

    a.AddImpulse({1.0f, 1.0f});
    Avatar(a.GetIdent()).m_nInteractionHead = 4;
    Body(a.GetIdent()).m_nSavedInteractionHead = 4;
    // Clearing the update flag also drops what the avatar had gathered: its impulse and both
    // interaction heads, where -1 means no list.
    a.ClearUpdateFlag();
    EXPECT_FALSE(a.IsUpdated());
    EXPECT_EQ(a.GetImpulse().x, 0.0f);
    EXPECT_EQ(Avatar(a.GetIdent()).m_nInteractionHead, -1);
    EXPECT_EQ(Body(a.GetIdent()).m_nSavedInteractionHead, -1);

    a.SetCollideBits(0x0F);
    a.SetIntersectBits(0x30);
    // A bit belongs to one mask at a time. Setting 0x10 for collision takes it out of the
    // intersect mask, so 0x0F and 0x30 become 0x1F and 0x20.
    a.SetCollideBits(0x10);
    EXPECT_EQ(a.GetCollideMask(), 0x1Fu);
    EXPECT_EQ(a.GetIntersectMask(), 0x20u);
    a.ClearMaskBits(0x21);
    EXPECT_EQ(a.GetCollideMask(), 0x1Eu);
    EXPECT_EQ(a.GetIntersectMask(), 0u);
    a.SetIntersectBits(0x40);
    // A new sensor empties both masks, so code that sets a sensor must set its mask bits
    // afterwards.
    a.SetSensor(6);
    EXPECT_EQ(a.GetSensor(), 6u);
    EXPECT_EQ(a.GetCollideMask(), 0u);
    EXPECT_EQ(a.GetIntersectMask(), 0u);

    // b's response to a's sensor, and that masked by a's collide mask.
    Body(b.GetIdent()).m_Responses[6] = 0x13;
    a.SetCollideBits(0x03);
    EXPECT_EQ(a.ResponseOf(b.GetIdent()), 0x13);
    EXPECT_EQ(a.ResponseOf(kPAI_Invalid), 0);
    // 0x13 & 0x03 = 0x03.
    EXPECT_EQ(a.MaskedResponse(b.GetIdent()), 0x03u);
    EXPECT_EQ(b.GetResponse(6), 0x13);
}

TEST_F(AvatarHandleTest, AccessorsThatDoMoreThanStore)
{
    AvatarHandle a = MakeBody(kAS_Box, {10.0f, 10.0f}, 1.0f);
    a.SetHalfSize(3.0f, 4.0f);
    // The radius follows from the half sizes: the square root of 3 * 3 + 4 * 4 is 5.
    EXPECT_EQ(a.GetRadius(), 5.0f);
    a.SetMass(3.0f);
    EXPECT_EQ(Avatar(a.GetIdent()).m_fMass, 3.0f);
    EXPECT_EQ(a.GetMass(), 3.0f);
    a.ComputeWorkInertia();
    // Fits a solid box, mass * (halfWidth² + halfHeight²) / 3 = 3 * 25 / 3 = 25. The mass must
    // therefore be set first.
    EXPECT_EQ(a.GetWorkInertia(), 25.0f);
    EXPECT_EQ(Avatar(a.GetIdent()).m_fWorkI, 25.0f);

    Body(a.GetIdent()).m_nRestCount = 7;
    // A new threshold restarts the count of resting steps.
    a.SetRestThreshold(0.5f);
    EXPECT_EQ(Body(a.GetIdent()).m_nRestCount, 0);
    a.AddAngularImpulse(0.25f);
    a.AddAngularImpulse(0.5f);
    EXPECT_EQ(a.GetAngularImpulse(), 0.75f);

    a.SetAngle(1.0f);
    EXPECT_EQ(a.GetAngle(), 1.0f);
    EXPECT_EQ(a.GetNewAngle(), 1.0f);
    // The rotation is the cosine and sine of the new angle, computed in double and then narrowed;
    // the exact comparison depends on that order.
    EXPECT_EQ(a.GetRotation().x, static_cast<float>(std::cos(1.0)));
    a.SetNewAngle(2.0f);
    EXPECT_EQ(a.GetAngle(), 1.0f);
    EXPECT_EQ(a.GetRotation().y, static_cast<float>(std::sin(2.0)));
    // The up vector is (-sin, cos) of the rotation, so an up of (-0.6, 0.8) gives the rotation
    // (0.8, 0.6).
    a.SetUp({-0.6f, 0.8f});
    EXPECT_EQ(a.GetRotation().x, 0.8f);
    EXPECT_EQ(a.GetRotation().y, 0.6f);
    EXPECT_EQ(a.GetUp().x, -0.6f);
    EXPECT_EQ(a.GetUp().y, 0.8f);
    EXPECT_EQ(a.GetNewAngle(), 2.0f) << "the up vector leaves the angles";

    a.SetPosition({30.0f, 12.0f});
    EXPECT_EQ(a.GetNewPosition().x, 30.0f);
    int32_t x0, x1, y0, y1;
    // Setting a position moves the span at once. With the radius 5 it begins at 30 - 5 = 25 and
    // ends one beyond 12 + 5 = 17.
    ASSERT_TRUE(man->GetSpans().GetBox(a.GetIdent(), x0, x1, y0, y1));
    EXPECT_EQ(x0, 25);
    EXPECT_EQ(y1, 18);

    QelAssertCapture capture;
    a.SetVelocity({INFINITY, 0.0f});
    EXPECT_TRUE(capture.Saw("QelFinite(m_vVel.x) && QelFinite(m_vVel.y)"));
}

TEST_F(AvatarHandleTest, SnapshotRecordsCarryTheCurrentKeyAndRestoreTheAvatar)
{
    AvatarHandle owner = MakeBody(kAS_Circle, {10.0f, 10.0f}, 1.0f);
    const uint16_t slot = owner.GetIdent();
    Avatar(slot).m_nInteractionHead = 3;
    AvatarSnapshot record;
    EXPECT_EQ(owner.SaveState(record), sizeof(AvatarSnapshot));
    EXPECT_EQ(record.m_Handle.GetIdent(), slot);
    // The record takes the slot's key 1 and not the owner's 0, so that a later restore can tell
    // whether the avatar is still the same one.
    EXPECT_EQ(record.m_Handle.GetValidationKey(), 1u);

    owner.SetPosition({20.0f, 5.0f});
    owner.SetVelocity({2.0f, 0.0f});
    Body(slot).m_nSavedInteractionHead = 8;
    bool bValid = false;
    EXPECT_EQ(owner.RestoreState(record, bValid), sizeof(AvatarSnapshot));
    EXPECT_TRUE(bValid);
    EXPECT_TRUE(owner.IsOwner()) << "the owner stays the owner";
    EXPECT_EQ(Avatar(slot).m_vPos.x, 10.0f);
    EXPECT_EQ(Avatar(slot).m_vVel.x, 0.0f);
    // Interaction heads do not come back from a record, neither the 3 held when it was saved nor
    // the 8 set since.
    EXPECT_EQ(Avatar(slot).m_nInteractionHead, -1);
    EXPECT_EQ(Body(slot).m_nSavedInteractionHead, -1);

    // A snapshot of a destroyed avatar restores nothing; an empty handle takes its ident.
    AvatarSnapshot stale;
    // Saved with key 1 before Destroy raises the slot's key to 2, so the record no longer matches.
    owner.SaveState(stale);
    owner.Destroy();
    AvatarHandle empty;
    bValid = true;
    empty.RestoreState(stale, bValid);
    EXPECT_FALSE(bValid);
    EXPECT_EQ(empty.GetIdent(), slot);
    EXPECT_EQ(empty.GetValidationKey(), 1u);
    EXPECT_FALSE(Avatar(slot).IsInUse());
}

TEST_F(AvatarHandleTest, InteractionHeadsAreSavedAndRestored)
{
    AvatarHandle a = MakeBody(kAS_Circle, {10.0f, 10.0f}, 1.0f);
    Avatar(a.GetIdent()).m_nInteractionHead = 9;
    a.SaveInteractionHead();
    EXPECT_EQ(Body(a.GetIdent()).m_nSavedInteractionHead, 9);
    // Wiped first, so that the 9 read below can only have come from the body's saved head.
    Avatar(a.GetIdent()).m_nInteractionHead = -1;
    a.RestoreInteractionHead();
    EXPECT_EQ(Avatar(a.GetIdent()).m_nInteractionHead, 9);
}
