#include "CompiledShapeSupport.h"
#include "Grubs/tests/SensorTestCatalogue.h"

#include "Grubs/Physics/LandscapeScanMemo.h"
#include "Grubs/Physics/LandscapeSkyline.h"
#include "Grubs/Physics/PairTests.h"
#include "Grubs/Physics/PenetrationHooks.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

using namespace PhysicsTest;

namespace {

// The world point of pixel (column, row) in the contact tests' landscape (0.5 a pixel, 128 rows).
XVector2f ContactPixelPoint(int32_t column, float row)
{
    return {static_cast<float>(column) * 0.5f, (127.0f - row) * 0.5f};
}

float ContactDot(const XVector2f& a, const XVector2f& b)
{
    return a.x * b.x + a.y * b.y;
}

void ExpectUnit(const XVector2f& v)
{
    EXPECT_NEAR(ContactDot(v, v), 1.0f, 1e-5f);
}

}  // namespace

// Ground from row 100 (y <= 13.75) in a 256 x 128 landscape.
class PhysicsContactTest : public CompiledShapeTest
{
protected:
    void SetUp() override
    {
        CompiledShapeTest::SetUp();
        Start(256, 128, GroundFrom(100));
    }

    // Runs the test of the pair (selected as the table says) once, on the predicted state.
    bool Touch(const AvatarHandle& subject, const AvatarHandle& partner)
    {
        const PairTestFn test = SelectPair(*man, subject.GetIdent(), partner.GetIdent());
        return test && test(*man);
    }
    // The whole sweep with its hook.
    bool Sweep(const AvatarHandle& subject, const AvatarHandle& partner)
    {
        const PairTestFn test = SelectPair(*man, subject.GetIdent(), partner.GetIdent());
        man->SetPenetrationCount(0);
        return test && man->SweepPair(test);
    }

    const AvatarHandle& Land() { return man->GetLandscapeHandle(); }

    // Seeded land of up to three spans a column, the first starting at most nFirstRowMost rows down.
    void BuildSeededLand(std::mt19937& random, int nFirstRowMost, int nFirstRowLeast = 0)
    {
        const auto count = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(random); };
        std::vector<std::vector<bool>> land(256, std::vector<bool>(128, false));
        for (std::vector<bool>& column : land) {
            int row = count(nFirstRowLeast, nFirstRowMost);
            for (int k = count(0, 3); k > 0 && row < 128; --k) {
                const int last = std::min(127, row + count(0, 12));
                for (int r = row; r <= last; ++r) column[r] = true;
                row = last + count(2, 40);
            }
        }
        LandscapeTest::BuildPixels(landscape().GetSpanArray(), 256, 128, [&](int c, int r) { return land[c][r]; });
    }
};

// ---- Records written by the tests ---------------------------------------------------------------

TEST_F(PhysicsContactTest, CirclesTouchOnTheirPredictionAndRecordFromTheirPositions)
{
    AvatarHandle a = MakeBody(kAS_Circle, {20.0f, 30.0f}, 2.0f);
    AvatarHandle b = MakeBody(kAS_Circle, {23.0f, 30.0f}, 2.0f);
    a.SetMass(1.0f);
    b.SetMass(1.0f);
    ASSERT_TRUE(Touch(a, b));
    ASSERT_EQ(man->GetPenetrationCount(), 1u);
    const Penetration& record = man->GetPenetration(0);
    EXPECT_EQ(record.m_vPoint.x, 21.5f);
    EXPECT_EQ(record.m_vPoint.y, 30.0f);
    EXPECT_EQ(record.m_vNormal.x, 1.0f);
    EXPECT_EQ(record.m_Subject.GetIdent(), a.GetIdent());
    EXPECT_EQ(record.m_Subject.GetValidationKey(), man->GetKey(a.GetIdent()));
    EXPECT_EQ(record.m_Partner.GetIdent(), b.GetIdent());
    EXPECT_EQ(man->GetPairState().m_pPenetrationHook, nullptr);

    struct CircleCase
    {
        const char* what;
        XVector2f bPos;
        XVector2f bNew;
        float aMass;
        float bMass;
        int32_t stepMode;
        bool contact;
    };
    const CircleCase cases[] = {
        {"apart", {24.5f, 30.0f}, {24.5f, 30.0f}, 1.0f, 1.0f, 0, false},
        {"touching only", {24.0f, 30.0f}, {24.0f, 30.0f}, 1.0f, 1.0f, 0, false},
        {"apart now, overlapping predicted", {30.0f, 30.0f}, {23.0f, 30.0f}, 1.0f, 1.0f, 0, true},
        {"an immovable partner", {23.0f, 30.0f}, {23.0f, 30.0f}, 1.0f, -1.0f, 0, true},
        {"an immovable partner in the graph pass", {23.0f, 30.0f}, {23.0f, 30.0f}, 1.0f, -1.0f, 1, false},
        {"both immovable", {23.0f, 30.0f}, {23.0f, 30.0f}, -1.0f, -1.0f, 0, false},
    };
    for (const CircleCase& c : cases) {
        b.SetPosition(c.bPos);
        b.SetNewPosition(c.bNew);
        a.SetMass(c.aMass);
        b.SetMass(c.bMass);
        man->SetStepMode(c.stepMode);
        EXPECT_EQ(Touch(a, b), c.contact) << c.what;
    }
    man->SetStepMode(0);

    // Circles on one spot touch along (0, 1).
    a.SetMass(1.0f);
    b.SetPosition({20.0f, 30.0f});
    ASSERT_TRUE(Touch(a, b));
    EXPECT_EQ(man->GetPenetration(0).m_vNormal.x, 0.0f);
    EXPECT_EQ(man->GetPenetration(0).m_vNormal.y, 1.0f);
}

