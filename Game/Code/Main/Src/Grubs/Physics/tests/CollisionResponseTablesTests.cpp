/*
 * Checks the per-slot tables that tell contact handlers how a body responds. The tables are static
 * and outlive any one physics manager, so the rule at stake is that an entry returns to its
 * initial values when its avatar is destroyed. One helper compares a slot's entries with those
 * values and another overwrites them, so that a reset that misses a table shows up.
 */
#include "Grubs/tests/PhysicsTestSupport.h"

#include "Grubs/Physics/CollisionResponseTables.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace PhysicsTest;

namespace {

// Every table's entry of a slot, compared with the values at program start.
void ExpectInitialResponseEntries(uint32_t uIdent)
{
    // Names the slot in a failure, since the caller may run this over the whole pool.
    SCOPED_TRACE("slot " + std::to_string(uIdent));
    const GrubCollisionResponse& grub = CollisionResponseTables::Grub(uIdent);
    EXPECT_EQ(grub.m_uFlags, 0u);
    EXPECT_EQ(grub.m_uContactKind, kGCK_Other);
    EXPECT_EQ(grub.m_fMinImpactDamageVelocity, 0.0f);
    EXPECT_EQ(grub.m_fWalkableSlopeCos, 0.0f);
    EXPECT_EQ(grub.m_bActive, 0);
    EXPECT_EQ(grub.m_bGrubContactsUnwatched, 1);
    EXPECT_EQ(grub.m_bPayloadContactsUnwatched, 1);
    const PayloadCollisionResponse& payload = CollisionResponseTables::Payload(uIdent);
    EXPECT_EQ(payload.m_uFlags, 1u);
    EXPECT_EQ(payload.m_fMagneticStrength, 0.0f);
    EXPECT_EQ(payload.m_fConstant, 0.0f);
    EXPECT_EQ(payload.m_fBounceSpeed, 0.0f);
    EXPECT_EQ(CollisionResponseTables::Rope(uIdent), 0u);
    EXPECT_EQ(CollisionResponseTables::Linked(uIdent), 0);
    EXPECT_EQ(CollisionResponseTables::GetCounter(uIdent), 1);
    EXPECT_TRUE(CollisionResponseTables::ImpactSound(uIdent).IsEmpty());
}

void FillResponseEntries(uint32_t uIdent)
{
    // Each table gets something other than its initial value; an entry left as it was would hide a
    // missing reset.
    CollisionResponseTables::Grub(uIdent) = {kGCR_Knockable | kGCR_UsesOverlapList, kGCK_SlidingFast, 3.0f, 0.7f, 1, 0, 0, 0};
    CollisionResponseTables::Payload(uIdent) = {kPCR_Impact, 2.0f, 666.0f, 4.0f};
    CollisionResponseTables::Rope(uIdent) = kRope_Attached;
    CollisionResponseTables::Linked(uIdent) = 1;
    CollisionResponseTables::SetCounter(uIdent, 9);
    CollisionResponseTables::ImpactSound(uIdent) = "CrateImpact";
}

}  // namespace

TEST(CollisionResponseTables, EveryEntryStartsWithItsInitialValue)
{
    // Holds only while whatever ran earlier in the same program has put its entries back.
    for (uint32_t u = 0; u < AVATARS_MAX; ++u) ExpectInitialResponseEntries(u);
}

TEST(CollisionResponseTables, AnIdentBeyondThePoolIsReportedAndReachesAFreshScratchEntry)
{
    QelAssertCapture capture;
    // AVATARS_MAX itself is the first ident out of range.
    FillResponseEntries(AVATARS_MAX);
    EXPECT_TRUE(capture.Saw("uIdent < AVATARS_MAX"));
    // Whatever was written there, the next bad access starts from the initial values.
    ExpectInitialResponseEntries(0xFFFF);
    CollisionResponseTables::ResetEntries(AVATARS_MAX);
    // Six accesses in the filling helper, six in the comparing one and one for ResetEntries make
    // 13.
    EXPECT_EQ(capture.Count(), 13u) << "each access reports once";
}

class CollisionResponseTablesTest : public PhysicsManTest
{
protected:
    void SetUp() override { Start(64, 32, GroundFrom(20)); }
};

// A body that no entity fills (a gravestone) must not inherit its slot's last creature.
TEST_F(CollisionResponseTablesTest, DestroyingAnAvatarPutsItsEntriesBack)
{
    AvatarHandle gone = MakeBody(kAS_Box, {10.0f, 10.0f}, 1.0f);
    AvatarHandle kept = MakeBody(kAS_Box, {20.0f, 10.0f}, 1.0f);
    const uint16_t uGone = gone.GetIdent();
    const uint16_t uKept = kept.GetIdent();
    FillResponseEntries(uGone);
    FillResponseEntries(uKept);

    // The owner's release destroys the avatar and resets this slot alone; the neighbour keeps what
    // was written.
    gone.Release();
    ExpectInitialResponseEntries(uGone);
    EXPECT_EQ(CollisionResponseTables::Grub(uKept).m_uContactKind, kGCK_SlidingFast);
    EXPECT_STREQ(CollisionResponseTables::ImpactSound(uKept).CStr(), "CrateImpact");

    AvatarHandle gravestone = MakeBody(kAS_Box, {10.0f, 10.0f}, 1.0f);
    // The new body must land in the freed slot, or the comparison after it would say nothing about
    // inheritance.
    ASSERT_EQ(gravestone.GetIdent(), uGone);
    ExpectInitialResponseEntries(uGone);

    // Both releases also leave the static tables clean for whatever runs next.
    kept.Release();
    ExpectInitialResponseEntries(uKept);
    gravestone.Release();
}
