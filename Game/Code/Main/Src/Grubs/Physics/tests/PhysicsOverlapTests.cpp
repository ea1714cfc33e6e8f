#include "Grubs/tests/PhysicsTestSupport.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace PhysicsTest;

namespace {

// Selectors that only tell themselves apart.
bool TestPlainSelector(PhysicsMan&, PairTestFn&) { return false; }
bool TestGrubOnLandscapeSelector(PhysicsMan&, PairTestFn&) { return false; }
bool TestLandscapeOnGrubSelector(PhysicsMan&, PairTestFn&) { return false; }

std::vector<uint16_t> ListedPhysicsSlots(const PhysicsMan& man)
{
    std::vector<uint16_t> slots;
    for (uint32_t i = 0; i < man.GetUpdateListCount(); ++i) slots.push_back(man.GetListedSlot(i));
    return slots;
}

struct PhysicsSpanBox
{
    int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool operator==(const PhysicsSpanBox&) const = default;
};

PhysicsSpanBox PhysicsSpanBoxOf(const PhysicsMan& man, uint32_t slot)
{
    PhysicsSpanBox box;
    EXPECT_TRUE(man.GetSpans().GetBox(static_cast<int32_t>(slot), box.x0, box.x1, box.y0, box.y1));
    return box;
}

}  // namespace

class PhysicsOverlapTest : public PhysicsManTest
{
protected:
    void SetUp() override { Start(256, 128, GroundFrom(100)); }
};

TEST_F(PhysicsOverlapTest, TheRebuildListsSlotsInOrderWithTheLandscapeLastAndSweepsTheirMotion)
{
    AvatarHandle a = MakeBody(kAS_Circle, {100.0f, 40.0f}, 2.0f);
    AvatarHandle b = MakeBody(kAS_Box, {50.0f, 40.0f}, 1.5f);
    AvatarHandle c = MakeBody(kAS_Circle, {20.0f, 20.0f}, 1.0f);
    a.SetVelocity({3.0f, -5.0f});
    b.SetVelocity({-2.5f, 4.0f});
    b.SetDrag(0.5f);
    man->RebuildOverlapSpans();
    EXPECT_EQ(ListedPhysicsSlots(*man), (std::vector<uint16_t>{a.GetIdent(), b.GetIdent(), c.GetIdent(), 0}));
    EXPECT_EQ(man->GetListedAvatar(3), &Avatar(0));

    // Half size plus margin around the position; a positive velocity moves the right or top
    // edge, any other the left or bottom one; everything truncated towards zero.
    EXPECT_EQ(PhysicsSpanBoxOf(*man, a.GetIdent()), (PhysicsSpanBox{96, 107, 31, 44}));
    // Drag is applied first: b moves (-1.25, 2).
    EXPECT_EQ(PhysicsSpanBoxOf(*man, b.GetIdent()), (PhysicsSpanBox{45, 53, 36, 45}));
    EXPECT_EQ(a.GetNewPosition().x, 100.0f);

    // The probe is neither listed nor anywhere in the spans.
    const PhysicsSpanBox probe = PhysicsSpanBoxOf(*man, 1);
    EXPECT_LT(probe.y1, probe.y0);
}

TEST_F(PhysicsOverlapTest, AvatarsMovedInNeitherModeLeaveTheSpansAndTheOtherModeKeepsItsOwn)
{
    AvatarHandle moving = MakeBody(kAS_Circle, {40.0f, 40.0f}, 2.0f);
    AvatarHandle resting = MakeBody(kAS_Circle, {42.0f, 40.0f}, 2.0f);
    AvatarHandle simulated = MakeBody(kAS_Circle, {38.0f, 40.0f}, 2.0f);
    // Every body answers the null sensor with no response (bit 31).
    for (AvatarHandle* h : {&moving, &resting, &simulated}) h->SetCollideBits(AvatarBody::ResponseBit(-1));
    man->RebuildOverlapSpans();
    EXPECT_EQ(CollisionPartners(moving.GetIdent()), (std::vector<uint16_t>{0, simulated.GetIdent(), resting.GetIdent()}));

    resting.ClearUpdateFlag();
    simulated.ClearUpdateFlag();
    simulated.SetFlags(kAF_Update_Sim);
    man->RebuildOverlapSpans();
    EXPECT_EQ(CollisionPartners(moving.GetIdent()), (std::vector<uint16_t>{0, simulated.GetIdent()}));
    const PhysicsSpanBox emptied = PhysicsSpanBoxOf(*man, resting.GetIdent());
    EXPECT_LT(emptied.y1, emptied.y0);
    EXPECT_EQ(ListedPhysicsSlots(*man), (std::vector<uint16_t>{moving.GetIdent(), 0}));
}