TEST_F(PhysicsContactTest, ACircleMeetsABoxOnItsFacesCornersAndInside)
{
    AvatarHandle box = MakeBody(kAS_Box, {50.0f, 30.0f}, 2.0f);
    AvatarHandle ball = MakeBody(kAS_Circle, {0.0f, 0.0f}, 1.0f);
    struct BoxCase
    {
        const char* what;
        XVector2f circle;
        bool contact;
        XVector2f point;
        XVector2f normal;
    };
    const float h = std::sqrt(0.5f);
    const BoxCase cases[] = {
        {"above", {50.5f, 32.5f}, true, {50.5f, 32.0f}, {0.0f, -1.0f}},
        {"right", {52.5f, 30.5f}, true, {52.0f, 30.5f}, {-1.0f, 0.0f}},
        {"at a corner", {52.5f, 32.5f}, true, {52.0f, 32.0f}, {-h, -h}},
        {"beyond a corner", {52.8f, 32.8f}, false, {}, {}},
        {"beyond a face", {50.0f, 33.0f}, false, {}, {}},
        {"inside, near the top", {50.5f, 31.8f}, true, {50.5f, 32.8f}, {0.0f, 1.0f}},
    };
    for (const BoxCase& c : cases) {
        ball.SetPosition(c.circle);
        ASSERT_EQ(Touch(ball, box), c.contact) << c.what;
        if (!c.contact) continue;
        const Penetration& record = man->GetPenetration(0);
        EXPECT_NEAR(record.m_vPoint.x, c.point.x, 1e-5f) << c.what;
        EXPECT_NEAR(record.m_vPoint.y, c.point.y, 1e-5f) << c.what;
        EXPECT_NEAR(record.m_vNormal.x, c.normal.x, 1e-5f) << c.what;
        EXPECT_NEAR(record.m_vNormal.y, c.normal.y, 1e-5f) << c.what;
        // With the box as subject the record turns round.
        ASSERT_TRUE(Touch(box, ball)) << c.what;
        EXPECT_EQ(man->GetPenetration(0).m_Subject.GetIdent(), box.GetIdent());
        EXPECT_NEAR(man->GetPenetration(0).m_vNormal.x, -c.normal.x, 1e-5f) << c.what;
        EXPECT_NEAR(man->GetPenetration(0).m_vNormal.y, -c.normal.y, 1e-5f) << c.what;
    }

    // A box turned a quarter: its long side (half 3) now stands upright.
    box.SetHalfSize(3.0f, 1.0f);
    box.SetAngle(1.5707964f);
    ball.SetPosition({50.0f, 33.5f});
    ASSERT_TRUE(Touch(ball, box));
    EXPECT_NEAR(man->GetPenetration(0).m_vPoint.y, 33.0f, 1e-5f);
    EXPECT_NEAR(man->GetPenetration(0).m_vNormal.y, -1.0f, 1e-5f);
    ball.SetPosition({52.5f, 33.5f});
    EXPECT_FALSE(Touch(ball, box));
}

TEST_F(PhysicsContactTest, PairsApartWhereHeadedAreThoseTheirTestsFindApart)
{
    // Circles of radius 2 and 1, and a box of half size 2 at (50, 30).
    AvatarHandle ball = MakeBody(kAS_Circle, {20.0f, 30.0f}, 2.0f);
    AvatarHandle pebble = MakeBody(kAS_Circle, {0.0f, 0.0f}, 1.0f);
    AvatarHandle box = MakeBody(kAS_Box, {50.0f, 30.0f}, 2.0f);
    AvatarHandle crate = MakeBody(kAS_Box, {0.0f, 0.0f}, 2.0f);
    for (AvatarHandle* body : {&ball, &pebble, &box, &crate}) body->SetMass(1.0f);
    struct ApartCase
    {
        const char* what;
        AvatarHandle* mover;
        XVector2f moverAt;
        AvatarHandle* subject;
        AvatarHandle* partner;
        bool apart;
        bool contact;
        // The smaller inner size when apart: half a circle's radius, a box's smaller half size.
        float innerSize;
    };
    ApartCase cases[] = {
        {"circles touching only", &pebble, {23.0f, 30.0f}, &ball, &pebble, true, false, 0.5f},
        {"circles overlapping", &pebble, {22.9f, 30.0f}, &ball, &pebble, false, true, 0.0f},
        {"circles overlapping, the other first", &pebble, {22.9f, 30.0f}, &pebble, &ball, false, true, 0.0f},
        {"a circle beyond a face", &ball, {54.0f, 30.0f}, &ball, &box, true, false, 1.0f},
        {"a circle on a face", &ball, {53.9f, 30.0f}, &ball, &box, false, true, 0.0f},
        {"a circle beyond a corner", &ball, {53.5f, 33.5f}, &ball, &box, true, false, 1.0f},
        {"a circle beyond a corner, the box first", &ball, {53.5f, 33.5f}, &box, &ball, true, false, 1.0f},
        {"a circle at a corner", &ball, {53.3f, 33.3f}, &box, &ball, false, true, 0.0f},
        // Other kinds are their tests' to judge.
        {"boxes far apart", &crate, {10.0f, 10.0f}, &box, &crate, false, false, 0.0f},
        {"a circle far above the land", &ball, {20.0f, 60.0f}, &ball, nullptr, false, false, 0.0f},
    };
    for (ApartCase& c : cases) {
        c.mover->SetPosition(c.moverAt);
        const AvatarHandle& partner = c.partner ? *c.partner : Land();
        float fInnerSize = 0.0f;
        const bool bApart =
            AreShapesApartWhereHeaded(*man->GetAvatar(c.subject->GetIdent()), *man->GetAvatar(partner.GetIdent()), fInnerSize);
        EXPECT_EQ(bApart, c.apart) << c.what;
        EXPECT_EQ(fInnerSize, c.innerSize) << c.what;
        EXPECT_EQ(Touch(*c.subject, partner), c.contact) << c.what;
    }
}

