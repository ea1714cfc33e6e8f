// Anchors: the saved run, the locked rotation, the motor's cap, timed reversals and the arc.

#include "CompiledShapeSupport.h"

#include "Grubs/Physics/Anchor.h"
#include "Grubs/tests/EffectsTestSupport.h"
#include "Grubs/tests/SoundTestSupport.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// ImageName must match the name SetUp passes to StoreShape, because the descriptor finds its
// compiled shape by it. The template's own name, Cog, is what Create is given.
std::string CogTemplateText()
{
    return "Cog {\n"
           "  SpanMappedPath = \"root:/Spans/\"; ImageName = \"CogShape\"; MeshName = \"-1\";\n"
           "  Mass = 4; Elasticity = 0.25; Drag = 0.875; Friction = 0.5;\n"
           "  MeshScale { x = 1; y = 1; z = 1; } MeshOffset { x = 0; y = 0; z = 0; } MaxHealth = 50;\n"
           "  Contents_Type = Empty; MaterialSound = Metal;\n}\n";
}

class AnchorTest : public PhysicsTest::CompiledShapeTest
{
protected:
    // The steps depend on each other: the shape is stored before the descriptor that names it is
    // added, and the descriptor is added before Create looks up Cog. The map callback answers
    // false everywhere, so there is no ground for the anchor to meet.
    void SetUp() override
    {
        CompiledShapeTest::SetUp();
        Start(256, 256, [](int, int) { return false; });
        StoreShape("CogShape", PhysicsTest::DiscImage(16, 6.0f));
        man->AddDescriptor(PhysicsTest::ParseTemplate(CogTemplateText()));
        QelPtr<IXUnknown> pObject = Anchor::c_class.CreateInstance();
        anchor = static_cast<Anchor*>(static_cast<IXSerializable*>(pObject.operator->()));
        anchor->Start();
        ASSERT_TRUE(anchor->Create("Cog", kPOMaterial_Metal, {64.0f, 64.0f}, 1.0f, true, false));
    }
    void TearDown() override
    {
        // The fixture lets go of its anchor first, so that its reference does not outlive what the
        // base class takes down.
        anchor = nullptr;
        CompiledShapeTest::TearDown();
    }

    QelPtr<Anchor> anchor;
};

TEST_F(AnchorTest, ATorquelessAnchorIsLockedEvenUnderBlastsAndItsRunIs217Bytes)
{
    // The block is filled with 0xCD so that a padding byte SaveLiveData left alone would still
    // read 0xCD. The offsets checked below must read 0, which shows that the padding is written
    // too and that equal states save to equal bytes.
    std::vector<uint8_t> block(anchor->GetDataSize(), 0xCD);
    ASSERT_EQ(block.size(), 217u);
    ASSERT_EQ(anchor->SaveLiveData(block.data()), 217u);
    for (size_t pad : {1u, 2u, 3u, 13u, 14u, 15u, 33u, 50u, 51u, 61u, 62u, 63u}) EXPECT_EQ(block[pad], 0) << pad;

    // An inertia and a mass of -1 stand for a body that cannot be turned or moved. The blast and
    // five updates must therefore leave the angle 1 and the x of 64 given to Create.
    EXPECT_EQ(anchor->GetAvatar().GetWorkInertia(), -1.0f);
    EXPECT_EQ(anchor->GetAvatar().GetMass(), -1.0f);
    anchor->ApplyBlast({30.0f, 20.0f}, 5.0f);
    for (int i = 0; i < 5; ++i) {
        man->Step();
        anchor->LogicalUpdate(33u * static_cast<uint32_t>(i + 1));
    }
    EXPECT_FLOAT_EQ(anchor->GetAvatar().GetAngle(), 1.0f);
    EXPECT_FLOAT_EQ(anchor->GetAvatar().GetPosition().x, 64.0f);
}

TEST_F(AnchorTest, ATurningCogThrowsDustAndSparksUntilItsMotorStopsOrItBursts)
{
    // The scope opens after SetUp has already created the fixture's anchor, so a second cog is
    // made here, and the counts of one dust and one spark effect are its own.
    GrubsTest::EffectsScope fx({"cogdust", "cogspark"});
    const GrubsTest::SoundTestScope sound({{"Fracas/Contraptions/CogTurn", 0, true}});
    QelPtr<IXUnknown> pObject = Anchor::c_class.CreateInstance();
    QelPtr<Anchor> cog = static_cast<Anchor*>(static_cast<IXSerializable*>(pObject.operator->()));
    cog->Start();
    ASSERT_TRUE(cog->Create("Cog", kPOMaterial_Metal, {100.0f, 80.0f}, 0.0f, true, false));
    EXPECT_EQ(fx.Made("cogdust"), 1);
    EXPECT_EQ(fx.Made("cogspark"), 1);
    cog->SetSpinSound("Fracas/Contraptions/CogTurn");
    cog->SetMotorSpeed(2.0f, 1.0f, true);
    const auto shown = [&](const char* pszName) { return fx.LastInstance(pszName)->visible; };

    cog->UpdateSpinSound();
    EXPECT_TRUE(shown("cogdust"));
    EXPECT_TRUE(shown("cogspark"));
    EXPECT_EQ(cog->GetDustEffect()->GetLive().m_Position[0], 100.0f);
    EXPECT_EQ(sound.Playing(), std::vector<std::string>{"Fracas/Contraptions/CogTurn"}) << "the spin sound turns with it";
    cog->SetMotorEnabled(false);
    cog->UpdateSpinSound();
    EXPECT_FALSE(shown("cogdust"));
    cog->SetMotorEnabled(true);
    cog->UpdateSpinSound();
    EXPECT_TRUE(shown("cogspark"));
    cog->Explode();
    EXPECT_FALSE(shown("cogspark"));
    EXPECT_TRUE(cog->GetSparkEffect()->IsDisabled());
    cog = nullptr;
}

