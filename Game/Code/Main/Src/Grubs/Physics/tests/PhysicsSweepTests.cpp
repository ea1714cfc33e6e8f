#include "CompiledShapeSupport.h"

#include "Grubs/Physics/PairTests.h"

#include "XBase/QelAssertCapture.h"
#include "XMath/QelMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace PhysicsTest;

namespace {

// A pair test of the sweep tests: logs the subject's placement (predicted x and angle) and
// reports contact from a threshold on, leaving a record whose normal faces the motion (+x) from
// a second threshold on and opposes it before.
struct SweepProbe
{
    struct Call
    {
        float x;
        float angle;
        bool contact;
    };
    static std::vector<Call>& Calls()
    {
        static std::vector<Call> s_calls;
        return s_calls;
    }
    // SetUp does not reset this threshold or the facing one. Both keep their last value for as
    // long as the process runs, so a test has to set the contact threshold before it sweeps with
    // the probe, and the facing threshold too if a contact can come up.
    static float& ContactFrom()
    {
        static float s_from = 0.0f;
        return s_from;
    }
    static float& FacingFrom()
    {
        static float s_from = 0.0f;
        return s_from;
    }

    // Reads only the subject's predicted pose, which the sweep rewrites for each sub-step. With
    // contact from 3 and facing from 6, x = 3.64 gives a contact with normal -1 and x = 6.36 one
    // with normal +1.
    static bool Test(PhysicsMan& man)
    {
        const PhysicsAvatar& subject = *man.GetPairState().m_pA[0];
        const bool bContact = subject.m_vNewPos.x >= ContactFrom();
        Calls().push_back({subject.m_vNewPos.x, subject.m_fNewAngle, bContact});
        if (bContact) {
            // Drops the record of an earlier contact, so one record is left however many sub-steps
            // touched.
            man.SetPenetrationCount(0);
            man.AddPenetration(subject.m_vNewPos, {subject.m_vNewPos.x >= FacingFrom() ? 1.0f : -1.0f, 0.0f});
            man.GetPairState().m_pPenetrationHook = nullptr;
        }
        return bContact;
    }
};

// The circle test, logging each answer.
std::vector<bool>& CircleSweepAnswers()
{
    static std::vector<bool> s_answers;
    return s_answers;
}

// Runs the real test and passes its answer on unchanged, so the sweep and the penetration records
// are what they would be without the log.
bool LoggedCircleCircle(PhysicsMan& man)
{
    CircleSweepAnswers().push_back(TestCircleCircle(man));
    return CircleSweepAnswers().back();
}

}  // namespace

// Fixture for sweeps of one subject against one partner. The two handles are members so that the
// bodies Moving makes outlive that call and stay there for the sweep and the checks after it.
class PhysicsSweepTest : public PhysicsManTest
{
protected:
    void SetUp() override
    {
        Start(256, 128, GroundFrom(100));
        SweepProbe::Calls().clear();
        CircleSweepAnswers().clear();
    }

    // A subject moving from (0, 30) by (dx, 0) and turning from 0 to 1 radian, against a resting
    // partner of the given kind; both shapes loaded into the pair.
    void Moving(int32_t subjectKind, float subjectRadius, int32_t partnerKind, float dx)
    {
        // Both bodies are made as circles and only then given the wanted kind. The sweep thus sees
        // a compiled or landscape pair with no such geometry behind it, which is enough because
        // the probe test reads nothing but the pose.
        subject = MakeBody(kAS_Circle, {0.0f, 30.0f}, subjectRadius);
        partner = MakeBody(kAS_Circle, {50.0f, 30.0f}, 2.0f);
        Avatar(subject.GetIdent()).m_eShape = subjectKind;
        Avatar(partner.GetIdent()).m_eShape = partnerKind;
        Avatar(subject.GetIdent()).m_vNewPos = {dx, 30.0f};
        // The turn ends at exactly 1 radian, so the angle logged at a sub-step is also the
        // fraction of the move done there.
        Avatar(subject.GetIdent()).SetAngle(1.0f);
        // Comes last because it loads the shapes from the avatars as they are now. The test it
        // returns is dropped: the callers give the sweep a probe instead.
        SelectPair(*man, subject.GetIdent(), partner.GetIdent());
    }