TEST_F(PhysicsContactTest, ACircleContactsRecordIsWhatItsArithmeticGivesWhateverThePairsLastTestLeft)
{
    // Two circles and a box overlapping where headed, their current poses and shapes changed one
    // value at a time (or not at all): each record must be the one made after a decoy test of the
    // same pair, at another centre, has taken the pair's place in the kept records.
    AvatarHandle ball = MakeBody(kAS_Circle, {20.0f, 30.0f}, 2.0f);
    AvatarHandle pebble = MakeBody(kAS_Circle, {22.0f, 30.0f}, 1.5f);
    AvatarHandle box = MakeBody(kAS_Box, {18.0f, 31.0f}, 2.0f);
    for (AvatarHandle* body : {&ball, &pebble, &box}) body->SetMass(1.0f);
    PhysicsAvatar& b = *man->GetAvatar(ball.GetIdent());
    PhysicsAvatar& p = *man->GetAvatar(pebble.GetIdent());
    PhysicsAvatar& x = *man->GetAvatar(box.GetIdent());
    float* const values[] = {&b.m_vPos.x, &b.m_vPos.y,  &p.m_vPos.x,  &p.m_vPos.y,       &b.m_fRadius,      &p.m_fRadius,
                             &x.m_vPos.x, &x.m_vPos.y,  &x.m_vRot.x,  &x.m_vRot.y,       &x.m_vHalfSize.x,  &x.m_vHalfSize.y};
    float bases[std::size(values)];
    for (size_t i = 0; i < std::size(values); ++i) bases[i] = *values[i];
    const std::pair<AvatarHandle*, AvatarHandle*> pairs[] = {{&ball, &pebble}, {&pebble, &ball}, {&ball, &box}, {&box, &ball}};
    std::mt19937 random(111);
    const auto pick = [&](int a, int z) { return std::uniform_int_distribution<int>(a, z)(random); };
    int contacts = 0;
    for (int i = 0; i < 3000; ++i) {
        const auto& [subject, partner] = pairs[pick(0, 3)];
        if (pick(0, 2) > 0) {
            const size_t k = static_cast<size_t>(pick(0, static_cast<int>(std::size(values)) - 1));
            *values[k] = bases[k] + std::uniform_real_distribution<float>(-0.5f, 0.5f)(random);
        }
        const bool contact = Touch(*subject, *partner);
        const Penetration answered = contact ? man->GetPenetration(0) : Penetration{};
        PhysicsAvatar& decoy = *man->GetAvatar(subject->GetIdent());
        const XVector2f at = decoy.m_vPos;
        decoy.m_vPos.x += 0.125f;
        Touch(*subject, *partner);
        decoy.m_vPos = at;
        ASSERT_EQ(Touch(*subject, *partner), contact) << i;
        if (!contact) continue;
        ++contacts;
        const Penetration& made = man->GetPenetration(0);
        ASSERT_EQ(std::memcmp(&answered.m_vPoint, &made.m_vPoint, sizeof(XVector2f)), 0) << i;
        ASSERT_EQ(std::memcmp(&answered.m_vNormal, &made.m_vNormal, sizeof(XVector2f)), 0) << i;
    }
    EXPECT_GT(contacts, 2000);

    // A record whose making reports (a normal of no length) is made, and reported, again.
    QelAssertCapture capture;
    b.m_vPos = {0.0f, 0.0f};
    p.m_vPos = {1e-30f, 0.0f};
    EXPECT_TRUE(Touch(ball, pebble));
    EXPECT_TRUE(Touch(ball, pebble));
    EXPECT_EQ(capture.Count(), 2u);
}

TEST_F(PhysicsContactTest, ACircleAndABoxKeepTheRecordsOfEachOrderApartWhereBothShareAPlace)
{
    // Slots 512 apart share a place in the kept records in either order.
    AvatarHandle ball = MakeBody(kAS_Circle, {20.0f, 30.0f}, 2.0f);
    AvatarHandle box;
    for (uint32_t made = 0; made < AVATARS_MAX && box.GetIdent() != ball.GetIdent() + 512; ++made) box = MakeBody(kAS_Box, {18.0f, 31.0f}, 2.0f);
    ASSERT_EQ(box.GetIdent(), ball.GetIdent() + 512);
    ball.SetMass(1.0f);
    box.SetMass(1.0f);
    ASSERT_TRUE(Touch(ball, box));
    const Penetration ballFirst = man->GetPenetration(0);
    ASSERT_TRUE(Touch(box, ball));
    EXPECT_EQ(man->GetPenetration(0).m_vNormal.x, -ballFirst.m_vNormal.x);
    EXPECT_EQ(man->GetPenetration(0).m_vNormal.y, -ballFirst.m_vNormal.y);
    ASSERT_TRUE(Touch(ball, box));
    EXPECT_EQ(man->GetPenetration(0).m_vNormal.x, ballFirst.m_vNormal.x);
    EXPECT_EQ(man->GetPenetration(0).m_vNormal.y, ballFirst.m_vNormal.y);
}

TEST_F(PhysicsContactTest, BoxesMeetOnTheFaceThatOverlappedLast)
{
    AvatarHandle a = MakeBody(kAS_Box, {0.0f, 0.0f}, 2.0f);
    AvatarHandle b = MakeBody(kAS_Box, {0.0f, 0.0f}, 2.0f);
    struct BoxBoxCase
    {
        const char* what;
        XVector2f aPos;
        XVector2f aNew;
        XVector2f bPos;
        bool contact;
        XVector2f point;
        XVector2f normal;
    };
    const BoxBoxCase cases[] = {
        {"moving right into it", {10.0f, 30.0f}, {13.0f, 30.0f}, {16.0f, 30.0f}, true, {14.0f, 30.0f}, {1.0f, 0.0f}},
        {"moving left into it", {22.0f, 31.0f}, {19.0f, 31.0f}, {16.0f, 30.0f}, true, {18.0f, 30.5f}, {-1.0f, 0.0f}},
        {"falling onto it", {20.0f, 36.0f}, {20.0f, 33.5f}, {20.0f, 30.0f}, true, {20.0f, 32.0f}, {0.0f, -1.0f}},
        {"resting in it", {10.0f, 30.0f}, {10.0f, 30.0f}, {13.0f, 30.5f}, true, {11.0f, 30.25f}, {1.0f, 0.0f}},
        {"beside it", {10.0f, 30.0f}, {10.0f, 30.0f}, {14.0f, 30.0f}, false, {}, {}},
    };
    for (const BoxBoxCase& c : cases) {
        a.SetPosition(c.aPos);
        a.SetNewPosition(c.aNew);
        b.SetPosition(c.bPos);
        ASSERT_EQ(Touch(a, b), c.contact) << c.what;
        if (!c.contact) continue;
        const Penetration& record = man->GetPenetration(0);
        EXPECT_FLOAT_EQ(record.m_vPoint.x, c.point.x) << c.what;
        EXPECT_FLOAT_EQ(record.m_vPoint.y, c.point.y) << c.what;
        EXPECT_EQ(record.m_vNormal.x, c.normal.x) << c.what;
        EXPECT_EQ(record.m_vNormal.y, c.normal.y) << c.what;
    }
}

// ---- Landscape tests and their hooks -----------------------------------------------------------