TEST_F(AnchorTest, ACappedMotorNeverExceedsItsSpeedPerStepInEitherDirection)
{
    // The cap works out at 2 * 0.033 = 0.066 radians a step; the factor 1.0001 below leaves room
    // for float rounding.
    const float fMaxSpeed = 2.0f;  // radians per second
    for (float fTorque : {50.0f, -50.0f}) {
        anchor->SetMotorSpeed(fTorque, fMaxSpeed, true);
        // The motor unlocks the anchor: the work inertia, -1 while it had no torque, is now
        // positive.
        EXPECT_GT(anchor->GetAvatar().GetWorkInertia(), 0.0f);
        for (int i = 0; i < 40; ++i) {
            anchor->LogicalUpdate(33);
            man->Step();
            ASSERT_LE(std::fabs(anchor->GetAvatar().GetSpin()), fMaxSpeed * 0.033f * 1.0001f) << fTorque << " " << i;
        }
        EXPECT_GT(std::fabs(anchor->GetAvatar().GetSpin()), 0.0f);
    }
    // A negative maximum is reported once and then used by its size: -3 gives 3 * 0.033 = 0.099 a
    // step.
    QelAssertCapture capture;
    anchor->SetMotorSpeed(1.0f, -3.0f, true);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].condition, "!\"Max motor speed should be a positive number\"");
    EXPECT_FLOAT_EQ(anchor->GetAnchorLive().m_MaxSpeedPerStep, 3.0f * 0.033f);
}

TEST_F(AnchorTest, ATimedReversalSetLateFlipsOnceThenEveryInterval)
{
    anchor->SetMotorSpeed(1.0f, 1.0f, true);
    anchor->SetMotorFlipInterval(false, 2.0f, 0.0f);
    std::vector<uint32_t> flips;
    float fTorque = anchor->GetAnchorLive().m_MotorTorque;
    // Thirty intervals have already passed at 60000, yet one flip answers for them. Later flips
    // count from the due time and not from the late update: the third comes at 64026, and 2000
    // more from there would put the last at 66039 instead of 66006.
    for (uint32_t t = 60000; t <= 66100; t += 33) {
        anchor->LogicalUpdate(t);
        if (anchor->GetAnchorLive().m_MotorTorque != fTorque) flips.push_back(t);
        fTorque = anchor->GetAnchorLive().m_MotorTorque;
    }
    // Once at 60000, then the first update at or after 62000, 64000 and 66000: no drift.
    EXPECT_EQ(flips, (std::vector<uint32_t>{60000, 62013, 64026, 66006}));
}

TEST_F(AnchorTest, TheArcLimitNeedsMoreThanTenDegreesAndPushesBackPastTheNearerBound)
{
    anchor->SetMotorSpeed(1.0f, 1.0f, false);
    anchor->SetMotorFlipInterval(false, -1.0f, 5.0f);
    anchor->GetAvatar().SetAngle(2.0f);
    anchor->LogicalUpdate(33);
    EXPECT_FLOAT_EQ(anchor->GetAvatar().GetAngle(), 2.0f) << "five degrees sets no limit";
    EXPECT_EQ(anchor->GetAnchorLive().m_FlipPending, 0);

    anchor->SetMotorFlipInterval(false, -1.0f, 30.0f);  // the arc 1 +- 0.5236
    // The upper bound is 1.5236, so the push is 1.5 * 0.1 = 0.15 and the cog lands 0.05 inside the
    // arc.
    anchor->GetAvatar().SetAngle(1.6236f);              // 0.1 past the upper bound
    anchor->LogicalUpdate(66);
    EXPECT_NEAR(anchor->GetAvatar().GetAngle(), 1.4736f, 1e-4f) << "back by 1.5 times the overshoot";
    EXPECT_EQ(anchor->GetAnchorLive().m_FlipPending, 1);
    // The update that meets the edge just marks the flip as pending; the next one turns the torque
    // round, so the value is read between the two.
    const float fTorque = anchor->GetAnchorLive().m_MotorTorque;
    anchor->LogicalUpdate(99);
    EXPECT_EQ(anchor->GetAnchorLive().m_MotorTorque, -fTorque) << "without an interval the edge reverses the motor";
}

}  // namespace
