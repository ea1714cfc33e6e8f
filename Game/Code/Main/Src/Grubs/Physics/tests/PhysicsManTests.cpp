/*
 * Drives a PhysicsMan directly and checks what it keeps: the avatars set up by Start, the overlap
 * spans and update list rebuilt in a step, nested queries, the circle table, entity storage and
 * the saved block. All but two tests use the PhysicsManTest fixture, where Start comes first
 * because the rest needs a land and a started manager in man. Bodies are made and changed through
 * AvatarHandle, while Avatar and Body read the stored slots behind it. Bad calls run under a
 * QelAssertCapture, which shows that they are reported while the call still returns.
 */
#include "Grubs/tests/PhysicsTestSupport.h"

#include "Grubs/Game/BaseEntity.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace PhysicsTest;

namespace {

// An entity that counts the pre-step hook.
class PreStepCountingEntity : public BaseEntity
{
public:
    // RebuildOverlapSpans reaches this hook, so the count tells how many rebuilds prepared this
    // entity.
    void UpdateCollisionInfo() override { ++hooks; }
    int hooks = 0;
};

}  // namespace

TEST_F(PhysicsManTest, InitMakesTheLandscapeAndTheSegmentProbe)
{
    // The land is given in cells of half a world unit: 2048 by 1024 cells make a world of 1024 by
    // 512. The landscape avatar therefore sits at the centre (512, 256) with those same numbers as
    // its half size.
    Start(2048, 1024, GroundFrom(900));
    EXPECT_EQ(PhysicsMan::GetInstance(), man.operator->());
    EXPECT_EQ(man->GetDataSize(), 263425u);

    const PhysicsAvatar& land = Avatar(0);
    EXPECT_EQ(man->GetLandscapeHandle().GetIdent(), 0);
    EXPECT_EQ(man->GetLandscapeHandle().GetValidationKey(), 0u);
    EXPECT_EQ(land.m_eShape, kAS_Landscape);
    EXPECT_EQ(Body(0).m_uSensor, 1u);
    EXPECT_EQ(Body(0).m_uCollideMask, 0u);
    EXPECT_EQ(Body(0).m_uIntersectMask, 0u);
    EXPECT_EQ(land.m_fFriction, 1.0f);
    EXPECT_EQ(land.m_fElasticity, 1.0f);
    // Body and avatar both hold the mass, and both must say -1. InverseMasses turns a negative
    // mass into an inverse of 0.
    EXPECT_EQ(Body(0).m_fMass, -1.0f);
    EXPECT_EQ(land.m_fMass, -1.0f);
    EXPECT_EQ(land.m_vHalfSize.x, 512.0f);
    EXPECT_EQ(land.m_vHalfSize.y, 256.0f);
    EXPECT_EQ(land.m_vPos.x, 512.0f);
    EXPECT_EQ(land.m_vPos.y, 256.0f);
    EXPECT_EQ(land.m_vNewPos.x, 512.0f);
    EXPECT_EQ(land.m_vNewPos.y, 256.0f);
    EXPECT_EQ(land.m_uFlags, 0x33u);

    EXPECT_EQ(man->GetProbeHandle().GetIdent(), 1);
    EXPECT_EQ(Avatar(1).m_eShape, kAS_Segment);
    EXPECT_EQ(Avatar(1).m_uFlags, 0x03u);

    const PhysicsLiveData& live = man->GetLiveData();
    // After Start each slot knows its own index and has the validation key 1. The landscape's
    // handle checked above still carries key 0, so the two must not be taken for the same number.
    for (uint32_t s = 0; s < AVATARS_MAX; ++s) {
        ASSERT_EQ(live.m_uValidationKeys[s], 1u) << s;
        ASSERT_EQ(live.m_pAvatarArray[s].m_uIndex, s);
        ASSERT_EQ(live.m_pAvatarArray[s].m_uIndexHigh, 0);
    }
    for (const PhysicsLink& link : live.m_Links) {
        EXPECT_EQ(link.m_uFirst, kPAI_Invalid);
        EXPECT_EQ(link.m_uSecond, kPAI_Invalid);
    }
    EXPECT_EQ(man->GetBoundsMargin().x, 2.0f);
    EXPECT_EQ(man->GetBoundsMargin().y, 2.0f);
    EXPECT_EQ(man->GetUpdateMask(), kAF_Update);
    EXPECT_TRUE(man->IsAutoStep());
    EXPECT_TRUE(man->IsStepOnce());
    // The landscape's box covers the world from the origin, widened by the margin.
    int32_t x0, x1, y0, y1;
    // In x the centre 512 less the half size 512 is 0, and the margin of 2 makes it -2; the far
    // end is 1024 + 2 = 1026. In y the far end is 512 + 2 = 514.
    ASSERT_TRUE(man->GetSpans().GetBox(0, x0, x1, y0, y1));
    EXPECT_EQ(x0, -2);
    EXPECT_EQ(x1, 1026);
    EXPECT_EQ(y0, -2);
    EXPECT_EQ(y1, 514);
}

