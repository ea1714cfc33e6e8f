/*
 * Checks how a pair of bodies answers a contact or a link: the velocities after impulses,
 * friction, handlers and link pulls, and whether the step's answer to the land matches the general
 * one. Most tests take two circles, set masses and velocities, send hand-made records through
 * Respond to one of PhysicsMan's response functions, and read the velocities back from the
 * handles. Step mode and restitution stay set on the manager between calls, so a test sets them
 * before it responds. The land fixture instead runs CollideAvatar, puts the bodies back, runs
 * sweep and response by hand, and compares bytes.
 */
#include "CompiledShapeSupport.h"
#include "PhysicsStepSupport.h"

#include "Grubs/Physics/FrictionImpulse.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelAssertCount.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

using namespace PhysicsTest;
using namespace SensorTest;

// Responses to hand-made records: subject A on the left, partner B on the right, the normal
// from A to B, the contact point between them. Neither rotates.
class PhysicsResponseTest : public PhysicsStepTest
{
protected:
    void SetUp() override
    {
        PhysicsStepTest::SetUp();
        a = MakeMover(kAS_Circle, {20.0f, 40.0f}, 1.0f);
        b = MakeMover(kAS_Circle, {22.0f, 40.0f}, 1.0f);
        // Without rotation a contact point off the line of centres adds no spin, so the wanted
        // velocities below follow from masses and closing speed alone.
        for (AvatarHandle* h : {&a, &b}) h->SetWorkInertia(-1.0f);
        man->RebuildOverlapSpans();
    }

    // A record of the pair at the point along the normal; answers the response's result.
    bool Respond(XVector2f normal, XVector2f point, const CollisionCheck& check = {}, uint32_t uRecords = 1,
                 PairResponseFn response = &PhysicsMan::RespondToContacts)
    {
        // AddPenetration is given no bodies, so the pair has to be set before any record is added.
        man->SetSubject(a.GetIdent());
        man->SetPartner(b.GetIdent());
        // A response that a handler cut short leaves records behind; without this reset the next
        // call would answer them too.
        man->SetPenetrationCount(0);
        for (uint32_t i = 0; i < uRecords; ++i) man->AddPenetration(point, normal);
        return response(*man, Avatar(a.GetIdent()), check);
    }

    // Two elastic bodies of one mass meeting head-on at one unit a step each, restitution 1,
    // in the game's step mode.
    void MeetHeadOn()
    {
        // The closing speed along the normal is 1 - (-1) = 2, the value a handler reads as
        // m_fNormalSpeed.
        a.SetElasticity(1.0f);
        b.SetElasticity(1.0f);
        a.SetVelocity({1, 0});
        b.SetVelocity({-1, 0});
        man->SetRestitution(1.0f);
        man->SetStepMode(0);
    }

    AvatarHandle a;
    AvatarHandle b;
};