// The edge a velocity component moves is named by its sign alone: above zero the right or top,
// anything else (either zero, a denormal, not a number) the left or bottom, which a velocity that
// is not a number sends to the truncation's INT32_MIN.
TEST_F(PhysicsOverlapTest, AVelocityWithoutSizeOrNumberMovesOnlyTheEdgeItsSignNames)
{
    constexpr int32_t kNone = std::numeric_limits<int32_t>::min();
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const float fDenormal = std::numeric_limits<float>::denorm_min();
    struct Case
    {
        XVector2f vVelocity;
        PhysicsSpanBox box;
    };
    const Case cases[] = {
        {{0.0f, 0.0f}, {96, 104, 36, 44}},
        {{-0.0f, -0.0f}, {96, 104, 36, 44}},
        {{fDenormal, -fDenormal}, {96, 104, 36, 44}},
        {{0.5f, -0.5f}, {96, 104, 35, 44}},
        {{-0.5f, 0.5f}, {95, 104, 36, 44}},
        {{fNaN, fNaN}, {kNone, 104, kNone, 44}},
    };
    AvatarHandle a = MakeBody(kAS_Circle, {100.0f, 40.0f}, 2.0f);
    for (const Case& c : cases) {
        a.SetVelocity(c.vVelocity);
        man->RebuildOverlapSpans();
        EXPECT_EQ(PhysicsSpanBoxOf(*man, a.GetIdent()), c.box) << c.vVelocity.x << ", " << c.vVelocity.y;
    }
}

// The pair rule: a collision check when either side's collide mask holds the bit of the other's
// response, an intersection check (one-sided) when the subject's intersect mask holds it.
TEST_F(PhysicsOverlapTest, ChecksFollowThePairRule)
{
    struct Case
    {
        int32_t responseOfBToA;  // B's response to A's sensor
        int32_t responseOfAToB;
        uint32_t collideA, intersectA, collideB;
        bool collision, intersection;
    };
    const Case cases[] = {
        {3, 0, 1u << 3, 0, 0, true, false},
        {3, 5, 0, 0, 1u << 5, true, false},
        {3, 5, 1u << 5, 0, 1u << 3, false, false},
        {3, 0, 0, 1u << 3, 0, false, true},
        {3, 0, 1u << 3, 1u << 3, 0, true, true},
        {-1, 0, 0x80000000u, 0, 0, true, false},
        {-1, -1, 0, 0x80000000u, 0x80000000u, true, true},
        {31, 0, 0x7FFFFFFEu, 0, 0, false, false},
    };
    AvatarHandle a = MakeBody(kAS_Circle, {40.0f, 40.0f}, 2.0f);
    AvatarHandle b = MakeBody(kAS_Circle, {42.0f, 40.0f}, 2.0f);
    const uint16_t slotA = a.GetIdent(), slotB = b.GetIdent();
    a.SetSensor(4);
    b.SetSensor(7);
    // The landscape, which overlaps both, gives A's sensor code 0, which no case lists.
    Body(man->GetLandscapeHandle().GetIdent()).m_Responses[4] = 0;
    for (const Case& c : cases) {
        Body(slotB).m_Responses[4] = c.responseOfBToA;
        Body(slotA).m_Responses[7] = c.responseOfAToB;
        Body(slotA).m_uCollideMask = c.collideA;
        Body(slotA).m_uIntersectMask = c.intersectA;
        Body(slotB).m_uCollideMask = c.collideB;
        a.SetFlags(kAF_SensorSet);
        man->RebuildOverlapSpans();
        const std::vector<uint16_t> expectCollision = c.collision ? std::vector<uint16_t>{slotB} : std::vector<uint16_t>{};
        const std::vector<uint16_t> expectIntersection = c.intersection ? std::vector<uint16_t>{slotB} : std::vector<uint16_t>{};
        EXPECT_EQ(CollisionPartners(slotA), expectCollision) << c.responseOfBToA << " " << c.responseOfAToB;
        EXPECT_EQ(IntersectionPartners(slotA), expectIntersection) << c.responseOfBToA << " " << c.responseOfAToB;
        EXPECT_FALSE(a.HasFlag(kAF_SensorSet));
    }

    // Collision checks fill the buffer from the bottom in list order, intersection checks from the
    // top; each avatar knows its ranges.
    Body(slotA).m_uCollideMask = 0xFFFFFFFF;
    Body(slotA).m_uIntersectMask = 0;
    Body(slotB).m_uCollideMask = 0;
    Body(slotB).m_uIntersectMask = 0xFFFFFFFF;
    man->RebuildOverlapSpans();
    EXPECT_EQ(Avatar(slotA).m_nFirstCheck, 0);
    EXPECT_EQ(Avatar(slotA).m_nEndCheck, 2);
    EXPECT_EQ(CollisionPartners(slotA), (std::vector<uint16_t>{0, slotB}));
    EXPECT_EQ(CollisionPartners(slotB), (std::vector<uint16_t>{slotA}));
    EXPECT_EQ(Body(slotB).m_nEndIntersect, static_cast<int32_t>(PhysicsMan::kCheckBufferSize));
    EXPECT_EQ(IntersectionPartners(slotB), (std::vector<uint16_t>{0, slotA}));
    EXPECT_EQ(man->GetNextCollisionCheck(), 4u) << "two of A, one of B, one of the landscape";
    EXPECT_EQ(man->GetNextIntersectionCheck(), PhysicsMan::kCheckBufferSize - 2);
}