TEST_F(PhysicsContactTest, ACircleOnTheGroundGivesRecordsAtItsFirstLastAndMiddleSamples)
{
    // Pixel radius 4 at column 40, centre row 99: seven columns reach into the ground.
    AvatarHandle ball = MakeBody(kAS_Circle, {20.0f, 14.0f}, 2.0f);
    ASSERT_TRUE(Sweep(ball, Land()));
    const std::vector<Penetration> records = Records(*man);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_LT(records[0].m_vPoint.x, 20.0f);
    EXPECT_GT(records[1].m_vPoint.x, 20.0f);
    EXPECT_EQ(records[2].m_vPoint.x, 20.0f);
    for (const Penetration& record : records) {
        // From the centre into the ground, at a sample's pixel.
        EXPECT_LT(record.m_vNormal.y, 0.0f);
        ExpectUnit(record.m_vNormal);
        EXPECT_EQ(record.m_Subject.GetIdent(), ball.GetIdent());
        EXPECT_EQ(record.m_Partner.GetIdent(), 0);
    }
    EXPECT_EQ(records[2].m_vNormal.y, -1.0f);
    EXPECT_EQ(man->GetPairState().m_nPendingHookCount, 0);

    // The landscape as subject: the normals point from the land into the circle.
    ASSERT_TRUE(Sweep(Land(), ball));
    for (const Penetration& record : Records(*man)) {
        EXPECT_GT(record.m_vNormal.y, 0.0f);
        EXPECT_EQ(record.m_Subject.GetIdent(), 0);
    }

    // Clear of the ground, or only sharing its first row: nothing.
    for (float y : {30.0f, 15.5f}) {
        ball.SetPosition({20.0f, y});
        EXPECT_FALSE(Sweep(ball, Land())) << y;
    }
}

TEST_F(PhysicsContactTest, ASampleAtTheCircleCentreGivesAStraightDownNormal)
{
    AvatarHandle ball = MakeBody(kAS_Circle, {20.0f, 14.0f}, 2.0f);
    SelectPair(*man, ball.GetIdent(), 0);
    PairTestState& pair = man->GetPairState();
    pair.m_vCircleCentre = ContactPixelPoint(40, 99.0f);
    pair.StartSamples();
    pair.AddSample(40, 99, 0);
    pair.KeepSamples();
    HookCircleLandscape(*man);
    ASSERT_EQ(man->GetPenetrationCount(), 1u);
    EXPECT_EQ(man->GetPenetration(0).m_vNormal.x, 0.0f);
    EXPECT_EQ(man->GetPenetration(0).m_vNormal.y, -1.0f);
}

TEST_F(PhysicsContactTest, ACircleWithoutPixelRadiusTouchesOnlyWithItsCentreInLand)
{
    AvatarHandle dot = MakeBody(kAS_Circle, {20.0f, 5.0f}, 0.2f);
    QelAssertCapture capture;
    ASSERT_TRUE(Touch(Land(), dot));
    ASSERT_EQ(man->GetPenetrationCount(), 1u);
    EXPECT_EQ(man->GetPenetration(0).m_vPoint.x, 20.0f);
    EXPECT_EQ(man->GetPenetration(0).m_vNormal.x, 0.0f);
    EXPECT_EQ(man->GetPenetration(0).m_vNormal.y, 1.0f);
    EXPECT_EQ(man->GetPenetration(0).m_Subject.GetIdent(), 0);
    EXPECT_EQ(man->GetPairState().m_pPenetrationHook, nullptr);
    EXPECT_EQ(man->GetPairState().m_nPendingHookCount, 1);
    dot.SetPosition({20.0f, 30.0f});
    EXPECT_FALSE(Touch(dot, Land()));

    // A circle too large for the circle table is reported and scanned at the table's largest.
    AvatarHandle huge = MakeBody(kAS_Circle, {64.0f, 14.0f}, 200.0f);
    EXPECT_TRUE(Touch(huge, Land()));
    EXPECT_TRUE(capture.Saw("nRadius < kMaxAvatarRadius"));
}

TEST_F(PhysicsContactTest, ABoxSamplesEveryLandPixelItCoversAndKeepsTheLast256)
{
    // Columns 36 .. 44, rows 113 .. 121 of ground: 81 pixels.
    AvatarHandle box = MakeBody(kAS_Box, {20.0f, 5.0f}, 2.0f);
    box.SetVelocity({1.0f, -2.0f});
    ASSERT_TRUE(Touch(box, Land()));
    PairTestState& pair = man->GetPairState();
    EXPECT_EQ(pair.m_nSamplesWritten, 81u);
    EXPECT_EQ(pair.m_nSamplesKept, 81u);
    EXPECT_EQ(pair.m_Samples[0].nColumn, 36);
    EXPECT_EQ(pair.m_Samples[0].nRow, 113);
    EXPECT_EQ(pair.m_Samples[1].nRow, 114);
    EXPECT_EQ(pair.m_vCachedPenetration_AvatarVelocity.y, -2.0f);
    EXPECT_EQ(pair.m_pPenetrationHook, HookBoxLandscape);
    // The hook takes the first and the last: deep in the ground the land has no normal, and the
    // normal runs from the box's centre.
    HookBoxLandscape(*man);
    const std::vector<Penetration> records = Records(*man);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].m_vPoint.x, ContactPixelPoint(36, 113.0f).x);
    EXPECT_EQ(records[1].m_vPoint.y, ContactPixelPoint(44, 121.0f).y);
    for (const Penetration& record : records) ExpectUnit(record.m_vNormal);

    // A bigger box: 17 x 17 pixels; the list wraps and keeps the last 256.
    box.SetHalfSize(4.0f, 4.0f);
    box.SetPosition({20.0f, 8.0f});
    ASSERT_TRUE(Touch(box, Land()));
    EXPECT_EQ(pair.m_nSamplesWritten, 289u);
    EXPECT_EQ(pair.m_nSamplesKept, 256u);
    // Sample 256 (column 32 + 256 / 17, row 103 + 256 % 17) overwrote entry 0.
    EXPECT_EQ(pair.m_Samples[0].nColumn, 32 + 256 / 17);
    EXPECT_EQ(pair.m_Samples[0].nRow, 103 + 256 % 17);

    // Boxes here must not rotate, and a velocity that is not finite is reported.
    QelAssertCapture capture;
    box.SetWorkInertia(3.0f);
    box.SetNewAngle(0.25f);
    box.SetVelocity({std::numeric_limits<float>::infinity(), 0.0f});
    EXPECT_TRUE(Touch(box, Land()));
    EXPECT_TRUE(capture.Saw("pBox->GetInvI() == 0"));
    EXPECT_TRUE(capture.Saw("pBox->GetNewAngle() == 0"));
    EXPECT_TRUE(capture.Saw("QelFinite(m_vCachedPenetration_AvatarVelocity.x) && QelFinite(m_vCachedPenetration_AvatarVelocity.y)"));
}