TEST(PhysicsManWithoutLandscape, InitReportsAndLeavesTheLandscapeAvatarWithoutSize)
{
    ShapeShifterScope shapeShifters;
    ASSERT_EQ(BaseLandscape::GetInstance(), nullptr);
    // The capture has to exist before Start, since the missing landscape is reported during that
    // call.
    QelAssertCapture capture;
    QelPtr<PhysicsMan> man = MakePhysicsMan();
    // Constructed: no slot knows its index yet, and no avatar is in use.
    for (const PhysicsAvatar& avatar : man->GetLiveData().m_pAvatarArray) {
        ASSERT_EQ(avatar.m_uIndex, kPAI_Invalid);
        ASSERT_FALSE(avatar.IsInUse());
    }
    EXPECT_EQ(man->GetActiveAvatar(), kPAI_Invalid);
    man->Start();
    EXPECT_TRUE(capture.Saw("pLandscape"));
    // Start goes on after the report: slot 0 still gets its shape and the same flags as with a
    // landscape, and only its size and position stay 0.
    const PhysicsAvatar& land = *man->GetAvatar(0);
    EXPECT_EQ(land.m_eShape, kAS_Landscape);
    EXPECT_EQ(land.m_vHalfSize.x, 0.0f);
    EXPECT_EQ(land.m_vPos.y, 0.0f);
    EXPECT_EQ(land.m_uFlags, 0x33u);
}

// The instance pointer follows the newest manager. A manager that ends clears the pointer only if
// it still names that manager, so releasing the first one here must not take the second one away.
TEST_F(PhysicsManTest, ASecondManagerIsReportedAndTheFirstsEndLeavesIt)
{
    Start(64, 32, GroundFrom(20));
    QelAssertCapture capture;
    QelPtr<PhysicsMan> second = MakePhysicsMan();
    EXPECT_TRUE(capture.Saw("c_pTheInstance == 0"));
    EXPECT_EQ(PhysicsMan::GetInstance(), second.operator->());
    man = nullptr;
    EXPECT_EQ(PhysicsMan::GetInstance(), second.operator->());
    second = nullptr;
    EXPECT_EQ(PhysicsMan::GetInstance(), nullptr);
}