TEST_F(PhysicsOverlapTest, TheSelectorComesFromTheResponsesToTheShapeSensor)
{
    PhysicsMan::SetShapeShifter(0, 0, &TestPlainSelector);
    PhysicsMan::SetShapeShifter(0, 1, &TestGrubOnLandscapeSelector);
    PhysicsMan::SetShapeShifter(1, 0, &TestLandscapeOnGrubSelector);
    PhysicsMan::SetShapeShifterSensor(2);
    EXPECT_EQ(PhysicsMan::GetShapeShifter(1, 1), nullptr);

    struct Case
    {
        int32_t qA, qB;
        ShapeShifterFn expected;
    };
    const Case cases[] = {
        {0, 0, &TestPlainSelector}, {0, 1, &TestGrubOnLandscapeSelector}, {1, 0, &TestLandscapeOnGrubSelector},
        {1, 1, nullptr},         {-1, 1, &TestPlainSelector},          {2, 0, &TestPlainSelector},
    };
    AvatarHandle a = MakeBody(kAS_Circle, {40.0f, 40.0f}, 2.0f);
    AvatarHandle b = MakeBody(kAS_Circle, {42.0f, 40.0f}, 2.0f);
    a.SetCollideBits(0xFFFFFFFF);
    for (const Case& c : cases) {
        Body(a.GetIdent()).m_Responses[2] = c.qA;
        Body(b.GetIdent()).m_Responses[2] = c.qB;
        man->RebuildOverlapSpans();
        ASSERT_EQ(CollisionPartners(a.GetIdent()), (std::vector<uint16_t>{0, b.GetIdent()}));
        const CollisionCheck* pCheck = man->GetCheck(static_cast<uint32_t>(Avatar(a.GetIdent()).m_nFirstCheck) + 1);
        EXPECT_EQ(pCheck->pShapeShifter, c.expected) << c.qA << ", " << c.qB;
        EXPECT_EQ(pCheck->pHandler, nullptr);
        EXPECT_EQ(pCheck->uSwap, 0u);
    }
}

TEST_F(PhysicsOverlapTest, AFullCheckBufferIsReportedAndNeverCrossed)
{
    // 150 avatars in one heap: 150 x 149 collision checks and as many intersection checks.
    std::vector<AvatarHandle> heap;
    for (int i = 0; i < 150; ++i) {
        heap.push_back(MakeBody(kAS_Circle, {60.0f + 0.01f * static_cast<float>(i), 40.0f}, 3.0f));
        heap.back().SetCollideBits(i % 2 ? 0xFFFFFFFF : 0);
        if (i % 2 == 0) heap.back().SetIntersectBits(0xFFFFFFFF);
    }
    QelAssertCapture capture;
    man->RebuildOverlapSpans();
    EXPECT_TRUE(capture.Saw("m_nNextCollisionCheck <= m_nNextIntersectionCheck"));
    EXPECT_EQ(man->GetNextCollisionCheck(), man->GetNextIntersectionCheck());
    for (const AvatarHandle& h : heap) {
        const PhysicsAvatar& avatar = Avatar(h.GetIdent());
        const AvatarBody& body = Body(h.GetIdent());
        ASSERT_LE(avatar.m_nFirstCheck, avatar.m_nEndCheck);
        ASSERT_LE(avatar.m_nEndCheck, static_cast<int32_t>(man->GetNextCollisionCheck()));
        ASSERT_LE(body.m_nFirstIntersect, body.m_nEndIntersect);
        ASSERT_GE(body.m_nFirstIntersect, static_cast<int32_t>(man->GetNextIntersectionCheck()));
    }
}