// The step keeps a body's landscape scans, and a scan that met no land answers for its footprint
// moved up or down as far as the spans it passed allow; with the land's skyline made, a circle
// whose rows end above its columns' land misses unscanned. Over seeded land of up to three spans a
// column, what a kept scan or the skyline answers for a moved circle or box is what scanning it
// finds.
TEST_F(PhysicsContactTest, AKeptScanAnswersForAMovedBodyAsScanningItWould)
{
    std::mt19937 random(23);
    const auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); };
    const auto count = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(random); };
    struct Outcome
    {
        bool bTouch;
        uint32_t uWritten;
        PenetrationSample kept[3];
    };
    const auto outcome = [&](const AvatarHandle& body) {
        Outcome o = {Touch(body, Land()), man->GetPairState().m_nSamplesWritten, {}};
        const uint32_t n = std::min<uint32_t>(o.uWritten, kPenetrationSamplesMax);
        if (n > 0) {
            const PenetrationSample* pSamples = man->GetPairState().m_Samples;
            for (const uint32_t i : {0u, 1u, 2u}) o.kept[i] = pSamples[i == 0 ? 0 : i == 1 ? n - 1 : n / 2];
        }
        return o;
    };
    const auto isClear = [&](const AvatarHandle& body) {
        (void)SelectPair(*man, body.GetIdent(), Land().GetIdent());
        return IsClearOfLandWhereHeaded(*man, *man->GetPairState().m_pA[0]);
    };
    LandscapeScanMemo& scans = man->GetLandscapeScans();
    int nMovedMisses = 0;
    int nClearCircles = 0;
    // Without the skyline, and with it over land from row 40 down, that many circles are clear of.
    const struct
    {
        bool bSkyline;
        int nFirstRowMost;
        int nFirstRowLeast;
    } runs[] = {{false, 60, 0}, {true, 100, 40}};
    for (const auto& [bSkyline, nFirstRowMost, nFirstRowLeast] : runs) {
        BuildSeededLand(random, nFirstRowMost, nFirstRowLeast);
        if (bSkyline) man->GetLandscapeSkyline().Rebuild(landscape().GetSpanArray());
        for (const int32_t shape : {kAS_Circle, kAS_Box}) {
            for (int trial = 0; trial < 600; ++trial) {
                const XVector2f vFrom = {uniform(2.0f, 126.0f), uniform(1.0f, 63.0f)};
                AvatarHandle body = MakeBody(shape, vFrom, uniform(0.3f, 4.0f));
                scans.Open();
                const bool bFirstMiss = !outcome(body).bTouch;
                const XVector2f vTo = {vFrom.x + (count(0, 3) == 0 ? uniform(-0.6f, 0.6f) : 0.0f), vFrom.y + uniform(-8.0f, 8.0f)};
                body.SetPosition(vTo);
                const Outcome kept = outcome(body);
                scans.Close();
                const Outcome scanned = outcome(body);
                ASSERT_EQ(kept.bTouch, scanned.bTouch) << bSkyline << " " << shape << " " << trial;
                ASSERT_EQ(kept.uWritten, scanned.uWritten) << bSkyline << " " << shape << " " << trial;
                for (const uint32_t i : {0u, 1u, 2u}) {
                    ASSERT_EQ(kept.kept[i].nColumn, scanned.kept[i].nColumn) << bSkyline << " " << shape << " " << trial << " " << i;
                    ASSERT_EQ(kept.kept[i].nRow, scanned.kept[i].nRow) << bSkyline << " " << shape << " " << trial << " " << i;
                    ASSERT_EQ(kept.kept[i].nSecondRow, scanned.kept[i].nSecondRow) << bSkyline << " " << shape << " " << trial << " " << i;
                }
                nMovedMisses += bFirstMiss && !scanned.bTouch && vTo.y != vFrom.y;
                nClearCircles += bSkyline && shape == kAS_Circle && isClear(body);
                body.Release();
            }
        }
    }
    EXPECT_GT(nMovedMisses, 600) << "misses moved to misses";
    EXPECT_GT(nClearCircles, 150) << "circles the skyline finds clear";
}

// A circle or an unturned box that the step finds clear of the land at its predicted pose is one
// whose landscape test finds no contact and writes no sample. Over seeded land of up to three spans
// a column, and beyond its edges, every clear answer is checked against the test; land laid over
// the whole landscape afterwards leaves none of those over it clear.
TEST_F(PhysicsContactTest, ABodyClearOfTheLandIsOneItsTestFindsNoContactFor)
{
    std::mt19937 random(31);
    const auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); };
    BuildSeededLand(random, 100);
    const auto isClear = [&](const AvatarHandle& body) {
        (void)SelectPair(*man, body.GetIdent(), Land().GetIdent());
        return IsClearOfLandWhereHeaded(*man, *man->GetPairState().m_pA[0]);
    };
    std::vector<XVector2f> clear;
    for (const int32_t shape : {kAS_Circle, kAS_Box}) {
        for (int trial = 0; trial < 800; ++trial) {
            const XVector2f vAt = {uniform(-2.0f, 130.0f), uniform(-2.0f, 66.0f)};
            const float fSize = uniform(0.2f, 4.0f);
            AvatarHandle body = MakeBody(shape, vAt, fSize);
            if (isClear(body)) {
                ASSERT_FALSE(Touch(body, Land())) << shape << " " << trial;
                ASSERT_EQ(man->GetPairState().m_nSamplesWritten, 0u) << shape << " " << trial;
                clear.push_back(vAt);
            }
            body.Release();
        }
    }
    EXPECT_GT(clear.size(), 150u) << "bodies found clear";
    LandscapeTest::BuildPixels(landscape().GetSpanArray(), 256, 128, [](int, int) { return true; });
    for (const XVector2f& vAt : clear) {
        // Only a body over the landscape's own pixels meets the new land.
        if (vAt.x < 1.0f || vAt.x > 127.0f || vAt.y < 1.0f || vAt.y > 63.0f) continue;
        AvatarHandle body = MakeBody(kAS_Circle, vAt, 1.0f);
        EXPECT_FALSE(isClear(body)) << vAt.x << " " << vAt.y;
        body.Release();
    }
}