TEST_F(PhysicsResponseTest, ImpulsesFollowMassesElasticityAndRestitution)
{
    // Where elasticity is 1, the wanted numbers follow from impulse = (1 + restitution) x closing
    // speed / sum of inverse masses. At restitution 1 this is 2 x 2 / 2 = 2, so A goes from 1 to
    // -1. At -0.8 it is 0.2 x 2 / 2 = 0.2, so A keeps 0.8.
    struct Case
    {
        const char* name;
        // A negative mass stands for an immovable body, with inverse mass 0. Against one, A at
        // speed 1 takes 2 x 1 / 1 = 2 and ends at -1.
        float massA, massB, elasticity, restitution;
        int32_t mode;
        XVector2f velA, velB, wantA, wantB;
    } cases[] = {
        {"elastic balls exchange their speeds", 1, 1, 1, 1, 0, {1, 0}, {-1, 0}, {-1, 0}, {1, 0}},
        {"the first contact pass removes a fifth", 1, 1, 1, -0.8f, 5, {1, 0}, {-1, 0}, {0.8f, 0}, {-0.8f, 0}},
        {"the lower-level pass ignores elasticity", 1, 1, 0, -0.8f, 4, {1, 0}, {-1, 0}, {0.8f, 0}, {-0.8f, 0}},
        {"only the movable one moves", 1, -1, 1, 1, 0, {1, 0}, {0, 0}, {-1, 0}, {0, 0}},
        {"two immovable ones stay", -1, -1, 1, 1, 0, {1, 0}, {-1, 0}, {1, 0}, {-1, 0}},
        {"a massless one bounces as off a wall", 0, 1, 1, 1, 0, {1, 0}, {0, 0}, {-1, 0}, {0, 0}},
        {"parting bodies are left alone", 1, 1, 1, 1, 0, {-1, 0}, {1, 0}, {-1, 0}, {1, 0}},
        {"the intersection pass applies nothing", 1, 1, 1, 1, 6, {1, 0}, {-1, 0}, {1, 0}, {-1, 0}},
    };
    for (const Case& c : cases) {
        // The handles and the manager are shared by the cases, so each pass sets every input anew;
        // velocities left by the case before would change the closing speed.
        a.SetMass(c.massA);
        b.SetMass(c.massB);
        a.SetElasticity(c.elasticity);
        b.SetElasticity(c.elasticity);
        a.SetVelocity(c.velA);
        b.SetVelocity(c.velB);
        man->SetRestitution(c.restitution);
        man->SetStepMode(c.mode);
        // The answer is true even where no impulse is applied, as for parting bodies or in mode 6:
        // it does not tell whether anything moved.
        EXPECT_TRUE(Respond({1, 0}, {21, 40})) << c.name;
        EXPECT_FLOAT_EQ(a.GetVelocity().x, c.wantA.x) << c.name;
        EXPECT_FLOAT_EQ(b.GetVelocity().x, c.wantB.x) << c.name;
        // The records are used up in either case, including the ones that change no velocity.
        EXPECT_EQ(man->GetPenetrationCount(), 0u) << c.name;
    }
}

TEST_F(PhysicsResponseTest, AnImpulseThatLeavesAVelocityNotFiniteIsReported)
{
    // Restitution 3 at speeds near the largest float: a quarter of the approach more than
    // exchanged overflows the one body's velocity and leaves the other's finite, along either
    // axis (the normal's).
    constexpr float M = std::numeric_limits<float>::max();
    struct Case
    {
        const char* name;
        // With M the largest float, A at -0.9 M and B at -M close at 0.1 M. The impulse is 4 x 0.1
        // M / 2 = 0.2 M, which takes A to -1.1 M, an overflow, and B to -0.8 M, still finite. The
        // partner's cases mirror this.
        float velA, velB;
        bool infiniteA;
        bool alongY;
    } cases[] = {
        {"the subject's", -0.9f * M, -M, true, false},
        {"the partner's", M, 0.9f * M, false, false},
        {"the subject's along y", -0.9f * M, -M, true, true},
        {"the partner's along y", M, 0.9f * M, false, true},
    };
    a.SetElasticity(1.0f);
    b.SetElasticity(1.0f);
    man->SetRestitution(3.0f);
    man->SetStepMode(0);
    for (const Case& c : cases) {
        // The same speeds are laid along x or y, so both halves of the finiteness check get
        // exercised.
        const auto along = [&c](float v) { return c.alongY ? XVector2f{0.0f, v} : XVector2f{v, 0.0f}; };
        const auto component = [&c](const XVector2f& v) { return c.alongY ? v.y : v.x; };
        a.SetVelocity(along(c.velA));
        b.SetVelocity(along(c.velB));
        // A fresh capture for each case keeps a report from an earlier one from satisfying the
        // check below.
        QelAssertCapture capture;
        Respond(along(1.0f), {21, 40});
        EXPECT_TRUE(capture.Saw("QelFinite(m_vVel.x) && QelFinite(m_vVel.y)")) << c.name;
        // The other body must stay finite, which shows that the overflow came from adding the
        // impulse to one velocity and not from the impulse itself.
        EXPECT_EQ(std::isinf(component(a.GetVelocity())), c.infiniteA) << c.name;
        EXPECT_EQ(std::isinf(component(b.GetVelocity())), !c.infiniteA) << c.name;
    }
}