// Two managers with the same avatars in the same places list the same checks in the same order,
// whatever the history of their span lists: one ran with the avatars moving about and others
// coming and going, the other was restored from the first one's block.
TEST_F(PhysicsOverlapTest, ChecksDependOnlyOnTheCurrentBoxes)
{
    std::mt19937 random(21);
    std::uniform_int_distribution<int> coord(20, 40);
    std::vector<AvatarHandle> bodies;
    for (int i = 0; i < 40; ++i) {
        // Whole coordinates and equal sizes: many boxes share end points.
        bodies.push_back(MakeBody(i % 3 ? kAS_Circle : kAS_Box,
                                  {static_cast<float>(coord(random)), static_cast<float>(coord(random))}, 1.0f));
        bodies.back().SetCollideBits(0xFFFFFFFF);
        bodies.back().SetIntersectBits(i % 4 ? 0 : 0x1);
    }
    for (int round = 0; round < 6; ++round) {
        for (AvatarHandle& body : bodies)
            body.SetPosition({static_cast<float>(coord(random)), static_cast<float>(coord(random))});
        AvatarHandle passing = MakeBody(kAS_Circle, {30.0f, 30.0f}, 4.0f);
        man->RebuildOverlapSpans();
        passing.Release();
    }
    for (AvatarHandle& body : bodies) body.SetPosition({static_cast<float>(coord(random)), static_cast<float>(coord(random))});
    const std::vector<uint8_t> block = SaveBlock(*man);

    auto record = [this] {
        man->RebuildOverlapSpans();
        std::vector<std::vector<uint16_t>> checks;
        for (uint16_t slot : ListedPhysicsSlots(*man)) {
            checks.push_back(CollisionPartners(slot));
            checks.push_back(IntersectionPartners(slot));
        }
        return checks;
    };
    const auto worn = record();

    man = nullptr;
    man = MakePhysicsMan();
    man->Start();
    ASSERT_EQ(man->RestoreLiveData(block.data()), block.size());
    man->OnPostRestore();
    EXPECT_EQ(record(), worn);
}

TEST_F(PhysicsOverlapTest, BoxQueriesTruncateTowardsZeroAndNeverFindEmptiedSpans)
{
    AvatarHandle a = MakeBody(kAS_Circle, {10.0f, 10.0f}, 1.0f);   // box 7 .. 13
    AvatarHandle b = MakeBody(kAS_Circle, {-10.0f, 10.0f}, 1.0f);  // box -13 .. -7
    AvatarHandle gone = MakeBody(kAS_Circle, {12.0f, 10.0f}, 1.0f);
    gone.Destroy();
    std::vector<uint32_t> found(8);
    // -7.9 truncates to -7: b's box ends at -7, so it is found.
    found.resize(man->QueryBox({-7.9f, 9.0f}, {7.9f, 11.0f}, found.data(), 8));
    EXPECT_EQ(found, (std::vector<uint32_t>{b.GetIdent(), 0})) << "in the order of their starts";
    found.resize(8);
    found.resize(man->QueryBox({8.0f, 9.0f}, {14.0f, 11.0f}, found.data(), 8));
    EXPECT_EQ(found, (std::vector<uint32_t>{0, a.GetIdent()}));

    EXPECT_EQ(man->QuerySegmentBox({14.0f, 11.0f}, {8.0f, 9.0f}), 2u);
    EXPECT_EQ(man->GetSegmentCandidateCount(), 2u);
    EXPECT_EQ(PhysicsMan::GetQueryBuffer()[1], a.GetIdent());
}