// The prediction passes test the land against each body, and the land gate keeps such a miss for
// the rounds' test of the body against the land: the two must be one test. Over seeded land,
// poses, motions (some longer than a step) and sizes, boxes turned or not, the land's test of a
// body finds what the body's test of the land finds, and every clear answer of the gate after it,
// kept or asked, at the pose tested or at one sharing its position or its prediction, is one the
// body's test confirms: no contact, no sample, no report.
TEST_F(PhysicsContactTest, TheLandsMissOfABodyIsTheBodysMissOfTheLandForTheGate)
{
    std::mt19937 random(37);
    const auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); };
    const auto count = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(random); };
    BuildSeededLand(random, 100);
    LandscapeScanMemo& scans = man->GetLandscapeScans();
    const PhysicsAvatar& land = *man->GetAvatar(Land().GetIdent());
    struct Found
    {
        bool bContact;
        uint32_t uWritten;
        size_t uReports;
    };
    const auto sweep = [&](const AvatarHandle& subject, const AvatarHandle& partner) {
        QelAssertCapture capture;
        const bool bContact = Sweep(subject, partner);
        return Found{bContact, man->GetPairState().m_nSamplesWritten, capture.Count()};
    };
    int nKeptOnly = 0;
    int nMissesKept = 0;
    for (const int32_t shape : {kAS_Circle, kAS_Box}) {
        for (int trial = 0; trial < 700; ++trial) {
            const float fSize = uniform(0.3f, 4.0f);
            const float fStep = shape == kAS_Circle ? fSize * 0.5f : fSize;
            const auto within = [&](float fReach) {
                const float fAngle = uniform(0.0f, 6.2831853f);
                const float fLength = uniform(0.0f, fReach);
                return XVector2f{fLength * std::cos(fAngle), fLength * std::sin(fAngle)};
            };
            const XVector2f vPos = {uniform(-2.0f, 130.0f), uniform(-2.0f, 66.0f)};
            const XVector2f vMotion = within(fStep * 1.2f);
            AvatarHandle body = MakeBody(shape, vPos, fSize);
            body.SetNewPosition({vPos.x + vMotion.x, vPos.y + vMotion.y});
            if (shape == kAS_Box && count(0, 4) == 0) body.SetNewAngle(0.25f);
            if (shape == kAS_Box && count(0, 4) == 0) body.SetWorkInertia(3.0f);
            const PhysicsAvatar& avatar = *man->GetAvatar(body.GetIdent());
            const uint16_t uSlot = static_cast<uint16_t>(body.GetIdent());

            // The passes' land walk, its scans kept as the step keeps them.
            scans.Open();
            const Found byLand = sweep(Land(), body);
            scans.Close();
            const bool bLandMiss = !byLand.bContact && byLand.uReports == 0;
            if (bLandMiss) man->KeepLandTestMiss(avatar, uSlot, land);
            nMissesKept += bLandMiss;
            const Found byBody = sweep(body, Land());
            ASSERT_EQ(byLand.bContact, byBody.bContact) << shape << " " << trial;
            ASSERT_EQ(byLand.uReports, byBody.uReports) << shape << " " << trial;

            const auto expectGateConfirmed = [&](const char* pszPose) {
                const bool bClear = man->IsClearOfLandInOneStep(avatar, uSlot, land);
                const Found found = sweep(body, Land());
                if (!bClear) return;
                nKeptOnly += !IsClearOfLandWhereHeaded(*man, avatar);
                ASSERT_FALSE(found.bContact) << shape << " " << trial << " " << pszPose;
                ASSERT_EQ(found.uWritten, 0u) << shape << " " << trial << " " << pszPose;
                ASSERT_EQ(found.uReports, 0u) << shape << " " << trial << " " << pszPose;
            };
            expectGateConfirmed("as tested");
            // Another position, the same prediction.
            const XVector2f vNewPos = avatar.m_vNewPos;
            const XVector2f vMoved = within(fStep * 0.5f);
            body.SetPosition({vPos.x + vMoved.x, vPos.y + vMoved.y});
            body.SetNewPosition(vNewPos);
            expectGateConfirmed("moved");
            // The tested position, another prediction.
            const XVector2f vHeaded = within(fStep);
            body.SetPosition(vPos);
            body.SetNewPosition({vPos.x + vHeaded.x, vPos.y + vHeaded.y});
            expectGateConfirmed("headed elsewhere");
            body.Release();
            if (HasFatalFailure()) return;
        }
    }
    EXPECT_GT(nMissesKept, 400) << "misses the land's tests kept";
    EXPECT_GT(nKeptOnly, 400) << "clear answers the land's skyline does not give";
}

// The step's land gate keeps its answer for a body's predicted position within a step: at another
// position it asks again, and at the same position in a later step it meets the land as it is then.
TEST_F(PhysicsContactTest, TheLandGateAsksAgainAtAnotherPositionOrInALaterStep)
{
    for (const int32_t shape : {kAS_Circle, kAS_Box}) {
        LandscapeTest::BuildPixels(landscape().GetSpanArray(), 256, 128, GroundFrom(100));
        AvatarHandle body = MakeBody(shape, {40.0f, 40.0f}, 2.0f);
        const auto isClear = [&] {
            (void)SelectPair(*man, body.GetIdent(), Land().GetIdent());
            const PairTestState& pair = man->GetPairState();
            return man->IsClearOfLandInOneStep(*pair.m_pA[0], pair.m_uA[0], *pair.m_pA[1]);
        };
        man->Update();
        EXPECT_TRUE(isClear()) << shape;
        // Land from row 48 (y 39.75) down, under the body's lower half.
        LandscapeTest::BuildPixels(landscape().GetSpanArray(), 256, 128, GroundFrom(48));
        man->Update();
        EXPECT_FALSE(isClear()) << shape << ": in the land";
        body.SetPosition({40.0f, 46.0f});
        EXPECT_TRUE(isClear()) << shape << ": above it";
        body.Release();
    }
}