    AvatarHandle subject;
    AvatarHandle partner;
};

// The swap flag says that the pair came in the opposite order to the one the test is written for:
// box against circle (2, 1) shares TestCircleBox with (1, 2), but with the flag set. Each mixed
// pair is therefore listed both ways round with opposite flags. Segment against segment and
// landscape against landscape have no test.
TEST(PhysicsPairTable, EveryPairOfKindsHasTheTableTestAndSwapFlag)
{
    struct PairCase
    {
        int32_t subject;
        int32_t partner;
        PairTestFn test;
        bool swap;
    };
    const PairCase cases[] = {
        {1, 1, TestCircleCircle, false},    {1, 2, TestCircleBox, false},         {1, 3, TestSegmentCircle, true},
        {1, 4, TestCompiledCircle, true},   {1, 5, TestCircleLandscape, false},   {2, 1, TestCircleBox, true},
        {2, 2, TestBoxBox, false},          {2, 3, TestSegmentBox, true},         {2, 4, TestCompiledBox, true},
        {2, 5, TestBoxLandscape, false},    {3, 1, TestSegmentCircle, false},     {3, 2, TestSegmentBox, false},
        {3, 3, nullptr, false},             {3, 4, TestSegmentCompiled, false},   {3, 5, TestSegmentLandscape, false},
        {4, 1, TestCompiledCircle, false},  {4, 2, TestCompiledBox, false},       {4, 3, TestSegmentCompiled, true},
        {4, 4, TestCompiledCompiled, false}, {4, 5, TestCompiledLandscape, false}, {5, 1, TestCircleLandscape, true},
        {5, 2, TestBoxLandscape, true},     {5, 3, TestSegmentLandscape, true},   {5, 4, TestCompiledLandscape, true},
        {5, 5, nullptr, false},
    };
    const PairTestTable& table = InitPairTestTable();
    for (const PairCase& c : cases) {
        EXPECT_EQ(table[c.subject][c.partner].pTest, c.test) << c.subject << " " << c.partner;
        EXPECT_EQ(table[c.subject][c.partner].bSwap, c.swap) << c.subject << " " << c.partner;
    }
    // Kind 0 has no test against any kind, in its row or its column.
    for (int32_t k = 0; k < 6; ++k) {
        EXPECT_EQ(table[0][k].pTest, nullptr);
        EXPECT_EQ(table[k][0].pTest, nullptr);
    }
}

TEST_F(PhysicsSweepTest, TheSelectorLoadsBothShapesAndHandsOutTheTest)
{
    AvatarHandle box = MakeBody(kAS_Box, {10.0f, 30.0f}, 1.5f);
    AvatarHandle ball = MakeBody(kAS_Circle, {20.0f, 30.0f}, 2.0f);
    // A skip mark does not stop the selector: the pair is still loaded and its test handed out.
    man->SkipAvatar(box.GetIdent());
    EXPECT_EQ(SelectPair(*man, box.GetIdent(), ball.GetIdent()), TestCircleBox);
    const PairTestState& pair = man->GetPairState();
    // The flag alone records the reversed order. The loaded shapes stay in subject, partner order,
    // so index 0 is still the box.
    EXPECT_TRUE(pair.m_bSwap);
    EXPECT_EQ(pair.m_Shapes[0].eKind, kAS_Box);
    EXPECT_EQ(pair.m_Shapes[0].vHalfSize.x, 1.5f);
    EXPECT_EQ(pair.m_Shapes[1].fRadius, 2.0f);

    // Kinds no table knows (from a foreign block) have no test.
    Avatar(ball.GetIdent()).m_eShape = 7;
    // Kind 7 lies outside the table's 0 to 5, so it has to be caught before it is used as an
    // index. The swap flag left set by the previous selection must be cleared as well.
    EXPECT_EQ(SelectPair(*man, box.GetIdent(), ball.GetIdent()), nullptr);
    EXPECT_FALSE(man->GetPairState().m_bSwap);
}