TEST_F(PhysicsOverlapTest, ExplorerQueriesListTheAvatarsOwnChecksAndPutEverythingBack)
{
    AvatarHandle explorer = MakeBody(kAS_Circle, {40.0f, 40.0f}, 2.0f);
    AvatarHandle near = MakeBody(kAS_Circle, {60.0f, 40.0f}, 2.0f);
    AvatarHandle far = MakeBody(kAS_Circle, {90.0f, 40.0f}, 2.0f);
    const uint16_t slot = explorer.GetIdent();
    explorer.SetSensor(9);
    explorer.SetCollideBits(0x3);
    Body(near.GetIdent()).m_Responses[12] = 5;
    Body(far.GetIdent()).m_Responses[12] = 5;
    Body(near.GetIdent()).m_uCollideMask = 0xFFFFFFFF;
    man->RebuildOverlapSpans();

    // The predicted pose lies beside `near`; the current one does not.
    explorer.SetAngle(1.0f);
    explorer.SetNewAngle(2.0f);
    explorer.SetNewPosition({58.0f, 40.0f});
    explorer.SetFlags(kAF_SensorSet);
    EXPECT_FALSE(man->QueryExplorer(slot, 12, 1u << 5));
    EXPECT_EQ(man->GetStepMode(), PhysicsMan::kStepMode_Explorer);
    EXPECT_TRUE(CollisionPartners(slot).empty()) << "the partners' masks take no part";
    EXPECT_EQ(IntersectionPartners(slot), (std::vector<uint16_t>{near.GetIdent()}));
    EXPECT_EQ(explorer.GetSensor(), 9u);
    EXPECT_EQ(explorer.GetCollideMask(), 0x3u);
    EXPECT_EQ(explorer.GetIntersectMask(), 0u);
    EXPECT_FALSE(explorer.HasFlag(kAF_SensorSet));
    EXPECT_EQ(explorer.GetAngle(), 1.0f);
    EXPECT_EQ(explorer.GetNewAngle(), 2.0f);
    EXPECT_EQ(explorer.GetPosition().x, 40.0f);
    EXPECT_EQ(explorer.GetNewPosition().x, 58.0f);
    EXPECT_EQ(PhysicsSpanBoxOf(*man, slot), (PhysicsSpanBox{54, 62, 36, 44}));

    // At the current pose: no sweep while the spans are clean, and both poses end at the current
    // one.
    explorer.SetNewPosition({90.0f, 40.0f});
    EXPECT_FALSE(man->QueryExplorerAt(slot, 12, 1u << 5));
    EXPECT_EQ(IntersectionPartners(slot), (std::vector<uint16_t>{near.GetIdent()})) << "no new sweep";
    EXPECT_EQ(explorer.GetNewAngle(), 1.0f);
    EXPECT_EQ(explorer.GetRotation().x, static_cast<float>(std::cos(1.0)));
    EXPECT_EQ(explorer.GetNewPosition().x, 40.0f);

    // A dirty structure is swept first: the avatar made since appears.
    AvatarHandle late = MakeBody(kAS_Circle, {56.0f, 40.0f}, 2.0f);
    Body(late.GetIdent()).m_Responses[12] = 5;
    EXPECT_FALSE(man->QueryExplorerAt(slot, 12, 1u << 5));
    EXPECT_EQ(IntersectionPartners(slot), (std::vector<uint16_t>{late.GetIdent(), near.GetIdent()}));

    explorer.Destroy();
    EXPECT_FALSE(man->QueryExplorer(slot, 12, 1u << 5));
}

TEST_F(PhysicsOverlapTest, TheLandscapeQueryOfACircleFindsTheSpansItsDiscMeets)
{
    // Ground from row 100; rows count down from 127 at y = 0, so y = 14 is row 99.
    AvatarHandle ball = MakeBody(kAS_Circle, {20.0f, 14.0f}, 2.0f);  // pixel radius 4
    const LandscapeSpanRecord* pRecords = nullptr;
    const uint32_t count = man->QueryLandscape(ball.GetIdent(), pRecords);
    // Columns 36 .. 44 cover rows 99 - h .. 99 + h; a column whose disc only reaches row 100
    // shares one row with the ground and does not meet it.
    std::vector<int32_t> expectedColumns, expectedLast;
    for (int32_t k = 0; k < 9; ++k) {
        const int32_t h = man->GetCircleHalfHeight(4, k);
        if (99 + h <= 100) continue;
        expectedColumns.push_back(36 + k);
        expectedLast.push_back(99 + h);
    }
    ASSERT_EQ(expectedColumns.size(), 7u);
    ASSERT_EQ(count, 7u);
    for (uint32_t i = 0; i < count; ++i) {
        EXPECT_EQ(pRecords[i].nColumn, expectedColumns[i]);
        EXPECT_EQ(pRecords[i].nFirstRow, 100);
        EXPECT_EQ(pRecords[i].nLastRow, expectedLast[i]);
    }
    EXPECT_TRUE(ball.TouchesLandscape());

    // Above the ground, resting on it (its lowest row is the ground's first), or of no pixel
    // radius: nothing.
    for (float y : {30.0f, 15.5f}) {
        ball.SetPosition({20.0f, y});
        EXPECT_FALSE(ball.TouchesLandscape()) << y;
    }
    ball.SetRadius(0.2f);
    ball.SetPosition({20.0f, 5.0f});
    EXPECT_FALSE(ball.TouchesLandscape());

    // A box finds the ground inside its pixel rectangle: columns 36 .. 44, rows 113 .. 121.
    AvatarHandle box = MakeBody(kAS_Box, {20.0f, 5.0f}, 2.0f);
    ASSERT_EQ(man->QueryLandscape(box.GetIdent(), pRecords), 9u);
    for (int32_t i = 0; i < 9; ++i) {
        EXPECT_EQ(pRecords[i].nColumn, 36 + i);
        EXPECT_EQ(pRecords[i].nFirstRow, 113);
        EXPECT_EQ(pRecords[i].nLastRow, 121);
    }
}