// A box's hook keeps the land's normals at its samples while the landscape stays as it was: land
// raised beside the box between two tests turns the normal the next test gives.
TEST_F(PhysicsContactTest, ABoxsKeptLandNormalsHoldOnlyWhileTheLandStaysAsItWas)
{
    // Columns 36 .. 44 over rows 100 and 101 of the ground: the first sample is (36, 100).
    AvatarHandle box = MakeBody(kAS_Box, {20.0f, 15.0f}, 2.0f);
    const auto records = [&] {
        EXPECT_TRUE(Touch(box, Land()));
        HookBoxLandscape(*man);
        return Records(*man);
    };
    LandscapeScanMemo& scans = man->GetLandscapeScans();
    scans.Open();
    const std::vector<Penetration> flat = records();
    LandscapeTest::BuildPixels(landscape().GetSpanArray(), 256, 128, [](int c, int r) { return r >= (c >= 30 && c < 36 ? 90 : 100); });
    const std::vector<Penetration> kept = records();
    scans.Close();
    const std::vector<Penetration> found = records();
    ASSERT_EQ(flat.size(), 2u);
    ASSERT_EQ(kept.size(), 2u);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NE(found[0].m_vNormal.x, flat[0].m_vNormal.x) << "the raised land turns the first normal";
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(kept[i].m_vNormal.x, found[i].m_vNormal.x) << i;
        EXPECT_EQ(kept[i].m_vNormal.y, found[i].m_vNormal.y) << i;
    }
    box.Release();
}

TEST_F(PhysicsContactTest, ABoxOverOneLandPixelGivesOneRecord)
{
    m_landscape.landscape->CreateLandscape(0, 64, 64, false, false, false);
    LandscapeTest::BuildPixels(landscape().GetSpanArray(), 64, 64, [](int x, int y) { return x == 20 && y == 40; });
    // Pixel (20, 40) lies at (10, 11.5); a box of half 1 around (10.2, 11.7) covers it.
    AvatarHandle box = MakeBody(kAS_Box, {10.2f, 11.7f}, 1.0f);
    ASSERT_TRUE(Sweep(box, Land()));
    const std::vector<Penetration> records = Records(*man);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].m_vPoint.x, 10.0f);
    EXPECT_EQ(records[0].m_vPoint.y, 11.5f);
    ExpectUnit(records[0].m_vNormal);
    EXPECT_EQ(man->GetPairState().m_nPendingHookCount, 0);
}

TEST_F(PhysicsContactTest, ACompiledShapeTakesTheLandsNormalOrFacesItsMotionWhereTheLandCancelsOut)
{
    ASSERT_GE(LoadShape("Disc", DiscImage(32, 8.0f)), 0);
    // The disc (radius 4 units) reaches two rows into the ground.
    AvatarHandle disc = MakeShapeBody("Disc", {30.0f, 16.5f});
    ASSERT_TRUE(Sweep(disc, Land()));
    std::vector<Penetration> records = Records(*man);
    ASSERT_EQ(records.size(), 3u);
    for (const Penetration& record : records) {
        EXPECT_NEAR(record.m_vNormal.x, 0.0f, 1e-5f);
        EXPECT_EQ(record.m_vNormal.y, -1.0f);
    }
    EXPECT_EQ(man->GetPairState().m_nPendingHookCount, 0);

    // Buried: land on every side of every sample cancels out, and the land answers the way the
    // shape moves, reversed (straight down while it stands still): every record faces the
    // shape's motion, whatever the shape's own outline says.
    const struct
    {
        XVector2f vel;
        XVector2f normal;
    } buried[] = {{{0.0f, -0.5f}, {0.0f, -1.0f}}, {{0.6f, 0.0f}, {1.0f, 0.0f}}, {{0.0f, 0.0f}, {0.0f, 1.0f}}};
    disc.SetPosition({30.0f, 6.0f});
    for (const auto& c : buried) {
        disc.SetVelocity(c.vel);
        ASSERT_TRUE(Sweep(disc, Land()));
        records = Records(*man);
        ASSERT_EQ(records.size(), 3u);
        for (const Penetration& record : records) {
            EXPECT_EQ(record.m_vNormal.x, c.normal.x) << c.vel.x << ", " << c.vel.y;
            EXPECT_EQ(record.m_vNormal.y, c.normal.y) << c.vel.x << ", " << c.vel.y;
        }
        // From the land's side the same normals turn round.
        ASSERT_TRUE(Sweep(Land(), disc));
        EXPECT_EQ(Records(*man)[0].m_vNormal.y, -c.normal.y);
        EXPECT_EQ(Records(*man)[0].m_vNormal.x, -c.normal.x);
    }
    disc.SetVelocity({0.0f, 0.0f});

    // Without its descriptor a compiled avatar has no spans.
    Avatar(disc.GetIdent()).m_nDescriptor = -1;
    EXPECT_FALSE(Touch(disc, Land()));
}

// A thin ledge's land cancels out around every sample; held against its fall, a shape lands on
// the ledge instead of sinking through it.
TEST_F(PhysicsContactTest, ACompiledShapeLandsOnAThinLedgeInsteadOfSinkingThrough)
{
    Postmaster::RegisterSensors(postmaster.operator->(), SensorTest::kTestCatalogue);
    PhysicsMan::SetShapeShifter(0, 0, &ShapeShifter::SelectPairTest);
    ASSERT_GE(LoadShape("Slab", BoxImage(16, 6.0f, 3.0f), 3.0f), 0);
    for (const int thickness : {1, 3}) {
        // The ledge's top row 60 lies at y 33.5; the ground far below at y 13.5.
        LandscapeTest::BuildPixels(landscape().GetSpanArray(), 256, 128,
                                   [thickness](int x, int y) { return y >= 100 || (x >= 40 && x < 140 && y >= 60 && y < 60 + thickness); });
        AvatarHandle slab = MakeShapeBody("Slab", {45.0f, 42.0f});
        slab.SetElasticity(0.2f);
        slab.SetCollideBits(AvatarBody::ResponseBit(-1));
        slab.SetRestThreshold(0.0004f);
        for (int step = 0; step < 150; ++step) {
            slab.AddImpulse({0.0f, -30.0f * 0.033f * 0.033f * slab.GetMass()});
            man->Update();
        }
        EXPECT_GT(slab.GetPosition().y, 33.5f) << "ledge " << thickness << " pixels thick";
        EXPECT_LT(slab.GetPosition().y, 38.0f) << "ledge " << thickness << " pixels thick";
        slab.Release();
    }
}