TEST_F(PhysicsSweepTest, AFastBodyIsTestedInSubStepsOfItsInnerSizeThenHalvedToOneUnit)
{
    // A circle of radius 2 (inner size 1) moving 10: 11 sub-steps, contact at the last, then
    // four halvings (10 -> 5 -> 2.5 -> 1.25 -> 0.625) between the last two sub-steps.
    Moving(kAS_Circle, 2.0f, kAS_Circle, 10.0f);
    // Sub-step 10 lies at x = 9.09 and misses, sub-step 11 at 10 touches, so only the last one
    // finds the contact.
    SweepProbe::ContactFrom() = 9.5f;
    SweepProbe::FacingFrom() = 0.0f;
    EXPECT_TRUE(man->SweepPair(&SweepProbe::Test));
    const std::vector<SweepProbe::Call>& calls = SweepProbe::Calls();
    ASSERT_EQ(calls.size(), 15u);
    for (int32_t i = 1; i <= 11; ++i) {
        const float s = static_cast<float>(i) / 11.0f;
        EXPECT_FLOAT_EQ(calls[i - 1].x, s * 10.0f) << i;
        EXPECT_FLOAT_EQ(calls[i - 1].angle, s) << i;
        EXPECT_EQ(calls[i - 1].contact, i == 11);
    }
    // Replays the search on fractions: a contact pulls the upper end down, a miss pulls the lower
    // end up. The positions tried are 9.545 (contact), then 9.318, 9.432 and 9.489 (misses), so
    // the upper end stays at 9.545. The last three tests touch nothing, yet the record of the
    // first must survive them.
    float lo = 10.0f / 11.0f;
    float hi = 1.0f;
    for (size_t i = 11; i < 15; ++i) {
        const float mid = (hi + lo) / 2.0f;
        EXPECT_FLOAT_EQ(calls[i].x, mid * 10.0f) << i;
        (calls[i].contact ? hi : lo) = mid;
    }
    // The records are those of the last contact; both poses are back at their predictions.
    ASSERT_EQ(man->GetPenetrationCount(), 1u);
    // The pose checks below are exact, not approximate: the sweep has to put back the very values
    // it found, the rotation included, or each sweep would shift the prediction a little.
    EXPECT_FLOAT_EQ(man->GetPenetration(0).m_vPoint.x, hi * 10.0f);
    EXPECT_EQ(Avatar(subject.GetIdent()).m_vNewPos.x, 10.0f);
    EXPECT_EQ(Avatar(subject.GetIdent()).m_fNewAngle, 1.0f);
    EXPECT_EQ(Avatar(subject.GetIdent()).m_vRot.x, static_cast<float>(std::cos(1.0)));
    EXPECT_EQ(Avatar(partner.GetIdent()).m_vNewPos.x, 50.0f);

    // No contact: the sub-steps only, and a false answer.
    SweepProbe::Calls().clear();
    SweepProbe::ContactFrom() = 100.0f;
    // Sweeps again without setting the pair up anew, which works only because the first sweep
    // restored the prediction.
    EXPECT_FALSE(man->SweepPair(&SweepProbe::Test));
    EXPECT_EQ(SweepProbe::Calls().size(), 11u);
}