TEST_F(PhysicsManTest, TheLogicalUpdateAnswers33AndStepsOnlyWhenAsked)
{
    Start(64, 32, GroundFrom(20));
    AvatarHandle ball = MakeBody(kAS_Circle, {10.0f, 10.0f}, 1.0f);

    // The answer is 33 whether or not a step runs. Start leaves both step flags set, so this call
    // steps and uses up the step-once flag. The list then holds the landscape and the ball, but
    // not the segment probe.
    EXPECT_EQ(man->LogicalUpdate(0), 33u);
    EXPECT_FALSE(man->IsStepOnce());
    EXPECT_EQ(man->GetUpdateListCount(), 2u);

    // Neither flag: no rebuild, same answer.
    man->SetAutoStep(false);
    // The 5 is a marker. A rebuild resets the interaction head to -1, so a 5 that survives Update
    // proves that no rebuild took place.
    man->GetAvatar(ball.GetIdent())->m_nInteractionHead = 5;
    EXPECT_EQ(man->Update(), 33u);
    EXPECT_EQ(Avatar(ball.GetIdent()).m_nInteractionHead, 5);
    // With auto step still off, this flag buys exactly one rebuild: the marker goes back to -1 and
    // the flag clears itself.
    man->SetStepOnce(true);
    EXPECT_EQ(man->Update(), 33u);
    EXPECT_EQ(Avatar(ball.GetIdent()).m_nInteractionHead, -1);
    EXPECT_FALSE(man->IsStepOnce());

    // An open nested query is reported.
    QelAssertCapture capture;
    const uint32_t* pFound = nullptr;
    // The results stay in the shared buffer until EndNestedQuery gets the same count back. A step
    // expects that buffer to be free, so Update reports the open query, yet still answers 33.
    const uint32_t uHeld = man->BeginNestedQuery({0.0f, 0.0f}, {30.0f, 30.0f}, pFound);
    ASSERT_GT(uHeld, 0u);
    EXPECT_EQ(man->Update(), 33u);
    EXPECT_TRUE(capture.Saw("m_nReEntrantOverlapCount==0"));
    man->EndNestedQuery(uHeld);
    capture.Clear();
    man->Update();
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(PhysicsManTest, NestedQueriesStackInTheSharedBuffer)
{
    Start(64, 32, GroundFrom(20));
    AvatarHandle a = MakeBody(kAS_Circle, {10.0f, 10.0f}, 1.0f);
    AvatarHandle b = MakeBody(kAS_Circle, {20.0f, 10.0f}, 1.0f);
    const uint32_t* pOuter = nullptr;
    const uint32_t* pInner = nullptr;
    // A circle of size 1 at x = 10 has a box from 7 to 13 with the margin of 2, and the one at x =
    // 20 has 17 to 23. The query from 8 to 12 therefore meets only the first, and the query from
    // 18 to 22 only the second.
    const uint32_t uOuter = man->BeginNestedQuery({8.0f, 8.0f}, {12.0f, 12.0f}, pOuter);
    const uint32_t uInner = man->BeginNestedQuery({18.0f, 8.0f}, {22.0f, 12.0f}, pInner);
    // The landscape's box covers both boxes.
    EXPECT_EQ(std::vector<uint32_t>(pOuter, pOuter + uOuter), (std::vector<uint32_t>{0, a.GetIdent()}));
    EXPECT_EQ(std::vector<uint32_t>(pInner, pInner + uInner), (std::vector<uint32_t>{0, b.GetIdent()}));
    // The inner results start right behind the outer ones, so the outer pointer stays readable
    // while the inner query is open. Queries have to be ended in reverse order, each with its own
    // count.
    EXPECT_EQ(pInner, pOuter + uOuter);
    EXPECT_EQ(man->GetReEntrantOverlapCount(), uOuter + uInner);
    man->EndNestedQuery(uInner);
    man->EndNestedQuery(uOuter);
    EXPECT_EQ(man->GetReEntrantOverlapCount(), 0u);

    QelAssertCapture capture;
    // Giving back more than is held is reported and leaves the count at 0 instead of taking it
    // below.
    man->EndNestedQuery(1);
    EXPECT_TRUE(capture.Saw("uCount <= m_nReEntrantOverlapCount"));
    EXPECT_EQ(man->GetReEntrantOverlapCount(), 0u);
}

// A positive mass gives its reciprocal and a negative one gives 0. A mass of zero against a
// nonzero partner takes 1 and forces the partner to 0, so 0 and 4 give 1 and 0, not 0.25. Two
// zeros give 0 and 0.
TEST(PhysicsManInverses, MassesAndInertiasPairUp)
{
    struct Case
    {
        float a, b, inverseA, inverseB;
    };
    // Bit for bit, zeros positive: a negative zero counts as zero, a value that is not a number
    // keeps 1, an infinite one gives 0, the least positive one the infinite quotient and the
    // largest one a quotient below the normal floats, not zero. IsInverseZero answers each zero.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kLeast = std::numeric_limits<float>::denorm_min();
    constexpr float kMax = std::numeric_limits<float>::max();
    for (const Case& c : {Case{2.0f, -1.0f, 0.5f, 0.0f}, Case{0.0f, 4.0f, 1.0f, 0.0f}, Case{0.0f, 0.0f, 0.0f, 0.0f},
                          Case{4.0f, 0.5f, 0.25f, 2.0f}, Case{-1.0f, -1.0f, 0.0f, 0.0f}, Case{-1.0f, 0.0f, 0.0f, 1.0f},
                          Case{-0.0f, 4.0f, 1.0f, 0.0f}, Case{kNaN, 2.0f, 1.0f, 0.5f}, Case{-kNaN, -0.0f, 0.0f, 1.0f},
                          Case{kInf, -kInf, 0.0f, 0.0f}, Case{kLeast, 1.0f, kInf, 1.0f}, Case{kMax, 1.0f, 1.0f / kMax, 1.0f}}) {
        // Mass and work inertia get the same inputs because both functions follow the same rule
        // and are held to the same expected values.
        PhysicsAvatar a, b;
        a.m_fMass = c.a;
        b.m_fMass = c.b;
        a.m_fWorkI = c.a;
        b.m_fWorkI = c.b;
        // No case expects -7, so an output that was never written shows up as a failure.
        float inverseA = -7.0f, inverseB = -7.0f;
        PhysicsMan::InverseMasses(a, b, inverseA, inverseB);
        // Comparing the bits tells a negative zero from a positive one, which a plain float
        // comparison would treat as equal.
        EXPECT_EQ(std::bit_cast<uint32_t>(inverseA), std::bit_cast<uint32_t>(c.inverseA)) << c.a << ", " << c.b;
        EXPECT_EQ(std::bit_cast<uint32_t>(inverseB), std::bit_cast<uint32_t>(c.inverseB)) << c.a << ", " << c.b;
        // The answer is for the first argument, with the second as its partner; swapping them asks
        // about the other side.
        EXPECT_EQ(PhysicsMan::IsInverseZero(c.a, c.b), c.inverseA == 0.0f) << c.a << ", " << c.b;
        EXPECT_EQ(PhysicsMan::IsInverseZero(c.b, c.a), c.inverseB == 0.0f) << c.a << ", " << c.b;
        inverseA = inverseB = -7.0f;
        PhysicsMan::InverseInertias(a, b, inverseA, inverseB);
        EXPECT_EQ(std::bit_cast<uint32_t>(inverseA), std::bit_cast<uint32_t>(c.inverseA)) << c.a << ", " << c.b;
        EXPECT_EQ(std::bit_cast<uint32_t>(inverseB), std::bit_cast<uint32_t>(c.inverseB)) << c.a << ", " << c.b;
    }
}

TEST_F(PhysicsManTest, CircleTableHoldsEveryRadiusInTurn)
{
    Start(64, 32, GroundFrom(20));
    // Radius r owns 2r + 1 columns, and the table begins with radius 1. The radii before r fill 3
    // + 5 + ... + (2r - 1) = r * r - 1 entries, so radius 2 starts at 3 and radius 17 at 288.
    // Radii outside 1 to 300 answer -1.
    for (int32_t r : {1, 2, 17, 300}) EXPECT_EQ(man->GetCircleOffset(r), r * r - 1) << r;
    EXPECT_EQ(man->GetCircleOffset(0), -1);
    EXPECT_EQ(man->GetCircleOffset(301), -1);
    for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(man->GetCircleHalfHeight(1, k), 1);
    // Radius 2: trunc(sqrt(2.45^2 - j^2)) for j = -2 .. 2.
    EXPECT_EQ(man->GetCircleHalfHeight(2, 0), 1);
    EXPECT_EQ(man->GetCircleHalfHeight(2, 2), 2);
    EXPECT_EQ(man->GetCircleHalfHeight(2, 4), 1);
    // A column past the radius reads on into the next radius; nothing past the table is read.
    EXPECT_EQ(man->GetCircleHalfHeight(2, 5), man->GetCircleHalfHeight(3, 0));
    EXPECT_EQ(man->GetCircleHalfHeight(300, 300), 300);
    EXPECT_EQ(man->GetCircleHalfHeight(300, 600), man->GetCircleHalfHeight(300, 0));
    // Radius 300 starts at 89999 and its last column is 600. Column 601 would be entry 90600, the
    // table size itself, so it answers -1 like a negative column.
    EXPECT_EQ(man->GetCircleHalfHeight(300, 601), -1);
    EXPECT_EQ(man->GetCircleHalfHeight(300, -1), -1);
    EXPECT_EQ(man->GetCircleOffset(300) + 601, PhysicsMan::kCircleTableSize);
}

TEST_F(PhysicsManTest, SaveChangeRestoreGivesTheBlockBackAndTheNextRebuildReentersTheAvatars)
{
    Start(128, 64, GroundFrom(50));
    AvatarHandle a = MakeBody(kAS_Circle, {10.0f, 10.0f}, 1.0f);
    AvatarHandle b = MakeBody(kAS_Box, {40.0f, 10.0f}, 1.0f);
    AvatarHandle gone = MakeBody(kAS_Circle, {60.0f, 10.0f}, 1.0f);
    // Kept as a number, because the slot is looked up again after the handle's avatar has been
    // destroyed.
    const uint16_t slotA = a.GetIdent();
    gone.Destroy();
    man->Update();
    // Disabled before the save, then enabled again below, so that IsDisabled after the restore can
    // only come from the flag byte in the block.
    man->Disable();
    const std::vector<uint8_t> block = SaveBlock(*man);
    ASSERT_EQ(block.size(), 263425u);
    EXPECT_EQ(block.back(), 1) << "the task flag byte comes last";
    EXPECT_EQ(std::memcmp(block.data(), &man->GetLiveData(), sizeof(PhysicsLiveData)), 0);

    // Change everything the block holds, then restore.
    const PhysicsLiveData before = man->GetLiveData();
    a.SetPosition({40.0f, 11.0f});
    b.SetVelocity({3.0f, 0.0f});
    AvatarHandle extra = MakeBody(kAS_Circle, {70.0f, 20.0f}, 2.0f);
    a.Destroy();
    man->Enable();
    man->Update();
    // Without a real difference here, the equality after the restore would prove nothing.
    ASSERT_FALSE(SameLiveData(before, man->GetLiveData()));
    EXPECT_EQ(man->RestoreLiveData(block.data()), 263425u);
    // OnPostRestore completes a restore. The spans are not part of the block, so they are left
    // empty until a rebuild fills them from the restored avatars.
    man->OnPostRestore();
    EXPECT_TRUE(SameLiveData(before, man->GetLiveData()));
    EXPECT_TRUE(man->IsDisabled());

    // Every span was emptied; the rebuild enters the listed avatars from the restored block.
    for (uint16_t s : {uint16_t(0), slotA, b.GetIdent(), extra.GetIdent()}) {
        int32_t x0, x1, y0, y1;
        ASSERT_TRUE(man->GetSpans().GetBox(s, x0, x1, y0, y1));
        EXPECT_LT(y1, y0) << "slot " << s << " is empty";
    }
    man->RebuildOverlapSpans();
    int32_t x0, x1, y0, y1;
    // The box is that of the saved position: 10 - 1 - 2 = 7 and 10 + 1 + 2 = 13. The later move to
    // x = 40 has left no trace.
    ASSERT_TRUE(man->GetSpans().GetBox(slotA, x0, x1, y0, y1));
    EXPECT_EQ(x0, 7);
    EXPECT_EQ(x1, 13);
    ASSERT_TRUE(man->GetSpans().GetBox(extra.GetIdent(), x0, x1, y0, y1));
    EXPECT_LT(y1, y0) << "a slot free in the block stays empty";
}

TEST_F(PhysicsManTest, SavingOrRestoringWhileTheSimulationRunsIsReported)
{
    Start(64, 32, GroundFrom(20));
    std::vector<uint8_t> block = SaveBlock(*man);
    man->SetSimulationRunning(true);
    QelAssertCapture capture;
    // The report does not stop the work: both calls still answer the full size, and each adds one
    // report.
    EXPECT_EQ(man->SaveLiveData(block.data()), 263425u);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(man->RestoreLiveData(block.data()), 263425u);
    EXPECT_EQ(capture.Count(), 2u);
    EXPECT_TRUE(capture.Saw("!m_bSimulationRunning"));
    man->SetSimulationRunning(false);
}

TEST_F(PhysicsManTest, CountsAndIndicesFromAForeignBlockAreCheckedWhereTheyAreUsed)
{
    Start(64, 32, GroundFrom(20));
    AvatarHandle a = MakeBody(kAS_Circle, {10.0f, 10.0f}, 1.0f);
    man->Update();
    std::vector<uint8_t> block = SaveBlock(*man);
    // The block is raw bytes with the live data at its front, so it is copied out to a typed
    // object, altered and copied back.
    PhysicsLiveData live;
    std::memcpy(&live, block.data(), sizeof(live));
    // The limit is 550 slots. The restore takes this count and the two bad indices below as they
    // are; each is checked only when something uses it.
    live.m_uUpdateListCount = 600;
    live.m_pBodyArray[a.GetIdent()].m_nEntity = 9999;
    live.m_pBodyArray[a.GetIdent()].m_uSensor = 77;
    std::memcpy(block.data(), &live, sizeof(live));
    man->RestoreLiveData(block.data());
    man->OnPostRestore();

    QelAssertCapture capture;
    EXPECT_EQ(man->GetUpdateListCount(), 0u);
    EXPECT_TRUE(capture.Saw("m_Pd.m_uUpdateListCount <= AVATARS_MAX"));
    EXPECT_EQ(man->GetListedAvatar(0), nullptr);
    EXPECT_EQ(a.GetEntity(), nullptr);
    EXPECT_TRUE(capture.Saw("(Index<m_NumEntities) && \"Invalid entity index\""));

    // A sensor beyond the tables gets no response from anybody (bit 31); no table is read past
    // its end.
    capture.Clear();
    // The landscape's own collide mask is 0, so both pairings below hang on this single bit in the
    // other body's mask.
    Body(a.GetIdent()).m_uCollideMask = 0x80000000;
    man->RebuildOverlapSpans();
    EXPECT_TRUE(capture.Saw("uSensor < kResponseCount"));
    // The rebuild counts the list anew, which replaces the bad 600 with the landscape and the
    // circle.
    EXPECT_EQ(man->GetUpdateListCount(), 2u);
    EXPECT_EQ(CollisionPartners(a.GetIdent()), (std::vector<uint16_t>{0}));
    EXPECT_EQ(CollisionPartners(0), (std::vector<uint16_t>{a.GetIdent()})) << "through the partner's mask";
}

TEST_F(PhysicsManTest, EntityStorageKeepsItsLimitAndAnswersOnlyStoredEntities)
{
    Start(64, 32, GroundFrom(20));
    QelPtr<PreStepCountingEntity> entity = new PreStepCountingEntity;
    QelAssertCapture capture;
    // The index -1 means no entity and is answered quietly. It is also what a failed
    // RegisterEntity returns.
    EXPECT_EQ(man->GetEntity(-1), nullptr);
    EXPECT_EQ(capture.Count(), 0u);
    // The same entity may be stored again and again: duplicates are not looked for, and each call
    // takes a new index.
    for (int32_t i = 0; i < 550; ++i) ASSERT_EQ(man->RegisterEntity(entity), i);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(man->RegisterEntity(entity), -1);
    EXPECT_TRUE(capture.Saw("(m_NumEntities<AVATARS_MAX) && \"Out of entity storage\""));
    EXPECT_EQ(man->GetEntityCount(), 550u);
    EXPECT_EQ(man->GetEntity(549), entity.operator->());

    capture.Clear();
    // The first index past the end and a negative one other than -1 are both reported, one report
    // each.
    EXPECT_EQ(man->GetEntity(550), nullptr);
    EXPECT_EQ(man->GetEntity(-2), nullptr);
    EXPECT_EQ(capture.Count(), 2u);
    EXPECT_TRUE(capture.Saw("(Index<m_NumEntities) && \"Invalid entity index\""));
}

TEST_F(PhysicsManTest, PreStepHooksReachEveryStoredEntityOrTheSimulatedAvatarsOwners)
{
    Start(64, 32, GroundFrom(20));
    QelPtr<PreStepCountingEntity> first = new PreStepCountingEntity;
    QelPtr<PreStepCountingEntity> second = new PreStepCountingEntity;
    const int32_t nFirst = man->RegisterEntity(first);
    man->RegisterEntity(second);
    AvatarHandle owned;
    // Only the first entity owns an avatar. The second is stored without one, which separates the
    // two ways of calling the hook.
    owned.Create(kAS_Circle, nFirst);
    owned.SetUpdateFlag();
    EXPECT_EQ(owned.GetEntity(), first.operator->());

    man->RebuildOverlapSpans();
    EXPECT_EQ(first->hooks, 1);
    EXPECT_EQ(second->hooks, 1);

    // A simulated step lists the avatars marked for it and prepares only their owners.
    man->SetUpdateMask(kAF_Update_Sim);
    man->RebuildOverlapSpans();
    EXPECT_EQ(man->GetUpdateListCount(), 0u);
    EXPECT_EQ(first->hooks, 1);
    owned.SetFlags(kAF_Update_Sim);
    man->RebuildOverlapSpans();
    EXPECT_EQ(man->GetUpdateListCount(), 1u);
    EXPECT_EQ(first->hooks, 2);
    EXPECT_EQ(second->hooks, 1);
    man->SetUpdateMask(kAF_Update);
}

TEST_F(PhysicsManTest, DestroyingABadOrFreeSlotWritesNothing)
{
    Start(64, 32, GroundFrom(20));
    const PhysicsLiveData before = man->GetLiveData();
    QelAssertCapture capture;
    man->DestroyAvatar(550);
    EXPECT_TRUE(capture.Saw("index < AVATARS_MAX"));
    capture.Clear();
    // Start uses slots 0 and 1, so slot 7 is in range but free. The snapshot shows that neither
    // call changed any live data.
    man->DestroyAvatar(7);
    EXPECT_TRUE(capture.Saw("m_Pd.m_pAvatarArray[index].GetFlags() & kAF_InUse"));
    EXPECT_TRUE(SameLiveData(before, man->GetLiveData()));
}

TEST_F(PhysicsManTest, SkipMarkGoesOnAndOff)
{
    Start(64, 32, GroundFrom(20));
    AvatarHandle box = MakeBody(kAS_Box, {10.0f, 10.0f}, 1.0f);
    // The mark is an extra bit in the shape field. While it is set, a direct comparison of
    // m_eShape with kAS_Box fails, so the shape has to be read through GetShapeKind.
    EXPECT_EQ(man->SkipAvatar(box.GetIdent())->m_eShape, kAS_Box | kAS_SkipMark);
    EXPECT_EQ(Avatar(box.GetIdent()).GetShapeKind(), kAS_Box);
    EXPECT_EQ(man->UnskipAvatar(box.GetIdent())->m_eShape, kAS_Box);
    QelAssertCapture capture;
    EXPECT_EQ(man->SkipAvatar(600), nullptr);
    EXPECT_TRUE(capture.Saw("uSlot < AVATARS_MAX"));

    // The developer display's choice is only stored.
    man->SetActiveAvatar(box.GetIdent());
    man->SetDisplayFlag(3);
    EXPECT_EQ(man->GetActiveAvatar(), box.GetIdent());
    EXPECT_EQ(man->GetDisplayFlag(), 3);
}