TEST_F(PhysicsContactTest, ACompiledShapeMeetsCirclesBoxesAndOtherShapesAlongItsOwnNormals)
{
    ASSERT_GE(LoadShape("Disc", DiscImage(32, 8.0f)), 0);
    ASSERT_GE(LoadShape("Big", DiscImage(48, 12.0f)), 0);
    AvatarHandle disc = MakeShapeBody("Disc", {30.0f, 40.0f});

    // A circle on its right (radius 1.5, 3 pixels) overlapping its edge: the disc's last line
    // (column 67) is not examined, so the overlap lies on columns 65 and 66.
    AvatarHandle ball = MakeBody(kAS_Circle, {34.0f, 40.0f}, 1.5f);
    ASSERT_TRUE(Touch(disc, ball));
    ASSERT_EQ(man->GetPenetrationCount(), 1u);
    const Penetration record = man->GetPenetration(0);
    EXPECT_GT(record.m_vNormal.x, 0.9f);
    ExpectUnit(record.m_vNormal);
    EXPECT_GT(record.m_vPoint.x, 32.5f);
    EXPECT_LT(record.m_vPoint.x, 33.0f);
    EXPECT_EQ(man->GetPairState().m_pPenetrationHook, nullptr);
    ASSERT_TRUE(Touch(ball, disc));
    EXPECT_EQ(man->GetPenetration(0).m_vNormal.x, -record.m_vNormal.x);
    EXPECT_EQ(man->GetPenetration(0).m_vPoint.x, record.m_vPoint.x);
    ball.SetPosition({37.0f, 40.0f});
    EXPECT_FALSE(Touch(disc, ball));

    // A tall box on its right (columns 65 .. 73, rows 35 .. 59): where the disc's span lies well
    // inside the box's left edge column the sample pushes along +x.
    AvatarHandle box = MakeBody(kAS_Box, {34.5f, 40.0f}, 2.0f);
    box.SetHalfSize(2.0f, 6.0f);
    ASSERT_TRUE(Sweep(disc, box));
    bool bSawEdge = false;
    for (const Penetration& edge : Records(*man)) {
        ExpectUnit(edge.m_vNormal);
        if (edge.m_vPoint.x == 32.5f && edge.m_vNormal.x == 1.0f) bSawEdge = true;
    }
    EXPECT_TRUE(bSawEdge);
    ASSERT_TRUE(Sweep(box, disc));
    EXPECT_LE(Records(*man)[0].m_vNormal.x, 0.0f);

    // Two shapes: the larger one's normals, from the subject towards the partner.
    AvatarHandle big = MakeShapeBody("Big", {22.0f, 40.0f});
    const int32_t nPending = man->GetPairState().m_nPendingHookCount;
    ASSERT_TRUE(Sweep(disc, big));
    ASSERT_FALSE(Records(*man).empty());
    for (const Penetration& shared : Records(*man)) EXPECT_LT(shared.m_vNormal.x, -0.7f);
    ASSERT_TRUE(Sweep(big, disc));
    for (const Penetration& shared : Records(*man)) EXPECT_GT(shared.m_vNormal.x, 0.7f);
    EXPECT_EQ(man->GetPairState().m_nPendingHookCount, nPending);
    big.SetPosition({10.0f, 40.0f});
    EXPECT_FALSE(Touch(disc, big));
}

// ---- Records -----------------------------------------------------------------------------------

TEST_F(PhysicsContactTest, RecordsSwapBackAndTheBufferNeverOverflows)
{
    AvatarHandle a = MakeBody(kAS_Circle, {20.0f, 30.0f}, 2.0f);
    AvatarHandle b = MakeBody(kAS_Circle, {23.0f, 30.0f}, 2.0f);
    b.SetNewPosition({24.0f, 31.0f});
    man->DestroyAvatar(MakeBody(kAS_Circle, {0.0f, 0.0f}, 1.0f).GetIdent());
    SelectPair(*man, a.GetIdent(), b.GetIdent());
    man->SetPenetrationCount(0);
    Penetration& record = *man->AddPenetration({1.0f, 2.0f}, {0.6f, 0.8f});
    EXPECT_EQ(record.m_vSubjectReference.x, 20.0f);
    EXPECT_EQ(record.m_vPartnerReference.x, 24.0f);
    EXPECT_EQ(PenetrationPairKey(record), static_cast<uint32_t>(b.GetIdent()) << 16 | a.GetIdent());
    record.m_fElasticity[0] = 0.1f;
    record.m_fInverseMass[1] = 0.5f;
    record.m_fFriction[0] = 0.3f;
    const Penetration original = record;

    Penetration swapped = record;
    SwapPenetration(*man, swapped);
    EXPECT_EQ(swapped.m_Subject.GetIdent(), b.GetIdent());
    EXPECT_EQ(swapped.m_Partner.GetIdent(), a.GetIdent());
    EXPECT_EQ(swapped.m_vNormal.x, -0.6f);
    EXPECT_EQ(swapped.m_fElasticity[1], 0.1f);
    EXPECT_EQ(swapped.m_fInverseMass[0], 0.5f);
    EXPECT_EQ(swapped.m_vSubjectReference.x, 20.0f);
    EXPECT_EQ(PenetrationPairKey(swapped), static_cast<uint32_t>(a.GetIdent()) << 16 | b.GetIdent());
    SwapPenetration(*man, swapped);
    EXPECT_EQ(std::memcmp(&swapped, &original, sizeof(Penetration)), 0);

    // A partner key of 0 is taken from the key table.
    swapped.m_Partner = AvatarHandle(b.GetIdent(), 0);
    SwapPenetration(*man, swapped);
    EXPECT_EQ(swapped.m_Subject.GetValidationKey(), man->GetKey(b.GetIdent()));

    QelAssertCapture capture;
    for (uint32_t i = 1; i < PENETRATIONS_MAX; ++i) ASSERT_NE(man->AddPenetration({0.0f, 0.0f}, {0.0f, 1.0f}), nullptr);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(man->AddPenetration({0.0f, 0.0f}, {0.0f, 1.0f}), nullptr);
    EXPECT_TRUE(capture.Saw("m_nPenetrationCount < PENETRATIONS_MAX && \"Imminent memory stomp!\""));
    EXPECT_EQ(man->GetPenetrationCount(), PENETRATIONS_MAX);
}