TEST_F(PhysicsResponseTest, FrictionNeedsBothSides)
{
    // A slides right while falling onto immovable B below it.
    b.SetMass(-1.0f);
    a.SetElasticity(1.0f);
    b.SetElasticity(1.0f);
    man->SetRestitution(1.0f);
    man->SetStepMode(0);
    // The normal impulse is 2 and turns A's y from -1 to 1 in both passes. With friction 1 on both
    // sides the cone reaches 2, more than the 1 needed to stop the slide, so x becomes 0. With 0
    // on B's side the cone is empty and x stays 1.
    for (float fFriction : {0.0f, 1.0f}) {
        a.SetVelocity({1.0f, -1.0f});
        b.SetVelocity({0.0f, 0.0f});
        Avatar(a.GetIdent()).m_fCurFriction = 1.0f;
        Avatar(b.GetIdent()).m_fCurFriction = fFriction;
        Respond({0, -1}, {20, 39});
        EXPECT_FLOAT_EQ(a.GetVelocity().y, 1.0f);
        EXPECT_FLOAT_EQ(a.GetVelocity().x, fFriction == 0.0f ? 1.0f : 0.0f) << fFriction;
    }
}

TEST(FrictionImpulseTest, TheQuotientIsHeldWithinTheConeBitForBit)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    // The quotient is vt / Dt and the bounds are j x mu and its negation. The wanted values show
    // that the quotient's sign picks the bound: one below 0 is raised to at least j x mu, any
    // other is lowered to at most -(j x mu). With j = 2 and mu = 0.5 the bounds are 1 and -1, so
    // -0.5 becomes 1 and 0.5 becomes -1. Clamping against both bounds in turn would not give both
    // results.
    struct Case
    {
        const char* name;
        float vt, Dt, j, mu, want;
    } cases[] = {
        {"inside the cone", -1.0f, 4.0f, -2.0f, 0.5f, -0.25f},
        {"below it", -8.0f, 4.0f, -2.0f, 0.5f, -1.0f},
        {"above it", 8.0f, 4.0f, -2.0f, 0.5f, 1.0f},
        {"on its edge", -4.0f, 4.0f, -2.0f, 0.5f, -1.0f},
        {"no Dt", 3.0f, 0.0f, -2.0f, 0.5f, 0.0f},
        {"-0 is not below 0", -0.0f, 1.0f, -2.0f, 0.5f, -0.0f},
        {"-0 within a cone of zeros", -0.0f, 1.0f, -0.0f, 1.0f, -0.0f},
        {"+0 above a bound of -0", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f},
        {"a reversed cone lifts a negative quotient", -1.0f, 2.0f, 2.0f, 0.5f, 1.0f},
        {"a reversed cone lowers a positive one", 1.0f, 2.0f, 2.0f, 0.5f, -1.0f},
        {"a negative friction", -1.0f, 1.0f, -2.0f, -0.25f, 0.5f},
        {"an infinite quotient", kInf, 1.0f, -2.0f, 0.5f, 1.0f},
        {"bounds that are not numbers", 3.0f, 1.0f, -kInf, 0.0f, 3.0f},
        {"a friction that is not a number", -3.0f, 1.0f, -2.0f, kNaN, -3.0f},
        {"a quotient that is not a number", kNaN, 1.0f, -2.0f, 0.5f, kNaN},
    };
    // Comparisons with a value that is not a number are false, so such a bound leaves the quotient
    // as it was: 3 stays 3 and -3 stays -3.
    for (const Case& c : cases) {
        const float jt = FrictionImpulse(c.vt, c.Dt, c.j, c.mu);
        // A NaN has many bit patterns, so only its kind is checked and not its bits.
        if (std::isnan(c.want)) {
            EXPECT_TRUE(std::isnan(jt)) << c.name;
        } else {
            // Comparing floats would take -0 for 0; comparing their bits keeps the signed-zero
            // cases meaningful.
            EXPECT_EQ(std::bit_cast<uint32_t>(jt), std::bit_cast<uint32_t>(c.want)) << c.name << ": " << jt;
        }
    }
}

