#pragma once
// The step's tests: a started manager over ground from row 100 (y 13.75 and below) with the
// tests' sensor catalogue registered, the plain shape selector installed, and bodies that collide
// with everything that gives no response to their sensor.

#include "Grubs/tests/PhysicsTestSupport.h"
#include "Grubs/tests/SensorTestCatalogue.h"

#include "Grubs/Game/GameHooks.h"
#include "Grubs/Physics/PairTests.h"

namespace PhysicsTest {

class PhysicsStepTest : public PhysicsManTest
{
protected:
    void SetUp() override
    {
        Start(256, 128, GroundFrom(100));
        Postmaster::RegisterSensors(postmaster.operator->(), kStepCatalogue());
        PhysicsMan::SetShapeShifter(0, 0, &ShapeShifter::SelectPairTest);
        SensorTest::g_Offered.clear();
        SensorTest::g_bConsume = false;
    }

    void TearDown() override
    {
        GetGameHooks() = GameHooks();
        PhysicsManTest::TearDown();
    }

    static const SensorCatalogue& kStepCatalogue() { return SensorTest::kTestCatalogue; }

    // A movable circle or box of mass 1 that collides with every body giving no response.
    AvatarHandle MakeMover(int32_t shape, XVector2f pos, float half, XVector2f vel = {0.0f, 0.0f}, float elasticity = 0.0f)
    {
        AvatarHandle handle = MakeBody(shape, pos, half);
        handle.SetMass(1.0f);
        if (shape == kAS_Circle) handle.ComputeWorkInertia();
        handle.SetVelocity(vel);
        handle.SetElasticity(elasticity);
        handle.SetFriction(0.5f);
        handle.SetCollideBits(AvatarBody::ResponseBit(-1));
        return handle;
    }

    // Gravity for one step, as owners add it: force x 0.033² x mass.
    void AddGravity(const std::vector<AvatarHandle*>& bodies, float fForce = -30.0f)
    {
        for (AvatarHandle* h : bodies) h->AddImpulse({0.0f, fForce * 0.033f * 0.033f * h->GetMass()});
    }
};

}  // namespace PhysicsTest
