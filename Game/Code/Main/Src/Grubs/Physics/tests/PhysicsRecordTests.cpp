/*
 * Checks the physics records on their own, with no manager: each test fills a fresh avatar, body
 * or link, calls the method under test and reads the fields back. Avatar methods that also need
 * body data take the body as an argument, and mass and work inertia live in both records, so the
 * tests look at both copies. Failed assertions are collected by a capture object and execution
 * goes on, which lets a test check what a method stored or returned after reporting.
 */
#include "Grubs/Physics/AvatarBody.h"
#include "Grubs/Physics/PhysicsAvatar.h"
#include "Grubs/Physics/PhysicsLink.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Every byte of a record, so that a test sees the explicit zero halves too.
template <class T>
bool RecordBytesEqual(const T& a, const T& b)
{
    // Stricter than comparing fields: 0.0f and -0.0f count as different. Any padding the compiler
    // added would hold unspecified bytes, so a record compared here has to declare its padding as
    // members and initialise them.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

TEST(PhysicsRecords, ResetValues)
{
    PhysicsAvatar avatar;
    EXPECT_EQ(avatar.m_uIndex, kPAI_Invalid);
    EXPECT_EQ(avatar.m_uIndexHigh, 0);
    EXPECT_EQ(avatar.m_nDescriptor, -1);
    for (int32_t nLink : avatar.m_Links) EXPECT_EQ(nLink, -1);
    EXPECT_EQ(avatar.m_vRot.x, 1.0f);
    EXPECT_EQ(avatar.m_fNewAngle, 10000.0f);
    EXPECT_EQ(avatar.m_nInteractionHead, -1);
    EXPECT_EQ(avatar.m_nFirstCheck, -1);
    // Equal ends make an empty range, because the end is exclusive.
    EXPECT_EQ(avatar.m_nEndCheck, -1);

    AvatarBody body;
    EXPECT_EQ(body.m_fWaterSpeed, -1.0f);
    EXPECT_EQ(body.m_fWaterFriction, 1.0f);
    EXPECT_EQ(body.m_StoryIds[0], -1);
    EXPECT_EQ(body.m_StoryIds[1], -1);
    EXPECT_EQ(body.m_nEntity, -1);
    EXPECT_EQ(body.m_uSensor, 1u);
    EXPECT_EQ(body.m_nFirstIntersect, -1);
    EXPECT_EQ(body.m_nEndIntersect, -1);
    EXPECT_EQ(body.m_nSavedInteractionHead, -1);

    PhysicsLink link;
    EXPECT_EQ(link.m_uFirst, kPAI_Invalid);
    EXPECT_EQ(link.m_uSecond, kPAI_Invalid);
    EXPECT_EQ(link.m_Padding[0] | link.m_Padding[1] | link.m_Padding[2], 0);
}

// Fields are dirtied first, then compared with a fresh record in which just the survivors are set.
// A new field that should outlive the reset must be added to the expected record too.
TEST(PhysicsRecords, ResetInUseKeepsTheSlotAndTheForceFactors)
{
    PhysicsAvatar avatar;
    AvatarBody body;
    avatar.m_uIndex = 42;
    avatar.m_fGravityFactor = 1.0f;
    avatar.m_fWindFactor = 0.5f;
    avatar.m_vPos = {3.0f, 4.0f};
    avatar.m_uFlags = kAF_Update | kAF_Active;
    avatar.m_eShape = kAS_Box | kAS_SkipMark;
    body.m_uSensor = 7;
    body.m_fMass = 3.0f;

    avatar.ResetInUse(body);

    PhysicsAvatar expected;
    expected.m_uIndex = 42;
    expected.m_fGravityFactor = 1.0f;
    expected.m_fWindFactor = 0.5f;
    // The flags are replaced, not merged: update and active are gone after the call.
    expected.m_uFlags = kAF_InUse;
    EXPECT_TRUE(RecordBytesEqual(avatar, expected));
    EXPECT_TRUE(RecordBytesEqual(body, AvatarBody()));
}

// The record rules, one case each: shape extents, step preparation, inertia and angles.
TEST(PhysicsRecords, RecordRules)
{
    QelAssertCapture capture;
    // Has to match the asserted expression as it is spelled there, spacing included; otherwise the
    // case that expects a report fails.
    const char* const kBoxInertia =
        "( (m_fWorkI == -1) || (m_eShape != kAS_Box ) ) && \"Boxes should have moment of inertai set to -1\"";

    struct ExtentsCase
    {
        int32_t eShape;
        float fExpectedRadius;
    };
    // A box takes its half diagonal as radius, sqrt(9 + 16) = 5, while a circle keeps its 1.5. The
    // skip mark is ignored when the shape is told apart.
    for (const ExtentsCase& c : {ExtentsCase{kAS_Box, 5.0f}, ExtentsCase{kAS_Circle, 1.5f}, ExtentsCase{kAS_Box | kAS_SkipMark, 5.0f}}) {
        PhysicsAvatar avatar;
        avatar.m_eShape = c.eShape;
        avatar.m_fRadius = 1.5f;
        avatar.SetExtents(3.0f, 4.0f);
        EXPECT_EQ(avatar.m_fRadius, c.fExpectedRadius) << "shape " << c.eShape;
        EXPECT_EQ(avatar.m_vHalfSize.x, 3.0f);
        EXPECT_EQ(avatar.m_vHalfSize.y, 4.0f);
    }
    {
        PhysicsAvatar circle;
        circle.m_eShape = kAS_Circle;
        circle.SetRadius(2.5f);
        EXPECT_EQ(circle.m_vHalfSize.x, 2.5f);
        EXPECT_EQ(circle.m_vHalfSize.y, 2.5f);
    }

    struct AngleCase
    {
        float fAngle;
        float fExpected;
    };
    const float kTwoPi = 6.2831855f;
    // At most one turn is added or taken off per call: 13 becomes about 6.717, which is still more
    // than a full turn.
    for (const AngleCase& c : {AngleCase{7.0f, 7.0f - kTwoPi}, AngleCase{-1.0f, -1.0f + kTwoPi},
                               AngleCase{13.0f, 13.0f - kTwoPi}, AngleCase{3.0f, 3.0f}}) {
        PhysicsAvatar avatar;
        AvatarBody body;
        // An inertia of -1 satisfies the box check for every shape, so the count after the loop
        // stays at zero.
        body.m_fWorkI = -1.0f;
        avatar.m_fAngle = c.fAngle;
        avatar.PrepareStep(body);
        EXPECT_EQ(avatar.m_fAngle, c.fExpected) << "angle " << c.fAngle;
    }
    EXPECT_EQ(capture.Count(), 0u);

    struct InertiaCheckCase
    {
        int32_t eShape;
        float fWorkI;
        bool bReported;
    };
    // Here the whole shape value is compared, mark included, so a marked box with inertia 0 goes
    // unreported, unlike in the extents cases.
    for (const InertiaCheckCase& c : {InertiaCheckCase{kAS_Box, 0.0f, true}, InertiaCheckCase{kAS_Box, -1.0f, false},
                                      InertiaCheckCase{kAS_Box | kAS_SkipMark, 0.0f, false},
                                      InertiaCheckCase{kAS_Circle, 0.0f, false}}) {
        capture.Clear();
        PhysicsAvatar avatar;
        AvatarBody body;
        avatar.m_eShape = c.eShape;
        body.m_fWorkI = c.fWorkI;
        body.m_fMass = 2.0f;
        body.m_fDrag = 0.5f;
        avatar.m_vPos = {1.0f, 2.0f};
        avatar.m_vVel = {4.0f, -2.0f};
        avatar.m_fSpin = 0.25f;
        avatar.PrepareStep(body);
        EXPECT_EQ(capture.Saw(kBoxInertia), c.bReported) << "shape " << c.eShape << " inertia " << c.fWorkI;
        // Preparing a step copies mass and inertia from the body, starts the new position at the
        // current one and applies drag to velocity and spin alike. The inputs are exact in binary,
        // so plain equality holds.
        EXPECT_EQ(avatar.m_fMass, 2.0f);
        EXPECT_EQ(avatar.m_fWorkI, c.fWorkI);
        EXPECT_EQ(avatar.m_vNewPos.x, 1.0f);
        EXPECT_EQ(avatar.m_vNewPos.y, 2.0f);
        EXPECT_EQ(avatar.m_vVel.x, 2.0f);
        EXPECT_EQ(avatar.m_vVel.y, -1.0f);
        EXPECT_EQ(avatar.m_fSpin, 0.125f);
    }

    struct WorkInertiaCase
    {
        int32_t eShape;
        float fRadius, fHalfX, fHalfY, fMass;
        float fExpected;
    };
    // Circle: 3 * 2 * 2 / 2 = 6. Box, from half sizes: 3 * (9 + 16) / 3 = 25. The landscape has no
    // formula and keeps the 7 set beforehand.
    for (const WorkInertiaCase& c : {WorkInertiaCase{kAS_Circle, 2.0f, 0, 0, 3.0f, 6.0f},
                                     WorkInertiaCase{kAS_Box, 0, 3.0f, 4.0f, 3.0f, 25.0f},
                                     WorkInertiaCase{kAS_Circle | kAS_SkipMark, 2.0f, 0, 0, 3.0f, 6.0f},
                                     WorkInertiaCase{kAS_Landscape, 2.0f, 3.0f, 4.0f, 3.0f, 7.0f}}) {
        PhysicsAvatar avatar;
        AvatarBody body;
        avatar.m_eShape = c.eShape;
        avatar.m_fRadius = c.fRadius;
        avatar.m_vHalfSize = {c.fHalfX, c.fHalfY};
        body.m_fMass = c.fMass;
        avatar.SetWorkInertia(body, 7.0f);
        avatar.ComputeWorkInertia(body, nullptr);
        EXPECT_EQ(body.m_fWorkI, c.fExpected) << "shape " << c.eShape;
        EXPECT_EQ(avatar.m_fWorkI, c.fExpected);
    }
}

TEST(PhysicsRecords, SetAngleComputesTheRotationOnlyForANewAngle)
{
    PhysicsAvatar avatar;
    avatar.SetAngle(0.0f);
    EXPECT_EQ(avatar.m_vRot.x, 1.0f);
    EXPECT_EQ(avatar.m_vRot.y, 0.0f);
    EXPECT_EQ(avatar.m_fNewAngle, 0.0f);

    avatar.SetAngle(1.0f);
    // The expected value is computed in double and then narrowed; a single precision cosine could
    // differ in the last bit and fail the exact comparison.
    EXPECT_EQ(avatar.m_vRot.x, static_cast<float>(std::cos(1.0)));
    EXPECT_EQ(avatar.m_vRot.y, static_cast<float>(std::sin(1.0)));

    // An unchanged angle leaves whatever rotation is there.
    avatar.m_vRot = {0.5f, 0.5f};
    avatar.SetAngle(1.0f);
    EXPECT_EQ(avatar.m_vRot.x, 0.5f);

    // A reset avatar computes on its first call, whatever the angle.
    PhysicsAvatar fresh;
    // Reset already gives a rotation of (1, 0), so it is cleared to prove that the call wrote it.
    fresh.m_vRot = {0.0f, 0.0f};
    fresh.SetAngle(0.0f);
    EXPECT_EQ(fresh.m_vRot.x, 1.0f);
}

TEST(PhysicsRecords, ChecksOfNonFiniteValuesAndNegativeInertia)
{
    QelAssertCapture capture;
    PhysicsAvatar avatar;
    AvatarBody body;
    // The check reports but does not reject: the NaN is stored all the same.
    avatar.SetVelocity({NAN, 0.0f});
    EXPECT_TRUE(capture.Saw("QelFinite(m_vVel.x) && QelFinite(m_vVel.y)"));
    EXPECT_TRUE(std::isnan(avatar.m_vVel.x));

    capture.Clear();
    // Impulses add up in the body until something sets them: 1 + 0.5 and 2 + 0.5.
    PhysicsAvatar::AddImpulse(body, {1.0f, 2.0f});
    PhysicsAvatar::AddImpulse(body, {0.5f, 0.5f});
    EXPECT_EQ(body.m_vImpulse.x, 1.5f);
    EXPECT_EQ(body.m_vImpulse.y, 2.5f);
    EXPECT_EQ(capture.Count(), 0u);
    PhysicsAvatar::SetImpulse(body, {INFINITY, 0.0f});
    EXPECT_TRUE(capture.Saw("QelFinite(m_vImpulse.x) && QelFinite(m_vImpulse.y)"));

    capture.Clear();
    avatar.SetWorkInertia(body, -0.5f);
    EXPECT_TRUE(capture.Saw("m_fWorkI >= 0.0f || m_fWorkI == -1.0f"));
    EXPECT_EQ(body.m_fWorkI, -0.5f);
    capture.Clear();
    // Exactly -1 is the one negative inertia accepted without a report; -0.5 above is reported,
    // yet stored. A mass of -1 raises no report either.
    avatar.SetWorkInertia(body, -1.0f);
    avatar.SetMass(body, -1.0f);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(avatar.m_fMass, -1.0f);
    EXPECT_EQ(body.m_fMass, -1.0f);
}

TEST(PhysicsRecords, DistanceAndPointVelocity)
{
    PhysicsAvatar avatar;
    avatar.m_eShape = kAS_Circle;
    avatar.m_vPos = {1.0f, 1.0f};
    avatar.m_vVel = {2.0f, 3.0f};
    avatar.m_fSpin = 0.5f;

    // Starts at -1 so that the zero expected in y must have been written by the call.
    XVector2f result = {-1.0f, -1.0f};
    // The offset is (3, 4), so the distance 5 lands in x.
    avatar.DistanceTo({4.0f, 5.0f}, &result, nullptr);
    EXPECT_EQ(result.x, 5.0f);
    EXPECT_EQ(result.y, 0.0f);
    avatar.VelocityAt({3.0f, 5.0f}, &result);
    // Spin adds the offset turned by a quarter: offset (2, 4) gives (-4, 2) * 0.5 = (-2, 1), hence
    // (0, 4).
    EXPECT_EQ(result.x, 2.0f - 0.5f * 4.0f);
    EXPECT_EQ(result.y, 3.0f + 0.5f * 2.0f);

    QelAssertCapture capture;
    avatar.DistanceTo({0.0f, 0.0f}, nullptr, nullptr);
    avatar.VelocityAt({0.0f, 0.0f}, nullptr);
    // Each call with a null result reports once and returns.
    EXPECT_EQ(capture.Count(), 2u);
    EXPECT_TRUE(capture.Saw("pResult"));
}

TEST(PhysicsRecords, LinkIndicesFillFromTheFrontAndCloseGaps)
{
    PhysicsAvatar avatar;
    EXPECT_FALSE(avatar.HasLinks());
    for (int32_t nLink = 0; nLink < 10; ++nLink) avatar.AddLinkIndex(nLink);
    EXPECT_TRUE(avatar.HasLinks());
    QelAssertCapture capture;
    // All ten places are taken, so the eleventh index is reported and dropped.
    avatar.AddLinkIndex(10);
    EXPECT_TRUE(capture.Saw("!\"Too many links added to avatar!\""));
    for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(avatar.m_Links[i], i);

    // The last used entry moves into the gap, so entries stay contiguous but lose their order: 9
    // goes to place 3 and place 9 becomes free.
    avatar.RemoveLinkIndex(3);
    EXPECT_EQ(avatar.m_Links[3], 9);
    EXPECT_EQ(avatar.m_Links[9], -1);
    // Removing an index that is not listed leaves the entries alone.
    avatar.RemoveLinkIndex(77);
    EXPECT_EQ(avatar.m_Links[8], 8);
    avatar.AddLinkIndex(20);
    EXPECT_EQ(avatar.m_Links[9], 20);
}

TEST(PhysicsRecords, ResponseBitAndSensorRange)
{
    EXPECT_EQ(AvatarBody::ResponseBit(0), 1u);
    EXPECT_EQ(AvatarBody::ResponseBit(5), 32u);
    // No response (-1) maps to bit 31, the same bit as response 31, so a mask cannot tell the two
    // apart.
    EXPECT_EQ(AvatarBody::ResponseBit(-1), 0x80000000u);

    AvatarBody body;
    body.m_Responses[49] = 7;
    EXPECT_EQ(body.GetResponse(49), 7);
    QelAssertCapture capture;
    // 49 is the last valid sensor. Beyond it the answer is -1, the value for no response, along
    // with a report.
    EXPECT_EQ(body.GetResponse(50), -1);
    EXPECT_TRUE(capture.Saw("uSensor < kResponseCount"));
}