TEST_F(PhysicsResponseTest, AConsumingHandlerEndsThePairAndASwappedOneSeesItsOwnSide)
{
    MeetHeadOn();

    // Two records: the last is offered first; taken over, the pair ends there.
    g_bConsume = true;
    // The handler takes the pair over before any impulse, so A keeps its speed of 1 and the next
    // call below starts from the same head-on meeting.
    EXPECT_TRUE(Respond({1, 0}, {21, 40}, {&RecordingHandler, nullptr, 0}, 2));
    ASSERT_EQ(g_Offered.size(), 1u);
    EXPECT_EQ(man->GetPenetrationCount(), 1u) << "the record not yet taken stays";
    EXPECT_EQ(a.GetVelocity().x, 1.0f);
    EXPECT_EQ(g_Offered[0].m_nStepMode, 0);
    EXPECT_EQ(g_Offered[0].m_fNormalSpeed, 2.0f);
    EXPECT_EQ(g_Offered[0].m_fInverseMass[0], 1.0f);

    // The partner's handler sees the record swapped, and the response goes on unswapped.
    g_bConsume = false;
    g_Offered.clear();
    // The last member of the check, here 1, marks the handler as the partner's. It is offered B as
    // the subject and the normal pointing from B to A.
    EXPECT_TRUE(Respond({1, 0}, {21, 40}, {&RecordingHandler, nullptr, 1}));
    ASSERT_EQ(g_Offered.size(), 1u);
    EXPECT_EQ(g_Offered[0].m_Subject.GetIdent(), b.GetIdent());
    EXPECT_EQ(g_Offered[0].m_vNormal.x, -1.0f);
    // The stored record has A as its subject again. Had the swap been left in place, the impulse
    // would have been worked out for the wrong side.
    EXPECT_EQ(man->GetPenetration(0).m_Subject.GetIdent(), a.GetIdent());
    EXPECT_FLOAT_EQ(a.GetVelocity().x, -1.0f);

    // The sensor-only report fills and offers the records, never moves anything, and skips a
    // swapped check.
    g_Offered.clear();
    man->SetStepMode(PhysicsMan::kStepMode_Intersect);
    EXPECT_TRUE(Respond({1, 0}, {21, 40}, {&RecordingHandler, nullptr, 0}, 3, &PhysicsMan::ReportIntersections));
    EXPECT_EQ(g_Offered.size(), 3u);
    EXPECT_EQ(g_Offered[0].m_nStepMode, PhysicsMan::kStepMode_Intersect);
    // With a record present but the check swapped, the answer is still true although nothing is
    // offered. Without records it is false. The count of 3 after both calls shows that neither
    // reached the handler.
    EXPECT_TRUE(Respond({1, 0}, {21, 40}, {&RecordingHandler, nullptr, 1}, 1, &PhysicsMan::ReportIntersections));
    EXPECT_FALSE(Respond({1, 0}, {21, 40}, {&RecordingHandler, nullptr, 0}, 0, &PhysicsMan::ReportIntersections));
    EXPECT_EQ(g_Offered.size(), 3u);
    EXPECT_FLOAT_EQ(a.GetVelocity().x, -1.0f);
    EXPECT_FLOAT_EQ(b.GetVelocity().x, 1.0f);
}

namespace {

// Speeds the avatar up and lets the response go on.
PhysicsAvatar* g_pSpedUp = nullptr;

// A handler is passed just the record, so the avatar to change reaches it through g_pSpedUp, which
// the test must set before responding.
bool SpeedingHandler(Penetration&)
{
    g_pSpedUp->m_vVel = {2.0f, 0.0f};
    return false;
}

}  // namespace

TEST_F(PhysicsResponseTest, TheImpulsesTakeTheBodiesAsAHandlerLeftThem)
{
    MeetHeadOn();
    g_pSpedUp = &Avatar(a.GetIdent());
    // The handler raises A from 1 to 2, so the closing speed is 2 - (-1) = 3 and the impulse 2 x 3
    // / 2 = 3: A ends at 2 - 3 = -1 and B at -1 + 3 = 2. With the speed of 2 measured before the
    // handler ran, they would end at 0 and 1.
    EXPECT_TRUE(Respond({1, 0}, {21, 40}, {&SpeedingHandler, nullptr, 0}));
    // Elastic balls of one mass exchange the speeds the handler left them with.
    EXPECT_FLOAT_EQ(a.GetVelocity().x, -1.0f);
    EXPECT_FLOAT_EQ(b.GetVelocity().x, 2.0f);
}