TEST(PhysicsSweepLength, ASquareIsLongerThanOneUnitExactlyWhenItsRootIs)
{
    // One float step above 1, that is 1 + 2^-23. Its root is about 1 + 2^-24 and rounds down to 1,
    // so comparing the square itself with 1 would give the wrong answer for this one value. The
    // next float up already has a root above 1.
    const float fLastAtOne = 0x1.000002p0f;
    EXPECT_EQ(QelSqrt(fLastAtOne), 1.0f);
    EXPECT_GT(QelSqrt(std::nextafter(fLastAtOne, 2.0f)), 1.0f);
    const float fInfinity = std::numeric_limits<float>::infinity();
    // The expected answer comes from QelSqrt itself, so for negative numbers, infinities and NaN
    // the shortcut has to agree with whatever the root's comparison yields.
    for (const float f : {0.0f, -0.0f, -1.0f, 0.25f, 4.0f, 1e30f, fInfinity, -fInfinity, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ(IsLongerThanOneUnit(f), QelSqrt(f) > 1.0f) << f;
    // Every float near the bound.
    for (float f = 0.999f; f < 1.001f; f = std::nextafter(f, 2.0f)) ASSERT_EQ(IsLongerThanOneUnit(f), QelSqrt(f) > 1.0f) << f;
}

TEST_F(PhysicsSweepTest, ABodyWithoutInnerSizeStepsByOneWorldUnit)
{
    // With radius 0 there is no inner size to divide by, so the step falls back to 1: a move of
    // 3.5 takes 3 whole steps and one more, 4 in all.
    Moving(kAS_Circle, 0.0f, kAS_Circle, 3.5f);
    SweepProbe::ContactFrom() = 100.0f;
    EXPECT_FALSE(man->SweepPair(&SweepProbe::Test));
    EXPECT_EQ(SweepProbe::Calls().size(), 4u);

    // A slow body is tested once, at its prediction itself.
    SweepProbe::Calls().clear();
    Moving(kAS_Circle, 2.0f, kAS_Circle, 0.75f);
    EXPECT_FALSE(man->SweepPair(&SweepProbe::Test));
    ASSERT_EQ(SweepProbe::Calls().size(), 1u);
    // Exact equality: a single sub-step has to land on the prediction with no rounding from
    // interpolation.
    EXPECT_EQ(SweepProbe::Calls()[0].x, 0.75f);
}

TEST_F(PhysicsSweepTest, ASweepOfAHostileMoveIsCutShortWithAReport)
{
    // Restored state can move a body millions of units in one step: the sweep still ends.
    QelAssertCapture asserts;
    // At an inner size of 1 this move would need about 20 million sub-steps. The contact threshold
    // is set beyond the end of the move so that no contact can end the sweep before the limit
    // does.
    Moving(kAS_Circle, 2.0f, kAS_Circle, 2.0e7f);
    SweepProbe::ContactFrom() = 3.0e7f;
    EXPECT_FALSE(man->SweepPair(&SweepProbe::Test));
    EXPECT_EQ(SweepProbe::Calls().size(), static_cast<size_t>(kSweepStepsMax));
    // One report for the whole sweep, not one for each sub-step left out.
    EXPECT_EQ(asserts.Entries().size(), 1u);
}

// Circle against circle stops at the first contact, sub-step 4, and adds four halvings: 8 calls,
// normal still -1. A pair with a compiled shape or the landscape passes over contacts whose normal
// opposes the motion and goes on to sub-step 7, then halves four times: 11 calls. Those halvings
// run between x = 5.45 and 6.36, across the flip at 6, and the record left at the end must still
// be a facing one.
TEST_F(PhysicsSweepTest, PixelShapesSweepOnWhileTheContactNormalDoesNotFaceTheMotion)
{
    struct SweepOnCase
    {
        int32_t subjectKind;
        int32_t partnerKind;
        size_t calls;
        float normalX;
    };
    // Contact from x = 3 (sub-step 4 of 11), a facing normal from x = 6 (sub-step 7).
    for (const SweepOnCase& c : {SweepOnCase{kAS_Circle, kAS_Circle, 8, -1.0f}, SweepOnCase{kAS_Compiled, kAS_Landscape, 11, 1.0f},
                                 SweepOnCase{kAS_Circle, kAS_Compiled, 11, 1.0f}}) {
        SweepProbe::Calls().clear();
        Moving(c.subjectKind, 2.0f, c.partnerKind, 10.0f);
        // Written into the loaded shape directly, and after Moving, because the selection in there
        // loads the pair's shapes.
        man->GetPairState().m_Shapes[1].fRadius = 2.0f;
        SweepProbe::ContactFrom() = 3.0f;
        SweepProbe::FacingFrom() = 6.0f;
        EXPECT_TRUE(man->SweepPair(&SweepProbe::Test));
        EXPECT_EQ(SweepProbe::Calls().size(), c.calls) << c.subjectKind << " " << c.partnerKind;
        EXPECT_EQ(man->GetPenetration(man->GetPenetrationCount() - 1).m_vNormal.x, c.normalX);
        subject.Release();
        partner.Release();
    }
}

TEST_F(PhysicsSweepTest, CirclesOverlappingAtTheStartTouchOnTheFirstSubStep)
{
    // The centres are 3 apart with radii adding up to 4, so the circles overlap before the move.
    // At the predicted x = 28 they are 5 apart and clear of each other, so a test of the end pose
    // alone would miss the contact.
    AvatarHandle a = MakeBody(kAS_Circle, {20.0f, 30.0f}, 2.0f);
    AvatarHandle b = MakeBody(kAS_Circle, {23.0f, 30.0f}, 2.0f);
    a.SetMass(1.0f);
    Avatar(a.GetIdent()).m_vNewPos = {28.0f, 30.0f};
    SelectPair(*man, a.GetIdent(), b.GetIdent());
    EXPECT_TRUE(man->SweepPair(&LoggedCircleCircle));
    ASSERT_FALSE(CircleSweepAnswers().empty());
    EXPECT_TRUE(CircleSweepAnswers()[0]);
    // The one record lies at x = 21.5, midway between the current centres 20 and 23, not between
    // any of the swept positions.
    ASSERT_EQ(man->GetPenetrationCount(), 1u);
    // Made from the current positions: the point at the subject's radius along (1, 0).
    EXPECT_EQ(man->GetPenetration(0).m_vPoint.x, 20.0f + 3.0f * 0.5f);
    EXPECT_EQ(man->GetPenetration(0).m_vNormal.x, 1.0f);
}

// ---- Segments ----------------------------------------------------------------------------------

TEST_F(PhysicsSweepTest, SegmentsHitBoxesCirclesAndTheLandscapeWhereTheyEnter)
{
    AvatarHandle box = MakeBody(kAS_Box, {20.0f, 40.0f}, 2.0f);
    AvatarHandle ball = MakeBody(kAS_Circle, {60.0f, 40.0f}, 4.0f);
    // The probe avatar stands for the segment in the pair, while the segment's ends are kept in
    // the pair state.
    const uint16_t probe = man->GetProbeHandle().GetIdent();
    PairTestState& pair = man->GetPairState();

    struct SegmentCase
    {
        const char* what;
        uint16_t target;
        XVector2f from;
        XVector2f to;
        bool hit;
        // Where the hit lies, as a fraction of the way from the start to the end.
        float t;
    };
    // A segment that starts inside a shape hits at 0. Otherwise the fraction is the distance to
    // the surface over the length: the box's left face is at x = 18, so (18 - 10) / 20 = 0.4, and
    // the circle's edge is at x = 56, so (56 - 50) / 20 = 0.3.
    const SegmentCase cases[] = {
        {"starting inside a box", box.GetIdent(), {20.5f, 40.5f}, {40.0f, 40.0f}, true, 0.0f},
        {"entering a box's left face", box.GetIdent(), {10.0f, 41.0f}, {30.0f, 41.0f}, true, 0.4f},
        {"entering a box's top face", box.GetIdent(), {21.0f, 52.0f}, {21.0f, 32.0f}, true, 0.5f},
        {"passing a box", box.GetIdent(), {10.0f, 45.0f}, {30.0f, 45.0f}, false, 0.0f},
        {"stopping short of a box", box.GetIdent(), {10.0f, 40.0f}, {15.0f, 40.0f}, false, 0.0f},
        {"through a circle's centre", ball.GetIdent(), {50.0f, 40.0f}, {70.0f, 40.0f}, true, 0.3f},
        {"starting inside a circle", ball.GetIdent(), {61.0f, 41.0f}, {90.0f, 40.0f}, true, 0.0f},
        {"missing a circle", ball.GetIdent(), {50.0f, 50.0f}, {70.0f, 50.0f}, false, 0.0f},
        {"short of a circle", ball.GetIdent(), {40.0f, 40.0f}, {50.0f, 40.0f}, false, 0.0f},
    };
    for (const SegmentCase& c : cases) {
        pair.m_vSegmentStart = c.from;
        pair.m_vSegmentEnd = c.to;
        const PairTestFn test = SelectPair(*man, probe, c.target);
        ASSERT_NE(test, nullptr) << c.what;
        EXPECT_EQ(test(*man), c.hit) << c.what;
        // The stored fraction means something only after a hit, so the 0 listed with the misses is
        // never compared.
        if (c.hit) {
            EXPECT_FLOAT_EQ(pair.m_fSegmentHit, c.t) << c.what;
        }
    }

    // The other way round the segment is the partner and the same hit comes out.
    pair.m_vSegmentStart = {50.0f, 40.0f};
    pair.m_vSegmentEnd = {70.0f, 40.0f};
    // The fraction still counts from the segment's start, although the segment is now the partner.
    const PairTestFn test = SelectPair(*man, ball.GetIdent(), probe);
    EXPECT_TRUE(pair.m_bSwap);
    EXPECT_TRUE(test(*man));
    EXPECT_FLOAT_EQ(pair.m_fSegmentHit, 0.3f);

    // Box segment tests take boxes as unrotated.
    QelAssertCapture capture;
    box.SetAngle(0.5f);
    pair.m_vSegmentStart = {10.0f, 41.0f};
    pair.m_vSegmentEnd = {30.0f, 41.0f};
    // The answer is ignored here; what counts is that a turned box is reported.
    SelectPair(*man, probe, box.GetIdent())(*man);
    EXPECT_TRUE(capture.Saw("m_pA[1]->GetAngle()==0.0f"));
}

TEST_F(PhysicsSweepTest, TheLandscapeWalkHitsTheFirstLandAlongItsColumns)
{
    // Ground from row 100 (y <= 13.75); rows count down from 127 at y = 0.
    const uint16_t probe = man->GetProbeHandle().GetIdent();
    PairTestState& pair = man->GetPairState();
    struct WalkCase
    {
        const char* what;
        XVector2f from;
        XVector2f to;
        bool hit;
        float t;
    };
    // Columns 20 .. 60 (dc = 40) from row 87 to row 107 (dr = 20): column k covers rows
    // 87 + trunc(k 20 / 40) .. 87 + trunc((k + 1) 20 / 40), which first run into row 100 at
    // k = 27 (rows 100 .. 101); t = 27 / 41.
    const WalkCase cases[] = {
        {"a shallow dive", {10.0f, 20.0f}, {30.0f, 10.0f}, true, 27.0f / 41.0f},
        {"the same dive from the right", {30.0f, 20.0f}, {10.0f, 10.0f}, true, 27.0f / 41.0f},
        {"a steep dive", {10.0f, 20.0f}, {12.0f, 5.0f}, true, (100.0f - 87.0f) / 30.0f},
        {"straight down", {10.0f, 20.0f}, {10.0f, 5.0f}, true, (100.0f - 87.0f) / 30.0f},
        {"in the air", {10.0f, 30.0f}, {40.0f, 20.0f}, false, 0.0f},
        {"beside the landscape", {-40.0f, 20.0f}, {-10.0f, 5.0f}, false, 0.0f},
    };
    // Two columns or rows make one world unit, so y 20 to 5 is rows 87 to 117. The steep dives are
    // measured along these 30 rows and meet row 100 after 13 of them, hence 13 / 30. Straight down
    // crosses no columns at all and must still give the same fraction.
    for (const WalkCase& c : cases) {
        pair.m_vSegmentStart = c.from;
        pair.m_vSegmentEnd = c.to;
        // Slot 0 is the landscape's avatar.
        const PairTestFn test = SelectPair(*man, probe, 0);
        ASSERT_EQ(test, TestSegmentLandscape) << c.what;
        EXPECT_EQ(test(*man), c.hit) << c.what;
        if (c.hit) {
            EXPECT_FLOAT_EQ(pair.m_fSegmentHit, c.t) << c.what;
        }
    }
}

TEST_F(PhysicsSweepTest, ALandscapeSweepOfACircleOrABoxMissesWhateverItsVelocityAndSpin)
{
    // The contact graph takes the prediction passes' misses of the land at the same poses for its
    // own, where only the body's velocity differs: the sweep must find them without reading it.
    // Seeded poses about the ground (y <= 13.75), each swept with two velocities and spins.
    std::mt19937 random(111);
    std::uniform_real_distribution<float> across(20.0f, 80.0f);
    // With a half size of 1.5 the bodies touch the ground from a centre height of about 15.25
    // down, so this range gives both contacts and misses.
    std::uniform_real_distribution<float> height(11.0f, 19.0f);
    std::uniform_real_distribution<float> motion(-3.0f, 3.0f);
    int32_t nMisses = 0;
    int32_t nContacts = 0;
    for (const int32_t kind : {kAS_Circle, kAS_Box}) {
        for (int32_t n = 0; n < 150; ++n) {
            // Braced lists are evaluated left to right, so the order of the draws is fixed.
            // Written as function arguments, the same draws could come in another order and give
            // other poses.
            const XVector2f pos = {across(random), height(random)};
            const XVector2f to = {pos.x + motion(random), pos.y + motion(random)};
            const XVector2f vel[2] = {{motion(random), motion(random)}, {motion(random), motion(random)}};
            const float spin[2] = {motion(random), 0.0f};
            bool hit[2] = {};
            // Each round makes a fresh body at the same place with the same target. Only velocity
            // and spin differ, so a different answer can come from nothing else.
            for (int32_t k = 0; k < 2; ++k) {
                AvatarHandle body = MakeBody(kind, pos, 1.5f);
                PhysicsAvatar& avatar = Avatar(body.GetIdent());
                avatar.m_vNewPos = to;
                avatar.m_vVel = vel[k];
                avatar.m_fSpin = spin[k];
                // Starts from zero, so that the check after a miss proves the sweep itself left no
                // record.
                man->SetPenetrationCount(0);
                // The land is the subject and the moving body the partner, so this goes through
                // the swapped table entries.
                hit[k] = man->SweepPair(SelectPair(*man, 0, body.GetIdent()));
                if (!hit[k]) {
                    EXPECT_EQ(man->GetPenetrationCount(), 0u) << kind << " " << n;
                }
                body.Destroy();
            }
            // Only hit or miss is compared. The records of a contact may differ with the velocity.
            EXPECT_EQ(hit[0], hit[1]) << kind << " " << n << " at (" << pos.x << ", " << pos.y << ")";
            ++(hit[0] ? nContacts : nMisses);
        }
    }
    // Guards the test itself: if nearly all poses missed, or nearly all touched, the comparison
    // above would pass while proving little.
    EXPECT_GT(nMisses, 50);
    EXPECT_GT(nContacts, 50);
}

TEST_F(PhysicsSweepTest, CastSegmentFindsTheNearestHitThatTheMaskAllows)
{
    AvatarHandle nearBall = MakeBody(kAS_Circle, {30.0f, 40.0f}, 2.0f);
    AvatarHandle farBall = MakeBody(kAS_Circle, {50.0f, 40.0f}, 2.0f);
    // The far ball answers response 3 to sensor 5; everyone else 0.
    Body(farBall.GetIdent()).m_Responses[5] = 3;
    // Casts look for candidates in the broad phase, so it is rebuilt once the balls are in place.
    man->RebuildOverlapSpans();

    SegmentHit hit;
    // The near ball's surface is at x = 28, 18 along a segment of 60. The far one's is at 48,
    // which gives the 38 / 60 below once the mask rules out the near ball.
    float t = man->CastSegment({10.0f, 40.0f}, {70.0f, 40.0f}, 5, 0xFFFFFFFF, &hit);
    EXPECT_FLOAT_EQ(t, 18.0f / 60.0f);
    EXPECT_EQ(hit.m_Avatar.GetIdent(), nearBall.GetIdent());
    EXPECT_EQ(hit.m_Avatar.GetValidationKey(), man->GetKey(nearBall.GetIdent()));
    EXPECT_TRUE(hit.m_Avatar.IsValid());
    EXPECT_FLOAT_EQ(hit.m_vPoint.x, 28.0f);
    EXPECT_FLOAT_EQ(hit.m_vPoint.y, 40.0f);

    // The mask takes response 3 only; a skipped avatar is passed over.
    EXPECT_FLOAT_EQ(man->CastSegment({10.0f, 40.0f}, {70.0f, 40.0f}, 5, 1u << 3, &hit), 38.0f / 60.0f);
    EXPECT_EQ(hit.m_Avatar.GetIdent(), farBall.GetIdent());
    man->SkipAvatar(nearBall.GetIdent());
    // This mask allows only response 0: the far ball answers 3 and the near one is skipped, so
    // nothing is left. A miss is -1 because 0 is a real hit at the start. The hit record is
    // optional and may be null.
    EXPECT_FLOAT_EQ(man->CastSegment({10.0f, 40.0f}, {70.0f, 40.0f}, 5, 1u << 0, nullptr), -1.0f);
    man->UnskipAvatar(nearBall.GetIdent());

    // Nothing within the segment, or no candidate at all.
    EXPECT_EQ(man->CastSegment({10.0f, 40.0f}, {26.0f, 40.0f}, 5, 0xFFFFFFFF, &hit), -1.0f);
    EXPECT_EQ(man->CastSegment({10.0f, 80.0f}, {12.0f, 80.0f}, 5, 0xFFFFFFFF, &hit), -1.0f);
    // The landscape is a candidate like any other.
    EXPECT_FLOAT_EQ(man->CastSegment({10.0f, 20.0f}, {10.0f, 5.0f}, 5, 0xFFFFFFFF, &hit), 13.0f / 30.0f);
    EXPECT_EQ(hit.m_Avatar.GetIdent(), 0);
}

// Many short casts over candidates gathered once: the same answers, and nothing beyond them.
TEST_F(PhysicsSweepTest, CastSegmentInBoxTestsOnlyTheCandidatesGiven)
{
    AvatarHandle ball = MakeBody(kAS_Circle, {30.0f, 40.0f}, 2.0f);
    man->RebuildOverlapSpans();
    const uint32_t* pNear = nullptr;
    // The query hands out a list and its length. The cast reads the list before the matching end
    // call, which takes the same length back. The box holds the ball but neither end of the
    // segment, so the cast relies on the list and not on a box of its own.
    const uint32_t uNear = man->BeginNestedQuery({20.0f, 30.0f}, {40.0f, 50.0f}, pNear);
    SegmentHit hit;
    EXPECT_FLOAT_EQ(man->CastSegmentInBox({10.0f, 40.0f}, {70.0f, 40.0f}, pNear, uNear, 5, 0xFFFFFFFF, &hit), 18.0f / 60.0f);
    EXPECT_EQ(hit.m_Avatar.GetIdent(), ball.GetIdent());
    man->EndNestedQuery(uNear);

    const uint32_t* pFar = nullptr;
    const uint32_t uFar = man->BeginNestedQuery({60.0f, 60.0f}, {70.0f, 70.0f}, pFar);
    // The same segment that hit the ball now misses it, since the ball is not in this list. An
    // empty list with a null pointer, as below, is a plain miss too.
    EXPECT_EQ(man->CastSegmentInBox({10.0f, 40.0f}, {70.0f, 40.0f}, pFar, uFar, 5, 0xFFFFFFFF, &hit), -1.0f);
    man->EndNestedQuery(uFar);
    EXPECT_EQ(man->CastSegmentInBox({10.0f, 40.0f}, {70.0f, 40.0f}, nullptr, 0, 5, 0xFFFFFFFF, &hit), -1.0f);
}

TEST_F(PhysicsSweepTest, PairTestsOfForeignKindsOrWithoutAvatarsFindNothing)
{
    // A slot from a foreign block leaves the pair without an avatar.
    man->SetSubject(AVATARS_MAX);
    man->SetPartner(0);
    // Every test the table can hand out is called directly, without the selector in front of it,
    // so each has to notice the absent avatar on its own and answer false.
    for (PairTestFn test : {TestCircleCircle, TestCircleBox, TestBoxBox, TestCircleLandscape, TestBoxLandscape, TestCompiledCircle,
                            TestCompiledBox, TestCompiledCompiled, TestCompiledLandscape, TestSegmentCircle, TestSegmentBox,
                            TestSegmentLandscape, TestSegmentCompiled}) {
        EXPECT_FALSE(test(*man));
    }
    // The sweep reads both poses before it can place a sub-step, so it needs the same check ahead
    // of any test.
    EXPECT_FALSE(man->SweepPair(TestCircleCircle));
}
