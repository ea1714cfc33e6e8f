// The step against the reference it must reproduce (PhysicsStepReference.h): every step of a mixed
// scene runs twice from the same block, once as the step and once as the reference, and every
// slot's records must come out the same to the bit.

#include "CompiledShapeSupport.h"
#include "PhysicsStepReference.h"
#include "PhysicsStepSupport.h"

#include "Grubs/tests/SensorTestCatalogue.h"
#include "Grubs/tests/WaterTestSupport.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace PhysicsTest;

namespace {

// Ground from row 100 (y 13.75) with a ledge from row 80 over columns 96 .. 127 and a pit below
// row 112 over columns 160 .. 191.
bool DifferentialLand(int nColumn, int nRow)
{
    if (nColumn >= 96 && nColumn < 128) return nRow >= 80;
    if (nColumn >= 160 && nColumn < 192) return nRow >= 112;
    return nRow >= 100;
}

constexpr int kDifferentialSteps = 10000;
constexpr int kThrowInterval = 150;

}  // namespace

// Circles, boxes and compiled discs of mass 1 to 3 over uneven ground, two of them joined by a
// rigid link and two by an elastic one, sensor bodies whose handler is offered their contacts, and
// standing water at the left; gravity every step and a seeded throw of every body every 150.
class PhysicsStepDifferentialTest : public CompiledShapeTest
{
protected:
    void SetUp() override
    {
        CompiledShapeTest::SetUp();
        Start(256, 128, &DifferentialLand);
        Postmaster::RegisterSensors(postmaster.operator->(), SensorTest::kTestCatalogue);
        PhysicsMan::SetShapeShifter(0, 0, &ShapeShifter::SelectPairTest);
        SensorTest::g_Offered.clear();
        SensorTest::g_bConsume = false;
        ASSERT_GE(LoadShape("Pebble", DiscImage(8, 3.5f), 2.0f), 0);

        std::mt19937 random(11);
        std::uniform_real_distribution<float> x(6.0f, 122.0f), y(20.0f, 55.0f), v(-0.4f, 0.4f);
        for (int i = 0; i < 28; ++i) {
            const XVector2f pos = {x(random), y(random)};
            AvatarHandle& body = bodies.emplace_back();
            if (i % 7 == 6) {
                body = MakeShapeBody("Pebble", pos);
                body.SetMass(2.0f);
                body.ComputeWorkInertia();
                body.SetCollideBits(AvatarBody::ResponseBit(-1));
            } else {
                const bool bBox = i % 3 == 0;
                body = MakeBody(bBox ? kAS_Box : kAS_Circle, pos, bBox ? 1.5f : 1.0f + 0.25f * static_cast<float>(i % 3));
                body.SetMass(1.0f + static_cast<float>(i % 2));
                if (!bBox) body.ComputeWorkInertia();
                body.SetCollideBits(AvatarBody::ResponseBit(-1));
            }
            body.SetVelocity({v(random), v(random)});
            body.SetElasticity(0.1f * static_cast<float>(i % 4));
            body.SetFriction(0.5f);
            body.SetRestThreshold(0.0004f);
        }
        // Links: a rigid pair and an elastic pair of circles.
        ASSERT_NE(man->AddLink(bodies[1].GetIdent(), bodies[2].GetIdent(), 3.0f, 4.0f, 0.5f, 0.5f, true, 0, {0.0f, 0.0f},
                               {0.0f, 0.0f}),
                  nullptr);
        ASSERT_NE(man->AddLink(bodies[4].GetIdent(), bodies[5].GetIdent(), 3.0f, 5.0f, 0.3f, 0.6f, false, 1, {0.5f, 0.0f},
                               {0.0f, 0.5f}),
                  nullptr);
        // Sensor bodies: their handler is offered what they touch through the "TestSwallow" code
        // (the landscape and some bodies), and the contacts still push them.
        for (size_t i = 3; i < bodies.size(); i += 8) {
            bodies[i].SetSensor(SensorTest::g_uBallSensor);
            bodies[i].SetCollideBits(AvatarBody::ResponseBit(-1) | AvatarBody::ResponseBit(kTestBall_Swallow));
        }
        Body(man->GetLandscapeHandle().GetIdent()).m_Responses[SensorTest::g_uBallSensor] = kTestBall_Swallow;
        for (size_t i = 8; i < bodies.size(); i += 5) Body(bodies[i].GetIdent()).m_Responses[SensorTest::g_uBallSensor] = kTestBall_Swallow;
        // Water standing over the left of the ground, read by every body that displaces it.
        water = std::make_unique<WaterTest::WaterScope<>>();
        water->water->QueueAddWater(20.0f, 16.0f, 120, 8.0f, 2.0f, 0.0f, 0.0f);
        water->water->PrepareStep(33);
        for (AvatarHandle& body : bodies) {
            body.SetDisplacement(1.0f);
            body.SetWaterSpeed(0.05f);
            body.SetWaterDrag(2.0f);
            body.SetMaxDrag(0.5f);
            body.SetWaterFriction(0.25f);
        }
    }