TEST_F(PhysicsResponseTest, TheSimulationMovesOnlyItsOwnAvatars)
{
    // Just A is given the simulation flag, which is what makes RespondToContactsSim hold B in
    // place.
    a.SetFlags(kAF_Update_Sim);
    MeetHeadOn();
    Respond({1, 0}, {21, 40}, {}, 1, &PhysicsMan::RespondToContactsSim);
    // With B's inverse mass taken as 0 the impulse is 2 x 2 / 1 = 4, and 1 - 4 = -3.
    EXPECT_FLOAT_EQ(a.GetVelocity().x, -3.0f) << "B counts as immovable";
    EXPECT_FLOAT_EQ(b.GetVelocity().x, -1.0f);
}

// ---- Links -------------------------------------------------------------------------------------

TEST_F(PhysicsResponseTest, LinksPullAndPushTheirEnds)
{
    struct Case
    {
        const char* name;
        bool rigid;
        // A rigid link acts outside the range from minLength to restLength and leaves the bodies
        // alone within it: the slack case has a gap of 2 between 0.5 and 3. Lengths are compared
        // squared, hence the 4 for a gap of 2.
        float minLength, restLength, stretch, compress;
        float gap;
        float wantVelA;  // along +x, towards B
    } cases[] = {
        // force 2 x 2 x 0.2 = 0.8, damp 1: lambda = 2 x 0.8 / (2 x 4), A gets 0.2 x 2.
        {"a short elastic link", false, 0.0f, 0.0f, 1.0f, 1.0f, 2.0f, 0.4f},
        // beyond the rest length: s = 4 - 1 = 3, lambda = 3 / 8, A gets 0.375 x 2.
        {"a stretched rigid link", true, 0.5f, 1.0f, 1.0f, 1.0f, 2.0f, 0.75f},
        // below the minimum: s = -(1 - 0.25), lambda = -0.75 / 0.5, A gets -1.5 x 0.5.
        {"a squeezed rigid link", true, 1.0f, 2.0f, 1.0f, 1.0f, 0.5f, -0.75f},
        {"a slack rigid link", true, 0.5f, 3.0f, 1.0f, 1.0f, 2.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // The solvers add to the velocities, so a pull left from the case before would spoil the
        // next one.
        a.SetVelocity({0, 0});
        b.SetVelocity({0, 0});
        Avatar(a.GetIdent()).SetNewPosition({20.0f, 40.0f});
        Avatar(b.GetIdent()).SetNewPosition({20.0f + c.gap, 40.0f});
        PhysicsLink link;
        link.m_bRigid = c.rigid ? 1 : 0;
        // For a rigid link m_fLength is the minimum and m_fMaxLength the rest length; swapping
        // them would turn the slack case into a pull or a push.
        link.m_fLength = c.minLength;
        link.m_fMaxLength = c.restLength;
        link.m_fStretchStiffness = c.stretch;
        link.m_fCompressStiffness = c.compress;
        if (c.rigid) {
            man->SolveRigidLink({0, 0}, {0, 0}, link, Avatar(a.GetIdent()), Avatar(b.GetIdent()));
        } else {
            man->SolveElasticLink({0, 0}, {0, 0}, link, Avatar(a.GetIdent()), Avatar(b.GetIdent()));
        }
        EXPECT_FLOAT_EQ(a.GetVelocity().x, c.wantVelA) << c.name;
        // Both masses are 1, so the ends get equal and opposite changes.
        EXPECT_FLOAT_EQ(b.GetVelocity().x, -c.wantVelA) << c.name;
    }
}

TEST_F(PhysicsResponseTest, RigidLinksWithoutRestLengthOrMovableEndsStayFinite)
{
    Avatar(a.GetIdent()).SetNewPosition({20.0f, 40.0f});
    Avatar(b.GetIdent()).SetNewPosition({22.0f, 40.0f});
    PhysicsLink pin;
    pin.m_bRigid = 1;
    pin.m_fStretchStiffness = pin.m_fCompressStiffness = 1.0f;
    {
        QelAssertCapture capture;
        // The pin has no rest length set, which the solver must report while leaving the velocity
        // alone.
        man->SolveRigidLink({0, 0}, {0, 0}, pin, Avatar(a.GetIdent()), Avatar(b.GetIdent()));
        EXPECT_TRUE(capture.Saw("link.m_fMaxLength > 0.00001f && \"a rigid link needs a rest length\""));
    }
    EXPECT_EQ(a.GetVelocity().x, 0.0f);

    PhysicsLink link = pin;
    link.m_fMaxLength = 1.0f;
    // The gap of 2 exceeds the rest length of 1, so the link would pull. With both bodies
    // immovable the inverse masses sum to 0, and dividing by that sum would give a value that is
    // not finite.
    a.SetMass(-1.0f);
    b.SetMass(-1.0f);
    QelAssertCapture capture;
    man->SolveRigidLink({0, 0}, {0, 0}, link, Avatar(a.GetIdent()), Avatar(b.GetIdent()));
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(a.GetVelocity().x, 0.0f);
    EXPECT_EQ(b.GetVelocity().x, 0.0f);
}

// A circle or a box on the ground, the land as its partner: the step's response to the contact
// of a one-step sweep (CollideAvatar) against the hook's records answered one by one, with every
// term of both bodies (SweepPair, then the response). The land is still (its terms are zeros the
// step leaves out) or not: moving, turning, at -0, far from the contact or taking an impulse
// too large for its zeros to be proven.
class PhysicsLandResponseTest : public PhysicsStepTest
{
protected:
    struct Pose
    {
        // These are copies and not references, so a snapshot keeps its values while the step
        // changes the live avatars.
        PhysicsAvatar body;
        PhysicsAvatar land;
    };

    Pose Now(uint32_t uBody) { return {Avatar(uBody), Avatar(0)}; }
    void Put(uint32_t uBody, const Pose& pose)
    {
        Avatar(uBody) = pose.body;
        Avatar(0) = pose.land;
    }
    // Comparing bytes tells -0 from 0 and lets identical NaNs match, neither of which == does.
    // This matters for the land at -0, because adding a +0 term to -0 gives +0.
    static bool SameBytes(const PhysicsAvatar& x, const PhysicsAvatar& y) { return std::memcmp(&x, &y, sizeof x) == 0; }
};

TEST_F(PhysicsLandResponseTest, TheStepsResponseOnTheLandIsTheFullResponse)
{
    constexpr float M = std::numeric_limits<float>::max();
    struct Case
    {
        const char* name;
        XVector2f landVel;
        float landSpin;
        // The shift of 3.0e19 is chosen by its square: 9.0e38 is beyond the largest float, about
        // 3.4e38.
        XVector2f landShift;
        float landMass;
        float mass;
        float restitution;
    } cases[] = {
        {"a still land", {0.0f, 0.0f}, 0.0f, {0.0f, 0.0f}, -1.0f, 1.0f, 1.0f},
        {"a moving land", {0.25f, -0.5f}, 0.0f, {0.0f, 0.0f}, -1.0f, 1.0f, 1.0f},
        {"a turning land", {0.0f, 0.0f}, 0.125f, {0.0f, 0.0f}, -1.0f, 1.0f, 1.0f},
        {"a land at -0", {-0.0f, 0.0f}, -0.0f, {0.0f, 0.0f}, -1.0f, 1.0f, 1.0f},
        {"a movable land", {0.0f, 0.0f}, 0.0f, {0.0f, 0.0f}, 50.0f, 1.0f, 1.0f},
        {"a land far from the contact", {0.0f, 0.0f}, 0.0f, {3.0e19f, 0.0f}, -1.0f, 1.0f, 1.0f},
        {"an impulse beyond the bound", {0.0f, 0.0f}, 0.0f, {0.0f, 0.0f}, -1.0f, 1.0e30f, 1.0f},
        {"an impulse that is not finite", {0.0f, 0.0f}, 0.0f, {0.0f, 0.0f}, -1.0f, M, 7.0f},
    };
    AvatarHandle ball = MakeMover(kAS_Circle, {30.0f, 14.0f}, 1.0f);
    AvatarHandle box = MakeMover(kAS_Box, {60.0f, 14.2f}, 1.0f);
    man->SetPairResponse(&PhysicsMan::RespondToContacts);
    uint32_t uSeed = 12345u;
    // A fixed seed and wrapping 32-bit arithmetic give the same sequence in each run, so a failure
    // can be repeated from its case name and index.
    const auto next = [&uSeed](float fLow, float fHigh) {
        uSeed = uSeed * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly and become a fraction from 0 to just below 1. For
        // example 8388608 gives 0.5, and next(0.5, 1) then answers 0.75.
        return fLow + (fHigh - fLow) * static_cast<float>(uSeed >> 8) / 16777216.0f;
    };
    const PhysicsAvatar landAsMade = Avatar(0);
    // Reports are allowed here, since some cases overflow on purpose; what matters is that both
    // ways raise the same number.
    QelAssertCapture capture;
    for (const Case& c : cases) {
        for (const AvatarHandle* body : {&ball, &box}) {
            for (int32_t i = 0; i < 40; ++i) {
                const uint32_t uBody = body->GetIdent();
                // Even passes use mode 0 with the case's restitution, odd ones mode 5 with -0.8
                // times it, so both kinds of pass meet each case 20 times per body.
                man->SetStepMode(i % 2 == 0 ? 0 : 5);
                man->SetRestitution(i % 2 == 0 ? c.restitution : -0.8f * c.restitution);
                // The bodies are set after the rebuild, which takes their masses anew and keeps
                // the pair's check.
                man->RebuildOverlapSpans();
                // This refers to the live avatar, so it shows the restored values after Put and
                // can be handed to the second response as it is.
                PhysicsAvatar& a = Avatar(uBody);
                a.m_fMass = c.mass * next(0.5f, 1.0f);
                a.m_fWorkI = a.m_fMass * next(0.25f, 1.0f);
                a.m_vVel = {next(-0.3f, 0.3f), next(-0.4f, 0.1f)};
                a.m_fSpin = next(-0.2f, 0.2f);
                a.m_fElasticity = next(0.0f, 1.0f);
                a.m_vNewPos = {a.m_vPos.x + a.m_vVel.x, a.m_vPos.y + a.m_vVel.y};
                PhysicsAvatar& land = Avatar(0);
                land.m_fMass = c.landMass;
                land.m_vVel = c.landVel;
                land.m_fSpin = c.landSpin;
                // The land's reference is its predicted position; the sweep takes its motion.
                for (XVector2f* p : {&land.m_vPos, &land.m_vNewPos}) *p = {p->x + c.landShift.x, p->y + c.landShift.y};
                // The shift went to both positions and the velocity goes to the predicted one
                // alone, so the shift itself adds no motion to the sweep.
                land.m_vNewPos = {land.m_vNewPos.x + land.m_vVel.x, land.m_vNewPos.y + land.m_vVel.y};
                const Pose before = Now(uBody);
                // The contact and report counters run on and Put does not rewind them, so each way
                // is measured by a difference.
                const int32_t nContactsBefore = man->GetContactsProcessed();
                const uint64_t uReportsBefore = QelAssertFailureCount();

                man->CollideAvatar(a, static_cast<uint16_t>(uBody));
                const Pose step = Now(uBody);
                const int32_t nStepContacts = man->GetContactsProcessed() - nContactsBefore;
                const uint64_t uStepReports = QelAssertFailureCount() - uReportsBefore;

                // The second way must start from exactly the state the step started from, or the
                // comparison would say nothing.
                Put(uBody, before);
                // No test for the pair means no sweep and no response; the step must then have
                // left both bodies unchanged as well.
                const PairTestFn test = SelectPair(*man, uBody, 0);
                man->SetPenetrationCount(0);
                if (test && man->SweepPair(test)) PhysicsMan::RespondToContacts(*man, a, CollisionCheck{});
                EXPECT_TRUE(SameBytes(step.body, Avatar(uBody))) << c.name << " " << i;
                EXPECT_TRUE(SameBytes(step.land, Avatar(0))) << c.name << " " << i;
                // If the counter reads 10 before, 12 after the step and 14 now, the step handled 2
                // contacts and the long way 14 - 10 - 2 = 2.
                EXPECT_EQ(nStepContacts, man->GetContactsProcessed() - nContactsBefore - nStepContacts) << c.name << " " << i;
                EXPECT_EQ(uStepReports, QelAssertFailureCount() - uReportsBefore - uStepReports) << c.name << " " << i;
                // The land goes back to how it was made and not to the snapshot, which already
                // holds this pass's shift; otherwise the shifts would add up from pass to pass.
                Put(uBody, {before.body, landAsMade});
            }
        }
    }
}