TEST_F(PhysicsOverlapTest, CuttingACircleErasesExactlyItsRecords)
{
    AvatarHandle ball = MakeBody(kAS_Circle, {30.0f, 12.0f}, 3.0f);
    const LandscapeSpanRecord* pRecords = nullptr;
    const uint32_t count = man->QueryLandscape(ball.GetIdent(), pRecords);
    ASSERT_GT(count, 0u);
    const std::vector<LandscapeSpanRecord> records(pRecords, pRecords + count);
    auto& renderer = *LandscapeTest::FakeLandscape3D::Last();
    renderer.calls.clear();

    EXPECT_TRUE(ball.CutFromLandscape());
    const SpanArray& spans = landscape().GetSpanArray();
    for (const LandscapeSpanRecord& r : records) {
        for (int32_t row = 90; row < 128; ++row) {
            const bool erased = row >= r.nFirstRow && row <= r.nLastRow;
            EXPECT_EQ(spans.IsPixelSolid(r.nColumn, row) == nullptr, erased || row < 100)
                << "column " << r.nColumn << " row " << row;
        }
    }
    ASSERT_EQ(renderer.calls.size(), count);
    EXPECT_EQ(renderer.calls[0].name, "PunchColumn");
    EXPECT_EQ(renderer.calls[0].args, (std::vector<double>{double(records[0].nColumn), double(records[0].nFirstRow),
                                                           double(records[0].nLastRow)}));

    // In the open: nothing to cut, nothing changes.
    std::vector<uint8_t> before(landscape().GetSpanArray().GetPackedSize());
    landscape().GetSpanArray().Pack(before.data(), static_cast<uint32_t>(before.size()));
    renderer.calls.clear();
    ball.SetPosition({30.0f, 40.0f});
    EXPECT_FALSE(ball.CutFromLandscape());
    std::vector<uint8_t> after(landscape().GetSpanArray().GetPackedSize());
    landscape().GetSpanArray().Pack(after.data(), static_cast<uint32_t>(after.size()));
    EXPECT_EQ(after, before);
    EXPECT_TRUE(renderer.calls.empty());
}

TEST_F(PhysicsOverlapTest, AHugeCircleIsReportedAndReadsNoFurtherThanTheTable)
{
    // Two ground spans in every column; a circle of pixel radius 310 over all 256 columns is
    // scanned as radius 299 and keeps the first 256 records.
    LandscapeTest::BuildPixels(landscape().GetSpanArray(), 256, 128,
                               [](int, int row) { return (row >= 100 && row <= 110) || row >= 115; });
    AvatarHandle giant = MakeBody(kAS_Circle, {64.0f, 10.0f}, 155.0f);
    QelAssertCapture capture;
    const LandscapeSpanRecord* pRecords = nullptr;
    const uint32_t count = man->QueryLandscape(giant.GetIdent(), pRecords);
    EXPECT_TRUE(capture.Saw("nRadius < kMaxAvatarRadius"));
    ASSERT_EQ(count, PhysicsMan::kLandscapeRecordsMax);
    for (uint32_t k = 0; k < count; ++k) {
        EXPECT_EQ(pRecords[k].nColumn, static_cast<int32_t>(k / 2));
        EXPECT_EQ(pRecords[k].nFirstRow, k % 2 ? 115 : 100);
        EXPECT_EQ(pRecords[k].nLastRow, k % 2 ? 127 : 110);
    }
}