    void TearDown() override
    {
        for (AvatarHandle& body : bodies) body.Release();
        SensorTest::g_Offered.clear();
        CompiledShapeTest::TearDown();
        water.reset();
    }

    // Gravity, and every 150th step a seeded throw.
    void Push(int nStep)
    {
        for (AvatarHandle& body : bodies) {
            body.AddImpulse({0.0f, -30.0f * 0.033f * 0.033f * body.GetMass()});
            if (nStep % kThrowInterval == kThrowInterval - 1) body.AddImpulse({throwX(random) * body.GetMass(), 0.8f * body.GetMass()});
        }
    }

    // The manager's live block into a buffer the test keeps: a block is a quarter of a megabyte,
    // and three fresh ones a step were mapped, zeroed and unmapped again under the sanitizers.
    void Save(std::vector<uint8_t>& block) const
    {
        block.resize(man->GetDataSize());
        ASSERT_EQ(man->SaveLiveData(block.data()), block.size());
    }

    // The first slot whose records differ between the two blocks; -1 when every slot agrees.
    static int FirstDifferentSlot(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
    {
        const PhysicsLiveData& x = *reinterpret_cast<const PhysicsLiveData*>(a.data());
        const PhysicsLiveData& y = *reinterpret_cast<const PhysicsLiveData*>(b.data());
        for (uint32_t s = 0; s < AVATARS_MAX; ++s) {
            if (std::memcmp(&x.m_pAvatarArray[s], &y.m_pAvatarArray[s], sizeof(PhysicsAvatar)) != 0 ||
                std::memcmp(&x.m_pBodyArray[s], &y.m_pBodyArray[s], sizeof(AvatarBody)) != 0)
                return static_cast<int>(s);
        }
        return -1;
    }

    std::vector<AvatarHandle> bodies;
    WaterTest::LogicalTasks tasks;
    std::unique_ptr<WaterTest::WaterScope<>> water;
    std::mt19937 random{5};
    std::uniform_real_distribution<float> throwX{-0.3f, 0.3f};
};

TEST_F(PhysicsStepDifferentialTest, TenThousandStepsMatchTheReferenceBitForBit)
{
    QelAssertCapture capture;
    PhysicsStepReference reference(*man);
    uint32_t uOffered = 0;
    std::vector<uint8_t> before, stepped, expected;
    for (int nStep = 0; nStep < kDifferentialSteps; ++nStep) {
        Push(nStep);
        ASSERT_NO_FATAL_FAILURE(Save(before));
        man->Update();
        ASSERT_NO_FATAL_FAILURE(Save(stepped));
        const size_t uOfferedByStep = SensorTest::g_Offered.size();
        // What the step leaves in its counts outside the block.
        const int32_t nContacts = man->GetContactsProcessed();
        const int32_t nPendingHooks = man->GetPairState().m_nPendingHookCount;

        SensorTest::g_Offered.clear();
        ASSERT_EQ(man->RestoreLiveData(before.data()), before.size());
        man->OnPostRestore();
        reference.Update();
        ASSERT_NO_FATAL_FAILURE(Save(expected));
        ASSERT_EQ(SensorTest::g_Offered.size(), uOfferedByStep) << "step " << nStep;
        ASSERT_EQ(man->GetContactsProcessed(), nContacts) << "step " << nStep;
        ASSERT_EQ(man->GetPairState().m_nPendingHookCount, nPendingHooks) << "step " << nStep;
        uOffered += static_cast<uint32_t>(uOfferedByStep);
        SensorTest::g_Offered.clear();

        const int nSlot = FirstDifferentSlot(stepped, expected);
        ASSERT_EQ(nSlot, -1) << "step " << nStep << ": slot " << nSlot << " differs from the reference";
        ASSERT_TRUE(stepped == expected) << "step " << nStep << ": the links or counts differ from the reference";
    }
    // The scene did what it is for: the handler was offered contacts and no check failed.
    EXPECT_GT(uOffered, 0u);
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(PhysicsStepDifferentialTest, PausedStepsMatchTheReferenceAndCountTheSameContacts)
{
    // Paused, the step runs its elastic prediction alone, whose contacts the manager counts up
    // (the contact rounds start the count again): after the bodies settle, steps and reference
    // count the same contacts.
    QelAssertCapture capture;
    PhysicsStepReference reference(*man);
    for (int nStep = 0; nStep < 100; ++nStep) {
        Push(nStep);
        man->Update();
    }
    man->SetPhysicsPaused(true);
    int32_t nCounted = 0;
    for (int nStep = 100; nStep < 300; ++nStep) {
        Push(nStep);
        const std::vector<uint8_t> before = SaveBlock(*man);
        const int32_t nBefore = man->GetContactsProcessed();
        man->Update();
        const std::vector<uint8_t> stepped = SaveBlock(*man);
        const int32_t nStepped = man->GetContactsProcessed() - nBefore;

        ASSERT_EQ(man->RestoreLiveData(before.data()), before.size());
        man->OnPostRestore();
        const int32_t nReferenceBefore = man->GetContactsProcessed();
        reference.Update();
        SensorTest::g_Offered.clear();
        ASSERT_EQ(man->GetContactsProcessed() - nReferenceBefore, nStepped) << "step " << nStep;
        ASSERT_TRUE(stepped == SaveBlock(*man)) << "step " << nStep << ": the block differs from the reference";
        nCounted += nStepped;
    }
    EXPECT_GT(nCounted, 0);
    EXPECT_EQ(capture.Count(), 0u);
}

// A body leaving the land fast is swept in several placements: its contact, found where it still
// overlaps, is tested more often than its hook runs, and changes nothing (the body moves away).
// Alone, it ends the passes and rounds after the first; beside a neighbour it is checked against
// (which lands, changing in every pass) its contact alone is left out. Whatever the step leaves
// out, it counts the pending hooks as the reference does, paused (the prediction passes alone)
// and running.
TEST_F(PhysicsStepTest, ASweptContactThatChangesNothingCountsItsPendingHooksAsTheReferenceDoes)
{
    QelAssertCapture capture;
    PhysicsStepReference reference(*man);
    AvatarHandle body = MakeMover(kAS_Circle, {64.0f, 13.25f}, 1.0f, {0.0f, 3.0f}, 0.5f);
    const std::vector<uint8_t> alone = SaveBlock(*man);
    AvatarHandle neighbour = MakeMover(kAS_Circle, {67.5f, 14.8f}, 1.0f, {0.0f, -0.8f}, 0.5f);
    const std::vector<uint8_t> beside = SaveBlock(*man);
    for (const auto& [before, bPaused] : {std::pair{&alone, true}, {&alone, false}, {&beside, true}, {&beside, false}}) {
        ASSERT_EQ(man->RestoreLiveData(before->data()), before->size());
        man->OnPostRestore();
        man->SetPhysicsPaused(bPaused);
        man->Update();
        const std::vector<uint8_t> stepped = SaveBlock(*man);
        const int32_t nPendingHooks = man->GetPairState().m_nPendingHookCount;

        ASSERT_EQ(man->RestoreLiveData(before->data()), before->size());
        man->OnPostRestore();
        reference.Update();
        EXPECT_GT(man->GetPairState().m_nPendingHookCount, 0) << "paused " << bPaused << ", beside " << (before == &beside);
        EXPECT_EQ(nPendingHooks, man->GetPairState().m_nPendingHookCount) << "paused " << bPaused << ", beside " << (before == &beside);
        EXPECT_TRUE(stepped == SaveBlock(*man)) << "paused " << bPaused << ", beside " << (before == &beside);
    }
    EXPECT_EQ(capture.Count(), 0u);
    body.Release();
    neighbour.Release();
}

// Boxes dropped straight down in stacks: neither they nor the contacts between them turn or push
// sideways, so a prediction pass moves a box struck from below along y alone. Its checks with
// the box above must be asked again in the next pass as the reference asks them, paused (the
// passes alone) and running, in seeded stacks of two to four boxes.
TEST_F(PhysicsStepTest, StacksMovedAlongOneAxisAloneMatchTheReference)
{
    QelAssertCapture capture;
    PhysicsStepReference reference(*man);
    std::mt19937 random{11};
    std::uniform_real_distribution<float> gap{0.0f, 0.6f};
    std::uniform_real_distribution<float> fall{-0.8f, 0.0f};
    std::uniform_int_distribution<int> height{2, 4};
    for (int nStack = 0; nStack < 8; ++nStack) {
        std::vector<AvatarHandle> boxes;
        float y = 14.75f + gap(random);
        for (int n = height(random); n > 0; --n) {
            boxes.push_back(MakeMover(kAS_Box, {64.0f, y}, 1.0f, {0.0f, fall(random)}, 0.3f * static_cast<float>(n % 3)));
            y += 2.0f + gap(random);
        }
        std::vector<AvatarHandle*> pushed;
        for (AvatarHandle& box : boxes) pushed.push_back(&box);
        for (int nStep = 0; nStep < 40; ++nStep) {
            AddGravity(pushed);
            const std::vector<uint8_t> before = SaveBlock(*man);
            man->SetPhysicsPaused(nStep % 2 == 0);
            man->Update();
            const std::vector<uint8_t> stepped = SaveBlock(*man);
            ASSERT_EQ(man->RestoreLiveData(before.data()), before.size());
            man->OnPostRestore();
            reference.Update();
            ASSERT_TRUE(stepped == SaveBlock(*man)) << "stack " << nStack << ", step " << nStep;
        }
        for (AvatarHandle& box : boxes) box.Release();
    }
    EXPECT_EQ(capture.Count(), 0u);
}

// A body rising from just over the land meets a faster one falling onto it from above: the
// rounds' contacts turn it back along y alone, and its land check, which missed where it was headed
// before, or the walk that held it, must be asked again where each new prediction takes it, as
// the reference asks them, for circles and boxes.
TEST_F(PhysicsStepTest, ABodyTurnedBackAlongOneAxisMeetsTheLandAsTheReferenceDoes)
{
    struct Case
    {
        int32_t shape;
        float gap;
    } cases[] = {{kAS_Circle, 0.25f}, {kAS_Box, 0.0f}, {kAS_Box, 0.1f}, {kAS_Box, 0.25f}};
    QelAssertCapture capture;
    PhysicsStepReference reference(*man);
    for (const Case& c : cases) {
        AvatarHandle low = MakeMover(c.shape, {64.0f, 14.75f + c.gap}, 1.0f, {0.0f, 0.3f});
        AvatarHandle high = MakeMover(c.shape, {64.0f, 16.95f + c.gap}, 1.0f, {0.0f, -2.0f});
        const std::vector<uint8_t> before = SaveBlock(*man);
        man->Update();
        const std::vector<uint8_t> stepped = SaveBlock(*man);
        const float fTurned = low.GetVelocity().y;
        ASSERT_EQ(man->RestoreLiveData(before.data()), before.size());
        man->OnPostRestore();
        reference.Update();
        EXPECT_LT(fTurned, 0.0f) << "shape " << c.shape << ", gap " << c.gap;
        EXPECT_TRUE(stepped == SaveBlock(*man)) << "shape " << c.shape << ", gap " << c.gap << ": " << fTurned << " against "
                                                << low.GetVelocity().y;
        low.Release();
        high.Release();
    }
    EXPECT_EQ(capture.Count(), 0u);
}

// A sensor pushed into the land by the rounds' contacts, as above, is offered its land contact in
// a later round, while a body leaving the land fast further on in the walk order has left its walk
// quiet, its hooks pending: the handler's call ends the rounds' walks of candidates, and what the
// walks count before and after it is the reference's.
TEST_F(PhysicsStepTest, AHandlerBeforeAQuietContactWalkLeavesTheCountsOfTheReference)
{
    QelAssertCapture capture;
    PhysicsStepReference reference(*man);
    Body(man->GetLandscapeHandle().GetIdent()).m_Responses[SensorTest::g_uBallSensor] = kTestBall_Swallow;
    AvatarHandle sensor = MakeMover(kAS_Circle, {64.0f, 15.0f}, 1.0f, {0.0f, 0.3f});
    sensor.SetSensor(SensorTest::g_uBallSensor);
    sensor.SetCollideBits(AvatarBody::ResponseBit(-1) | AvatarBody::ResponseBit(kTestBall_Swallow));
    AvatarHandle falling = MakeMover(kAS_Circle, {64.0f, 17.2f}, 1.0f, {0.0f, -2.0f});
    AvatarHandle leaving = MakeMover(kAS_Circle, {100.0f, 13.25f}, 1.0f, {0.0f, 3.0f}, 0.5f);
    const std::vector<uint8_t> before = SaveBlock(*man);
    man->Update();
    const std::vector<uint8_t> stepped = SaveBlock(*man);
    const size_t uOffered = SensorTest::g_Offered.size();
    const int32_t nContacts = man->GetContactsProcessed();
    const int32_t nPendingHooks = man->GetPairState().m_nPendingHookCount;
    ASSERT_EQ(man->RestoreLiveData(before.data()), before.size());
    man->OnPostRestore();
    SensorTest::g_Offered.clear();
    reference.Update();
    EXPECT_GT(uOffered, 0u);
    EXPECT_EQ(uOffered, SensorTest::g_Offered.size());
    EXPECT_EQ(nContacts, man->GetContactsProcessed());
    EXPECT_EQ(nPendingHooks, man->GetPairState().m_nPendingHookCount);
    EXPECT_TRUE(stepped == SaveBlock(*man));
    EXPECT_EQ(capture.Count(), 0u);
    for (AvatarHandle* body : {&sensor, &falling, &leaving}) body->Release();
}
